// The host's lobby as last time: the [LAN] record copied to and from the lobby, and the player's
// observer-mode wish with the dialogs' observer controls.
#include "lobby/netshare_options.h"

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/mainloop.h"
#include "game/startup.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netshare.h"
#include "lobby/netshare_rows.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"

namespace {

enum : UINT { OPT_BM_SETCHECK = 241 };

int const OBSERVER_CHECK = 1888;
int const OBSERVER_PICTURE = 1887;
int const OBSERVER_TEXT = 1741;
int const OBSERVER_BUTTON = 1581;

#if TV2_EDITION_QM
// The same limits as LAST_COUNTRY in netshare.cpp; the two have to change together, or a choice
// accepted in the lobby is refused when the record is loaded.
constexpr int OPT_LAST_COUNTRY = 9;
#else
constexpr int OPT_LAST_COUNTRY = 8;
#endif

// The record's map index when the mode allows it, else the mode's first valid map (-1 none).
int Allowed_Map(MultiplayerGameMode* mode, int index) {
    // Without a mode there is nothing to check against and the index returns unchanged, even one
    // out of range.
    if (mode == nullptr) return index;
    MultiMission const* map =
        index >= 0 && index < Session.Scenarios.Count() ? Session.Scenarios[index] : nullptr;
    if (map != nullptr && mode->IsMapAllowed(map)) return index;
    return mode->FirstValidMapIndex();
}

// Changing the selection by message sends no change notice to the dialog, so the new type has to
// be applied by a call of its own.
void Select_And_Apply(HWND dialog, int slot, NodeNameType* entry) {
    int const id = Slot_Control_Id(slot);
    Select_Combo_By_Data(dialog, id, intptr_t(entry));
    Change_Slot_Type(dialog, id, entry, 0);
}

} // namespace

// Reads the combos when there is a dialog and the slot model when there is none. Slot 0 is not
// recorded, so slot 3 is kept in row 2: a hard computer with side 5 and colour 2 becomes 6, 5, 2.
void Save_Lobby_Options(HWND dialog, SessionOptionsClass* record) {
    if (record == nullptr) return;
    record->GameMode = Session.GameMode != nullptr ? Session.GameMode->ModeNumber : First_Game_Mode();
    record->ScenIndex = Session.Options.ScenarioIndex;
    for (int slot = 1; slot < LOBBY_SLOTS; slot++) {
        int* const out = record->Slots[slot - 1];
        NodeNameType const* const entry =
            dialog != nullptr ? Combo_Selected_Entry(dialog, Slot_Control_Id(slot)) : Slots[slot];
        out[0] = Get_Entry_Kind(entry);
        out[1] = dialog != nullptr ? Side_Combo_Data(dialog, Player_Side_Combo_ID(slot)) : Slot_Country(slot);
        out[2] = dialog != nullptr ? Color_Combo_Data(dialog, Player_Color_Combo_ID(slot)) : Slot_Color(slot);
    }
    GameOptionsType const& o = Session.Options;
    record->GameSpeed = o.GameSpeed;
    record->Credits = o.Credits;
    record->UnitCount = o.UnitCount;
    record->ShortGame = o.ShortGame;
    record->SuperWeaponsAllowed = o.SuperWeapons;
    record->BuildOffAlly = o.BuildOffAlly;
    record->MCVRepacks = o.MCVRedeploys;
    record->CratesAppear = o.Crates;
}

