// Narrow and wide strings: unset versus empty, clipping, tokens and lines, conversions and the
// 7-bit packing of wide text.
#include "foundation/wstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#if TV2_EDITION_QM
// The editions name the same two conversions differently; the macros let one test body serve both.
#define TO_WIDE Wstring_To_Wide
#define TO_7_BIT Wide_To_7_Bit
#else
#define TO_WIDE Wstring_ToWide
#define TO_7_BIT Wstring_FromWide
#endif

// An unset string comes out as "" here, just like an empty one, so a test that cares about the
// difference must ask Is_Set() as well.
std::string S(Wstring const& s) {
    return s.get();
}

TEST(Wstring, UnsetAndEmptyDiffer) {
    // Building from a null pointer gives a set, empty string, yet comparing with a null pointer is
    // true only for the unset one. The casts make sure the const char* overload is taken.
    Wstring unset, other_unset, empty(""), from_null(static_cast<const char*>(nullptr));
    EXPECT_FALSE(unset.Is_Set());
    EXPECT_TRUE(from_null.Is_Set());
    EXPECT_FALSE(unset == "");
    EXPECT_TRUE(unset != "");
    EXPECT_FALSE(unset == empty);
    EXPECT_TRUE(unset != empty);
    EXPECT_TRUE(unset == other_unset);
    EXPECT_FALSE(unset != other_unset);
    EXPECT_TRUE(unset == static_cast<const char*>(nullptr));
    EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty == "");
    EXPECT_STREQ(unset.get(), "");
    EXPECT_EQ(unset.length(), 0u);
    EXPECT_TRUE(Wstring("abc") == "abc");
    EXPECT_FALSE(Wstring("abc") == "abd");
    EXPECT_FALSE(Wstring("abc") == "ab");
}

TEST(Wstring, AssignmentAndCopyKeepTheState) {
    Wstring set("x"), unset;
    // Assigning an unset string empties a set one but does not unset it. Only a target that was
    // unset before stays unset, while the copy constructor takes over the state as it is.
    set = unset;
    EXPECT_TRUE(set.Is_Set());
    EXPECT_STREQ(set.get(), "");
    Wstring still_unset;
    still_unset = unset;
    EXPECT_FALSE(still_unset.Is_Set());
    Wstring copy(unset);
    EXPECT_FALSE(copy.Is_Set());
    Wstring text("abc");
    Wstring& same = text;
    text = same;
    EXPECT_EQ(S(text), "abc");
    // The source pointer lies inside the string's own buffer, so an assignment that released or
    // overwrote the buffer before copying would lose the text.
    text = text.get(); // assigning from its own buffer
    EXPECT_EQ(S(text), "abc");
}

TEST(Wstring, WhichOperationsLeaveAnUnsetStringSet) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // gets a fresh unset string, so no case depends on the one before it.
        void (*op)(Wstring&);
        bool set_after;
        const char* text;
    };
    const Case cases[] = {
        {"trimTrailing", [](Wstring& s) { s.trimTrailing(Wstring(" ")); }, true, ""},
        {"trimTrailing unset set", [](Wstring& s) { s.trimTrailing(Wstring()); }, true, ""},
        {"truncate", [](Wstring& s) { s.truncate(3u); }, true, ""},
        {"trimLeading", [](Wstring& s) { s.trimLeading(Wstring(" ")); }, false, ""},
        {"cat null", [](Wstring& s) { s.cat(static_cast<const char*>(nullptr)); }, false, ""},
        {"cat unset string", [](Wstring& s) { s.cat(Wstring()); }, true, ""},
        {"cat counted null", [](Wstring& s) { s.cat(4, nullptr); }, true, ""},
        {"cat text", [](Wstring& s) { s += "ab"; }, true, "ab"},
        {"removeChar", [](Wstring& s) { s.removeChar('a'); }, false, ""},
        {"truncate at char", [](Wstring& s) { s.truncate('a'); }, false, ""},
        {"replace", [](Wstring& s) { s.replace("a", "b"); }, true, ""},
        {"insert null", [](Wstring& s) { s.insert(static_cast<const char*>(nullptr), 5); }, true, ""},
        {"insert char", [](Wstring& s) { s.insert('q', 5); }, true, "q"},
        {"setSize 0", [](Wstring& s) { s.setSize(0); }, false, ""},
        {"setSize 4", [](Wstring& s) { s.setSize(4); }, true, ""},
        {"toLower", [](Wstring& s) { s.toLower(); }, false, ""},
        {"set counted", [](Wstring& s) { s.set(3, nullptr); }, true, ""},
    };
    for (const Case& c : cases) {
        Wstring s;
        c.op(s);
        EXPECT_EQ(s.Is_Set(), c.set_after) << c.what;
        EXPECT_EQ(S(s), c.text) << c.what;
    }
    Wstring unset;
    // The + operator follows cat(): a null pointer leaves the result unset, while an unset Wstring
    // makes it set and empty.
    EXPECT_FALSE((unset + static_cast<const char*>(nullptr)).Is_Set());
    EXPECT_TRUE((unset + Wstring()).Is_Set());
    EXPECT_FALSE(unset.toUpper().Is_Set());
}

