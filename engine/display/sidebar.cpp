// The build sidebar's frame: its layout for the screen and the player's side, its art, the tab,
// scroll, repair and sell buttons, showing and hiding, tooltips and the copy to the screen.
#include <cstdio>
#include <iterator>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/textformat.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/convert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "movies/movie.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"

// Lays out, loads, draws and runs the build sidebar around four columns of cameos, of which the
// active one has its cells linked for input. Init_For_House loads the side's art,
// Reposition_Sidebar places the gadgets and tooltips, and Activate links or unlinks them. AI then
// turns button keys into tab changes and queued scrolling. Changes raise redraw flags, which
// Draw_It consumes by painting to the sidebar's own surface before Blit_Sidebar copies it to the
// screen. The vertical layout must be computed before the horizontal one is used, since the row
// count depends on both.
int WSDialogCount = 0;
// Owned here: Init_For_House makes it and DisposeOfArt deletes it. The buttons hold plain copies
// of the pointer, so they must be given the new one whenever it is replaced.
ConvertClass* SidebarDrawer = nullptr;

// The layout values are shared statics. Recalc_Layout fills the vertical ones by side,
// Recalc_Horizontal_Layout those that follow the sidebar's place and size.
int SidebarClass::TopButtonX = 0;
int SidebarClass::TopButtonY = 0;
int SidebarClass::TopButtonSpacing = 0;
int SidebarClass::TabButtonX = 0;
int SidebarClass::TabButtonY = 0;
int SidebarClass::TabButtonSpacing = 0;
int SidebarClass::StripLeft = 0;
int SidebarClass::StripTop = 0;
int SidebarClass::CameoWidth = 0;
int SidebarClass::CameoHeight = 0;
int SidebarClass::SidebarBottomY = 0;
int SidebarClass::SidebarEdgeWidth = 0;
int SidebarClass::SidebarEdgeStep = 0;
int SidebarClass::PowerBarLeft = 0;

ShapeButtonClass SidebarClass::RepairButton;
ShapeButtonClass SidebarClass::SellButton;
ShapeButtonClass SidebarClass::TabButtons[COLUMNS];
ShapeButtonClass SidebarClass::ScrollUpButton;
ShapeButtonClass SidebarClass::ScrollDownButton;
SidebarClass::SBGadgetClass SidebarClass::Background;
// One array holds the cells of all the columns; a column's part starts at its index times
// BUTTONS_PER_COLUMN.
SidebarClass::StripClass::SelectClass SidebarClass::StripClass::SelectButton[COLUMNS * BUTTONS_PER_COLUMN];
ShapeSet const* SidebarClass::StripClass::DarkenShapes = nullptr;
bool SidebarClass::StripClass::DarkenShapesAllocated = false;

ShapeSet const* SidebarClass::SidebarShapes[SHAPE_SLOTS] = {};
// Runs parallel to SidebarShapes. A set entry means the shape was allocated for the sidebar and
// must be freed here; a clear one means it must not be.
bool SidebarClass::SidebarShapesAllocated[SHAPE_SLOTS] = {};
ShapeSet const* SidebarClass::ClockShapes = nullptr;
bool SidebarClass::ClockShapesAllocated = false;

bool SidebarClass::IsToBlitSidebar = false;
bool SidebarClass::IsToEraseSidebarMouse = false;
// Help_Text builds the text for a disabled button here, so that result lasts until the next such
// call.
WCHAR SidebarClass::ButtonHelpBuffer[256] = {};

namespace {

ShapeFlags_Type const SIDEBAR_ART_FLAGS = ShapeFlags_Type(0x400);
// The radar area ends here until the radar's own gadget places the background below it.
int const RADAR_BOTTOM = 157;
// The scroll buttons react to both buttons' presses and releases.
unsigned const SCROLL_FLAGS = 0x55;
constexpr int KEY_REPAIR = 0x8065, KEY_SELL = 0x8066, KEY_TAB_0 = 0x80CB;

// Reports through allocated whether the caller has to free the art. The flag has to be kept beside
// the pointer, since the pointer alone does not tell.
ShapeSet const* Load_Art(char const* name, bool& allocated) {
    allocated = false;
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem_LoadWholeFileEx(name, &allocated));
#else
    return static_cast<ShapeSet const*>(Load_Alloc_Data(name, allocated));
#endif
}

// A negative index stands for no sound, which is also what Sound_Of gives while there are no
// rules.
void Play(int sound) {
    if (sound >= 0) VocClass::PlayGlobal(sound, 1.0f, 8192, nullptr);
}

int Sound_Of(int RulesClass::*sound) {
    return Rule != nullptr ? Rule->*sound : -1;
}

// Removing first keeps a gadget from being linked twice when it is already in the list.
void Relink(GadgetClass& gadget) {
    Map.Remove_A_Button(gadget);
    Map.Add_A_Button(gadget);
}

// A tip with the same id is removed first, so a new layout replaces the old region. A null text is
// used for ids whose wording Help_Text supplies.
void Add_Tip(unsigned id, TRect<int> const& region, char const* text) {
    if (ToolTips == nullptr) return;
    ToolTips->Remove(id);
    ToolTip tip{};
    tip.ID = id;
    tip.Region = region;
    tip.Text = text;
    tip.IsAnchored = false;
    ToolTips->Add(&tip);
}

TRect<int> Gadget_Rect(GadgetClass const& gadget) {
    return TRect<int>(gadget.X, gadget.Y, gadget.Width, gadget.Height);
}

