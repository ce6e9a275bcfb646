// The co-operative campaign: its list file, the pair's progress and totals, coopsave.ini and the
// options text for the partner.
#include "game/coopcamp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/rawfile.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "session/session.h"
#include "winbase.h"

#if TV2_EDITION_QM
// Looked up through HXFileClass, while the save file is opened as a RawFileClass.
char const COOP_CAMPAIGN_LIST[] = "CoopCampMD.ini";
// One list shared by the campaign operations of this edition, so an entry pointer taken from it
// stays good until the list is loaded again or destroyed.
CoopCampListClass CoopCampList;
#else
char const COOP_CAMPAIGN_LIST[] = "CoopCamp.ini";
#endif
// One INI for all pairs of players: each pair has its own section, named by Section_Name.
char const COOP_SAVE_FILE[] = "coopsave.ini";

namespace {

// Values of the list file are read into buffers of this size.
constexpr int VALUE_SIZE = 128;
// Size of the static buffers of the two name coders. A section name joins two encoded names, hence
// the section buffers of twice this size.
constexpr int STATIC_TEXT = 1024;
// Stands in the save file for a map without a name. Reading falls back to the same word when the
// key is missing, so both cases look alike to Saved_Map_Is_Undefined.
char const UNDEFINED[] = "undefined";

// Reads at most `limit` characters, so the text needs no terminator within that range; this lets
// pieces cut out of a longer value be passed with their length. The caller owns the copy and frees
// it with delete[].
char* Copy_Text(char const* text, size_t limit) {
    size_t const length = strnlen(text, limit);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The low byte of each character, cut at the field's length.
void Narrow_Name(char* out, WCHAR const* name) {
    // A null name gives an empty one, which the save operations refuse. `out` needs NAME_LENGTH +
    // 1 bytes. A character beyond 0xFF loses its high byte: 0x0141 becomes 0x41, "A".
    int i = 0;
    if (name != nullptr) {
        for (; i < CoopCampaignClass::NAME_LENGTH && name[i] != 0; i++) out[i] = char(name[i] & 0xFF);
    }
    out[i] = 0;
}

// For names that are narrow already, as those decoded from the partner's text. Null gives an empty
// name and a long one is cut at NAME_LENGTH.
void Copy_Name(char* out, char const* name) {
    if (name == nullptr) name = "";
    size_t const length = strnlen(name, CoopCampaignClass::NAME_LENGTH);
    std::memcpy(out, name, length);
    out[length] = 0;
}

// The comma-separated pieces of a value without the blanks around them; empty pieces count.
template <class F> void For_Each_Piece(char const* value, F&& take) {
    // Walks from comma to comma and calls `take` at least once: "a, ,b" gives "a", an empty piece
    // and "b", and an empty value gives one empty piece. The pieces point into the value and are
    // not terminated, so `take` must use the length.
    char const* at = value;
    for (;;) {
        char const* end = std::strchr(at, ',');
        char const* stop = end != nullptr ? end : at + std::strlen(at);
        char const* first = at;
        while (first < stop && (*first == ' ' || *first == '\t')) first++;
        char const* last = stop;
        while (last > first && (last[-1] == ' ' || last[-1] == '\t')) last--;
        take(first, size_t(last - first));
        if (end == nullptr) return;
        at = end + 1;
    }
}

// The vector holds bare pointers, so the texts must be deleted before Clear forgets them.
void Free_Names(DynamicVectorClass<char*>& names) {
    for (int i = 0; i < names.Count(); i++) delete[] names[i];
    names.Clear();
}

// Adds copies that Free_Names releases. Unlike the map alternatives, empty pieces are dropped
// here, so a position in the vector need not match the position in the value.
void Read_Names(HXINIClass& ini, char const* section, char const* key, DynamicVectorClass<char*>& names) {
    char value[VALUE_SIZE];
    if (ini.Get_String(section, key, "", value, sizeof value) <= 0) return;
    For_Each_Piece(value, [&](char const* piece, size_t length) {
        if (length > 0) names.Add(Copy_Text(piece, length));
    });
}

// Loads an INI from a file of the write folder (or the folders under it); false when missing.
bool Load_Save_File(HXINIClass& ini) {
    RawFileClass file(COOP_SAVE_FILE);
    if (!file.Is_Available()) return false;
    return ini.Load(file) != 0;
}

// Writes through a temporary file and a rename, so a failed write keeps the old file.
bool Write_Save_File(HXINIClass const& ini) {
    // Holds "coopsave.ini.NEW", 16 characters and the terminator.
    char temporary[32];
    std::snprintf(temporary, sizeof temporary, "%s.NEW", COOP_SAVE_FILE);
    RawFileClass file(temporary);
    if (!file.Open(WRITE)) return false;
    bool const written = ini.Save(file, false) > 0;
    // The file must be closed before the move, since Windows does not rename a file that is held
    // open without delete sharing.
    file.Close();
    // A failed write skips the move, so the existing save is replaced by a complete file or not at
    // all. Either failure removes the temporary file.
    if (!written ||
        !MoveFileExA(temporary, COOP_SAVE_FILE, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        std::fprintf(stderr, "coopcamp: %s could not be written\n", COOP_SAVE_FILE);
        return false;
    }
    return true;
}

// The text for the save file. An index outside the type list, such as a negative one for a random
// country, becomes "<random>", which is also the default when the key is read back.
char const* Country_Name(int country) {
    if (country >= 0 && country < HouseTypes.Count() && HouseTypes[country] != nullptr) {
        return HouseTypes[country]->IDName;
    }
    return "<random>";
}

// The kill counters are arrays with an entry per index up to KILL_COUNTS; units and buildings of
// all entries go into one number.
int Kill_Total(HouseClass const& house) {
    int total = 0;
    for (int i = 0; i < HouseClass::KILL_COUNTS; i++)
        total += house.UnitsKilled[i] + house.BuildingsKilled[i];
    return total;
}

// The narrow form of a record's name, as the names of the pair are kept.
void Record_Name(char* out, MPlayerScoreType const& record) {
    // Must narrow characters just as Narrow_Name does, because Is_Player1 compares the two results
    // byte for byte. The extra bound keeps the loop inside the record's own array.
    int i = 0;
    for (; i < CoopCampaignClass::NAME_LENGTH && i < MPlayerScoreType::NAME_LENGTH && record.Name[i] != 0;
         i++) {
        out[i] = char(record.Name[i] & 0xFF);
    }
    out[i] = 0;
}

// Takes both cases of the letters. A character that is no hex digit counts as 0, so the decoder
// never has to reject a text.
int Hex_Of(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return 0;
}

} // namespace

// ---- The list. ----

CoopCampEntry::~CoopCampEntry() {
    // An entry without a name or maps may hold null here, on which delete[] does nothing.
    delete[] CampaignName;
    delete[] Maps;
#if TV2_EDITION_QM
    // Two levels are owned here: the vector made for each map and the names inside it. The names
    // go first, as they are reached through the vector.
    for (int i = 0; i < CampaignPlayer.Count(); i++) {
        Free_Names(*CampaignPlayer[i]);
        delete CampaignPlayer[i];
    }
    for (int i = 0; i < CampaignEnemy.Count(); i++) {
        Free_Names(*CampaignEnemy[i]);
        delete CampaignEnemy[i];
    }
#else
    Free_Names(CampaignPlayer);
    Free_Names(CampaignEnemy);
#endif
    delete[] CampaignAI;
}

// The base edition reads the list file whenever a list is made. The expansion's global list is
// made without touching a file and is read at its first use, through Ensure_Loaded.
CoopCampListClass::CoopCampListClass() {
#if !TV2_EDITION_QM
    Load_List();
#endif
}

CoopCampListClass::~CoopCampListClass() {
    Free_Entries();
}

// Pointers handed out by Get_Record are dead after this. The reset of both fields makes a second
// call harmless and keeps Get_Record from accepting an old index.
void CoopCampListClass::Free_Entries() {
    delete[] Entries;
    Entries = nullptr;
    Count = 0;
}

// Every public query calls this first. A missing file leaves IsLoaded false, so the next query
// tries again; a file without campaigns counts as loaded and is not read again.
void CoopCampListClass::Ensure_Loaded() {
#if TV2_EDITION_QM
    if (!IsLoaded) Load_List();
#endif
}

bool CoopCampListClass::Load_List() {
    Free_Entries();
    // Drops the INI text of an earlier load as well, so that a reload does not merge two files.
    Clear();
    IsLoaded = false;
    HXFileClass file(COOP_CAMPAIGN_LIST);
    if (!file.Is_Available()) return false;
    // A list without a single campaign loads as none.
    Load(file);
    return Read_List();
}

// Builds the entries from the INI text already in memory. The position of a key in [Campaigns]
// becomes the campaign's index, and this index is what the save file and the options text carry,
// so two machines need the same order.
bool CoopCampListClass::Read_List() {
    Free_Entries();
    // Set before the count is looked at, so an empty list still counts as loaded.
    IsLoaded = true;
    int count = Entry_Count("Campaigns");
    if (count <= 0) return true;
    // Every campaign may hold 127 maps whatever its text: the names are bounded, not the sections.
    if (count > MAX_CAMPAIGNS) {
        std::fprintf(stderr, "coopcamp: %s names %d campaigns; the first %d are kept\n", COOP_CAMPAIGN_LIST,
                     count, int(MAX_CAMPAIGNS));
        count = MAX_CAMPAIGNS;
    }
    Entries = new CoopCampEntry[count];
    Count = count;
    for (int j = 0; j < count; j++) {
        CoopCampEntry& entry = Entries[j];
        entry.Index = j;
        char const* key = Get_Entry("Campaigns", j);
        char section[VALUE_SIZE] = {};
        // A campaign whose key or section name is missing keeps its place as an entry without
        // maps. Skipping it would shift the index of all later campaigns.
        if (key == nullptr || Get_String("Campaigns", key, "", section, sizeof section) <= 0) {
            // CampaignAI is given a text on this path too, with the same default as the full one.
            entry.CampaignAI = Copy_Text("Easy", VALUE_SIZE);
            continue;
        }
        // The field holds a signed byte: more maps than it holds are cut, fewer than none are none.
        int maps = Get_Int(section, "NumberOfCampaignMaps", 0);
        if (maps < 0) maps = 0;
        if (maps > 127) maps = 127;
        entry.NumberOfCampaignMaps = static_cast<signed char>(maps);
        char value[VALUE_SIZE];
        if (Get_String(section, "CampaignName", "", value, sizeof value) > 0) {
            // The file holds a string table label; the displayed name is what the table returns,
            // copied up to NAME_LENGTH characters into memory the entry owns.
            WCHAR const* name = StringTable::LoadString(value);
            size_t length = 0;
            while (name != nullptr && length < CoopCampEntry::NAME_LENGTH && name[length] != 0) length++;
            entry.CampaignName = new WCHAR[length + 1];
            for (size_t i = 0; i < length; i++) entry.CampaignName[i] = name[i];
            entry.CampaignName[length] = 0;
        }
        Get_String(section, "CampaignAI", "Easy", value, sizeof value);
        entry.CampaignAI = Copy_Text(value, VALUE_SIZE);
#if TV2_EDITION_QM
        Get_String(section, "CampaignLoadScreen", "", value, sizeof value);
        entry.CampaignLoadScreen = value;
        Get_String(section, "CampaignLoadScreenPallet", "", value, sizeof value);
        entry.CampaignLoadScreenPallet = value;
#else
        Read_Names(*this, section, "CampaignPlayer", entry.CampaignPlayer);
        Read_Names(*this, section, "CampaignEnemy", entry.CampaignEnemy);
#endif
        if (maps > 0) {
            // The zero fill makes all alternatives empty strings, and an empty string is how a map
            // with fewer alternatives is recognised later.
            entry.Maps = new CoopCampEntry::MapChoices[maps];
            std::memset(entry.Maps, 0, sizeof(CoopCampEntry::MapChoices) * size_t(maps));
        }
        // The keys count from 1 and the array from 0: "Map3" fills Maps[2].
        for (int k = 1; k <= maps; k++) {
            char key_name[32];
            std::snprintf(key_name, sizeof key_name, "Map%d", k);
            Get_String(section, key_name, "", value, sizeof value);
            int piece_index = 0;
            For_Each_Piece(value, [&](char const* piece, size_t length) {
                // Pieces beyond the last alternative are ignored. An empty piece before that does
                // take a place: "a,,b" fills the first and third alternative and leaves the second
                // empty.
                if (piece_index >= CoopCampEntry::ALTERNATIVES) return;
                char* out = entry.Maps[k - 1][piece_index++];
                // Leaves room for the terminator; a longer map name is cut.
                if (length >= CoopCampEntry::MAP_NAME_SIZE) length = CoopCampEntry::MAP_NAME_SIZE - 1;
                std::memcpy(out, piece, length);
                out[length] = 0;
            });
#if TV2_EDITION_QM
            // The expansion lists countries per map. A vector is added even when the key is
            // missing, so that index k - 1 belongs to map k in both lists.
            auto* players = new DynamicVectorClass<char*>;
            std::snprintf(key_name, sizeof key_name, "%s%d", "CampaignPlayer", k);
            Read_Names(*this, section, key_name, *players);
            entry.CampaignPlayer.Add(players);
            auto* enemies = new DynamicVectorClass<char*>;
            std::snprintf(key_name, sizeof key_name, "%s%d", "CampaignEnemy", k);
            Read_Names(*this, section, key_name, *enemies);
            entry.CampaignEnemy.Add(enemies);
#endif
        }
    }
    return true;
}

// The answer tells whether the list was loaded, not whether it has campaigns: an empty list gives
// true with a count of 0.
bool CoopCampListClass::Get_Count(int& count) {
    Ensure_Loaded();
    count = Count;
    return IsLoaded;
}

// Hands out a pointer into the list's own array. With a list local to a function, as in the base
// edition, it must not outlive that function, so what a campaign keeps is copied.
bool CoopCampListClass::Get_Record(int index, CoopCampEntry*& entry) {
    Ensure_Loaded();
    if (index < 0 || index >= Count) {
        entry = nullptr;
        return false;
    }
    entry = &Entries[index];
    return true;
}

#if TV2_EDITION_QM
// Fills the vector with new copies that the caller deletes. Clear does not delete texts already in
// it, so the caller frees those beforehand. A campaign without a name gives an empty text, which
// keeps positions equal to campaign indices. When no list is loaded the vector stays as it is.
bool CoopCampListClass::Copy_Description_Names(DynamicVectorClass<WCHAR*>& names)
#else
bool CoopCampListClass::Copy_Names(DynamicVectorClass<WCHAR*>& names)
#endif
{
    Ensure_Loaded();
    if (!IsLoaded) return false;
    names.Clear();
    for (int n = 0; n < Count; n++) {
        WCHAR const* name = Entries[n].CampaignName;
        size_t length = 0;
        while (name != nullptr && length < CoopCampEntry::NAME_LENGTH && name[length] != 0) length++;
        WCHAR* copy = new WCHAR[length + 1];
        for (size_t i = 0; i < length; i++) copy[i] = name[i];
        copy[length] = 0;
        names.Add(copy);
    }
    return true;
}

#if TV2_EDITION_QM
// Finds the campaign that a map file belongs to. The first match in list order wins.
bool CoopCampListClass::Find_By_Map_Name(char const* name, CoopCampEntry*& entry) {
    Ensure_Loaded();
    entry = nullptr;
    if (name == nullptr) return false;
    for (int n = 0; n < Count; n++) {
        CoopCampEntry& campaign = Entries[n];
        for (int alternative = 0; alternative < CoopCampEntry::ALTERNATIVES; alternative++) {
            for (int map = 0; map < campaign.NumberOfCampaignMaps; map++) {
                char const* map_name = campaign.Maps[map][alternative];
                size_t const length = std::strlen(map_name);
                // Compares without case and only over the length of the listed name, so a listed
                // "abc" matches "ABC.MAP". An empty alternative must be passed over, since a
                // comparison of length 0 would match anything.
                if (length > 0 && strncasecmp(map_name, name, length) == 0) {
                    entry = &campaign;
                    return true;
                }
            }
        }
    }
    return false;
}
#endif

// ---- The name text. ----

#if !TV2_EDITION_QM
char Hex_Digit(int value) {
    // The digit for 0 to 15; any other value gives the zero character.
    return value >= 0 && value < 16 ? "0123456789ABCDEF"[value] : 0;
}
#endif

#if !TV2_EDITION_QM
int Hex_Value(char digit) {
    return Hex_Of(digit);
}
#endif

// ASCII letters and digits stay, and any other byte becomes "=" with two hex digits: "A b" gives
// "A=20b". The result therefore holds no comma or bracket and can stand in the comma-separated
// options text and in an INI section name. The buffer is static: the next call overwrites the
// text, so a caller must use or copy it first.
char const* Quoted_Printable_Encode(char const* text) {
    static char buffer[STATIC_TEXT];
    static char const DIGITS[] = "0123456789ABCDEF";
    int out = 0;
    // Output stops once the last byte written lies at 1020 or beyond.
    for (; text != nullptr && *text != 0 && out < 1021; text++) {
        // The unsigned byte matters for the digits below: a negative char would give an index
        // outside the table.
        unsigned char const byte = static_cast<unsigned char>(*text);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
            buffer[out++] = char(byte);
        } else {
            buffer[out++] = '=';
            buffer[out++] = DIGITS[byte >> 4];
            buffer[out++] = DIGITS[byte & 15];
        }
    }
    // The largest case fits exactly: an escape begun at 1020 fills 1020 to 1022, and the
    // terminator goes to 1023, the last place.
    buffer[out] = 0;
    return buffer;
}

// Reverses the encoder: "A=20b" gives "A b". It has a static buffer of its own, apart from the
// encoder's, and the next decode overwrites it.
char const* Quoted_Printable_Decode(char const* text) {
    static char buffer[STATIC_TEXT];
    int out = 0;
    while (text != nullptr && *text != 0 && out < STATIC_TEXT - 1) {
        if (*text != '=') {
            buffer[out++] = *text++;
            continue;
        }
        // An "=" at the very end is dropped. One followed by a single digit gives that digit's
        // value as the last byte. Both checks keep the code from stepping over the terminator.
        if (text[1] == 0) break;
        if (text[2] == 0) {
            buffer[out++] = char(Hex_Of(text[1]));
            break;
        }
        buffer[out++] = char((Hex_Of(text[1]) << 4) | Hex_Of(text[2]));
        text += 3;
    }
    buffer[out] = 0;
    return buffer;
}

#if TV2_EDITION_QM
// Compares without case. Null or an unknown name gives HOUSE_NONE, while "<random>" gives
// HOUSE_RANDOM, so a caller can tell the two apart.
int Coop_House_From_Name(char const* name)
#else
int Find_Country_Index(char const* name)
#endif
{
    if (name == nullptr) return HOUSE_NONE;
    if (strcasecmp(name, "<random>") == 0) return HOUSE_RANDOM;
    for (int i = 0; i < HouseTypes.Count(); i++) {
        if (HouseTypes[i] != nullptr && strcasecmp(HouseTypes[i]->Name, name) == 0) return i;
    }
    // A second full pass, so that a match by Name anywhere in the list goes before a match by
    // IDName.
    for (int i = 0; i < HouseTypes.Count(); i++) {
        if (HouseTypes[i] != nullptr && strcasecmp(HouseTypes[i]->IDName, name) == 0) return i;
    }
    return HOUSE_NONE;
}

void Fill_Score_Record(MPlayerScoreType& record, HouseClass const& house) {
    // Clears the whole field, and the loop stops one short of its end, so the name is terminated
    // even when the house's name is longer.
    std::memset(record.Name, 0, sizeof record.Name);
    for (int c = 0; c < MPlayerScoreType::NAME_LENGTH - 1 && house.UINameText[c] != 0; c++)
        record.Name[c] = house.UINameText[c];
    record.Scheme = house.ColorScheme;
    record.Wins = house.IsDefeated ? 0 : 1;
    // Must be set before Built, which adds it. What was built is taken as what still stands plus
    // what was lost: 10 buildings, 20 units, 5 infantry, no aircraft and 7 lost give 42.
    record.Lost[0] = house.UnitsLost + house.BuildingsLost;
    record.Kills[0] = Kill_Total(house);
    record.Built[0] =
        house.BuildingCount + house.UnitCount + house.InfantryCount + house.AircraftCount + record.Lost[0];
    // Negative points count as 0, so a map cannot lower a campaign's total.
    record.Score[0] = house.Points > 0 ? house.Points : 0;
}

// Fills the record from the first or second human house in the order of the house list, passing
// over passive houses. When there is no such house the record is left untouched, so callers hand
// in a zeroed one.
void Fill_Player_Score(MPlayerScoreType& record, bool second) {
    int wanted = second ? 1 : 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || (house->Class != nullptr && house->Class->MultiplayPassive) ||
            !house->IsHuman) {
            continue;
        }
        // Counts down the human houses to pass over. For the second player it starts at 1: the
        // first human house brings it to 0 and is skipped, the next one is taken.
        if (wanted-- > 0) continue;
        Fill_Score_Record(record, *house);
        return;
    }
}

