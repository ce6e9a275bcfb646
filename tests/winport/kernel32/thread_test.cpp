// Game threads: stack, ids, finish, handle lifetime, the live-thread registry, the own process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "windows.h"
#include "winport/core/live_threads.h"

namespace {

// Shared by a test and its thread. It lives on the test's stack, so a test must see the thread
// finished, by its handle or by the registry, before it returns. With `go` left null the thread
// runs straight through.
struct Probe {
    HANDLE go = nullptr;
    DWORD id = 0;
    size_t stack = 0;
};

DWORD WINAPI probe_routine(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    pthread_attr_t attr;
    // Asks for the stack the running thread really has, not the size requested. If the query
    // fails, `stack` stays 0 and the size check in the test fails.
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
    // The call returns how many threads are still running when the time is up, so 0 means that all
    // have left. No list is wanted here, hence the null array.
    EXPECT_EQ(tv2port_wait_game_threads(10000, nullptr, 0), 0);
}

TEST(Threads, SmallStackRequestStillGetsOneMebibyteAndTheIdMatches) {
    Probe probe;
    DWORD id = 0;
    // Asks for 4096 bytes; the thread must still get at least 1 << 20, or 1048576.
    HANDLE thread = CreateThread(nullptr, 4096, probe_routine, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    // The thread fills in the probe, so its fields may be read only after this wait.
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
    // `go` must be set before the thread starts, because the routine reads it without a lock.
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, probe_routine, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 10), WAIT_TIMEOUT);
    void* running[4] = {};
    // With a time of 0 this only looks: it returns the count and fills the array with the start
    // routines of the running threads.
    EXPECT_EQ(tv2port_wait_game_threads(0, running, 4), 1);
    EXPECT_EQ(running[0], reinterpret_cast<void*>(probe_routine));

    // The event in front stays unsignalled, so the wait can end only through the thread, at index
    // 1. It also mixes two kinds of object in one wait.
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
    // With its handle closed, the registry is the one way left to learn that the thread has ended.
    // This must come before the check below and before `probe` goes out of scope.
    expect_no_game_threads();
    // The new event was created unsignalled. It would be signalled here if the ending thread still
    // announced itself through its old handle value.
    EXPECT_EQ(WaitForSingleObject(reuse, 0), WAIT_TIMEOUT);
    CloseHandle(reuse);
    CloseHandle(probe.go);
}

TEST(Threads, NoRoutineNoThread) {
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    // The refused create must not leave an entry in the registry either.
    EXPECT_EQ(tv2port_wait_game_threads(0, nullptr, 0), 0);
}

TEST(Process, OwnProcessAndWhatIsNotSupported) {
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(~uintptr_t{0}));
    DWORD code = 99;
    // The own process reports 0 although it is running, whereas a started program reports 259
    // until it ends.
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, 0u);
    // The number refers to no process, so ending it is refused, while setting a thread's priority
    // succeeds without regard to the handle.
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x104), 3));
    EXPECT_TRUE(SetThreadPriority(reinterpret_cast<HANDLE>(0x104), THREAD_PRIORITY_HIGHEST));
}

// Starts `line` as the program `program`; the handle, or null.
HANDLE Start(const char* program, std::string line, DWORD flags = 0, DWORD* id = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    // CreateProcessA takes a writable command line, so `line` is passed by value and its own
    // buffer handed over.
    if (!CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &information))
        return nullptr;
    // No thread handle is given out, so the caller has just the process handle to close.
    EXPECT_EQ(information.hThread, nullptr);
    if (id) *id = information.dwProcessId;
    return information.hProcess;
}

// The exit code once the program has ended within ten seconds; 0xFFFF when it has not.
DWORD Exit_Code_Of(HANDLE process) {
    // A host exit code is at most 255, so 0xFFFF cannot be mistaken for one.
    DWORD code = 0xFFFF;
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        return 0xFFFF;
    return code;
}

TEST(Process, AStartedProgramIsWaitedForAndGivesItsArgumentsAndExitCode) {
    // The quoted words reach the program as one argument each; no shell reads the line.
    HANDLE const exits = Start("/bin/sh", "sh -c \"exit \\\"3\\\"\"");
    ASSERT_NE(exits, nullptr);
    EXPECT_EQ(Exit_Code_Of(exits), 3u);
    EXPECT_EQ(WaitForSingleObject(exits, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(exits));

    // Without the application name the first word names the program.
    HANDLE const words = Start(nullptr, "/bin/sh -c \"test x = x\"");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(Exit_Code_Of(words), 0u);
    CloseHandle(words);

    SetLastError(0);
    // A missing program is reported by the create itself, not later through an exit code.
    EXPECT_EQ(Start("/nonexistent/router", "router 10.0.0.1"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Process, ARunningProgramTimesOutStillActiveUntilEndedWithTheGivenCode) {
    DWORD id = 0;
    HANDLE const sleeper = Start("/bin/sleep", "sleep 30", 0x200, &id);
    ASSERT_NE(sleeper, nullptr);
    // A process group of its own, so that ending the group ends nothing of ours.
    EXPECT_EQ(getpgid(pid_t(id)), pid_t(id));
    EXPECT_EQ(WaitForSingleObject(sleeper, 50), DWORD(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(sleeper, &code));
    EXPECT_EQ(code, 259u);
    EXPECT_TRUE(TerminateProcess(sleeper, 4));
    // A timeout of 0 is enough, so TerminateProcess must not return before the end of the program
    // can be seen.
    EXPECT_EQ(WaitForSingleObject(sleeper, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(sleeper, &code));
    EXPECT_EQ(code, 4u);
    // Once ended, it cannot be ended again.
    EXPECT_FALSE(TerminateProcess(sleeper, 5));
    EXPECT_TRUE(CloseHandle(sleeper));
    EXPECT_FALSE(TerminateProcess(sleeper, 5));
}

TEST(Process, WithoutInheritedHandlesTheProgramGetsNoneOfOurFiles) {
    int const file = open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    // The copy has a fixed number so that the command below can name it. A descriptor made by dup2
    // stays open across exec, so starting the program has to keep it out.
    int const kept = dup2(file, 57);
    ASSERT_EQ(kept, 57);
    HANDLE const looks = Start("/bin/sh", "sh -c \"test -e /proc/self/fd/57\"");
    ASSERT_NE(looks, nullptr);
    // The shell's test gives 1 when the path does not exist, so 1 means the descriptor did not get
    // through.
    EXPECT_EQ(Exit_Code_Of(looks), 1u);
    CloseHandle(looks);
    close(kept);
    close(file);
}

TEST(Process, TerminateEndsAtOnceWithTheCode) {
    // EXPECT_EXIT runs the call in a child process, so the test program itself survives and can
    // check the code.
    EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 7), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(ExitProcess(5), ::testing::ExitedWithCode(5), "");
}

TEST(Process, StartupInfoIsClearedWithinTheRecordWhateverItsSizeSays) {
    // Sixteen bytes behind the record serve as a guard. The size claimed below reaches far past
    // them, and clearing by that size would overwrite them.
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
