// A table of (key, value) nodes sorted lazily by key and searched by binary search, with a
// one-node cache of the last hit. Nodes added since the last sort wait in a short tail that
// lookups scan, so that adds between lookups do not sort the whole table each time.
#pragma once

#include <algorithm>
#include <climits>
#include <new>

template <class T> T* Binary_Search(T* array, int count, T const& key) {
    if (count < 1) return nullptr;
    T* start = array;
    unsigned n = unsigned(count);
    while (n > 0) {
        unsigned half = n / 2;
        T* probe = start + half;
        if (key < *probe) {
            n = half;
        } else if (key == *probe) {
            return probe;
        } else {
            start = probe + 1;
            n = n - half - 1;
        }
    }
    return nullptr;
}

template <class K, class V> class IndexClass {
public:
    struct NodeElement {
        bool operator==(NodeElement const& node) const { return ID == node.ID; }
        bool operator<(NodeElement const& node) const { return ID < node.ID; }

        K ID;
        V Data;
    };

    IndexClass()
        : IndexTable(nullptr), IndexCount(0), IndexSize(0), IsSorted(false), Archive(nullptr),
          SortedCount(0) {}
    ~IndexClass() { Clear(); }
    IndexClass(IndexClass const&) = delete;
    IndexClass& operator=(IndexClass const&) = delete;

    void Clear() {
        delete[] IndexTable;
        IndexTable = nullptr;
        IndexCount = 0;
        IndexSize = 0;
        IsSorted = false;
        Archive = nullptr;
        SortedCount = 0;
    }

    bool Add_Index(K const& id, V const& data) {
        if (IndexCount + 1 > IndexSize) {
            if (!Increase_Table_Size(IndexSize == 0 ? 10 : IndexSize)) return false;
        }
        IndexTable[IndexCount].ID = id;
        IndexTable[IndexCount].Data = data;
        IndexCount++;
        IsSorted = false;
        return true;
    }

    bool Remove_Index(K const& id) {
        NodeElement const* found = Find(id);
        if (found == nullptr) return false;
        Remove_At(int(found - IndexTable));
        return true;
    }

    // Takes out the node of this key that holds this very value; false when there is none.
    bool Remove_Pair(K const& id, V const& data) {
        NodeElement key;
        key.ID = id;
        int at = -1;
        // The equal run in the sorted part, then the tail.
        if (NodeElement const* hit = Binary_Search(IndexTable, SortedCount, key)) {
            int first = int(hit - IndexTable), last = first;
            while (first > 0 && IndexTable[first - 1] == key) --first;
            while (last + 1 < SortedCount && IndexTable[last + 1] == key) ++last;
            for (int i = first; i <= last && at < 0; i++)
                if (IndexTable[i].Data == data) at = i;
        }
        // From the end, where the newest is found at once; equal nodes leave the same table
        // whichever of them goes.
        for (int i = IndexCount - 1; i >= SortedCount && at < 0; i--)
            if (IndexTable[i] == key && IndexTable[i].Data == data) at = i;
        if (at < 0) return false;
        Remove_At(at);
        return true;
    }

    // Takes out every node whose value `pick` names in one pass; the others keep their order, as
    // they would after taking those out one by one.
    template <class Pick> int Remove_Values_If(Pick pick) {
        int kept = 0, kept_sorted = 0;
        for (int i = 0; i < IndexCount; i++) {
            if (pick(IndexTable[i].Data)) continue;
            if (i < SortedCount) kept_sorted++;
            if (kept != i) IndexTable[kept] = IndexTable[i];
            kept++;
        }
        int const removed = IndexCount - kept;
        for (int i = kept; i < IndexCount; i++) {
            IndexTable[i].ID = K(0);
            IndexTable[i].Data = V();
        }
        IndexCount = kept;
        SortedCount = kept_sorted;
        if (removed > 0) Archive = nullptr;
        return removed;
    }

    bool Is_Present(K const& id) const {
        if (IndexCount == 0) return false;
        if (Is_Archive_Same(id)) return true;
        NodeElement const* found = Find(id);
        if (found == nullptr) return false;
        Archive = found;
        return true;
    }

    V const& operator[](K const& id) const {
        if (IndexCount == 0) return ZeroValue;
        if (Is_Archive_Same(id)) return Archive->Data;
        NodeElement const* found = Find(id);
        if (found == nullptr) return ZeroValue;
        Archive = found;
        return found->Data;
    }

    NodeElement const* Search_For_Node(K const& id) const { return Find(id); }

    int Count() const { return IndexCount; }

    // Positions outside the table answer the zero value instead of reading past it.
    V const& Fetch_By_Position(int position) const {
        if (!IsSorted) Sort();
        if (position < 0 || position >= IndexCount) return ZeroValue;
        return IndexTable[position].Data;
    }

    K Fetch_ID_By_Position(int position) const {
        if (position < 0 || position >= IndexCount) return K(0);
        return IndexTable[position].ID;
    }

    bool Increase_Table_Size(int amount) {
        if (amount < 0 || IndexSize > INT_MAX - amount) return false;
        NodeElement* table = new (std::nothrow) NodeElement[IndexSize + amount];
        if (table == nullptr) return false;
        for (int i = 0; i < IndexCount; i++) table[i] = IndexTable[i];
        delete[] IndexTable;
        IndexTable = table;
        IndexSize += amount;
        Archive = nullptr;
        return true;
    }

    void Invalidate_Archive() const { Archive = nullptr; }
    void Set_Archive(NodeElement const* node) const { Archive = node; }
    bool Is_Archive_Same(K const& id) const { return Archive != nullptr && Archive->ID == id; }

    static int search_compfunc(void const* a, void const* b) {
        K const& left = static_cast<NodeElement const*>(a)->ID;
        K const& right = static_cast<NodeElement const*>(b)->ID;
        if (left < right) return -1;
        if (right < left) return 1;
        return 0;
    }

    mutable NodeElement* IndexTable;
    int IndexCount;
    int IndexSize;
    mutable bool IsSorted;
    mutable NodeElement const* Archive;
    mutable int SortedCount; // the nodes [0, SortedCount) are in key order; those after wait

    static inline V const ZeroValue{};

private:
    void Remove_At(int at) {
        for (int i = at; i + 1 < IndexCount; i++) IndexTable[i] = IndexTable[i + 1];
        IndexCount--;
        if (at < SortedCount) SortedCount--;
        IndexTable[IndexCount].ID = K(0);
        IndexTable[IndexCount].Data = V();
        Archive = nullptr;
    }

    // The tail waits while it is short beside the table: about twice the square root of the count.
    int Tail_Limit() const {
        int limit = 16;
        while (limit < IndexCount / limit) limit *= 2;
        return limit;
    }

    // A stable sort keeps equal keys in insertion order on every machine; the waiting tail is
    // sorted alone and merged in, which gives the same order.
    void Sort() const {
        auto less = [](NodeElement const& a, NodeElement const& b) { return search_compfunc(&a, &b) < 0; };
        NodeElement* tail = IndexTable + (SortedCount < IndexCount ? SortedCount : IndexCount);
        std::stable_sort(tail, IndexTable + IndexCount, less);
        std::inplace_merge(IndexTable, tail, IndexTable + IndexCount, less);
        SortedCount = IndexCount;
        Archive = nullptr;
        IsSorted = true;
    }

    NodeElement const* Find(K const& id) const {
        if (IndexCount == 0) return nullptr;
        NodeElement key;
        key.ID = id;
        // A key met once, in the sorted part or in a short tail, is the node a whole sort would find;
        // a key held twice is looked up in the sorted whole, as its place decides which is found.
        if (!IsSorted && IndexCount > 64 && IndexCount - SortedCount <= Tail_Limit()) {
            NodeElement const* hit = Binary_Search(IndexTable, SortedCount, key);
            bool twice = hit != nullptr && ((hit > IndexTable && hit[-1] == key) ||
                                            (hit + 1 < IndexTable + SortedCount && hit[1] == key));
            for (int i = SortedCount; i < IndexCount && !twice; i++) {
                if (!(IndexTable[i] == key)) continue;
                twice = hit != nullptr;
                hit = &IndexTable[i];
            }
            if (!twice) return hit;
        }
        if (!IsSorted) Sort();
        return Binary_Search(IndexTable, IndexCount, key);
    }
};
