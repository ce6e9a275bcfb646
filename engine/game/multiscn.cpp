// A multiplayer map's houses and forces. Every draw comes from the scenario's generator in one
// order, so that every machine makes the same houses, start cells and units.
#include "game/multiscn.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "techno/techno.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Sets up the sides of a multiplayer match in two stages. Assign_Houses turns the session's
// players and computer slots into houses; later Multiplayer_Last_Minute_Fixups puts forces on the
// map, through the session's game mode or else Create_Units, and then sees to crates, computer
// money and alliances. Create_Units takes its cells from Build_Start_Waypoint_List, spreads the
// houses over them with Farthest_Entry and sets objects down with Scan_Place_Object. The stages
// share Houses, Session, Rule, Map and the scenario's generator, so adding, dropping or moving one
// draw shifts the results that follow it.
HouseClass* ObserverHouse = nullptr;
bool EaseComputersForHumans = true;

namespace {

// Null stands for an index outside HouseTypes, such as a name that was not found; Make_Fixed_House
// makes no house then.
HouseTypeClass const* Country_Of(int country) {
    return country >= 0 && country < HouseTypes.Count() ? HouseTypes[country] : nullptr;
}

} // namespace

// The house itself must not be null, so the loops here test that first. A house without a class
// counts as taking part.
bool Is_Passive(HouseClass const* house) {
    return house->Class != nullptr && house->Class->MultiplayPassive;
}

namespace {

// Both names are cut to fit and stay terminated. The narrow one goes to the logs, the wide one is
// the display name; a null display name leaves the wide one empty.
void Set_Name(HouseClass& house, char const* name, WCHAR const* display) {
    std::snprintf(house.IniName, sizeof house.IniName, "%s", name);
    int i = 0;
    for (; display != nullptr && i < HouseClass::NAME_LENGTH - 1 && display[i] != 0; i++)
        house.UINameText[i] = display[i];
    house.UINameText[i] = 0;
}

// Makes a house that belongs to no player. It gets no credits, tech level or handicap here, unlike
// the houses of Assign_Houses, and an unknown name makes nothing.
void Make_Fixed_House(char const* name) {
    HouseTypeClass const* country = Country_Of(HouseTypeClass::From_Name(name));
    if (country == nullptr) return;
    auto* house = new HouseClass(country);
    house->ColorScheme = Fetch_Scheme_Index_By_Name("LightGrey", 53);
    house->Initialize_Radar_Color();
}

// The editions measure the playable area differently, so the same cell may pass in one and not in
// the other.
bool In_Play_Area(Cell const& cell) {
#if TV2_EDITION_QM
    return Map.In_Local_Radar(cell, true);
#else
    return Map.In_Radar(cell);
#endif
}

// Infantry share cells with infantry; nothing else shares a cell with a techno.
bool Place_At(ObjectClass* object, Cell const& cell) {
    // Only a techno already in the cell is judged here; terrain and other obstacles are left to
    // Unlimbo, whose refusal also comes back as false.
    TechnoClass const* there = Map[cell].Cell_Techno(Point2D{0, 0});
    if (there != nullptr && (there->Fetch_RTTI() != RTTI_INFANTRY || object->Fetch_RTTI() != RTTI_INFANTRY)) {
        return false;
    }
    // The middle of the cell in map units, 256 to a cell: cell 10 gives 10 * 256 + 128 = 2688. The
    // height is looked up second because it depends on X and Y.
    Coord at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    at.Z = Map.Get_Height_GL(at);
    return object->Unlimbo(at, DirType{0, 0});
}

// Both edges are inclusive: with X 2 and Width 50 the result lies between 2 and 51. Several far
// points can clamp to one edge cell, so a search may try the same cell more than once.
Cell Clamped(int x, int y) {
    TRect<int> const& size = Map.MapSize;
    if (x < size.X) x = size.X;
    if (x > size.X + size.Width - 1) x = size.X + size.Width - 1;
    if (y < size.Y) y = size.Y;
    if (y > size.Y + size.Height - 1) y = size.Y + size.Height - 1;
    return Cell(short(x), short(y));
}

} // namespace

bool In_Base_Units(UnitTypeClass const* type) {
    for (int i = 0; i < Rule->BaseUnit.Count(); i++) {
        if (Rule->BaseUnit[i] == type) return true;
    }
    return false;
}

