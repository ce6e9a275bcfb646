// Counters and their saved form per edition, the unit tracker and veterancy arithmetic.
#include "foundation/counter.h"
#include "foundation/unittrack.h"
#include "foundation/veterancy.h"
#include "tests/fixtures/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reinterprets the stream as host-order 32-bit words. The division drops trailing bytes that don't
// fill a word, so 7 bytes give one word.
std::vector<int> Words(const std::vector<unsigned char>& bytes) {
    std::vector<int> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// The inverse of Words, used to build input for Load by hand.
std::vector<unsigned char> Word_Bytes(const std::vector<int>& words) {
    std::vector<unsigned char> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Growth goes to index + 10, not by 10: touching index 5 gives length 15, and index 20 gives 30.
// Reading through Value grows the table just as Increment does.
TEST(CounterClass, GrowsToTheIndexPlusTen) {
    CounterClass counter;
    EXPECT_EQ(counter.Length(), 0);
    EXPECT_EQ(counter.Value(5), 0);
    EXPECT_EQ(counter.Length(), 15);
    counter.Increment(20);
    EXPECT_EQ(counter.Length(), 30);
    EXPECT_EQ(counter.Value(20), 1);
    EXPECT_EQ(counter.Value(29), 0);
    // Index 29 already fits in 30 slots, so nothing grows. A negative index is refused by Reserve
    // and reads as 0 through Value.
    EXPECT_TRUE(counter.Reserve(29));
    EXPECT_EQ(counter.Length(), 30);
    EXPECT_FALSE(counter.Reserve(-1));
    EXPECT_EQ(counter.Value(-4), 0);
}

// The total is the signed sum of the counts, which may go below zero: 2 + (-3) = -1.
TEST(CounterClass, TotalFollowsTheCounts) {
    CounterClass counter;
    counter.Increment(3);
    counter.Increment(3);
    counter.Decrement(7);
    counter.Decrement(7);
    counter.Decrement(7);
    EXPECT_EQ(counter.Value(3), 2);
    EXPECT_EQ(counter.Value(7), -3);
    EXPECT_EQ(counter.Total(), -1);
    counter.Clear();
    EXPECT_EQ(counter.Total(), 0);
    EXPECT_EQ(counter.Value(3), 0);
    // Clear zeroes the counts but keeps the slots: the first touch of index 3 made 13, and index 7
    // fitted inside them.
    EXPECT_EQ(counter.Length(), 13);
}

// The saved form is the slot count followed by every slot, zeros included. The QM edition writes
// the total in front of that.
TEST(CounterClass, SavedFormPerEdition) {
    CounterClass empty;
    tv2test::MemoryStream stream;
    EXPECT_EQ(empty.Save(&stream), 0);
#if TV2_EDITION_QM
    EXPECT_EQ(Words(stream.bytes()), (std::vector<int>{0, 0}));
#else
    EXPECT_EQ(Words(stream.bytes()), (std::vector<int>{0}));
#endif

    CounterClass counter;
    counter.Increment(1);
    counter.Increment(1);
    counter.Decrement(0);
    tv2test::MemoryStream saved;
    EXPECT_EQ(counter.Save(&saved), 0);
    std::vector<int> words = Words(saved.bytes());
#if TV2_EDITION_QM
    // Total, slot count and 11 slots make 13 words. The assert stops the test before a short
    // vector is indexed.
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], 1);
    // With the total removed, both editions share the checks below.
    words.erase(words.begin());
#endif
    ASSERT_EQ(words.size(), 12u);
    EXPECT_EQ(words[0], 11);
    EXPECT_EQ(words[1], -1);
    EXPECT_EQ(words[2], 2);

    saved.rewind();
    CounterClass loaded;
    // Gives the target 50 slots and a total of 1 beforehand. Load must replace both, since a
    // surviving count would make the total 2 instead of 2 - 1 = 1.
    loaded.Increment(40);
    EXPECT_EQ(loaded.Load(&saved), 0);
    EXPECT_EQ(loaded.Length(), 11);
    EXPECT_EQ(loaded.Value(1), 2);
    EXPECT_EQ(loaded.Value(0), -1);
    EXPECT_EQ(loaded.Total(), 1);
}

