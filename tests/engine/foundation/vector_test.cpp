// Vector templates: growth, borrowed buffers, gaps, lookups and the type list's saved form.
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "tests/fixtures/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Copies the elements below Count() only, so spare or stale slots cannot influence a comparison.
template <class T> std::vector<T> Used(DynamicVectorClass<T> const& v) {
    std::vector<T> out;
    for (int i = 0; i < v.Count(); i++) out.push_back(v[i]);
    return out;
}

// Fills the vector through Add, so the result has spare capacity: three values occupy three slots
// of ten.
DynamicVectorClass<int> Of(std::initializer_list<int> values) {
    DynamicVectorClass<int> v;
    for (int x : values) v.Add(x);
    return v;
}

// An empty vector owns no storage. The first Add allocates ten slots, and the eleventh element
// brings the capacity to twenty.
TEST(VectorClass, DefaultDynamicVectorGrowsInStepsOfTen) {
    DynamicVectorClass<int> v;
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.Vector, nullptr);
    const int expected_capacity[] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 20};
    for (int i = 0; i < 12; i++) {
        ASSERT_TRUE(v.Add(i * 3));
        EXPECT_EQ(v.Length(), expected_capacity[i]) << "after element " << i + 1;
        EXPECT_TRUE(v.IsAllocated);
    }
    EXPECT_EQ(Used(v), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33}));
}

// A borrowed buffer cannot be enlarged in place, so once its four slots are used every ordinary
// way of adding fails and changes nothing.
TEST(VectorClass, ForeignBufferRefusesToGrowButUninitializedAddMovesToOwnedStorage) {
    int buffer[4] = {7, 7, 7, 7};
    DynamicVectorClass<int> v(4, buffer);
    EXPECT_FALSE(v.IsAllocated);
    for (int i = 0; i < 4; i++) EXPECT_TRUE(v.Add(i + 1));
    EXPECT_FALSE(v.Add(5));
    EXPECT_FALSE(v.Add_Head(5));
    EXPECT_FALSE(v.Insert(0, 5));
    EXPECT_FALSE(v.Insert_After(3, 5));
    EXPECT_EQ(v.Count(), 4);
    EXPECT_EQ(v.Vector, buffer);

    // Unlike Add, this call may leave the borrowed buffer: it allocates 4 + 10 = 14 slots, takes
    // the four elements along and returns the fifth slot for the caller to fill. IsAllocated turns
    // true because the vector now has storage of its own to free.
    int* slot = v.Uninitialized_Add();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(v.Length(), 14);
    EXPECT_TRUE(v.IsAllocated);
    EXPECT_EQ(slot, &v[4]);
    *slot = 5;
    EXPECT_EQ(Used(v), (std::vector<int>{1, 2, 3, 4, 5}));
    // The caller's buffer is left to the caller, holding what was written into it.
    EXPECT_EQ(buffer[3], 4);
}

// With a step of 0 even the first element is refused, and Uninitialized_Add returns null. The step
// can be raised later, and the next Add then allocates exactly that many slots.
TEST(VectorClass, GrowthStepBelowOneForbidsGrowth) {
    DynamicVectorClass<int> v;
    EXPECT_EQ(v.Set_Growth_Step(0), 0);
    EXPECT_FALSE(v.Add(1));
    EXPECT_EQ(v.Uninitialized_Add(), nullptr);
    EXPECT_EQ(v.Length(), 0);
    v.Set_Growth_Step(3);
    EXPECT_TRUE(v.Add(1));
    EXPECT_EQ(v.Length(), 3);
}

// A full vector grows by its step; past 4,096 elements by a quarter of itself at least, so that
// lists of tens of thousands are not copied whole every few adds. Elements stay in order.
TEST(VectorClass, AFullVectorGrowsByItsStepAndALargeOneByAQuarter) {
    DynamicVectorClass<int> v;
    v.Set_Growth_Step(10);
    std::vector<int> sizes;
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(v.Add(i));
        // Notes a capacity only when it differs from the last, so the list holds one entry per
        // growth.
        if (sizes.empty() || sizes.back() != v.Length()) sizes.push_back(v.Length());
    }
    // By tens up to 4,100 (the first size past 4,096), then 4,100 + 1,025 and 5,125 + 1,281.
    ASSERT_EQ(sizes.size(), size_t(410 + 2));
    EXPECT_EQ(sizes[0], 10);
    // Entry k is (k + 1) * 10 while growth goes by tens. 4,090 is not yet past 4,096, so it still
    // grows by ten to 4,100, and only the next growth uses the quarter.
    EXPECT_EQ(sizes[408], 4090);
    EXPECT_EQ(sizes[409], 4100);
    EXPECT_EQ(sizes[410], 5125);
    EXPECT_EQ(sizes[411], 6406);
    for (int i = 0; i < v.Count(); ++i) ASSERT_EQ(v[i], i);
    // A step larger than a quarter is kept.
    DynamicVectorClass<int> w;
    // A quarter of 5,000 is 1,250, less than the step, so the full step is added and the capacity
    // becomes 10,000.
    w.Set_Growth_Step(5000);
    for (int i = 0; i < 5001; ++i) ASSERT_TRUE(w.Add(i));
    EXPECT_EQ(w.Length(), 10000);
}

