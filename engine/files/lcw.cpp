// LCW decoding and the LCW block filters. The decoder is bounded on both sides: its input comes
// from the player's files, mods and other players' maps.
#include "files/lcw.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "winport/native/lcw.h"

namespace {

int Read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

} // namespace

int LCW_Uncompress(const void* source, int source_length, void* dest, int capacity) {
    if (source == nullptr || dest == nullptr || source_length < 1 || capacity < 0) return -1;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    const unsigned char* end = in + source_length;
    unsigned char* out = static_cast<unsigned char*>(dest);
    int written = 0;

    auto copy_from = [&](int from, int count) {
        // Forward one byte at a time: an overlapping range repeats its pattern.
        if (from < 0 || from >= written || count > capacity - written) return false;
        for (int i = 0; i < count; ++i) out[written + i] = out[from + i];
        written += count;
        return true;
    };

    while (in < end) {
        unsigned char command = *in++;
        if (command == 0x80) return written;
        if ((command & 0x80) == 0) {
            if (end - in < 1) break;
            int count = ((command >> 4) & 0x07) + 3;
            int back = ((command & 0x0F) << 8) | *in++;
            if (!copy_from(written - back, count)) break;
        } else if ((command & 0xC0) == 0x80) {
            int count = command & 0x3F;
            if (end - in < count || count > capacity - written) break;
            std::memcpy(out + written, in, static_cast<size_t>(count));
            in += count;
            written += count;
        } else if (command == 0xFE) {
            if (end - in < 3) break;
            int count = Read16(in);
            unsigned char value = in[2];
            in += 3;
            if (count > capacity - written) break;
            std::memset(out + written, value, static_cast<size_t>(count));
            written += count;
        } else if (command == 0xFF) {
            if (end - in < 4) break;
            int count = Read16(in);
            int from = Read16(in + 2);
            in += 4;
            if (count > 0 && !copy_from(from, count)) break;
        } else {
            if (end - in < 2) break;
            int count = (command & 0x3F) + 3;
            int from = Read16(in);
            in += 2;
            if (!copy_from(from, count)) break;
        }
    }
    return -1;
}

int LCW_Uncompress(const void* source, void* dest, int length) {
    if (length < 1) return 0;
    // Without a source length the stream is trusted to end; the output stays bounded.
    return LCW_Uncompress(source, INT_MAX, dest, length);
}

unsigned long Uncompress_Data(const void* source, int source_length, void* dest, unsigned long capacity) {
    if (source == nullptr || dest == nullptr || source_length < 8) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned long size =
        uint32_t(in[2]) | (uint32_t(in[3]) << 8) | (uint32_t(in[4]) << 16) | (uint32_t(in[5]) << 24);
    int skip = static_cast<int16_t>(Read16(in + 6));
    if (in[0] == 3) return size;
    long data_at = 8L + skip;
    if (skip < 0 || data_at > source_length || size > capacity ||
        size > static_cast<unsigned long>(INT_MAX)) {
        std::fprintf(stderr, "files: packed data header does not fit its buffers\n");
        return 0;
    }
    int available = source_length - static_cast<int>(data_at);
    if (in[0] == 4) {
        int got = LCW_Uncompress(in + data_at, available, dest, static_cast<int>(size));
        if (got < 0) {
            std::fprintf(stderr, "files: packed data does not decode\n");
            return 0;
        }
        return size;
    }
    if (static_cast<unsigned long>(available) < size) return 0;
    std::memcpy(dest, in + data_at, size);
    return size;
}

unsigned long Uncompress_Data(const void* source, void* dest) {
    if (source == nullptr || dest == nullptr) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned long size =
        uint32_t(in[2]) | (uint32_t(in[3]) << 8) | (uint32_t(in[4]) << 16) | (uint32_t(in[5]) << 24);
    return Uncompress_Data(source, INT_MAX, dest, size);
}

int LCW_Block_Room(int blocksize) {
    return static_cast<int>(tv2port::lcw_comp_bound(static_cast<size_t>(blocksize))) +
           static_cast<int>(sizeof(LCWBlockHeader));
}

LCWPipe::LCWPipe(CompControl control, int blocksize)
    : Control(control), Counter(0), Buffer(nullptr), Buffer2(nullptr), BlockSize(blocksize) {
    SafetyMargin = (BlockSize / 128 > 127 ? BlockSize / 128 : 127) + 1;
    // Packed output of an incompressible block is larger than block size + margin.
    Room = BlockSize + SafetyMargin;
    if (Room < LCW_Block_Room(BlockSize)) Room = LCW_Block_Room(BlockSize);
    Buffer = new char[static_cast<size_t>(Room)];
    Buffer2 = new char[static_cast<size_t>(Room)];
    BlockHeader.CompCount = 0xFFFF;
    BlockHeader.UncompCount = 0;
}

LCWPipe::~LCWPipe() {
    delete[] Buffer;
    delete[] Buffer2;
    Buffer = Buffer2 = nullptr;
}

