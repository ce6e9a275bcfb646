// Two real processes on this machine, each with its own socket transport and manager: directed
// global packets each way, broadcasts and malformed datagrams, then 5,000 acknowledged private
// packets, half each way, with a fifth of the datagrams lost on both sides; then the peer ends and its
// connection is named as failed. And a player whose port a translating relay changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "foundation/timer.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"

namespace two_process_test {
namespace {

constexpr int A_ID = 0, B_ID = 1;
// The private packets each side sends.
constexpr int GLOBALS = 200, PRIVATES = 2500;
constexpr unsigned long TIMEOUT = 62 * 60;
// How long a phase may go without any packet arriving or being acknowledged before it is taken
// for stuck. Each phase is bounded by its own progress, never by the whole exchange's length: a
// loaded machine runs the same exchange, only later (its length here is 40 s on a quiet machine,
// over 2 minutes with the processes starved now and then).
constexpr int QUIET_TICKS = 62 * 300;

// A connection's queues as a stuck exchange left them: where the packets wait, for finding why.
std::string Described(ConnectionClass const& c) {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line,
                  "%d of %d received entries held, in order to %u, delivered to %u, %u resent, %u refused, "
                  "%u of a foreign magic, %u overflows; received:",
                  c.Queue->Num_Receive(), c.Queue->Max_Receive(), c.LastInOrderID, c.LastDeliveredID,
                  c.NumResends, c.NumRefused, c.NumBadMagic, c.NumOverflow);
    text = line;
    for (int i = 0; i < c.Queue->Num_Receive(); i++) {
        ReceiveQueueType const* entry = c.Queue->Get_Receive(i);
        if (entry == nullptr || entry->BufLen < ConnectionClass::HEADER_SIZE) continue;
        CommHeaderType header;
        std::memcpy(&header, entry->Buffer, sizeof header);
        std::snprintf(line, sizeof line, " %u/%d%s", unsigned(header.PacketID), int(header.Code),
                      entry->IsRead ? "r" : "");
        text += line;
    }
    text += "; unacknowledged:";
    for (int i = 0; i < c.Queue->Num_Send(); i++) {
        SendQueueType const* entry = c.Queue->Get_Send(i);
        if (entry == nullptr || entry->BufLen < ConnectionClass::HEADER_SIZE) continue;
        CommHeaderType header;
        std::memcpy(&header, entry->Buffer, sizeof header);
        std::snprintf(line, sizeof line, " %u%s%s", unsigned(header.PacketID), entry->IsACK ? "a" : "",
                      entry->IsExpired ? "x" : "");
        text += line;
    }
    return text;
}

// The phase's bound: it runs out only after QUIET_TICKS without a change of the phase's count.
struct Progress {
    explicit Progress(long long count) : Last(count), Quiet(QUIET_TICKS) {}
    // False once the count has not changed for QUIET_TICKS.
    bool Moving(long long count) {
        if (count != Last) {
            Last = count;
            Quiet = QUIET_TICKS;
        }
        return int(Quiet) > 0;
    }
    long long Last;
    CDTimerClass<SystemTimerClass> Quiet;
};

// A private phase's count: sent, taken, and acknowledged packets each move it.
long long Private_Count(int sent, int expected, int unacknowledged) {
    return (static_cast<long long>(sent) << 40) + (static_cast<long long>(expected) << 20) + unacknowledged;
}

// This machine's own address: a datagram from the loopback address is taken as the packet
// router's, so the two sides talk through the address a peer reaches this machine at.
// As the transport gives a sender: no port in the address, the players' ports apart.
IPXAddressClass Here() {
    std::vector<unsigned char> const ip = nettest::expected_local_address();
    unsigned char const net[4] = {};
    unsigned char node[6] = {};
    std::memcpy(node, ip.data(), 4);
    return IPXAddressClass(net, node);
}

bool Here_Is_Loopback() {
    return nettest::expected_local_address()[0] == 127;
}

// One side: its transport on its own ports, the session's two players and a connection to the
// other side.
struct Side {
    Side(unsigned short own, unsigned short alternate, unsigned short other, int own_id, int other_id)
        : OtherId(other_id) {
        Set_Address_Protocol(2);
        UDPInterfaceClass::UDPListenPort = own;
        UDPInterfaceClass::AlternateListenPort = alternate;
        Transport = std::make_unique<UDPInterfaceClass>();
        Ready = Transport->Open_Socket(0);
        if (!Ready) return;
        // Both sides share this machine's addresses; neither is its own echo here.
        for (int i = 0; i < Transport->LocalAddresses.Count(); i++) delete[] Transport->LocalAddresses[i];
        Transport->LocalAddresses.Clear();
        PacketTransport = Transport.get();
        Session.Type = GAME_INTERNET;
        Session.ViaPacketRouter = 0;
        Self.Address = Here();
        Self.HouseIndex = own_id;
        Other.Address = Here();
        Other.HouseIndex = other_id;
        Session.Players.Add(&Self);
        Session.Players.Add(&Other);
        Session.PlayerPorts[0] = own;
        Session.PlayerPorts[1] = other;
        IPXAddressClass address = Other.Address;
        Ready = Ipx.Init() && Ipx.Create_Connection(other_id, u"Other", &address);
        // A minute before a packet without an acknowledgement fails its connection, or leaves the
        // global channel unsent for good: a fifth of the datagrams lost each way holds some for a
        // while, and a loaded machine may not run the other side for seconds. The global channel
        // would otherwise keep whatever timing the manager had when it was made.
        Ipx.Set_Timing(2, 0xFFFFFFFFul, TIMEOUT, true);
    }
    ~Side() {
        Ipx.Delete_Connection(OtherId);
        Session.Players.Clear();
        PacketTransport = nullptr;
    }
    // The socket's waiting datagrams in, the queued ones out, then the manager's service.
    bool Pump() {
        SOCKET const s = Transport->Socket;
        for (int i = 0; i < 256 && nettest::readable_now(int(s)); i++)
            Transport->Message_Handler(nullptr, 1140, WPARAM(s), FD_READ);
        bool const good = Ipx.Service();
        for (int i = 0; i < 256 && Transport->OutBuffers.Count() > 0; i++)
            Transport->Message_Handler(nullptr, 1140, WPARAM(s), FD_WRITE);
        return good;
    }
    bool Global(int& number, char& kind) {
        unsigned char buffer[600];
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        if (!Ipx.Get_Global_Message(buffer, length, from, product) || length < 3) return false;
        kind = char(buffer[0]);
        number = buffer[1] | buffer[2] << 8;
        return true;
    }
    // The private packets waiting, which must be the numbers from `expected` on in order.
    bool Take_Privates(int& expected) {
        unsigned char buffer[600];
        int length = 0, id = -1;
        while (Ipx.Get_Private_Message(buffer, &length, &id)) {
            int number = 0;
            std::memcpy(&number, buffer, sizeof number);
            if (id != OtherId || length != 4 || number != expected) return false;
            expected++;
        }
        return true;
    }
    // Sends the next private packet when its queue has room.
    void Send_Private(int& sent) {
        if (sent < PRIVATES && Ipx.Send_Private_Message(&sent, 4, 1, OtherId)) sent++;
    }
    void Send_Global(char kind, int number, int ack_required = 1) {
        unsigned char buffer[3] = {(unsigned char)kind, (unsigned char)number, (unsigned char)(number >> 8)};
        while (!Ipx.Send_Global_Message_To_Player(buffer, 3, ack_required, OtherId)) Pump();
    }
    // To every address of the transport's broadcast list; the acknowledgement asked for is not.
    void Broadcast(char kind, int number) {
        unsigned char buffer[3] = {(unsigned char)kind, (unsigned char)number, (unsigned char)(number >> 8)};
        unsigned char const net[4] = {};
        unsigned char const everybody_node[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        IPXAddressClass everybody(net, everybody_node);
        while (!Ipx.Send_Global_Message(buffer, 3, true, &everybody)) Pump();
    }
    std::unique_ptr<UDPInterfaceClass> Transport;
    NodeNameType Self, Other;
    int OtherId;
    bool Ready = false;
};

// This process's standard error from the start, until taken.
struct Captured {
    Captured() { testing::internal::CaptureStderr(); }
    ~Captured() {
        if (!Taken) testing::internal::GetCapturedStderr();
    }
    std::string Take() {
        Taken = true;
        return testing::internal::GetCapturedStderr();
    }
    bool Taken = false;
};

// Datagrams that are no packet, sent through the transport (which gives them its check word): of
// an unknown magic, a global one cut short and one longer than the global channel takes; and one
// without the check word, longer than any datagram, which the transport refuses itself.
void Send_Malformed(Side& side, unsigned short to_port) {
    unsigned char address[16] = {};
    IPXAddressClass const to = Here();
    std::memcpy(address, &to, sizeof to);
    std::vector<unsigned char> stranger(20, 0), cut(10, 0), oversized(500, 0);
    stranger[0] = stranger[1] = 0x77;
    for (std::vector<unsigned char>* bytes : {&cut, &oversized}) {
        (*bytes)[0] = 0x36;
        (*bytes)[1] = 0x12;
    }
    for (std::vector<unsigned char>* bytes : {&stranger, &cut, &oversized})
        side.Transport->WriteTo(bytes->data(), int(bytes->size()), address, 12, false, false, to_port);
    nettest::Plain raw;
    raw.send(std::vector<unsigned char>(700, 0x36), to_port);
}

// B: answers A's hello, takes the global packets once each, then sends its private packets while
// it takes A's in order, and answers until A says it has all its acknowledgements.
int Peer_B(unsigned short own, unsigned short alternate, unsigned short a_port) {
    // A fork's losses would otherwise fall where the parent's do.
    NonCriticalRandomNumber = Random2Class(0x5EED);
    Side b(own, alternate, a_port, B_ID, A_ID);
    if (!b.Ready) return 10;
    std::vector<int> seen(GLOBALS, 0), heard(GLOBALS, 0);
    int distinct = 0, taken = 0;
    bool greeted = false;
    Progress globals(0);
    while (distinct < GLOBALS) {
        if (!globals.Moving(taken)) {
            std::fprintf(stderr, "peer: no global packet for %d ticks: %d greeted, %d of %d directed ones\n",
                         QUIET_TICKS, int(greeted), distinct, GLOBALS);
            return 11;
        }
        b.Pump();
        int number;
        char kind;
        while (b.Global(number, kind)) {
            taken++;
            if (kind == 'H' && !greeted) {
                b.Send_Global('H', 0);
                greeted = true;
                Send_Malformed(b, a_port);
            } else if (kind == 'G' && number < GLOBALS) {
                if (seen[number]++ == 0) distinct++;
            } else if (kind == 'B' && number < GLOBALS) {
                heard[number]++;
            }
            b.Pump();
        }
    }
    for (int count : seen)
        if (count != 1) return 12;
    // The broadcasts go out before the directed packets; those heard came once each.
    int heard_count = 0;
    for (int count : heard) {
        if (count > 1) return 15;
        heard_count += count;
    }
    if (heard_count == 0) return 16;
    Set_Packet_Loss_Percent(20);
    int expected = 0, sent = 0;
    Progress privates(Private_Count(sent, expected, 0));
    while (expected < PRIVATES || Ipx.Private_Num_Send(A_ID) > 0 || sent < PRIVATES) {
        if (!privates.Moving(Private_Count(sent, expected, Ipx.Private_Num_Send(A_ID)))) {
            std::fprintf(stderr, "peer: stuck for %d ticks with %d sent, %d taken, %d unacknowledged; %s\n",
                         QUIET_TICKS, sent, expected, Ipx.Private_Num_Send(A_ID),
                         Described(*Ipx.Connections[0]).c_str());
            return 13;
        }
        b.Send_Private(sent);
        b.Pump();
        if (!b.Take_Privates(expected)) return 14;
    }
    // A's last packets may still wait for an acknowledgement lost on the way: without one A would
    // resend to nobody. A says when it has them all.
    CDTimerClass<SystemTimerClass> ending(QUIET_TICKS);
    for (bool done = false; !done;) {
        if (int(ending) <= 0) return 17;
        b.Pump();
        int number;
        char kind;
        while (b.Global(number, kind)) done = done || kind == 'D';
    }
    return 0;
}

// The process's network settings as a case found them, put back however it ends: a failed
// assertion returns early, and the next case of the program reads them.
struct Settings_Kept {
    unsigned short ports[2] = {UDPInterfaceClass::UDPListenPort, UDPInterfaceClass::AlternateListenPort};
    GameType type = Session.Type;
    int protocol = IPXProtocol;
    unsigned char router_allowed = Session.RouterAllowed;
    bool no_broadcast_set = std::getenv("TV2_NATIVE_TEST_NO_BROADCAST") != nullptr;
    std::string no_broadcast = no_broadcast_set ? std::getenv("TV2_NATIVE_TEST_NO_BROADCAST") : "";
    ~Settings_Kept() {
        Set_Packet_Loss_Percent(0);
        Session.RouterAllowed = router_allowed;
        Session.Type = type;
        Set_Address_Protocol(protocol);
        UDPInterfaceClass::UDPListenPort = ports[0];
        UDPInterfaceClass::AlternateListenPort = ports[1];
        if (no_broadcast_set)
            setenv("TV2_NATIVE_TEST_NO_BROADCAST", no_broadcast.c_str(), 1);
        else
            unsetenv("TV2_NATIVE_TEST_NO_BROADCAST");
    }
};

TEST(TwoProcesses, GlobalAndPrivatePacketsArriveOnceAndInOrderAndAnEndedPeerIsNamed) {
    unsigned short const a_port = nettest::free_port(), b_port = nettest::free_port();
    unsigned short const a_alt = nettest::free_port(), b_alt = nettest::free_port();
    ASSERT_NE(a_port, b_port);
    if (Here_Is_Loopback()) GTEST_SKIP() << "no interface but the loopback";
    Settings_Kept const kept;
    setenv("TV2_NATIVE_TEST_NO_BROADCAST", "1", 1);
    int const b = nettest::fork_peer([&] { return Peer_B(b_port, b_alt, a_port); });
    Captured captured;
    // The refusal lines carry the manager's running count and stop after its first sixteen: counted
    // from none, whatever ran before in this program (a repeated run, say).
    Ipx.RefusedDatagrams = 0;
    {
        Side a(a_port, a_alt, b_port, A_ID, B_ID);
        ASSERT_TRUE(a.Ready);
        // Until B answers the hello, A says it again now and then.
        CDTimerClass<SystemTimerClass> hello(QUIET_TICKS);
        bool answered = false;
        for (int round = 0; !answered && int(hello) > 0; round++) {
            if (round % 200 == 0) a.Send_Global('H', round);
            a.Pump();
            int number;
            char kind;
            while (a.Global(number, kind)) answered = answered || kind == 'H';
        }
        ASSERT_TRUE(answered);
        // The broadcast list holds B's address: the socket layer refuses real broadcasts here.
        std::vector<unsigned char> const here = nettest::expected_local_address();
        char dotted[16];
        std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", here[0], here[1], here[2], here[3]);
        a.Transport->Set_Broadcast_Address(dotted, b_port);
        for (int i = 0; i < GLOBALS; i++) {
            a.Broadcast('B', i);
            a.Pump();
        }
        for (int i = 0; i < GLOBALS; i++) a.Send_Global('G', i);
        for (Progress acknowledged(Ipx.Global_Num_Send());
             Ipx.Global_Num_Send() > 0 && acknowledged.Moving(Ipx.Global_Num_Send());)
            a.Pump();
        EXPECT_EQ(Ipx.Global_Num_Send(), 0);

        // B's malformed datagrams came before its first acknowledgement: one line each.
        std::string const said = captured.Take();
        EXPECT_EQ(Ipx.RefusedDatagrams, 3u);
        // In the order they came: the counts at the lines' ends are not checked.
        for (char const* line :
             {"net: a datagram of 20 bytes refused: its magic ",
              "net: a datagram of 10 bytes refused: no packet of its kind is that long (",
              "net: a datagram of 500 bytes refused: no packet of its kind is that long ("})
            EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
        EXPECT_EQ(said.find("(4 refused)"), std::string::npos) << said;

        Set_Packet_Loss_Percent(20);
        ConnectionClass const* const to_b = Ipx.Connections[0];
        int sent = 0, expected = 0;
        bool in_order = true;
        Progress privates(Private_Count(sent, expected, 0));
        while (in_order && (sent < PRIVATES || expected < PRIVATES || Ipx.Private_Num_Send(B_ID) > 0) &&
               privates.Moving(Private_Count(sent, expected, Ipx.Private_Num_Send(B_ID)))) {
            a.Send_Private(sent);
            a.Pump();
            in_order = a.Take_Privates(expected);
        }
        EXPECT_TRUE(in_order);
        EXPECT_EQ(sent, PRIVATES) << Described(*to_b);
        // What a stuck exchange left, for finding where it stuck.
        EXPECT_EQ(expected, PRIVATES)
            << sent << " sent, " << Ipx.Private_Num_Send(B_ID) << " unacknowledged, " << Ipx.ReceiveOverflow
            << " overflows; " << Described(*to_b);
        EXPECT_EQ(Ipx.Private_Num_Send(B_ID), 0);
        // The losses were real: some packets went more than once.
        EXPECT_GT(to_b->NumResends, 0u);
        EXPECT_GT(Ipx.Response_Time(), 0);
        // B waits for its last acknowledgements: A answers until B has ended, and says it has
        // all of its own now and then, without an acknowledgement, through the losses.
        int status = -1;
        bool ended = false;
        CDTimerClass<SystemTimerClass> again(0);
        for (CDTimerClass<SystemTimerClass> ending(QUIET_TICKS); !ended && int(ending) > 0;) {
            if (int(again) <= 0) {
                a.Send_Global('D', 0, 0);
                again = 6;
            }
            a.Pump();
            status = nettest::peer_status_now(b);
            ended = status != -1;
        }
        if (!ended) nettest::kill_peer(b);
        EXPECT_EQ(status, 0);

        // B has ended: A's next packet gets no acknowledgement and its connection fails at the
        // first sending past the connection's time-out, two seconds here: judged by the packet's
        // own send times, which a pause of this process under load cannot put out of order.
        Set_Packet_Loss_Percent(0);
        Ipx.Set_Timing(2, 0xFFFFFFFFul, 125, false);
        int last = PRIVATES;
        ASSERT_TRUE(Ipx.Send_Private_Message(&last, 4, 1, B_ID));
        ASSERT_EQ(to_b->Queue->Num_Send(), 1);
        SendQueueType const* const waiting = to_b->Queue->Get_Send(0);
        CDTimerClass<SystemTimerClass> failing(62 * 120);
        bool failed = false;
        unsigned sent_before = 0;
        while (!failed && int(failing) > 0) {
            sent_before = waiting->LastTime;
            failed = !a.Pump();
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(Ipx.Get_Bad_Connection(), B_ID);
        EXPECT_TRUE(waiting->IsExpired);
        EXPECT_GT(waiting->LastTime - waiting->FirstTime, Ipx.Timeout);
        EXPECT_GT(waiting->SendCount, 1u);
        EXPECT_LE(sent_before - waiting->FirstTime, Ipx.Timeout);
    }
}

// A lobby packet that names its sender: the kind at byte 16, the name at byte 20, 63 bytes.
std::vector<unsigned char> Named_Packet(int kind, char const* name) {
    std::vector<unsigned char> bytes(63, 0);
    CommHeaderType header = {};
    header.MagicNumber = 0x1236;
    header.Code = ConnectionClass::PACKET_DATA_NOACK;
    header.PacketID = 77;
    std::memcpy(bytes.data(), &header, sizeof header);
    unsigned short const product = TV2_EDITION_QM ? 0xAA04 : 0xAA03;
    std::memcpy(bytes.data() + 14, &product, 2);
    std::memcpy(bytes.data() + 16, &kind, 4);
    std::memcpy(bytes.data() + 20, name, std::strlen(name));
    return bytes;
}

// B's player "Bob" talks to A through a translating relay, a socket of its own on B's node: its
// datagrams reach A from the relay's port. A moves Bob there and drops what it still had queued
// for the old port; the same packet relayed from another node moves nobody.
TEST(TranslatedPort, ANamedPacketThroughARelayMovesItsPlayerToTheRelaysPort) {
    if (Here_Is_Loopback()) GTEST_SKIP() << "no interface but the loopback";
    std::vector<unsigned char> const here = nettest::expected_local_address();
    // B's old port takes datagrams and answers none.
    nettest::Plain old_port(here.data());
    unsigned short const a_port = nettest::free_port(), b_port = old_port.port;
    unsigned short const a_alt = nettest::free_port();
    Settings_Kept const kept;
    {
        Side a(a_port, a_alt, b_port, A_ID, B_ID);
        ASSERT_TRUE(a.Ready);
        Session.RouterAllowed = 1;
        // The global channel's packets wait a minute for their acknowledgement.
        Ipx.Set_Timing(2, 0xFFFFFFFFul, TIMEOUT, true);
        std::memcpy(a.Other.Name, u"Bob", sizeof u"Bob");
        std::memcpy(Ipx.Connections[0]->Name, u"Bob", sizeof u"Bob");
        // Nobody answers at B's old port: this waits there unacknowledged.
        a.Send_Global('Q', 1);
        ASSERT_EQ(Ipx.Global_Num_Send(), 1);
        unsigned const refused = Ipx.RefusedMoves;

        unsigned char const other_node[4] = {127, 0, 0, 2};
        // The relay takes the datagram as B's transport sent it, check word and all, and passes
        // it on from its own port.
        auto relay_through = [&](nettest::Plain const& relay, unsigned char const* relay_ip) {
            unsigned char address[16] = {};
            unsigned char const net[4] = {};
            unsigned char node[6] = {};
            std::memcpy(node, relay_ip, 4);
            IPXAddressClass const to(net, node);
            std::memcpy(address, &to, sizeof to);
            std::vector<unsigned char> packet = Named_Packet(13, "BOB");
            ASSERT_TRUE(a.Transport->WriteTo(packet.data(), int(packet.size()), address, 12, false, false,
                                             relay.port));
            a.Pump();
            std::vector<unsigned char> const datagram = relay.receive();
            ASSERT_FALSE(datagram.empty());
            relay.send_to(datagram, here.data(), a_port);
        };
        // From another node first: nothing moves.
        nettest::Plain stranger(other_node);
        relay_through(stranger, other_node);
        for (CDTimerClass<SystemTimerClass> wait(62 * 10); Ipx.RefusedMoves == refused && int(wait) > 0;)
            a.Pump();
        EXPECT_EQ(Ipx.RefusedMoves, refused + 1);
        EXPECT_EQ(Session.PlayerPorts[1], b_port);
        EXPECT_EQ(Ipx.Global_Num_Send(), 1);

        nettest::Plain relay(here.data());
        relay_through(relay, here.data());
        for (CDTimerClass<SystemTimerClass> wait(62 * 10); Session.PlayerPorts[1] == b_port && int(wait) > 0;)
            a.Pump();
        EXPECT_EQ(Session.PlayerPorts[1], relay.port);
        IPXAddressClass moved = Here();
        moved.Set_Port(relay.port);
        EXPECT_EQ(a.Other.Address, moved);
        EXPECT_EQ(*Ipx.Connection_Address(B_ID), moved);
        EXPECT_EQ(Ipx.Global_Num_Send(), 0);
        EXPECT_EQ(Ipx.RefusedMoves, refused + 1);
    }
}

} // namespace
} // namespace two_process_test
