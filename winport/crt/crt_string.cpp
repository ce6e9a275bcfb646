// The C runtime's wide-string and Windows-only 8-bit string functions.
#include "winport/crt/crt_string.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "winport/core/os.h"

namespace {

// Adds 0x20 to A-Z and to the Latin-1 capitals, so 0xC4 becomes 0xE4. 0xD7, the multiplication
// sign, is left out because 0x20 above it lies the division sign, not a letter.
char16_t lower(char16_t c) {
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    return c;
}

// The reverse of lower(). 0xDF and 0xFF stay as they are, since neither has a capital within
// Latin-1.
char16_t upper(char16_t c) {
    if ((c >= 0x61 && c <= 0x7A) || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

// Writes exactly one byte for each 16-bit unit, so an offset in the result is the same offset in
// `s`; the number parsers rely on that to set their end pointer. Null gives an empty string.
std::string narrowed(const char16_t* s) {
    std::string r;
    if (s)
        for (; *s; ++s) r += *s < 256 ? static_cast<char>(*s) : '?';
    return r;
}

// The set's terminator is not a member, so a zero `c` gives false. Loops that run while a
// character is outside the set must therefore test for the end of the string themselves.
bool in_set(char16_t c, const char16_t* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// Where the next tv2_wcstok call with a null string resumes; null when no text is left.
char16_t* wcstok_next = nullptr;

} // namespace

extern "C" {

size_t tv2_wcslen(const char16_t* s) {
    return tv2port::wlen(s);
}

char16_t* tv2_wcscpy(char16_t* dest, const char16_t* src) {
    char16_t* d = dest;
    while ((*d++ = *src++)) {
    }
    return dest;
}

char16_t* tv2_wcscat(char16_t* dest, const char16_t* src) {
    tv2_wcscpy(dest + tv2port::wlen(dest), src);
    return dest;
}

char16_t* tv2_wcsncpy(char16_t* dest, const char16_t* src, size_t count) {
    size_t i = 0;
    for (; i < count && src[i]; ++i) dest[i] = src[i];
    for (; i < count; ++i) dest[i] = 0;
    return dest;
}

char16_t* tv2_wcsncat(char16_t* dest, const char16_t* src, size_t count) {
    char16_t* d = dest + tv2port::wlen(dest);
    size_t i = 0;
    for (; i < count && src[i]; ++i) d[i] = src[i];
    // The terminator comes on top of `count`, so the destination needs room for its old length
    // plus `count` plus one.
    d[i] = 0;
    return dest;
}

// The result is the difference of the first unequal units, not just -1 or 1. Units compare as
// unsigned 16-bit values.
int tv2_wcscmp(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b)
        if (*a != *b || !*a) return static_cast<int>(*a) - static_cast<int>(*b);
}

int tv2_wcsncmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (a[i] != b[i] || !a[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    return 0;
}

// Ordering follows the lower-case forms: "_" (0x5F) sorts before "A", which is compared as 0x61,
// although tv2_wcscmp puts it after.
int tv2__wcsicmp(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        char16_t x = lower(*a), y = lower(*b);
        if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
    }
}

int tv2__wcsnicmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char16_t x = lower(a[i]), y = lower(b[i]);
        if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
    }
    return 0;
}

char16_t* tv2__wcsupr(char16_t* s) {
    for (char16_t* p = s; *p; ++p) *p = upper(*p);
    return s;
}

char16_t* tv2__wcslwr(char16_t* s) {
    for (char16_t* p = s; *p; ++p) *p = lower(*p);
    return s;
}

char16_t* tv2__wcsdup(const char16_t* s) {
    if (!s) return nullptr;
    // Counts the terminator, so the copy below brings it along.
    size_t n = tv2port::wlen(s) + 1;
    auto* copy = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
    if (!copy) return nullptr;
    std::memcpy(copy, s, n * sizeof(char16_t));
    return copy;
}

char16_t* tv2_wcschr(const char16_t* s, char16_t c) {
    for (;; ++s) {
        // Tested before the end of the string, so searching for zero finds the terminator rather
        // than returning null.
        if (*s == c) return const_cast<char16_t*>(s);
        if (!*s) return nullptr;
    }
}

char16_t* tv2_wcsrchr(const char16_t* s, char16_t c) {
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return const_cast<char16_t*>(found);
    }
}

