// The scenario record's INI sections: what the reader takes from a map maker's file, what the writer
// puts out (read back by python's own INI parser), the mission texts and the record's CRC share
// (against the bytes python packs from the fixture's values).
#include "tests/engine/game/scenario_test.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "map/cell.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/folder_files.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The script's path starts at the source root, so a test finds it whatever folder it is run from.
// The round trip test and the CRC test pass it a mode word, "roundtrip" or "crc", as the first
// argument.
std::string Oracle() {
    return std::string(TV2_SOURCE_DIR) + "/tests/engine/game/scenario_oracle.py";
}

} // namespace

using ScenarioFiles = ScenarioSuite;

// The numbers here mirror the fixture text. The round trip, the CRC test and the save tests read
// the same fixture, so a value changed there can need a change in those tests as well.
TEST_F(ScenarioFiles, TheFixturesBasicSection) {
    Read_Text(Fixture());
    EXPECT_STREQ(Scen->NextScenario, "FERN02.MAP");
    EXPECT_STREQ(Scen->AltNextScenario, "FERN02B.MAP");
    EXPECT_EQ(Scen->IntroMovie, 0);
    EXPECT_EQ(Scen->BriefMovie, 1) << "movie names compare without case";
    EXPECT_EQ(Scen->PreMapSelectMovie, 6);
    EXPECT_TRUE(Scen->TimerInherit);
    EXPECT_FALSE(Scen->MultiplayerOnly);
    EXPECT_EQ(NewINIFormat, 4);
    // 0.25 has an exact binary form, so the comparison holds whether the number was read in single
    // or double precision.
    EXPECT_DOUBLE_EQ(Scen->CarryOverMoney, 0.25);
    EXPECT_EQ(Scen->CarryOverCap, 3000);
    EXPECT_TRUE(Scen->SkipScore && Scen->SkipMapSelect && Scen->TruckCrate && Scen->FillSilos);
    EXPECT_FALSE(Scen->OneTimeOnly || Scen->TrainCrate || Scen->VerditeGrowthEnabled ||
                 Scen->IceGrowthEnabled);
    EXPECT_TRUE(Scen->IgnoreGlobalAITriggers && Scen->VeinGrowthEnabled && Scen->VerditeDeathToVisceroid &&
                Scen->FreeRadar);
    EXPECT_EQ(Scen->Percent, 35);
    EXPECT_EQ(Scen->StartingDropships, 3);
    EXPECT_EQ(Scen->HomeCell, 5);
    EXPECT_EQ(Scen->AltHomeCell, 6);
    EXPECT_EQ(Scen->DropshipCounts.Count(), 0) << "no allowed units, no counts";
    EXPECT_TRUE(Scen->Special.IsFogOfWar) << "a single-player map reads every option";
    EXPECT_FALSE(Scen->Special.IsDestroyableBridges);

    // Par times are stored at 60 units to the second. 40 minutes give 144000, 30 minutes 15
    // seconds give 1815 * 60 = 108900, and 1 hour 5 minutes 30 seconds give 3930 * 60 = 235800.
    EXPECT_EQ(Scen->ParTimeEasy, 40 * 60 * 60);
    EXPECT_EQ(Scen->ParTimeMedium, (30 * 60 + 15) * 60);
    EXPECT_EQ(Scen->ParTimeHard, ((60 + 5) * 60 + 30) * 60);
    EXPECT_STREQ(Scen->UnderParTitle, "GUI:FernFastTitle");
    EXPECT_STREQ(Scen->OverParMessage, "GUI:FernSlowMessage");
#if TV2_EDITION_QM
    EXPECT_EQ(Scen->StartX, 12);
    EXPECT_EQ(Scen->Height, 48);
    EXPECT_EQ(Scen->NumberStartingPoints, 2);
    EXPECT_EQ(Scen->NumCoopHumanStartSpots, 1);
    EXPECT_EQ(Scen->HeaderWaypoints[1], (Point2D{70, 61}));
#endif
}

