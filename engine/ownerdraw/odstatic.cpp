// The owner-drawn static: plain or typed captions with their glow and sound, pictures, still and
// animated shapes, a solid back colour, and the movie a static may hold.
#include "ownerdraw/odstatic.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "movies/movie.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "sound/voc.h"

namespace {

using OwnerDraw::WinData;

// Draws one static from the state in its WinData record, which StaticHandler changes on messages
// and Paint turns into pixels on the back surface. DrawMode selects the content: 0 plain text, 1
// typed text, 2 a picture, 3 a still shape, 4 an animated one. The first paint saves what lies
// beneath the control, so that old content can be wiped before new content is drawn. One timer
// drives delayed drawing, typing and frames, another the movie; while a movie exists, Paint draws
// nothing.
constexpr UINT_PTR DRAW_TIMER = 0;
constexpr UINT_PTR MOVIE_TIMER = 101;
constexpr UINT POSITION_CHANGED = 0x47;
constexpr int STYLE_CENTER = 0x1;
constexpr int STYLE_RIGHT = 0x2;
constexpr unsigned short MAGENTA_KEY = 0xF81F;
// The static's text colour in the record's control state area.
constexpr int TEXT_COLOUR = 0;

using OwnerDraw::Pass_On;

TRect<int> Screen_Rect(HWND window) {
    return OwnerDraw::Control_Screen_Rect(window);
}

// The surface and the shared count change together; a second call finds null and does not count
// down twice.
void Free_Back(WinData& data) {
    if (data.BackCache == nullptr) return;
    delete data.BackCache;
    data.BackCache = nullptr;
    --OwnerDraw::CachedSurfaceCount;
}

void Restore_Back(WinData const& data, TRect<int> const& screen) {
    if (data.BackCache == nullptr || AlternateSurface == nullptr) return;
    Copy_Surface_Rect(*AlternateSurface, screen.X, screen.Y, *data.BackCache,
                      {0, 0, data.BackCache->Get_Width(), data.BackCache->Get_Height()});
}

// The unsigned difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it gives
// 32.
bool Delay_Passed(WinData const& data) {
    return int(GetTickCount() - unsigned(data.StartTick)) > data.TimerDelay;
}

// Also called when no movie exists: deleting null does nothing, and killing an absent timer merely
// fails.
void Free_Movie(HWND window, WinData& data) {
    delete data.MovieHandle;
    data.MovieHandle = nullptr;
    KillTimer(window, MOVIE_TIMER);
    data.MovieTimer = nullptr;
}

void Paint(HWND window, WinData& data) {
    if (data.PaintSuppressed || data.MovieHandle != nullptr || AlternateSurface == nullptr) {
        // Clears the update region, as Windows would otherwise send WM_PAINT again without end.
        ValidateRect(window, nullptr);
        return;
    }
    TRect<int> const screen = Screen_Rect(window);
    // The copy must be taken before the control draws anything of its own, and after its dialog
    // has drawn, which the common procedure ensures by holding controls back until then.
    if (data.BackCache == nullptr) {
        RECT client{};
        GetClientRect(window, &client);
        // One pixel more than the client area each way: 100 by 20 gives a copy of 101 by 21.
        int const w = int(client.right) + 1, h = int(client.bottom) + 1;
        if (w > 0 && h > 0) {
            data.BackCache = new BSurface(w, h, 2);
            ++OwnerDraw::CachedSurfaceCount;
            Copy_Surface_Rect(*data.BackCache, 0, 0, *AlternateSurface, {screen.X, screen.Y, w, h});
        }
    }
    if (data.FillBack)
        AlternateSurface->Fill_Rect(screen, OwnerDraw::Color_To_Pixel(data.FillColor & 0xFFFFFF));
    if (data.DrawMode >= 2 && data.DrawMode <= 4 && Delay_Passed(data)) {
        Restore_Back(data, screen);
        if (data.DrawMode == 2 && data.Image != nullptr) {
            int const iw = data.Image->Get_Width(), ih = data.Image->Get_Height();
            // A smaller picture is centred, a larger one starts at the control's corner: 40 wide
            // in 100 is moved 30 to the right, 120 wide not at all.
            int const x = screen.X + (iw < screen.Width ? (screen.Width - iw) / 2 : 0);
            int const y = screen.Y + (ih < screen.Height ? (screen.Height - ih) / 2 : 0);
            SurfaceCache.DrawTrans({x, y, iw, ih}, AlternateSurface, data.Image, MAGENTA_KEY);
        } else if (data.DrawMode >= 3 && data.AnimShape != nullptr) {
            if (data.Drawer != nullptr) {
                // Unlike the picture above, a shape larger than the control is still centred and
                // reaches past both sides; the clip is the whole back surface.
                Point2D const at{screen.X + (screen.Width - data.AnimShape->Width) / 2,
                                 screen.Y + (screen.Height - data.AnimShape->Height) / 2};
                TRect<int> const clip{0, 0, AlternateSurface->Get_Width(), AlternateSurface->Get_Height()};
                Draw_Shape(*AlternateSurface, *data.Drawer, data.AnimShape, data.Frame, at, clip,
                           ShapeFlags_Type(1024));
            }
            if (data.DrawMode == 4 && data.Animating) {
                // Moves on after drawing, so the listener hears of the frame the next paint will
                // show. With 8 frames, 7 is followed by 0; while FrameCount is still 0, Frame
                // returns to 0 each time.
                ++data.Frame;
                if (data.Frame >= data.FrameCount) data.Frame = 0;
                if (data.FrameListener != nullptr)
                    SendMessageA(data.FrameListener, ODM_FRAMECHANGED, WPARAM(data.Frame), LPARAM(window));
            }
        }
    }
    // A typed caption stays invisible until ODM_STARTTYPING sets Animating.
    bool const text_mode = data.DrawMode == 0 || (data.DrawMode == 1 && data.Animating);
    if (text_mode && data.Text != nullptr) {
        LONG const style = GetWindowLongA(window, GWL_STYLE);
        int const colour = (style & WS_DISABLED) != 0
                               ? int(OwnerDraw::OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color))
                               : int(data.ControlState[TEXT_COLOUR]);
        int const align = (style & 3) == STYLE_CENTER ? 0x11 : (style & 3) == STYLE_RIGHT ? 0x12 : 0x10;
        LTRBStruct const box{screen.X, screen.Y, screen.X + screen.Width, screen.Y + screen.Height};
        // Plain text passes 0 for both, so the typing count and glow apply to mode 1 alone.
        int const typed = data.DrawMode == 1 ? data.TypedCount : 0;
        int const glow = data.DrawMode == 1 ? data.TypingGlow : 0;
        Draw_Text_In_Rect_Ex(AlternateSurface, reinterpret_cast<unsigned short const*>(data.Text), box,
                             data.Font, colour, align, typed, glow, 0, 0);
        if (data.TypingSound != -1) VocClass::PlayGlobal(data.TypingSound, 1.0f, 0x2000, nullptr);
    }
    // The drawing went to the back surface without BeginPaint, so the update region has to be
    // cleared by hand.
    ValidateRect(window, nullptr);
}

