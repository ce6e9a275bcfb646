// Buildings changing hands (the docked users, the neutral cash, the computer's sale) and a spy's
// visit to each kind of building.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// Registering from a namespace-scope initializer puts the environment in place before main runs
// the tests. googletest owns the object from then on, so nothing here may delete it.
auto* const building_capture_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace building_capture_test {

// Plain ints because Receive_Message takes its message and gives its answer as int. They have to
// match the numbers the building code sends, or Docked would pass the message on to UnitClass
// instead of answering it.
constexpr int ROGER = 1;
constexpr int NEED_TO_MOVE = 19;
constexpr int GO_AWAY = 23;

// A docked vehicle that says whether it is at rest and counts being sent away.
struct Docked : UnitClass {
    using UnitClass::UnitClass;
    // Two messages are answered from the fields below, which lets a test set the unit's state
    // without running its movement. Everything else goes to the real vehicle code.
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == NEED_TO_MOVE) return AtRest ? ROGER : 10;
        if (message == GO_AWAY) {
            SentAway++;
            return ROGER;
        }
        return UnitClass::Receive_Message(from, message, parameter);
    }
    bool AtRest = true;
    int SentAway = 0;
};

// Compares text, not pointers, and ignores order and repeats. A test that cares about the exact
// sequence has to compare the whole list, as the spy test does.
bool Spoken(char const* line) {
    for (int i = 0; i < Announcer().Count(); i++)
        if (std::string(Announcer()[i]) == line) return true;
    return false;
}

struct BuildingCapture : tv2test::UnitsWorld {
    // The houses are made here, before a test adds its building types. Statistics sized by the
    // number of types are therefore too short for those types until they are populated again.
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Tank = new UnitTypeClass("CPTANK");
        Tank->Strength = 300;
        Tank->Owner = -1;
        Own = new HouseClass(new HouseTypeClass("Capland"));
        Rival = new HouseClass(new HouseTypeClass("Spyland"));
        HouseTypeClass* town = new HouseTypeClass("Capville");
        // This flag is what sets Town apart from the two playing houses. The neutral cash test and
        // the town's case in the sale test depend on it.
        town->MultiplayPassive = true;
        Town = new HouseClass(town);
        // Both start as humans. A test that needs a computer opponent clears Rival's flag itself
        // and need not restore it, since each test gets new houses.
        Own->IsHuman = Rival->IsHuman = true;
        Frame = 100;
    }
    void TearDown() override {
        // Counted as placed for their owners' power, they never took the map's cells.
        for (int i = 0; i < Buildings.Count(); i++) Buildings[i]->IsOnMap = false;
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        // Buildings and units point to their houses, so pending deletions are finished before the
        // houses go.
        Process_Deferred_Deletion();
        delete Own;
        delete Rival;
        delete Town;
        // Tests set this to Own or Rival, both just deleted, so it must not outlive them.
        PlayerPtr = nullptr;
        Session.Type = GAME_NORMAL;
        tv2test::LiveRadarEvents.Clear();
        Announcer().Clear();
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    // The same id gives back the same type, along with any flags set on it earlier. That is why
    // the table tests number their ids, so that each case starts from a type no other case has
    // changed.
    static BuildingTypeClass* Type(char const* id, BSizeType size = BSIZE_22) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Owner = -1;
        type->Foundation = size;
        return type;
    }
    // Sets the placed state by hand instead of going through the map, so no cell is told of the
    // building. A cell is 256 leptons wide and the extra 128 is its middle: x = 40 gives 10368,
    // which still reads as cell 40. The building is also added to the house's list, because a
    // capture is expected to move it from one owner's list to the other's.
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x = 40, int y = 40) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        building->IsOnMap = true;
        building->Mission = MISSION_GUARD;
        house->Buildings.Add(building);
        return building;
    }

    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    HouseClass* Town = nullptr;
};

// The refused attempt comes first, on a fresh building, so WasCaptured still being false shows
// that a refusal leaves no trace. ID returns -1 for an entry that is not in the list, which is how
// the move between the two lists is checked.
TEST_F(BuildingCapture, TheOwnerCannotCaptureItsOwnBuilding) {
    BuildingClass* b = Stand(Type("CPOWN"), Own);
    EXPECT_FALSE(b->Captured(Own, true));
    EXPECT_FALSE(b->WasCaptured);
    EXPECT_TRUE(b->Captured(Rival, true));
    EXPECT_EQ(b->House, Rival);
    EXPECT_TRUE(b->WasCaptured);
    EXPECT_EQ(Own->Buildings.ID(b), -1);
    EXPECT_NE(Rival->Buildings.ID(b), -1);
}

