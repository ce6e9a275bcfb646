// Soldiers: their spots in a cell, the [Infantry] lines read and written (old and new cell
// formats, health, short lines, python3's configparser as an outside reader), their name, the
// sequence machine's rules, the frame choice against a python3 model, the checksum against a
// feed written out in the documented order, and the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "effects/anim.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"

namespace infantry_test {

using tv2test::Bytes;

// Fills the four numbers that the frame choice and the turn at a sequence's end work from, and
// touches no other member of the row. doing is used as an index without a check, so it must lie
// from 0 up to DO_COUNT - 1. Callers that leave facing out get -1.
void Set_Row(InfantryTypeClass& type, int doing, int frame, int count, int jump, int facing = -1) {
    DoInfoStruct& row = type.DoControls[doing];
    row.Frame = frame;
    row.Count = count;
    row.Jump = jump;
    row.Facing = facing;
}

// The demo soldier's rows: every sequence a frame or more, some by facing.
void Give_Rows(InfantryTypeClass& type, int base) {
    // The pattern gives each row at least one frame, since a row of none would be refused by
    // Do_Action. With base 0, sequence 7 gets frame 350, count 2 and jump 0; sequence 9 gets frame
    // 450, count 4 and jump 6.
    for (int doing = 0; doing < DO_COUNT; ++doing)
        Set_Row(type, doing, base + doing * 50, 1 + doing % 6, doing % 3 == 0 ? 6 : 0);
}

// The world shared by the tests: a 30 by 30 map of clear land, two houses and two soldier types.
// Soldiers belong to Own unless a test changes their House, and the tests build on the values set
// here, such as the strength of 125.
struct Soldiers : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // Format 4 reads the cell as separate x and y fields. The old-format test lowers this to
        // 3, so it is put back both here and in TearDown.
        NewINIFormat = 4;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 125;
        Gi->Sight = 5;
        Give_Rows(*Gi, 0);
        Spy = new InfantryTypeClass("DSPY");
        // The base of 10000 sets the spy's frames apart from those of Gi, so a frame number tells
        // whose row it came from.
        Give_Rows(*Spy, 10000);
        OwnCountry = new HouseTypeClass("Ownland");
        OtherCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(OwnCountry);
        Other = new HouseClass(OtherCountry);
        // Makes Own the player's house, and so Other an enemy. The disguise tests rely on this:
        // changing a soldier's House is enough to change what the player sees of it.
        PlayerPtr = Own;
        tv2test::HeardSounds.Clear();
    }
    // Soldiers go first because they point at their house, and PlayerPtr is cleared before the
    // house it names is deleted. The loop ends only because deleting a soldier also takes it out
    // of Infantry; going from the back suits a list that shrinks.
    void TearDown() override {
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        delete Other;
        scenario.Stop();
        NewINIFormat = 4;
        ScenarioInit = 0;
        tv2test::HeardSounds.Clear();
        UnitsWorld::TearDown();
    }
    // Turns a cell and a spot index into map leptons, 256 to a cell. Spot(20, 20, 3) is x 20 * 256
    // + 64 = 5184 and y 20 * 256 + 192 = 5312. The height is 0, so tests that need an airborne or
    // deck position set Z themselves.
    static Coord Spot(int x, int y, int spot) {
        return Coord(x * 256 + StoppingCoordAbs[spot].X, y * 256 + StoppingCoordAbs[spot].Y, 0);
    }
    // The soldier is made in limbo: it is in the Infantry list but not on the map until Unlimbo.
    // TearDown deletes whatever a test leaves behind, so tests need not delete it.
    InfantryClass* Make(InfantryTypeClass* type = nullptr) {
        return new InfantryClass(type != nullptr ? type : Gi, Own);
    }
    InfantryClass* Place(int x, int y, int spot) {
        InfantryClass* soldier = Make();
        // An EXPECT, because a gtest ASSERT returns without a value and cannot be used in a
        // function that returns one. The soldier is therefore handed back even when the spot was
        // refused.
        EXPECT_TRUE(soldier->Unlimbo(Spot(x, y, spot), DirType{0, 0}));
        return soldier;
    }
    // Runs the text through the real reader and keeps what it wrote to stderr in Log, replacing
    // the text of the call before. Soldiers already in play stay, so the new ones are added behind
    // them.
    void Read_Lines(std::string const& lines) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[Infantry]\n" + lines);
        // gtest allows one stderr capture at a time, so this helper must not be called while a
        // test holds its own.
        testing::internal::CaptureStderr();
        // A map's lines are read while the scenario is being set up.
        ++ScenarioInit;
        InfantryClass::Read_INI(ini);
        --ScenarioInit;
        Log = testing::internal::GetCapturedStderr();
    }
    // Writes into an empty INI, so the lines returned describe just the soldiers in play at this
    // moment.
    std::string Written() {
        HXINIClass ini;
        InfantryClass::Write_INI(ini);
        return tv2test::Section_Lines(ini, "Infantry");
    }
    // Gives the newest soldier, or null when the list is empty, which lets a test check whether a
    // line was accepted at all.
    InfantryClass* Last() { return Infantry.Count() > 0 ? Infantry[Infantry.Count() - 1] : nullptr; }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Gi = nullptr;
    InfantryTypeClass* Spy = nullptr;
    HouseTypeClass* OwnCountry = nullptr;
    HouseTypeClass* OtherCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    std::string Log;
};

// ---- made, named, spots ----

TEST_F(Soldiers, ANewSoldierTakesItsTypesValuesAndTheFieldDefaults) {
    Gi->Ammo = 4;
    // An InitialAmmo of -1 means the soldier starts with the type's full Ammo, here 4. Once it is
    // set to 2 below, that value wins over Ammo.
    Gi->InitialAmmo = -1;
    Gi->Cloakable = true;
    InfantryClass* soldier = Make();
    EXPECT_EQ(Infantry.ID(soldier), Infantry.Count() - 1);
    EXPECT_EQ(soldier->Strength, 125);
    EXPECT_EQ(soldier->PredictedStrength, 125);
    EXPECT_EQ(soldier->Ammo, 4);
    EXPECT_TRUE(soldier->IsCloakable);
    EXPECT_EQ(soldier->Doing, -1);
    // 2 is the value before any sequence has settled whether the soldier is wet. The beach test
    // below sees it turn to 0 in the water, and Limbo brings it back to 2.
    EXPECT_EQ(soldier->WetState, 2);
    EXPECT_EQ(soldier->Fear, 0);
    EXPECT_EQ(soldier->Fetch_RTTI(), RTTI_INFANTRY);
    EXPECT_EQ(soldier->Class_Of(), Gi);
    Gi->InitialAmmo = 2;
    EXPECT_EQ(Make()->Ammo, 2);
    // A house with a stolen barracks makes veterans of trainable types only.
    Own->BarracksInfiltrated = true;
    // The infiltrated barracks is on in both checks that follow, so the difference comes from
    // Trainable alone.
    Gi->Trainable = true;
    EXPECT_TRUE(Make()->Veterancy.Is_Veteran());
    Gi->Trainable = false;
    EXPECT_FALSE(Make()->Veterancy.Is_Veteran());
}

