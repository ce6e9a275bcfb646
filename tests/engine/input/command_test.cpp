// The keyboard commands of each edition: the command list's order and counts, the names and texts
// of the numbered and debug commands, the key rules, and the checks before a key is bound.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "tests/engine/input/command_world.h"

using tv2test::Operations;

// Stands in for the commands' operations at link time through the linker's wrap option: a call to
// a wrapped function lands in its __wrap_ version, which notes a line in Operations and goes on to
// the __real_ one only while RunOperations is set. The cases build the command list with
// Init_Commands, find commands by unique name, and compare names, texts and key rules with values
// written out by hand. Numbered commands answer through shared buffers, so a name or text has to
// be copied or compared before the next one is asked for. The fixture frees the commands after
// each case.
extern "C" void __real__Z20Type_Select_Key_Downv();
extern "C" void __real__Z18Type_Select_Key_Upv();
// After the prefix comes the mangled name of Group_Assign(int): 12 is the length of the name and
// the last i is the int. Changing the function's parameters changes this symbol, so the
// declaration and its wrapper must change along with it.
extern "C" void __real__Z12Group_Assigni(int team);
extern "C" void __real__Z21Select_All_Combatantsb(bool replace);
extern "C" void __real__Z12Command_Stopv();
extern "C" void __real__Z15Command_Scatterv();
extern "C" void __real__Z24Command_Planning_Mode_Onb(bool from_bar);
extern "C" void __real__Z25Command_Planning_Mode_Offb(bool from_bar);

// The operations the suites run, recorded; the selection and order commands also run when a suite
// asks.
extern "C" void __wrap__Z12Command_Stopv() {
    // The note is made before the real call, so whatever that call records in turn is listed after
    // it.
    Operations.push_back("Command_Stop");
    if (tv2test::RunOperations) __real__Z12Command_Stopv();
}
extern "C" void __wrap__Z15Command_Scatterv() {
    Operations.push_back("Command_Scatter");
    if (tv2test::RunOperations) __real__Z15Command_Scatterv();
}
extern "C" void __wrap__Z20Type_Select_Key_Downv() {
    Operations.push_back("Type_Select_Key_Down");
    if (tv2test::RunOperations) __real__Z20Type_Select_Key_Downv();
}
extern "C" void __wrap__Z18Type_Select_Key_Upv() {
    Operations.push_back("Type_Select_Key_Up");
    if (tv2test::RunOperations) __real__Z18Type_Select_Key_Upv();
}
extern "C" void __wrap__Z24Command_Planning_Mode_Onb(bool from_bar) {
    // The flag is written as 1 or 0 after a space, so a call with false reads
    // "Command_Planning_Mode_On 0". The suites compare these texts whole, and a change in spacing
    // would fail them.
    Operations.push_back(std::string("Command_Planning_Mode_On ") + (from_bar ? "1" : "0"));
    if (tv2test::RunOperations) __real__Z24Command_Planning_Mode_Onb(from_bar);
}
extern "C" void __wrap__Z25Command_Planning_Mode_Offb(bool from_bar) {
    Operations.push_back(std::string("Command_Planning_Mode_Off ") + (from_bar ? "1" : "0"));
    if (tv2test::RunOperations) __real__Z25Command_Planning_Mode_Offb(from_bar);
}
extern "C" void __wrap__Z12Group_Assigni(int team) {
    Operations.push_back("Group_Assign " + std::to_string(team));
    if (tv2test::RunOperations) __real__Z12Group_Assigni(team);
}
extern "C" void __wrap__Z21Select_All_Combatantsb(bool replace) {
    // Here the number is the replace flag: 1 starts a new selection, 0 adds to the present one.
    Operations.push_back(std::string("Select_All_Combatants ") + (replace ? "1" : "0"));
    if (tv2test::RunOperations) __real__Z21Select_All_Combatantsb(replace);
}
extern "C" void __real__Z22Command_Sidebar_Scrollbi(bool up, int strip);
extern "C" void __wrap__Z22Command_Sidebar_Scrollbi(bool up, int strip) {
    // Direction comes first, then the strip number, which may be negative: a scroll down with
    // strip -1 reads "Command_Sidebar_Scroll 0 -1".
    Operations.push_back(std::string("Command_Sidebar_Scroll ") + (up ? "1 " : "0 ") + std::to_string(strip));
    if (tv2test::RunOperations) __real__Z22Command_Sidebar_Scrollbi(up, strip);
}
extern "C" void __real__Z20Command_Sidebar_Pagebi(bool up, int strip);
extern "C" void __wrap__Z20Command_Sidebar_Pagebi(bool up, int strip) {
    Operations.push_back(std::string("Command_Sidebar_Page ") + (up ? "1 " : "0 ") + std::to_string(strip));
    if (tv2test::RunOperations) __real__Z20Command_Sidebar_Pagebi(up, strip);
}
// The base edition's debug lines, recorded.
extern "C" void __wrap__Z11DebugStringPKcz(char const* format, ...) {
    // The line is stored after formatting, so suites compare the finished text. Anything past 511
    // characters is cut, and the real function is not called.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tv2test::DebugLines.push_back(text);
}

