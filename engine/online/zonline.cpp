// The online front end's loop over its menu states, and the minimal client beneath it: a login
// and a logout by datagram, the ladder record into the persona's profile, one question in place of
// the service's selection dialog. No lobby, quick match or chat service exists here.
#include <cstdio>
#include <cstring>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "game/gametime.h"
#include "net/packet.h"
#include "online/client.h"
#include "online/online.h"
#include "online/profile.h"
#include "online/ventralis.h"
#include "session/session.h"
#include "sound/theme.h"

namespace {

// Runs the online menus as a state machine: Zonline_Main loops over Online_Session_State, calls
// the handler for that state and logs in or out as the state requires. A login is a datagram
// exchange whose result is kept in CurrentLogin, from which Online_Statistics_Address later builds
// its answer. Online_Login_Kind tells a login made for state 2 from one made for another state,
// and a mismatch forces a logout before the next pass logs in again. The login, ladder and logout
// requests carry g_NickName, so it is filled in before the loop starts.
enum {
    ONLINE_TRIES = 3,
    // Applies to each receive, so a silent server costs three waits, 15 seconds in all, before the
    // exchange gives up.
    ONLINE_WAIT_MS = 5000,
    // The largest UDP payload over IPv4: 65535 less a 20-byte IP header and an 8-byte UDP header.
    ONLINE_MAX_DATAGRAM = 65507,
};

// Kept only while logged in.
struct OnlineLogin {
    SOCKADDR_IN Server;
    // In host byte order; 0 when the login reply gave no usable port.
    int StatisticsPort;
};
OnlineLogin* CurrentLogin = nullptr;

// On true the caller owns bytes and must release it with delete[].
bool Online_Request(int command, char*& bytes, int& size) {
    PacketClass request;
    request.ID = (unsigned short)command;
    request.Add_Field(new FieldClass("NICK", g_NickName.get()));
    bytes = request.Create_Comms_Packet(size);
    return bytes != nullptr;
}

void Not_Logged_In(char const* why) {
    std::fprintf(stderr, "online: not logged in: %s\n", why);
}

} // namespace

// Returns the length of the first datagram that comes from the server's own address and port. It
// gives -1 when the socket or its timeout cannot be set up or no try is answered; 0 is a real
// reply, an empty datagram.
int Online_Exchange(SOCKADDR_IN const& server, char const* request, int size, char* reply, int capacity) {
    SOCKET const s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return -1;
    DWORD const wait = ONLINE_WAIT_MS;
    int got = -1;
    // Without the timeout a lost datagram would leave the receive below waiting for good, so
    // nothing is sent unless it could be set.
    if (tv2_setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char const*>(&wait), sizeof wait) == 0) {
        for (int t = 0; t < ONLINE_TRIES && got < 0; t++) {
            tv2_sendto(s, request, size, 0, reinterpret_cast<SOCKADDR const*>(&server), sizeof server);
            // A stranger's datagram is dropped and the wait resumes without a resend; a failed
            // receive, such as a timeout, leaves this loop so that the next try sends again.
            for (;;) {
                SOCKADDR_IN from = {};
                int from_length = sizeof from;
                int const n =
                    tv2_recvfrom(s, reply, capacity, 0, reinterpret_cast<SOCKADDR*>(&from), &from_length);
                if (n < 0) break;
                // Only the server answers.
                if (from.sin_addr != server.sin_addr || from.sin_port != server.sin_port) continue;
                got = n;
                break;
            }
        }
    }
    closesocket(s);
    return got;
}

// Gives 1 for an accepted login, 0 for a refused or malformed one. A missing port does not refuse
// the login: it stays 0, and Online_Statistics_Address then returns false.
int Online_Login_Reply(char const* reply, int length, int& statistics_port) {
    statistics_port = 0;
    if (reply == nullptr || length < PacketClass::HEADER_SIZE) return 0;
    unsigned char const* b = reinterpret_cast<unsigned char const*>(reply);
    // The packet states its own length in its first two bytes, high byte first: 0x01 0x2C means
    // 300, and a reply that did not arrive with exactly 300 bytes is rejected before parsing.
    if (((b[0] << 8) | b[1]) != length) return 0;
    PacketClass packet(reply, length);
    if (packet.Find_Field("NACK") != nullptr) return 0;
    unsigned short port16 = 0;
    unsigned int port32 = 0;
    // The port may come as a 16-bit or a 32-bit field; a 32-bit value such as 70000 is out of
    // range and leaves the port 0.
    if (packet.Get_Field("SPRT", port16))
        statistics_port = port16;
    else if (packet.Get_Field("SPRT", port32) && port32 <= 65535)
        statistics_port = int(port32);
    return 1;
}

// The length is checked before the profile is loaded, so a reply of the wrong size changes no
// statistics.
bool Online_Ladder_Reply(char const* reply, int length, Wstring const& persona) {
    if (reply == nullptr || length != NXL::Ladder::SIZE) return false;
    NXL::Ladder ladder;
    std::memcpy(ladder.Bytes, reply, sizeof ladder.Bytes);
    rc_ptr<PlayerProfile> profile = PlayerProfile::Load(persona);
    profile->UpdateStats(&ladder);
    profile->Save(&persona);
    return true;
}

