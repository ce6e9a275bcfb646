// The serial game menu: the settings, dialling a phone-book entry, waiting for a call or a direct
// cable, then the lobby of the role the link gave.
#pragma once

#include <windows.h>

#include "session/phone_edit.h"
#include "session/serial_edit.h"

struct SerialSettingsType;

// 0 the player left the menu, 1 a modem game and 2 a direct-cable game was set up by its lobby.
int Select_Serial_Dialog();
INT_PTR CALLBACK Select_Serial_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Dial, answer and cable are offered only while the default settings name a port that opens.
void Select_Serial_On_INITDIALOG(HWND dialog);
// Opens the port the settings name for the link: no parity, 8 data bits, 1 stop bit.
bool Init_Null_Modem(SerialSettingsType const* settings);
// `DialString` for a call: the settings' call-waiting prefix (index 3: their own text, else the
// session's text of that index), then `number`.
void Build_Dial_String(SerialSettingsType const& settings, char const* number);
