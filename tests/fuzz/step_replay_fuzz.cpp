// Replay and preload files of the step server, as a driver or an earlier run left them: the
// loader reads any bytes into a list of at most 65,536 entries of at most 199 characters each.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "harness/step_server.h"
#include "launcher/host/step_socket.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static std::string const path = [] {
        char const* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
               "/step-replay-fuzz-" TV2_EDITION_WORD "-" + std::to_string(getpid()) + ".txt";
    }();
    if (tv2port_host_write_file(path.c_str(), data, int(size), 0) != 1) __builtin_trap();
    int const saved = dup(2);
    std::FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), 2);
    bool const loaded = RB_Step_Load_Replay(path.c_str());
    dup2(saved, 2);
    close(saved);
    std::fclose(null);
    if (!loaded || rb_step_replay_count < 0 || rb_step_replay_count > STEP_REPLAY_MAX) __builtin_trap();
    for (int i = 0; i < rb_step_replay_count; i++) {
        StepReplayEntry const& entry = rb_step_replay[i];
        if (entry.Tick < 0 || std::memchr(entry.Text, '\0', sizeof entry.Text) == nullptr) __builtin_trap();
        size_t const length = std::strlen(entry.Text);
        if (std::memchr(entry.Text, '\n', length) != nullptr ||
            std::memchr(entry.Text, '#', length) != nullptr)
            __builtin_trap();
        if (length > 0 && entry.Text[length - 1] == ' ') __builtin_trap();
    }
    RB_Step_Reset();
    std::remove(path.c_str());
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "# DEMO20.MAP: ticks are loop frames from the scenario's first\n13 order spawn DTANK 1 0\n"
        "14 input +10 click @DTANK\n14 look 20 20\n40 # game over: won\n",
        "5 look 3 4\n3 look 5 6\n\t 6   state   \r\n99999999999 advance\n",
        "1 " + std::string(300, 'a') + "\nx 2 no\n3\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string many;
    while (many.size() + 6 <= n) many += "1 a\n";
    std::string longest;
    while (longest.size() + 2 <= n) longest += "1 " + std::string(400, 'b') + "\n";
    return {{"entries: more short entries than the list keeps", text(many)},
            {"long lines: every command past its 199 characters", text(longest)}};
}

// The list holds 204 bytes per entry however short its line: a line of four bytes costs 51 times
// its size.
const FuzzBound tv2_fuzz_bound = {64.0, size_t(64) << 20};
