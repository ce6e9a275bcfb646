// Events, mutexes, named objects, waits and critical sections across threads.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "windows.h"
#include "winport/core/handles.h"
#include "winport/kernel32/kernel_objects.h"

namespace {

// Runs `body` on another thread and returns its result.
template <typename Body> auto on_other_thread(Body body) {
    // The thread writes `result` by reference, and the join comes before the return, so the caller
    // reads a finished value. Each call starts a fresh thread, so a mutex check made through here
    // comes from a thread that does not yet own anything. The result type must be
    // default-constructible.
    decltype(body()) result{};
    std::thread other([&] { result = body(); });
    other.join();
    return result;
}

TEST(KernelGlobals, LauncherTextsStartEmpty) {
    EXPECT_EQ(tv2port::launcher_event_name, "");
    EXPECT_EQ(tv2port::launcher_text, "");
}

TEST(Events, AutoResetSignalPassesExactlyOneWaiter) {
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    // The event is signalled before either waiter exists, so the signal has to be remembered until
    // someone waits.
    ASSERT_TRUE(SetEvent(e));
    // Whichever waiter comes first takes the one signal; the other must time out.
    DWORD results[2] = {};
    std::thread a([&] { results[0] = WaitForSingleObject(e, 100); });
    std::thread b([&] { results[1] = WaitForSingleObject(e, 100); });
    a.join();
    b.join();
    // WAIT_OBJECT_0 is 0 and WAIT_TIMEOUT is 258. One winner and one loser add up to 258, two
    // winners to 0 and two losers to 516. With the next check, which demands a winner, the other
    // result can only be a timeout.
    EXPECT_EQ(results[0] + results[1], WAIT_TIMEOUT) << results[0] << " " << results[1];
    EXPECT_TRUE(results[0] == WAIT_OBJECT_0 || results[1] == WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(Events, ManualResetReleasesEveryWaiterAndStaysSignalled) {
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::thread> waiters;
    // The results start at 1, so a waiter that wrote nothing cannot pass for WAIT_OBJECT_0, which
    // is 0.
    DWORD results[4] = {1, 1, 1, 1};
    // Each thread writes its own array element, so the results need no lock. SetEvent may run
    // before some threads have begun to wait. With a manual-reset event both early and late
    // waiters get through, so the infinite waits end either way.
    for (DWORD& r : results) waiters.emplace_back([&r, e] { r = WaitForSingleObject(e, INFINITE); });
    ASSERT_TRUE(SetEvent(e));
    for (auto& w : waiters) w.join();
    for (DWORD r : results) EXPECT_EQ(r, WAIT_OBJECT_0);
    // Two waits in a row succeed because a wait does not use up a manual-reset signal; it takes
    // ResetEvent to clear it.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(Events, InitialStateAndWrongHandles) {
    // The third argument creates the event signalled. It is auto-reset, so the first wait takes
    // that signal and the second finds none.
    HANDLE e = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    // These handles are live but of the other kind. The calls must check the kind of object, not
    // just that the handle resolves.
    EXPECT_FALSE(SetEvent(m));
    EXPECT_FALSE(ResetEvent(m));
    EXPECT_FALSE(ReleaseMutex(e));
    EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(0x9990)));
    CloseHandle(m);
    CloseHandle(e);
}

TEST(NamedObjects, SecondCreateFindsTheFirstAndNamesAreCaseSensitive) {
    // A nonzero start value shows that a create which makes a new object resets the last error to
    // 0. Callers tell a new object from a found one by that value alone.
    SetLastError(77);
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "Tv2NamedEvent");
    EXPECT_EQ(GetLastError(), 0u);
    // The flags ask for an auto-reset, signalled event, the opposite of the first create. The
    // object found by name keeps its own settings, so it is still unsignalled below.
    HANDLE again = CreateEventA(nullptr, FALSE, TRUE, "Tv2NamedEvent");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(again, first);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT) << "the second create's flags must not apply";

    HANDLE other_case = CreateEventA(nullptr, TRUE, FALSE, "tv2namedevent");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_NE(other_case, first);

    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Tv2NamedMutex");
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "Tv2NamedMutex"), mutex);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Tv2NamedEvent"), first);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Tv2NamedMutex"), mutex);
    // Events and mutexes share one set of names, and opening looks at the name alone: asking for a
    // mutex under an event's name gives the event's handle.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Tv2NamedEvent"), first);
    SetLastError(0);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Tv2NoSuchName"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, nullptr), nullptr);
    // Creating or opening an existing name gave back the same handle value, not a further one, so
    // each object is closed once.
    for (HANDLE h : {first, other_case, mutex}) CloseHandle(h);
}

