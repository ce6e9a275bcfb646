// The game frame's way to the screen: its texture, and the widening and nearest scaling that put it
// straight into a software window's own surface (picture.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "launcher/sdl3_adapter.h"

namespace app {

// Memory for whole frames, aligned so that rows go out in whole vector stores.
template <class T> struct FrameAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};
    FrameAllocator() = default;
    template <class U> FrameAllocator(const FrameAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
    void deallocate(T* p, size_t) { ::operator delete(p, alignment); }
    template <class U> bool operator==(const FrameAllocator<U>&) const { return true; }
};
using FrameBytes = std::vector<uint8_t, FrameAllocator<uint8_t>>;

// The texture format for the game's 5-6-5 frames: the window's own 32-bit format on a software
// renderer, which would otherwise convert every pixel at every draw (and more slowly than the
// widening here), else 5-6-5 as the frames come.
Uint32 picture_format(SDL_Renderer* renderer, SDL_Window* window);

// Puts a whole frame into the texture, widened when the texture's format is not 5-6-5.
void upload_picture(SDL_Texture* texture, Uint32 format, const void* pixels, int width, int height,
                    int pitch);

// 5-6-5 rows widened to 32-bit pixels (alpha 255, red in bits 16 to 23) exactly as SDL widens
// them; `keep`, when given, receives the rows as they come (`keep_pitch` bytes apart) in the same
// pass. `processor` picks the processor's fastest form, else the portable loop.
void widen_565(const void* pixels, int pitch, void* out, int out_pitch, int width, int height, bool processor,
               void* keep = nullptr, int keep_pitch = 0);

// A width x height 5-6-5 picture widened and scaled to out_width x out_height, each pixel taken
// from the source pixel SDL's nearest stretch takes it from.
void scale_565_nearest(const void* pixels, int pitch, int width, int height, void* out, int out_pitch,
                       int out_width, int out_height, bool processor);

// SDL's linear stretch of a width x height 5-6-5 picture, first enlarged `factor` times by SDL's
// nearest stretch (the pixel-art mode's whole factor; 1 for plain linear scaling), widened to
// out_width x out_height, pixel for pixel as SDL's SSE2 form computes it. False, with nothing
// drawn, for sizes it cannot take (under 2 or over 32767 pixels along an axis).
bool scale_565_linear(const void* pixels, int pitch, int width, int height, int factor, void* out,
                      int out_pitch, int out_width, int out_height, bool processor);

} // namespace app
