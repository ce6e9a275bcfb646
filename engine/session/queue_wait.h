// Waiting for the other players of a network game: the frame-sync resends, the reconnect dialog
// with its bars and kick votes, dropping a player, and the per-frame driver of the exchange.
#pragma once

#include <windows.h>

class ConnManClass;
struct FrameSyncStruct;

// The network path of the frame's exchange, once per frame after the logic.
void Queue_AI_Multiplayer();

// Waits until every other player answered (`first_time`) or caught up: 0 done, 2 another scenario,
// 3 the list of events to execute is full, 7 nobody answered in time, 8 the player quit, 9 the
// connection check failed. Durations are 16-millisecond ticks; `buffer` holds 558 bytes.
int Wait_For_Players(int first_time, ConnManClass* net, int resend_delta, int dialog_time, int timeout,
                     char* buffer, int sent_count, FrameSyncStruct* their_frame_syncs);
// A player stopped answering: the most lagging one is dropped; 0 when the game cannot go on.
int Handle_Timeout(ConnManClass* net, FrameSyncStruct* their_frame_syncs);
// A packet of the serial link: 0 the other player's events, 4 a control packet (handled), 5 the
// other player left, 6 an echo of our own. Nothing past `length` bytes is read.
int Process_Serial_Packet(char const* packet, int flag, int length);

// The kick votes: one vote of house `voter` against house `target`; a kick packet (455 bytes) from
// the network kept until the reconnect dialog handles it; dropping the player of a connection now.
enum : int {
    KICK_PACKET_LENGTH = 455,
    NET_KICK_PROPOSAL = 28,
    NET_IM_STILL_HERE = 39,
    NET_PORT_UNREACHABLE = 47,
};
void Cast_Kick_Vote(int voter, int target);
void Kick_Packet_Received(void const* packet, int length, int sender_house);
void Kick_Player_Now(ConnManClass* net, int connection_index, FrameSyncStruct* their_frame_syncs, bool lost);
void Propose_Kick_Player(HWND dialog, int slot);
// The votes against a house, and the voters (-1 an empty slot); every vote and queued packet gone.
int Kick_Votes(int target);
void Clear_Kick_Votes();
void Reset_Ping_Counters();
// Keeps a list box at 50 lines, its last line the top one shown.
void ListBox_Trim(HWND list);

// One bar of the reconnect dialog: `ticks` since the player's last packet, `wait_ms` since the
// wait began (the first seven seconds show blue). Percent filled and the colour.
struct SyncBarLook {
    int Percent;
    unsigned char Red;
    unsigned char Green;
    unsigned char Blue;
};
SyncBarLook Sync_Bar_Look(int ticks, unsigned wait_ms, bool local);
void Draw_Sync_Bars(HWND dialog);
INT_PTR CALLBACK Reconnect_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

extern HWND ReconnectDialog;
extern int ReconnectResult;
