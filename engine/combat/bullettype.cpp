// Projectile types: their rules and art keys, the lookups, CRC and saving.
#include "combat/bullettype.h"

#include <cstdio>
#include <cstring>

#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/typenames.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "rules/rules.h"
#include "save/savemap.h"

GUID CLSID_BulletTypeClass = {0x5AF2CE77, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(BulletTypeClass, BulletTypes)

namespace {

// A type key: a name makes the type when none bears it; "none" or "<none>" clears the pointer.
template <class T>
void Read_Type_Key(HXINIClass const& ini, char const* section, char const* key, T*& field) {
    char buffer[128];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) > 0) field = T::Find_Or_Make(buffer);
}

unsigned char Read_Byte(HXINIClass const& ini, char const* section, char const* key, unsigned char value) {
    return static_cast<unsigned char>(ini.Get_Int(section, key, value));
}

// Turn steps are 16 bits wide and an 8-bit rate past a half turn wraps to the wrong way round.
void Report_Wide_Turn(char const* name, int rot) {
    if (rot >= 128) {
        std::fprintf(stderr, "combat: %s: ROT %d is half a turn per frame or more; kept as read\n", name,
                     rot);
    }
}

void Copy_Name(char* to, size_t size, char const* from) {
    size_t const length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// An image name leads to files only as a bare stem; any other leaves the type without one.
void Drop_Unsafe_Image(char const* id, char* image, char const* how) {
    if (ObjectTypeClass::Is_Bare_Stem(image)) return;
    std::fprintf(stderr, "combat: %s: %simage \"%s\" is not a file name; the type has none\n", id, how,
                 image);
    image[0] = '\0';
}

} // namespace

BulletTypeClass::BulletTypeClass(char const* name)
    : ObjectTypeClass(name), Airburst(false), Floater(false), SubjectToCliffs(false),
      SubjectToElevation(false), SubjectToWalls(false), VeryHigh(false), Shadow(true), Arcing(false),
      Dropping(false), Level(false), Inviso(false), Proximity(false), Ranged(false), Rotates(false),
      Inaccurate(false), FlakScatter(false), AA(false), AG(true), Degenerates(false), Bouncy(false),
      AnimPalette(false), FirersPalette(false), Cluster(1), AirburstWeapon(nullptr), ShrapnelWeapon(nullptr),
      ShrapnelCount(0), DetonationAltitude(0), Vertical(false), Elasticity(0.75), Acceleration(3), Color(0),
      Trailer(nullptr), ROT(0), CourseLockDuration(0), SpawnDelay(3), ScaledSpawnDelay(0), Scalable(false),
      Arm(0), AnimLow(0), AnimHigh(0), AnimRate(0), Flat(false) {
    RadarInvisible = true;
    Selectable = false;
    LegalTarget = false;
    Insignificant = true;
    Immune = true;
    JoinsLogicList = true;
    EntersCellContent = false;
    AbstractTypePtrTracker.Add(this);
    Enter_Type_List(this, BulletTypes);
}

BulletTypeClass::BulletTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

BulletTypeClass::~BulletTypeClass() {
    if (!AbstractTypesLeaving::Has_Left(this)) AbstractTypePtrTracker.Delete(this);
    Leave_Type_List(this, BulletTypes, BulletTypeClass_Names);
    Trailer = nullptr;
    AirburstWeapon = nullptr;
    ShrapnelWeapon = nullptr;
}

int BulletTypeClass::From_Name(char const* name) {
    if (name == nullptr || Same_Type_Name("<none>", name)) return -1;
    int const index = TFrom_Name(BulletTypes, BulletTypeClass_Names, name);
    if (index >= 0) return index;
    BulletTypeClass* made = new BulletTypeClass(name);
    return Entered_Index(made, BulletTypes);
}

char const* BulletTypeClass::Name_From(int index) {
    if (index < 0 || index >= BulletTypes.Count() || BulletTypes[index] == nullptr) return nullptr;
    return BulletTypes[index]->IDName;
}

HRESULT BulletTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BulletTypeClass);
}

RTTIType BulletTypeClass::Fetch_RTTI() const {
    return RTTI_BULLETTYPE;
}

int BulletTypeClass::Fetch_Object_Size() const {
    return int(sizeof(BulletTypeClass));
}

int BulletTypeClass::Fetch_Heap_ID() const {
    return BulletTypes.ID(const_cast<BulletTypeClass*>(this));
}

void BulletTypeClass::Detach(AbstractClass const* thing, bool all) {
    ObjectTypeClass::Detach(thing, all);
    if (Trailer == thing) Trailer = nullptr;
}

bool BulletTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

ObjectClass* BulletTypeClass::Create_One_Of(HouseClass*) const {
    return nullptr;
}

void BulletTypeClass::SetScaledSpawnDelay(int delay) {
    ScaledSpawnDelay = delay;
}

Coord BulletTypeClass::Coord_Fixup(Coord const& coord) const {
    Coord fixed = coord;
    int const ground = Map.Get_Height_GL(coord);
    if (fixed.Z <= ground) fixed.Z = ground + 1;
    return fixed;
}

void BulletTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Airburst);
    crc(Shadow);
    crc(Arcing);
    crc(Dropping);
    crc(Level);
    crc(Inviso);
    crc(Proximity);
    crc(Ranged);
    crc(Rotates);
    crc(Inaccurate);
    crc(FlakScatter);
    crc(AA);
    crc(AG);
    crc(Degenerates);
    crc(Bouncy);
    crc(Elasticity);
    crc(Acceleration);
    crc(ROT);
    crc(Arm);
    crc(Flat);
}

