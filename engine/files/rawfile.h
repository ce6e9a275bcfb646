// A file over an operating-system handle of the port, with a bias window that presents a range
// of the file (an archive entry, say) as the whole file.
#pragma once

#include <windows.h>

#include "files/wwfile.h"

class RawFileClass : public FileClass {
public:
    explicit RawFileClass(const char* filename);
    RawFileClass();
    ~RawFileClass() override;

    const char* File_Name() const override { return Name; }
    const char* Set_Name(const char* filename) override;
    int Create() override;
    int Delete() override;
    int Is_Available(int forced = false) override;
    int Is_Open() const override { return Handle != INVALID_HANDLE_VALUE; }
    int Open(const char* filename, int rights = READ) override;
    int Open(int rights = READ) override;
    int Read(void* buffer, int size) override;
    int Seek(int pos, int dir = SEEK_CURRENT) override;
    int Size() override;
    int Write(const void* buffer, int size) override;
    void Close() override;
    unsigned Get_Date_Time() override;
    bool Set_Date_Time(unsigned datetime) override;
    void Error(int error, int canretry = false, const char* filename = nullptr) override;

    void Bias(int start, int length = -1);
    int Raw_Seek(int pos, int dir = SEEK_CURRENT);
    HANDLE Get_File_Handle() const { return Handle; }

protected:
    bool Is_Biased() const { return WindowStart != 0 || WindowLength != -1; }
    // Opens the handle for `rights` without closing or seeking first; false when none was obtained.
    bool Open_Handle(int rights);
    int Measure_Size();

    int AccessRights;
    int WindowStart;
    int WindowLength;
    HANDLE Handle;
    char* Name;
    bool OwnsName;
};

// Set by the audio streamer before it reads, so that its read failures stay quiet. The expansion
// keeps it with the game's other state.
#if TV2_EDITION_QM
namespace Game {
extern bool IsReadingAudioFile;
}
#else
extern bool IsReadingAudioFile;
#endif
