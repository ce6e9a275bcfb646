// Object types: their rules and art keys, shape images and voxel models, the theater forms of art
// names, the shared shape sets and the caches of rendered voxel frames.
#include "objects/objtype.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/rawfile.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "graphics/motlib.h"
#include "houses/house.h"
#include "originalsave.h"
#include "save/savemap.h"
#include "graphics/voxel.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "rules/techtype.h"
#include "winerror.h"

// Builds object types from rules and art keys and keeps their artwork loaded. Read_INI settles
// ImageName first, then uses it as the art section and, for most types that are not voxels,
// fetches the shape at once; voxel models wait for their own fetch calls. Shapes from Cached_Shape
// are borrowed, so deletes of shapes run only under an Allocated flag, while each VoxelDataStruct
// owns its two libraries. Load releases all artwork before the fields are read, then fetches only
// the alpha image itself. The constructor lists the type in ObjectTypes, which From_Name searches
// and Clear_Voxel_Indexes walks.
DynamicVectorClass<ObjectTypeClass*> ObjectTypeClass::ObjectTypes;
// Asked by From_Name only after the list has no match; while it is null, an unlisted id simply
// answers null.
ObjectTypeClass* (*ObjectTypeClass::Unlisted_Finder)(char const* id) = nullptr;
ShapeSet const* ObjectTypeClass::SelectShapes = nullptr;
ShapeSet const* ObjectTypeClass::PipShapes = nullptr;
ShapeSet const* ObjectTypeClass::Pip2Shapes = nullptr;
ShapeSet const* ObjectTypeClass::TalkBubbleShapes = nullptr;
// True for a set whose block One_Time allocated from a loose file. A set borrowed through
// Cached_Shape keeps false, and Free_One_Time must not delete it.
bool ObjectTypeClass::SelectShapesAllocated = false;
bool ObjectTypeClass::PipShapesAllocated = false;
bool ObjectTypeClass::Pip2ShapesAllocated = false;
bool ObjectTypeClass::TalkBubbleShapesAllocated = false;

namespace {

// The arctic theater, whose types may have art of their own.
constexpr TheaterType ARCTIC_THEATER = TheaterType(1);
// Room for a 24-character name, a suffix such as "TUR17" and an extension.
constexpr size_t FILE_NAME_SIZE = 64;

// Copies at most size - 1 characters and always ends the text: size 4 and "ABCDE" leave "ABC". The
// size must be at least 1, since size - 1 would wrap at 0. Bytes past the terminator keep their
// old contents, so a buffer that is saved whole has to be cleared beforehand, as the constructor
// does.
void Copy_Text(char* to, size_t size, char const* from) {
    size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// With no scenario the answer is THEATER_NONE, which callers take to mean that names get no
// theater form.
TheaterType Current_Theater() {
    return Scen != nullptr ? Scen->Theater : THEATER_NONE;
}

// The table's row of a theater, or null for none or one past the table.
TheaterDataType const* Theater_Row(TheaterType theater) {
    if (theater < 0 || theater >= THEATER_COUNT) return nullptr;
    return &Theaters[theater];
}

// The characters before the extension: the letter rules need two of them.
size_t Stem_Length(char const* name) {
    // Stops at the first dot, so "GAPOWR.SHP" counts 6 and a bare "G" counts 1; the result is the
    // full length when there is no extension.
    size_t length = 0;
    while (name[length] != '\0' && name[length] != '.') ++length;
    return length;
}

char Lower(char c) {
    // The cast matters: tolower is undefined for a negative value other than EOF, which a plain
    // char above 127 can be.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// "Image" and "AlphaImage" name files in the game's folders: a path of any kind is refused.
bool Is_File_Stem(char const* text) {
    // An empty text passes. For AlphaImage that is the normal "none" case, which Load_Alpha_Image
    // checks for.
    return std::strpbrk(text, "/\\:") == nullptr && std::strstr(text, "..") == nullptr;
}

// A sound the sound list lacks leaves the member as it was.
int Read_Sound(HXINIClass const& ini, char const* section, char const* key, int current) {
    char buffer[128];
    // A zero length, from an absent or empty key, keeps the current sound, so a later rules file
    // only changes what it names.
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    int const sound = VocClass::FindIndex(buffer);
    return sound != -1 ? sound : current;
}

} // namespace

// A file too short for a shape header counts as missing: its header would be read past its end.
ShapeSet const* Cached_Shape(char const* name, bool as_shape) {
#if TV2_EDITION_QM
    long size = 0;
    {
        // Opened only to learn the size; the block ends this file object's life before LoadFile is
        // asked for the same name.
        HXFileClass file(name);
        if (!file.Is_Available()) return nullptr;
        size = file.Size();
    }
#else
    (void)as_shape;
    void* image = nullptr;
    long size = 0;
    // A name that is found but yields no image pointer counts as missing too.
    if (!MixFileClass::Offset(name, &image, nullptr, nullptr, &size) || image == nullptr) return nullptr;
#endif
    // Fetch_Normal_Image copies a whole header out of the answer without checking the size again,
    // so it depends on this test.
    if (size < SHPStruct::HEADER_SIZE) {
        std::fprintf(stderr, "objects: %s is too short for a shape (%ld bytes)\n", name, size);
        return nullptr;
    }
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem::LoadFile(name, as_shape));
#else
    // Drawn straight from the archive's image: checked first, mended only in a copy.
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve_Shape(name));
#endif
}

