// The live-thread registry. Its objects are made on first use and never destroyed, so a game
// thread that outlives its edition's exit-time destructors can still leave it.
#include "winport/core/live_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tv2port {

namespace {

struct LiveThreads {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<void*> routines; // one entry per running thread
};

LiveThreads* live;
std::once_flag live_once;

LiveThreads& registry() {
    std::call_once(live_once, [] { live = new LiveThreads; });
    return *live;
}

} // namespace

void live_thread_add(void* start_routine) {
    LiveThreads& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.routines.push_back(start_routine);
}

void live_thread_remove(void* start_routine) {
    LiveThreads& r = registry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = std::find(r.routines.begin(), r.routines.end(), start_routine);
        if (it != r.routines.end()) r.routines.erase(it);
    }
    r.changed.notify_all();
}

} // namespace tv2port

extern "C" int tv2port_wait_game_threads(int milliseconds, void** out, int capacity) {
    using namespace tv2port;
    LiveThreads& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    r.changed.wait_for(guard, std::chrono::milliseconds(std::max(milliseconds, 0)),
                       [&] { return r.routines.empty(); });
    int n = static_cast<int>(r.routines.size());
    for (int i = 0; out && i < n && i < capacity; ++i) out[i] = r.routines[static_cast<size_t>(i)];
    return n;
}
