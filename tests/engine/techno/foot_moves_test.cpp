// How fast a foot object goes, where it is ready to go, its forced placement, the cars an engine
// pulls behind it and what an object that found no path does about its team and its house.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/techno/battlefield.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_moves_test {

// Cells of the larger map are given from (64, 64), a corner every search can reach from.
struct FootMoves : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(100, 100);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
    }
    void TearDown() override { Battlefield::TearDown(); }
    static Cell C(int x, int y) { return Cell(short(64 + x), short(64 + y)); }
    CellClass& At(int x, int y) { return Map[C(x, y)]; }
    static Coord Centre(int x, int y) { return Coord((64 + x) * 256 + 128, (64 + y) * 256 + 128, 0); }
    UnitClass* Place(int x, int y) {
        UnitClass* unit = new UnitClass(Tank, Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    // A vehicle of ours standing at the cell without being on the map.
    UnitClass* Stand(int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Tank, Own);
        unit->Location = Centre(x, y);
        return unit;
    }
};

TEST_F(FootMoves, SpeedIsTruncatedAfterEveryFactor) {
    Tank->Speed = 5;
    UnitClass* unit = Stand(5, 5);
    unit->SpeedMultiplier = 1.25;
    unit->Speed = 0.75;
    // 5 x 1.25 = 6.25 -> 6; 6 x 0.75 = 4.5 -> 4.
    EXPECT_EQ(unit->Current_Speed(), 4);

    // A veteran that goes faster: 6, then 6 x 1.5 = 9, then 9 x 0.75 = 6.75 -> 6 (7 untruncated).
    Rule->VeteranSpeed = 1.5;
    Tank->VeteranAbilities[ABILITY_FASTER] = true;
    unit->Veterancy.Set_Veteran(true);
    EXPECT_EQ(unit->Current_Speed(), 6);
    Tank->VeteranAbilities[ABILITY_FASTER] = false;
    EXPECT_EQ(unit->Current_Speed(), 4) << "a veteran without the ability";

    // A vehicle carrying a flag: 14 x 0.5 = 7, halved to 3.
    Tank->Speed = 14;
    unit->SpeedMultiplier = 1.0;
    unit->Speed = 0.5;
    EXPECT_EQ(unit->Current_Speed(), 7);
    unit->FlagHouse = 1;
    EXPECT_EQ(unit->Current_Speed(), 3);
    unit->FlagHouse = -1;
    unit->Speed = 0.0;
    EXPECT_EQ(unit->Current_Speed(), 0);
}

TEST_F(FootMoves, ATechnoIsReadyAndAnswersZonesOnlyWithZoneRules) {
    BuildingTypeClass* type = new BuildingTypeClass("TSHED");
    BuildingClass* shed = new BuildingClass(type, Own);
    shed->Location = Centre(5, 5);
    EXPECT_TRUE(shed->TechnoClass::Is_Ready_To_Move());
    type->MovementZone = MZONE_NONE;
    EXPECT_TRUE(shed->TechnoClass::Is_In_Same_Zone(Centre(30, 30)));
    type->MovementZone = MZONE_NORMAL;
    EXPECT_TRUE(shed->TechnoClass::Is_In_Same_Zone(Coord(0, 0, 0))) << "the none coordinate";
}

