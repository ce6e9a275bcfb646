// The parts of EventClass::Execute that live in files of their own: the orders to one object, the
// session's lock-step rows, and the one refusal line every row writes for a record it cannot use.
#pragma once

class EventClass;
class HouseClass;

// A record that arrived from a recording or a peer and names nothing usable: one line
// "event: NAME of house N WHY; refused", at most a few per frame so that a stream of bad records
// cannot flood the log.
void Event_Refused(EventClass const& event, char const* why);
// The issuing house, or null (with the refusal line) for an ID that names no house.
HouseClass* Event_House(EventClass const& event);

// The orders to one object; each checks the object before it acts.
void Execute_Mega_Mission(EventClass const& event);
void Execute_Idle(EventClass const& event);
void Execute_Power(EventClass const& event);
void Execute_Scatter(EventClass const& event);
void Execute_Deploy(EventClass const& event);
void Execute_Detonate(EventClass const& event);
void Execute_Primary(EventClass const& event);
void Execute_Repair(EventClass const& event);
void Execute_Sell(EventClass const& event);
void Execute_Archive(EventClass const& event);
void Execute_Animation(EventClass const& event);

// The session's rows: timing, players leaving and joining, the host's hand-over, new addresses,
// saving the game and the notices of changed settings.
void Execute_Timing(EventClass& event);
void Execute_Process_Time(EventClass const& event);
void Execute_Remove_Player(EventClass const& event);
void Execute_About_To_Exit(EventClass const& event);
void Execute_Address_Change(EventClass const& event);
void Execute_Add_Player(EventClass const& event);
void Execute_Save_Game(EventClass const& event);
void Execute_Special(EventClass const& event);
void Execute_Setting_Notice(EventClass const& event, char const* label);

// The extra block of a peer's ADDPLAYER record: made by the packet reader, which alone may hand
// out such a reference, and released by the executor. A reference this process did not make (a
// recording's, a forged one) is never released.
unsigned char* New_Add_Player_Block(unsigned length);
bool Release_Add_Player_Block(unsigned long long reference);
