// The power bar and the build sidebar's frame: the layers of the display chain between the radar
// and the tab bar, with the strips' records that the frame scrolls and lays out.
#pragma once

#include "display/radar.h"
#include "foundation/timer.h"
#include "gadgets/toggle.h"

class FactoryClass;
class ConvertClass;
class TechnoTypeClass;

// The dialogs open now; keyboard scrolling of the sidebar waits while any is.
extern int WSDialogCount;

// The rectangle the power bar's tooltip covers, registered as tooltip 999.
enum { POWER_TOOLTIP_ID = 999 };

class PowerClass : public RadarClass {
public:
    PowerClass();
    PowerClass(NoInitClass const& x) : RadarClass(x) {}

    void One_Time() override;
    void Init_Clear() override;
    void AI(int& key, int x, int y) override;
    void Draw_It(bool forced) override;
    WCHAR const* Help_Text(int id) override;
    void Reposition_Sidebar() override;
    void Init_For_House() override;
    void DisposeOfArt() override;

    // The target pip counts; answers Max_Power_Height.
    int Desired_Levels(int& surplus, int& reserve, int& drain) const;
    int Desired_Power_Height() const;
    static int Max_Power_Height();
    int Update_Delay() const;
    void Add_Pip();
    void Remove_Pip();
    // Blinks the bar without a change of power.
    void Flash_Power();
    // The player's buildings' power output and drain summed, as the bar's scale.
    int Power_Capacity() const;

    bool IsPowerToRedraw = false;
    CDTimerClass<SystemTimerClass> FlashTimer;
    int FlashCount = 0;
    CDTimerClass<SystemTimerClass> StepTimer;
    int SurplusPips = 0;
    int ReservePips = 0;
    int DrainPips = 0;
    bool IsPowerUpdating = false;
    int LastDrain = -1;
    int LastOutput = -1;

    // Frames: 0 empty, 1 spare beyond the first 100, 2 the first 100 spare, 3 in use, 4 blink.
    static ShapeSet const* PowerPipShape;
    static bool PowerPipShapeAllocated;
};

// The bar's height in pixels, a multiple of 50, set with the sidebar's layout.
extern int PowerBarHeight;

class SidebarClass : public PowerClass {
public:
    enum {
        COLUMNS = 4,
        MAX_ENTRIES = 75,
        BUTTONS_PER_COLUMN = 60,
        REPAIR_ID = 101,
        SELL_ID = 102,
        SCROLL_UP_ID = 200,
        SCROLL_DOWN_ID = 201,
        CAMEO_ID = 202,
        TAB_ID = 203,
        CAMEO_TIP_ID = 1000,
    };

    // A stage counter with its own frame timer: the cameo's local estimate of progress.
    struct StageClass {
        int Stage = 0;
        bool IsChanged = false;
        int StartFrame = 0;
        int FramesLeft = 0;
        int Rate = 0;
        int Step = 1;
    };

    struct StripEntry {
        int TypeIndex = 0;
        RTTIType Kind = RTTI_NONE;
        int BuildCategory = 0;
        FactoryClass* Factory = nullptr;
        int RequestState = 0;
        StageClass EstimateStage;
        int FlashUntil = 0;
    };

    class StripClass {
    public:
        // The cameo buttons, 60 to a column.
        class SelectClass : public ControlClass {
        public:
            SelectClass();
            void Set_Owner(StripClass& strip, int slot);
            // Hovered and input not locked.
            bool Is_Hovered() const;
            void Mouse_Enter();
            void Mouse_Leave();
            void OnMouseEnter() override { Mouse_Enter(); }
            void OnMouseLeave() override { Mouse_Leave(); }
            // The production order of a click on the cameo; always true.
            bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
            StripClass* Strip;
            int Slot;
            bool IsHovering;
        };

