// One game frame: its pacing, the network frame's length, the end flags and the held frame, the
// frame record of playbacks, the mission-start save, the keyboard dispatch and the message line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/mainloop.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "net/ipx.h"
#include "objects/target.h"
#include "tests/engine/game/frame_calls.h"
#include "tests/engine/game/frame_world.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

namespace {

// An object that raises end flags in its turn of the logic tick.
class EndingObject : public KeyedObject {
public:
    // The base turn runs first, so the tick is still counted. Both globals are assigned and not
    // merely raised: an object with both members false would clear flags set earlier in the same
    // tick.
    void AI() override {
        KeyedObject::AI();
        PlayerWins = Wins;
        PlayerLoses = Loses;
    }
    bool Wins = false;
    bool Loses = false;
};

class FrameTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        // The recorder is cleared after the base set-up, so calls made while the world is built do
        // not count in a test.
        Calls.Reset();
    }
    void TearDown() override {
        // The connection count and the lag estimates live in globals that the lag test changes;
        // left alone, they would lengthen network frames in later tests.
        Ipx.ConnectionCount = 0;
        for (int& lag : Session.LagEstimates) lag = 0;
        FrameWorld::TearDown();
    }
    tv2test::FakeClock clock;
};

TEST_F(FrameTest, SpeedZeroFramesNeverWaitAndSlowerOnesWaitOutTheirTicks) {
    Options.GameSpeed = 0;
    EXPECT_FALSE(Main_Loop());
    EXPECT_EQ(Frame, 1);
    EXPECT_EQ(Calls.WaitBlits, 0);
    EXPECT_EQ(FrameTimer.Value(), 0);

    // Now the frame has two ticks to fill: the wait shows up as one blit, and the timer must be
    // empty by the time Main_Loop returns.
    Options.GameSpeed = 2;
    uint64_t const before = clock.now();
    EXPECT_FALSE(Main_Loop());
    EXPECT_EQ(Calls.WaitBlits, 1);
    EXPECT_EQ(FrameTimer.Value(), 0);
    // Two ticks of 16 ms are 32,000,000 ns. One tick is allowed off, so the least accepted wait is
    // 16,000,000 ns.
    EXPECT_GE(clock.now() - before, 2u * 16 * 1000000 - 16 * 1000000);

    // A campaign whose game controls were never shown runs at speed 2.
    GameControlsShown = false;
    // The 5 set here has to be overwritten, so the 2 in both checks below can come from nowhere
    // but Start_Frame_Timers.
    Options.GameSpeed = 5;
    Start_Frame_Timers();
    EXPECT_EQ(Options.GameSpeed, 2);
    EXPECT_EQ(FrameTimer.Delay, 2);
}

TEST_F(FrameTest, ANetworkFrameLastsByItsRateAndLaggingPlayersLengthenIt) {
    Session.Type = GAME_IPX;
    struct Rate {
        int rate;
        int ticks;
        int milliseconds;
    };
    // A rate of 15 gives 60 / 15 = 4 ticks and 1000 / 15 = 66 ms, rounded down. A rate of 0 gives
    // the same lengths as 30, so an unset rate never divides by zero.
    for (Rate const& r : {Rate{0, 2, 33}, Rate{15, 4, 66}, Rate{30, 2, 33}}) {
        Session.DesiredFrameRate = r.rate;
        Start_Frame_Timers();
        EXPECT_EQ(FrameTimer.Delay, r.ticks) << "rate " << r.rate;
        EXPECT_EQ(NetFrameTimer.Delay, r.milliseconds) << "rate " << r.rate;
        EXPECT_EQ(LastNetFrameTimer, r.milliseconds) << "rate " << r.rate;
    }

    Session.Type = GAME_INTERNET;
    Session.DesiredFrameRate = 0;
    Ipx.ConnectionCount = 2;
    struct Lag {
        int ahead;
        int lag;
        int milliseconds;
    };
    // The base length is 33 ms. Lags of 10, 20 and 30 under a MaxAhead of 40 are added whole,
    // giving 43, 53 and 63. A lag that equals MaxAhead adds nothing, and neither does a negative
    // one.
    for (Lag const& l :
         {Lag{40, 30, 63}, Lag{30, 30, 33}, Lag{40, 10, 43}, Lag{40, 20, 53}, Lag{40, -5, 33}}) {
        Session.MaxAhead = l.ahead;
        // Slot 1 alone carries a lag; slot 0 stays at zero and does not hold the lengthening back.
        Session.LagEstimates[1] = l.lag;
        Start_Frame_Timers();
        // Value is the time left, which equals the full length here because the fake clock has not
        // moved since the start.
        EXPECT_EQ(NetFrameTimer.Value(), l.milliseconds) << "MaxAhead " << l.ahead << " lag " << l.lag;
    }

    // A played-back network game runs its frames without waiting.
    Session.RecordingFlag = 2;
    // The timer is given a value first, so the zero below shows that it was really set anew.
    FrameTimer = 5;
    Start_Frame_Timers();
    EXPECT_EQ(FrameTimer.Delay, 0);
}

