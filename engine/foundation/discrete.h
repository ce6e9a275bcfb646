// A distribution over a few items with integer weights: items are added with their weight and
// one is picked by a roll of 1 to the total.
#pragma once

#include <vector>

template <class T> class DiscreteDistributionClass {
public:
    struct Entry {
        T Item;
        int Weight;
    };

    void Add(T const& item, int weight) {
        Entries.push_back(Entry{item, weight});
        TotalWeight += weight;
    }
    // Empty again; the storage stays for the next draw.
    void Clear() {
        Entries.clear();
        TotalWeight = 0;
    }
    void Reserve(int count) {
        if (count > 0) Entries.reserve(size_t(count));
    }
    int Count() const { return int(Entries.size()); }
    // Weights come from outside: the total saturates rather than wrapping.
    int Total() const {
        return TotalWeight > 2147483647LL        ? 2147483647
               : TotalWeight < -2147483647LL - 1 ? int(-2147483647 - 1)
                                                 : int(TotalWeight);
    }
    Entry const& operator[](int index) const { return Entries[size_t(index)]; }

    // The first entry at which the running sum reaches the roll; false when none does.
    bool Select(int roll, T& item) const {
        long long sum = 0;
        for (Entry const& entry : Entries) {
            sum += entry.Weight;
            if (sum >= roll) {
                item = entry.Item;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Entry> Entries;
    // Hundreds of int weights cannot overflow this.
    long long TotalWeight = 0;
};
