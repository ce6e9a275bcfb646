// The dropship lists and the scenario limits they count against, in each edition.
#include <gtest/gtest.h>

#include <vector>

#include "game/loadout.h"
#include "game/scenario.h"
#include "save/swizzle.h"
#include "files/hxini.h"
#include "rules/rules.h"
#include "units/unittype.h"

namespace {

// The rules reset over an empty file deletes every type.
void Clear_Types() {
    // Made once and then kept, as later tests reset the same object.
    if (Rule == nullptr) Rule = new RulesClass;
    HXINIClass empty;
    Rule->Initialize(empty);
}

struct LoadoutList : testing::Test {
    void SetUp() override {
        // Types left over from earlier tests go first, so that the four made below are the only
        // ones.
        Clear_Types();
        Scen = new ScenarioClass;
        for (int i = 0; i < 4; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "LISTTYPE%d", i);
            Types.push_back(new UnitTypeClass(name));
            // The costs are 100, 200, 300 and 400, so a sum shows which types it was made of.
            Types.back()->Cost = 100 * (i + 1);
        }
        // Done after the types are made, so that requests registered on the way do not count in
        // the tests.
        Swizzler.Reset();
    }
    void TearDown() override {
        Swizzler.Reset();
        // The scenario goes before the types, because its lists hold pointers to them. Clear_Types
        // then deletes the types, which is why the fixture does not.
        delete Scen;
        Scen = nullptr;
        Clear_Types();
    }
    // The scenario offers these types with these maximums, every count 0.
    void Offer(std::vector<int> const& which, std::vector<int> const& maximums) {
        Scen->AllowableUnits.Clear();
        Scen->AllowableUnitMaximums.Clear();
        Scen->DropshipCounts.Clear();
        // The offered types and the maximums are filled separately and may differ in length, which
        // one of the cases below needs. The counts run in step with the maximums.
        for (int t : which) Scen->AllowableUnits.Add(Types[size_t(t)]);
        for (int m : maximums) {
            Scen->AllowableUnitMaximums.Add(m);
            Scen->DropshipCounts.Add(0);
        }
    }
    std::vector<int> Counts() const {
        std::vector<int> out;
        for (int i = 0; i < Scen->DropshipCounts.Count(); i++) out.push_back(Scen->DropshipCounts[i]);
        return out;
    }
    // Pointers for the tests to pick from, without ownership; they are invalid once TearDown has
    // cleared the types.
    std::vector<UnitTypeClass*> Types;
};

