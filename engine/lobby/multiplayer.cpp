// The game-mode base class, its default slots and the registry of modes read from the modes file.
#include "lobby/multiplayer.h"

#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "foundation/globals.h"
#include "lobby/lobby.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayerteam.h"
#include "session/session.h"

using namespace modes;

namespace {

// A modes-file field with its blanks around it removed, in place.
char* Trimmed(char* text) {
    while (*text == ' ') text++;
    // Only spaces go, not tabs. The result points into the caller's buffer, possibly past its
    // start, so it lives no longer than that buffer and must not be freed.
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    return text;
}

} // namespace

// The vector is made on the first call and never deleted, so it can be used whatever the order of
// static construction and destruction. Free_Game_Modes deletes the modes in it, not the vector.
DynamicVectorClass<MultiplayerGameMode*>& Game_Modes() {
    static DynamicVectorClass<MultiplayerGameMode*>* modes = [] {
        auto* made = new DynamicVectorClass<MultiplayerGameMode*>;
        made->Set_Growth_Step(10);
        return made;
    }();
    return *modes;
}

// Both flags are static: one pair serves all mode objects.
bool MultiplayerGameMode::ObserverTookCell = false;
bool MultiplayerGameMode::ObserverCellHandedOn = false;

MultiplayerGameMode::MultiplayerGameMode(char const* name, char const* description, char const* ini_name,
                                         char const* map_filter, bool ai_allowed, int number)
    : ListFilled(false), Teams(), Name(StringTable::LoadString(name)),
      Description(StringTable::LoadString(description)), ModeNumber(number), IniName(ini_name),
      MapFilter(map_filter), AIAllowed(ai_allowed), ModeINI(nullptr),
#if TV2_EDITION_QM
      AlliesAllowed(true), ZonlineTournamentAllowed(true), ZonlineClanTournamentAllowed(true), MustAlly(false)
#else
      ZonlineTournamentAllowed(1)
#endif
{
    Teams.Set_Growth_Step(10);
    // This runs last because the INI's values replace the defaults set above, and GetINI tests
    // ModeINI, which must already be null.
    if (HXINIClass* ini = GetINI()) Read_Mode_Settings(*ini);
}

void MultiplayerGameMode::Read_Mode_Settings(INIClass const& ini) {
    static char const SETTINGS[] = "MultiplayerDialogSettings";
    // A mode INI without the section leaves the current values untouched.
    if (ini.Find_Section(SETTINGS) == nullptr) return;
#if TV2_EDITION_QM
    ZonlineTournamentAllowed = ini.Get_Bool(SETTINGS, "ZonlineTournamentAllowed", ZonlineTournamentAllowed);
    ZonlineClanTournamentAllowed =
        ini.Get_Bool(SETTINGS, "ZonlineClanTournamentAllowed", ZonlineClanTournamentAllowed);
    AlliesAllowed = ini.Get_Bool(SETTINGS, "AlliesAllowed", AlliesAllowed);
    MustAlly = ini.Get_Bool(SETTINGS, "MustAlly", MustAlly);
    // Forced alliances make no sense where allying is off: ForcedTeam would answer 0 while
    // TeamChoiceLimit answers -2. Disallowing allies therefore wins.
    if (MustAlly && !AlliesAllowed) MustAlly = false;
#else
    ZonlineTournamentAllowed = ini.Get_Int(SETTINGS, "ZonlineTournamentAllowed", ZonlineTournamentAllowed);
#endif
}

// The mode owns its teams and its INI, so pointers got from Teams or GetINI end with it.
MultiplayerGameMode::~MultiplayerGameMode() {
    for (int i = 0; i < Teams.Count(); ++i) delete Teams[i];
    Teams.Clear();
    delete ModeINI;
    ModeINI = nullptr;
}

HXINIClass* MultiplayerGameMode::GetINI() {
    if (ModeINI != nullptr) return ModeINI;
    // The object is stored before the file is looked for, so a missing file yields an empty INI,
    // never null, and later calls do not look again.
    ModeINI = new HXINIClass;
    if (IniName.Is_Set() && IniName.length() > 0) {
        HXFileClass file(IniName.text());
        if (file.Is_Available()) ModeINI->Load(file, false, false);
    }
    return ModeINI;
}

int MultiplayerGameMode::GetModeCount() {
    return Game_Modes().Count();
}

MultiplayerGameMode* MultiplayerGameMode::Get(int number) {
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); ++i) {
        // Numbers need not be unique; of several modes with the same number, the first in the
        // registry is found.
        if (modes[i] != nullptr && modes[i]->ModeNumber == number) return modes[i];
    }
    return nullptr;
}

// ---- The registry ----

char const* Game_Modes_File_Name() {
#if TV2_EDITION_QM
    return "MPModesMD.ini";
#else
    return "MPModes.ini";
#endif
}

