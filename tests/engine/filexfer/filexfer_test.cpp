// The transfer's two ends, each against the suite playing the other: the hand-shake, the chunks
// in and out of order, repeated or foreign, the names a host may announce and the files left.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "frontend/skirmish.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "game/scenario.h"
#include "lobby/mappreview.h"
#include "rmg/mapgen.h"
#include "net/ipx.h"
#include "net/ipxaddr.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/seeded_bytes.h"
#include "tests/fixtures/memory_display.h"
#include "winport/core/paths.h"

// The lobby's names and options text, as the lobby declares them.
bool Is_Host_Name(WCHAR const* name);
bool Is_Host();
bool Is_Local_Name(WCHAR const* name);
namespace UI {
bool Is_Host_Player(int index);
}
bool DecodePubGameopt(char const* text, char const* sender);
void Send_Preview_To_Guests();
void Receive_Random_Map_Preview();
extern int JoinState;

namespace filexfer_cases {

using namespace FileTransfer;

// One packet handed to the network. Which call sent it decides whether to_name or to is filled;
// the other keeps its default.
struct Sent {
    std::vector<unsigned char> bytes;
    std::string to_name;
    IPXAddressClass to;
};

struct Received {
    std::vector<unsigned char> bytes;
    IPXAddressClass from;
};

// The other end of the channel.
struct Wire {
    // The only clock the code under test sees. It moves by 16 with each Call_Back and at no other
    // time, so long timeouts pass without real waiting.
    DWORD ms = 100000;
    std::vector<Sent> sends;
    std::deque<Received> queue;
    // Runs at every service pass: the other end answers what it has seen.
    std::function<void()> peer;
};

// One object shared by the replaced network functions, which have no fixture to reach, and the
// tests. Assigning a fresh Wire clears the packets, the clock and the peer together.
Wire& The_Wire() {
    static Wire wire;
    return wire;
}

// Addresses differ only in one byte of the node. The tests use 1 for the host, 2 for Bob, 3 for Cy
// and 9 for a stranger.
IPXAddressClass Node(unsigned char last) {
    unsigned char const net[4] = {0, 0, 0, 0};
    unsigned char const node[6] = {10, 0, 0, last, 0, 0};
    return IPXAddressClass(net, node, 1234);
}

unsigned Get32(unsigned char const* at) {
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // land in a sign bit.
    return unsigned(at[0]) | unsigned(at[1]) << 8 | unsigned(at[2]) << 16 | unsigned(at[3]) << 24;
}

// The command goes into the first four bytes, lowest first, and the rest is zero, so text fields
// copied in later are already terminated. The length must be at least 4.
std::vector<unsigned char> Packet(int command, int length) {
    std::vector<unsigned char> p(size_t(length), 0);
    for (int i = 0; i < 4; i++) p[size_t(i)] = static_cast<unsigned char>(unsigned(command) >> (8 * i));
    return p;
}

std::vector<unsigned char> Info(std::string const& name, unsigned size) {
    std::vector<unsigned char> p = Packet(FILE_INFO, PACKET);
    std::memcpy(p.data() + NAME_AT, "Host", 4);
    for (int i = 0; i < 4; i++) p[size_t(SIZE_AT + i)] = static_cast<unsigned char>(size >> (8 * i));
    // A name too long for the packet is cut one byte short of its end, which keeps the closing
    // zero.
    std::memcpy(p.data() + FILE_NAME_AT, name.data(),
                std::min(name.size(), size_t(PACKET - FILE_NAME_AT - 1)));
    return p;
}

// Builds the chunk of the file at the given index. Without a length the last chunk shrinks to what
// is left: for 193 bytes, index 1 carries 1 byte. A length given by the caller is written into the
// packet as it is, even beyond CHUNK, while the copying stays inside the file and the packet.
std::vector<unsigned char> Chunk(std::string const& file, int index, int length = -1) {
    std::vector<unsigned char> p = Packet(FILE_CHUNK, CHUNK_PACKET);
    int const start = index * CHUNK;
    int const bytes = length >= 0 ? length : std::min(CHUNK, int(file.size()) - start);
    // The index takes two bytes, low byte first, as does the length.
    p[INDEX_AT] = static_cast<unsigned char>(index);
    p[INDEX_AT + 1] = static_cast<unsigned char>(index >> 8);
    p[LENGTH_AT] = static_cast<unsigned char>(bytes);
    p[LENGTH_AT + 1] = static_cast<unsigned char>(bytes >> 8);
    for (int i = 0; i < bytes && start + i < int(file.size()) && DATA_AT + i < CHUNK_PACKET; i++)
        p[size_t(DATA_AT + i)] = static_cast<unsigned char>(file[size_t(start + i)]);
    return p;
}

// Session.Players holds plain pointers. TearDown deletes them before it clears the list.
void Add_Player(char const* name) {
    auto* node = new NodeNameType;
    for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
    Session.Players.Add(node);
}

// Gives each test a fresh wire, a game tree and three players. "Guest" comes first and is the
// local player: its name goes into the packets, and a file sent to everybody goes to the other
// two.
class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        // The wire outlives each fixture, so what an earlier test left in it is dropped first.
        The_Wire() = Wire{};
        Session.Type = GAME_IPX;
        Session.GameHostAddress = Node(1);
        Add_Player("Guest");
        Add_Player("Bob");
        Add_Player("Cy");
        Session.ScenarioRequesterCount = 0;
    }
    void TearDown() override {
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        // The peer may hold a pointer to this fixture, so it must be dropped before the fixture
        // goes.
        The_Wire() = Wire{};
    }
    // A missing file gives an empty string just as an empty one does, so tests about absence use
    // Exists.
    std::string Written(char const* name) const {
        std::ifstream in(tree.write_dir() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(char const* name) const { return std::filesystem::exists(tree.write_dir() + "/" + name); }
    // The commands of all packets sent since the wire was last reset, in order. The peers use it
    // to tell how far the other side has come.
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (Sent const& s : The_Wire().sends) out.push_back(int(Get32(s.bytes.data())));
        return out;
    }
    // The host's side of a guest's fetch: answers the request with `info`, the acknowledgement
    // with `chunks`, each from `from`.
    void Host_Answers(std::vector<unsigned char> info, std::vector<std::vector<unsigned char>> chunks,
                      IPXAddressClass from) {
        // Runs at each service pass, so step makes sure that a reply is queued once and not again
        // at each pass. The chunks wait for the acknowledgement: a guest that refuses the
        // announcement gets none.
        The_Wire().peer = [this, info, chunks, from, step = 0]() mutable {
            std::vector<int> const seen = Commands();
            if (step == 0 && std::count(seen.begin(), seen.end(), int(REQ_SCENARIO)) > 0) {
                The_Wire().queue.push_back({info, from});
                step = 1;
            } else if (step == 1 && std::count(seen.begin(), seen.end(), int(FILE_INFO_ACK)) > 0) {
                for (auto const& c : chunks) The_Wire().queue.push_back({c, from});
                step = 2;
            }
        };
    }

    tv2test::GameTree tree;
};

} // namespace filexfer_cases

