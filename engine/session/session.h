// The multiplayer session, as far as the rules reader, the start-up and the game loop ask it: the
// game type and mode, the bridged network, the command line's network switches, the recording, the
// in-game state, the loading progress, the game options the rules preset, the score table and the
// taunt switches.
#pragma once

#include "files/hxfile.h"
#include "net/ipxaddr.h"

class MultiplayerGameMode;

// The options of a multiplayer or skirmish game; the rules' [MultiplayerDialogSettings] preset them.
struct GameOptionsType {
    int Credits = 0;
    int GameSpeed = 0;
    int UnitCount = 0;
    int AIPlayers = 0;
    int AIDifficulty = 0;
    bool Bases = false;
    bool BridgeDestruction = false;
    bool Crates = false;
    bool ShortGame = false;
    bool SuperWeapons = false;
    bool BuildOffAlly = false;
    bool MultiEngineer = false;
    bool AlliesAllowed = false;
    bool HarvesterTruce = false;
    bool CaptureTheFlag = false;
    bool FogOfWar = false;
    bool MCVRedeploys = false;
};

// One player's line of the end-of-game score table.
struct MPlayerScoreType {
    enum { NAME_LENGTH = 20, GROUPS = 4 };
    unsigned short Name[NAME_LENGTH];
    int Scheme;
    int Wins;
    int Lost[GROUPS];
    int Kills[GROUPS];
    int Built[GROUPS];
    int Score[GROUPS];
};
static_assert(sizeof(MPlayerScoreType) == 112, "the score record's size");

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
    // The session's set-up once per run.
    void One_Time();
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
    // A saved game is being restored: the game keeps the seed it was saved with.
    bool Restoring = false;
    GameOptionsType Options;
    int MaxPlayers = 0;
    // The end-of-game score table.
    enum { MAX_PLAYERS = 8 };
    int ScoreCount = 0;
    int GamesPlayed = 0;
    int CurrentGame = 0;
    MPlayerScoreType Scores[MAX_PLAYERS] = {};
    // Whether each player's taunts are heard.
    bool TauntsAllowed[MAX_PLAYERS] = {};
};
