// The object roots' lists and the technos' timers after edition swaps: each start finds the lists
// empty and the timers expired, however the run before left them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

TEST(ObjectsSwap, EveryStartFindsTheListsEmpty) {
    tv2test::TempDir dir;
    auto run =
        tv2test::run_child({OBJECTS_SWAP_PROGRAM, "--game=tv2"},
                           {{"TV2_NATIVE_SETTINGS", dir.file("settings")}, {"OBJECTS_SWAP_TEST_SWAPS", "3"}});
    EXPECT_EQ(run.status, 5) << run.output;
    std::vector<std::string> starts;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("objects-swap: ", 0) == 0) starts.push_back(line);
    }
    ASSERT_EQ(starts.size(), 4u) << run.output;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(
            starts[i],
            std::string("objects-swap: ") + editions[i] +
                " start: trackers 0 0 0 0 0 0 0 0 0 0 0 0 paths 0 index 0 objects 0 types 0 feet 0 technos 0 "
                "timers 0 0 after_swap=" +
                (i == 0 ? "0" : "1"));
    }
}
