// The co-operative campaign on the game side: the computer players' seats and the starts, the
// alliances, a map's end and the next map; and the host's settings as "C0" and "C1" texts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/campscor.h"
#include "game/coopcamp.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg2.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "online/stats.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"

using namespace modes;

namespace {

// The four dialog ids are tried in order and the first open one wins. Null is a normal result:
// callers then skip the side refresh, and a set SidesDirty stays set until a later call finds a
// window.
HWND Coop_Play_Options_Window() {
    int const ids[] = {194, 201, 188, 189};
    for (int id : ids) {
        HWND const window = WS_Find_Dialog(id);
        if (window != nullptr) return window;
    }
    return nullptr;
}

// The chosen map's player count, as the map list keeps it.
int Coop_Scenario_Players() {
    int const index = Session.Options.ScenarioIndex;
    // An index of -1, one past the list or an empty entry all read as 0 players, so a caller that
    // subtracts the two human seats gets -2 and adds no computer players.
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) return 0;
    int const most = Session.Scenarios[index]->MaxPlayers;
    return most < 0 ? 0 : (most > 8 ? 8 : most);
}

#if !TV2_EDITION_QM
// The scale runs downwards: "Hard" is 0, "Normal" is 1, and null or other text is 2. The match is
// exact, so "hard" also gives 2.
int Coop_Play_Difficulty(char const* text) {
    if (text != nullptr && std::strcmp(text, "Normal") == 0) return 1;
    if (text != nullptr && std::strcmp(text, "Hard") == 0) return 0;
    return 2;
}

// Names are turned into country indices before the comparison, so the caller passes an index into
// HouseTypes. An empty list gives false.
bool Coop_Listed(DynamicVectorClass<char*> const& list, int country) {
    for (int i = 0; i < list.Count(); i++) {
        if (Find_Country_Index(list[i]) == country) return true;
    }
    return false;
}
#endif

// The next integer field of an outside text; false when the text has no further field. A field
// that is not a number reads -1.
bool Coop_Next_Field(char const*& at, int& value) {
    // A null position marks the end of the text. The value is left untouched then, so callers set
    // their own default first.
    if (at == nullptr) return false;
    char* end = nullptr;
    // strtol stops at the first character that is not a digit, so "12x" reads 12, while an empty
    // field leaves end equal to at and becomes -1. The range is tested on the long, before the
    // cast to int could change a huge number: 5000 also reads -1.
    long const read = std::strtol(at, &end, 10);
    value = end != at && read >= -1000 && read <= 1000 ? int(read) : -1;
    // The step goes to the next comma and not to where the number ended, so junk inside one field
    // cannot shift the fields behind it. With "3,7" the first call gives 3, the second gives 7 and
    // sets the position to null, and the third returns false.
    char const* comma = std::strchr(at, ',');
    at = comma != nullptr ? comma + 1 : nullptr;
    return true;
}

// The session's address tables, carried from the session to the campaign and back.
template <class To, class From>
void Copy_Session_Tables(To& to, From const& from) {
    // Whole arrays are copied with no length check, so each array in the target type must be at
    // least as long as its namesake in the source type.
    std::copy(std::begin(from.SeatLocalAddresses), std::end(from.SeatLocalAddresses), to.SeatLocalAddresses);
    std::copy(std::begin(from.SeatPorts), std::end(from.SeatPorts), to.SeatPorts);
    std::copy(std::begin(from.LastHeard), std::end(from.LastHeard), to.LastHeard);
    std::copy(std::begin(from.PlayerPorts), std::end(from.PlayerPorts), to.PlayerPorts);
    std::copy(std::begin(from.HostName), std::end(from.HostName), to.HostName);
    to.HostID = from.HostID;
}

// The lobby's options come back; the map, the mode and the computer players are the next map's
// own, and the computer count stays as the campaign seated it.
void Put_Back_Options(GameOptionsType& to, GameOptionsType const& carried) {
    // This copy must be taken before the assignment below, which overwrites the whole structure;
    // the fields kept for the next map are then put back from it.
    GameOptionsType const own = to;
    to = carried;
    to.AIPlayers = own.AIPlayers;
    std::copy(std::begin(own.AIDifficulties), std::end(own.AIDifficulties), to.AIDifficulties);
    std::copy(std::begin(own.AICountries), std::end(own.AICountries), to.AICountries);
    std::copy(std::begin(own.AIColors), std::end(own.AIColors), to.AIColors);
#if TV2_EDITION_QM
    std::copy(std::begin(own.AIStartLocations), std::end(own.AIStartLocations), to.AIStartLocations);
    std::copy(std::begin(own.AITeams), std::end(own.AITeams), to.AITeams);
#endif
    to.GameModeID = own.GameModeID;
    to.ScenarioIndex = own.ScenarioIndex;
    std::copy(std::begin(own.ScenarioDescription), std::end(own.ScenarioDescription), to.ScenarioDescription);
}

// Only A to Z are folded; other letters must be equal as they stand. The loop runs until both
// names have ended, so "Bob" and "Bobby" differ when the terminator of the first meets the second
// "b" of the other. Neither pointer may be null.
bool Coop_Same_Wide_Name(WCHAR const* a, WCHAR const* b) {
    auto lower = [](WCHAR c) { return c >= 'A' && c <= 'Z' ? WCHAR(c - 'A' + 'a') : c; };
    for (; *a != 0 || *b != 0; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
    }
    return true;
}

} // namespace

// ---- The host's settings ----