TEST_F(Soldiers, ATechniciansNameStaysEvenDisguisedAndAnEnemySpyShowsItsDisguise) {
    InfantryClass* soldier = Make();
    // The disguise name is shown for a house other than the player's. The checks below then go by
    // precedence: the technician's name beats the disguise, and with the soldier back in the
    // player's own house the real type's name shows although Disguised is still set.
    soldier->House = Other;
    soldier->Disguised = true;
    soldier->Disguise = Spy;
    EXPECT_STREQ(soldier->Full_Name(), Spy->Full_Name());
    soldier->IsTechnician = true;
    EXPECT_STREQ(soldier->Full_Name(), "TXT_TECHNICIAN");
    soldier->IsTechnician = false;
    soldier->House = Own;
    EXPECT_STREQ(soldier->Full_Name(), Gi->Full_Name());
}

TEST_F(Soldiers, AFourthSoldierIsRefusedUnlessOutsideTheRadarArea) {
    Place(20, 20, 2);
    Place(20, 20, 3);
    Place(20, 20, 4);
    CellClass& cell = Map[Cell(20, 20)];
    // The mask keeps the five spot bits. Spots 2, 3 and 4 give 4 + 8 + 16 = 28, which is 0x1C.
    EXPECT_EQ(cell.OccupationFlags & 0x1Fu, 0x1Cu);
    EXPECT_EQ(cell.InfantryOwner, Own->ID);
    InfantryClass* fourth = Make();
    // All three spots that can be handed out are taken, so there is no neighbour spot to fall back
    // on. The refusal must leave the soldier in limbo rather than half placed.
    EXPECT_FALSE(fourth->Unlimbo(Spot(20, 20, 2), DirType{0, 0}));
    EXPECT_TRUE(fourth->IsInLimbo);
    // Outside the local radar area the spot the coordinate lies in is taken, taken or not.
    Map.Set_Local_Dimensions(TRect<int>(10, 10, 2, 2));
    // Guards the setup: if the spot still counted as inside the area, the next placement would
    // take the refusing path and prove nothing about the other one.
    ASSERT_FALSE(Map.In_Local_Radar(Spot(20, 20, 3)));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(fourth->Unlimbo(Spot(20, 20, 3), DirType{0, 0}));
    testing::internal::GetCapturedStderr();
    // The offsets 64 and 192 are those of spot 3, so the soldier stands exactly where it was asked
    // to, on top of the one already there.
    EXPECT_EQ(fourth->Location.X, 20 * 256 + 64);
    EXPECT_EQ(fourth->Location.Y, 20 * 256 + 192);
}

TEST_F(Soldiers, LeavingTheCentreOfACellWithNoHandedSpotResetsItsInfantryHouse) {
    CellClass& cell = Map[Cell(7, 7)];
    InfantryClass* soldier = Make();
    // Marking goes by the spot the coordinate falls in and also records the soldier's house in the
    // cell. No Unlimbo is needed, so the bits can be worked one at a time.
    soldier->Set_Occupy_Bit(Spot(7, 7, 0));
    // Spot 1 has no coordinate of its own: its quarter is spot 0's.
    EXPECT_EQ(CellClass::Spot_Index(Spot(7, 7, 1)), 0);
    // Set by hand because no coordinate leads to this bit. The cell's flags are now 0x03, and
    // clearing spot 0 leaves 0x02.
    cell.OccupationFlags = cell.OccupationFlags | (1u << 1);
    EXPECT_EQ(cell.InfantryOwner, Own->ID);
    soldier->Clear_Occupy_Bit(Spot(7, 7, 0));
    // Spot 1 is still marked but keeps no house.
    EXPECT_EQ(cell.OccupationFlags & 0x1Fu, 0x02u);
    EXPECT_EQ(cell.InfantryOwner, -1);
    // With spot 4 marked the house stays.
    soldier->Set_Occupy_Bit(Spot(7, 7, 4));
    // The flags are now bits 0, 1 and 4, or 0x13. Clearing spot 0 leaves 0x12, and this time bit 4
    // holds on to the owner, which bit 1 alone could not do.
    soldier->Set_Occupy_Bit(Spot(7, 7, 0));
    soldier->Clear_Occupy_Bit(Spot(7, 7, 0));
    EXPECT_EQ(cell.InfantryOwner, Own->ID);
    // At deck height the deck's byte goes, whether or not a bridge stands.
    cell.AltOccupationFlags = 1u << 3;
    cell.AltInfantryOwner = Own->ID;
    Coord high = Spot(7, 7, 3);
    // The height decides which set of flags is meant. Ground level plus the bridge height sends
    // the call to AltOccupationFlags and AltInfantryOwner instead of the ground's pair.
    high.Z = Map.Get_Height_GL(high) + BRIDGE_LEPTON_HEIGHT;
    soldier->Clear_Occupy_Bit(high);
    EXPECT_EQ(cell.AltOccupationFlags & 0x1Fu, 0u);
    EXPECT_EQ(cell.AltInfantryOwner, -1);
}

TEST_F(Soldiers, AParatrooperMarksNoSpotAndASightlessTypeIsNotRevealed) {
    InfantryClass* jumper = Make();
    Coord high = Spot(19, 19, 2);
    // 500 leptons above deck height is too high for both the ground and the deck, so the soldier
    // comes into play without claiming a spot in the cell below it.
    high.Z = Map.Get_Height_GL(high) + BRIDGE_LEPTON_HEIGHT + 500;
    ASSERT_TRUE(jumper->Unlimbo(high, DirType{0, 0}));
    EXPECT_EQ(Map[Cell(19, 19)].OccupationFlags & 0x1Fu, 0u);
    EXPECT_EQ(jumper->WetState, 2);

    Gi->Sight = 0;
    InfantryClass* blind = Make();
    // The flag is set beforehand so that the check can tell that Unlimbo cleared it. The seeing
    // soldier starts the same way and keeps it, which ties the difference to Sight.
    blind->IsDiscoveredByPlayer = true;
    ASSERT_TRUE(blind->Unlimbo(Spot(21, 21, 2), DirType{0, 0}));
    EXPECT_FALSE(blind->IsDiscoveredByPlayer);
    Gi->Sight = 3;
    InfantryClass* seeing = Make();
    seeing->IsDiscoveredByPlayer = true;
    ASSERT_TRUE(seeing->Unlimbo(Spot(22, 22, 2), DirType{0, 0}));
    EXPECT_TRUE(seeing->IsDiscoveredByPlayer);
}

