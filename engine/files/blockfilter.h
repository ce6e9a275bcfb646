// The block stream shared by the LCW and LZO filters: blocks of a 4-byte header (packed size,
// unpacked size, 16-bit little-endian each) followed by the packed bytes.
#pragma once

#include "files/pipe.h"
#include "files/straw.h"

enum CompControl { COMPRESS = 0, DECOMPRESS = 1 };

struct BlockHeader {
    unsigned short CompCount; // 0xFFFF: no header held
    unsigned short UncompCount;
};

// What a block format supplies: packing and bounded unpacking of one block.
class BlockCodec {
public:
    virtual ~BlockCodec() = default;
    // Packs `length` bytes into at most `room` bytes; the packed length.
    virtual int Pack(const void* source, int length, char* out, int room) = 0;
    // Unpacks exactly `expected` bytes into `room` bytes; -1 when the block does not decode so.
    virtual int Unpack(const char* packed, int packed_size, char* out, int room, int expected) = 0;
    virtual const char* Name() const = 0;
};

class BlockPipe : public Pipe {
public:
    ~BlockPipe() override;
    int Flush() override;
    int Put(const void* source, int length) override;

protected:
    // `room` is what each buffer holds: at least the largest packed block, header included.
    BlockPipe(CompControl control, int blocksize, int room, BlockCodec& codec);

private:
    int Pack_And_Put(const void* source, int length);

    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2;
    int BlockSize;
    int Room;
    BlockHeader Header;
    BlockCodec& Codec;
    // A header claiming 0xFFFF packed bytes, which reads as no header held: the rest of the
    // stream is dropped until Flush.
    bool Refused = false;
};

class BlockStraw : public Straw {
public:
    ~BlockStraw() override;
    int Get(void* buffer, int length) override;

protected:
    BlockStraw(CompControl control, int blocksize, int room, BlockCodec& codec);

private:
    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2; // packed bytes: kept apart, so unpacked output can never overtake them
    int BlockSize;
    int Room;
    BlockHeader Header;
    BlockCodec& Codec;
};
