// The owner-drawn tab control, drawn from picture pieces over the standard control's tabs, and
// the procedure of the classes the layer does not draw: their entry fields print transparently.
#include <windows.h>

#include <algorithm>

#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "ownerdraw/odcontrol.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/surfcache.h"

namespace {

using OwnerDraw::Pass_On;
using OwnerDraw::WinData;

// The numbers are those of WM_NCPAINT and WM_CTLCOLOREDIT. The first is swallowed by the tab
// procedure, the second answered by the list view's.
constexpr UINT MSG_NCPAINT = 0x85;
constexpr UINT MSG_CTLCOLOREDIT = 0x133;
constexpr int TAB_WIDTH = 89;
// A tab reaches this far left of its place, never past the control's edge.
constexpr int TAB_REACH = 6;
// Added to both the top and the bottom of the caption's box, so the text moves down while the box
// keeps its height.
constexpr int TEXT_DROP = 6;
constexpr int TEXT_SIZE = 64;
constexpr unsigned short MAGENTA_KEY = 0xF81F;

// May answer null; the callers below skip the piece or count its size as zero.
Surface* Picture(char const* name) {
    return SurfaceCache.GetSurface(name, nullptr);
}

// Zero for a missing picture, so that layout sums still work and `Tile` then drops the empty
// strip.
int Width_Of(Surface* picture) {
    return picture != nullptr ? picture->Get_Width() : 0;
}

int Height_Of(Surface* picture) {
    return picture != nullptr ? picture->Get_Height() : 0;
}

// An empty or negative rectangle draws nothing. Callers rely on this: a tab narrower than its two
// end pieces gives its middle a negative width.
void Tile(Surface* picture, TRect<int> const& rect) {
    if (picture != nullptr && rect.Width > 0 && rect.Height > 0)
        SurfaceCache.Draw(rect, AlternateSurface, picture, 0, 0);
}

// The four edges run the full length of their sides, so they overlap where they meet; the corners
// come after them to cover those places. A right edge 4 wide on a body at X 10, 300 wide, lands at
// X 306.
void Draw_Body(TRect<int> const& body) {
    Surface* const left = Picture("tab_fml.pcx");
    Surface* const right = Picture("tab_fmr.pcx");
    Surface* const top = Picture("tab_ftm.pcx");
    Surface* const bottom = Picture("tab_fbm.pcx");
    Tile(left, {body.X, body.Y, Width_Of(left), body.Height});
    Tile(right, {body.X + body.Width - Width_Of(right), body.Y, Width_Of(right), body.Height});
    Tile(top, {body.X, body.Y, body.Width, Height_Of(top)});
    Tile(bottom, {body.X, body.Y + body.Height - Height_Of(bottom), body.Width, Height_Of(bottom)});
    struct Corner {
        char const* name;
        bool right, bottom;
    };
    for (Corner const& c : {Corner{"tab_ftl.pcx", false, false}, Corner{"tab_ftr.pcx", true, false},
                            Corner{"tab_fbl.pcx", false, true}, Corner{"tab_fbr.pcx", true, true}}) {
        Surface* const corner = Picture(c.name);
        if (corner == nullptr) continue;
        int const w = corner->Get_Width(), h = corner->Get_Height();
        Tile(corner, {c.right ? body.X + body.Width - w : body.X,
                      c.bottom ? body.Y + body.Height - h : body.Y, w, h});
    }
}

// The standard control keeps the tab's place in client coordinates; adding the control's screen
// origin gives the place on the alternate surface. `Paint` has checked that surface for null
// before calling.
void Draw_Tab(HWND window, WinData const& data, TRect<int> const& control, int index, bool current) {
    RECT place{};
    Pass_On(window, TCM_GETITEMRECT, WPARAM(index), LPARAM(&place));
    TRect<int> tab{control.X + int(place.left), control.Y + int(place.top), int(place.right - place.left),
                   int(place.bottom - place.top)};
    // A tab 50 from the control's edge reaches the full 6, one that is 2 from it reaches 2, and
    // one at the edge reaches 0. The width grows by the same amount, so the right edge stays put.
    int const reach = std::clamp(tab.X - control.X, 0, TAB_REACH);
    tab.X -= reach;
    tab.Width += reach;
    char const look = current ? 'u' : 'd';
    char name[16] = "tab_tm?.pcx";
    // Index 6 is the '?' and index 5 the letter before it, so the one buffer becomes "tab_tmu.pcx"
    // for the current tab and then "tab_tlu.pcx" and "tab_tru.pcx"; the other tabs get 'd'.
    name[6] = look;
    // The left piece of the current look sets the inset for both looks and both ends: with an end
    // of 10, a tab 95 wide has a middle of 75.
    int const end = Width_Of(Picture("tab_tlu.pcx"));
    Tile(Picture(name), {tab.X + end, tab.Y, tab.Width - 2 * end, tab.Height});
    name[5] = 'l';
    if (Surface* const left = Picture(name))
        SurfaceCache.DrawTrans({tab.X, tab.Y, left->Get_Width(), left->Get_Height()}, AlternateSurface, left,
                               MAGENTA_KEY);
    name[5] = 'r';
    if (Surface* const right = Picture(name))
        SurfaceCache.DrawTrans(
            {tab.X + tab.Width - right->Get_Width(), tab.Y, right->Get_Width(), right->Get_Height()},
            AlternateSurface, right, MAGENTA_KEY);

    // Shown when the query leaves the buffer untouched.
    char text[TEXT_SIZE] = "Title";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = TEXT_SIZE;
    Pass_On(window, TCM_GETITEMA, WPARAM(index), LPARAM(&item));
    // A caption cut at the buffer's size may come back without a terminator.
    text[TEXT_SIZE - 1] = 0;
    WCHAR wide[TEXT_SIZE] = {};
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
    // 0x00E9. Stopping one short leaves the last wide character zero as the terminator.
    for (int i = 0; i < TEXT_SIZE - 1 && text[i] != 0; ++i)
        wide[i] = WCHAR(static_cast<unsigned char>(text[i]));
    LTRBStruct const box{tab.X, tab.Y + TEXT_DROP, tab.X + tab.Width, tab.Y + tab.Height + TEXT_DROP};
    COLORREF const colour = current ? OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color)
                                    : OwnerDraw::OWNERDRAW_NAME(SelectedTabTextColor, Olive_Color);
    Draw_Text_In_Rect_Ex(AlternateSurface, reinterpret_cast<unsigned short const*>(wide), box, data.Font,
                         int(colour), 5, 0, 0, 0, 0);
    // Client coordinates again, widened by the reach, since pixels were drawn there too.
    RECT const shown{place.left - reach, place.top, place.right, place.bottom};
    ValidateRect(window, &shown);
}

