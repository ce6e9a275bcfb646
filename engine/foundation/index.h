// A table of (key, value) nodes sorted lazily by key and searched by binary search, with a
// one-node cache of the last hit.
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

    IndexClass() : IndexTable(nullptr), IndexCount(0), IndexSize(0), IsSorted(false), Archive(nullptr) {}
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
        int at = int(found - IndexTable);
        for (int i = at; i + 1 < IndexCount; i++) IndexTable[i] = IndexTable[i + 1];
        IndexCount--;
        IndexTable[IndexCount].ID = K(0);
        IndexTable[IndexCount].Data = V();
        Archive = nullptr;
        return true;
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

    static inline V const ZeroValue{};

private:
    // A stable sort keeps equal keys in insertion order on every machine.
    void Sort() const {
        std::stable_sort(IndexTable, IndexTable + IndexCount, [](NodeElement const& a, NodeElement const& b) {
            return search_compfunc(&a, &b) < 0;
        });
        Archive = nullptr;
        IsSorted = true;
    }

    NodeElement const* Find(K const& id) const {
        if (IndexCount == 0) return nullptr;
        if (!IsSorted) Sort();
        NodeElement key;
        key.ID = id;
        return Binary_Search(IndexTable, IndexCount, key);
    }
};