// Insert accepts 0 up to the count, Insert_After accepts -1 up to the last index. Anything else
// returns false and must leave the elements untouched.
TEST(VectorClass, InsertPositions) {
    struct Case {
        const char* what;
        bool after;
        int index;
        bool result;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"Insert at count appends", false, 3, true, {1, 2, 3, 9}},
        {"Insert at 0 is the head", false, 0, true, {9, 1, 2, 3}},
        {"Insert in the middle", false, 1, true, {1, 9, 2, 3}},
        {"Insert past count", false, 4, false, {1, 2, 3}},
        {"Insert below 0", false, -1, false, {1, 2, 3}},
        {"Insert_After -1 is the head", true, -1, true, {9, 1, 2, 3}},
        {"Insert_After last appends", true, 2, true, {1, 2, 3, 9}},
        {"Insert_After middle", true, 0, true, {1, 9, 2, 3}},
        {"Insert_After at count", true, 3, false, {1, 2, 3}},
        {"Insert_After below -1", true, -2, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Every row starts from a new vector, so the position in one case does not depend on the
        // one before.
        DynamicVectorClass<int> v = Of({1, 2, 3});
        bool result = c.after ? v.Insert_After(c.index, 9) : v.Insert(c.index, 9);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(Used(v), c.expected) << c.what;
    }
    DynamicVectorClass<int> v = Of({1, 2});
    EXPECT_TRUE(v.Insert_After(0, 9));
    EXPECT_TRUE(v.Add_Head(8));
    EXPECT_EQ(Used(v), (std::vector<int>{8, 1, 9, 2}));
}

