// The key bindings: the key file's entries and values, the three fixed keys, and the frame's key
// dispatch and running by name with the real commands.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/init.h"
#include "houses/house.h"
#include "game/mainloop.h"
#include "game/vanquel.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "session/queue.h"
#include "tests/engine/input/command_world.h"

namespace {

using tv2test::Command_Named;
using tv2test::CommandTest;
using tv2test::Operations;
using Pairs = std::vector<std::pair<int, std::string>>;

// Takes key bindings from the key file to the operation a key press runs. A case writes the file,
// Init_Commands makes the commands and binds them from it, Press hands one key value to
// Keyboard_Process, and the outcome is read from Operations, the OutList queue or the session's
// flags. The file has to be written before Init_Commands, or Init_Hotkeys has to be called again
// to read it. Queue, input lock and keyboard pointer are globals, so the fixture resets them
// around the cases.
class HotkeyTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        OutList.Clear();
        IgnoreInput = false;
    }
    void TearDown() override {
        // A case may point this at a keyboard on its own stack, which is gone by now.
        Keyboard = nullptr;
        IgnoreInput = false;
        OutList.Clear();
        ExtraSyncInfo = false;
        Session.MultiplayerDebugPage = 0;
        // Last, because the base frees the commands and clears the recorded operations.
        CommandTest::TearDown();
    }
    static void Press(int key) {
        int event = key;
        Keyboard_Process(event);
    }
};

TEST_F(HotkeyTest, EntriesBindByExactNameAndAnyNonZeroNumber) {
    struct Case {
        char const* text;
        Pairs bound;
    };
    // The first three rows are one value written three ways: $231 and 231h are hexadecimal, and 2
    // * 256 + 3 * 16 + 1 = 561. Zero, a word and an empty value bind nothing.
    Case const cases[] = {
        {"[Hotkey]\nTeamCreate_1=561\n", {{561, "TeamCreate_1"}}},
        {"[Hotkey]\nTeamCreate_1=$231\n", {{561, "TeamCreate_1"}}},
        {"[Hotkey]\nTeamCreate_1=231h\n", {{561, "TeamCreate_1"}}},
        {"[Hotkey]\nfollow=70\n", {}},
        {"[Hotkey]\nFollow=70\n", {{70, "Follow"}}},
#if TV2_EDITION_QM
        {"[Hotkey]\nSidebarPageUp=33\n", {}},
#else
        {"[Hotkey]\nSidebarPageUp=33\n", {{33, "SidebarPageUp"}}},
#endif
        {"[Hotkey]\nFollow=0\nStopObject=stop\nDelete=\n", {}},
        // A value no event carries is kept; it never matches.
        {"[Hotkey]\nFollow=-5\nStopObject=4096\n", {{-5, "Follow"}, {4096, "StopObject"}}},
        {"[Other]\nFollow=70\n[Hotkey]\nStopObject=83\nTaunt_8=56\n", {{56, "Taunt_8"}, {83, "StopObject"}}},
    };
    Init_Commands();
    for (Case const& c : cases) {
        Key_File(c.text);
        // Each reading replaces the bindings of the row before, and it succeeds even when no entry
        // could be bound.
        EXPECT_TRUE(Init_Hotkeys()) << c.text;
        // The pairs come back sorted by key and not in file order, so in the last row 56 stands
        // before 83.
        EXPECT_EQ(Bindings(), c.bound) << c.text;
    }
}

