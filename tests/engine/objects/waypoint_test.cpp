// Waypoint paths: their letter names, editing, the list of registered paths, the saved form and
// loads of streams cut anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "files/crc.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

// Waypoint paths are built on the stack, changed by adding, selecting, deleting and replacing, and
// read back by index or by walking from one waypoint to the next. The later tests save a path to a
// memory stream and load it into a fresh path, whole, cut short or with a false count. Paths enter
// the global `WaypointPaths` list as they are constructed and leave it as they are destroyed, so
// the object world is reset before and after each test. The absolute counts that the tests expect
// of that list depend on this reset.
class Waypoints : public ::testing::Test {
protected:
    void SetUp() override { Reset_Object_World(); }
    void TearDown() override { Reset_Object_World(); }
};

TEST_F(Waypoints, NamesRunFromAToZZAndBack) {
    // Numbers below 26 are one letter. Above that the first letter is number / 26 - 1 and the
    // second number % 26: 27 gives 0 and 1, "AB", and 701 gives 25 and 25, "ZZ", the last
    // two-letter name.
    const std::pair<int, char const*> names[] = {{0, "A"},   {25, "Z"},  {26, "AA"}, {27, "AB"},
                                                 {51, "AZ"}, {52, "BA"}, {701, "ZZ"}};
    for (auto const& [number, name] : names) {
        EXPECT_STREQ(Waypoint_To_Name(number), name) << number;
        EXPECT_EQ(Waypoint_From_Name(name), number) << name;
    }
    EXPECT_STREQ(Waypoint_To_Name(-1), "");
    EXPECT_EQ(Waypoint_From_Name("ab"), 27);
    // A second character that is no letter is dropped, which leaves "B", 1. A first character that
    // is no letter makes the whole name invalid, as "7A" shows.
    EXPECT_EQ(Waypoint_From_Name("B7"), 1);
    EXPECT_EQ(Waypoint_From_Name("7A"), -1);
    EXPECT_EQ(Waypoint_From_Name("abc"), 27) << "characters after the second are ignored";
    EXPECT_EQ(Waypoint_From_Name(""), -1);
    EXPECT_EQ(Waypoint_From_Name(nullptr), -1);
}

// Every name from python3's own model of the scheme, both ways.
TEST_F(Waypoints, NamesAgreeWithAModelOfTheScheme) {
    const std::string script = "import string\n"
                               "L=string.ascii_uppercase\n"
                               "for n in range(702): print(L[n] if n<26 else L[n//26-1]+L[n%26])\n";
    auto run = tv2test::run_child({"/usr/bin/python3", "-c", script});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string ours;
    // 702 is 26 one-letter names plus 26 * 26 two-letter ones. Each name gets a newline because
    // Python's print adds one, so the two texts can be compared whole.
    for (int n = 0; n < 702; n++) {
        ours += Waypoint_To_Name(n);
        ours += '\n';
        EXPECT_EQ(Waypoint_From_Name(Waypoint_To_Name(n)), n);
    }
    EXPECT_EQ(ours, run.output);
}

TEST_F(Waypoints, AddingSnapsToTheCellCentre) {
    WaypointPathClass path;
    // A cell is 256 units wide and its centre lies 128 in. 300 / 256 is 1, giving 256 + 128 = 384;
    // -10 / 256 truncates to 0, giving 128.
    EXPECT_TRUE(path.Add_Waypoint(Coord(300, -10, 0)));
    ASSERT_EQ(path.Count(), 1);
    EXPECT_EQ(path.Get_Waypoint(0)->Coord, Coord(384, 128, 0));
    // -300 / 256 truncates to -1, so X becomes -256 + 128 = -128. Rounding down would give -2 and
    // so -384.
    path.Add_Waypoint(Coord(-300, 511, 77));
    EXPECT_EQ(path.Get_Waypoint(1)->Coord, Coord(-128, 384, 77)) << "towards zero; Z stays";
    EXPECT_EQ(path.Get_Waypoint(2), nullptr);
    EXPECT_EQ(path.Get_Waypoint(-1), nullptr);
}