TEST(Wstring, RemoveClipsItsStretch) {
    struct Case {
        const char* text;
        int pos, count;
        bool result;
        const char* left;
    };
    // A stretch that runs past the end is moved left until it fits, and whatever lies before index
    // 0 is cut off. In "abcdef", position 5 with count 3 becomes 3 to 5 and leaves "abc"; position
    // -1 with count 3 covers only 0 and 1 and leaves "cdef". The result is false when nothing was
    // removed.
    const Case cases[] = {
        {"abcdef", 5, 3, true, "abc"},  {"abc", 1, 5, true, ""},     {"abcdef", -1, 3, true, "cdef"},
        {"abcdef", 1, 2, true, "adef"}, {"abc", 0, 0, false, "abc"}, {"abc", 2, -1, false, "abc"},
        {"", 0, 1, false, ""},
    };
    for (const Case& c : cases) {
        Wstring s(c.text);
        EXPECT_EQ(s.remove(c.pos, c.count), c.result) << c.text << " " << c.pos << "," << c.count;
        EXPECT_EQ(S(s), c.left) << c.text << " " << c.pos << "," << c.count;
    }
}

TEST(Wstring, TokensAndLines) {
    Wstring text(" a, bb");
    Wstring out;
    // Leading delimiters are skipped and the result is the index just after the token, which is
    // where the next call starts: "a" sits at 1, so 2 comes back. When no token is left the result
    // is -1 and out keeps its old text.
    EXPECT_EQ(text.getToken(0, " ,", out), 2);
    EXPECT_EQ(S(out), "a");
    EXPECT_EQ(text.getToken(2, " ,", out), 6);
    EXPECT_EQ(S(out), "bb");
    EXPECT_EQ(text.getToken(6, " ,", out), -1);
    EXPECT_EQ(S(out), "bb");
    EXPECT_EQ(text.getToken(-1, " ,", out), -1);
    EXPECT_EQ(Wstring().getToken(0, " ", out), -1);

    struct Case {
        const char* text;
        int start;
        int next;
        const char* line;
    };
    // A line keeps its own line end, and "\r\n" counts as one. A last line without an end returns
    // the length plus one: "xy" in the six characters of "ab\r\nxy" gives 7, and starting at 7
    // then gives -1 with the output untouched.
    const Case lines[] = {
        {"ab\r\nxy", 0, 4, "ab\r\n"}, {"ab\r\nxy", 4, 7, "xy"}, {"ab\r\nxy", 7, -1, "unchanged"},
        {"ab\nxy", 0, 3, "ab\n"},     {"ab\rxy", 0, 3, "ab\r"}, {"ab\n\nx", 3, 4, "\n"},
        {"ab", -1, -1, "unchanged"},  {"", 0, -1, "unchanged"},
    };
    for (const Case& c : lines) {
        Wstring line("unchanged");
        EXPECT_EQ(Wstring(c.text).getLine(c.start, line), c.next) << c.text << " from " << c.start;
        EXPECT_EQ(S(line), c.line) << c.text << " from " << c.start;
    }
}