TEST(NamedObjects, ClosedNameNeverResolvesToALaterObject) {
    HANDLE named = CreateEventA(nullptr, FALSE, FALSE, "Tv2ShortLived");
    ASSERT_TRUE(CloseHandle(named));
    // The next object takes the freed handle value.
    HANDLE unrelated = CreateMutexA(nullptr, FALSE, nullptr);
    // The checks below mean something only if the freed value is really used again, hence the
    // assert. A name entry left behind by the close would now lead to this mutex.
    ASSERT_EQ(unrelated, named);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Tv2ShortLived"), nullptr);
    HANDLE fresh = CreateEventA(nullptr, FALSE, FALSE, "Tv2ShortLived");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_NE(fresh, unrelated);
    CloseHandle(fresh);
    CloseHandle(unrelated);
}

TEST(NamedObjects, RacingCreatesMakeOneObject) {
    HANDLE got[8] = {};
    std::vector<std::thread> creators;
    // Looking up the name and creating the object must be one step under a lock. Otherwise two
    // threads could both miss the name and each make an event, and the handles would differ.
    for (HANDLE& h : got) creators.emplace_back([&h] { h = CreateEventA(nullptr, TRUE, FALSE, "Tv2Raced"); });
    for (auto& c : creators) c.join();
    for (HANDLE h : got) EXPECT_EQ(h, got[0]);
    // All eight creates gave the same handle, so one close is enough.
    CloseHandle(got[0]);
}

TEST(Mutexes, InitialOwnerHoldsRecursivelyAndOthersTimeOut) {
    // The creating thread starts as owner with a count of 1, and the wait below raises it to 2. It
    // therefore takes two releases before another thread could get the mutex, and a third must
    // fail.
    HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_EQ(on_other_thread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT);
    // A short timeout as well as 0, so that both the immediate check and a wait that really blocks
    // are covered.
    EXPECT_EQ(on_other_thread([m] { return WaitForSingleObject(m, 20); }), WAIT_TIMEOUT);
    ASSERT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(on_other_thread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT) << "held twice";
    ASSERT_TRUE(ReleaseMutex(m));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(m)) << "no longer held";
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    CloseHandle(m);
}

TEST(Mutexes, ReleaseByANonOwnerFailsAndLeavesTheHolder) {
    HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
    struct Outcome {
        BOOL released;
        DWORD error;
    };
    // The last error belongs to the thread that made the call, so it is read there and carried
    // back with the result. Reading it on the test's thread would show another thread's value.
    Outcome outcome = on_other_thread([m] {
        SetLastError(0);
        BOOL r = ReleaseMutex(m);
        return Outcome{r, GetLastError()};
    });
    EXPECT_FALSE(outcome.released);
    EXPECT_EQ(outcome.error, ERROR_NOT_OWNER);
    EXPECT_EQ(on_other_thread([m] { return WaitForSingleObject(m, 0); }), WAIT_TIMEOUT);

    // Once the holder lets go, a waiting thread gets it and holds it until it releases.
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The waiter blocks on the mutex, reports through `taken` that it has it, then keeps it until
    // `done`. The two events fix the order, so the checks in between do not depend on timing.
    std::thread waiter([&] {
        EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
        SetEvent(taken);
        WaitForSingleObject(done, INFINITE);
        EXPECT_TRUE(ReleaseMutex(m));
    });
    ASSERT_TRUE(ReleaseMutex(m));
    // Once `taken` is signalled the waiter surely owns the mutex, so the zero-timeout wait below
    // must fail. Without this step it could win the mutex before the waiter does.
    ASSERT_EQ(WaitForSingleObject(taken, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
    SetEvent(done);
    // The join ensures that the waiter's release has happened before the mutex is tried again.
    waiter.join();
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    for (HANDLE h : {m, taken, done}) CloseHandle(h);
}

// The least a handle can refer to: an object with a type set and nothing to wait for. It shows
// that a valid handle alone is not enough for a wait.
class NotWaitable : public tv2port::HandleObject {
public:
    NotWaitable() { type = 1; }
};

TEST(Waits, HandlesThatCannotBeWaitedOn) {
    HANDLE file_like = tv2port::handle_new(new NotWaitable);
    EXPECT_EQ(WaitForSingleObject(file_like, 0), WAIT_FAILED);
    // The timeout is infinite on purpose: a bad handle must be refused at once, and treating it as
    // merely unsignalled would hang the test. The values include null and all bits set.
    for (uintptr_t bad : {uintptr_t{0}, uintptr_t{255}, uintptr_t{257}, ~uintptr_t{0}, uintptr_t{0x7100}})
        EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(bad), INFINITE), WAIT_FAILED) << bad;
    CloseHandle(file_like);

    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The same array with a correct count merely times out, so the failures below come from the
    // count or the pointer.
    EXPECT_EQ(WaitForMultipleObjects(1, &e, FALSE, 0), WAIT_TIMEOUT);
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(0, &e, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(1, nullptr, FALSE, 0), WAIT_FAILED);
    // One entry more than the limit, all of them live handles, so the count is the one thing
    // wrong.
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    for (HANDLE& h : many) h = e;
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, 0), WAIT_FAILED);
    CloseHandle(e);
}

