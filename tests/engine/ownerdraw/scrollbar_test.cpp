// The owner-drawn scroll bar on a prepared dialog, driven by the mouse messages a player's input
// sends: position and range, the thumb's length, presses, drags, double clicks, the auto-repeat on
// the test clock, and what reaches the buddy window.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "winuser_controls.h"

#include "graphics/surface.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/scrollbar.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/fake_clock.h"

namespace ownerdraw_test {
namespace {

struct Report {
    int code;
    int position;
    HWND bar;
};
std::vector<Report> Reports;

LRESULT CALLBACK Buddy_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_VSCROLL)
        Reports.push_back({int(LOWORD(wparam)), int(HIWORD(wparam)), reinterpret_cast<HWND>(lparam)});
    return DefWindowProcA(window, message, wparam, lparam);
}

constexpr int SBS_HORZ_STYLE = 0;
constexpr int SBS_VERT_STYLE = 1;

class ScrollBar : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        Reports.clear();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        layout.items = {Item(200, 0x84, "", CHILD | SBS_HORZ_STYLE),
                        Item(201, 0x84, "", CHILD | SBS_VERT_STYLE)};
        resources.dialogs[910] = tv2test::write_template(layout);
        dialog = Open(910);
        ASSERT_NE(dialog, nullptr);
        WNDCLASSA buddy_class{};
        buddy_class.lpfnWndProc = Buddy_Proc;
        buddy_class.lpszClassName = "ScrollBuddy";
        RegisterClassA(&buddy_class);
        buddy =
            CreateWindowExA(0, "ScrollBuddy", "", CHILD, 100, 10, 50, 50, dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(buddy, nullptr);
        for (int id : {200, 201}) {
            HWND const bar = GetDlgItem(dialog, id);
            ASSERT_NE(bar, nullptr);
            // Client 20 x 202: inner height 200, track 156.
            MoveWindow(bar, 10 + (id - 200) * 30, 10, 20, 202, FALSE);
            OwnerDraw::Find_Data(bar)->Buddy = buddy;
        }
        bar = GetDlgItem(dialog, 200);
    }

    // The cursor over the bar's client point, as the pointer's own position.
    void Cursor_At(HWND window, int x, int y) {
        POINT p{x, y};
        ClientToScreen(window, &p);
        SetCursorPos(int(p.x), int(p.y));
    }
    LRESULT Mouse(HWND window, UINT message, int x, int y, WPARAM keys = MK_LBUTTON) {
        Cursor_At(window, x, y);
        return SendMessageA(window, message, keys, MAKELPARAM(x, y));
    }
    int Position(HWND window) { return int(SendMessageA(window, SBM_GETPOS, 0, 0)); }
    uint32_t State(HWND window, int word) { return OwnerDraw::Find_Data(window)->ControlState[word]; }
    void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    HWND dialog = nullptr;
    HWND buddy = nullptr;
    HWND bar = nullptr;
};

TEST_F(ScrollBar, PositionAndRangeMessages) {
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    SendMessageA(bar, SBM_SETPOS, 5, 0);
    EXPECT_EQ(Position(bar), 5);
    // 0 and anything past the range are ignored.
    SendMessageA(bar, SBM_SETPOS, 0, 0);
    EXPECT_EQ(Position(bar), 5);
    SendMessageA(bar, SBM_SETPOS, 11, 0);
    EXPECT_EQ(Position(bar), 5);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.nMax = 10;
    info.nPos = 0;
    SendMessageA(bar, SBM_SETSCROLLINFO, 0, LPARAM(&info));
    EXPECT_EQ(Position(bar), 0);
    // A range cut below the position cuts the position.
    SendMessageA(bar, SBM_SETPOS, 9, 0);
    SendMessageA(bar, SBM_SETRANGE, 0, 4);
    EXPECT_EQ(Position(bar), 4);
    // Maximum 0 counts as 100.
    SendMessageA(bar, SBM_SETRANGE, 0, 0);
    SendMessageA(bar, SBM_SETPOS, 100, 0);
    EXPECT_EQ(Position(bar), 100);
    SendMessageA(bar, SBM_SETPOS, 101, 0);
    EXPECT_EQ(Position(bar), 100);
    // Every change reached the buddy, from the bar.
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.back().position, 100);
    EXPECT_EQ(Reports.back().bar, bar);
}

