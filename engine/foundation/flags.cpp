// The engine's plain flags and counters of the game's state, apart from the global lists so that
// code reading a flag links without the lists' classes.
#include "foundation/globals.h"

bool GameActive = false;
bool g_PlayingNetGame = false;
bool PlayerWins = false;
bool PlayerLoses = false;
bool PlayerRestarts = false;
bool PlayerAborts = false;
bool ScenarioActive = false;
bool TacticalActive = false;
int ScenarioInit = 0;
int MuteSWLaunches = 0;
bool Debug_Map = false;
int NewINIFormat = 0;
bool Debug_Quiet = false;
bool Debug_IngameModeChange = false;
bool GameInFocus = false;
