// Engine globals after edition swaps: each start finds the object roots' lists empty and the
// technos' timers expired, and the generator's, sound and movie globals as the game built them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// One run of the program for the whole suite: four starts, tv2, qm, tv2, qm, each after a swap but
// the first; each start reports its globals and then sets them as a game leaves them.
tv2test::ChildResult const& Swap_Run() {
    static tv2test::TempDir const dir;
    static tv2test::ChildResult const run =
        tv2test::run_child({OBJECTS_SWAP_PROGRAM, "--game=tv2"},
                           {{"TV2_NATIVE_SETTINGS", dir.file("settings")}, {"OBJECTS_SWAP_TEST_SWAPS", "3"}});
    EXPECT_EQ(run.status, 5) << run.output;
    return run;
}

std::vector<std::string> Swap_Lines(tv2test::ChildResult const& run, char const* prefix) {
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(ObjectsSwap, EveryStartFindsTheListsEmpty) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "objects-swap: ");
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

// The INI objects, the effects' generator and the placeholder cell: every start of either edition
// finds them as first constructed (no sections, no digest, seed 0, the cell of no place (0,0) with no tile),
// though the run before filled, digested, drew and moved them all.
TEST(GlobalsSwap, EveryStartFindsTheEarlyGlobalsConstructedAfresh) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "early-swap: ");
    ASSERT_EQ(starts.size(), 4u) << run.output;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(starts[i],
                  std::string("early-swap: ") + editions[i] +
                      " start: ini 0 nodigest ini 0 nodigest ini 0 nodigest random seed-0 cell 0,0 "
                      "tile 65535 after_swap=" +
                      (i == 0 ? "0" : "1"));
    }
}

// The random map generator's, the sound's and the movies' globals: every start of either edition
// finds them as the game built them, however the run before left them (it sets every tile, draws,
// fills every list and files a flyer).
TEST(GlobalsSwap, EveryStartFindsTheGeneratorSoundAndMovieGlobalsFresh) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "starts-swap: ");
    ASSERT_EQ(starts.size(), 4u) << run.output;
    // Empty with growth step 10; the eleventh entry grows the block from 10 to 20.
    std::string const fresh_list = "0/0/10->10,20";
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    std::string normal[2];
    for (size_t i = 0; i < 4; i++) {
        bool const qm = i % 2 == 1;
        std::string const& line = starts[i];
        std::string const head = std::string("starts-swap: ") + editions[i] + " start: ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        // No tile set before the dirt roads are initialised; seed 0; no spare normal value.
        EXPECT_NE(line.find("dirt-tiles 0 rmg-seed-0 yes spare 0 0.000000 fraction normal "),
                  std::string::npos)
            << line;
        for (char const* list : {"regions", "undo", "sounds", "speech", "movies", "ingame-list"})
            EXPECT_NE(line.find(std::string(" ") + list + " " + fresh_list), std::string::npos)
                << list << ": " << line;
        // Before the rules are read no movie has a number and none plays in the game.
        EXPECT_NE(line.find(" movie-index -1 ingame 0 "), std::string::npos) << line;
        EXPECT_NE(line.find(" tracker-bins 400 filled 0 steps 0 current " + fresh_list), std::string::npos)
            << line;
        EXPECT_NE(line.find(qm ? " callback none " : " callback MapGen_Call_Back "), std::string::npos)
            << line;
        EXPECT_NE(line.find(std::string(" after_swap=") + (i == 0 ? "0" : "1")), std::string::npos) << line;
        // The same first normal sample at every start of an edition: a fresh pair from seed 0.
        std::string const value = line.substr(line.find(" normal ") + 8, 9);
        if (i < 2) {
            normal[i % 2] = value;
        } else {
            EXPECT_EQ(value, normal[i % 2]) << line;
        }
    }
    EXPECT_EQ(normal[0], normal[1]) << "both editions draw from the same seed";
}

// The trigger and planning lists, the section names and the selection commands' memory: fresh at
// every start of either edition, though the run before filled and set them all.
TEST(GlobalsSwap, EveryStartFindsTheTriggerPlanningAndSelectionGlobalsFresh) {
    tv2test::TempDir dir;
    auto run =
        tv2test::run_child({OBJECTS_SWAP_PROGRAM, "--game=tv2"},
                           {{"TV2_NATIVE_SETTINGS", dir.file("settings")}, {"OBJECTS_SWAP_TEST_SWAPS", "3"}});
    EXPECT_EQ(run.status, 5) << run.output;
    std::vector<std::string> starts;
    int fallbacks = 0;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("triggers-swap: ", 0) == 0) starts.push_back(line);
        if (line.rfind("aitrig: the executable names no AI trigger, tag or trigger sections", 0) == 0)
            fallbacks++;
    }
    ASSERT_EQ(starts.size(), 4u) << run.output;
    // Only the expansion takes the names from its executable; without one it says so once a start.
    EXPECT_EQ(fallbacks, 2) << run.output;
    std::string const fresh = "0/0/10->10,20";
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; i++) {
        std::string const expected =
            std::string("triggers-swap: ") + editions[i] + " start: lists " + fresh + " " + fresh + " " +
            fresh + " " + fresh + " planning " + fresh + " " + fresh + " " + fresh + " " + fresh + " " +
            fresh + " " + fresh +
            " names AITriggerTypes,AITriggerTypesEnable,Tags,Triggers,Actions,Events,<none>,<all>"
            " planning-state 0 selection -100 -1 -100 -1 -1 0 0 0 0 0 no-list name '' no-tabs"
            " after_swap=" +
            (i == 0 ? "0" : "1");
        EXPECT_EQ(starts[i], expected);
    }
}