        // Places the column's cameo buttons for the rows that fit.
        void Init_IO(int column);
        // Adds the shown cameo buttons to the gadget list (Activate unlinks each first), or takes all
        // of the column's out; Add_Buttons and Remove_Buttons also set and clear IsActive.
        void Activate();
        void Deactivate();
        void Add_Buttons();
        void Remove_Buttons();
        // Asks for rows of scrolling; false when the list cannot move that way.
        bool Scroll(bool up, int rows);
        bool Step(bool up);
        bool Page(bool up);
        // The column's ticks, drawing and texts; the cameos' own work.
        void AI(int& key, Point2D const& point);
        void Draw_It(bool complete);
        WCHAR const* Help_Text(int slot);
        void Init_Clear();
        // The strip lists at least one buildable.
        bool Has_Buildables() const;
        // Refuses a full strip or an item already listed; speaks, inserts in order and flags.
        bool Add(RTTIType kind, int index);
        // Inserts in sort order without checks (the caller checked room and duplicates).
        void Insert_Buildable(RTTIType kind, int index);
        // Whether the candidate goes before the listed entry.
        static bool SortsBefore(RTTIType kind1, int index1, RTTIType kind2, int index2);
        // Drops what can no longer be built; true when the strip changed.
        bool Recalc();
        bool Factory_Link(FactoryClass* factory, RTTIType kind, int index);
        bool Abandon_Production(FactoryClass* factory);
        // The frames per step of a cameo's estimate for a build time: its 54 steps take at least
        // the event lead, at most 255 frames each.
        static int Estimate_Delay(int build_time);
        // The progress shown for the entry at that position (0 to 54).
        int Get_Progress(int entry) const;
        void Set_Flash(int index, int frames);
        static ShapeSet const* Get_Special_Cameo(int super_type);
        void Flag_To_Redraw();
        // The entry of a kind and index, or -1.
        int Find(RTTIType kind, int index) const;

        int ColumnIndex = 0;
        Point2D Origin = Point2D{0, 0};
        bool IsToRedraw = true;
        bool IsBuilding = false;
        bool IsSlideDown = false;
        bool IsSliding = false;
        bool IsActive = false;
        int TopRow = 0;
        int RowsToScroll = 0;
        int SlidePixels = 0;
        int DrawnSlidePixels = 0;
        int CameoCount = 0;
        StripEntry Cameos[MAX_ENTRIES];

        static SelectClass SelectButton[COLUMNS * BUTTONS_PER_COLUMN];
        static ShapeSet const* DarkenShapes;
        static bool DarkenShapesAllocated;
    };

    // The gadget under the sidebar's background: a click there reaches nothing behind it.
    class SBGadgetClass : public GadgetClass {
    public:
        SBGadgetClass() : GadgetClass(0, 0, 1, 1, INPUT_LEFT_UP) {}
        bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    };

    SidebarClass();
    SidebarClass(NoInitClass const& x);

