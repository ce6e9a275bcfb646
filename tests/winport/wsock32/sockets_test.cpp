// The socket layer: the port claim, two copies of it in two processes on the loopback address
// (directed datagrams, duplicates, peers and broadcasts), the readiness thread, options and errors.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define TV2_WINSOCK_NO_CONSTANTS
#include "tests/fixtures/child_process.h"
#include "windows.h"
#include "winsock.h"
#include "winport/core/run_progress.h"
#include "winport/wsock32/wsock32.h"

namespace {

using namespace std::chrono_literals;

// Kept in host order; it is swapped on its way into sa_socket and swapped back when a sender's
// address is checked.
constexpr uint16_t TEST_SOCKET_NUMBER = 0x4000;

// This process's IPX socket, bound once: the claim lasts for the process.
SOCKET own_socket() {
    // The lambda runs on the first call and later calls return the same socket, which is not
    // closed here. Tests that ask for ipx_claimed_port call this first, because the port is
    // claimed by the bind.
    static const SOCKET s = [] {
        const SOCKET made = tv2_socket(TV2WS_AF_IPX, TV2WS_SOCK_DGRAM, TV2WS_NSPROTO_IPX);
        SOCKADDR_IPX a{};
        a.sa_family = TV2WS_AF_IPX;
        a.sa_socket = tv2_ntohs(TEST_SOCKET_NUMBER);
        EXPECT_EQ(tv2_bind(made, reinterpret_cast<SOCKADDR*>(&a), sizeof a), 0) << WSAGetLastError();
        // Non-blocking, so that a read after poll cannot hang when the layer has nothing to hand
        // over. The SOCKET value goes straight to fcntl because it is the host's descriptor.
        fcntl(made, F_SETFL, fcntl(made, F_GETFL, 0) | O_NONBLOCK);
        return made;
    }();
    return s;
}

// One datagram with its sender. The six node bytes carry an IPv4 address in the first four and a
// port in the last two.
struct Received {
    std::string text;
    SOCKADDR_IPX from{};
    int from_length = 0;
    // The high byte comes first: 0x66 and 0xBC give 26300.
    unsigned port() const { return unsigned(from.sa_nodenum[4] << 8 | from.sa_nodenum[5]); }
    std::string address() const {
        char t[32];
        std::snprintf(t, sizeof t, "%u.%u.%u.%u", from.sa_nodenum[0], from.sa_nodenum[1], from.sa_nodenum[2],
                      from.sa_nodenum[3]);
        return t;
    }
};

// Every datagram that reaches the socket within `wait`.
std::vector<Received> receive_all(SOCKET s, std::chrono::milliseconds wait) {
    std::vector<Received> got;
    const auto end = std::chrono::steady_clock::now() + wait;
    // Runs for the whole wait even after something has arrived, so a test that expects one
    // datagram also notices a second.
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{s, POLLIN, 0};
        // Waits in slices of 10 ms, so the end of the wait is overrun by little.
        if (poll(&p, 1, 10) <= 0) continue;
        char buffer[700];
        Received r;
        // The length goes in as the room available and comes back as the size used, so it is set
        // anew for each read.
        r.from_length = sizeof r.from;
        const int n =
            tv2_recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&r.from), &r.from_length);
        // A failed read is skipped and the loop goes on until the time is up.
        if (n < 0) continue;
        // The buffer has no terminating zero, so the length must come from the read.
        r.text.assign(buffer, size_t(n));
        got.push_back(r);
    }
    return got;
}

void send_to_node(SOCKET s, const char* text, uint32_t address, uint16_t port) {
    SOCKADDR_IPX to{};
    to.sa_family = TV2WS_AF_IPX;
    std::memcpy(to.sa_nodenum, &address, 4);
    const uint16_t net_port = htons(port);
    std::memcpy(to.sa_nodenum + 4, &net_port, 2);
    ASSERT_EQ(tv2_sendto(s, text, int(std::strlen(text)), 0, reinterpret_cast<SOCKADDR*>(&to), sizeof to),
              int(std::strlen(text)));
}

// Gives a peer this process's base port, so that both work in the same range of eight, refuses it
// real broadcasts, and turns on the "net:" lines that the tests search for.
std::map<std::string, std::string> peer_env(const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env = {
        {"TV2_NATIVE_IPX_PORT", std::to_string(tv2port::ipx_base_port())},
        {"TV2_NATIVE_TEST_NO_BROADCAST", "1"},
        {"TV2_NATIVE_NET_LOG", "1"},
    };
    // Assigned rather than inserted, so an extra entry replaces a default of the same name.
    for (const auto& [k, v] : extra) env[k] = v;
    return env;
}

std::vector<std::string> peer(std::vector<std::string> steps) {
    steps.insert(steps.begin(), WSOCK_PEER_PROGRAM);
    return steps;
}

// The port the peer printed on its "bound" line.
unsigned bound_port(const std::string& output) {
    // Reads "bound base 26300 port 26301" as 26301. The result is 0 without such a line, and also
    // for a failed bind, which prints port 0.
    unsigned base = 0, port = 0;
    const size_t at = output.find("bound base");
    if (at != std::string::npos) std::sscanf(output.c_str() + at, "bound base %u port %u", &base, &port);
    return port;
}