TEST_F(FrameTest, AWinningFrameKeepsItsNumberAndTheEndRunsOnlyTheWin) {
    struct Case {
        bool wins;
        bool loses;
        std::vector<std::string> endings;
    };
    // When both flags are up the win takes precedence and the loss is not played as well.
    for (Case const& c :
         {Case{true, false, {"win"}}, Case{true, true, {"win"}}, Case{false, true, {"lose"}}}) {
        Calls.Reset();
        GameActive = true;
        Frame = 7;
        EndingObject object;
        object.Wins = c.wins;
        object.Loses = c.loses;
        Logic.Submit(&object);
        // True means the game is over. The frame that ended it is not counted, so Frame stays at
        // 7, and the ending itself waits for the call of Main_Loop_End.
        EXPECT_TRUE(Main_Loop());
        EXPECT_EQ(Frame, 7);
        EXPECT_FALSE(InMainLoop);
        EXPECT_TRUE(Main_Loop_End());
        EXPECT_EQ(Calls.Endings, c.endings);
        // Main_Loop_End must lower the flags, or the next game would end on its first frame.
        EXPECT_FALSE(PlayerWins || PlayerLoses || PlayerRestarts || PlayerAborts);
        EXPECT_EQ(BlockingDialogDepth, 0);
        // The object lives for one turn of the loop, so it leaves the logic list before it is
        // destroyed.
        Logic.Remove(&object);
    }

    // Without an end flag the end changes nothing.
    Calls.Reset();
    GameActive = true;
    EXPECT_FALSE(Main_Loop_End());
    EXPECT_TRUE(Calls.Endings.empty());
}

TEST_F(FrameTest, AHeldFrameRendersWithoutLogicEventsOrFrame) {
    KeyedObject object;
    Logic.Submit(&object);
    // A queued event makes the hold visible: it must still be in the list after the held frame and
    // be gone after the first frame that runs.
    OutList.Add(EventClass(0, EVENT_IDLE));
    Scen->HoldCount = 1;
    Map.IsToRedraw = 2;
    // A held frame answers false like an ordinary one, since a hold does not end the game.
    // IsToRedraw falling from 2 to 0 shows that the map was still drawn.
    EXPECT_FALSE(Main_Loop());
    EXPECT_EQ(Frame, 0);
    EXPECT_EQ(object.Ticks, 0);
    EXPECT_EQ(OutList.Count, 1);
    EXPECT_EQ(Map.IsToRedraw, 0);
    EXPECT_FALSE(InMainLoop);

    // A timed hold that has run out is released, and the frame runs.
    Scen->IsTimedHold = true;
    Scen->HoldTimer = 0;
    // Release and frame happen in the same call: the hold is dropped, the object gets its turn,
    // the event is taken and Frame moves on.
    EXPECT_FALSE(Main_Loop());
    EXPECT_FALSE(Scen->IsTimedHold);
    EXPECT_EQ(Frame, 1);
    EXPECT_EQ(object.Ticks, 1);
    EXPECT_EQ(OutList.Count, 0);
    Logic.Remove(&object);
}