TEST_F(FootMoves, AnEnginesCarsLineUpBehindItsGoal) {
    Tank->IsTrain = true;
    Tank->MovementZone = MZONE_NONE;
    UnitClass* engine = Stand(10, 10);
    UnitClass* first = Stand(9, 9);
    UnitClass* second = Stand(8, 8);
    UnitClass* third = Stand(7, 7);
    engine->Follower = first;
    first->Follower = second;
    second->Follower = third;
    first->IsFollower = second->IsFollower = third->IsFollower = true;
    // The third car already heads for its place.
    third->Destination = &At(12, 12);

    ASSERT_TRUE(engine->Basic_Path(C(15, 15), 0, 0));
    ASSERT_EQ(engine->Path[0], FACING_SE);
    // The engine arrives heading south-east, so the cars stand north-west of the goal in turn.
    EXPECT_EQ(first->Destination, &At(14, 14));
    EXPECT_EQ(second->Destination, &At(13, 13));
    EXPECT_EQ(first->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(second->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(first->Path[0], FACING_SE);
    EXPECT_EQ(third->MissionQueue, MISSION_NONE) << "a car already heading there is left alone";
    EXPECT_EQ(third->Path[0], FACING_NONE);

    // A car asks for its own path and pulls nobody.
    second->Destination = nullptr;
    second->MissionQueue = MISSION_NONE;
    ASSERT_TRUE(first->Basic_Path(C(20, 14), 0, 0));
    EXPECT_EQ(second->Destination, nullptr);
    EXPECT_EQ(second->MissionQueue, MISSION_NONE);
}

TEST_F(FootMoves, AnObjectThatFindsNoPathLeavesItsTeamAndMayBeSentOn) {
    // A vehicle that cannot cross a ring of cells round (20, 20).
    struct Walled : UnitClass {
        using UnitClass::UnitClass;
        MoveType Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*,
                                bool) const override {
            if (cell == nullptr) return MOVE_NO;
            int const x = cell->CellID.X - 64, y = cell->CellID.Y - 64;
            bool const ring =
                x >= 17 && x <= 23 && y >= 17 && y <= 23 && (x == 17 || x == 23 || y == 17 || y == 23);
            return ring ? MOVE_NO : MOVE_OK;
        }
    };
    Tank->MovementZone = MZONE_NONE;
    Walled* unit = new Walled(Tank, Own);
    unit->Location = Centre(5, 5);
    TeamClass team;
    unit->Team = &team;
    team.Member = unit;
    team.Total = 1;
    unit->LeftTeam = false;
    Session.Type = GAME_SKIRMISH;
    Give_Base(Own, C(8, 9));
    Own->IsHuman = false;

    Random2Class const before = Scen->RandomNumber;
    EXPECT_FALSE(unit->Basic_Path(C(20, 20), 0, 0));
    EXPECT_EQ(unit->Team, nullptr) << "out of its team";
    EXPECT_TRUE(unit->LeftTeam);
    EXPECT_EQ(team.Member, nullptr);
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD_AREA);
    Cell const gather = Gathering_Drawn(Own, unit, before);
    EXPECT_LE(std::abs(gather.X - C(8, 9).X) + std::abs(gather.Y - C(8, 9).Y), 12) << "round the base";
    EXPECT_EQ(unit->Destination, &Map[gather]) << "outside the campaign the house sends it on";

    // In the campaign it stays where it is.
    Session.Type = GAME_NORMAL;
    unit->LeftTeam = false;
    EXPECT_FALSE(unit->Basic_Path(C(20, 20), 0, 0));
    EXPECT_EQ(unit->Destination, nullptr);
    EXPECT_FALSE(unit->LeftTeam) << "no team to leave";

    // A human player's object only guards.
    Session.Type = GAME_SKIRMISH;
    Own->IsHuman = true;
    EXPECT_FALSE(unit->Basic_Path(C(20, 20), 0, 0));
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(unit->Destination, nullptr);
    delete unit;
}