TEST_F(HotkeyTest, AFileWithoutTheSectionEmptiesTheIndexAndTheStartBindsTheFixedKeysAgain) {
    Key_File("[Hotkey]\nFollow=46\nStopObject=46\nGuardObject=27\n");
    Init_Commands();
    // Each fixed key replaces one of the file's pairs on it; the second pair on Delete stays.
    int on_delete = 0;
    // Counts 10 for the fixed command and 1 for any other, so 11 means one of each: of the file's
    // two pairs on key 46, one was replaced and one is left.
    CommandClass const* const fixed = Command_Named("Delete");
    while (HotkeyCommands.Is_Present(46)) {
        CommandClass const* const found = HotkeyCommands[46];
        on_delete += found == fixed ? 10 : 1;
        // Takes away one pair at a time, so the loop ends once the last one on the key is gone.
        HotkeyCommands.Remove_Index(46);
    }
    EXPECT_EQ(on_delete, 11);
    ASSERT_TRUE(HotkeyCommands.Is_Present(27));
    EXPECT_STREQ(HotkeyCommands[27]->Get_Unique_Name(), "Options");
    HotkeyCommands.Remove_Index(27);
    EXPECT_FALSE(HotkeyCommands.Is_Present(27));
    ASSERT_TRUE(HotkeyCommands.Is_Present(32));
    EXPECT_STREQ(HotkeyCommands[32]->Get_Unique_Name(), "CenterOnRadarEvent");

    Key_File("[Keys]\nFollow=70\n");
    // The reading succeeds and leaves nothing bound, not even the three fixed keys. Those are
    // bound by Init_Commands, which is why they return only after the commands are made anew.
    EXPECT_TRUE(Init_Hotkeys());
    EXPECT_EQ(Bindings(), Pairs{});
    Free_Commands();
    Init_Commands();
    EXPECT_EQ(Bindings(), (Pairs{{27, "Options"}, {32, "CenterOnRadarEvent"}, {46, "Delete"}}));
}

TEST_F(HotkeyTest, AMissingFileKeepsTheBindings) {
    Init_Commands();
    EXPECT_EQ(Bindings(), (Pairs{{27, "Options"}, {32, "CenterOnRadarEvent"}, {46, "Delete"}}));
    // Drops whatever was logged while the commands were made, so the check below sees only the
    // line from this call.
    tv2test::DebugLines.clear();
    EXPECT_FALSE(Init_Hotkeys());
    EXPECT_EQ(Bindings(), (Pairs{{27, "Options"}, {32, "CenterOnRadarEvent"}, {46, "Delete"}}));
#if TV2_EDITION_QM
    EXPECT_EQ(tv2test::DebugLines, std::vector<std::string>{});
#else
    EXPECT_EQ(tv2test::DebugLines, std::vector<std::string>{"Unable to load KEYBOARD.INI\n"});
#endif
    // Text before any section loads nothing either.
    Key_File("Follow=70\n");
    // The result is false, as for a missing file, and the three fixed bindings stay.
    EXPECT_FALSE(Init_Hotkeys());
    EXPECT_EQ(Bindings().size(), 3u);
}

TEST_F(HotkeyTest, KeysReachTheirCommandsByTheRules) {
    // The values above 255 carry a modifier: 339 = 256 + 83 is Shift+S, 340 = 256 + 84 is Shift+T,
    // and 561 = 512 + 49 is Control+1.
    Key_File("[Hotkey]\nStopObject=83\nScatterObject=339\nTypeSelect=84\nGuardObject=340\nPlanningMode=80\n"
             "TeamCreate_1=561\nCombatantSelect=65\n");
    Init_Commands();

    // A press runs "StopObject", its release does not, and Shift+S is a key of its own; Control+S
    // has no command.
    Press(83);
    Press(83 | KN_RLSE_BIT);
    Press(83 | KN_SHIFT_BIT);
    Press(83 | KN_CTRL_BIT);
    Press(561);
    // Five presses leave three entries: the release of S and Control+S ran nothing.
    EXPECT_EQ(Operations, (std::vector<std::string>{"Command_Stop", "Command_Scatter", "Group_Assign 1"}));

    // "TypeSelect" runs on press and release, and takes Shift+T from the command bound to it.
    Operations.clear();
    Press(84);
    Press(84 | KN_SHIFT_BIT);
    Press(84 | KN_SHIFT_BIT | KN_RLSE_BIT);
    Press(84 | KN_CTRL_BIT);
    // The second entry comes from Shift+T, which the file gives to "GuardObject". Control+T is not
    // claimed by "TypeSelect" and has no binding, so it adds nothing.
    EXPECT_EQ(Operations, (std::vector<std::string>{"Type_Select_Key_Down", "Type_Select_Key_Down",
                                                    "Type_Select_Key_Up"}));

    // "CombatantSelect" adds with Shift.
    Operations.clear();
    Press(65);
    Press(65 | KN_SHIFT_BIT);
    Press(65 | KN_CTRL_BIT);
    // The number is the replace flag: 1 for the plain key and 0 with Shift, which keeps the
    // present selection. Control+A runs nothing.
    EXPECT_EQ(Operations, (std::vector<std::string>{"Select_All_Combatants 1", "Select_All_Combatants 0"}));

    // Key 0 does nothing.
    Operations.clear();
    Press(0);
    EXPECT_TRUE(Operations.empty());
}

