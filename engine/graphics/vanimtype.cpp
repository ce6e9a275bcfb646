// Voxel animation types: defaults, the rules keys, the model they load or share, lookups, the
// checksum and the relinking of a loaded type.
#include "graphics/vanimtype.h"

#include <strings.h>

#include <cstdio>
#include <set>

#include "combat/warhead.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "graphics/voxel.h"
#include "objects/tracker.h"
#include "rules/techtype.h"
#include "originalsave.h"
#include "save/savemap.h"
#include "sound/voc.h"

// Holds the settings by which a kind of voxel debris or meteor flies, and owns or borrows its
// model. The constructor sets defaults and lists the type; Read_INI lays the rules over them and
// then either loads a model file or takes the pair of a techno type. SharesVoxelData records which
// of the two holds. The destructor, Read_INI and Load consult it before BodyVoxel is freed or
// overwritten, because a borrowed pair must be let go without being deleted.
GUID CLSID_VoxelAnimTypeClass = {
    0x2EBB6D66, 0x0D4D, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(VoxelAnimTypeClass, VoxelAnimTypes)

HRESULT VoxelAnimTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_VoxelAnimTypeClass);
}

RTTIType VoxelAnimTypeClass::Fetch_RTTI() const {
    return RTTI_VOXELANIMTYPE;
}

int VoxelAnimTypeClass::Fetch_Object_Size() const {
    return int(sizeof(VoxelAnimTypeClass));
}

// Looked up in the list at each call, not stored in the type.
int VoxelAnimTypeClass::Fetch_Heap_ID() const {
    return VoxelAnimTypes.ID(const_cast<VoxelAnimTypeClass*>(this));
}

// Pieces are not built or placed through their type; they come from the launching constructor of
// VoxelAnimClass.
bool VoxelAnimTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

ObjectClass* VoxelAnimTypeClass::Create_One_Of(HouseClass*) const {
    return nullptr;
}

namespace {

// Degrees to radians with the rules' value of pi.
constexpr double DEGREES = 0.01745277777777778;

// An absent or empty key keeps the field. Otherwise Find_Or_Make may create the named type, so a
// section can refer to one whose own section has not been read yet.
template <class T>
void Read_Type_Key(HXINIClass const& ini, char const* section, char const* key, T*& field) {
    char buffer[128];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) > 0) field = T::Find_Or_Make(buffer);
}

// A name no sound bears keeps the current sound.
int Read_Sound_Key(HXINIClass const& ini, char const* section, char const* key, int current) {
    char buffer[128];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    int const sound = VocClass::From_Name(buffer);
    // A key can thus change a sound but not clear it back to -1.
    return sound != -1 ? sound : current;
}

// An absent key reads as -1 degree; 0 keeps the field.
double Read_Angular(HXINIClass const& ini, char const* section, char const* key, double current) {
    double const value = ini.Get_Float(section, key, -1.0);
    // A key of 10 gives 10 * 0.0174528, about 0.1745 radians.
    return value != 0.0 ? value * DEGREES : current;
}

// Case does not matter and the first match wins. Unlike Read_Type_Key this makes no missing type:
// the caller wants an existing voxel pair.
TechnoTypeClass* Techno_Type_Named(char const* name) {
    for (int i = 0; i < TechnoTypes.Count(); ++i) {
        if (TechnoTypes[i] != nullptr && strcasecmp(TechnoTypes[i]->IDName, name) == 0) return TechnoTypes[i];
    }
    return nullptr;
}

template <class T> void Drop(T*& field, AbstractClass const* thing) {
    if (field != nullptr && static_cast<void const*>(field) == static_cast<void const*>(thing))
        field = nullptr;
}

} // namespace

// The angular limits are kept in radians, though the rules give degrees. The type enters the list
// last, when its fields are set.
VoxelAnimTypeClass::VoxelAnimTypeClass(char const* name)
    : ObjectTypeClass(name), Normalized(false), Translucent(false), SharesVoxelData(false), VoxelIndex(0),
      Duration(30), Elasticity(double(0.8f)), MinAngularVelocity(0.0), MaxAngularVelocity(10.0 * DEGREES),
      MinZVel(3.5), MaxZVel(5.0), MaxXYVel(15.0), IsMeteor(false), Spawns(nullptr), SpawnCount(0),
      StartSound(-1), StopSound(-1), BounceAnim(nullptr), ExpireAnim(nullptr), TrailerAnim(nullptr),
      Damage(0), DamageRadius(0), Warhead(nullptr), AttachedSystem(nullptr), IsVerdite(false) {
    RadarInvisible = true;
    Selectable = true;
    Insignificant = true;
    Immune = true;
    LegalTarget = false;
    JoinsLogicList = true;
    EntersCellContent = false;
    Enter_Type_List(this, VoxelAnimTypes);
}

