// Rules, art and map values that size work (a loop, an area, a count, a recursion) held to what
// the game can use, with one line naming the file, section and key of each value that was cut.
#pragma once

class INIClass;

// The most objects that one value makes at one moment: spawned aircraft of a carrier, shots of a
// burst, bullets of a cluster, shrapnel of a detonation, debris of a death, sparks of a burst.
// Each is a whole object on the game's lists, walked every frame; the game's own files use at
// most a few dozen.
constexpr int BOUND_MADE_AT_ONCE = 255;

// The file an INI object holds, for those lines: the rules, art or computer players' file, else
// the scenario's.
char const* Bound_File_Name(INIClass const& ini);

// `value` held to low..high. A value outside is replaced by the nearer end and `area` says so in
// one line: "AREA: FILE: [SECTION] KEY VALUE is outside LOW to HIGH; BOUND is used".
int Bound_Int(INIClass const& ini, char const* section, char const* key, int value, int low, int high,
              char const* area);

// The same line for a value held without an INI object at hand.
void Say_Bound(char const* file, char const* section, char const* key, long long value, long long low,
               long long high, long long used, char const* area);
