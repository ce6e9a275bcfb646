// Building-type art: the theater's files of a type (image, buildup, door, bib, roof and rubble
// shapes, voxel turret and barrel), demand loading, the construction frame range, the draw
// rectangle, the rubble pictures and the shapes all buildings share.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "buildings/builtype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/motlib.h"
#include "graphics/voxel.h"
#include "map/map.h"
#include "rules/rules.h"

ShapeSet const* BuildingTypeClass::BuildingZShape = nullptr;
ShapeSet const* BuildingTypeClass::PowerOffShapes = nullptr;
ShapeSet const* BuildingTypeClass::WrenchShapes = nullptr;
BSurface* CloakingSurface = nullptr;

namespace {

// Room for a 64-character art name and its extension.
constexpr size_t FILE_NAME_SIZE = 80;

// A name cut to the member's size, as the game keeps it.
void Copy_Name(char* to, size_t size, char const* from) {
    size_t const length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

#if !TV2_EDITION_QM
// The base edition's depth shape is its own copy, remade on every call.
bool ZShapeOwned = false;
#endif

TheaterType Current_Theater() {
    return Scen != nullptr ? Scen->Theater : THEATER_NONE;
}

// The theater's file extension, or "SHP" for none.
void Theater_Extension(TheaterType theater, char (&extension)[8]) {
    std::snprintf(extension, sizeof extension, "SHP");
    if (theater < 0 || theater >= THEATER_COUNT) return;
    char const* row = Theaters[theater].Extension;
    size_t const length = strnlen(row, sizeof Theaters[theater].Extension);
    if (length == 0) return;
    std::memcpy(extension, row, length);
    extension[length] = '\0';
}

// The name's stem up to its dot: the letter rules need two characters of it.
bool Has_Letters(char const* name) {
    return name[0] != '\0' && name[0] != '.' && name[1] != '\0' && name[1] != '.';
}

// The bytes of a shape set: a reference's file data, or the set itself. Archive members lie at
// any offset, so they are read byte by byte, never through the structure.
unsigned char const* Shape_Bytes(ShapeSet const* set) {
    if (set == nullptr) return nullptr;
#if TV2_EDITION_QM
    // References and whole-file blocks are allocated, so aligned.
    set = set->GetData();
#endif
    return reinterpret_cast<unsigned char const*>(set);
}

SHPStruct Header_Of(ShapeSet const* set) {
    SHPStruct header{0, 0, 0, 0};
    if (unsigned char const* bytes = Shape_Bytes(set)) std::memcpy(&header, bytes, sizeof header);
    return header;
}

int Frame_Count(ShapeSet const* set) {
    // The count alone does not pull a file not yet drawn into the shared buffer.
    int frames = 0;
    if (set == nullptr || !set->Count_Frames(frames)) return 0;
    return frames > 0 ? frames : 0;
}

// A frame's rectangle from its header; all zero for a frame the set does not have.
TRect<int> Frame_Rect(ShapeSet const* set, int frame) {
    unsigned char const* bytes = Shape_Bytes(set);
    if (bytes == nullptr || frame < 0 || frame >= Frame_Count(set)) return TRect<int>(0, 0, 0, 0);
    int16_t values[4];
    std::memcpy(values, bytes + SHPStruct::HEADER_SIZE + size_t(frame) * SHPStruct::FRAME_HEADER_SIZE,
                sizeof values);
    return TRect<int>(values[0], values[1], values[2], values[3]);
}

// A shape the file layer caches: the expansion's reference (checked when its data is read), the
// base edition's archive member, checked against its entry's size before anything reads it.
ShapeSet const* Cached_Set(char const* name) {
#if TV2_EDITION_QM
    return Cached_Shape(name, true);
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve_Shape(name));
#endif
}

void Free_Shape(ShapeSet const*& set, bool& owned) {
    if (owned && set != nullptr) delete[] reinterpret_cast<char const*>(set);
    set = nullptr;
    owned = false;
}

// A block read whole for the caller, or the cache's copy: `owned` says which. A block that
// cannot hold a shape's header and frame table is no shape.
ShapeSet const* Whole_Shape(char const* name, bool& owned) {
    owned = false;
    {
        HXFileClass file(name);
        if (!file.Is_Available() || file.Size() < SHPStruct::HEADER_SIZE) return nullptr;
    }
#if TV2_EDITION_QM
    bool allocated = false;
    void const* block = FileSystem_LoadWholeFileEx(name, &allocated);
    if (block == nullptr) return nullptr;
    if (allocated) {
        HXFileClass file(name);
        int const size = file.Size();
        if (!Validate_Shape_Data(const_cast<void*>(block), size_t(size > 0 ? size : 0), name)) {
            delete[] static_cast<char const*>(block);
            return nullptr;
        }
    }
    owned = allocated;
    return static_cast<ShapeSet const*>(block);
#else
    bool allocated = false;
    void const* block = Load_Alloc_Data(name, allocated);
    if (block == nullptr) return nullptr;
    // The loader checks only the files named as shapes; a theater's extension is checked here,
    // an archive's entry in a copy of its own when it needs mending.
    if (!Is_Shape_File_Name(name)) {
        if (allocated) {
            HXFileClass file(name);
            const long size = file.Size();
            if (!Validate_Shape_Data(const_cast<void*>(block), size_t(size > 0 ? size : 0), name)) {
                delete[] static_cast<char const*>(block);
                return nullptr;
            }
        } else {
            block = MixFileClass::Retrieve_Shape(name);
            if (block == nullptr) return nullptr;
        }
    }
    owned = allocated;
    return static_cast<ShapeSet const*>(block);
#endif
}

// A block read into new memory, whatever the cache holds.
ShapeSet const* Own_Shape(char const* name, bool& owned) {
#if TV2_EDITION_QM
    owned = false;
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    char* block = static_cast<char*>(Load_Alloc_Data(file));
    if (block == nullptr) return nullptr;
    int const size = file.Size();
    if (!Validate_Shape_Data(block, size_t(size > 0 ? size : 0), name)) {
        delete[] block;
        return nullptr;
    }
    owned = true;
    return reinterpret_cast<ShapeSet const*>(block);
#else
    // The base edition's reader answers archive members from the archive itself.
    return Whole_Shape(name, owned);
#endif
}

enum LoadKind { CACHED, WHOLE };

ShapeSet const* Load_Kind(LoadKind kind, char const* name, bool& owned) {
    owned = false;
    if (kind == CACHED) return Cached_Set(name);
    return Whole_Shape(name, owned);
}

// STEM.SHP under the theater's letter, then the generic letter.
ShapeSet const* Load_Lettered(char const* stem, TheaterType theater, LoadKind first, LoadKind retry,
                              bool& owned) {
    char name[FILE_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.SHP", stem);
    Theater_Name_Fixup(name, theater);
    ShapeSet const* set = Load_Kind(first, name, owned);
    if (set != nullptr || !Has_Letters(name)) return set;
    Generic_Theater_Name(name);
    return Load_Kind(retry, name, owned);
}

// The stem of a voxel file that exists.
bool Has_Voxel_File(char const* stem) {
    char name[FILE_NAME_SIZE];
    // A stem too long for a file name names no file.
    if (std::snprintf(name, sizeof name, "%s.VXL", stem) >= int(sizeof name)) return false;
    HXFileClass file(name);
    return file.Is_Available() != 0;
}

// Where "TUR" stands in the upper-cased name from its fifth character on; -1 for nowhere.
int Turret_Mark(char const* name) {
    size_t const length = std::strlen(name);
    for (size_t i = 4; i + 3 <= length; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) == 'T' &&
            std::toupper(static_cast<unsigned char>(name[i + 1])) == 'U' &&
            std::toupper(static_cast<unsigned char>(name[i + 2])) == 'R')
            return int(i);
    }
    return -1;
}

