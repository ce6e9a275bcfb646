// A team that leaves the map as the game decides it, for the suites of the objects that ask:
// in action on a move to a waypoint whose cell lies outside the visible map. The scenario and the
// map must be there; the team has no members of its own.
#pragma once

#include "game/scenario.h"
#include "map/map.h"
#include "triggers/script.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"

namespace tv2test {

class LeavingTeam {
public:
    enum { WAYPOINT = 97 };

    explicit LeavingTeam(HouseClass* house) {
        saved_ = Scen->Get_Waypoint_Cell(WAYPOINT);
        Cell outside = CELL_NONE;
        for (short k = 1; k < 512 && outside == CELL_NONE; k++)
            if (!Map.In_Local_Radar(Cell{k, k}, true)) outside = Cell{k, k};
        Scen->Set_Waypoint(WAYPOINT, outside);
        script_ = new ScriptTypeClass("LEAVESCRIPT");
        script_->Add_Mission(3, WAYPOINT);
        type_ = new TeamTypeClass("LEAVETEAM");
        type_->Script = script_;
        Team = new TeamClass(type_, house, nullptr);
        Team->Script->CurrentMission = 0;
        Set(true);
    }
    ~LeavingTeam() {
        delete Team;
        delete type_;
        delete script_;
        Scen->Set_Waypoint(WAYPOINT, saved_);
    }
    LeavingTeam(LeavingTeam const&) = delete;
    LeavingTeam& operator=(LeavingTeam const&) = delete;

    // Out of action the same team stays on the map.
    void Set(bool leaving) { Team->IsInAction = leaving; }
    bool Found() const { return Scen->Get_Waypoint_Cell(WAYPOINT) != CELL_NONE; }

    TeamClass* Team = nullptr;

private:
    ScriptTypeClass* script_ = nullptr;
    TeamTypeClass* type_ = nullptr;
    Cell saved_ = CELL_NONE;
};

} // namespace tv2test
