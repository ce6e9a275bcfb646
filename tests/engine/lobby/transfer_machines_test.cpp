// A map fetched over the local network by real machines on this one: processes of this suite, each
// with its own IPX socket on the loopback. The guest asks, the host sends its 200 chunks to it by
// name with a fifth of the datagrams lost on both sides, and a third machine keeps sending chunks
// of other bytes: the guest's copy is the host's byte for byte. A guest killed halfway leaves no
// part of the map behind, and its host's sending still ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/globals.h"
#include "net/ipx.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_host_sockets.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/seeded_bytes.h"
#include "winport/core/paths.h"

namespace transfer_machines_test {
namespace {

using lobbywire::Read;
using lobbywire::Said;
using lobbywire::Wait_For;

namespace ft = FileTransfer;

constexpr size_t MAP_BYTES = 38212;
char const MAP_NAME[] = "XFER.MAP";

std::string Env(char const* name) {
    char const* value = std::getenv(name);
    return value != nullptr ? value : "";
}

IPXAddressClass Loopback(int port) {
    unsigned char const net[4] = {};
    unsigned char node[6] = {127, 0, 0, 1, (unsigned char)(port >> 8), (unsigned char)port};
    return IPXAddressClass(net, node);
}

void Say(std::string const& line) {
    std::printf("machine: %s\n", line.c_str());
    std::fflush(stdout);
}

// FNV-1a, as the parent computes it over the host's bytes.
unsigned Digest(std::string const& bytes) {
    unsigned h = 2166136261u;
    for (char c : bytes) h = (h ^ (unsigned char)c) * 16777619u;
    return h;
}

bool Stopped() {
    return access(Env("TV2_XFER_STOP").c_str(), F_OK) == 0;
}

// A machine of the transfer: its socket pumped at every wait of the game's own loops.
struct Machine {
    explicit Machine(char const* handle) {
        std::strcpy(Session.Handle, handle);
        Ipx.Set_Timing(8, 0xFFFFFFFFul, 600, true);
        // Inside the lobby the game's call-back leaves the global channel to the transfer.
        Session.InLobby = 1;
        lobbywire::The_Wire().Machine_Pump = [this] { Net.Pump(); };
        int const loss = std::atoi(Env("TV2_XFER_DROP").c_str());
        if (loss > 0) Set_Packet_Loss_Percent(loss);
    }
    ~Machine() {
        lobbywire::The_Wire().Machine_Pump = nullptr;
        Session.InLobby = 0;
        Set_Packet_Loss_Percent(0);
    }
    void Pump_For(int milliseconds) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Net.Pump();
            unsigned char buffer[600];
            int length = 0;
            IPXAddressClass from;
            unsigned short product = 0;
            while (Ipx.Get_Global_Message(buffer, length, from, product)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    lobbywire::Loopback_Net Net;
};

int Play_Host() {
    tv2test::GameTree tree;
    tree.data_file(MAP_NAME, tv2test::seeded_bytes(MAP_BYTES, 4711));
    tv2port::paths_testing::forget_listings();
    Machine m("Ann");
    if (!m.Net.Ready) return 10;
    NodeNameType self, guest;
    std::u16string const ann = u"Ann", bob = u"Bob";
    std::memcpy(self.Name, ann.c_str(), (ann.size() + 1) * 2);
    std::memcpy(guest.Name, bob.c_str(), (bob.size() + 1) * 2);
    Session.Players.Add(&self);
    Session.Players.Add(&guest);
    Say("ready");
    // The guest's request names it by its address.
    bool asked = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !asked && std::chrono::steady_clock::now() < end;) {
        m.Net.Pump();
        unsigned char buffer[600];
        int length = 0;
        IPXAddressClass from;
        unsigned short product = 0;
        while (Ipx.Get_Global_Message(buffer, length, from, product)) {
            int command = 0;
            if (length >= 4) std::memcpy(&command, buffer, 4);
            if (command == ft::REQ_SCENARIO && !asked) {
                guest.Address = from;
                asked = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!asked) return 11;
    Say("asked");
    bool const sent = Send_Remote_File(MAP_NAME, GAME_IPX, true, false);
    Say(std::string("sent ") + (sent ? "yes" : "no"));
    // The guest's last acknowledgements still come in.
    m.Pump_For(3000);
    Session.Players.Clear();
    return sent ? 0 : 12;
}

int Play_Guest(int host_port) {
    tv2test::GameTree tree;
    Machine m("Bob");
    if (!m.Net.Ready) return 20;
    Session.GameHostAddress = Loopback(host_port);
    Say("ready");
    char name[514] = {};
    bool const got = Get_File_From_Host(name, GAME_IPX, false);
    std::ifstream in(tree.write_dir() + "/" + MAP_NAME, std::ios::binary);
    std::string const copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Say("got " + std::string(got ? name : "nothing") + " " + std::to_string(copy.size()) + " " +
        std::to_string(Digest(copy)));
    m.Pump_For(3000);
    return got ? 0 : 21;
}

// A guest whose program is killed once it has read KILL_AFTER datagrams of the transfer: fewer than
// the map's chunks, so the map cannot be whole by then.
constexpr int KILL_AFTER = 120;

int Play_Killed_Guest(int host_port) {
    tv2test::GameTree tree;
    Machine m("Bob");
    if (!m.Net.Ready) return 40;
    Session.GameHostAddress = Loopback(host_port);
    Say("write " + tree.write_dir());
    Say("ready");
    int read = 0;
    lobbywire::The_Wire().Machine_Pump = [&m, &read] {
        SOCKET const s = m.Net.Transport->Socket;
        for (int i = 0; i < 64 && lobbyhost::readable(int(s)); i++) {
            m.Net.Transport->Message_Handler(nullptr, 1139, WPARAM(s), FD_READ);
            if (++read == KILL_AFTER) {
                Say("killed after " + std::to_string(read));
                raise(SIGKILL);
            }
        }
        Ipx.Service();
        for (int i = 0; i < 64 && m.Net.Transport->OutBuffers.Count() > 0; i++)
            m.Net.Transport->Message_Handler(nullptr, 1139, WPARAM(s), FD_WRITE);
    };
    char name[514] = {};
    bool const got = Get_File_From_Host(name, GAME_IPX, false);
    Say(std::string("got ") + (got ? name : "nothing"));
    return 41;
}

// Chunks of other bytes, every index of the map, to the guest until told to stop.
int Play_Stranger(int guest_port) {
    tv2test::GameTree tree;
    Machine m("Cy");
    if (!m.Net.Ready) return 30;
    IPXAddressClass guest = Loopback(guest_port);
    int const chunks = int((MAP_BYTES + ft::CHUNK - 1) / ft::CHUNK);
    int sent = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !Stopped() && std::chrono::steady_clock::now() < end;) {
        unsigned char chunk[ft::CHUNK_PACKET] = {};
        int const index = sent % chunks;
        chunk[0] = ft::FILE_CHUNK;
        std::memcpy(chunk + ft::NAME_AT, "Ann", 3);
        chunk[ft::INDEX_AT] = (unsigned char)index;
        chunk[ft::INDEX_AT + 1] = (unsigned char)(index >> 8);
        chunk[ft::LENGTH_AT] = (unsigned char)ft::CHUNK;
        std::memset(chunk + ft::DATA_AT, 0x5A, ft::CHUNK);
        if (Ipx.Send_Global_Message(chunk, ft::CHUNK_PACKET, false, &guest)) sent++;
        m.Pump_For(5);
    }
    Say("forged " + std::to_string(sent));
    return 0;
}

// One machine's part, run in a process of its own by the case below.
TEST(TransferMachine, DISABLED_Play) {
    std::string const role = Env("TV2_XFER_ROLE");
    int const base = std::atoi(Env("TV2_NATIVE_IPX_PORT").c_str());
    int result = 99;
    if (role == "host") result = Play_Host();
    if (role == "guest") result = Play_Guest(base);
    if (role == "stranger") result = Play_Stranger(base + 1);
    if (role == "killed") result = Play_Killed_Guest(base);
    Say("end " + std::to_string(result));
    EXPECT_EQ(result, 0);
}

// Machines of this suite started as children of the program itself, on ports from `base`, each
// writing what it says to DIR/ROLE.out.
struct Machines {
    int base = 0;
    std::string dir;
    std::string self;

