// The multiplayer session, as far as the rules and scenario readers ask it: the game type, the game
// mode and the loading progress.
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

    // Shows how far the scenario's loading has come, in percent, to every player.
    void Update_Progress(int percent);

    GameType Type;
    // The chosen game mode; null when none.
    MultiplayerGameMode* GameMode;
};
