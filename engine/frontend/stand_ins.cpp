// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no option screens or in-game dialogs, and the owner-drawn dialogs drawn plainly.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "frontend/ingame.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/scoreart.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "display/display.h"
#include "game/init.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "frontend/winstub.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/surfcache.h"
#include "sound/theme.h"
#include "sound/vox.h"

namespace {

// Until the owner-drawn procedures paint them, a shown plain dialog is drawn on the back surface
// and presented: a dark box, and each visible control's text (a caption naming a label shows the
// label's text), buttons framed, a check box's state, a list's rows with its chosen one marked,
// a key entry's key.
enum : UINT {
    PLAIN_TEXT_GET_WIDE = 1203,
    PLAIN_LB_GETITEMTEXT_WIDE = 1206,
    PLAIN_LB_GETTEXTLEN = 0x18A,
    PLAIN_LB_GETCOUNT = 0x18B,
    PLAIN_LB_GETTOPINDEX = 0x18E,
    PLAIN_LB_GETITEMHEIGHT = 0x1A1,
    PLAIN_HKM_GETHOTKEY = 0x402,
    PLAIN_BM_GETCHECK = 0xF0,
};

unsigned Plain_Pixel(unsigned red, unsigned green, unsigned blue) {
    return DSurface::Pack(red, green, blue);
}

void Plain_Frame(Surface& surface, TRect<int> const& r, unsigned pixel) {
    surface.Fill_Rect(TRect<int>{r.X, r.Y, r.Width, 1}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X, r.Y + r.Height - 1, r.Width, 1}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X, r.Y, 1, r.Height}, int(pixel));
    surface.Fill_Rect(TRect<int>{r.X + r.Width - 1, r.Y, 1, r.Height}, int(pixel));
}

// The text clipped to the rectangle, centred across when `centred`, and down when `middle`.
void Plain_Text(Surface& surface, TRect<int> const& r, WCHAR const* text, unsigned pixel, bool centred,
                bool middle) {
    BitFont* const font = BitFont::Instance;
    if (font == nullptr || BitText::Instance == nullptr || text == nullptr || text[0] == 0) return;
    auto const* units = reinterpret_cast<unsigned short const*>(text);
    int width = 0, height = 0;
    font->GetTextDimension(units, &width, &height, r.Width);
    int const x = centred ? r.X + (r.Width - width + 1) / 2 : r.X + 2;
    int const y = middle ? r.Y + (r.Height - height + 1) / 2 : r.Y + 1;
    LTRBStruct const bounds{r.X, r.Y, r.X + r.Width, r.Y + r.Height};
    font->SetClipMode(true);
    font->SetBounds(&bounds);
    font->SetColor(static_cast<unsigned short>(pixel));
    BitText::Instance->DrawText(font, &surface, units, x, y, r.Width, r.Height, 0, 0, 0);
}

// A list's row as the owner-drawn list prints it: one line from the row's top, 2 pixels in, cut at
// the row's edges, so that a long text never runs into the next row.
void Plain_Row(Surface& surface, TRect<int> const& r, WCHAR const* text, unsigned pixel) {
    BitFont* const font = BitFont::Instance;
    if (font == nullptr || BitText::Instance == nullptr || text == nullptr || text[0] == 0) return;
    LTRBStruct const bounds{r.X, r.Y, r.X + r.Width - 1, r.Y + r.Height - 1};
    font->SetClipMode(true);
    font->SetBounds(&bounds);
    font->SetColor(static_cast<unsigned short>(pixel));
    auto const* units = reinterpret_cast<unsigned short const*>(text);
    BitText::Instance->Print(font, &surface, units, r.X + 2, r.Y, 0, 0);
}

// A caption of the form "Group:Name" is a label of the string table; a time such as "00:20:00"
// is not.
WCHAR const* Plain_Caption(WCHAR const* text) {
    if (!(text[0] >= u'A' && text[0] <= u'Z') && !(text[0] >= u'a' && text[0] <= u'z')) return text;
    char label[128] = {};
    bool colon = false;
    int i = 0;
    for (; text[i] != 0 && i < int(sizeof label) - 1; ++i) {
        if (text[i] > 0x7E || text[i] <= 0x20) return text;
        colon = colon || text[i] == u':';
        label[i] = char(text[i]);
    }
    if (!colon || text[i] != 0) return text;
    WCHAR const* found = StringTable::LoadString(label);
    return found != nullptr ? found : text;
}