TEST_F(ScrollBar, ThumbLengthFollowsTheLogarithmOfTheRange) {
    // 0.2 x ln(r + 1) x z off the track, truncated, at least 14 (worked out by hand).
    struct Case {
        int inner, maximum, thumb;
    };
    Case const cases[] = {{200, 10, 81},    {200, 100, 14},   {200, 0, 14},     {10044, 146, 19},
                          {10044, 147, 14}, {10044, 148, 14}, {10044, 5000, 14}};
    for (Case const& c : cases) {
        EXPECT_EQ(OwnerDraw::Scroll_Geometry(c.inner, c.maximum).Thumb, c.thumb)
            << c.inner << " " << c.maximum;
        // The same length seen by a press: the thumb's last row starts a drag, the row past it moves.
        MoveWindow(bar, 10, 10, 20, c.inner + 2, FALSE);
        SendMessageA(bar, SBM_SETRANGE, 0, c.maximum);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, c.maximum, 0, 0, 0};
        SendMessageA(bar, SBM_SETSCROLLINFO, 0, LPARAM(&info));
        Mouse(bar, WM_LBUTTONDOWN, 10, 22 + c.thumb - 1);
        EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 1u) << c.maximum;
        EXPECT_EQ(Position(bar), 0);
        Mouse(bar, WM_LBUTTONUP, 10, 22 + c.thumb - 1, 0);
        // The release of a drag reports where the cursor put the thumb: start again from the top.
        SendMessageA(bar, SBM_SETSCROLLINFO, 0, LPARAM(&info));
        Mouse(bar, WM_LBUTTONDOWN, 10, 22 + c.thumb);
        EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 0u) << c.maximum;
        Mouse(bar, WM_LBUTTONUP, 10, 22 + c.thumb, 0);
    }
}

TEST_F(ScrollBar, HorizontalAndVerticalBarsBehaveAlike) {
    for (int id : {200, 201}) {
        HWND const window = GetDlgItem(dialog, id);
        Reports.clear();
        SendMessageA(window, SBM_SETRANGE, 0, 10);
        Reports.clear();
        // The bottom arrow steps down, the top arrow back up.
        Mouse(window, WM_LBUTTONDOWN, 10, 195);
        Mouse(window, WM_LBUTTONUP, 10, 195, 0);
        EXPECT_EQ(Position(window), 1) << id;
        Mouse(window, WM_LBUTTONDOWN, 10, 5);
        EXPECT_EQ(State(window, OwnerDraw::UpArrowDown), 1u);
        Mouse(window, WM_LBUTTONUP, 10, 5, 0);
        EXPECT_EQ(State(window, OwnerDraw::UpArrowDown), 0u);
        EXPECT_EQ(Position(window), 0) << id;
        ASSERT_EQ(Reports.size(), 2u) << id;
        EXPECT_EQ(Reports[0].code, SB_LINEDOWN);
        EXPECT_EQ(Reports[0].position, 1);
        EXPECT_EQ(Reports[1].code, SB_LINEUP);
        EXPECT_EQ(Reports[1].position, 0);
    }
}

TEST_F(ScrollBar, NothingIsReportedWithoutAChange) {
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    SendMessageA(bar, SBM_SETPOS, 10, 0);
    Reports.clear();
    // Holding the down arrow at the maximum: the press and every repeat leave the position.
    tv2test::FakeClock clock;
    Mouse(bar, WM_LBUTTONDOWN, 10, 195);
    for (int i = 0; i < 10; ++i) {
        clock.advance_ms(100);
        Pump();
    }
    Mouse(bar, WM_LBUTTONUP, 10, 195, 0);
    EXPECT_EQ(Position(bar), 10);
    EXPECT_TRUE(Reports.empty());
    // A press on the thumb and its release where it was.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 10, 0, 0, 0};
    SendMessageA(bar, SBM_SETSCROLLINFO, 0, LPARAM(&info));
    Reports.clear();
    Mouse(bar, WM_LBUTTONDOWN, 10, 62);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 1u);
    Mouse(bar, WM_LBUTTONUP, 10, 62, 0);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 0u);
    EXPECT_EQ(Position(bar), 0);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(ScrollBar, HoldingAnArrowRepeatsAfterHalfASecondThenEvery25Ms) {
    tv2test::FakeClock clock;
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    Reports.clear();
    Mouse(bar, WM_LBUTTONDOWN, 10, 195);
    EXPECT_EQ(Position(bar), 1);
    struct Step {
        int ms, position;
    };
    // Milliseconds since the last step, the position after it.
    Step const steps[] = {{499, 1}, {1, 2}, {24, 2}, {1, 3}, {25, 4}, {25, 5}};
    for (Step const& s : steps) {
        clock.advance_ms(uint64_t(s.ms));
        Pump();
        EXPECT_EQ(Position(bar), s.position) << s.ms;
    }
    EXPECT_EQ(State(bar, OwnerDraw::DownArrowDown), 1u);
    for (Report const& r : Reports) EXPECT_EQ(r.code, SB_LINEDOWN);
    EXPECT_EQ(Reports.size(), 5u);
    // The release stops it.
    Mouse(bar, WM_LBUTTONUP, 10, 195, 0);
    clock.advance_ms(1000);
    Pump();
    EXPECT_EQ(Position(bar), 5);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollHeld), 0u);
    EXPECT_EQ(State(bar, OwnerDraw::DownArrowDown), 0u);
}

