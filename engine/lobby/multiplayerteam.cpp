// The game modes' teams, the teams' alliances and the houses' start positions.
#include "lobby/multiplayerteam.h"

#include <cstdio>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "session/session.h"

using namespace modes;

namespace {

void Delete_Teams(DynamicVectorClass<MultiplayerTeam*>& teams) {
    for (int i = 0; i < teams.Count(); ++i) delete teams[i];
    teams.Clear();
}

WideWstring Number_Text(int number) {
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d", number);
    WCHAR wide[16] = {};
    for (int i = 0; narrow[i] != '\0'; ++i) wide[i] = WCHAR(narrow[i]);
    return WideWstring(wide);
}

bool Same_Name(WCHAR const* a, WCHAR const* b) {
    for (; *a != 0 || *b != 0; ++a, ++b) {
        if (*a != *b) return false;
    }
    return true;
}

// The session player whose name is the house's, found as the start assignment finds it.
NodeNameType* Player_Of_House(HouseClass const* house) {
    for (int i = 0; i < Session.Players.Count(); ++i) {
        NodeNameType* node = Session.Players[i];
        if (node != nullptr && Same_Name(node->Name, house->UINameText)) return node;
    }
    return nullptr;
}

#if TV2_EDITION_QM
void Record_Owner(int position, int house) {
    if (Scen != nullptr && position >= 0 && position < ScenarioClass::START_POSITION_COUNT)
        Scen->StartPositionHouses[position] = house;
}
#endif

} // namespace

bool Is_Start_Observer(int house_index) {
    HouseClass* house = house_index >= 0 && house_index < Houses.Count() ? Houses[house_index] : nullptr;
    if (house == nullptr || !house->IsHuman) return false;
    NodeNameType const* player = Player_Of_House(house);
    return player != nullptr && player->Team_Id == -1;
}

// ---- The team objects ----

bool MultiplayerTeam::IsTeamIncluded(int player) {
    return player >= 0 && player < Session.Players.Count();
}

bool MultiplayerTeam::SetPlayerTeam(int player) {
    bool const included = IsTeamIncluded(player);
    if (included && Session.Players[player] != nullptr) Session.Players[player]->Team_Id = TeamNumber;
    return included;
}

int MultiplayerTeam::CountMembers() const {
    int count = 0;
    for (int i = 0; i < Session.Players.Count(); ++i) {
        if (Session.Players[i] != nullptr && Session.Players[i]->Team_Id == TeamNumber) count++;
    }
    return count;
}

int MultiplayerTeam::AddToList(HWND combo) const {
    LRESULT const item = SendMessageA(combo, COMBO_ADD, 0, LPARAM(Name.get()));
    SendMessageA(combo, COMBO_SET_DATA, WPARAM(item), LPARAM(TeamNumber));
    return int(item);
}

MultiplayerObserverTeam::MultiplayerObserverTeam()
    : MultiplayerTeam(StringTable::LoadString("MP:ObserverTeam"), -1) {}

MultiplayerSiegeDefenderTeam::MultiplayerSiegeDefenderTeam()
    : MultiplayerTeam(StringTable::LoadString("MP:DefenderTeam"), 1) {}

