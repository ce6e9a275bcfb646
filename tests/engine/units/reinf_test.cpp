// Reinforcements on a clear 30 x 30 map (its middle is cell (30, 30)): the team's script and group, the
// arrival at the edge, out of a building, from under the ground, by drop pod and by teleport, and the support
// planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "game/reinf.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/units/units_test_support.h"

namespace reinf_test {

// A cell is 256 leptons wide and its centre lies 128 in, so Centre(30, 30) is (7808, 7808).
Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

// The inverse of Centre: the division drops the position within the cell, so any point from 7680
// to 7935 gives cell 30. The tests use it because arrivals need not stand exactly on a cell's
// centre.
Cell Cell_Of(ObjectClass const* object) {
    Coord const at = object->Center_Coord();
    return Cell(short(at.X / 256), short(at.Y / 256));
}

// Aircraft of this type refuse the map for the placements the test names (1 the first).
struct FlakyPlane : AircraftClass {
    FlakyPlane(AircraftTypeClass* type, HouseClass* house, bool refuse)
        : AircraftClass(type, house), Refuse(refuse) {}
    // A refusing plane answers false before the base class is reached, so nothing of the placement
    // has happened and the plane is still in limbo. The caller then has to get rid of it.
    bool Unlimbo(Coord const& coord, DirType facing) override {
        return !Refuse && AircraftClass::Unlimbo(coord, facing);
    }
    bool Refuse;
};

// Counts the planes it makes and marks the one whose number equals RefusedPlacement. Made is
// raised before the comparison and so is at least 1, which is why a RefusedPlacement of 0 refuses
// none.
struct FlakyPlaneType : AircraftTypeClass {
    explicit FlakyPlaneType(char const* name) : AircraftTypeClass(name) {}
    ObjectClass* Create_One_Of(HouseClass* house) const override {
        ++Made;
        bool const refuse = Made == RefusedPlacement;
        // The creating method is const while the plane's constructor takes a type it may change,
        // hence the cast here and the mutable counter below.
        return new FlakyPlane(const_cast<FlakyPlaneType*>(this), house, refuse);
    }
    mutable int Made = 0;
    int RefusedPlacement = 0;
};

// A clear map, two houses, three member types, and one team type whose task force the tests refill
// through Lines. Own is the player, so its arrivals count as the player's and Other's do not. The
// tests call the reinforcement functions on Team and then inspect the global object lists, which
// TearDown empties.
struct Reinforcements : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        tv2test::Clear_Land();
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        scenario.Start();
        // The recorded radar events are a global list shared by all tests, so it is emptied before
        // and after each one to make the counts exact.
        tv2test::RecordedEventCells.Clear();
        Country = new HouseTypeClass("REINFLAND");
        Own = new HouseClass(Country);
        Other = new HouseClass(nullptr);
        was_player = PlayerPtr;
        PlayerPtr = Own;
        // Find_Or_Make may return a type that already exists, and TearDown does not delete these
        // three. The fields the tests depend on are therefore written anew each time.
        Tank = UnitTypeClass::Find_Or_Make("RTANK");
        Tank->Strength = 300;
        Tank->Locomotor = CLSID{};
        Tank->SpeedType = SPEED_TRACK;
        Carrier = UnitTypeClass::Find_Or_Make("RCARRIER");
        Carrier->Strength = 300;
        Carrier->Passengers = 5;
        Carrier->Locomotor = CLSID{};
        Soldier = InfantryTypeClass::Find_Or_Make("RMAN");
        Soldier->Strength = 100;
        Soldier->Locomotor = CLSID{};
        Soldier->SpeedType = SPEED_FOOT;
        Force = new TaskForceClass("RFORCE");
        Team = new TeamTypeClass("RTEAM");
        Team->TaskForce = Force;
        Team->House = Own;
    }
    // Objects go first, then teams, then the types and houses they point to. Each loop deletes the
    // last entry until the list is empty, which relies on the destructors taking objects out of
    // their lists.
    void TearDown() override {
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
        delete Team;
        delete Force;
        while (ScriptTypes.Count() > 0) delete ScriptTypes[ScriptTypes.Count() - 1];
        // The player pointer is put back before Own is deleted, so it does not point at a deleted
        // house in between.
        PlayerPtr = was_player;
        delete Own;
        delete Other;
        tv2test::RecordedEventCells.Clear();
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }
    // Fills the task force from (type, count) pairs, turned round to the count-first order of
    // Members. Only Count limits what is read: a shorter list leaves older entries behind it. The
    // caller must keep the list within the Members array.
    void Lines(std::vector<std::pair<TechnoTypeClass const*, int>> const& lines) {
        Force->Count = int(lines.size());
        for (size_t i = 0; i < lines.size(); i++) Force->Members[i] = {lines[i].second, lines[i].first};
    }
    std::vector<FootClass*> Chain(FootClass* head) const {
        std::vector<FootClass*> chain;
        // The limit of 100 turns a chain that loops back on itself into a failed size check
        // instead of an endless walk.
        for (ObjectClass* at = head; at != nullptr && chain.size() < 100; at = at->NextObject)
            chain.push_back(static_cast<FootClass*>(at));
        return chain;
    }
    std::vector<FootClass*> Aboard(TechnoClass const* transport) const {
        // Cargo is linked through the same NextObject pointers as a group, so one walk serves for
        // both.
        return Chain(transport->Cargo.Attached_Object());
    }

    tv2test::ScenarioInPlay scenario;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    HouseClass* was_player = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Carrier = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    TaskForceClass* Force = nullptr;
    TeamTypeClass* Team = nullptr;
};

