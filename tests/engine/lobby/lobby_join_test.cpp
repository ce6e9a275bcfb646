// The lobby's own steps as one machine takes them: the join asked and withdrawn, the answers to
// other machines' queries, the host's start checks and the frame lead of the start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netgameopt.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace lobby_join_test {
namespace {

using lobbywire::Sends_Of;
using lobbywire::The_Wire;

IPXAddressClass Join_Machine(int n) {
    return lobbywire::Node(n);
}

// Only the command and the name are filled in; a test that needs more puts the other fields
// itself, as the start test does with PAYLOAD.
GlobalPacketType Join_Packet(int command, char const* name) {
    GlobalPacketType p;
    p.Put(GlobalPacketType::COMMAND, command);
    p.Set_Name(name);
    return p;
}

// The name is read straight from the packet's bytes as narrow text up to its terminator, while
// names in the lobby's own entries are 16-bit.
std::string Join_Sent_Name(lobbywire::Sent const& sent) {
    return reinterpret_cast<char const*>(sent.Packet.Bytes + GlobalPacketType::NAME);
}

GameEntryType* Join_Game(char16_t const* name, IPXAddressClass const& address, bool open = true) {
    GameEntryType* game = new GameEntryType;
    lobbywire::Put_Name(game->Name, name);
    game->Address = address;
    game->Open = open ? 1 : 0;
    return game;
}

// Plays one machine, Bob unless a test renames it, against the recorded channel of lobbywire.
// Tests set the session's globals directly, call one lobby step, then read the packets, chat lines
// and boxes back from The_Wire(). Host_Ann turns the same machine into the host, so a test takes
// one side at a time.
class LobbyJoin : public ::testing::Test {
protected:
    void SetUp() override {
        lobbywire::Reset_Lobby(2000000);
        std::strcpy(Session.Handle, "Bob");
        Session.Set_Color(4, false);
        Session.Set_Side(2, false);
        Session.StealthMode = 0;
        Session.LobbyOpen = false;
        type = Session.Type;
        Session.Type = GAME_IPX;
        // Three different values, so that the join request test notices two digests put in each
        // other's field.
        RulesID = 11;
        ArtID = 22;
        AIID = 33;
    }
    void TearDown() override {
        // The list holds a bare pointer to the map that `map` owns, and Clear deletes nothing. It
        // is emptied here, before the fixture's members are destroyed, so the session keeps no
        // pointer to a dead map.
        Session.Scenarios.Clear();
        Session.Type = type;
        lobbywire::Leave_Lobby();
    }
    // The room's list: the blank header, then Ann's open game at machine 1 and Cid's closed one.
    void List_Games() {
        // The header takes index 0, so Ann's game is 1, Cid's is 2, and 3 is already past the end.
        // The tests pass these numbers to Request_To_Join and CurGame.
        Session.GameList.Add(new GameEntryType);
        Session.GameList.Add(Join_Game(u"Ann", Join_Machine(1)));
        Session.GameList.Add(Join_Game(u"Cid", Join_Machine(3), false));
    }
    // This machine hosts "Ann": its own entry seated in slot 0.
    NodeNameType* Host_Ann() {
        // The handle and the game's name must agree for this machine to speak as the host: the
        // game query test changes just the handle and the announcement stops.
        std::strcpy(Session.Handle, "Ann");
        Session.LobbyIsHost = 1;
        Session.LobbyOpen = true;
        lobbywire::Put_Name(Session.LobbyGameName, u"Ann");
        JoinState = 2;
        NodeNameType* self = lobbywire::New_Entry(u"Ann", Join_Machine(1), 1, 3);
        self->Accepted = 1;
        self->MapState = 1;
        Session.LobbyPlayers.Add(self);
        // The same entry stands in LobbyPlayers and in Slots, and a player announcement reports
        // its place here as SLOT 0.
        Slots[0] = self;
        return self;
    }
    // The guest arrives ready to start. MapState 0 or Accepted 0 each make Host_Start_Checks
    // refuse, so a test clears just the one it is about. The caller picks the slot; nothing here
    // checks that it is free.
    NodeNameType* Seat_Guest(char16_t const* name, int n, int slot) {
        NodeNameType* guest = lobbywire::New_Entry(name, Join_Machine(n), 2, 5);
        guest->Accepted = 1;
        guest->MapState = 1;
        Session.LobbyPlayers.Add(guest);
        Slots[slot] = guest;
        return guest;
    }
    // A map of the session's list whose file has `starts` start waypoints, chosen.
    void Choose_Map(int starts) {
        // For three starts the section reads 0=20020, 1=20021, 2=20022. The same count goes to the
        // MultiMission below, so the file and the list entry agree.
        std::string text = "[Basic]\r\nName=Join map\r\n[Waypoints]\r\n";
        for (int i = 0; i < starts; i++) text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\r\n";
        Map_File("JOIN.MAP", text);
        // Assigning destroys the map chosen before. A test that calls this twice must clear
        // Session.Scenarios first, or the list would keep a dangling pointer, and index 0 would
        // still name the old entry.
        map = std::make_unique<MultiMission>("JOIN.MAP", u"Join map", "d", false, nullptr, 2, starts);
        Session.Scenarios.Add(map.get());
        Session.Options.ScenarioIndex = 0;
    }
    void Map_File(std::string const& name, std::string const& text) {
        // The tree is made on first use, so a test without maps sets none up. Later calls add to
        // the same tree, and a test may write a name again to give the map other contents.
        if (maps == nullptr) maps = std::make_unique<tv2test::GameTree>(false, true);
        maps->data_file(name, text);
        tv2port::paths_testing::forget_listings();
    }
    std::unique_ptr<tv2test::GameTree> maps;
    std::unique_ptr<MultiMission> map;
    GameType type = GAME_NORMAL;
};

// ---- Asking to join ----

TEST_F(LobbyJoin, EachRefusedJoinSaysWhyAndSendsNothing) {
    struct Case {
        char const* handle;
        int game;
        bool listed;
        char16_t const* line;
    };
    // The cases about the name ask for game 1, which is open, so nothing but the name can be at
    // fault. With `listed` false the list is empty, and index 1 points at nothing just as 3 does
    // in the full list.
    Case const cases[] = {
        {"Bob", 0, true, u"TXT_MUST_SELECT_GAME"},
        {"Bob", 3, true, u"TXT_NOTHING_TO_JOIN"},
        {"Bob", 1, false, u"TXT_NOTHING_TO_JOIN"},
        {"", 1, true, u"TXT_NAME_ERROR"},
        {"@Open@", 1, true, u"ERROR:NameIsReservedWord"},
        {"@OpenObserver@", 1, true, u"ERROR:NameIsReservedWord"},
        {"Bob", 2, true, u"TXT_GAME_IS_CLOSED"},
    };
    for (Case const& c : cases) {
        // A fresh lobby for each case makes the one line counted below its own. The handle and the
        // list are set after the reset, not before it.
        lobbywire::Reset_Lobby(2000000);
        std::strcpy(Session.Handle, c.handle);
        if (c.listed) List_Games();
        EXPECT_FALSE(Request_To_Join(c.game, false)) << c.handle << " " << c.game;
        ASSERT_EQ(The_Wire().Lines.size(), 1u) << c.handle << " " << c.game;
        EXPECT_EQ(The_Wire().Lines[0], c.line);
        EXPECT_TRUE(The_Wire().Sends.empty());
    }
}

TEST_F(LobbyJoin, AJoinRequestCarriesTheChoicesVersionsAndDigestsToTheGame) {
    List_Games();
    // The second argument asks for an observer's place and comes back as OBSERVER 1 in the packet.
    ASSERT_TRUE(Request_To_Join(1, true));
    std::vector<lobbywire::Sent> const sent = Sends_Of(NET_JOIN_REQUEST);
    ASSERT_EQ(sent.size(), 1u);
    GlobalPacketType const& p = sent[0].Packet;
    EXPECT_EQ(sent[0].Length, 455);
    EXPECT_TRUE(sent[0].Ack);
    EXPECT_EQ(sent[0].To, Join_Machine(1));
    EXPECT_EQ(Join_Sent_Name(sent[0]), "Bob");
    // Side 2 and colour 4 are the choices made in SetUp; being different, they show if the two
    // fields were swapped.
    EXPECT_EQ(p.Get(GlobalPacketType::COUNTRY), 2);
    EXPECT_EQ(p.Get(GlobalPacketType::COLOR), 4);
    EXPECT_EQ(p.Get(GlobalPacketType::MIN_VERSION), 0x20000);
    EXPECT_EQ(p.Get(GlobalPacketType::MAX_VERSION), 0x20000);
    EXPECT_EQ(p.Get(GlobalPacketType::RULES_ID), 11);
    EXPECT_EQ(p.Get(GlobalPacketType::AI_ID), 33);
    EXPECT_EQ(p.Get(GlobalPacketType::ART_ID), 22);
    EXPECT_EQ(p.Get(GlobalPacketType::BUILD), Build_Number());
    EXPECT_EQ(p.Get(GlobalPacketType::OBSERVER), 1);
#if TV2_EDITION_QM
    // The expansion waits 600 ticks for the answer; the base edition keeps no timer.
    EXPECT_EQ(JoinTimerStart, int(TickCount));
    EXPECT_EQ(JoinTimerLength, 600);
#endif
}

// A join the game never answers: the expansion gives up after 600 ticks of the lobby's loop (the
// request withdrawn, the player told, the list asked again); the base edition keeps waiting.
TEST_F(LobbyJoin, AJoinUnansweredForSixHundredTicksIsWithdrawnInTheExpansion) {
    List_Games();
    ASSERT_TRUE(Request_To_Join(1, false));
    // The waiting state is set by hand. CurGame names the row that was asked, whose address,
    // machine 1, is where the withdrawal must go.
    JoinState = 1;
    CurGame = 1;
    The_Wire().Sends.clear();
    // One tick is 16 milliseconds here: 599 ticks are 9584 ms, one short of the limit, and the
    // next 16 ms make exactly 600. The two passes thus pin the limit to the tick.
    The_Wire().Milliseconds += 599 * 16;
    Lobby_Network_Pass();
    EXPECT_EQ(JoinState, 1);
    EXPECT_TRUE(The_Wire().Lines.empty());
    EXPECT_TRUE(Sends_Of(NET_SIGN_OFF).empty());
    The_Wire().Milliseconds += 16;
    Lobby_Network_Pass();
#if TV2_EDITION_QM
    EXPECT_EQ(JoinState, 0);
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"TXT_REQUEST_DENIED");
    std::vector<lobbywire::Sent> const off = Sends_Of(NET_SIGN_OFF);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(off[0].To, Join_Machine(1));
    EXPECT_EQ(JoinTimerStart, -1);
    // Once given up, later passes say nothing more.
    The_Wire().Milliseconds += 6000 * 16;
    Lobby_Network_Pass();
    EXPECT_EQ(The_Wire().Lines.size(), 1u);
#else
    // Ten times the expansion's wait, and this edition still neither withdraws the request nor
    // says anything.
    The_Wire().Milliseconds += 6000 * 16;
    Lobby_Network_Pass();
    EXPECT_EQ(JoinState, 1);
    EXPECT_TRUE(The_Wire().Lines.empty());
    EXPECT_TRUE(Sends_Of(NET_SIGN_OFF).empty());
#endif
}