// The distance limit is exclusive and a quarter of a cell: a resting unit 63 leptons from its dock
// changes sides, one at 64 is sent away. A unit that is not at rest is sent away even with no
// distance at all. A weapons factory's unit is kept at 900 leptons, more than three cells off.
TEST_F(BuildingCapture, DockedUsersNearTheirDockComeAlongAndTheRestAreSentOff) {
    struct Case {
        char const* what;
        bool weapons_factory;
        int offset; // leptons east of the dock
        bool at_rest;
        bool tethered;
        bool follows;
    };
    Case const cases[] = {
        {"at its dock", false, 0, true, true, true},
        {"63 away", false, 63, true, false, true},
        {"64 away", false, 64, true, false, false},
        {"not at rest", false, 0, false, false, false},
        {"a weapons factory's, far off", true, 900, true, true, true},
    };
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "CPDOCK%d", n++);
        BuildingTypeClass* type = Type(id);
        type->WeaponsFactory = c.weapons_factory;
        BuildingClass* b = Stand(type, Own);
        Docked* unit = new Docked(Tank, Own);
        // Asked of the building after it has been placed, so the offsets are measured from the
        // real dock whatever the foundation is.
        Coord const dock = b->Docking_Coord(unit);
        unit->Location = Coord(dock.X + c.offset, dock.Y, dock.Z);
        unit->IsInLimbo = false;
        unit->AtRest = c.at_rest;
        unit->IsTethered = c.tethered;
        // The radio link is made by hand and from the building's side only. The count comes first,
        // so that slot 0 exists when it is filled.
        b->SetLinkCount(1);
        b->Links[0] = unit;
        // Cleared on the building while the unit may still be tethered. If it is true after the
        // capture, the capture itself tied the two together again.
        b->IsTethered = false;
        ASSERT_TRUE(b->Captured(Rival, false)) << c.what;
        EXPECT_EQ(unit->House, c.follows ? Rival : Own) << c.what;
        EXPECT_EQ(unit->SentAway, c.follows ? 0 : 1) << c.what;
        // Changing owner must not break the tie on either side, so both flags are checked.
        if (c.follows && c.tethered) {
            EXPECT_TRUE(b->IsTethered) << c.what;
            EXPECT_TRUE(unit->IsTethered) << c.what;
        }
        delete b;
        delete unit;
    }
}

TEST_F(BuildingCapture, ANeutralCashBuildingPaysItsStartupAtOnce) {
    BuildingTypeClass* type = Type("CPCASH");
    type->ProduceCashStartup = 1000;
    type->ProduceCashDelay = 450;
    BuildingClass* neutral = Stand(type, Town);
    // Same type and same cash settings as the neutral one, placed clear of it. The former owner is
    // the only difference that matters between the two captures.
    BuildingClass* enemy = Stand(type, Rival, 46, 46);
    // Payments are measured from this balance, so the house's starting money does not matter. The
    // second check also expects 1000, not 2000, because the total must not move when the enemy's
    // building is taken.
    int const before = Own->Balance;
    ASSERT_TRUE(neutral->Captured(Own, false));
    EXPECT_EQ(Own->Balance - before, 1000);
    // Frame stands still during the test, so the timer still shows the whole delay of 450 that the
    // capture started.
    EXPECT_EQ(neutral->CashTimer.Value(), 450);
    // Taken from a house that plays, it pays nothing at once.
    ASSERT_TRUE(enemy->Captured(Own, false));
    EXPECT_EQ(Own->Balance - before, 1000);
}

