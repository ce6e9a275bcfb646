// The lobby's talk as one machine sees it: each case plays the other machines by handing the
// channel their records and reads what this machine sent back, byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/options.h"
#include "game/init.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_wire.h"

namespace lobby_protocol_test {
namespace {

using lobbywire::Sends_Of;
using lobbywire::The_Wire;

// Equal numbers stand for the same machine throughout a case. As a guest, this machine sees its
// host at 1; as the host, it sees its first guest at 2.
IPXAddressClass Machine(int n) {
    return lobbywire::Node(n);
}

// Fills in just the command and the name; the rest stays as the default constructor leaves it. The
// sounds case relies on this: its announcement for "Dee" leaves byte 47 unset and has to read as a
// closed game.
GlobalPacketType Packet(int command, char const* name) {
    GlobalPacketType p;
    p.Put(GlobalPacketType::COMMAND, command);
    p.Set_Name(name);
    return p;
}

// Queues the record and pumps Get_Join_Responses at once, so whatever the handler changed or sent
// can be checked as soon as this returns. The sender is the address given here and not the name
// inside the record, which lets a case pair a true name with the wrong machine. The length must
// not exceed the record, because it bounds the copy out of Bytes.
void Deliver(GlobalPacketType const& p, IPXAddressClass const& from,
             unsigned short product = Lobby_Product_ID(), int length = GlobalPacketType::SIZE) {
    lobbywire::Received r;
    r.Bytes.assign(p.Bytes, p.Bytes + length);
    r.From = from;
    r.Product = product;
    The_Wire().Queue.push_back(r);
    Get_Join_Responses();
}

NodeNameType* Entry(char16_t const* name, IPXAddressClass const& address, int country = -2, int color = -2) {
    return lobbywire::New_Entry(name, address, country, color);
}

// The name field of the first (or the last) record of a command sent.
std::string Sent_Name(int command, bool last = false) {
    std::vector<lobbywire::Sent> const sent = Sends_Of(command);
    // A marker text instead of front() on an empty vector, which would be undefined; a missing
    // record then shows up as a readable mismatch.
    if (sent.empty()) return "(none)";
    return reinterpret_cast<char const*>((last ? sent.back() : sent.front()).Packet.Bytes + 4);
}

// Copies into a string object so that EXPECT_EQ compares the characters and not two pointers.
std::u16string Wide(WCHAR const* text) {
    return std::u16string(text);
}

void Set_Wide(WCHAR* out, char16_t const* text) {
    lobbywire::Put_Name(out, text);
}

// Compares pointers, not names, so a second entry with the same name does not count as seated. The
// result is -1 if the entry holds no slot.
int Slot_Of(NodeNameType const* entry) {
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (Slots[i] == entry) return i;
    return -1;
}

// The lobby keeps its state in globals: Session, Slots, JoinState, CurGame, _netresponse and the
// wire's queue and logs. Every case therefore starts from Reset_Lobby as "Ann", ends with
// Leave_Lobby, and calls Host or Guest where it needs a seated role.
class LobbyProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        lobbywire::Reset_Lobby(1000000);
        Session.UniqueID = 0x1234;
        std::strcpy(Session.Handle, "Ann");
        Session.Set_Color(3, false);
        Session.Set_Side(1, false);
        // Three different values, so a join request with its ID fields swapped would not match.
        // The mismatch case sends 12 against this 11.
        RulesID = 11;
        ArtID = 22;
        AIID = 33;
        // The counter runs on across cases, so they compare the difference from this starting
        // value and not the counter itself.
        Refusals = LobbyRefusals;
    }
    void TearDown() override { lobbywire::Leave_Lobby(); }
    // This machine hosts "Ann"'s game with its own entry seated in slot 0.
    void Host() {
        Session.LobbyIsHost = 1;
        Set_Wide(Session.LobbyGameName, u"Ann");
        // Ann takes slot 0 here, which is why the first guest accepted later is expected in slot
        // 1.
        Session.LobbyPlayers.Add(Entry(u"Ann", Machine(1), 1, 3));
        Reset_Slots();
        Seat_First_Player(0);
    }
    // This machine is "Bob", a guest seated in slot 1 of "Ann"'s game hosted at machine 1.
    NodeNameType* Guest() {
        std::strcpy(Session.Handle, "Bob");
        Session.LobbyIsHost = 0;
        Set_Wide(Session.LobbyGameName, u"Ann");
        Session.HostAddress = Machine(1);
        JoinState = 2;
        // List order and slot order differ on purpose: Bob is entry 0 of LobbyPlayers but sits in
        // slot 1, Ann is entry 1 but sits in slot 0. Code that took a list index for a slot number
        // would show up here.
        NodeNameType* self = Entry(u"Bob", Machine(2), -2, -2);
        Session.LobbyPlayers.Add(self);
        NodeNameType* host = Entry(u"Ann", Machine(1), 1, 3);
        Session.LobbyPlayers.Add(host);
        Slots[0] = host;
        Slots[1] = self;
        return self;
    }
    // A request the host accepts as it stands: the version range, the rules, AI and art IDs and
    // the build all come from this program. A case then alters a single field to provoke one
    // refusal. Country 2 and colour 5 come back in the accept record.
    GlobalPacketType Join_Request(char const* name, bool observer = false) {
        GlobalPacketType p = Packet(NET_JOIN_REQUEST, name);
        p.Put(GlobalPacketType::COUNTRY, 2);
        p.Put(GlobalPacketType::COLOR, 5);
        p.Put(GlobalPacketType::MIN_VERSION, int(VerNum.Min_Version()));
        p.Put(GlobalPacketType::MAX_VERSION, int(VerNum.Max_Version()));
        p.Put(GlobalPacketType::RULES_ID, RulesID);
        p.Put(GlobalPacketType::AI_ID, AIID);
        p.Put(GlobalPacketType::ART_ID, ArtID);
        p.Put(GlobalPacketType::BUILD, Build_Number());
        p.Put(GlobalPacketType::OBSERVER, observer ? 1 : 0);
        return p;
    }
    unsigned Refusals = 0;
};

