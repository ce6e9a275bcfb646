// Page protection and queries; the port's memory is never re-protected.
#pragma once

#include "windef.h"

// Gives the protection values, the region record and the two calls that use them; a caller picks
// one base protection, not a mix.
#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u

typedef struct _MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

extern "C" {

// old_protect receives the earlier value, which a caller passes back to restore the page.
BOOL WINAPI VirtualProtect(LPVOID address, SIZE_T size, DWORD new_protect, LPDWORD old_protect);
SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);
}
