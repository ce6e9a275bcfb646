// Glinting pixels: a triangle of phase from the base colour to the peak and back.
#include "graphics/pixelfx.h"

#include <algorithm>

#include "originalglobals.h"
#include "winport/crt/crt_files.h"

PixelFXTypeStruct PixelFXTypes[PIXELFX_TYPE_COUNT] = {
    {158, 158, 224, 40, 40, 80, 5, 4095, 12, 3},
    {255, 255, 240, 176, 144, 0, 0, 4095, 30, 15},
};
#if TV2_EDITION_QM
// The expansion's types are a value of its executable (ten 32-bit ints each in both layouts); the
// base game's are its own data.
TV2_ORIGINAL_GLOBAL(PixelFXTypes, sizeof PixelFXTypes, 0)
#endif

void PixelFXClass::Init(int type) {
    // An unknown type falls back to water rather than reading past the table.
    PixelFXTypeStruct const& t = PixelFXTypes[type >= 0 && type < PIXELFX_TYPE_COUNT ? type : 0];
    int r = tv2_rand();
    XOffset = (r & 63) - 31;
    YOffset = ((r >> 5) & 31) - 15;
    PeakRed = t.PeakRed;
    PeakGreen = t.PeakGreen;
    PeakBlue = t.PeakBlue;
    // The generator is shared, so each edition draws as many numbers as its own game did: the
    // base game only draws for a reduction, the expansion always.
    int const n = std::clamp(t.ReductionBits, 0, 10);
    if (n != 0 || TV2_EDITION_QM) {
        r = tv2_rand();
        if (n != 0) {
            int const mask = (1 << n) - 1;
            PeakRed -= r & mask;
            PeakGreen -= (r >> n) & mask;
            PeakBlue -= (r >> (2 * n)) & mask;
        }
    }
    Red = BaseRed = t.BaseRed;
    Green = BaseGreen = t.BaseGreen;
    Blue = BaseBlue = t.BaseBlue;
    Phase = 0;
    unsigned const span = unsigned(t.HighestRate - t.LowestRate + 1);
    r = tv2_rand();
    Rate = int(span ? unsigned(r) % span : 0u) + t.LowestRate;
    Delay = tv2_rand() & t.DelayMask;
}

void PixelFXClass::Update(int time) {
    long long const next = (long long)Phase + (long long)Rate * time;
    Phase = int(std::clamp(next, 0LL, (long long)PIXELFX_PHASE_END));
    int const d = (Phase & 4096) == 0 ? (Phase & 4095) : 4096 - (Phase & 4095);
    Red = (d * PeakRed + (4096 - d) * BaseRed) >> 12;
    Green = (d * PeakGreen + (4096 - d) * BaseGreen) >> 12;
    Blue = (d * PeakBlue + (4096 - d) * BaseBlue) >> 12;
}

bool PixelFXClass::Expire(int time) {
    Delay -= time;
    if (Delay <= 0) {
        Delay = 0;
        return true;
    }
    return false;
}