// The placeholder texts are the string table's: a handle equal to one is refused, case counting.
TEST_F(LobbyJoin, AHandleNamedLikeAPlaceholderTextIsRefusedButNotInOtherCase) {
    tv2test::GameTree tree{false, true};
    ASSERT_TRUE(tv2test::load_game_strings(
        tree, tv2test::simple_csf({"GUI:Open", "GUI:Closed", "GUI:AIEasy", "GUI:AINormal", "GUI:AIHard",
                                   "GUI:Waiting", "GUI:OpenObserver"})));
    List_Games();
    std::strcpy(Session.Handle, "GUI:Open");
    EXPECT_FALSE(Request_To_Join(1, false));
    std::strcpy(Session.Handle, "gui:open");
    EXPECT_TRUE(Request_To_Join(1, false));
    // The strings are taken down before the ASSERT lines, which leave the test at a failure, and
    // while `tree` is still alive. Otherwise the next test could find this table loaded or a file
    // source that is gone.
    StringTable::Unload();
    FoundationFiles = nullptr;
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"ERROR:NameIsReservedWord");
    std::vector<lobbywire::Sent> const sent = Sends_Of(NET_JOIN_REQUEST);
    // Two calls but one packet: the refused handle sent nothing, and the name in the packet is the
    // accepted one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Join_Sent_Name(sent[0]), "gui:open");
}