void MPCooperative::Init_Coop_Player_Colors() {
    // -2 lies outside the 0 to 7 that Build_AI_Settings draws from, so a position without a lobby
    // player blocks no colour.
    for (int& color : PlayerColors) color = -2;
    for (int i = 0; i < Session.LobbyPlayers.Count() && i < POSITIONS; i++) {
        if (Session.LobbyPlayers[i] != nullptr)
            PlayerColors[i] = Session.LobbyPlayers[i]->Get_Color_Or_Random();
    }
}

// Houses and colours are emptied together because the fill loops append one entry per map to each
// position. Only from an empty start does AIHouses[j][i] mean position j on map i.
void MPCooperative::Clear_Settings() {
    for (int j = 0; j < POSITIONS; j++) {
        AIHouses[j].Reset_Active();
        AIColors[j].Reset_Active();
    }
}

bool MPCooperative::SendModeOptions() {
    // Without a campaign there is nothing to send. With one, CampaignIndex follows the campaign's
    // own type, and keeps its old value when the campaign reports none.
    if (Campaign == nullptr) return false;
    int type = 0;
    if (Campaign->Get_Campaign_Type(type)) CampaignIndex = type;
    HWND const window = Coop_Play_Options_Window();
    // The flag is cleared only after a real refresh. With no options window open it stays set, and
    // the refresh waits for a later call.
    if (SidesDirty && window != nullptr) {
        Refresh_Player_Sides(window);
        SidesDirty = false;
    }
#if TV2_EDITION_QM
    return Campaign->Send_Campaign_Options();
#else
    return Campaign->Send_Campaign_Options(*CampaignList);
#endif
}

// Takes over the settings received from the host: makes a campaign if there is none, narrows both
// texts to plain characters and hands them to Set_Campaign_Info. It redraws nothing itself; it
// sets SidesDirty, which SendModeOptions and RecordMissionScore act on.
bool MPCooperative::ApplyModeOptions(int index, DynamicVectorClass<int> const& variants, WCHAR const* first,
                                     WCHAR const* second) {
    if (Campaign == nullptr) {
        Recreate_Campaign();
        SidesDirty = true;
    }
    // Tested a second time because Recreate_Campaign may have left the pointer null.
    if (Campaign == nullptr || List() == nullptr) return false;
    // The old type has to be compared before Set_Campaign_Info receives the new index; another
    // campaign means other sides to offer.
    if (index != Campaign->CampaignType) SidesDirty = true;
    char a[CoopCampaignClass::OPTIONS_SIZE];
    char b[CoopCampaignClass::OPTIONS_SIZE];
    int i = 0;
    // Each wide character is cut to a single char, so this suits plain names only. A null source
    // gives an empty string, and a long one is cut to leave room for the terminator.
    for (; first != nullptr && first[i] != 0 && i < int(sizeof a) - 1; i++) a[i] = char(first[i]);
    a[i] = 0;
    for (i = 0; second != nullptr && second[i] != 0 && i < int(sizeof b) - 1; i++) b[i] = char(second[i]);
    b[i] = 0;
#if TV2_EDITION_QM
    Campaign->Set_Campaign_Info(index, variants, a, b);
#else
    Campaign->Set_Campaign_Info(*CampaignList, index, variants, a, b);
#endif
    CampaignIndex = index;
    return true;
}

bool MPCooperative::RecordMissionScore(int map, int value, MPlayerScoreType const* scores) {
    if (Campaign == nullptr) return false;
    HWND const window = Coop_Play_Options_Window();
    MPlayerScoreType none[2] = {};
    // Both records are read below, so a null argument is replaced by two zeroed ones. A caller
    // that does pass scores must pass two.
    MPlayerScoreType const* records = scores != nullptr ? scores : none;
#if TV2_EDITION_QM
    // Read before Add_Score runs, so that the comparison below is with the map the campaign stood
    // on until now.
    int const before = Campaign->CurrentMap;
    bool const added = Campaign->Add_Score(map, value, records[0], records[1]);
    // The countries are per map, so another map means other side combos.
    if ((map != before || SidesDirty) && window != nullptr) {
        Refresh_Player_Sides(window);
        SidesDirty = false;
    }
    return added;
#else
    if (SidesDirty && window != nullptr) {
        Refresh_Player_Sides(window);
        SidesDirty = false;
    }
    return Campaign->Add_Score(map, value, records[0], records[1]);
#endif
}

// Building the text also fills this machine's own AIHouses and AIColors, so the host keeps the
// same draws that ReadModeOptions stores on a guest.
bool MPCooperative::WriteModeOptions() {
    char text[C1_SIZE];
    Build_AI_Settings(text);
    Debug_Line("@@@@ Sending campaign game AI settings: %s\n", text);
    Send_Host_Option(text);
    Debug_Line("@@@@ Sent\n");
    return true;
}

