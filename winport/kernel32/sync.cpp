// Events, mutexes, critical sections, named objects, waits and interlocked arithmetic.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "synchapi.h"
#include "winport/core/os.h"
#include "winport/kernel32/kernel_objects.h"

namespace tv2port {

std::string launcher_event_name;
std::string launcher_text;

namespace {

// An event or mutex that may carry a name; it drops its name when it is destroyed, so that a
// closed object's name can never resolve to an unrelated object that reuses its handle.
class NamedObject : public HandleObject {
public:
    ~NamedObject() override;
    bool named = false;
};

struct NamedEntry {
    std::string name;
    HANDLE handle;
    const HandleObject* object;
};

// Made at load, emptied by the edition's exit-time destructors: every run starts with no names.
// Game threads may still close handles after those destructors (the retire waits for them only
// afterwards), so the emptied list stays closed instead of being used again.
struct NamedObjects {
    std::mutex lock;
    std::vector<NamedEntry> entries;
    bool closed = false;
    ~NamedObjects() {
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
        std::vector<NamedEntry>().swap(entries);
    }
};
NamedObjects named_objects;

NamedObject::~NamedObject() {
    if (!named) return;
    std::lock_guard<std::mutex> guard(named_objects.lock);
    if (named_objects.closed) return;
    auto& list = named_objects.entries;
    list.erase(
        std::remove_if(list.begin(), list.end(), [this](const NamedEntry& e) { return e.object == this; }),
        list.end());
}

// Caller holds the named-objects lock (which comes before the handle table's).
HANDLE find_named_locked(const char* name) {
    if (named_objects.closed) return nullptr;
    for (const NamedEntry& e : named_objects.entries)
        if (e.name == name && handle_get(e.handle, 0) == e.object) return e.handle;
    return nullptr;
}

HANDLE find_named(const char* name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> guard(named_objects.lock);
    return find_named_locked(name);
}

// Creation and lookup under one lock, so two threads creating one name get one object.
template <typename Make> HANDLE create_named(const char* name, Make make) {
    if (!name) {
        HANDLE handle = handle_new(make());
        set_last_error(0);
        return handle;
    }
    std::lock_guard<std::mutex> guard(named_objects.lock);
    if (HANDLE existing = find_named_locked(name)) {
        set_last_error(ERROR_ALREADY_EXISTS);
        return existing;
    }
    NamedObject* object = make();
    object->named = !named_objects.closed;
    HANDLE handle = handle_new(object);
    if (object->named) named_objects.entries.push_back({name, handle, object});
    set_last_error(0);
    return handle;
}

class Event : public NamedObject {
public:
    Event(bool manual, bool initial) : manual_reset(manual), signalled(initial) { type = event_type; }
    std::mutex lock;
    std::condition_variable signal;
    bool manual_reset;
    bool signalled;
};

// Ownership is tracked so that only the holding thread can release, as on Windows.
class Mutex : public NamedObject {
public:
    Mutex() { type = mutex_type; }
    std::mutex lock;
    std::condition_variable freed;
    uint64_t owner = 0; // host thread id of the holder, 0 when free
    unsigned count = 0;
};

template <typename Predicate>
bool wait_until(std::condition_variable& cv, std::unique_lock<std::mutex>& guard,
                const wait_deadline& deadline, Predicate ready) {
    if (!deadline) {
        cv.wait(guard, ready);
        return true;
    }
    return cv.wait_until(guard, *deadline, ready);
}

DWORD event_wait(Event* e, const wait_deadline& deadline) {
    std::unique_lock<std::mutex> guard(e->lock);
    if (!wait_until(e->signal, guard, deadline, [e] { return e->signalled; })) return WAIT_TIMEOUT;
    if (!e->manual_reset) e->signalled = false;
    return WAIT_OBJECT_0;
}

void event_set(Event* e) {
    std::lock_guard<std::mutex> guard(e->lock);
    e->signalled = true;
    if (e->manual_reset)
        e->signal.notify_all();
    else
        e->signal.notify_one();
}

DWORD mutex_wait(Mutex* m, const wait_deadline& deadline) {
    uint64_t self = os::thread_id();
    std::unique_lock<std::mutex> guard(m->lock);
    if (!wait_until(m->freed, guard, deadline, [m, self] { return m->owner == 0 || m->owner == self; }))
        return WAIT_TIMEOUT;
    m->owner = self;
    ++m->count;
    return WAIT_OBJECT_0;
}

bool mutex_release(Mutex* m) {
    uint64_t self = os::thread_id();
    std::lock_guard<std::mutex> guard(m->lock);
    if (m->owner != self || m->count == 0) return false;
    if (--m->count == 0) {
        m->owner = 0;
        m->freed.notify_one();
    }
    return true;
}

wait_deadline deadline_after(DWORD milliseconds) {
    if (milliseconds == INFINITE) return std::nullopt;
    return wait_clock::now() + std::chrono::milliseconds(milliseconds);
}

DWORD wait_object(HandleObject* object, const wait_deadline& deadline) {
    if (!object) return WAIT_FAILED;
    switch (object->type) {
    case event_type:
        return event_wait(static_cast<Event*>(object), deadline);
    case mutex_type:
        return mutex_wait(static_cast<Mutex*>(object), deadline);
    case thread_type:
        return thread_wait(object, deadline);
    case process_type:
        return process_wait(object, deadline);
    default:
        return WAIT_FAILED;
    }
}

// Gives back what a successful zero wait took, for a wait-all pass that failed as a whole.
void undo_wait(HandleObject* object) {
    if (object->type == event_type) {
        auto* e = static_cast<Event*>(object);
        if (!e->manual_reset) event_set(e);
    } else if (object->type == mutex_type) {
        mutex_release(static_cast<Mutex*>(object));
    }
}

// The futex word of a critical section, read and written atomically in place.
std::atomic_ref<LONG> section_state(LPCRITICAL_SECTION s) {
    return std::atomic_ref<LONG>(s->LockCount);
}
std::atomic_ref<HANDLE> section_owner(LPCRITICAL_SECTION s) {
    return std::atomic_ref<HANDLE>(s->OwningThread);
}
HANDLE self_as_owner() {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(os::thread_id()));
}

} // namespace

} // namespace tv2port

