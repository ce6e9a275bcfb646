// Buffered file: pass-through to the raw file, or a cache window with write-back of the changed
// range.
#include "files/bfiofile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Delegates first, so the fields and AccessRights have their starting values before the name is
// stored.
BufferIOFileClass::BufferIOFileClass(const char* filename) : BufferIOFileClass() {
    RawFileClass::Set_Name(filename);
}

// CachePos and the dirty range are offsets within CacheBuffer. CacheFileStart is where that window
// begins in the file, so the logical position is CacheFileStart + CachePos. A DirtyBegin of -1
// means no range is recorded.
BufferIOFileClass::BufferIOFileClass()
    : OwnsCache(false), IsOpenCached(false), IsDiskOpen(false), IsLoaded(false), IsDirty(false),
      UseCache(false), CacheRights(0), CacheBuffer(nullptr), CacheSize(0), CachePos(0), CacheFileStart(0),
      DirtyBegin(-1), DirtyEnd(-1), CachedFileSize(0), CachedFilePos(0), SubFileStart(0) {
    AccessRights = READ;
}

BufferIOFileClass::~BufferIOFileClass() {
    Free();
}

// Drops the cache without writing it back: changed bytes reach the disk only if Commit or Close
// ran before. A buffer the caller supplied stays the caller's to release.
void BufferIOFileClass::Free() {
    if (CacheBuffer != nullptr && OwnsCache) std::free(CacheBuffer);
    CacheBuffer = nullptr;
    OwnsCache = false;
    CacheSize = 0;
    IsLoaded = false;
    IsDirty = false;
    UseCache = false;
}

void BufferIOFileClass::Reset_Cache_State() {
    CachePos = 0;
    CacheFileStart = 0;
    DirtyBegin = -1;
    DirtyEnd = -1;
    CachedFilePos = 0;
}

// With a cache already in place, a call with default arguments succeeds and any other request is
// refused. A size of 0 asks for a buffer as large as the file, which fails for an empty file or
// when a buffer is passed in.
bool BufferIOFileClass::Cache(int size, void* ptr) {
    if (CacheBuffer != nullptr) return size == 0 && ptr == nullptr;
    CachedFileSize = Is_Available() ? Size() : 0;
    if (size == 0) {
        if (ptr != nullptr || CachedFileSize == 0) return false;
        size = CachedFileSize;
    } else if (size < MINIMUM_BUFFER_SIZE) {
        // A caller's buffer cannot be enlarged, so a small one is an error, while an allocation is
        // rounded up: Cache(100) gets 1024 bytes.
        if (ptr != nullptr) {
            Error(EINVAL, false, nullptr);
            return false;
        }
        size = MINIMUM_BUFFER_SIZE;
    }
    CacheSize = size;
    if (ptr != nullptr) {
        CacheBuffer = static_cast<char*>(ptr);
    } else {
        CacheBuffer = static_cast<char*>(std::malloc(static_cast<size_t>(CacheSize)));
        if (CacheBuffer == nullptr) {
            Error(ENOMEM, false, nullptr);
            return false;
        }
        OwnsCache = true;
    }
    IsDiskOpen = false;
    Reset_Cache_State();
    SubFileStart = 0;

    if (CachedFileSize > 0) {
        bool opened = false;
        int remembered = 0;
        if (RawFileClass::Is_Open()) {
            remembered = Seek(0, SEEK_CURRENT);
            SubFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            if (CachedFileSize > CacheSize)
                CacheFileStart = SubFileStart;
            else {
                Seek(0, SEEK_START);
                CachePos = SubFileStart;
            }
        } else {
            opened = Open(READ) != 0;
            SubFileStart = RawFileClass::Is_Open() ? RawFileClass::Seek(0, SEEK_CURRENT) : 0;
        }
        int want = CachedFileSize < CacheSize ? CachedFileSize : CacheSize;
        // UseCache is still false, so this Read takes the pass-through branch and fills the buffer
        // from disk.
        if (Read(CacheBuffer, want) != want) Error(EIO, false, nullptr);
        if (opened)
            Close();
        else
            Seek(remembered, SEEK_START);
        IsLoaded = true;
    }
    // Set last, because the Open, Read, Seek and Close calls above must reach the raw file and not
    // the half-prepared cache.
    UseCache = true;
    return true;
}

// Writes back just the dirty range; false means there was nothing to write. With SubFileStart 0, a
// window starting at 2048 and a dirty range of 10 to 30, it writes 20 bytes at 2058.
bool BufferIOFileClass::Commit() {
    if (!UseCache || !IsDirty) return false;
    int count = DirtyEnd - DirtyBegin;
    int position = SubFileStart + CacheFileStart + DirtyBegin;
    if (IsDiskOpen) {
        RawFileClass::Seek(position, SEEK_START);
        RawFileClass::Write(CacheBuffer + DirtyBegin, count);
        // The write moved the OS file position, so it is put back to the logical one.
        RawFileClass::Seek(SubFileStart + CachedFilePos, SEEK_START);
    } else {
        RawFileClass::Open(READWRITE);
        RawFileClass::Seek(position, SEEK_START);
        RawFileClass::Write(CacheBuffer + DirtyBegin, count);
        RawFileClass::Close();
    }
    IsDirty = false;
    DirtyBegin = -1;
    DirtyEnd = -1;
    return true;
}