// The text is "C1", the number of maps, and then for each map a country and a colour for every
// position. ReadModeOptions depends on exactly this order, so the two must change together. With
// an unknown campaign the text is just "C1,0".
void MPCooperative::Build_AI_Settings(char (&text)[C1_SIZE]) {
    CoopCampEntry* entry = Entry(CampaignIndex);
    int const maps = entry != nullptr ? entry->NumberOfCampaignMaps : 0;
    int length = std::snprintf(text, sizeof text, "C1,%d", maps);
    Clear_Settings();
    for (int i = 0; i < maps; i++) {
        // The colours start over for every map: within one map a drawn colour never repeats a
        // taken one, but the next map may use it again.
        Init_Coop_Player_Colors();
        for (int j = 0; j < POSITIONS; j++) {
            int country = -2;
            int color = -2;
            if (j < Session.LobbyPlayers.Count()) {
                // Positions held by lobby players keep the colour they have in the lobby; only
                // their country is drawn.
                country = RandomHumanCountryIndex();
                color = PlayerColors[j];
            } else {
                country = RandomAICountryIndex();
                // Eight colours and eight positions: a free one is always left.
                for (;;) {
                    color = Scen->RandomNumber(0, 7);
                    bool used = false;
                    for (int k = 0; k < POSITIONS; k++) used = used || PlayerColors[k] == color;
                    if (!used) break;
                }
                // Recorded at once, so the draw for the next position already sees this colour as
                // used.
                PlayerColors[j] = color;
            }
            AIHouses[j].Add(country);
            AIColors[j].Add(color);
            // The tables above are filled for all maps even when the text has no room left; only
            // the writing stops here.
            if (length < int(sizeof text) - 1) {
                int const wrote = std::snprintf(text + length, sizeof text - length, ",%d,%d", AIHouses[j][i],
                                                AIColors[j][i]);
                // snprintf returns the length it wanted, which can exceed the space left. Taking
                // the minimum keeps length inside the buffer, so the size passed on the next round
                // cannot wrap around to a huge unsigned value.
                length = wrote < 0 ? int(sizeof text) - 1 : std::min(length + wrote, int(sizeof text) - 1);
            }
        }
    }
}

// The counterpart of Build_AI_Settings for the text behind "C1": it reads the map count and then
// country and colour pairs in the same nested order. Other kinds and a null text change nothing.
void MPCooperative::ReadModeOptions(int kind, char const* text) {
    if (kind != 1 || text == nullptr) return;
    char const* at = text[0] == ',' ? text + 1 : text;
    int maps = 0;
    bool const counted = *at != 0 && Coop_Next_Field(at, maps);
#if TV2_EDITION_QM
    // A missing or unusable count leaves the tables as they were in this edition; in the other one
    // it is taken as 0 and the tables end up empty.
    if (!counted || maps < 1) return;
#else
    if (!counted || maps < 0) maps = 0;
#endif
    // A host's text never holds more maps than its campaign, which the guest holds as well.
    CoopCampEntry* entry = Entry(CampaignIndex);
    int const most = entry != nullptr ? entry->NumberOfCampaignMaps : 0;
    // The cap also bounds the loops below, since Coop_Next_Field lets a count of up to 1000
    // through.
    if (maps > most) maps = most;
    Clear_Settings();
    for (int i = 0; i < maps; i++) {
        for (int j = 0; j < POSITIONS; j++) {
            int country = -1;
            int color = -1;
            // A text that ends early is filled up with -1, so every position still gets one entry
            // per map and the map number stays a valid index.
            if (!Coop_Next_Field(at, country)) country = -1;
            if (!Coop_Next_Field(at, color)) color = -1;
            // A value no country or colour has is read as none.
            if (country < -3 || country >= HouseTypes.Count()) country = -1;
            // A colour of 9 is stored as -1, while -2 passes unchanged, since
            // Init_Coop_Player_Colors uses it for a position without a lobby player.
            if (color < -2 || color > 7) color = -1;
            AIHouses[j].Add(country);
            AIColors[j].Add(color);
        }
    }
}

#if !TV2_EDITION_QM
// Draws from all countries and repeats until the result is on the campaign's player list. A name
// listed twice therefore has no better chance than one listed once. Without a campaign entry the
// default country is returned.
int MPCooperative::RandomHumanCountryIndex() {
    int type = 0;
    CoopCampEntry* entry = Campaign != nullptr && Campaign->Get_Campaign_Type(type) ? Entry(type) : nullptr;
    if (entry == nullptr) return DefaultCountry();
    bool any = false;
    // The draw below ends only on a listed country, so at least one must be found first; otherwise
    // the loop would run forever.
    for (int i = 0; i < HouseTypes.Count() && !any; i++) any = Coop_Listed(entry->CampaignPlayer, i);
    // A list without a known country leaves nothing to draw.
    if (!any) return -2;
    for (;;) {
        int const country = Scen->RandomNumber(0, HouseTypes.Count() - 1);
        if (Coop_Listed(entry->CampaignPlayer, country)) {
            Debug_Line("@@@@ Choosing a random player house: %d(%s)\n", country, HouseTypes[country]->Name);
            return country;
        }
    }
}

// Works like RandomHumanCountryIndex but on the enemy list, and it gives -2 in place of the
// default country when there is no campaign entry.
int MPCooperative::RandomAICountryIndex() {
    int type = 0;
    CoopCampEntry* entry = Campaign != nullptr && Campaign->Get_Campaign_Type(type) ? Entry(type) : nullptr;
    if (entry == nullptr) return -2;
    bool any = false;
    for (int i = 0; i < HouseTypes.Count() && !any; i++) any = Coop_Listed(entry->CampaignEnemy, i);
    if (!any) return -2;
    for (;;) {
        int const country = Scen->RandomNumber(0, HouseTypes.Count() - 1);
        if (Coop_Listed(entry->CampaignEnemy, country)) {
            Debug_Line("@@@@ Choosing a random AI house: %d(%s)\n", country, HouseTypes[country]->Name);
            return country;
        }
    }
}
#endif

// ---- The computer players and the starts ----

