// The co-operative campaign's game mode: the lobby's campaign choice and countries, the host's
// campaign and computer-player settings, and the game side from the computer players' seats to
// the next map.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/options.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/campscor.h"
#include "game/coopcamp.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netshare.h"
#include "lobby/netshare_rows.h"
#include "rules/rules.h"
#include "session/session.h"

using namespace modes;

namespace {

// Dialog and control numbers, together with local names for the standard list box and trackbar
// messages; the trackbar ones count up from WM_USER, so SETPOS is 1029 and SETRANGE 1030.
enum {
    COOP_DESCRIPTION = 1839,
    COOP_SLIDER = 1842,
    COOP_MAP_DIALOG = 107,
    COOP_MAP_LIST = 1363,
    COOP_LB_GETCURSEL = 0x188,
    COOP_LB_GETCOUNT = 0x18B,
    COOP_TBM_SETPOS = WM_USER + 5,
    COOP_TBM_SETRANGE = WM_USER + 6,
};

// Turns a country name from the campaign list into an index into HouseTypes. Side_Choices
// range-checks the result before it indexes with it; a new caller that indexes needs the same
// check.
int Coop_Country_Number(char const* name) {
#if TV2_EDITION_QM
    return Coop_House_From_Name(name);
#else
    return Find_Country_Index(name);
#endif
}

// Compares without regard to case and never matches an empty prefix, so Coop_Map_Index_By_Prefix
// gives -1 for an empty name instead of the first entry. Both pointers must be non-null.
bool Coop_Begins_With(char const* text, char const* prefix) {
    size_t const n = std::strlen(prefix);
    return n > 0 && strncasecmp(text, prefix, n) == 0;
}

// The first map-list entry whose file name begins with the prefix; -1 when none.
int Coop_Map_Index_By_Prefix(char const* prefix) {
    for (int i = 0; i < Session.Scenarios.Count(); i++) {
        if (Session.Scenarios[i] != nullptr && Coop_Begins_With(Session.Scenarios[i]->Filename, prefix))
            return i;
    }
    return -1;
}

// The map-list entry "name.MAP" (case-insensitive); -1 when none.
int Coop_Map_Index_Of(char const* name) {
    // The eight spare bytes leave room for ".MAP" and the final zero. A name too long even for
    // that is cut by snprintf.
    char file[MultiMission::FILENAME_LENGTH + 8];
    std::snprintf(file, sizeof file, "%s.MAP", name);
    for (int i = 0; i < Session.Scenarios.Count(); i++) {
        if (Session.Scenarios[i] != nullptr && strcasecmp(Session.Scenarios[i]->Filename, file) == 0)
            return i;
    }
    return -1;
}

// Gives the first open dialog in the order of the ids, or null when none of the four is open.
// Callers either test for null or pass the result to Refresh_Player_Sides, which returns on null.
HWND Coop_Options_Window() {
    int const ids[] = {194, 201, 188, 189};
    for (int id : ids) {
        HWND const window = WS_Find_Dialog(id);
        if (window != nullptr) return window;
    }
    return nullptr;
}

// Narrows by keeping the low byte of each character, so this suits single-byte text only. At most
// size - 1 characters are copied and the end is always written, so size must be at least 1; a null
// text gives an empty string.
void Coop_Narrow(char* out, int size, WCHAR const* text) {
    int i = 0;
    for (; text != nullptr && text[i] != 0 && i < size - 1; i++) out[i] = char(text[i]);
    out[i] = 0;
}

} // namespace

// ---- The mode's life ----

MPCooperative::MPCooperative(char const* name, char const* description, char const* ini_name,
                             char const* map_filter, bool, int number)
    : MultiplayerGameMode(name, description, ini_name, map_filter, false, number) {
#if !TV2_EDITION_QM
    // The list has to exist before Reload_Campaigns runs, because that reads it through List() and
    // would otherwise leave Campaigns empty.
    CampaignList = new CoopCampListClass;
#endif
    Reload_Campaigns();
}

// Campaign and the elements of Campaigns are separate objects, which is why both can be deleted
// here. AssignTeamsAtStart keeps this true by putting a new object in the slot it takes from. The
// QM edition's list is a shared global and is not freed.
MPCooperative::~MPCooperative() {
#if !TV2_EDITION_QM
    delete CampaignList;
#endif
    delete Campaign;
    for (int i = 0; i < Campaigns.Count(); i++) delete Campaigns[i];
    Campaigns.Clear();
    Clear_Vector(CarriedPlayers);
    delete ScoreScreen;
    ListFilled = false;
}

