// LCW compression and decompression: the packer of the engine's LCW pipe and straw and the
// unpacker of movie frames, codebooks and palettes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windef.h"

namespace tv2port {

// Largest source the 16-bit counts and positions of the format can describe in full; longer
// sources are still packed correctly, with their matches limited to the first 65,536 bytes.
constexpr size_t lcw_full_source = 65536;

// Room that packing `length` bytes can ever need, end command included.
constexpr size_t lcw_comp_bound(size_t length) {
    return length + length / 3 + 4;
}

// Packs `length` bytes of `source` into at most `capacity` bytes of `dest` in the absolute form.
// Returns the packed length, end command included, or -1 when `capacity` is too small (what was
// written is then meaningless). An empty source packs to the end command alone.
ptrdiff_t lcw_comp(const void* source, size_t length, void* dest, size_t capacity);

// Unpacks one LCW stream of `length` bytes into at most `capacity` bytes of `dest`; a first byte
// of 0 selects the relative form. Stops at the end command or when the output is full. Returns
// the number of bytes written, or -1 when the stream ends inside a command or before its end
// command, or a copy reaches before the output start or into bytes not yet produced. `source`
// may lie inside `dest`, as when a movie unpacks in place.
ptrdiff_t lcw_uncompress(const void* source, size_t length, void* dest, size_t capacity);

// The same decoder for the engine's own data, in the absolute form only: every command must fit
// `capacity` whole and the stream must end with its end command, else -1 (what was written up to
// the failing command stays written).
ptrdiff_t lcw_uncompress_whole(const void* source, size_t length, void* dest, size_t capacity);

} // namespace tv2port

// The routines under their Windows names (base edition). The destination of LCW_Comp must hold
// tv2port::lcw_comp_bound(length) bytes.
extern "C" int LCW_Comp(const void* source, void* dest, int length);
// Returns the number of bytes written, 0 for a malformed stream (with one log line).
extern "C" ULONG VQA_LCW_Uncompress(const void* source, void* dest, ULONG maximum);
