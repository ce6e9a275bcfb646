// Order lines, as a driver's socket or the environment would send them, run on the demo map:
// no line crashes the game, and the map is started again after every input so that each input
// finds the same world.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "harness/harness_state.h"
#include "harness/orders.h"
#include "session/queue.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fuzz/order_world.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

constexpr int LINES = 2000;

using order_world::Engine;
using order_world::Fresh_World;
using order_world::Quiet;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Engine()) __builtin_trap();
    if (size > (1u << 20)) return 0;
    if (!Fresh_World()) __builtin_trap();
    Quiet quiet;
    size_t at = 0;
    // What a line costs the world (a spawn walks its rings, a list prints every object) is the
    // game's; the reader's part is covered well before this many lines.
    int lines = 0;
    while (at < size && lines++ < LINES) {
        size_t end = at;
        while (end < size && data[end] != '\n') end++;
        // The socket hands over at most 319 characters of a line.
        size_t const length = end - at < size_t(harness::LINE_CHARS) ? end - at : size_t(harness::LINE_CHARS);
        std::string const line(reinterpret_cast<char const*>(data) + at, length);
#if TV2_EDITION_QM
        Run_Order(line.c_str());
#else
        RB_Run_Order(line.c_str());
#endif
        OutList.Clear();
        at = end + 1;
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "list\nhealth\nselect DTANK all\nselect * 1\nshoot DTANK\nwatch\n",
        "spawn DTANK\nspawn DTANK enemy near DHARV 1 0\nspawn DGI -3 -3\ndeploy DTANK\nmove DTANK 2 -1\n",
        "fire DTANK DTANK\nenter DGI DEMOPOWR own\nenter DGI DEMOYARD hijack\nhunt\ngo 3 3\n",
        "sell DEMOPOWR\nkill DTANK\nkill DEMOYARD\nproduce DEMOWEAP DTANK\nproduce DEMOBARR DGI\n",
        "stormstart\nbolt x\nstormend\nsuper DEMONUKE home 1 1\nnoise 99999999999\ncamo DTANK -5\n",
        "path DTANK 40 12\npath &1234 1 1 nothreat\nrects\nview\nweapon DTANK\nowner DEMOYARD\n",
        "where DHARV\ncount DTANK\nselect DTANK\nstate\ndraws\nsupers\ngoto DTANK 9999 -9999\n",
        "teams\nteams A\nunits DTANK\nabsorb DEMOPOWR\nbunker DHARV\nslaves DGI\nplans\nbridgecells\nchat "
        "open\n",
        "planloop\nrobots\nbanims DEMOYARD\nbanims DEMOPOWR\nthumb\nproduce DEMOWEAP DTANK\nrobots\nhunt\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    auto repeated = [n](std::string const& line) {
        std::string text;
        while (text.size() + line.size() <= n) text += line;
        return fuzz_growth::text(text);
    };
    // Many objects made, many listed, and one line far past the socket's 319 characters.
    return {{"spawns: one spawn line after another", repeated("spawn DGI\n")},
            {"listing: the list order over and over", repeated("list\nhealth\n")},
            {"one line: a single line of words without end", repeated("select DTANK ")}};
}

// Each spawn adds an object of a few kilobytes.
const FuzzBound tv2_fuzz_bound = {256.0, size_t(512) << 20};
