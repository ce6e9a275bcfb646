// The handle table of an edition and the per-thread last error.
#include "winport/core/handles.h"

#include <mutex>
#include <vector>

#include "errhandlingapi.h"

namespace tv2port {

namespace {

bool table_gone = false;

struct HandleTable {
    std::mutex table_lock;
    std::vector<HandleObject*> slots;
    // Every slot below this one is taken (or reserved): the search for the lowest free slot starts
    // here, so that many live handles do not make each new one a walk over all of them.
    std::size_t first_free = 0;
    ~HandleTable() { table_gone = true; }
};

// Made at the first table call, so initialisers of other globals may already create handles;
// freed with the edition's exit-time destructors. Globals made before it are destroyed after it,
// and a destructor of theirs that closes a handle then finds an empty table, not a freed one.
HandleTable* table() {
    if (table_gone) return nullptr;
    static HandleTable t;
    return &t;
}

thread_local unsigned int thread_last_error = 0;

// The slot index a handle names, or -1 when its value can never name one.
intptr_t slot_of(HANDLE handle) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value < first_handle || value % 4 != 0) return -1;
    uintptr_t index = (value - first_handle) / 4;
    if (index > static_cast<uintptr_t>(INTPTR_MAX)) return -1;
    return static_cast<intptr_t>(index);
}

HANDLE handle_of(std::size_t index) {
    return reinterpret_cast<HANDLE>(first_handle + 4 * index);
}

// The window and GDI emulation's pseudo handles (device context, cursor, icons, stock objects)
// lie in this range; no table object may ever be mistaken for one of them.
constexpr uintptr_t pseudo_first = 0x7000;
constexpr uintptr_t pseudo_end = 0x7300 + 0x10000;

constexpr std::size_t reserved_first = (pseudo_first - first_handle) / 4;
constexpr std::size_t reserved_end = (pseudo_end - first_handle) / 4;

} // namespace

HANDLE handle_new(HandleObject* object) {
    HandleTable* table_now = object ? table() : nullptr;
    if (!table_now) return nullptr;
    HandleTable& t = *table_now;
    std::lock_guard<std::mutex> guard(t.table_lock);
    for (std::size_t i = t.first_free; i < t.slots.size(); ++i) {
        if (i == reserved_first) i = reserved_end;
        if (i < t.slots.size() && !t.slots[i]) {
            t.slots[i] = object;
            t.first_free = i + 1;
            return handle_of(i);
        }
    }
    if (t.slots.size() == reserved_first) t.slots.resize(reserved_end, nullptr);
    t.slots.push_back(object);
    t.first_free = t.slots.size();
    return handle_of(t.slots.size() - 1);
}

HandleObject* handle_get(HANDLE handle, int type) {
    intptr_t i = slot_of(handle);
    HandleTable* table_now = i < 0 ? nullptr : table();
    if (!table_now) return nullptr;
    HandleTable& t = *table_now;
    std::lock_guard<std::mutex> guard(t.table_lock);
    if (static_cast<std::size_t>(i) >= t.slots.size()) return nullptr;
    HandleObject* object = t.slots[i];
    if (!object || (type != 0 && object->type != type)) return nullptr;
    return object;
}

bool handle_close(HANDLE handle) {
    intptr_t i = slot_of(handle);
    HandleTable* table_now = i < 0 ? nullptr : table();
    if (!table_now) return false;
    HandleObject* object = nullptr;
    {
        HandleTable& t = *table_now;
        std::lock_guard<std::mutex> guard(t.table_lock);
        if (static_cast<std::size_t>(i) >= t.slots.size() || !t.slots[i]) return false;
        object = t.slots[i];
        t.slots[i] = nullptr;
        if (static_cast<std::size_t>(i) < t.first_free) t.first_free = static_cast<std::size_t>(i);
    }
    // Outside the lock: a destructor may close other handles.
    delete object;
    return true;
}

void set_last_error(unsigned int code) {
    thread_last_error = code;
}
unsigned int last_error() {
    return thread_last_error;
}

} // namespace tv2port

extern "C" void SetLastError(DWORD code) {
    tv2port::set_last_error(code);
}
extern "C" DWORD GetLastError() {
    return tv2port::last_error();
}