int Buildup_Rate(int count) {
    if (count < 1) return 1;
    double const seconds = Rule != nullptr ? Rule->BuildupTime : 0.0;
    return fastmath::Trunc32(seconds * 900.0 / count);
}

// The largest cloaking radius of the types (never below 0) makes the generators' surface.
void Make_Cloaking_Surface() {
    int largest = 0;
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        if (BuildingTypes[i] != nullptr)
            largest = std::max(largest, int(BuildingTypes[i]->CloakRadiusInCells));
    }
    if (largest == 0) return;
    int const side = largest + 16;
    delete CloakingSurface;
    CloakingSurface = new BSurface(side, side, 1);
}

// The depth shape's values are kept 65 below the file's: the nonzero bytes of frame 0, a block
// of the header's width by height, as far as the file holds it.
void Lower_Depths(void* block, int size, char const* name) {
    if (size < SHPStruct::HEADER_SIZE + SHPStruct::FRAME_HEADER_SIZE) return;
    if (!Validate_Shape_Data(block, size_t(size), name)) return;
    unsigned char* bytes = static_cast<unsigned char*>(block);
    SHPStruct header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.Frames < 1 || header.Width <= 0 || header.Height <= 0) return;
    uint32_t offset = 0;
    std::memcpy(&offset, bytes + SHPStruct::HEADER_SIZE + 20, sizeof offset);
    if (offset == 0 || offset >= uint32_t(size)) return;
    size_t const area = size_t(header.Width) * size_t(header.Height);
    unsigned char* const end = bytes + offset + std::min(area, size_t(size) - offset);
    for (unsigned char* pixel = bytes + offset; pixel < end; ++pixel) {
        if (*pixel != 0) *pixel = static_cast<unsigned char>(*pixel - 65);
    }
}

} // namespace

