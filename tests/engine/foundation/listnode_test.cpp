// The sentinel list, the hash key and its pairs.
#include "foundation/hashstr.h"
#include "foundation/hashtab.h"
#include "foundation/listnode.h"
#include "foundation/vector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Deriving from Node<Entry*> puts the links inside the entry and lets Next_Valid answer an Entry*
// without a cast here.
struct Entry : Node<Entry*> {
    explicit Entry(int v) : value(v) {}
    int value;
};

// First_Valid and Next_Valid answer null on reaching a sentinel, which ends the loop. The values
// are joined without a separator, so the tests keep to single digits: "31" is 3 followed by 1.
std::string Values(List<Entry*> const& list) {
    std::string out;
    for (Entry* e = list.First_Valid(); e != nullptr; e = e->Next_Valid()) out += std::to_string(e->value);
    return out;
}

TEST(List, EmptyListHasOnlySentinels) {
    List<Entry*> list;
    EXPECT_EQ(list.First_Valid(), nullptr);
    EXPECT_EQ(list.Last_Valid(), nullptr);
    // First still answers a node on an empty list, the end sentinel, so a loop that compares First
    // with null would not notice that the list is empty. First_Valid is the call for that.
    EXPECT_NE(list.First(), nullptr);
    EXPECT_FALSE(list.GenericList::First()->Is_Valid());
    EXPECT_EQ(list.GenericList::First()->Next(), nullptr); // the LastNode sentinel
    EXPECT_TRUE(list.Is_Empty());
}

TEST(List, AddTailMovesALinkedNode) {
    List<Entry*> one, two;
    Entry a(1), b(2), c(3);
    one.Add_Tail(&a);
    one.Add_Tail(&b);
    two.Add_Tail(&c);
    // There is no Unlink before this: Add_Tail itself takes the node out of the first list,
    // leaving only 2 there.
    two.Add_Tail(&a);
    EXPECT_EQ(Values(one), "2");
    EXPECT_EQ(Values(two), "31");
    EXPECT_EQ(two.Last_Valid(), &a);
    EXPECT_EQ(a.Next_Valid(), nullptr);
    EXPECT_EQ(c.Prev_Valid(), nullptr);
}

TEST(List, NodesUnlinkOnDestructionAndListsNeverDeleteThem) {
    // Declared outside the block so that it outlives the list and can be examined after the list's
    // destructor has run.
    Entry kept(7);
    {
        List<Entry*> list;
        Entry a(1);
        list.Add_Tail(&kept);
        {
            Entry gone(2);
            // Placed between 7 and 1, so its destruction has to join the neighbours on both sides.
            list.Add_Tail(&gone);
            list.Add_Tail(&a);
            EXPECT_EQ(Values(list), "721");
        }
        EXPECT_EQ(Values(list), "71");
        a.Unlink();
    }
    // Is_Valid is false for a node that is in no list, as well as for a sentinel.
    EXPECT_FALSE(kept.Is_Valid()); // the list's destructor unlinked it
}

TEST(List, DeleteDestroysEveryNode) {
    List<Entry*> list;
    // Delete destroys the entries themselves, so they must come from new; an entry on the stack
    // must not be in the list at that point.
    for (int i = 0; i < 4; i++) list.Add_Tail(new Entry(i));
    EXPECT_EQ(Values(list), "0123");
    list.Delete(); // a leak or double free shows under the sanitizer
    EXPECT_EQ(list.First_Valid(), nullptr);
}

TEST(HashString, KeysAreUpperCasedAndCompareExactly) {
    HashString lower("zanbrel-1");
    EXPECT_STREQ(lower.Text, "ZANBREL-1");
    HashString copy(lower);
    EXPECT_STREQ(copy.Text, "ZANBREL-1");
    EXPECT_TRUE(HashString("ZANBREL-1") == lower);
    EXPECT_FALSE(HashString("ZANBREL-2") == lower);
    EXPECT_TRUE(HashString("x") != HashString("y"));
    HashString empty;
    EXPECT_TRUE(!empty);
    EXPECT_FALSE(!lower);
    EXPECT_TRUE(empty == HashString());
    // A default key and one made from a null pointer are the same empty key, and operator! is true
    // for it.
    EXPECT_TRUE(empty == HashString(nullptr));
    EXPECT_FALSE(empty == lower);

    // Only the first 255 of the 300 characters are kept, upper-cased like any other key.
    std::string longer(300, 'q');
    HashString cut(longer.c_str());
    EXPECT_EQ(std::string(cut.Text), std::string(255, 'Q'));
}

TEST(HashObject, BucketsFindPairsByKey) {
    int one = 1, two = 2;
    DynamicVectorClass<HashObject<HashString, int*>> bucket;
    bucket.Add(HashObject<HashString, int*>(HashString("alpha"), &one));
    bucket.Add(HashObject<HashString, int*>(HashString("beta"), &two));
    // The probe's value is null, yet it matches the pair holding &two, so pairs are compared by
    // key alone. Both spellings of beta become the same upper-case key.
    HashObject<HashString, int*> probe(HashString("BETA"), nullptr);
    int at = bucket.ID(probe);
    ASSERT_EQ(at, 1);
    EXPECT_EQ(bucket[at].Value, &two);
}

// Gives -128 to 127: key 0 gives -128 and 0x1FF gives 127. The negative results show how the table
// turns a signed hash into a bucket number.
int Low_Byte(unsigned const& key) {
    return int(key & 0xFF) - 128; // negative for half the keys
}

TEST(HashTableClass, BucketsByUnsignedHashWithTheirGrowthStep) {
    HashTableClass<unsigned, int> table(256, Low_Byte, 20);
    EXPECT_EQ(table.BucketCount, 256);
    EXPECT_EQ(table.GrowthStep, 20);
    EXPECT_EQ(table.Buckets[7].Growth_Step(), 20);
    // -128 as unsigned is 2^32 - 128, which leaves 128 over 256.
    EXPECT_EQ(table.Bucket_Of(0u), 128);
    EXPECT_EQ(table.Bucket_Of(0x1FFu), 127);
    // The low byte 5 hashes to -123, which as unsigned leaves 133 over 256. 0x105, 0x205 and 0x305
    // all share that bucket, so Find must compare whole keys: 0x305 lands there and is still not
    // found.
    EXPECT_TRUE(table.Add(0x105u, 5));
    EXPECT_FALSE(table.Add(0x105u, 6)) << "one value per key";
    EXPECT_TRUE(table.Add(0x205u, 7)) << "same bucket, other key";
    ASSERT_NE(table.Find(0x205u), nullptr);
    EXPECT_EQ(*table.Find(0x205u), 7);
    EXPECT_EQ(table.Buckets[table.Bucket_Of(0x105u)].Count(), 2);
    EXPECT_EQ(table.Find(0x305u), nullptr);
    // Clear empties the buckets but keeps the bucket array, which is still indexed below.
    table.Clear();
    EXPECT_EQ(table.Find(0x105u), nullptr);
    EXPECT_EQ(table.Buckets[table.Bucket_Of(0x105u)].Length(), 0);
}

} // namespace