void Set_Up_Button(ShapeButtonClass& button, unsigned id, bool reflects) {
    button.ID = id;
    button.IsSticky = true;
    button.ReflectsOnState = reflects;
    button.DrawToSidebar = true;
    button.Drawer = SidebarDrawer;
}

int Height_Of(ShapeSet const* shape) {
    return shape != nullptr ? shape->Height : 0;
}

} // namespace

namespace {

// The buttons know their ids and kinds from the start: a game may show the sidebar before any
// Init_IO has run.
struct ButtonKinds {
    // Statics in one source file are built in the order they are defined, so the buttons above
    // exist by now. SidebarDrawer is still null here, and Init_For_House hands out the real one
    // later.
    ButtonKinds() {
        Set_Up_Button(SidebarClass::RepairButton, SidebarClass::REPAIR_ID, true);
        SidebarClass::RepairButton.ToggleType = ToggleClass::TOGGLE_FLIP;
        Set_Up_Button(SidebarClass::SellButton, SidebarClass::SELL_ID, true);
        SidebarClass::SellButton.ToggleType = ToggleClass::TOGGLE_FLIP;
        for (int i = 0; i < SidebarClass::COLUMNS; ++i) {
            Set_Up_Button(SidebarClass::TabButtons[i], SidebarClass::TAB_ID + i, true);
            // A tab stays disabled until its column has a cameo; Enable_Column_Button turns it on.
            SidebarClass::TabButtons[i].Disable();
        }
        Set_Up_Button(SidebarClass::ScrollUpButton, SidebarClass::SCROLL_UP_ID, false);
        SidebarClass::ScrollUpButton.Flags = SCROLL_FLAGS;
        Set_Up_Button(SidebarClass::ScrollDownButton, SidebarClass::SCROLL_DOWN_ID, false);
        SidebarClass::ScrollDownButton.Flags = SCROLL_FLAGS;
        // The cameo cells start as the game builds them (id 0, index 0): the strips' Init_IO gives
        // them their ids, strips and indices before any is listed.
    }
} const TheButtonKinds;

} // namespace

// A cell is 60 by 48, a little less than the spacing of the grid, which leaves a gap between
// neighbours. Strip stays null until the strip's Init_IO runs.
SidebarClass::StripClass::SelectClass::SelectClass()
    : ControlClass(0, 0, 0, 60, 48, INPUT_LEFT_PRESS | INPUT_LEFT_UP | INPUT_RIGHT_PRESS), Strip(nullptr),
      Slot(0), IsHovering(false) {}

// Returning true claims input that falls on the bare background, and the pointer goes back to
// shape 0 there.
bool SidebarClass::SBGadgetClass::Action(unsigned, KeyNumType&, int) {
    Map.Override_Mouse_Shape(0, false);
    return true;
}

SidebarClass::SidebarClass() {
    for (int i = 0; i < COLUMNS; ++i) Column[i].ColumnIndex = i;
}

SidebarClass::SidebarClass(NoInitClass const& x) : PowerClass(x) {
    for (StripClass& strip : Column) strip.IsToRedraw = true;
}

// Without a scenario the first side's layout is assumed, so layout can run before one is loaded.
bool SidebarClass::Is_Side_0() {
    if (Scen == nullptr) return true;
#if TV2_EDITION_QM
    return Scen->PlayerSide == 0;
#else
    return Scen->IsPlayerSide0;
#endif
}

// Sets the values that depend only on the side. StripTop must be set before Max_Visible is asked,
// because the row count is measured from it.
void SidebarClass::Recalc_Layout() {
    bool const side0 = Is_Side_0();
    TopButtonY = side0 ? 166 : 165;
    TopButtonSpacing = side0 ? 64 : 52;
    TabButtonY = 197;
    TabButtonSpacing = side0 ? 29 : 32;
    StripTop = 227;
    CameoWidth = side0 ? 63 : 64;
    CameoHeight = 50;
}

void SidebarClass::Recalc_Horizontal_Layout() {
    bool const side0 = Is_Side_0();
    SidebarRect.Y = 158;
    SidebarRect.Width = SidebarWidth;
    // The height is what remains below the fixed top of 158, so the rectangle's bottom follows the
    // tactical view and the tab bar.
    SidebarRect.Height = RB_Sidebar_Bottom(TacticalRect.Y + TacticalRect.Height) + Tab_Bar_Height() - 158;
    SidebarRect.X = Options.SidebarOnRight ? RB_Sidebar_X(TacticalRect.X + TacticalRect.Width) : 0;
    CameoHeight = 50;
    // Rounds down to whole rows of 50. With the bottom at 600 the first side gets 340, so 300 or
    // six rows, the same number Max_Visible finds, as 260 is StripTop plus its 33.
    int const bar = (SidebarRect.Y + SidebarRect.Height + (side0 ? 0 : 8) - 260) / 50 * 50;
    PowerBarHeight = bar > 0 ? bar : 0;
    // The scroll buttons sit below the last whole row: a bar of 300 puts them at 534.
    SidebarBottomY = PowerBarHeight + 234;
    SidebarEdgeWidth = side0 ? 46 : 45;
    SidebarEdgeStep = 50;
    StripLeft = SidebarRect.X + 22;
    TopButtonX = SidebarRect.X + (side0 ? 20 : 33);
    TabButtonX = SidebarRect.X + (side0 ? 26 : 20);
    PowerBarLeft = SidebarRect.X + 39;
}

// A numerator below one row gives none, a negative one too.
int SidebarClass::Max_Visible() {
    int const room = SidebarRect.Y + SidebarRect.Height + (Is_Side_0() ? 0 : 8) - StripTop - 33;
    return room >= 50 ? room / 50 : 0;
}