TEST_F(LobbyJoin, LeavingSignsOffToThePlayersTheGameAskedAndEveryone) {
    List_Games();
    CurGame = 1;
    JoinState = 1;
    // Bob is this machine's own entry and gets no sign-off. Dee at machine 4 gets one as a player,
    // and Ann at machine 1 gets one because CurGame is 1 and JoinState is 1.
    Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Bob", Join_Machine(2), 2, 4));
    Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Dee", Join_Machine(4), 1, 1));
    Unjoin_Game(1);
    std::vector<lobbywire::Sent> const sent = Sends_Of(NET_SIGN_OFF);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].To, Join_Machine(4));
    EXPECT_TRUE(sent[0].Ack);
    EXPECT_EQ(sent[1].To, Join_Machine(1));
    EXPECT_TRUE(sent[1].Ack);
    // The sign-offs to single machines ask for an acknowledgement; the broadcast, which comes
    // last, does not.
    EXPECT_TRUE(sent[2].Broadcast);
    EXPECT_FALSE(sent[2].Ack);
    for (lobbywire::Sent const& s : sent) EXPECT_EQ(Join_Sent_Name(s), "Bob");
    EXPECT_EQ(Session.LobbyPlayers.Count(), 0);
    EXPECT_EQ(Session.LobbyGameName[0], 0);
    // Idle in the list, nothing was asked: only the broadcast.
    The_Wire().Sends.clear();
    // The first call already emptied the player list, so with JoinState 0 no single address is
    // left to tell, although CurGame may still name a row.
    JoinState = 0;
    Unjoin_Game(1);
    ASSERT_EQ(Sends_Of(NET_SIGN_OFF).size(), 1u);
    EXPECT_TRUE(Sends_Of(NET_SIGN_OFF)[0].Broadcast);
}