// ---- The campaign. ----

CoopCampaignClass::CoopCampaignClass()
    : Name1{}, House1(HOUSE_RANDOM), Color1(-2), Name2{}, House2(HOUSE_RANDOM), Color2(-2), CurrentMap(-1),
      Maps(nullptr), MapCount(0), CampaignType(-1), Kills1(0), Kills2(0), Built1(0), Built2(0), Lost1(0),
      Lost2(0), Score1(0), Score2(0), Time(0), Active(false) {}

// Delegates first, so that all fields have their inactive values before the names are written.
CoopCampaignClass::CoopCampaignClass(WCHAR const* player1, WCHAR const* player2) : CoopCampaignClass() {
    Narrow_Name(Name1, player1);
    Narrow_Name(Name2, player2);
}

CoopCampaignClass::~CoopCampaignClass() {
    Free_Maps();
}

#if TV2_EDITION_QM
// Changes the names and nothing else: progress, maps and totals stay. As the names form the save
// section, later saves and loads go to the new pair's section.
void CoopCampaignClass::Set_Players(WCHAR const* player1, WCHAR const* player2)
#else
void CoopCampaignClass::Set_Names(WCHAR const* player1, WCHAR const* player2)
#endif
{
    Narrow_Name(Name1, player1);
    Narrow_Name(Name2, player2);
}

