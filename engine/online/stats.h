// The game's duration for the statistics packet, the unit-count fields' length, and the
// expansion's queue of sent statistics packets kept for sending again.
#pragma once

#include "ownerdraw/arraylist.h"

// In 16-ms ticks of the system timer: the start, and the length of the game last ended.
extern int GameTimer;
extern int GameEndTime;
extern bool GameTimerInUse;

// Marks the start of an online game.
void Register_Game_Start_Time();

// This build's product codes: the game's own, and the territory campaign's.
struct OnlineProductTable {
    unsigned Game;
    unsigned Campaign;
};
extern OnlineProductTable const OnlineProducts;
// The online layer's values the statistics report. Nothing here fills the game's identifier, its
// start time or the pings: they keep their initial values.
extern unsigned GameID;
extern unsigned g_GameSKU;
extern unsigned GameProduct;
extern unsigned OnlineGameStartTime;
extern int g_PingsSent;
extern int g_PingsReceived;
// The game went out of synchronisation; cleared when an online game starts.
extern bool OutOfSync;
// The online player's nickname and each player's last ping time (milliseconds, 0 unknown), by
// lobby player; local-network play leaves the pings at 0.
enum { ONLINE_NICKNAME_LENGTH = 20, ONLINE_PING_PLAYERS = 8 };
extern char PlayerNickname[ONLINE_NICKNAME_LENGTH];
extern int PlayerPings[ONLINE_PING_PLAYERS];

// The 1-based position of the last non-zero count, 0 when all are zero.
int Get_Unit_Count(unsigned const* counts, int n);

#if TV2_EDITION_QM
struct PacketEntry {
    enum { DATA_SIZE = 32768 };
    int SendCount;
    int Length;
    unsigned char Data[DATA_SIZE];
};

// The queue of statistics packets; nothing drains it but calls of Queue_Send.
extern ArrayList<PacketEntry> Queue;
enum { QUEUE_LIMIT = 64, QUEUE_SEND_LIMIT = 11 };
// Appends a copy when 1 <= length <= 32,768; a full queue drops its oldest entry first.
void Queue_Packet(void const* data, int length);
// Sends the first entry again to the statistics server; entries already sent 11 times and empty
// ones are dropped first. Nothing is sent while not logged in.
void Queue_Send();
void Queue_Pop();
#endif
