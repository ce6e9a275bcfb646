// The co-operative score screens: the time and difficulty texts, the order of the rows, the
// readiness of the counted players, and the commands on the network: who may send them, the chat
// line and the host's slider.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/skirmish.h"
#include "game/campscor.h"
#include "game/mainloop.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/netgameopt.h"
#include "graphics/videomode.h"
#include "net/ipx.h"
#include "winport/user32/window.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/paths.h"

// What the screens send, recorded.
namespace {
// One recorded packet. The command is decoded from the first four bytes, and the whole packet is
// copied as well, because the sender's buffer may be gone when a test reads fields at their
// offsets.
struct Sent {
    int command;
    int length;
    std::string to;
    std::vector<unsigned char> bytes;
};
// Shared by all the tests, so SetUp empties it. Tests also clear it between steps, so that a count
// such as 2 covers just the step that follows.
std::vector<Sent> SentPackets;
} // namespace

// The linker's wrap option sends calls of the mangled name here. The part after __wrap_ has to
// match the method's mangled signature exactly, extern "C" keeps this name from being mangled
// again, and the first parameter takes the place of this.
extern "C" bool __wrap__ZN15IPXManagerClass27Send_Global_Message_To_NameEPKvibPKc(IPXManagerClass*,
                                                                                  void const* buffer,
                                                                                  int length, bool,
                                                                                  char const* name) {
    auto const* bytes = static_cast<unsigned char const*>(buffer);
    int command;
    // Copied rather than cast, since a byte buffer need not be aligned for an int. The packet must
    // have at least four bytes.
    std::memcpy(&command, bytes, 4);
    SentPackets.push_back({command, length, name, std::vector<unsigned char>(bytes, bytes + length)});
    return true;
}

// The network as the co-op screen's loop sees it: a script run on each call.
namespace {
// An empty function means a silent network: the wrapper below then returns false. Scripts capture
// a test's locals by reference, so the function must be emptied before those locals go away.
std::function<bool(void*, int&, IPXAddressClass&, unsigned short&)> Incoming;
// Raised before the script runs, so a script sees 1 on its first call. It goes on counting across
// screens, so each test that uses it sets it to 0 first.
int IncomingCalls = 0;
} // namespace

extern "C" bool __wrap__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(
    IPXManagerClass*, void* buffer, int& length, IPXAddressClass& address, unsigned short& product) {
    IncomingCalls++;
    return Incoming ? Incoming(buffer, length, address, product) : false;
}

namespace {

// Treats the game's 16-bit characters as char16_t, so that a result can be compared with a u""
// literal. The text must end with a zero.
std::u16string Text(WCHAR const* text) {
    return std::u16string(reinterpret_cast<char16_t const*>(text));
}

// Adds a player to the session. The order of the calls matters: the first one added is Players[0],
// the local player, and in the QM edition also holds slot 0, the host's. TearDown deletes the
// nodes.
NodeNameType* Player(char const* name, unsigned char node_byte) {
    auto* node = new NodeNameType;
    // The loop stops before the terminator, so the text ends where Name already holds zeros.
    for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
    // The one address byte that differs between players. Address() sets the same byte, so
    // Address(2) is the address of a player made with node byte 2.
    node->Address.Node[5] = node_byte;
    Session.Players.Add(node);
#if TV2_EDITION_QM
    // The players hold the lobby's slots in the session's order.
    Slots[Session.Players.Count() - 1] = node;
#endif
    return node;
}

// Builds a packet as it would arrive: the command in the first four bytes and the sender's name at
// its offset. The zero fill ends the name and leaves the other fields 0. The length must reach
// past the end of the name.
std::vector<unsigned char> Packet(int command, char const* sender, int length = SCORE_SHORT_PACKET) {
    std::vector<unsigned char> packet(size_t(length), 0);
    std::memcpy(packet.data(), &command, 4);
    std::memcpy(packet.data() + SCORE_SENDER_OFFSET, sender, std::strlen(sender));
    return packet;
}

IPXAddressClass Address(unsigned char node_byte) {
    IPXAddressClass address;
    address.Node[5] = node_byte;
    return address;
}

} // namespace

// A string file of the labels the screens show.
struct ScoreFolderFiles : FileSourceClass {
    explicit ScoreFolderFiles(tv2test::TempDir const& dir) : Dir(dir) {}
    bool Read_File(char const* name, bool, std::vector<unsigned char>& contents, size_t max_size) override {
        std::string text = tv2test::read_file(Dir.file(name));
        contents.assign(text.begin(), text.end());
        // A file that is larger than max_size counts as unreadable, although contents has been
        // filled by then. A caller should look at the result first.
        return tv2test::exists(Dir.file(name)) && contents.size() <= max_size;
    }
    bool Is_Available(char const* name, bool) override { return tv2test::exists(Dir.file(name)); }
    // A reference, so the directory must outlive this object.
    tv2test::TempDir const& Dir;
};

class ScoreScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Labels made this way have their own name as text, which is why the tests expect results
        // such as "Level TXT_DIFFICULTY_EASY". The three labels added below need real formats,
        // because numbers or texts are put into them.
        tv2test::CsfFile file = tv2test::simple_csf(
            {"GUI:Blank", "GUI:Difficulty", "TXT_COMPUTER", "TXT_DIFFICULTY_BRUTAL", "TXT_DIFFICULTY_EASY"});
        file.labels.push_back({"TXT_TIME_FORMAT_HOURS", {tv2test::CsfValue(u"%d:%02d:%02d")}});
        file.labels.push_back({"GUI:DifficultyString", {tv2test::CsfValue(u"Level %s")}});
        file.labels.push_back({"GUI:CampaignLabel", {tv2test::CsfValue(u"Campaign %d")}});
        Dir.write("game.csf", file.bytes());
        // Must be set before LoadFile, which finds the string file in the temporary directory
        // through it.
        FoundationFiles = &Files;
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
        SentPackets.clear();
        // The slider's send interval and pending value outlive a test, so a move left over from an
        // earlier one could otherwise delay or add a packet.
        Campaign_Score_Slider_Reset();
        CampaignScoreDone = false;
        // The order fixes the indices: HouseTypes[0] is the type House() gives to players and
        // computers, and HouseTypes[1] becomes the passive one.
        new HouseTypeClass("Alpha");
        new HouseTypeClass("Special");
        HouseTypes[1]->MultiplayPassive = true;
    }
    void TearDown() override {
        StringTable::Unload();
        FoundationFiles = nullptr;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        // The list holds bare pointers, so the nodes are deleted one by one before it is cleared.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Options = GameOptionsType{};
        ScoreCount = 0;
        // In the QM edition Player() stored pointers to the nodes in Slots. Those nodes have just
        // been deleted, so the lobby's entries and slots are set up again before another test
        // looks at them.
        Init_Lobby_Entries();
    Fill_Slots();
#if TV2_EDITION_QM
        // The state of the start handshake is global too. A start left announced would make the
        // next test's guest acknowledge settings that it should only store.
        ScoreStartAnnounced = false;
        ScoreStartAcks = 0;
        CampaignDifficulty = -1;
        ScoreIsReady = false;
#endif
    }
    // Makes a house of the ordinary type. Its points become Score[0] of its row after
    // Tally_Scores, and its name is what ties a packet's sender to a row. Houses are created in
    // row order, so the first one made is row 0 of CampaignScores.
    static HouseClass* House(char const* name, bool human, int points) {
        auto* house = new HouseClass(HouseTypes[0]);
        house->IsHuman = human;
        for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
        house->Points = points;
        return house;
    }
    // The co-operative screen's game: Ann and Bob, both human, and a computer scoring between them.
    static void Ann_Bob_And_The_Computer(tv2test::DialogResources& resources);
    // Declared before Files, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    tv2test::TempDir Dir;
    ScoreFolderFiles Files{Dir};
};

