// The handle table: handle numbering, slot reuse, refused values, the kind filter and the
// per-thread last error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

#include "windows.h"
#include "winport/core/handles.h"

namespace {

using tv2port::handle_close;
using tv2port::handle_get;
using tv2port::handle_new;

// Exercises a process-wide table that maps handle numbers to objects, from creation through lookup
// to closing. The table owns what handle_new accepts, and handle_close deletes the object, which
// Probe makes visible by counting destructor runs through a pointer. As the tests share the table,
// they close what they open, since the first one expects numbering to start at 256. The last test
// covers the error code kept beside it for each thread.
struct Probe : tv2port::HandleObject {
    // type belongs to the base class, so it is assigned in the body and cannot stand in the
    // initializer list.
    Probe(int kind, int* destroyed) : destroyed(destroyed) { type = kind; }
    ~Probe() override {
        // Tests that do not count destructions pass null.
        if (destroyed) ++*destroyed;
    }
    int* destroyed;
};

// Closes another handle from its destructor, which deadlocks if the table lock were held.
struct Closer : tv2port::HandleObject {
    explicit Closer(HANDLE other) : other(other) { type = tv2port::handle_type::event; }
    ~Closer() override { closed_other = handle_close(other); }
    HANDLE other;
    // Static because the Closer is already deleted when the test reads the result.
    static inline bool closed_other = false;
};

HANDLE value(intptr_t v) {
    return reinterpret_cast<HANDLE>(v);
}

TEST(HandleTable, NumbersSlotsFrom256AndReusesTheFirstEmpty) {
    int destroyed = 0;
    HANDLE a = handle_new(new Probe(tv2port::handle_type::file, &destroyed));
    HANDLE b = handle_new(new Probe(tv2port::handle_type::find, &destroyed));
    EXPECT_EQ(a, value(256));
    // Handles go up in steps of 4, so slot 0 is 256 and slot 1 is 260.
    EXPECT_EQ(b, value(260));

    EXPECT_TRUE(handle_close(a));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(handle_close(a)) << "a closed handle names nothing";
    EXPECT_EQ(handle_get(a, 0), nullptr);

    HANDLE c = handle_new(new Probe(tv2port::handle_type::mutex, &destroyed));
    // The number is reused, so a and c are equal from here on; closing a again would close the
    // mutex.
    EXPECT_EQ(c, value(256));
    EXPECT_NE(handle_get(b, 0), nullptr) << "260 stays valid";
    EXPECT_EQ(handle_get(c, 0)->type, tv2port::handle_type::mutex);

    EXPECT_TRUE(handle_close(b));
    EXPECT_TRUE(handle_close(c));
    EXPECT_EQ(destroyed, 3);
}

// The lowest empty slot is taken whatever the order of closing, also with many handles open and
// across the range the pseudo handles keep.
TEST(HandleTable, TheLowestEmptySlotIsTakenAmongManyHandles) {
    std::vector<HANDLE> open;
    // 8000 is enough to cross the gap: from an empty table, 256 + 4 * 7104 = 0x7000, so open[7104]
    // is the first that has to jump to 0x17300 or beyond.
    for (int i = 0; i < 8000; i++)
        open.push_back(handle_new(new Probe(tv2port::handle_type::event, nullptr)));
    const uintptr_t skipped_from = 0x7000, skipped_to = 0x7300 + 0x10000;
    for (HANDLE h : open) {
        const uintptr_t v = reinterpret_cast<uintptr_t>(h);
        ASSERT_TRUE(v < skipped_from || v >= skipped_to) << v;
    }
    // Closed in the order 5000, 20, 7000 but handed out again as 20, 5000, 7000, so neither the
    // latest nor the earliest closed slot is preferred.
    ASSERT_TRUE(handle_close(open[5000]));
    ASSERT_TRUE(handle_close(open[20]));
    ASSERT_TRUE(handle_close(open[7000]));
    EXPECT_EQ(handle_new(new Probe(tv2port::handle_type::event, nullptr)), open[20]);
    EXPECT_EQ(handle_new(new Probe(tv2port::handle_type::event, nullptr)), open[5000]);
    EXPECT_EQ(handle_new(new Probe(tv2port::handle_type::event, nullptr)), open[7000]);
    // With the three holes filled, the table grows at its end, one step of 4 past the last handle.
    const HANDLE next = handle_new(new Probe(tv2port::handle_type::event, nullptr));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(next), reinterpret_cast<uintptr_t>(open.back()) + 4);
    open.push_back(next);
    for (HANDLE h : open) EXPECT_TRUE(handle_close(h));
}

