// Light-spot brightening of 16-bit pixels and tinted shade tables, in the four pixel layouts
// named by their red, green and blue bit counts from the high end.
#pragma once

#include <cstdint>

#if TV2_EDITION_QM
typedef int BrightenExtent; // zero or less draws nothing
#else
typedef unsigned BrightenExtent;
#endif

extern "C" {

// Each pixel with a non-zero amount d gets every channel c raised to c + (c * d >> 8), at most
// 255. Pitches in bytes.
void Brighten_Color_555(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                        int pixel_pitch, BrightenExtent width, BrightenExtent height);
void Brighten_Color_556(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                        int pixel_pitch, BrightenExtent width, BrightenExtent height);
void Brighten_Color_565(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                        int pixel_pitch, BrightenExtent width, BrightenExtent height);
void Brighten_Color_655(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                        int pixel_pitch, BrightenExtent width, BrightenExtent height);

#if !TV2_EDITION_QM
// The same, reading the channels from the colour lookup table: per 16-bit pixel value four bytes,
// blue, green, red and zero.
void MMX_Brighten_Color_555(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                            int pixel_pitch, unsigned width, unsigned height, const unsigned char* lookup);
void MMX_Brighten_Color_556(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                            int pixel_pitch, unsigned width, unsigned height, const unsigned char* lookup);
void MMX_Brighten_Color_565(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                            int pixel_pitch, unsigned width, unsigned height, const unsigned char* lookup);
void MMX_Brighten_Color_655(const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                            int pixel_pitch, unsigned width, unsigned height, const unsigned char* lookup);
#else
// Fills the 256 entries of `shades` from the palette (red, green, blue bytes): entries whose remap
// flag is set take the colour factors, the others the shade factor (16.16 fixed point).
void Adjust_Color_556(const unsigned char* palette, unsigned short* shades, unsigned red, unsigned green,
                      unsigned blue, unsigned shade, const unsigned char* remap);
void Adjust_Color_655(const unsigned char* palette, unsigned short* shades, unsigned red, unsigned green,
                      unsigned blue, unsigned shade, const unsigned char* remap);
#endif
}
