// The top of the display chain: the power, sidebar, tab, scroll and mouse layers over the
// radar, and the one display object, Map.
#pragma once

#include "display/sidebar.h"
#include "display/tab.h"
#include "gadgets/credits.h"
#include "gadgets/toggle.h"
#include "objects/abstract.h"
#include "foundation/timer.h"

// The command bar's slot buttons and its two thumbs: one set for the program.
struct CommandBarStatics {
    // The button of slot p serves the command whose position is p.
    static ShapeButtonClass Buttons[COMMAND_SLOT_COUNT];
    // The open thumb (folds the bar) and the folded thumb (opens it).
    static ShapeButtonClass ButtonA;
    static ShapeButtonClass ButtonB;
};

class TabClass : public SidebarClass, public INoticeSink {
public:
    enum {
        COMMAND_ID = 214,
        THUMB_OPEN_ID = 240,
        THUMB_CLOSED_ID = 241,
    };
    // The keys a click on the bar reports.
    enum : int {
        KEY_COMMAND = 0x80D6,
        KEY_COMMAND_RIGHT = 0xC0D6,
        KEY_THUMB_OPEN = 0x80F0,
        KEY_THUMB_CLOSED = 0x80F1,
    };
    // How many surfaces Draw_It remembers having drawn the bar on.
    enum { DRAWN_SURFACES = 4 };

    TabClass();
    TabClass(NoInitClass const& x) : SidebarClass(x) {}

    void Init_IO() override;
    void AI(int& key, int x, int y) override;
    void Draw_It(bool complete) override;
    // Frees the command bar's art.
    void DisposeOfArt() override;
    // Loads the command bar's art and geometry for the player's house; the counter starts at 0.
    void Init_For_House() override;
    // As the sidebar's; the bar or the folded thumb follows the sidebar in and out of the input list.
    int Activate(int control) override;
#if TV2_EDITION_QM
    // Planning mode switched on (4551) or off (4552): the planning-mode button follows.
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
#else
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override {
        return Unknown_Virtual_0(int(code), long(value));
    }
    virtual int Unknown_Virtual_0(int code, long value);
#endif

    // The credits tab's background, under the amount the credits counter prints.
    void Draw_Credits_Tab();
    // Money runs short: the bar is drawn now and again as the flash ends.
    void Flash_Money();
    void Redraw_Tab();
    void Close_Thumb();
    void Open_Thumb();

    // The command of a name (exact comparison), NoAdvancedCommand for none.
    static int Command_From_Name(char const* name);
    // A command's slot on the bar; a slot outside 0 to 24 means no button.
    static void Set_Command_Position(int command, int position);
    static int Get_Command_Position(int command);
    // The number of slots the layout lists.
    static void Set_Button_Count(int count);
    // The button of the command's slot, null when the command is not on the bar.
    static ShapeButtonClass* Get_Button(int command);
    static TRect<int> Get_Button_Rect(int command);
    static bool Is_Team_Command(int command);
    static int Team_Number(int command);

    static void Load_Button_Shapes();
    static void Free_Button_Shapes();
    static void Free_Button_Shape(int command);
    static void Init_Shape_Button(ShapeButtonClass* button, unsigned id, unsigned flags);
#if TV2_EDITION_QM
    static void SetToolTip(ControlClass* button, char const* text);
#else
    static void Add_Button_ToolTip(ControlClass* button, char const* text);
#endif
    static void Setup_Command_Buttons();
    static void Setup_Thumb_Buttons();
    void Add_Command_Buttons();
    void Remove_Command_Buttons();
    void Show_Buttons();
    void Hide_Buttons();
    void Show_Thumb_Button();
    void Hide_Thumb_Button();

    CreditClass CreditsCounter;
    CDTimerClass<FrameTimerClass> MoneyFlashTimer;
    bool IsThumbOpen = true;
    bool IsTabToRedraw = true;
    // The last Draw_It drew the bar; the screen update may skip its rows otherwise.
    bool IsTabDrawn = true;

    // The bar slot of each command; 0 until a layout is read.
    static int SlotButton[COMMAND_SLOT_COUNT];
    static int ButtonRows;
    // Where the listed slots would start when packed against the bar's end.
    static int ButtonsLeft;
    static int SlotPitch;
    static int SlotTop;
    // The art of each command, and whether the loader allocated it.
    static ShapeSet const* ButtonShapes[COMMAND_SLOT_COUNT];
    static bool ButtonShapeAllocated[COMMAND_SLOT_COUNT];
    static int AttackMoveCommand, BeaconCommand, CheerCommand, DeployCommand, GuardCommand,
        PlanningModeCommand, StopCommand, Team01Command, Team02Command, Team03Command, TypeSelectCommand;
    // The tab highlight's art; nothing in this port loads it.
    static ShapeSet const* TabShape;

    // Draw_It's memory: the surfaces the bar went to since its last change, newest first, and the
    // mouse as the last call saw it.
    static Surface* DrawnOn[DRAWN_SURFACES];
    static int DrawnCount;
    static bool MouseInside;
    static Point2D LastMouse;
};

// The team (1 to 3) whose bar button holds the screen point, 0 for none or while the bar is folded.
extern "C" int tv2_native_team_button_at(int x, int y);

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
