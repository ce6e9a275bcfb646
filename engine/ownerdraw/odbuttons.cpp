// The owner-drawn button family: push buttons in three-part art that flash, radio buttons that
// stay down while checked, check boxes that toggle only on their box, and etched group boxes.
#include "ownerdraw/odbuttons.h"

#include <algorithm>
#include <cstdio>

#include "frontend/windlg.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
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
#include "session/session.h"
#include "sound/voc.h"

namespace {

using OwnerDraw::WinData;

// The standard button procedure's messages and the two frame messages the port's headers lack.
constexpr UINT BM_GETCHECK = 0xF0;
constexpr UINT BM_SETCHECK = 0xF1;
constexpr UINT BM_GETSTATE = 0xF2;
constexpr UINT WM_NCPAINT = 0x85;
constexpr UINT WM_MOUSEACTIVATE = 0x21;

// The check-box picture's side; a click elsewhere (the caption) leaves the box alone.
constexpr int CHECK_BOX_SIZE = 18;
// The flash timer's id and period.
constexpr UINT_PTR FLASH_TIMER = 0;
// The phase flips once per period, so a full flash cycle lasts two seconds and the first flip
// comes a second after the start.
constexpr UINT FLASH_PERIOD_MS = 1000;

using OwnerDraw::Pass_On;

// Silent until the rules are loaded. Callers that take the sound from Rule must test it
// themselves, since the argument is read before this check runs.
void Play(int sound) {
    if (Rule != nullptr) VocClass::PlayGlobal(sound, 1.0f, 0x2000, nullptr);
}

TRect<int> Screen_Rect(HWND window) {
    return OwnerDraw::Control_Screen_Rect(window);
}

bool Disabled(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & WS_DISABLED) != 0;
}

// The result is null when the control has no font and the shared instance does not exist either.
BitFont* Font_Of(WinData const& data) {
    return data.Font != nullptr ? data.Font : BitFont::Instance;
}

// The screen under the button, kept from before its first paint so each look is drawn over it.
void Keep_Background(WinData& data, TRect<int> const& screen) {
    // Taken once per control: a second copy would pick up the button's own art instead of what
    // lies beneath it. An empty rectangle leaves the cache unset, so a later paint tries again.
    if (data.BackCache != nullptr || AlternateSurface == nullptr) return;
    if (screen.Width <= 0 || screen.Height <= 0) return;
    data.BackCache = new BSurface(screen.Width + 1, screen.Height + 1, 2);
    ++OwnerDraw::CachedSurfaceCount;
    Copy_Surface_Rect(*data.BackCache, 0, 0, *AlternateSurface,
                      {screen.X, screen.Y, screen.Width + 1, screen.Height + 1});
}

void Restore_Background(WinData const& data, TRect<int> const& screen) {
    if (data.BackCache == nullptr || AlternateSurface == nullptr) return;
    Copy_Surface_Rect(*AlternateSurface, screen.X, screen.Y, *data.BackCache,
                      {0, 0, screen.Width, screen.Height});
}

// WCHAR is a 16-bit unit on Windows, so the text is reinterpreted in place and not converted.
unsigned short const* Chars(WCHAR const* text) {
    return reinterpret_cast<unsigned short const*>(text);
}

Surface* Picture(char const* name) {
    return SurfaceCache.GetSurface(name, nullptr);
}

void Draw_Picture(Surface* picture, TRect<int> const& rect) {
    if (picture == nullptr || AlternateSurface == nullptr) return;
    SurfaceCache.Draw(rect, AlternateSurface, picture, 0, 0);
}

// The three pieces of the look ('u' or 'd') across the button.
void Draw_Three_Part(TRect<int> const& screen, char look, bool pushed) {
    // Only two art heights are used: 30 from a height of 30 up, 24 below. A button 40 high takes
    // the 30 art, 5 pixels down from its top, or 7 when pushed.
    int const size = screen.Height > 29 ? 30 : 24;
    int const y = screen.Y + (screen.Height - size) / 2 + (pushed ? 2 : 0);
    char name[32];
    // The look and size make up the name: 'd' at size 30 gives "bde_li30.pcx".
    std::snprintf(name, sizeof name, "b%c%c_li%d.pcx", look, 'e', size);
    Draw_Picture(Picture(name), {screen.X, y, 7, size});
    std::snprintf(name, sizeof name, "b%c%c_mi%d.pcx", look, 'e', size);
    // The middle rectangle runs under the right piece. At width 100 the left covers 0 to 6, the
    // middle 7 to 96 and the right 90 to 99, so the right piece has to be drawn last.
    Draw_Picture(Picture(name), {screen.X + 7, y, std::max(screen.Width - 10, 0), size});
    std::snprintf(name, sizeof name, "b%c%c_ri%d.pcx", look, 'e', size);
    Draw_Picture(Picture(name), {screen.X + screen.Width - 10, y, 10, size});
}

