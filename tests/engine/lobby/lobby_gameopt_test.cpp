// The options string written by the host and read by a guest, its tagged texts, and the pump
// that sends it: known strings worked by hand, a seeded round trip, and forged or cut texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "frontend/skirmish.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netgameopt.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace lobby_gameopt_test {
namespace {

using lobbywire::Sends_Of;
using lobbywire::The_Wire;

using lobbywire::Node;

void Name(WCHAR* out, std::u16string const& text) {
    lobbywire::Put_Name(out, text);
}

// Adds an entry to the lobby's player list and, for a slot of 0 or more, seats that same entry in
// Slots. The order of the calls fixes the list index, which need not match the slot: cases that
// index LobbyPlayers depend on it.
NodeNameType* Player(std::u16string const& name, int machine, int country, int color, int slot) {
    NodeNameType* e = lobbywire::New_Entry(name, Node(machine), country, color);
    Session.LobbyPlayers.Add(e);
    if (slot >= 0) Slots[slot] = e;
    return e;
}

// The encoder takes no options as arguments. It reads Seed, Options and Session as they stand, so
// a case sets those first and calls this before it turns the lobby into a guest's.
std::string Encoded() {
    char out[GAMEOPT_BUFFER] = {};
    Net2EncodeGameopt(out);
    return out;
}

// The text of every options packet recorded so far, in sending order. A case that wants only the
// later ones clears The_Wire().Sends first.
std::vector<std::string> Texts_Sent() {
    std::vector<std::string> out;
    for (lobbywire::Sent const& s : Sends_Of(NET_HOST_OPTIONS))
        out.push_back(reinterpret_cast<char const*>(s.Packet.Bytes + GlobalPacketType::TEXT));
    return out;
}

std::string Repeat(char const* part, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += part;
    return out;
}

// One process plays both ends of the wire. A case builds the host's state, takes the string, then
// makes itself the guest over the same globals and decodes it. Options left in Session by the
// host's half are still there for the guest's half unless the case wipes them.
class LobbyGameopt : public ::testing::Test {
protected:
    void SetUp() override {
        lobbywire::Reset_Lobby(500000);
        Session.ColorIdx = 2;
        // LobbyRefusals is a running count, so its value at the start is kept and a case checks
        // the difference.
        Refusals = LobbyRefusals;
    }
    void TearDown() override { lobbywire::Leave_Lobby(); }
    // Ann hosts; Bob is a guest in slot 1.
    void As_Host() {
        std::strcpy(Session.Handle, "Ann");
        Session.LobbyIsHost = 1;
        Name(Session.LobbyGameName, u"Ann");
        JoinState = 0;
        Player(u"Ann", 1, 2, 5, 0);
        Player(u"Bob", 2, -2, -2, 1);
    }
    // Bob is the guest; Ann, at machine 1, hosts.
    NodeNameType* As_Guest() {
        // Bob is added before Ann, so LobbyPlayers[0] is the guest himself and LobbyPlayers[1] the
        // host, while in Slots Ann has 0 and Bob 1.
        std::strcpy(Session.Handle, "Bob");
        Session.LobbyIsHost = 0;
        Name(Session.LobbyGameName, u"Ann");
        Session.HostAddress = Node(1);
        JoinState = 2;
        NodeNameType* self = Player(u"Bob", 2, -2, -2, 1);
        Player(u"Ann", 1, 2, 5, 0);
        return self;
    }
    // Sets everything the options string is built from except the players. The computer arrays are
    // filled with -1, which gives the run of "-1," at the string's end. Options.GameSpeed and
    // Session.Options.GameSpeed are two separate values in the string; both are 1 here, so only
    // the round trip tells them apart.
    void The_Example() {
        Seed = 3261;
        Options.GameSpeed = 1;
#if TV2_EDITION_QM
        Options.CampDifficulty = 1;
#endif
        GameOptionsType& o = Session.Options;
        o.GameSpeed = 1;
        o.Credits = 10000;
        o.UnitCount = 10;
        o.ShortGame = false;
        o.SuperWeapons = o.BuildOffAlly = o.MCVRedeploys = o.Crates = true;
        o.GameModeID = 0;
        Name(o.ScenarioDescription, u"Example Map");
        for (int i = 0; i < 8; i++) {
            o.AIDifficulties[i] = -1;
            o.AICountries[i] = -1;
            o.AIColors[i] = -1;
#if TV2_EDITION_QM
            o.AIStartLocations[i] = -1;
            o.AITeams[i] = -1;
#endif
        }
        Session.ScenarioMaxPlayers = 4;
        Session.ScenarioIsOfficial = true;
        Session.ScenarioFileLength = 38212;
        std::strcpy(Session.ScenarioFileName, "EXAMPLE.MAP");
        std::strcpy(Session.ScenarioDigest, "D");
    }
    unsigned Refusals = 0;
};

TEST_F(LobbyGameopt, TheExampleIsWrittenByteForByteInEachEdition) {
    As_Host();
    The_Example();
#if TV2_EDITION_QM
    // Reads as seed, the two speeds, credits 10000, units 10, short game 0, four switches at 1,
    // mode 0 and, in this edition, the difficulty. Then come the map fields up to the colon, the
    // players up to ":@:", and eight computer slots of five values each, 40 in all. The other
    // edition has neither difficulty nor start and team, so it writes three values a slot, 24 in
    // all.
    std::string const expected = "3261,1,1,10000,10,0,1,1,1,1,0,1,Example Map,4,1,38212,EXAMPLE.MAP,D:"
                                 "Ann,2,5,-2,-2,0,0,0,Bob,-2,-2,-2,-2,0,0,0:@:" +
                                 Repeat("-1,", 40);
#else
    std::string const expected = "3261,1,1,10000,10,0,1,1,1,1,0,Example Map,4,1,38212,EXAMPLE.MAP,D:"
                                 "Ann,2,5,0,0,0,Bob,-2,-2,0,0,0:@:" +
                                 Repeat("-1,", 24);
#endif
    EXPECT_EQ(Encoded(), expected);
    // A computer slot kept for an observer goes out as no computer player.
    Session.Options.AIDifficulties[3] = 1;
    Session.Options.AICountries[3] = -3;
    Session.Options.AIColors[3] = 4;
    std::string const with_observer = Encoded();
#if TV2_EDITION_QM
    // Slot 3 follows three slots of five values, hence the 15 leading "-1,". Only the country
    // changes on the way out, from -3 to -1; the difficulty 1 and the colour 4 are sent as they
    // are. With three values a slot the lead is 9.
    EXPECT_NE(with_observer.find(":@:" + Repeat("-1,", 15) + "1,-1,4,-1,-1,"), std::string::npos);
#else
    EXPECT_NE(with_observer.find(":@:" + Repeat("-1,", 9) + "1,-1,4,"), std::string::npos);
#endif
}

TEST_F(LobbyGameopt, ARoundTripOfFiveThousandSessionsGivesBackEveryValue) {
    As_Guest();
    NodeNameType* cid = Player(u"Cid", 3, 0, 0, 2);
    // Put in slot order, Ann, Bob, Cid, since the list itself holds Bob first.
    NodeNameType* const players[3] = {Session.LobbyPlayers[1], Session.LobbyPlayers[0], cid};
    // The fixed seed makes every run draw the same sessions, so a round number printed by a
    // failure can be reached again.
    Random2Class random(0x4C07);
    // Both ends are included. The draw is made unsigned before the remainder, as a negative one
    // would give a value below low: pick(-3, 9) takes a remainder of 0 to 12 and adds -3.
    auto pick = [&](int low, int high) { return low + int(unsigned(random()) % unsigned(high - low + 1)); };
    for (int round = 0; round < 5000; round++) {
        // The sending side's values.
        GameOptionsType x{};
        unsigned const seed = unsigned(random());
        int const host_speed = pick(0, 6);
        [[maybe_unused]] int const difficulty = pick(0, 2);
        x.GameSpeed = pick(0, 6);
        x.Credits = pick(0, 100000);
        x.UnitCount = pick(0, 50);
        x.ShortGame = pick(0, 1);
        x.SuperWeapons = pick(0, 1);
        x.BuildOffAlly = pick(0, 1);
        x.MCVRedeploys = pick(0, 1);
        x.Crates = pick(0, 1);
        x.GameModeID = pick(0, 9);
        // Length 0 is drawn too, so empty descriptions go through the round trip. The letters are
        // a to z only, with no separators, and x starts zeroed, which ends the text after the last
        // letter.
        int const length = pick(0, 20);
        for (int i = 0; i < length; i++) x.ScenarioDescription[i] = WCHAR(u'a' + pick(0, 25));
        int const slots = pick(2, 8), official = pick(0, 1), file_length = pick(0, 999999);
        char file_text[16], digest_text[8];
        std::snprintf(file_text, sizeof file_text, "M%d.MAP", pick(0, 9999));
        std::snprintf(digest_text, sizeof digest_text, "%d", pick(0, 99999));
        std::string const file = file_text, digest = digest_text;
        int choices[3][4];
        for (auto& c : choices) {
            c[0] = pick(-3, 9);
            // A -1 is replaced in each of a player's four values, so this case says nothing about
            // how -1 travels for a player. The computer slots below do draw it.
            if (c[0] == -1) c[0] = -2;
            c[1] = pick(-2, 7);
            if (c[1] == -1) c[1] = 0;
            c[2] = pick(-2, 7);
            if (c[2] == -1) c[2] = 3;
            c[3] = pick(-2, 3);
            if (c[3] == -1) c[3] = 1;
        }
        for (int i = 0; i < 8; i++) {
            x.AIDifficulties[i] = pick(-1, 2);
            // The range stops at -1 because a country of -3 is written as -1 and could not come
            // back equal.
            x.AICountries[i] = pick(-1, 9);
            x.AIColors[i] = pick(-1, 7);
#if TV2_EDITION_QM
            x.AIStartLocations[i] = pick(-2, 7);
            x.AITeams[i] = pick(-2, 3);
#endif
        }
        Seed = seed;
        Options.GameSpeed = host_speed;
#if TV2_EDITION_QM
        Options.CampDifficulty = difficulty;
#endif
        Session.Options = x;
        Session.ScenarioMaxPlayers = slots;
        Session.ScenarioIsOfficial = official != 0;
        Session.ScenarioFileLength = file_length;
        std::strcpy(Session.ScenarioFileName, file.c_str());
        std::strcpy(Session.ScenarioDigest, digest.c_str());
        for (int p = 0; p < 3; p++) {
            players[p]->Country = choices[p][0];
            players[p]->Set_Color(choices[p][1]);
#if TV2_EDITION_QM
            players[p]->Start = choices[p][2];
            players[p]->Team = choices[p][3];
#endif
        }
        std::string const text = Encoded();
        ASSERT_LT(text.size(), 400u);
        // The receiving side starts from other values.
        Seed = 1;
        // Both ends share these globals, so without this wipe the checks below would compare the
        // sender's values with themselves. The reference copies are x, choices and the locals,
        // which the decoder cannot reach.
        Options.GameSpeed = 0;
#if TV2_EDITION_QM
        Options.CampDifficulty = 0;
#endif
        Session.Options = GameOptionsType{};
        Session.ScenarioMaxPlayers = 0;
        Session.ScenarioFileLength = 0;
        Session.ScenarioFileName[0] = 0;
        Session.ScenarioDigest[0] = 0;
        for (NodeNameType* p : players) {
            // Filler values from within the drawn ranges: a field the decoder left alone would
            // keep them and fail in the rounds that drew something else.
            p->Country = 5;
            p->Set_Color(6);
#if TV2_EDITION_QM
            p->Start = 6;
            p->Team = 2;
#endif
        }
        // The sender's name matters: As_Guest made Ann the host of this game.
        DecodePubGameopt(text.c_str(), "Ann");
        GameOptionsType const& y = Session.Options;
        ASSERT_EQ(Seed, seed) << round;
        ASSERT_EQ(Options.GameSpeed, host_speed);
        ASSERT_EQ(y.GameSpeed, x.GameSpeed);
        ASSERT_EQ(y.Credits, x.Credits);
        ASSERT_EQ(y.UnitCount, x.UnitCount);
        ASSERT_EQ(y.ShortGame, x.ShortGame);
        ASSERT_EQ(y.SuperWeapons, x.SuperWeapons);
        ASSERT_EQ(y.BuildOffAlly, x.BuildOffAlly);
        ASSERT_EQ(y.MCVRedeploys, x.MCVRedeploys);
        ASSERT_EQ(y.Crates, x.Crates);
        ASSERT_EQ(y.GameModeID, x.GameModeID);
#if TV2_EDITION_QM
        ASSERT_EQ(Options.CampDifficulty, difficulty);
#endif
        ASSERT_EQ(std::u16string(y.ScenarioDescription), std::u16string(x.ScenarioDescription)) << round;
        ASSERT_EQ(Session.ScenarioMaxPlayers, slots);
        ASSERT_EQ(Session.ScenarioIsOfficial, official != 0);
        ASSERT_EQ(Session.ScenarioFileLength, file_length);
        ASSERT_EQ(std::string(Session.ScenarioFileName), file);
        ASSERT_EQ(std::string(Session.ScenarioDigest), digest);
        for (int p = 0; p < 3; p++) {
            ASSERT_EQ(players[p]->Country, choices[p][0]) << round << " " << p;
            ASSERT_EQ(players[p]->Get_Color(), choices[p][1]);
#if TV2_EDITION_QM
            ASSERT_EQ(players[p]->Start, choices[p][2]);
            ASSERT_EQ(players[p]->Team, choices[p][3]);
#endif
        }
        // The string carries no count of computer players. The decoder has to derive it from the
        // countries, whatever the difficulty or colour of the slot: countries 3, -1, 0 and then
        // five of -1 make two.
        int computers = 0;
        for (int i = 0; i < 8; i++) {
            ASSERT_EQ(y.AIDifficulties[i], x.AIDifficulties[i]);
            ASSERT_EQ(y.AICountries[i], x.AICountries[i]);
            ASSERT_EQ(y.AIColors[i], x.AIColors[i]);
#if TV2_EDITION_QM
            ASSERT_EQ(y.AIStartLocations[i], x.AIStartLocations[i]);
            ASSERT_EQ(y.AITeams[i], x.AITeams[i]);
#endif
            computers += x.AICountries[i] != -1;
        }
        ASSERT_EQ(y.AIPlayers, computers);
    }
}

TEST_F(LobbyGameopt, SeparatorsInANameBecomeBlanksAndAnEmptyDescriptionMovesNothing) {
    As_Host();
    The_Example();
    Name(Session.LobbyPlayers[1]->Name, u"A,b:c@");
    Session.Options.ScenarioDescription[0] = 0;
    Session.ScenarioMaxPlayers = 6;
    std::string const text = Encoded();
    // An empty description still keeps its place, so two commas stand together before the 6. A
    // reader that ran neighbouring commas together would take 6 as the description and shift every
    // later value by one.
    EXPECT_NE(text.find(",,6,1,38212,EXAMPLE.MAP,D:Ann,"), std::string::npos) << text;
    // The comma, the colon and the final @ each turn into one blank, so the name keeps its length
    // and ends in a blank before the real separator.
    EXPECT_NE(text.find("A b c ,"), std::string::npos) << text;

    // At a guest named "A b c ", the values land in their places.
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    std::strcpy(Session.Handle, "A b c ");
    Session.LobbyIsHost = 0;
    JoinState = 2;
    Session.HostAddress = Node(1);
    // The entry carries the name as it was sent, trailing blank included, so that the decoder can
    // match it. Its country starts at 0, so the -2 checked below can only have come from the
    // string.
    NodeNameType* self = Player(u"A b c ", 2, 0, 0, 1);
    Player(u"Ann", 1, 0, 0, 0);
    Session.ScenarioMaxPlayers = 0;
    Session.ScenarioFileLength = 0;
    DecodePubGameopt(text.c_str(), "Ann");
    EXPECT_EQ(Session.ScenarioMaxPlayers, 6);
    EXPECT_EQ(Session.ScenarioFileLength, 38212);
    EXPECT_EQ(std::string(Session.ScenarioFileName), "EXAMPLE.MAP");
    EXPECT_EQ(self->Country, -2);
}

TEST_F(LobbyGameopt, AcceptanceIsEachGuestsOwnAndTheHostIsAlwaysAccepted) {
    As_Host();
    // The sender is given as "bob" and the entry is Bob, so the match ignores case. A name that is
    // not in the lobby answers -1, distinct from a 0 for not accepted.
    DecodePubGameopt("A1", "bob");
    EXPECT_EQ(Net2GetAccept("Bob"), 1);
    EXPECT_EQ(Net2GetAccept("Zed"), -1);
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    As_Guest();
    DecodePubGameopt("A0", "Ann");
    EXPECT_EQ(Net2GetAccept("Ann"), 1);
    // Index 1 is Ann, the host. Her "A0" leaves her accepted.
    EXPECT_EQ(Session.LobbyPlayers[1]->Accepted, 1);
}

TEST_F(LobbyGameopt, TheSameStringTwiceKeepsAcceptanceAndAChangedCreditWithdrawsIt) {
    As_Host();
    The_Example();
    std::string const text = Encoded();
    Session.Options.Credits = 20000;
    // Both strings are taken while Ann still hosts. Session is left at 20000 credits, so the
    // guest's first decode, back to 10000, is itself a change; acceptance is therefore set, and
    // the recorded sends cleared, only after it.
    std::string const richer = Encoded();
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    NodeNameType* self = As_Guest();
    DecodePubGameopt(text.c_str(), "Ann");
    self->Accepted = 1;
    The_Wire().Sends.clear();
    DecodePubGameopt(text.c_str(), "Ann");
    EXPECT_EQ(self->Accepted, 1);
    EXPECT_TRUE(The_Wire().Sends.empty());
    DecodePubGameopt(richer.c_str(), "Ann");
    EXPECT_EQ(Session.Options.Credits, 20000);
    EXPECT_EQ(self->Accepted, 0);
    std::vector<std::string> const sent = Texts_Sent();
    // The withdrawal is announced once, by a single "A0" addressed to the host's machine.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "A0");
    ASSERT_EQ(Sends_Of(NET_HOST_OPTIONS)[0].To, Node(1));
}

TEST_F(LobbyGameopt, AnOfficialMapNotPresentAnswersKZeroAndKeepsAcceptDisabled) {
    As_Host();
    The_Example();
    std::string const text = Encoded();
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    // Emptied so that the decoded string names a map that is new to this guest, not the one left
    // over from the host's half.
    Session.ScenarioFileName[0] = 0;
    Session.ScenarioFileLength = 0;
    Session.Options.ScenarioDescription[0] = 0;
    As_Guest();
    // Starts true, so the false checked below has to come from the decode.
    LobbyDialogFlag = true;
    DecodePubGameopt(text.c_str(), "Ann");
    EXPECT_FALSE(LobbyDialogFlag);
    // This must stop the case when no button state was recorded, because back() on an empty vector
    // is undefined.
    ASSERT_FALSE(The_Wire().AcceptButton.empty());
    EXPECT_FALSE(The_Wire().AcceptButton.back());
    std::vector<std::string> const sent = Texts_Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "K0");
}