namespace {

using tv2test::Command_Named;
using tv2test::CommandTest;

// The command list as the tables give it, written out by hand.
std::vector<std::string> Expected_Names(bool debug) {
    std::vector<std::string> names;
    // The two debug commands go in front of all others, which moves "Follow" from place 0 to place
    // 2.
    if (debug) names = {"MultiplayerDebug", "ExtraSyncChecking"};
    for (char const* name : {"Follow", "View1", "View2", "View3", "View4", "SetView1", "SetView2", "SetView3",
                             "SetView4", "Options", "SidebarUp"})
        names.push_back(name);
#if TV2_EDITION_QM
    // One name here against eleven in the other branch makes up the whole difference between the
    // 87 and 97 plain commands.
    names.push_back("SidebarDown");
#else
    for (char const* name : {"LeftSidebarUp", "RightSidebarUp", "SidebarDown", "LeftSidebarDown",
                             "RightSidebarDown", "SidebarPageUp", "LeftSidebarPageUp", "RightSidebarPageUp",
                             "SidebarPageDown", "LeftSidebarPageDown", "RightSidebarPageDown"})
        names.push_back(name);
#endif
    for (char const* name :
         {"CenterOnRadarEvent", "PlaceBeacon",  "ToggleSell",     "ToggleRepair", "ToggleAlliance",
          "CenterBase",         "CenterView",   "ScatterObject",  "GuardObject",  "StopObject",
          "AllToCheer",         "DeployObject", "PreviousObject", "NextObject",   "PlanningMode",
          "CombatantSelect",    "TypeSelect",   "HealthNav",      "VeterancyNav", "StructureTab",
          "DefenseTab",         "UnitTab",      "InfantryTab"})
        names.push_back(name);
    // The family is the outer loop, so all ten "TeamCreate_" names come before "TeamSelect_1". The
    // four families add 40 names.
    for (char const* pattern : {"TeamCreate_", "TeamSelect_", "TeamAddSelect_", "TeamCenter_"}) {
        for (int n = 1; n <= 10; n++) names.push_back(pattern + std::to_string(n));
    }
    for (int n = 1; n <= 8; n++) names.push_back("Taunt_" + std::to_string(n));
    for (char const* name : {"ScreenCapture", "PageUser", "CursorCheat", "Delete"}) names.push_back(name);
    return names;
}

// Each name is copied into a string at once. Kept as pointers, the numbered ones would all show
// whichever name was written to the shared buffer last.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < AllCommands.Count(); i++) names.push_back(AllCommands[i]->Get_Unique_Name());
    return names;
}

TEST_F(CommandTest, TheListHoldsTheTablesCommandsInOrder) {
    for (bool debug : {false, true}) {
        // Has to be set before Init_Commands, which decides from it whether the debug commands are
        // made.
        Session.MultiplayerDebug = debug;
        Init_Commands();
        std::vector<std::string> const names = Names();
        // The hand-written list and the constant check each other: 87 + 2 = 89 names with debug on
        // in one edition, 97 + 2 = 99 in the other.
        EXPECT_EQ(int(names.size()), tv2test::PLAIN_COMMANDS + (debug ? 2 : 0));
        EXPECT_EQ(names, Expected_Names(debug));
        EXPECT_EQ(names[0], debug ? "MultiplayerDebug" : "Follow");
        Free_Commands();
        EXPECT_EQ(AllCommands.Count(), 0);
        // Init_Commands binds Escape to "Options", so its absence shows that Free_Commands empties
        // the key index too and leaves no pointer to a freed command there.
        EXPECT_FALSE(HotkeyCommands.Is_Present(VK_ESCAPE));
    }
}

