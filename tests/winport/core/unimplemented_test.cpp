// The unimplemented-function report, the trace lines and the initialiser marks.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "winport/core/unimplemented.h"

namespace {

// Checks function reports, trace lines and initialiser marks, partly through text caught from
// stderr and partly through counts read back from the port. Counts last as long as the process, so
// the tests use function names of their own, and two cases run as death tests in a fresh process.
// EnvGuard puts a variable back as it was when a test ends.
struct EnvGuard {
    explicit EnvGuard(const char* name) : name(name) {
        // Copied, because a later setenv may invalidate the pointer; had keeps a variable set to
        // "" apart from one that was not set.
        if (const char* v = std::getenv(name)) old = v, had = true;
    }
    ~EnvGuard() {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::string old;
    bool had = false;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Unimplemented, ReportsOncePerNameAndCountsEveryCall) {
    EnvGuard quiet("TV2_PORT_QUIET");
    unsetenv("TV2_PORT_QUIET");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) tv2port::unimplemented("ReportedThriceA");
    tv2port::unimplemented("ReportedOnceB");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(out, "tv2_port: ReportedThriceA not implemented (returns failure)\n"), 1u) << out;
    EXPECT_EQ(count_of(out, "tv2_port: ReportedOnceB not implemented (returns failure)\n"), 1u) << out;
    EXPECT_EQ(tv2port::unimplemented_calls("ReportedThriceA"), 3u);
    EXPECT_EQ(tv2port::unimplemented_calls("ReportedOnceB"), 1u);
    EXPECT_EQ(tv2port::unimplemented_calls("NeverCalled"), 0u);
}

TEST(Unimplemented, QuietEvenWhenEmptyStillCounts) {
    EnvGuard quiet("TV2_PORT_QUIET");
    setenv("TV2_PORT_QUIET", "", 1);
    testing::internal::CaptureStderr();
    tv2port::unimplemented("QuietName");
    tv2port::unimplemented("QuietName");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(tv2port::unimplemented_calls("QuietName"), 2u);
}

TEST(Trace, WritesOnlyWhenSet) {
    EnvGuard trace("TV2_PORT_TRACE");
    unsetenv("TV2_PORT_TRACE");
    testing::internal::CaptureStderr();
    tv2port::trace("open %s", "a.mix");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("TV2_PORT_TRACE", "0", 1);
    testing::internal::CaptureStderr();
    tv2port::trace("open %s", "a.mix");
    tv2port::trace("%d files", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tv2_port: open a.mix\ntv2_port: 2 files\n");
}

TEST(InitializerMarks, RecordLastIndexAndCount) {
    int units = -7;
    // Holds only while nothing in this process has made a mark; -1 means none, and a null pointer
    // just leaves out the count.
    EXPECT_EQ(tv2port_initterm_last(nullptr), -1);
    EXPECT_EQ(tv2port_initterm_last(&units), -1);
    EXPECT_EQ(units, 0);
    tv2port_initterm_mark(5);
    tv2port_initterm_mark(9);
    EXPECT_EQ(tv2port_initterm_last(&units), 9);
    EXPECT_EQ(units, 2);
}

TEST(InitializerMarksDeathTest, CrashTraceNamesTheLastMarkAndEndsWithTheSignal) {
    // The threadsafe style runs the binary afresh, so the marks of the test before are absent and
    // the trace says 1 unit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TV2_NATIVE_CRASH_TRACE", "", 1);
            tv2port_initterm_mark(3);
            raise(SIGILL);
        },
        testing::KilledBySignal(SIGILL), "tv2-native: signal 4 after initterm #3 \\(1 units\\)");
}

TEST(UnimplementedDeathTest, ReportStillWorksAfterItsSetIsFreed) {
    // Exit handlers run in reverse order, so the one registered before the first report runs after
    // whatever that report built is destroyed. A fresh process is needed, or earlier tests would
    // have built the set already. Status 7 means the late call's count read 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("TV2_PORT_QUIET");
            std::atexit([] {
                tv2port::unimplemented("LateName");
                _exit(tv2port::unimplemented_calls("LateName") == 0 ? 7 : 8);
            });
            tv2port::unimplemented("EarlyName");
            std::exit(0);
        },
        testing::ExitedWithCode(7), "LateName not implemented");
}

} // namespace
