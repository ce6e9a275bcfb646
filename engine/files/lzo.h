// LZO1X block pipes and straws: the packed map sections and previews, in blocks of a 4-byte
// header (packed size, unpacked size) and the packed bytes.
#pragma once

#include "files/lcw.h"

class LZOPipe : public Pipe {
public:
    LZOPipe(CompControl control, int blocksize = 8192);
    ~LZOPipe() override;
    int Flush() override;
    int Put(const void* source, int length) override;

private:
    int Pack_And_Put(const void* source, int length);

    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2;
    int BlockSize;
    LCWBlockHeader BlockHeader;
    void* WorkMemory;
};

class LZOStraw : public Straw {
public:
    LZOStraw(CompControl control, int blocksize = 8192);
    ~LZOStraw() override;
    int Get(void* buffer, int length) override;

private:
    CompControl Control;
    int Counter;
    char* Buffer;
    char* Buffer2;
    int BlockSize;
    LCWBlockHeader BlockHeader;
    void* WorkMemory;
};