TEST_F(Soldiers, LimboClearsTheProneAndWetStatesAndStandsTheSoldierReady) {
    InfantryClass* soldier = Place(21, 21, 2);
    // The three members are given values other than those Limbo should leave, so that no check can
    // pass by accident. Doing ends as DO_READY, not as no sequence.
    soldier->IsProne = true;
    soldier->WetState = 0;
    soldier->Doing = DO_CRAWL;
    EXPECT_TRUE(soldier->Limbo());
    EXPECT_FALSE(soldier->IsProne);
    EXPECT_EQ(soldier->WetState, 2);
    EXPECT_EQ(soldier->Doing, DO_READY);
}

// ---- map lines ----

TEST_F(Soldiers, AnOldFormatLineNamesOneCellNumber) {
    NewINIFormat = 3;
    struct OldCell {
        int Number, X, Y, MapSize;
    };
    // An old cell number is y * 128 + x: 32 * 128 + 6 = 4102 and 7 * 128 + 104 = 1000. The factor
    // stays 128 whatever the map's size, which the two sizes here are meant to show.
    for (OldCell const& c : {OldCell{4102, 6, 32, 30}, OldCell{1000, 104, 7, 100}}) {
        SCOPED_TRACE(c.Number);
        while (Infantry.Count() > 0) delete Infantry[0];
        // The map is rebuilt after the old soldiers are gone, so none of them is left standing on
        // cells that no longer exist.
        tv2test::Make_Map(c.MapSize, c.MapSize);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, c.MapSize, c.MapSize));
        tv2test::Clear_Land();
        // One number stands where the newer format has x and y, so the spot follows it directly
        // and the line is one field shorter.
        Read_Lines("0=Ownland,DGI,256," + std::to_string(c.Number) + ",2,Guard,64\n");
        ASSERT_EQ(Infantry.Count(), 1) << Log;
        EXPECT_EQ(Infantry[0]->Get_Cell(), Cell(short(c.X), short(c.Y)));
        // The file counts 256 steps to a full turn and the engine 65536, so a step is worth 256:
        // 64 becomes 16384, a quarter turn.
        EXPECT_EQ(Infantry[0]->PrimaryFacing.Current().Raw, 64 * 256);
    }
}

TEST_F(Soldiers, TheHealthFieldScalesTheStrength) {
    struct HealthCase {
        int Health;
        int Strength;
    };
    // Health is in 256ths of the type's strength, rounded down: 250 * 125 / 256 is 122.07, giving
    // 122, and 128 gives 62.5, so 62. Values close to full count as full: 253 would be 123.5 but
    // gives 125. The result is held between 1 and the full strength, so 2, 0 and -5 all give 1,
    // and 999 gives 125.
    HealthCase const cases[] = {{256, 125}, {255, 125}, {253, 125}, {250, 122}, {128, 62},
                                {2, 1},     {0, 1},     {-5, 1},    {999, 125}};
    for (HealthCase const& c : cases) {
        SCOPED_TRACE(c.Health);
        Read_Lines("0=Ownland,DGI," + std::to_string(c.Health) + ",20,20,2,Guard,0\n");
        // An ASSERT, since the lines after it read through the pointer and a refused line would
        // leave it null.
        ASSERT_NE(Last(), nullptr);
        EXPECT_EQ(Last()->Strength, c.Strength);
        EXPECT_EQ(Last()->PredictedStrength, c.Strength);
        delete Last();
        // Leaving the map is the walk's to mark; the next line finds the spot free.
        Map[Cell(20, 20)].OccupationFlags = 0;
    }
}

TEST_F(Soldiers, ASevenFieldLineFacesNorthWithNoTagAndItsSpotsOwnHeight) {
    // The line stops after the mission, so the facing and all later fields must come from
    // defaults: facing 0, which is north, group -1 and not on a bridge. Spot 4 puts the soldier at
    // 192, 192 within the cell.
    Read_Lines("0=Ownland,DGI,256,20,21,4,Guard\n");
    ASSERT_EQ(Infantry.Count(), 1) << Log;
    InfantryClass* soldier = Infantry[0];
    EXPECT_EQ(soldier->PrimaryFacing.Current().Raw, 0);
    EXPECT_EQ(soldier->Location.X, 20 * 256 + 192);
    EXPECT_EQ(soldier->Location.Y, 21 * 256 + 192);
    EXPECT_EQ(soldier->GroupNumber, -1);
    EXPECT_FALSE(soldier->OnBridge);
}

TEST_F(Soldiers, ASpotOutsideTheTableTakesTheCentreWithOneLogLine) {
    // One index past the end of the spot table and one below its start, in separate cells, so
    // neither soldier can affect where the other ends up. A bad spot costs the line its position
    // in the cell but not the soldier.
    Read_Lines("0=Ownland,DGI,256,20,20,9,Guard,0\n1=Ownland,DGI,256,22,22,-1,Guard,0\n");
    ASSERT_EQ(Infantry.Count(), 2);
    EXPECT_NE(Log.find("spot 9"), std::string::npos) << Log;
    EXPECT_NE(Log.find("spot -1"), std::string::npos) << Log;
    // The centre is the spot the free-spot search starts from; it hands out one of 2, 3 or 4.
    EXPECT_EQ(Infantry[0]->Get_Cell(), Cell(20, 20));
    EXPECT_EQ(Infantry[1]->Get_Cell(), Cell(22, 22));
}

TEST_F(Soldiers, UnknownHousesTypesAndCellsOffTheMapSkipTheLine) {
    // Each line fails for a different reason: an unknown house, an unknown type, a cell beyond the
    // map, and too few fields. A soldier left in the list by a line that failed late would show in
    // the count.
    Read_Lines("0=Nowhere,DGI,256,20,20,2,Guard,0\n1=Ownland,NOSUCH,256,20,20,2,Guard,0\n"
               "2=Ownland,DGI,256,400,400,2,Guard,0\n3=Ownland,DGI\n");
    EXPECT_EQ(Infantry.Count(), 0);
}