// The number of cameos visible at once, as a row holds two.
int SidebarClass::Get_Doubled_Row_Count() {
    return 2 * Max_Visible();
}

int SidebarClass::Cameos_Width(int n) {
    return n * CameoWidth;
}

int SidebarClass::Cameos_Height(int n) {
    return n * CameoHeight + 1;
}

void SidebarClass::One_Time() {
    PowerClass::One_Time();
    // The shape comes from the cache, which keeps it, so the flag stays clear and nothing here
    // frees it.
    StripClass::DarkenShapes = Cached_Shape("DARKEN.SHP", true);
    StripClass::DarkenShapesAllocated = false;
}

void SidebarClass::Init_Clear() {
    PowerClass::Init_Clear();
    IsCameoRefreshPending = true;
    IsDemolishActive = false;
    IsCreditsBlitPending = false;
    for (StripClass& strip : Column) strip.Init_Clear();
    ActiveColumn = 0;
    RedrawUntilFrame = 0;
    // Closes the sidebar if it was open; when it is closed already, Activate returns without doing
    // anything.
    Activate(0);
}

void SidebarClass::Init_IO() {
    PowerClass::Init_IO();
    // The strips' Init_IO below reads StripLeft, StripTop and the row count, so the layout has to
    // be current first.
    Recalc_Layout();
    Recalc_Horizontal_Layout();
    if (!Debug_Map) {
        Set_Up_Button(RepairButton, REPAIR_ID, true);
        RepairButton.ToggleType = ToggleClass::TOGGLE_FLIP;
        Set_Up_Button(SellButton, SELL_ID, true);
        SellButton.ToggleType = ToggleClass::TOGGLE_FLIP;
        for (int i = 0; i < COLUMNS; ++i) {
            Set_Up_Button(TabButtons[i], TAB_ID + i, true);
            TabButtons[i].StopFlashing();
            TabButtons[i].Disable();
        }
        Set_Up_Button(ScrollUpButton, SCROLL_UP_ID, false);
        ScrollUpButton.Flags = SCROLL_FLAGS;
        Set_Up_Button(ScrollDownButton, SCROLL_DOWN_ID, false);
        ScrollDownButton.Flags = SCROLL_FLAGS;
        RepairButton.StopFlashing();
        SellButton.StopFlashing();
        for (int i = 0; i < COLUMNS; ++i) {
            Column[i].Origin = Point2D{StripLeft, StripTop};
            Column[i].Init_IO(i);
        }
    }
    Reposition_Sidebar();
    Gather_Observer_Statistics();
    // Activate ignores a request for the state it is already in, so an open sidebar is closed and
    // opened again to link its gadgets afresh. That also enables again the tabs disabled above
    // whose columns hold cameos.
    if (IsOpen) {
        Activate(0);
        Activate(1);
    }
}

// The watched players of a network game: the first eight human houses that take part, with
// their kills, their objects, their money and the colours the panel shows them in.
void SidebarClass::Gather_Observer_Statistics() {
    // Starting from 0 leaves the list empty in game types other than the two network ones.
    ObserverCount = 0;
    if (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) {
        for (int i = 0; i < Houses.Count() && ObserverCount < OBSERVER_MAX; ++i) {
            HouseClass* const house = Houses[i];
            if (house == nullptr || house == ObserverPtr || !house->IsHuman) continue;
            // Houses that are passive in multiplayer take no part and must not use up one of the
            // limited places.
            if (house->Class != nullptr && house->Class->MultiplayPassive) continue;
            int const at = ObserverCount++;
            int kills = 0;
            for (int kind = 4; kind < 8; ++kind) kills += house->Statistics[kind].Get_Unit_Total();
            ObserverHouses[at] = house;
            ObserverKills[at] = kills;
            ObserverUnits[at] =
                house->UnitCount + house->InfantryCount + house->BuildingCount + house->AircraftCount;
            int const money = house->Available_Money();
            // A debt is shown as 0.
            ObserverCredits[at] = money < 0 ? 0 : money;
            if (house == ObserverPtr) {
                ObserverSchemes[at] = Fetch_Scheme_Index_By_Name("LightGrey", 53);
            } else if (house->IsDefeated) {
                ObserverSchemes[at] = Fetch_Scheme_Index_By_Name("Grey", 53);
            } else {
                ObserverSchemes[at] = house->ColorScheme;
            }
            // The ladder rank comes from an online player record this system does not keep.
            ObserverRanks[at] = 0;
        }
    }
    IsRankRefreshPending = false;
}

// Gives every cell of one column its identity. All cells share one id, so Strip and Slot are what
// tell them apart when one is clicked.
void SidebarClass::StripClass::Init_IO(int column) {
    ColumnIndex = column;
    int const rows = Max_Visible();
    for (int slot = 0; slot < BUTTONS_PER_COLUMN; ++slot) {
        SelectClass& button = SelectButton[column * BUTTONS_PER_COLUMN + slot];
        button.ID = CAMEO_ID;
        button.Strip = this;
        button.Slot = slot;
        button.Set_Size(60, 48);
        int const row = slot / 2;
        // Slots fill left to right, two per row: slot 5 is row 2, right side, so with StripTop at
        // 227 its Y is 227 + 1 + 100 = 328. Slots below the visible rows keep their old position,
        // and Add_Buttons does not link them.
        if (row < rows)
            button.Set_Position(Origin.X + (slot % 2) * CameoWidth, Origin.Y + 1 + row * CameoHeight);
    }
}