// ---- the script ----

TEST_F(Reinforcements, AnEmptyScriptGetsOneGuardStepAndNoScriptANewOne) {
    Lines({{Tank, 1}});
    Scen->Set_Waypoint(0, Cell(30, 30));
    // A waypoint argument of -1 makes the call use the team type's own waypoint, so that one has
    // to be set here.
    Team->Waypoint = 0;
    ScriptTypeClass* script = new ScriptTypeClass("RSCRIPT");
    Team->Script = script;
    EXPECT_TRUE(Do_Reinforcements(Team, -1));
    EXPECT_TRUE(Do_Reinforcements(Team, -1));
    ASSERT_EQ(script->MissionCount, 1) << "one step, not one per call";
    EXPECT_EQ(script->MissionList[0].Mission, 5);
    EXPECT_EQ(script->MissionList[0].Argument, 0);

    Team->Script = nullptr;
    EXPECT_TRUE(Do_Reinforcements(Team, -1));
    // The new script is stored in the team type itself, so later calls find and use it. TearDown
    // removes it through the ScriptTypes list.
    ASSERT_NE(Team->Script, nullptr);
    EXPECT_NE(Team->Script, script);
    EXPECT_EQ(Team->Script->MissionCount, 1);
    EXPECT_EQ(Team->Script->MissionList[0].Mission, 5);

    // A script holds 50 steps at most; a full one is left alone.
    ScriptTypeClass full("RFULL");
    // Each step's argument is its own index, so finding 49 in the last step afterwards shows that
    // nothing was overwritten to make room for a guard step.
    for (int i = 0; i < ScriptTypeClass::MAX_MISSIONS; i++) EXPECT_TRUE(full.Add_Mission(1, i));
    EXPECT_FALSE(full.Add_Mission(5, 0));
    Team->Script = &full;
    EXPECT_TRUE(Do_Reinforcements(Team, -1));
    EXPECT_EQ(full.MissionCount, 50);
    EXPECT_EQ(full.MissionList[49].Argument, 49);
    // The script is a local and is destroyed at the end of this test, so the team type must let go
    // of it before TearDown runs.
    Team->Script = nullptr;
}

TEST_F(Reinforcements, NoTypeNoLinesOrNothingMadeBringsNothing) {
    EXPECT_FALSE(Do_Reinforcements(nullptr, -1));
    EXPECT_FALSE(Do_Chrono_Reinforcements(nullptr, -1));
    Lines({});
    EXPECT_FALSE(Do_Reinforcements(Team, -1));
    EXPECT_EQ(Team->Script, nullptr) << "refused before the script is touched";
    // Lines naming no type make nothing: the new team goes again.
    Lines({{nullptr, 3}});
    // One line is enough to pass the check for an empty task force, so the team is created before
    // it turns out that the line names no type.
    EXPECT_EQ(_Create_Group(Team), nullptr);
    EXPECT_EQ(Teams.Count(), 0);
    EXPECT_FALSE(Do_Reinforcements(Team, -1));
    EXPECT_EQ(Teams.Count(), 0);
}

// ---- the group ----

