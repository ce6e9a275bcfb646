// The serial link: its frames and checksum worked out by hand, the frame scan over byte streams
// cut in every way, and two managers joined by a pseudo-terminal pair as the cable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "net/combuf.h"
#include "net/nullconn.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"

namespace {

using SerialBytes = std::vector<unsigned char>;

SerialBytes Serial_Frame_Of(SerialBytes const& payload) {
    SerialBytes out(payload.size() + NullModemConnClass::FRAME_OVERHEAD);
    int const size = NullModemConnClass::Build_Frame(payload.data(), int(payload.size()), out.data());
    out.resize(size_t(size));
    return out;
}

TEST(SerialFrame, ChecksumAndFrameBytesAsWorkedByHand) {
    unsigned char const one_two_three[] = {1, 2, 3};
    EXPECT_EQ(NullModemConnClass::Compute_CRC(one_two_three, 3), 0x0Bu);
    EXPECT_EQ(NullModemConnClass::Compute_CRC(nullptr, 0), 0u);
    EXPECT_EQ(NullModemConnClass::Compute_CRC("abc", 3), 0x2ABu);
    // 0x80 rotated 24 times reaches the top bit; one more rotation wraps it to bit 0.
    SerialBytes wrap(26, 0);
    wrap[0] = 0x80;
    EXPECT_EQ(NullModemConnClass::Compute_CRC(wrap.data(), 25), 0x80000000u);
    EXPECT_EQ(NullModemConnClass::Compute_CRC(wrap.data(), 26), 1u);

    EXPECT_EQ(Serial_Frame_Of({'a', 'b', 'c'}), (SerialBytes{0xBD, 0xDA, 0x03, 0x00, 0xAF, 0xDE, 0x61, 0x62,
                                                             0x63, 0xAB, 0x02, 0x00, 0x00, 0x0D}));
    EXPECT_EQ(Serial_Frame_Of({1, 2, 3}),
              (SerialBytes{0xBD, 0xDA, 0x03, 0x00, 0xAF, 0xDE, 1, 2, 3, 0x0B, 0x00, 0x00, 0x00, 0x0D}));
    EXPECT_EQ(Serial_Frame_Of({}), (SerialBytes{0xBD, 0xDA, 0, 0, 0xAF, 0xDE, 0, 0, 0, 0, 0x0D}));
}

// The scan over a held buffer, as the manager runs it.
struct SerialScanner {
    explicit SerialScanner(int max_payload = 264) : Max(max_payload), Payload(size_t(max_payload)) {}
    void Feed(SerialBytes const& bytes) { Held.insert(Held.end(), bytes.begin(), bytes.end()); }
    SerialScanResult Step() {
        int count = int(Held.size());
        int length = -1;
        SerialScanResult const result = Scan_Serial_Frame(Held.data(), &count, Max, Payload.data(), &length);
        Held.resize(size_t(count));
        Got.assign(Payload.begin(), Payload.begin() + length);
        return result;
    }
    int Max;
    SerialBytes Held;
    SerialBytes Payload;
    SerialBytes Got;
};

TEST(SerialFrame, ScanResynchronisesAndRefusesFaults) {
    {
        // Noise before the mark is dropped with the frame's delivery; its carriage return stays.
        SerialScanner scan;
        scan.Feed({0x11, 0x22, 0x33});
        scan.Feed(Serial_Frame_Of({1, 2, 3}));
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{1, 2, 3}));
        EXPECT_EQ(scan.Held, (SerialBytes{0x0D}));
    }
    {
        // 11 bytes without a mark keep only the last, which may start one.
        SerialScanner scan;
        scan.Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xBD});
        EXPECT_EQ(scan.Step(), SCAN_WAIT);
        EXPECT_EQ(scan.Held, (SerialBytes{0xBD}));
        SerialBytes rest = Serial_Frame_Of({7});
        rest.erase(rest.begin());
        scan.Feed(rest);
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{7}));
    }
    {
        SerialScanner scan;
        scan.Feed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        EXPECT_EQ(scan.Step(), SCAN_WAIT);
        EXPECT_EQ(scan.Held, (SerialBytes{11}));
    }
    {
        // Two frames held: one per step.
        SerialScanner scan;
        scan.Feed(Serial_Frame_Of({1}));
        scan.Feed(Serial_Frame_Of({2, 2}));
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{1}));
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{2, 2}));
    }
    {
        // A frame whose last checksum byte is missing waits; the carriage return is not needed.
        SerialScanner scan;
        SerialBytes frame = Serial_Frame_Of({5, 6, 7, 8});
        scan.Feed(SerialBytes(frame.begin(), frame.end() - 2));
        EXPECT_EQ(scan.Step(), SCAN_WAIT);
        scan.Feed({frame[frame.size() - 2]});
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{5, 6, 7, 8}));
    }
    {
        // A bad checksum loses only its start mark: a good frame inside its payload is found.
        SerialBytes inner = Serial_Frame_Of({9, 9});
        SerialBytes outer_payload = {0x44};
        outer_payload.insert(outer_payload.end(), inner.begin(), inner.end());
        SerialBytes outer = Serial_Frame_Of(outer_payload);
        outer[outer.size() - 5] ^= 0x01;
        SerialScanner scan;
        scan.Feed(outer);
        EXPECT_EQ(scan.Step(), SCAN_BAD_CRC);
        EXPECT_EQ(scan.Held.size(), outer.size() - 2);
        EXPECT_EQ(scan.Step(), SCAN_FRAME);
        EXPECT_EQ(scan.Got, (SerialBytes{9, 9}));
    }
    {
        // A length of 265 is refused at once, before its bytes could arrive; 264 is taken.
        SerialScanner scan;
        scan.Feed({0xBD, 0xDA, 0x09, 0x01, 0xAF, 0xDE, 0, 0, 0, 0, 0});
        EXPECT_EQ(scan.Step(), SCAN_BAD_FRAME);
        EXPECT_EQ(scan.Held.size(), 9u);
        SerialBytes longest(264, 0x5A);
        SerialScanner taken;
        taken.Feed(Serial_Frame_Of(longest));
        EXPECT_EQ(taken.Step(), SCAN_FRAME);
        EXPECT_EQ(taken.Got, longest);
    }
    {
        // A wrong check mark drops the start mark too.
        SerialScanner scan;
        scan.Feed({0xBD, 0xDA, 0x01, 0x00, 0xAF, 0xDF, 1, 1, 0, 0, 0, 0x0D});
        EXPECT_EQ(scan.Step(), SCAN_BAD_FRAME);
        EXPECT_EQ(scan.Held.size(), 10u);
    }
}

