// The type record of everything that can stand on the map: its rules and art keys, its shape
// image or voxel models, the theater forms of art file names and the shape sets all objects share.
#pragma once

#include "files/shpref.h"
#include "foundation/index.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "graphics/staticbuffer.h"
#include "objects/abstype.h"

class BuildingClass;
class HouseClass;
class MotionLibrary;
class ObjectClass;
class VoxelLibrary;

// A voxel model and its motion file, both owned.
struct VoxelDataStruct {
    VoxelDataStruct() : VoxelLibrary(nullptr), MotionLibrary(nullptr) {}
    ~VoxelDataStruct() { Clear(); }
    VoxelDataStruct(VoxelDataStruct const&) = delete;
    VoxelDataStruct& operator=(VoxelDataStruct const&) = delete;

    // Deletes both and empties the pair.
    void Clear();

    ::VoxelLibrary* VoxelLibrary;
    ::MotionLibrary* MotionLibrary;
};

class ObjectTypeClass : public AbstractTypeClass {
public:
#if TV2_EDITION_QM
    enum {CHARGER_SLOTS = 18};
#else
    enum { CHARGER_SLOTS = 15 };
#endif
    // Body, turret parts, shadow, further turret parts.
    enum { FRAME_CACHE_COUNT = 4 };
    typedef IndexClass<int, StaticBufferClass::Entry*> FrameCacheType;

    // Every member at its default, ImageName the identifier; enters ObjectTypes.
    ObjectTypeClass(char const* id);
    // Only the image, the per-turret models and the caches are emptied.
    ObjectTypeClass(NoInitClass const& noinit);
    // Leaves ObjectTypes and frees what the type owns.
    ~ObjectTypeClass() override;

    // Empties the models and caches, reads the image, then empties every member that held a
    // pointer and loads the alpha image again by name.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

    bool Read_INI(HXINIClass& ini) override;

    virtual Coord Coord_Fixup(Coord const& coord) const;
    virtual unsigned Get_Ownable() const;
    virtual int Max_Pips() const;
    virtual TPoint3D<int> Pixel_Dimensions() const;
    virtual Coord Lepton_Dimensions() const;
    virtual bool Create_And_Place(Cell const& cell, HouseClass* house) const = 0;
    virtual int Cost_Of(HouseClass* house) const;
    virtual int Time_To_Build() const;
    virtual ObjectClass* Create_One_Of(HouseClass* house) const = 0;
    // Cell offsets ended by (0x7FFF, 0x7FFF).
    virtual Cell const* Occupy_List(bool placement = false) const;
    virtual BuildingClass* Who_Can_Build_Me(bool ignore_docking, bool require_on, bool require_buildable,
                                            HouseClass* house) const;
    virtual ShapeSet const* Get_Cameo_Data() const;
    virtual ShapeSet const* Get_Image_Data() const;

    // The first type of that identifier, case ignored; null for none. Listed types answer first,
    // then `Unlisted_Finder`'s types, which are made as they are found.
    static ObjectTypeClass* From_Name(char const* id);
    static ObjectTypeClass* (*Unlisted_Finder)(char const* id);
    // A shape file of the loaded archives or the data folders, as the type's own art is loaded:
    // the file layer's cached copy, or null for a file that is missing or too short for a shape.
    static ShapeSet const* Load_Cached_Shape(char const* name, bool as_shape = false);
    // Whether an art key's value is a bare file stem: no separators, drive colons or "..".
    static bool Is_Bare_Stem(char const* text);