TEST_F(ScrollBar, ADragReportsThumbTrackPositionsAndHandsTheCaptureBack) {
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    SendMessageA(bar, ODM_SETRETURNCAPTURE, 0, 1);
    Reports.clear();
    // Range 10: thumb 81, travel 75, top between 22 and 97.
    Mouse(bar, WM_LBUTTONDOWN, 10, 62);
    EXPECT_EQ(GetCapture(), bar);
    Mouse(bar, WM_MOUSEMOVE, 10, 150);
    Mouse(bar, WM_MOUSEMOVE, 10, 80);
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[0].code, SB_THUMBTRACK);
    EXPECT_EQ(Reports[0].position, 10);
    EXPECT_EQ(Reports[1].code, SB_THUMBTRACK);
    EXPECT_EQ(Reports[1].position, (80 - 40 - 22) * 10 / 75);
    Mouse(bar, WM_LBUTTONUP, 10, 80, 0);
    EXPECT_EQ(Reports.size(), 2u);
    EXPECT_EQ(GetCapture(), buddy);
    // A move without the button ends a press as a release does, after a last drag step.
    Mouse(bar, WM_LBUTTONDOWN, 10, 40);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 1u);
    Mouse(bar, WM_MOUSEMOVE, 10, 170, 0);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollHeld), 0u);
    EXPECT_EQ(State(bar, OwnerDraw::ScrollDragging), 0u);
    EXPECT_EQ(Position(bar), 10);
    ASSERT_EQ(Reports.size(), 3u);
    EXPECT_EQ(Reports[2].code, SB_ENDSCROLL);
}

TEST_F(ScrollBar, APressOffTheThumbCentresItAndADoubleClickStepsTwice) {
    SendMessageA(bar, SBM_SETRANGE, 0, 10);
    Mouse(bar, WM_LBUTTONDOWN, 10, 150);
    Mouse(bar, WM_LBUTTONUP, 10, 150, 0);
    // Top 150 - 40 clamped to 97: the end.
    EXPECT_EQ(Position(bar), 10);
    SendMessageA(bar, SBM_SETPOS, 5, 0);
    Reports.clear();
    Mouse(bar, WM_LBUTTONDBLCLK, 10, 195);
    Mouse(bar, WM_LBUTTONUP, 10, 195, 0);
    EXPECT_EQ(Position(bar), 7);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].position, 7);
    // A press at the client's left edge only takes the capture.
    Mouse(bar, WM_LBUTTONDOWN, 0, 195);
    Mouse(bar, WM_LBUTTONUP, 0, 195, 0);
    EXPECT_EQ(Position(bar), 7);
}

TEST_F(ScrollBar, SuppressedPaintingDrawsNothing) {
    OwnerDraw::WinData* const data = OwnerDraw::Find_Data(bar);
    data->PaintSuppressed = true;
    SendMessageA(bar, WM_PAINT, 0, 0);
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    EXPECT_EQ(data->BackCache, nullptr);
    data->PaintSuppressed = false;
    int const before = OwnerDraw::CachedSurfaceCount;
    OwnerDraw::ScrollBarHandler(bar, WM_PAINT, 0, 0);
    ASSERT_NE(data->BackCache, nullptr);
    // The cache is the inner area: 20 x 202 less the inset on each side.
    EXPECT_EQ(data->BackCache->Get_Width(), 18);
    EXPECT_EQ(data->BackCache->Get_Height(), 200);
    EXPECT_EQ(OwnerDraw::CachedSurfaceCount, before + 1);
}

} // namespace
} // namespace ownerdraw_test
