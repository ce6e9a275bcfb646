// The map dialog: while it is open only the preview follows the highlighted map; the session's map
// and mode change when the player accepts.
#include "lobby/scenariodlg.h"

#include <cstdio>

#include <winuser_controls.h>

#include "files/hxfile.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/artsets.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/vanquel.h"
#include "lobby/mappreview.h"
#include "lobby/modemlobby.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "online/vnssel.h"
#include "ownerdraw/odmessages.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "rmg/mapseed.h"
#include "session/session.h"

// Runs the map dialog: Scenario_Dialog opens it and loops until ScenarioResult is set or a
// callback ends the wait, while Scenario_DlgProc handles the buttons and the mode list. On each
// pass Scenario_Select_Callback looks at the highlighted row, puts a newly highlighted map into
// the session just long enough to load its preview, and then restores OriginalScenario.
// Accept_Map_Selection is the step that makes the choice last. The map list's rows carry
// MultiMission pointers, which are looked up in Session.Scenarios before they are used.
// MapListBusy marks list changes made by the code, so that they are not taken for the player's.
HWND ScenarioPick = nullptr;
// The session's map index when the dialog was filled; every preview puts it back afterwards.
int OriginalScenario = -1;
// Set to -1 when the dialog is filled, so the first pass loads a preview whichever map is
// highlighted.
int LastPreviewedScenario = -1;
// The highlighted map's text, kept because row numbers change when another mode refills the list.
WCHAR PickedScenarioDescription[MultiMission::DESCRIPTION_LENGTH] = {};
bool MapListBusy = false;
// Keeps the refusal message from showing again until a mode has been accepted.
bool ModeWarningShown = false;
#if TV2_EDITION_QM
// Makes a repeated notice for the same row do nothing, so the map list is not refilled for it.
int RememberedModeRow = -1;
#endif

namespace {

enum : UINT {
    SCENARIO_LB_GETCOUNT = 0x018B,
    SCENARIO_LB_SETTOPINDEX = 0x0197,
};

// 0 while the dialog runs, then 1 (accepted) or 2 (cancelled).
int ScenarioResult = 0;
bool ModeRowReset = false;

bool Valid_Entry(int index) {
    return index >= 0 && index < Session.Scenarios.Count() && Session.Scenarios[index] != nullptr;
}

// The pointer is only compared, not followed, so item data that matches no current entry gives -1
// and does no harm.
int Entry_Index(MultiMission const* map) {
    if (map == nullptr) return -1;
    for (int i = 0; i < Session.Scenarios.Count(); i++)
        if (Session.Scenarios[i] == map) return i;
    return -1;
}

HWND Map_List(HWND dialog) {
    return dialog != nullptr ? GetDlgItem(dialog, SCENARIO_MAP_LIST) : nullptr;
}

int Row_Count(HWND list) {
    return list != nullptr ? int(SendMessageA(list, SCENARIO_LB_GETCOUNT, 0, 0)) : 0;
}

MultiMission* Row_Map(HWND list, int row) {
    if (list == nullptr || row < 0) return nullptr;
    // For a row that does not exist the list answers LB_ERR (-1), which matches no entry and so
    // ends as null.
    LRESULT const data = SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0);
    int const index = Entry_Index(reinterpret_cast<MultiMission const*>(data));
    return index >= 0 ? Session.Scenarios[index] : nullptr;
}

void Select_Row(HWND list, int row) {
    SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(list, SCENARIO_LB_SETTOPINDEX, WPARAM(row), 0);
}

// Equal means that both end together or agree over the full length. "Map" and "Maps" part at index
// 3, where one has its terminator and the other an "s".
bool Same_Text(WCHAR const* a, WCHAR const* b) {
    int i = 0;
    for (; i < MultiMission::DESCRIPTION_LENGTH && a[i] != 0 && a[i] == b[i]; i++) {
    }
    return i == MultiMission::DESCRIPTION_LENGTH || a[i] == b[i];
}

MultiplayerGameMode* Session_Mode() {
    // A stored mode number that no longer finds a mode falls back to the first one.
    MultiplayerGameMode* mode = MultiplayerGameMode::Get(Session.Options.GameModeID);
    return mode != nullptr ? mode : First_Game_Mode_Object();
}

