// The options string the host writes and every guest reads: written so no name can break a
// field, read whole before anything changes, so a text cut short or out of range changes nothing.
#include "lobby/netgameopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/callback.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/scenario.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "rmg/mapgen.h"
#include "rules/rules.h"
#include "session/session.h"

bool LobbyDialogFlag = false;
char LastGameoptText[GAMEOPT_LIMIT] = {};

namespace {

#if TV2_EDITION_QM
constexpr int HEADER_INTS = 12;
constexpr int AI_VALUES = 5;
#else
constexpr int HEADER_INTS = 11;
constexpr int AI_VALUES = 3;
#endif
constexpr int MAX_COUNTRY = 20;
constexpr int MAX_COLOR = 8;

WCHAR Up(WCHAR c) {
    return c >= u'a' && c <= u'z' ? WCHAR(c - 32) : c;
}

bool Same(WCHAR const* a, char const* b) {
    for (;; a++, b++) {
        WCHAR const wb = WCHAR((unsigned char)*b);
        if (Up(*a) != Up(wb)) return false;
        if (*a == 0) return true;
    }
}

bool Same_Narrow(char const* a, char const* b) {
    for (;; a++, b++) {
        char ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = char(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = char(cb - 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A name as it travels: narrow, its separators blanked, at most `cut` characters.
std::string Wire_Text(WCHAR const* text, size_t cut) {
    std::string out;
    for (int i = 0; text[i] != 0 && out.size() < cut; i++) {
        char c = text[i] < 0x80 ? char(text[i]) : '?';
        out += Is_Gameopt_Separator(c) ? ' ' : c;
    }
    return out;
}

char const* Local_Name() {
    return Session.Handle;
}

NodeNameType* Player_Named(char const* name) {
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Same(Session.LobbyPlayers[i]->Name, name)) return Session.LobbyPlayers[i];
    return nullptr;
}

bool Is_Game_Host_Name(char const* name) {
    return Session.LobbyGameName[0] != 0 && Same(Session.LobbyGameName, name);
}

// The fields of a text, split at each separator without skipping empty ones.
struct Fields {
    char const* At;
    bool Next(char const* seps, std::string& out) {
        if (At == nullptr || *At == 0) return false;
        char const* end = At;
        while (*end != 0 && std::strchr(seps, *end) == nullptr) end++;
        out.assign(At, end);
        At = *end != 0 ? end + 1 : end;
        return true;
    }
    bool Int(char const* seps, int& value, int base = 10) {
        std::string field;
        if (!Next(seps, field)) return false;
        value = int(std::strtol(field.c_str(), nullptr, base));
        return true;
    }
};

struct PlayerPart {
    std::string Name;
    int Country = 0, Color = 0, Start = -2, Team = -2;
};

struct Gameopt {
    int Header[HEADER_INTS] = {};
    std::string Description;
    int Slots = 0, Official = 0, Length = 0;
    std::string File, Digest;
    std::vector<PlayerPart> Players;
    int AI[8][AI_VALUES] = {};
    int Groups = 0;
};

enum class Parse { OK, SHORT_HEADER, FAILED };

Parse Parse_Gameopt(char const* text, Gameopt& g) {
    Fields f{text};
    for (int i = 0; i < HEADER_INTS; i++) {
        if (!f.Int(",", g.Header[i])) {
#if TV2_EDITION_QM
            if (i == HEADER_INTS - 1) return Parse::SHORT_HEADER;
#endif
            return Parse::FAILED;
        }
    }
    if (!f.Next(",", g.Description) || !f.Int(",", g.Slots) || !f.Int(",", g.Official) ||
        !f.Int(",", g.Length) || !f.Next(",", g.File) || !f.Next(":", g.Digest))
        return Parse::FAILED;
    for (;;) {
        PlayerPart p;
        if (!f.Next(",:", p.Name)) return Parse::FAILED;
        if (p.Name == "@") break;
        int word = 0;
        bool whole = f.Int(",:", p.Country) && f.Int(",:", p.Color);
#if TV2_EDITION_QM
        whole = whole && f.Int(",:", p.Start) && f.Int(",:", p.Team);
#endif
        whole = whole && f.Int(",:", word, 16) && f.Int(",:", word, 16) && f.Int(",:", word, 16);
        if (!whole || g.Players.size() >= LOBBY_LIST_LIMIT) return Parse::FAILED;
        g.Players.push_back(p);
    }
    for (g.Groups = 0; g.Groups < 8; g.Groups++) {
        int read = 0;
        for (; read < AI_VALUES; read++)
            if (!f.Int(",:", g.AI[g.Groups][read])) break;
        if (read == 0) break;
        if (read < AI_VALUES) return Parse::FAILED;
    }
    return Parse::OK;
}

// The decoder's and the pump's memory of the last values.
struct LastValues {
    int GameSpeed = 0, Credits = 0, UnitCount = 0;
    bool ShortGame = false, SWAllowed = false, BuildOffAlly = false, MCVRedeploy = false, Crates = false;
    int Difficulty = 0;
};
LastValues Decoded;

struct PumpMemory {
    LastValues Values;
    std::u16string Description;
    std::string File, Digest;
    int Length = 0;
    bool Official = false;
    unsigned Time = 0;
    bool Owed = false;
};
PumpMemory Pumped;

LastValues Current_Values() {
    GameOptionsType const& o = Session.Options;
    LastValues v;
    v.GameSpeed = o.GameSpeed;
    v.Credits = o.Credits;
    v.UnitCount = o.UnitCount;
    v.ShortGame = o.ShortGame;
    v.SWAllowed = o.SuperWeapons;
    v.BuildOffAlly = o.BuildOffAlly;
    v.MCVRedeploy = o.MCVRedeploys;
    v.Crates = o.Crates;
#if TV2_EDITION_QM
    v.Difficulty = Options.CampDifficulty;
#endif
    return v;
}

bool Same_Values(LastValues const& a, LastValues const& b, bool difficulty) {
    return a.GameSpeed == b.GameSpeed && a.Credits == b.Credits && a.UnitCount == b.UnitCount &&
           a.ShortGame == b.ShortGame && a.SWAllowed == b.SWAllowed && a.BuildOffAlly == b.BuildOffAlly &&
           a.MCVRedeploy == b.MCVRedeploy && a.Crates == b.Crates &&
           (!difficulty || a.Difficulty == b.Difficulty);
}

std::string AI_Text() {
    std::string out;
    GameOptionsType const& o = Session.Options;
    char part[64];
    for (int i = 0; i < GameOptionsType::AI_SLOTS; i++) {
#if TV2_EDITION_QM
        std::snprintf(part, sizeof part, "%d,%d,%d,", o.AICountries[i], o.AIStartLocations[i], o.AITeams[i]);
#else
        std::snprintf(part, sizeof part, "%d,", o.AICountries[i]);
#endif
        out += part;
    }
    return out;
}

void Send_Text_Packet(char const* text) {
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_HOST_OPTIONS);
    packet.Set_Name(Session.Handle);
    packet.Set_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, text);
    packet.Put(GlobalPacketType::TEXT_COLOR, Session.ColorIdx);
    packet.Put(GlobalPacketType::TEXT_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        Send_Lobby_Packet(packet, true, &Session.LobbyPlayers[i]->Address);
        Call_Back();
    }
}

void Observer_Text(char const* text, char const* sender) {
    if (Lobby_Is_Host() || JoinState < 2 || text[1] < '0' || text[1] > '8') return;
    int const slot = text[1] == '8' ? -1 : text[1] - '0';
    LobbyObserverSlot = slot;
    if (slot < 0 || text[2] == 0) return;
    NodeNameType* entry = Player_Named(text + 2);
    if (entry == nullptr) return;
    Slots[slot] = entry;
    (void)sender;
}

void Campaign_Text(char const* text) {
    int const length = int(std::strlen(text));
    if (TV2_EDITION_QM && length < 2) return;
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    if (text[1] == '0' && text[2] == ',') {
        Fields f{text + 3};
        int index = -1, first = 0, second = 0, unused = 0;
        if (!f.Int(",", index)) index = -1;
        f.Int(",", first);
        f.Int(",", second);
        for (int i = 0; i < 8; i++) f.Int(",", unused);
        DynamicVectorClass<int> missions;
        for (int i = 0; i < 10; i++) {
            int mission = 0;
            if (!f.Int(",", mission) || mission < 0) break;
            missions.Add(mission);
        }
        std::string a, b;
        bool const texts = f.Next(",", a) && f.Next(",", b);
        if (TV2_EDITION_QM && !texts) return;
        std::u16string wa(a.begin(), a.end()), wb(b.begin(), b.end());
        for (int i = 0; i < modes.Count(); i++) {
            if (modes[i] == nullptr) continue;
            if (modes[i]->ApplyModeOptions(index, missions, wa.c_str(), wb.c_str())) {
                MPlayerScoreType scratch[8] = {};
                modes[i]->RecordMissionScore(first, second, scratch);
            }
        }
        return;
    }
    if (text[1] >= '0' && text[1] <= '9') {
        if (TV2_EDITION_QM && length == 2) return;
        for (int i = 0; i < modes.Count(); i++)
            if (modes[i] != nullptr) modes[i]->ReadModeOptions(text[1] - '0', length > 2 ? text + 2 : "");
    }
}

void Generated_Starts(char const* text) {
    int values[5 + 8 * 4];
    Fields f{text + 1};
    for (int& value : values)
        if (!f.Int(",", value)) return;
    if (Scen != nullptr) Store_Generated_Starts(values, int(sizeof values / sizeof values[0]));
}

} // namespace

#if TV2_EDITION_QM
void Store_Generated_Starts(int const* values, int count) {
    if (values == nullptr || count < 5 + 8 * 4 || Scen == nullptr) return;
    if (values[4] < 0 || values[4] > 8) {
        std::fprintf(stderr, "lobby: a start-position text with %d starts is ignored\n", values[4]);
        return;
    }
    long long positions[8];
    Cell cells[8];
    for (int n = 0; n < 8; n++) {
        int const* group = values + 5 + 4 * n;
        positions[n] = (static_cast<long long>(group[1]) << 32) | static_cast<unsigned>(group[0]);
        cells[n] = Cell(static_cast<short>(group[2]), static_cast<short>(group[3]));
    }
    Set_Random_Map_Start_Positions(values, values[4], positions, cells);
    // The positions are in the full picture's pixels; a guest's half-size copy is fitted by the frame.
    // Eight pairs of two whole numbers fit: 8 × " -2147483648,-2147483648".
    char starts[8 * 24 + 1] = {};
    size_t used = 0;
    for (int n = 0; n < values[4] && used < sizeof starts; n++) {
        int const wrote = std::snprintf(starts + used, sizeof starts - used, " %d,%d", values[5 + 4 * n],
                                        values[6 + 4 * n]);
        if (wrote < 0) break;
        used += size_t(wrote);
    }
    std::fprintf(stderr, "lobby: the host's generated map has %d starts in the frame %d,%d %dx%d:%s\n",
                 values[4], values[0], values[1], values[2], values[3], starts);
    HWND options = WS_Find_Dialog(201);
    if (options == nullptr) options = WS_Find_Dialog(189);
    if (options != nullptr) InvalidateRect(options, nullptr, FALSE);
}
#else
// The base edition's generated maps carry no start positions for the preview.
void Store_Generated_Starts(int const*, int) {}
#endif

namespace {

// Looks the received map up in the map list; true when one matches by name and digest.
bool Find_Map(std::string const& file, std::string const& digest, WCHAR* description, int size) {
    for (int i = 0; i < Session.Scenarios.Count(); i++) {
        MultiMission const* mission = Session.Scenarios[i];
        if (mission == nullptr || !Same_Narrow(mission->Filename, file.c_str())) continue;
        if (!digest.empty() && digest != mission->Digest) continue;
        int k = 0;
        for (; k + 1 < size && mission->Description[k] != 0; k++) description[k] = mission->Description[k];
        description[k] = 0;
        return true;
    }
    return false;
}

bool Full_String(char const* text) {
    Gameopt g;
    Parse const parsed = Parse_Gameopt(text, g);
    if (parsed == Parse::SHORT_HEADER) return false;
    if (parsed == Parse::FAILED) {
        PMessagePrintf(0, u"Gameopt parse failed");
        Lobby_Refuse("an options string that does not parse", Session.GlobalSender);
        return false;
    }
    std::snprintf(LastGameoptText, sizeof LastGameoptText, "%s", text);
    GameOptionsType& o = Session.Options;
    std::string const old_ai = AI_Text();
    Seed = unsigned(g.Header[0]);
    Options.GameSpeed = g.Header[1];
    if (g.Header[2] >= 0 && g.Header[2] <= 6) o.GameSpeed = g.Header[2];
    o.Credits = g.Header[3];
    o.UnitCount = g.Header[4];
    o.ShortGame = g.Header[5] != 0;
    o.SuperWeapons = g.Header[6] != 0;
    o.BuildOffAlly = g.Header[7] != 0;
    o.MCVRedeploys = g.Header[8] != 0;
    o.Crates = g.Header[9] != 0;
    int const mode_number = g.Header[10];
#if TV2_EDITION_QM
    if (g.Header[11] >= 0 && g.Header[11] <= 2) Options.CampDifficulty = g.Header[11];
#endif
    WCHAR description[GameOptionsType::DESCRIPTION_LENGTH] = {};
    for (size_t i = 0; i < g.Description.size() && i + 1 < GameOptionsType::DESCRIPTION_LENGTH; i++)
        description[i] = WCHAR((unsigned char)g.Description[i] & 0x7F);
    [[maybe_unused]] int const old_slots = Session.ScenarioMaxPlayers;
    bool const old_official = Session.ScenarioIsOfficial;
    int const old_length = Session.ScenarioFileLength;
    if (g.Slots >= 0 && g.Slots <= 8) Session.ScenarioMaxPlayers = g.Slots;
    Session.ScenarioIsOfficial = g.Official != 0;
    Session.ScenarioFileLength = g.Length;
    bool same = Same_Narrow(Session.ScenarioFileName, g.File.c_str()) && g.Digest == Session.ScenarioDigest;
#if TV2_EDITION_QM
    same = same && old_slots == Session.ScenarioMaxPlayers && old_official == Session.ScenarioIsOfficial &&
           old_length == Session.ScenarioFileLength;
#endif
    std::snprintf(Session.ScenarioFileName, sizeof Session.ScenarioFileName, "%s", g.File.c_str());
    std::snprintf(Session.ScenarioDigest, sizeof Session.ScenarioDigest, "%s", g.Digest.c_str());
    if (Scen != nullptr) std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", g.File.c_str());
    bool changed = false, found = false;
    MultiplayerGameMode* const mode = MultiplayerGameMode::Get(mode_number);
    if (same && mode == Session.GameMode && o.ScenarioDescription[0] != 0) {
        found = true;
    } else {
        found = Find_Map(g.File, g.Digest, o.ScenarioDescription, GameOptionsType::DESCRIPTION_LENGTH);
        if (!found && description[0] != 0)
            std::memcpy(o.ScenarioDescription, description, sizeof description);
        if (Session.GameMode != nullptr) Session.GameMode->MarkLobbyDirty();
        changed = true;
    }
    if (mode != Session.GameMode) {
        if (Session.GameMode != nullptr) Session.GameMode->ResetSlotTeams();
        if (mode != nullptr) mode->PrepareSlots();
    }
    Session.GameMode = mode;
    o.GameModeID = mode_number;
    if (changed && mode != nullptr) mode->UnfixAlliances();
    if (Scen != nullptr) Scen->ScenarioNumber = -1;
    Frame = 0;
    Session.ExchangeProtocol = 2;
    if (changed || old_official != Session.ScenarioIsOfficial || old_length != Session.ScenarioFileLength) {
        char const* answer;
        bool const random_map = Same_Narrow(g.File.c_str(), "RandMap.Sed");
        if (Session.ScenarioIsOfficial && !found && !random_map) {
            PMessagePrintf(0, u"GUI:JoinerNoMap");
            LobbyDialogFlag = false;
            Set_Accept_Button(false);
            answer = "K0";
        } else {
            LobbyDialogFlag = true;
            Set_Accept_Button(true);
            answer = found || Session.ScenarioIsOfficial || random_map ? "K1" : "K2";
            if (answer[1] == '2') PMessagePrintf(0, u"GUI:JoinerMapTransfer");
        }
        Send_Host_Option(answer);
        Refresh_Gameopts_Preview();
    }
    bool player_changed = false;
    for (PlayerPart const& p : g.Players) {
        bool const country_ok = Lobby_Valid_Country(p.Country) || p.Country == -3;
        bool const color_ok = Lobby_Valid_Color(p.Color);
#if TV2_EDITION_QM
        bool const rest_ok = p.Start >= -2 && p.Start < 8 && p.Team >= -2 && p.Team < 8;
#else
        bool const rest_ok = true;
#endif
        if (!country_ok || !color_ok || !rest_ok) {
            Lobby_Refuse("an options string's player choice out of range", Session.GlobalSender);
            continue;
        }
        if (Same_Narrow(p.Name.c_str(), Session.Handle) && p.Color != Session.PrefColor.Value)
            Session.PrefColor.Value = p.Color;
#if TV2_EDITION_QM
        if (Net2SetHouseAndColor(p.Name.c_str(), p.Country, p.Color, p.Start, p.Team)) player_changed = true;
#else
        if (Net2SetHouseAndColor(p.Name.c_str(), p.Country, p.Color)) player_changed = true;
#endif
    }
    o.AIPlayers = 0;
    for (int i = 0; i < g.Groups; i++) {
        int const* v = g.AI[i];
        bool ok = v[0] >= -1 && v[0] <= 2 && (Lobby_Valid_Country(v[1]) || v[1] == -1) &&
                  (Lobby_Valid_Color(v[2]) || v[2] == -1);
#if TV2_EDITION_QM
        ok = ok && v[3] >= -2 && v[3] < 8 && v[4] >= -2 && v[4] < 8;
#endif
        if (!ok) {
            Lobby_Refuse("an options string's computer slot out of range", Session.GlobalSender);
            continue;
        }
        o.AIDifficulties[i] = v[0];
        o.AICountries[i] = v[1];
        o.AIColors[i] = v[2];
#if TV2_EDITION_QM
        o.AIStartLocations[i] = v[3];
        o.AITeams[i] = v[4];
#endif
    }
    for (int i = 0; i < GameOptionsType::AI_SLOTS; i++)
        if (o.AICountries[i] != -1 && o.AICountries[i] != -3) o.AIPlayers++;
    Show_Gameopts_Controls();
    LastValues const now = Current_Values();
    if (AI_Text() != old_ai || !Same_Values(now, Decoded, TV2_EDITION_QM) || changed || player_changed)
        Reset_Acceptance();
    _Net2DisplayUsers(false);
    Decoded = now;
    return changed;
}

} // namespace

bool Lobby_Valid_Country(int country) {
    return country == -2 || (country >= 0 && country < MAX_COUNTRY);
}

bool Lobby_Valid_Color(int color) {
    return color == -2 || (color >= 0 && color < MAX_COLOR);
}

void Reset_Gameopt_Memory() {
    Decoded = LastValues{};
    Pumped = PumpMemory{};
}

void Net2EncodeGameopt(char* out) {
    GameOptionsType const& o = Session.Options;
    size_t description_cut = GameOptionsType::DESCRIPTION_LENGTH;
    size_t name_cut = NodeNameType::NAME_LENGTH;
    std::string text;
    for (int attempt = 0; attempt < 3; attempt++) {
        char header[1200];
        std::string const description = Wire_Text(o.ScenarioDescription, description_cut);
#if TV2_EDITION_QM
        std::snprintf(
            header, sizeof header, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%s,%s:", int(Seed),
            Options.GameSpeed, o.GameSpeed, o.Credits, o.UnitCount, int(o.ShortGame), int(o.SuperWeapons),
            int(o.BuildOffAlly), int(o.MCVRedeploys), int(o.Crates), o.GameModeID, Options.CampDifficulty,
            description.c_str(), Session.ScenarioMaxPlayers, int(Session.ScenarioIsOfficial),
            Session.ScenarioFileLength, Session.ScenarioFileName, Session.ScenarioDigest);
#else
        std::snprintf(header, sizeof header, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%s,%s:", int(Seed),
                      Options.GameSpeed, o.GameSpeed, o.Credits, o.UnitCount, int(o.ShortGame),
                      int(o.SuperWeapons), int(o.BuildOffAlly), int(o.MCVRedeploys), int(o.Crates),
                      o.GameModeID, description.c_str(), Session.ScenarioMaxPlayers,
                      int(Session.ScenarioIsOfficial), Session.ScenarioFileLength, Session.ScenarioFileName,
                      Session.ScenarioDigest);
#endif
        std::string players;
        char part[160];
        for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
            NodeNameType const* p = Session.LobbyPlayers[i];
            std::string const name = Wire_Text(p->Name, name_cut);
#if TV2_EDITION_QM
            std::snprintf(part, sizeof part, "%s,%d,%d,%d,%d,%x,%x,%x,", name.c_str(), p->Country,
                          p->Get_Color(), p->Start, p->Team, 0u, 0u, 0u);
#else
            std::snprintf(part, sizeof part, "%s,%d,%d,%x,%x,%x,", name.c_str(), p->Country, p->Get_Color(),
                          0u, 0u, 0u);
#endif
            players += part;
        }
        if (!players.empty()) players.back() = ':';
        players += "@:";
        for (int i = 0; i < GameOptionsType::AI_SLOTS; i++) {
            int const country = o.AICountries[i] == -3 ? -1 : o.AICountries[i];
#if TV2_EDITION_QM
            std::snprintf(part, sizeof part, "%d,%d,%d,%d,%d,", o.AIDifficulties[i], country, o.AIColors[i],
                          o.AIStartLocations[i], o.AITeams[i]);
#else
            std::snprintf(part, sizeof part, "%d,%d,%d,", o.AIDifficulties[i], country, o.AIColors[i]);
#endif
            players += part;
        }
        text = header + players;
        if (text.size() < GAMEOPT_LIMIT) break;
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "lobby: the options string of %zu characters is cut to fit its field\n",
                         text.size());
        }
        if (attempt == 0) description_cut = 0;
        if (attempt == 1) name_cut = GAMEOPT_NAME_CUT;
    }
    if (text.size() >= GAMEOPT_LIMIT) text.resize(GAMEOPT_LIMIT - 1);
    std::strcat(out, text.c_str());
}