TEST_F(FrameTest, TheMissionStartSaveIsMadeOnceUnderTheScenariosBaseName) {
    std::strcpy(Scen->FileName, "DEMO20.MAP");
    std::u16string const description = u"Demo";
    std::copy(description.begin(), description.end(), Scen->Description);
    // The editions keep the mark for a save already made in different places. Clearing it makes
    // the next Main_Loop treat the scenario as unsaved.
    auto const unsaved = [] {
#if TV2_EDITION_QM
        ScenarioClass::WasGameSaved = false;
#else
        ScenarioSaveNameSet = false;
#endif
    };
    unsaved();
    Main_Loop();
    // The second frame is there to show that the mark set by the first one stops another save.
    Main_Loop();
    ASSERT_EQ(Calls.Saves.size(), 1u);
    EXPECT_EQ(Calls.Saves[0].first, "DEMO20.sav");
    EXPECT_EQ(Calls.Saves[0].second, u"[Demo]");

    struct Name {
        std::string file;
        std::string save;
    };
    std::string const long_name(300, 'A');
    // The text from the last dot on is replaced, so TWO.DOTS.MAP keeps its first dot, and a name
    // without a dot just gains the ending. The 300 letters are cut to 260 before ".sav" is added.
    for (Name const& n :
         {Name{"DEMO20.MAP", "DEMO20.sav"}, Name{"NODOT", "NODOT.sav"}, Name{"TWO.DOTS.MAP", "TWO.DOTS.sav"},
          Name{long_name, std::string(260, 'A') + ".sav"}}) {
        // The longest result is 260 + 4 characters and a terminator, which fits in 300, so the cut
        // at 260 comes from Autosave_Name and not from this buffer.
        char name[300];
        Autosave_Name(n.file.c_str(), name, sizeof name);
        EXPECT_EQ(std::string(name), n.save);
    }

    // Skirmish games make no mission-start save.
    Calls.Reset();
    Session.Type = GAME_SKIRMISH;
    // The mark is cleared again, so the game type is the one thing left that can prevent the save.
    unsaved();
    Main_Loop();
    EXPECT_TRUE(Calls.Saves.empty());
}

TEST(FrameText, TheFromPromptTakesOneNameAndKeepsOtherConversionsAsText) {
    struct Case {
        std::u16string format;
        std::u16string out;
    };
    // The first %s takes the name and a second one stays as text. A doubled percent sign becomes
    // one, so "%d%% %s" comes out as "%d% Ada", while %d, %n, %x and a lone % at the end are
    // copied. No argument is read for them.
    for (Case const& c : {Case{u"%s:", u"Ada:"}, Case{u"%s and %s", u"Ada and %s"},
                          Case{u"%d%% %s", u"%d% Ada"}, Case{u"%n%x%", u"%n%x%"}, Case{u"", u""}}) {
        WCHAR out[32];
        Format_One_String(out, 32, c.format.c_str(), u"Ada");
        EXPECT_EQ(std::u16string(out), c.out);
    }
    // Four units hold the three letters and the terminator, so the "!" is dropped and the result
    // is still terminated.
    WCHAR small[4];
    Format_One_String(small, 4, u"%s!", u"Ada");
    EXPECT_EQ(std::u16string(small), u"Ada");
}