TEST_F(ScenarioFiles, LightIsStoredInHundredthsAndThousandths) {
    Read_Text(Fixture());
    // One ambient value from the file fills three fields: the original, the current and the target
    // light. With current and target equal, the map starts with no change of light under way.
    EXPECT_EQ(Scen->AmbientOriginal, 75);
    EXPECT_EQ(Scen->AmbientCurrent, 75);
    EXPECT_EQ(Scen->AmbientTarget, 75);
    EXPECT_EQ(Scen->NormalLighting.Red, 125);
    EXPECT_EQ(Scen->NormalLighting.Ground, 125);
    // Level is kept in thousandths, while the colours, Ground and Ambient are kept in hundredths.
    // A stored 250 is therefore 0.25 here, but 2.5 for Red.
    EXPECT_EQ(Scen->NormalLighting.Level, 250);
    EXPECT_EQ(Scen->IonLighting.Green, 175);
    EXPECT_EQ(Scen->IonLighting.Level, 625);
    EXPECT_EQ(Scen->NukeAmbientChangeRate, 2) << "whole units";
#if TV2_EDITION_QM
    EXPECT_EQ(Scen->DominatorAmbient, 50);
    EXPECT_EQ(Scen->DominatorLighting.Level, 875);
    EXPECT_EQ(Scen->DominatorAmbientChangeRate, 375);
#endif

    // 1.05 and 0.032 read in single precision lie just below: the expansion adds 0.01 before
    // cutting, the base edition cuts at once.
    Read_Text("[Lighting]\nRed=1.05\nLevel=0.032\nIonBlue=1.3\n");
    // Worked through: 1.05 in single precision is about 1.04999995, so times 100 it is 104.999995.
    // Cut at once that is 104; with 0.01 added first it is 105.009995 and gives 105. IonBlue goes
    // the same way, 129.999995 ending as 129 or 130.
    EXPECT_EQ(Scen->NormalLighting.Red, TV2_EDITION_QM ? 105 : 104);
    EXPECT_EQ(Scen->NormalLighting.Level, 32);
    EXPECT_EQ(Scen->IonLighting.Blue, TV2_EDITION_QM ? 130 : 129);
}

TEST_F(ScenarioFiles, NoLightingSectionKeepsTheDefaults) {
    // The text has a valid section but no [Lighting], so the light values below can't come from
    // the file. Both editions share the test, and the expected number is chosen where their
    // defaults differ.
    Read_Text("[Basic]\nPercent=1\n");
    EXPECT_EQ(Scen->AmbientOriginal, 100);
    EXPECT_EQ(Scen->NormalLighting.Red, 100);
    EXPECT_EQ(Scen->NormalLighting.Blue, 100);
    EXPECT_EQ(Scen->NormalLighting.Ground, TV2_EDITION_QM ? 50 : 100);
    EXPECT_EQ(Scen->NormalLighting.Level, TV2_EDITION_QM ? 8 : 16);
    // The base edition's storm light defaults to the normal light.
    EXPECT_EQ(Scen->IonAmbient, TV2_EDITION_QM ? 87 : 100);
    EXPECT_EQ(Scen->IonLighting.Red, TV2_EDITION_QM ? 30 : 100);
}

TEST_F(ScenarioFiles, CarryOverMoneyAboveOneIsOne) {
    Read_Text("[Basic]\nCarryOverMoney=1.5\n");
    EXPECT_DOUBLE_EQ(Scen->CarryOverMoney, 1.0);
    // The second read shows that a share below the limit is taken as it stands, and that the
    // earlier cut to 1.0 leaves nothing behind.
    Read_Text("[Basic]\nCarryOverMoney=0.5\n");
    EXPECT_DOUBLE_EQ(Scen->CarryOverMoney, 0.5);
}

TEST_F(ScenarioFiles, HomeWaypointsOutsideTheTableKeepTheirValue) {
    // One number lies above the waypoint table and one below it, so both ends of the range check
    // are covered. Either way the field ends as HOME_WAYPOINT and not as the nearest valid index.
    Read_Text("[Basic]\nHomeCell=9999\nAltHomeCell=-3\n");
    EXPECT_EQ(Scen->HomeCell, ScenarioClass::HOME_WAYPOINT);
    EXPECT_EQ(Scen->AltHomeCell, ScenarioClass::HOME_WAYPOINT);
}

