// The fixed machine description behind GlobalMemoryStatus and GetComputerNameA, on given host
// facts so that any host can be described.
#pragma once

#include <cstdint>

#include "winbase.h"

namespace tv2port {

void fill_memory_status(MEMORYSTATUS* status, uint64_t physical_bytes);

// `host_name` may be null or empty (no host name): the computer is then "TV2".
BOOL computer_name_from(const char* host_name, LPSTR buffer, LPDWORD size);

} // namespace tv2port