bool MPCooperative::AddAIPlayers() {
    GameOptionsType& options = Session.Options;
#if TV2_EDITION_QM
    int const spots = Scen != nullptr ? Scen->NumCoopHumanStartSpots : 2;
    // A map for six players with two human spots gives 6 - 2 = 4 computer players.
    int const k = Coop_Scenario_Players() - spots;
    if (k < 1) return false;
    CoopCampEntry* entry = Entry(CampaignIndex);
    int map = Campaign != nullptr && Campaign->Active ? Campaign->CurrentMap : 0;
    if (map < 0) map = 0;
    // In this edition the enemy list has to reach the current map, so a map number past its end
    // seats no one. The options are still untouched at this point.
    if (entry == nullptr || entry->CampaignEnemy.Count() == 0 || map >= entry->CampaignEnemy.Count())
        return false;
    options.AIPlayers = k;
    // spots is the first index of the loop below. When it lies outside 0 to 7 the computer count
    // is already stored, but the seats are left as they are.
    if (spots > 7 || spots < 0) return true;
    // The campaign setting and the seat value run in opposite directions: 0 becomes 2, 1 stays 1
    // and other values become 0.
    int const difficulty = Options.CampDifficulty == 0 ? 2 : (Options.CampDifficulty == 1 ? 1 : 0);
    int seated = 0;
    // With spots 2 and k 4, positions 2 to 5 are seated and 6 and 7 are marked empty. In these
    // fields -2 is an occupied seat whose value is still open and -1 is no seat;
    // StartingPositionsToHouseBaseCells2 looks for that -2 when it hands out starts.
    for (int j = spots; j < POSITIONS; j++) {
        bool const seat = seated < k;
        seated += seat ? 1 : 0;
        options.AIDifficulties[j] = seat ? difficulty : -1;
        options.AICountries[j] = seat ? -2 : -1;
        options.AIColors[j] = seat ? -2 : -1;
        options.AIStartLocations[j] = seat ? -2 : -1;
        options.AITeams[j] = seat ? -2 : -1;
    }
#else
    // Two positions always belong to the humans in this edition, so a map for four players gives
    // two computer players.
    int const k = Coop_Scenario_Players() - 2;
    Debug_Line("@@@@ Adding %d AI players\n", k);
    if (k <= 0) return false;
    CoopCampEntry* entry = Entry(CampaignIndex);
    if (entry == nullptr || entry->CampaignEnemy.Count() == 0) return false;
    options.AIPlayers = k;
    int const difficulty = Coop_Play_Difficulty(entry->CampaignAI);
    for (int j = 2; j < POSITIONS; j++) {
        // For k 2, positions 2 and 3 are seated and 4 and up are set to -1, which also wipes seats
        // left over from a larger map.
        bool const seat = j - 2 < k;
        if (seat) {
            Debug_Line("@@@@ Setting slot %d for AI\n", j);
            Debug_Line("@@@@     AI difficulty: %d\n", difficulty);
        }
        options.AIDifficulties[j] = seat ? difficulty : -1;
        options.AICountries[j] = seat ? -2 : -1;
        options.AIColors[j] = seat ? -2 : -1;
    }
#endif
    return true;
}

#if TV2_EDITION_QM
// The house number is not used. While fewer starts are taken than there are human houses, the pick
// counts as a human's and is drawn at random from the first s starts; later picks take the lowest
// free start from s on. With two humans and s 2, the first two picks share starts 0 and 1 and the
// third gets 2. This relies on human houses being placed first.
int MPCooperative::Pick_Start_Index(int, DynamicVectorClass<Cell> const& cells, bool* taken) {
    // taken has START_FLAGS entries, so cells beyond that number are not considered.
    int const n = cells.Count() < START_FLAGS ? cells.Count() : START_FLAGS;
    int c = 0;
    for (int k = 0; k < n; k++) c += taken[k] ? 1 : 0;
    int humans = 0;
    for (int i = 0; i < Houses.Count(); i++)
        humans += Houses[i] != nullptr && Houses[i]->Is_Human_Player() ? 1 : 0;
    int s = Scen != nullptr ? Scen->NumCoopHumanStartSpots : 0;
    if (s < 0) s = 0;
    if (s > n) s = n;
    if (c < humans && s > 0) {
        int r = Scen->RandomNumber(0, s - 1);
        // At most s probes: when the first s are all taken the house goes on past them.
        for (int probe = 0; probe < s && taken[r]; probe++) r = (r + 1) % s;
        if (!taken[r]) return r;
    }
    for (int r = s; r < n; r++) {
        if (!taken[r]) return r;
    }
    // The starts past s are used up, so a human spot that stayed free is better than none. Only
    // when this fails too does the caller get -1.
    for (int r = 0; r < n; r++) {
        if (!taken[r]) return r;
    }
    return -1;
}
#endif

Cell& MPCooperative::AssignStartingPositionsToHouse(Cell& result, int house,
                                                    DynamicVectorClass<Cell> const& cells, bool* taken) {
#if TV2_EDITION_QM
    // Only the index is chosen by Pick_Start_Index; marking it as taken and recording the owner
    // are left to the caller, as here.
    int const r = Pick_Start_Index(house, cells, taken);
    if (r < 0) {
        result = No_Free_Start(house);
        return result;
    }
    taken[r] = true;
    if (Scen != nullptr && r < ScenarioClass::START_POSITION_COUNT) Scen->StartPositionHouses[r] = house;
    result = cells[r];
    return result;
#else
    int const n = cells.Count() < START_FLAGS ? cells.Count() : START_FLAGS;
    int c = 0;
    for (int k = 0; k < n; k++) c += taken[k] ? 1 : 0;
    int pick = -1;
    // The first house gets a random start, the second the free start nearest to it, and later
    // houses the one with the largest summed distance to all taken starts. If start 0 is taken and
    // starts 1 and 2 lie 10 and 50 away, the second house gets start 1.
    if (c == 0 && n > 0) {
        pick = Scen->RandomNumber(0, n - 1);
    } else {
        int best = 0;
        for (int j = 0; j < n; j++) {
            if (taken[j]) continue;
            int sum = 0;
            for (int k = 0; k < n; k++) {
                if (taken[k]) sum += Cell_Distance(cells[j], cells[k]);
            }
            // The first free start is accepted whatever its sum, because best holds no real value
            // until then. The comparisons are strict, so a tie keeps the lower index, the same on
            // each machine.
            bool const better = pick < 0 || (c == 1 ? sum < best : sum > best);
            if (better) {
                pick = j;
                best = sum;
            }
        }
    }
    if (pick < 0) {
        // More houses than starts: the house's own waypoint, alike on every machine.
        result = No_Free_Start(house);
        return result;
    }
    taken[pick] = true;
    result = cells[pick];
    return result;
#endif
}

