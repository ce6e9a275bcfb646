// The three trigger sections read and written line by line, the lookups by name, the queries over
// the chains, and what detaching and deleting leave of a chain.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/engine/triggers/trigger_world.h"

namespace {

using TriggerLines = TriggerWorld;

// One value for a [Triggers] line and what the type read from it must hold. The text's fields run
// house, link, name, disabled, easy, normal, hard, inherit.
struct TriggersCase {
    char const* value;
    int house; // index into HouseTypes, -1 none
    // Null where the type must end with no link; otherwise the identifier of the type it must
    // point to.
    char const* link;
    char const* name;
    // The opposite of the fourth field: a 0 there gives true and a 1 gives false.
    bool enabled;
    bool easy, normal, hard;
    bool inherit;
    // Whether reading the line must say something on stderr; the wording is not compared.
    bool logs;
};

// Each value is read as the line of T1 into an emptied list of trigger types, so no case sees the
// types of the one before.
TEST_F(TriggerLines, TheTriggersLineGivesHouseLinkNameAndSwitches) {
    TriggersCase const cases[] = {
        {"DemoHouse,<none>,Start,0,1,1,1,0", 0, nullptr, "Start", true, true, true, true, false, false},
        {"DemoHouse,<none>,Start,1,1,1,1,0", 0, nullptr, "Start", false, true, true, true, false, false},
        {"DemoHouse,<none>,Start", 0, nullptr, "Start", false, false, false, false, false, false},
        {"<none>,T2,X,0,0,1,0,1", 0, "T2", "X", true, false, true, false, true, false},
        {"Nobody,<none>,X,0,1,1,1,0", -1, nullptr, "X", true, true, true, true, false, true},
        {"<random>,<none>,X,0,1,1,1,0", -1, nullptr, "X", true, true, true, true, false, true},
        // Empty fields vanish: the name moves into the link and the switches one place forward.
        {"DemoRival,,Named,0,1,0,1,0", 1, "Named", "0", false, false, true, false, false, false},
    };
    for (TriggersCase const& c : cases) {
        Read(std::string("[Triggers]\nT1=") + c.value + "\n");
        TriggerTypeClass* type = TriggerTypeClass::From_Name("T1");
        ASSERT_NE(type, nullptr) << c.value;
        EXPECT_EQ(type->House, c.house < 0 ? nullptr : HouseTypes[c.house]) << c.value;
        if (c.link == nullptr) {
            EXPECT_EQ(type->Link, nullptr) << c.value;
        } else {
            ASSERT_NE(type->Link, nullptr) << c.value;
            EXPECT_STREQ(type->Link->IDName, c.link);
            // The linked identifier has no line of its own here: the link alone made the type, so
            // its event chain is empty.
            EXPECT_EQ(type->Link->FirstEvent, nullptr);
        }
        EXPECT_STREQ(type->Name, c.name) << c.value;
        EXPECT_EQ(type->IsEnabled, c.enabled) << c.value;
        EXPECT_EQ(type->IsEasy, c.easy) << c.value;
        EXPECT_EQ(type->IsNormal, c.normal) << c.value;
        EXPECT_EQ(type->IsHard, c.hard) << c.value;
        EXPECT_EQ(type->IsInherit, c.inherit) << c.value;
        EXPECT_EQ(said.empty(), !c.logs) << c.value << ": " << said;
        // Also removes the types that links made, T2 and Named, which would otherwise still be
        // there to be found in the next case.
        TriggerTypeClass::Delete_All();
    }
}

TEST_F(TriggerLines, AHouseNamedByNoCountryIsWrittenAsNoneAndReadsAsTheFirst) {
    Read("[Triggers]\nT1=Nobody,<none>,X,0,1,1,1,0\n");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(Written_Line("Triggers", "T1"), "<none>,<none>,X,0,1,1,1,0");
    // The text must be taken before Delete_All, since it is made from the live types.
    std::string const text = Written();
    TriggerTypeClass::Delete_All();
    Read(text);
    EXPECT_EQ(TriggerTypeClass::From_Name("T1")->House, HouseTypes[0]);
}

// B's line is read when A already links to B, so B to A is the link that closes the ring and is
// dropped; A keeps its own. C names itself, a ring of one, and is dropped too. That makes the two
// messages counted below.
TEST_F(TriggerLines, ALinkThatWouldCloseALoopIsCutWithOneLine) {
    Read("[Triggers]\nA=DemoHouse,B,A,0,1,1,1,0\nB=DemoHouse,A,B,0,1,1,1,0\nC=DemoHouse,C,C,0,1,1,1,0\n");
    TriggerTypeClass* a = TriggerTypeClass::From_Name("A");
    TriggerTypeClass* b = TriggerTypeClass::From_Name("B");
    TriggerTypeClass* c = TriggerTypeClass::From_Name("C");
    EXPECT_EQ(a->Link, b);
    EXPECT_EQ(b->Link, nullptr);
    EXPECT_EQ(c->Link, nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("[Triggers] B: link to A would close a loop"), std::string::npos) << said;
    // Attaches_To follows links, so it comes to an end only because the ring was cut. With no
    // events or actions on either type the answer is 0.
    EXPECT_EQ(a->Attaches_To(), 0);
}

// "TXY\x03" and "TXY" share the index's key; written back one line would stand for both.
TEST_F(TriggerLines, ANameHoldingAControlCharacterIsRefusedWithALine) {
    // The control character stands once in a key and once in a link field, so both ways a name can
    // come in are tried.
    Read("[Triggers]\nTXY\x03=DemoHouse,<none>,N,0,1,1,1,0\nT1=DemoHouse,TXY\x03,N,0,1,1,1,0\n"
         "TXY=DemoHouse,<none>,M,0,1,1,1,0\n");
    // The section's index already took the third line for the first's key; the link is refused.
    ASSERT_EQ(TriggerTypes.Count(), 2);
    EXPECT_STREQ(TriggerTypes[0]->IDName, "TXY");
    EXPECT_STREQ(TriggerTypes[1]->IDName, "T1");
    EXPECT_EQ(TriggerTypes[1]->Link, nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("control characters is refused"), std::string::npos) << said;
    // The refusal holds outside the reader as well: a tab and the delete character 0x7f each give
    // null, and no type is made.
    EXPECT_EQ(TriggerTypeClass::Find_Or_Make("A\tB"), nullptr);
    EXPECT_EQ(TriggerTypeClass::Find_Or_Make("A\x7f"), nullptr);
    // The types are written to a fresh INI and read back from it after all are deleted. Two types
    // sharing one key would come back as fewer than two.
    HXINIClass written;
    TriggerTypeClass::Write_All(written);
    TriggerTypeClass::Delete_All();
    TriggerTypeClass::Read_All(written);
    EXPECT_EQ(TriggerTypes.Count(), 2) << "each written type reads back";
}

// L0 links to L4999 and every other type to the one numbered just below it. The ring is open until
// the line of L4999 is read, so that type loses its link and the first link, from L0 to L4999,
// stays.
TEST_F(TriggerLines, ALongLoopOfLinksLosesTheLinkReadLast) {
    constexpr int COUNT = 5000;
    std::string text = "[Triggers]\nL0=DemoHouse,L" + std::to_string(COUNT - 1) + ",L0,0,1,1,1,0\n";
    for (int i = 1; i < COUNT; i++)
        text += "L" + std::to_string(i) + "=DemoHouse,L" + std::to_string(i - 1) + ",L,0,1,1,1,0\n";
    Read(text);
    ASSERT_EQ(TriggerTypes.Count(), COUNT);
    // This call only finds: the count checked just above shows that all the types exist already.
    // It goes by identifier, while From_Name would also match the name "L" that most of these
    // lines share.
    TriggerTypeClass* last = TriggerTypeClass::Find_Or_Make(("L" + std::to_string(COUNT - 1)).c_str());
    EXPECT_EQ(last->Link, nullptr);
    EXPECT_STREQ(TriggerTypeClass::Find_Or_Make("L0")->Link->IDName, last->IDName);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The reader puts each event at the head of the chain, and the writer goes from the head on. Text
// order 13, 8 thus becomes chain 8, 13 and is written as 8, 13; reading that text would turn it
// round again.
TEST_F(TriggerLines, EventsReverseAtEveryReadAndWrite) {
    // After the count, 2, each event is its number, its kind and its data: 13,0,30 and then 8,0,0.
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Events]\nT=2,13,0,30,8,0,0\n");
    TriggerTypeClass* type = TriggerTypeClass::From_Name("T");
    std::vector<TEventClass const*> chain = Chain(type);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->Event, 8);
    EXPECT_EQ(chain[0]->Data, 0);
    EXPECT_EQ(chain[1]->Event, 13);
    EXPECT_EQ(chain[1]->Data, 30);
    EXPECT_EQ(Written_Line("Events", "T"), "2,8,0,0,13,0,30");
}

