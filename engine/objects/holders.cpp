// The index of the fields that name each thing, and the listeners they lie in.
#include "objects/holders.h"

#include <algorithm>
#include <cstdlib>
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

bool& HolderIndex::Checked() {
    static bool checked = std::getenv("TV2_NATIVE_CHECK_HOLDERS") != nullptr;
    return checked;
}

void HolderIndex::Clear() {
    State& state = The();
    state.fields.clear();
    state.slots.clear();
}

void ListenerOrder::Join(void const* start, size_t size) {
    Leave(start);
    Listeners[reinterpret_cast<uintptr_t>(start)] = {size, NextPlace++, false};
}

void ListenerOrder::Leave(void const* start) {
    auto const found = Listeners.find(reinterpret_cast<uintptr_t>(start));
    if (found == Listeners.end()) return;
    if (found->second.always) Always.erase(found->second.place);
    Listeners.erase(found);
}

void ListenerOrder::Ask_Always(void const* start, bool always) {
    auto const found = Listeners.find(reinterpret_cast<uintptr_t>(start));
    if (found == Listeners.end() || found->second.always == always) return;
    found->second.always = always;
    if (always)
        Always.emplace(found->second.place, start);
    else
        Always.erase(found->second.place);
}

void ListenerOrder::Renumber(void const* const* listeners, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        auto const found = Listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        if (found != Listeners.end()) found->second.place = SIZE_MAX;
    }
    std::vector<std::pair<size_t, Listener*>> unlisted;
    for (auto& [start, listener] : Listeners)
        if (listener.place != SIZE_MAX) unlisted.emplace_back(listener.place, &listener);
    size_t place = 0;
    for (size_t i = 0; i < count; ++i) {
        auto const found = Listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        if (found != Listeners.end() && found->second.place == SIZE_MAX) found->second.place = place++;
    }
    std::sort(unlisted.begin(), unlisted.end(),
              [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto& [old, listener] : unlisted) listener->place = place++;
    NextPlace = place;
    Always.clear();
    for (auto const& [start, listener] : Listeners)
        if (listener.always) Always.emplace(listener.place, reinterpret_cast<void const*>(start));
}

void const* ListenerOrder::Owner(void const* field, size_t* place) const {
    uintptr_t const at = reinterpret_cast<uintptr_t>(field);
    auto found = Listeners.upper_bound(at);
    if (found == Listeners.begin()) return nullptr;
    --found;
    if (at - found->first >= found->second.size) return nullptr;
    if (place != nullptr) *place = found->second.place;
    return reinterpret_cast<void const*>(found->first);
}

namespace {

// The word a filed field holds now.
void const* Holders_Word(void const* field) {
    void const* named = nullptr;
    std::memcpy(&named, field, sizeof named);
    return named;
}

} // namespace

void const* ListenerOrder::Next_Holder(void const* thing, size_t after, size_t* place) const {
    void const* best = nullptr;
    size_t best_place = SIZE_MAX;
    for (void const* field : HolderIndex::Filed(thing)) {
        size_t at = 0;
        void const* const owner = Owner(field, &at);
        if (owner == nullptr || (after != SIZE_MAX && at <= after) || (best != nullptr && at >= best_place))
            continue;
        // Read again: the entry may be one the field has since left.
        if (Holders_Word(field) != thing) continue;
        best = owner;
        best_place = at;
    }
    auto const next = after == SIZE_MAX ? Always.begin() : Always.upper_bound(after);
    if (next != Always.end() && (best == nullptr || next->first < best_place)) {
        best = next->second;
        best_place = next->first;
    }
    if (place != nullptr) *place = best_place;
    return best;
}

std::vector<void const*> ListenerOrder::Holders(void const* thing) const {
    std::vector<std::pair<size_t, void const*>> found;
    for (void const* field : HolderIndex::Filed(thing)) {
        size_t at = 0;
        void const* const owner = Owner(field, &at);
        if (owner != nullptr && Holders_Word(field) == thing) found.emplace_back(at, owner);
    }
    for (auto const& [at, listener] : Always) found.emplace_back(at, listener);
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<void const*> holders;
    for (auto const& [at, owner] : found) holders.push_back(owner);
    return holders;
}

void ListenerOrder::Clear() {
    Listeners.clear();
    Always.clear();
    NextPlace = 0;
}
