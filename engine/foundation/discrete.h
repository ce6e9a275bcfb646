// A distribution over a few items with integer weights: items are added with their weight and
// one is picked by a roll of 1 to the total.
#pragma once

#include "foundation/vector.h"

template <class T> class DiscreteDistributionClass {
public:
    struct Entry {
        T Item;
        int Weight;
        bool operator==(Entry const& other) const { return Item == other.Item && Weight == other.Weight; }
    };

    void Add(T const& item, int weight) {
        // Storage doubles: a draw over hundreds of triggers grows it a handful of times.
        Entries.Add_Read(Entry{item, weight});
        TotalWeight += weight;
    }
    void Clear() {
        Entries.Clear();
        TotalWeight = 0;
    }
    int Count() const { return Entries.Count(); }
    int Total() const { return TotalWeight; }
    Entry const& operator[](int index) const { return Entries[index]; }

    // The first entry at which the running sum reaches the roll; false when none does.
    bool Select(int roll, T& item) const {
        long long sum = 0;
        for (int i = 0; i < Entries.Count(); i++) {
            sum += Entries[i].Weight;
            if (sum >= roll) {
                item = Entries[i].Item;
                return true;
            }
        }
        return false;
    }

private:
    DynamicVectorClass<Entry> Entries;
    int TotalWeight = 0;
};