#if TV2_EDITION_QM
TEST_F(FootMoves, AForcedPlacementMovesTheCellsOccupiersAside) {
    InfantryTypeClass* rifle = new InfantryTypeClass("TRIFLE");
    rifle->Strength = 100;
    // Soldiers walk: their locomotor gives up their spot as they leave the cell.
    DWORD cookie = 0;
    ASSERT_EQ(WalkLocomotionClass::Register(&cookie), S_OK);
    rifle->Locomotor = LocomotionClass::CLSIDs::Walk;
    InfantryClass* first = new InfantryClass(rifle, Own);
    InfantryClass* second = new InfantryClass(rifle, Own);
    ASSERT_TRUE(first->Unlimbo(Centre(10, 10), DirType{0, 0}));
    ASSERT_TRUE(second->Unlimbo(Centre(10, 10), DirType{0, 0}));
    ASSERT_EQ(At(10, 10).OccupierPtr, second);
    UnitClass* arrival = new UnitClass(Tank, Own);
    Coord where = Centre(10, 10);
    ASSERT_TRUE(arrival->ForceCreate(where, 0));
    EXPECT_EQ(At(10, 10).OccupierPtr, arrival);
    EXPECT_EQ(At(10, 10).OccupierPtr->NextObject, nullptr);
    for (InfantryClass* moved : {first, second}) {
        EXPECT_FALSE(moved->IsInLimbo);
        Cell const cell = moved->Get_Cell();
        EXPECT_NE(cell, C(10, 10));
        EXPECT_LE(std::abs(cell.X - C(10, 10).X), 1);
        EXPECT_LE(std::abs(cell.Y - C(10, 10).Y), 1);
    }
    for (InfantryClass* soldier : {first, second}) delete soldier;
    CoRevokeClassObject(cookie);
}

TEST_F(FootMoves, AForcedPlacementThatFailsPutsTheOccupiersBack) {
    UnitClass* standing = Place(12, 12);
    // An object already on the map cannot be placed again.
    UnitClass* arrival = Place(3, 3);
    Coord where = Centre(12, 12);
    EXPECT_FALSE(arrival->ForceCreate(where, 0));
    EXPECT_FALSE(standing->IsInLimbo);
    EXPECT_EQ(standing->Get_Cell(), C(12, 12)) << "back where it stood";
    EXPECT_EQ(At(12, 12).OccupierPtr, standing);
    EXPECT_TRUE(arrival->IsInLimbo) << "the object that failed is deleted";
}

TEST_F(FootMoves, ABuildingInTheCellStopsAForcedPlacement) {
    UnitClass* standing = Place(12, 12);
    BuildingTypeClass* type = new BuildingTypeClass("TPAD");
    BuildingClass* pad = new BuildingClass(type, Own);
    pad->Location = Centre(12, 12);
    At(12, 12).Occupy_Down(pad);
    ASSERT_EQ(At(12, 12).OccupierPtr, standing);
    UnitClass* arrival = new UnitClass(Tank, Own);
    Coord where = Centre(12, 12);
    EXPECT_FALSE(arrival->ForceCreate(where, 0));
    EXPECT_TRUE(arrival->IsInLimbo);
    // The vehicle taken off cannot stand on the building again, so it is deleted.
    EXPECT_EQ(At(12, 12).OccupierPtr, pad);
    EXPECT_TRUE(standing->IsInLimbo);
    At(12, 12).Occupy_Up(pad);
    delete pad;
    delete arrival;
}

// The techno layer's own placement is a routine the engine does not rebuild: it says so, and with
// the continue switch the caller goes on with nothing placed.
TEST_F(FootMoves, TheTechnoLayersForcedPlacementReportsItsRoutineAndPlacesNothing) {
    setenv("TV2_NATIVE_TRAP_CONTINUE", "1", 1);
    UnitClass* arrival = new UnitClass(Tank, Own);
    Coord where = Centre(12, 12);
    testing::internal::CaptureStderr();
    bool const placed = arrival->TechnoClass::ForceCreate(where, 0);
    std::string const said = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_TRAP_CONTINUE");
    EXPECT_FALSE(placed);
    EXPECT_EQ(said, "tv2-native: unrecovered TechnoClass::ForceCreate(Coord&, unsigned int) reached\n");
    EXPECT_TRUE(arrival->IsInLimbo);
    EXPECT_EQ(At(12, 12).OccupierPtr, nullptr);
    delete arrival;
}
#endif

} // namespace foot_moves_test
