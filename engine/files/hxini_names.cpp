// The INI's readers and writers of movie and theme names.
#include "files/hxini.h"
#include "movies/movies.h"
#include "sound/theme.h"

VQType HXINIClass::Get_VQType(char const* section, char const* entry, VQType defvalue) const {
    char buffer[128];
    Get_String(section, entry, "", buffer, sizeof buffer);
    int const movie = VQ_From_Name(buffer);
    return movie == VQ_NONE ? defvalue : VQType(movie);
}

bool HXINIClass::Put_VQType(char const* section, char const* entry, VQType value) {
    bool const listed = unsigned(value) < unsigned(Movies.Count()) && Movies[value] != nullptr;
    return Put_String(section, entry, listed ? Movies[value] : "<none>");
}

ThemeType HXINIClass::Get_ThemeType(char const* section, char const* entry, ThemeType defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    return Theme.From_Name(buffer);
}

bool HXINIClass::Put_ThemeType(char const* section, char const* entry, ThemeType value) {
    return Put_String(section, entry, Theme.Base_Name(value));
}
