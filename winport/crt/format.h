// The Windows C runtime's printf engine, shared by the 8-bit and 16-bit entry points: one loop over
// the format that hands single numbers to the host's snprintf. Also the scanf format rewrite.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tv2port {

// The text of one formatting call. Only the first `limit` characters are kept, but `length`
// counts them all, so a bounded call costs no more than its count whatever widths the format asks.
struct Out {
    uint8_t kind = 0; // 0: 8-bit, 1: 16-bit
    std::u16string wide;
    std::string narrow;
    size_t limit = SIZE_MAX;
    size_t length = 0;

    explicit Out(uint8_t k, size_t lim = SIZE_MAX) : kind(k), limit(lim) {}

    void put8(unsigned char c) {
        if (length++ >= limit) return;
        if (kind)
            wide.push_back(c);
        else
            narrow.push_back(static_cast<char>(c));
    }
    void put16(char16_t c) {
        if (length++ >= limit) return;
        if (kind)
            wide.push_back(c);
        else
            narrow.push_back(c < 256 ? static_cast<char>(c) : '?');
    }
    void spaces(size_t n) {
        size_t keep = length >= limit ? 0 : std::min(n, limit - length);
        if (kind)
            wide.append(keep, u' ');
        else
            narrow.append(keep, ' ');
        length += n;
    }
};

// Widths and precisions beyond this reach the host's snprintf as this value: its text is cut to
// 511 characters anyway, and above the longest number text the first 511 stay the same, while a
// width of two billion from a data format would make the C library allocate and pad for it.
inline constexpr unsigned long conversion_number_cap = 4096;

std::string clamp_conversion(const std::string& conversion);
// atoi's reading of a number, saturating where atoi's overflow is undefined.
int conversion_atoi(const char* s);
void count_format_unsupported();

// Appends to `out` the text snprintf makes of one number; `conversion` is the collected "%" flags,
// width and precision, `tail` the length modifier and letter for the host.
template <typename T> void put_number(Out& out, const std::string& conversion, const char* tail, T value) {
    char buf[512];
    std::string host = clamp_conversion(conversion) + tail;
    int n = std::snprintf(buf, sizeof buf, host.c_str(), value);
    if (n < 0) return;
    size_t len = std::min(static_cast<size_t>(n), sizeof buf - 1);
    for (size_t i = 0; i < len; ++i) out.put8(static_cast<unsigned char>(buf[i]));
}

template <typename S> void put_string(Out& out, const std::string& conversion, const S* s) {
    static const S null_text[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!s) s = null_text;
    bool left = conversion.find('-') != std::string::npos;
    int width = conversion_atoi(conversion.c_str() + (left ? 2 : 1));
    size_t limit = SIZE_MAX;
    size_t dot = conversion.find('.');
    if (dot != std::string::npos) {
        int precision = conversion_atoi(conversion.c_str() + dot + 1);
        if (precision >= 0) limit = static_cast<size_t>(precision);
    }
    size_t k = 0;
    while (k < limit && s[k]) ++k;
    size_t pad = width > 0 && static_cast<size_t>(width) > k ? static_cast<size_t>(width) - k : 0;
    if (!left) out.spaces(pad);
    for (size_t i = 0; i < k; ++i) {
        if constexpr (sizeof(S) == 1)
            out.put8(static_cast<unsigned char>(s[i]));
        else
            out.put16(static_cast<char16_t>(s[i]));
    }
    if (left) out.spaces(pad);
}

// The arguments of a C variable argument list, in the order format() asks for them.
struct VaArgs {
    va_list ap;
    explicit VaArgs(va_list src) { va_copy(ap, src); }
    ~VaArgs() { va_end(ap); }
    VaArgs(const VaArgs&) = delete;
    VaArgs& operator=(const VaArgs&) = delete;
    int next_int() { return va_arg(ap, int); }
    long long next_int64() { return va_arg(ap, long long); }
    double next_double() { return va_arg(ap, double); }
    void* next_pointer() { return va_arg(ap, void*); }
};

