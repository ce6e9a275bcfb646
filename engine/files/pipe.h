// Push streams: each pipe transforms what is put into it and pushes the result on down its chain.
#pragma once

#include "files/buff.h"

class FileClass;

class Pipe {
public:
    Pipe() : ChainTo(nullptr), ChainFrom(nullptr) {}
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    virtual ~Pipe();

    virtual int Flush();
    virtual int End() { return Flush(); }
    virtual void Put_To(Pipe* pipe);
    void Put_To(Pipe& pipe) { Put_To(&pipe); }
    virtual int Put(const void* source, int length);

    Pipe* ChainTo;
    Pipe* ChainFrom;
};

// Ends a chain in memory; a size of 0 means the caller guarantees the room.
class BufferPipe : public Pipe {
public:
    BufferPipe(void* memory, int size) : BufferPtr(memory, size), Index(0) {}
    explicit BufferPipe(const Buffer& buffer) : BufferPtr(buffer), Index(0) {}
    ~BufferPipe() override { BufferPtr.Reset(); }
    int Put(const void* source, int length) override;

private:
    Buffer BufferPtr;
    int Index;
};

// Ends a chain in a file; closes it at the end only when it opened it.
class FilePipe : public Pipe {
public:
    explicit FilePipe(FileClass& file) : File(&file), HasOpened(false) {}
    explicit FilePipe(FileClass* file) : File(file), HasOpened(false) {}
    ~FilePipe() override;
    int End() override;
    int Put(const void* source, int length) override;

private:
    FileClass* File;
    bool HasOpened;
};
