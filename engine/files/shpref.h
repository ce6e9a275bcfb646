// Shape files as held in memory: the header and frame table of a loaded file, and the
// expansion's references that name a file and load it on first use through one shared cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/point.h"

// The first 8 bytes of a shape file, or of a reference record (type -1). Frame headers of 24
// bytes follow a loaded file's header. Packed because a set is read where its archive holds it,
// at whatever offset the files before it leave.
struct __attribute__((packed)) SHPStruct {
    int16_t Type;
    int16_t Width;
    int16_t Height;
    int16_t Frames;

    enum { HEADER_SIZE = 8, FRAME_HEADER_SIZE = 24, REFERENCE_TYPE = -1 };
    enum { FRAME_TRANSPARENT = 0x1, FRAME_COMPRESSED = 0x2 };

    // Only the expansion has references; elsewhere every set is file data.
    bool Is_Reference() const {
#if TV2_EDITION_QM
        return Type == REFERENCE_TYPE;
#else
        return false;
#endif
    }

    void Load();
    void Unload();
    // The shape set to read: this one, a loaded reference's data, or the shared cache holding a
    // reference's file; null when the file is not available.
    SHPStruct const* GetData() const;
    // The frame count GetData would show, false when it would show no data. A reference that is
    // neither loaded nor in the shared cache is read and checked in a block of its own size, freed
    // at once: counting frames does not make the 3 MiB cache.
    bool Count_Frames(int& frames) const;
    unsigned char const* GetPixels(int frame) const;
    TRect<int> GetFrameBounds(int frame) const;
    bool HasTransparency(int frame) const;
    bool HasCompression(int frame) const;
    // red | green << 8 | blue << 16 of the frame's average colour.
    int Get_Color(int frame) const;

    // The frame's 24-byte header in a loaded set, or null for a frame out of range.
    unsigned char const* Frame_Header(int frame) const;
};
static_assert(sizeof(SHPStruct) == 8, "the header is the first 8 bytes of the file");
static_assert(alignof(SHPStruct) == 1, "a set may start at any byte of its archive");

typedef SHPStruct ShapeSet;

// Checks a shape file in memory against its size and empties what does not fit: a header or
// frame table outside the file leaves no frames; a frame whose pixels lie outside it, or whose
// encoded rows are malformed, becomes an empty frame. One log line names the file for each
// fault. False when the block cannot hold even the header.
bool Validate_Shape_Data(void* data, size_t size, char const* name);
// The same check. With `mend` false nothing is written or logged and the answer says only
// whether the block is clean; a file whose frames share rows beyond what its size can hold is
// refused, so the check costs time linear in the block.
enum class ShapeCheck { CLEAN, MENDED, REFUSED };
ShapeCheck Check_Shape_Data(void* data, size_t size, char const* name, bool mend);
// True for a name holding ".SHP" in any letter case (within its first 259 characters): the files
// that hold shape sets.
bool Is_Shape_File_Name(char const* name);

#if TV2_EDITION_QM
// A shape file known by name: its header is copied when it is made, its data loaded when it is
// first drawn; until then queries read the file into the shared cache.
class SHPReference : public SHPStruct {
public:
    explicit SHPReference(char const* name);
    SHPReference(SHPReference const&) = delete;
    SHPReference& operator=(SHPReference const&) = delete;
    ~SHPReference();

    char const* Name() const { return FileName; }

    char* FileName;
    ShapeSet* Data;
    bool Loaded;
    int Index;
    SHPReference* Next;
    SHPReference* Prev;
    int Generation;
};

// Every reference, newest first; serial numbers start at 1 so that 0 names none.
extern SHPReference* SHPHead;
extern int SHPReferenceCount;
// One not-loaded shape file at a time, for queries on references that are not loaded.
extern unsigned char* SHPCache;
extern int SHPCacheSize;
extern int SHPCacheIndex;

void SHPFreeAll();
void SHPUnloadAll();
void SHPUnloadFrom(unsigned generation);
#endif