bool DecodePubGameopt(char const* text, char const* sender) {
    if (text == nullptr || sender == nullptr) return false;
    std::string const copy(text, strnlen(text, GlobalPacketType::TEXT_SIZE));
    char const* t = copy.c_str();
    bool const from_host = Is_Game_Host_Name(sender) && !Lobby_Is_Host();
    switch (t[0]) {
    case 'A':
        if (t[1] == '0' || t[1] == '1') Net2SetAccept(sender, t[1] - '0');
        return false;
    case 'K':
        if (Lobby_Is_Host()) Set_Player_Map_State(sender, t[1] == '1' ? 1 : t[1] == '2' ? 2 : 0);
        return false;
    case 'C':
        if (from_host) Campaign_Text(t);
        return false;
    case 'L':
        if (from_host) {
            std::u16string wide(copy.begin() + 1, copy.end());
            Set_Slot_Names(wide.c_str());
        }
        return false;
    case 'O':
        if (from_host) Observer_Text(t, sender);
        return false;
    case 'W':
        if (TV2_EDITION_QM && from_host) Generated_Starts(t);
        return false;
    case 'G':
    case 'P':
    case 'Z':
        // The online lobby's texts: this program has no online lobby.
        return false;
    default:
        if (!from_host) return false;
        return Full_String(t);
    }
}