TEST_F(Waypoints, ALoopedPathTakesNoMoreAndWrapsAround) {
    WaypointPathClass path;
    for (int x : {0, 1, 2, 3}) path.Add_Waypoint(Coord(x * 256, 0, 0));
    EXPECT_FALSE(path.Select_Waypoint(Coord(9 * 256, 0, 0)));
    EXPECT_EQ(path.LoopIndex, -1);
    // Selecting goes by cell, not by exact position: 273 / 256 is 1 and 3 / 256 is 0, the cell of
    // waypoint 1. The miss before it left the path open, with `LoopIndex` at -1.
    EXPECT_TRUE(path.Select_Waypoint(Coord(256 + 17, 3, 0)));
    EXPECT_EQ(path.LoopIndex, 1);
    EXPECT_TRUE(path.Add_Waypoint(Coord(5000, 5000, 0))) << "true, though nothing was added";
    EXPECT_EQ(path.Count(), 4);
    EXPECT_EQ(path.Get_Next_Waypoint(path.Get_Waypoint(0)), path.Get_Waypoint(1));
    // The last waypoint of a looped path is followed by the waypoint at `LoopIndex`, here 1, and
    // not by waypoint 0.
    EXPECT_EQ(path.Get_Next_Waypoint(path.Get_Waypoint(3)), path.Get_Waypoint(1));

    path.Delete_Waypoint(3);
    EXPECT_EQ(path.LoopIndex, -1) << "deleting the last waypoint opens the path";
    EXPECT_EQ(path.Get_Next_Waypoint(path.Get_Waypoint(2)), nullptr);
}

TEST_F(Waypoints, DeletingTheLoopsStartOpensThePath) {
    WaypointPathClass path;
    for (int x : {0, 1, 2}) path.Add_Waypoint(Coord(x * 256, 0, 0));
    path.Select_Waypoint(Coord(0, 0, 0));
    path.Delete_Waypoint(1);
    EXPECT_EQ(path.LoopIndex, 0) << "another waypoint: the loop stays";
    path.Delete_Waypoint(0);
    EXPECT_EQ(path.LoopIndex, -1);
    EXPECT_EQ(path.Count(), 1);
    // Indices outside the path are ignored, so the one waypoint left stays.
    path.Delete_Waypoint(5);
    path.Delete_Waypoint(-1);
    EXPECT_EQ(path.Count(), 1);
}

TEST_F(Waypoints, ReplacingTakesTheCoordinateUnchanged) {
    WaypointPathClass path;
    path.Add_Waypoint(Coord(0, 0, 0));
    // Unlike adding, replacing does not snap to the cell centre. Index 1 on the next line equals
    // the count, so nothing is replaced or appended.
    path.Replace_Waypoint(0, Coord(300, -10, 5));
    path.Replace_Waypoint(1, Coord(1, 1, 1));
    EXPECT_EQ(path.Get_Waypoint(0)->Coord, Coord(300, -10, 5));
    EXPECT_EQ(path.Count(), 1);
}

TEST_F(Waypoints, NextWaypointOfStrangersAndOfAnInvalidVector) {
    WaypointPathClass path;
    WaypointClass stranger;
    EXPECT_EQ(path.Get_Next_Waypoint(&stranger), nullptr);
    path.Add_Waypoint(Coord(0, 0, 0));
    EXPECT_EQ(path.Get_Next_Waypoint(&stranger), nullptr);
    path.Waypoints.IsValid = false;
    EXPECT_EQ(path.Get_Next_Waypoint(path.Get_Waypoint(0)), nullptr) << "no waypoint 1";
    path.Waypoints.IsValid = true;
    path.Add_Waypoint(Coord(256, 0, 0));
    path.Add_Waypoint(Coord(512, 0, 0));
    path.Waypoints.IsValid = false;
    // With `IsValid` off, waypoint 1 is its own successor, as if it had been found at index 0.
    // That is also why the single waypoint above had none: index 1 did not exist yet.
    EXPECT_EQ(path.Get_Next_Waypoint(path.Get_Waypoint(1)), path.Get_Waypoint(1));
    // The flag is restored before `path` is destroyed at the end of the scope.
    path.Waypoints.IsValid = true;
}