TEST_F(Reinforcements, TheGroupsMembersJoinTheTeamAtTheTeamTypesRank) {
    struct Row {
        int Level;
        bool Elite;
        bool Veteran;
        bool Dumbass;
    };
    // Levels 3, 2 and 0 each give their own rank. Level 1 gives none of the three, and a number
    // outside the range, such as 7, is treated the same way.
    Row const rows[] = {{3, true, false, false},
                        {2, false, true, false},
                        {1, false, false, false},
                        {0, false, false, true},
                        {7, false, false, false}};
    // Only the tank gets storage. A full team's tank therefore starts with 20.0, while the soldier
    // stays at 0 even when Full is set.
    Tank->Storage = 20;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Level);
        for (bool full : {false, true}) {
            Team->VeteranLevel = row.Level;
            Team->Full = full;
            Lines({{Tank, 2}, {Soldier, 1}});
            // The group comes back as its first member, with the others linked behind it in the
            // order of the lines. They are all still in limbo, because placing them is the
            // caller's work.
            FootClass* head = _Create_Group(Team);
            ASSERT_NE(head, nullptr);
            std::vector<FootClass*> const chain = Chain(head);
            ASSERT_EQ(chain.size(), 3u);
            EXPECT_EQ(chain[0]->Techno_Type_Class(), Tank);
            EXPECT_EQ(chain[2]->Techno_Type_Class(), Soldier);
            TeamClass* const team = chain[0]->Team;
            ASSERT_NE(team, nullptr);
            EXPECT_TRUE(team->IsForcedActive);
            EXPECT_FALSE(team->IsUnderStrength);
            EXPECT_EQ(team->Class, Team);
            EXPECT_EQ(team->House, Own);
            ASSERT_EQ(team->Total, 3);
            for (FootClass* member : chain) {
                EXPECT_EQ(member->Team, team);
                EXPECT_TRUE(member->TeamJoined);
                EXPECT_TRUE(member->IsInLimbo);
                EXPECT_EQ(member->House, Own);
                EXPECT_EQ(member->Veterancy.Is_Elite(), row.Elite);
                EXPECT_EQ(member->Veterancy.Is_Veteran(), row.Veteran);
                EXPECT_EQ(member->Veterancy.Is_Dumbass(), row.Dumbass);
            }
            // Storage is filled for full teams only, and only where there is storage.
            EXPECT_EQ(chain[0]->VerditeStorage.Amounts[0], full ? 20.0f : 0.0f);
            EXPECT_EQ(chain[2]->VerditeStorage.Amounts[0], 0.0f);
            for (FootClass* member : chain) {
                // Each link is cut before its object is deleted, so that no member goes while it
                // still leads to the next. The loop itself runs over the copied vector and does
                // not need the links.
                member->NextObject = nullptr;
                delete member;
            }
            EXPECT_EQ(team->Total, 0);
            // The members leave the team as they are deleted, which brings its total to 0, but the
            // empty team remains and has to be deleted here.
            delete team;
        }
    }
}

// A full team's transport heads the group and carries the others; without Full it is an ordinary
// member. An aircraft is the transport only when a line is an aircraft with seats, and takes the
// delivery flag when the script has step 8.
TEST_F(Reinforcements, AFullTeamsTransportCarriesTheOthers) {
    Lines({{Soldier, 2}, {Carrier, 1}, {Tank, 1}});
    Team->Full = true;
    FootClass* head = _Create_Group(Team);
    ASSERT_NE(head, nullptr);
    // The carrier is only the second line, yet it is moved to the head. The two soldiers and the
    // tank fill three of its five seats, so nothing is linked beside it.
    EXPECT_EQ(head->Techno_Type_Class(), Carrier);
    EXPECT_EQ(head->NextObject, nullptr);
    std::vector<FootClass*> aboard = Aboard(head);
    ASSERT_EQ(aboard.size(), 3u);
    EXPECT_EQ(head->Cargo.How_Many(), 3);
    EXPECT_EQ(aboard[0]->Techno_Type_Class(), Soldier);
    EXPECT_EQ(aboard[2]->Techno_Type_Class(), Tank);
    EXPECT_FALSE(head->IsScriptedFlight);

    // Seven soldiers for five seats: two walk beside the transport.
    Lines({{Soldier, 7}, {Carrier, 1}});
    head = _Create_Group(Team);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Techno_Type_Class(), Carrier);
    EXPECT_EQ(head->Cargo.How_Many(), 5);
    // The carrier and the two soldiers without a seat make three: 7 - 5 = 2, plus the carrier.
    EXPECT_EQ(Chain(head).size(), 3u);
    // Chain is evaluated once, before the loop starts, so cutting the links inside the loop does
    // not shorten the walk. The objects themselves are left for TearDown.
    for (FootClass* member : Chain(head)) member->NextObject = nullptr;

    Lines({{Soldier, 2}, {Carrier, 1}, {Tank, 1}});
    Team->Full = false;
    head = _Create_Group(Team);
    ASSERT_NE(head, nullptr);
    // The same lines without Full give 2 + 1 + 1 members side by side. The group then starts with
    // the first line's soldier, and the carrier stays empty.
    EXPECT_EQ(Chain(head).size(), 4u);
    EXPECT_EQ(head->Cargo.How_Many(), 0);
    EXPECT_EQ(head->Techno_Type_Class(), Soldier);
    for (FootClass* member : Chain(head)) member->NextObject = nullptr;

    AircraftTypeClass* lifter = new AircraftTypeClass("RLIFTER");
    lifter->Passengers = 4;
    lifter->Strength = 200;
    lifter->Locomotor = CLSID{};
    ScriptTypeClass* script = new ScriptTypeClass("RSCRIPT8");
    script->Add_Mission(8, 0);
    Team->Script = script;
    Team->Full = true;
    // Two soldiers and the carrier make three riders for four seats. The carrier has seats too,
    // but it is given no passengers of its own.
    Lines({{Soldier, 2}, {lifter, 1}, {Carrier, 1}});
    head = _Create_Group(Team);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->Team, nullptr);
    EXPECT_TRUE(head->Team->Has_Air_Transport());
    EXPECT_EQ(head->Techno_Type_Class(), lifter) << "with an air transport the vehicle only rides";
    EXPECT_TRUE(head->IsScriptedFlight);
    EXPECT_EQ(head->Cargo.How_Many(), 3);
    Team->Script = nullptr;
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
    // The planes point to their type, so they are all deleted before it.
    delete lifter;
}