void Net2SetAccept(char const* name, int accepted) {
    if (name == nullptr || name[0] == 0) {
        name = Local_Name();
        if (!accepted) Enable_Player_Combos();
    }
    NodeNameType* entry = Player_Named(name);
    if (entry != nullptr) entry->Accepted = Is_Game_Host_Name(name) ? 1 : accepted;
    _Net2DisplayUsers(false);
}

int Net2GetAccept(char const* name) {
    if (name == nullptr || name[0] == 0) name = Local_Name();
    if (Is_Game_Host_Name(name)) return 1;
    NodeNameType const* entry = Player_Named(name);
    return entry == nullptr ? -1 : entry->Accepted;
}

#if TV2_EDITION_QM
bool Net2SetHouseAndColor(char const* name, int country, int color, int start, int team) {
#else
bool Net2SetHouseAndColor(char const* name, int country, int color) {
#endif
    NodeNameType* entry = nullptr;
    for (NodeNameType* slot : Slots)
        if (Is_Real_Player_Entry(slot) && Same(slot->Name, name)) {
            entry = slot;
            break;
        }
    if (entry == nullptr) return false;
    bool changed = false;
    if (entry->Country != country) {
        entry->Country = country;
        changed = true;
    }
#if TV2_EDITION_QM
    if (entry->Start != start) {
        entry->Start = start;
        changed = true;
    }
    if (entry->Team != team) {
        entry->Team = team;
        changed = true;
    }
#endif
    entry->Team_Id = country == -3 ? -1 : 0;
    if (entry->Get_Color() != color) entry->Set_Color(color);
    if (Same(entry->Name, Session.Handle) && color != -2) Session.ColorIdx = color;
    _Net2DisplayUsers(false);
    return changed;
}

void PumpGameopts(bool force, bool any_second) {
    unsigned const now = unsigned(GetTickCount() / 1000);
    if (force && now == Pumped.Time) Pumped.Owed = true;
    if (!any_second && now == Pumped.Time) return;
    bool const owed = Pumped.Owed;
    Pumped.Owed = false;
    GameOptionsType const& o = Session.Options;
    LastValues const values = Current_Values();
    std::u16string const description(o.ScenarioDescription);
    std::string const file(Session.ScenarioFileName), digest(Session.ScenarioDigest);
    auto same_text = [](std::string const& a, std::string const& b) {
        return Same_Narrow(a.c_str(), b.c_str());
    };
    std::u16string up_a, up_b;
    for (WCHAR c : description) up_a += Up(c);
    for (WCHAR c : Pumped.Description) up_b += Up(c);
    if (Same_Values(values, Pumped.Values, false) && up_a == up_b && same_text(file, Pumped.File) &&
        same_text(digest, Pumped.Digest) && Session.ScenarioFileLength == Pumped.Length &&
        Session.ScenarioIsOfficial == Pumped.Official && !force && !owed && now - Pumped.Time <= 1)
        return;
    Pumped.Time = now;
    Pumped.Values = values;
    Pumped.Description = description.substr(0, 43);
    Pumped.File = file.substr(0, 13);
    Pumped.Digest = digest.substr(0, 32);
    Pumped.Length = Session.ScenarioFileLength;
    Pumped.Official = Session.ScenarioIsOfficial;
    char buffer[GAMEOPT_BUFFER] = {};
    Net2EncodeGameopt(buffer);
    Send_Host_Option(buffer);
}

void Send_Host_Option(char const* text) {
    Send_Text_Packet(text);
}

void SendPrivateGameopts(char const* name, char const* text) {
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_PLAYER_CHOICE);
    packet.Set_Name(Session.Handle);
    packet.Set_Text(GlobalPacketType::TEXT, GlobalPacketType::TEXT_COLOR, text);
    packet.Put(GlobalPacketType::TEXT_COLOR, Session.Chosen_Color());
    packet.Put(GlobalPacketType::TEXT_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* entry = Session.LobbyPlayers[i];
        if (!Same(entry->Name, name)) continue;
        Send_Lobby_Packet(packet, true, &entry->Address);
        Call_Back();
    }
}

