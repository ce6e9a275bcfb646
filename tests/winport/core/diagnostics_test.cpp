// Font-surface, blit-window and save-pointer reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "winport/core/diagnostics.h"

namespace {

// Checks the stderr reports of three helpers by capturing the stream around each group of calls
// and comparing the text. The helpers keep process-wide state, namely the fonts registered, the
// reports already spent and the unmatched fields counted, so the order of calls within a test
// matters. The font and blit limits are used up within a run, while tv2port_swizzle_done starts
// its count over. Shape has a virtual destructor and two fields, so a field address can lie inside
// a polymorphic object at a known offset.
struct Shape {
    virtual ~Shape() = default;
    long field = 0;
    long other = 0;
};

// The search resumes one character past each hit, so overlapping matches count too.
size_t times_in(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(FontDiagnostics, CharactersOutsideTheLockedSurfaceAreSkipped) {
    static unsigned short pixels[32 * 16];
    static unsigned short other[4];
    int font = 0, narrow = 0, unknown = 0;
    tv2port_font_surface(&font, pixels, 32, 32, 16);
    // With 16 entries per row and a width of 32, rows would run into each other, so even a one-row
    // character at 0,0 is refused for this font.
    tv2port_font_surface(&narrow, pixels, 16, 32, 16); // pitch below the width
    struct Case {
        const void* font;
        const void* buffer;
        int y, rows, first, last;
        bool ok;
        const char* line;
    };
    // Seven of these rows are refused, which leaves one of the eight reports for the calls after
    // the loop. Adding or removing a refused row shifts that count. Rows are allowed while y +
    // rows stays within 16: 4 + 12 fits, 4 + 13 does not. A character of no rows passes even with
    // the narrow pitch, and a font that was never registered passes with any numbers.
    const Case cases[] = {
        {&font, pixels, 0, 16, 0, 31, true, ""},
        {&font, pixels, 4, 12, 0, 31, true, ""}, // last row ends on the surface's last row
        {&font, pixels, 4, 13, 0, 31, false,
         "font: a character at 3,4 (13 rows, columns 0..31) falls outside its 32x16 surface (pitch 32, "
         "buffer same; clip box 0,0..32,16): skipped\n"},
        {&font, pixels, -1, 1, 0, 0, false, "buffer same"},
        {&font, pixels, 0, 1, -1, 0, false, "buffer same"},
        {&font, pixels, 0, 1, 0, 32, false, "buffer same"},
        {&font, other, 0, 1, 0, 0, false, "buffer changed"},
        {&font, pixels, 0, 2147483647, 0, 0, false, "buffer same"},
        {&narrow, pixels, 0, 1, 0, 0, false, "pitch 16"},
        {&narrow, pixels, 0, 0, 0, 0, true, ""},
        {&unknown, other, -5, 99, -3, 99, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.rows << " " << c.first << ".." << c.last);
        testing::internal::CaptureStderr();
        // The 3 is the x position, which shows up only in the report ("at 3,4"); the last four
        // arguments are the clip box printed there.
        EXPECT_EQ(tv2port_font_rows_ok(c.font, c.buffer, 3, c.y, c.rows, c.first, c.last, 0, 0, 32, 16),
                  c.ok);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.ok)
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
    // Eight reports in all per run; the eighth says so.
    testing::internal::CaptureStderr();
    // The first of these calls gives the eighth report and the other two stay silent, yet all
    // three still return false: the limit affects the text, not the answer.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tv2port_font_rows_ok(&font, other, 0, 0, 1, 0, 0, 0, 0, 0, 0));
    const std::string rest = testing::internal::GetCapturedStderr();
    EXPECT_EQ(times_in(rest, "font: "), 1u) << rest;
    EXPECT_NE(rest.find("skipped (no more reports)\n"), std::string::npos) << rest;
}

TEST(BlitDiagnostics, FirstEightClippedWindowsAreReported) {
    testing::internal::CaptureStderr();
    // Calls 0 to 7 print and call 8 is silent; the number passed as x tells the reports apart.
    for (int i = 0; i < 9; ++i) tv2port_blit_window_clipped(i, 2, 30, 40, 640, 480);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(times_in(err, "blit: "), 8u) << err;
    EXPECT_NE(err.find("blit: 0,2 30x40 reaches outside its 640x480 surface: clipped\n"), std::string::npos);
    EXPECT_NE(err.find("blit: 7,2 30x40 reaches outside its 640x480 surface: clipped (no more reports)\n"),
              std::string::npos);
    EXPECT_EQ(err.find("blit: 8,"), std::string::npos);
}

TEST(SwizzleDiagnostics, UnmatchedFieldNamesItsNeighbours) {
    setenv("TV2_NATIVE_SWIZZLE_TRACE", "", 1);
    setenv("TV2_NATIVE_SWIZZLE_CONTINUE", "", 1);
    // Array elements lie in ascending addresses, so the nearest object at or below
    // objects[1].other is objects[1] itself. The offset 0x10 is the 8-byte virtual table pointer
    // plus the 8 bytes of field.
    static Shape objects[2];
    const auto address = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    // The entries are not sorted by identifier, one has no object and one identifier is negative,
    // so the nearest match has to come from looking at the whole table.
    const tv2port_swizzle_entry table[] = {
        {0x100, address(&objects[0])}, {0x180, address(&objects[1])}, {0x50, 0}, {-8, address(&objects[1])}};
    tv2port_swizzle_note(&objects[1].other, reinterpret_cast<const void*>(&tv2port_swizzle_done));

    testing::internal::CaptureStderr();
    // The nearest identifier at or below 0x181 is 0x180, hence "id-1 0x180 (+0x1)".
    tv2port_swizzle_unmatched(0x181, &objects[1].other, table, 4);
    // Below every identifier but the negative one, and outside every object.
    tv2port_swizzle_unmatched(-9, nullptr, table, 4);
    // A count of 3 leaves the negative entry out. 0x60 - 0x50 gives the (+0x10), and the "-"
    // stands where an object would be described.
    tv2port_swizzle_unmatched(0x60, &objects[0].field, table, 3);
    tv2port_swizzle_done();
    // Nothing is printed for a count of zero, which is why the summary text may occur only once
    // below.
    tv2port_swizzle_done(); // the count started over
    const std::string err = testing::internal::GetCapturedStderr();

    char expected[256];
    // The expected text stops after the offset, so the type description that follows is not pinned
    // down.
    std::snprintf(expected, sizeof expected, "swizzle: unmatched id 0x181 field %p | id-1 0x180 (+0x1) ",
                  static_cast<void*>(&objects[1].other));
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    std::snprintf(expected, sizeof expected, " | field in %p (+0x10) ", static_cast<void*>(&objects[1]));
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_NE(err.find(" | caller "), std::string::npos) << err;
    // No identifier at or below it; the only "object" not above a null field is the null entry.
    EXPECT_NE(err.find("swizzle: unmatched id 0xfffffffffffffff7 field (nil) | field in (nil) (+0) -\n"),
              std::string::npos)
        << err;
    // The nearest identifier below 0x60 has no object.
    EXPECT_NE(err.find(" | id-1 0x50 (+0x10) - | field in "), std::string::npos) << err;
    EXPECT_EQ(times_in(err, "swizzle: 3 unmatched fields\n"), 1u) << err;
    EXPECT_EQ(times_in(err, "unmatched fields"), 1u) << err;

    // Every field of a pass is counted, the first 200 reported.
    testing::internal::CaptureStderr();
    // All 200 lines appear although three fields were reported earlier, so tv2port_swizzle_done
    // restarts the report limit along with the count. A null table is fine with a count of 0.
    for (int i = 0; i < 205; ++i) tv2port_swizzle_unmatched(i, nullptr, nullptr, 0);
    tv2port_swizzle_done();
    const std::string many = testing::internal::GetCapturedStderr();
    EXPECT_EQ(times_in(many, "swizzle: unmatched id "), 200u);
    EXPECT_NE(many.find("swizzle: 205 unmatched fields\n"), std::string::npos);
    // The environment belongs to the whole process, so the variables are removed for later tests.
    // The checks above are EXPECT, which lets a failed one still reach this point.
    unsetenv("TV2_NATIVE_SWIZZLE_CONTINUE");
    unsetenv("TV2_NATIVE_SWIZZLE_TRACE");
}