// ---- The record ----

TEST_F(LobbyProtocol, TheNameCRCIgnoresCaseAndIsZeroForNoName) {
    EXPECT_EQ(Compute_Name_CRC_W(u"abc"), Compute_Name_CRC_W(u"ABC"));
    EXPECT_EQ(Compute_Name_CRC_W(u""), 0u);
    // By hand: rotate, add: 65; 130 + 66 = 196; 392 + 67 = 459.
    EXPECT_EQ(Compute_Name_CRC_W(u"abc"), 459u);
    // The byte and the wide form must give the same number for plain letters, since names travel
    // as bytes but are kept wide.
    EXPECT_EQ(Compute_Name_CRC("abc"), 459u);
    EXPECT_EQ(Compute_Name_CRC(""), 0u);
    // A byte above 127 is added sign-extended.
    char const high[] = {char(0xE9), 0};
    // 0xE9 as a signed byte is -23; added to a rotated zero it gives 0xFFFFFFE9, where an unsigned
    // byte would give 0xE9.
    EXPECT_EQ(Compute_Name_CRC(high), 0xFFFFFFE9u);
}

TEST_F(LobbyProtocol, EveryCommandKeepsItsFieldsAtTheirOffsets) {
    // The host's answers: accept, refusal, options, slot names, reminder.
    Host();
    // Differs from the colour 3 in Ann's entry, so the 6 expected at offset 447 of the options
    // record shows that the field is taken from ColorIdx.
    Session.ColorIdx = 6;
    Deliver(Join_Request("Bob"), Machine(2));
    std::vector<lobbywire::Sent> accepts = Sends_Of(NET_JOIN_ACCEPT);
    ASSERT_EQ(accepts.size(), 1u);
    GlobalPacketType const& a = accepts[0].Packet;
    EXPECT_EQ(accepts[0].Length, 455);
    EXPECT_TRUE(accepts[0].Ack);
    EXPECT_EQ(accepts[0].To, Machine(2));
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(a.Bytes + 4)), "Ann");
    // The guest's own wishes come back, country at 47 and colour at 51, followed by the slot given
    // at 83.
    EXPECT_EQ(a.Get(47), 2);
    EXPECT_EQ(a.Get(51), 5);
    EXPECT_EQ(a.Get(83), 1);
    EXPECT_EQ(a.Get(87), -1);
    // The name field takes bytes 4 to 23 and the colour ends at 54. The stretches between the
    // fields carry nothing in an accept and must go out as zeros, not as leftover memory.
    for (int i = 24; i < 47; i++) EXPECT_EQ(a.Bytes[i], 0) << i;
    for (int i = 55; i < 83; i++) EXPECT_EQ(a.Bytes[i], 0) << i;

    std::vector<lobbywire::Sent> options = Sends_Of(NET_HOST_OPTIONS);
    ASSERT_EQ(options.size(), 1u);
    GlobalPacketType const& o = options[0].Packet;
    char encoded[GAMEOPT_BUFFER] = {};
    // The expected text comes from the encoder itself, run on the same session state, so this
    // checks where the text lies in the record and not how options are written. The text has bytes
    // 47 to 446, as the colour follows at 447.
    Net2EncodeGameopt(encoded);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(o.Bytes + 47)), encoded);
    EXPECT_EQ(o.Get(447), 6);
    // The CRC of the game's name fills bytes 451 to 454, the end of the 455-byte record.
    EXPECT_EQ(unsigned(o.Get(451)), Compute_Name_CRC_W(u"Ann"));

    std::vector<lobbywire::Sent> names = Sends_Of(NET_SLOT_NAMES);
    ASSERT_EQ(names.size(), 1u);
    std::u16string list;
    // Each character is two bytes, low byte first, starting at the odd offset 47, so it is put
    // together by hand and not read through a wide pointer. The loop ends at a zero pair or at the
    // record's end.
    for (int i = 47; i + 1 < 455 && (names[0].Packet.Bytes[i] | names[0].Packet.Bytes[i + 1]) != 0; i += 2)
        list += char16_t(names[0].Packet.Bytes[i] | names[0].Packet.Bytes[i + 1] << 8);
    // A local-network lobby opens all eight places; a map's smaller count closes rows in the dialog.
    EXPECT_EQ(list, u"Ann,Bob,@Open@,@Open@,@Open@,@Open@,@Open@,@Open@,");

    Deliver(Join_Request("Ann"), Machine(3));
    std::vector<lobbywire::Sent> rejects = Sends_Of(NET_JOIN_REJECT);
    ASSERT_EQ(rejects.size(), 1u);
    EXPECT_EQ(rejects[0].Packet.Get(47), REJECT_NAME);

    The_Wire().Sends.clear();
    Send_Start_Reminder();
    ASSERT_EQ(Sends_Of(NET_START_REMINDER).size(), 1u);
    EXPECT_EQ(Sent_Name(NET_START_REMINDER), "Ann");

    // A guest's choice: "R" then the values, read from +48.
    The_Wire().Sends.clear();
    // Called directly while this machine still plays the host: the check is about the record's
    // layout, not about who may send it.
    SendPrivateGameopts("bob", "R3,1,2,0");
    std::vector<lobbywire::Sent> choices = Sends_Of(NET_PLAYER_CHOICE);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(choices[0].Packet.Bytes + 47)), "R3,1,2,0");
}

