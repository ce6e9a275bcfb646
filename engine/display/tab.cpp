// The tab layer of the display chain: the command bar's layout, its order and team buttons, the
// thumb that folds it, its drawing, and the credits tab at the top of the sidebar.
#include "display/tab.h"

#include <cstdio>
#include <cstring>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "files/loaddata.h"
#include "foundation/globals.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "sound/voc.h"

int NoAdvancedCommand = -1;

char const* CommandBarNames[COMMAND_NAME_COUNT] = {"Team01", "Team02",       "Team03", "TypeSelect",
                                                   "Deploy", "AttackMove",   "Guard",  "Beacon",
                                                   "Stop",   "PlanningMode", "Cheer"};
#if TV2_EDITION_QM
// The expansion's names and its no-command value are its executable's; these are the base game's.
TV2_ORIGINAL_GLOBAL(NoAdvancedCommand, 4, 0)
TV2_ORIGINAL_GLOBAL(CommandBarNames, 4 * COMMAND_NAME_COUNT, 2)
#endif

int TabClass::SlotButton[COMMAND_SLOT_COUNT] = {};
int TabClass::ButtonRows = 0;

// Exact comparison, letter case included.
int TabClass::Command_From_Name(char const* name) {
    if (name == nullptr) return NoAdvancedCommand;
    for (int command = 0; command < COMMAND_NAME_COUNT; ++command) {
        if (CommandBarNames[command] != nullptr && std::strcmp(CommandBarNames[command], name) == 0) {
            return command;
        }
    }
    return NoAdvancedCommand;
}

void TabClass::Set_Command_Position(int command, int position) {
    if (command < 0 || command >= COMMAND_SLOT_COUNT) return;
    SlotButton[command] = position;
}

int TabClass::Get_Command_Position(int command) {
    if (command < 0 || command >= COMMAND_SLOT_COUNT) return NoAdvancedCommand;
    return SlotButton[command];
}

// The listed slots packed against the bar's end, never left of the open thumb.
void TabClass::Set_Button_Count(int count) {
    ButtonRows = count;
    int const left = TabEndRect.X - count * ButtonSlotRect.Width;
    int const thumb = ThumbOpenRect.X + ThumbOpenRect.Width;
    ButtonsLeft = left < thumb ? thumb : left;
}

// ---- The command bar ----

ShapeButtonClass CommandBarStatics::Buttons[COMMAND_SLOT_COUNT];
ShapeButtonClass CommandBarStatics::ButtonA;
ShapeButtonClass CommandBarStatics::ButtonB;

int TabClass::ButtonsLeft = 0;
int TabClass::SlotPitch = 0;
int TabClass::SlotTop = 0;
ShapeSet const* TabClass::ButtonShapes[COMMAND_SLOT_COUNT] = {};
bool TabClass::ButtonShapeAllocated[COMMAND_SLOT_COUNT] = {};
int TabClass::AttackMoveCommand = 0;
int TabClass::BeaconCommand = 0;
int TabClass::CheerCommand = 0;
int TabClass::DeployCommand = 0;
int TabClass::GuardCommand = 0;
int TabClass::PlanningModeCommand = 0;
int TabClass::StopCommand = 0;
int TabClass::Team01Command = 0;
int TabClass::Team02Command = 0;
int TabClass::Team03Command = 0;
int TabClass::TypeSelectCommand = 0;
ShapeSet const* TabClass::TabShape = nullptr;
Surface* TabClass::DrawnOn[DRAWN_SURFACES] = {};
int TabClass::DrawnCount = 0;
bool TabClass::MouseInside = false;
Point2D TabClass::LastMouse = Point2D{0, 0};

