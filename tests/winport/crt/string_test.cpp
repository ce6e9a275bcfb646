// The wide-string and Windows-only 8-bit string functions of the C runtime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "winport/crt/crt_string.h"

namespace {

TEST(WideCase, Latin1MappingKeepsSignsAndYDiaeresis) {
    // The multiplication and division signs, 0xD7 and 0xF7, lie 0x20 apart just like the letter
    // pairs around them, so a plain range shift would wrongly turn one into the other. 0xFF and
    // 0xDF have no upper-case partner within Latin-1 and stay, as do letters beyond it such as
    // 0x0430. '@' and '[' are the neighbours of A to Z and catch a range that is one too wide.
    struct {
        char16_t c, upper, lower;
    } cases[] = {
        {u'a', u'A', u'a'},       {u'Z', u'Z', u'z'},       {0xE0, 0xC0, 0xE0}, {0xDE, 0xDE, 0xFE},
        {0xD7, 0xD7, 0xD7},       {0xF7, 0xF7, 0xF7},       {0xFF, 0xFF, 0xFF}, {0xDF, 0xDF, 0xDF},
        {0x0178, 0x0178, 0x0178}, {0x0430, 0x0430, 0x0430}, {u'@', u'@', u'@'}, {u'[', u'[', u'['},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(tv2_towupper(c.c), c.upper);
        EXPECT_EQ(tv2_towlower(c.c), c.lower);
    }
    // An array and not a pointer to a literal, because both functions change the text in place.
    // The lower-case pass runs on the upper-case result, so 0xC9, which began as a capital, ends
    // as 0xE9.
    char16_t text[] = {0xFF, 0xF7, 0xE0, u'q', 0xC9, 0};
    EXPECT_EQ(tv2__wcsupr(text), text);
    EXPECT_EQ(std::u16string(text), (std::u16string{0xFF, 0xF7, 0xC0, u'Q', 0xC9}));
    tv2__wcslwr(text);
    EXPECT_EQ(std::u16string(text), (std::u16string{0xFF, 0xF7, 0xE0, u'q', 0xE9}));
}

// The exact difference is checked, not just its sign. The case-blind form subtracts after folding,
// so 0xC9 against 0xE9 gives -32 in one and 0 in the other. When one string ends first, its
// terminator takes part: "abc" against "ab" gives 'c' - 0. 0xFFFF against 'a' must come out
// positive, so units are compared as unsigned.
TEST(WideCompare, DifferencesOfFirstDifferingPair) {
    struct {
        std::u16string a, b;
        int cmp, icmp;
    } cases[] = {
        {u"\u00C9", u"\u00E9", 0xC9 - 0xE9, 0}, {u"\u00D7", u"\u00F7", -32, -32},
        {u"\u0178", u"\u00FF", 0x79, 0x79},     {u"abc", u"ab", u'c', u'c'},
        {u"ab", u"abc", -u'c', -u'c'},          {u"\uFFFF", u"a", 0xFFFF - u'a', 0xFFFF - u'a'},
        {u"Hello", u"hELLO", u'H' - u'h', 0},   {u"", u"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tv2_wcscmp(c.a.c_str(), c.b.c_str()), c.cmp);
        EXPECT_EQ(tv2__wcsicmp(c.a.c_str(), c.b.c_str()), c.icmp);
    }
    EXPECT_EQ(tv2_wcsncmp(u"abX", u"abY", 2), 0);
    EXPECT_EQ(tv2_wcsncmp(u"abX", u"abY", 3), -1);
    // The count stops the comparison before the third pair, which differs even after folding.
    EXPECT_EQ(tv2__wcsnicmp(u"ABx", u"abY", 2), 0);
    EXPECT_EQ(tv2__wcsnicmp(u"ABx", u"abY", 3), u'x' - u'y');
    EXPECT_EQ(tv2_wcsncmp(u"a", u"b", 0), 0);
}

TEST(WideCopy, CountedFormsTerminateAsWindowsDoes) {
    char16_t buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Short text is padded with zeros up to the count: "ab" at 5 writes three zeros and leaves the
    // sixth slot alone.
    tv2_wcsncpy(buf, u"ab", 5);
    EXPECT_EQ(std::u16string(buf, 6), (std::u16string{u'a', u'b', 0, 0, 0, u'#'}));
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Text that reaches the count gets no terminator, so the slot after "abc" keeps its filler.
    tv2_wcsncpy(buf, u"abcd", 3);
    EXPECT_EQ(std::u16string(buf, 4), u"abc#");

    char16_t cat[8] = u"ab";
    cat[3] = u'#';
    // With count 0 nothing is appended, and the filler behind the existing terminator shows that
    // nothing was written past it.
    EXPECT_EQ(tv2_wcsncat(cat, u"xyz", 0), cat);
    EXPECT_EQ(std::u16string(cat, 4), (std::u16string{u'a', u'b', 0, u'#'}));
    // Here the terminator comes on top of the count: two characters go to slots 2 and 3, and the
    // zero to slot 4.
    tv2_wcsncat(cat, u"xyz", 2);
    EXPECT_EQ(std::u16string(cat), u"abxy");
    // Nesting works because the copy returns its destination, which the append then extends.
    tv2_wcscat(tv2_wcscpy(buf, u"12"), u"34");
    EXPECT_EQ(std::u16string(buf), u"1234");
    EXPECT_EQ(tv2_wcslen(buf), 4u);
    EXPECT_EQ(tv2_wcslen(nullptr), 0u);

    char16_t* dup = tv2__wcsdup(u"d\u263A");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(std::u16string(dup), u"d\u263A");
    // The copy belongs to the caller and is released with free.
    std::free(dup);
    EXPECT_EQ(tv2__wcsdup(nullptr), nullptr);
    char* narrow = _strdup("n\xE9");
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "n\xE9");
    std::free(narrow);
    EXPECT_EQ(_strdup(nullptr), nullptr);
}

TEST(WideSearch, FindsAndSpans) {
    const char16_t* s = u"a,b;a";
    EXPECT_EQ(tv2_wcschr(s, u'a'), s);
    EXPECT_EQ(tv2_wcsrchr(s, u'a'), s + 4);
    // The terminator counts as part of the string, so a search for 0 finds it at index 5 from
    // either direction.
    EXPECT_EQ(tv2_wcschr(s, 0), s + 5);
    EXPECT_EQ(tv2_wcsrchr(s, 0), s + 5);
    EXPECT_EQ(tv2_wcschr(s, u'z'), nullptr);
    EXPECT_EQ(tv2_wcsstr(s, u";a"), s + 3);
    EXPECT_EQ(tv2_wcsstr(s, u""), s);
    // Kept in a variable so that both sides of the comparison name the same address; two equal
    // literals need not share one.
    const char16_t* empty = u"";
    EXPECT_EQ(tv2_wcsstr(empty, u""), empty);
    EXPECT_EQ(tv2_wcsstr(s, u"a;"), nullptr);
    EXPECT_EQ(tv2_wcsstr(u"ab", u"abc"), nullptr);
    EXPECT_EQ(tv2_wcscspn(s, u";"), 3u);
    EXPECT_EQ(tv2_wcscspn(s, u""), 5u);
    // The earliest match in the text wins, not the first character of the set: the comma at index
    // 1 is found although the semicolon is listed first.
    EXPECT_EQ(tv2_wcspbrk(s, u";,"), s + 1);
    EXPECT_EQ(tv2_wcspbrk(s, u"xyz"), nullptr);
}

TEST(WideToken, SequenceKeepsItsContinuation) {
    // A writable array, since the tokenizer ends each token inside the text itself.
    char16_t text[] = u",,a,b";
    struct {
        char16_t* in;
        const char16_t* token;
    } steps[] = {{text, u"a"}, {nullptr, u"b"}, {nullptr, nullptr}, {nullptr, nullptr}};
    for (const auto& step : steps) {
        char16_t* token = tv2_wcstok(step.in, u",");
        if (!step.token) {
            EXPECT_EQ(token, nullptr);
        } else {
            ASSERT_NE(token, nullptr);
            EXPECT_EQ(std::u16string(token), step.token);
        }
    }
    char16_t whole[] = u"x y";
    // With no separators the whole text is a single token, and the continuation after it is empty.
    EXPECT_EQ(std::u16string(tv2_wcstok(whole, u"")), u"x y");
    EXPECT_EQ(tv2_wcstok(nullptr, u""), nullptr);
    char16_t only[] = u";;";
    EXPECT_EQ(tv2_wcstok(only, u";"), nullptr);
}

TEST(WideNumbers, ParseTheNarrowedText) {
    // Limits are those of 32 bits even where the host's long is wider: 3000000000 clamps to
    // INT32_MAX as signed but fits as unsigned, and 99999999999 clamps both. A minus sign wraps
    // the unsigned result: 4294967296 - 3000000000 = 1294967296. The digit 0x0661 is not an ASCII
    // digit and ends the number.
    struct {
        std::u16string text;
        int base;
        int value;
        unsigned int unsigned_value;
        // Offset of the end pointer. "  -0x1f!" uses 7: two spaces, the sign and four characters.
        // Without a single digit it stays at 0, the start of the text.
        size_t used;
    } cases[] = {
        {u"12\u0661", 10, 12, 12u, 2},
        {u"\u0661", 10, 0, 0u, 0},
        {u"  -0x1f!", 16, -31, 0xFFFFFFE1u, 7},
        {u"7fffffff", 16, 0x7FFFFFFF, 0x7FFFFFFFu, 8},
        {u"3000000000", 10, INT32_MAX, 3000000000u, 10},
        {u"-3000000000", 10, INT32_MIN, 1294967296u, 11},
        {u"99999999999", 10, INT32_MAX, 0xFFFFFFFFu, 11},
        {u"-1", 10, -1, 0xFFFFFFFFu, 2},
        {u"z", 36, 35, 35u, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        char16_t* end = nullptr;
        EXPECT_EQ(tv2_wcstol(c.text.c_str(), &end, c.base), c.value);
        EXPECT_EQ(end, c.text.c_str() + c.used);
        EXPECT_EQ(tv2_wcstoul(c.text.c_str(), &end, c.base), c.unsigned_value);
        EXPECT_EQ(end, c.text.c_str() + c.used);
    }
    EXPECT_EQ(tv2_wcstol(nullptr, nullptr, 10), 0);
    EXPECT_EQ(tv2__wtoi(u" -42x"), -42);
    EXPECT_EQ(tv2__wtoi(nullptr), 0);
}

TEST(WideClasses, SpaceDigitAlpha) {
    // The answers are exactly 1 or 0, not merely nonzero. 0x3000 counts as both space and letter,
    // 0x2003 only as a letter, and 0x0661 is a letter but not a digit. 0x0E lies just past the
    // control characters that count as space, and 0xBF just below the first Latin-1 letter in the
    // table.
    struct {
        char16_t c;
        int space, digit, alpha;
    } cases[] = {
        {0x09, 1, 0, 0},   {0x0D, 1, 0, 0},   {0x0E, 0, 0, 0}, {0x20, 1, 0, 0},   {0xA0, 1, 0, 0},
        {0x3000, 1, 0, 1}, {0x2003, 0, 0, 1}, {u'0', 0, 1, 0}, {u'9', 0, 1, 0},   {0x0661, 0, 0, 1},
        {u'a', 0, 0, 1},   {u'Z', 0, 0, 1},   {u'_', 0, 0, 0}, {0xBF, 0, 0, 0},   {0xC0, 0, 0, 1},
        {0xD7, 0, 0, 0},   {0xF7, 0, 0, 0},   {0xFF, 0, 0, 1}, {0x4E00, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(tv2_iswspace(c.c), c.space);
        EXPECT_EQ(tv2_iswdigit(c.c), c.digit);
        EXPECT_EQ(tv2_iswalpha(c.c), c.alpha);
    }
}

TEST(WideConvert, TerminatorOnlyWhenShortOfTheCount) {
    // The text has four characters: count 4 converts them all and leaves no terminator, count 5
    // adds one at index 4, and count 3 cuts. The result never includes the terminator.
    struct {
        size_t count;
        size_t result;
        size_t terminator_at; // SIZE_MAX: none written
    } cases[] = {{3, 3, SIZE_MAX}, {4, 4, SIZE_MAX}, {5, 4, 4}, {0, 0, SIZE_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        char16_t wide[8];
        std::fill(std::begin(wide), std::end(wide), u'#');
        // The literal is split because a 'd' right after \xE9 would be read as another hex digit.
        EXPECT_EQ(tv2_mbstowcs(wide,
                               "ab\xE9"
                               "d",
                               c.count),
                  c.result);
        EXPECT_EQ(std::u16string(wide, c.result), std::u16string(u"ab\u00E9d").substr(0, c.result));
        EXPECT_EQ(wide[c.result], c.terminator_at == SIZE_MAX ? u'#' : u'\0');
        char narrow[8];
        std::memset(narrow, '#', sizeof narrow);
        EXPECT_EQ(tv2_wcstombs(narrow, u"a\u263A\u00E9d", c.count), c.result);
        EXPECT_EQ(std::string(narrow, c.result), std::string("a?\xE9"
                                                             "d")
                                                     .substr(0, c.result));
        EXPECT_EQ(narrow[c.result], c.terminator_at == SIZE_MAX ? '#' : '\0');
    }
    // A null destination turns the call into a length query, and the count of 0 is ignored.
    EXPECT_EQ(tv2_mbstowcs(nullptr, "abcd", 0), 4u);
    EXPECT_EQ(tv2_wcstombs(nullptr, u"abc", 0), 3u);
}

TEST(Narrow, WindowsOnlyFunctions) {
    // Only radix 10 writes a minus sign; the others print the 32-bit pattern, so -255 in radix 16
    // is ffffff01. INT32_MIN is there because its negation does not fit in an int. A radix outside
    // 2 to 36 gives an empty string.
    struct {
        int value, radix;
        const char* text;
    } cases[] = {
        {-255, 10, "-255"},
        {-255, 16, "ffffff01"},
        {255, 2, "11111111"},
        {0, 10, "0"},
        {-1, 16, "ffffffff"},
        {-1, 8, "37777777777"},
        {INT32_MIN, 10, "-2147483648"},
        {INT32_MIN, 2, "10000000000000000000000000000000"},
        {35, 36, "z"},
        {5, 1, ""},
        {5, 37, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The longest text is 32 binary digits and a terminator, 33 slots.
        char buf[40];
        EXPECT_EQ(_itoa(c.value, buf, c.radix), buf);
        EXPECT_STREQ(buf, c.text);
        EXPECT_STREQ(itoa(c.value, buf, c.radix), c.text);
        char16_t wide[40];
        EXPECT_EQ(_itow(c.value, wide, c.radix), wide);
        EXPECT_EQ(std::u16string(wide), std::u16string(c.text, c.text + std::strlen(c.text)));
    }

    // The next three calls work in place on this one array, each on the result of the one before.
    // The byte 0xE9 keeps its value through both case changes.
    char s[] = "aBc\xE9";
    EXPECT_STREQ(_strupr(s), "ABC\xE9");
    EXPECT_STREQ(strlwr(s), "abc\xE9");
    EXPECT_STREQ(_strrev(s), "\xE9"
                             "cba");
    // An odd length leaves a middle character that must stay where it is.
    char odd[] = "abcde";
    EXPECT_STREQ(strrev(odd), "edcba");
    EXPECT_EQ(stricmp("ABC", "abc"), 0);
    EXPECT_LT(_strcmpi("abc", "ABD"), 0);
    EXPECT_EQ(_strnicmp("abX", "ABy", 2), 0);
    EXPECT_NE(strnicmp("abX", "ABy", 3), 0);
    // Counts bytes up to the limit or the terminator, whichever comes first.
    EXPECT_EQ(_mbsnbcnt(reinterpret_cast<const unsigned char*>("abc"), 10), 3u);
    EXPECT_EQ(_mbsnbcnt(reinterpret_cast<const unsigned char*>("abc"), 0), 0u);
    EXPECT_EQ(_mbsnbcnt(reinterpret_cast<const unsigned char*>("abc"), 2), 2u);

    char buf[8];
    std::memset(buf, '#', sizeof buf);
    tv2_strncpy(buf, "ab", 4);
    EXPECT_EQ(std::string(buf, 5), std::string("ab\0\0#", 5));
    // Slot 3 is already zero from the padding of the copy above, so these two calls must stay in
    // this order. The filler in slot 4 shows that neither wrote further.
    tv2_strncpy(buf, "abcdef", 3);
    EXPECT_EQ(std::string(buf, 5), std::string("abc\0#", 5));
    EXPECT_STREQ(tv2_strcat(tv2_strcpy(buf, "12"), "3"), "123");
}

} // namespace