void Draw_Caption(WinData const& data, TRect<int> const& screen, bool pushed, int colour) {
    if (data.Text == nullptr || data.Text[0] == 0 || AlternateSurface == nullptr) return;
    // The caption drops 4 pixels when pushed while the three-part art drops 2, so the text also
    // moves against the art.
    int const dx = pushed ? 2 : 0, dy = pushed ? 4 : 0;
    LTRBStruct const box{screen.X + dx, screen.Y + 1 + dy, screen.X + screen.Width - 2 + dx,
                         screen.Y + screen.Height + dy};
    Draw_Text_In_Rect_Ex(AlternateSurface, Chars(data.Text), box, Font_Of(data), colour, 5, 0, 0, 0, 0);
}

int Caption_Colour(HWND window) {
    return Disabled(window) ? OwnerDraw::Disabled_Button_Color()
                            : int(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
}

// The shared look of a push or radio button drawn in three-part art: the picture when it has one.
void Draw_Button_Art(WinData& data, TRect<int> const& screen, bool pushed, char look) {
    // A button with its own picture skips the background restore and the three-part art. Without a
    // pressed picture the normal one serves both states.
    if (data.Image != nullptr) {
        Draw_Picture(pushed && data.PressedImage != nullptr ? data.PressedImage : data.Image, screen);
        return;
    }
    Restore_Background(data, screen);
    Draw_Three_Part(screen, look, pushed);
}

// One value for all push buttons, not one per window. Paint_Push compares against it to sound the
// click on the change from up to down, not on each repaint.
char Last_Look = 'u';

void Paint_Push(HWND window, WinData& data) {
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    // The original procedure tracks the press, so it is asked directly. BM_GETSTATE reports a
    // pushed button in bit 2: a state of 4 shifted right by 2 gives 1, which is merged with bit 0
    // of ControlState[0].
    LRESULT const state = previous != nullptr ? CallWindowProcA(previous, window, BM_GETSTATE, 0, 0) : 0;
    bool const pushed = ((data.ControlState[0] | (uint32_t(state) >> 2)) & 1) != 0;
    if (data.PaintSuppressed) {
        // Nothing is drawn, but the region must still be validated, or Windows would keep sending
        // WM_PAINT.
        ValidateRect(window, nullptr);
        return;
    }
    TRect<int> const screen = Screen_Rect(window);
    // Must come before any drawing below, while the surface still shows what is behind the button.
    Keep_Background(data, screen);
    bool const disabled = Disabled(window);
    // Any other ArtKind gets neither art, click sound nor dimming, only the caption when there is
    // no picture.
    if (data.ArtKind == 0) {
        char const look = pushed && !disabled ? 'd' : 'u';
        if (data.Image == nullptr) {
            if (look == 'd' && Last_Look == 'u' && Rule != nullptr) Play(Rule->GenericClick);
            // Recorded even when no sound could be played. Buttons with a picture never reach
            // this, so they neither click here nor disturb the look the others compare with.
            Last_Look = look;
        }
        Draw_Button_Art(data, screen, pushed, look);
    }
    if (data.Image == nullptr) Draw_Caption(data, screen, pushed, Caption_Colour(window));
    // Blended last so that the caption is dimmed along with the art.
    if (data.ArtKind == 0 && disabled && AlternateSurface != nullptr)
        Blend_Rect(screen, AlternateSurface, 0, 128);
    ValidateRect(window, nullptr);
}

// Each channel kept at 127/256, in place.
void Darken_Half(TRect<int> const& rect) {
    if (AlternateSurface == nullptr) return;
    for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
        for (int x = rect.X; x < rect.X + rect.Width; ++x) {
            int const colour = OwnerDraw::Pixel_To_Color(AlternateSurface->Get_Pixel({x, y}));
            // Red is in the low byte, as in a COLORREF. Integer division rounds down: 255 becomes
            // 126 and 1 becomes 0.
            int const r = (colour & 0xFF) * 127 / 256, g = ((colour >> 8) & 0xFF) * 127 / 256,
                      b = ((colour >> 16) & 0xFF) * 127 / 256;
            AlternateSurface->Put_Pixel({x, y}, OwnerDraw::Color_To_Pixel(r | g << 8 | b << 16));
        }
}

void Paint_Radio(HWND window, WinData& data) {
    bool const checked = (data.ControlState[0] & 1) != 0;
    bool const disabled = Disabled(window);
    TRect<int> const screen = Screen_Rect(window);
    Keep_Background(data, screen);
    // Checked stands in for pushed, so a checked radio button stays shifted. When disabled it
    // keeps the shift but takes the up art.
    Draw_Button_Art(data, screen, checked, checked && !disabled ? 'd' : 'u');
    if (data.Image == nullptr) Draw_Caption(data, screen, checked, Caption_Colour(window));
    // Works on the pixels just drawn, caption included. For three-part art, the background
    // restored on each paint keeps the darkening from building up.
    if (disabled) Darken_Half(screen);
    ValidateRect(window, nullptr);
}

// Without ControlValue only the check counts. With it, the check is compared with ControlFlag:
// when they agree the plain checked or unchecked picture is used, when they differ a separate one
// is, "cce_il" for checked without the flag and "cce_ir" for the flag without the check.
char const* Check_Picture(WinData const& data) {
    bool const checked = (data.ControlState[0] & 1) != 0;
    if (!data.ControlValue) return checked ? "cce_i.pcx" : "cue_i.pcx";
    if (checked) return data.ControlFlag ? "cce_i.pcx" : "cce_il.pcx";
    return data.ControlFlag ? "cce_ir.pcx" : "cue_i.pcx";
}

void Paint_Check(HWND window, WinData& data) {
    TRect<int> const screen = Screen_Rect(window);
    Surface* const picture = Picture(Check_Picture(data));
    if (picture != nullptr)
        Draw_Picture(picture, {screen.X, screen.Y, picture->Get_Width(), picture->Get_Height()});
    bool const disabled = Disabled(window);
    if (disabled && AlternateSurface != nullptr)
        Blend_Rect({screen.X, screen.Y, CHECK_BOX_SIZE, CHECK_BOX_SIZE}, AlternateSurface, 0,
                   OwnerDraw::OWNERDRAW_NAME(DisabledOverlayAlpha, Dim_Alpha));
    if (data.Text != nullptr && data.Text[0] != 0 && AlternateSurface != nullptr) {
        // The caption starts 8 pixels to the right of the 18-pixel box.
        LTRBStruct const box{screen.X + 26, screen.Y, screen.X + screen.Width, screen.Y + screen.Height};
        int const colour = int(disabled ? OwnerDraw::OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color)
                                        : OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        Draw_Text_In_Rect_Ex(AlternateSurface, Chars(data.Text), box, Font_Of(data), colour, 4, 0, 0, 0, 0);
    }
    ValidateRect(window, nullptr);
}

// Both ends are included and may come in either order; without the swaps a line given bottom first
// would get a negative height. AlternateSurface must not be null, which Paint_Group checks before
// any line is drawn.
void Line(int x0, int y0, int x1, int y1, int pixel) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    AlternateSurface->Fill_Rect({x0, y0, x1 - x0 + 1, y1 - y0 + 1}, pixel);
}

