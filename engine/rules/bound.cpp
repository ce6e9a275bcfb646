// Rules, art and map values held to what the game can use, and the line that says so.
#include "rules/bound.h"

#include <cstdio>

#include "files/hxini.h"
#include "game/scenario.h"
#include "rules/rules.h"

// Clamps a value read from an INI file to a range and reports each cut on stderr. Bound_Int
// returns a value inside the range silently; otherwise it takes the nearer end, asks
// Bound_File_Name which file the INI object stands for, and hands both to Say_Bound. The file is
// recognised by the address of the INI object, not its contents, so a copy of the rules counts as
// a scenario.
char const* Bound_File_Name(INIClass const& ini) {
#if TV2_EDITION_QM
    char const* const rules = "RULESMD.INI";
    char const* const art = "ARTMD.INI";
    char const* const ai = "AIMD.INI";
#else
    char const* const rules = "RULES.INI";
    char const* const art = "ART.INI";
    char const* const ai = "AI.INI";
#endif
    if (&ini == static_cast<INIClass const*>(RuleINI)) return rules;
    if (&ini == static_cast<INIClass const*>(&ArtINI)) return art;
    if (&ini == static_cast<INIClass const*>(&AIINI)) return ai;
    if (Scen != nullptr && Scen->FileName[0] != '\0') return Scen->FileName;
    return "the scenario";
}

// Takes long long so that callers with wider values than int can use the same line. A null section
// prints as empty brackets; file, key and area go to the format as they are and must not be null.
void Say_Bound(char const* file, char const* section, char const* key, long long value, long long low,
               long long high, long long used, char const* area) {
    std::fprintf(stderr, "%s: %s: [%s] %s %lld is outside %lld to %lld; %lld is used\n", area, file,
                 section != nullptr ? section : "", key, value, low, high, used);
}

int Bound_Int(INIClass const& ini, char const* section, char const* key, int value, int low, int high,
              char const* area) {
    if (value >= low && value <= high) return value;
    // Being outside the range, the value is below low or above high, so one comparison decides: -5
    // held to 0..255 gives 0, and 300 gives 255. The caller must pass low no greater than high.
    int const used = value < low ? low : high;
    Say_Bound(Bound_File_Name(ini), section, key, value, low, high, used, area);
    return used;
}