void CoopCampaignClass::Clear_Totals() {
    Kills1 = Kills2 = Built1 = Built2 = Lost1 = Lost2 = Score1 = Score2 = 0;
    Time = 0;
}

// Leaves null and 0 behind, so it can be called again, as Set_Maps and the destructor do.
void CoopCampaignClass::Free_Maps() {
    for (int i = 0; i < MapCount; i++) delete[] Maps[i];
    delete[] Maps;
    Maps = nullptr;
    MapCount = 0;
}

// Replaces the map list by `count` empty places. The places are null until filled, which both
// Free_Maps and Save_Campaign_Of accept; a count of 0 or less leaves no list.
void CoopCampaignClass::Set_Maps(int count) {
    Free_Maps();
    if (count <= 0) return;
    Maps = new char*[count];
    for (int i = 0; i < count; i++) Maps[i] = nullptr;
    MapCount = count;
}

// The encoded names one after the other: "Al" and "Bo" give "AlBo". The order counts, so the
// section depends on who is player 1. Two separate prints are needed because both encodings share
// one static buffer; in a single call both arguments would show the same text.
void CoopCampaignClass::Section_Name(char* buffer, int size) const {
    std::snprintf(buffer, size_t(size), "%s", Quoted_Printable_Encode(Name1));
    size_t const used = std::strlen(buffer);
    std::snprintf(buffer + used, size_t(size) - used, "%s", Quoted_Printable_Encode(Name2));
}

