// The fix-up of saved pointers after a load: every loaded object announces the address it was
// saved under, every pointer field read from the stream is queued with its saved value, and
// the matching writes the new addresses once the whole game is read.
#pragma once

#include <windows.h>

#include "com/com.h"
#include "foundation/vector.h"

struct ISwizzle : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Swizzle(void** pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fetch_Swizzle_ID(void* pointer, LONGLONG* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE Here_I_Am(LONGLONG id, void* pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save_Interface(IStream* stream, IUnknown* pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Load_Interface(IStream* stream, REFGUID riid, void** pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Get_Save_Size(LONG* size) = 0;

protected:
    ~ISwizzle() = default;
};

// One table entry: a saved pointer value and, in the requests, the address of the field to
// patch, in the registrations, the object's new address.
struct SwizzlePointerClass {
    bool operator==(SwizzlePointerClass const& other) const { return OldID == other.OldID; }

    LONGLONG OldID;
    void* Pointer;
};

// A static object: its counts are fixed at 1.
class SwizzleManagerClass : public ISwizzle {
public:
    SwizzleManagerClass();
    virtual ~SwizzleManagerClass();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    // Queues a field that holds a saved value and sets it to null until the matching.
    HRESULT STDMETHODCALLTYPE Swizzle(void** pointer) override;
    HRESULT STDMETHODCALLTYPE Fetch_Swizzle_ID(void* pointer, LONGLONG* id) override;
    // Registers a loaded object under the value it was saved as; the first registration of a
    // value holds.
    HRESULT STDMETHODCALLTYPE Here_I_Am(LONGLONG id, void* pointer) override;
    HRESULT STDMETHODCALLTYPE Save_Interface(IStream* stream, IUnknown* pointer) override;
    HRESULT STDMETHODCALLTYPE Load_Interface(IStream* stream, REFGUID riid, void** pointer) override;
    HRESULT STDMETHODCALLTYPE Get_Save_Size(LONG* size) override;

    // Writes every queued field: the object announced under its saved value, or null with one
    // log line per value no object announced. Then empties both tables.
    void Process_Tables();
    // Drops what was registered for an object that goes away before the matching, and every
    // queued field inside [from, from + size): nothing is written into freed memory later.
    void Forget(void const* object, void const* from, unsigned size);

    DynamicVectorClass<SwizzlePointerClass> Requests;
    DynamicVectorClass<SwizzlePointerClass> Registrations;
};

extern SwizzleManagerClass Swizzler;

// Queues a typed pointer field.
template <class T> HRESULT Swizzle_Field(T*& field) {
    return Swizzler.Swizzle(reinterpret_cast<void**>(&field));
}
