// The object probe's answers, one line per command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/objects/radio_things.h"
#include "tests/fixtures/child_process.h"

namespace {

// The probe's standard output alone: the engine writes notes of its own to the error stream.
tv2test::ChildResult Probe(std::vector<std::string> const& commands, std::string const& input = "") {
    std::string line = input.empty() ? "" : "printf '" + input + "' | ";
    line += std::string("'") + OBJECTS_PROBE_PROGRAM + "'";
    for (std::string const& command : commands) line += " '" + command + "'";
    return tv2test::run_child({"/bin/sh", "-c", line + " 2>/dev/null"});
}

} // namespace

TEST(ObjectsProbe, AnswersOneLinePerCommand) {
    auto run =
        Probe({"ids", "waypoint-name 0 25 26 27 51 52 701", "waypoint-from A Z AA AB AZ BA ZZ ab B7 7A",
               "target-cell 7 3", "target-cell 0 0", "mission-from area guard", "mission-from Nothing"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 0 1000001 1000002 1000003\n"
                          "A Z AA AB AZ BA ZZ\n"
                          "0 25 26 27 51 52 701 27 1 -1\n"
                          "3007 11\n"
                          "0 0\n"
                          "11\n"
                          "-1\n");
}

TEST(ObjectsProbe, ReadsCommandsFromItsInput) {
    auto run = Probe({}, "ids\\ntarget-coord 1800 900 0\\n");
#if TV2_EDITION_QM
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "0 0 1000001 1000002 1000003\n"
                          "error: not a command of the qm edition: target-coord 1800 900 0\n");
#else
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 0 1000001 1000002 1000003\n3007 11\n");
#endif
}

// The directions are python3's int((math.atan2(-dy, dx) - math.pi / 2) * (-65534 / (2 * math.pi)))
// & 0xFFFF for the four neighbours; the rates fall by 1.4 truncated toward zero down to -100.
TEST(ObjectsProbe, MapObjectAnswers) {
    auto run = Probe({"direction", "fall 0 5", "fall 5 3", "fall 1 1", "fall -99 3", "on-ground 0 207 208 -5",
                      "damage 200 0.25 120 30", "damage 200 0.25 150 40", "damage 200 0.25 60 20",
                      "damage 200 0.25 50 80", "damage 200 0.25 0 10"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 16383 32767 49153\n"
                          "-1 -2 -3 -4 -5\n"
                          "3 1 0\n"
                          "0\n"
                          "-100 -100 -100\n"
                          "1 1 0 1\n"
                          "RESULT_BELOW_HALF\n"
                          "RESULT_DAMAGED\n"
                          "RESULT_BELOW_RED\n"
                          "RESULT_DESTROYED\n"
                          "RESULT_NONE\n");
}

// The step length and every step's price; the prices are the python model's.
TEST(ObjectsProbe, FactorySteps) {
    auto run = Probe({"factory 1000 540", "factory 7 30", "factory 250 20000"});
    ASSERT_EQ(run.status, 0) << run.output;
    auto line = [](int rate, std::vector<int> const& prices) {
        std::string text = std::to_string(rate);
        for (int price : prices) text += " " + std::to_string(price);
        return text + "\n";
    };
    EXPECT_EQ(run.output,
              line(10, Model_Prices(1000)) + line(1, Model_Prices(7)) + line(255, Model_Prices(250)));
    // Worked by hand: 7 spread over the steps left truncates to 0 until seven steps are left.
    std::vector<int> cheap(46, 0);
    cheap.insert(cheap.end(), {1, 1, 1, 1, 1, 1, 1, 0});
    EXPECT_EQ(Model_Prices(7), cheap);
}
