// The game's INI object: the INI database with the SHA-1 digest that marks a changed file and
// the content id the engine compares rules data by, and the getters and putters of the game's
// own kinds of value (distances, speeds, colours, names from the game's tables and type lists).
#pragma once

#include "files/ini.h"
#include "foundation/defines.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class TechnoTypeClass;

// The next comma-separated piece of `rest`, as strtok splits: runs of commas are one separator and
// pieces keep their blanks; null when none is left. The text is cut where the piece ends.
char* INI_Token(char*& rest);

// The text of a list putter: items joined by commas within `size` - 1 characters. An item that no
// longer fits is left out with the rest, with one log line, so that a reader never meets a cut
// item.
class INIListText {
public:
    INIListText(char const* section, char const* entry, int size);
    void Add(char const* item);
    char const* Text() const { return Buffer; }

private:
    char const* Section;
    char const* Entry;
    int Size;
    int Used;
    bool Full;
    char Buffer[512];
};

// The movement zone names, indexed by zone. The expansion's copy comes from the game executable.
extern char const* _mzones[MZONE_COUNT];

class HXINIClass : public INIClass {
public:
    static constexpr int DIGEST_SIZE = 20;

    HXINIClass() : IsDigestValid(false), Digest{} {}
    ~HXINIClass() override {}

    // 0 when the text did not load, 2 when the digest was asked for and is missing or wrong, else 1.
    int Load(FileClass& file, bool withdigest = false, bool flag = false);
    int Load(Straw& straw, bool withdigest = false, bool flag = false);
    int Save(FileClass& file, bool withdigest = false) const;
    int Save(Pipe& pipe, bool withdigest = false) const;

    void Calculate_Message_Digest() const;
    void Invalidate_Message_Digest() { IsDigestValid = false; }
    int Get_Unique_ID() const;

    bool Is_Digest_Valid() const { return IsDigestValid; }
    unsigned char const* Get_Digest() const { return Digest; }

    // Distances in cells as a real ("0.5", "50%"), kept in leptons, 256 to the cell.
    int Get_Lepton(char const* section, char const* entry, int defvalue) const;
    bool Put_Lepton(char const* section, char const* entry, int value);
    // A speed in percent, kept as 0 to 255 of full speed.
    MPHType Get_MPHType(char const* section, char const* entry, MPHType defvalue) const;
    bool Put_MPHType(char const* section, char const* entry, MPHType value);
    RGBClass Get_RGBClass(char const* section, char const* entry, RGBClass const& defvalue) const;
    bool Put_RGBClass(char const* section, char const* entry, RGBClass const& value);
    HSVClass Get_HSVClass(char const* section, char const* entry, HSVClass const& defvalue) const;
    bool Put_HSVClass(char const* section, char const* entry, HSVClass const& value);
    // Three integers; a number the text lacks keeps the default's.
    TPoint3D<int> Get_Offset(char const* section, char const* entry, TPoint3D<int> const& defvalue) const;
    TypeList<int> Get_IntList(char const* section, char const* entry, TypeList<int> const& defvalue) const;
    bool Put_IntList(char const* section, char const* entry, TypeList<int> const& list);
    AbilityFlagsType Get_Abilities(char const* section, char const* entry,
                                   AbilityFlagsType const& defvalue) const;
    PipScaleType Get_PipScaleType(char const* section, char const* entry, PipScaleType defvalue) const;
    bool Put_PipScaleType(char const* section, char const* entry, PipScaleType value);
    int Get_VHPScan(char const* section, char const* entry, int defvalue) const;
    MZoneType Get_MZoneType(char const* section, char const* entry, MZoneType defvalue) const;
    bool Put_MZoneType(char const* section, char const* entry, MZoneType value);
    CategoryType Get_CategoryType(char const* section, char const* entry, CategoryType defvalue) const;
    bool Put_CategoryType(char const* section, char const* entry, CategoryType value);
    SpeedType Get_SpeedType(char const* section, char const* entry, SpeedType defvalue) const;
    bool Put_SpeedType(char const* section, char const* entry, SpeedType value);
    ArmorType Get_ArmorType(char const* section, char const* entry, ArmorType defvalue) const;
    bool Put_ArmorType(char const* section, char const* entry, ArmorType value);
    CrateType Get_CrateType(char const* section, char const* entry, CrateType defvalue) const;
    bool Put_CrateType(char const* section, char const* entry, CrateType value);