CoopCampListClass* MPCooperative::List() {
#if TV2_EDITION_QM
    return &CoopCampList;
#else
    return CampaignList;
#endif
}

// The entry stays the property of the list. Null covers both a missing list and an index the list
// has no record for, so callers need one test only.
CoopCampEntry* MPCooperative::Entry(int index) {
    CoopCampListClass* list = List();
    CoopCampEntry* entry = nullptr;
    if (list == nullptr || !list->Get_Record(index, entry)) return nullptr;
    return entry;
}

// Returns a vector that lives inside the campaign entry: callers read it and must not free it.
// Null means there is no such entry, or in the QM edition no list for the current map.
DynamicVectorClass<char*>* MPCooperative::Countries(bool enemy) {
#if TV2_EDITION_QM
    CoopCampEntry* entry = Entry(CampaignIndex);
    if (entry == nullptr) return nullptr;
    // In the QM edition the countries depend on the map. An inactive or absent campaign counts as
    // map 0, and so does a negative number; with lists for two maps, CurrentMap 1 takes the second
    // list and CurrentMap 2 gives null.
    int map = Campaign != nullptr && Campaign->Active ? Campaign->CurrentMap : 0;
    if (map < 0) map = 0;
    auto& lists = enemy ? entry->CampaignEnemy : entry->CampaignPlayer;
    if (map >= lists.Count()) return nullptr;
    return lists[map];
#else
    // Enemies follow the type the running campaign reports, while the players' countries below
    // follow CampaignIndex, so the two can come from different entries.
    if (enemy) {
        int type = 0;
        CoopCampEntry* entry =
            Campaign != nullptr && Campaign->Get_Campaign_Type(type) ? Entry(type) : nullptr;
        return entry != nullptr ? &entry->CampaignEnemy : nullptr;
    }
    CoopCampEntry* entry = Entry(CampaignIndex);
    return entry != nullptr ? &entry->CampaignPlayer : nullptr;
#endif
}

// Builds one state per list record in list order, so Campaigns[i] belongs to Entry(i); the map
// list and the start both index by that. The vector holds raw pointers, so they are deleted before
// it is cleared. Pointers taken from it earlier are dead afterwards.
void MPCooperative::Reload_Campaigns() {
    for (int i = 0; i < Campaigns.Count(); i++) delete Campaigns[i];
    Campaigns.Clear();
    CoopCampListClass* list = List();
    int count = 0;
    if (list == nullptr || !list->Get_Count(count)) return;
    for (int i = 0; i < count; i++) {
        auto* state = new CoopCampaignClass;
        state->Load_Campaign(i);
        Campaigns.Add(state);
    }
}

// Names are given only when exactly two players are in the lobby. With one, three or a null entry
// both names are set empty, which also wipes names from an earlier pair.
void MPCooperative::Give_Names(CoopCampaignClass* campaign) {
    if (campaign == nullptr) return;
    DynamicVectorClass<NodeNameType*>& players = Session.LobbyPlayers;
    bool const pair = players.Count() == 2 && players[0] != nullptr && players[1] != nullptr;
    WCHAR const empty[1] = {0};
#if TV2_EDITION_QM
    campaign->Set_Players(pair ? players[0]->Name : empty, pair ? players[1]->Name : empty);
#else
    campaign->Set_Names(pair ? players[0]->Name : empty, pair ? players[1]->Name : empty);
#endif
}

// Discards the current campaign, progress included, and starts again from campaign 0.
// CampaignIndex is left as it was.
bool MPCooperative::Recreate_Campaign() {
    delete Campaign;
    Campaign = new CoopCampaignClass;
    Campaign->Load_Campaign(0);
    if (Session.LobbyPlayers.Count() == 2) Give_Names(Campaign);
    return Campaign != nullptr;
}

// ---- The lobby ----