BOOL CALLBACK Paint_Plain_Control(HWND control, LPARAM) {
    if (!IsWindowVisible(control)) return TRUE;
    Surface& surface = *HiddenSurface;
    RECT box{};
    GetWindowRect(control, &box);
    TRect<int> const r{int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top)};
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    WCHAR text[256] = {};
    SendMessageA(control, PLAIN_TEXT_GET_WIDE, WPARAM(256), LPARAM(text));
    unsigned const ink = Plain_Pixel(230, 220, 150);
    unsigned const edge = Plain_Pixel(120, 130, 150);
    if (strcasecmp(kind, "Button") == 0) {
        surface.Fill_Rect(r, int(Plain_Pixel(40, 48, 64)));
        Plain_Frame(surface, r, edge);
        Plain_Text(surface, r, Plain_Caption(text), ink, true, true);
        // A check box shows its state in a small box at its left.
        int const kind_bits = int(GetWindowLongA(control, GWL_STYLE) & 0xF);
        if (kind_bits == 2 || kind_bits == 3 || kind_bits == 5 || kind_bits == 6) {
            TRect<int> const box{r.X + 3, r.Y + (r.Height - 9) / 2, 9, 9};
            Plain_Frame(surface, box, ink);
            if (SendMessageA(control, PLAIN_BM_GETCHECK, 0, 0) == 1)
                surface.Fill_Rect(TRect<int>{box.X + 2, box.Y + 2, 5, 5}, int(ink));
        }
    } else if (strcasecmp(kind, "Static") == 0) {
        Plain_Text(surface, r, Plain_Caption(text), ink, (GetWindowLongA(control, GWL_STYLE) & 3) == 1,
                   false);
    } else if (strcasecmp(kind, "ListBox") == 0) {
        Plain_Frame(surface, r, edge);
        int const rows = int(SendMessageA(control, PLAIN_LB_GETCOUNT, 0, 0));
        int const chosen = int(SendMessageA(control, LB_GETCURSEL, 0, 0));
        int const top = int(SendMessageA(control, PLAIN_LB_GETTOPINDEX, 0, 0));
        int const pitch = std::max(int(SendMessageA(control, PLAIN_LB_GETITEMHEIGHT, 0, 0)), 1);
        for (int row = std::max(top, 0); row < rows && (row - top + 1) * pitch <= r.Height; ++row) {
            WCHAR line[256] = {};
            if (SendMessageA(control, PLAIN_LB_GETTEXTLEN, WPARAM(row), 0) >= LRESULT(std::size(line)))
                continue;
            // An owner-drawn list answers only its own item read; a plain one only the standard.
            SendMessageA(control, PLAIN_LB_GETITEMTEXT_WIDE, WPARAM(row), LPARAM(line));
            if (line[0] == 0) {
                char narrow[256] = {};
                SendMessageA(control, LB_GETTEXT, WPARAM(row), LPARAM(narrow));
                for (int i = 0; narrow[i] != '\0'; ++i) line[i] = WCHAR((unsigned char)narrow[i]);
            }
            TRect<int> const at{r.X + 1, r.Y + 1 + (row - top) * pitch, r.Width - 2, pitch};
            if (row == chosen) surface.Fill_Rect(at, int(Plain_Pixel(70, 80, 120)));
            Plain_Row(surface, at, line, ink);
        }
    } else if (strcasecmp(kind, "ComboBox") == 0) {
        Plain_Frame(surface, TRect<int>{r.X, r.Y, r.Width, std::min(r.Height, 14)}, edge);
        Plain_Text(surface, TRect<int>{r.X, r.Y, r.Width, std::min(r.Height, 14)}, text, ink, false, true);
    } else if (strcasecmp(kind, "msctls_hotkey32") == 0) {
        surface.Fill_Rect(r, int(Plain_Pixel(16, 16, 24)));
        Plain_Frame(surface, r, edge);
        int const hotkey = int(SendMessageA(control, PLAIN_HKM_GETHOTKEY, 0, 0));
        WCHAR name[64] = {};
        if ((hotkey & 0xFF) != 0) OwnerDraw::Hotkey_Text(hotkey, name, 64);
        Plain_Text(surface, r, name, ink, false, true);
    }
    return TRUE;
}