// The players the mode admits on the map.
int Mode_Map_Limit(MultiplayerGameMode* mode, int map) {
    // The smaller of the map's start points and the mode's fixed count, where -1 means none is
    // fixed: 6 points with a fixed 4 give 4, and 2 points with a fixed 4 give 2.
    int most = RandomMapWaypointCount(map);
    if (mode != nullptr) {
        int const fixed = mode->FixedPlayerCount();
        if (fixed != -1 && fixed < most) most = fixed;
    }
    return most;
}

// The first open options window, in the order the lobby looks for it.
HWND Open_Options_Window() {
    static int const ORDER[] = {194, 201, 188, 189};
    for (int id : ORDER) {
        HWND const window = WS_Find_Dialog(id);
        if (window != nullptr) return window;
    }
    return nullptr;
}

// Asks whether the players a smaller map leaves without a slot may go; false when the player
// keeps them.
bool Players_May_Go(MultiplayerGameMode* mode, int count, bool observers) {
    char const* question = nullptr;
    if (Session.Type == GAME_SKIRMISH) {
        // With eight slots kept no slot comes after them, so only 1 to 7 can push a computer
        // player out.
        if (count >= 1 && count <= 7 && Skirmish_Has_Computer_After(count)) question = "GUI:EjectAIPlayers";
    } else if (Session.Type == GAME_IPX) {
        // Session types other than skirmish and IPX ask nothing and go straight on.
        if (Update_Lobby_Count(count, mode->IsAIAllowed(), observers)) question = "GUI:EjectPlayers";
    }
    if (question == nullptr) return true;
    int const answer =
        BKMessageBox::Process(StringTable::LoadString(question), StringTable::LoadString("GUI:Ok"),
                              StringTable::LoadString("GUI:Cancel"));
    // The box answers with the button's position, and 0 is the first, Ok.
    return answer == 0;
}

// A new object is made whether or not the picture can be read; Random_Preview_Empty tells
// afterwards whether an image came of it.
void Random_Preview_From_File() {
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = new MapPreviewClass;
    MultiplayerMapPreview->Read_PCX_Preview(RANDOM_MAP_PREVIEW_FILE);
}

bool Random_Preview_Empty() {
    return MultiplayerMapPreview == nullptr || MultiplayerMapPreview->Image == nullptr;
}

void On_Mode_Change(HWND dialog) {
    if (MapListBusy) return;
    int const row = int(SendDlgItemMessageA(dialog, SCENARIO_MODE_LIST, LB_GETCURSEL, 0, 0));
#if TV2_EDITION_QM
    if (row == -1 || row == RememberedModeRow) return;
    RememberedModeRow = row;
#else
    if (row == -1) return;
#endif
    MultiplayerGameMode* const mode = Get_Selected_Game_Mode(dialog);
    if (mode == nullptr) return;
    WideWstring reason;
    // A refusal fills reason with the text for the message box.
    if (mode->CanSelectMode(reason)) {
        mode->AssignTeams();
        // The order matters: the list is refilled for the new mode, then the earlier map is sought
        // in it by text, and then the row actually chosen is remembered, which is the first one if
        // that map is not offered.
        Populate_Scenario_List(dialog, mode);
        Enable_Random_Scenario(dialog, mode);
        Select_Scenario_By_Name(dialog);
        Save_Scenario_Name();
        ModeWarningShown = false;
        return;
    }
    if (!ModeWarningShown) {
        BKMessageBox::Process(reason.get(), StringTable::LoadString("GUI:Ok"));
        ModeWarningShown = true;
    }
    // The list is still telling of the refused row: it goes back once it has told.
    ModeRowReset = true;
}

// The refused mode's row gives way to the first; the list's notice of that is not the player's.
void Reset_Mode_Row(HWND dialog) {
    // Done on the pass after the refusal, outside the list's own notice.
    if (!ModeRowReset) return;
    ModeRowReset = false;
    MapListBusy = true;
    SendDlgItemMessageA(dialog, SCENARIO_MODE_LIST, LB_SETCURSEL, 0, 0);
    MapListBusy = false;
}

