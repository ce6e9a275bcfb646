// Soak runs: the digest folds against python3's model (soak_model.py), the settings' grammar, and
// the soak step on the demo map with the game frame driven by the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "harness/soak.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "tests/engine/harness/order_world.h"
#include "tests/engine/harness/scoped_env.h"

namespace {

using harness_test::Env;
using harness_test::QM;

// These tests run the soak step without the game's own loop. SoakRun::Play sets the global Frame,
// calls Soak once for each frame and keeps the "soak-" lines from stderr, which Lines_Of then
// picks apart by kind. The pass counter and the game's globals carry over between Play calls, so
// the calls of one test read as one run, in which a frame that repeats or goes back has a meaning
// of its own. Env sets the variables before the first Play. The tests outside SoakRun call the
// folds, the settings reader and the seed directly and need no map.
std::string Soak_Lines(std::string const& all) {
    std::string lines;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        end = end == std::string::npos ? all.size() : end + 1;
        if (all.compare(at, 5, "soak-") == 0) lines.append(all, at, end - at);
        at = end;
    }
    return lines;
}

// The lines come back without their newline, and a last line that has none is still taken. After
// such a line `at` ends up one past the text's size, which is why the loop tests with "less than".
std::vector<std::string> Lines_Of(std::string const& text, char const* prefix) {
    std::vector<std::string> found;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, std::strlen(prefix), prefix) == 0) found.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return found;
}

// The fold is taken by value, so closing it with the two balances leaves the caller's copy open:
// the test hashes `tank` here and afterwards goes on from the same `tank` with a second techno.
uint32_t Houses_Fold(harness::Fnv fold) {
    fold.Word(5000);
    fold.Word(4900);
    return fold.Hash;
}

} // namespace

// The known answers of soak_model.py.
TEST(SoakDigest, FoldsMatchThePythonModel) {
    // A fold that has taken nothing already holds this start value, so an empty list does not hash
    // to 0.
    EXPECT_EQ(harness::Fnv().Hash, 0x811C9DC5u);
    harness::Fnv tank;
    harness::Fold_Techno(tank, "DTANK", 1, Coord(2688, 5248, 0), 300, 5);
    EXPECT_EQ(Houses_Fold(tank), 0x38C1F788u);
    harness::Fnv both = tank;
    harness::Fold_Techno(both, "DHARV", 1, Coord(3200, 3200, 0), 600, 5);
    EXPECT_EQ(Houses_Fold(both), 0x99C8682Bu);
    // The list's order counts.
    harness::Fnv swapped;
    harness::Fold_Techno(swapped, "DHARV", 1, Coord(3200, 3200, 0), 600, 5);
    harness::Fold_Techno(swapped, "DTANK", 1, Coord(2688, 5248, 0), 300, 5);
    EXPECT_EQ(Houses_Fold(swapped), 0x3A6094E3u);

    Random2Class random(NoInitClass{});
    // Zeroed bytes give the generator a known state that depends on no seed. The cast to void*
    // tells the compiler that overwriting a class object bytewise is meant.
    std::memset(static_cast<void*>(&random), 0, sizeof random);
    EXPECT_EQ(harness::Fold_Generator(random), QM ? 0xA1DEB75Fu : 0xE7D125D5u);
    // Two fields change and the rest stays zero, so a fold that left both of them out would repeat
    // the answer above.
    random.Halted = true;
    random.TapPosition = 103;
    EXPECT_EQ(harness::Fold_Generator(random), QM ? 0x8C4F16BBu : 0x84EFE333u);
}

