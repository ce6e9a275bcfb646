// The loading progress bars: their geometry, their reports to the listener and their drawing.
#include "frontend/progscrn.h"

#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/menus.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/textprint.h"
#include "ownerdraw/odkit.h"
#include "display/display.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"

ProgressScreenClass Progress;

namespace {

// Stands in for a caption when there is no player entry, so that Draw_Player still gets a valid
// text.
unsigned short const EMPTY_CAPTION[] = {0};

bool Network_Game() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

// Gives null for an index outside the player list, since there can be more progress rows than
// known players; the callers test for it.
NodeNameType const* Player_Entry(int player) {
    if (player < 0 || player >= Session.Players.Count()) return nullptr;
    return Session.Players[player];
}

// A missing entry does not count as an observer. Callers combine this with Network_Game, so a team
// of -1 has this meaning only in network games.
bool Is_Observer(NodeNameType const* entry) {
    return entry != nullptr && entry->Team_Id == -1;
}

ColorScheme* Scheme_At(int index) {
    return index >= 0 && index < ColorSchemes.Count() ? ColorSchemes[index] : nullptr;
}

ColorScheme* Colour_Scheme(int colour) {
    return Scheme_At(SessionClass::Color_Index_To_Scheme(colour));
}

unsigned Scheme_Pixel(ColorScheme const& scheme) {
    return Scheme_Text_Colour(&scheme);
}

// The cast requires a surface that really is a DSurface. In the expansion edition no surface is
// ever reported lost.
bool Surface_Lost(Surface* surface) {
#if TV2_EDITION_QM
    (void)surface;
    return false;
#else
    DSurface* const direct = static_cast<DSurface*>(surface);
    return direct != nullptr && direct->Is_Lost();
#endif
}

} // namespace

ProgressScreenClass::~ProgressScreenClass() {
    Free_Buffer();
}

// Must come before Set_Layout, which centres by Count and sets the Title that is cleared here.
// Only the first Count rows are zeroed. Max is a divisor throughout, so it must not be zero.
void ProgressScreenClass::Initialize(double max, int count, HWND dialog) {
    Max = max;
    // Bounded before it is narrowed to a signed char, which also keeps the loops over
    // ProgressValues inside the array.
    Count = static_cast<signed char>(count < 0 ? 0 : count > MAX_PLAYERS ? MAX_PLAYERS : count);
    for (int i = 0; i < Count; i++) ProgressValues[i] = 0.0;
    Active = true;
    if (dialog != nullptr) {
        Dialog = dialog;
    } else if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
    }
    Title = nullptr;
}

// Only a shape that Set_Graphic_Data loaded is freed. Clearing the flag and the pointer makes a
// second call, such as the destructor's, do nothing.
void ProgressScreenClass::Free_Buffer() {
    if (BarShapeOwned) Free_Art_Shape(BarShape);
    BarShapeOwned = false;
    BarShape = nullptr;
}

void ProgressScreenClass::Set_Graphic_Data(char const* shape_file, char const* palette_file,
                                           ConvertClass* drawer) {
    if (shape_file == nullptr) return;
    // The old shape goes before the new one is loaded. If loading fails, BarShape stays null and
    // Display_Progress draws nothing.
    Free_Buffer();
    BarShape = Load_Art_Shape(shape_file);
    if (BarShape == nullptr) return;
    BarShapeOwned = true;
    if (palette_file != nullptr) Load_Title_Page(palette_file, false);
    Drawer = drawer;
}

// An origin of -1, -1 asks for centring. That needs the row count from Initialize and the bar's
// size from Set_Graphic_Data, so both come first. In a view 800 wide, rows 426 wide start at (800
// - 426) / 2 = 187.
void ProgressScreenClass::Set_Layout(Point2D origin, WCHAR const* title, bool show_flags, bool draw_frames) {
    if (origin.X == -1 && origin.Y == -1) {
        TRect<int> const view = Get_Title_Screen_Area();
        int const rows = Count > 1 ? Count : 1;
        Origin.X = (view.Width - Natural_Width(show_flags)) / 2;
        Origin.Y = (view.Height - Row_Height(show_flags) * rows) / 2;
    } else {
        Origin = origin;
    }
    Title = title;
    ShowFlags = show_flags;
    DrawFrames = draw_frames;
}

