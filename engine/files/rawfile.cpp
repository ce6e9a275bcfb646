// Raw files over the port's Windows file functions; game paths are mapped to host paths there.
#include "files/rawfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if TV2_EDITION_QM
// Works files through Windows handles, optionally narrowed to a window inside a larger file.
// WindowStart and WindowLength describe the window, and a length of -1 means there is none. Bias
// sets it, Seek translates between window positions and file offsets, Read is cut to it and Write
// can lengthen it. Read and Write open a closed file just for the call. IsReadingAudioFile mutes
// the error report of a failing read, and Read clears it again.
bool Game::IsReadingAudioFile = false;
using Game::IsReadingAudioFile;
#else
bool IsReadingAudioFile = false;
#endif

// The name is borrowed, not copied, so the caller's string must stay valid until Set_Name replaces
// it with an owned copy.
RawFileClass::RawFileClass(const char* filename)
    : AccessRights(0), WindowStart(0), WindowLength(-1), Handle(INVALID_HANDLE_VALUE),
      Name(const_cast<char*>(filename)), OwnsName(false) {}

RawFileClass::RawFileClass() : RawFileClass(nullptr) {}

RawFileClass::~RawFileClass() {
    // Closed before the name is freed, because Error is handed the name.
    if (Is_Open() && !CloseHandle(Handle)) Error(static_cast<int>(GetLastError()), false, Name);
    Handle = INVALID_HANDLE_VALUE;
    if (OwnsName && Name != nullptr) std::free(Name);
    Name = nullptr;
    OwnsName = false;
}

const char* RawFileClass::Set_Name(const char* filename) {
    if (Name != nullptr && OwnsName) {
        std::free(Name);
        Name = nullptr;
        OwnsName = false;
    }
    if (filename == nullptr) return nullptr;
    // A window describes the old file's layout, so a new name drops it.
    Bias(0);
    Name = strdup(filename);
    if (Name == nullptr) {
        Error(ENOMEM, false, filename);
        return nullptr;
    }
    OwnsName = true;
    return Name;
}

