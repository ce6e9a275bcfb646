// Outside fuzz builds: runs each target its arguments name over the target's seeds and over cut
// and bit-flipped copies of them, so that every reader's fuzz entry is exercised by the normal
// test run; then over its crafted growth inputs, each of which must stay within the target's
// memory bound. `--bench` runs the growth inputs at rising scales and fails when their time grows
// faster than n log n. Reports go to the error output, which no target silences.
//
// Several targets in one run each replay in a child forked from the started program: a target
// meets the program as a process of its own would (nothing of another target's state, its own
// sanitizer report at exit), without a start of its own (under the sanitizers a fifth of the
// median target's replay).
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/memory_meter.h"
#include "tests/fuzz/fuzz_replay.h"

namespace {

double run_ms(const FuzzEntry& target, const FuzzGrowth& input) {
    const auto begin = std::chrono::steady_clock::now();
    target.input(input.bytes.data(), input.bytes.size());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

int replay(const FuzzEntry& target) {
    const char* const name = target.name;
    FuzzSeeds seeds = target.seeds();
    size_t runs = 0;
    for (const auto& seed : seeds) {
        target.input(seed.data(), seed.size());
        for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 16, ++runs)
            target.input(seed.data(), cut);
        std::vector<uint8_t> flipped = seed;
        for (size_t i = 0; i < flipped.size(); i += 1 + flipped.size() / 32, ++runs) {
            flipped[i] ^= static_cast<uint8_t>(0x5A + i);
            target.input(flipped.data(), flipped.size());
        }
    }
    int failed = 0;
    const FuzzGrowths growths = target.growths(1);
    for (const FuzzGrowth& input : growths) {
        // A first run settles one-time allocations (static tables, caches), which are no growth.
        target.input(input.bytes.data(), input.bytes.size());
        tv2test::MemoryMeter meter;
        const double ms = run_ms(target, input);
        const size_t peak = meter.peak();
        const double bound =
            target.bound->factor * double(input.bytes.size()) + double(target.bound->allowance);
        const bool ok = double(peak) <= bound;
        failed += ok ? 0 : 1;
        std::fprintf(stderr, "bounds: %s %s: %zu bytes in, peak %zu bytes of %.0f allowed, %.1f ms%s\n", name,
                     input.kind, input.bytes.size(), peak, bound, ms, ok ? "" : ": OVER ITS BOUND");
    }
    std::fprintf(stderr, "seeds: %s: %zu seeds, %zu variants, %zu growth inputs: %s\n", name, seeds.size(), runs,
                 growths.size(), failed ? "failed" : "1 passed, 0 failed");
    return failed ? 1 : 0;
}

// The time of each growth kind at scales 1 to 8; the largest may take at most a generous multiple
// of n log n times the smallest.
int bench(const FuzzEntry& target) {
    const char* const name = target.name;
    int failed = 0;
    const FuzzGrowths small = target.growths(1);
    const FuzzGrowths large = target.growths(8);
    for (size_t i = 0; i < small.size() && i < large.size(); ++i) {
        double t1 = 1e300, t8 = 1e300;
        for (int repeat = 0; repeat < 3; ++repeat) {
            t1 = std::min(t1, run_ms(target, small[i]));
            t8 = std::min(t8, run_ms(target, large[i]));
        }
        const double n1 = double(small[i].bytes.size() > 2 ? small[i].bytes.size() : 2);
        const double n8 = double(large[i].bytes.size() > 2 ? large[i].bytes.size() : 2);
        // Four times n log n, above a floor of 5 ms where timing says nothing.
        const double allowed = 4 * (n8 * std::log2(n8)) / (n1 * std::log2(n1)) * std::max(t1, 5.0);
        const bool ok = t8 <= allowed;
        failed += ok ? 0 : 1;
        std::fprintf(stderr, "bounds: %s %s: %zu bytes %.1f ms, %zu bytes %.1f ms (%.0f ms allowed)%s\n",
                     name, small[i].kind, small[i].bytes.size(), t1, large[i].bytes.size(), t8, allowed,
                     ok ? "" : ": GROWS TOO FAST");
    }
    return failed ? 1 : 0;
}

} // namespace

namespace {

const FuzzEntry* find(const char* wanted) {
    const std::string name = std::string("fuzz_") + wanted;
    for (const FuzzEntry* target = tv2_fuzz_entries; target->name != nullptr; ++target)
        if (name == target->name) return target;
    std::fprintf(stderr, "fuzz_seeds: no fuzz target %s\n", wanted);
    return nullptr;
}

// The child's status as a word for the summary; empty when it passed.
std::string outcome(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Each target in a child of its own, one after the other; every failed target is named at the end.
int replay_each(const std::vector<const FuzzEntry*>& targets) {
    std::vector<std::string> failed;
    for (const FuzzEntry* target : targets) {
        // A hung target is the last one named when the run is stopped.
        std::fprintf(stderr, "fuzz_seeds: replaying %s\n", target->name);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fuzz_seeds: fork");
            return 1;
        }
        if (child == 0) {
            // Stopped with the run: a child must not outlive a timed-out test.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() == 1) _exit(1);
            // exit, not _exit: the leak check and the exit-time code run as at a process's end.
            std::exit(replay(*target));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                std::perror("fuzz_seeds: waitpid");
                return 1;
            }
        }
        const std::string why = outcome(status);
        if (!why.empty()) {
            std::fprintf(stderr, "fuzz_seeds: %s FAILED (%s)\n", target->name, why.c_str());
            failed.push_back(std::string(target->name) + " (" + why + ")");
        }
    }
    std::fprintf(stderr, "fuzz_seeds: %zu targets replayed, %zu failed", targets.size(), failed.size());
    for (size_t i = 0; i < failed.size(); ++i) std::fprintf(stderr, "%s %s", i ? "," : ":", failed[i].c_str());
    std::fprintf(stderr, "\n");
    return failed.empty() ? 0 : 1;
}

} // namespace

// fuzz_seeds TARGET... or fuzz_seeds TARGET --bench, TARGET as the target is named in
// tests/fuzz/CMakeLists.txt. One target alone replays in this process (a debugger sees it).
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET... | fuzz_seeds TARGET --bench\n");
        return 64;
    }
    if (argc == 3 && std::strcmp(argv[2], "--bench") == 0) {
        const FuzzEntry* target = find(argv[1]);
        return target ? bench(*target) : 64;
    }
    std::vector<const FuzzEntry*> targets;
    for (int i = 1; i < argc; ++i) {
        const FuzzEntry* target = find(argv[i]);
        if (target == nullptr) return 64;
        targets.push_back(target);
    }
    if (targets.size() == 1) return replay(*targets[0]);
    return replay_each(targets);
}