    // Loads ImageData under the theater's naming rules; null when nothing was found.
    ShapeSet const* Fetch_Normal_Image();
    // Body, turret and barrel models of a voxel type.
    void Fetch_Voxel_Image();
    // Voxel turret and barrel of a unit type drawn from its shape image.
    void Fetch_Aux_Voxel_Image();
    // The models of turret `n` of a multi-turret type; a turret may lack its own barrel.
    bool Fetch_Charger_Turret(char const* name, int n);
    bool Fetch_Charger_Barrel(char const* name, int n);
    void Free_Voxels();
#if !TV2_EDITION_QM
    // The base edition's names of the per-turret loaders.
    bool Load_Charger_Turret(char const* name, int n) {
        return Fetch_Charger_Turret(name, n);
    }
    bool Load_Charger_Barrel(char const* name, int n) {
        return Fetch_Charger_Barrel(name, n);
    }
    void Free_Charger_Voxels() {
        Free_Voxels();
    }
    // The older form of the theater letter rule; nothing calls it.
    char* Theater_Naming_Convention(char* name, TheaterType theater) const;
#endif

    // The shared shape sets: a loose file is read into a set of our own, else the cached copy.
    static void One_Time();
    static void Free_One_Time();
    // Empties every type's rendered-frame caches and the shared frame buffer.
    static void Clear_Voxel_Indexes();

    RGBClass RadialColor;
    ArmorType Armor;
    int Strength;
    ShapeSet const* ImageData;
    bool ImageAllocated;
    ShapeSet const* AlphaImageData;
    VoxelDataStruct BodyVoxel;
    VoxelDataStruct TurretVoxel;
    VoxelDataStruct BarrelVoxel;
    VoxelDataStruct ChargerTurrets[CHARGER_SLOTS];
    VoxelDataStruct ChargerBarrels[CHARGER_SLOTS];
    bool NoSpawnAlt;
    int MaxDimension;
    int CrushSound;
    int AmbientSound;
    char ImageName[IDNAME_SIZE];
    bool AlternateArcticArt;
    bool ArcticArtApplied;
    char AlphaImageName[IDNAME_SIZE];
    bool Theater;
    bool Crushable;
    // Objects of the type are entered into the cells of their footprint; animations and smudges
    // clear it.
    bool HasFootprint = true;
    bool Bombable;
    bool RadarInvisible;
    bool Selectable;
    bool LegalTarget;
    bool Insignificant;
    bool Immune;
    bool JoinsLogicList;
    bool EntersCellContent;
    bool Voxel;
    bool NewTheater;
    bool HasRadialIndicator;
    bool IgnoresFirestorm;
    bool UseLineTrail;
    RGBClass LineTrailColor;
    int LineTrailColorDecrement;
    FrameCacheType VoxelFrameCaches[FRAME_CACHE_COUNT];

    static DynamicVectorClass<ObjectTypeClass*> ObjectTypes;
    static ShapeSet const* SelectShapes;
    static ShapeSet const* PipShapes;
    static ShapeSet const* Pip2Shapes;
    static ShapeSet const* TalkBubbleShapes;
    static bool SelectShapesAllocated;
    static bool PipShapesAllocated;
    static bool Pip2ShapesAllocated;
    static bool TalkBubbleShapesAllocated;

protected:
    // Loads a model pair from STEM.VXL and STEM.HVA into `slot`; false when either failed.
    static bool Load_Voxel_Pair(VoxelDataStruct& slot, char const* stem);

private:
    void Load_Alpha_Image();
    void Empty_Frame_Caches();
};

TV2_ORIGINAL_NAME(ObjectTypeClass, "ObjectTypeClass");

// A shape of the loaded archives or the data folders, which the cache (or the archive) keeps;
// null for a missing file or one too short for a shape header.
ShapeSet const* Cached_Shape(char const* name, bool as_shape);
// The coordinate raised to the ground at its point where it lies below it; never lowered.
Coord Raised_To_Ground(Coord const& coord);
// Rewrites an art file name for a theater: a name whose first letter is one of the theater-art
// letters and whose second is "T" or "A" takes the theater's letter there. Returns `name`.
char* Theater_Name_Fixup(char* name, TheaterType theater);
// The generic-theater form of an art file name: "G" as its second letter. Returns `name`.
char* Generic_Theater_Name(char* name);