TEST(Wstring, EditingOperations) {
    Wstring s("aXbX");
    s.replace("X", "YY");
    EXPECT_EQ(S(s), "aYYbYY");
    s = "aXbX";
    s.replace("X", nullptr);
    EXPECT_EQ(S(s), "ab");
    s = "aaa";
    // The scan goes left to right and does not look at replaced text again: the first two letters
    // become "b" and the single "a" left over stays.
    s.replace("aa", "b");
    EXPECT_EQ(S(s), "ba");

    s = " \t a b\t";
    EXPECT_TRUE(s.removeSpaces());
    EXPECT_EQ(S(s), "ab");
    EXPECT_FALSE(s.removeChar('z'));

    s = "xxabcxx";
    s.trimLeading(Wstring("x"));
    EXPECT_EQ(S(s), "abcxx");
    s.trimTrailing(Wstring("x"));
    EXPECT_EQ(S(s), "abc");
    EXPECT_TRUE(s.truncate('b'));
    EXPECT_EQ(S(s), "a");

    s = "abc";
    s.insert("XY", 1);
    EXPECT_EQ(S(s), "aXYbc");
    // An insert position past the end appends instead of failing, whereas set() below refuses
    // index 6, which equals the length.
    s.insert('!', 99);
    EXPECT_EQ(S(s), "aXYbc!");
    EXPECT_TRUE(s.set('z', 0));
    EXPECT_FALSE(s.set('z', 6));
    s.set(2, "hello");
    EXPECT_EQ(S(s), "he");
    s.cat(3, "world");
    EXPECT_EQ(S(s), "hewor");
    // Source and target are the same string, so growing the buffer must not lose the text still to
    // be copied.
    s += s;
    EXPECT_EQ(S(s), "heworhewor");
    EXPECT_EQ(s[4], 'r');
    EXPECT_EQ(s[10], 0);

    s = "MiXeD 9";
    // The cast selects the const toUpper(), which returns a changed copy and leaves s alone, as
    // the next line checks.
    EXPECT_EQ(S(static_cast<const Wstring&>(s).toUpper()), "MIXED 9");
    EXPECT_EQ(S(s), "MiXeD 9");
    s.toLower();
    EXPECT_EQ(S(s), "mixed 9");
    EXPECT_EQ(S("pre" + Wstring("fix")), "prefix");
    EXPECT_EQ(S(static_cast<const char*>(nullptr) + Wstring("x")), "x");
    EXPECT_TRUE(s.containsAny("9z"));
    EXPECT_FALSE(s.containsAny(""));
    EXPECT_FALSE(Wstring().containsAny("a"));
}

TEST(Wstring, NumbersAndCells) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces and a sign are accepted, reading stops at the first character that is not a
    // digit, and a number too large for int is held at 2147483647.
    const Case ints[] = {{"  -42x", -42}, {"+7", 7}, {"abc", 0}, {"99999999999", 2147483647}};
    for (const Case& c : ints) EXPECT_EQ(Wstring(c.text).toInt(), c.value) << c.text;
    EXPECT_EQ(Wstring().toInt(), 0);

    EXPECT_EQ(S(Wstring_FromInt(-17)), "-17");
    EXPECT_EQ(S(Wstring_FromInt(7, 3)), "007");
    // The width counts the minus sign, so -5 in four places has three digits.
    EXPECT_EQ(S(Wstring_FromInt(-5, 4)), "-005");
    EXPECT_EQ(S(Wstring_FromInt(5, 40)).size(), 15u); // bounded at 15 characters
    EXPECT_TRUE(Int_To_WideString_Width(12, 4) == u"0012");
    EXPECT_TRUE(WideWstring_FromInt(-3) == u"-3");

    // A cell needs one element more than its width for the terminator. Longer text is cut, shorter
    // text is padded with spaces.
    char cell[6];
    Wstring("abcdefgh").cellCopy(cell, 5);
    EXPECT_STREQ(cell, "abcde");
    Wstring("ab").cellCopy(cell, 5);
    EXPECT_STREQ(cell, "ab   ");
    Wstring().cellCopy(cell, 3);
    EXPECT_STREQ(cell, "   ");
}