namespace {

// STEM.EXT, for a four-character extension with its dot; a stem too long for the name is cut.
void Stem_File(char (&name)[FILE_NAME_SIZE], char const* stem, char const* extension) {
    // The limit is 59 characters: with the dot, three letters and the terminator, that fills the
    // 64 bytes exactly. The second memcpy takes 5 bytes so that the terminator comes along with
    // the extension.
    size_t const length = strnlen(stem, FILE_NAME_SIZE - 5);
    std::memcpy(name, stem, length);
    std::memcpy(name + length, extension, 5);
}

// Lets callers tell an absent model, which is often allowed, from one that is present but fails to
// load.
bool Has_VXL(char const* stem) {
    char name[FILE_NAME_SIZE];
    Stem_File(name, stem, ".VXL");
    HXFileClass file(name);
    return file.Is_Available() != 0;
}

// The multi-turret form of the voxel loaders; the base edition has no gattling types.
bool Uses_Charger_Models(ObjectTypeClass const* type) {
    // Must come before the cast: only a type known to be a unit type is treated as a
    // TechnoTypeClass here.
    if (type->Fetch_RTTI() != RTTI_UNITTYPE) return false;
    TechnoTypeClass const* techno = static_cast<TechnoTypeClass const*>(type);
    if (!techno->HasMultipleTurrets()) return false;
#if TV2_EDITION_QM
    // A gattling type has several turrets but loads the single TUR and BARL models instead of the
    // numbered ones.
    return !techno->IsGattling;
#else
    return true;
#endif
}

// The number of per-turret models a load asks for, said once when the slots cannot hold them.
int Charger_Count(ObjectTypeClass const* type) {
    // The cast is unchecked, so callers ask Uses_Charger_Models first. The cap keeps loops inside
    // ChargerTurrets and ChargerBarrels, which have CHARGER_SLOTS entries; a count of zero or less
    // passes through and makes those loops do nothing.
    int const count = static_cast<TechnoTypeClass const*>(type)->TurretCount;
    if (count <= ObjectTypeClass::CHARGER_SLOTS) return count;
    std::fprintf(stderr, "objects: %s: TurretCount %d is more than the %d turret models a type holds\n",
                 type->IDName, count, int(ObjectTypeClass::CHARGER_SLOTS));
    return ObjectTypeClass::CHARGER_SLOTS;
}

} // namespace

// The slot owns both libraries. Nulling the pointers after the delete lets Clear run again on an
// empty slot, as the destructor may do after Load or a failed fetch.
void VoxelDataStruct::Clear() {
    delete VoxelLibrary;
    VoxelLibrary = nullptr;
    delete MotionLibrary;
    MotionLibrary = nullptr;
}

ObjectTypeClass::ObjectTypeClass(char const* id)
    : AbstractTypeClass(id), RadialColor(0, 0, 0), Armor(ArmorType(0)), Strength(0), ImageData(nullptr),
      ImageAllocated(false), AlphaImageData(nullptr), NoSpawnAlt(false), MaxDimension(0), CrushSound(-1),
      AmbientSound(-1), AlternateArcticArt(false), ArcticArtApplied(false), Theater(false), Crushable(false),
      Bombable(true), RadarInvisible(false), Selectable(true), LegalTarget(true), Insignificant(false),
      Immune(false), JoinsLogicList(false), EntersCellContent(true), Voxel(false), NewTheater(false),
      HasRadialIndicator(false), IgnoresFirestorm(false), UseLineTrail(false), LineTrailColor(128, 128, 128),
      LineTrailColorDecrement(16) {
    // Whole texts cleared, as the type's names are: a save writes every byte of them.
    std::memset(ImageName, 0, sizeof ImageName);
    std::memset(AlphaImageName, 0, sizeof AlphaImageName);
    // The type's own id is the default image name, so a type without an Image key looks for art
    // under its id.
    Copy_Text(ImageName, sizeof ImageName, IDName);
    ObjectTypes.Add(this);
}

// Used for objects whose fields are filled by Load. ImageData is nulled so that the release at the
// start of Load finds nothing to delete; unlike the other constructor, this one does not add the
// type to ObjectTypes.
ObjectTypeClass::ObjectTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit), ImageData(nullptr) {}