VoxelAnimTypeClass::VoxelAnimTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

VoxelAnimTypeClass::~VoxelAnimTypeClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(VoxelAnimTypeClass)));
    // Cleared before BodyVoxel is destroyed with the type, which would otherwise free libraries
    // that belong to the source.
    if (SharesVoxelData) {
        BodyVoxel.VoxelLibrary = nullptr;
        BodyVoxel.MotionLibrary = nullptr;
    }
    Leave_Type_List(this, VoxelAnimTypes, VoxelAnimTypeClass_Names);
}

// An index out of range or an empty slot answers an empty string, not null, so the result can be
// printed untested.
char const* VoxelAnimTypeClass::Name_From(int index) {
    if (index < 0 || index >= VoxelAnimTypes.Count() || VoxelAnimTypes[index] == nullptr) return "";
    return VoxelAnimTypes[index]->IDName;
}

// Makes a launch range fit for Remainder to divide by. 30.0 gives 30, while 0.9 is cut to 0 and
// taken as 1; a negative range passes through, as Remainder drops the sign. `told` remembers the
// types already reported, so the message appears once for each.
int VoxelAnimTypeClass::Launch_Modulus(double value) const {
    int const n = fastmath::Trunc32(value);
    if (n != 0) return n;
    static std::set<VoxelAnimTypeClass const*> told;
    if (told.insert(this).second)
        std::fprintf(stderr, "graphics: %s: a launch range of 0 is taken as 1\n", IDName);
    return 1;
}

// The same six links are relinked in Load and checked in VoxelAnimClass::Post_Load_Game; a new
// link to another type needs a line in all three.
void VoxelAnimTypeClass::Detach(AbstractClass const* thing, bool all) {
    ObjectTypeClass::Detach(thing, all);
    if (thing == nullptr) return;
    Drop(Warhead, thing);
    Drop(BounceAnim, thing);
    Drop(ExpireAnim, thing);
    Drop(TrailerAnim, thing);
    Drop(Spawns, thing);
    Drop(AttachedSystem, thing);
}

// Starts from AbstractTypeClass, passing over ObjectTypeClass. Changing that, or the order of the
// calls, changes the checksum. The linked types are not folded in.
void VoxelAnimTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Normalized);
    crc(Translucent);
    crc(SharesVoxelData);
    crc(VoxelIndex);
    crc(Duration);
    crc(Elasticity);
    crc(MinAngularVelocity);
    crc(MaxAngularVelocity);
    crc(MinZVel);
    crc(MaxZVel);
    crc(MaxXYVel);
    crc(IsMeteor);
    crc(SpawnCount);
    crc(StartSound);
    crc(StopSound);
    crc(Damage);
    crc(DamageRadius);
    crc(IsVerdite);
}

