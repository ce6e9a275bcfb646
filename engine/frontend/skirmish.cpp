// The skirmish set-up dialog.
#include "frontend/skirmish.h"

#include <algorithm>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/artsets.h"
#include "frontend/gdlgsupp.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "gadgets/textformat.h"
#include "graphics/videomode.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "lobby/netgameopt.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/tooltip.h"
#include "rmg/mapgen.h"
#include "rules/rules.h"
#include "session/session.h"

// Runs the skirmish set-up dialog and turns its controls into the settings a game starts from.
// Skirmish_Mode_Dialog opens the window and pumps messages until Result holds the Start or Back
// id; the init message fills the controls from Session.SkirmishOptions, commands keep the player
// rows consistent, and Start_Or_Back copies the choices into Session.Options and back into the
// remembered settings. Slot 0 is the human player, and slot n from 1 up is a computer whose
// difficulty combo has index n - 1. The list entry with data -2 means random for side, colour and
// start. Many helpers read the current map and mode from Session, so those must be set before the
// helpers run.
HWND SkirmishDialog = nullptr;
MapPreviewClass* MultiplayerMapPreview = nullptr;

namespace {

// Apart from SK_CB_ADDSTRINGW, these are the values of the standard Windows edit, button, combo
// box and trackbar messages of the same names. They go raw through SendMessageA, so each number
// has to stay equal to the system's.
enum : UINT {
    SK_EM_LIMITTEXT = 0xC5,
    SK_BM_GETCHECK = 0xF0,
    SK_BM_SETCHECK = 0xF1,
    SK_CB_GETCOUNT = 0x146,
    SK_CB_GETCURSEL = 0x147,
    SK_CB_RESETCONTENT = 0x14B,
    SK_CB_SETCURSEL = 0x14E,
    SK_CB_GETITEMDATA = 0x150,
    SK_CB_SETITEMDATA = 0x151,
    SK_CB_ADDSTRINGW = 1218,
    SK_TBM_GETPOS = 0x400,
    SK_TBM_SETPOS = 0x405,
    SK_TBM_SETRANGE = 0x406,
};

// Ordered by slot: the entry at index i belongs to slot i + 1. Control 1302, at index 2, is
// therefore the difficulty combo of slot 3. The ids are not consecutive, so they can't be computed
// from the slot.
int const AI_COMBOS[7] = {1291, 1294, 1302, 1306, 1307, 1308, 1309};

// The difficulty items in list order: label, item data (the handicap), tool-tip label, and the
// remembered kind of a slot that has it.
struct Difficulty {
    // Label is the text in the list, while Tip is what AI_Difficulty_Name returns. Data and Kind
    // run in different directions (easy is 2 and 6, hard is 0 and 4), so one can't stand in for
    // the other in the settings.
    char const* Label;
    int Data;
    char const* Tip;
    int Kind;
};
Difficulty const DIFFICULTIES[4] = {
    {"GUI:None", -1, "STT:PlayerNone", 1},
    {"GUI:AIEasy", 2, "STT:PlayerDumbAI", 6},
    {"GUI:AINormal", 1, "STT:PlayerSmartAI", 5},
    {"GUI:AIHard", 0, "STT:PlayerGeniusAI", 4},
};

constexpr int KIND_NONE = 1;
#if TV2_EDITION_QM
constexpr int LAST_SIDE = 9;
#else
constexpr int LAST_SIDE = 8;
#endif

// The dialog's own answer: -1 while it runs, then the button that ended it.
int Result = -1;

// A control the template lacks answers 0, the same as a real 0. Checked then reads false and
// Slider reads 0, without any error.
LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    HWND const control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageA(control, message, wparam, lparam) : 0;
}

void Enable(HWND dialog, int id, bool on) {
    HWND const control = GetDlgItem(dialog, id);
    if (control != nullptr) EnableWindow(control, on ? TRUE : FALSE);
}

