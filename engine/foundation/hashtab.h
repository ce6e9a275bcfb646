// The engine's hash table: a fixed count of buckets, each a growing vector of (key, value) pairs,
// with the hash function and the buckets' growth step kept beside them.
#pragma once

#include "foundation/hashstr.h"
#include "foundation/vector.h"

template <class K, class V> class HashTableClass {
public:
    using BucketType = DynamicVectorClass<HashObject<K, V>>;

    HashTableClass(int buckets, int (*hash)(K const&), int growth_step = 10)
        : Buckets(nullptr), Hash(hash), BucketCount(buckets > 0 ? buckets : 1), GrowthStep(growth_step) {
        Buckets = new BucketType[BucketCount];
        for (int b = 0; b < BucketCount; ++b) Buckets[b].Set_Growth_Step(GrowthStep);
    }
    ~HashTableClass() { delete[] Buckets; }
    HashTableClass(HashTableClass const&) = delete;
    HashTableClass& operator=(HashTableClass const&) = delete;

    // Hash values are taken as unsigned, so a negative one still names a bucket.
    int Bucket_Of(K const& key) const { return int(unsigned(Hash(key)) % unsigned(BucketCount)); }

    V* Find(K const& key) {
        BucketType& b = Buckets[Bucket_Of(key)];
        for (int i = 0; i < b.Count(); ++i) {
            if (b[i].Key == key) return &b[i].Value;
        }
        return nullptr;
    }

    bool Add(K const& key, V const& value) {
        if (Find(key) != nullptr) return false;
        return Buckets[Bucket_Of(key)].Add(HashObject<K, V>(key, value));
    }

    // Every bucket emptied, its storage released.
    void Clear() {
        for (int b = 0; b < BucketCount; ++b) Buckets[b].Clear();
    }

    BucketType* Buckets;
    int (*Hash)(K const&);
    int BucketCount;
    int GrowthStep;
};