TEST_F(Soldiers, WriteReadWriteGivesEqualLinesThatConfigparserSplitsInFourteen) {
    InfantryClass* a = Place(20, 20, 2);
    a->PrimaryFacing.Set(DirType{0x4000, 0});
    a->Strength = 100;
    a->GroupNumber = 3;
    a->RecruitableA = true;
    InfantryClass* b = Place(20, 20, 4);
    // The house is changed after placing, so the written line has to take it from the soldier
    // itself. The two recruit flags are set on different soldiers to show a swap of their fields.
    b->House = Other;
    b->RecruitableB = true;
    InfantryClass* away = Place(21, 19, 3);
    away->Limbo();
    // 100 of 125 is 204.8 of 256.
    EXPECT_NE(Written().find("0=Ownland,DGI,204,20,20,2,"), std::string::npos) << Written();
    // A health that survives the truncation both ways.
    a->Strength = 125;
    // At strength 100 the text would drift: 204 reads back as 99.6, cut to 99, and 99 writes as
    // 202. Full strength writes 256 and reads back as 125, so the second text can equal the first.
    std::string const first = Written();
    // The soldier in limbo keeps its index out of the lines.
    EXPECT_EQ(first.find("2="), std::string::npos) << first;
    delete away;
    while (Infantry.Count() > 0) delete Infantry[0];
    // Deleting the soldiers leaves their spot bits in the cell. With spots 2 and 4 still marked,
    // the soldiers read next could not take the places their lines name.
    Map[Cell(20, 20)].OccupationFlags = 0;
    Read_Lines(first);
    ASSERT_EQ(Infantry.Count(), 2);
    EXPECT_EQ(Written(), first);

    tv2test::TempDir dir;
    std::string const file = dir.write("map.ini", "[Infantry]\n" + first);
    // Prints each key with the number of comma-separated fields in its value. A parser that shares
    // no code with the engine thus confirms that the section is well formed and that no field was
    // dropped.
    std::string const script = "import configparser,sys\n"
                               "c=configparser.ConfigParser()\n"
                               "c.read(sys.argv[1])\n"
                               "for k in c['Infantry']:\n"
                               "    print(k, len(c['Infantry'][k].split(',')))\n";
    std::string const program = dir.write("split.py", script);
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", program, file});
    // Stops here if python3 could not run or the script failed, and shows its output, which would
    // otherwise appear only as a puzzling mismatch below.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 14\n1 14\n");
}

// ---- sequences ----

TEST_F(Soldiers, TheRulesOfWhichSequenceMayCutWhich) {
    InfantryClass* soldier = Place(20, 20, 2);
    // The second argument forces the change past a sequence that may not be cut; the third asks
    // for a random starting frame, which is left off here to keep the test repeatable.
    ASSERT_TRUE(soldier->Do_Action(DO_WALK, false, false));
    // The sequence playing is refused even forced.
    EXPECT_FALSE(soldier->Do_Action(DO_WALK, true, false));
    // Walk may be cut.
    EXPECT_TRUE(soldier->Do_Action(DO_FIRE_UP, false, false));
    EXPECT_EQ(soldier->Doing, DO_FIRE_UP);
#if TV2_EDITION_QM
    // In this edition going down is refused for a type that cannot crawl, so the DO_DOWN step
    // needs the flag.
    Gi->Crawls = true;
#endif
    EXPECT_TRUE(soldier->Do_Action(DO_DOWN, false, false));
    // The soldier counts as prone from the start of DO_DOWN, not from its end, and as upright
    // again from the start of DO_UP. Neither sequence gives way to DO_READY unless forced.
    EXPECT_TRUE(soldier->IsProne);
    EXPECT_FALSE(soldier->Do_Action(DO_READY, false, false));
    EXPECT_TRUE(soldier->Do_Action(DO_UP, true, false));
    EXPECT_FALSE(soldier->IsProne);
    EXPECT_FALSE(soldier->Do_Action(DO_READY, false, false));
    EXPECT_TRUE(soldier->Do_Action(DO_READY, true, false));
    // No sequence, and a row of no frames, are refused.
    EXPECT_FALSE(soldier->Do_Action(-1, true, false));
    // With a count of 0 there is no frame to play, so even a forced start is refused and the
    // current sequence stays.
    Set_Row(*Gi, DO_CHEER, 0, 0, 0);
    EXPECT_FALSE(soldier->Do_Action(DO_CHEER, true, false));
    // A frightened soldier's walk is a panic.
    soldier->Fear = 200;
    EXPECT_TRUE(soldier->Do_Action(DO_WALK, false, false));
    EXPECT_EQ(soldier->Doing, DO_PANIC);
}

// A soldier that keeps count of the times its driving is stopped.
class Counted : public InfantryClass {
public:
    using InfantryClass::InfantryClass;
    // Counts the call and then passes it on, so the soldier behaves as the plain class does while
    // the test can see that the stop was asked for.
    void Stop_Driver() override {
        ++Stops;
        InfantryClass::Stop_Driver();
    }
    int Stops = 0;
};

// Every started sequence stops the driving of a soldier without strength, none of one with some.
TEST_F(Soldiers, ASequenceStartedAtStrengthZeroStopsTheDriving) {
    struct Case {
        int strength;
        int action;
        bool started;
        bool stops;
    };
    Case const cases[] = {
        {125, DO_FIRE_UP, true, false}, {1, DO_WALK, true, false},  {0, DO_FIRE_UP, true, true},
        {0, DO_WALK, true, true},       {0, DO_NONE, false, false},
    };
    // Every case gets a cell of its own, because the earlier soldiers stay on the map until
    // TearDown.
    int x = 10;
    for (Case const& c : cases) {
        Counted* soldier = new Counted(Gi, Own);
        ASSERT_TRUE(soldier->Unlimbo(Spot(x++, 21, 2), DirType{0, 0}));
        // Placing the soldier may itself start a sequence or stop its driving. Both traces are
        // wiped here, so that the action is not refused as already playing and only stops caused
        // by Do_Action are counted.
        soldier->Doing = DO_NONE;
        soldier->Strength = c.strength;
        soldier->Stops = 0;
        EXPECT_EQ(soldier->Do_Action(c.action, true, false), c.started) << c.strength << " " << c.action;
        EXPECT_EQ(soldier->Stops > 0, c.stops) << c.strength << " " << c.action;
    }
}

#if TV2_EDITION_QM
TEST_F(Soldiers, ASoldierThatCannotCrawlStaysStanding) {
    Gi->Crawls = false;
    InfantryClass* soldier = Place(20, 20, 2);
    ASSERT_TRUE(soldier->Do_Action(DO_READY, false, false));
    // Forcing does not help: the refusal depends on the type, not on what is playing. The soldier
    // must keep both its old sequence and its upright state.
    EXPECT_FALSE(soldier->Do_Action(DO_DOWN, true, false));
    EXPECT_EQ(soldier->Doing, DO_READY);
    EXPECT_FALSE(soldier->IsProne);
}
#endif

TEST_F(Soldiers, AStartTakesTheRowsRateAndARandomFrameOnlyOfLongerSequences) {
    InfantryClass* soldier = Place(20, 20, 2);
    // With one frame the only possible start is stage 0, even though each call asks for a random
    // one. Twenty tries make a stray other value likely to show.
    Set_Row(*Gi, DO_FIRE_UP, 0, 1, 0);
    for (int i = 0; i < 20; ++i) {
        // Without this the second round would be refused, since the sequence already playing
        // cannot be started again.
        soldier->Doing = DO_NONE;
        ASSERT_TRUE(soldier->Do_Action(DO_FIRE_UP, false, true));
        EXPECT_EQ(soldier->Stage.Fetch_Stage(), 0);
    }
    // Set_Row sets no rate, so this 1 and the 3 expected for walking belong to the sequences
    // themselves.
    EXPECT_EQ(soldier->Stage.Fetch_Rate(), 1);
    Set_Row(*Gi, DO_WALK, 0, 6, 6);
    // Remembers whether some start differed from stage 0. With six frames to choose from, forty
    // even draws that all give 0 are practically impossible, so this does not make the test flaky.
    bool other = false;
    for (int i = 0; i < 40; ++i) {
        soldier->Doing = DO_NONE;
        ASSERT_TRUE(soldier->Do_Action(DO_WALK, false, true));
        int const stage = soldier->Stage.Fetch_Stage();
        EXPECT_GE(stage, 0);
        EXPECT_LT(stage, 6);
        other = other || stage != 0;
    }
    EXPECT_TRUE(other);
    EXPECT_EQ(soldier->Stage.Fetch_Rate(), 3);
}