// ---- Queries of other machines ----

TEST_F(LobbyJoin, TheHostAnnouncesItsGameAndOthersStayQuiet) {
    Host_Ann();
    // The asker's name plays no part in a query for games; the answer goes to the address the
    // query came from.
    GlobalPacketType query = Join_Packet(NET_QUERY_GAMES, "Eve");
    IPXAddressClass from = Join_Machine(5);
    EXPECT_TRUE(Process_Global_Packet(&query, &from));
    std::vector<lobbywire::Sent> sent = Sends_Of(NET_GAME_ANNOUNCE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].To, Join_Machine(5));
    EXPECT_TRUE(sent[0].Ack);
    EXPECT_EQ(Join_Sent_Name(sent[0]), "Ann");
    // Only the lowest bit of the payload is checked, so the other bits may change without failing
    // this test.
    EXPECT_EQ(sent[0].Packet.Get(GlobalPacketType::PAYLOAD) & 1, 1);
    // In stealth the query is not this lobby's: it answers nothing and hands it on.
    The_Wire().Sends.clear();
    Session.StealthMode = 1;
    EXPECT_FALSE(Process_Global_Packet(&query, &from));
    GlobalPacketType players = Join_Packet(NET_QUERY_PLAYERS, "Ann");
    EXPECT_FALSE(Process_Global_Packet(&players, &from));
    EXPECT_TRUE(The_Wire().Sends.empty());
    // A guest in an open lobby does not speak for the game; a machine in no game neither.
    Session.StealthMode = 0;
    // LobbyIsHost is still 1 and the game is still Ann's, so the silence comes from the handle
    // alone. True with nothing sent means the query was taken but left unanswered, unlike the
    // false of stealth.
    std::strcpy(Session.Handle, "Bob");
    EXPECT_TRUE(Process_Global_Packet(&query, &from));
    Session.LobbyGameName[0] = 0;
    EXPECT_TRUE(Process_Global_Packet(&query, &from));
    EXPECT_TRUE(The_Wire().Sends.empty());
}

