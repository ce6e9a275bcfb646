// The game clock and the online options word.
#include "game/gametime.h"

#include <windows.h>
#include <winreg.h>

// Measures time from the construction of Game_Time with the system's tick counter, and keeps an
// options word in one registry value. Loading and saving open the same key, and a save ends by
// loading the word again.
GameTimeClass Game_Time;

namespace {

char const NXL_KEY[] = "SOFTWARE\\Brennock\\NXLAPI\\";
constexpr REGSAM ALL_ACCESS = 0xF003F;

} // namespace

GameTimeClass::GameTimeClass() : Start(GetTickCount()) {}

unsigned GameTimeClass::Get_Time() const {
    return unsigned(GetTickCount()) - Start;
}

unsigned Get_Game_Time() {
    return Game_Time.Get_Time();
}

unsigned Get_Game_Time_50() {
    // Sixty per 1000 ms reduces to 3 per 50, so 1000 ms gives 60. Multiplying first keeps the
    // fraction that dividing first would drop.
    return Game_Time.Get_Time() * 3u / 50u;
}

bool NXLOptionsClass::Load() {
    Loaded = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, NXL_KEY, 0, ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, "Options", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD) {
        Loaded = true;
        Options = value;
    }
    RegCloseKey(key);
    return Loaded;
}

bool NXLOptionsClass::Save(unsigned value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, NXL_KEY, 0, ALL_ACCESS, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, NXL_KEY, 0, nullptr, 0, ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    DWORD const word = value;
    bool const saved = RegSetValueExA(key, "Options", 0, REG_DWORD, reinterpret_cast<BYTE const*>(&word),
                                      sizeof word) == ERROR_SUCCESS;
    RegCloseKey(key);
    // Options and Loaded then show what the registry holds, even after a failed write; the result
    // still tells about the write.
    Load();
    return saved;
}
