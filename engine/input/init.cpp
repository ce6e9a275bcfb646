// The keyboard commands of both editions with their names, texts and key rules, and their creation
// at start-up with the key file's and the three fixed bindings.
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "session/queue.h"
#include "session/session.h"

namespace {

// Defines the keyboard commands as small classes derived from CommandClass and creates them at
// start-up. Macros write the repeated name and label methods, so most classes add only an Execute
// that hands over to the function doing the work. Init_Commands fills AllCommands first,
// Init_Hotkeys then binds the key file's entries by looking their names up in that list, and the
// fixed keys come last. The numbered commands write their texts into shared global buffers, so a
// returned name or label holds only until the next one is asked for.
constexpr int COMMAND_MODIFIERS = KN_SHIFT_BIT | KN_CTRL_BIT | KN_ALT_BIT;

// A key event carries the release bit when the key comes up, so a clear bit means it went down.
// Key number 0, which Execute_Command passes, counts as a press too.
bool Is_Press(int key) {
    return (key & KN_RLSE_BIT) == 0;
}

// A number format from the player's string table, filled with one number: the first %d, %i or %u
// (with its flags and width) takes it, "%%" is a percent sign, any other conversion stays as text.
// The text is cut to fit the buffer.
void Format_Number_Text(WCHAR* out, int size, WCHAR const* format, int number) {
    // Number of characters written so far, and also the place of the next one. It never passes
    // size - 1.
    int at = 0;
    // Drops characters once size - 1 are written, which keeps the last slot for the terminating
    // zero: a buffer of 128 takes at most 127 characters of text.
    auto put = [&](WCHAR c) {
        if (at < size - 1) out[at++] = c;
    };
    // Set once the number has been placed; later conversions are then copied as text, since there
    // is only one number to give.
    bool used = false;
    // The index moves inside the body because a conversion spans several characters. A null format
    // skips the loop and leaves an empty string.
    for (int i = 0; format != nullptr && format[i] != 0 && at < size - 1;) {
        if (format[i] != u'%') {
            put(format[i++]);
            continue;
        }
        // Tested before flags and width are read, so that the second percent sign is not taken for
        // an unknown conversion. When the percent sign ends the format, this reads the terminating
        // zero, which is still inside the string.
        if (format[i + 1] == u'%') {
            put(u'%');
            i += 2;
            continue;
        }
        // j reads ahead while i stays on the percent sign, so that a conversion that turns out not
        // to be usable can still be copied from its start.
        int j = i + 1;
        bool left = false;
        bool zero = false;
        // Plus and space are stepped over so that the conversion is still recognised, but they
        // have no effect on the output.
        while (format[j] == u'-' || format[j] == u'0' || format[j] == u'+' || format[j] == u' ') {
            left = left || format[j] == u'-';
            zero = zero || format[j] == u'0';
            j++;
        }
        // The limit of 8 lets the digits reach at most seven characters past the percent sign, so
        // the width cannot overflow an int. With "%05d" the 0 is taken as a flag and the width is
        // 5. A longer width leaves a digit where the conversion letter should be, and the whole
        // conversion is copied as text.
        int width = 0;
        while (format[j] >= u'0' && format[j] <= u'9' && j - i < 8) width = width * 10 + (format[j++] - u'0');
        // Only the percent sign is copied here and the scan goes on right behind it, so the rest
        // follows as ordinary text: "%s" comes out as "%s", and so does a second "%d" as "%d".
        if (used || (format[j] != u'd' && format[j] != u'i' && format[j] != u'u')) {
            put(format[i++]);
            continue;
        }
        used = true;
        // With a 32-bit int the longest text is "-2147483648", 11 characters and the terminator,
        // so 16 are enough.
        char digits[16];
        // For %u the same bits are read as unsigned, so -1 becomes 4294967295. Widening to long
        // long lets one print format serve both cases.
        long long const value = format[j] == u'u' ? (long long)(unsigned)number : (long long)number;
        int const count = std::snprintf(digits, sizeof digits, "%lld", value);
        // Padding is what the width asks for beyond the digits: 7 with "%03d" has count 1 and pad
        // 2 and gives "007". A number longer than the width is written in full.
        int const pad = width > count ? width - count : 0;
        if (!left) {
            for (int k = 0; k < pad; k++) put(zero ? u'0' : u' ');
        }
        for (int k = 0; k < count; k++) put(WCHAR(digits[k]));
        // With the minus flag the padding goes behind the number and is made of spaces, even when
        // the zero flag is set as well: 7 with "%-03d" gives "7" and two spaces.
        if (left) {
            for (int k = 0; k < pad; k++) put(u' ');
        }
        // Goes on behind the conversion letter, so flags, width and letter do not appear in the
        // text.
        i = j + 1;
    }
    // The terminator fits because put stops one short of the end. A size of 0 or less writes
    // nothing at all, not even the terminator.
    if (size > 0) out[at] = 0;
}

} // namespace

