// Bytes a driver could send through the step server's socket, read by its line reader from a
// socket pair and run as commands on the demo map: no line crashes the game, and the map starts
// again for every input that changed it. Commands that write host files or end the process are not run.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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
#include "harness/step_server.h"
#include "launcher/host/script.h"
#include "launcher/host/step_socket.h"
#include "session/queue.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fuzz/order_world.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

// Past the reader, a line costs what the game and its reports cost (the widest report is 514
// lines); the reader and the parser are covered well before this many lines of an input.
constexpr int LINES = 64;

using order_world::Engine;
using order_world::Fresh_World;
using order_world::Quiet;

bool Runs_Here(char const* line) {
    while (*line == ' ') line++;
    for (char const* word : {"mapfile", "screenshot", "quit", "save"})
        if (std::strncmp(line, word, std::strlen(word)) == 0) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Engine()) __builtin_trap();
    if (size > (1u << 20)) return 0;
    // Only orders change what the next input finds (nothing here runs a frame): the map starts
    // again after an input that ran one.
    static bool changed = true;
    if (changed && !Fresh_World()) __builtin_trap();
    changed = false;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) __builtin_trap();
    RB_Step_Reset();
    app::script_reset();
    app::step_socket_adopt(dup(pair[1]), pair[1]);
    // The driver's end: sends everything, then reads the replies until the server lets go.
    std::thread driver([&] {
        size_t sent = 0;
        while (sent < size) {
            ssize_t const n = send(pair[0], data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        shutdown(pair[0], SHUT_WR);
    });
    std::thread drain([&] {
        char chunk[4096];
        while (read(pair[0], chunk, sizeof chunk) > 0) {
        }
    });
    {
        Quiet quiet;
        char line[STEP_LINE_SIZE];
        for (int lines = 0; lines < LINES; lines++) {
            int const got = tv2port_step_getline_ex(line, sizeof line, 1);
            if (got == -3 || got == -4) continue;
            if (got < 0) break;
            if (std::strlen(line) != size_t(got)) __builtin_trap();
            if (!Runs_Here(line)) continue;
            char const* word = line;
            while (*word == ' ') word++;
            if (std::strncmp(word, "order", 5) == 0 || std::strncmp(word, "look", 4) == 0) changed = true;
            RB_Step_Command(5, line, true);
            OutList.Clear();
        }
    }
    // The server lets go of its client: a driver still sending and the drain both see the end.
    app::step_socket_reset();
    driver.join();
    drain.join();
    close(pair[0]);
    app::script_reset();
    RB_Step_Reset();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "state\nobjects mine\nobjects enemy\ntriggers\ncell 10 10 3\ncell 0 0 20\n",
        "terrain 0 0 40 40\nterrain -9 -9 600 600\nterrain 5 0 3 0\nprobe 10 10\nprobe -1 99999\n",
        "buildable DEMOPOWR 12 20 3\nbuildable DEMOYARD 11 22\nbuildable NOSUCH\nbuildable DTANK 1 1 1\n",
        "look 20 20\nlook -5\ninput +10 click @DTANK\ninput drag 1 2 @DHARV\ninput key escape\n",
        "order spawn DTANK 1 0\norder list\nadvance 99999999999\nadvance\nrelease\nfrob\n\r\n",
        "adv\0ance\nstate\r\r\n",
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
    return {{"reports: the widest reports over and over", repeated("cell 0 0 12\nterrain -1 -1 512 512\n")},
            {"one line: a single line without its newline", repeated("s")},
            {"spawns: one order after another", repeated("order spawn DGI\n")}};
}

// Each spawn adds an object of a few kilobytes; a line never holds more than the reader's buffer.
const FuzzBound tv2_fuzz_bound = {256.0, size_t(512) << 20};
