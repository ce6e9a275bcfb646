// Loading and saving the game's INI files with their [Digest] section, and the content id.
#include "files/hxini.h"
#include "originalglobals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

#include "files/crc.h"
#include "files/pipe.h"
#include "files/sha.h"
#include "files/straw.h"
#include "files/wwfile.h"

namespace {

// Stores typed values as INI text on top of INIClass, and seals the whole text with a digest kept
// in a section of its own. Checking a load takes that section out before hashing, and saving puts
// it in only after hashing, so neither hash covers the section itself. Most getters fetch a
// string, cut it at commas with INI_Token where it is a list, and look names up in tables; the
// putters write the matching text. What an absent or unknown value gives differs between getters,
// so each has to be read for its own rule.
char const DIGEST_SECTION[] = "Digest";

} // namespace

// The digest covers the text exactly as INIClass::Save writes it, whatever sections it holds.
void HXINIClass::Calculate_Message_Digest() const {
    SHAPipe sha;
    // The base Save is named outright: this class's own Save calls back into this method when a
    // digest is wanted.
    INIClass::Save(sha);
    sha.Result(Digest);
    IsDigestValid = true;
}

int HXINIClass::Load(FileClass& file, bool withdigest, bool flag) {
    int result = Check_Digest(INIClass::Load(file, flag), withdigest);
    // Only this overload logs the mismatch, as it has a file name to report. The text stays
    // loaded, and the caller learns of it from the 2.
    if (result == 2) {
        std::fprintf(stderr, "ini: %s: digest missing or does not match\n",
                     file.File_Name() != nullptr ? file.File_Name() : "?");
    }
    return result;
}

int HXINIClass::Load(Straw& straw, bool withdigest, bool flag) {
    return Check_Digest(INIClass::Load(straw, flag), withdigest);
}

// Gives 0 when loading failed, 1 when it worked, and 2 when the text is loaded but a wanted digest
// is missing or differs.
int HXINIClass::Check_Digest(bool loaded, bool withdigest) {
    int result = loaded ? 1 : 0;
    // A digest of earlier contents no longer applies; Get_Unique_ID works it out anew unless the
    // check below does so first.
    IsDigestValid = false;
    if (!withdigest || result == 0) return result;

    unsigned char stored[DIGEST_SIZE];
    int length = Get_UUBlock(DIGEST_SECTION, stored, sizeof stored);
    if (length == 0) return 2;

    // The stored bytes are already copied out, and the section must go before hashing because Save
    // took its digest over text without it.
    Clear(DIGEST_SECTION);
    Calculate_Message_Digest();
    // A block shorter than DIGEST_SIZE counts as a mismatch before the compare, which would
    // otherwise read bytes of stored that were not filled.
    if (length < DIGEST_SIZE || std::memcmp(stored, Digest, DIGEST_SIZE) != 0) return 2;
    return result;
}

int HXINIClass::Save(FileClass& file, bool withdigest) const {
    FilePipe pipe(file);
    return Save(pipe, withdigest);
}

int HXINIClass::Save(Pipe& pipe, bool withdigest) const {
    if (!withdigest) return INIClass::Save(pipe);

    // The stored form is const to callers; the section exists only while the text is written.
    HXINIClass& self = const_cast<HXINIClass&>(*this);
    // A section left by a load that did not check the digest would be hashed here but not when the
    // saved file is checked, so that check would fail.
    self.Clear(DIGEST_SECTION);
    Calculate_Message_Digest();
    self.Put_UUBlock(DIGEST_SECTION, Digest, DIGEST_SIZE);
    int result = INIClass::Save(pipe);
    // Taking the section out again brings the contents back to the text that Digest was computed
    // from.
    self.Clear(DIGEST_SECTION);
    return result;
}

int HXINIClass::Get_Unique_ID() const {
    // Hashes the text only when no valid digest is held. The id is a CRC of the digest, so equal
    // saved text gives an equal id.
    if (!IsDigestValid) Calculate_Message_Digest();
    CRCEngine crc;
    return crc(Digest, DIGEST_SIZE);
}