// One class per command: the unique name, the three labels and, after them, any members of its own.
#define COMMAND_CLASS(CLASS, NAME, DISPLAY, CATEGORY, DESCRIPTION, ...)                                      \
    class CLASS final : public CommandClass {                                                                \
    public:                                                                                                  \
        char const* Get_Unique_Name() const override { return NAME; }                                        \
        WCHAR const* Get_Display_Name() const override { return StringTable::LoadString(DISPLAY); }          \
        WCHAR const* Get_Category() const override { return StringTable::LoadString(CATEGORY); }             \
        WCHAR const* Get_Description() const override { return StringTable::LoadString(DESCRIPTION); }       \
        void Execute(int key) const override;                                                                \
        __VA_ARGS__                                                                                          \
    };

// A numbered command (teams, taunts): its name and its two format texts carry its Number.
#define NUMBERED_COMMAND_CLASS(CLASS, PATTERN, DISPLAY, CATEGORY, DESCRIPTION)                               \
    class CLASS final : public CommandClass {                                                                \
    public:                                                                                                  \
        explicit CLASS(int number) : Number(number) {}                                                       \
        char const* Get_Unique_Name() const override {                                                       \
            std::snprintf(CommandNameBuffer, sizeof CommandNameBuffer, PATTERN, Number);                     \
            return CommandNameBuffer;                                                                        \
        }                                                                                                    \
        WCHAR const* Get_Display_Name() const override {                                                     \
            Format_Number_Text(CommandTextBuffer, 128, StringTable::LoadString(DISPLAY), Number);            \
            return CommandTextBuffer;                                                                        \
        }                                                                                                    \
        WCHAR const* Get_Category() const override { return StringTable::LoadString(CATEGORY); }             \
        WCHAR const* Get_Description() const override {                                                      \
            Format_Number_Text(CommandTextBuffer, 128, StringTable::LoadString(DESCRIPTION), Number);        \
            return CommandTextBuffer;                                                                        \
        }                                                                                                    \
        void Execute(int key) const override;                                                                \
        int Number;                                                                                          \
    };

// The key rules of the commands that differ from the base: taking the key with modifiers, running
// on the release too, and dropping waiting repeats of a press.
#define TAKES_MODIFIED(MASK)                                                                                 \
    bool PreventCombinationOverride(int key) const override {                                                \
        return (key & (MASK)) != 0;                                                                          \
    }
// For commands that last while their key is held. The base class lets only the press through, and
// without the release Execute would not learn that the mode has to end. Repeats are dropped after
// the press only, as a held key can leave more copies of it waiting.
#define RUNS_ON_RELEASE_AND_DROPS_REPEATS                                                                    \
    bool ExtraTriggerCondition(int) const override {                                                         \
        return true;                                                                                         \
    }                                                                                                        \
    bool DiscardKeyRepeats(int key) const override {                                                         \
        return Is_Press(key);                                                                                \
    }

// The two debug commands have fixed texts.
class MultiplayerDebugCommandClass final : public CommandClass {
public:
    // The key file and Execute_Command find a command by exactly this string, so it has to stay
    // the same even when the class or its texts are renamed.
    char const* Get_Unique_Name() const override { return "MultiplayerDebug"; }
    WCHAR const* Get_Display_Name() const override { return u"Multiplayer debug info"; }
    WCHAR const* Get_Category() const override { return u"Debug"; }
    WCHAR const* Get_Description() const override { return u"Turns multiplayer debug on or off."; }
    void Execute(int key) const override;
};

