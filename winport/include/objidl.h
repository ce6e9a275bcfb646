// The stream, storage and property-set interfaces saved games are written through, in the Windows
// slot order.
#pragma once

#include "minwinbase.h"
#include "unknwn.h"

// Declares the abstract interfaces and entry points by which objects and properties are saved to
// named streams and loaded again. StgCreateDocfile or StgOpenStorage yields an IStorage, whose
// streams are then passed to OleSaveToStream and OleLoadFromStream. These work on IPersistStream
// objects, with the class identifier ahead of each object's data. Property sets are reached
// through IPropertySetStorage, then IPropertyStorage. The order of the virtual methods is the
// binary contract, so a method added, removed or moved shifts the slots after it. STATSTG and the
// enumerators are only declared here, which is enough to pass pointers to them.
struct tagSTATSTG;
typedef struct tagSTATSTG STATSTG;

// The narrowest stream face, and the one typed_read and typed_write take. original_stream_read and
// original_stream_write cast a void pointer straight back to this type, so the pointer given away
// as void must be an ISequentialStream pointer, not one to a derived class.
struct ISequentialStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) = 0;

protected:
    // Protected, so that nobody can delete through the interface: an object's life ends through
    // Release. Not virtual, because a virtual destructor would take up slots of its own and push
    // Seek out of its place in IStream.
    ~ISequentialStream() = default;
};

// Continues the slots of its bases: IUnknown fills 0 to 2, Read and Write 3 and 4, so Seek is slot
// 5.
struct IStream : public ISequentialStream {
    // The move is signed, so that a seek from the current position or the end can go backwards;
    // the resulting position is unsigned, counted from the start.
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                             ULARGE_INTEGER* written) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                                   DWORD type) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** stream) = 0;

protected:
    ~IStream() = default;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// An array of name pointers that carries no count: by the COM convention a null pointer ends it.
typedef WCHAR** SNB;
struct IEnumSTATSTG;
struct IEnumSTATPROPSETSTG;

