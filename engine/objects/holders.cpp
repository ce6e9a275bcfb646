// The index of the fields that name each thing, and the listeners they lie in.
#include "objects/holders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Keeps two linked tables, from a thing to the fields filed under it and from a field back to its
// entry, so a field can be moved or dropped without searching. ListenerOrder adds the listeners'
// address ranges and their places: a query takes candidate fields from the index, finds the
// listener each lies in, reads the field's word again and orders what is left by place. All
// HolderIndex functions share one State, while each ListenerOrder has its own listeners. A
// listener must have joined before its fields can name it as a holder, and must leave before its
// memory goes, because fields inside a known range are read.
HolderIndex::State& HolderIndex::The() {
    // Fields of objects with static storage leave after any static index would have: it stays.
    static State* const state = new State;
    return *state;
}

void HolderIndex::File(void const* field, void const* thing) {
    State& state = The();
    auto const slot = state.slots.find(field);
    if (slot != state.slots.end()) {
        // A rewrite with the same value ends here, so it neither adds a second entry nor moves the
        // change count.
        if (slot->second.thing == thing) return;
        // Filed under what its bytes named before a raw write: that entry goes.
        Unfile(field, slot->second.thing);
    }
    // A field set to null has already lost its old entry above and gets no new one.
    if (thing == nullptr) return;
    if (Watched(state, thing)) state.changes++;
    std::vector<void const*>& filed = state.fields[thing];
    // The size is taken before the push, so it is the index the field is about to get. Unfile
    // relies on this number being exact.
    state.slots[field] = {thing, filed.size()};
    filed.push_back(field);
}

// Removes in constant time by swapping with the bucket's end. With [a, b, c] and a leaving, c
// moves to index 0, its slot is corrected to 0, and the bucket becomes [c, b]. Buckets therefore
// keep no order, and queries must sort by place.
void HolderIndex::Unfile(void const* field, void const* thing) {
    if (thing == nullptr) return;
    State& state = The();
    auto const slot = state.slots.find(field);
    // The field may have been filed under another thing since, and that entry must survive.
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
    // An empty bucket is erased, so Filed finds either no bucket or one with entries.
    if (filed.empty()) state.fields.erase(found);
}

// Answers with the live bucket, not a copy. Filing or unfiling under the same thing while walking
// it can invalidate the walk.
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

// The environment is read on the first call only. The reference lets a caller overwrite the answer
// afterwards.
bool& HolderIndex::Checked() {
    static bool checked = std::getenv("TV2_NATIVE_CHECK_HOLDERS") != nullptr;
    return checked;
}

void const* HolderIndex::Always_Key() {
    // Only the address matters: no other object can share it while the program runs, so it cannot
    // collide with a real thing.
    static char const key = 0;
    return &key;
}

bool HolderIndex::Watched(State const& state, void const* thing) {
    // Outside a telling nothing is watched, so filing does not move the count.
    if (state.watched.empty()) return false;
    // A field under this key makes its listener a holder of whatever is ending, so it counts for
    // every watched thing.
    if (thing == Always_Key()) return true;
    return std::find(state.watched.begin(), state.watched.end(), thing) != state.watched.end();
}

void HolderIndex::Watch(void const* thing) {
    The().watched.push_back(thing);
}

void HolderIndex::Unwatch() {
    State& state = The();
    // Takes off the innermost watch, so calls must nest with Watch like a stack.
    if (!state.watched.empty()) state.watched.pop_back();
}

unsigned long long HolderIndex::Changes() {
    return The().changes;
}

void HolderIndex::Changed() {
    The().changes++;
}

void HolderIndex::Note(void const* within, void const* thing) {
    if (thing == nullptr) return;
    State& state = The();
    // Counted before the duplicate test below, so noting a listener again under a watched thing
    // still moves the count.
    if (Watched(state, thing)) state.changes++;
    Noted_Entries& noted = state.noted[thing];
    std::vector<void const*>& entries = noted.within;
    // Catches only an immediate repeat; others stay until the list passes its bound.
    if (!entries.empty() && entries.back() == within) return;
    entries.push_back(within);
    if (entries.size() <= noted.bound) return;
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    // The bound grows with what survived, so sorting stays rare. The 17th entry passes the first
    // bound of 16; if 3 distinct ones remain, the next bound is 2 * 3 + 16 = 22.
    noted.bound = 2 * entries.size() + 16;
}

