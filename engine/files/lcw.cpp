// LCW decoding (the native decoder's whole form) and the LCW block filters. Decoding is bounded
// on both sides: its input comes from the player's files, mods and other players' maps.
#include "files/lcw.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "winport/native/lcw.h"

namespace {

int Lcw_Read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

} // namespace

int LCW_Uncompress(const void* source, int source_length, void* dest, int capacity) {
    if (source == nullptr || dest == nullptr || source_length < 1 || capacity < 0) return -1;
    ptrdiff_t got = tv2port::lcw_uncompress_whole(source, static_cast<size_t>(source_length), dest,
                                                  static_cast<size_t>(capacity));
    return got < 0 ? -1 : static_cast<int>(got);
}

int LCW_Uncompress(const void* source, void* dest, int length) {
    if (length < 1) {
        // Without a capacity the decoder would run unbounded: a caller that passes none is a fault
        // to be found, named once so that the log is not flooded.
        static bool reported = false;
        if (!reported) {
            std::fprintf(stderr, "files: LCW_Uncompress refused: no output capacity given (%d)\n", length);
            reported = true;
        }
        return 0;
    }
    // Without a source length the stream is trusted to end; the output stays bounded.
    return LCW_Uncompress(source, INT_MAX, dest, length);
}

unsigned long Uncompress_Data(const void* source, int source_length, void* dest, unsigned long capacity) {
    if (source == nullptr || dest == nullptr) return 0;
    if (source_length < 8) {
        std::fprintf(stderr, "files: packed data of %d bytes is shorter than its header\n", source_length);
        return 0;
    }
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned long size =
        uint32_t(in[2]) | (uint32_t(in[3]) << 8) | (uint32_t(in[4]) << 16) | (uint32_t(in[5]) << 24);
    int skip = static_cast<int16_t>(Lcw_Read16(in + 6));
    // The header's size is the answer whatever the data holds; the destination bounds the writing.
    if (in[0] == 3) return size;
    long data_at = 8L + skip;
    if (skip < 0 || data_at > source_length) {
        std::fprintf(stderr, "files: packed data header skips to %ld of %d bytes: nothing unpacked\n",
                     data_at, source_length);
        return size;
    }
    int available = source_length - static_cast<int>(data_at);
    int room = capacity > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
    if (in[0] == 4) {
        int got = LCW_Uncompress(in + data_at, available, dest, room);
        if (got < 0) {
            std::fprintf(stderr, "files: packed data does not decode within %d bytes (header says %lu)\n",
                         room, size);
        } else if (static_cast<unsigned long>(got) != size) {
            std::fprintf(stderr, "files: packed data decodes to %d bytes, its header says %lu\n", got, size);
        }
        return size;
    }
    unsigned long copy = size;
    if (copy > static_cast<unsigned long>(available)) copy = static_cast<unsigned long>(available);
    if (copy > static_cast<unsigned long>(room)) copy = static_cast<unsigned long>(room);
    if (copy < size)
        std::fprintf(stderr, "files: stored data holds %lu of the %lu bytes its header says\n", copy, size);
    // Unpacking in place puts the data just behind their destination.
    std::memmove(dest, in + data_at, copy);
    return size;
}

unsigned long Uncompress_Data(const void* source, void* dest) {
    if (source == nullptr || dest == nullptr) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned long size =
        uint32_t(in[2]) | (uint32_t(in[3]) << 8) | (uint32_t(in[4]) << 16) | (uint32_t(in[5]) << 24);
    // The caller sized the destination by the header: that size is its capacity.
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
