// The tooltip manager over a window and its timer on the test's clock: regions, the wait, the
// lifetime, the text's cut, and the game's placement of the box.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "game/init.h"
#include "files/ramfile.h"
#include "foundation/point.h"
#include "gadgets/tooltip.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/graphics/one_font.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/font_files.h"

namespace gadget_tooltip_test {

// A manager whose texts are the ids' own: "tip N", or a given text.
struct Tips : ToolTipManager {
    using ToolTipManager::ToolTipManager;
    // The pointer leads into the map or into text, and text is overwritten by the next call, so a
    // result is good only until then. Only the last digit is used: 3 and 13 both give "tip 3". An
    // empty text in the map is returned as it is, not replaced.
    WCHAR const* ToolTip_Text(int id) override {
        auto found = texts.find(id);
        if (found != texts.end()) return found->second.c_str();
        text = u"tip " + std::u16string(1, char16_t('0' + id % 10));
        return text.c_str();
    }
    // Counts, then passes the call on, so the manager behaves as it would without the counter.
    void Reset(ToolTipText const* t) override {
        ++resets;
        ToolTipManager::Reset(t);
    }
    std::map<int, std::u16string> texts;
    std::u16string text;
    int resets = 0;
};

// Stops at the terminator, so the text must be ended within its array. Each unit is narrowed to a
// char, which suits the plain ASCII texts used here.
std::string Shown(ToolTipManager const& m) {
    std::string out;
    for (int i = 0; m.CurrentText.Text[i] != 0; ++i) out += char(m.CurrentText.Text[i]);
    return out;
}

struct Manager : ::testing::Test {
    void SetUp() override {
        WNDCLASSA type{};
        // The window itself does nothing with messages; the tests hand them to the manager through
        // Send and Run_Ms.
        type.lpfnWndProc = DefWindowProcA;
        type.lpszClassName = "TooltipTest";
        RegisterClassA(&type);
        // A popup without a border at the screen's origin, so the screen coordinates set by
        // SetCursorPos are the window's own too.
        window = CreateWindowExA(0, "TooltipTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
        tips = std::make_unique<Tips>(window);
        tips->Activate(true);
    }
    void TearDown() override {
        // The manager was built on the window's handle, so it goes first. The queue is then
        // emptied, so that no late message is left for the next test.
        tips.reset();
        DestroyWindow(window);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void Add(unsigned id, int x, int y, int w, int h, bool anchored = false) {
        ToolTip const tip{id, TRect<int>(x, y, w, h), nullptr, anchored};
        // A failed assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(tips->Add(&tip));
    }
    void Send(UINT message, WPARAM wparam = 0) {
        MSG m{};
        m.hwnd = window;
        m.message = message;
        m.wParam = wparam;
        tips->Message_Handler(&m);
    }
    // The message carries no coordinates, so the cursor must be set before it is sent; the manager
    // takes the position from there.
    void Move_To(int x, int y) {
        SetCursorPos(x, y);
        Send(WM_MOUSEMOVE);
    }
    // Passes on the timer messages that are due after the time has passed.
    int Run_Ms(int ms) {
        // Timer messages turn up when the queue is looked at, so the clock moves first. The whole
        // span passes in one jump, and a timer that fell due several times within it need not give
        // one message for each.
        clock.advance_ms(uint64_t(ms));
        int timers = 0;
        MSG m;
        while (PeekMessageA(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            // Only the manager's own timer is counted, yet every timer message is passed on.
            if (m.wParam == ToolTipManager::TIMER_ID) ++timers;
            tips->Message_Handler(&m);
        }
        return timers;
    }
    tv2test::FakeClock clock;
    HWND window = nullptr;
    std::unique_ptr<Tips> tips;
};

TEST_F(Manager, RegionsByIdAndByPoint) {
    Add(1, 10, 10, 50, 20);
    ToolTip const again{1, TRect<int>(0, 0, 5, 5), nullptr, false};
    // A second region with a known id is refused and the first is kept, as the Find below shows.
    EXPECT_FALSE(tips->Add(&again));
    ToolTip found{};
    ASSERT_TRUE(tips->Find(1, &found));
    EXPECT_EQ(found.Region, TRect<int>(10, 10, 50, 20));
    Add(2, 30, 15, 50, 20); // overlaps the first
    // Where the regions overlap, the one added first wins. The right and bottom edges belong to a
    // region: the first spans 10 to 10 + 50 = 60 across and 10 to 30 down, so (60, 30) is still id
    // 1 and (61, 30) falls to id 2. The second ends at x = 80, so 81 hits nothing.
    struct Case {
        int x, y;
        unsigned id; // 0: none
    } const cases[] = {{35, 20, 1}, {70, 20, 2}, {60, 30, 1}, {61, 30, 2}, {9, 10, 0}, {81, 35, 0}};
    for (Case const& c : cases) {
        ToolTip const* const tip = tips->Find_From_Pos(Point2D{c.x, c.y});
        EXPECT_EQ(tip != nullptr ? tip->ID : 0u, c.id) << c.x << "," << c.y;
    }
    EXPECT_EQ(tips->Get_Count(), 2);
    tips->Remove(1);
    // An id that is not there changes nothing: the count only drops by the one real removal.
    tips->Remove(7);
    EXPECT_EQ(tips->Get_Count(), 1);
    // Find accepts a null result pointer when only the answer is wanted.
    EXPECT_FALSE(tips->Find(1, nullptr));
    EXPECT_EQ(tips->Find_From_Pos(Point2D{35, 20})->ID, 2u);
}

TEST_F(Manager, ATipShowsAfterTheDelayAndGoesAfterItsLifetime) {
    Add(3, 100, 100, 40, 40);
    Move_To(110, 110);
    EXPECT_EQ(Run_Ms(990), 0);
    EXPECT_FALSE(tips->IsToolTipShowing());
    // 990 + 10 reaches the delay of 1000, and just one timer message brings the tip up.
    EXPECT_EQ(Run_Ms(10), 1);
    ASSERT_TRUE(tips->IsToolTipShowing());
    EXPECT_EQ(Shown(*tips), "tip 3");
    EXPECT_EQ(tips->CurrentText.Position, (Point2D{110, 110}));
    // A movement hides it and the wait starts again.
    Move_To(111, 110);
    EXPECT_FALSE(tips->IsToolTipShowing());
    Run_Ms(1000);
    EXPECT_TRUE(tips->IsToolTipShowing());
    Run_Ms(10000);
    EXPECT_FALSE(tips->IsToolTipShowing());
    // A button hides it and stops the wait.
    Move_To(112, 110);
    Send(WM_LBUTTONDOWN);
    // Twice the delay passes without a timer message, so the timer itself was stopped and not
    // merely ignored.
    EXPECT_EQ(Run_Ms(2000), 0);
    EXPECT_FALSE(tips->IsToolTipShowing());
}

TEST_F(Manager, NoDelayShowsOnTheFirstMovement) {
    Add(4, 0, 0, 20, 20);
    tips->Save_Timer_Delay();
    tips->Set_Timer_Delay(0);
    // The clock never moves here: with a delay of 0 the tip comes up while the movement is being
    // handled.
    Move_To(5, 5);
    EXPECT_TRUE(tips->IsToolTipShowing());
    tips->Restore_Timer_Delay();
    EXPECT_EQ(tips->Get_Timer_Delay(), 1000);
}

TEST_F(Manager, RemovingTheShownTipHidesItFirst) {
    Add(5, 0, 0, 20, 20);
    tips->Set_Timer_Delay(0);
    Move_To(5, 5);
    ASSERT_TRUE(tips->IsToolTipShowing());
    // Earlier movements may have called Reset as well, so only the difference is checked: removing
    // the shown tip calls it exactly once.
    int const resets = tips->resets;
    tips->Remove(5);
    EXPECT_EQ(tips->resets, resets + 1);
    EXPECT_FALSE(tips->IsToolTipShowing());
    EXPECT_EQ(tips->CurrentText.Width, 0);
}

TEST_F(Manager, TextsAreCutAndEmptyOnesShowNothing) {
    Add(6, 0, 0, 20, 20);
    Add(7, 50, 0, 20, 20);
    tips->texts[6] = std::u16string(300, u'k');
    // The entry exists but is empty, so the manager gets an empty text and not "tip 7".
    tips->texts[7] = u"";
    tips->Set_Timer_Delay(0);
    Move_To(5, 5);
    ASSERT_TRUE(tips->IsToolTipShowing());
    EXPECT_EQ(Shown(*tips).size(), 255u);
    // Moves straight from one region to the other: the long tip has to go although the new one has
    // nothing to show.
    Move_To(55, 5);
    EXPECT_FALSE(tips->IsToolTipShowing());
    // Switched off: nothing moves it.
    tips->Activate(false);
    Move_To(5, 5);
    EXPECT_FALSE(tips->IsToolTipShowing());
}

// The game's placement, with the font of the printers' tests: a line is 4 high, digits 3 wide
// and 4 apart.
struct Placement : ::testing::Test, gfxtest::OneFont {
    void SetUp() override {
        saved_tactical = TacticalRect;
        saved_sidebar = SidebarRect;
        saved_cursor = MouseCursor;
        // With no cursor object set, the box opens 16 below the point in the tests that follow.
        MouseCursor = nullptr;
        // The two areas touch at x = 600: the tactical one ends there and the sidebar runs on to
        // 768.
        TacticalRect = TRect<int>(0, 0, 600, 400);
        SidebarRect = TRect<int>(600, 0, 168, 400);
        // If the font cannot be set up, the test body is skipped, but TearDown still runs and
        // restores the globals.
        ASSERT_TRUE(Put_In_Font(fixtures::font_file_solid()));
    }
    void TearDown() override {
        Take_Out_Font();
        TacticalRect = saved_tactical;
        SidebarRect = saved_sidebar;
        MouseCursor = saved_cursor;
    }
    // Places "1234" for the region, the pointer at the point; the box's size is kept.
    Point2D Place(ToolTip const* region, Point2D at) {
        tip.Current = region;
        ToolTipText text{};
        // Position is both input and output: the pointer's point goes in, the box's corner comes
        // out. The rest of text starts at zero, which also ends the four digits.
        text.Position = at;
        for (int i = 0; i < 4; ++i) text.Text[i] = static_cast<unsigned short>('1' + i);
        EXPECT_TRUE(tip.Update(&text));
        box_w = text.Width;
        box_h = text.Height;
        return text.Position;
    }
    HXToolTip tip{nullptr};
    int box_w = 0, box_h = 0;
    TRect<int> saved_tactical, saved_sidebar;
    BKMouseClass* saved_cursor = nullptr;
};

TEST_F(Placement, BelowTheCursorOrAboveWhenItDoesNotFit) {
    ToolTip const free{1, TRect<int>(0, 0, 10, 10), nullptr, false};
    EXPECT_EQ(Place(&free, Point2D{100, 100}), (Point2D{100, 116}));
    EXPECT_EQ(box_h, font->Get_Line_Height() + 3);
    int const width = box_w;
    // Too low for the box below: above, its bottom at the cursor.
    EXPECT_EQ(Place(&free, Point2D{100, 395}), (Point2D{100, 395 - box_h}));
    // Too far right: moved in to end at the area's edge.
    EXPECT_EQ(Place(&free, Point2D{598, 100}), (Point2D{600 - width, 116}));
}

TEST_F(Placement, AnAnchoredBoxOpensAwayFromTheNearerEdgeOverlappingFivePixels) {
    ToolTip const left{1, TRect<int>(50, 60, 40, 30), nullptr, true};
    // The pointer's point has no part in the result: the corner is the region's lower right, (90,
    // 90), drawn back by 5 to (85, 85).
    EXPECT_EQ(Place(&left, Point2D{55, 65}), (Point2D{50 + 40 - 5, 60 + 30 - 5}));
    ToolTip const right{2, TRect<int>(500, 300, 40, 30), nullptr, true};
    Point2D const at = Place(&right, Point2D{505, 305});
    // Near the right and bottom edges the box opens up and to the left, so its own size enters: y
    // is 300 - 7 + 5 = 298.
    EXPECT_EQ(at, (Point2D{500 - box_w + 5, 300 - box_h + 5}));
}

TEST_F(Placement, TheSidebarIsItsOwnArea) {
    ToolTip const free{1, TRect<int>(0, 0, 10, 10), nullptr, false};
    // The pointer picks the area, not the region, which lies at the tactical area's corner. So the
    // right limit is 768 and not 600.
    Point2D const at = Place(&free, Point2D{760, 50});
    EXPECT_EQ(at, (Point2D{600 + 168 - box_w, 66}));
}

// The box on the tactical surface: black, framed and lettered in the tooltip colour; a box across
// the sidebar's edge is not drawn, and one in the sidebar only in the sidebar's pass.
TEST_F(Placement, TheBoxIsDrawnOnTheSurfaceOfItsArea) {
    // Set before the surfaces are made and before Pack is called, since yellow has to come out in
    // this 16-bit layout.
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(f);
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* const saved_dd = DirectDrawObject;
    bool const saved_focus = GameInFocus;
    DirectDrawObject = &dd;
    GameInFocus = true;
    DSurface* const saved_composite = CompositeSurface;
    DSurface* const saved_sidebar = SidebarSurface;
    RGBClass const saved_colour = TooltipColor;
    auto composite = std::make_unique<DSurface>(600, 400, true);
    auto sidebar = std::make_unique<DSurface>(168, 400, true);
    CompositeSurface = composite.get();
    SidebarSurface = sidebar.get();
    // Neither black nor the tooltip colour, so an untouched pixel can be told from a drawn one.
    composite->Fill(0x7BEF);
    sidebar->Fill(0x7BEF);
    TooltipColor = RGBClass(255, 255, 0);
    int const yellow = int(DSurface::Pack(255, 255, 0));

    ToolTipText text{};
    for (int i = 0; i < 2; ++i) text.Text[i] = static_cast<unsigned short>('1' + i);
    text.Position = Point2D{100, 50};
    // These are not the size that gets drawn: the checks below find a box of 16 x 8, measured from
    // the text.
    text.Width = 12;
    text.Height = 7;
    tip.Draw(&text);
    // "12" measures 8 by one line of 4: the box is 16 x 8.
    EXPECT_EQ(composite->Get_Pixel({100, 50}), yellow);
    // The last pixel inside the box: 100 + 16 - 1 = 115 and 50 + 8 - 1 = 57. The one to its right
    // keeps the background.
    EXPECT_EQ(composite->Get_Pixel({115, 57}), yellow);
    EXPECT_EQ(composite->Get_Pixel({116, 57}), 0x7BEF);
    EXPECT_EQ(composite->Get_Pixel({101, 51}), 0);
    EXPECT_EQ(composite->Get_Pixel({104, 52}), yellow); // the first glyph at (x + 4, y + 2)

    text.Position = Point2D{595, 50}; // across the edge at 600
    composite->Fill(0x7BEF);
    tip.Draw(&text);
    EXPECT_EQ(composite->Get_Pixel({595, 50}), 0x7BEF);
    // The sidebar surface has its own origin, so x = 650 lands at 650 - 600 = 50 on it.
    text.Position = Point2D{650, 50};
    tip.IsSidebarPass = false;
    tip.Draw(&text);
    EXPECT_EQ(sidebar->Get_Pixel({50, 50}), 0x7BEF);
    // Cleared first, so that the true seen afterwards comes from this Draw.
    SidebarClass::IsToBlitSidebar = false;
    tip.IsSidebarPass = true;
    tip.Draw(&text);
    EXPECT_EQ(sidebar->Get_Pixel({50, 50}), yellow);
    EXPECT_TRUE(SidebarClass::IsToBlitSidebar);
    SidebarClass::IsToBlitSidebar = false;

    // Both surfaces are released while the fake is still the current DirectDraw object, and before
    // the globals get their old pointers back.
    composite.reset();
    sidebar.reset();
    CompositeSurface = saved_composite;
    SidebarSurface = saved_sidebar;
    TooltipColor = saved_colour;
    DirectDrawObject = saved_dd;
    GameInFocus = saved_focus;
}

} // namespace gadget_tooltip_test