std::vector<void const*> const& HolderIndex::Noted(void const* thing) {
    static std::vector<void const*> const none;
    auto const& noted = The().noted;
    auto const found = noted.find(thing);
    return found == noted.end() ? none : found->second.within;
}

void HolderIndex::Forget_Noted(void const* thing) {
    The().noted.erase(thing);
}

// The watched things and the change count stay, so a telling under way can still take off its own
// watch and compare counts.
void HolderIndex::Clear() {
    State& state = The();
    state.fields.clear();
    state.slots.clear();
    state.noted.clear();
}

void ListenerOrder::Join(void const* start, size_t size) {
    // Joining again drops the old place and any entry in Always. The listener then stands last and
    // must ask for every end anew.
    Leave(start);
    Listeners[reinterpret_cast<uintptr_t>(start)] = {size, NextPlace++, false};
}

// The places of the others do not move, so a gap remains and a walk that remembers a place can go
// on from it.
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
    // Counted in both directions and whether or not anything is watched.
    HolderIndex::Changed();
    if (always)
        Always.emplace(found->second.place, start);
    else
        Always.erase(found->second.place);
}

// Gives listed listeners places from 0 and puts the rest behind them. With a, b, c at 0, 1, 2 and
// the list [c, a], c gets 0, a gets 1, b gets 2, and the next to join gets 3.
void ListenerOrder::Renumber(void const* const* listeners, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        auto const found = Listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        // SIZE_MAX marks a listener as listed but not yet placed. Only unmarked ones are gathered
        // as unlisted below.
        if (found != Listeners.end()) found->second.place = SIZE_MAX;
    }
    std::vector<std::pair<size_t, Listener*>> unlisted;
    for (auto& [start, listener] : Listeners)
        if (listener.place != SIZE_MAX) unlisted.emplace_back(listener.place, &listener);
    size_t place = 0;
    for (size_t i = 0; i < count; ++i) {
        auto const found = Listeners.find(reinterpret_cast<uintptr_t>(listeners[i]));
        // The mark is gone after the first hit, so a listener listed twice keeps its first place.
        // Unknown addresses use up no place.
        if (found != Listeners.end() && found->second.place == SIZE_MAX) found->second.place = place++;
    }
    std::sort(unlisted.begin(), unlisted.end(),
              [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto& [old, listener] : unlisted) listener->place = place++;
    NextPlace = place;
    // Always is keyed by place, so every old key may be wrong now.
    Always.clear();
    for (auto const& [start, listener] : Listeners)
        if (listener.always) Always.emplace(listener.place, reinterpret_cast<void const*>(start));
}

void const* ListenerOrder::Owner(void const* field, size_t* place) const {
    uintptr_t const at = reinterpret_cast<uintptr_t>(field);
    // This finds the first start beyond the address, so the entry before it is the only candidate.
    // Ranges must not overlap, or the nearer start hides the wider listener.
    auto found = Listeners.upper_bound(at);
    if (found == Listeners.begin()) return nullptr;
    --found;
    // The end is exclusive: with size 64, offset 63 is inside and offset 64 is not. Size 0 fails
    // even at the start itself.
    if (at - found->first >= found->second.size) return nullptr;
    if (place != nullptr) *place = found->second.place;
    return reinterpret_cast<void const*>(found->first);
}

namespace {

// The word a filed field holds now.
void const* Holders_Word(void const* field) {
    void const* named = nullptr;
    // Copied as bytes because the field's declared pointer type is not known here.
    std::memcpy(&named, field, sizeof named);
    return named;
}

} // namespace