namespace {

// Left press and release; the team buttons take the right button's too.
unsigned const COMMAND_FLAGS = INPUT_LEFT_PRESS | INPUT_LEFT_RELEASE;
unsigned const TEAM_FLAGS = COMMAND_FLAGS | INPUT_RIGHT_PRESS | INPUT_RIGHT_RELEASE;

// The tooltips in the order Show_Buttons registers them.
struct CommandTip {
    int* Command;
    char const* Text;
};
CommandTip const COMMAND_TIPS[] = {
    {&TabClass::AttackMoveCommand, "Tip:AttackMove"},
    {&TabClass::BeaconCommand, "Tip:Beacon"},
    {&TabClass::CheerCommand, "Tip:Cheer"},
    {&TabClass::DeployCommand, "Tip:Deploy"},
    {&TabClass::GuardCommand, "Tip:Guard"},
    {&TabClass::PlanningModeCommand, "Tip:PlanningMode"},
    {&TabClass::StopCommand, "Tip:Stop"},
    {&TabClass::Team01Command, "Tip:Team01"},
    {&TabClass::Team02Command, "Tip:Team02"},
    {&TabClass::Team03Command, "Tip:Team03"},
    {&TabClass::TypeSelectCommand, "Tip:TypeSelect"},
};

bool Is_Slot(int position) {
    return position >= 0 && position < COMMAND_SLOT_COUNT;
}

ShapeSet const* Load_Button_Art(char const* name, bool& allocated) {
    allocated = false;
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem_LoadWholeFileEx(name, &allocated));
#else
    return static_cast<ShapeSet const*>(Load_Alloc_Data(name, allocated));
#endif
}

void Play_Rule_Sound(int RulesClass::*sound) {
    if (Rule != nullptr && Rule->*sound >= 0) VocClass::PlayGlobal(Rule->*sound, 1.0f, 8192, nullptr);
}

void Register_Tip(ControlClass* button, char const* text) {
#if TV2_EDITION_QM
    TabClass::SetToolTip(button, text);
#else
    TabClass::Add_Button_ToolTip(button, text);
#endif
}

// A slot that ends right of the folded thumb has no button.
bool Fits(int position) {
    int const x = ButtonSlotRect.X + TabClass::SlotPitch * position;
    return x + ButtonSlotRect.Width <= ThumbClosedRect.X + ThumbClosedRect.Width;
}

// The slot button that serves the command, when the layout gave it one: a command right of the
// folded thumb has a slot but no button of its own, and neither a click nor a tooltip.
ShapeButtonClass* Placed_Button(int command) {
    ShapeButtonClass* const button = TabClass::Get_Button(command);
    if (button == nullptr || !Fits(TabClass::Get_Command_Position(command))) return nullptr;
    if (button->ID != unsigned(TabClass::COMMAND_ID + command)) return nullptr;
    return button;
}

Point2D Mouse_Point() {
    if (MouseCursor == nullptr) return Point2D{0, 0};
    return Point2D{MouseCursor->Get_Mouse_X(), MouseCursor->Get_Mouse_Y()};
}

} // namespace

TabClass::TabClass() : CreditsCounter(), MoneyFlashTimer() {
    AttackMoveCommand = Command_From_Name("AttackMove");
    BeaconCommand = Command_From_Name("Beacon");
    CheerCommand = Command_From_Name("Cheer");
    DeployCommand = Command_From_Name("Deploy");
    GuardCommand = Command_From_Name("Guard");
    PlanningModeCommand = Command_From_Name("PlanningMode");
    StopCommand = Command_From_Name("Stop");
    Team01Command = Command_From_Name("Team01");
    Team02Command = Command_From_Name("Team02");
    Team03Command = Command_From_Name("Team03");
    TypeSelectCommand = Command_From_Name("TypeSelect");
    Planning_Set_Sink(static_cast<INoticeSink*>(this));
}

ShapeButtonClass* TabClass::Get_Button(int command) {
    int const position = Get_Command_Position(command);
    return Is_Slot(position) ? &CommandBarStatics::Buttons[position] : nullptr;
}