// An unset or negative period gives -1, while 0 or text without a number gives 500. A single dump
// frame is a range of one, "200" giving 200 to 200. Where a separator repeats, the last number
// counts: "200-250-260" dumps 200 to 260, and "300@2@3" ends in mission 3.
TEST(SoakSettings, TheGrammarAsTheVariablesGiveIt) {
    struct Case {
        char const* soak;
        char const* speed;
        char const* dump;
        char const* end;
        harness::SoakSettings want;
    };
    // The expected values stand in the order period, speed, dump from, dump to, end frame, end
    // mission. With no dump asked for, the range is -1 to -2, whose end lies before its start, so
    // no frame falls inside it.
    Case const cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {-1, -1, -1, -2, -1, 1}},
        {"100", nullptr, nullptr, nullptr, {100, -1, -1, -2, -1, 1}},
        {"0", nullptr, nullptr, nullptr, {500, -1, -1, -2, -1, 1}},
        {"many", nullptr, nullptr, nullptr, {500, -1, -1, -2, -1, 1}},
        {"-3", nullptr, nullptr, nullptr, {-1, -1, -1, -2, -1, 1}},
        {"100", "", nullptr, nullptr, {100, -1, -1, -2, -1, 1}},
        {"100", "4", nullptr, nullptr, {100, 4, -1, -2, -1, 1}},
        {"100", nullptr, "200", nullptr, {100, -1, 200, 200, -1, 1}},
        {"100", nullptr, "200-250", nullptr, {100, -1, 200, 250, -1, 1}},
        {"100", nullptr, "200-250-260", nullptr, {100, -1, 200, 260, -1, 1}},
        {"100", nullptr, nullptr, "300", {100, -1, -1, -2, 300, 1}},
        {"100", nullptr, nullptr, "300@2", {100, -1, -1, -2, 300, 2}},
        {"100", nullptr, nullptr, "300@2@3", {100, -1, -1, -2, 300, 3}},
        {"99999999999", nullptr, nullptr, nullptr, {2147483647, -1, -1, -2, -1, 1}},
    };
    for (Case const& c : cases) {
        harness::SoakSettings const got = harness::Read_Soak_Settings(c.soak, c.speed, c.dump, c.end);
        // A std::string cannot be built from a null pointer, so an unset variable shows as "-" in
        // the failure text.
        std::string const what =
            std::string(c.soak ? c.soak : "-") + " " + (c.dump ? c.dump : "-") + " " + (c.end ? c.end : "-");
        EXPECT_EQ(got.Period, c.want.Period) << what;
        EXPECT_EQ(got.Speed, c.want.Speed) << what;
        EXPECT_EQ(got.DumpFrom, c.want.DumpFrom) << what;
        EXPECT_EQ(got.DumpTo, c.want.DumpTo) << what;
        EXPECT_EQ(got.EndFrame, c.want.EndFrame) << what;
        EXPECT_EQ(got.EndMission, c.want.EndMission) << what;
    }
}

// The settings' numbers read as strtol reads base 10 (the oracle here), held to int's range, with
// where the number ended: the start when no digit came.
TEST(SoakSettings, NumbersReadAsTheCLibraryReadsThemHeldToIntsRange) {
    // The texts cover leading blanks, doubled and lone signs, both edges of int and numbers too
    // big even for a 64-bit long. "12-3" reads as 12 and ends at "-3", which is what lets a dump
    // range be split there.
    char const* const texts[] = {"0",
                                 "42",
                                 "  42x",
                                 "\t\n\v\f\r7",
                                 "+7",
                                 "-7",
                                 "--7",
                                 "+-7",
                                 "-",
                                 "+",
                                 "",
                                 " ",
                                 "x1",
                                 "0009",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483648",
                                 "-2147483649",
                                 "99999999999",
                                 "-99999999999",
                                 "99999999999999999999999999",
                                 "-99999999999999999999999999",
                                 "12-3",
                                 "5,6"};
    for (char const* text : texts) {
        char* stop = nullptr;
        long const wide = std::strtol(text, &stop, 10);
        // strtol itself stops at the limits of long, so even the 26-digit texts arrive here as a
        // value that this clamp brings to INT_MAX or INT_MIN. 2147483648 becomes 2147483647.
        int const want = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : int(wide);
        char const* end = nullptr;
        EXPECT_EQ(harness::Read_Number(text, &end), want) << "\"" << text << "\"";
        EXPECT_EQ(end, stop) << "\"" << text << "\"";
    }
    // `end` starts as a non-null pointer, so the null found afterwards must have been written by
    // the call.
    char const* end = "";
    EXPECT_EQ(harness::Read_Number(nullptr, &end), 0);
    EXPECT_EQ(end, nullptr);
}

// The soak step keeps state between passes, and the win and lose flags are globals. Both are reset
// before and after each test, while the map of OrderWorld exists, so that no test inherits a
// mission or an ending from another.
class SoakRun : public OrderWorld {
protected:
    void SetUp() override {
        OrderWorld::SetUp();
        harness::Soak_Reset();
        PlayerWins = PlayerLoses = false;
    }
    void TearDown() override {
        harness::Soak_Reset();
        PlayerWins = PlayerLoses = false;
        OrderWorld::TearDown();
    }
    // The soak lines of one pass at each game frame from `first` to `last` (`step` apart).
    std::string Play(int first, int last, int step = 1) {
        // The capture takes in all of stderr during the passes, so other output is filtered out
        // before the lines are compared. googletest allows one such capture at a time, so Play
        // must not be called inside another.
        testing::internal::CaptureStderr();
        for (int frame = first; frame <= last; frame += step) {
            Frame = frame;
            Soak(++loop);
        }
        return Soak_Lines(testing::internal::GetCapturedStderr());
    }
    // Counts passes over the whole test and not per Play call. It is raised before use, so the
    // first pass is loop 1, the number in the mission line.
    int loop = 0;
};

