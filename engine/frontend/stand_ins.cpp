// Stand-ins of the front end until its subsystem is built: no shell or sidebar art, no loading
// screen, no option screens or in-game dialogs.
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
