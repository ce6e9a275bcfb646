// Game files found on disk or inside the loaded archives.
#include "files/hxfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/mixfile.h"

namespace {

// The archives whose own file is being found, innermost last. An archive found only through an
// entry of itself, directly or through others, would otherwise be looked for without end; a
// chain of distinct archives is as long as the archives loaded, and never longer than the limit.
class ArchiveChain {
public:
    // False, with the log line, when `archive` is already on the chain or the chain is full.
    bool Enter(MixFileClass const* archive) {
        for (int i = 0; i < Depth; ++i)
            if (Chain[i] == archive) return Refuse(archive, "lies inside itself");
        if (Depth == LIMIT) return Refuse(archive, "lies deeper inside other archives than they may nest");
        Chain[Depth++] = archive;
        Entered = true;
        return true;
    }
    ~ArchiveChain() {
        if (Entered) --Depth;
    }

private:
    static bool Refuse(MixFileClass const* archive, char const* why) {
        std::fprintf(stderr, "files: archive %s %s: its entries are not opened through it\n",
                     archive->Archive_Name(), why);
        return false;
    }

    enum { LIMIT = 32 };
    static MixFileClass const* Chain[LIMIT];
    static int Depth;
    bool Entered = false;
};

MixFileClass const* ArchiveChain::Chain[ArchiveChain::LIMIT] = {};
int ArchiveChain::Depth = 0;

} // namespace

HXFileClass::HXFileClass(char const* filename) : HXFileClass() {
    Set_Name(filename);
}

HXFileClass::HXFileClass(Wstring const& filename) : HXFileClass() {
    Set_Name(filename.Is_Set() ? filename.get() : nullptr);
}

HXFileClass::HXFileClass()
    : CDFileClass(), ImageView(), ImagePos(0)
#if TV2_EDITION_QM
      ,
      KnownAvailable(0)
#endif
{
}

HXFileClass::~HXFileClass() {
    ImagePos = 0;
    ImageView.Reset();
}

#if TV2_EDITION_QM
char const* HXFileClass::Set_Name(char const* filename) {
    KnownAvailable = 0;
    return CDFileClass::Set_Name(filename);
}
#endif

int HXFileClass::Is_Available(int) {
#if TV2_EDITION_QM
    if (KnownAvailable) return true;
#endif
    bool found = Is_Open() || MixFileClass::Offset(File_Name()) || BufferIOFileClass::Is_Available(0);
#if TV2_EDITION_QM
    if (found) KnownAvailable = 1;
#endif
    return found;
}

int HXFileClass::Is_Open() const {
    return Is_Open_From_Memory() || BufferIOFileClass::Is_Open();
}

int HXFileClass::Open(char const* filename, int rights) {
    Set_Name(filename);
    return Open(rights);
}

int HXFileClass::Open(int rights) {
    Close();
    if ((rights & WRITE) != 0 || BufferIOFileClass::Is_Available(0)) return CDFileClass::Open(rights);

    void* image = nullptr;
    MixFileClass* archive = nullptr;
    long offset = 0;
    long size = 0;
    if (File_Name() == nullptr || !MixFileClass::Offset(File_Name(), &image, &archive, &offset, &size))
        return CDFileClass::Open(rights);

    if (image != nullptr) {
        ImageView = Buffer(image, static_cast<int>(size));
        ImagePos = 0;
        return true;
    }

    // Where the entry lies in the archive's own file: that file may itself be an entry served
    // from memory or through a window of its own.
    long long within = static_cast<long long>(offset) - archive->Body_Start() + archive->Body_Offset();
    std::string entry = File_Name();
    // A window left from an earlier open would shift the archive's file.
    Bias(0, -1);
    ArchiveChain chain;
    if (!chain.Enter(archive) || !Open(archive->Archive_Name(), READ)) {
        Set_Name(entry.c_str());
        return false;
    }
    // Renaming drops the window, so the archive file's own start is taken first.
    long long archive_start = WindowStart;
    const long long archive_size = Is_Open_From_Memory() ? 0 : BufferIOFileClass::Size();
    NoPathSearch = true;
    Set_Name(entry.c_str());
    NoPathSearch = false;

    // The entry's bytes end where the archive's file does: an entry that runs past it reads what
    // is there, one that starts past it reads nothing.
    if (Is_Open_From_Memory()) {
        const long long room = ImageView.Get_Size();
        if (within > room) within = room;
        if (size > room - within) size = static_cast<long>(room - within);
        ImageView = Buffer(static_cast<char*>(ImageView.Get_Buffer()) + within, static_cast<int>(size));
        ImagePos = 0;
        return true;
    }
    if (within > archive_size) within = archive_size;
    if (size > archive_size - within) size = static_cast<long>(archive_size - within);
    Bias(0, -1);
    Bias(static_cast<int>(within + archive_start), static_cast<int>(size));
    Seek(0, SEEK_START);
    return true;
}

