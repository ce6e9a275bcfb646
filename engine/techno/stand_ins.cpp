// Stand-ins of the techno objects until their subsystem is built: no selection answers a click,
// and the kill bookkeeping only records whom it would credit.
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

// The things made untargetable, in order, for the tests of the callers.
DynamicVectorClass<AbstractClass const*> UntargetableCalls;

void AbstractClass::BecomeUntargetable() {
    STAND_IN("AbstractClass::BecomeUntargetable");
    UntargetableCalls.Add(this);
}

// Without sensors and partial cloaks, a cloaked techno is hidden from everyone and any other is
// seen as it is.
VisualType TechnoClass::Visual_Character(bool, HouseClass const*) const {
    STAND_IN("TechnoClass::Visual_Character");
    return CloakState == 2 ? VISUAL_UNSEEN : VISUAL_SOLID;
}
