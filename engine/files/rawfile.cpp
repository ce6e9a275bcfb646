// Raw files over the port's Windows file functions; game paths are mapped to host paths there.
#include "files/rawfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool IsReadingAudioFile = false;

RawFileClass::RawFileClass(const char* filename)
    : Rights(0), BiasStart(0), BiasLength(-1), Handle(INVALID_HANDLE_VALUE),
      Filename(const_cast<char*>(filename)), Allocated(false) {}

RawFileClass::RawFileClass() : RawFileClass(nullptr) {}

RawFileClass::~RawFileClass() {
    if (Is_Open() && !CloseHandle(Handle)) Error(static_cast<int>(GetLastError()), false, Filename);
    Handle = INVALID_HANDLE_VALUE;
    if (Allocated && Filename != nullptr) std::free(Filename);
    Filename = nullptr;
    Allocated = false;
}

const char* RawFileClass::Set_Name(const char* filename) {
    if (Filename != nullptr && Allocated) {
        std::free(Filename);
        Filename = nullptr;
        Allocated = false;
    }
    if (filename == nullptr) return nullptr;
    Bias(0);
    Filename = strdup(filename);
    if (Filename == nullptr) {
        Error(ENOMEM, false, filename);
        return nullptr;
    }
    Allocated = true;
    return Filename;
}