TEST_F(BuildingCapture, ThePlayersCaptureIsAnnouncedOnTheRadar) {
    // The player is the taker in the first capture and the loser in the second, so one setting
    // covers both announcements.
    PlayerPtr = Own;
    BuildingClass* b = Stand(Type("CPSAY"), Rival);
    ASSERT_TRUE(b->Captured(Own, true));
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_BUILDING_CAPTURED);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Where, Cell(40, 40));
    // A technology building speaks instead of the radar.
    BuildingTypeClass* tech = Type("CPTECH");
    // This flag makes the type a technology building for the announcement. The event count staying
    // at 1 below shows that the second capture added nothing to the radar.
    tech->NeedsEngineer = true;
    BuildingClass* lab = Stand(tech, Own, 46, 46);
    ASSERT_TRUE(lab->Captured(Rival, true));
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_TRUE(Spoken("EVA_TechBuildingLost"));
    EXPECT_TRUE(lab->HasEngineer);
}

// Three things have to hold for a sale: a skirmish, a computer as taker and a building that
// qualifies. The editions differ in one row only: the town's building is sold in the base game and
// kept in the expansion.
TEST_F(BuildingCapture, AComputersCaptureSellsAnEnemysBuilding) {
    struct Case {
        char const* what;
        GameType game;
        bool from_town;
        bool computer;
        bool sold_base, sold_expansion;
    };
    Case const cases[] = {
        {"skirmish, computer takes the enemy's", GAME_SKIRMISH, false, true, true, true},
        {"skirmish, computer takes the town's", GAME_SKIRMISH, true, true, true, false},
        {"skirmish, a human takes the enemy's", GAME_SKIRMISH, false, false, false, false},
        {"campaign, computer takes the enemy's", GAME_NORMAL, false, true, false, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "CPSELL%d", n++);
        Session.Type = c.game;
        BuildingTypeClass* type = Type(id);
        // The town's building is also a technology building, while the enemy's is an ordinary one,
        // so that row changes both the former owner and the kind of building.
        type->NeedsEngineer = c.from_town;
        BuildingClass* b = Stand(type, c.from_town ? Town : Own);
        // Set in every case, so these rows say nothing about a building without a buildup.
        b->HasBuildup = true;
        Rival->IsHuman = !c.computer;
        ASSERT_TRUE(b->Captured(Rival, false)) << c.what;
#if TV2_EDITION_QM
        bool const sold = c.sold_expansion;
#else
        bool const sold = c.sold_base;
#endif
        // The order may already be running or still be waiting in the queue, and either counts as
        // being sold.
        bool const selling = b->Mission == MISSION_SELLING || b->MissionQueue == MISSION_SELLING;
        EXPECT_EQ(selling, sold) << c.what;
        delete b;
    }
}

// Two records are checked: the loser's pointer to the building, which is kept in every kind of
// game, and the taker's count per type, which rises only in an online game.
TEST_F(BuildingCapture, TheLoserRemembersTheBuildingAndAStatisticsGameCountsIt) {
    struct Case {
        char const* what;
        GameType game;
        bool dont_score;
        int counted_base, counted_expansion;
    };
    Case const cases[] = {
        {"online game", GAME_INTERNET, false, 1, 1},
        {"online game, a type that does not score", GAME_INTERNET, true, 1, 0},
        {"skirmish", GAME_SKIRMISH, false, 0, 0},
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const id = "CPSTAT" + std::to_string(n++);
        Session.Type = c.game;
        BuildingTypeClass* type = Type(id.c_str());
#if TV2_EDITION_QM
        // Set in the expansion build only. In the base build the second row therefore behaves like
        // the first and counts 1.
        type->DontScore = c.dont_score;
#endif
        // The houses were made before this type: they count it from now on.
        Rival->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].Populate_Unit_Count(BuildingTypes.Count());
        Own->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].Populate_Unit_Count(BuildingTypes.Count());
        BuildingClass* b = Stand(type, Own);
        // The taker forgets a building it once lost and now takes back.
        Rival->CapturedBuilding = b;
        ASSERT_TRUE(b->Captured(Rival, false)) << c.what;
        EXPECT_EQ(Own->CapturedBuilding, b) << c.what;
        EXPECT_EQ(Rival->CapturedBuilding, nullptr) << c.what;
#if TV2_EDITION_QM
        int const counted = c.counted_expansion;
#else
        int const counted = c.counted_base;
#endif
        // The slot is the type's heap id. Each case makes a new type, so its slot starts empty and
        // a count from an earlier case cannot show up here.
        EXPECT_EQ(Rival->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].UnitTotals[type->Fetch_Heap_ID()],
                  counted)
            << c.what;
        EXPECT_EQ(Own->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].UnitTotals[type->Fetch_Heap_ID()], 0)
            << c.what;
        // A deleted building is remembered no longer.
        delete b;
        EXPECT_EQ(Own->CapturedBuilding, nullptr) << c.what;
    }
}