// The dialog is hidden while the generator's dialog is up and comes back unless the new map is
// accepted. A cancelled generator (-1) changes nothing.
void On_Random_Map(HWND dialog) {
    OwnerDraw::WS_Save_Dialog_Values(dialog);
    ShowWindow(dialog, SW_HIDE);
    int const index = CreateRandomMap();
    bool accepted = false;
    if (index >= 0) {
        MultiplayerGameMode* mode = Get_Selected_Game_Mode(dialog);
        if (mode == nullptr) mode = Session_Mode();
        Populate_Scenario_List(dialog, mode);
        // Accept_Map_Selection reads the highlighted row, so the new map has to be selected before
        // it is called.
        Select_List_Item_By_Data(dialog, Session.Scenarios[index]);
        // The preview loader works from the session's map, so the new one is put there for the
        // fallback and the original is restored before acceptance; if the player then refuses, the
        // session is as it was.
        Set_Scenario_Info_From_Index(index);
        if (Random_Preview_Empty()) Update_Network_Dialog_Preview(dialog);
        Session.Options.ScenarioIndex = OriginalScenario;
        Set_Scenario_Info_From_Index(OriginalScenario);
        accepted = Accept_Map_Selection(dialog);
        Darken_Surface(nullptr, true);
    }
    if (!accepted && ScenarioResult == 0) ShowWindow(dialog, SW_SHOW);
}

} // namespace

int Get_Lobby_Slot_Limit() {
#if TV2_EDITION_QM
    return Session.Type == GAME_INTERNET ? 6 : 8;
#else
    return Session.Type == GAME_INTERNET ? 4 : 8;
#endif
}

// Gives the same number as Get_Lobby_Slot_Limit.
int Get_Lobby_Slot_Limit_Plus_One() {
    return Get_Lobby_Slot_Limit();
}

int Scenario_Slot_Limit(int map) {
    // With no map chosen there is nothing to limit the slots, so all eight count.
    if (map == -1) return 8;
    return Mode_Map_Limit(Session.GameMode, map);
}

int Scenario_Row_Entry(HWND dialog, int row) {
    return Entry_Index(Row_Map(Map_List(dialog), row));
}

// -1 stands both for no open dialog and for a list without a selection.
int Get_Selected_Scenario_Row() {
    HWND const list = Map_List(ScenarioPick);
    return list != nullptr ? int(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
}

void Save_Scenario_Name() {
    // Cleared first, so with no map highlighted the remembered text is empty.
    PickedScenarioDescription[0] = 0;
    MultiMission const* map = Row_Map(Map_List(ScenarioPick), Get_Selected_Scenario_Row());
    if (map == nullptr) return;
    int i = 0;
    for (; i + 1 < MultiMission::DESCRIPTION_LENGTH && map->Description[i] != 0; i++)
        PickedScenarioDescription[i] = map->Description[i];
    PickedScenarioDescription[i] = 0;
}

void Select_Scenario_By_Name(HWND dialog) {
    HWND const list = Map_List(dialog);
    // No match leaves row 0; when several rows have the same text, the last one wins.
    int found = 0;
    int const rows = Row_Count(list);
    for (int row = 0; row < rows; row++) {
        MultiMission const* map = Row_Map(list, row);
        if (map != nullptr && Same_Text(map->Description, PickedScenarioDescription)) found = row;
    }
    Select_Row(list, found);
}

// Returns the row now selected, which is 0 when the map is not in the list; -1 only says that no
// map was given.
int Select_List_Item_By_Data(HWND dialog, MultiMission* map) {
    if (map == nullptr) return -1;
    HWND const list = Map_List(dialog);
    int found = 0;
    int const rows = Row_Count(list);
    for (int row = 0; row < rows; row++) {
        if (SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0) == LRESULT(map)) found = row;
    }
    Select_Row(list, found);
    return found;
}

