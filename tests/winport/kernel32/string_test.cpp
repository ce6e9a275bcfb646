// MulDiv, lstr functions, message texts and the Windows-1252 conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "windows.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndGivesMinusOneOnOverflow) {
    struct Case {
        int a, b, c, expected;
    };
    // Halves go away from zero: 5 * 3 / 2 = 7.5 gives 8 and -7.5 gives -8, while 7 / 3 gives 2 and
    // 8 / 3 gives 3. A zero divisor and a result outside int both give -1: INT_MIN * -1 is
    // 2147483648, one above INT_MAX. In the last two rows the products need more than the 53 bits
    // of a double; the first quotient lies just above 2147483648 and overflows, the second just
    // below 1999999998 and rounds up to it.
    const Case cases[] = {
        {5, 3, 2, 8},
        {-5, 3, 2, -8},
        {5, -3, 2, -8},
        {-5, -3, -2, -8},
        {5, 3, -2, -8},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-7, 1, 3, -2},
        {1, 1, 0, -1},
        {0x40000000, 4, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, 2, 3, 1431655765},
        // A product far beyond double precision still divides exactly.
        {2147483647, 2147483646, 2147483645, -1},
        {1999999999, 1999999997, 1999999998, 1999999998},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(Lstr, CopyAppendAndLength) {
    char buffer[16] = "x";
    // Copy and append return the destination, as the Win32 functions do.
    EXPECT_EQ(lstrcpyA(buffer, "Tar"), buffer);
    EXPECT_EQ(lstrcatA(buffer, "vos"), buffer);
    EXPECT_STREQ(buffer, "Tarvos");
    EXPECT_EQ(lstrlenA(buffer), 6);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    // A null on either side gives null instead of a crash, and a null string has length 0.
    EXPECT_EQ(lstrcpyA(buffer, nullptr), nullptr);
    EXPECT_EQ(lstrcatA(nullptr, "a"), nullptr);
}

TEST(FormatMessage, ErrorTextCutToTheBuffer) {
    char buffer[32];
    // The returned count leaves out the terminator: "Error 1234" is 10 characters.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 1234, 0, buffer, sizeof buffer, nullptr),
              10u);
    EXPECT_STREQ(buffer, "Error 1234");
    char small[6];
    // Six bytes hold five characters and the terminator, so the text is cut and the call still
    // succeeds with 5.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 1234, 0, small, sizeof small, nullptr), 5u);
    EXPECT_STREQ(small, "Error");
    // With no room at all, or no buffer, the result is 0.
    EXPECT_EQ(FormatMessageA(0, nullptr, 1, 0, buffer, 0, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(0, nullptr, 1, 0, nullptr, 10, nullptr), 0u);

    // With the allocation flag the buffer is the address of a pointer: nothing may be written there but null.
    char* allocated = reinterpret_cast<char*>(&buffer);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0,
                             reinterpret_cast<LPSTR>(&allocated), 64, nullptr),
              0u);
    EXPECT_EQ(allocated, nullptr);
}

TEST(CodePage, EveryByteWidensAndNarrowsBack) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    WCHAR wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
    EXPECT_EQ(wide[0x41], u'A');
    EXPECT_EQ(wide[0x80], 0x20AC);
    EXPECT_EQ(wide[0x8A], 0x0160);
    EXPECT_EQ(wide[0x9F], 0x0178);
    // Windows-1252 assigns no character to these five bytes. They widen to the code of the same
    // value, without which the way back below could not restore all 256 bytes.
    for (int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(wide[unassigned], unassigned);
    EXPECT_EQ(wide[0xA0], 0xA0);
    EXPECT_EQ(wide[0xFF], 0xFF);

    char back[256];
    // Starts as TRUE so the check shows that the call itself clears it.
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 256, nullptr, &used), 256);
    EXPECT_FALSE(used);
    EXPECT_EQ(std::memcmp(back, bytes, 256), 0);
}

TEST(CodePage, CharactersOutsideTheTableTakeTheDefault) {
    // U+0100 has no Windows-1252 byte. Neither has U+0080, because byte 0x80 belongs to the euro
    // sign U+20AC. So the two in the middle become '?' and the euro becomes 0x80; the count of 5
    // includes the terminator.
    const WCHAR text[] = {u'a', 0x0100, 0x0080, 0x20AC, 0};
    char out[8] = {};
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, &used), 5);
    EXPECT_STREQ(out, "a??\x80");
    EXPECT_TRUE(used);
    // A count of 2 stops after U+0100 and adds no terminator; the caller's "*" replaces the usual
    // '?'.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, out, sizeof out, "*", &used), 2);
    EXPECT_EQ(out[1], '*');
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 1, out, sizeof out, nullptr, &used), 1);
    EXPECT_FALSE(used) << "the flag is cleared by every call";
}

TEST(CodePage, CountsSizesAndShortDestinations) {
    WCHAR wide[8];
    // A negative count takes the terminator along; a destination count of 0 asks for the size.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(wide[3], 0);
    // A short destination takes the characters that fit and returns their number, 2 of 6 here,
    // with no terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, wide, 2), 2);
    EXPECT_EQ(wide[1], u'b');

    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"xyz", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"xyz", -1, narrow, 2, nullptr, nullptr), 2);

    // Bad arguments fail instead of writing through a null pointer.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 8), 0);
    // 87 is ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetLastError(), 87u);
    // A null destination is an error only with a nonzero count; with 0 it is the size query above.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, 3, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, nullptr, 8, nullptr, nullptr), 0);
}

} // namespace
