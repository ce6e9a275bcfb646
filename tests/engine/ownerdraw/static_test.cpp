// The owner-drawn static on a prepared dialog, its timers run by the emulation on a test clock:
// typing that stops after its glow, frames of an animated shape and their listener, the background
// copy dropped on a move, nothing painted under a movie, and the frame query of other statics.
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>
#include <vector>

#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odstatic.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_sound.h"

namespace ownerdraw_test {
namespace {

std::vector<std::pair<WPARAM, LPARAM>> Frames;

LRESULT CALLBACK Listener_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ODM_FRAMECHANGED) Frames.emplace_back(wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// A movie that is always playing and never draws.
class Still_Movie : public MovieHandle {
public:
    bool AdvanceFrame() override { return false; }
    bool Waiting() override { return false; }
    void Pause(bool) override {}
    void Stop() override {}
    bool FramesLeft() override { return false; }
    void SetPosition(int, int) override {}
    void SeekToFrame(int) override {}
    void InitSubtitles(void (*)(void*)) override {}
    int Timing() override { return 66; }
    void Blit() override {}
};

class Statics : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        Frames.clear();
        dialog = Open_Statics(970, {400, 401});
        ASSERT_NE(dialog, nullptr);
        Pump();
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override { Painted::TearDown(); }
    // Moves the clock a millisecond at a time, delivering what falls due.
    void Run(int ms) {
        for (int i = 0; i < ms; ++i) {
            clock.advance_ms(1);
            Pump();
        }
    }
    HWND At(int id) const { return GetDlgItem(dialog, id); }
    OwnerDraw::WinData& Data(int id) const { return *OwnerDraw::Find_Data(At(id)); }

    tv2test::FakeClock clock;
    HWND dialog = nullptr;
};

TEST_F(Statics, TheClassTableGivesStaticsTheirProcedure) {
    WNDPROC procedure = nullptr;
    ASSERT_TRUE(OwnerDraw::SubclassProcs.getValue(At(400), procedure));
    EXPECT_EQ(procedure, OwnerDraw::StaticHandler);
}

// Counts revealed per tick: 1, 1 + s, ...; the timer stops at the first count >= g + n + 1.
TEST_F(Statics, TypingStopsOnceTheGlowHasRunOffTheEnd) {
    struct Case {
        char16_t const* text;
        int glow, step, final_count;
    } const cases[] = {{u"Hello", 3, 2, 9}, {u"Hello", 3, 3, 10}, {u"Hi", 0, 1, 3}, {u"", 4, 5, 6}};
    HWND const label = At(400);
    OwnerDraw::WinData& data = Data(400);
    for (Case const& c : cases) {
        KillTimer(label, 0);
        data.DrawMode = 1;
        data.Animating = false;
        data.TypingInterval = 10;
        data.TypingStep = c.step;
        data.TypingGlow = c.glow;
        data.Set_Wide_Text(reinterpret_cast<WCHAR const*>(c.text));
        SendMessageA(label, ODM_STARTTYPING, 0, 0);
        EXPECT_EQ(data.TypedCount, 1);
        Run(400);
        EXPECT_EQ(data.TypedCount, c.final_count) << c.glow << " " << c.step;
        Run(100);
        EXPECT_EQ(data.TypedCount, c.final_count) << "the timer is gone";
    }
}

TEST_F(Statics, OnlyAnAnimatedShapeAnswersItsFrame) {
    EXPECT_EQ(SendMessageA(At(400), ODM_GETFRAME, 0, 0), -1);
    OwnerDraw::WinData& data = Data(400);
    data.DrawMode = 2;
    EXPECT_EQ(SendMessageA(At(400), ODM_GETFRAME, 0, 0), -1);
    data.DrawMode = 4;
    SendMessageA(At(400), ODM_SETFRAME, 0, 7);
    EXPECT_EQ(SendMessageA(At(400), ODM_GETFRAME, 0, 0), 7);
}

// The start delay of 100 ms passes after the first tick at 100 (more than the delay is needed).
TEST_F(Statics, A24FrameShapeAdvancesEvery24MsAndTellsItsListener) {
    WNDCLASSA listener_class{};
    listener_class.lpfnWndProc = Listener_Proc;
    listener_class.lpszClassName = "FrameListenerTest";
    RegisterClassA(&listener_class);
    HWND const listener =
        CreateWindowExA(0, "FrameListenerTest", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SHPStruct shape{0, 16, 16, 24};
    HWND const anim = At(401);
    OwnerDraw::WinData& data = Data(401);
    data.DrawMode = 4;
    data.AnimShape = &shape;
    data.AnimShapeFlag = false;
    data.StartTick = int(GetTickCount());
    data.TimerDelay = 100;
    data.Animating = true;
    data.FrameCount = 0;
    SendMessageA(anim, ODM_SETFRAMELISTENER, 0, LPARAM(listener));
    SetTimer(anim, 0, 100, nullptr);
    Run(199);
    EXPECT_EQ(data.FrameCount, 0);
    EXPECT_EQ(data.Frame, 0);
    Run(1);
    EXPECT_EQ(data.FrameCount, 24);
    int const first = data.Frame;
    for (int step = 1; step <= 30; ++step) {
        Run(23);
        EXPECT_EQ(data.Frame, (first + step - 1) % 24) << step;
        Run(1);
        EXPECT_EQ(data.Frame, (first + step) % 24) << step;
    }
    ASSERT_FALSE(Frames.empty());
    bool wrapped = false;
    for (size_t i = 1; i < Frames.size(); ++i) {
        EXPECT_EQ(Frames[i].first, (Frames[i - 1].first + 1) % 24);
        EXPECT_EQ(Frames[i].second, LPARAM(anim));
        wrapped = wrapped || (Frames[i - 1].first == 23 && Frames[i].first == 0);
    }
    EXPECT_TRUE(wrapped) << "1240 with 0 after the last frame";
    SendMessageA(anim, ODM_STOPANIM, 0, 0);
    int const stopped = data.Frame;
    Run(100);
    EXPECT_EQ(data.Frame, stopped);
    data.AnimShape = nullptr;
    DestroyWindow(listener);
}

// The emulation sends a moved child no position messages, so the case sends what Windows would.
TEST_F(Statics, MovingOrResizingDropsTheBackgroundCopy) {
    HWND const label = At(400);
    OwnerDraw::WinData& data = Data(400);
    for (UINT message : {UINT(WM_MOVE), UINT(WM_SIZE), UINT(0x47)}) {
        Pump();
        ASSERT_NE(data.BackCache, nullptr) << "taken at the paint before " << message;
        int const cached = OwnerDraw::CachedSurfaceCount;
        EXPECT_EQ(SendMessageA(label, message, 0, 0), 0);
        EXPECT_EQ(data.BackCache, nullptr) << message;
        EXPECT_EQ(OwnerDraw::CachedSurfaceCount, cached - 1);
    }
}

// The text's paint plays the typing sound: under a movie nothing is heard, and a picture's
// pixels stay off the screen.
TEST_F(Statics, WhileAMoviePlaysNeitherTextNorPictureIsPainted) {
    HWND const label = At(400), picture = At(401);
    OwnerDraw::WinData& text = Data(400);
    OwnerDraw::WinData& image = Data(401);
    text.Set_Wide_Text(u"Hello");
    text.TypingSound = 5;
    BSurface art(4, 4, 2);
    art.Fill(0x07E0);
    image.DrawMode = 2;
    image.Image = &art;
    image.TimerDelay = 0;
    image.StartTick = int(GetTickCount()) - 10;
    RECT r{};
    OwnerDraw_GetRectangle(picture, &r);
    Point2D const middle{int(r.left + r.right) / 2, int(r.top + r.bottom) / 2};
    for (bool movie : {true, false}) {
        tv2test::HeardSounds.Clear();
        AlternateSurface->Fill(0);
        text.MovieHandle = movie ? new Still_Movie : nullptr;
        image.MovieHandle = movie ? new Still_Movie : nullptr;
        InvalidateRect(label, nullptr, FALSE);
        InvalidateRect(picture, nullptr, FALSE);
        Pump();
        EXPECT_EQ(tv2test::HeardSounds.Count(5), movie ? 0 : 1) << movie;
        EXPECT_EQ(AlternateSurface->Get_Pixel(middle), movie ? 0 : 0x07E0) << movie;
        SendMessageA(label, ODM_STOPMOVIE, 0, 0);
        SendMessageA(picture, ODM_STOPMOVIE, 0, 0);
        EXPECT_EQ(text.MovieHandle, nullptr);
    }
    image.Image = nullptr;
}

TEST_F(Statics, AMovieIndexOutsideTheListDoesNothing) {
    HWND const label = At(400);
    SendMessageA(label, ODM_PLAYMOVIEINDEX, 9999, 0);
    SendMessageA(label, ODM_PLAYMOVIEINDEX, WPARAM(-1), 0);
    EXPECT_EQ(Data(400).MovieHandle, nullptr);
    EXPECT_EQ(Data(400).MovieTimer, nullptr);
}

// No font is loaded, so every key's text is left out: what shows is the copied background and the
// two-ring frame outside the control's rectangle made one pixel larger.
TEST_F(Statics, AnEmptyHotkeyShowsItsBackgroundAndFrame) {
    tv2test::TemplateLayout layout;
    layout.style = WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 200;
    layout.items = {Item(600, 0, "msctls_hotkey32", CHILD, 20, 20)};
    resources.dialogs[971] = tv2test::write_template(layout);
    HWND const keys = Open(971);
    ASSERT_NE(keys, nullptr);
    HWND const field = GetDlgItem(keys, 600);
    WNDPROC procedure = nullptr;
    ASSERT_TRUE(OwnerDraw::SubclassProcs.getValue(field, procedure));
    EXPECT_EQ(procedure, OwnerDraw::HotkeyHandler);
    RECT r{};
    OwnerDraw_GetRectangle(field, &r);
    AlternateSurface->Fill_Rect({int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)},
                                0x1234);
    InvalidateRect(field, nullptr, FALSE);
    Pump();
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) + 6, int(r.top) + 3}), 0x1234) << "the background";
    EXPECT_NE(AlternateSurface->Get_Pixel({int(r.left) - 1, int(r.top) + 3}), 0) << "the frame";
    EXPECT_NE(AlternateSurface->Get_Pixel({int(r.left) - 2, int(r.top) + 3}), 0) << "the frame";
    EXPECT_EQ(AlternateSurface->Get_Pixel({int(r.left) - 3, int(r.top) + 3}), 0) << "two rings only";
}

} // namespace
} // namespace ownerdraw_test
