// The owner-drawn scroll bar: the whole control (position, range, hit-testing, drag, auto-repeat,
// drawing), every change of position reported to the buddy window.
#include "ownerdraw/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "winuser_controls.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"

namespace OwnerDraw {

// The 44 pixels are the two arrow boxes of 22 each. With an inner height of 244 and a maximum of
// 10, the track is 200, the thumb int(200 - 0.2 * ln(11) * 200) = 104, and the travel 96.
ScrollGeometry Scroll_Geometry(int inner_height, int maximum) {
    ScrollGeometry g{};
    g.Inner = inner_height;
    g.Track = inner_height - 44;
    // A negative maximum would take the logarithm of a negative number: it counts as no range too.
    g.Range = maximum > 0 ? maximum : 100;
    double const z = double(g.Track);
    // The thumb shrinks with the logarithm of the range, so long ranges still leave something to
    // grab. From a range of about 148 the formula falls to zero or below, and the minimum of 14
    // takes over.
    g.Thumb = std::max(14, int(z - 0.2 * std::log(double(g.Range) + 1.0) * z));
    // At least 1, because Position_At divides by it.
    g.Travel = std::max(1, g.Track - g.Thumb);
    return g;
}

// Gives the position that puts the middle of the thumb at y. With the height of 244, range of 10
// and thumb of 104 used above, y = 122 gives top 70 and (70 - 22) * 10 / 96 = 5; y = 300 is held
// at top 118 and gives 10. The inner max keeps the upper bound from falling below 22 in a very
// short bar, which std::clamp does not allow.
int ScrollGeometry::Position_At(int y) const {
    int const top = std::clamp(y - Thumb / 2, 22, std::max(22, Inner - Thumb - 22));
    return int(int64_t(top - 22) * Range / Travel);
}

namespace {

constexpr UINT_PTR REPEAT_TIMER = 0;

int Inner_Height(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return int(client.bottom - client.top) - 2 * OWNERDRAW_NAME(ControlInsetPx, Border_Width);
}

POINT Cursor_In(HWND window) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}

// A working copy of the control's state: the handler fills it from ControlState, the helpers
// change it, and the handler writes it back at the end. The code is the scroll code for the buddy
// and is not stored.
struct Values {
    int held, dragging, maximum, position, up, down;
    int code;
};

void Release(HWND window, WinData const& data) {
    KillTimer(window, REPEAT_TIMER);
    ReleaseCapture();
    // The capture goes to the buddy only if it asked for that with ODM_SETRETURNCAPTURE.
    if (data.ControlState[ReturnCapture] != 0 && data.Buddy != nullptr) SetCapture(data.Buddy);
}

// An arrow drawn as pressed needs a redraw to come up again. The end code reaches the buddy only
// if the position also changed during this message, as when a drag's last movement is picked up on
// release.
void End_Press(HWND window, WinData const& data, Values& v) {
    if (v.up || v.down) InvalidateRect(window, nullptr, FALSE);
    Release(window, data);
    v.held = v.dragging = v.up = v.down = 0;
    v.code = SB_ENDSCROLL;
}

// One arrow step from the hit-test's own result, for the second click of a double click.
void Step(Values& v, ScrollGeometry const& g) {
    if (v.code == SB_LINEUP && v.up) v.position = std::max(0, v.position - 1);
    if (v.code == SB_LINEDOWN && v.down) v.position = std::min(g.Range, v.position + 1);
}

// The first repeat waits 500 ms; Repeat then sets the faster rate. A press at or left of the
// client edge is held but moves nothing.
void Press(HWND window, Values& v, ScrollGeometry const& g, int x, int y, bool may_drag) {
    SetCapture(window);
    SetTimer(window, REPEAT_TIMER, 500, nullptr);
    v.held = 1;
    if (x <= 0) return;
    if (y <= 21 && v.position > 0) {
        v.position -= 1;
        v.code = SB_LINEUP;
        v.up = 1;
    } else if (y <= g.Inner - 22 || v.position >= g.Range) {
        // An arrow that can go no further also lands here: at position 0 a click in the top box
        // gives 0 again, so nothing moves and the arrow is not drawn pressed.
        int const top = g.Thumb_Top(v.position);
        // A click on the track beside the thumb centres the thumb on the cursor but does not start
        // a drag.
        if (y < top || y >= top + g.Thumb) {
            v.position = g.Position_At(y);
            v.code = SB_THUMBTRACK;
        } else if (may_drag) {
            v.dragging = 1;
        }
    } else {
        v.position += 1;
        v.code = SB_LINEDOWN;
        v.down = 1;
    }
}

// Looks at where the cursor is now, not where the press began, so the direction follows it from
// one arrow to the other. Over the track nothing moves, but the timer carries on.
void Repeat(HWND window, Values& v, ScrollGeometry const& g) {
    if (!v.held) return;
    POINT const p = Cursor_In(window);
    if (p.x > 0) {
        if (p.y <= 21) {
            v.position = std::max(0, v.position - 1);
            v.code = SB_LINEUP;
            // During a drag the arrows are not shown pressed, even with the cursor over one.
            if (!v.dragging) v.up = 1;
        } else if (p.y > g.Inner - 22) {
            v.position = std::min(g.Range, v.position + 1);
            v.code = SB_LINEDOWN;
            if (!v.dragging) v.down = 1;
        }
    }
    // Setting a live timer again keeps its due time: the repeat's 25 ms count starts from a new one.
    KillTimer(window, REPEAT_TIMER);
    SetTimer(window, REPEAT_TIMER, 25, nullptr);
}

// Every pixel moved towards white by `alpha` of 255, channel by channel.
void Lighten(Surface& surface, int alpha) {
    auto* base = static_cast<unsigned char*>(surface.Lock(Point2D{0, 0}));
    if (base == nullptr) return;
    unsigned const a = unsigned(alpha) & 0xFF;
    unsigned const masks[3] = {ODRComponentMask, ODGComponentMask, ODBComponentMask};
    for (int y = 0; y < surface.Get_Height(); ++y) {
        auto* row = reinterpret_cast<unsigned short*>(base + long(y) * surface.Stride());
        for (int x = 0; x < surface.Get_Width(); ++x) {
            unsigned result = 0;
            // Works on each channel in place, without shifting it down; the final mask drops bits
            // that spill into the neighbour below. For a mask of 0x1F, alpha 128 and value 10:
            // (128 * 31 + 127 * 10) >> 8 = 20.
            for (unsigned const m : masks) result |= ((a * m + (255 - a) * (row[x] & m)) >> 8) & m;
            row[x] = static_cast<unsigned short>(result);
        }
    }
    surface.Unlock();
}

TRect<int> Screen_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

void Paint(HWND window, WinData& data, Values const& v, ScrollGeometry const& g) {
    TRect<int> const bar = Screen_Rect(window);
    int const inset = OWNERDRAW_NAME(ControlInsetPx, Border_Width);
    TRect<int> const inner{bar.X + inset, bar.Y + inset, bar.Width - 2 * inset, g.Inner};
    HWND const parent = GetParent(window);
    WinData const* parent_data = parent != nullptr ? Find_Data(parent) : nullptr;
    TRect<int> const parent_rect = parent != nullptr ? Screen_Rect(parent) : TRect<int>{0, 0, 0, 0};
    // The same area measured from the parent's corner, which is how the parent's background
    // picture is addressed.
    TRect<int> const under{inner.X - parent_rect.X, inner.Y - parent_rect.Y, inner.Width, inner.Height};

    // A cache of the wrong size is dropped and built again below; CachedSurfaceCount follows each
    // deletion and creation.
    if (data.BackCache != nullptr &&
        (data.BackCache->Get_Width() != inner.Width || data.BackCache->Get_Height() != inner.Height)) {
        delete data.BackCache;
        data.BackCache = nullptr;
        --CachedSurfaceCount;
    }
    // Holds the parent's background, lightened. It is made once for a given size and used only
    // behind the arrow boxes; the track shows the parent's background unchanged.
    if (data.BackCache == nullptr && inner.Width > 0 && inner.Height > 0) {
        data.BackCache = new BSurface(inner.Width, inner.Height, 2);
        ++CachedSurfaceCount;
        if (parent_data != nullptr && parent_data->BackCache != nullptr)
            Copy_Surface_Rect(*data.BackCache, 0, 0, *parent_data->BackCache, under);
        Lighten(*data.BackCache, data.DimAlpha);
    }
    Surface* const target = AlternateSurface;
    if (target == nullptr) return;

    if (parent_data != nullptr && parent_data->BackCache != nullptr)
        Copy_Surface_Rect(*target, inner.X, inner.Y, *parent_data->BackCache, under);
    COLORREF const border = data.AltLook ? OWNERDRAW_NAME(AltBorderColor, Alternate_Frame_Color)
                                         : OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color);
    Draw_Frame(target, {inner.X + 2, inner.Y + 2, inner.Width - 4, inner.Height - 4}, 2,
               Color_To_Pixel(int(border)));