// The type must pass three tests: the multiplayer flag, the tech level and the owner mask. The
// mask holds one bit per country, so country 3 needs bit value 8; the index is held below 32
// because a wider shift is undefined.
bool May_Start(TechnoTypeClass const* type, HouseClass const* house) {
    if (type == nullptr || !type->AllowedToStartInMultiplayer || type->TechLevel > house->Static.TechLevel)
        return false;
    int const country = house->Class != nullptr ? house->Class->CountryIndex : -1;
    return country >= 0 && country < 32 && (unsigned(type->Owner) & (1u << country)) != 0;
}

namespace {

// The start cell of a later house: the unused entry farthest from all used ones.
int Farthest_Entry(DynamicVectorClass<Cell> const& starts, bool const* used) {
    // Each unused entry scores the sum of its whole-number distances to the used ones. With (0,0)
    // used, (30,40) scores 50 and (60,80) scores 100, so the latter wins.
    int best = -1;
    int best_sum = 0;
    for (int i = 0; i < starts.Count(); i++) {
        int sum = 0;
        if (!used[i]) {
            for (int j = 0; j < starts.Count(); j++) {
                if (!used[j]) continue;
                int const dx = short(starts[i].X - starts[j].X);
                int const dy = short(starts[i].Y - starts[j].Y);
                sum += int(std::sqrt(double(dx * dx + dy * dy)));
            }
        }
        // While the best sum is still 0 any entry replaces the last, so a used entry at the front
        // gives way to the next one. On equal sums above 0 the earlier entry stays. When all
        // entries are used the last is returned, and houses beyond the number of starts share it;
        // -1 comes back only for an empty list.
        if (best_sum == 0 || sum > best_sum) {
            best = i;
            best_sum = sum;
        }
    }
    return best;
}

// Counts the players in the session, those who only watch included.
int Human_Count() {
    return Session.Players.Count();
}

// One line a house on where it starts: the first start is the host's random pick, so two runs of
// one game rarely share a layout, and a run's log has to say which it had.
void Log_House_Starts() {
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || Is_Passive(house)) continue;
        // Stays "Computer" unless a player's HouseIndex, set in Assign_Houses, points at this
        // house.
        char player[NodeNameType::NAME_LENGTH + 1] = "Computer";
        int colour = -1;
        for (int p = 0; p < Session.Players.Count(); p++) {
            NodeNameType const* node = Session.Players[p];
            if (node == nullptr || node->HouseIndex != i) continue;
            int c = 0;
            for (; c < NodeNameType::NAME_LENGTH && node->Name[c] != 0; c++)
                player[c] = node->Name[c] > 32 && node->Name[c] < 127 ? char(node->Name[c]) : '?';
            player[c] = 0;
            colour = node->Color;
        }
#if TV2_EDITION_QM
        // This edition keeps the base centre in cells; the other keeps map units, which have to be
        // divided by 256 first. Either is filled in during placement, so the log is written after
        // that.
        Cell const cell = house->BaseCenter;
#else
        Cell const cell(short(house->BaseCenter.X / 256), short(house->BaseCenter.Y / 256));
#endif
        std::fprintf(stderr, "scenario: house %d (%s, %s, colour %d%s) starts at cell %d,%d\n", i, player,
                     house->Class != nullptr ? house->Class->IDName : "-", colour,
                     house == PlayerPtr ? ", this program's" : "", cell.X, cell.Y);
    }
}

} // namespace