TEST_F(Reinforcements, AnAirTransportIsAnAircraftLineWithSeats) {
    AircraftTypeClass* plane = new AircraftTypeClass("RPLANE");
    // This team has no members at all. The answers below change with the task force lines alone,
    // so Has_Air_Transport looks at the lines and not at who has joined.
    TeamClass team(Team, Own, nullptr);
    struct Row {
        char const* Name;
        int Seats;
        std::vector<std::pair<TechnoTypeClass const*, int>> Lines;
        bool Expected;
    };
    Row const rows[] = {
        {"no lines", 4, {}, false},
        {"vehicles with seats", 4, {{Carrier, 1}}, false},
        {"a plane with seats", 4, {{Tank, 1}, {plane, 1}}, true},
        {"a plane without", 0, {{plane, 1}}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Name);
        plane->Passengers = row.Seats;
        Lines(row.Lines);
        EXPECT_EQ(team.Has_Air_Transport(), row.Expected);
    }
    delete plane;
}

// ---- arrivals ----

// At the map edge each member stands at the origin cell, or a neighbour when that fails, facing
// into the map by its house's edge (the base edition always by edge 0), on guard.
TEST_F(Reinforcements, AtTheEdgeTheMembersFaceInByTheirHousesEdge) {
    struct Row {
        int Edge;
        unsigned short Facing;
        int Nearest = 0;
    };
#if TV2_EDITION_QM
    // A house without an edge of its own takes the one nearest its base (north until it has one).
    Row const rows[] = {{-1, 0}, {0, 0}, {1, 0x4000},    {2, 0x8000},     {3, 0xC000},
                        {7, 0},  {9, 0}, {7, 0x4000, 1}, {-1, 0x8000, 2}, {2, 0x8000, 3}};
#else
    // The base edition gives facing 0 whatever the house's edge is, which edges 1 and 3 show here.
    Row const rows[] = {{0, 0}, {1, 0}, {3, 0}};
#endif
    // The map's own arrival cell on its north edge.
    Cell const edge =
        Map.Calculated_Cell(SourceType(0), Cell(30, 30), CELL_NONE, SPEED_TRACK, false, MZONE_NORMAL);
    // Everything below is measured from this cell, so the test stops if the map finds none.
    ASSERT_NE(edge, CELL_NONE);
    Scen->Set_Waypoint(3, edge);
    Team->Waypoint = 3;
    Lines({{Tank, 3}});
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Edge);
        // In the expansion each edge adds a quarter turn: edge 2 gives 2 * 0x4000 = 0x8000. Values
        // outside 0 to 3 fall back on NearestEdge, so edge 7 with nearest 1 faces 0x4000, while
        // edge 2 with nearest 3 keeps its own 0x8000.
        Own->Static.Edge = row.Edge;
#if TV2_EDITION_QM
        Own->NearestEdge = row.Nearest;
#endif
        ASSERT_TRUE(Do_Reinforcements(Team, -1));
        ASSERT_EQ(Units.Count(), 3);
        for (int i = 0; i < Units.Count(); i++) {
            UnitClass* const unit = Units[i];
            EXPECT_TRUE(unit->IsOnMap);
            Cell const at = Cell_Of(unit);
            // One tank stands on the cell and the others on its neighbours. A diagonal neighbour
            // is one cell off both ways, 1 + 1 = 2, which is the most allowed.
            EXPECT_LE(std::abs(at.X - edge.X) + std::abs(at.Y - edge.Y), 2) << at.X << "," << at.Y;
            EXPECT_EQ(unit->PrimaryFacing.Current().Raw, row.Facing);
            EXPECT_EQ(unit->Mission, MISSION_GUARD);
        }
        EXPECT_EQ(Units[0]->Center_Coord().X, Centre(edge.X, edge.Y).X);
        EXPECT_EQ(Units[0]->Center_Coord().Y, Centre(edge.X, edge.Y).Y);
        // The player's own arrival is the latest radar event; another house's is not.
        ASSERT_EQ(tv2test::RecordedEventCells.Count(), 1);
        EXPECT_EQ(tv2test::RecordedEventCells[0], edge);
        // Emptied after each row, since the check above expects exactly one event per arrival.
        tv2test::RecordedEventCells.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    }
    Team->House = Other;
    ASSERT_TRUE(Do_Reinforcements(Team, -1));
    EXPECT_EQ(tv2test::RecordedEventCells.Count(), 0);
}