// A peer running beside the case, its output in a file.
struct Peer {
    // Starts the peer at once. The object owns the process and the log file; finish waits for the
    // process, and the destructor clears up after a test that left early.
    explicit Peer(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& env = peer_env()) {
        // mkstemp creates the file and writes the real name over the X characters. The descriptor
        // is closed again because the child gets the path.
        const int fd = mkstemp(log);
        if (fd >= 0) close(fd);
        pid = tv2test::spawn_child(argv, env, log);
    }
    // Reads the file from its start on each call, so it works while the peer is still writing.
    std::string output() const {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The port it printed once bound, waiting up to five seconds.
    unsigned wait_bound() const {
        for (int i = 0; i < 500; ++i) {
            if (const unsigned port = bound_port(output())) return port;
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }
    std::string finish() {
        EXPECT_TRUE(tv2test::wait_child(pid, 10, &status));
        // Marks the process as waited for, so that the destructor does not try to stop it.
        pid = -1;
        return output();
    }
    ~Peer() {
        if (pid > 0) tv2test::stop_child(pid);
        unlink(log);
    }
    char log[32] = "/tmp/wsock_peer_XXXXXX";
    int pid = -1;
    int status = -1;
};

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A range of eight free ports this process then holds, so that no other program takes them.
struct HeldRange {
    uint16_t base = 0;
    std::vector<int> holders;
    HeldRange() {
        // The starting range depends on the process id, so that programs running side by side tend
        // to begin apart: id 1234 gives 40000 + 234 * 8 = 41872. The loop steps by whole ranges
        // and ends at the first one that is free; base stays 0 if there is none, which callers
        // must check.
        for (uint16_t b = uint16_t(40000 + (getpid() % 500) * 8); b < 60000 && base == 0;
             b = uint16_t(b + 8)) {
            std::vector<int> got;
            for (int k = 0; k < 8; ++k) {
                const int s = socket(AF_INET, SOCK_DGRAM, 0);
                // The address stays zero, which means all local addresses, so the port is taken
                // for a later bind to any of them.
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(uint16_t(b + k));
                // One taken port spoils the range: the inner loop ends with fewer than eight
                // sockets and those are closed below.
                if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                    close(s);
                    break;
                }
                got.push_back(s);
            }
            if (got.size() == 8) {
                base = b;
                holders = got;
            } else {
                for (int s : got) close(s);
            }
        }
    }
    // Frees one port for others while the rest stay held. The -1 keeps the destructor from closing
    // the number again, which by then might belong to another file.
    void release(int k) {
        close(holders[size_t(k)]);
        holders[size_t(k)] = -1;
    }
    ~HeldRange() {
        for (int s : holders)
            if (s >= 0) close(s);
    }
};

// Accepted bases run from 1024 to 65527, so the last of the eight ports stays below 65536;
// anything else gives 26300. Leading blanks and a plus sign are allowed, as "  +2000" shows.
TEST(WinsockPortClaim, TheSettingChoosesTheRange) {
    struct Case {
        const char* value;
        unsigned base;
    };
    // The number ends at the first other character; the range is tested before narrowing, so
    // 2^32 (which would wrap to 0) and 65536 + 2000 are refused.
    const Case cases[] = {{"1024", 1024},        {"65527", 65527}, {"65528", 26300},    {"1023", 26300},
                          {"0", 26300},          {"-5", 26300},    {"abc", 26300},      {"", 26300},
                          {"4294967296", 26300}, {"67536", 26300}, {"30000abc", 30000}, {"  +2000", 2000}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tv2port::ipx_base_port_for(c.value), c.base);
        // The program's own reading of the setting at its start.
        const tv2test::ChildResult r = tv2test::run_child(peer({"bind"}), {{"TV2_NATIVE_IPX_PORT", c.value}});
        ASSERT_EQ(r.status, 0) << r.output;
        unsigned base = 0, port = 0;
        ASSERT_EQ(std::sscanf(r.output.c_str(), "bound base %u port %u", &base, &port), 2) << r.output;
        EXPECT_EQ(base, c.base);
        // The port may be any of the eight, because other programs may hold the first ones.
        EXPECT_GE(port, c.base);
        EXPECT_LT(port, c.base + 8);
    }
    // A null pointer gives the default as well.
    EXPECT_EQ(tv2port::ipx_base_port_for(nullptr), 26300);
}

// With all eight ports held the bind fails with 10048 and the peer reports port 0. Then the last
// seven are released while the first stays held, so the next peer must land on base + 1.
TEST(WinsockPortClaim, ATakenPortGivesTheNextAndEightTakenFail) {
    HeldRange held;
    ASSERT_NE(held.base, 0);
    const std::map<std::string, std::string> env = {{"TV2_NATIVE_IPX_PORT", std::to_string(held.base)}};
    tv2test::ChildResult r = tv2test::run_child(peer({"bind"}), env);
    EXPECT_NE(r.output.find("port 0 result -1 error 10048"), std::string::npos) << r.output;
    for (int k = 1; k < 8; ++k) held.release(k);
    r = tv2test::run_child(peer({"bind"}), env);
    EXPECT_EQ(bound_port(r.output), held.base + 1u) << r.output;
    EXPECT_NE(r.output.find("result 0 error 0"), std::string::npos) << r.output;
}

