// The address-translation prober: the allocation pattern of four probes' ports, the port search's
// wrap, the prediction of a public port from a probe server's answer, the settings it keeps, and
// a source port fixed by the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/globals.h"
#include "game/startup.h"
#include "net/ipx.h"
#include "net/ipxgconn.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/fixtures/fake_clock.h"

namespace firewall_test {
namespace {

// One row of the analysis test: the public ports seen for four probes, and the step and two flags
// Analyse_Ports should report for them.
struct Analysis {
    char const* what;
    unsigned short mangled[4];
    // The step between neighbouring public ports. It is 0 when the ports keep a fixed offset from
    // their source ports and also when no pattern is found; the two flags tell these cases apart.
    int delta;
    bool relative;
    bool reliable;
};

TEST(ProbeAnalysis, TheAllocationPatternOfFourProbes) {
    Analysis const cases[] = {
        {"steps of 2", {5000, 5002, 5004, 5006}, 2, false, true},
        {"the same offset from each source port", {5000, 5001, 5003, 5006}, 0, true, true},
        {"two steps of 2 then 5", {9001, 9003, 9005, 9010}, 2, false, false},
        {"the same, answered out of order", {9010, 9003, 9001, 9005}, 2, false, false},
        {"the same, answered backwards", {9010, 9005, 9003, 9001}, 2, false, false},
        {"two steps of 10 then 15", {5000, 5010, 5020, 5035}, 10, false, false},
        {"steps of 1", {6000, 6001, 6002, 6003}, 1, false, true},
        {"no pattern", {5000, 5100, 5107, 5300}, 0, false, false},
    };
    for (Analysis const& c : cases) {
        SCOPED_TRACE(c.what);
        // The source ports have uneven gaps of 1, 2 and 3, so a constant step and a constant
        // offset cannot be confused. Public ports 5000, 5001, 5003 and 5006 repeat those gaps,
        // each 2000 below its source, and count as relative.
        unsigned short original[4] = {7000, 7001, 7003, 7006};
        unsigned short mangled[4];
        std::memcpy(mangled, c.mangled, sizeof mangled);
        // Both flags start as the opposite of what is expected, so a row passes only if the
        // function really writes them.
        bool relative = !c.relative, reliable = !c.reliable;
        // The ports are sorted before the steps are taken. The three rows with 9001, 9003, 9005
        // and 9010 therefore all give steps of 2, 2 and 5, and the step that occurs twice wins,
        // though not as reliable.
        EXPECT_EQ(FirewallHelper.Analyse_Ports(4, original, mangled, relative, reliable), c.delta);
        EXPECT_EQ(relative, c.relative);
        EXPECT_EQ(reliable, c.reliable);
        // The sort keeps each original port with its public one.
        EXPECT_TRUE(std::is_sorted(mangled, mangled + 4));
    }
}

TEST(ProbeAnalysis, ASortedPublicPortKeepsItsSourcePort) {
    unsigned short original[4] = {7000, 7001, 7003, 7006};
    unsigned short mangled[4] = {5006, 5000, 5004, 5002};
    bool relative = false, reliable = false;
    // Both arrays are sorted in place as pairs. 5000 came from 7001, 5002 from 7006, 5004 from
    // 7003 and 5006 from 7000, which gives the source ports in the order checked below.
    FirewallHelper.Analyse_Ports(4, original, mangled, relative, reliable);
    EXPECT_EQ(std::vector<unsigned short>(original, original + 4),
              (std::vector<unsigned short>{7001, 7006, 7003, 7000}));
}

TEST(ProbePorts, TheSearchGoesOnAt2048AfterTheLastPortAndNeverTriesPort0) {
    FirewallHelperClass helper;
    // PacketTransport is a global that other tests share, so it is null only for the length of
    // this test and is put back at the end.
    WinsockInterfaceClass* const saved = PacketTransport;
    PacketTransport = nullptr;
    helper.PortPool = 65535;
    EXPECT_EQ(helper.Next_Port(1), 2048);
    EXPECT_EQ(helper.Next_Port(1), 2049);
    helper.PortPool = 65534;
    // 65534 + 3 passes the end, and the search restarts at exactly 2048; the overshoot is not
    // carried over.
    EXPECT_EQ(helper.Next_Port(3), 2048);
    helper.PortPool = 100;
    // A step of 0 moves on by 1, so a search cannot stay on the same port. The result 101 also
    // shows that 2048 is where a wrap restarts, not a lower bound.
    EXPECT_EQ(helper.Next_Port(0), 101);
    PacketTransport = saved;
}

// A UDP transport whose spare sockets always open and whose probe server answers every probe at
// once with one public port.
class ProbeServer : public UDPInterfaceClass {
public:
    bool Open_Port_Socket(unsigned short port) override {
        Opened.push_back(port);
        return true;
    }
    void Close_Port_Socket(unsigned short port) override { Closed.push_back(port); }
    void Select_Port_Socket(unsigned short) override {}
    // Records every datagram and, if it is long enough to be a probe, queues an answer at once for
    // Read to hand out. The answer is stored under the address and port the probe was sent to, as
    // if it came from there.
    bool WriteTo(void* data, int length, void* address, int, bool, bool, unsigned short port) override {
        std::vector<unsigned char> bytes((unsigned char*)data, (unsigned char*)data + length);
        IPXAddressClass to;
        std::memcpy(&to, address, sizeof to);
        Probes.push_back({bytes, to, port});
        // An Answer of 0 makes the server silent. The sizes are a 16-byte header followed by a
        // 56-byte message.
        if (Answer == 0 || length < 16 + 56) return true;
        GlobalHeaderType header;
        // The answer starts from the probe's own header, so the fields not replaced below, such as
        // the magic number, stay as the prober sent them.
        std::memcpy(&header, bytes.data(), sizeof header);
        std::vector<unsigned char> answer(16 + 56, 0);
        header.Header.Code = ConnectionClass::PACKET_DATA_NOACK;
        header.ProductID = Product;
        std::memcpy(answer.data(), &header, sizeof header);
        int const command = 44;
        std::memcpy(answer.data() + 16, &command, 4);
        // The message holds the public port at offset 47. Bytes 53 and 54 are copied back from the
        // probe, so the answer carries the same value there as the question.
        std::memcpy(answer.data() + 16 + 47, &Answer, 2);
        std::memcpy(answer.data() + 16 + 53, bytes.data() + 16 + 53, 2);
        Answers.push_back({answer, to, port});
        return true;
    }
    bool Broadcast(void*, int, bool) override { return true; }
    int Read(void* data, int& length, void* address, int& address_length, unsigned short& port) override {
        return nettest::Hand_Out(Answers, data, length, address, address_length, port);
    }
    struct Datagram {
        std::vector<unsigned char> Bytes;
        IPXAddressClass To;
        unsigned short Port;
    };
    unsigned short Answer = 0;
    // Can be changed by a test to make the server answer with another edition's product.
    unsigned short Product = FirewallHelperClass::ANSWER_PRODUCT;
    std::vector<Datagram> Probes, Answers;
    std::vector<unsigned short> Opened, Closed;
};

// The global manager started as an internet game over the probe server's transport.
struct Prober : ::testing::Test {
    void SetUp() override {
        // Comes before Ipx.Init, so that the manager starts over this fixture's transport and not
        // over a real one.
        kept = std::make_unique<nettest::KeptNetState>(&server);
        saved_override = Session.PortNumberOverride;
        saved_delay = Session.SendDelay;
        ASSERT_TRUE(Ipx.Init());
        // A numeric loopback address, so no name has to be looked up.
        std::snprintf(helper.ServerNames[0], sizeof helper.ServerNames[0], "127.0.0.1");
        helper.ServerPorts[0] = 4321;
    }
    void TearDown() override {
        // The manager's channel is emptied and its flags cleared before the kept state goes, while
        // the fixture's server still exists.
        Ipx.GlobalChannel->Init();
        Ipx.IsListening = 0;
        Ipx.TransportReady = 0;
        Session.PortNumberOverride = saved_override;
        Session.SendDelay = saved_delay;
        kept.reset();
    }
    ProbeServer server;
    FirewallHelperClass helper;
    // Declared after the server whose address it was given, so it is also destroyed before it.
    std::unique_ptr<nettest::KeptNetState> kept;
    int saved_override = 0;
    unsigned char saved_delay = 0;
};

TEST_F(Prober, NothingLearntPredictsTheSourcePortItself) {
    server.Answer = 40000;
    // Bit 1 outweighs the others: 4 and 0x10 together make the next test predict from an answer,
    // but with 1 added the source port comes back unchanged and no probe is sent.
    for (int detected : {0, 1, 1 | 4 | 0x10}) {
        helper.Detected = detected;
        EXPECT_EQ(helper.Get_Next_Mangled_Source_Port(6000), 6000) << detected;
    }
    EXPECT_TRUE(server.Probes.empty());
}

TEST_F(Prober, ThePredictionFromTheServersAnswer) {
    struct Case {
        char const* what;
        int detected;
        int delta;
        unsigned short answer;
        unsigned short source;
        unsigned short predicted;
    } const cases[] = {
        {"one public port: the answer", 2, 1, 40000, 6000, 40000},
        {"absolute past the last port", 4 | 0x10, 1, 65535, 6000, 1025},
        {"absolute", 4 | 0x10, 2, 40000, 6000, 40002},
        {"relative: the next step with the source port's remainder", 4 | 0x20, 3, 40000, 6001, 40003},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so the first probe checked below belongs to this prediction.
        server.Probes.clear();
        server.Answer = c.answer;
        helper.Detected = c.detected;
        helper.Delta = c.delta;
        EXPECT_EQ(helper.Get_Next_Mangled_Source_Port(c.source), c.predicted);
        ASSERT_FALSE(server.Probes.empty());
        ProbeServer::Datagram const& probe = server.Probes[0];
        ASSERT_EQ(probe.Bytes.size(), 16u + 56u);
        int command;
        std::memcpy(&command, probe.Bytes.data() + 16, 4);
        EXPECT_EQ(command, 43);
        // Three bytes are compared, so the terminating zero after the two letters is part of the
        // check.
        EXPECT_EQ(std::memcmp(probe.Bytes.data() + 20, "BK", 3), 0);
        EXPECT_EQ(probe.Port, 4321);
        unsigned char const loop[4] = {127, 0, 0, 1};
        EXPECT_EQ(std::memcmp(probe.To.Node, loop, 4), 0);
    }
    // Different public ports per destination take a spare socket of their own, closed after.
    ASSERT_FALSE(server.Opened.empty());
    EXPECT_EQ(server.Opened, server.Closed);
}

// The pump's lambda captures nothing, so it reaches the test's local clock through this pointer.
tv2test::FakeClock* ProbeClock = nullptr;

// Each edition's servers answer with its own product (0xAA03 base, 0xAA04 expansion); an answer
// carrying the other edition's is no answer, and the prediction falls back to the source port once
// the waits (moved by the background service, a tick each) run out.
TEST_F(Prober, OnlyAnAnswerOfTheEditionsOwnProductIsTaken) {
    EXPECT_EQ(FirewallHelperClass::ANSWER_PRODUCT, TV2_EDITION_QM ? 0xAA04 : 0xAA03);
    tv2test::FakeClock clock;
    ProbeClock = &clock;
    // The waits are measured on the fake clock, which stands still unless it is moved. Without
    // this the wait for an acceptable answer would not run out.
    nettest::CallBackPump = [] { ProbeClock->advance_ms(16); };
    server.Answer = 40000;
    helper.Detected = 2;
    helper.Delta = 1;
    server.Product = TV2_EDITION_QM ? 0xAA03 : 0xAA04;
    EXPECT_EQ(helper.Get_Next_Mangled_Source_Port(6000), 6000);
    // Shows that the source port was a fallback after asking, not a prediction made without a
    // probe.
    EXPECT_FALSE(server.Probes.empty());
    server.Product = FirewallHelperClass::ANSWER_PRODUCT;
    EXPECT_EQ(helper.Get_Next_Mangled_Source_Port(6000), 40000);
    // Taken out before the local clock is destroyed, so a later background call cannot reach it.
    nettest::CallBackPump = nullptr;
    ProbeClock = nullptr;
}

TEST_F(Prober, ASourcePortFixedByThePlayerIsTakenAsNothingLearntWithoutAProbe) {
    Session.PortNumberOverride = 7000;
    bool save = true;
    Session.SendDelay = 0;
    // The result 1 is the same "nothing learnt" bit as above, and save comes back false, so the
    // caller should not store it as a finding.
    EXPECT_EQ(helper.Detect(&save), 1);
    EXPECT_FALSE(save);
    Session.SendDelay = 1;
    // A nonzero send delay adds bit 8 to the result: 1 + 8 is 9.
    EXPECT_EQ(helper.Detect(&save), 9);
    EXPECT_TRUE(server.Probes.empty());
}

TEST_F(Prober, FewerThanThreeDistinctServersLearnNothing) {
    // SetUp already gave entry 0 this address, so three names are filled in but they stand for two
    // servers.
    std::snprintf(helper.ServerNames[1], sizeof helper.ServerNames[1], "127.0.0.1");
    std::snprintf(helper.ServerNames[2], sizeof helper.ServerNames[2], "127.0.0.2");
    server.Answer = 40000;
    bool save = true;
    EXPECT_EQ(helper.Detect(&save), 1);
    EXPECT_FALSE(save);
    EXPECT_TRUE(server.Probes.empty());
}

TEST(ProbeSettings, TheSettingsFileGivesTheSavedResultAndTheServers) {
    // 0x14 is 4 and 0x10 together, the combination for which the prediction test adds an absolute
    // step.
    ConfigINI.Put_Int("MultiPlayer", "FirewallSettings", 0x14);
    ConfigINI.Put_Int("MultiPlayer", "FirewallDelta", 3);
    ConfigINI.Put_String("MultiPlayer", "ProbeServers", "probe-a.example:5000, probe-b.example");
    FirewallHelperClass helper;
    helper.Read_Settings();
    EXPECT_EQ(helper.SavedSettings, 0x14);
    EXPECT_EQ(helper.SavedDelta, 3);
    EXPECT_STREQ(helper.ServerNames[0], "probe-a.example");
    EXPECT_EQ(helper.ServerPorts[0], 5000);
    EXPECT_STREQ(helper.ServerNames[1], "probe-b.example");
    // An entry without a port gets 4321, and the space after the comma does not become part of the
    // name.
    EXPECT_EQ(helper.ServerPorts[1], 4321);
    EXPECT_STREQ(helper.ServerNames[2], "");
    // ConfigINI is global, so the entries must not stay behind for other tests. Their absence also
    // serves the second half, which reads the defaults.
    ConfigINI.Clear("MultiPlayer", "FirewallSettings");
    ConfigINI.Clear("MultiPlayer", "FirewallDelta");
    ConfigINI.Clear("MultiPlayer", "ProbeServers");
    // The same helper reads again, so the old values have to be overwritten and not just left
    // alone when a key is absent. The step falls back to 1, not 0, and the server list becomes
    // empty.
    helper.Read_Settings();
    EXPECT_EQ(helper.SavedSettings, 0);
    EXPECT_EQ(helper.SavedDelta, 1);
    EXPECT_STREQ(helper.ServerNames[0], "");
}

} // namespace
} // namespace firewall_test