void SidebarClass::Init_For_House() {
    PowerClass::Init_For_House();
    // The drawer belongs to the old palette and is rebuilt for the new one. If there is no palette
    // or visible surface it stays null, and Draw_It then leaves out the background pieces.
    delete SidebarDrawer;
    SidebarDrawer = nullptr;
    PaletteClass const* const palette = Get_Game_Palette();
    if (palette != nullptr && VisibleSurface != nullptr)
        SidebarDrawer = new ConvertClass(*palette, GamePalette, *VisibleSurface, 1, false);
    // What an earlier side loaded goes first.
    for (int i = 0; i < SHAPE_SLOTS; ++i) {
        // The allocation flag has to be read before it is cleared; art without it belongs
        // elsewhere and is only forgotten.
        if (SidebarShapesAllocated[i]) delete[] reinterpret_cast<char const*>(SidebarShapes[i]);
        SidebarShapes[i] = nullptr;
        SidebarShapesAllocated[i] = false;
    }
    if (ClockShapesAllocated) delete[] reinterpret_cast<char const*>(ClockShapes);
    bool owned = false;
    ClockShapes = Load_Art("GCLOCK2.SHP", owned);
    ClockShapesAllocated = owned;
    // Gives a button its new shape together with the fresh drawer, which replaces the pointer to
    // the one deleted above.
    auto button_art = [](ShapeButtonClass& button, char const* name) {
        bool allocated = false;
        ShapeSet const* const shape = Load_Art(name, allocated);
        button.Set_Shape(shape);
        button.SetLoadedStatus(allocated);
        button.Drawer = SidebarDrawer;
        button.DrawToSidebar = true;
    };
    button_art(SellButton, "SELL.SHP");
    button_art(RepairButton, "REPAIR.SHP");
    for (int i = 0; i < COLUMNS; ++i) {
        // The buffer fits the longest name any int could produce, so snprintf never cuts one off.
        // The first tab asks for TAB00.SHP.
        char name[sizeof "TAB-2147483648.SHP"];
        std::snprintf(name, sizeof name, "TAB%02d.SHP", i);
        button_art(TabButtons[i], name);
    }
    button_art(ScrollDownButton, "R-DN.SHP");
    button_art(ScrollUpButton, "R-UP.SHP");
    // Draw_It relies on this order: the top, the row piece repeated once per visible row, the
    // bottom, and the addition below it.
    char const* const pieces[] = {"SIDE1.SHP", "SIDE2.SHP", "SIDE3.SHP", "ADDON.SHP"};
    for (int i = 0; i < 4; ++i) {
        SidebarShapes[i] = Load_Art(pieces[i], owned);
        SidebarShapesAllocated[i] = owned;
    }
}

// Releases what Init_For_House loaded and leaves null pointers with clear flags, so a second call
// finds nothing left to free.
void SidebarClass::DisposeOfArt() {
    PowerClass::DisposeOfArt();
    for (int i = 0; i < SHAPE_SLOTS; ++i) {
        if (SidebarShapesAllocated[i]) delete[] reinterpret_cast<char const*>(SidebarShapes[i]);
        SidebarShapes[i] = nullptr;
        SidebarShapesAllocated[i] = false;
    }
    if (ClockShapesAllocated) delete[] reinterpret_cast<char const*>(ClockShapes);
    ClockShapes = nullptr;
    ClockShapesAllocated = false;
    for (ShapeButtonClass* button : {&SellButton, &RepairButton, &TabButtons[0], &TabButtons[1],
                                     &TabButtons[2], &TabButtons[3], &ScrollDownButton, &ScrollUpButton}) {
        button->ClearShape();
        button->Set_Shape(nullptr);
        // The buttons give up the drawer before it is deleted below.
        button->Drawer = nullptr;
    }
    delete SidebarDrawer;
    SidebarDrawer = nullptr;
}

