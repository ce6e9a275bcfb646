// The online service's part in an internet game: the end time and the statistics, and the chat
// line's page and command parsers with the name of the last player who paged.
#pragma once

// Notes the time the game ended, for the statistics packet.
void Register_Game_End_Time();
// Sends the game's statistics to the online service; `later` defers the packet.
void Send_Statistics_Packet(bool later);

#include <windows.h>

// Each answers 0 when the text is not its command; the page and reply parsers answer 1 when the
// page's display path is to run and another non-zero value when they handled the text.
int Parse_Page_Command(WCHAR const* text);
int Parse_Online_Command(WCHAR const* text);
int Reply_To_Last_Pager(WCHAR const* text);
// The last player who paged this one.
extern WCHAR LastPagerName[64];