using namespace filexfer_cases;

extern "C" {
// The linker's wrap option sends calls of the real function here by its mangled name. That name
// spells out the parameter types, so a changed signature needs a new name here. The object comes
// as an ordinary first parameter.
bool __wrap__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
    IPXManagerClass*, void const* buffer, int length, bool, IPXAddressClass* to, unsigned short, int) {
    Sent s;
    // The bytes are copied, since the sender may reuse its buffer for the next packet.
    s.bytes.assign(static_cast<unsigned char const*>(buffer),
                   static_cast<unsigned char const*>(buffer) + length);
    if (to != nullptr) s.to = *to;
    The_Wire().sends.push_back(s);
    return true;
}
// The variant that addresses a player by name. The tests find the receiver in to_name.
bool __wrap__ZN15IPXManagerClass27Send_Global_Message_To_NameEPKvibPKc(IPXManagerClass*, void const* buffer,
                                                                       int length, bool, char const* name) {
    Sent s;
    s.bytes.assign(static_cast<unsigned char const*>(buffer),
                   static_cast<unsigned char const*>(buffer) + length);
    s.to_name = name;
    The_Wire().sends.push_back(s);
    return true;
}
bool __wrap__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(IPXManagerClass*, void* buffer,
                                                                              int& length,
                                                                              IPXAddressClass& from,
                                                                              unsigned short& product) {
    if (The_Wire().queue.empty()) return false;
    // Copied out before the pop, which destroys the queue's own element.
    Received r = The_Wire().queue.front();
    The_Wire().queue.pop_front();
    // The whole packet is copied, so the caller's buffer must hold the longest one that a test
    // queues.
    std::memcpy(buffer, r.bytes.data(), r.bytes.size());
    length = int(r.bytes.size());
    from = r.from;
    product = 0;
    return true;
}
// Reports no send as pending, so code that waits for its packets to drain does not wait here.
int __wrap__ZN15IPXManagerClass15Global_Num_SendEv(IPXManagerClass*) {
    return 0;
}
// A wait measured with this clock ends only if its loop also calls Call_Back, which is what moves
// the time on.
DWORD WINAPI __wrap_GetTickCount() {
    return The_Wire().ms;
}
void __wrap__Z9Call_Backv() {
    // The time moves before the peer runs, so a pass counts towards the timeout whether or not the
    // other side answers.
    The_Wire().ms += 16;
    if (The_Wire().peer) The_Wire().peer();
}
void __wrap__Z23Windows_Message_Handlerv() {}
}

