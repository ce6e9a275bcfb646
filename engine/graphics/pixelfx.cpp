// Glinting pixels: a triangle of phase from start colour to target and back.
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
    TargetRed = t.TargetRed;
    TargetGreen = t.TargetGreen;
    TargetBlue = t.TargetBlue;
    // The generator is shared, so each edition draws as many numbers as its own game did: the
    // base game only draws for a jitter, the expansion always.
    int const n = std::clamp(t.JitterBits, 0, 10);
    if (n != 0 || TV2_EDITION_QM) {
        r = tv2_rand();
        if (n != 0) {
            int const mask = (1 << n) - 1;
            TargetRed -= r & mask;
            TargetGreen -= (r >> n) & mask;
            TargetBlue -= (r >> (2 * n)) & mask;
        }
    }
    Red = StartRed = t.StartRed;
    Green = StartGreen = t.StartGreen;
    Blue = StartBlue = t.StartBlue;
    Phase = 0;
    unsigned const span = unsigned(t.MaxSpeed - t.MinSpeed + 1);
    r = tv2_rand();
    Speed = int(span ? unsigned(r) % span : 0u) + t.MinSpeed;
    Life = tv2_rand() & t.LifeMask;
}

void PixelFXClass::Update(int time) {
    long long const next = (long long)Phase + (long long)Speed * time;
    Phase = int(std::clamp(next, 0LL, (long long)PIXELFX_PHASE_END));
    int const d = (Phase & 4096) == 0 ? (Phase & 4095) : 4096 - (Phase & 4095);
    Red = (d * TargetRed + (4096 - d) * StartRed) >> 12;
    Green = (d * TargetGreen + (4096 - d) * StartGreen) >> 12;
    Blue = (d * TargetBlue + (4096 - d) * StartBlue) >> 12;
}

bool PixelFXClass::Expire(int time) {
    Life -= time;
    if (Life <= 0) {
        Life = 0;
        return true;
    }
    return false;
}