// The guest reads the picture of the map the host now names from its own copy, so that its lobby
// paints it: a map without a picture gives an empty one (the control then shows black), and the
// expansion takes the map's header start points for the numbered markers.
TEST_F(LobbyGameopt, AGuestReadsThePictureOfTheMapTheHostNamesFromItsOwnCopy) {
    tv2test::GameTree tree;
    tree.data_file("PICTURE.MAP", "[Header]\nStartX=12\nStartY=30\nWidth=96\nHeight=48\n"
                                  "NumberStartingPoints=2\nWaypoint1=40,50\nWaypoint2=70,61\n"
                                  "[Basic]\nName=Picture\n[Map]\nSize=0,0,64,64\n");
    // Comes after the file is written and before anything looks it up, so that the new file is
    // found.
    tv2port::paths_testing::forget_listings();
    std::unique_ptr<ScenarioClass> scenario;
    // The case brings its own scenario only when none exists. The global is cleared at the end
    // only if it still points at that one, before the unique_ptr frees it; otherwise Scen would
    // dangle.
    if (Scen == nullptr) {
        scenario.reset(new ScenarioClass);
        Scen = scenario.get();
    }
    // Created without WS_VISIBLE, so nothing appears on screen; it only gives GameoptWindow a real
    // window. The former value is put back at the end.
    HWND const window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND const kept = GameoptWindow;
    GameoptWindow = window;
    // A preview left by an earlier case would satisfy the checks below without anything having
    // been read.
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;

    As_Host();
    The_Example();
    Session.ScenarioIsOfficial = false;
    // The string still carries the example's length of 38212, far more than this small file holds,
    // and the picture is expected to be read all the same.
    std::strcpy(Session.ScenarioFileName, "PICTURE.MAP");
    std::string const text = Encoded();
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    // With the name still in Session the decoder would see an unchanged map and, as the end of
    // this case shows, not read the picture.
    Session.ScenarioFileName[0] = 0;
    Session.ScenarioFileLength = 0;
    Session.Options.ScenarioDescription[0] = 0;
    As_Guest();
    DecodePubGameopt(text.c_str(), "Ann");
    ASSERT_NE(MultiplayerMapPreview, nullptr) << "the guest read no picture of the named map";
    ASSERT_NE(MultiplayerMapPreview->Image, nullptr);
    EXPECT_EQ(MultiplayerMapPreview->Image->Get_Width(), 0);
    EXPECT_EQ(MultiplayerMapPreview->Image->Get_Height(), 0);
#if TV2_EDITION_QM
    EXPECT_EQ(Scen->NumberStartingPoints, 2);
    EXPECT_EQ(Scen->StartX, 12);
    EXPECT_EQ(Scen->Width, 96);
    // Header waypoints count from 1 in the file and from 0 in the array: Waypoint1=40,50 gives
    // [0].X = 40 and Waypoint2=70,61 gives [1].Y = 61.
    EXPECT_EQ(Scen->HeaderWaypoints[0].X, 40);
    EXPECT_EQ(Scen->HeaderWaypoints[1].Y, 61);
#endif

    // The same string again names the same map: the picture is not read anew.
    MapPreviewClass* const read = MultiplayerMapPreview;
    DecodePubGameopt(text.c_str(), "Ann");
    EXPECT_EQ(MultiplayerMapPreview, read);

    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
    GameoptWindow = kept;
    DestroyWindow(window);
    if (Scen == scenario.get()) Scen = nullptr;
}

