// Live triggers and tags: springing by the three persistences, the timed events, the difficulty
// switch, tripped bits, the chain's order, the [Tags] lines, the set-up lists, the guards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "objects/abstype.h"
#include "save/swizzle.h"
#include "tests/engine/triggers/tag_world.h"
#include "triggers/taction.h"

bool RecordActions = false;
std::vector<FiredAction> FiredActions;
std::function<void(TriggerClass*)> DuringAction;

// The linker's wrap option sends calls of the symbol to the __wrap_ name and keeps the true
// function under __real_. Both names carry the mangled form of the action's call operator, so a
// change of its parameters must be repeated here. The action itself becomes an ordinary first
// parameter.
extern "C" bool __real__ZN12TActionClassclEP10HouseClassP11ObjectClassP12TriggerClassRK4Cell(
    TActionClass*, HouseClass*, ObjectClass*, TriggerClass*, Cell const&);
extern "C" bool __wrap__ZN12TActionClassclEP10HouseClassP11ObjectClassP12TriggerClassRK4Cell(
    TActionClass* action, HouseClass* house, ObjectClass* object, TriggerClass* trigger, Cell const& cell) {
    if (!RecordActions)
        return __real__ZN12TActionClassclEP10HouseClassP11ObjectClassP12TriggerClassRK4Cell(action, house, object,
                                                                                          trigger, cell);
    // The type is noted beside the trigger because the trigger may be deleted before a test looks
    // at the record; Fired_Frames then compares types and never follows the trigger. Noting comes
    // before DuringAction, so whatever that sets off is recorded later in the list.
    FiredActions.push_back(FiredAction{trigger, trigger != nullptr ? trigger->Class : nullptr, Frame, object, cell});
    if (DuringAction) DuringAction(trigger);
    return true;
}

namespace {

// A trigger of the house DemoHouse, enabled at every difficulty, with one action that does
// nothing (92); `events` is the [Events] value.
std::string Trigger(char const* id, char const* events, char const* link = "<none>") {
    // After the name come the disabled flag, the switches for difficulties 0, 1 and 2, and the
    // inherit flag. An [Events] value is a count followed by three numbers for each event:
    // "1,13,0,10" is one event, number 13, with the value 10.
    return std::string("[Triggers]\n") + id + "=DemoHouse," + link + "," + id + ",0,1,1,1,0\n[Events]\n" + id +
           "=" + events + "\n[Actions]\n" + id + "=1,92,0,0,0,0,0,0,A\n";
}

// Several trigger types in one text: identifier, [Events] value, link, [Actions] value, inherit.
struct Rule {
    char const* Id;
    char const* Events;
    char const* Link = "<none>";
    char const* Actions = "1,92,0,0,0,0,0,0,A";
    int Inherit = 0;
};
// The three sections grow side by side and are joined at the end, so a rule may link to one listed
// after it, as A does to B in the chain test.
std::string Trigger_Text(std::initializer_list<Rule> rules) {
    std::string triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n";
    for (Rule const& rule : rules) {
        triggers += std::string(rule.Id) + "=DemoHouse," + rule.Link + "," + rule.Id + ",0,1,1,1," +
                    std::to_string(rule.Inherit) + "\n";
        events += std::string(rule.Id) + "=" + rule.Events + "\n";
        actions += std::string(rule.Id) + "=" + rule.Actions + "\n";
    }
    return triggers + events + actions;
}

TriggerTypeClass* Type(char const* id) {
    return TriggerTypeClass::From_Name(id);
}

using TagSpring = TagWorld;

// The program's end deletes every type in one sweep, the last made first: a tag type there leaves
// its chain of trigger types to the sweep, which deletes each once.
TEST_F(TagSpring, ASweepOfAllTypesDeletesATagTypesTriggersOnce) {
    Load(Trigger("T1", "1,13,0,0") + "[Tags]\nW1=0,Swept,T1\n");
    TagTypeClass* const tag = TagTypeClass::From_Name("W1");
    TriggerTypeClass* const trigger = Type("T1");
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(tag->FirstTrigger, trigger);
    int const triggers = TriggerTypes.Count();
    {
        // While this object lives, the two types count as leaving together, and deleting the tag
        // type spares its chain. Outside such a scope the tag type deletes its trigger types
        // itself, and the second delete below would hit freed memory.
        AbstractTypesLeaving const leaving({tag, trigger});
        delete tag;
        // Still whole: its own delete is the sweep's.
        EXPECT_GE(TriggerTypes.ID(trigger), 0);
        delete trigger;
    }
    EXPECT_EQ(TriggerTypes.Count(), triggers - 1);
}

TEST_F(TagSpring, AVolatileTagOnTwoCarriersFiresOnceAndLeavesBoth) {
    Load(Trigger("T1", "1,7,0,0") + "[Tags]\nV1=0,Volatile,T1\n");
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("V1"));
    ASSERT_NE(tag, nullptr);
    Carrier* first = Carry(tag);
    Carrier* second = Carry(tag);
    EXPECT_EQ(tag->AttachCount, 2);
    TriggerClass* trigger = tag->AttachedTrigger;
    ASSERT_NE(trigger, nullptr);

