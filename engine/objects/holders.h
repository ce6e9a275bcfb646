// Back-references from each thing to the fields that name it, so that a thing's end can be told
// to the listeners holding it, in their list's order, without asking every listener.
//
// A `Tracked<T>` field is a plain pointer in size and bytes (images and saved layouts stay as they
// are); its writes file the field under what it names. The index may keep a field under a thing
// it no longer names (a raw write, a field that ended with its holder): every question reads the
// field again, so such an entry costs a look and never answers wrongly. What it must never lack
// is a field naming the thing, so whatever writes a field's bytes without it (a load's image and
// fix-ups) files the field again through `Refile`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// Every tracked field, filed under what it names.
class HolderIndex {
public:
    // The field at `field` was written to name `thing` (nothing is filed under null): it is
    // filed under it alone, whatever it was filed under before.
    static void File(void const* field, void const* thing);
    // The field no longer names `thing` (when filed under another, it stays there).
    static void Unfile(void const* field, void const* thing);
    // The fields filed under the thing, some of which may name another by now.
    static std::vector<void const*> const& Filed(void const* thing);
    // Whether the field is filed under the thing.
    static bool Is_Filed(void const* field, void const* thing);
    // Forgets every filed field.
    static void Clear();
    // Whether each answer the engine takes from the index is weighed against the walk over the
    // whole list (TV2_NATIVE_CHECK_HOLDERS set, or a suite's own choice): a difference is written
    // and ends the program.
    static bool& Checked();

private:
    // Where a field is filed: under which thing, at which entry of its list.
    struct Slot {
        void const* thing;
        size_t at;
    };
    struct State {
        std::unordered_map<void const*, std::vector<void const*>> fields;
        std::unordered_map<void const*, Slot> slots;
    };
    static State& The();
};

// The listeners of one list, by address and by place: the fields filed under a thing that lie in
// one of them name its holders.
class ListenerOrder {
public:
    // A listener `size` bytes from `start`, given the next place in the list's order: the list
    // only adds at its end and keeps its order as entries leave.
    void Join(void const* start, size_t size);
    void Leave(void const* start);
    // The list as it stands now, in order (after a load, or anything that reordered it); those
    // it no longer has keep their order after it.
    void Renumber(void const* const* listeners, size_t count);
    // A listener asked of every end, whatever its fields name (one whose answer rests on more
    // than its pointers, or of a kind whose fields are not tracked), or no longer.
    void Ask_Always(void const* start, bool always);
    // Whether the address lies within a listener, and which; its place in the list.
    void const* Owner(void const* field, size_t* place = nullptr) const;

    // The first listener after `after` in the list's order (SIZE_MAX: from the start) one of
    // whose filed fields names the thing now, or that is asked of every end, or null; `place`
    // receives its place. Asked again after each one told, it finds those that took the thing
    // up meanwhile, as the walk over the whole list would reach them.
    void const* Next_Holder(void const* thing, size_t after, size_t* place) const;
    // Every listener holding the thing now or asked of every end, in the list's order.
    std::vector<void const*> Holders(void const* thing) const;

    // How many listeners it knows: a list of another length has changed unseen.
    size_t Count() const { return Listeners.size(); }
    // How many of them are asked of every end.
    size_t Always_Count() const { return Always.size(); }

    // Forgets every listener.
    void Clear();

private:
    struct Listener {
        size_t size;
        size_t place;
        bool always;
    };
    std::map<uintptr_t, Listener> Listeners;
    // Those asked of every end, by place.
    std::map<size_t, void const*> Always;
    size_t NextPlace = 0;
};

// A pointer field whose writes keep the index.
template <class T> class Tracked {
public:
    Tracked() noexcept = default;
    Tracked(T* pointer) : Pointer(pointer) { HolderIndex::File(this, Pointer); }
    Tracked(Tracked const& other) : Tracked(other.Pointer) {}
    ~Tracked() { HolderIndex::Unfile(this, Pointer); }

    // Filed whether or not it named the thing already: raw bytes may have put it there unfiled.
    Tracked& operator=(T* pointer) {
        Pointer = pointer;
        HolderIndex::File(this, Pointer);
        return *this;
    }
    Tracked& operator=(Tracked const& other) { return *this = other.Pointer; }

    operator T*() const { return Pointer; }
    T* operator->() const { return Pointer; }
    T* Get() const { return Pointer; }

    // The bytes themselves, for a reader that writes the image: `Refile` once it is done.
    T*& Raw() { return Pointer; }
    void Refile() { HolderIndex::File(this, Pointer); }

private:
    T* Pointer = nullptr;
};
