// The reliable connection over a scripted wire: numbering, acknowledgements, order, duplicates,
// room, giving up, the unacknowledged kind, refused datagrams and a lossy soak.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "foundation/timer.h"
#include "net/combuf.h"
#include "net/connect.h"
#include "tests/fixtures/fake_clock.h"

namespace {

using WireBytes = std::vector<char>;

// Keeps what the connection puts on the wire.
class WireConnection : public ConnectionClass {
public:
    WireConnection(int send_slots, int receive_slots, int max_data, unsigned retry, unsigned retries,
                   unsigned timeout)
        : ConnectionClass(send_slots, receive_slots, max_data, 0x1234, retry, retries, timeout) {
        // Each connection starts initialised, so a test can send or receive at once. The magic
        // number is fixed at 0x1234, the default of Data_Packet, and retry and timeout are counted
        // in ticks.
        Init();
    }
    void Send(char* buf, int len, void*, int, bool, unsigned short) override {
        // Copies the bytes, so a test can inspect a datagram after the connection has gone on to
        // use its buffer for something else.
        Sent.emplace_back(buf, buf + len);
    }
    std::vector<WireBytes> Sent;
};

// Builds a datagram by hand, as the far end would send it. Codes are 0 for data to be
// acknowledged, 1 for data that is not and 2 for an acknowledgement, which is a bare header with
// empty data.
WireBytes Data_Packet(int code, unsigned number, std::string const& data, unsigned short magic = 0x1234) {
    CommHeaderType header = {};
    header.MagicNumber = magic;
    header.Code = (unsigned char)code;
    header.PacketID = number;
    WireBytes bytes(sizeof header + data.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, data.data(), data.size());
    return bytes;
}

CommHeaderType Header(WireBytes const& bytes) {
    CommHeaderType header;
    // Copied out rather than cast, because a byte vector promises no alignment for the header's
    // fields.
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// Reads the next deliverable packet as text, with "none" standing for an empty result, so no test
// may use that word as a payload. The 600-byte buffer covers the 100 bytes of data that its
// callers' connections allow.
std::string Next(ConnectionClass& c) {
    char buf[600];
    int len = -1;
    if (!c.Get_Packet(buf, &len)) return "none";
    return std::string(buf, size_t(len));
}

void Ticks(tv2test::FakeClock& clock, int ticks) {
    // One tick is stepped as 16 ms, so Ticks(clock, 21) moves the clock by 336 ms.
    clock.advance_ms(16u * unsigned(ticks));
}

TEST(Connection, AcknowledgedPacketsAreDeliveredInSendingOrder) {
    tv2test::FakeClock clock;
    WireConnection c(8, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    // Packet 1 is held back. Packet 2 is accepted and acknowledged on arrival, but it must stay in
    // the queue until the gap closes.
    for (auto const& [n, text] : std::vector<std::pair<unsigned, std::string>>{{0, "zero"}, {2, "two"}}) {
        WireBytes p = Data_Packet(0, n, text);
        EXPECT_TRUE(c.Receive_Packet(p.data(), int(p.size())));
    }
    EXPECT_EQ(Next(c), "zero");
    EXPECT_EQ(Next(c), "none") << "2 waits for 1";
    EXPECT_EQ(c.LastInOrderID, 0u);
    WireBytes one = Data_Packet(0, 1, "one");
    EXPECT_TRUE(c.Receive_Packet(one.data(), int(one.size())));
    // Packet 1 closes the gap, and the in-order number runs on over the waiting packet 2, from 0
    // to 2 in one step.
    EXPECT_EQ(c.LastInOrderID, 2u);
    EXPECT_EQ(Next(c), "one");
    EXPECT_EQ(Next(c), "two");
    // Every one was acknowledged with its own number.
    ASSERT_EQ(c.Sent.size(), 3u);
    // Acknowledgements follow arrival, not packet order, and each covers a single packet.
    // Acknowledging 2 therefore says nothing about 1, which the sender must still repeat.
    unsigned const acked[] = {0, 2, 1};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Header(c.Sent[i]).Code, ConnectionClass::PACKET_ACK);
        EXPECT_EQ(Header(c.Sent[i]).PacketID, acked[i]);
        EXPECT_EQ(c.Sent[i].size(), 14u);
    }
}

TEST(Connection, ADuplicateIsAcknowledgedAgainAndNotQueuedTwice) {
    tv2test::FakeClock clock;
    WireConnection c(8, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    // The two packets test two separate ways of spotting a duplicate. Packet 0 is at or below the
    // last in-order number, while 2 lies beyond the gap and can be recognised only by its entry in
    // the queue.
    WireBytes zero = Data_Packet(0, 0, "a"), two = Data_Packet(0, 2, "c");
    c.Receive_Packet(zero.data(), int(zero.size()));
    c.Receive_Packet(two.data(), int(two.size()));
    int const queued = c.Queue->Num_Receive();
    EXPECT_TRUE(c.Receive_Packet(zero.data(), int(zero.size()))) << "already in order";
    EXPECT_TRUE(c.Receive_Packet(two.data(), int(two.size()))) << "still queued";
    EXPECT_EQ(c.Queue->Num_Receive(), queued);
    // Duplicates are not counted as received, so the total stays at 2. They still need an answer,
    // since a repeat may mean that the first acknowledgement was lost and the sender would
    // otherwise go on resending.
    EXPECT_EQ(c.NumReceiveAck, 2u);
    EXPECT_EQ(c.Sent.size(), 4u) << "acknowledged every time";
}

TEST(Connection, TheLastFreeEntryWaitsForTheNextInOrder) {
    tv2test::FakeClock clock;
    // Three receive slots: packets 0 and 2 take two of them, so the arrival of 3 meets the
    // reserved last one.
    WireConnection c(4, 3, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    WireBytes p0 = Data_Packet(0, 0, "0"), p2 = Data_Packet(0, 2, "2"), p3 = Data_Packet(0, 3, "3"),
              p1 = Data_Packet(0, 1, "1");
    EXPECT_TRUE(c.Receive_Packet(p0.data(), int(p0.size())));
    EXPECT_TRUE(c.Receive_Packet(p2.data(), int(p2.size())));
    // One entry is left: only packet 1 may take it.
    size_t const acks = c.Sent.size();
    // Had 3 taken the last entry, there would be no free one for 1, and nothing after 0 could be
    // delivered. The missing acknowledgement matters as much as the refusal, because it makes the
    // sender offer 3 again later.
    EXPECT_FALSE(c.Receive_Packet(p3.data(), int(p3.size())));
    EXPECT_EQ(c.Sent.size(), acks) << "dropped without an acknowledgement";
    EXPECT_TRUE(c.Receive_Packet(p1.data(), int(p1.size())));
    EXPECT_EQ(c.LastInOrderID, 2u);
}

// The next packet in order is taken however full the queue is of what it need not keep: the
// read ones up to the last in order.
TEST(Connection, TheNextInOrderFindsRoomInAQueueFullOfLaterAndReadOnes) {
    tv2test::FakeClock clock;
    {
        // Packets 0 and 1 lost at first: the later ones fill all but the last entry, then 0 takes
        // that, and 1 comes again.
        WireConnection c(4, 4, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
        // Three of the four entries go to packets that cannot be delivered yet, which leaves the
        // single reserved one.
        for (unsigned n : {2u, 3u, 4u}) {
            WireBytes p = Data_Packet(0, n, std::to_string(n));
            EXPECT_TRUE(c.Receive_Packet(p.data(), int(p.size()))) << n;
        }
        WireBytes p5 = Data_Packet(0, 5, "5"), p0 = Data_Packet(0, 0, "0"), p1 = Data_Packet(0, 1, "1");
        EXPECT_FALSE(c.Receive_Packet(p5.data(), int(p5.size()))) << "the last entry waits for 0";
        EXPECT_TRUE(c.Receive_Packet(p0.data(), int(p0.size())));
        // The queue is now completely full: 0 can be read, while 2, 3 and 4 wait for 1.
        EXPECT_EQ(c.Queue->Num_Receive(), 4);
        EXPECT_EQ(Next(c), "0");
        EXPECT_EQ(Next(c), "none");
        EXPECT_TRUE(c.Service());
        size_t const acks = c.Sent.size();
        // There is room for 1 because 0 has been read and its entry can be given up. Refusing it
        // would lock the connection, as 2, 3 and 4 cannot leave the queue before 1 arrives.
        EXPECT_TRUE(c.Receive_Packet(p1.data(), int(p1.size())));
        EXPECT_EQ(c.Sent.size(), acks + 1) << "1 acknowledged";
        EXPECT_EQ(Header(c.Sent.back()).PacketID, 1u);
        EXPECT_EQ(c.LastInOrderID, 4u);
        for (char const* text : {"1", "2", "3", "4"}) EXPECT_EQ(Next(c), text);
        EXPECT_TRUE(c.Receive_Packet(p5.data(), int(p5.size())));
        EXPECT_EQ(Next(c), "5");
    }
    {
        // A send service failing for good leaves the read packets queued, as it should; the next
        // in order still finds room.
        WireConnection c(4, 3, 100, 0, 0, ConnectionClass::UNLIMITED);
        char data[] = "x";
        ASSERT_TRUE(c.Send_Packet(data, 1, 1));
        for (unsigned n : {0u, 1u, 2u}) {
            WireBytes p = Data_Packet(0, n, std::to_string(n));
            EXPECT_TRUE(c.Receive_Packet(p.data(), int(p.size()))) << n;
            EXPECT_EQ(Next(c), std::to_string(n));
            Ticks(clock, 1);
            EXPECT_FALSE(c.Service());
        }
        // All three entries hold packets that have been read, since a failing Service does not get
        // as far as removing them. Receive_Packet has to make the room for 3 by itself.
        EXPECT_EQ(c.Queue->Num_Receive(), 3);
        WireBytes p3 = Data_Packet(0, 3, "3"), p4 = Data_Packet(0, 4, "4");
        EXPECT_TRUE(c.Receive_Packet(p3.data(), int(p3.size())));
        EXPECT_EQ(Next(c), "3");
        EXPECT_EQ(c.Queue->Num_Receive(), 1) << "only the last in order kept";
        EXPECT_TRUE(c.Receive_Packet(p4.data(), int(p4.size())));
        EXPECT_EQ(Next(c), "4");
    }
}

TEST(Connection, AnAcknowledgementOfNoPacketChangesNothing) {
    tv2test::FakeClock clock;
    WireConnection c(4, 4, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    char data[] = "x";
    ASSERT_TRUE(c.Send_Packet(data, 1, 1));
    // An acknowledgement for number 5 while only packet 0 is queued. It is well formed, so
    // Receive_Packet returns true, but it must not mark the packet that is really waiting.
    WireBytes ack = Data_Packet(2, 5, "");
    EXPECT_TRUE(c.Receive_Packet(ack.data(), int(ack.size())));
    EXPECT_FALSE(c.Queue->Get_Send(0)->IsACK);
    WireBytes right = Data_Packet(2, 0, "");
    EXPECT_TRUE(c.Receive_Packet(right.data(), int(right.size())));
    EXPECT_TRUE(c.Queue->Get_Send(0)->IsACK);
}

TEST(Connection, GivingUpAfterTheTriesOrTheTime) {
    tv2test::FakeClock clock;
    char data[] = "payload";
    {
        // Three tries allowed: the fourth transmission fails.
        WireConnection c(4, 4, 100, 2, 3, ConnectionClass::UNLIMITED);
        ASSERT_TRUE(c.Send_Packet(data, 7, 1));
        for (int transmission = 1; transmission <= 4; transmission++) {
            bool const good = c.Service_Send_Queue();
            EXPECT_EQ(int(c.Sent.size()), transmission);
            // The failing call still transmits: the datagram count reaches 4 in the same pass that
            // returns false.
            EXPECT_EQ(good, transmission < 4) << transmission;
            // Three ticks are more than the interval of 2, so a retransmission is due at every
            // pass of the loop.
            Ticks(clock, 3);
        }
        // The first transmission is not a resend, so four datagrams make three. The packet stays
        // in the queue, marked as expired.
        EXPECT_EQ(c.NumResends, 3u);
        EXPECT_TRUE(c.Queue->Get_Send(0)->IsExpired);
    }
    {
        // 60 ticks: the first retransmission more than 60 ticks after the first fails.
        WireConnection c(4, 4, 100, 20, ConnectionClass::UNLIMITED, 60);
        ASSERT_TRUE(c.Send_Packet(data, 7, 1));
        EXPECT_TRUE(c.Service_Send_Queue());
        // The interval is 20 ticks, so steps of 21 make each service call send again, at 0, 21, 42
        // and 63 ticks. The limit of 60 is checked when a transmission is due, so the failure
        // shows at 63 and not at 60.
        Ticks(clock, 21);
        EXPECT_TRUE(c.Service_Send_Queue()) << "21 ticks after the first";
        Ticks(clock, 21);
        EXPECT_TRUE(c.Service_Send_Queue()) << "42";
        Ticks(clock, 21);
        EXPECT_FALSE(c.Service_Send_Queue()) << "63";
        EXPECT_EQ(c.Sent.size(), 4u);
    }
}

TEST(Connection, AFailedSendServiceLeavesTheReceiveQueue) {
    tv2test::FakeClock clock;
    WireConnection c(4, 4, 100, 0, 0, ConnectionClass::UNLIMITED);
    char data[] = "x";
    ASSERT_TRUE(c.Send_Packet(data, 1, 1));
    // Code 1 asks for no acknowledgement, so receiving this packet puts nothing on the wire and
    // the waiting send is the one thing that can fail.
    WireBytes p = Data_Packet(1, 0, "n");
    ASSERT_TRUE(c.Receive_Packet(p.data(), int(p.size())));
    EXPECT_EQ(Next(c), "n");
    Ticks(clock, 1);
    EXPECT_FALSE(c.Service()) << "no try allowed";
    // Service gives up at the failed send queue and does not go on to the receive queue, where a
    // read packet would normally be removed.
    EXPECT_EQ(c.Queue->Num_Receive(), 1) << "the read packet is still queued";
}

TEST(Connection, UnacknowledgedPacketsGoOnceAndTheirGapsAreCounted) {
    tv2test::FakeClock clock;
    WireConnection c(4, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    char data[] = "x";
    ASSERT_TRUE(c.Send_Packet(data, 1, 0));
    // PacketBuf still holds the packet Send_Packet built last. Its first 14 bytes are the header,
    // where the last argument 0 has selected the unacknowledged kind.
    EXPECT_EQ(Header(WireBytes(c.PacketBuf, c.PacketBuf + 14)).Code, ConnectionClass::PACKET_DATA_NOACK);
    EXPECT_TRUE(c.Service_Send_Queue());
    EXPECT_EQ(c.Sent.size(), 1u);
    Ticks(clock, 10);
    EXPECT_TRUE(c.Service_Send_Queue());
    EXPECT_EQ(c.Sent.size(), 1u) << "sent once";
    EXPECT_EQ(c.Queue->Num_Send(), 0) << "removed at the next service";

    // Numbers 0 and 3 arrive: two lost, half of four.
    WireConnection r(4, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    WireBytes a = Data_Packet(1, 0, "a"), d = Data_Packet(1, 3, "d");
    r.Receive_Packet(a.data(), int(a.size()));
    r.Receive_Packet(d.data(), int(d.size()));
    // The highest number seen, 3, means that four packets were sent. Two arrived, so two are lost.
    EXPECT_EQ(r.NumLost, 2);
    EXPECT_EQ(r.PercentLost, 50);
    EXPECT_TRUE(r.Sent.empty()) << "no acknowledgement for this kind";
    // A wrong magic number is counted in NumBadMagic, apart from the malformed datagrams that
    // NumRefused counts in a later test.
    WireBytes bad = Data_Packet(1, 4, "e", 0x4321);
    EXPECT_FALSE(r.Receive_Packet(bad.data(), int(bad.size())));
    EXPECT_EQ(r.NumBadMagic, 1u);

    // The last number a sender can give counts 2^32 packets: one received of them is all lost
    // (100 - 100 / 2^32 rounds to 100), not a division by zero.
    WireConnection last(4, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    // 0xFFFFFFFF plus 1 wraps to 0 in 32 bits, so the number of packets sent has to be worked out
    // in a wider type before it is used as a divisor.
    WireBytes end = Data_Packet(1, 0xFFFFFFFFu, "z");
    EXPECT_TRUE(last.Receive_Packet(end.data(), int(end.size())));
    EXPECT_EQ(last.PercentLost, 100);
}

TEST(Connection, MalformedDatagramsAreRefusedAndTheQueueKept) {
    tv2test::FakeClock clock;
    WireConnection c(4, 8, 100, 2, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    WireBytes good = Data_Packet(0, 0, "kept");
    ASSERT_TRUE(c.Receive_Packet(good.data(), int(good.size())));
    // Refusals are logged to the error stream, which is captured here and must be collected again
    // before the checks on the text.
    testing::internal::CaptureStderr();
    // This and the next two datagrams carry number 1, the next in order, and the right magic
    // number. Nothing but their form can be the reason for refusing them.
    WireBytes short_one = Data_Packet(0, 1, "");
    // The buffer holds a full 14-byte header, but the length passed is 13, one byte short.
    EXPECT_FALSE(c.Receive_Packet(short_one.data(), 13));
    WireBytes unknown = Data_Packet(3, 1, "x");
    EXPECT_FALSE(c.Receive_Packet(unknown.data(), int(unknown.size())));
    // 101 bytes of data against a maximum of 100.
    WireBytes long_one = Data_Packet(0, 1, std::string(101, 'l'));
    EXPECT_FALSE(c.Receive_Packet(long_one.data(), int(long_one.size())));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("shorter than its header"), std::string::npos) << log;
    EXPECT_EQ(c.NumRefused, 3u);
    EXPECT_EQ(c.NumBadMagic, 0u) << "refused before the header is read";
    EXPECT_EQ(c.Queue->Num_Receive(), 1);
    EXPECT_EQ(c.Sent.size(), 1u) << "only the good packet acknowledged";
    EXPECT_EQ(Next(c), "kept");
}

TEST(Connection, CommandNames) {
    EXPECT_STREQ(ConnectionClass::Command_Name(0), "ADATA");
    EXPECT_STREQ(ConnectionClass::Command_Name(1), "NDATA");
    EXPECT_STREQ(ConnectionClass::Command_Name(2), "ACK");
    // An unknown code gives a null pointer, so callers must check the result before printing it.
    EXPECT_EQ(ConnectionClass::Command_Name(3), nullptr);
}

// A wire that loses a fifth, repeats one in twenty and reorders within eight datagrams.
class LossyWire {
public:
    explicit LossyWire(unsigned seed) : random_(seed) {}
    void Put(WireBytes const& datagram) {
        // The draws come from a seeded mt19937, whose sequence the C++ standard fixes, so a
        // failing run can be repeated exactly with the same seed.
        if (random_() % 100 < 20) return;
        Add(datagram);
        // The copy goes through Add again and draws its own delay, so the two may arrive steps
        // apart and in either order relative to other datagrams.
        if (random_() % 100 < 5) Add(datagram);
    }
    // The datagrams due at this step.
    std::vector<WireBytes> Take() {
        std::vector<WireBytes> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            // The delay is compared first and then reduced. A delay of 0 is due at the first call,
            // and a delay of 3 survives three calls and comes out at the fourth.
            if (it->first-- <= 0) {
                due.push_back(it->second);
                // Erasing from a deque invalidates its iterators, so the loop must go on from the
                // one erase returns and must not advance it again.
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }

private:
    // Delays run from 0 to 7 steps, and these differences are what reorder the traffic.
    void Add(WireBytes const& datagram) { pending_.emplace_back(int(random_() % 8), datagram); }
    std::mt19937 random_;
    std::deque<std::pair<int, WireBytes>> pending_;
};

// One step of the sender's service, its datagrams over the wire, and the acknowledgements back.
void Cross(WireConnection& a, WireConnection& b, LossyWire& forward, LossyWire& back) {
    // The order allows a full round trip in one step: a datagram with delay 0 reaches b at once,
    // and its acknowledgement, also with delay 0, gets back to a before the call ends. Service for
    // b is left to the caller, after it has read its packets.
    a.Service();
    for (WireBytes const& d : a.Sent) forward.Put(d);
    // The wire now holds its own copies. Without clearing, the same datagrams would be put on it
    // again at every step.
    a.Sent.clear();
    for (WireBytes& d : forward.Take()) b.Receive_Packet(d.data(), int(d.size()));
    for (WireBytes const& d : b.Sent) back.Put(d);
    b.Sent.clear();
    for (WireBytes& d : back.Take()) a.Receive_Packet(d.data(), int(d.size()));
}

TEST(Connection, TenThousandPacketsCrossALossyWireOnceAndInOrder) {
    tv2test::FakeClock clock;
    WireConnection a(16, 16, 600, 1, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    WireConnection b(16, 16, 600, 1, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
    // Each direction has its own wire and seed, so acknowledgements are lost, repeated and delayed
    // independently of the data.
    LossyWire forward(20270102), back(91);
    std::mt19937 sizes(7);
    int const total = 10000;
    int sent = 0, received = 0;
    std::deque<WireBytes> expected;
    // The step limit ends the test if the connection stalls; the count after the loop then reports
    // how far it came.
    for (int step = 0; step < 400000 && received < total; step++) {
        while (sent < total) {
            // Lengths run from 1 to 600, the largest being exactly the connection's maximum and
            // the size of the read buffer below.
            int const length = 1 + int(sizes() % 600);
            WireBytes data{};
            data.resize(size_t(length));
            // The bytes depend on the packet number as well as the position: packet 0 starts 0, 7,
            // 14 and packet 1 starts 31, 38, 45. A packet delivered out of turn therefore fails
            // the comparison.
            for (int i = 0; i < length; i++) data[size_t(i)] = char((sent * 31 + i * 7) & 0xFF);
            // A refusal means the send queue is full for now. That packet is thrown away and a new
            // one is made in the next step, so a packet is recorded as expected only after it has
            // been accepted.
            if (!a.Send_Packet(data.data(), length, 1)) break;
            expected.push_back(data);
            sent++;
        }
        Cross(a, b, forward, back);
        char buf[600];
        int len = 0;
        while (b.Get_Packet(buf, &len)) {
            ASSERT_FALSE(expected.empty());
            ASSERT_EQ(WireBytes(buf, buf + len), expected.front()) << "packet " << received;
            expected.pop_front();
            received++;
        }
        // Runs after the reading loop, so the packets just read can be removed and their entries
        // are free for the next step.
        b.Service();
        Ticks(clock, 1);
    }
    EXPECT_EQ(received, total);
    // Guards the test itself: without a single resend the wire would have lost nothing and proved
    // nothing.
    EXPECT_GT(a.NumResends, 0u);
}

// A connection's start is where the queues are emptiest of what can be removed: many fresh ones,
// each sending a burst of a few windows' worth through the lossy wire, all arrive.
TEST(Connection, FreshConnectionsStartThroughALossyWire) {
    tv2test::FakeClock clock;
    for (unsigned seed = 0; seed < 400; seed++) {
        WireConnection a(8, 8, 100, 1, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
        WireConnection b(8, 8, 100, 1, ConnectionClass::UNLIMITED, ConnectionClass::UNLIMITED);
        // Seeds 0 to 399 and 1000 to 1399 do not overlap, so the two directions do not share a
        // random sequence in any round.
        LossyWire forward(seed), back(seed + 1000);
        // Forty packets through eight slots are five full windows.
        int const total = 40;
        int sent = 0, received = 0;
        for (int step = 0; step < 4000 && received < total; step++) {
            while (sent < total && a.Send_Packet(&sent, int(sizeof sent), 1)) sent++;
            Cross(a, b, forward, back);
            // The payload is the sender's counter itself, taken before it is raised, so packet n
            // carries the value n and can be compared directly with the number received so far.
            int number = -1, len = 0;
            while (b.Get_Packet(&number, &len)) {
                ASSERT_EQ(number, received) << "seed " << seed;
                received++;
            }
            b.Service();
            Ticks(clock, 1);
        }
        EXPECT_EQ(received, total) << "seed " << seed << ": in order to " << b.LastInOrderID << ", "
                                   << b.Queue->Num_Receive() << " entries held";
    }
}

} // namespace