TEST(SerialFrame, DigitsConvertAndAnythingElseIsRefused) {
    EXPECT_EQ(NullModemClass::Verify_And_Convert_To_Int("0123"), 123);
    EXPECT_EQ(NullModemClass::Verify_And_Convert_To_Int(""), 0);
    EXPECT_EQ(NullModemClass::Verify_And_Convert_To_Int("12a"), -1);
    EXPECT_EQ(NullModemClass::Verify_And_Convert_To_Int("-5"), -1);
    EXPECT_EQ(NullModemClass::Verify_And_Convert_To_Int("99999999999"), -1);
}

// A pseudo-terminal pair: the master and the slave end of one cable.
struct SerialPtyCable {
    SerialPtyCable() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
        char const* name = ptsname(Master);
        if (name != nullptr) {
            Name = name;
            Slave = ::open(name, O_RDWR | O_NOCTTY);
        }
    }
    bool Ready() const { return Master >= 0 && Slave >= 0; }
    int Master = -1;
    int Slave = -1;
    std::string Name;
};

// A manager for one test, shut down at the end.
struct SerialLinkEnd {
    SerialLinkEnd() : Manager(16, 16, 250, 0x1234) {}
    ~SerialLinkEnd() { Manager.Shutdown(); }
    bool Adopt(int fd) {
        auto* line = new SerialLineClass;
        line->Adopt(fd, 19200);
        return Manager.Init_On_Line(line) != 0;
    }
    NullModemClass Manager;
};

// A short pause while the descriptor has nothing to read; the callers bound their rounds.
void Serial_Wait_Readable(int fd) {
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 10);
}

