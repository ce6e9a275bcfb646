// The 32-bit identities that stand for pointers in a save of the Windows release, and the save
// index: one line per converted read or write, for comparing two saves.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "winport/original/original_image.h"
#include "winport/original/original_save.h"

namespace tv2port {
namespace {

constexpr uint32_t first_identity = 0x10000000u;

// Set once the identities are destroyed at exit, when objects of static storage that end later
// still forget theirs.
bool identities_gone = false;

// The identities by object: open addressing with linear probing, as a save looks up thousands of
// objects once each and a node for each would cost a cache miss more. Objects are never null.
class ObjectIds {
public:
    uint32_t* find(uintptr_t key) {
        if (count_ == 0) return nullptr;
        for (std::size_t at = home(key);; at = (at + 1) & mask()) {
            Slot& slot = slots_[at];
            if (slot.key == key) return &slot.id;
            if (slot.key == 0) return nullptr;
        }
    }
    std::size_t count(uintptr_t key) { return find(key) != nullptr ? 1 : 0; }
    // The identity held for the object, and whether it was added.
    std::pair<uint32_t*, bool> try_emplace(uintptr_t key, uint32_t id) {
        if (uint32_t* known = find(key)) return {known, false};
        if (2 * (count_ + 1) > slots_.size()) grow();
        std::size_t at = home(key);
        while (slots_[at].key != 0) at = (at + 1) & mask();
        slots_[at] = Slot{key, id};
        count_++;
        return {&slots_[at].id, true};
    }
    void erase(uintptr_t key) {
        if (count_ == 0) return;
        std::size_t at = home(key);
        while (slots_[at].key != key) {
            if (slots_[at].key == 0) return;
            at = (at + 1) & mask();
        }
        // Later slots of the run move back, so that no search stops at the hole.
        for (std::size_t next = (at + 1) & mask(); slots_[next].key != 0; next = (next + 1) & mask()) {
            const std::size_t wanted = home(slots_[next].key);
            // The slot may fill the hole when its home does not lie in (at, next].
            if (((next - wanted) & mask()) >= ((next - at) & mask())) {
                slots_[at] = slots_[next];
                at = next;
            }
        }
        slots_[at] = Slot{};
        count_--;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        uintptr_t key = 0;
        uint32_t id = 0;
    };
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(uintptr_t key) const {
        return std::size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.key != 0) try_emplace(slot.key, slot.id);
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

struct Identities {
    std::mutex lock;
    // Looked up for every pointer a save writes.
    ObjectIds by_object;
    // Every identity given or noted, with the objects holding it (none once they are gone), so
    // that a second holder is found without a search of every object.
    std::map<uint32_t, std::set<uintptr_t>> used;
    uint32_t next = first_identity;
    // Loads of Windows saves begun, and the one whose objects the map holds: the first note of a
    // later load starts a new game, whose addresses may be those of the game before.
    uint64_t loads = 0;
    uint64_t noted_load = 0;
    // The identities the pointer fields of the records of the last load were read with, by field:
    // a field that the load points at a target of no save (a text, a drawer made again) gives
    // that target the identity the file had for it, so that the game saved at once is the file.
    // Ordered: a record read again drops what was read at its place before.
    std::map<uintptr_t, uint32_t> read_fields;
    // The fields the load set to null that the file had set, and that no loader reads: written
    // with the identity they were read with while they stay null.
    std::unordered_set<uintptr_t> kept_fields;
    // The pointer fields of the record read last, where it was read, and its bytes there.
    std::vector<std::pair<const void*, uint32_t>> pending_fields;
    uintptr_t pending_place = 0;
    uint64_t pending_size = 0;
    // The plain fields of loaded records that the load set anew, by field: the bytes read and the
    // bytes the load set. Ordered, so that a record finds its own by its range.
    struct KeptValue {
        std::vector<uint8_t> read, set;
        // Whether the load's steps are over and `set` holds what they left.
        bool settled = false;
    };
    std::map<uintptr_t, KeptValue> kept_values;
    ~Identities() { identities_gone = true; }
};
Identities& identities() {
    static Identities ids;
    return ids;
}

// Whether no load left fields that are written as they were read (no read, kept or valued
// fields): each pointer of a record is then its object's identity alone, which a writer finds
// without the lock. Set, the lock held, after each change of those fields.
std::atomic<bool> identities_plain_now{true};

void settle_plain(Identities& ids) {
    identities_plain_now.store(ids.read_fields.empty() && ids.kept_fields.empty() && ids.kept_values.empty(),
                               std::memory_order_release);
}

struct SaveIndex {
    std::mutex lock;
    bool tried = false;
    std::FILE* file = nullptr;
    std::map<std::pair<uintptr_t, int>, uint64_t> totals;
};
SaveIndex& save_index() {
    static SaveIndex index;
    return index;
}

// Opens the index at its first use; true when it is on.
bool index_open(SaveIndex& index) {
    if (!index.tried) {
        index.tried = true;
        const char* path = std::getenv("TV2_NATIVE_SAVE_INDEX");
        if (path && *path) index.file = std::fopen(path, "w");
        save_index_off.store(index.file == nullptr, std::memory_order_release);
    }
    return index.file != nullptr;
}

} // namespace

namespace {

// The identity of a native object, the identities' lock held.
uint32_t pointer_id_held(Identities& ids, const void* pointer, uintptr_t key) {
    if (const uint32_t* found = ids.by_object.find(key)) return *found;
    while (ids.used.count(ids.next) != 0) ids.next += 8;
    const uint32_t id = ids.next;
    ids.next = id + 8;
    ids.by_object.try_emplace(key, id);
    ids.used[id].insert(key);
    (void)pointer;
    return id;
}

// The identity of a non-null native object outside the executable's image, the lock held; as
// field_pointer_id_held gives it.
uint32_t object_field_id_held(Identities& ids, uintptr_t key, uintptr_t at) {
    if (const uint32_t* known = ids.by_object.find(key)) return *known;
    if (!ids.read_fields.empty()) {
        const auto found = ids.read_fields.find(at);
        // Only an identity no object ever held: an old object's stays its own.
        if (found != ids.read_fields.end() && ids.used.count(found->second) == 0) {
            ids.by_object.try_emplace(key, found->second);
            ids.used[found->second].insert(key);
            return found->second;
        }
    }
    return pointer_id_held(ids, reinterpret_cast<const void*>(key), key);
}

// A null field's identity, the lock held: the one it was read with while it is kept.
uint32_t null_field_id_held(Identities& ids, uintptr_t at) {
    if (ids.kept_fields.empty() || ids.kept_fields.count(at) == 0) return 0;
    const auto found = ids.read_fields.find(at);
    return found == ids.read_fields.end() ? 0 : found->second;
}

} // namespace

namespace {

// Counts the changes of the identities that objects already had (forgotten, replaced, all
// dropped): what a thread found before stands while the count does.
std::atomic<uint64_t> identities_changed{1};

void identities_change() {
    identities_changed.fetch_add(1, std::memory_order_acq_rel);
}

// The identities a thread found last, without the lock: a save writes the address of every
// object it saves, a few thousand each once.
// Two ways for each place, the newer first, so that two objects of one place do not push each
// other out at every record.
struct RecentIds {
    struct Slot {
        uintptr_t key;
        uint32_t id;
    };
    static constexpr std::size_t places = 4096;
    std::unique_ptr<Slot[]> slot;
    uint64_t generation = 0;
    Slot* place = nullptr;
    // The identity found for `key` while the changes counted `now`, or 0; add() puts one there.
    uint32_t find(uintptr_t key, uint64_t now) {
        if (generation != now || !slot) {
            if (!slot) slot = std::make_unique<Slot[]>(2 * places);
            std::fill(slot.get(), slot.get() + 2 * places, Slot{0, 0});
            generation = now;
        }
        place = &slot[2 * (std::size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & (places - 1))];
        if (place[0].key == key) return place[0].id;
        if (place[1].key == key) return place[1].id;
        return 0;
    }
    // The identity of the key find() looked for last.
    void add(uintptr_t key, uint32_t id) {
        place[1] = place[0];
        place[0] = Slot{key, id};
    }
};

thread_local RecentIds recent_ids;

} // namespace

uint32_t record_pointer_id(const void* pointer, std::unique_lock<std::mutex>& hold) {
    if (!pointer) return 0;
    const uint32_t windows = original_address_of(pointer);
    if (windows != 0) return windows;
    const auto key = reinterpret_cast<uintptr_t>(pointer);
    // Read before the lock: a change made meanwhile drops the answer at the next use.
    if (const uint32_t known = recent_ids.find(key, identities_changed.load(std::memory_order_acquire)))
        return known;
    if (!hold.owns_lock()) hold = hold_identities();
    const uint32_t id = pointer_id_held(identities(), pointer, key);
    recent_ids.add(key, id);
    return id;
}

uint32_t pointer_id(const void* pointer) {
    std::unique_lock<std::mutex> hold;
    return record_pointer_id(pointer, hold);
}

std::unique_lock<std::mutex> hold_identities() {
    return std::unique_lock<std::mutex>(identities().lock);
}

uint32_t field_pointer_id_held(const void* pointer, const void* field) {
    Identities& ids = identities();
    const auto at = reinterpret_cast<uintptr_t>(field);
    if (!pointer) return null_field_id_held(ids, at);
    const uint32_t windows = original_address_of(pointer);
    if (windows != 0) return windows;
    return object_field_id_held(ids, reinterpret_cast<uintptr_t>(pointer), at);
}

bool identities_plain() {
    return identities_plain_now.load(std::memory_order_acquire);
}

bool kept_ids_held() {
    return !identities().kept_fields.empty();
}

uint32_t field_pointer_id(const void* pointer, const void* field) {
    std::unique_lock<std::mutex> const hold = hold_identities();
    return field_pointer_id_held(pointer, field);
}

bool kept_values_held() {
    return !identities().kept_values.empty();
}

void swap_kept_values_held(const void* record, uint64_t size, KeptSwap& undo) {
    Identities& ids = identities();
    const auto low = reinterpret_cast<uintptr_t>(record);
    for (auto at = ids.kept_values.lower_bound(low); at != ids.kept_values.end() && at->first - low < size;
         ++at) {
        const auto& [read, set, settled] = at->second;
        auto* const field = reinterpret_cast<uint8_t*>(at->first);
        if (!settled || at->first - low + read.size() > size ||
            std::memcmp(field, set.data(), set.size()) != 0)
            continue;
        undo.emplace_back(field, set);
        std::memcpy(field, read.data(), read.size());
    }
}

void restore_kept_values(KeptSwap& undo) {
    for (auto& [field, bytes] : undo) std::memcpy(field, bytes.data(), bytes.size());
    undo.clear();
}

namespace {

// The identities read at [place, place + size) are gone, the lock held: the place was read anew, and
// a field read as null there has none (an object made where another was loaded keeps none of its).
void drop_read_fields_held(Identities& ids, uintptr_t place, uint64_t size) {
    if (size == 0 || ids.read_fields.empty()) return;
    const uintptr_t end = place + size < place ? UINTPTR_MAX : uintptr_t(place + size);
    ids.read_fields.erase(ids.read_fields.lower_bound(place), ids.read_fields.lower_bound(end));
}

void clear_pending_held(Identities& ids) {
    ids.pending_fields.clear();
    ids.pending_place = 0;
    ids.pending_size = 0;
}

} // namespace

void note_read_fields(std::vector<std::pair<const void*, uint32_t>>&& fields, const void* place,
                      uint64_t size) {
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    // The record read before stays where it was read, unless it was moved since.
    drop_read_fields_held(ids, ids.pending_place, ids.pending_size);
    for (const auto& [field, id] : ids.pending_fields)
        ids.read_fields[reinterpret_cast<uintptr_t>(field)] = id;
    ids.pending_fields = std::move(fields);
    ids.pending_place = reinterpret_cast<uintptr_t>(place);
    ids.pending_size = size;
    settle_plain(ids);
}

std::atomic<bool> save_index_off{false};

void index_note_on(char direction, const void* stream, uint64_t bytes, const char* what, const char* detail,
                   uint32_t count) {
    SaveIndex& index = save_index();
    std::lock_guard<std::mutex> guard(index.lock);
    if (!index_open(index)) return;
    const auto key = std::make_pair(reinterpret_cast<uintptr_t>(stream), direction == 'W' ? 1 : 0);
    auto found = index.totals.find(key);
    const uint64_t total = found == index.totals.end() ? 0 : found->second;
    std::fprintf(index.file, "%c %p %llu %u %s %s %u\n", direction, stream,
                 static_cast<unsigned long long>(total), static_cast<unsigned>(bytes), what, detail, count);
    std::fflush(index.file);
}

void reset_original_save() {
    reset_original_save_conversion();
    {
        Identities& ids = identities();
        std::lock_guard<std::mutex> guard(ids.lock);
        ids.by_object.clear();
        identities_change();
        ids.used.clear();
        ids.next = first_identity;
        ids.loads = 0;
        ids.noted_load = 0;
        ids.read_fields.clear();
        ids.kept_fields.clear();
        clear_pending_held(ids);
        ids.kept_values.clear();
        settle_plain(ids);
    }
    SaveIndex& index = save_index();
    std::lock_guard<std::mutex> guard(index.lock);
    if (index.file) std::fclose(index.file);
    index.file = nullptr;
    index.tried = false;
    save_index_off.store(false, std::memory_order_release);
    index.totals.clear();
}

} // namespace tv2port

extern "C" void tv2port_original_note_id(int64_t identity, void* object) {
    using namespace tv2port;
    if (identity < 1 || identity > int64_t(0xFFFFFFFFu) || !object || tv2port_original_save_mode <= 0) return;
    Identities& ids = identities();
    const auto id = uint32_t(identity);
    const auto key = reinterpret_cast<uintptr_t>(object);
    void* other = nullptr;
    {
        std::lock_guard<std::mutex> guard(ids.lock);
        if (ids.noted_load != ids.loads) {
            // The game before is gone: none of its objects is written again.
            ids.by_object.clear();
            identities_change();
            ids.used.clear();
            ids.next = first_identity;
            ids.noted_load = ids.loads;
        }
        std::set<uintptr_t>& holders = ids.used[id];
        for (const uintptr_t holder : holders) {
            if (holder != key) {
                other = reinterpret_cast<void*>(holder);
                break;
            }
        }
        auto [place, added] = ids.by_object.try_emplace(key, id);
        if (!added && *place != id) {
            // The object takes a new identity and leaves its old one.
            ids.used[*place].erase(key);
            *place = id;
            identities_change();
        }
        holders.insert(key);
    }
    // A save that reuses a value points both objects at one identity: worth a line.
    if (other) olog("identity 0x%08x noted for %p, already held by %p", id, object, other);
}

extern "C" void tv2port_original_load_begins() {
    using namespace tv2port;
    if (identities_gone) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    ids.loads++;
    ids.read_fields.clear();
    ids.kept_fields.clear();
    clear_pending_held(ids);
    ids.kept_values.clear();
    settle_plain(ids);
}

extern "C" void tv2port_original_note_free_id(int64_t identity, void* object) {
    using namespace tv2port;
    if (identities_gone || identity < 1 || identity > int64_t(0xFFFFFFFFu) || !object ||
        tv2port_original_save_mode <= 0)
        return;
    Identities& ids = identities();
    {
        std::lock_guard<std::mutex> guard(ids.lock);
        // Only a load's own identities: one from the game before, or one held, is left alone.
        if (ids.noted_load != ids.loads || ids.used.count(uint32_t(identity)) != 0 ||
            ids.by_object.count(reinterpret_cast<uintptr_t>(object)) != 0)
            return;
    }
    tv2port_original_note_id(identity, object);
}

extern "C" void tv2port_original_record_moved(const void* from, void* to, uint32_t size) {
    using namespace tv2port;
    if (identities_gone || !from || !to) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    const auto low = reinterpret_cast<uintptr_t>(from);
    // Both the place read and the one moved to were read anew.
    drop_read_fields_held(ids, ids.pending_place, ids.pending_size);
    drop_read_fields_held(ids, reinterpret_cast<uintptr_t>(to), size);
    for (const auto& [field, id] : ids.pending_fields) {
        const auto at = reinterpret_cast<uintptr_t>(field);
        const uintptr_t place =
            at >= low && at - low < size ? reinterpret_cast<uintptr_t>(to) + (at - low) : at;
        ids.read_fields[place] = id;
    }
    clear_pending_held(ids);
    settle_plain(ids);
}

extern "C" void tv2port_original_forget_kept_id(const void* field) {
    using namespace tv2port;
    if (identities_gone || !field) return;
    // No field is kept, as nearly always: no lock for each destroyed object.
    if (identities_plain_now.load(std::memory_order_acquire)) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    ids.kept_fields.erase(reinterpret_cast<uintptr_t>(field));
    settle_plain(ids);
}

extern "C" void tv2port_original_keep_read_id(const void* field) {
    using namespace tv2port;
    if (identities_gone || !field) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    const auto at = reinterpret_cast<uintptr_t>(field);
    const auto found = ids.read_fields.find(at);
    if (found == ids.read_fields.end()) return;
    ids.kept_fields.insert(at);
    // No later object takes the identity the field keeps.
    ids.used[found->second];
    settle_plain(ids);
}

extern "C" void tv2port_original_forget_id(const void* object) {
    using namespace tv2port;
    if (identities_gone || !object) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    // The identity stays used: references saved to the old object never resolve to a new one.
    const auto key = reinterpret_cast<uintptr_t>(object);
    const uint32_t* found = ids.by_object.find(key);
    if (found == nullptr) return;
    ids.used[*found].erase(key);
    ids.by_object.erase(key);
    identities_change();
}

namespace {
// Raised for the steps that follow a Windows-layout load once its storage is let go.
int read_values_held = 0;
} // namespace

extern "C" void tv2port_original_hold_read_values(int hold) {
    using namespace tv2port;
    read_values_held = hold > 0 ? 1 : 0;
    if (hold > 0 || identities_gone) return;
    // The load's steps are over: what each field holds now is what the load set. A load that
    // failed keeps nothing.
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    for (auto at = ids.kept_values.begin(); at != ids.kept_values.end();) {
        Identities::KeptValue& kept = at->second;
        if (!kept.settled && hold < 0) {
            at = ids.kept_values.erase(at);
            continue;
        }
        if (!kept.settled) {
            const auto* const field = reinterpret_cast<const uint8_t*>(at->first);
            kept.set.assign(field, field + kept.read.size());
            kept.settled = true;
            if (kept.set == kept.read) {
                at = ids.kept_values.erase(at);
                continue;
            }
        }
        ++at;
    }
    settle_plain(ids);
}

extern "C" void tv2port_original_keep_read_value(const void* field, const void* read, uint32_t size) {
    using namespace tv2port;
    if (identities_gone || !field || !read || size == 0) return;
    if (tv2port_original_save_mode <= 0 && read_values_held <= 0) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    const auto* const was = static_cast<const uint8_t*>(read);
    Identities::KeptValue& kept = ids.kept_values[reinterpret_cast<uintptr_t>(field)];
    // A field kept twice in one load keeps what the file had.
    if (kept.read.size() != size || kept.settled) kept.read.assign(was, was + size);
    kept.set.clear();
    kept.settled = false;
    settle_plain(ids);
}

extern "C" void tv2port_original_saved_value(const void* field, void* out, uint32_t size) {
    using namespace tv2port;
    if (!field || !out || size == 0) return;
    std::memcpy(out, field, size);
    if (identities_gone || tv2port_original_write_mode <= 0 ||
        identities_plain_now.load(std::memory_order_acquire))
        return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    if (ids.kept_values.empty()) return;
    const auto found = ids.kept_values.find(reinterpret_cast<uintptr_t>(field));
    if (found == ids.kept_values.end() || !found->second.settled || found->second.set.size() != size ||
        std::memcmp(field, found->second.set.data(), size) != 0)
        return;
    std::memcpy(out, found->second.read.data(), size);
}

extern "C" void tv2port_original_forget_kept_values(const void* object, uint32_t size) {
    using namespace tv2port;
    if (identities_gone || !object) return;
    Identities& ids = identities();
    std::lock_guard<std::mutex> guard(ids.lock);
    if (ids.kept_values.empty()) return;
    const auto low = reinterpret_cast<uintptr_t>(object);
    ids.kept_values.erase(ids.kept_values.lower_bound(low), ids.kept_values.lower_bound(low + size));
    settle_plain(ids);
}

extern "C" void tv2port_save_index_bytes(void* stream, uint64_t bytes, int is_write) {
    using namespace tv2port;
    SaveIndex& index = save_index();
    if (save_index_off.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(index.lock);
    if (!index_open(index)) return;
    index.totals[std::make_pair(reinterpret_cast<uintptr_t>(stream), is_write != 0 ? 1 : 0)] += bytes;
}