TEST(WinsockTwoProcesses, ADirectedDatagramNamesItsSender) {
    const SOCKET s = own_socket();
    const unsigned mine = tv2port::ipx_claimed_port();
    ASSERT_NE(mine, 0u);
    // The peer has ended before the read starts; its datagram waits in this process's socket
    // meanwhile.
    const tv2test::ChildResult r = tv2test::run_child(
        peer({"bind", "send", "0", "127.0.0.1", std::to_string(mine), "directed"}), peer_env());
    ASSERT_EQ(r.status, 0) << r.output;
    const unsigned theirs = bound_port(r.output);
    const std::vector<Received> got = receive_all(s, 500ms);
    ASSERT_EQ(got.size(), 1u) << r.output;
    EXPECT_EQ(got[0].text, "directed");
    // The full length of an IPX address: 2 bytes of family, 4 of network, 6 of node and 2 of
    // socket number.
    EXPECT_EQ(got[0].from_length, 14);
    EXPECT_EQ(got[0].from.sa_family, TV2WS_AF_IPX);
    EXPECT_EQ(std::vector<uint8_t>(got[0].from.sa_netnum, got[0].from.sa_netnum + 4),
              std::vector<uint8_t>(4, 0));
    EXPECT_EQ(got[0].address(), "127.0.0.1");
    // The reply port is the one the peer claimed, so an answer to this address would reach it.
    EXPECT_EQ(got[0].port(), theirs);
    EXPECT_EQ(tv2_ntohs(got[0].from.sa_socket), TEST_SOCKET_NUMBER);
    EXPECT_NE(r.output.find("net: send 127.0.0.1:" + std::to_string(mine) + " 8 bytes"), std::string::npos)
        << r.output;
}

// A repeat is dropped when the sender and the bytes are both the same and less than a second has
// passed. Of the four sends the first is kept, the second is dropped, the third comes from the
// peer's other socket and is kept, and the fourth is kept because 1100 ms lie between.
TEST(WinsockTwoProcesses, TheSameBytesWithinASecondArriveOnce) {
    const SOCKET s = own_socket();
    const std::string mine = std::to_string(tv2port::ipx_claimed_port());
    // Read while the peer sends: the filter looks at when a datagram is taken in.
    Peer p(peer({"bind",  "bind-any",  "send", "0",     "127.0.0.1", mine,        "twice",     "send",
                 "0",     "127.0.0.1", mine,   "twice", "send",      "1",         "127.0.0.1", mine,
                 "twice", "sleep",     "1100", "send",  "0",         "127.0.0.1", mine,        "twice"}));
    // The wait must span the peer's start and its sleep of 1100 ms.
    const std::vector<Received> got = receive_all(s, 1800ms);
    const std::string output = p.finish();
    const unsigned theirs = bound_port(output);
    ASSERT_EQ(got.size(), 3u) << output;
    EXPECT_EQ(got[0].port(), theirs);
    EXPECT_NE(got[1].port(), theirs);
    EXPECT_EQ(got[2].port(), theirs);
    for (const Received& g : got) EXPECT_EQ(g.text, "twice");
}

