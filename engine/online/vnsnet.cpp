// The campaign server's client: one datagram asks for a cycle, one datagram brings its state
// record. The server is named by TV2_NATIVE_ONLINE_SERVER (host:port).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>
#include <winsock.h>

#include "net/packet.h"
#include "online/client.h"
#include "online/ventralis.h"

namespace {

// Asks the campaign server for the current cycle and then the previous one, and starts the
// campaign from the answers. For each request a Client is opened, Ask sends the command and reads
// datagrams, and Take decides whether one of them settles the matter. Open must succeed before
// Ask, and a Client serves one request because its Done flag is never cleared. The current cycle
// is required, while a missing previous one is tolerated. The server's name comes from the
// environment unless an override is in force.
enum {
    COMMAND_CURRENT = 1,
    COMMAND_PREVIOUS = 2,
    TRIES = 3,
    WAIT_MS = 5000,
    // Datagrams from the server that answer another request, read before a try gives up.
    STRAY_LIMIT = 16,
    MAX_DATAGRAM = 65507,
};

// Read once and kept: a later change of the environment does not move the server.
char const* Server_Setting() {
    static char address[256];
    static bool const read = [] {
        char const* value = std::getenv("TV2_NATIVE_ONLINE_SERVER");
        if (value == nullptr) return false;
        // The terminator needs a byte too, so 255 characters are accepted and 256 are refused.
        if (std::strlen(value) >= sizeof address) {
            std::fprintf(stderr, "online: campaign server setting longer than %zu bytes; not used\n",
                         sizeof address - 1);
            return false;
        }
        std::strcpy(address, value);
        return true;
    }();
    return read ? address : nullptr;
}

// "host:port" with a numeric or resolvable host and a port 1 to 65535.
bool Parse_Server(char const* server, SOCKADDR_IN& address) {
    // Splits at the last colon. An empty host is refused, as is one of 256 characters or more,
    // since the buffer also needs room for the terminator.
    char const* colon = std::strrchr(server, ':');
    if (colon == nullptr || colon == server || colon - server >= 256) return false;
    char host[256];
    std::memcpy(host, server, size_t(colon - server));
    host[colon - server] = '\0';
    char* end = nullptr;
    long const port = std::strtol(colon + 1, &end, 10);
    // Refuses a port without digits and one with anything after them, such as "80x".
    if (end == colon + 1 || *end != '\0' || port < 1 || port > 65535) return false;
    HOSTENT* entry = tv2_gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr ||
        entry->h_length != 4)
        return false;
    address = {};
    address.sin_family = AF_INET;
    // Swaps the two bytes into network order: port 1234 is 0x04D2 and is stored as 0xD204, which a
    // little-endian machine lays out as 04 D2.
    address.sin_port = (uint16_t)(((port & 0xFF) << 8) | ((port >> 8) & 0xFF));
    std::memcpy(&address.sin_addr, entry->h_addr_list[0], 4);
    return true;
}

class Client {
public:
    // Keeps the pointer and not a copy, so the text must outlive the client.
    explicit Client(char const* server) : Server(server) {}
    ~Client() {
        if (Socket != INVALID_SOCKET) closesocket(Socket);
    }

    // The first step that fails logs its reason and gives false; the destructor closes whatever
    // socket was opened.
    bool Open() {
        if (!Parse_Server(Server, Address)) return Fail("not a host:port address");
        Socket = tv2_socket(AF_INET, SOCK_DGRAM, 0);
        if (Socket == INVALID_SOCKET) return Fail("no socket");
        // Without a receive timeout a silent server would block Ask forever. With it, three tries
        // of 5000 ms end after about 15 seconds.
        DWORD const wait = WAIT_MS;
        if (tv2_setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char const*>(&wait),
                           sizeof wait) != 0)
            return Fail("no receive timeout");
        return true;
    }

    // The state record the server sends for the command; empty (with the log line) when none came
    // or it is malformed.
    rc_ptr<VNSState> Ask(int command) {
        PacketClass request;
        // Take compares this number with the one in a reply to tell an answer to this request from
        // others.
        request.ID = (unsigned short)command;
        request.Add_Field(new FieldClass("NICK", g_NickName.get()));
        int size = 0;
        char* bytes = request.Create_Comms_Packet(size);
        if (bytes == nullptr) {
            Fail("the request could not be made");
            return rc_ptr<VNSState>();
        }
        rc_ptr<VNSState> state;
        char* reply = new char[MAX_DATAGRAM];
        for (int t = 0; t < TRIES && !Done; t++) {
            // Datagrams can be lost, so each try sends the same bytes again.
            tv2_sendto(Socket, bytes, size, 0, reinterpret_cast<SOCKADDR const*>(&Address), sizeof Address);
            // Unrelated datagrams don't use up a try until STRAY_LIMIT of them have been read;
            // Done ends both loops.
            for (int stray = 0; stray < STRAY_LIMIT && !Done; stray++) {
                SOCKADDR_IN from = {};
                int from_length = sizeof from;
                int const got = tv2_recvfrom(Socket, reply, MAX_DATAGRAM, 0,
                                             reinterpret_cast<SOCKADDR*>(&from), &from_length);
                if (got < 0) {
                    if (WSAGetLastError() == WSAEMSGSIZE) {
                        // Fail sets Done, so an oversized reply ends the request, whereas a
                        // timeout leaves only the inner loop and leads to the next try.
                        Fail("a reply longer than a datagram");
                        break;
                    }
                    break; // the wait ended: try again
                }
                // Only the server answers; another sender's datagram is not a reply.
                if (from.sin_addr != Address.sin_addr || from.sin_port != Address.sin_port) continue;
                state = Take(reply, got, command);
            }
        }
        delete[] reply;
        delete[] bytes;
        if (!Done) Fail("no reply");
        return state;
    }