// ---- Values of the game's own kinds ----

#if TV2_EDITION_QM
// Row 12 exists only in the executable's table; until that is copied it has a name of its own,
// since an empty one would make a written zone 12 remove its entry.
char const* _mzones[MZONE_COUNT] = {
    "Normal",     "Crusher",      "Destroyer", "AmphibiousDestroyer", "AmphibiousCrusher",
    "Amphibious", "Subterannean", "Infantry",  "InfantryDestroyer",   "Fly",
    "Water",      "WaterBeach",   "Zone12"};
TV2_ORIGINAL_GLOBAL(_mzones, 4 * MZONE_COUNT, 2)
#else
char const* _mzones[MZONE_COUNT] = {
    "Normal",     "Crusher",      "Destroyer", "AmphibiousDestroyer", "AmphibiousCrusher",
    "Amphibious", "Subterannean", "Infantry",  "InfantryDestroyer",   "Fly",
    "Water",      "WaterBeach"};
#endif

// Cuts the next item off a comma list in place, with the position held by the caller in rest. Runs
// of commas are skipped, so "a,,b" gives a, then b, then null. Spaces are kept as part of the
// item.
char* INI_Token(char*& rest) {
    if (rest == nullptr) return nullptr;
    while (*rest == ',') ++rest;
    if (*rest == '\0') {
        rest = nullptr;
        return nullptr;
    }
    char* token = rest;
    char* end = std::strchr(rest, ',');
    if (end == nullptr) {
        // The last item has no comma behind it; a null rest makes the next call end the list.
        rest = nullptr;
    } else {
        *end = '\0';
        rest = end + 1;
    }
    return token;
}

