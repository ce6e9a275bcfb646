// The hi-colour table: the movies' 15-bit colours re-laid in the screen's 16-bit layout, built
// when a sixteen-bit movie starts and applied to each codebook once, as it arrives.
#pragma once

#include "winport/native/unvq.h" // declares HicolorTable

// Builds the table for the screen's colour mode (0: 5-5-5, 1: 6-bit blue, 2: 5-6-5, 3: 6-bit red);
// any earlier table is freed first. A mode outside 0 to 3 gives a table of zeros.
void Hicolor_Init_Table(int mode);
// Frees the table; harmless when there is none.
void Hicolor_Clear_Table();
// Replaces each of the `count` little-endian values at `buffer` by its entry in the table. Values
// from 32,768 up (transparent keys) are left as they are, and so is everything while no table
// exists.
void Hicolor_Translate(void* buffer, int count);
