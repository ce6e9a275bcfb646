// The dialog layer's start values that later code leans on: the buttons' and tooltips' colours and
// the tooltip colour's rule per edition, window handles that share a bucket of a window table, and
// a tooltip ended before any was started.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/shell.h"
#include "frontend/sidebar_art.h"
#include "gadgets/tooltip.h"
#include "ownerdraw/odtooltip.h"
#include "ownerdraw/ownerdraw.h"

namespace {

struct Colour {
    char const* name;
    RGBClass const* colour;
    int red, green, blue;
};

TEST(DialogGlobals, TheColoursAsTheGameSetsThem) {
    Colour const rows[] = {
        {"DarkRedColor1", &DarkRedColor1, 72, 0, 0},
        {"TealColor", &TealColor, 0, 82, 117},
        {"DarkRedColor2", &DarkRedColor2, 72, 0, 0},
#if TV2_EDITION_QM
        {"DarkRedColor3", &DarkRedColor3, 72, 0, 0},
        {"TooltipColorSide2", &TooltipColorSide2, 255, 255, 0},
#endif
        {"TooltipColorSide0", &TooltipColorSide0, 164, 210, 255},
        {"TooltipColorSide1", &TooltipColorSide1, 255, 255, 0},
    };
    for (Colour const& row : rows) {
        EXPECT_EQ(row.colour->Red, row.red) << row.name;
        EXPECT_EQ(row.colour->Green, row.green) << row.name;
        EXPECT_EQ(row.colour->Blue, row.blue) << row.name;
    }
}

// Side 0 is light blue, side 1 yellow; side 2 takes side 1's colour in the base edition and its own
// (also yellow) in the expansion, and so does a side beyond the table.
TEST(DialogGlobals, EachSideGetsItsTooltipColour) {
    RGBClass const saved = TooltipColor;
    struct Case {
        int side;
        RGBClass const* expected;
    } const cases[] = {
        {0, &TooltipColorSide0},
        {1, &TooltipColorSide1},
#if TV2_EDITION_QM
        {2, &TooltipColorSide2},
        {9, &TooltipColorSide2},
#else
        {2, &TooltipColorSide1},
        {9, &TooltipColorSide1},
#endif
    };
    for (Case const& c : cases) {
        TooltipColor = RGBClass(0, 0, 0);
        Select_Tooltip_Color(c.side);
        EXPECT_EQ(TooltipColor.Red, c.expected->Red) << c.side;
        EXPECT_EQ(TooltipColor.Green, c.expected->Green) << c.side;
        EXPECT_EQ(TooltipColor.Blue, c.expected->Blue) << c.side;
    }
    TooltipColor = saved;
}

// Handles equal in their low seven bits fall into one of the 128 buckets; each is found, and
// removing one leaves the other.
TEST(DialogGlobals, WindowsSharingABucketAreBothFound) {
    Dictionary<HWND, int> table(Hash_HWND);
    HWND const first = reinterpret_cast<HWND>(uintptr_t(0x10005));
    HWND const second = reinterpret_cast<HWND>(uintptr_t(0x20085));
    ASSERT_EQ(Hash_HWND(first) & 127, Hash_HWND(second) & 127);
    table.add(first, 1);
    table.add(second, 2);
    EXPECT_EQ(table.size, 128u);
    int value = 0;
    EXPECT_TRUE(table.getValue(first, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(table.getValue(second, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(table.remove(first));
    EXPECT_FALSE(table.contains(first));
    EXPECT_TRUE(table.getValue(second, value));
    EXPECT_EQ(value, 2);
}

TEST(DialogGlobals, EndingATooltipNeverStartedDoesNothing) {
    OwnerDraw::Tooltip& tip = OwnerDraw::ODTooltip;
    ASSERT_EQ(tip.Shown, 0);
    EXPECT_FALSE(OwnerDraw::End_Tooltip());
    EXPECT_EQ(tip.Shown, 0);
    EXPECT_EQ(tip.Restored, 0);
    EXPECT_EQ(tip.SaveUnder, nullptr);
    EXPECT_EQ(tip.Owner, nullptr);
}

} // namespace