// Makes the houses in an order each machine can repeat: humans by colour, then computers by slot,
// then the two fixed ones. Houses is walked in index order later, so this order also decides who
// draws first for start cells and units.
void Assign_Houses() {
    DynamicVectorClass<NodeNameType*>& players = Session.Players;
    for (int i = 0; i < players.Count(); i++) {
        // Replaced before any house is made, since the country is used below as an index into
        // HouseTypes.
        if (players[i]->Country == HOUSE_RANDOM_ALT) players[i]->Set_Country(0);
    }
    ObserverHouse = nullptr;
    GameOptionsType& options = Session.Options;

    // The humans by rising colour, the list's order on equal colours.
    DynamicVectorClass<bool> handled;
    for (int i = 0; i < players.Count(); i++) handled.Add(false);
    // A selection sort that makes one house per pass. Colours 3, 1, 1 give the houses of players
    // 1, 2 and then 0; the strict comparison keeps list order on ties. Each pass finds an
    // unhandled player, so next is never -1 after the loop.
    for (int pass = 0; pass < players.Count(); pass++) {
        int next = -1;
        for (int i = 0; i < players.Count(); i++) {
            if (!handled[i] && (next == -1 || players[i]->Color < players[next]->Color)) next = i;
        }
        handled[next] = true;
        NodeNameType& node = *players[next];
        auto* house = new HouseClass(Country_Of(node.Country));
        char name[HouseClass::NAME_LENGTH] = "<human player>";
        // Only internet games put the player's own name in the narrow field, keeping the low byte
        // of each character. The display name is the player's in every type of game.
        if (Session.Type == GAME_INTERNET) {
            int c = 0;
            for (; c < HouseClass::NAME_LENGTH - 1 && node.Name[c] != 0; c++)
                name[c] = char(node.Name[c] & 0xFF);
            name[c] = 0;
        }
        Set_Name(*house, name, node.Name);
        house->IsHuman = true;
        house->Init_Data(node.Color, HousesType(node.Country), options.Credits);
        house->ColorScheme = Session.Color_Index_To_Scheme(node.Color);
        house->Initialize_Radar_Color();
        house->Update_Laser_Color();
#if TV2_EDITION_QM
        house->StartPosition = node.Get_Start();
        house->Team = node.Team;
#endif
        // The first player in the list is the one at this machine, whatever place the colour order
        // gives the house.
        if (next == 0) {
            PlayerPtr = house;
            house->PlayerControl = true;
        }
        // A Team_Id of -1 marks a player who only watches. Such a player still gets a house, but
        // Build_Start_Waypoint_List wants no start cell for it.
        if (node.Team_Id == -1) ObserverHouse = house;
        house->Static.TechLevel = BuildLevel;
        house->Assign_Handicap(DIFF_NORMAL);
        // Ties the player to the house by index, which Log_House_Starts uses to find the name and
        // colour.
        node.HouseIndex = Houses.ID(house);
    }

    int made = 0;
    // Empty slots are passed over without being counted, so the loop ends once AIPlayers houses
    // are made or the slots run out.
    for (int slot = 0; slot < GameOptionsType::AI_SLOTS && made < options.AIPlayers; slot++) {
        int const country = options.AICountries[slot];
        if (country == HOUSE_NONE || country == HOUSE_RANDOM_ALT) continue;
        auto* house = new HouseClass(Country_Of(country));
        house->Static.TechLevel = BuildLevel;
        house->IsHuman = false;
        house->Init_Data(options.AIColors[slot], HousesType(country), options.Credits);
        house->ColorScheme = Session.Color_Index_To_Scheme(options.AIColors[slot]);
        house->Initialize_Radar_Color();
        house->Update_Laser_Color();
#if TV2_EDITION_QM
        house->StartPosition = options.AIStartLocations[slot];
        house->Team = options.AITeams[slot];
#endif
        Set_Name(*house, "Computer", StringTable::LoadString("TXT_COMPUTER"));
        if (Session.Type != GAME_NORMAL) house->CurrentIQ = Rule->MaxIQLevels;
        int difficulty = options.AIDifficulties[slot];
        // With two humans a difficulty of 2 becomes 1, while 0 stays 0. The slot's own option is
        // left unchanged.
        if (EaseComputersForHumans && Human_Count() >= 2 && difficulty > 0) difficulty--;
        house->Assign_Handicap(DiffType(difficulty));
        made++;
    }

    Make_Fixed_House("Neutral");
    Make_Fixed_House("Special");
}