// Returns 1 once logged in and -2 on failure. The ladder exchange comes after the login is
// recorded, and its failure does not undo it.
int Login_Zonline() {
    SOCKADDR_IN server = {};
    if (!Online_Server_Address(Online_Server_Setting(), server)) {
        Not_Logged_In("no usable server address");
        return -2;
    }
    char* request = nullptr;
    int size = 0;
    if (!Online_Request(ONLINE_LOGIN, request, size)) {
        Not_Logged_In("the request could not be made");
        return -2;
    }
    char* reply = new char[ONLINE_MAX_DATAGRAM];
    int const got = Online_Exchange(server, request, size, reply, ONLINE_MAX_DATAGRAM);
    delete[] request;
    int port = 0;
    int const accepted = got < 0 ? 0 : Online_Login_Reply(reply, got, port);
    if (accepted != 1) {
        delete[] reply;
        Not_Logged_In(got < 0 ? "no reply" : "the login was refused");
        return -2;
    }
    // The earlier login is released only now, so a failed attempt leaves it in place.
    delete CurrentLogin;
    CurrentLogin = new OnlineLogin{server, port};
    std::fprintf(stderr, "online: logged in as %s\n", g_NickName.text());
    NXL_Set_Last_Valid_Persona(g_NickName);
    if (Online_Request(ONLINE_LADDER, request, size)) {
        int const n = Online_Exchange(server, request, size, reply, ONLINE_MAX_DATAGRAM);
        delete[] request;
        if (n >= 0 && !Online_Ladder_Reply(reply, n, g_NickName))
            std::fprintf(
                stderr,
                "online: the ladder reply is not a ladder record; the profile keeps its statistics\n");
    }
    delete[] reply;
    return 1;
}

// Sends a single datagram and waits for no answer. The login is dropped even when nothing could be
// sent, so a second call does nothing.
void Logout_ZOnline() {
    if (CurrentLogin == nullptr) return;
    char* request = nullptr;
    int size = 0;
    if (Online_Request(ONLINE_LOGOUT, request, size)) {
        SOCKET const s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
        if (s != INVALID_SOCKET) {
            tv2_sendto(s, request, size, 0, reinterpret_cast<SOCKADDR const*>(&CurrentLogin->Server),
                       sizeof CurrentLogin->Server);
            closesocket(s);
        }
        delete[] request;
    }
    delete CurrentLogin;
    CurrentLogin = nullptr;
    std::fprintf(stderr, "online: logged out\n");
}

bool Online_Statistics_Address(SOCKADDR_IN& address) {
    if (CurrentLogin == nullptr || CurrentLogin->StatisticsPort == 0) return false;
    address = CurrentLogin->Server;
    int const port = CurrentLogin->StatisticsPort;
    // Swaps the bytes into network order for a little-endian host: port 4660 is 0x1234 and is
    // stored as 0x3412.
    address.sin_port = (uint16_t)(((port & 0xFF) << 8) | ((port >> 8) & 0xFF));
    return true;
}

int Run_Zonline_Selection_Dialog() {
    int const answer =
        BKMessageBox::Process(u"Enter the territory campaign?", StringTable::LoadString("TXT_YES"),
                              StringTable::LoadString("TXT_NO"));
    if (answer != 0) return 0;
    // The loop's next pass finds state 2 and logs in for it before calling VNS_Setup_Game.
    Online_Session_State = 2;
    return 1;
}

// The result is 0 whether or not the packet went out, which returns Zonline_Main to state 0 and
// its question.
int Start_Quick_Match() {
    char* request = nullptr;
    int size = 0;
    SOCKADDR_IN server = {};
    PacketClass packet;
    packet.ID = 3;
    packet.Add_Field(new FieldClass("VNST", (unsigned int)0));
    request = packet.Create_Comms_Packet(size);
    if (request != nullptr && Online_Server_Address(Online_Server_Setting(), server)) {
        SOCKET const s = tv2_socket(AF_INET, SOCK_DGRAM, 0);
        if (s != INVALID_SOCKET) {
            tv2_sendto(s, request, size, 0, reinterpret_cast<SOCKADDR const*>(&server), sizeof server);
            closesocket(s);
        }
    }
    // May be null here when no packet was made; delete[] accepts that.
    delete[] request;
    std::fprintf(stderr, "online: no match service; the chosen battle is not started\n");
    return 0;
}

int Run_Zonline_Lobby() {
    return 0;
}
int Run_Lobby_Session(HWND, bool) {
    return 0;
}
int Run_Online_Menu(bool) {
    return 0;
}
void Reset_Channel_State() {}
void Read_NXL_Settings() {}
void Apply_NXL_Settings() {}
void Shutdown_Chat() {}
void Close_All_Dialogs() {}
void Open_Buddy_Dialog() {}

