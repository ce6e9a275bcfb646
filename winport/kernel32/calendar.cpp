// Calendar times of the Windows API on the host's UTC conversions: system time, file times, DOS
// dates and the date and time texts of saved games.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "datetimeapi.h"
#include "errhandlingapi.h"
#include "sysinfoapi.h"
#include "timezoneapi.h"
#include "winerror.h"
#include "winport/core/os.h"

namespace {

// Converts between 64-bit FILETIME counts, calendar fields and packed DOS words. Counts on their
// way to fields lose the 1970 offset and pass through utc_fields; fields on their way to counts
// pass through file_time_of, which carries and range-checks them before store splits the result.
// The text functions format into a local buffer and leave the size rules to hand_out. Nothing is
// kept between calls, and the fields are UTC throughout; only FileTimeToLocalFileTime applies the
// host's offset.
constexpr uint64_t ticks_per_second = 10'000'000;
constexpr uint64_t ticks_per_millisecond = 10'000;
constexpr uint64_t unix_epoch_ticks = 116'444'736'000'000'000ull; // 1970-01-01 in 100 ns since 1601

// Joins the halves by shifting instead of reading the struct as one 64-bit integer, because a
// FILETIME is only aligned for its two DWORDs.
uint64_t value_of(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

void store(FILETIME* t, uint64_t value) {
    t->dwLowDateTime = static_cast<DWORD>(value);
    t->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

// gmtime_r writes into the caller's struct, so threads do not share a result buffer. False means
// the year does not fit struct tm, and the fields must not be used.
bool utc_fields(int64_t seconds, struct tm* out) {
    time_t t = static_cast<time_t>(seconds);
    return gmtime_r(&t, out) != nullptr;
}

// Seconds since 1970 of UTC calendar fields, out-of-range fields carried over; then the file time.
// False when the result lies outside what a FILETIME holds (before 1601 or past its 64 bits).
bool file_time_of(int year, int month, int day, int hour, int minute, int second, int milliseconds,
                  uint64_t* out) {
    // timegm counts years from 1900 and months from 0, and normalises fields that are out of
    // range: month 0, day 0 of 1980 becomes 30 November 1979.
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    time_t t = timegm(&fields);
    // 128 bits keep the sum exact, so the test below sees both a negative result and one past 64
    // bits; in 64 bits either would wrap into a plausible time.
    __int128 ticks = static_cast<__int128>(t) * ticks_per_second +
                     static_cast<__int128>(milliseconds) * ticks_per_millisecond + unix_epoch_ticks;
    if (ticks < 0 || ticks > static_cast<__int128>(UINT64_MAX)) return false;
    *out = static_cast<uint64_t>(ticks);
    return true;
}

struct tm now_utc() {
    struct tm fields {};
    utc_fields(tv2port::os::realtime_now().seconds, &fields);
    return fields;
}

// The size rule of the Windows text functions for a text already formatted.
int hand_out(const char* text, LPSTR out, int size) {
    // Counts the terminating zero: "7/4/2024" needs 9, so a buffer of 9 is filled and one of 8 is
    // left untouched.
    int needed = static_cast<int>(std::strlen(text)) + 1;
    // The size query is answered before `out` is looked at, so it may come with a null buffer.
    if (size == 0) return needed;
    if (size < 0 || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (needed > size) return 0;
    std::memcpy(out, text, static_cast<std::size_t>(needed));
    return needed;
}

} // namespace

extern "C" {

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
    if (!time) return;
    // Seconds and milliseconds come from this single reading; two readings could straddle a second
    // and give a time that never was.
    tv2port::os::HostTime now = tv2port::os::realtime_now();
    struct tm fields {};
    utc_fields(now.seconds, &fields);
    time->wYear = static_cast<WORD>(fields.tm_year + 1900);
    time->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    time->wDay = static_cast<WORD>(fields.tm_mday);
    time->wHour = static_cast<WORD>(fields.tm_hour);
    time->wMinute = static_cast<WORD>(fields.tm_min);
    time->wSecond = static_cast<WORD>(fields.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.nanoseconds / 1'000'000);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
    if (!file_time || !system_time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t value = value_of(*file_time);
    // Times before 1970 are refused, which also keeps the unsigned subtraction below from
    // wrapping. The caller's record is left as it was.
    if (value < unix_epoch_ticks) return FALSE;
    uint64_t since = value - unix_epoch_ticks;
    struct tm fields {};
    if (!utc_fields(static_cast<int64_t>(since / ticks_per_second), &fields)) return FALSE;
    system_time->wYear = static_cast<WORD>(fields.tm_year + 1900);
    system_time->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    system_time->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    system_time->wDay = static_cast<WORD>(fields.tm_mday);
    system_time->wHour = static_cast<WORD>(fields.tm_hour);
    system_time->wMinute = static_cast<WORD>(fields.tm_min);
    system_time->wSecond = static_cast<WORD>(fields.tm_sec);
    // Truncates rather than rounds: a remainder of 1,239,999 ticks gives 123 ms.
    system_time->wMilliseconds = static_cast<WORD>((since % ticks_per_second) / ticks_per_millisecond);
    return TRUE;
}

// Ignores wDayOfWeek, since the date alone fixes it. The null checks come first in the condition,
// so the fields are read only from a real record, and the output is written only on success.
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time) {
    uint64_t value = 0;
    if (!system_time || !file_time ||
        !file_time_of(system_time->wYear, system_time->wMonth, system_time->wDay, system_time->wHour,
                      system_time->wMinute, system_time->wSecond, system_time->wMilliseconds, &value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    store(file_time, value);
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time) {
    if (!file_time || !local_file_time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset is asked for without reference to the file time, so one offset applies whatever
    // the date. West of Greenwich it is negative; the unsigned addition then wraps modulo 2^64 and
    // comes out as the intended subtraction.
    int64_t offset =
        static_cast<int64_t>(tv2port::os::utc_offset_seconds()) * static_cast<int64_t>(ticks_per_second);
    store(local_file_time, value_of(*file_time) + static_cast<uint64_t>(offset));
    return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* first, const FILETIME* second) {
    // The counts are compared rather than subtracted, because their difference need not fit the
    // LONG result.
    uint64_t a = value_of(*first), b = value_of(*second);
    return a < b ? -1 : a > b ? 1 : 0;
}

BOOL WINAPI FileTimeToDosDateTime(const FILETIME* file_time, WORD* dos_date, WORD* dos_time) {
    if (!file_time || !dos_date || !dos_time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t value = value_of(*file_time);
    if (value < unix_epoch_ticks) return FALSE;
    struct tm f {};
    if (!utc_fields(static_cast<int64_t>((value - unix_epoch_ticks) / ticks_per_second), &f)) return FALSE;
    int year = f.tm_year + 1900;
    // The year has seven bits counted from 1980, hence 1980 + 127 = 2107 as the last. 29 February
    // 2000 packs to (20 << 9) | (2 << 5) | 29 = 0x285D, and 13:45:31 to 0x6DAF, with the seconds
    // halved to 15.
    if (year < 1980 || year > 2107) return FALSE;
    *dos_date = static_cast<WORD>(((year - 1980) << 9) | ((f.tm_mon + 1) << 5) | f.tm_mday);
    *dos_time = static_cast<WORD>((f.tm_hour << 11) | (f.tm_min << 5) | (f.tm_sec >> 1));
    return TRUE;
}

BOOL WINAPI DosDateTimeToFileTime(WORD dos_date, WORD dos_time, LPFILETIME file_time) {
    uint64_t value = 0;
    // Undoes the packing above. Halved seconds are doubled again, so 13:45:31 returns as 13:45:30:
    // DOS times keep only even seconds.
    if (!file_time || !file_time_of((dos_date >> 9) + 1980, (dos_date >> 5) & 15, dos_date & 31,
                                    dos_time >> 11, (dos_time >> 5) & 63, (dos_time & 31) * 2, 0, &value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    store(file_time, value);
    return TRUE;
}

// Locale, flags and format string are ignored; the text is month/day/year with only the year
// padded. A null date means today in UTC, not local time.
int WINAPI GetDateFormatA(LCID, DWORD, const SYSTEMTIME* date, LPCSTR, LPSTR out, int size) {
    unsigned month, day, year;
    if (date) {
        month = date->wMonth, day = date->wDay, year = date->wYear;
    } else {
        struct tm now = now_utc();
        month = static_cast<unsigned>(now.tm_mon + 1), day = static_cast<unsigned>(now.tm_mday);
        year = static_cast<unsigned>(now.tm_year + 1900);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%u/%u/%04u", month, day, year);
    return hand_out(text, out, size);
}

int WINAPI GetTimeFormatA(LCID, DWORD, const SYSTEMTIME* time, LPCSTR, LPSTR out, int size) {
    unsigned hour, minute, second;
    if (time) {
        hour = time->wHour, minute = time->wMinute, second = time->wSecond;
    } else {
        struct tm now = now_utc();
        hour = static_cast<unsigned>(now.tm_hour), minute = static_cast<unsigned>(now.tm_min);
        second = static_cast<unsigned>(now.tm_sec);
    }
    // On the 12-hour clock hours 0 and 12 both show as 12: 0 gives 12 AM, 12 gives 12 PM and 15
    // gives 3 PM.
    unsigned shown = hour % 12 == 0 ? 12 : hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%u:%02u:%02u %s", shown, minute, second, hour < 12 ? "AM" : "PM");
    return hand_out(text, out, size);
}

} // extern "C"
