// Tunnel tubes: their paths, the list and the entrances' numbers, the map's "Tubes" section read
// and written, and their save image.
#include <gtest/gtest.h>

#include <string>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"

namespace {

struct Tube : testing::Test {
    void SetUp() override { tv2test::Make_Map(50, 50); }
    void TearDown() override {
        while (Tubes.Count() > 0) delete Tubes[0];
        Map.Free_Cells();
    }
    // Reads a "Tubes" section, keeping what it logs.
    void Read(std::string const& entries) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[Tubes]\r\n" + entries);
        testing::internal::CaptureStderr();
        TubeClass::Read_INI(ini);
        log = testing::internal::GetCapturedStderr();
    }
    std::string Minus_Ones(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += ",-1";
        return out;
    }
    std::string log;
};

TEST_F(Tube, TheWalkFindsTheCellsAlongThePath) {
    Cell const a(30, 30);
    TubeClass* empty = new TubeClass(Cell(35, 35), FACING_E);
    EXPECT_TRUE(empty->Not_In_Tube(Cell(35, 35)));
    EXPECT_TRUE(empty->Not_In_Tube(Cell(36, 35)));

    TubeClass* tube = new TubeClass(a, FACING_E);
    tube->Add_Direction(FACING_E);
    tube->Add_Direction(FACING_E);
    EXPECT_EQ(tube->PathLength, 2);
    EXPECT_EQ(tube->ExitCell, Cell(32, 30));
    EXPECT_TRUE(tube->Not_In_Tube(a)) << "the entrance";
    EXPECT_FALSE(tube->Not_In_Tube(Cell(31, 30)));
    EXPECT_FALSE(tube->Not_In_Tube(Cell(32, 30)));
    EXPECT_TRUE(tube->Not_In_Tube(Cell(33, 30)));
    EXPECT_EQ(Map[a].TubeIndex, 1);

    // A full path holds 99 steps and its end mark; further steps move only the exit.
    for (int i = 0; i < 120; ++i) tube->Add_Direction(FACING_S);
    EXPECT_EQ(tube->PathLength, 99);
    EXPECT_EQ(tube->Path[98], FACING_S);
    EXPECT_EQ(tube->Path[99], FACING_NONE);
    EXPECT_EQ(tube->ExitCell, Cell(32, 150));

    // Going, a tube gives up its entrance's number; later tubes move down.
    delete empty;
    EXPECT_EQ(Tubes.Count(), 1);
    EXPECT_EQ(Tubes[0], tube);
    EXPECT_EQ(Map[a].TubeIndex, 1) << "another tube's number is left to the renumbering";
    delete tube;
    EXPECT_EQ(Map[a].TubeIndex, 1);
    EXPECT_EQ(Tubes.Count(), 0);
}

TEST_F(Tube, ReadingTakesEachValueUpToItsEnd) {
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "," + std::to_string(i % 8);
    Read("0=40,12,2,43,13,2,2,3,-1,-1\r\n"
         "1=30,40,4,30,140" +
         hundred +
         "\r\n"
         "2=5,5,0\r\n"               // too short: passed over
         "3=300,300,0,0,0,1,-1\r\n"  // no cell of the map
         "4=33,33,6,32,33,6,9,6\r\n" // 9 is no facing: the path ends
         "5=31,31,6,30,31,6,6\r\n"); // runs out before -1
    ASSERT_EQ(Tubes.Count(), 4);
    TubeClass const& first = *Tubes[0];
    EXPECT_EQ(first.EnterCell, Cell(40, 12));
    EXPECT_EQ(first.EntryFacing, FACING_E);
    EXPECT_EQ(first.ExitCell, Cell(43, 13));
    EXPECT_EQ(first.PathLength, 3);
    EXPECT_EQ(first.Path[2], FACING_SE);
    EXPECT_EQ(first.Path[3], FACING_NONE);
    EXPECT_EQ(Map[Cell(40, 12)].TubeIndex, 0);

    TubeClass const& full = *Tubes[1];
    EXPECT_EQ(full.PathLength, 99);
    EXPECT_EQ(full.Path[99], FacingType(99 % 8)) << "all hundred numbers are kept";
    EXPECT_EQ(Map[Cell(30, 40)].TubeIndex, 1);

    EXPECT_EQ(Tubes[2]->PathLength, 1);
    EXPECT_EQ(Tubes[2]->Path[1], FACING_NONE);
    EXPECT_EQ(Tubes[3]->PathLength, 2);
    EXPECT_EQ(Map[Cell(31, 31)].TubeIndex, 3);
    EXPECT_EQ(log, "map: Tubes entry 2 holds fewer than five numbers; it is passed over (and 1 more entry "
                   "passed over)\n")
        << "one line for the section";
}

TEST_F(Tube, WritingKeepsOnlyTubesWithATunnelAndNumbersThem) {
    TubeClass* lost = new TubeClass(Cell(35, 35), FACING_N);
    TubeClass* kept = new TubeClass(Cell(40, 12), FACING_E);
    kept->Add_Direction(FACING_E);
    kept->Add_Direction(FACING_E);
    kept->Add_Direction(FACING_SE);
    Map[Cell(40, 12)].Land = LAND_TUNNEL;
    (void)lost;

    HXINIClass ini;
    TubeClass::Write_INI(ini);
    ASSERT_EQ(Tubes.Count(), 1);
    EXPECT_EQ(Tubes[0], kept);
    EXPECT_EQ(Map[Cell(40, 12)].TubeIndex, 0);
    EXPECT_EQ(Map[Cell(35, 35)].TubeIndex, -1);
    EXPECT_EQ(Saved_Text(ini), "[Tubes]\r\n0=40,12,2,43,13,2,2,3" + Minus_Ones(97) + "\r\n");

    // Read back into an empty list, the same tube again.
    delete kept;
    Read("0=40,12,2,43,13,2,2,3" + Minus_Ones(97) + "\r\n");
    ASSERT_EQ(Tubes.Count(), 1);
    EXPECT_EQ(Tubes[0]->PathLength, 3);
    EXPECT_EQ(Tubes[0]->ExitCell, Cell(43, 13));

    // Far cells and any facing are written whole.
    delete Tubes[0];
    TubeClass* far = new TubeClass(Cell(41, 12), FacingType(-123456));
    far->ExitCell = Cell(-1234, 5678);
    Map[Cell(41, 12)].Land = LAND_TUNNEL;
    TubeClass::Write_INI(ini);
    char value[512];
    ini.Get_String("Tubes", "0", "", value, sizeof value);
    EXPECT_EQ(std::string(value), "41,12,-123456,-1234,5678" + Minus_Ones(100));

    // No tubes: an empty section goes.
    delete Tubes[0];
    ini.Put_String("Tubes", "0", "stale");
    TubeClass::Write_INI(ini);
    EXPECT_EQ(ini.Entry_Count("Tubes"), 0);
}

} // namespace
