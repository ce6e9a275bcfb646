// LZO1X block pipes and straws: the packed map sections and previews.
#pragma once

#include "files/blockfilter.h"

class LZOCodec : public BlockCodec {
public:
    explicit LZOCodec(CompControl control);
    ~LZOCodec() override;
    LZOCodec(const LZOCodec&) = delete;
    LZOCodec& operator=(const LZOCodec&) = delete;
    int Pack(const void* source, int length, char* out, int room) override;
    int Unpack(const char* packed, int packed_size, char* out, int room, int expected) override;
    const char* Name() const override { return "LZO"; }

private:
    void* WorkMemory; // compression only
};

// Codec first among the bases, so it exists before the block filter is handed it.
class LZOPipe : private LZOCodec, public BlockPipe {
public:
    LZOPipe(CompControl control, int blocksize = 8192);
};

class LZOStraw : private LZOCodec, public BlockStraw {
public:
    LZOStraw(CompControl control, int blocksize = 8192);
};