// Starts a campaign from the list with totals at 0. Maps are drawn only when the index differs
// from the present campaign's; choosing the same one again keeps the names drawn before.
bool CoopCampaignClass::Load_Campaign_Of(CoopCampListClass& list, int index) {
    CoopCampEntry* entry = nullptr;
    if (!list.Get_Record(index, entry)) return false;
    Active = true;
    CurrentMap = -1;
    Clear_Totals();
    if (index != CampaignType) {
        int const count = entry->NumberOfCampaignMaps;
        Set_Maps(count);
        for (int i = 0; i < count; i++) {
            // The draw is always one of three, as on every machine; a map with fewer alternatives
            // takes one of those it lists.
            int choice = Scen != nullptr ? Scen->RandomNumber(0, CoopCampEntry::ALTERNATIVES - 1) : 0;
            // The number of alternatives before the first empty one.
            int listed = 0;
            while (listed < CoopCampEntry::ALTERNATIVES && entry->Maps[i][listed][0] != 0) listed++;
            // Folds an empty choice back into the listed ones: with two alternatives a draw of 2
            // becomes 0. A map that lists none keeps the draw and gets an empty name.
            if (listed > 0 && entry->Maps[i][choice][0] == 0) choice %= listed;
            Maps[i] = Copy_Text(entry->Maps[i][choice], MAP_NAME_LENGTH);
        }
        CurrentMap = 0;
    }
    // Set last, because the test above needs the former campaign.
    CampaignType = index;
    return true;
}

