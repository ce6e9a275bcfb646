// Helpers the drawing tests share: generated frames, pixel sets and the golden table.
#pragma once

#include <set>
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

// The one table of golden hashes of this folder's scenes.
fixtures::GoldenTable& Golden();

} // namespace gfxtest