DynamicVectorClass<Cell> Build_Start_Waypoint_List(bool) {
    DynamicVectorClass<Cell> starts;
    starts.Set_Growth_Step(10);
    // The number of start waypoints set without a gap from 0, at most 8.
    int first_unset = 8;
    for (int i = 0; i < 8; i++) {
        if (!Scen->Is_Valid_Waypoint(i)) {
            first_unset = i;
            break;
        }
    }
    int observers = 0;
    for (int i = 0; i < Session.Players.Count(); i++) {
        if (Session.Players[i]->Team_Id == -1) observers++;
    }
    // At least one cell per playing house, but never fewer than the unbroken run of waypoints. Two
    // players on a map with waypoints 0 to 3 get four cells to choose from. With 0, 1 and 3 set
    // and four houses, wanted is 4, three cells are read and one is drawn below.
    int wanted = Human_Count() + Session.Options.AIPlayers - observers;
    if (wanted < first_unset) wanted = first_unset;
    for (int i = 0; i < wanted; i++) {
        if (!Scen->Is_Valid_Waypoint(i)) continue;
        Cell const cell = Scen->Get_Waypoint_Cell(i);
        starts.Add(cell);
        Debug_Line("Multiplayer start waypoint found at cell %d,%d\n", cell.X, cell.Y);
    }
#if !TV2_EDITION_QM
    if (starts.Count() < wanted) {
        Debug_Line("Multiplayer start waypoint deficiency - looking for more start positions\n");
    }
#endif
    TRect<int> const& size = Map.MapSize;
    for (int draw = 0; starts.Count() < wanted && draw < START_CELL_DRAWS; draw++) {
        // The draws for x and y are separate statements because C++ does not fix the order in
        // which arguments are evaluated, and machines could otherwise draw them the other way
        // round.
        int const x = size.X + Scen->RandomNumber(10, size.Width - 10);
        int const y = size.Y + Scen->RandomNumber(0, size.Height - 10) + 10;
        Cell const found =
            Map.Nearby_Location(Cell(short(x), short(y)), SPEED_TRACK, -1, MZONE_NORMAL, false, Point2D{8, 8},
                                false, false, false, false, CELL_NONE, false, false);
        // A miss still uses up one of the draws, so a map with no room ends the loop with a short
        // list instead of hanging.
        if (found == CELL_NONE) continue;
        starts.Add(found);
        Debug_Line("Random multiplayer start waypoint added at cell %d,%d\n", found.X, found.Y);
    }
    if (starts.Count() < wanted) {
        std::fprintf(stderr, "scenario: only %d of %d start cells found\n", starts.Count(), wanted);
    }
    return starts;
}

// Tries the cell itself, then eight points at each distance from radius to 31. On false the object
// is still the caller's to delete, as Create_Units does.
bool Scan_Place_Object(ObjectClass* object, Cell const& cell, int radius) {
    if (object == nullptr) return false;
    if (In_Play_Area(cell) && Place_At(object, cell)) return true;
    if (radius > 31) return false;
    static int const DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static int const DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int r = radius; r <= 31; r++) {
        int const first = Scen->RandomNumber(0, 7);
        // The first round tries the eight exact points, the second the same points moved by up to
        // one cell on each axis. With r 4, first 6 and k 3, dir is (6 + 3) & 7 = 1, which is 4
        // cells right and 4 up.
        for (int round = 0; round < 2; round++) {
            for (int k = 0; k < 8; k++) {
                int const dir = (first + k) & 7;
                Cell candidate = Clamped(cell.X + DX[dir] * r, cell.Y + DY[dir] * r);
                if (round == 1) {
                    // Four draws are made for each moved point, even when the point is then
                    // skipped. The number of draws must not depend on anything that differs
                    // between machines.
                    int const jx = Scen->RandomNumber(0, 1);
                    int const px = Scen->RandomNumber(0, 99);
                    int const jy = Scen->RandomNumber(0, 1);
                    int const py = Scen->RandomNumber(0, 99);
                    int const y = candidate.Y + (py < 50 ? jy : -jy);
                    int const x = candidate.X + (px < 50 ? jx : -jx);
                    candidate = Clamped(x, y);
                }
                if (candidate == cell) continue;
#if TV2_EDITION_QM
                // This edition holds each candidate to the play area; the other checks only the
                // first cell and otherwise relies on the clamp and Place_At.
                if (!In_Play_Area(candidate)) continue;
#endif
                if (Place_At(object, candidate)) return true;
            }
        }
    }
    return false;
}