#if TV2_EDITION_QM
bool MPCooperative::StartingPositionsToHouseBaseCells2(bool official) {
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
    bool taken[START_FLAGS] = {};
    // Starts that the scenario already assigns to a house are blocked from the beginning; -1 means
    // no owner.
    for (int k = 0; k < START_FLAGS; k++) taken[k] = Scen->Start_Position_House(k) != -1;
    for (int j = 0; j < Houses.Count(); j++) {
        HouseClass* house = Houses[j];
        if (house == nullptr || Is_Passive(house)) continue;
        // A house that already owns a start keeps it and skips the draw, so its lobby or seat
        // entry is not rewritten either.
        int owned = -1;
        for (int k = 0; k < cells.Count(); k++) {
            if (Scen->Start_Position_House(k) == j) owned = k;
        }
        if (owned >= 0) {
            house->Set_Base_Spawn_Cell(cells[owned]);
            continue;
        }
        Debug_Line("Assigning Starting Points for house %d (%s)\n", j,
                   house->Class != nullptr ? house->Class->IDName : "");
        int const h = Pick_Start_Index(j, cells, taken);
        if (h < 0) {
            house->Set_Base_Spawn_Cell(No_Free_Start(j));
            continue;
        }
        // Both records are needed: taken guides the picks later in this loop, and
        // StartPositionHouses is what the ownership test above reads.
        taken[h] = true;
        Scen->StartPositionHouses[h] = j;
        NodeNameType* player = nullptr;
        // A house with a lobby entry is a player and goes on team 0. A house without one is
        // treated as a computer player and is matched to a seat instead, on team 1.
        for (int p = 0; p < Session.LobbyPlayers.Count() && player == nullptr; p++) {
            if (Session.LobbyPlayers[p] != nullptr && Session.LobbyPlayers[p]->HouseIndex == j)
                player = Session.LobbyPlayers[p];
        }
        if (player != nullptr) {
            player->Start = h;
            player->Team = 0;
            Debug_Line("Playernum %d:Starting position is %d, team is %d\n", j, h, 0);
        } else {
            for (int k = 0; k < POSITIONS; k++) {
                // Takes the first occupied seat still without a start. Writing h replaces the -2,
                // so the next computer house moves on to the next seat; without the break, all
                // open seats would get this same start.
                if (Session.Options.AICountries[k] != -1 && Session.Options.AIStartLocations[k] == -2) {
                    Session.Options.AIStartLocations[k] = h;
                    Session.Options.AITeams[k] = 1;
                    Debug_Line("AI Playernum %d:Starting position is %d, team is %d\n", k, h, 1);
                    break;
                }
            }
        }
        house->Set_Base_Spawn_Cell(cells[h]);
    }
    return true;
}
#else
bool MPCooperative::StartingPositionsToHouseBaseCells(bool official) {
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
    // One array serves the whole loop. AssignStartingPositionsToHouse marks each pick in it and
    // chooses by how many are marked, so the order of the houses decides who is first, second and
    // later.
    bool taken[START_FLAGS] = {};
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house)) continue;
        Debug_Line("Assigning Starting Points for house %d (%s)\n", i,
                   house->Class != nullptr ? house->Class->IDName : "");
        Cell cell;
        AssignStartingPositionsToHouse(cell, i, cells, taken);
        Set_Start(house, cell);
    }
    return true;
}
#endif

bool MPCooperative::AllyTeams() {
    Debug_Line("@@@@ Making Alliances\n");
    // The first pass allies the humans with each other. The second, which only one edition runs,
    // does the same among the computer players; the two groups are never allied here.
    for (int pass = 0; pass < (TV2_EDITION_QM ? 2 : 1); pass++) {
        bool const humans = pass == 0;
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass* a = Houses[i];
            if (a == nullptr || Is_Passive(a) || a->Is_Human_Player() != humans) continue;
            // Starting at i + 1 visits each pair once, which is why both directions are set below.
            for (int j = i + 1; j < Houses.Count(); j++) {
                HouseClass* b = Houses[j];
                if (b == nullptr || Is_Passive(b) || b->Is_Human_Player() != humans) continue;
                a->Make_Ally(b, false);
                b->Make_Ally(a, false);
            }
        }
    }
    return true;
}

// ---- A map's end and the next ----