TEST_F(ScoreScreens, TimeAndDifficultyTexts) {
    // The first case is 3600 seconds, one hour. 3725 is 1 * 3600 + 2 * 60 + 5, hence 1:02:05.
    // 359999 is the last value that fits in 99:59:59; one second more stays at that text instead
    // of becoming 100:00:00, and a negative time is shown as zero.
    struct Case {
        int seconds;
        char16_t const* text;
    } const times[] = {{216000 / 60, u"1:00:00"}, {0, u"0:00:00"},       {3725, u"1:02:05"},
                       {359999, u"99:59:59"},     {360000, u"99:59:59"}, {-5, u"0:00:00"}};
    for (Case const& c : times) {
        WCHAR text[32];
        Campaign_Score_Format_Time(text, 32, c.seconds);
        EXPECT_EQ(Text(text), c.text) << c.seconds;
        // The end screen has its own formatter, which must agree with the first on the same
        // inputs, limits included.
        Campaign_End_Score_Format_Time(text, 32, c.seconds);
        EXPECT_EQ(Text(text), c.text) << c.seconds;
    }
    Campaign_Score_Format_Time(nullptr, 32, 5); // no buffer: nothing written

    // Levels 0 and 2 give their names inside the "Level %s" text. Outside the known levels the end
    // flag decides: with it the text is the blank label, without it the bare difficulty label
    // followed by a colon and a space.
    struct Level {
        int difficulty;
        bool end;
        char16_t const* text;
    } const levels[] = {{0, false, u"Level TXT_DIFFICULTY_EASY"},
                        {2, true, u"Level TXT_DIFFICULTY_BRUTAL"},
                        {3, true, u"GUI:Blank"},
                        {3, false, u"GUI:Difficulty: "},
                        {-1, true, u"GUI:Blank"}};
    for (Level const& l : levels) {
        WCHAR text[64];
        Campaign_Score_Difficulty_Text(text, 64, l.difficulty, l.end);
        EXPECT_EQ(Text(text), l.text) << l.difficulty;
    }
}

TEST_F(ScoreScreens, RowsInScoreOrderAndWhoMustBeReady) {
    House("Ann", true, 50);
    House("TXT_COMPUTER", false, 80);
    House("Bob", true, 90);
    House("TXT_COMPUTER", false, 50);
    new HouseClass(HouseTypes[1]); // passive: never a row
    DynamicVectorClass<MPlayerScoreType*> given;
    // The list passed in is empty, so the rows come from the houses. In the QM edition the
    // computers are left out, which gives 2 rows here instead of 4.
    Tally_Scores(given);
    Campaign_Score_Sort();
#if TV2_EDITION_QM
    ASSERT_EQ(ScoreCount, 2) << "the expansion counts the humans only";
    EXPECT_EQ(Text(reinterpret_cast<WCHAR const*>(CampaignSortedScores[0]->Name)), u"Bob");
#else
    ASSERT_EQ(ScoreCount, 4);
    // Points 90, 80, 50 and 50. Ann and the second computer are equal, and Ann's house was made
    // first, so she stays ahead: the sort has to be stable.
    char16_t const* const order[] = {u"Bob", u"TXT_COMPUTER", u"Ann", u"TXT_COMPUTER"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Text(reinterpret_cast<WCHAR const*>(CampaignSortedScores[i]->Name)), order[i]) << i;
    }
    EXPECT_EQ(CampaignSortedScores[3]->Score[0], 50) << "equal scores keep the houses' order";
    // Sorting arranges pointers and leaves CampaignScores in house order. Ann is the first house,
    // so the third sorted row still points to row 0. The readiness calls below use these unsorted
    // indices, not the places on the screen.
    EXPECT_EQ(CampaignSortedScores[2], &CampaignScores[0]);
    // Two computer players and two humans: only the humans must become ready.
    Campaign_Score_Open_Ready();
    EXPECT_FALSE(Campaign_Score_All_Ready());
    // Rows 1 and 3 are the computers. They start out ready, because nobody could ever press a
    // button for them.
    EXPECT_TRUE(Campaign_Score_Is_Ready(1));
    EXPECT_TRUE(Campaign_Score_Is_Ready(3));
    // Row 0 is Ann and row 2 is Bob. One of them alone must not complete the set, which the check
    // in between proves.
    Campaign_Score_Set_Ready(0, true);
    EXPECT_FALSE(Campaign_Score_All_Ready());
    Campaign_Score_Set_Ready(2, true);
    EXPECT_TRUE(Campaign_Score_All_Ready());
#endif
    // The argument is the number of rows that have to become ready: rows 0 to 2 are cleared, and
    // the rest are marked ready so that unused rows cannot hold up the screen.
    Campaign_Score_Reset_Ready(3);
    for (int i = 0; i < SCORE_ROWS; i++) EXPECT_EQ(Campaign_Score_Is_Ready(i), i >= 3) << i;
}

