// The owner-draw layer's hash map and growable array: bucket counts across growth and shrinking,
// duplicate keys, the cursor, capacities, clamped positions, sorted insertion and elements that
// own memory of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/wstring.h"
#include "ownerdraw/arraylist.h"
#include "ownerdraw/dictionary.h"
#include "ownerdraw/surfcache.h"

namespace {

// Checks a chained hash map and a growable array by running short sequences of calls on fresh
// containers and comparing sizes, contents and results with worked-out values. The map tests with
// integer keys hash a key to itself, so its bucket is the key modulo the bucket count and
// collisions can be arranged by hand: 3, 131 and 259 share a bucket of 128. Array tests build
// lists through addTail or sorted insertion and compare them with a std::vector. A cell type that
// owns text and a nested list then shows whether growing, shifting, copying and shrinking keep the
// elements intact.
unsigned Identity(int const& key) {
    return unsigned(key);
}

using IntDictionary = Dictionary<int, int>;

// Adds the half-open range [first, end) with ten times the key as value, which lets a later lookup
// tell whether it reached the right entry.
void Add_Keys(IntDictionary& d, int first, int end) {
    for (int k = first; k < end; k++) d.add(k, k * 10);
}

// ---- Dictionary ----

struct SizeCase {
    char const* what;
    std::function<void(IntDictionary&)> steps;
    unsigned size;
    unsigned count;
};

// Each case starts from a new table. The figures bracket the two limits: growth looks at the count
// after the addition, so 103 / 128 = 0.8047 doubles, while shrinking looks at one less than the
// count before the removal and halves at 0.199 but not at 0.203. The table does not go below 128
// buckets.
TEST(Dictionary, BucketCountsFollowTheLoad) {
    std::vector<SizeCase> const cases = {
        {"a new table", [](IntDictionary&) {}, 128, 0},
        {"102 entries: 0.797 stays below the growth load", [](IntDictionary& d) { Add_Keys(d, 0, 102); }, 128,
         102},
        {"the 103rd: 0.8047 doubles", [](IntDictionary& d) { Add_Keys(d, 0, 103); }, 256, 103},
        {"removing from 53 to 52 keeps 256 ((53 - 1) / 256 = 0.203)",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             // Removes 51 keys and leaves 0 to 51. The cases below that also stop at 52 rely on
             // this state: the table still has 256 buckets, and the next shrink test will pass.
             for (int k = 102; k >= 52; k--) EXPECT_TRUE(d.remove(k));
         },
         256, 52},
        {"the removal from 52 to 51 halves ((52 - 1) / 256 = 0.199)",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             for (int k = 102; k >= 51; k--) EXPECT_TRUE(d.remove(k));
         },
         128, 51},
        {"further removals stay at 128",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             for (int k = 102; k >= 1; k--) EXPECT_TRUE(d.remove(k));
         },
         128, 1},
        {"an absent key in a bucket holding another still applies the shrink test",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             for (int k = 102; k >= 52; k--) d.remove(k);
             // Key 261 maps to bucket 261 mod 256 = 5. Nothing is removed and the count stays 52,
             // but the test of (52 - 1) / 256 = 0.199 still runs and halves the table.
             EXPECT_FALSE(d.remove(256 + 5)) << "bucket 5 holds key 5";
         },
         128, 52},
        {"an absent key in an empty bucket does not",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             for (int k = 102; k >= 52; k--) d.remove(k);
             // Bucket 200 is empty, since only keys 0 to 51 remain, and the call returns before
             // the shrink test. The table keeps its 256 buckets.
             EXPECT_FALSE(d.remove(200));
         },
         256, 52},
        {"removeAny applies the same test",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             for (int k = 102; k >= 52; k--) d.remove(k);
             int key = -1, value = -1;
             EXPECT_TRUE(d.removeAny(key, value));
         },
         128, 51},
        {"clear empties and shrinks back to 128",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 500);
             // Doublings come with the 103rd, 205th and 410th entry, giving 256, 512 and 1024
             // buckets.
             EXPECT_EQ(d.size, 1024u);
             d.clear();
         },
         128, 0},
        {"a fixed table never grows",
         [](IntDictionary& d) {
             // Set before the additions, this holds the table at 128 buckets while the chains take
             // 300 entries; an explicit expand is refused as well.
             d.fixedSize = true;
             Add_Keys(d, 0, 300);
             EXPECT_FALSE(d.expand());
         },
         128, 300},
        {"nor shrinks",
         [](IntDictionary& d) {
             Add_Keys(d, 0, 103);
             // Set only after the table has grown, so that 256 is the size to be kept through the
             // removals, clear and shrink.
             d.fixedSize = true;
             for (int k = 102; k >= 0; k--) d.remove(k);
             d.clear();
             EXPECT_FALSE(d.shrink());
         },
         256, 0},
    };
    for (SizeCase const& c : cases) {
        IntDictionary d(Identity);
        c.steps(d);
        EXPECT_EQ(d.size, c.size) << c.what;
        EXPECT_EQ(d.count, c.count) << c.what;
        // The bucket count is a power of two, and sizeLog2 has to change along with it whenever
        // the table is resized.
        EXPECT_EQ(d.size, 1u << d.sizeLog2) << c.what;
        // Every remaining entry is still found after the rehashing.
        for (int k = 0; k < int(c.count) && !d.fixedSize; k++) {
            int value = -1;
            // A miss is tolerated because removeAny takes key 0, leaving 1 to 51, while the loop
            // asks for 0 to 50. The other cases without a fixed size leave exactly the keys from 0
            // to count - 1.
            if (d.getValue(k, value)) {
                EXPECT_EQ(value, k * 10) << c.what;
            }
        }
    }
}

