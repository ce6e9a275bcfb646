// Two real programs joined by a null-modem cable: each holds one pseudo-terminal, and this
// process relays the bytes between the two other ends, spoiling one read in fifty. The cable test
// makes one the host and the other the guest, then 2,000 acknowledged 250-byte messages go each
// way. The waits are on the real clock with bounds of minutes; nothing depends on speed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "foundation/globals.h"
#include "foundation/timer.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/serial_session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/engine/net/pty_cable.h"

namespace serial_cable_process_test {
namespace {

constexpr int MESSAGES = 2000;
constexpr int MESSAGE_BYTES = 250;

void Fill(unsigned char* message, int number) {
    std::memcpy(message, &number, 4);
    for (int i = 4; i < MESSAGE_BYTES; i++) message[i] = (unsigned char)(number * 7 + i);
}

bool Check(unsigned char const* message, int length, int number) {
    unsigned char expected[MESSAGE_BYTES];
    Fill(expected, number);
    return length == MESSAGE_BYTES && std::memcmp(message, expected, MESSAGE_BYTES) == 0;
}

// One program: the cable test, then the exchange. Exits with its role (1 host, 2 guest) when every
// message came once and in order; 10 + the cable test's answer, or 20 and above, when not.
int Cable_Player(std::string const& device, int other_master, int own_master) {
    close(other_master);
    close(own_master);
    int const fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    auto* line = new SerialLineClass;
    if (!line->Adopt(fd, 19200) || NullModem.Init_On_Line(line) != 1) return 23;
    static int box = 0;
    NullModem.Prompts.Show_Box = [](char const*, bool*) -> void* { return &box; };
    NullModem.Prompts.End_Box = [](void*) {};
    NullModem.Prompts.Pump = [] { return false; };
    int role = 0;
    // Equal clocks and equal tie-break bytes look like a loop-back to both: they press again.
    for (int attempt = 0; attempt < 3; attempt++) {
        role = Test_Null_Modem();
        if (role != 3) break;
    }
    if (role != 1 && role != 2) return 10 + role;

    // A spoiled frame is sent again after a tenth of a second rather than a second.
    NullModem.Set_Timing(6, unsigned(-1), 3600);
    CDTimerClass<SystemTimerClass> limit(60 * 150);
    int sent = 0, received = 0;
    unsigned char message[512];
    while ((sent < MESSAGES || received < MESSAGES || NullModem.Num_Send() > 0) && int(limit) > 0) {
        // The host speaks first, as in the lobby: a guest's message reaching the host before the
        // host has ended its cable test would end that test as failed.
        if (sent < MESSAGES && (role == 1 || received > 0)) {
            Fill(message, sent);
            if (NullModem.Send_Message(message, MESSAGE_BYTES, 1)) sent++;
        }
        NullModem.Service();
        int length = 0;
        while (NullModem.Get_Message(message, &length)) {
            if (!Check(message, length, received)) return 21;
            received++;
        }
        Sleep(1);
    }
    if (received < MESSAGES || NullModem.Num_Send() > 0) return 20;
    // The partner's last resends still get their acknowledgement.
    for (CDTimerClass<SystemTimerClass> linger(180); int(linger) > 0;) {
        NullModem.Service();
        int length = 0;
        while (NullModem.Get_Message(message, &length)) {
        }
        Sleep(2);
    }
    if (NullModem.ChecksumErrors == 0) return 22;
    return role;
}

TEST(SerialCableProcesses, TheCableTestPicksHostAndGuestAndSpoiledFramesAreSentAgain) {
    nettest::Cable_End left, right;
    ASSERT_TRUE(left.Open());
    ASSERT_TRUE(right.Open());
    int const a = nettest::fork_peer([&] { return Cable_Player(left.Slave, right.Master, left.Master); });
    int const b = nettest::fork_peer([&] { return Cable_Player(right.Slave, left.Master, right.Master); });
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int status_a = -2, status_b = -2;
    int chunks = 0, spoiled = 0;
    CDTimerClass<SystemTimerClass> limit(60 * 240);
    while ((status_a == -2 || status_b == -2) && int(limit) > 0) {
        pollfd ends[2] = {{left.Master, POLLIN, 0}, {right.Master, POLLIN, 0}};
        poll(ends, 2, 20);
        for (int side = 0; side < 2; side++) {
            int const from = side == 0 ? left.Master : right.Master;
            int const to = side == 0 ? right.Master : left.Master;
            unsigned char bytes[600];
            ssize_t const got = read(from, bytes, sizeof bytes);
            if (got <= 0) continue;
            if (++chunks % 50 == 0) {
                bytes[got / 2] ^= 0x5A;
                spoiled++;
            }
            for (ssize_t put = 0; put < got;) {
                ssize_t const n = write(to, bytes + put, size_t(got - put));
                if (n > 0)
                    put += n;
                else
                    poll(nullptr, 0, 1);
            }
        }
        int status = 0;
        if (status_a == -2 && waitpid(a, &status, WNOHANG) == a)
            status_a = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (status_b == -2 && waitpid(b, &status, WNOHANG) == b)
            status_b = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    if (status_a == -2) nettest::kill_peer(a);
    if (status_b == -2) nettest::kill_peer(b);
    close(left.Master);
    close(right.Master);
    EXPECT_GT(spoiled, 0);
    // One host and one guest, each having had every message once and in order.
    EXPECT_TRUE((status_a == 1 && status_b == 2) || (status_a == 2 && status_b == 1))
        << "left " << status_a << ", right " << status_b;
}

} // namespace
} // namespace serial_cable_process_test
