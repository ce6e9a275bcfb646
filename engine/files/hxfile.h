// The file class for game data: a disk file of the name when one exists, else the entry of that
// name in the loaded archives, served from a cached archive image or through a window.
#pragma once

#include "files/buff.h"
#include "files/cdfile.h"

class HXFileClass : public CDFileClass {
public:
    explicit HXFileClass(char const* filename);
    explicit HXFileClass(Wstring const& filename);
    HXFileClass();
    ~HXFileClass() override;

#if TV2_EDITION_QM
    char const* Set_Name(char const* filename) override;
#endif
    int Is_Available(int forced = false) override;
    int Is_Open() const override;
    int Open(char const* filename, int rights = READ) override;
    int Open(int rights = READ) override;
    int Read(void* buffer, int size) override;
    int Seek(int pos, int dir = SEEK_CURRENT) override;
    int Size() override;
    int Write(void const* buffer, int size) override;
    void Close() override;
    unsigned Get_Date_Time() override;
    bool Set_Date_Time(unsigned datetime) override;
    void Error(int error, int canretry = false, char const* filename = nullptr) override;

    bool Is_Open_From_Memory() const {
        return ImageView.Get_Buffer() != nullptr;
    }
    int Window_Start() const {
        return WindowStart;
    }

private:
    int Read_From_Memory(void* buffer, int size);

    Buffer ImageView;
    int ImagePos;
#if TV2_EDITION_QM
    int KnownAvailable;
#endif
};