TEST(SerialLink, PortNamesOpenOnlyConfiguredDevices) {
    SerialPtyCable cable;
    ASSERT_TRUE(cable.Ready());
    unsetenv("TV2_NATIVE_COM2");
    setenv("TV2_NATIVE_COM3", cable.Name.c_str(), 1);
    EXPECT_STREQ(SerialLineClass::Device_Path("COM3"), cable.Name.c_str());
    EXPECT_STREQ(SerialLineClass::Device_Path("\\\\.\\COM3"), cable.Name.c_str());
    EXPECT_EQ(SerialLineClass::Device_Path("COM2"), nullptr);
    EXPECT_EQ(SerialLineClass::Device_Path("COM10"), nullptr);
    EXPECT_EQ(SerialLineClass::Device_Path("/dev/null"), nullptr);
    SerialSettingsType settings;
    settings.Port = 0x3E8;
    EXPECT_EQ(NullModemClass::Detect_Port(&settings), 0);
    settings.Port = 0x2F8;
    EXPECT_EQ(NullModemClass::Detect_Port(&settings), 1);
    settings.Port = 0x123;
    EXPECT_EQ(NullModemClass::Detect_Port(&settings), 1);
    // A modem named by the settings is opened by that very name, here no port.
    settings.Port = 1;
    std::strcpy(settings.ModemName, "COM3 Modem");
    EXPECT_EQ(NullModemClass::Detect_Port(&settings), 1);
    std::strcpy(settings.ModemName, "COM3");
    EXPECT_EQ(NullModemClass::Detect_Port(&settings), 0);
    {
        NullModemClass manager(16, 16, 250, 0x1234);
        EXPECT_EQ(manager.Init(0x2F8, 3, nullptr, 19200, 0, 8, 1), 0);
        EXPECT_EQ(manager.Init(0x123, 3, nullptr, 19200, 0, 8, 1), 0);
        EXPECT_EQ(manager.Init(1, 3, "No Such Modem", 19200, 0, 8, 1), 0);
        EXPECT_EQ(manager.Num_Connections(), 0);
        EXPECT_EQ(manager.Send_Message(const_cast<char*>("x"), 1, 1), 0);
        EXPECT_EQ(manager.Init(0x3E8, 3, nullptr, 19200, 0, 8, 1), 1);
        EXPECT_EQ(manager.Num_Connections(), 1);
        // A pseudo-terminal has no modem lines: it counts as ready, with carrier.
        EXPECT_EQ(manager.Get_Modem_Status() & 0xB0u, 0xB0u);
        manager.Shutdown();
        EXPECT_EQ(manager.Num_Connections(), 0);
    }
    unsetenv("TV2_NATIVE_COM3");
    ::close(cable.Master);
    ::close(cable.Slave);
}

TEST(SerialLink, FramesCutAcrossReadsReachTheConnection) {
    SerialPtyCable cable;
    ASSERT_TRUE(cable.Ready());
    // Packets never sent before go out at once; the clock stays, so nothing is resent.
    tv2test::FakeClock clock;
    clock.advance_ms(16 * 100);
    SerialLinkEnd end;
    ASSERT_TRUE(end.Adopt(cable.Slave));
    SerialLineClass raw;
    raw.Adopt(cable.Master, 19200);

    // What the other end's connection puts on the wire for two unacknowledged messages.
    NullModemConnClass sender(16, 16, 250, 0x1234);
    sender.Init();
    char first[250];
    for (int i = 0; i < 250; i++) first[i] = char(i);
    char second[] = "second";
    // Noise first, then the connection's packets through a line on the master end.
    SerialBytes noise = {0x01, 0x02, 0xBD};
    raw.Write(noise.data(), int(noise.size()));
    sender.Line = &raw;
    ASSERT_TRUE(sender.Send_Packet(first, 250, 0));
    ASSERT_TRUE(sender.Send_Packet(second, 6, 0));
    sender.Service();
    sender.Line = nullptr;

    // The noise, the 261-byte frame and the 17-byte frame arrive; pty reads may cut them anywhere.
    char got[264];
    int length = 0;
    std::vector<std::string> messages;
    for (int tries = 0; tries < 2000 && messages.size() < 2; tries++) {
        Serial_Wait_Readable(cable.Slave);
        end.Manager.Service();
        while (end.Manager.Get_Message(got, &length)) messages.emplace_back(got, size_t(length));
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::string(first, 250));
    EXPECT_EQ(messages[1], "second");
    EXPECT_EQ(end.Manager.ChecksumErrors, 0);
}

// The 250-byte message number n of one side, its number in its first bytes.
std::string Serial_Message_Of(int side, int n) {
    std::string text(250, '\0');
    for (int i = 0; i < 250; i++) text[size_t(i)] = char((n * 7 + i * 3 + side * 101) & 0xFF);
    std::memcpy(&text[0], &n, sizeof n);
    return text;
}

// Both managers send `count` acknowledged messages with at most `window` in flight, servicing in
// turn (bounded rounds), `between` running after each round; each side's messages in arrival order.
void Serial_Exchange(NullModemClass* ends[2], int count, int window, std::function<void()> const& between,
                     std::vector<std::string> received[2]) {
    int sent[2] = {0, 0};
    char got[300];
    int length = 0;
    for (int round = 0; round < 400000; round++) {
        bool done = true;
        for (int side = 0; side < 2; side++) {
            NullModemClass& manager = *ends[side];
            while (sent[side] < count && manager.Num_Send() < window) {
                std::string text = Serial_Message_Of(side, sent[side]);
                ASSERT_EQ(manager.Send_Message(&text[0], 250, 1), 1);
                sent[side]++;
            }
            manager.Service();
            while (manager.Get_Message(got, &length)) received[side].emplace_back(got, size_t(length));
            if (sent[side] < count || manager.Num_Send() > 0 || received[side].size() < size_t(count))
                done = false;
        }
        between();
        if (done) return;
    }
}

