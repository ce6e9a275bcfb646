// The handle values that are not handle-table entries: the one device context, the one cursor,
// the icon without picture, icon handles and stock GDI objects.
#pragma once

#include <cstdint>

#include "winuser.h"

namespace tv2port {

constexpr uintptr_t pseudo_dc_value = 0x7000;
constexpr uintptr_t pseudo_cursor_value = 0x7100;
constexpr uintptr_t pseudo_icon_value = 0x7200;
// Icon handles are this plus the icon id; stock objects this plus 4 times their index.
constexpr uintptr_t pseudo_object_base = 0x7300;

inline HDC pseudo_dc() {
    return reinterpret_cast<HDC>(pseudo_dc_value);
}

} // namespace tv2port