    // One spring does it all: the action runs once, the carrier that sprang is detached, and
    // marking the tag for deletion detaches the other. The count falls from 2 to 0.
    EXPECT_TRUE(tag->Spring(7, first));
    ASSERT_EQ(FiredActions.size(), 1u);
    EXPECT_EQ(FiredActions[0].Object, first);
    EXPECT_EQ(first->AttachedTag, nullptr) << "the carrier lets go in the spring";
    EXPECT_EQ(second->AttachedTag, nullptr) << "the other by the removal broadcast";
    EXPECT_EQ(tag->AttachCount, 0);
    // Marked objects stay in memory until Process_Deferred_Deletion, which is why the tag and its
    // trigger can still be read and sprung here.
    EXPECT_TRUE(tag->Is_Marked_To_Delete());
    EXPECT_TRUE(trigger->Is_Marked_To_Delete());
    EXPECT_FALSE(tag->Spring(7, second)) << "a tag waiting to go springs no more";
    Process_Deferred_Deletion();
    EXPECT_EQ(Tags.Count(), 0);
    EXPECT_EQ(Triggers.Count(), 0);
    EXPECT_EQ(FiredActions.size(), 1u);
}

TEST_F(TagSpring, ASemiPersistantTagFiresOnlyForItsLastCarrier) {
    Load(Trigger("T1", "1,7,0,0") + "[Tags]\nS1=1,Semi,T1\n");
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("S1"));
    Carrier* carriers[3] = {Carry(tag), Carry(tag), Carry(tag)};
    EXPECT_EQ(tag->AttachCount, 3);
    // Event 7 is met each time, but a carrier that is not the last merely lets go and the spring
    // answers false. The count goes 3, 2, 1, and the third carrier, alone by then, makes the
    // trigger fire.
    EXPECT_FALSE(tag->Spring(7, carriers[0]));
    EXPECT_EQ(carriers[0]->AttachedTag, nullptr);
    EXPECT_EQ(tag->AttachCount, 2);
    EXPECT_FALSE(tag->Spring(7, carriers[1]));
    EXPECT_EQ(tag->AttachCount, 1);
    EXPECT_TRUE(FiredActions.empty());
    EXPECT_FALSE(tag->Is_Marked_To_Delete());
    EXPECT_TRUE(tag->Spring(7, carriers[2]));
    EXPECT_EQ(FiredActions.size(), 1u);
    EXPECT_TRUE(tag->Is_Marked_To_Delete());
    EXPECT_EQ(carriers[2]->AttachedTag, nullptr);
    Process_Deferred_Deletion();
    EXPECT_EQ(Tags.Count(), 0);
}

TEST_F(TagSpring, APersistentTimedTagInTheLogicWalkFiresEvery150Frames) {
    Load(Trigger("T1", "1,13,0,10") + "[Tags]\nP1=2,Every ten,T1\n");
    // A tag with a timed event needs no carrier: this call makes it live and puts it in LogicTags,
    // which Run_To walks every frame.
    TagClass::Enter_Lists();
    ASSERT_EQ(LogicTags.Count(), 1);
    Run_To(460);
    // Ten seconds at 15 frames each are 150 frames, and the timer starts again at each firing. The
    // next would come at 600, past the end of the run.
    EXPECT_EQ(Fired_Frames(Type("T1")), (std::vector<int>{150, 300, 450}));
    EXPECT_EQ(Tags.Count(), 1);
}

// Events 13 (30 seconds) and 7 on one carrier.
struct TimedAndDestroyed {
    PersistentType Persistence;
    int DestroyedAt;
    std::vector<int> Fired;
};

