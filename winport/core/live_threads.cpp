// The live-thread registry. Its objects are made on first use in static storage and never
// destroyed, so a game thread that outlives its edition's exit-time destructors can still leave
// it, and nothing of it is on the heap to be lost when the edition's globals are restored.
#include "winport/core/live_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace tv2port {

namespace {

constexpr int named_capacity = 256;

struct LiveThreads {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;                     // threads running; one entry per thread
    void* routines[named_capacity]{}; // the first of them, by start routine
};

alignas(LiveThreads) unsigned char live_storage[sizeof(LiveThreads)];
LiveThreads* live;
std::once_flag live_once;

LiveThreads& registry() {
    std::call_once(live_once, [] { live = new (live_storage) LiveThreads; });
    return *live;
}

} // namespace

void live_thread_add(void* start_routine) {
    LiveThreads& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.count < named_capacity) r.routines[r.count] = start_routine;
    ++r.count;
}

void live_thread_remove(void* start_routine) {
    LiveThreads& r = registry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.count == 0) return;
        int named = std::min(r.count, named_capacity);
        auto* end = r.routines + named;
        auto* it = std::find(r.routines, end, start_routine);
        if (it != end) std::copy(it + 1, end, it);
        --r.count;
    }
    r.changed.notify_all();
}

} // namespace tv2port

extern "C" int tv2port_wait_game_threads(int milliseconds, void** out, int capacity) {
    using namespace tv2port;
    LiveThreads& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    r.changed.wait_for(guard, std::chrono::milliseconds(std::max(milliseconds, 0)),
                       [&] { return r.count == 0; });
    int n = r.count;
    for (int i = 0; out && i < n && i < capacity && i < named_capacity; ++i) out[i] = r.routines[i];
    return n;
}