TEST(CounterClass, LoadOfBadStreamsFails) {
#if TV2_EDITION_QM
    const std::vector<int> prefix = {5};
#else
    const std::vector<int> prefix = {};
#endif
    // Puts the edition's leading total before the words, then cuts the given number of bytes off
    // the end, so a cut of 2 leaves the last word half there.
    auto stream_of = [&](std::vector<int> words, size_t cut) {
        words.insert(words.begin(), prefix.begin(), prefix.end());
        std::vector<unsigned char> bytes = Word_Bytes(words);
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
    };
    const Case cases[] = {
        {"empty table", stream_of({0}, 0), true},
        {"count cut short", stream_of({0}, 1), false},
        {"negative count", stream_of({-2}, 0), false},
        {"count beyond the stream", stream_of({0x7FFFFFFF, 1, 2}, 0), false},
        {"value cut short", stream_of({2, 1, 2}, 2), false},
    };
    for (const Case& c : cases) {
        tv2test::MemoryStream stream(c.bytes);
        CounterClass counter;
        // Fills the counter first, so that length 0 after a failed Load shows the old table was
        // emptied and not merely never created.
        counter.Increment(2);
        HRESULT result = counter.Load(&stream);
        EXPECT_EQ(result == 0, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(counter.Length(), 0) << c.what;
        }
    }
}

TEST(UnitTrackerClass, TotalsInUseOnly) {
    UnitTrackerClass tracker;
    EXPECT_EQ(tracker.UnitCount, 512);
    // Valid indexes run from 0 to UnitCount - 1, so 512 and -1 are ignored while 511 counts.
    tracker.Increment_Unit_Total(512);
    tracker.Increment_Unit_Total(-1);
    EXPECT_EQ(tracker.Get_Unit_Total(), 0);
    tracker.Increment_Unit_Total(511);
    EXPECT_EQ(tracker.Get_Unit_Total(), 1);
    // Populating sets how many totals are in use and also zeroes them.
    tracker.Populate_Unit_Count(10);
    EXPECT_EQ(tracker.Get_Unit_Total(), 0);
    // Index 10 is now just out of range. Index 9 ends at 1 and index 0 at 1 - 2 = -1, so the sum
    // is 0.
    tracker.Increment_Unit_Total(10);
    tracker.Increment_Unit_Total(9);
    tracker.Increment_Unit_Total(0);
    tracker.Decrement_Unit_Total(0);
    tracker.Decrement_Unit_Total(0);
    EXPECT_EQ(tracker.Get_Unit_Total(), 0);
    EXPECT_EQ(tracker.UnitTotals[10], 0);
    // Requests above the capacity are clamped to 512.
    tracker.Populate_Unit_Count(9999);
    EXPECT_EQ(tracker.UnitCount, 512);
    tracker.Populate_Unit_Count(-4);
    EXPECT_EQ(tracker.Get_Unit_Total(), 0);
}

TEST(UnitTrackerClass, NetworkOrderIsNeverAppliedTwice) {
    UnitTrackerClass tracker;
    tracker.Populate_Unit_Count(3);
    tracker.UnitTotals[0] = 0x01020304;
    tracker.UnitTotals[1] = -2;
    tracker.To_Network_Format();
    unsigned char bytes[4];
    // Looks at the raw bytes, because network order puts the most significant byte first whatever
    // the host uses.
    std::memcpy(bytes, &tracker.UnitTotals[0], 4);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x04);
    // A repeated conversion must do nothing, otherwise the single conversion back would leave the
    // bytes swapped.
    tracker.To_Network_Format();
    tracker.To_PC_Format();
    EXPECT_EQ(tracker.UnitTotals[0], 0x01020304);
    EXPECT_EQ(tracker.UnitTotals[1], -2);
    tracker.To_PC_Format();
    EXPECT_EQ(tracker.UnitTotals[0], 0x01020304);
}

