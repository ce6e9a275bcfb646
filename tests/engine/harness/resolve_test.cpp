// Named script points over a view scrolled to (-500, 200) in a tactical rectangle of (0, 16, 472,
// 464): cells, the view's bounds, the forms whose owners are not built yet, and the number reader.
#include <gtest/gtest.h>

#include <string>

#include "display/tactical.h"
#include "foundation/point.h"
#include "harness/resolve.h"
#include "houses/house.h"
#include "winport/core/run_progress.h"

namespace {

struct Resolve : ::testing::Test {
    void SetUp() override {
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 16, 472, 464);
        saved_dimensions = TacticalDimensions;
        TacticalDimensions = TRect<int>(0, 0, 472, 464);
        view = new Tactical;
        TacticalMap = view;
        view->TacticalPos = Point2D{-500, 200};
        own = new HouseClass(nullptr);
        own->PlayerControl = true;
        PlayerPtr = own;
    }
    void TearDown() override {
        PlayerPtr = nullptr;
        delete own;
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
    }
    // The resolver as the port calls it, and what it logged.
    bool resolve(char const* name, int* x, int* y, std::string* log) {
        RB_Install_Resolver();
        testing::internal::CaptureStderr();
        bool const found = tv2port_resolve_point(name, x, y);
        // Only the resolver's own lines: the stand-ins' first-use lines are not its answer.
        std::string const all = testing::internal::GetCapturedStderr();
        log->clear();
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            if (all.compare(at, 8, "standin:") != 0) log->append(all, at, end - at);
            at = end;
        }
        return found;
    }

    TRect<int> saved_rect, saved_dimensions;
    Tactical* view = nullptr;
    HouseClass* own = nullptr;
};

TEST_F(Resolve, ACellIsItsCentresViewPixelPlusTheViewOrigin) {
    // Cell (10, 20): centre (2688, 5248), map pixel (-300, 465), view pixel (200, 265).
    for (char const* name : {"=10,20", "=10+20"}) {
        int x = 0, y = 0;
        std::string log;
        ASSERT_TRUE(resolve(name, &x, &y, &log)) << name;
        EXPECT_EQ(x, 200) << name;
        EXPECT_EQ(y, 281) << name;
        EXPECT_EQ(log, "");
    }
}

TEST_F(Resolve, ACellOutsideTheViewIsNotClicked) {
    int x = 7, y = 7;
    std::string log;
    EXPECT_FALSE(resolve("=-3,5", &x, &y, &log));
    EXPECT_EQ(log, "step: @=-3,5 is at 260,-155, outside the tactical view (472x464): not clicked\n");
}

TEST_F(Resolve, WithoutThePlayerOrTheViewNothingResolvesSilently) {
    PlayerPtr = nullptr;
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("=10,20", &x, &y, &log));
    EXPECT_EQ(log, "");
}

TEST_F(Resolve, FormsOfTheBarAndThePlan) {
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("tab=7", &x, &y, &log)); // base: on to the type form, which finds no TAB=7
    EXPECT_EQ(log, "");
    EXPECT_FALSE(resolve("cmd=Beacon", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "");
    EXPECT_FALSE(resolve("node=0", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no planned node 0 (0 planned)\n");
    EXPECT_FALSE(resolve("unit=DTANK", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no unit of type DTANK of the player's on the view\n");
#else
    EXPECT_EQ(log, "input-script: no command bar button for cmd=Beacon (slot -1)\n");
#endif
    EXPECT_FALSE(resolve("thumb", &x, &y, &log));
    EXPECT_EQ(log, "input-script: the bar's open thumb is not a button now\n");
}

TEST_F(Resolve, AnIdentifierNoObjectHas) {
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("^999", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_NE(
        log.find("step: @^999: no techno has that ID (technos 0; nearest IDs 0 and -1; last unique ID "),
        std::string::npos)
        << log;
#else
    EXPECT_EQ(log, "");
#endif
}

TEST(ResolveReadInt, SignsDigitsAndWrapping) {
    struct Case {
        char const* text;
        int value;
        size_t used;
    } const cases[] = {
        {"12,3", 12, 2},
        {"-7x", -7, 2},
        {"+5", 5, 2},
        {"-", 0, 1},
        {"x", 0, 0},
        {"4294967297", 1, 10},
        {"-2147483648", int(0x80000000u), 11},
    };
    for (Case const& c : cases) {
        char const* cursor = c.text;
        EXPECT_EQ(RB_Read_Int(cursor), c.value) << c.text;
        EXPECT_EQ(size_t(cursor - c.text), c.used) << c.text;
    }
}

} // namespace
