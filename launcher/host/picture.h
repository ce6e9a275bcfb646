// The game frame's way into its texture (picture.cpp).
#pragma once

#include <cstdint>

#include "launcher/sdl3_adapter.h"

namespace app {

// The texture format for the game's 5-6-5 frames: the window's own 32-bit format on a software
// renderer, which would otherwise convert every pixel at every draw (and more slowly than the
// widening here), else 5-6-5 as the frames come.
Uint32 picture_format(SDL_Renderer* renderer, SDL_Window* window);

// Puts a whole frame into the texture, widened when the texture's format is not 5-6-5.
void upload_picture(SDL_Texture* texture, Uint32 format, const void* pixels, int width, int height,
                    int pitch);

// 5-6-5 rows widened to 32-bit pixels (alpha 255, red in bits 16 to 23) exactly as SDL widens
// them; `processor` picks the processor's fastest form, else the portable loop.
void widen_565(const void* pixels, int pitch, void* out, int out_pitch, int width, int height,
               bool processor);

} // namespace app