ObjectTypeClass::~ObjectTypeClass() {
    // Load registers values under the addresses of this type's cache members. They are withdrawn
    // while those addresses still belong to the type, because a later object may be given the same
    // memory.
    tv2port_original_forget_kept_values(this, unsigned(sizeof(ObjectTypeClass)));
    for (FrameCacheType const& cache : VoxelFrameCaches) {
        tv2port_original_forget_kept_id(&cache.IndexTable);
        tv2port_original_forget_kept_id(&cache.Archive);
    }
    if (!AbstractTypesLeaving::Has_Left(this)) ObjectTypes.Delete(this);
    // The image goes only when it is flagged as owned. Fetch_Normal_Image borrows its shapes and
    // leaves the flag false, so those are merely forgotten.
    if (ImageAllocated) delete[] reinterpret_cast<char const*>(ImageData);
    ImageData = nullptr;
    ImageAllocated = false;
    Free_Voxels();
    Empty_Frame_Caches();
    BodyVoxel.Clear();
    TurretVoxel.Clear();
    BarrelVoxel.Clear();
}

// Releases, reads, then rebuilds by name. A failed read returns with the artwork already released
// and the pointers null. After a good read only the alpha image is back: the normal image and the
// voxel models stay null until their fetch functions run.
HRESULT ObjectTypeClass::Load(IStream* stream) {
    // Nothing this type owns or points at may outlive the read, whether or not it succeeds.
    Empty_Frame_Caches();
    BodyVoxel.Clear();
    TurretVoxel.Clear();
    BarrelVoxel.Clear();
    Free_Voxels();
    if (ImageAllocated) delete[] reinterpret_cast<char const*>(ImageData);
    ImageData = nullptr;
    ImageAllocated = false;
    AlphaImageData = nullptr;

    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;

    // The field map has emptied the saved pointers already; these are fetched again by name.
    ImageData = nullptr;
    ImageAllocated = false;
    AlphaImageData = nullptr;
    // Plain assignments rather than Clear: everything owned was deleted above, so there is nothing
    // left here that may be deleted.
    BodyVoxel.VoxelLibrary = nullptr;
    BodyVoxel.MotionLibrary = nullptr;
    TurretVoxel.VoxelLibrary = nullptr;
    TurretVoxel.MotionLibrary = nullptr;
    BarrelVoxel.VoxelLibrary = nullptr;
    BarrelVoxel.MotionLibrary = nullptr;
    for (int i = 0; i < CHARGER_SLOTS; ++i) {
        ChargerTurrets[i].VoxelLibrary = nullptr;
        ChargerTurrets[i].MotionLibrary = nullptr;
        ChargerBarrels[i].VoxelLibrary = nullptr;
        ChargerBarrels[i].MotionLibrary = nullptr;
    }
    for (FrameCacheType& cache : VoxelFrameCaches) {
        // The field map has emptied the caches: the file's counts come from the image read.
        int sizes_read[] = {0, 0, 0};
        unsigned char sorted_read = 0;
        // A count that Saved_Raw_Field does not supply stays 0. All of them are copied into locals
        // before cache.Clear runs, because the keep calls below need the file's values and not the
        // emptied cache's.
        if (Saved_Raw_Field(this, &cache.IndexCount, sizeof cache.IndexCount))
            sizes_read[0] = cache.IndexCount;
        if (Saved_Raw_Field(this, &cache.IndexSize, sizeof cache.IndexSize)) sizes_read[1] = cache.IndexSize;
        if (Saved_Raw_Field(this, &cache.SortedCount, sizeof cache.SortedCount))
            sizes_read[2] = cache.SortedCount;
        // Taken as a raw byte with memcpy: a file may hold something other than 0 or 1, which must
        // not be read through a bool.
        if (Saved_Raw_Field(this, &cache.IsSorted, 1)) std::memcpy(&sorted_read, &cache.IsSorted, 1);
        // Nulled before Clear, so that Clear meets no table or archive pointer carried over from
        // the read.
        cache.IndexTable = nullptr;
        cache.Archive = nullptr;
        cache.Clear();
        // The drawn frames are cached again as they are drawn: until then a save writes the file's.
        tv2port_original_keep_read_id(&cache.IndexTable);
        tv2port_original_keep_read_id(&cache.Archive);
        tv2port_original_keep_read_value(&cache.IndexCount, &sizes_read[0], sizeof sizes_read[0]);
        tv2port_original_keep_read_value(&cache.IndexSize, &sizes_read[1], sizeof sizes_read[1]);
        tv2port_original_keep_read_value(&cache.SortedCount, &sizes_read[2], sizeof sizes_read[2]);
        tv2port_original_keep_read_value(&cache.IsSorted, &sorted_read, sizeof sorted_read);
    }
    // Has to follow the read, which supplies AlphaImageName.
    Load_Alpha_Image();
    return result;
}

HRESULT ObjectTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    // Any success code becomes S_OK and a failure passes unchanged; GetSizeMax treats its result
    // the same way.
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT ObjectTypeClass::GetSizeMax(ULARGE_INTEGER* size) {
    HRESULT const result = AbstractClass::GetSizeMax(size);
    return FAILED(result) ? result : S_OK;
}

