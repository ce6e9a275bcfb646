// The game INI's readers and writers of names that other subsystems' lists resolve: countries,
// sides, building types and sounds. Apart from hxini.cpp, so that a program using the INI alone
// does not pull those lists in.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "buildings/builtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "sound/voc.h"

// Resolves comma-separated or single INI names against the game's lists of countries, sides,
// buildings, sounds and houses, and writes such values back as names. The list readers share one
// path: Get_String fills a local buffer, INI_Token cuts it up in place, and each piece is looked
// up and added to a list or set as a bit. The list writers gather names in an INIListText and pass
// its text to Put_String. The lists must be filled before reading, because names are resolved at
// once and an unresolved one is not kept for later.
int HXINIClass::Get_Owners(char const* section, char const* entry, int defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    int owners = 0;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) owners |= Owner_From_Name(token);
    return owners;
}

bool HXINIClass::Put_Owners(char const* section, char const* entry, int value) {
    // A zero set reports success without touching the entry, so a value already stored under the
    // key stays.
    if (value == 0) return true;
    INIListText text(section, entry, 128);
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        int const index = HouseTypes[i]->CountryIndex;
        // The sign is tested first because the unsigned modulo would turn a negative index into a
        // real bit. Countries 32 apart share a bit: index 33 tests bit 1, as index 1 does, and
        // both names are written.
        if (index >= 0 && (unsigned(value) & (1u << (unsigned(index) % 32u))) != 0) {
            text.Add(HouseTypes[i]->IDName);
        }
    }
    // When no country matched a set bit, the stored entry is left as it is.
    if (text.Text()[0] == '\0') return true;
    return Put_String(section, entry, text.Text());
}

TypeList<int> HXINIClass::Get_House_List(char const* section, char const* entry,
                                         TypeList<int> const& defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    TypeList<int> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        // A country name wins over a side of the same name. A side adds its members in their own
        // order, and a house named twice, directly or through its side, appears twice.
        int const house = HouseTypeClass::From_Name(token);
        if (house != HOUSE_NONE) {
            list.Add(house);
            continue;
        }
        int const side = SideClass::From_Name(token);
        if (side < 0) continue;
        TypeList<int> const& members = Sides[side]->Houses;
        for (int i = 0; i < members.Count(); ++i) list.Add(members[i]);
    }
    return list;
}

bool HXINIClass::Put_House_List(char const* section, char const* entry, TypeList<HousesType> const& list) {
    INIListText text(section, entry, 128);
    for (int i = 0; i < list.Count(); ++i) {
        int const index = list[i];
        // Indexes outside the country list are dropped from the text without a log line.
        if (index >= 0 && index < HouseTypes.Count()) text.Add(HouseTypes[index]->IDName);
    }
    return Put_String(section, entry, text.Text());
}

TypeList<int> HXINIClass::Get_BuildingType_List(HXINIClass const& ini, char const* section, char const* entry,
                                                TypeList<int> const& defvalue) {
    static char const* const GROUPS[] = {"POWER", "FACTORY", "BARRACKS", "RADAR", "TECH", "PROC"};
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    TypeList<int> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        int value = -1;
        // The flag is needed because POWER's value is -1, the same number that marks an unknown
        // building below. Without it POWER would be lost.
        bool group = false;
        for (int g = 0; g < int(sizeof GROUPS / sizeof GROUPS[0]); ++g) {
            if (strcasecmp(token, GROUPS[g]) == 0) {
                // The place in GROUPS decides the value: RADAR is at 3 and gives -1 - 3 = -4.
                // Reordering the table would change what stored lists mean.
                value = -1 - g;
                group = true;
                break;
            }
        }
        if (!group) value = BuildingTypeClass::From_Name(token);
        if (group || value != -1) list.Add(value);
    }
    return list;
}

TypeList<int> HXINIClass::Get_VocType_List(HXINIClass const& ini, char const* section, char const* entry,
                                           TypeList<int> const& defvalue) {
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    TypeList<int> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        int const sound = VocClass::FindIndex(token);
        if (sound != -1) list.Add(sound);
    }
    return list;
}

bool HXINIClass::Put_VocType_List(char const* section, char const* entry, TypeList<int> const& list) {
    INIListText text(section, entry, 128);
    for (int i = 0; i < list.Count(); ++i) text.Add(Voc_Name(list[i]));
    return Put_String(section, entry, text.Text());
}

int HXINIClass::Get_Side(char const* section, char const* entry, int defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    if (strcasecmp(buffer, "<none>") == 0) return -1;
    int const side = SideClass::From_Name(buffer);
    if (side >= 0) return side;
    // A getter that can change the game's side list: reading an unknown name creates the side, and
    // the second lookup gives its index.
    new SideClass(buffer);
    return SideClass::From_Name(buffer);
}

bool HXINIClass::Put_Side(char const* section, char const* entry, int value) {
    char const* name = value >= 0 && value < Sides.Count() ? Sides[value]->IDName : "<none>";
    return Put_String(section, entry, name);
}

