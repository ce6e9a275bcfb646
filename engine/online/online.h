// The online service's part in an internet game: the end time and the statistics, and the chat
// line's page and command parsers with the name of the last player who paged.
#pragma once

// Notes the time the game ended, for the statistics packet.
void Register_Game_End_Time();
// Sends the game's statistics to the online service; `later` defers the packet.
void Send_Statistics_Packet(bool later);

#include <windows.h>

#include "foundation/wstring.h"

// Each answers 0 when the text is not its command; the page and reply parsers answer 1 when the
// page's display path is to run and another non-zero value when they handled the text.
int Parse_Page_Command(WCHAR const* text);
int Parse_Online_Command(WCHAR const* text);
int Reply_To_Last_Pager(WCHAR const* text);
// The last player who paged this one.
extern WCHAR LastPagerName[64];

// The online service's front end; `after_game` after an internet game. 1 starts the prepared
// network game, 2 goes to the skirmish set-up, 0 or -2 back to the main menu, -1 leaves the program.
int Zonline_Main(bool after_game);
// Marks the local player as away (with the text) or back, for the online service.
void Set_Away_Message(bool away, WCHAR const* text);
extern bool away_flag;
// Empty until the first call sets it.
extern WideWstring AwayMessageText;

#include "online/vnsstate.h"

// The current campaign's territory of that index; empty when there is none.
rc_ptr<VNSTerritory> VNS_Get_Territory(int index);
