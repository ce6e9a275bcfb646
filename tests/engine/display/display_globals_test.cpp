// The display chain's start values that later code leans on: the base cursor rows as published,
// the hot-spot codes on a 40-pixel cursor, the height scale from the table sine, and in the
// expansion the radar buttons' names and the cursor rows taken from its executable unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "tests/fixtures/shape_files.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace {

#if !TV2_EDITION_QM
// Eight rows are sampled by index, so a row added or dropped in the table shifts its successors
// and shows up here. The kind is streamed into each check because a bare frame number would not
// tell which row failed.
TEST(DisplayGlobals, BaseCursorRowsAsTheGameStartsThem) {
    struct Row {
        int kind, start, count, rate, small, x, y;
    } const rows[] = {
        {0, 0, 1, 0, 1, 0, 0},
        {1, 2, 1, 0, -1, MOUSE_HOTSPOT_MIDDLE, 0},
        {8, 9, 1, 0, -1, 0, 0},
        {16, 17, 1, 0, -1, 0, 0},
        {17, 18, 13, 4, -1, MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_MIDDLE},
        // Out of the ascending run of its neighbours.
        {49, 356, 1, 0, -1, MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_MIDDLE},
        {50, 279, 20, 4, -1, MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_MIDDLE},
        {78, 435, 15, 4, -1, MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_MIDDLE},
    };
    for (Row const& row : rows) {
        MouseTypeControl const& control = MouseClass::MouseControl[row.kind];
        EXPECT_EQ(control.StartFrame, row.start) << row.kind;
        EXPECT_EQ(control.FrameCount, row.count) << row.kind;
        EXPECT_EQ(control.FrameRate, row.rate) << row.kind;
        EXPECT_EQ(control.SmallFrame, row.small) << row.kind;
        EXPECT_EQ(control.X, row.x) << row.kind;
        EXPECT_EQ(control.Y, row.y) << row.kind;
    }
}
#endif

TEST(DisplayGlobals, HotSpotCodesOnAFortyPixelCursor) {
    // Row 40 and the shape pointer are shared statics, so both are copied here and put back at the
    // end. The checks between are EXPECT, which carry on after a failure and still reach the
    // restore.
    MouseTypeControl const saved = MouseClass::MouseControl[40];
    void* const saved_shapes = MouseShapes;
    // MouseShapes will point into this vector's buffer, so the vector has to outlive each hot-spot
    // call.
    std::vector<uint8_t> file = fixtures::make_shape_file(40, 40, {fixtures::ShapeFrame{}});
    MouseShapes = file.data();
    struct Case {
        // Each case gives the two axes different codes, so mixing up X and Y would fail. On a side
        // of 40 the middle is 40 / 2 = 20, and the end is 40 itself, not the last pixel 39.
        int x, y;
        Point2D spot;
    } const cases[] = {{MOUSE_HOTSPOT_MIDDLE, MOUSE_HOTSPOT_END, {20, 40}},
                       {MOUSE_HOTSPOT_END, MOUSE_HOTSPOT_MIDDLE, {40, 20}}};
    for (Case const& c : cases) {
        MouseClass::MouseControl[40].X = c.x;
        MouseClass::MouseControl[40].Y = c.y;
        EXPECT_EQ(MouseClass::Get_Mouse_Hotspot(40), c.spot) << c.x << "," << c.y;
    }
    MouseClass::MouseControl[40] = saved;
    MouseShapes = saved_shapes;
}

// The table's sine of 60 degrees is its step 1365 of 8192, 0.8658986; exact arithmetic would give
// 0.1435248 pixels a lepton.
TEST(DisplayGlobals, TheHeightScaleComesFromTheTableSine) {
    // Both expressions are compared bit for bit below, so their order of operations matters: this
    // one divides before it multiplies, the next multiplies before it divides. An algebraically
    // equal form could round differently in the last bit.
    double const per_lepton = 60.0 / CELL_LEPTON_DIAG * fastmath::sin(RAD_60);
    double const per_pixel = CELL_LEPTON_DIAG / (fastmath::sin(RAD_60) * 60.0);
    EXPECT_EQ(std::memcmp(&ZPixelsPerLepton, &per_lepton, sizeof per_lepton), 0) << ZPixelsPerLepton;
    EXPECT_EQ(std::memcmp(&ZLeptonsPerPixel, &per_pixel, sizeof per_pixel), 0) << ZLeptonsPerPixel;
    // The tolerance is tight enough to tell the two sines apart: the table's 0.1435036 and the
    // exact 0.1435248 differ by about 0.0000212, far more than 1e-7. The wider 3e-5 below accepts
    // that gap.
    EXPECT_NEAR(ZPixelsPerLepton, 0.1435036, 1e-7);
    EXPECT_NEAR(ZLeptonsPerPixel, 6.9684663, 1e-6);
    EXPECT_NEAR(ZPixelsPerLepton, 0.1435248, 3e-5);
    EXPECT_EQ(LEVEL_LEPTON_H, 104);
    // The plain product falls short of the wanted pixels: level 16 is 1664 leptons, and 1664 *
    // 0.1435036 is about 238.8, where 240 is expected. The conversion has to give exactly 15
    // pixels for each level.
    for (int level = 0; level <= 16; ++level)
        EXPECT_EQ(Tactical::Z_Lepton_To_Pixel(level * LEVEL_LEPTON_H), 15 * level) << level;
}

