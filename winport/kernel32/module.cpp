// The game's own module, comctl32 as the one loadable library, and resources.
#include <cstdio>
#include <string_view>
#include <strings.h>

#include "fileapi.h"
#include "libloaderapi.h"
#include "shlwapi.h"
#include "winerror.h"
#include "winport/core/handles.h"
#include "winport/core/unimplemented.h"
#include "winport/original/original_resource.h"

namespace {

HMODULE const game_module = reinterpret_cast<HMODULE>(0x400000);
HMODULE const comctl32_module = reinterpret_cast<HMODULE>(0x7E000000);
HMODULE const kernel32_module = reinterpret_cast<HMODULE>(0x7C800000);

// The system library's names as a program spells them to find it.
bool is_kernel32(LPCSTR name) {
    return name && (strcasecmp(name, "kernel32.dll") == 0 || strcasecmp(name, "kernel32") == 0);
}

// A resource type in the not-found report: its number, or its text in quotes.
void describe_type(char* out, size_t capacity, const tv2port::ResourceId& type) {
    if (type.is_number)
        std::snprintf(out, capacity, "type %u", type.number);
    else
        std::snprintf(out, capacity, "type \"%.40s\"", type.text);
}

} // namespace

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return is_kernel32(name) ? kernel32_module : game_module;
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    tv2port::trace("LoadLibraryA %s", name ? name : "(null)");
    if (name && strcasecmp(name, "comctl32.dll") == 0) return comctl32_module;
    tv2port::set_last_error(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE) {
    return TRUE;
}

// Only the routines the game looks up by name are found; the names are exact, as on Windows.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return nullptr;
    if (module == comctl32_module && std::string_view(name) == "DllGetVersion") {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(comctl32_DllGetVersion));
    }
    if (module == kernel32_module && std::string_view(name) == "GetDiskFreeSpaceExA") {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(GetDiskFreeSpaceExA));
    }
    return nullptr;
}

HRESULT CALLBACK comctl32_DllGetVersion(DLLVERSIONINFO* info) {
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 81;
    info->dwBuildNumber = 0;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return 0;
}

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    if (const void* found = tv2port::original_resource(type, name, nullptr))
        return static_cast<HRSRC>(const_cast<void*>(found));
    tv2port::ResourceId name_id = tv2port::resource_id(name);
    tv2port::ResourceId type_id = tv2port::resource_id(type);
    char type_text[48];
    describe_type(type_text, sizeof type_text, type_id);
    // The report keeps to 95 characters; a long text type is cut with it.
    char message[96];
    int length =
        name_id.is_number
            ? std::snprintf(message, sizeof message, "FindResourceA (#%u %s: not in the supported game.exe)",
                            name_id.number, type_text)
            : std::snprintf(message, sizeof message,
                            "FindResourceA (\"%.40s\" %s: not in the supported game.exe)", name_id.text,
                            type_text);
    if (length < 0) return nullptr;
    tv2port::unimplemented(message);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    return static_cast<HGLOBAL>(resource);
}

LPVOID WINAPI LockResource(HGLOBAL resource) {
    return resource;
}

} // extern "C"
