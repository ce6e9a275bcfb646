// Block pipes and straws: gathering, packing and unpacking whole blocks, whatever the format.
// Block streams arrive from other players and mods, so every header is checked before use.
#include "files/blockfilter.h"

#include <cstdio>
#include <cstring>

namespace {

// Low byte first, whatever the machine's byte order: 0x34 0x12 gives 0x1234.
int Read16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

// Packed size first, then unpacked size, two bytes each with the low byte first. Higher bits are
// cut off, so neither count may exceed 65535, and a packed size of 65535 is refused by BlockPipe
// when it reads the stream.
void Write_Header(unsigned char* h, int packed, int unpacked) {
    h[0] = static_cast<unsigned char>(packed);
    h[1] = static_cast<unsigned char>(packed >> 8);
    h[2] = static_cast<unsigned char>(unpacked);
    h[3] = static_cast<unsigned char>(unpacked >> 8);
}

BlockHeader Read_Header(const unsigned char* h) {
    return {static_cast<unsigned short>(Read16(h)), static_cast<unsigned short>(Read16(h + 2))};
}

// The packed size is held against the buffer capacity and the unpacked size against the block
// size, since packed data may be larger than its source.
bool Fits(const BlockHeader& header, int room, int blocksize, const char* name) {
    if (header.CompCount <= room && header.UncompCount <= blocksize) return true;
    std::fprintf(stderr, "files: %s block of %u/%u bytes exceeds the %d-byte block\n", name, header.CompCount,
                 header.UncompCount, blocksize);
    return false;
}

} // namespace

// A CompCount of 0xFFFF marks that no header is held. Buffer gathers input and Buffer2 takes the
// codec's output, so Room must cover a whole raw block as well as the largest packed one.
BlockPipe::BlockPipe(CompControl control, int blocksize, int room, BlockCodec& codec)
    : Control(control), Counter(0), BlockSize(blocksize), Room(room), Header{0xFFFF, 0}, Codec(codec) {
    Buffer = new char[static_cast<size_t>(Room)];
    Buffer2 = new char[static_cast<size_t>(Room)];
}

// Bytes still gathered are discarded here, so Flush has to be called first to send a short last
// block.
BlockPipe::~BlockPipe() {
    delete[] Buffer;
    delete[] Buffer2;
}

// Packing comes before any output because the header, which goes first, carries the packed size.
int BlockPipe::Pack_And_Put(const void* source, int length) {
    int packed = Codec.Pack(source, length, Buffer2, Room);
    unsigned char header[4];
    Write_Header(header, packed, length);
    int total = Pipe::Put(header, 4);
    return total + Pipe::Put(Buffer2, packed);
}

