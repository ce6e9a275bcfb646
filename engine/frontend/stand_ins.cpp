// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no input-method fields, no front-end or in-game dialogs, and the settings keep their
// defaults.
#include "foundation/standin.h"
#include "frontend/ime.h"
#include "frontend/ingame.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/scoreart.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "game/scenario.h"
#include "graphics/videomode.h"

void Load_All_Art() {
    STAND_IN("Load_All_Art");
}

void Reload_Sidebar_Art() {
    STAND_IN("Reload_Sidebar_Art");
}

void Select_Tooltip_Color(int) {
    STAND_IN("Select_Tooltip_Color");
}

void OptionsClass::Load_Settings() {
    STAND_IN("OptionsClass::Load_Settings");
}

void Free_All_Art() {
    STAND_IN("Free_All_Art");
}

void Reload_Art_Set() {
    STAND_IN("Reload_Art_Set");
}

void Title_Screen_Restore(bool) {
    STAND_IN("Title_Screen_Restore");
}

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

WCHAR OwnerDraw::IMECompositionString[257] = {};
bool OwnerDraw::IMEComposing = false;

bool OwnerDraw::ServiceIMEMessage(HWND, UINT, WPARAM, LPARAM) {
    STAND_IN("OwnerDraw::ServiceIMEMessage");
    return false;
}

HWND WS_Top_Window() {
    STAND_IN("WS_Top_Window");
    return nullptr;
}

// No dialog opens: the box answers as one that could not be shown, the in-game dialogs leave
// the request as they found it, and the abort question changes nothing.
int BKMessageBox::Process(WCHAR const*, WCHAR const*, WCHAR const*, WCHAR const*, bool) {
    STAND_IN("BKMessageBox::Process");
    return -1;
}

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

void OptionsClass::Hotkey_Dialog() {
    STAND_IN("OptionsClass::Hotkey_Dialog");
}

void Load_Interface_Art() {
    STAND_IN("Load_Interface_Art");
}

// Owner-drawn dialogs are plain dialogs of their templates until the interface draws them.
HWND OwnerDraw::Begin_Dialog(int template_id, DLGPROC procedure, LPARAM value) {
    STAND_IN("OwnerDraw::Begin_Dialog");
    return CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(template_id), MainWindow, procedure, value);
}

void OwnerDraw::Display_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::Display_Dialog");
    if (dialog != nullptr) ShowWindow(dialog, SW_SHOW);
}

void OwnerDraw::End_Dialog(HWND dialog) {
    STAND_IN("OwnerDraw::End_Dialog");
    if (dialog != nullptr) DestroyWindow(dialog);
}

bool OwnerDraw::Dialog_Message_Handler() {
    STAND_IN("OwnerDraw::Dialog_Message_Handler");
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return false;
}

int Dialog_Box(int template_id, DLGPROC procedure, bool value) {
    STAND_IN("Dialog_Box");
    INT_PTR const result =
        DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(template_id), MainWindow, procedure, value ? 1 : 0);
    return result < 0 ? 0 : int(result);
}

// No score art is drawn yet: the screens open over the dimmed screen alone.

void Load_Score_Art(int) {
    STAND_IN("Load_Score_Art");
}

void Free_Score_Art() {
    STAND_IN("Free_Score_Art");
}

void Load_MP_Score_Art(int) {
    STAND_IN("Load_MP_Score_Art");
}

void Free_MP_Score_Art() {
    STAND_IN("Free_MP_Score_Art");
}

bool Change_Display_Mode(int, int) {
    STAND_IN("Change_Display_Mode");
    return false;
}

void Free_Interface_Art() {
    STAND_IN("Free_Interface_Art");
}

void Dropship_Screen() {
    STAND_IN("Dropship_Screen");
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

void OptionsClass::Set() {
    STAND_IN("OptionsClass::Set");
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

double ProgressScreenClass::Get_Total_Progress() const {
    STAND_IN("ProgressScreenClass::Get_Total_Progress");
    double least = 1.0;
    for (int i = 0; i < PlayerCount && i < MAX_PLAYERS; i++) {
        if (Values[i] < least) least = Values[i];
    }
    return least;
}
