// The front end's art and loading screen, as the game loop and the shutdown reach them.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "frontend/loadprog.h"
#include "frontend/progscrn.h"

// Loads the interface art at start-up.
void Load_All_Art();
// Frees the shell's shapes and palettes.
void Free_All_Art();
// The sidebar's art and the tooltips' colour for the player's side.
void Reload_Sidebar_Art();
void Select_Tooltip_Color(int side);
// Loads the front end's art set again after a game.
void Reload_Art_Set();
// Brings the title screen back after a game.
void Title_Screen_Restore(bool fade);

// The screens around a mission: the display mode change, the interface art freed for play, the
// dropship loadout, the campaign's score screen (the map selection is screens/mapsel.h) and the
// credits.
bool Change_Display_Mode(int width, int height);
void Free_Interface_Art();
void Dropship_Screen();
class STLScoreScreen {
public:
    static void Present();
};
// The score table of a multiplayer game.
// The score screen after a multiplayer or skirmish game: one row per scored house, sorted by score.
struct MPlayerScoreType;
class MPScoreScreen {
public:
    enum { MAX_ROWS = 8 };
    MPScoreScreen();
    static void Present();

    // The table of the houses that played, and its order by score (highest first).
    static void MP_Tally_Scores();
    static void Sort_Scores();
    // Hours, minutes and seconds of a game's seconds, capped at 99:59:59.
    static void Format_Time(int seconds, int& hours, int& minutes, int& secs);

    static MPlayerScoreType Scores[MAX_ROWS];
    static int ScoreCount;
    static MPlayerScoreType* Order[MAX_ROWS];
    static MPlayerScoreType* WinnerIndex;
};
void Show_Credits();

// The view beside the sidebar on the title screen, which is also the battlefield's view in play.
TRect<int> Get_Title_Screen_Area();