// ---- Geometry ----

void ProgressScreenClass::Bar_Size(int* w, int* h) const {
    TRect<int> const bounds = BarShape != nullptr ? BarShape->GetFrameBounds(0) : TRect<int>(0, 0, 0, 0);
    if (w != nullptr) *w = bounds.Width + 6;
    if (h != nullptr) *h = bounds.Height + 6;
}

// Measures the flag of country 0 and lets it stand for every flag, so that all rows line up; both
// sizes are 0 when it is missing.
void ProgressScreenClass::Dialog_Size(int* w, int* h) const {
    Surface* const flag = Country_Flag(0);
    if (w != nullptr) *w = flag != nullptr ? flag->Get_Width() : 0;
    if (h != nullptr) *h = flag != nullptr ? flag->Get_Height() : 0;
}

// The caption column is as wide as fifteen capital Ws in this font, so its width does not depend
// on the players' names.
void ProgressScreenClass::Font_Cell_Size(int* w, int* h) const {
    static unsigned short const WIDE[] = {'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W',
                                          'W', 'W', 'W', 'W', 'W', 'W', 'W', 0};
    BitFont const* const font = Font_From_TPF(0);
    bool const usable = font != nullptr && font->Has_Data();
    if (w != nullptr) *w = usable ? font->String_Pixel_Width(WIDE) : 0;
    if (h != nullptr) *h = usable ? font->Get_Data()->Height : 0;
}

// The tallest of text, flag and bar with its margin sets the row: text 16, flag 20 and bar 30 give
// 30.
int ProgressScreenClass::Inner_Height(bool flags) const {
    int bar_w = 0;
    int bar_h = 0;
    Bar_Size(&bar_w, &bar_h);
    int flag_w = 0;
    int flag_h = 0;
    if (flags) Dialog_Size(&flag_w, &flag_h);
    int cell_w = 0;
    int cell_h = 0;
    Font_Cell_Size(&cell_w, &cell_h);
    int inner = cell_h > flag_h ? cell_h : flag_h;
    return inner > bar_h ? inner : bar_h;
}

int ProgressScreenClass::Natural_Width(bool flags) const {
    int bar_w = 0;
    Bar_Size(&bar_w, nullptr);
    int flag_w = 0;
    if (flags) Dialog_Size(&flag_w, nullptr);
    int cell_w = 0;
    Font_Cell_Size(&cell_w, nullptr);
    // A flag of 40, a caption column of 150 and a bar frame of 200 give 40 + 150 + 200 + 36 = 426.
    // The 36 covers the gaps that Draw_Player leaves, so the two must be changed together.
    return flag_w + cell_w + (bar_w - 6) + 36;
}

void ProgressScreenClass::Fit_Size(int* w, int* h, int rows, bool flags) const {
    if (w != nullptr) *w = Natural_Width(flags);
    if (h != nullptr) *h = Row_Height(flags) * (rows < 2 ? 1 : rows);
}

int ProgressScreenClass::Total_Height(int y, int row, bool flags) const {
    return y + row * Row_Height(flags);
}

int ProgressScreenClass::Bar_Y_Offset(bool flags) const {
    int bar_h = 0;
    Bar_Size(nullptr, &bar_h);
    // Centres the bar in the row: an inner height of 30 and a frame 16 high give (30 - 16 - 2) / 2
    // = 6.
    return (Inner_Height(flags) - (bar_h - 6) - 2) / 2;
}

// Draw_Player uses this as the flag's vertical offset, despite the name: inner height 30 and flag
// height 20 give 7.
int ProgressScreenClass::Label_Y_Offset(bool flags) const {
    int flag_h = 0;
    Dialog_Size(nullptr, &flag_h);
    return (Inner_Height(flags) - flag_h + 4) / 2;
}