bool RawFileClass::Open_Handle(int rights) {
    switch (rights) {
    case READ:
        Handle = CreateFileA(Name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        break;
    case WRITE:
        Handle = CreateFileA(Name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    case READWRITE:
        // OPEN_ALWAYS keeps existing contents, whereas CREATE_ALWAYS above empties the file. Both
        // create a missing file; the READ case fails on one.
        Handle = CreateFileA(Name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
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
    if (Name == nullptr) {
        Error(ENOENT, false, nullptr);
        return false;
    }
    AccessRights = rights;
    if (!Open_Handle(rights)) return false;
    // A new handle stands at byte 0 of the file, so a biased file must first move to the start of
    // its window.
    if (Is_Biased()) Seek(0, SEEK_START);
    return true;
}

int RawFileClass::Is_Available(int forced) {
    if (Name == nullptr) return false;
    if (Is_Open()) return true;
    if (forced) {
        Close();
        if (Open_Handle(READ)) {
            if (Is_Biased()) Seek(0, SEEK_START);
            Close();
        }
        // When forced, the answer is true whether or not the trial open worked.
        return true;
    }
    // The probe has a handle of its own, so Handle stays closed throughout.
    HANDLE probe = CreateFileA(Name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    if (!CloseHandle(probe)) Error(static_cast<int>(GetLastError()), false, Name);
    return true;
}

void RawFileClass::Close() {
    if (!Is_Open()) return;
    if (!CloseHandle(Handle)) Error(static_cast<int>(GetLastError()), false, Name);
    // Cleared even when closing failed, so the same handle is not closed a second time.
    Handle = INVALID_HANDLE_VALUE;
}

int RawFileClass::Read(void* buffer, int size) {
    bool opened = false;
    if (!Is_Open()) {
        if (!Open(READ)) return 0;
        opened = true;
    }
    if (WindowLength != -1) {
        // Seek with no movement gives the position within the window. In a window of 100 bytes at
        // position 80, a read of 50 is cut to 20.
        int left = WindowLength - Seek(0, SEEK_CURRENT);
        if (size > left) size = left;
    }
    int total = 0;
    char* out = static_cast<char*>(buffer);
    // ReadFile may deliver less than asked, so reading goes on until the request is met, the file
    // ends or an error occurs; bytes already read still count.
    while (size > 0) {
        DWORD got = 0;
        if (!ReadFile(Handle, out, static_cast<DWORD>(size), &got, nullptr)) {
            if (!IsReadingAudioFile) Error(static_cast<int>(GetLastError()), true, Name);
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
        Error(static_cast<int>(GetLastError()), false, Name);
    // Writing past the window lengthens it: with start 100 and length 50, ending at offset 170
    // makes the length 70. This also keeps a length stored by Size up to date.
    if (WindowLength != -1) {
        int position = Raw_Seek(0, SEEK_CURRENT);
        if (position > WindowStart + WindowLength) WindowLength = position - WindowStart;
    }
    if (opened) Close();
    return static_cast<int>(written);
}

int RawFileClass::Raw_Seek(int pos, int dir) {
    if (!Is_Open()) {
        Error(EBADF, false, Name);
        return 0;
    }
    // dir goes to Windows unchanged, so the SEEK constants must equal its move methods.
    DWORD result = SetFilePointer(Handle, pos, nullptr, static_cast<DWORD>(dir));
    if (result == INVALID_SET_FILE_POINTER) {
        Error(static_cast<int>(GetLastError()), false, Name);
        return 0;
    }
    return static_cast<int>(result);
}

int RawFileClass::Seek(int pos, int dir) {
    if (WindowLength == -1) return Raw_Seek(pos, dir);
    // Widened: a window far past the end must not overflow on its way to the OS.
    long long target = pos;
    switch (dir) {
    case SEEK_END_OF_FILE:
        dir = SEEK_START;
        // With start 100 and length 50, -10 from the end becomes the file offset -10 + 50 + 100 =
        // 140, which is returned as 40.
        target = static_cast<long long>(pos) + WindowLength + WindowStart;
        break;
    case SEEK_START:
        target = static_cast<long long>(pos < WindowLength ? pos : WindowLength) + WindowStart;
        break;
    default:
        break;
    }
    if (target > 0x7FFFFFFF) target = 0x7FFFFFFF;
    // The move is made first and corrected afterwards. Going back 30 from window position 20 with
    // start 100 reaches offset 90, which is -10 in the window, so the pointer is put back to 100
    // and 0 is returned.
    int relative = Raw_Seek(static_cast<int>(target), dir) - WindowStart;
    if (relative < 0) {
        Raw_Seek(WindowStart, SEEK_START);
        relative = 0;
    } else if (relative > WindowLength) {
        Raw_Seek(WindowStart + WindowLength, SEEK_START);
        relative = WindowLength;
    }
    return relative;
}

int RawFileClass::Measure_Size() {
    if (Is_Open()) {
        DWORD size = GetFileSize(Handle, nullptr);
        if (size == INVALID_FILE_SIZE) {
            Error(static_cast<int>(GetLastError()), false, Name);
            return -1;
        }
        return static_cast<int>(size);
    }
    // A temporary read open of a closed file; 0 when it cannot be opened.
    if (Name == nullptr || !Open_Handle(READ)) return 0;
    // The handle is open now, so this second call takes the branch above and goes no deeper.
    int size = Measure_Size();
    Close();
    return size;
}

int RawFileClass::Size() {
    if (WindowLength != -1) return WindowLength;
    // Storing the size makes the rest of the file a window: Read and Seek are held to it from here
    // on, until Bias(0) removes it.
    WindowLength = Measure_Size() - WindowStart;
    return WindowLength;
}

void RawFileClass::Bias(int start, int length) {
    // A start of 0 removes the window whatever the length says; it does not mean a window at the
    // front of the file.
    if (start == 0) {
        WindowStart = 0;
        WindowLength = -1;
        return;
    }
    // Without a window the room is what lies past the new start; a window keeps its length, so
    // nested windows may reach past the end of the file.
    int available;
    if (WindowLength != -1) {
        available = WindowLength;
        // Starts add up: a window at 100 of length 50, biased again by 20 with length -1, starts
        // at 120 and still has 50 bytes.
        WindowStart += start;
    } else {
        WindowStart += start;
        int size = Measure_Size();
        available = size - WindowStart;
        // A start wholly past the end keeps the file's length as the window's; reads there
        // still find nothing.
        if (available < 0) available = size;
    }
    if (length == -1 || length > available) length = available;
    // A failed measurement arrives here as -1 and becomes an empty window; left at -1 it would
    // mean no window at all.
    if (length < 0) length = 0;
    WindowLength = length;
    // The qualified name bypasses any override of Seek and puts the pointer at the start of the
    // new window.
    if (Is_Open()) RawFileClass::Seek(0, SEEK_START);
}

int RawFileClass::Create() {
    Close();
    // Opening for WRITE does the work: it creates the file, or empties an existing one.
    if (!Open(WRITE)) return false;
    if (WindowLength != -1) Seek(0, SEEK_START);
    Close();
    return true;
}

int RawFileClass::Delete() {
    // Closed first, since Is_Available answers true for an open file without looking on disk.
    Close();
    if (Name == nullptr) {
        Error(ENOENT, false, nullptr);
        return false;
    }
    if (!Is_Available()) return false;
    if (!DeleteFileA(Name)) {
        Error(static_cast<int>(GetLastError()), false, Name);
        return false;
    }
    return true;
}

unsigned RawFileClass::Get_Date_Time() {
    BY_HANDLE_FILE_INFORMATION info;
    if (!Is_Open() || !GetFileInformationByHandle(Handle, &info)) return 0;
    WORD date = 0, time = 0;
    if (!FileTimeToDosDateTime(&info.ftLastWriteTime, &date, &time)) return 0;
    // The DOS date fills the upper 16 bits and the time the lower: 0x5A21 and 0x6000 give
    // 0x5A216000. Set_Date_Time splits the value the same way.
    return (unsigned(date) << 16) | time;
}

bool RawFileClass::Set_Date_Time(unsigned datetime) {
    if (!Is_Open()) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Handle, &info)) return false;
    FILETIME converted;
    if (!DosDateTimeToFileTime(static_cast<WORD>(datetime >> 16), static_cast<WORD>(datetime & 0xFFFF),
                               &converted))
        return false;
    // The creation time is passed back as it was; last access and last write both get the new
    // time.
    return SetFileTime(Handle, &info.ftCreationTime, &converted, &converted) != 0;
}

// Reports are discarded here, so a failure shows only in the return values.
void RawFileClass::Error(int, int, const char*) {}