// The peer sends to its own port and receives that datagram, but must not enter itself as a peer.
// The refused broadcast that follows would otherwise be passed on to it, so the count of such
// lines has to be 0.
TEST(WinsockTwoProcesses, OwnPortIsDeliveredButNotLearned) {
    const tv2test::ChildResult r =
        tv2test::run_child(peer({"bind", "send", "0", "self", "0", "self", "recv", "1000", "send", "0",
                                 "broadcast", "0", "everyone"}),
                           peer_env());
    ASSERT_EQ(r.status, 0) << r.output;
    const unsigned theirs = bound_port(r.output);
    EXPECT_NE(r.output.find("recv 127.0.0.1:" + std::to_string(theirs) + " self"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("net: broadcast FAILED 255.255.255.255:"), std::string::npos) << r.output;
    EXPECT_EQ(count_of(r.output, "broadcast to peer"), 0) << r.output;
}

// Since the real broadcast is refused, a datagram can get here only by being sent to each learned
// peer. The first one does; after the peer's clock is moved on by 61 this copy counts as silent
// and the second one does not arrive.
TEST(WinsockTwoProcesses, ABroadcastReachesTheLearnedPeerUntilItFallsSilent) {
    const SOCKET s = own_socket();
    const unsigned mine = tv2port::ipx_claimed_port();
    Peer p(peer({"bind", "recv", "5000", "send", "0", "broadcast", "0", "first", "advance", "61", "send", "0",
                 "broadcast", "0", "second"}));
    // Sending before the peer has bound would lose the greeting, and it would learn nobody.
    const unsigned theirs = p.wait_bound();
    ASSERT_NE(theirs, 0u);
    // The peer learns this copy from a first directed datagram.
    send_to_node(s, "hello", htonl(INADDR_LOOPBACK), uint16_t(theirs));
    const std::vector<Received> got = receive_all(s, 800ms);
    const std::string output = p.finish();
    EXPECT_EQ(p.status, 0) << output;
    ASSERT_EQ(got.size(), 1u) << output;
    EXPECT_EQ(got[0].text, "first");
    EXPECT_EQ(got[0].port(), theirs);
    EXPECT_EQ(count_of(output, "net: broadcast to peer 127.0.0.1:" + std::to_string(mine) + " 5 bytes"), 1)
        << output;
    // Both broadcasts try the real address and are refused there, whether or not a learned peer is
    // served afterwards.
    EXPECT_GE(count_of(output, "net: broadcast FAILED 255.255.255.255:"), 2) << output;
}

// Ten addresses with seven ports each make 70 senders for a list of 64 places. The six heard first
// must have been given up, and each of the others gets the broadcast once.
TEST(WinsockTwoProcesses, AFullPeerListGivesUpItsLongestSilentPeer) {
    // A range nobody holds, whose ports the senders take on other loopback addresses.
    uint16_t base = 0;
    {
        HeldRange free_range;
        // The range is freed at the end of this block, so that the peer can claim its first port
        // and the senders can bind the other seven.
        base = free_range.base;
    }
    ASSERT_NE(base, 0);
    std::map<std::string, std::string> env = peer_env();
    env["TV2_NATIVE_IPX_PORT"] = std::to_string(base);
    Peer p(peer({"bind", "recv-quiet", "70", "5000", "send", "0", "broadcast", "0", "x"}), env);
    const unsigned theirs = p.wait_bound();
    ASSERT_EQ(theirs, base);
    std::vector<std::string> order;
    std::vector<int> senders;
    for (int host = 2; host < 12; ++host) {
        for (uint16_t port = uint16_t(base + 1); port < base + 8; ++port) {
            const int s = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(0x7F000000u | unsigned(host));
            a.sin_port = htons(port);
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << host << ":" << port;
            senders.push_back(s);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(uint16_t(theirs));
            ASSERT_EQ(sendto(s, "p", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
            // The blank at the end closes the port number, so that it cannot match the beginning
            // of a longer one.
            order.push_back("127.0.0." + std::to_string(host) + ":" + std::to_string(port) + " ");
            // Heard one after the other.
            std::this_thread::sleep_for(2ms);
        }
    }
    const std::string output = p.finish();
    // The senders stay open until the peer has finished, so that its broadcasts still find bound
    // ports.
    for (int s : senders) close(s);
    ASSERT_NE(output.find("received 70"), std::string::npos) << output;
    EXPECT_EQ(count_of(output, "net: broadcast to peer "), 64) << output;
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(count_of(output, "net: broadcast to peer " + order[i]), i < 6 ? 0 : 1) << order[i];
}

// Two network namespaces joined by a virtual link and nothing else: two hosts whose broadcasts
// are real and stay between them.
struct TwoHosts {
    std::string names[2];
    // True only when each step of the setup has worked; otherwise the test is skipped.
    bool made = false;
    // The ip program on PATH, empty when there is none.
    static std::string ip_program() {
        // The check comes first because a stream cannot be built from a null pointer, which getenv
        // gives for an unset variable.
        std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
        for (std::string folder; std::getline(path, folder, ':');) {
            const std::string candidate = folder + "/ip";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return {};
    }
    // Returns the program's exit status, so 0 means success, and -1 when there is no such program.
    // The search of PATH is done once.
    static int ip(const std::vector<std::string>& arguments) {
        static const std::string program = ip_program();
        if (program.empty()) return -1;
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return tv2test::run_child(argv).status;
    }
    TwoHosts() {
        // Five digits at most, which makes names of up to 11 characters. They also name the
        // network interfaces, for which Linux allows 15.
        const std::string id = std::to_string(getpid() % 100000);
        names[0] = "tv2wsa" + id;
        names[1] = "tv2wsb" + id;
        if (ip({"netns", "add", names[0]}) != 0) return;
        // Creates both ends of the link in one step, each already inside its own namespace and
        // named after it.
        made = ip({"netns", "add", names[1]}) == 0 &&
               ip({"link", "add", names[0], "netns", names[0], "type", "veth", "peer", "name", names[1],
                   "netns", names[1]}) == 0;
        for (int h = 0; h < 2 && made; ++h) {
            made = ip({"-n", names[h], "addr", "add", "10.213.0." + std::to_string(h + 1) + "/24", "dev",
                       names[h]}) == 0 &&
                   ip({"-n", names[h], "link", "set", names[h], "up"}) == 0 &&
                   ip({"-n", names[h], "link", "set", "lo", "up"}) == 0;
        }
    }
    ~TwoHosts() {
        // Tries both names however far the setup came; deleting one that does not exist merely
        // fails. The link disappears with its namespaces.
        for (const std::string& n : names) ip({"netns", "del", n});
    }
    // Builds the whole command line, peer program included, so the result must not go through
    // peer() as well.
    std::vector<std::string> in(int host, std::vector<std::string> steps) const {
        steps.insert(steps.begin(), {ip_program(), "netns", "exec", names[host], WSOCK_PEER_PROGRAM});
        return steps;
    }
};

TEST(WinsockNamespaces, EachHostHearsTheOthersBroadcastsOnAllEightPorts) {
    TwoHosts hosts;
    if (!hosts.made) GTEST_SKIP() << "this machine makes no network namespaces with a virtual link";
    // Here the broadcast refusal is removed from the environment, since the link carries real
    // broadcasts to the other host and no further.
    const std::map<std::string, std::string> env = {{"TV2_NATIVE_IPX_PORT", "26300"},
                                                    {"TV2_NATIVE_TEST_NO_BROADCAST", tv2test::unset_env},
                                                    {"TV2_NATIVE_NET_LOG", "1"}};
    // First the limited broadcast has no route and the subnet's is sent; then it has one.
    for (const bool limited : {false, true}) {
        if (limited) {
            for (int h = 0; h < 2; ++h)
                ASSERT_EQ(TwoHosts::ip({"-n", hosts.names[h], "route", "add", "255.255.255.255", "dev",
                                        hosts.names[h]}),
                          0);
        }
        for (int sender = 0; sender < 2; ++sender) {
            SCOPED_TRACE(std::string(limited ? "limited" : "subnet") + " from host " +
                         std::to_string(sender + 1));
            const int receiver = 1 - sender;
            std::vector<std::unique_ptr<Peer>> ears;
            std::vector<unsigned> ports;
            for (int k = 0; k < 8; ++k) {
                // Each receiver must be bound before the next one starts; that is what gives them
                // 26300 to 26307 in order.
                ears.push_back(std::make_unique<Peer>(hosts.in(receiver, {"bind", "recv", "5000"}), env));
                ports.push_back(ears.back()->wait_bound());
            }
            for (int k = 0; k < 8; ++k) EXPECT_EQ(ports[size_t(k)], 26300u + unsigned(k));
            const tv2test::ChildResult sent = tv2test::run_child(
                hosts.in(sender, {"bind", "send", "0", "broadcast", "0", "everyone"}), env);
            EXPECT_EQ(sent.status, 0) << sent.output;
            if (limited) {
                EXPECT_NE(sent.output.find("net: broadcast 255.255.255.255:26300 8 bytes"), std::string::npos)
                    << sent.output;
            } else {
                EXPECT_NE(sent.output.find("net: broadcast FAILED 255.255.255.255:26300"), std::string::npos)
                    << sent.output;
                EXPECT_NE(sent.output.find("net: broadcast 10.213.0.255:26300 8 bytes"), std::string::npos)
                    << sent.output;
            }
            // The sender is alone in its namespace and so claims 26300 itself, although a receiver
            // on the other host has the same port.
            const std::string from = "recv 10.213.0." + std::to_string(sender + 1) + ":26300 everyone";
            for (auto& ear : ears) {
                const std::string heard = ear->finish();
                EXPECT_NE(heard.find(from), std::string::npos) << heard;
            }
        }
    }
}

// The whole text has to be "1": a longer number, a leading blank, an empty text and an unset
// variable all leave broadcasts on.
TEST(WinsockSwitches, OnlyExactlyOneRefusesBroadcasts) {
    EXPECT_TRUE(tv2port::broadcast_refusal_for("1"));
    for (const char* off : {"10", "0", "", "11", " 1"})
        EXPECT_FALSE(tv2port::broadcast_refusal_for(off)) << off;
    EXPECT_FALSE(tv2port::broadcast_refusal_for(nullptr));
}

TEST(WinsockErrors, HostErrorsBecomeWinsockCodes) {
    // EAGAIN and EWOULDBLOCK are the same number on Linux; both are listed because the names may
    // be used either way.
    const std::pair<int, int> table[] = {{EAGAIN, 10035},      {EWOULDBLOCK, 10035},  {EMSGSIZE, 10040},
                                         {EADDRINUSE, 10048},  {ECONNRESET, 10054},   {EACCES, 10013},
                                         {EINVAL, 10022},      {ECONNREFUSED, 10061}, {ENETUNREACH, 10051},
                                         {EHOSTUNREACH, 10065}};
    for (const auto& [host, code] : table) EXPECT_EQ(tv2port::winsock_error_for(host), code) << host;

    // The same through the calls: nothing waiting, a datagram longer than the buffer, a taken port.
    const SOCKET a = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
    // The port is left at 0, so the host picks a free one, and getsockname tells which.
    SOCKADDR_IN in{};
    in.sin_family = TV2WS_AF_INET;
    in.sin_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(tv2_bind(a, reinterpret_cast<SOCKADDR*>(&in), sizeof in), 0);
    fcntl(a, F_SETFL, fcntl(a, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(a, reinterpret_cast<sockaddr*>(&bound), &length);
    char buffer[8];
    EXPECT_EQ(tv2_recvfrom(a, buffer, sizeof buffer, 0, nullptr, nullptr), -1);
    EXPECT_EQ(WSAGetLastError(), 10035);
    // From here on the address is the socket's own, so it sends to itself. The port is already in
    // network order and is copied unswapped.
    in.sin_port = bound.sin_port;
    const char long_text[] = "longer than eight";
    ASSERT_EQ(tv2_sendto(a, long_text, 17, 0, reinterpret_cast<SOCKADDR*>(&in), sizeof in), 17);
    // Waits until the datagram is there, so that the read fails for its length and not for an
    // empty queue.
    pollfd p{a, POLLIN, 0};
    poll(&p, 1, 1000);
    SOCKADDR_IN from{};
    int from_length = sizeof from;
    // 17 bytes do not fit into 8. A plain recvfrom would cut the datagram and report success,
    // whereas this layer has to report an error.
    EXPECT_EQ(tv2_recvfrom(a, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from), &from_length),
              -1);
    EXPECT_EQ(WSAGetLastError(), 10040);
    const SOCKET b = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
    // The address still holds the port of the first socket, which is open, so the bind is refused.
    EXPECT_EQ(tv2_bind(b, reinterpret_cast<SOCKADDR*>(&in), sizeof in), -1);
    EXPECT_EQ(WSAGetLastError(), 10048);
    closesocket(a);
    closesocket(b);

    EXPECT_EQ(tv2_socket(TV2WS_AF_IPX, 1, TV2WS_NSPROTO_IPX), -1);
    EXPECT_EQ(WSAGetLastError(), 10043);
    EXPECT_EQ(EnumProtocolsA(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(WSAGetLastError(), 10045);
    // The ending .invalid is reserved and has no hosts, so the lookup fails on any network.
    EXPECT_EQ(tv2_gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), 11001);
}

TEST(WinsockOptions, TheAdapterRecordAndTheSocketLevel) {
    const SOCKET s = own_socket();
    IPX_ADDRESS_DATA data;
    // Filled with a pattern so that the zeros checked below must have been written by the call.
    // adapternum is set afterwards because it is the caller's choice of adapter.
    std::memset(&data, 0x55, sizeof data);
    data.adapternum = 0;
    int length = 24;
    ASSERT_EQ(
        tv2_getsockopt(s, TV2WS_NSPROTO_IPX, TV2WS_IPX_ADDRESS, reinterpret_cast<char*>(&data), &length), 0);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(data.adapternum, 0);
    EXPECT_EQ(std::vector<uint8_t>(data.netnum, data.netnum + 4), std::vector<uint8_t>(4, 0));
    const unsigned port = tv2port::ipx_claimed_port();
    // The node number ends in the claimed port, high byte first, just as a sender's address does
    // in received datagrams.
    EXPECT_EQ(data.nodenum[4], port >> 8);
    EXPECT_EQ(data.nodenum[5], port & 0xFF);
    EXPECT_NE(data.nodenum[0], 0);
    EXPECT_EQ(data.wan, 0);
    EXPECT_EQ(data.status, 1);
    EXPECT_EQ(data.maxpkt, 1400);
    EXPECT_EQ(data.linkspeed, 1000000u);
    // 24 bytes are the least the record needs: 23 and 20 are both refused with 10042.
    for (int short_length : {23, 20}) {
        length = short_length;
        EXPECT_EQ(
            tv2_getsockopt(s, TV2WS_NSPROTO_IPX, TV2WS_IPX_ADDRESS, reinterpret_cast<char*>(&data), &length),
            -1);
        EXPECT_EQ(WSAGetLastError(), 10042);
    }
    int adapters = 0;
    length = 4;
    ASSERT_EQ(tv2_getsockopt(s, TV2WS_NSPROTO_IPX, TV2WS_IPX_MAX_ADAPTER_NUM,
                             reinterpret_cast<char*>(&adapters), &length),
              0);
    EXPECT_EQ(adapters, 1);
    EXPECT_EQ(length, 4);
    // The packet type can be set but not read back: this call fails, and the setting below
    // succeeds.
    EXPECT_EQ(
        tv2_getsockopt(s, TV2WS_NSPROTO_IPX, TV2WS_IPX_PTYPE, reinterpret_cast<char*>(&adapters), &length),
        -1);
    EXPECT_EQ(WSAGetLastError(), 10042);
    const int four = 4;
    EXPECT_EQ(tv2_setsockopt(s, TV2WS_NSPROTO_IPX, TV2WS_IPX_PTYPE, reinterpret_cast<const char*>(&four), 4),
              0);

    // The Windows socket-level numbers reach the host's options of the same meaning.
    const SOCKET u = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
    const int size = 131072, one = 1, zero = 0;
    EXPECT_EQ(tv2_setsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_RCVBUF, reinterpret_cast<const char*>(&size), 4),
              0);
    EXPECT_EQ(tv2_setsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_SNDBUF, reinterpret_cast<const char*>(&size), 4),
              0);
    EXPECT_EQ(tv2_setsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_BROADCAST, reinterpret_cast<const char*>(&one), 4),
              0);
    EXPECT_EQ(tv2_setsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_LINGER, reinterpret_cast<const char*>(&zero), 4),
              0);
    int host = 0;
    socklen_t host_length = sizeof host;
    getsockopt(u, SOL_SOCKET, SO_RCVBUF, &host, &host_length);
    // Linux doubles the requested buffer size and reports the doubled number, so the check asks
    // for at least the size.
    EXPECT_GE(host, size);
    getsockopt(u, SOL_SOCKET, SO_SNDBUF, &host, &host_length);
    EXPECT_GE(host, size);
    getsockopt(u, SOL_SOCKET, SO_BROADCAST, &host, &host_length);
    EXPECT_EQ(host, 1);
    // Starts out switched on, so that the zero found afterwards must come from the host.
    linger l{1, 1};
    socklen_t linger_length = sizeof l;
    getsockopt(u, SOL_SOCKET, SO_LINGER, &l, &linger_length);
    EXPECT_EQ(l.l_onoff, 0);
    // 99 is a marker that the call has to overwrite with 0.
    int error = 99;
    length = 4;
    EXPECT_EQ(tv2_getsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_ERROR, reinterpret_cast<char*>(&error), &length),
              0);
    EXPECT_EQ(error, 0);
    // The host's own option can only be read, yet setting it through the layer has to succeed.
    EXPECT_EQ(tv2_setsockopt(u, TV2WS_SOL_SOCKET, TV2WS_SO_ERROR, reinterpret_cast<const char*>(&zero), 4),
              0);
    closesocket(u);
}

TEST(WinsockStartup, TheDataBlockNamesTheLayer) {
    WSADATA data;
    // The pattern shows which fields the call fills in; iMaxSockets, for one, must be written as
    // 0.
    std::memset(&data, 0x77, sizeof data);
    EXPECT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(data.wHighVersion, 0x0101);
    EXPECT_STREQ(data.szDescription, "tv2_port BSD sockets");
    EXPECT_STREQ(data.szSystemStatus, "Running");
    EXPECT_EQ(data.iMaxSockets, 0);
    // The data block is optional: a null pointer also succeeds.
    EXPECT_EQ(WSAStartup(0x0101, nullptr), 0);
    // The expected values are plain byte swaps, as on a little-endian machine.
    EXPECT_EQ(tv2_ntohs(0x1234), 0x3412);
    EXPECT_EQ(tv2_ntohl(0x12345678u), 0x78563412u);
    EXPECT_STREQ(tv2_inet_ntoa(htonl(0x7F000001)), "127.0.0.1");
}

// Messages the readiness thread posted for the window, taken out of the queue.
int take_messages(HWND window, UINT message, LPARAM event) {
    // Takes out each message of this number but counts those with the given event alone. Messages
    // for other events are thereby lost, so a second call for another event sees just what was
    // posted in between.
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, window, message, message, PM_REMOVE)) {
        if (m.lParam == event) ++n;
    }
    return n;
}