// A house made once the types are known sizes its counts by them: aircraft, infantry, vehicles
// and buildings bought, the same destroyed, buildings captured and the 19 kinds of crate.
TEST_F(BuildingCapture, ANewHouseSizesItsCountsByTheTypesOfEachKind) {
    // The counts are read before the new types are made, and the expectations are relative to
    // them. Types left by other tests, or the fixture's own CPTANK, then do no harm.
    int const aircraft = AircraftTypes.Count();
    int const infantry = InfantryTypes.Count();
    int const vehicles = UnitTypes.Count();
    int const buildings = BuildingTypes.Count();
    new UnitTypeClass("CPCOUNTV1");
    new UnitTypeClass("CPCOUNTV2");
    Type("CPCOUNTB1");
    Type("CPCOUNTB2");
    Type("CPCOUNTB3");
    HouseClass* const house = new HouseClass(new HouseTypeClass("Countland"));
    // The order must follow the STATS_ indices of HouseClass, because the loop compares entry i
    // with Statistics[i].
    int const expected[HouseClass::STATS_COUNT] = {aircraft,      infantry, vehicles + 2, buildings + 3,
                                                   aircraft,      infantry, vehicles + 2, buildings + 3,
                                                   buildings + 3, 19};
    for (int i = 0; i < HouseClass::STATS_COUNT; ++i)
        EXPECT_EQ(house->Statistics[i].UnitCount, expected[i]) << i;
    // The last building type counts; one past it does not.
    house->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].Increment_Unit_Total(buildings + 2);
    // Valid indices end one below the count. With 5 building types known beforehand the count is
    // 8: index 7 is the last type and is counted, index 8 must be ignored.
    house->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].Increment_Unit_Total(buildings + 3);
    EXPECT_EQ(house->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].UnitTotals[buildings + 2], 1);
    EXPECT_EQ(house->Statistics[HouseClass::STATS_BUILDINGS_CAPTURED].UnitTotals[buildings + 3], 0);
    // The fixture deletes only its own three houses, so this one is deleted here.
    delete house;
}

TEST_F(BuildingCapture, ACapturedPlantPowersItsTaker) {
    BuildingTypeClass* type = Type("CPPLANT");
    type->PowerBonus = 100;
    type->PowerDrain = 0;
    BuildingClass* b = Stand(type, Own);
    b->IsDiscoveredByPlayer = true;
    // Both totals are computed once before the capture, so the checks after it compare against
    // known values instead of whatever the houses started with.
    Own->Recalc_Power_Drain();
    Rival->Recalc_Power_Drain();
    ASSERT_EQ(Own->Power_Output(), b->Power_Output());
    ASSERT_GT(b->Power_Output(), 0);
    // Kept from before the capture, so the taker's total is compared with what the plant gave its
    // old owner and not with the raw PowerBonus.
    int const output = b->Power_Output();
    ASSERT_EQ(Rival->Power_Output(), 0);
    ASSERT_TRUE(b->Captured(Rival, false));
    // Both owners were flagged; their frames recount.
    ASSERT_TRUE(Own->IsPowerRecalcNeeded);
    // The capture only marks the totals as out of date. Without the two recounts below, the power
    // figures would still be the old ones.
    ASSERT_TRUE(Rival->IsPowerRecalcNeeded);
    Own->Recalc_Power_Drain();
    Rival->Recalc_Power_Drain();
    EXPECT_EQ(Own->Power_Output(), 0);
    EXPECT_EQ(Rival->Power_Output(), output);
}