// Soldiers arriving beside a building with strength left come out of it rather than walk in.
TEST_F(Reinforcements, AnInfantryTeamBesideABuildingComesOutOfIt) {
    BuildingTypeClass* hall = BuildingTypeClass::Find_Or_Make("RHALL");
    hall->Strength = 500;
    hall->Foundation = BSIZE_11;
    hall->Factory = RTTI_INFANTRYTYPE;
    BuildingClass* building = new BuildingClass(hall, Own);
    // The building is put on the map by hand, one cell east of the waypoint: its position, its two
    // state flags and its entry in the cell must all agree for the arriving team to find it.
    building->Location = Centre(31, 30);
    building->IsOnMap = true;
    building->IsInLimbo = false;
    Map[Cell(31, 30)].Occupy_Down(building);
    building->Strength = 500;
    Scen->Set_Waypoint(4, Cell(30, 30));
    Lines({{Soldier, 2}});
    ASSERT_TRUE(Do_Reinforcements(Team, 4));
    ASSERT_EQ(Infantry.Count(), 2);
    for (int i = 0; i < Infantry.Count(); i++) {
        EXPECT_TRUE(Infantry[i]->IsOnMap) << i;
        Cell const at = Cell_Of(Infantry[i]);
        // The distance is taken from the building at (31, 30) and not from the waypoint, since the
        // soldiers are let out around the building.
        EXPECT_LE(std::abs(at.X - 31) + std::abs(at.Y - 30), 3) << at.X << "," << at.Y;
    }
    EXPECT_EQ(tv2test::RecordedEventCells.Count(), 0) << "the building's answer is the call's, no event";

    // Without strength the building lets nobody out: the team arrives as usual, near the cell.
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    building->Strength = 0;
    ASSERT_TRUE(Do_Reinforcements(Team, 4));
    ASSERT_EQ(Infantry.Count(), 2);
    for (int i = 0; i < Infantry.Count(); i++) EXPECT_EQ(Infantry[i]->Mission, MISSION_GUARD);
    building->Strength = 500;
    // The placement by hand is undone by hand too, so the cell no longer holds the building when
    // TearDown deletes it.
    Map[Cell(31, 30)].Occupy_Up(building);
    building->IsOnMap = false;
    building->IsInLimbo = true;
}

// A team that moves only by tunnel comes up from under the arrival cell.
TEST_F(Reinforcements, AnAllTunnelTeamArrivesUnderTheCellAndRises) {
    UnitTypeClass* mole = UnitTypeClass::Find_Or_Make("RMOLE");
    mole->Strength = 200;
    mole->Locomotor = LocomotionClass::CLSIDs::Tunnel;
    mole->SpeedType = SPEED_TRACK;
    Scen->Set_Waypoint(5, Cell(28, 28));
    // The task force has only tunnelling vehicles. That is the condition for this arrival, so a
    // second line of another kind would make a different case.
    Lines({{mole, 2}});
    ASSERT_TRUE(Do_Reinforcements(Team, 5));
    ASSERT_EQ(Units.Count(), 2);
    for (int i = 0; i < Units.Count(); i++) {
        UnitClass* const unit = Units[i];
        EXPECT_TRUE(unit->IsOnMap);
        // Only the start of the arrival is checked: right after the call the vehicles are still at
        // a negative height and have a cell as the destination to rise to. No game time passes in
        // this test.
        EXPECT_LT(unit->Location.Z, 0) << "below the ground";
        ASSERT_NE(unit->Destination, nullptr);
        EXPECT_EQ(unit->Destination->Fetch_RTTI(), RTTI_CELL);
    }
}

// A drop-pod team rides a PDPLANE from the transport origin when the type says so, else from its
// house's edge; without the plane type nothing comes.
TEST_F(Reinforcements, ADropPodTeamsPlaneStartsAtTheTransportOrigin) {
    Team->Droppod = true;
    Lines({{Soldier, 3}});
    Scen->Set_Waypoint(6, Cell(30, 30));
    Scen->Set_Waypoint(7, Cell(24, 30));
    Team->TransportWaypoint = 7;
    testing::internal::CaptureStderr();
    // The soldiers are created before the plane type is looked up, so the call has to delete them
    // when it finds none.
    EXPECT_FALSE(Do_Reinforcements(Team, 6));
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("reinf: no PDPLANE aircraft type"), std::string::npos) << said;
    EXPECT_EQ(Infantry.Count(), 0) << "the group goes with its plane";

    // Creating the type enters it in the list under the name the call searches for, so nothing
    // else is needed to make the plane available.
    AircraftTypeClass* pdplane = new AircraftTypeClass("PDPLANE");
    pdplane->Locomotor = CLSID{};
    pdplane->Passengers = 8;
    for (bool origin : {true, false}) {
        SCOPED_TRACE(origin);
        Team->UseTransportOrigin = origin;
        ASSERT_TRUE(Do_Reinforcements(Team, 6));
        ASSERT_EQ(Aircraft.Count(), 1);
        AircraftClass* const plane = Aircraft[0];
        if (origin) {
            // Waypoint 7 is where the plane starts and waypoint 6 is where it is sent. The cell of
            // waypoint 6 is its target, not its destination, which stays null.
            EXPECT_EQ(Cell_Of(plane), Cell(24, 30));
        } else {
            EXPECT_NE(Cell_Of(plane), Cell(24, 30));
        }
        EXPECT_EQ(plane->Mission, MISSION_PARADROP_APPROACH);
        EXPECT_EQ(plane->Target, &Map[Cell(30, 30)]);
        EXPECT_EQ(plane->Destination, nullptr);
        EXPECT_EQ(plane->Cargo.How_Many(), 3);
        EXPECT_TRUE(plane->IsCargoFlight);
        EXPECT_TRUE(plane->IsScriptedFlight);
        EXPECT_EQ(tv2test::RecordedEventCells.Count(), 1);
        tv2test::RecordedEventCells.Clear();
        // The plane goes before the soldiers. The loop after it clears what is left in the
        // infantry list, so the next pass again starts with one plane and three soldiers.
        delete plane;
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    }
    // Two seats for three: the third soldier comes down in a pod of its own beside the cell.
    pdplane->Passengers = 2;
    ASSERT_TRUE(Do_Reinforcements(Team, 6));
    ASSERT_EQ(Aircraft.Count(), 1);
    EXPECT_EQ(Aircraft[0]->Cargo.How_Many(), 2);
    int falling = 0;
    for (int i = 0; i < Infantry.Count(); i++) {
        // Soldiers aboard the plane are in limbo as well, so only the one coming down by itself is
        // counted.
        if (Infantry[i]->IsInLimbo) continue;
        ++falling;
        EXPECT_LE(std::abs(Cell_Of(Infantry[i]).X - 30) + std::abs(Cell_Of(Infantry[i]).Y - 30), 2);
    }
    EXPECT_EQ(falling, 1);
    delete Aircraft[0];
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    delete pdplane;
}

