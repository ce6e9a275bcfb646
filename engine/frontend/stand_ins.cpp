// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no option screens or in-game dialogs, plain dialogs for the owner-drawn ones, and of the
// settings only the three volumes are read and applied.
#include <cstdio>

#include "foundation/standin.h"
#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "frontend/ingame.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/scoreart.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "sound/theme.h"
#include "sound/vox.h"

void LoadProgressMgr::Destroy() {
    STAND_IN("LoadProgressMgr::Destroy");
}

void LoadProgressMgr::Create() {
    STAND_IN("LoadProgressMgr::Create");
}

void LoadProgressMgr::Draw() {
    STAND_IN("LoadProgressMgr::Draw");
}

void LoadProgressMgr::Release() {
    STAND_IN("LoadProgressMgr::Release");
}

// No in-game dialogs yet: they leave the request as they found it, and the abort question
// changes nothing.
void Game_Options_Dialog() {
    STAND_IN("Game_Options_Dialog");
}

int Abort_Dialog() {
    STAND_IN("Abort_Dialog");
    return 0;
}

void GameControlsClass::Dialog() {
    STAND_IN("GameControlsClass::Dialog");
}

void SoundControlsClass::Dialog() {
    STAND_IN("SoundControlsClass::Dialog");
}

// The owner-drawn dialogs as the platform's dialogs built from the executable's templates, on
// the dialog stack: no owner drawing yet, the procedures' own handling only.
HWND OwnerDraw::Begin_Dialog(int id, DLGPROC procedure, LPARAM value) {
    STAND_IN("OwnerDraw::Begin_Dialog");
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        return nullptr;
    }
    HWND const dialog =
        CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(id), MainWindow, procedure, value);
    if (dialog == nullptr) return nullptr;
    // Its procedure may have filled the stack while it was made.
    if (DialogStackCount >= DIALOG_STACK_SIZE) {
        std::fprintf(stderr, "dialogs: the stack holds %d dialogs; %d not opened\n", DIALOG_STACK_SIZE, id);
        DestroyWindow(dialog);
        return nullptr;
    }
    DialogStack[DialogStackCount++] = DialogStackEntry{dialog, id};
    CurrentDialog = dialog;
    CurrentDialogResource = id;
    ++_dialog_count;
    Add_Modeless_Dialog(dialog);
    SendMessageA(dialog, ODM_CREATED, 0, 0);
    return dialog;
}

// No slide-out yet: a dialog closes where it stands.
bool OwnerDraw::WS_Save_Dialog_Values(HWND) {
    STAND_IN("OwnerDraw::WS_Save_Dialog_Values");
    return false;
}

void OwnerDraw::Display_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::Display_Dialog");
    if (dialog != nullptr) ShowWindow(dialog, SW_SHOW);
}

bool OwnerDraw::Dialog_Message_Handler() {
    STAND_IN("OwnerDraw::Dialog_Message_Handler");
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return ReadyToQuit != 0;
}

void OwnerDraw::End_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::End_Dialog");
    if (dialog == nullptr) return;
    // Closed through the stack, which brings the next dialog forward; the response stays.
    if (WS_Destroy_Dialog(dialog, g_LastResponse)) return;
    Remove_Modeless_Dialog(dialog);
    DestroyWindow(dialog);
}

// No owner-drawn box yet: the wait it shows goes unseen.
HWND OwnerDraw::Custom_Message_Box(WCHAR const*, WCHAR const*, bool*) {
    STAND_IN("OwnerDraw::Custom_Message_Box");
    return nullptr;
}

INT_PTR OwnerDraw::Default_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// Until the owner-drawn layer names keys in the game's texts: the modifiers and the key's letter,
// digit or function number, else its virtual-key code.
WCHAR const* OwnerDraw::Hotkey_Text(int hotkey) {
    STAND_IN("OwnerDraw::Hotkey_Text");
    static WCHAR buffer[48];
    char text[48] = {};
    int const key = hotkey & 0xFF;
    if (key != 0) {
        char name[16];
        if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
            std::snprintf(name, sizeof name, "%c", key);
        else if (key >= 0x70 && key <= 0x87)
            std::snprintf(name, sizeof name, "F%d", key - 0x6F);
        else
            std::snprintf(name, sizeof name, "0x%02X", key);
        std::snprintf(text, sizeof text, "%s%s%s%s", (hotkey & 0x100) ? "Shift+" : "",
                      (hotkey & 0x200) ? "Ctrl+" : "", (hotkey & 0x400) ? "Alt+" : "", name);
    }
    int i = 0;
    for (; text[i] != '\0'; ++i) buffer[i] = WCHAR((unsigned char)text[i]);
    buffer[i] = 0;
    return buffer;
}

bool OwnerDraw::Is_Control_Disabled(HWND) {
    NOT_CARRIED("OwnerDraw::Is_Control_Disabled");
    return false;
}

// A template when one exists, else 0.
int Dialog_Box(int id, DLGPROC procedure, bool) {
    STAND_IN("Dialog_Box");
    HWND const dialog = OwnerDraw::Begin_Dialog(id, procedure, 0);
    if (dialog == nullptr) return 0;
    OwnerDraw::Display_Dialog(dialog);
    // The procedure may have answered as the dialog was made.
    int result = int(tv2port_get_dialog_user(dialog));
    while (result == 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Call_Back();
        result = int(tv2port_get_dialog_user(dialog));
        // Ended by its procedure, which hides it.
        if (result == 0 && !IsWindowVisible(dialog)) result = 1;
    }
    OwnerDraw::End_Dialog(dialog);
    return result;
}