void Send_Start_Reminder() {
    if (Session.LobbyPlayers.Count() < 2) return;
    GlobalPacketType packet;
    packet.Put(GlobalPacketType::COMMAND, NET_START_REMINDER);
    packet.Set_Name(Session.Handle);
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        Send_Lobby_Packet(packet, true, &Session.LobbyPlayers[i]->Address);
        Call_Back();
    }
}

void Dispatch_Game_Mode() {
    if (Session.Type == GAME_IPX) Send_Start_Reminder();
}

void Handle_Start_Reminder() {
    Session.ReminderReceived = true;
    Join_Lobby_Start_Reminder();
}

void Handle_Reset_Ready() {
    Session.ReminderReceived = false;
    Join_Lobby_Reset_Ready();
}

void Set_Player_Map_State(char const* name, int state) {
    if (name == nullptr || name[0] == 0) name = Session.Handle;
    NodeNameType* entry = Player_Named(name);
    if (entry == nullptr) return;
    entry->MapState = Is_Game_Host_Name(name) ? 1 : state;
    if (state == 2) PMessagePrintf(0, u"GUI:HostMapTransfer");
    if (state == 0) PMessagePrintf(0, u"GUI:HostNoMap");
}

void Set_Slot_Names(WCHAR const* list) {
    if (list == nullptr || list[0] == 0) return;
    Fill_Slots();
    // Eight items of at most 20 characters; anything beyond is another machine's and ignored.
    enum { ITEM_LENGTH = 20 };
    int n = 0;
    std::u16string item;
    for (int i = 0; list[i] != 0 && n < LOBBY_SLOTS; i++) {
        if (list[i] != u',') {
            if (item.size() < ITEM_LENGTH) item += list[i];
            continue;
        }
        NodeNameType* entry = Find_Lobby_Entry_By_Name(item.c_str());
        if (entry == nullptr) entry = Find_Lobby_Name(item.c_str());
        if (entry == nullptr) entry = LobbyWaitingEntry;
        Slots[n] = entry;
        item.clear();
        n++;
    }
}

