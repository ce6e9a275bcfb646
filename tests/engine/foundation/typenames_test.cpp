// The shared type lookup: case and the 24-character cut, "none", the first record of a name, and
// the index following appends, removals and a rename.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/typenames.h"

namespace {

// Declared ahead because the list and the index need the name, while the constructor and
// destructor below need both of those objects.
struct FakeType;
DynamicVectorClass<FakeType*> Fakes;
TypeNameIndex<FakeType> FakeIndex;

// A record adds itself to the list when built and removes itself when destroyed. Records have to
// come from new, because the teardown deletes whatever the list still holds.
struct FakeType {
    explicit FakeType(char const* name) {
        std::strncpy(IDName, name, sizeof(IDName) - 1);
        IDName[sizeof(IDName) - 1] = 0;
        Fakes.Add(this);
    }
    ~FakeType() {
        Fakes.Delete(this);
        // Removal shifts the later records down, so positions remembered by the index no longer
        // hold and have to be dropped.
        FakeIndex.Forget();
    }
    char IDName[25] = {};
};

struct TypeNames : ::testing::Test {
    // Deleting a record takes it out of the list, so the front entry changes on each pass and the
    // loop ends.
    void TearDown() override {
        while (Fakes.Count() > 0) delete Fakes[0];
    }
};

// Only case and text past 24 characters are ignored; spaces count. The long id has exactly 24
// letters, so a trailing "YZ" makes no difference but one letter fewer does.
TEST_F(TypeNames, ComparesFoldedAndCut) {
    struct Case {
        char const* id;
        char const* name;
        bool same;
    } const cases[] = {
        {"Tank", "TANK", true},
        {"Tank", "tank ", false},
        {"Tank", " Tank", false},
        {"Tank", "Tan", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "abcdefghijklmnopqrstuvwxYZ", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVW", false},
        {"", "", true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Same_Type_Name(c.id, c.name), c.same) << c.id << " / " << c.name;
        // Equal names must hash alike or the index would miss them. Different names may share a
        // hash, so nothing is checked for them.
        if (c.same) {
            EXPECT_EQ(Type_Name_Hash(c.id), Type_Name_Hash(c.name)) << c.id;
        }
    }
    EXPECT_TRUE(Is_None_Name("NONE"));
    EXPECT_TRUE(Is_None_Name("<None>"));
    EXPECT_FALSE(Is_None_Name("none "));
    EXPECT_FALSE(Is_None_Name(""));
}

TEST_F(TypeNames, FindsOrMakesTheFirstRecord) {
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "none"), nullptr);
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "<NONE>"), nullptr);
    EXPECT_EQ(Fakes.Count(), 0);

    FakeType* tank = TFind_Or_Make(Fakes, FakeIndex, "Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "TANK"), tank);
    // A second record of one name, made past the lookup, is never the answer.
    FakeType* copy = new FakeType("tank");
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "Tank"), tank);
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "tANK"), 0);
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "Jeep"), -1);

    // A long name finds the type it made.
    FakeType* longer = TFind_Or_Make(Fakes, FakeIndex, "AVeryLongTypeNameOfThirtyChars");
    // The record keeps only the first 24 of the 30 characters, so the lookup has to cut the name
    // in the same way or it would make a new record each time.
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "AVeryLongTypeNameOfThirtyChars"), longer);
    EXPECT_EQ(Fakes.Count(), 3);

    // The first record leaving makes the next one the answer.
    delete tank;
    EXPECT_EQ(TFind_Or_Make(Fakes, FakeIndex, "Tank"), copy);
    // With the first record gone, the copy moves to position 0 and the long name from 2 to 1.
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "AVeryLongTypeNameOfThirtyChars"), 1);
}

// Records are added in number order, so the number in each name is also its position. Every 97th
// one is sampled.
TEST_F(TypeNames, FollowsManyAppendsAndARename) {
    for (int i = 0; i < 5000; ++i) new FakeType(("T" + std::to_string(i)).c_str());
    for (int i = 0; i < 5000; i += 97) {
        EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, ("t" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "T5000"), -1);
    std::strcpy(Fakes[7]->IDName, "Renamed");
    // A rename changes neither the length of the list nor its pointers, so this counter has to be
    // raised to tell the index that its names are out of date.
    ++TypeNamesGeneration;
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "renamed"), 7);
    EXPECT_EQ(TFrom_Name(Fakes, FakeIndex, "T7"), -1);
}

} // namespace