void Read_Game_Modes(char const* section, MultiplayerGameMode::InitializerBase const& init) {
    HXFileClass file(Game_Modes_File_Name());
    // A missing or empty modes file is passed over silently here; Init_Game_Modes notices when the
    // registry stays empty.
    if (!file.Is_Available()) return;
    HXINIClass ini;
    if (!ini.Load(file, false, false) || ini.Section_Count() == 0) return;
    Read_Game_Modes(ini, section, init);
}

void Read_Game_Modes(INIClass const& ini, char const* section,
                     MultiplayerGameMode::InitializerBase const& init) {
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    int const entries = ini.Entry_Count(section);
    for (int i = 0; i < entries; ++i) {
        char const* key = ini.Get_Entry(section, i);
        if (key == nullptr) continue;
        char value[512] = {};
        if (ini.Get_String(section, key, "", value, sizeof value) <= 0 || value[0] == '\0') continue;
        // Up to five fields; a comma beyond the fifth belongs to the fifth.
        char* fields[5] = {};
        char* cursor = value;
        // The value is cut in place, with each comma turned into a terminator. The loop ends early
        // when no comma is left: "a,b,c,d" fills four fields and leaves the fifth null.
        for (int f = 0; f < 5 && cursor != nullptr; ++f) {
            fields[f] = cursor;
            char* comma = f < 4 ? std::strchr(cursor, ',') : nullptr;
            if (comma != nullptr) *comma++ = '\0';
            cursor = comma;
        }
        for (char*& field : fields) {
            if (field != nullptr) field = Trimmed(field);
        }
        auto empty = [](char const* field) { return field == nullptr || field[0] == '\0'; };
        // The first three fields are required, and below also the fourth and a name label that
        // yields text. An entry failing this is skipped and the rest are still read.
        if (empty(fields[0]) || empty(fields[1]) || empty(fields[2])) continue;
        WCHAR const* name = StringTable::LoadString(fields[0]);
        if (name == nullptr || name[0] == 0 || empty(fields[3])) continue;
        // AI is allowed unless the fifth field says "false" in any letter case; a missing field or
        // another word such as "no" allows it.
        bool const ai_allowed = empty(fields[4]) || strcasecmp(fields[4], "false") != 0;
        // The entry's key, not a field of its value, gives the mode its number.
        int const number = Wstring(key).toInt();
        MultiplayerGameMode* mode =
            init.Create(fields[0], fields[1], fields[2], fields[3], ai_allowed, number);
        if (mode == nullptr) continue;
        // After every mode of its number or below: equal numbers keep their reading order.
        int low = 0, high = modes.Count();
        // Binary search for the first mode with a greater number. Inserting 3 into 1, 3, 3, 5
        // tries index 2, then index 3, and lands at 3, just before the 5. It needs the registry
        // sorted and free of null entries, hence the skip above.
        while (low < high) {
            int const mid = low + (high - low) / 2;
            if (modes[mid]->ModeNumber <= number) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        modes.Insert(low, mode);
    }
}

MultiplayerGameMode* First_Game_Mode_Object() {
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    return modes.Count() > 0 ? modes[0] : nullptr;
}

int First_Game_Mode() {
    MultiplayerGameMode* first = First_Game_Mode_Object();
    // The 1 for an empty registry is also the number of the built-in battle mode that
    // Init_Game_Modes adds.
    return first != nullptr ? first->ModeNumber : 1;
}

void Free_Game_Modes() {
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); ++i) {
        // The session only borrows its mode, so its pointer is dropped before the object goes.
        if (Session.GameMode == modes[i]) Session.GameMode = nullptr;
        delete modes[i];
    }
    modes.Clear();
}

void Init_Game_Modes() {
    // Emptying the registry first lets this be called again without doubling the modes.
    Free_Game_Modes();
#if TV2_EDITION_QM
    Read_Game_Modes("Battle", MPBattleInit());
    Read_Game_Modes("ManBattle", MPManBattleInit());
    Read_Game_Modes("Siege", MPSiegeInit());
    Read_Game_Modes("Unholy", MPUnholyAllianceInit());
    Read_Game_Modes("FreeForAll", MPFreeForAllInit());
    Read_Game_Modes("Cooperative", MPMegawealthInit());
#else
    Read_Game_Modes("Battle", MultiplayerGameMode::Initializer<MultiplayerBattle>());
    Read_Game_Modes("ManBattle", MultiplayerGameMode::Initializer<MultiplayerManBattle>());
    Read_Game_Modes("Siege", MultiplayerGameMode::Initializer<MultiplayerSiege>());
    Read_Game_Modes("Unholy", MultiplayerGameMode::Initializer<UnholyAlliance>());
    Read_Game_Modes("FreeForAll", MultiplayerGameMode::Initializer<FreeForAll>());
    Read_Game_Modes("Cooperative", MultiplayerGameMode::Initializer<MPCooperative>());
#endif
    // The lobby and the scenario dialog take the first mode without a test: a data set without
    // modes still plays battle.
    if (Game_Modes().Count() == 0) {
        std::fprintf(stderr, "game modes: %s registers no mode; playing the built-in battle mode\n",
                     Game_Modes_File_Name());
        Game_Modes().Add(
            new MultiplayerBattle("GUI:Battle", "GUI:BattleDescription", "", "standard", true, 1));
    }
}