TEST_F(TagSpring, ATimerAndADestructionMustBothBeMet) {
    // The timer needs 30 * 15 = 450 frames. A volatile tag does not remember event 7, so a
    // destruction at 400 is lost, while one at 460 finds the timer already run out and fires at
    // once. A persistent tag latches the event at 400 and fires when the timer follows at 450.
    for (TimedAndDestroyed const& c : {TimedAndDestroyed{PERSISTANT_VOLATILE, 400, {}},
                                       TimedAndDestroyed{PERSISTANT_VOLATILE, 460, {460}},
                                       TimedAndDestroyed{PERSISTANT_PERSISTANT, 400, {450}}}) {
        SCOPED_TRACE(testing::Message() << "persistence " << c.Persistence << " destroyed at " << c.DestroyedAt);
        Frame = 0;
        FiredActions.clear();
        char tags[64];
        std::snprintf(tags, sizeof tags, "[Tags]\nD1=%d,Pair,T1\n", int(c.Persistence));
        Load(Trigger("T1", "2,13,0,30,7,0,0") + tags);
        TagClass::Enter_Lists();
        ASSERT_EQ(LogicTags.Count(), 1) << "the timer attaches the chain to the logic";
        TagClass* tag = LogicTags[0];
        EXPECT_EQ(tag->AttachedTrigger->Timer.Value(), 450);
        Carrier* unit = Carry(tag);
        // The destruction comes before the logic walk of the same frame. The test of AttachedTag
        // keeps a tag that has already left its carrier from being sprung.
        Run_To(500, [&](int frame) {
            if (frame == c.DestroyedAt && unit->AttachedTag == tag) tag->Spring(7, unit);
        });
        EXPECT_EQ(Fired_Frames(Type("T1")), c.Fired);
        if (c.Persistence == PERSISTANT_PERSISTANT) {
            ASSERT_EQ(Tags.Count(), 1);
            // Event 7 stands second in the text yet answers to position 0.
            EXPECT_TRUE(Tags[0]->AttachedTrigger->Is_Event_Tripped(0)) << "event 7 was latched";
        }
        // The next case loads T1 and D1 again, so the live tags and the trigger types of this one
        // must be gone first.
        tag_springs::Delete_Made();
        TriggerTypeClass::Delete_All();
    }
}

TEST_F(TagSpring, ARandomDelayIsDrawnFromTheScenarioGenerator) {
    Load(Trigger("T1", "1,51,0,10"));
    std::vector<int> delays;
    for (int run = 0; run < 2; run++) {
        // Both generators start from the same seed, so the copy foretells the draw made by the
        // trigger's constructor. Seeding again in the second run must give the same delay.
        Scen->RandomNumber = Random2Class(0x5EED);
        Random2Class copy(0x5EED);
        // The value 10 becomes a draw of 0 to 10 plus half the value, thus 5 to 15 seconds. A draw
        // of 3 gives (3 + 5) * 15 = 120 frames.
        int const expected = (copy(0, 10) + 5) * 15;
        TriggerClass* trigger = new TriggerClass(Type("T1"));
        EXPECT_EQ(trigger->Timer.Delay, expected);
        EXPECT_EQ(trigger->Timer.Delay % 15, 0);
        EXPECT_GE(trigger->Timer.Delay, 75);
        EXPECT_LE(trigger->Timer.Delay, 225);
        delays.push_back(trigger->Timer.Delay);
        delete trigger;
    }
    EXPECT_EQ(delays[0], delays[1]);
    // Over many seeds every delay stays a multiple of 15 within 75 to 225.
    for (int seed = 0; seed < 200; seed++) {
        Scen->RandomNumber = Random2Class(unsigned(seed));
        TriggerClass trigger(Type("T1"));
        EXPECT_EQ(trigger.Timer.Delay % 15, 0);
        EXPECT_GE(trigger.Timer.Delay, 75);
        EXPECT_LE(trigger.Timer.Delay, 225);
    }
}

TEST_F(TagSpring, TheDifficultySwitchesDecideWhetherATriggerStartsEnabled) {
    // OFF has its disabled flag set, which outweighs its three switches. MID is free of it and has
    // the switches 1, 0, 1, so only difficulty 1 turns it off.
    Load("[Triggers]\nOFF=DemoHouse,<none>,Off,1,1,1,1,0\nMID=DemoHouse,<none>,Mid,0,1,0,1,0\n"
         "[Events]\nOFF=1,7,0,0\nMID=1,7,0,0\n");
    struct Case {
        char const* Type;
        int Difficulty;
        bool Enabled;
    };
    // Difficulties 3 and -1 have no switch of their own and leave the trigger enabled, unless the
    // disabled flag is set.
    for (Case const& c : {Case{"OFF", 0, false}, Case{"OFF", 1, false}, Case{"OFF", 2, false},
                          Case{"OFF", 3, false}, Case{"MID", 0, true}, Case{"MID", 1, false},
                          Case{"MID", 2, true}, Case{"MID", 3, true}, Case{"MID", -1, true}}) {
        Scen->Difficulty = c.Difficulty;
        TriggerClass trigger(Type(c.Type));
        EXPECT_EQ(trigger.IsEnabled, c.Enabled) << c.Type << " at " << c.Difficulty;
        // The forced test skips the events, so its answer depends on the enabled state alone.
        EXPECT_EQ(trigger.Should_Spring(TEVENT_DESTROYED, nullptr, true), c.Enabled);
    }
}