// Recomputes the layout and moves every gadget and tooltip to match. It links nothing; Activate
// calls it before linking when the sidebar opens.
void SidebarClass::Reposition_Sidebar() {
    PowerClass::Reposition_Sidebar();
    // The vertical half too: a game may start without the layout a display-mode change makes.
    Recalc_Layout();
    Recalc_Horizontal_Layout();
    // An empty first slot means the side's own art is not there. The cached replacements are not
    // owned, so their flags are cleared.
    if (SidebarShapes[0] == nullptr) {
        char const* const fallbacks[] = {"SIDEAegis1.SHP", "SIDEAegis2.SHP", "SIDEAegis3.SHP"};
        for (int i = 0; i < 3; ++i) {
            if (SidebarShapesAllocated[i]) delete[] reinterpret_cast<char const*>(SidebarShapes[i]);
            SidebarShapes[i] = Cached_Shape(fallbacks[i], true);
            SidebarShapesAllocated[i] = false;
        }
    }
    int const surface_width = SidebarSurface != nullptr ? SidebarSurface->Get_Width() : SidebarRect.Width;
    int const surface_height =
        SidebarSurface != nullptr ? SidebarSurface->Get_Height() : SidebarRect.Y + SidebarRect.Height;
    Background.Set_Position(TacticalRect.X + TacticalRect.Width, RADAR_BOTTOM);
    Background.Set_Size(surface_width, surface_height - RADAR_BOTTOM);
    // Buttons are placed in screen coordinates for the mouse but drawn on a surface that starts at
    // 0. With the sidebar at 632, a button at 652 is drawn at 20.
    Point2D const offset{-SidebarRect.X, 0};
    RepairButton.Set_Position(TopButtonX, TopButtonY);
    SellButton.Set_Position(TopButtonX + TopButtonSpacing, TopButtonY);
    for (int i = 0; i < COLUMNS; ++i)
        TabButtons[i].Set_Position(TabButtonX + i * TabButtonSpacing, TabButtonY);
    ScrollDownButton.Set_Position(PowerBarLeft, SidebarBottomY);
    ScrollUpButton.Set_Position(PowerBarLeft + SidebarEdgeWidth, SidebarBottomY);
    for (ShapeButtonClass* button : {&SellButton, &RepairButton, &TabButtons[0], &TabButtons[1],
                                     &TabButtons[2], &TabButtons[3], &ScrollDownButton, &ScrollUpButton})
        button->DrawOffset = offset;
    int const rows = Max_Visible();
    for (int column = 0; column < COLUMNS; ++column) {
        // Every column gets the same origin, so their cells lie on top of each other and only the
        // active column's may be linked.
        Column[column].Origin = Point2D{StripLeft, StripTop};
        for (int slot = 0; slot < 2 * rows && slot < BUTTONS_PER_COLUMN; ++slot)
            StripClass::SelectButton[column * BUTTONS_PER_COLUMN + slot].Set_Position(
                StripLeft + (slot % 2) * CameoWidth, StripTop + 1 + (slot / 2) * CameoHeight);
    }
    if (ToolTips == nullptr) return;
    for (int i = 0; i < COLUMNS; ++i) Add_Tip(TAB_ID + i, Gadget_Rect(TabButtons[i]), nullptr);
    // All cameo tips go first, because the new layout may show fewer rows than the old one and
    // would leave tips over empty space.
    for (int n = 0; n < BUTTONS_PER_COLUMN; ++n) ToolTips->Remove(CAMEO_TIP_ID + n);
    for (int n = 0; n < 2 * rows && n < BUTTONS_PER_COLUMN; ++n) {
        ToolTip tip{};
        tip.ID = CAMEO_TIP_ID + n;
        // The first column's cells serve for all columns, since they share their places. Help_Text
        // turns the tip's number into the cameo of the active column.
        tip.Region = Gadget_Rect(StripClass::SelectButton[n]);
        tip.Text = nullptr;
        tip.IsAnchored = true;
        ToolTips->Add(&tip);
    }
    Add_Tip(SELL_ID, Gadget_Rect(SellButton), "TXT_SELL_MODE");
    Add_Tip(REPAIR_ID, Gadget_Rect(RepairButton), "TXT_REPAIR_MODE");
    Add_Tip(SCROLL_UP_ID, Gadget_Rect(ScrollUpButton), nullptr);
    Add_Tip(SCROLL_DOWN_ID, Gadget_Rect(ScrollDownButton), nullptr);
}

// Takes 1 to show, -1 to toggle and anything else to hide. The result is 1 when the state changed
// and 0 when it did not; during playback of other than a normal or skirmish game it is the present
// state.
int SidebarClass::Activate(int control) {
    bool const playback = (Game::RecordingFlag & 2) != 0;
    if (playback && Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH) return IsOpen ? 1 : 0;
    bool const shown = control == 1 ? true : control == -1 ? !IsOpen : false;
    if (control != -1 && shown == IsOpen) return 0;
    IsOpen = shown;
    Set_Buttons(shown);
    if (shown) {
        // Places the gadgets before they are linked, so input does not meet them at an outdated
        // position.
        Reposition_Sidebar();
        IsCameoRefreshPending = true;
        Relink(RepairButton);
        Relink(SellButton);
        for (ShapeButtonClass& tab : TabButtons) {
            tab.IsPressed = false;
            Relink(tab);
        }
        Relink(ScrollDownButton);
        Relink(ScrollUpButton);
        Relink(Background);
        Relink(RadarButton);
        for (int column = 0; column < COLUMNS; ++column) {
            // Opening puts every column back to its first row.
            Column[column].TopRow = 0;
            if (Column[column].CameoCount > 0) Enable_Column_Button(column);
        }
        // Links the cells of the active column; the other columns stay unlinked until their tab is
        // chosen.
        Activate_Tab(ActiveColumn);
    } else {
        Stop_Ingame_Movie();
        Remove_A_Button(SellButton);
        Remove_A_Button(RepairButton);
        Remove_A_Button(Background);
        for (ShapeButtonClass& tab : TabButtons) Remove_A_Button(tab);
        Remove_A_Button(ScrollUpButton);
        Remove_A_Button(ScrollDownButton);
        // Only the active column has cells in the list, so the others need no removal.
        Column[ActiveColumn].Deactivate();
        Remove_A_Button(RadarButton);
    }
    Flag_To_Redraw(2);
    return 1;
}

// Takes 1 for on, 0 for off and -1 to toggle; other values change nothing. It returns the state
// before the call, and redraws only when the state really changed.
bool SidebarClass::Activate_Repair(int control) {
    bool const was = IsRepairActive;
    IsRepairActive = control == 1 ? true : control == -1 ? !was : control == 0 ? false : was;
    if (IsRepairActive != was) {
        Flag_To_Redraw(0);
        IsCameoRefreshPending = true;
        if (!IsRepairActive) Set_Default_Mouse(0, false);
    }
    return was;
}

// Works like Activate_Repair. While the sidebar is open, AI sets the same flag from whether the
// player owns buildings, so a value set here lasts only until AI disagrees.
bool SidebarClass::Activate_Demolish(int control) {
    bool const was = IsDemolishActive;
    IsDemolishActive = control == 1 ? true : control == -1 ? !was : control == 0 ? false : was;
    if (IsDemolishActive != was) {
        Flag_To_Redraw(0);
        IsCameoRefreshPending = true;
        if (!IsDemolishActive) Set_Default_Mouse(0, false);
    }
    return was;
}