TEST_F(CommandTest, NumberedFamiliesAndTheEditionsSidebarCommands) {
    Init_Commands();
    // Both ends of the ranges are probed: teams run from 1 to 10 and taunts from 1 to 8. The names
    // just outside must be missing, as must one that differs only in case.
    for (char const* name : {"TeamSelect_10", "TeamCreate_1", "TeamCenter_10", "Taunt_8", "Taunt_1"})
        EXPECT_NE(Command_Named(name), nullptr) << name;
    for (char const* name : {"TeamSelect_0", "TeamSelect_11", "Taunt_9", "Taunt_0", "teamselect_1"})
        EXPECT_EQ(Command_Named(name), nullptr) << name;
#if TV2_EDITION_QM
    EXPECT_EQ(Command_Named("SidebarPageUp"), nullptr);
    EXPECT_EQ(Command_Named("LeftSidebarUp"), nullptr);
#else
    EXPECT_NE(Command_Named("SidebarPageUp"), nullptr);
    EXPECT_NE(Command_Named("LeftSidebarUp"), nullptr);
#endif

    // The numbered names share one buffer: the second call overwrites the first.
    char const* const first = Command_Named("TeamCreate_3")->Get_Unique_Name();
    char const* const second = Command_Named("Taunt_7")->Get_Unique_Name();
    // Compares the addresses, not the letters. After the second call the first pointer reads
    // "Taunt_7" as well, so a caller that needs two names at once must copy the first.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, CommandNameBuffer);
    EXPECT_STREQ(first, "Taunt_7");
}

TEST_F(CommandTest, TextsComeFromTheStringTableAndTheDebugCommandsHaveTheirOwn) {
    // 300 characters in all, far more than the text buffer takes.
    std::u16string const long_format = u"%d" + std::u16string(298, u'x');
    // Strings has a fatal check of its own, which leaves only that helper when it fails. This
    // wrapper ends the case as well, so it does not go on without a table.
    ASSERT_NO_FATAL_FAILURE(Strings({{"TXT_CREATE_TEAM", {{u"Create team %d"}}},
                                     {"TXT_CREATE_TEAM_DESC", {{u"%03d%% of %s %d"}}},
                                     {"TXT_SELECT_TEAM", {{long_format}}},
                                     {"TXT_TEAM", {{u"Team"}}},
                                     {"TXT_STOP_OBJECT", {{u"Stop"}}}}));
    Session.MultiplayerDebug = 1;
    Init_Commands();

    // Team 10 gives a number of two digits, so the %03d in the description has a zero to add: 10
    // becomes "010", and %% becomes a single percent sign.
    CommandClass const* const create = Command_Named("TeamCreate_10");
    EXPECT_EQ(std::u16string(create->Get_Display_Name()), u"Create team 10");
    EXPECT_EQ(std::u16string(create->Get_Category()), u"Team");
    // One number: its flags and width hold, a second conversion stays text.
    EXPECT_EQ(std::u16string(create->Get_Description()), u"010% of %s %d");
    EXPECT_EQ(create->Get_Description(), CommandTextBuffer);
    EXPECT_EQ(std::u16string(Command_Named("StopObject")->Get_Display_Name()), u"Stop");

    // A format longer than the buffer is cut to 127 characters and terminated.
    WCHAR const* const cut = Command_Named("TeamSelect_4")->Get_Display_Name();
    // The "%d" turns into the single digit 4, leaving room for 126 of the x's: 1 + 126 = 127
    // characters, with the terminator in place 127.
    std::u16string const expected = u"4" + std::u16string(126, u'x');
    EXPECT_EQ(std::u16string(cut), expected);
    EXPECT_EQ(CommandTextBuffer[127], 0);

    // A label the table lacks gives its placeholder.
    EXPECT_EQ(std::u16string(Command_Named("Follow")->Get_Display_Name()), u"MISSING:'TXT_FOLLOW'");
    EXPECT_EQ(std::u16string(Command_Named("Taunt_2")->Get_Description()), u"MISSING:'TXT_TAUNT_DESC'");

    // The table loaded above has no labels for the debug commands. Had their texts been looked up
    // there, placeholders would come back instead of these sentences.
    CommandClass const* const debug = Command_Named("MultiplayerDebug");
    EXPECT_EQ(std::u16string(debug->Get_Display_Name()), u"Multiplayer debug info");
    EXPECT_EQ(std::u16string(debug->Get_Category()), u"Debug");
    EXPECT_EQ(std::u16string(debug->Get_Description()), u"Turns multiplayer debug on or off.");
    CommandClass const* const sync = Command_Named("ExtraSyncChecking");
    EXPECT_EQ(std::u16string(sync->Get_Display_Name()), u"Game sync logging");
    EXPECT_EQ(std::u16string(sync->Get_Category()), u"Debug");
    EXPECT_EQ(std::u16string(sync->Get_Description()), u"Turns extra game sync logging on or off.");
}