// Like the command above, it is created only when Session.MultiplayerDebug is set as Init_Commands
// runs. Otherwise its name is unknown, and neither a key nor Execute_Command can reach it.
class MultiplayerSyncCommandClass final : public CommandClass {
public:
    char const* Get_Unique_Name() const override { return "ExtraSyncChecking"; }
    WCHAR const* Get_Display_Name() const override { return u"Game sync logging"; }
    WCHAR const* Get_Category() const override { return u"Debug"; }
    WCHAR const* Get_Description() const override { return u"Turns extra game sync logging on or off."; }
    void Execute(int key) const override;
};

// The second argument is the unique name. It must not be repeated among the commands, because
// Init_Hotkeys keeps only the first command of each name. The three labels after it are looked up
// in the string table at each call, and a last argument, where present, puts overrides of the key
// rules into the class.
COMMAND_CLASS(FollowCommandClass, "Follow", "TXT_FOLLOW", "TXT_INTERFACE", "TXT_FOLLOW_DESC")
COMMAND_CLASS(View1CommandClass, "View1", "TXT_VIEW_BOOKMARK1", "TXT_INTERFACE", "TXT_VIEW_BOOKMARK1_DESC")
COMMAND_CLASS(View2CommandClass, "View2", "TXT_VIEW_BOOKMARK2", "TXT_INTERFACE", "TXT_VIEW_BOOKMARK2_DESC")
COMMAND_CLASS(View3CommandClass, "View3", "TXT_VIEW_BOOKMARK3", "TXT_INTERFACE", "TXT_VIEW_BOOKMARK3_DESC")
COMMAND_CLASS(View4CommandClass, "View4", "TXT_VIEW_BOOKMARK4", "TXT_INTERFACE", "TXT_VIEW_BOOKMARK4_DESC")
COMMAND_CLASS(SetView1CommandClass, "SetView1", "TXT_SET_BOOKMARK1", "TXT_INTERFACE",
              "TXT_SET_BOOKMARK1_DESC")
COMMAND_CLASS(SetView2CommandClass, "SetView2", "TXT_SET_BOOKMARK2", "TXT_INTERFACE",
              "TXT_SET_BOOKMARK2_DESC")
COMMAND_CLASS(SetView3CommandClass, "SetView3", "TXT_SET_BOOKMARK3", "TXT_INTERFACE",
              "TXT_SET_BOOKMARK3_DESC")
COMMAND_CLASS(SetView4CommandClass, "SetView4", "TXT_SET_BOOKMARK4", "TXT_INTERFACE",
              "TXT_SET_BOOKMARK4_DESC")
COMMAND_CLASS(OptionsCommandClass, "Options", "TXT_OPTIONS", "TXT_INTERFACE", "TXT_OPTIONS_DESC")
COMMAND_CLASS(SidebarUpCommandClass, "SidebarUp", "TXT_SIDEBAR_UP", "TXT_INTERFACE", "TXT_SIDEBAR_UP_DESC")
COMMAND_CLASS(SidebarDownCommandClass, "SidebarDown", "TXT_SIDEBAR_DOWN", "TXT_INTERFACE",
              "TXT_SIDEBAR_DOWN_DESC")
#if !TV2_EDITION_QM
COMMAND_CLASS(LSidebarUpCommandClass, "LeftSidebarUp", "TXT_LSIDEBAR_UP", "TXT_INTERFACE",
              "TXT_LSIDEBAR_UP_DESC")
COMMAND_CLASS(RSidebarUpCommandClass, "RightSidebarUp", "TXT_RSIDEBAR_UP", "TXT_INTERFACE",
              "TXT_RSIDEBAR_UP_DESC")
COMMAND_CLASS(LSidebarDownCommandClass, "LeftSidebarDown", "TXT_LSIDEBAR_DOWN", "TXT_INTERFACE",
              "TXT_LSIDEBAR_DOWN_DESC")
COMMAND_CLASS(RSidebarDownCommandClass, "RightSidebarDown", "TXT_RSIDEBAR_DOWN", "TXT_INTERFACE",
              "TXT_RSIDEBAR_DOWN_DESC")
COMMAND_CLASS(SidebarPageUpCommandClass, "SidebarPageUp", "TXT_SIDEBAR_PGUP", "TXT_INTERFACE",
              "TXT_SIDEBAR_PGUP_DESC")
COMMAND_CLASS(LSidebarPageUpCommandClass, "LeftSidebarPageUp", "TXT_LSIDEBAR_PGUP", "TXT_INTERFACE",
              "TXT_LSIDEBAR_PGUP_DESC")