void Create_Units(bool official) {
    GameOptionsType const& options = Session.Options;
    // The average cost runs over all types allowed to start, not those of one country, so each
    // house gets the same budget. Base units are left out because they are handed out separately.
    int sum = 0;
    int count = 0;
    for (int i = 0; i < UnitTypes.Count(); i++) {
        UnitTypeClass const* type = UnitTypes[i];
        if (type != nullptr && type->AllowedToStartInMultiplayer && !In_Base_Units(type)) {
            sum += type->Raw_Cost();
            count++;
        }
    }
    for (int i = 0; i < InfantryTypes.Count(); i++) {
        TechnoTypeClass const* type = static_cast<TechnoTypeClass const*>(InfantryTypes[i]);
        if (type != nullptr && type->AllowedToStartInMultiplayer) {
            sum += type->Raw_Cost();
            count++;
        }
    }
    int const average = count > 0 ? sum / count : 0;
    // With bases the base unit counts as one of the units. A UnitCount of 10 at an average of 600
    // gives 9 * 600 = 5400, of which 3600 goes to vehicles first.
    int const budget = (options.Bases ? options.UnitCount - 1 : options.UnitCount) * average;
    int const vehicle_budget = budget * 2 / 3;
    Debug_Line("Creating %d units - Random seed is %08x\n", options.UnitCount - (options.Bases ? 1 : 0),
               Seed);
    Debug_Line("UniqueID is %08x\n", unsigned(Scen->UniqueIDCounter));

    DynamicVectorClass<Cell> const starts = Build_Start_Waypoint_List(official);
    DynamicVectorClass<bool> used;
    for (int i = 0; i < starts.Count(); i++) used.Add(false);
    bool first_house = true;
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass* house = Houses[h];
        if (house == nullptr || Is_Passive(house)) continue;
        Debug_Line("Generating units for house %d (%s)\n", h, house->IniName);
        DynamicVectorClass<TechnoTypeClass const*> vehicles;
        DynamicVectorClass<TechnoTypeClass const*> infantry;
        for (int i = 0; i < UnitTypes.Count(); i++) {
            UnitTypeClass const* type = UnitTypes[i];
            if (type != nullptr && May_Start(type, house) && !In_Base_Units(type)) vehicles.Add(type);
        }
        for (int i = 0; i < InfantryTypes.Count(); i++) {
            auto const* type = static_cast<TechnoTypeClass const*>(InfantryTypes[i]);
            if (May_Start(type, house)) infantry.Add(type);
        }
        // Without start cells nothing is placed.
        if (starts.Count() == 0) continue;
        int taken;
        // Only the first playing house draws its start; the others follow from it by distance
        // without touching the generator.
        if (first_house) {
            taken = Scen->RandomNumber(0, starts.Count() - 1);
            first_house = false;
        } else {
            taken = Farthest_Entry(starts, &used[0]);
        }
        used[taken] = true;
        Cell const cell = starts[taken];
        Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
#if TV2_EDITION_QM
        house->Set_Base_Spawn_Cell(cell);
#else
        house->BaseCenter = centre;
#endif
        if (options.Bases) {
            UnitTypeClass const* type = house->Get_First_Ownable(Rule->BaseUnit);
            if (type != nullptr) {
                auto* unit = new UnitClass(const_cast<UnitTypeClass*>(type), house);
                // Placing the base unit on the start cell comes first; the search from one cell
                // out is the fallback.
                if (unit->Unlimbo(centre, DirType{0, 0}) || Scan_Place_Object(unit, cell, 1)) {
                    house->FlagHome = CELL_NONE;
                    house->FlagHolder = nullptr;
                    if (Scen->Special.IsCaptureTheFlag) house->Flag_Attach(unit, true);
                } else {
                    delete unit;
                }
            }
        }
        int spent = 0;
        for (int failures = 0; spent < budget && failures < PLACEMENT_FAILURES;) {
            TechnoTypeClass const* type;
            // Vehicles are bought until their share is spent, then infantry. A house with no
            // vehicle types spends all on infantry; one with no infantry stops at the vehicle
            // share. The last purchase may go over the budget.
            if (spent < vehicle_budget && vehicles.Count() > 0) {
                type = vehicles[Scen->RandomNumber(0, vehicles.Count() - 1)];
            } else if (infantry.Count() > 0) {
                type = infantry[Scen->RandomNumber(0, infantry.Count() - 1)];
            } else {
                break;
            }
            ObjectClass* object = type->Create_One_Of(house);
            // The search starts four cells out, though the start cell itself is tried first. Only
            // failures in a row count towards the limit, since a success resets them.
            if (object == nullptr || !Scan_Place_Object(object, cell, 4)) {
                delete object;
                failures++;
                continue;
            }
            failures = 0;
            if (auto* mission = dynamic_cast<MissionClass*>(object)) {
                mission->Set_Mission(house->IsHuman ? MISSION_GUARD : MISSION_GUARD_AREA);
            }
            spent += type->Raw_Cost();
            Debug_Line("House %s deployed object %s\n", house->IniName, type->IDName);
        }
    }
    // Drawn in both editions, though only one logs it. Machines whose logs show the same number
    // here have most likely made the same draws.
    int const last = Scen->RandomNumber(0, 65535);