// Takes over the partner's campaign: the same index and the same alternative for each map, so that
// both machines play the same maps. An index that is not in the list changes nothing.
bool CoopCampaignClass::Set_Campaign_Info_Of(CoopCampListClass& list, int index,
                                             DynamicVectorClass<int> const& choices, char const* first_name,
                                             char const* second_name) {
    CoopCampEntry* entry = nullptr;
    if (!list.Get_Record(index, entry)) return Active;
    CurrentMap = -1;
    Clear_Totals();
    // The partner's list must have as many maps for this campaign as the local one. The progress
    // and totals are already reset at this point.
    if (entry->NumberOfCampaignMaps != choices.Count()) return false;
    CampaignType = index;
    Active = true;
    Set_Maps(choices.Count());
    for (int i = 0; i < choices.Count(); i++) {
        int choice = choices[i];
        // The partner sends 0 to 2; anything else is the first alternative.
        if (choice < 0 || choice >= CoopCampEntry::ALTERNATIVES) choice = 0;
        Maps[i] = Copy_Text(entry->Maps[i][choice], MAP_NAME_LENGTH);
    }
    CurrentMap = 0;
    // The names are exchanged: the partner's player 1 is player 2 here. Each decoded name is
    // copied before the next decode overwrites the static buffer.
    Copy_Name(Name2, first_name != nullptr ? Quoted_Printable_Decode(first_name) : nullptr);
    Copy_Name(Name1, second_name != nullptr ? Quoted_Printable_Decode(second_name) : nullptr);
    return true;
}

// Compares in the narrow form, since the pair's names are kept that way while the record's name is
// wide.
bool CoopCampaignClass::Is_Player1(MPlayerScoreType const& record) const {
    char name[NAME_LENGTH + 1];
    Record_Name(name, record);
    return std::strcmp(name, Name1) == 0;
}

// Adds one map's results, or a received sum, to the running totals. Index 0 of the record's arrays
// is the one the campaign uses.
void CoopCampaignClass::Add_Totals(MPlayerScoreType const& one, MPlayerScoreType const& two) {
    Kills1 += one.Kills[0];
    Built1 += one.Built[0];
    Lost1 += one.Lost[0];
    Score1 += one.Score[0];
    Kills2 += two.Kills[0];
    Built2 += two.Built[0];
    Lost2 += two.Lost[0];
    Score2 += two.Score[0];
}

// Called for a finished map while its houses still exist, because the results are read from them.
// An inactive campaign is left alone.
bool CoopCampaignClass::Next_Map() {
    if (!Active) return false;
    MPlayerScoreType a = {};
    MPlayerScoreType b = {};
    Fill_Player_Score(a, false);
    Fill_Player_Score(b, true);
    // The order of the houses need not be the order of the pair, so the name decides. If the first
    // record is not player 1, the second is taken for it.
    Add_Totals(Is_Player1(a) ? a : b, Is_Player1(a) ? b : a);
    if (Scen != nullptr) Time += Scen->ElapsedTimer.Value();
    // Not capped: after the last map CurrentMap equals MapCount, which marks the campaign as
    // finished and makes Get_Map answer false.
    CurrentMap++;
    return true;
}

// The scores are added but the time and the map are replaced, so the totals must have been cleared
// to take over a partner's state. The maps must be set before, as `map` is checked against them.
bool CoopCampaignClass::Add_Score(int map, int time, MPlayerScoreType player1, MPlayerScoreType player2) {
    if (map < 0 || map >= MapCount) return false;
    Add_Totals(player1, player2);
    Time = time;
    CurrentMap = map;
    return true;
}