TEST_F(LobbyJoin, APlayerQueryIsAnsweredOnlyForTheOwnGame) {
    NodeNameType* self = Host_Ann();
    Seat_Guest(u"Bob", 2, 1);
    (void)self;
    IPXAddressClass from = Join_Machine(5);
    // Here the packet's name is the game asked about, not the sender. A name that is not this
    // lobby's game gives false and no answer.
    GlobalPacketType other = Join_Packet(NET_QUERY_PLAYERS, "Zed");
    EXPECT_FALSE(Process_Global_Packet(&other, &from));
    EXPECT_TRUE(The_Wire().Sends.empty());
    // The game is matched without regard to case, so aNN finds Ann.
    GlobalPacketType own = Join_Packet(NET_QUERY_PLAYERS, "aNN");
    EXPECT_TRUE(Process_Global_Packet(&own, &from));
    std::vector<lobbywire::Sent> const sent = Sends_Of(NET_PLAYER_ANNOUNCE);
    // One announcement although two players are seated: the host answers for itself and not for
    // Bob.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].To, Join_Machine(5));
    EXPECT_EQ(Join_Sent_Name(sent[0]), "Ann");
    // The checksum is that of the name in capitals, though the game is written Ann, so spellings
    // that differ in case give the same value.
    EXPECT_EQ(unsigned(sent[0].Packet.Get(GlobalPacketType::GAME_CRC)), Compute_Name_CRC_W(u"ANN"));
    EXPECT_EQ(sent[0].Packet.Get(GlobalPacketType::SLOT), 0);
    EXPECT_EQ(sent[0].Packet.Get(GlobalPacketType::OBSERVER), 0);
    // The host asked about its own game sends everyone the options.
    EXPECT_FALSE(Sends_Of(NET_HOST_OPTIONS).empty());
    // Not yet in a lobby: the query is not answered.
    The_Wire().Sends.clear();
    JoinState = 1;
    EXPECT_FALSE(Process_Global_Packet(&own, &from));
    EXPECT_TRUE(The_Wire().Sends.empty());
}

// ---- The host's start ----

