// The printf and scanf entry points of the C runtime over the shared engine in format.h.
#include "winport/crt/crt_print.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>

#include "winport/crt/format.h"

namespace tv2port {

// Printf calls run the shared formatter into an Out and then copy or write its text; unbounded and
// bounded do this for both character widths, under thin variadic wrappers. Scanf calls instead
// have scan_format rewrite the format for the host's vsscanf. The helpers up here keep numbers in
// range: this one copies a conversion unchanged except that a digit run above
// conversion_number_cap is replaced by the cap itself.
std::string clamp_conversion(const std::string& conversion) {
    std::string r;
    for (size_t i = 0; i < conversion.size();) {
        if (conversion[i] < '0' || conversion[i] > '9') {
            r += conversion[i++];
            continue;
        }
        // Leading zeros are the "0" flag or change nothing; only the number after them is cut.
        while (i < conversion.size() && conversion[i] == '0') r += conversion[i++];
        size_t start = i;
        unsigned long value = 0;
        // Saturates at one above the cap, so a digit run of any length cannot overflow and still
        // differs from a number exactly at the cap.
        for (; i < conversion.size() && conversion[i] >= '0' && conversion[i] <= '9'; ++i)
            value = std::min(value * 10 + static_cast<unsigned long>(conversion[i] - '0'),
                             conversion_number_cap + 1);
        if (value > conversion_number_cap)
            r += std::to_string(conversion_number_cap);
        else
            r.append(conversion, start, i - start);
    }
    return r;
}

// Works like atoi but saturates: "99999999999" gives INT_MAX, "-99999999999" gives INT_MIN, and
// text without digits gives 0. The pointer must not be null.
int conversion_atoi(const char* s) {
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    // Held in 64 bits and stopped at 2147483648, one above INT_MAX, so that negating it lands
    // exactly on INT_MIN.
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = std::min(v * 10 + (*s - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) return static_cast<int>(-v);
    return static_cast<int>(std::min(v, static_cast<long long>(INT_MAX)));
}

namespace {
// Both flags are set by an atomic exchange, so when several threads meet the same case only one
// prints the note.
std::atomic<bool> count_note_logged{false};
std::atomic<bool> wide_scan_note_logged{false};
} // namespace

void count_format_unsupported() {
    if (!count_note_logged.exchange(true))
        std::fprintf(stderr, "tv2_port: %%n in a format is not supported; nothing was stored\n");
}

// Turns a Windows scanf format into the host's: "%I64d" becomes "%lld", "%ld" becomes "%d" and
// "%lf" stays. A null format gives an empty one. `stopped` becomes true only when the format was
// cut at a 16-bit text conversion.
std::string scan_format(const char* f, bool* stopped) {
    std::string r;
    if (stopped) *stopped = false;
    if (!f) return r;
    while (char c = *f++) {
        r += c;
        if (c != '%') continue;
        // Remembers where the "%" sits, so the whole directive, star and width included, can be
        // erased later.
        size_t start = r.size() - 1;
        c = *f;
        if (c == '%') {
            r += c;
            ++f;
            continue;
        }
        while (c == '*' || (c >= '0' && c <= '9')) {
            r += c;
            c = *++f;
        }
        std::string mods;
        bool wide_mark = false;
        // Modifiers are collected apart from the output until the conversion letter is known. On
        // each pass c equals *f, and the tests look further ahead only after a match, so they stop
        // at the terminator.
        for (;;) {
            if (c == 'I' && f[1] == '6' && f[2] == '4') {
                mods += "ll";
                f += 3;
            } else if (c == 'l') {
                // The null test on `next` below is needed because strchr also finds the terminator
                // of its set. Keeping "l" on an integer would make the host store 8 bytes into a
                // 4-byte variable.
                char next = f[1];
                if (next == 'l') {
                    mods += "ll";
                    f += 2;
                } else {
                    // A Windows long is 32 bits, the host's 64: only doubles keep the "l".
                    if (next && std::strchr("eEfFgGaA", next)) mods += 'l';
                    ++f;
                }
            } else if (c == 'w') {
                wide_mark = true;
                ++f;
            } else if (c == 'h' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't') {
                mods += c;
                ++f;
            } else {
                break;
            }
            c = *f;
        }
        // The format ended inside a directive; f still points at the terminator and must not move
        // past it.
        if (c == 0) {
            r += mods;
            break;
        }
        bool text = c == 'c' || c == 's' || c == '[';
        // An "h" does not count as wide, so "%hs" stays narrow text.
        bool wide_text =
            c == 'S' || c == 'C' || (text && (wide_mark || mods.find_first_of("lLq") != std::string::npos));
        if (wide_text) {
            // Everything from this directive on is dropped, since skipping it alone would pair
            // later conversions with the wrong arguments. "%d %ls %d" becomes "%d ", and only the
            // first argument is filled.
            r.erase(start);
            if (stopped) *stopped = true;
            if (!wide_scan_note_logged.exchange(true))
                std::fprintf(stderr,
                             "tv2_port: scanf of 16-bit text is not supported; the scan ends there\n");
            return r;
        }
        r += mods;
        r += c;
        ++f;
        if (c == '[') {
            // The set is copied as it stands: a "%" or "l" inside it is a member, not a directive.
            if (*f == '^') r += *f++;
            // A "]" right after "[" or "[^" is a member of the set, so it must not end the copy:
            // "%[]a]" is taken whole.
            if (*f == ']') r += *f++;
            while (*f && *f != ']') r += *f++;
            if (*f) r += *f++;
        }
    }
    return r;
}

} // namespace tv2port

using tv2port::Out;
using tv2port::VaArgs;

namespace {

template <typename Char> const std::basic_string<Char>& text_of(const Out& out) {
    if constexpr (sizeof(Char) == 1)
        return out.narrow;
    else
        return out.wide;
}

template <typename Char> Out run(size_t limit, const Char* format, va_list args) {
    Out out(sizeof(Char) == 1 ? 0 : 1, limit);
    VaArgs source(args);
    tv2port::format(out, format, source);
    return out;
}

// The text is complete before dest is written, so an argument may point into dest. The caller must
// provide room for the text and its terminator.
template <typename Char> int unbounded(Char* dest, const Char* format, va_list args) {
    if (!dest) return -1;
    Out out = run(SIZE_MAX, format, args);
    const auto& text = text_of<Char>(out);
    std::copy(text.begin(), text.end(), dest);
    dest[text.size()] = 0;
    return text.size() > INT_MAX ? -1 : static_cast<int>(text.size());
}

// Text that fits with its terminator returns its length; otherwise the result is -1 and no
// terminator is written. With count 4, "abc" returns 3, while "abcd" fills all four places and
// returns -1. A null dest is accepted only with count 0, which also ends in -1.
template <typename Char> int bounded(Char* dest, size_t count, const Char* format, va_list args) {
    if (!dest && count) return -1;
    if constexpr (sizeof(Char) == 1) {
        // A short call keeps its text on the stack, with no allocation; not in the destination
        // itself, for callers print a buffer into itself.
        char text[1024];
        if (count <= sizeof text) {
            Out out(0, count);
            out.direct = text;
            VaArgs source(args);
            tv2port::format(out, format, source);
            // Skipped for count 0, where dest may be null.
            if (count) std::memcpy(dest, text, std::min(out.length, count));
            if (out.length < count) {
                dest[out.length] = 0;
                return static_cast<int>(out.length);
            }
            return -1;
        }
    }
    // Reached by 16-bit text and by narrow calls with a count above 1024.
    Out out = run(count, format, args);
    const auto& text = text_of<Char>(out);
    std::copy(text.begin(), text.end(), dest);
    if (out.length < count) {
        dest[out.length] = 0;
        return static_cast<int>(out.length);
    }
    return -1;
}

// Units below 256 keep their value as one byte and higher ones become "?"; null gives an empty
// string.
template <typename Char> std::string narrowed(const Char* s) {
    std::string r;
    if (s)
        for (; *s; ++s) r += *s < 256 ? static_cast<char>(*s) : '?';
    return r;
}

} // namespace

extern "C" {

int tv2_vsprintf(char* dest, const char* format, va_list args) {
    return unbounded(dest, format, args);
}

int tv2_sprintf(char* dest, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2_vsprintf(dest, format, args);
    va_end(args);
    return r;
}

int tv2__vsnprintf(char* dest, size_t count, const char* format, va_list args) {
    return bounded(dest, count, format, args);
}

int tv2__snprintf(char* dest, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2__vsnprintf(dest, count, format, args);
    va_end(args);
    return r;
}

int tv2_vfprintf(FILE* stream, const char* format, va_list args) {
    if (!stream) return -1;
    Out out = run(SIZE_MAX, format, args);
    // Returns the bytes actually written, which is less than the text length when the stream fails
    // partway.
    return static_cast<int>(std::fwrite(out.narrow.data(), 1, out.narrow.size(), stream));
}

int tv2_fprintf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2_vfprintf(stream, format, args);
    va_end(args);
    return r;
}

int tv2_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2_vfprintf(stdout, format, args);
    va_end(args);
    return r;
}