// Settles the mode first, then the map, then the slots, because the map is checked against the
// mode and the slots take their defaults from it. Invalid mode and map numbers are also corrected
// in the record itself, so the caller's copy changes.
void Load_Lobby_Options(HWND dialog, SessionOptionsClass* record) {
    if (record == nullptr) return;
    // 1. The mode.
    int const count = MultiplayerGameMode::GetModeCount();
    if (record->GameMode < 1 || record->GameMode > count) record->GameMode = First_Game_Mode();
    MultiplayerGameMode* mode = MultiplayerGameMode::Get(record->GameMode);
    if (mode == nullptr) mode = MultiplayerGameMode::Get(First_Game_Mode());
    if (mode != nullptr) record->GameMode = mode->ModeNumber;
    // 2. The map.
    if (record->ScenIndex < 0 || record->ScenIndex >= Session.Scenarios.Count()) record->ScenIndex = 0;
    // A map that cannot be set falls back to index 0, which the mode may still refuse in the next
    // step.
    if (!Set_Scenario_Info_From_Index(record->ScenIndex)) record->ScenIndex = 0;
    // 4. A map the mode refuses.
    int map = Allowed_Map(mode, record->ScenIndex);
    // The mode has no valid map at all, so the first mode takes over with its own first valid map,
    // or index 0 if that fails too.
    if (map == -1) {
        mode = MultiplayerGameMode::Get(First_Game_Mode());
        map = mode != nullptr ? mode->FirstValidMapIndex() : 0;
        if (map < 0) map = 0;
        if (mode != nullptr) record->GameMode = mode->ModeNumber;
    }
    record->ScenIndex = map;
    Session.Options.ScenarioIndex = map;
    // 5.
    Session.GameMode = mode;
    // Repeated because the mode check may have replaced the map that was set above.
    Set_Scenario_Info_From_Index(map);
    if (mode != nullptr) {
        mode->PrepareSlots();
        mode->MarkLobbyDirty();
        mode->AssignTeamsAtStart();
        mode->UnfixAlliances();
    }
    // 6. Slots 1 to 7.
    int limit = Lobby_Slot_Limit();
    // An observing host adds one playing slot: a limit of 4 becomes 5, so slots 1 to 4 keep their
    // kinds and slots 5 to 7 close.
    if (LobbyObserverSlot == 0 && limit < LOBBY_SLOTS) limit++;
    int const default_country = mode != nullptr ? mode->DefaultCountry() : -2;
    for (int slot = 1; slot < LOBBY_SLOTS; slot++) {
        int const* const stored = record->Slots[slot - 1];
        int kind = stored[0];
        // Remembered computers are not brought back while the host observes or the observer wish
        // is on; their slots open instead.
        if (kind >= LOBBY_KIND_EASY && kind <= LOBBY_KIND_HARD &&
            (LobbyObserverSlot == 0 || Game::ObserverMode != 0))
            kind = LOBBY_KIND_OPEN;
        // Has to follow the computer test, so that a slot beyond the limit ends up Closed and not
        // Open.
        if (slot >= limit) kind = LOBBY_KIND_CLOSED;
        // The Observer place is granted by the lobby, not remembered; an unknown kind opens.
        NodeNameType* entry = Get_Kind_Entry(kind == LOBBY_KIND_OBSERVER ? LOBBY_KIND_OPEN : kind);
        if (entry == nullptr) entry = LobbyOpenEntry;
        Select_And_Apply(dialog, slot, entry);
        // Nobody sits here, so the slot's combos show the defaults and are locked, and the
        // remembered side and colour are passed over.
        if (entry == LobbyOpenEntry || entry == LobbyClosedEntry) {
            Select_Side_Combo(dialog, Player_Side_Combo_ID(slot), default_country);
            Select_Color_Combo(dialog, Player_Color_Combo_ID(slot), -2);
            EnableWindow(GetDlgItem(dialog, Player_Side_Combo_ID(slot)), FALSE);
            EnableWindow(GetDlgItem(dialog, Player_Color_Combo_ID(slot)), FALSE);
#if TV2_EDITION_QM
            Select_Start_Combo(dialog, Player_Start_Combo_ID(slot), -2);
            Select_Team_Combo(dialog, Player_Team_Combo_ID(slot), mode != nullptr ? mode->ForcedTeam() : -2);
            EnableWindow(GetDlgItem(dialog, Player_Start_Combo_ID(slot)), FALSE);
            EnableWindow(GetDlgItem(dialog, Player_Team_Combo_ID(slot)), FALSE);
#endif
            continue;
        }
        // A computer player: its side and colour, checked, as the combos would give them.
        int country = stored[1];
        // Stored values may come from an edition with more sides: 9 is kept where the last side is
        // 9 and becomes the default where it is 8. Unlike in the lobby, -3 is refused here.
        if (country < -2 || country > OPT_LAST_COUNTRY) country = default_country;
        int color = stored[2];
        if (color < -2 || color > 7) color = -2;
        Select_Side_Combo(dialog, Player_Side_Combo_ID(slot), country);
        Select_Color_Combo(dialog, Player_Color_Combo_ID(slot), color);
        if (Is_AI_Entry(entry)) {
            Session.Options.AICountries[slot] = country;
            Session.Options.AIColors[slot] = color;
#if TV2_EDITION_QM
            // The record keeps only kind, side and colour, so start and team begin from defaults
            // each time.
            Session.Options.AIStartLocations[slot] = -2;
            Session.Options.AITeams[slot] = mode != nullptr ? mode->TeamChoiceLimit() : -2;
#endif
        }
#if TV2_EDITION_QM
        Select_Start_Combo(dialog, Player_Start_Combo_ID(slot), -2);
        Select_Team_Combo(dialog, Player_Team_Combo_ID(slot), mode != nullptr ? mode->TeamChoiceLimit() : -2);
#endif
    }
    // 7. The game values.
    GameOptionsType& o = Session.Options;
    o.GameSpeed = record->GameSpeed;
    o.Credits = record->Credits;
    o.UnitCount = record->UnitCount;
    o.ShortGame = record->ShortGame;
    o.SuperWeapons = record->SuperWeaponsAllowed;
    o.BuildOffAlly = record->BuildOffAlly;
    o.MCVRedeploys = record->MCVRepacks;
    o.Crates = record->CratesAppear;
}

