// Multimedia timers on their own threads: ids, periods, one-shots, kills (also from the callback),
// the hold that a game pause makes, and the stop routine of an edition.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mmsystem.h"
#include "tests/fixtures/child_process.h"
#include "winport/core/hold.h"
#include "winport/core/run_progress.h"
#include "winport/winmm/mm_timers.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Shared by the test and the timer's thread. The lock covers the time list and last_id;
// kill_result is written before count goes up, so a reader that has seen the count sees the result
// too. The object must outlive its timer, so kill the timer before it goes out of scope. 12345
// shows a kill that never ran.
struct Ticks {
    std::mutex lock;
    std::vector<Clock::time_point> at;
    std::atomic<int> count{0};
    UINT last_id = 0;
    UINT kill_result = 12345;
    bool kill_self = false;
};

void CALLBACK tick(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* t = reinterpret_cast<Ticks*>(user);
    EXPECT_EQ(message, 0u);
    {
        std::lock_guard<std::mutex> guard(t->lock);
        t->at.push_back(Clock::now());
        t->last_id = id;
    }
    if (t->kill_self && t->count.load() == 0) t->kill_result = timeKillEvent(id);
    // Counted last, after the time is stored, so a test that has waited for 20 ticks of one timer
    // finds at least 20 entries in the list.
    ++t->count;
}

// Gives up quietly after the limit, so callers must check the count or the list themselves.
void wait_for(const std::atomic<int>& count, int at_least, milliseconds limit = milliseconds(5000)) {
    const auto end = Clock::now() + limit;
    while (count.load() < at_least && Clock::now() < end) std::this_thread::sleep_for(milliseconds(1));
}

// The delay of one second keeps both timers from firing before they are killed.
TEST(MultimediaTimers, IdsFollowEachOther) {
    Ticks a, b;
    const UINT first = timeSetEvent(1000, 0, tick, reinterpret_cast<DWORD_PTR>(&a), TIME_ONESHOT);
    const UINT second = timeSetEvent(1000, 0, tick, reinterpret_cast<DWORD_PTR>(&b), TIME_ONESHOT);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(timeKillEvent(second), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(first), TIMERR_NOERROR);
    EXPECT_EQ(a.count.load() + b.count.load(), 0);
}

