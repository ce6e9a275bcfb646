// LCW: the engine's byte-command compression (shapes, map sections, whole-file data), its
// decoder and the block pipe and straw that pack and unpack LCW block streams.
#pragma once

#include "files/blockfilter.h"

// Decodes an LCW stream into at most `length` bytes of `dest`; returns the bytes written.
// A stream that would write past `length`, copy from before the output or from bytes not yet
// written, or that ends without its end command, decodes as far as it is sound and returns -1.
// A `length` below 1 gives no capacity: the call is refused (0), with one log line per run.
int LCW_Uncompress(const void* source, void* dest, int length);
// The same with the source's length known, as every caller holding outside data should use.
int LCW_Uncompress(const void* source, int source_length, void* dest, int capacity);

// Unpacks header-described data (method 4 LCW, 3 size only, else stored) into at most `capacity`
// bytes; returns the header's size in every case (0 only for a null pointer or a source too short
// for its header). Data that does not fit, does not decode or decodes to another size is logged.
// Without a capacity the header's size is taken as the destination's.
unsigned long Uncompress_Data(const void* source, void* dest);
unsigned long Uncompress_Data(const void* source, int source_length, void* dest, unsigned long capacity);

// Room a block of `blocksize` bytes can need once packed, header included.
int LCW_Block_Room(int blocksize);

class LCWCodec : public BlockCodec {
public:
    int Pack(const void* source, int length, char* out, int room) override;
    int Unpack(const char* packed, int packed_size, char* out, int room, int expected) override;
    const char* Name() const override { return "LCW"; }
};

// Codec first among the bases, so it exists before the block filter is handed it.
class LCWPipe : private LCWCodec, public BlockPipe {
public:
    LCWPipe(CompControl control, int blocksize = 8192);
};

class LCWStraw : private LCWCodec, public BlockStraw {
public:
    LCWStraw(CompControl control, int blocksize = 8192);
};
