// The process-local class registry: factories by class identifier, registration cookies, and
// object creation with the built-in cipher class.
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "winport/core/unimplemented.h"
#include "winport/ole32/blowfish_object.h"
#include "winport/ole32/ole32.h"
#include "winport/ole32/storage.h"

namespace tv2port {

namespace {

constexpr GUID iid_class_factory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The bytes as they lie in memory, first byte first.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct Registry {
    std::mutex lock;
    std::map<GUID, IClassFactoryPort*, GuidLess> classes;
    std::map<DWORD, GUID> cookies;
    DWORD next_cookie = 1;
};

// Made on first use; its exit-time destructor frees the nodes and releases no factory.
Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

bool class_registered(REFCLSID clsid) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.classes.count(clsid) != 0;
}

} // namespace tv2port

extern "C" {

HRESULT WINAPI CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD, DWORD, DWORD* cookie) {
    if (!object) return E_INVALIDARG;
    tv2port::IClassFactoryPort* factory = nullptr;
    if (object->QueryInterface(tv2port::iid_class_factory, reinterpret_cast<void**>(&factory)) != S_OK ||
        !factory) {
        // An object without the factory face is its own factory, and keeps the caller's reference.
        factory = static_cast<tv2port::IClassFactoryPort*>(object);
    }
    tv2port::Registry& r = tv2port::registry();
    std::lock_guard<std::mutex> guard(r.lock);
    try {
        r.classes[clsid] = factory;
        const DWORD given = r.next_cookie;
        r.cookies[given] = clsid;
        r.next_cookie++;
        if (cookie) *cookie = given;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT WINAPI CoRevokeClassObject(DWORD cookie) {
    tv2port::Registry& r = tv2port::registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto entry = r.cookies.find(cookie);
    if (entry == r.cookies.end()) return E_POINTER;
    // A class registered again under a newer cookie goes too: the class map has one entry per class.
    auto registered = r.classes.find(entry->second);
    if (registered != r.classes.end()) {
        registered->second->Release();
        r.classes.erase(registered);
    }
    r.cookies.erase(entry);
    return S_OK;
}

HRESULT WINAPI CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    tv2port::IClassFactoryPort* factory = nullptr;
    {
        tv2port::Registry& r = tv2port::registry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto registered = r.classes.find(clsid);
        if (registered != r.classes.end()) {
            factory = registered->second;
            // Held while it is asked, so a revocation meanwhile cannot free it.
            factory->AddRef();
        }
    }
    if (!factory) return REGDB_E_CLASSNOTREG;
    HRESULT const result = factory->QueryInterface(riid, object);
    factory->Release();
    return result;
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (std::memcmp(&clsid, &tv2port::clsid_blowfish_object, sizeof(GUID)) == 0)
        return tv2port::create_blowfish_object(&riid, object);
    tv2port::IClassFactoryPort* factory = nullptr;
    {
        tv2port::Registry& r = tv2port::registry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto registered = r.classes.find(clsid);
        if (registered != r.classes.end()) factory = registered->second;
    }
    // Outside the lock: a factory may create further objects through the registry.
    if (factory) return factory->CreateInstance(outer, riid, object);
    char text[tv2port::guid_text_length + 1];
    tv2port::format_guid(clsid, text);
    tv2port::trace("CoCreateInstance %s: class not registered", text);
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

} // extern "C"