// The period "0" falls back to 500, so frames 0 to 1200 give digests at 0, 500 and 1000, and one
// mission line at the start.
TEST_F(SoakRun, ADigestEveryPeriodFromFrameZero) {
    Env const soak("TV2_NATIVE_SOAK", "0");
    std::string const lines = Play(0, 1200);
    std::vector<std::string> const missions = Lines_Of(lines, "soak-mission ");
    ASSERT_EQ(missions.size(), 1u) << lines;
    int live = 0;
    // The expansion's line counts the triggers that exist, while the base build's counts the
    // list's slots, empty ones included.
    for (int i = 0; i < Triggers.Count(); i++) live += Triggers[i] != nullptr;
    EXPECT_EQ(missions[0], "soak-mission DEMO20.MAP loop 1 triggers " +
                               std::to_string(QM ? live : Triggers.Count()) + " types " +
                               std::to_string(TriggerTypes.Count()));
    std::vector<std::string> const digests = Lines_Of(lines, "soak-digest ");
    ASSERT_EQ(digests.size(), 3u) << lines;
    int const frames[] = {0, 500, 1000};
    int player = 0;
    for (int i = 0; i < Technos.Count(); i++) player += Technos[i]->House == PlayerPtr;
    std::string const tail = QM ? " uid " + std::to_string(Scen->UniqueIDCounter)
                                : " view " + std::to_string(TacticalMap->Get_Relative_Tactical_Position().X) +
                                      "," + std::to_string(TacticalMap->Get_Relative_Tactical_Position().Y);
    // Nothing moves the game between the passes, so one fold taken afterwards must match all three
    // digests.
    harness::SoakFold const fold = harness::Soak_Fold();
    for (int i = 0; i < 3; i++) {
        char head[64];
        std::snprintf(head, sizeof head, "soak-digest %d %08x technos ", frames[i], fold.Hash);
        char rng[32];
        std::snprintf(rng, sizeof rng, " rng %08x", fold.Rng);
        EXPECT_EQ(digests[i], head + std::to_string(Technos.Count()) + " player " + std::to_string(player) +
                                  " credits " + std::to_string(PlayerPtr->Balance) + rng + tail);
    }
}

TEST_F(SoakRun, TheDigestFollowsTheGame) {
    Env const soak("TV2_NATIVE_SOAK", "10");
    Play(0, 0);
    TechnoClass* first = Technos[0];
    int const strength = first->Strength;
    // A fold worked by hand over the same fields, the strength one less.
    harness::Fnv fold;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* t = Technos[i];
        TechnoTypeClass const* type = t->Techno_Type_Class();
        // A techno without a house folds as owner -1 and one without a type as "?". The two
        // editions number their houses differently, so the hash of the same game differs between
        // them.
        int const owner = t->House == nullptr ? -1 : QM ? t->House->Fetch_ID() : t->House->Fetch_Heap_ID();
        harness::Fold_Techno(fold, type != nullptr ? type->ID_Name() : "?", owner, t->Center_Coord(),
                             i == 0 ? strength - 1 : t->Strength, t->Get_Mission());
    }
    for (int i = 0; i < Houses.Count(); i++) fold.Word(uint32_t(Houses[i]->Balance));
    first->Strength = strength - 1;
    std::string const after = Play(10, 10);
    // The strength goes back before the check, since the map is torn down after this and the
    // expected hash was already worked out from the lowered value.
    first->Strength = strength;
    char hash[16];
    std::snprintf(hash, sizeof hash, " %08x ", fold.Hash);
    EXPECT_EQ(after.rfind(std::string("soak-digest 10") + hash, 0), 0u) << after;
}

TEST_F(SoakRun, NegativePeriodTurnsTheSoakOff) {
    Env const soak("TV2_NATIVE_SOAK", "-1");
    EXPECT_EQ(Play(0, 600), "");
}

