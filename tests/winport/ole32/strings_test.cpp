// Identifier texts (checked against python3's uuid module), length-prefixed strings and file times.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "objbase.h"
#include "tests/fixtures/child_process.h"
#include "winport/ole32/ole32.h"

namespace {

// Checks exact results: identifier texts against python's uuid, strings against their length
// prefix in memory, and file times against fixed tick counts. The small helpers turn 16-bit text,
// narrow text and raw GUID bytes into one another so that the two sides can be compared. In the
// round trip, the sample GUIDs go through text_of and hex_bytes, both lists go to one python
// process, and its answers come back through CLSIDFromString. The allocation test swaps the string
// allocator and has to put the previous one back before it allocates again.
bool same(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Bytes are taken in memory order, so on a little-endian machine a first field of 0x12345678
// begins the text with 78563412. That is the order of python's bytes_le, which is why the two can
// be compared directly.
std::string hex_bytes(const GUID& guid) {
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
    std::string out;
    for (std::size_t i = 0; i < sizeof guid; i++) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Keeps the low byte of each character, so the result is exact for ASCII alone: U+0131 comes out
// as '1'. A null pointer gives an empty string.
std::string narrow(const OLECHAR* text) {
    std::string out;
    while (text && *text) out += static_cast<char>(*text++);
    return out;
}

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The byte count sits in the four bytes before the first character and leaves out the terminator.
// The pointer must therefore be a non-null allocated string; a literal has no such prefix.
uint32_t prefix_of(BSTR text) {
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - 4, 4);
    return bytes;
}

std::string text_of(const GUID& guid) {
    // 39 is 32 digits, 4 hyphens and 2 braces, plus the terminator, which the returned count
    // includes.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
    return narrow(buffer);
}

// The fixed values cover all bits clear, all bits set and fields with leading zeros, where a
// writer that forgets to pad gives a shorter text (0x00B0 must become 00B0).
std::vector<GUID> sample_guids() {
    std::vector<GUID> guids = {
        {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x6625DB62, 0x4CB9, 0x52A8, {0xF0, 0xB2, 0x94, 0xD6, 0x50, 0xAF, 0xCC, 0xB5}},
        {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},
        {0x0000000A, 0x00B0, 0x0C00, {0x0D, 0xE0, 0x0F, 0x01, 0x20, 0x03, 0x40, 0x05}},
    };
    // A fixed seed makes the 60 generated values the same in each run, so a failure can be
    // repeated.
    std::mt19937 generator(20261217);
    for (int i = 0; i < 60; i++) {
        GUID g;
        auto* bytes = reinterpret_cast<unsigned char*>(&g);
        for (std::size_t b = 0; b < sizeof g; b++) bytes[b] = static_cast<unsigned char>(generator());
        guids.push_back(g);
    }
    return guids;
}

// For each text: uuid.UUID(text).bytes_le, then the text python makes from our bytes.
std::vector<std::string> python_answers(const std::vector<std::string>& texts,
                                        const std::vector<std::string>& byte_texts) {
    // With -c, sys.argv[0] is the option itself, so n is half of the remaining arguments. For 65
    // GUIDs that is 130 arguments: 1 to 65 are texts and 66 to 130 are bytes. Both lists must have
    // the same length or the split falls in the wrong place.
    std::vector<std::string> argv = {
        "/usr/bin/python3", "-c",
        "import sys, uuid\n"
        "n = (len(sys.argv) - 1) // 2\n"
        "for t in sys.argv[1:1 + n]: print(uuid.UUID(t).bytes_le.hex())\n"
        "for h in sys.argv[1 + n:]: print('{' + str(uuid.UUID(bytes_le=bytes.fromhex(h))).upper() + '}')\n"};
    argv.insert(argv.end(), texts.begin(), texts.end());
    argv.insert(argv.end(), byte_texts.begin(), byte_texts.end());
    tv2test::ChildResult result = tv2test::run_child(argv);
    // An ASSERT cannot be used in a function that returns a value, so a failed child still yields
    // its lines, and the caller's size check stops the test before it indexes them.
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(GuidText, BothWaysAgreeWithPythonUuid) {
    const std::vector<GUID> guids = sample_guids();
    std::vector<std::string> texts, byte_texts;
    for (const GUID& g : guids) {
        texts.push_back(text_of(g));
        byte_texts.push_back(hex_bytes(g));
    }
    const std::vector<std::string> answers = python_answers(texts, byte_texts);
    ASSERT_EQ(answers.size(), 2 * guids.size());
    for (std::size_t i = 0; i < guids.size(); i++) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(answers[i], byte_texts[i]) << "our text read by python gives our bytes";
        EXPECT_EQ(answers[guids.size() + i], texts[i]) << "python's text of our bytes is ours";
        GUID back{};
        // Reads python's text rather than ours, so a mistake shared by our writer and our reader
        // cannot cancel out.
        ASSERT_EQ(CLSIDFromString(wide(answers[guids.size() + i]).c_str(), &back), S_OK);
        EXPECT_TRUE(same(back, guids[i]));
    }
}

TEST(GuidText, BufferMustHoldTheTerminator) {
    const GUID g = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    OLECHAR buffer[40];
    // The marker shows both faults a writer could make: touching a buffer that is too short, and
    // writing past the 39 characters it was allowed, into buffer[39].
    for (OLECHAR& c : buffer) c = u'#';
    EXPECT_EQ(StringFromGUID2(g, buffer, 38), 0);
    EXPECT_EQ(buffer[0], u'#') << "a short buffer stays untouched";
    EXPECT_EQ(StringFromGUID2(g, nullptr, 39), 0);
    EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
    EXPECT_EQ(buffer[38], 0);
    EXPECT_EQ(buffer[39], u'#');
    EXPECT_EQ(narrow(buffer), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
}

TEST(GuidText, ReadingAcceptsWhatTheScanAccepts) {
    const GUID expected = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    const GUID shortened = {0x1, 0x2, 0x3, {0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB}};
    struct Case {
        std::u16string text;
        const GUID* result; // null: CO_E_CLASSSTRING
    };
    // Worked examples: U+0131 and U+0232 have low bytes 0x31 and 0x32, which read as the digits 1
    // and 2. In the last row the brace and 60 blanks use 61 of the 63 characters, so just "12" of
    // the first number is left.
    const Case cases[] = {
        {u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", &expected},
        {u"{12345678-9abc-def0-0123-456789abcdef}", &expected},
        {u"{12345678-9ABC-DEF0-0123-456789ABCDEF", &expected}, // the closing brace is not checked
        {u"{12345678-9ABC-DEF0-0123-456789ABCDEF)", &expected},
        {u"{ 12345678- 9ABC-DEF0-0123-456789ABCDEF}", &expected},         // blanks before a number
        {u"{1-2-3-0405-060708090A0B}", &shortened},                       // fields may be shorter
        {u"{\u0131\u0232345678-9ABC-DEF0-0123-456789ABCDEF}", &expected}, // low byte of each character
        {u"", nullptr},
        {u"12345678-9ABC-DEF0-0123-456789ABCDEF", nullptr},
        {u"{12345678-9ABC-DEF0-0123-4567890}", nullptr},
        {u"{12345678-9ABC-DEF0-0123+456789ABCDEF}", nullptr},
        {u"{1234567G-9ABC-DEF0-0123-456789ABCDEF}", nullptr},
        {u"{123456789-ABC-DEF0-0123-456789ABCDEF}", nullptr}, // a ninth digit meets the hyphen
        // Only the first 63 characters are read.
        {u"{" + std::u16string(60, u' ') + u"12345678-9ABC-DEF0-0123-456789ABCDEF}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text.c_str()));
        GUID out;
        // A recognisable pattern, copied before the call, shows that a refused text leaves the
        // destination as it was, even when the scan had already read some fields.
        std::memset(&out, 0x5A, sizeof out);
        GUID untouched = out;
        const HRESULT hr = CLSIDFromString(c.text.c_str(), &out);
        if (c.result) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(same(out, *c.result)) << hex_bytes(out);
        } else {
            EXPECT_EQ(hr, CO_E_CLASSSTRING);
            EXPECT_TRUE(same(out, untouched));
        }
    }
    GUID out{};
    EXPECT_EQ(CLSIDFromString(nullptr, &out), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{12345678-9ABC-DEF0-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
}

TEST(GuidText, StringFromClsidIsAFreeableString) {
    const GUID g = {0x6625DB62, 0x4CB9, 0x52A8, {0xF0, 0xB2, 0x94, 0xD6, 0x50, 0xAF, 0xCC, 0xB5}};
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(g, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(narrow(text), "{6625DB62-4CB9-52A8-F0B2-94D650AFCCB5}");
    // 38 characters of two bytes each; the prefix is what makes the result a string that
    // SysFreeString can release.
    EXPECT_EQ(prefix_of(text), 76u);
    EXPECT_EQ(text[38], 0);
    SysFreeString(text);
    EXPECT_EQ(StringFromCLSID(g, nullptr), E_INVALIDARG);
}

TEST(Strings, LayoutOfAllocatedStrings) {
    struct Case {
        std::u16string text;
        uint32_t prefix;
    };
    // The prefix counts bytes, not characters: the last text has 11 characters, accented letter
    // and euro sign included, hence 22. An empty text still gets its own allocation, unlike a null
    // one.
    const Case cases[] = {{u"", 0}, {u"Orb", 6}, {u"Palemoor \u00E9\u20AC", 22}};
    for (const Case& c : cases) {
        BSTR s = SysAllocString(c.text.c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(prefix_of(s), c.prefix);
        EXPECT_EQ(std::u16string(s), c.text);
        EXPECT_EQ(s[c.text.size()], 0);
        SysFreeString(s);
    }
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(Strings, AllocationFailureGivesNullOrOutOfMemory) {
    tv2port::StringAllocator previous =
        tv2port::set_string_allocator([](std::size_t) -> void* { return nullptr; });
    EXPECT_EQ(SysAllocString(u"Orb"), nullptr);
    // Starts as a non-null value so that the check below proves the function clears it on failure.
    LPOLESTR text = reinterpret_cast<LPOLESTR>(1);
    EXPECT_EQ(StringFromCLSID(GUID{}, &text), E_OUTOFMEMORY);
    EXPECT_EQ(text, nullptr);
    // Must come before the next allocation; otherwise it and those of later tests would fail too.
    tv2port::set_string_allocator(previous);
    BSTR s = SysAllocString(u"Orb");
    EXPECT_NE(s, nullptr);
    SysFreeString(s);
}

TEST(FileTime, CountsHundredNanosecondsSince1601) {
    struct Case {
        int64_t seconds, nanoseconds;
        uint64_t expected;
    };
    // A tick is 100 ns and the parts below it are dropped: 99 ns adds nothing, while 1 s and 500
    // ns add 10,000,000 + 5. The negative row is the start of 1601 itself, 11,644,473,600 seconds
    // before 1970, and gives 0.
    const Case cases[] = {
        {0, 0, 116444736000000000ull},
        {0, 99, 116444736000000000ull},
        {1, 500, 116444736010000005ull},
        {-11644473600, 0, 0},
        {1700000000, 123456789, 133444736001234567ull},
    };
    for (const Case& c : cases) EXPECT_EQ(tv2port::filetime_from_unix(c.seconds, c.nanoseconds), c.expected);

    // The fine clock: time() reads a coarse one that can lag the value by a few milliseconds.
    const auto fine_now = [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return tv2port::filetime_from_unix(t.tv_sec, t.tv_nsec);
    };
    const uint64_t before = fine_now();
    FILETIME now{};
    ASSERT_EQ(CoFileTimeNow(&now), S_OK);
    const uint64_t after = fine_now();
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const uint64_t value = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
    EXPECT_EQ(CoFileTimeNow(nullptr), E_INVALIDARG);
}

} // namespace