TEST_F(ScenarioFiles, WaypointsAreXPlusAThousandY) {
    // The map has to exist before the waypoints are read, because reading also sets a flag in the
    // map cell under a waypoint.
    tv2test::Make_Map(120, 120);
    ASSERT_TRUE(Map.Is_Valid(Cell(61, 60)));
    HXINIClass ini;
    // A value is split by 1000: 12034 is row 12, column 34, and 60061 is row 60, column 61. 512000
    // fails by its row alone and 999 by its column alone, so the two limits are tested apart. Key
    // 900 is a number past the table and key x is no number at all.
    ASSERT_TRUE(Load_Text(ini, "[Waypoints]\n0=12034\n1=0\n2=-5\n3=512000\n4=999\n5=101101\n6=60061\n"
                               "900=2002\nx=3003\n"));
    Scen->Read_Waypoints(ini);
    EXPECT_EQ(Scen->Get_Waypoint_Cell(0), Cell(34, 12));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(1)) << "0 leaves the waypoint unused";
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(2));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(3)) << "row 512 lies outside every map";
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(4)) << "column 999 lies outside every map";
    EXPECT_EQ(Scen->Get_Waypoint_Cell(5), Cell(101, 101));
    EXPECT_EQ(Scen->Get_Waypoint_Cell(6), Cell(61, 60));
    EXPECT_TRUE((Map[Cell(61, 60)].Flags & CellClass::FLAG_WAYPOINT) != 0) << "the cell is marked";
    // The neighbouring cell stays unmarked, so the flag was not spread around the waypoint.
    EXPECT_FALSE((Map[Cell(60, 60)].Flags & CellClass::FLAG_WAYPOINT) != 0);
    // Counting over the whole table shows that the stray keys did not land in some other slot:
    // what remains is 0, 5 and 6.
    int set = 0;
    for (int i = 0; i < ScenarioClass::WAYPOINT_COUNT; i++) set += Scen->Is_Valid_Waypoint(i);
    EXPECT_EQ(set, 3) << "keys outside the table are not read";

    HXINIClass written;
    Scen->Write_Waypoints(written);
    // The writer packs the cell back as row * 1000 + column, goes up the table in order and leaves
    // unused waypoints out. Comparing the full text also pins the line ends.
    EXPECT_EQ(Save_Text(written), "[Waypoints]\r\n0=12034\r\n5=101101\r\n6=60061\r\n");
    Map.Free_Cells();
}

TEST_F(ScenarioFiles, VariableNamesNameLocalsAndSetThem) {
    // 60 characters are well past the 39 that a name can keep, so the cut shows both in the record
    // and in the written file.
    std::string const long_name(60, 'q');
    HXINIClass ini;
    // The keys -1 and LOCAL_COUNT are the nearest ones outside the table, one at either end.
    // Building the upper key from the constant keeps it on the edge if the table changes its size.
    ASSERT_TRUE(Load_Text(ini, "[VariableNames]\n3=name,1\n4=plain\n5=twice,0\n-1=below,1\n" +
                                   std::to_string(ScenarioClass::LOCAL_COUNT) + "=above,1\n6=" + long_name +
                                   ",1\n"));
    // Local 8 is set beforehand and the text has no key 8, so only the clearing at the start of
    // the read can turn it off.
    Scen->Set_Local_To(8, true);
    Scen->Read_Local_INI(ini);
    EXPECT_STREQ(Scen->LocalFlags[3].Name, "name");
    EXPECT_TRUE(Scen->LocalFlags[3].Value);
    EXPECT_STREQ(Scen->LocalFlags[4].Name, "plain");
    EXPECT_FALSE(Scen->LocalFlags[4].Value) << "without the comma part only the name is set";
    EXPECT_FALSE(Scen->LocalFlags[5].Value);
    EXPECT_EQ(std::strlen(Scen->LocalFlags[6].Name), 39u) << "names are cut to 39 characters";
    EXPECT_TRUE(Scen->LocalFlags[6].Value);
    EXPECT_FALSE(Scen->LocalFlags[8].Value) << "every local is cleared first";
    // The count goes by names and not by values: locals 4 and 5 are off and still counted, which
    // makes four with 3 and 6.
    EXPECT_EQ(Scen->Used_Local_Count(), 4) << "keys outside the table are skipped";

    HXINIClass written;
    Scen->Write_Local_INI(written);
    // Local 4 was read without a comma part but is written with one, as "plain,0". Local 8 never
    // got a name and has no line.
    EXPECT_EQ(Save_Text(written), "[VariableNames]\r\n3=name,1\r\n4=plain,0\r\n5=twice,0\r\n6=" +
                                      long_name.substr(0, 39) + ",1\r\n");
}