// Each key is read with the member's current value as its default, so reading a second file
// changes only the keys it contains. When the root's read answers false, nothing below is touched
// and no image is fetched.
bool ObjectTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = AbstractTypeClass::Read_INI(ini);
    if (!result) return result;

    char const* section = IDName;
    char image[IDNAME_SIZE];
    // Read into a local first: a refused path must leave the previous ImageName intact, since it
    // names both the art section and the files.
    ini.Get_String(section, "Image", ImageName, image, sizeof image);
    if (Is_File_Stem(image)) {
        Copy_Text(ImageName, sizeof ImageName, image);
    } else {
        std::fprintf(stderr, "objects: %s: Image \"%s\" is not a file name; %s is kept\n", IDName, image,
                     ImageName);
    }
    char alpha[IDNAME_SIZE];
    ini.Get_String(section, "AlphaImage", AlphaImageName, alpha, sizeof alpha);
    if (Is_File_Stem(alpha)) {
        Copy_Text(AlphaImageName, sizeof AlphaImageName, alpha);
    } else {
        std::fprintf(stderr, "objects: %s: AlphaImage \"%s\" is not a file name; \"%s\" is kept\n", IDName,
                     alpha, AlphaImageName);
    }
    CrushSound = Read_Sound(ini, section, "CrushSound", CrushSound);
    AmbientSound = Read_Sound(ini, section, "AmbientSound", AmbientSound);
    Crushable = ini.Get_Bool(section, "Crushable", Crushable);
    Bombable = ini.Get_Bool(section, "Bombable", Bombable);
    NoSpawnAlt = ini.Get_Bool(section, "NoSpawnAlt", NoSpawnAlt);
    AlternateArcticArt = ini.Get_Bool(section, "AlternateArcticArt", AlternateArcticArt);
    RadarInvisible = ini.Get_Bool(section, "RadarInvisible", RadarInvisible);
    Selectable = ini.Get_Bool(section, "Selectable", Selectable);
    LegalTarget = ini.Get_Bool(section, "LegalTarget", LegalTarget);
    Armor = ini.Get_ArmorType(section, "Armor", Armor);
    Strength = ini.Get_Int(section, "Strength", Strength);
    Immune = ini.Get_Bool(section, "Immune", Immune);
    Insignificant = ini.Get_Bool(section, "Insignificant", Insignificant);
    HasRadialIndicator = ini.Get_Bool(section, "HasRadialIndicator", HasRadialIndicator);
    RadialColor = ini.Get_RGBClass(section, "RadialColor", RadialColor);
    IgnoresFirestorm = ini.Get_Bool(section, "IgnoresFirestorm", IgnoresFirestorm);

    // Art keys are looked up under the image name, not the type's id: a type AAA with Image=BBB
    // reads section BBB. That is why Image must be settled before this point.
    char const* art = ImageName;
    UseLineTrail = ArtINI.Get_Bool(art, "UseLineTrail", UseLineTrail);
    LineTrailColor = ArtINI.Get_RGBClass(art, "LineTrailColor", LineTrailColor);
    LineTrailColorDecrement = ArtINI.Get_Int(art, "LineTrailColorDecrement", LineTrailColorDecrement);
    // Theater and NewTheater decide the file name that Fetch_Normal_Image builds, and Voxel
    // decides whether it is called at all, so all three are read before the fetch.
    Theater = ArtINI.Get_Bool(art, "Theater", Theater);
    NewTheater = ArtINI.Get_Bool(art, "NewTheater", NewTheater);
    Voxel = ArtINI.Get_Bool(art, "Voxel", Voxel);

#if TV2_EDITION_QM
    // Animation types load their images themselves.
    if (!Voxel && Fetch_RTTI() != RTTI_ANIMTYPE) Fetch_Normal_Image();
#else
    if (!Voxel) Fetch_Normal_Image();
#endif
    Load_Alpha_Image();
    return result;
}

Coord ObjectTypeClass::Coord_Fixup(Coord const& coord) const {
    return coord;
}

unsigned ObjectTypeClass::Get_Ownable() const {
    // All bits set: the ownership mask test in Who_Can_Build_Me then passes for any factory type
    // with at least one bit of its own.
    return 0xFFFFFFFFu;
}

int ObjectTypeClass::Max_Pips() const {
    return 0;
}

TPoint3D<int> ObjectTypeClass::Pixel_Dimensions() const {
    return TPoint3D<int>(10, 10, 10);
}

Coord ObjectTypeClass::Lepton_Dimensions() const {
    return Coord(256, 256, 2 * LEVEL_LEPTON_H);
}

int ObjectTypeClass::Cost_Of(HouseClass*) const {
    return 0;
}

int ObjectTypeClass::Time_To_Build() const {
    return 0;
}

Cell const* ObjectTypeClass::Occupy_List(bool) const {
    // The object's own cell, then a marker entry that ends the list. Being static, it stays valid
    // after the call.
    static Cell const list[] = {Cell(0, 0), Cell(0x7FFF, 0x7FFF)};
    return list;
}