TEST_F(LobbyProtocol, ANameFillsNoMoreThanItsTwentyBytesAndTheQueriesCarryTheirValues) {
    // Nineteen letters and the closing zero fill the field exactly: it starts at byte 4, so the
    // zero must lie at byte 23.
    std::strcpy(Session.Handle, "ABCDEFGHIJKLMNOPQRS");
    Session.ColorIdx = 4;
    // Index 0 of the list is a filler entry and announced games start at index 1, so CurGame = 1
    // selects "Cid". That selection is what adds the players query to the games query and the
    // presence record, making three sends.
    Session.GameList.Add(new GameEntryType);
    GameEntryType* game = new GameEntryType;
    Set_Wide(game->Name, u"Cid");
    game->LastTime = unsigned(int(TickCount));
    Session.GameList.Add(game);
    CurGame = 1;
    Send_Join_Queries(0, 0, 0, 0);
    ASSERT_EQ(The_Wire().Sends.size(), 3u);
    for (lobbywire::Sent const& s : The_Wire().Sends) EXPECT_TRUE(s.Broadcast);
    GlobalPacketType const games = Sends_Of(NET_QUERY_GAMES).at(0).Packet;
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(games.Bytes + 4)), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(games.Bytes[23], 0);
    EXPECT_EQ(Sent_Name(NET_QUERY_PLAYERS), "Cid");
    GlobalPacketType const presence = Sends_Of(NET_LOBBY_PRESENCE).at(0).Packet;
    EXPECT_EQ(presence.Get(47), 0x1234);
    EXPECT_EQ(presence.Get(51), 4);

    // A received name without its end is read to 19 characters.
    GlobalPacketType p = Packet(NET_LOBBY_PRESENCE, "");
    // Fills bytes 4 to 46, right up to the value at 47, so there is no closing zero in the name's
    // twenty bytes. A reader trusting the sender to end the name would run on past the field.
    std::memset(p.Bytes + 4, 'z', 43);
    p.Put(47, 77);
    Deliver(p, Machine(5));
    ASSERT_EQ(Session.ChatUsers.Count(), 2);
    EXPECT_EQ(Wide(Session.ChatUsers[1]->Name), std::u16string(19, u'z'));
}

TEST_F(LobbyProtocol, AChatLineIsReadWithinItsHundredAndTwelveCharacters) {
    GlobalPacketType p = Packet(NET_CHAT, "Cid");
    // 130 characters from byte 48 reach byte 307, well past the 112 the reader allows, with no
    // zero among them.
    for (int i = 0; i < 130 && 48 + 2 * i + 1 < 455; i++) {
        p.Bytes[48 + 2 * i] = 'q';
        p.Bytes[48 + 2 * i + 1] = 0;
    }
    Deliver(p, Machine(5));
    ASSERT_EQ(The_Wire().Lines.size(), 1u);
    std::u16string expected(u"[Cid] ");
    // Six characters of "[Cid] " and then 111 of the text: the last of the 112 places is kept for
    // the closing zero.
    expected.resize(6 + 111, u'q');
    EXPECT_EQ(The_Wire().Lines[0], expected);
    // A line with printf's marks is shown as it came: it is never a format.
    GlobalPacketType marks = Packet(NET_CHAT, "Cid");
    for (int i = 0; i < 4; i++) {
        marks.Bytes[48 + 4 * i] = '%';
        marks.Bytes[48 + 4 * i + 2] = 's';
    }
    Deliver(marks, Machine(5));
    ASSERT_EQ(The_Wire().Lines.size(), 2u);
    EXPECT_EQ(The_Wire().Lines[1], u"[Cid] %s%s%s%s");
}