TEST_F(Soldiers, AnAmphibiousSoldierLeavingTheBeachSaysSoOnce) {
    Gi->MovementZone = MZONE_AMPHIBIOUS_DESTROYER;
    // Two different numbers, so that the log of heard sounds shows which of the two was played.
    Gi->EnterWaterSound = 11;
    Gi->LeaveWaterSound = 12;
    InfantryClass* soldier = Place(20, 20, 2);
    // The land is changed after placing, so the soldier has not yet been judged wet or dry and its
    // WetState is still 2. That is why the swim that follows is silent.
    Map[Cell(20, 20)].Land = LAND_BEACH;
    // The first sequence after placing plays no water sound.
    ASSERT_TRUE(soldier->Do_Action(DO_WALK, false, false));
    EXPECT_EQ(soldier->Doing, DO_SWIM);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_EQ(soldier->WetState, 0);
    // Moving the coordinate alone is enough, because Do_Action looks at the land under the soldier
    // when a sequence starts. Here wet turns to dry, which plays sound 12 and lets the walk stay a
    // walk; the next start on dry land is no change and adds nothing.
    soldier->Location = Spot(21, 20, 2);
    ASSERT_TRUE(soldier->Do_Action(DO_WALK, false, false));
    EXPECT_EQ(soldier->Doing, DO_WALK);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 12);
    ASSERT_TRUE(soldier->Do_Action(DO_FIRE_UP, false, false));
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
    // Back in the water: the enter sound.
    soldier->Location = Spot(20, 20, 2);
    ASSERT_TRUE(soldier->Do_Action(DO_READY, false, false));
    EXPECT_EQ(soldier->Doing, DO_TREAD);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 11);
}

TEST_F(Soldiers, AFinishedSequenceTurnsToItsFacingAndStandsTheSoldier) {
    InfantryClass* soldier = Place(20, 20, 2);
    // Two frames and an end facing of 2. The first Doing_AI below finds the stage still inside the
    // row and leaves the sequence alone.
    Set_Row(*Gi, DO_IDLE1, 0, 2, 0, 2);
    ASSERT_TRUE(soldier->Do_Action(DO_IDLE1, false, false));
    soldier->Doing_AI();
    EXPECT_EQ(soldier->Doing, DO_IDLE1);
    // Stages run from 0 to 1, so a stage equal to the count of 2 means the sequence is over.
    soldier->Stage.Set_Stage(2);
    soldier->Doing_AI();
    // The row's facing counts eighths of a turn, 65536 / 8 = 8192 each, so 2 gives 16384, which is
    // east.
    EXPECT_EQ(soldier->PrimaryFacing.Current().Raw, 2 * 8192);
    EXPECT_EQ(soldier->Doing, DO_READY);
    // With no sequence playing, Doing_AI picks the resting one from the posture: prone for a
    // soldier lying down, where the upright one above got ready.
    soldier->IsProne = true;
    soldier->Doing = DO_NONE;
    soldier->Doing_AI();
    EXPECT_EQ(soldier->Doing, DO_PRONE);
}

TEST_F(Soldiers, ADeadSoldierOfANotHumanTypeWithoutBodiesLeavesNone) {
    Gi->NotHuman = true;
    InfantryClass* soldier = Place(20, 20, 2);
    ASSERT_TRUE(soldier->Do_Action(DO_DIE1, true, false));
    int const anims = Anims.Count();
    // Puts the stage at the row's end, so a single Doing_AI call finishes the death without
    // playing every frame.
    soldier->Stage.Set_Stage(Gi->DoControls[DO_DIE1].Count);
    soldier->Doing_AI();
    EXPECT_EQ(Anims.Count(), anims);
    // The soldier can still be read here: the end of the death marks it as not alive and takes it
    // off the map, but does not free it within the call.
    EXPECT_FALSE(soldier->IsAlive);
    EXPECT_TRUE(soldier->IsInLimbo);
}

TEST_F(Soldiers, StopMovementAnimationEndsOnlyTheMovingSequences) {
    InfantryClass* soldier = Make();
    for (int doing : {int(DO_WALK), int(DO_CRAWL), int(DO_SWIM)}) {
        soldier->Doing = doing;
        soldier->Stop_Movement_Animation();
        EXPECT_EQ(soldier->Doing, DO_NONE) << doing;
    }
    soldier->Doing = DO_FIRE_UP;
    soldier->Stop_Movement_Animation();
    EXPECT_EQ(soldier->Doing, DO_FIRE_UP);
    soldier->IsDeployPending = true;
    // Gives the deploy row frames, because a row with none would be refused and Movement_Stopped
    // could not start it.
    Set_Row(*Gi, DO_DEPLOY, 0, 3, 0);
    soldier->Doing = DO_READY;
    // Movement_Stopped uses up the pending flag and starts the deploy sequence in the same call,
    // so a second stop would not deploy the soldier again.
    soldier->Movement_Stopped();
    EXPECT_FALSE(soldier->IsDeployPending);
    EXPECT_EQ(soldier->Doing, DO_DEPLOY);
    // Playing the deploy sequence is not enough; the type must be a Deployer as well. The same
    // soldier passes once the flag is set.
    EXPECT_FALSE(soldier->IsDeployed());
    Gi->Deployer = true;
    EXPECT_TRUE(soldier->IsDeployed());
}

TEST_F(Soldiers, TheJumpjetNoticesNeedARadioContactOrACrashableType) {
    Gi->JumpJet = true;
    InfantryClass* soldier = Place(20, 20, 2);
    // The soldier has no radio contact and its type is not yet crashable, so both notices are
    // answered with FALSE, as is a number that is no notice of its own.
    EXPECT_EQ(soldier->INoticeSink_Unknown(4475, 0), FALSE);
    EXPECT_EQ(soldier->INoticeSink_Unknown(4476, 0), FALSE);
    EXPECT_EQ(soldier->INoticeSink_Unknown(17, 0), FALSE);
    Gi->Crashable = true;
    // Now the same notice is accepted. It moves the soldier on to the finishing part of the air
    // death and leaves it at ground height.
    EXPECT_EQ(soldier->INoticeSink_Unknown(4476, 0), TRUE);
    EXPECT_EQ(soldier->Doing, DO_AIR_DEATH_FINISH);
    EXPECT_EQ(soldier->Get_Height_AGL(), 0);
}

