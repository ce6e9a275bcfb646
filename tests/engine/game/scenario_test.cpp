// The scenario record: unique numbers, trigger variables, waypoints and the option word.
#include "tests/engine/game/scenario_test.h"

#include <set>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "game/scenflags.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "map/cell.h"
#include "objects/waypoint.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"

using ScenarioRecord = ScenarioSuite;

// Get_Unique_ID hands out the current number and moves on, so two calls in a row give 1000001 and
// 1000002. Reset and Clear_Scenario both rewind the counter; without the second rewind the last
// check would see 1000003.
TEST_F(ScenarioRecord, AFreshOrResetRecordNumbersFromOneMillionAndOne) {
    EXPECT_EQ(Scen->Get_Unique_ID(), 1000001);
    EXPECT_EQ(Scen->Get_Unique_ID(), 1000002);
    Scen->Reset();
    EXPECT_EQ(Scen->Get_Unique_ID(), 1000001);
    Scen->Get_Unique_ID();
    Clear_Scenario();
    EXPECT_EQ(Scen->Get_Unique_ID(), 1000001);
}

TEST_F(ScenarioRecord, TheConstructorsDefaults) {
    EXPECT_EQ(Scen->ScenarioNumber, 1);
    EXPECT_EQ(Scen->CampaignID, CAMPAIGN_NONE);
    EXPECT_EQ(Scen->HomeCell, ScenarioClass::HOME_WAYPOINT);
    // The alternate home cell is the one default checked here whose value depends on the edition.
    EXPECT_EQ(Scen->AltHomeCell, TV2_EDITION_QM ? 699 : 98);
    EXPECT_EQ(Scen->Difficulty, DIFF_NORMAL);
    EXPECT_STREQ(Scen->NextScenario, "");
    EXPECT_EQ(Scen->Description[0], 0);
    EXPECT_EQ(Scen->Used_Local_Count(), 0);
    // A fresh record has no named locals, so the count is 0 and the first free index is also 0.
    EXPECT_EQ(Scen->First_Unused_Local(), 0);
    // The option word after Init: bits 3, 7 and 15 (the base edition takes bit 3 from the registry,
    // where an empty one leaves it clear).
    EXPECT_EQ(Scen->Special.Word() & 0x7FFFF, TV2_EDITION_QM ? 0x8088u : 0x8080u);
}

// Set_Global_To returns the value the variable had before the call, not whether it succeeded. A
// real change raises VariablesChanged and restarts the timers of triggers waiting on that index;
// writing the value already held does neither.
TEST_F(ScenarioRecord, AGlobalSetToItsOwnValueChangesNothing) {
    TriggerClass* const watcher = Watching(true, 4);
    TriggerClass* const other = Watching(true, 5);
    // Restarted compares a timer's start frame with the current Frame. The watchers were made at
    // frame 0, so moving to 10 is what lets an untouched timer be told from one restarted now.
    Frame = 10;
    EXPECT_FALSE(Scen->Set_Global_To(4, false)) << "the previous value";
    EXPECT_FALSE(Scen->VariablesChanged);
    EXPECT_FALSE(Restarted(watcher));

    EXPECT_FALSE(Scen->Set_Global_To(4, true));
    EXPECT_TRUE(Scen->VariablesChanged);
    EXPECT_TRUE(Restarted(watcher)) << "the change restarts the timed events linked to it";
    EXPECT_FALSE(Restarted(other));
    // Starts false so that the true found below must have been written by Fetch_Global_Value.
    bool value = false;
    EXPECT_TRUE(Scen->Fetch_Global_Value(4, value));
    EXPECT_TRUE(value);

    // The timer restarted at frame 10 would still look fresh there; at frame 20 a match can come
    // from the next call alone. The changed flag is lowered by hand for the same reason.
    Frame = 20;
    Scen->VariablesChanged = false;
    EXPECT_TRUE(Scen->Set_Global_To(4, true));
    EXPECT_FALSE(Scen->VariablesChanged);
    EXPECT_FALSE(Restarted(watcher));
}