TEST_F(CommandTest, KeyRulesOfEachCommand) {
    Init_Commands();
    struct Case {
        char const* command;
        int key;
        // The answers expected from PreventCombinationOverride, ExtraTriggerCondition and
        // DiscardKeyRepeats, in that order.
        bool prevent, trigger, discard;
    };
    // A key value is the plain key in the low byte with modifier bits above it: 0x54 is T, 0x154
    // is Shift+T and 0x254 is Control+T. Rows for one command differ in those bits alone.
    // "PlanningMode" claims its key with 0x100, 0x200 or 0x400 added but not with 0x1000, while
    // "TypeSelect" claims only the 0x100 variant and "Follow" claims none.
    Case const cases[] = {
        {"PlanningMode", 0x150, true, true, true},     {"PlanningMode", 0x250, true, true, true},
        {"PlanningMode", 0x450, true, true, true},     {"PlanningMode", 0x50, false, true, true},
        {"PlanningMode", 0x850, false, true, false},   {"PlanningMode", 0x1050, false, true, true},
        {"TypeSelect", 0x154, true, true, true},       {"TypeSelect", 0x254, false, true, true},
        {"TypeSelect", 0x854, false, true, false},     {"TypeSelect", 0x954, true, true, false},
        {"CombatantSelect", 0x41, false, true, false}, {"CombatantSelect", 0x141, true, true, false},
        {"HealthNav", 0x48, false, true, false},       {"HealthNav", 0x148, true, true, false},
        {"VeterancyNav", 0x56, false, true, false},    {"VeterancyNav", 0x156, true, true, false},
        {"VeterancyNav", 0x956, true, false, false},   {"Follow", 0x46, false, true, false},
        {"Follow", 0x846, false, false, false},        {"Follow", 0x146, false, true, false},
        {"StopObject", 0x253, false, true, false},     {"Taunt_3", 0x733, false, true, false},
    };
    for (Case const& c : cases) {
        CommandClass const* const command = Command_Named(c.command);
        // Fatal, because the next lines call through the pointer. In a failure message the key is
        // printed in decimal, so 0x150 appears as 336.
        ASSERT_NE(command, nullptr) << c.command;
        EXPECT_EQ(command->PreventCombinationOverride(c.key), c.prevent) << c.command << " " << c.key;
        EXPECT_EQ(command->ExtraTriggerCondition(c.key), c.trigger) << c.command << " " << c.key;
        EXPECT_EQ(command->DiscardKeyRepeats(c.key), c.discard) << c.command << " " << c.key;
    }
}

TEST_F(CommandTest, KeysThatMayBeBound) {
    Init_Commands();
    CommandClass const* const planning = Command_Named("PlanningMode");
    CommandClass const* const stop = Command_Named("StopObject");
    // A command that takes the modified variants of its key is not bound to one itself.
    EXPECT_FALSE(Command_Allows_Modified_Key(planning, 0x250));
    // 0xA50 is 0x250 with 0x800 added; the extra bit does not lift the refusal.
    EXPECT_FALSE(Command_Allows_Modified_Key(planning, 0xA50));
    EXPECT_TRUE(Command_Allows_Modified_Key(planning, 0x50));
    EXPECT_TRUE(Command_Allows_Modified_Key(planning, 0x1050 & ~0x1000));
    // "StopObject" does not claim the variants of its key, so it may be bound to one.
    EXPECT_TRUE(Command_Allows_Modified_Key(stop, 0x253));

    // While "TypeSelect" holds T, Shift+T goes to it anyway; Control+T is free.
    HotkeyCommands.Clear();
    // Put into the index directly, with no key file involved. The Clear before it removes the
    // fixed keys, leaving "TypeSelect" as the sole holder of any key.
    HotkeyCommands.Add_Index(0x54, Command_Named("TypeSelect"));
    // The two checks look at different sides. This one asks whether the command to be bound may
    // have a modified key; Command_Allows_Key asks whether the holder of the plain key would take
    // the combination first. Shift+T for "StopObject" passes here and fails below.
    EXPECT_TRUE(Command_Allows_Modified_Key(stop, 0x154));
    EXPECT_FALSE(Command_Allows_Key(0x154));
    EXPECT_FALSE(Command_Allows_Key(0x954));
    EXPECT_TRUE(Command_Allows_Key(0x254));
    // The plain key is allowed although "TypeSelect" already holds it; only the combinations it
    // claims are refused.
    EXPECT_TRUE(Command_Allows_Key(0x54));
    // The plain key of 0x155 is 0x55, which nothing holds, so its Shift variant is free.
    EXPECT_TRUE(Command_Allows_Key(0x155));
}

} // namespace