TEST(VectorClass, DeleteIndex) {
    DynamicVectorClass<int> v = Of({10, 20, 30});
    EXPECT_FALSE(v.Delete_Index(3));
    EXPECT_FALSE(v.Delete_Index(-1));
    EXPECT_EQ(Used(v), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(v.Delete_Index(0));
    EXPECT_EQ(Used(v), (std::vector<int>{20, 30}));
    // Indexing reaches any allocated slot and is not limited to the count. Closing the gap moved
    // 20 and 30 down and left the last slot as it was.
    EXPECT_EQ(v[2], 30); // the slot past the used part keeps its old element
    EXPECT_TRUE(v.Delete(30));
    // The search covers only the used part, so a 30 left in a slot behind it does not count as
    // found.
    EXPECT_FALSE(v.Delete(30));
    EXPECT_EQ(Used(v), (std::vector<int>{20}));
}

// Shrinking below the count drops the elements at the end, here 4 and 5. A size of 0 gives up the
// storage altogether, and a negative size fails without changing the vector.
TEST(VectorClass, ResizeKeepsThePrefixAndCutsTheCount) {
    DynamicVectorClass<int> v = Of({1, 2, 3, 4, 5});
    EXPECT_TRUE(v.Resize(3));
    EXPECT_EQ(v.Length(), 3);
    EXPECT_EQ(Used(v), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(v.Resize(0));
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.Vector, nullptr);
    EXPECT_FALSE(v.IsAllocated);
    EXPECT_FALSE(v.Resize(-1)); // an impossible size fails like exhausted memory
    EXPECT_EQ(v.Length(), 0);
}

// The elements are carried over into the caller's buffer before the vector gives up its own
// storage, so 1 and 2 appear there. From then on the vector only borrows.
TEST(VectorClass, ResizeOverForeignBufferReleasesOwnedStorageAndBorrows) {
    DynamicVectorClass<int> v = Of({1, 2});
    int buffer[6] = {};
    EXPECT_TRUE(v.Resize(6, buffer));
    EXPECT_EQ(v.Vector, buffer);
    EXPECT_FALSE(v.IsAllocated);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    v.Clear(); // must not free the borrowed buffer
    EXPECT_EQ(v.Length(), 0);
}

TEST(VectorClass, DeleteAllKeepsCapacityInFreshOwnedStorage) {
    DynamicVectorClass<int> v;
    for (int i = 0; i < 12; i++) v.Add(i);
    ASSERT_EQ(v.Length(), 20);
    // The count drops to 0 but all 20 slots remain available, so refilling needs no growth.
    EXPECT_TRUE(v.Delete_All());
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(v.Length(), 20);

    int buffer[4];
    DynamicVectorClass<int> borrowed(4, buffer);
    borrowed.Add(1);
    // A borrowed buffer is swapped for owned storage of the same four slots, so later writes no
    // longer reach the caller's array.
    EXPECT_TRUE(borrowed.Delete_All());
    EXPECT_TRUE(borrowed.IsAllocated);
    EXPECT_NE(borrowed.Vector, buffer);
    EXPECT_EQ(borrowed.Length(), 4);

    DynamicVectorClass<int> empty;
    // With no capacity there is nothing to replace: the call succeeds and allocates nothing.
    EXPECT_TRUE(empty.Delete_All());
    EXPECT_EQ(empty.Vector, nullptr);
}

TEST(VectorClass, IdLooksAtUsedPartOrAllSlots) {
    DynamicVectorClass<int> dynamic(5);
    dynamic.Add(4);
    // Allowed because slot 3 lies within the capacity of 5, although the count is only 1.
    dynamic[3] = 9; // beyond the used part
    EXPECT_EQ(dynamic.ID(9), -1);
    EXPECT_EQ(dynamic.ID(4), 0);
    // Looking up by address gives the slot's position without regard to the count, so it finds a
    // slot that the search by value ignores.
    EXPECT_EQ(dynamic.ID(&dynamic[3]), 3);

    VectorClass<int> plain(5);
    for (int i = 0; i < 5; i++) plain[i] = i * 10;
    EXPECT_EQ(plain.ID(30), 3);
    EXPECT_EQ(plain.ID(31), -1);
    // On a vector marked invalid both lookups answer 0 without searching. A result of 0 therefore
    // means "first slot" only while the vector is valid.
    plain.IsValid = false;
    EXPECT_EQ(plain.ID(30), 0);
    EXPECT_EQ(plain.ID(&plain[4]), 0);
}

TEST(VectorClass, Equality) {
    VectorClass<int> a, b;
    VectorClass<int>& ra = a;
    EXPECT_TRUE(ra == b);
    VectorClass<int> c(2), d(2);
    c[0] = d[0] = 1;
    c[1] = d[1] = 2;
    EXPECT_TRUE(c == d);
    d[1] = 3;
    EXPECT_FALSE(c == d);

    DynamicVectorClass<int> v = Of({1});
    // The dynamic vector's own comparison reports a difference even against itself, so it cannot
    // be used to test contents. Comparing through the base type looks at the slots.
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != v);
    VectorClass<int> const& slots = v;
    EXPECT_TRUE(slots == v); // the inherited slot comparison
}

// Copying and assigning duplicate the elements into separate storage; sharing it would free the
// same memory twice. The copy also takes over the growth step.
TEST(VectorClass, CopiesOwnTheirStorage) {
    DynamicVectorClass<int> v = Of({1, 2, 3});
    v.Set_Growth_Step(4);
    DynamicVectorClass<int> copy(v);
    EXPECT_NE(copy.Vector, v.Vector);
    EXPECT_EQ(Used(copy), Used(v));
    EXPECT_EQ(copy.Growth_Step(), 4);
    DynamicVectorClass<int> assigned;
    assigned = v;
    EXPECT_EQ(Used(assigned), Used(v));
    EXPECT_EQ(assigned.Length(), v.Length());
    DynamicVectorClass<int>& same = assigned;
    // Self-assignment must not release the storage before reading from it.
    assigned = same;
    EXPECT_EQ(Used(assigned), Used(v));
}

// Gaps are opened by moving bytes and closed by assignment; owning elements must survive both
// without a double free or leak.
TEST(VectorClass, OwningElementsSurviveGapsAndGrowth) {
    DynamicVectorClass<Wstring> v;
    for (int i = 0; i < 10; i++) v.Add(Wstring_FromInt(i));
    v.Add_Head(Wstring("head"));
    v.Insert(5, Wstring("mid"));
    v.Insert_After(v.Count() - 1, Wstring("tail"));
    v.Delete_Index(0);
    v.Delete(Wstring("mid"));
    ASSERT_EQ(v.Count(), 11);
    for (int i = 0; i < 10; i++) EXPECT_TRUE(v[i] == Wstring_FromInt(i).get()) << i;
    EXPECT_TRUE(v[10] == "tail");
}