// Access by index fails with false just past either end of both tables. Access by name differs: an
// unknown name makes the setter return true, while a known one returns the previous value, so
// callers can't read true as success.
TEST_F(ScenarioRecord, VariablesOutsideTheTablesOrWithoutANameChangeNothing) {
    struct Case {
        bool global;
        int index;
    };
    for (Case c : {Case{true, -1}, Case{true, ScenarioClass::GLOBAL_COUNT}, Case{false, -1},
                   Case{false, ScenarioClass::LOCAL_COUNT}}) {
        // Set to true so that a fetch which merely handed back this variable's content would not
        // pass for a failure.
        bool value = true;
        EXPECT_FALSE(c.global ? Scen->Set_Global_To(c.index, true) : Scen->Set_Local_To(c.index, true))
            << c.index;
        EXPECT_FALSE(c.global ? Scen->Fetch_Global_Value(c.index, value)
                              : Scen->Fetch_Local_Value(c.index, value));
    }
    EXPECT_FALSE(Scen->VariablesChanged);

    TriggerClass* const watcher = Watching(false, 9);
    Frame = 10;
    // A local counts as used once it has a name, so naming entry 9 is enough to make it reachable
    // by name and to bring Used_Local_Count to 1.
    std::strcpy(Scen->LocalFlags[9].Name, "Gate");
    EXPECT_TRUE(Scen->Set_Global_To("NoSuchFlag", false)) << "a name no global has answers true";
    EXPECT_TRUE(Scen->Set_Local_To("gate", true)) << "names compare with case";
    EXPECT_FALSE(Scen->VariablesChanged);
    // The false returned here is the old value of local 9; the checks after it show that the
    // change took place.
    EXPECT_FALSE(Scen->Set_Local_To("Gate", true));
    EXPECT_TRUE(Scen->LocalFlags[9].Value);
    EXPECT_TRUE(Restarted(watcher));
    EXPECT_EQ(Scen->Local_From_Name("Gate"), 9);
    // Unnamed locals hold an empty name, so a plain comparison would match the first of them; the
    // lookup has to refuse the empty name before searching.
    EXPECT_EQ(Scen->Local_From_Name(""), -1) << "an empty name names no unused variable";
    EXPECT_EQ(Scen->Used_Local_Count(), 1);
}

// Cell (0, 0) is the mark of an unset waypoint, so storing it is the same as clearing the entry.
// One zero coordinate is not enough: (1, 0) is a valid place.
TEST_F(ScenarioRecord, WaypointsBeyondTheTableOrAtCellZeroAreUnused) {
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(702));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(ScenarioClass::WAYPOINT_COUNT));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(-1));
    Scen->Set_Waypoint(0, Cell(1, 0));
    Scen->Set_Waypoint(2, Cell(0, 0));
    EXPECT_TRUE(Scen->Is_Valid_Waypoint(0));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(2));
    Scen->Set_Waypoint(ScenarioClass::WAYPOINT_COUNT - 1, Cell(3, 4));
    EXPECT_TRUE(Scen->Is_Valid_Waypoint(ScenarioClass::WAYPOINT_COUNT - 1));
    // Entry 0 is set, entry 1 was never set and entry 2 holds the unset mark, so the first free
    // name is that of 1.
    EXPECT_STREQ(Scen->First_Unused_Waypoint_Name(), Waypoint_To_Name(1));
    Scen->Clear_All_Waypoints();
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(0));
    EXPECT_STREQ(Scen->First_Unused_Waypoint_Name(), Waypoint_To_Name(0));
    // A number outside the table is no waypoint, whatever lies beside the table.
    Scen->Set_Waypoint(0, Cell(5, 6));
    // With both end entries filled, a number clamped into the table would return a real cell
    // instead of CELL_NONE.
    Scen->Set_Waypoint(ScenarioClass::WAYPOINT_COUNT - 1, Cell(7, 8));
    // The list takes the two numbers nearest each end, then 1 << 30 and its negative, where a
    // 32-bit byte offset would overflow for elements of two bytes or more.
    for (int outside : {-1, -2, int(ScenarioClass::WAYPOINT_COUNT), int(ScenarioClass::WAYPOINT_COUNT) + 1,
                        1 << 30, -(1 << 30)})
        EXPECT_EQ(Scen->Get_Waypoint_Cell(outside), CELL_NONE) << outside;
    EXPECT_EQ(Scen->Get_Waypoint_Cell(0), Cell(5, 6));
    EXPECT_EQ(Scen->Get_Waypoint_Cell(ScenarioClass::WAYPOINT_COUNT - 1), Cell(7, 8));
}