int tv2_vswprintf(char16_t* dest, const char16_t* format, va_list args) {
    return unbounded(dest, format, args);
}

int tv2_swprintf(char16_t* dest, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2_vswprintf(dest, format, args);
    va_end(args);
    return r;
}

// The count is in 16-bit units, not bytes.
int tv2__vsnwprintf(char16_t* dest, size_t count, const char16_t* format, va_list args) {
    return bounded(dest, count, format, args);
}

int tv2__snwprintf(char16_t* dest, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2__vsnwprintf(dest, count, format, args);
    va_end(args);
    return r;
}

int sprintf_s(char* dest, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2__vsnprintf(dest, size, format, args);
    va_end(args);
    // Supplies the terminator that bounded leaves out when the text is cut: size 4 with "abcd"
    // leaves "abc", and the result is still -1.
    if (dest && size) dest[size - 1] = 0;
    return r;
}

int swprintf_s(char16_t* dest, size_t size, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int r = tv2__vsnwprintf(dest, size, format, args);
    va_end(args);
    if (dest && size) dest[size - 1] = 0;
    return r;
}

// The rewritten format can share the caller's arguments because scan_format keeps the directives
// in order and only ever cuts the tail. Null input is scanned as empty text.
int tv2_sscanf(const char* input, const char* format, ...) {
    std::string host = tv2port::scan_format(format);
    va_list args;
    va_start(args, format);
    int r = std::vsscanf(input ? input : "", host.c_str(), args);
    va_end(args);
    return r;
}

// Input and format are both narrowed first, so a character above 255 meets the scan as "?".
int tv2_swscanf(const char16_t* input, const char16_t* format, ...) {
    std::string text = narrowed(input);
    std::string host = tv2port::scan_format(narrowed(format).c_str());
    va_list args;
    va_start(args, format);
    int r = std::vsscanf(text.c_str(), host.c_str(), args);
    va_end(args);
    return r;
}
}