TEST_F(LobbyProtocol, APacketOfTheOtherEditionIsIgnoredByEveryHandler) {
    // Picks whichever of the two edition IDs this build does not use, so the case holds in both
    // editions.
    unsigned short const other = Lobby_Product_ID() == 0xAA04 ? 0xAA03 : 0xAA04;
    Host();
    for (int command = 0; command <= 52; command++) {
        // The request is otherwise one the host would accept, so only the product ID can keep
        // commands 0 to 52 from having an effect.
        GlobalPacketType p = Join_Request("Cid");
        p.Put(0, command);
        Deliver(p, Machine(7), other);
    }
    JoinState = 2;
    Session.LobbyIsHost = 0;
    for (int command = 0; command <= 52; command++) {
        GlobalPacketType p = Packet(command, "Ann");
        p.Set_Text(47, 447, "A1");
        Deliver(p, Machine(1), other);
    }
    EXPECT_TRUE(The_Wire().Sends.empty());
    // Just Ann's own entry from Host; the second half turns the same lobby into a guest without
    // clearing it.
    EXPECT_EQ(Session.LobbyPlayers.Count(), 1);
    EXPECT_EQ(Session.GameList.Count(), 0);
    EXPECT_EQ(Session.ChatUsers.Count(), 0);
    EXPECT_EQ(_netresponse, 0);
    EXPECT_EQ(JoinState, 2);
}

// ---- Joining, at the host ----

TEST_F(LobbyProtocol, TheHostAnswersEachJoinWithItsReason) {
    struct Case {
        char const* what;
        char const* name;
        bool observer;
        int low, high, rules;
        int reason; // -1 accepted
    };
    // Used as both ends of the range, this is a version the host certainly supports. The two
    // ranges at 0x10000 and 0x30000 lie below and above it.
    int const v = int(VerNum.Max_Version());
    Case const cases[] = {
        {"a free slot", "Bob", false, v, v, 11, -1},
        {"the same name again from another machine", "bob", false, v, v, 11, REJECT_NAME},
        {"the host's name in other letters", "aNN", false, v, v, 11, REJECT_NAME},
        {"an older range", "Cid", false, 0x10000, 0x10000, 11, REJECT_OUTDATED_GUEST},
        {"a newer range", "Cid", false, 0x30000, 0x30000, 11, REJECT_OUTDATED_HOST},
        {"other rules", "Cid", false, v, v, 12, REJECT_MISMATCH},
        {"an observer without an observer slot", "Cid", true, v, v, 11, REJECT_FULL},
    };
    Host();
    int machine = 2;
    // The order of the rows matters: the second needs Bob to have been accepted by the first. The
    // other rows refused use a fresh name or the host's, each with one thing wrong.
    for (Case const& c : cases) {
        The_Wire().Sends.clear();
        GlobalPacketType p = Join_Request(c.name, c.observer);
        p.Put(GlobalPacketType::MIN_VERSION, c.low);
        p.Put(GlobalPacketType::MAX_VERSION, c.high);
        p.Put(GlobalPacketType::RULES_ID, c.rules);
        // Every row speaks from a new machine. If "bob" came from Bob's own address, it would
        // count as a repeated request and get no reply at all.
        Deliver(p, Machine(machine++));
        if (c.reason < 0) {
            ASSERT_EQ(Sends_Of(NET_JOIN_ACCEPT).size(), 1u) << c.what;
            EXPECT_TRUE(Sends_Of(NET_JOIN_REJECT).empty()) << c.what;
        } else {
            ASSERT_EQ(Sends_Of(NET_JOIN_REJECT).size(), 1u) << c.what;
            EXPECT_EQ(Sends_Of(NET_JOIN_REJECT).at(0).Packet.Get(47), c.reason) << c.what;
            EXPECT_TRUE(Sends_Of(NET_JOIN_ACCEPT).empty()) << c.what;
        }
    }
    // Ann and Bob: the six refused requests must not leave an entry behind.
    EXPECT_EQ(Session.LobbyPlayers.Count(), 2);
    // The accepted guest holds slot 1 with the country and colour it asked for.
    NodeNameType const* bob = Session.LobbyPlayers[1];
    EXPECT_EQ(Slot_Of(bob), 1);
    EXPECT_EQ(bob->Country, 2);
    EXPECT_EQ(bob->Get_Color(), 5);
}

TEST_F(LobbyProtocol, AFullGameRefusesWithOneAndARepeatedRequestGetsNoReplyAndNoSecondEntry) {
    Session.ScenarioMaxPlayers = 2;
    Host();
    Deliver(Join_Request("Bob"), Machine(2));
    ASSERT_EQ(Sends_Of(NET_JOIN_ACCEPT).size(), 1u);
    The_Wire().Sends.clear();
    // Same name and same machine as the guest already seated, which is met with silence, where the
    // same name from another machine is refused.
    Deliver(Join_Request("Bob"), Machine(2));
    EXPECT_TRUE(The_Wire().Sends.empty());
    EXPECT_EQ(Session.LobbyPlayers.Count(), 2);
    // Ann and Bob already fill the two places the scenario allows.
    Deliver(Join_Request("Cid"), Machine(3));
    ASSERT_EQ(Sends_Of(NET_JOIN_REJECT).size(), 1u);
    EXPECT_EQ(Sends_Of(NET_JOIN_REJECT).at(0).Packet.Get(47), REJECT_FULL);
    // A machine that hosts nothing answers 5.
    Clear_Lobby_Lists();
    Session.LobbyIsHost = 0;
    The_Wire().Sends.clear();
    Deliver(Join_Request("Dee"), Machine(4));
    ASSERT_EQ(Sends_Of(NET_JOIN_REJECT).size(), 1u);
    EXPECT_EQ(Sends_Of(NET_JOIN_REJECT).at(0).Packet.Get(47), REJECT_NO_GAME);
}

