// The live game-thread registry that a retiring edition waits on.
#include <gtest/gtest.h>

#include <thread>

#include "winport/core/live_threads.h"

namespace {
void routine_a() {}
void routine_b() {}
void* address(void (*f)()) { return reinterpret_cast<void*>(f); }
} // namespace

TEST(LiveThreads, WaitNamesTheThreadsStillRunning) {
    tv2port::live_thread_add(address(routine_a));
    tv2port::live_thread_add(address(routine_b));
    tv2port::live_thread_add(address(routine_a));
    void* out[2] = {};
    EXPECT_EQ(tv2port_wait_game_threads(0, out, 2), 3);
    EXPECT_EQ(out[0], address(routine_a));
    EXPECT_EQ(out[1], address(routine_b));

    // A thread that ends while the wait runs releases it.
    tv2port::live_thread_remove(address(routine_a));
    tv2port::live_thread_remove(address(routine_b));
    std::thread ending([] { tv2port::live_thread_remove(address(routine_a)); });
    EXPECT_EQ(tv2port_wait_game_threads(10000, nullptr, 0), 0);
    ending.join();
    // Removing more than was added changes nothing.
    tv2port::live_thread_remove(address(routine_a));
    EXPECT_EQ(tv2port_wait_game_threads(0, nullptr, 0), 0);
}