const char* BufferIOFileClass::Set_Name(const char* filename) {
    if (UseCache && File_Name() != nullptr && filename != nullptr &&
        std::strcmp(filename, File_Name()) != 0) {
        // The changes belong to the old file, so they must be written before the raw name changes.
        Commit();
        IsLoaded = false;
    } else if (UseCache && File_Name() != nullptr && filename != nullptr) {
        return File_Name();
    }
    RawFileClass::Set_Name(filename);
    return File_Name();
}

int BufferIOFileClass::Is_Available(int) {
    if (UseCache) return true;
    return RawFileClass::Is_Available(0);
}

int BufferIOFileClass::Is_Open() const {
    if (UseCache && IsOpenCached) return true;
    return RawFileClass::Is_Open();
}

int BufferIOFileClass::Open(const char* filename, int rights) {
    Set_Name(filename);
    // The qualified call skips any override of Open(int) in a derived class, whereas Set_Name
    // above is dispatched virtually.
    return BufferIOFileClass::Open(rights);
}

void BufferIOFileClass::Disk_Close() {
    if (!IsDiskOpen) return;
    // A nonzero start means the data lies inside a larger file, so the virtual Close runs with the
    // cache off and a derived class can do its own closing.
    if (SubFileStart != 0)
        Uncached([this] {
            Close();
            // Uncached stores the result of the call in a variable, so the lambda has to return
            // some value.
            return 0;
        });
    else
        RawFileClass::Close();
    IsDiskOpen = false;
}

int BufferIOFileClass::Open(int rights) {
    if (!UseCache) {
        RawFileClass::Close();
        return RawFileClass::Open(rights);
    }
    // Changes from an earlier open are written while the old window start, dirty range and disk
    // handle still stand; the reset further down would lose them.
    Commit();
    Disk_Close();
    IsOpenCached = false;
    CacheRights = rights;
    if (rights == WRITE) {
        RawFileClass::Open(WRITE);
        RawFileClass::Close();
        SubFileStart = 0;
        // Reopened for reading too, because Load_Buffer may have to read back a window through
        // this handle during a partial write.
        IsDiskOpen = RawFileClass::Open(READWRITE) != 0;
        CachedFileSize = 0;
    } else if (!(rights == READ && CachedFileSize <= CacheSize)) {
        IsDiskOpen = RawFileClass::Open(rights) != 0;
    }
    Reset_Cache_State();
    IsOpenCached = true;
    return true;
}

void BufferIOFileClass::Close() {
    if (!UseCache) {
        RawFileClass::Close();
        return;
    }
    // Committing before Disk_Close lets the write use the handle that is already open. The buffer
    // itself is kept for a later Open.
    Commit();
    Disk_Close();
    IsOpenCached = false;
}

int BufferIOFileClass::Size() {
    if (UseCache && IsOpenCached) return CachedFileSize;
    return RawFileClass::Size();
}

// Fills the window from disk and forgets the dirty range, so changes must be committed first. A
// file at least as large as the cache gets a window starting at the current position: at 3000 with
// a 1024-byte cache it covers 3000 to 4023 and CachePos is 0. A smaller file is loaded whole from
// 0, and CachePos equals the file position.
void BufferIOFileClass::Load_Buffer() {
    int start = CachedFileSize >= CacheSize ? CachedFilePos : 0;
    int want = CachedFileSize >= CacheSize ? CacheSize : CachedFileSize;
    if (SubFileStart != 0) {
        Uncached([&] {
            int saved = Seek(0, SEEK_CURRENT);
            Seek(start, SEEK_START);
            Read(CacheBuffer, want);
            Seek(saved, SEEK_START);
            return 0;
        });
    } else if (RawFileClass::Is_Open()) {
        RawFileClass::Seek(start, SEEK_START);
        RawFileClass::Read(CacheBuffer, want);
    }
    CacheFileStart = start;
    CachePos = CachedFileSize >= CacheSize ? 0 : CachedFilePos;
    DirtyBegin = -1;
    DirtyEnd = -1;
    IsLoaded = true;
}

void BufferIOFileClass::End_Of_Window(int remaining) {
    // Must precede the move of CacheFileStart, from which Commit works out where the bytes go.
    Commit();
    CacheFileStart = CachedFilePos;
    CachePos = 0;
    DirtyBegin = -1;
    DirtyEnd = -1;
    IsLoaded = false;
    // Loading is put off when the transfer is done or the position is at the end of the file, as
    // in appending, where there is nothing to read.
    if (remaining > 0 && CachedFilePos < CachedFileSize) Load_Buffer();
}

