// The lookup of a type by name that every type class shares: "none" gives none, otherwise the
// first type of that name in the class's list, or a new one. A name index per class answers the
// first record, so that reading thousands of types stays linear.
#pragma once

#include <strings.h>

#include <cctype>
#include <new>
#include <string>
#include <unordered_map>

#include "foundation/vector.h"

// Identifiers hold 24 characters: a longer name is compared cut to them, so that it finds the
// type it made. Case is ignored.
constexpr int TYPE_NAME_LENGTH = 24;
bool Same_Type_Name(char const* id, char const* name);
bool Is_None_Name(char const* name);
unsigned Type_Name_Hash(char const* name);

// Raised whenever the identifiers of existing types may have changed (a loaded game overwrites
// them); every index then builds itself again.
extern unsigned TypeNamesGeneration;

// The list position of the first type of each identifier in one class's list. It follows the list
// as it grows by appending; a type leaving the list, or renamed, calls Forget, and the next
// lookup builds the index again.
template <class T> class TypeNameIndex {
public:
    TypeNameIndex() = default;
    TypeNameIndex(TypeNameIndex const&) = delete;
    TypeNameIndex& operator=(TypeNameIndex const&) = delete;
    ~TypeNameIndex() { delete[] Slots; }

    // The position of the first type of the name, -1 for none.
    int Find(DynamicVectorClass<T*> const& list, char const* name) {
        if (name == nullptr) return -1;
        if (Stale || Generation != TypeNamesGeneration || Indexed > list.Count()) Restart();
        while (Indexed < list.Count() && !Stale) Insert(list, Indexed++);
        if (Stale) return Scan(list, name); // no memory for the index
        unsigned const hash = Type_Name_Hash(name);
        unsigned const mask = unsigned(SlotCount - 1);
        for (unsigned at = hash & mask;; at = (at + 1) & mask) {
            Slot const& slot = Slots[at];
            if (slot.Position < 0) return -1;
            if (slot.Hash == hash && Same_Type_Name(list[slot.Position]->IDName, name)) return slot.Position;
        }
    }

    void Forget() { Stale = true; }

private:
    struct Slot {
        int Position;
        unsigned Hash;
    };

    static int Scan(DynamicVectorClass<T*> const& list, char const* name) {
        for (int i = 0; i < list.Count(); ++i) {
            if (list[i] != nullptr && Same_Type_Name(list[i]->IDName, name)) return i;
        }
        return -1;
    }

    void Restart() {
        delete[] Slots;
        Slots = nullptr;
        SlotCount = 0;
        Used = 0;
        Indexed = 0;
        Stale = false;
        Generation = TypeNamesGeneration;
        Grow();
    }

    // Only the first type of an identifier is kept.
    void Insert(DynamicVectorClass<T*> const& list, int position) {
        T const* type = list[position];
        if (type == nullptr) return;
        if ((Used + 1) * 2 > SlotCount && !Grow()) return;
        unsigned const hash = Type_Name_Hash(type->IDName);
        unsigned const mask = unsigned(SlotCount - 1);
        for (unsigned at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = Slots[at];
            if (slot.Position < 0) {
                slot = Slot{position, hash};
                ++Used;
                return;
            }
            if (slot.Hash == hash && Same_Type_Name(list[slot.Position]->IDName, type->IDName)) return;
        }
    }

    // Doubles the table; on no memory the index goes stale and lookups scan the list.
    bool Grow() {
        int const count = SlotCount == 0 ? 64 : SlotCount * 2;
        Slot* slots = new (std::nothrow) Slot[size_t(count)];
        if (slots == nullptr) {
            Stale = true;
            return false;
        }
        for (int i = 0; i < count; ++i) slots[i] = Slot{-1, 0};
        unsigned const mask = unsigned(count - 1);
        for (int i = 0; i < SlotCount; ++i) {
            if (Slots[i].Position < 0) continue;
            unsigned at = Slots[i].Hash & mask;
            while (slots[at].Position >= 0) at = (at + 1) & mask;
            slots[at] = Slots[i];
        }
        delete[] Slots;
        Slots = slots;
        SlotCount = count;
        return true;
    }

    Slot* Slots = nullptr;
    int SlotCount = 0;
    int Used = 0;
    int Indexed = 0; // how many of the list's first entries are in the index
    bool Stale = true;
    unsigned Generation = 0;
};

// The first position of a type whose identifier or given name is the text, whole and case
// ignored: the From_Name of the types that answer to either. A scenario's thousands of events and
// AI triggers each name a team type; a scan for each would cost their product. Built again on the
// next lookup after the list grows or shrinks, a type is read or loaded (Forget), or a loaded game
// changes the identifiers.
template <class T> class EitherNameIndex {
public:
    int Find(DynamicVectorClass<T*> const& list, char const* name) {
        if (name == nullptr) return -1;
        if (Stale || Indexed != list.Count() || Generation != TypeNamesGeneration) Build(list);
        Folded(name, Key);
        auto const found = First.find(Key);
        if (found == First.end()) return -1;
        int const at = found->second;
        // A name changed behind the index's back: the scan still gives the answer.
        if (at < list.Count() && Matches(list[at], name)) return at;
        Stale = true;
        return Scan(list, name);
    }

    void Forget() { Stale = true; }

private:
    static bool Matches(T const* type, char const* name) {
        return type != nullptr && (strcasecmp(type->IDName, name) == 0 || strcasecmp(type->Name, name) == 0);
    }

    static int Scan(DynamicVectorClass<T*> const& list, char const* name) {
        for (int i = 0; i < list.Count(); i++)
            if (Matches(list[i], name)) return i;
        return -1;
    }

    static void Folded(char const* text, std::string& into) {
        into.assign(text);
        for (char& c : into) c = char(std::tolower(static_cast<unsigned char>(c)));
    }

    void Build(DynamicVectorClass<T*> const& list) {
        First.clear();
        First.reserve(size_t(list.Count()) * 2);
        for (int i = 0; i < list.Count(); i++) {
            T const* type = list[i];
            if (type == nullptr) continue;
            Folded(type->IDName, Key);
            First.emplace(Key, i);
            Folded(type->Name, Key);
            First.emplace(Key, i);
        }
        Indexed = list.Count();
        Generation = TypeNamesGeneration;
        Stale = false;
    }

    std::unordered_map<std::string, int> First;
    std::string Key;
    int Indexed = 0;
    unsigned Generation = 0;
    bool Stale = true;
};

// The shared Find_Or_Make of the type classes: none for "none" and "<none>", the first type of
// the name, or a new one, which enters the list itself.
template <class T>
T* TFind_Or_Make(DynamicVectorClass<T*> const& list, TypeNameIndex<T>& index, char const* name) {
    if (name == nullptr || Is_None_Name(name)) return nullptr;
    int const position = index.Find(list, name);
    if (position >= 0) return list[position];
    return new T(name);
}

// The position in the list of the first type of the name; -1 for none.
template <class T>
int TFrom_Name(DynamicVectorClass<T*> const& list, TypeNameIndex<T>& index, char const* name) {
    return index.Find(list, name);
}