TEST_F(LobbyGameopt, TheTaggedTextsAndTheTextsThatChangeNothing) {
    NodeNameType* self = As_Guest();
    // "O8" clears the observer slot.
    LobbyObserverSlot = 3;
    // Slots run from 0 to 7, so 8 names none of them and is stored as -1.
    DecodePubGameopt("O8", "Ann");
    EXPECT_EQ(LobbyObserverSlot, -1);
    // From a guest it is not taken.
    LobbyObserverSlot = 3;
    DecodePubGameopt("O8", "Cid");
    EXPECT_EQ(LobbyObserverSlot, 3);
    // A string that ends inside a player entry, or lacks its digest, changes nothing.
    Session.Options.Credits = 700;
    self->Country = 4;
    // The edition with a difficulty has one more number before the description.
    std::string const head = TV2_EDITION_QM ? "1,1,1,900,10,0,1,1,1,1,0,1," : "1,1,1,900,10,0,1,1,1,1,0,";
    // Bob's entry breaks off after its country, 1. By then credits of 900 and that country have
    // been seen, yet 700 and 4 must remain: nothing is applied until the whole string has been
    // read.
    DecodePubGameopt((head + "Map,4,1,38212,X.MAP,D:Bob,1,").c_str(), "Ann");
    DecodePubGameopt((head + "Map,4,1,38212,X.MAP").c_str(), "Ann");
    EXPECT_EQ(Session.Options.Credits, 700);
    EXPECT_EQ(self->Country, 4);
    EXPECT_EQ(std::string(Session.ScenarioFileName), "");
    // One refusal and one chat line for each of the two texts.
    EXPECT_EQ(LobbyRefusals - Refusals, 2u);
    ASSERT_EQ(The_Wire().Lines.size(), 2u);
    EXPECT_EQ(The_Wire().Lines[0], u"Gameopt parse failed");
    // A description longer than its field is cut to 44 characters.
    std::string const long_description(60, 'w');
    // No player and no computer slot follows the digest, and the string is still taken: the
    // credits become 900. Only the description is shortened, from 60 characters to 44.
    std::string const text = head + long_description + ",4,1,38212,X.MAP,D:@:";
    DecodePubGameopt(text.c_str(), "Ann");
    EXPECT_EQ(std::u16string(Session.Options.ScenarioDescription), std::u16string(44, u'w'));
    EXPECT_EQ(Session.Options.Credits, 900);
}

