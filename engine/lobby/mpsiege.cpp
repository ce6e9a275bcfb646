// The siege: one besieged defender (team 1) against the attackers (team 2); team 0 is no team.
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/multiplayerteam.h"
#include "rules/rules.h"
#include "session/session.h"
#include "buildings/building.h"
#include "buildings/builtype.h"

using namespace modes;

namespace {

NodeNameType* First_Defender() {
    for (int i = 0; i < Session.Players.Count(); ++i) {
        NodeNameType* node = Session.Players[i];
        if (node != nullptr && node->Team_Id == 1) return node;
    }
    return nullptr;
}

} // namespace

bool MultiplayerSiege::AssignTeams() {
    MultiplayerGameMode::AssignTeams();
    for (int i = 0; i < Session.Players.Count(); ++i) {
        if (Session.Players[i] != nullptr) Session.Players[i]->Team_Id = i == 0 ? 1 : 2;
    }
    return true;
}

bool MultiplayerSiege::CheckStartConditions(WideWstring& reason) {
    char const* refusal = nullptr;
    bool defender = false;
    bool attacker = false;
    for (int i = 0; i < Session.Players.Count() && refusal == nullptr; ++i) {
        NodeNameType const* node = Session.Players[i];
        if (node == nullptr || node->Team_Id == 0) continue;
        if (node->Team_Id != 1 && node->Team_Id != 2) {
            refusal = "MP:IllegalTeam";
        } else if (node->Team_Id == 1) {
            if (defender) refusal = "MP:OnlyOneBeseiged";
            defender = true;
        } else {
            attacker = true;
        }
    }
    if (refusal == nullptr && !defender) refusal = "MP:NoDefender";
    if (refusal == nullptr && !attacker) refusal = "MP:NoAttackers";
    if (refusal == nullptr) return true;
    reason = StringTable::LoadString(refusal);
    return false;
}

void MultiplayerSiege::CreateMPTeams(DynamicVectorClass<MultiplayerTeam*>& teams) {
    teams.Add(new MultiplayerObserverTeam);
    teams.Add(new MultiplayerSiegeDefenderTeam);
    teams.Add(new MultiplayerSiegeAttackerTeam);
}

#if TV2_EDITION_QM
bool MultiplayerSiege::StartingPositionsToHouseBaseCells2(bool official) {
#else
bool MultiplayerSiege::StartingPositionsToHouseBaseCells(bool official) {
#endif
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
    NodeNameType const* defender = First_Defender();
    if (defender == nullptr || defender->HouseIndex < 0 || defender->HouseIndex >= Houses.Count())
        return false;
    int const index = defender->HouseIndex;
    HouseClass* house = Houses[index];
    if (house == nullptr || Is_Passive(house) || cells.Count() == 0) return false;
    Debug_Line("Assigning Starting Points for Defending house %d (%s)\n", index, house->Class->IDName);
    bool taken[START_FLAGS] = {};
    taken[0] = true;
    Set_Start(house, cells[0]);
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* other = Houses[i];
        if (i == index || other == nullptr || Is_Passive(other)) continue;
        Debug_Line("Assigning Starting Points for Attacking house %d (%s)\n", i, other->Class->IDName);
        Cell cell;
        AssignStartingPositionsToHouse(cell, i, cells, taken);
        Set_Start(other, cell);
    }
    return true;
}

bool MultiplayerSiege::SpawnBaseUnits(HouseClass* house, int& budget) {
    int const index = Houses.ID(house);
    NodeNameType const* player = nullptr;
    for (int i = 0; i < Session.Players.Count() && player == nullptr; ++i) {
        if (Session.Players[i] != nullptr && Session.Players[i]->HouseIndex == index)
            player = Session.Players[i];
    }
    if (player == nullptr) {
        MultiplayerGameMode::SpawnBaseUnits(house, budget);
        return false;
    }
    if (player->Team_Id != 1) return MultiplayerGameMode::SpawnBaseUnits(house, budget);
#if TV2_EDITION_QM
    BuildingTypeClass const* type = house->FirstBuildableFromArray(Rule->BuildConst);
#else
    BuildingTypeClass const* type = house->Get_First_Ownable(Rule->BuildConst);
#endif
    Coord const at = Base_Coord(house);
    Cell const cell = Base_Cell(house);
    if (type == nullptr) return false;
    ObjectClass* building = type->Create_One_Of(house);
    if (building == nullptr) return false;
    if ((at != COORD_NONE && building->Unlimbo(at, DirType{0, 0})) || Scan_Place_Object(building, cell, 1))
        return true;
    delete building;
    return false;
}
