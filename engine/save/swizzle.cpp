// The pointer fix-up of a load, set as the application object's swizzle manager.
#include "save/swizzle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "com/app.h"
#include "originalsave.h"
#include "winerror.h"

// The port's reports of the fix-up.
struct tv2port_swizzle_entry {
    int64_t id;
    uint64_t address;
};
extern "C" void tv2port_swizzle_note(const void* field, const void* caller);
extern "C" void tv2port_swizzle_unmatched(long id, const void* field, const tv2port_swizzle_entry* table,
                                          int count);
extern "C" void tv2port_swizzle_done();
extern "C" int tv2port_swizzle_take_unmatched();

SwizzleManagerClass Swizzler;

namespace {

constexpr int TABLE_STEP = 1000;

// Objects of static storage end after the manager at exit, and their roots still forget
// themselves.
bool ManagerGone = false;

IUnknown* The_Swizzle_Manager() {
    return &Swizzler;
}

// The application object reaches the manager through its link from the moment the edition's
// globals are built.
struct SwizzleLink {
    SwizzleLink() { ApplicationLinks.Swizzle_Manager = The_Swizzle_Manager; }
} Link;

bool Old_Less(SwizzlePointerClass const& a, SwizzlePointerClass const& b) {
    return a.OldID < b.OldID;
}

void Empty(DynamicVectorClass<SwizzlePointerClass>& table) {
    table.Clear();
    table.Set_Growth_Step(TABLE_STEP);
}

} // namespace

SwizzleManagerClass::SwizzleManagerClass() {
    Requests.Set_Growth_Step(TABLE_STEP);
    Registrations.Set_Growth_Step(TABLE_STEP);
}

// Requests left at the end of the run are dropped, not matched: the objects that held their
// fields may be gone.
SwizzleManagerClass::~SwizzleManagerClass() {
    Requests.Clear();
    Registrations.Clear();
    ManagerGone = true;
}

HRESULT SwizzleManagerClass::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (riid != IID_ISwizzle && riid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<ISwizzle*>(this);
    AddRef();
    return S_OK;
}

ULONG SwizzleManagerClass::AddRef() {
    return 1;
}

ULONG SwizzleManagerClass::Release() {
    return 1;
}

HRESULT SwizzleManagerClass::Reset() {
    Process_Tables();
    return S_OK;
}

__attribute__((noinline)) HRESULT SwizzleManagerClass::Swizzle(void** pointer) {
    if (pointer == nullptr) return E_POINTER;
    if (*pointer == nullptr) return S_OK;
    // A request the table cannot take is dropped: the field then stays null. The tables double,
    // so a save with millions of pointers costs no more than its size.
    Requests.Add_Read(SwizzlePointerClass{LONGLONG(reinterpret_cast<uintptr_t>(*pointer)), pointer});
    tv2port_swizzle_note(pointer, __builtin_extract_return_addr(__builtin_return_address(0)));
    *pointer = nullptr;
    return S_OK;
}

HRESULT SwizzleManagerClass::Fetch_Swizzle_ID(void* pointer, LONGLONG* id) {
    if (pointer == nullptr || id == nullptr) return E_POINTER;
    *id = LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    return S_OK;
}

HRESULT SwizzleManagerClass::Here_I_Am(LONGLONG id, void* pointer) {
    Registrations.Add_Read(SwizzlePointerClass{id, pointer});
    tv2port_original_note_id(id, pointer);
    return S_OK;
}

