// The connection statistics an internet game leaves in mpstats.txt of the write folder after it
// ends, and the games that leave none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/vanquel.h"
#include "net/ipxaddr.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"

namespace {

// A transport that knows two local addresses and opens nothing.
class TwoAddressTransport : public WinsockInterfaceClass {
public:
    int Get_Num_Local_Addresses() override { return 2; }
    // The caller gets a pointer into this object and not a copy, so the transport must outlive its
    // use. Index 1 gives the second address, matching the count of 2 above.
    unsigned char* Get_Local_Address(int index) override { return index == 0 ? First : Second; }
    // The four bytes are written out from first to last, so this one appears in the file as
    // 10.0.0.7.
    unsigned char First[4] = {10, 0, 0, 7};
    unsigned char Second[4] = {192, 168, 1, 20};
};

class MPStats : public ::testing::Test {
protected:
    // The figures come from globals shared by the whole program, so they are saved before a test
    // changes them.
    void SetUp() override {
        SavedType = Session.Type;
        SavedMaxMaxAhead = Session.MaxMaxAhead;
        SavedFudge = Session.LatencyFudge;
        SavedSpeed = Options.GameSpeed;
        SavedTransport = PacketTransport;
        SavedProtocol = IPXProtocol;
        SavedFrame = Frame;
        SavedFrames = FPSCounter::TotalFramesElapsed;
        SavedTime = FPSCounter::TotalTimeElapsed;
        // The player records are blanked and not saved: one left named by another test would add a
        // player to the file.
        for (ConnectionStats& stats : Session.NetStats) stats = ConnectionStats();
    }
    // PacketTransport may still hold the address of a transport local to the test, so putting the
    // old pointer back matters as much as restoring the numbers.
    void TearDown() override {
        Session.Type = SavedType;
        Session.MaxMaxAhead = SavedMaxMaxAhead;
        Session.LatencyFudge = SavedFudge;
        Options.GameSpeed = SavedSpeed;
        PacketTransport = SavedTransport;
        IPXProtocol = SavedProtocol;
        Frame = SavedFrame;
        FPSCounter::TotalFramesElapsed = SavedFrames;
        FPSCounter::TotalTimeElapsed = SavedTime;
        for (ConnectionStats& stats : Session.NetStats) stats = ConnectionStats();
    }

    static void Name(ConnectionStats& stats, char const* name, unsigned char a, unsigned short port) {
        // Copying one byte less than the field leaves its last byte alone. That byte is zero
        // because SetUp blanked the record, so a long name stays terminated.
        std::strncpy(stats.Name, name, sizeof stats.Name - 1);
        unsigned char const net[4] = {};
        // The first four bytes of the node are the address as it is printed, so a value of 10 for
        // `a` gives 10.1.2.3.
        unsigned char const node[6] = {a, 1, 2, 3, 0, 0};
        stats.Address.Set_Address(net, node);
        // The port of an internet address rides in the first two bytes of its network number.
        std::memcpy(stats.Address.Net, &port, sizeof port);
    }