int MPCooperative::Find_Campaign_Index() {
    CoopCampListClass* list = List();
    int count = 0;
    if (list == nullptr || !list->Get_Count(count) || count == 0) return -1;
    // Scenario 0 counts as no choice here, just like an index past the end, so a campaign map in
    // the first place of the list is not recognised.
    int const scenario = Session.Options.ScenarioIndex;
    if (scenario <= 0 || scenario >= Session.Scenarios.Count() || Session.Scenarios[scenario] == nullptr)
        return -1;
    char const* file = Session.Scenarios[scenario]->Filename;
    int result = -1;
    // The search does not stop at a hit, so the last matching campaign wins: if campaigns 1 and 3
    // both fit the file name, the result is 3. Only the variants of each campaign's first map are
    // compared.
    for (int i = 0; i < count; i++) {
        CoopCampEntry* entry = Entry(i);
        if (entry == nullptr || entry->Maps == nullptr || entry->NumberOfCampaignMaps < 1) continue;
        for (int k = 0; k < CoopCampEntry::ALTERNATIVES; k++) {
            // An empty variant would be a prefix of every name.
            if (Coop_Begins_With(file, entry->Maps[0][k])) result = i;
        }
    }
    return result;
}

// Works out the choices without touching any control. On false, choices is empty. In the QM
// edition an empty country list still returns true, with no choices.
bool MPCooperative::Side_Choices(DynamicVectorClass<SideChoice>& choices) {
    choices.Clear();
    if (HouseTypes.Count() == 0) return false;
    DynamicVectorClass<char*>* list = Countries(false);
    if (list == nullptr) return false;
#if !TV2_EDITION_QM
    if (list->Count() == 0) return false;
#endif
    // The random choice, -2, makes sense only with more than one country; a single country is
    // forced through DefaultCountry instead.
    if (list->Count() > 1) choices.Add(SideChoice{-2, "GUI:Random"});
    for (int i = 0; i < list->Count(); i++) {
        int const country = Coop_Country_Number((*list)[i]);
        if (country < 0 || country >= HouseTypes.Count()) continue;
        choices.Add(SideChoice{country, HouseTypes[country]->Name});
    }
    return true;
}

void MPCooperative::Fill_House_Combo(HWND window, int id) {
    if (HouseTypes.Count() == 0) return;
    HWND const combo = GetDlgItem(window, id);
    if (combo == nullptr) return;
    // The combo is hidden before it is refilled and shown again only at the end, so when
    // Side_Choices fails it stays hidden and empty.
    ShowWindow(combo, SW_HIDE);
    SendMessageA(combo, COMBO_RESET, 0, 0);
    DynamicVectorClass<SideChoice> choices;
    if (!Side_Choices(choices)) return;
    for (int i = 0; i < choices.Count(); i++) {
        SideChoice const& choice = choices[i];
        WCHAR const* text = choice.Country == -2 ? StringTable::LoadString(choice.Label)
                                                 : HouseTypes[choice.Country]->UINameText;
        LRESULT const item = SendMessageA(combo, COMBO_ADD, 0, LPARAM(text));
        // Each row carries its country number, since unknown names are skipped and the random row
        // comes first: a row's position says nothing about its country.
        SendMessageA(combo, COMBO_SET_DATA, WPARAM(item), LPARAM(choice.Country));
    }
    SendMessageA(combo, COMBO_SELECT, 0, 0);
    ShowWindow(combo, SW_SHOW);
}

void MPCooperative::Refresh_Player_Sides(HWND window) {
    if (window == nullptr) return;
    DynamicVectorClass<char*>* list = Countries(false);
    if (list == nullptr || list->Count() == 0) return;
    // With one allowed country every slot is set to it; with several, forced is -2 and each slot
    // goes back to random. Earlier picks are overwritten either way.
    int const forced = DefaultCountry();
    int n = Session.ScenarioMaxPlayers;
    if (n > PLAYER_SLOTS) n = PLAYER_SLOTS;
    for (int i = 0; i < n; i++) {
        int const id = Player_Side_Combo_ID(i);
        Fill_House_Combo(window, id);
        Select_Side_Combo(window, id, forced);
        if (Slots[i] != nullptr) Slots[i]->Set_Country(forced);
    }
    // Passes the number of slots just filled, raised to 0 when ScenarioMaxPlayers is negative.
    Hide_Slot_Controls(window, n < 0 ? 0 : n);
#if TV2_EDITION_QM
    Show_Coop_Controls(window, true);
#else
    Show_Description(window);
#endif
}

