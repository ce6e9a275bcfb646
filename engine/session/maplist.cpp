// The multiplayer map list: the maps of the pack files, of the map archives that carry their own
// pack file, and the loose user maps whose header is read straight from the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/pk.h"
#include "files/straw.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "session/session.h"

namespace {

#if TV2_EDITION_QM
char const MAIN_PACK[] = "MISSIONSMD.PKT";
char const ARCHIVES[] = "*.QMO";
char const MAIN_ARCHIVE[] = "MISSIONS.QMO";
char const LOOSE_MAPS[] = "*.QMM";
char const NO_ARCHIVE_PACK[] = "Can't see .pkt inside .qmo!\n";
#else
char const MAIN_PACK[] = "MISSIONS.PKT";
char const ARCHIVES[] = "*.MMX";
char const MAIN_ARCHIVE[] = "MISSIONS.MMX";
char const LOOSE_MAPS[] = "*.MPR";
char const NO_ARCHIVE_PACK[] = "Can't see .pkt inside .mmx!\n";
#endif

enum {
    // What a loose map's header is looked for in, from either end.
    HEADER_WINDOW = 65536,
    SECTION_NAME_LENGTH = 64,
    GAME_MODES_LENGTH = 256,
    HEADER_NAME_LENGTH = 64,
    DIGEST_TAIL = 100,
    LOWEST_PLAYERS = 1,
    HIGHEST_PLAYERS = 8,
};

// The target needs `chars` + 1 bytes, so callers pass their array's length less one. The source is
// read for at most `chars` bytes and a longer one is cut.
void Copy_Text(char* target, char const* source, size_t chars) {
    size_t const length = strnlen(source, chars);
    std::memcpy(target, source, length);
    target[length] = '\0';
}

void Copy_Wide(WCHAR* target, WCHAR const* source, int chars) {
    int i = 0;
    for (; i < chars && source[i] != 0; ++i) target[i] = source[i];
    target[i] = 0;
}

int Wide_Length(WCHAR const* text) {
    int length = 0;
    while (text[length] != 0) ++length;
    return length;
}

void Widen(char const* narrow, WCHAR* wide, int chars) {
    int i = 0;
    // The cast to unsigned char stops sign extension: byte E9 must become 00E9, not FFE9.
    for (; i < chars && narrow[i] != '\0'; ++i) wide[i] = WCHAR((unsigned char)narrow[i]);
    wide[i] = 0;
}

// A whole decimal number; anything else leaves the value as it was.
void Get_Number(INIClass const& ini, char const* section, char const* key, int& value) {
    char text[32];
    if (ini.Get_String(section, key, "", text, sizeof text) == 0) return;
    char* end = nullptr;
    long const number = std::strtol(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Text after the number refuses it: "4 " gives 4, while "4x" changes nothing. A number too
    // long for strtol comes back as the largest or smallest long, which the range test refuses as
    // well, so the cast to int cannot lose digits.
    if (end == text || end == nullptr || *end != '\0' || number < -1000000 || number > 1000000) return;
    value = int(number);
}

// A player range the game cannot seat is the defaults'.
void Sane_Players(int& min_players, int& max_players, char const* where) {
    // Both ends are replaced together, even if just one is wrong: 2 to 9 and 6 to 3 both become 2
    // to 4.
    if (min_players >= LOWEST_PLAYERS && max_players <= HIGHEST_PLAYERS && min_players <= max_players) return;
    std::fprintf(stderr, "session: %s names players %d to %d; 2 to 4 are taken\n", where, min_players,
                 max_players);
    min_players = 2;
    max_players = 4;
}

// The caller deletes the result, which is null when memory runs out. The text must be terminated,
// because its length is measured here.
HXINIClass* Parse(char const* text) {
    auto* ini = new (std::nothrow) HXINIClass;
    if (ini == nullptr) return nullptr;
    BufferStraw straw(text, int(std::strlen(text)));
    ini->Load(straw);
    return ini;
}

// `length` bytes of the file from `start`, terminated; empty when they cannot be read.
std::vector<char> Read_Part(HXFileClass& file, int start, int length) {
    // One byte more than asked for leaves room for the terminator, which is then put right after
    // the bytes really read. Even a failed seek returns one zero byte, so callers can search the
    // result with strstr.
    std::vector<char> text(size_t(length) + 1, '\0');
    if (file.Seek(start, SEEK_SET) != start) return std::vector<char>(1, '\0');
    int const got = length > 0 ? file.Read(text.data(), length) : 0;
    text[size_t(got > 0 ? got : 0)] = '\0';
    return text;
}

// The share of a file of `size` bytes, at most the header window; `last` is raised at the window.
int Share(int size, int percent, bool& last) {
    // The product is made in 64 bits: 30,000,000 bytes times 100 would overflow an int.
    long long length = (long long)size * percent / 100;
    // Reaching the window ends the caller's loop, since larger shares would read the same bytes
    // again. For 200,000 bytes, 30% reads 60,000; 35% would be 70,000, so 65,536 are read and that
    // is the last pass.
    if (length >= HEADER_WINDOW) {
        length = HEADER_WINDOW;
        last = true;
    }
    return int(length);
}

// The folder finder's matches, named by their short names where they have one.
std::vector<std::string> Matches(char const* pattern) {
    return Find_Current(pattern, true);
}

} // namespace

// Builds a mission from its section in a pack file. The section's name is also the map's file
// name, so section ALPHA gives ALPHA.MAP. The map file itself is opened just for the digest, and
// the early returns below skip nothing else.
MultiMission::MultiMission(INIClass const& ini, char const* section) {
    Filename[0] = '\0';
    std::snprintf(Filename, sizeof Filename, "%.255s.MAP", section);
    char text[SECTION_NAME_LENGTH];
    // Literal text in the pack wins over the Description entry.
    if (ini.Get_String(section, "DescriptionText", "", text, sizeof text) > 0) {
        Widen(text, Description, DESCRIPTION_LENGTH - 1);
    } else {
        ini.ReadStringtableEntry(section, "Description", Description, DESCRIPTION_LENGTH);
    }
    // A missing or malformed key leaves the member's initial value in place, and the range test
    // then judges whatever the two hold.
    Get_Number(ini, section, "MinPlayers", MinPlayers);
    Get_Number(ini, section, "MaxPlayers", MaxPlayers);
    Sane_Players(MinPlayers, MaxPlayers, Filename);
    char modes[GAME_MODES_LENGTH];
    ini.Get_String(section, "GameMode", "", modes, sizeof modes);
    Add_Game_Modes(modes);

    HXFileClass file(Filename);
    if (!file.Is_Available() || !file.Open()) return;
    int const size = file.Size();
    int const length = size < DIGEST_TAIL ? size : DIGEST_TAIL;
    // At most 100 of these 128 zeroed bytes are filled, so the text stays terminated for the
    // search and for Parse.
    char tail[128] = {};
    if (length > 0 && file.Seek(size - length, SEEK_SET) == size - length) file.Read(tail, length);
    file.Close();
    if (std::strstr(tail, "[Digest]") == nullptr) return;
    HXINIClass* const digest = Parse(tail);
    if (digest == nullptr) return;
    char value[128];
    if (digest->Get_String("Digest", "1", "", value, sizeof value) > 0) Set_Digest(value);
    delete digest;
}

// The player counts are taken as given; Read_Map_Header has already put the ones it reads through
// Sane_Players.
MultiMission::MultiMission(char const* filename, WCHAR const* description, char const* digest, bool official,
                           char const* gamemodes, int min_players, int max_players)
    : Official(official), MinPlayers(min_players), MaxPlayers(max_players) {
    Set_Filename(filename);
    Set_Description(description);
    Set_Digest(digest);
    if (gamemodes != nullptr) Add_Game_Modes(gamemodes);
}

// A null description falls back to the string table's text, and to an empty one if that is missing
// too.
void MultiMission::Set_Description(WCHAR const* description) {
    if (description == nullptr) description = StringTable::LoadString("MSG:NoDescription");
    if (description == nullptr) {
        Description[0] = 0;
        return;
    }
    Copy_Wide(Description, description, DESCRIPTION_LENGTH - 1);
}

void MultiMission::Set_Digest(char const* digest) {
    Copy_Text(Digest, digest != nullptr ? digest : "No Digest", DIGEST_LENGTH - 1);
}

void MultiMission::Set_Filename(char const* filename) {
    Copy_Text(Filename, filename != nullptr ? filename : "No File Name", FILENAME_LENGTH - 1);
}

bool MultiMission::Is_Random_Map() const {
    return strcasecmp(Filename, "RandMap.Sed") == 0;
}

bool MultiMission::Supports_Game_Mode(Wstring const& mode) const {
    // A map that names no modes is a standard map and fits no other mode.
    if (GameModes.Count() == 0) return mode == "standard";
    for (int i = 0; i < GameModes.Count(); ++i)
        if (GameModes[i] == mode) return true;
    return false;
}

// Splits the text at commas, trims blanks and tabs and drops empty pieces, so "a, b,,c" adds a, b
// and c. Names are added to those already present, without a check for duplicates.
void MultiMission::Add_Game_Modes(char const* text) {
    std::string const modes(text);
    size_t start = 0;
    while (start <= modes.size()) {
        size_t end = modes.find(',', start);
        if (end == std::string::npos) end = modes.size();
        size_t first = start;
        size_t last = end;
        while (first < last && (modes[first] == ' ' || modes[first] == '\t')) ++first;
        while (last > first && (modes[last - 1] == ' ' || modes[last - 1] == '\t')) --last;
        if (last > first) GameModes.Add(Wstring(modes.substr(first, last - first).c_str()));
        start = end + 1;
    }
}

// `buffer` must hold at least SECTION_NAME_LENGTH bytes, as that size is assumed here and not
// passed in. It is scratch space for the section names. A mission belongs to the list once added,
// and is deleted here if the list cannot take it.
void Add_Missions(DynamicVectorClass<MultiMission*>& list, INIClass& ini, char* buffer) {
    int const count = ini.Entry_Count("MultiMaps");
    for (int i = 0; i < count; ++i) {
        char const* const key = ini.Get_Entry("MultiMaps", i);
        if (key == nullptr) continue;
        ini.Get_String("MultiMaps", key, "", buffer, SECTION_NAME_LENGTH);
        if (buffer[0] == '\0') continue;
        auto* mission = new (std::nothrow) MultiMission(ini, buffer);
        if (mission != nullptr && !list.Add(mission)) delete mission;
    }
}

// Fills the outputs only when both the [Basic] and the [Digest] section are found; otherwise they
// keep what the caller put there, so it must set defaults first. `description` needs 64
// characters, `gamemodes` 256 bytes and `digest` DIGEST_LENGTH bytes.
void Read_Map_Header(char const* filename, WCHAR* description, char* digest, char* gamemodes, bool* official,
                     int* min_players, int* max_players) {
    HXFileClass file(filename);
    if (!file.Is_Available() || !file.Open()) return;
    int const size = file.Size();
    std::vector<char> head;
    bool last = false;
    // Tries growing shares from the start of the file, so a header near the top costs one small
    // read. Each pass reads from byte 0 again, so a section cut by one share's end can be found
    // whole in the next.
    for (int percent = 5; percent <= 100 && !last; percent += 5) {
        int const length = Share(size, percent, last);
        std::vector<char> text = Read_Part(file, 0, length);
        char* const basic = std::strstr(text.data(), "[Basic]");
        // The search goes on behind the seven characters of "[Basic]". The start of a following
        // section proves that [Basic] was read to its end; without it a larger share is tried.
        char* const next = basic != nullptr ? std::strstr(basic + 7, "\n[") : nullptr;
        if (next == nullptr) continue;
        // Overwrites the next section's bracket but keeps the line break before it, so Parse sees
        // nothing after [Basic].
        next[1] = '\0';
        std::fprintf(stderr, "session: Read first %d%% of file looking for [Basic] section\n", percent);
        head.swap(text);
        break;
    }
    if (head.empty()) {
        file.Close();
        return;
    }
    std::vector<char> tail;
    last = false;
    // The same search from the file's end, in steps of 1%. No following section is asked for,
    // since each share runs to the end of the file.
    for (int percent = 1; percent <= 100 && !last; ++percent) {
        int const length = Share(size, percent, last);
        std::vector<char> text = Read_Part(file, size - length, length);
        if (std::strstr(text.data(), "[Digest]") == nullptr) continue;
        std::fprintf(stderr, "session: Read last  %d%% of file looking for [Digest] section\n", percent);
        tail.swap(text);
        break;
    }
    file.Close();
    if (tail.empty()) return;

    HXINIClass* const basic = Parse(head.data());
    HXINIClass* const end = Parse(tail.data());
    if (basic != nullptr && end != nullptr) {
        // Work on copies, so that the caller's defaults fill in for missing keys and the checked
        // pair is stored together.
        int low = *min_players;
        int high = *max_players;
        Get_Number(*basic, "Basic", "MinPlayers", low);
        Get_Number(*basic, "Basic", "MaxPlayers", high);
        Sane_Players(low, high, filename);
        *min_players = low;
        *max_players = high;
        basic->Get_String("Basic", "GameMode", "", gamemodes, GAME_MODES_LENGTH);
        char name[HEADER_NAME_LENGTH];
        basic->Get_String("Basic", "Name", "No Name", name, sizeof name);
        Widen(name, description, HEADER_NAME_LENGTH - 1);
        end->Get_String("Digest", "1", "No Digest", digest, MultiMission::DIGEST_LENGTH);
        *official = basic->Get_Bool("Basic", "Official", false);
        std::fprintf(stderr, "session: MPR %s (%d/%d): official: %d, desc: %s\n", filename, *min_players,
                     *max_players, int(*official), name);
        std::fprintf(stderr, "session: \t\tGameModes: %s\n", gamemodes);
    }
    // Either may be null if its allocation failed; deleting null does nothing.
    delete basic;
    delete end;
}

// Rebuilds the list from the main pack, the other packs, the archives and the loose maps, in that
// order. The old missions are deleted first, so a pointer or index kept from before the call must
// not be used afterwards.
void SessionClass::Read_Scenario_Descriptions() {
    for (int i = 0; i < Scenarios.Count(); ++i) delete Scenarios[i];
    Scenarios.Clear();
    char buffer[SECTION_NAME_LENGTH];
    {
        HXINIClass ini;
        HXFileClass file(MAIN_PACK);
        if (file.Is_Available()) {
            ini.Load(file);
            Add_Missions(Scenarios, ini, buffer);
        }
    }
    {
        HXINIClass ini;
        for (std::string const& name : Matches("*.PKT")) {
            // The pattern matches the main pack as well, which has been read above; its maps would
            // be listed twice.
            if (strcasecmp(name.c_str(), MAIN_PACK) == 0) continue;
            HXFileClass file(name.c_str());
            ini.Load(file);
            Add_Missions(Scenarios, ini, buffer);
        }
    }
    for (std::string const& name : Matches(ARCHIVES)) {
        if (strcasecmp(name.c_str(), MAIN_ARCHIVE) == 0) continue;
        // The archive is set up before its pack is looked for, as that pack is expected inside it.
        // ScenarioMixFiles keeps the archive, even when no pack turns up.
        auto* archive = new (std::nothrow) MixFileClass(name.c_str(), &FastKey);
        if (archive == nullptr) continue;
        if (!ScenarioMixFiles.Add(archive)) {
            delete archive;
            continue;
        }
        // Swaps the three-letter extension: DESERT.MMX looks for DESERT.PKT.
        std::string pack = name.size() >= 3 ? name.substr(0, name.size() - 3) + "PKT" : name;
        HXFileClass file(pack.c_str());
        if (!file.Is_Available()) {
            std::fprintf(stderr, "session: %s", NO_ARCHIVE_PACK);
            continue;
        }
        HXINIClass ini;
        ini.Load(file);
        int const count = ini.Entry_Count("MultiMaps");
        // Does the work of Add_Missions, but adds the player range to the description before the
        // mission is listed: " (4)" when both ends are equal, " (2-4)" otherwise.
        for (int i = 0; i < count; ++i) {
            char const* const key = ini.Get_Entry("MultiMaps", i);
            if (key == nullptr) continue;
            ini.Get_String("MultiMaps", key, "", buffer, sizeof buffer);
            if (buffer[0] == '\0') continue;
            auto* mission = new (std::nothrow) MultiMission(ini, buffer);
            if (mission == nullptr) continue;
            char range[32];
            if (mission->MinPlayers == mission->MaxPlayers) {
                std::snprintf(range, sizeof range, " %c%d%c", '(', mission->MinPlayers, ')');
            } else {
                std::snprintf(range, sizeof range, " %c%d-%d%c", '(', mission->MinPlayers,
                              mission->MaxPlayers, ')');
            }
            int length = Wide_Length(mission->Description);
            // A long description may cut the range short, but one place is kept for the
            // terminator.
            for (char const* p = range; *p != '\0' && length < MultiMission::DESCRIPTION_LENGTH - 1; ++p)
                mission->Description[length++] = WCHAR(*p);
            mission->Description[length] = 0;
            if (!Scenarios.Add(mission)) delete mission;
        }
    }
    for (std::string const& name : Matches(LOOSE_MAPS)) {
        WCHAR description[HEADER_NAME_LENGTH];
        // These defaults stand for a map whose header cannot be read: it is still listed, as "No
        // Name" for 2 to 4 players.
        Widen("No Name", description, HEADER_NAME_LENGTH - 1);
        char digest[MultiMission::DIGEST_LENGTH] = "No Digest";
        char modes[GAME_MODES_LENGTH] = "";
        bool official = false;
        int low = 2;
        int high = 4;
        Read_Map_Header(name.c_str(), description, digest, modes, &official, &low, &high);
        auto* mission =
            new (std::nothrow) MultiMission(name.c_str(), description, digest, official, modes, low, high);
        if (mission != nullptr && !Scenarios.Add(mission)) delete mission;
    }
}

// The list owns its missions, so each is deleted before Clear drops the pointers.
void SessionClass::Free_Scenario_Descriptions() {
    for (int i = 0; i < Scenarios.Count(); ++i) delete Scenarios[i];
    Scenarios.Clear();
    // The player entries go with the program too: the session's own destructor leaves them.
    for (int i = 0; i < Players.Count(); ++i) delete Players[i];
    Players.Clear();
    Free_Serial_Lists();
}