void Draw_Timer(HWND window, WinData& data) {
    if (data.DrawMode == 1) {
        // The typing step runs on the timer, so other repaints do not speed the typing up.
        OwnerDraw::Step_Typing(window);
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    // Until the delay has passed the timer just keeps ticking, and Paint holds the picture back by
    // the same test.
    if (data.DrawMode < 2 || data.DrawMode > 4 || !Delay_Passed(data)) return;
    if (data.DrawMode == 4) {
        if (data.Animating) InvalidateRect(window, nullptr, TRUE);
        if (data.FrameCount == 0 && data.AnimShape != nullptr) {
            KillTimer(window, DRAW_TIMER);
            // The count is read from the shape once, at the first tick after the delay.
            data.FrameCount = data.AnimShape->Frames;
            SetTimer(window, DRAW_TIMER, UINT(std::max(data.FrameCount, 1)), nullptr);
        }
        return;
    }
    InvalidateRect(window, nullptr, TRUE);
    // A picture or still shape needs a single delayed repaint, so its timer ends here.
    KillTimer(window, DRAW_TIMER);
}

void Movie_Step(HWND window, WinData& data) {
    if (data.MovieHandle == nullptr) return;
    // Paint itself draws nothing during a movie, but the invalidation makes the common procedure
    // present this rectangle.
    if (data.MovieHandle->AdvanceFrame()) InvalidateRect(window, nullptr, FALSE);
    // The handle answers true once no frames are left.
    if (!data.MovieHandle->FramesLeft()) return;
    if (data.MovieLoop) {
        data.MovieHandle->SeekToFrame(1);
        std::fputs("Looping movie\n", stderr);
    } else {
        // Deletes the handle, so nothing may use it after this.
        Free_Movie(window, data);
    }
}

} // namespace