#if TV2_EDITION_QM
// The buttons' names point at the executable's greeting, and the 86 rows of seven are its words
// as they lie in its data.
TEST(DisplayGlobals, TheExpansionTakesTheButtonNamesAndCursorRowsFromItsExecutable) {
    char const* const saved_names[2] = {RadarClass::BriefingButtonShapeName,
                                        RadarClass::OptionsButtonShapeName};
    std::vector<uint8_t> saved_rows(sizeof MouseClass::MouseControl);
    std::memcpy(saved_rows.data(), MouseClass::MouseControl, saved_rows.size());
    EXPECT_STREQ(RadarClass::BriefingButtonShapeName, "DIPLOBTN.SHP");
    EXPECT_STREQ(RadarClass::OptionsButtonShapeName, "OPTBTN.SHP");
    // 86 rows of seven 4-byte words make 2408 bytes. The flat word loop further down relies on
    // this layout, so a mismatch ends the test here.
    ASSERT_EQ(sizeof MouseClass::MouseControl, 86u * 7 * 4);

    tv2test::GameExeOptions options;
    options.data_raw_size = 0x1000;
    // Each word gets its own value, 1000 to 1601, so a shifted, swapped or repeated word cannot
    // pass.
    for (int i = 0; i < 86 * 7; ++i) options.data_words.push_back(uint32_t(1000 + i));
    tv2test::GameExe exe = tv2test::make_game_exe(options);
    ASSERT_NE(exe.words, 0u);
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, true);
    tv2test::ExeOnDisk disk(exe.bytes);
    testing::internal::CaptureStderr();
    // The result is held until the capture has ended, because a failing ASSERT returns from the
    // test at once.
    bool const loaded = tv2port::original_image_loaded();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    char const* const rows[] = {"RadarClass::BriefingButtonShapeName", "RadarClass::OptionsButtonShapeName",
                                "MouseClass::MouseControl"};
    for (char const* row : rows) {
        bool listed = false;
        for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
            listed = listed || std::strcmp(a->name, row) == 0;
        EXPECT_TRUE(listed) << row;
    }
    // Both names are given the same address, so one pointer in the executable serves them both.
    // The null name ends the list.
    std::vector<tv2_original_address> addresses = {
        {rows[0], exe.pointers}, {rows[1], exe.pointers}, {rows[2], exe.words}, {nullptr, 0}};
    std::vector<tv2_original_global> globals;
    for (tv2_original_global const* r = tv2port::original_globals(addresses.data()); r->native; ++r) {
        if (r->native == static_cast<void*>(&RadarClass::BriefingButtonShapeName) ||
            r->native == static_cast<void*>(&RadarClass::OptionsButtonShapeName) ||
            r->native == static_cast<void*>(MouseClass::MouseControl))
            globals.push_back(*r);
    }
    ASSERT_EQ(globals.size(), 3u);
    // The empty entry has a null native pointer, the same end mark the loop above stops at. It is
    // added after the size check, so the loader's count of 3 leaves it out.
    globals.push_back({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals.data(), nullptr), 3);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(RadarClass::BriefingButtonShapeName, "hello, world");
    EXPECT_STREQ(RadarClass::OptionsButtonShapeName, "hello, world");
    EXPECT_EQ(MouseClass::MouseControl[0].StartFrame, 1000);
    // The last word of the last row is number 601 counting from zero, so it holds 1601.
    EXPECT_EQ(MouseClass::MouseControl[85].Y, 1000 + 86 * 7 - 1);
    int const* const words = reinterpret_cast<int const*>(MouseClass::MouseControl);
    for (int i = 0; i < 86 * 7; ++i) ASSERT_EQ(words[i], 1000 + i) << i;

    RadarClass::BriefingButtonShapeName = saved_names[0];
    RadarClass::OptionsButtonShapeName = saved_names[1];
    std::memcpy(MouseClass::MouseControl, saved_rows.data(), saved_rows.size());
}
#endif

} // namespace