    // Bit n of an owner set stands for the house type at index n (modulo 32).
    int Get_Owners(char const* section, char const* entry, int defvalue) const;
    bool Put_Owners(char const* section, char const* entry, int value);
    // House type indexes; a side's name stands for all of the side's house types.
    TypeList<int> Get_House_List(char const* section, char const* entry, TypeList<int> const& defvalue) const;
    bool Put_House_List(char const* section, char const* entry, TypeList<HousesType> const& list);
    // Building type indexes and the prerequisite groups -1 (POWER) to -6 (PROC).
    static TypeList<int> Get_BuildingType_List(HXINIClass const& ini, char const* section, char const* entry,
                                               TypeList<int> const& defvalue);
    // Sound indexes; a name the sound list lacks adds nothing.
    static TypeList<int> Get_VocType_List(HXINIClass const& ini, char const* section, char const* entry,
                                          TypeList<int> const& defvalue);
    bool Put_VocType_List(char const* section, char const* entry, TypeList<int> const& list);
    // Movies and themes by name: a name the list lacks keeps the default; a value outside the
    // list is written "<none>".
    VQType Get_VQType(char const* section, char const* entry, VQType defvalue) const;
    bool Put_VQType(char const* section, char const* entry, VQType value);
    ThemeType Get_ThemeType(char const* section, char const* entry, ThemeType defvalue) const;
    bool Put_ThemeType(char const* section, char const* entry, ThemeType value);
    // Combat types by their identifiers; an absent key gives the default list.
    TypeList<TechnoTypeClass*> Get_TechnoType_List(char const* section, char const* entry,
                                                   TypeList<TechnoTypeClass*> const& defvalue) const;
    bool Put_TechnoType_List(char const* section, char const* entry, TypeList<TechnoTypeClass*> const& list);
    // The ground's names: a land type (a text naming none gives -1), a foundation size (an
    // unknown name gives "1x1") and a colour scheme of more than one shade (an unknown name keeps
    // the default index).
    LandType Get_LandType(char const* section, char const* entry, LandType defvalue) const;
    bool Put_LandType(char const* section, char const* entry, LandType value);
    BSizeType Get_BSizeType(char const* section, char const* entry, BSizeType defvalue) const;
    bool Put_BSizeType(char const* section, char const* entry, BSizeType value);
    int Get_Scheme_Index(char const* section, char const* entry, int defvalue) const;
    bool Put_Scheme_Index(char const* section, char const* entry, int value);
    // A side by name; a name no side has makes a new side. "<none>" reads as -1, as Put_Side
    // writes it.
    int Get_Side(char const* section, char const* entry, int defvalue) const;
    bool Put_Side(char const* section, char const* entry, int value);
    // A kind of object by its type name; a name no kind has gives RTTI_NONE.
    RTTIType Get_RTTIType(char const* section, char const* entry, RTTIType defvalue) const;
    bool Put_RTTIType(char const* section, char const* entry, RTTIType value);
    // A building's category; an unknown name is "DontCare".
    int Get_BuildCat(char const* section, char const* entry, int defvalue) const;
    bool Put_BuildCat(char const* section, char const* entry, int value);
    // A super weapon type by ID; -1 for a name that none has.
    int Get_SuperWeaponType(char const* section, char const* entry, int defvalue) const;
    // An announcement by name; -1 for a name that none has.
    VoxType Get_VoxType(char const* section, char const* entry, VoxType defvalue) const;
    // Bit n for building type n; the group words "POWER", "FACTORY", "BARRACKS" and "RADAR" set
    // bits 31 to 28. The putter names the types of the bits set, groups included.
    int Get_Buildings(char const* section, char const* entry, int defvalue) const;
    bool Put_Buildings(char const* section, char const* entry, int value);
    // Bit ID for each house named by its section name (exact match); a name no house has sets no
    // bit. The putter names the existing houses whose bits are set, nothing when none is.
    int Get_Houses(char const* section, char const* entry, int defvalue) const;
    bool Put_Houses(char const* section, char const* entry, int value);
    // A country by name, the default when missing or unknown; the expansion's start-position names
    // give their house values.
    HousesType Get_HousesType(char const* section, char const* entry, HousesType defvalue) const;
    bool Put_HousesType(char const* section, char const* entry, HousesType value);
    // A map edge by name; the default when missing.
    SourceType Get_SourceType(char const* section, char const* entry, SourceType defvalue) const;
    bool Put_SourceType(char const* section, char const* entry, SourceType value);

private:
    int Check_Digest(bool loaded, bool withdigest);

    mutable bool IsDigestValid;
    mutable unsigned char Digest[DIGEST_SIZE];
};

// One type reference from a name: an absent or empty value keeps `current`, "none" gives none and
// an unknown name makes a type of that name.
template <class T> T* TGet_Class(HXINIClass const& ini, char const* section, char const* entry, T* current) {
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return current;
    return T::Find_Or_Make(buffer);
}

// A list of type references from comma-separated names: an absent or empty value gives a copy of
// `current`; otherwise each name that does not say none, in order, duplicates kept.
template <class T>
TypeList<T*> TGet_TypeList(HXINIClass const& ini, char const* section, char const* entry,
                           TypeList<T*> const& current) {
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return current;
    TypeList<T*> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        if (T* type = T::Find_Or_Make(token)) list.Add(type);
    }
    return list;
}
