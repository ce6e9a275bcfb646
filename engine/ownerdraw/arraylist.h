// The owner-draw layer's growable array: insertion and removal anywhere, clamped positions, sorted
// insertion, a capacity that doubles when full and halves when a third full, never below 10.
#pragma once

#include <cstring>
#include <new>
#include <utility>

template <class T> class ArrayList {
public:
    ArrayList() : count(0), capacity(0), items(nullptr) {}
    ArrayList(ArrayList const& other) : ArrayList() { Append_All(other); }
    ArrayList(ArrayList&& other) noexcept : count(other.count), capacity(other.capacity), items(other.items) {
        other.count = 0;
        other.capacity = 0;
        other.items = nullptr;
    }
    ~ArrayList() {
        Destroy_All();
        Free(items);
    }
    ArrayList& operator=(ArrayList const& other) {
        if (this != &other) {
            Destroy_All();
            Append_All(other);
        }
        return *this;
    }
    ArrayList& operator=(ArrayList&& other) noexcept {
        if (this != &other) {
            Destroy_All();
            Free(items);
            count = other.count;
            capacity = other.capacity;
            items = other.items;
            other.count = 0;
            other.capacity = 0;
            other.items = nullptr;
        }
        return *this;
    }

    // An index above the count appends; a negative one inserts at the head.
    bool add(T const& item, int index) {
        T copy(item); // the item may be one of ours, and growing moves it
        if (index > count) index = count;
        if (index < 0) index = 0;
        if (count >= capacity) Relocate(Grown_Capacity());
        if (index == count) {
            new (items + count) T(std::move(copy));
        } else {
            new (items + count) T(std::move(items[count - 1]));
            for (int i = count - 1; i > index; i--) items[i] = std::move(items[i - 1]);
            items[index] = std::move(copy);
        }
        count++;
        return true;
    }
    bool addHead(T const& item) { return add(item, 0); }
    bool addTail(T const& item) { return add(item, count); }
    bool addSortedAsc(T const& item) { return add(item, _sortedLookup(item, true)); }
    bool addSortedDes(T const& item) { return add(item, _sortedLookup(item, false)); }

    // The index is clamped into the list: a negative one removes the first, a large one the last.
    bool remove(int index) {
        if (count == 0) return false;
        index = Clamped(index);
        for (int i = index; i < count - 1; i++) items[i] = std::move(items[i + 1]);
        items[count - 1].~T();
        count--;
        shrinkVector();
        return true;
    }
    bool remove(T& item, int index) {
        if (index < 0 || index >= count) return false;
        item = std::move(items[index]);
        return remove(index);
    }
    bool removeHead(T& item) { return remove(item, 0); }
    bool removeTail(T& item) { return remove(item, count - 1); }

    bool replace(T const& item, int index) {
        if (count == 0) return false;
        T copy(item);
        items[Clamped(index)] = std::move(copy);
        return true;
    }
    bool get(T& item, int index) const {
        if (index < 0 || index >= count) return false;
        item = items[index];
        return true;
    }
    bool getHead(T& item) const { return get(item, 0); }
    bool getTail(T& item) const { return get(item, count - 1); }
    bool getPointer(T*& pointer, int index) {
        if (index < 0 || index >= count) return false;
        pointer = items + index;
        return true;
    }

    bool setSize(int n, T const& fill) {
        if (n < 0) return false;
        T const copy(fill);
        if (capacity < n) Relocate(n * 2 > 10 ? n * 2 : 10);
        while (count > n) items[--count].~T();
        while (count < n) new (items + count++) T(copy);
        shrinkVector();
        return true;
    }
    // Only a full list grows.
    bool growVector() {
        if (count < capacity) return false;
        Relocate(Grown_Capacity());
        return true;
    }
    bool shrinkVector() {
        if (capacity < 3 * count) return false;
        int const smaller = capacity / 2 > 10 ? capacity / 2 : 10;
        if (smaller >= capacity) return false;
        Relocate(smaller);
        return true;
    }

    // Where a sorted insertion puts the value: at an equal element met by the search, else before
    // the first element that the value does not go after.
    int _sortedLookup(T const& value, bool ascending) const {
        if (count == 0) return 0;
        auto before = [ascending](T const& a, T const& b) { return ascending ? a < b : b < a; };
        int lo = 0, hi = count - 1;
        for (;;) {
            int const mid = lo + (hi - lo) / 2;
            if (items[mid] == value) return mid;
            if (hi - lo <= 1) break;
            if (before(value, items[mid])) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        if (!before(items[lo], value)) return lo;
        if (!before(items[hi], value)) return hi;
        return hi + 1;
    }

    int count;
    int capacity;
    T* items;

private:
    int Grown_Capacity() const { return count * 2 > 10 ? count * 2 : 10; }
    int Clamped(int index) const { return index < 0 ? 0 : index >= count ? count - 1 : index; }

    // Elements own strings and lists of their own: they move with their own move, never as bytes.
    void Relocate(int new_capacity) {
        T* fresh = static_cast<T*>(::operator new(sizeof(T) * size_t(new_capacity)));
        std::memset(static_cast<void*>(fresh), 0, sizeof(T) * size_t(new_capacity));
        for (int i = 0; i < count; i++) {
            new (fresh + i) T(std::move(items[i]));
            items[i].~T();
        }
        Free(items);
        items = fresh;
        capacity = new_capacity;
    }
    static void Free(T* block) {
        if (block != nullptr) ::operator delete(static_cast<void*>(block));
    }
    void Destroy_All() {
        while (count > 0) items[--count].~T();
    }
    void Append_All(ArrayList const& other) {
        for (int i = 0; i < other.count; i++) addTail(other.items[i]);
    }
};
