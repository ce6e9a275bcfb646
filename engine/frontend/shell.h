// The front end's art and loading screen, as the game loop and the shutdown reach them.
#pragma once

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

class LoadProgressManager {
public:
    static void Destroy();
};