void HXFileClass::Close() {
    ImageView.Reset();
    ImagePos = 0;
    BufferIOFileClass::Close();
}

int HXFileClass::Read_From_Memory(void* buffer, int size) {
    if (size <= 0 || buffer == nullptr) return 0;
    int left = ImageView.Get_Size() - ImagePos;
    int count = size < left ? size : left;
    if (count <= 0) return 0;
    std::memcpy(buffer, static_cast<char const*>(ImageView.Get_Buffer()) + ImagePos,
                static_cast<size_t>(count));
    ImagePos += count;
    return count;
}

int HXFileClass::Read(void* buffer, int size) {
    if (Is_Open()) {
        if (Is_Open_From_Memory()) return Read_From_Memory(buffer, size);
        return BufferIOFileClass::Read(buffer, size);
    }
    bool opened = Open(READ);
    int got = 0;
    if (Is_Open_From_Memory())
        got = Read_From_Memory(buffer, size);
    else
        got = BufferIOFileClass::Read(buffer, size);
    if (opened) Close();
    return got;
}

int HXFileClass::Seek(int pos, int dir) {
    if (!Is_Open_From_Memory()) return BufferIOFileClass::Seek(pos, dir);
    long long base = dir == SEEK_START ? 0 : dir == SEEK_END_OF_FILE ? ImageView.Get_Size() : ImagePos;
    long long target = base + pos;
    if (target < 0) target = 0;
    if (target > ImageView.Get_Size()) target = ImageView.Get_Size();
    ImagePos = static_cast<int>(target);
    return ImagePos;
}

int HXFileClass::Size() {
    if (Is_Open_From_Memory()) return ImageView.Get_Size();
    if (BufferIOFileClass::Is_Available(0)) return BufferIOFileClass::Size();
    void* image = nullptr;
    long size = 0;
    if (!MixFileClass::Offset(File_Name(), &image, nullptr, nullptr, &size)) return 0;
    if (image != nullptr) return static_cast<int>(size);
    // The index may claim more than the archive's file holds behind the entry, and callers size
    // blocks from this: a closed entry gives what its window would, as an open one does.
    HXFileClass probe(File_Name());
    if (!probe.Open(READ)) return 0;
    const int room = probe.Size();
    probe.Close();
    return room;
}

int HXFileClass::Write(void const* buffer, int size) {
    if (Is_Open_From_Memory()) {
        Error(13, 0, File_Name());
        return 0;
    }
    return BufferIOFileClass::Write(buffer, size);
}

unsigned HXFileClass::Get_Date_Time() {
    unsigned stamp = RawFileClass::Get_Date_Time();
    if (stamp != 0) return stamp;
    MixFileClass* archive = nullptr;
    if (MixFileClass::Offset(File_Name(), nullptr, &archive)) {
        ArchiveChain chain;
        if (!chain.Enter(archive)) return 0;
        HXFileClass holder(archive->Archive_Name());
        return holder.Get_Date_Time();
    }
    return 0;
}

bool HXFileClass::Set_Date_Time(unsigned datetime) {
    if (RawFileClass::Set_Date_Time(datetime)) return true;
    MixFileClass* archive = nullptr;
    if (MixFileClass::Offset(File_Name(), nullptr, &archive)) {
        ArchiveChain chain;
        if (!chain.Enter(archive)) return false;
        HXFileClass holder(archive->Archive_Name());
        return holder.Set_Date_Time(datetime);
    }
    return false;
}

void HXFileClass::Error(int, int, char const*) {}
