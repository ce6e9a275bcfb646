// Aircraft types: their defaults, lookups and placement answers.
#include "units/airctype.h"

#include "foundation/globals.h"

GUID CLSID_AircraftTypeClass = {0xAE8B33D9, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(AircraftTypeClass, TechnoTypeClass, AircraftTypes, RTTI_AIRCRAFTTYPE,
                          CLSID_AircraftTypeClass)

ShapeSet const* AircraftTypeClass::LRotorData = nullptr;
ShapeSet const* AircraftTypeClass::RRotorData = nullptr;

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
    ArrayIndex = Entered_Index(this, AircraftTypes);
}

AircraftTypeClass::AircraftTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

AircraftTypeClass::~AircraftTypeClass() {
    Leave_Type_List(this, AircraftTypes, AircraftTypeClass_Names);
}

void AircraftTypeClass::Compute_CRC(CRCEngine& crc) const {
    TechnoTypeClass::Compute_CRC(crc);
}

bool AircraftTypeClass::Read_INI(HXINIClass& ini) {
    return TechnoTypeClass::Read_INI(ini);
}

Coord AircraftTypeClass::Lepton_Dimensions() const {
    return Coord(256, 256, 2 * LEVEL_LEPTON_H);
}

Cell const* AircraftTypeClass::Occupy_List(bool) const {
    static Cell const list[] = {Cell(0, 0), Cell(0x7FFF, 0x7FFF)};
    return list;
}

bool AircraftTypeClass::CanUseWaypoint() const {
    return false;
}

bool AircraftTypeClass::CanAttackMove() const {
    return false;
}