TEST_F(ScoreScreens, CommandsCountOnlyFromTheirSenders) {
    Player("Ann", 1);
    Player("Bob", 2);
    Player("Cyd", 3);
    House("Ann", true, 1);
    House("Bob", true, 2);
    DynamicVectorClass<MPlayerScoreType*> given;
    Tally_Scores(given);
    Campaign_Score_Reset_Ready(2);
    int const bob = 1; // the houses' order, and Bob's slot
    // The expansion's ready mark is 38 (its 35 acknowledges a start).
    int const ready = TV2_EDITION_QM ? SCORE_READY : SCORE_READY_ACK;

    // The cases build on each other, since Bob's mark carries over from one to the next. He
    // becomes ready in the second and is cleared in the third, so an ignored command shows up as a
    // mark that has not moved. The last one has Bob's address but a name that no player has.
    struct Case {
        int command;
        char const* sender;
        unsigned char from;
        ScoreReceiveType result;
        bool bob_ready;
    } const cases[] = {
        {SCORE_NOT_READY, "Bob", 3, SCORE_IGNORED, false}, // Cyd's address under Bob's name
        {ready, "Bob", 2, SCORE_HANDLED, true},
        {SCORE_NOT_READY, "Bob", 2, SCORE_HANDLED, false},
        {SCORE_KEEP_ALIVE, "Bob", 2, SCORE_IGNORED, false},
        {ready, "Nobody", 2, SCORE_IGNORED, false},
    };
    for (Case const& c : cases) {
        std::vector<unsigned char> const packet = Packet(c.command, c.sender);
        EXPECT_EQ(Campaign_Score_Receive(packet.data(), int(packet.size()), Address(c.from), nullptr, 0),
                  c.result)
            << c.command << " " << c.sender;
        EXPECT_EQ(Campaign_Score_Is_Ready(bob), c.bob_ready) << c.command;
    }
    // Same command, name and address as the accepted case, one byte shorter: the length alone
    // makes it ignored.
    std::vector<unsigned char> const short_packet = Packet(ready, "Bob", SCORE_SHORT_PACKET - 1);
    EXPECT_EQ(Campaign_Score_Receive(short_packet.data(), int(short_packet.size()), Address(2), nullptr, 0),
              SCORE_IGNORED);

    // Only the quitter's own entry goes.
    std::vector<unsigned char> const quit = Packet(SCORE_QUIT, "Cyd");
    // Cyd's name from Bob's address. Without the address check one player could remove another, so
    // all three must still be there.
    EXPECT_EQ(Campaign_Score_Receive(quit.data(), int(quit.size()), Address(2), nullptr, 0), SCORE_IGNORED);
    EXPECT_EQ(Session.Players.Count(), 3);
    EXPECT_EQ(Campaign_Score_Receive(quit.data(), int(quit.size()), Address(3), nullptr, 0), SCORE_HANDLED);
    ASSERT_EQ(Session.Players.Count(), 2);
    EXPECT_EQ(Text(Session.Players[1]->Name), u"Bob");
#if TV2_EDITION_QM
    EXPECT_EQ(Slots[2], LobbyOpenEntry) << "the quitter's slot opens";
    EXPECT_TRUE(Is_Real_Player_Entry(Slots[1]));
#endif

#if !TV2_EDITION_QM
    // In this edition SCORE_READY is not a single player's mark but the word that everybody is
    // ready. It ends the screen, while the mark itself travels as SCORE_READY_ACK.
    std::vector<unsigned char> const all = Packet(SCORE_READY, "Bob");
    EXPECT_EQ(Campaign_Score_Receive(all.data(), int(all.size()), Address(2), nullptr, 0), SCORE_LEAVE);
    EXPECT_TRUE(CampaignScoreDone);
#else
    // A chat line fills its whole field: the text ends there.
    std::vector<unsigned char> chat = Packet(SCORE_CHAT, "Bob", SCORE_PACKET_SIZE);
    // Writes 20 letters more than the field holds, so there is no zero at its end. A reader that
    // looked for a terminator would run on into those letters.
    for (int i = 0; i < SCORE_CHAT_LENGTH + 20; i++) {
        WCHAR const letter = u'x';
        std::memcpy(chat.data() + SCORE_CHAT_OFFSET + 2 * i, &letter, 2);
    }
    // Taken from the sender's wide name and written after the letters, so that the letters cannot
    // overwrite it wherever the two fields lie.
    unsigned const crc = Compute_Name_CRC_W(Session.Players[1]->Name);
    std::memcpy(chat.data() + SCORE_CHAT_CRC_OFFSET, &crc, 4);
    WCHAR shown[200];
    ASSERT_EQ(Campaign_Score_Receive(chat.data(), int(chat.size()), Address(2), shown, 200), SCORE_SHOW_CHAT);
    // The sender's name in brackets, then exactly SCORE_CHAT_LENGTH letters; the 20 extra ones are
    // missing.
    EXPECT_EQ(Text(shown), u"[Bob] " + std::u16string(SCORE_CHAT_LENGTH, u'x'));
#endif
}

TEST_F(ScoreScreens, ChatAndTheSliderOnTheNetwork) {
    Player("Ann", 1);
    Player("Bob", 2);
    // Three characters are the shortest line that is sent. The second argument is the colour, read
    // back from the packet further down.
    EXPECT_FALSE(Campaign_Score_Send_Chat(reinterpret_cast<WCHAR const*>(u"hi"), 3)) << "two characters";
    EXPECT_TRUE(SentPackets.empty());
    ASSERT_TRUE(Campaign_Score_Send_Chat(reinterpret_cast<WCHAR const*>(u"hey"), 3));
    // Two players but one packet: the local player, Ann, does not send to herself.
    ASSERT_EQ(SentPackets.size(), 1u);
    EXPECT_EQ(SentPackets[0].command, SCORE_CHAT);
    EXPECT_EQ(SentPackets[0].length, SCORE_PACKET_SIZE);
    EXPECT_EQ(SentPackets[0].to, "Bob") << "every other player";
    EXPECT_STREQ(reinterpret_cast<char const*>(SentPackets[0].bytes.data() + SCORE_SENDER_OFFSET), "Ann");
    // The text is made of 16-bit characters, so this byte is the low half of the first one.
    EXPECT_EQ(SentPackets[0].bytes[SCORE_CHAT_OFFSET], 'h');
    int color;
    std::memcpy(&color, SentPackets[0].bytes.data() + SCORE_CHAT_COLOR_OFFSET, 4);
    EXPECT_EQ(color, 3);

    // Five moves within 500 ms: once at once, once when the interval ends.
    SentPackets.clear();
    // The move at 1000 is sent at once and starts the 500 ms interval. The four moves from 1100 to
    // 1450 fall inside it and only replace the pending value, which becomes due at 1000 + 500 =
    // 1500.
    unsigned const times[] = {1000, 1100, 1200, 1300, 1450};
    int value = 0;
    for (unsigned now : times) {
        // The values run 0, 1, 2, 0, 1, so the last move leaves 1 as the value that the delayed
        // packet must carry.
        Campaign_Score_Slider_Changed(value++ % 3, now);
        Campaign_Score_Slider_Timer(now);
    }
    EXPECT_EQ(SentPackets.size(), 1u);
    // One millisecond before the interval ends, so nothing may go out yet. The next call, at 1500,
    // sends.
    Campaign_Score_Slider_Timer(1499);
    EXPECT_EQ(SentPackets.size(), 1u);
    Campaign_Score_Slider_Timer(1500);
    ASSERT_EQ(SentPackets.size(), 2u);
    Campaign_Score_Slider_Timer(2100);
    EXPECT_EQ(SentPackets.size(), 2u) << "nothing more is pending";
    for (Sent const& sent : SentPackets) EXPECT_EQ(sent.command, SCORE_SLOTS);
    EXPECT_EQ(static_cast<signed char>(SentPackets[1].bytes[SCORE_DIFFICULTY_OFFSET]), 1) << "the last value";
    int ai_country;
    std::memcpy(&ai_country, SentPackets[1].bytes.data() + 144, 4);
    EXPECT_EQ(ai_country, -1);
}

