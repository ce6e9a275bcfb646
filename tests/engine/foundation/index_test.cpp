// The lazily sorted index: insertion order until a lookup, the last-hit cache, growth, removal.
#include "foundation/index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Counts sorts through a key type whose comparisons are observable.
struct CountedKey {
    static int compares;
    int value;
    CountedKey(int v = 0) : value(v) {}
    bool operator<(CountedKey const& other) const {
        compares++;
        return value < other.value;
    }
    bool operator==(CountedKey const& other) const { return value == other.value; }
};
int CountedKey::compares = 0;

TEST(IndexClass, SortsOnlyAtTheFirstLookup) {
    IndexClass<int, const char*> index;
    index.Add_Index(30, "c");
    index.Add_Index(10, "a");
    index.Add_Index(20, "b");
    EXPECT_EQ(index.Fetch_ID_By_Position(0), 30);
    EXPECT_STREQ(index.Fetch_By_Position(0), "a");
    EXPECT_EQ(index.Fetch_ID_By_Position(0), 10);
    EXPECT_EQ(index.Fetch_ID_By_Position(2), 30);
    EXPECT_EQ(index.Fetch_ID_By_Position(3), 0); // outside the table
    EXPECT_EQ(index.Fetch_By_Position(-1), nullptr);
}

TEST(IndexClass, TableGrowsByDoubling) {
    IndexClass<int, int> index;
    const struct { int adds, size; } steps[] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}, {41, 80}};
    int added = 0;
    for (auto step : steps) {
        for (; added < step.adds; added++) ASSERT_TRUE(index.Add_Index(added, added * 2));
        EXPECT_EQ(index.IndexSize, step.size) << step.adds;
    }
    for (int i = 0; i < added; i++) ASSERT_EQ(index[i], i * 2);
    EXPECT_FALSE(index.Increase_Table_Size(-1));
    EXPECT_EQ(index.IndexSize, 80);
}

TEST(IndexClass, RepeatedLookupIsAnsweredFromTheArchive) {
    IndexClass<CountedKey, int> index;
    for (int i = 0; i < 8; i++) index.Add_Index(CountedKey(8 - i), i);
    CountedKey::compares = 0;
    EXPECT_TRUE(index.Is_Present(CountedKey(3)));
    EXPECT_GT(CountedKey::compares, 0);
    EXPECT_TRUE(index.IsSorted);
    CountedKey::compares = 0;
    EXPECT_TRUE(index.Is_Present(CountedKey(3)));
    EXPECT_EQ(index[CountedKey(3)], 5);
    EXPECT_EQ(CountedKey::compares, 0);
    EXPECT_TRUE(index.Is_Archive_Same(CountedKey(3)));

    // Search_For_Node neither reads nor sets the archive.
    EXPECT_NE(index.Search_For_Node(CountedKey(7)), nullptr);
    EXPECT_TRUE(index.Is_Archive_Same(CountedKey(3)));
    // Adding without growth keeps the archive; the node it names has not moved.
    index.Add_Index(CountedKey(100), 1);
    EXPECT_TRUE(index.Is_Archive_Same(CountedKey(3)));
    index.Invalidate_Archive();
    EXPECT_FALSE(index.Is_Archive_Same(CountedKey(3)));
}

TEST(IndexClass, AbsentKeys) {
    IndexClass<int, const char*> index;
    EXPECT_FALSE(index.Is_Present(4));
    EXPECT_EQ(index[4], nullptr);
    EXPECT_FALSE(index.Remove_Index(4));
    index.Add_Index(9, "x");
    index.Add_Index(2, "y");
    EXPECT_FALSE(index.Remove_Index(4));
    EXPECT_TRUE(index.IsSorted);
    EXPECT_EQ(index.Count(), 2);
    EXPECT_EQ(index[4], nullptr);
    EXPECT_EQ(index.Search_For_Node(4), nullptr);
}

TEST(IndexClass, DuplicateKeysAndRemoval) {
    IndexClass<int, char> index;
    index.Add_Index(5, 'a');
    index.Add_Index(5, 'b');
    index.Add_Index(1, 'z');
    EXPECT_EQ(index.Count(), 3);
    char found = index[5];
    EXPECT_TRUE(found == 'a' || found == 'b');
    EXPECT_TRUE(index.Remove_Index(5));
    EXPECT_TRUE(index.Is_Present(5));
    EXPECT_EQ(index.Count(), 2);
    EXPECT_EQ(index.IndexTable[2].ID, 0); // the freed node is zeroed
    EXPECT_EQ(index.IndexTable[2].Data, 0);
    EXPECT_TRUE(index.Remove_Index(5));
    EXPECT_FALSE(index.Is_Present(5));
    EXPECT_EQ(index[1], 'z');
}

TEST(IndexClass, UnsignedKeysSortInUnsignedOrder) {
    IndexClass<unsigned, int> index;
    index.Add_Index(0x80000000u, 2);
    index.Add_Index(1u, 1);
    EXPECT_EQ(index.Fetch_By_Position(0), 1);
    EXPECT_EQ(index[0x80000000u], 2);
    IndexClass<unsigned, int>::NodeElement a{1u, 0}, b{0x80000000u, 0};
    EXPECT_EQ((IndexClass<unsigned, int>::search_compfunc(&a, &b)), -1);
}