TEST_F(ScenarioFiles, TheRulesNameTheGlobals) {
    HXINIClass rules;
    // 0 and 49 are the first and last globals, and 50 is the first key past them.
    ASSERT_TRUE(Load_Text(rules, "[VariableNames]\n0=Power Out,1\n49=Last\n50=Beyond\n"));
    // Globals differ from locals here: the read does not clear them and does not split the value
    // at the comma. The value set on this line must therefore outlive the read, whatever the ",1"
    // in the text says.
    Scen->Set_Global_To(0, true);
    EXPECT_TRUE(Scen->Read_Global_INI(rules));
    EXPECT_STREQ(Scen->GlobalFlags[0].Name, "Power Out,1") << "the whole value is the name";
    EXPECT_TRUE(Scen->GlobalFlags[0].Value) << "the values stay";
    EXPECT_STREQ(Scen->GlobalFlags[49].Name, "Last");
    // No slot exists to look into for key 50, so a search by name shows that the text was not
    // stored elsewhere.
    EXPECT_EQ(Scen->Global_From_Name("Beyond"), -1);
}

TEST_F(ScenarioFiles, FogOfWarInAMultiplayerMapIsIgnored) {
    // The session type has to be set before the read, since the reader decides by it whether to
    // take FogOfWar. Visceroids in the same section is still read, which shows that a single
    // option is dropped and not the section.
    Session.Type = GameType(3);
    Read_Text("[SpecialFlags]\nFogOfWar=yes\nVisceroids=yes\n");
    EXPECT_FALSE(Scen->Special.IsFogOfWar);
    EXPECT_TRUE(Scen->Special.IsVisceroids);
}

#if TV2_EDITION_QM
TEST_F(ScenarioFiles, StartPointsAboveEightAreEight) {
    std::string text = "[Header]\nNumberStartingPoints=12\n";
    // All twelve points are in the text, so the result of 8 comes from the limit and not from
    // missing keys.
    for (int i = 1; i <= 12; i++) text += "Waypoint" + std::to_string(i) + "=" + std::to_string(i) + ",7\n";
    HXINIClass ini;
    ASSERT_TRUE(Load_Text(ini, text));
    EXPECT_TRUE(Scen->ReadStartPoints(ini));
    EXPECT_EQ(Scen->NumberStartingPoints, 8);
    // The keys count from 1 and the array from 0: index 7 holds Waypoint8, which the loop wrote as
    // "8,7".
    EXPECT_EQ(Scen->HeaderWaypoints[7], (Point2D{8, 7}));
    EXPECT_EQ(Scen->StartX, -1) << "ReadStartPoints' own defaults";
}

TEST_F(ScenarioFiles, TheHeaderGivesUnusedStartPointsTheOrigin) {
    tv2test::Make_Map(40, 40);
    Map.Set_Local_Dimensions(TRect<int>(2, 2, 30, 30));
    Scen->Set_Waypoint(0, Cell(10, 12));
    Scen->Set_Waypoint(1, Cell(20, 20));
    Scen->Set_Waypoint(2, Cell(15, 30));
    // Waypoint 9 lies beyond the eight start points, so it must not be counted: 0, 1 and 2 make
    // three.
    Scen->Set_Waypoint(9, Cell(16, 30));
    HXINIClass ini;
    // Messages printed by the writer are caught and thrown away. googletest allows one capture of
    // stderr at a time, so each capture has to be ended before the next one begins.
    testing::internal::CaptureStderr();
    Scen->Write_INI(ini, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ini.Get_Int("Header", "NumberStartingPoints", -1), 3);
    // Cell (10, 12)'s centre is leptons (2688, 3200): map pixel (15360 - 60, 345), preview (255, 11).
    EXPECT_EQ(ini.Get_Point("Header", "Waypoint1", Point2D{-1, -1}), (Point2D{255, 11}));
    for (int i = 4; i <= 8; i++) {
        char key[16];
        std::snprintf(key, sizeof key, "Waypoint%d", i);
        // The fallback is (-1, -1), so a key that was left out fails here: the unused points must
        // really be written as 0,0.
        EXPECT_EQ(ini.Get_Point("Header", key, Point2D{-1, -1}), (Point2D{0, 0})) << key;
    }
    EXPECT_LT(ini.Get_Int("Header", "StartX", -1), 10000);
    EXPECT_GT(ini.Get_Int("Header", "Width", -1), 0);
    Map.Free_Cells();
}
#endif