// Write readiness is announced once for each registration, while read readiness is announced again
// and again as long as a datagram waits. The sleeps give the thread time for several passes before
// the queue is counted.
TEST(WinsockReadiness, WriteReadyOnceAndReadReadyWhileDataWaits) {
    WNDCLASSA c{};
    c.lpszClassName = "WinsockReadiness";
    c.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    RegisterClassA(&c);
    HWND window =
        CreateWindowExA(0, "WinsockReadiness", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const UINT message = 1139;
    const SOCKET s = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
    SOCKADDR_IN in{};
    in.sin_family = TV2WS_AF_INET;
    in.sin_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(tv2_bind(s, reinterpret_cast<SOCKADDR*>(&in), sizeof in), 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    in.sin_port = bound.sin_port;

    // Events 0 for a socket never registered changes nothing.
    EXPECT_EQ(WSAAsyncSelect(s, window, message, 0), 0);
    EXPECT_EQ(WSAAsyncSelect(s, window, message, TV2WS_FD_WRITE), 0);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_WRITE), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_WRITE), 0);
    // Registering again replaces the earlier request and re-arms the write event, so one more is
    // due although nothing about the socket has changed.
    EXPECT_EQ(WSAAsyncSelect(s, window, message, TV2WS_FD_READ | TV2WS_FD_WRITE), 0);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_WRITE), 1);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_READ), 0);

    // A waiting datagram is announced on every pass until it is read.
    ASSERT_EQ(tv2_sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&in), sizeof in), 1);
    std::this_thread::sleep_for(150ms);
    EXPECT_GE(take_messages(window, message, TV2WS_FD_READ), 2);
    char buffer[4];
    // Reading the only datagram ends the announcements. Those posted before the read are still
    // queued, so they are drained after 50 ms and the quiet is measured from then on.
    EXPECT_EQ(tv2_recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), 1);
    std::this_thread::sleep_for(50ms);
    take_messages(window, message, TV2WS_FD_READ);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_READ), 0);

    // Returns whether there was a thread to stop, so the second call gives false.
    EXPECT_TRUE(tv2port_stop_async_select());
    EXPECT_FALSE(tv2port_stop_async_select());
    // The table is kept; a new request starts a new thread.
    EXPECT_EQ(WSAAsyncSelect(s, window, message, TV2WS_FD_WRITE), 0);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(take_messages(window, message, TV2WS_FD_WRITE), 1);
    // Closed while still registered, with the thread running.
    EXPECT_EQ(closesocket(s), 0);
    EXPECT_TRUE(tv2port_stop_async_select());
    DestroyWindow(window);
}