namespace {

bool Left_Out_Of_Lists(MultiplayerGameMode* mode) {
    // The base class answers no to IsSkirmishAllowed, so a mode shows up in skirmish only if its
    // class overrides that.
    if (Session.Type == GAME_SKIRMISH && !mode->IsSkirmishAllowed()) return true;
    return false;
}

} // namespace

void Fill_Game_Mode_Combo(HWND combo, int selected) {
    SendMessageA(combo, COMBO_RESET, 0, 0);
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); ++i) {
        MultiplayerGameMode* mode = modes[i];
        if (Left_Out_Of_Lists(mode)) continue;
        // The item's index comes from the reply to the add, not from i, because modes left out
        // make the two differ.
        LRESULT const item = SendMessageA(combo, COMBO_ADD, 0, LPARAM(mode->Name.get()));
        if (mode->ModeNumber == selected) SendMessageA(combo, COMBO_SELECT, WPARAM(item), 0);
        // The item data is the mode's own address, so the box must be refilled after
        // Free_Game_Modes. The same holds for the list below.
        SendMessageA(combo, COMBO_SET_DATA, WPARAM(item), LPARAM(mode));
    }
}

void Fill_Game_Mode_List(HWND list, int selected) {
    SendMessageA(list, LIST_RESET, 0, 0);
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    for (int i = 0; i < modes.Count(); ++i) {
        MultiplayerGameMode* mode = modes[i];
        // The tournament test answers false in this system, so only the observer and skirmish
        // rules leave a mode out.
        if (Left_Out_Of_Lists(mode)) continue;
        // When the observer slot is slot 0 and an observer sits there, modes that refuse observers
        // are left out.
        if (LobbyObserverSlot == 0 && Is_Observer_Player(Slots[0]) &&
            !mode->AreObserversAllowed())
            continue;
        LRESULT const item = SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(mode->Name.get()));
        if (mode->ModeNumber == selected) SendMessageA(list, LIST_SELECT, WPARAM(item), 0);
        SendMessageA(list, LIST_SET_DATA, WPARAM(item), LPARAM(mode));
    }
}

bool MultiplayerGameMode::IsMapAllowed(MultiMission const* map) {
    if (map == nullptr) return false;
    // A random map is not matched against MapFilter; it depends on IsAIAllowed alone, so siege,
    // which answers false there, refuses random maps.
    if (map->Is_Random_Map()) return IsAIAllowed();
    return map->Supports_Game_Mode(MapFilter);
}

// ---- The default slots ----

bool MultiplayerGameMode::IsCooperative() const {
#if TV2_EDITION_QM
    return true;
#else
    return false;
#endif
}

bool MultiplayerGameMode::IsCampaign() const {
    // The qualified call bypasses overrides: a class that overrides only IsCooperative keeps the
    // base answer here. MultiplayerBattle and MPCooperative therefore override both.
    return MultiplayerGameMode::IsCooperative();
}

bool MultiplayerGameMode::CanSelectMode(WideWstring&) {
    return true;
}

bool MultiplayerGameMode::AssignTeams() {
    DynamicVectorClass<NodeNameType*>& players = Session.Players;
    for (int i = 0; i < players.Count(); ++i) {
        // Each player gets a team of their own, the list index, except that country -3 gets -1.
        // Three players of whom the second has country -3 become 0, -1 and 2.
        if (players[i] != nullptr) players[i]->Team_Id = players[i]->Country == -3 ? -1 : i;
    }
    return true;
}

bool MultiplayerGameMode::CheckStartConditions(WideWstring&) {
    return true;
}

bool MultiplayerGameMode::AssignTeamsAtStart() {
    return true;
}

bool MultiplayerGameMode::IsCountryAllowed(int) {
    return true;
}

void MultiplayerGameMode::PrepareSlots() {}
void MultiplayerGameMode::MarkLobbyDirty() {}

int MultiplayerGameMode::DefaultCountry() {
    return -2;
}

#if TV2_EDITION_QM
int MultiplayerGameMode::ForcedTeam() {
    // Team 0 is forced when allying is compulsory; otherwise -2 stands for no forced team.
    return MustAlly ? 0 : -2;
}