// An element that owns a resource: every copy takes one and every destruction gives one back,
// so a slot built over a live element shows as a resource never returned.
struct Owning {
    static inline int Held = 0;
    int Value = 0;
    Owning() { Held++; }
    Owning(int value) : Value(value) { Held++; }
    Owning(Owning const& other) : Value(other.Value) { Held++; }
    // Assignment leaves the counter alone: both objects already exist, so the number of live ones
    // does not change.
    Owning& operator=(Owning const& other) = default;
    ~Owning() { Held--; }
    bool operator==(Owning const& other) const { return Value == other.Value; }
};

// A slot left behind by Delete_Index still holds an element; the next Add, Add_Head or Insert
// must not build over it.
TEST(VectorClass, StaleSlotsAreReusedWithoutLosingTheirElement) {
    struct Case {
        const char* name;
        void (*refill)(DynamicVectorClass<Owning>&);
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"Add", [](DynamicVectorClass<Owning>& v) { v.Add(Owning(3)); }, {2, 3}},
        {"Add_Head", [](DynamicVectorClass<Owning>& v) { v.Add_Head(Owning(3)); }, {3, 2}},
        {"Insert", [](DynamicVectorClass<Owning>& v) { v.Insert(1, Owning(3)); }, {2, 3}},
        {"Insert_After", [](DynamicVectorClass<Owning>& v) { v.Insert_After(-1, Owning(3)); }, {3, 2}},
    };
    for (Case const& c : cases) {
        // Each case starts from zero live elements, so the later counts belong to its vector
        // alone.
        ASSERT_EQ(Owning::Held, 0) << c.name;
        {
            DynamicVectorClass<Owning> v;
            v.Add(Owning(1));
            v.Add(Owning(2));
            // Leaves the count at 1 while slot 1 still holds a live element with the value 2. The
            // refill has to assign over that element; constructing there would raise the counter
            // to 11 without a matching destruction.
            v.Delete_Index(0);
            c.refill(v);
            std::vector<int> values;
            for (int i = 0; i < v.Count(); i++) values.push_back(v[i].Value);
            EXPECT_EQ(values, c.expected) << c.name;
            // Ten slots, each holding exactly one element.
            EXPECT_EQ(Owning::Held, 10) << c.name;
        }
        // The vector has gone out of scope and must have destroyed all ten elements. One that was
        // built over would leave 1 here.
        EXPECT_EQ(Owning::Held, 0) << c.name;
        // Clears the counter so that a failure in one case does not spill over into the next.
        Owning::Held = 0;
    }
}

// The same through a real owning element: the sanitizer's leak check sees a lost text.
TEST(VectorClass, StaleOwningTextIsNotLeakedByAdd) {
    DynamicVectorClass<Wstring> v;
    v.Add(Wstring("first text long enough to be allocated"));
    v.Add(Wstring("second text long enough to be allocated"));
    v.Delete_Index(0);
    // Lands in the slot whose old text Delete_Index left behind. The checks below show only the
    // order of the texts; a lost allocation would appear only in a leak check.
    v.Add(Wstring("third text long enough to be allocated"));
    ASSERT_EQ(v.Count(), 2);
    EXPECT_TRUE(v[0] == "second text long enough to be allocated");
    EXPECT_TRUE(v[1] == "third text long enough to be allocated");
}

TEST(VectorClass, NoInitConstructorKeepsTheBytesItFinds) {
    alignas(DynamicVectorClass<int>) unsigned char storage[sizeof(DynamicVectorClass<int>)];
    auto* original = new (storage) DynamicVectorClass<int>();
    original->Add(5);
    original->Add(6);
    int* data = original->Vector;
    // Built over the live vector in the same memory. This constructor must not initialize any
    // member, or the pointer, count and capacity set up above would be gone.
    auto* rebuilt = new (storage) DynamicVectorClass<int>(NoInitClass());
    EXPECT_EQ(rebuilt->Vector, data);
    EXPECT_EQ(rebuilt->Count(), 2);
    EXPECT_EQ(rebuilt->Length(), 10);
    EXPECT_EQ((*rebuilt)[1], 6);
    // Both pointers name one object, so it is destroyed once; a second destructor call would free
    // the storage twice. Memory supplied by the caller gets no automatic destruction.
    rebuilt->~DynamicVectorClass<int>();
}

