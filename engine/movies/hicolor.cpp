// The hi-colour table of the movie player, one per edition, shared by every movie.
#include "movies/hicolor.h"

#include <cstddef>
#include <new>

extern "C" {
// Turns 15-bit movie pixels into the screen's layout by lookup in one heap array held in a global.
// Init fills the array, translation rewrites pixels in place from it, and clearing sets the
// pointer to null, which switches translation off.
unsigned short* HicolorTable = nullptr;
}

namespace {

// Entries 32,768 up are never filled: no 15-bit colour reaches them.
constexpr size_t HicolorEntries = 65534;

} // namespace

void Hicolor_Init_Table(int mode) {
    Hicolor_Clear_Table();
    HicolorTable = new (std::nothrow) unsigned short[HicolorEntries]();
    // The cast turns a negative mode into a huge value, so one comparison rejects both ends of the
    // range.
    if (HicolorTable == nullptr || static_cast<unsigned>(mode) >= 4) return;
    static int const shifts[4][3] = {{10, 5, 0}, {11, 6, 1}, {11, 6, 0}, {11, 5, 0}};
    // In mode 2, white 0x7FFF becomes 31 << 11 | 31 << 6 | 31 = 0xFFDF; green's lowest bit stays
    // 0.
    int const* s = shifts[mode];
    for (unsigned r = 0; r < 32; ++r)
        for (unsigned g = 0; g < 32; ++g)
            for (unsigned b = 0; b < 32; ++b)
                HicolorTable[r << 10 | g << 5 | b] =
                    static_cast<unsigned short>(r << s[0] | g << s[1] | b << s[2]);
}

void Hicolor_Clear_Table() {
    delete[] HicolorTable;
    HicolorTable = nullptr;
}

void Hicolor_Translate(void* buffer, int count) {
    if (count < 1 || buffer == nullptr || HicolorTable == nullptr) return;
    unsigned char* at = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < count; ++i, at += 2) {
        unsigned const v = at[0] | unsigned(at[1]) << 8;
        if (v >= 0x8000) continue;
        unsigned const t = HicolorTable[v];
        at[0] = static_cast<unsigned char>(t);
        at[1] = static_cast<unsigned char>(t >> 8);
    }
}