TEST_F(LobbyJoin, TheStartChecksStopAtTheFirstFaultWithItsLine) {
    // Each stage mends the fault before it and plants the next, so the single line seen always
    // belongs to the fault just planted. Lines is cleared in between to keep the count at one.
    Host_Ann();
    Choose_Map(4);
    NodeNameType* observer = Seat_Guest(u"Obi", 6, 7);
    // Team_Id -1 makes the guest in slot 7 an observer. Two entries are seated, but only the host
    // would play, hence the line about being alone.
    observer->Team_Id = -1;
    EXPECT_FALSE(Host_Start_Checks());
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"TXT_ONLY_ONE");

    The_Wire().Lines.clear();
    NodeNameType* bob = Seat_Guest(u"Bob", 2, 1);
    bob->MapState = 0;
    EXPECT_FALSE(Host_Start_Checks());
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"GUI:HostNoMap");

    // Two humans and two computer players where three can start.
    The_Wire().Lines.clear();
    bob->MapState = 1;
    // The list is cleared first because Choose_Map destroys the four-start map it still points to,
    // and because the new map must land at index 0.
    Session.Scenarios.Clear();
    Choose_Map(3);
    Session.Options.AIPlayers = 2;
    EXPECT_FALSE(Host_Start_Checks());
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"TXT_SCENARIO_TOO_SMALL");

    // Someone has not accepted: reminded, and the host told.
    The_Wire().Lines.clear();
    // Two humans and one computer player now fill the three starts exactly. The observer takes no
    // start: counted in, it would make four and the map would still be too small.
    Session.Options.AIPlayers = 1;
    bob->Accepted = 0;
    EXPECT_FALSE(Host_Start_Checks());
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"GUI:HostGameStartHost");
    // The refusal has two effects: a line for the host, and a reminder packet sent out for the
    // player who has not accepted.
    EXPECT_FALSE(Sends_Of(NET_START_REMINDER).empty());

    The_Wire().Lines.clear();
    bob->Accepted = 1;
    EXPECT_TRUE(Host_Start_Checks());
    EXPECT_TRUE(The_Wire().Lines.empty());
}

#if TV2_EDITION_QM
TEST_F(LobbyJoin, AllOnOneTeamCannotAllyWhereTheModeForbidsIt) {
    NodeNameType* ann = Host_Ann();
    Choose_Map(4);
    NodeNameType* bob = Seat_Guest(u"Bob", 2, 1);
    // Team is the alliance picked in the lobby and is separate from Team_Id, whose -1 marks an
    // observer. Both players on team 0 leave nobody to fight.
    ann->Team = 0;
    bob->Team = 0;
    EXPECT_FALSE(Host_Start_Checks());
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"TXT_CANNOT_ALLY");
    The_Wire().Lines.clear();
    bob->Team = 1;
    EXPECT_TRUE(Host_Start_Checks());
    // No teams chosen at all is no alliance.
    ann->Team = -1;
    bob->Team = -1;
    EXPECT_TRUE(Host_Start_Checks());
    EXPECT_TRUE(The_Wire().Lines.empty());
}
#endif

TEST_F(LobbyJoin, TheFrameLeadFollowsTheResponseTime) {
    struct Case {
        unsigned response;
        int protocol;
        int ahead;
    };
    // Protocol 2: max(2 x 5, 5 x ceil((R / 8) / 5)); otherwise 2 below 24 ticks, else R / 8.
    Case const cases[] = {{40, 2, 10},  {0, 2, 10}, {81, 2, 10}, {88, 2, 15},
                          {400, 2, 50}, {23, 1, 2}, {24, 1, 3},  {40, 1, 5}};
    // The division by 8 drops the remainder before the rounding up: 81 gives 10 and stays at 10,
    // while 88 gives 11 and goes up to 15. A response of 40 gives 5 and is lifted to the least
    // lead, 10. Without protocol 2 there is no rounding to fives, so 24 gives 3.
    for (Case const& c : cases)
        EXPECT_EQ(Lobby_Max_Ahead(c.response, c.protocol, 5), c.ahead) << c.response << " " << c.protocol;
}

// ---- Creating a game ----

