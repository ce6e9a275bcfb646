// The unpacker of the 8-bit compressed movie sound ("SND1" chunks).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv2port {

// Unpacks `size` samples from `length` packed bytes. Every command reads its packed bytes before it
// writes, so the packed bytes may lie at the end of `dest` (in-place unpacking); the last command
// is cut at `size`. Returns the packed bytes consumed, 0 when a pointer is null or `size` is 0,
// -1 when the packed data ends before `size` samples are made.
ptrdiff_t audio_unzap(const void* source, size_t length, void* dest, size_t size);

} // namespace tv2port

extern "C" {
extern const int Zap2Bit[4];
extern const int Zap4Bit[16];
// Base edition; the output never passes `size`.
int AudioUnzap(const void* source, void* dest, int size);
}
