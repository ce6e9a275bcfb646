// Search-path files and the program's one directory search.
#include "files/cdfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Finds files by trying a name as given and then behind each search path, in the order the paths
// were added. The list, its text record and the one open directory search are static, so every
// file object shares them. Set_Search_Drives feeds both record and list; Set_Name and
// Find_First_File walk the list.
CDFileClass::SearchDriveType* CDFileClass::First = nullptr;
// Each added list goes in behind a ';', so adding A and then B leaves ";A;B". The empty piece in
// front is skipped when the record is split again.
char CDFileClass::RawPath[CDFileClass::RAW_PATH_SIZE];
HANDLE FindFileHandle = INVALID_HANDLE_VALUE;

namespace {

// Joins a search path and a name into a path buffer; false (nothing joined) when it would not fit.
bool Join(char (&out)[CDFileClass::PATH_BUFFER_SIZE], const char* path, const char* name) {
    int n = std::snprintf(out, sizeof out, "%s%s", path, name);
    // snprintf returns the length it needed, so 260 or more means the text was cut: the buffer
    // holds 259 characters and the terminator.
    if (n < 0 || n >= static_cast<int>(sizeof out)) {
        std::fprintf(stderr, "files: search path %s with %s is too long\n", path, name);
        return false;
    }
    return true;
}

bool Counts(HANDLE handle, const WIN32_FIND_DATAA& data) {
    // Hidden 0x2, system 0x4, directory 0x10 and temporary 0x100.
    const DWORD hidden_system_directory_temporary = 0x116;
    // The handle is tested first because a failed search leaves the data unfilled.
    return handle != INVALID_HANDLE_VALUE && (data.dwFileAttributes & hidden_system_directory_temporary) == 0;
}

void Copy_Name(char* buffer, const WIN32_FIND_DATAA& data) {
    std::snprintf(buffer, CDFileClass::PATH_BUFFER_SIZE, "%s", data.cFileName);
}

} // namespace

CDFileClass::CDFileClass(const char* filename) : BufferIOFileClass(), NoPathSearch(false) {
    CDFileClass::Set_Name(filename);
}

CDFileClass::CDFileClass(Wstring const& filename) : BufferIOFileClass(), NoPathSearch(false) {
    CDFileClass::Set_Name(filename.Is_Set() ? filename.get() : nullptr);
}

CDFileClass::CDFileClass() : BufferIOFileClass(), NoPathSearch(false) {}

const char* CDFileClass::Set_Name(const char* filename) {
    BufferIOFileClass::Set_Name(filename);
    // A file that exists under the plain name wins over the search paths.
    if (filename == nullptr || NoPathSearch || First == nullptr || BufferIOFileClass::Is_Available())
        return File_Name();
    for (SearchDriveType* entry = First; entry != nullptr; entry = entry->Next) {
        char path[PATH_BUFFER_SIZE];
        if (!Join(path, entry->Path, filename)) continue;
        // Is_Available tests the name now set, so each candidate has to be set before it can be
        // tried.
        BufferIOFileClass::Set_Name(path);
        if (BufferIOFileClass::Is_Available()) return File_Name();
    }
    // Nothing found: the plain name goes back, rather than the last path tried.
    BufferIOFileClass::Set_Name(filename);
    return File_Name();
}

int CDFileClass::Open(const char* filename, int rights) {
    BufferIOFileClass::Close();
    if (filename == nullptr) Error(ENOENT, false, nullptr);
    // Writing skips the search, so a new file goes where the name says and does not replace one
    // found along the search paths.
    if (rights == WRITE || NoPathSearch)
        BufferIOFileClass::Set_Name(filename);
    else
        Set_Name(filename);
    return BufferIOFileClass::Open(rights);
}

int CDFileClass::Open(int rights) {
    return BufferIOFileClass::Open(rights);
}