#if TV2_EDITION_QM
namespace {

// A guest's request for a start, a country and a colour. The values are not checked here, so that
// tests can also send ones that are out of range.
std::vector<unsigned char> Choice(char const* sender, int start, int country, int color) {
    std::vector<unsigned char> packet = Packet(SCORE_SLOT_CHOICE, sender, SCORE_PACKET_SIZE);
    std::memcpy(packet.data() + SCORE_CHOICE_START_OFFSET, &start, 4);
    std::memcpy(packet.data() + SCORE_CHOICE_COUNTRY_OFFSET, &country, 4);
    std::memcpy(packet.data() + SCORE_CHOICE_COLOR_OFFSET, &color, 4);
    return packet;
}

// Reads one entry of a table of four-byte values, one for each slot. Slot 0 also reads a field
// that stands alone.
int Field(std::vector<unsigned char> const& packet, int offset, int slot) {
    int value;
    std::memcpy(&value, packet.data() + offset + 4 * slot, 4);
    return value;
}

void Choose(NodeNameType* node, int start, int country, int color) {
    node->Start = start;
    node->Country = country;
    node->Color = color;
}

} // namespace

TEST_F(ScoreScreens, TheHostKeepsTheSlotsChoicesApart) {
    // Added first, so Ann is both the local player and the holder of slot 0. That makes this
    // machine the host, as the last check confirms.
    NodeNameType* ann = Player("Ann", 1);
    NodeNameType* bob = Player("Bob", 2);
    Choose(ann, 0, 1, 3);
    // A computer player in slot 2 with colour 5 and start 2.
    Slots[2] = LobbyNormalAIEntry;
    Session.Options.AIColors[2] = 5;
    Session.Options.AIStartLocations[2] = 2;
    // Each case gives the request, what Bob must hold afterwards, and whether that counts as a
    // change. Only the clashing field falls back to -2, random: asking for 1, 2, 3 while Ann holds
    // colour 3 stores 1, 2, -2, and the free start and the country are kept.
    struct Case {
        int start, country, color;
        int want_start, want_country, want_color;
        bool changed;
    } const cases[] = {
        {1, 2, 1, 1, 2, 1, false},    // what Bob has
        {1, 2, 3, 1, 2, -2, true},    // Ann's colour
        {1, 2, 5, 1, 2, -2, true},    // the computer's colour
        {0, 2, 4, -2, 2, 4, true},    // Ann's start
        {2, 2, 1, -2, 2, 1, true},    // the computer's start
        {-2, 2, -2, -2, 2, -2, true}, // random is never in use
        {1, 4, 1, 1, 4, 1, true},     // a country the mode allows
    };
    for (Case const& c : cases) {
        // Bob goes back to 1, 2, 1 each time, so the cases do not depend on their order and a
        // change is measured against the same starting point.
        Choose(bob, 1, 2, 1);
        EXPECT_EQ(Apply_Slot_Choice("Bob", c.start, c.country, c.color), c.changed) << c.start << c.color;
        EXPECT_EQ(bob->Start, c.want_start) << c.start << " " << c.color;
        EXPECT_EQ(bob->Country, c.want_country);
        EXPECT_EQ(bob->Color, c.want_color) << c.start << " " << c.color;
    }
    // A colour both already hold stays the slot's own.
    Choose(bob, 1, 2, 3);
    // Bob already has colour 3, so asking for it again is no change and is not compared with
    // Ann's. Otherwise repeating an old choice could take a colour away from its holder.
    EXPECT_FALSE(Apply_Slot_Choice("Bob", 1, 2, 3));
    EXPECT_EQ(bob->Color, 3);
    EXPECT_FALSE(Apply_Slot_Choice("Nobody", 1, 2, 3)) << "no slot";
    EXPECT_EQ(Campaign_Score_Slot_Of("Bob"), 1);
    EXPECT_TRUE(Campaign_Score_Is_Host());
}

TEST_F(ScoreScreens, AGuestChoosingAUsedColourGetsRandomFromTheHost) {
    // The host's machine: Ann holds slot 0 with colour 3; Bob asks for colour 3.
    NodeNameType* ann = Player("Ann", 1);
    NodeNameType* bob = Player("Bob", 2);
    Choose(ann, 0, 1, 3);
    Choose(bob, 1, 2, 1);
    // A value other than the reset one, so that the settings packet can be seen to carry it.
    CampaignDifficulty = 2;
    ScoreIsReady = true;
    std::vector<unsigned char> const choice = Choice("Bob", 1, 2, 3);
    ASSERT_EQ(Campaign_Score_Receive(choice.data(), int(choice.size()), Address(2), nullptr, 0),
              SCORE_HANDLED);
    EXPECT_FALSE(ScoreIsReady) << "a change clears the readiness";
    ASSERT_EQ(SentPackets.size(), 1u);
    // Copied before SentPackets is cleared, because the same packet is later handed to Bob's
    // machine as the host's answer.
    std::vector<unsigned char> const settings = SentPackets[0].bytes;
    EXPECT_EQ(SentPackets[0].command, SCORE_SLOTS);
    EXPECT_EQ(SentPackets[0].length, SCORE_PACKET_SIZE);
    EXPECT_EQ(SentPackets[0].to, "Bob");
    EXPECT_EQ(static_cast<signed char>(settings[SCORE_DIFFICULTY_OFFSET]), 2);
    EXPECT_EQ(Field(settings, SCORE_SLOT_COLORS, 0), 3);
    // The refused colour is sent as random, while start 1 and country 2 go out as Bob asked. That
    // is how a guest learns that his choice was turned down.
    EXPECT_EQ(Field(settings, SCORE_SLOT_COLORS, 1), -2);
    EXPECT_EQ(Field(settings, SCORE_SLOT_STARTS, 1), 1);
    EXPECT_EQ(Field(settings, SCORE_SLOT_COUNTRIES, 1), 2);
    EXPECT_EQ(Field(settings, SCORE_SLOT_COLORS, 2), -1) << "a slot without a player";
    EXPECT_EQ(Field(settings, SCORE_AI_COUNTRIES, 2), -1);

    // Out-of-range choices and choices at a guest's machine change nothing.
    SentPackets.clear();
    // Each row breaks just one field and keeps the other two valid: start 8 or -3, country 10 or
    // -4, colour 8 or -3. A single bad value makes the whole request ignored.
    struct Bad {
        int start, country, color;
    } const bad[] = {{8, 2, 1}, {-3, 2, 1}, {1, 10, 1}, {1, -4, 1}, {1, 2, 8}, {1, 2, -3}};
    for (Bad const& b : bad) {
        std::vector<unsigned char> const packet = Choice("Bob", b.start, b.country, b.color);
        EXPECT_EQ(Campaign_Score_Receive(packet.data(), int(packet.size()), Address(2), nullptr, 0),
                  SCORE_IGNORED)
            << b.start << " " << b.country << " " << b.color;
    }
    // Still the result of the earlier accepted request, and the refused ones caused no new
    // settings packet.
    EXPECT_EQ(bob->Color, -2);
    EXPECT_TRUE(SentPackets.empty());

    // Bob's machine: he is local, Ann's slot is the host's; he had asked for colour 3.
    Session.Players[0] = bob;
    Session.Players[1] = ann;
    // Bob's own machine still shows the colour he asked for, and the difficulty and readiness
    // below are also set to differ from the host's values, so each one shows whether the packet
    // was applied.
    Choose(bob, 1, 2, 3);
    CampaignDifficulty = 0;
    ScoreIsReady = true;
    // The sender in the recorded packet is Ann, and the address given here is hers, so it counts
    // as coming from the host.
    ASSERT_EQ(Campaign_Score_Receive(settings.data(), int(settings.size()), Address(1), nullptr, 0),
              SCORE_HANDLED);
    EXPECT_EQ(bob->Color, -2) << "random from the host's next settings";
    EXPECT_EQ(CampaignDifficulty, 2);
    EXPECT_FALSE(ScoreIsReady);
    EXPECT_FALSE(Campaign_Score_Is_Ready(0)) << "the human slots must be ready again";
    EXPECT_FALSE(Campaign_Score_Is_Ready(1));
    // Slot 2 has no player, so nobody there has to become ready.
    EXPECT_TRUE(Campaign_Score_Is_Ready(2));
    EXPECT_TRUE(SentPackets.empty()) << "no start was announced";
    // A guest takes nothing from another guest, and the host's table only in range.
    Choose(bob, 1, 2, 1);
    // The same bytes from Bob's address instead of Ann's: the name inside does not make up for the
    // wrong address.
    EXPECT_EQ(Campaign_Score_Receive(settings.data(), int(settings.size()), Address(2), nullptr, 0),
              SCORE_IGNORED);
    std::vector<unsigned char> wrong = settings;
    // One above the highest difficulty, with the rest of the table left valid.
    wrong[SCORE_DIFFICULTY_OFFSET] = 3;
    EXPECT_FALSE(Receive_Campaign_Slots(wrong.data(), int(wrong.size())));
    wrong = settings;
    int const team = 9;
    // Puts the bad team into entry 5 only. One bad entry is enough to refuse the table, even for a
    // slot that nobody holds.
    std::memcpy(wrong.data() + SCORE_AI_TEAMS + 4 * 5, &team, 4);
    EXPECT_FALSE(Receive_Campaign_Slots(wrong.data(), int(wrong.size())));
    // The table would have made the colour -2. It is still 1, so the checks must be finished
    // before any slot is written.
    EXPECT_EQ(bob->Color, 1) << "an out-of-range table changes nothing";
    EXPECT_FALSE(Receive_Campaign_Slots(settings.data(), SCORE_PACKET_SIZE - 1));
}

