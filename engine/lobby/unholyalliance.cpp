// The unholy alliance: bases are forced on and every house gets the base units of all sides.
#include "game/multiscn.h"
#include "houses/house.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/unit.h"
#include "units/unittype.h"

bool UnholyAlliance::AssignTeams() {
    Session.Options.Bases = true;
    return true;
}

bool UnholyAlliance::AssignTeamsAtStart() {
    Session.Options.Bases = true;
    return true;
}

bool UnholyAlliance::CheckStartConditions(WideWstring& reason) {
    if (!Session.Options.Bases) return false;
    return MultiplayerGameMode::CheckStartConditions(reason);
}

namespace {

// A vehicle of the type, first at the cell three right and down of the base when asked, else at or
// near the base cell; deleted when it finds no place.
bool Place_Base_Unit(UnitTypeClass const* type, HouseClass* house, Cell const& base, bool offset) {
    if (type == nullptr) return false;
    auto* unit = new UnitClass(const_cast<UnitTypeClass*>(type), house);
    if (offset) {
        Cell const near(short(base.X + 3), short(base.Y + 3));
        if (unit->Unlimbo(Coord(near.X * 256 + 128, near.Y * 256 + 128, 0), DirType{0, 0})) return true;
    }
    if (Scan_Place_Object(unit, base, 3)) return true;
    delete unit;
    return false;
}

} // namespace

bool UnholyAlliance::SpawnBaseUnits(HouseClass* house, int&) {
    TypeList<UnitTypeClass const*> const& list = Rule->BaseUnit;
    Cell const base = modes::Base_Cell(house);
#if TV2_EDITION_QM
    bool placed = true;
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (!Place_Base_Unit(list[i], house, base, i == 0)) placed = false;
    }
    return placed;
#else
    bool const first = list.Count() > 0 && Place_Base_Unit(list[0], house, base, true);
    bool const second = list.Count() > 1 && Place_Base_Unit(list[1], house, base, false);
    return first && second;
#endif
}