// The display chain's globals before the interface is laid out, at every start of either
// edition, however the run before left them (it lays out, sizes, loads and counts).
TEST(GlobalsSwap, EveryStartFindsTheInterfaceGlobalsAsTheGameBuiltThem) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "display-swap: ");
    ASSERT_EQ(starts.size(), 4u) << run.output;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; i++) {
        // Eight buttons of the sidebar and radar, four tabs, 25 command buttons; the view's gadget
        // 0x7F sticky, the radar's 0x9F sticky, the sidebar's background 1 x 1 0x08; the ring at 0
        // over cleared cells; both timers expired; the expansion's names are the engine's own
        // until an executable gives others; its order lines and beams drawn are counted from 0.
        EXPECT_EQ(starts[i], std::string("display-swap: ") + editions[i] +
                                 " start: layout 0 shapes 0 buttons 0/37 select 0 tac 0,0,0,0/7f/1 radar "
                                 "0,0,0,0/9f/1 background 0,0,1,1/8/0 commands 0 ring 0 0 last 0,0 events 0 "
                                 "help 0 timers 0 0 z 0.1435036 6.9684663 table-sine names DIPLOBTN.SHP "
                                 "OPTBTN.SHP" +
                                 (i % 2 == 1 ? " draws 0 0" : " draws -") +
                                 " after_swap=" + (i == 0 ? "0" : "1"));
    }
}

// The session's, the transports' and the socket layer's globals at every start of either edition,
// however the run before left them (records heard, a buffer grown, a router talked to, a socket open).
TEST(GlobalsSwap, EveryStartFindsTheSessionAndTransportGlobalsFresh) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "session-swap: ");
    ASSERT_EQ(starts.size(), 4u) << run.output;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; i++) {
        // Every record at frame -1 and five zeros, the 256 sync states empty at 128 KiB, an empty
        // talker list growing by 10, the firewall's four zeros and its defaults 0 and 1 once read,
        // no socket, no peer and no ring entry.
        EXPECT_EQ(starts[i], std::string("session-swap: ") + editions[i] +
                                 " start: frames 0 sent-timer fresh sync-states 0 talk 0/0/10 0 0 firewall "
                                 "0,0,0,0 read 0,1 ipx 0 0 0 0 after_swap=" +
                                 (i == 0 ? "0" : "1"));
    }
}

// The owner-drawn dialogs', the message pump's, the front end's and the credits' globals at every
// start of either edition, however the run before left them (a window in every table, a tooltip
// shown, lists filled, the options copy and the tooltip colour changed).
TEST(GlobalsSwap, EveryStartFindsTheDialogAndScreenGlobalsFresh) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> const starts = Swap_Lines(run, "dialogs-swap: ");
    ASSERT_EQ(starts.size(), 4u) << run.output;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    std::string const table = "128/0/7/0.8/0.2/128";
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(starts[i],
                  std::string("dialogs-swap: ") + editions[i] + " start: procs " + table + " subclass " +
                      table + " dialogs " + table +
                      " cache 0 tooltip zero modeless 0/0/10 accelerators 0/0/10 egos 0/0/10 fonts 0 "
                      "no-block temp-options fresh progress fresh tip-colour 0,0,0 after_swap=" +
                      (i == 0 ? "0" : "1"));
    }
}

// The edition's registered destructors run in reverse order of construction: at each swap for the
// edition that retires, and at the end for the one still running.
TEST(GlobalsSwap, DestructorsRunInReverseOrderOfConstruction) {
    tv2test::ChildResult const& run = Swap_Run();
    std::vector<std::string> order = Swap_Lines(run, "exit-order: ");
    for (std::string& line : order) line = line.substr(12);
    std::vector<std::string> const expected = {"tv2 second", "tv2 first", "qm second", "qm first",
                                               "tv2 second", "tv2 first", "qm second", "qm first"};
    EXPECT_EQ(order, expected) << run.output;
}