TEST_F(ScoreScreens, TheStartIsAnnouncedAcknowledgedAndGone) {
    Player("Ann", 1);
    Player("Bob", 2);
    Player("Cyd", 3);
    House("Ann", true, 1);
    House("Bob", true, 2);
    House("Cyd", true, 3);
    DynamicVectorClass<MPlayerScoreType*> given;
    Tally_Scores(given);
    // Before a start nobody's acknowledgment counts.
    std::vector<unsigned char> const ack_bob = Packet(SCORE_READY_ACK, "Bob");
    std::vector<unsigned char> const ack_cyd = Packet(SCORE_READY_ACK, "Cyd");
    EXPECT_EQ(Campaign_Score_Receive(ack_bob.data(), int(ack_bob.size()), Address(2), nullptr, 0),
              SCORE_IGNORED);
    Campaign_Score_Host_Start();
    // Two commands for each of the two guests: SCORE_START to both, then the settings to both. The
    // guests need the start first, because they acknowledge settings only once a start has been
    // announced.
    ASSERT_EQ(SentPackets.size(), 4u);
    EXPECT_EQ(SentPackets[0].command, SCORE_START);
    EXPECT_EQ(SentPackets[0].length, SCORE_SHORT_PACKET);
    EXPECT_EQ(SentPackets[2].command, SCORE_SLOTS);
    EXPECT_EQ(ScoreStartAcks, 1) << "the host counts itself";
    SentPackets.clear();
    EXPECT_EQ(Campaign_Score_Receive(ack_bob.data(), int(ack_bob.size()), Address(2), nullptr, 0),
              SCORE_HANDLED);
    // If this repeat counted, the host and two acknowledgments from Bob would make three, and the
    // game would start without Cyd.
    EXPECT_EQ(Campaign_Score_Receive(ack_bob.data(), int(ack_bob.size()), Address(2), nullptr, 0),
              SCORE_IGNORED)
        << "each player counts once";
    EXPECT_FALSE(CampaignScoreDone);
    // The last missing acknowledgment. The host leaves the screen itself and sends SCORE_GO to
    // both guests, which makes the two packets checked below.
    EXPECT_EQ(Campaign_Score_Receive(ack_cyd.data(), int(ack_cyd.size()), Address(3), nullptr, 0),
              SCORE_LEAVE);
    EXPECT_TRUE(CampaignScoreDone);
    ASSERT_EQ(SentPackets.size(), 2u);
    EXPECT_EQ(SentPackets[0].command, SCORE_GO);

    // A guest (Bob): the start and the go count only from the host, and the settings after a start
    // are acknowledged.
    ScoreStartAnnounced = false;
    CampaignScoreDone = false;
    SentPackets.clear();
    // Bob becomes the local player while Ann keeps slot 0, so the machine now acts as a guest. The
    // two flags had to be cleared first, since the host's part above had set them.
    std::swap(Session.Players[0], Session.Players[1]);
    // Cyd's packets have a matching name and address but do not come from the host. The third has
    // the host's name with the wrong address. Only the last has both right, so only that one
    // announces the start.
    struct Case {
        int command;
        char const* sender;
        unsigned char from;
        ScoreReceiveType result;
    } const cases[] = {
        {SCORE_START, "Cyd", 3, SCORE_IGNORED},
        {SCORE_GO, "Cyd", 3, SCORE_IGNORED},
        {SCORE_START, "Ann", 3, SCORE_IGNORED}, // Ann's name from Cyd's address
        {SCORE_START, "Ann", 1, SCORE_HANDLED},
    };
    for (Case const& c : cases) {
        std::vector<unsigned char> const packet = Packet(c.command, c.sender);
        EXPECT_EQ(Campaign_Score_Receive(packet.data(), int(packet.size()), Address(c.from), nullptr, 0),
                  c.result)
            << c.command << " " << c.sender << " " << int(c.from);
    }
    EXPECT_TRUE(ScoreStartAnnounced);
    EXPECT_FALSE(CampaignScoreDone);
    std::vector<unsigned char> settings = Packet(SCORE_SLOTS, "Ann", SCORE_PACKET_SIZE);
    // Fills the tables from the starts to the last of the eight team entries with -1, the value of
    // a slot without a player. The zeros left by Packet() would be read as real choices.
    for (int offset = SCORE_SLOT_STARTS; offset < SCORE_AI_TEAMS + 32; offset += 4) {
        int const none = -1;
        std::memcpy(settings.data() + offset, &none, 4);
    }
    // The same kind of packet sent nothing back in the previous test. Here a start has been
    // announced, so the guest answers, and the answer goes to the other guest as well as to the
    // host.
    EXPECT_EQ(Campaign_Score_Receive(settings.data(), int(settings.size()), Address(1), nullptr, 0),
              SCORE_HANDLED);
    ASSERT_EQ(SentPackets.size(), 2u) << "to Ann and Cyd";
    EXPECT_EQ(SentPackets[0].command, SCORE_READY_ACK);
    std::vector<unsigned char> const go = Packet(SCORE_GO, "Ann");
    EXPECT_EQ(Campaign_Score_Receive(go.data(), int(go.size()), Address(1), nullptr, 0), SCORE_LEAVE);
    EXPECT_TRUE(CampaignScoreDone);
}