int MultiplayerGameMode::TeamChoiceLimit() {
    return AlliesAllowed ? 3 : -2;
}

bool MultiplayerGameMode::CanAllyWith(int team) {
    // The unsigned cast turns negative teams into huge numbers, so one comparison accepts 0 to 3
    // and rejects -1 and -2.
    return unsigned(team) <= 3u;
}

void MultiplayerGameMode::UpdateLobbyControls(HWND) {}
#endif

bool MultiplayerGameMode::IsAIAllowed() {
    return AIAllowed;
}

bool MultiplayerGameMode::IsSkirmishAllowed() {
    return false;
}

int MultiplayerGameMode::FirstValidMapIndex() {
    DynamicVectorClass<MultiMission*>& maps = Session.Scenarios;
    for (int i = 0; i < maps.Count(); ++i) {
        // IsMapAllowed asks the virtual IsAIAllowed for random maps, so the answer depends on the
        // mode's class even in this default.
        if (IsMapAllowed(maps[i])) return i;
    }
    return -1;
}

void MultiplayerGameMode::DrawTeamDropdown(HWND list, DynamicVectorClass<MultiMission*>& maps,
                                           MultiMission* selected) {
    SendMessageA(list, LIST_RESET, 0, 0);
    for (int i = 0; i < maps.Count(); ++i) {
        // The map's address is passed where a text would go, and again as item data, so the maps
        // must outlive the list's items.
        LRESULT const item = SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(maps[i]));
        if (maps[i] == selected) SendMessageA(list, LIST_SELECT, WPARAM(item), 0);
        SendMessageA(list, LIST_SET_DATA, WPARAM(item), LPARAM(maps[i]));
    }
}

bool MultiplayerGameMode::AcceptOptionList(int, DynamicVectorClass<int> const&) {
    return false;
}

bool MultiplayerGameMode::ApplyModeOptions(int, DynamicVectorClass<int> const&, WCHAR const*, WCHAR const*) {
    return false;
}

bool MultiplayerGameMode::RecordMissionScore(int, int, MPlayerScoreType const*) {
    return true;
}

bool MultiplayerGameMode::SendModeOptions() {
    return true;
}

bool MultiplayerGameMode::WriteModeOptions() {
    return true;
}

bool MultiplayerGameMode::AddAIPlayers() {
    return true;
}

int MultiplayerGameMode::RandomHumanCountryIndex() {
    return Session.Random_Side();
}

int MultiplayerGameMode::RandomAICountryIndex() {
    // The call is virtual: a class that overrides only the human choice changes the computer's
    // choice too.
    return RandomHumanCountryIndex();
}

void MultiplayerGameMode::ReadModeOptions(int, char const*) {}

#if TV2_EDITION_QM
void MultiplayerGameMode::RefreshLobbyDialog(HWND) {}
#endif

bool MultiplayerGameMode::UnfixAlliances() {
    // Without a scenario there is no flag to clear, and the answer is still true.
    if (Scen != nullptr) Scen->Special.IsFixedAlliance = false;
    return true;
}

bool MultiplayerGameMode::OnGameStart() {
    return true;
}

void MultiplayerGameMode::UpdateMapChoice() {}
void MultiplayerGameMode::RefreshModeSelection() {}

int MultiplayerGameMode::FixedPlayerCount() {
    // Here -1 means that the mode fixes no player count; MPCooperative answers 2.
    return -1;
}

void MultiplayerGameMode::ResetSlotTeams() {}
void MultiplayerGameMode::OnGameEnd(bool) {}
void MultiplayerGameMode::FinishSession(bool) {}

bool MultiplayerGameMode::OfferRematch() {
    return false;
}

void MultiplayerGameMode::SetupRematch() {}
void MultiplayerGameMode::RebuildPlayerList() {}

bool MultiplayerGameMode::HasCampaignData(DynamicVectorClass<int> const&, int&) {
    return false;
}

#if TV2_EDITION_QM
int MultiplayerGameMode::AccomplishmentCode() {
    return 0;
}
#endif

bool MultiplayerGameMode::AreObserversAllowed() {
    return true;
}

// ---- The lobby's questions, answered by the session's mode ----

int Lobby_Default_Country() {
    return Session.GameMode != nullptr ? Session.GameMode->DefaultCountry() : -2;
}

bool Lobby_Country_Allowed(int country) {
    // With no mode chosen every country is allowed, and the default country above is the same -2
    // that the base mode gives.
    return Session.GameMode == nullptr || Session.GameMode->IsCountryAllowed(country);
}

void Clear_Vector(DynamicVectorClass<NodeNameType*>& list) {
    // The list must own its nodes: any other list holding the same pointers is left with dangling
    // ones.
    for (int i = 0; i < list.Count(); ++i) delete list[i];
    list.Clear();
}