TEST_F(ScenarioFiles, WrittenSectionsReadBackWithTheSameValues) {
    Read_Text(Fixture());
    HXINIClass ini;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Scen->Write_INI(ini, false));
    // Waypoints are written by a call of their own, into the same INI, so that the file compared
    // below holds them too.
    Scen->Write_Waypoints(ini);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ini.Get_Int("Basic", "CarryOverCap", 0), 3000) << "written as read";
    EXPECT_EQ(ini.Get_Int("Basic", "NewINIFormat", 0), 4);
    EXPECT_TRUE(ini.Get_Bool("Basic", "Official", false));
    // The fixture does set this rate, to 2, but the writer does not put it out.
    EXPECT_EQ(ini.Find_Entry("Lighting", "NukeAmbientChangeRate"), nullptr);

    tv2test::TempDir dir;
    std::string const fixture = dir.write("fixture.ini", Fixture());
    std::string const written = dir.write("written.ini", Save_Text(ini));
    // Python parses both files itself. If the engine's reader and writer shared a mistake, reading
    // back with the engine's own reader would hide it.
    auto result = tv2test::run_child({"/usr/bin/python3", Oracle(), "roundtrip", fixture, written});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "same\n");

    // A multiplayer map leaves out the single-player keys.
    HXINIClass multi;
    testing::internal::CaptureStderr();
    // The flag true asks for a multiplayer map. Percent is checked as present below, so the
    // missing keys can't be explained by a [Basic] section that was not written at all.
    Scen->Write_INI(multi, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(multi.Find_Entry("Basic", "Intro"), nullptr);
    EXPECT_EQ(multi.Find_Entry("Basic", "HomeCell"), nullptr);
    EXPECT_NE(multi.Find_Entry("Basic", "Percent"), nullptr);
}

TEST_F(ScenarioFiles, TheCRCShareMatchesTheBytesPythonPacks) {
    tv2test::FakeClock clock;
    Read_Text(Fixture());
    // The mission timer counts down with Frame, so the order matters: it is set to 1800 at frame
    // 500 and read at frame 700, which leaves 1600, the "mission" value handed to the script.
    Frame = 500;
    Scen->MissionTimer = 1800;
    Frame = 700;
    // The timer is stopped before its total is set, so no running time is added and the CRC sees
    // 4321 exactly.
    Scen->ElapsedTimer.Stop();
    Scen->ElapsedTimer.Accumulated = 4321;
    Scen->Difficulty = DIFF_HARD;
    Scen->ComputerDifficulty = DIFF_EASY;
    Scen->Theater = TheaterType(1);
    Scen->CampaignID = CampaignType(2);
    Scen->PlayerHouseType = 4;

    CRCEngine ours;
    Scen->Compute_CRC(ours);

    // The record holds movies as numbers while the fixture names them, so the script gets the list
    // of names in order.
    std::string movies;
    for (std::string const& name : tv2test::scenario_movie_names())
        movies += (movies.empty() ? "" : ",") + name;
    // These values repeat by hand what was set above, enum values as numbers: hard is 2 and easy
    // is 0. A changed setting needs the same change here.
    std::string const extras = "player=4,theme=-1,campaign=2,mission=1600,shroud=0,fog=0,elapsed=4321,"
                               "difficulty=2,computer=0,theater=1";
    tv2test::TempDir dir;
    std::string const fixture = dir.write("fixture.ini", Fixture());
    auto result = tv2test::run_child(
        {"/usr/bin/python3", Oracle(), "crc", fixture, TV2_EDITION_QM ? "1" : "0", movies, extras});
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<unsigned char> bytes;
    // Two hex digits make one byte, so "0aff" gives 10 and 255. The condition i + 1 < size stops
    // before the newline at the end, which has no partner.
    for (size_t i = 0; i + 1 < result.output.size(); i += 2) {
        bytes.push_back((unsigned char)std::stoul(result.output.substr(i, 2), nullptr, 16));
    }
    // The sum is 146 in both editions. A field added to the CRC changes it, and the script must
    // pack that field too. The length is checked first because a wrong one says more than two
    // unequal CRCs.
    ASSERT_EQ(bytes.size(), 7 * 4 + 3 * 4 + 8 + 2 + 4 + 1 + 4 + 6 + 8 + 7 * 4 + 2 * 4 + 1 + 6 * 4 + 3 * 4u);
    CRCEngine oracle;
    // The engine feeds its fields one by one and this feeds the bytes as one block, so the test
    // relies on the CRC not depending on how the bytes are divided.
    oracle(bytes.data(), int(bytes.size()));
    EXPECT_EQ(ours.Value(), oracle.Value());
}