// The cursor stops at the count for a dynamic vector, 2 here although more slots are allocated,
// and at the capacity for a plain one.
TEST(VectorClass, CursorWalksCountOrCapacity) {
    DynamicVectorClass<int> dynamic = Of({4, 5});
    std::vector<int> seen;
    for (VectorCursor<int> cursor(dynamic); cursor; ++cursor) seen.push_back(*cursor);
    EXPECT_EQ(seen, (std::vector<int>{4, 5}));

    VectorClass<int> plain(3);
    int walked = 0;
    for (VectorCursor<int> cursor(plain); cursor; ++cursor) walked++;
    EXPECT_EQ(walked, 3);
    VectorCursor<int> back(plain);
    --back;
    EXPECT_FALSE(back); // index -1 taken as unsigned is past the end
}

// The index is taken as unsigned, modulo the count: 7 % 3 = 1 picks 11. -1 becomes 4294967295,
// which divides evenly by 3, so it picks the first element and not the last.
TEST(TypeList, PickWrapsAsUnsigned) {
    TypeList<int> list;
    for (int x : {10, 11, 12}) list.Add(x);
    EXPECT_EQ(list.Pick(7), 11);
    EXPECT_EQ(list.Pick(-1), 10);
    EXPECT_TRUE(list.Is_In_List(12));
    EXPECT_FALSE(list.Is_In_List(13));
    TypeList<int> empty;
    // An empty list has to be handled before the modulo, which would otherwise divide by zero. It
    // returns a zero value.
    EXPECT_EQ(empty.Pick(3), 0);
}

// Both generators start from the same seed, so they stay in step only if each pick draws once over
// 0 to 99. Element i holds i * 2, hence the doubling.
TEST(TypeList, RandomPickDrawsTheMinimumMaximumRange) {
    TypeList<int> list;
    for (int i = 0; i < 100; i++) list.Add(i * 2);
    Random2Class random(0);
    Random2Class reference(0);
    for (int i = 0; i < 5; i++) EXPECT_EQ(list.Random_Pick(random), reference(0, 99) * 2);
}

// Four bytes of count and three ints of four bytes make 16. The bytes are copied into ints before
// checking, which avoids reading them through a misaligned pointer.
TEST(TypeList, SavedFormIsCountThenElementBytes) {
    TypeList<int> list;
    for (int x : {1, -2, 0x01020304}) list.Add(x);
    tv2test::MemoryStream stream;
    list.Save(&stream);
    ASSERT_EQ(stream.bytes().size(), 16u);
    int words[4];
    std::memcpy(words, stream.bytes().data(), 16);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], -2);
    EXPECT_EQ(words[3], 0x01020304);

    stream.rewind();
    TypeList<int> loaded;
    ASSERT_TRUE(loaded.Load(&stream));
    EXPECT_EQ(Used(loaded), (std::vector<int>{1, -2, 0x01020304}));
    // The growth step is not among the 16 saved bytes, so a loaded list has the usual step of ten.
    EXPECT_EQ(loaded.Growth_Step(), 10);
}

TEST(TypeList, LoadOfBadStreamsFailsWithAnEmptyList) {
    // Turns whole ints into bytes and then drops the last few, so a stream can end in the middle
    // of a number: one word with a cut of 2 leaves half a count.
    auto bytes_of = [](std::vector<int> words, size_t cut) {
        std::vector<unsigned char> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        bytes.resize(bytes.size() - cut);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
        int count;
    };
    // Only a complete count of 0 loads successfully. In the last row the first element arrives
    // whole and the second lacks one byte, and the list must still come back empty.
    const Case cases[] = {
        {"count 0", bytes_of({0}, 0), true, 0},
        {"empty stream", {}, false, 0},
        {"count cut short", bytes_of({1}, 2), false, 0},
        {"negative count", bytes_of({-1, 5}, 0), false, 0},
        {"count beyond the stream", bytes_of({0x7FFFFFFF, 1, 2}, 0), false, 0},
        {"last element cut short", bytes_of({2, 1, 2}, 1), false, 0},
    };
    for (const Case& c : cases) {
        tv2test::MemoryStream stream(c.bytes);
        TypeList<int> list;
        EXPECT_EQ(list.Load(&stream), c.ok) << c.what;
        EXPECT_EQ(list.Count(), c.count) << c.what;
        // The step must be ten after a failed load too, so the list can still grow when it is used
        // again.
        EXPECT_EQ(list.Growth_Step(), 10) << c.what;
    }
}

} // namespace
