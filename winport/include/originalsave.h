// The save-layout conversion as the engine's typed stream code sees it: the switches, the two
// converters, and the name and kind by which the static type of a saved value is described.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "objidl.h"

extern "C" {
// Stream access handed to the converters, so that they know nothing of streams.
typedef HRESULT (*tv2port_stream_read_fn)(void* stream, void* buffer, ULONG count, ULONG* got);
typedef HRESULT (*tv2port_stream_write_fn)(void* stream, const void* data, ULONG count, ULONG* put);

// Above 0 while a storage in the Windows release's format is alive (read from, written to).
extern int tv2port_original_save_mode;
extern int tv2port_original_write_mode;
// Above 0 while a storage that the Windows release itself wrote is read (not one the port wrote in
// that layout): records whose Windows layout is not known are then passed over.
extern int tv2port_original_release_mode;

HRESULT tv2port_original_read(tv2port_stream_read_fn read, void* stream, void* dest, uint32_t size,
                              uint32_t* got, uint32_t kind, const void* vtable, const char* type_text);
HRESULT tv2port_original_write(tv2port_stream_write_fn write, void* stream, const void* src, uint32_t size,
                               uint32_t* put, uint32_t kind, const void* vtable, const char* type_text);
// A loaded object and the identity it was saved under.
void tv2port_original_note_id(int64_t identity, void* object);
// A save of the Windows release is opened for reading: the identities its objects note start a
// new game, and those of the game before are forgotten.
void tv2port_original_load_begins();
// The same for an object no load made, with an identity no object of this load holds; nothing
// otherwise.
void tv2port_original_note_free_id(int64_t identity, void* object);
// An object that is destroyed leaves its identity, which no later object at its address takes.
void tv2port_original_forget_id(const void* object);
// The record read last was read aside at `from` and copied to `to`: its pointer fields are
// noted where they now lie.
void tv2port_original_record_moved(const void* from, void* to, uint32_t size);
// A pointer field of a loaded record that the load set to null and no loader reads: while it
// stays null it is written with the identity it was read with, as the file had it.
void tv2port_original_keep_read_id(const void* field);
// The field's object is destroyed: whatever comes to lie there is written as it is.
void tv2port_original_forget_kept_id(const void* field);
// A plain field of a loaded record that the load sets anew (a timer restarted, a count the next
// frame makes again), with the bytes the file had: once the load's steps are over, and while it
// holds what they left, a Windows-layout save writes it as the file had it. Only the saves
// differ: every load sets the field anew.
void tv2port_original_keep_read_value(const void* field, const void* read, uint32_t size);
// Lets the steps after a Windows-layout load keep read values once the file's storage is let go
// (above 0); 0 ends the load's steps, and each kept field takes what they left as set; below 0
// ends a load that failed, which keeps nothing.
void tv2port_original_hold_read_values(int hold);
// The bytes a Windows-layout save writes for such a field, into `out`; the field's own otherwise.
void tv2port_original_saved_value(const void* field, void* out, uint32_t size);
// The object of `size` bytes at `object` is destroyed: its fields keep no read values.
void tv2port_original_forget_kept_values(const void* object, uint32_t size);
// Bytes moved through a stream, for the save index's running totals.
void tv2port_save_index_bytes(void* stream, uint64_t bytes, int is_write);
}

namespace tv2port {

// The name of a saved type as the field maps know it. Every saved type names itself with
// TV2_ORIGINAL_NAME beside its declaration: the compiler's own text differs between compilers.
template <class T> struct original_name;

template <class T> struct original_name<const T> {
    static const char* text() {
        static const std::string name = std::string("const ") + original_name<T>::text();
        return name.c_str();
    }
};
template <class T> struct original_name<T*> {
    static const char* text() {
        static const std::string name = std::string(original_name<T>::text()) + " *";
        return name.c_str();
    }
};

// The text that tells the converters the static type T of saved data.
template <class T> const char* original_type_name() {
    static const std::string text =
        std::string("const char *tv2port::original_type_name() [T = ") + original_name<T>::text() + "]";
    return text.c_str();
}

// The read kind of a value of type T: 0 as is, 1 unsigned and 2 signed 8-byte integers, 3 an
// object with a field map, 4 a pointer.
template <class T> constexpr uint32_t original_kind() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_pointer_v<U>)
        return 4;
    else if constexpr (std::is_same_v<U, long>)
        return 2;
    else if constexpr (std::is_same_v<U, unsigned long>)
        return 1;
    else if constexpr (std::is_class_v<U> || std::is_union_v<U>)
        return 3;
    else
        return 0;
}

inline HRESULT original_stream_read(void* stream, void* buffer, ULONG count, ULONG* got) {
    return static_cast<ISequentialStream*>(stream)->Read(buffer, count, got);
}
inline HRESULT original_stream_write(void* stream, const void* data, ULONG count, ULONG* put) {
    return static_cast<ISequentialStream*>(stream)->Write(data, count, put);
}

// Reads `size` native bytes of T, through the conversion while a Windows save is being read.
template <class T>
HRESULT typed_read(ISequentialStream* stream, T* value, ULONG size, ULONG* got,
                   const void* vtable = nullptr) {
    // An array moves as its elements do.
    using E = std::remove_all_extents_t<T>;
    if (tv2port_original_save_mode > 0) {
        return tv2port_original_read(&original_stream_read, stream, value, size, got, original_kind<E>(),
                                     vtable, original_type_name<E>());
    }
    return stream->Read(value, size, got);
}

template <class T>
HRESULT typed_write(ISequentialStream* stream, const T* value, ULONG size, ULONG* put,
                    const void* vtable = nullptr) {
    using E = std::remove_all_extents_t<T>;
    if (tv2port_original_write_mode > 0) {
        return tv2port_original_write(&original_stream_write, stream, value, size, put, original_kind<E>(),
                                      vtable, original_type_name<E>());
    }
    return stream->Write(value, size, put);
}

} // namespace tv2port

#define TV2_ORIGINAL_NAME(Type, Text)                                                                        \
    template <> struct tv2port::original_name<Type> {                                                        \
        static const char* text() { return Text; }                                                           \
    }

TV2_ORIGINAL_NAME(bool, "bool");
TV2_ORIGINAL_NAME(char, "char");
TV2_ORIGINAL_NAME(signed char, "signed char");
TV2_ORIGINAL_NAME(unsigned char, "unsigned char");
TV2_ORIGINAL_NAME(short, "short");
TV2_ORIGINAL_NAME(unsigned short, "unsigned short");
TV2_ORIGINAL_NAME(int, "int");
TV2_ORIGINAL_NAME(unsigned int, "unsigned int");
TV2_ORIGINAL_NAME(long, "long");
TV2_ORIGINAL_NAME(unsigned long, "unsigned long");
TV2_ORIGINAL_NAME(long long, "long long");
TV2_ORIGINAL_NAME(unsigned long long, "unsigned long long");
TV2_ORIGINAL_NAME(float, "float");
TV2_ORIGINAL_NAME(double, "double");
TV2_ORIGINAL_NAME(void, "void");
TV2_ORIGINAL_NAME(GUID, "_GUID");