// In the expansion a kind-2 event takes four fields, 7,2,3,HTNK, and the next starts at 8. The
// base edition takes three for each: 7,2,3 and then HTNK,8,0, with the last 0 left over once the
// count of two is met.
TEST_F(TriggerLines, AKindTwoEventIsANumberAndANameOnlyInTheExpansion) {
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Events]\nT=2,7,2,3,HTNK,8,0,0\n");
    std::vector<TEventClass const*> chain = Chain(TriggerTypeClass::From_Name("T"));
    ASSERT_EQ(chain.size(), 2u);
#if TV2_EDITION_QM
    EXPECT_EQ(chain[0]->Event, 8);
    EXPECT_EQ(chain[1]->Event, 7);
    EXPECT_EQ(chain[1]->Data, 3);
    EXPECT_STREQ(chain[1]->TypeName, "HTNK");
#else
    // The type name is read as the next event's number: that event is 0, which never springs.
    EXPECT_EQ(chain[0]->Event, 0);
    EXPECT_EQ(chain[0]->Data, 0);
    EXPECT_EQ(chain[1]->Event, 7);
    EXPECT_EQ(chain[1]->Data, 0);
#endif
}

// The kind written follows from the event's number and what it holds, not from the kind that was
// read. An event 23 whose team was not found is therefore written as 23,0,0 and no longer as kind
// 1.
TEST_F(TriggerLines, EventsAreWrittenByTheirNeeds) {
    new TeamTypeClass("TEAMA");
#if TV2_EDITION_QM
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n"
         "[Events]\nT=3,60,2,2,HTNK,23,1,TEAMA,23,1,NOSUCHTEAM\n");
    std::vector<TEventClass const*> chain = Chain(TriggerTypeClass::From_Name("T"));
    ASSERT_EQ(chain.size(), 3u);
    // The chain is reversed, so its head is the last event of the text, the one naming NOSUCHTEAM.
    EXPECT_EQ(chain[0]->TeamType, nullptr);
    EXPECT_EQ(chain[1]->TeamType, TeamTypes[0]);
    EXPECT_EQ(Written_Line("Events", "T"), "3,23,0,0,23,1,TEAMA,60,2,2,HTNK");