// In the edition without start and team the full string would take 30 + 45 + 24 + 239 + 3 + 72 =
// 413 characters, over the limit of 400; giving up the 44 of the description brings it to 369.
// Start, team and difficulty make the other edition's string longer still.
TEST_F(LobbyGameopt, EightLongNamesAreCutToFitTheField) {
    std::strcpy(Session.Handle, "Ann");
    Session.LobbyIsHost = 1;
    The_Example();
    Name(Session.Options.ScenarioDescription, std::u16string(44, u'z'));
    for (int i = 0; i < 8; i++) Player(std::u16string(19, char16_t(u'a' + i)), 1 + i, 1, i, i);
    std::string const text = Encoded();
    EXPECT_LT(text.size(), 400u);
    EXPECT_EQ(text.find("zzz"), std::string::npos);
    // The search also matches inside a longer run of h, so it requires that at least 12 characters
    // of the last name survive, followed by its own country 1 and colour 7.
    EXPECT_NE(text.find(std::string(12, 'h') + ",1,7,"), std::string::npos) << text;
}

TEST_F(LobbyGameopt, TheOptionsWindowShowsTheSessionsOptions) {
    GameOptionsType& o = Session.Options;
    o.GameSpeed = 2;
    o.Credits = 7500;
    o.UnitCount = 12;
    o.ShortGame = true;
    o.SuperWeapons = false;
    o.BuildOffAlly = true;
    o.MCVRedeploys = false;
    o.Crates = true;
    // The handle is not a real window; the messages meant for its controls are recorded in
    // The_Wire().Controls.
    DisplayGameopts(reinterpret_cast<HWND>(1), false);
    std::vector<std::array<long long, 3>> seen;
    // Message 241 carries its value in W and the others in L, so the third number is whichever one
    // holds the setting. The comparison covers the order of the messages as well. Speed 2 is shown
    // as 4, while credits and units go out unchanged.
    for (auto const& m : The_Wire().Controls)
        seen.push_back({m.Control, m.Message, m.Message == 241 ? m.W : m.L});
    std::vector<std::array<long long, 3>> const expected = {
        {1321, 1029, 4}, {1026, 1029, 7500}, {1359, 1029, 12}, {1358, 241, 1},
        {1690, 241, 0},  {1693, 241, 1},     {1000, 241, 0},   {1357, 241, 1},
    };
    EXPECT_EQ(seen, expected);
}

