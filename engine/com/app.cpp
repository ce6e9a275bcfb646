// The application automation object and its class factory.
#include "com/app.h"

#include "com/com.h"
#include "foundation/timer.h"

namespace {

// Answers COM clients through two static objects, the application and its class factory. Whatever
// concerns the map, scenario or swizzle manager is fetched through the ApplicationLinks function
// pointers at each call, so a link replaced later takes effect at once. The functions here are the
// defaults behind those links. Text results all pass through New_String, which hands the client a
// string of its own.
IUnknown* No_Game_Map() {
    return nullptr;
}

const char* No_Scenario_Name() {
    return "";
}

ElapsedTimeStruct Stopped_Scenario_Time() {
    return {-1, 0};
}

IUnknown* No_Swizzle_Manager() {
    return nullptr;
}

HRESULT New_String(const char16_t* text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(text);
    // The client must release the string with SysFreeString. Since the callers pass real text, a
    // null here means the allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The links are called without a null test, so an owner may replace an entry but must not clear
// it.
ApplicationLinksStruct ApplicationLinks = {No_Game_Map, No_Scenario_Name, Stopped_Scenario_Time,
                                           No_Swizzle_Manager};

ApplicationClass ApplicationInstance;
PalemoorClassFactory PmrFactory;

HRESULT ApplicationClass::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IApplication || riid == IID_IUnknown) {
        *object = static_cast<IApplication*>(this);
        // The count does not change; the call just keeps to the COM rule that a returned interface
        // has been referenced.
        AddRef();
        return S_OK;
    }
    if (riid == IID_IGameMap) {
        // The map's own face, without a reference: the map is as static as this object.
        IUnknown* map = ApplicationLinks.Game_Map();
        if (!map) return E_NOINTERFACE;
        *object = map;
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG ApplicationClass::AddRef() {
    return 1;
}

ULONG ApplicationClass::Release() {
    return 1;
}

HRESULT ApplicationClass::get_FullName(BSTR* name) {
    return New_String(u"Palemoor", name);
}

HRESULT ApplicationClass::get_Name(BSTR* name) {
    return New_String(u"Orb", name);
}

HRESULT ApplicationClass::Quit() {
    return S_OK;
}

HRESULT ApplicationClass::get_ScenarioName(BSTR* name) {
    if (!name) return E_POINTER;
    const char* file = ApplicationLinks.Scenario_Name();
    WCHAR buffer[32] = {};
    // The -1 makes the conversion include the terminator. A null name skips it and leaves the
    // zeroed buffer, so the client gets an empty string, not an error.
    if (file) MultiByteToWideChar(1252, 0, file, -1, buffer, 32);
    // A longer name fills the buffer without a terminator: it keeps its first 31 characters.
    buffer[31] = 0;
    return New_String(buffer, name);
}

HRESULT ApplicationClass::get_FrameCount(LONG* count) {
    if (!count) return E_POINTER;
    const ElapsedTimeStruct time = ApplicationLinks.Scenario_Time();
    // Unsigned arithmetic lets the system timer wrap without signed overflow. With 50 ticks
    // gathered, a start at 100 and the timer at 130, the answer is 80; a stopped timer gives just
    // the 50.
    unsigned ticks = static_cast<unsigned>(time.Accumulated);
    if (time.StartedAt != -1)
        ticks += static_cast<unsigned>(SystemTimerClass()()) - static_cast<unsigned>(time.StartedAt);
    *count = static_cast<LONG>(ticks);
    return S_OK;
}

HRESULT ApplicationClass::get_Swizzle_Interface(ISwizzle** swizzle) {
    if (!swizzle) return E_POINTER;
    IUnknown* manager = ApplicationLinks.Swizzle_Manager();
    if (!manager) return E_NOINTERFACE;
    return manager->QueryInterface(IID_ISwizzle, reinterpret_cast<void**>(swizzle));
}

HRESULT ApplicationClass::App_Interface(IApplication** application) {
    return QueryInterface(IID_IApplication, reinterpret_cast<void**>(application));
}

HRESULT ApplicationClass::Application_Interface(IApplication** application) {
    return QueryInterface(IID_IApplication, reinterpret_cast<void**>(application));
}

HRESULT PalemoorClassFactory::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IID_IClassFactory || riid == IID_IUnknown) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG PalemoorClassFactory::AddRef() {
    return 1;
}

ULONG PalemoorClassFactory::Release() {
    return 1;
}

HRESULT PalemoorClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // The output was nulled first, so this refusal also leaves the client with a null pointer.
    if (outer) return CLASS_E_NOAGGREGATION;
    HRESULT result = E_NOINTERFACE;
    if (riid == IID_IApplication || riid == IID_IUnknown)
        result = ApplicationInstance.QueryInterface(riid, object);
    if (riid == IID_IGameMap) {
        IUnknown* map = ApplicationLinks.Game_Map();
        // The map answers for itself here, so any reference counting is its own, unlike in
        // ApplicationClass::QueryInterface, which passes the pointer on directly.
        result = map ? map->QueryInterface(riid, object) : E_NOINTERFACE;
    }
    return result;
}

HRESULT PalemoorClassFactory::LockServer(BOOL) {
    return S_OK;
}
