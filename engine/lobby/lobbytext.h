// The lobby's message lines, chat line and list drawing.
#pragma once

#include <windows.h>

enum { LOBBY_MESSAGE_LINES = 501 };

// A string table's text may serve as a format only when each conversion is a plain %s, %d or %u
// and there are at most `most` of them.
bool Lobby_Label_Format_Safe(WCHAR const* text, int most);
// The colour a line is drawn in: a player's colour number (0..7) as that colour, else as given.
int Lobby_Line_Color(int color);
// The message list of the first dialog from the top that has control `id`; null when none has.
HWND Lobby_Message_List(int id);
void _DrawMessage(int color, WCHAR const* text, HWND list);
void _SetMessageString(HWND list, WCHAR const* text, int count, int color);
void Send_Chat_Message(HWND dialog, int own_color, int sent_color);

// The lobby's own line colours.
constexpr int LOBBY_COLOR_ME = 0x40FFFF;
constexpr int LOBBY_COLOR_USER = 0xF0F0;
