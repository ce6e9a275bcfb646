// The front end's art and loading screen, as the game loop and the shutdown reach them.
#pragma once

#include <windows.h>

#include "foundation/point.h"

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

// The loading screen's manager (the base edition's LoadProgressManager): made and drawn as a
// scenario loads, released after it, destroyed when loading fails and at shutdown.
class LoadProgressMgr {
public:
    static void Create();
    static void Draw();
    static void Release();
    static void Destroy();
};
using LoadProgressManager = LoadProgressMgr;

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

// The loading progress of every player, each from 0 to 1, as the loading screen shows it.
class ProgressScreenClass {
public:
    enum { MAX_PLAYERS = 8 };
    double Get_Player_Progress(int player) const;
    void Set_Player_Progress(int player, double value);
    // The least progress of the players counted.
    double Get_Total_Progress() const;
    // The bar the random map generator reports to outside a scenario load.
    void Initialize(double total, int players, HWND window);
    void Set_Graphic_Data(char const* shape, void const* palette, void const* drawer);
    void Set_Layout(int x, int y, WCHAR const* title, bool first, bool second);
    void Display_Progress(int x, int y);
    void Set_Progress_Percent(int player, int percent, int x, int y);
    void Clear_Dialog();
    int PlayerCount = 1;
    double Values[MAX_PLAYERS] = {};
};
extern ProgressScreenClass Progress;

// The view beside the sidebar on the title screen, which is also the battlefield's view in play.
TRect<int> Get_Title_Screen_Area();
