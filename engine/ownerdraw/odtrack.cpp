// The owner-drawn slider and progress bar: the slider keeps its range, position and step in the
// record (asking the standard procedure only until it has a range), snaps, clicks and tells its
// dialog; the bar fills by its position.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace {

using OwnerDraw::WinData;

constexpr UINT TRACK_GETPOS = 0x400;
constexpr UINT TRACK_GETRANGEMIN = 0x401;
constexpr UINT TRACK_GETRANGEMAX = 0x402;
constexpr UINT TRACK_SETPOS = 0x405;
constexpr UINT TRACK_SETRANGE = 0x406;
// The same number as TRACK_GETRANGEMIN: messages from 0x400 up belong to the control's class, so
// 0x401 asks a slider and sets a bar. The two procedures must not share a switch over them.
constexpr UINT PROGRESS_SETRANGE = 0x401;
constexpr UINT PROGRESS_SETPOS = 0x402;
constexpr UINT MSG_GETDLGCODE = 0x87;
constexpr UINT MSG_HSCROLL = 0x114;
// The low word of the WM_HSCROLL sent to the dialog: the thumb is being moved, and the high word
// holds the value.
constexpr int THUMB_TRACK = 5;
constexpr int THUMB_WIDTH = 12;

// The slider's words in the record's control state area.
enum Track { HELD, DRAGGING, RANGE, POS, MIN, THUMB, STEP, SHOW_VALUE, MUTE };
// The bar's.
enum Progress { P_MIN, P_MAX, P_POS };

using OwnerDraw::Pass_On;

TRect<int> Screen_Rect(HWND window) {
    return OwnerDraw::Control_Screen_Rect(window);
}

// The words are stored unsigned; the cast brings back negative values, such as a step of -1 held
// as 0xFFFFFFFF.
int Word(WinData const& data, int index) {
    return int(data.ControlState[index]);
}

// `v` is the width kept at the right for the value box, 0 or 50, and `t` the pixels the thumb can
// travel. The other three are the client rectangle's edges.
struct Geometry {
    int right, left, bottom, v, t;
};

// In a client area 200 wide, a slider showing its value has `v` 50 and `t` 137; one that hides it
// and has a step has `v` 0 and `t` 187. `t` is kept at 1 or more because `Position_At` divides by
// it.
Geometry Measure(HWND window, WinData const& data) {
    RECT client{};
    GetClientRect(window, &client);
    Geometry g{int(client.right), int(client.left), int(client.bottom), 0, 1};
    bool const show = Word(data, SHOW_VALUE) != 0;
    g.v = !show && Word(data, STEP) != 0 ? 0 : 50;
    g.t = std::max(g.right + (show ? 0 : 50) - g.left - 63, 1);
    return g;
}

// A step of -1 turns snapping off. Zero, as when no step was set, and other negative values count
// as 1, so callers can divide by any result but -1.
int Step_Of(WinData const& data) {
    int const step = Word(data, STEP);
    return step == -1 ? -1 : std::max(step, 1);
}

// Halfway through a range of 100 with a travel of 137, the thumb stands at 68. An empty range puts
// it at 0 instead of dividing by zero.
int Thumb_At(int t, int position, int range) {
    return range > 0 ? t * position / range : 0;
}

// The position under the pointer's x, snapped down to the step.
int Position_At(Geometry const& g, WinData const& data, int x, int range, int minimum) {
    // Taking 6 from x puts the middle of the thumb under the pointer, and the bounds keep `at`
    // from 0 to the end of the travel.
    int const at = std::min(g.right - g.v - THUMB_WIDTH, std::max(1, x - 6)) - 1;
    // Multiplying by range + 1 gives the last position a share of the travel too; the clamp
    // catches the final pixel, which would give range + 1. With a range of 100 and a travel of
    // 137, x 75 gives `at` 68 and position 50.
    int position = std::clamp(at * (range + 1) / g.t, 0, range);
    int const step = Step_Of(data);
    // The value, not the position, is what falls on a multiple of the step: with minimum 5 and
    // step 10, position 28 is value 33 and drops to position 25, value 30. The doubled remainder
    // stays positive for a negative minimum.
    if (step != -1) position -= ((position + minimum) % step + step) % step;
    // Near the low end the snap can go below the minimum: with minimum 5 and step 10, position 3
    // would become -5 and is held at 0.
    return std::max(position, 0);
}

// The standard slider's keys: a line (one step) left or right, a fifth of the range a page, the
// ends; any other key keeps the position.
int Key_Position(int key, int position, int range, int step) {
    int const line = step == -1 ? 1 : step;
    // At least one line, so that a page still moves in a small range: 3 / 5 is 0.
    int const page = std::max(range / 5, line);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        return std::max(position - line, 0);
    case VK_RIGHT:
    case VK_DOWN:
        return std::min(position + line, range);
    case VK_PRIOR:
        return std::max(position - page, 0);
    case VK_NEXT:
        return std::min(position + page, range);
    case VK_HOME:
        return 0;
    case VK_END:
        return range;
    default:
        return position;
    }
}