TEST(MultimediaTimers, AShortPeriodFiresEveryMillisecond) {
    for (UINT delay : {0u, 1u}) {
        Ticks t;
        const UINT id = timeSetEvent(delay, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
        wait_for(t.count, 20);
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        std::lock_guard<std::mutex> guard(t.lock);
        ASSERT_GE(t.at.size(), 20u);
        // Twenty ticks on a 1 ms schedule take about 20 ms; far less than the 10 ms a tick of any
        // coarser clock would give.
        EXPECT_LT(t.at[19] - t.at[0], milliseconds(150)) << delay;
        EXPECT_EQ(t.last_id, id);
    }
}

// The start is taken before the timer is set, so the 50 ms are a true lower bound, and the 120 ms
// of sleep would reveal a second shot. The id outlives the shot: the first kill still succeeds and
// the second finds nothing.
TEST(MultimediaTimers, AOneShotFiresOnceAndIsKilledOnce) {
    Ticks t;
    const auto start = Clock::now();
    const UINT id = timeSetEvent(50, 10, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT);
    wait_for(t.count, 1);
    std::this_thread::sleep_for(milliseconds(120));
    EXPECT_EQ(t.count.load(), 1);
    {
        std::lock_guard<std::mutex> guard(t.lock);
        ASSERT_EQ(t.at.size(), 1u);
        EXPECT_GE(t.at[0] - start, milliseconds(50));
    }
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
    EXPECT_EQ(timeKillEvent(0xFFFFFF), TIMERR_NOCANDO);
}

// The kill must wake a thread that would otherwise wait for a minute, hence the limit of one
// second.
TEST(MultimediaTimers, KillingALongWaitReturnsWithoutWaitingItOut) {
    Ticks t;
    const UINT id = timeSetEvent(60000, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT);
    const auto start = Clock::now();
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    EXPECT_EQ(t.count.load(), 0);
}

// The kill comes from the timer's own callback, so it must not wait for that callback to end,
// which would block forever. The 60 ms leave room for six more periods.
TEST(MultimediaTimers, ATimerKillingItselfReturnsAtOnceAndFiresNoMore) {
    Ticks t;
    t.kill_self = true;
    timeSetEvent(10, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    wait_for(t.count, 1);
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_EQ(t.kill_result, TIMERR_NOERROR);
    EXPECT_EQ(t.count.load(), 1);
}

// Some 200 periods of 10 ms fall into the hold, yet they are not made up for: one callback comes
// within 100 ms of the release and the next follows a normal period later, with 1 ms of slack in
// the check.
TEST(MultimediaTimers, AHoldGivesOneLateCallbackThenTheNormalPeriod) {
    Ticks t;
    const UINT id = timeSetEvent(10, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    wait_for(t.count, 3);
    tv2port::request_pause(true);
    std::thread engine([] { tv2port::hold_if_paused(); });
    while (!tv2port::held()) std::this_thread::sleep_for(milliseconds(1));
    // A callback already under way when the hold began may still finish.
    std::this_thread::sleep_for(milliseconds(30));
    const int before = t.count.load();
    std::this_thread::sleep_for(milliseconds(2000));
    EXPECT_EQ(t.count.load(), before);
    const auto released = Clock::now();
    // The request must be withdrawn before the join, since the engine thread stays in the hold
    // until then.
    tv2port::request_pause(false);
    engine.join();
    wait_for(t.count, before + 3);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    std::lock_guard<std::mutex> guard(t.lock);
    ASSERT_GE(t.at.size(), static_cast<std::size_t>(before + 3));
    // With a single timer the count equals the list's length, so this index is the first tick
    // after the release.
    const auto late = t.at[before];
    const auto next = t.at[before + 1];
    EXPECT_LT(late - released, milliseconds(100));
    EXPECT_GE(next - late, milliseconds(9));
    EXPECT_LT(next - late, milliseconds(100));
}

TEST(MultimediaTimers, StoppingAllTimersCountsThem) {
    Ticks t;
    for (UINT delay : {5u, 20u, 60000u})
        timeSetEvent(delay, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    // The result counts the timers it stopped, the one still waiting out its minute included. Once
    // it returns no callback may run, and a second call has nothing left.
    EXPECT_EQ(tv2port_stop_timers(), 3);
    const int count = t.count.load();
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(t.count.load(), count);
    EXPECT_EQ(tv2port_stop_timers(), 0);
}

// In a fresh copy of this program: the first timers of an edition start and the stop routine's
// report line.
TEST(MultimediaTimers, FirstIdsAndTheStopRoutinesReport) {
    // Ids go on counting through a process, so 1 2 3 can be expected only from a new one. The
    // DISABLED_ prefix keeps the child's half out of ordinary runs, and the flag turns it on here.
    const tv2test::ChildResult r = tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                                       "--gtest_filter=MultimediaTimerChild.DISABLED_Start"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ids 1 2 3\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("engine: threads stopped: 3 timer(s)"), std::string::npos) << r.output;
}

TEST(MultimediaTimerChild, DISABLED_Start) {
    Ticks t;
    UINT ids[3];
    for (UINT& id : ids) id = timeSetEvent(1000, 0, tick, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
    std::printf("ids %u %u %u\n", ids[0], ids[1], ids[2]);
    // Flushed so that the ids are out before the stop routine runs, which also ends the timers
    // while their Ticks object still exists.
    std::fflush(stdout);
    tv2port_stop_threads();
}

} // namespace

// A period of 0 is accepted as well, and each begin is paired with an end.
TEST(MultimediaTimers, EveryResolutionIsGranted) {
    for (UINT period : {0u, 1u, 16u, 1000u}) {
        EXPECT_EQ(timeBeginPeriod(period), UINT(TIMERR_NOERROR)) << period;
        EXPECT_EQ(timeEndPeriod(period), UINT(TIMERR_NOERROR)) << period;
    }
}
