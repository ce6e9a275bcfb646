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

    // What the tables held when a load began; the load's own entries are the ones after it.
    struct MarkStruct {
        int Requests;
        int Registrations;
        MarkStruct* Outer; // the load this one runs inside, or null
    };
    // Opens a load (loads nest); Roll_Back drops what was announced and queued since, Close keeps
    // it. Every opened mark is closed or rolled back, innermost first.
    void Open(MarkStruct& mark);
    void Close(MarkStruct& mark);
    void Roll_Back(MarkStruct& mark);

    // The fields the last matching found no object for (each reported and left null); a load
    // with any is refused.
    int Unmatched_Count() const { return Unmatched; }

    DynamicVectorClass<SwizzlePointerClass> Requests;
    DynamicVectorClass<SwizzlePointerClass> Registrations;

private:
    MarkStruct* Innermost = nullptr;
    int Unmatched = 0;
};

extern SwizzleManagerClass Swizzler;

// One object's load: unless its result is kept, whatever the load announced or queued leaves
// the tables with it, so that a record cut part-way leaves no field to patch in an object that is
// then freed, and no address that another object's field would take.
class SwizzleLoadScope {
public:
    SwizzleLoadScope() { Swizzler.Open(Mark); }
    ~SwizzleLoadScope() {
        if (Kept) {
            Swizzler.Close(Mark);
        } else {
            Swizzler.Roll_Back(Mark);
        }
    }
    SwizzleLoadScope(SwizzleLoadScope const&) = delete;
    SwizzleLoadScope& operator=(SwizzleLoadScope const&) = delete;

    // The load's result, passed on; a success keeps what it announced and queued.
    HRESULT Keep(HRESULT result) {
        Kept = SUCCEEDED(result);
        return result;
    }

private:
    SwizzleManagerClass::MarkStruct Mark{};
    bool Kept = false;
};

// Queues a typed pointer field.
template <class T> HRESULT Swizzle_Field(T*& field) {
    return Swizzler.Swizzle(reinterpret_cast<void**>(&field));
}