void MPCooperative::OnGameEnd(bool won) {
    // One human house that is not defeated is enough, so the map counts as survived even if the
    // partner has fallen.
    bool alive = false;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* house = Houses[i];
        if (house != nullptr && house->Is_Human_Player() && !house->IsDefeated) alive = true;
    }
    Debug_Line("@@@@ End-of-Game: PlayerWins:%d, win:%d\n", int(won), int(alive));
    // A map's own lose trigger ends it lost with the humans still standing: it is played again.
    // Every machine has the same flag (an ally's win is each human's), so they stay together.
    if (won && alive && Campaign != nullptr) {
        // The host's campaign settings reach a guest before the host names the pair, so a guest's
        // state may still lack the names its save is filed under: the lobby's pair gives them.
        if ((Campaign->Name1[0] == 0 || Campaign->Name2[0] == 0) && Session.LobbyPlayers.Count() == 2)
            Give_Names(Campaign);
        // The step to the next map comes before the save, so a campaign loaded later goes on with
        // the new map and does not repeat the one just won.
        Campaign->Next_Map();
        bool const saved = Campaign->Save_Campaign();
        WCHAR const* text = StringTable::LoadString(saved ? "TXT_COOP_SAVE_SUCCESS" : "TXT_COOP_SAVE_FAILED");
        int const lifetime = Rule != nullptr ? int(900 * Rule->MessageDelay) : 0;
        Session.Messages.Add_Message(nullptr, 0, text, 0, 22, lifetime, false);
    }
#if TV2_EDITION_QM
    // After a win the campaign already stands on the next map, after a loss still on the same one,
    // so this picks the right file in both cases. It has to happen before the options are copied
    // below, so that the copy holds the new index.
    char const* map = nullptr;
    if (Campaign != nullptr && Scen != nullptr && Campaign->Get_Map(map, -1) && map != nullptr) {
        std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s.MAP", map);
        for (int i = 0; i < Session.Scenarios.Count(); i++) {
            if (Session.Scenarios[i] != nullptr &&
                std::strncmp(Session.Scenarios[i]->Filename, Scen->FileName, 260) == 0) {
                Session.Options.ScenarioIndex = i;
                Set_Scenario_Info_From_Index(i);
                break;
            }
        }
    }
#endif
    if (Scen != nullptr) {
        Scen->SkipScore = true;
        Scen->EndOfGame = false;
        Scen->SkipMapSelect = true;
#if TV2_EDITION_QM
        Scen->OneTimeOnly = false;
#endif
    }
    LocalPlayer = 0;
    // From here on, the state that has to outlive the map is set aside in the Carried members;
    // SetupRematch puts it back. The seed goes through int and returns through unsigned with its
    // bits unchanged.
    CarriedSeed = int(Seed);
    Copy_Session_Tables(CarriedSession, Session);
    CarriedBuildLevel = BuildLevel;
    CarriedOptions = Session.Options;
#if !TV2_EDITION_QM
    std::memcpy(CarriedGameName, Session.LobbyGameName, sizeof CarriedGameName);
    Clear_Vector(CarriedPlayers);
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        if (Session.LobbyPlayers[i] == nullptr) continue;
        // Each entry is a fresh copy, since the session's own list is cleared and rebuilt from
        // these before the next map.
        CarriedPlayers.Add(new NodeNameType(*Session.LobbyPlayers[i]));
    }
#endif
}

bool MPCooperative::OfferRematch() {
    // Created on first use and then kept for the later maps.
    if (ScoreScreen == nullptr) ScoreScreen = new CampaignScoreClass;
    if (Campaign == nullptr || List() == nullptr) return false;
    DynamicVectorClass<MPlayerScoreType*> scores;
    int time = 0;
#if TV2_EDITION_QM
    Campaign->Get_Scores(scores, time);
#else
    Campaign->Get_Player_Scores(scores, time);
#endif
    int type = -1, count = 0, map = 0;
    bool const loaded = Campaign->Get_Campaign_Type(type);
    Campaign->Get_Map_Count(count);
    Campaign->Get_Current_Map(map);
    int style = -1;
    // Campaign types pair up into screen styles: 0 and 1 give 0, 2 and 3 give 1, 4 gives 2.
    // Anything else, or a campaign without a type, gives -1.
    if (loaded) style = type == 0 || type == 1 ? 0 : (type == 2 || type == 3 ? 1 : (type == 4 ? 2 : -1));
    int played = Scen != nullptr ? int(Scen->ElapsedTimer.Value()) : 0;
    CoopCampEntry* entry = Entry(type);
    WCHAR const empty[1] = {0};
    WCHAR const* title = entry != nullptr && entry->CampaignName != nullptr ? entry->CampaignName : empty;
#if TV2_EDITION_QM
    ScoreScreen->Show(scores, played, map < count, style, title);
#else
    ScoreScreen->Presentation(scores, played, map < count, style, title);
#endif
    // The score records belong to the caller, so they are freed here once the screen has returned.
    for (int i = 0; i < scores.Count(); i++) delete scores[i];
    // The flag is read and reset in one go, so an answer given on this screen cannot count for the
    // next one.
    bool const more = CampaignScoreDone;
    CampaignScoreDone = false;
    return more;
}

// The first value falls from 60 at speed 0 to 12 at speed 5, and any other speed keeps the 10 set
// at the start. Speeds 0 and 1 force a send rate of 10, while the rest pass the caller's rate
// through.
CoopPacing Coop_Frame_Pacing(int game_speed, int max_ahead, int frame_send_rate, bool list_filled) {
    CoopPacing pacing{10, 10, frame_send_rate};
    (void)max_ahead;
    switch (game_speed) {
    case 0:
        pacing = {60, 40, 10};
        break;
    case 1:
        pacing = {45, 40, 10};
        break;
    case 2:
        pacing = {30, 30, frame_send_rate};
        break;
    case 3:
        pacing = {20, 20, frame_send_rate};
        break;
    case 4:
        pacing = {15, 20, frame_send_rate};
        break;
    case 5:
        pacing = {12, 20, frame_send_rate};
        break;
    default:
        break;
    }
    // Without a filled list the frame rate is given as 0, whatever the speed; the other two values
    // stay.
    if (!list_filled) pacing.FrameRate = 0;
    return pacing;
}