// No option screens, saved games, side art or credits yet: each closes at once with nothing done.
void Main_Options_Dialog() {
    STAND_IN("Main_Options_Dialog");
}

bool Skirmish_Mode_Dialog() {
    STAND_IN("Skirmish_Mode_Dialog");
    return false;
}

// No load dialog yet: nothing is loaded from a list.
bool LoadOptionsClass::Dialog() {
    STAND_IN("LoadOptionsClass::Dialog");
    return false;
}

bool LoadOptionsClass::Files_Present() {
    STAND_IN("LoadOptionsClass::Files_Present");
    return false;
}

void LoadOptionsClass::Save(WCHAR const*) {
    STAND_IN("LoadOptionsClass::Save");
}

bool LoadOptionsClass::Delete() {
    STAND_IN("LoadOptionsClass::Delete");
    return false;
}

// The saved games' own file operations are not carried yet.
bool LoadOptionsClass::Save_File(char const*, WCHAR const*) {
    NOT_CARRIED("LoadOptionsClass::Save_File");
    return false;
}

bool LoadOptionsClass::Read_File(FileEntryClass*, WIN32_FIND_DATAA*) {
    NOT_CARRIED("LoadOptionsClass::Read_File");
    return false;
}

namespace {
WCHAR const NoCaption[] = {0};
}

#if TV2_EDITION_QM
WCHAR const* LoadOptionsClass::GetUIString_Load() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Load");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_Save() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Save");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_Delete() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_Delete");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::GetUIString_GameSaved() {
    NOT_CARRIED("LoadOptionsClass::GetUIString_GameSaved");
    return NoCaption;
}
#else
WCHAR const* LoadOptionsClass::Load_Caption() {
    NOT_CARRIED("LoadOptionsClass::Load_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Save_Caption() {
    NOT_CARRIED("LoadOptionsClass::Save_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Delete_Caption() {
    NOT_CARRIED("LoadOptionsClass::Delete_Caption");
    return NoCaption;
}
WCHAR const* LoadOptionsClass::Saved_Message() {
    NOT_CARRIED("LoadOptionsClass::Saved_Message");
    return NoCaption;
}
#endif

bool Change_Display_Mode(int, int) {
    STAND_IN("Change_Display_Mode");
    return false;
}

void STLScoreScreen::Present() {
    STAND_IN("STLScoreScreen::Present");
}

// No map to choose from: the mission the scenario names next is taken.
void Map_Selection() {
    STAND_IN("Map_Selection");
    if (Scen != nullptr) Map_Select_Advance(Scen->NextScenario);
}

void Map_Select_Advance(char const* name) {
    STAND_IN("Map_Select_Advance");
    if (Scen != nullptr && name != nullptr) Scen->Set_Scenario_Name(name);
}

void Show_Credits() {
    STAND_IN("Show_Credits");
}

ProgressScreenClass Progress;

double ProgressScreenClass::Get_Player_Progress(int player) const {
    STAND_IN("ProgressScreenClass::Get_Player_Progress");
    return player >= 0 && player < MAX_PLAYERS ? Values[player] : 0.0;
}

void ProgressScreenClass::Set_Player_Progress(int player, double value) {
    STAND_IN("ProgressScreenClass::Set_Player_Progress");
    if (player >= 0 && player < MAX_PLAYERS) Values[player] = value;
}

void ProgressScreenClass::Initialize(double, int players, HWND) {
    STAND_IN("ProgressScreenClass::Initialize");
    PlayerCount = players;
}

void ProgressScreenClass::Set_Graphic_Data(char const*, void const*, void const*) {
    STAND_IN("ProgressScreenClass::Set_Graphic_Data");
}

void ProgressScreenClass::Set_Layout(int, int, WCHAR const*, bool, bool) {
    STAND_IN("ProgressScreenClass::Set_Layout");
}

void ProgressScreenClass::Display_Progress(int, int) {
    STAND_IN("ProgressScreenClass::Display_Progress");
}

// Each value is written, so that a run's reports can be followed, and kept as the bar's.
void ProgressScreenClass::Set_Progress_Percent(int player, int percent, int, int) {
    STAND_IN("ProgressScreenClass::Set_Progress_Percent");
    std::fprintf(stderr, "progress screen: player %d percent %d\n", player, percent);
    if (player >= 0 && player < MAX_PLAYERS) Values[player] = percent / 100.0;
}

void ProgressScreenClass::Clear_Dialog() {
    STAND_IN("ProgressScreenClass::Clear_Dialog");
    std::fprintf(stderr, "progress screen: cleared\n");
}

double ProgressScreenClass::Get_Total_Progress() const {
    STAND_IN("ProgressScreenClass::Get_Total_Progress");
    double least = 1.0;
    for (int i = 0; i < PlayerCount && i < MAX_PLAYERS; i++) {
        if (Values[i] < least) least = Values[i];
    }
    return least;
}
