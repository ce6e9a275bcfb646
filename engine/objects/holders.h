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
#include <type_traits>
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
    // What a field asked of every end while it is set is filed under (`Tracked<T, true>`).
    static void const* Always_Key();

    // A listener, at any address within it, may hold the thing among the entries of a list of
    // its own (a list's entries are no tracked fields): it is asked of the thing's ends until the
    // thing is gone. Entries are never read again, only their listeners asked.
    static void Note(void const* within, void const* thing);
    static std::vector<void const*> const& Noted(void const* thing);
    // The thing is gone: what is made at its address later is noted afresh.
    static void Forget_Noted(void const* thing);

    // The things whose ends are being told, innermost last, and how often since the start a field
    // was filed under one of them or under `Always_Key`, an entry noted under one, or a listener
    // made one asked of every end: a telling that took its holders once takes them again when
    // this moved, since a listener told may have given the thing to another.
    static void Watch(void const* thing);
    static void Unwatch();
    static unsigned long long Changes();
    static void Changed();

    // Forgets every filed field and noted entry.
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
    struct Noted_Entries {
        std::vector<void const*> within;
        // Past this many the entries are made unique again: a list refilled every frame notes
        // the same listener over and over.
        size_t bound = 16;
    };
    struct State {
        std::unordered_map<void const*, std::vector<void const*>> fields;
        std::unordered_map<void const*, Slot> slots;
        std::unordered_map<void const*, Noted_Entries> noted;
        std::vector<void const*> watched;
        unsigned long long changes = 0;
    };
    static bool Watched(State const& state, void const* thing);
    static State& The();
};

// The listeners of one list, by address and by place: the fields filed under a thing that lie in
// one of them name its holders.
class ListenerOrder {
public:
    // A listener `size` bytes from `start`, given the next place in the list's order: the list
    // only adds at its end and keeps its order as entries leave. One of size 0 owns no field.
    void Join(void const* start, size_t size);
    void Leave(void const* start);
    // The list as it stands now, in order (after a load, or anything that reordered it); those
    // it no longer has keep their order after it.
    void Renumber(void const* const* listeners, size_t count);
    // A listener asked of every end, whatever its fields name (one whose answer rests on more
    // than its pointers, or of a kind whose fields are not tracked), or no longer.
    void Ask_Always(void const* start, bool always);
    // Whether the listener starting there is one of them.
    bool Has(void const* start) const { return Listeners.count(reinterpret_cast<uintptr_t>(start)) != 0; }
    // Whether the address lies within a listener, and which; its place in the list.
    void const* Owner(void const* field, size_t* place = nullptr) const;

    // The first listener after `after` in the list's order (SIZE_MAX: from the start) one of
    // whose filed fields names the thing now, or that is asked of every end, or null; `place`
    // receives its place. Asked again after each one told, it finds those that took the thing
    // up meanwhile, as the walk over the whole list would reach them. Besides the fields, those
    // whose fields filed under `Always_Key` are set, those that noted the thing, and `also` (a
    // listener told of its own end) are among them.
    void const* Next_Holder(void const* thing, size_t after, size_t* place, void const* also = nullptr) const;
    // Every listener holding the thing now or asked of every end, in the list's order.
    std::vector<void const*> Holders(void const* thing) const;
    // Those of them after the place `after` (SIZE_MAX: all), and `also`, each with its place, in
    // the list's order.
    std::vector<std::pair<size_t, void const*>> Holders_After(void const* thing, size_t after,
                                                              void const* also = nullptr) const;
    // Whether the listener starting there is still the one that stood at the place.
    bool Is_At(void const* start, size_t place) const;
    // The place of the listener starting there; false when it is none of them.
    bool Place_Of(void const* start, size_t* place) const;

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

// A pointer field whose writes keep the index. One `Always` is filed under `Always_Key` while it
// is set, whatever it names: its holder is asked of every end then (what it hands ends to).
template <class T, bool Always = false> class Tracked {
public:
    Tracked() noexcept = default;
    Tracked(T* pointer) : Pointer(pointer) { Refile(); }
    Tracked(Tracked const& other) : Tracked(other.Pointer) {}
    ~Tracked() { HolderIndex::Unfile(this, Key()); }

    // Filed whether or not it named the thing already: raw bytes may have put it there unfiled.
    Tracked& operator=(T* pointer) {
        Pointer = pointer;
        Refile();
        return *this;
    }
    Tracked& operator=(Tracked const& other) { return *this = other.Pointer; }

    operator T*() const { return Pointer; }
    // To a class made from T, as a plain pointer's `static_cast` would.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    explicit operator U*() const {
        return static_cast<U*>(Pointer);
    }
    T* operator->() const { return Pointer; }
    T& operator*() const { return *Pointer; }
    T* Get() const { return Pointer; }

    // The bytes themselves, for a reader that writes the image: `Refile` once it is done.
    T*& Raw() { return Pointer; }
    void Refile() { HolderIndex::File(this, Key()); }

private:
    void const* Key() const {
        if constexpr (Always)
            return Pointer != nullptr ? HolderIndex::Always_Key() : nullptr;
        else
            return Pointer;
    }
    T* Pointer = nullptr;
};

// An entry put on one of a listener's own lists (at any address within it), noted when it is
// a thing that ends through the object list.
template <class Thing> void Note_Listed(void const* listener, Thing const* thing) {
    if (thing != nullptr && thing->Is_Object_Kind()) HolderIndex::Note(listener, thing);
}

// A pointer field's bytes, tracked or not, for a load's fix-ups: the load files them again after.
template <class T> T*& Raw_Of(T*& pointer) {
    return pointer;
}
template <class T, bool Always> T*& Raw_Of(Tracked<T, Always>& pointer) {
    return pointer.Raw();
}
