// A replay table of made-up targets for the batch check (replay_check.py): one of each way a target
// can end, and a pair that shows whether one target's state reaches the next.
#include <cstdlib>
#include <vector>

#include "tests/fuzz/fuzz_replay.h"

namespace {

int g_touched = 0;

extern "C" int passes(const uint8_t*, size_t) { return 0; }

// Leaves its mark in the program's state, which a target after it must not find.
extern "C" int touches_state(const uint8_t*, size_t) {
    g_touched = 1;
    return 0;
}

extern "C" int finds_no_state(const uint8_t*, size_t) {
    if (g_touched != 0) std::abort();
    return 0;
}

// Dies by a signal (the sanitizers turn a bad access into an exit of their own; abort stays one).
extern "C" int crashes(const uint8_t*, size_t size) {
    if (size > 0) std::abort();
    return 0;
}

// Drops a block once per run: the leak check at the child's exit must see it (sanitized builds).
extern "C" int leaks(const uint8_t*, size_t) {
    static void* volatile lost;
    lost = std::malloc(64);
    lost = nullptr;
    return 0;
}

std::vector<uint8_t>* g_held = nullptr;

// Holds a megabyte while it runs, far over its bound for a 16-byte input.
extern "C" int grows(const uint8_t*, size_t) {
    g_held = new std::vector<uint8_t>(size_t{1} << 20, 1);
    delete g_held;
    g_held = nullptr;
    return 0;
}

FuzzSeeds one_seed() { return {{1, 2, 3, 4}}; }
FuzzGrowths no_growths(int) { return {}; }
FuzzGrowths one_growth(int) { return {{"block", std::vector<uint8_t>(16, 7)}}; }
constexpr FuzzBound tight = {1, 0};

} // namespace

const FuzzEntry tv2_fuzz_entries[] = {
    {"fuzz_passes", passes, one_seed, no_growths, &tv2_fuzz_default_bound},
    {"fuzz_touches_state", touches_state, one_seed, no_growths, &tv2_fuzz_default_bound},
    {"fuzz_crashes", crashes, one_seed, no_growths, &tv2_fuzz_default_bound},
    {"fuzz_finds_no_state", finds_no_state, one_seed, no_growths, &tv2_fuzz_default_bound},
    {"fuzz_leaks", leaks, one_seed, no_growths, &tv2_fuzz_default_bound},
    {"fuzz_grows", grows, one_seed, one_growth, &tight},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