TEST_F(ScoreScreens, TheKeepAliveAndTheGuestsChoice) {
    NodeNameType* ann = Player("Ann", 1);
    NodeNameType* bob = Player("Bob", 2);
    Campaign_Score_Keep_Alive_Reset(1000);
    // The interval is 20000 ms and runs from the last packet sent. After the reset at 1000 the
    // first is due at 21000, one millisecond after a call that sends nothing, and the next at
    // 21000 + 20000 = 41000.
    unsigned const times[] = {1000, 20999, 21000, 30000, 40999, 41000};
    std::vector<unsigned> sent_at;
    for (unsigned now : times) {
        // Comparing the count before and after each call gives the times at which a packet went
        // out, not just how many there were.
        size_t const before = SentPackets.size();
        Campaign_Score_Keep_Alive(now);
        if (SentPackets.size() != before) sent_at.push_back(now);
    }
    EXPECT_EQ(sent_at, (std::vector<unsigned>{21000, 41000}));
    for (Sent const& sent : SentPackets) {
        EXPECT_EQ(sent.command, SCORE_KEEP_ALIVE);
        EXPECT_EQ(sent.length, SCORE_SHORT_PACKET);
    }

    // Bob, a guest, tells the host (slot 0) his choice.
    SentPackets.clear();
    // Makes Bob the local player. The slots do not move, so Ann in slot 0 remains the host, and
    // she alone gets his choice.
    std::swap(Session.Players[0], Session.Players[1]);
    Choose(bob, 3, -2, 6);
    Send_Slot_Choice();
    ASSERT_EQ(SentPackets.size(), 1u);
    EXPECT_EQ(SentPackets[0].to, "Ann");
    EXPECT_EQ(SentPackets[0].command, SCORE_SLOT_CHOICE);
    EXPECT_EQ(SentPackets[0].length, SCORE_PACKET_SIZE);
    EXPECT_STREQ(reinterpret_cast<char const*>(SentPackets[0].bytes.data() + SCORE_SENDER_OFFSET), "Bob");
    EXPECT_EQ(Field(SentPackets[0].bytes, SCORE_CHOICE_START_OFFSET, 0), 3);
    EXPECT_EQ(Field(SentPackets[0].bytes, SCORE_CHOICE_COUNTRY_OFFSET, 0), -2);
    EXPECT_EQ(Field(SentPackets[0].bytes, SCORE_CHOICE_COLOR_OFFSET, 0), 6);
    EXPECT_FALSE(Campaign_Score_Is_Host());
    (void)ann;
}
#endif

namespace {

// A template holding a static text for every id, and two buttons.
std::vector<uint8_t> Score_Template(std::vector<unsigned> const& texts) {
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_CAPTION;
    for (unsigned id : texts) {
        tv2test::TemplateItem item;
        item.id = id;
        item.cx = 40;
        // In a dialog template 0x82 is the predefined class number of a static control; 0x80, used
        // below, is that of a button.
        item.class_field.ordinal = 0x82;
        layout.items.push_back(item);
    }
    for (unsigned id : {unsigned(SCORE_CONTINUE), unsigned(SCORE_QUIT_BUTTON)}) {
        tv2test::TemplateItem button;
        button.id = id;
        button.class_field.ordinal = 0x80;
        button.title.text = "B";
        layout.items.push_back(button);
    }
    return tv2test::write_template(layout);
}

// Lists the controls a template needs for the given number of rows. The status flag adds the sixth
// column of the table, which the end screen does without. An entry of 0 means that the row has no
// such control and is left out.
std::vector<unsigned> Row_Ids(int rows, bool status) {
    std::vector<unsigned> ids = {SCORE_TIME, SCORE_DIFFICULTY, SCORE_TITLE};
    for (int row = 0; row < rows; row++) {
        for (int k = 0; k < (status ? 6 : 5); k++) {
            if (CampScoreControls[row][k] != 0) ids.push_back(unsigned(CampScoreControls[row][k]));
        }
    }
    return ids;
}

std::string Control_Text(HWND dialog, int id) {
    // Zeroed, so a control that is missing gives an empty text. Longer texts are cut at 127
    // characters.
    char text[128] = {};
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// A private message the test posts to its own window before the end screen opens. It waits in the
// queue until the screen's message loop picks it up, and by then the dialog exists.
constexpr UINT CLOSE_END_SCREEN = WM_USER + 7;
std::vector<std::string> EndTexts;

LRESULT CALLBACK End_Screen_Closer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Without an open dialog there is nothing to read or close, so the message gets the default
    // handling like any other.
    if (message != CLOSE_END_SCREEN || tv2port::dialog_windows().empty())
        return DefWindowProcA(window, message, wparam, lparam);
    HWND const dialog = tv2port::dialog_windows().back();
    // The order here is the order of the expected list in the end screen's test. The last two are
    // the name and score controls of the first row.
    for (int id : {int(SCORE_TITLE), int(SCORE_CAMPAIGN), int(SCORE_DIFFICULTY), int(SCORE_TIME),
                   int(SCORE_BEST_NAME), int(SCORE_BEST_SCORE), int(SCORE_SECOND_NAME),
                   int(SCORE_SECOND_SCORE), CampScoreControls[0][0], CampScoreControls[0][4]}) {
        EndTexts.push_back(Control_Text(dialog, id));
    }
    // Posted rather than sent, so this procedure returns before the dialog handles the click and
    // closes.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SCORE_CONTINUE, 0), 0);
    return 0;
}

// Bob's packet of `command`, as the network hands it to the screen's loop.
bool Bob_Sends(int command, void* buffer, int& length, IPXAddressClass& from, unsigned short& product) {
    std::vector<unsigned char> const packet = Packet(command, "Bob");
    // The caller's buffer must have room for a short packet. The length is handed back through the
    // reference.
    std::memcpy(buffer, packet.data(), packet.size());
    length = int(packet.size());
    // Matches the node byte that Bob is given when the game is set up; with any other address his
    // packets would be ignored.
    from = Address(2);
    product = TV2_EDITION_QM ? 0xAA04 : 0xAA03;
    return true;
}

// The co-operative screen of a map that took `frames`, over the game's window, whose queue the
// screen's clicks come through; shown from the end of the map's last frame, so no game frame runs
// under it. The network script and the network game end with it.
void Show_Coop_Screen(int frames) {
    DynamicVectorClass<MPlayerScoreType*> given;
    CampaignScoreClass screen;
    MainWindow =
        CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ++BlockingDialogDepth;
#if TV2_EDITION_QM
    screen.Show(given, frames, true, 1, reinterpret_cast<WCHAR const*>(u"Next"));
#else
    screen.Presentation(given, frames, true, 1, reinterpret_cast<WCHAR const*>(u"Next"));
#endif
    --BlockingDialogDepth;
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    // The script refers to locals of the calling test, so it is dropped here, while they still
    // exist.
    Incoming = nullptr;
    Session.Type = GAME_NORMAL;
}

} // namespace

