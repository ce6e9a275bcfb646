// Loading INI texts from strings and saving them back to strings, for the INI suites.
#pragma once

#include <cstring>
#include <string>

#include "files/ini.h"
#include "files/wwfile.h"
#include "tests/fixtures/stream_helpers.h"

// The straw refers to the caller's text just for this call. The result is Load's own, false when
// no section was found and keep is not set.
inline bool Load_Text(INIClass& ini, std::string const& text, bool keep = false) {
    SourceStraw straw(text);
    return ini.Load(straw, keep);
}

// The count is the return value of Save, passed on when asked for so that it can be compared with
// the text.
inline std::string Save_Text(INIClass const& ini, int* count = nullptr) {
    RecordingPipe pipe;
    int n = ini.Save(pipe);
    if (count != nullptr) *count = n;
    return pipe.data;
}

// A missing entry and an empty result both come back as "", so a check that must tell them apart
// uses Find_Entry. Values that do not fit the line-sized buffer are cut.
inline std::string Value_Of(INIClass const& ini, char const* section, char const* entry) {
    char buffer[INIClass::MAX_LINE_LENGTH];
    if (ini.Get_String(section, entry, nullptr, buffer, sizeof buffer) == 0) return "";
    return buffer;
}

// A file held in memory, opened and closed the way the file classes are.
class MemoryFile : public FileClass {
public:
    explicit MemoryFile(std::string contents = {}, bool available = true)
        : Data(std::move(contents)), Available(available) {}
    char const* File_Name() const override { return "MEMORY.INI"; }
    char const* Set_Name(char const*) override { return File_Name(); }
    int Create() override { return 1; }
    int Delete() override { return 1; }
    int Is_Available(int = false) override { return Available; }
    int Is_Open() const override { return IsOpen; }
    int Open(char const*, int rights = READ) override { return Open(rights); }
    int Open(int rights = READ) override {
        // Absence stops reading but not writing, since a file to be saved need not exist yet.
        if (!Available && rights == READ) return 0;
        IsOpen = true;
        Position = 0;
        // Opening for writing drops the old contents, so Write can simply append.
        if (rights == WRITE) Data.clear();
        Opens++;
        return 1;
    }
    int Read(void* buffer, int size) override {
        // The request is limited to what is left, so a read at the end returns 0. Position
        // advances by what was copied and stays within the data.
        int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(size), Data.size() - Position));
        std::memcpy(buffer, Data.data() + Position, static_cast<size_t>(n));
        Position += static_cast<size_t>(n);
        return n;
    }
    // Both arguments are ignored: the call reports the read position and does not move it.
    int Seek(int, int = SEEK_CURRENT) override { return static_cast<int>(Position); }
    int Size() override { return static_cast<int>(Data.size()); }
    int Write(void const* buffer, int size) override {
        Data.append(static_cast<char const*>(buffer), static_cast<size_t>(size));
        return size;
    }
    void Close() override { IsOpen = false; }
    void Error(int, int = false, char const* = nullptr) override {}

    std::string Data;
    bool Available;
    bool IsOpen = false;
    size_t Position = 0;
    int Opens = 0;
};
