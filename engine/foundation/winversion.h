// What the system says of its version, asked once when the engine's globals are built: the crash
// handler and the start-up's default screen size look at it.
#pragma once

class WindowsVersionInfo {
public:
    WindowsVersionInfo();

    int Major() const { return MajorVersion; }
    int Minor() const { return MinorVersion; }
    int Build() const { return BuildNumber; }
    bool Is_Win9x() const { return IsWin9x; }
    bool Is_WinNT() const { return IsWinNT; }
    char const* Info() const { return AdditionalInfo; }
    // The system's name and its service pack, in one buffer each call reuses.
    char const* Version_String() const;

    int MajorVersion;
    int MinorVersion;
    int BuildNumber;
    bool IsWin9x;
    bool IsWinNT;
    char AdditionalInfo[128];
};

extern WindowsVersionInfo WinVersion;