HRESULT SwizzleManagerClass::Save_Interface(IStream*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT SwizzleManagerClass::Load_Interface(IStream*, REFGUID, void**) {
    return E_NOTIMPL;
}

HRESULT SwizzleManagerClass::Get_Save_Size(LONG* size) {
    if (size == nullptr) return E_POINTER;
    *size = 4;
    return S_OK;
}

// Both tables sorted by saved value; the sort keeps the order of equal values, so the first
// registration of a value is the one that holds and the later ones are reported once.
void SwizzleManagerClass::Process_Tables() {
    if (Requests.Count() == 0) return;
    Unmatched = 0;
    SwizzlePointerClass* registered = Registrations.Vector;
    const int registered_count = Registrations.Count();
    SwizzlePointerClass* requested = Requests.Vector;
    const int requested_count = Requests.Count();
    std::stable_sort(registered, registered + registered_count, Old_Less);
    std::stable_sort(requested, requested + requested_count, Old_Less);

    for (int i = 1; i < registered_count; i++) {
        if (registered[i].OldID == registered[i - 1].OldID &&
            (i < 2 || registered[i - 2].OldID != registered[i].OldID)) {
            std::fprintf(stderr, "swizzle: saved value %#llx announced again by %p: %p holds it\n",
                         static_cast<unsigned long long>(registered[i].OldID), registered[i].Pointer,
                         registered[i - 1].Pointer);
        }
    }

    // The port's report reads the registrations as its own entries: filled only when needed.
    std::vector<tv2port_swizzle_entry> entries;
    int cursor = 0;
    for (int i = 0; i < requested_count; i++) {
        SwizzlePointerClass const& request = requested[i];
        while (cursor < registered_count && registered[cursor].OldID < request.OldID) cursor++;
        void** field = static_cast<void**>(request.Pointer);
        if (cursor < registered_count && registered[cursor].OldID == request.OldID) {
            *field = registered[cursor].Pointer;
            continue;
        }
        *field = nullptr;
        if (entries.empty() && registered_count > 0) {
            entries.reserve(registered_count);
            for (int k = 0; k < registered_count; k++) {
                entries.push_back({int64_t(registered[k].OldID),
                                   uint64_t(reinterpret_cast<uintptr_t>(registered[k].Pointer))});
            }
        }
        tv2port_swizzle_unmatched(long(request.OldID), field, entries.empty() ? nullptr : entries.data(),
                                  int(entries.size()));
        Unmatched++;
    }
    Empty(Requests);
    Empty(Registrations);
    // A save's content never ends the game: with the switch the pass goes on with the fields
    // null, as the port's check says; otherwise the count stays for the load to refuse.
    if (std::getenv("TV2_NATIVE_SWIZZLE_CONTINUE") != nullptr) {
        tv2port_swizzle_done();
    } else {
        tv2port_swizzle_take_unmatched();
    }
    for (MarkStruct* mark = Innermost; mark != nullptr; mark = mark->Outer)
        mark->Requests = mark->Registrations = 0;
}

void SwizzleManagerClass::Forget(void const* object, void const* from, unsigned size) {
    if (ManagerGone) return;
    for (int i = Registrations.Count() - 1; object != nullptr && i >= 0; --i) {
        if (Registrations[i].Pointer != object) continue;
        Registrations.Delete_Index(i);
        // An open load's own entries start after its mark; an entry before it moves them down.
        for (MarkStruct* mark = Innermost; mark != nullptr; mark = mark->Outer) {
            if (i < mark->Registrations) --mark->Registrations;
        }
    }
    if (size == 0) return;
    auto const low = reinterpret_cast<uintptr_t>(from);
    for (int i = Requests.Count() - 1; i >= 0; --i) {
        auto const at = reinterpret_cast<uintptr_t>(Requests[i].Pointer);
        if (at < low || at - low >= size) continue;
        Requests.Delete_Index(i);
        for (MarkStruct* mark = Innermost; mark != nullptr; mark = mark->Outer) {
            if (i < mark->Requests) --mark->Requests;
        }
    }
}

void SwizzleManagerClass::Open(MarkStruct& mark) {
    mark.Requests = Requests.Count();
    mark.Registrations = Registrations.Count();
    mark.Outer = Innermost;
    Innermost = &mark;
}

void SwizzleManagerClass::Close(MarkStruct& mark) {
    if (Innermost == &mark) Innermost = mark.Outer;
}

// The tables only grow while a load runs (a matching empties them and leaves every mark at 0),
// so the load's own entries are the ones past its mark.
void SwizzleManagerClass::Roll_Back(MarkStruct& mark) {
    while (Requests.Count() > mark.Requests) Requests.Delete_Index(Requests.Count() - 1);
    while (Registrations.Count() > mark.Registrations) {
        tv2port_original_forget_id(Registrations[Registrations.Count() - 1].Pointer);
        Registrations.Delete_Index(Registrations.Count() - 1);
    }
    Close(mark);
}
