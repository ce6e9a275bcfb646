// The scenario option word and its [SpecialFlags] keys, and the sine tables.
#include "game/scenflags.h"

#include <cmath>
#include <cstring>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "originalglobals.h"
#include "session/session.h"
#include "winreg.h"

namespace {

constexpr char SECTION[] = "SpecialFlags";
// Nineteen ones, 0x7FFFF: bits 0 to 18, from Bit0 up to IsVisceroids. A new option taken from
// Upper needs this mask widened, or Init and the comparison will pass it over.
constexpr unsigned OPTION_MASK = (1u << 19) - 1;
// Bits 3, 7 and 15 are IsSkipIntro, IsVerditeSpreads and IsDestroyableBridges, 0x8088 together.
// The numbers follow the field order in the header, so moving a field there changes what starts
// switched on.
constexpr unsigned INIT_BITS = (1u << 3) | (1u << 7) | (1u << 15);

#if !TV2_EDITION_QM
// The player's wish to skip the start-up movies, kept by the installer.
bool Escape_Movies_Wanted() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brennock\\Tarvos 2\\", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD value = 0;
    // Goes in as the room available and comes back as the bytes stored, which is why it is checked
    // again below.
    DWORD size = sizeof value;
    LSTATUS status =
        RegQueryValueExA(key, "EscapeMovies", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // A missing value, another type or a short one all count as no wish.
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value != 0;
}
#endif

// The base edition's own tables, cut toward zero from an angle taken with pi to six figures, which
// keeps the quarter turns just short of a whole 256; the expansion's start zero-filled.
struct SineTables {
    SineTables() {
#if !TV2_EDITION_QM
        constexpr double PI_SIX_FIGURES = 3.14159;
        for (int i = 0; i < 256; i++) {
            const double angle = i * 2.0 * PI_SIX_FIGURES / 256.0;
            // At i = 64 the angle is 1.570795, its sine falls just under 1, and the cut gives 255
            // rather than 256; _CosineTab[0] is still a full 256.
            _SineTab[i] = int(256.0 * std::sin(angle));
            _CosineTab[i] = int(256.0 * std::cos(angle));
        }
#endif
    }
};

} // namespace

SpecialClass Special;
int _SineTab[256];
int _CosineTab[256];
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(_SineTab, sizeof _SineTab, 0)
TV2_ORIGINAL_GLOBAL(_CosineTab, sizeof _CosineTab, 0)
#endif

namespace {
// Exists only so that its constructor fills the tables before main; static initialisers in other
// source files may still read zeros.
SineTables const Sine_Tables;
}

unsigned SpecialClass::Word() const {
    unsigned word;
    std::memcpy(&word, this, sizeof word);
    return word;
}

void SpecialClass::Set_Word(unsigned word) {
    // Replaces all 32 bits, Upper included, so a caller that wants to keep some must merge them
    // first, as Init does.
    std::memcpy(static_cast<void*>(this), &word, sizeof word);
}

void SpecialClass::Init() {
    unsigned bits = INIT_BITS;
#if !TV2_EDITION_QM
    if (!Escape_Movies_Wanted()) bits &= ~(1u << 3);
#endif
    // Options outside the starting set are switched off, while bits 19 to 31 stay: 0xFFFFFFFF
    // becomes 0xFFF88088 when bit 3 is kept.
    Set_Word((Word() & ~OPTION_MASK) | bits);
}

bool SpecialClass::operator==(SpecialClass const& other) const {
    return ((Word() ^ other.Word()) & OPTION_MASK) == 0;
}

void SpecialClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The current value is passed as the default, so Init or other set-up must come before this
    // call.
    IsVerditeExplosive = ini.Get_Bool(SECTION, "VerditeExplosive", IsVerditeExplosive);
    IsMCVDeploy = ini.Get_Bool(SECTION, "MCVDeploy", IsMCVDeploy);
    IsInitialVeteran = ini.Get_Bool(SECTION, "InitialVeteran", IsInitialVeteran);
    IsIonStorms = ini.Get_Bool(SECTION, "IonStorms", IsIonStorms);
    IsMeteorites = ini.Get_Bool(SECTION, "Meteorites", IsMeteorites);
    IsVisceroids = ini.Get_Bool(SECTION, "Visceroids", IsVisceroids);
    // The others are the multiplayer game's to choose.
    if (Session.Type != GAME_NORMAL && !Debug_Map) return;
    // In skirmish and multiplayer games these seven keep their earlier values, whatever the map
    // says, unless Debug_Map is set.
    IsVerditeGrows = ini.Get_Bool(SECTION, "VerditeGrows", IsVerditeGrows);
    IsVerditeSpreads = ini.Get_Bool(SECTION, "VerditeSpreads", IsVerditeSpreads);
    IsDestroyableBridges = ini.Get_Bool(SECTION, "DestroyableBridges", IsDestroyableBridges);
    IsFixedAlliance = ini.Get_Bool(SECTION, "FixedAlliance", IsFixedAlliance);
    IsFogOfWar = ini.Get_Bool(SECTION, "FogOfWar", IsFogOfWar);
    IsInert = ini.Get_Bool(SECTION, "Inert", IsInert);
    IsHarvesterImmune = ini.Get_Bool(SECTION, "HarvesterImmune", IsHarvesterImmune);
}

void SpecialClass::Write_INI(HXINIClass& ini) const {
    // All thirteen keys are written whatever the session type, though Read_INI may take back only
    // six.
    ini.Put_Bool(SECTION, "VerditeGrows", IsVerditeGrows);
    ini.Put_Bool(SECTION, "VerditeSpreads", IsVerditeSpreads);
    ini.Put_Bool(SECTION, "VerditeExplosive", IsVerditeExplosive);
    ini.Put_Bool(SECTION, "DestroyableBridges", IsDestroyableBridges);
    ini.Put_Bool(SECTION, "MCVDeploy", IsMCVDeploy);
    ini.Put_Bool(SECTION, "InitialVeteran", IsInitialVeteran);
    ini.Put_Bool(SECTION, "FixedAlliance", IsFixedAlliance);
    ini.Put_Bool(SECTION, "HarvesterImmune", IsHarvesterImmune);
    ini.Put_Bool(SECTION, "FogOfWar", IsFogOfWar);
    ini.Put_Bool(SECTION, "Inert", IsInert);
    ini.Put_Bool(SECTION, "IonStorms", IsIonStorms);
    ini.Put_Bool(SECTION, "Meteorites", IsMeteorites);
    ini.Put_Bool(SECTION, "Visceroids", IsVisceroids);
}
