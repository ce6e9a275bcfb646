// Connection points: the sinks advised for one outgoing event interface of an engine object,
// and snapshot enumerators over sinks and over an object's connection points.
#pragma once

#include <atomic>
#include <climits>
#include <new>

#include <ocidl.h>
#include <windows.h>

#include "com/com.h"
#include "foundation/vector.h"

inline bool operator==(const tagCONNECTDATA& a, const tagCONNECTDATA& b) {
    return a.pUnk == b.pUnk && a.dwCookie == b.dwCookie;
}

// Where advise cookies come from: the running scenario's next unique id once the scenario
// exists. Until then a counter of its own (1, 2, 3, ...).
extern int (*Scenario_Unique_ID_Hook)();

class ConnectionPointClass : public IConnectionPoint {
public:
    // Holds a reference on `container` for its whole life.
    ConnectionPointClass(REFIID iid, IUnknown* container);
    virtual ~ConnectionPointClass();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The record keeps the reference the sink's QueryInterface gave; Unadvise and destruction
    // give it back.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

    GUID InterfaceID;
    std::atomic<LONG> RefCount;
    IUnknown* Container;
    DynamicVectorClass<tagCONNECTDATA> Sinks;
};

// Holding and letting go of one enumerated entry: a sink record or a connection point.
inline void Hold_Entry(const tagCONNECTDATA& entry) {
    if (entry.pUnk) entry.pUnk->AddRef();
}
inline void Drop_Entry(const tagCONNECTDATA& entry) {
    if (entry.pUnk) entry.pUnk->Release();
}
inline void Hold_Entry(IConnectionPoint* entry) {
    if (entry) entry->AddRef();
}
inline void Drop_Entry(IConnectionPoint* entry) {
    if (entry) entry->Release();
}

// A snapshot of a list: every entry holds a reference until the enumerator goes. Next answers
// E_FAIL, not S_FALSE, once nothing is left. `Derived` names its own interface identifier and
// what a count above one without a place for the fetched count gives.
template <class Derived, class Interface, class Entry> class SnapshotEnumeratorClass : public Interface {
public:
    explicit SnapshotEnumeratorClass(const DynamicVectorClass<Entry>& list)
        : Position(0), RefCount(0), Entries(list), Expected(list.Count()) {
        for (int i = 0; i < Entries.Count(); i++) Hold_Entry(Entries[i]);
    }
    // The copy that Clone makes: the same entries at the same position.
    SnapshotEnumeratorClass(const SnapshotEnumeratorClass& other)
        : Interface(other), Position(other.Position), RefCount(0), Entries(other.Entries),
          Expected(other.Entries.Count()) {
        for (int i = 0; i < Entries.Count(); i++) Hold_Entry(Entries[i]);
    }
    SnapshotEnumeratorClass& operator=(const SnapshotEnumeratorClass&) = delete;
    virtual ~SnapshotEnumeratorClass() {
        for (int i = 0; i < Entries.Count(); i++) Drop_Entry(Entries[i]);
        Entries.Clear();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || riid == Derived::Own_IID()) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        COMRefCount++;
        return static_cast<ULONG>(++RefCount);
    }
    ULONG STDMETHODCALLTYPE Release() override {
        COMRefCount--;
        const LONG count = --RefCount;
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Entry* entries, ULONG* fetched) override {
        if (!entries) return E_POINTER;
        if (count > 1 && !fetched) return Derived::NoFetchedCount;
        if (fetched) *fetched = 0;
        ULONG copied = 0;
        while (copied < count && Position < Entries.Count()) {
            Hold_Entry(Entries[Position]);
            entries[copied++] = Entries[Position++];
        }
        if (fetched) *fetched = copied;
        return copied ? S_OK : E_FAIL;
    }
    // Past the end is no error; the position stops at the largest int instead of wrapping.
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const long long moved = static_cast<long long>(Position) + count;
        Position = moved > INT_MAX ? INT_MAX : static_cast<int>(moved);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        Position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(Interface** copy) override {
        if (!copy) return E_POINTER;
        auto* clone = new (std::nothrow) Derived(static_cast<const Derived&>(*this));
        if (!clone) return E_OUTOFMEMORY;
        if (!clone->Is_Complete()) {
            delete clone;
            return E_OUTOFMEMORY;
        }
        clone->AddRef();
        *copy = clone;
        return S_OK;
    }

    // False when the copy of the list could not get its storage.
    bool Is_Complete() const { return Entries.Count() == Expected; }

    int Position;
    std::atomic<LONG> RefCount;
    DynamicVectorClass<Entry> Entries;

private:
    int Expected;
};

class EnumConnectionsClass
    : public SnapshotEnumeratorClass<EnumConnectionsClass, IEnumConnections, tagCONNECTDATA> {
public:
    using SnapshotEnumeratorClass::SnapshotEnumeratorClass;
    static const GUID& Own_IID() { return IID_IEnumConnections; }
    static constexpr HRESULT NoFetchedCount = E_INVALIDARG;
};

class EnumConnectionPointsClass
    : public SnapshotEnumeratorClass<EnumConnectionPointsClass, IEnumConnectionPoints, IConnectionPoint*> {
public:
    using SnapshotEnumeratorClass::SnapshotEnumeratorClass;
    static const GUID& Own_IID() { return IID_IEnumConnectionPoints; }
    static constexpr HRESULT NoFetchedCount = E_POINTER;
};