// The five lines of one frame pass: the top broken by the caption's gap, then left, bottom, right.
void Frame_Pass(TRect<int> const& r, int top, int gap, int lit, int shade) {
    int const right = r.X + r.Width - 1, bottom = r.Y + r.Height - 1;
    if (gap > 0) {
        Line(r.X, top, r.X + 8, top, lit);
        if (r.X + 8 + gap <= right) Line(r.X + 8 + gap, top, right, top, lit);
    } else {
        Line(r.X, top, right, top, lit);
    }
    Line(r.X, top, r.X, bottom, lit);
    Line(r.X, bottom, right, bottom, shade);
    Line(right, bottom, right, top, shade);
}

void Paint_Group(HWND window, WinData& data) {
    TRect<int> const screen = Screen_Rect(window);
    if (AlternateSurface == nullptr) {
        ValidateRect(window, nullptr);
        return;
    }
    // Stands in for a null text so that text[0] can be read below.
    static unsigned short const empty[1] = {0};
    unsigned short const* const text = data.Text != nullptr ? Chars(data.Text) : empty;
    int tw = 0, th = 0;
    if (BitFont* font = Font_Of(data)) font->GetTextDimension(text, &tw, &th, screen.Width);
    OD_Draw_Text(int(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color)), nullptr,
                 {screen.X + 10, screen.Y, std::max(screen.Width - 10, 0), screen.Height}, text, 0, 0, 0,
                 AlternateSurface, 0);
    int const top = screen.Y + th / 2;
    // The text begins 10 pixels in and the first stub ends at 8, so the extra 12 leaves room on
    // both sides of the caption.
    int const gap = text[0] != 0 ? tw + 12 : 0;
