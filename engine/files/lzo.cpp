// LZO block filters. Blocks arrive from other players and mods, so unpacking always uses the
// bounded decoder with the block limit as its output room.
#include "files/lzo.h"

#include <cstdio>
#include <cstring>
#include <lzo/lzo1x.h>
#include <vector>

namespace {

int Read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

void Write_Header(unsigned char* h, int packed, int unpacked) {
    h[0] = static_cast<unsigned char>(packed);
    h[1] = static_cast<unsigned char>(packed >> 8);
    h[2] = static_cast<unsigned char>(unpacked);
    h[3] = static_cast<unsigned char>(unpacked >> 8);
}

// Unpacks one block into `room` bytes; the unpacked size, or -1 for a block that does not
// decode to exactly `expected` bytes.
int Unpack(const char* packed, int packed_size, char* out, int room, int expected) {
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

int Pack(const void* source, int length, char* out, void* work) {
    lzo_uint packed = 0;
    lzo1x_1_compress(static_cast<const lzo_bytep>(source), static_cast<lzo_uint>(length),
                     reinterpret_cast<lzo_bytep>(out), &packed, work);
    return static_cast<int>(packed);
}

} // namespace

LZOPipe::LZOPipe(CompControl control, int blocksize)
    : Control(control), Counter(0), BlockSize(blocksize), WorkMemory(nullptr) {
    lzo_init();
    Buffer = new char[static_cast<size_t>(BlockSize) * 2];
    Buffer2 = new char[static_cast<size_t>(BlockSize) * 2];
    if (Control == COMPRESS) WorkMemory = new char[LZO1X_1_MEM_COMPRESS];
    BlockHeader.CompCount = 0xFFFF;
    BlockHeader.UncompCount = 0;
}

LZOPipe::~LZOPipe() {
    delete[] Buffer;
    delete[] Buffer2;
    delete[] static_cast<char*>(WorkMemory);
}

int LZOPipe::Pack_And_Put(const void* source, int length) {
    int packed = Pack(source, length, Buffer2, WorkMemory);
    unsigned char header[4];
    Write_Header(header, packed, length);
    int total = Pipe::Put(header, 4);
    return total + Pipe::Put(Buffer2, packed);
}

int LZOPipe::Put(const void* source, int length) {
    if (source == nullptr || length < 1) return Pipe::Put(source, length);
    const char* in = static_cast<const char*>(source);
    int total = 0;
    if (Control == COMPRESS) {
        if (Counter > 0) {
            int take = BlockSize - Counter < length ? BlockSize - Counter : length;
            std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
            Counter += take;
            in += take;
            length -= take;
            if (Counter == BlockSize) {
                total += Pack_And_Put(Buffer, BlockSize);
                Counter = 0;
            }
        }
        while (length >= BlockSize) {
            total += Pack_And_Put(in, BlockSize);
            in += BlockSize;
            length -= BlockSize;
        }
        if (length > 0) {
            std::memcpy(Buffer + Counter, in, static_cast<size_t>(length));
            Counter += length;
        }
        return total;
    }
    const int room = BlockSize * 2;
    while (length > 0) {
        if (BlockHeader.CompCount == 0xFFFF) {
            int take = 4 - Counter < length ? 4 - Counter : length;
            std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
            Counter += take;
            in += take;
            length -= take;
            if (Counter < 4) break;
            const unsigned char* h = reinterpret_cast<const unsigned char*>(Buffer);
            BlockHeader.CompCount = static_cast<unsigned short>(Read16(h));
            BlockHeader.UncompCount = static_cast<unsigned short>(Read16(h + 2));
            Counter = 0;
        }
        int want = BlockHeader.CompCount - Counter;
        int take = want < length ? want : length;
        if (take > room - Counter) take = room - Counter;
        if (take <= 0 && want > 0) break; // a block larger than the buffer: held until Flush
        std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
        Counter += take;
        in += take;
        length -= take;
        if (Counter == BlockHeader.CompCount) {
            if (BlockHeader.UncompCount > BlockSize)
                std::fprintf(stderr, "files: LZO block of %u bytes exceeds the %d-byte block\n",
                             BlockHeader.UncompCount, BlockSize);
            int got = BlockHeader.UncompCount <= BlockSize
                          ? Unpack(Buffer, Counter, Buffer2, room, BlockHeader.UncompCount)
                          : -1;
            if (got > 0) total += Pipe::Put(Buffer2, got);
            Counter = 0;
            BlockHeader.CompCount = 0xFFFF;
        }
    }
    return total;
}

int LZOPipe::Flush() {
    int total = 0;
    if (Counter > 0) {
        if (Control == COMPRESS) {
            total += Pack_And_Put(Buffer, Counter);
        } else if (BlockHeader.CompCount == 0xFFFF) {
            total += Pipe::Put(Buffer, Counter);
        } else {
            unsigned char header[4];
            Write_Header(header, BlockHeader.CompCount, BlockHeader.UncompCount);
            total += Pipe::Put(header, 4);
            total += Pipe::Put(Buffer, Counter);
            BlockHeader.CompCount = 0xFFFF;
        }
        Counter = 0;
    }
    return total + Pipe::Flush();
}

LZOStraw::LZOStraw(CompControl control, int blocksize)
    : Control(control), Counter(0), Buffer2(nullptr), BlockSize(blocksize), WorkMemory(nullptr) {
    lzo_init();
    Buffer = new char[static_cast<size_t>(BlockSize) * 2];
    if (Control == COMPRESS) {
        Buffer2 = new char[static_cast<size_t>(BlockSize) * 2];
        WorkMemory = new char[LZO1X_1_MEM_COMPRESS];
    }
    BlockHeader.CompCount = 0xFFFF;
    BlockHeader.UncompCount = 0;
}

LZOStraw::~LZOStraw() {
    delete[] Buffer;
    delete[] Buffer2;
    delete[] static_cast<char*>(WorkMemory);
}

int LZOStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    while (length > 0) {
        if (Counter > 0) {
            int n = Counter < length ? Counter : length;
            const char* from = Control == DECOMPRESS ? Buffer + (BlockHeader.UncompCount - Counter)
                                                     : Buffer2 + (4 + BlockHeader.CompCount - Counter);
            std::memcpy(out, from, static_cast<size_t>(n));
            Counter -= n;
            length -= n;
            out += n;
            total += n;
            if (length == 0) break;
        }
        if (Control == DECOMPRESS) {
            unsigned char h[4];
            if (Straw::Get(h, 4) != 4) break;
            BlockHeader.CompCount = static_cast<unsigned short>(Read16(h));
            BlockHeader.UncompCount = static_cast<unsigned short>(Read16(h + 2));
            if (BlockHeader.UncompCount > BlockSize) {
                std::fprintf(stderr, "files: LZO block of %u bytes exceeds the %d-byte block\n",
                             BlockHeader.UncompCount, BlockSize);
                break;
            }
            std::vector<char> packed(BlockHeader.CompCount);
            if (BlockHeader.CompCount > 0 &&
                Straw::Get(packed.data(), BlockHeader.CompCount) != BlockHeader.CompCount)
                break;
            int got =
                Unpack(packed.data(), BlockHeader.CompCount, Buffer, BlockSize * 2, BlockHeader.UncompCount);
            if (got < 0) break;
            Counter = got;
        } else {
            int got = Straw::Get(Buffer, BlockSize);
            if (got <= 0) break;
            int packed = Pack(Buffer, got, Buffer2 + 4, WorkMemory);
            BlockHeader.CompCount = static_cast<unsigned short>(packed);
            BlockHeader.UncompCount = static_cast<unsigned short>(got);
            Write_Header(reinterpret_cast<unsigned char*>(Buffer2), packed, got);
            Counter = packed + 4;
        }
    }
    return total;
}