TEST_F(BuildingCapture, LosingTheYardCancelsThePlayersPlacement) {
    PlayerPtr = Own;
    BuildingTypeClass* yard = Type("CPYARD");
    yard->ConstructionYard = true;
    BuildingTypeClass* plain = Type("CPPLAIN");
    // Stands for the building the player is about to place. It does not go through Stand, so it is
    // in no placed state, and the test deletes it itself.
    BuildingClass* pending = new BuildingClass(plain, Own);
    // The plain building goes first and must leave the placement alone; only losing the yard
    // clears it. Both pointers are set again on each pass so that the passes do not depend on each
    // other.
    for (bool is_yard : {false, true}) {
        Map.PendingObject = pending;
        Map.PendingObjectType = plain;
        // The plain building is still standing at column 40 during the second pass, so the yard
        // goes to column 46.
        BuildingClass* b = Stand(is_yard ? yard : plain, Own, is_yard ? 46 : 40, 40);
        ASSERT_TRUE(b->Captured(Rival, false));
        EXPECT_EQ(Map.PendingObject, is_yard ? nullptr : pending) << is_yard;
        EXPECT_EQ(Map.PendingObjectType, is_yard ? nullptr : plain) << is_yard;
    }
    // A failed EXPECT does not stop the test, so the map might still point to pending here. Both
    // pointers are cleared before it is deleted, because the map outlives the test.
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    delete pending;
}

TEST_F(BuildingCapture, AGapGeneratorLaysItsGapAgainForTheNewOwner) {
    PlayerPtr = Own;
    // A campaign's rival is the computer's: its gap hides the cells from the player.
    Rival->IsHuman = false;
    BuildingTypeClass* type = Type("CPGAP");
    type->GapGenerator = true;
    type->GapRadiusInCells = 2;
    BuildingClass* b = Stand(type, Rival);
    // Stand does not lay a gap, so it is laid here, while Rival still owns the building.
    b->CreateGap();
    // A reference to the map's own cell, so the checks after the capture read its current counts.
    CellClass const& inside = Map[Cell(40, 40)];
    ASSERT_EQ(inside.GapCount, 1);
    ASSERT_EQ(inside.FriendlyGapCount, 0);
    ASSERT_TRUE(b->Captured(Own, false));
    // The rival's gap hid the cell from the player; the player's own gap does not.
    EXPECT_EQ(inside.GapCount, 0);
    // Each cell counts hiding gaps and the player's own gaps separately. The change from 1 and 0
    // to 0 and 1 shows that the old gap was taken up under the old owner before the new one was
    // laid.
    EXPECT_EQ(inside.FriendlyGapCount, 1);
    EXPECT_TRUE(b->GapActive);
    b->DestroyGap();
}

// The unload order widens a gap generator's gap while it has power and narrows it again; the
// widening draws the type's extra power.
TEST_F(BuildingCapture, TheUnloadOrderTogglesAGapGeneratorsWideGap) {
    PlayerPtr = Own;
    // A campaign's rival is the computer's: its gap hides the cells from the player.
    Rival->IsHuman = false;
    BuildingTypeClass* type = Type("CPSUPERGAP", BSIZE_11);
    type->GapGenerator = true;
    type->GapRadiusInCells = 2;
    type->SuperGapRadiusInCells = 4;
    BuildingClass* b = Stand(type, Rival);
    b->Mission = MISSION_UNLOAD;
    // The building starts at the type's normal radius, set by hand because Stand leaves it alone.
    b->GapRadius = 2;
    b->CreateGap();
    // One cell from the generator, so it lies inside both radii. The cell at column 43 is three
    // away: outside radius 2 but inside radius 4, which makes it the one that shows the change.
    CellClass const& near = Map[Cell(41, 40)];
    CellClass const& far = Map[Cell(43, 40)];
    ASSERT_EQ(near.GapCount, 1);
    ASSERT_EQ(far.GapCount, 0);
    // Cleared before each order, so that finding it set afterwards proves this very order asked
    // for the recount.
    Rival->IsPowerRecalcNeeded = false;
    EXPECT_EQ(b->Do_MISSION_UNLOAD(), 1);
    EXPECT_TRUE(b->SuperGapActive);
    EXPECT_TRUE(b->ExtraPowerDrainOn);
    EXPECT_EQ(b->GapRadius, 4);
    // Still 1, not 2: the narrow gap is removed before the wide one is laid. Laying the wide one
    // on top would count this cell twice.
    EXPECT_EQ(near.GapCount, 1);
    EXPECT_EQ(far.GapCount, 1);
    EXPECT_TRUE(Rival->IsPowerRecalcNeeded);
    // The order is done in one call and queues guard, so the gap does not flip back and forth by
    // itself. The next toggle comes from calling the mission again.
    EXPECT_EQ(b->MissionQueue, MISSION_GUARD);
    Rival->IsPowerRecalcNeeded = false;
    EXPECT_EQ(b->Do_MISSION_UNLOAD(), 1);
    EXPECT_FALSE(b->SuperGapActive);
    EXPECT_FALSE(b->ExtraPowerDrainOn);
    EXPECT_EQ(b->GapRadius, 2);
    EXPECT_EQ(near.GapCount, 1);
    EXPECT_EQ(far.GapCount, 0);
    EXPECT_TRUE(Rival->IsPowerRecalcNeeded);
    // Switched off, it stays narrow.
    b->IsOn = false;
    Rival->IsPowerRecalcNeeded = false;
    EXPECT_EQ(b->Do_MISSION_UNLOAD(), 1);
    EXPECT_FALSE(b->SuperGapActive);
    EXPECT_EQ(b->GapRadius, 2);
    EXPECT_EQ(far.GapCount, 0);
    EXPECT_FALSE(Rival->IsPowerRecalcNeeded);
    b->DestroyGap();
}