void Populate_Scenario_List(HWND dialog, MultiplayerGameMode* mode) {
    HWND const list = Map_List(dialog);
    if (list == nullptr || mode == nullptr) return;
    DynamicVectorClass<MultiMission*> allowed;
    for (int i = 0; i < Session.Scenarios.Count(); i++)
        if (mode->IsMapAllowed(Session.Scenarios[i])) allowed.Add(Session.Scenarios[i]);
    int const current = Session.Options.ScenarioIndex;
    // The mode itself puts the allowed maps into the list; the current map goes along, or null
    // when the session's index is not a valid entry.
    mode->DrawTeamDropdown(list, allowed, Valid_Entry(current) ? Session.Scenarios[current] : nullptr);
}

void Enable_Random_Scenario(HWND dialog, MultiplayerGameMode* mode) {
    HWND const button = GetDlgItem(dialog, SCENARIO_RANDOM);
    // Generated maps are offered only in modes that allow computer players.
    if (button != nullptr) EnableWindow(button, mode != nullptr && mode->IsAIAllowed());
}

void Random_Map_Digest(MapSeedClass const& settings, char (&digest)[MultiMission::DIGEST_LENGTH]) {
    // The order of the words is part of the digest: moving one gives the same settings another
    // value.
    unsigned const words[16] = {
        unsigned(settings.Theater),    unsigned(settings.MapType),       unsigned(settings.Resources),
        unsigned(settings.Ruggedness), unsigned(settings.Time),          unsigned(settings.WaterAmount),
        unsigned(settings.NumPlayers), unsigned(settings.Verdite),       unsigned(settings.VerditeLayout),
        unsigned(settings.Vegetation), unsigned(settings.UrbanPresence), unsigned(settings.Width),
        unsigned(settings.Height),     unsigned(settings.Accessibility), unsigned(settings.RegionSize),
        unsigned(settings.Seed)};
    unsigned h = 0;
    // Turns the sum left by one bit and adds the next word: 3 followed by 5 gives 6 + 5 = 11. The
    // top bit comes back in at the bottom instead of being lost.
    for (unsigned word : words) h = ((h << 1) | (h >> 31)) + word;
    // The description's 64 words count as zero.
    for (int i = 0; i < MapSeedClass::DESCRIPTION_SIZE / 2; i++) h = (h << 1) | (h >> 31);
    // Eight upper-case hex digits with leading zeros: 11 becomes 0000000B.
    std::snprintf(digest, sizeof digest, "%08X", h);
}

// Returns the generated map's index in Session.Scenarios, or -1 when the dialog ends without a
// map. The list's random map entry is updated in place if there is one.
int CreateRandomMap() {
    bool (*callback)() = nullptr;
    // The generator's dialog waits on its own, so each session type hands it the upkeep that must
    // go on meanwhile. Only the IPX routine's own answer is passed on; the others return false.
    switch (Session.Type) {
    case GAME_IPX:
        callback = Net2Callback;
        break;
    case GAME_INTERNET:
        callback = [] {
            NXL_Wait_Callback();
            return false;
        };
        break;
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        // The serial partner hears nothing from a host making its map and would give it up
        // after its 1200 ticks: the host lobby's exchange goes on while the dialog is open.
        callback = [] {
            // Without an open host lobby there is no exchange to keep up, and the plain upkeep is
            // enough.
            if (ModemHostDialog == nullptr) {
                MapGen_Call_Back();
                return false;
            }
            ModemHostCallback();
            return false;
        };
        break;
    default:
        callback = [] {
            MapGen_Call_Back();
            return false;
        };
        break;
    }
    if (Do_Random_Map_Dialog(callback) != 1) return -1;
    MapSeedClass& settings = RandomMapGen.Settings;
    // The list entry names this seed file, so the settings have to be on disk before the entry is
    // used.
    settings.Save(RANDOM_MAP_SEED_FILE);
    Random_Preview_From_File();
    char digest[MultiMission::DIGEST_LENGTH];
    Random_Map_Digest(settings, digest);
    WCHAR description[MultiMission::DESCRIPTION_LENGTH] = {};
    // The bound leaves the last character of the zeroed buffer alone, so a long description is cut
    // but still terminated.
    for (int i = 0; i + 1 < MultiMission::DESCRIPTION_LENGTH && settings.Description[i] != 0; i++)
        description[i] = settings.Description[i];
    for (int i = 0; i < Session.Scenarios.Count(); i++) {
        MultiMission* entry = Session.Scenarios[i];
        if (entry == nullptr || !entry->Is_Random_Map()) continue;
        entry->Set_Description(description);
#if TV2_EDITION_QM
        entry->Set_Digest(digest);
#endif
        return i;
    }
    // Reached only when the list has no random map entry; the new one goes to the end, hence the
    // index returned.
    Session.Scenarios.Add(new MultiMission(RANDOM_MAP_SEED_FILE, description, digest, true, "", 2, 4));
    return Session.Scenarios.Count() - 1;
}

