// The multiplayer session, as far as the rules reader, the start-up and the game loop ask it: the
// game type and mode, the bridged network, the command line's network switches, the recording, the
// in-game state and the loading progress.
#pragma once

#include "files/hxfile.h"
#include "net/ipxaddr.h"

class MultiplayerGameMode;

// 0 the single-player campaign, 5 skirmish, any other a network game.
enum GameType : int {
    GAME_NORMAL = 0,
    GAME_MODEM = 1,
    GAME_NULL_MODEM = 2,
    GAME_IPX = 3,
    GAME_INTERNET = 4,
    GAME_SKIRMISH = 5,
};

class SessionClass {
public:
    SessionClass() : Type(GAME_NORMAL), GameMode(nullptr), RecordFile("RECORD.BIN") {}

    // Enter and leave the in-game state around a game.
    void Resume();
    void Pause();
    void Leave_Game();
    void Free_Scenario_Descriptions();
    void Write_Chat_Settings();

    // Shows how far the scenario's loading has come, in percent, to every player.
    void Update_Progress(int percent);

    GameType Type;
    // The chosen game mode; null when none.
    MultiplayerGameMode* GameMode;

    // The bridged network of a local-network game from [Network] DestNet or "-DESTNET": the flag
    // and the network number with the broadcast node.
    int IsBridge = 0;
    IPXAddressClass DestNet;
    // Bit 0 recording, bit 1 playing back, bit 2 play the recording from the start ("-ATTRACT").
    unsigned RecordingFlag = 0;
    HXFileClass RecordFile;
    unsigned char MultiplayerDebug = 0;
    unsigned char StealthMode = 0;
    unsigned char RouterAllowed = 1;
    // Chat from the global channel is taken only from the named sender ("-MESSAGES" clears it).
    unsigned char MessagesProtected = 1;
    unsigned char InGame = 0;
};
