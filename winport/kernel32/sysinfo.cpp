// The Windows version the game sees and the computer name.
#include <cstring>

#include <unistd.h>

#include "winbase.h"
#include "winerror.h"
#include "winport/core/handles.h"
#include "winport/kernel32/system_facts.h"

namespace tv2port {

// Answers with a fixed Windows version and with a computer name taken from the host.
// GetComputerNameA passes the host name on to computer_name_from, which keeps the part before the
// first dot, so "box.lan" gives "box". The size comes in as the buffer's capacity and goes out as
// 3, the length without terminator; a buffer too small for that gets 4, the capacity needed.
BOOL computer_name_from(const char* host_name, LPSTR buffer, LPDWORD size) {
    const char* name = host_name && host_name[0] ? host_name : "TV2";
    const char* dot = std::strchr(name, '.');
    DWORD length = static_cast<DWORD>(dot ? dot - name : std::strlen(name));
    if (!size || !buffer || *size <= length) {
        if (size) *size = length + 1;
        set_last_error(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    *size = length;
    return TRUE;
}

} // namespace tv2port

extern "C" {

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info) return FALSE;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 2195;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = '\0';
    return TRUE;
}

BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
    char host[257] = {};
    // The last byte is held back and stays zero, so even a cut name is terminated.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return tv2port::computer_name_from(host, buffer, size);
}

} // extern "C"
