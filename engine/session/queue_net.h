// The network path of the frame's exchange: sending the outgoing list as packets and the timing
// that the host measures and hands to every player.
#pragma once

class ConnManClass;
template <class T> class CDTimerClass;
class FrameTimerClass;

// Sends the outgoing list as event packets behind the frame header, as many as it takes; returns
// the events sent (0 under protocol 0, whose count does not advance).
int Send_Packets(ConnManClass* net, char* buffer, int buffer_size, int max_ahead, int command_count);
// Hands one packet to every other player, acknowledged or not.
void Send_To_Players(ConnManClass* net, void* buffer, int length, bool ack);
// The next packet another player sent (`id` its player), false when none waits; `buffer` holds
// 558 bytes.
bool Receive_From_Players(ConnManClass* net, char* buffer, int* length, int* id);

// The look-ahead and send rate a measured timing event carries: `delay` is the response time the
// connections measured, `fudge` the latency setting (0 to 3), `frame_rate` the frame rate wanted.
void Measured_Timing(int delay, int fudge, int frame_rate, int* max_ahead, int* send_rate);
// A precalculated look-ahead as the host sends it: raised to 10 with fog of war, which the
// executor takes off again.
int Precalculated_Max_Ahead(int max_ahead, bool fog);
// The countdown that skips CRC comparisons after a (re)start: 256 frames from the reset frame.
void Start_Skip_Timer(CDTimerClass<FrameTimerClass>& timer);

// The end of a won or lost network game: what is left is sent, and the network is kept serviced
// until every other player has caught up (9.6 seconds at most), so that none waits for a player
// that already left the game loop.
void Wait_For_End_Of_Queue();
// The frame-sync packet: this player's frame and the scenario's CRC, to every player unacknowledged.
void Send_Frame_Sync(ConnManClass* net);

// The waits' arguments of each game type, in 16-millisecond ticks (`_timings` of the exchange).
struct MultiplayerTimings {
    int First;
    int Second;
    int Third;
    int Fourth;
};
MultiplayerTimings Multiplayer_Timings(int game_type);

class EventClass;
// The host's measured TIMING event from every player's processing report, the game speed and the
// connections' response time `delay`; false, and nothing built, while a player has not reported.
bool Measured_Timing_Event(int delay, EventClass* event);
