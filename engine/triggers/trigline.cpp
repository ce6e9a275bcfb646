// The number and name fields of the trigger sections' lines.
#include "triggers/trigline.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace trigger_line {

int Number(char const* text) {
    if (text == nullptr) return 0;
    // Parsed in 64 bits so the range checks can see the excess: "3000000000" gives 2147483647, and
    // "12abc" gives 12.
    long long const value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

void Copy_Name(char* to, size_t size, char const* from) {
    // Set first so that the early return leaves an empty name; size must be at least 1.
    to[0] = '\0';
    if (from == nullptr || strcasecmp(from, "<none>") == 0) return;
    size_t const length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

bool Appended(char* text, int size, char const* format, ...) {
    size_t const used = strnlen(text, size_t(size));
    if (int(used) >= size) return false;
    va_list args;
    va_start(args, format);
    int const wrote = std::vsnprintf(text + used, size_t(size) - used, format, args);
    va_end(args);
    // vsnprintf answers the length it wanted: with 4 bytes left, 3 characters fit, while 4 answer
    // false and leave the first 3.
    return wrote >= 0 && size_t(wrote) < size_t(size) - used;
}

} // namespace trigger_line