// Walks the house's buildings and returns the first suitable primary factory, or failing that the
// last suitable building. With A, B and C suitable and none primary the answer is C; if B is
// primary it is B, and C is never looked at. A null house or no suitable building gives null.
BuildingClass* ObjectTypeClass::Who_Can_Build_Me(bool ignore_docking, bool require_on, bool require_buildable,
                                                 HouseClass* house) const {
    if (house == nullptr) return nullptr;
    const unsigned ownable = Get_Ownable();
    const RTTIType kind = Fetch_RTTI();
    // False for everything but naval units, so the comparison further down also keeps other kinds
    // away from naval factories.
    const bool naval = kind == RTTI_UNITTYPE && static_cast<TechnoTypeClass const*>(this)->Naval;
    BuildingClass* found = nullptr;
    for (int i = 0; i < house->Buildings.Count(); i++) {
        BuildingClass* const building = house->Buildings[i];
        BuildingTypeClass const* const type = building != nullptr ? building->Class : nullptr;
        if (type == nullptr || building->IsInLimbo || type->Factory != kind) continue;
        if (require_on && !building->IsOn) continue;
        // A sale that is only queued excludes the building as well as one under way.
        if (building->Get_Mission() == MISSION_SELLING || building->MissionQueue == MISSION_SELLING) continue;
        if (require_buildable) {
            HouseClass const* const owner = building->Owner_HouseClass();
            if (owner == nullptr || owner->Can_Build(this, true, true) < 1) continue;
        }
        // One shared owner bit is enough: masks 6 and 4 match, 6 and 1 do not.
        if ((type->Get_Ownable() & ownable) == 0) continue;
        // For an aircraft at a building with links, the free slot replaces the naval test.
        // Everything else goes to the naval comparison, including an aircraft when ignore_docking
        // is set or the building has no link.
        if (!ignore_docking && building->HasAnyLink() && kind == RTTI_AIRCRAFTTYPE) {
            // A pad that serves as many aircraft as it has slots takes no more.
            if (!building->HasFreeLink()) continue;
        } else if (naval != type->Naval) {
            continue;
        }
        if (building->IsPrimaryFactory) return building;
        // Overwritten by each later match, which makes the last one the fallback; the loop goes on
        // because a primary factory may still follow.
        found = building;
    }
    return found;
}

ShapeSet const* ObjectTypeClass::Get_Cameo_Data() const {
    return nullptr;
}

ShapeSet const* ObjectTypeClass::Get_Image_Data() const {
    return ImageData;
}

// Only ever raises: with ground at 208, a Z of 100 becomes 208 and a Z of 300 stays. X and Y are
// unchanged.
Coord Raised_To_Ground(Coord const& coord) {
    Coord fixed = coord;
    int const ground = Map.Get_Height_GL(coord);
    if (fixed.Z < ground) fixed.Z = ground;
    return fixed;
}

ShapeSet const* ObjectTypeClass::Load_Cached_Shape(char const* name, bool as_shape) {
    // Cached_Shape does not check its name, so null is stopped here.
    return name != nullptr ? Cached_Shape(name, as_shape) : nullptr;
}

bool ObjectTypeClass::Is_Bare_Stem(char const* text) {
    return text != nullptr && Is_File_Stem(text);
}

// Compares without regard to case and returns the first match in list order. A null id is answered
// before strcasecmp could read it.
ObjectTypeClass* ObjectTypeClass::From_Name(char const* id) {
    if (id == nullptr) return nullptr;
    for (int i = 0; i < ObjectTypes.Count(); ++i) {
        if (strcasecmp(ObjectTypes[i]->IDName, id) == 0) return ObjectTypes[i];
    }
    return Unlisted_Finder != nullptr ? Unlisted_Finder(id) : nullptr;
}

