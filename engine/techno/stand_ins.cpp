// Stand-ins of the techno objects until their subsystem is built: no selection answers a click,
// the kill bookkeeping only records whom it would credit, and moving objects answer from their
// tables.
#include "foundation/standin.h"
#include "map/cell.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/select.h"
#include "techno/techno.h"

DynamicVectorClass<TechnoKillRecord> TechnoKillRecords;

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}

#if TV2_EDITION_QM
void TechnoClass::Record_The_Kill(HouseClass* house) {
    STAND_IN("TechnoClass::Record_The_Kill");
    TechnoKillRecords.Add({"record", house});
}

void TechnoClass::RegisterDestruction(TechnoClass* source) {
    STAND_IN("TechnoClass::RegisterDestruction");
    TechnoKillRecords.Add({"register", source});
}
#else
void TechnoClass::Record_The_Kill(TechnoClass* source) {
    STAND_IN("TechnoClass::Record_The_Kill");
    TechnoKillRecords.Add({"record", source});
}
#endif

MoveType FootClass::Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*, bool) const {
    STAND_IN("FootClass::Can_Enter_Cell");
    if (cell == nullptr) return MOVE_NO;
    for (int i = 0; i < BlockedCells.Count(); ++i) {
        if (BlockedCells[i].Where == cell->CellID) return BlockedCells[i].Answer;
    }
    return MOVE_OK;
}

MZoneType FootClass::Movement_Zone() const {
    STAND_IN("FootClass::Movement_Zone");
    return TypeMovementZone;
}

// The type's production time.
int TechnoClass::Time_To_Build() const {
    STAND_IN("TechnoClass::Time_To_Build");
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->Time_To_Build() : 0;
}

// No abilities and no scattering yet: no techno has an ability, and a warned techno stays where
// it is, recording the warning.
bool TechnoClass::Is_Elite() const {
    return Veterancy.Is_Elite();
}

// Without weapon slots the type's primary weapon is the one equipped.
bool TechnoClass::Is_Weapon_Equipped() const {
    STAND_IN("TechnoClass::Is_Weapon_Equipped");
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->GetWeapon(0).WeaponType != nullptr;
}

bool TechnoClass::Has_Ability(int) const {
    STAND_IN("TechnoClass::Has_Ability");
    return false;
}

void TechnoClass::Scatter(Coord const&, bool, bool) {
    STAND_IN("TechnoClass::Scatter");
}

// Without locomotors a foot object is going nowhere and keeps no slope of its own.
void FootClass::Force_New_Slope(int) {
    STAND_IN("FootClass::Force_New_Slope");
}

bool FootClass::Is_Moving_Here(Coord const&) const {
    STAND_IN("FootClass::Is_Moving_Here");
    return false;
}

// The things made untargetable, in order, for the tests of the callers.
DynamicVectorClass<AbstractClass const*> UntargetableCalls;

void AbstractClass::BecomeUntargetable() {
    STAND_IN("AbstractClass::BecomeUntargetable");
    UntargetableCalls.Add(this);
}

// Without sensors and partial cloaks, a cloaked techno is hidden from everyone and any other is
// seen as it is.
int TechnoClass::Visual_Character(bool, HouseClass const*) const {
    STAND_IN("TechnoClass::Visual_Character");
    return CloakState == 2 ? 5 : 0;
}
