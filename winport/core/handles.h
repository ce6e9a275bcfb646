// The handle table: every kernel object of the emulation layer lives behind a Windows handle that
// is a coded slot number, plus the per-thread last-error value of the Windows functions.
#pragma once

#include <cstdint>

#include "windef.h"

namespace tv2port {

// Kinds of object behind a handle (`HandleObject::type`); 0 asks a lookup for any kind.
namespace handle_type {
constexpr int any = 0;
constexpr int file = 1;
constexpr int find = 2;
constexpr int event = 3;
constexpr int mutex = 4;
constexpr int thread = 5;
constexpr int window = 6;
constexpr int gdi_object = 8;
constexpr int reg_key = 11;
constexpr int process = 12;
constexpr int comm_port = 13;
} // namespace handle_type

// Base of every object behind a handle; a derived class sets `type` in its constructor.
class HandleObject {
public:
    HandleObject() = default;
    HandleObject(const HandleObject&) = delete;
    HandleObject& operator=(const HandleObject&) = delete;
    virtual ~HandleObject() = default;

    int32_t type = 0;
};

// Slot i is handle 256 + 4 * i; values below 256 or not a multiple of 4 never name a slot.
constexpr uintptr_t first_handle = 256;

// The table owns `object` (made with new) from here until handle_close; null gives a null handle.
HANDLE handle_new(HandleObject* object);
// The object of `handle` when it is of kind `type` (0: any), else null. Takes no reference.
HandleObject* handle_get(HANDLE handle, int type);
// Empties the slot and destroys its object outside the table lock; false when it named none.
bool handle_close(HANDLE handle);

template <class T> T* handle_get_as(HANDLE handle, int type) {
    return static_cast<T*>(handle_get(handle, type));
}

void set_last_error(unsigned int code);
unsigned int last_error();

} // namespace tv2port
