// Buffered file: pass-through to the raw file, or a cache window with write-back of the changed
// range.
#include "files/bfiofile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

BufferIOFileClass::BufferIOFileClass(const char* filename) : BufferIOFileClass() {
    RawFileClass::Set_Name(filename);
}

BufferIOFileClass::BufferIOFileClass()
    : IsAllocated(false), IsOpen(false), IsDiskOpen(false), IsCached(false), IsChanged(false),
      UseCache(false), BufferRights(0), Buffer(nullptr), BufferSize(0), BufferPos(0), BufferFilePos(0),
      BufferChangeBeg(-1), BufferChangeEnd(-1), FileSize(0), FilePos(0), TrueFileStart(0) {
    Rights = READ;
}

BufferIOFileClass::~BufferIOFileClass() {
    Free();
}

void BufferIOFileClass::Free() {
    if (Buffer != nullptr && IsAllocated) std::free(Buffer);
    Buffer = nullptr;
    IsAllocated = false;
    BufferSize = 0;
    IsCached = false;
    IsChanged = false;
    UseCache = false;
}

void BufferIOFileClass::Reset_Cache_State() {
    BufferPos = 0;
    BufferFilePos = 0;
    BufferChangeBeg = -1;
    BufferChangeEnd = -1;
    FilePos = 0;
}

bool BufferIOFileClass::Cache(int size, void* ptr) {
    if (Buffer != nullptr) return size == 0 && ptr == nullptr;
    FileSize = Is_Available() ? Size() : 0;
    if (size == 0) {
        if (ptr != nullptr || FileSize == 0) return false;
        size = FileSize;
    } else if (size < MINIMUM_BUFFER_SIZE) {
        if (ptr != nullptr) {
            Error(EINVAL, false, nullptr);
            return false;
        }
        size = MINIMUM_BUFFER_SIZE;
    }
    BufferSize = size;
    if (ptr != nullptr) {
        Buffer = static_cast<char*>(ptr);
    } else {
        Buffer = static_cast<char*>(std::malloc(static_cast<size_t>(BufferSize)));
        if (Buffer == nullptr) {
            Error(ENOMEM, false, nullptr);
            return false;
        }
        IsAllocated = true;
    }
    IsDiskOpen = false;
    Reset_Cache_State();
    TrueFileStart = 0;

    if (FileSize > 0) {
        bool opened = false;
        int remembered = 0;
        if (RawFileClass::Is_Open()) {
            remembered = Seek(0, SEEK_CURRENT);
            TrueFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            if (FileSize > BufferSize)
                BufferFilePos = TrueFileStart;
            else {
                Seek(0, SEEK_START);
                BufferPos = TrueFileStart;
            }
        } else {
            opened = Open(READ) != 0;
            TrueFileStart = RawFileClass::Is_Open() ? RawFileClass::Seek(0, SEEK_CURRENT) : 0;
        }
        int want = FileSize < BufferSize ? FileSize : BufferSize;
        if (Read(Buffer, want) != want) Error(EIO, false, nullptr);
        if (opened)
            Close();
        else
            Seek(remembered, SEEK_START);
        IsCached = true;
    }
    UseCache = true;
    return true;
}

bool BufferIOFileClass::Commit() {
    if (!UseCache || !IsChanged) return false;
    int count = BufferChangeEnd - BufferChangeBeg;
    int position = TrueFileStart + BufferFilePos + BufferChangeBeg;
    if (IsDiskOpen) {
        RawFileClass::Seek(position, SEEK_START);
        RawFileClass::Write(Buffer + BufferChangeBeg, count);
        RawFileClass::Seek(TrueFileStart + FilePos, SEEK_START);
    } else {
        RawFileClass::Open(READWRITE);
        RawFileClass::Seek(position, SEEK_START);
        RawFileClass::Write(Buffer + BufferChangeBeg, count);
        RawFileClass::Close();
    }
    IsChanged = false;
    BufferChangeBeg = -1;
    BufferChangeEnd = -1;
    return true;
}