// A pass whose frame equals the last one's counts as paused. With period 1 a moving frame 10 would
// bring a digest, and the started timer a line of its own; the repeated frame leaves just the end
// line. PlayerWins ends the run here long before frame 300.
TEST_F(SoakRun, APausedGameWritesNothingButTheEndStillRuns) {
    Env const soak("TV2_NATIVE_SOAK", "1");
    Env const end("TV2_NATIVE_SOAK_END", "300");
    Play(0, 10);
    Scen->MissionTimer.Start();
    PlayerWins = true;
    std::string const paused = Play(10, 10);
    Scen->MissionTimer.Stop();
    EXPECT_EQ(paused, "soak-end DEMO20.MAP won at frame 10\n");
    // Once only.
    EXPECT_EQ(Play(11, 11).find("soak-end"), std::string::npos);
}

// An end frame without "@" belongs to mission 1. The period of 1000 keeps digests out of frames
// 300 to 400, so the single end line can be compared as the whole output, and the later frames do
// not repeat it.
TEST_F(SoakRun, EndsInTheFirstMissionAtTheEndFrame) {
    Env const soak("TV2_NATIVE_SOAK", "1000");
    Env const end("TV2_NATIVE_SOAK_END", "300");
    std::string const lines = Play(0, 299);
    EXPECT_EQ(lines.find("soak-end"), std::string::npos);
    EXPECT_EQ(Play(300, 400), "soak-end DEMO20.MAP played at frame 300\n");
}

// The first Play passes frame 20 in mission 1 and must not end there. The drop from frame 50 to 5
// starts mission 2, where the same frame does end the run.
TEST_F(SoakRun, EndsOnlyInItsMission) {
    Env const soak("TV2_NATIVE_SOAK", "1000");
    Env const end("TV2_NATIVE_SOAK_END", "20@2");
    EXPECT_EQ(Lines_Of(Play(0, 50), "soak-end").size(), 0u);
    // The game frame went back, as after loading a save of an earlier frame: mission 2.
    std::string const lines = Play(5, 30);
    EXPECT_EQ(Lines_Of(lines, "soak-mission ").size(), 1u) << lines;
    EXPECT_EQ(Lines_Of(lines, "soak-end "),
              std::vector<std::string>{"soak-end DEMO20.MAP played at frame 20"});
}

// Both ends of the range are dumped. A digest falls on multiples of the period and not on the
// first pass: of the frames 140, 150 and so on to 210, 200 alone is a multiple of 100.
TEST_F(SoakRun, DumpsTheTechnosOfItsFrames) {
    Env const soak("TV2_NATIVE_SOAK", "100");
    Env const dump("TV2_NATIVE_SOAK_DUMP", "150-200");
    std::string const lines = Play(140, 210, 10);
    int listed = 0;
    for (int i = 0; i < Technos.Count(); i++) listed += Technos[i] != nullptr;
    // Frames 150, 160, ... 200: six dumps, and the digest of frame 200 beside its dump.
    EXPECT_EQ(Lines_Of(lines, "soak-techno ").size(), size_t(6 * listed));
    EXPECT_EQ(Lines_Of(lines, "soak-techno 140 ").size(), 0u);
    EXPECT_EQ(Lines_Of(lines, "soak-techno 210 ").size(), 0u);
    std::vector<std::string> const digests = Lines_Of(lines, "soak-digest ");
    ASSERT_EQ(digests.size(), 1u);
    EXPECT_EQ(digests[0].rfind("soak-digest 200 ", 0), 0u);
    TechnoClass const* first = Technos[0];
    Coord const at = first->Center_Coord();
    std::string const line = Lines_Of(lines, "soak-techno 150 #0 ").at(0);
    std::string const head =
        "soak-techno 150 #0 " + std::string(first->Techno_Type_Class()->ID_Name()) + " h" +
        std::to_string(QM ? first->House->Fetch_ID() : first->House->Fetch_Heap_ID()) + " " +
        std::to_string(at.X) + "," + std::to_string(at.Y) + "," + std::to_string(at.Z) + " s" +
        std::to_string(first->Strength) + " m" + std::to_string(first->Get_Mission());
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    if (QM) {
        EXPECT_EQ(line, head + " id" + std::to_string(first->Fetch_ID()));
    }
}

