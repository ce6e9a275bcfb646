// A raw file that can serve reads and writes from a memory cache; the engine runs every file in
// its pass-through mode, the cached mode is there for tools and callers that ask for it.
#pragma once

#include "files/rawfile.h"

class BufferIOFileClass : public RawFileClass {
public:
    explicit BufferIOFileClass(const char* filename);
    BufferIOFileClass();
    ~BufferIOFileClass() override;

    const char* Set_Name(const char* filename) override;
    int Is_Available(int forced = false) override;
    int Is_Open() const override;
    int Open(const char* filename, int rights = READ) override;
    int Open(int rights = READ) override;
    int Read(void* buffer, int size) override;
    int Seek(int pos, int dir = SEEK_CURRENT) override;
    int Size() override;
    int Write(const void* buffer, int size) override;
    void Close() override;

    bool Cache(int size = 0, void* ptr = nullptr);
    bool Commit();
    void Free();

    static constexpr int MINIMUM_BUFFER_SIZE = 1024;

private:
    void Reset_Cache_State();
    void Load_Buffer();
    // Runs a call on the underlying file through the virtual operations with the cache off.
    template <typename F> auto Uncached(F call) {
        bool saved = UseCache;
        UseCache = false;
        auto result = call();
        UseCache = saved;
        return result;
    }
    void Disk_Close();
    void End_Of_Window(int remaining);

    bool OwnsCache;
    bool IsOpenCached; // open in cached mode
    bool IsDiskOpen;   // the OS file is open beneath a cached open
    bool IsLoaded;     // the buffer holds the bytes of its window
    bool IsDirty;
    bool UseCache;
    int CacheRights;
    char* CacheBuffer;
    int CacheSize;
    int CachePos;
    int CacheFileStart;
    int DirtyBegin;
    int DirtyEnd;
    int CachedFileSize;
    int CachedFilePos;
    int SubFileStart;
};
