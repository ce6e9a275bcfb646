// Pull streams: each straw fills the caller's buffer from the straw before it in the chain.
#pragma once

#include "files/buff.h"

class FileClass;

class Straw {
public:
    Straw() : ChainTo(nullptr), ChainFrom(nullptr) {}
    Straw(const Straw&) = delete;
    Straw& operator=(const Straw&) = delete;
    virtual ~Straw();

    virtual void Get_From(Straw* straw);
    void Get_From(Straw& straw) { Get_From(&straw); }
    virtual int Get(void* buffer, int length);

    Straw* ChainTo;
    Straw* ChainFrom;
};

class BufferStraw : public Straw {
public:
    BufferStraw(const void* memory, int size) : BufferPtr(const_cast<void*>(memory), size), Index(0) {}
    explicit BufferStraw(const Buffer& buffer) : BufferPtr(buffer), Index(0) {}
    ~BufferStraw() override { BufferPtr.Reset(); }
    int Get(void* buffer, int length) override;

private:
    Buffer BufferPtr;
    int Index;
};

class FileStraw : public Straw {
public:
    explicit FileStraw(FileClass& file) : File(&file), HasOpened(false) {}
    explicit FileStraw(FileClass* file) : File(file), HasOpened(false) {}
    ~FileStraw() override;
    int Get(void* buffer, int length) override;

private:
    FileClass* File;
    bool HasOpened;
};

// Reads ahead a whole block at a time, so byte-at-a-time readers cost one upstream call a block.
class CacheStraw : public Straw {
public:
    explicit CacheStraw(int size = 4096) : BufferPtr(size), Index(0), Length(0) {}
    explicit CacheStraw(const Buffer& buffer) : BufferPtr(buffer), Index(0), Length(0) {}
    ~CacheStraw() override { BufferPtr.Reset(); }
    int Get(void* buffer, int length) override;

private:
    Buffer BufferPtr;
    int Index;
    int Length;
};