void Expect_In_Order(std::vector<std::string> const received[2], int count) {
    for (int side = 0; side < 2; side++) {
        ASSERT_EQ(received[side].size(), size_t(count)) << side;
        for (int n = 0; n < count; n++)
            ASSERT_EQ(received[side][size_t(n)], Serial_Message_Of(1 - side, n)) << n;
    }
}

TEST(SerialLink, TwoManagersExchangeAcknowledgedMessagesInOrder) {
    SerialPtyCable cable;
    ASSERT_TRUE(cable.Ready());
    tv2test::FakeClock clock;
    clock.advance_ms(16 * 100);
    SerialLinkEnd left;
    SerialLinkEnd right;
    ASSERT_TRUE(left.Adopt(cable.Master));
    ASSERT_TRUE(right.Adopt(cable.Slave));

    int const count = 200;
    std::vector<std::string> received[2];
    NullModemClass* ends[2] = {&left.Manager, &right.Manager};
    // Few frames in flight, so neither side's writes wait on a full line.
    int round = 0;
    Serial_Exchange(
        ends, count, 6,
        [&] {
            if (++round % 64 == 0) {
                pollfd both[2] = {{cable.Master, POLLIN, 0}, {cable.Slave, POLLIN, 0}};
                poll(both, 2, 10);
            }
        },
        received);
    Expect_In_Order(received, count);
    for (int side = 0; side < 2; side++) {
        EXPECT_EQ(ends[side]->Num_Send(), 0);
        EXPECT_EQ(ends[side]->ChecksumErrors, 0);
        EXPECT_EQ(ends[side]->SendFailures, 0);
    }
}

} // namespace

namespace {

// Moves what one cable end wrote to the other cable, flipping one byte of every 50th read.
struct SerialNoisyRelay {
    void Pass(int from, int to) {
        unsigned char bytes[512];
        ssize_t const got = ::read(from, bytes, sizeof bytes);
        if (got <= 0) return;
        if (++Reads % 50 == 0) bytes[size_t(got) / 2] ^= 0x20;
        for (ssize_t done = 0; done < got;) {
            ssize_t const put = ::write(to, bytes + done, size_t(got - done));
            if (put > 0) {
                done += put;
            } else {
                pollfd wait{to, POLLOUT, 0};
                if (poll(&wait, 1, 20000) <= 0) return;
            }
        }
    }
    int Reads = 0;
};

TEST(SerialLink, CorruptedBytesAreResentAndArriveOnceInOrder) {
    SerialPtyCable left_cable;
    SerialPtyCable right_cable;
    ASSERT_TRUE(left_cable.Ready());
    ASSERT_TRUE(right_cable.Ready());
    fcntl(left_cable.Master, F_SETFL, fcntl(left_cable.Master, F_GETFL) | O_NONBLOCK);
    fcntl(right_cable.Master, F_SETFL, fcntl(right_cable.Master, F_GETFL) | O_NONBLOCK);
    tv2test::FakeClock clock;
    clock.advance_ms(16 * 100);
    SerialLinkEnd left;
    SerialLinkEnd right;
    ASSERT_TRUE(left.Adopt(left_cable.Slave));
    ASSERT_TRUE(right.Adopt(right_cable.Slave));
    // The relay's ends stay raw too.
    SerialLineClass left_relay;
    SerialLineClass right_relay;
    left_relay.Adopt(left_cable.Master, 19200);
    right_relay.Adopt(right_cable.Master, 19200);
    SerialNoisyRelay relay;

    int const count = 300;
    std::vector<std::string> received[2];
    NullModemClass* ends[2] = {&left.Manager, &right.Manager};
    Serial_Exchange(
        ends, count, 4,
        [&] {
            relay.Pass(left_cable.Master, right_cable.Master);
            relay.Pass(right_cable.Master, left_cable.Master);
            // One tick a round: a frame lost to the noise is sent again 61 rounds later.
            clock.advance_ms(16);
        },
        received);
    Expect_In_Order(received, count);
    for (int side = 0; side < 2; side++) EXPECT_EQ(ends[side]->Num_Send(), 0);
    EXPECT_GT(left.Manager.ChecksumErrors + left.Manager.FrameRejects, 0);
    EXPECT_GT(right.Manager.ChecksumErrors + right.Manager.FrameRejects, 0);
}

} // namespace