TRect<int> TabClass::Get_Button_Rect(int command) {
    int const position = Get_Command_Position(command);
    return TRect<int>(ButtonSlotRect.X + SlotPitch * position, SlotTop, ButtonSlotRect.Width,
                      ButtonSlotRect.Height);
}

bool TabClass::Is_Team_Command(int command) {
    return command >= Team01Command && command <= Team03Command;
}

int TabClass::Team_Number(int command) {
    return command - Team01Command + 1;
}

void TabClass::Load_Button_Shapes() {
    Free_Button_Shapes();
    for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Button%02d.SHP", i);
        bool allocated = false;
        ButtonShapes[i] = Load_Button_Art(name, allocated);
        ButtonShapeAllocated[i] = ButtonShapes[i] != nullptr && allocated;
    }
}

void TabClass::Free_Button_Shapes() {
    for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) Free_Button_Shape(i);
}

void TabClass::Free_Button_Shape(int command) {
    if (command < 0 || command >= COMMAND_SLOT_COUNT) return;
    // The slot buttons only borrow the art.
    for (ShapeButtonClass& button : CommandBarStatics::Buttons)
        if (button.Shapes == ButtonShapes[command] && button.Shapes != nullptr) button.Set_Shape(nullptr);
    if (ButtonShapeAllocated[command] && ButtonShapes[command] != nullptr)
        delete[] reinterpret_cast<char const*>(ButtonShapes[command]);
    ButtonShapeAllocated[command] = false;
    ButtonShapes[command] = nullptr;
}

void TabClass::Init_Shape_Button(ShapeButtonClass* button, unsigned id, unsigned flags) {
    if (button == nullptr) return;
    button->Drawer = SidebarDrawer;
    button->DrawToSidebar = false;
    button->IsOn = false;
    button->IsPressed = false;
    button->ToggleType = ToggleClass::TOGGLE_PUSH;
    button->ReflectsOnState = false;
    button->Flags = flags;
    button->ID = id;
}

