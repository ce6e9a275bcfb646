// Multimedia timers: each runs on a thread of its own on an absolute schedule, holds still while
// the engine is held and fires once late at the end of a hold, never a burst.
#include "winport/winmm/mm_timers.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "mmsystem.h"
#include "winport/core/hold.h"

namespace tv2port {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto hold_poll = std::chrono::milliseconds(5);

struct MmTimer {
    std::thread thread;
    std::atomic<bool> stop{false};
    // Wakes a sleeping timer thread when it is stopped, so a kill never waits out a long delay.
    std::mutex wake_lock;
    std::condition_variable wake;

    void request_stop() {
        {
            std::lock_guard<std::mutex> guard(wake_lock);
            stop.store(true);
        }
        wake.notify_all();
    }
    // Sleeps until `when` or the stop; true when stopped.
    bool sleep_until(Clock::time_point when) {
        std::unique_lock<std::mutex> guard(wake_lock);
        return wake.wait_until(guard, when, [this] { return stop.load(); });
    }
};

struct Start {
    UINT id;
    UINT delay;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    bool periodic;
    std::shared_ptr<MmTimer> timer;
};

UINT next_timer = 1;

std::mutex& timer_lock_() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Set once the table exists: stopping before any timer was made makes nothing, so that an
// edition restarted over its own globals has nothing of the table to lose.
bool timers_made = false;

std::map<UINT, std::shared_ptr<MmTimer>>& mm_timers_() {
    static auto* timers = (timers_made = true, new std::map<UINT, std::shared_ptr<MmTimer>>);
    return *timers;
}

void run_timer(Start start) {
    MmTimer& t = *start.timer;
    const auto period = std::chrono::milliseconds(start.delay > 1 ? start.delay : 1);
    auto next = Clock::now();
    for (;;) {
        next += period;
        if (t.sleep_until(next)) return;
        if (held()) {
            while (held() && !t.stop.load())
                if (t.sleep_until(Clock::now() + hold_poll)) return;
            if (t.stop.load()) return;
            next = Clock::now();
        }
        start.callback(start.id, 0, start.user, 0, 0);
        if (!start.periodic || t.stop.load()) return;
    }
}

void finish(const std::shared_ptr<MmTimer>& timer) {
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();
    else if (timer->thread.joinable())
        timer->thread.join();
}

} // namespace

} // namespace tv2port

using namespace tv2port;

extern "C" {

MMRESULT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    std::lock_guard<std::mutex> guard(timer_lock_());
    const UINT id = next_timer++;
    auto timer = std::make_shared<MmTimer>();
    try {
        timer->thread =
            std::thread(run_timer, Start{id, delay, callback, user, (flags & TIME_PERIODIC) != 0, timer});
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "port: timeSetEvent: no thread for timer %u: %s\n", id, e.what());
        std::abort();
    }
    mm_timers_()[id] = std::move(timer);
    return id;
}

MMRESULT WINAPI timeKillEvent(UINT id) {
    std::shared_ptr<MmTimer> timer;
    {
        std::lock_guard<std::mutex> guard(timer_lock_());
        auto it = mm_timers_().find(id);
        if (it == mm_timers_().end()) return TIMERR_NOCANDO;
        timer = std::move(it->second);
        mm_timers_().erase(it);
    }
    timer->request_stop();
    finish(timer);
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeBeginPeriod(UINT) {
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT) {
    return TIMERR_NOERROR;
}

int tv2port_stop_timers() {
    std::vector<std::shared_ptr<MmTimer>> taken;
    if (!timers_made) return 0;
    {
        std::lock_guard<std::mutex> guard(timer_lock_());
        for (auto& entry : mm_timers_()) taken.push_back(std::move(entry.second));
        mm_timers_().clear();
    }
    for (auto& timer : taken) timer->request_stop();
    for (auto& timer : taken) finish(timer);
    return static_cast<int>(taken.size());
}

} // extern "C"