const char* BufferIOFileClass::Set_Name(const char* filename) {
    if (UseCache && File_Name() != nullptr && filename != nullptr &&
        std::strcmp(filename, File_Name()) != 0) {
        Commit();
        IsCached = false;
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
    if (UseCache && IsOpen) return true;
    return RawFileClass::Is_Open();
}

int BufferIOFileClass::Open(const char* filename, int rights) {
    Set_Name(filename);
    return BufferIOFileClass::Open(rights);
}

void BufferIOFileClass::Disk_Close() {
    if (!IsDiskOpen) return;
    if (TrueFileStart != 0)
        Uncached([this] {
            Close();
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
    Commit();
    Disk_Close();
    IsOpen = false;
    BufferRights = rights;
    if (rights == WRITE) {
        RawFileClass::Open(WRITE);
        RawFileClass::Close();
        TrueFileStart = 0;
        IsDiskOpen = RawFileClass::Open(READWRITE) != 0;
        FileSize = 0;
    } else if (!(rights == READ && FileSize <= BufferSize)) {
        IsDiskOpen = RawFileClass::Open(rights) != 0;
    }
    Reset_Cache_State();
    IsOpen = true;
    return true;
}

void BufferIOFileClass::Close() {
    if (!UseCache) {
        RawFileClass::Close();
        return;
    }
    Commit();
    Disk_Close();
    IsOpen = false;
}

int BufferIOFileClass::Size() {
    if (UseCache && IsOpen) return FileSize;
    return RawFileClass::Size();
}

void BufferIOFileClass::Load_Buffer() {
    int start = FileSize >= BufferSize ? FilePos : 0;
    int want = FileSize >= BufferSize ? BufferSize : FileSize;
    if (TrueFileStart != 0) {
        Uncached([&] {
            int saved = Seek(0, SEEK_CURRENT);
            Seek(start, SEEK_START);
            Read(Buffer, want);
            Seek(saved, SEEK_START);
            return 0;
        });
    } else if (RawFileClass::Is_Open()) {
        RawFileClass::Seek(start, SEEK_START);
        RawFileClass::Read(Buffer, want);
    }
    BufferFilePos = start;
    BufferPos = FileSize >= BufferSize ? 0 : FilePos;
    BufferChangeBeg = -1;
    BufferChangeEnd = -1;
    IsCached = true;
}

void BufferIOFileClass::End_Of_Window(int remaining) {
    Commit();
    BufferFilePos = FilePos;
    BufferPos = 0;
    BufferChangeBeg = -1;
    BufferChangeEnd = -1;
    IsCached = false;
    if (remaining > 0 && FilePos < FileSize) Load_Buffer();
}

int BufferIOFileClass::Read(void* buffer, int size) {
    if (!UseCache) {
        bool opened = false;
        if (!RawFileClass::Is_Open()) {
            if (!Open(READ)) return 0;
            TrueFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            opened = true;
        }
        int got = RawFileClass::Read(buffer, size);
        if (opened) Close();
        return got;
    }
    bool opened = false;
    if (!IsOpen) {
        if (!Open(READ)) return 0;
        opened = true;
    }
    if (BufferRights == WRITE) {
        Error(EACCES, false, nullptr);
        return 0;
    }
    int total = 0;
    char* out = static_cast<char*>(buffer);
    while (size > 0 && FilePos < FileSize) {
        if (!IsCached) Load_Buffer();
        int chunk = size;
        if (chunk > BufferSize - BufferPos) chunk = BufferSize - BufferPos;
        if (chunk > FileSize - FilePos) chunk = FileSize - FilePos;
        if (chunk <= 0) break;
        std::memcpy(out, Buffer + BufferPos, static_cast<size_t>(chunk));
        BufferPos += chunk;
        FilePos = BufferFilePos + BufferPos;
        out += chunk;
        size -= chunk;
        total += chunk;
        if (BufferPos == BufferSize) End_Of_Window(size);
    }
    if (opened) Close();
    return total;
}

int BufferIOFileClass::Write(const void* buffer, int size) {
    if (!UseCache) {
        bool opened = false;
        if (!RawFileClass::Is_Open()) {
            if (!Open(WRITE)) return 0;
            TrueFileStart = RawFileClass::Seek(0, SEEK_CURRENT);
            opened = true;
        }
        int written = RawFileClass::Write(buffer, size);
        if (opened) Close();
        return written;
    }
    bool opened = false;
    if (!IsOpen) {
        if (!Open(WRITE)) return 0;
        opened = true;
    }
    if (BufferRights == READ) {
        Error(EACCES, false, nullptr);
        return 0;
    }
    int total = 0;
    const char* in = static_cast<const char*>(buffer);
    while (size > 0) {
        int chunk = size;
        if (chunk > BufferSize - BufferPos) chunk = BufferSize - BufferPos;
        if (chunk < BufferSize && !IsCached) Load_Buffer();
        if (chunk == BufferSize) IsCached = true; // replaced whole, nothing to read first
        std::memcpy(Buffer + BufferPos, in, static_cast<size_t>(chunk));
        IsChanged = true;
        if (BufferChangeBeg == -1) {
            BufferChangeBeg = BufferPos;
            BufferChangeEnd = BufferPos;
        }
        if (BufferPos < BufferChangeBeg) BufferChangeBeg = BufferPos;
        BufferPos += chunk;
        if (BufferPos > BufferChangeEnd) BufferChangeEnd = BufferPos;
        FilePos = BufferFilePos + BufferPos;
        if (FilePos > FileSize) FileSize = FilePos;
        in += chunk;
        size -= chunk;
        total += chunk;
        if (BufferPos == BufferSize) End_Of_Window(size);
    }
    if (opened) Close();
    return total;
}

int BufferIOFileClass::Seek(int pos, int dir) {
    if (!UseCache) return RawFileClass::Seek(pos, dir);
    int base = dir == SEEK_END_OF_FILE ? FileSize : (dir == SEEK_START ? 0 : FilePos);
    bool sub_file = TrueFileStart != 0 && pos >= TrueFileStart;
    if (sub_file) pos -= TrueFileStart;
    long long target = static_cast<long long>(base) + pos;
    if (target < 0) target = 0;
    if (target > FileSize) target = FileSize;
    FilePos = static_cast<int>(target);
    if (FileSize > BufferSize) {
        if (IsCached && FilePos >= BufferFilePos && FilePos < BufferFilePos + BufferSize) {
            BufferPos = FilePos - BufferFilePos;
        } else {
            Commit();
            if (TrueFileStart != 0)
                Uncached([&] { return Seek(FilePos, SEEK_START); });
            else if (RawFileClass::Is_Open())
                RawFileClass::Seek(FilePos, SEEK_START);
            IsCached = false;
            BufferFilePos = FilePos;
            BufferPos = 0;
        }
    } else {
        BufferPos = FilePos;
    }
    return sub_file ? FilePos + TrueFileStart : FilePos;
}