void SidebarClass::Zoom_Mode_Control() {
    if (Session.Type != GAME_NORMAL) SpecialDialog = 8;
}

HRESULT SidebarClass::Load(IStream* stream) {
    return PowerClass::Load(stream);
}

HRESULT SidebarClass::Save(IStream* stream) {
    return PowerClass::Save(stream);
}

void SidebarClass::StripClass::Activate() {
    IsActive = true;
    Add_Buttons();
}

void SidebarClass::StripClass::Deactivate() {
    IsActive = false;
    Remove_Buttons();
}

void SidebarClass::StripClass::Add_Buttons() {
    IsActive = true;
    // Only cells inside the visible rows are linked; the others have no valid place on the screen.
    int const shown = Get_Doubled_Row_Count();
    for (int slot = 0; slot < shown && slot < BUTTONS_PER_COLUMN; ++slot)
        Relink(SelectButton[ColumnIndex * BUTTONS_PER_COLUMN + slot]);
    Map.IsSidebarRedrawPending = true;
}

void SidebarClass::StripClass::Remove_Buttons() {
    IsActive = false;
    // Unlinks every slot, not just the visible ones, because the row count may have changed since
    // they were added.
    for (int slot = 0; slot < BUTTONS_PER_COLUMN; ++slot)
        Map.Remove_A_Button(SelectButton[ColumnIndex * BUTTONS_PER_COLUMN + slot]);
}

// Queues the movement in RowsToScroll and leaves TopRow alone. The limits are tested against
// TopRow, so rows already queued do not count yet.
bool SidebarClass::StripClass::Scroll(bool up, int rows) {
    if (up) {
        if (TopRow <= 0) return false;
        RowsToScroll -= rows;
    } else {
        // With six rows visible from the top, 13 cameos leave one more row to reach, while 12 fit
        // exactly and the call returns false.
        if ((TopRow + Max_Visible()) * 2 >= CameoCount) return false;
        RowsToScroll += rows;
    }
    return true;
}

bool SidebarClass::StripClass::Step(bool up) {
    return Scroll(up, 1);
}

bool SidebarClass::StripClass::Page(bool up) {
    return Scroll(up, Max_Visible());
}

// Does not put out the tab that was active before; Select_Tab does that first and is the one to
// use for switching.
void SidebarClass::Activate_Tab(int tab) {
    if (tab < 0 || tab >= COLUMNS) return;
    ActiveColumn = tab;
    TabButtons[tab].Turn_On();
    Column[tab].Activate();
    IsSidebarRedrawPending = true;
    Update_Build_Buttons();
}

// The old column must release its cells before ActiveColumn changes, or both columns would take
// clicks in the same places.
void SidebarClass::Select_Tab(int tab) {
    if (tab == ActiveColumn || tab < 0 || tab >= COLUMNS) return;
    TabButtons[ActiveColumn].Turn_Off();
    Column[ActiveColumn].Deactivate();
    Activate_Tab(tab);
}

void SidebarClass::Update_Build_Buttons() {
    int const count = Column[ActiveColumn].CameoCount;
    // Without a row nothing is shown to scroll through.
    bool const enable = Max_Visible() > 0 && count > Get_Doubled_Row_Count();
    for (ShapeButtonClass* button : {&ScrollUpButton, &ScrollDownButton}) {
        if (enable && button->IsDisabled) button->Enable();
        if (!enable && !button->IsDisabled) button->Disable();
    }
}

void SidebarClass::Enable_Column_Button(int column) {
    if (column < 0 || column >= COLUMNS) return;
    if (TabButtons[column].IsDisabled) TabButtons[column].Enable();
    // A new cameo in the active column may be the one that no longer fits, so the scroll buttons
    // are checked again.
    if (column == ActiveColumn) Update_Build_Buttons();
}

// For use after a column has lost cameos. An emptied column's tab is disabled and the first column
// with something in it is selected; if all are empty, the active tab stays.
void SidebarClass::Update_Column_Availability(int column) {
    if (column < 0 || column >= COLUMNS) return;
    if (Column[column].CameoCount > 0) {
        Update_Build_Buttons();
        return;
    }
    TabButtons[column].Disable();
    for (int used = 0; used < COLUMNS; ++used) {
        if (Column[used].CameoCount > 0) {
            Select_Tab(used);
            return;
        }
    }
}

bool SidebarClass::Scroll(bool up, int column) {
    // An open dialog counted in WSDialogCount blocks scrolling by rows.
    if (WSDialogCount > 0) return false;
    // A column of -1 stands for the active one.
    int const tab = column == -1 ? ActiveColumn : column;
    if (tab < 0 || tab >= COLUMNS) return false;
    if (!Column[tab].Step(up)) return false;
    Flag_To_Redraw(0);
    return true;
}

bool SidebarClass::Page(bool up, int column) {
    int const tab = column == -1 ? ActiveColumn : column;
    if (tab < 0 || tab >= COLUMNS) return false;
    if (!Column[tab].Page(up)) return false;
    Flag_To_Redraw(0);
    return true;
}

