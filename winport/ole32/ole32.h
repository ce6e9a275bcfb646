// Port-side helpers of the COM functions: the identifier text, the string allocator and the
// file-time arithmetic, for the other port areas and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "objbase.h"

namespace tv2port {

// The port's names for the identifier that QueryInterface receives and for the factories the
// class registry keeps: the Windows layouts.
using GUIDPort = GUID;
using IClassFactoryPort = IClassFactory;

// Two identifiers compared as two 64-bit halves; a null one matches nothing.
inline bool same_guid(const GUIDPort* a, const GUIDPort& b) {
    if (!a) return false;
    uint64_t x[2], y[2];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return x[0] == y[0] && x[1] == y[1];
}

// Length of the braced identifier text without its terminator.
constexpr int guid_text_length = 38;

// Writes the upper-case braced text of `guid` and a terminator into `out`.
void format_guid(const GUID& guid, char (&out)[guid_text_length + 1]);

// The allocator behind SysAllocString and StringFromCLSID; its blocks must be freeable with
// std::free. Returns the one it replaces; null restores std::malloc.
using StringAllocator = void* (*)(std::size_t bytes);
StringAllocator set_string_allocator(StringAllocator allocator);

// A FILETIME count for a time since 1970-01-01 UTC.
uint64_t filetime_from_unix(int64_t seconds, int64_t nanoseconds);

} // namespace tv2port