void BuildingTypeClass::Set_Buildup_Range() {
    // A gate's stage count wraps as the game's arithmetic does.
    int const count = Gate ? int(unsigned(GateStages) + 1u) : Frame_Count(BuildupData) / 2;
    Anims[BSTATE_CONSTRUCTION] = AnimControlType{0, count, Buildup_Rate(count)};
}

// ---- the shared shapes ----

void BuildingTypeClass::Fetch_Z_Data() {
#if TV2_EDITION_QM
    char const* const name = "BUILDNGZ.SHA";
    // Loaded and lowered once: the cache keeps the lowered copy.
    if (BuildingZShape != nullptr) return;
    void* block = FileSystem::LoadFile(name, false);
    if (block == nullptr) return;
    HXFileClass file(name);
    int const size = file.Size();
#else
    char const* const name = "BUILDNGZ.SHP";
    if (ZShapeOwned) delete[] reinterpret_cast<char const*>(BuildingZShape);
    BuildingZShape = nullptr;
    ZShapeOwned = false;
    HXFileClass file(name);
    if (!file.Is_Available()) return;
    void* block = Load_Alloc_Data(file);
    if (block == nullptr) return;
    int const size = file.Size();
    ZShapeOwned = true;
#endif
    BuildingZShape = static_cast<ShapeSet const*>(block);
    Lower_Depths(block, size, name);
}

void BuildingTypeClass::Free_Z_Data() {
#if !TV2_EDITION_QM
    if (!ZShapeOwned) {
        BuildingZShape = nullptr;
        return;
    }
    ZShapeOwned = false;
#endif
    delete[] reinterpret_cast<char const*>(BuildingZShape);
    BuildingZShape = nullptr;
}