// Makes one pass over all candidates and keeps the lowest place beyond `after`, without building a
// list.
void const* ListenerOrder::Next_Holder(void const* thing, size_t after, size_t* place, void const* also) const {
    void const* best = nullptr;
    size_t best_place = SIZE_MAX;
    // A field filed under `key` holds the thing while its word is `named` (or, with `set`, while
    // its word is set at all); an entry with no key is its listener's whatever it reads.
    auto const take = [&](void const* within, void const* named, bool set, bool read) {
        size_t at = 0;
        // The owner is looked up before the word is read: a stale entry may point into memory that
        // no known listener covers any more.
        void const* const owner = Owner(within, &at);
        if (owner == nullptr || (after != SIZE_MAX && at <= after) || (best != nullptr && at >= best_place))
            return;
        // Read again: the entry may be one the field has since left.
        if (read && (set ? Holders_Word(within) == nullptr : Holders_Word(within) != named)) return;
        best = owner;
        best_place = at;
    };
    for (void const* field : HolderIndex::Filed(thing)) take(field, thing, false, true);
    for (void const* field : HolderIndex::Filed(HolderIndex::Always_Key())) take(field, nullptr, true, true);
    for (void const* within : HolderIndex::Noted(thing)) take(within, nullptr, false, false);
    if (also != nullptr) take(also, nullptr, false, false);
    auto const next = after == SIZE_MAX ? Always.begin() : Always.upper_bound(after);
    // At an equal place it is the same listener, so nothing needs replacing.
    if (next != Always.end() && (best == nullptr || next->first < best_place)) {
        best = next->second;
        best_place = next->first;
    }
    // With no holder left this is SIZE_MAX, which as `after` would start from the beginning again.
    // Callers must stop on the null answer.
    if (place != nullptr) *place = best_place;
    return best;
}

std::vector<void const*> ListenerOrder::Holders(void const* thing) const {
    std::vector<void const*> holders;
    for (auto const& [at, owner] : Holders_After(thing, SIZE_MAX)) holders.push_back(owner);
    return holders;
}

bool ListenerOrder::Place_Of(void const* start, size_t* place) const {
    auto const found = Listeners.find(reinterpret_cast<uintptr_t>(start));
    if (found == Listeners.end()) return false;
    *place = found->second.place;
    return true;
}

bool ListenerOrder::Is_At(void const* start, size_t place) const {
    auto const found = Listeners.find(reinterpret_cast<uintptr_t>(start));
    // An address can be reused by a new listener, but Join gives that one a later place, so the
    // pair tells them apart until places are renumbered.
    return found != Listeners.end() && found->second.place == place;
}

// Takes a snapshot, unlike Next_Holder: later changes do not reach the returned list.
std::vector<std::pair<size_t, void const*>> ListenerOrder::Holders_After(void const* thing, size_t after,
                                                                         void const* also) const {
    std::vector<std::pair<size_t, void const*>> found;
    auto const later = [after](size_t at) { return after == SIZE_MAX || at > after; };
    auto const take = [&](void const* within, bool read, void const* named) {
        size_t at = 0;
        void const* const owner = Owner(within, &at);
        if (owner == nullptr || !later(at)) return;
        // A null `named` means that any set word will do, as for fields under Always_Key.
        if (read && (named == nullptr ? Holders_Word(within) == nullptr : Holders_Word(within) != named)) return;
        found.emplace_back(at, owner);
    };
    for (void const* field : HolderIndex::Filed(thing)) take(field, true, thing);
    for (void const* field : HolderIndex::Filed(HolderIndex::Always_Key())) take(field, true, nullptr);
    for (void const* within : HolderIndex::Noted(thing)) take(within, false, nullptr);
    if (also != nullptr) take(also, false, nullptr);
    for (auto at = after == SIZE_MAX ? Always.begin() : Always.upper_bound(after); at != Always.end(); ++at)
        found.emplace_back(at->first, at->second);
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // One listener may come in through several fields, a note and Always. Places are unique, so
    // its copies are adjacent after the sort.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void ListenerOrder::Clear() {
    Listeners.clear();
    Always.clear();
    NextPlace = 0;
}
