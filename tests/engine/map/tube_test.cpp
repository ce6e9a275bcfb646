// Tunnel tubes: their paths, the list and the entrances' numbers, the map's "Tubes" section read
// and written, and their save image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"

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

// A saved length past the hundred steps would lead every walk beyond the array: refused, and the
// refused tube keeps no path to walk.
TEST_F(Tube, ASavedPathLengthIsCheckedAgainstThePath) {
    TubeClass saved(Cell(40, 12), FACING_E);
    saved.Add_Direction(FACING_E);
    saved.Add_Direction(FACING_SE);
    std::vector<unsigned char> const bytes = tv2test::saved_bytes(saved);
    // The image follows the saved address.
    size_t const at = sizeof(long) + size_t(reinterpret_cast<unsigned char const*>(&saved.PathLength) -
                                            reinterpret_cast<unsigned char const*>(&saved));
    ASSERT_LE(at + sizeof(int), bytes.size());
    struct Case {
        int length;
        bool taken;
    } const cases[] = {{0, true}, {2, true}, {99, true}, {100, false}, {-1, false}, {0x7FFFFFFF, false}};
    for (Case const& c : cases) {
        std::vector<unsigned char> record = bytes;
        std::memcpy(&record[at], &c.length, sizeof c.length);
        TubeClass* tube = new TubeClass(CELL_NONE, FACING_N);
        tv2test::MemoryStream stream(record);
        testing::internal::CaptureStderr();
        HRESULT const result = tube->Load(&stream);
        std::string const said = testing::internal::GetCapturedStderr();
        if (c.taken) {
            EXPECT_EQ(result, S_OK) << c.length;
            EXPECT_EQ(tube->PathLength, c.length);
            EXPECT_EQ(tube->Path[1], FACING_SE);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_TRUE(FAILED(result)) << c.length;
            EXPECT_EQ(tube->PathLength, 0) << c.length;
            for (FacingType step : tube->Path) EXPECT_EQ(step, FACING_NONE) << c.length;
            EXPECT_EQ(said, "save: a tube's path length " + std::to_string(c.length) +
                                " passes its 100 steps; the tube is refused\n");
        }
        EXPECT_TRUE(tube->Not_In_Tube(Cell(41, 12)) || c.taken);
        delete tube;
    }
}

// Tubes by the thousand: each entrance keeps its number, those without a tunnel go, and all go at
// the end, whichever way they leave.
TEST_F(Tube, ThousandsOfTubesAreNumberedKeptAndDeleted) {
    std::string entries;
    int const count = 2000;
    for (int i = 0; i < count; ++i) {
        int const x = 30 + i % 10;
        entries += std::to_string(i) + "=" + std::to_string(x) + ",40,2," + std::to_string(x) + ",40,-1\r\n";
    }
    Read(entries);
    ASSERT_EQ(Tubes.Count(), count);
    // The last tube read at a cell holds its number.
    EXPECT_EQ(Map[Cell(30, 40)].TubeIndex, 1990);
    EXPECT_EQ(Map[Cell(39, 40)].TubeIndex, 1999);
    Map[Cell(30, 40)].Land = LAND_TUNNEL;
    Map[Cell(31, 40)].Land = LAND_TUNNEL;
    TubeClass::Assign_Tubes();
    // The tubes of the two tunnel cells stay in their order (0, 1, 10, 11, ...), the others go;
    // each entrance ends with the number of its last tube.
    ASSERT_EQ(Tubes.Count(), 400);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Tubes[i]->EnterCell, Cell(short(30 + i % 2), 40)) << i;
    EXPECT_EQ(Map[Cell(30, 40)].TubeIndex, 398);
    EXPECT_EQ(Map[Cell(31, 40)].TubeIndex, 399);
    EXPECT_EQ(Map[Cell(32, 40)].TubeIndex, -1);
    TubeClass::Delete_All();
    EXPECT_EQ(Tubes.Count(), 0);
    EXPECT_EQ(Map[Cell(30, 40)].TubeIndex, -1);
}

} // namespace
