// A scene drawn into the primary display surface, and a scalar model of the same scene written
// from the drawing rules alone, for the golden frame and the present checks.
#pragma once

#include "tests/fixtures/golden_image.h"

class DSurface;

namespace gfxtest {

// Draws on a primary of any size of at least 96 x 64; leaves DepthBuffer as it found it.
void Draw_Display_Scene(DSurface& primary);
// The 5-6-5 frame the scene must give.
fixtures::Frame Model_Display_Scene(int width, int height);

} // namespace gfxtest