    char const* const names[3] = {data.AltLook ? "gsbgripm.pcx" : "sbgripm.pcx",
                                  data.AltLook ? "gsbgript.pcx" : "sbgript.pcx",
                                  data.AltLook ? "gsbgripb.pcx" : "sbgripb.pcx"};
    // The middle piece is drawn over the whole thumb first, then the head and foot over its ends,
    // the foot aligned to the thumb's bottom edge.
    int const top = inner.Y + g.Thumb_Top(std::clamp(v.position, 0, g.Range));
    if (Surface* middle = SurfaceCache.GetSurface(names[0], nullptr))
        SurfaceCache.Draw({inner.X, top, middle->Get_Width(), g.Thumb}, target, middle, 0, 0);
    if (Surface* head = SurfaceCache.GetSurface(names[1], nullptr))
        Copy_Surface_Rect(*target, inner.X, top, *head, {0, 0, head->Get_Width(), head->Get_Height()});
    if (Surface* foot = SurfaceCache.GetSurface(names[2], nullptr))
        Copy_Surface_Rect(*target, inner.X, top + g.Thumb - foot->Get_Height(), *foot,
                          {0, 0, foot->Get_Width(), foot->Get_Height()});

    int const alpha = OWNERDRAW_NAME(ScrollButtonBevelAlpha, Glow_Color);
    for (int arrow = 0; arrow < 2; ++arrow) {
        bool const up = arrow == 0;
        bool const pressed = up ? v.up != 0 : v.down != 0;
        int const box_y = up ? 0 : g.Inner - 22;
        TRect<int> const box{inner.X, inner.Y + box_y, inner.Width, 22};
        // The offset box_y is the same in the cache and in the bar, so each arrow gets the
        // background from its own place. For an inner height of 244 the lower box starts at 222.
        if (data.BackCache != nullptr)
            Copy_Surface_Rect(*target, box.X, box.Y, *data.BackCache, {0, box_y, inner.Width, 22});
        Draw_Edge_Glows(target, box, !pressed, 2, alpha, alpha, alpha, alpha);
        Draw_Arrow(target, box, up, pressed, data.AltLook);
    }
}

} // namespace

