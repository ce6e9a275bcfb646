// A map carried over a null-modem cable between two real programs: each holds one pseudo-terminal
// and this process relays the bytes between the other ends, spoiling one read in fifty. The guest
// asks, the host announces and sends its chunks, and the guest's copy is the host's byte for byte;
// a guest killed halfway leaves no file and the host's call ends by its time-out. The waits are on
// the real clock with bounds of minutes; nothing depends on speed.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/timer.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/engine/net/pty_cable.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/seeded_bytes.h"
#include "winport/core/paths.h"

namespace transfer_process_test {
namespace {

char const MAP_NAME[] = "XFER.MAP";

// One end of the cable, as a null-modem game holds it; false when the line does not open.
bool Open_Line(std::string const& device, int other_master, int own_master) {
    close(other_master);
    close(own_master);
    int const fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    auto* line = new SerialLineClass;
    if (!line->Adopt(fd, 19200) || NullModem.Init_On_Line(line) != 1) return false;
    // A spoiled frame is sent again after a tenth of a second rather than a second; an unanswered
    // one is held longer than the transfer's own time-out, which is what ends a host left alone.
    NullModem.Set_Timing(6, unsigned(-1), 7200);
    Session.Type = GAME_NULL_MODEM;
    nettest::CallBackPump = [] { NullModem.Service(); };
    return true;
}

// The partner's last resends still get their acknowledgement.
void Linger(int ticks) {
    unsigned char message[512];
    for (CDTimerClass<SystemTimerClass> linger(ticks); int(linger) > 0;) {
        NullModem.Service();
        int length = 0;
        while (NullModem.Get_Message(message, &length)) {
        }
        Sleep(2);
    }
}

// Exits 0 once the file went out after the guest's request; 11 with no request, 12 when the send
// failed.
int Host(std::string const& device, int other_master, int own_master) {
    if (!Open_Line(device, other_master, own_master)) return 10;
    bool asked = false;
    unsigned char message[512];
    for (CDTimerClass<SystemTimerClass> limit(60 * 60); !asked && int(limit) > 0;) {
        NullModem.Service();
        int length = 0;
        while (NullModem.Get_Message(message, &length)) {
            int command = 0;
            if (length >= 4) std::memcpy(&command, message, 4);
            asked = asked || command == FileTransfer::SERIAL_REQ_SCENARIO;
        }
        Sleep(1);
    }
    if (!asked) return 11;
    bool const sent = Send_Remote_File(MAP_NAME, GAME_NULL_MODEM, true, false);
    Linger(120);
    return sent ? 0 : 12;
}

// Exits 0 with the file received under the host's name; 13 when the download failed.
int Guest(std::string const& device, int other_master, int own_master) {
    if (!Open_Line(device, other_master, own_master)) return 10;
    char name[514] = {};
    bool const got = Get_File_From_Host(name, GAME_NULL_MODEM, false);
    Linger(120);
    return got && std::strcmp(name, MAP_NAME) == 0 ? 0 : 13;
}

class TransferProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        source = tv2test::seeded_bytes(38212, 977);
        tree.data_file(MAP_NAME, source);
        tv2port::paths_testing::forget_listings();
        ASSERT_TRUE(left.Open());
        ASSERT_TRUE(right.Open());
    }
    void TearDown() override {
        close(left.Master);
        close(right.Master);
    }
    // Relays until both ends have exited, or `kill_guest_after` bytes went to the guest (then the
    // guest is killed and the relay goes on for the host alone); each end's exit status.
    void Relay(int host, int guest, long kill_guest_after, int& host_status, int& guest_status) {
        host_status = guest_status = -2;
        long to_guest = 0;
        int reads = 0;
        CDTimerClass<SystemTimerClass> limit(60 * 240);
        while ((host_status == -2 || guest_status == -2) && int(limit) > 0) {
            pollfd ends[2] = {{left.Master, POLLIN, 0}, {right.Master, POLLIN, 0}};
            poll(ends, 2, 20);
            for (int side = 0; side < 2; side++) {
                int const from = side == 0 ? left.Master : right.Master;
                int const to = side == 0 ? right.Master : left.Master;
                unsigned char bytes[600];
                ssize_t const got = read(from, bytes, sizeof bytes);
                if (got <= 0) continue;
                if (++reads % 50 == 0) bytes[got / 2] ^= 0x5A;
                if (side == 0) to_guest += got;
                if (guest_status != -2 && side == 0) continue;
                for (ssize_t put = 0; put < got;) {
                    ssize_t const n = write(to, bytes + put, size_t(got - put));
                    if (n > 0)
                        put += n;
                    else
                        poll(nullptr, 0, 1);
                }
            }
            if (kill_guest_after > 0 && guest_status == -2 && to_guest >= kill_guest_after) {
                kill(guest, SIGKILL);
                waitpid(guest, nullptr, 0);
                guest_status = -1;
            }
            int status = 0;
            if (host_status == -2 && waitpid(host, &status, WNOHANG) == host)
                host_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            if (guest_status == -2 && waitpid(guest, &status, WNOHANG) == guest)
                guest_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        if (host_status == -2) nettest::kill_peer(host);
        if (guest_status == -2) nettest::kill_peer(guest);
    }
    std::string Received() const {
        std::ifstream in(tree.write_dir() + "/" + MAP_NAME, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    tv2test::GameTree tree;
    std::string source;
    nettest::Cable_End left, right;
};

TEST_F(TransferProcesses, AMapOfTwoHundredChunksReachesTheGuestByteForByteOverASpoilingCable) {
    int const host = nettest::fork_peer([&] { return Host(left.Slave, right.Master, left.Master); });
    int const guest = nettest::fork_peer([&] { return Guest(right.Slave, left.Master, right.Master); });
    ASSERT_GT(host, 0);
    ASSERT_GT(guest, 0);
    int host_status = 0, guest_status = 0;
    Relay(host, guest, 0, host_status, guest_status);
    EXPECT_EQ(host_status, 0);
    EXPECT_EQ(guest_status, 0);
    std::string const copy = Received();
    EXPECT_EQ(copy.size(), source.size());
    EXPECT_TRUE(copy == source) << "the guest's copy differs from the host's file";
}

TEST_F(TransferProcesses, AGuestKilledHalfwayLeavesNoFileAndTheHostsCallEndsByItsTimeOut) {
    int const host = nettest::fork_peer([&] { return Host(left.Slave, right.Master, left.Master); });
    int const guest = nettest::fork_peer([&] { return Guest(right.Slave, left.Master, right.Master); });
    ASSERT_GT(host, 0);
    ASSERT_GT(guest, 0);
    int host_status = 0, guest_status = 0;
    // Half the file's bytes towards the guest, its frames' heads included.
    Relay(host, guest, long(source.size() / 2), host_status, guest_status);
    EXPECT_EQ(guest_status, -1) << "the guest was killed by the relay";
    EXPECT_EQ(host_status, 12) << "the host's send ends as failed, not held for ever";
    EXPECT_FALSE(std::filesystem::exists(tree.write_dir() + "/" + MAP_NAME));
    EXPECT_FALSE(std::filesystem::exists(tree.write_dir() + "/" + std::string(MAP_NAME) + ".part"));
}

} // namespace
} // namespace transfer_process_test