TEST_F(Waypoints, NumberedPathsAreListedOnlyUpToEleven) {
    WaypointPathClass plain;
    // All four objects exist, but only 0 and 11 join the list; 12 and -1 stay out. The unnumbered
    // path is listed too, which makes three in order of construction.
    WaypointPathClass zero(0), eleven(11), twelve(12), negative(-1);
    ASSERT_EQ(WaypointPaths.Count(), 3);
    EXPECT_EQ(WaypointPaths[0], &plain);
    EXPECT_EQ(WaypointPaths[1], &zero);
    EXPECT_EQ(WaypointPaths[2], &eleven);
    {
        WaypointPathClass passing;
        EXPECT_EQ(WaypointPaths.Count(), 4);
    }
    EXPECT_EQ(WaypointPaths.Count(), 3);
    EXPECT_EQ(plain.Fetch_RTTI(), RTTI_WAYPOINT);
    CLSID clsid;
    ASSERT_EQ(plain.GetClassID(&clsid), S_OK);
    EXPECT_EQ(std::memcmp(&clsid, &CLSID_WaypointPath, sizeof clsid), 0);
}

TEST_F(Waypoints, ADyingPathTellsItsListeners) {
    RecordingListener house("house", &WaypointPathPtrTracker);
    {
        WaypointPathClass path;
        // The destructor does the telling, so the ID is set while the path lives and the record is
        // read only after the inner scope has closed.
        path.ID = 8;
    }
    EXPECT_EQ(Told(), (std::vector<std::string>{"house<=8"}));
}

TEST_F(Waypoints, CrcShareIsRootLoopAndCount) {
    WaypointPathClass path;
    path.ID = 3;
    path.Add_Waypoint(Coord(0, 0, 0));
    path.Add_Waypoint(Coord(999, 0, 0));
    CRCEngine share;
    path.Compute_CRC(share);
    CRCEngine expected;
    // A CRC depends on order, so the values are fed in the path's own sequence: the ID 3, a false
    // flag, the open loop's -1 and the count 2.
    expected(3);
    expected(false);
    expected(-1);
    expected(2);
    EXPECT_EQ(share.Value(), expected.Value());
    // Replacing keeps the count at 2, so the coordinates are the one thing that differs between
    // the two sums.
    path.Replace_Waypoint(1, Coord(5, 5, 5));
    CRCEngine moved;
    path.Compute_CRC(moved);
    EXPECT_EQ(moved.Value(), share.Value()) << "the coordinates take no part";
}

TEST_F(Waypoints, ASavedPathIsItsImageThenCountAndTriples) {
    WaypointPathClass path;
    path.Add_Waypoint(Coord(300, -10, 0));
    path.Add_Waypoint(Coord(1000, 2000, -7));
    // The point lies in cell (3, 7), whose centre (896, 1920) is the second waypoint. Its Z is 0
    // and the waypoint's is -7, so height plays no part in the match.
    path.Select_Waypoint(Coord(1000, 2000, 0));
    tv2test::MemoryStream stream;
    ASSERT_EQ(path.Save(&stream, TRUE), S_OK);
    const size_t head = 8 + sizeof(WaypointPathClass);
    // After the object's image come a four-byte count and twelve bytes for each waypoint, here 4 +
    // 24 = 28 bytes.
    ASSERT_EQ(stream.bytes().size(), head + 4 + 2 * 12);

    tv2test::TempDir dir;
    const std::string file = dir.file("path.bin");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<char const*>(stream.bytes().data() + head),
                  long(stream.bytes().size() - head));
    }
    const std::string script = "import struct,sys\n"
                               "b=open(sys.argv[1],'rb').read()\n"
                               "(n,)=struct.unpack_from('<i',b,0)\n"
                               "assert len(b)==4+12*n\n"
                               "print(n,[struct.unpack_from('<3i',b,4+12*k) for k in range(n)])\n";
    auto run = tv2test::run_child({"/usr/bin/python3", "-c", script, file});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "2 [(384, 128, 0), (896, 1920, -7)]\n");

    stream.rewind();
    WaypointPathClass loaded;
    // A waypoint already in the path must be replaced by the load, not kept: the count afterwards
    // is 2, not 3.
    loaded.Add_Waypoint(Coord(0, 0, 0));
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    EXPECT_EQ(loaded.LoopIndex, 1);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Get_Waypoint(1)->Coord, Coord(896, 1920, -7));
    loaded.Add_Waypoint(Coord(0, 0, 0));
    EXPECT_EQ(loaded.Count(), 2) << "still looped";
    // Opening the path by hand lets adding work again; 2 loaded plus 25 new make 27.
    loaded.LoopIndex = -1;
    for (int i = 0; i < 25; i++) loaded.Add_Waypoint(Coord(i, 0, 0));
    EXPECT_EQ(loaded.Count(), 27) << "the rebuilt vector grows";
}