void Paint(HWND window, WinData const& data) {
    // The window is validated even with nothing to draw on, or Windows would keep sending
    // WM_PAINT.
    if (AlternateSurface == nullptr) {
        ValidateRect(window, nullptr);
        return;
    }
    TRect<int> const control = OwnerDraw::Control_Screen_Rect(window);
    RECT first{};
    Pass_On(window, TCM_GETITEMRECT, 0, LPARAM(&first));
    // The body starts 3 pixels below the height of the first tab: with tabs 21 high, a control 200
    // high has a body of 176 starting at 24.
    int const drop = int(first.bottom - first.top) + 3;
    TRect<int> const body{control.X, control.Y + drop, control.Width, control.Height - drop};
    if (body.Width > 0 && body.Height > 0) {
        OwnerDraw::Draw_Dimmed_Back(body, window, 0);
        ValidateRect(window, nullptr);
        Draw_Body(body);
    }
    // The current tab last, so that it lies over its neighbours.
    int const count = int(Pass_On(window, TCM_GETITEMCOUNT, 0, 0));
    int const current = int(Pass_On(window, TCM_GETCURSEL, 0, 0));
    // With five tabs and the third current, the order is 3, 4, 0, 1, 2. With no selection (-1)
    // this loop draws them all as not current and the next draws none.
    for (int i = std::max(current + 1, 0); i < count; ++i) Draw_Tab(window, data, control, i, false);
    for (int i = 0; i <= current && i < count; ++i) Draw_Tab(window, data, control, i, i == current);
    ValidateRect(window, nullptr);
}

} // namespace

namespace OwnerDraw {

// Painting is not handed on, so the standard control does not draw its own tabs over the picture
// pieces. It still keeps the items, their places and the selection, which `Paint` asks it for.
LRESULT CALLBACK SysTabHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const data = Find_Data(window);
    switch (message) {
    case WM_PAINT:
        if (data != nullptr) Paint(window, *data);
        return 0;
    case MSG_NCPAINT:
        return 0;
    case ODM_INITCONTROL: {
        // One less than the picture's height, or 0 without the picture. The size must be set here
        // because `Paint` later takes the tabs' places from the standard control.
        int const height = std::max(Height_Of(Picture("tab_tlu.pcx")) - 1, 0);
        Pass_On(window, TCM_SETITEMSIZE, 0, LPARAM(MAKELONG(TAB_WIDTH, height)));
        return Pass_On(window, message, wparam, lparam);
    }
    default:
        return Pass_On(window, message, wparam, lparam);
    }
}

// A list view's entry field is its child, so the field's colour request arrives here. The null
// brush leaves the background unfilled, and as a stock object it needs no deleting.
LRESULT CALLBACK SysListViewHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == MSG_CTLCOLOREDIT) {
        HDC const dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    return Pass_On(window, message, wparam, lparam);
}

} // namespace OwnerDraw