TEST_F(HotkeyTest, PlanningModeDropsTenWaitingCopiesOfItsPress) {
    Key_File("[Hotkey]\nPlanningMode=80\n");
    Init_Commands();
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    // Eleven copies wait, one more than a press removes. Of the 13 elements put in, ten go,
    // leaving one copy, then 81, then the copy behind it.
    for (int i = 0; i < 11; i++) keyboard.Put_Element(80 | KN_CTRL_BIT);
    keyboard.Put_Element(81);
    keyboard.Put_Element(80 | KN_CTRL_BIT);
    Press(80 | KN_CTRL_BIT);
    std::vector<int> left;
    while (!keyboard.Is_Buffer_Empty()) left.push_back(keyboard.Fetch_Element());
    EXPECT_EQ(left, (std::vector<int>{80 | KN_CTRL_BIT, 81, 80 | KN_CTRL_BIT}));
    // One entry for the whole run: the dropped copies did not run the command again.
    EXPECT_EQ(Operations, std::vector<std::string>{"Command_Planning_Mode_On 0"});

    // The release runs it too and drops nothing.
    for (int i = 0; i < 3; i++) keyboard.Put_Element(80 | KN_RLSE_BIT);
    Press(80 | KN_RLSE_BIT);
    left.clear();
    while (!keyboard.Is_Buffer_Empty()) left.push_back(keyboard.Fetch_Element());
    // All three waiting releases are still there; only a press clears its copies.
    EXPECT_EQ(left.size(), 3u);
    EXPECT_EQ(Operations.back(), "Command_Planning_Mode_Off 0");
}

TEST_F(HotkeyTest, EscapeAndLockedInput) {
    // Without this the debug commands would not be made, and the entries for keys 68 and 69 would
    // have nothing to bind to.
    Session.MultiplayerDebug = 1;
    Key_File("[Hotkey]\nStopObject=83\nMultiplayerDebug=68\nExtraSyncChecking=69\n");
    Init_Commands();
    // A player's house is in place while events are queued. The fixture does not free it, so the
    // case deletes it and clears the pointer at its end.
    PlayerPtr = new HouseClass(nullptr);

    // Shift+Escape has no command: the frame's own Escape queues the options event.
    Press(VK_ESCAPE | KN_SHIFT_BIT);
    EXPECT_EQ(OutList.Count, 1);
    Press(VK_ESCAPE);
    // Plain Escape is bound to "Options" and adds a second event of the same type as the frame's
    // own.
    EXPECT_EQ(OutList.Count, 2);

    // While input is locked only the debug commands run; Escape is still the frame's own.
    IgnoreInput = true;
    Press(83);
    // Key 83 is bound to "StopObject", so an empty record here shows the lock at work and not a
    // missing binding.
    EXPECT_TRUE(Operations.empty());
    Press(VK_ESCAPE);
    ASSERT_EQ(OutList.Count, 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(int(OutList[i].Type), int(EVENT_OPTIONS)) << i;
    Press(68);
    // The page starts at 0, so one press of the debug key brings it to 1 despite the lock.
    EXPECT_EQ(Session.MultiplayerDebugPage, 1);
    Press(69);
    EXPECT_TRUE(ExtraSyncInfo);
    delete PlayerPtr;
    PlayerPtr = nullptr;
}

TEST_F(HotkeyTest, CommandsRunByTheirExactName) {
    Init_Commands();
    Execute_Command("SidebarDown");
    // Case counts. This name, an unknown one, an empty one and a null pointer each run nothing and
    // leave no entry.
    Execute_Command("sidebardown");
    Execute_Command("NoSuchCommand");
    Execute_Command("");
    Execute_Command(nullptr);
#if !TV2_EDITION_QM
    Execute_Command("RightSidebarPageDown");
#endif
    // "SidebarDown" scrolls down, written as 0, with strip -1, while the right-hand page command
    // below passes strip 1.
    std::vector<std::string> expected{"Command_Sidebar_Scroll 0 -1"};
#if !TV2_EDITION_QM
    expected.push_back("Command_Sidebar_Page 0 1");
#endif
    EXPECT_EQ(Operations, expected);
}

} // namespace
