// A host's slot changes as the lobby applies them, over the recorded channel: the computer players
// an observer place refuses or removes, a guest replaced by Closed, and a smaller map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstring>
#include <string>
#include <utility>

#include <unistd.h>

#include "game/mainloop.h"
#include "game/startup.h"
#include "lobby/lobby.h"
#include "lobby/netdlg.h"
#include "lobby/netshare.h"
#include "lobby/netshare_options.h"
#include "lobby/netshare_rows.h"
#include "session/session.h"
#include "tests/engine/lobby/lobby_screen.h"
#include "tests/engine/lobby/lobby_wire.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace lobby_slot_rows_test {
namespace {

using lobbywire::Lines_Of;
using lobbywire::Names_Sent_To;
using lobbywire::Sends_Of;
using lobbywire::The_Wire;

// Applies a host's slot changes with a null dialog, then checks Slots, the computer values in
// Session.Options, the chat lines and the packets the recorded channel kept. The fixture seats Ann
// as host in slot 0 with the Observer place in slot 7, and most tests start from there. Changes
// name a slot by its control id, which Slot_Combo works out as 1041 plus the slot. Tests that
// count packets clear the record just before the step they check. The last tests cover the
// settings file and the text hash, which need no slots.
int Slot_Combo(int slot) {
    return 1041 + slot;
}

class LobbySlotRows : public ::testing::Test {
protected:
    void SetUp() override {
        lobbywire::Reset_Lobby(1000000);
        // The placeholder entries must exist before Reset_Slots and the Observer place below use
        // them.
        Init_Lobby_Entries();
        Session.Type = GAME_IPX;
        Session.GameMode = nullptr;
        Game::ObserverMode = 0;
        std::strcpy(Session.Handle, "Ann");
        Session.LobbyIsHost = 1;
        lobbywire::Put_Name(Session.LobbyGameName, u"Ann");
        // Ann has to be listed before Seat_First_Player, which takes its record from this list.
        Session.LobbyPlayers.Add(lobbywire::New_Entry(u"Ann", lobbywire::Node(1), 1, 3));
        Reset_Slots();
        Seat_First_Player(0);
        // Set after Reset_Slots, which would turn slot 7 back to Open. The number and the entry go
        // together; a test without an observer place changes both.
        LobbyObserverSlot = 7;
        Slots[7] = LobbyObserverEntry;
    }
    void TearDown() override {
        // The maps were added with new, so they are deleted before Clear drops the pointers.
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        // The smaller-map test leaves index 1 behind, which would point past the emptied list.
        Session.Options.ScenarioIndex = 0;
        LobbyObserverSlot = -1;
        lobbywire::Leave_Lobby();
    }
    static NodeNameType* Guest(std::u16string const& name, int machine) {
        return lobbywire::Seat_Guest(name, machine);
    }
};

TEST_F(LobbySlotRows, AComputerPlayerWaitsUntilTheObserverPlaceCloses) {
    Change_Slot_Type(nullptr, Slot_Combo(2), LobbyNormalAIEntry, 2);
    EXPECT_EQ(Lines_Of(u"TXT_NO_AI_WITH_OBSERVER"), 1);
    EXPECT_EQ(Slots[2], LobbyOpenEntry) << "the slot keeps its entry";
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    // Closing the Observer place lifts the refusal, so the same request for slot 2 now succeeds
    // and adds no second chat line.
    Change_Slot_Type(nullptr, Slot_Combo(7), LobbyClosedEntry, 2);
    Change_Slot_Type(nullptr, Slot_Combo(2), LobbyNormalAIEntry, 2);
    EXPECT_EQ(Lines_Of(u"TXT_NO_AI_WITH_OBSERVER"), 1);
    EXPECT_EQ(Slots[2], LobbyNormalAIEntry);
    EXPECT_EQ(Session.Options.AIPlayers, 1);
    EXPECT_EQ(Session.Options.AIDifficulties[2], 1);
    // A new computer starts with random side and colour, -2; a slot without one holds -1.
    EXPECT_EQ(Session.Options.AICountries[2], -2);
    EXPECT_EQ(Session.Options.AIColors[2], -2);
    // The observing player's own wish refuses computer players too; ids of no slot change nothing.
    Game::ObserverMode = 1;
    Change_Slot_Type(nullptr, Slot_Combo(3), LobbyHardAIEntry, 2);
    EXPECT_EQ(Slots[3], LobbyOpenEntry);
    Game::ObserverMode = 0;
    // 1049 and 1040 lie just outside the eight controls and would mean slots 8 and -1.
    Change_Slot_Type(nullptr, 1049, LobbyHardAIEntry, 2);
    Change_Slot_Type(nullptr, 1040, LobbyHardAIEntry, 2);
    EXPECT_EQ(Count_AI_Slots(), 1);
}

TEST_F(LobbySlotRows, AnObserverPlaceClosesEveryComputerSlotAndSaysSoOnce) {
    Change_Slot_Type(nullptr, Slot_Combo(7), LobbyClosedEntry, 2);
    Change_Slot_Type(nullptr, Slot_Combo(2), LobbyEasyAIEntry, 2);
    Change_Slot_Type(nullptr, Slot_Combo(5), LobbyHardAIEntry, 2);
    ASSERT_EQ(Session.Options.AIPlayers, 2);
    Change_Slot_Type(nullptr, Slot_Combo(7), LobbyObserverEntry, 2);
    // The removed computers leave Closed slots, not Open ones, and the two removals share one chat
    // line.
    EXPECT_EQ(Slots[2], LobbyClosedEntry);
    EXPECT_EQ(Slots[5], LobbyClosedEntry);
    EXPECT_EQ(Slots[7], LobbyObserverEntry);
    EXPECT_EQ(Lines_Of(u"TXT_OBSERVER_BOOTED_AI"), 1);
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    EXPECT_EQ(Session.Options.AIDifficulties[5], -1);
    EXPECT_EQ(Session.Options.AIColors[2], -1);
}

TEST_F(LobbySlotRows, AGuestReplacedByClosedIsRemovedAndTheOthersLearnTheSlots) {
    NodeNameType* bob = Guest(u"Bob", 2);
    NodeNameType* cid = Guest(u"Cid", 3);
    ASSERT_EQ(Assign_Slot(bob), 1);
    ASSERT_EQ(Assign_Slot(cid), 2);
    // Drops what was sent while the guests joined, so only the packets of the change are counted.
    The_Wire().Sends.clear();
    Change_Slot_Type(nullptr, Slot_Combo(1), LobbyClosedEntry, 2);
    std::vector<lobbywire::Sent> const rejects = Sends_Of(NET_JOIN_REJECT);
    ASSERT_EQ(rejects.size(), 1u);
    EXPECT_EQ(rejects[0].To, lobbywire::Node(2));
    EXPECT_EQ(rejects[0].Packet.Get(47), REJECT_REMOVED);
    // The reason travels in the packet as a number, so its value is pinned here as well as its
    // name.
    EXPECT_EQ(REJECT_REMOVED, 4);
    // Cid keeps slot 2; nobody moves up into the closed slot 1.
    EXPECT_EQ(Names_Sent_To(lobbywire::Node(3)),
              u"Ann,@Closed@,Cid,@Open@,@Open@,@Open@,@Open@,@OpenObserver@,");
    // A local change (mode 0) tells nobody.
    The_Wire().Sends.clear();
    Change_Slot_Type(nullptr, Slot_Combo(2), LobbyClosedEntry, 0);
    EXPECT_TRUE(Sends_Of(NET_JOIN_REJECT).empty());
    EXPECT_TRUE(Sends_Of(NET_SLOT_NAMES).empty());
}

TEST_F(LobbySlotRows, ASmallerMapOpensTheRowsItLosesAndKeepsTheObserverPlace) {
    tv2test::GameTree maps{false, true};
    lobbyscreen::List_Eight_And_Four_Start_Maps(maps);
    // Sets the lobby up for the eight-start map first, so the later call has rows to lose.
    Change_Scenario_Slots(nullptr, -1, 0);
    NodeNameType* bob = Guest(u"Bob", 2);
    Slots[5] = bob;
    // Slots 4, 5 and 6 now hold Closed, a guest and Open, so one loop shows that each of them ends
    // as Open.
    Slots[4] = LobbyClosedEntry;
    The_Wire().Sends.clear();
    Session.Options.ScenarioIndex = 1;
    Change_Scenario_Slots(nullptr, 0, 1);
    for (int i = 4; i <= 6; i++) EXPECT_EQ(Slots[i], LobbyOpenEntry) << i;
    EXPECT_EQ(Slots[7], LobbyObserverEntry);
    ASSERT_EQ(Sends_Of(NET_JOIN_REJECT).size(), 1u);
    // Bob sat in a lost row, so he is removed with a reject like a guest whose slot the host
    // closes.
    EXPECT_EQ(Sends_Of(NET_JOIN_REJECT)[0].To, lobbywire::Node(2));
    // Four starts leave rows 0 to 3. Slot 7 keeps the Observer place although it lies past this
    // count.
    EXPECT_EQ(LobbySlotCount, 4);
    EXPECT_EQ(LobbyExtraSlot, 0);
}

// The [LAN] record of slots 1 to 7: kind, country, colour.
SessionOptionsClass Record_Of(std::initializer_list<std::array<int, 3>> slots) {
    SessionOptionsClass record;
    int i = 0;
    for (auto const& s : slots) {
        // Row i of the record belongs to slot i + 1, because slot 0 is the host's and is not
        // stored.
        for (int k = 0; k < 3; k++) record.Slots[i][k] = s[k];
        i++;
    }
    // Rows the test does not give become Open with random side and colour, so the record is
    // complete.
    for (; i < SessionOptionsClass::SLOTS; i++) {
        record.Slots[i][0] = LOBBY_KIND_OPEN;
        record.Slots[i][1] = record.Slots[i][2] = -2;
    }
    return record;
}

TEST_F(LobbySlotRows, TheRememberedSlotsComeBackAsTheLobbyAllows) {
    // Takes away the fixture's Observer place, which would refuse the remembered computers.
    LobbyObserverSlot = -1;
    Slots[7] = LobbyOpenEntry;
    // Slot 3 a normal computer with side 4 and colour 6; slot 4 the Observer place; slot 5 a kind
    // nobody knows; slot 6 a computer with values out of range.
    SessionOptionsClass record =
        Record_Of({{2, -2, -2}, {2, -2, -2}, {5, 4, 6}, {7, 1, 1}, {42, 1, 1}, {6, 77, 12}});
    record.Credits = 7500;
    record.UnitCount = 7;
    record.CratesAppear = false;
    Load_Lobby_Options(nullptr, &record);
    EXPECT_EQ(Slots[3], LobbyNormalAIEntry);
    EXPECT_EQ(Session.Options.AICountries[3], 4);
    EXPECT_EQ(Session.Options.AIColors[3], 6);
    EXPECT_EQ(Session.Options.AIDifficulties[3], 1);
    EXPECT_EQ(Slots[4], LobbyOpenEntry) << "the Observer place is not remembered";
    EXPECT_EQ(Slots[5], LobbyOpenEntry) << "an unknown kind opens";
    EXPECT_EQ(Slots[6], LobbyHardAIEntry);
    // 77 and 12 fall back to random, but the computer itself stays.
    EXPECT_EQ(Session.Options.AICountries[6], -2);
    EXPECT_EQ(Session.Options.AIColors[6], -2);
    EXPECT_EQ(Session.Options.AIPlayers, 2);
    EXPECT_EQ(Session.Options.Credits, 7500);
    EXPECT_EQ(Session.Options.UnitCount, 7);
    EXPECT_FALSE(Session.Options.Crates);
    // Saved again, the slots read as they were loaded.
    SessionOptionsClass saved;
    Save_Lobby_Options(nullptr, &saved);
    // Slots[2] is the row of slot 3.
    EXPECT_EQ(saved.Slots[2][0], 5);
    EXPECT_EQ(saved.Slots[2][1], 4);
    EXPECT_EQ(saved.Slots[2][2], 6);
    // Slot 4 was loaded as the Observer kind 7 but opened, so it is saved as Open, 2.
    EXPECT_EQ(saved.Slots[3][0], 2);
    EXPECT_EQ(saved.Slots[5][0], 6);
    EXPECT_EQ(saved.Credits, 7500);

    // With the observer wish, or the host observing, the computer player comes back as Open.
    for (int observing : {0, 1}) {
        // The round before left its slots behind, and a reset also forgets the local slot, so Ann
        // is seated again.
        Reset_Slots();
        Seat_First_Player(0);
        // Round 0 sets only the wish and round 1 only the host's observer slot, so each is shown
        // to block the computer by itself.
        Game::ObserverMode = observing == 0 ? 1 : 0;
        LobbyObserverSlot = observing == 1 ? 0 : -1;
        SessionOptionsClass again = Record_Of({{2, -2, -2}, {2, -2, -2}, {5, 4, 6}});
        Load_Lobby_Options(nullptr, &again);
        EXPECT_EQ(Slots[3], LobbyOpenEntry) << observing;
        EXPECT_EQ(Session.Options.AIPlayers, 0) << observing;
    }
}

TEST_F(LobbySlotRows, AnInternetLobbyClosesTheSlotsPastItsLimit) {
    LobbyObserverSlot = -1;
    Session.Type = GAME_INTERNET;
    SessionOptionsClass record =
        Record_Of({{5, 1, 1}, {2, -2, -2}, {5, 1, 2}, {2, -2, -2}, {6, 1, 3}, {5, 1, 4}, {4, 1, 5}});
    Load_Lobby_Options(nullptr, &record);
#if TV2_EDITION_QM
    int const first_closed = 6;
#else
    int const first_closed = 4;
#endif
    // Slots 6 and 7 are remembered as computers, yet they close in both editions: the limit
    // outweighs the record.
    for (int i = first_closed; i < LOBBY_SLOTS; i++) EXPECT_EQ(Slots[i], LobbyClosedEntry) << i;
    EXPECT_EQ(Slots[1], LobbyNormalAIEntry);
    EXPECT_EQ(Slots[3], LobbyNormalAIEntry);
}

TEST_F(LobbySlotRows, TheObserverWishIsWrittenAndReadBackFromTheSettingsFile) {
    // mkdtemp writes the real name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/tv2_observer_wishXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The settings file is opened by a relative name, so a folder of its own keeps the test away
    // from a real one.
    ASSERT_EQ(chdir(folder), 0);
    Game::ObserverMode = 1;
    EXPECT_TRUE(Write_Observer_Mode());
    ConfigINI.Clear();
    // Both copies in memory are wiped, so a 1 read later can only come from the file.
    Game::ObserverMode = 0;
    EXPECT_EQ(Load_Observer_Mode(), 0) << "nothing read yet";
    Read_Settings();
    EXPECT_EQ(Load_Observer_Mode(), 1);
    EXPECT_EQ(Game::ObserverMode, 1);
    Game::ObserverMode = 0;
    EXPECT_TRUE(Write_Observer_Mode());
    ConfigINI.Clear();
    Read_Settings();
    EXPECT_EQ(Load_Observer_Mode(), 0);
    ConfigINI.Clear();
    // The file goes first because rmdir removes only an empty folder, and the old working
    // directory is restored before that.
    unlink(SETTINGS_FILE);
    ASSERT_EQ(chdir(here), 0);
    rmdir(folder);
}

// The dictionaries' text hash, worked by hand: the length, then per character h + i + c turned
// left by eight bits; a narrow character above 127 counts negative, a wide one as it is.
TEST(LobbyTextHash, TheHashOfATextIsItsLengthMixedWithEachCharacterAndPosition) {
    // The hash starts at the length, 0 here, and no character follows to mix in, so a null text
    // and an empty one both give 0.
    EXPECT_EQ(Wstring_Hash(Wstring()), 0u);
    EXPECT_EQ(Wstring_Hash(Wstring("")), 0u);
    EXPECT_EQ(Wstring_Hash(WideWstring()), 0u);
    EXPECT_EQ(Wstring_Hash(WideWstring(u"")), 0u);
    // 2 + 0 + 'a' = 0x63 -> 0x6300; + 1 + 'b' = 0x6363 -> 0x636300.
    EXPECT_EQ(Wstring_Hash(Wstring("ab")), 0x636300u);
    // Narrow and wide texts agree for plain ASCII; they part from 128 up, where the narrow
    // character turns negative.
    EXPECT_EQ(Wstring_Hash(WideWstring(u"ab")), 0x636300u);
    // The fourth turn carries the first byte round: 0x65636567 -> 0x63656765.
    EXPECT_EQ(Wstring_Hash(WideWstring(u"abcd")), 0x63656765u);
    // 1 + 0 - 128 = 0xFFFFFF81 -> 0xFFFF81FF narrow; 1 + 128 = 0x81 -> 0x8100 wide.
    EXPECT_EQ(Wstring_Hash(Wstring("\x80")), 0xFFFF81FFu);
    EXPECT_EQ(Wstring_Hash(WideWstring(u"\x80")), 0x8100u);
    // 1 + 0xFFFF = 0x10000 -> 0x1000000.
    EXPECT_EQ(Wstring_Hash(WideWstring(u"\xFFFF")), 0x1000000u);
    // The kept selections' dictionary hashes its texts the same way.
    EXPECT_EQ(Kept_Text_Hash(WideWstring(u"abcd")), 0x63656765u);
}

} // namespace
} // namespace lobby_slot_rows_test