// ---- Joining, at the guest ----

TEST_F(LobbyProtocol, TheGuestIsSeatedOnlyByTheHostItAskedAndASecondRefusalSaysTheNameIsTaken) {
    Session.GameList.Add(new GameEntryType);
    GameEntryType* game = new GameEntryType;
    Set_Wide(game->Name, u"Ann");
    game->Address = Machine(1);
    game->Open = 1;
    game->LastTime = unsigned(int(TickCount));
    Session.GameList.Add(game);
    CurGame = 1;
    // State 1 is a join asked for and not yet answered; the accept below moves it to 2.
    JoinState = 1;
    std::strcpy(Session.Handle, "Bob");
    GlobalPacketType accept = Packet(NET_JOIN_ACCEPT, "Ann");
    accept.Put(47, 4);
    accept.Put(51, 6);
    accept.Put(83, 2);
    accept.Put(87, -1);
    // From a machine not asked, and with slot 9: both refused, nothing changes.
    Deliver(accept, Machine(9));
    GlobalPacketType wild = accept;
    wild.Put(83, 9);
    Deliver(wild, Machine(1));
    EXPECT_EQ(JoinState, 1);
    EXPECT_EQ(LobbyRefusals - Refusals, 2u);
    EXPECT_EQ(Session.LobbyPlayers.Count(), 0);
    // The same record that was refused from machine 9 now works, so the address decided it. Its
    // values 4, 6 and 2 end up as Bob's country, colour and slot.
    Deliver(accept, Machine(1));
    EXPECT_EQ(JoinState, 2);
    EXPECT_EQ(Session.HostAddress, Machine(1));
    EXPECT_EQ(Wide(Session.LobbyGameName), u"Ann");
    ASSERT_EQ(Session.LobbyPlayers.Count(), 1);
    EXPECT_EQ(Session.LobbyPlayers[0]->Country, 4);
    EXPECT_EQ(Session.LobbyPlayers[0]->Get_Color(), 6);
    EXPECT_EQ(Slot_Of(Session.LobbyPlayers[0]), 2);
    // The suite serves no dialog templates: without its lobby the guest goes back to the list.
    EXPECT_EQ(_netresponse, 2);
    _netresponse = 0;

    // A refusal at state 1 shows its reason; a second one, the name text.
    JoinState = 1;
    GlobalPacketType reject = Packet(NET_JOIN_REJECT, "Ann");
    reject.Put(47, REJECT_FULL);
    Deliver(reject, Machine(1));
    EXPECT_EQ(JoinState, -1);
    _netresponse = 0;
    // The state is now -1, so the reason carried here is passed over: the box shows the name text
    // although the record says mismatch.
    reject.Put(47, REJECT_MISMATCH);
    Deliver(reject, Machine(1));
    ASSERT_EQ(The_Wire().Boxes.size(), 2u);
    EXPECT_EQ(The_Wire().Boxes[0], "TXT_GAME_FULL");
    EXPECT_EQ(The_Wire().Boxes[1], "TXT_NAME_MUSTBE_UNIQUE");
}

TEST_F(LobbyProtocol, TheStartIsTakenOnlyFromTheHostAndTheOtherStartIsReceivedToo) {
    Guest();
    GlobalPacketType start = Packet(NET_START_GAME, "Ann");
    start.Put(47, 12);
    Deliver(start, Machine(3));
    EXPECT_EQ(_netresponse, 0);
    EXPECT_EQ(LobbyRefusals - Refusals, 1u);
    Deliver(start, Machine(1));
    EXPECT_EQ(_netresponse, 1);
    EXPECT_EQ(JoinState, 3);
    EXPECT_EQ(Session.MaxAhead, 12);
    // Bob and Ann, the two entries Guest put in the list.
    EXPECT_EQ(Session.NumPlayers, 2);
    _netresponse = 0;
    // Back to the joined state, so that the other start is met under the same conditions; it leads
    // to state 4 where the first led to 3.
    JoinState = 2;
    start.Put(0, NET_START_GAME_ALT);
    Deliver(start, Machine(1));
    EXPECT_EQ(JoinState, 4);
    // Nothing in this program sends the other start.
    EXPECT_TRUE(Sends_Of(NET_START_GAME_ALT).empty());
}

// ---- The game list and the users ----