void Reset_Acceptance() {
    bool const had = Net2GetAccept(nullptr) == 1 && !Lobby_Is_Host();
    Session.ReminderReceived = false;
    Join_Lobby_Reset_Ready();
    if (had) {
        Net2SetAccept(nullptr, 0);
        Send_Host_Option("A0");
        Set_Accept_Button(LobbyDialogFlag);
    } else if (LobbyDialogFlag) {
        Set_Accept_Button(true);
    }
}

MultiplayerGameMode* Get_Current_Game_Mode() {
    MultiplayerGameMode* mode = MultiplayerGameMode::Get(Session.Options.GameModeID);
    if (mode != nullptr) return mode;
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    return modes.Count() > 0 ? modes[0] : nullptr;
}

void Refresh_Selected_Mode() {
    if (Session.GameMode != nullptr) Session.GameMode->RefreshModeSelection();
}

namespace {

enum {
    CONTROL_SPEED = 1321,
    CONTROL_CREDITS = 1026,
    CONTROL_UNITS = 1359,
    CONTROL_SHORT_GAME = 1358,
    CONTROL_SUPERWEAPONS = 1690,
    CONTROL_BUILD_OFF_ALLY = 1693,
    CONTROL_MCV_REDEPLOY = 1000,
    CONTROL_CRATES = 1357,
    CONTROL_MODE_NAME = 1772,
    CONTROL_MODE_LIST = 1771,
    CONTROL_DESCRIPTION = 1448,
    MESSAGE_SET_POS = 1029,
    MESSAGE_SET_RANGE = 1030,
    MESSAGE_SET_STEP = 1195,
    MESSAGE_SET_CHECK = 241,
    MESSAGE_GET_SELECTION = 0x0188,
    MESSAGE_GET_ITEM_DATA = 0x0199,
};

LPARAM Range(int low, int high) {
    return LPARAM((unsigned(low) & 0xFFFF) | (unsigned(high) & 0xFFFF) << 16);
}

void Set_Wide_Text(HWND window, int control, WCHAR const* text) {
    char narrow[GameOptionsType::DESCRIPTION_LENGTH * 2] = {};
    for (int i = 0; text != nullptr && text[i] != 0 && i + 1 < int(sizeof narrow); i++)
        narrow[i] = text[i] < 0x80 ? char(text[i]) : '?';
    SetDlgItemTextA(window, control, narrow);
}

} // namespace