void BuildingTypeClass::Init(TheaterType theater) {
    Fetch_Z_Data();
    PowerOffShapes = Cached_Set("POWEROFF.SHP");
    WrenchShapes = Cached_Set("WRENCH.SHP");

    char extension[8];
    Theater_Extension(theater, extension);
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        BuildingTypeClass* type = BuildingTypes[i];
        if (type == nullptr) continue;
        if (type->Theater) {
            // This path takes the names as they are, with the theater's extension.
            char name[FILE_NAME_SIZE];
            Free_Shape(type->ImageData, type->ImageAllocated);
            if (!type->DemandLoad) {
                std::snprintf(name, sizeof name, "%s.%s", type->ImageName, extension);
                type->ImageData = Cached_Set(name);
            }
            Free_Shape(type->BuildupData, type->BuildupAllocated);
            if (!type->DemandLoadBuildup && type->Buildup[0] != '\0') {
                std::snprintf(name, sizeof name, "%s.%s", type->Buildup, extension);
                type->BuildupData = Cached_Set(name);
                if (type->BuildupData != nullptr) {
                    int const frames = Frame_Count(type->BuildupData);
                    int const rate = frames != 0 ? int(static_cast<short>(75 / frames)) : 1;
                    type->Anims[BSTATE_CONSTRUCTION] = AnimControlType{0, frames, rate};
                }
            }
        } else if (type->NewTheater) {
            if (type->DemandLoad) Free_Shape(type->ImageData, type->ImageAllocated);
            if (type->DemandLoadBuildup) Free_Shape(type->BuildupData, type->BuildupAllocated);
            type->Fetch_Building_Normal_Image(theater);
        }
    }
    Make_Cloaking_Surface();
}

// ---- a type's art ----