TEST_F(LobbyProtocol, TheQueriesArePacedAndTheListsAgeOut) {
    // The first call finds every timer run out.
    Send_Join_Queries(0, 0, 0, 0);
    EXPECT_EQ(Sends_Of(NET_QUERY_GAMES).size(), 1u);
    EXPECT_EQ(Sends_Of(NET_LOBBY_PRESENCE).size(), 1u);
    // No game is selected yet, so there is nobody to ask about players.
    EXPECT_EQ(Sends_Of(NET_QUERY_PLAYERS).size(), 0u);
    The_Wire().Sends.clear();
    // No time has passed since the first call, so each timer it restarted still holds its query
    // back.
    Send_Join_Queries(0, 0, 0, 0);
    EXPECT_TRUE(The_Wire().Sends.empty());

    // Games announce themselves; one falls silent.
    GlobalPacketType announce = Packet(NET_GAME_ANNOUNCE, "Cid");
    announce.Bytes[47] = 1;
    Deliver(announce, Machine(3));
    GlobalPacketType second = Packet(NET_GAME_ANNOUNCE, "Dee");
    second.Bytes[47] = 1;
    Deliver(second, Machine(4));
    ASSERT_EQ(Session.GameList.Count(), 3);
    // Another machine cannot speak for Cid's game and take its joins.
    Deliver(announce, Machine(9));
    EXPECT_EQ(Session.GameList[1]->Address, Machine(3));
    EXPECT_EQ(LobbyRefusals - Refusals, 1u);
    GlobalPacketType user = Packet(NET_LOBBY_PRESENCE, "Eve");
    user.Put(47, 99);
    Deliver(user, Machine(5));
    ASSERT_EQ(Session.ChatUsers.Count(), 2);

    The_Wire().Sends.clear();
    // A tick is 16 ms here. At exactly 300 ticks nothing is old yet: an entry has to be silent for
    // longer than that.
    The_Wire().Milliseconds += 300 * 16;
    Net2ServiceGameList();
    EXPECT_EQ(Session.GameList.Count(), 3);
    EXPECT_TRUE(The_Wire().Sends.empty());
    The_Wire().Milliseconds += 16;
    // Dee announces herself again at tick 301 and so starts afresh, while Cid, silent for 301
    // ticks, is dropped and Dee moves from index 2 to 1.
    Deliver(second, Machine(4));
    Net2ServiceGameList();
    ASSERT_EQ(Session.GameList.Count(), 2);
    EXPECT_EQ(Wide(Session.GameList[1]->Name), u"Dee");
    // The user gets one presence query after 300 ticks and is gone after 360.
    ASSERT_EQ(Sends_Of(NET_QUERY_PRESENCE).size(), 1u);
    EXPECT_EQ(Sends_Of(NET_QUERY_PRESENCE)[0].To, Machine(5));
    // A second pass at the same moment must not repeat the query to Eve.
    Net2ServiceGameList();
    EXPECT_EQ(Sends_Of(NET_QUERY_PRESENCE).size(), 1u);
    // This makes 361 ticks of silence for Eve, just past the 360 allowed.
    The_Wire().Milliseconds += 60 * 16;
    Net2ServiceGameList();
    EXPECT_EQ(Session.ChatUsers.Count(), 1);
    // The game the local player joined never ages out.
    Set_Wide(Session.LobbyGameName, u"Dee");
    The_Wire().Milliseconds += 1000 * 16;
    Net2ServiceGameList();
    EXPECT_EQ(Session.GameList.Count(), 2);
}

TEST_F(LobbyProtocol, TheHostLobbyAsksForGamesOnlyWhenForcedAndASelectedGameIsAskedAbout) {
    Session.GameList.Add(new GameEntryType);
    GameEntryType* game = new GameEntryType;
    Set_Wide(game->Name, u"Cid");
    game->LastTime = unsigned(int(TickCount));
    Session.GameList.Add(game);
    CurGame = 1;
    The_Wire().TopDialog = 188;
    Send_Join_Queries(1, 0, 0, 1);
    EXPECT_EQ(Sends_Of(NET_QUERY_GAMES).size(), 1u);
    The_Wire().Sends.clear();
    The_Wire().Milliseconds += 200 * 16;
    // With all arguments zero and 200 ticks gone by, the games query still stays out, while the
    // selected game's players query is sent.
    Send_Join_Queries(0, 0, 0, 0);
    EXPECT_TRUE(Sends_Of(NET_QUERY_GAMES).empty());
    // With a game selected, its players are asked about.
    EXPECT_EQ(Sends_Of(NET_QUERY_PLAYERS).size(), 1u);
    EXPECT_EQ(Sent_Name(NET_QUERY_PLAYERS), "Cid");
}

TEST_F(LobbyProtocol, RemovingTheSelectedLastGameSelectsTheNewLastAndAsksAboutIt) {
    The_Wire().TopDialog = 187;
    Session.GameList.Add(new GameEntryType);
    for (char16_t const* name : {u"Cid", u"Dee"}) {
        GameEntryType* game = new GameEntryType;
        Set_Wide(game->Name, name);
        // Cid's time is set 200 ticks ahead. When 301 ticks have passed, Dee's age is 301 and over
        // the limit, but Cid's is 101, so Dee alone is dropped and the selection falls from 2 to
        // 1.
        game->LastTime = name[0] == u'C' ? unsigned(int(TickCount)) + 200 : unsigned(int(TickCount));
        Session.GameList.Add(game);
    }
    CurGame = 2;
    The_Wire().Milliseconds += 301 * 16;
    Net2ServiceGameList();
    ASSERT_EQ(Session.GameList.Count(), 2);
    EXPECT_EQ(CurGame, 1);
    ASSERT_FALSE(Sends_Of(NET_QUERY_PLAYERS).empty());
    EXPECT_EQ(Sent_Name(NET_QUERY_PLAYERS, true), "Cid");
}