// A dialog as large as the templates' design is a screen of the shell: it lies over the shell's
// frame rather than in a box of its own.
bool Is_Shell_Screen(HWND dialog) {
    RECT box{};
    GetWindowRect(dialog, &box);
    return box.right - box.left >= LowResWidth && box.bottom - box.top >= LowResHeight;
}

// The owner-drawn layout has laid the screen out when it opened; it slots only owner-drawn buttons,
// and leaves a plain push button flush with the slide column's right edge less its edge inset, as
// it leaves any control it tests. Such a button goes to its slot here; a slotted one no longer
// lies there, so a later paint leaves it alone.
BOOL CALLBACK Slot_Plain_Button(HWND control, LPARAM) {
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    if (strcasecmp(kind, "Button") != 0) return TRUE;
    RECT box{}, parent{};
    GetWindowRect(control, &box);
    GetWindowRect(GetParent(control), &parent);
    int const width = int(parent.right - parent.left);
    int const column_right = width - std::max(0, (width - MedResWidth) / 2);
    int const w = int(box.right - box.left);
    if (int(box.right - parent.left) + (SidebarWidth - w) / 2 != column_right) return TRUE;
    // The slot routine reads a template's place, which lies the centred area's top margin higher.
    int const dy = std::max(0, int(parent.bottom - parent.top - MedResHeight) / 2);
    MoveWindow(control, int(box.left - parent.left), int(box.top - parent.top) - dy, w,
               int(box.bottom - box.top), FALSE);
    OwnerDraw::Move_Free_Button(control, POINT{LONG(LowResWidth), LONG(LowResHeight)});
    return TRUE;
}

void Spread_Shell_Screen(HWND dialog) {
    EnumChildWindows(dialog, Slot_Plain_Button, 0);
}

// An open drop list has its own handler: it draws on the owner-drawn layer's surface, from which
// its rectangle and the frame around it are taken over the plain controls it covers. Its bar,
// when the rows overflow, is drawn by the bar's handler the same way.
BOOL CALLBACK Paint_Open_Drop(HWND control, LPARAM) {
#if TV2_EDITION_QM
    int const frame = 2;
#else
    int const frame = 1;
#endif
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    if (strcasecmp(kind, "ComboDropWin") != 0 || !IsWindowVisible(control)) return TRUE;
    OwnerDraw::WinData const* data = OwnerDraw::Find_Data(control);
    HWND const bar = data != nullptr ? data->ScrollBar : nullptr;
    for (HWND const window : {control, bar}) {
        if (window == nullptr || window == reinterpret_cast<HWND>(1) || !IsWindowVisible(window)) continue;
        SendMessageA(window, WM_PAINT, 0, 0);
        RECT box{};
        GetWindowRect(window, &box);
        TRect<int> const r{int(box.left) - frame, int(box.top) - frame, int(box.right - box.left) + 2 * frame,
                           int(box.bottom - box.top) + 2 * frame};
        Copy_Surface_Rect(*HiddenSurface, r.X, r.Y, *AlternateSurface, r);
    }
    return TRUE;
}

} // namespace

void OwnerDraw::Paint_Plain_Dialog(HWND dialog) {
    if (dialog == nullptr || HiddenSurface == nullptr || BitFont::Instance == nullptr ||
        !IsWindowVisible(dialog))
        return;
    if (Is_Shell_Screen(dialog)) Spread_Shell_Screen(dialog);
    RECT box{};
    GetWindowRect(dialog, &box);
    TRect<int> const r{int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top)};
    if (Is_Shell_Screen(dialog)) {
        Fill_Surface_Rect(HiddenSurface, r, false);
    } else {
        HiddenSurface->Fill_Rect(r, int(Plain_Pixel(24, 28, 40)));
        Plain_Frame(*HiddenSurface, r, Plain_Pixel(150, 160, 180));
    }
    EnumChildWindows(dialog, Paint_Plain_Control, 0);
    if (AlternateSurface != nullptr) EnumChildWindows(dialog, Paint_Open_Drop, 0);
    Update_Visible_Surface(false, HiddenSurface, nullptr);
}
