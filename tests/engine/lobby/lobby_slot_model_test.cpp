// The lobby's slot model: placeholders, seating, release, the slot-name list both ways, the
// counts and tests the join protocol asks, and the name limit.
#include <gtest/gtest.h>

#include <string>

#include "lobby/lobby.h"
#include "lobby/netgameopt.h"
#include "lobby/netshare.h"
#include "session/session.h"

namespace {

// Drives the slot model through its free functions and the globals they share: Slots, LocalSlot,
// LobbyObserverSlot and Session. Before a test, Slotm_Reset builds a lobby of eight open slots.
// The test then adds players to Session.LobbyPlayers, puts them or placeholder entries into Slots,
// and reads back slots, counts or comma-separated lists. Computed entries are compared by pointer,
// since each placeholder is one shared record. No dialog is involved, and because all this state
// outlives a test, TearDown puts the session back.
class LobbySlotModel : public ::testing::Test {
protected:
    void SetUp() override { Slotm_Reset(); }
    void TearDown() override {
        Free_Lobby_Entries();
        Session.Type = GAME_NORMAL;
        LobbyObserverSlot = -1;
        Session.Options = GameOptionsType{};
        Session.ScenarioMaxPlayers = 0;
        Session.MaxPlayers = 0;
    }
    // The order matters. Freeing leaves the placeholder pointers null, so Init_Lobby_Entries has
    // to make them again before Reset_Slots can put LobbyOpenEntry into the slots. The session
    // fields come first because the game type decides how many slots open.
    static void Slotm_Reset() {
        Free_Lobby_Entries();
        Session.Type = GAME_IPX;
        Session.GameMode = nullptr;
        Session.Options = GameOptionsType{};
        Session.MaxPlayers = 8;
        Session.ScenarioMaxPlayers = 8;
        LobbyObserverSlot = -1;
        Init_Lobby_Entries();
        Clear_Slot_Lists();
        Reset_Slots();
    }
    // A joined player in the session's list; observers have team -1.
    static NodeNameType* Slotm_Player(std::u16string const& name, int machine, bool observer = false) {
        // The tests never delete this record. It belongs to Session.LobbyPlayers, which
        // Free_Lobby_Entries empties.
        auto* e = new NodeNameType;
        // A name longer than NAME_LENGTH is cut there.
        for (size_t i = 0; i < name.size() && i < NodeNameType::NAME_LENGTH; i++) e->Name[i] = name[i];
        // Only this byte tells the test machines apart, so each player needs a number of its own
        // for a release by address to find the right slot.
        e->Address.Node[5] = static_cast<unsigned char>(machine);
        e->Team_Id = observer ? -1 : 0;
        // -2 is the random colour, which counts as taken by nobody, so a new player blocks no
        // colour until a test sets one.
        e->Set_Color(-2);
        Session.LobbyPlayers.Add(e);
        return e;
    }
    static std::u16string Slotm_Names() {
        WCHAR list[SLOT_NAMES_LENGTH] = {};
        Get_Slot_Names(list, SLOT_NAMES_LENGTH);
        return list;
    }
};

TEST_F(LobbySlotModel, TheSlotsOpenAsTheGameTypeSays) {
    for (NodeNameType const* e : Slots) EXPECT_EQ(e, LobbyOpenEntry);
    Session.Type = GAME_INTERNET;
    // Changing the type alone leaves the slots as they were; Fill_Slots applies it. With a limit
    // of 4, slots 0 to 3 are Open and 4 to 7 Closed.
    Fill_Slots();
#if TV2_EDITION_QM
    int const open = 6;
#else
    int const open = 4;
#endif
    for (int i = 0; i < LOBBY_SLOTS; i++)
        EXPECT_EQ(Slots[i], i < open ? LobbyOpenEntry : LobbyClosedEntry) << i;
    // Reset also forgets the local slot and every computer player.
    LocalSlot = 3;
    Session.Options.AIPlayers = 2;
    // Slot 4 holds no computer entry here, so the check below shows that a reset clears the stored
    // values whatever the slot holds. They go to -1, no computer, and not to -2, which is random.
    Session.Options.AICountries[4] = 5;
    Session.Options.AIColors[4] = 6;
    Reset_Slots();
    EXPECT_EQ(LocalSlot, -1);
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    EXPECT_EQ(Session.Options.AICountries[4], -1);
    EXPECT_EQ(Session.Options.AIColors[4], -1);
}

TEST_F(LobbySlotModel, ObserversTakeOnlyTheObserverPlaceAndPlayersOnlyOpenOnes) {
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    // Ann must already be in LobbyPlayers, because seating takes its record from that list. It
    // also makes the slot the local one.
    Seat_First_Player(0);
    EXPECT_EQ(LocalSlot, 0);
    EXPECT_EQ(Slots[0], ann);
    Slots[7] = LobbyObserverEntry;
    NodeNameType* obi = Slotm_Player(u"Obi", 2, true);
    // Slots 1 to 6 are still Open, yet the observer passes them all and lands on the Observer
    // place.
    EXPECT_EQ(Assign_Slot(obi), 7);
    EXPECT_EQ(Slots[7], obi);
    // With 1..6 taken and only the Observer place left, a playing member finds no slot.
    for (int i = 1; i <= 6; i++) Slots[i] = LobbyNormalAIEntry;
    // This overwrites Obi's seat directly. Obi's record stays in the player list but sits in no
    // slot, so it can be assigned again below.
    Slots[7] = LobbyObserverEntry;
    NodeNameType* bob = Slotm_Player(u"Bob", 3);
    EXPECT_EQ(Assign_Slot(bob), -1);
    EXPECT_EQ(Slots[7], LobbyObserverEntry) << "nothing changes";
    EXPECT_EQ(Assign_Slot(nullptr), -1);
    // An observer never takes an Open slot.
    Slots[3] = LobbyOpenEntry;
    Slots[7] = LobbyClosedEntry;
    EXPECT_EQ(Assign_Slot(obi), -1);
    // Bob getting slot 3 also shows that Obi's refused try left it Open.
    EXPECT_EQ(Assign_Slot(bob), 3);
}

TEST_F(LobbySlotModel, ALeavingObserverLeavesTheObserverPlaceAndAPlayerLeavesOpen) {
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    Seat_First_Player(0);
    Slots[7] = LobbyObserverEntry;
    NodeNameType* obi = Slotm_Player(u"Obi", 2, true);
    NodeNameType* bob = Slotm_Player(u"Bob", 3);
    ASSERT_EQ(Assign_Slot(obi), 7);
    // Written directly because Assign_Slot would choose the slot itself, and the test wants Bob in
    // 3.
    Slots[3] = bob;
    Release_Slot_By_Address(obi->Address);
    EXPECT_EQ(Slots[7], LobbyObserverEntry);
    // Release by name ignores case, as Find_Slot_By_Name does below, while Find_Lobby_Name matches
    // exactly.
    Release_Slot_By_Name("bOB");
    EXPECT_EQ(Slots[3], LobbyOpenEntry);
    // No match changes nothing; the records stay the list's.
    Release_Slot_By_Name("Zed");
    EXPECT_EQ(Slots[0], ann);
    EXPECT_EQ(Session.LobbyPlayers.Count(), 3);
    // On the internet a slot past the limit closes again.
    Session.Type = GAME_INTERNET;
    // Slot 7 lies past the internet limit in either edition, 6 or 4, so the release gives Closed
    // where it gave Open for slot 3.
    Slots[7] = bob;
    Release_Slot_By_Address(bob->Address);
    EXPECT_EQ(Slots[7], LobbyClosedEntry);
    EXPECT_EQ(Find_Slot_By_Name(u"ANN"), 0);
    EXPECT_EQ(Find_Slot_By_Name(u"Nobody"), -1);
}

TEST_F(LobbySlotModel, TheSlotNameListHasEightItemsAndReadsBackIntoTheSameSlots) {
    // Every item ends with a comma, the last one too.
    EXPECT_EQ(Slotm_Names(), u"@Open@,@Open@,@Open@,@Open@,@Open@,@Open@,@Open@,@Open@,");
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    Seat_First_Player(0);
    Slots[1] = LobbyHardAIEntry;
    Slots[7] = LobbyObserverEntry;
    std::u16string const list = Slotm_Names();
    EXPECT_EQ(list, u"Ann,@HardAI@,@Open@,@Open@,@Open@,@Open@,@Open@,@OpenObserver@,");
    // A guest turns the list back into entries; a name it does not know waits.
    Reset_Slots();
    // Reset_Slots emptied the slots but not LobbyPlayers, so the text "Ann" leads back to the very
    // same record.
    Set_Slot_Names(list.c_str());
    EXPECT_EQ(Slots[0], ann);
    EXPECT_EQ(Slots[1], LobbyHardAIEntry);
    EXPECT_EQ(Slots[7], LobbyObserverEntry);
    Set_Slot_Names(u"Zed,@Closed@,@closed@,");
    EXPECT_EQ(Slots[0], LobbyWaitingEntry);
    EXPECT_EQ(Slots[1], LobbyClosedEntry);
    EXPECT_EQ(Slots[2], LobbyWaitingEntry) << "codes match exactly";
    EXPECT_EQ(Slots[3], LobbyOpenEntry);
}

TEST_F(LobbySlotModel, AForeignSlotNameListFillsNoMoreThanEightSlotsOfTwentyCharacters) {
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    std::u16string list;
    // Twelve items for eight slots: the last four must be dropped without writing past the array.
    for (int i = 0; i < 12; i++) list += u"@EasyAI@,";
    Set_Slot_Names(list.c_str());
    for (NodeNameType const* e : Slots) EXPECT_EQ(e, LobbyEasyAIEntry);
    // A 30-character item is cut to 20 and names nobody; "Ann" behind it still lands in slot 1.
    Set_Slot_Names(u"AnnAnnAnnAnnAnnAnnAnnAnnAnnAnn,Ann,");
    EXPECT_EQ(Slots[0], LobbyWaitingEntry);
    EXPECT_EQ(Slots[1], ann);
    // These slots held computers from the list before. A list that is shorter than eight items
    // opens the slots it does not mention.
    for (int i = 2; i < LOBBY_SLOTS; i++) EXPECT_EQ(Slots[i], LobbyOpenEntry) << i;
    // An empty list changes nothing.
    Set_Slot_Names(u"");
    EXPECT_EQ(Slots[1], ann);
}

TEST_F(LobbySlotModel, ColoursAndStartsAreTakenByPlayersAndComputerSlotsButRandomNever) {
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    Seat_First_Player(0);
    ann->Set_Color(3);
    EXPECT_FALSE(Is_Color_Taken(-2, nullptr));
    EXPECT_TRUE(Is_Color_Taken(3, nullptr));
    EXPECT_FALSE(Is_Color_Taken(3, ann)) << "the player's own colour, left out";
    EXPECT_FALSE(Is_Color_Taken(5, nullptr));
    Slots[2] = LobbyEasyAIEntry;
    // A computer has no player record, so its colour lives in the options under its slot number.
    Session.Options.AIColors[2] = 5;
    EXPECT_TRUE(Is_Color_Taken(5, nullptr));
#if TV2_EDITION_QM
    ann->Start = 1;
    Session.Options.AIStartLocations[2] = 4;
    EXPECT_TRUE(Is_Start_Taken(1, nullptr));
    // Leaving Ann out skips only her own start; the computer in slot 2 still holds 4.
    EXPECT_TRUE(Is_Start_Taken(4, ann));
    EXPECT_FALSE(Is_Start_Taken(-2, nullptr));
    EXPECT_FALSE(Is_Start_Taken(6, nullptr));
#else
    EXPECT_FALSE(Is_Start_Taken(1, nullptr));
#endif
}

TEST_F(LobbySlotModel, TheLobbyIsFullWhenTheMapsPlacesAreTakenAndTheHostsExtraOneToo) {
    Session.ScenarioMaxPlayers = 4;
    NodeNameType* ann = Slotm_Player(u"Ann", 1, true);
    Seat_First_Player(0);
    LobbyObserverSlot = 0;
    // Adds B, C and D as machines 3, 4 and 5, so slots 0 to 3 are all taken.
    for (int i = 1; i < 4; i++) Slots[i] = Slotm_Player(std::u16string(1, char16_t(u'A' + i)), 2 + i);
    EXPECT_FALSE(Slots_Filled()) << "slot 4 is the observing host's extra place";
    Slots[4] = LobbyHardAIEntry;
    EXPECT_TRUE(Slots_Filled());
    LobbyObserverSlot = 7;
    Slots[4] = LobbyOpenEntry;
    // With the observer place at 7 the host gets no extra slot, so four taken slots fill the
    // four-player map even though slot 4 is Open.
    EXPECT_TRUE(Slots_Filled());
    Slots[2] = LobbyOpenEntry;
    EXPECT_FALSE(Slots_Filled());
    // The rules' count bounds the map's.
    Session.MaxPlayers = 2;
    // Slots 0 and 1 are taken and the smaller count, 2, decides, so the Open slot 2 no longer
    // matters.
    EXPECT_TRUE(Slots_Filled());
    // Five players in a four-player map, the host observing in its slot: not over the limit.
    Session.MaxPlayers = 8;
    LobbyObserverSlot = 0;
    Slotm_Player(u"Eve", 9);
    EXPECT_TRUE(Seated_Observer());
    // Channel_Full goes by the player list: Eve and Fay are never seated. Five members fit four
    // places plus the observing host's one; Fay makes six.
    EXPECT_FALSE(Channel_Full());
    Slotm_Player(u"Fay", 10);
    EXPECT_TRUE(Channel_Full());
    (void)ann;
}

TEST_F(LobbySlotModel, KindsNamesAndTheObserverPlace) {
    // Difficulty runs downwards, from 2 for easy to 0 for hard, and is -1 for an entry that is no
    // computer. Computers count as accepted at once, while Bob has to accept first.
    struct Case {
        NodeNameType* entry;
        int kind;
        int difficulty;
        char const* code;
        bool ai, seated, accepted;
    };
    NodeNameType* bob = Slotm_Player(u"Bob", 2);
    Case const cases[] = {
        {LobbyOpenEntry, 2, -1, "@Open@", false, false, false},
        {LobbyClosedEntry, 3, -1, "@Closed@", false, false, false},
        {LobbyEasyAIEntry, 4, 2, "@EasyAI@", true, true, true},
        {LobbyNormalAIEntry, 5, 1, "@MediumAI@", true, true, true},
        {LobbyHardAIEntry, 6, 0, "@HardAI@", true, true, true},
        {LobbyObserverEntry, 7, -1, "@OpenObserver@", false, false, false},
        {LobbyWaitingEntry, 2, -1, "@Waiting@", false, false, false},
        {bob, 2, -1, "@Waiting@", false, true, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Get_Entry_Kind(c.entry), c.kind) << c.code;
        EXPECT_EQ(Get_AI_Difficulty(c.entry), c.difficulty) << c.code;
        EXPECT_STREQ(Lobby_Entry_Name(c.entry), c.code);
        EXPECT_EQ(Is_AI_Entry(c.entry), c.ai) << c.code;
        EXPECT_EQ(Is_Seated_Entry(c.entry), c.seated) << c.code;
        EXPECT_EQ(Is_Real_Player_Entry(c.entry), c.entry == bob) << c.code;
        // Acceptance is asked by slot number and not by entry, so the entry has to sit in a slot
        // first.
        Slots[5] = c.entry;
        EXPECT_EQ(Is_Slot_Accepted(5), c.accepted) << c.code;
        // Bob and the waiting entry share kind 2 with Open, so going back from the kind gives
        // LobbyOpenEntry and not them.
        if (c.entry != bob && c.entry != LobbyWaitingEntry) {
            EXPECT_EQ(Get_Kind_Entry(c.kind), c.entry) << c.code;
        }
    }
    bob->Accepted = 1;
    Slots[5] = bob;
    EXPECT_TRUE(Is_Slot_Accepted(5));
    EXPECT_FALSE(Is_Slot_Accepted(8));
    // Kinds run from 2 to 7; a number on either side has no entry.
    EXPECT_EQ(Get_Kind_Entry(1), nullptr);
    EXPECT_EQ(Get_Kind_Entry(8), nullptr);
    EXPECT_EQ(Get_Entry_Kind(nullptr), 2);
    EXPECT_FALSE(Is_AI_Entry(nullptr));
    EXPECT_FALSE(Is_Seated_Entry(nullptr));

    EXPECT_TRUE(Is_Lobby_Name(u"@OpenObserver@"));
    EXPECT_FALSE(Is_Lobby_Name(u"@openobserver@"));
    EXPECT_EQ(Find_Lobby_Entry_By_Name(u"@MediumAI@"), LobbyNormalAIEntry);
    EXPECT_EQ(Find_Lobby_Entry_By_Name(u"@mediumai@"), nullptr);
    EXPECT_EQ(Find_Lobby_Name(u"Bob"), bob);
    EXPECT_EQ(Find_Lobby_Name(u"bob"), nullptr);

    EXPECT_TRUE(No_Observer_Slot());
    Slots[7] = LobbyObserverEntry;
    EXPECT_FALSE(No_Observer_Slot());
    Slots[2] = LobbyEasyAIEntry;
    EXPECT_EQ(Count_AI_Slots(), 1);

    // Control ids are 1041 plus the slot, so 1041 to 1048 are valid and both directions answer -1
    // outside them.
    EXPECT_EQ(Slot_Control_Id(0), 1041);
    EXPECT_EQ(Slot_Control_Id(7), 1048);
    EXPECT_EQ(Slot_Control_Id(8), -1);
    EXPECT_EQ(Slot_Control_Id(-1), -1);
    EXPECT_EQ(Control_Slot(1048), 7);
    EXPECT_EQ(Control_Slot(1049), -1);
    Set_Player_Slot(bob, 8);
    Set_Player_Slot(bob, -1);
    Seat_First_Player(9);
    EXPECT_EQ(LocalSlot, -1) << "a slot out of range does nothing";
}

TEST_F(LobbySlotModel, EachSlotsValuesFollowItsEntry) {
    NodeNameType* ann = Slotm_Player(u"Ann", 1);
    Seat_First_Player(0);
    ann->Country = 4;
    ann->CountryKind = -1;
    ann->Set_Color(6);
    Slots[1] = LobbyEasyAIEntry;
    Session.Options.AICountries[1] = 2;
    Session.Options.AIColors[1] = 7;
    Slots[2] = LobbyObserverEntry;
    Slots[3] = LobbyClosedEntry;
    char list[SLOT_LIST_LENGTH];
    Slot_Country_List(list, SLOT_LIST_LENGTH);
    // Without a game mode Open and Closed answer random; the Observer place -3.
    EXPECT_STREQ(list, "4,2,-3,-2,-2,-2,-2,-2,");
    Slot_Color_List(list, SLOT_LIST_LENGTH);
    EXPECT_STREQ(list, "6,7,-2,-2,-2,-2,-2,-2,");
    // The first call finds a difference and remembers the list, so asking again without a change
    // answers false. Each change is therefore reported once.
    EXPECT_TRUE(Country_List_Changed());
    EXPECT_FALSE(Country_List_Changed());
    EXPECT_TRUE(Color_List_Changed());
    Session.Options.AIColors[1] = 1;
    EXPECT_TRUE(Color_List_Changed());
    // SlotColorsOld keeps the list from before the latest change, still with 7 for slot 1,
    // although the option is now 1.
    EXPECT_STREQ(SlotColorsOld, "6,7,-2,-2,-2,-2,-2,-2,");
    EXPECT_EQ(Slot_Country(8), -2);
    char ai[200];
    AI_Slot_String(ai, int(sizeof ai));
#if TV2_EDITION_QM
    // Three values a slot make 24, so slot 1 starts at the fourth item, where the 2 stands.
    EXPECT_STREQ(ai, "-1,-1,-1,2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,");
#else
    EXPECT_STREQ(ai, "-1,2,-1,-1,-1,-1,-1,-1,");
#endif
}

TEST_F(LobbySlotModel, ANameIsCutAtItsLimit) {
    std::u16string narrow(130, u'n');
    EXPECT_EQ(Name_Text_Limit(narrow.c_str()), 120);
    std::u16string wide(50, u'w');
    wide[45] = char16_t(0x4E2D);
    // The wide character at index 45 cuts the name just before it, at 44. At index 10 the cut
    // would fall too early, so 40 is kept.
    EXPECT_EQ(Name_Text_Limit(wide.c_str()), 44);
    // A wide character early keeps 40; a first wide character keeps the whole text.
    std::u16string early(50, u'e');
    early[10] = char16_t(0x4E2D);
    EXPECT_EQ(Name_Text_Limit(early.c_str()), 40);
    std::u16string first(50, u'f');
    first[0] = char16_t(0x4E2D);
    EXPECT_EQ(Name_Text_Limit(first.c_str()), 50);
}

TEST_F(LobbySlotModel, FreeingTheEntriesEmptiesThePlayerListAndTheSlots) {
    Slotm_Player(u"Ann", 1);
    Seat_First_Player(0);
    // TearDown frees once more after this, so freeing has to work with null placeholders and an
    // empty list.
    Free_Lobby_Entries();
    EXPECT_EQ(Session.LobbyPlayers.Count(), 0);
    EXPECT_EQ(LobbyOpenEntry, nullptr);
    for (NodeNameType const* e : Slots) EXPECT_EQ(e, nullptr);
    EXPECT_EQ(LocalSlot, -1);
}

} // namespace
