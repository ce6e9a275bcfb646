// The in-game dialogs that the in-game menu runs, and the interface art the frame queue restores
// after a network game fails.
#pragma once

// The options menu; it may store the next request in SpecialDialog.
void Game_Options_Dialog();
// The abort question: 2 leave, 3 surrender and leave, 4 surrender, 5 restart; anything else
// changes nothing.
int Abort_Dialog();

class GameControlsClass {
public:
    static void Dialog();
};

class SoundControlsClass {
public:
    static void Dialog();
};

void Load_Interface_Art();