void Show(HWND dialog, int id, bool on) {
    HWND const control = GetDlgItem(dialog, id);
    if (control != nullptr) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

MultiplayerGameMode* Mode() {
    return Session.GameMode;
}

#if TV2_EDITION_QM
bool Allies_Allowed() {
    return Mode() != nullptr && Mode()->AlliesAllowed;
}
#endif

// Slots start at 1 here, so callers test for a result above 0; -1 means that the id is not a
// difficulty combo.
int Slot_Of_AI_Combo(int id) {
    for (int i = 0; i < 7; ++i)
        if (AI_COMBOS[i] == id) return i + 1;
    return -1;
}

// Returns the item data, not the list position. A missing combo or an empty selection gives -1,
// the same value as the None entry, so callers treat such a slot as having no computer.
int Difficulty_Of(HWND dialog, int slot) {
    int const id = AI_Combo_ID(slot - 1);
    HWND const combo = GetDlgItem(dialog, id);
    if (combo == nullptr) return -1;
    int const at = int(SendMessageA(combo, SK_CB_GETCURSEL, 0, 0));
    if (at < 0) return -1;
    return int(SendMessageA(combo, SK_CB_GETITEMDATA, WPARAM(at), 0));
}

bool Is_Active(int data) {
    return data >= 0 && data <= 2;
}

// Looks the entry up by its data, so it doesn't depend on list order. When no entry has that data
// the selection stays as it was.
void Select_Difficulty(HWND dialog, int slot, int data) {
    HWND const combo = GetDlgItem(dialog, AI_Combo_ID(slot - 1));
    if (combo == nullptr) return;
    int const count = int(SendMessageA(combo, SK_CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (int(SendMessageA(combo, SK_CB_GETITEMDATA, WPARAM(i), 0)) == data) {
            SendMessageA(combo, SK_CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
}

int Map_Count() {
    return Session.Scenarios.Count();
}

// Accepts any index, including -1 and one past the end, and a null entry, and answers false for
// them. Callers can pass an unchecked map index.
bool Is_Random(int map) {
    return map >= 0 && map < Map_Count() && Session.Scenarios[map] != nullptr &&
           Session.Scenarios[map]->Is_Random_Map();
}

int Current_Map() {
    return Session.Options.ScenarioIndex;
}

// A remembered side or colour the settings file may have left out of range: random.
int Sane_Side(int side) {
    // Example: a stored side of 42 becomes -2, while -3, -1 and LAST_SIDE pass unchanged.
    return side >= -3 && side <= LAST_SIDE ? side : -2;
}
int Sane_Color(int color) {
    return color >= -2 && color <= 7 ? color : -2;
}

// Puts a row back to its neutral choices. The team is left alone; Skirmish_Reset_Teams and the
// callers deal with that.
void Set_Random(HWND dialog, int slot) {
    Select_Color_Combo(dialog, Player_Color_Combo_ID(slot), -2);
    Select_Side_Combo(dialog, Player_Side_Combo_ID(slot), -2);
#if TV2_EDITION_QM
    Select_Start_Combo(dialog, Player_Start_Combo_ID(slot), -2);
#endif
}

#if TV2_EDITION_QM
// The starts the map offers (co-operative modes: no more than the scenario's human spots).
void Limit_Starts(HWND dialog) {
    // The count comes from Session.Options.ScenarioIndex, so the map must be chosen first. With 6
    // starts on the map and 2 human spots in a co-operative mode, 2 are offered. The limit is set
    // before the fill calls so that the refilled lists follow it.
    int count = RandomMapWaypointCount(Current_Map());
    if (Mode() != nullptr && Mode()->Limits_Coop_Start_Spots() && Scen != nullptr)
        count = std::min(count, Scen->NumCoopHumanStartSpots);
    Limit_Start_Entries(count);
    Fill_Start_Combos(dialog);
    Fill_Team_Combos(dialog);
}
#endif

void Refresh_Preview(HWND dialog) {
    // A random map shows the picture from RandMap.img. If that can't be read or yields no image,
    // control falls through to the ordinary preview update below.
    if (Is_Random(Current_Map())) {
#if TV2_EDITION_QM
        Copy_Random_Map_Start_Positions();
#endif
        // The dialog owns one preview object at a time; the old one is deleted before its pointer
        // is overwritten, or it would leak.
        delete MultiplayerMapPreview;
        MultiplayerMapPreview = new MapPreviewClass;
        if (MultiplayerMapPreview->Read_PCX_Preview("RandMap.img") && MultiplayerMapPreview->Image != nullptr)
            return;
    }
    Update_Network_Dialog_Preview(dialog);
}

void Set_Mode_Captions(HWND dialog) {
    Set_Item_Text(dialog, Mode());
    Set_Skirmish_Dialog_Text(dialog);
}

void Set_Slider(HWND dialog, int id, int low, int high, int position) {
    // The range goes first because a standard trackbar clamps a new position to the range it has
    // at that moment. Both bounds are packed into 16-bit halves of one parameter, so they must fit
    // there.
    Send(dialog, id, SK_TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
    Send(dialog, id, SK_TBM_SETPOS, TRUE, position);
}

int Slider(HWND dialog, int id) {
    return int(Send(dialog, id, SK_TBM_GETPOS));
}

bool Checked(HWND dialog, int id) {
    return Send(dialog, id, SK_BM_GETCHECK) == 1;
}

void Check(HWND dialog, int id, bool on) {
    Send(dialog, id, SK_BM_SETCHECK, on ? 1 : 0);
}

// A Start check's refusal: its message with the count, one button, Start enabled again.
void Refuse(HWND dialog, WCHAR const* format, int count) {
    unsigned short text[512] = {};
    TextArg const args[1] = {TextArg(count)};
    Format_Text(text, 512, reinterpret_cast<unsigned short const*>(format), args, 1);
    BKMessageBox::Process(reinterpret_cast<WCHAR const*>(text), StringTable::LoadString("TXT_OK"));
    Enable(dialog, SKIRMISH_START, true);
}

// When the bounds are crossed, the low one wins. Limited(9, 0, 6) gives 6, and Limited(9, 5, 2)
// gives 5.
int Limited(int value, int low, int high) {
    return high < low ? low : std::max(low, std::min(value, high));
}

// Start and Back share this path: both save the choices and end the dialog, but the checks apply
// to Start alone. A refusal returns before the remembered settings, the player node or Result
// change.
void Start_Or_Back(HWND dialog, int id) {
    bool const start = id == SKIRMISH_START;
    // Disabled for as long as the checks and their message boxes run, so a second press can't
    // enter here again. Every refusal must enable it again; an accepted start leaves it disabled.
    if (start) Enable(dialog, SKIRMISH_START, false);
    int const count = RandomMapWaypointCount(Current_Map());
    int computers = 0;
    for (int slot = 1; slot < PLAYER_SLOTS; ++slot)
        if (Is_Active(Difficulty_Of(dialog, slot))) ++computers;
    GameOptionsType& options = Session.Options;
    // Stored before the checks, so Session.Options already has the new count when
    // CheckStartConditions runs.
    options.AIPlayers = computers;

    if (start) {
        // The extra 1 is the human player. On a map with 4 starts, 3 computers pass (4 < 4 is
        // false) and 4 are refused (4 < 5).
        if (count < computers + 1) {
            Refuse(dialog, StringTable::LoadString("TXT_SCENARIO_TOO_SMALL"), count);
            return;
        }
        if (computers == 0) {
            Refuse(dialog, StringTable::LoadString("TXT_NEED_AT_LEAST_TWO_PLAYERS"), count);
            return;
        }
#if TV2_EDITION_QM
        int const team = Team_Combo_Data(dialog, Player_Team_Combo_ID(0));
        if (team != -2) {
            // Refuses a game in which every active computer is on the player's own team. With the
            // player on team 0 and computers on 0 and 1, the second one clears the flag and the
            // game may start. The flag can't stay true for lack of computers, because zero
            // computers was refused above. A player team of -2 skips the check.
            bool same = true;
            for (int slot = 1; slot < PLAYER_SLOTS && same; ++slot)
                if (Is_Active(Difficulty_Of(dialog, slot)))
                    same = Team_Combo_Data(dialog, Player_Team_Combo_ID(slot)) == team;
            if (same) {
                Refuse(dialog, StringTable::LoadString("TXT_CANNOT_ALLY"), count);
                return;
            }
        }
#endif
        WideWstring reason;
        if (Mode() != nullptr && !Mode()->CheckStartConditions(reason)) {
            BKMessageBox::Process(reason.get(), StringTable::LoadString("TXT_OK"));
            Enable(dialog, SKIRMISH_START, true);
            return;
        }
    }

    SessionOptionsClass& remembered = Session.SkirmishOptions;
    remembered.GameMode = options.GameModeID;
    // An index outside the scenario list is remembered as 0, so the settings hold a usable first
    // choice.
    remembered.ScenIndex = Current_Map() >= 0 && Current_Map() < Map_Count() ? Current_Map() : 0;

    // The handle: at most 20 characters, narrowed ('?' for what 8-bit text cannot hold).
    WCHAR name[21] = {};
    Send(dialog, SKIRMISH_NAME_EDIT, ODM_GETTEXTW, 21, LPARAM(name));
    // The terminator bounds the copy loop below even if Session.Handle is longer than this buffer.
    // Clearing the handle first, and stopping one short of its size, keeps the handle itself
    // terminated.
    name[20] = 0;
    std::memset(Session.Handle, 0, sizeof Session.Handle);
    for (size_t i = 0; i < sizeof Session.Handle - 1 && name[i] != 0; ++i)
        Session.Handle[i] = name[i] < 256 ? char(name[i]) : '?';

    Session.Set_Side(Side_Combo_Data(dialog, Player_Side_Combo_ID(0)), true);

    for (int slot = 1; slot < PLAYER_SLOTS; ++slot) {
        int const difficulty = Difficulty_Of(dialog, slot);
        int const side = Side_Combo_Data(dialog, Player_Side_Combo_ID(slot));
        int const color = Color_Combo_Data(dialog, Player_Color_Combo_ID(slot));
        // Session.Options takes values for active computers alone, while the remembered slots
        // further down are written for each computer row. A row without a computer is thus saved
        // as KIND_NONE.
        if (Is_Active(difficulty)) {
            options.AIDifficulties[slot] = difficulty;
            options.AICountries[slot] = side;
            options.AIColors[slot] = color;
#if TV2_EDITION_QM
            options.AIStartLocations[slot] = Start_Combo_Data(dialog, Player_Start_Combo_ID(slot));
            options.AITeams[slot] = Team_Combo_Data(dialog, Player_Team_Combo_ID(slot));
#endif
        }
        // Translates difficulty data to the stored kind: 2 (easy) is saved as 6, and the init
        // handler turns 6 back into 2. Starting from KIND_NONE covers data that matches no table
        // entry.
        int kind = KIND_NONE;
        for (Difficulty const& d : DIFFICULTIES)
            if (d.Data == difficulty) kind = d.Kind;
        remembered.Slots[slot - 1][0] = kind;
        remembered.Slots[slot - 1][1] = side;
        remembered.Slots[slot - 1][2] = color;
    }

    Session.Set_Color(Color_Combo_Data(dialog, Player_Color_Combo_ID(0)), true);
#if TV2_EDITION_QM
    int const start_choice = Start_Combo_Data(dialog, Player_Start_Combo_ID(0));
    int const team_choice = Team_Combo_Data(dialog, Player_Team_Combo_ID(0));
    // The pair keeps the choice and a marker: -2 marks a random choice, -1 a definite one.
    // Choosing start 3 stores {3, -1}; choosing random stores {-2, -2}.
    Session.ChosenStart = {start_choice, start_choice == -2 ? -2 : -1};
    Session.ChosenTeam = {team_choice, team_choice == -2 ? -2 : -1};
#endif

    // Built after Set_Side and Set_Color, because the node takes its country and colour from
    // Session.House and Session.ColorIdx.
    auto* player = new NodeNameType();
    for (int i = 0; i < NodeNameType::NAME_LENGTH && Session.Handle[i] != 0; ++i)
        player->Name[i] = WCHAR(static_cast<unsigned char>(Session.Handle[i]));
    player->Set_Country(Session.House.Value);
    player->CountryKind = -1;
    player->Set_Color(Session.ColorIdx);
#if TV2_EDITION_QM
    player->Start = start_choice;
    player->Team = team_choice;
#endif
    Session.Players.Add(player);
    // Runs once the computer slots and the player's node are filled in, so the random entries are
    // all there to be resolved. The remembered slots above already hold the raw picks, so a random
    // side is remembered as random.
    Session.Assign_Random_Choices();

    // The slider runs opposite to the stored speed: position 4 gives speed 2. The init handler
    // applies the same 6 - x, and the two must change together. The value goes to both the
    // session's options and the global Options.
    int const speed = 6 - Slider(dialog, SKIRMISH_SPEED_SLIDER);
    options.GameSpeed = speed;
    Options.GameSpeed = speed;
    options.Credits = Slider(dialog, SKIRMISH_CREDITS_SLIDER);
    options.UnitCount = Slider(dialog, SKIRMISH_UNITS_SLIDER);
    options.ShortGame = Checked(dialog, SKIRMISH_SHORT_GAME);
    options.SuperWeapons = Checked(dialog, SKIRMISH_SUPER_WEAPONS);
    options.BuildOffAlly = Checked(dialog, SKIRMISH_BUILD_OFF_ALLY);
    options.MCVRedeploys = Checked(dialog, SKIRMISH_MCV_REDEPLOY);
    options.Crates = Checked(dialog, SKIRMISH_CRATES);
    remembered.GameSpeed = speed;
    remembered.Credits = options.Credits;
    remembered.UnitCount = options.UnitCount;
    remembered.ShortGame = options.ShortGame;
    remembered.SuperWeaponsAllowed = options.SuperWeapons;
    remembered.BuildOffAlly = options.BuildOffAlly;
    remembered.MCVRepacks = options.MCVRedeploys;
    remembered.CratesAppear = options.Crates;

    // These four have no control read here, so they are set to fixed values for each skirmish.
    options.FogOfWar = false;
    options.BridgeDestruction = true;
    options.HarvesterTruce = false;
    options.MultiEngineer = false;

    delete MultiplayerMapPreview;
    // WM_PAINT tests this pointer before drawing, so it must be null as soon as the object is
    // gone; the window still exists here.
    MultiplayerMapPreview = nullptr;
    // Setting Result to the button's id is what ends the loop in Skirmish_Mode_Dialog.
    Result = id;
    tv2port_set_dialog_user(dialog, id);
}

void Choose_Map(HWND dialog) {
    // The mode number, the mode object and the map are kept together because Cancel has to restore
    // all three; the number and the object must always describe the same mode.
    int const old_mode = Session.Options.GameModeID;
    MultiplayerGameMode* const old_mode_object = Mode();
    int const old_map = Current_Map();
    OwnerDraw::WS_Save_Dialog_Values(dialog);
    ShowWindow(dialog, SW_HIDE);
    int const answer = Scenario_Dialog(MainWindow);
    // 2 is the Windows IDCANCEL value. The old map is put back through
    // Set_Scenario_Info_From_Index, and the player rows need no update because they were not
    // changed.
    if (answer == 2) {
        Session.Options.GameModeID = old_mode;
        Session.GameMode = old_mode_object;
        Set_Scenario_Info_From_Index(old_map);
        Update_Network_Dialog_Preview(dialog);
        ShowWindow(dialog, SW_SHOW);
        if (Is_Random(old_map)) Refresh_Preview(dialog);
        InvalidateRect(dialog, nullptr, FALSE);
        return;
    }
    int const new_map = Current_Map();
#if TV2_EDITION_QM
    Limit_Starts(dialog);
#endif
    // Done while the window is hidden, so the rows don't flicker as they come and go. It needs
    // both indices, since the change in start counts decides which rows appear.
    Skirmish_Update_Player_Rows(dialog, old_map, new_map);
    ShowWindow(dialog, SW_SHOW);
    if (Set_Scenario_Info_From_Index(new_map)) {
        Set_Mode_Captions(dialog);
        Skirmish_Enable_Team_Combos(dialog);
        Refresh_Preview(dialog);
    } else {
        Session.Options.GameModeID = old_mode;
        Session.GameMode = old_mode_object;
        Set_Scenario_Info_From_Index(old_map);
    }
}

} // namespace

// Takes an index from 0 to 6, not a slot: callers pass slot - 1. The -1 for anything else names no
// entry in AI_COMBOS.
int AI_Combo_ID(int index) {
    return index >= 0 && index < 7 ? AI_COMBOS[index] : -1;
}

char const* AI_Difficulty_Name(int data) {
    // Matches on the item data, so -1 gives the tip of the None entry and unknown data gives null.
    for (Difficulty const& d : DIFFICULTIES)
        if (d.Data == data) return d.Tip;
    return nullptr;
}

bool Skirmish_Mode_Dialog() {
    // Result outlives the dialog; without this reset the answer from the previous visit would end
    // the loop at once.
    Result = -1;
    // Sides and house types are read again from the rules before Begin_Dialog, ahead of the init
    // message that fills the side lists. Do_HouseTypes comes before the loop that reads each house
    // type's own entries.
    if (Rule != nullptr && RuleINI != nullptr) {
        Rule->Do_HouseTypes(*RuleINI);
        Rule->Do_Sides(*RuleINI);
        for (int i = 0; i < HouseTypes.Count(); ++i)
            if (HouseTypes[i] != nullptr) HouseTypes[i]->Read_INI(*RuleINI);
    }
#if TV2_EDITION_QM
    Load_Backdrop_Art_188();
#endif
    HWND const dialog = OwnerDraw::Begin_Dialog(SKIRMISH_DIALOG, Skirmish_Dialog_Proc, 0);
    if (dialog != nullptr) {
        SkirmishDialog = dialog;
        tv2port_set_dialog_user(dialog, -1);
        OwnerDraw::Display_Dialog(dialog);
        while (Result != SKIRMISH_BACK && Result != SKIRMISH_START) {
            // A true answer from the handler leaves the loop with Result still -1, so the function
            // returns false just as it does for Back, but without the darkening.
            if (OwnerDraw::Dialog_Message_Handler()) break;
            Title_Screen_Restore(false);
        }
        OwnerDraw::End_Dialog(dialog);
        SkirmishDialog = nullptr;
    }
    // Start_Or_Back has normally deleted the preview and nulled the pointer, and deleting null
    // does nothing. This covers a loop that ended without a button, or a dialog that failed to
    // open.
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
#if TV2_EDITION_QM
    Free_Backdrop_Art_188();
#endif
    Session.Write_MultiPlayer_Settings();
    if (Result == SKIRMISH_BACK) Darken_Surface(nullptr, true);
    return Result == SKIRMISH_START;
}

INT_PTR CALLBACK Skirmish_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared owner-draw handler sees each message first, and a non-zero answer from it ends
    // the processing here.
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case WM_PAINT: {
        HWND const area = GetDlgItem(window, SKIRMISH_PREVIEW);
        if (MultiplayerMapPreview != nullptr && !OwnerDraw::Is_Control_Disabled(area))
            MultiplayerMapPreview->Blit_Preview(window, SKIRMISH_PREVIEW);
        // Windows keeps sending WM_PAINT while part of the window is invalid, so the area is
        // validated even when no preview was drawn.
        ValidateRect(window, nullptr);
        return 0;
    }
    case WM_COMMAND:
        Skirmish_On_WM_COMMAND(window, LOWORD(wparam), HIWORD(wparam));
        return 0;
    case ODM_INITCONTROL:
        Skirmish_On_WM_INITDIALOG(window);
        return 0;
    case ODM_GETTIPTEXT: {
        auto* const request = reinterpret_cast<OwnerDraw::TipTextRequest*>(lparam);
        if (request == nullptr) return 1;
        // The text is emptied first, so any path that finds no label leaves an empty tip. Index is
        // the list entry asked about, not the selected one; -1 means none.
        request->Text = WideWstring(u"");
        if (request->Control == nullptr || request->Index == -1) return 1;
        int const id = GetDlgCtrlID(request->Control);
        char const* label = nullptr;
        if (Slot_Of_AI_Combo(id) > 0) {
            label =
                AI_Difficulty_Name(int(SendMessageA(request->Control, SK_CB_GETITEMDATA, request->Index, 0)));
        } else if (Side_Combo_Slot(id) >= 0) {
            int const side = Side_Combo_Data(window, id, request->Index);
            label = side != -1 ? Side_Name(side) : nullptr;
        } else if (Color_Combo_Slot(id) >= 0) {
            label = Color_Name(Color_Combo_Data(window, id, request->Index));
        } else if (Start_Combo_Slot(id) >= 0) {
            label = Start_Combo_Label(request->Index);
        }
        if (label != nullptr) request->Text = WideWstring(StringTable::LoadString(label));
        return 1;
    }
    default:
        return 0;
    }
}

// The order matters: lists are filled before anything is selected in them, the mode is settled
// before the map, and the map before the start limits and the row count.
void Skirmish_On_WM_INITDIALOG(HWND window) {
    GameOptionsType& options = Session.Options;
    Clear_Slots(&options);
    SessionOptionsClass& remembered = Session.SkirmishOptions;

    // The name: at most 19 characters of the handle.
    Send(window, SKIRMISH_NAME_EDIT, SK_EM_LIMITTEXT, 19);
    WCHAR handle[21] = {};
    // The cast through unsigned char keeps accented letters right where char is signed: byte 0xE9
    // becomes 0x00E9, not 0xFFE9. The zeroed buffer supplies the terminator.
    for (size_t i = 0; i < 19 && Session.Handle[i] != 0; ++i)
        handle[i] = WCHAR(static_cast<unsigned char>(Session.Handle[i]));
    Send(window, SKIRMISH_NAME_EDIT, ODM_SETTEXTW, 0, LPARAM(handle));
    Send(window, SKIRMISH_NAME_EDIT, ODM_SETUSERVALUE, 1);

    for (int slot = 1; slot < PLAYER_SLOTS; ++slot) {
        HWND const combo = GetDlgItem(window, AI_Combo_ID(slot - 1));
        if (combo == nullptr) continue;
        SendMessageA(combo, SK_CB_RESETCONTENT, 0, 0);
        for (Difficulty const& d : DIFFICULTIES) {
            int const at =
                int(SendMessageA(combo, SK_CB_ADDSTRINGW, 0, LPARAM(StringTable::LoadString(d.Label))));
            if (at >= 0) SendMessageA(combo, SK_CB_SETITEMDATA, WPARAM(at), LPARAM(d.Data));
        }
        SendMessageA(combo, SK_CB_SETCURSEL, 0, 0);
    }

    // A side or colour the settings file gave out of range is random.
    Session.Side.Value = Sane_Side(Session.Side.Kind == -2 ? -2 : Session.Side.Value);
    if (Session.Side.Value == -2) Session.Side.Kind = -2;
    Session.PrefColor.Value = Sane_Color(Session.PrefColor.Kind == -2 ? -2 : Session.PrefColor.Value);
    if (Session.PrefColor.Value == -2) Session.PrefColor.Kind = -2;

#if !TV2_EDITION_QM
    // A template made with the expansion's start and team columns: this edition has neither.
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot) {
        Show(window, Player_Start_Combo_ID(slot), false);
        Show(window, Player_Team_Combo_ID(slot), false);
    }
#endif
    Fill_Side_Combos(window);
    Init_Color_Entries();
    Fill_Color_Combos(window);
#if TV2_EDITION_QM
    Init_Start_Entries();
    Fill_Start_Combos(window);
    Init_Team_Entries();
    Fill_Team_Combos(window);
#endif
    Select_Player_Side(window, 0);
    Select_Player_Color(window, 0);
#if TV2_EDITION_QM
    Select_Player_Start(window, 0);
    Select_Player_Team(window, 0);
#endif

    for (int slot = 1; slot < PLAYER_SLOTS; ++slot) {
        // Points into the remembered settings, so the write of KIND_NONE below changes what is
        // saved, not a copy. The fields are kind, side and colour, in the order Start_Or_Back
        // writes them.
        int* const record = remembered.Slots[slot - 1];
        int data = -1;
        // A stored kind of 5 gives data 1. KIND_NONE and unknown kinds leave -1, so a damaged
        // record becomes an empty row.
        for (Difficulty const& d : DIFFICULTIES)
            if (d.Kind == record[0] && d.Data != -1) data = d.Data;
        Select_Difficulty(window, slot, data);
        if (Is_Active(data)) {
            Select_Side_Combo(window, Player_Side_Combo_ID(slot), Sane_Side(record[1]));
            Select_Color_Combo(window, Player_Color_Combo_ID(slot), Sane_Color(record[2]));
        } else {
            record[0] = KIND_NONE;
            Set_Random(window, slot);
#if TV2_EDITION_QM
            Select_Team_Combo(window, Player_Team_Combo_ID(slot), -2);
#endif
            Enable(window, Player_Side_Combo_ID(slot), false);
            Enable(window, Player_Color_Combo_ID(slot), false);
#if TV2_EDITION_QM
            Enable(window, Player_Start_Combo_ID(slot), false);
            Enable(window, Player_Team_Combo_ID(slot), false);
#endif
        }
    }

    // The mode: the remembered one while it is in the list, else the first.
    int const modes = MultiplayerGameMode::GetModeCount();
#if TV2_EDITION_QM
    // Mode numbers start at 1 in this edition and at 0 in the other. With 5 modes, a remembered 5
    // is valid here but out of range there.
    bool const known = remembered.GameMode >= 1 && remembered.GameMode <= modes;
#else
    bool const known = remembered.GameMode >= 0 && remembered.GameMode <= modes - 1;
#endif
    int number = known ? remembered.GameMode : First_Game_Mode();
    MultiplayerGameMode* mode = MultiplayerGameMode::Get(number);
    // A number within range may still have no mode object; the number and object are then replaced
    // together so that they stay a pair.
    if (mode == nullptr) {
        mode = First_Game_Mode_Object();
        number = First_Game_Mode();
    }
    options.GameModeID = number;
    remembered.GameMode = number;
    Session.GameMode = mode;

#if TV2_EDITION_QM
    // Repeated because Session.GameMode has been set only just above, after the first fill of the
    // team lists.
    Init_Team_Entries();
    Fill_Team_Combos(window);
    Select_Player_Team(window, 0);
#endif

    int map = remembered.ScenIndex >= 0 && remembered.ScenIndex < Map_Count() ? remembered.ScenIndex : 0;
    if (!Set_Scenario_Info_From_Index(map)) {
        map = 0;
        Set_Scenario_Info_From_Index(map);
    }
    // A remembered map may not suit the mode. The mode's first valid map is taken instead; if it
    // has none, the first mode replaces it, and as a last resort the index is 0.
    if (mode != nullptr && map < Map_Count() && !mode->IsMapAllowed(Session.Scenarios[map])) {
        int valid = mode->FirstValidMapIndex();
        if (valid == -1) {
            mode = First_Game_Mode_Object();
            Session.GameMode = mode;
            options.GameModeID = First_Game_Mode();
            valid = mode != nullptr ? mode->FirstValidMapIndex() : -1;
        }
        map = valid >= 0 ? valid : 0;
        Set_Scenario_Info_From_Index(map);
    }
    // Current_Map reads this field, so it has to be set before Limit_Starts and Refresh_Preview.
    options.ScenarioIndex = map;

#if TV2_EDITION_QM
    Limit_Starts(window);
    Select_Player_Team(window, 0);
    Skirmish_Reset_Teams(window, -1);
#endif
    // An old map of -1 counts as one with every slot in use. All rows start visible, so this call
    // just hides those beyond the map's starts: with 4 starts, slots 4 and up disappear.
    Skirmish_Update_Player_Rows(window, -1, map);

    if (mode != nullptr) mode->On_Mode_Selected();
    Skirmish_Enable_Team_Combos(window);
    Set_Mode_Captions(window);

    // Start_Or_Back adds a node for the player, so the list must be empty here or a node from an
    // earlier visit would remain beside it.
    Clear_Vector(Session.Players);

    // A remembered speed of 9 becomes 6, which puts the inverted slider at 0. Without Rule the
    // money and unit limits are all 0, so those sliders have an empty range.
    int const speed = Limited(remembered.GameSpeed, 0, 6);
    int const low_money = Rule != nullptr ? Rule->MinMoney : 0;
    int const high_money = Rule != nullptr ? Rule->MaxMoney : 0;
    int const low_units = Rule != nullptr ? Rule->MinUnitCount : 0;
    int const high_units = Rule != nullptr ? Rule->MaxUnitCount : 0;
    remembered.GameSpeed = speed;
    remembered.Credits = Limited(remembered.Credits, low_money, high_money);
    remembered.UnitCount = Limited(remembered.UnitCount, low_units, high_units);
    Set_Slider(window, SKIRMISH_SPEED_SLIDER, 0, 6, 6 - speed);
    Send(window, SKIRMISH_CREDITS_SLIDER, ODM_SETTRACKSTEP, 0, Rule != nullptr ? Rule->MoneyIncrement : 1);
    Set_Slider(window, SKIRMISH_CREDITS_SLIDER, low_money, high_money, remembered.Credits);
    Set_Slider(window, SKIRMISH_UNITS_SLIDER, low_units, high_units, remembered.UnitCount);

    Check(window, SKIRMISH_SHORT_GAME, remembered.ShortGame);
    Check(window, SKIRMISH_SUPER_WEAPONS, remembered.SuperWeaponsAllowed);
    Check(window, SKIRMISH_BUILD_OFF_ALLY, remembered.BuildOffAlly);
    Check(window, SKIRMISH_MCV_REDEPLOY, remembered.MCVRepacks);
    Check(window, SKIRMISH_CRATES, remembered.CratesAppear);

    Refresh_Preview(window);
}

void Skirmish_On_WM_COMMAND(HWND window, int id, int notification) {
    if (Slot_Of_AI_Combo(id) > 0) {
        // This enables the row's team combo by difficulty alone; the next call then applies the
        // mode's rule on allies. In the other order a mode without allies could end up with an
        // enabled team combo.
        Skirmish_AI_Combo_Changed(window, id);
        Skirmish_Enable_Team_Combos(window);
        return;
    }
    if (Side_Combo_Slot(id) >= 0) {
        Show_Player_Flag(window, Side_Combo_Slot(id));
        return;
    }
    if (Color_Combo_Slot(id) >= 0) {
        // Notification 1 is the Windows CBN_SELCHANGE code, so opening or closing the list does
        // nothing here.
        if (notification == 1) Color_Combo_Changed(window, id);
        return;
    }
#if TV2_EDITION_QM
    if (Start_Combo_Slot(id) >= 0) {
        if (notification == 1) Start_Combo_Changed(window, id);
        return;
    }
#endif
    if (id == SKIRMISH_CHOOSE_MAP) {
        Choose_Map(window);
        return;
    }
    // Notification 0 is a plain click (BN_CLICKED); other notifications from the two buttons must
    // not start or leave.
    if ((id == SKIRMISH_START || id == SKIRMISH_BACK) && notification == 0) Start_Or_Back(window, id);
}

// The given slot itself counts too. Values below 1 begin at slot 1, since slot 0 is the human
// player, and values above 7 give false.
bool Skirmish_Has_Computer_After(int slot) {
    // SkirmishDialog is assigned only after Begin_Dialog has returned, so a call made earlier has
    // to find the window by its template id.
    HWND const dialog = SkirmishDialog != nullptr ? SkirmishDialog : WS_Find_Dialog(SKIRMISH_DIALOG);
    if (dialog == nullptr || slot > 7) return false;
    for (int s = std::max(slot, 1); s < PLAYER_SLOTS; ++s)
        if (Is_Active(Difficulty_Of(dialog, s))) return true;
    return false;
}

// A slot from 1 to 7 resets that row alone; any other value, such as the -1 used when the mode or
// map changes, resets every computer row. The player's own team is never touched.
void Skirmish_Reset_Teams(HWND window, int slot) {
#if TV2_EDITION_QM
    int const team = Allies_Allowed() ? 3 : -2;
    for (int s = 1; s < PLAYER_SLOTS; ++s)
        if (slot < 1 || slot > 7 || s == slot) Select_Team_Combo(window, Player_Team_Combo_ID(s), team);
#else
    (void)window;
    (void)slot;
#endif
}

// Changing the difficulty always resets the row's team. A row without a computer also goes back to
// random choices and is disabled, so no stale side or colour stays in it.
void Skirmish_AI_Combo_Changed(HWND window, int id) {
    int const slot = Slot_Of_AI_Combo(id);
    if (slot < 0) return;
    Skirmish_Reset_Teams(window, slot);
    bool const active = Is_Active(Difficulty_Of(window, slot));
    if (!active) Set_Random(window, slot);
    Enable(window, Player_Color_Combo_ID(slot), active);
    Enable(window, Player_Side_Combo_ID(slot), active);
#if TV2_EDITION_QM
    Enable(window, Player_Start_Combo_ID(slot), active);
    Enable(window, Player_Team_Combo_ID(slot), active);
#endif
}

// A team combo is usable only if the mode allows allies and, for a computer row, a computer is
// chosen. Call it after Skirmish_AI_Combo_Changed or a row update, which enable by difficulty
// alone.
void Skirmish_Enable_Team_Combos(HWND window) {
#if TV2_EDITION_QM
    if (window == nullptr) window = WS_Find_Dialog(SKIRMISH_DIALOG);
    if (window == nullptr) return;
    bool const allies = Allies_Allowed();
    Enable(window, Player_Team_Combo_ID(0), allies);
    for (int slot = 1; slot < PLAYER_SLOTS; ++slot)
        Enable(window, Player_Team_Combo_ID(slot), allies && Difficulty_Of(window, slot) != -1);
#else
    (void)window;
#endif
}

namespace {

void Show_Row(HWND window, int slot, bool on) {
    Show(window, AI_Combo_ID(slot - 1), on);
    Show(window, Player_Flag_ID(slot), on);
    Show(window, Player_Side_Combo_ID(slot), on);
    Show(window, Player_Color_Combo_ID(slot), on);
#if TV2_EDITION_QM
    Show(window, Player_Start_Combo_ID(slot), on);
    Show(window, Player_Team_Combo_ID(slot), on);
#endif
}

int Start_Count(int map) {
    return map == -1 ? PLAYER_SLOTS : RandomMapWaypointCount(map);
}

} // namespace

// first is the first slot to hide. Each row is set to None before it disappears, because
// Start_Or_Back counts computers by their combos whether or not they are visible; a hidden row
// must not add a player.
void Skirmish_Hide_Players(HWND window, int first) {
    if (first > 7) return;
    for (int slot = std::max(first, 1); slot < PLAYER_SLOTS; ++slot) {
        Select_Difficulty(window, slot, -1);
        Skirmish_AI_Combo_Changed(window, AI_Combo_ID(slot - 1));
        Show_Row(window, slot, false);
    }
}

// Shows the slots from first up to first + count - 1, never slot 0. A row hidden earlier comes
// back as None, because hiding cleared its difficulty.
void Skirmish_Show_Players(HWND window, int first, int count) {
    for (int slot = std::max(first, 1); slot < first + count && slot < PLAYER_SLOTS; ++slot) {
        Show_Row(window, slot, true);
        Skirmish_AI_Combo_Changed(window, AI_Combo_ID(slot - 1));
    }
}

// Rows follow the number of starts, with slot 0 taking one of them. Going from 2 starts to 6 shows
// slots 2 to 5; going from 6 to 2 hides slots 2 and up. Rows present on both maps keep their
// difficulty, side and colour, but the teams are reset in all cases.
void Skirmish_Update_Player_Rows(HWND window, int old_map, int new_map) {
    int const old_count = Start_Count(old_map);
    int const new_count = Start_Count(new_map);
#if TV2_EDITION_QM
    bool const refresh = Is_Random(old_map) && Is_Random(new_map);
#else
    bool const refresh = old_map == new_map;
#endif
    // Hides and clears every computer row, then shows those the map has room for: with 4 starts,
    // slots 1 to 3. In this case earlier computer choices are lost, even when the count is
    // unchanged.
    if (refresh) {
        Skirmish_Hide_Players(window, 1);
        Skirmish_Show_Players(window, 1, new_count - 1);
    } else if (new_count > old_count) {
        Skirmish_Show_Players(window, old_count, new_count - old_count);
    } else if (new_count < old_count) {
        Skirmish_Hide_Players(window, new_count);
    }
    Skirmish_Reset_Teams(window, -1);
}