TEST_F(Transfer, AGuestReceivesAMapInTwoHundredChunksByteForByte) {
    std::string const map = tv2test::seeded_bytes(38212, 12345);
    // Rounded up: 199 chunks of 192 bytes make 38208, and the 200th carries the last 4.
    int const chunks = (38212 + 191) / 192;
    ASSERT_EQ(chunks, 200);
    std::vector<std::vector<unsigned char>> pieces;
    // Out of order, one repeated with other bytes (the first copy counts), one of 250 bytes.
    for (int i = chunks - 1; i >= 0; i--) pieces.push_back(Chunk(map, i));
    std::vector<unsigned char> forged = Chunk(std::string(38212, 'x'), 7);
    // This piece claims 250 bytes, more than the 192 a chunk holds, and arrives ahead of the
    // regular chunk 3. The file must still come out exact.
    pieces.insert(pieces.begin() + 1, Chunk(map, 3, 250));
    pieces.push_back(forged);
    Host_Answers(Info("TEST.MPR", 38212), pieces, Node(1));
    char name[514] = {};
    ASSERT_TRUE(Get_File_From_Host(name, 3, false));
    EXPECT_STREQ(name, "TEST.MPR");
    EXPECT_EQ(Written("TEST.MPR"), map);
    EXPECT_FALSE(Exists("TEST.MPR.part"));
    // The request and the acknowledgement went to the host's address, with the guest's name.
    ASSERT_EQ(Commands(), (std::vector<int>{REQ_SCENARIO, FILE_INFO_ACK}));
    for (Sent const& s : The_Wire().sends) {
        EXPECT_EQ(s.bytes.size(), size_t(PACKET));
        EXPECT_TRUE(s.to.Is_Same_Node(Node(1)));
        EXPECT_STREQ(reinterpret_cast<char const*>(s.bytes.data() + NAME_AT), "Guest");
    }
}

TEST_F(Transfer, ATransferCutShortLeavesNoFileNorAPartOfOne) {
    // The host falls silent after 150 of the 200 chunks: the guest's wait runs out.
    std::string const map = tv2test::seeded_bytes(38212, 777);
    std::vector<std::vector<unsigned char>> pieces;
    for (int i = 0; i < 150; i++) pieces.push_back(Chunk(map, i));
    Host_Answers(Info("CUT.MPR", 38212), pieces, Node(1));
    char name[514] = {};
    // The lack of chunks is noticed only through the clock: the queue is empty and each pass adds
    // 16 until the wait runs out.
    EXPECT_FALSE(Get_File_From_Host(name, 3, false));
    EXPECT_FALSE(Exists("CUT.MPR"));
    EXPECT_FALSE(Exists("CUT.MPR.part"));
    EXPECT_TRUE(std::filesystem::is_empty(tree.write_dir()));
    // The same map whole afterwards arrives as it should.
    The_Wire() = Wire{};
    pieces.clear();
    for (int i = 0; i < 200; i++) pieces.push_back(Chunk(map, i));
    Host_Answers(Info("CUT.MPR", 38212), pieces, Node(1));
    // The same name succeeds right after the failure, so the cut transfer left nothing behind that
    // blocks a new one.
    ASSERT_TRUE(Get_File_From_Host(name, 3, false));
    EXPECT_EQ(Written("CUT.MPR"), map);
}

TEST_F(Transfer, ChunksFromAnyoneButTheHostAreIgnored) {
    std::string const map = tv2test::seeded_bytes(193, 12345);
    // The whole file from a third machine, then only its first chunk from the host: the guest
    // waits for the second and runs out of time.
    Host_Answers(Info("TWO.MPR", 193), {}, Node(1));
    The_Wire().peer = [this, map, step = 0]() mutable {
        std::vector<int> const seen = Commands();
        if (step == 0 && !seen.empty()) {
            The_Wire().queue.push_back({Info("TWO.MPR", 193), Node(1)});
            step = 1;
        } else if (step == 1 && seen.size() >= 2) {
            // These two chunks make up the whole file of 192 + 1 bytes. If the sender's address
            // were not checked, the transfer would succeed here.
            The_Wire().queue.push_back({Chunk(map, 0), Node(9)});
            The_Wire().queue.push_back({Chunk(map, 1), Node(9)});
            The_Wire().queue.push_back({Chunk(map, 0), Node(1)});
            step = 2;
        }
    };
    char name[514] = {};
    EXPECT_FALSE(Get_File_From_Host(name, 3, false));
    EXPECT_FALSE(Exists("TWO.MPR")) << "a cut transfer leaves no file";
    EXPECT_FALSE(Exists("TWO.MPR.part"));
}