char16_t* tv2_wcsstr(const char16_t* s, const char16_t* find) {
    size_t n = tv2port::wlen(find);
    for (; *s; ++s)
        if (tv2_wcsncmp(s, find, n) == 0) return const_cast<char16_t*>(s);
    // An empty `find` matches at the first character inside the loop; only an empty `s` gets here
    // with n == 0, and it matches too.
    return n == 0 ? const_cast<char16_t*>(s) : nullptr;
}

size_t tv2_wcscspn(const char16_t* s, const char16_t* set) {
    size_t n = 0;
    while (s[n] && !in_set(s[n], set)) ++n;
    return n;
}

char16_t* tv2_wcspbrk(const char16_t* s, const char16_t* set) {
    for (; *s; ++s)
        if (in_set(*s, set)) return const_cast<char16_t*>(s);
    return nullptr;
}

// Cuts the caller's string in place by overwriting the delimiter after each token. Runs of
// delimiters count as one: "a,,b" split at "," gives "a", then "b", then null.
char16_t* tv2_wcstok(char16_t* s, const char16_t* delimiters) {
    char16_t* p = s ? s : wcstok_next;
    if (!p) return nullptr;
    while (*p && in_set(*p, delimiters)) ++p;
    if (!*p) {
        // Only delimiters were left, so further calls with a null string keep returning null.
        wcstok_next = nullptr;
        return nullptr;
    }
    char16_t* token = p;
    while (*p && !in_set(*p, delimiters)) ++p;
    if (*p) {
        *p = 0;
        wcstok_next = p + 1;
    } else {
        wcstok_next = nullptr;
    }
    return token;
}

// Parses in 64 bits and then narrows, so "3000000000" gives INT_MAX with ERANGE. Text too long
// even for 64 bits is saturated by strtoll and lands in the same branch. errno is left at 0 after
// a conversion that fits.
int tv2_wcstol(const char16_t* s, char16_t** end, int base) {
    std::string text = narrowed(s);
    char* stop = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &stop, base);
    if (end) *end = const_cast<char16_t*>(s) + (stop - text.c_str());
    if (v > INT_MAX || v < INT_MIN) {
        errno = ERANGE;
        return v > 0 ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(v);
}

unsigned int tv2_wcstoul(const char16_t* s, char16_t** end, int base) {
    std::string text = narrowed(s);
    char* stop = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &stop, base);
    // Needed besides the magnitude test: for an oversized negative number strtoull returns
    // ULLONG_MAX, which negated would be 1 and seem to fit.
    bool overflow = errno == ERANGE;
    if (end) *end = const_cast<char16_t*>(s) + (stop - text.c_str());
    // The magnitude must fit in 32 bits; a minus sign then negates it in 32 bits.
    const char* t = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*t))) ++t;
    bool negative = *t == '-';
    // strtoull has already negated the value in 64 bits, and this undoes it. "-1" arrives as
    // 2^64-1, becomes magnitude 1, and is returned as 0xFFFFFFFF.
    unsigned long long magnitude = negative ? 0ULL - v : v;
    if (overflow || magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    return static_cast<unsigned int>(negative ? 0U - static_cast<unsigned int>(magnitude) : magnitude);
}

// Inherits the saturation of tv2_wcstol; text without a leading number gives 0.
int tv2__wtoi(const char16_t* s) {
    return tv2_wcstol(s, nullptr, 10);
}

char16_t tv2_towupper(char16_t c) {
    return upper(c);
}
char16_t tv2_towlower(char16_t c) {
    return lower(c);
}