// The readiness thread and two others opening, registering, sending, reading and closing sockets at
// once: the tables stay whole (and the thread build finds no race).
TEST(WinsockReadiness, SocketsOpenAndCloseOnOtherThreadsWhileTheThreadWatches) {
    WNDCLASSA c{};
    c.lpszClassName = "WinsockThreads";
    c.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    RegisterClassA(&c);
    HWND window =
        CreateWindowExA(0, "WinsockThreads", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Taken as the baseline because this process's own IPX socket may be open already; the test
    // compares with it to show that no entry is left behind.
    const tv2port::IpxState before = tv2port::ipx_state();
    // Atomic because both threads add to it; failures are counted in the loops and checked once
    // after the join.
    std::atomic<int> failures{0};
    std::thread ipx([&] {
        for (int i = 0; i < 200; ++i) {
            const SOCKET s = tv2_socket(TV2WS_AF_IPX, TV2WS_SOCK_DGRAM, TV2WS_NSPROTO_IPX);
            if (s == SOCKET(-1)) {
                ++failures;
                continue;
            }
            // The result is not used: the call is there to read the table while the other threads
            // change it.
            tv2port::ipx_state();
            if (closesocket(s) != 0) ++failures;
        }
    });
    for (int i = 0; i < 100; ++i) {
        const SOCKET s = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
        SOCKADDR_IN in{};
        in.sin_family = TV2WS_AF_INET;
        in.sin_addr = htonl(INADDR_LOOPBACK);
        if (tv2_bind(s, reinterpret_cast<SOCKADDR*>(&in), sizeof in) != 0) ++failures;
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
        in.sin_port = bound.sin_port;
        if (WSAAsyncSelect(s, window, 1139, TV2WS_FD_READ | TV2WS_FD_WRITE) != 0) ++failures;
        // The socket sends to its own address, so the read below needs no partner.
        if (tv2_sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&in), sizeof in) != 1) ++failures;
        char buffer[4];
        if (tv2_recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr) != 1) ++failures;
        // Closed while registered, so its entry has to leave the watch table while the thread may
        // be polling it.
        if (closesocket(s) != 0) ++failures;
    }
    ipx.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(tv2port::ipx_state().sockets, before.sockets);
    // The thread is stopped before the queue is emptied, so that no message for the window is
    // posted after the last one is taken out.
    tv2port_stop_async_select();
    MSG m;
    while (PeekMessageA(&m, window, 1139, 1139, PM_REMOVE)) {
    }
    DestroyWindow(window);
}