// Builds the string label from the campaign and map, counted from 1: type 0 on map 1 gives
// "NAME:COOPDESC12" in the QM edition and "NAME:COOPDESC1" otherwise. Without a campaign type the
// control keeps its old text. It also makes the control visible.
void MPCooperative::Show_Description(HWND window) {
    int type = 0, map = 0;
    if (window == nullptr || Campaign == nullptr || !Campaign->Get_Campaign_Type(type)) return;
    Campaign->Get_Current_Map(map);
    char label[64];
#if TV2_EDITION_QM
    std::snprintf(label, sizeof label, "NAME:COOPDESC%d%d", type + 1, map + 1);
#else
    std::snprintf(label, sizeof label, "NAME:COOPDESC%d", type + 1);
#endif
    HWND const control = GetDlgItem(window, COOP_DESCRIPTION);
    if (control == nullptr) return;
    char narrow[512];
    Coop_Narrow(narrow, sizeof narrow, StringTable::LoadString(label));
    SetDlgItemTextA(window, COOP_DESCRIPTION, narrow);
    ShowWindow(control, SW_SHOW);
    InvalidateRect(control, nullptr, TRUE);
}

#if TV2_EDITION_QM
void MPCooperative::Show_Coop_Controls(HWND window, bool show) {
    if (window == nullptr) return;
    if (show) Hide_Slot_Controls(window, 2);
    int const command = show ? SW_SHOW : SW_HIDE;
    if (Campaign != nullptr && Campaign->Active) {
        Show_Description(window);
        HWND const description = GetDlgItem(window, COOP_DESCRIPTION);
        // Show_Description has just shown the control, so this must come after it for a hide to
        // take effect.
        if (description != nullptr) ShowWindow(description, command);
    }
    HWND const slider = GetDlgItem(window, COOP_SLIDER);
    if (slider != nullptr) {
        SendMessageA(slider, 1196, 0, 0);
        // The range is set before the position, so that all three difficulties, 0 to 2, are valid
        // when the position arrives. Only the host's slider is enabled.
        SendMessageA(slider, COOP_TBM_SETRANGE, TRUE, MAKELPARAM(0, 2));
        SendMessageA(slider, COOP_TBM_SETPOS, TRUE, Options.CampDifficulty);
        ShowWindow(slider, command);
        EnableWindow(slider, Is_Host());
        InvalidateRect(slider, nullptr, TRUE);
    }
    HWND const a = GetDlgItem(window, 1934);
    HWND const b = GetDlgItem(window, 1933);
    if (a != nullptr) ShowWindow(a, command);
    if (b != nullptr) ShowWindow(b, command);
    HWND const c = GetDlgItem(window, 1932);
    if (c != nullptr) ShowWindow(c, command);
}

void MPCooperative::UpdateLobbyControls(HWND dialog) {
    if (dialog == nullptr) return;
    for (int i = 0; i < Session.LobbyPlayers.Count() && i < PLAYER_SLOTS; i++)
        Fill_House_Combo(dialog, Player_Side_Combo_ID(i));
    Show_Coop_Controls(dialog, true);
}
#endif

// Without a campaign entry or country list nothing is restricted. Of the negative values, -3 is
// accepted whatever the list holds, and -2, random, only when there is more than one country to
// draw from.
bool MPCooperative::IsCountryAllowed(int country) {
    CoopCampEntry* entry = Entry(CampaignIndex);
    if (List() == nullptr || entry == nullptr) return true;
    DynamicVectorClass<char*>* list = Countries(false);
    if (list == nullptr) return true;
    if (country == -3) return true;
    if (country == -2) return list->Count() > 1;
    for (int i = 0; i < list->Count(); i++) {
        if (Coop_Country_Number((*list)[i]) == country) return true;
    }
    return false;
}

int MPCooperative::DefaultCountry() {
    DynamicVectorClass<char*>* list = Countries(false);
    if (list == nullptr || list->Count() != 1) return -2;
    return Coop_Country_Number((*list)[0]);
}

void MPCooperative::MarkLobbyDirty() {
    SidesDirty = true;
}

// No teams are set here: the call rebuilds the campaign states from the list, and
// FirstValidMapIndex uses it for that when it finds no map.
bool MPCooperative::AssignTeams() {
    Reload_Campaigns();
    return true;
}