#if TV2_EDITION_QM
bool Siege_Only_Spectators_Remain(int player) {
#else
bool MultiplayerSiegeDefenderTeam::IsTeamIncluded(int player) {
    if (!MultiplayerTeam::IsTeamIncluded(player)) return false;
#endif
    for (int i = 0; i < Session.Players.Count(); ++i) {
        if (i != player && Session.Players[i] != nullptr && Session.Players[i]->Team_Id == 1) return false;
    }
    return true;
}

MultiplayerSiegeAttackerTeam::MultiplayerSiegeAttackerTeam()
    : MultiplayerTeam(StringTable::LoadString("MP:AttackerTeam"), 2) {}

MultiplayerTeam* Create_Battle_Team(int number) {
    return new MultiplayerBattleTeam(Number_Text(number).get(), number);
}

// ---- The mode's team operations ----

void MultiplayerGameMode::CreateMPTeams(DynamicVectorClass<MultiplayerTeam*>& teams) {
    teams.Add(new MultiplayerObserverTeam);
    for (int i = 1; i <= Session.MaxPlayers; ++i) teams.Add(Create_Battle_Team(i));
}

MultiplayerTeam* MultiplayerGameMode::GetTeam(int number) {
    if (Teams.Count() <= 2) {
        Delete_Teams(Teams);
        CreateMPTeams(Teams);
    }
    for (int i = 0; i < Teams.Count(); ++i) {
        if (Teams[i]->TeamNumber == number) return Teams[i];
    }
    return nullptr;
}

void MultiplayerGameMode::PopulateTeamDropdown(HWND combo, DynamicVectorClass<MultiplayerTeam*>& teams,
                                               int selected) {
    SendMessageA(combo, COMBO_RESET, 0, 0);
    for (int i = 0; i < teams.Count(); ++i) {
        LRESULT const item = SendMessageA(combo, COMBO_ADD, 0, LPARAM(teams[i]));
        if (teams[i]->TeamNumber == selected) SendMessageA(combo, COMBO_SELECT, WPARAM(item), 0);
        SendMessageA(combo, COMBO_SET_DATA, WPARAM(item), LPARAM(teams[i]));
    }
}

void MultiplayerGameMode::PopulateTeamDropdownForPlayer(HWND combo, int player) {
    SendMessageA(combo, COMBO_RESET, 0, 0);
    Delete_Teams(Teams);
    CreateMPTeams(Teams);
    if (player < 0 || player >= Session.Players.Count() || Session.Players[player] == nullptr) return;
    int const team = Session.Players[player]->Team_Id;
    for (int i = 0; i < Teams.Count(); ++i) {
        LRESULT const item = SendMessageA(combo, COMBO_ADD, 0, LPARAM(Teams[i]->Name.get()));
        if (Teams[i]->TeamNumber == team) SendMessageA(combo, COMBO_SELECT, WPARAM(item), 0);
        SendMessageA(combo, COMBO_SET_DATA, WPARAM(item), LPARAM(Teams[i]));
    }
}

#if TV2_EDITION_QM
int House_Team(int house) {
    return house >= 0 && house < Houses.Count() && Houses[house] != nullptr ? Houses[house]->Team : -2;
}

bool MultiplayerGameMode::AllyTeams() {
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* first = Houses[i];
        if (first == nullptr || Is_Passive(first)) continue;
        int const team = first->Team;
        if (team == -1 || team == -2) continue;
        for (int j = i + 1; j < Houses.Count(); ++j) {
            HouseClass* second = Houses[j];
            if (second == nullptr || Is_Passive(second) || second->Team != team) continue;
            first->Make_Ally(second, false);
            second->Make_Ally(first, false);
        }
    }
    return true;
}
#else
int MultiplayerGameMode::TeamOfHouse(int house) {
    for (int i = 0; i < Session.Players.Count(); ++i) {
        if (Session.Players[i] != nullptr && Session.Players[i]->HouseIndex == house)
            return Session.Players[i]->Team_Id;
    }
    return -1;
}

bool MultiplayerGameMode::AllyTeams() {
    return true;
}
#endif

// ---- Start positions ----

Cell& MultiplayerGameMode::AssignStartingPositionsToHouse(Cell& result, int house,
                                                          DynamicVectorClass<Cell> const& cells,
                                                          bool* taken) {
    int const n = cells.Count() < START_FLAGS ? cells.Count() : START_FLAGS;
    bool const observer = Is_Start_Observer(house);
    int first_taken = -1;
    for (int k = 0; k < n && first_taken < 0; ++k) {
#if TV2_EDITION_QM
        if (Scen->Start_Position_House(k) != -1) first_taken = k;
#else
        if (taken[k]) first_taken = k;
#endif
    }
    if (n == 0) {
        result = CELL_NONE;
        return result;
    }
    if (first_taken < 0) {
        ObserverTookCell = false;
        ObserverCellHandedOn = false;
        int const r = Scen->RandomNumber(0, n - 1);
        taken[r] = true;
#if TV2_EDITION_QM
        Record_Owner(r, house);
#endif
        if (observer) {
            ObserverTookCell = true;
            Debug_Line("Observer observing random cell: %d (%d,%d)\n", r, cells[r].X, cells[r].Y);
        } else {
            Debug_Line("First cell taken: %d (%d,%d)\n", r, cells[r].X, cells[r].Y);
        }
        result = cells[r];
        return result;
    }
    if (ObserverTookCell && !ObserverCellHandedOn) {
        ObserverCellHandedOn = true;
#if TV2_EDITION_QM
        Record_Owner(first_taken, house);
#endif
        result = cells[first_taken];
        return result;
    }
    if (observer) {
        ObserverTookCell = true;
        ObserverCellHandedOn = true;
        Debug_Line("Observer Observing cell: %d (%d,%d)\n", first_taken, cells[first_taken].X,
                   cells[first_taken].Y);
        result = cells[first_taken];
        return result;
    }
    int best = -1;
    int best_score = -1;
    for (int j = 0; j < n; ++j) {
        if (taken[j]) continue;
        int score = 0;
        for (int k = 0; k < n; ++k) {
            if (taken[k]) score += Cell_Distance(cells[j], cells[k]);
        }
        if (score > best_score) {
            best = j;
            best_score = score;
        }
    }
    if (best < 0) {
        // More houses than starts: the house's own waypoint, else the map's centre, alike on every
        // machine.
        result = No_Free_Start(house);
        return result;
    }
    taken[best] = true;
#if TV2_EDITION_QM
    Record_Owner(best, house);
#endif
    Debug_Line("Starting cell taken: %d (%d,%d)\n", best, cells[best].X, cells[best].Y);
    result = cells[best];
    return result;
}

