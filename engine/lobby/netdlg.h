// The local-network lobby's talk: the global packet and its commands, the answers to joins, the
// game and user lists and the queries that keep them, and the network's start and stop.
#pragma once

#include <windows.h>

#include <cstring>

#include "net/ipxaddr.h"

struct NodeNameType;
class ListClass;
class MapPreviewClass;

enum NetCommandType : int {
    NET_QUERY_GAMES = 0,
    NET_GAME_ANNOUNCE = 1,
    NET_QUERY_PLAYERS = 2,
    NET_PLAYER_ANNOUNCE = 3,
    NET_LOBBY_PRESENCE = 4,
    NET_QUERY_PRESENCE = 5,
    NET_JOIN_REQUEST = 6,
    NET_JOIN_ACCEPT = 7,
    NET_JOIN_REJECT = 8,
    NET_SIGN_OFF = 10,
    NET_START_GAME = 11,
    NET_CHAT = 12,
    NET_COOP_SCORE_13 = 13,
    NET_START_GAME_ALT = 14,
    NET_LOAD_PROGRESS = 15,
    REQ_SCENARIO = 16,
    NET_FILE_INFO = 17,
    NET_FILE_CHUNK = 18,
    READY_TO_GO = 19,
    NET_FILE_RECEIVED = 21,
    NET_SLOT_NAMES = 22,
    NET_HOST_OPTIONS = 23,
    NET_PLAYER_CHOICE = 24,
    NET_PREVIEW_UPLOAD = 25,
    NET_PREVIEW_ACK = 26,
    NET_PREVIEW_REQUEST = 27,
    NET_KICK_VOTE = 28,
    NET_TAUNT = 29,
    NET_BEACON_PLACE = 32,
    NET_BEACON_REMOVE = 33,
    NET_BEACON_TEXT = 34,
    NET_IM_STILL_HERE = 39,
    NET_START_REMINDER = 40,
    NET_PORT_PROBE = 41,
    NET_FIREWALL_PROBE = 43,
    NET_PORT_UNREACHABLE = 47,
};

// The 455-byte record of the global channel, read and written at its fixed offsets.
struct GlobalPacketType {
    enum {
        SIZE = 455,
        COMMAND = 0,
        NAME = 4,
        NAME_SIZE = 20,
        PAYLOAD = 47,
        COUNTRY = 47,
        COLOR = 51,
        GAME_CRC = 55,
        MIN_VERSION = 59,
        MAX_VERSION = 63,
        RULES_ID = 67,
        AI_ID = 71,
        ART_ID = 75,
        BUILD = 79,
        SLOT = 83,
        OBSERVER = 87,
        CHAT = 48,
        CHAT_CHARS = 112,
        CHAT_COLOR = 272,
        CHAT_CRC = 276,
        TEXT = 47,
        TEXT_SIZE = 400,
        TEXT_COLOR = 447,
        TEXT_CRC = 451,
    };
    unsigned char Bytes[SIZE] = {};

    int Get(int offset) const {
        int value;
        std::memcpy(&value, Bytes + offset, 4);
        return value;
    }
    void Put(int offset, int value) { std::memcpy(Bytes + offset, &value, 4); }
    int Command() const { return Get(COMMAND); }
    // The name field, cut at its 19th character whatever the sender left there.
    void Get_Name(char* out) const;
    void Set_Name(char const* name);
    // A narrow text field from `offset` to `end`; false (and empty) when it holds no terminator.
    bool Get_Text(int offset, int end, char* out, int size) const;
    void Set_Text(int offset, int end, char const* text);
};

// The reason codes of a refused join.
enum {
    REJECT_NAME = 0,
    REJECT_FULL = 1,
    REJECT_OUTDATED_GUEST = 2,
    REJECT_OUTDATED_HOST = 3,
    REJECT_REMOVED = 4,
    REJECT_NO_GAME = 5,
    REJECT_MISMATCH = 6,
};