// This too is a vertical offset, that of the caption: inner height 30 and font height 16 give 9.
int ProgressScreenClass::Label_X_Offset(bool flags) const {
    int cell_h = 0;
    Font_Cell_Size(nullptr, &cell_h);
    return (Inner_Height(flags) - cell_h + 4) / 2;
}

// ---- Progress ----

// Without rows nobody is left to wait for.
double ProgressScreenClass::Get_Current_Progress() const {
    if (Count <= 0) return 1.0;
    double sum = 0.0;
    for (int i = 0; i < Count; i++) sum += ProgressValues[i];
    // The mean of the rows as a part of Max: values 50 and 100 with Max 100 give 150 / 2 / 100 =
    // 0.75.
    return sum / Count / Max;
}

double ProgressScreenClass::Get_Current_Progress(int player) const {
    if (player < 0) return 0.0;
    if (player >= Count) return Max;
    return ProgressValues[player] / Max;
}

int ProgressScreenClass::Overall() const {
    return int(Get_Current_Progress() * 100.0);
}

void ProgressScreenClass::Redraw(Point2D origin) {
    if (Dialog != nullptr) {
        // SendMessage returns only once the dialog has handled the paint, so the bar moves even
        // while loading keeps the message loop from running. The origin matters only without a
        // dialog.
        SendMessageA(Dialog, WM_PAINT, 0, 0);
    } else {
        Display_Progress(origin);
    }
}

// Takes the overall percentage from before the change and works out the new one itself, so the
// caller must read the old value first and store the new progress before calling.
void ProgressScreenClass::Report(int old_overall) {
    if (Listener != nullptr)
        Listener->INoticeSink_Unknown(PROGRESS_NOTICE, Progress_Notice_Value(old_overall, Overall()));
}

// Peers name the player: an index outside the rows changes nothing.
void ProgressScreenClass::Set_Progress_Percent(int player, double percent, Point2D origin) {
    if (player < 0 || player >= MAX_PLAYERS || player >= Count) return;
    int const old_overall = Overall();
    // Percent is a share of Max: with Max 50, 30 percent is stored as 15. Values above Max are cut
    // to it.
    double value = Max * 0.01 * percent;
    if (value > Max) value = Max;
    bool const changed = value != ProgressValues[player];
#if TV2_EDITION_QM
    // In this edition a repeated value ends here, with neither a report nor a redraw, and the
    // listener hears of a change before it is drawn.
    if (!changed) return;
    ProgressValues[player] = value;
    if (Active) Report(old_overall);
    Redraw(origin);
#else
    // Here the order is reversed: the bar is redrawn first, and an active screen reports even when
    // the value did not change.
    ProgressValues[player] = value;
    if (changed) Redraw(origin);
    if (Active) Report(old_overall);
#endif
}

void ProgressScreenClass::Add_Progress_Percent(int player, double percent, Point2D origin) {
    if (player < 0 || player >= MAX_PLAYERS) return;
    int const old_overall = Overall();
    // Adds to the row's present value: with Max 100, a row at 95 given 10 percent more stops at
    // 100. The report below goes out even if the row was already full.
    double value = ProgressValues[player] + Max * 0.01 * percent;
    if (value > Max) value = Max;
    bool const changed = value != ProgressValues[player];
    ProgressValues[player] = value;
    if (changed) Redraw(origin);
    Report(old_overall);
}

// ---- Colour schemes ----

ColorScheme* ProgressScreenClass::Side_Scheme() const {
    return Fetch_Scheme_By_Name(Side != 0 ? "SovietLoad" : "AlliedLoad", 1);
}

ColorScheme* ProgressScreenClass::Loading_Scheme() const {
    if (Network_Game() && Is_Observer(Player_Entry(0))) return Fetch_Scheme_By_Name("LightGrey", 1);
    return Side_Scheme();
}