TEST_F(Transfer, TheHostsNamesThatWouldWriteElsewhereAreRefused) {
    // The names climb to a parent folder, enter a subfolder, name a drive, use a backslash, are
    // too long, have another extension, or are empty.
    for (std::string const& bad :
         {std::string("../x.map"), std::string("a/b.map"), std::string("C:x.map"), std::string("a\\b.map"),
          std::string(200, 'n') + ".map", std::string("notes.txt"), std::string("")}) {
        The_Wire() = Wire{};
        std::string const map = tv2test::seeded_bytes(100, 12345);
        // The chunk is ready but is released only by an acknowledgement, so a refused name leaves
        // the wire with the request alone.
        Host_Answers(Info(bad, 100), {Chunk(map, 0)}, Node(1));
        char name[514] = {};
        EXPECT_FALSE(Get_File_From_Host(name, 3, false)) << bad;
        EXPECT_EQ(Commands(), std::vector<int>{REQ_SCENARIO}) << bad << ": no acknowledgement, no transfer";
        EXPECT_STREQ(name, "") << bad;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tree.write_dir()));
    // Letter case does not matter for the extension: MPR, Sed, bin, IMG and map all pass.
    for (char const* good : {"DEMO20.MPR", "RandMap.Sed", "Preview.bin", "RANDMAP.IMG", "x.map"})
        EXPECT_TRUE(Is_Transferable_Name(good)) << good;
}

TEST_F(Transfer, ASizeBeyondAnyMapOrOfNothingFailsAtOnce) {
    // A huge size, nothing at all, and one byte more than the largest size taken.
    for (unsigned size : {0x7FFFFFFFu, 0u, MAX_SIZE + 1}) {
        DWORD const before = The_Wire().ms;
        EXPECT_FALSE(Receive_Remote_File("BIG.MPR", size, 3, false)) << size;
        // At 16 for each pass, less than 1000 allows at most 62 service passes, so the refusal
        // cannot come from a timeout.
        EXPECT_LT(The_Wire().ms - before, 1000u) << "no wait";
    }
    EXPECT_FALSE(Exists("BIG.MPR"));
}

TEST_F(Transfer, TheHostAnnouncesAndSendsEveryChunkToEachPlayer) {
    struct Case {
        size_t size;
        int chunks;
    };
    // Exactly one full chunk, one byte more than that, and a size whose last chunk is short.
    for (Case c : {Case{192, 1}, Case{193, 2}, Case{38212, 200}}) {
        The_Wire() = Wire{};
        std::string const map = tv2test::seeded_bytes(c.size, 12345);
        tree.write_file("SEND.MPR", map);
        tv2port::paths_testing::forget_listings();
        // Both guests acknowledge the announcement.
        The_Wire().peer = [this, step = 0]() mutable {
            if (step == 0 && !Commands().empty()) {
                The_Wire().queue.push_back({Packet(FILE_INFO_ACK, PACKET), Node(2)});
                The_Wire().queue.push_back({Packet(FILE_INFO_ACK, PACKET), Node(3)});
                step = 1;
            }
        };
        ASSERT_TRUE(Send_Remote_File("SEND.MPR", 3, true, false)) << c.size;
        std::vector<Sent> const& sent = The_Wire().sends;
        // Two announcements, then each chunk once for each of the two guests: 200 chunks make 402
        // packets.
        ASSERT_EQ(sent.size(), size_t(2 + 2 * c.chunks)) << c.size;
        for (int who = 0; who < 2; who++) {
            Sent const& info = sent[size_t(who)];
            EXPECT_EQ(info.to_name, who == 0 ? "Bob" : "Cy");
            EXPECT_EQ(Get32(info.bytes.data()), unsigned(FILE_INFO));
            EXPECT_EQ(Get32(info.bytes.data() + SIZE_AT), unsigned(c.size));
            EXPECT_STREQ(reinterpret_cast<char const*>(info.bytes.data() + FILE_NAME_AT), "SEND.MPR");
            EXPECT_STREQ(reinterpret_cast<char const*>(info.bytes.data() + NAME_AT), "Guest");
        }
        std::string rebuilt;
        for (int j = 0; j < c.chunks; j++) {
            for (int who = 0; who < 2; who++) {
                // Each chunk goes to both guests before the next one starts, so chunk 1 for Cy is
                // packet 2 + 2 * 1 + 1 = 5.
                Sent const& s = sent[size_t(2 + 2 * j + who)];
                ASSERT_EQ(s.bytes.size(), size_t(CHUNK_PACKET));
                EXPECT_EQ(Get32(s.bytes.data()), unsigned(FILE_CHUNK));
                EXPECT_EQ(int(s.bytes[INDEX_AT] | s.bytes[INDEX_AT + 1] << 8), j);
                int const bytes = s.bytes[LENGTH_AT] | s.bytes[LENGTH_AT + 1] << 8;
                EXPECT_EQ(bytes, std::min(192, int(c.size) - j * 192));
                // Both guests get the same bytes, so only Bob's copies are joined. Adding Cy's
                // would double the file.
                if (who == 0)
                    rebuilt.append(reinterpret_cast<char const*>(s.bytes.data() + DATA_AT), size_t(bytes));
            }
        }
        EXPECT_EQ(rebuilt, map) << c.size;
    }
}

