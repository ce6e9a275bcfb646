// The start-up's COM registrations: the application object as an in-process server in the
// registry, its factory, one factory per persistent class, and the running object.
#include <cstdio>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/app.h"
#include "com/com.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/disklaser.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "graphics/vanim.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/cstream.h"
#include "foundation/strtable.h"
#include "frontend/winstub.h"
#include "game/campaign.h"
#include "game/register_classes.h"
#include "game/startup.h"
#include "graphics/vanimtype.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/neuron.h"
#include "houses/side.h"
#include "locomotion/drive.h"
#include "locomotion/droppod.h"
#include "locomotion/fly.h"
#include "locomotion/hover.h"
#include "locomotion/jumpjet.h"
#include "locomotion/mech.h"
#include "locomotion/rocket.h"
#include "locomotion/ship.h"
#include "locomotion/teleport.h"
#include "locomotion/walk.h"
#include "locomotion/tunnel.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/verdite.h"
#include "objects/factory.h"
#include "objects/waypoint.h"
#include "save/register.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#if TV2_EDITION_QM
#include "units/airstrike.h"
#endif
#include "oleauto.h"
#include "originalglobals.h"
#include "winreg.h"

// Makes the program's classes known to COM at start-up. RegisterClasses drives it: it makes sure
// the cipher object can be created, has RegisterServer write the application's registry keys,
// registers the application's factory, walks the Rows table to register one factory per class, and
// finally publishes the running application object. The cookies of the registrations gather in
// RegisteredClasses. The TClassFactoryMake specialisations decide how a factory builds an empty
// object, and the identifiers must have their final values before RegisterClasses runs, because
// the table reads them through pointers.
GUID LIBID_Palemoor = {0xB45A4A80, 0x86DA, 0x11D1, {0xB7, 0x06, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
// Not const, since one edition overwrites this value at start with the one from the game
// executable.
GUID CLSID_TacticalMapClass = {0xCF56B38A, 0x240D, 0x11D2, {0x81, 0x7C, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
// The identifiers from here to the neuron's have no row in the copying lists below, so the values
// written here are the ones registered. Changing one would cut the class off from saves that name
// it by the old value.
GUID CLSID_EventClass = {0x4F0EC393, 0x0A55, 0x11D2, {0xAC, 0xA7, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_ActionClass = {0x4F0EC392, 0x0A55, 0x11D2, {0xAC, 0xA7, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_TriggerClass = {0xC02D1590, 0x0A2A, 0x11D2, {0xAC, 0xA7, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_TriggerTypeClass = {0xC02D1591, 0x0A2A, 0x11D2, {0xAC, 0xA7, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_ScriptClass = {0x42F3A646, 0x0789, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_TagClass = {0x54F6E432, 0x09ED, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_TagTypeClass = {0x54F6E433, 0x09ED, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
GUID CLSID_TeamClass = {0x0E272DCF, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID CLSID_AITriggerTypeClass = {
    0xBA093524, 0x4CF4, 0x11D2, {0xBC, 0x26, 0x00, 0x10, 0x4B, 0x8F, 0xB0, 0x4D}};
GUID CLSID_NeuronClass = {0x241AB316, 0x4CF5, 0x11D2, {0xBC, 0x26, 0x00, 0x10, 0x4B, 0x8F, 0xB0, 0x4D}};

// The identifiers only the game executable holds, copied from it at start once its table gives
// their places; until then the values the engine defines stand, which saves made by the Windows
// release do not share. The light, alpha-image, building-light, campaign and locomotor
// identifiers have their rows beside their definitions, and a class not built yet brings its own.
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CLSID_Palemoor, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(LIBID_Palemoor, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_CompressStream, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_WaveClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TerrainTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TerrainClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SuperWeaponTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SuperWeaponClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TacticalMapClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_CellClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_EMPulseClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SideClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_VerditeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TubeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_WaypointPath, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TemporalClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_AirstrikeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SpawnManagerClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SlaveManagerClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_CaptureManagerClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_DiskLaserClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParasiteClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BombClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_RadSiteClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_VoxelAnimTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_VoxelAnimClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ScriptTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TeamTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_TaskForceClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_UnitTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BuildingTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_AircraftTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_InfantryTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BulletTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_IsometricTileTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_OverlayTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SmudgeTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_UnitClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BuildingClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_AircraftClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_InfantryClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_AnimClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_AnimTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_HouseTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_HouseClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BulletClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_FactoryClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_WarheadTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_WeaponTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParticleClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParticleTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParticleSystemClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParticleSystemTypeClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_FoggedObjectClass, sizeof(GUID), 0)
#else
TV2_ORIGINAL_GLOBAL(CLSID_TemporalClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_SpawnManagerClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_CaptureManagerClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_ParasiteClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_BombClass, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(CLSID_RadSiteClass, sizeof(GUID), 0)
#endif

// The type classes are made by their name constructor with no name, the objects with neither type
// nor house; the rest by their default constructor.
#define TV2_NAMED_FACTORY(CLASS)                                                                             \
    template <> struct TClassFactoryMake<CLASS> {                                                            \
        static CLASS* Make() { return new (std::nothrow) CLASS(static_cast<char const*>(nullptr)); }         \
    };
TV2_NAMED_FACTORY(TerrainTypeClass)
TV2_NAMED_FACTORY(SuperWeaponTypeClass)
TV2_NAMED_FACTORY(SideClass)
TV2_NAMED_FACTORY(VerditeClass)
TV2_NAMED_FACTORY(CampaignClass)
TV2_NAMED_FACTORY(VoxelAnimTypeClass)
TV2_NAMED_FACTORY(ScriptTypeClass)
TV2_NAMED_FACTORY(TeamTypeClass)
TV2_NAMED_FACTORY(TaskForceClass)
TV2_NAMED_FACTORY(TriggerTypeClass)
TV2_NAMED_FACTORY(TagTypeClass)
TV2_NAMED_FACTORY(UnitTypeClass)
TV2_NAMED_FACTORY(BuildingTypeClass)
TV2_NAMED_FACTORY(AircraftTypeClass)
TV2_NAMED_FACTORY(InfantryTypeClass)
TV2_NAMED_FACTORY(BulletTypeClass)
TV2_NAMED_FACTORY(OverlayTypeClass)
TV2_NAMED_FACTORY(SmudgeTypeClass)
TV2_NAMED_FACTORY(AnimTypeClass)
TV2_NAMED_FACTORY(HouseTypeClass)
TV2_NAMED_FACTORY(WarheadTypeClass)
TV2_NAMED_FACTORY(WeaponTypeClass)
TV2_NAMED_FACTORY(ParticleTypeClass)
TV2_NAMED_FACTORY(ParticleSystemTypeClass)
TV2_NAMED_FACTORY(AITriggerTypeClass)
#undef TV2_NAMED_FACTORY

template <> struct TClassFactoryMake<TubeClass> {
    // The arguments only satisfy the constructor: no cell and the first facing. With std::nothrow
    // a lack of memory gives null instead of an exception, which must not travel out through a COM
    // call.
    static TubeClass* Make() { return new (std::nothrow) TubeClass(CELL_NONE, FacingType(0)); }
};
// This type's constructor takes numbers where the other types take a name, so the named form above
// does not fit and empty values are passed instead.
template <> struct TClassFactoryMake<IsometricTileTypeClass> {
    static IsometricTileTypeClass* Make() {
        return new (std::nothrow) IsometricTileTypeClass(0, 0, 0, nullptr, false);
    }
};
// A script made here has no script type yet, so nothing may ask for its type until it has been
// filled in.
template <> struct TClassFactoryMake<ScriptClass> {
    static ScriptClass* Make() { return new (std::nothrow) ScriptClass(nullptr); }
};
// A loaded team is listed and told of what goes, as a made one is.
template <> struct TClassFactoryMake<TeamClass> {
    static TeamClass* Make() { return new (std::nothrow) TeamClass(nullptr, nullptr, nullptr); }
};
// The house starts with a null country. Code that can meet such a house has to allow for that, as
// Is_Passive does when it tests Class before reading it.
template <> struct TClassFactoryMake<HouseClass> {
    static HouseClass* Make() { return new (std::nothrow) HouseClass(nullptr); }
};

namespace {

using Registrar = HRESULT (*)(REFCLSID clsid, DWORD* cookie);

// Gives the factory registration of each class the same plain function signature, so that classes
// of unrelated types can sit in one table. The factory specialisations stand above this point
// because C++ requires a specialisation to be declared before the first use that would instantiate
// the general template.
template <class T> HRESULT Register(REFCLSID clsid, DWORD* cookie) {
    return Register_Class_Factory<T>(clsid, cookie);
}

// One row per persistent class in registration order. A class that is not built yet has no
// registrar: its row keeps its place and registers nothing, so the order of the others holds.
struct ClassRow {
    // Used in the log messages and by Registered_Class_Row; COM itself never sees it, so it need
    // not match the name of the identifier.
    char const* Name;
    // A pointer, not a copy: the identifier may be replaced at start after this table exists, and
    // a copy would keep the engine's own value.
    CLSID const* Id;
    // Null for a class that is not built; RegisterClasses and Registered_Class_Row both test for
    // it.
    Registrar Make;
};

// The order here is the order of registration, and also the order of precedence: when two rows
// carry the same identifier, the earlier one gets it. The airstrike, slave manager and disk laser
// rows exist in one edition only, so an index into the table does not mean the same class in both.
ClassRow const Rows[] = {
    {"CStreamClass", &CLSID_CompressStream, Register<CStreamClass>},
    {"WaveClass", &CLSID_WaveClass, Register<WaveClass>},
    {"TerrainTypeClass", &CLSID_TerrainTypeClass, Register<TerrainTypeClass>},
    {"TerrainClass", &CLSID_TerrainClass, Register<TerrainClass>},
    {"SuperWeaponTypeClass", &CLSID_SuperWeaponTypeClass, Register<SuperWeaponTypeClass>},
    {"SuperClass", &CLSID_SuperWeaponClass, Register<SuperClass>},
    {"Tactical", &CLSID_TacticalMapClass, Register<Tactical>},
    {"CellClass", &CLSID_CellClass, Register<CellClass>},
    {"EMPulseClass", &CLSID_EMPulseClass, Register<EMPulseClass>},
    {"LightSourceClass", &CLSID_LightSource, Register<LightSourceClass>},
    {"SideClass", &CLSID_SideClass, Register<SideClass>},
    {"VerditeClass", &CLSID_VerditeClass, Register<VerditeClass>},
    {"TubeClass", &CLSID_TubeClass, Register<TubeClass>},
    {"CampaignClass", &CLSID_CampaignClass, Register<CampaignClass>},
    {"BuildingLightClass", &CLSID_BuildingLightClass, Register<BuildingLightClass>},
    {"WaypointPathClass", &CLSID_WaypointPath, Register<WaypointPathClass>},
    {"TemporalClass", &CLSID_TemporalClass, Register<TemporalClass>},
#if TV2_EDITION_QM
    {"AirstrikeClass", &CLSID_AirstrikeClass, Register<AirstrikeClass>},
#endif
    {"SpawnManagerClass", &CLSID_SpawnManagerClass, Register<SpawnManagerClass>},
#if TV2_EDITION_QM
    {"SlaveManagerClass", &CLSID_SlaveManagerClass, Register<SlaveManagerClass>},
#endif
    {"CaptureManagerClass", &CLSID_CaptureManagerClass, Register<CaptureManagerClass>},
#if TV2_EDITION_QM
    {"DiskLaserClass", &CLSID_DiskLaserClass, Register<DiskLaserClass>},
#endif
    {"ParasiteClass", &CLSID_ParasiteClass, Register<ParasiteClass>},
    {"BombClass", &CLSID_BombClass, Register<BombClass>},
    {"RadSiteClass", &CLSID_RadSiteClass, Register<RadSiteClass>},
    {"TEventClass", &CLSID_EventClass, Register<TEventClass>},
    {"VoxelAnimTypeClass", &CLSID_VoxelAnimTypeClass, Register<VoxelAnimTypeClass>},
    {"VoxelAnimClass", &CLSID_VoxelAnimClass, Register<VoxelAnimClass>},
    {"TActionClass", &CLSID_ActionClass, Register<TActionClass>},
    {"TriggerClass", &CLSID_TriggerClass, Register<TriggerClass>},
    {"TriggerTypeClass", &CLSID_TriggerTypeClass, Register<TriggerTypeClass>},
    {"ScriptClass", &CLSID_ScriptClass, Register<ScriptClass>},
    {"ScriptTypeClass", &CLSID_ScriptTypeClass, Register<ScriptTypeClass>},
    {"TagClass", &CLSID_TagClass, Register<TagClass>},
    {"TagTypeClass", &CLSID_TagTypeClass, Register<TagTypeClass>},
    {"TeamClass", &CLSID_TeamClass, Register<TeamClass>},
    {"TeamTypeClass", &CLSID_TeamTypeClass, Register<TeamTypeClass>},
    {"TaskForceClass", &CLSID_TaskForceClass, Register<TaskForceClass>},
    {"UnitTypeClass", &CLSID_UnitTypeClass, Register<UnitTypeClass>},
    {"BuildingTypeClass", &CLSID_BuildingTypeClass, Register<BuildingTypeClass>},
    {"AircraftTypeClass", &CLSID_AircraftTypeClass, Register<AircraftTypeClass>},
    {"InfantryTypeClass", &CLSID_InfantryTypeClass, Register<InfantryTypeClass>},
    {"BulletTypeClass", &CLSID_BulletTypeClass, Register<BulletTypeClass>},
    {"IsometricTileTypeClass", &CLSID_IsometricTileTypeClass, Register<IsometricTileTypeClass>},
    {"OverlayTypeClass", &CLSID_OverlayTypeClass, Register<OverlayTypeClass>},
    {"SmudgeTypeClass", &CLSID_SmudgeTypeClass, Register<SmudgeTypeClass>},
    {"UnitClass", &CLSID_UnitClass, Register<UnitClass>},
    {"BuildingClass", &CLSID_BuildingClass, Register<BuildingClass>},
    {"AircraftClass", &CLSID_AircraftClass, Register<AircraftClass>},
    {"InfantryClass", &CLSID_InfantryClass, Register<InfantryClass>},
    {"AnimClass", &CLSID_AnimClass, Register<AnimClass>},
    {"AnimTypeClass", &CLSID_AnimTypeClass, Register<AnimTypeClass>},
    {"HouseTypeClass", &CLSID_HouseTypeClass, Register<HouseTypeClass>},
    {"HouseClass", &CLSID_HouseClass, Register<HouseClass>},
    {"DriveLocomotionClass", &LocomotionClass::CLSIDs::Drive, Register<DriveLocomotionClass>},
    {"JumpjetLocomotionClass", &LocomotionClass::CLSIDs::Jumpjet, Register<JumpjetLocomotionClass>},
    {"HoverLocomotionClass", &LocomotionClass::CLSIDs::Hover, Register<HoverLocomotionClass>},
    {"RocketLocomotionClass", &LocomotionClass::CLSIDs::Rocket, Register<RocketLocomotionClass>},
    {"TunnelLocomotionClass", &LocomotionClass::CLSIDs::Tunnel, Register<TunnelLocomotionClass>},
    {"WalkLocomotionClass", &LocomotionClass::CLSIDs::Walk, Register<WalkLocomotionClass>},
    {"DropPodLocomotionClass", &LocomotionClass::CLSIDs::Droppod, Register<DropPodLocomotionClass>},
    {"FlyLocomotionClass", &LocomotionClass::CLSIDs::Fly, Register<FlyLocomotionClass>},
    {"TeleportLocomotionClass", &LocomotionClass::CLSIDs::Teleport, Register<TeleportLocomotionClass>},
    {"MechLocomotionClass", &LocomotionClass::CLSIDs::Mech, Register<MechLocomotionClass>},
    {"ShipLocomotionClass", &LocomotionClass::CLSIDs::Ship, Register<ShipLocomotionClass>},
    {"BulletClass", &CLSID_BulletClass, Register<BulletClass>},
    {"FactoryClass", &CLSID_FactoryClass, Register<FactoryClass>},
    {"WarheadTypeClass", &CLSID_WarheadTypeClass, Register<WarheadTypeClass>},
    {"WeaponTypeClass", &CLSID_WeaponTypeClass, Register<WeaponTypeClass>},
    {"ParticleClass", &CLSID_ParticleClass, Register<ParticleClass>},
    {"ParticleTypeClass", &CLSID_ParticleTypeClass, Register<ParticleTypeClass>},
    {"ParticleSystemClass", &CLSID_ParticleSystemClass, Register<ParticleSystemClass>},
    {"ParticleSystemTypeClass", &CLSID_ParticleSystemTypeClass, Register<ParticleSystemTypeClass>},
    {"AITriggerTypeClass", &CLSID_AITriggerTypeClass, Register<AITriggerTypeClass>},
    {"NeuronClass", &CLSID_NeuronClass, Register<NeuronClass>},
    {"FoggedObjectClass", &CLSID_FoggedObjectClass, Register<FoggedObjectClass>},
    {"AlphaShapeClass", &CLSID_AlphaShapeClass, Register<AlphaShapeClass>},
};

// A byte comparison is enough, because a GUID's 16 bytes have no padding between its fields.
bool Is_Null(CLSID const& id) {
    static constexpr CLSID none = {};
    return std::memcmp(&id, &none, sizeof id) == 0;
}

bool Same(CLSID const& a, CLSID const& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The registry form of an identifier: upper-case, with braces, 38 characters.
void Registry_Text(GUID const& id, char (&text)[39]) {
    // Room for 32 hexadecimal digits, 4 hyphens, 2 braces and the terminator: 39 in all. The
    // parameter is a reference to an array of exactly that size, so a shorter buffer does not
    // compile.
    WCHAR wide[39] = {};
    StringFromGUID2(id, wide, 39);
    // The length of -1 makes the call convert the terminator too. The text holds only digits,
    // letters A to F, hyphens and braces, so the code page makes no difference.
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, int(sizeof text), nullptr, nullptr);
}

} // namespace

// The count depends on the edition, so callers should ask for it and not keep a number of their
// own.
int Registered_Class_Rows() {
    return int(sizeof Rows / sizeof Rows[0]);
}

// The index is not checked: it must lie from 0 to Registered_Class_Rows() - 1. Either output may
// be null when it is not wanted. The identifier is read at the time of the call, so a call before
// the values are copied at start gives the engine's own.
bool Registered_Class_Row(int index, char const** name, CLSID* id) {
    ClassRow const& row = Rows[index];
    if (name != nullptr) *name = row.Name;
    if (id != nullptr) *id = *row.Id;
    return row.Make != nullptr;
}

// Writes the default value of a key under HKEY_CLASSES_ROOT. "BK.Palemoor" with subkey "CLSID"
// becomes BK.Palemoor\CLSID; a null subkey means the key itself, and a null value only creates the
// key. False means that the key could not be opened or the value not stored.
bool SetRegKeyValue(char const* key, char const* subkey, char const* value) {
    char path[1024];
    if (subkey != nullptr) {
        std::snprintf(path, sizeof path, "%s\\%s", key, subkey);
    } else {
        std::snprintf(path, sizeof path, "%s", key);
    }
    HKEY handle = nullptr;
    // The call opens a key that already exists, so running the registration at each start simply
    // writes the values again.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool stored = true;
    if (value != nullptr) {
        // The null name selects the key's default value. The size counts the terminator, as the
        // registry expects for a REG_SZ string.
        stored = RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<BYTE const*>(value),
                                DWORD(std::strlen(value) + 1)) == ERROR_SUCCESS;
    }
    // Reached whether or not the value was stored, so the handle is closed in both cases.
    RegCloseKey(handle);
    return stored;
}

// Writes the keys by which COM finds the application: two program names that lead to the class
// identifier, and the class key that leads back to them and to this module's file. Each write
// stands alone, so one that does not succeed does not stop the rest, and the result is S_OK in any
// case. UnregisterServer removes the same keys, so a key added here needs an entry there too.
HRESULT RegisterServer() {
    char module[260] = {};
    // The path of the running module itself, which is stored below as the in-process server, so
    // the entry follows the program when it is started from another folder.
    GetModuleFileNameA(ProgramInstance, module, sizeof module);
    char class_text[39];
    char library_text[39];
    Registry_Text(CLSID_Palemoor, class_text);
    Registry_Text(LIBID_Palemoor, library_text);
    // The prefix with its backslash takes 6 characters, the identifier 38 and the terminator 1, 45
    // in all.
    char class_key[64];
    std::snprintf(class_key, sizeof class_key, "CLSID\\%s", class_text);

    // The name with the version number, tied to one release of the class.
    SetRegKeyValue("BK.Palemoor.1", nullptr, "Palemoor");
    SetRegKeyValue("BK.Palemoor.1", "CLSID", class_text);
    SetRegKeyValue("BK.Palemoor", nullptr, "Palemoor");
    // The name without a version points on to the current versioned one, so a client can use it
    // without knowing the number.
    SetRegKeyValue("BK.Palemoor", "CurVer", "BK.Palemoor.1");
    SetRegKeyValue("BK.Palemoor", "CLSID", class_text);
    SetRegKeyValue(class_key, nullptr, "Palemoor");
    // The way back from the identifier to both names, the versioned one first.
    SetRegKeyValue(class_key, "ProgID", "BK.Palemoor.1");
    SetRegKeyValue(class_key, "VersionIndependentProgID", "BK.Palemoor");
    char insertable[96];
    // COM reads this key by its presence, so it gets no value and its handle is closed as soon as
    // it is made.
    std::snprintf(insertable, sizeof insertable, "%s\\NotInsertable", class_key);
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, insertable, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(handle);
    SetRegKeyValue(class_key, "InprocServer32", module);
    SetRegKeyValue(class_key, "Typelib", library_text);

    // The COM layer has no type libraries: the call only reports itself.
    ITypeLib* library = nullptr;
    // Should a library come back all the same, the reference taken by the call is given up at
    // once.
    if (SUCCEEDED(LoadTypeLib(u"TV2.TLB", &library)) && library != nullptr)
        reinterpret_cast<IUnknown*>(library)->Release();
    return S_OK;
}

// RegDeleteKeyA does not remove a key that still has subkeys, so both loops and the last call go
// from the children up to the parent. A key that is not there only makes its own call fail, and
// the rest go on.
HRESULT UnregisterServer() {
    char class_text[39];
    Registry_Text(CLSID_Palemoor, class_text);
    char class_key[64];
    std::snprintf(class_key, sizeof class_key, "CLSID\\%s", class_text);
    for (char const* key : {"BK.Palemoor\\CurVer", "BK.Palemoor\\CLSID", "BK.Palemoor",
                            "BK.Palemoor.1\\CLSID", "BK.Palemoor.1"})
        RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    // These are the subkeys that RegisterServer puts under the class key. One left out here would
    // keep the class key itself from being deleted below.
    for (char const* sub :
         {"ProgID", "VersionIndependentProgID", "NotInsertable", "InprocServer32", "Typelib"}) {
        char path[128];
        std::snprintf(path, sizeof path, "%s\\%s", class_key, sub);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
    }
    RegDeleteKeyA(HKEY_CLASSES_ROOT, class_key);
    return S_OK;
}

namespace {

// Whether the cipher object can be made; the made one goes at once.
bool Cipher_Available() {
    // The only dependable test is to create the object: a registry entry alone does not show that
    // its library can be loaded.
    IUnknown* cipher = nullptr;
    if (FAILED(CoCreateInstance(CLSID_BlowfishObject, nullptr, 0x17, IID_IUnknown,
                                reinterpret_cast<void**>(&cipher))) ||
        cipher == nullptr)
        return false;
    // The object served only as a test, so its single reference is dropped and nothing is kept.
    cipher->Release();
    return true;
}

} // namespace

// Returns 0 when the cipher object can be made and 1 when it cannot. Trouble with a single class
// does not change the result: that class is left without a factory and the others are still
// registered.
int RegisterClasses() {
    bool failed = !Cipher_Available();
    if (failed) {
        // The cipher may merely be unregistered on this machine. Its library is then loaded by
        // name and asked to register itself, and the object is tried once more. Without the
        // library or its entry point the first answer stands.
        HMODULE library = LoadLibraryA("blowfish.dll");
        if (library != nullptr) {
            using Entry = HRESULT (*)();
            // The step through a plain function pointer type keeps compilers from warning about a
            // cast between unlike function types.
            auto const entry = reinterpret_cast<Entry>(
                reinterpret_cast<void (*)()>(GetProcAddress(library, "DllRegisterServer")));
            if (entry != nullptr) {
                entry();
                // The entry's own result is not used; whether the object can now be made is what
                // counts.
                failed = !Cipher_Available();
            }
            // The registration outlives the loaded library, as COM loads it again by itself when
            // the object is next asked for.
            FreeLibrary(library);
        }
    }

    RegisterServer();

    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets one registration serve any number of requests. The cookie is kept
    // because COM needs it to withdraw the factory later.
    if (SUCCEEDED(CoRegisterClassObject(CLSID_Palemoor, &PmrFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &cookie)))
        RegisteredClasses.Add(cookie);

    // The identifiers taken so far and whose they are. A second registration of one would
    // replace the first, and a saved object of the first class would load as the second.
    struct Taken {
        CLSID const* Id;
        char const* Name;
    };
    // Sized for the two entries below plus one for each row, so it cannot run over even when all
    // the rows register.
    Taken taken[2 + sizeof Rows / sizeof Rows[0]];
    int taken_count = 0;
    // These two come first so that a row carrying either identifier is turned away like any other
    // duplicate. The cipher's is reserved even when the object could not be made.
    taken[taken_count++] = {&CLSID_BlowfishObject, "the cipher object"};
    taken[taken_count++] = {&CLSID_Palemoor, "the application object"};

    // Both lists collect names so that each kind is reported in one line after the loop and not
    // once per class.
    char unbuilt[1024] = "";
    char unknown[512] = "";
    // The tests run in a fixed order: no registrar, no identifier, identifier already taken, and
    // only then the registration itself. Each of them passes on to the next row, so one class
    // never holds up another.
    for (ClassRow const& row : Rows) {
        if (row.Make == nullptr) {
            // Appends at the present end and passes only the room that is left. A full buffer cuts
            // the names short but stays terminated, so the remaining size never falls below 1.
            std::snprintf(unbuilt + std::strlen(unbuilt), sizeof unbuilt - std::strlen(unbuilt), " %s",
                          row.Name);
            continue;
        }
        // An identifier only the game executable gives, not found there: no class to name.
        if (Is_Null(*row.Id)) {
            // This test has to come before the search for duplicates: two identifiers that were
            // not given are equal, and the second would be reported as belonging to the first.
            // Once " WaveClass" is in the list, the next name goes in at offset 10 with 502 bytes
            // left.
            std::snprintf(unknown + std::strlen(unknown), sizeof unknown - std::strlen(unknown), " %s",
                          row.Name);
            continue;
        }
        // Stays null when no earlier entry has the identifier; otherwise the search stops at the
        // match, whose name goes into the message.
        Taken const* owner = nullptr;
        for (int i = 0; i < taken_count && owner == nullptr; ++i)
            if (Same(*taken[i].Id, *row.Id)) owner = &taken[i];
        if (owner != nullptr) {
            char text[39];
            Registry_Text(*row.Id, text);
            std::fprintf(stderr, "startup: no factory for %s: its class identifier %s is that of %s\n",
                         row.Name, text, owner->Name);
            // The later class goes without a factory, so the earlier owner keeps its identifier
            // and its saved objects still load as what they are.
            continue;
        }
        // Cleared for each row so that the cookie of the previous class cannot be mistaken for
        // this one's.
        cookie = 0;
        // On failure neither the cookie nor the identifier is recorded, so RegisteredClasses holds
        // only registrations that took effect and the identifier stays free for a later row.
        if (FAILED(row.Make(*row.Id, &cookie))) continue;
        RegisteredClasses.Add(cookie);
        // Recorded only after success. The pointer leads to the identifier itself, which outlives
        // this array.
        taken[taken_count++] = {row.Id, row.Name};
    }
    if (unbuilt[0] != '\0')
        std::fprintf(stderr, "startup: no factory yet for the classes not built:%s\n", unbuilt);
    if (unknown[0] != '\0')
        std::fprintf(stderr,
                     "startup: no factory for classes whose identifier the executable did not give:%s\n",
                     unknown);

    // Lets other programs find the running application by its identifier. The weak form does not
    // keep the object alive, so the entry has to be withdrawn with the stored number before the
    // object goes away. The cast picks one interface of the object to stand for it.
    RegisterActiveObject(static_cast<IApplication*>(&ApplicationInstance), CLSID_Palemoor, ACTIVEOBJECT_WEAK,
                         &dwRegisterPalemoor);

    // The message waits until all the registrations have been tried, so the box does not hold them
    // up, and it appears only when the cipher is missing.
    if (failed) {
        Wide_Message_Box(nullptr, StringTable::LoadString("TXT_PREPARECOM_FAILED"),
                         StringTable::LoadString("TXT_SHORT_TITLE"), MB_OK | MB_ICONEXCLAMATION);
    }
    return failed ? 1 : 0;
}