// The lobby's state: 0 in the game list, 1 a join asked, 2 in a game's lobby, 3 and 4 starting,
// -1 refused; the pending answer of the lobby's dialogs; the selected game.
extern int JoinState;
extern int _netresponse;
extern int CurGame;
extern bool Net2GameStarted;
extern bool Net2IsGameListActive;
// The identifying values a join compares: rules, art and AI digests taken at the lobby's entry.
extern int RulesID;
extern int ArtID;
extern int AIID;
// The most entries each of the three lobby lists keeps.
enum { LOBBY_LIST_LIMIT = 64 };

// The edition's product id of the global channel.
unsigned short Lobby_Product_ID();
// Sends a record on the global channel: ack with an address, or a broadcast with none.
bool Send_Lobby_Packet(GlobalPacketType const& packet, bool ack, IPXAddressClass* address);

void Get_Join_Responses();
void Send_Join_Queries(int force_games, int force_players, int force_presence, int restart_all);
// Forgets the queries' timers, as at the program's start: every query is due.
void Reset_Join_Queries();
void Net2ServiceGameList();
void Net2DisplayGameList();
void _Net2DisplayUsers(bool refresh_flag);
void Net2DisplayUsers();
bool Update_Lobby_Count(int new_count, bool ai_allowed, bool observers_allowed);

unsigned Compute_Name_CRC_W(WCHAR const* name);
unsigned Compute_Name_CRC(char const* name);
void Send_Slot_Names();
void Reject_Join(NodeNameType* entry);
bool Net2Callback();
void Clear_Listbox(ListClass* list);
// Empties the three lobby lists, deleting their entries.
void Clear_Lobby_Lists();

// Whether this machine hosts the lobby's game.
bool Lobby_Is_Host();

// What the later lobby pieces give the join protocol: the global packet's first reader, the
// slot model and the slot controls.
bool Process_Global_Packet(GlobalPacketType* packet, IPXAddressClass* from);
void Init_Lobby_Entries();
void Free_Lobby_Entries();
void Clear_Slot_Lists();
void Reset_Slots();
void Fill_Slots();
void Seat_First_Player(int slot);
void Set_Player_Slot(NodeNameType* entry, int slot);
int Assign_Slot(NodeNameType* entry);
void Release_Slot_By_Address(IPXAddressClass const& address);
bool Slots_Filled();
bool No_Observer_Slot();
bool Is_Color_Taken(int color, NodeNameType const* entry);
bool Is_Start_Taken(int start, NodeNameType const* entry);
// Writes the slot texts (16-bit, each followed by a comma) into `out` of `size` characters.
void Get_Slot_Names(WCHAR* out, int size);
void Enable_Start_Button();
void Enable_Player_Combos();
void Refresh_Slot_Settings(HWND dialog, bool refresh_flag);
void Receive_Random_Map_Preview();
// For looking at a guest's lobby from outside: the lobby's paint says it drew its map picture,
// and the lobby's next pass shoots the screen once the host's picture has been drawn.
void Note_Lobby_Preview_Drawn();
void Shoot_Received_Preview();
// Sends `preview`'s paletted picture to every guest; without one, the lobby's preview.
void Send_Preview_To_Guests(MapPreviewClass* preview);
void Send_Preview_To_Guests();
// The host's and the local player's names, compared exactly (letter case counts).
bool Is_Host_Name(WCHAR const* name);
bool Is_Host();
bool Is_Local_Name(WCHAR const* name);
namespace UI {
bool Is_Host_Player(int index);
} // namespace UI
void Join_Lobby_Start_Reminder();
void Join_Lobby_Reset_Ready();
// The guest lobby after an accept and the refused join's message box.
void Enter_Guest_Lobby();
void Lobby_Message_Box(char const* label);
// Whether the game list joins as observer.
bool Lobby_Observer_Mode();
// The game list's and the users list's drawing, and whether a smaller map pushes anyone out.
void Draw_Game_List();
void Draw_Users_List(bool refresh_flag);
bool Slots_Need_Confirm(int new_count, bool ai_allowed, bool observers_allowed);
// Refused packets so far; one log line for the first and one in a hundred.
extern unsigned LobbyRefusals;
void Lobby_Refuse(char const* what, IPXAddressClass const& from);
