// The owner-draw tooltip: the box, its saved background and its life.
#include "ownerdraw/odtooltip.h"

#include "foundation/strtable.h"
#include "graphics/bsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"

namespace OwnerDraw {

// The state the functions below share. `Start_Tooltip` fills it and draws with a save; after that
// the box can be lifted with `RestoreTooltipBackground` and drawn again with `DrawTooltip` until
// `End_Tooltip` frees the copy.
Tooltip ODTooltip;

Tooltip::Tooltip() : Rect{0, 0, 0, 0}, SaveUnder(nullptr), Shown(0), Restored(0), Owner(nullptr) {
    TipText[0] = 0;
}

Tooltip::~Tooltip() {
    delete SaveUnder;
}

namespace {

// The part of the box on the screen: the save, the restore and the box keep to it.
TRect<int> On_Screen(TRect<int> const& rect) {
    // An empty rectangle stands for no screen, which callers test with `Is_Valid`. A box at X 780,
    // 60 wide, on a screen 800 wide keeps 20.
    if (VisibleSurface == nullptr) return {0, 0, 0, 0};
    return Intersect(rect, VisibleSurface->Get_Rect());
}

} // namespace

void Start_Tooltip(TRect<int> const& rect, WCHAR const* text, HWND owner) {
    Tooltip& t = ODTooltip;
    // Must come before the fields change: lifting the old box off needs its own `Rect` and
    // `SaveUnder`.
    if (t.Shown) End_Tooltip();
    Copy_Wide_Text(t.TipText, StringTable::LoadString("GUI:ToolTip"), 128);
    if (text != nullptr) Copy_Wide_Text(t.TipText, text, 128);
    t.Rect = rect;
    t.Owner = owner;
    // Set before the draw, which does nothing while `Shown` is 0.
    t.Shown = 1;
    DrawTooltip(true);
}

bool DrawTooltip(bool save) {
    Tooltip& t = ODTooltip;
    if (!t.Shown) return false;
    TRect<int> const area = On_Screen(t.Rect);
    if (save) {
        // A save belongs to a moment when the box is off the screen; otherwise the copy would hold
        // the box itself.
        delete t.SaveUnder;
        t.SaveUnder = nullptr;
        if (area.Is_Valid()) {
            t.SaveUnder = new BSurface(area.Width, area.Height, 2);
            t.SaveUnder->Blit_From({0, 0, area.Width, area.Height}, *VisibleSurface, area, false, true);
        }
    }
    // Lets the next restore work again, also after a draw without a save, which reuses the earlier
    // copy.
    t.Restored = 0;
    if (!area.Is_Valid()) return true;
    VisibleSurface->Fill_Rect(area,
                              Color_To_Pixel(int(OWNERDRAW_NAME(TooltipBackgroundColor, Dark_Brown_Color))));
    Shade_Edges(t.Rect, VisibleSurface, 8, 4);
    int length = 0;
    while (t.TipText[length] != 0) ++length;
    OD_Draw_Text(int(OWNERDRAW_NAME(PrimaryTextColor, Text_Color)), nullptr, t.Rect,
                 reinterpret_cast<unsigned short const*>(t.TipText), length, 1, 1, VisibleSurface, 0);
    Draw_Frame(VisibleSurface, {t.Rect.X + 1, t.Rect.Y + 1, t.Rect.Width - 2, t.Rect.Height - 2}, 1, -1);
    return true;
}

bool RestoreTooltipBackground() {
    Tooltip& t = ODTooltip;
    if (!t.Shown || t.Restored || t.SaveUnder == nullptr || VisibleSurface == nullptr) return false;
    TRect<int> const area = On_Screen(t.Rect);
    // The clipped area can differ from the saved one if the visible surface has changed size; the
    // copy is then not drawn.
    if (area.Is_Valid() && area.Width == t.SaveUnder->Get_Width() && area.Height == t.SaveUnder->Get_Height())
        VisibleSurface->Blit_From(area, *t.SaveUnder, {0, 0, area.Width, area.Height}, false, true);
    t.Restored = 1;
    return true;
}

bool End_Tooltip() {
    Tooltip& t = ODTooltip;
    if (!t.Shown) return false;
    // Skipped after an earlier restore, since the screen there may have been redrawn and the old
    // pixels would cover it.
    if (!t.Restored) RestoreTooltipBackground();
    delete t.SaveUnder;
    t.SaveUnder = nullptr;
    t.Shown = 0;
    t.Restored = 0;
    return true;
}

} // namespace OwnerDraw