// Adds between lookups do not sort the whole table each time (a merged file of many entries
// looks each one up before adding it), and every lookup finds the node a sort of the whole
// would: duplicates included, whose place decides which one is found.
TEST(IndexClass, AddsBetweenLookupsCostLittleAndFindTheSameNodes) {
    IndexClass<CountedKey, int> index;
    const int base = 10000;
    for (int i = 0; i < base; i++) index.Add_Index(CountedKey((i * 7919) % base * 2), i);
    ASSERT_TRUE(index.Is_Present(CountedKey(0)));
    CountedKey::compares = 0;
    for (int round = 0; round < 1000; round++) {
        const int key = 2 * ((round * 104729) % base) + 1; // new, odd keys
        EXPECT_FALSE(index.Is_Present(CountedKey(key)));
        index.Add_Index(CountedKey(key), base + round);
        ASSERT_EQ(index[CountedKey(key)], base + round);
    }
    // A sort of the whole per lookup would take well over 10,000 comparisons a round.
    EXPECT_LT(CountedKey::compares, 1000 * 1000);

    // Against a sort of the whole: a table with keys held twice, grown between lookups.
    IndexClass<int, int> mixed;
    std::vector<IndexClass<int, int>::NodeElement> all;
    for (int i = 0; i < 3000; i++) {
        const int key = (i * 37) % 1000;
        mixed.Add_Index(key, i);
        all.push_back({key, i});
        if (i % 7 != 0) continue;
        std::vector<IndexClass<int, int>::NodeElement> sorted = all;
        std::stable_sort(sorted.begin(), sorted.end());
        for (int probe : {key, (key + 500) % 1000, 999, 1000}) {
            IndexClass<int, int>::NodeElement wanted{probe, 0};
            auto* hit = Binary_Search(sorted.data(), int(sorted.size()), wanted);
            const IndexClass<int, int>::NodeElement* got = mixed.Search_For_Node(probe);
            ASSERT_EQ(got == nullptr, hit == nullptr) << i << " " << probe;
            if (got) {
                ASSERT_EQ(got->Data, hit->Data) << i << " " << probe;
            }
        }
    }
    // Removal takes out the very pair named, wherever it waits.
    EXPECT_TRUE(mixed.Remove_Pair(37, 1));
    EXPECT_FALSE(mixed.Remove_Pair(37, 1));
    mixed.Add_Index(5000, 1);
    EXPECT_TRUE(mixed.Remove_Pair(5000, 1));
    EXPECT_FALSE(mixed.Is_Present(5000));
    EXPECT_EQ(mixed.Count(), 2999);
}

// Taking many out in one pass leaves the table that taking them out pair by pair leaves: the same
// nodes in the same places, sorted part and waiting tail alike, and the same answers after.
TEST(IndexClass, OnePassRemovalLeavesWhatPairByPairLeaves) {
    struct Case {
        int sorted, tail; // nodes added before the lookup that sorts, and after it
        int every;        // every so many values go
    };
    for (Case const c :
         {Case{0, 40, 3}, Case{100, 0, 2}, Case{200, 30, 5}, Case{50, 50, 1}, Case{80, 20, 1000}}) {
        IndexClass<int, int> one, pairs;
        int value = 0;
        auto add = [&](int n) {
            for (int i = 0; i < n; i++, value++) {
                int const key = (value * 31) % 60; // keys held more than once
                one.Add_Index(key, value);
                pairs.Add_Index(key, value);
            }
        };
        add(c.sorted);
        one.Is_Present(-1);
        pairs.Is_Present(-1);
        add(c.tail);
        std::vector<int> gone;
        for (int v = 0; v < value; v += c.every) gone.push_back(v);
        for (int v : gone) ASSERT_TRUE(pairs.Remove_Pair((v * 31) % 60, v));
        int const removed = one.Remove_Values_If([&](int v) { return v % c.every == 0; });
        EXPECT_EQ(removed, int(gone.size()));
        ASSERT_EQ(one.Count(), pairs.Count());
        EXPECT_EQ(one.SortedCount, pairs.SortedCount);
        for (int i = 0; i < value; i++) {
            EXPECT_EQ(one.IndexTable[i].ID, pairs.IndexTable[i].ID)
                << c.sorted << " " << c.tail << " at " << i;
            EXPECT_EQ(one.IndexTable[i].Data, pairs.IndexTable[i].Data)
                << c.sorted << " " << c.tail << " at " << i;
        }
        for (int key = 0; key < 61; key++) EXPECT_EQ(one[key], pairs[key]) << key;
        for (int i = 0; i < one.Count(); i++) EXPECT_EQ(one.Fetch_By_Position(i), pairs.Fetch_By_Position(i));
    }
}

TEST(BinarySearch, FindsOrAnswersNull) {
    int values[] = {1, 3, 5, 7, 9, 11};
    for (int i = 0; i < 6; i++) EXPECT_EQ(Binary_Search(values, 6, values[i]), &values[i]);
    for (int key : {0, 4, 12}) EXPECT_EQ(Binary_Search(values, 6, key), nullptr);
    EXPECT_EQ(Binary_Search(values, 0, 1), nullptr);
    EXPECT_EQ(Binary_Search(values, -3, 1), nullptr);
}

} // namespace