COMMAND_CLASS(RSidebarPageUpCommandClass, "RightSidebarPageUp", "TXT_RSIDEBAR_PGUP", "TXT_INTERFACE",
              "TXT_RSIDEBAR_PGUP_DESC")
COMMAND_CLASS(SidebarPageDownCommandClass, "SidebarPageDown", "TXT_SIDEBAR_PGDN", "TXT_INTERFACE",
              "TXT_SIDEBAR_PGDN_DESC")
COMMAND_CLASS(LSidebarPageDownCommandClass, "LeftSidebarPageDown", "TXT_LSIDEBAR_PGDN", "TXT_INTERFACE",
              "TXT_LSIDEBAR_PGDN_DESC")
COMMAND_CLASS(RSidebarPageDownCommandClass, "RightSidebarPageDown", "TXT_RSIDEBAR_PGDN", "TXT_INTERFACE",
              "TXT_RSIDEBAR_PGDN_DESC")
#endif
COMMAND_CLASS(CenterREventCommandClass, "CenterOnRadarEvent", "TXT_RADAR_EVENT", "TXT_INTERFACE",
              "TXT_RADAR_EVENT_DESC")
COMMAND_CLASS(BeaconPlacementCommandClass, "PlaceBeacon", "TXT_PLACE_BEACON", "TXT_INTERFACE",
              "TXT_PLACE_BEACON_DESC")
COMMAND_CLASS(ToggleSellCommandClass, "ToggleSell", "TXT_SELL_MODE", "TXT_INTERFACE", "TXT_SELL_MODE_DESC")
COMMAND_CLASS(ToggleRepairCommandClass, "ToggleRepair", "TXT_REPAIR_MODE", "TXT_INTERFACE",
              "TXT_REPAIR_MODE_DESC")
COMMAND_CLASS(AllianceCommandClass, "ToggleAlliance", "TXT_ALLIANCE", "TXT_CONTROL", "TXT_ALLIANCE_DESC")
COMMAND_CLASS(CenterBaseCommandClass, "CenterBase", "TXT_CENTER_BASE", "TXT_SELECTION",
              "TXT_CENTER_BASE_DESC")
COMMAND_CLASS(CenterViewCommandClass, "CenterView", "TXT_CENTER_VIEW", "TXT_SELECTION",
              "TXT_CENTER_VIEW_DESC")
COMMAND_CLASS(ScatterCommandClass, "ScatterObject", "TXT_SCATTER", "TXT_CONTROL", "TXT_SCATTER_DESC")
COMMAND_CLASS(GuardCommandClass, "GuardObject", "TXT_GUARD", "TXT_CONTROL", "TXT_GUARD_DESC")
COMMAND_CLASS(StopCommandClass, "StopObject", "TXT_STOP_OBJECT", "TXT_CONTROL", "TXT_STOP_OBJECT_DESC")
COMMAND_CLASS(AllToCheerCommandClass, "AllToCheer", "Cmnd:AllCheer", "TXT_CONTROL", "Cmnd:AllCheerDesc")
COMMAND_CLASS(DeployCommandClass, "DeployObject", "TXT_DEPLOY_OBJECT", "TXT_CONTROL",
              "TXT_DEPLOY_OBJECT_DESC")
COMMAND_CLASS(PrevObjectCommandClass, "PreviousObject", "TXT_PREV_OBJECT", "TXT_SELECTION",
              "TXT_PREV_OBJECT_DESC")
COMMAND_CLASS(NextObjectCommandClass, "NextObject", "TXT_NEXT_OBJECT", "TXT_SELECTION",
              "TXT_NEXT_OBJECT_DESC")
COMMAND_CLASS(PlanningModeCommandClass, "PlanningMode", "Cmnd:PlanningMode", "TXT_CONTROL",
              "Cmnd:PlanningModeDesc", TAKES_MODIFIED(COMMAND_MODIFIERS) RUNS_ON_RELEASE_AND_DROPS_REPEATS)
COMMAND_CLASS(CombatantSelectCommandClass, "CombatantSelect", "Cmnd:CombatantSelect", "TXT_SELECTION",
              "Cmnd:CombatantSelectDesc", TAKES_MODIFIED(KN_SHIFT_BIT))
COMMAND_CLASS(TypeSelectCommandClass, "TypeSelect", "Cmnd:TypeSelect", "TXT_SELECTION", "Cmnd:TypeSelectDesc",
              TAKES_MODIFIED(KN_SHIFT_BIT) RUNS_ON_RELEASE_AND_DROPS_REPEATS)
