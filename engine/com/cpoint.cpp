// Connection points.
#include "com/cpoint.h"

#include <new>

#include "com/com.h"

namespace {

// The counter is raised before it is returned, so the first cookie is 1 and a caller can keep 0
// for "not advised".
int Next_Own_Unique_ID() {
    static int counter = 0;
    return ++counter;
}

} // namespace

int (*Scenario_Unique_ID_Hook)() = Next_Own_Unique_ID;

// The count starts at 0, so the creator must call AddRef; a first Release without it would take
// the count to -1 and the object would not delete itself.
ConnectionPointClass::ConnectionPointClass(REFIID iid, IUnknown* container)
    : InterfaceID(iid), RefCount(0), Container(container), Sinks(0) {
    if (Container) Container->AddRef();
}

ConnectionPointClass::~ConnectionPointClass() {
    if (Container) Container->Release();
    for (int i = 0; i < Sinks.Count(); i++) Drop_Entry(Sinks[i]);
    Sinks.Clear();
}

HRESULT ConnectionPointClass::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IConnectionPoint || riid == IID_IUnknown) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPointClass::AddRef() {
    COMRefCount++;
    return static_cast<ULONG>(++RefCount);
}

ULONG ConnectionPointClass::Release() {
    COMRefCount--;
    // The new count is kept in a local because `delete this` ends the member's life before the
    // return.
    const LONG count = --RefCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT ConnectionPointClass::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = InterfaceID;
    return S_OK;
}

HRESULT ConnectionPointClass::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    if (!Container) {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    // The reference taken by this query belongs to the caller, apart from the one held in
    // Container.
    return Container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT ConnectionPointClass::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    // Used up even when the sink is refused below.
    const DWORD given = static_cast<DWORD>(Scenario_Unique_ID_Hook());
    IUnknown* events = nullptr;
    if (FAILED(sink->QueryInterface(InterfaceID, reinterpret_cast<void**>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
    // The record takes over the reference from QueryInterface, so there is no further AddRef here,
    // and a failed Add must release it.
    tagCONNECTDATA record = {events, given};
    if (!Sinks.Add(record)) {
        events->Release();
        return CONNECT_E_ADVISELIMIT;
    }
    *cookie = given;
    return S_OK;
}

HRESULT ConnectionPointClass::Unadvise(DWORD cookie) {
    for (int i = 0; i < Sinks.Count(); i++) {
        if (Sinks[i].dwCookie != cookie) continue;
        // The record is copied out and its entry removed before the sink is released, so a sink
        // that calls back during its Release finds the list already without it.
        const tagCONNECTDATA record = Sinks[i];
        Sinks.Delete_Index(i);
        Drop_Entry(record);
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPointClass::EnumConnections(IEnumConnections** connections) {
    if (!connections) return E_POINTER;
    auto* snapshot = new (std::nothrow) EnumConnectionsClass(Sinks);
    if (!snapshot) return E_OUTOFMEMORY;
    if (!snapshot->Is_Complete()) {
        delete snapshot;
        return E_OUTOFMEMORY;
    }
    // The snapshot begins with no references and this query gives it its first. If it fails no
    // Release will ever come, hence the plain delete.
    const HRESULT result =
        snapshot->QueryInterface(IID_IEnumConnections, reinterpret_cast<void**>(connections));
    if (FAILED(result)) delete snapshot;
    return result;
}