TEST_F(LobbyJoin, ANewGameNeedsANameAndOneNotListedInAnyCase) {
    // Both refusals are shown as boxes, not chat lines, and leave the lobby as it was: no player,
    // no game name, and the list still at the header, Ann and Cid.
    List_Games();
    std::strcpy(Session.Handle, "aNN");
    EXPECT_FALSE(Lobby_Create_Game());
    std::strcpy(Session.Handle, "");
    EXPECT_FALSE(Lobby_Create_Game());
    ASSERT_EQ(The_Wire().Boxes.size(), 2u);
    EXPECT_EQ(The_Wire().Boxes[0], "TXT_GAMENAME_MUSTBE_UNIQUE");
    EXPECT_EQ(The_Wire().Boxes[1], "TXT_NAME_BLANK");
    EXPECT_EQ(Session.LobbyPlayers.Count(), 0);
    EXPECT_EQ(Session.GameList.Count(), 3);
    EXPECT_EQ(JoinState, 0);
    EXPECT_EQ(Session.LobbyGameName[0], 0);
}

TEST_F(LobbyJoin, ANewGameSeatsItsHostAcceptedAndListsItself) {
    List_Games();
    std::strcpy(Session.Handle, "Dee");
    // The host plays: its Team_Id becomes 0 and the observers' place goes to slot 7, leaving slot
    // 0 to the host.
    Net2ObserverMode = false;
    // The suite serves no templates: the game is made, its lobby cannot be shown.
    EXPECT_FALSE(Lobby_Create_Game());
    // The return value cannot tell this case from a refusal, so the state left behind is what
    // proves the game was made.
    EXPECT_EQ(JoinState, 2);
    EXPECT_EQ(std::u16string(Session.LobbyGameName), u"Dee");
    EXPECT_TRUE(Session.LobbyOpen);
    ASSERT_EQ(Session.LobbyPlayers.Count(), 1);
    NodeNameType const* host = Session.LobbyPlayers[0];
    EXPECT_EQ(std::u16string(host->Name), u"Dee");
    EXPECT_EQ(host->Accepted, 1);
    EXPECT_EQ(host->Team_Id, 0);
    EXPECT_EQ(LobbyObserverSlot, 7);
    EXPECT_EQ(Slots[0], host);
    ASSERT_EQ(Session.GameList.Count(), 4);
    // The new game is added behind the header, Ann and Cid, which makes its index 3, and it
    // becomes the current one.
    EXPECT_EQ(CurGame, 3);
    EXPECT_EQ(std::u16string(Session.GameList[3]->Name), u"Dee");
}

// ---- A guest's start ----

TEST_F(LobbyJoin, TheStartsFrameLeadIsTakenInItsRangeAndOnlyFromTheHost) {
    struct Case {
        int sent;
        int kept;
    };
    // Leads from 1 to 250 are taken over. Anything outside that range leaves the 15 set below in
    // place, but the game still starts.
    Case const cases[] = {{1, 1}, {250, 250}, {251, 15}, {0, 15}, {-7, 15}};
    for (Case const& c : cases) {
        // The reset must also bring _netresponse back to 0: the case before ended with it at 1,
        // which would fail the check after Dee's packet.
        lobbywire::Reset_Lobby(2000000);
        Session.MaxAhead = 15;
        lobbywire::Put_Name(Session.LobbyGameName, u"Ann");
        Session.HostAddress = Join_Machine(1);
        JoinState = 2;
        Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Bob", Join_Machine(2), 2, 4));
        Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Dee", Join_Machine(4), 1, 1));
        GlobalPacketType start = Join_Packet(NET_START_GAME, "Ann");
        start.Put(GlobalPacketType::PAYLOAD, c.sent);
        // From another guest's address first: nobody starts.
        for (IPXAddressClass const& from : {Join_Machine(4), Join_Machine(1)}) {
            lobbywire::Received r;
            r.Bytes.assign(start.Bytes, start.Bytes + GlobalPacketType::SIZE);
            r.From = from;
            r.Product = Lobby_Product_ID();
            The_Wire().Queue.push_back(r);
            Get_Join_Responses();
            if (from == Join_Machine(4)) {
                EXPECT_EQ(_netresponse, 0);
                EXPECT_EQ(JoinState, 2);
            }
        }
        EXPECT_EQ(_netresponse, 1) << c.sent;
        EXPECT_EQ(JoinState, 3);
        EXPECT_EQ(Session.MaxAhead, c.kept) << c.sent;
    }
}