    // The folder and the program's path; false when either cannot be had.
    bool Prepare(char const* pattern) {
        base = lobbyhost::free_base();
        std::string folder = pattern;
        char path[4096] = {};
        if (base == 0 || mkdtemp(folder.data()) == nullptr || readlink("/proc/self/exe", path, sizeof path - 1) <= 0)
            return false;
        dir = folder;
        self = path;
        return true;
    }

    int Start(char const* role, std::map<std::string, std::string> env) const {
        env["TV2_NATIVE_IPX_PORT"] = std::to_string(base);
        env["TV2_NATIVE_TEST_NO_BROADCAST"] = "1";
        env["TV2_XFER_ROLE"] = role;
        return tv2test::spawn_child(
            {self, "--gtest_filter=TransferMachine.DISABLED_Play", "--gtest_also_run_disabled_tests"}, env,
            dir + "/" + role + ".out");
    }
};

TEST(TransferMachines, AMapOfTwoHundredChunksReachesTheGuestWholeThroughLossesAndAStrangersChunks) {
    Machines machines;
    ASSERT_TRUE(machines.Prepare("/tmp/transfer_machinesXXXXXX"));
    std::string const dir = machines.dir;
    auto start = [&](char const* role) {
        return machines.Start(role, {{"TV2_XFER_DROP", "20"}, {"TV2_XFER_STOP", dir + "/stop"}});
    };
    // In order, so that each takes the next port: host, guest, stranger.
    int const host = start("host");
    ASSERT_TRUE(Wait_For(dir + "/host.out", "ready", 30)) << Read(dir + "/host.out");
    int const guest = start("guest");
    bool const guest_ready = Wait_For(dir + "/guest.out", "ready", 30);
    int const stranger = guest_ready ? start("stranger") : -1;
    int host_status = -1, guest_status = -1, stranger_status = -1;
    tv2test::wait_child(guest, 240, &guest_status);
    tv2test::wait_child(host, 60, &host_status);
    std::ofstream(dir + "/stop") << "stop\n";
    if (stranger >= 0) tv2test::wait_child(stranger, 30, &stranger_status);
    std::string const h = Read(dir + "/host.out"), g = Read(dir + "/guest.out");
    std::string const s = stranger >= 0 ? Read(dir + "/stranger.out") : "";
    ASSERT_TRUE(guest_ready) << h << g;
    std::string const source = tv2test::seeded_bytes(MAP_BYTES, 4711);
    EXPECT_EQ(Said(g, "got"),
              std::string(MAP_NAME) + " " + std::to_string(MAP_BYTES) + " " + std::to_string(Digest(source)))
        << g;
    EXPECT_EQ(Said(h, "sent"), "yes") << h;
    EXPECT_NE(Said(s, "forged"), "(missing)") << s;
    EXPECT_NE(Said(s, "forged"), "0");
    EXPECT_EQ(host_status, 0);
    EXPECT_EQ(guest_status, 0);
    std::system(("rm -rf " + dir).c_str());
}

// The guest's program dies in the middle of the map: its write folder holds neither the map nor
// a part of it for the program's next start, and the host's sending ends by itself.
TEST(TransferMachines, AGuestKilledInTheMiddleLeavesNoPartOfTheMapAndTheHostsSendingEnds) {
    Machines machines;
    ASSERT_TRUE(machines.Prepare("/tmp/transfer_killedXXXXXX"));
    std::string const dir = machines.dir;
    ASSERT_EQ(mkdir((dir + "/tmp").c_str(), 0700), 0);
    auto start = [&](char const* role) { return machines.Start(role, {{"TMPDIR", dir + "/tmp"}}); };
    int const host = start("host");
    ASSERT_TRUE(Wait_For(dir + "/host.out", "ready", 30)) << Read(dir + "/host.out");
    int const guest = start("killed");
    int host_status = -1, guest_status = -1;
    bool const guest_ended = tv2test::wait_child(guest, 240, &guest_status);
    // The host's sending has a time-out of a minute; its program ends well within four.
    bool const host_ended = tv2test::wait_child(host, 240, &host_status);
    std::string const h = Read(dir + "/host.out"), g = Read(dir + "/killed.out");
    EXPECT_TRUE(guest_ended) << g;
    EXPECT_EQ(Said(g, "killed after"), std::to_string(KILL_AFTER)) << g;
    EXPECT_EQ(Said(g, "got"), "(missing)") << g;
    EXPECT_EQ(guest_status, 128 + SIGKILL);
    EXPECT_TRUE(host_ended) << h;
    EXPECT_EQ(Said(h, "asked"), "") << h;
    // Its chunks wait for acknowledgements that never come: the sending fails at its time-out.
    EXPECT_EQ(Said(h, "sent"), "no") << h;
    std::string const write = Said(g, "write");
    ASSERT_EQ(write.rfind(dir + "/tmp/", 0), 0u) << write;
    std::vector<std::string> left;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(write))
        left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << "the guest's write folder holds " << left.size() << " files, the first "
                              << (left.empty() ? "" : left[0]);
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
} // namespace transfer_machines_test