TEST(TextHelpers, TrimAndHex) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Spaces and control characters are trimmed, but 0xA0 must stay, so bytes above 0x7F may not
    // be compared as negative numbers.
    const Case cases[] = {
        {"   a  ", "a"}, {"    ", ""}, {"\t\r\nx y\x01", "x y"}, {"\xA0z\xA0", "\xA0z\xA0"}};
    for (const Case& c : cases) {
        // strtrim() takes a writable buffer, so it works on a copy and not on the string literal.
        std::string buffer = c.text;
        EXPECT_STREQ(strtrim(buffer.data()), c.trimmed) << c.text;
    }
    EXPECT_EQ(strtrim(nullptr), nullptr);
    WCHAR wide[] = u"  w\u0100 ";
    EXPECT_TRUE(WideWstring(tv2_wcstrim(wide)) == u"w\u0100");

    // Reading stops at the first character that is not a hex digit: "1aZ" gives 0x1A, which is 26,
    // and "0x10" stops at the x and gives 0.
    EXPECT_EQ(ahtoi("1aZ"), 26);
    EXPECT_EQ(ahtoi("0x10"), 0);
    EXPECT_EQ(ahtoi("FFFFFFFF"), -1);
    EXPECT_EQ(ahtoi("100000001"), 1); // wraps as 32 bits
    EXPECT_EQ(ahtoi(nullptr), 0);
}

TEST(WideWstring, ConversionsAndNarrowTest) {
    // Bytes above 0x7F must widen without sign extension: 0xE9 has to become 0x00E9 and not
    // 0xFFE9.
    Wstring high("\xE9t\xFF");
    WideWstring wide = TO_WIDE(high);
    EXPECT_EQ(wide.length(), 3u);
    EXPECT_EQ(wide[0], 0xE9);
    EXPECT_EQ(wide[2], 0xFF);
    EXPECT_TRUE(TO_WIDE(Wstring()).Is_Set());
    // Narrowing keeps the low byte, so U+0141 turns into 0x41. The expected literal is split
    // because a hex escape would otherwise take the following A as another digit.
    EXPECT_TRUE(Wstring_Narrow(WideWstring(u"\u0141A")) == "\x41"
                                                           "A");
    EXPECT_TRUE(Wstring_Narrow(WideWstring()).Is_Set());

    EXPECT_TRUE(WideWstring().Is_Narrow());
    EXPECT_TRUE(WideWstring(u"\u00FFabc").Is_Narrow());
    EXPECT_FALSE(WideWstring(u"ab\u0100").Is_Narrow());

    WideWstring w(u"Hello World");
    WideWstring token;
    EXPECT_EQ(w.getToken(0, u" ", token), 5);
    EXPECT_TRUE(token == u"Hello");
    EXPECT_EQ(WideWstring(u"  -12").toInt(), -12);
    w.toUpper();
    EXPECT_TRUE(w == u"HELLO WORLD");
    WCHAR cell[5];
    WideWstring(u"ab").cellCopy(cell, 4);
    EXPECT_TRUE(WideWstring(cell) == u"ab  ");
}

std::vector<unsigned char> WideBytes(Wstring const& s) {
    std::vector<unsigned char> out;
    // The loop runs up to and including the length, so the expected bytes end with the terminating
    // 0x00.
    for (unsigned i = 0; i <= s.length(); i++) out.push_back(static_cast<unsigned char>(s.get()[i]));
    return out;
}