int LCWPipe::Pack_And_Put(const void* source, int length) {
    int packed = static_cast<int>(
        tv2port::lcw_comp(source, static_cast<size_t>(length), Buffer2, static_cast<size_t>(Room)));
    LCWBlockHeader header{static_cast<unsigned short>(packed), static_cast<unsigned short>(length)};
    unsigned char bytes[4] = {
        static_cast<unsigned char>(header.CompCount), static_cast<unsigned char>(header.CompCount >> 8),
        static_cast<unsigned char>(header.UncompCount), static_cast<unsigned char>(header.UncompCount >> 8)};
    int total = Pipe::Put(bytes, 4);
    total += Pipe::Put(Buffer2, packed);
    return total;
}

int LCWPipe::Put(const void* source, int length) {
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
            if (BlockHeader.CompCount > Room || BlockHeader.UncompCount > BlockSize) {
                // Kept, as the stream cannot be resynchronised: the rest is handed on raw at Flush.
                std::fprintf(stderr, "files: LCW block of %u/%u bytes exceeds the %d-byte block\n",
                             BlockHeader.CompCount, BlockHeader.UncompCount, BlockSize);
            }
        }
        int want = BlockHeader.CompCount - Counter;
        int take = want < length ? want : length;
        if (take > Room - Counter) take = Room - Counter;
        if (take <= 0) break; // an oversized block: nothing more can be held
        std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
        Counter += take;
        in += take;
        length -= take;
        if (Counter == BlockHeader.CompCount) {
            int got = BlockHeader.UncompCount <= BlockSize
                          ? LCW_Uncompress(Buffer, Counter, Buffer2, BlockHeader.UncompCount)
                          : -1;
            if (got == BlockHeader.UncompCount)
                total += Pipe::Put(Buffer2, got);
            else
                std::fprintf(stderr, "files: LCW block does not decode; dropped\n");
            Counter = 0;
            BlockHeader.CompCount = 0xFFFF;
        }
    }
    return total;
}

int LCWPipe::Flush() {
    int total = 0;
    if (Counter > 0) {
        if (Control == COMPRESS) {
            total += Pack_And_Put(Buffer, Counter);
        } else if (BlockHeader.CompCount == 0xFFFF) {
            total += Pipe::Put(Buffer, Counter);
        } else {
            unsigned char bytes[4] = {static_cast<unsigned char>(BlockHeader.CompCount),
                                      static_cast<unsigned char>(BlockHeader.CompCount >> 8),
                                      static_cast<unsigned char>(BlockHeader.UncompCount),
                                      static_cast<unsigned char>(BlockHeader.UncompCount >> 8)};
            total += Pipe::Put(bytes, 4);
            total += Pipe::Put(Buffer, Counter);
            BlockHeader.CompCount = 0xFFFF;
        }
        Counter = 0;
    }
    return total + Pipe::Flush();
}

LCWStraw::LCWStraw(CompControl control, int blocksize)
    : Control(control), Counter(0), Buffer(nullptr), Buffer2(nullptr), BlockSize(blocksize) {
    SafetyMargin = BlockSize / 128 + 1;
    Room = BlockSize + SafetyMargin;
    if (Room < LCW_Block_Room(BlockSize)) Room = LCW_Block_Room(BlockSize);
    Buffer = new char[static_cast<size_t>(Room)];
    // Decompressing also keeps the packed bytes apart, so output can never overtake them.
    Buffer2 = new char[static_cast<size_t>(Room)];
    BlockHeader.CompCount = 0xFFFF;
    BlockHeader.UncompCount = 0;
}

LCWStraw::~LCWStraw() {
    delete[] Buffer;
    delete[] Buffer2;
    Buffer = Buffer2 = nullptr;
}

int LCWStraw::Get(void* buffer, int length) {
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
            if (BlockHeader.CompCount > Room || BlockHeader.UncompCount > BlockSize) {
                std::fprintf(stderr, "files: LCW block of %u/%u bytes exceeds the %d-byte block\n",
                             BlockHeader.CompCount, BlockHeader.UncompCount, BlockSize);
                break;
            }
            if (Straw::Get(Buffer2, BlockHeader.CompCount) != BlockHeader.CompCount) break;
            int got = LCW_Uncompress(Buffer2, BlockHeader.CompCount, Buffer, BlockHeader.UncompCount);
            if (got != BlockHeader.UncompCount) {
                std::fprintf(stderr, "files: LCW block does not decode\n");
                break;
            }
            Counter = got;
        } else {
            int got = Straw::Get(Buffer, BlockSize);
            if (got <= 0) break;
            int packed = static_cast<int>(tv2port::lcw_comp(Buffer, static_cast<size_t>(got), Buffer2 + 4,
                                                            static_cast<size_t>(Room - 4)));
            BlockHeader.CompCount = static_cast<unsigned short>(packed);
            BlockHeader.UncompCount = static_cast<unsigned short>(got);
            unsigned char* h = reinterpret_cast<unsigned char*>(Buffer2);
            h[0] = static_cast<unsigned char>(packed);
            h[1] = static_cast<unsigned char>(packed >> 8);
            h[2] = static_cast<unsigned char>(got);
            h[3] = static_cast<unsigned char>(got >> 8);
            Counter = packed + 4;
        }
    }
    return total;
}
