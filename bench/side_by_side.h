// Ours beside a reference on the same data in the same run: each iteration times ours and then
// the reference, so that a machine whose speed drifts moves both; the counters give both rates
// and the ratio (reference time over ours: above 1 is faster). Each timed call follows an untimed
// one of its own, so that neither starts from the caches the other left (a reference that writes
// past the caches would otherwise leave ours cold lines, and the other way round). Both halves run
// on the one core the thread was on when the comparison began: on a loaded machine the scheduler
// would otherwise move one half to a core with cold caches, and the ratio follows the moves.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace bench {

// Keeps the calling thread on the core it runs on now while it lives; the earlier set of cores
// comes back after. Where the thread cannot be pinned nothing changes.
class PinnedToCore {
public:
    PinnedToCore() {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        int const core = sched_getcpu();
        if (core < 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToCore() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    PinnedToCore(PinnedToCore const&) = delete;
    PinnedToCore& operator=(PinnedToCore const&) = delete;

private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

// `items` is what one call handles (bytes or pixels), `unit` names the rate's counter.
template <class Ours, class Reference>
void Side_By_Side(benchmark::State& state, double items, Ours ours, Reference reference,
                  std::string const& unit = "MBps", double scale = 1e6) {
    using Clock = std::chrono::steady_clock;
    PinnedToCore const pinned;
    double ours_seconds = 0;
    double reference_seconds = 0;
    for (auto _ : state) {
        ours();
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        reference();
        auto t2 = Clock::now();
        reference();
        auto t3 = Clock::now();
        ours_seconds += std::chrono::duration<double>(t1 - t0).count();
        reference_seconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double total = items * double(state.iterations());
    state.counters["ours_" + unit] = total / ours_seconds / scale;
    state.counters["ref_" + unit] = total / reference_seconds / scale;
    state.counters["ratio"] = reference_seconds / ours_seconds;
}

// Sends standard error to /dev/null while it lives: the one line each trap or stand-in says the
// first time is not what a benchmark measures.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(2)), null_(open("/dev/null", O_WRONLY)) { dup2(null_, 2); }
    ~QuietStderr() {
        dup2(saved_, 2);
        close(saved_);
        close(null_);
    }
    QuietStderr(QuietStderr const&) = delete;
    QuietStderr& operator=(QuietStderr const&) = delete;

private:
    int saved_;
    int null_;
};

} // namespace bench
