// LZO block format: LZO1X-1 packing and the bounded LZO1X decoder, with the block limit as its
// output room, since blocks arrive from other players and mods.
#include "files/lzo.h"

#include <cstdio>
#include <lzo/lzo1x.h>

LZOCodec::LZOCodec(CompControl control) : WorkMemory(nullptr) {
    lzo_init();
    if (control == COMPRESS) WorkMemory = new char[LZO1X_1_MEM_COMPRESS];
}

LZOCodec::~LZOCodec() {
    delete[] static_cast<char*>(WorkMemory);
}

int LZOCodec::Pack(const void* source, int length, char* out, int) {
    lzo_uint packed = 0;
    // The buffers hold twice the block size, more than LZO1X-1 ever needs for a block.
    lzo1x_1_compress(static_cast<const lzo_bytep>(source), static_cast<lzo_uint>(length),
                     reinterpret_cast<lzo_bytep>(out), &packed, WorkMemory);
    return static_cast<int>(packed);
}

int LZOCodec::Unpack(const char* packed, int packed_size, char* out, int room, int expected) {
    if (expected > room) return -1;
    lzo_uint got = static_cast<lzo_uint>(room);
    int result =
        lzo1x_decompress_safe(reinterpret_cast<const lzo_bytep>(packed), static_cast<lzo_uint>(packed_size),
                              reinterpret_cast<lzo_bytep>(out), &got, nullptr);
    if (result != LZO_E_OK || got != static_cast<lzo_uint>(expected)) {
        std::fprintf(stderr, "files: LZO block does not decode (%d)\n", result);
        return -1;
    }
    return static_cast<int>(got);
}

LZOPipe::LZOPipe(CompControl control, int blocksize)
    : LZOCodec(control), BlockPipe(control, blocksize, blocksize * 2, *this) {}

LZOStraw::LZOStraw(CompControl control, int blocksize)
    : LZOCodec(control), BlockStraw(control, blocksize, blocksize * 2, *this) {}