#if TV2_EDITION_QM
TEST_F(Soldiers, ASequenceSoundPlaysWhenTheStageReachesItsFrame) {
    InfantryClass* soldier = Place(20, 20, 2);
    Set_Row(*Gi, DO_IDLE1, 0, 4, 0);
    DoInfoStruct& row = Gi->DoControls[DO_IDLE1];
    row.SoundCount = 2;
    // Each pair is a frame followed by the sound to play on it.
    row.Sounds[0] = {1, 21};
    row.Sounds[1] = {3, 22};
    ASSERT_TRUE(soldier->Do_Action(DO_IDLE1, false, false));
    struct Step {
        int Stage;
        bool Changed;
        int Plays;
    };
    // Only a stage that has just stepped onto a pair's frame plays it, the frame taken modulo the
    // frame count.
    for (Step const& step : {Step{1, false, 0}, Step{1, true, 1}, Step{2, true, 1}, Step{3, true, 2}}) {
        // Plays is a running total. Stage 1 without the changed flag plays nothing; with it, sound
        // 21 makes 1. Stage 2 has no pair, so the total stays 1, and stage 3 plays 22, making 2.
        // The flag is set by hand after the stage so that each case starts exactly as listed.
        soldier->Stage.Set_Stage(step.Stage);
        soldier->Stage.IsChanged = step.Changed;
        soldier->Doing_AI();
        EXPECT_EQ(tv2test::HeardSounds.Count(), step.Plays) << step.Stage;
    }
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 21);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 22);
}
#endif

// ---- frame choice ----

TEST_F(Soldiers, TheFrameTakesTheStageAndTheFacingAndAZeroFrameRowCountsAsOne) {
    InfantryClass* soldier = Make();
    soldier->Location = Spot(20, 20, 2);
    Set_Row(*Gi, DO_WALK, 8, 6, 6);
    soldier->Doing = DO_WALK;
    soldier->Stage.Set_Stage(7);
    // North: shape facing 7.
    soldier->PrimaryFacing.Set(DirType{0, 0});
    // The frame is the row's first frame, plus the stage modulo the count, plus the shape facing
    // times the jump. Stage 7 of 6 frames wraps to 1, so north gives 8 + 1 + 42 = 51, and east
    // below gives 8 + 1 + 30 = 39.
    EXPECT_EQ(soldier->Shape_Number(), 8 + 1 + 7 * 6);
    // East (64 of 256): shape facing 5.
    soldier->PrimaryFacing.Set(DirType{0x4000, 0});
    EXPECT_EQ(soldier->Shape_Number(), 8 + 1 + 5 * 6);
    // A count of 0 is taken as 1, which avoids a division by zero: 7 modulo 1 is 0, and with no
    // jump just the row's first frame is left.
    Set_Row(*Gi, DO_WALK, 8, 0, 0);
    EXPECT_EQ(soldier->Shape_Number(), 8);
    // No sequence: ready on land, tread in water.
    soldier->Doing = DO_NONE;
    Set_Row(*Gi, DO_READY, 100, 1, 0);
    Set_Row(*Gi, DO_TREAD, 200, 1, 0);
    EXPECT_EQ(soldier->Shape_Number(), 100);
    Map[Cell(20, 20)].Land = LAND_WATER;
    EXPECT_EQ(soldier->Shape_Number(), 200);
    // On a bridge the soldier counts as standing on land even though the cell below is water, so
    // the ready row is used again.
    soldier->OnBridge = true;
    EXPECT_EQ(soldier->Shape_Number(), 100);
}

TEST_F(Soldiers, ADisguisedSpyIsDrawnWithItsDisguisesRows) {
    InfantryClass* soldier = Make();
    soldier->Location = Spot(20, 20, 2);
    soldier->Doing = DO_READY;
    Set_Row(*Gi, DO_READY, 3, 1, 0);
    Set_Row(*Spy, DO_READY, 300, 1, 0);
    EXPECT_EQ(soldier->Shape_Number(), 3);
    // An enemy's spy out on the map, in a cell where nothing of the player sees through disguises.
    soldier->House = Other;
    // Set directly instead of by Unlimbo: the soldier only has to look as if it were in play, and
    // the cell gets no marks from it.
    soldier->IsInLimbo = false;
    soldier->Disguised = true;
    soldier->Disguise = Spy;
    testing::internal::CaptureStderr();
    EXPECT_EQ(soldier->Shape_Number(), 300);
    testing::internal::GetCapturedStderr();
}

// Five thousand seeded states, the engine against the model written from the table's description.
TEST_F(Soldiers, TheFrameOfEveryStateMatchesThePythonModel) {
    // A fixed seed, so a failing state number points to the same state on the next run of the same
    // build.
    std::mt19937 random(102);
    std::ostringstream commands;
    for (int doing = 0; doing < DO_COUNT; ++doing) {
        // Counts run from 0 to 15, so empty rows are covered, and jumps from -1 to 3. The frames
        // of Gi stay below 500 while those of Spy start near 1000, so using the wrong type's row
        // cannot give a matching number.
        Set_Row(*Gi, doing, int(random() % 400), int(random() % 16), int(random() % 5) - 1);
        Set_Row(*Spy, doing, int(random() % 400) + 1000, int(random() % 16), int(random() % 5) - 1);
        for (int owner = 0; owner < 2; ++owner) {
            // The model gets the rows as they stand in the tables, not drawn again, so both sides
            // work from the same numbers. Owner 0 is the soldier's own type and 1 is the disguise.
            DoInfoStruct const& row = (owner == 0 ? Gi : Spy)->DoControls[doing];
            commands << "row " << owner << ' ' << doing << ' ' << row.Frame << ' ' << row.Count << ' '
                     << row.Jump << '\n';
        }
    }
    // One water cell beside the clear land of 20, 20; each state chooses its land by moving the
    // soldier between the two.
    Map[Cell(21, 21)].Land = LAND_WATER;
    InfantryClass* soldier = Make();
    // An enemy's soldier out on the map: its disguise is what the player sees.
    soldier->House = Other;
    soldier->IsInLimbo = false;
    std::vector<int> engine;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5000; ++i) {
        // Runs from -1 to DO_COUNT - 1, so states without a sequence take part too.
        int const doing = int(random() % (DO_COUNT + 1)) - 1;
        // Up to 99, well past the longest row of 15 frames, so the wrap by the count is tested
        // often.
        int const stage = int(random() % 100);
        unsigned short const facing = static_cast<unsigned short>(random() & 0xFFFF);
        bool const water = random() % 2 == 0;
        bool const bridge = random() % 4 == 0;
        bool const prone = random() % 2 == 0;
        bool const disguised = random() % 3 == 0;
        soldier->Location = water ? Spot(21, 21, 0) : Spot(20, 20, 0);
        soldier->OnBridge = bridge;
        soldier->IsProne = prone;
        soldier->Doing = doing;
        soldier->Stage.Set_Stage(stage);
        soldier->PrimaryFacing.Set(DirType{facing, 0});
        soldier->Disguised = disguised;
        soldier->Disguise = disguised ? Spy : nullptr;
        engine.push_back(soldier->Shape_Number());
        // The order of these fields is a contract with the script that reads the file; a field
        // added or moved here must change there too.
        commands << "state " << doing << ' ' << stage << ' ' << facing << ' ' << (water ? 1 : 0) << ' '
                 << (bridge ? 1 : 0) << ' ' << (prone ? 1 : 0) << ' ' << (disguised ? 1 : 0) << '\n';
    }
    testing::internal::GetCapturedStderr();
    soldier->Disguise = nullptr;
    tv2test::TempDir dir;
    std::string const file = dir.write("states.txt", commands.str());
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", INFANTRY_MODEL, file});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream in(run.output);
    std::vector<int> model;
    for (std::string line; std::getline(in, line);) model.push_back(std::stoi(line));
    // Checked before the comparison, which indexes both lists with one counter.
    ASSERT_EQ(model.size(), engine.size());
    // Stops at the first state that differs. Its number counts the state lines in the order they
    // were written, starting from 0.
    for (size_t i = 0; i < engine.size(); ++i) ASSERT_EQ(engine[i], model[i]) << "state " << i;
}

