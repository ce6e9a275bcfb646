// Countdown timers on the timer sources, the millisecond timer, processor queries, benchmarks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "foundation/cpu.h"
#include "foundation/milsectmr.h"
#include "foundation/timer.h"
#include "tests/fixtures/game_clock.h"
#include "winport/core/hold.h"

namespace {

// Each test gets a newly built game clock, destroyed after the test body. Frame lives outside the
// fixture, so most tests add to it and check differences instead of relying on its starting value.
class Timers : public ::testing::Test {
protected:
    ManualGameClock clock;
};

// The value is the duration less the frames passed since the timer was set: 30 - 20 = 10. Value(),
// the int conversion and the call operator must all give the same reading. Running out is not the
// same as stopping, so the timer still reports itself active at zero.
TEST_F(Timers, CountdownOnFrames) {
    CDTimerClass<FrameTimerClass> t(30);
    EXPECT_EQ(t.Value(), 30);
    Frame += 20;
    EXPECT_EQ(int(t), 10);
    Frame += 10;
    EXPECT_EQ(t(), 0);
    Frame += 1000;
    EXPECT_EQ(t.Value(), 0);
    EXPECT_TRUE(t.Is_Active());
}

TEST_F(Timers, StopAndStartKeepTheRemainder) {
    CDTimerClass<FrameTimerClass> t(30);
    Frame += 20;
    t.Stop();
    EXPECT_FALSE(t.Is_Active());
    Frame += 40;
    EXPECT_EQ(t.Value(), 10); // a stopped timer reads what was left, whatever the clock does
    // 40 frames have passed since the first Stop, so a second Stop that charged elapsed time again
    // would bring the remainder down to zero.
    t.Stop();
    EXPECT_EQ(t.Value(), 10);
    // Starting counts from the current frame, so the 40 frames spent stopped are not charged and
    // the remainder is still 10.
    t.Start();
    EXPECT_EQ(t.Value(), 10);
    Frame += 4;
    t.Start(); // running: nothing changes
    EXPECT_EQ(t.Value(), 6);
    // Assigning to a running timer discards the remaining 6 and begins a new countdown at the
    // current frame.
    t = 50;
    EXPECT_EQ(t.Value(), 50);
}

// Running periods add up and stopped periods do not: 20 frames, then 100 ignored, then 5 more give
// 25.
TEST_F(Timers, CountUpAccumulatesWhileRunning) {
    TTimerClass<FrameTimerClass> t;
    EXPECT_TRUE(t.Is_Active());
    EXPECT_EQ(t.Value(), 0);
    Frame += 20;
    EXPECT_EQ(int(t), 20);
    t.Stop();
    Frame += 100;
    EXPECT_EQ(t(), 20); // stopped: the clock no longer counts
    t.Start();
    Frame += 5;
    EXPECT_EQ(t.Value(), 25);
    // Assignment replaces the accumulated 25 and counts on from the current frame, so three frames
    // later the reading is 7 + 3.
    t = 7;
    Frame += 3;
    EXPECT_EQ(t.Value(), 10);
}

// The engine's tick count starts with the engine's globals and has nothing accumulated.
TEST(TickCount, StartsRunningFromNothing) {
    EXPECT_TRUE(TickCount.Is_Active());
    EXPECT_EQ(TickCount.Accumulated, 0);
}

// Elapsed time has to come from the wrapped difference of the two readings: 0x80000010 -
// 0x7FFFFFF0 is 0x20, or 32, and 100 - 32 leaves 68. Comparing the signed readings by size would
// put the later one before the earlier one.
TEST_F(Timers, CountdownAcrossTheSourcesSignBit) {
    Frame = 0x7FFFFFF0;
    CDTimerClass<FrameTimerClass> t(100);
    Frame = static_cast<int>(0x80000010u); // 32 frames later, wrapped
    EXPECT_EQ(t.Value(), 68);
}

TEST_F(Timers, SystemTimerTicksEvery16MillisecondsOfGameTime) {
    SystemTimerClass system;
    MillisecondSystemTimerClass milliseconds;
    const int start = system; // the test clock starts on a tick
    const int start_ms = milliseconds;
    // 15 ms moves the millisecond timer but leaves the system timer inside its first tick; the
    // sixteenth millisecond completes it, and 99 further ticks make 100.
    clock.Advance_MS(15);
    EXPECT_EQ(int(system), start);
    EXPECT_EQ(int(milliseconds), start_ms + 15);
    clock.Advance_MS(1);
    EXPECT_EQ(int(system), start + 1);
    clock.Advance_MS(16 * 99);
    EXPECT_EQ(system(), start + 100);
}

TEST_F(Timers, TimersStandStillWhileTheGameIsHeld) {
    CDTimerClass<SystemTimerClass> t(10);
    clock.Advance_MS(16 * 4);
    EXPECT_EQ(t.Value(), 6);
    // A hold of one second: the port sleeps in 10 ms steps until the pause is lifted.
    int sleeps = 0;
    // The hold ends only when the pause is lifted, so this callback has to be in place before
    // hold_if_paused runs. It lifts the pause on the hundredth 10 ms sleep.
    clock.clock.on_each_sleep([&] {
        if (++sleeps == 100) tv2port::request_pause(false);
    });
    tv2port::request_pause(true);
    testing::internal::CaptureStderr();
    tv2port::hold_if_paused();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sleeps, 100);
    // A second of counted time would be 62 ticks and would have emptied the timer. It still reads
    // 6, and the next 16 ms take off exactly one.
    EXPECT_EQ(t.Value(), 6);
    clock.Advance_MS(16);
    EXPECT_EQ(t.Value(), 5);
}

