// The lock-step's reports and repairs beside the frame queue: the synchronisation dump, the
// per-frame state capture, the spreading of units given one order, and the dropping of players.
#pragma once

class EventClass;

// The full dump of the live game, "SYNC<house>.TXT"; the event that found the game out of sync, or
// null. Answers what closing the file gave, or the error that kept it from opening.
int Print_CRCs(EventClass* event);
// The dump of ring slot `slot`'s capture, "SYNC<house>_<slot>.TXT"; answers as Print_CRCs.
int Write_Sync_File(int slot, EventClass* event);
// Keeps the synchronised state of the frame in ring slot `slot`, with the value drawn for it.
void Capture_Sync_State(int slot, unsigned value);
// The report of an event that came after its frame, on the debug output (base edition only).
void Dump_Packet_Too_Late_Stuff(EventClass* event);
// When TV2_NATIVE_CRC_TERMS names `frame`: "CRCTERMS.TXT" in the write folder with every word
// the frame's CRC folded, in fold order, the random draw `random_value` last.
void RB_Log_CRC_Terms(int frame, unsigned random_value);
// Rewrites the destinations of `count` mission orders held back from index `start` of the
// mirror list so that the units do not all aim at one cell.
void Spread_Units_Around_Cell(int start, int count);
// Drops a network player's connection, and the serial partner.
void Destroy_Connection(int id, int error);
void Destroy_Null_Connection(int id, int error);
// Tells every player the router knows that this machine cannot be reached directly.
void Send_Port_Unreachable();
