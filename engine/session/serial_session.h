// The serial link inside a session: the cable test that picks host and guest, re-establishing a
// lost link, dropping the partner from a running game, and ending the link.
#pragma once

class NullModemClass;

// The game's own boxes and message pump for the modem dialogue, where nothing else was given.
void Use_Modem_Boxes(NullModemClass& manager);
// Over a direct cable: 0 failed or cancelled, 1 this side hosts, 2 this side is the guest, 3 the
// line echoes this side's own messages (a modem or a loop-back plug).
int Test_Null_Modem();
// True when the partner answers again within 900 ticks.
bool Reconnect_Null_Modem();
// By the serial role: the cable's hand-shake, or (a modem without carrier) false until dialling
// and answering are carried.
bool Reconnect_Modem();
void Shutdown_Modem();
void Modem_Signoff();
// The tie-break byte of the cable test: the clock and the process id, through the generator.
unsigned char Cable_Test_Tie_Break();