COMMAND_CLASS(HealthNavCommandClass, "HealthNav", "Cmnd:HealthNavigation", "TXT_SELECTION",
              "Cmnd:HealthNavigationDesc", TAKES_MODIFIED(KN_SHIFT_BIT))
COMMAND_CLASS(VeterancyNavCommandClass, "VeterancyNav", "Cmnd:VetNavigation", "TXT_SELECTION",
              "Cmnd:VetNavigationDesc", TAKES_MODIFIED(KN_SHIFT_BIT))
COMMAND_CLASS(SetStructureTabCommandClass, "StructureTab", "TXT_STRUCTURE_TAB", "TXT_INTERFACE",
              "TXT_STRUCTURE_TAB_DESC")
COMMAND_CLASS(SetDefenseTabCommandClass, "DefenseTab", "TXT_DEFENSE_TAB", "TXT_INTERFACE",
              "TXT_DEFENSE_TAB_DESC")
COMMAND_CLASS(SetUnitTabCommandClass, "UnitTab", "TXT_UNIT_TAB", "TXT_INTERFACE", "TXT_UNIT_TAB_DESC")
COMMAND_CLASS(SetInfantryTabCommandClass, "InfantryTab", "TXT_INFANTRY_TAB", "TXT_INTERFACE",
              "TXT_INFANTRY_TAB_DESC")
NUMBERED_COMMAND_CLASS(CreateTeamCommandClass, "TeamCreate_%d", "TXT_CREATE_TEAM", "TXT_TEAM",
                       "TXT_CREATE_TEAM_DESC")
NUMBERED_COMMAND_CLASS(SelectTeamCommandClass, "TeamSelect_%d", "TXT_SELECT_TEAM", "TXT_TEAM",
                       "TXT_SELECT_TEAM_DESC")
NUMBERED_COMMAND_CLASS(AddTeamCommandClass, "TeamAddSelect_%d", "TXT_ADD_SELECT_TEAM", "TXT_TEAM",
                       "TXT_ADD_SELECT_TEAM_DESC")
NUMBERED_COMMAND_CLASS(CenterTeamCommandClass, "TeamCenter_%d", "TXT_CENTER_TEAM", "TXT_TEAM",
                       "TXT_CENTER_TEAM_DESC")
NUMBERED_COMMAND_CLASS(TauntCommandClass, "Taunt_%d", "TXT_TAUNT_NUMBER", "TXT_TAUNT", "TXT_TAUNT_DESC")
COMMAND_CLASS(ScreenCaptureCommandClass, "ScreenCapture", "TXT_SCRNCAP", "TXT_INTERFACE", "TXT_SCRNCAP_DESC")
COMMAND_CLASS(PageUserCommandClass, "PageUser", "TXT_PAGEUSER", "TXT_INTERFACE", "TXT_PAGEUSER_DESC")
COMMAND_CLASS(CursorPositionCommandClass, "CursorCheat", "GUI:CursorCheat", "GUI:Debug", "DESC:CursorCheat")
COMMAND_CLASS(DeleteCommandClass, "Delete", "Cmnd:Delete", "TXT_INTERFACE", "Cmnd:DeleteDesc")

#undef COMMAND_CLASS
#undef NUMBERED_COMMAND_CLASS
#undef TAKES_MODIFIED
#undef RUNS_ON_RELEASE_AND_DROPS_REPEATS

void MultiplayerDebugCommandClass::Execute(int) const {
    // Switches the page flag and leaves MultiplayerDebug itself alone; with debugging off the key
    // does nothing.
    if (Session.MultiplayerDebug) Session.MultiplayerDebugPage = !Session.MultiplayerDebugPage;
}

void MultiplayerSyncCommandClass::Execute(int) const {
    // Flipped before the message is built, so that the text tells the new state.
    ExtraSyncInfo = !ExtraSyncInfo;
    Session.Messages.Add_Message(nullptr, 0,
                                 Narrow_To_Wide(ExtraSyncInfo ? "Extra sync info ON" : "Extra sync info OFF"),
                                 3, 0x4046, 150, false);
}