void DisplayGameopts(HWND window, bool init) {
    if (window == nullptr) return;
    GameOptionsType const& o = Session.Options;
    // A slider tells the dialog its position as its range is set, and the lobby takes every
    // slider's position then: the values to show are read before any slider moves.
    int const speed = o.GameSpeed, credits = o.Credits, units = o.UnitCount;
    if (init && Rule != nullptr) {
        SendDlgItemMessageA(window, CONTROL_SPEED, MESSAGE_SET_RANGE, 1, Range(0, 6));
        SendDlgItemMessageA(window, CONTROL_CREDITS, MESSAGE_SET_RANGE, 1,
                            Range(Rule->MinMoney, Rule->MaxMoney));
        SendDlgItemMessageA(window, CONTROL_CREDITS, MESSAGE_SET_STEP, WPARAM(Rule->MoneyIncrement), 0);
        SendDlgItemMessageA(window, CONTROL_UNITS, MESSAGE_SET_RANGE, 1,
                            Range(Rule->MinUnitCount, Rule->MaxUnitCount));
    }
    SendDlgItemMessageA(window, CONTROL_SPEED, MESSAGE_SET_POS, 1, 6 - speed);
    SendDlgItemMessageA(window, CONTROL_CREDITS, MESSAGE_SET_POS, 1, credits);
    SendDlgItemMessageA(window, CONTROL_UNITS, MESSAGE_SET_POS, 1, units);
    SendDlgItemMessageA(window, CONTROL_SHORT_GAME, MESSAGE_SET_CHECK, o.ShortGame, 0);
    SendDlgItemMessageA(window, CONTROL_SUPERWEAPONS, MESSAGE_SET_CHECK, o.SuperWeapons, 0);
    SendDlgItemMessageA(window, CONTROL_BUILD_OFF_ALLY, MESSAGE_SET_CHECK, o.BuildOffAlly, 0);
    SendDlgItemMessageA(window, CONTROL_MCV_REDEPLOY, MESSAGE_SET_CHECK, o.MCVRedeploys, 0);
    SendDlgItemMessageA(window, CONTROL_CRATES, MESSAGE_SET_CHECK, o.Crates, 0);
}

