// The host wrappers: wide-string length, clocks, thread ids, file times, volumes, registers.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <ucontext.h>
#include <unistd.h>

#include "tests/fixtures/temp_dir.h"
#include "winport/core/os.h"

namespace {

namespace os = tv2port::os;

TEST(Wlen, CountsUnitsBeforeTheFirstZero) {
    EXPECT_EQ(tv2port::wlen(nullptr), 0u);
    EXPECT_EQ(tv2port::wlen(u""), 0u);
    EXPECT_EQ(tv2port::wlen(u"\0abc"), 0u);
    EXPECT_EQ(tv2port::wlen(u"Vomir"), 5u);
    // 0x0100 has a zero low byte, which a scan by bytes would take for the end. 0xFFFF and the
    // lone surrogate 0xD800 count like other units, since nothing is decoded.
    const char16_t high[] = {0xFFFF, 0xD800, 0x0100, 0};
    EXPECT_EQ(tv2port::wlen(high), 3u) << "units are unsigned 16-bit, none is a terminator but 0";
}

TEST(MonotonicClock, NeverGoesBackAndCanBeReplaced) {
    uint64_t a = os::monotonic_ns();
    uint64_t b = os::monotonic_ns();
    EXPECT_LE(a, b);

    static uint64_t fake_now = 42;
    // The callbacks capture nothing, so the time they share is static. Sleeping moves it instead
    // of waiting: 42 + 1000 = 1042.
    static const os::Clock fake{[] { return fake_now; }, [](uint64_t ns) { fake_now += ns; }, nullptr};
    os::set_clock(&fake);
    EXPECT_EQ(os::monotonic_ns(), 42u);
    os::sleep_ns(1000);
    EXPECT_EQ(os::monotonic_ns(), 1042u);
    EXPECT_GE(os::host_monotonic_ns(), b) << "the host clock is still reachable";
    // Null brings the host clock back. Without this, later tests in the same program would keep
    // reading the fake time.
    os::set_clock(nullptr);
    EXPECT_GE(os::monotonic_ns(), b);
}

TEST(ThreadId, MatchesTheKernelIdOfThisAndAnotherThread) {
    EXPECT_EQ(os::thread_id(), static_cast<uint64_t>(gettid()));
    EXPECT_EQ(os::thread_id(pthread_self()), os::thread_id());

    // Zero stands for "not started yet", which works because a running thread's kernel id is not
    // zero.
    std::atomic<uint64_t> inside{0};
    std::atomic<bool> release{false};
    std::thread other([&] {
        inside = static_cast<uint64_t>(gettid());
        while (!release) std::this_thread::yield();
    });
    while (inside == 0) std::this_thread::yield();
    // The handle can be looked up only while the thread exists, so the thread spins on release
    // until this check is done. It must be released before join(), which would otherwise wait
    // forever.
    EXPECT_EQ(os::thread_id(other.native_handle()), inside.load());
    EXPECT_NE(inside.load(), os::thread_id());
    release = true;
    other.join();
}

TEST(FileTimes, ComeFromTheStatusRecord) {
    tv2test::TempDir dir;
    std::string path = dir.write("a.txt", "x");
    // The first entry is the access time and the second the modification time. All four numbers
    // differ, so swapped fields would show.
    timespec times[2] = {{1000, 5}, {2000, 7}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    os::FileTimes t;
    ASSERT_TRUE(os::file_times_of(path.c_str(), &t));
    EXPECT_EQ(t.accessed.seconds, 1000);
    EXPECT_EQ(t.accessed.nanoseconds, 5);
    EXPECT_EQ(t.modified.seconds, 2000);
    EXPECT_EQ(t.modified.nanoseconds, 7);
    // utimensat() cannot set a creation time, so only its sign can be checked.
    EXPECT_GE(t.created.seconds, 0);

    int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    os::FileTimes by_fd;
    EXPECT_TRUE(os::file_times_of(fd, &by_fd));
    close(fd);
    EXPECT_EQ(by_fd.modified.seconds, 2000);

    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(os::file_times(st).modified.seconds, 2000);

    EXPECT_FALSE(os::file_times_of(dir.file("missing").c_str(), &t));
}

TEST(Volume, FillsOnlyWhenTheFileSystemAnswers) {
    tv2test::TempDir dir;
    os::Volume v;
    ASSERT_TRUE(os::volume(dir.path().c_str(), &v));
    EXPECT_FALSE(v.mount_point.empty());
    char resolved[PATH_MAX];
    // The temporary folder may be reached through a link, so its real path is compared with the
    // mount point. rfind(x, 0) == 0 means "begins with x".
    ASSERT_NE(realpath(dir.path().c_str(), resolved), nullptr);
    EXPECT_EQ(std::string(resolved).rfind(v.mount_point, 0), 0u) << "the mount point holds the folder";
    EXPECT_FALSE(v.type_name.empty());
    EXPECT_GT(v.total_bytes, 0u);
    EXPECT_LE(v.free_bytes, v.total_bytes);

    // A failed query must leave the caller's record as it was, so it is filled with marks
    // beforehand.
    os::Volume untouched;
    untouched.mount_point = "keep";
    untouched.serial = 77;
    EXPECT_FALSE(os::volume(dir.file("no/such/folder").c_str(), &untouched));
    EXPECT_EQ(untouched.mount_point, "keep");
    EXPECT_EQ(untouched.serial, 77u);
}

TEST(PhysicalMemory, IsReported) {
    EXPECT_GT(os::physical_memory(), 0u);
}

TEST(FaultRegisters, ReadTheContextAndRefuseNull) {
    unsigned long pc = 1, lr = 2, fp = 3;
    EXPECT_FALSE(os::fault_registers(nullptr, &pc, &lr, &fp));
    EXPECT_EQ(pc, 1u);
    EXPECT_EQ(lr, 2u);
    EXPECT_EQ(fp, 3u);

    ucontext_t context{};
#if defined(__x86_64__)
    context.uc_mcontext.gregs[REG_RIP] = 0x1234;
    // x86-64 has no link register. On this platform the lr output carries the stack pointer, so
    // 0x5678 is expected there.
    context.uc_mcontext.gregs[REG_RSP] = 0x5678;
    context.uc_mcontext.gregs[REG_RBP] = 0x9abc;
    ASSERT_TRUE(os::fault_registers(&context, &pc, &lr, &fp));
    EXPECT_EQ(pc, 0x1234u);
    EXPECT_EQ(lr, 0x5678u);
    EXPECT_EQ(fp, 0x9abcu);
#else
    // On other processors only success is checked, because the register layout of the context
    // differs.
    EXPECT_TRUE(os::fault_registers(&context, &pc, &lr, &fp));
#endif
}

} // namespace
