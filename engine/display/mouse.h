// The top of the display chain: the power, sidebar, tab, scroll and mouse layers over the
// radar, and the one display object, Map.
#pragma once

#include "display/sidebar.h"
#include "display/tab.h"
#include "foundation/timer.h"

class TabClass : public SidebarClass {
public:
    TabClass() = default;
    TabClass(NoInitClass const& x) : SidebarClass(x) {}

    // Frees the tab bar's art.
    void DisposeOfArt() override;
    // Sets the sidebar up for the player's house: its button art.
    void Init_For_House() override;
    // Brings the sidebar's tab bar up (1) as a scenario starts.
    int Activate(int control) override;
    // The credits tab's background, under the amount the credits counter prints.
    void Draw_Credits_Tab();
    // The money display flashes: the player is short of money.
    void Flash_Money();
    // The sidebar's thumb, open or closed.
    bool Is_Thumb_Open() const;
    void Close_Thumb();
    void Open_Thumb();

    // The command of a name (exact comparison), NoAdvancedCommand for none.
    static int Command_From_Name(char const* name);
    // A command's slot on the bar; a slot outside 0 to 24 means no button.
    static void Set_Command_Position(int command, int position);
    static int Get_Command_Position(int command);
    // The number of slots the layout lists.
    static void Set_Button_Count(int count);

    // The bar slot of each command; 0 until a layout is read.
    static int SlotButton[COMMAND_SLOT_COUNT];
    static int ButtonRows;
};

// What the credits counter asked of the tab bar while its credits tab is a stand-in.
extern int Credits_Tab_Draws;
// How often the stand-in credits tab was asked to flash the money.
extern int Money_Flashes;

// The height of the command bar strip under the tactical view (the layout's `TabBarHeight`).
int Tab_Bar_Height();

class ScrollClass : public TabClass {
public:
    ScrollClass() = default;
    ScrollClass(NoInitClass const& x) : TabClass(x) {}

    // The edge scroll, then the layers below.
    void AI(int& key, int x, int y) override;
    // The frame's mouse work on the map: the band's drag, the right drag, the hover cursor and
    // the edge scroll.
    void Scroll_AI();
    // Sees every message of the main window first; never changes it.
    bool Message_Handler(HWND window, UINT& message, WPARAM& wparam, LPARAM& lparam);

    // Whether a view pixel lies on the map, and what is under it.
    bool Resolve_Point(Point2D point, Cell& cell, Coord& coord, ObjectClass*& object, bool& fogged,
                       bool& shrouded);
    // The action a click on the cell or the object would give; `hover` while the mouse only
    // hovers or the button goes down.
    ActionType What_Action(Cell const& cell, ObjectClass* object, bool hover);
    void Scroll_Edge(Point2D const& point);
    void Scroll_Coast(Point2D const& point);
    bool Is_Scrolling() const override;

    void Mouse_Right_Press(Point2D const& point) override;
    void Mouse_Right_Release(Point2D const& point) override;
    void Abort_Drag_Select() override;

    // Edge scrolling's pace: one higher for each tick at the edge, one lower for each away.
    int EdgeAccel = 0;
    // Set by the first right drag that scrolls.
    bool CoastLatched = false;
    Point2D RightPressPoint = Point2D{0, 0};
    // The right button has moved far enough since its press to drag the map.
    bool RightDragMoved = false;
    bool IsEdgeScroll = true;
    // The right button is held down over the map.
    bool IsRightButtonHeld = false;
    // The map holds the mouse capture for a drag.
    bool IsMapCaptured = false;

    // The distances of an edge scroll's steps, fastest first.
    static int const EdgeRates[9];
    // The drag cursor by the blocked sides (1 north, 2 east, 4 south, 8 west).
    static int const DragMouse[16];
    // Paces the edge scroll's pace.
    static CDTimerClass<SystemTimerClass> Counter;
    // The 256-step direction of the last edge scroll.
    static int EdgeDirection;
};

// One cursor kind: its frames in the cursor shape set, its pace and its hot spot.
struct MouseTypeControl {
    int StartFrame;
    int FrameCount;
    // System-timer ticks per frame; 0 for a still cursor.
    int FrameRate;
    // -1: no small variant.
    int SmallFrame;
#if TV2_EDITION_QM
    int SmallFrameCount;
#endif
    // 12345: half the shape set's size; 54321: all of it; anything else: 0.
    int X;
    int Y;
};

enum { MOUSE_HOTSPOT_MIDDLE = 12345, MOUSE_HOTSPOT_END = 54321 };
#if TV2_EDITION_QM
enum { MOUSE_COUNT = 86 };
#else
enum { MOUSE_COUNT = 79 };
#endif

class MouseClass : public ScrollClass {
public:
    MouseClass() = default;
    MouseClass(NoInitClass const& x) : ScrollClass(x) {}

    void One_Time() override;
    void Init_Clear() override;
    void AI(int& key, int x, int y) override;

    void Set_Default_Mouse(int mouse, bool small) override;
    bool Override_Mouse_Shape(int mouse, bool small) override;
    void Revert_Mouse_Shape() override;
    void Mouse_Small(bool small) override;

    // The whole chain: the layers' objects, the theater, each layer's plain fields, the map's
    // zones, connections, cells and cell lists. A failed load leaves the map empty.
    HRESULT Save(IStream* stream) override;
    HRESULT Load(IStream* stream) override;
    void Empty_Loaded_Map();

    int Get_Mouse_Shape() const { return DefaultShape; }
    static int Get_Mouse_Start_Frame(int mouse);
    static int Get_Mouse_Start_Frame(int mouse, bool small);
    int Get_Mouse_Current_Frame(int mouse, bool small) const;
    static int Get_Mouse_Frame_Count(int mouse);
    static Point2D Get_Mouse_Hotspot(int mouse);

    bool IsSmall = false;
    int CurrentShape = 0;
    int DefaultShape = 0;
    int ShapeFrame = 0;

    static MouseTypeControl MouseControl[MOUSE_COUNT];
    // Paces the cursor's animation.
    static CDTimerClass<SystemTimerClass> Timer;
    // Set by the first override: until then even a repeat of the shown kind is applied.
    static bool Startup;

private:
    HRESULT Load_Map_Part(IStream* stream);
};

// The one map and display object.
extern MouseClass Map;