#if TV2_EDITION_QM
// Replaces the rows by two new ones that the caller's vector then owns; the old rows are deleted.
// Name and colour scheme come from the houses, the figures from the campaign's totals. Player 1 is
// the first row.
bool CoopCampaignClass::Get_Scores(DynamicVectorClass<MPlayerScoreType*>& scores, int& time)
#else
bool CoopCampaignClass::Get_Player_Scores(DynamicVectorClass<MPlayerScoreType*>& scores, int& time)
#endif
{
    if (!Active) return false;
    for (int i = 0; i < scores.Count(); i++) delete scores[i];
    scores.Clear();
    // Zeroed, since Fill_Player_Score writes nothing when the house is missing.
    auto* a = new MPlayerScoreType{};
    auto* b = new MPlayerScoreType{};
    Fill_Player_Score(*a, false);
    Fill_Player_Score(*b, true);
    MPlayerScoreType* one = Is_Player1(*a) ? a : b;
    MPlayerScoreType* two = one == a ? b : a;
    one->Kills[0] = Kills1;
    one->Built[0] = Built1;
    one->Lost[0] = Lost1;
    one->Score[0] = Score1;
    two->Kills[0] = Kills2;
    two->Built[0] = Built2;
    two->Lost[0] = Lost2;
    two->Score[0] = Score2;
    // Shows the number of maps completed in place of the win or loss of the last one.
    one->Wins = two->Wins = CurrentMap;
    scores.Add(one);
    scores.Add(two);
    time = Time;
    return true;
}

// Writes the pair's section into the save file. Both names are required because they form the
// section's name, and the list entry gives the number of map keys.
bool CoopCampaignClass::Save_Campaign_Of(CoopCampListClass& list) {
    CoopCampEntry* entry = nullptr;
    if (!Active || Name1[0] == 0 || Name2[0] == 0 || !list.Get_Record(CampaignType, entry)) return false;
#if TV2_EDITION_QM
    // A finished campaign is not written and still counts as success; an earlier section of the
    // pair stays as it is.
    if (CurrentMap == MapCount) return true;
#endif
    HXINIClass ini;
    // Brings in the other pairs' sections so that they are written back. The answer is not needed:
    // without a file the INI starts empty.
    Load_Save_File(ini);
    char section[2 * STATIC_TEXT];
    Section_Name(section, sizeof section);
    // Removes the pair's old keys, so that a key not written this time, such as a missing
    // partner's House2, does not survive from an earlier save.
    ini.Clear(section);
    ini.Put_Int(section, "CurrentMap", CurrentMap);
    ini.Put_Int(section, "CampaignType", CampaignType);
    for (int k = 1; k <= entry->NumberOfCampaignMaps; k++) {
        char key[32];
        std::snprintf(key, sizeof key, "Map%d", k);
        // The loop follows the list's number of maps, so a place beyond the drawn maps, or one
        // without a name, is written as undefined.
        ini.Put_String(section, key, k - 1 < MapCount && Maps[k - 1] != nullptr ? Maps[k - 1] : UNDEFINED);
    }
    // Country and colour come from the session's players, not from the fields House1 to Color2.
    // Without a player the keys are absent and read back as "<random>" and -2.
    if (Session.Players.Count() > 0 && Session.Players[0] != nullptr) {
        ini.Put_String(section, "House1", Country_Name(Session.Players[0]->Country));
        ini.Put_Int(section, "Color1", Session.Players[0]->Color);
        // The partner: the next player, the only other human of a co-operative game.
        if (Session.Players.Count() > 1 && Session.Players[1] != nullptr) {
            ini.Put_String(section, "House2", Country_Name(Session.Players[1]->Country));
            ini.Put_Int(section, "Color2", Session.Players[1]->Color);
        }
    }
    ini.Put_Int(section, "Time", Time);
    ini.Put_Int(section, "Kills1", Kills1);
    ini.Put_Int(section, "Kills2", Kills2);
    ini.Put_Int(section, "Built1", Built1);
    ini.Put_Int(section, "Built2", Built2);
    ini.Put_Int(section, "Lost1", Lost1);
    ini.Put_Int(section, "Lost2", Lost2);
    ini.Put_Int(section, "Score1", Score1);
    ini.Put_Int(section, "Score2", Score2);
    return Write_Save_File(ini);
}

// Restores the campaign from the pair's section. A missing section yields the defaults, whose
// campaign type of -1 is no list entry, so the answer is then false. The fields are overwritten
// before that check, so after a failure they no longer hold the former campaign.
bool CoopCampaignClass::Read_Saved_Campaign(HXINIClass const& ini, CoopCampListClass& list) {
    if (Name1[0] == 0 || Name2[0] == 0) return false;
    char section[2 * STATIC_TEXT];
    Section_Name(section, sizeof section);
    char value[VALUE_SIZE];
    CurrentMap = ini.Get_Int(section, "CurrentMap", 0);
    CampaignType = ini.Get_Int(section, "CampaignType", -1);
    ini.Get_String(section, "House1", "<random>", value, sizeof value);
    House1 = HousesType(HouseTypeClass::From_Name(value));
    Color1 = ini.Get_Int(section, "Color1", -2);
    ini.Get_String(section, "House2", "<random>", value, sizeof value);
    House2 = HousesType(HouseTypeClass::From_Name(value));
    Color2 = ini.Get_Int(section, "Color2", -2);
    Time = ini.Get_Int(section, "Time", 0);
    ini.Get_Int(section, "Score", 0);
    Kills1 = ini.Get_Int(section, "Kills1", 0);
    Kills2 = ini.Get_Int(section, "Kills2", 0);
    Built1 = ini.Get_Int(section, "Built1", 0);
    Built2 = ini.Get_Int(section, "Built2", 0);
    Lost1 = ini.Get_Int(section, "Lost1", 0);
    Lost2 = ini.Get_Int(section, "Lost2", 0);
    Score1 = ini.Get_Int(section, "Score1", 0);
    Score2 = ini.Get_Int(section, "Score2", 0);
    CoopCampEntry* entry = nullptr;
    if (!list.Get_Record(CampaignType, entry)) {
        Free_Maps();
        return false;
    }
    // Sized by the present list, not by the save: a map without a saved key gets the name
    // "undefined".
    Set_Maps(entry->NumberOfCampaignMaps);
    for (int k = 1; k <= MapCount; k++) {
        char key[32];
        char name[MAP_NAME_LENGTH + 1];
        std::snprintf(key, sizeof key, "Map%d", k);
        ini.Get_String(section, key, UNDEFINED, name, sizeof name);
        Maps[k - 1] = Copy_Text(name, MAP_NAME_LENGTH);
    }
    Active = true;
    return true;
}

