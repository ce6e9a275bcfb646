// Connection points: the sinks advised for one outgoing event interface of an engine object,
// and snapshot enumerators over sinks and over an object's connection points.
#pragma once

#include <atomic>

#include <ocidl.h>
#include <windows.h>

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

// A snapshot of a sink list: every entry holds a reference until the enumerator goes. Next
// answers E_FAIL, not S_FALSE, once nothing is left.
class EnumConnectionsClass : public IEnumConnections {
public:
    explicit EnumConnectionsClass(const DynamicVectorClass<tagCONNECTDATA>& list);
    EnumConnectionsClass(const EnumConnectionsClass& other);
    EnumConnectionsClass& operator=(const EnumConnectionsClass&) = delete;
    virtual ~EnumConnectionsClass();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, CONNECTDATA* connections, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnections** copy) override;

    // False when the copy of the list could not get its storage.
    bool Is_Complete() const { return Connections.Count() == Expected; }

    DynamicVectorClass<tagCONNECTDATA> Connections;
    int Position;
    std::atomic<LONG> RefCount;

private:
    int Expected;
};

class EnumConnectionPointsClass : public IEnumConnectionPoints {
public:
    explicit EnumConnectionPointsClass(const DynamicVectorClass<IConnectionPoint*>& list);
    EnumConnectionPointsClass(const EnumConnectionPointsClass& other);
    EnumConnectionPointsClass& operator=(const EnumConnectionPointsClass&) = delete;
    virtual ~EnumConnectionPointsClass();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** copy) override;

    bool Is_Complete() const { return Points.Count() == Expected; }

    int Position;
    std::atomic<LONG> RefCount;
    DynamicVectorClass<IConnectionPoint*> Points;

private:
    int Expected;
};