int BlockPipe::Put(const void* source, int length) {
    if (source == nullptr || length < 1) return Pipe::Put(source, length);
    const char* in = static_cast<const char*>(source);
    int total = 0;
    if (Control == COMPRESS) {
        if (Counter > 0) {
            // Tops up the block left from earlier calls. With blocks of 8192, 8000 bytes held and
            // 10000 arriving, 192 complete the first block, 8192 are packed directly and 1616
            // remain held.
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
        // Whole blocks are packed straight from the caller's memory.
        while (length >= BlockSize) {
            total += Pack_And_Put(in, BlockSize);
            in += BlockSize;
            length -= BlockSize;
        }
        // Counter is 0 whenever bytes are left here: a block begun earlier has either been
        // completed or has used up the input.
        if (length > 0) {
            std::memcpy(Buffer + Counter, in, static_cast<size_t>(length));
            Counter += length;
        }
        return total;
    }
    // After a refused header the rest of the input is dropped, because the start of the next block
    // is unknown; Flush lifts this.
    while (length > 0 && !Refused) {
        // A whole block in the caller's memory is unpacked from there, header and all.
        if (Header.CompCount == 0xFFFF && Counter == 0 && length >= 4) {
            BlockHeader header = Read_Header(reinterpret_cast<const unsigned char*>(in));
            // (A block larger than any buffer is held as the gathering below holds it.)
            if (length - 4 >= header.CompCount && header.CompCount <= Room) {
                int got = Fits(header, Room, BlockSize, Codec.Name())
                              ? Codec.Unpack(in + 4, header.CompCount, Buffer2, Room, header.UncompCount)
                              : -1;
                // A block that fails to unpack yields nothing, but its bytes are still stepped
                // over so that the next header is read from the right place.
                if (got > 0) total += Pipe::Put(Buffer2, got);
                in += 4 + header.CompCount;
                length -= 4 + header.CompCount;
                continue;
            }
        }
        if (Header.CompCount == 0xFFFF) {
            // A header may be split between calls: 3 bytes now leave Counter at 3, and the next
            // call takes the missing one.
            int take = 4 - Counter < length ? 4 - Counter : length;
            std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
            Counter += take;
            in += take;
            length -= take;
            if (Counter < 4) break;
            Header = Read_Header(reinterpret_cast<const unsigned char*>(Buffer));
            // From here Counter counts packed bytes, which overwrite the header bytes in Buffer;
            // the sizes live on in Header.
            Counter = 0;
            if (Header.CompCount == 0xFFFF) {
                // No buffer holds such a block, and the header cannot be told from none held.
                Fits(Header, Room, BlockSize, Codec.Name());
                Refused = true;
                break;
            }
        }
        int want = Header.CompCount - Counter;
        int take = want < length ? want : length;
        // Keeps a declared size larger than the buffer from writing past its end.
        if (take > Room - Counter) take = Room - Counter;
        // An empty packed block has a want of 0 and must pass this test to be completed below.
        if (take <= 0 && want > 0) break; // larger than any block: held until Flush hands it on raw
        std::memcpy(Buffer + Counter, in, static_cast<size_t>(take));
        Counter += take;
        in += take;
        length -= take;
        if (Counter == Header.CompCount) {
            int got = Fits(Header, Room, BlockSize, Codec.Name())
                          ? Codec.Unpack(Buffer, Counter, Buffer2, Room, Header.UncompCount)
                          : -1;
            if (got > 0) total += Pipe::Put(Buffer2, got);
            Counter = 0;
            Header.CompCount = 0xFFFF;
        }
    }
    return total;
}

int BlockPipe::Flush() {
    int total = 0;
    // Lets the pipe take a new stream after a refusal.
    Refused = false;
    if (Counter > 0) {
        // When compressing, the held bytes become a last block shorter than BlockSize. When
        // decompressing, an incomplete block is passed on still packed.
        if (Control == COMPRESS) {
            total += Pack_And_Put(Buffer, Counter);
        } else if (Header.CompCount == 0xFFFF) {
            total += Pipe::Put(Buffer, Counter);
        } else {
            unsigned char header[4];
            // The header is rebuilt from its sizes because the packed bytes have replaced it in
            // Buffer.
            Write_Header(header, Header.CompCount, Header.UncompCount);
            total += Pipe::Put(header, 4);
            total += Pipe::Put(Buffer, Counter);
            Header.CompCount = 0xFFFF;
        }
        Counter = 0;
    }
    return total + Pipe::Flush();
}

// When compressing, Buffer2 holds the header and the packed block together, so Room must be at
// least 4 more than the largest packed size.
BlockStraw::BlockStraw(CompControl control, int blocksize, int room, BlockCodec& codec)
    : Control(control), Counter(0), BlockSize(blocksize), Room(room), Header{0xFFFF, 0}, Codec(codec) {
    Buffer = new char[static_cast<size_t>(Room)];
    Buffer2 = new char[static_cast<size_t>(Room)];
}

BlockStraw::~BlockStraw() {
    delete[] Buffer;
    delete[] Buffer2;
}

int BlockStraw::Get(void* buffer, int length) {
    if (buffer == nullptr || length < 1) return 0;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    while (length > 0) {
        if (Counter > 0) {
            int n = Counter < length ? Counter : length;
            // Counter is what remains undelivered at the end of the block, so the offset is the
            // total less Counter: with 100 bytes unpacked and 30 delivered, copying goes on at 30.
            // A packed block counts its 4 header bytes too.
            const char* from = Control == DECOMPRESS ? Buffer + (Header.UncompCount - Counter)
                                                     : Buffer2 + (4 + Header.CompCount - Counter);
            std::memcpy(out, from, static_cast<size_t>(n));
            Counter -= n;
            length -= n;
            out += n;
            total += n;
            if (length == 0) break;
        }
        if (Control == DECOMPRESS) {
            unsigned char h[4];
            // The end of the data and a cut-off header look the same here: both end the call with
            // what was delivered so far.
            if (Straw::Get(h, 4) != 4) break;
            Header = Read_Header(h);
            if (!Fits(Header, Room, BlockSize, Codec.Name())) break;
            if (Header.CompCount > 0 && Straw::Get(Buffer2, Header.CompCount) != Header.CompCount) break;
            if (length >= Header.UncompCount) {
                // The caller takes the whole block: it is unpacked straight into its memory.
                int got =
                    Codec.Unpack(Buffer2, Header.CompCount, out, Header.UncompCount, Header.UncompCount);
                if (got < 0) break;
                out += got;
                length -= got;
                total += got;
                continue;
            }
            // The caller wants less than the block, so it is unpacked into Buffer and the next
            // pass delivers from there, leaving the rest for later calls.
            int got = Codec.Unpack(Buffer2, Header.CompCount, Buffer, Room, Header.UncompCount);
            if (got < 0) break;
            Counter = got;
        } else {
            // Fewer bytes than BlockSize are still packed, as a short block.
            int got = Straw::Get(Buffer, BlockSize);
            if (got <= 0) break;
            // Packed behind 4 reserved bytes, so that header and data are delivered as one
            // continuous run.
            int packed = Codec.Pack(Buffer, got, Buffer2 + 4, Room - 4);
            Header = {static_cast<unsigned short>(packed), static_cast<unsigned short>(got)};
            Write_Header(reinterpret_cast<unsigned char*>(Buffer2), packed, got);
            Counter = packed + 4;
        }
    }
    return total;
}