TEST_F(ScenarioRecord, AWaypointOnABridgeStandsOnItsDeck) {
    tv2test::Make_Map(20, 20);
    Scen->Set_Waypoint(1, Cell(12, 10));
    CellClass& cell = Map[Cell(12, 10)];
    // The ground height is taken while the cell has no bridge flag, as the base for the deck's
    // height.
    Coord const ground = cell.Center_Coord();
    EXPECT_EQ(Scen->Get_Waypoint_Coord(1).Z, ground.Z);
    EXPECT_EQ(Scen->Get_Waypoint_CellClass(1), &cell);
    for (unsigned flag : {unsigned(CellClass::FLAG_BRIDGE_HERE), unsigned(CellClass::FLAG_BRIDGE_OWNER)}) {
        // Assigned rather than or-ed in, so each flag is tried alone: either one by itself lifts
        // the waypoint by 416 while X and Y stay put.
        cell.Flags = flag;
        Coord const deck = Scen->Get_Waypoint_Coord(1);
        EXPECT_EQ(deck.X, ground.X);
        EXPECT_EQ(deck.Y, ground.Y);
        EXPECT_EQ(deck.Z, ground.Z + 416) << flag;
    }
    cell.Flags = 0;
    Map.Free_Cells();
}

TEST_F(ScenarioRecord, StartPositionsAndTheScenarioName) {
#if TV2_EDITION_QM
    // 15 is the last position that answers with its recorded house; 16 gives -1 instead of reading
    // further.
    Scen->StartPositionHouses[15] = 3;
    EXPECT_EQ(Scen->Start_Position_House(15), 3);
    EXPECT_EQ(Scen->Start_Position_House(16), -1);
#endif
    // 300 characters are cut to 259, leaving room for the terminator in 260. A null name then
    // leaves the stored one as it was.
    std::string const longer(300, 'M');
    Scen->Set_Scenario_Name(longer.c_str());
    EXPECT_EQ(std::strlen(Scen->FileName), 259u);
    Scen->Set_Scenario_Name(nullptr);
    EXPECT_EQ(std::strlen(Scen->FileName), 259u);
}

// A normal game's fresh record has an empty description; in a skirmish Reset fills it. The capture
// keeps what Reset prints out of the test's output.
TEST_F(ScenarioRecord, ASkirmishResetNamesTheGame) {
    Session.Type = GAME_SKIRMISH;
    testing::internal::CaptureStderr();
    Scen->Reset();
    testing::internal::GetCapturedStderr();
    // Without a string table the label's text is the table's missing-label text, never empty.
    EXPECT_NE(Scen->Description[0], 0);
}

// Equality looks at bits 0 to 18. 0xFFF80000 sets bits 19 and up, so the words still match, while
// 0x40000 flips bit 18, the highest one compared, and they differ.
TEST(SpecialFlags, TheWordComparesItsOptionBitsOnly) {
    SpecialClass a;
    SpecialClass b;
    a.Set_Word(0x12345);
    b.Set_Word(0x12345 | 0xFFF80000u);
    EXPECT_TRUE(a == b);
    b.Set_Word(0x12345 ^ 0x40000);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Word() & 0x7FFFF, 0x12345u);
}