#if TV2_EDITION_QM
void TabClass::SetToolTip(ControlClass* button, char const* text) {
#else
void TabClass::Add_Button_ToolTip(ControlClass* button, char const* text) {
#endif
    if (button == nullptr || ToolTips == nullptr) return;
    ToolTips->Remove(button->ID);
    ToolTip tip{};
    tip.ID = button->ID;
    tip.Region = TRect<int>(button->X, button->Y, button->Width, button->Height);
    tip.Text = text;
    tip.IsAnchored = false;
    ToolTips->Add(&tip);
}

void TabClass::Setup_Command_Buttons() {
    for (ShapeButtonClass& button : CommandBarStatics::Buttons) button.Set_Shape(nullptr);
    for (int command = 0; command < COMMAND_SLOT_COUNT; ++command) {
        int const position = SlotButton[command];
        if (!Is_Slot(position) || !Fits(position)) continue;
        int const x = ButtonSlotRect.X + SlotPitch * position;
        ShapeButtonClass& button = CommandBarStatics::Buttons[position];
        Init_Shape_Button(&button, COMMAND_ID + command, COMMAND_FLAGS);
        button.Set_Position(x, SlotTop);
        button.Set_Shape(ButtonShapes[command]);
    }
    if (ShapeButtonClass* const planning = Get_Button(PlanningModeCommand)) {
        planning->ToggleType = ToggleClass::TOGGLE_FLIP;
        planning->ReflectsOnState = true;
    }
    for (int team : {Team01Command, Team02Command, Team03Command})
        if (ShapeButtonClass* const button = Get_Button(team)) button->Flags = TEAM_FLAGS;
}

void TabClass::Setup_Thumb_Buttons() {
    Init_Shape_Button(&CommandBarStatics::ButtonA, THUMB_OPEN_ID, COMMAND_FLAGS);
    CommandBarStatics::ButtonA.Set_Position(ThumbOpenRect.X, ThumbOpenRect.Y);
    CommandBarStatics::ButtonA.Set_Shape(TabThumbShape);
    Init_Shape_Button(&CommandBarStatics::ButtonB, THUMB_CLOSED_ID, COMMAND_FLAGS);
    CommandBarStatics::ButtonB.Set_Position(ThumbClosedRect.X, ThumbClosedRect.Y);
    CommandBarStatics::ButtonB.Set_Shape(TabThumbShape);
}

void TabClass::Add_Command_Buttons() {
    for (ShapeButtonClass& button : CommandBarStatics::Buttons) {
        Remove_A_Button(button);
        Add_A_Button(button);
    }
}

void TabClass::Remove_Command_Buttons() {
    for (ShapeButtonClass& button : CommandBarStatics::Buttons) Remove_A_Button(button);
}

void TabClass::Show_Buttons() {
    Add_Command_Buttons();
    Remove_A_Button(CommandBarStatics::ButtonA);
    Add_A_Button(CommandBarStatics::ButtonA);
    for (CommandTip const& tip : COMMAND_TIPS) Register_Tip(Placed_Button(*tip.Command), tip.Text);
    Register_Tip(&CommandBarStatics::ButtonA, "Tip:ThumbOpen");
}

void TabClass::Hide_Buttons() {
    Remove_Command_Buttons();
    Remove_A_Button(CommandBarStatics::ButtonA);
    if (ToolTips == nullptr) return;
    // By slot, not by fit: the layout may have changed since the tooltips went up.
    for (CommandTip const& tip : COMMAND_TIPS)
        if (Get_Button(*tip.Command) != nullptr) ToolTips->Remove(COMMAND_ID + *tip.Command);
    ToolTips->Remove(THUMB_OPEN_ID);
}

void TabClass::Show_Thumb_Button() {
    Remove_A_Button(CommandBarStatics::ButtonB);
    Add_A_Button(CommandBarStatics::ButtonB);
    Register_Tip(&CommandBarStatics::ButtonB, "Tip:ThumbClosed");
}

void TabClass::Hide_Thumb_Button() {
    Remove_A_Button(CommandBarStatics::ButtonB);
    if (ToolTips != nullptr) ToolTips->Remove(THUMB_CLOSED_ID);
}

void TabClass::Close_Thumb() {
    if (!IsThumbOpen) return;
    Hide_Buttons();
    IsThumbOpen = false;
    Show_Thumb_Button();
    IsTabToRedraw = true;
    Flag_To_Redraw(0);
}

void TabClass::Open_Thumb() {
    if (IsThumbOpen) return;
    Hide_Thumb_Button();
    IsThumbOpen = true;
    Show_Buttons();
    IsTabToRedraw = true;
    Flag_To_Redraw(0);
}

void TabClass::Flash_Money() {
    IsTabToRedraw = true;
    Flag_To_Redraw(0);
    MoneyFlashTimer = 7;
}

void TabClass::Redraw_Tab() {
    IsTabToRedraw = true;
    Flag_To_Redraw(0);
}

void TabClass::Init_For_House() {
    SidebarClass::Init_For_House();
    Load_Button_Shapes();
    SlotPitch = ButtonSlotRect.Width;
    SlotTop = TabBarRect.Y;
    ButtonsLeft = TabEndRect.X - ButtonRows * SlotPitch;
    CreditsCounter.Current = 0;
}

void TabClass::DisposeOfArt() {
    SidebarClass::DisposeOfArt();
    Free_Button_Shapes();
}

void TabClass::Init_IO() {
    SidebarClass::Init_IO();
    if (Debug_Map || !Is_Sidebar_Art_Loaded()) return;
    Setup_Command_Buttons();
    Setup_Thumb_Buttons();
    // The sidebar listed the bar again before the buttons moved: their tooltips follow them.
    if (IsOpen) {
        if (IsThumbOpen) {
            Show_Buttons();
        } else {
            Show_Thumb_Button();
        }
    }
}

int TabClass::Activate(int control) {
    int const result = SidebarClass::Activate(control);
    if (result == 0) return result;
    if (IsOpen) {
        if (IsThumbOpen) {
            Show_Buttons();
        } else {
            Show_Thumb_Button();
        }
    } else {
        if (IsThumbOpen) {
            Hide_Buttons();
        } else {
            Hide_Thumb_Button();
        }
    }
    Flag_To_Redraw(2);
    return result;
}

void TabClass::AI(int& key, int x, int y) {
    if (MoneyFlashTimer.Value() == 1) {
        IsTabToRedraw = true;
        Flag_To_Redraw(0);
    }
    TRect<int> const area(TabBarRect.X, TabBarRect.Y, RB_Sidebar_X(TacticalRect.Width), Tab_Bar_Height() - 2);
    if (area.Is_Within(Point2D{x, y})) Override_Mouse_Shape(0, false);

    if (key >= KEY_COMMAND && key < KEY_COMMAND + COMMAND_SLOT_COUNT) {
        int const command = key - KEY_COMMAND;
        if (command == AttackMoveCommand) {
            Command_Attack_Move();
        } else if (command == BeaconCommand) {
            Command_Beacon();
        } else if (command == CheerCommand) {
            Command_Cheer();
        } else if (command == DeployCommand) {
            Command_Deploy();
        } else if (command == GuardCommand) {
            Command_Guard();
        } else if (command == StopCommand) {
            Command_Stop();
        } else if (command == PlanningModeCommand) {
            ShapeButtonClass const* const button = Get_Button(command);
            if (button != nullptr && button->IsOn) {
                Command_Planning_Mode_On(true);
            } else {
                Command_Planning_Mode_Off(true);
            }
        } else if (command == TypeSelectCommand) {
            Command_Type_Select();
        } else if (Is_Team_Command(command)) {
            int const team = Team_Number(command);
            if (Group_Count(team) == 0) {
                Group_Assign(team);
            } else if (!Group_Is_All_Selected(team)) {
                Group_Select(team);
            } else {
                Group_Reselect(team);
            }
        }
    } else if (key >= KEY_COMMAND_RIGHT && key < KEY_COMMAND_RIGHT + COMMAND_SLOT_COUNT) {
        int const command = key - KEY_COMMAND_RIGHT;
        if (Is_Team_Command(command)) Group_Clear(Team_Number(command));
    } else if (key == KEY_THUMB_CLOSED) {
        // A defeated player watching the game keeps the bar folded.
        if (!MuteSWLaunches) {
            Play_Rule_Sound(&RulesClass::GUIOpenSound);
            if (!IsThumbOpen) Open_Thumb();
        }
    } else if (key == KEY_THUMB_OPEN) {
        Play_Rule_Sound(&RulesClass::GUICloseSound);
        Close_Thumb();
    }

    CreditsCounter.AI(false);
    SidebarClass::AI(key, x, y);
}

void TabClass::Draw_Credits_Tab() {
    if (SidebarSurface != nullptr && SidebarDrawer != nullptr && TabBackShape != nullptr)
        Draw_Shape(*SidebarSurface, *SidebarDrawer, TabBackShape, 0, Point2D{0, 0},
                   SidebarSurface->Get_Rect(), SHAPE_FLAG_NORMAL, nullptr, 0, ZGRADIENT_0, 1000);
    IsToBlitSidebar = true;
}

void TabClass::Draw_It(bool complete) {
    Surface* const surface = LogicalSurface;
    Point2D const mouse = Mouse_Point();
    bool const inside = TabBarRect.Is_Within(mouse);
    bool const moved = mouse.X != LastMouse.X || mouse.Y != LastMouse.Y;
    // A change makes every back surface's copy of the bar stale, not only the current one's.
    bool changed = complete || IsTabToRedraw || (MouseInside && !inside) || (inside && moved);
    for (int command = 0; command < COMMAND_SLOT_COUNT && !changed; ++command) {
        ShapeButtonClass const* const button = Get_Button(command);
        if (button != nullptr && button->Is_To_Redraw()) changed = true;
    }
    if (changed) DrawnCount = 0;
    bool redraw = changed || DrawnCount == 0;
    if (!redraw) {
        bool listed = false;
        for (int i = 0; i < DrawnCount; ++i) listed = listed || DrawnOn[i] == surface;
        redraw = !listed;
    }
    MouseInside = inside;
    LastMouse = mouse;

    if (!Debug_Map) {
        Draw_Credits_Tab();
        CreditsCounter.Graphic_Logic(true);
        if (!redraw) {
            IsTabDrawn = false;
        } else {
            if (surface != nullptr && SidebarDrawer != nullptr) {
                TRect<int> const clip = surface->Get_Rect();
                TRect<int> left_clip = clip;
                left_clip.Width = TabBarRect.Width;
                auto piece = [&](ShapeSet const* shape, int x, int y, TRect<int> const& within) {
                    if (shape != nullptr)
                        Draw_Shape(*surface, *SidebarDrawer, shape, 0, Point2D{x, y}, within,
                                   SHAPE_FLAG_NORMAL, nullptr, 0, ZGRADIENT_0, 1000);
                };
                piece(TabLeftShape, TabBarRect.X, TabBarRect.Y, left_clip);
                TRect<int> const& thumb = IsThumbOpen ? ThumbOpenRect : ThumbClosedRect;
                piece(TabThumbShape, thumb.X, thumb.Y, clip);
                if (IsThumbOpen) {
                    for (int i = 0; i < TabTileCount; ++i)
                        piece(TabTileShape, ButtonSlotRect.X + i * ButtonSlotRect.Width, TabBarRect.Y, clip);
                    for (int command = 0; command < COMMAND_SLOT_COUNT; ++command) {
                        ShapeButtonClass* const button = Get_Button(command);
                        if (button == nullptr || button->Shapes == nullptr) continue;
                        button->Draw_Me(true);
                        button->IsToRedraw = false;
                    }
                }
                piece(TabRightShape, TabEndRect.X, IsThumbOpen ? TabBarRect.Y : ThumbClosedRect.Y, clip);
                (IsThumbOpen ? CommandBarStatics::ButtonA : CommandBarStatics::ButtonB).Draw_Me(true);
            }
            IsTabToRedraw = false;
            IsTabDrawn = true;
            for (int i = DRAWN_SURFACES - 1; i > 0; --i) DrawnOn[i] = DrawnOn[i - 1];
            DrawnOn[0] = surface;
            if (DrawnCount < DRAWN_SURFACES) ++DrawnCount;
        }
    }
    SidebarClass::Draw_It(complete);
}

#if TV2_EDITION_QM
LONG STDMETHODCALLTYPE TabClass::INoticeSink_Unknown(DWORD code, DWORD) {
#else
int TabClass::Unknown_Virtual_0(int code, long) {
#endif
    enum { PLANNING_STARTED = 4551, PLANNING_ENDED = 4552 };
    if (code != PLANNING_STARTED && code != PLANNING_ENDED) return 0;
    // Turning the button does not switch planning mode a second time.
    if (ShapeButtonClass* const button = Get_Button(PlanningModeCommand)) {
        if (code == PLANNING_STARTED && !button->IsOn) button->Turn_On();
        if (code == PLANNING_ENDED && button->IsOn) button->Turn_Off();
    }
    return 1;
}

int tv2_native_team_button_at(int x, int y) {
    if (!Map.IsThumbOpen) return 0;
    Point2D const point{x, y};
    for (int team : {TabClass::Team01Command, TabClass::Team02Command, TabClass::Team03Command}) {
        ShapeButtonClass const* const button = TabClass::Get_Button(team);
        if (button == nullptr || !button->Is_Enabled()) continue;
        if (TabClass::Get_Button_Rect(team).Is_Within(point)) return TabClass::Team_Number(team);
    }
    return 0;
}