// Snaps for reading and leaves the stored position as it is: value 37 with step 10 reads 30. The
// division rounds towards zero.
int Snapped_Value(WinData const& data) {
    int const value = Word(data, POS) + Word(data, MIN);
    int const step = Step_Of(data);
    return step == -1 ? value : step * (value / step);
}

// Reads the thumb, position and drag flag from the record, so the procedure must store them before
// calling.
void Paint_Track(HWND window, WinData& data) {
    if (AlternateSurface == nullptr) {
        ValidateRect(window, nullptr);
        return;
    }
    TRect<int> const screen = Screen_Rect(window);
    Geometry const g = Measure(window, data);
    // The first paint keeps a dimmed copy of what lies under the slider. Later paints start from
    // that copy, which wipes the old thumb and number and keeps the dimming from building up.
    if (data.BackCache == nullptr && screen.Width >= 0 && screen.Height >= 0) {
        data.BackCache = new BSurface(screen.Width + 1, screen.Height + 1, 2);
        ++OwnerDraw::CachedSurfaceCount;
        Copy_Surface_Rect(*data.BackCache, 0, 0, *AlternateSurface,
                          {screen.X, screen.Y, screen.Width + 1, screen.Height + 1});
        Blend_Rect({0, 0, screen.Width + 1, screen.Height + 1}, data.BackCache, 0, data.DimAlpha);
    }
    if (data.BackCache != nullptr)
        Copy_Surface_Rect(*AlternateSurface, screen.X, screen.Y, *data.BackCache,
                          {0, 0, screen.Width + 1, screen.Height + 1});
    // The value box follows the width reserved by `Measure`, not the SHOW_VALUE word directly.
    bool const shown = g.v > 0;
    int const right = screen.X + screen.Width;
    if (shown) {
        if (Surface* middle = SurfaceCache.GetSurface("trofm.pcx", nullptr))
            SurfaceCache.Draw({right - g.v + 1, screen.Y - 1, g.v, middle->Get_Height()}, AlternateSurface,
                              middle, 0, 0);
        if (Surface* left = SurfaceCache.GetSurface("trofl.pcx", nullptr))
            SurfaceCache.Draw({right - g.v + 1, screen.Y - 1, left->Get_Width(), left->Get_Height()},
                              AlternateSurface, left, 0, 0);
        if (Surface* end = SurfaceCache.GetSurface("trofr.pcx", nullptr))
            SurfaceCache.Draw({right - end->Get_Width(), screen.Y - 1, end->Get_Width(), end->Get_Height()},
                              AlternateSurface, end, 0, 0);
    }
    bool const disabled = (GetWindowLongA(window, GWL_STYLE) & WS_DISABLED) != 0;
    // The thumb word counts from the client area's left edge, so on a slider at screen X 100 a
    // thumb at 68 is drawn at 169.
    int const thumb_x = screen.X + Word(data, THUMB) + 1 + (Word(data, DRAGGING) != 0 ? 0 : g.left);
    if (Surface* grip = SurfaceCache.GetSurface("trakgrip.pcx", nullptr)) {
        TRect<int> const at{thumb_x, screen.Y, grip->Get_Width(), grip->Get_Height()};
        SurfaceCache.Draw(at, AlternateSurface, grip, 0, 0);
        if (disabled)
            Blend_Rect(at, AlternateSurface, 0, OwnerDraw::OWNERDRAW_NAME(DisabledOverlayAlpha, Dim_Alpha));
    }
    int const border = OwnerDraw::Color_To_Pixel(
        int(disabled ? OwnerDraw::OWNERDRAW_NAME(DisabledBorderColor, Frame_Color)
                     : OwnerDraw::OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color)));
    OwnerDraw::Draw_Frame(AlternateSurface, {screen.X, screen.Y, screen.Width - g.v, screen.Height}, 2,
                          border);
    // With the value box shown, its frame starts one pixel further right and is one narrower, so
    // its right edge stays at the slider's: for a right edge of 300 it runs from 252 to 300.
    int const s = shown ? 1 : 0;
    OwnerDraw::Draw_Frame(AlternateSurface, {right - g.v + 1 + s, screen.Y, g.v - 1 - s, screen.Height}, 2,
                          border);
    if (shown) {
        // Room for the longest int, "-2147483648", and its terminator.
        char number[16];
        std::snprintf(number, sizeof number, "%d", Snapped_Value(data));
        unsigned short wide[16] = {};
        for (int i = 0; number[i] != 0; ++i) wide[i] = static_cast<unsigned char>(number[i]);
        int const colour = int(disabled ? OwnerDraw::OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color)
                                        : OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        // Starts at the same pixel as the box's pictures: right - 50 + 1.
        LTRBStruct const box{right - 49, screen.Y, right, screen.Y + screen.Height};
        Draw_Text_In_Rect_Ex(AlternateSurface, wide, box, data.Font, colour, 5, 0, 0, 0, 0);
    }
    ValidateRect(window, nullptr);
}

} // namespace