// An official map that is not here is never fetched: the guest signs off and plays nothing.
TEST_F(LobbyJoin, AGuestLackingAnOfficialMapSignsOffAndForgetsTheMap) {
    Session.HostAddress = Join_Machine(1);
    JoinState = 3;
    Session.ScenarioIsOfficial = true;
    std::strcpy(Session.ScenarioFileName, "OFFICIAL.MAP");
    // With -1 no listed map is chosen, and ScenarioIsOfficial rules out asking the host for the
    // file.
    Session.Options.ScenarioIndex = -1;
    // This entry has no address of its own and gets no sign-off: one goes to machine 1 and one is
    // broadcast, two in all.
    Session.ChatUsers.Add(new UserEntryType);
    UserEntryType* ann = new UserEntryType;
    ann->Address = Join_Machine(1);
    Session.ChatUsers.Add(ann);
    EXPECT_FALSE(Net2ReadyToGo());
    EXPECT_EQ(Session.Options.ScenarioIndex, -1);
    EXPECT_TRUE(Sends_Of(READY_TO_GO).empty());
    std::vector<lobbywire::Sent> const off = Sends_Of(NET_SIGN_OFF);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0].To, Join_Machine(1));
    EXPECT_TRUE(off[0].Ack);
    EXPECT_TRUE(off[1].Broadcast);
    EXPECT_EQ(Join_Sent_Name(off[0]), "Bob");
}

TEST_F(LobbyJoin, AGuestWithTheMapTellsTheHostItIsReady) {
    Session.HostAddress = Join_Machine(1);
    JoinState = 3;
    Choose_Map(4);
    // The guest's own copy: the host's name, size and digest.
    std::string const text = "[Basic]\r\nName=Join map\r\n\r\n[Digest]\r\n1=d\r\n";
    // This replaces the file Choose_Map wrote under the same name, while the list entry keeps its
    // digest "d", the one the new file carries too.
    Map_File("JOIN.MAP", text);
    std::strcpy(Session.ScenarioFileName, "JOIN.MAP");
    // The length is that of the text just written, 41 bytes, so name, size and digest all describe
    // the guest's own copy.
    Session.ScenarioFileLength = int(text.size());
    std::strcpy(Session.ScenarioDigest, "d");
    EXPECT_TRUE(Net2ReadyToGo());
    std::vector<lobbywire::Sent> const ready = Sends_Of(READY_TO_GO);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].To, Join_Machine(1));
    EXPECT_TRUE(ready[0].Ack);
    EXPECT_TRUE(Sends_Of(NET_SIGN_OFF).empty());
}

// ---- A guest reminded to accept ----

TEST_F(LobbyJoin, OnlyAGuestThatHasNotAcceptedIsReminded) {
    Host_Ann();
    Join_Lobby_Start_Reminder();
    EXPECT_TRUE(The_Wire().Lines.empty()) << "the host is never reminded";
    std::strcpy(Session.Handle, "Bob");
    // The machine changes sides: the handle picks Bob's entry as its own, and the host flag must
    // go as well, since a host gets no reminder.
    Session.LobbyIsHost = 0;
    NodeNameType* bob = Seat_Guest(u"Bob", 2, 1);
    bob->Accepted = 0;
    Join_Lobby_Start_Reminder();
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    EXPECT_EQ(The_Wire().Lines[0], u"GUI:HostGameStartJoiner");
    bob->Accepted = 1;
    Join_Lobby_Start_Reminder();
    // Lines was not cleared, so a count still at 1 shows that the last reminder added nothing.
    EXPECT_EQ(The_Wire().Lines.size(), 1u);
}

} // namespace
} // namespace lobby_join_test