void ScoreScreens::Ann_Bob_And_The_Computer(tv2test::DialogResources& resources) {
    // The QM edition lists only the humans, so two rows are enough there. The template must be in
    // place before the screen is created.
    resources.dialogs[CAMPAIGN_SCORE_DIALOG] = Score_Template(Row_Ids(TV2_EDITION_QM ? 2 : 8, true));
    // Makes it a network game, in which the screen waits for the other player. Show_Coop_Screen
    // sets the type back.
    Session.Type = GAME_IPX;
    Player("Ann", 1);
    Player("Bob", 2);
    House("Ann", true, 10);
    House("Bob", true, 30);
    House("TXT_COMPUTER", false, 20);
}

TEST_F(ScoreScreens, TheCoopScreenHoldsEveryoneUntilAllAreReady) {
    tv2test::DialogResources resources;
    Ann_Bob_And_The_Computer(resources);
    std::vector<std::string> names;
    int ready_at = 0;
    [[maybe_unused]] bool acked = false;
    IncomingCalls = 0;
    // The loop calls this each time it looks for a message, so it serves both as Bob's machine and
    // as the hand that presses Ann's button. Returning false means that no packet has arrived.
    Incoming = [&](void* buffer, int& length, IPXAddressClass& from, unsigned short& product) {
        HWND const dialog = CampaignScoreDialog;
        if (IncomingCalls == 1) {
            for (int row = 0; row < 3; row++) {
                if (CampScoreControls[row][0] != 0)
                    names.push_back(Control_Text(dialog, CampScoreControls[row][0]));
            }
            // Ann's Continue. It is only queued here, so ScoreIsReady stays false until the loop
            // has handled it.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SCORE_CONTINUE, 0), 0);
            return false;
        }
        // Presses Quit after 1000 looks, so that a screen which never lets go ends as a failed
        // check instead of hanging the run.
        if (IncomingCalls > 1000) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SCORE_QUIT_BUTTON, 0), 0);
            return false;
        }
        // Bob stays silent until Ann is ready, which puts the two marks in a known order for the
        // list of commands below.
        if (!ScoreIsReady) return false;
#if TV2_EDITION_QM
        // Bob marks himself ready, then acknowledges the host's start.
        int command = SCORE_READY;
        if (ready_at != 0) {
            // The acknowledgment must wait for the announced start, since an earlier one would be
            // ignored, and it is sent once.
            if (!ScoreStartAnnounced || acked) return false;
            command = SCORE_READY_ACK;
            acked = true;
        }
#else
        int const command = SCORE_READY_ACK;
        if (ready_at != 0) return false;
#endif
        if (ready_at == 0) ready_at = IncomingCalls;
        return Bob_Sends(command, buffer, length, from, product);
    };
    // 60 frames make a second, so this is a map of one hour.
    Show_Coop_Screen(3600 * 60);
    EXPECT_TRUE(CampaignScoreDone) << "both humans ready, the computer counted ready";
    EXPECT_GT(ready_at, 1);
    EXPECT_LT(IncomingCalls, 1000);
    EXPECT_EQ(CampaignScoreDialog, nullptr);
#if TV2_EDITION_QM
    EXPECT_EQ(names, (std::vector<std::string>{"Bob", "Ann"})) << "the humans by score";
#else
    EXPECT_EQ(names, (std::vector<std::string>{"Bob", "TXT_COMPUTER", "Ann"})) << "the rows by score";
#endif
#if TV2_EDITION_QM
    // The host: its settings and its readiness; Bob's readiness: the start, the final settings;
    // Bob's acknowledgment: go. Keep-alives may come between.
    std::vector<int> commands;
    for (Sent const& sent : SentPackets) {
        EXPECT_EQ(sent.to, "Bob");
        // Keep-alives depend on how long the run takes, so they are left out of the comparison.
        if (sent.command != SCORE_KEEP_ALIVE) commands.push_back(sent.command);
    }
    EXPECT_EQ(commands, (std::vector<int>{SCORE_SLOTS, SCORE_READY, SCORE_START, SCORE_SLOTS, SCORE_GO}));
#else
    ASSERT_GE(SentPackets.size(), 2u);
    EXPECT_EQ(SentPackets.front().command, SCORE_READY_ACK) << "the local toggle";
    EXPECT_EQ(SentPackets.back().command, SCORE_READY) << "all ready: go";
    EXPECT_EQ(SentPackets.back().to, "Bob");
#endif
}

// The co-operative screen names the map with the text the lobby's map label showed: the chosen
// entry's description, not the first map's, and nothing when no map is chosen.
TEST_F(ScoreScreens, TheCoopScreenNamesTheMapAsTheLobbyShowedIt) {
    tv2test::GameTree tree(false, false);
    // The name inside each map file differs from the description given to its entry, "Twin Lakes"
    // against "Twin Lakes (2-4)". The check can therefore tell which of the two the screens show.
    tree.data_file("LAKES.MPR", "[Basic]\nName=Twin Lakes\n\n[Waypoints]\n0=1\n1=2\n");
    tree.data_file("RIDGE.MPR", "[Basic]\nName=Cold Ridge\n\n[Waypoints]\n0=1\n1=2\n");
    // Directory listings may have been kept from before these files were written.
    tv2port::paths_testing::forget_listings();
    MultiMission lakes("LAKES.MPR", reinterpret_cast<WCHAR const*>(u"Twin Lakes (2-4)"), "d1", false, nullptr,
                       2, 4);
    MultiMission ridge("RIDGE.MPR", reinterpret_cast<WCHAR const*>(u"Cold Ridge (2)"), "d2", false, nullptr,
                       2, 2);
    // The list receives pointers to objects on this test's stack, so it is cleared at the end
    // before they go.
    Session.Scenarios.Add(&lakes);
    Session.Scenarios.Add(&ridge);
    struct Case {
        int index;
        char const* label;
    };
    // The second map comes first, so a screen that just named the first entry would fail at once.
    // The case without a map comes last, when an old name could still be left over.
    for (Case c : {Case{1, "Cold Ridge (2)"}, Case{0, "Twin Lakes (2-4)"}, Case{-1, ""}}) {
        // The lobby picks the map and fills its label.
        Set_Scenario_Info_From_Index(c.index);
        HWND const lobby =
            CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        // The label's control number. The helper window needs no other child, since this is the
        // only text read back.
        CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 200, 20, lobby, reinterpret_cast<HMENU>(1448),
                        nullptr, nullptr);
        Set_Skirmish_Dialog_Text(lobby);
        std::string const shown = Control_Text(lobby, 1448);
        DestroyWindow(lobby);
        EXPECT_EQ(shown, c.label) << c.index;

        tv2test::DialogResources resources;
        Ann_Bob_And_The_Computer(resources);
        std::vector<unsigned> ids = Row_Ids(TV2_EDITION_QM ? 2 : 8, true);
        ids.push_back(SCORE_DESCRIPTION);
        // Replaces the template set up a moment ago with one that also has the description
        // control.
        resources.dialogs[CAMPAIGN_SCORE_DIALOG] = Score_Template(ids);
        // A text that no case expects. If the script never ran, even the case with the empty label
        // would fail.
        std::string described = "(not shown)";
        IncomingCalls = 0;
        Incoming = [&](void*, int&, IPXAddressClass&, unsigned short&) {
            if (IncomingCalls == 1) {
                described = Control_Text(CampaignScoreDialog, SCORE_DESCRIPTION);
                PostMessageA(CampaignScoreDialog, WM_COMMAND, MAKEWPARAM(SCORE_QUIT_BUTTON, 0), 0);
            }
            return false;
        };
        Show_Coop_Screen(60);
        EXPECT_EQ(described, shown) << c.index;
        // Each pass adds Ann, Bob and the houses again, and TearDown runs only once after the
        // loop, so they are removed here.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
    }
    Session.Scenarios.Clear();
}