TEST(Dictionary, EntriesSurviveEveryRehash) {
    IntDictionary d(Identity);
    Add_Keys(d, 0, 1000);
    // Growth passes through 256, 512 and 1024; the 820th entry, 820 / 1024 = 0.801, brings the
    // last doubling.
    EXPECT_EQ(d.size, 2048u);
    // 500 of the 1000 entries stay, and 500 / 2048 = 0.244 is above the shrink limit, so the odd
    // keys are looked up in the table of 2048.
    for (int k = 0; k < 1000; k += 2) EXPECT_TRUE(d.remove(k));
    for (int k = 0; k < 1000; k++) {
        int value = -1;
        EXPECT_EQ(d.getValue(k, value), k % 2 == 1) << k;
        if (k % 2 == 1) {
            EXPECT_EQ(value, k * 10);
        }
    }
}

// add does not look for an existing key: it puts another entry ahead of the older one, which stays
// hidden until the newer is removed. Code that wants one entry per key has to use updateValue or
// test with contains first.
TEST(Dictionary, ASecondAddOfAKeyIsFoundFirst) {
    IntDictionary d(Identity);
    d.add(7, 1);
    d.add(7, 2);
    EXPECT_EQ(d.count, 2u);
    int value = 0;
    EXPECT_TRUE(d.getValue(7, value));
    EXPECT_EQ(value, 2);
    int* pointer = nullptr;
    EXPECT_TRUE(d.getPointer(7, pointer));
    EXPECT_EQ(*pointer, 2);
    EXPECT_TRUE(d.remove(7, value));
    EXPECT_EQ(value, 2) << "the newer one goes first";
    EXPECT_TRUE(d.getValue(7, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(d.remove(7, value));
    EXPECT_FALSE(d.contains(7));
    EXPECT_FALSE(d.remove(7, value));
}

TEST(Dictionary, LookupsOfAbsentKeysLeaveTheirOutputs) {
    IntDictionary d(Identity);
    int value = 99;
    int* pointer = &value;
    EXPECT_FALSE(d.getValue(3, value));
    EXPECT_FALSE(d.getPointer(3, pointer));
    EXPECT_FALSE(d.remove(3, value));
    // 131 mod 128 = 3, so the lookups now meet a chain that is not empty and have to reject its
    // entry by comparing keys. Before this line they failed on an empty bucket.
    d.add(3 + 128, 5); // the same bucket
    EXPECT_FALSE(d.getValue(3, value));
    EXPECT_FALSE(d.contains(3));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(pointer, &value);
}

// updateValue does not insert: for an absent key it returns false and leaves the count at 0. For a
// present one it overwrites the value in place, so the count stays 1.
TEST(Dictionary, UpdateValueReplacesOnlyAPresentKey) {
    IntDictionary d(Identity);
    EXPECT_FALSE(d.updateValue(4, 40));
    EXPECT_EQ(d.count, 0u);
    EXPECT_FALSE(d.contains(4));
    d.add(4, 1);
    int* stored = nullptr;
    ASSERT_TRUE(d.getPointer(4, stored));
    EXPECT_TRUE(d.updateValue(4, *stored + 1)) << "a value read from the entry it replaces";
    int value = 0;
    EXPECT_TRUE(d.getValue(4, value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(d.count, 1u);
}

// The cursor is a pair, bucket b and position p within its chain, both starting at 0 and moved on
// by iterate. The caller owns it, so a walk can be started again by resetting both.
TEST(Dictionary, IterateVisitsEveryEntryOnce) {
    IntDictionary empty(Identity);
    int b = 0, p = 0, value = 0;
    EXPECT_FALSE(empty.iterate(b, p, value));

    IntDictionary d(Identity);
    // Chains of three in bucket 3 and two in bucket 127, single entries elsewhere.
    std::vector<int> const keys = {3, 131, 259, 0, 127, 255, 64};
    for (int k : keys) d.add(k, k + 1000);
    // A multiset, so that an entry visited twice would show up as a difference.
    std::multiset<int> seen;
    b = 0;
    p = 0;
    while (d.iterate(b, p, value)) seen.insert(value);
    std::multiset<int> expected;
    for (int k : keys) expected.insert(k + 1000);
    EXPECT_EQ(seen, expected);

    b = -1;
    EXPECT_FALSE(d.iterate(b, p, value));
    // One past the last bucket; valid buckets run from 0 to 127.
    b = 128;
    p = 0;
    EXPECT_FALSE(d.iterate(b, p, value));
    // The chain in bucket 3 has three entries, so position 5 does not exist. iterate then reports
    // the end and does not go on to buckets 64 and 127, which hold entries.
    b = 3;
    p = 5;
    EXPECT_FALSE(d.iterate(b, p, value)) << "the chain is shorter";
}

// New entries go to the head of their chain and buckets are searched from 0 upwards. 133 mod 128 =
// 5 puts key 133 ahead of 5, so the keys come out as 133, 5, 9, not in the order they were added.
TEST(Dictionary, RemoveAnyTakesTheHeadOfTheFirstBucket) {
    IntDictionary d(Identity);
    int key = -1, value = -1;
    EXPECT_FALSE(d.removeAny(key, value));
    d.add(9, 90);
    d.add(5, 50);
    d.add(133, 1330); // bucket 5's new head
    EXPECT_TRUE(d.removeAny(key, value));
    EXPECT_EQ(key, 133);
    EXPECT_EQ(value, 1330);
    EXPECT_TRUE(d.removeAny(key, value));
    EXPECT_EQ(key, 5);
    EXPECT_TRUE(d.removeAny(key, value));
    EXPECT_EQ(key, 9);
    EXPECT_EQ(d.count, 0u);
}

TEST(Dictionary, StringKeysOwnTheirText) {
    Dictionary<Wstring, Wstring> d(SurfaceCache_Wstring_Hash);
    for (int i = 0; i < 300; i++) {
        std::string const name = "name" + std::to_string(i);
        // Both Wstring arguments are temporaries that die at the end of this statement, so the
        // table must keep text of its own. The 103rd and 205th additions also rehash the entries,
        // ending at 512 buckets.
        d.add(Wstring(name.c_str()), Wstring(("value" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(d.size, 512u);
    Wstring value;
    EXPECT_TRUE(d.getValue(Wstring("name123"), value));
    EXPECT_EQ(value, "value123");
    EXPECT_TRUE(d.remove(Wstring("name123")));
    EXPECT_FALSE(d.contains(Wstring("name123")));
}

// ---- ArrayList ----

TEST(ArrayList, CapacityDoublesWhenFull) {
    struct Case {
        int inserted;
        int capacity;
    };
    for (Case const c : {Case{0, 0}, Case{1, 10}, Case{10, 10}, Case{11, 20}, Case{20, 20}, Case{21, 40}}) {
        ArrayList<int> list;
        for (int i = 0; i < c.inserted; i++) list.addHead(i);
        EXPECT_EQ(list.capacity, c.capacity) << c.inserted;
        EXPECT_EQ(list.count, c.inserted);
    }
    ArrayList<int> list;
    EXPECT_TRUE(list.growVector()) << "an empty list without an array is full";
    EXPECT_EQ(list.capacity, 10);
    list.addTail(1);
    EXPECT_FALSE(list.growVector()) << "a list with room does not grow";
    EXPECT_EQ(list.capacity, 10);
}

TEST(ArrayList, CapacityHalvesWhenAThirdFullNeverBelowTen) {
    ArrayList<int> list;
    for (int i = 0; i < 21; i++) list.addTail(i);
    while (list.count > 14) list.remove(0);
    EXPECT_EQ(list.capacity, 40);
    list.remove(0);
    EXPECT_EQ(list.count, 13);
    EXPECT_EQ(list.capacity, 20) << "40 >= 3 x 13";
    while (list.count > 0) list.remove(0);
    EXPECT_EQ(list.capacity, 10);
    EXPECT_FALSE(list.remove(0));
    EXPECT_FALSE(list.shrinkVector());
    EXPECT_EQ(list.capacity, 10);
}

std::vector<int> Items(ArrayList<int> const& list) {
    return std::vector<int>(list.items, list.items + list.count);
}

ArrayList<int> List_Of(std::vector<int> const& values) {
    ArrayList<int> list;
    for (int v : values) list.addTail(v);
    return list;
}

// Two rules for a position out of range: remove without an output, replace and add clamp it to the
// nearest end, while get, getPointer and remove with an output refuse it and return false. Callers
// of the clamping forms cannot use the result to detect a bad index.
TEST(ArrayList, PositionsAreClampedOrRefused) {
    struct Case {
        char const* what;
        std::function<bool(ArrayList<int>&)> step;
        bool result;
        std::vector<int> after;
    };
    // Captured by reference in the cases below, so a step can also check the value that it took
    // out.
    int out = -1;
    std::vector<Case> const cases = {
        {"remove(-5) removes the first", [](ArrayList<int>& l) { return l.remove(-5); }, true, {2, 3}},
        {"remove(7) removes the last", [](ArrayList<int>& l) { return l.remove(7); }, true, {1, 2}},
        {"remove(99) removes the last", [](ArrayList<int>& l) { return l.remove(99); }, true, {1, 2}},
        {"get(3) of three fails", [&](ArrayList<int>& l) { return l.get(out, 3); }, false, {1, 2, 3}},
        {"get(-1) fails", [&](ArrayList<int>& l) { return l.get(out, -1); }, false, {1, 2, 3}},
        {"remove(out, 3) fails", [&](ArrayList<int>& l) { return l.remove(out, 3); }, false, {1, 2, 3}},
        {"remove(out, 1) takes the middle",
         [&](ArrayList<int>& l) { return l.remove(out, 1) && out == 2; },
         true,
         {1, 3}},
        {"removeHead", [&](ArrayList<int>& l) { return l.removeHead(out) && out == 1; }, true, {2, 3}},
        {"removeTail", [&](ArrayList<int>& l) { return l.removeTail(out) && out == 3; }, true, {1, 2}},
        {"replace(9, -2) replaces the first",
         [](ArrayList<int>& l) { return l.replace(9, -2); },
         true,
         {9, 2, 3}},
        {"replace(9, 50) replaces the last",
         [](ArrayList<int>& l) { return l.replace(9, 50); },
         true,
         {1, 2, 9}},
        {"add(9, 50) appends", [](ArrayList<int>& l) { return l.add(9, 50); }, true, {1, 2, 3, 9}},
        {"add(9, -1) inserts at the head",
         [](ArrayList<int>& l) { return l.add(9, -1); },
         true,
         {9, 1, 2, 3}},
        {"add(9, 1) inserts before the second",
         [](ArrayList<int>& l) { return l.add(9, 1); },
         true,
         {1, 9, 2, 3}},
    };
    for (Case const& c : cases) {
        ArrayList<int> list = List_Of({1, 2, 3});
        EXPECT_EQ(c.step(list), c.result) << c.what;
        EXPECT_EQ(Items(list), c.after) << c.what;
    }
    // An empty list has no end to clamp to, so replace fails here too.
    ArrayList<int> empty;
    EXPECT_FALSE(empty.replace(1, 0));
    EXPECT_FALSE(empty.getHead(out));
    EXPECT_FALSE(empty.getTail(out));
    EXPECT_FALSE(empty.removeHead(out));
    EXPECT_FALSE(empty.removeTail(out));
    ArrayList<int> three = List_Of({1, 2, 3});
    int* pointer = nullptr;
    EXPECT_TRUE(three.getPointer(pointer, 2));
    EXPECT_EQ(*pointer, 3);
    EXPECT_FALSE(three.getPointer(pointer, 3));
    EXPECT_TRUE(three.getHead(out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(three.getTail(out));
    EXPECT_EQ(out, 3);
}

// index is the position the new value takes: 4 goes into {1, 3, 5, 7} at 2, ahead of the 5. A
// value already present is placed at the found entry's position, and one beyond the last gets
// index 4, which appends.
TEST(ArrayList, SortedInsertionFindsItsPlace) {
    struct Case {
        std::vector<int> list;
        int value;
        bool ascending;
        int index;
    };
    std::vector<Case> const cases = {
        {{1, 3, 5, 7}, 5, true, 2},
        {{1, 3, 5, 7}, 0, true, 0},
        {{1, 3, 5, 7}, 8, true, 4},
        {{1, 3, 5, 7}, 4, true, 2},
        {{1, 3, 5, 7}, 6, true, 3},
        {{1, 3, 5, 7}, 2, true, 1},
        {{}, 4, true, 0},
        {{4}, 4, true, 0},
        {{4}, 5, true, 1},
        {{7, 5, 3, 1}, 5, false, 1},
        {{7, 5, 3, 1}, 8, false, 0},
        {{7, 5, 3, 1}, 0, false, 4},
        {{7, 5, 3, 1}, 4, false, 2},
        {{7, 5, 3, 1}, 6, false, 1},
        {{7, 5, 3, 1}, 2, false, 3},
        {{4}, 3, false, 1},
        {{4}, 5, false, 0},
    };
    for (Case const& c : cases) {
        ArrayList<int> list = List_Of(c.list);
        // Looked up before the insertion, because adding the value changes the list being
        // searched.
        EXPECT_EQ(list._sortedLookup(c.value, c.ascending), c.index) << c.value;
        if (c.ascending) {
            list.addSortedAsc(c.value);
        } else {
            list.addSortedDes(c.value);
        }
        int at = -1;
        EXPECT_TRUE(list.get(at, c.index));
        EXPECT_EQ(at, c.value);
    }

    // Against a sort of the same values, repeats included.
    ArrayList<int> up, down;
    std::vector<int> values;
    // A fixed seed gives the same values on each run, and unsigned arithmetic wraps without
    // undefined behaviour. The 300 values lie between 0 and 49, so repeats are certain.
    unsigned seed = 7;
    for (int i = 0; i < 300; i++) {
        seed = seed * 1103515245u + 12345u;
        int const v = int(seed >> 16) % 50;
        values.push_back(v);
        up.addSortedAsc(v);
        down.addSortedDes(v);
    }
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Items(up), sorted);
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(Items(down), sorted);
}

// A negative size is refused without touching the list. Growing past the capacity allocates twice
// the requested size, 2 x 25 = 50, and fills the new places with the given value; the first three
// entries stay.
TEST(ArrayList, SetSizeGrowsFillsAndDrops) {
    ArrayList<int> list = List_Of({1, 2, 3});
    EXPECT_FALSE(list.setSize(-1, 0));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.setSize(25, 8));
    EXPECT_EQ(list.capacity, 50);
    EXPECT_EQ(list.count, 25);
    std::vector<int> expected = {1, 2, 3};
    expected.resize(25, 8);
    EXPECT_EQ(Items(list), expected);
    EXPECT_TRUE(list.setSize(2, 0));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.capacity, 25) << "halved once: 50 >= 3 x 2";
    EXPECT_TRUE(list.setSize(0, 0));
    EXPECT_EQ(list.count, 0);
}

// A list cell as the owner-drawn lists keep them: text and a list of its own.
struct ListCell {
    Wstring text;
    ArrayList<Wstring> notes;
    int value = 0;
};

// The content follows from i alone, so Expect_Cell can rebuild it: cell 7 has 7 % 4 = 3 notes,
// "note 70" to "note 72". Multiples of 4 have none, which covers empty nested lists.
ListCell Make_Cell(int i) {
    ListCell cell;
    cell.text = ("cell " + std::to_string(i)).c_str();
    for (int n = 0; n < i % 4; n++)
        cell.notes.addTail(Wstring(("note " + std::to_string(i * 10 + n)).c_str()));
    cell.value = i;
    return cell;
}

void Expect_Cell(ListCell const& cell, int i) {
    EXPECT_EQ(cell.text, ("cell " + std::to_string(i)).c_str());
    // Stops before the loop would index notes that are not there. A fatal failure leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(cell.notes.count, i % 4);
    for (int n = 0; n < i % 4; n++)
        EXPECT_EQ(cell.notes.items[n], ("note " + std::to_string(i * 10 + n)).c_str());
    EXPECT_EQ(cell.value, i);
}

TEST(ArrayList, ElementsOwningMemorySurviveEveryMove) {
    ArrayList<ListCell> list;
    for (int i = 0; i < 45; i++) list.addTail(Make_Cell(i)); // grows three times
    for (int i = 0; i < 45; i++) Expect_Cell(list.items[i], i);
    list.add(Make_Cell(100), 0); // shifts every element up
    Expect_Cell(list.items[0], 100);
    EXPECT_TRUE(list.remove(0));
    // An element of the list inserted into it while the list is full and grows.
    ArrayList<ListCell> full;
    for (int i = 0; i < 10; i++) full.addTail(Make_Cell(i));
    // The argument refers to an element of the array that this call replaces with a larger one, so
    // its value must be taken before the old storage goes. Cell 3 ends up at the head and its
    // original moves to position 4.
    EXPECT_TRUE(full.add(full.items[3], 0));
    Expect_Cell(full.items[0], 3);
    Expect_Cell(full.items[4], 3);

    EXPECT_TRUE(list.replace(Make_Cell(7), 20));
    Expect_Cell(list.items[20], 7);
    // The source is again an element of the same list, this time the neighbour of the one
    // overwritten. Positions 20 and 22 now hold cells 7 and 21, which the checks on the copies
    // take into account.
    EXPECT_TRUE(list.replace(list.items[21], 22));
    Expect_Cell(list.items[22], 21);

    ArrayList<ListCell> copy(list);
    ArrayList<ListCell> assigned;
    // Gives the target an element of its own, which the assignment has to replace.
    assigned.addTail(Make_Cell(99));
    assigned = list;
    ArrayList<ListCell>& self = assigned;
    // Assigning a list to itself must keep its contents; releasing the old elements first would
    // destroy the source.
    assigned = self;
    while (list.count > 3) list.remove(1); // shrinks through 40, 20 and 10
    EXPECT_EQ(list.capacity, 10);
    Expect_Cell(list.items[0], 0);
    Expect_Cell(list.items[2], 44);
    ASSERT_EQ(copy.count, 45);
    ASSERT_EQ(assigned.count, 45);
    for (int i = 0; i < 45; i++) {
        int const expected = i == 20 ? 7 : i == 22 ? 21 : i;
        Expect_Cell(copy.items[i], expected);
        Expect_Cell(assigned.items[i], expected);
    }
    ListCell taken;
    // Hands the removed cell to the caller, whose text and notes must stay valid after the list
    // has closed the gap.
    EXPECT_TRUE(copy.remove(taken, 5));
    Expect_Cell(taken, 5);
    // Adds 16 copies of one cell to the 44 that remain; the last of them is checked.
    EXPECT_TRUE(copy.setSize(60, Make_Cell(3)));
    Expect_Cell(copy.items[59], 3);
    // Lists as elements of a list: the 11th addition moves ten whole columns into a larger array,
    // and remove(0) shifts the other eleven down, so the last one is at index 10.
    ArrayList<ArrayList<ListCell>> columns;
    for (int i = 0; i < 12; i++) columns.addTail(copy);
    columns.remove(0);
    Expect_Cell(columns.items[10].items[0], 0);
}

} // namespace