ColorScheme* ProgressScreenClass::Player_Scheme(int player) const {
    if (player < 0 || player > 7) return nullptr;
    NodeNameType const* const entry = Player_Entry(player);
    // Observers have no player colour of their own and take the scheme of colour -2.
    if (Network_Game() && Is_Observer(entry)) return Colour_Scheme(-2);
    if (entry == nullptr) return nullptr;
    return Colour_Scheme(entry->Get_Color());
}

// ---- Drawing ----

void ProgressScreenClass::Display_Progress(Point2D origin) {
    // Nothing is drawn until Initialize has made the screen active and Set_Graphic_Data has loaded
    // a bar.
    if (!Active || BarShape == nullptr) return;
    if (Dialog != nullptr) {
        HWND const control = GetDlgItem(Dialog, PROGRESS_CONTROL);
        RECT rect{};
        if (control == nullptr || !OwnerDraw_GetRectangle(control, &rect) || AlternateSurface == nullptr)
            return;
        double const fraction = Count < 1 ? Max : ProgressValues[0] / Max;
        // In a dialog only the first row's bar is drawn, over the rectangle of its progress
        // control. The null scheme makes Draw_Bar fall back to its default colours.
        Draw_Bar(Point2D{int(rect.left), int(rect.top)}, fraction, AlternateSurface, nullptr);
        return;
    }
    if (HiddenSurface == nullptr) return;
    // Callers pass -1, -1 to use the place that Set_Layout stored.
    if (origin.X == -1 && origin.Y == -1) origin = Origin;
    bool const multiplayer = Session.Type != GAME_NORMAL;
    if (Count <= 1) {
        NodeNameType const* const first = Player_Entry(0);
        ColorScheme* scheme = Side_Scheme();
        if (multiplayer) {
            // With a single row, a multiplayer game shows the first player's colour instead of the
            // side's; if that entry is missing, the null scheme selects Draw_Bar's defaults.
            scheme = first == nullptr                       ? nullptr
                     : Network_Game() && Is_Observer(first) ? Colour_Scheme(-2)
                                                            : Colour_Scheme(first->Get_Color());
        }
        // A title from Set_Layout wins over the player's name; a campaign without a title shows no
        // text.
        WCHAR const* caption = Title;
        if (caption == nullptr) {
            caption =
                multiplayer && first != nullptr ? first->Name : reinterpret_cast<WCHAR const*>(EMPTY_CAPTION);
        }
        Draw_Player(scheme, caption, origin, 0, ShowFlags);
    } else {
        for (int i = 0; i < Count; i++) {
            NodeNameType const* const entry = Player_Entry(i);
            WCHAR const* const caption =
                entry != nullptr ? entry->Name : reinterpret_cast<WCHAR const*>(EMPTY_CAPTION);
            Draw_Player(Player_Scheme(i), caption, origin, i, ShowFlags);
        }
    }
    // All rows go to the hidden surface and are shown in one step, so the player does not see a
    // half-drawn screen.
    Update_Visible_Surface(true, HiddenSurface, nullptr);
}

// Lays a row out from left to right. With origin X 100, a frame 200 wide and a flag 40 wide, the
// bar starts at 105, the flag at 321 and the caption at 371; without flags the caption takes the
// flag's place at 321.
void ProgressScreenClass::Draw_Player(ColorScheme* scheme, WCHAR const* caption, Point2D origin, int row,
                                      bool show_flags) {
    if (HiddenSurface == nullptr) return;
    int bar_w = 0;
    Bar_Size(&bar_w, nullptr);
    bar_w -= 6;
    double const fraction = row >= Count ? Max : ProgressValues[row] / Max;
    int const top = origin.Y + row * Row_Height(show_flags);
    int const width = RowWidth == -1 ? Natural_Width(show_flags) : RowWidth;
#if !TV2_EDITION_QM
    if (DrawFrames)
        Blend_Rect(TRect<int>(origin.X, top, width, Row_Height(show_flags)), HiddenSurface, 0, 159);
#endif
    Draw_Bar(Point2D{origin.X + 5, top + Bar_Y_Offset(show_flags)}, fraction, HiddenSurface, scheme);
    int const flag_x = origin.X + bar_w + 21;
    int label_x = flag_x;
    int offset = Label_X_Offset(false);
    if (show_flags) {
        int flag_w = 0;
        Dialog_Size(&flag_w, nullptr);
        label_x = flag_x + flag_w + 10;
        offset = Label_X_Offset(true);
        NodeNameType const* const entry = Player_Entry(row);
        // -1 stands for a missing player and -3 for an observer. If no flag comes back, its space
        // stays empty and the caption keeps its column.
        int country = entry != nullptr ? entry->Get_Country() : -1;
        if (Network_Game() && Is_Observer(entry)) country = -3;
        Surface* const flag = Country_Flag(country);
        if (flag != nullptr) Draw_Flag(flag_x, top + Label_Y_Offset(true), flag);
    }
    // The caption gets what is left of the row less 3 pixels: with a width of 426 and the
    // positions above, 426 + 100 - 371 - 3 = 152.
    Draw_Label(Point2D{label_x, top + offset}, caption, scheme, width + origin.X - label_x - 3);
}