    // The tree is built anew for each test, so an mpstats.txt written by one is not found by the
    // next.
    tv2test::GameTree Tree{false, true};
    GameType SavedType{};
    int SavedMaxMaxAhead = 0, SavedFudge = 0, SavedSpeed = 0, SavedProtocol = 0, SavedFrame = 0;
    int SavedFrames = 0, SavedTime = 0;
    WinsockInterfaceClass* SavedTransport = nullptr;
};

TEST_F(MPStats, AnInternetGameWritesItsFiguresAndEachNamedPlayer) {
    TwoAddressTransport transport;
    PacketTransport = &transport;
    IPXProtocol = 2;
    Session.Type = GAME_INTERNET;
    Frame = 1234;
    FPSCounter::TotalFramesElapsed = 610;
    FPSCounter::TotalTimeElapsed = 20; // 30.5 frames a second, written whole
    Session.MaxMaxAhead = 21;
    Session.LatencyFudge = 2;
    Options.GameSpeed = 4;
    // Every figure of this record gets its own value, so two lines swapped in the writer would
    // show up in the comparison.
    Name(Session.NetStats[0], "Ann", 10, 1234);
    Session.NetStats[0].MaxAvgRoundTrip = 180;
    Session.NetStats[0].MaxRoundTrip = 420;
    Session.NetStats[0].Resends = 3;
    Session.NetStats[0].FrameSyncStalls = 4;
    Session.NetStats[0].CommandCountStalls = 5;
    Session.NetStats[0].Lost = 6;
    Session.NetStats[0].PercentLost = 7;
    // An empty record between two players is passed over.
    Name(Session.NetStats[3], "Bob", 172, 5000);
    // Just one figure is set for this player. The others must appear as zeros, since the writer
    // leaves no line out.
    Session.NetStats[3].Lost = 1;

    Print_MP_Stats();

    // The whole file is compared byte for byte: labels, order, and the blank line in front of each
    // player. A change of wording in the writer has to be made here too. Slots 1 and 2 have no
    // name and leave no trace, not even a blank line.
    EXPECT_EQ(tv2test::read_file(Tree.write_dir() + "/mpstats.txt"), "Frames: 1234\n"
                                                                     "Average FPS: 30\n"
                                                                     "Max MaxAhead: 21\n"
                                                                     "Latency setting: 2\n"
                                                                     "Game speed setting: 4\n"
                                                                     "Local address: 10.0.0.7\n"
                                                                     "Local address: 192.168.1.20\n"
                                                                     "\nName: Ann\n"
                                                                     "Address: 10.1.2.3 ; 1234\n"
                                                                     "Max avg round trip: 180\n"
                                                                     "Max round trip: 420\n"
                                                                     "Resends: 3\n"
                                                                     "Frame sync stalls: 4\n"
                                                                     "Command cound stalls: 5\n"
                                                                     "Lost: 6\n"
                                                                     "Percent lost: 7\n"
                                                                     "\nName: Bob\n"
                                                                     "Address: 172.1.2.3 ; 5000\n"
                                                                     "Max avg round trip: 0\n"
                                                                     "Max round trip: 0\n"
                                                                     "Resends: 0\n"
                                                                     "Frame sync stalls: 0\n"
                                                                     "Command cound stalls: 0\n"
                                                                     "Lost: 1\n"
                                                                     "Percent lost: 0\n");
}

TEST_F(MPStats, NoTimeGivesZeroFramesASecondAndNoTransportNoAddresses) {
    // Without a transport the address lines are missing altogether; no empty ones are written.
    PacketTransport = nullptr;
    Session.Type = GAME_INTERNET;
    Frame = 9;
    FPSCounter::TotalFramesElapsed = 500;
    // The frame count is left at 500 so that the average of 0 comes from the zero time. Dividing
    // by it has to be avoided.
    FPSCounter::TotalTimeElapsed = 0;
    Session.MaxMaxAhead = 15;
    Session.LatencyFudge = 0;
    Options.GameSpeed = 0;
    Print_MP_Stats();
    // No player was named, so the file ends after the game speed line.
    EXPECT_EQ(tv2test::read_file(Tree.write_dir() + "/mpstats.txt"),
              "Frames: 9\nAverage FPS: 0\nMax MaxAhead: 15\nLatency setting: 0\nGame speed setting: 0\n");
}

TEST_F(MPStats, OtherGamesAndAnUnopenableFileWriteNothing) {
    // A named player is in place, so the missing file is due to the game type and not to a lack of
    // anything to write.
    Name(Session.NetStats[0], "Ann", 10, 1234);
    // The file is looked for after each type, so a failure names the type that wrote it.
    for (GameType type : {GAME_NORMAL, GAME_MODEM, GAME_NULL_MODEM, GAME_IPX, GAME_SKIRMISH}) {
        Session.Type = type;
        Print_MP_Stats();
        EXPECT_FALSE(std::filesystem::exists(Tree.write_dir() + "/mpstats.txt")) << int(type);
    }
    // A folder in the file's place cannot be opened for writing: the game goes on without it.
    std::filesystem::create_directory(Tree.write_dir() + "/mpstats.txt");
    Session.Type = GAME_INTERNET;
    Print_MP_Stats();
    // Reaching this line shows that the call returned normally, and the check shows that the
    // folder was not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(Tree.write_dir() + "/mpstats.txt"));
}

} // namespace