#else
    // The base edition has no kind 2; event 60 is an unknown number, written as kind 0.
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n"
         "[Events]\nT=3,60,0,2,23,1,TEAMA,23,1,NOSUCHTEAM\n");
    std::vector<TEventClass const*> chain = Chain(TriggerTypeClass::From_Name("T"));
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->TeamType, nullptr);
    EXPECT_EQ(chain[1]->TeamType, TeamTypes[0]);
    EXPECT_EQ(Written_Line("Events", "T"), "3,23,0,0,23,1,TEAMA,60,0,2");
#endif
    EXPECT_EQ(TeamTypes.Count(), 1) << "a kind-1 name makes no team type";
}

// The leading count is only an upper bound. An event is made as soon as its number is present,
// even with kind and data missing: "5,13" gives one, and "2000000000,8,0,0,1,0" gives 8 and then 1
// without its data. A count with nothing after it, or a negative one, gives none.
TEST_F(TriggerLines, EventLinesEndingEarly) {
    struct Case {
        char const* line;
        size_t events;
    };
    for (Case const c : {Case{"3,13,0,30", 1}, Case{"5,13", 1}, Case{"9", 0}, Case{"", 0},
                         Case{"-4,8,0,0", 0}, Case{"2000000000,8,0,0,1,0", 2}}) {
        Read(std::string("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Events]\nT=") + c.line + "\n");
        std::vector<TEventClass const*> chain = Chain(TriggerTypeClass::From_Name("T"));
        EXPECT_EQ(chain.size(), c.events) << c.line;
        // The global list must agree with the chain, or an event would have been made that no
        // trigger type holds. This relies on Delete_All taking the events along after each case.
        EXPECT_EQ(Events.Count(), int(c.events)) << c.line;
        TriggerTypeClass::Delete_All();
    }
}