// False leaves ScenarioResult at 0, so the dialog stays open: no valid row, no mode, or a player
// who keeps the others in the game.
bool Accept_Map_Selection(HWND dialog) {
    HWND const list = Map_List(dialog);
    int const index =
        Entry_Index(Row_Map(list, list != nullptr ? int(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1));
    if (index < 0) return false;
    MultiplayerGameMode* const mode = Get_Selected_Game_Mode(dialog);
    if (mode == nullptr) return false;
    MultiplayerGameMode* const before = Session.GameMode;
    // The chosen mode stands in the session only while it is asked about observers and the player
    // limit. The old one is put back before the question, since the answer may be no.
    Session.GameMode = mode;
    bool const observers = mode->AreObserversAllowed();
    int const count = Mode_Map_Limit(mode, index);
    Session.GameMode = before;
    if (!Players_May_Go(mode, count, observers)) return false;
    // With the same mode only the map changes, and the slots are not prepared anew.
    if (mode == before) {
        Session.Options.ScenarioIndex = index;
        mode->MarkLobbyDirty();
    } else {
        // The old mode clears its teams while it is still the session's mode, before the new one
        // prepares the slots.
        if (before != nullptr) before->ResetSlotTeams();
        Session.GameMode = mode;
        // Kept together with GameMode, because the next opening of the dialog finds its mode by
        // this number.
        Session.Options.GameModeID = mode->ModeNumber;
        Session.Options.ScenarioIndex = index;
        mode->PrepareSlots();
        mode->MarkLobbyDirty();
    }
    mode->AssignTeamsAtStart();
    mode->UnfixAlliances();
    // Ends the loop in Scenario_Dialog, which then returns 1.
    ScenarioResult = 1;
    std::fprintf(stderr, "lobby: the map dialog takes mode %d and map %s\n", mode->ModeNumber,
                 Session.Scenarios[index]->Filename);
    HWND const window = Open_Options_Window();
    if (window != nullptr) {
        Set_Item_Text(window, mode);
        Set_Scenario_Item_Text(window, index);
    }
    // Comes last, when the session already holds the new mode and map.
    mode->SendModeOptions();
    return true;
}

INT_PTR CALLBACK Scenario_DlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Filling the lists is handled before the default procedure; other messages go there first and
    // come on only if it answers 0.
    if (message == ODM_INITCONTROL) {
        // Selecting rows during the filling must not run On_Mode_Change.
        MapListBusy = true;
        MultiplayerGameMode* const mode = Session_Mode();
        Fill_Game_Mode_List(GetDlgItem(window, SCENARIO_MODE_LIST), mode != nullptr ? mode->ModeNumber : -1);
        Populate_Scenario_List(window, mode);
        Enable_Random_Scenario(window, mode);
        if (Valid_Entry(Session.Options.ScenarioIndex))
            Select_List_Item_By_Data(window, Session.Scenarios[Session.Options.ScenarioIndex]);
        // Taken before any preview can change the session's index.
        OriginalScenario = Session.Options.ScenarioIndex;
        LastPreviewedScenario = -1;
        MapListBusy = false;
        return 0;
    }
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased, so Windows does not clear it before each paint.
        return 1;
    case WM_PAINT:
        if (MultiplayerMapPreview != nullptr) MultiplayerMapPreview->Blit_Preview(window, SCENARIO_THUMBNAIL);
        // Nothing here calls BeginPaint, so without this the window would stay invalid and
        // WM_PAINT would keep coming.
        ValidateRect(window, nullptr);
        return 0;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const notification = HIWORD(wparam);
        switch (id) {
        case SCENARIO_RANDOM:
            // Once a result is set, a click still waiting in the queue must not start another map.
            if (ScenarioResult == 0) On_Random_Map(window);
            return 0;
        case SCENARIO_CANCEL:
            ScenarioResult = 2;
            return 0;
        case SCENARIO_USE_MAP:
            if (ScenarioResult == 0) Accept_Map_Selection(window);
            return 0;
        case SCENARIO_MODE_LIST:
            if (notification == LBN_SELCHANGE) On_Mode_Change(window);
            return 0;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// True ends the dialog's loop without a result, which Scenario_Dialog reports as cancelled.
bool Scenario_Select_Callback() {
    Reset_Mode_Row(ScenarioPick);
    int const index = Scenario_Row_Entry(ScenarioPick, Get_Selected_Scenario_Row());
    // This runs on every pass, so the picture is loaded only when the highlight has moved to
    // another map.
    if (index >= 0 && index != LastPreviewedScenario) {
        // The preview is loaded from the session's map details, so the highlighted map takes their
        // place for the moment.
        Set_Scenario_Info_From_Index(index);
        if (Session.Scenarios[index]->Is_Random_Map()) {
            Random_Preview_From_File();
            // Used when the generator's picture file gave no image.
            if (Random_Preview_Empty()) Update_Network_Dialog_Preview(ScenarioPick);
            InvalidateRect(ScenarioPick, nullptr, FALSE);
#if TV2_EDITION_QM
            Copy_Random_Map_Start_Positions();
#endif
        } else {
            Update_Network_Dialog_Preview(ScenarioPick);
        }
        LastPreviewedScenario = index;
        // Highlighting map 7 in a dialog opened on map 3 loads the picture of 7 and leaves the
        // session at 3.
        Session.Options.ScenarioIndex = OriginalScenario;
        Set_Scenario_Info_From_Index(OriginalScenario);
    }
    // Kept up to date on every pass, so a mode change can look for the map that was highlighted
    // just before it.
    Save_Scenario_Name();
    switch (Session.Type) {
    case GAME_IPX:
        return Net2Callback();
    case GAME_INTERNET:
        NXL_Wait_Callback();
        return false;
    default:
        // The serial games' own wait comes with their lobby; until then the plain upkeep.
        Call_Back();
        return false;
    }
}

int Scenario_Dialog(HWND owner) {
    (void)owner;
    Darken_Surface(nullptr, true);
#if TV2_EDITION_QM
    Load_Backdrop_Art_107();
#endif
    // These outlast the dialog, so an earlier run's result would end the new loop at once.
    ScenarioResult = 0;
    ModeRowReset = false;
    HWND const dialog = OwnerDraw::Begin_Dialog(SCENARIO_DIALOG, Scenario_DlgProc, 0);
    if (dialog != nullptr) {
        // The pass routine and Save_Scenario_Name find the dialog through this, so it is set
        // before the loop starts and cleared once the dialog has ended.
        ScenarioPick = dialog;
        SendMessageA(dialog, ODM_SETTOPMOST, WPARAM(dialog), 1);
        OwnerDraw::Display_Dialog(dialog);
        while (ScenarioResult == 0) {
            if (OwnerDraw::Dialog_Message_Handler()) break;
            // A map taken by the random-map button is the list's highlighted row, not yet shown
            // there: the highlight's step would put the map the dialog opened with back.
            if (ScenarioResult != 0) break;
            if (Scenario_Select_Callback()) break;
            Title_Screen_Restore(false);
        }
        OwnerDraw::End_Dialog(dialog);
        ScenarioPick = nullptr;
    }
#if TV2_EDITION_QM
    // Outside the dialog's branch, so the art is freed even when the dialog could not be opened.
    Free_Backdrop_Art_107();
#endif
    // Anything but an acceptance counts as 2: Cancel, a loop ended from outside, or a dialog that
    // did not open.
    return ScenarioResult == 1 ? 1 : 2;
}
