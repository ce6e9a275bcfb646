// Aircraft on the map: their making and ending, their two COM faces, placement, sight, the
// checksum and the saved record. The landing answers and the mission gate are aircraft_fly.cpp,
// the [Aircraft] lines aircraft_ini.cpp.
#include "units/aircraft.h"

#include "buildings/building.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "triggers/tag.h"
#include "units/airctype.h"

GUID CLSID_AircraftClass = {0x0E272DC2, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

AircraftClass::AircraftClass(AircraftTypeClass* type, HouseClass* house) : FootClass(house), Class(type) {
    if (type != nullptr) Make_Type_Locomotor(this, type);
    Init();
    Aircraft.Add(this);
    Enter_Target_Index(this);
}

AircraftClass::AircraftClass(NoInitClass const& noinit) : FootClass(noinit) {}

AircraftClass::~AircraftClass() {
    if (GameActive && Class != nullptr) {
        if (House != nullptr && House->Can_Build(Class, false, false) == -1) House->IsRecalcNeeded = true;
        Kill_Cargo(nullptr);
        if (Team != nullptr) {
            Team->Remove(this, -1, false);
            Team = nullptr;
        }
        if (House != nullptr) House->Tracking_Remove(this);
        FootClass::Limbo();
        Class = nullptr;
    }
    Detach_This_From_All(this, true);
    Leave_List(Aircraft, static_cast<AircraftClass const*>(this));
    Leave_Target_Index(this);
    IsAlive = false;
}

HRESULT AircraftClass::QueryInterface(REFIID iid, void** out) {
    HRESULT const result = FootClass::QueryInterface(iid, out);
    if (SUCCEEDED(result) || out == nullptr) return result;
    if (iid != IID_IFlyControl) return result;
    *out = static_cast<IFlyControl*>(this);
    AddRef();
    return S_OK;
}

ULONG AircraftClass::AddRef() {
    return FootClass::AddRef();
}

ULONG AircraftClass::Release() {
    return FootClass::Release();
}

HRESULT AircraftClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AircraftClass);
}

void AircraftClass::Post_Load_Game() {
    for (int i = 0; i < Aircraft.Count(); ++i) {
        AircraftClass* const plane = Aircraft[i];
        if (plane != nullptr) plane->Class = Loaded_Of_Kind(plane->Class, RTTI_AIRCRAFTTYPE);
    }
}

// The locomotor comes with the foot object's record; the IFlyControl face is this object's own.
HRESULT AircraftClass::Load(IStream* stream) {
    Leave_Target_Index(this);
    HRESULT const result = FootClass::Load(stream);
    if (SUCCEEDED(result)) {
        Swizzle_Saved(this, Class);
        Swizzle_Saved(this, PreferredDock);
    }
    Reenter_Target_Index(this);
    return result;
}

HRESULT AircraftClass::Save(IStream* stream, BOOL clear_dirty) {
    return FootClass::Save(stream, clear_dirty);
}

RTTIType AircraftClass::Fetch_RTTI() const {
    return RTTI_AIRCRAFT;
}

int AircraftClass::Fetch_Object_Size() const {
    return sizeof(AircraftClass);
}

ObjectTypeClass const* AircraftClass::Class_Of() const {
    return Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
}

TechnoTypeClass const* AircraftClass::Techno_Type_Class() const {
    return Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
}

// The country's veteran lists hold vehicles only so far, so no aircraft starts veteran yet.
void AircraftClass::Init() {
    TechnoClass::Init();
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type != nullptr) {
        PrimaryFacing.Set_ROT(type->ROT);
        SecondaryFacing.Set_ROT(type->ROT);
        SecondaryFacing.Set(PrimaryFacing.Current());
        Set_Height_AGL(type->GetFlightLevel());
        Ammo = type->InitialAmmo != -1 ? type->InitialAmmo : type->Ammo;
        Strength = type->Strength;
        PredictedStrength = type->Strength;
    }
    if (House != nullptr) House->Tracking_Add(this);
}

void AircraftClass::Detach(AbstractClass const* thing, bool all) {
    FootClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (static_cast<AbstractClass const*>(PreferredDock) == thing) PreferredDock = nullptr;
    if (static_cast<AbstractClass const*>(Class) == thing) Class = nullptr;
}

bool AircraftClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (FootClass::Detach_Changes(thing, all)) return true;
    return thing != nullptr && (static_cast<AbstractClass const*>(PreferredDock) == thing ||
                                static_cast<AbstractClass const*>(Class) == thing);
}