int Load_Observer_Mode() {
    // Any number but 0 counts as on and is stored as 1; a missing entry reads as off.
    Game::ObserverMode = ConfigINI.Get_Int("MultiPlayer", "ObserverMode", 0) != 0 ? 1 : 0;
    return Game::ObserverMode;
}

bool Write_Observer_Mode() {
    ConfigINI.Put_Int("MultiPlayer", "ObserverMode", Game::ObserverMode);
    return Save_Settings();
}

void Update_Observer_Controls(HWND dialog) {
    if (dialog == nullptr) return;
    bool const on = Game::ObserverMode != 0;
    if (HWND const check = GetDlgItem(dialog, OBSERVER_CHECK))
        SendMessageA(check, OPT_BM_SETCHECK, on ? 1 : 0, 0);
    if (HWND const picture = GetDlgItem(dialog, OBSERVER_PICTURE)) {
        char const* const name = on ? "nxlob.pcx" : "nxlnob.pcx";
        // The picture is looked for in the cache first and loaded only when absent, then looked up
        // again. If loading fails, the control is given a null surface.
        Surface* surface = SurfaceCache.GetSurface(name, nullptr);
        if (surface == nullptr && SurfaceCache.CachePCX(name, 2, false))
            surface = SurfaceCache.GetSurface(name, nullptr);
        OwnerDraw::Set_Control_Image(picture, surface);
    }
    // A dialog may lack some of these controls; those are skipped, which lets one function serve
    // several dialogs. The control is invalidated so that the new label gets drawn.
    auto text = [&](int id, char const* label) {
        HWND const control = GetDlgItem(dialog, id);
        if (control == nullptr) return;
        SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(StringTable::LoadString(label)));
        InvalidateRect(control, nullptr, FALSE);
    };
    text(OBSERVER_TEXT, on ? "GUI:Observe" : "GUI:Join");
    // With the wish off, dialog 275 has its own label for the button, while the others share
    // "GUI:Join".
    text(OBSERVER_BUTTON, on                                   ? "GUI:Observe"
                          : Dialog_ID_Of_Window(dialog) == 275 ? "GUI:JoinGame"
                                                               : "GUI:Join");
}

void Update_Observer_Buttons(HWND dialog) {
    if (dialog != nullptr) Update_Observer_Controls(dialog);
    // The open dialogs among these three are brought in step as well. The given dialog may be one
    // of them and is then updated twice, with the same result.
    for (int id : {278, 275, 187})
        if (HWND const other = WS_Find_Dialog(id)) Update_Observer_Controls(other);
}