// An [Actions] line, the text it must be written back as, and two fields of the action read from
// it.
struct ActionCase {
    char const* line;
    char const* written; // null: not checked
    // Value and waypoint are those of the first action in the chain, also where the line holds
    // two.
    int value;
    int waypoint;
};

// After the count an action has eight fields: its number, the kind of its data, the data, four
// numbers and a last field that is often a waypoint in letters. Here the data is a team, given by
// name or by index.
TEST_F(TriggerLines, ActionsReadByDataKindAndWrittenByNeeds) {
    new TeamTypeClass("TEAMB");
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=1,4,1,TEAMA,0,0,0,0,C\n");
    // The vector is a temporary, but the action belongs to the trigger type, so the pointer holds
    // until Delete_All.
    TActionClass const* action = Action_Chain(TriggerTypeClass::From_Name("T"))[0];
    ASSERT_NE(action->TeamType, nullptr);
    EXPECT_STREQ(action->TeamType->IDName, "TEAMA");
    // Waypoint letters count from A as 0, so C is 2.
    EXPECT_EQ(action->Waypoint, 2);
    EXPECT_EQ(TeamTypes.Count(), 2) << "a name of three characters or more makes the team type";
    EXPECT_EQ(Written_Line("Actions", "T"), "1,4,1,TEAMA,0,0,0,0,C");
    TriggerTypeClass::Delete_All();

    // One or two characters index TeamTypes; -1 is none.
    while (TeamTypes.Count() < 13) new TeamTypeClass(("TT" + std::to_string(TeamTypes.Count())).c_str());
    struct Index {
        char const* data;
        int team;
    };
    for (Index const c :
         {Index{"12", 12}, Index{"1", 1}, Index{"-1", -1}, Index{"13", -1}, Index{"99", -1}}) {
        Read(std::string("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=1,4,1,") + c.data +
             ",0,0,0,0,A\n");
        TActionClass const* one = Action_Chain(TriggerTypeClass::From_Name("T"))[0];
        EXPECT_EQ(one->TeamType, c.team < 0 ? nullptr : TeamTypes[c.team]) << c.data;
        TriggerTypeClass::Delete_All();
    }
    // An index past the end, 13 or 99, gives no team and makes none, unlike an unknown longer
    // name.
    EXPECT_EQ(TeamTypes.Count(), 13);
}

// "No text" is a null pointer in memory and -1 in the INI, and it must go both ways: setting an
// empty text writes -1, and reading -1 gives null. A longer text is cut to 31 characters.
TEST_F(TriggerLines, ActionTextIsTrimmedAndCut) {
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=1,11,4,  Hello  ,0,0,0,0,A\n");
    // The chain helper hands out const pointers; the action itself is not const, so it may be
    // changed through the cast.
    TActionClass* action = const_cast<TActionClass*>(Action_Chain(TriggerTypeClass::From_Name("T"))[0]);
    EXPECT_STREQ(action->Get_Text(), "Hello");
    EXPECT_EQ(Written_Line("Actions", "T"), "1,11,4,Hello,0,0,0,0,A");
    action->Set_Text("");
    EXPECT_EQ(action->Get_Text(), nullptr);
    EXPECT_EQ(Written_Line("Actions", "T"), "1,11,4,-1,0,0,0,0,A");
    std::string const forty(40, 'x');
    action->Set_Text(forty.c_str());
    EXPECT_EQ(std::string(action->Get_Text()), forty.substr(0, 31));
    TriggerTypeClass::Delete_All();
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=1,11,4,-1,0,0,0,0,A\n");
    EXPECT_EQ(Action_Chain(TriggerTypeClass::From_Name("T"))[0]->Get_Text(), nullptr);
}