// ---- a spy's visit ----

TEST_F(BuildingCapture, ASpysVisitDependsOnTheBuilding) {
    PlayerPtr = Rival;
    Rule->SpyPowerBlackout = 1000;
    // Half of 1001 credits is 500.5, and the fraction is dropped: the spy gets 500 and the owner
    // keeps 501.
    Rule->SpyMoneyStealPercent = 0.5f;
    struct Case {
        char const* what;
        bool radar;
        int power;
        int storage;
        int credits;
        bool outage;
        int stolen;
        char const* lines[2];
    };
    // The rows also fix which effect wins. A plant with radar loses the radar and has no outage,
    // despite the same surplus of 200. Storage without credits still gets the theft lines though
    // nothing is taken, and the 800 credits are untouched when the building has no storage.
    Case const cases[] = {
        {"a power plant with surplus", false, 200, 0, 0, true, 0, {"EVA_PowerSabotaged", nullptr}},
        {"a power plant with radar",
         true,
         200,
         0,
         0,
         false,
         0,
         {"EVA_RadarSabotaged", "EVA_BuildingInfRadarSabotaged"}},
        {"storage, 1001 credits",
         false,
         0,
         10,
         1001,
         false,
         500,
         {"EVA_CashStolen", "EVA_BuildingInfCashStolen"}},
        {"storage, no credits", false, 0, 10, 0, false, 0, {"EVA_CashStolen", "EVA_BuildingInfCashStolen"}},
        {"an ordinary building", false, 0, 0, 800, false, 0, {nullptr, nullptr}},
    };
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "CPSPY%d", n++);
        BuildingTypeClass* type = Type(id);
        type->Radar = c.radar;
        type->PowerBonus = c.power;
        type->Storage = c.storage;
        BuildingClass* b = Stand(type, Own);
        Own->Balance = c.credits;
        Rival->Balance = 0;
        // Own is shared by the cases, so the outage from the first row would otherwise still be
        // running in the second.
        Own->PowerBlackoutTimer = 0;
        tv2test::LiveRadarEvents.Clear();
        Announcer().Clear();
#if TV2_EDITION_QM
        b->Infiltrate(Rival);
#else
        b->Spied_By(Rival);
#endif
        // Only whether an outage is running is checked, not how long it lasts.
        EXPECT_EQ(Own->PowerBlackoutTimer.Value() > 0, c.outage) << c.what;
        EXPECT_EQ(Rival->Balance, c.stolen) << c.what;
        EXPECT_EQ(Own->Balance, c.credits - c.stolen) << c.what;
        ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1) << c.what;
        EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_BUILDING_SPIED) << c.what;
        // The radar took the event, so both players hear of it: the owner's line first.
        std::vector<std::string> lines;
        for (int i = 0; i < Announcer().Count(); ++i) lines.push_back(Announcer()[i]);
        // The empty slots are dropped and the two lists compared whole, so a missing, extra or
        // swapped line fails.
        std::vector<std::string> want;
        for (char const* line : c.lines) {
            if (line != nullptr) want.push_back(line);
        }
        EXPECT_EQ(lines, want) << c.what;
        EXPECT_FALSE(Rival->BarracksInfiltrated || Rival->WarFactoryInfiltrated) << c.what;
        delete b;
    }
}