TEST_F(LoadoutList, LimitsOfTheScenario) {
    struct Case {
        char const* what;
        std::vector<int> offered, maximums;
        int type;     // added until refused
        int index;    // its limit index
        int accepted; // adds that succeed
        std::vector<int> counts;
    };
    // An entry of -1 sets no limit and is passed over, so with maximums -1 and 3 the search goes
    // on to index 1. A maximum of 0 is a real limit: its index is 0, but no add succeeds.
    Case const cases[] = {
        {"listed -1 then 3: the second entry", {0, 0}, {-1, 3}, 0, 1, 3, {0, 3}},
        {"listed 3 then -1: the first entry", {0, 0}, {3, -1}, 0, 0, 3, {3, 0}},
        {"maximum 0: never added", {1}, {0}, 1, 0, 0, {0}},
        {"only -1: unlimited, five fit", {2}, {-1}, 2, -1, 5, {0}},
        {"not listed: unlimited", {1}, {2}, 3, -1, 5, {0}},
        {"a listed type beyond the maximums' entries: unlimited", {0, 2}, {1}, 2, -1, 5, {0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Offer(c.offered, c.maximums);
        EXPECT_EQ(DropshipLoadoutClass::Get_Allowable_Index(Types[size_t(c.type)]), c.index);
        DropshipLoadoutClass list;
        int accepted = 0;
        // Seven tries go beyond the largest maximum used here, 3, as well as the five places of a
        // list, so each case runs into its refusal.
        for (int i = 0; i < 7; i++) accepted += list.Add(Types[size_t(c.type)]) ? 1 : 0;
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(list.Count, c.accepted);
        EXPECT_EQ(list.TotalCost, c.accepted * Types[size_t(c.type)]->Cost);
        EXPECT_EQ(Counts(), c.counts);
    }
}

TEST_F(LoadoutList, ASixthAddChangesNothing) {
    // A maximum of 9 is out of reach, so the refusals below come from the five places being taken,
    // for the unlisted type as well.
    Offer({0}, {9});
    DropshipLoadoutClass list;
    for (int i = 0; i < 5; i++) ASSERT_TRUE(list.Add(Types[0]));
    EXPECT_FALSE(list.Add(Types[0]));
    EXPECT_FALSE(list.Add(Types[1]));
    EXPECT_EQ(list.Count, 5);
    EXPECT_EQ(list.TotalCost, 500);
    EXPECT_EQ(Counts(), std::vector<int>{5});
}

TEST_F(LoadoutList, RemoveOfTheMiddleKeepsTheOrder) {
    Offer({1}, {2});
    DropshipLoadoutClass list;
    ASSERT_TRUE(list.Add(Types[0]));
    ASSERT_TRUE(list.Add(Types[1]));
    ASSERT_TRUE(list.Add(Types[2]));
    EXPECT_EQ(Counts(), std::vector<int>{1});
    // Three entries make 0 to 2 the valid places; 3 and -1 are refused and change nothing.
    EXPECT_FALSE(list.Remove(3));
    EXPECT_FALSE(list.Remove(-1));
    EXPECT_EQ(list.Count, 3);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Types[0], Types[0]);
    EXPECT_EQ(list.Types[1], Types[2]);
    // The third type has moved down to place 1, and the place it left must be null and not a
    // second pointer to it.
    EXPECT_EQ(list.Types[2], nullptr);
    EXPECT_EQ(list.TotalCost, 100 + 300);
    EXPECT_EQ(Counts(), std::vector<int>{0}) << "the limited type's count given back";
}

TEST_F(LoadoutList, ClearGivesBackEveryCount) {
    Offer({0, 1}, {3, 2});
    DropshipLoadoutClass list;
    ASSERT_TRUE(list.Add(Types[0]));
    ASSERT_TRUE(list.Add(Types[1]));
    ASSERT_TRUE(list.Add(Types[0]));
    ASSERT_TRUE(list.Add(Types[1]));
    // One of the five places is still free; the refusal comes from the second type's maximum of 2.
    EXPECT_FALSE(list.Add(Types[1]));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 2}));
    // The rules changed the cost since: the sum still ends at 0.
    Types[0]->Cost = 7;
    list.Flag = true;
    list.Clear();
    EXPECT_EQ(list.Count, 0);
    // The adds summed up to 600. Taking off today's costs would give 7 + 200 + 7 + 200 = 414 and
    // leave 186, so the total cannot be worked out that way.
    EXPECT_EQ(list.TotalCost, 0);
    EXPECT_FALSE(list.Flag);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0}));
    for (TechnoTypeClass* type : list.Types) EXPECT_EQ(type, nullptr);
}

TEST_F(LoadoutList, WithNothingOfferedTheCountsAreNeverTouched) {
    Offer({}, {});
    // A count list the scenario did not size: nothing may be written to it.
    Scen->DropshipCounts.Add(41);
    DropshipLoadoutClass list;
    EXPECT_EQ(DropshipLoadoutClass::Get_Allowable_Index(Types[0]), -1);
    // Add, Remove and Clear are all tried, as each of them changes a count when a type has a
    // limit; 41 has to survive all three.
    for (int i = 0; i < 5; i++) EXPECT_TRUE(list.Add(Types[size_t(i % 4)]));
    EXPECT_TRUE(list.Remove(0));
    list.Clear();
    EXPECT_EQ(Counts(), std::vector<int>{41});
}

TEST_F(LoadoutList, ANewListAndItsFixUp) {
    DropshipLoadoutClass list;
    EXPECT_EQ(list.Count, 0);
    EXPECT_EQ(list.TotalCost, 0);
    EXPECT_FALSE(list.Flag);
    EXPECT_EQ(list.Timer.Value(), 2147483647) << "started on the frame clock, never read";
    list.Swizzle();
    EXPECT_EQ(Swizzler.Requests.Count(), 0) << "an empty list registers nothing";
    Offer({}, {});
    ASSERT_TRUE(list.Add(Types[0]));
    ASSERT_TRUE(list.Add(Types[1]));
#if !TV2_EDITION_QM
    EXPECT_EQ(list.Fetch(1), Types[1]);
#endif
    list.Swizzle();
    // One request for each filled place, holding the address of the place itself and not of the
    // type, since the place is what gets rewritten.
    ASSERT_EQ(Swizzler.Requests.Count(), 2);
    EXPECT_EQ(Swizzler.Requests[0].Pointer, static_cast<void*>(&list.Types[0]));
    EXPECT_EQ(Swizzler.Requests[1].Pointer, static_cast<void*>(&list.Types[1]));
    // The requests point into a local object, so they are withdrawn before it goes out of scope.
    Swizzler.Forget(nullptr, &list, unsigned(sizeof list));
}

} // namespace