bool RawFileClass::Open_Handle(int rights) {
    switch (rights) {
    case READ:
        Handle = CreateFileA(Filename, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        break;
    case WRITE:
        Handle =
            CreateFileA(Filename, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case READWRITE:
        Handle = CreateFileA(Filename, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    default:
        Handle = INVALID_HANDLE_VALUE;
        break;
    }
    return Handle != INVALID_HANDLE_VALUE;
}

int RawFileClass::Open(const char* filename, int rights) {
    Set_Name(filename);
    return Open(rights);
}

int RawFileClass::Open(int rights) {
    Close();
    if (Filename == nullptr) {
        Error(ENOENT, false, nullptr);
        return false;
    }
    Rights = rights;
    if (!Open_Handle(rights)) return false;
    if (Is_Biased()) Seek(0, SEEK_START);
    return true;
}

int RawFileClass::Is_Available(int forced) {
    if (Filename == nullptr) return false;
    if (Is_Open()) return true;
    if (forced) {
        Close();
        if (Open_Handle(READ)) {
            if (Is_Biased()) Seek(0, SEEK_START);
            Close();
        }
        return true;
    }
    HANDLE probe = CreateFileA(Filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    if (!CloseHandle(probe)) Error(static_cast<int>(GetLastError()), false, Filename);
    return true;
}

void RawFileClass::Close() {
    if (!Is_Open()) return;
    if (!CloseHandle(Handle)) Error(static_cast<int>(GetLastError()), false, Filename);
    Handle = INVALID_HANDLE_VALUE;
}

int RawFileClass::Read(void* buffer, int size) {
    bool opened = false;
    if (!Is_Open()) {
        if (!Open(READ)) return 0;
        opened = true;
    }
    if (BiasLength != -1) {
        int left = BiasLength - Seek(0, SEEK_CURRENT);
        if (size > left) size = left;
    }
    int total = 0;
    char* out = static_cast<char*>(buffer);
    while (size > 0) {
        DWORD got = 0;
        if (!ReadFile(Handle, out, static_cast<DWORD>(size), &got, nullptr)) {
            if (!IsReadingAudioFile) Error(static_cast<int>(GetLastError()), true, Filename);
            break;
        }
        if (got == 0) break;
        total += static_cast<int>(got);
        out += got;
        size -= static_cast<int>(got);
    }
    IsReadingAudioFile = false;
    if (opened) Close();
    return total;
}

int RawFileClass::Write(const void* buffer, int size) {
    bool opened = false;
    if (!Is_Open()) {
        if (!Open(WRITE)) return 0;
        opened = true;
    }
    DWORD written = 0;
    if (size > 0 && !WriteFile(Handle, buffer, static_cast<DWORD>(size), &written, nullptr))
        Error(static_cast<int>(GetLastError()), false, Filename);
    if (BiasLength != -1) {
        int position = Raw_Seek(0, SEEK_CURRENT);
        if (position > BiasStart + BiasLength) BiasLength = position - BiasStart;
    }
    if (opened) Close();
    return static_cast<int>(written);
}

int RawFileClass::Raw_Seek(int pos, int dir) {
    if (!Is_Open()) {
        Error(EBADF, false, Filename);
        return 0;
    }
    DWORD result = SetFilePointer(Handle, pos, nullptr, static_cast<DWORD>(dir));
    if (result == INVALID_SET_FILE_POINTER) {
        Error(static_cast<int>(GetLastError()), false, Filename);
        return 0;
    }
    return static_cast<int>(result);
}

int RawFileClass::Seek(int pos, int dir) {
    if (BiasLength == -1) return Raw_Seek(pos, dir);
    // Widened: a window far past the end must not overflow on its way to the OS.
    long long target = pos;
    switch (dir) {
    case SEEK_END_OF_FILE:
        dir = SEEK_START;
        target = static_cast<long long>(pos) + BiasLength + BiasStart;
        break;
    case SEEK_START:
        target = static_cast<long long>(pos < BiasLength ? pos : BiasLength) + BiasStart;
        break;
    default:
        break;
    }
    if (target > 0x7FFFFFFF) target = 0x7FFFFFFF;
    int relative = Raw_Seek(static_cast<int>(target), dir) - BiasStart;
    if (relative < 0) {
        Raw_Seek(BiasStart, SEEK_START);
        relative = 0;
    } else if (relative > BiasLength) {
        Raw_Seek(BiasStart + BiasLength, SEEK_START);
        relative = BiasLength;
    }
    return relative;
}

int RawFileClass::Measure_Size() {
    if (Is_Open()) {
        DWORD size = GetFileSize(Handle, nullptr);
        if (size == INVALID_FILE_SIZE) {
            Error(static_cast<int>(GetLastError()), false, Filename);
            return -1;
        }
        return static_cast<int>(size);
    }
    // A temporary read open of a closed file; 0 when it cannot be opened.
    if (Filename == nullptr || !Open_Handle(READ)) return 0;
    int size = Measure_Size();
    Close();
    return size;
}

int RawFileClass::Size() {
    if (BiasLength != -1) return BiasLength;
    BiasLength = Measure_Size() - BiasStart;
    return BiasLength;
}

void RawFileClass::Bias(int start, int length) {
    if (start == 0) {
        BiasStart = 0;
        BiasLength = -1;
        return;
    }
    // Without a window the room is what lies past the new start; a window keeps its length, so
    // nested windows may reach past the end of the file.
    int available;
    if (BiasLength != -1) {
        available = BiasLength;
        BiasStart += start;
    } else {
        BiasStart += start;
        available = Measure_Size() - BiasStart;
    }
    if (length == -1 || length > available) length = available;
    if (length < 0) length = 0;
    BiasLength = length;
    if (Is_Open()) RawFileClass::Seek(0, SEEK_START);
}

int RawFileClass::Create() {
    Close();
    if (!Open(WRITE)) return false;
    if (BiasLength != -1) Seek(0, SEEK_START);
    Close();
    return true;
}

int RawFileClass::Delete() {
    Close();
    if (Filename == nullptr) {
        Error(ENOENT, false, nullptr);
        return false;
    }
    if (!Is_Available()) return false;
    if (!DeleteFileA(Filename)) {
        Error(static_cast<int>(GetLastError()), false, Filename);
        return false;
    }
    return true;
}

unsigned long RawFileClass::Get_Date_Time() {
    BY_HANDLE_FILE_INFORMATION info;
    if (!Is_Open() || !GetFileInformationByHandle(Handle, &info)) return 0;
    WORD date = 0, time = 0;
    if (!FileTimeToDosDateTime(&info.ftLastWriteTime, &date, &time)) return 0;
    return (static_cast<unsigned long>(date) << 16) | time;
}

bool RawFileClass::Set_Date_Time(unsigned long datetime) {
    if (!Is_Open()) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Handle, &info)) return false;
    FILETIME converted;
    if (!DosDateTimeToFileTime(static_cast<WORD>(datetime >> 16), static_cast<WORD>(datetime & 0xFFFF),
                               &converted))
        return false;
    return SetFileTime(Handle, &info.ftCreationTime, &converted, &converted) != 0;
}

void RawFileClass::Error(int, int, const char*) {}