// Chrono reinforcements spread soldiers by their ammunition count around the arrival cell's centre
// and lower it by one; vehicles aim at the centre.
TEST_F(Reinforcements, ChronoArrivalsAimByTheirAmmunition) {
    struct Row {
        int Ammo;
        int DX, DY;
    };
    // The offsets are in leptons, 256 to a cell. Ammunition 5 gives (-256, 0), one cell west of
    // the waypoint, so the soldier comes to cell (29, 30). Ammunition -1 gives (256, 512), which
    // is cell (31, 32).
    Row const rows[] = {{-1, 256, 512}, {0, -512, -256}, {1, -256, -256}, {5, -256, 0}};
    Scen->Set_Waypoint(8, Cell(30, 30));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Ammo);
        Soldier->Ammo = row.Ammo;
        Lines({{Soldier, 1}});
        ASSERT_TRUE(Do_Chrono_Reinforcements(Team, 8));
        ASSERT_EQ(Infantry.Count(), 1);
        InfantryClass* const man = Infantry[0];
        Coord const aim(Centre(30, 30).X + row.DX, Centre(30, 30).Y + row.DY, 0);
        EXPECT_EQ(Cell_Of(man), Cell(short(aim.X / 256), short(aim.Y / 256)));
        // The soldier starts with its type's ammunition and loses one by arriving: 5 becomes 4.
        // There is no stop at zero, so 0 becomes -1 and -1 becomes -2.
        EXPECT_EQ(man->Ammo, row.Ammo - 1);
        EXPECT_EQ(man->Mission, MissionType(3));
        delete man;
    }
    Tank->Ammo = 4;
    Lines({{Tank, 1}});
    ASSERT_TRUE(Do_Chrono_Reinforcements(Team, 8));
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0]->Center_Coord().X, Centre(30, 30).X);
    EXPECT_EQ(Units[0]->Center_Coord().Y, Centre(30, 30).Y);
    EXPECT_EQ(Units[0]->Ammo, 3);
    // The events are not cleared between the calls here: four soldiers and one tank make five.
    EXPECT_EQ(tv2test::RecordedEventCells.Count(), 5);
}

// The search for a soldier's arrival spot takes the nearest clear cell around the aim (here the
// cell (28, 29), its ammunition 0 moving the aim 512 leptons west and 256 north of the waypoint's
// centre). With no clear cell anywhere every one of its 255 tries finds nothing: the search ends,
// the soldier is given up, and the call still answers true with nothing arrived. With one clear
// cell three rings out, that is where the soldier comes.
TEST_F(Reinforcements, ChronoArrivalSearchesEndWithoutACellAndFindTheNearestClearOne) {
    Scen->Set_Waypoint(8, Cell(30, 30));
    // Sets or clears the bits 0x1C, the three soldier spots, on every cell of the map. The map has
    // a single iterator whose position is kept between calls, so it is reset before each walk.
    auto block_all = [](bool on) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (on) {
                cell->OccupationFlags |= 0x1C;
            } else {
                cell->OccupationFlags &= ~0x1Cu;
            }
        }
    };
    block_all(true);
    Soldier->Ammo = 0;
    Lines({{Soldier, 1}});
    EXPECT_TRUE(Do_Chrono_Reinforcements(Team, 8));
    EXPECT_EQ(Infantry.Count(), 0);
    // The freed cell lies 3 columns east and 2 rows north of the aim (28, 29). The larger of the
    // two distances is its ring, 3.
    Map[Cell(31, 27)].OccupationFlags &= ~0x1Cu;
    Soldier->Ammo = 0;
    ASSERT_TRUE(Do_Chrono_Reinforcements(Team, 8));
    ASSERT_EQ(Infantry.Count(), 1);
    EXPECT_EQ(Cell_Of(Infantry[0]), Cell(31, 27));
    // The marks were set by hand and belong to no object, so deleting the soldier would not remove
    // them.
    block_all(false);
}