LRESULT CALLBACK ScrollBarHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // These two go to the window's previous procedure. No other message is passed on from here.
    if (message == WM_NCHITTEST || message == WM_GETDLGCODE) {
        WNDPROC const previous = Find_Original_Proc(window);
        return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
    }
    WinData* const data = Find_Data(window);
    if (data == nullptr) return 0;
    uint32_t* const s = data->ControlState;
    // Answered before the drag is followed below, so it gives the stored position.
    if (message == SBM_GETPOS) return LRESULT(int(s[ScrollPos]));

    int const stored_max = int(s[ScrollMax]), stored_pos = int(s[ScrollPos]);
    // SB_LINEUP is only the starting value, so a change that sets no code of its own, such as
    // SBM_SETPOS, is reported with it.
    Values v{int(s[ScrollHeld]),  int(s[ScrollDragging]), stored_max, stored_pos,
             int(s[UpArrowDown]), int(s[DownArrowDown]),  SB_LINEUP};
    ScrollGeometry g = Scroll_Geometry(Inner_Height(window), v.maximum);

    // While dragging, any ordinary message brings the position up to the cursor, not just mouse
    // moves. A case below may still overrule it.
    if ((message < WM_USER || message == ODM_PAINTDISABLED) && v.dragging) {
        POINT const p = Cursor_In(window);
        v.position = g.Position_At(int(p.y));
        v.code = SB_THUMBTRACK;
    }

    // Read as signed, because with the mouse captured the cursor can be left of or above the
    // window: 0xFFFB means -5.
    int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
    switch (message) {
    case WM_PAINT:
        if (data->PaintSuppressed) {
            ValidateRect(window, nullptr);
            return 0;
        }
        // Unlike the suppressed case, the window is left invalid, so Windows keeps asking for the
        // paint until the flag is cleared.
        if (data->PaintDisabled) return 0;
        Paint(window, *data, v, g);
        ValidateRect(window, nullptr);
        break;
    case SBM_SETPOS:
        // The comparison is unsigned, so a negative position arrives as a huge one and is ignored.
        if (wparam > 0 && wparam <= WPARAM(g.Range)) v.position = int(wparam);
        break;
    case SBM_SETRANGE:
        v.maximum = int(lparam);
        // A new maximum changes the thumb's size too, so the geometry is worked out again before
        // the position is limited to it.
        g = Scroll_Geometry(g.Inner, v.maximum);
        v.position = std::min(v.position, g.Range);
        break;
    case SBM_SETSCROLLINFO:
        // Only nMax and nPos are read; the range starts at 0.
        if (auto const* info = reinterpret_cast<SCROLLINFO const*>(lparam)) {
            v.maximum = info->nMax;
            g = Scroll_Geometry(g.Inner, v.maximum);
            // Kept inside the range, so that the thumb is never drawn off the track.
            v.position = std::clamp(info->nPos, 0, g.Range);
        }
        break;
    case WM_LBUTTONDOWN:
        Press(window, v, g, x, y, true);
        break;
    case WM_LBUTTONDBLCLK:
        // The second click of a pair arrives as this message in place of a button-down. It is
        // treated as a fresh press that cannot drag, and Step adds a second move: on the down
        // arrow, 3 becomes 4 in Press and 5 in Step.
        Release(window, *data);
        v.dragging = v.held = 0;
        Press(window, v, g, x, y, false);
        Step(v, g);
        break;
    case WM_LBUTTONUP:
        End_Press(window, *data, v);
        break;
    case WM_MOUSEMOVE:
        if (v.dragging) InvalidateRect(window, nullptr, FALSE);
        // Ends the press if the button was let go without this window being told.
        if (!(wparam & MK_LBUTTON)) End_Press(window, *data, v);
        break;
    case WM_TIMER:
        Repeat(window, v, g);
        break;
    case ODM_SETRETURNCAPTURE:
        s[ReturnCapture] = lparam != 0;
        break;
    case ODM_SETALTLOOK:
        data->AltLook = lparam == 1;
        break;
    default:
        break;
    }

    // Written back before the buddy is told: SendMessageA returns only after the buddy has handled
    // the message, and a buddy that asks for SBM_GETPOS meanwhile must get the new position.
    s[ScrollHeld] = uint32_t(v.held);
    s[ScrollDragging] = uint32_t(v.dragging);
    s[UpArrowDown] = uint32_t(v.up);
    s[DownArrowDown] = uint32_t(v.down);
    s[ScrollPos] = uint32_t(v.position);
    if (v.position != stored_pos || v.maximum != stored_max) {
        s[ScrollMax] = uint32_t(v.maximum);
        if (data->Buddy != nullptr) {
            // The code goes in the low word and the position in the high word: SB_THUMBTRACK (5)
            // at position 300 gives 300 * 65536 + 5. Only 16 bits of the position fit; SBM_GETPOS
            // returns it whole.
            SendMessageA(data->Buddy, WM_VSCROLL, WPARAM(unsigned(v.code) | (unsigned(v.position) << 16)),
                         LPARAM(window));
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    return 0;
}

} // namespace OwnerDraw