// Tests just that the section exists; whether its campaign is still in the list shows when it is
// loaded.
bool CoopCampaignClass::Has_Saved_Campaign() {
    HXINIClass ini;
    if (Name1[0] == 0 || Name2[0] == 0 || !Load_Save_File(ini)) return false;
    char section[2 * STATIC_TEXT];
    Section_Name(section, sizeof section);
    return ini.Find_Section(section) != nullptr;
}

// Rewrites the file without the pair's section and keeps the others. It answers true on all paths,
// also when there was nothing to remove.
bool CoopCampaignClass::Clear_Saved_Campaign() {
    if (Name1[0] == 0 || Name2[0] == 0) return true;
    HXINIClass ini;
    if (!Load_Save_File(ini)) return true;
    char section[2 * STATIC_TEXT];
    Section_Name(section, sizeof section);
    ini.Clear(section);
    Write_Save_File(ini);
    return true;
}

// Looks at the map the saved campaign would play next. Without names or a save file the answer is
// false and `name` is not written; otherwise `name` receives the text and needs MAP_NAME_LENGTH +
// 1 bytes.
bool CoopCampaignClass::Saved_Map_Is_Undefined(char* name) {
    HXINIClass ini;
    if (Name1[0] == 0 || Name2[0] == 0 || !Load_Save_File(ini)) return false;
    char section[2 * STATIC_TEXT];
    Section_Name(section, sizeof section);
    char key[32];
    // CurrentMap counts from 0 and the keys from 1, so 2 reads "Map3". With 5 maps and a
    // CurrentMap of 5 it asks for "Map6", which is not saved and so counts as undefined.
    std::snprintf(key, sizeof key, "Map%d", ini.Get_Int(section, "CurrentMap", 0) + 1);
    char value[MAP_NAME_LENGTH + 1];
    ini.Get_String(section, key, UNDEFINED, value, sizeof value);
    if (name != nullptr) std::memcpy(name, value, std::strlen(value) + 1);
    return std::strcmp(value, UNDEFINED) == 0;
}

// Builds the text that Receive_Campaign_Options reads: type, map, time, kills, built, lost and
// score of player 1, the same four of player 2, one choice per map, -1 and both names. For three
// maps: "C0,1,2,300,5,9,4,700,6,8,3,650,0,2,1,-1,Al,Bo".
bool CoopCampaignClass::Campaign_Options_Of(CoopCampListClass& list, char* buffer, int size) {
    CoopCampEntry* entry = nullptr;
    if (!Active || buffer == nullptr || size <= 0 || !list.Get_Record(CampaignType, entry)) return false;
    int used = std::snprintf(buffer, size_t(size), "C0,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", CampaignType,
                             CurrentMap, Time, Kills1, Built1, Lost1, Score1, Kills2, Built2, Lost2, Score2);
    // snprintf returns the length the full text would have had, so `used` can pass `size`. The
    // test before each print keeps size - used from going negative and becoming a huge size_t.
    for (int i = 0; i < MapCount && used < size; i++) {
        int choice = 0;
        for (int a = 0; i < entry->NumberOfCampaignMaps && a < CoopCampEntry::ALTERNATIVES; a++) {
            // The partner gets the number of the alternative, not the map's name. A name that the
            // list does not hold is sent as 0.
            if (Maps[i] != nullptr && strcasecmp(entry->Maps[i][a], Maps[i]) == 0) {
                choice = a;
                break;
            }
        }
        used += std::snprintf(buffer + used, size_t(size - used), ",%d", choice);
    }
    // -1 can end the choices because these are never negative. The names are printed in two calls
    // for the encoder's shared buffer.
    if (used < size)
        used += std::snprintf(buffer + used, size_t(size - used), ",-1,%s,", Quoted_Printable_Encode(Name1));
    if (used < size) std::snprintf(buffer + used, size_t(size - used), "%s", Quoted_Printable_Encode(Name2));
    return true;
}

// As in the getters below, an inactive campaign answers false and leaves the out arguments
// unchanged.
bool CoopCampaignClass::Get_Campaign_Type(int& type) const {
    if (Active) type = CampaignType;
    return Active;
}

bool CoopCampaignClass::Get_Map_Count(int& count) const {
    if (Active) count = MapCount;
    return Active;
}

bool CoopCampaignClass::Get_Current_Map(int& map) const {
    if (Active) map = CurrentMap;
    return Active;
}

// House and colour are the values read from the save file, or the random defaults before any load.
bool CoopCampaignClass::Get_Player1(HousesType& house, int& color) const {
    if (Active) {
        house = House1;
        color = Color1;
    }
    return Active;
}

bool CoopCampaignClass::Get_Player2(HousesType& house, int& color) const {
    if (Active) {
        house = House2;
        color = Color2;
    }
    return Active;
}

// A map of -1 means the current one. Before the first map and after the last the current number is
// out of range, which gives null and false. The name belongs to the campaign and is valid until
// its maps are replaced.
bool CoopCampaignClass::Get_Map(char const*& name, int map) const {
    if (map == -1) map = CurrentMap;
    if (!Active || map < 0 || map >= MapCount) {
        name = nullptr;
        return false;
    }
    name = Maps[map];
    return true;
}

// The expansion's operations use the global list, the base edition's a list of their own.
#if TV2_EDITION_QM
bool CoopCampaignClass::Load_Campaign(int index) {
    return Load_Campaign_Of(CoopCampList, index);
}