bool MPCooperative::CheckStartConditions(WideWstring& reason) {
    // The names are refreshed before the base check, since a campaign newly made in PrepareSlots
    // has not been given the players' names.
    if (Session.LobbyPlayers.Count() == 2 && Campaign != nullptr) Give_Names(Campaign);
    return MultiplayerGameMode::CheckStartConditions(reason);
}

void MPCooperative::PrepareSlots() {
#if !TV2_EDITION_QM
    if (CampaignList == nullptr) return;
    LobbyObserverSlot = -1;
    Debug_Line("Sending observer slot of 8");
    Send_Host_Option("O8");
#endif
    // With one of these two dialogs open, the campaign survives only if the map dialog is on top
    // and its type matches the chosen scenario. Otherwise it is dropped, and the block below
    // builds one that fits the scenario. With neither open, an existing campaign is left alone.
    if (Campaign != nullptr && (WS_Find_Dialog(194) != nullptr || WS_Find_Dialog(188) != nullptr)) {
        int type = -1;
        Campaign->Get_Campaign_Type(type);
        int const c = Find_Campaign_Index();
        bool const map_dialog_on_top = WS_Top_Window_ID() == COOP_MAP_DIALOG;
        if (!map_dialog_on_top || type != c) {
            delete Campaign;
            Campaign = nullptr;
        } else {
            Give_Names(Campaign);
        }
    }
    if (Campaign == nullptr) {
        Campaign = new CoopCampaignClass;
        Campaign->Load_Campaign(0);
        int const c = Find_Campaign_Index();
        char const* first = nullptr;
        // The chosen scenario opens no campaign, so the lobby falls back to campaign 0 and moves
        // the scenario to that campaign's first map, or to entry 0 when that map is not in the
        // list.
        if (c < 0) {
            CampaignIndex = 0;
            int index = 0;
            if (Campaign->Get_Map(first, 0) && first != nullptr) index = Coop_Map_Index_By_Prefix(first);
            if (index < 0) index = 0;
            Session.Options.ScenarioIndex = index;
            Set_Scenario_Info_From_Index(index);
        } else {
            CampaignIndex = c;
            Campaign->Load_Campaign(c);
            int const scenario = Session.Options.ScenarioIndex;
            // No range check is needed: Find_Campaign_Index returns 0 or more only after checking
            // this same scenario index and its entry.
            char const* file = Session.Scenarios[scenario]->Filename;
            Debug_Line("@@@ Looking for %s", file);
            // Draw again until the first map's variant is the chosen one; Find_Campaign_Index saw
            // it among the variants, and a bounded number of draws keeps a broken list from hanging.
            for (int tries = 0; tries < 64; tries++) {
                if (Campaign->Get_Map(first, 0) && first != nullptr && Coop_Begins_With(file, first)) break;
                // Loads a different campaign and then the wanted one again: campaign 0 goes by way
                // of 1, every other by way of 0. If no check succeeds, the loop ends with the last
                // draw in place.
                Campaign->Load_Campaign(c == 0 ? 1 : 0);
                Campaign->Load_Campaign(c);
            }
        }
    }
    SidesDirty = true;
    HWND const window = Coop_Options_Window();
    if (window != nullptr) {
        Refresh_Player_Sides(window);
#if TV2_EDITION_QM
        Show_Coop_Controls(window, true);
#else
        Show_Description(window);
#endif
    }
}

// Translates the selected row into a campaign index. The saved game's entry is added last, so a
// row past RowCampaigns stands for it and gives the campaign count, one more than the highest
// index. Without the dialog, its list or a selection the result is CampaignIndex.
int MPCooperative::Selected_Campaign_Row(int campaigns) {
    HWND const dialog = WS_Find_Dialog(COOP_MAP_DIALOG);
    HWND const list = dialog != nullptr ? GetDlgItem(dialog, COOP_MAP_LIST) : nullptr;
    if (list == nullptr) return CampaignIndex;
    int const row = int(SendMessageA(list, COOP_LB_GETCURSEL, 0, 0));
    // A missing map leaves its campaign without a row, so the row is looked up, not taken as is.
    if (row >= 0 && row < RowCampaigns.Count()) return RowCampaigns[row];
    return row >= RowCampaigns.Count() && SaveEntryShown ? campaigns : CampaignIndex;
}