TEST_F(SoakRun, TimerAndDefeatedHousesAreReportedOncePerMission) {
    Env const soak("TV2_NATIVE_SOAK", "1000");
    // These passes let the soak step see the timer at rest first, so that the start below is a
    // change to report.
    Play(0, 1);
    Scen->MissionTimer = 900;
    Scen->MissionTimer.Start();
    std::string const started = Play(2, 2);
    EXPECT_EQ(Lines_Of(started, "soak-timer ").size(), 1u) << started;
    EXPECT_EQ(Lines_Of(started, "soak-timer 2 started ").size(), 1u) << started;
    Scen->MissionTimer.Stop();
    std::string const stopped = Play(3, 3);
    EXPECT_EQ(Lines_Of(stopped, "soak-timer ").at(0),
              "soak-timer 3 stopped " + std::to_string(Scen->MissionTimer.Value()));

    // Beyond the 64th house nothing is reported.
    int const real = Houses.Count();
    while (Houses.Count() < 66) Houses.Add(PlayerPtr);
    // The added entries all point to the player's house, which is among the real ones, so marking
    // the real houses makes all 66 entries defeated.
    for (int i = 0; i < real; i++) Houses[i]->IsDefeated = true;
    // Two passes run over the same defeated houses. A report on each pass would give 128 lines
    // where 64 are expected.
    std::string const lines = Play(4, 5);
    for (int i = 0; i < real; i++) Houses[i]->IsDefeated = false;
    while (Houses.Count() > real) Houses.Delete_Index(Houses.Count() - 1);
    std::vector<std::string> const defeated = Lines_Of(lines, "soak-house ");
    ASSERT_EQ(defeated.size(), 64u) << lines;
    EXPECT_EQ(defeated[0], "soak-house 4 0:" + std::string(Houses[0]->IniName) + " defeated");
    EXPECT_EQ(defeated[63].rfind("soak-house 4 63:", 0), 0u);
}

TEST_F(SoakRun, TriggerEventsAreReported) {
    if (!QM) GTEST_SKIP() << "the base build has no trigger report";
    Env const soak("TV2_NATIVE_SOAK", "1000");
    // The type and its first trigger exist before the first pass, so they belong to the starting
    // state and bring no "new" line.
    auto* type = new TriggerTypeClass("TSOAK");
    auto* trigger = new TriggerClass(type);
    std::string const name = std::string("TSOAK ") + type->Full_Name() + "\n";
    Play(0, 1);
    trigger->Flag_Event_Tripped(0);
    trigger->Flag_Event_Tripped(3);
    // The number is a mask of the tripped events: event 0 gives 1 and event 3 gives 8, together 9.
    // The next pass is silent because the mask has not changed since.
    EXPECT_EQ(Play(2, 2), "soak-trigger 2 tripped TSOAK 9\n");
    EXPECT_EQ(Play(3, 3), "");
    auto* second = new TriggerClass(type);
    EXPECT_EQ(Play(4, 4), "soak-trigger 4 new " + name);
    delete trigger;
    EXPECT_EQ(Play(5, 5), "soak-trigger 5 gone " + name);
    // A paused game asks nothing.
    second->Flag_Event_Tripped(1);
    EXPECT_EQ(Play(5, 5), "");
    delete second;
}

// No period is set here, so the soak itself is off and writes nothing, yet the speed is still
// forced and the game controls are turned on.
TEST_F(SoakRun, SpeedIsForcedOnEveryPass) {
    Env const speed("TV2_NATIVE_SOAK_SPEED", "4");
    GameControlsShown = false;
    Options.GameSpeed = 1;
    EXPECT_EQ(Play(0, 0), "");
    EXPECT_EQ(Options.GameSpeed, 4);
    EXPECT_TRUE(GameControlsShown);
}

TEST(SoakSeed, TheSeedComesFromTheEnvironment) {
    unsigned const kept = CustomSeed;
    CustomSeed = 7;
    // The editions name this entry point differently; the lambda lets the checks below be written
    // once.
    auto seed = [] {
#if TV2_EDITION_QM
        Soak_Seed();
#else
        RB_Soak_Seed();
#endif
    };
    // With the variable unset the seed chosen earlier must stay as it is.
    seed();
    EXPECT_EQ(CustomSeed, 7u);
    {
        Env const value("TV2_NATIVE_SOAK_SEED", "4661");
        seed();
        EXPECT_EQ(CustomSeed, 4661u);
    }
    {
        // The base build takes no empty value; the expansion reads it as 0, no seed.
        Env const value("TV2_NATIVE_SOAK_SEED", "");
        seed();
        EXPECT_EQ(CustomSeed, QM ? 0u : 4661u);
    }
    CustomSeed = kept;
}