void AircraftClass::Compute_CRC(CRCEngine& crc) const {
    FootClass::Compute_CRC(crc);
    crc(IsCargoFlight);
    crc(SpareFlag1);
    crc(SpareFlag2);
    crc(int(DropPassesLeft));
}

namespace {

// The rockets that fly as aircraft are up only while their locomotor moves them.
bool Is_Rocket_Type(AircraftTypeClass const* type) {
    if (type == nullptr || Rule == nullptr) return false;
    return type == Rule->V3Rocket.Type || type == Rule->DMisl.Type;
}

} // namespace

bool AircraftClass::In_Air() const {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (Is_Rocket_Type(type)) return Locomotor && Locomotor->Is_Moving_Now();
    return IsOnMap && Get_Height_AGL() >= 2 * LEVEL_LEPTON_H;
}

bool AircraftClass::On_Ground() const {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (Is_Rocket_Type(type)) return !(Locomotor && Locomotor->Is_Moving_Now());
    return IsOnMap && Get_Height_AGL() < 2 * LEVEL_LEPTON_H;
}

// A landed aircraft is mended and stolen like a vehicle.
#if TV2_EDITION_QM
bool AircraftClass::IsStrange() const {
#else
bool AircraftClass::Considered_Vehicle() const {
#endif
    return On_Ground();
}

LayerType AircraftClass::In_Which_Layer() const {
    if (!Locomotor) return FootClass::In_Which_Layer();
    return Locomotor->In_Which_Layer();
}

char const* AircraftClass::Full_Name() const {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    return type != nullptr ? type->Full_Name() : FootClass::Full_Name();
}

DirType AircraftClass::Turret_Facing() const {
    return SecondaryFacing.Current();
}

DirType AircraftClass::Fire_Direction() const {
    return SecondaryFacing.Current();
}

bool AircraftClass::IsNotWarpingIn() const {
    return CanAdvancePlan;
}

// Aircraft pay their rounds per attack pass instead.
void AircraftClass::Reduce_Ammunition() {}

// Inside the map an aircraft starts landed; one that comes from outside, or will not land, flies.
bool AircraftClass::Unlimbo(Coord const& coord, DirType facing) {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    Coord place = coord;
    if (type == nullptr || !type->MissileSpawn) {
        place.Z = Map.Get_Height_GL(coord);
        if (type != nullptr && (IsScriptedFlight || !Map.In_Local_Radar(coord)))
            place.Z += type->GetFlightLevel();
    }
    if (!FootClass::Unlimbo(place, facing)) return false;
    if (type != nullptr) {
        WeaponTypeClass const* const primary = type->GetWeapon(0).WeaponType;
        if (!type->Selectable || !type->Landable || (primary != nullptr && primary->Camera))
            IsScriptedFlight = true;
    }
    if (Cargo.How_Many() > 0) IsCargoFlight = true;
    SecondaryFacing.Set(facing);
    Stage.Set_Stage(0);
    Stage.Set_Rate(1);
    Set_Speed(type != nullptr && Get_Height_AGL() == type->GetFlightLevel() ? 1.0 : 0.0);
    return true;
}

// Nothing of the scenario asks for the sight of sightless aircraft yet, so they reveal nothing.
void AircraftClass::Look(bool incremental, bool permanent) {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr || House == nullptr) return;
    int const radius = Get_Height_AGL() == 0 ? 1 : type->Sight;
    if (radius == 0) return;
    Coord const at = Center_Coord();
    Map.RevealArea2(&at, radius, House, incremental ? 1 : 0, permanent, false, true, false);
    Map.RevealArea2(&at, radius, House, incremental ? 1 : 0, permanent, false, true, true);
}

// The dock last chosen is kept while it still says yes to docking.
BuildingClass* AircraftClass::TryNearestDockBuilding(TypeList<BuildingTypeClass*>* types, unsigned,
                                                     unsigned mode) const {
    AircraftClass* const self = const_cast<AircraftClass*>(this);
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type != nullptr && type->AirportBound && PreferredDock != nullptr) {
        if (self->Transmit_Message(RadioMessageType(15), PreferredDock) == RADIO_ROGER) return PreferredDock;
    }
    self->PreferredDock = nullptr;
    self->PreferredDock = FootClass::TryNearestDockBuilding(types, 0, mode);
    return PreferredDock;
}
