// Saved games as structured storages: the storage and stream objects, their property-set side,
// the entry functions that create and open them, and the writing of their files.
#include "winport/ole32/storage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winport/core/diagnostics.h"
#include "winport/core/paths.h"
#include "winport/core/unimplemented.h"
#include "winport/kernel32/compound_check.h"
#include "winport/ole32/ole32.h"

extern "C" {
// Counts the open storages with windows_format set: StgCreateDocfile raises it and end_of_life
// lowers it. As a count rather than a flag, it stays right while several storages are open at
// once.
int tv2port_original_write_mode = 0;
// Raised for a compound file that opened well, whoever wrote it, and lowered when that storage
// ends.
int tv2port_original_save_mode = 0;
// Counts a subset of the storages above: those whose file tv2port_port_written_compound did not
// recognise.
int tv2port_original_release_mode = 0;
// A version, not a count: that of the most recently opened port container still open, or 0 when
// there is none.
int tv2port_port_save_version = 0;
}

namespace tv2port {

namespace {

// These ids are compared in the QueryInterface methods below. An id that a class does not compare
// is answered with E_NOINTERFACE and a null pointer.
constexpr GUID unknown_iid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_storage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_stream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_sequential_stream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
constexpr GUID iid_property_set_storage = {0x0000013A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_property_storage = {0x00000138, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Unlike the ids above, this one is asked of a loaded object by OleLoadFromStream; the classes
// here do not answer to it.
constexpr GUID iid_persist_stream = {0x00000109, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Room for a host path with its terminator. A path that does not fit comes back as an empty
// string, which both entry functions test for.
constexpr std::size_t path_room = 1024;
// Saves of the Windows release are a few megabytes, the port's own are capped by the compound
// format it writes: a file far larger is no save and is not read into memory.
constexpr uint64_t largest_save = uint64_t{256} << 20;

// Looks at the class id alone; the interface asked for plays no part in the default answer.
bool default_load_check(REFCLSID clsid, REFIID) {
    return class_registered(clsid);
}
// Must not be null, since OleLoadFromStream calls it untested; set_load_class_check puts the
// default in place of a null.
LoadClassCheck load_class_check = default_load_check;

// A null name becomes the empty string, so it is looked up and stored like any other key.
std::u16string name_of(const WCHAR* name) {
    return name ? std::u16string(name) : std::u16string();
}

class Storage;

// A cursor over a byte buffer shared with the storage's map and with other streams on the same
// name. Each stream has its own position, while a change to the bytes shows in all of them at
// once. It holds no reference to the storage and cannot mark it dirty, so CreateStream and
// OpenStream do that beforehand.
class Stream final : public IStream {
public:
    explicit Stream(std::shared_ptr<Bytes> bytes, uint64_t position = 0)
        : bytes_(std::move(bytes)), position_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if ((iid == unknown_iid || iid == iid_stream || iid == iid_sequential_stream)) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because no member may be read once the object has deleted
        // itself.
        const int32_t left = --count_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE Read(void* dst, ULONG cb, ULONG* read) override {
        const uint64_t size = bytes_->size();
        // Seek or SetSize can leave the position past the end, so it is compared first; the
        // unsigned subtraction would otherwise wrap. With 10 bytes, position 8 and cb 5, n is 2.
        const uint64_t n = position_ >= size ? 0 : std::min<uint64_t>(cb, size - position_);
        if (n) std::memcpy(dst, bytes_->data() + position_, n);
        position_ += n;
        if (read) *read = static_cast<ULONG>(n);
        // A short read gives S_FALSE, which is a success code, so a caller has to compare the
        // count as well, as OleLoadFromStream does.
        return n == cb ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* src, ULONG cb, ULONG* written) override {
        const uint64_t end = position_ + cb;
        if (end > SIZE_MAX) return E_OUTOFMEMORY;
        try {
            // The buffer only grows here: a write in the middle keeps the bytes after it. A gap
            // left by an earlier Seek is filled with zeros, so with 10 bytes, position 12 and cb 4
            // the size becomes 16 and bytes 10 and 11 are 0.
            if (bytes_->size() < end) bytes_->resize(static_cast<std::size_t>(end), 0);
        } catch (const std::bad_alloc&) {
            // The position has not moved yet, so a failed allocation leaves the stream as it was.
            return E_OUTOFMEMORY;
        }
        if (cb) std::memcpy(bytes_->data() + position_, src, cb);
        position_ = end;
        if (written) *written = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        // The new place is worked out in signed arithmetic and stored only when valid, so a
        // refused move keeps the old position. Places past the end are allowed: with 10 bytes, a
        // move of -4 from the end gives 6 and +5 gives 15, where Read returns nothing.
        int64_t base;
        if (origin == STREAM_SEEK_SET)
            base = 0;
        else if (origin == STREAM_SEEK_CUR)
            base = static_cast<int64_t>(position_);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<int64_t>(bytes_->size());
        else
            return STG_E_INVALIDFUNCTION;
        int64_t result;
        if (__builtin_add_overflow(base, move.QuadPart, &result) || result < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(result);
        if (position) position->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        if (size.QuadPart > SIZE_MAX) return E_OUTOFMEMORY;
        try {
            // The position stays where it is even when the buffer shrinks below it; Read and Write
            // both cope with a position past the end.
            bytes_->resize(static_cast<std::size_t>(size.QuadPart), 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        const uint64_t size = bytes_->size();
        uint64_t n = position_ >= size ? 0 : std::min<uint64_t>(cb.QuadPart, size - position_);
        // Write takes a 32-bit count, so a single call copies at most UINT32_MAX bytes, whatever
        // cb asks for.
        n = std::min<uint64_t>(n, UINT32_MAX);
        ULONG done = 0;
        const HRESULT hr = target->Write(bytes_->data() + position_, static_cast<ULONG>(n), &done);
        position_ += n;
        if (read) read->QuadPart = n;
        if (written) written->QuadPart = done;
        return hr;
    }
    // Written bytes are already in the buffer the storage holds, so there is nothing to hand over;
    // the file itself is written by Storage::save.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override {
        unimplemented("IStream::Stat");
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        // The clone starts at this stream's present position and then moves on its own, over the
        // same bytes.
        if (!out) return E_POINTER;
        *out = new Stream(bytes_, position_);
        return S_OK;
    }

private:
    // Private, so that the object can end only through Release and cannot be placed on the stack
    // or deleted from outside.
    ~Stream() = default;
    // Starts at 1: the creator's reference is handed straight to the caller, without an AddRef.
    int32_t count_ = 1;
    std::shared_ptr<Bytes> bytes_;
    uint64_t position_;
};

// Open port-container storages in opening order; made on first use.
std::vector<Storage*>& open_port_storages() {
    // Plain pointers that hold no reference. Storage::end_of_life takes a storage out before
    // deleting it, which keeps the entries valid.
    static std::vector<Storage*> list;
    return list;
}

class PropertyStorage;

// The property-set interface of a Storage, living inside it as a member. It has no count of its
// own: references and interface queries go to the owner, so both interfaces behave as one COM
// object.
class PropertySetStorage final : public IPropertySetStorage {
public:
    explicit PropertySetStorage(Storage& owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Create(REFFMTID fmtid, const CLSID*, DWORD, DWORD,
                                     IPropertyStorage** out) override;
    HRESULT STDMETHODCALLTYPE Open(REFFMTID fmtid, DWORD mode, IPropertyStorage** out) override;
    HRESULT STDMETHODCALLTYPE Delete(REFFMTID fmtid) override;
    HRESULT STDMETHODCALLTYPE Enum(IEnumSTATPROPSETSTG** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

private:
    Storage& owner_;
};

// A storage held wholly in memory; the file is touched only by save(), reached from Commit or the
// last Release. StgCreateDocfile makes writable ones. StgOpenStorage fills them either from a
// compound file, which is then read only, or from a port container, whose non-zero port_version
// keeps Commit and Release from writing it back.
class Storage final : public IStorage {
public:
    // side_ receives a reference to a storage still under construction, which is fine because its
    // constructor only keeps the reference.
    Storage(std::string host, bool writable) : host_path(std::move(host)), writable(writable), side_(*this) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if ((iid == unknown_iid || iid == iid_storage)) {
            *out = static_cast<IStorage*>(this);
        } else if (iid == iid_property_set_storage) {
            *out = static_cast<IPropertySetStorage*>(&side_);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Counting on the storage is right for both interfaces, since side_ passes its AddRef and
        // Release on to it.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const int32_t left = --count_;
        if (left == 0) end_of_life();
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE CreateStream(const WCHAR* name, DWORD, DWORD, DWORD, IStream** out) override {
        if (!out) return E_POINTER;
        auto bytes = std::make_shared<Bytes>();
        // An existing stream of this name is replaced, not emptied. Streams still open on it keep
        // the old bytes, which save() no longer sees.
        contents.streams[name_of(name)] = bytes;
        dirty = true;
        *out = new Stream(bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const WCHAR* name, void*, DWORD mode, DWORD,
                                         IStream** out) override {
        if (!out) return E_POINTER;
        auto found = contents.streams.find(name_of(name));
        if (found == contents.streams.end()) {
            *out = nullptr;
            return STG_E_FILENOTFOUND;
        }
        // The low two bits of a STGM mode hold the access: 0 reads, 1 writes, 2 does both. Mode
        // 0x12 gives 2, so the storage counts as changed from here on, even if nothing is written
        // later.
        if (mode & 3) dirty = true;
        *out = new Stream(found->second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const WCHAR*, DWORD, DWORD, DWORD, IStorage** out) override {
        if (out) *out = nullptr;
        unimplemented("IStorage::CreateStorage");
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const WCHAR*, IStorage*, DWORD, SNB, DWORD,
                                          IStorage** out) override {
        if (out) *out = nullptr;
        unimplemented("IStorage::OpenStorage");
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const WCHAR*, IStorage*, const WCHAR*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
        // Writes whether or not anything is marked dirty. A read-only storage or one from a port
        // container answers S_OK and leaves its file alone.
        if (writable && port_version == 0) return save() ? S_OK : E_FAIL;
        return S_OK;
    }
    // What was changed since the last commit never reaches the file, not even at the release.
    HRESULT STDMETHODCALLTYPE Revert() override {
        dirty = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const WCHAR* name) override {
        // Removing a name that is not there also succeeds and marks the storage dirty. Streams
        // already open on the name keep their bytes.
        contents.streams.erase(name_of(name));
        dirty = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RenameElement(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const WCHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override {
        unimplemented("IStorage::Stat");
        return E_NOTIMPL;
    }

    bool save();

    std::string host_path;
    // The access asked for at first; StgOpenStorage turns it off for a compound file and for a
    // failed open.
    bool writable;
    // Decides whether the last Release writes the file; a successful save() clears it.
    bool dirty = false;
    // Set together with a step of tv2port_original_save_mode, as from_release and windows_format
    // are with their own counters. end_of_life relies on these pairs to undo exactly what was
    // raised.
    bool read_from_windows = false;
    // Written by the Windows release itself, not by the port in its layout.
    bool from_release = false;
    // 0 for anything not read from a port container; otherwise the version that
    // read_port_container reported.
    uint32_t port_version = 0;
    // Chooses the image save() builds: a compound file when set, a port container when not.
    bool windows_format = false;
    Data contents;

private:
    ~Storage() = default;
    void end_of_life();

    int32_t count_ = 1;
    PropertySetStorage side_;
};

// One open property set. Reads and writes go straight to the map shared with the storage, so a
// change needs no commit of its own to be part of the next save.
class PropertyStorage final : public IPropertyStorage {
public:
    PropertyStorage(std::shared_ptr<PropertyMap> set, Storage& owner) : set_(std::move(set)), owner_(owner) {
        // Keeps the storage alive while the set is open. A caller may release the storage first;
        // the save at its end then waits until this object is gone and so includes the properties
        // written in between.
        owner_.AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if ((iid == unknown_iid || iid == iid_property_storage)) {
            *out = static_cast<IPropertyStorage*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const int32_t left = --count_;
        if (left == 0) {
            // This may be the storage's last reference, in which case the file is written and the
            // storage deleted inside this call. owner_ must not be used afterwards.
            owner_.Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    // Gives S_OK when at least one property was found and S_FALSE when none was, also for a count
    // of 0. Asked for ids 2 and 4 with only 4 present, it returns S_OK with the first value empty.
    HRESULT STDMETHODCALLTYPE ReadMultiple(ULONG count, const PROPSPEC* keys, PROPVARIANT* values) override {
        bool found_any = false;
        for (ULONG i = 0; i < count; i++) {
            PROPVARIANT& v = values[i];
            // Clearing comes before both skips below, so a key without a value reads as VT_EMPTY
            // and not as whatever the caller's memory held.
            std::memset(&v, 0, sizeof v);
            // Properties are kept by number only, so a key given by name counts as absent.
            if (keys[i].ulKind != PRSPEC_PROPID) continue;
            auto found = set_->find(keys[i].propid);
            stg_log("read property %u: %s", static_cast<unsigned>(keys[i].propid),
                    found == set_->end() ? "absent" : "found");
            if (found == set_->end()) continue;
            found_any = true;
            const Prop& p = found->second;
            v.vt = p.kind;
            if (p.kind == VT_LPSTR) {
                // The caller receives its own copy, terminator included, which stays valid when
                // the set changes. If the allocation fails the pointer remains null from the
                // clearing above.
                v.pszVal = static_cast<CHAR*>(std::malloc(p.narrow.size() + 1));
                if (v.pszVal) std::memcpy(v.pszVal, p.narrow.c_str(), p.narrow.size() + 1);
            } else if (p.kind == VT_LPWSTR) {
                // Sized in bytes at two per unit: "abc" takes 8 with its terminator.
                v.pwszVal = static_cast<WCHAR*>(std::malloc(2 * (p.wide.size() + 1)));
                if (v.pwszVal) std::memcpy(v.pwszVal, p.wide.c_str(), 2 * (p.wide.size() + 1));
            } else if (p.kind == VT_FILETIME) {
                // The 64-bit value is split into halves: 0x01D0000012345678 gives low 0x12345678
                // and high 0x01D00000. WriteMultiple joins them the same way.
                v.filetime.dwLowDateTime = static_cast<DWORD>(p.value64);
                v.filetime.dwHighDateTime = static_cast<DWORD>(p.value64 >> 32);
            } else {
                // Every kind other than the two strings and the file time travels in these four
                // bytes.
                v.lVal = p.value32;
            }
        }
        return found_any ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE WriteMultiple(ULONG count, const PROPSPEC* keys, const PROPVARIANT* values,
                                            PROPID) override {
        for (ULONG i = 0; i < count; i++) {
            if (keys[i].ulKind != PRSPEC_PROPID) continue;
            const PROPVARIANT& v = values[i];
            // A fresh Prop for each key, so that a property changing its kind keeps nothing of its
            // former value. A null string pointer is stored as an empty string.
            Prop p;
            p.kind = v.vt;
            if (v.vt == VT_LPSTR)
                p.narrow = v.pszVal ? v.pszVal : "";
            else if (v.vt == VT_LPWSTR)
                p.wide = v.pwszVal ? std::u16string(v.pwszVal) : std::u16string();
            else if (v.vt == VT_FILETIME)
                p.value64 = uint64_t{v.filetime.dwHighDateTime} << 32 | v.filetime.dwLowDateTime;
            else
                p.value32 = v.lVal;
            (*set_)[keys[i].propid] = std::move(p);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteMultiple(ULONG count, const PROPSPEC* keys) override {
        for (ULONG i = 0; i < count; i++) set_->erase(keys[i].propid);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadPropertyNames(ULONG, const PROPID*, WCHAR**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WritePropertyNames(ULONG, const PROPID*, WCHAR* const*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeletePropertyNames(ULONG, const PROPID*) override { return E_NOTIMPL; }
    // Nothing is buffered here; the storage's own Commit or last Release brings the map to the
    // file.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }

private:
    ~PropertyStorage() = default;
    int32_t count_ = 1;
    // Shared with the storage's map: a set deleted meanwhile stays valid here, detached.
    std::shared_ptr<PropertyMap> set_;
    Storage& owner_;
};

HRESULT PropertySetStorage::QueryInterface(REFIID iid, void** out) {
    // Asking this side for IUnknown yields the storage's pointer, as COM requires of two
    // interfaces on one object.
    return owner_.QueryInterface(iid, out);
}
ULONG PropertySetStorage::AddRef() {
    return owner_.AddRef();
}
ULONG PropertySetStorage::Release() {
    return owner_.Release();
}
HRESULT PropertySetStorage::Create(REFFMTID fmtid, const CLSID*, DWORD, DWORD, IPropertyStorage** out) {
    if (!out) return E_POINTER;
    // Indexing inserts an empty pointer for a new id, which the else branch fills. An existing map
    // is cleared in place, so property storages already open on it see it emptied, whereas Delete
    // detaches them.
    auto& set = owner_.contents.property_sets[fmtid];
    if (set)
        set->clear();
    else
        set = std::make_shared<PropertyMap>();
    owner_.dirty = true;
    *out = new PropertyStorage(set, owner_);
    return S_OK;
}
HRESULT PropertySetStorage::Open(REFFMTID fmtid, DWORD mode, IPropertyStorage** out) {
    if (!out) return E_POINTER;
    auto found = owner_.contents.property_sets.find(fmtid);
    stg_log("open property set %08x: %s", static_cast<unsigned>(fmtid.Data1),
            found == owner_.contents.property_sets.end() ? "absent" : "found");
    if (found == owner_.contents.property_sets.end()) {
        *out = nullptr;
        return STG_E_FILENOTFOUND;
    }
    // The set cannot mark the storage itself when properties are written, so opening it with write
    // access counts as a change.
    if (mode & 3) owner_.dirty = true;
    *out = new PropertyStorage(found->second, owner_);
    return S_OK;
}
HRESULT PropertySetStorage::Delete(REFFMTID fmtid) {
    owner_.contents.property_sets.erase(fmtid);
    owner_.dirty = true;
    return S_OK;
}

bool has_compound_signature(const uint8_t* bytes, std::size_t size) {
    // The length is tested first, so that a short buffer is not read past its end.
    return size >= 8 && std::memcmp(bytes, compound_signature, sizeof compound_signature) == 0;
}

// The first 8 bytes of a file without blocking on a FIFO or following a link; false when it
// cannot be read.
bool file_head(const char* path, uint8_t (&head)[8], bool& exists) {
    exists = false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Any failure other than a missing file counts as existing, such as a link refused by
        // O_NOFOLLOW or a lack of permission. StgCreateDocfile then treats the name as taken.
        exists = errno != ENOENT;
        return false;
    }
    exists = true;
    struct stat info {};
    // A pipe or folder that opened is dropped by the type test. A plain file of 7 bytes returns
    // false with `exists` true.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read(fd, head, 8) == 8;
    close(fd);
    return ok;
}

bool foreign_compound(const char* path) {
    uint8_t head[8];
    bool exists;
    // A file whose head cannot be read is not counted as foreign.
    return file_head(path, head, exists) && has_compound_signature(head, 8) &&
           !tv2port_port_written_compound(path);
}

// Writes `image` to a new file beside `target` and renames it over the target, so a failure keeps
// the last good file. The folder's entry for the target is never followed when it is a link.
bool replace_file(const std::string& target, const Bytes& image, bool& opened) {
    opened = false;
    std::string temporary;
    int fd = -1;
    // Tries up to 16 names in the target's own folder, so that the rename stays within one file
    // system. For target "a" and process 321 they are "a.tmp321-0", "a.tmp321-1" and so on. O_EXCL
    // refuses a name already in use, and only that error leads to the next attempt.
    for (int attempt = 0; attempt < 16 && fd < 0; attempt++) {
        temporary = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    opened = true;
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from `done`; a signal before
    // any byte was taken just repeats the call.
    while (done < image.size()) {
        const ssize_t n = write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The bytes and the size that reads them back are on the disk before the name points at
    // them; the times fsync would also write are not worth a save's wait.
    bool ok = done == image.size() && fdatasync(fd) == 0;
    // close stands first so that it runs even when the write has failed; the other way round the
    // descriptor would stay open.
    ok = close(fd) == 0 && ok;
    struct stat info {};
    // Whatever stands at the target must be a plain file (or nothing) to be replaced.
    if (ok && lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ok = false;
    // rename swaps the name in one step: whoever opens the target gets the old file or the whole
    // new one.
    if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// Builds the complete image in memory before touching the disk. A failure leaves `dirty` as it
// was, so a change that Commit could not write is tried again at the last Release.
bool Storage::save() {
    Bytes image;
    if (windows_format) {
        // An empty image is the sign that the contents could not be put into this format; nothing
        // on disk has changed at that point.
        image = compound_file(contents);
        if (image.empty()) {
            stg_log("save %s: too large for the original's format", host_path.c_str());
            return false;
        }
    } else {
        image = port_container(contents);
    }
    // The file may have changed since the create looked at it.
    if (foreign_compound(host_path.c_str())) {
        stg_log("save %s: an original save, not replaced", host_path.c_str());
        return false;
    }
    bool opened = false;
    const bool ok = replace_file(host_path, image, opened);
    if (!ok) return false;
    dirty = false;
    if (windows_format)
        stg_log("save %s: original format, %zu streams, %zu bytes", host_path.c_str(),
                contents.streams.size(), image.size());
    return true;
}

// Runs once, when the count reaches zero. It takes back the storage's share of the global state,
// writes unsaved changes and deletes the object, in that order.
void Storage::end_of_life() {
    if (read_from_windows) tv2port_original_save_mode--;
    if (from_release) tv2port_original_release_mode--;
    if (windows_format) tv2port_original_write_mode--;
    if (port_version != 0) {
        auto& list = open_port_storages();
        // Searches from the newest entry. A reverse iterator's base() points one element further
        // on, hence the std::next: in a list A, B, C with B found, it yields the position of B.
        auto last = std::find(list.rbegin(), list.rend(), this);
        if (last != list.rend()) list.erase(std::next(last).base());
        // Falls back to the newest storage left. With versions 2 and then 3 open, closing 3 gives
        // 2, while closing 2 first keeps 3.
        tv2port_port_save_version = list.empty() ? 0 : static_cast<int>(list.back()->port_version);
        stg_log("close %s: port save version now %d", host_path.c_str(), tv2port_port_save_version);
    }
    // After a successful Commit `dirty` is false and the file is not written twice. Release has no
    // way to report a failure, so callers who need the result must call Commit.
    if (writable && dirty && !read_from_windows && port_version == 0) save();
    delete this;
}

// The save's game path as narrow text. Refused when a unit does not fit a byte or the name could
// leave its folder: a save name is a bare file name.
bool narrow_name(const WCHAR* name, std::string& out) {
    // On a refusal `out` holds the units accepted so far, which is what the callers log: "a/b"
    // leaves "a".
    out.clear();
    if (!name || !*name) return false;
    for (const WCHAR* u = name; *u; u++) {
        // A unit below 256 becomes the byte of the same value, so U+00E9 passes as 0xE9 and U+0141
        // is refused. Both kinds of slash are refused because either could separate folders.
        if (*u >= 256 || *u == u'/' || *u == u'\\') return false;
        out += static_cast<char>(*u);
    }
    return out != "." && out != "..";
}

} // namespace

LoadClassCheck set_load_class_check(LoadClassCheck check) {
    // The former check is returned so that a caller can put it back later; passing null restores
    // the default.
    const LoadClassCheck old = load_class_check;
    load_class_check = check ? check : default_load_check;
    return old;
}

} // namespace tv2port

extern "C" {

HRESULT WINAPI StgCreateDocfile(const WCHAR* name, DWORD mode, DWORD, IStorage** out) {
    using namespace tv2port;
    // Creating only checks the name and its place and sets up an empty storage. The file appears
    // at the first successful Commit or at the last Release.
    if (!out) return E_POINTER;
    *out = nullptr;
    std::string game;
    if (!narrow_name(name, game)) {
        stg_log("create %s: not a save name", game.c_str());
        return STG_E_INVALIDNAME;
    }
    char host[path_room];
    host_path_write(game.c_str(), host, sizeof host);
    // A place that does not fit the buffer comes back empty: it must not become a file beside
    // the process.
    if (!*host) {
        stg_log("create %s: its place in the write folder is too long", game.c_str());
        return STG_E_PATHNOTFOUND;
    }
    uint8_t head[8];
    bool exists = false;
    const bool readable = file_head(host, head, exists);
    // Without STGM_CREATE anything standing at the path ends the call, readable or not.
    if (!(mode & STGM_CREATE) && exists) return STG_E_FILEALREADYEXISTS;
    // Holds even with STGM_CREATE. A compound file the port wrote, or a file without the
    // signature, may be replaced.
    if (readable && has_compound_signature(head, 8) && !tv2port_port_written_compound(host)) {
        stg_log("create %s -> %s: an original save, not replaced", game.c_str(), host);
        return STG_E_ACCESSDENIED;
    }
    const char* hook = std::getenv("TV2_NATIVE_TEST_PORT_SAVE");
    // Only the exact value "1" selects the port container; windows_format then stays false and the
    // write-mode counter is not raised.
    const bool port_hook = hook && std::strcmp(hook, "1") == 0;
    // Tested before a storage exists, so the refusal has no counter or object to undo.
    if (!port_hook && tv2port_original_layout_count == 0) {
        std::fprintf(stderr,
                     "stg: %s not saved: this build has no field maps for the original's save format\n",
                     game.c_str());
        return E_FAIL;
    }
    auto* storage = new Storage(host, true);
    // Dirty from the start, so that a storage released without a single stream still tries to
    // write its file.
    storage->dirty = true;
    if (!port_hook) {
        storage->windows_format = true;
        tv2port_original_write_mode++;
    }
    stg_log("create %s -> %s%s", game.c_str(), host,
            port_hook ? " (port container: test hook)" : " (original format)");
    *out = storage;
    return S_OK;
}

HRESULT WINAPI StgOpenStorage(const WCHAR* name, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) {
    using namespace tv2port;
    // Reads the whole file into memory and closes it before decoding, then picks the decoder by
    // the signature. A missing, oversized or undecodable file ends with STG_E_FILENOTFOUND.
    if (!out) return E_POINTER;
    *out = nullptr;
    std::string game;
    if (!narrow_name(name, game)) {
        stg_log("open %s: not a save name", game.c_str());
        return STG_E_FILENOTFOUND;
    }
    char host[path_room];
    host_path(game.c_str(), host, sizeof host);
    if (!*host) {
        stg_log("open %s: its place is too long", game.c_str());
        return STG_E_FILENOTFOUND;
    }
    // Made before the file is read so that the decoders can fill its contents directly; every
    // failure from here on has to reach the Release under !ok.
    auto* storage = new Storage(host, (mode & 3) != 0);
    stg_log("open %s -> %s mode %x", game.c_str(), host, static_cast<unsigned>(mode));

    Bytes file;
    const int fd = open(host, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > largest_save) {
            stg_log("open %s: %lld bytes, more than any save holds", host,
                    static_cast<long long>(info.st_size));
        } else {
            uint8_t chunk[65536];
            // A file that grows while it is read stops at the same bound.
            while (file.size() <= largest_save) {
                const ssize_t n = read(fd, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                file.insert(file.end(), chunk, chunk + n);
            }
            // An emptied buffer fails both length tests below and so ends as no save.
            if (file.size() > largest_save) file.clear();
        }
    }
    if (fd >= 0) close(fd);

    bool ok = false;
    if (file.size() >= 8 && has_compound_signature(file.data(), file.size())) {
        if (compound_streams(file.data(), file.size(), storage->contents)) {
            storage->read_from_windows = true;
            // A compound file is not written back through this storage, whatever mode was asked
            // for: Commit does nothing and end_of_life also tests read_from_windows.
            storage->writable = false;
            tv2port_original_save_mode++;
            tv2port_original_load_begins();
            static const std::u16string description = u"Scenario Description";
            auto found = storage->contents.streams.find(description);
            const bool from_release = !tv2port_port_written_compound(host);
            if (from_release) {
                storage->from_release = true;
                tv2port_original_release_mode++;
            }
            // Puts "(Original) " before the description, in memory only. The prefix is 11 UTF-16
            // units in little-endian order, 22 bytes, so a description of 8 bytes becomes 30.
            if (from_release && found != storage->contents.streams.end()) {
                static const uint8_t prefix[] = {'(', 0,   'O', 0,   'r', 0,   'i', 0,   'g', 0,   'i',
                                                 0,   'n', 0,   'a', 0,   'l', 0,   ')', 0,   ' ', 0};
                // A fresh buffer: nothing else shares the bytes yet, but keep it one owner.
                auto prefixed = std::make_shared<Bytes>(sizeof prefix + found->second->size());
                std::copy(std::begin(prefix), std::end(prefix), prefixed->begin());
                std::copy(found->second->begin(), found->second->end(), prefixed->begin() + sizeof prefix);
                found->second = prefixed;
            }
            stg_log("open %s: original save (compound file), %zu streams, read only", host,
                    storage->contents.streams.size());
            ok = true;
        } else {
            stg_log("open %s: compound file without a readable CONTENTS stream", host);
            // A failed decode may have left some streams behind; they are dropped.
            storage->contents = Data{};
        }
    } else if (file.size() >= 8) {
        uint32_t version = 0;
        if (read_port_container(file.data(), file.size(), storage->contents, version)) {
            storage->port_version = version;
            // Added at the end, so this storage's version is the current one until it closes or
            // another is opened.
            open_port_storages().push_back(storage);
            tv2port_port_save_version = static_cast<int>(version);
            stg_log("open %s: port save version %d", host, static_cast<int>(version));
            ok = true;
        } else {
            storage->contents = Data{};
        }
    }
    if (!ok) {
        stg_log("open %s: not a native save storage", host);
        trace("StgOpenStorage %s -> %s: not a native save storage", game.c_str(), host);
        storage->writable = false;
        // Drops the only reference, which deletes the storage. No mode flag or version is set on
        // this path and `dirty` is false, so end_of_life neither moves a counter nor writes.
        storage->Release();
        return STG_E_FILENOTFOUND;
    }
    *out = storage;
    return S_OK;
}

HRESULT WINAPI OleSaveToStream(IPersistStream* persist, IStream* stream) {
    static uint32_t saved = 0;
    // Writes the 16-byte class id and then the object's own data, the order in which
    // OleLoadFromStream reads them. A failure leaves what was already written in the stream.
    if (!persist || !stream) return E_POINTER;
    CLSID clsid{};
    HRESULT hr = persist->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    hr = stream->Write(&clsid, sizeof clsid, nullptr);
    if (FAILED(hr)) return hr;
    tv2port::stg_log("save object %u class %08x", saved++, static_cast<unsigned>(clsid.Data1));
    // TRUE tells the object to clear its own changed mark once it is saved.
    return persist->Save(stream, TRUE);
}

TV2_LOAD_CLASS_CHECK WINAPI tv2port_set_load_class_check(TV2_LOAD_CLASS_CHECK check) {
    return tv2port::set_load_class_check(check);
}

BOOL WINAPI tv2port_class_registered(REFCLSID clsid) {
    return tv2port::class_registered(clsid) ? TRUE : FALSE;
}

HRESULT WINAPI OleLoadFromStream(IStream* stream, REFIID iid, void** out) {
    using namespace tv2port;
    static uint32_t loaded = 0;
    // Reads the class id, creates an object of that class and lets it load itself from the same
    // stream. *out is null on every failure, and on success carries the reference obtained from
    // CoCreateInstance.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!stream) return E_POINTER;
    CLSID clsid{};
    ULONG count = 0;
    const HRESULT read = stream->Read(&clsid, sizeof clsid, &count);
    // Kept in a local so that all log lines of this load carry one number, even if the object's
    // Load loads further objects.
    const uint32_t number = loaded++;
    // A short read is S_FALSE and passes FAILED, hence the count: with 10 bytes left in the stream
    // it is 10 instead of 16.
    const bool fault = FAILED(read) || count != sizeof clsid;
    stg_log("load object %u class %08x%s", number, static_cast<unsigned>(clsid.Data1),
            fault ? " (read fault)" : "");
    if (fault) return STG_E_READFAULT;
    // A save names the class to build: only classes the engine registered for this interface.
    if (!load_class_check(clsid, iid)) {
        stg_log("load object %u not created: %08x", number, static_cast<unsigned>(REGDB_E_CLASSNOTREG));
        return REGDB_E_CLASSNOTREG;
    }
    IUnknown* object = nullptr;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) {
        stg_log("load object %u not created: %08x", number, static_cast<unsigned>(hr));
        // A success code with a null object must not reach the caller as success, so it becomes
        // E_FAIL.
        return FAILED(hr) ? hr : E_FAIL;
    }
    IPersistStream* persist = nullptr;
    hr = object->QueryInterface(iid_persist_stream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr) || !persist) {
        object->Release();
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    hr = persist->Load(stream);
    // This reference served only for loading and is given back whether or not Load succeeded;
    // `object` keeps the instance alive until it is handed over or released below.
    persist->Release();
    if (SUCCEEDED(hr)) {
        *out = object;
        return S_OK;
    }
    stg_log("load object %u failed: %08x", number, static_cast<unsigned>(hr));
    object->Release();
    return hr;
}

} // extern "C"