// Args supplies the arguments in order: next_int(), next_int64(), next_double(), next_pointer().
template <typename Char, typename Args> void format(Out& out, const Char* f, Args& args) {
    constexpr bool wide_format = sizeof(Char) == 2;
    auto put_format = [&out](Char c) {
        if constexpr (wide_format)
            out.put16(static_cast<char16_t>(c));
        else
            out.put8(static_cast<unsigned char>(c));
    };
    auto is_digit = [](Char c) { return c >= '0' && c <= '9'; };
    if (!f) return;
    for (;;) {
        Char c = *f++;
        if (c == 0) return;
        if (c != '%') {
            put_format(c);
            continue;
        }
        c = *f++;
        if (c == '%') {
            put_format(c);
            continue;
        }
        std::string conversion = "%";
        while (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0') {
            conversion += static_cast<char>(c);
            c = *f++;
        }
        if (c == '*') {
            conversion += std::to_string(args.next_int());
            c = *f++;
        }
        while (is_digit(c)) {
            conversion += static_cast<char>(c);
            c = *f++;
        }
        if (c == '.') {
            conversion += '.';
            c = *f++;
            if (c == '*') {
                conversion += std::to_string(args.next_int());
                c = *f++;
            } else {
                while (is_digit(c)) {
                    conversion += static_cast<char>(c);
                    c = *f++;
                }
            }
        }
        int size = 32;
        bool narrow_mark = false, wide_mark = false;
        for (;;) {
            if (c == 'h') {
                size = 16;
                narrow_mark = true;
            } else if (c == 'l') {
                if (*f == 'l') {
                    size = 64;
                    ++f;
                } else {
                    wide_mark = true;
                }
            } else if (c == 'w') {
                wide_mark = true;
            } else if (c == 'L') {
            } else if (c == 'I' && f[0] == '6' && f[1] == '4') {
                size = 64;
                f += 2;
            } else {
                break;
            }
            c = *f++;
        }
        switch (c) {
        case 0:
            return;
        case 'd':
        case 'i': {
            long long v = size == 64 ? args.next_int64() : args.next_int();
            if (size == 16) v = static_cast<int16_t>(v);
            put_number(out, conversion, "lld", v);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v = size == 64 ? static_cast<unsigned long long>(args.next_int64())
                                              : static_cast<uint32_t>(args.next_int());
            if (size == 16) v = static_cast<uint16_t>(v);
            const char tail[] = {'l', 'l', static_cast<char>(c), 0};
            put_number(out, conversion, tail, v);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': {
            const char tail[] = {static_cast<char>(c), 0};
            put_number(out, conversion, tail, args.next_double());
            break;
        }
        case 'p':
            put_number(out, "%08", "llX",
                       static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(args.next_pointer())));
            break;
        case 'c':
        case 'C': {
            int v = args.next_int();
            // The letter naming this formatter's own width gives its own character width.
            bool wide_char = (c == 'c') == wide_format;
            if (narrow_mark) wide_char = false;
            if (wide_mark) wide_char = true;
            if (wide_char)
                out.put16(static_cast<char16_t>(v & 0xFFFF));
            else
                out.put8(static_cast<unsigned char>(v & 0xFF));
            break;
        }
        case 's':
        case 'S': {
            bool wide_string = wide_mark || (!narrow_mark && (c == 'S') != wide_format);
            void* p = args.next_pointer();
            if (wide_string)
                put_string(out, conversion, static_cast<const char16_t*>(p));
            else
                put_string(out, conversion, static_cast<const char*>(p));
            break;
        }
        case 'n':
            // Formats come from string tables, mods and chat, so a store through %n would let
            // data write memory; the argument is taken and nothing is stored.
            args.next_pointer();
            count_format_unsupported();
            break;
        default:
            put_format('%');
            put_format(c);
            break;
        }
    }
}

// The host vsscanf's form of a Windows scanf format. A conversion the host would store as its
// 32-bit wchar_t (%S, %C, %lls, %Lc, %ws, ...) ends the format there, since the caller's buffer
// holds 16-bit characters; `stopped` is set then.
std::string scan_format(const char* format, bool* stopped = nullptr);

} // namespace tv2port