// ---- The traffic ----

TEST_F(LobbyGameopt, ThePumpSendsForcedChangesOncePerSecondAndAnUnchangedSetEveryTwoSeconds) {
    As_Host();
    The_Example();
    The_Wire().Milliseconds = 100000;
    PumpGameopts(true, false);
    // The second forced call falls in the same millisecond and is held back, not dropped: the
    // unforced call exactly 1000 ms later sends it.
    PumpGameopts(true, false);
    EXPECT_EQ(Texts_Sent().size(), 1u);
    The_Wire().Milliseconds = 101000;
    PumpGameopts(false, false);
    EXPECT_EQ(Texts_Sent().size(), 2u);
    // Every frame for ten seconds: out at 103, 105, 107, 109 and 111.
    The_Wire().Sends.clear();
    // Frames are 66 ms apart, so 2000 ms have passed only at the 31st, after 2046. Even if each
    // wait starts from the send before it, the fifth falls at 111230 and a sixth would come after
    // the loop's end at 112000.
    for (unsigned ms = 101000; ms < 112000; ms += 66) {
        The_Wire().Milliseconds = ms;
        PumpGameopts(false, false);
    }
    EXPECT_EQ(Texts_Sent().size(), 5u);
}

TEST_F(LobbyGameopt, AGuestsTextReachesTheHostAndTheOtherGuestsButNeverItsSender) {
    As_Guest();
    Player(u"Cid", 3, 1, 1, 2);
    Send_Host_Option("A1");
    std::vector<lobbywire::Sent> const sent = Sends_Of(NET_HOST_OPTIONS);
    // The host comes first, then Cid; Bob's own machine, 2, gets nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].To, Node(1));
    EXPECT_EQ(sent[1].To, Node(3));
}

TEST_F(LobbyGameopt, TheHostsMapStateIsAlwaysOneAndALoneHostRemindsNobody) {
    As_Host();
    // "ANN" finds Ann, so case is ignored here too, and the 0 asked for is stored as 1. Bob's
    // state is taken as given.
    Set_Player_Map_State("ANN", 0);
    EXPECT_EQ(Session.LobbyPlayers[0]->MapState, 1);
    Set_Player_Map_State("Bob", 2);
    EXPECT_EQ(Session.LobbyPlayers[1]->MapState, 2);
    Clear_Lobby_Lists();
    // Ann is now the only player, so the reminder has no one to go to.
    Player(u"Ann", 1, 0, 0, 0);
    Send_Start_Reminder();
    EXPECT_TRUE(The_Wire().Sends.empty());
}

} // namespace
} // namespace lobby_gameopt_test