// A long saved path loads in doubling steps of storage, and the walk along it finds each next
// waypoint from the one before.
TEST_F(Waypoints, ALongPathLoadsInDoublingStepsAndWalksInOrder) {
    WaypointPathClass path;
    for (int i = 0; i < 1000; i++) path.Add_Waypoint(Coord(i * 256, (i % 7) * 256, 0));
    tv2test::MemoryStream stream;
    ASSERT_EQ(path.Save(&stream, FALSE), S_OK);
    stream.rewind();
    WaypointPathClass loaded;
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    ASSERT_EQ(loaded.Count(), 1000);
    // 10 * 2^7 = 1280 is the first doubling that holds 1000; 640 would be too small.
    EXPECT_EQ(loaded.Waypoints.Length(), 1280) << "10 doubled seven times";
    int steps = 0;
    for (WaypointClass* at = loaded.Get_Waypoint(0); at != nullptr; at = loaded.Get_Next_Waypoint(at)) {
        ASSERT_EQ(at->Coord, Coord(steps * 256 + 128, (steps % 7) * 256 + 128, 0)) << steps;
        ++steps;
    }
    EXPECT_EQ(steps, 1000);
    // Addresses inside a waypoint or past the used ones are no waypoint of the path.
    auto* inside = reinterpret_cast<WaypointClass*>(reinterpret_cast<char*>(loaded.Get_Waypoint(3)) + 1);
    EXPECT_EQ(loaded.Get_Next_Waypoint(inside), nullptr);
    // This address is index 1000, inside the 1280 allocated elements but beyond the 1000 in use.
    EXPECT_EQ(loaded.Get_Next_Waypoint(loaded.Get_Waypoint(999) + 1), nullptr);
    Swizzler.Registrations.Clear();
}

TEST_F(Waypoints, AStreamCutAnywhereLoadsWithoutFault) {
    WaypointPathClass path;
    for (int i = 0; i < 3; i++) path.Add_Waypoint(Coord(i * 256, i * 512, i));
    tv2test::MemoryStream saved;
    ASSERT_EQ(path.Save(&saved, FALSE), S_OK);
    const auto& bytes = saved.bytes();
    // The full length is left out, since that load would succeed. Each shorter prefix has to fail
    // and leave an empty path with no pending registrations.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        tv2test::MemoryStream stream(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        WaypointPathClass loaded;
        EXPECT_TRUE(FAILED(loaded.Load(&stream))) << cut;
        EXPECT_EQ(loaded.Count(), 0) << cut;
        EXPECT_EQ(Swizzler.Registrations.Count(), 0) << cut;
        // A path whose load failed must still accept waypoints.
        loaded.Add_Waypoint(Coord(0, 0, 0));
    }
}

TEST_F(Waypoints, ACountBeyondTheStreamOrBelowZeroLoadsNothing) {
    WaypointPathClass path;
    tv2test::MemoryStream saved;
    ASSERT_EQ(path.Save(&saved, FALSE), S_OK);
    std::vector<unsigned char> bytes = saved.bytes();
    // The saved path is empty, so its count is the last thing in the stream and can be overwritten
    // in place.
    const size_t count_at = bytes.size() - 4;
    for (int count : {0x7FFFFFFF, -1}) {
        std::memcpy(&bytes[count_at], &count, 4);
        tv2test::MemoryStream stream(bytes);
        WaypointPathClass loaded;
        // Standard error is captured around the load and the text discarded, so messages printed
        // there stay out of the test output.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(FAILED(loaded.Load(&stream))) << count;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.Count(), 0);
    }
}
