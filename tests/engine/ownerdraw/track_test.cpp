// The owner-drawn slider and progress bar on a prepared dialog, dragged and clicked through the
// window emulation: snapping, the dialog's scroll notices and their click, the standard range
// shown until the slider has its own, the position kept relative across a new range, and the fill.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "rules/rules.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/fixtures/game_sound.h"

namespace ownerdraw_test {
namespace {

constexpr UINT GETPOS = 0x400, SETPOS = 0x405, SETRANGE = 0x406, P_SETRANGE = 0x401, P_SETPOS = 0x402;
constexpr UINT HSCROLL = 0x114;
constexpr int CLICK = 42;
enum : int { SLIDER = 500, BAR = 501 };

std::vector<WPARAM> Scrolls;

LRESULT CALLBACK Dialog_Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == HSCROLL) Scrolls.push_back(wparam);
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

// Before the slider has a procedure of its own: the standard slider's range 5..50 at 20.
void Standard_Range(HWND dialog) {
    HWND const slider = GetDlgItem(dialog, SLIDER);
    SendMessageA(slider, SETRANGE, 1, MAKELPARAM(5, 50));
    SendMessageA(slider, SETPOS, 1, 20);
}

class Sliders : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        saved_rule = Rule;
        Rule = new RulesClass;
        Rule->GenericClick = CLICK;
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 400;
        layout.cy = 300;
        auto slider = Item(SLIDER, 0, "msctls_trackbar32", CHILD, 10, 10);
        slider.cx = 200;
        slider.cy = 24;
        auto bar = Item(BAR, 0, "msctls_progress32", CHILD, 10, 60);
        bar.cx = 100;
        bar.cy = 12;
        layout.items = {slider, bar};
        resources.dialogs[980] = tv2test::write_template(layout);
        Before_Prepare = Standard_Range;
        dialog = Open(980);
        ASSERT_NE(dialog, nullptr);
        // Sizes in pixels, whatever the template's units make of them.
        MoveWindow(Slider(), 10, 10, 200, 24, FALSE);
        MoveWindow(Bar(), 10, 60, 100, 12, FALSE);
        OwnerDraw::SubclassProcs.updateValue(dialog, Dialog_Recorder);
        Pump();
        Scrolls.clear();
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        delete Rule;
        Rule = saved_rule;
        Painted::TearDown();
    }
    void Mouse(UINT message, int x, int y, bool held) const {
        RECT r{};
        GetWindowRect(Slider(), &r);
        PostMessageA(MainWindow, message, held ? 1 : 0, MAKELPARAM(int(r.left) + x, int(r.top) + y));
        Pump();
    }
    HWND Slider() const { return GetDlgItem(dialog, SLIDER); }
    HWND Bar() const { return GetDlgItem(dialog, BAR); }
    int Thumb() const { return int(OwnerDraw::Find_Data(Slider())->ControlState[5]); }
    LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) const {
        return SendMessageA(Slider(), message, wparam, lparam);
    }
    // A slider without value box (step not 0) of client right 200: travel 200 + 50 - 63 = 187.
    void Plain(int step) const {
        Send(ODM_SETTRACKSTEP, 0, step);
        Send(ODM_SETSHOWVALUE, 0, 0);
        Send(SETRANGE, 0, MAKELPARAM(0, 100));
        Send(SETPOS, 0, 0);
        Scrolls.clear();
    }

    HWND dialog = nullptr;
    RulesClass* saved_rule = nullptr;
};

// Pressed on the thumb and dragged to x 32: x' = 32 - 7 = 25, 25 x 101 / 187 = 13, down to 10.
TEST_F(Sliders, ADragSnapsToTheStepAndClicks) {
    Plain(5);
    Mouse(WM_LBUTTONDOWN, 5, 19, true);
    Mouse(WM_MOUSEMOVE, 32, 19, true);
    Mouse(WM_LBUTTONUP, 32, 19, false);
    EXPECT_EQ(Send(GETPOS, 0, 0), 10);
    EXPECT_EQ(Thumb(), 187 * 10 / 100);
    ASSERT_FALSE(Scrolls.empty());
    EXPECT_EQ(Scrolls.back(), WPARAM(10 << 16 | 5));
    EXPECT_GE(tv2test::HeardSounds.Count(CLICK), 1);
}

// Pressed on its thumb the slider takes the focus; the keys then reach it through the window
// emulation and move it a step (5), a page (a fifth of the range) or to an end.
TEST_F(Sliders, KeysMoveAPressedSliderByItsStepItsPageAndToItsEnds) {
    Plain(5);
    Mouse(WM_LBUTTONDOWN, 5, 19, true);
    Mouse(WM_LBUTTONUP, 5, 19, false);
    EXPECT_EQ(GetFocus(), Slider());
    EXPECT_EQ(Send(GETPOS, 0, 0), 0);
    Scrolls.clear();
    struct Step {
        WPARAM key;
        int position;
    } const steps[] = {{VK_RIGHT, 5}, {VK_DOWN, 10}, {VK_LEFT, 5},   {VK_NEXT, 25}, {VK_PRIOR, 5}, {VK_UP, 0},
                       {VK_UP, 0},    {VK_END, 100}, {VK_NEXT, 100}, {'A', 100},    {VK_HOME, 0}};
    std::vector<WPARAM> told;
    for (Step const& step : steps) {
        PostMessageA(MainWindow, WM_KEYDOWN, step.key, 0);
        Pump();
        EXPECT_EQ(Send(GETPOS, 0, 0), step.position) << step.key;
        if (told.empty() || (told.back() >> 16) != WPARAM(step.position))
            told.push_back(WPARAM(step.position) << 16 | 5);
    }
    // A notice for each move, none where the key left it where it was.
    EXPECT_EQ(Scrolls, told);
    EXPECT_EQ(Thumb(), 0);
}