TEST_F(TagSpring, AForcedTestIsMetWithoutTestingAndRestartsTimersOnlyWhenReset) {
    Load(Trigger("T1", "2,13,0,10,7,0,0"));
    TriggerClass trigger(Type("T1"));
    Frame = 40;
    // Event 7 is met, but the timer of 10 * 15 = 150 frames has run for only 40, and both events
    // are required.
    EXPECT_FALSE(trigger.Should_Spring(TEVENT_DESTROYED)) << "the timer has not run out";
    // The last two arguments are the force flag and the reset flag. Forcing alone leaves the
    // timer's start at 0; with the reset flag it moves to the current frame.
    EXPECT_TRUE(trigger.Should_Spring(TEVENT_NONE, nullptr, true, false));
    EXPECT_EQ(trigger.Timer.StartedAt, 0) << "no restart without the reset flag";
    EXPECT_TRUE(trigger.Should_Spring(TEVENT_NONE, nullptr, true, true));
    EXPECT_EQ(trigger.Timer.StartedAt, 40);
    Frame = 60;
    trigger.Enable();
    EXPECT_EQ(trigger.Timer.StartedAt, 60) << "enabling restarts the timed events";
    trigger.Disable();
    // Forcing passes over the events, not over the trigger's own state: a disabled trigger and one
    // marked for deletion both still refuse.
    EXPECT_FALSE(trigger.Should_Spring(TEVENT_NONE, nullptr, true, true));
    trigger.Enable();
    trigger.Mark_To_Delete();
    EXPECT_FALSE(trigger.Should_Spring(TEVENT_NONE, nullptr, true, true));
    EXPECT_FALSE(trigger.Spring());
    // This trigger lives on the stack. Left in the list, it would be deleted as a heap object by
    // the Process_Deferred_Deletion of TearDown.
    Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(&trigger));
}

TEST_F(TagSpring, EventsFromPosition32OnShareTheTrippedBits) {
    TriggerTypeClass* type = TriggerTypeClass::Find_Or_Make("LONG");
    // 34 events met at any time; position 33 is an occurrence the reset flag latches.
    TEventClass** tail = &type->FirstEvent;
    for (int i = 0; i < 34; i++) {
        TEventClass* event = new TEventClass;
        event->Event = i == 33 ? TEVENT_OBJECT_SIGNAL : TEVENT_ELAPSED_SCENARIO_TIME;
        *tail = event;
        // Appending through the tail pointer keeps the order, so the event made at step i has
        // position i.
        tail = &event->Next;
    }
    TriggerClass trigger(type);
    EXPECT_TRUE(trigger.Should_Spring(TEVENT_OBJECT_SIGNAL, nullptr, false, true));
    // The position is taken modulo 32: 33 becomes bit 1. The elapsed-time events are met without
    // being latched, so no other bit is set.
    EXPECT_EQ(trigger.EventsTripped, 1u << 1) << "position 33 uses bit 1";
    EXPECT_TRUE(trigger.Is_Event_Tripped(1));
    EXPECT_TRUE(trigger.Is_Event_Tripped(33));
    // 65 also falls on bit 1 and clears what position 33 had set.
    trigger.Flag_Event_Untripped(65);
    EXPECT_EQ(trigger.EventsTripped, 0u);
    trigger.Flag_Event_Tripped(31);
    EXPECT_EQ(trigger.EventsTripped, 1u << 31);
}

TEST_F(TagSpring, TheLiveListRunsTheChainBackwards) {
    Load(Trigger_Text({{"A", "1,7,0,0", "B"}, {"B", "1,7,0,0"}}) + "[Tags]\nAB=0,Both,A\n");
    // The type's chain runs from A to B. The live triggers come out in the opposite order, B
    // first, and that order decides whose actions are performed first.
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("AB"));
    ASSERT_NE(tag->AttachedTrigger, nullptr);
    EXPECT_EQ(tag->AttachedTrigger->Class, Type("B"));
    ASSERT_NE(tag->AttachedTrigger->Next, nullptr);
    EXPECT_EQ(tag->AttachedTrigger->Next->Class, Type("A"));
    EXPECT_EQ(tag->AttachedTrigger->Next->Next, nullptr);
    EXPECT_TRUE(tag->Is_One_Of_A_Kind());
    // A type that already has a live tag gives back that one. Only a tag constructed directly,
    // like the one below, makes a second of the same type.
    EXPECT_EQ(TagClass::Find_Or_Make(tag->Class), tag);
    TagClass second(tag->Class);
    EXPECT_FALSE(tag->Is_One_Of_A_Kind());
    // B is asked first: its actions come first.
    Carrier* unit = Carry(tag);
    EXPECT_TRUE(tag->Spring(7, unit));
    ASSERT_EQ(FiredActions.size(), 2u);
    EXPECT_EQ(FiredActions[0].Type, Type("B"));
    EXPECT_EQ(FiredActions[1].Type, Type("A"));
}

