// The one file interface of the engine: disk files, archive entries and memory files alike.
#pragma once

// Callers work through virtual calls on FileClass, so code such as FileStraw reads without knowing
// what backs the file.
enum FileAccessType { READ = 1, WRITE = 2, READWRITE = 3 };
enum FileSeekType { SEEK_START = 0, SEEK_CURRENT = 1, SEEK_END_OF_FILE = 2 };

class FileClass {
public:
    virtual ~FileClass() {}
    virtual const char* File_Name() const = 0;
    virtual const char* Set_Name(const char* filename) = 0;
    virtual int Create() = 0;
    virtual int Delete() = 0;
    virtual int Is_Available(int forced = false) = 0;
    virtual int Is_Open() const = 0;
    virtual int Open(const char* filename, int rights = READ) = 0;
    virtual int Open(int rights = READ) = 0;
    virtual int Read(void* buffer, int size) = 0;
    virtual int Seek(int pos, int dir = SEEK_CURRENT) = 0;
    virtual int Size() = 0;
    virtual int Write(const void* buffer, int size) = 0;
    virtual void Close() = 0;
    // Not pure, so a derived class without time stamps need not override it; Set_Date_Time
    // likewise answers false by default.
    virtual unsigned Get_Date_Time() { return 0; }
    virtual bool Set_Date_Time(unsigned) { return false; }
    virtual void Error(int error, int canretry = false, const char* filename = nullptr) = 0;

    // Lets a file stand where a name string is expected, with the pointer File_Name returns.
    operator const char*() { return File_Name(); }
};
