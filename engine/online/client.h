// The online service's minimal client: datagrams to the server named by TV2_NATIVE_ONLINE_SERVER
// (host:port), the same server the territory campaign's cycles come from.
#pragma once

#include <windows.h>
#include <winsock.h>

#include "foundation/wstring.h"

// The setting as read once; null when it is not set.
char const* Online_Server_Setting();
// Suites name their own server (null: none) in place of the setting, until forgotten.
namespace online_testing {
void use_server(char const* address);
void forget_server();
} // namespace online_testing
// "host:port" with a numeric or resolvable host and a port 1 to 65535.
bool Online_Server_Address(char const* server, SOCKADDR_IN& address);

enum {
    ONLINE_LOGIN = 4,
    ONLINE_LOGOUT = 5,
    ONLINE_LADDER = 6,
};

// 1 logged in as g_NickName; -2 refused or not answered ("online: not logged in" logged).
int Login_Zonline();
void Logout_ZOnline();
// Where the statistics packet goes while logged in: the server's host at the port its login reply
// named; false when not logged in or the reply named none.
bool Online_Statistics_Address(SOCKADDR_IN& address);
// The datagram exchange the client makes: sends the request and takes the first datagram that the
// server sends back within the wait (three tries); its length, or -1 for none.
int Online_Exchange(SOCKADDR_IN const& server, char const* request, int size, char* reply, int capacity);

// What a reply to a login means: 1 accepted (`statistics_port` set to its "SPRT", 0 for none), 0
// refused or not a whole packet.
int Online_Login_Reply(char const* reply, int length, int& statistics_port);
// Takes a ladder reply of exactly the record's size into the persona's profile.
bool Online_Ladder_Reply(char const* reply, int length, Wstring const& persona);

int Run_Zonline_Selection_Dialog();
int Start_Quick_Match();
int Run_Zonline_Lobby();
int Run_Lobby_Session(HWND window, bool flag);
int Run_Online_Menu(bool flag);
void Reset_Channel_State();
void Read_NXL_Settings();
void Apply_NXL_Settings();
void Shutdown_Chat();
void Close_All_Dialogs();
void Open_Buddy_Dialog();

// The territory campaign's entry: 0 back to the online menu, 1 the chosen battle starts.
int VNS_Setup_Game(bool skip_dialog);