TEST_F(TriggerLines, ActionLinesByEdition) {
    new TeamTypeClass("TEAMA");
    // Without its empty field the first line has only seven fields left for the action, so B falls
    // into the fourth number and reads as 0; the missing waypoint is written as A. Two letters
    // count on after Z, which is 25: AA is 26, AB 27 and ZZ 26 * 26 + 25 = 701. Action 104 keeps
    // its last field, 30, as a number in Value. The two-action case shows that the first action
    // stays at the head.
    ActionCase const cases[] = {
        // The empty field vanishes: the last field is missing and the waypoint stays 0.
        {"1,28,0,5,0,0,,0,B", "1,28,0,5,0,0,0,0,A", 5, 0},
        {"1,104,5,TEAMA,0,0,0,0,30", "1,104,5,TEAMA,0,0,0,0,30", 30, 0},
#if TV2_EDITION_QM
        {"1,106,9,HTNK,0,0,0,0,5", "1,106,9,HTNK,0,0,0,0,5", 5, 0},
        {"1,129,11,0,0,0,0,0,100", "1,129,11,0,0,0,0,0,100", 0, 0},
        {"1,145,0,0,0,0,0,0,A", "1,145,0,0,0,0,0,0,A", 0, 0},
        {"1,125,10,GAPOWR,1,2,3,4,AB", "1,125,10,GAPOWR,1,2,3,4,AB", 0, 27},
#else
        {"1,106,9,HTNK,0,0,0,0,5", "1,106,9,0,0,0,0,0,5", 0, 0},
        {"1,117,0,7,0,0,0,0,ZZ", "1,117,0,7,0,0,0,0,ZZ", 7, 701},
#endif
        {"1,40,0,0,10,20,30,40,A", "1,40,0,0,10,20,30,40,A", 0, 0},
        {"2,28,0,5,0,0,0,0,B,29,0,6,0,0,0,0,C", "2,28,0,5,0,0,0,0,B,29,0,6,0,0,0,0,C", 5, 1},
    };
    for (ActionCase const& c : cases) {
        Read(std::string("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=") + c.line + "\n");
        std::vector<TActionClass const*> chain = Action_Chain(TriggerTypeClass::From_Name("T"));
        ASSERT_FALSE(chain.empty()) << c.line;
        EXPECT_EQ(chain[0]->Value, c.value) << c.line;
        EXPECT_EQ(chain[0]->Waypoint, c.waypoint) << c.line;
        EXPECT_EQ(Written_Line("Actions", "T"), c.written) << c.line;
        TriggerTypeClass::Delete_All();
    }
}

// The same text ends in different fields: the expansion keeps the name and puts the trailing 5 in
// Value, while the base edition leaves Value at 0 and has the 5 in Value2.
TEST_F(TriggerLines, ExpansionAndBaseReadKindNineApart) {
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=1,106,9,HTNK,0,0,0,0,5\n");
    TActionClass const* action = Action_Chain(TriggerTypeClass::From_Name("T"))[0];
#if TV2_EDITION_QM
    EXPECT_STREQ(action->TypeName, "HTNK");
    EXPECT_EQ(action->Value, 5);
    EXPECT_EQ(action->Value2, 0);
#else
    EXPECT_EQ(action->Value, 0);
    EXPECT_EQ(action->Value2, 5);
#endif
    EXPECT_EQ(Action_Needs(TActionType(145)), 0);
    EXPECT_EQ(Action_Needs(TActionType(146)), 0);
    EXPECT_EQ(Action_Needs(TActionType(11)), 39);
    EXPECT_EQ(Action_Needs(TActionType(106)), 43);
    // Of the numbers asked here, 129 is the one whose needs depend on the edition.
    EXPECT_EQ(Action_Needs(TActionType(129)), TV2_EDITION_QM ? 46 : 0);
}