TEST_F(TagSpring, AChangedVariableRestartsOnlyTheTimersLinkedToIt) {
    // Each trigger pairs a variable event with a timer. Events 27 and 28 name a global by its
    // number, event 36 a local; G6 differs from G5 only in the number.
    Load("[Triggers]\nG5=DemoHouse,<none>,G5,0,1,1,1,0\nC5=DemoHouse,<none>,C5,0,1,1,1,0\n"
         "G6=DemoHouse,<none>,G6,0,1,1,1,0\nL5=DemoHouse,<none>,L5,0,1,1,1,0\n"
         "[Events]\nG5=2,27,0,5,13,0,9\nC5=2,28,0,5,13,0,9\nG6=2,27,0,6,13,0,9\nL5=2,36,0,5,13,0,9\n"
         "[Tags]\nTG5=2,x,G5\nTC5=2,x,C5\nTG6=2,x,G6\nTL5=2,x,L5\n");
    for (char const* name : {"TG5", "TC5", "TG6", "TL5"}) TagClass::Find_Or_Make(TagTypeClass::From_Name(name));
    Frame = 77;
    // Both triggers naming global 5 restart, whether by 27 or 28. TG6 names another global, and
    // TL5 names local 5, which is counted apart from global 5.
    EXPECT_FALSE(Scen->Set_Global_To(5, true));
    // The tags are live already, so Find_Or_Make only looks them up here and the start frames are
    // those of the original timers.
    auto started = [](char const* name) {
        return TagClass::Find_Or_Make(TagTypeClass::From_Name(name))->AttachedTrigger->Timer.StartedAt;
    };
    EXPECT_EQ(started("TG5"), 77);
    EXPECT_EQ(started("TC5"), 77);
    EXPECT_EQ(started("TG6"), 0);
    EXPECT_EQ(started("TL5"), 0);
    Frame = 90;
    EXPECT_FALSE(Scen->Set_Local_To(5, true));
    EXPECT_EQ(started("TL5"), 90);
    EXPECT_EQ(started("TG5"), 77);
}

TEST_F(TagSpring, TheGuardsSpringNothing) {
    Load(Trigger("T1", "1,7,0,0") + "[Tags]\nP1=2,x,T1\n");
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("P1"));
    Carrier* unit = Carry(tag);
    // An action that springs its own tag again is ignored.
    bool inner = true;
    int depth = 0;
    DuringAction = [&](TriggerClass*) {
        depth++;
        inner = tag->Spring(7, unit);
    };
    EXPECT_TRUE(tag->Spring(7, unit));
    EXPECT_EQ(depth, 1);
    EXPECT_FALSE(inner) << "the inner spring does nothing";
    // The function refers to locals of this test and must not be called by the later springs or
    // outlive them.
    DuringAction = nullptr;
    tag->IsSpringing = true;
    EXPECT_FALSE(tag->Spring(7, unit)) << "inside its own spring";
    tag->IsSpringing = false;
    Debug_Map = true;
    EXPECT_FALSE(tag->Spring(7, unit)) << "the map editor springs nothing";
    Debug_Map = false;
    // The single record is from the first spring; none of the refused ones added another.
    EXPECT_EQ(FiredActions.size(), 1u);
    TagClass typeless;
    // The force flag is set here, so the missing type is what stops the spring.
    EXPECT_FALSE(typeless.Spring(7, unit, CELL_NONE, true)) << "a tag without a type";
    EXPECT_FALSE(typeless.Is_Cross_Horizontal());
    EXPECT_FALSE(typeless.Is_Allow_Win());
}

TEST_F(TagSpring, APersistenceOutsideTheThreeSpringsNothing) {
    Load(Trigger("T1", "1,7,0,0") + "[Tags]\nX1=7,odd,T1\n");
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("X1"));
    Carrier* unit = Carry(tag);
    // The refusal comes before any letting go: the carrier stays attached, whereas a refused
    // spring of a Semi tag detaches it.
    EXPECT_FALSE(tag->Spring(7, unit));
    EXPECT_TRUE(FiredActions.empty());
    EXPECT_EQ(unit->AttachedTag, tag);
}