// Works like a folder: it holds named streams and further storages, and each Create or Open call
// hands the new interface out through its last parameter.
struct IStorage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateStream(const WCHAR* name, DWORD mode, DWORD reserved1,
                                                   DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStream(const WCHAR* name, void* reserved1, DWORD mode,
                                                 DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateStorage(const WCHAR* name, DWORD mode, DWORD reserved1,
                                                    DWORD reserved2, IStorage** storage) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStorage(const WCHAR* name, IStorage* priority, DWORD mode,
                                                  SNB exclude, DWORD reserved, IStorage** storage) = 0;
    // The excluded interfaces come with a count, the excluded names do not, so the name list needs
    // its closing null pointer.
    virtual HRESULT STDMETHODCALLTYPE CopyTo(DWORD excluded_count, const IID* excluded, SNB exclude,
                                             IStorage* target) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveElementTo(const WCHAR* name, IStorage* target,
                                                    const WCHAR* new_name, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                                   IEnumSTATSTG** elements) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyElement(const WCHAR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE RenameElement(const WCHAR* old_name, const WCHAR* new_name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetElementTimes(const WCHAR* name, const FILETIME* created,
                                                      const FILETIME* accessed, const FILETIME* modified) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};

// Gives the class identifier that is saved ahead of the object, since a load must know which class
// to create before there is an object to ask.
struct IPersist : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : public IPersist {
    // In COM, S_OK means changed and S_FALSE unchanged. Both count as success, so SUCCEEDED cannot
    // tell them apart; compare with S_OK.
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
    // A false clear_dirty suits saving a copy: the object still counts as changed against its own
    // file.
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

// Only another name for GUID, so the compiler accepts a class or interface identifier in its place
// without complaint.
typedef GUID FMTID;
typedef const FMTID& REFFMTID;
typedef ULONG PROPID;
typedef unsigned short VARTYPE;

#define PRSPEC_LPWSTR 0
#define PRSPEC_PROPID 1

// ulKind says which union member is valid: PRSPEC_PROPID (1) the number, PRSPEC_LPWSTR (0) the
// name. A zero-filled key is therefore a key by name with a null pointer, not property number 0.
typedef struct tagPROPSPEC {
    ULONG ulKind;
    union {
        PROPID propid;
        WCHAR* lpwstr;
    };
} PROPSPEC;

enum { VT_EMPTY = 0, VT_I4 = 3, VT_LPSTR = 30, VT_LPWSTR = 31, VT_FILETIME = 64 };

// Set vt and the matching member together: VT_I4 goes with lVal, VT_FILETIME with filetime,
// VT_LPSTR with pszVal, VT_LPWSTR with pwszVal. VT_EMPTY, which a zero-filled value has, goes with
// none. Copying the struct copies a text's address, not its characters.
typedef struct tagPROPVARIANT {
    VARTYPE vt;
    // The reserved words put the union at offset 8 (2 bytes of vt and 3 times 2), where an 8-byte
    // pointer is aligned.
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        FILETIME filetime;
        CHAR* pszVal;
        WCHAR* pwszVal;
    };
} PROPVARIANT;

// The arrays of a call run in parallel: keys[i] belongs to values[i], ids[i] to names[i], and each
// must hold at least count entries.
struct IPropertyStorage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG count, const PROPSPEC* keys,
                                                   PROPVARIANT* values) = 0;
    // In the Windows contract, a key by name that the set does not have yet gets a new number, not
    // below first_id.
    virtual HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG count, const PROPSPEC* keys,
                                                    const PROPVARIANT* values, PROPID first_id) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMultiple(ULONG count, const PROPSPEC* keys) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadPropertyNames(ULONG count, const PROPID* ids, WCHAR** names) = 0;
    virtual HRESULT STDMETHODCALLTYPE WritePropertyNames(ULONG count, const PROPID* ids,
                                                         WCHAR* const* names) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeletePropertyNames(ULONG count, const PROPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;

protected:
    ~IPropertyStorage() = default;
};

// Not related to IStorage by inheritance, so a storage that offers both must be asked through
// QueryInterface; a cast does not lead from one to the other.
struct IPropertySetStorage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Create(REFFMTID fmtid, const CLSID* clsid, DWORD flags, DWORD mode,
                                             IPropertyStorage** set) = 0;
    virtual HRESULT STDMETHODCALLTYPE Open(REFFMTID fmtid, DWORD mode, IPropertyStorage** set) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete(REFFMTID fmtid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSETSTG** sets) = 0;

protected:
    ~IPropertySetStorage() = default;
};

// The access values are alternatives, not bits to combine: READ is 0 and cannot be tested with a
// mask, and READWRITE is 2, not READ | WRITE, which gives 1. One access, one sharing value and
// CREATE are joined with or: 0x2 | 0x10 | 0x1000 is 0x1012.
#define STGM_READ 0x0
#define STGM_WRITE 0x1
#define STGM_READWRITE 0x2
#define STGM_SHARE_EXCLUSIVE 0x10
#define STGM_SHARE_DENY_WRITE 0x20
#define STGM_CREATE 0x1000

extern "C" {
// A new storage for the save `name`, written to disk at Commit or its last Release.
HRESULT WINAPI StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD reserved, IStorage** storage);
// Reads the save `name` (a compound file or the port's own container) into a new storage.
HRESULT WINAPI StgOpenStorage(const WCHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                              IStorage** storage);
// Writes the object's class identifier and then the object into `stream`.
HRESULT WINAPI OleSaveToStream(IPersistStream* persist, IStream* stream);
// Re-creates an object written by OleSaveToStream and asks it for `iid`.
HRESULT WINAPI OleLoadFromStream(IStream* stream, REFIID iid, void** object);
// The port's own: which classes OleLoadFromStream may build. The check replaces the current one
// (null restores the default, registered classes only) and the one replaced is answered, so a
// caller that narrows the check for one load puts the old one back after it.
typedef bool (*TV2_LOAD_CLASS_CHECK)(REFCLSID clsid, REFIID iid);
// The check is a bare function pointer without a user argument, so a capturing lambda does not
// fit.
TV2_LOAD_CLASS_CHECK WINAPI tv2port_set_load_class_check(TV2_LOAD_CLASS_CHECK check);
// Whether a factory was registered for the class; the built-in classes do not count.
BOOL WINAPI tv2port_class_registered(REFCLSID clsid);
}
