// The multiplayer session, as far as the rules reader, the start-up, the game loop and the
// lock-step queue ask it: the game type and mode, the lock-step timing, the bridged network, the
// command line's network switches, the recording, the frame's time keeping, the in-game state, the
// loading progress, the game options the rules preset, the score table and the taunt switches.
#pragma once

#include "files/hxfile.h"
#include "foundation/vector.h"
#include "input/msglist.h"
#include "net/ipxaddr.h"
#include "foundation/wstring.h"
#include "objidl.h"

#include <cstdio>

class CellClass;
class HouseClass;
class HXINIClass;
class INIClass;
class MultiplayerGameMode;

// A choice of the lobby: the value, and its kind (-1 chosen, -2 random asked for).
struct ChoicePair {
    int Value;
    int Kind;
    bool operator==(ChoicePair const& other) const { return Value == other.Value && Kind == other.Kind; }
};

// The serial link's settings: the port's address (1 named by ModemName, 0 none), its line, speed,
// dialling (0 tone, 1 pulse), the modem's strings and the modem's two switches.
struct SerialSettingsType {
    enum { CALL_WAIT_LENGTH = 16, MODEM_NAME_LENGTH = 64 };
    int Port = 0x2F8;
    int IRQ = 3;
    int Baud = 9600;
    int DialMethod = 0;
    int InitStringIndex = -1;
    int CallWaitStringIndex = 0;
    int Compression = 0;
    int ErrorCorrection = 0;
    char CallWaitString[CALL_WAIT_LENGTH] = {};
    char ModemName[MODEM_NAME_LENGTH] = {};
};
static_assert(sizeof(SerialSettingsType) == 112, "the serial settings record's size");

// One entry of the phone book: its own settings (Port 0: the defaults'), name and number.
struct PhoneEntryClass {
    enum { NAME_LENGTH = 21, NUMBER_LENGTH = 21 };
    SerialSettingsType Settings;
    WCHAR Name[NAME_LENGTH] = {};
    char Number[NUMBER_LENGTH] = {};
};

// A phone-book line of the settings file ("name|number|port|..."), read and written; a field the
// line lacks takes its default.
void Parse_Phone_Entry(char const* text, PhoneEntryClass& entry);
void Format_Phone_Entry(PhoneEntryClass const& entry, char* buffer, int size);

// One map of the multiplayer map list: from a pack file's section, or from given values (a loose
// map, the generated map); the game modes it names (none: "standard" only).
class MultiMission {
public:
    enum { DESCRIPTION_LENGTH = 44, FILENAME_LENGTH = 260, DIGEST_LENGTH = 32 };
    MultiMission() = default;
    MultiMission(INIClass const& ini, char const* section);
    MultiMission(char const* filename, WCHAR const* description, char const* digest, bool official,
                 char const* gamemodes, int min_players, int max_players);
    MultiMission(MultiMission const&) = delete;
    MultiMission& operator=(MultiMission const&) = delete;

    void Set_Description(WCHAR const* description);
    void Set_Digest(char const* digest);
    void Set_Filename(char const* filename);
#if !TV2_EDITION_QM
    void Set_Official(bool official) {
        Official = official;
    }
#endif
    bool Is_Random_Map() const;
    bool Supports_Game_Mode(Wstring const& mode) const;

    WCHAR Description[DESCRIPTION_LENGTH] = {};
    char Filename[FILENAME_LENGTH] = "No File Name";
    char Digest[DIGEST_LENGTH] = "No Digest";
    int Official = 1;
    int MinPlayers = 2;
    int MaxPlayers = 4;
    DynamicVectorClass<Wstring> GameModes;

private:
    void Add_Game_Modes(char const* text);
};

// One entry per [MultiMaps] line of a loaded pack file; `buffer` is the caller's 64-byte work text.
void Add_Missions(DynamicVectorClass<MultiMission*>& list, INIClass& ini, char* buffer);
// A loose map's header values; an output the file does not give keeps its value. `description`
// holds 64 units, `digest` 32 bytes and `gamemodes` 256.
void Read_Map_Header(char const* filename, WCHAR* description, char* digest, char* gamemodes, bool* official,
                     int* min_players, int* max_players);