void Set_Item_Text(HWND window, MultiplayerGameMode* mode) {
    if (mode != nullptr) Set_Wide_Text(window, CONTROL_MODE_NAME, mode->Name.get());
}

void Set_Scenario_Item_Text(HWND window, int index) {
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) return;
    Set_Wide_Text(window, CONTROL_DESCRIPTION, Session.Scenarios[index]->Description);
}

void Set_Skirmish_Dialog_Text(HWND window) {
    Set_Wide_Text(window, CONTROL_DESCRIPTION, Session.Options.ScenarioDescription);
}

// The text the lobby's map label shows, so a screen after the map names it as the lobby did.
WCHAR const* Lobby_Scenario_Description() {
    return Session.Options.ScenarioDescription;
}

MultiplayerGameMode* Get_Selected_Game_Mode(HWND window) {
    LRESULT const selected = SendDlgItemMessageA(window, CONTROL_MODE_LIST, MESSAGE_GET_SELECTION, 0, 0);
    if (selected < 0) return nullptr;
    LRESULT const data =
        SendDlgItemMessageA(window, CONTROL_MODE_LIST, MESSAGE_GET_ITEM_DATA, WPARAM(selected), 0);
    // The item data is taken only when it is one of the registered modes.
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); i++)
        if (modes[i] != nullptr && LRESULT(modes[i]) == data) return modes[i];
    return nullptr;
}