private:
    // The first two bytes are the length and the next two the command, high byte first. With
    // command 1 asked, a 20-byte datagram starting 00 14 00 02 is a whole reply to command 2: it
    // is passed over with Done unset, so Ask reads on. Any other datagram settles the request, for
    // good or ill.
    rc_ptr<VNSState> Take(char const* reply, int got, int command) {
        unsigned char const* b = reinterpret_cast<unsigned char const*>(reply);
        if (got >= 4 && ((b[2] << 8) | b[3]) != command && ((b[0] << 8) | b[1]) == got)
            return rc_ptr<VNSState>();
        Done = true;
        if (got < 4 || ((b[0] << 8) | b[1]) != got) {
            Fail("a reply whose length is not its datagram's");
            return rc_ptr<VNSState>();
        }
        rc_ptr<VNSState> state = VNSState::Create(reply, got);
        if (!state) Fail("a malformed state record");
        return state;
    }

    // Logs only the first reason, so the "no reply" check in Ask can't hide an earlier one. The
    // constant false lets Open return the call directly.
    bool Fail(char const* what) {
        if (!Failed) std::fprintf(stderr, "online: campaign server %s: %s\n", Server, what);
        Failed = Done = true;
        return false;
    }

    char const* Server;
    SOCKADDR_IN Address = {};
    SOCKET Socket = INVALID_SOCKET;
    bool Done = false;
    bool Failed = false;
};

} // namespace

bool VNS_Request_Cycle_From(char const* server) {
    if (server == nullptr || server[0] == '\0') {
        std::fprintf(stderr, "online: no campaign server set\n");
        return false;
    }
    rc_ptr<VNSState> current, previous;
    {
        // Each request gets its own block and so its own socket. A late answer to the first can't
        // reach the second.
        Client client(server);
        if (!client.Open()) return false;
        current = client.Ask(COMMAND_CURRENT);
    }
    if (!current) return false;
    {
        Client client(server);
        if (client.Open()) previous = client.Ask(COMMAND_PREVIOUS);
    }
    // Nothing is started until the current cycle has arrived, so a failed request leaves the
    // running campaign as it was.
    VNS_Start_New_Campaign(current);
    if (previous) VNS_Resume_Campaign(previous);
    return true;
}

namespace {
bool ServerOverridden = false;
std::string ServerOverride;
// Set apart from ServerOverridden so that an override can also mean that there is no server.
bool ServerOverrideSet = false;
} // namespace

char const* Online_Server_Setting() {
    if (ServerOverridden) return ServerOverrideSet ? ServerOverride.c_str() : nullptr;
    return Server_Setting();
}

namespace online_testing {
// Null forces the "no server" case; only forget_server goes back to the environment's setting.
void use_server(char const* address) {
    ServerOverridden = true;
    ServerOverrideSet = address != nullptr;
    ServerOverride = address != nullptr ? address : "";
}
void forget_server() {
    ServerOverridden = false;
}
} // namespace online_testing

bool Online_Server_Address(char const* server, SOCKADDR_IN& address) {
    return server != nullptr && Parse_Server(server, address);
}

bool Request_VNS_Cycle() {
    return VNS_Request_Cycle_From(Online_Server_Setting());
}