// The partner's readiness alone never lets the local player's screen go: it waits for the local
// Continue however long the partner has been ready.
TEST_F(ScoreScreens, APartnersReadinessAloneHoldsTheScreen) {
    tv2test::DialogResources resources;
    Ann_Bob_And_The_Computer(resources);
    // Bob is ready at the first look; Ann presses Continue only at the 400th.
    constexpr int PRESS_AT = 400;
    bool open_at_press = false;
    bool done_before_press = false;
    [[maybe_unused]] bool acked = false;
    IncomingCalls = 0;
    Incoming = [&](void* buffer, int& length, IPXAddressClass& from, unsigned short& product) {
        HWND const dialog = CampaignScoreDialog;
        // Watches for the screen finishing on Bob's mark alone, during the looks before Ann's
        // press.
        if (IncomingCalls < PRESS_AT && CampaignScoreDone) done_before_press = true;
        if (IncomingCalls == PRESS_AT) {
            // Read before the click is queued. It shows that the dialog is still open and that
            // nothing else has marked Ann as ready.
            open_at_press = dialog != nullptr && !ScoreIsReady;
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SCORE_CONTINUE, 0), 0);
            return false;
        }
        // A stop for a screen that never ends, well beyond the press at 400, so that reaching it
        // can be told apart from a normal finish.
        if (IncomingCalls > 2000) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SCORE_QUIT_BUTTON, 0), 0);
            return false;
        }
        int command = 0;
        if (IncomingCalls == 1) {
            command = TV2_EDITION_QM ? SCORE_READY : SCORE_READY_ACK;
#if TV2_EDITION_QM
        } else if (ScoreStartAnnounced && !acked) {
            command = SCORE_READY_ACK;
            acked = true;
#endif
        } else {
            return false;
        }
        return Bob_Sends(command, buffer, length, from, product);
    };
    Show_Coop_Screen(60);
    EXPECT_TRUE(open_at_press) << "still shown, Ann not ready, at her press";
    EXPECT_FALSE(done_before_press);
    EXPECT_GE(IncomingCalls, PRESS_AT);
    EXPECT_LT(IncomingCalls, 2000) << "Ann's press let it go";
    EXPECT_TRUE(CampaignScoreDone);
    // Nothing but keep-alives went out before Ann's own press; her readiness, then the go.
    std::vector<int> commands;
    // Had Bob's mark set anything off by itself, an extra or earlier command would appear ahead of
    // Ann's own in this list.
    for (Sent const& sent : SentPackets) {
        if (sent.command != SCORE_KEEP_ALIVE) commands.push_back(sent.command);
    }
#if TV2_EDITION_QM
    EXPECT_EQ(commands, (std::vector<int>{SCORE_SLOTS, SCORE_READY, SCORE_START, SCORE_SLOTS, SCORE_GO}));
#else
    EXPECT_EQ(commands, (std::vector<int>{SCORE_READY_ACK, SCORE_READY}));
#endif
}

TEST_F(ScoreScreens, TheEndScreenShowsTheTotalsUntilClosed) {
    tv2test::DialogResources resources;
    std::vector<unsigned> ids = Row_Ids(2, false);
    for (unsigned id : {unsigned(SCORE_CAMPAIGN), unsigned(SCORE_BEST_NAME), unsigned(SCORE_BEST_SCORE),
                        unsigned(SCORE_SECOND_NAME), unsigned(SCORE_SECOND_SCORE)}) {
        ids.push_back(id);
    }
    resources.dialogs[CAMPAIGN_END_SCORE_DIALOG] = Score_Template(ids);
    WNDCLASSA type{};
    type.lpfnWndProc = End_Screen_Closer;
    type.lpszClassName = "EndScreenCloser";
    RegisterClassA(&type);
    MainWindow = CreateWindowExA(0, "EndScreenCloser", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
    MPlayerScoreType ann = {};
    MPlayerScoreType bob = {};
    // Eight bytes are three 16-bit letters and the terminating zero.
    std::memcpy(ann.Name, u"Ann", 8);
    std::memcpy(bob.Name, u"Bob", 8);
    ann.Score[0] = 5;
    bob.Score[0] = 70;
    DynamicVectorClass<MPlayerScoreType*> rows;
    // Ann, with 5 points, is added before Bob with 70, so the screen has to sort the rows itself
    // to show Bob as the best. There are no houses here; the rows come only from this list.
    rows.Add(&ann);
    rows.Add(&bob);
    EndTexts.clear();
    // Queued before the screen is shown, because showing it does not return until it is closed.
    PostMessageA(MainWindow, CLOSE_END_SCREEN, 0, 0);
    CampaignEndScoreClass screen;
#if TV2_EDITION_QM
    screen.Show(rows, 7325 * 60, 3, 2, reinterpret_cast<WCHAR const*>(u"The End"));
#else
    screen.Presentation(rows, 7325 * 60, 3, 2, reinterpret_cast<WCHAR const*>(u"The End"));
#endif
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    // Follows the order in which the window procedure read the controls. 7325 seconds are 2 * 3600
    // + 2 * 60 + 5, difficulty 3 gives the blank label, and Bob appears twice: as the best score
    // and in the first row.
    EXPECT_EQ(EndTexts, (std::vector<std::string>{"The End", "Campaign 2", "GUI:Blank", "2:02:05", "Bob",
                                                  "70", "Ann", "5", "Bob", "70"}));
}