TEST_F(LobbyProtocol, ASignOffFromAGameNotSelectedStillMovesTheSelection) {
    Session.GameList.Add(new GameEntryType);
    for (char16_t const* name : {u"Cid", u"Dee"}) {
        GameEntryType* game = new GameEntryType;
        Set_Wide(game->Name, name);
        // Each game gets its own host address, so the sign-off below comes from the machine that
        // really runs Cid's game.
        game->Address = Machine(name[0] == u'C' ? 3 : 4);
        game->LastTime = unsigned(int(TickCount));
        Session.GameList.Add(game);
    }
    CurGame = 2;
    Deliver(Packet(NET_SIGN_OFF, "Cid"), Machine(3));
    EXPECT_EQ(Session.GameList.Count(), 2);
    // Dee, who was selected, is still listed and now at index 1, yet the selection goes to 0
    // instead of following her.
    EXPECT_EQ(CurGame, 0);
    EXPECT_EQ(Sends_Of(NET_QUERY_PLAYERS).size(), 1u);
}

TEST_F(LobbyProtocol, SeventyAnnouncedGamesKeepTheListAtSixtyFour) {
    for (int i = 0; i < 70; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "G%d", i);
        GlobalPacketType p = Packet(NET_GAME_ANNOUNCE, name);
        p.Bytes[47] = 1;
        // Each game has its own machine, so no announcement is refused for speaking for another's
        // game.
        Deliver(p, Machine(10 + i));
    }
    EXPECT_EQ(Session.GameList.Count(), LOBBY_LIST_LIMIT);
    // The filler entry counts towards the limit of 64, which leaves room for 63 games: 70 - 63 = 7
    // refusals.
    EXPECT_EQ(LobbyRefusals - Refusals, 7u);
}

// ---- Sounds ----