bool BulletTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = ObjectTypeClass::Read_INI(ini);
    // Without a section of its own the type keeps its identifier as its image name.
    if (!result) {
        Drop_Unsafe_Image(IDName, ImageName, "");
        return result;
    }
    char const* section = IDName;

    Arm = ini.Get_Int(section, "Arm", Arm);
    ROT = ini.Get_Int(section, "ROT", ROT);
    Report_Wide_Turn(IDName, ROT);
    CourseLockDuration = ini.Get_Int(section, "CourseLockDuration", CourseLockDuration);
    Elasticity = ini.Get_Float(section, "Elasticity", Elasticity);
    Acceleration = ini.Get_Int(section, "Acceleration", Acceleration);
    Color = ini.Get_Scheme_Index(section, "Color", Color);
    Arcing = ini.Get_Bool(section, "Arcing", Arcing);
    Floater = ini.Get_Bool(section, "Floater", Floater);
    SubjectToCliffs = ini.Get_Bool(section, "SubjectToCliffs", SubjectToCliffs);
    SubjectToElevation = ini.Get_Bool(section, "SubjectToElevation", SubjectToElevation);
    SubjectToWalls = ini.Get_Bool(section, "SubjectToWalls", SubjectToWalls);
    VeryHigh = ini.Get_Bool(section, "VeryHigh", VeryHigh);
    Shadow = ini.Get_Bool(section, "Shadow", Shadow);
    Dropping = ini.Get_Bool(section, "Dropping", Dropping);
    Level = ini.Get_Bool(section, "Level", Level);
    Inviso = ini.Get_Bool(section, "Inviso", Inviso);
    Proximity = ini.Get_Bool(section, "Proximity", Proximity);
    Ranged = ini.Get_Bool(section, "Ranged", Ranged);
    Inaccurate = ini.Get_Bool(section, "Inaccurate", Inaccurate);
    FlakScatter = ini.Get_Bool(section, "FlakScatter", FlakScatter);
    AA = ini.Get_Bool(section, "AA", AA);
    AG = ini.Get_Bool(section, "AG", AG);
    Degenerates = ini.Get_Bool(section, "Degenerates", Degenerates);
    Bouncy = ini.Get_Bool(section, "Bouncy", Bouncy);
    Airburst = ini.Get_Bool(section, "Airburst", Airburst);
    Cluster = Bound_Int(ini, section, "Cluster", ini.Get_Int(section, "Cluster", Cluster), 0,
                        BOUND_MADE_AT_ONCE, "combat");
    Scalable = ini.Get_Bool(section, "Scalable", Scalable);

    // Without an Image key of its own the type has no art section. A name that is no bare file
    // stem was refused, with its line, by the object type's reader, whose name stands.
    char image[128];
    ini.Get_String(section, "Image", "", image, sizeof image);
    if (ObjectTypeClass::Is_Bare_Stem(image)) Copy_Name(ImageName, sizeof ImageName, image);
    // The name kept may be the identifier, which no rule keeps to a file name.
    Drop_Unsafe_Image(IDName, ImageName, "");
    char const* art = ImageName;
    // The art file's look-up cache knows its last section by the name's address, which is this
    // buffer whatever it now holds: a changed name must not find the old section.
#if TV2_EDITION_QM
    ArtINI.Reset();
#endif
    if (ImageName[0] != '\0') {
        Read_Type_Key(ArtINI, art, "Trailer", Trailer);
        SpawnDelay = ArtINI.Get_Int(art, "SpawnDelay", SpawnDelay);
        Rotates = !ArtINI.Get_Bool(art, "Rotates", !Rotates);
        Flat = ArtINI.Get_Bool(art, "Flat", Flat);
    }
    Read_Type_Key(ini, section, "AirburstWeapon", AirburstWeapon);
    Read_Type_Key(ini, section, "ShrapnelWeapon", ShrapnelWeapon);
    // Below zero the count shrinks with the firer's distance, from the value's size.
    ShrapnelCount =
        Bound_Int(ini, section, "ShrapnelCount", ini.Get_Int(section, "ShrapnelCount", ShrapnelCount),
                  -BOUND_MADE_AT_ONCE, BOUND_MADE_AT_ONCE, "combat");
    DetonationAltitude = ini.Get_Int(section, "DetonationAltitude", DetonationAltitude);
    Vertical = ini.Get_Bool(section, "Vertical", Vertical);
    FirersPalette = ini.Get_Bool(section, "FirersPalette", FirersPalette);
    AnimLow = Read_Byte(ArtINI, art, "AnimLow", AnimLow);
    AnimHigh = Read_Byte(ArtINI, art, "AnimHigh", AnimHigh);
    AnimRate = Read_Byte(ArtINI, art, "AnimRate", AnimRate);
    AnimPalette = ArtINI.Get_Bool(art, "AnimPalette", AnimPalette);

    if (!Inviso) Fetch_Normal_Image();
    if (Voxel) Fetch_Voxel_Image();
    return result;
}

HRESULT BulletTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    Drop_Unsafe_Image(IDName, ImageName, "saved ");
    // The saved image pointers belong to the saving run: the models and the shape come by name.
    if (Voxel) Fetch_Voxel_Image();
    Fetch_Normal_Image();
    Swizzle_Saved(this, Trailer);
    Swizzle_Saved(this, AirburstWeapon);
    Swizzle_Saved(this, ShrapnelWeapon);
    return S_OK;
}

HRESULT BulletTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectTypeClass::Save(stream, clear_dirty);
}