#if TV2_EDITION_QM
TEST_F(TagSpring, AMetEventNamingAHouseGivesTheTriggerItsHouse) {
    // The event is number 1 with house 1 as its value, which the rival carrier below matches by
    // its owner.
    Load(Trigger_Text({{"T1", "1,1,0,1"}}) + "[Tags]\nP1=2,x,T1\n");
    TagClass* tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("P1"));
    Carrier* rival = Carry(tag, 1);
    EXPECT_EQ(tag->AttachedTrigger->Get_House(), nullptr);
    EXPECT_TRUE(tag->Spring(1, rival));
    EXPECT_EQ(tag->AttachedTrigger->Get_House(), Houses[1]) << "the entering object's house";
}
#endif

using TagLines = TagWorld;

TEST_F(TagLines, ATagsLineGivesPersistenceNameChainAndAFixUpNumber) {
    Swizzler.Reset();
    Load(Trigger("T1", "1,7,0,0") + "[Tags]\n0000A1B2=2,Guard gate,T1\nEMPTY=\nBARE=0,Bare,<none>\n"
                                    "LOST=0,Lost,NOSUCH\n");
    TagTypeClass* guard = TagTypeClass::From_Name("0000A1B2");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->IsPersistant, PERSISTANT_PERSISTANT);
    EXPECT_STREQ(guard->Name, "Guard gate");
    EXPECT_EQ(guard->FirstTrigger, Type("T1"));
    EXPECT_EQ(TagTypeClass::From_Name("guard GATE"), guard) << "by name too, case ignored";
    EXPECT_EQ(TagTypeClass::From_Name("EMPTY"), nullptr) << "an empty value is skipped";
    EXPECT_EQ(TagTypes.Count(), 3);
    // A reference stored as 41,394 finds the type.
    void* field = reinterpret_cast<void*>(uintptr_t(41394));
    Swizzler.Swizzle(&field);
    // Swizzle only notes the address of the field; the pointer is put in by this call, so the
    // field must still exist then.
    Swizzler.Process_Tables();
    EXPECT_EQ(field, guard);

    HXINIClass ini;
    TagTypeClass::Write_All(ini);
    char line[128];
    ini.Get_String("Tags", "BARE", "", line, sizeof line);
    EXPECT_STREQ(line, "0,Bare,<none>");
    ini.Get_String("Tags", "0000A1B2", "", line, sizeof line);
    EXPECT_STREQ(line, "2,Guard gate,T1");

    // An unknown trigger type is made empty: its Volatile tag goes at its first spring.
    TagTypeClass* lost = TagTypeClass::From_Name("LOST");
    ASSERT_NE(lost->FirstTrigger, nullptr);
    EXPECT_EQ(lost->FirstTrigger->FirstEvent, nullptr);
    TagClass* tag = TagClass::Find_Or_Make(lost);
    // With an empty event list there is no condition left to fail, so the spring succeeds on
    // whatever event it is given, here 5.
    EXPECT_TRUE(tag->Spring(5));
    EXPECT_TRUE(tag->Is_Marked_To_Delete());
    EXPECT_TRUE(FiredActions.empty()) << "no actions to perform";
}

TEST_F(TagLines, TheChainOperationsAndQueries) {
    // H brings the horizontal crossing by event 25. W brings the zone by event 24, the allowed win
    // by action 15, and the inherit flag.
    Load(Trigger_Text({{"H", "1,25,0,-1"}, {"W", "1,24,0,-1", "<none>", "1,15,0,0,0,0,0,0,A", 1}}) +
         "[Tags]\nQ=0,q,<none>\n");
    TagTypeClass* tag_type = TagTypeClass::From_Name("Q");
    EXPECT_FALSE(tag_type->Is_Cross_Horizontal()) << "an empty chain has no property";
    EXPECT_FALSE(tag_type->Link(nullptr));
    EXPECT_TRUE(tag_type->Link(Type("H")));
    // Link puts the new type at the head, so W now stands before H. The queries below answer true
    // as soon as one member of the chain has the property.
    EXPECT_TRUE(tag_type->Link(Type("W")));
    EXPECT_EQ(tag_type->FirstTrigger, Type("W"));
    EXPECT_TRUE(tag_type->Is_Linked(Type("H")));
    EXPECT_TRUE(tag_type->Is_Cross_Horizontal());
    EXPECT_FALSE(tag_type->Is_Cross_Vertical());
    EXPECT_TRUE(tag_type->Is_Enters_Zone());
    EXPECT_TRUE(tag_type->Is_Allow_Win());
    EXPECT_EQ(tag_type->Attaches_To() & (ATTACHES_CELL | ATTACHES_MAP), ATTACHES_CELL | ATTACHES_MAP);
    TagClass* tag = TagClass::Find_Or_Make(tag_type);
    EXPECT_TRUE(tag->Is_To_Inherit()) << "W passes the tag on";
    EXPECT_TRUE(tag->Is_Cross_Horizontal());
    EXPECT_TRUE(tag_type->Unlink(Type("W")));
    // W is no longer in the chain, and a second removal reports that.
    EXPECT_FALSE(tag_type->Unlink(Type("W")));
    EXPECT_EQ(tag_type->FirstTrigger, Type("H"));
    EXPECT_FALSE(tag_type->Is_Allow_Win());
    // A tag whose type goes deletes itself.
    delete tag_type;
    // The tag has been freed by now; its address is only looked up in the list and never followed.
    EXPECT_EQ(Tags.ID(tag), -1) << "the type deletes its live tags";
    EXPECT_EQ(Type("H"), nullptr) << "and the trigger types of its chain";
}

