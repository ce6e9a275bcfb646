// Formats and scanned text from data (string tables, mods, INI values) through the C runtime's
// formatter and scanner: the first byte picks the path, the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "tests/fixtures/format_texts.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/crt/crt_print.h"
#include "winport/crt/format.h"

namespace {

// Runs the formatter and the scanner on text that no caller has matched to its arguments. The
// formatter paths format the same text twice, with a long and a short limit, and compare the two;
// FuzzArgs makes up as many arguments as the conversions ask for. The scanner paths either rewrite
// a scan format or read the text with one fixed format into local variables.
alignas(char16_t) char text[8] = {'a', 0, 'b', 0, 0, 0, 0, 0};

// Stands in for the caller's arguments: every pointer is a text that ends as 8-bit and as 16-bit.
struct FuzzArgs {
    // One counter serves every kind of argument and starts at 0, so two runs over the same format
    // draw the same values. check_limits depends on that when it compares them.
    unsigned turn = 0;
    int next_int() {
        static const int values[] = {0, -1, 7, std::numeric_limits<int>::min(), 65535, 2000000000};
        return values[turn++ % 6];
    }
    // The shift binds before the exclusive or: 7 becomes 1792 with bit 40 flipped, a value that
    // does not fit 32 bits.
    long long next_int64() { return static_cast<long long>(next_int()) << 8 ^ (1LL << 40); }
    double next_double() {
        static const double values[] = {0.0, -1.5, 1e308, std::nan(""),
                                        std::numeric_limits<double>::infinity()};
        return values[turn++ % 5];
    }
    // Null comes when the shared counter stands at 3, 7, 11 and so on, so the conversions before a
    // pointer decide whether it is null.
    void* next_pointer() { return turn++ % 4 == 3 ? nullptr : text; }
};

// A short limit keeps a prefix of the longer one's text and counts the same length.
template <typename Char> void check_limits(uint8_t kind, const Char* format) {
    FuzzArgs long_args, short_args;
    tv2port::Out long_out(kind, 4096), short_out(kind, 16);
    tv2port::format(long_out, format, long_args);
    tv2port::format(short_out, format, short_args);
    if (long_out.length != short_out.length) __builtin_trap();
    // Takes at most 16 characters of the long text and compares them with all of the short one, so
    // a short text that kept more than its limit fails too.
    if (long_out.narrow.compare(0, 16, short_out.narrow) != 0) __builtin_trap();
    if (long_out.wide.compare(0, 16, short_out.wide) != 0) __builtin_trap();
}

// path_count must stay last: the entry point takes the first byte modulo it, so a byte of 7 picks
// scan_rewrite.
enum Path : uint8_t { format8, format16, scan_rewrite, scan8, scan16, path_count };

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
// The seed writer brings its own empty entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Path path = static_cast<Path>(data[0] % path_count);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string wide;
    // Two bytes make one unit, low byte first. An odd last byte is left out, so five bytes give
    // two units.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8);
    switch (path) {
    case format8: {
        check_limits(0, text.c_str());
        break;
    }
    case format16: {
        check_limits(1, wide.c_str());
        break;
    }
    case scan_rewrite:
        tv2port::scan_format(text.c_str());
        break;
    case scan8:
    case scan16: {
        int a = 0, b = 0;
        unsigned x = 0;
        long long big = 0;
        double d = 0;
        float f = 0;
        char word[16] = {};
        char c = 0;
        if (path == scan8) {
            // %ld stores into an int because long has 32 bits in the Windows C runtime, where
            // %I64d is the 64-bit form. %15s leaves the last byte of word for the zero.
            tv2_sscanf(text.c_str(), "%d,%d $%x %ld %I64d %lf %f %15s %c", &a, &b, &x, &a, &big, &d, &f, word,
                       &c);
        } else {
            tv2_swscanf(wide.c_str(), u"%d,%d $%x %ld %I64d %lf %f %15s %c", &a, &b, &x, &a, &big, &d, &f,
                        word, &c);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    auto add = [&seeds](Path path, const std::string& text, bool wide) {
        std::vector<uint8_t> seed{static_cast<uint8_t>(path)};
        for (unsigned char ch : text) {
            seed.push_back(ch);
            // A zero after each byte gives the low-byte-first pairs that the entry point joins
            // into 16-bit units.
            if (wide) seed.push_back(0);
        }
        seeds.push_back(seed);
    };
    for (const auto& f : tv2test::format_texts()) {
        add(format8, f, false);
        add(format16, f, true);
        add(scan_rewrite, f, false);
    }
    for (const auto& s : tv2test::scan_texts()) {
        add(scan_rewrite, s.format, false);
        add(scan8, s.input, false);
        add(scan16, s.input, true);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    auto on = [](Path path, std::vector<uint8_t> body) {
        body.insert(body.begin(), static_cast<uint8_t>(path));
        return body;
    };
    std::string wide_unit;
    // Built character by character, because a zero inside a plain literal would end the string
    // there.
    for (char c : std::string("%d%s")) wide_unit += {c, '\0'};
    return {
        {"counts: conversions", on(format8, repeated_text("", "%d%s%c%5.3f", n))},
        {"counts: wide conversions", on(format16, repeated_text("", wide_unit, n))},
        {"sizes: field widths and precisions",
         on(format8, repeated_text("", "%2000000000d%.2000000000f%*s", n / 64))},
        {"sizes: a scanned number", on(scan8, repeated_text("", "9", n))},
        {"counts: scan conversions", on(scan_rewrite, repeated_text("", "%d %[a-z] %*s", n))},
    };
}
