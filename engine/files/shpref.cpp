// Shape files in memory: frame lookups, the checks a file from the archives or a mod gets at
// load, and the expansion's references with their one shared cache buffer.
#include "files/shpref.h"
#include "files/shpref_cast.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#include "files/hxfile.h"
#if TV2_EDITION_QM
#include "files/loaddata.h"
#include "files/mixfile.h"

// A set is either file data, with a header, a frame table and pixels at offsets from its start, or
// a reference that names such a file. Queries go through GetData, which turns either form into
// file data, then through Frame_Header, which bounds the frame number. A reference's data comes
// from its own block after Load, or else from the shared buffer, whose owner is the serial number
// in SHPCacheIndex. Both routes pass Validate_Shape_Data first, so the lookups follow offsets
// without checking them again.
SHPReference* SHPHead = nullptr;
int SHPReferenceCount = 1;
unsigned char* SHPCache = nullptr;
int SHPCacheSize = 0;
int SHPCacheIndex = 0;
#endif

namespace {

// Builds a little-endian word from single bytes, so p needs no alignment, and takes it as signed:
// bytes FF FF give -1 and 2C 01 give 300.
int Word_At(unsigned char const* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

unsigned Long_At(unsigned char const* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
}

char const* Shown(char const* name) {
    return name != nullptr ? name : "(unnamed)";
}

#if TV2_EDITION_QM
constexpr int CACHE_START_SIZE = 3 * 1024 * 1024;

// The whole file in a new block of exactly its size; null when it is missing, empty or reads
// short. `size` is the file's size.
unsigned char* Read_Exactly(FileClass& file, int& size) {
    size = 0;
    if (!file.Is_Available(0)) return nullptr;
    const int length = file.Size();
    if (length <= 0) return nullptr;
    unsigned char* block = new (std::nothrow) unsigned char[size_t(length)];
    if (block == nullptr) return nullptr;
    bool opened = false;
    if (!file.Is_Open()) opened = file.Open(READ) != 0;
    const int got = file.Read(block, length);
    if (opened) file.Close();
    if (got != length) {
        std::fprintf(stderr, "files: shape %s read %d of its %d bytes\n", Shown(file.File_Name()),
                     got < 0 ? 0 : got, length);
        delete[] block;
        return nullptr;
    }
    size = length;
    return block;
}
#endif

// Told apart from the fault messages by its address, not its text, so callers must compare the
// pointer.
char const* const OUT_OF_WORK = "";

// Why an encoded frame cannot be drawn, or null; OUT_OF_WORK once `work` is spent. The row
// blitters read a row's bytes until they have the frame's width, so a row that ends short is
// read on into what follows it, and that must still lie inside the file. Every byte looked at
// costs one unit of `work`, so frames whose rows lie in each other's cost no more than the file
// is worth.
char const* Encoded_Fault(unsigned char const* data, size_t size, size_t start, int width, int height,
                          long long& work) {
    size_t at = start;
    for (int row = 0; row < height; ++row) {
        if (at + 2 > size) return "has a row past the end of the file";
        // A row opens with a little-endian byte count that includes its own two bytes. After it a
        // nonzero byte is one pixel, and a zero is followed by a run length. The row 05 00 07 00
        // 03 counts 5 bytes and makes 1 + 3 = 4 pixels.
        const size_t count = size_t(data[at] | data[at + 1] << 8);
        if (count < 2) return "has a row count below 2";
        const size_t end = at + count;
        if (end > size) return "has a row running past the end of the file";
        if ((work -= (long long)count) < 0) return OUT_OF_WORK;
        size_t p = at + 2;
        long made = 0;
        while (p < end) {
            if (data[p++] != 0) {
                ++made;
            } else {
                if (p >= end) return "has a row ending inside a run";
                made += data[p++];
            }
        }
        if (made > width) return "has a row wider than the frame";
        while (made < width) {
            if (--work < 0) return OUT_OF_WORK;
            if (p >= size) return "has a short last row";
            if (data[p++] != 0) {
                ++made;
            } else {
                if (p >= size) return "has a short last row";
                made += data[p++];
            }
        }
        at = end;
    }
    return nullptr;
}

} // namespace

// Without mend, the first fault ends the check with MENDED, meaning that mending would change the
// block. With mend, a faulty frame is emptied and the loop goes on to the next.
ShapeCheck Check_Shape_Data(void* block, size_t size, char const* name, bool mend) {
    unsigned char* data = static_cast<unsigned char*>(block);
    if (data == nullptr || size < size_t(SHPStruct::HEADER_SIZE)) {
        if (mend) std::fprintf(stderr, "files: shape %s is shorter than its header\n", Shown(name));
        return ShapeCheck::REFUSED;
    }
    ShapeCheck result = ShapeCheck::CLEAN;
    // An entry of an archive may start at any byte, so the header is read and mended by bytes.
    if (Word_At(data) == SHPStruct::REFERENCE_TYPE) {
        // File data must never pass for a reference record.
        if (!mend) return ShapeCheck::MENDED;
        std::fprintf(stderr, "files: shape %s has the type of a reference\n", Shown(name));
        data[0] = data[1] = 0;
        result = ShapeCheck::MENDED;
    }
    const int frames = Word_At(data + 6);
    // The table takes 24 bytes a frame after the 8-byte header, so 10 frames need 248 bytes. A
    // negative count is tested first, because as size_t it would become a huge number.
    if (frames < 0 || size_t(SHPStruct::HEADER_SIZE) + size_t(frames) * SHPStruct::FRAME_HEADER_SIZE > size) {
        if (!mend) return ShapeCheck::MENDED;
        std::fprintf(stderr, "files: shape %s has a frame table of %d frames past the end of the file\n",
                     Shown(name), frames);
        data[6] = data[7] = 0;
        return ShapeCheck::MENDED;
    }
    // Frames that name the same rows at the same size are one check: a file may share them.
    std::unordered_map<unsigned long long, char const*> checked;
    // One budget serves all the frames together: a file of 1,000 bytes gets 69,536 units.
    long long work = 4 * (long long)size + 65536;
    for (int frame = 0; frame < frames; ++frame) {
        unsigned char* fh = data + SHPStruct::HEADER_SIZE + size_t(frame) * SHPStruct::FRAME_HEADER_SIZE;
        const size_t offset = Long_At(fh + 20);
        if (offset == 0) continue;
        const int width = Word_At(fh + 4), height = Word_At(fh + 6);
        char const* fault = nullptr;
        // An offset equal to the size is let through for a frame with no area, which has no byte
        // to read.
        if (offset > size || (offset == size && width > 0 && height > 0)) {
            fault = "has its pixels past the end of the file";
        } else if (width < 1 || height < 1) {
            continue;
        } else if ((fh[8] & SHPStruct::FRAME_COMPRESSED) != 0) {
            // Width and height are from 1 to 32,767 here, 15 bits each, so the three fields cannot
            // overlap. Offset 32, width 2 and height 3 give 34,359,803,907.
            const unsigned long long key = (unsigned long long)offset << 30 |
                                           (unsigned long long)width << 15 | (unsigned long long)height;
            auto const found = checked.find(key);
            if (found != checked.end()) {
                fault = found->second;
            } else {
                fault = Encoded_Fault(data, size, offset, width, height, work);
                if (fault == OUT_OF_WORK) {
                    if (mend)
                        std::fprintf(stderr,
                                     "files: shape %s has frames whose rows run through each other more "
                                     "often than its %zu bytes can hold; it is refused\n",
                                     Shown(name), size);
                    return ShapeCheck::REFUSED;
                }
                checked.emplace(key, fault);
            }
        } else if (size - offset < size_t(width) * size_t(height)) {
            // A raw frame takes one byte a pixel, so 10 by 20 needs 200 bytes from its offset. The
            // subtraction in the test cannot wrap, as offset is at most size by now.
            fault = "has a pixel block running past the end of the file";
        }
        if (fault != nullptr) {
            if (!mend) return ShapeCheck::MENDED;
            std::fprintf(stderr, "files: shape %s frame %d %s; it is left empty\n", Shown(name), frame,
                         fault);
            // Clears position and size, then the offset, so the bounds come out empty and
            // GetPixels answers null. The flags and colour stay.
            std::memset(fh, 0, 8);
            std::memset(fh + 20, 0, 4);
            result = ShapeCheck::MENDED;
        }
    }
    return result;
}

bool Validate_Shape_Data(void* block, size_t size, char const* name) {
    return Check_Shape_Data(block, size, name, true) != ShapeCheck::REFUSED;
}

bool Is_Shape_File_Name(char const* name) {
    if (name == nullptr) return false;
    char upper[260];
    int length = 0;
    while (length < 259 && name[length] != '\0') {
        const char c = name[length];
        upper[length++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    return std::strstr(upper, ".SHP") != nullptr;
}

// Frame 2 starts 8 + 2 * 24 = 56 bytes in. Comparing as unsigned turns a negative frame into a
// huge number, so one test rejects both ends.
unsigned char const* SHPStruct::Frame_Header(int frame) const {
    const int frames = Frames < 0 ? 0 : Frames;
    if (unsigned(frame) >= unsigned(frames)) return nullptr;
    return reinterpret_cast<unsigned char const*>(this) + HEADER_SIZE + size_t(frame) * FRAME_HEADER_SIZE;
}

#if TV2_EDITION_QM
// Gives the reference a block of its own, apart from the shared buffer. A failure leaves Loaded
// false, so a later call tries again.
void SHPStruct::Load() {
    if (!Is_Reference()) return;
    SHPReference* self = As_Reference(this);
    if (self->Loaded) return;
    HXFileClass file(self->FileName);
    int size = 0;
    unsigned char* block = Read_Exactly(file, size);
    if (block == nullptr) return;
    if (!Validate_Shape_Data(block, size_t(size), self->FileName)) {
        delete[] block;
        return;
    }
    self->Data = reinterpret_cast<ShapeSet*>(block);
    self->Loaded = true;
}

void SHPStruct::Unload() {
    if (!Is_Reference()) return;
    SHPReference* self = As_Reference(this);
    if (!self->Loaded) return;
    delete[] reinterpret_cast<unsigned char*>(self->Data);
    self->Data = nullptr;
    self->Loaded = false;
}

// The result for a reference that is not loaded points into the shared buffer, so it must not be
// kept across a query on another such reference, which may overwrite or reallocate that buffer.
SHPStruct const* SHPStruct::GetData() const {
    if (!Is_Reference()) return this;
    SHPReference const* self = As_Reference(this);
    if (self->Loaded) return self->Data;
    if (SHPCacheIndex == self->Index && SHPCache != nullptr)
        return reinterpret_cast<ShapeSet const*>(SHPCache);
    HXFileClass file(self->FileName);
    if (!file.Is_Available(0) || file.Size() <= 0) {
        SHPCacheIndex = 0;
        return nullptr;
    }
    const int size = file.Size();
    // The buffer is replaced only when it is too small. The first one is at least 3,145,728 bytes;
    // a later one is exactly the size of the file that outgrew it.
    if (SHPCache == nullptr || SHPCacheSize < size) {
        const int wanted = SHPCache == nullptr && size < CACHE_START_SIZE ? CACHE_START_SIZE : size;
        delete[] SHPCache;
        SHPCache = new (std::nothrow) unsigned char[size_t(wanted)];
        // A failed allocation leaves no cache at all, so nothing points into one that does not
        // hold the file.
        SHPCacheSize = SHPCache != nullptr ? wanted : 0;
        if (SHPCache == nullptr) {
            SHPCacheIndex = 0;
            return nullptr;
        }
    }
    // Ownership is dropped before the bytes are overwritten and given again only after the read
    // and the check succeed. Otherwise a short read would leave the old owner reading another
    // file's data.
    SHPCacheIndex = 0;
    const bool opened = file.Open(READ) != 0;
    const int got = opened ? file.Read(SHPCache, size) : 0;
    if (opened) file.Close();
    if (got != size) {
        std::fprintf(stderr, "files: shape %s read %d of its %d bytes\n", Shown(self->FileName),
                     got < 0 ? 0 : got, size);
        return nullptr;
    }
    if (!Validate_Shape_Data(SHPCache, size_t(size), self->FileName)) return nullptr;
    SHPCacheIndex = self->Index;
    return reinterpret_cast<ShapeSet const*>(SHPCache);
}

bool SHPStruct::Count_Frames(int& frames) const {
    frames = 0;
    SHPReference const* self = Is_Reference() ? As_Reference(this) : nullptr;
    if (self == nullptr || self->Loaded || (SHPCacheIndex == self->Index && SHPCache != nullptr)) {
        SHPStruct const* data = GetData();
        if (data == nullptr) return false;
        frames = data->Frames;
        return true;
    }
    HXFileClass file(self->FileName);
    int size = 0;
    unsigned char* block = Read_Exactly(file, size);
    if (block == nullptr) return false;
    bool const kept = Validate_Shape_Data(block, size_t(size), self->FileName);
    // Taken after validation, which zeroes the count when the table does not fit, so the answer
    // agrees with GetData's.
    if (kept) frames = reinterpret_cast<SHPStruct const*>(block)->Frames;
    delete[] block;
    return kept;
}
#else
void SHPStruct::Load() {}
void SHPStruct::Unload() {}
SHPStruct const* SHPStruct::GetData() const {
    return this;
}
bool SHPStruct::Count_Frames(int& frames) const {
    frames = Frames;
    return true;
}
#endif

// Loading first gives a reference its own block, so the returned pixels outlast queries on other
// shapes. If the load fails, GetData still tries the shared buffer.
unsigned char const* SHPStruct::GetPixels(int frame) const {
    if (Is_Reference()) const_cast<SHPStruct*>(this)->Load();
    SHPStruct const* data = GetData();
    if (data == nullptr) return nullptr;
    unsigned char const* header = data->Frame_Header(frame);
    if (header == nullptr) return nullptr;
    const unsigned offset = Long_At(header + 20);
    if (offset == 0) return nullptr;
    return reinterpret_cast<unsigned char const*>(data) + offset;
}

// Gives x, y, width and height as signed words. Unlike GetPixels it does not load a reference, so
// the query may replace what the shared buffer holds.
TRect<int> SHPStruct::GetFrameBounds(int frame) const {
    SHPStruct const* data = GetData();
    unsigned char const* header = data != nullptr ? data->Frame_Header(frame) : nullptr;
    if (header == nullptr) return {0, 0, 0, 0};
    return {Word_At(header), Word_At(header + 2), Word_At(header + 4), Word_At(header + 6)};
}

bool SHPStruct::HasTransparency(int frame) const {
    SHPStruct const* data = GetData();
    unsigned char const* header = data != nullptr ? data->Frame_Header(frame) : nullptr;
    return header != nullptr && (header[8] & FRAME_TRANSPARENT) != 0;
}

bool SHPStruct::HasCompression(int frame) const {
    SHPStruct const* data = GetData();
    unsigned char const* header = data != nullptr ? data->Frame_Header(frame) : nullptr;
    return header != nullptr && (header[8] & FRAME_COMPRESSED) != 0;
}

// Bytes 10, 20 and 30 give 10 + 5,120 + 1,966,080 = 1,971,210. A missing frame gives 0, the same
// as black.
int SHPStruct::Get_Color(int frame) const {
    SHPStruct const* data = GetData();
    unsigned char const* header = data != nullptr ? data->Frame_Header(frame) : nullptr;
    if (header == nullptr) return 0;
    return header[12] | header[13] << 8 | header[14] << 16;
}

#if TV2_EDITION_QM
// The file's width, height and frame count are copied as they stand, without the frame table
// check; Count_Frames gives the checked count. A file that is not available leaves them 0.
SHPReference::SHPReference(char const* name)
    : SHPStruct{0, 0, 0, 0}, FileName(nullptr), Data(nullptr), Loaded(false), Index(SHPReferenceCount++),
      Next(nullptr), Prev(nullptr), Generation(0) {
    if (name == nullptr) name = "";
    FileName = new char[std::strlen(name) + 1];
    std::strcpy(FileName, name);
    HXFileClass file(FileName);
    if (file.Is_Available(0)) {
        unsigned char header[HEADER_SIZE] = {};
        const bool opened = file.Open(READ) != 0;
        if (opened && file.Read(header, HEADER_SIZE) == HEADER_SIZE) {
            Width = int16_t(Word_At(header + 2));
            Height = int16_t(Word_At(header + 4));
            Frames = int16_t(Word_At(header + 6));
        }
        if (opened) file.Close();
    }
    Type = REFERENCE_TYPE;
    Next = SHPHead;
    if (SHPHead != nullptr) SHPHead->Prev = this;
    SHPHead = this;
}

SHPReference::~SHPReference() {
    if (Loaded) delete[] reinterpret_cast<unsigned char*>(Data);
    if (SHPCacheIndex == Index) SHPCacheIndex = 0;
    if (Prev != nullptr) Prev->Next = Next;
    if (Next != nullptr) Next->Prev = Prev;
    if (SHPHead == this) SHPHead = Next;
    // The file cache hands this record out by name; it must not hand out a freed one.
    if (CacheNode* node = CacheTree_Find(MixFileClass::File_Id(FileName), FileCacheRoot))
        if (node->Value == this) node->Value = nullptr;
    // Freed last because the lookup above still needs the name.
    delete[] FileName;
}

// Each delete unlinks the head and moves SHPHead on, which is what ends the loop.
void SHPFreeAll() {
    while (SHPHead != nullptr) delete SHPHead;
}

namespace {

// The references stay in the list and can load again; only their data goes. The shared buffer is
// freed whatever the generation.
void Unload_References(bool all, unsigned generation) {
    for (SHPReference* r = SHPHead; r != nullptr; r = r->Next)
        if (r->Loaded && (all || unsigned(r->Generation) <= generation)) r->Unload();
    delete[] SHPCache;
    SHPCache = nullptr;
    SHPCacheSize = 0;
    SHPCacheIndex = 0;
}

} // namespace

void SHPUnloadAll() {
    Unload_References(true, 0);
}

// The bound is inclusive: with 5, a loaded reference of generation 5 is unloaded and one of
// generation 6 keeps its data.
void SHPUnloadFrom(unsigned generation) {
    Unload_References(false, generation);
}
#endif
