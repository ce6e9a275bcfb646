// The packets that carry a frame's events between the players: the frame-information header, the
// frame-sync packet, the whole-record form and the compressed form with its caches of unit lists.
#pragma once

#include "session/event.h"

class ConnManClass;
struct FrameSyncStruct;
class SystemTimerClass;
template <class T> class TTimerClass;

enum : int {
    FRAME_HEADER_LENGTH = 14,
    MEGA_CACHE_SLOTS = 8,
    MEGA_LIST_UNITS = 128,
    MEGA_SENDERS = 8,
};

// The sender's eight unit lists (a frame of 0 marks an empty slot): the first Whom, then the others.
extern int MegamissionCounts[MEGA_CACHE_SLOTS];
extern int MegamissionFrames[MEGA_CACHE_SLOTS];
extern EventTarget MegamissionLists[MEGA_CACHE_SLOTS][MEGA_LIST_UNITS];
// The receiver's copy of every sender's slots, by sender ID times 8 plus slot.
extern EventTarget MegamissionUnitLists[MEGA_SENDERS * MEGA_CACHE_SLOTS][MEGA_LIST_UNITS];
extern int SavedUnitCounts[MEGA_SENDERS * MEGA_CACHE_SLOTS];
// Empties both caches, as a network game's start or resume does.
void Clear_Megamission_Caches();

// The frame an event sent now executes on: the current frame plus the look-ahead, under protocol
// 2 rounded up to a send frame.
int Execution_Frame(int max_ahead);

// The 14-byte header in the shape of a record's first bytes: type, house, frame, CRC, count, delay.
void Write_Frame_Header(unsigned char* buffer, EventType type, int house, int frame, unsigned crc,
                        unsigned short count, unsigned char delay);

// Packs events from the head of the outgoing list behind a header already written (its house is
// the sender's); each packed event also joins the list of events to execute. Returns the packet
// length; `count` takes the number of events packed.
int Add_Compressed_Events(void* buffer, int buffer_size, int max_ahead, int header_length, int limit,
                          int* count);
// The whole-record form behind a 111-byte header; returns the packet length.
int Add_Uncompressed_Events(void* buffer, int buffer_size, int max_ahead, int limit, int* count = nullptr);

// Looks the run of `*count_byte` unit orders (the first Whom in `data`, the others in `further`)
// up in the sender's cache. With `replace`, a cached run shrinks to a reference (count 0, slot in
// the data's cache byte) and an uncached one takes a slot. 1 when the run was cached.
int Compress_Megamission_List(unsigned char* count_byte, int* packet_length,
                              EventClass::MegaMissionData* data, unsigned char const* further, bool replace);

// Received packets come from outside: `sender` is the house of the connection that delivered the
// packet (-1 to take the header's), and a packet that breaks the format is refused from the fault
// on with one line, keeping the events read before it. Both give the number of events added, or
// -1 when the list of events to execute filled up; `refused` takes the reason or stays null.
int Extract_Compressed_Events(void const* buffer, int length, int sender = -1,
                              char const** refused = nullptr);
int Extract_Uncompressed_Events(void const* buffer, int length, int sender = -1,
                                char const** refused = nullptr);

// One line "net: packet from N refused: WHY", a few a frame at most.
void Packet_Refused(int sender, char const* why);

// What is known of each other player, by connection index, and the exchange's counters.
extern FrameSyncStruct TheirFrameSync[7];
extern unsigned short SentCommandCount;
extern int SentFrameSyncCount;
extern unsigned RouterResponseTimes[7];
// Resets every player's entry for a (re)started network game.
void Reset_Their_Frame_Syncs(FrameSyncStruct* their_frame_syncs);

// Takes one packet that the player `id` sent: 0, 1 (the first from that player since the reset),
// 2 (another scenario) or 3 (the list of events to execute is full). `timer` counts the ticks of
// the wait that reads it; null for none.
int Process_Receive_Packet(ConnManClass* net, char* packet, int id, int length,
                           FrameSyncStruct* their_frame_syncs, TTimerClass<SystemTimerClass>* timer);
// A still-here message of that player arrived: its entry notes the time.
void Stamp_Their_Timing(int index);
