// LCW: the engine's byte-command compression (shapes, map sections, whole-file data), its
// decoder and the block pipe and straw that pack and unpack LCW block streams.
#pragma once

#include "files/pipe.h"
#include "files/straw.h"

enum CompControl { COMPRESS = 0, DECOMPRESS = 1 };

// Decodes an LCW stream into at most `length` bytes of `dest`; returns the bytes written.
// A stream that would write past `length`, copy from before the output or from bytes not yet
// written, or that ends without its end command, decodes as far as it is sound and returns -1.
int LCW_Uncompress(const void* source, void* dest, int length);
// The same with the source's length known, as every caller holding outside data should use.
int LCW_Uncompress(const void* source, int source_length, void* dest, int capacity);

// Unpacks header-described data (method 4 LCW, 3 size only, else stored); returns the header's
// size, 0 for bad arguments or data that does not fit `capacity` or does not decode.
unsigned long Uncompress_Data(const void* source, void* dest);
unsigned long Uncompress_Data(const void* source, int source_length, void* dest, unsigned long capacity);

// Room a block of `blocksize` bytes can need once packed, header included.
int LCW_Block_Room(int blocksize);

struct LCWBlockHeader {
    unsigned short CompCount; // 0xFFFF: no header held
    unsigned short UncompCount;
};

class LCWPipe : public Pipe {
public:
    LCWPipe(CompControl control, int blocksize = 8192);
    ~LCWPipe() override;
    int Flush() override;
    int Put(const void* source, int length) override;

private:
    int Pack_And_Put(const void* source, int length);

    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2;
    int BlockSize;
    int SafetyMargin;
    int Room;
    LCWBlockHeader BlockHeader;
};

class LCWStraw : public Straw {
public:
    LCWStraw(CompControl control, int blocksize = 8192);
    ~LCWStraw() override;
    int Get(void* buffer, int length) override;

private:
    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2;
    int BlockSize;
    int SafetyMargin;
    int Room;
    LCWBlockHeader BlockHeader;
};