    void One_Time() override;
    void Init_Clear() override;
    void Init_IO() override;
    void AI(int& key, int x, int y) override;
    void Draw_It(bool complete) override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream) override;
    WCHAR const* Help_Text(int id) override;
    void Reposition_Sidebar() override;
    void DisposeOfArt() override;
    void Init_For_House() override;
    // 1 shows, 0 hides, -1 toggles: 1 when the state changed, 0 when not; a refused call answers
    // the state as it is.
    virtual int Activate(int control);

    // The repair and the demolish states: 1 on, 0 off, -1 toggles; the previous value.
    bool Activate_Repair(int control);
    bool Activate_Demolish(int control);
    // In a multiplayer game the main loop is asked for dialog 8.
    void Zoom_Mode_Control();

    // The side-dependent vertical values, and the sidebar's rectangle with the values that follow
    // from the screen's width and height.
    static void Recalc_Layout();
    static void Recalc_Horizontal_Layout();
    // The cameo rows that fit, the cameos they show, and the sizes of n cameos.
    static int Max_Visible();
    static int Get_Doubled_Row_Count();
    static int Cameos_Width(int n);
    static int Cameos_Height(int n);
    // Side 0 lays the art out a few pixels differently.
    static bool Is_Side_0();

    void Select_Tab(int tab);
    void Activate_Tab(int tab);
    void Update_Build_Buttons();
    void Enable_Column_Button(int column);
    void Update_Column_Availability(int column);
    // Keyboard scrolling by a row (refused while a dialog is open) and by a page; -1 the shown column.
    bool Scroll(bool up, int column);
    bool Page(bool up, int column);

    // Copies the sidebar's surface to the screen.
    void Blit_Sidebar(bool forced);
    // The part of the sidebar's surface a copy takes: the whole when forced, the rows below the
    // radar when only the blit flag asks and nothing is dirty, else the dirty rectangle.
    static TRect<int> Blit_Area(bool forced, TRect<int> const& dirty);
    // Puts a button for the buildable of that kind and index on its strip; true when added.
    bool Add(RTTIType kind, int index);
    // Ties the factory to the cameo of that kind and index; false when no cameo is listed.
    bool Factory_Link(FactoryClass* factory, RTTIType kind, int index);
    // The cameo of that kind and index lets go of its factory; true when one held it.
    bool Abandon_Production(RTTIType kind, int index, FactoryClass* factory);
    // The tab that shows buildables of the kind and index (-1 for none), and a tab to be drawn
    // again.
    static int Which_Tab(RTTIType kind, int index);
    // The tab of a factory's kind and category.
    static int Which_Tab_By_Category(RTTIType kind, int category);
    void Flag_Tab_To_Redraw(int tab);
    void Request_Column_Redraw(int tab);
    void Request_Redraw();
    // The strip of the kind's tab is to be drawn again.
    void Flag_Strip_To_Redraw(RTTIType kind);
    // The type's cameo flashes for that many frames.
    void Flash_Cameo(TechnoTypeClass const* type, int frames);
    // The strips' lists made afresh after the house's buildings changed.
    void Recalc();
    // A techno of the player's left the map: a limited type's cameo may be buildable again.
    void Notice_Object_Change(TechnoClass const* techno);
    // The first tab with cameos, or -1.
    int First_Used_Column() const;
    // The tab button blinks in step with every other one; Stop answers whether it blinked.
    void Start_Tab_Flash(int column);
    bool Stop_Tab_Flash(int column);
    // Prints an item's name under its cameo.
    static void Print_Cameo_Text(WCHAR const* text, Point2D const& point, TRect<int> const& rect, int width);
    // The strips' entries for the display object's save: scroll state and cameos, the factories
    // as save pointers. Read fails (nothing changed) on a count or kind out of range.
    bool Save_Strips(IStream* stream) const;
    bool Load_Strips(IStream* stream);
    // Whether every loaded cameo names a type of its kind on its own strip: the strips are read
    // before the type lists, so a load asks this once every list is in.
    bool Strips_Fit_Types() const;
    // The credits counter changed: the top of the sidebar is to be copied to the screen.
    void Flag_Credits_Blit();

    StripClass Column[COLUMNS];
    int ActiveColumn = 0;
    int RedrawUntilFrame = 0;
    bool IsCameoTextShown = false;
    bool IsOpen = false;
    // The buttons and the shown strip are to be drawn again (kept apart from the chain root's
    // IsToRedraw, which this layer would hide).
    bool IsCameoRefreshPending = false;
    // The whole sidebar is to be drawn again.
    bool IsSidebarRedrawPending = false;
    // The top 16 rows (the credits) are to be copied to the screen.
    bool IsCreditsBlitPending = false;
    // The player owns a building.
    bool IsDemolishActive = false;
    bool IsRepairActive = false;
    // The observer panel's houses and figures.
    enum { OBSERVER_MAX = 8 };
    HouseClass* ObserverHouses[OBSERVER_MAX] = {};
    int ObserverKills[OBSERVER_MAX] = {};
    int ObserverUnits[OBSERVER_MAX] = {};
    int ObserverCredits[OBSERVER_MAX] = {};
    int ObserverSchemes[OBSERVER_MAX] = {};
    int ObserverRanks[OBSERVER_MAX] = {};
    bool IsRankRefreshPending = false;
    void Gather_Observer_Statistics();
    int ObserverCount = 0;

    // The layout, one set for the program.
    static int TopButtonX, TopButtonY, TopButtonSpacing;
    static int TabButtonX, TabButtonY, TabButtonSpacing;
    static int StripLeft, StripTop, CameoWidth, CameoHeight;
    static int SidebarBottomY, SidebarEdgeWidth, SidebarEdgeStep, PowerBarLeft;

    static ShapeButtonClass RepairButton;
    static ShapeButtonClass SellButton;
    static ShapeButtonClass TabButtons[COLUMNS];
    static ShapeButtonClass ScrollUpButton;
    static ShapeButtonClass ScrollDownButton;
    static SBGadgetClass Background;

    // Top, row, bottom and add-on pieces (of seven slots), and the progress clock.
    enum { SHAPE_SLOTS = 7 };
    static ShapeSet const* SidebarShapes[SHAPE_SLOTS];
    static bool SidebarShapesAllocated[SHAPE_SLOTS];
    static ShapeSet const* ClockShapes;
    static bool ClockShapesAllocated;

    // The sidebar's surface is to be copied to the screen; a copy happened since the cursor last
    // came out of the surface.
    static bool IsToBlitSidebar;
    static bool IsToEraseSidebarMouse;
    static WCHAR ButtonHelpBuffer[256];
    static WCHAR CameoHelpBuffer[256];
};

// The sidebar art's drawer, rebuilt for each side.
extern ConvertClass* SidebarDrawer;
