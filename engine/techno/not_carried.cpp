// The techno and foot operations that later subsystems build: each says "not carried" once and
// then fails as the routine would, or does what the layer below does. A few keep the one field
// their callers rely on, so that a dying object never stays referenced.
#include "foundation/standin.h"
#include "techno/foot.h"
#include "techno/techno.h"

bool TechnoClass::Is_Move_Override() const {
    NOT_CARRIED("TechnoClass::Is_Move_Override");
    return false;
}

Cell TechnoClass::GetLastFlightMapCoords() const {
    NOT_CARRIED("TechnoClass::GetLastFlightMapCoords");
    return CELL_NONE;
}

void TechnoClass::SetLastFlightMapCoords(Cell const&) {
    NOT_CARRIED("TechnoClass::SetLastFlightMapCoords");
}

bool TechnoClass::Can_Deploy_Now() const {
    NOT_CARRIED("TechnoClass::Can_Deploy_Now");
    return false;
}

bool TechnoClass::Crash(ObjectClass*) {
    NOT_CARRIED("TechnoClass::Crash");
    return false;
}

void TechnoClass::Reacquire_Target() {
    NOT_CARRIED("TechnoClass::Reacquire_Target");
}

void TechnoClass::Draw_Text_Overlay(Point2D const&, Point2D const&, TRect<int> const&) const {
    NOT_CARRIED("TechnoClass::Draw_Text_Overlay");
}

void TechnoClass::ClearDisguise() {
    NOT_CARRIED("TechnoClass::ClearDisguise");
    Disguised = false;
    Disguise = nullptr;
    DisguisedAsHouse = nullptr;
}

#if TV2_EDITION_QM
bool TechnoClass::ForceCreate(Coord&, unsigned) {
    NOT_CARRIED("TechnoClass::ForceCreate");
    return false;
}

#endif

bool FootClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    NOT_CARRIED("FootClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, object, ignore_keys);
}

bool FootClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                  bool ignore_keys) {
    NOT_CARRIED("FootClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, cell, clicked, ignore_keys);
}