// Most keys take the present value as their default, so a second reading changes just what it
// names. When the base finds nothing to read, this class's fields stay as they are.
bool VoxelAnimTypeClass::Read_INI(HXINIClass& ini) {
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    Normalized = ini.Get_Bool(section, "Normalized", Normalized);
    Translucent = ini.Get_Bool(section, "Translucent", Translucent);
    VoxelIndex = ini.Get_Int(section, "VoxelIndex", VoxelIndex);
    Duration = ini.Get_Int(section, "Duration", Duration);
    Elasticity = ini.Get_Float(section, "Elasticity", Elasticity);
    MinAngularVelocity = Read_Angular(ini, section, "MinAngularVelocity", MinAngularVelocity);
    MaxAngularVelocity = Read_Angular(ini, section, "MaxAngularVelocity", MaxAngularVelocity);
    MinZVel = ini.Get_Float(section, "MinZVel", MinZVel);
    MaxZVel = ini.Get_Float(section, "MaxZVel", MaxZVel);
    MaxXYVel = ini.Get_Float(section, "MaxXYVel", MaxXYVel);
    IsMeteor = ini.Get_Bool(section, "IsMeteor", IsMeteor);
    Read_Type_Key(ini, section, "Spawns", Spawns);
    SpawnCount = ini.Get_Int(section, "SpawnCount", SpawnCount);
    StartSound = Read_Sound_Key(ini, section, "StartSound", StartSound);
    StopSound = Read_Sound_Key(ini, section, "StopSound", StopSound);
    Read_Type_Key(ini, section, "BounceAnim", BounceAnim);
    Read_Type_Key(ini, section, "ExpireAnim", ExpireAnim);
    Read_Type_Key(ini, section, "TrailerAnim", TrailerAnim);
    Damage = ini.Get_Int(section, "Damage", Damage);
    DamageRadius = ini.Get_Int(section, "DamageRadius", DamageRadius);
    Read_Type_Key(ini, section, "Warhead", Warhead);
    Read_Type_Key(ini, section, "AttachedSystem", AttachedSystem);
    IsVerdite = ini.Get_Bool(section, "IsVerdite", IsVerdite);

    // These default to false, not to the present state: a later reading that leaves them out turns
    // sharing off and loads the type's own file.
    bool const body = ini.Get_Bool(section, "ShareBodyData", false);
    bool const turret = ini.Get_Bool(section, "ShareTurretData", false);
    bool const barrel = ini.Get_Bool(section, "ShareBarrelData", false);
    // How the pair now held must be let go depends on the old flag, and how the next one is got
    // depends on the new.
    bool const shared_before = SharesVoxelData;
    SharesVoxelData = body || turret || barrel;
    // A pair of our own is freed; a shared pair belongs to its source.
    if (shared_before) {
        BodyVoxel.VoxelLibrary = nullptr;
        BodyVoxel.MotionLibrary = nullptr;
    } else if (SharesVoxelData) {
        BodyVoxel.Clear();
    }
    if (SharesVoxelData) {
        char name[128];
        ini.Get_String(section, "ShareSource", "", name, sizeof name);
        // With no source found both pointers stay null, and the pieces of this type are not drawn.
        TechnoTypeClass const* source = name[0] != '\0' ? Techno_Type_Named(name) : nullptr;
        if (source != nullptr) {
            // When several share keys are set, body wins over turret and turret over barrel.
            VoxelDataStruct const& from = body     ? source->BodyVoxel
                                          : turret ? source->TurretVoxel
                                                   : source->BarrelVoxel;
            // Just the pointers are copied, so the source must keep its libraries for as long as
            // this type uses them.
            BodyVoxel.VoxelLibrary = from.VoxelLibrary;
            BodyVoxel.MotionLibrary = from.MotionLibrary;
        }
    } else {
        // The 8 spare characters hold the extension and the terminator; a longer name would be cut
        // by snprintf, not overrun the buffer.
        char file_name[IDNAME_SIZE + 8];
        std::snprintf(file_name, sizeof file_name, "%s.VXL", ImageName);
        HXFileClass file(file_name);
        VoxelLibrary* model = new VoxelLibrary(file, 0);
        // The old model goes after the new one has been built. A model that failed to load is kept
        // too; Draw_It tests LoadFailed and draws nothing.
        delete BodyVoxel.VoxelLibrary;
        BodyVoxel.VoxelLibrary = model;
    }
    return true;
}

// SharesVoxelData is tested twice with different meanings: before the base load it tells how this
// object got its present pair, afterwards what the file says of the type.
HRESULT VoxelAnimTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    // A shared pair is the source's: the base load must not free it.
    if (SharesVoxelData) {
        BodyVoxel.VoxelLibrary = nullptr;
        BodyVoxel.MotionLibrary = nullptr;
    }
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The links hold values from the saved game until they are relinked, so they must not be
    // followed here.
    Swizzle_Saved(this, Warhead);
    Swizzle_Saved(this, BounceAnim);
    Swizzle_Saved(this, ExpireAnim);
    Swizzle_Saved(this, TrailerAnim);
    Swizzle_Saved(this, Spawns);
    Swizzle_Saved(this, AttachedSystem);
    // The source of a shared pair is not saved: such a type draws nothing until the rules are read.
    if (!SharesVoxelData) {
        // The rules read only the model; the load takes its motion too. A file without it is
        // written as it was until the type changes its model.
        MotionLibrary* const motion_read = nullptr;
        // Asked before Fetch_Voxel_Image, which can fill MotionLibrary and so hide what the file
        // held.
        bool const had_motion =
            Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&BodyVoxel.MotionLibrary));
        // Also noted ahead of the fetch, which may change MaxDimension; the value from the file is
        // then kept for writing back.
        int const size_read = MaxDimension;
        Fetch_Voxel_Image();
        if (!had_motion)
            tv2port_original_keep_read_value(&BodyVoxel.MotionLibrary, &motion_read, sizeof motion_read);
        tv2port_original_keep_read_value(&MaxDimension, &size_read, sizeof size_read);
    }
    return S_OK;
}

// A success code of the base other than S_OK is reported as S_OK; failures pass through unchanged.
HRESULT VoxelAnimTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = ObjectTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}