// ---- the support planes ----

TEST_F(Reinforcements, ThePlaneBuildersCountThePlanesPlaced) {
    FlakyPlaneType* type = new FlakyPlaneType("RFLAKY");
    type->Locomotor = CLSID{};
    type->Passengers = 5;
    // The builders take plane and soldier types as indexes into the type lists, not as pointers.
    int const index = AircraftTypes.ID(type);
    Soldier->Locomotor = CLSID{};
    int const soldier = InfantryTypes.ID(Soldier);
    // Refused is the number of the plane that will not be placed, with 0 for none. Soldiers is
    // what the call asks for, and Aboard is what each placed plane should carry.
    struct Row {
        char const* Name;
        int Count;
        int Refused;
        int Soldiers;
        int Placed;
        int Aboard;
    };
    // Building stops at the first refusal: with the second of three refused, only the first is
    // placed, not two. The soldier count applies to each plane, so three planes asked to take 2
    // carry 2 each. Eight soldiers for five seats leave 5 aboard.
    Row const rows[] = {
        {"three, the second refused", 3, 2, 0, 1, 0},
        {"three placed", 3, 0, 2, 3, 2},
        {"seats cap the soldiers", 1, 0, 8, 1, 5},
        {"the first refused", 2, 1, 1, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Name);
        // The type keeps counting across calls, so the count must return to 0 for Refused to mean
        // a plane of this call.
        type->Made = 0;
        type->RefusedPlacement = row.Refused;
#if TV2_EDITION_QM
        int const placed = Create_Paradrop_Planes(Own, index, row.Count, MISSION_PARADROP_APPROACH,
                                                  &Map[Cell(30, 30)], nullptr, soldier, row.Soldiers);
#else
        int const placed = Create_Air_Reinforcement(Own, index, row.Count, MISSION_PARADROP_APPROACH,
                                                    &Map[Cell(30, 30)], nullptr, soldier, row.Soldiers);
#endif
        EXPECT_EQ(placed, row.Placed);
        ASSERT_EQ(Aircraft.Count(), row.Placed) << "a refused plane is deleted";
        for (int i = 0; i < Aircraft.Count(); i++) {
            AircraftClass* const plane = Aircraft[i];
            EXPECT_TRUE(plane->IsOnMap);
            EXPECT_TRUE(plane->IsScriptedFlight);
            EXPECT_EQ(plane->Mission, MISSION_PARADROP_APPROACH);
            EXPECT_EQ(plane->Target, &Map[Cell(30, 30)]);
            EXPECT_EQ(plane->Cargo.How_Many(), row.Aboard);
            // The cargo flag follows from soldiers being asked for. The first row asks for none,
            // and its plane flies without the flag.
            EXPECT_EQ(plane->IsCargoFlight, row.Soldiers > 0);
        }
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    }
#if TV2_EDITION_QM
    type->Made = 0;
    type->RefusedPlacement = 0;
    EXPECT_EQ(Create_Spy_Planes(Own, index, 2, MissionType(30), &Map[Cell(30, 30)], nullptr), 2);
    for (int i = 0; i < Aircraft.Count(); i++) EXPECT_EQ(Aircraft[i]->Cargo.How_Many(), 0);
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
#endif
        // A plane type outside the list makes nothing.
#if TV2_EDITION_QM
    EXPECT_EQ(Create_Paradrop_Planes(Own, -1, 2, MISSION_PARADROP_APPROACH, nullptr, nullptr, -1, 0), 0);
#else
    EXPECT_EQ(Create_Air_Reinforcement(Own, -1, 2, MISSION_PARADROP_APPROACH, nullptr, nullptr, -1, 0), 0);
#endif
    EXPECT_EQ(Aircraft.Count(), 0);
    delete type;
}

// ---- seeded runs ----