#if !TV2_EDITION_QM
    Debug_Line("Finished unit generation. Random number is %d\n", last);
#else
    (void)last;
#endif
}

// The maximum is applied last and so wins if the rules set it below the minimum. The caller passes
// only the human count, so computers bring no crates.
int Multiplayer_Crate_Count(int players) {
    int count = players;
    if (count < Rule->CrateMinimum) count = Rule->CrateMinimum;
    if (count > Rule->CrateMaximum) count = Rule->CrateMaximum;
    return count;
}

void Multiplayer_Last_Minute_Fixups(bool official) {
    GameOptionsType const& options = Session.Options;
    // Without computer players on a map for more players than have joined, houses that are neither
    // human nor passive are removed before any forces are placed.
    if (Human_Count() + options.AIPlayers < Rule->Players && options.AIPlayers == 0) {
        // A clobbered house leaves Houses: the houses are gathered first, or the one after each
        // would be skipped.
        DynamicVectorClass<HouseClass*> unplayed;
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass* house = Houses[i];
            if (house != nullptr && !house->IsHuman && !Is_Passive(house)) unplayed.Add(house);
        }
        for (int i = 0; i < unplayed.Count(); i++) unplayed[i]->Clobber_All();
    }
    Call_Back();

    // Placement runs with ScenarioInit at 0, and the earlier value is put back straight after.
    int const init = ScenarioInit;
    ScenarioInit = 0;
    if (Session.GameMode != nullptr) {
#if TV2_EDITION_QM
        Session.GameMode->StartingPositionsToHouseBaseCells2(official);
        Session.GameMode->Create_Starting_Objects();
#else
        Session.GameMode->StartingPositionsToHouseBaseCells(official);
        Session.GameMode->GenerateUnits();
#endif
    } else {
        Create_Units(official);
    }
    ScenarioInit = init;
    Log_House_Starts();
    Session.Update_Progress(93);
    Call_Back();

    if (options.Crates) {
        int const crates = Multiplayer_Crate_Count(Human_Count());
        for (int i = 0; i < crates; i++) Map.Place_Random_Crate();
    }
    Call_Back();
    Map.Compute_Start_Pos();

    int const special_index = HouseClass::FindIndexByName("Special");
    HouseClass* special = special_index >= 0 ? Houses[special_index] : nullptr;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* house = Houses[i];
        if (house == nullptr) continue;
        if (!house->IsHuman && !Is_Passive(house)) {
            int const difficulty = house->Difficulty;
            if (difficulty >= 0 && difficulty < Rule->AIHateDelays.Count()) {
                house->HateTimer = Rule->AIHateDelays[difficulty];
            }
            if (difficulty >= 0 && difficulty < Rule->MultiplayerAICM.Count()) {
#if TV2_EDITION_QM
                double const share = Rule->MultiplayerAICM[difficulty] / 100.0;
#else
                double const share = Rule->MultiplayerAICM[difficulty] * 0.01;
#endif
                // A percentage on top of the present money: 50 with 10000 credits adds 5000. The
                // two forms of the share can round differently, and the cut to a whole number can
                // turn that into one credit.
                house->Refund_Money(int(share * house->Available_Money()));
            }
        }
        if (house->Class != nullptr) {
            // Written on the country, not the house, so houses of one country share it.
            const_cast<HouseTypeClass*>(house->Class)->WallOwner = !house->Class->MultiplayPassive;
        }
        // The alliance with the Special house is made from both sides, and that house is not
        // allied with itself.
        if (special != nullptr && house != special) {
            house->Make_Ally(special, false);
            special->Make_Ally(house, false);
        }
    }
    // The game mode's own teams and start hook come after the money and the Special alliances are
    // in place.
    if (Session.GameMode != nullptr) {
        Session.GameMode->AllyTeams();
        Session.GameMode->OnGameStart();
    }
#if TV2_EDITION_QM
    Scen->Assign_Secret_Labs();
#endif
    for (bool& recipient : Session.ChatRecipients) recipient = true;
}