#if TV2_EDITION_QM
    COLORREF const light = OwnerDraw::BevelLightColor, shadow = OwnerDraw::BevelShadowColor;
    int const lit = OwnerDraw::Color_To_Pixel(int(light)), shade = OwnerDraw::Color_To_Pixel(int(shadow));
    Frame_Pass(screen, top, gap, lit, shade);
    // One pixel inside the outer frame at left, right and bottom. Y stays as it is because the top
    // row is passed separately as top + 1.
    TRect<int> const inner{screen.X + 1, screen.Y, screen.Width - 2, screen.Height - 1};
    // Light and shadow are swapped to make the etched groove. The inner frame starts one pixel
    // further right, so a gap one smaller makes both top lines resume in the same column.
    Frame_Pass(inner, top + 1, gap > 0 ? gap - 1 : 0, shade, lit);
    // Averaged channel by channel so that no carry spills into the next: 255 and 128 give 191.
    auto average = [](COLORREF a, COLORREF b) {
        int c = 0;
        for (int shift : {0, 8, 16}) c |= ((int(a >> shift & 0xFF) + int(b >> shift & 0xFF)) / 2) << shift;
        return c;
    };
    int const mid = OwnerDraw::Color_To_Pixel(average(light, shadow));
    // The top right and bottom left corners are where light meets shadow. The passes leave them in
    // shade, so the blended pixels have to be set afterwards.
    AlternateSurface->Put_Pixel({screen.X + screen.Width - 1, top}, mid);
    AlternateSurface->Put_Pixel({screen.X, screen.Y + screen.Height - 1}, mid);
#else
    int const pixel = OwnerDraw::Color_To_Pixel(int(OwnerDraw::Default_Frame_Color));
    Frame_Pass(screen, top, gap, pixel, pixel);
#endif
    ValidateRect(window, nullptr);
}

} // namespace

namespace OwnerDraw {

int Disabled_Button_Color() {
    int colour = 0x000048; // RGB (72, 0, 0)
    // Outside a game the first colour stays. In a game without a scenario, the player counts as
    // side 0.
    if (Session.Is_In_Game()) {
#if TV2_EDITION_QM
        bool const side0 = Scen == nullptr || Scen->PlayerSide == 0;
#else
        bool const side0 = Scen == nullptr || Scen->IsPlayerSide0;
#endif
        if (side0) colour = 0x755200; // RGB (0, 82, 117)
    }
    // The trip through the pixel format returns the colour as the surface would actually show it.
    return Pixel_To_Color(Color_To_Pixel(colour));
}

char Last_Push_Look() {
    return Last_Look;
}

void Set_Last_Push_Look(char look) {
    Last_Look = look;
}

LRESULT CALLBACK OwnerDrawButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const data = Find_Data(window);
    if (data == nullptr) return Pass_On(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        Paint_Push(window, *data);
        return 0;
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_MOUSEACTIVATE:
        // Answered here without reaching the original procedure.
        return 0;
    case WM_TIMER:
        data->FlashPhase = !data->FlashPhase;
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A button whose painting is suppressed also swallows the press, so it cannot be clicked
        // while it is not drawn.
        if (data->PaintSuppressed) return 0;
        if (Rule != nullptr) Play(Rule->GUIMainButtonSound);
        break;
    case ODM_FLASH:
        if (lparam == 1) {
            // A repeated start is ignored, because setting the same timer again would restart its
            // period and delay the next flip.
            if (!data->Flashing) {
                data->Flashing = true;
                SetTimer(window, FLASH_TIMER, FLASH_PERIOD_MS, nullptr);
            }
        } else if (data->Flashing) {
            data->Flashing = false;
            // Reset so that the next flash starts from the same phase.
            data->FlashPhase = false;
            KillTimer(window, FLASH_TIMER);
            InvalidateRect(window, nullptr, TRUE);
        }
        break;
    default:
        break;
    }
    return Pass_On(window, message, wparam, lparam);
}