// Unlike events, actions are added at the tail, so chain and text run the same way and no reversal
// shows in the written line.
TEST_F(TriggerLines, AnActionLineKeepsItsOrderAndALongLineIsWrittenWhole) {
    std::string line = "40";
    // The running number is each action's Value and so marks its place. The first ten actions take
    // 17 characters each and the others 18: with the two of the count, 28 actions end at character
    // 496 and the 29th would need 514.
    for (int i = 0; i < 40; i++) line += ",28,0," + std::to_string(i) + ",0,0,0,0,A";
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Actions]\nT=" + line + "\n");
    // The reader takes 511 characters: the actions whose fields lie wholly within them.
    std::vector<TActionClass const*> chain = Action_Chain(TriggerTypeClass::From_Name("T"));
    ASSERT_GT(chain.size(), 20u);
    ASSERT_LT(chain.size(), 40u);
    for (size_t i = 0; i < chain.size(); i++) EXPECT_EQ(chain[i]->Value, int(i));
    TActionClass* last = const_cast<TActionClass*>(chain.back());
    // The rest of the chain is added by hand, because the reader cannot deliver it. The values go
    // on from the last one read, so the full chain must give exactly the text made above.
    while (Action_Chain(TriggerTypeClass::From_Name("T")).size() < 40) {
        TActionClass* more = new TActionClass;
        more->Action = TActionType(28);
        more->Value = last->Value + 1;
        last->Next = more;
        last = more;
    }
    // Captured here a second time, since Read ended its own capture; this message comes from
    // writing. The whole line has 712 characters, which fits the 2048 that Written_Line takes.
    testing::internal::CaptureStderr();
    std::string const written = Written_Line("Actions", "T");
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, line);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("written whole"), std::string::npos) << log;
}

// Find_Or_Make goes by identifier and makes what it does not find; From_Name also matches the
// display name and makes nothing. Both ignore case.
TEST_F(TriggerLines, NamesFindTypes) {
    EXPECT_EQ(TriggerTypeClass::Find_Or_Make("NONE"), nullptr);
    EXPECT_EQ(TriggerTypeClass::Find_Or_Make("<None>"), nullptr);
    TriggerTypeClass* x1 = TriggerTypeClass::Find_Or_Make("X1");
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(TriggerTypeClass::Find_Or_Make("x1"), x1);
    // One type only: neither spelling of none made one, and "x1" found X1.
    EXPECT_EQ(TriggerTypes.Count(), 1);
    Read("[Triggers]\nT1=DemoHouse,<none>,Opening,0,1,1,1,0\nT2=DemoHouse,<none>,T1,0,1,1,1,0\n");
    // T1 is found here by its display name, Opening. T2 has the display name T1, so the lookup of
    // "T1" below has two candidates.
    EXPECT_EQ(TriggerTypeClass::From_Name("opening"), TriggerTypeClass::From_Name("T1"));
    // The first type whose identifier or name matches, in list order.
    EXPECT_STREQ(TriggerTypeClass::From_Name("T1")->IDName, "T1");
    EXPECT_EQ(TriggerTypeClass::From_Name(nullptr), nullptr);
    EXPECT_EQ(TriggerTypeClass::From_Name("nothing"), nullptr);
    // Reading adds to the types there are; it does not clear the list first.
    EXPECT_EQ(TriggerTypeClass::From_Name("X1"), x1);
}

TEST_F(TriggerLines, PersistenceNames) {
    EXPECT_STREQ(Name_From_Persistence(PERSISTANT_VOLATILE), "Volatile");
    EXPECT_STREQ(Name_From_Persistence(PERSISTANT_SEMIPERSISTANT), "Semi-persistant");
    EXPECT_STREQ(Name_From_Persistence(PERSISTANT_PERSISTANT), "Persistent");
    EXPECT_EQ(Persistence_From_Name("semi-PERSISTANT"), PERSISTANT_SEMIPERSISTANT);
    EXPECT_EQ(Persistence_From_Name("persistent"), PERSISTANT_PERSISTANT);
    // The semi-persistent name is matched only in the spelling with "-ant". This one is unknown,
    // and an unknown name, like null, falls back to volatile.
    EXPECT_EQ(Persistence_From_Name("Semi-persistent"), PERSISTANT_VOLATILE);
    EXPECT_EQ(Persistence_From_Name(nullptr), PERSISTANT_VOLATILE);
}