TEST(SpecialFlags, MultiplayerMapsReadOnlyTheKeysEveryGameTakes) {
    // Each key is given the opposite of what Init leaves, so a flag shows whether its key was
    // read. That is why VerditeSpreads and DestroyableBridges, which Init turns on, are the two
    // set to no.
    std::string const all_set =
        "[SpecialFlags]\nVerditeGrows=yes\nVerditeSpreads=no\nVerditeExplosive=yes\nDestroyableBridges=no\n"
        "MCVDeploy=yes\nInitialVeteran=yes\nFixedAlliance=yes\nHarvesterImmune=yes\nFogOfWar=yes\nInert=yes\n"
        "IonStorms=yes\nMeteorites=yes\nVisceroids=yes\n";
    struct Case {
        GameType type;
        bool debug_map;
        bool all_read;
    };
    // Every key is read in a normal game, or in any of these types with Debug_Map on: the last two
    // cases differ in that switch alone.
    for (Case c : {Case{GAME_NORMAL, false, true}, Case{GameType(3), false, false},
                   Case{GAME_SKIRMISH, false, false}, Case{GAME_SKIRMISH, true, true}}) {
        Session.Type = c.type;
        Debug_Map = c.debug_map;
        HXINIClass ini;
        ASSERT_TRUE(Load_Text(ini, all_set));
        SpecialClass special;
        // Init does not have to touch every bit, so the word is zeroed first to give the flags a
        // known start.
        special.Set_Word(0);
        special.Init();
        special.Read_INI(ini);
        EXPECT_TRUE(special.IsVisceroids && special.IsIonStorms && special.IsMeteorites &&
                    special.IsMCVDeploy && special.IsInitialVeteran && special.IsVerditeExplosive)
            << "honoured everywhere";
        EXPECT_EQ(bool(special.IsFogOfWar), c.all_read) << c.type;
        EXPECT_EQ(bool(special.IsInert), c.all_read);
        EXPECT_EQ(bool(special.IsVerditeGrows), c.all_read);
        EXPECT_EQ(bool(special.IsFixedAlliance), c.all_read);
        EXPECT_EQ(bool(special.IsHarvesterImmune), c.all_read);
        EXPECT_EQ(bool(special.IsVerditeSpreads), !c.all_read) << "set by Init, cleared by the key";
        EXPECT_EQ(bool(special.IsDestroyableBridges), !c.all_read);
    }
    // These tests have no fixture to restore the globals, so the session type and the debug switch
    // are put back by hand.
    Session.Type = GAME_NORMAL;
    Debug_Map = false;
}

TEST(SpecialFlags, WritingGivesTheThirteenKeysInOrder) {
    SpecialClass special;
    special.Set_Word(0);
    // Two flags from different places in the list are on, so a value written under the wrong key
    // would show.
    special.IsFogOfWar = 1;
    special.IsVisceroids = 1;
    HXINIClass ini;
    special.Write_INI(ini);
    EXPECT_EQ(Save_Text(ini),
              "[SpecialFlags]\r\nVerditeGrows=no\r\nVerditeSpreads=no\r\nVerditeExplosive=no\r\n"
              "DestroyableBridges=no\r\nMCVDeploy=no\r\nInitialVeteran=no\r\nFixedAlliance=no\r\n"
              "HarvesterImmune=no\r\nFogOfWar=yes\r\nInert=no\r\nIonStorms=no\r\nMeteorites=no\r\n"
              "Visceroids=yes\r\n");
}

// Adds a rules object and a house list to the plain record. SetUp clears the rules world before
// making Rule, and TearDown undoes the additions before the base class drops the record.
class ScenarioHouses : public ScenarioSuite {
protected:
    void SetUp() override {
        ScenarioSuite::SetUp();
        Clear_Rules_World();
        Rule = new RulesClass;
        PlayerPtr = nullptr;
    }
    void TearDown() override {
        // Cleared before the houses go so that it never points at a deleted one. The loop after it
        // ends because a house leaves Houses when it is deleted.
        PlayerPtr = nullptr;
        while (Houses.Count() > 0) delete Houses[0];
#if TV2_EDITION_QM
        // The labs are locals of a test and are gone by now; the global list must not keep their
        // addresses.
        SecretLabs.Clear();
#endif
        Clear_Rules_World();
        ScenarioSuite::TearDown();
    }
};

TEST_F(ScenarioHouses, TheMissionNamesThePlayersHouse) {
    // Creation order fixes the indexes: Alpha is 0, Bravo 1 and Charlie 2, so choosing Bravo must
    // give house type 1.
    for (char const* name : {"Alpha", "Bravo", "Charlie"}) new HouseClass(HouseTypeClass::Find_Or_Make(name));
    testing::internal::CaptureStderr();
    Read_Text("[Basic]\nPlayer=Bravo\n");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(PlayerPtr, Houses[1]);
    EXPECT_EQ(Scen->PlayerHouseType, 1);
    EXPECT_TRUE(Houses[1]->IsHuman && Houses[1]->PlayerControl);
    EXPECT_FALSE(Houses[0]->IsHuman || Houses[2]->PlayerControl);

    HXINIClass ini;
    testing::internal::CaptureStderr();
    Scen->Write_INI(ini, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Value_Of(ini, "Basic", "Player"), "Bravo");

    // PlayerPtr still points at Bravo from the first read, so ending at house 0 shows the fallback
    // was applied rather than the old choice kept.
    Read_Text("[Basic]\nPlayer=Nobody\n");
    EXPECT_EQ(PlayerPtr, Houses[0]) << "a name no house has counts as the first house";
}