// The view follows the first selected object, or stops following.
void FollowCommandClass::Execute(int) const {
    // Both conditions matter: the count guards the access to element 0, and the null test makes
    // the key a toggle. While something is followed, a press stops that even when another object
    // is selected, and a second press is needed to follow the new one.
    if (CurrentObject.Count() > 0 && Map.Object_To_Follow() == nullptr) {
        Map.Set_To_Follow(CurrentObject[0]);
    } else {
        Map.Set_To_Follow(nullptr);
    }
}

// The number has to match the one the SetView command of the same name passes to Command_Set_View,
// so that View1 and SetView1 mean the same bookmark.
void View1CommandClass::Execute(int) const {
    Command_View(1);
}
void View2CommandClass::Execute(int) const {
    Command_View(2);
}
void View3CommandClass::Execute(int) const {
    Command_View(3);
}
void View4CommandClass::Execute(int) const {
    Command_View(4);
}
void SetView1CommandClass::Execute(int) const {
    Command_Set_View(1);
}
void SetView2CommandClass::Execute(int) const {
    Command_Set_View(2);
}
void SetView3CommandClass::Execute(int) const {
    Command_Set_View(3);
}
void SetView4CommandClass::Execute(int) const {
    Command_Set_View(4);
}
// Also reached through Escape, which Init_Commands binds to this command by its name "Options".
void OptionsCommandClass::Execute(int) const {
    Queue_Options();
}
// The first argument is true for up and false for down. The second is the side: 0 in the left
// commands, 1 in the right ones and -1 where the command names no side.
void SidebarUpCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(true, -1);
}
void SidebarDownCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(false, -1);
}
#if !TV2_EDITION_QM
// The commands of this block exist only without TV2_EDITION_QM. The class list, these bodies and
// the creation in Init_Commands stand under the same condition and must change together, or the
// build breaks in one of the editions.
void LSidebarUpCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(true, 0);
}
void RSidebarUpCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(true, 1);
}
void LSidebarDownCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(false, 0);
}
void RSidebarDownCommandClass::Execute(int) const {
    Command_Sidebar_Scroll(false, 1);
}
// Paging takes the same direction and side arguments as scrolling by Command_Sidebar_Scroll.
void SidebarPageUpCommandClass::Execute(int) const {
    Command_Sidebar_Page(true, -1);
}
void LSidebarPageUpCommandClass::Execute(int) const {
    Command_Sidebar_Page(true, 0);
}
void RSidebarPageUpCommandClass::Execute(int) const {
    Command_Sidebar_Page(true, 1);
}
void SidebarPageDownCommandClass::Execute(int) const {
    Command_Sidebar_Page(false, -1);
}
void LSidebarPageDownCommandClass::Execute(int) const {
    Command_Sidebar_Page(false, 0);
}
void RSidebarPageDownCommandClass::Execute(int) const {
    Command_Sidebar_Page(false, 1);
}
#endif
// Also reached through the space bar, which Init_Commands binds to "CenterOnRadarEvent".
void CenterREventCommandClass::Execute(int) const {
    Jump_To_Radar_Event();
}
// A beacon needs other players to read it: not in a campaign or a skirmish.
void BeaconPlacementCommandClass::Execute(int) const {
    if (Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH) Command_Beacon();
}
void ToggleSellCommandClass::Execute(int) const {
    Map.Sell_Mode_Control(-1);
}
void ToggleRepairCommandClass::Execute(int) const {
    Map.Repair_Mode_Control(-1);
}
void AllianceCommandClass::Execute(int) const {
    Command_Ally();
}
void CenterBaseCommandClass::Execute(int) const {
    Command_Center_Base();
}
void CenterViewCommandClass::Execute(int) const {
    Command_Center_View();
}
void ScatterCommandClass::Execute(int) const {
    Command_Scatter();
}
void GuardCommandClass::Execute(int) const {
    Command_Guard();
}
void StopCommandClass::Execute(int) const {
    Command_Stop();
}
void AllToCheerCommandClass::Execute(int) const {
    Command_Cheer();
}
void DeployCommandClass::Execute(int) const {
    Command_Deploy();
}
void PrevObjectCommandClass::Execute(int) const {
    Command_Prev_Object();
}
void NextObjectCommandClass::Execute(int) const {
    Command_Next_Object();
}
// Planning mode lasts while the key is held.
void PlanningModeCommandClass::Execute(int key) const {
    // Both events arrive here because the class overrides ExtraTriggerCondition. Running the
    // command by name passes key 0, which is a press and switches the mode on; only an event with
    // the release bit switches it off.
    if (Is_Press(key)) {
        Command_Planning_Mode_On(false);
    } else {
        Command_Planning_Mode_Off(false);
    }
}
// The class claims its key with Shift as well, so both forms end up here and the bit tells them
// apart: plain passes true, with Shift (0x100 set) false. Control and Alt are not claimed and stay
// free for other bindings.
void CombatantSelectCommandClass::Execute(int key) const {
    Select_All_Combatants((key & KN_SHIFT_BIT) == 0);
}
// Works in pairs like planning mode, but claims only Shift as a modifier, where planning mode
// claims Shift, Control and Alt.
void TypeSelectCommandClass::Execute(int key) const {
    if (Is_Press(key)) {
        Type_Select_Key_Down();
    } else {
        Type_Select_Key_Up();
    }
}
// Shift turns the argument to false, as in CombatantSelect. Run by name with key 0, the command
// acts as it does without Shift.
void HealthNavCommandClass::Execute(int key) const {
    Select_By_Health((key & KN_SHIFT_BIT) == 0);
}
// Follows the same Shift rule as HealthNav and differs only in the function called.
void VeterancyNavCommandClass::Execute(int key) const {
    Select_By_Rank((key & KN_SHIFT_BIT) == 0);
}
// The tabs are numbered structure 0, defense 1, infantry 2 and unit 3. Init_Commands creates the
// unit command before the infantry one, so the number cannot be derived from the creation order.
void SetStructureTabCommandClass::Execute(int) const {
    Command_Tab(0);
}
void SetDefenseTabCommandClass::Execute(int) const {
    Command_Tab(1);
}
void SetInfantryTabCommandClass::Execute(int) const {
    Command_Tab(2);
}
void SetUnitTabCommandClass::Execute(int) const {
    Command_Tab(3);
}
// Number runs from 1 to 10, as Add_Numbered_Commands creates it, and is passed on unchanged.
// TeamCreate_3, TeamSelect_3, TeamAddSelect_3 and TeamCenter_3 therefore all hand over 3.
void CreateTeamCommandClass::Execute(int) const {
    Group_Assign(Number);
}
void SelectTeamCommandClass::Execute(int) const {
    Group_Select(Number);
}
void AddTeamCommandClass::Execute(int) const {
    Group_Select_Members(Number);
}
void CenterTeamCommandClass::Execute(int) const {
    Group_Reselect(Number);
}
// Number runs from 1 to 8 here, the count given in Init_Commands.
void TauntCommandClass::Execute(int) const {
    Command_Taunt(Number);
}
void ScreenCaptureCommandClass::Execute(int) const {
    Command_Screen_Capture();
}
// Paging a player is a service of the internet game.
void PageUserCommandClass::Execute(int) const {
    if (Session.Type == GAME_INTERNET) Queue_PageUser();
}
// Flips a global flag. Unlike the two multiplayer debug commands, this one is created whatever
// Session.MultiplayerDebug says.
void CursorPositionCommandClass::Execute(int) const {
    CursorCheat = !CursorCheat;
}
// Also reached through the Delete key, which Init_Commands binds to this command after the key
// file is read.
void DeleteCommandClass::Execute(int) const {
    Delete_Command();
}