// A ping of 0 or exactly 1000 counts as not measured and gives class 0 with no delta. Other values
// up to 999 are class 1, and above 1000 class 2.
int Coop_Latency_Class(int max_ping, int& retry_delta) {
    retry_delta = 0;
    if (max_ping == 0 || max_ping == 1000) return 0;
    // Milliseconds become sixtieths of a second, and the delta adds 120 percent on top, in whole
    // numbers: 200 ms gives 12, then 12 + 14 = 26.
    int const t = max_ping * 60 / 1000;
    retry_delta = t + t * 120 / 100;
    return max_ping > 1000 ? 2 : 1;
}

void Coop_Register_Partners(WinsockInterfaceClass* transport) {
    if (transport == nullptr) return;
    // The old addresses go first, so partners from an earlier map do not stay registered.
    transport->Clear_Broadcast_Addresses();
    // Entry 0 is skipped as the local player, which matches OnGameEnd setting LocalPlayer to 0.
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType const* player = Session.LobbyPlayers[i];
        if (player == nullptr) continue;
        unsigned char net[4] = {};
        unsigned char node[6] = {};
        unsigned short port = 0;
        player->Address.Get_Address(net, node, &port);
        char dotted[16];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", node[0], node[1], node[2], node[3]);
        transport->Set_Broadcast_Address(dotted, port);
    }
}

void MPCooperative::SetupRematch() {
#if !TV2_EDITION_QM
    char const* map = nullptr;
    if (Campaign != nullptr && Scen != nullptr && Campaign->Get_Map(map, -1) && map != nullptr) {
        std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s.MAP", map);
        Scen->SkipScore = true;
        for (int i = 0; i < Session.Scenarios.Count(); i++) {
            if (Session.Scenarios[i] != nullptr &&
                std::strncmp(Session.Scenarios[i]->Filename, Scen->FileName, 260) == 0) {
                Session.Options.ScenarioIndex = i;
                break;
            }
        }
    }
    std::memcpy(Session.LobbyGameName, CarriedGameName, sizeof CarriedGameName);
    // The lobby list is rebuilt from the copies OnGameEnd made. This must come before the seat,
    // handle, partner and ping steps below, which all read it.
    Clear_Vector(Session.LobbyPlayers);
    for (int i = 0; i < CarriedPlayers.Count(); i++)
        Session.LobbyPlayers.Add(new NodeNameType(*CarriedPlayers[i]));
    int const k = Coop_Scenario_Players() - 2;
    int current = 0;
    if (Campaign != nullptr) Campaign->Get_Current_Map(current);
    CoopCampEntry* entry = Entry(CampaignIndex);
    if (k > 0) {
        Session.Options.AIPlayers = k;
        // The seats and the map index written here survive the later Put_Back_Options call,
        // because that function keeps exactly these fields from the current options.
        for (int j = 2; j < POSITIONS; j++) {
            bool const seat = j - 2 < k;
            if (seat && entry != nullptr)
                Session.Options.AIDifficulties[j] = Coop_Play_Difficulty(entry->CampaignAI);
            // The tables shared through the "C1" text are used only where they reach the current
            // map. On map 1, position 2 takes AIHouses[2][1]; if that entry is missing, the seat
            // gets -2 and its value stays open.
            bool const known =
                seat && current >= 0 && current < AIHouses[j].Count() && current < AIColors[j].Count();
            Session.Options.AICountries[j] = known ? AIHouses[j][current] : (seat ? -2 : -1);
            Session.Options.AIColors[j] = known ? AIColors[j][current] : (seat ? -2 : -1);
        }
    }
#endif
    // The next map is a new game for the online service.
    GameID = 0;
    GameProduct = g_GameSKU;
    Game::Network::Tournament = 0;
#if TV2_EDITION_QM
    Session.Tournament = 0;
#endif
    // The nickname takes the old handle, so this must run before the handle is replaced by the
    // lobby name just below.
    std::snprintf(PlayerNickname, sizeof PlayerNickname, "%s", Session.Handle);
    if (LocalPlayer >= 0 && LocalPlayer < Session.LobbyPlayers.Count() &&
        Session.LobbyPlayers[LocalPlayer] != nullptr) {
        WCHAR const* name = Session.LobbyPlayers[LocalPlayer]->Name;
        int i = 0;
        // The wide name is cut to single characters and to the size of the handle, with one place
        // kept for the terminator.
        for (; name[i] != 0 && i < int(sizeof Session.Handle) - 1; i++) Session.Handle[i] = char(name[i]);
        Session.Handle[i] = 0;
    }
    Coop_Register_Partners(PacketTransport);
    Copy_Session_Tables(Session, CarriedSession);
    Seed = unsigned(CarriedSeed);
    BuildLevel = CarriedBuildLevel;
    // Restores the lobby's choices, such as the game speed read just below, while the map chosen
    // for this round stays.
    Put_Back_Options(Session.Options, CarriedOptions);
    if (Session.Options.ScenarioIndex >= 0) Set_Scenario_Info_From_Index(Session.Options.ScenarioIndex);
    Options.GameSpeed = Session.Options.GameSpeed;
    CoopPacing const pacing =
        Coop_Frame_Pacing(Session.Options.GameSpeed, Session.MaxAhead, Session.FrameSendRate, ListFilled);
    Session.DesiredFrameRate = pacing.FrameRate;
    Session.MaxAhead = pacing.MaxAhead;
    Session.FrameSendRate = pacing.FrameSendRate;
    Session.LatencyMaxAhead = 0;

    Session.LatencyClass = 1;
    int most = 0;
    // The slowest player decides the timing for all. The second limit keeps the index inside
    // PlayerPings.
    for (int i = 0; i < Session.LobbyPlayers.Count() && i < ONLINE_PING_PLAYERS; i++)
        most = std::max(most, PlayerPings[i]);
    int delta = 0;
    int const latency = Session.LobbyPlayers.Count() > 0 ? Coop_Latency_Class(most, delta) : 0;
    // With no usable ping the frame rate becomes 0 and LatencyMaxAhead keeps the 0 set above, so a
    // value from the last map is not reused.
    if (latency == 0) {
        Session.DesiredFrameRate = 0;
        Debug_Line("Ping times not available\n");
    } else {
        Debug_Line("Max ping is %d ms\n", most);
        Session.LatencyClass = latency;
        // Both timing values follow from the worst ping: at 200 ms delta is 26 and the last number
        // is 8 * 26 = 208.
        Ipx.Set_Timing(unsigned(delta), static_cast<unsigned long>(-1), unsigned(8 * delta), true);
        if (ListFilled) {
            Ipx.Set_Lobby_Timing(5, static_cast<unsigned long>(-1), 120);
            // Class 2 looks ahead half as far again, and the result is rounded down to a multiple
            // of ten: 30 becomes 45 and then 40.
            int const ahead = latency == 1 ? Session.MaxAhead : Session.MaxAhead + Session.MaxAhead / 2;
            Session.LatencyMaxAhead = ahead / 10 * 10;
        }
    }

    Session.MaxMaxAhead = Session.MaxAhead;
    Squad1Names[0] = 0;
    Squad2Names[0] = 0;
    Options.GameSpeed = Session.Options.GameSpeed;
    PregameSetup();
    // Both queues are emptied so that nothing left from the finished map is carried into the next.
    DoList.Clear();
    OutList.Clear();
    if (ToolTips != nullptr) ToolTips->Activate(false);

    // The next map makes its connections afresh.
    Debug_Line("@@@@ Before destroying connections players.count() = %d\n", Session.LobbyPlayers.Count());
    // Deleting entry 0 moves the loop on by shrinking the count. If a deletion is refused the
    // count would never reach zero, hence the break.
    while (Ipx.Num_Connections() > 0) {
        if (!Ipx.Delete_Connection(Ipx.Connection_ID(0))) break;
    }
    if (Session.ViaPacketRouter != 0) {
        // The shutdown message is sent only when the router is ready, but the session stops using
        // the router either way.
        if (OwnerTalk.RouterReady) OwnerTalk.Send_Shutdown();
        Session.ViaPacketRouter = 0;
    }
    Debug_Line("@@@@ After destroying connections players.count() = %d\n", Session.LobbyPlayers.Count());
}