void ProgressScreenClass::Draw_Flag(int x, int y, Surface* flag) {
    if (flag == nullptr || HiddenSurface == nullptr || Surface_Lost(HiddenSurface)) return;
    int flag_w = 0;
    int flag_h = 0;
    Dialog_Size(&flag_w, &flag_h);
    unsigned short const magenta = DSurface::Build_Hicolor_Pixel(RGBClass(255, 0, 255));
    // Drawn at the common flag size, with magenta pixels left out as transparent.
    SurfaceCache.DrawTrans(TRect<int>(x, y, flag_w, flag_h), HiddenSurface, flag, magenta);
}

void ProgressScreenClass::Draw_Bar(Point2D point, double fraction, Surface* surface, ColorScheme* scheme) {
    if (surface == nullptr || BarShape == nullptr) return;
    TRect<int> const bounds = BarShape->GetFrameBounds(0);
    TRect<int> const window(point.X + 3, point.Y + 3, bounds.Width, bounds.Height);
    ColorScheme* const colour = scheme != nullptr ? scheme : Fetch_Scheme_By_Name("DarkRed", 1);
    ConvertClass* drawer = scheme != nullptr ? static_cast<ConvertClass*>(scheme->Drawer) : NormalDrawer;
    // A drawer given to Set_Graphic_Data overrides both the scheme's and the default one.
    if (Drawer != nullptr) drawer = Drawer;
    if (DrawFrames && colour != nullptr) {
        TRect<int> outline = window;
        Inflate_Rect(outline, -3);
        surface->Draw_Rect(outline, int(Scheme_Pixel(*colour)));
    }
    if (drawer == nullptr) return;
    // Progress is shown by narrowing the clip, not by scaling: a frame 200 wide at 0.5 shows its
    // left 100 pixels. A width that truncates to zero draws nothing.
    TRect<int> const clip(window.X, window.Y, int(bounds.Width * fraction), bounds.Height);
    if (clip.Width <= 0) return;
    // The point is relative to the clip window.
    Draw_Shape(*surface, *drawer, BarShape, 0, Point2D{0, 0}, clip, ShapeFlags_Type(1024), nullptr, 0,
               ZGRADIENT_0, 1000);
}

void ProgressScreenClass::Draw_Label(Point2D point, WCHAR const* caption, ColorScheme* scheme, int width) {
    if (caption == nullptr || HiddenSurface == nullptr) return;
    int cell_w = 0;
    int cell_h = 0;
    Font_Cell_Size(&cell_w, &cell_h);
    if (width == -1) width = cell_w;
    // The clip starts at the surface's corner, so the point can stay in surface coordinates. Its
    // right edge lies width pixels past the caption's start, which cuts a long name off at the end
    // of the row.
    TRect<int> const clip(0, 0, point.X + width, point.Y + cell_h);
    unsigned const colour = Scheme_Text_Colour(scheme);
    Fancy_Text_Print(reinterpret_cast<unsigned short const*>(caption), HiddenSurface, &clip, &point, colour,
                     0, 25);
}