TEST_F(Sliders, AClickAboveTheTrackDoesNothing) {
    Plain(1);
    Mouse(WM_LBUTTONDOWN, 100, 2, true);
    Mouse(WM_LBUTTONUP, 100, 2, false);
    EXPECT_EQ(Send(GETPOS, 0, 0), 0);
    EXPECT_TRUE(Scrolls.empty());
}

TEST_F(Sliders, SetPositionsOutsideTheRangeChangeNothingAndInsideNotifyQuietly) {
    Plain(1);
    Scrolls.clear();
    Send(SETPOS, 1, 101);
    Send(SETPOS, 1, -1);
    EXPECT_EQ(Send(GETPOS, 0, 0), 0);
    EXPECT_TRUE(Scrolls.empty());
    Send(SETPOS, 1, 40);
    EXPECT_EQ(Send(GETPOS, 0, 0), 40);
    ASSERT_EQ(Scrolls.size(), 1u);
    EXPECT_EQ(Scrolls[0], WPARAM(40 << 16 | 5));
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 0);
}

TEST_F(Sliders, WithoutItsOwnRangeTheStandardOneShows) {
    EXPECT_EQ(Send(GETPOS, 0, 0), 20);
    EXPECT_EQ(OwnerDraw::Find_Data(Slider())->ControlState[2], 45u) << "the range";
    EXPECT_TRUE(Scrolls.empty()) << "reading the standard range is no change";
}

TEST_F(Sliders, ASilencedSliderStillTellsItsDialog) {
    Plain(1);
    Send(ODM_SETTRACKSOUND, 0, 0);
    Mouse(WM_LBUTTONDOWN, 100, 19, true);
    Mouse(WM_LBUTTONUP, 100, 19, false);
    EXPECT_EQ(Scrolls.size(), 1u);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 0);
    Send(ODM_SETTRACKSOUND, 1, 0);
    Mouse(WM_LBUTTONDOWN, 150, 19, true);
    Mouse(WM_LBUTTONUP, 150, 19, false);
    EXPECT_EQ(Scrolls.size(), 2u);
    EXPECT_EQ(tv2test::HeardSounds.Count(CLICK), 1);
}

// The worked case: the position stays relative to the minimum across a new range, and
// the thumb is placed after each set as after a drag.
TEST_F(Sliders, APositionSetByTheProgramKeepsItsPlaceAcrossANewRange) {
    Plain(1);
    Send(SETPOS, 1, 50);
    EXPECT_EQ(Thumb(), 93);
    Send(SETPOS, 1, 10);
    EXPECT_EQ(Thumb(), 18);
    Scrolls.clear();
    Send(SETRANGE, 1, MAKELPARAM(20, 100));
    EXPECT_EQ(Send(GETPOS, 0, 0), 30);
    EXPECT_EQ(Thumb(), 23);
    ASSERT_EQ(Scrolls.size(), 1u);
    EXPECT_EQ(Scrolls[0], WPARAM(30 << 16 | 5));
    Send(SETRANGE, 1, MAKELPARAM(60, 100));
    EXPECT_EQ(Send(GETPOS, 0, 0), 70);
    EXPECT_EQ(Thumb(), 46);
}

// The bar's middle row: solid red from the left for the filled share of its 100 pixels.
TEST_F(Sliders, TheProgressBarRunsFrom0To100AndFillsAtItsMaximum) {
    RECT r{};
    OwnerDraw_GetRectangle(Bar(), &r);
    int const row = int(r.top + r.bottom) / 2;
    int const red = OwnerDraw::Color_To_Pixel(0x0000FF);
    struct Case {
        int pos, filled_to;
    } const cases[] = {{50, 50}, {150, 100}, {0, 1}};
    for (Case const& c : cases) {
        SendMessageA(Bar(), P_SETPOS, WPARAM(c.pos), 0);
        Pump();
        EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) + c.filled_to - 1, row}), red) << c.pos;
        if (c.filled_to < 100) {
            EXPECT_NE(AlternateSurface->Get_Pixel({int(r.left) + c.filled_to + 1, row}), red) << c.pos;
        }
    }
    SendMessageA(Bar(), P_SETRANGE, 0, MAKELPARAM(0, 200));
    SendMessageA(Bar(), P_SETPOS, 150, 0);
    Pump();
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) + 74, row}), red);
    EXPECT_NE(AlternateSurface->Get_Pixel({int(r.left) + 76, row}), red);
}

} // namespace
} // namespace ownerdraw_test
