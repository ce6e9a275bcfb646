// A file over a block of memory, so that code written against files reads or builds data in memory.
#pragma once

#include "files/wwfile.h"

class RAMFileClass : public FileClass {
public:
    // A null block with a length above 0 allocates and owns a zero-filled block of that length.
    RAMFileClass(void* buffer, int length);
    RAMFileClass(RAMFileClass const&) = delete;
    RAMFileClass& operator=(RAMFileClass const&) = delete;
    ~RAMFileClass() override;

    char const* File_Name() const override { return "UNKNOWN"; }
    char const* Set_Name(char const*) override { return File_Name(); }
    int Create() override;
    int Delete() override;
    int Is_Available(int = false) override { return true; }
    int Is_Open() const override { return OpenState; }
    int Open(char const*, int rights = READ) override { return Open(rights); }
    int Open(int rights = READ) override;
    int Read(void* buffer, int size) override;
    int Seek(int pos, int dir = SEEK_CURRENT) override;
    int Size() override { return UsedLength; }
    int Write(void const* buffer, int size) override;
    void Close() override { OpenState = false; }
    unsigned Get_Date_Time() override { return 0; }
    bool Set_Date_Time(unsigned) override { return true; }
    void Error(int, int = false, char const* = nullptr) override {}

private:
    char* Block;
    int Capacity;
    int UsedLength;
    int Position;
    int OpenMode;
    bool OpenState;
    bool OwnsBlock;
};