TEST_F(TriggerLines, QueriesLookAtTheirOwnChainsAndAttachingFollowsLinks) {
    // B's events and actions differ from A's, so an answer that came through the link can be told
    // from one of A's own.
    Read("[Triggers]\nA=DemoHouse,B,A,0,1,1,1,0\nB=DemoHouse,<none>,B,0,1,1,1,0\n"
         "[Events]\nA=3,25,0,0,26,0,0,27,0,12\nB=2,13,0,5,36,0,7\n[Actions]\nA=1,15,0,0,0,0,0,0,A\n"
         "B=1,14,0,0,0,0,0,0,A\n");
    TriggerTypeClass* a = TriggerTypeClass::From_Name("A");
    TriggerTypeClass* b = TriggerTypeClass::From_Name("B");
    EXPECT_TRUE(a->Is_Cross_Horizontal());
    EXPECT_TRUE(a->Is_Cross_Vertical());
    EXPECT_FALSE(a->Is_Enters_Zone());
    // Rests on action 15 in A's own chain; B holds only action 14.
    EXPECT_TRUE(a->Is_Allow_Win());
    EXPECT_FALSE(b->Is_Allow_Win());
    EXPECT_TRUE(a->Is_Linked_To_Global(12));
    EXPECT_FALSE(a->Is_Linked_To_Global(13));
    // Event 36 with data 7 is on B. A links to B, yet the answer is no: of these queries only
    // Attaches_To goes on through the link.
    EXPECT_FALSE(a->Is_Linked_To_Local(7));
    EXPECT_TRUE(b->Is_Linked_To_Local(7));
    EXPECT_FALSE(b->Is_Cross_Horizontal());
    // Cell of 25 and 26, logic of 27, and from B's chain logic of 13 and 36 and the object bit of
    // action 14.
    EXPECT_EQ(a->Attaches_To(), ATTACHES_CELL | ATTACHES_LOGIC | ATTACHES_OBJECT);
    EXPECT_EQ(b->Attaches_To(), ATTACHES_LOGIC | ATTACHES_OBJECT);
    // 31 has all five low bits set: event 8 attaches to every kind those bits stand for. A number
    // outside the table, such as 99, attaches to nothing.
    EXPECT_EQ(Attaches_To(TEventType(8)), 31);
    EXPECT_EQ(Attaches_To(TEventType(99)), 0);
    EXPECT_EQ(Attaches_To(TActionType(111)), ATTACHES_OBJECT);
    EXPECT_EQ(Attaches_To(TActionType(1)), 0);
}

// Deletes a link's target, the head and a middle member of a chain, and a team type in use. Each
// time whatever pointed at the deleted object must move on to its successor or, for the team, to
// null.
TEST_F(TriggerLines, DetachingClosesTheChains) {
    Read("[Triggers]\nA=DemoHouse,B,A,0,1,1,1,0\nB=DemoHouse,C,B,0,1,1,1,0\nC=DemoHouse,<none>,C,0,1,1,1,0\n"
         "[Events]\nA=3,1,0,-1,2,0,0,3,0,1\n[Actions]\nA=3,28,0,1,0,0,0,0,A,28,0,2,0,0,0,0,A,28,0,3,0,0,0,0,"
         "A\n");
    TriggerTypeClass* a = TriggerTypeClass::From_Name("A");
    TriggerTypeClass* c = TriggerTypeClass::From_Name("C");
    delete TriggerTypeClass::From_Name("B");
    EXPECT_EQ(a->Link, c);
    TEventClass* first_event = a->FirstEvent;
    // The successor is taken before the delete, as the deleted event can no longer be asked for
    // it.
    TEventClass* second_event = first_event->Next;
    delete first_event;
    EXPECT_EQ(a->FirstEvent, second_event);
    EXPECT_EQ(Chain(a).size(), 2u);
    TActionClass* first_action = a->FirstAction;
    TActionClass* second_action = first_action->Next;
    // Taken from the middle first: the action with value 1 must now lead to the one with value 3.
    // Deleting the head afterwards leaves only that one.
    delete second_action;
    EXPECT_EQ(first_action->Next->Value, 3);
    delete first_action;
    EXPECT_EQ(Action_Chain(a).size(), 1u);
    EXPECT_EQ(a->FirstAction->Value, 3);
    // A team type that goes leaves no event or action naming it.
    TeamTypeClass* team = new TeamTypeClass("TEAMC");
    a->FirstAction->TeamType = team;
    a->FirstEvent->TeamType = team;
    delete team;
    EXPECT_EQ(a->FirstAction->TeamType, nullptr);
    EXPECT_EQ(a->FirstEvent->TeamType, nullptr);
    // By now A holds two events and one action, and deleting the type must take exactly these out
    // of the global lists.
    int const events = Events.Count();
    int const actions = Actions.Count();
    delete a;
    EXPECT_EQ(Events.Count(), events - 2);
    EXPECT_EQ(Actions.Count(), actions - 1);
}

