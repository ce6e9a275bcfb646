// The INI's readers and writers of the ground's names: land types, foundation sizes and colour
// schemes.
#include <strings.h>

#include "files/hxini.h"
#include "graphics/scheme.h"

namespace {

// Turns land types, foundation sizes and colour scheme indexes into names for the INI text and
// back. The getters hand the default's own name to the INI lookup as fallback text, so a missing
// key and a written default pass through the same name search. Foundations is indexed by
// BSizeType, so its order must follow that enumeration; reading and writing share the table, which
// keeps them in step.
char const* const Foundations[BSIZE_COUNT] = {"1x1", "2x1",         "1x2", "2x2", "2x3", "3x2", "3x3", "3x5",
                                              "4x2", "3x3Refinery", "1x3", "3x1", "4x3", "1x4", "1x5", "2x6",
                                              "2x5", "5x3",         "4x4", "3x4", "6x4", "0x0"};

char const* Foundation_Name(int size) {
    return (size >= 0 && size < BSIZE_COUNT) ? Foundations[size] : "";
}

// The index is checked against the list and both pointers are tested before use, so callers may
// pass any number.
char const* Scheme_Name(int index) {
    if (index < 0 || index >= ColorSchemes.Count() || ColorSchemes[index] == nullptr) return "";
    char const* name = ColorSchemes[index]->Name;
    return name != nullptr ? name : "";
}

} // namespace

LandType HXINIClass::Get_LandType(char const* section, char const* entry, LandType defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, Name_From_Land(defvalue), buffer, sizeof buffer) == 0) return defvalue;
    return Land_From_Name(buffer);
}

bool HXINIClass::Put_LandType(char const* section, char const* entry, LandType value) {
    return Put_String(section, entry, Name_From_Land(value));
}

BSizeType HXINIClass::Get_BSizeType(char const* section, char const* entry, BSizeType defvalue) const {
    char buffer[32];
    Get_String(section, entry, Foundation_Name(defvalue), buffer, sizeof buffer);
    // For a missing key with default 4 the buffer holds "2x3", which this search turns back into
    // 4. A name not in the table ends at BSIZE_11, not at the default.
    for (int size = 0; size < BSIZE_COUNT; ++size) {
        if (strcasecmp(buffer, Foundations[size]) == 0) return BSizeType(size);
    }
    return BSIZE_11;
}

bool HXINIClass::Put_BSizeType(char const* section, char const* entry, BSizeType value) {
    if (value < 0 || value >= BSIZE_COUNT) return false;
    return Put_String(section, entry, Foundations[value]);
}

int HXINIClass::Get_Scheme_Index(char const* section, char const* entry, int defvalue) const {
    char buffer[32];
    Get_String(section, entry, Scheme_Name(defvalue), buffer, sizeof buffer);
    for (int i = 0; i < ColorSchemes.Count(); ++i) {
        ColorScheme const* scheme = ColorSchemes[i];
        // Schemes with Mode 1 are passed over, so the index found is the first other scheme of
        // that name.
        if (scheme == nullptr || scheme->Name == nullptr || scheme->Mode == 1) continue;
        if (strcasecmp(scheme->Name, buffer) == 0) return i;
    }
    return defvalue;
}

bool HXINIClass::Put_Scheme_Index(char const* section, char const* entry, int value) {
    return Put_String(section, entry, Scheme_Name(value));
}