// The string table of the mission texts: FERN01's name has no save text, FERN02's has one.
class MissionTexts : public ScenarioSuite {
protected:
    // The file has to be on disk and FoundationFiles set before the table is loaded, because the
    // loader finds its file through that global.
    void SetUp() override {
        ScenarioSuite::SetUp();
        tv2test::CsfFile csf;
        auto label = [&](char const* name, std::u16string text) {
            csf.labels.push_back({name, {tv2test::CsfValue(text)}});
        };
        label("BRIEF:FERN01", u"Hold the ford until dawn.");
        label("NAME:FERN01", u"Operation Ford");
        label("NAME:FERN02", u"Operation Mill");
        label("NAME:FERN02Sav", u"Mill (saved)");
        // Sorting here lets labels be added above in any order.
        std::sort(csf.labels.begin(), csf.labels.end(),
                  [](tv2test::CsfLabel const& a, tv2test::CsfLabel const& b) { return a.name < b.name; });
        dir.write("game.csf", csf.bytes());
        FoundationFiles = &files;
        testing::internal::CaptureStderr();
        // The folder holds game.csf alone, yet the table is asked for as "game.str": the loader
        // finds the compiled table under the other extension.
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
        testing::internal::GetCapturedStderr();
    }
    // The global must be cleared before the fixture object goes, or it would point at a destroyed
    // member.
    void TearDown() override {
        StringTable::Unload();
        FoundationFiles = nullptr;
        ScenarioSuite::TearDown();
    }
    // The order of these two members counts: files is built from dir, and being declared later it
    // is destroyed first.
    tv2test::TempDir dir;
    tv2test::FolderFiles files{dir};
};

TEST_F(MissionTexts, TheMissionListNamesAndBriefsTheMission) {
    HXINIClass missions;
    ASSERT_TRUE(Load_Text(missions, tv2test::mission_text("FERN01.MAP")));
    // The scenario's name selects the section to read, here [FERN01.MAP], so it has to be set
    // before the texts are read.
    Scen->Set_Scenario_Name("FERN01.MAP");
    Read_Mission_Texts(*Scen, missions);
    EXPECT_STREQ(Scen->BriefingLabel, "BRIEF:FERN01");
    EXPECT_EQ(Narrow_Text(Scen->BriefingText), "Hold the ford until dawn.");
    EXPECT_STREQ(Scen->UIName, "NAME:FERN01");
    EXPECT_EQ(Narrow_Text(Scen->Description), "Operation Ford") << "UIName's text replaces Name";
    EXPECT_STREQ(Scen->LSLoadMessage, "LOADMSG:FERN01");
    EXPECT_STREQ(Scen->LSLoadBriefing, "LOADBRIEF:FERN01");
    EXPECT_EQ(Scen->LS640BriefLocY, 310);
    EXPECT_EQ(Scen->LS800BriefLocX, 26);
    EXPECT_STREQ(Scen->LS640BkgdName, "FERNBG1.SHP");
    EXPECT_STREQ(Scen->LS800BkgdName, "FERNBG2.SHP");
#if TV2_EDITION_QM
    EXPECT_STREQ(Scen->LS800BkgdPal, "FERNBG2.PAL");
    EXPECT_EQ(Narrow_Text(Scen->SaveDescription), "Operation Ford") << "no save text: the display name";
#endif

    // A section with a Name alone sets the description from it; absent keys keep their values.
    HXINIClass named;
    // This is read into the same record, so what the first list set is still there. Without a
    // UIName, the Name is not replaced by a text from the table.
    ASSERT_TRUE(Load_Text(named, "[FERN01.MAP]\nName=Fernwick Ford at Dusk\n"));
    Read_Mission_Texts(*Scen, named);
    EXPECT_EQ(Narrow_Text(Scen->Description), "Fernwick Ford at Dusk");
    EXPECT_STREQ(Scen->LS640BkgdName, "FERNBG1.SHP");
    EXPECT_EQ(Narrow_Text(Scen->BriefingText), "Hold the ford until dawn.");
}

#if TV2_EDITION_QM
TEST_F(MissionTexts, ASaveTextOfItsOwnIsTheSaveDescription) {
    HXINIClass missions;
    ASSERT_TRUE(Load_Text(missions, "[FERN02.MAP]\nUIName=NAME:FERN02\nBriefing=\n"));
    Scen->Set_Scenario_Name("FERN02.MAP");
    Read_Mission_Texts(*Scen, missions);
    EXPECT_EQ(Narrow_Text(Scen->Description), "Operation Mill");
    // The save text's label is the UIName with "Sav" added: NAME:FERN02 leads to NAME:FERN02Sav,
    // which SetUp put into the table.
    EXPECT_EQ(Narrow_Text(Scen->SaveDescription), "Mill (saved)");
    EXPECT_EQ(Scen->BriefingText[0], 0) << "an empty label empties the briefing";
}
#endif