TEST_F(Transfer, TheHostSendsOnlyToTheListedPlayersAndRefusesAnEmptyOrMissingFile) {
    tree.write_file("SEND.MPR", tv2test::seeded_bytes(10, 12345));
    tree.write_file("EMPTY.MPR", "");
    tv2port::paths_testing::forget_listings();
    // The requesters are indexes into Session.Players, where 0 is Guest, 1 is Bob and 2 is Cy.
    Session.ScenarioRequesters[0] = 2;
    Session.ScenarioRequesterCount = 1;
    // With the third argument false only the listed requesters are served. No peer is set, so the
    // acknowledgement does not come and the file is sent all the same.
    ASSERT_TRUE(Send_Remote_File("SEND.MPR", 3, false, false));
    // Ten bytes fit into one chunk: one announcement and one chunk.
    ASSERT_EQ(The_Wire().sends.size(), 2u);
    for (Sent const& s : The_Wire().sends) EXPECT_EQ(s.to_name, "Cy");
    The_Wire().sends.clear();
    EXPECT_FALSE(Send_Remote_File("EMPTY.MPR", 3, true, false));
    EXPECT_FALSE(Send_Remote_File("ABSENT.MPR", 3, true, false));
    EXPECT_TRUE(The_Wire().sends.empty());
}

TEST_F(Transfer, ALocalMapIsTheListedOneOfTheNameSizeAndDigestButNeverTheGeneratedMap) {
    std::string const map = "[Digest]\n1=d41d8cd9\n\n[Basic]\nName=Local\n";
    std::string const generated = "[Digest]\n1=5eed\n\n[Basic]\nName=Generated\n";
    tree.write_file("LOCAL.MPR", map);
    tree.write_file("RandMap.Sed", generated);
    tv2port::paths_testing::forget_listings();
    // Has the same digest as the local map and stands before it in the list, so a match on the
    // digest alone would pick the wrong one.
    MultiMission other("OTHER.MPR", u"Other", "d41d8cd9", false, nullptr, 2, 8);
    MultiMission local("LOCAL.MPR", u"Local", "d41d8cd9", false, nullptr, 2, 8);
    // Its name, size and digest all agree with the file, yet the cases below expect it to be
    // passed over, whatever the letter case.
    MultiMission random("RandMap.Sed", u"Random", "5eed", false, nullptr, 2, 8);
    Session.Scenarios.Add(&other);
    Session.Scenarios.Add(&local);
    Session.Scenarios.Add(&random);
    struct Case {
        char const* name;
        unsigned size;
        // Null and an empty text both mean that no digest is known. Then the name and the size
        // decide.
        char const* digest;
        char const* found;
    };
    unsigned const size = unsigned(map.size());
    unsigned const generated_size = unsigned(generated.size());
    for (Case c :
         {Case{"LOCAL.MPR", size, "d41d8cd9", "LOCAL.MPR"}, Case{"local.mpr", size, "d41d8cd9", "LOCAL.MPR"},
          Case{"LOCAL.MPR", size, "", "LOCAL.MPR"}, Case{"LOCAL.MPR", size, nullptr, "LOCAL.MPR"},
          Case{"LOCAL.MPR", size + 1, "d41d8cd9", nullptr}, Case{"LOCAL.MPR", size, "d41d8cd8", nullptr},
          Case{"NONE.MPR", size, "", nullptr}, Case{"RandMap.Sed", generated_size, "5eed", nullptr},
          Case{"RANDMAP.SED", generated_size, "", nullptr},
          Case{"randmap.sed", generated_size, nullptr, nullptr}}) {
        // The name is both input and output: a match writes the listed spelling into it, so
        // "local.mpr" comes back as "LOCAL.MPR". Without a match it stays as it was.
        char name[64] = {};
        std::strcpy(name, c.name);
        bool const found = Find_Local_Scenario(name, c.size, c.digest);
        EXPECT_EQ(found, c.found != nullptr)
            << c.name << " " << c.size << " " << (c.digest ? c.digest : "(none)");
        EXPECT_STREQ(name, c.found != nullptr ? c.found : c.name) << c.name;
    }
    char name[64] = "LOCAL.MPR";
    // The list holds the addresses of three local objects, so it must be emptied before this test
    // returns.
    Session.Scenarios.Clear();
    EXPECT_FALSE(Find_Local_Scenario(name, size, "")) << "an empty map list finds nothing";
}

TEST(TransferTimeouts, TheInternetWaitsThreeTimesAsLong) {
    // Type 4 is the long one: 3 * 3600 = 10800.
    EXPECT_EQ(Send_Timeout_For_Type(4), 10800);
    for (int type : {0, 1, 2, 3, 5}) EXPECT_EQ(Send_Timeout_For_Type(type), 3600) << type;
}

