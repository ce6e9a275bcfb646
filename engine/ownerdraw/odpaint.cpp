// The owner-drawn dialogs' backgrounds: composed once into each window's cache, then copied.
#include "ownerdraw/odpaint.h"

#include <algorithm>
#include <cstring>

#include "foundation/globals.h"
#include "frontend/sidebar_art.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odpaint_stand_ins.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"

namespace {

// Left, top, width and height in the coordinates that the drawing code also uses on
// AlternateSurface, so callers can subtract two of these rectangles to get an offset.
TRect<int> Display_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// A failed call leaves the rectangle all zero. Client rectangles start at 0,0, so right and bottom
// double as width and height.
RECT Client_Rect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// Keeps CachedSurfaceCount in step with the two places that create a cache. Clearing the pointer
// makes a second call harmless and makes the next draw build a new cache.
void Free_Cache(OwnerDraw::WinData& data) {
    if (data.BackCache == nullptr) return;
    delete data.BackCache;
    data.BackCache = nullptr;
    --OwnerDraw::CachedSurfaceCount;
}

// Each channel of every pixel scaled by (255 - dim) / 256.
void Darken(Surface& surface, int dim) {
    auto* base = static_cast<unsigned char*>(surface.Lock(Point2D{0, 0}));
    if (base == nullptr) return;
    // A dim of 255 gives black, and a dim of 0 still scales by 255/256.
    unsigned const keep = unsigned(255 - dim) & 0x1FF;
    unsigned const masks[3] = {ODRComponentMask, ODGComponentMask, ODBComponentMask};
    for (int y = 0; y < surface.Get_Height(); ++y) {
        auto* row = reinterpret_cast<unsigned short*>(base + long(y) * surface.Stride());
        for (int x = 0; x < surface.Get_Width(); ++x) {
            unsigned result = 0;
            // Channels are scaled in place, and the second mask drops bits shifted into the
            // neighbouring channel. With dim 128, keep is 127, so a five-bit channel at bit 0
            // holding 31 becomes 127 * 31 >> 8 = 15.
            for (unsigned const m : masks) result |= ((keep * (row[x] & m)) >> 8) & m;
            row[x] = static_cast<unsigned short>(result);
        }
    }
    surface.Unlock();
}

bool In_A_Game() {
    return Session.Is_In_Game();
}

// The scenario's side as the pop-up backdrops read it: the expansion's side number, the base's
// flag that the player is on side 0 (its reset value when no scenario is made).
int Popup_Side_Value() {
#if TV2_EDITION_QM
    return Scen != nullptr ? Scen->PlayerSide : 0;
#else
    // Here 1 means side 0, the reverse of the expansion's number, so the result must be read under
    // the same edition switch, as Draw_Popup does.
    return Scen != nullptr ? int(Scen->IsPlayerSide0) : 1;
#endif
}

void Draw_Popup(Surface& cache, TRect<int> const& paint, TRect<int> const& size) {
    // The screen content goes in first, so whatever the shape leaves undrawn, or a missing shape
    // or drawer, shows what was behind the pop-up.
    if (AlternateSurface != nullptr) Copy_Surface_Rect(cache, 0, 0, *AlternateSurface, paint);
    ShapeSet* shape = ArtPopupBack;
    ConvertClass* drawer = Get_Dialog_Drawer();
    if (In_A_Game()) {
        int const side = Popup_Side_Value();
#if TV2_EDITION_QM
        shape = side == 0 ? ArtPopupBackAllied : side == 1 ? ArtPopupBackSoviet : ArtPopupBackSide2;
        drawer = side == 0 || side == 1 ? Get_Campaign_Dialog_Drawer() : Get_Campaign_Alt_Dialog_Drawer();
#else
        // Nonzero is the side 0 flag, so side 0 gets the same picture here as in the expansion's
        // branch above.
        shape = side != 0 ? ArtPopupBackAllied : ArtPopupBackSoviet;
#endif
    }
    if (shape == nullptr || drawer == nullptr) return;
    Draw_Shape(cache, *drawer, shape, 0, Point2D{0, 0}, size, ShapeFlags_Type(0x400));
}

void Draw_Framed(OwnerDraw::WinData const& data, HWND dialog, Surface& cache, TRect<int> const& size) {
    // During a game the sidebar art replaces the frame, the backdrop and the lobby overlays.
    if (In_A_Game()) {
        Draw_Sidebar_Art(&cache, size, true);
        return;
    }
    if (!Is_Interface_Art_Loaded()) return;
    Draw_Interface_Frame(&cache, size, !data.Waiting);
#if TV2_EDITION_QM
    // Chosen only to test that the picture for this screen width exists; the backdrop call
    // receives both pictures.
    ShapeSet* const own = VideoModeWidth == 640 ? data.Back640 : data.Back;
    if (data.Drawer != nullptr && own != nullptr) {
        Draw_Dialog_Backdrop(&cache, size, data.Drawer, data.Back640, data.Back);
    } else {
        // A set of the dialog's own that the game's files do not give (none is named) leaves the
        // general backdrop under its controls rather than the cache's black.
        Draw_Dialog_Backdrop(&cache, size, Get_Drawer(), Art_Dialog_Back640, Art_Dialog_Back);
    }
#else
    Draw_Dialog_Backdrop(&cache, size, data.Drawer, data.Back640, data.Back);
#endif
    // These overlays are independent of each other and must follow the backdrop, which would
    // otherwise cover them.
    if (data.LobbyArt) Draw_Slide_Top(&cache, size);
    if (data.LobbyFrame) Draw_Slide_MP_Button(&cache, size);
    if (data.ChatDialog) Draw_Score_Top(&cache, size);
    (void)dialog;
}

void Draw_Plain(Surface& cache, TRect<int> const& paint) {
    if (OwnerDraw::Dialog_Back_Name == nullptr) return;
    char name[260];
    std::strncpy(name, OwnerDraw::Dialog_Back_Name, sizeof(name) - 1);
    name[sizeof(name) - 1] = 0;
    // The cast matters because tolower is undefined for negative char values.
    for (char* c = name; *c != 0; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    Surface* const image = SurfaceCache.GetSurface(name, nullptr);
    if (image == nullptr) return;
    // Centred on the screen; a picture larger than the screen is not moved.
    int const dx = std::max(VideoModeWidth - image->Get_Width(), 0) / 2;
    int const dy = std::max(VideoModeHeight - image->Get_Height(), 0) / 2;
    // Screen position becomes picture position. On a 1024x768 screen an 800x600 picture has dx 112
    // and dy 84, so a dialog at (212, 184) starts at picture pixel (100, 100). Parts outside the
    // picture are cut by the copy and keep the cache's content.
    Copy_Surface_Rect(cache, 0, 0, *image, {paint.X - dx, paint.Y - dy, paint.Width, paint.Height});
}

} // namespace

// The scenario player's side for the end screens' layout: the base edition keeps only whether it
// is side 0; without a scenario it is side 0.
int Scenario_Player_Side() {
#if TV2_EDITION_QM
    return Scen != nullptr ? Scen->PlayerSide : 0;
#else
    // Every side other than 0 answers 1. Popup_Side_Value has the opposite sense in this edition,
    // so the two can't be exchanged.
    return Scen == nullptr || Scen->IsPlayerSide0 ? 0 : 1;
#endif
}

// Copies `source_rect` of `source` to (x, y) of `target`, both cut to their surfaces together so
// that every pixel lands where it would unclipped.
void Copy_Surface_Rect(Surface& target, int x, int y, Surface& source, TRect<int> source_rect) {
    // All limits are expressed in source coordinates. With x = -10 and a source X of 5, left
    // becomes 15, and the target column is -10 + (15 - 5) = 0.
    int left = std::max({0, source_rect.X, source_rect.X - x});
    int top = std::max({0, source_rect.Y, source_rect.Y - y});
    int right = std::min(
        {source.Get_Width(), source_rect.X + source_rect.Width, source_rect.X + (target.Get_Width() - x)});
    int bottom = std::min(
        {source.Get_Height(), source_rect.Y + source_rect.Height, source_rect.Y + (target.Get_Height() - y)});
    // Also catches rectangles wholly outside either surface, where the limits cross.
    if (right <= left || bottom <= top) return;
    TRect<int> const from{left, top, right - left, bottom - top};
    TRect<int> const to{x + (left - source_rect.X), y + (top - source_rect.Y), from.Width, from.Height};
    target.Blit_From(to, source, from, false, true);
}

// Composes the dialog's background in its cache according to ArtKind, then copies it to
// AlternateSurface. The cache outlives the paint because Draw_Dimmed_Back takes the controls'
// backgrounds from it.
void Dialog_On_WM_PAINT(HWND dialog) {
    OwnerDraw::WinData* data = OwnerDraw::Find_Data(dialog);
    if (data == nullptr) return;
    RECT const client = Client_Rect(dialog);
    TRect<int> const display = Display_Rect(dialog);
    int const client_w = int(client.right - client.left), client_h = int(client.bottom - client.top);
    // The larger of window and client size is used for drawing, while the cache has the client
    // size; copies through Copy_Surface_Rect are cut to it.
    TRect<int> const paint{display.X, display.Y, std::max(display.Width, client_w),
                           std::max(display.Height, client_h)};
    if (data->PaintDisabled) return;
    // A cache of another size (the dialog resized) is made again.
    if (data->BackCache != nullptr &&
        (data->BackCache->Get_Width() != client_w || data->BackCache->Get_Height() != client_h))
        Free_Cache(*data);
    if (data->BackCache == nullptr) {
        if (client_w <= 0 || client_h <= 0) return;
        data->BackCache = new BSurface(client_w, client_h, 2);
        ++OwnerDraw::CachedSurfaceCount;
    }
    Surface& cache = *data->BackCache;
    TRect<int> const size{0, 0, paint.Width, paint.Height};
    switch (data->ArtKind) {
    case 2:
        Draw_Popup(cache, paint, size);
        break;
    case 1:
        Draw_Framed(*data, dialog, cache, size);
        break;
    default:
        Draw_Plain(cache, paint);
        break;
    }
    if (AlternateSurface != nullptr) Copy_Surface_Rect(*AlternateSurface, paint.X, paint.Y, cache, size);
}

void Dialog_On_WM_DRAWITEM(DRAWITEMSTRUCT const* item) {
    if (item == nullptr || item->CtlType != ODT_BUTTON) return;
    OwnerDraw::WinData* data = OwnerDraw::Find_Data(item->hwndItem);
    if (data == nullptr || VisibleSurface == nullptr || AlternateSurface == nullptr) return;
    // The push button's state area: its first word is the item state of the last draw.
    data->ControlState[0] = item->itemState;
    // UpdateWindow sends the paint message before returning, so the state must already be stored
    // above. FALSE leaves the background unerased.
    InvalidateRect(item->hwndItem, &item->rcItem, FALSE);
    UpdateWindow(item->hwndItem);
}

// Frees only the cached surface; the window's data record stays.
void On_WM_NCDESTROY(HWND window) {
    if (OwnerDraw::WinData* data = OwnerDraw::Find_Data(window)) Free_Cache(*data);
}

// A null rectangle repaints the whole client area, and the painting is done before this returns.
int Redraw_Window(HWND window, RECT const* rect) {
    InvalidateRect(window, rect, FALSE);
    UpdateWindow(window);
    return 1;
}

namespace OwnerDraw {

// The dimmed background is built on the first call and reused afterwards, so a different dim has
// no effect until the cache is freed.
void Draw_Dimmed_Back(TRect<int> const& rect, HWND control, int dim) {
    WinData* data = Find_Data(control);
    if (data == nullptr) return;
    RECT const client = Client_Rect(control);
    TRect<int> const display = Display_Rect(control);
    if (data->BackCache == nullptr) {
        // One column and one row more than the client area, matched by the + 1 in the copies
        // below.
        int const w = int(client.right) + 1, h = int(client.bottom) + 1;
        if (w <= 0 || h <= 0) return;
        data->BackCache = new BSurface(w, h, 2);
        ++CachedSurfaceCount;
        HWND const parent = GetParent(control);
        WinData* const parent_data = parent != nullptr ? Find_Data(parent) : nullptr;
        // The parent's cache is preferred because it holds the composed background, while the
        // visible surface holds whatever is displayed. A control at (150, 90) in a parent at (100,
        // 50) reads from (50, 40).
        if (parent_data != nullptr && parent_data->BackCache != nullptr) {
            TRect<int> const parent_display = Display_Rect(parent);
            Copy_Surface_Rect(*data->BackCache, 0, 0, *parent_data->BackCache,
                              {display.X - parent_display.X, display.Y - parent_display.Y, display.Width + 1,
                               display.Height + 1});
        } else if (VisibleSurface != nullptr) {
            Copy_Surface_Rect(*data->BackCache, 0, 0, *VisibleSurface,
                              {display.X, display.Y, display.Width + 1, display.Height + 1});
        }
        // Done once, when the cache is built; darkening on each draw would make it ever darker.
        Darken(*data->BackCache, dim);
    }
    // The rectangle is in screen coordinates, so the control's origin is subtracted to find the
    // place in its cache.
    if (AlternateSurface != nullptr)
        Copy_Surface_Rect(*AlternateSurface, rect.X, rect.Y, *data->BackCache,
                          {rect.X - display.X, rect.Y - display.Y, rect.Width, rect.Height});
}

int Edit_Text(HWND edit, WCHAR* buffer, int size, int* caret) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    // Calling the original procedure directly gets the control's own answers without passing
    // through the replacement procedure. Without one, the text is empty and the caret 0.
    WNDPROC const previous = Find_Original_Proc(edit);
    char narrow[1024] = {};
    if (previous != nullptr) CallWindowProcA(previous, edit, WM_GETTEXT, sizeof(narrow), LPARAM(narrow));
    narrow[sizeof(narrow) - 1] = 0;
    int const narrow_length = int(std::strlen(narrow));
    if (caret != nullptr) {
        int at = 0;
        // The high word is the end of the selection, which serves as the caret.
        if (previous != nullptr) at = int(HIWORD(CallWindowProcA(previous, edit, EM_GETSEL, 0, 0)));
        *caret = std::clamp(at, 0, narrow_length);
    }
    // The -1 converts the terminator too. A buffer too small for the text makes the call return 0,
    // and the result is then empty.
    int const converted = MultiByteToWideChar(0, 0, narrow, -1, buffer, size);
    if (converted <= 0) buffer[0] = 0;
    buffer[size - 1] = 0;
    int length = 0;
    bool removed = false;
    for (int i = 0; buffer[i] != 0; ++i) {
        if (buffer[i] == '\r' || buffer[i] == '\n') {
            removed = true;
            continue;
        }
        // Compacting in place works because the write index never passes the read index.
        buffer[length++] = buffer[i];
    }
    // Needs room for both characters and the terminator: "ab\ncd" in a buffer of 6 leaves length
    // 4, and 4 + 2 is not below 6, so nothing is appended.
    if (removed && length + 2 < size) {
        buffer[length++] = '\r';
        buffer[length++] = '\n';
    }
    buffer[length] = 0;
    return length;
}

} // namespace OwnerDraw