bool BuildingTypeClass::Fetch_Building_Normal_Image(TheaterType theater) {
    // 1. The buildup.
    if (!DemandLoadBuildup && Buildup[0] != '\0') {
        Free_Shape(BuildupData, BuildupAllocated);
        BuildupData = Load_Lettered(Buildup, theater, CACHED, CACHED, BuildupAllocated);
        if (BuildupData != nullptr) Set_Buildup_Range();
    }

    // 2. The extra shapes, each where its key names one.
    char const* const section = ImageName;
    struct ExtraShape {
        char const* Key;
        ShapeSet const** Set;
        bool* Owned;
        LoadKind First;
        LoadKind Retry;
    };
    ExtraShape const extras[] = {
        {"DeployingAnim", &DeployingAnim, &DeployingAnimAllocated, WHOLE, WHOLE},
        {"RoofDeployingAnim", &RoofDeployingAnim, &RoofDeployingAnimAllocated, WHOLE, WHOLE},
        {"DoorAnim", &DoorAnim, nullptr, CACHED, CACHED},
        {"UnderDoorAnim", &UnderDoorAnim, &UnderDoorAnimAllocated, WHOLE, CACHED},
#if TV2_EDITION_QM
        {"Rubble", &Rubble, &RubbleAllocated, WHOLE, CACHED},
#endif
        {"UnderRoofDoorAnim", &UnderRoofDoorAnim, &UnderRoofDoorAnimAllocated, WHOLE, CACHED},
        {"SpecialZOverlay", &SpecialZOverlay, nullptr, CACHED, CACHED},
        {"BibShape", &BibShape, &BibShapeAllocated, WHOLE, CACHED},
    };
    for (ExtraShape const& extra : extras) {
#if TV2_EDITION_QM
        // The rubble of the last theater goes whether or not this one names any.
        if (extra.Set == &Rubble) Free_Rubble();
#endif
        char stem[65];
        if (ArtINI.Get_String(section, extra.Key, "", stem, sizeof stem) == 0) continue;
        if (!Is_Bare_Stem(stem)) {
            std::fprintf(stderr, "buildings: %s: %s \"%s\" is not a file name; it is ignored\n", IDName,
                         extra.Key, stem);
            continue;
        }
        bool owned = false;
        if (extra.Owned != nullptr) Free_Shape(*extra.Set, *extra.Owned);
        *extra.Set = Load_Lettered(stem, theater, extra.First, extra.Retry, owned);
        if (extra.Owned != nullptr) *extra.Owned = owned;
    }

    // 3. The image: its name is kept for a later demand load.
    char image[65];
    if (ArtINI.Get_String(section, "Image", "", image, sizeof image) > 0 && !Is_Bare_Stem(image)) {
        std::fprintf(stderr, "buildings: %s: Image \"%s\" is not a file name; it is ignored\n", IDName,
                     image);
        image[0] = '\0';
    }
    if (image[0] == '\0') Copy_Name(image, sizeof image, section);
    char extension[8] = "SHP";
    if (theater != THEATER_NONE && Theater) Theater_Extension(theater, extension);
    char name[FILE_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.%s", image, extension);
    Theater_Name_Fixup(name, theater);
    Copy_Name(ImageFile, sizeof ImageFile, name);
    if (!DemandLoad) {
        Free_Shape(ImageData, ImageAllocated);
        ImageData = Cached_Set(name);
        if (ImageData == nullptr && Has_Letters(name)) {
            Generic_Theater_Name(name);
            Copy_Name(ImageFile, sizeof ImageFile, name);
            ImageData = Cached_Set(name);
        }
    }

    // 4.
    return Fetch_Building_Voxel_Image();
}

bool BuildingTypeClass::Fetch_Building_Voxel_Image() {
    if (!TurretAnimIsVoxel && !BarrelAnimIsVoxel) return true;
    bool loaded = true;
    char working[FILE_NAME_SIZE];
    Copy_Name(working, sizeof working, BuildingAnim[BANIM_TURRET].Name);
    if (!Is_Bare_Stem(working)) working[0] = '\0';

    int const mark = Turret_Mark(working);
    if (mark >= 0) {
        if (Has_Voxel_File(working) && !Load_Voxel_Pair(TurretVoxel, working)) loaded = false;
        // The barrel is the turret's name with "BARL" for its "TUR"; the first four keep their case.
        for (char* c = working + 4; *c != '\0'; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
        std::memcpy(working + mark, "BARL", 5);
    } else if (BarrelAnimIsVoxel) {
        Copy_Name(working, sizeof working, VoxelBarrelFile);
    }
    if (working[0] != '\0' && Has_Voxel_File(working) && !Load_Voxel_Pair(BarrelVoxel, working))
        loaded = false;
    return loaded;
}

ShapeSet const* BuildingTypeClass::Get_Image_Data() const {
    if (ImageData != nullptr) return ImageData;
    if (!DemandLoad || ImageFile[0] == '\0') return nullptr;
    BuildingTypeClass* self = const_cast<BuildingTypeClass*>(this);
    char name[FILE_NAME_SIZE];
    Copy_Name(name, sizeof name, ImageFile);
    bool owned = false;
    ShapeSet const* image = Own_Shape(name, owned);
    if (image == nullptr && Has_Letters(name)) {
        Generic_Theater_Name(name);
        image = Own_Shape(name, owned);
    }
    if (image == nullptr) return nullptr;
    self->ImageData = image;
    self->ImageAllocated = owned;
    return image;
}

ShapeSet const* BuildingTypeClass::Get_Buildup_Data() {
    if (BuildupData != nullptr) return BuildupData;
    if (!DemandLoadBuildup || Buildup[0] == '\0') return nullptr;
    char name[FILE_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.SHP", Buildup);
    Theater_Name_Fixup(name, Current_Theater());
    bool owned = false;
    ShapeSet const* shape = Own_Shape(name, owned);
    if (shape == nullptr && Has_Letters(name)) {
        Generic_Theater_Name(name);
        shape = Own_Shape(name, owned);
    }
    if (shape == nullptr) return nullptr;
    BuildupData = shape;
    BuildupAllocated = owned;
    Set_Buildup_Range();
    return BuildupData;
}

// ---- what the art gives ----

TPoint3D<int> BuildingTypeClass::Pixel_Dimensions() const {
    ShapeSet const* image = Get_Image_Data();
    if (image == nullptr) return TPoint3D<int>(0, 0, 0);
    TRect<int> const frame = Frame_Rect(image, 0);
    return TPoint3D<int>(frame.Width, frame.Width, frame.Height);
}

TRect<int> BuildingTypeClass::Get_Draw_Rect() {
    if (DrawRect.X != 0 || DrawRect.Y != 0 || DrawRect.Width != 0 || DrawRect.Height != 0) return DrawRect;
    ShapeSet const* image = Get_Image_Data();
    if (Shape_Bytes(image) == nullptr) return TRect<int>(0, 0, 0, 0);
    SHPStruct const header = Header_Of(image);
    int const width = header.Width;
    int const height = header.Height;

    TRect<int> rect(0, 0, 0, 0);
    int const frames = Frame_Count(image);
    for (int i = 0; i < frames; ++i) rect = Union(rect, Frame_Rect(image, i));
    bool const had_buildup = BuildupData != nullptr;
    ShapeSet const* buildup = Get_Buildup_Data();
    int const steps = Frame_Count(buildup);
    for (int i = 0; i < steps; ++i) rect = Union(rect, Frame_Rect(buildup, i));
    if (BibShape != nullptr) rect = Union(rect, Frame_Rect(BibShape, 0));
    if (!had_buildup && buildup != nullptr && FreeBuildup) Free_Buildup_Data();

    rect.X -= width / 2;
    rect.Y -= height / 2;
    DrawRect = rect;
    return DrawRect;
}

bool BuildingTypeClass::Get_Rubble_Shape(ShapeSet const** set, int* frame) const {
    if (set == nullptr || !LeaveRubble) return false;
#if TV2_EDITION_QM
    if (Rubble != nullptr) {
        *set = Rubble;
        if (frame != nullptr) *frame = 0;
        return true;
    }
#endif
    *set = Get_Image_Data();
    if (Frame_Count(*set) <= 7) return false;
    if (frame != nullptr) *frame = 3;
    return true;
}

bool BuildingTypeClass::Get_Rubble_Shadow(ShapeSet const** set, int* frame) const {
    if (set == nullptr || !LeaveRubble) return false;
#if TV2_EDITION_QM
    if (Rubble != nullptr) {
        *set = Rubble;
        if (frame != nullptr) *frame = Frame_Count(Rubble) / 2;
        return true;
    }
#endif
    *set = Get_Image_Data();
    int const frames = Frame_Count(*set);
    if (frames <= 7) return false;
    if (frame != nullptr) *frame = frames / 2 + 3;
    return true;
}

// ---- freeing ----

void BuildingTypeClass::Free_Buildup_Data() {
    if (FreeBuildup) Free_Shape(BuildupData, BuildupAllocated);
}

void BuildingTypeClass::Free_Deploying_Anim() {
    Free_Shape(DeployingAnim, DeployingAnimAllocated);
}

void BuildingTypeClass::Free_Roof_Deploying_Anim() {
    Free_Shape(RoofDeployingAnim, RoofDeployingAnimAllocated);
}

void BuildingTypeClass::Free_Under_Door_Anim() {
    Free_Shape(UnderDoorAnim, UnderDoorAnimAllocated);
}

void BuildingTypeClass::Free_Under_Roof_Door_Anim() {
    Free_Shape(UnderRoofDoorAnim, UnderRoofDoorAnimAllocated);
}

#if TV2_EDITION_QM
void BuildingTypeClass::Free_Rubble() {
    Free_Shape(Rubble, RubbleAllocated);
}
#endif

void BuildingTypeClass::Free_Bib_Shape() {
    Free_Shape(BibShape, BibShapeAllocated);
}

// ---- after a load ----

void BuildingTypeClass::Post_Load_Game() {
    Make_Cloaking_Surface();
    Post_Read_Tile_Fixup();
}
