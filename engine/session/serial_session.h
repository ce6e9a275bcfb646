// The serial link inside a session: the cable test that picks host and guest, re-establishing a
// lost link, dropping the partner from a running game, and ending the link.
#pragma once

class NullModemClass;
struct SerialSettingsType;

// What `Dial_Modem` dials: the call-waiting prefix and the phone number.
extern char DialString[64];
// The settings of the last dial or answer; reconnection redials or re-answers with them.
extern SerialSettingsType* DialSettings;

// The game's own boxes and message pump for the modem dialogue, where nothing else was given.
void Use_Modem_Boxes(NullModemClass& manager);
// Over a direct cable: 0 failed or cancelled, 1 this side hosts, 2 this side is the guest, 3 the
// line echoes this side's own messages (a modem or a loop-back plug).
int Test_Null_Modem();
// True when the partner answers again within 900 ticks.
bool Reconnect_Null_Modem();
// By the serial role: the cable's hand-shake, or, for a modem that lost its carrier, dialling or
// answering again with `DialSettings`.
bool Reconnect_Modem();
// The whole modem call with its boxes: a stale call hung up, the modem found (once more at the
// next speed up from 14400 or 28800, kept in `settings`), then `DialString` dialled or a call
// answered; true when the modems are connected.
bool Dial_Modem(SerialSettingsType* settings, bool reconnect);
bool Answer_Modem(SerialSettingsType* settings, bool reconnect);
// Collects a character the modem sent into the manager's echo buffer, while there is room.
void Modem_Echo(char c);
void Shutdown_Modem();
void Modem_Signoff();
// The tie-break byte of the cable test: the clock and the process id, through the generator.
unsigned char Cable_Test_Tie_Break();