bool MultiplayerGameMode::StartingPositionsToHouseBaseCells(bool official) {
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
#if TV2_EDITION_QM
    // The starts the lobby chose.
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house)) continue;
        int const start = house->StartPosition;
        if (start == -2 || start < 0 || start >= cells.Count()) continue;
        house->Set_Base_Spawn_Cell(cells[start]);
        Record_Owner(start, i);
    }
#else
    bool taken[START_FLAGS] = {};
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house)) continue;
        // An observer's house has no country.
        Debug_Line("Assigning Starting Points for house %d (%s)\n", i,
                   house->Class != nullptr ? house->Class->IDName : "no country");
        Cell cell;
        AssignStartingPositionsToHouse(cell, i, cells, taken);
        Set_Start(house, cell);
    }
#endif
    return true;
}

#if TV2_EDITION_QM
bool MultiplayerGameMode::StartingPositionsToHouseBaseCells2(bool official) {
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
    bool taken[START_FLAGS] = {};
    for (int k = 0; k < START_FLAGS; ++k) taken[k] = Scen->Start_Position_House(k) != -1;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house)) continue;
        int owned = -1;
        for (int k = 0; k < cells.Count(); ++k) {
            if (Scen->Start_Position_House(k) == i) owned = k;
        }
        if (owned >= 0) {
            house->Set_Base_Spawn_Cell(cells[owned]);
            continue;
        }
        Cell cell;
        AssignStartingPositionsToHouse(cell, i, cells, taken);
        house->Set_Base_Spawn_Cell(cell);
    }
    return true;
}
#endif

// ---- What the mode files share ----

int modes::Cell_Distance(Cell const& a, Cell const& b) {
    int const dx = short(a.X - b.X);
    int const dy = short(a.Y - b.Y);
    return int(fastmath::sqrt(double(dx * dx + dy * dy)));
}

void modes::Set_Start(HouseClass* house, Cell const& cell) {
#if TV2_EDITION_QM
    house->Set_Base_Spawn_Cell(cell);
#else
    house->BaseCenter = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
#endif
}

Coord modes::Base_Coord(HouseClass const* house) {
#if TV2_EDITION_QM
    return house->Get_Base_Coord();
#else
    return house->BaseCenter;
#endif
}

Cell modes::Base_Cell(HouseClass const* house) {
#if TV2_EDITION_QM
    return house->Get_Base_Center();
#else
    return Cell(short(house->BaseCenter.X / 256), short(house->BaseCenter.Y / 256));
#endif
}

Cell modes::No_Free_Start(int house) {
    Cell start = Scen->Is_Valid_Waypoint(house) ? Scen->Get_Waypoint_Cell(house) : CELL_NONE;
    if (start == CELL_NONE) {
        TRect<int> const& size = Map.MapSize;
        start = Cell(short(size.X + size.Width / 2), short(size.Y + size.Height / 2));
    }
    std::fprintf(stderr, "game modes: no free start for house %d; it starts at %d,%d\n", house, start.X,
                 start.Y);
    return start;
}