int tv2_iswspace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x3000;
}
int tv2_iswdigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Beyond ASCII there is no table: every unit from 0xC0 up counts as a letter except the
// multiplication and division signs.
int tv2_iswalpha(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

size_t tv2_mbstowcs(char16_t* dest, const char* src, size_t count) {
    size_t length = src ? std::strlen(src) : 0;
    // A null destination asks for the length only, without the terminator.
    if (!dest) return length;
    size_t n = std::min(length, count);
    // Without the unsigned cast a signed char would be sign-extended, turning 0xE9 into 0xFFE9.
    for (size_t i = 0; i < n; ++i) dest[i] = static_cast<unsigned char>(src[i]);
    if (n < count) dest[n] = 0;
    return n;
}

size_t tv2_wcstombs(char* dest, const char16_t* src, size_t count) {
    size_t length = tv2port::wlen(src);
    if (!dest) return length;
    size_t n = std::min(length, count);
    // Each unit becomes one byte, with '?' for those outside Latin-1, so the length returned for a
    // null destination holds for the real conversion.
    for (size_t i = 0; i < n; ++i) dest[i] = src[i] < 256 ? static_cast<char>(src[i]) : '?';
    if (n < count) dest[n] = 0;
    return n;
}

// puts adds the newline; its non-negative result is reduced to 0.
int tv2__putws(const char16_t* s) {
    return std::puts(narrowed(s).c_str()) < 0 ? -1 : 0;
}

char* tv2_strcpy(char* dest, const char* src) {
    char* d = dest;
    while ((*d++ = *src++)) {
    }
    return dest;
}

char* tv2_strcat(char* dest, const char* src) {
    tv2_strcpy(dest + std::strlen(dest), src);
    return dest;
}

char* tv2_strncpy(char* dest, const char* src, size_t count) {
    size_t i = 0;
    for (; i < count && src[i]; ++i) dest[i] = src[i];
    for (; i < count; ++i) dest[i] = 0;
    return dest;
}

int stricmp(const char* a, const char* b) {
    return strcasecmp(a, b);
}
int _strcmpi(const char* a, const char* b) {
    return strcasecmp(a, b);
}
int _strnicmp(const char* a, const char* b, size_t count) {
    return strncasecmp(a, b, count);
}

char* _strupr(char* s) {
    // toupper is undefined for negative values other than EOF, which bytes from 0x80 up would be
    // as signed char.
    for (char* p = s; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

char* _strlwr(char* s) {
    for (char* p = s; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return s;
}

char* _strrev(char* s) {
    size_t n = std::strlen(s);
    // Swaps pairs from the ends inward; the middle character of an odd length stays put.
    for (size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
    return s;
}

char* _strdup(const char* s) {
    return s ? strdup(s) : nullptr;
}
char* _strncpy(char* dest, const char* src, size_t count) {
    return std::strncpy(dest, src, count);
}

// The caller's buffer must hold up to 33 characters: radix 2 can write 32 digits and a terminator.
char* _itoa(int value, char* buffer, int radix) {
    if (!buffer) return buffer;
    char* p = buffer;
    // Division by a radix outside 2..36 would never end or has no digits to write.
    if (radix < 2 || radix > 36) {
        *p = 0;
        return buffer;
    }
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (radix == 10 && value < 0) {
        *p++ = '-';
        // Negated as unsigned because -INT_MIN overflows an int; here it gives 2147483648.
        magnitude = 0U - magnitude;
    }
    char digits[33];
    int n = 0;
    // Runs at least once, so 0 is written as "0". Digits come out lowest first and are copied back
    // in reverse: 26 in radix 16 collects 'a', then '1', and becomes "1a".
    do {
        uint32_t d = magnitude % static_cast<uint32_t>(radix);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude);
    while (n) *p++ = digits[--n];
    *p = 0;
    return buffer;
}

char16_t* _itow(int value, char16_t* buffer, int radix) {
    if (!buffer) return buffer;
    char text[34];
    // For a radix outside 2..36 this leaves an empty text, so `buffer` receives just a terminator.
    _itoa(value, text, radix);
    size_t i = 0;
    for (; text[i]; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[i] = 0;
    return buffer;
}

// Counts bytes up to the terminator and reads no more than `count` of them.
size_t _mbsnbcnt(const unsigned char* s, size_t count) {
    return strnlen(reinterpret_cast<const char*>(s), count);
}

char* strupr(char* s) {
    return _strupr(s);
}
char* strlwr(char* s) {
    return _strlwr(s);
}
int strnicmp(const char* a, const char* b, size_t count) {
    return _strnicmp(a, b, count);
}
char* strrev(char* s) {
    return _strrev(s);
}
char* itoa(int value, char* buffer, int radix) {
    return _itoa(value, buffer, radix);
}
}
