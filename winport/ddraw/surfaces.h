// DirectDraw in memory: RGB565 surfaces whose primary hands each finished frame to the host.
#pragma once

#include <cstdint>

#include "ddraw.h"

namespace tv2port {

// The edition-toggle watch sees every primary frame; a stand-in answers nothing until the main
// menu's toggle is built.
void toggle_watch(const void* pixels, int width, int height, int pitch);

// Writes a surface's pixels as an uncompressed 24-bit bitmap; false when the file cannot be written.
bool ddraw_dump_to(const char* path, const uint8_t* pixels, int width, int height, int pitch);

} // namespace tv2port