bool MPCooperative::AssignTeamsAtStart() {
    if (Campaign == nullptr || List() == nullptr) return false;
    int n = 0;
    List()->Get_Count(n);
    int const row = Selected_Campaign_Row(n);
    // With three campaigns the indices are 0 to 2, so 3 means the saved game. The names go in
    // before the load, and LoadedFromSave is set only once the load succeeds.
    if (row >= n) {
        Give_Names(Campaign);
        if (!Campaign->Load_Saved_Campaign()) return false;
        LoadedFromSave = true;
    } else if (row >= 0 && row < Campaigns.Count() && WS_Top_Window_ID() == COOP_MAP_DIALOG) {
        delete Campaign;
        // Ownership moves from the vector to Campaign. The slot gets a fresh state at once, so
        // that Campaigns stays complete and no object is deleted twice.
        Campaign = Campaigns[row];
        Campaigns[row] = new CoopCampaignClass;
        Campaigns[row]->Load_Campaign(row);
        ChosenRow = row;
        Give_Names(Campaign);
    }
    CoopCampEntry* entry = Entry(CampaignIndex);
    DynamicVectorClass<char*>* list = Countries(false);
    if (entry == nullptr || list == nullptr || list->Count() == 0) return false;
    Refresh_Player_Sides(Coop_Options_Window());
    int const only = list->Count() == 1 ? Coop_Country_Number((*list)[0]) : -2;
    // Players whose country the campaign does not allow get the single allowed one, or random when
    // there are several. A player on random is therefore also changed when only one country is
    // left.
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* player = Session.LobbyPlayers[i];
        if (player != nullptr && !IsCountryAllowed(player->Get_Country())) player->Set_Country(only);
    }
    return true;
}

int MPCooperative::FirstValidMapIndex() {
#if !TV2_EDITION_QM
    if (CampaignList == nullptr) CampaignList = new CoopCampListClass;
#endif
    int count = 0;
    if (List() == nullptr || !List()->Get_Count(count) || count == 0) return -1;
    if (Campaign == nullptr) Campaign = new CoopCampaignClass;
    // Campaign is reset to campaign 0 even if it held another, so its progress is lost by asking.
    Campaign->Load_Campaign(0);
    char const* first = nullptr;
    int const index = Campaign->Get_Map(first, 0) && first != nullptr ? Coop_Map_Index_By_Prefix(first) : -1;
    if (index >= 0) return index;
    AssignTeams();
    return -1;
}

// Fills the map dialog's list with campaigns in place of maps. A campaign gets a row only if it
// has a name and its map is among the given maps; the saved game's entry, if there is one, follows
// last.
void MPCooperative::DrawTeamDropdown(HWND list, DynamicVectorClass<MultiMission*>& maps, MultiMission*) {
    ListFilled = true;
    if (ScoreScreen == nullptr) ScoreScreen = new CampaignScoreClass;
    // The list, SaveEntryShown and RowCampaigns are cleared together because Selected_Campaign_Row
    // reads them as one: entry r of RowCampaigns must describe row r.
    SendMessageA(list, LIST_RESET, 0, 0);
    SaveEntryShown = false;
    RowCampaigns.Clear();
    bool const pair = Session.LobbyPlayers.Count() == 2;
    if (Campaign != nullptr && !pair) Give_Names(Campaign);
    if (Campaign == nullptr && pair) {
        Campaign = new CoopCampaignClass(Session.LobbyPlayers[0]->Name, Session.LobbyPlayers[1]->Name);
    }
    if (Campaigns.Count() == 0) Reload_Campaigns();
    int names = 0;
    List()->Get_Count(names);
    for (int i = 0; i < names && i < Campaigns.Count(); i++) {
        CoopCampEntry* entry = Entry(i);
        if (entry == nullptr || entry->CampaignName == nullptr) continue;
        char const* map = nullptr;
        if (!Campaigns[i]->Get_Map(map, -1) || map == nullptr) continue;
        char file[MultiMission::FILENAME_LENGTH + 8];
        std::snprintf(file, sizeof file, "%s.MAP", map);
        MultiMission* found = nullptr;
        for (int k = 0; k < maps.Count() && found == nullptr; k++) {
            if (maps[k] != nullptr && strcasecmp(maps[k]->Filename, file) == 0) found = maps[k];
        }
        if (found == nullptr) {
            Debug_Line("@@@@ Could not find %s for %s\n", file, "campaign");
            continue;
        }
        WCHAR text[160];
        int at = 0;
        char number[16];
        // The number shown is the campaign's own, not the row's. If campaign 1 of three has no
        // map, the rows read "1. " and "3. ", RowCampaigns holds 0 and 2, and the saved game would
        // be row 2.
        std::snprintf(number, sizeof number, "%d. ", i + 1);
        // Both loops stop at 159 characters, which keeps the last of the 160 for the final zero.
        for (char const* c = number; *c != 0 && at < 159; c++) text[at++] = WCHAR(*c);
        for (WCHAR const* c = entry->CampaignName; *c != 0 && at < 159; c++) text[at++] = *c;
        text[at] = 0;
        LRESULT const item = SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(text));
        // The row's data is its campaign: the start reads the campaign from the selected row's data.
        SendMessageA(list, LIST_SET_DATA, WPARAM(item), LPARAM(found));
        RowCampaigns.Add(i);
    }
    if (Campaign != nullptr && Campaign->Has_Saved_Campaign() && !SaveEntryShown) {
        char saved[CoopCampaignClass::MAP_NAME_LENGTH + 1] = {};
        // Only the name written to the buffer is used, not the return value. The entry is offered
        // only when that map is in the session's list, because the row's data must point to it.
        Campaign->Saved_Map_Is_Undefined(saved);
        int const index = Coop_Map_Index_Of(saved);
        if (index >= 0) {
            LRESULT const item =
                SendMessageA(list, LIST_ADD_WIDE, 0, LPARAM(StringTable::LoadString("TXT_COOP_USE_SAVE")));
            SendMessageA(list, LIST_SET_DATA, WPARAM(item), LPARAM(Session.Scenarios[index]));
            SaveEntryShown = true;
        }
    }
    SendMessageA(list, LIST_SELECT, 0, 0);
}

