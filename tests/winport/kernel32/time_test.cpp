// The Windows time functions: file-time, calendar and DOS conversions with their ranges, the
// date and time texts, the clocks on the game clock and sleeping on the monotonic clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>
#include <string>

#include "tests/fixtures/fake_clock.h"
#include "windows.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/kernel32/clocks.h"

namespace {

// The Unix epoch as a FILETIME, which counts steps of 100 ns from 1601-01-01: 11,644,473,600
// seconds times 10,000,000.
constexpr uint64_t epoch = 116'444'736'000'000'000ull;

// A FILETIME is two 32-bit halves. This splits a 64-bit count into them, and `value` below joins
// them again.
FILETIME ft(uint64_t v) {
    return {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
uint64_t value(const FILETIME& f) {
    return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}
// The 0 in third place is the day of the week, which the conversion to a file time ignores.
SYSTEMTIME st(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    return {y, mo, 0, d, h, mi, s, ms};
}

TEST(FileTime, ToSystemTimeFromTheUnixEpochOn) {
    SYSTEMTIME s{};
    FILETIME at_epoch = ft(epoch);
    ASSERT_TRUE(FileTimeToSystemTime(&at_epoch, &s));
    EXPECT_EQ(s.wYear, 1970);
    EXPECT_EQ(s.wMonth, 1);
    EXPECT_EQ(s.wDay, 1);
    EXPECT_EQ(s.wDayOfWeek, 4);
    // The fields are unsigned, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(s.wHour + s.wMinute + s.wSecond + s.wMilliseconds, 0);

    // One step of 100 ns too early. The conversion refuses times before 1970, although a FILETIME
    // can hold them.
    FILETIME before = ft(epoch - 1);
    SetLastError(0);
    EXPECT_FALSE(FileTimeToSystemTime(&before, &s));
    EXPECT_EQ(GetLastError(), 0u) << "no error is set for a time before 1970";

    // The last 5,000,000 steps are half a second, hence the 500 milliseconds. In the list below
    // the weekday, 3 for Wednesday, comes before the day of the month.
    FILETIME summer = ft(126'387'216'005'000'000ull);
    ASSERT_TRUE(FileTimeToSystemTime(&summer, &s));
    EXPECT_EQ((std::vector<int>{s.wYear, s.wMonth, s.wDayOfWeek, s.wDay, s.wHour, s.wMinute, s.wSecond,
                                s.wMilliseconds}),
              (std::vector<int>{2001, 7, 3, 4, 12, 0, 0, 500}));

    // This many steps reach about the year 60056, which still fits the 16-bit year.
    FILETIME last = ft(UINT64_MAX);
    EXPECT_TRUE(FileTimeToSystemTime(&last, &s)) << "the largest value still has a calendar date";
}

TEST(FileTime, FromSystemTime) {
    // The way back starts at 1601, which gives 0, so it covers dates that FileTimeToSystemTime
    // refuses. Hour 36 is not an error but carries over: the result is 12:00 a day later.
    const struct {
        SYSTEMTIME in;
        uint64_t out;
    } cases[] = {
        {st(2001, 7, 4, 12, 0, 0, 500), 126'387'216'005'000'000ull},
        {st(1970, 1, 1), epoch},
        {st(1601, 1, 1), 0},
        {st(2001, 7, 4, 36, 0, 0, 500), 126'387'216'005'000'000ull + 24ull * 3600 * 10'000'000},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        FILETIME f{};
        SYSTEMTIME in = cases[i].in;
        in.wDayOfWeek = 6; // not used
        ASSERT_TRUE(SystemTimeToFileTime(&in, &f)) << i;
        EXPECT_EQ(value(f), cases[i].out) << i;
    }
    FILETIME carried{}, next_year{};
    SYSTEMTIME month13 = st(2001, 13, 1), january = st(2002, 1, 1);
    ASSERT_TRUE(SystemTimeToFileTime(&month13, &carried));
    ASSERT_TRUE(SystemTimeToFileTime(&january, &next_year));
    EXPECT_EQ(value(carried), value(next_year)) << "fields out of range carry over";

    // The 42 is a marker: a failed conversion must leave the output as it was.
    FILETIME untouched = ft(42);
    SYSTEMTIME too_early = st(1600, 12, 31);
    EXPECT_FALSE(SystemTimeToFileTime(&too_early, &untouched)) << "before 1601 a FILETIME has no value";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(value(untouched), 42u);
}

TEST(FileTime, CompareIsUnsigned) {
    // 1 << 63 would be negative if read as signed and would compare as smaller. The last pair
    // differs by one across the halves, so the high half must decide before the low one.
    const struct {
        uint64_t a, b;
        LONG result;
    } cases[] = {{1, 2, -1},          {2, 1, 1},
                 {5, 5, 0},           {1ull << 63, (1ull << 63) - 1, 1},
                 {0, UINT64_MAX, -1}, {0x1'0000'0000ull, 0xFFFF'FFFFull, 1}};
    for (const auto& c : cases) {
        FILETIME a = ft(c.a), b = ft(c.b);
        EXPECT_EQ(CompareFileTime(&a, &b), c.result) << c.a << " vs " << c.b;
    }
}

TEST(FileTime, LocalAddsTheCurrentOffset) {
    FILETIME utc = ft(126'387'216'005'000'000ull), local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    // The subtraction wraps for zones behind UTC, and the cast turns the result back into a
    // negative offset.
    int64_t delta = static_cast<int64_t>(value(local) - value(utc));
    EXPECT_EQ(delta % 10'000'000, 0);
    // The offset depends on the host's zone, so only whole seconds and a generous limit are
    // checked.
    EXPECT_LE(std::llabs(delta / 10'000'000), 26 * 3600);
}

TEST(DosDateTime, RangeOf1980To2107) {
    // A DOS date is (year - 1980) << 9 | month << 5 | day, so 1980-01-01 is 0x0021, and the seven
    // bits for the year end at 1980 + 127 = 2107. The time keeps seconds / 2, so 58 and 59 both
    // become 29.
    const struct {
        SYSTEMTIME at;
        bool ok;
        WORD date, time;
    } cases[] = {
        {st(1980, 1, 1), true, 0x0021, 0},
        {st(2107, 12, 31, 23, 59, 58), true, static_cast<WORD>((127 << 9) | (12 << 5) | 31),
         static_cast<WORD>((23 << 11) | (59 << 5) | 29)},
        {st(2107, 12, 31, 23, 59, 59), true, static_cast<WORD>((127 << 9) | (12 << 5) | 31),
         static_cast<WORD>((23 << 11) | (59 << 5) | 29)},
        {st(1979, 12, 31, 23, 59, 59), false, 0xAAAA, 0x5555},
        {st(2108, 1, 1), false, 0xAAAA, 0x5555},
    };
    for (const auto& c : cases) {
        FILETIME f{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.at, &f));
        // The markers must survive a refused date: a failed conversion writes neither value.
        WORD date = 0xAAAA, time = 0x5555;
        EXPECT_EQ(FileTimeToDosDateTime(&f, &date, &time), c.ok ? TRUE : FALSE) << c.at.wYear;
        EXPECT_EQ(date, c.date) << c.at.wYear;
        EXPECT_EQ(time, c.time) << c.at.wYear;
    }
    FILETIME before_1970 = ft(epoch - 1);
    WORD date = 0, time = 0;
    EXPECT_FALSE(FileTimeToDosDateTime(&before_1970, &date, &time));
}

TEST(DosDateTime, ToFileTime) {
    FILETIME f{};
    ASSERT_TRUE(DosDateTimeToFileTime(0x0021, 0, &f));
    EXPECT_EQ(value(f), 119'600'064'000'000'000ull);

    // 2001-07-04 12:00:30 round trip; seconds are kept in two-second steps.
    WORD date = static_cast<WORD>((21 << 9) | (7 << 5) | 4), time = static_cast<WORD>((12 << 11) | 15);
    // 15 in the seconds field means 30 seconds. An even second loses nothing, so the way back
    // gives the same two words.
    ASSERT_TRUE(DosDateTimeToFileTime(date, time, &f));
    EXPECT_EQ(value(f), 126'387'216'000'000'000ull + 30ull * 10'000'000);
    WORD date2 = 0, time2 = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&f, &date2, &time2));
    EXPECT_EQ(date2, date);
    EXPECT_EQ(time2, time);
}

TEST(DateFormat, SizesAndText) {
    SYSTEMTIME date = st(2001, 7, 4);
    // "7/4/2001" has 8 characters and needs 9 bytes with its terminator. A size of 9 just fits, 8
    // fails with 0, and a size of 0 asks for the length needed. In the last two cases the buffer
    // stays untouched.
    const struct {
        int size;
        int result;
        const char* written; // null: nothing written
    } cases[] = {{9, 9, "7/4/2001"}, {64, 9, "7/4/2001"}, {8, 0, nullptr}, {0, 9, nullptr}};
    for (const auto& c : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        SetLastError(0);
        EXPECT_EQ(GetDateFormatA(0, 0, &date, nullptr, out, c.size), c.result) << c.size;
        // Even the failure for a buffer that is too small leaves the last error alone.
        EXPECT_EQ(GetLastError(), 0u) << c.size;
        if (c.written)
            EXPECT_STREQ(out, c.written);
        else
            EXPECT_EQ(out[0], '#') << "nothing written for size " << c.size;
    }
    char out[16];
    // The year is padded to four digits: 10 characters and the terminator make 11.
    SYSTEMTIME early = st(33, 12, 25);
    EXPECT_EQ(GetDateFormatA(0, 0, &early, nullptr, out, sizeof out), 11);
    EXPECT_STREQ(out, "12/25/0033");
    // Without a record the text is today's UTC date.
    SYSTEMTIME before{}, after{};
    char expected_before[16], got[16], expected_after[16];
    // The date is read before and after the call, because midnight could pass in between. The text
    // must match one of the two.
    GetSystemTime(&before);
    ASSERT_GT(GetDateFormatA(0, 0, nullptr, nullptr, got, sizeof got), 0);
    GetSystemTime(&after);
    ASSERT_GT(GetDateFormatA(0, 0, &before, nullptr, expected_before, sizeof expected_before), 0);
    ASSERT_GT(GetDateFormatA(0, 0, &after, nullptr, expected_after, sizeof expected_after), 0);
    EXPECT_TRUE(std::string(got) == expected_before || std::string(got) == expected_after) << got;
}

TEST(TimeFormat, TwelveHourClock) {
    // Hour 0 is shown as 12 AM and hour 12 as 12 PM; from 13 on, 12 is taken off, so 13:07 becomes
    // 1:07 PM.
    const struct {
        WORD hour, minute, second;
        const char* text;
    } cases[] = {{0, 5, 9, "12:05:09 AM"},
                 {12, 0, 0, "12:00:00 PM"},
                 {13, 7, 0, "1:07:00 PM"},
                 {11, 59, 59, "11:59:59 AM"},
                 {23, 0, 1, "11:00:01 PM"}};
    for (const auto& c : cases) {
        SYSTEMTIME t = st(2001, 7, 4, c.hour, c.minute, c.second);
        char out[32];
        // The count includes the terminator. It is the result of a successful call and of the size
        // query alike, and one byte less must fail.
        int n = static_cast<int>(std::strlen(c.text)) + 1;
        EXPECT_EQ(GetTimeFormatA(0, 0, &t, nullptr, out, sizeof out), n);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(GetTimeFormatA(0, 0, &t, nullptr, nullptr, 0), n);
        EXPECT_EQ(GetTimeFormatA(0, 0, &t, nullptr, out, n - 1), 0);
    }
    char out[32];
    EXPECT_EQ(GetTimeFormatA(0, 0, nullptr, nullptr, out, -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A null buffer is accepted with a size of 0 but not with any other.
    EXPECT_EQ(GetTimeFormatA(0, 0, nullptr, nullptr, nullptr, 5), 0);
}

TEST(SystemTime, IsTheCurrentUtcTime) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_LT(now.wMilliseconds, 1000);
    FILETIME f{};
    ASSERT_TRUE(SystemTimeToFileTime(&now, &f));
    int64_t host_seconds = static_cast<int64_t>(time(nullptr));
    int64_t seconds = static_cast<int64_t>((value(f) - epoch) / 10'000'000);
    // The two clocks are read one after the other and cut to whole seconds, so a small difference
    // is allowed.
    EXPECT_LE(std::llabs(seconds - host_seconds), 2);
}

// Gives each test a fake clock of its own. A pause request outlasts the test that made it, so it
// is withdrawn afterwards even if an assert ended the test early.
class ClockTest : public testing::Test {
protected:
    void TearDown() override { tv2port::request_pause(false); }
    tv2test::FakeClock clock;
};

TEST_F(ClockTest, TickCountAndCounterStandStillWhileHeld) {
    clock.advance_ms(1234);
    LARGE_INTEGER frequency{}, before{}, inside{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // One count is one nanosecond, which is why the counter can be compared with the game clock
    // directly.
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
    DWORD ticks = GetTickCount();
    EXPECT_EQ(ticks, timeGetTime());
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    EXPECT_EQ(static_cast<uint64_t>(before.QuadPart), tv2port_game_ns());

    // The host callback captures nothing, so it reaches the test's values through statics.
    static DWORD ticks_inside = 0;
    static LARGE_INTEGER* inside_ptr = nullptr;
    inside_ptr = &inside;
    tv2port::Host host{};
    // Called while the game is held: it reads both clocks from inside the hold and then lifts the
    // pause, which lets `hold_if_paused` return.
    host.pump_events = [] {
        ticks_inside = GetTickCount();
        QueryPerformanceCounter(inside_ptr);
        tv2port::request_pause(false);
    };
    tv2port::set_host(&host);
    tv2port::request_pause(true);
    testing::internal::CaptureStderr();
    // Each sleep inside the hold moves the fake clock on by 2 s. The game clock must leave that
    // time out.
    clock.on_each_sleep([&] { clock.advance_ms(2000); });
    tv2port::hold_if_paused();
    testing::internal::GetCapturedStderr();
    // `host` is a local, so it must be unregistered before it goes out of scope.
    tv2port::set_host(nullptr);
    clock.on_each_sleep(nullptr);

    EXPECT_EQ(ticks_inside, ticks);
    EXPECT_EQ(inside.QuadPart, before.QuadPart);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_EQ(after.QuadPart, before.QuadPart) << "the 2 s of the hold are not counted";
    clock.advance_ms(5);
    // The game clock goes on from where it stopped: 5 ms later the tick count is exactly 5 higher,
    // without a jump for the hold.
    EXPECT_EQ(GetTickCount(), ticks + 5);
    EXPECT_GT(tv2port_monotonic_ns(), tv2port_game_ns());
}

TEST_F(ClockTest, TickCountWrapsAt32Bits) {
    // 2^32 milliseconds, expressed in nanoseconds, and 7 ms more, so the count no longer fits a
    // DWORD and its upper bits are dropped.
    clock.advance(4'294'967'296ull * 1'000'000 + 7'000'000);
    tv2port::request_pause(false);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(tv2port_game_ns() / 1'000'000));
}

TEST_F(ClockTest, SleepWaitsOnTheMonotonicClockAndCountsIt) {
    static int waits = 0;
    // The static outlives the test, so it is reset in case the test runs more than once in a
    // process.
    waits = 0;
    tv2port::Host host{};
    host.wait_begins = [] { ++waits; };
    tv2port::set_host(&host);

    // The total of slept time runs on across tests, so differences are compared, not the value
    // itself.
    uint64_t slept = tv2port_slept_ns;
    uint64_t start = clock.now();
    Sleep(25);
    EXPECT_EQ(clock.now() - start, 25'000'000u);
    EXPECT_EQ(tv2port_slept_ns - slept, 25'000'000u);
    EXPECT_EQ(waits, 1);

    Sleep(0);
    EXPECT_EQ(clock.yield_count(), 1) << "a sleep of 0 yields once";
    EXPECT_EQ(clock.sleep_count(), 1);
    EXPECT_EQ(waits, 2);

    // Sleeps until a given time instead of for a duration. 7 ms ahead brings the total from 25 to
    // 32 ms.
    tv2port_sleep_until_ns(clock.now() + 7'000'000);
    EXPECT_EQ(tv2port_slept_ns - slept, 32'000'000u);
    tv2port_sleep_until_ns(clock.now());
    tv2port_sleep_until_ns(clock.now() - 1);
    EXPECT_EQ(tv2port_slept_ns - slept, 32'000'000u) << "a time already past returns at once";
    // One call each for 25 ms, for 0 and for the 7 ms. The two times already reached did not tell
    // the host of a wait.
    EXPECT_EQ(waits, 3);
    tv2port::set_host(nullptr);
}

// Runs outside the fixture, on the real clock. A real sleep may last longer than asked, so only
// the lower limit, the 1,000,000 ns of Sleep(1), is checked.
TEST(Sleep, RealZeroSleepAddsItsFewNanoseconds) {
    uint64_t slept = tv2port_slept_ns;
    Sleep(0);
    Sleep(1);
    EXPECT_GE(tv2port_slept_ns - slept, 1'000'000u);
}

} // namespace