int HXINIClass::Get_BuildCat(char const* section, char const* entry, int defvalue) const {
    // The default goes in as its name and comes back through the name lookup, so the result is
    // what BuildCat_From_Name makes of the text, even for a missing key.
    char buffer[32];
    Get_String(section, entry, Name_From_BuildCat(defvalue), buffer, sizeof buffer);
    return BuildCat_From_Name(buffer);
}

bool HXINIClass::Put_BuildCat(char const* section, char const* entry, int value) {
    return Put_String(section, entry, Name_From_BuildCat(value));
}

VoxType HXINIClass::Get_VoxType(char const* section, char const* entry, VoxType defvalue) const {
    char buffer[100];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    return Vox_From_Name(buffer);
}

int HXINIClass::Get_Buildings(char const* section, char const* entry, int defvalue) const {
    static char const* const GROUPS[] = {"POWER", "FACTORY", "BARRACKS", "RADAR"};
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    unsigned bits = 0;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        for (int g = 0; g < 4; ++g) {
            // Group words take the top bits: POWER is 31 - 0 = 31 and RADAR 31 - 3 = 28. The word
            // is then looked up as a building name as well, so one token may set two bits.
            if (strcasecmp(token, GROUPS[g]) == 0) bits |= 1u << (31 - g);
        }
        int const type = BuildingTypeClass::From_Name(token);
        // Building types wrap at 32, so type 33 sets bit 1, and types 28 to 31 share their bits
        // with the group words.
        if (type >= 0) bits |= 1u << (unsigned(type) % 32u);
    }
    return int(bits);
}

// Bit n names building type n: the group words do not come back.
bool HXINIClass::Put_Buildings(char const* section, char const* entry, int value) {
    INIListText text(section, entry, 128);
    // The cap at 32 keeps the shift below within the width of the value; building types past 31
    // are not written.
    int const count = BuildingTypes.Count() < 32 ? BuildingTypes.Count() : 32;
    for (int n = 0; n < count; ++n) {
        if ((unsigned(value) & (1u << unsigned(n))) != 0) text.Add(BuildingTypes[n]->IDName);
    }
    return Put_String(section, entry, text.Text());
}

// The longest value an INI line holds: a list of many houses is read whole.
int HXINIClass::Get_Houses(char const* section, char const* entry, int defvalue) const {
    char buffer[MAX_LINE_LENGTH];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    unsigned bits = 0;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        int const index = HouseClass::FindIndexByName(token);
        // Only the first 32 houses have a bit. Here a higher index is reported and skipped rather
        // than wrapped, unlike in Get_Owners.
        if (index >= 0 && index < 32) {
            bits |= 1u << unsigned(index);
        } else {
            std::fprintf(stderr, "ini: [%s] %s: \"%s\" is no house with a bit of its own; ignored\n", section,
                         entry, token);
        }
    }
    return int(bits);
}

bool HXINIClass::Put_Houses(char const* section, char const* entry, int value) {
    INIListText text(section, entry, MAX_LINE_LENGTH);
    bool any = false;
    for (int i = 0; i < Houses.Count() && i < 32; ++i) {
        if ((unsigned(value) & (1u << unsigned(i))) == 0 || Houses[i] == nullptr) continue;
        text.Add(Houses[i]->IniName);
        any = true;
    }
    // With no house to name, the call succeeds and leaves the stored entry alone.
    return !any || Put_String(section, entry, text.Text());
}

HousesType HXINIClass::Get_HousesType(char const* section, char const* entry, HousesType defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
#if TV2_EDITION_QM
    // Start-position names are tried before the countries, so such a name never reaches the
    // country lookup.
    int const position = Player_Position_House_From_Name(buffer);
    if (position >= 0) return HousesType(position);
#endif
    int const index = HouseTypeClass::From_Name(buffer);
    return index == HOUSE_NONE ? defvalue : HousesType(index);
}

bool HXINIClass::Put_HousesType(char const* section, char const* entry, HousesType value) {
#if TV2_EDITION_QM
    if (Is_Player_Position_House(value)) {
        char name[16];
        Player_Position_House_Name(value, name, sizeof name);
        return Put_String(section, entry, name);
    }
#endif
    if (value == HOUSE_RANDOM) return Put_String(section, entry, "<random>");
    char const* name = value >= 0 && value < HouseTypes.Count() ? HouseTypes[value]->IDName : "<none>";
    return Put_String(section, entry, name);
}

SourceType HXINIClass::Get_SourceType(char const* section, char const* entry, SourceType defvalue) const {
    char buffer[32];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    // The default serves only a missing or blank entry; for other text the result of the name
    // lookup is returned as it is.
    return Source_From_Name(buffer);
}

bool HXINIClass::Put_SourceType(char const* section, char const* entry, SourceType value) {
    return Put_String(section, entry, Name_From_Source(value));
}