using namespace tv2port;

extern "C" {

// The lock lives inside the record: nothing to create on first entry (so no race to create it)
// and nothing on the heap for an edition's restored globals to lose.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    std::memset(section, 0, sizeof *section);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    std::memset(section, 0, sizeof *section);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    HANDLE self = self_as_owner();
    if (section_owner(section).load(std::memory_order_relaxed) == self) {
        ++section->RecursionCount;
        return;
    }
    auto state = section_state(section);
    LONG seen = 0;
    if (!state.compare_exchange_strong(seen, 1, std::memory_order_acquire)) {
        if (seen != 2) seen = state.exchange(2, std::memory_order_acquire);
        while (seen != 0) {
            state.wait(2, std::memory_order_relaxed);
            seen = state.exchange(2, std::memory_order_acquire);
        }
    }
    section_owner(section).store(self, std::memory_order_relaxed);
    section->RecursionCount = 1;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    // Leaving a section one does not hold would release another thread's lock.
    if (section_owner(section).load(std::memory_order_relaxed) != self_as_owner()) return;
    if (--section->RecursionCount > 0) return;
    section_owner(section).store(nullptr, std::memory_order_relaxed);
    auto state = section_state(section);
    if (state.exchange(0, std::memory_order_release) == 2) state.notify_one();
}

LONG WINAPI InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_ACQ_REL);
}

LONG WINAPI InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_ACQ_REL);
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
    return create_named(name, [&] { return new Event(manual_reset != 0, initial_state != 0); });
}

HANDLE WINAPI OpenEventA(DWORD, BOOL, LPCSTR name) {
    HANDLE found = find_named(name);
    if (!found) set_last_error(ERROR_FILE_NOT_FOUND);
    return found;
}

BOOL WINAPI SetEvent(HANDLE event) {
    auto* e = static_cast<Event*>(handle_get(event, event_type));
    if (!e) return FALSE;
    event_set(e);
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
    auto* e = static_cast<Event*>(handle_get(event, event_type));
    if (!e) return FALSE;
    std::lock_guard<std::mutex> guard(e->lock);
    e->signalled = false;
    return TRUE;
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name) {
    return create_named(name, [&] {
        auto* m = new Mutex;
        if (initial_owner) {
            m->owner = os::thread_id();
            m->count = 1;
        }
        return m;
    });
}

HANDLE WINAPI OpenMutexA(DWORD, BOOL, LPCSTR name) {
    HANDLE found = find_named(name);
    if (!found) set_last_error(ERROR_FILE_NOT_FOUND);
    return found;
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
    auto* m = static_cast<Mutex*>(handle_get(mutex, mutex_type));
    if (!m) return FALSE;
    if (!mutex_release(m)) {
        set_last_error(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return wait_object(handle_get(handle, 0), deadline_after(milliseconds));
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
    if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const wait_deadline now{wait_clock::now()};
    auto start = wait_clock::now();
    HandleObject* taken[MAXIMUM_WAIT_OBJECTS];
    for (;;) {
        DWORD got = 0;
        for (DWORD i = 0; i < count; ++i) {
            HandleObject* object = handle_get(handles[i], 0);
            if (!object || wait_object(object, now) != WAIT_OBJECT_0) {
                if (wait_all) break;
                continue;
            }
            if (!wait_all) return WAIT_OBJECT_0 + i;
            taken[got++] = object;
        }
        if (wait_all) {
            if (got == count) return WAIT_OBJECT_0;
            while (got > 0) undo_wait(taken[--got]);
        }
        if (milliseconds != INFINITE && wait_clock::now() - start >= std::chrono::milliseconds(milliseconds))
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // extern "C"