namespace filexfer_cases {

// Lobby players carry an address as well as a name, since a guest's packets are told apart by the
// node they come from.
void Add_Lobby_Player(char const* name, IPXAddressClass address) {
    auto* node = new NodeNameType;
    for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
    node->Address = address;
    Session.LobbyPlayers.Add(node);
}

// Adds what the preview code needs to the base fixture: a lobby of three in which the local player
// is the host, a memory display and a picture to send.
class PreviewTransfer : public Transfer {
protected:
    void SetUp() override {
        Transfer::SetUp();
        tv2test::Start_Memory_Display();
        Add_Lobby_Player("Host", Node(1));
        Add_Lobby_Player("Bob", Node(2));
        Add_Lobby_Player("Cy", Node(3));
        Session.HostAddress = Node(1);
        // The local handle equals the first lobby player's name, so this side is the host.
        std::strcpy(Session.Handle, "Host");
        MultiplayerMapPreview = new MapPreviewClass;
        MultiplayerMapPreview->Image = new DSurface(40, 24, 1);
        // Red grows with x and green with y, up to 234 and 230, so both stay within a byte and a
        // shifted or mirrored picture would differ.
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 40; x++)
                MultiplayerMapPreview->Image->Put_Pixel(
                    Point2D{x, y}, int(DSurface::Pack(unsigned(x * 6), unsigned(y * 10), 64)));
    }
    void TearDown() override {
        for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
        Session.LobbyPlayers.Clear();
        delete MultiplayerMapPreview;
        // Cleared so that the next test does not start with a deleted preview.
        MultiplayerMapPreview = nullptr;
        Transfer::TearDown();
    }
};

} // namespace filexfer_cases

TEST_F(PreviewTransfer, TheHostsUploadReachesAGuestAsThePalettedPicture) {
    // The host: Bob acknowledges twice, a stranger once, then Cy: each guest counts once.
    The_Wire().peer = [step = 0]() mutable {
        if (step == 0 && !The_Wire().sends.empty()) {
            // After Bob's second packet there are already two acknowledgements, but only one guest
            // has answered. Node 9 is not in the lobby, so the wait may end only with Cy's.
            for (unsigned char who : {2, 2, 9, 3}) The_Wire().queue.push_back({Packet(26, 455), Node(who)});
            step = 1;
        }
    };
    Send_Preview_To_Guests();
    // A copy and not a reference, because the wire is reset below for the guest's half.
    std::vector<Sent> const sent = The_Wire().sends;
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Get32(sent[0].bytes.data()), 25u);
    EXPECT_STREQ(reinterpret_cast<char const*>(sent[0].bytes.data() + 4), "Host");
    EXPECT_EQ(sent[0].to_name, "Bob");
    EXPECT_EQ(sent[1].to_name, "Cy");
    EXPECT_EQ(Get32(sent[2].bytes.data()), unsigned(FILE_INFO)) << "the file follows the acknowledgements";
    EXPECT_STREQ(reinterpret_cast<char const*>(sent[2].bytes.data() + FILE_NAME_AT), "Preview.bin");
    std::string const file = Written("Preview.bin");
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(Get32(sent[2].bytes.data() + SIZE_AT), unsigned(file.size()));
    int size = 0;
    std::unique_ptr<unsigned char[]> paletted(MultiplayerMapPreview->Create_Paletted_Preview(64, size));
    // The file begins with the length of the paletted picture in four bytes.
    EXPECT_EQ(Get32(reinterpret_cast<unsigned char const*>(file.data())), unsigned(size));

    // The guest: the host's upload arrives as that file's chunks.
    std::unique_ptr<DSurface> host_picture;
    {
        MapPreviewClass expected;
        expected.Create_Preview_Surface(paletted.get(), size);
        host_picture.reset(expected.Image);
        // host_picture owns the surface now. Clearing the pointer keeps the dying preview from
        // reaching it.
        expected.Image = nullptr;
    }
    // Host and guest share one folder here, so the host's file has to go first. Otherwise the
    // guest could find it without any transfer.
    std::filesystem::remove(tree.write_dir() + "/Preview.bin");
    tv2port::paths_testing::forget_listings();
    The_Wire() = Wire{};
    std::vector<std::vector<unsigned char>> chunks;
    for (int i = 0; i * CHUNK < int(file.size()); i++) chunks.push_back(Chunk(file, i));
    The_Wire().peer = [this, file, chunks, step = 0]() mutable {
        std::vector<int> const seen = Commands();
        if (step == 0 && std::count(seen.begin(), seen.end(), int(REQ_SCENARIO)) > 0) {
            The_Wire().queue.push_back({Info("Preview.bin", unsigned(file.size())), Node(1)});
            step = 1;
        } else if (step == 1 && std::count(seen.begin(), seen.end(), int(FILE_INFO_ACK)) > 0) {
            for (auto const& c : chunks) The_Wire().queue.push_back({c, Node(1)});
            step = 2;
        }
    };
    delete MultiplayerMapPreview;
    // Starts from no preview, so the picture checked below can only come from the download.
    MultiplayerMapPreview = nullptr;
    Receive_Random_Map_Preview();
    EXPECT_EQ(Get32(The_Wire().sends.at(0).bytes.data()), 26u) << "the guest says it is ready";
    EXPECT_TRUE(The_Wire().sends.at(0).to.Is_Same_Node(Node(1)));
    ASSERT_NE(MultiplayerMapPreview, nullptr);
    ASSERT_NE(MultiplayerMapPreview->Image, nullptr);
    // The paletted picture has half the size each way: 40 by 24 becomes 20 by 12.
    ASSERT_EQ(MultiplayerMapPreview->Image->Get_Width(), 20);
    ASSERT_EQ(MultiplayerMapPreview->Image->Get_Height(), 12);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(MultiplayerMapPreview->Image->Get_Pixel(Point2D{x, y}),
                      host_picture->Get_Pixel(Point2D{x, y}))
                << x << "," << y;
}