TEST_F(FrameTest, APlaybackFrameRecordReselectsOnlyLiveRecordedObjects) {
    tv2test::GameTree tree;
    KeyedObject chosen, other;
    chosen.ID = 1000001;
    other.ID = 1000002;
    // The chosen object is entered in the index, which is how a recorded number finds its object
    // again. The other one is selected but not recorded, so the reading must unselect it.
    TargetIndex.Add_Index(chosen.ID, &chosen);
    other.Select();

    std::vector<uint8_t> bytes;
    // The bytes are put out lowest first by shifting, so the record is the same whatever the byte
    // order of the machine.
    auto put = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(value >> (8 * i)));
    };
    unsigned const word = Frame_Record_Target_Word(&chosen);
    // A target word has the object's type in its top 8 bits and the ID in the lower 24. The ID
    // 1000001 fits, being below 16777216.
    EXPECT_EQ(word, (unsigned(RTTI_ABSTRACT) << 24) | 1000001u);
    // The record runs in this order: view X and Y, the number of targets, the checksum, the
    // targets, then TeamEvent and TeamNumber. Read_Frame_Record takes the words by position, so a
    // change to the layout has to be made here too.
    put(120);
    put(240);
    put(3);            // N: the chosen object, one that no longer exists, a null target
    put(word + 0x123); // another checksum than the present selection's
    put(word);
    put((unsigned(RTTI_ABSTRACT) << 24) | 999);
    put(0xFFFFFFFFu);
    put(5);
    put(6);
    put(0xFFFFFFFFu); // a count the file cannot hold
    // Building the string from iterators keeps the zero bytes, where a C string would stop at the
    // first one.
    tree.data_file("RECORD.BIN", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(Session.RecordFile.Open(READ));

    Tactical* const saved_view = TacticalMap; // the view makes itself the one view
    Tactical view;
    TacticalMap = &view;
    // No map is sized here: the view keeps its position unclamped, as in the map editor.
    bool const saved_debug = Debug_Map;
    Debug_Map = true;
    Read_Frame_Record();
    EXPECT_EQ(view.Position.X, 120);
    EXPECT_EQ(view.Position.Y, 240);
    // Of the three targets one survives: the ID 999 is not in the index and the null target names
    // nothing, and both are passed over without ending the read.
    ASSERT_EQ(CurrentObject.Count(), 1);
    EXPECT_EQ(CurrentObject[0], &chosen);
    EXPECT_FALSE(other.IsSelected);
    EXPECT_EQ(TeamEvent, 5);
    EXPECT_EQ(TeamNumber, 6);
    EXPECT_TRUE(AllowVoice);

    // The short frame that follows changes nothing but what arrived.
    Read_Frame_Record();
    EXPECT_EQ(CurrentObject.Count(), 1);
    Debug_Map = saved_debug;
    TacticalMap = saved_view;
    Session.RecordFile.Close();
    // The index and the selection hold pointers to `chosen`, so both must let go of it before it
    // leaves scope.
    TargetIndex.Remove_Index(chosen.ID);
    chosen.Unselect();
    TeamEvent = TeamNumber = 0;
}

class TestCommand : public CommandClass {
public:
    // The category pointer is stored and not copied. The tests pass string literals, which outlive
    // the command.
    TestCommand(WCHAR const* category, bool prevent, bool repeat)
        : Category(category), Prevent(prevent), Repeat(repeat) {}
    char const* Get_Unique_Name() const override { return "Test"; }
    WCHAR const* Get_Display_Name() const override { return u"Test"; }
    WCHAR const* Get_Category() const override { return Category; }
    WCHAR const* Get_Description() const override { return u""; }
    bool PreventCombinationOverride(int) const override { return Prevent; }
    bool ExtraTriggerCondition(int) const override { return true; }
    bool DiscardKeyRepeats(int) const override { return Repeat; }
    // Execute is const in the interface, hence the mutable list. It records the key passed in, so
    // a test sees both how often a command ran and with what.
    void Execute(int key) const override { Keys.push_back(key); }

    WCHAR const* Category;
    bool Prevent;
    bool Repeat;
    mutable std::vector<int> Keys;
};