// 200 reinforcements of random teams at random waypoints: every member made is on the map, aboard
// a transport on the map, or deleted (none left in limbo or in a chain); each team's members are
// its live members; no plane carries more than its type's seats.
TEST_F(Reinforcements, SeededRunsPlaceOrDeleteEveryMember) {
    // A fixed seed repeats the same teams on every run, so the run number printed by a failure can
    // be used to reach it again.
    std::mt19937 random(20261220);
    AircraftTypeClass* pdplane = new AircraftTypeClass("PDPLANE");
    pdplane->Locomotor = CLSID{};
    pdplane->Passengers = 4;
    AircraftTypeClass* lifter = new AircraftTypeClass("RLIFTER");
    lifter->Locomotor = CLSID{};
    lifter->Passengers = 3;
    UnitTypeClass* mole = UnitTypeClass::Find_Or_Make("RMOLE");
    mole->Strength = 200;
    mole->Locomotor = LocomotionClass::CLSIDs::Tunnel;
    mole->SpeedType = SPEED_TRACK;
    TechnoTypeClass const* const kinds[] = {Tank, Carrier, Soldier, lifter, mole};
    Cell const edge =
        Map.Calculated_Cell(SourceType(0), Cell(30, 30), CELL_NONE, SPEED_TRACK, false, MZONE_NORMAL);
    for (int w = 0; w < 10; w++) {
        Cell const cell =
            w == 9 ? edge : Cell(short(30 + int(random() % 13) - 6), short(30 + int(random() % 13) - 6));
        Scen->Set_Waypoint(w, cell);
    }
    testing::internal::CaptureStderr();
    for (int run = 0; run < 200; run++) {
        SCOPED_TRACE(run);
        std::vector<std::pair<TechnoTypeClass const*, int>> lines;
        // One to three lines of one to five members each, so a team has at most 15. The same kind
        // may be drawn for more than one line.
        int const count = 1 + int(random() % 3);
        for (int i = 0; i < count; i++) lines.push_back({kinds[random() % 5], 1 + int(random() % 5)});
        Lines(lines);
        Team->Full = random() % 2 == 0;
        Team->Droppod = random() % 4 == 0;
        Team->UseTransportOrigin = random() % 2 == 0;
        Team->VeteranLevel = int(random() % 4);
        Team->Waypoint = int(random() % 10);
        Team->TransportWaypoint = int(random() % 10);
        // The range is -1 to 9, where -1 leaves the choice to the team type's own waypoint set
        // just above.
        int const waypoint = int(random() % 11) - 1;
        bool const chrono = random() % 5 == 0;
        if (chrono) {
            // The results of both calls are ignored: a random team may bring nothing. What counts
            // is the state of the object lists afterwards.
            Do_Chrono_Reinforcements(Team, waypoint);
        } else {
            Do_Reinforcements(Team, waypoint);
        }
        std::vector<FootClass*> feet;
        for (int i = 0; i < Units.Count(); i++) feet.push_back(Units[i]);
        for (int i = 0; i < Infantry.Count(); i++) feet.push_back(Infantry[i]);
        for (int i = 0; i < Aircraft.Count(); i++) feet.push_back(Aircraft[i]);
        // Carried: in the hold of an object on the map, or of one carried itself.
        std::vector<FootClass const*> aboard;
        std::vector<FootClass const*> holds;
        for (FootClass* foot : feet) {
            ASSERT_TRUE(foot->IsOnMap || foot->IsInLimbo);
            if (foot->IsOnMap) holds.push_back(foot);
        }
        // The walk starts from the holds of everything on the map and adds each rider as a hold of
        // its own, so a soldier in a carrier that rides in a plane is found as well. An object
        // reached from no hold on the map is not counted as carried.
        while (!holds.empty()) {
            FootClass const* const hold = holds.back();
            holds.pop_back();
            if (hold->Fetch_RTTI() == RTTI_AIRCRAFT) {
                // Only aircraft are held to their seats here.
                int const seats = hold->Techno_Type_Class()->Passengers;
                EXPECT_LE(hold->Cargo.How_Many(), seats) << hold->Techno_Type_Class()->IDName;
            }
            for (FootClass const* rider = hold->Cargo.Attached_Object(); rider != nullptr;
                 rider = static_cast<FootClass const*>(rider->NextObject)) {
                aboard.push_back(rider);
                holds.push_back(rider);
            }
        }
        int members = 0;
        for (FootClass* foot : feet) {
            bool const carried = std::find(aboard.begin(), aboard.end(), foot) != aboard.end();
            // An object in limbo that no transport holds has been forgotten: nothing would place
            // or delete it later. The message gives the settings of the run that led to it.
            EXPECT_TRUE(foot->IsOnMap || carried)
                << foot->Techno_Type_Class()->IDName << " left in limbo (chrono " << chrono << ", pod "
                << Team->Droppod << ", full " << Team->Full << ", waypoint " << waypoint << ")";
            if (foot->Team != nullptr) {
                ++members;
                EXPECT_TRUE(foot->Team->Is_A_Member(foot));
            }
        }
        int listed = 0;
        for (int i = 0; i < Teams.Count(); i++) listed += Teams[i]->Total;
        // One count comes from the objects' own team pointers, the other from the teams' totals.
        // If they agree, no team still counts a member that was deleted, and no member points to a
        // team that left it out.
        EXPECT_EQ(listed, members) << "the teams list exactly their live members";
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    }
    testing::internal::GetCapturedStderr();
    // The plane types go last, since each run ends by deleting the planes that point to them.
    delete lifter;
    delete pdplane;
}

} // namespace reinf_test