// Settles the file name, drops the old image, then looks up the new one. For ImageName TREE the
// name is TREE.SHP; with Theater set and a row whose extension is XYZ it is TREE.XYZ, and
// NewTheater is then ignored; with NewTheater alone the second letter may change. The result is
// borrowed, and null when no file is found.
ShapeSet const* ObjectTypeClass::Fetch_Normal_Image() {
    TheaterType const theater = Current_Theater();
    // Once applied, the suffix stays while the theater stays arctic, so a second load keeps it.
    if (AlternateArcticArt && theater == ARCTIC_THEATER && !ImageAllocated) {
        size_t const length = strnlen(ImageName, sizeof ImageName);
        // The suffix needs room for the letter and a terminator, so a name that fills the buffer
        // stays as it is. The flag stops a second fetch from adding another letter: GACNST becomes
        // GACNSTA once.
        if (!ArcticArtApplied && length < sizeof ImageName - 1) {
            ImageName[length] = 'A';
            ImageName[length + 1] = '\0';
            ArcticArtApplied = true;
        }
    } else {
        ArcticArtApplied = false;
    }

    char name[FILE_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.SHP", ImageName);
    if (Theater) {
        TheaterDataType const* row = Theater_Row(theater);
        // sizeof does not evaluate its operand, so a null row is harmless here. Without a row the
        // extension stays "@".
        char extension[sizeof row->Extension + 1] = "@";
        if (row != nullptr) Copy_Text(extension, sizeof extension, row->Extension);
        std::snprintf(name, sizeof name, "%s.%s", ImageName, extension);
    } else if (NewTheater && theater != THEATER_NONE) {
        Theater_Name_Fixup(name, theater);
    }

    // Dropped before the lookup, so a failed fetch leaves ImageData null instead of the former
    // shape; MaxDimension then keeps its earlier value.
    if (ImageAllocated) delete[] reinterpret_cast<char const*>(ImageData);
    ImageData = nullptr;
    ImageAllocated = false;

#if TV2_EDITION_QM
    bool as_shape = false;
    switch (Fetch_RTTI()) {
    case RTTI_OVERLAYTYPE:
    case RTTI_ANIMTYPE:
        as_shape = true;
        break;
    case RTTI_SMUDGETYPE:
    case RTTI_TERRAINTYPE:
        // Loaded per theater by their own set-up.
        return nullptr;
    default:
        break;
    }
    ShapeSet const* image = Cached_Shape(name, as_shape);
    // Second try with the generic letter: GAPOWR.SHP becomes GGPOWR.SHP. The exact name is tried
    // first, so art made for the theater wins.
    if (image == nullptr && Stem_Length(name) >= 2) {
        Generic_Theater_Name(name);
        image = Cached_Shape(name, as_shape);
    }
#else
    ShapeSet const* image = Cached_Shape(name, false);
#endif
    if (image == nullptr) return nullptr;
    ImageData = image;
    // Archive images lie at any offset, so the header is copied out.
    SHPStruct header;
    std::memcpy(&header, image, sizeof header);
    int const largest = header.Width > header.Height ? header.Width : header.Height;
    // Never below 8: a 5 by 6 shape gives 8, a 60 by 48 shape gives 60.
    MaxDimension = largest > 8 ? largest : 8;
    return ImageData;
}

// Replaces whatever the slot held with STEM.VXL and STEM.HVA and answers true only if both loaded.
// On failure the slot still holds both objects with their LoadFailed flags, so the caller has to
// Clear it if it must not be used.
bool ObjectTypeClass::Load_Voxel_Pair(VoxelDataStruct& slot, char const* stem) {
    char name[FILE_NAME_SIZE];
    Stem_File(name, stem, ".VXL");
    delete slot.VoxelLibrary;
    {
        HXFileClass file(name);
        slot.VoxelLibrary = new VoxelLibrary(file, 0);
    }
    Stem_File(name, stem, ".HVA");
    delete slot.MotionLibrary;
    {
        HXFileClass file(name);
        slot.MotionLibrary = new MotionLibrary(file);
    }
    if (!slot.MotionLibrary->LoadFailed) {
        // The motion takes its scale from the first layer of the first section; with no such layer
        // it stays unscaled.
        VoxelLibrary::LayerInfoStruct const* info = slot.VoxelLibrary->Get_Layer_Info(0, 0);
        if (info != nullptr) slot.MotionLibrary->Scale(info->Scale);
    }
    return !slot.VoxelLibrary->LoadFailed && !slot.MotionLibrary->LoadFailed;
}

void ObjectTypeClass::Fetch_Voxel_Image() {
    // Starts as failed, so a type without a body model ends in the clean-up at the bottom even
    // when its turret loads.
    bool failed = true;
    if (Has_VXL(ImageName)) failed = !Load_Voxel_Pair(BodyVoxel, ImageName);

    bool const unit = Fetch_RTTI() == RTTI_UNITTYPE;
    bool const turret = unit && static_cast<TechnoTypeClass const*>(this)->Turret;
    bool const chargers = Uses_Charger_Models(this);
    // Zero unless the unit has both a turret and charger models, so the loops below cannot run
    // past what Charger_Count allows.
    int const count = chargers && turret ? Charger_Count(this) : 0;
    char stem[FILE_NAME_SIZE];

    if (!unit || turret) {
        if (chargers) {
            for (int n = 0; n < count; ++n) {
                // Unlike the plain turret, every numbered model is required: a count of 3 needs
                // TUR, TUR1 and TUR2, and the first one missing fails the whole fetch.
                if (!Fetch_Charger_Turret(ImageName, n)) {
                    failed = true;
                    break;
                }
            }
        } else {
            std::snprintf(stem, sizeof stem, "%sTUR", ImageName);
            // Has_VXL goes first, so an absent turret is no failure; only a file that exists and
            // does not load is.
            if (Has_VXL(stem) && !Load_Voxel_Pair(TurretVoxel, stem)) failed = true;
        }
    } else {
        // Case matters: only the one carrier type has a spawn slot model.
        std::snprintf(stem, sizeof stem, "%sW", ImageName);
        if (std::strcmp(IDName, "APC") == 0 && Has_VXL(stem) && !Load_Voxel_Pair(TurretVoxel, stem))
            failed = true;
        std::snprintf(stem, sizeof stem, "%sWO", ImageName);
        // A unit without a turret has its TurretVoxel slot free for this model. It loads after the
        // W model and replaces it when both apply.
        if (NoSpawnAlt && Has_VXL(stem) && !Load_Voxel_Pair(TurretVoxel, stem)) failed = true;
    }

    bool barrels_failed = false;
    if (!unit || turret) {
        if (chargers) {
            for (int n = 0; n < count && !barrels_failed; ++n)
                barrels_failed = !Fetch_Charger_Barrel(ImageName, n);
        } else {
            std::snprintf(stem, sizeof stem, "%sBARL", ImageName);
            if (Has_VXL(stem) && !Load_Voxel_Pair(BarrelVoxel, stem)) failed = true;
        }
    }

    if (!failed && !barrels_failed) {
        // Takes the longest side over all body sections, with a floor of 8: sections of 40 by 30
        // by 12 and 52 by 10 by 10 give 52. The body pointer is valid here because failed is false
        // only after its pair loaded.
        int largest = 0;
        VoxelLibrary const* body = BodyVoxel.VoxelLibrary;
        for (unsigned s = 0; s < body->SectionCount; ++s) {
            VoxelLibrary::LayerInfoStruct const* info = body->Get_Layer_Info(int(s), 0);
            if (info == nullptr) continue;
            unsigned char const sizes[3] = {info->SizeX, info->SizeY, info->SizeZ};
            for (unsigned char size : sizes) largest = size > largest ? size : largest;
        }
        MaxDimension = largest > 8 ? largest : 8;
        // Frames cached so far were drawn from the previous models.
        Empty_Frame_Caches();
        return;
    }
    // A model that is missing or damaged drops the body and turret; the barrel stays.
    BodyVoxel.Clear();
    // Free_Voxels empties the numbered turrets and barrels together; BarrelVoxel is left alone on
    // both paths.
    if (chargers) {
        Free_Voxels();
    } else {
        TurretVoxel.Clear();
    }
}

// For units whose body is a shape but whose turret and barrel may be voxels. It tests ImageData,
// so Fetch_Normal_Image has to run first; without a body shape it does nothing.
void ObjectTypeClass::Fetch_Aux_Voxel_Image() {
    if (Fetch_RTTI() != RTTI_UNITTYPE || ImageData == nullptr) return;
    if (!static_cast<TechnoTypeClass const*>(this)->Turret) return;
    char const* const suffixes[2] = {"TUR", "BARL"};
    VoxelDataStruct* const slots[2] = {&TurretVoxel, &BarrelVoxel};
    for (int i = 0; i < 2; ++i) {
        char stem[FILE_NAME_SIZE];
        std::snprintf(stem, sizeof stem, "%s%s", ImageName, suffixes[i]);
        if (!Has_VXL(stem)) continue;
        VoxelDataStruct& slot = *slots[i];
        char name[FILE_NAME_SIZE];
        Stem_File(name, stem, ".VXL");
        delete slot.VoxelLibrary;
        {
            HXFileClass file(name);
            slot.VoxelLibrary = new VoxelLibrary(file, 0);
        }
        // A failed model keeps its slot and its flag but no motion file.
        delete slot.MotionLibrary;
        // Nulled at once, because the continue below would otherwise leave the slot pointing at
        // the deleted motion library.
        slot.MotionLibrary = nullptr;
        if (slot.VoxelLibrary->LoadFailed) continue;
        Stem_File(name, stem, ".HVA");
        HXFileClass file(name);
        slot.MotionLibrary = new MotionLibrary(file);
        VoxelLibrary::LayerInfoStruct const* info = slot.VoxelLibrary->Get_Layer_Info(0, 0);
        if (info != nullptr) slot.MotionLibrary->Scale(info->Scale);
    }
}

// Slot 0 uses the plain name and later slots add their number: 0 gives TUR, 3 gives TUR3. A
// missing file is a failure here, whereas Fetch_Charger_Barrel accepts one.
bool ObjectTypeClass::Fetch_Charger_Turret(char const* name, int n) {
    if (name == nullptr || n < 0 || n >= CHARGER_SLOTS) return false;
    char stem[FILE_NAME_SIZE];
    if (n == 0) {
        std::snprintf(stem, sizeof stem, "%sTUR", name);
    } else {
        std::snprintf(stem, sizeof stem, "%sTUR%d", name, n);
    }
    if (!Has_VXL(stem)) return false;
    if (Load_Voxel_Pair(ChargerTurrets[n], stem)) return true;
    // Load_Voxel_Pair leaves its failed objects in the slot, so they are removed before the
    // failure is reported.
    ChargerTurrets[n].Clear();
    return false;
}

bool ObjectTypeClass::Fetch_Charger_Barrel(char const* name, int n) {
    if (name == nullptr || n < 0 || n >= CHARGER_SLOTS) return false;
    char stem[FILE_NAME_SIZE];
    if (n == 0) {
        std::snprintf(stem, sizeof stem, "%sBARL", name);
    } else {
        std::snprintf(stem, sizeof stem, "%sBARL%d", name, n);
    }
    // A turret without a barrel of its own is allowed.
    if (!Has_VXL(stem)) return true;
    if (Load_Voxel_Pair(ChargerBarrels[n], stem)) return true;
    ChargerBarrels[n].Clear();
    return false;
}

void ObjectTypeClass::Free_Voxels() {
    for (int i = 0; i < CHARGER_SLOTS; ++i) {
        ChargerTurrets[i].Clear();
        ChargerBarrels[i].Clear();
    }
}

#if !TV2_EDITION_QM
// Edits the name in place with fixed letters for two theaters, without the theater table: GACNST
// becomes GTCNST in THEATER_FIRST, and GTCNST becomes GACNST in the arctic. Other theaters, and
// names that do not start with G, N or C followed by A or T, keep their spelling.
char* ObjectTypeClass::Theater_Naming_Convention(char* name, TheaterType theater) const {
    if (name == nullptr || Stem_Length(name) < 2) return name;
    char const first = Lower(name[0]);
    char const second = Lower(name[1]);
    bool const named = (first == 'g' || first == 'n' || first == 'c') && (second == 'a' || second == 't');
    if (!named) return name;
    if (theater == THEATER_FIRST) name[1] = 'T';
    if (theater == ARCTIC_THEATER) name[1] = 'A';
    return name;
}
#endif

// Prefers a loose file for each shared set and falls back to the archives. A set already present
// is skipped, so repeated calls neither leak nor reload.
void ObjectTypeClass::One_Time() {
    struct SetRow {
        ShapeSet const** Set;
        bool* Allocated;
        char const* Name;
    };
    SetRow const rows[] = {
        {&SelectShapes, &SelectShapesAllocated, "PIPBRD.SHP"},
        {&PipShapes, &PipShapesAllocated, "PIPS.SHP"},
        {&Pip2Shapes, &Pip2ShapesAllocated, "PIPS2.SHP"},
        {&TalkBubbleShapes, &TalkBubbleShapesAllocated, "TALKBUBL.SHP"},
    };
    for (SetRow const& row : rows) {
        if (*row.Set != nullptr) continue;
        RawFileClass file(row.Name);
        char* block = static_cast<char*>(Load_Alloc_Data(file));
        if (block != nullptr) {
            // A negative size is clamped to 0 before the cast, which would otherwise turn it into
            // a huge length for the check.
            int const size = file.Size();
            if (!Validate_Shape_Data(block, size_t(size > 0 ? size : 0), row.Name)) {
                // A block that fails the check is freed, and the null then sends this set to the
                // archive fallback below.
                delete[] block;
                block = nullptr;
            }
        }
        *row.Allocated = block != nullptr;
        *row.Set = reinterpret_cast<ShapeSet const*>(block);
        if (block == nullptr) *row.Set = Cached_Shape(row.Name, false);
    }
}

// Only the allocated sets are freed and nulled, so a later One_Time loads those again; borrowed
// sets keep their pointers.
void ObjectTypeClass::Free_One_Time() {
    struct SetRow {
        ShapeSet const** Set;
        bool* Allocated;
    };
    SetRow const rows[] = {
        {&SelectShapes, &SelectShapesAllocated},
        {&PipShapes, &PipShapesAllocated},
        {&Pip2Shapes, &Pip2ShapesAllocated},
        {&TalkBubbleShapes, &TalkBubbleShapesAllocated},
    };
    for (SetRow const& row : rows) {
        if (!*row.Allocated) continue;
        delete[] reinterpret_cast<char const*>(*row.Set);
        *row.Set = nullptr;
        *row.Allocated = false;
    }
}

void ObjectTypeClass::Clear_Voxel_Indexes() {
    // Covers every listed type, since the static buffer emptied next is shared by them all.
    for (int i = 0; i < ObjectTypes.Count(); ++i) ObjectTypes[i]->Empty_Frame_Caches();
    VoxelStaticBuffer.Empty();
}

void ObjectTypeClass::Load_Alpha_Image() {
    // Without a name AlphaImageData keeps its value. Otherwise it is replaced, with null if the
    // file is missing; the shape is borrowed, so the old one needs no delete.
    if (AlphaImageName[0] == '\0') return;
    char name[FILE_NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.SHP", AlphaImageName);
    AlphaImageData = Cached_Shape(name, false);
}

void ObjectTypeClass::Empty_Frame_Caches() {
    for (FrameCacheType& cache : VoxelFrameCaches) cache.Clear();
}

// Changes the second letter in place to the theater's own: with a row letter U, GAPOWR.SHP becomes
// GUPOWR.SHP. The length never changes, so the caller's buffer always suffices. A second letter
// other than A or T blocks the change, so a name already converted to another letter is not
// converted again.
char* Theater_Name_Fixup(char* name, TheaterType theater) {
    if (name == nullptr || theater == THEATER_NONE || Stem_Length(name) < 2) return name;
    TheaterDataType const* row = Theater_Row(theater);
    // A theater the table has no letter for leaves the name alone.
    if (row == nullptr || row->Letter == '\0') return name;
    char const first = Lower(name[0]);
    char const second = Lower(name[1]);
#if TV2_EDITION_QM
    bool const lettered = first == 'c' || first == 'g' || first == 'n' || first == 'y';
#else
    bool const lettered = first == 'c' || first == 'g' || first == 'n';
#endif
    if (lettered && (second == 't' || second == 'a')) name[1] = row->Letter;
    return name;
}

// Puts G second whatever the first letter is, so callers should try the exact name before this
// one.
char* Generic_Theater_Name(char* name) {
    if (name == nullptr || Stem_Length(name) < 2) return name;
    name[1] = 'G';
    return name;
}