bool CDFileClass::Set_Search_Drives(const char* pathlist) {
    if (pathlist == nullptr) return false;
    // Refresh_Search_Drives passes the record itself, which must not be appended to itself.
    if (pathlist != RawPath) {
        size_t used = std::strlen(RawPath);
        size_t adding = std::strlen(pathlist) + 1;
        // `adding` counts the terminator and the ';' takes one byte more, hence less than and not
        // equal: 500 used and 11 adding fill the 512 bytes exactly.
        if (used + adding < sizeof RawPath) {
            RawPath[used] = ';';
            std::memcpy(RawPath + used + 1, pathlist, adding);
        } else {
            // Kept out of the record rather than cut: a cut path would name another folder.
            std::fprintf(stderr, "files: search paths %s do not fit the %d-byte record\n", pathlist,
                         RAW_PATH_SIZE);
        }
    }
    // strtok_r writes into the text it splits, so it works on a copy; the record and the caller's
    // list stay whole.
    char* copy = strdup(pathlist);
    if (copy == nullptr) return true;
    bool none = true;
    char* save = nullptr;
    for (char* piece = strtok_r(copy, ";", &save); piece != nullptr; piece = strtok_r(nullptr, ";", &save)) {
        if (*piece == 0) continue;
        size_t length = std::strlen(piece);
        char last = piece[length - 1];
        char path[PATH_BUFFER_SIZE];
        // Join puts nothing between path and name, so the separator is added here: "MOVIES"
        // becomes "MOVIES\", while "D:" stays as it is.
        int n = std::snprintf(path, sizeof path, "%s%s", piece, (last == ':' || last == '\\') ? "" : "\\");
        if (n < 0 || n >= static_cast<int>(sizeof path)) {
            std::fprintf(stderr, "files: search path %s is too long\n", piece);
            continue;
        }
        if (Add_Search_Drive(path) != nullptr) none = false;
    }
    std::free(copy);
    return none;
}

// Appends a copy at the tail, which makes the order of adding the order of searching. The returned
// text belongs to the list and lasts until Clear_Search_Drives.
const char* CDFileClass::Add_Search_Drive(const char* path) {
    if (path == nullptr) return nullptr;
    auto* entry = static_cast<SearchDriveType*>(std::malloc(sizeof(SearchDriveType)));
    if (entry == nullptr) return nullptr;
    entry->Next = nullptr;
    entry->Path = strdup(path);
    if (entry->Path == nullptr) {
        std::free(entry);
        return nullptr;
    }
    SearchDriveType** tail = &First;
    while (*tail != nullptr) tail = &(*tail)->Next;
    *tail = entry;
    return entry->Path;
}

void CDFileClass::Clear_Search_Drives() {
    while (First != nullptr) {
        SearchDriveType* next = First->Next;
        std::free(First->Path);
        std::free(First);
        First = next;
    }
}

// Rebuilds the list from the record. Paths given straight to Add_Search_Drive are not in the
// record and drop out.
void CDFileClass::Refresh_Search_Drives() {
    Clear_Search_Drives();
    Set_Search_Drives(RawPath);
}

// The pattern is also the output: on success the bare file name, without the search path it was
// found under, replaces it. On failure it is left as it was.
bool CDFileClass::Find_First_File(char* pattern) {
    if (pattern == nullptr) return false;
    Find_Close();
    WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFileA(pattern, &data);
    if (!Counts(handle, data)) {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
        handle = INVALID_HANDLE_VALUE;
        for (SearchDriveType* entry = First; entry != nullptr; entry = entry->Next) {
            char path[PATH_BUFFER_SIZE];
            if (!Join(path, entry->Path, pattern)) continue;
            handle = FindFirstFileA(path, &data);
            if (Counts(handle, data)) break;
            if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
            handle = INVALID_HANDLE_VALUE;
        }
        if (handle == INVALID_HANDLE_VALUE) return false;
    }
    Copy_Name(pattern, data);
    FindFileHandle = handle;
    return true;
}

bool CDFileClass::Find_Next_File(char* buffer) {
    if (buffer == nullptr) return false;
    WIN32_FIND_DATAA data;
    if (FindFileHandle != INVALID_HANDLE_VALUE && FindNextFileA(FindFileHandle, &data)) {
        Copy_Name(buffer, data);
        return true;
    }
    // The end of the search empties the buffer but keeps the handle, which Find_Close or the next
    // Find_First_File closes.
    buffer[0] = 0;
    return false;
}

void CDFileClass::Find_Close() {
    if (FindFileHandle != INVALID_HANDLE_VALUE) FindClose(FindFileHandle);
    FindFileHandle = INVALID_HANDLE_VALUE;
}
