// Connection points and their enumerators.
#include "com/cpoint.h"

#include <climits>
#include <new>

#include "com/com.h"

namespace {

int Next_Own_Unique_ID() {
    static int counter = 0;
    return ++counter;
}

// Position + count without passing the largest position.
int Skipped(int position, ULONG count) {
    const long long moved = static_cast<long long>(position) + count;
    return moved > INT_MAX ? INT_MAX : static_cast<int>(moved);
}

} // namespace

int (*Scenario_Unique_ID_Hook)() = Next_Own_Unique_ID;

ConnectionPointClass::ConnectionPointClass(REFIID iid, IUnknown* container)
    : InterfaceID(iid), RefCount(0), Container(container), Sinks(0) {
    if (Container) Container->AddRef();
}

ConnectionPointClass::~ConnectionPointClass() {
    if (Container) Container->Release();
    for (int i = 0; i < Sinks.Count(); i++) {
        if (Sinks[i].pUnk) Sinks[i].pUnk->Release();
    }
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
    return Container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT ConnectionPointClass::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    // Used up even when the sink is refused below.
    const DWORD given = static_cast<DWORD>(Scenario_Unique_ID_Hook());
    IUnknown* events = nullptr;
    if (FAILED(sink->QueryInterface(InterfaceID, reinterpret_cast<void**>(&events))) || !events)
        return CONNECT_E_CANNOTCONNECT;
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
        IUnknown* sink = Sinks[i].pUnk;
        Sinks.Delete_Index(i);
        if (sink) sink->Release();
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
    const HRESULT result =
        snapshot->QueryInterface(IID_IEnumConnections, reinterpret_cast<void**>(connections));
    if (FAILED(result)) delete snapshot;
    return result;
}

EnumConnectionsClass::EnumConnectionsClass(const DynamicVectorClass<tagCONNECTDATA>& list)
    : Connections(list), Position(0), RefCount(0), Expected(list.Count()) {
    for (int i = 0; i < Connections.Count(); i++) {
        if (Connections[i].pUnk) Connections[i].pUnk->AddRef();
    }
}

EnumConnectionsClass::EnumConnectionsClass(const EnumConnectionsClass& other)
    : IEnumConnections(other), Connections(other.Connections), Position(other.Position), RefCount(0),
      Expected(other.Connections.Count()) {
    for (int i = 0; i < Connections.Count(); i++) {
        if (Connections[i].pUnk) Connections[i].pUnk->AddRef();
    }
}

EnumConnectionsClass::~EnumConnectionsClass() {
    for (int i = 0; i < Connections.Count(); i++) {
        if (Connections[i].pUnk) Connections[i].pUnk->Release();
    }
    Connections.Clear();
}

HRESULT EnumConnectionsClass::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumConnections) {
        *object = static_cast<IEnumConnections*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG EnumConnectionsClass::AddRef() {
    COMRefCount++;
    return static_cast<ULONG>(++RefCount);
}

ULONG EnumConnectionsClass::Release() {
    COMRefCount--;
    const LONG count = --RefCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT EnumConnectionsClass::Next(ULONG count, CONNECTDATA* connections, ULONG* fetched) {
    if (!connections) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    if (fetched) *fetched = 0;
    ULONG copied = 0;
    while (copied < count && Position < Connections.Count()) {
        const tagCONNECTDATA& entry = Connections[Position];
        if (entry.pUnk) entry.pUnk->AddRef();
        connections[copied++] = entry;
        Position++;
    }
    if (fetched) *fetched = copied;
    return copied ? S_OK : E_FAIL;
}

HRESULT EnumConnectionsClass::Skip(ULONG count) {
    Position = Skipped(Position, count);
    return S_OK;
}

HRESULT EnumConnectionsClass::Reset() {
    Position = 0;
    return S_OK;
}

HRESULT EnumConnectionsClass::Clone(IEnumConnections** copy) {
    if (!copy) return E_POINTER;
    auto* clone = new (std::nothrow) EnumConnectionsClass(*this);
    if (!clone) return E_OUTOFMEMORY;
    if (!clone->Is_Complete()) {
        delete clone;
        return E_OUTOFMEMORY;
    }
    clone->AddRef();
    *copy = clone;
    return S_OK;
}

EnumConnectionPointsClass::EnumConnectionPointsClass(const DynamicVectorClass<IConnectionPoint*>& list)
    : Position(0), RefCount(0), Points(list), Expected(list.Count()) {
    for (int i = 0; i < Points.Count(); i++) {
        if (Points[i]) Points[i]->AddRef();
    }
}

EnumConnectionPointsClass::EnumConnectionPointsClass(const EnumConnectionPointsClass& other)
    : IEnumConnectionPoints(other), Position(other.Position), RefCount(0), Points(other.Points),
      Expected(other.Points.Count()) {
    for (int i = 0; i < Points.Count(); i++) {
        if (Points[i]) Points[i]->AddRef();
    }
}

EnumConnectionPointsClass::~EnumConnectionPointsClass() {
    for (int i = 0; i < Points.Count(); i++) {
        if (Points[i]) Points[i]->Release();
    }
    Points.Clear();
}

HRESULT EnumConnectionPointsClass::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumConnectionPoints) {
        *object = static_cast<IEnumConnectionPoints*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG EnumConnectionPointsClass::AddRef() {
    COMRefCount++;
    return static_cast<ULONG>(++RefCount);
}

ULONG EnumConnectionPointsClass::Release() {
    COMRefCount--;
    const LONG count = --RefCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT EnumConnectionPointsClass::Next(ULONG count, IConnectionPoint** points, ULONG* fetched) {
    if (!points) return E_POINTER;
    if (count > 1 && !fetched) return E_POINTER;
    if (fetched) *fetched = 0;
    ULONG copied = 0;
    while (copied < count && Position < Points.Count()) {
        IConnectionPoint* entry = Points[Position];
        if (entry) entry->AddRef();
        points[copied++] = entry;
        Position++;
    }
    if (fetched) *fetched = copied;
    return copied ? S_OK : E_FAIL;
}

HRESULT EnumConnectionPointsClass::Skip(ULONG count) {
    Position = Skipped(Position, count);
    return S_OK;
}

HRESULT EnumConnectionPointsClass::Reset() {
    Position = 0;
    return S_OK;
}

HRESULT EnumConnectionPointsClass::Clone(IEnumConnectionPoints** copy) {
    if (!copy) return E_POINTER;
    auto* clone = new (std::nothrow) EnumConnectionPointsClass(*this);
    if (!clone) return E_OUTOFMEMORY;
    if (!clone->Is_Complete()) {
        delete clone;
        return E_OUTOFMEMORY;
    }
    clone->AddRef();
    *copy = clone;
    return S_OK;
}