namespace {

struct NamedValue {
    char const* Name;
    int Value;
};

// Searched by name when reading and by value when writing.
NamedValue const PipScales[] = {
    {"Ammo", PIP_AMMO},
    {"Verdite", PIP_VERDITE},
    {"Passengers", PIP_PASSENGERS},
    {"Power", PIP_POWER},
#if TV2_EDITION_QM
    {"MindControl", PIP_MIND_CONTROL},
#endif
};

// The index is the value: None is 0, Normal 1 and Strong 2.
char const* const VHPScans[] = {"None", "Normal", "Strong"};

bool Same_Name(char const* a, char const* b) {
    // Case is ignored, and a null matches nothing, not even another null.
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// atoi as the game's runtime had it, saturating where it would overflow.
int Number(char const* text) {
    // Text that starts with no number gives 0, and "12abc" gives 12. The two tests below matter
    // where long is wider than int; otherwise strtol has saturated already.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A row's name for a table default; a default outside the table has none, and an absent entry
// then gives the default itself.
template <size_t N> char const* Row_Name(char const* const (&table)[N], int row) {
    return row >= 0 && size_t(row) < N ? table[row] : "";
}

// Three numbers "%d,%d,%d", each cut to a byte; a number the text lacks is 0.
void Scan_Bytes(char const* text, unsigned char& a, unsigned char& b, unsigned char& c) {
    // The zeros remain where sscanf stops early: "10,20" gives 10, 20, 0. The casts wrap rather
    // than clamp, so 300 becomes 44.
    int values[3] = {0, 0, 0};
    std::sscanf(text, "%d,%d,%d", &values[0], &values[1], &values[2]);
    a = static_cast<unsigned char>(values[0]);
    b = static_cast<unsigned char>(values[1]);
    c = static_cast<unsigned char>(values[2]);
}

// A colour of three bytes as "a,b,c"; the default is read as its own text would be.
template <class C>
C Get_Three(HXINIClass const& ini, char const* section, char const* entry, C const& defvalue,
            unsigned char C::*a, unsigned char C::*b, unsigned char C::*c) {
    char deftext[64];
    std::snprintf(deftext, sizeof deftext, "%d,%d,%d", defvalue.*a, defvalue.*b, defvalue.*c);
    char buffer[64];
    // The default's text is used whole or not at all: an entry with two numbers gets 0 for the
    // third, not the default's byte.
    ini.Get_String(section, entry, deftext, buffer, sizeof buffer);
    C colour;
    Scan_Bytes(buffer, colour.*a, colour.*b, colour.*c);
    return colour;
}

template <class C>
bool Put_Three(HXINIClass& ini, char const* section, char const* entry, C const& value, unsigned char C::*a,
               unsigned char C::*b, unsigned char C::*c) {
    char buffer[64];
    // Three bytes take at most 11 characters, as in "255,255,255", so nothing is cut off.
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d", value.*a, value.*b, value.*c);
    return ini.Put_String(section, entry, buffer);
}

} // namespace

// A real that no int can hold saturates, and one that is no number keeps the default.
int HXINIClass::Get_Lepton(char const* section, char const* entry, int defvalue) const {
    // The text counts cells of 256 leptons, so 1.5 gives 384. As -1 marks an absent entry, a
    // written -1 gives the default too.
    double const cells = Get_Float(section, entry, -1.0);
    if (cells == -1.0 || std::isnan(cells)) return defvalue;
    double const leptons = std::trunc(cells * 256.0);
    // The limits are tested on the double, since converting one outside the range of int is
    // undefined.
    if (leptons >= 2147483647.0) return INT_MAX;
    if (leptons <= -2147483648.0) return INT_MIN;
    return static_cast<int>(leptons);
}

bool HXINIClass::Put_Lepton(char const* section, char const* entry, int value) {
    // Dividing by a double keeps the part of a cell: 384 is written as 1.5.
    return Put_Float(section, entry, value / 256.0);
}

// 1342208 / 2^19 is 2.56: a percent of 256.
MPHType HXINIClass::Get_MPHType(char const* section, char const* entry, MPHType defvalue) const {
    int percent = Get_Int(section, entry, -1);
    if (percent == -1) return defvalue;
    // Only -1 stands for an absent entry; other negatives become 0. The clamp also keeps the
    // product below within an int.
    percent = std::clamp(percent, 0, 100);
    // 50 percent gives 67110400 >> 19, which is 128. 100 percent gives 256, one more than the top
    // speed, hence the cap at 255.
    return static_cast<MPHType>(std::min((percent * 1342208) >> 19, 255));
}

bool HXINIClass::Put_MPHType(char const* section, char const* entry, MPHType value) {
    // The division drops the fraction: 128 is written as 50, and 255 as 99, which reads back as
    // 253.
    return Put_Int(section, entry, static_cast<int>(value) * 100 / 256);
}

RGBClass HXINIClass::Get_RGBClass(char const* section, char const* entry, RGBClass const& defvalue) const {
    return Get_Three(*this, section, entry, defvalue, &RGBClass::Red, &RGBClass::Green, &RGBClass::Blue);
}

bool HXINIClass::Put_RGBClass(char const* section, char const* entry, RGBClass const& value) {
    return Put_Three(*this, section, entry, value, &RGBClass::Red, &RGBClass::Green, &RGBClass::Blue);
}

HSVClass HXINIClass::Get_HSVClass(char const* section, char const* entry, HSVClass const& defvalue) const {
    return Get_Three(*this, section, entry, defvalue, &HSVClass::Hue, &HSVClass::Saturation,
                     &HSVClass::Value);
}

bool HXINIClass::Put_HSVClass(char const* section, char const* entry, HSVClass const& value) {
    return Put_Three(*this, section, entry, value, &HSVClass::Hue, &HSVClass::Saturation, &HSVClass::Value);
}

TPoint3D<int> HXINIClass::Get_Offset(char const* section, char const* entry,
                                     TPoint3D<int> const& defvalue) const {
    char buffer[512];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    // Starting from the default lets a short entry keep the rest: "5,7" sets X and Y and leaves Z
    // as it was.
    TPoint3D<int> offset = defvalue;
    int* const parts[3] = {&offset.X, &offset.Y, &offset.Z};
    char* rest = buffer;
    for (int* part : parts) {
        char* token = INI_Token(rest);
        if (token == nullptr) break;
        *part = Number(token);
    }
    return offset;
}

TypeList<int> HXINIClass::Get_IntList(char const* section, char const* entry,
                                      TypeList<int> const& defvalue) const {
    char buffer[512];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    // An entry that is present replaces the default list instead of adding to it, and an item that
    // is no number is added as 0.
    TypeList<int> list;
    char* rest = buffer;
    while (char* token = INI_Token(rest)) list.Add(Number(token));
    return list;
}

// Builds comma-separated text in a fixed buffer. Size includes the terminating zero and is clamped
// to between 1 and the buffer's size; the zeroed buffer is already a valid empty text before the
// first Add.
INIListText::INIListText(char const* section, char const* entry, int size)
    : Section(section), Entry(entry), Size(std::clamp(size, 1, int(sizeof Buffer))), Used(0),
      Full(false), Buffer{} {}

void INIListText::Add(char const* item) {
    // After one item fails to fit, shorter ones behind it are dropped as well, so the text is an
    // unbroken start of the list and the log line appears once.
    if (Full) return;
    int const length = int(std::strlen(item));
    int const needed = length + (Used == 0 ? 0 : 1);
    // Equality is refused too, to keep a byte for the terminating zero: a Size of 512 holds 511
    // characters.
    if (Used + needed >= Size) {
        Full = true;
        std::fprintf(stderr, "ini: [%s] %s: list longer than %d characters, later items not written\n",
                     Section != nullptr ? Section : "?", Entry != nullptr ? Entry : "?", Size - 1);
        return;
    }
    if (Used != 0) Buffer[Used++] = ',';
    // The extra byte copies the terminator, which the next Add overwrites with its comma.
    std::memcpy(Buffer + Used, item, size_t(length) + 1);
    Used += length;
}

bool HXINIClass::Put_IntList(char const* section, char const* entry, TypeList<int> const& list) {
    // The same size as the buffer in Get_IntList, so text that fits here also fits when read.
    INIListText text(section, entry, 512);
    for (int i = 0; i < list.Count(); ++i) {
        char item[16];
        std::snprintf(item, sizeof item, "%d", list[i]);
        text.Add(item);
    }
    return Put_String(section, entry, text.Text());
}

AbilityFlagsType HXINIClass::Get_Abilities(char const* section, char const* entry,
                                           AbilityFlagsType const& defvalue) const {
    char buffer[128];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    // Starts from no abilities, so an entry that is present replaces the default flags. Unknown
    // names are skipped without spoiling the others.
    AbilityFlagsType flags{};
    char* rest = buffer;
    while (char* token = INI_Token(rest)) {
        AbilityType const ability = Ability_From_Name(token);
        if (ability != ABILITY_NONE) flags[ability] = true;
    }
    return flags;
}

PipScaleType HXINIClass::Get_PipScaleType(char const* section, char const* entry,
                                          PipScaleType defvalue) const {
    char buffer[32];
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    for (NamedValue const& row : PipScales) {
        if (Same_Name(row.Name, buffer)) return static_cast<PipScaleType>(row.Value);
    }
    // An unknown name gives PIP_NONE, while an absent entry has already returned the default.
    return PIP_NONE;
}

// A value no row carries writes nothing, as none does.
bool HXINIClass::Put_PipScaleType(char const* section, char const* entry, PipScaleType value) {
    for (NamedValue const& row : PipScales) {
        if (row.Value == value) return Put_String(section, entry, row.Name);
    }
    return false;
}

int HXINIClass::Get_VHPScan(char const* section, char const* entry, int defvalue) const {
    char buffer[128];
    // The default goes in as its own name and comes back through the same search: 2 becomes
    // "Strong" and then 2 again.
    Get_String(section, entry, Row_Name(VHPScans, defvalue), buffer, sizeof buffer);
    char* rest = buffer;
    char const* token = INI_Token(rest);
    // No token is left when a default outside the table has no name, so the number itself is
    // returned. Of a list only the first item counts.
    if (token == nullptr) return defvalue;
    for (int i = 0; i < int(std::size(VHPScans)); ++i) {
        if (Same_Name(VHPScans[i], token)) return i;
    }
    return defvalue;
}

// A name no zone carries is no zone (-1), not the default.
MZoneType HXINIClass::Get_MZoneType(char const* section, char const* entry, MZoneType defvalue) const {
    char buffer[32];
    if (Get_String(section, entry, Row_Name(_mzones, defvalue), buffer, sizeof buffer) == 0) return defvalue;
    // The row number is cast to the type, so the order of _mzones must follow the values of
    // MZoneType.
    for (int i = 0; i < MZONE_COUNT; ++i) {
        if (Same_Name(_mzones[i], buffer)) return static_cast<MZoneType>(i);
    }
    return MZONE_NONE;
}

bool HXINIClass::Put_MZoneType(char const* section, char const* entry, MZoneType value) {
    // Guards the table index. A value outside it, the -1 of no zone among them, leaves an entry
    // already there unchanged.
    if (value < 0 || value >= MZONE_COUNT) return false;
    return Put_String(section, entry, _mzones[value]);
}

CategoryType HXINIClass::Get_CategoryType(char const* section, char const* entry,
                                          CategoryType defvalue) const {
    char buffer[32];
    // An absent entry gives the default only through its name, so Category_From_Name has to map
    // that name back to the same value. Unknown text gives whatever that lookup answers, not
    // defvalue.
    Get_String(section, entry, Name_From_Category(defvalue), buffer, sizeof buffer);
    return Category_From_Name(buffer);
}

// The first category writes nothing: the game's files never name it.
bool HXINIClass::Put_CategoryType(char const* section, char const* entry, CategoryType value) {
    if (value == 0) return false;
    return Put_String(section, entry, Name_From_Category(value));
}

RTTIType HXINIClass::Get_RTTIType(char const* section, char const* entry, RTTIType defvalue) const {
    char buffer[32];
    // Takes the same route through names as Get_CategoryType, with no separate return of defvalue.
    Get_String(section, entry, Name_From_RTTI(defvalue), buffer, sizeof buffer);
    return RTTI_From_Name(buffer);
}

bool HXINIClass::Put_RTTIType(char const* section, char const* entry, RTTIType value) {
    return Put_String(section, entry, Name_From_RTTI(value));
}

SpeedType HXINIClass::Get_SpeedType(char const* section, char const* entry, SpeedType defvalue) const {
    char buffer[128];
    // An empty result returns the default before any lookup; text that is present but unknown is
    // left to Speed_From_Name.
    if (Get_String(section, entry, Name_From_Speed(defvalue), buffer, sizeof buffer) == 0) return defvalue;
    return Speed_From_Name(buffer);
}

bool HXINIClass::Put_SpeedType(char const* section, char const* entry, SpeedType value) {
    return Put_String(section, entry, Name_From_Speed(value));
}

ArmorType HXINIClass::Get_ArmorType(char const* section, char const* entry, ArmorType defvalue) const {
    char buffer[128];
    // Row_Name checks the default against the table's size, so a default with no row cannot index
    // outside ArmorName.
    if (Get_String(section, entry, Row_Name(ArmorName, defvalue), buffer, sizeof buffer) == 0)
        return defvalue;
    return Armor_From_Name(buffer);
}

bool HXINIClass::Put_ArmorType(char const* section, char const* entry, ArmorType value) {
    // Tested before the value is used as an index; a value outside the table writes nothing.
    if (value < 0 || value >= ARMOR_COUNT) return false;
    return Put_String(section, entry, ArmorName[value]);
}

CrateType HXINIClass::Get_CrateType(char const* section, char const* entry, CrateType defvalue) const {
    char buffer[128];
    // The default is not turned into a name here, so an absent entry returns it untouched even if
    // it has no row in CrateNames.
    if (Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    return Crate_From_Name(buffer);
}

bool HXINIClass::Put_CrateType(char const* section, char const* entry, CrateType value) {
    // The value indexes CrateNames directly, so one outside the table is refused and the entry
    // stays as it is.
    if (value < 0 || value >= CRATE_COUNT) return false;
    return Put_String(section, entry, CrateNames[value]);
}
