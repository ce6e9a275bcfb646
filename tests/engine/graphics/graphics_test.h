// Helpers the drawing tests share: generated frames, pixel sets and the golden table.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "graphics/bsurface.h"
#include "tests/fixtures/golden_image.h"

namespace gfxtest {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel of the surface that differs from `background`.
PixelSet Set_Pixels(BSurface& surface, int background = 0);

// Fills a surface with a deterministic pattern from a seed; about one pixel in four is 0.
void Fill_Pattern(BSurface& surface, unsigned seed);

fixtures::Frame Frame_Of(BSurface& surface);

// The display's pixel format becomes 16-bit 5-6-5.
void Use_565();

// Ascii text as the wide strings the printers take, and the pointer they are given.
std::u16string Text16(char const* s);
unsigned short const* U(std::u16string const& s);

// The one table of golden hashes of this folder's scenes.
fixtures::GoldenTable& Golden();

} // namespace gfxtest