int Zonline_Main(bool flag) {
    char const* setting = Online_Server_Setting();
    if (setting == nullptr || setting[0] == '\0') {
        // No game runs behind the box: its wait serves the background only, or each pass's game
        // frame would paint the empty battlefield over it.
        char const busy = Session.Session_Busy;
        Session.Session_Busy = 1;
        BKMessageBox::Process(u"The online service is not available here.",
                              StringTable::LoadString("TXT_OK"));
        Session.Session_Busy = busy;
        return 0;
    }
    // At most a few hides are outstanding; the bound keeps a cursor that never shows from holding here.
    for (int i = 0; MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0 && i < 64; i++)
        MouseCursor->Show_Mouse();
    Reset_Channel_State();
    int const intro = Theme.From_Name("INTRO");
    int const theme = Theme.Current != THEME_NONE ? Theme.Current : Theme.Pending;
    if (intro != THEME_NONE && theme == intro) Theme.Queue_Song(-3);
    Read_NXL_Settings();
    // Put back on the exits below, except the one that returns 1.
    bool const shuffle = Theme.IsShuffle;
    Theme.IsShuffle = true;
    Apply_NXL_Settings();
    // A name already set wins, then the auto-login persona, then the last persona that logged in,
    // if the options allow it. Options that fail to load count as 0.
    if (g_NickName.length() == 0) {
        g_NickName = NXL_Auto_Login_Persona();
        if (g_NickName.length() == 0) {
            NXLOptionsClass options;
            if (!options.Load()) options.Options = 0;
            if (options.Is_Bit1_Clear()) g_NickName = NXL_Last_Valid_Persona();
        }
    }
    int r = 0;
    bool ending_a = false;
    for (;;) {
        int const state = Online_Session_State;
        // States 0 and 5 run without a login; the others need one before their handler is called.
        if (state != 0 && state != 5 && Online_Login_Kind == 0) {
            int const login = Login_Zonline();
            if (login == 1) {
                Online_Login_Kind = state == 2 ? 2 : 1;
            } else if (login != 0) {
                r = login;
                ending_a = true;
                break;
            } else if (Online_Session_State == 0) {
                r = 0;
                break;
            } else {
                Online_Session_State = Online_Session_Return = 0;
            }
        }
        Apply_NXL_Settings();
        bool end = false;
        switch (Online_Session_State) {
        case 0:
            r = Run_Zonline_Selection_Dialog();
            flag = false;
            end = r != 1;
            break;
        case 1:
            if (flag) {
                Open_Buddy_Dialog();
                Online_Session_State = 0;
                break;
            }
            r = Start_Quick_Match();
            flag = false;
            if (r != 0)
                end = true;
            else
                Online_Session_State = 0;
            break;
        case 2:
            if (flag) Open_Buddy_Dialog();
            r = VNS_Setup_Game(flag);
            flag = false;
            if (r != 0)
                end = true;
            else
                Online_Session_State = 0;
            break;
        case 3: {
            int const answer = Run_Lobby_Session(nullptr, flag);
            flag = false;
            if (answer != 0) {
                r = answer;
                end = true;
            } else {
                r = 0;
                // The session may have picked the next state itself; only an unchanged 3 falls
                // back to 0.
                if (Online_Session_State == 3) Online_Session_State = 0;
            }
            break;
        }
        case 4: {
            int const answer = Run_Online_Menu(flag);
            flag = false;
            if (answer != 0) {
                r = answer;
                end = true;
            } else {
                r = 0;
                if (Online_Session_State == 4) {
                    // The return state is used once, then cleared, so a later menu without one
                    // goes back to state 0.
                    Online_Session_State = Online_Session_Return;
                    Online_Session_Return = 0;
                }
            }
            break;
        }
        case 5:
            r = Run_Zonline_Lobby();
            if (r == -1 || r == -2) ending_a = true;
            flag = false;
            if (r == 0) Online_Session_State = 0;
            break;
        default:
            break;
        }
        if (ending_a) break;
        int const now = Online_Session_State;
        bool const fits = now == 2 ? Online_Login_Kind == 2 : Online_Login_Kind == 1;
        // A result of 1 keeps the login. Otherwise it ends when the next state needs none, needs
        // the other kind, or the loop is ending: after a quick match r is 0 and the state is 0, so
        // kind 1 is logged out and reset to 0.
        if (r != 1 && Online_Login_Kind != 0 && (now == 0 || now == 5 || !fits || end)) {
            Logout_ZOnline();
            Online_Login_Kind = 0;
        }
        if (!end) continue;
        // Leaves with the login and the session state intact for the caller.
        if (r == 1) {
            Close_All_Dialogs();
            return 1;
        }
        Shutdown_Chat();
        Session.Type = GAME_NORMAL;
        Theme.IsShuffle = shuffle;
        Online_Session_State = Online_Session_Return = 0;
        Close_All_Dialogs();
        return 0;
    }
    // Reached by breaking out of the loop, after a failed login for instance; unlike the exit
    // above, this one hands the code in r to the caller.
    Session.Type = GAME_NORMAL;
    if (ending_a) Online_Session_State = Online_Session_Return = 0;
    Shutdown_Chat();
    Theme.IsShuffle = shuffle;
    Close_All_Dialogs();
    return r;
}