// In the lobby the game's player list is not made yet: the upload and its file go to the lobby's
// guests.
TEST_F(PreviewTransfer, InTheLobbyTheUploadAndItsFileGoToTheLobbysGuests) {
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    // With this list empty, names in the packets can only come from Session.LobbyPlayers. The base
    // TearDown copes with an empty list.
    Session.Players.Clear();
    Session.InLobby = 1;
    The_Wire().peer = [step = 0]() mutable {
        // Waits for both announcements before the guests say they are ready, so packets 0 and 1
        // are the upload's and the file's begin at 2.
        if (step == 0 && The_Wire().sends.size() >= 2) {
            for (unsigned char who : {2, 3}) The_Wire().queue.push_back({Packet(26, 455), Node(who)});
            step = 1;
        }
    };
    Send_Preview_To_Guests();
    // Session is global, so the flag goes back before the checks, where a failing ASSERT could
    // leave the test early.
    Session.InLobby = 0;
    std::vector<Sent> const sent = The_Wire().sends;
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Get32(sent[0].bytes.data()), 25u);
    EXPECT_EQ(sent[0].to_name, "Bob");
    EXPECT_EQ(sent[1].to_name, "Cy");
    for (size_t i : {size_t(2), size_t(3)}) {
        EXPECT_EQ(Get32(sent[i].bytes.data()), unsigned(FILE_INFO)) << i;
        EXPECT_STREQ(reinterpret_cast<char const*>(sent[i].bytes.data() + FILE_NAME_AT), "Preview.bin");
    }
    EXPECT_EQ(sent[2].to_name, "Bob");
    EXPECT_EQ(sent[3].to_name, "Cy");
}

TEST_F(PreviewTransfer, AHostAloneSendsNothingAndAFailedDownloadLeavesNoPreview) {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
    Session.LobbyPlayers.Clear();
    // The host is the only entry, so there is nobody to wait for and the call returns without
    // sending.
    Add_Lobby_Player("Host", Node(1));
    Send_Preview_To_Guests();
    EXPECT_TRUE(The_Wire().sends.empty());
    // No host answers: the download fails and the preview stays as it was.
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
    Receive_Random_Map_Preview();
    EXPECT_EQ(MultiplayerMapPreview, nullptr);
}

TEST_F(PreviewTransfer, HostAndLocalNamesCompareExactly) {
    std::u16string const host = u"Host";
    // One past the end of the string is its closing zero, which has to be copied too.
    std::copy(host.begin(), host.end() + 1, Session.LobbyGameName);
    struct Row {
        char16_t const* name;
        bool host, local;
    } const rows[] = {{u"Host", true, true},  {u"host", false, false},  {u"HOST", false, false},
                      {u"Hos", false, false}, {u"Hosts", false, false}, {u"", false, false}};
    for (Row const& row : rows) {
        EXPECT_EQ(Is_Host_Name(row.name), row.host) << "host name";
        EXPECT_EQ(Is_Local_Name(row.name), row.local) << "local name";
    }
    EXPECT_FALSE(Is_Host_Name(nullptr));
    EXPECT_TRUE(Is_Host());
    EXPECT_TRUE(UI::Is_Host_Player(0));
    EXPECT_FALSE(UI::Is_Host_Player(1));
    // The lobby has three players, so 3 is the first index past the list.
    EXPECT_FALSE(UI::Is_Host_Player(3)) << "past the list";
    EXPECT_FALSE(UI::Is_Host_Player(-1));
    std::strcpy(Session.Handle, "Bob");
    // Being the host depends on the local handle: the same lobby gives another answer once the
    // local player is called Bob.
    EXPECT_FALSE(Is_Host());
    EXPECT_TRUE(Is_Local_Name(u"Bob"));
    Session.LobbyGameName[0] = 0;
}

