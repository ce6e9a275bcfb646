// The binary min-heap of cell nodes that the resource and vein queues and the random-map generator
// share: it points into a pool of nodes its caller owns, and saves the heap as pool indices.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "objidl.h"
#include "originalsave.h"

// A cell waiting in a queue, the smallest priority first.
struct CellNode {
    Cell Position;
    float Priority;
};
static_assert(sizeof(CellNode) == 8);

TV2_ORIGINAL_NAME(CellNode, "CellNode");

template <class T> class PriorityQueueClass {
public:
    // Holds at most size - 1 nodes; slot 0 is never used.
    explicit PriorityQueueClass(int size) : Count(0), Size(size), Heap(new T*[size > 0 ? size + 1 : 1]()) {}
    ~PriorityQueueClass() { delete[] Heap; }
    PriorityQueueClass(PriorityQueueClass const&) = delete;
    PriorityQueueClass& operator=(PriorityQueueClass const&) = delete;

    void Clear() {
        for (int i = 0; i <= Count; ++i) Heap[i] = nullptr;
        Count = 0;
    }

    // A new node never rises above one of equal priority, so equal keys leave in a fixed order.
    bool Insert(T& node) {
        if (unsigned(Count + 1) >= unsigned(Size)) return false;
        int k = Count + 1;
        while (k >= 2 && double(Heap[k / 2]->Priority) > double(node.Priority)) {
            Heap[k] = Heap[k / 2];
            k /= 2;
        }
        Heap[k] = &node;
        ++Count;
        return true;
    }

    T* Extract_Min() {
        if (Count == 0) return nullptr;
        T* top = Heap[1];
        Heap[1] = Heap[Count];
        Heap[Count] = nullptr;
        --Count;
        if (Count >= 2) Heapify(1);
        return top;
    }

    // Sinks the node in `slot`; on equal keys the parent stays and the left child wins.
    void Heapify(int slot) {
        for (;;) {
            int best = slot;
            int const left = 2 * slot;
            if (left <= Count && double(Heap[left]->Priority) < double(Heap[slot]->Priority)) best = left;
            if (left + 1 <= Count && double(Heap[left + 1]->Priority) < double(Heap[best]->Priority))
                best = left + 1;
            if (best == slot) return;
            T* swap = Heap[slot];
            Heap[slot] = Heap[best];
            Heap[best] = swap;
            slot = best;
        }
    }

    // Pushes `node` and takes the cheapest out in one step.
    T* Replace_Root(T& node) {
        if (Count == 0) return &node;
        if (double(node.Priority) < double(Heap[1]->Priority)) return &node;
        T* top = Heap[1];
        Heap[1] = &node;
        if (Count > 1) Heapify(1);
        return top;
    }

    // Takes out the first node in slot order on the same cell, whatever its priority.
    bool Remove_Matching(T const& key) {
        if (Count < 1) return false;
        int match = 0;
        for (int i = 1; i <= Count; ++i) {
            if (Heap[i]->Position == key.Position) {
                match = i;
                break;
            }
        }
        if (match == 0) return false;
        if (match == Count) {
            --Count;
            return true;
        }
        T* last = Heap[Count];
        --Count;
        if (match != 1 && !(double(last->Priority) > double(Heap[match / 2]->Priority))) {
            int k = match;
            while (k >= 2 && double(Heap[k / 2]->Priority) > double(last->Priority)) {
                Heap[k] = Heap[k / 2];
                k /= 2;
            }
            Heap[k] = last;
        } else {
            Heap[match] = last;
            Heapify(match);
        }
        return true;
    }

    // Count, Size, then one pool index per slot 0 to Size - 1; unused slots are written as 0.
    bool Save(IStream* stream, T const* pool) const {
        if (stream == nullptr) return false;
        if (!Put(stream, Count) || !Put(stream, Size)) return false;
        for (int i = 0; i < Size; ++i) {
            int index = (i >= 1 && i <= Count && Heap[i] != nullptr) ? int(Heap[i] - pool) : 0;
            if (!Put(stream, index)) return false;
        }
        return true;
    }

    // A record for another size, a count the queue cannot hold or an index outside the pool of
    // `pool_count` nodes (the queue's size when not given) leaves the queue empty and fails.
    bool Load(IStream* stream, T* pool, int pool_count = -1) {
        if (pool_count < 0) pool_count = Size;
        int count = 0;
        int size = 0;
        bool good = stream != nullptr && Get(stream, count) && Get(stream, size) && size == Size &&
                    count >= 0 && count < Size;
        for (int i = 0; good && i < Size; ++i) {
            int index = 0;
            if (!Get(stream, index)) {
                good = false;
            } else if (i >= 1 && i <= count) {
                if (index < 0 || index >= pool_count || pool == nullptr)
                    good = false;
                else
                    Heap[i] = pool + index;
            }
        }
        if (!good) {
            for (int i = 0; i <= (Size > 0 ? Size : 0); ++i) Heap[i] = nullptr;
            Count = 0;
            return false;
        }
        Heap[0] = nullptr;
        for (int i = count + 1; i <= Size; ++i) Heap[i] = nullptr;
        Count = count;
        return true;
    }

    int Count;
    int Size;
    T** Heap;

private:
    static bool Put(IStream* stream, int value) {
        ULONG put = 0;
        return SUCCEEDED(tv2port::typed_write(stream, &value, sizeof value, &put)) && put == sizeof value;
    }
    static bool Get(IStream* stream, int& value) {
        ULONG got = 0;
        return SUCCEEDED(tv2port::typed_read(stream, &value, sizeof value, &got)) && got == sizeof value;
    }
};