int BufferIOFileClass::Read(void* buffer, int size) {
    if (!UseCache) {
        bool opened = false;
        if (!RawFileClass::Is_Open()) {
            if (!Open(READ)) return 0;
            SubFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            opened = true;
        }
        int got = RawFileClass::Read(buffer, size);
        if (opened) Close();
        return got;
    }
    bool opened = false;
    // This Open sets the position to 0 and the file is closed again below, so two reads in a row
    // on a closed file both start at its beginning.
    if (!IsOpenCached) {
        if (!Open(READ)) return 0;
        opened = true;
    }
    if (CacheRights == WRITE) {
        Error(EACCES, false, nullptr);
        return 0;
    }
    int total = 0;
    char* out = static_cast<char*>(buffer);
    while (size > 0 && CachedFilePos < CachedFileSize) {
        if (!IsLoaded) Load_Buffer();
        // Each chunk is limited by the request, the rest of the window and the rest of the file.
        // Reading 2000 bytes from the start of a 3000-byte file with a 1024-byte cache copies
        // 1024, moves the window, then copies 976.
        int chunk = size;
        if (chunk > CacheSize - CachePos) chunk = CacheSize - CachePos;
        if (chunk > CachedFileSize - CachedFilePos) chunk = CachedFileSize - CachedFilePos;
        if (chunk <= 0) break;
        std::memcpy(out, CacheBuffer + CachePos, static_cast<size_t>(chunk));
        CachePos += chunk;
        CachedFilePos = CacheFileStart + CachePos;
        out += chunk;
        size -= chunk;
        total += chunk;
        if (CachePos == CacheSize) End_Of_Window(size);
    }
    if (opened) Close();
    return total;
}

int BufferIOFileClass::Write(const void* buffer, int size) {
    if (!UseCache) {
        bool opened = false;
        if (!RawFileClass::Is_Open()) {
            if (!Open(WRITE)) return 0;
            SubFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            opened = true;
        }
        int written = RawFileClass::Write(buffer, size);
        if (opened) Close();
        return written;
    }
    bool opened = false;
    if (!IsOpenCached) {
        if (!Open(WRITE)) return 0;
        opened = true;
    }
    if (CacheRights == READ) {
        Error(EACCES, false, nullptr);
        return 0;
    }
    int total = 0;
    const char* in = static_cast<const char*>(buffer);
    while (size > 0) {
        int chunk = size;
        if (chunk > CacheSize - CachePos) chunk = CacheSize - CachePos;
        // The dirty range is a single span, so bytes between two separate writes are written back
        // with it. Writes at 0 to 9 and 100 to 109 also commit 10 to 99, which must therefore hold
        // the file's own data.
        if (chunk < CacheSize && !IsLoaded) Load_Buffer();
        if (chunk == CacheSize) IsLoaded = true; // replaced whole, nothing to read first
        std::memcpy(CacheBuffer + CachePos, in, static_cast<size_t>(chunk));
        IsDirty = true;
        if (DirtyBegin == -1) {
            DirtyBegin = CachePos;
            DirtyEnd = CachePos;
        }
        if (CachePos < DirtyBegin) DirtyBegin = CachePos;
        CachePos += chunk;
        if (CachePos > DirtyEnd) DirtyEnd = CachePos;
        CachedFilePos = CacheFileStart + CachePos;
        // Writing past the end grows the logical size at once, before the bytes reach the disk.
        if (CachedFilePos > CachedFileSize) CachedFileSize = CachedFilePos;
        in += chunk;
        size -= chunk;
        total += chunk;
        if (CachePos == CacheSize) End_Of_Window(size);
    }
    if (opened) Close();
    return total;
}

int BufferIOFileClass::Seek(int pos, int dir) {
    if (!UseCache) return RawFileClass::Seek(pos, dir);
    int base = dir == SEEK_END_OF_FILE ? CachedFileSize : (dir == SEEK_START ? 0 : CachedFilePos);
    // A position at or beyond SubFileStart is taken as counted in the enclosing file, and the
    // answer is given the same way: with a start of 5000, seeking to 5200 from the start sets the
    // position to 200 and returns 5200.
    bool sub_file = SubFileStart != 0 && pos >= SubFileStart;
    if (sub_file) pos -= SubFileStart;
    // Added in 64 bits so that a large offset cannot overflow before it is clamped to between 0
    // and the file size.
    long long target = static_cast<long long>(base) + pos;
    if (target < 0) target = 0;
    if (target > CachedFileSize) target = CachedFileSize;
    CachedFilePos = static_cast<int>(target);
    if (CachedFileSize > CacheSize) {
        // A target inside the loaded window costs no disk access: with the window at 2048, seeking
        // to 2500 just sets CachePos to 452.
        if (IsLoaded && CachedFilePos >= CacheFileStart && CachedFilePos < CacheFileStart + CacheSize) {
            CachePos = CachedFilePos - CacheFileStart;
        } else {
            // Outside the window, changes are written before its start moves; the new window is
            // loaded by the next transfer that needs it.
            Commit();
            if (SubFileStart != 0)
                Uncached([&] { return Seek(CachedFilePos, SEEK_START); });
            else if (RawFileClass::Is_Open())
                RawFileClass::Seek(CachedFilePos, SEEK_START);
            IsLoaded = false;
            CacheFileStart = CachedFilePos;
            CachePos = 0;
        }
    } else {
        CachePos = CachedFilePos;
    }
    return sub_file ? CachedFilePos + SubFileStart : CachedFilePos;
}