bool CoopCampaignClass::Set_Campaign_Info(int index, DynamicVectorClass<int> choices, char const* first_name,
                                          char const* second_name) {
    return Set_Campaign_Info_Of(CoopCampList, index, choices, first_name, second_name);
}

bool CoopCampaignClass::Campaign_Options(char* buffer, int size) {
    return Campaign_Options_Of(CoopCampList, buffer, size);
}

bool CoopCampaignClass::Send_Campaign_Options() {
    // The same size as the receiver's buffer, so a text that fits here fits there.
    char options[OPTIONS_SIZE * 4];
    if (!Campaign_Options_Of(CoopCampList, options, sizeof options)) return false;
    Send_Host_Option(options);
    return true;
}

bool CoopCampaignClass::Save_Campaign() {
    return Save_Campaign_Of(CoopCampList);
}

bool CoopCampaignClass::Load_Saved_Campaign() {
    HXINIClass ini;
    if (Name1[0] == 0 || Name2[0] == 0 || !Load_Save_File(ini)) return false;
    return Read_Saved_Campaign(ini, CoopCampList);
}
#else
bool CoopCampaignClass::Load_Campaign(int index) {
    // Making the list reads the file, so each call sees its present content. The map names are
    // copied into the campaign before the list is destroyed.
    CoopCampListClass list;
    return Load_Campaign_Of(list, index);
}

bool CoopCampaignClass::Set_Campaign_Info(CoopCampListClass& list, int index, DynamicVectorClass<int> choices,
                                          char const* first_name, char const* second_name) {
    return Set_Campaign_Info_Of(list, index, choices, first_name, second_name);
}

bool CoopCampaignClass::Campaign_Options(CoopCampListClass& list, char* buffer, int size) {
    return Campaign_Options_Of(list, buffer, size);
}

bool CoopCampaignClass::Send_Campaign_Options(CoopCampListClass& list) {
    char options[OPTIONS_SIZE * 4];
    if (!Campaign_Options_Of(list, options, sizeof options)) return false;
    Send_Host_Option(options);
    return true;
}

bool CoopCampaignClass::Save_Campaign() {
    CoopCampListClass list;
    return Save_Campaign_Of(list);
}

bool CoopCampaignClass::Load_Saved_Campaign() {
    HXINIClass ini;
    // The save is read before a list is made, so a pair without a save file costs no reading of
    // the campaign file.
    if (Name1[0] == 0 || Name2[0] == 0 || !Load_Save_File(ini)) return false;
    CoopCampListClass list;
    return Read_Saved_Campaign(ini, list);
}
#endif

// Takes the partner's text from Campaign_Options_Of and sets the campaign from it. The numbers and
// choices are all parsed before the campaign is touched, so a malformed text leaves it unchanged.
bool Receive_Campaign_Options(CoopCampaignClass& campaign, char const* text, int length) {
    if (text == nullptr || length < 3 || std::strncmp(text, "C0,", 3) != 0) return false;
    // The text ends at the packet's end or at its first zero byte.
    char buffer[CoopCampaignClass::OPTIONS_SIZE * 4];
    int const size = int(strnlen(text, size_t(length)));
    // A text that leaves no room for the terminator is refused whole, not cut.
    if (size >= int(sizeof buffer)) return false;
    std::memcpy(buffer, text, size_t(size));
    buffer[size] = 0;
    char* at = buffer + 3;
    // Reads one decimal number at `at` and steps past the comma behind it. It fails on an empty
    // field, on other characters after the digits and at the end of the text, which also ends the
    // loop over the choices.
    auto number = [&](int& value) {
        char* end = nullptr;
        long const read = std::strtol(at, &end, 10);
        if (end == at || (*end != ',' && *end != 0) || read < INT_MIN || read > INT_MAX) return false;
        value = int(read);
        at = *end == ',' ? end + 1 : end;
        return true;
    };
    // In order: 0 type, 1 map, 2 time, 3 to 6 the sender's totals, 7 to 10 the totals of the
    // sender's partner, who is the local player.
    int values[11];
    for (int& value : values) {
        if (!number(value)) return false;
    }
#if TV2_EDITION_QM
    CoopCampListClass& list = CoopCampList;
#else
    CoopCampListClass list;
#endif
    CoopCampEntry* entry = nullptr;
    // Needed before the choices are read, since the entry's number of maps limits how many are
    // accepted.
    if (!list.Get_Record(values[0], entry)) return false;
    DynamicVectorClass<int> choices;
    for (;;) {
        int choice;
        if (!number(choice)) return false;
        // With "0,2,1,-1,Al,Bo" the loop stores 0, 2 and 1 and leaves `at` on "Al,Bo". Too many
        // choices are refused here, too few by Set_Campaign_Info.
        if (choice == -1) break;
        if (choices.Count() >= entry->NumberOfCampaignMaps) return false;
        choices.Add(choice);
    }
    // The encoded names hold no comma, so the first one found separates them.
    char* second = std::strchr(at, ',');
    if (second == nullptr) return false;
    *second++ = 0;
#if TV2_EDITION_QM
    if (!campaign.Set_Campaign_Info(values[0], choices, at, second)) return false;
#else
    if (!campaign.Set_Campaign_Info(list, values[0], choices, at, second)) return false;
#endif
    // The sender's player 1 became player 2 above, so the sender's totals must go in as the second
    // argument of Add_Score and the local ones as the first.
    MPlayerScoreType sender = {};
    MPlayerScoreType local = {};
    sender.Kills[0] = values[3];
    sender.Built[0] = values[4];
    sender.Lost[0] = values[5];
    sender.Score[0] = values[6];
    local.Kills[0] = values[7];
    local.Built[0] = values[8];
    local.Lost[0] = values[9];
    local.Score[0] = values[10];
    // A partner at the very start (map -1 before any map) leaves the totals at 0.
    if (values[1] >= 0) campaign.Add_Score(values[1], values[2], local, sender);
    return true;
}