namespace OwnerDraw {

// The stored words are loaded into locals, a drag and then the message change the locals, and the
// end stores them, tells the dialog of a change and paints. A case that returns early skips all of
// that. Messages not listed are answered with 0 and not handed on.
LRESULT CALLBACK TrackBarHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return Pass_On(window, message, wparam, lparam);
    WinData& data = *found;
    uint32_t* const word = data.ControlState;
    Geometry const g = Measure(window, data);
    int range = Word(data, RANGE), position = Word(data, POS), minimum = Word(data, MIN);
    int thumb = Word(data, THUMB);
    // Until it has a range of its own the slider shows the standard procedure's.
    if (range == 0) {
        // Positions are kept relative to the minimum: a standard slider from 10 to 60 standing at
        // 35 gives minimum 10, range 50 and position 25. The answers are stored below, and a range
        // other than 0 ends the asking.
        minimum = int(Pass_On(window, TRACK_GETRANGEMIN, 0, 0));
        range = int(Pass_On(window, TRACK_GETRANGEMAX, 0, 0)) - minimum;
        position = int(Pass_On(window, TRACK_GETPOS, 0, 0)) - minimum;
        thumb = Thumb_At(g.t, position, range);
    }
    // What the standard procedure answered is no change of the slider's own.
    int const was_range = range, was_position = position, was_minimum = minimum;
    POINT cursor{};
    // Runs before the switch, so whatever message comes during a drag brings the thumb to the
    // pointer. The button's release thus still takes the last place before its case clears
    // DRAGGING.
    if (word[DRAGGING] != 0 && GetCursorPos(&cursor) && ScreenToClient(window, &cursor)) {
        position = Position_At(g, data, int(cursor.x), range, minimum);
        thumb = Thumb_At(g.t, position, range);
    }
    // Set when the program, not the player, moves the slider: the dialog is still told, but no
    // click sounds.
    bool quiet = false;
    LRESULT result = 0;
    // Presses count in the lowest 17 rows of the client area. Beside the thumb they move it there
    // without starting a drag; on the thumb they start one if allowed.
    auto click = [&](int x, int y, bool may_drag) {
        if (y <= g.bottom - 18) return;
        if (x < thumb || x >= thumb + 13) {
            position = Position_At(g, data, std::max(x, 7), range, minimum);
            thumb = Thumb_At(g.t, position, range);
        } else if (may_drag) {
            word[DRAGGING] = 1;
        }
    };
    // The cast to short keeps the sign: with the mouse captured, a pointer left of the window
    // gives 0xFFF6, which is -10.
    int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
    switch (message) {
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    // Painting waits until the words are stored, at the end.
    case WM_PAINT:
        break;
    case WM_NCHITTEST:
    case MSG_GETDLGCODE:
        return Pass_On(window, message, wparam, lparam);
    case WM_MOUSEMOVE:
        if (word[DRAGGING] != 0) InvalidateRect(window, nullptr, FALSE);
        // Bit 1 is the left button. A move without it ends the drag, even if the release itself
        // did not arrive here.
        if ((wparam & 1) == 0) {
            ReleaseCapture();
            word[DRAGGING] = 0;
            word[HELD] = 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // As the standard slider, a press takes the keyboard's focus, so that keys then move it.
        SetFocus(window);
        // Keeps the mouse messages coming while the pointer is outside the window.
        SetCapture(window);
        word[HELD] = 1;
        click(x, y, true);
        break;
    case WM_LBUTTONUP:
        ReleaseCapture();
        word[DRAGGING] = 0;
        word[HELD] = 0;
        break;
    // The second press of a double click comes as this message instead of a button-down, so the
    // jump is repeated here without a drag.
    case WM_LBUTTONDBLCLK:
        ReleaseCapture();
        word[HELD] = 0;
        click(x, y, false);
        break;
    case WM_KEYDOWN:
        position = Key_Position(int(wparam), position, range, Step_Of(data));
        thumb = Thumb_At(g.t, position, range);
        break;
    case TRACK_GETPOS:
        result = Snapped_Value(data);
        break;
    case TRACK_SETPOS: {
        quiet = true;
        // The message carries a value, not a position. One outside the range is ignored, not
        // clamped: with minimum 10 and range 50, 35 gives position 25 and 70 changes nothing.
        int const wanted = int(lparam) - minimum;
        if (wanted >= 0 && wanted <= range) {
            position = wanted;
            thumb = Thumb_At(g.t, position, range);
        }
        break;
    }
    case TRACK_SETRANGE: {
        quiet = true;
        // Both ends are unsigned words, so this message can set limits from 0 to 65535.
        int const low = int(LOWORD(lparam)), high = int(HIWORD(lparam));
        minimum = low;
        range = high - low;
        // The position stays relative to the minimum.
        position = std::max(0, std::min(position, range));
        thumb = Thumb_At(g.t, position, range);
        break;
    }
    case ODM_SETTRACKSTEP:
        word[STEP] = uint32_t(lparam);
        break;
    case ODM_SETSHOWVALUE:
        word[SHOW_VALUE] = uint32_t(lparam);
        break;
    case ODM_SETTRACKSOUND:
        // Stored inverted, so that a word of zero means the click sounds.
        word[MUTE] = wparam == 0 ? 1 : 0;
        break;
    default:
        break;
    }
    bool const changed = position != was_position || range != was_range || minimum != was_minimum;
    // Stored before the dialog is told: `SendMessageA` runs its handler at once, and a handler
    // that asks for the position then gets the new one.
    word[RANGE] = uint32_t(range);
    word[POS] = uint32_t(position);
    word[MIN] = uint32_t(minimum);
    word[THUMB] = uint32_t(thumb);
    // Read again because the answer in the switch came from the words before this message's
    // change, such as a drag or the standard procedure's first values.
    if (message == TRACK_GETPOS) result = Snapped_Value(data);
    if (changed) {
        InvalidateRect(window, nullptr, FALSE);
        // The value goes in the high word, so its low 16 bits arrive: position 65 with minimum 10
        // sends 0x004B0005.
        SendMessageA(GetParent(window), MSG_HSCROLL, WPARAM(uint32_t(position + minimum) << 16 | THUMB_TRACK),
                     LPARAM(window));
        if (word[MUTE] == 0 && !quiet && Rule != nullptr)
            VocClass::PlayGlobal(Rule->GenericClick, 1.0f, 0x2000, nullptr);
    }
    if (message == WM_PAINT) Paint_Track(window, data);
    return result;
}

// Nothing is handed to the standard bar: range and position live in the record's words, and
// messages not listed are answered with 0.
LRESULT CALLBACK ProgressHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return 0;
    WinData& data = *found;
    uint32_t* const word = data.ControlState;
    switch (message) {
    case WM_PAINT: {
        TRect<int> const screen = Screen_Rect(window);
        if (AlternateSurface != nullptr) {
            // As the fill may shrink, each paint first puts back the background kept from the
            // first one.
            if (data.BackCache == nullptr && screen.Width >= 0 && screen.Height >= 0) {
                data.BackCache = new BSurface(screen.Width + 1, screen.Height + 1, 2);
                ++CachedSurfaceCount;
                Copy_Surface_Rect(*data.BackCache, 0, 0, *AlternateSurface,
                                  {screen.X, screen.Y, screen.Width + 1, screen.Height + 1});
            }
            if (data.BackCache != nullptr)
                Copy_Surface_Rect(*AlternateSurface, screen.X, screen.Y, *data.BackCache,
                                  {0, 0, screen.Width + 1, screen.Height + 1});
            int const low = int(word[P_MIN]), high = int(word[P_MAX]), at = int(word[P_POS]);
            // The filled share in 65536ths: 25 in a range from 0 to 100 gives 16384. The 64-bit
            // product keeps a distance above 32767 from overflowing, and an empty or reversed
            // range gives 0.
            int const fraction = high > low ? int(int64_t(at - low) * 65536 / (high - low)) : 0;
            Draw_Progress_Fill(screen, AlternateSurface, Color_To_Pixel(0x0000FF), fraction);
        }
        ValidateRect(window, nullptr);
        return 0;
    }
    case PROGRESS_SETRANGE:
        word[P_MIN] = uint32_t(LOWORD(lparam));
        word[P_MAX] = uint32_t(HIWORD(lparam));
        return 0;
    case PROGRESS_SETPOS: {
        int const low = int(word[P_MIN]), high = int(word[P_MAX]);
        // `std::clamp` needs its low bound not above its high one, hence the max for a reversed
        // range. In a range from 0 to 100, 150 is stored as 100.
        word[P_POS] = uint32_t(std::clamp(int(wparam), low, std::max(low, high)));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case ODM_INITCONTROL:
        // Gives the bar an upper end of 100 until a range message replaces it.
        word[P_MAX] = 100;
        return 0;
    default:
        return 0;
    }
}

} // namespace OwnerDraw
