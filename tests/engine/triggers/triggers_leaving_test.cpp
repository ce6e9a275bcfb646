// Live triggers retired together at the end of a frame: each tag and trigger that stays is left on
// the first trigger of its chain that stays, as when they end one by one, and their ends do not
// call on every other tag and trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/tracker.h"
#include "tests/engine/triggers/tag_world.h"

namespace triggers_leaving_test {

using TriggersLeaving = TagWorld;

// Four trigger types each linked to the next: a tag of the first makes them live in reverse, its
// list D, C, B, A.
std::string Four_Linked() {
    std::string triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n";
    char const* const ids[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; i++) {
        std::string const link = i < 3 ? ids[i + 1] : "<none>";
        triggers += std::string(ids[i]) + "=DemoHouse," + link + "," + ids[i] + ",0,1,1,1,0\n";
        events += std::string(ids[i]) + "=1,13,0,1\n";
        actions += std::string(ids[i]) + "=1,92,0,0,0,0,0,0,A\n";
    }
    return triggers + events + actions + "[Tags]\nFOUR=2,four,A\n";
}

std::string Names(TriggerClass const* head) {
    std::string names;
    int bound = 8;
    for (TriggerClass const* at = head; at != nullptr && bound-- > 0; at = at->Next)
        names += at->Class->IDName;
    return names;
}

TEST_F(TriggersLeaving, ATagKeepsTheTriggersOfItsListThatStayInTheirOrder) {
    struct Case {
        char const* Dying;
        char const* Left;
    };
    Case const cases[] = {{"CB", "DA"}, {"DC", "BA"}, {"A", "DCB"}, {"DA", "CB"}, {"DB", "CA"}, {"DCBA", ""}};
    for (Case const& c : cases) {
        Load(Four_Linked());
        TagClass* const tag = TagClass::Find_Or_Make(TagTypeClass::From_Name("FOUR"));
        ASSERT_NE(tag, nullptr);
        ASSERT_EQ(Names(tag->AttachedTrigger), "DCBA");
        for (TriggerClass* at = tag->AttachedTrigger; at != nullptr; at = at->Next)
            if (std::string(c.Dying).find(at->Class->IDName) != std::string::npos) at->Mark_To_Delete();
        Process_Deferred_Deletion();
        EXPECT_EQ(Names(tag->AttachedTrigger), c.Left) << c.Dying;
        EXPECT_EQ(Triggers.Count(), int(std::string(c.Left).size())) << c.Dying;
        delete tag;
        Process_Deferred_Deletion();
        TriggerTypeClass::Delete_All();
        TagTypeClass::Delete_All();
    }
}

// Links a saved game may hold: a ring of dying triggers, and a staying one whose only other link
// comes back to it. Told one by one, the trigger before the ring ends on none, and one that would
// come back to itself on none.
TEST_F(TriggersLeaving, AChainThatRunsAmongTheDyingOnlyOrBackToItsHolderEndsOnNone) {
    Load(Four_Linked());
    TriggerTypeClass* const type = TriggerTypeClass::From_Name("A");
    TriggerClass* const before = new TriggerClass(type);
    TriggerClass* const x = new TriggerClass(type);
    TriggerClass* const y = new TriggerClass(type);
    TriggerClass* const back = new TriggerClass(type);
    TriggerClass* const z = new TriggerClass(type);
    before->Next = x;
    x->Next = y;
    y->Next = x;
    back->Next = z;
    z->Next = back;
    x->Mark_To_Delete();
    y->Mark_To_Delete();
    z->Mark_To_Delete();
    Process_Deferred_Deletion();
    EXPECT_EQ(before->Next, nullptr);
    EXPECT_EQ(back->Next, nullptr);
    EXPECT_EQ(Triggers.Count(), 2);
    delete before;
    delete back;
}

// Two thousand tags of one trigger each, all their triggers retired in one frame: the work grows
// with their number (told one by one, each end called on all four thousand tags and triggers).
TEST_F(TriggersLeaving, TwoThousandTriggersEndingTogetherCallOnTheirHoldersOnly) {
    constexpr int COUNT = 2000;
    std::string text = "[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Events]\nT=1,13,0,1\n"
                       "[Actions]\nT=1,92,0,0,0,0,0,0,A\n[Tags]\n";
    for (int i = 0; i < COUNT; i++) text += "G" + std::to_string(i) + "=2,g,T\n";
    Load(text);
    std::vector<TagClass*> tags;
    for (int i = 0; i < COUNT; i++) {
        TagTypeClass* const type = TagTypeClass::From_Name(("G" + std::to_string(i)).c_str());
        ASSERT_NE(type, nullptr);
        tags.push_back(TagClass::Find_Or_Make(type));
    }
    ASSERT_EQ(Triggers.Count(), COUNT);
    for (TagClass* tag : tags) tag->AttachedTrigger->Mark_To_Delete();
    unsigned long long const before = ObjectsLeaving::Entries_Visited;
    Process_Deferred_Deletion();
    unsigned long long const visited = ObjectsLeaving::Entries_Visited - before;
    EXPECT_EQ(Triggers.Count(), 0);
    for (TagClass const* tag : tags) EXPECT_EQ(tag->AttachedTrigger, nullptr);
    EXPECT_LT(visited, 20ull * COUNT) << "each end was told to every tag and trigger";
    for (TagClass* tag : tags) delete tag;
}

} // namespace triggers_leaving_test