#if !TV2_EDITION_QM
TEST_F(TriggerLines, TheBaseEditionDeletesOneEventOrAction) {
    Read("[Triggers]\nA=DemoHouse,<none>,A,0,1,1,1,0\n[Events]\nA=2,13,0,30,8,0,0\n"
         "[Actions]\nA=2,28,0,1,0,0,0,0,A,29,0,2,0,0,0,0,A\n");
    TriggerTypeClass* a = TriggerTypeClass::From_Name("A");
    // Events are reversed on reading, so the tail is event 13, the first of the text.
    TEventClass* last = a->FirstEvent->Next;
    EXPECT_TRUE(a->Delete_Event(last));
    // The event is no longer in the chain, so a second call has nothing to remove and says so.
    // Null gets the same answer from Delete_Action below.
    EXPECT_FALSE(a->Delete_Event(last));
    EXPECT_EQ(Chain(a).size(), 1u);
    EXPECT_EQ(Events.Count(), 1);
    EXPECT_TRUE(a->Delete_Action(a->FirstAction));
    // With the head gone the chain starts at the second action of the text.
    EXPECT_EQ(a->FirstAction->Action, 29);
    EXPECT_FALSE(a->Delete_Action(nullptr));
    EXPECT_EQ(Actions.Count(), 1);
}
#endif

// Against plain text the comparison ignores case; against another label it does not. The size is
// 32: 31 characters and the closing zero, so longer text is cut at 31. A null text gives an empty
// label, which counts as false.
TEST(TriggerLabels, CompareByKind) {
    TStringID<31> label("Mission01");
    EXPECT_TRUE(label == "MISSION01");
    EXPECT_TRUE(label != TStringID<31>("MISSION01"));
    EXPECT_TRUE(label == TStringID<31>("Mission01"));
    EXPECT_EQ(label.Length(), 9);
    EXPECT_EQ(TStringID<31>::Size(), 32);
    EXPECT_EQ(label[1], 'i');
    EXPECT_FALSE(bool(TStringID<31>(nullptr)));
    EXPECT_EQ(TStringID<31>(std::string(50, 'y').c_str()).Length(), 31);
}

// A save writes the whole array: no byte after the text is left from the memory the label was made
// in or from a longer text it held before.
TEST(TriggerLabels, HoldNothingAfterTheirText) {
    // The label is built in memory filled with 0xbe beforehand, so any byte the constructor leaves
    // unwritten shows up in the comparison.
    alignas(TStringID<31>) unsigned char memory[sizeof(TStringID<31>)];
    std::memset(memory, 0xbe, sizeof memory);
    auto* label = new (memory) TStringID<31>();
    std::vector<unsigned char> const zeros(32, 0);
    EXPECT_EQ(std::vector<unsigned char>(label->Text, label->Text + 32), zeros);
    *label = std::string(40, 'x').c_str();
    *label = "Go";
    // The label has just held 31 letters x and then "Go": the other 30 bytes must be zero again,
    // not merely the one that ends the text.
    std::vector<unsigned char> expected = zeros;
    expected[0] = 'G';
    expected[1] = 'o';
    EXPECT_EQ(std::vector<unsigned char>(label->Text, label->Text + 32), expected);
    // The memory is filled again for the constructor that takes a text, which must clear the tail
    // by itself, without an assignment.
    std::memset(memory, 0xbe, sizeof memory);
    label = new (memory) TStringID<31>("Go");
    EXPECT_EQ(std::vector<unsigned char>(label->Text, label->Text + 32), expected);
}

} // namespace