#if TV2_EDITION_QM
TEST_F(PreviewTransfer, TheHostsStartPositionsReachTheGuestBeforeThePreview) {
    std::u16string const host = u"Host";
    std::copy(host.begin(), host.end() + 1, Session.LobbyGameName);
    Scen = new ScenarioClass;
    // The generated map: its frame, two starts (preview pixels) and their waypoint cells.
    int const frame[4] = {3, 4, 50, 40};
    // Each position packs y into the upper 32 bits and x into the lower, so the first is x 10, y
    // 20 and appears as "10,20" in the text.
    long long const positions[8] = {(20LL << 32) | 10, (40LL << 32) | 30};
    // Only two of the eight cells are given. The text still has room for all eight starts and
    // fills the unused ones with zeros.
    Cell const cells[8] = {Cell(61, 62), Cell(71, 72)};
    Set_Random_Map_Start_Positions(frame, 2, positions, cells);
    Scen->Set_Waypoint(0, Cell(61, 62));
    Scen->Set_Waypoint(1, Cell(71, 72));
    The_Wire().peer = [step = 0]() mutable {
        // Four packets come before the guests answer: the options text for each of the two, then
        // the upload's announcement for each.
        if (step == 0 && The_Wire().sends.size() >= 4) {
            for (unsigned char who : {2, 3}) The_Wire().queue.push_back({Packet(26, 455), Node(who)});
            step = 1;
        }
    };
    Session.LobbyIsHost = 1;
    Send_Preview_To_Guests();
    Session.LobbyIsHost = 0;
    std::vector<Sent> const sent = The_Wire().sends;
    ASSERT_GE(sent.size(), 4u);
    // One options text to each guest, then the upload's announcement.
    char const expected[] =
        "W3,4,50,40,2,10,20,61,62,30,40,71,72,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    for (int i = 0; i < 2; i++) {
        // The options packet: command 23, the text from byte 47.
        std::vector<unsigned char> const& bytes = sent[size_t(i)].bytes;
        ASSERT_EQ(bytes.size(), 455u);
        EXPECT_EQ(Get32(bytes.data()), 23u);
        EXPECT_STREQ(reinterpret_cast<char const*>(bytes.data() + 47), expected);
        // The options text goes out by address, not by name, so it is checked against Bob's node 2
        // and Cy's node 3.
        EXPECT_TRUE(sent[size_t(i)].to.Is_Same_Node(Node(static_cast<unsigned char>(2 + i))));
    }
    EXPECT_EQ(Get32(sent[2].bytes.data()), 25u);

    // The guest: the host's text fills the scenario's record of the generated map.
    Clear_Random_Map_Start_Positions();
    // A new scenario makes sure that the values checked below come from the decoded text and not
    // from the host's half.
    delete Scen;
    Scen = new ScenarioClass;
    JoinState = 2;
    // After the W come the frame (x, y, width, height), the number of starts, and then four
    // numbers for each of eight starts: preview x and y, cell x and y. That makes 5 + 8 * 4 = 37
    // numbers. The third start here is 5,6 with the cell 15,16.
    DecodePubGameopt("W7,8,90,80,3,1,2,11,12,3,4,13,14,5,6,15,16,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                     "Host");
    EXPECT_EQ(Scen->StartX, 7);
    EXPECT_EQ(Scen->StartY, 8);
    EXPECT_EQ(Scen->Width, 90);
    EXPECT_EQ(Scen->Height, 80);
    EXPECT_EQ(Scen->NumberStartingPoints, 3);
    EXPECT_EQ(Scen->HeaderWaypoints[2].X, 5);
    EXPECT_EQ(Scen->HeaderWaypoints[2].Y, 6);
    EXPECT_TRUE(Scen->RandomStartCells[1] == Cell(13, 14));
    // The first start is x 1, y 2, packed with y in the upper half.
    EXPECT_EQ(Get_Random_Map_Start_Position(0), (2LL << 32) | 1);
    // Not from the host, short, or more starts than a map has: nothing changes.
    for (auto const& [text, sender] : std::initializer_list<std::pair<char const*, char const*>>{
             {"W1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "Bob"},
             {"W1,1,1,1,1", "Host"},
             {"W1,1,1,1,9,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "Host"}}) {
        DecodePubGameopt(text, sender);
        // Each refused text begins with 1, so a StartX that is still 7 shows that not even its
        // first number was taken over.
        EXPECT_EQ(Scen->StartX, 7) << text << " from " << sender;
        EXPECT_EQ(Scen->NumberStartingPoints, 3) << text << " from " << sender;
    }
    // These are globals that other tests share, so the join state, the start positions, the
    // scenario and the lobby's name are all put back.
    JoinState = 0;
    Clear_Random_Map_Start_Positions();
    delete Scen;
    Scen = nullptr;
    Session.LobbyGameName[0] = 0;
}
#endif
