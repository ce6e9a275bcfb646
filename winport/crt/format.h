// The Windows C runtime's printf engine, shared by the 8-bit and 16-bit entry points: one loop over
// the format that writes integers itself and hands other numbers to the host's snprintf. Also the
// scanf format rewrite.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tv2port {

// The text of one formatting call. Only the first `limit` characters are kept, but `length`
// counts them all, so a bounded call costs no more than its count whatever widths the format asks.
// An 8-bit call may keep its text in a caller's buffer of at least `limit` characters instead
// (`direct`).
struct Out {
    uint8_t kind = 0; // 0: 8-bit, 1: 16-bit
    std::u16string wide;
    std::string narrow;
    size_t limit = SIZE_MAX;
    size_t length = 0;
    char* direct = nullptr;

    explicit Out(uint8_t k, size_t lim = SIZE_MAX) : kind(k), limit(lim) {}

    void put8(unsigned char c) {
        if (length >= limit) {
            ++length;
            return;
        }
        if (direct)
            direct[length] = static_cast<char>(c);
        else if (kind)
            wide.push_back(c);
        else
            narrow.push_back(static_cast<char>(c));
        ++length;
    }
    void put16(char16_t c) {
        if (kind)
            put8_wide(c);
        else
            put8(c < 256 ? static_cast<unsigned char>(c) : '?');
    }
    // Eight-bit characters as they are.
    void put8s(const char* s, size_t n) {
        size_t keep = length >= limit ? 0 : std::min(n, limit - length);
        if (direct)
            std::memcpy(direct + length, s, keep);
        else if (kind)
            for (size_t i = 0; i < keep; ++i) wide.push_back(static_cast<unsigned char>(s[i]));
        else
            narrow.append(s, keep);
        length += n;
    }
    void fill(char c, size_t n) {
        size_t keep = length >= limit ? 0 : std::min(n, limit - length);
        if (direct)
            std::memset(direct + length, c, keep);
        else if (kind)
            wide.append(keep, static_cast<char16_t>(static_cast<unsigned char>(c)));
        else
            narrow.append(keep, c);
        length += n;
    }
    void spaces(size_t n) { fill(' ', n); }

private:
    void put8_wide(char16_t c) {
        if (length++ >= limit) return;
        wide.push_back(c);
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
    out.put8s(buf, len);
}

// The flags, width and precision of one conversion as the host's printf reads them once
// clamp_conversion has capped its numbers; only for conversions without "*".
struct Layout {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    unsigned width = 0;
    int precision = -1; // none
};

// What snprintf makes of one integer conversion ("d", "u", "o", "x" or "X" on 64 bits) with the
// layout, cut to the 511 characters put_number keeps, without a trip through the host's printf.
inline void put_integer(Out& out, const Layout& layout, char letter, unsigned long long magnitude,
                        bool negative) {
    char digits[24];
    size_t nd = 0;
    bool const nonzero = magnitude != 0;
    if (layout.precision != 0 || nonzero) {
        char* end = digits + sizeof digits;
        char* p = end;
        if (letter == 'd' || letter == 'u') {
            do *--p = static_cast<char>('0' + magnitude % 10);
            while (magnitude /= 10);
        } else if (letter == 'o') {
            do *--p = static_cast<char>('0' + (magnitude & 7));
            while (magnitude >>= 3);
        } else {
            const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            do *--p = hex[magnitude & 15];
            while (magnitude >>= 4);
        }
        nd = static_cast<size_t>(end - p);
        std::memmove(digits, p, nd);
    }
    char prefix[2];
    size_t np = 0;
    if (letter == 'd') {
        if (negative)
            prefix[np++] = '-';
        else if (layout.plus)
            prefix[np++] = '+';
        else if (layout.space)
            prefix[np++] = ' ';
    } else if (layout.alternate && (letter == 'x' || letter == 'X') && nonzero) {
        prefix[np++] = '0';
        prefix[np++] = letter;
    }
    size_t zeros =
        layout.precision > 0 && static_cast<size_t>(layout.precision) > nd ? layout.precision - nd : 0;
    if (letter == 'o' && layout.alternate && zeros == 0 && (nd == 0 || digits[0] != '0')) zeros = 1;
    size_t const body = np + zeros + nd;
    size_t pad = layout.width > body ? layout.width - body : 0;
    if (!layout.left && layout.zero && layout.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    // The host's text is kept to 511 characters.
    size_t room = 511;
    auto piece = [&](auto&& emit, size_t n) {
        n = std::min(n, room);
        room -= n;
        if (n) emit(n);
    };
    if (!layout.left) piece([&](size_t n) { out.fill(' ', n); }, pad);
    piece([&](size_t n) { out.put8s(prefix, n); }, np);
    piece([&](size_t n) { out.fill('0', n); }, zeros);
    piece([&](size_t n) { out.put8s(digits, n); }, nd);
    if (layout.left) piece([&](size_t n) { out.fill(' ', n); }, pad);
}

// `conversion` is the collected "%" flags, width and precision, ended by a zero.
template <typename S> void put_string(Out& out, const char* conversion, const S* s) {
    static const S null_text[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!s) s = null_text;
    bool left = std::strchr(conversion, '-') != nullptr;
    int width = conversion_atoi(conversion + (left ? 2 : 1));
    size_t limit = SIZE_MAX;
    const char* dot = std::strchr(conversion, '.');
    if (dot != nullptr) {
        int precision = conversion_atoi(dot + 1);
        if (precision >= 0) limit = static_cast<size_t>(precision);
    }
    size_t k = 0;
    while (k < limit && s[k]) ++k;
    size_t pad = width > 0 && static_cast<size_t>(width) > k ? static_cast<size_t>(width) - k : 0;
    if (!left) out.spaces(pad);
    if constexpr (sizeof(S) == 1) {
        out.put8s(s, k);
    } else {
        for (size_t i = 0; i < k; ++i) out.put16(static_cast<char16_t>(s[i]));
    }
    if (left) out.spaces(pad);
}

template <typename S> void put_string(Out& out, const std::string& conversion, const S* s) {
    put_string(out, conversion.c_str(), s);
}

// The "%" flags, width and precision as collected, in a buffer that only a very long run of
// digits outgrows.
class Conversion {
public:
    Conversion() { small_[0] = '%', small_[1] = 0; }
    void add(char c) {
        if (size_ + 1 < sizeof small_) {
            small_[size_++] = c;
            small_[size_] = 0;
            return;
        }
        if (big_.empty()) big_.assign(small_, size_);
        big_ += c;
        ++size_;
    }
    void add(const std::string& s) {
        for (char c : s) add(c);
    }
    const char* c_str() const { return big_.empty() ? small_ : big_.c_str(); }
    std::string str() const { return c_str(); }

private:
    char small_[64];
    size_t size_ = 1;
    std::string big_;
};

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
    // A number of the format as clamp_conversion leaves it.
    auto capped = [](unsigned long value, Char digit) {
        return std::min(value * 10 + static_cast<unsigned long>(digit - '0'), conversion_number_cap + 1);
    };
    if (!f) return;
    for (;;) {
        if constexpr (!wide_format) {
            // The text up to the next conversion in one piece.
            const Char* run = f;
            while (*f != 0 && *f != '%') ++f;
            if (f != run) out.put8s(run, static_cast<size_t>(f - run));
        }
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
        Conversion conversion;
        Layout layout;
        bool starred = false;
        while (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0') {
            conversion.add(static_cast<char>(c));
            layout.left |= c == '-';
            layout.plus |= c == '+';
            layout.space |= c == ' ';
            layout.alternate |= c == '#';
            layout.zero |= c == '0';
            c = *f++;
        }
        if (c == '*') {
            conversion.add(std::to_string(args.next_int()));
            starred = true;
            c = *f++;
        }
        unsigned long width = 0;
        while (is_digit(c)) {
            conversion.add(static_cast<char>(c));
            width = capped(width, c);
            c = *f++;
        }
        layout.width = static_cast<unsigned>(std::min(width, conversion_number_cap));
        if (c == '.') {
            conversion.add('.');
            c = *f++;
            if (c == '*') {
                conversion.add(std::to_string(args.next_int()));
                starred = true;
                c = *f++;
            } else {
                unsigned long precision = 0;
                while (is_digit(c)) {
                    conversion.add(static_cast<char>(c));
                    precision = capped(precision, c);
                    c = *f++;
                }
                layout.precision = static_cast<int>(std::min(precision, conversion_number_cap));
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
            if (starred) {
                put_number(out, conversion.str(), "lld", v);
            } else {
                unsigned long long const magnitude =
                    v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
                put_integer(out, layout, 'd', magnitude, v < 0);
            }
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v = size == 64 ? static_cast<unsigned long long>(args.next_int64())
                                              : static_cast<uint32_t>(args.next_int());
            if (size == 16) v = static_cast<uint16_t>(v);
            if (starred) {
                const char tail[] = {'l', 'l', static_cast<char>(c), 0};
                put_number(out, conversion.str(), tail, v);
            } else {
                put_integer(out, layout, static_cast<char>(c), v, false);
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': {
            const char tail[] = {static_cast<char>(c), 0};
            put_number(out, conversion.str(), tail, args.next_double());
            break;
        }
        case 'p': {
            Layout pointer;
            pointer.zero = true;
            pointer.width = 8;
            put_integer(out, pointer, 'X',
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(args.next_pointer())),
                        false);
            break;
        }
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
                put_string(out, conversion.c_str(), static_cast<const char16_t*>(p));
            else
                put_string(out, conversion.c_str(), static_cast<const char*>(p));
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
