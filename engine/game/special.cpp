// The scenario option word's defaults.
#include "game/special.h"

#include <windows.h>

#include <cstring>

// Gives the scenario option word its start-up defaults, treating the bit fields as one 32-bit
// value copied in and out with memcpy.
SpecialClass Special;

namespace {

// Bits 0 to 18, or 0x7FFFF: Init replaces these and keeps bits 19 to 31.
constexpr unsigned OPTION_MASK = (1u << 19) - 1;
constexpr unsigned INIT_BITS = (1u << 3) | (1u << 7) | (1u << 15);

#if !TV2_EDITION_QM
// The player's wish to skip the start-up movies, kept by the installer.
bool Escape_Movies_Wanted() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brennock\\Tarvos 2\\", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    LSTATUS const status =
        RegQueryValueExA(key, "EscapeMovies", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // A missing value, another type or a zero counts as no.
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value != 0;
}
#endif

} // namespace

unsigned SpecialClass::Word() const {
    unsigned word;
    std::memcpy(&word, this, sizeof word);
    return word;
}

void SpecialClass::Set_Word(unsigned word) {
    std::memcpy(this, &word, sizeof word);
}

void SpecialClass::Init() {
    unsigned bits = INIT_BITS;
#if !TV2_EDITION_QM
    // Bit 3 is IsSkipIntro; Init leaves it set only when the registry value asks for it.
    if (!Escape_Movies_Wanted()) bits &= ~(1u << 3);
#endif
    Set_Word((Word() & ~OPTION_MASK) | bits);
}