// The remembered lobby set-up of one kind of game, one settings section each.
struct SessionOptionsClass {
    enum { SLOTS = 7 };
    int GameMode = 0;
    int ScenIndex = 0;
    int GameSpeed = 1;
    int Credits = 10000;
    int UnitCount = 10;
    bool ShortGame = true;
    bool SuperWeaponsAllowed = true;
    bool BuildOffAlly = true;
    bool MCVRepacks = true;
    bool CratesAppear = true;
    int Reserved[3] = {};
    // The lobby's seven other seats: kind, side, colour.
    int Slots[SLOTS][3] = {};

    void Read(HXINIClass const& ini, char const* section, int other_kind, int first_kind);
    void Write(HXINIClass& ini, char const* section) const;
};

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
    // The computer players' eight slots; a slot whose country is -1 or -3 is not played.
    enum { AI_SLOTS = 8 };
    int AIDifficulties[AI_SLOTS] = {};
    int AICountries[AI_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int AIColors[AI_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
#if TV2_EDITION_QM
    int AIStartLocations[AI_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int AITeams[AI_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
#endif
    // The game mode's number, the map's place in the map list (-1 after a load: it is this run's
    // list that counts), the ghosts switch and the chosen map's description.
    int GameModeID = 0;
    int ScenarioIndex = 0;
    bool Ghosts = false;
    enum { DESCRIPTION_LENGTH = 45 };
    WCHAR ScenarioDescription[DESCRIPTION_LENGTH] = {};

    // The saved record: its size as a word (300 bytes; the base edition's 236), then the record;
    // true when both were written or read. A record of another size is not read.
    bool Save(IStream* stream) const;
    bool Load(IStream* stream);
};

// No computer player and every computer player's side and colour unset.
void Clear_Slots(GameOptionsType* options);

// One human player of the session: name, address and the choices the lobby resolved.
struct NodeNameType {
    enum { NAME_LENGTH = 21 };
    WCHAR Name[NAME_LENGTH + 1] = {};
    IPXAddressClass Address;
    // A country index (-3: none chosen yet), a colour index.
    int Country = -1;
    int Color = -1;
#if TV2_EDITION_QM
    int Start = -1;
    int Team = -1;
#endif
    // The player's team: -1 the observing player, 0 a member in the lobby, then the game mode's team.
    int Team_Id = 0;
    // The clan the player's house takes when the connections are made.
    int Clan = 0;
    // The player's house, once made: the player's ID in the running game.
    int HouseIndex = -1;
    // The player's average processing ticks per frame from its PROCESS_TIME reports; -1 until one
    // came.
    int ProcessTime = -1;

    // The kinds of Country and Color: -1 chosen, -2 random asked for.
    int CountryKind = -1;
    int ColorKind = -1;
    // In the lobby: 1 once the player pressed accept; 0 lacks the map, 1 has it, 2 will get it.
    int Accepted = 0;
    int MapState = 0;

    void Set_Country(int country) {
        Country = country;
    }
    int Get_Country() const {
        return CountryKind == -2 ? -2 : Country;
    }
    int Get_Color() const {
        return ColorKind == -2 ? -2 : Color;
    }
    void Set_Color(int color) {
        Color = color == -2 ? 0 : color;
        ColorKind = color == -2 ? -2 : -1;
    }
    // A random colour already drawn counts as the colour; -2 while none is.
    int Get_Color_Or_Random() const {
        if (ColorKind != -2) return Color;
        return Color != -1 && Color != -2 ? Color : -2;
    }
#if TV2_EDITION_QM
    int Get_Start() const {
        return Start;
    }
#endif
};

// A game the lobby heard of, and a user of the game-list room.
struct GameEntryType {
    WCHAR Name[NodeNameType::NAME_LENGTH] = {};
    IPXAddressClass Address;
    unsigned char Open = 0;
    unsigned LastTime = 0;
};
struct UserEntryType {
    WCHAR Name[NodeNameType::NAME_LENGTH] = {};
    IPXAddressClass Address;
    unsigned LastTime = 0;
    unsigned char Queried = 0;
    unsigned Color = 0;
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

// The address with every byte zero, in either form.
inline IPXAddressClass Cleared_Address() {
    static unsigned char const zero[6] = {};
    return IPXAddressClass(zero, zero, 0);
}

// One remote player's network statistics, filled by the connection manager for the debug overlay
// and the sync dump; an empty name marks an unused record.
struct ConnectionStats {
    char Name[64] = {};
    int MaxRoundTrip = 0; // milliseconds
    int Resends = 0;
    int Lost = 0;
    int PercentLost = 0;
    int MaxAvgRoundTrip = 0; // milliseconds
    int FrameSyncStalls = 0;
    int CommandCountStalls = 0;
    IPXAddressClass Address;
};

class SessionClass {
public:
    SessionClass() : Type(GAME_NORMAL), GameMode(nullptr), RecordFile("RECORD.BIN") {}
    ~SessionClass();
    SessionClass(SessionClass const&) = delete;
    SessionClass& operator=(SessionClass const&) = delete;

    // The string-table labels of the four call-waiting strings.
    static char const* const CallWaitStringIDs[4];

    // Enter and leave the in-game state around a game (the base edition leaves by Leave_Game).
    void Resume();
    void Pause();
    void Leave_Game();
    void Free_Scenario_Descriptions();
    void Write_Chat_Settings();
    // The session's set-up once per run: the map list and this machine's id.
    void One_Time();
    static unsigned Compute_Unique_ID();
    // The multiplayer map list from the pack files, the map archives and the loose maps.
    void Read_Scenario_Descriptions();
    // Shows how far the scenario's loading has come, in percent, to every player.
    void Update_Progress(int percent);
    // Whether this machine decides the game's timing (the host).
    bool Am_I_Master();
    // The port of the player whose id (house) that is; 0 when no player has it.
    unsigned short Player_Port(int id) const;
    // Whether the house (null: the local player's) is the game's host.
    bool Am_I_Master(HouseClass* house);
    // Whether a player of the game holds the house: a human's, or in a network game a seated
    // player's that the computer plays (-DEMOAI), whose seat still sends and checks its frames.
    bool Is_Player_House(HouseClass const* house) const;
    // The colour scheme of a player colour (0 to 7, 8 none; -2 random is 8); any other value is
    // taken as a scheme already.
    static int Color_Index_To_Scheme(int color);

    // The colour and side choices: whether a player or computer player has the colour, a free
    // colour or a side drawn from the scenario's generator (alike on every machine), the local
    // choices (-2: random), and setting them (with pick, random is drawn at once).
    bool Is_Color_Used(int color) const;
    int Random_Color();
    int Random_Side();
    int Chosen_House() const { return House.Kind == -2 ? -2 : House.Value; }
    int Chosen_Color() const { return ColorIdxKind == -2 ? -2 : ColorIdx; }
    int Set_Side(int side, bool pick);
    int Set_Color(int color, bool pick);
    // Every random choice of the players and computer players resolved before a game starts.
    void Assign_Random_Choices();
    // The lobby's seat of a player, the seat of a name and the player in a seat (0 when none).
    int Player_To_Slot(int player) const;
    int Name_To_Slot(char const* name) const;
    int Slot_To_Player(int slot) const;
    // The chosen map is the generated one.
    bool Is_Random_Map() const;
    // The [MultiPlayer] family of the settings file, read into the session and written back
    // (the whole file is saved); the chat switches are written alone at the game's end.
    void Read_MultiPlayer_Settings();
    void Write_MultiPlayer_Settings();
    // The four call-waiting strings from the string table.
    void Load_Call_Wait_Strings();
    // The session's summary; returns 1.
    int Log_To_File(std::FILE* file);
    // The [SyncBug] keys of the settings, which a played-back recording is dumped by.
    void Read_SyncBug_Settings(INIClass const& ini);
    // Makes the game's connections to the other players; false for a game that is not on a network
    // or a player whose name is not its house's.
    bool Create_Connections();
    // Drops a leaving player's port (0 to 6): the later ports move down one place.
    void Remove_Player_Port(int index);
    // A multiplayer game is running.
    bool Is_In_Game() const { return InGame != 0; }
    // The fixed alliances of an internet game's teams.
    void Init_Fixed_Alliances();

    GameType Type;
    // The chosen game mode; null when none.
    MultiplayerGameMode* GameMode;
    // The territory of an online territory game, and the kind of internet game (3 territory; the
    // base edition's 2).
    int TerritoryID = 0;
    int OnlineGameKind = 0;
    // The territory campaign's player fights on the Soviet side.
    bool IsSovietSide = false;
    // Set while a network or modem lobby is being set up: waiting dialogs then give only the
    // background service (as they do while BlockingDialogDepth is raised).
    char Session_Busy = 0;
    // 0 uncompressed events every frame, 1 compressed every frame, 2 compressed every
    // FrameSendRate frames.
    int CommProtocol = 2;
    // Players still in the game.
    int NumPlayers = 0;
    // Frames between sending an event and executing it, and between packets under protocol 2.
    int MaxAhead = 15;
    int FrameSendRate = 5;
    // Frames a second the network timing aims for; 0 none.
    int DesiredFrameRate = 0;
    // The frame's start (milliseconds), and the milliseconds spent in frames and the frames
    // counted since the last processing-time report.
    unsigned FrameStartTime = 0;
    int ProcessTicks = 0;
    int ProcessFrames = 0;
    int MaxMaxAhead = 15;
    // The continued campaign's latency: its class (1 near, 2 far) and the ahead value it gives
    // (0 while the pings are not known).
    int LatencyClass = 1;
    int LatencyMaxAhead = 0;
    // Record i for the manager's private connection i.
    ConnectionStats NetStats[8];
    // Non-zero while a network game resumes from a saved game, and the word behind it.
    int LoadGame = 0;
    int LoadGameWord = 0;
    unsigned char GameEndedByLink = 0;
    // The in-game messages and the chat edit line.
    MessageListClass Messages;
    // Raised while a message box of the frame queue is shown.
    int DialogState = 0;
    // 0 to 3: how much the measured delay is enlarged.
    int LatencyFudge = 1;
    // Bit 0: the internet game runs through the packet router.
    unsigned char ViaPacketRouter = 0;
    // The lag estimate of each connection, in frames.
    int LagEstimates[7] = {};
    // The host's leaving game: EXIT events of that house due strictly inside (First, Last) wait
    // until Last; both 0 and the house -1 while no such window is set.
    int ExitFirstFrame = 0;
    int ExitLastFrame = 0;
    int ExitHouse = -1;
    // The internet game's host: its house index (-1 unknown) and handle; the packet router's address
    // and port; each player's port by house index; the router master (-1 none); and the flag raised
    // while the host role passes to another player.
    int HostID = -1;
    WCHAR HostName[NodeNameType::NAME_LENGTH] = {};
    IPXAddressClass PacketRouterAddress;
    // This machine's own address as the local packet router is told it: zero until the router
    // starts. The UDP transport sends packets for it to the router and names it as the sender of
    // what the router forwards.
    IPXAddressClass PacketRouterAddressTranslate = Cleared_Address();
    unsigned short PacketRouterPort = 0;
    unsigned short PlayerPorts[8] = {};
    int RouterMasterID = -1;
    unsigned char HostChanging = 0;
    // The frame at which a played-back recording writes its synchronisation dump and ends the
    // program; the [SyncBug] PrintCRC default until the settings say otherwise.
    int SyncBugPrintCRC = 2147483647;
    // The rest of [SyncBug]: the frame, kind and object to watch, and a cell (null for none).
    int SyncBugFrame = 2147483647;
    int SyncBugType = 0;
    struct {
        int ID = 0xFFFFFF;
        int Kind = 0xFF;
    } SyncBugTarget;
    CellClass* SyncBugCell = nullptr;
    // The local player only watches the game.
    bool IsObserver = false;
    // The local player's name and colour (the colour's kind beside it).
    char Handle[20] = {};
    int ColorIdx = 2;
    int ColorIdxKind = -1;
    // The side in use, the preferred colour and side ([MultiPlayer] Color/ColorEx, Side/SideEx).
    ChoicePair House = {0, -1};
    ChoicePair PrefColor = {2, -1};
    ChoicePair Side = {0, -1};
#if TV2_EDITION_QM
    ChoicePair ChosenStart = {0, 0};
    ChoicePair ChosenTeam = {0, 0};
#endif
    // The remembered set-ups of [Skirmish], [LAN] and [ZonlinePref].
    SessionOptionsClass SkirmishOptions;
    SessionOptionsClass LANOptions;
    SessionOptionsClass OnlineOptions;
    int Vistan = 0;
    // [MultiPlayer] NXLLimitResolution, LastNickSlot, PhoneIndex and CheckHeap.
    unsigned char LimitResolution = 0;
    int LastNickSlot = -1;
    int PhoneIndex = 0;
    int CheckHeap = 0;
    // The serial link: its defaults, the local player's id on it, the phone book, the modem
    // initialisation strings (upper case, 41-byte blocks) and the four call-waiting strings.
    unsigned ModemFlags = 1;
    SerialSettingsType SerialDefaults;
    int SerialPlayerID = 0;
    DynamicVectorClass<PhoneEntryClass*> PhoneBook;
    DynamicVectorClass<char*> InitStrings;
    DynamicVectorClass<WCHAR const*> CallWaitStrings;
    // The multiplayer map list.
    DynamicVectorClass<MultiMission*> Scenarios;
    // This machine's id for the run.
    unsigned UniqueID = 0;
    // The internet game's ports: per seat (low 16 bits), whether they were given out, each seat's
    // address inside its own network, and the players behind the local player's address
    // translation.
    int SeatPorts[8] = {};
    unsigned char PortsAllocated = 1;
    IPXAddressClass SeatLocalAddresses[8];
    enum { NAT_NAME_LENGTH = 36 };
    char NATPartners[8][NAT_NAME_LENGTH] = {};
    // Per player, the stopwatch reading of the last packet heard.
    int LastHeard[8] = {};
    int RouterState = 0;
    int RouterTimeOut = 20;
    // The internet game's clans are allied for the whole game.
    unsigned char FixedAlliances = 0;
    // The game host's address as a guest knows it.
    IPXAddressClass GameHostAddress = Cleared_Address();
    // Bit 0 while this machine hosts the game being set up in the lobby.
    unsigned char LobbyIsHost = 0;
    // The last chat line sent or received.
    WCHAR LastMessage[MessageListClass::EDIT_LENGTH + 1] = {};
    // The open edit line is a chat line to be sent (not a beacon's text).
    bool MessageSending = false;
    // [MultiPlayer] LANScrollText and NXLScrollText: new lines type themselves out in local-network
    // and online games.
    bool LANScrollText = true;
    bool NXLScrollText = true;
    // [MultiPlayer] LANTaunts and NXLTaunts: the local player may send taunts in local-network and
    // online games.
    bool LANTaunts = true;
    bool NXLTaunts = true;
    // The game's name the lobby agreed on; its CRC in the packets tells one game's from another's.
    WCHAR GameName[NodeNameType::NAME_LENGTH + 1] = {};
    // The ending internet game was a tournament game.
    unsigned char Tournament = 0;
    // The local-network lobby: its three lists (entry 0 the local one where it has one), the
    // received global packet with its sender and product, the game joined or hosted (the name
    // is GameName's), its host, the agreed version and the chosen map as the options carry it.
    DynamicVectorClass<NodeNameType*> LobbyPlayers;
    DynamicVectorClass<GameEntryType*> GameList;
    DynamicVectorClass<UserEntryType*> ChatUsers;
    enum { GLOBAL_PACKET_SIZE = 455 };
    unsigned char GlobalPacket[GLOBAL_PACKET_SIZE] = {};
    int GlobalPacketLength = 0;
    IPXAddressClass GlobalSender;
    unsigned short GlobalProductID = 0;
    WCHAR (&LobbyGameName)[NodeNameType::NAME_LENGTH + 1] = GameName;
    IPXAddressClass HostAddress = Cleared_Address();
    unsigned GameVersion = 0;
    int ExchangeProtocol = 2;
    int ScenarioMaxPlayers = 0;
    bool ScenarioIsOfficial = false;
    int ScenarioFileLength = 0;
    char ScenarioDigest[33] = {};
    bool ReminderReceived = false;
    // The local lobby answers game queries as an open game; the guests that asked the host for
    // the map file when the game started, by their place in LobbyPlayers.
    bool LobbyOpen = false;
    signed char ScenarioRequesters[8] = {};
    int ScenarioRequesterCount = 0;

    // The bridged network of a local-network game from [Network] DestNet or "-DESTNET": the flag
    // and the network number with the broadcast node.
    int IsBridge = 0;
    IPXAddressClass DestNet;
    // Bit 0 recording, bit 1 playing back, bit 2 play the recording from the start ("-ATTRACT").
    unsigned RecordingFlag = 0;
    HXFileClass RecordFile;
    // The multiplayer overlay's two switches.
    unsigned char MultiplayerDebug = 0;
    unsigned char MultiplayerDebugPage = 0;
    unsigned char StealthMode = 0;
    unsigned char RouterAllowed = 1;
    // Chat from the global channel is taken only from the named sender ("-MESSAGES" clears it).
    unsigned char MessagesProtected = 1;
    unsigned char InGame = 0;
    // A saved game is being restored: the game keeps the seed it was saved with.
    bool Restoring = false;
    GameOptionsType Options;
    int MaxPlayers = 0;
    // The human players, the local one first.
    DynamicVectorClass<NodeNameType*> Players;
    // Whether each player (by house number) receives the local player's chat and taunts.
    bool ChatRecipients[8] = {};
    // The game was seen through to its end: only mutual allies survive.
    bool SawCompletion = false;
    // The end-of-game score table.
    enum { MAX_PLAYERS = 8 };
    int ScoreCount = 0;
    int GamesPlayed = 0;
    int CurrentGame = 0;
    MPlayerScoreType Scores[MAX_PLAYERS] = {};
    // Whether each player's taunts are heard.
    bool TauntsAllowed[MAX_PLAYERS] = {};

    // The front end's part: the router in use (1), the dialog hold and the flags that make modal
    // dialogs only service the network, the serial role, the precalculated network timing, the
    // online timers, address and state, the local player's four score values and the ports.
    unsigned char RouterInUse = 0;
    int DialogHold = 0;
    unsigned char FrontEndNetwork = 0;
    unsigned char InLobby = 0;
    int SerialRole = 0;
    int NetTiming[2] = {};
    unsigned OnlineTimers[8] = {};
    unsigned char OnlineAddress[32] = {};
    unsigned short OnlineState = 0;
    int LocalScores[4] = {};
    int PortBase = 1250;
    int ForcePortBase = 0;
    // [MultiPlayer] SendDelay and PortNumberOverride: the router is taken to delay what it sends,
    // and the local port the user gave (0 none).
    unsigned char SendDelay = 0;
    int PortNumberOverride = 0;
    bool PortRotation = false;
    // The online game's state, cleared at every network-session start.
    struct OnlineGameType {
        unsigned char Block[16];
        unsigned char Flags[2];
        unsigned short Values[2];
        int Word;
        int Handle;
        int Rates[4];
        unsigned char First[512];
        unsigned char Second[512];
        unsigned char After[16];
        int AfterWord;
        unsigned char Ports[32];
    } OnlineGame = {};
    // A skirmish game for fun, which applies the fun rules file after the map.
    bool Just4Fun = false;
    // The network game's host among the players, null for none.
    NodeNameType* Host = nullptr;
    // The lobby's eight seats in order: the occupant's entry or a placeholder.
    NodeNameType* Seats[8] = {};
    // The chosen map's file name ("RandMap.Sed" for the generated map).
    char ScenarioFileName[514] = {};

private:
    // Empties the phone book and the modem strings.
    void Free_Serial_Lists();
};

// Gives every player of an internet game its port and corrects the addresses of the players behind
// the local player's address translation.
class SessionPortAllocator {
public:
    static void Allocate_Player_Ports();
};

// The colour scheme of each player colour and of none (8), from the player's executable; -1 where
// it gave none: the rules' first eight colours in order, and the neutral houses' grey for none.
extern int PlayerColorToColorSchemeLUT[9];

// The internet game's two clans, player names separated by commas; the internet lobby fills them.
enum { SQUAD_NAMES_LENGTH = 512 };
extern char Squad1Names[SQUAD_NAMES_LENGTH];
extern char Squad2Names[SQUAD_NAMES_LENGTH];
// The scenario's loading shows half of each step (the scenario reading raises it).
extern bool ProgressHalved;
// The game speed the player had when the game loop was entered, given back on leaving it; -1 none.
extern int SavedGameSpeed;

inline unsigned short SessionClass::Player_Port(int id) const {
    int const count = Players.Count() < 8 ? Players.Count() : 8;
    for (int i = 0; i < count; i++) {
        if (Players[i] != nullptr && Players[i]->HouseIndex == id) return PlayerPorts[i];
    }
    return 0;
}

namespace Game::Network {
// Non-zero in an internet tournament game.
extern int Tournament;
} // namespace Game::Network

// The online service's away message of the local player: set with a text, or cleared.
void Set_Away_Message(bool away, WCHAR const* text);
