// The memory report, page protection and pointer checks; the port has one flat address space.
#include <algorithm>

#include "memoryapi.h"
#include "winbase.h"
#include "winport/core/os.h"
#include "winport/core/unimplemented.h"
#include "winport/kernel32/system_facts.h"

namespace tv2port {

void fill_memory_status(MEMORYSTATUS* status, uint64_t physical_bytes) {
    // A 32-bit game reads at most 2 GiB - 1 of anything.
    constexpr DWORD most = 0x7FFFFFFF;
    DWORD physical = static_cast<DWORD>(std::min<uint64_t>(physical_bytes, most));
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwMemoryLoad = 10;
    status->dwTotalPhys = physical;
    status->dwAvailPhys = physical / 2;
    status->dwTotalPageFile = most;
    status->dwAvailPageFile = most;
    status->dwTotalVirtual = most;
    status->dwAvailVirtual = most;
}

} // namespace tv2port

extern "C" {

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (status) tv2port::fill_memory_status(status, tv2port::os::physical_memory());
}

BOOL WINAPI VirtualProtect(LPVOID, SIZE_T, DWORD, LPDWORD old_protect) {
    if (old_protect) *old_protect = PAGE_EXECUTE_READWRITE;
    return TRUE;
}

SIZE_T WINAPI VirtualQuery(LPCVOID, PMEMORY_BASIC_INFORMATION, SIZE_T) {
    tv2port::unimplemented("VirtualQuery");
    return 0;
}

BOOL WINAPI IsBadCodePtr(INT_PTR(WINAPI* pointer)()) {
    return pointer == nullptr;
}

BOOL WINAPI IsBadReadPtr(LPCVOID pointer, UINT_PTR) {
    return pointer == nullptr;
}

} // extern "C"