// ---- checksum and record ----

TEST_F(Soldiers, TheChecksumFeedsTheFootPartThenTheSoldierRowsInOrder) {
    InfantryClass* soldier = Place(20, 20, 2);
    soldier->Doing = DO_WALK;
    soldier->Fear = 77;
    soldier->RestTimer = 30;
    soldier->IsProne = true;
    soldier->IsSpareFlag = true;
    // Writes the feed out by hand. The qualified call runs only the FootClass part, and the order
    // of the rows matters because a CRC changes when the same values arrive in another order.
    auto expected = [](InfantryClass const& s) {
        CRCEngine crc;
        s.FootClass::Compute_CRC(crc);
        crc(s.Doing);
        crc(s.RestTimer.Value());
        crc(s.Fear);
        crc(s.IsTechnician);
        crc(s.IsResting);
        crc(s.IsProne);
        crc(s.IsBlockedOnStop);
        crc(s.IsSpareFlag);
        return crc.Value();
    };
    auto actual = [](InfantryClass const& s) {
        CRCEngine crc;
        s.Compute_CRC(crc);
        return crc.Value();
    };
    EXPECT_EQ(actual(*soldier), expected(*soldier));
    // Taking the checksum must not use up or restart the timer.
    EXPECT_EQ(soldier->RestTimer.Value(), 30);
    int const before = actual(*soldier);
    // These two are not part of the feed, so changing them leaves the checksum as it was.
    // IsBlockedOnStop below is part of it and must change the result.
    soldier->SpareValue = 9;
    soldier->WetState = 1;
    EXPECT_EQ(actual(*soldier), before);
    soldier->IsBlockedOnStop = true;
    EXPECT_NE(actual(*soldier), before);
    EXPECT_EQ(actual(*soldier), expected(*soldier));
}

// Runs each record test in both saved layouts: true for the Windows one, false for the native one.
struct SoldierRecord : Soldiers, ::testing::WithParamInterface<bool> {};

TEST_P(SoldierRecord, ATripKeepsEveryMember) {
    InfantryClass* soldier = Place(20, 20, 2);
    soldier->Doing = DO_IDLE2;
    soldier->Fear = 120;
    soldier->IsBerzerk = true;
    soldier->IsTechnician = true;
    soldier->IsResting = true;
    soldier->IsProne = true;
    soldier->IsBlockedOnStop = true;
    soldier->IsSpareFlag = true;
    soldier->SpareValue = 4;
    soldier->IsDeployPending = true;
    soldier->WetState = 1;
    soldier->WasSpared = true;
    soldier->Disguise = Spy;
    soldier->DisguisedAsHouse = Other;
    bool const windows = GetParam();
    // Saves through the layout asked for and keeps the bytes. All members set above differ from
    // their defaults, so one missing from the record shows up in the checks.
    Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return soldier->Save(s, FALSE); });
    InfantryClass* loaded = new InfantryClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // Gives the number under which a pointer was written: an id in the Windows layout, the plain
    // address in the native one. The swizzler matches by this number, so it must be worked out the
    // same way as in the save.
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    for (void* thing : {static_cast<void*>(Gi), static_cast<void*>(Spy), static_cast<void*>(Own),
                        static_cast<void*>(Other)})
        Swizzler.Here_I_Am(old(thing), thing);
    // Puts the real addresses into the loaded links. It must come after every object has been
    // announced and before anything follows a loaded pointer.
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Class, Gi);
    EXPECT_EQ(loaded->Disguise, Spy);
    EXPECT_EQ(loaded->DisguisedAsHouse, Other);
    EXPECT_EQ(loaded->House, Own);
    EXPECT_EQ(loaded->Doing, DO_IDLE2);
    EXPECT_EQ(loaded->Fear, 120);
    EXPECT_TRUE(loaded->IsBerzerk);
    EXPECT_TRUE(loaded->IsTechnician);
    EXPECT_TRUE(loaded->IsResting);
    EXPECT_TRUE(loaded->IsProne);
    EXPECT_TRUE(loaded->IsBlockedOnStop);
    EXPECT_TRUE(loaded->IsSpareFlag);
    EXPECT_EQ(loaded->SpareValue, 4);
    EXPECT_TRUE(loaded->IsDeployPending);
    EXPECT_EQ(loaded->WetState, 1);
    EXPECT_TRUE(loaded->WasSpared);
    EXPECT_EQ(loaded->Strength, 125);
    EXPECT_EQ(loaded->Location, soldier->Location);
    // The disguise links are dropped on both soldiers once checked, so that neither still names
    // the spy type or the other house when the world is taken down.
    loaded->Disguise = nullptr;
    loaded->DisguisedAsHouse = nullptr;
    soldier->Disguise = nullptr;
    soldier->DisguisedAsHouse = nullptr;
    // Loaded outside a scenario's objects: it leaves as it came, without touching the map.
    loaded->IsInLimbo = true;
}

