// Aircraft types: their defaults, keys, lookups, record and placement answers.
#include "units/airctype.h"

#include <cstring>

#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "units/aircraft.h"

// GetClassID hands this out as the identity of the type, so changing it would change what saved
// records are known by.
GUID CLSID_AircraftTypeClass = {0xAE8B33D9, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(AircraftTypeClass, AircraftTypes)

ShapeSet const* AircraftTypeClass::LRotorData = nullptr;
// Both rotor pointers are shared by the whole class and stay null until One_Time has run.
ShapeSet const* AircraftTypeClass::RRotorData = nullptr;

// These defaults matter beyond construction: Read_INI passes each current value as the fallback,
// so a key that is absent leaves the value set here.
AircraftTypeClass::AircraftTypeClass(char const* name)
    : TechnoTypeClass(name, SPEED_WINGED), ArrayIndex(-1), Carryall(false), Trailer(nullptr), SpawnDelay(3),
      Rotors(false), CustomRotor(false), Landable(false),
#if TV2_EDITION_QM
      FlyBy(false), FlyBack(false),
#endif
      AirportBound(false), Fighter(false) {
    Set_Kind_Flags(false, false, false, true, false, false, true);
    RotCount = 32;
    MoveToShroud = false;
    Enter_Type_List(this, AircraftTypes);
    // The index can only be asked for after the type has entered the list; until then it holds -1.
    ArrayIndex = Entered_Index(this, AircraftTypes);
}

// Sets none of the aircraft fields, and unlike the named constructor does not enter the type in
// the list.
AircraftTypeClass::AircraftTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

AircraftTypeClass::~AircraftTypeClass() {
    Leave_Type_List(this, AircraftTypes, AircraftTypeClass_Names);
}

HRESULT AircraftTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AircraftTypeClass);
}

HRESULT AircraftTypeClass::Load(IStream* stream) {
    // Raised before the base load, so even a load that fails counts as a change of the type names.
    ++TypeNamesGeneration;
    HRESULT const result = TechnoTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The loaded value is the pointer as it was when saved. It must be registered here to be
    // turned into the live animation type.
    Swizzle_Saved(this, Trailer);
    Fetch_Voxel_Image();
    Fetch_Normal_Image();
    return S_OK;
}

HRESULT AircraftTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = TechnoTypeClass::Save(stream, clear_dirty);
    // Success codes other than S_OK, such as S_FALSE, are reported as plain S_OK.
    return FAILED(result) ? result : S_OK;
}

RTTIType AircraftTypeClass::Fetch_RTTI() const {
    return RTTI_AIRCRAFTTYPE;
}

int AircraftTypeClass::Fetch_Object_Size() const {
    return int(sizeof(AircraftTypeClass));
}

int AircraftTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

// Aircraft come from factories, maps and reinforcements, never from a cell.
bool AircraftTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

ObjectClass* AircraftTypeClass::Create_One_Of(HouseClass* house) const {
    // The cast is needed because an aircraft keeps a changeable type while this method is const.
    // Each call makes a new object.
    return new AircraftClass(const_cast<AircraftTypeClass*>(this), house);
}

// Trailer, spawn delay, carrying and the fly-by keys stay out of the checksum.
void AircraftTypeClass::Compute_CRC(CRCEngine& crc) const {
    // A running checksum depends on order, so moving one of these lines changes the result even
    // when the values are the same.
    TechnoTypeClass::Compute_CRC(crc);
    crc(Rotors);
    crc(CustomRotor);
    crc(Landable);
    crc(AirportBound);
    crc(Fighter);
    crc(ArrayIndex);
}

// Keys come from two places: the type's own section in the file passed in, and the section named
// after its image in the art file. Because present values serve as defaults, a second file can be
// read over the first and change only the keys it names.
bool AircraftTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // When the base read fails, the aircraft's own fields keep their values.
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    char const* const section = IDName;
    char const* const art = ImageName;
    Landable = ini.Get_Bool(section, "Landable", Landable);
    AirportBound = ini.Get_Bool(section, "AirportBound", AirportBound);
    Fighter = ini.Get_Bool(section, "Fighter", Fighter);
    Carryall = ini.Get_Bool(section, "Carryall", Carryall);
    Rotors = ArtINI.Get_Bool(art, "Rotors", Rotors);
    CustomRotor = ArtINI.Get_Bool(art, "CustomRotor", CustomRotor);
    char trailer[128] = {};
    // An empty value keeps the trailer; "none" clears it.
    if (ArtINI.Get_String(art, "Trailer", "", trailer, sizeof trailer) > 0 && trailer[0] != '\0') {
        Trailer = AnimTypeClass::Find_Or_Make(trailer);
    }
    // Like the flags, an absent key keeps the earlier delay, which is 3 on a new type.
    SpawnDelay = ArtINI.Get_Int(art, "SpawnDelay", SpawnDelay);
#if TV2_EDITION_QM
    // Read from the rules section, where the fly-by missions look for them.
    FlyBy = ini.Get_Bool(section, "FlyBy", FlyBy);
    FlyBack = ini.Get_Bool(section, "FlyBack", FlyBack);
#endif
    return true;
}

Coord AircraftTypeClass::Lepton_Dimensions() const {
    // One cell of 256 leptons each way and two map levels high, the same for every aircraft type.
    return Coord(256, 256, 2 * LEVEL_LEPTON_H);
}

Cell const* AircraftTypeClass::Occupy_List(bool) const {
    // The list is static because the caller receives a pointer to it, which must outlive the call.
    // A walk over it stops at the second entry.
    static Cell const list[] = {Cell(0, 0), Cell(0x7FFF, 0x7FFF)};
    return list;
}

bool AircraftTypeClass::CanUseWaypoint() const {
    return false;
}

bool AircraftTypeClass::CanAttackMove() const {
    return false;
}

// The editions fetch the files by different routes but fill the same two pointers. The data is
// used in place as a shape set, without conversion.
void AircraftTypeClass::One_Time() {
#if TV2_EDITION_QM
    LRotorData = static_cast<ShapeSet const*>(FileSystem::LoadFile("LROTOR.SHP", false));
    RRotorData = static_cast<ShapeSet const*>(FileSystem::LoadFile("RROTOR.SHP", false));
#else
    LRotorData = static_cast<ShapeSet const*>(MixFileClass::Retrieve("LROTOR.SHP"));
    RRotorData = static_cast<ShapeSet const*>(MixFileClass::Retrieve("RROTOR.SHP"));
#endif
}