void MPCooperative::FinishSession(bool ended) {
    if (Campaign == nullptr || !ended) return;
    int map = 0, count = 0;
    Campaign->Get_Current_Map(map);
    Campaign->Get_Map_Count(count);
    // The final screen belongs to a finished campaign: with seven maps it appears once the current
    // map number has reached 7, and before that nothing is shown.
    if (map < count) return;
    DynamicVectorClass<MPlayerScoreType*> scores;
    int time = 0;
#if TV2_EDITION_QM
    Campaign->Get_Scores(scores, time);
#else
    Campaign->Get_Player_Scores(scores, time);
#endif
    int type = 0;
    Campaign->Get_Campaign_Type(type);
    CoopCampEntry* entry = Entry(type);
    WCHAR const empty[1] = {0};
    WCHAR const* title = entry != nullptr && entry->CampaignName != nullptr ? entry->CampaignName : empty;
    CampaignEndScoreClass screen;
#if TV2_EDITION_QM
    screen.Show(scores, time, Options.CampDifficulty, type + 1, title);
#else
    int const style = type == 0 || type == 1 ? 0 : (type == 2 || type == 3 ? 1 : (type == 4 ? 2 : -1));
    screen.Presentation(scores, time, style, type + 1, title);
#endif
    // As in OfferRematch, the records are this function's to free.
    for (int i = 0; i < scores.Count(); i++) delete scores[i];
}

// Rebuilds the lobby list by matching each carried player's name to a house, ignoring the case of
// A to Z. A player whose name no house has is left out, and NumPlayers counts only those found.
void MPCooperative::RebuildPlayerList() {
    Clear_Vector(Session.LobbyPlayers);
    Session.NumPlayers = 0;
    for (int i = 0; i < CarriedPlayers.Count(); i++) {
        NodeNameType* carried = CarriedPlayers[i];
        for (int h = 0; h < Houses.Count(); h++) {
            HouseClass const* house = Houses[h];
            if (house == nullptr || !Coop_Same_Wide_Name(house->UINameText, carried->Name)) continue;
            // Set before the copy is made, so the carried entry and the new lobby entry name the
            // same house.
            carried->HouseIndex = h;
            Session.LobbyPlayers.Add(new NodeNameType(*carried));
            Session.NumPlayers++;
            break;
        }
    }
}

#if TV2_EDITION_QM
int MPCooperative::AccomplishmentCode() {
    if (Campaign == nullptr) return 0;
    int count = 0, map = 0, type = 0;
    if (!Campaign->Get_Map_Count(count) || !Campaign->Get_Current_Map(map) ||
        !Campaign->Get_Campaign_Type(type))
        return 0;
    // Only a campaign whose current map has reached the map count earns a code. The code is a
    // single bit, so type 3 gives 8, and the limit of 30 keeps the shift within a positive int; 0
    // means nothing was earned.
    if (count != map || type < 0 || type > 30) return 0;
    return 1 << type;
}
#endif