// A spy in a super weapon's building starts the owner's charge of that weapon over: granted at
// frame 100 with 900 frames to charge, it has 600 left at frame 400 and 900 again after the visit.
// The spy's player hears of it; the weapon of another position is left as it was.
TEST_F(BuildingCapture, ASpyInASuperWeaponsBuildingRestartsItsCharge) {
    PlayerPtr = Rival;
    SuperWeaponTypeClass* nuke = SuperWeaponTypeClass::Find_Or_Make("CPSWNUKE");
    nuke->RechargeTime = 900;
    SuperWeaponTypeClass* other = SuperWeaponTypeClass::Find_Or_Make("CPSWOTHER");
    other->RechargeTime = 900;
    // The position that the next weapon added will get. The building type names its weapon by
    // position in the owner's list, not by weapon type, so this has to be read before the two are
    // added.
    int const first = Own->Supers.Count();
    SuperClass* charging = new SuperClass(nuke, Own);
    SuperClass* untouched = new SuperClass(other, Own);
    Own->Supers.Add(charging);
    Own->Supers.Add(untouched);
    // Both are granted at the same frame, so the second one's timer shows what the first would
    // read without a visit.
    for (SuperClass* weapon : {charging, untouched}) {
#if TV2_EDITION_QM
        ASSERT_TRUE(weapon->Grant(false, false, false));
#else
        ASSERT_TRUE(weapon->Enable(false, false, false));
#endif
    }
    Frame = 400;
    ASSERT_EQ(charging->ChargeTimer.Value(), 600);
    BuildingTypeClass* type = Type("CPSILO");
    type->SuperWeapon = first;
    BuildingClass* b = Stand(type, Own);
    Announcer().Clear();
#if TV2_EDITION_QM
    b->Infiltrate(Rival);
#else
    b->Spied_By(Rival);
#endif
    EXPECT_EQ(charging->ChargeTimer.Value(), 900);
    EXPECT_FALSE(charging->IsReady);
    EXPECT_EQ(untouched->ChargeTimer.Value(), 600);
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(std::string(Announcer()[0]), "EVA_BuildingInfiltrated");

    // A position past the owner's list restarts nothing.
    type->SuperWeapon = Own->Supers.Count() + 5;
    Frame = 500;
#if TV2_EDITION_QM
    b->Infiltrate(Rival);
#else
    b->Spied_By(Rival);
#endif
    // The charge restarted at frame 400, and 100 frames later 800 of the 900 are left. A second
    // restart would have shown 900 again.
    EXPECT_EQ(charging->ChargeTimer.Value(), 800);
    delete b;
    // Taken off the owner's list before being deleted, because the house itself lives on until the
    // fixture tears it down.
    Own->Supers.Delete(charging);
    Own->Supers.Delete(untouched);
    delete charging;
    delete untouched;
}

// The reward goes to the spy's house and depends on what the building makes: infantry sets the
// barracks flag, vehicles the war factory flag, and aircraft sets neither.
TEST_F(BuildingCapture, ASpyInAFactoryTrainsItsHousesNextRecruits) {
    struct Case {
        RTTIType makes;
        bool barracks, factory;
    };
    Case const cases[] = {
        {RTTI_INFANTRYTYPE, true, false}, {RTTI_UNITTYPE, false, true}, {RTTI_AIRCRAFTTYPE, false, false}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "CPFAC%d", n++);
        BuildingTypeClass* type = Type(id);
        type->Factory = c.makes;
        BuildingClass* b = Stand(type, Own);
        // The flags stay on the house after a visit, so they are cleared for each case. Otherwise
        // the infantry row would spoil the vehicle row.
        Rival->BarracksInfiltrated = Rival->WarFactoryInfiltrated = false;
#if TV2_EDITION_QM
        b->Infiltrate(Rival);
        // A spy of the owner's own house does nothing.
        b->Infiltrate(Own);
#else
        b->Spied_By(Rival);
        b->Spied_By(Own);
#endif
        EXPECT_EQ(Rival->BarracksInfiltrated, c.barracks) << id;
        EXPECT_EQ(Rival->WarFactoryInfiltrated, c.factory) << id;
        // The visit by the owner's own spy comes second, and this check shows that it gave Own no
        // flag either.
        EXPECT_FALSE(Own->BarracksInfiltrated || Own->WarFactoryInfiltrated) << id;
        delete b;
    }
}

} // namespace building_capture_test