TEST_F(FrameTest, KeysRunTheirCommandsAndTheRestHaveTheirOwnMeaning) {
    TestCommand debug(u"debug", false, false);
    TestCommand game(u"Interface", false, false);
    HotkeyCommands.Add_Index('D', &debug);
    HotkeyCommands.Add_Index('G', &game);

    // Under locked input a command of the "debug" category still runs, while one of "Interface" is
    // held back until the lock is lifted.
    IgnoreInput = true;
    int key = 'D';
    Keyboard_Process(key);
    EXPECT_EQ(debug.Keys, (std::vector<int>{'D'}));
    key = 'G';
    Keyboard_Process(key);
    EXPECT_TRUE(game.Keys.empty());
    IgnoreInput = false;
    key = 'G';
    Keyboard_Process(key);
    EXPECT_EQ(game.Keys, (std::vector<int>{'G'}));

    // A bound key with modifiers finds the command of its own code; the bare key's command wins
    // only when it says so.
    TestCommand shifted(u"Interface", false, false);
    // The index is keyed by the whole code, modifier bits included, so G and shift with G are two
    // separate entries.
    HotkeyCommands.Add_Index('G' | KN_SHIFT_BIT, &shifted);
    key = 'G' | KN_SHIFT_BIT;
    Keyboard_Process(key);
    EXPECT_EQ(shifted.Keys.size(), 1u);
    // With Prevent set, the bare G command takes the shifted key as well: its count rises to 2
    // while the shifted command stays at 1.
    game.Prevent = true;
    Keyboard_Process(key);
    EXPECT_EQ(game.Keys.size(), 2u);
    EXPECT_EQ(shifted.Keys.size(), 1u);

    // Escape without a command (and under locked input) queues the player's options event.
    PlayerPtr = new HouseClass(nullptr);
    // Escape has a command here, but the lock holds that command back, so the key falls through to
    // its own meaning.
    IgnoreInput = true;
    TestCommand escape(u"Interface", false, false);
    HotkeyCommands.Add_Index(27, &escape);
    key = 27;
    Keyboard_Process(key);
    IgnoreInput = false;
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList.First().Type, EVENT_OPTIONS);
    EXPECT_EQ(OutList.First().ID, 0);

    // The arrow keys hold their scroll bits while down.
    key = 37;
    Keyboard_Process(key);
    EXPECT_EQ(ScrollKeys, 1 << 8);
    key = 40;
    Keyboard_Process(key);
    EXPECT_EQ(ScrollKeys, (1 << 8) | (1 << 4));
    key = 37 | KN_RLSE_BIT;
    Keyboard_Process(key);
    EXPECT_EQ(ScrollKeys, 1 << 4);
    // The commands are locals, and the index holds their addresses, so it is emptied before they
    // are destroyed.
    HotkeyCommands.Clear();
}

TEST_F(FrameTest, AHeldKeyDropsAtMostTenOfItsRepeats) {
    TestCommand repeat(u"Interface", false, true);
    HotkeyCommands.Add_Index('R', &repeat);
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    // Sixteen elements are queued, 15 repeats and one X. Dropping ten leaves five repeats and the
    // X, which gives the 6 expected below. The key being processed is passed in and is not one of
    // them.
    for (int i = 0; i < 15; i++) keyboard.Put_Element('R');
    keyboard.Put_Element('X');
    int key = 'R';
    Keyboard_Process(key);
    int left = 0;
    while (!keyboard.Is_Buffer_Empty()) {
        keyboard.Fetch_Element();
        left++;
    }
    EXPECT_EQ(left, 6);
    // Keyboard points at a local object, so it is cleared before that object is destroyed.
    Keyboard = nullptr;
    HotkeyCommands.Clear();
}

TEST_F(FrameTest, TheChatKeysOpenALineOnlyInNetworkGames) {
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    std::strcpy(Session.Handle, "Ada");
    struct Case {
        GameType type;
        int key;
        bool opens;
        int target;
    };
    // In a network game the keys 0xDC, 8 and 13 open the line with targets 3, 2 and 1. In other
    // game types the same keys do nothing, and in a network game other keys and the mouse do
    // nothing either.
    for (Case const& c :
         {Case{GAME_IPX, 0xDC, true, 3}, Case{GAME_IPX, 8, true, 2}, Case{GAME_INTERNET, 13, true, 1},
          Case{GAME_NORMAL, 0xDC, false, 0}, Case{GAME_SKIRMISH, 13, false, 0}, Case{GAME_IPX, 'A', false, 0},
          Case{GAME_IPX, KN_LMOUSE | 0x8000, false, 0}}) {
        Session.Type = c.type;
        Session.Messages.IsEdit = false;
        // The target starts at 0, a value no opening key sets, so a 0 afterwards means it was not
        // touched.
        ChatTarget = 0;
        int key = c.key;
        Message_Input(key);
        EXPECT_EQ(Session.Messages.IsEdit, c.opens) << "key " << c.key << " type " << c.type;
        EXPECT_EQ(ChatTarget, c.target) << "key " << c.key << " type " << c.type;
        // The key is set to zero when it opened the line, which marks it as used. Otherwise it is
        // left as it was for whoever handles it next.
        EXPECT_EQ(key == 0, c.opens);
    }
    Session.Messages.IsEdit = false;
    Session.Handle[0] = 0;
    Keyboard = nullptr;
}

} // namespace