TEST(SevenBitPacking, GoldenFormsAndRoundTrips) {
    struct Case {
        const char16_t* text;
        std::vector<unsigned char> packed;
    };
    // The text's 16-bit characters and their zero terminator are taken low bit first, seven bits
    // to a byte, with the top bit set. For "A" the bits of 0x0041 give 0x41 | 0x80 = 0xC1, and the
    // zero bits after it give 0x80 each.
    const Case cases[] = {
        {u"A", {0xC1, 0x80, 0x80, 0x80, 0x00}},
        {u"abc", {0xE1, 0x80, 0x88, 0x83, 0xB0, 0x8C, 0x80, 0x80, 0x80, 0x00}},
        {u"", {0x80, 0x80, 0x00}},
    };
    for (const Case& c : cases) {
        Wstring packed = TO_7_BIT(WideWstring(c.text));
        EXPECT_EQ(WideBytes(packed), c.packed);
        EXPECT_TRUE(Wide_From_7_Bit(packed) == c.text);
    }
    EXPECT_EQ(WideBytes(TO_7_BIT(WideWstring())), (std::vector<unsigned char>{0x80, 0x80, 0x00}));

    const char16_t* samples[] = {u"\uFFFF\u0001\u8000", u"Kommandant \u00DC\u0416\u4E2D", u"x"};
    for (const char16_t* text : samples) {
        Wstring packed = TO_7_BIT(WideWstring(text));
        unsigned n = WideWstring::Length_Of(text);
        // With n = 1 there are 32 bits, and 31 / 7 gives 4 bytes carrying 28 of them. The one to
        // seven bits left out belong to the zero terminator, so no text is lost. The top bit
        // checked below keeps a zero byte from ending the packed string early.
        EXPECT_EQ(packed.length(), (16 * (n + 1) - 1) / 7);
        for (unsigned i = 0; i < packed.length(); i++) EXPECT_GE(static_cast<unsigned char>(packed[i]), 0x80);
        EXPECT_TRUE(Wide_From_7_Bit(packed) == text);
    }
}

TEST(SevenBitPacking, UnpackingIsBoundedByThePackedLength) {
    EXPECT_TRUE(Wide_From_7_Bit(Wstring("")) == u"");
    EXPECT_TRUE(Wide_From_7_Bit(Wstring()).Is_Set());
    // Without a zero character inside its limit, the last character becomes the terminator.
    Wstring noise("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    WideWstring decoded = Wide_From_7_Bit(noise);
    // Eight bytes carry 56 data bits, which fill 7 bytes, rounded up to 4 characters. The last of
    // those becomes the terminator, so 3 remain.
    EXPECT_EQ(decoded.length(), ((7u * 8 + 7) / 8 + 1) / 2 - 1);
    for (unsigned i = 0; i < decoded.length(); i++) EXPECT_EQ(decoded[i], 0xFFFF);
}

TEST(BitCursor, WritesAndReadsBitsInOrder) {
    unsigned char buffer[3] = {0xAA, 0xAA, 0xAA};
    const int bits[] = {1, 0, 1, 1, 0, 0, 0, 1, 1, 1};
    BitCursor cursor;
    // Opening already stores the first bit, so the loop starts at 1. Bits fill each byte from the
    // lowest up: 1,0,1,1,0,0,0,1 makes 0x8D. The old 0xAA vanishes from a byte once writing
    // reaches it, and the third byte stays untouched.
    Bits_Open_Write(cursor, buffer, bits[0]);
    for (int i = 1; i < 10; i++) Bits_Write(cursor, bits[i]);
    EXPECT_EQ(buffer[0], 0x8D);
    EXPECT_EQ(buffer[1], 0x03);
    EXPECT_EQ(buffer[2], 0xAA);
    EXPECT_EQ(Bits_Open_Read(cursor, buffer), 1);
    for (int i = 1; i < 10; i++) EXPECT_EQ(Bits_Read(cursor), bits[i]) << i;

    unsigned char packed[2] = {0xFF, 0x01}; // seven data bits per byte
    unsigned char out[2] = {};
    // Nine bits are seven ones from the first byte, then 1 and 0 from the second. That fills one
    // byte with 0xFF and starts a second one, so the result is 2 bytes.
    EXPECT_EQ(Bit_Unstuff(packed, out, 9), 2u);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x00);
}

} // namespace
