// The index of the fields that name each thing, and the listeners they lie in.
#include "objects/holders.h"

#include <algorithm>
#include <cstring>

HolderIndex::State& HolderIndex::The() {
    // Fields of objects with static storage leave after any static index would have: it stays.
    static State* const state = new State;
    return *state;
}

void HolderIndex::File(void const* field, void const* thing) {
    State& state = The();
    auto const slot = state.slots.find(field);
    if (slot != state.slots.end()) {
        if (slot->second.thing == thing) return;
        // Filed under what its bytes named before a raw write: that entry goes.
        Unfile(field, slot->second.thing);
    }
    if (thing == nullptr) return;
    std::vector<void const*>& filed = state.fields[thing];
    state.slots[field] = {thing, filed.size()};
    filed.push_back(field);
}

void HolderIndex::Unfile(void const* field, void const* thing) {
    if (thing == nullptr) return;
    State& state = The();
    auto const slot = state.slots.find(field);
    if (slot == state.slots.end() || slot->second.thing != thing) return;
    size_t const at = slot->second.at;
    state.slots.erase(slot);
    auto const found = state.fields.find(thing);
    std::vector<void const*>& filed = found->second;
    // The last entry takes the leaving one's place, whatever the bucket's size.
    if (at + 1 != filed.size()) {
        filed[at] = filed.back();
        state.slots[filed[at]].at = at;
    }
    filed.pop_back();
    if (filed.empty()) state.fields.erase(found);
}

std::vector<void const*> const& HolderIndex::Filed(void const* thing) {
    static std::vector<void const*> const none;
    auto const& fields = The().fields;
    auto const found = fields.find(thing);
    return found == fields.end() ? none : found->second;
}

bool HolderIndex::Is_Filed(void const* field, void const* thing) {
    std::vector<void const*> const& filed = Filed(thing);
    return std::find(filed.begin(), filed.end(), field) != filed.end();
}

void HolderIndex::Join(void const* start, size_t size) {
    Leave(start);
    State& state = The();
    state.listeners[reinterpret_cast<uintptr_t>(start)] = {size, state.next_place++, false};
}

void HolderIndex::Leave(void const* start) {
    State& state = The();
    auto const found = state.listeners.find(reinterpret_cast<uintptr_t>(start));
    if (found == state.listeners.end()) return;
    if (found->second.always) state.always.erase(found->second.place);
    state.listeners.erase(found);
}

void HolderIndex::Ask_Always(void const* start, bool always) {
    State& state = The();
    auto const found = state.listeners.find(reinterpret_cast<uintptr_t>(start));
    if (found == state.listeners.end() || found->second.always == always) return;
    found->second.always = always;
    if (always)
        state.always.emplace(found->second.place, start);
    else
        state.always.erase(found->second.place);
}

void HolderIndex::Renumber(void const* const* listeners, size_t count) {
    State& state = The();
    std::vector<std::pair<size_t, Listener*>> unlisted;
    for (size_t i = 0; i < count; ++i) {
        auto const found = state.listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        if (found == state.listeners.end()) continue;
        found->second.place = SIZE_MAX;
    }
    for (auto& [start, listener] : state.listeners)
        if (listener.place != SIZE_MAX) unlisted.emplace_back(listener.place, &listener);
    size_t place = 0;
    for (size_t i = 0; i < count; ++i) {
        auto const found = state.listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        if (found != state.listeners.end() && found->second.place == SIZE_MAX) found->second.place = place++;
    }
    // Those the list no longer has keep their order, after it.
    std::sort(unlisted.begin(), unlisted.end(),
              [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto& [old, listener] : unlisted) listener->place = place++;
    state.next_place = place;
    state.always.clear();
    for (auto const& [start, listener] : state.listeners)
        if (listener.always) state.always.emplace(listener.place, reinterpret_cast<void const*>(start));
}

void const* HolderIndex::Owner(void const* field, size_t* place) {
    auto const& listeners = The().listeners;
    uintptr_t const at = reinterpret_cast<uintptr_t>(field);
    auto found = listeners.upper_bound(at);
    if (found == listeners.begin()) return nullptr;
    --found;
    if (at - found->first >= found->second.size) return nullptr;
    if (place != nullptr) *place = found->second.place;
    return reinterpret_cast<void const*>(found->first);
}

void const* HolderIndex::Next_Holder(void const* thing, size_t after, size_t* place) {
    void const* best = nullptr;
    size_t best_place = SIZE_MAX;
    for (void const* field : Filed(thing)) {
        size_t at = 0;
        void const* const owner = Owner(field, &at);
        if (owner == nullptr || (after != SIZE_MAX && at <= after) || (best != nullptr && at >= best_place))
            continue;
        // Read again: the entry may be one the field has since left.
        void const* named = nullptr;
        std::memcpy(&named, field, sizeof named);
        if (named != thing) continue;
        best = owner;
        best_place = at;
    }
    auto const& always = The().always;
    auto const next = after == SIZE_MAX ? always.begin() : always.upper_bound(after);
    if (next != always.end() && (best == nullptr || next->first < best_place)) {
        best = next->second;
        best_place = next->first;
    }
    if (place != nullptr) *place = best_place;
    return best;
}

std::vector<void const*> HolderIndex::Holders(void const* thing) {
    std::vector<std::pair<size_t, void const*>> found;
    for (void const* field : Filed(thing)) {
        size_t at = 0;
        void const* const owner = Owner(field, &at);
        void const* named = nullptr;
        if (owner != nullptr) std::memcpy(&named, field, sizeof named);
        if (named == thing) found.emplace_back(at, owner);
    }
    for (auto const& [at, listener] : The().always) found.emplace_back(at, listener);
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<void const*> holders;
    for (auto const& [at, owner] : found) holders.push_back(owner);
    return holders;
}

void HolderIndex::Clear() {
    State& state = The();
    state.fields.clear();
    state.slots.clear();
    state.listeners.clear();
    state.always.clear();
    state.next_place = 0;
}