// Leaves alliances alone and only brings the campaign's controls up to date. The QM edition also
// accepts the score dialog when no options window is open.
bool MPCooperative::UnfixAlliances() {
#if TV2_EDITION_QM
    HWND window = Coop_Options_Window();
    if (window == nullptr) window = WS_Find_Dialog(CAMPAIGN_SCORE_DIALOG);
    if (window != nullptr) Show_Coop_Controls(window, true);
#else
    HWND const window = Coop_Options_Window();
    if (window != nullptr && Campaign != nullptr && Campaign->Active) Show_Description(window);
#endif
    return true;
}

// Takes the campaign's controls off the lobby and refills the side combos through
// Fill_Side_Combos. Each player then gets a team number of their own, equal to their place in the
// list, even when no window is open.
void MPCooperative::ResetSlotTeams() {
    HWND const window = Coop_Options_Window();
    if (window != nullptr) {
#if TV2_EDITION_QM
        Show_Coop_Controls(window, false);
#else
        HWND const control = GetDlgItem(window, COOP_DESCRIPTION);
        if (control != nullptr) {
            SetDlgItemTextA(window, COOP_DESCRIPTION, "");
            ShowWindow(control, SW_HIDE);
        }
#endif
        Fill_Side_Combos(window);
    }
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        if (Session.LobbyPlayers[i] != nullptr) Session.LobbyPlayers[i]->Team_Id = i;
    }
}

// The vector is ignored and out is always 0; the return value alone tells whether a campaign
// exists.
bool MPCooperative::HasCampaignData(DynamicVectorClass<int> const&, int& out) {
    out = 0;
    return Campaign != nullptr;
}

// Counts the start points 0 to 7 present under "Waypoints"; gaps do not matter, so 0, 1 and 3 give
// 3. A map with none of them is asked for its "RandomMap" player count. A null name, a missing
// file or a failed load gives 0.
int Map_Player_Count(char const* filename) {
    if (filename == nullptr) return 0;
    HXFileClass file(filename);
    if (!file.Is_Available()) return 0;
    HXINIClass ini;
    if (!ini.Load(file)) return 0;
    int count = 0;
    for (int i = 0; i < 8; i++) {
        char key[2] = {char('0' + i), 0};
        if (ini.Get_Int("Waypoints", key, -1) != -1) count++;
    }
    if (count == 0) return ini.Get_Int("RandomMap", "NumPlayers", 0);
    return count;
}
