// The multiplayer session, as far as the rules reader asks it: the game type and the game mode.
#pragma once

class MultiplayerGameMode;

// 0 the single-player campaign, 5 skirmish, any other a network game.
enum GameType : int {
    GAME_NORMAL = 0,
    GAME_SKIRMISH = 5,
};

class SessionClass {
public:
    SessionClass() : Type(GAME_NORMAL), GameMode(nullptr) {}

    GameType Type;
    // The chosen game mode; null when none.
    MultiplayerGameMode* GameMode;
};
