// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no input-method fields, no front-end or in-game dialogs, and the settings keep their
// defaults.
#include "foundation/standin.h"
#include "frontend/ime.h"
#include "frontend/ingame.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "game/scenario.h"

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

void MPScoreScreen::Present() {
    STAND_IN("MPScoreScreen::Present");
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
