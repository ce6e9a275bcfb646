// The lock-step's reports and repairs beside the frame queue: the synchronisation dump, the
// per-frame state capture, the spreading of units given one order, and the dropping of players.
#pragma once

class EventClass;

// The short CRC report of an out-of-sync game; the event that found it, or null.
void Print_CRCs(EventClass* event);
// The full synchronisation file of ring slot `slot`.
void Write_Sync_File(int slot, EventClass* event);
// Keeps the synchronised state of the frame in ring slot `slot`, with the value drawn for it.
void Capture_Sync_State(int slot, unsigned value);
// Rewrites the destinations of `count` mission orders held back from index `start` of the
// mirror list so that the units do not all aim at one cell.
void Spread_Units_Around_Cell(int start, int count);
// Drops a network player's connection, and the serial partner.
void Destroy_Connection(int id, int error);
void Destroy_Null_Connection(int id, int error);
// Tells every player the router knows that this machine cannot be reached directly.
void Send_Port_Unreachable();