TEST_F(TagLines, AChainBeyondWhatATagUsesMakesOnlyItsHeadLive) {
    TagTypeClass* type = new TagTypeClass("LONGCHAIN");
    TriggerTypeClass* last = nullptr;
    std::vector<TriggerTypeClass*> chain;
    for (int i = 0; i < TagClass::TRIGGER_LIMIT + 5; i++) {
        // The choice yields the field itself, not its value: the first type goes into the head of
        // the tag type, each later one into the link of the type before.
        TriggerTypeClass* trigger = new TriggerTypeClass(("C" + std::to_string(i)).c_str());
        (last != nullptr ? last->Link : type->FirstTrigger) = trigger;
        last = trigger;
        chain.push_back(trigger);
    }
    testing::internal::CaptureStderr();
    TagClass* tag = TagClass::Find_Or_Make(type);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("triggers: tag type LONGCHAIN: its chain is longer than 1000 trigger types"), std::string::npos)
        << said;
    int live = 0;
    for (TriggerClass* at = tag->AttachedTrigger; at != nullptr; at = at->Next) live++;
    EXPECT_EQ(live, TagClass::TRIGGER_LIMIT);
    // Of the 1005 types C0 to C1004 only the first 1000 become live. Reversed, the live list
    // begins with C999 and ends with C0.
    EXPECT_EQ(tag->AttachedTrigger->Class, chain[TagClass::TRIGGER_LIMIT - 1]) << "the head of the chain, reversed";
}

TEST_F(TagLines, DeletingEveryTagTypeEndsTheirTagsAndLeavesTheTriggerTypes) {
    // Load reads the triggers before [Tags], so the action names a tag type whose own line comes
    // later. It must still point at the same object that From_Name finds.
    Load(Trigger_Text({{"T1", "1,7,0,0", "<none>", "1,70,3,TAGTWO,0,0,0,0,A"}, {"T2", "1,13,0,1"}}) +
         "[Tags]\nTAGONE=0,one,T1\nTAGTWO=2,two,T2\n");
    TriggerTypeClass* t1 = Type("T1");
    ASSERT_NE(t1->FirstAction->TagType, nullptr) << "the action names a tag type";
    EXPECT_EQ(t1->FirstAction->TagType, TagTypeClass::From_Name("TAGTWO"));
    // Event 7 belongs to objects, so Enter_Lists would not make this tag; it is made by hand, and
    // the timed TAGTWO then brings the count to 2.
    TagClass::Find_Or_Make(TagTypeClass::From_Name("TAGONE"));
    TagClass::Enter_Lists();
    ASSERT_EQ(Tags.Count(), 2);
    // Unlike the delete of a single tag type, this spares the trigger types. It also clears the
    // references their actions hold, which would otherwise point at freed memory.
    TagTypeClass::Delete_All();
    EXPECT_EQ(Tags.Count(), 0);
    EXPECT_EQ(TagTypes.Count(), 0);
    EXPECT_EQ(LogicTags.Count(), 0);
    EXPECT_EQ(t1->FirstAction->TagType, nullptr);
    EXPECT_EQ(Type("T1"), t1) << "trigger types stay";
    EXPECT_EQ(TagTypeClass::From_Name("TAGONE"), nullptr);
    // The live triggers of the ended tags wait for the deferred deletion; their types remain.
    Process_Deferred_Deletion();
    EXPECT_EQ(Triggers.Count(), 0);
}

using TagLists = TagWorld;