namespace {

// The list owns the new object until Free_Commands deletes it. HotkeyCommands holds plain pointers
// to the same objects, so a command must not be deleted while a key is still bound to it.
template <class T> void Add_Command() {
    AllCommands.Add(new T);
}

// Numbers start at 1, not 0: a count of 10 makes TeamCreate_1 to TeamCreate_10. The number is part
// of the unique name, so changing the range changes which key file entries find a command.
template <class T> void Add_Numbered_Commands(int count) {
    for (int number = 1; number <= count; number++) AllCommands.Add(new T(number));
}

// A fixed key replaces one binding the key file gave it.
void Bind_Fixed_Key(int key, char const* name) {
    // Each name is compared as soon as it is fetched, because the next numbered command overwrites
    // the shared name buffer. A name that is not in the list leaves the key as it was.
    for (int i = 0; i < AllCommands.Count(); i++) {
        if (std::strcmp(AllCommands[i]->Get_Unique_Name(), name) == 0) {
            // The old binding goes only after the command has been found, so the key does not lose
            // one without getting another.
            if (HotkeyCommands.Is_Present(key)) HotkeyCommands.Remove_Index(key);
            HotkeyCommands.Add_Index(key, AllCommands[i]);
            return;
        }
    }
}

} // namespace

// Reads Session.MultiplayerDebug once, so the setting has to be made before this call. The
// commands are appended without clearing AllCommands; a second call needs Free_Commands before it,
// or every command is created twice.
void Init_Commands() {
    if (Session.MultiplayerDebug) {
        Add_Command<MultiplayerDebugCommandClass>();
        Add_Command<MultiplayerSyncCommandClass>();
    }
    Add_Command<FollowCommandClass>();
    Add_Command<View1CommandClass>();
    Add_Command<View2CommandClass>();
    Add_Command<View3CommandClass>();
    Add_Command<View4CommandClass>();
    Add_Command<SetView1CommandClass>();
    Add_Command<SetView2CommandClass>();
    Add_Command<SetView3CommandClass>();
    Add_Command<SetView4CommandClass>();
    Add_Command<OptionsCommandClass>();
    Add_Command<SidebarUpCommandClass>();
#if !TV2_EDITION_QM
    Add_Command<LSidebarUpCommandClass>();
    Add_Command<RSidebarUpCommandClass>();
    // SidebarDown is created in both branches, here between the up and down commands of the two
    // sides. Only its place in the list differs between the editions.
    Add_Command<SidebarDownCommandClass>();
    Add_Command<LSidebarDownCommandClass>();
    Add_Command<RSidebarDownCommandClass>();
    Add_Command<SidebarPageUpCommandClass>();
    Add_Command<LSidebarPageUpCommandClass>();
    Add_Command<RSidebarPageUpCommandClass>();
    Add_Command<SidebarPageDownCommandClass>();
    Add_Command<LSidebarPageDownCommandClass>();
    Add_Command<RSidebarPageDownCommandClass>();
#else
    Add_Command<SidebarDownCommandClass>();
#endif
    Add_Command<CenterREventCommandClass>();
    Add_Command<BeaconPlacementCommandClass>();
    Add_Command<ToggleSellCommandClass>();
    Add_Command<ToggleRepairCommandClass>();
    Add_Command<AllianceCommandClass>();
    Add_Command<CenterBaseCommandClass>();
    Add_Command<CenterViewCommandClass>();
    Add_Command<ScatterCommandClass>();
    Add_Command<GuardCommandClass>();
    Add_Command<StopCommandClass>();
    Add_Command<AllToCheerCommandClass>();
    Add_Command<DeployCommandClass>();
    Add_Command<PrevObjectCommandClass>();
    Add_Command<NextObjectCommandClass>();
    Add_Command<PlanningModeCommandClass>();
    Add_Command<CombatantSelectCommandClass>();
    Add_Command<TypeSelectCommandClass>();
    Add_Command<HealthNavCommandClass>();
    Add_Command<VeterancyNavCommandClass>();
    Add_Command<SetStructureTabCommandClass>();
    Add_Command<SetDefenseTabCommandClass>();
    Add_Command<SetUnitTabCommandClass>();
    Add_Command<SetInfantryTabCommandClass>();
    // The four team groups and the taunts add 4 x 10 + 8 = 48 commands, all from five classes.
    Add_Numbered_Commands<CreateTeamCommandClass>(10);
    Add_Numbered_Commands<SelectTeamCommandClass>(10);
    Add_Numbered_Commands<AddTeamCommandClass>(10);
    Add_Numbered_Commands<CenterTeamCommandClass>(10);
    Add_Numbered_Commands<TauntCommandClass>(8);
    Add_Command<ScreenCaptureCommandClass>();
    Add_Command<PageUserCommandClass>();
    Add_Command<CursorPositionCommandClass>();
    Add_Command<DeleteCommandClass>();

    // All commands must be in the list by now, since entries whose names are not found are
    // skipped. The result is not used: when the key file does not load, the bindings stay as they
    // were and the fixed keys below are still set.
    Init_Hotkeys();
    // These follow Init_Hotkeys because it clears HotkeyCommands once the file has loaded. For the
    // same reason a later call of Init_Hotkeys alone drops the three fixed bindings, and they must
    // then be set again.
    Bind_Fixed_Key(VK_DELETE, "Delete");
    Bind_Fixed_Key(VK_ESCAPE, "Options");
    Bind_Fixed_Key(VK_SPACE, "CenterOnRadarEvent");
}