LRESULT CALLBACK AutoRadioButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const data = Find_Data(window);
    if (data == nullptr) return Pass_On(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT:
        Paint_Radio(window, *data);
        return 0;
    case BM_GETCHECK:
        return LRESULT(data->ControlState[0]);
    case BM_SETCHECK:
        data->ControlState[0] = uint32_t(wparam);
        InvalidateRect(window, nullptr, TRUE);
        // Passed on as well, so the original procedure is told of the same check.
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click on a checked button ends here. Only its own check is set below; a BM_SETCHECK of
        // 0 is what clears it.
        if (data->ControlState[0] != 0) return 0;
        data->ControlState[0] = 1;
        InvalidateRect(window, nullptr, TRUE);
        if (Rule != nullptr) Play(Rule->GenericClick);
        break;
    case ODM_INITCONTROL:
        // Asked through Pass_On, since sending the message to the window would land in the
        // BM_GETCHECK case above and return the very field being filled.
        data->ControlState[0] = uint32_t(Pass_On(window, BM_GETCHECK, 0, 0));
        break;
    default:
        break;
    }
    return Pass_On(window, message, wparam, lparam);
}

LRESULT CALLBACK CheckBoxButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const data = Find_Data(window);
    if (data == nullptr) return Pass_On(window, message, wparam, lparam);
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT:
        // Left to Pass_On, unlike the push button's PaintSuppressed, which validates and draws
        // nothing.
        if (data->PaintDisabled) break;
        Paint_Check(window, *data);
        return 0;
    case BM_GETCHECK:
        return LRESULT(data->ControlState[0]);
    case BM_SETCHECK:
        data->ControlState[0] = uint32_t(wparam);
        InvalidateRect(window, nullptr, FALSE);
        // Not passed on, unlike the radio button's: from here on ControlState[0] is the check that
        // counts.
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
        if (x < CHECK_BOX_SIZE && y < CHECK_BOX_SIZE) {
            // Changed before the parent is told, so a BM_GETCHECK sent from its WM_COMMAND handler
            // already gets the new state.
            data->ControlState[0] = data->ControlState[0] != 0 ? 0 : 1;
            InvalidateRect(window, nullptr, FALSE);
            if (Rule != nullptr) Play(Rule->GUICheckboxSound);
            int const id = GetDlgCtrlID(window);
            // The original procedure never sees the click, so the parent has to be notified here.
            // The high word carries the new check where a standard button puts its notification
            // code: control 5 just checked sends 0x00010005.
            SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, data->ControlState[0] != 0 ? 1 : 0),
                         LPARAM(window));
        }
        return 0;
    }
    case ODM_INITCONTROL:
        data->ControlState[0] = uint32_t(Pass_On(window, BM_GETCHECK, 0, 0));
        break;
    case ODM_SETCONTROLVALUE: {
        bool const value = lparam != 0;
        // Invalidating only marks the window for a later WM_PAINT, so the new value is in place by
        // the time it is drawn. An unchanged value causes no repaint.
        if (value != data->ControlValue) InvalidateRect(window, nullptr, FALSE);
        data->ControlValue = value;
        break;
    }
    case ODM_SETCONTROLFLAG: {
        bool const flag = lparam != 0;
        if (flag != data->ControlFlag) InvalidateRect(window, nullptr, FALSE);
        data->ControlFlag = flag;
        break;
    }
    case ODM_GETCONTROLFLAG:
        return data->ControlFlag ? 1 : 0;
    default:
        break;
    }
    return Pass_On(window, message, wparam, lparam);
}

LRESULT CALLBACK GroupBoxButtonHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const data = Find_Data(window);
    // Dropped even for a window without data, whereas WM_PAINT then goes on to Pass_On.
    if (message == WM_NCPAINT) return 0;
    if (message == WM_PAINT && data != nullptr) {
        Paint_Group(window, *data);
        return 0;
    }
    return Pass_On(window, message, wparam, lparam);
}

} // namespace OwnerDraw
