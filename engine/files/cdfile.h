// A buffered file whose plain name is looked up along the program's list of search paths.
#pragma once

#include "files/bfiofile.h"
#include "foundation/wstring.h"

class CDFileClass : public BufferIOFileClass {
public:
    explicit CDFileClass(const char* filename);
    // An unset text names no file.
    explicit CDFileClass(Wstring const& filename);
    CDFileClass();

    const char* Set_Name(const char* filename) override;
    int Open(const char* filename, int rights = READ) override;
    int Open(int rights = READ) override;

    // Adds the ";"-separated paths; true when none was added.
    static bool Set_Search_Drives(const char* pathlist);
    static const char* Add_Search_Drive(const char* path);
    static void Clear_Search_Drives();
    static void Refresh_Search_Drives();
    // `pattern` and `buffer` hold at least PATH_BUFFER_SIZE bytes.
    static bool Find_First_File(char* pattern);
    static bool Find_Next_File(char* buffer);
    static void Find_Close();

    bool NoPathSearch;

    struct SearchDriveType {
        SearchDriveType* Next;
        char* Path;
    };
    static SearchDriveType* First;
    static constexpr int RAW_PATH_SIZE = 512;
    static char RawPath[RAW_PATH_SIZE];
    static constexpr int PATH_BUFFER_SIZE = 260;
};

// The one directory search of the program; INVALID_HANDLE_VALUE when none runs.
extern HANDLE FindFileHandle;
