// The INI's readers and writers of movie, theme and combat type names.
#include <strings.h>

#include "files/hxini.h"
#include "combat/suprtype.h"
#include "foundation/globals.h"
#include "movies/movies.h"
#include "sound/theme.h"
#include "rules/techtype.h"

// Reads and writes movies, themes, combat types and super weapons by name, resolving each against
// its global list. The getters copy the text into a local buffer and search the list; the putters
// take the name from the same list, so the lists must be filled before either runs. Movie and
// combat type getters handle unknown names themselves, while the theme and super weapon getters
// return what the list's own lookup gives.
VQType HXINIClass::Get_VQType(char const* section, char const* entry, VQType defvalue) const {
    char buffer[128];
    Get_String(section, entry, "", buffer, sizeof buffer);
    int const movie = VQ_From_Name(buffer);
    return movie == VQ_NONE ? defvalue : VQType(movie);
}

bool HXINIClass::Put_VQType(char const* section, char const* entry, VQType value) {
    // The unsigned comparison covers both ends: -1 becomes a huge number and fails it just as an
    // index past the end does.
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

// The first combat type of that name in the order the types were made; unknown names are passed
// over.
TypeList<TechnoTypeClass*> HXINIClass::Get_TechnoType_List(char const* section, char const* entry,
                                                           TypeList<TechnoTypeClass*> const& defvalue) const {
    char buffer[512];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    TypeList<TechnoTypeClass*> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        for (int i = 0; i < TechnoTypes.Count(); ++i) {
            if (strcasecmp(TechnoTypes[i]->ID_Name(), token) == 0) {
                list.Add(TechnoTypes[i]);
                // Stopping at the first match gives one entry per name in the text; a name written
                // twice is still added twice.
                break;
            }
        }
    }
    return list;
}

bool HXINIClass::Put_TechnoType_List(char const* section, char const* entry,
                                     TypeList<TechnoTypeClass*> const& list) {
    // The size matches the reader's 512-byte buffer, so a list written here is read back without
    // being cut.
    INIListText text(section, entry, 512);
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr) text.Add(list[i]->ID_Name());
    }
    return Put_String(section, entry, text.Text());
}

int HXINIClass::Get_SuperWeaponType(char const* section, char const* entry, int defvalue) const {
    char buffer[32];
    // The default is checked before it is used as an index, because callers may pass -1 for none.
    // A listed default is turned into its name and found again by the lookup below.
    bool const listed =
        defvalue >= 0 && defvalue < SuperWeaponTypes.Count() && SuperWeaponTypes[defvalue] != nullptr;
    Get_String(section, entry, listed ? SuperWeaponTypes[defvalue]->IDName : "", buffer, sizeof buffer);
    return SuperWeaponTypeClass::From_Name(buffer);
}
