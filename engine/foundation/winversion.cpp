// The system version record, filled from the emulated system's answer.
#include "foundation/winversion.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

// Asks the system for its version once, while this global is constructed, and turns the answer
// into a display name. If the query fails, the numbers stay 0 and both platform flags false, so
// Version_String returns an empty text.
WindowsVersionInfo WinVersion;

WindowsVersionInfo::WindowsVersionInfo()
    : MajorVersion(0), MinorVersion(0), BuildNumber(0), IsWin9x(false), IsWinNT(false), AdditionalInfo{} {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return;
    MajorVersion = static_cast<int>(info.dwMajorVersion);
    MinorVersion = static_cast<int>(info.dwMinorVersion);
    // Windows 9x puts the major and minor version in the upper half of this field, so only the low
    // 16 bits are the build.
    BuildNumber = static_cast<int>(info.dwBuildNumber & 0xFFFF);
    IsWin9x = info.dwPlatformId == 1;
    IsWinNT = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    // The version text need not end within its field: at most what both fields hold, terminated.
    size_t const limit = sizeof info.szCSDVersion < sizeof AdditionalInfo - 1 ? sizeof info.szCSDVersion
                                                                              : sizeof AdditionalInfo - 1;
    size_t const length = strnlen(info.szCSDVersion, limit);
    std::memcpy(AdditionalInfo, info.szCSDVersion, length);
    AdditionalInfo[length] = '\0';
}

char const* WindowsVersionInfo::Version_String() const {
    // Shared by all calls: a caller that needs the text beyond the next call must copy it.
    static char buffer[256];
    char const* name = "";
    if (IsWin9x) {
        if (MajorVersion == 4 && MinorVersion == 0)
            name = "Windows 95 ";
        else if (MajorVersion > 4 || (MajorVersion == 4 && MinorVersion >= 10))
            name = "Windows 98 ";
    } else if (IsWinNT) {
        name = MajorVersion >= 5 ? "Windows NT 5 " : "Windows NT 4 ";
    }
    std::snprintf(buffer, sizeof buffer, "%s%s", name, AdditionalInfo);
    return buffer;
}
