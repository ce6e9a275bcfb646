// The printf and scanf families: Windows conversions, both formatters, the bounded rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/fixtures/temp_dir.h"
#include "winport/crt/crt_print.h"
#include "winport/crt/format.h"

namespace {

// Going through unsigned char keeps bytes above 0x7F at their own value: "\xE9" becomes the single
// unit 0x00E9, where a signed char would be sign-extended to 0xFFE9.
std::u16string widen(const std::string& s) {
    std::u16string r;
    for (unsigned char c : s) r += static_cast<char16_t>(c);
    return r;
}

// One call through each formatter: the 8-bit text, and the 16-bit text narrowed for comparison.
struct Both {
    std::string narrow;
    std::u16string wide;
};
using Call = std::function<Both(const char*, const char16_t*)>;

// Captures the arguments by value, so the table can hold one callable per case and run it later
// with either format. Pointer arguments are captured as pointers, so the text they name must
// outlive the table; literals and the constant arrays below do.
template <typename... A> Call with(A... args) {
    return [=](const char* f8, const char16_t* f16) {
        char out8[1024];
        char16_t out16[1024];
        // The returned count serves as the text length below, so a case needs a format that
        // succeeds and a result that fits 1024 characters with its terminator.
        int n8 = tv2_sprintf(out8, f8, args...);
        int n16 = tv2_swprintf(out16, f16, args...);
        // Built from the returned count and not from the terminator, so a count that disagrees
        // with the text shows up in the comparison. The two checks after it then prove that the
        // terminator sits exactly at that count.
        Both r{std::string(out8, static_cast<size_t>(n8)), std::u16string(out16, static_cast<size_t>(n16))};
        EXPECT_EQ(out8[n8], 0);
        EXPECT_EQ(out16[n16], 0);
        return r;
    };
}

// 0x263A has no 8-bit form and turns into '?' when narrowed, while 0xE9 fits in one byte and
// survives, so one string covers both outcomes.
const char16_t wide_mixed[] = {0x41, 0x263A, 0xE9, 0};
const char narrow_latin[] = "A\xE9";

struct FormatCase {
    const char* format;
    Call call;
    std::string expected;               // from both formatters, unless the 16-bit one has its own
    // Null means the 8-bit format is widened and used for both formatters.
    const char16_t* format16 = nullptr; // the 16-bit formatter's format when it differs
    // Empty means the 16-bit text is the widened form of the 8-bit one, so a case cannot use this
    // field to ask for an empty 16-bit result.
    std::u16string expected16 = u"";    // the 16-bit text when it differs
};

// %ld reads 32 bits: 1LL << 40 has zero low bits, prints 0, and the 9 after it still lands in its
// place. %hx cuts 0x12345 to 2345. %p prints eight upper-case digits and, like %c, ignores its
// width. An unknown letter prints as a percent sign and the letter, without the width, yet its
// star still takes an argument: "%*Q%d" with 5 and 6 gives "%Q6". A negative star width aligns
// left, and a negative star precision counts as none. One number yields at most 511 characters, so
// "%600d" loses its digit and leaves only spaces.
const FormatCase format_cases[] = {
    {"%d|%i|%u", with(-5, 7, -1), "-5|7|4294967295"},
    {"%hd %hu %hx", with(65535, 65536, 0x12345), "-1 0 2345"},
    {"%I64d %lld", with(1LL << 40, 1LL << 40), "1099511627776 1099511627776"},
    {"%ld|%d", with(1LL << 40, 9), "0|9"},
    {"%I64x %llX", with(-1LL, 0xABCDEF012345LL), "ffffffffffffffff ABCDEF012345"},
    {"%05d|%-4d|%+d|% d|%#x|%o", with(42, 7, 3, 3, 255, 8), "00042|7   |+3| 3|0xff|10"},
    {"%*d|%-*d|%.*d", with(-4, 7, 3, 1, 3, 5), "7   |1  |005"},
    {"%.2f %e %G", with(3.14159, 1.5, 0.0001), "3.14 1.500000e+00 0.0001"},
    {"%p", with(reinterpret_cast<void*>(0x1234)), "00001234"},
    {"%-20p", with(reinterpret_cast<void*>(0xABCDEF12)), "ABCDEF12"},
    {"[%5c][%-3c]", with('x', 'y'), "[x][y]"},
    {"%hc%lc%wc", with(0x141, 'b', 'c'), "Abc"},
    {"%5Q|%I32d|%y", with(0), "%Q|%I32d|%y"},
    {"%*Q%d", with(5, 6), "%Q6"},
    {"%%d %%", with(0), "%d %"},
    {"end%", with(0), "end"},
    {"ab%-", with(0), "ab"},
    {"%5hs|%-5hs|%.1hs|%05hs", with("ab", "ab", "ab", "ab"), "   ab|ab   |a|   ab"},
    {"%ws|%ls|%hs", with(u"wi", u"de", "na"), "wi|de|na"},
    {"%hs|%ws", with(static_cast<char*>(nullptr), static_cast<char16_t*>(nullptr)), "(null)|(null)"},
    {"%.*hs|%-.0hs|", with(-2, "abc", "abc"), "abc||"},
    {"%600d", with(1), std::string(511, ' ')},
    {"%.600d", with(-5), "-" + std::string(510, '0')},
    // %S names the other width in each formatter, %s its own.
    {"%S|%s", with(wide_mixed, narrow_latin), "A?\xE9|A\xE9", u"%s|%S", u"A\u263A\u00E9|A\u00E9"},
    {"%S|%s", with(static_cast<char16_t*>(nullptr), static_cast<char*>(nullptr)), "(null)|(null)", u"%s|%S"},
    // The wide mark wins over the narrow one, the narrow one over the letter.
    {"%hS|%hlS|%hs", with(narrow_latin, wide_mixed, narrow_latin), "A\xE9|A?\xE9|A\xE9", nullptr,
     u"A\u00E9|A\u263A\u00E9|A\u00E9"},
    {"%C|%c", with(0x263A, 0x141), "?|A", u"%c|%C", u"\u263A|A"},
    // Format characters are copied as they are, whatever their value.
    {"\xE9%d", with(1),
     "\xE9"
     "1"},
    {"?%d", with(1), "?1", u"\u263A%d", u"\u263A1"},
};

TEST(Format, CasesMatchInBothFormatters) {
    for (const auto& c : format_cases) {
        SCOPED_TRACE(c.format);
        // Must stay a named string, because the call below takes a pointer into it.
        std::u16string f16 = c.format16 ? std::u16string(c.format16) : widen(c.format);
        Both r = c.call(c.format, f16.c_str());
        EXPECT_EQ(r.narrow, c.expected);
        EXPECT_EQ(r.wide, c.expected16.empty() ? widen(c.expected) : c.expected16);
    }
}

// The text is printed with one %s conversion, so its length alone decides the case against count.
struct BoundedCase {
    size_t count;
    const char* text; // printed through "%s"/"%hs"
    int result;
    const char* written; // what the destination holds, terminator included when one is written
    // Counts the terminator when one is written: "hello" at count 6 fills 6 slots, at count 5 it
    // fills 5 and none of them is a zero.
    size_t written_size;
};

// The rule has three outcomes. Text shorter than count gets a terminator and returns its length.
// Text exactly as long as count fills it without a terminator and returns -1, the same as longer
// text, which is cut. Count 0 writes nothing and returns -1 for "hello".
const BoundedCase bounded_cases[] = {
    {10, "hello", 5, "hello", 6},
    {10, "0123456789", -1, "0123456789", 10},
    {10, "0123456789AB", -1, "0123456789", 10},
    {6, "hello", 5, "hello", 6},
    {5, "hello", -1, "hello", 5},
    {1, "", 0, "", 1},
    {0, "hello", -1, "", 0},
};

TEST(Format, BoundedRuleInBothWidths) {
    for (const auto& c : bounded_cases) {
        SCOPED_TRACE(std::string(c.text) + " count " + std::to_string(c.count));
        char out8[32];
        char16_t out16[32];
        // The filler makes untouched slots visible. At 32 slots the buffers are larger than the
        // biggest count, so reading the slot after the written part stays inside them.
        std::memset(out8, '#', sizeof out8);
        std::fill(std::begin(out16), std::end(out16), u'#');
        EXPECT_EQ(tv2__snprintf(out8, c.count, "%s", c.text), c.result);
        EXPECT_EQ(tv2__snwprintf(out16, c.count, u"%hs", c.text), c.result);
        // Explicit sizes bring the terminator into the comparison; a plain C string comparison
        // would stop before it.
        EXPECT_EQ(std::string(out8, c.written_size), std::string(c.written, c.written_size));
        // The first slot after the written part must still hold the filler, which proves that
        // nothing was written past the end, not even a terminator that did not fit.
        EXPECT_EQ(out8[c.written_size], '#');
        EXPECT_EQ(std::u16string(out16, c.written_size), widen(std::string(c.written, c.written_size)));
        EXPECT_EQ(out16[c.written_size], u'#');
    }
}

TEST(Format, SecureFormsAlwaysEndInTheLastSlot) {
    char out8[8];
    std::memset(out8, '#', sizeof out8);
    // Unlike the bounded rule above, a cut text gives up one character for its terminator: size 4
    // keeps "abc" and a zero in slot 3, and the call still returns -1.
    EXPECT_EQ(sprintf_s(out8, 4, "%s", "abcdef"), -1);
    // The length of 5 takes in the zero and the untouched slot after it.
    EXPECT_EQ(std::string(out8, 5), std::string("abc\0#", 5));
    EXPECT_EQ(sprintf_s(out8, 4, "%d", 12), 2);
    EXPECT_STREQ(out8, "12");
    char16_t out16[8];
    EXPECT_EQ(swprintf_s(out16, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(out16), u"abc");
    // With size 0 there is no slot even for a terminator, so the call can only report failure.
    EXPECT_EQ(sprintf_s(out8, 0, "%d", 1), -1);
}

// The widths and precisions are near two billion while the buffer holds 16 characters. The kept
// text must be the true beginning of the padded result, and the return value must still say that
// it was cut.
TEST(Format, HugeWidthsFromDataStayCheapWhenBounded) {
    char out8[16];
    EXPECT_EQ(tv2__snprintf(out8, sizeof out8, "%2000000000s", "x"), -1);
    EXPECT_EQ(std::string(out8, sizeof out8), std::string(16, ' '));
    // Left alignment puts the digit first, so the 16 kept characters are "5" and padding; the bar
    // and the second number are never reached.
    EXPECT_EQ(tv2__snprintf(out8, sizeof out8, "%-2000000000d|%.*d", 5, 2000000000, 1), -1);
    EXPECT_EQ(std::string(out8, 2), "5 ");
    // A negative star width means left alignment with its magnitude, and the magnitude of
    // INT32_MIN does not fit in an int. The digit must still come first, with the padding after
    // it.
    EXPECT_EQ(tv2__snprintf(out8, sizeof out8, "%*d", INT32_MIN, 3), -1);
    EXPECT_EQ(out8[0], '3');

    // Reaching the host with smaller numbers keeps the 511 characters the number buffer holds.
    struct {
        const char* format;
        double value;
    } cases[] = {{"%.5000f", 1.0 / 3},
                 {"%-+5000.4999f", -1e308},
                 {"%09999.3e", 2.5},
                 {"%.6000g", 0.1},
                 {"%-6000.6000g", 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Holds the longest host result, the 9999-character one, so the host's own text is never
        // cut before it is compared.
        std::vector<char> host(20000);
        int n = std::snprintf(host.data(), host.size(), c.format, c.value);
        // Only the first 511 characters count. %g drops trailing zeros, so 0.1 at precision 6000
        // comes out well below that and stays whole, while the left-aligned variant is padded to
        // 6000 and gets cut.
        std::string expected(host.data(), std::min(n, 511));
        char ours[600];
        EXPECT_EQ(tv2_sprintf(ours, c.format, c.value), static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(ours), expected);
    }
}

// The formatter writes integers itself: the host's snprintf is the oracle for every flag, width
// and precision, in both formatters, and at a bound that cuts the text.
TEST(Format, IntegersMatchTheHostPrintf) {
    // Crosses 6 letters, 13 flag sets, 5 widths, 7 precisions and 13 values: 35,490 combinations,
    // each printed by the host, by both formatters and once more at a bound.
    const char* const flag_sets[] = {"",   "-",  "+",  " ",  "#",  "0",    "-0",
                                     "+0", " 0", "#0", "-#", "+ ", "-+#0 "};
    const char* const widths[] = {"", "1", "5", "12", "30"};
    const char* const precisions[] = {"", ".", ".0", ".1", ".3", ".12", ".0007"};
    const long long values[] = {0,   1,    -1,        7,         8,         42,       -42,
                                255, 4096, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
    int checked = 0;
    for (char letter : std::string("diuoxX"))
        for (const char* flags : flag_sets)
            for (const char* width : widths)
                for (const char* precision : precisions)
                    for (long long value : values) {
                        std::string const conversion = std::string("%") + flags + width + precision;
                        // Same flags, width and precision with a different size mark: I64 here and
                        // ll for the host both take the 64-bit value, so any difference comes from
                        // the formatting rules.
                        std::string const ours = conversion + "I64" + letter;
                        std::string const host = conversion + "ll" + letter;
                        SCOPED_TRACE(ours + " of " + std::to_string(value));
                        char expected[128], out8[128];
                        char16_t out16[128];
                        int const n = std::snprintf(expected, sizeof expected, host.c_str(), value);
                        // ASSERT leaves the test at the first mismatch; with EXPECT a single wrong
                        // rule could report thousands of combinations.
                        ASSERT_EQ(tv2_sprintf(out8, ours.c_str(), value), n);
                        ASSERT_STREQ(out8, expected);
                        ASSERT_EQ(tv2_swprintf(out16, widen(ours).c_str(), value), n);
                        ASSERT_EQ(std::u16string(out16), widen(expected));
                        // A bound inside the text keeps its first characters.
                        std::memset(out8, '#', sizeof out8);
                        // Text of exactly three characters already counts as cut, since no slot is
                        // left for the terminator: 42 returns 2, while 255 fills all three slots
                        // and returns -1.
                        ASSERT_EQ(tv2__snprintf(out8, 3, ours.c_str(), value), n < 3 ? n : -1);
                        ASSERT_EQ(std::string(out8, size_t(n < 3 ? n : 3)),
                                  std::string(expected, size_t(n < 3 ? n : 3)));
                        checked++;
                    }
    // Keeps the test from passing without having compared anything, should one of the tables end
    // up empty.
    EXPECT_GT(checked, 0);
}

// Worked by hand where the rules meet.
TEST(Format, IntegerRulesWhereTheyMeet) {
    // Precision beats the zero flag, so "%08.3d" of -5 pads with spaces to "    -005". A zero that
    // the precision supplies already serves as the octal prefix: "%#.3o" of 8 is "010", not
    // "0010". "%.0d" of 0 prints no digit, but "%#.0o" still prints "0". %hd keeps the low 16
    // bits, so 0x18000 becomes 0x8000 and prints -32768. The plus and space flags have no effect
    // on unsigned letters.
    struct Case {
        const char* format;
        int value;
        const char* expected;
    } const cases[] = {
        {"%#o", 0, "0"},
        {"%#.0o", 0, "0"},
        {"%#o", 8, "010"},
        {"%#.3o", 8, "010"},
        {"%#x", 0, "0"},
        {"%#X", 255, "0XFF"},
        {"%-#8x|", 255, "0xff    |"},
        {"%#08x", 255, "0x0000ff"},
        {"%.0d", 0, ""},
        {"%+.0d", 0, "+"},
        {"%5.0d|", 0, "     |"},
        {"%08.3d", -5, "    -005"},
        {"% 05d", 42, " 0042"},
        {"%+ d", 42, "+42"},
        {"%+u", 5, "5"},
        {"% x", 5, "5"},
        {"%-05d|", -3, "-3   |"},
        {"%hd", 0x18000, "-32768"},
        {"%#u", 9, "9"},
        {"%.3x", 0xA, "00a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char out8[64];
        EXPECT_EQ(tv2_sprintf(out8, c.format, c.value), int(std::strlen(c.expected)));
        EXPECT_STREQ(out8, c.expected);
    }
    // The widest integer text is cut at 511 characters, as the host's number buffer cuts it.
    char wide[600];
    // The cut applies to the one conversion, not to the whole output: the digit and 510 spaces
    // make 511, and the literal bar after it brings the count to 512.
    EXPECT_EQ(tv2_sprintf(wide, "%-4096x|", 1), 512);
    EXPECT_EQ(std::string(wide), "1" + std::string(510, ' ') + "|");
    // The prefix counts towards the 511 characters: "0X" plus 509 of the precision's zeros, so the
    // final 1 is cut off.
    EXPECT_EQ(tv2_sprintf(wide, "%-#0999999999.700X", 1), 511);
    EXPECT_EQ(std::string(wide), "0X" + std::string(509, '0'));
}

// Bounded calls up to 1,024 characters keep the text on the stack, longer ones in a string: both
// keep the bounded rule, and a buffer printed into itself reads as it was before the call.
TEST(Format, ShortAndLongBoundedCallsAgree) {
    // The counts sit just below, at and just above 1024, plus one far beyond it. The full text is
    // 1502 characters, so the first three cut it and only 3000 holds it whole.
    for (size_t count : {size_t(1023), size_t(1024), size_t(1025), size_t(3000)}) {
        SCOPED_TRACE(count);
        // The eight spare slots keep the check at index kept inside the vector when the text fills
        // all of count.
        std::vector<char> out(count + 8, '#');
        std::string const text(1500, 'q');
        int const result = tv2__snprintf(out.data(), count, "%s%d", text.c_str(), 77);
        size_t const full = text.size() + 2;
        EXPECT_EQ(result, full < count ? int(full) : -1);
        size_t const kept = std::min(full, count);
        EXPECT_EQ(std::string(out.data(), kept), (text + "77").substr(0, kept));
        EXPECT_EQ(out[kept], full < count ? '\0' : '#');
    }
    char buffer[64] = "abc";
    // The arguments alias the destination. If the text went straight into the buffer, the dash at
    // index 3 would replace the terminator that the second %s needs to stop at.
    EXPECT_EQ(tv2__snprintf(buffer, sizeof buffer, "%s-%s!", buffer, buffer), 8);
    EXPECT_STREQ(buffer, "abc-abc!");
}

// %n must take its pointer argument without writing through it: if the pointer were left in place,
// the %d after it would print the pointer and not the 4.
TEST(Format, CountConversionStoresNothing) {
    char out8[16];
    int stored = -7;
    EXPECT_EQ(tv2_sprintf(out8, "abc%n%d", &stored, 4), 4);
    EXPECT_STREQ(out8, "abc4");
    EXPECT_EQ(stored, -7);
    char16_t out16[16];
    EXPECT_EQ(tv2_swprintf(out16, u"ab%n%d", &stored, 5), 3);
    EXPECT_EQ(stored, -7);
}

TEST(Format, StreamGetsOneWriteOfTheText) {
    tv2test::TempDir dir;
    std::string path = dir.path() + "/out.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The wide string is narrowed on its way to the stream, with 0x263A becoming '?': "k?" and "="
    // are 3 characters, 8589934592 is 10 and the newline makes 14.
    EXPECT_EQ(tv2_fprintf(f, "%S=%I64u\n", u"k\u263A", 1ULL << 33), 14);
    // Closing flushes the text, so it must happen before the file is opened again for reading.
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    char back[32] = {};
    size_t n = std::fread(back, 1, sizeof back, f);
    std::fclose(f);
    EXPECT_EQ(std::string(back, n), "k?=8589934592\n");
    EXPECT_EQ(tv2_fprintf(nullptr, "x"), -1);
}

TEST(Scan, WindowsSizesReachTheHostForm) {
    // A long has 32 bits on Windows, so %ld must become %d or a host with a 64-bit long would
    // store 8 bytes. The l before a floating letter stays, because there it selects double. Text
    // inside a set is left alone: in "%[^]l]%d" the bracket right after the caret belongs to the
    // set, so the set ends at the second one. "%%ld" is an escaped percent and two plain letters.
    struct {
        const char* format;
        const char* host;
    } cases[] = {
        {"%ld,%lu,%lx", "%d,%u,%x"},
        {"%I64d %lld %I64x", "%lld %lld %llx"},
        {"%lf %le %lg %lE", "%lf %le %lg %lE"},
        {"%*d %5s %%ld %hd", "%*d %5s %%ld %hd"},
        {"$%x", "$%x"},
        {"%[%l]%d", "%[%l]%d"},
        {"%[^]l]%d", "%[^]l]%d"},
        {"a%", "a%"},
    };
    for (const auto& c : cases) EXPECT_EQ(tv2port::scan_format(c.format), c.host) << c.format;
}

TEST(Scan, StoresWindowsSizes) {
    struct {
        int32_t value;
        // Directly follows value in memory, so an 8-byte store through %ld would overwrite it.
        int32_t guard;
    } narrow{0, 0x55};
    int64_t wide = 0;
    double real = 0;
    float single = 0;
    EXPECT_EQ(
        tv2_sscanf("-12 1099511627776 2.5 0.25", "%ld %I64d %lf %f", &narrow.value, &wide, &real, &single),
        4);
    EXPECT_EQ(narrow.value, -12);
    EXPECT_EQ(narrow.guard, 0x55);
    EXPECT_EQ(wide, 1LL << 40);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(single, 0.25f);

    unsigned int hex = 0;
    int untouched = 99;
    // The dollar sign and the comma match as plain text and 1F is stored, then "zz" fails the %d.
    // The result counts only the stored value, and the second target keeps its 99.
    EXPECT_EQ(tv2_sscanf("$1F,zz", "$%x,%d", &hex, &untouched), 1);
    EXPECT_EQ(hex, 0x1Fu);
    EXPECT_EQ(untouched, 99);
    EXPECT_EQ(tv2_sscanf(nullptr, "%d", &untouched), -1);
}

TEST(Scan, WideInputIsNarrowedFirst) {
    int a = 0;
    char word[8] = {};
    // The format is 16-bit, yet %s fills an 8-bit buffer here, since the input is already narrowed
    // when it is scanned; 0x263A arrives as '?'.
    EXPECT_EQ(tv2_swscanf(u"7 h\u263Ai", u"%ld %s", &a, word), 2);
    EXPECT_EQ(a, 7);
    EXPECT_STREQ(word, "h?i");
    EXPECT_EQ(tv2_swscanf(nullptr, u"%d", &a), -1);
}

TEST(Scan, SixteenBitTextConversionsEndTheScan) {
    // The host would store 32-bit characters into a 16-bit caller's buffer.
    for (const char* format : {"%d %S", "%d %C", "%d %lls", "%d %Lc", "%d %ws"}) {
        SCOPED_TRACE(format);
        bool stopped = false;
        // The rewritten format ends just before the wide conversion and the flag reports it, so
        // the conversions ahead of it still run.
        EXPECT_EQ(tv2port::scan_format(format, &stopped), "%d ");
        EXPECT_TRUE(stopped);
        int a = 0;
        char16_t text[4] = {u'#', u'#', u'#', u'#'};
        // The %d is stored and counted. The text buffer is passed but never written, which its
        // first filler character confirms.
        EXPECT_EQ(tv2_sscanf("5 ab", format, &a, text), 1);
        EXPECT_EQ(a, 5);
        EXPECT_EQ(text[0], u'#');
    }
}

} // namespace