TEST_F(LobbyProtocol, EachLobbyEventPlaysItsRulesSound) {
    // Restores the global pointer even when an ASSERT leaves the case early; otherwise Rule would
    // go on pointing at the local rules object after it is gone.
    struct Kept {
        RulesClass* const Was = Rule;
        ~Kept() { Rule = Was; }
    } const kept;
    RulesClass rules;
    Rule = &rules;
    // Six different numbers, so a recorded sound tells which rule it came from.
    rules.GameForming = 11;
    rules.GameClosed = 12;
    rules.SystemError = 13;
    rules.IncomingMessage = 14;
    rules.PlayerJoined = 15;
    rules.PlayerLeft = 16;
    // Returns the sounds since the last call and empties the log, so each check covers just the
    // step before it.
    auto heard = [] {
        std::vector<int> sounds = The_Wire().Sounds;
        The_Wire().Sounds.clear();
        return sounds;
    };
    using Sounds = std::vector<int>;
    // The game list: a new open game, the same again, in progress, open again; a closed new one.
    GlobalPacketType open = Packet(NET_GAME_ANNOUNCE, "Cid");
    open.Bytes[47] = 1;
    GlobalPacketType closed = open;
    closed.Bytes[47] = 0;
    Deliver(open, Machine(3));
    EXPECT_EQ(heard(), Sounds{11});
    Deliver(open, Machine(3));
    EXPECT_EQ(heard(), Sounds{});
    Deliver(closed, Machine(3));
    EXPECT_EQ(heard(), Sounds{12});
    Deliver(open, Machine(3));
    EXPECT_EQ(heard(), Sounds{11});
    GlobalPacketType other = Packet(NET_GAME_ANNOUNCE, "Dee");
    // Byte 47 is left at zero, so Dee's game is new but closed: it is listed without a sound.
    Deliver(other, Machine(4));
    EXPECT_EQ(heard(), Sounds{});
    // A chat line shown.
    GlobalPacketType chat = Packet(NET_CHAT, "Cid");
    chat.Bytes[48] = 'h';
    chat.Bytes[50] = 'i';
    chat.Bytes[52] = '!';
    Deliver(chat, Machine(3));
    EXPECT_EQ(heard(), Sounds{14});
    // A request to join Cid's game refused.
    for (int i = 1; i < Session.GameList.Count(); i++)
        if (Wide(Session.GameList[i]->Name) == u"Cid") CurGame = i;
    // The refusal has to match a join under way: state 1, Cid's game selected, and the answer
    // coming from Cid's machine 3.
    JoinState = 1;
    GlobalPacketType reject = Packet(NET_JOIN_REJECT, "Cid");
    reject.Put(47, REJECT_FULL);
    Deliver(reject, Machine(3));
    EXPECT_EQ(heard(), Sounds{13});
    _netresponse = 0;
    lobbywire::Leave_Lobby();
    lobbywire::Reset_Lobby(1000000);
    // The host accepts a guest, and hears it sign off.
    Host();
    Deliver(Join_Request("Bob"), Machine(2));
    ASSERT_EQ(Session.LobbyPlayers.Count(), 2);
    EXPECT_EQ(heard(), Sounds{15});
    Deliver(Packet(NET_SIGN_OFF, "Bob"), Machine(2));
    EXPECT_EQ(Session.LobbyPlayers.Count(), 1);
    EXPECT_EQ(heard(), Sounds{16});
    // A sign-off from a machine not in the lobby plays nothing.
    Deliver(Packet(NET_SIGN_OFF, "Eve"), Machine(6));
    EXPECT_EQ(heard(), Sounds{});
    lobbywire::Leave_Lobby();
    lobbywire::Reset_Lobby(1000000);
    // A guest hears of a new player in its game.
    Guest();
    GlobalPacketType announce = Packet(NET_PLAYER_ANNOUNCE, "Cid");
    // The announcement names its game by the CRC of the game's name, so it must match the game
    // this guest is in. Slot 2 is the first one free, as Ann and Bob hold 0 and 1.
    announce.Put(GlobalPacketType::GAME_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    announce.Put(GlobalPacketType::SLOT, 2);
    Deliver(announce, Machine(3));
    EXPECT_EQ(Session.LobbyPlayers.Count(), 3);
    EXPECT_EQ(heard(), Sounds{15});
}

TEST_F(LobbyProtocol, TheBaseEditionWritesItsDebugLinesForANewPlayerAndAGameTimedOut) {
#if TV2_EDITION_QM
    std::vector<std::string> const wanted = {};
#else
    std::vector<std::string> const wanted = {"New Player\n", "Game 'Cid' has timed out\n"};
#endif
    GlobalPacketType open = Packet(NET_GAME_ANNOUNCE, "Cid");
    open.Bytes[47] = 1;
    Deliver(open, Machine(3));
    // Joins Ann's game, not Cid's; a joined game does not age out, so Cid's line would otherwise
    // be missing.
    Guest();
    GlobalPacketType announce = Packet(NET_PLAYER_ANNOUNCE, "Dee");
    announce.Put(GlobalPacketType::GAME_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    announce.Put(GlobalPacketType::SLOT, 2);
    Deliver(announce, Machine(4));
    // Cid's game is silent past 300 ticks (16 ms each).
    The_Wire().Milliseconds += 301 * 16;
    Net2ServiceGameList();
    EXPECT_EQ(Session.GameList.Count(), 1);
    EXPECT_EQ(The_Wire().Debug, wanted);
}

// ---- Forged traffic ----

TEST_F(LobbyProtocol, OptionsFromAGuestAndAChoiceForAnotherPlayerChangeNothing) {
    NodeNameType* self = Guest();
    NodeNameType* cid = Entry(u"Cid", Machine(3));
    Session.LobbyPlayers.Add(cid);
    Slots[2] = cid;
    Session.Options.Credits = 5000;
    GlobalPacketType forged = Packet(NET_HOST_OPTIONS, "Ann");
    forged.Set_Text(47, 447, "1,1,1,9999,10,0,1,1,1,1,0,1,X,4,1,1,X.MAP,D:@:");
    // The record carries the host's name but comes from Cid's machine; the 9999 credits in it must
    // not replace the 5000.
    Deliver(forged, Machine(3));
    EXPECT_EQ(Session.Options.Credits, 5000);
    EXPECT_EQ(LobbyRefusals - Refusals, 1u);
    self->Accepted = 1;
    // Cid's own acceptance is its to give, and only from its own machine.
    GlobalPacketType accept = Packet(NET_HOST_OPTIONS, "Cid");
    accept.Set_Text(47, 447, "A1");
    Deliver(accept, Machine(4));
    EXPECT_EQ(cid->Accepted, 0);
    Deliver(accept, Machine(3));
    EXPECT_EQ(cid->Accepted, 1);

    // At the host: Bob's machine names Cid in its choice.
    Clear_Lobby_Lists();
    Init_Lobby_Entries();
    Fill_Slots();
    std::strcpy(Session.Handle, "Ann");
    JoinState = 0;
    Host();
    NodeNameType* bob = Entry(u"Bob", Machine(2), 1, 1);
    NodeNameType* cid2 = Entry(u"Cid", Machine(3), 1, 2);
    Session.LobbyPlayers.Add(bob);
    Session.LobbyPlayers.Add(cid2);
    Slots[1] = bob;
    Slots[2] = cid2;
    // A new starting count, so that refusals from the guest half do not enter the check below.
    unsigned const before = LobbyRefusals;
    GlobalPacketType choice = Packet(NET_PLAYER_CHOICE, "Cid");
    choice.Set_Text(47, 447, "R3,4,2,0");
    Deliver(choice, Machine(2));
    EXPECT_EQ(cid2->Country, 1);
    EXPECT_EQ(LobbyRefusals - before, 1u);
    GlobalPacketType own = Packet(NET_PLAYER_CHOICE, "Bob");
    // Read in order as country 3, colour 4, start 2 and team 0. The text is the same one that was
    // refused under Cid's name, so the sender makes the difference.
    own.Set_Text(47, 447, "R3,4,2,0");
    Deliver(own, Machine(2));
    EXPECT_EQ(bob->Country, 3);
    EXPECT_EQ(bob->Get_Color(), 4);
#if TV2_EDITION_QM
    EXPECT_EQ(bob->Start, 2);
    EXPECT_EQ(bob->Team, 0);
#endif
    EXPECT_EQ(cid2->Country, 1);
    // The changed choice went out to everyone.
    EXPECT_EQ(Sends_Of(NET_HOST_OPTIONS).size(), 2u);
}

} // namespace
} // namespace lobby_protocol_test