namespace OwnerDraw {

// Messages answered here return at once; those that break, WM_DESTROY among them, go on to
// Pass_On, as does everything for a window without a record.
LRESULT CALLBACK StaticHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return Pass_On(window, message, wparam, lparam);
    WinData& data = *found;
    switch (message) {
    case WM_DESTROY:
        Free_Back(data);
        // The flag marks a shape this control owns. It is released as the char array type it is
        // cast to, and pointer and flag are cleared together.
        if (data.AnimShapeFlag && data.AnimShape != nullptr) {
            delete[] reinterpret_cast<char*>(data.AnimShape);
            data.AnimShape = nullptr;
            data.AnimShapeFlag = false;
        }
        if ((data.DrawMode == 4 || data.DrawMode == 1) && data.Animating) KillTimer(window, DRAW_TIMER);
        Free_Movie(window, data);
        break;
    case WM_MOVE:
    case WM_SIZE:
    case POSITION_CHANGED:
        // The saved background belongs to the old place or size; the next paint takes a new one.
        Free_Back(data);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(window, data);
        return 0;
    case WM_TIMER:
        if (wparam == MOVIE_TIMER)
            Movie_Step(window, data);
        else if (wparam == DRAW_TIMER)
            Draw_Timer(window, data);
        return 0;
    case ODM_INITCONTROL:
        data.DrawMode = 0;
        data.ControlState[TEXT_COLOUR] = uint32_t(OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        return 0;
    case ODM_SETITEMCOLOR: {
        // -1 selects the default colour, otherwise the low 24 bits count: 0xFF123456 becomes
        // 0x123456.
        uint32_t const colour = lparam == -1 ? uint32_t(OWNERDRAW_NAME(PrimaryTextColor, Text_Color))
                                             : uint32_t(lparam) & 0xFFFFFF;
        // Compared before the new value is stored, so an unchanged colour causes no repaint.
        if (colour != data.ControlState[TEXT_COLOUR]) InvalidateRect(window, nullptr, FALSE);
        data.ControlState[TEXT_COLOUR] = colour;
        return 0;
    }
    case ODM_SETBACKCOLOR:
        data.FillBack = true;
        data.FillColor = int(lparam);
        return 0;
    case ODM_SETTEXTW:
    case ODM_SETTEXTA:
        // The common procedure has already stored the new text. This wipes the old one from the
        // back surface; without a saved background there is nothing to put back.
        if (data.BackCache != nullptr) {
            Restore_Back(data, Screen_Rect(window));
            InvalidateRect(window, nullptr, FALSE);
        }
        return 1;
    case ODM_STARTANIM:
        // The test of Animating makes a second start a no-op, so the running timer is not set
        // again.
        if (data.DrawMode == 4 && data.AnimShape != nullptr && !data.Animating) {
            data.Animating = true;
            SetTimer(window, DRAW_TIMER, UINT(std::max(Control_Animation_Rate(GetParent(window), window), 1)),
                     nullptr);
        }
        return 0;
    case ODM_STOPANIM:
        if (data.DrawMode == 4 && data.Animating) {
            KillTimer(window, DRAW_TIMER);
            data.Animating = false;
        }
        return 0;
    case ODM_SETFRAME:
        if (data.DrawMode == 4) {
            data.Frame = int(lparam);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case ODM_GETFRAME:
        // -1 tells the sender that this static is not an animated one.
        return data.DrawMode == 4 ? data.Frame : -1;
    case ODM_SETFRAMELISTENER:
        if (data.DrawMode == 4) data.FrameListener = reinterpret_cast<HWND>(lparam);
        return 0;
    case ODM_PLAYMOVIEINDEX:
    case ODM_PLAYMOVIE:
        // Starting a movie waits for the static movies' routines; nothing plays meanwhile.
        return 0;
    case ODM_PAUSEMOVIE:
    case ODM_RESUMEMOVIE:
        if (data.MovieHandle != nullptr) data.MovieHandle->Pause(message == ODM_PAUSEMOVIE);
        return 0;
    case ODM_STOPMOVIE:
        Free_Movie(window, data);
        return 0;
    case ODM_SETMOVIELOOP:
        data.MovieLoop = int(wparam);
        return 0;
    case ODM_STARTTYPING:
        if (data.DrawMode == 1 && !data.Animating) {
            data.Animating = true;
            // Starts at 1, since 0 is what Paint passes for plain, untyped text.
            data.TypedCount = 1;
            SetTimer(window, DRAW_TIMER, UINT(std::max(data.TypingInterval, 1)), nullptr);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case ODM_BLITMOVIE:
        if (data.MovieHandle != nullptr) data.MovieHandle->Blit();
        return 0;
    default:
        break;
    }
    return Pass_On(window, message, wparam, lparam);
}

} // namespace OwnerDraw