TEST(Waits, AnyGivesTheFirstSignalledIndex) {
    // The middle entry is a handle to nothing. A wait for any one object passes over it instead of
    // failing, and it still counts as an index, so the third event gives WAIT_OBJECT_0 + 2.
    HANDLE e[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), reinterpret_cast<HANDLE>(0x9990),
                   CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    SetEvent(e[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT) << "the auto-reset event was taken";
    // The signal may come before or during the wait; an infinite wait that has already begun must
    // be woken by it.
    std::thread setter([&] { SetEvent(e[0]); });
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(e[0]);
    CloseHandle(e[2]);
}

TEST(Waits, AllTakesEverythingOrNothing) {
    HANDLE e[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                   CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE three[3] = {e[0], m, e[1]};
    SetEvent(e[0]);
    // At this point the first event is signalled and the mutex is free, but the last event is not,
    // so the wait cannot be satisfied as a whole.
    EXPECT_EQ(WaitForMultipleObjects(3, three, TRUE, 0), WAIT_TIMEOUT);
    // The failed pass gave back the event and the mutex it took.
    EXPECT_EQ(on_other_thread([m] { return WaitForSingleObject(m, 0) == WAIT_OBJECT_0 && ReleaseMutex(m); }),
              TRUE);
    // The first event is not set again. The wait below can succeed only because the failed one
    // left its signal in place.
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, three, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(e[1], 0), WAIT_TIMEOUT);
    // The successful wait made this thread the owner, so the release succeeds.
    EXPECT_TRUE(ReleaseMutex(m));

    // Signalled in the reverse of the array order, so the wait may see the second event alone and
    // must then go on waiting for the first.
    std::thread setter([&] {
        SetEvent(e[1]);
        SetEvent(e[0]);
    });
    EXPECT_EQ(WaitForMultipleObjects(2, e, TRUE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    for (HANDLE h : {e[0], e[1], m}) CloseHandle(h);
}

TEST(CriticalSections, ZeroFilledSectionExcludesAndNests) {
    CRITICAL_SECTION section;
    // No InitializeCriticalSection call: a section of zero bytes must already work as an unlocked
    // one.
    std::memset(&section, 0, sizeof section);
    // A plain variable, so that updates from two threads at once would lose counts and show up in
    // the total.
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            EnterCriticalSection(&section);
            ++counter;
            // This leave ends the inner level only. The increment after it is still protected, and
            // a section that opened here would lose counts.
            LeaveCriticalSection(&section);
            ++counter;
            LeaveCriticalSection(&section);
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    // Three threads, two increments per round and 20000 rounds give 120000.
    EXPECT_EQ(counter, 3 * 2 * 20000);
    DeleteCriticalSection(&section);
}

TEST(CriticalSections, LeaveByANonHolderDoesNotRelease) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    std::thread stranger([&] { LeaveCriticalSection(&section); });
    stranger.join();
    // Still held: another thread's enter must wait for our leave.
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        EnterCriticalSection(&section);
        SetEvent(entered);
        LeaveCriticalSection(&section);
    });
    // The timeout shows that the second thread is still blocked in its enter, so the stranger's
    // leave changed nothing.
    EXPECT_EQ(WaitForSingleObject(entered, 20), WAIT_TIMEOUT);
    LeaveCriticalSection(&section);
    EXPECT_EQ(WaitForSingleObject(entered, INFINITE), WAIT_OBJECT_0);
    other.join();
    CloseHandle(entered);
    DeleteCriticalSection(&section);
}

TEST(Interlocked, ConcurrentCountsAreExact) {
    LONG value = 0;
    // Both calls return the new value, not the old one.
    EXPECT_EQ(InterlockedIncrement(&value), 1);
    EXPECT_EQ(InterlockedDecrement(&value), 0);
    EXPECT_EQ(InterlockedDecrement(&value), -1);
    auto up = [&] {
        for (int i = 0; i < 10000; ++i) InterlockedIncrement(&value);
    };
    std::thread a(up), b(up);
    a.join();
    b.join();
    // Two threads add 10000 each to the -1 left above, which gives 19999.
    EXPECT_EQ(value, 19999);
}

} // namespace