TEST_F(TagLists, TheSetUpEntersEachTagWhereItsChainAttaches) {
    // TL is timed and goes to the logic, TM waits for a zone and goes to the map. TA, with event
    // 8, goes to both and to the list of its house, the rival. TO and TW have only event 7 and
    // enter no list.
    Load("[Triggers]\nTL=DemoHouse,<none>,TL,0,1,1,1,0\nTM=DemoHouse,<none>,TM,0,1,1,1,0\n"
         "TA=DemoRival,<none>,TA,0,1,1,1,0\nTO=DemoHouse,<none>,TO,0,1,1,1,0\n"
         "TW=DemoRival,<none>,TW,0,1,1,1,0\n"
         "[Events]\nTL=1,13,0,5\nTM=1,24,0,-1\nTA=1,8,0,0\nTO=1,7,0,0\nTW=1,7,0,0\n"
         "[Actions]\nTW=1,15,0,0,0,0,0,0,A\n"
         "[Tags]\nGL=2,l,TL\nGM=2,m,TM\nGA=2,a,TA\nGO=2,o,TO\nGW=0,w,TW\n");
    HouseClass* rival = Houses[1];
    rival->WinHold = 0;
    TagClass::Enter_Lists();
    // This would make a missing tag instead of failing, so GO and GW must not be asked for before
    // the count of 3 is checked.
    auto tag_of = [](char const* name) { return TagClass::Find_Or_Make(TagTypeClass::From_Name(name)); };
    ASSERT_EQ(LogicTags.Count(), 2);
    EXPECT_EQ(LogicTags[0], tag_of("GL"));
    EXPECT_EQ(LogicTags[1], tag_of("GA"));
    ASSERT_EQ(MapTags.Count(), 2);
    EXPECT_EQ(MapTags[0], tag_of("GM"));
    EXPECT_EQ(MapTags[1], tag_of("GA"));
    ASSERT_EQ(rival->Tags.Count(), 1);
    EXPECT_EQ(rival->Tags[0], tag_of("GA"));
    EXPECT_EQ(Houses[0]->Tags.Count(), 0);
    EXPECT_EQ(Tags.Count(), 3) << "object chains are made by their carriers";
    // The hold is counted although GW has no live tag yet.
    EXPECT_EQ(rival->WinHold, 1) << "an allow-win chain holds its house's victory";

    // Its tag's end lets the victory go, not below 0, and restarts the end delay.
    Frame = 30;
    TagClass* win = tag_of("GW");
    Carrier* unit = Carry(win);
    EXPECT_TRUE(win->Spring(7, unit));
    Process_Deferred_Deletion();
    EXPECT_EQ(rival->WinHold, 0);
    EXPECT_EQ(rival->BorrowedTime.Value(), 60);
    // The first GW tag was deleted, so this is a new one. Its end finds the hold already at 0 and
    // must leave it there.
    TagClass* again = tag_of("GW");
    delete again;
    EXPECT_EQ(rival->WinHold, 0);

    // A dying tag leaves the house's list and the two walks.
    TagClass* all = tag_of("GA");
    delete all;
    EXPECT_EQ(rival->Tags.Count(), 0);
    EXPECT_EQ(LogicTags.Count(), 1);
    EXPECT_EQ(MapTags.Count(), 1);
}

TEST_F(TagLists, ATagDeletedInTheWalkLetsTheNextSlipAFrame) {
    Load("[Triggers]\nT1=DemoHouse,<none>,T1,0,1,1,1,0\nT2=DemoHouse,<none>,T2,0,1,1,1,0\n"
         "[Events]\nT1=1,13,0,0\nT2=1,13,0,0\n[Actions]\nT1=1,92,0,0,0,0,0,0,A\nT2=1,92,0,0,0,0,0,0,A\n"
         "[Tags]\nV1=0,first,T1\nP2=2,second,T2\n");
    TagClass::Enter_Lists();
    ASSERT_EQ(LogicTags.Count(), 2);
    Frame = 1;
    // V1 fires at index 0 and leaves the list, P2 slides down to index 0, and the walk goes on to
    // index 1, now past the end. P2 is reached only in the next frame.
    Spring_Logic_Tags(*Scen);
    EXPECT_EQ(Fired_Frames(Type("T1")), (std::vector<int>{1}));
    EXPECT_EQ(Fired_Frames(Type("T2")), (std::vector<int>{})) << "it moved into the freed place";
    Process_Deferred_Deletion();
    Frame = 2;
    Spring_Logic_Tags(*Scen);
    EXPECT_EQ(Fired_Frames(Type("T2")), (std::vector<int>{2}));
}

} // namespace