TEST(HandleTable, KindFilterAndAnyKind) {
    HANDLE h = handle_new(new Probe(tv2port::handle_type::file, nullptr));
    EXPECT_NE(handle_get(h, tv2port::handle_type::any), nullptr);
    EXPECT_NE(handle_get(h, tv2port::handle_type::file), nullptr);
    // A handle of another kind gives null, just like a handle that names nothing.
    EXPECT_EQ(handle_get(h, tv2port::handle_type::find), nullptr);
    EXPECT_EQ(tv2port::handle_get_as<Probe>(h, tv2port::handle_type::file)->type, tv2port::handle_type::file);
    // Closing does not look at the kind.
    EXPECT_TRUE(handle_close(h));
}

TEST(HandleTable, RefusesValuesThatNameNoSlot) {
    // An open handle at 256 makes the near misses count: 257 and 258 must not be rounded down to
    // it.
    HANDLE h = handle_new(new Probe(tv2port::handle_type::file, nullptr));
    // Each value fails for its own reason: 0 and 255 lie below the first slot, 257 and 258 are not
    // multiples of 4, 0x7100 and 0x7300 fall in the skipped range. INTPTR_MAX - 3 is a multiple of
    // 4, so only the check against the table's size can refuse it.
    for (intptr_t v : {intptr_t{0}, intptr_t{255}, intptr_t{257}, intptr_t{258}, intptr_t{-1},
                       intptr_t{0x7100}, intptr_t{0x7300}, INTPTR_MAX - 3}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(handle_get(value(v), 0), nullptr);
        EXPECT_FALSE(handle_close(value(v)));
    }
    EXPECT_FALSE(handle_close(INVALID_HANDLE_VALUE));
    EXPECT_NE(handle_get(h, 0), nullptr) << "refused values leave the table alone";
    EXPECT_TRUE(handle_close(h));
    // A null object takes no slot and gives a null handle.
    EXPECT_EQ(handle_new(nullptr), nullptr);
}

TEST(HandleTable, DestructorMayUseTheTable) {
    int destroyed = 0;
    HANDLE inner = handle_new(new Probe(tv2port::handle_type::file, &destroyed));
    HANDLE outer = handle_new(new Closer(inner));
    // Closing outer runs ~Closer, which calls handle_close for inner within the same call;
    // destroyed reaches 1 only if that nested close went through.
    EXPECT_TRUE(handle_close(outer));
    EXPECT_TRUE(Closer::closed_other);
    EXPECT_EQ(destroyed, 1);
}

TEST(HandleTable, ThreadsCreateAndCloseWithoutLosingObjects) {
    int destroyed[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&destroyed, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread has its own kind, 1 to 4, and its own counter. The counters need no
                // lock, and a lookup that met another thread's object would fail on the kind.
                HANDLE h = handle_new(new Probe(t + 1, &destroyed[t]));
                ASSERT_NE(handle_get(h, t + 1), nullptr);
                ASSERT_TRUE(handle_close(h));
            }
        });
    }
    // The counters may be read only after all threads have ended.
    for (auto& t : threads) t.join();
    for (int d : destroyed) EXPECT_EQ(d, 200);
}

// At namespace scope because std::atexit takes a plain function pointer, so its lambda cannot
// capture a local.
HANDLE late_handle = nullptr;

TEST(HandleTableDeathTest, ExitTimeDestructorsAfterTheTableFindItEmpty) {
    // This style runs the test binary anew for the child, so the table has not been created by
    // earlier tests. Without that, the handler below would be registered after the table and run
    // before it is freed, as exit handlers run in reverse order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the table exists, so it runs after the table is freed.
            std::atexit([] {
                bool empty = !handle_close(late_handle) && handle_get(late_handle, 0) == nullptr;
                auto* extra = new Probe(tv2port::handle_type::file, nullptr);
                bool refused = handle_new(extra) == nullptr;
                // A refused object stays with the caller, who has to delete it.
                delete extra;
                // _exit ends the process inside the handler with a status that carries the result:
                // 7 if all held, 8 if not. Had the handler not run, the status would be the 0
                // given to std::exit.
                _exit(empty && refused ? 7 : 8);
            });
            late_handle = handle_new(new Probe(tv2port::handle_type::file, nullptr));
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(5);
    std::thread other([] {
        // The 5 set by the main thread is not seen here, and the 18 set next does not reach the
        // main thread, which still reads 5 after the join.
        EXPECT_EQ(GetLastError(), 0u) << "a new thread starts at 0";
        SetLastError(18);
        EXPECT_EQ(GetLastError(), 18u);
    });
    other.join();
    EXPECT_EQ(GetLastError(), 5u);
    // The tv2port functions and the Windows-style ones share one value per thread, so a code set
    // through either is read through both.
    tv2port::set_last_error(ERROR_INVALID_HANDLE);
    EXPECT_EQ(tv2port::last_error(), 6u);
    EXPECT_EQ(GetLastError(), 6u);
}

} // namespace