// A socket the readiness thread watches frees its port as it is closed, its watch ended first
// (as a transport closes) or not: a lobby closed as its game ends and opened again at once binds
// its port again.
TEST(WinsockReadiness, AWatchedSocketFreesItsPortAsItCloses) {
    WNDCLASSA c{};
    c.lpszClassName = "WinsockRebind";
    c.lpfnWndProc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    RegisterClassA(&c);
    HWND window =
        CreateWindowExA(0, "WinsockRebind", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SOCKADDR_IN in{};
    in.sin_family = TV2WS_AF_INET;
    in.sin_addr = htonl(INADDR_LOOPBACK);
    // Refusals are counted and not fatal, so that a failing run shows how many of the 40 binds
    // were hit.
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const SOCKET s = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
        ASSERT_NE(s, SOCKET(-1));
        // In the first round the port is 0 and the host picks one; later rounds ask for that same
        // port, which works only if the round before has really let it go.
        if (tv2_bind(s, reinterpret_cast<SOCKADDR*>(&in), sizeof in) != 0) {
            EXPECT_EQ(WSAGetLastError(), 10048) << "round " << round;
            ++refused;
            closesocket(s);
            continue;
        }
        if (round == 0) {
            sockaddr_in bound{};
            socklen_t length = sizeof bound;
            getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
            in.sin_port = bound.sin_port;
        }
        ASSERT_EQ(WSAAsyncSelect(s, window, 1139, TV2WS_FD_READ | TV2WS_FD_WRITE), 0);
        // Long enough for the thread to take the socket into its polls.
        std::this_thread::sleep_for(15ms);
        // Odd rounds end the watch first and even rounds close the socket while it is watched;
        // both have to free the port.
        if (round % 2 == 1) WSAAsyncSelect(s, window, 1139, 0);
        EXPECT_EQ(closesocket(s), 0);
    }
    EXPECT_EQ(refused, 0) << "of 40 binds of port " << ntohs(in.sin_port);
    tv2port_stop_async_select();
    MSG m;
    while (PeekMessageA(&m, window, 1139, 1139, PM_REMOVE)) {
    }
    DestroyWindow(window);
}

// The edition's stop routine ends the readiness thread and names it in its line.
TEST(WinsockReadiness, TheEditionsStopRoutineEndsTheThread) {
    // A writable array, because mkstemp puts the real name into it.
    char log[] = "/tmp/wsock_stop_XXXXXX";
    const int fd = mkstemp(log);
    ASSERT_GE(fd, 0);
    // Runs in a forked process, so that the stop routine acts on that process's threads and its
    // report holds nothing of other tests.
    const tv2test::ForkResult r = tv2test::run_forked([fd] {
        // Standard error goes to the file, which the parent reads after the child has ended.
        dup2(fd, 2);
        const SOCKET s = tv2_socket(TV2WS_AF_INET, TV2WS_SOCK_DGRAM, 0);
        // No window is needed: the registration serves to start the thread.
        WSAAsyncSelect(s, nullptr, 1139, TV2WS_FD_READ);
        tv2port_stop_threads();
        // A second stop finds no thread.
        return tv2port_stop_async_select() ? 1 : 0;
    });
    close(fd);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    unlink(log);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(text.str().find("engine: threads stopped: 0 timer(s), the socket thread"), std::string::npos)
        << text.str();
}

} // namespace
