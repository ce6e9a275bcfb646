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
           static_cast<int>(sizeof(BlockHeader));
}

int LCWCodec::Pack(const void* source, int length, char* out, int room) {
    return static_cast<int>(
        tv2port::lcw_comp(source, static_cast<size_t>(length), out, static_cast<size_t>(room)));
}

int LCWCodec::Unpack(const char* packed, int packed_size, char* out, int room, int expected) {
    if (expected > room) return -1;
    int got = LCW_Uncompress(packed, packed_size, out, expected);
    if (got != expected) {
        std::fprintf(stderr, "files: LCW block does not decode\n");
        return -1;
    }
    return got;
}

namespace {

// Each buffer holds block size + margin, and never less than a packed incompressible block.
int Room_For(int blocksize, int margin) {
    int room = blocksize + margin;
    return room < LCW_Block_Room(blocksize) ? LCW_Block_Room(blocksize) : room;
}

} // namespace

LCWPipe::LCWPipe(CompControl control, int blocksize)
    : BlockPipe(control, blocksize, Room_For(blocksize, (blocksize / 128 > 127 ? blocksize / 128 : 127) + 1),
                *this) {}

LCWStraw::LCWStraw(CompControl control, int blocksize)
    : BlockStraw(control, blocksize, Room_For(blocksize, blocksize / 128 + 1), *this) {}
