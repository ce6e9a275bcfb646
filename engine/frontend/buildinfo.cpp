// The build identification texts from the build record.
#include "frontend/buildinfo.h"

#include <cstdint>
#include <cstdio>

#include "originalglobals.h"

// Turns the build record held in three globals into text for display. Each text function writes
// into the caller's buffer and returns that same pointer, and a null buffer or a size of zero or
// less is passed over without writing. The version text is put together from the initials and
// number functions, so a change to either shows up there.
int BuildNumberValue = 0;
TV2_ORIGINAL_GLOBAL(BuildNumberValue, 4, 0)
char BuildByName[33] = {};
TV2_ORIGINAL_GLOBAL(BuildByName, 32, 0)
FILETIME BuildFileTime = {};
TV2_ORIGINAL_GLOBAL(BuildFileTime, 8, 0)

int Build_Number() {
    return BuildNumberValue;
}

char* Build_Number_String(char* buffer, int size) {
    if (buffer != nullptr && size > 0) std::snprintf(buffer, size_t(size), "%d", Build_Number());
    return buffer;
}

// Callers that print the result should fill the buffer first, since a time that can't be converted
// leaves it unwritten.
char* Build_Date_String(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    uint64_t const ticks = (uint64_t(BuildFileTime.dwHighDateTime) << 32) | BuildFileTime.dwLowDateTime;
    // A zero time is no record; Windows refuses times with the top bit set.
    if (ticks == 0 || (ticks >> 63) != 0) return buffer;
    // File times count 100-nanosecond steps, ten million to the second.
    uint64_t const seconds = ticks / 10000000u;
    // Days from 1601-01-01 moved to days from 0000-03-01, then the civil calendar.
    int64_t const days = int64_t(seconds / 86400u) + 584694;
    int const second_of_day = int(seconds % 86400u);
    // An era is 400 years, 146097 days. The day count is never negative here, so plain division
    // rounds the right way.
    int64_t const era = days / 146097;
    int64_t const day_of_era = days - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next year.
    int64_t const year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t const day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months are counted from March, which puts the leap day at the year's end. Day of year 306
    // gives mp 10, then day 1 and month 1.
    int64_t const mp = (5 * day_of_year + 2) / 153;
    int const day = int(day_of_year - (153 * mp + 2) / 5 + 1);
    int const month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added one.
    int const year = int(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    std::snprintf(buffer, size_t(size), "%02d/%02d/%04d - %02d:%02d:%02d", month, day, year,
                  second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
    return buffer;
}

char* Build_By_String(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    int i = 0;
    // Stops at 32 characters even if the name has no terminator, and leaves room for one in the
    // buffer.
    for (; i < 32 && i < size - 1 && BuildByName[i] != '\0'; i++) buffer[i] = BuildByName[i];
    buffer[i] = '\0';
    return buffer;
}

// At most size - 1 characters and the terminator, though callers pass room enough.
char* Build_By_Initials(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    char initials[3] = {};
    int count = 0;
    if (BuildByName[0] != '\0') {
        initials[count++] = BuildByName[0];
        for (int i = 0; i < 32 && BuildByName[i] != '\0'; ++i) {
            if (BuildByName[i] != '_') continue;
            if (i + 1 < 32 && BuildByName[i + 1] != '\0') initials[count++] = BuildByName[i + 1];
            break;
        }
    }
    int i = 0;
    for (; i < count && i < size - 1; ++i) buffer[i] = initials[i];
    buffer[i] = '\0';
    return buffer;
}

char* Build_Version_String(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    // Two letters and the terminator; the number's 16 bytes hold any 32-bit value with its sign.
    char initials[3];
    char number[16];
    Build_By_Initials(initials, int(sizeof initials));
    Build_Number_String(number, int(sizeof number));
    std::snprintf(buffer, size_t(size), "%s-%s", initials, number);
    return buffer;
}