void SidebarClass::AI(int& key, int x, int y) {
    Point2D const point{x, y};
    if (!Debug_Map) {
        // Keeps the sidebar open outside the map editor; when it is open already the call returns
        // at once.
        Activate(1);
        // Inactive columns run as well, not just the one on view.
        for (StripClass& strip : Column) strip.AI(key, point);
    }
    if (IsOpen) {
        bool const owns = PlayerPtr != nullptr && PlayerPtr->Buildings.Count() > 0;
        if (owns != IsDemolishActive) {
            IsDemolishActive = owns;
            Flag_To_Redraw(0);
            IsCameoRefreshPending = true;
            if (!owns) Set_Default_Mouse(0, false);
        }
        // Without the right-button bit, a right click on a scroll button acts like a left click.
        int const plain = key & ~KEY_RIGHT_BIT;
        StripClass& strip = Column[ActiveColumn];
        // The observer's panel pages by one house of two rows.
        bool const observer = PlayerPtr != nullptr && PlayerPtr == ObserverPtr;
        int const page = observer ? 1 : Max_Visible();
        // An observed house takes two rows. With six rows three houses fit, so of five houses
        // there is more to see from TopRow 0 and 1, but not from 2.
        bool const more = observer ? strip.TopRow + Max_Visible() / 2 < ObserverCount
                                   : (page + strip.TopRow) * 2 < strip.CameoCount;
        if (key == KEY_REPAIR) {
            Play(Sound_Of(&RulesClass::GUIMainButtonSound));
            Repair_Mode_Control(-1);
        } else if (key == KEY_SELL) {
            Play(Sound_Of(&RulesClass::GUIMainButtonSound));
            Sell_Mode_Control(-1);
        } else if (key >= KEY_TAB_0 && key < KEY_TAB_0 + COLUMNS) {
            Select_Tab(key - KEY_TAB_0);
            Play(Sound_Of(&RulesClass::GUITabSound));
        } else if (plain == (int(KEY_BUTTON_BIT) | int(SCROLL_DOWN_ID))) {
            // The button is released by hand, so that the next click registers as a new press.
            ScrollDownButton.IsPressed = false;
            if (more) {
                // A click moves by a whole page, while Step moves by a single row.
                strip.RowsToScroll += page;
                Play(Sound_Of(&RulesClass::GUITabSound));
            } else {
                Play(Sound_Of(&RulesClass::ScoldSound));
            }
        } else if (plain == (int(KEY_BUTTON_BIT) | int(SCROLL_UP_ID))) {
            ScrollUpButton.IsPressed = false;
            if (strip.TopRow > 0) {
                strip.RowsToScroll -= page;
                Play(Sound_Of(&RulesClass::GUITabSound));
            } else {
                Play(Sound_Of(&RulesClass::ScoldSound));
            }
        }
        bool flashed = false;
        // The call stands before the test on purpose: the other way round, one changed tab would
        // keep the later tabs from running.
        for (ShapeButtonClass& tab : TabButtons) flashed = tab.AI() || flashed;
        if (flashed) {
            IsCameoRefreshPending = true;
            IsToBlitSidebar = true;
            IsSidebarRedrawPending = true;
            Flag_To_Redraw(0);
        }
    }
    // Sell and repair mode can end elsewhere, so the lit buttons are brought into line with the
    // modes each pass, even when the sidebar is closed.
    if (!IsSellMode && SellButton.IsOn) SellButton.Turn_Off();
    if (!IsRepairMode && RepairButton.IsOn) RepairButton.Turn_Off();
    PowerClass::AI(key, x, y);
}

void SidebarClass::Draw_It(bool complete) {
    DirtyRect = TRect<int>(0, 0, 0, 0);
    Surface* const logical = LogicalSurface;
    // Drawing that goes through LogicalSurface is sent to the sidebar's surface until the last
    // line puts the old one back. A return in between would leave it redirected.
    if (SidebarSurface != nullptr) LogicalSurface = SidebarSurface;
    bool const redraw = complete || IsCameoRefreshPending || IsSidebarRedrawPending;
    if (IsOpen && redraw && !Debug_Map) {
        // The background is painted only for a full redraw, and before the buttons, since it would
        // cover them.
        if (IsSidebarRedrawPending && SidebarSurface != nullptr && SidebarDrawer != nullptr) {
            TRect<int> const clip = SidebarSurface->Get_Rect();
            auto piece = [&](ShapeSet const* shape, int y) {
                if (shape != nullptr)
                    Draw_Shape(*SidebarSurface, *SidebarDrawer, shape, 0, Point2D{0, y}, clip,
                               SIDEBAR_ART_FLAGS, nullptr, 0, ZGRADIENT_0, 1000);
            };
            piece(SidebarShapes[0], SidebarRect.Y);
            int y = StripTop;
            int const rows = Max_Visible();
            for (int row = 0; row < rows; ++row) {
                piece(SidebarShapes[1], y);
                // The next piece starts where the last one ended by its real height; a missing
                // shape has height 0 and takes up no room.
                y += Height_Of(SidebarShapes[1]);
            }
            piece(SidebarShapes[2], y);
            y += Height_Of(SidebarShapes[2]);
            piece(SidebarShapes[3], y);
        }
        RepairButton.Draw_Me(IsSidebarRedrawPending);
        SellButton.Draw_Me(IsSidebarRedrawPending);
        // Tabs are drawn in full each time, unlike the other buttons, which are drawn in full only
        // when the background was repainted.
        for (ShapeButtonClass& tab : TabButtons) tab.Draw_Me(true);
        ScrollUpButton.Draw_Me(IsSidebarRedrawPending);
        ScrollDownButton.Draw_Me(IsSidebarRedrawPending);
        IsToBlitSidebar = true;
    }
    Column[ActiveColumn].Draw_It(IsSidebarRedrawPending);
    PowerClass::Draw_It(redraw);
    for (ShapeButtonClass* button : {&SellButton, &RepairButton, &TabButtons[0], &TabButtons[1],
                                     &TabButtons[2], &TabButtons[3], &ScrollDownButton, &ScrollUpButton}) {
        // IsDrawn reports that a button painted itself. It is collected here and cleared, so one
        // change causes one copy to the screen.
        if (!button->IsDrawn) continue;
        button->IsDrawn = false;
        IsToBlitSidebar = true;
    }
    // The tooltip goes onto the surface before the copy, so both appear on the screen together.
    if (ToolTips != nullptr) ToolTips->Draw_Current(true);
    Blit_Sidebar(IsToBlitSidebar || IsSidebarRedrawPending);
    // The flags are cleared last, because both the drawing and the choice of the copied area read
    // them.
    IsCameoRefreshPending = false;
    IsSidebarRedrawPending = false;
    LogicalSurface = logical;
}