// A saved type that names a thing of another kind (here the soldier's own house) is dropped at the
// end of the load, and so is a manager pointer naming it: nothing reads them as what they are not.
TEST_P(SoldierRecord, LinksOfTheWrongKindAreDroppedAtTheLoadsEnd) {
    InfantryClass* soldier = Place(20, 20, 2);
    InfantryTypeClass* const type = soldier->Class;
    // The wrong pointer is there only while the record is written. The real type is kept aside and
    // put back straight after the save, before anything uses the soldier again.
    soldier->Class = reinterpret_cast<InfantryTypeClass*>(Own);
    soldier->SpawnManager = reinterpret_cast<SpawnManagerClass*>(Own);
    bool const windows = GetParam();
    Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return soldier->Save(s, FALSE); });
    soldier->Class = type;
    soldier->SpawnManager = nullptr;
    InfantryClass* loaded = new InfantryClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    Swizzler.Here_I_Am(old(Own), Own);
    Swizzler.Process_Tables();
    // The swizzler fills in whatever address belongs to the number and does not look at its kind,
    // so at this point the link really holds a house. It is compared as a bare address and must
    // not be followed.
    ASSERT_EQ(static_cast<void*>(loaded->Class), static_cast<void*>(Own));
    InfantryClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
    EXPECT_EQ(loaded->Class, nullptr);
    EXPECT_EQ(loaded->SpawnManager, nullptr);
    // The same house is dropped where a type belongs and kept where a house belongs: the test is
    // the kind of the thing, not which thing it is.
    EXPECT_EQ(loaded->House, Own);
    EXPECT_EQ(soldier->Class, type);
    loaded->IsInLimbo = true;
    delete loaded;
}

// The links to houses, technos and foot objects likewise keep only their kind at the load's end:
// a house where a techno belongs, a soldier where a house or a strike belongs, are dropped; a
// link of the right kind stays.
TEST_P(SoldierRecord, HouseTechnoAndStrikeLinksOfTheWrongKindAreDropped) {
    InfantryClass* soldier = Place(20, 20, 2);
    InfantryClass* other = Place(22, 20, 2);
    soldier->DisguisedAsHouse = reinterpret_cast<HouseClass*>(other);
    soldier->MindControlledBy = reinterpret_cast<TechnoClass*>(Own);
    // This link has the right kind, so it needs no cast and must come through. It shows that the
    // passes at the end of the load do not simply clear everything.
    soldier->SpawnOwner = other;
    soldier->Wave = reinterpret_cast<WaveClass*>(other);
#if TV2_EDITION_QM
    soldier->DrainAnim = reinterpret_cast<AnimClass*>(other);
    soldier->InitialOwner = reinterpret_cast<HouseClass*>(other);
    soldier->Airstrike = reinterpret_cast<AirstrikeClass*>(other);
    soldier->DrainTarget = reinterpret_cast<BuildingClass*>(other);
    soldier->BunkerLink = reinterpret_cast<TechnoClass*>(Own);
    soldier->DirectRockerLink = reinterpret_cast<FootClass*>(Own);
    soldier->LocomotorSource = other;
#endif
    bool const windows = GetParam();
    Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return soldier->Save(s, FALSE); });
    // The false links are taken off the live soldier at once, so no later code, such as its
    // destructor, treats them as what their types claim.
    soldier->DisguisedAsHouse = nullptr;
    soldier->MindControlledBy = nullptr;
    soldier->SpawnOwner = nullptr;
    soldier->Wave = nullptr;
#if TV2_EDITION_QM
    soldier->DrainAnim = nullptr;
    soldier->InitialOwner = nullptr;
    soldier->Airstrike = nullptr;
    soldier->DrainTarget = nullptr;
    soldier->BunkerLink = nullptr;
    soldier->DirectRockerLink = nullptr;
    soldier->LocomotorSource = nullptr;
#endif
    InfantryClass* loaded = new InfantryClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    Swizzler.Here_I_Am(old(Own), Own);
    // The cast settles which base's address is announced, because a pointer to the same object can
    // differ in value from base to base and Here_I_Am takes it as a bare address.
    Swizzler.Here_I_Am(old(static_cast<AbstractClass*>(other)), static_cast<AbstractClass*>(other));
    Swizzler.Here_I_Am(old(soldier->Class), soldier->Class);
    Swizzler.Process_Tables();
    InfantryClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
    EXPECT_EQ(loaded->DisguisedAsHouse, nullptr);
    EXPECT_EQ(loaded->MindControlledBy, nullptr);
    EXPECT_EQ(loaded->SpawnOwner, other);
    EXPECT_EQ(loaded->Wave, nullptr);
#if TV2_EDITION_QM
    EXPECT_EQ(loaded->DrainAnim, nullptr);
    EXPECT_EQ(loaded->InitialOwner, nullptr);
    EXPECT_EQ(loaded->Airstrike, nullptr);
    EXPECT_EQ(loaded->DrainTarget, nullptr);
    EXPECT_EQ(loaded->BunkerLink, nullptr);
    EXPECT_EQ(loaded->DirectRockerLink, nullptr);
    EXPECT_EQ(loaded->LocomotorSource, other);
#endif
    EXPECT_EQ(loaded->House, Own);
    // The links that were kept are cleared before the delete, so the destructor finds no partner
    // to deal with.
    loaded->SpawnOwner = nullptr;
#if TV2_EDITION_QM
    loaded->LocomotorSource = nullptr;
#endif
    loaded->IsInLimbo = true;
    delete loaded;
}

// The name function ends each test's name in Native or Windows instead of 0 or 1, so a failure
// shows its layout at once.
INSTANTIATE_TEST_SUITE_P(Layouts, SoldierRecord, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

TEST_F(Soldiers, ARecordCutAnywhereLoadsWithoutFault) {
    InfantryClass* soldier = Place(20, 20, 2);
    soldier->Fear = 9;
    // Out of range in the record, so a cut after them would leave them indexing past the tables.
    int const doing = soldier->Doing;
    int const wet = soldier->WetState;
    soldier->Doing = DO_COUNT + 5;
    soldier->WetState = 7;
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return soldier->Save(s, FALSE); });
    // The live soldier gets valid values back right after the save, since it stays on the map for
    // the rest of the test.
    soldier->Doing = doing;
    soldier->WetState = wet;
    // Makes sure there is a real record to cut; with a nearly empty one the loop below would prove
    // little.
    ASSERT_GT(bytes.size(), 100u);
    // Runs from an empty stream to one byte short of the whole, so every load lacks something and
    // must report failure.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        InfantryClass* loaded = new InfantryClass();
        HRESULT const result = tv2test::Loaded_In(part, false, [&](IStream* s) { return loaded->Load(s); });
        EXPECT_TRUE(FAILED(result)) << cut;
        // After a failed load the sequence must still be none or a real row, whether the cut came
        // before or after it was read.
        EXPECT_TRUE(loaded->Doing >= DO_NONE && loaded->Doing < DO_COUNT) << cut;
        // The cast turns a negative value into a very large one, so this one comparison checks
        // both ends of the range 0 to 2.
        EXPECT_LE(unsigned(loaded->WetState), 2u) << cut;
        // A load cut short may already have asked for links to be filled in. Those requests are
        // dealt with and forgotten before the soldier is deleted, so none is left pointing into
        // freed memory and the next cut starts with empty tables.
        Swizzler.Process_Tables();
        Swizzler.Reset();
        loaded->IsInLimbo = true;
        delete loaded;
    }
}

} // namespace infantry_test