TEST(VeterancyClass, LevelsAndSetters) {
    VeterancyClass v;
    EXPECT_TRUE(v.Is_Rookie());
    EXPECT_EQ(v.Remaining_Levels(), 2);
    v.Set_Dumbass(true);
    EXPECT_TRUE(v.Is_Dumbass());
    EXPECT_EQ(v.Remaining_Levels(), 2);
    // The integer form is in hundredths of a level, so this state is stored as -0.25. It still
    // reports two remaining levels, like a rookie.
    EXPECT_EQ(v.To_Integer(), -25);
    v.Set_Veteran(true);
    EXPECT_TRUE(v.Is_Veteran());
    EXPECT_EQ(v.Remaining_Levels(), 1);
    v.Set_Elite(true);
    EXPECT_TRUE(v.Is_Elite());
    EXPECT_EQ(v.Remaining_Levels(), 0);
    // Clearing elite goes right back to rookie, not down one step to veteran.
    v.Set_Elite(false);
    EXPECT_TRUE(v.Is_Rookie());
    v.From_Integer(150);
    EXPECT_TRUE(v.Is_Veteran());
    EXPECT_EQ(v.To_Integer(), 150);
    v.From_Integer(200);
    EXPECT_TRUE(v.Is_Elite());
}

// Levels round-trip through floating point and truncate: which values come back one short is
// fixed by each edition's precision.
TEST(VeterancyClass, IntegerRoundTripTruncates) {
    std::vector<int> short_by_one;
    for (int n = 0; n <= 300; n++) {
        VeterancyClass v;
        v.From_Integer(n);
        int back = v.To_Integer();
        // Truncation may lose at most one, in either edition.
        EXPECT_TRUE(back == n || back == n - 1) << n;
        if (back != n) short_by_one.push_back(n);
    }
    for (int n : {29, 58, 116, 205, 207, 232}) {
        VeterancyClass v;
        v.From_Integer(n);
#if TV2_EDITION_QM
        (void)v;
#else
        EXPECT_EQ(v.To_Integer(), n - 1) << n;
#endif
    }
#if TV2_EDITION_QM
    VeterancyClass v;
    v.From_Integer(53);
    EXPECT_EQ(v.To_Integer(), 52);
#else
    // Compares the complete list over 0 to 300, so a new value coming back short fails as well as
    // a missing one.
    EXPECT_EQ(short_by_one, (std::vector<int>{29, 58, 116, 205, 207, 232}));
#endif
}

TEST(VeterancyClass, KillsAddValueOverCostAndStopAtTheCap) {
    // Ratio and cap are static and shared with other tests, so they are saved here and restored at
    // the end. The checks between are EXPECT, which lets the restore run even after a failure.
    double ratio = VeterancyClass::VeteranRatio;
    double cap = VeterancyClass::VeteranCap;
    VeterancyClass::VeteranRatio = 3.0;
    VeterancyClass::VeteranCap = 2.0;
    VeterancyClass v;
    v.Made_A_Kill(1000, 500);
    // One kill adds 500 / (1000 * 3.0) = 1/6.
    EXPECT_NEAR(double(v.Veterancy), 1.0 / 6.0, 1e-6);
    // Twenty-one kills would add up to 3.5, so the result must stop exactly at 2.0.
    for (int i = 0; i < 20; i++) v.Made_A_Kill(1000, 500);
    EXPECT_EQ(double(v.Veterancy), 2.0);
    VeterancyClass free_kill;
    // A zero cost must not turn into a division by zero; the level stays at 0.
    free_kill.Made_A_Kill(0, 0);
    EXPECT_EQ(double(free_kill.Veterancy), 0.0);
    VeterancyClass::VeteranRatio = ratio;
    VeterancyClass::VeteranCap = cap;
}

#if !TV2_EDITION_QM
TEST(VeterancyClass, ModifyFromTheWholeLevel) {
    VeterancyClass v;
    v.Veterancy = 1.7;
    // The factor is 1 + whole level * bonus: 1.7 counts as level 1 and gives 1 + 0.5 = 1.5, while
    // 0.9 counts as 0 and gives 1.0.
    EXPECT_DOUBLE_EQ(v.Modify(0.5), 1.5);
    v.Veterancy = -0.25; // rounds down to -1
    EXPECT_DOUBLE_EQ(v.Modify(0.5), 0.5);
    v.Veterancy = 0.9;
    EXPECT_DOUBLE_EQ(v.Modify(0.5), 1.0);
}
#endif

} // namespace