// Chooses what to copy, in the surface's own coordinates; a height of 0 means nothing. Unforced,
// with a copy wanted but nothing marked dirty, it leaves out the part above the sidebar: with Y at
// 158 and a surface 600 high, 442 lines are copied.
TRect<int> SidebarClass::Blit_Area(bool forced, TRect<int> const& dirty) {
    int const width = SidebarSurface != nullptr ? SidebarSurface->Get_Width() : SidebarRect.Width;
    int const height =
        SidebarSurface != nullptr ? SidebarSurface->Get_Height() : SidebarRect.Y + SidebarRect.Height;
    bool const empty = dirty.Width <= 0 || dirty.Height <= 0;
    if (forced || IsToBlitSidebar) {
        if (empty && !forced) return TRect<int>(0, SidebarRect.Y, SidebarRect.Width, height - SidebarRect.Y);
        return TRect<int>(0, 0, width, height);
    }
    return empty ? TRect<int>(0, 0, 0, 0) : dirty;
}

void SidebarClass::Blit_Sidebar(bool forced) {
    if (!IsOpen || !GameActive || !ScenarioActive || SidebarSurface == nullptr) {
        IsToBlitSidebar = false;
        return;
    }
    TRect<int> const area = Blit_Area(forced, DirtyRect);
    // The credits line is the top 16 lines. It is copied by itself only when the chosen area does
    // not already begin at the top.
    bool const credits = IsCreditsBlitPending && (area.Height <= 0 || area.Y > 0);
    if (area.Height > 0 || credits) {
        RECT client{};
        POINT origin{0, 0};
        if (VisibleSurface != nullptr && GetClientRect(MainWindow, &client) &&
            ClientToScreen(MainWindow, &origin)) {
            // Surface coordinates become screen coordinates by adding the window's client origin
            // and, with the sidebar on the right, its offset.
            int const x = origin.x + (Options.SidebarOnRight ? RB_Sidebar_X(TacticalRect.Width) : 0);
            // The pointer is drawn into the surface before the copy, so copying does not wipe it
            // off the screen.
            if (MouseCursor != nullptr) MouseCursor->Draw_Mouse(SidebarSurface, true);
            auto copy = [&](TRect<int> const& rect) {
                VisibleSurface->Blit_From(
                    TRect<int>(x + rect.X, int(origin.y) + rect.Y, rect.Width, rect.Height), *SidebarSurface,
                    rect, false, true);
            };
            if (credits) copy(TRect<int>(0, 0, SidebarSurface->Get_Width(), 16));
            if (area.Height > 0) copy(area);
        }
    }
    IsCreditsBlitPending = false;
    // Notes that the pointer may now be part of the sidebar's surface and has to be erased from
    // it.
    IsToEraseSidebarMouse = true;
    IsToBlitSidebar = false;
}

// The power bar is asked first and its answer wins. Null means the id has no text here, as for the
// sell and repair buttons, whose tips carry their own.
WCHAR const* SidebarClass::Help_Text(int id) {
    WCHAR const* const power = PowerClass::Help_Text(id);
    if (power != nullptr) return power;
    char const* label = nullptr;
    GadgetClass const* gadget = nullptr;
    if (id == SCROLL_DOWN_ID) {
        label = "Tip:ScrollDown";
        gadget = &ScrollDownButton;
    } else if (id == SCROLL_UP_ID) {
        label = "Tip:ScrollUp";
        gadget = &ScrollUpButton;
    } else if (id >= TAB_ID && id < TAB_ID + COLUMNS) {
        static char const* const tabs[COLUMNS] = {"Tip:Tab1", "Tip:Tab2", "Tip:Tab3", "Tip:Tab4"};
        label = tabs[id - TAB_ID];
        gadget = &TabButtons[id - TAB_ID];
    } else if (id >= CAMEO_TIP_ID && id < CAMEO_TIP_ID + Get_Doubled_Row_Count()) {
        // A cameo tip is numbered by visible slot, so the active column finds the text for it.
        return Column[ActiveColumn].Help_Text(id - CAMEO_TIP_ID);
    } else {
        return nullptr;
    }
    WCHAR const* const text = StringTable::LoadString(label);
    if (!gadget->IsDisabled) return text;
    // A disabled button shows its usual text with the reason in brackets on a second line.
    static unsigned short const FORMAT[] = {'%', 's', '\n', '(', '%', 's', ')', 0};
    TextArg const args[] = {TextArg(text), TextArg(StringTable::LoadString("Tip:Disabled"))};
    Format_Text(reinterpret_cast<unsigned short*>(ButtonHelpBuffer), std::size(ButtonHelpBuffer), FORMAT,
                args, 2);
    return ButtonHelpBuffer;
}

// Asks for the credits line at the next Blit_Sidebar, which clears the request once it has run
// with the sidebar open.
void SidebarClass::Flag_Credits_Blit() {
    IsCreditsBlitPending = true;
}
