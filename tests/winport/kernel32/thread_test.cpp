// Game threads: stack, ids, finish, handle lifetime, the live-thread registry, the own process.
#include <gtest/gtest.h>

#include <cstring>

#include <pthread.h>

#include "windows.h"
#include "winport/core/live_threads.h"

namespace {

struct Probe {
    HANDLE go = nullptr;
    DWORD id = 0;
    size_t stack = 0;
};

DWORD WINAPI probe_routine(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &probe->stack);
        pthread_attr_destroy(&attr);
    }
    probe->id = GetCurrentThreadId();
    if (probe->go) WaitForSingleObject(probe->go, INFINITE);
    return 0;
}

// Until every thread of the test has left the registry, so the next test starts clean.
void expect_no_game_threads() {
    EXPECT_EQ(tv2port_wait_game_threads(10000, nullptr, 0), 0);
}

TEST(Threads, SmallStackRequestStillGetsOneMebibyteAndTheIdMatches) {
    Probe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 4096, probe_routine, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_GE(probe.stack, size_t{1} << 20);
    EXPECT_EQ(id, probe.id);
    EXPECT_NE(id, GetCurrentThreadId());
    // A finished thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    expect_no_game_threads();
}

TEST(Threads, RunningThreadIsRegisteredAndTimesOutUntilItEnds) {
    Probe probe;
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, probe_routine, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    void* running[4] = {};
    EXPECT_EQ(tv2port_wait_game_threads(0, running, 4), 1);
    EXPECT_EQ(running[0], reinterpret_cast<void*>(probe_routine));

    HANDLE pair[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), thread};
    SetEvent(probe.go);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    CloseHandle(pair[0]);
    CloseHandle(thread);
    CloseHandle(probe.go);
    expect_no_game_threads();
}

TEST(Threads, ClosingTheHandleOfARunningThreadIsSafe) {
    Probe probe;
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, probe_routine, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(CloseHandle(thread));
    // A new object takes the closed handle; the finishing thread must not touch it.
    HANDLE reuse = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetEvent(probe.go);
    expect_no_game_threads();
    EXPECT_EQ(WaitForSingleObject(reuse, 0), WAIT_TIMEOUT);
    CloseHandle(reuse);
    CloseHandle(probe.go);
}

TEST(Threads, NoRoutineNoThread) {
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(tv2port_wait_game_threads(0, nullptr, 0), 0);
}

TEST(Process, OwnProcessAndWhatIsNotSupported) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(~uintptr_t{0}));
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x104), 3));

    SetLastError(0);
    EXPECT_FALSE(
        CreateProcessA("x.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), 120u);
    EXPECT_TRUE(SetThreadPriority(reinterpret_cast<HANDLE>(0x104), THREAD_PRIORITY_HIGHEST));
}

TEST(Process, TerminateEndsAtOnceWithTheCode) {
    EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 7), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(ExitProcess(5), ::testing::ExitedWithCode(5), "");
}

TEST(Process, StartupInfoIsClearedWithinTheRecordWhateverItsSizeSays) {
    unsigned char buffer[sizeof(STARTUPINFOA) + 16];
    std::memset(buffer, 0xAA, sizeof buffer);
    auto* info = reinterpret_cast<STARTUPINFOA*>(buffer);
    info->cb = 0x7FFFFFFF;
    GetStartupInfoA(info);
    EXPECT_EQ(info->cb, sizeof(STARTUPINFOA));
    EXPECT_EQ(info->lpTitle, nullptr);
    EXPECT_EQ(info->dwFlags, 0u);
    for (size_t i = sizeof(STARTUPINFOA); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAA) << i;
}

} // namespace