TEST_F(ScenarioHouses, AMultiplayerGameMakesItsOwnHouses) {
    new HouseClass(HouseTypeClass::Find_Or_Make("Alpha"));
    Session.Type = GameType(3);
    testing::internal::CaptureStderr();
    Read_Text("[Basic]\nPlayer=Alpha\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(PlayerPtr, nullptr) << "the key is not read; the houses are the game's";
    EXPECT_FALSE(Houses[0]->IsHuman);
}

// Unit names are matched without regard to case and keep the order of the text across infantry and
// vehicles. The maximums are a separate list, and it is their number that sizes the dropship
// counts, which start at 0.
TEST_F(ScenarioHouses, AllowedUnitsMaximumsAndDropshipCounts) {
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("TANK");
    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("RIFLE");
    testing::internal::CaptureStderr();
    Read_Text("[Basic]\nAllowableUnits=rifle,BOGUS,TANK\nAllowableUnitMaximums=3,4\n");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Scen->AllowableUnits.Count(), 2) << "an unknown name is passed over";
    EXPECT_EQ(Scen->AllowableUnits[0], rifle);
    EXPECT_EQ(Scen->AllowableUnits[1], tank);
    ASSERT_EQ(Scen->AllowableUnitMaximums.Count(), 2);
    EXPECT_EQ(Scen->AllowableUnitMaximums[1], 4);
    ASSERT_EQ(Scen->DropshipCounts.Count(), 2) << "one count for every maximum";
    EXPECT_EQ(Scen->DropshipCounts[0], 0);
    // The section is there but has none of the list keys, so the lists of the earlier read must
    // survive.
    Read_Text("[Basic]\nPercent=3\n");
    EXPECT_EQ(Scen->AllowableUnitMaximums.Count(), 2) << "no key keeps the list";
    EXPECT_EQ(Scen->AllowableUnits.Count(), 2);
    HXINIClass ini;
    testing::internal::CaptureStderr();
    Scen->Write_INI(ini, true);
    testing::internal::GetCapturedStderr();
    // The writer uses the types' own names, so rifle comes back as RIFLE and the unknown name is
    // gone.
    EXPECT_EQ(Value_Of(ini, "Basic", "AllowableUnits"), "RIFLE,TANK");
    EXPECT_EQ(Value_Of(ini, "Basic", "AllowableUnitMaximums"), "3,4");
}

#if TV2_EDITION_QM
TEST_F(ScenarioHouses, EverySecretLabGetsAPrizeOfItsOwnOrNoneDoes) {
    Rule->SecretInfantry.Add(InfantryTypeClass::Find_Or_Make("LABSPY"));
    Rule->SecretUnits.Add(UnitTypeClass::Find_Or_Make("LABTANK"));
    Rule->SecretBuildings.Add(BuildingTypeClass::Find_Or_Make("LABTOWER"));
    UnsavedThing<BuildingClass, RTTI_BUILDING> labs[4];
    for (int i = 0; i < 3; i++) SecretLabs.Add(&labs[i]);
    // A fixed seed makes the draw the same on each run.
    Scen->RandomNumber = Random2Class(31);
    Scen->Assign_Secret_Labs();
    std::set<AbstractTypeClass const*> given;
    for (int i = 0; i < 3; i++) given.insert(labs[i].SecretProduction);
    std::set<AbstractTypeClass const*> const candidates = {Rule->SecretInfantry[0], Rule->SecretUnits[0],
                                                           Rule->SecretBuildings[0]};
    // Three labs yielding a set of three members can't have shared a prize.
    EXPECT_EQ(given, candidates) << "each candidate once";

    for (auto& lab : labs) lab.SecretProduction = nullptr;
    // A fourth lab leaves one without a prize of its own, so none is given and the generator must
    // not advance, as its unchanged Position shows.
    SecretLabs.Add(&labs[3]);
    Random2Class const before = Scen->RandomNumber;
    Scen->Assign_Secret_Labs();
    for (auto& lab : labs) EXPECT_EQ(lab.SecretProduction, nullptr) << "four labs, three candidates";
    EXPECT_EQ(Scen->RandomNumber.Position, before.Position) << "nothing is drawn";

    SecretLabs.Clear();
    // With no labs there is nothing to check but that the call returns.
    Scen->Assign_Secret_Labs();
}
#endif