TEST(MillisecondTimer, ReadsTheGameClockWithItsFraction) {
    ManualGameClock clock; // far past 32 bits of nanoseconds
    MillisecondTimerClass timer;
    EXPECT_EQ(timer.TicksPerMs, 1000000.0);
    // Earlier holds in the process have taken time off the game clock: work from where it is.
    unsigned long long start = Game_Clock_NS();
    // Rounds up to the next whole millisecond, so the target lies after the current time and the
    // unsigned subtraction below cannot wrap. A start of 5,300,000 ns gives 6, and advancing by
    // 1,200,000 ns lands on 6.5 ms.
    unsigned long long whole_ms = start / 1000000 + 1;
    clock.Advance_NS(whole_ms * 1000000 + 500000 - start);
    EXPECT_EQ(double(timer), whole_ms + 0.5);
    EXPECT_EQ(timer(), whole_ms + 0.5);
}

TEST(ProcessorQueries, FixedAnswers) {
    // Starts nonzero so that the check below proves the call writes the upper half.
    unsigned high = 7;
    EXPECT_EQ(Get_CPU_Rate(high), 1000000000u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(Get_RDTSC_CPU_Speed(), 1000);
    EXPECT_EQ(Detect_MMX_Availability(), 0);
    EXPECT_EQ(CPUType, 6);
    EXPECT_EQ(Detect_CMOV_Availability(), 0);
}

// The tests overwrite the global processor model and vendor text, so both are saved before each
// test and put back afterwards. The vendor is copied as a whole field of bytes, because it may
// lack a terminator.
class ProcessorKind : public ::testing::Test {
protected:
    void SetUp() override {
        saved_model = CPUModel;
        std::memcpy(saved_vendor, VendorID, sizeof VendorID);
    }
    void TearDown() override {
        CPUModel = saved_model;
        std::memcpy(VendorID, saved_vendor, sizeof VendorID);
    }
    unsigned char saved_model = 0;
    char saved_vendor[sizeof VendorID] = {};
};

TEST_F(ProcessorKind, VendorCopyIsBoundedAndTerminated) {
    std::memcpy(VendorID, "GenuineIntelXY", sizeof VendorID); // a full field without terminator
    char vendor[8];
    // With the buffer prefilled, a missing terminator shows up as extra characters. Eight bytes
    // leave room for seven letters and the terminator, hence "Genuine".
    std::memset(vendor, 'x', sizeof vendor);
    int type = 0;
    bool mmx = true;
    Get_CPU_Type(type, mmx, vendor, sizeof vendor);
    EXPECT_EQ(type, 6);
    EXPECT_FALSE(mmx);
    EXPECT_STREQ(vendor, "Genuine");
    char whole[64];
    Get_CPU_Type(type, mmx, whole, sizeof whole);
    EXPECT_STREQ(whole, "GenuineIntelXY");
    // A null buffer of size zero must be accepted; the check is that the call returns.
    Get_CPU_Type(type, mmx, nullptr, 0);
}

#if TV2_EDITION_QM
TEST_F(ProcessorKind, ExpansionNamesTheStoredModel) {
    const struct {
        unsigned char model;
        const char* vendor;
        const char* name;
    } cases[] = {
        {0, "GenuineIntel", "Unknown"},      {3, "GenuineIntel", "Pentium II"},
        {4, "GenuineIntel", "Pentium Pro"},  {6, "GenuineIntel", "Celeron"},
        {7, "GenuineIntel", "Pentium III"},  {10, "GenuineIntel", "Pentium III"},
        {11, "GenuineIntel", "Pentium Pro"}, {5, "authenticamd", "AMD"},
        {5, "CyrixInstead", "Cyrix"},
    };
    for (const auto& c : cases) {
        CPUModel = c.model;
        std::memset(VendorID, 0, sizeof VendorID);
        std::snprintf(VendorID, sizeof VendorID, "%s", c.vendor);
        // The model is cast to int so that a failure prints a number and not a character.
        EXPECT_STREQ(Get_CPU_Type_Name(), c.name) << int(c.model) << " " << c.vendor;
    }
}
#else
// Asking for the name also resets the stored model from 7 to 0, so the model has to be checked
// after that call.
TEST_F(ProcessorKind, BaseEditionNeverKnowsTheKind) {
    CPUModel = 7;
    EXPECT_STREQ(Get_CPU_Type_Name(), "Unknown");
    EXPECT_EQ(CPUModel, 0);
    EXPECT_EQ(Get_CPU_Type(), -1);
}
#endif

// The sample count stops at 256 while the call count goes on to 300. Each sample is 160 ns / 16 =
// 10 units, so the average stays 10.
TEST_F(Timers, BenchmarkAveragesOverTheLast256Samples) {
    Benchmark b;
    EXPECT_EQ(b.Value(), 0u);
    for (int i = 0; i < 300; ++i) {
        b.Begin(false);
        clock.Advance_NS(160); // 10 units of 16 ns
        b.End();
    }
    EXPECT_EQ(b.Samples, 256);
    EXPECT_EQ(b.Calls, 300);
    EXPECT_EQ(b.Value(), 10u);
    b.Begin(true);
    EXPECT_EQ(b.Calls, 0);
    clock.Advance_NS(320);
    EXPECT_EQ(b.Step(), 1);
    clock.Advance_NS(320);
    EXPECT_EQ(b.Step(), 2);
    // Each step measures from Begin and not from the previous step: 320 ns is 20 units and 640 ns
    // is 40. The average of 30 also shows that Begin(true) dropped the earlier samples of 10.
    EXPECT_EQ(b.Value(), (20u + 40u) / 2u);
}

} // namespace
