// The scenario's life beside its frames: reading a scenario file and writing one, the start and
// the clearing, holds and pauses, the locking of the player's input, the four endings, and the
// briefing again.
#pragma once

#include <windows.h>

#include "foundation/defines.h"

class HXINIClass;
class ScenarioClass;


// ---- Reading and writing a scenario file ----

// Loads the named file (with its digest) and reads it; false when the file does not load.
bool Read_Scenario_INI(char const* name, bool unused = false);
// Reads a scenario from a loaded INI through every reader in the scenario's order; true skips a
// multiplayer game's last-minute fix-ups. False when the player's side cannot be prepared.
bool Read_Scenario_INI(HXINIClass& ini, bool skip_fixups);
// Writes the running scenario to the named file of the write folder through a temporary file.
bool Write_Scenario_INI(char const* name, bool multiplayer);

// The digest of the scenario's objects, zeroed as a scenario is read.
extern unsigned ScenarioCRC;

// ---- The start and the clearing ----

// Plays the opening movies, reads the scenario and starts play. A campaign without a name starts
// the campaign's first scenario. False, with the mouse shown, when the scenario cannot be read.
bool Start_Scenario(char const* name, bool play_action_movie, CampaignType campaign);
bool Read_Scenario(char const* name);
// Completes what the scenario's readers leave: the sidebar, the view, tags, silos, zones, the gas
// system, resource twinkles and the frame-rate limit.
void Fill_In_Data();
// Repairs what a loaded game cannot carry.
void Post_Load_Game();
// Plays one of the scenario's movies full-screen; a movie the list lacks is skipped.
void Play_Scenario_Movie(VQType movie);

// ---- Holds, pauses and the input lock ----

void Pause_Scenario();
void Resume_Scenario();
// Holds the scenario for that many seconds (0 until released); holds nest, one timed at a time.
void Hold_Scenario(int seconds);
// Ends one hold of the scenario.
void Release_Scenario();
void Lock_Scenario_Input();
void Unlock_Scenario_Input();
// True once every player has loaded; false when the laggards were dropped or a modem lost its
// carrier.
bool Wait_For_Players_To_Load();
// The display mode of play (true) or of the menus (false); the base edition's form acts only
// where in-game mode changes are allowed.
void Select_Game_Display_Mode(bool in_game);
void Toggle_Display_Mode(bool in_game);

// Whether input was locked when the first hold began.
extern bool InputLockedBeforeHold;
// The level of audio group 1 saved by a pause, 0x4000 when nothing is saved.
extern int SavedSpeechVolume;
enum : int { AUDIO_LEVEL_FULL = 0x4000 };

// ---- The endings ----

void Do_Win();
void Do_Lose();
void Do_Restart();
void Do_Abort();

// ---- The briefing again ----

// Shows the mission's briefing again.
void Restate_Mission(ScenarioClass* scenario);
INT_PTR CALLBACK Restate_Mission_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The mission file, the briefing's key in it, and the text the dialog shows.
extern char MissionININame[260];
extern char BriefingKey[32];
extern WCHAR RestateText[1024];
enum : int { RESTATE_DIALOG = 268, RESTATE_TEXT = 1767, RESTATE_OK = 1059 };
