// The audio clock: no source before it is started, the performance counter's scale, the tick
// count's wraps, and two threads reading the fallback across a wrap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "mxaudio/audtimer.h"
#include "tests/engine/mxaudio/clock_hooks.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"

namespace {

using mxaudio_test::FakeCounter;
using mxaudio_test::FakeTick;

// The tick count a case sets.
std::atomic<uint32_t> tick_now{0};
uint32_t Tick_Now() {
    return tick_now;
}
// Each reading one millisecond later than the one before.
uint32_t Tick_Counting() {
    return tick_now.fetch_add(1);
}

// A clock that was never started: in a program of its own, as nothing there has started it.
TEST(AudioClock, ReadsZeroUntilStartedAndThenTheGameClock) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=AudioClockChild.DISABLED_NotStarted"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(AudioClockChild, DISABLED_NotStarted) {
    tv2test::FakeClock clock(7'000'000'000ull);
    EXPECT_EQ(AudioGetTime(), 0u);
    clock.advance_ms(10);
    EXPECT_EQ(AudioGetTime(), 0u);
    EXPECT_NE(InitAudioTimer(), 0);
    EXPECT_EQ(AudioGetTime(), 7010u);
    clock.advance_ms(25);
    EXPECT_EQ(AudioGetTime(), 7035u);
}

// The exact 64-bit value needs the fallback's first reading.
TEST(AudioClockChild, DISABLED_TheFirstWrapOfTheTickCount) {
    FakeCounter no_counter(0, 0);
    FakeTick tick(&Tick_Now);
    EXPECT_EQ(InitAudioTimer(), 0);
    tick_now = 4'294'967'000u;
    EXPECT_EQ(AudioGetTime(), 4'294'967'000ull);
    tick_now = 200;
    EXPECT_EQ(AudioGetTime(), 4'294'967'496ull);
    tick_now = 300;
    EXPECT_EQ(AudioGetTime(), 4'294'967'596ull);
}

TEST(AudioClock, ThePerformanceCounterIsScaledToMilliseconds) {
    {
        FakeCounter counter(24'000'000, 48'000'000);
        EXPECT_NE(InitAudioTimer(), 0);
        EXPECT_EQ(timerMilliSecScale, 24000);
        EXPECT_EQ(AudioGetTime(), 2000u);
        EXPECT_EQ(highResGetTime(), 2000u);
        mxaudio_test::Clock_Hooks().counter = 48'023'999;
        EXPECT_EQ(AudioGetTime(), 2000u);
    }
    // Back on the port's counter (nanoseconds).
    EXPECT_NE(InitAudioTimer(), 0);
    EXPECT_EQ(timerMilliSecScale, 1'000'000);
}

TEST(AudioClock, WithoutACounterTheTickCountServesAndItsWrapIsCounted) {
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=AudioClockChild.DISABLED_TheFirstWrapOfTheTickCount"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;

    // Here the fallback may have read before: the steps are what count.
    FakeTick tick(&Tick_Now);
    tick_now = 0;
    failsafeGetTime();
    tick_now = 0xFFFFFF00u;
    uint64_t const before = failsafeGetTime();
    tick_now = 0x40;
    EXPECT_EQ(failsafeGetTime() - before, 0x140u);
    // A frequency too slow for milliseconds falls back too, rather than dividing by zero.
    {
        FakeCounter slow(999, 5);
        InitAudioTimer();
        tick_now = 0x50;
        EXPECT_EQ(AudioGetTime() - before, 0x150u);
    }
    InitAudioTimer();
}

TEST(AudioClock, TwoThreadsReadingAcrossAWrapEachSeeTimeGoOn) {
    constexpr int READINGS = 100'000;
    FakeTick tick(&Tick_Counting);
    tick_now = 0xFFFFFFFFu - READINGS / 2;
    uint64_t const start = failsafeGetTime();
    std::vector<uint64_t> seen[2];
    auto reader = [&](int who) {
        std::vector<uint64_t>& mine = seen[who];
        mine.reserve(READINGS);
        for (int i = 0; i < READINGS; ++i) mine.push_back(failsafeGetTime());
    };
    std::thread a(reader, 0), b(reader, 1);
    a.join();
    b.join();
    uint64_t const end = failsafeGetTime();
    for (int who = 0; who < 2; ++who) {
        uint64_t last = start;
        int falls = 0;
        for (uint64_t t : seen[who]) {
            if (t < last) ++falls;
            // Counted once: never a whole period of 2^32 beyond the start.
            EXPECT_LT(t - start, uint64_t(1) << 31) << who;
            last = t;
        }
        EXPECT_EQ(falls, 0) << who;
    }
    // Past the wrap, and by the ticks that were read.
    EXPECT_GE(end - start, uint64_t(2 * READINGS));
    EXPECT_LT(end - start, uint64_t(1) << 31);
    EXPECT_EQ(uint32_t(end), tick_now - 1);
}

} // namespace
