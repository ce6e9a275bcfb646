// The lobby dialog's slot rows kept in step with the slot model: the slot combos' choices, a host's
// choice turned into a change of the slot, the rows a map shows, and the observer place.
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/mainloop.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "lobby/netshare.h"
#include "lobby/netshare_rows.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"

namespace {

// The first five are the standard Windows combo box messages. The last three lie above WM_USER
// (1024), so they are private to the control that handles them, and a plain combo box would not
// understand them.
enum : UINT {
    ROW_CB_GETCOUNT = 0x146,
    ROW_CB_GETCURSEL = 0x147,
    ROW_CB_RESETCONTENT = 0x14B,
    ROW_CB_SETCURSEL = 0x14E,
    ROW_CB_SETITEMDATA = 0x151,
    ROW_CB_ADDSTRINGW = 1218,
    ROW_CB_FINDPREFIXW = 1216,
    ROW_OBSERVER_LOOK = 1265,
};

// Id of the picture in row 0. The eight rows use consecutive ids, so row i is at 1746 + i and row
// 7 at 1753.
int const STATUS_PICTURE = 1746;
int const ACCEPT_BUTTON = 1439;
char const* const LOBBY_HOST_IMAGE = "nxlhost.pcx";
char const* const LOBBY_ACCEPT_IMAGE = "nxlacpt.pcx";

// Tested before a slot number is used as an index, because -1 stands for "no slot" both in
// LobbyObserverSlot and in the result of a name search.
bool Valid(int slot) {
    return slot >= 0 && slot < LOBBY_SLOTS;
}

// A dialog without the control is passed over silently, so callers can name controls that exist in
// only some of the dialogs or editions.
void Show(HWND dialog, int id, bool shown) {
    if (HWND const control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void Enable(HWND dialog, int id, bool enabled) {
    if (HWND const control = GetDlgItem(dialog, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

// Reads the control's own WS_VISIBLE bit. IsWindowVisible would also answer false while the parent
// dialog is hidden, and Refill_Slot_Combos would then leave the row hidden for good.
bool Visible(HWND dialog, int id) {
    HWND const control = GetDlgItem(dialog, id);
    return control != nullptr && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

#if TV2_EDITION_QM
// With no mode chosen nothing is forbidden yet, so the answer is yes; AI_Allowed follows the same
// rule.
bool Teams_Allowed() {
    return Session.GameMode == nullptr || Session.GameMode->AlliesAllowed;
}
#endif

bool AI_Allowed() {
    return Session.GameMode == nullptr || Session.GameMode->IsSkirmishAllowed();
}

// The map's player count: 8 without a map, else its start positions within the mode's fixed count.
int Map_Player_Count(int index) {
    if (index < 0) return LOBBY_SLOTS;
    int count = RandomMapWaypointCount(index);
    if (Session.GameMode != nullptr) {
        // -1 means the mode sets no fixed count. Otherwise the smaller number wins: a map with 6
        // positions under a fixed count of 2 gives 2, and a map with 2 under a fixed count of 4
        // stays at 2.
        int const fixed = Session.GameMode->FixedPlayerCount();
        if (fixed != -1 && fixed < count) count = fixed;
    }
    // Callers use the result as a row bound, so it is kept between 0 and LOBBY_SLOTS.
    return count < 0 ? 0 : (count > LOBBY_SLOTS ? LOBBY_SLOTS : count);
}

int Visible_Slot_Limit() {
    // An index left over while the scenario list is empty is not looked up. It is passed as -1,
    // which yields all eight rows.
    return Map_Player_Count(Session.Options.ScenarioIndex >= 0 && Session.Scenarios.Count() > 0
                                ? Session.Options.ScenarioIndex
                                : -1);
}

// Open below the slot limit, Closed above.
NodeNameType* Free_Place(int slot) {
    return slot < Lobby_Slot_Limit() ? LobbyOpenEntry : LobbyClosedEntry;
}

// -1 marks a slot that holds no computer player's value, unlike the -2 that Change_Slot_Type
// stores for a newly placed one. Start and team are cleared only when all is set, so passing false
// leaves them as they were.
void Clear_AI_Values(int slot, bool all) {
    GameOptionsType& o = Session.Options;
    o.AIDifficulties[slot] = -1;
    o.AICountries[slot] = -1;
    o.AIColors[slot] = -1;
#if TV2_EDITION_QM
    if (all) {
        o.AIStartLocations[slot] = -1;
        o.AITeams[slot] = -1;
    }
#else
    (void)all;
#endif
}

void Add_Entry_Item(HWND combo, WCHAR const* text, NodeNameType* entry) {
    static WCHAR const empty[1] = {0};
    // The entry's pointer goes along as item data, which ties the item to the slot model whatever
    // language its text is in. A negative result means the item was not added, so there is nothing
    // to attach the pointer to.
    int const at = int(SendMessageA(combo, ROW_CB_ADDSTRINGW, 0, LPARAM(text != nullptr ? text : empty)));
    if (at >= 0) SendMessageA(combo, ROW_CB_SETITEMDATA, WPARAM(at), LPARAM(entry));
}

WCHAR const* Label(char const* key) {
    return StringTable::LoadString(key);
}

void Set_Picture(HWND dialog, int id, char const* name) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return;
    // A null name passes a null image, which is how a row loses its status picture.
    OwnerDraw::Set_Control_Image(control, name != nullptr ? SurfaceCache.GetSurface(name, nullptr) : nullptr);
}

} // namespace

HWND Lobby_Slot_Dialog() {
    // The order matters if several of these dialogs are open: the first id found wins. With none
    // open the result is null, and the callers here either test it or pass it to code that does.
    for (int id : {194, 201, 188, 189})
        if (HWND const dialog = WS_Find_Dialog(id)) return dialog;
    return nullptr;
}

// One slot's controls ----------------------------------------------------------------------------

void Update_Slot_Controls(HWND window, int slot, bool enable) {
    if (window == nullptr || !Valid(slot)) return;
    int const side = Player_Side_Combo_ID(slot), color = Player_Color_Combo_ID(slot);
    int const start = Player_Start_Combo_ID(slot), team = Player_Team_Combo_ID(slot);
    // When the host himself observes he sits in slot 0 with an ordinary player entry, so slot 0 is
    // recognised by its number alone. Other slots are judged by the combo's selection and not by
    // Slots, so the combo must already show the new entry when this is called.
    bool const observer_display =
        slot == LobbyObserverSlot &&
        (slot == 0 || Is_Observer_Entry(Combo_Selected_Entry(window, Slot_Control_Id(slot))));
    // The side combo stays in view, greyed and set to the observer value -3. Colour, start and
    // team mean nothing for an observer and are hidden as well as disabled.
    if (observer_display) {
        Select_Side_Combo(window, side, -3);
        Select_Color_Combo(window, color, -2);
        Enable(window, side, false);
        Enable(window, color, false);
        Show(window, color, false);
#if TV2_EDITION_QM
        Select_Start_Combo(window, start, -2);
        Select_Team_Combo(window, team, -2);
        Enable(window, start, false);
        Enable(window, team, false);
        Show(window, start, false);
        Show(window, team, false);
#endif
        return;
    }
    // Only a row being disabled has its selections set back to -2. Enabling a row leaves what is
    // selected there alone.
    if (!enable) {
        Select_Side_Combo(window, side, -2);
        Select_Color_Combo(window, color, -2);
#if TV2_EDITION_QM
        Select_Start_Combo(window, start, -2);
        Select_Team_Combo(window, team, -2);
#endif
    }
    Enable(window, side, enable);
    Enable(window, color, enable);
#if TV2_EDITION_QM
    Enable(window, start, enable);
    // Teams need both an enabled row and a mode that allows allies.
    Enable(window, team, enable && Teams_Allowed());
#endif
    int limit = Visible_Slot_Limit();
    // A host who observes occupies row 0 without taking a start position, so one more row is
    // needed for the players: a map for 4 then uses rows 0 to 4.
    if (limit < 7 && LobbyObserverSlot == 0) limit++;
    // Brings back the combos that the observer look had hidden. Rows beyond the limit are not
    // hidden here; Hide_Slot_Controls does that.
    if (slot == LobbyObserverSlot || slot < limit) {
        Show(window, color, true);
#if TV2_EDITION_QM
        Show(window, start, true);
        Show(window, team, true);
#endif
    }
    (void)start;
    (void)team;
}

void Show_Observer_Slot_Controls(HWND window) {
    if (window == nullptr || LobbyObserverSlot == -1) return;
    // With the observing host in row 0, the extra row is the one just after the map's normal rows:
    // for 4 players that is row 4, the fifth.
    int const slot = LobbyObserverSlot == 0 ? Session.ScenarioMaxPlayers : LobbyObserverSlot;
    if (!Valid(slot)) return;
    Show_Slot_Controls(window, slot, 1);
}

// Disables every row and then enables one again. A slot of -1 therefore leaves the whole table
// locked.
void Lock_Slots(HWND window, int slot) {
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        Enable(window, Slot_Control_Id(i), false);
        Update_Slot_Controls(window, i, false);
    }
    if (!Valid(slot)) return;
    Enable(window, Slot_Control_Id(slot), true);
    Update_Slot_Controls(window, slot, true);
}

// Every slot combo becomes usable, but side, colour, start and team are enabled only in the given
// row. An invalid slot needs no test here because Update_Slot_Controls ignores it.
void Unlock_Slots(HWND window, int slot) {
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        Enable(window, Slot_Control_Id(i), true);
        Update_Slot_Controls(window, i, false);
    }
    Update_Slot_Controls(window, slot, true);
}

// Teams ----------------------------------------------------------------------------------------

void Apply_Mode_Teams(int slot) {
#if TV2_EDITION_QM
    if (Session.GameMode == nullptr) return;
    HWND const dialog = Lobby_Slot_Dialog();
    // An invalid slot such as -1 means all rows; a valid one limits the loop to that row.
    int const first = Valid(slot) ? slot : 0, last = Valid(slot) ? slot : LOBBY_SLOTS - 1;
    for (int i = first; i <= last; i++) {
        int const id = Player_Team_Combo_ID(i);
        // The team value is stored only along with its combo, so without an open dialog neither
        // the options nor the entries change.
        if (dialog == nullptr || GetDlgItem(dialog, id) == nullptr) continue;
        NodeNameType* const entry = Slots[i];
        int team;
        if (Is_AI_Entry(entry)) {
            team = Session.GameMode->TeamChoiceLimit();
        } else {
            team = Session.GameMode->ForcedTeam();
            // Open, Closed and the other placeholder entries are single objects shared by many
            // slots, so the forced team is written only into a real player's own entry.
            if (Is_Real_Player_Entry(entry)) entry->Team = team;
        }
        Session.Options.AITeams[i] = team;
        Select_Team_Combo(dialog, id, team);
    }
#else
    (void)slot;
#endif
}

void Update_Team_Combo_States() {
    Update_Team_Combo_States(Lobby_Slot_Dialog());
}

// Greys or enables the team combos after the mode's alliance rule changes. Where teams are not
// allowed, only the host also resets the stored team to -2; a guest changes nothing but the look
// of his own controls.
void Update_Team_Combo_States(HWND dialog) {
#if TV2_EDITION_QM
    if (dialog == nullptr) return;
    bool const teams = Teams_Allowed();
    bool const host = Lobby_Is_Host();
    // The first entry of LobbyPlayers is the local player, the one person whose team combo this
    // machine may open.
    NodeNameType* const local = Session.LobbyPlayers.Count() > 0 ? Session.LobbyPlayers[0] : nullptr;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        int const id = Player_Team_Combo_ID(i);
        if (GetDlgItem(dialog, id) == nullptr) continue;
        NodeNameType* const entry = Slots[i];
        if (Is_AI_Entry(entry) && host) {
            Enable(dialog, id, teams);
            if (!teams) Session.Options.AITeams[i] = -2;
        } else if (entry == LobbyOpenEntry || entry == LobbyClosedEntry) {
            Enable(dialog, id, false);
        } else if (entry != nullptr && entry == local) {
            Enable(dialog, id, teams);
            if (!teams && host) entry->Team = -2;
        } else if (!teams && host && Is_Real_Player_Entry(entry)) {
            // Another player's combo keeps its state; the host only takes the team away from the
            // entry.
            entry->Team = -2;
        }
    }
#else
    (void)dialog;
#endif
}

// Filling and refreshing -----------------------------------------------------------------------

void Refill_Slot_Combos(HWND dialog) {
    if (dialog == nullptr) return;
    bool const ai = AI_Allowed();
    // An observing host uses up a row without playing, so Open is offered one row further. A slot
    // limit of 6 becomes 7, and rows 0 to 6 list it.
    int const open_limit = Lobby_Slot_Limit() + (LobbyObserverSlot == 0 && ai ? 1 : 0);
    bool const map_chosen = Session.Scenarios.Count() > 0 && Session.Options.ScenarioIndex >= 0;
    int const map_count = Visible_Slot_Limit();
    WCHAR own[NodeNameType::NAME_LENGTH + 1] = {};
    for (int i = 0; Session.Handle[i] != 0 && i < NodeNameType::NAME_LENGTH; i++)
        own[i] = WCHAR((unsigned char)Session.Handle[i]);
    // The lobby goes by its host's name, so a player whose own handle differs from it is a guest.
    // The handle is widened byte by byte first, to make the two comparable.
    bool const guest = std::u16string_view(own) != std::u16string_view(Session.LobbyGameName);
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        HWND const combo = GetDlgItem(dialog, Slot_Control_Id(i));
        if (combo == nullptr) continue;
        NodeNameType* const entry = Slots[i];
        // An observer row beyond the map's start positions cannot hold a playing side. With the
        // observer in row 7 and a map for 4, 4 < 7, so Open and the computer players are not
        // offered. A row already Open or held by a computer player keeps those choices.
        bool const out_of_range = i == LobbyObserverSlot && map_chosen && map_count < i &&
                                  entry != LobbyOpenEntry && !Is_AI_Entry(entry);
        // The combo is hidden while it is emptied and filled, and shown again only if it was
        // visible before. Rows the map does not use thus stay hidden.
        bool const shown = Visible(dialog, Slot_Control_Id(i));
        ShowWindow(combo, SW_HIDE);
        SendMessageA(combo, ROW_CB_RESETCONTENT, 0, 0);
        WCHAR const* text = entry != nullptr ? entry->Name : u"";
        // Without computer players the list has no item for this entry, so the row is shown as
        // Open.
        if (Is_AI_Entry(entry) && !ai) text = Label("GUI:Open");
        // A guest cannot change slots, so his list holds just the current occupant.
        if (guest) {
            Add_Entry_Item(combo, text, entry);
        } else {
            if (Is_Real_Player_Entry(entry)) Add_Entry_Item(combo, entry->Name, entry);
            // The host's own row lists only himself, which keeps him from closing his slot or
            // giving it away.
            if (std::u16string_view(text) != std::u16string_view(own)) {
                if (i < open_limit && !out_of_range) Add_Entry_Item(combo, Label("GUI:Open"), LobbyOpenEntry);
                if (i == LobbyObserverSlot)
                    Add_Entry_Item(combo, Label("GUI:OpenObserver"), LobbyObserverEntry);
                Add_Entry_Item(combo, Label("GUI:Closed"), LobbyClosedEntry);
                if (ai && !out_of_range) {
                    Add_Entry_Item(combo, Label("GUI:AIEasy"), LobbyEasyAIEntry);
                    Add_Entry_Item(combo, Label("GUI:AINormal"), LobbyNormalAIEntry);
                    Add_Entry_Item(combo, Label("GUI:AIHard"), LobbyHardAIEntry);
                }
            }
        }
        SendMessageA(combo, ROW_CB_FINDPREFIXW, WPARAM(-1), LPARAM(text));
        if (shown) ShowWindow(combo, SW_SHOW);
    }
}

void Update_Country_Flags(HWND dialog) {
    if (dialog == nullptr) return;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        HWND const picture = GetDlgItem(dialog, Player_Flag_ID(i));
        if (picture != nullptr) OwnerDraw::Set_Control_Image(picture, Country_Flag(Slot_Country(i)));
    }
}

void Refresh_Slot_Colors(HWND dialog) {
    if (dialog == nullptr) return;
    // With no players in the lobby, or a name not found in the slots, local is -1: the first step
    // is skipped and the loop sets every row.
    int const local =
        Session.LobbyPlayers.Count() > 0 ? Find_Slot_By_Name(Session.LobbyPlayers[0]->Name) : -1;
    if (Valid(local)) Select_Color_Combo(dialog, Player_Color_Combo_ID(local), Slot_Color(local));
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (i != local) Select_Color_Combo(dialog, Player_Color_Combo_ID(i), Slot_Color(i));
}

void Refresh_Slot_Starts(HWND dialog) {
#if TV2_EDITION_QM
    for (int i = 0; i < LOBBY_SLOTS; i++) Select_Start_Combo(dialog, Player_Start_Combo_ID(i), Slot_Start(i));
#else
    (void)dialog;
#endif
}

void Refresh_Slot_Teams(HWND dialog) {
#if TV2_EDITION_QM
    for (int i = 0; i < LOBBY_SLOTS; i++) Select_Team_Combo(dialog, Player_Team_Combo_ID(i), Slot_Team(i));
#else
    (void)dialog;
#endif
}

void Refresh_Slot_Images(HWND dialog) {
    if (dialog == nullptr) return;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        NodeNameType const* const entry = Slots[i];
        char const* image = nullptr;
        // The host test comes first, so the host's row keeps the host picture even when he has
        // accepted. Computer players always count as accepted, and the remaining rows end with a
        // null image, which clears the picture.
        if (Is_Real_Player_Entry(entry) && Is_Host_Name(entry->Name))
            image = LOBBY_HOST_IMAGE;
        else if (Is_AI_Entry(entry) || (entry != nullptr && entry->Accepted == 1))
            image = LOBBY_ACCEPT_IMAGE;
        Set_Picture(dialog, STATUS_PICTURE + i, image);
    }
}

namespace {
void Select_Side_Combos(HWND dialog) {
    for (int i = 0; i < LOBBY_SLOTS; i++) Select_Side_Combo(dialog, Player_Side_Combo_ID(i), Slot_Country(i));
}

// Moves the last list into old, builds the new one and reports a difference. Each call replaces
// the snapshot, so a second call with nothing changed in between returns false; the answer must be
// acted on at once. Both buffers must hold SLOT_LIST_LENGTH bytes.
bool List_Step(char* now, char* old, void (*build)(char*, int)) {
    std::memcpy(old, now, SLOT_LIST_LENGTH);
    build(now, SLOT_LIST_LENGTH);
    return std::strcmp(now, old) != 0;
}
} // namespace

void Refresh_Slot_Settings(HWND dialog, bool full) {
    if (dialog == nullptr) return;
    // A full refresh sets everything and leaves the snapshots alone, so the next partial one still
    // compares against the lists of the last partial refresh.
    if (full) {
        Refill_Slot_Combos(dialog);
        Update_Country_Flags(dialog);
        Select_Side_Combos(dialog);
        Refresh_Slot_Colors(dialog);
        Refresh_Slot_Starts(dialog);
        Refresh_Slot_Teams(dialog);
        Refresh_Slot_Images(dialog);
#if TV2_EDITION_QM
        if (Session.GameMode != nullptr) Session.GameMode->RefreshLobbyDialog(dialog);
#endif
        return;
    }
#if TV2_EDITION_QM
    if (Session.GameMode != nullptr) Session.GameMode->RefreshLobbyDialog(dialog);
#endif
    Refresh_Slot_Images(dialog);
    std::memcpy(SlotNamesOld, SlotNames, sizeof SlotNames);
    Get_Slot_Names(SlotNames, SLOT_NAMES_LENGTH);
    // Refilling empties every slot combo, which would disturb a player using one, so it happens
    // only when the names have changed.
    if (std::u16string_view(SlotNames) != std::u16string_view(SlotNamesOld)) Refill_Slot_Combos(dialog);
    Update_Country_Flags(dialog);
    if (List_Step(SlotCountries, SlotCountriesOld, Slot_Country_List)) Select_Side_Combos(dialog);
    if (List_Step(SlotColors, SlotColorsOld, Slot_Color_List)) Refresh_Slot_Colors(dialog);
#if TV2_EDITION_QM
    if (List_Step(SlotStarts, SlotStartsOld, Slot_Start_List)) Refresh_Slot_Starts(dialog);
    if (List_Step(SlotTeams, SlotTeamsOld, Slot_Team_List)) Refresh_Slot_Teams(dialog);
#endif
}

// Changing slots -------------------------------------------------------------------------------

void Change_Slot_Type(HWND dialog, int id, NodeNameType* entry, int mode) {
    // The combo must already show entry when this runs. Mode 0 changes only this machine, mode 1
    // also removes a displaced player and sends the slot names, and mode 2 further redraws the
    // users and sends the game options. Callers that loop over slots pass 0 or 1 and do that last
    // step once at the end.
    int const slot = Control_Slot(id);
    if (!Valid(slot)) return;
    NodeNameType* const old = Slots[slot];
    GameOptionsType& o = Session.Options;
    // 1. No computer player beside an observer place or while the player observes.
    if (Is_AI_Entry(entry) && slot != LobbyObserverSlot) {
        bool refused = Game::ObserverMode != 0;
        // Slot 0 is left out because an observing host there has a normal player entry.
        if (LobbyObserverSlot > 0 && Valid(LobbyObserverSlot) && Is_Observer_Entry(Slots[LobbyObserverSlot]))
            refused = true;
        if (refused) {
            PMessagePrintf(-1, u"TXT_NO_AI_WITH_OBSERVER");
            // The combo already shows the refused choice and has to be put back. A computer player
            // cannot be chosen again here, so in its place Closed is selected.
            Select_Combo_By_Data(dialog, id, Is_AI_Entry(old) ? intptr_t(LobbyClosedEntry) : intptr_t(old));
            return;
        }
    }
    // 2. An observer place closes every computer slot.
    if (entry != nullptr && entry == LobbyObserverEntry) {
        bool closed = false;
        for (int i = 0; i < LOBBY_SLOTS; i++) {
            if (i == slot || !Is_AI_Entry(Slots[i])) continue;
            Select_Combo_By_Data(dialog, Slot_Control_Id(i), intptr_t(LobbyClosedEntry));
            // The nested call passes Closed, which enters neither this branch nor the refusal
            // above, so it goes only one level deep. Mode 0 keeps it from sending the names for
            // each closed slot.
            Change_Slot_Type(dialog, Slot_Control_Id(i), LobbyClosedEntry, 0);
            closed = true;
        }
        if (closed) PMessagePrintf(-1, u"TXT_OBSERVER_BOOTED_AI");
    }
    // 3, 4.
    if (entry == old) return;
    // From here on Slots holds the new occupant, so the names sent below already include it; old
    // is the only trace of the former one and decides what has to be undone.
    Slots[slot] = entry;
    // 5. A displaced player is removed and the guests learn the new slots.
    if (mode >= 1) {
        // Only a placeholder or null pushes a player out. If another player's entry takes the
        // slot, nobody is rejected.
        if ((entry == nullptr || Is_Placeholder_Entry(entry)) && Is_Real_Player_Entry(old)) Reject_Join(old);
        Send_Slot_Names();
    }
    // 6. The observer look.
    bool look_changed = false;
    int const side = Player_Side_Combo_ID(slot), color = Player_Color_Combo_ID(slot);
    if (Is_Observer_Entry(entry)) {
        // The lists are filled before anything is selected in them, and the selections come before
        // Update_Slot_Controls, which may set them again for the state of the row.
        Fill_Observer_Combo(dialog, side);
        SendDlgItemMessageA(dialog, id, ROW_OBSERVER_LOOK, 1, 0);
        Fill_Random_Color_Combo(dialog, color);
        Select_Color_Combo(dialog, color, 8);
#if TV2_EDITION_QM
        Fill_Random_Start_Combo(dialog, Player_Start_Combo_ID(slot));
        Fill_Random_Start_Combo(dialog, Player_Team_Combo_ID(slot));
#endif
        Update_Slot_Controls(dialog, slot, false);
        Clear_AI_Values(slot, false);
        look_changed = true;
    } else if (Is_Observer_Entry(old)) {
        // Undoes the observer look: the side, start and team lists get their normal choices back,
        // and all stored computer values return to -1.
        Fill_Side_Combo(dialog, side);
        SendDlgItemMessageA(dialog, id, ROW_OBSERVER_LOOK, 0, 0);
        Fill_Random_Color_Combo(dialog, color);
        Select_Color_Combo(dialog, color, -2);
#if TV2_EDITION_QM
        Fill_Start_Combo(dialog, Player_Start_Combo_ID(slot));
        Fill_Team_Combo(dialog, Player_Team_Combo_ID(slot));
#endif
        Update_Slot_Controls(dialog, slot, false);
        Clear_AI_Values(slot, true);
        look_changed = true;
    }
    // 7. A computer player's values.
    if (Is_AI_Entry(entry)) {
        Update_Slot_Controls(dialog, slot, true);
        // The difficulty follows from which of the computer entries was chosen. Country, colour
        // and start begin at -2, and the team comes from the mode.
        o.AIDifficulties[slot] = Get_AI_Difficulty(entry);
        o.AICountries[slot] = -2;
        o.AIColors[slot] = -2;
#if TV2_EDITION_QM
        o.AIStartLocations[slot] = -2;
        o.AITeams[slot] = Session.GameMode != nullptr ? Session.GameMode->TeamChoiceLimit() : -2;
#endif
    } else if (Is_AI_Entry(old)) {
        Update_Slot_Controls(dialog, slot, false);
        Clear_AI_Values(slot, true);
    }
    // 9.
    Apply_Mode_Teams(slot);
    // 10.
    if (Is_AI_Entry(entry) || Is_AI_Entry(old) || look_changed) {
        // The count can change only when a computer player or an observer place came or went, so a
        // change between Open and Closed skips the recount and the messages.
        o.AIPlayers = Count_AI_Slots();
        if (mode == 2) {
            Net2DisplayUsers();
            PumpGameopts(true, false);
        }
    }
}

bool Reset_AI_Slots(HWND dialog) {
    bool changed = false;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        // Goes by what the combo shows, not by Slots. The slot combo's selection is left as it is
        // and the guests are not told; the return value lets the caller know that something
        // changed.
        if (!Is_AI_Entry(Combo_Selected_Entry(dialog, Slot_Control_Id(i)))) continue;
        Slots[i] = Free_Place(i);
        Update_Slot_Controls(dialog, i, false);
        Clear_AI_Values(i, false);
        changed = true;
    }
    return changed;
}

void Show_Slot_Controls(HWND dialog, int first, int count) {
    // Taken before first is raised to 0, so a negative start shortens the range: first -1 with
    // count 3 shows rows 0 and 1.
    int last = first + count;
    if (first < 0) first = 0;
    if (last > LOBBY_SLOTS) last = LOBBY_SLOTS;
    for (int i = first; i < last; i++) {
        Show(dialog, STATUS_PICTURE + i, true);
        Show(dialog, Slot_Control_Id(i), true);
        Show(dialog, Player_Flag_ID(i), true);
        Show(dialog, Player_Side_Combo_ID(i), true);
        // An observer's row shows its flag and side but not colour, start or team, matching
        // Update_Slot_Controls.
        bool const observer = Is_Observer_Entry(Slots[i]);
        Show(dialog, Player_Color_Combo_ID(i), !observer);
#if TV2_EDITION_QM
        Show(dialog, Player_Start_Combo_ID(i), !observer);
        Show(dialog, Player_Team_Combo_ID(i), !observer);
#endif
    }
}

void Hide_Slot_Controls(HWND dialog, int first) {
    if (first < 0) first = 0;
    for (int i = first; i < LOBBY_SLOTS; i++) {
        // The observer row stays in view even beyond the map's rows: with the observer in row 7,
        // hiding from row 4 removes rows 4 to 6.
        if (i == LobbyObserverSlot) continue;
        // Start and team ids are listed in every edition; where the dialog has no such control,
        // Show passes over it.
        for (int id : {STATUS_PICTURE + i, Slot_Control_Id(i), Player_Flag_ID(i), Player_Side_Combo_ID(i),
                       Player_Color_Combo_ID(i), Player_Start_Combo_ID(i), Player_Team_Combo_ID(i)})
            Show(dialog, id, false);
    }
}

void Change_Slot_Range(HWND dialog, int first, int count) {
    for (int i = first < 0 ? 0 : first; i < first + count && i < LOBBY_SLOTS; i++) {
        NodeNameType* const entry = Combo_Selected_Entry(dialog, Slot_Control_Id(i));
        if (Is_Real_Player_Entry(entry) || Is_AI_Entry(entry)) {
            // Players and computer players keep their slots as the map grows. The entry selected
            // in the combo is applied again, which brings Slots into line with it.
            Change_Slot_Type(dialog, Slot_Control_Id(i), entry, 0);
        } else if (i != LobbyObserverSlot) {
            // Anything else becomes Open below the slot limit and Closed above it, except the
            // observer place, which keeps its entry.
            NodeNameType* const place = Free_Place(i);
            Select_Combo_By_Data(dialog, Slot_Control_Id(i), intptr_t(place));
            Change_Slot_Type(dialog, Slot_Control_Id(i), place, 0);
        }
    }
    Show_Slot_Controls(dialog, first, count);
    Net2DisplayUsers();
    PumpGameopts(true, false);
}

// Mode 1 makes each change remove the player who sat in the slot. Despite the name, a row below
// the slot limit becomes Open and not Closed; it is hidden all the same.
void Close_Slots_From(HWND dialog, int first) {
    for (int i = first < 0 ? 0 : first; i < LOBBY_SLOTS; i++) {
        if (i == LobbyObserverSlot) continue;
        NodeNameType* const place = Free_Place(i);
        Select_Combo_By_Data(dialog, Slot_Control_Id(i), intptr_t(place));
        Change_Slot_Type(dialog, Slot_Control_Id(i), place, 1);
    }
    Hide_Slot_Controls(dialog, first);
    Net2DisplayUsers();
    PumpGameopts(true, false);
}

void Clear_Observer_Slots(HWND dialog) {
    // Either there is no observer place or the host holds it himself, so observer entries in other
    // rows have to go. Slot 0 is the host and is not examined.
    if (LobbyObserverSlot == -1 || LobbyObserverSlot == 0) {
        bool changed = false;
        for (int i = 1; i < LOBBY_SLOTS; i++) {
            if (!Is_Observer_Entry(Slots[i])) continue;
            NodeNameType* const place = Free_Place(i);
            Select_Combo_By_Data(dialog, Slot_Control_Id(i), intptr_t(place));
            Change_Slot_Type(dialog, Slot_Control_Id(i), place, 1);
            changed = true;
        }
        if (changed && LobbyObserverSlot == 0) Set_Slot_Country(dialog, Player_Side_Combo_ID(0));
    } else if (Valid(LobbyObserverSlot)) {
        int const slot = LobbyObserverSlot;
        NodeNameType* const e = Slots[slot];
        int const n = Visible_Slot_Limit();
        Show_Observer_Slot_Controls(dialog);
        // Applying the same entry again closes the computer slots beside an Observer place.
        if (slot <= n) {
            Change_Slot_Type(dialog, Slot_Control_Id(slot), e, 1);
        } else if (Is_Observer_Entry(e) || e == LobbyClosedEntry || e == LobbyWaitingEntry) {
            if (e == LobbyObserverEntry) Change_Slot_Type(dialog, Slot_Control_Id(slot), e, 1);
        } else {
            // The map has no start position for this row, so a computer player, a normal player or
            // an Open place cannot remain. Mode 1 also removes a player who was sitting there.
            Select_Combo_By_Data(dialog, Slot_Control_Id(slot), intptr_t(LobbyClosedEntry));
            Change_Slot_Type(dialog, Slot_Control_Id(slot), LobbyClosedEntry, 1);
            Set_Slot_Country(dialog, Player_Side_Combo_ID(slot));
        }
    }
    Net2DisplayUsers();
    PumpGameopts(true, false);
}

void Change_Scenario_Slots(HWND dialog, int old_index, int new_index) {
    int b = Map_Player_Count(new_index);
    // Without computer players the rows above the slot limit could never be filled, so they are
    // not counted.
    if (!AI_Allowed() && b > Lobby_Slot_Limit()) b = Lobby_Slot_Limit();
    // -1 means no map was set before. The dialog starts with all eight rows, so the first map is
    // handled as a change from 8: a map for 4 gives d = -4 and closes the rows from 4 on.
    if (old_index == -1) {
        LobbySlotCount = LOBBY_SLOTS;
        LobbyExtraSlot = 0;
    }
    int d = b - LobbySlotCount;
    int extra = 0;
    if (LobbyObserverSlot == 0 && (AI_Allowed() || b < Lobby_Slot_Limit())) {
        // The step is added only when the extra row is new. For a first map for 4 with an
        // observing host, d goes from -4 to -3 and rows from 4 + 1 = 5 are closed. If a map for 6
        // follows, the extra row already exists, d is 2, and rows 5 and 6 are added.
        if (LobbyExtraSlot == 0 && d + b < 7) d++;
        extra = 1;
    }
    if (old_index == -1 && LobbyObserverSlot == 0) {
        Fill_Observer_Combo(dialog, Player_Side_Combo_ID(0));
        Select_Side_Combo(dialog, Player_Side_Combo_ID(0), -3);
        SendDlgItemMessageA(dialog, Slot_Control_Id(0), ROW_OBSERVER_LOOK, 1, 0);
        Fill_Random_Color_Combo(dialog, Player_Color_Combo_ID(0));
        Select_Color_Combo(dialog, Player_Color_Combo_ID(0), 8);
    }
    if (d > 0) {
        // Starts after the rows of the previous map including its extra row, so it needs the old
        // values of both globals.
        Change_Slot_Range(dialog, LobbySlotCount + LobbyExtraSlot, d);
    } else if (d < 0) {
        Close_Slots_From(dialog, b + extra);
    } else if (b + extra >= 7) {
        // The number of rows stays the same, but the last row is in use and is applied again.
        Change_Slot_Range(dialog, 7, 1);
    }
    Clear_Observer_Slots(dialog);
    if (LobbyObserverSlot == -1 && Session.GameMode != nullptr && Session.GameMode->AreObserversAllowed()) {
        // The mode allows observers and no place is set yet, so the last row becomes it. The call
        // before this cleared old observer entries while there was no place; the second one fits
        // row 7 to the map.
        LobbyObserverSlot = 7;
        Clear_Observer_Slots(dialog);
        char text[64];
        char const* item = Lobby_Entry_Name(Slots[7]);
        char name[NodeNameType::NAME_LENGTH + 1] = {};
        if (Is_Real_Player_Entry(Slots[7])) {
            // The option is narrow text, so characters from 128 up become '?'. The buffer has one
            // byte more than the longest name and starts zeroed, so the copy stays terminated.
            for (int i = 0; Slots[7]->Name[i] != 0 && i < NodeNameType::NAME_LENGTH; i++)
                name[i] = Slots[7]->Name[i] < 128 ? char(Slots[7]->Name[i]) : '?';
            item = name;
        }
        // Gives "O7" followed by the entry's name, cut off at 63 characters if need be.
        std::snprintf(text, sizeof text, "O%d%s", 7, item);
        Send_Host_Option(text);
    }
    // Stored last, because the steps above still need the previous map's counts.
    LobbySlotCount = b;
    LobbyExtraSlot = extra;
}

// Changes only which rows are visible, not the slots themselves. Going from 4 to 6 shows rows 4
// and 5, and going back hides the rows from 4 on. The old count is limited by the session's mode
// and the new one by new_mode.
void Change_Slot_Count(HWND window, int old_count, int new_count, MultiplayerGameMode* new_mode) {
    int const limit = LOBBY_SLOTS;
    if (Session.GameMode != nullptr && !Session.GameMode->IsSkirmishAllowed() && old_count > limit)
        old_count = limit;
    if (new_mode != nullptr && !new_mode->IsSkirmishAllowed() && new_count > limit) new_count = limit;
    if (new_count > old_count) Show_Slot_Controls(window, old_count, new_count - old_count);
    if (new_count < old_count) Hide_Slot_Controls(window, new_count);
    Show_Observer_Slot_Controls(window);
}

// Enabling -------------------------------------------------------------------------------------

void Enable_Player_Combos(HWND dialog, bool enable) {
    if (dialog == nullptr || Session.LobbyPlayers.Count() == 0) return;
    int const slot = Find_Slot_By_Name(Session.LobbyPlayers[0]->Name);
    // The observer row is skipped because its side, colour, start and team combos must stay
    // disabled.
    if (!Valid(slot) || slot == LobbyObserverSlot) return;
    Enable(dialog, Player_Side_Combo_ID(slot), enable);
    Enable(dialog, Player_Color_Combo_ID(slot), enable);
#if TV2_EDITION_QM
    Enable(dialog, Player_Start_Combo_ID(slot), enable);
    Enable(dialog, Player_Team_Combo_ID(slot), enable && Teams_Allowed());
#endif
}

void Enable_Player_Combos() {
    Enable_Player_Combos(Lobby_Slot_Dialog(), true);
}

void Enable_Start_Button() {
    if (WS_Top_Window_ID() != 188) {
        if (HWND const dialog = Lobby_Slot_Dialog()) Enable(dialog, ACCEPT_BUTTON, true);
    }
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType* const p = Session.LobbyPlayers[i];
        // Every player but the host has to accept again. This happens even when no lobby dialog
        // was found for the button.
        if (!Is_Host_Name(p->Name)) p->Accepted = 0;
    }
}

// Keeping list selections -----------------------------------------------------------------------

namespace {
// The first five are the standard Windows list box messages; the last two lie above WM_USER and
// are private to the list control.
enum : UINT {
    KEEP_LB_SETSEL = 389,
    KEEP_LB_SETCURSEL = 390,
    KEEP_LB_GETSEL = 391,
    KEEP_LB_GETCURSEL = 392,
    KEEP_LB_GETCOUNT = 395,
    KEEP_FINDSTRINGEXACTW = 1226,
    KEEP_ISITEMWIDE = 1231,
};

// Brings both kinds of list to wide text, so one dictionary type can serve as memory for either.
WideWstring Kept_Item_Text(HWND list, int index) {
    WideWstring text;
    if (SendMessageA(list, KEEP_ISITEMWIDE, 0, 0) != 0) {
        Get_List_Item_Wide_Text(list, index, text);
    } else {
        Wstring narrow;
        Get_List_Item_Text(list, index, narrow);
        std::u16string wide;
        // The cast to unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
        // 0x00E9 and not 0xFFE9.
        for (char const* c = narrow.get(); *c != 0; ++c) wide += WCHAR((unsigned char)*c);
        text = wide.c_str();
    }
    return text;
}
} // namespace

namespace {
// Narrow characters count signed, wide ones unsigned.
int Hash_Char_Value(char c) {
    // The cast fixes the sign whatever the compiler's plain char is: byte 0xE9 always counts as
    // -23. The narrow and wide hashes of a text therefore agree only when its characters are below
    // 128.
    return static_cast<signed char>(c);
}
int Hash_Char_Value(WCHAR c) {
    return int(c);
}

// Starts with the length, adds position and character, and rotates left by 8 bits each time. "AB"
// starts at 2: 2 + 0 + 65 = 0x43 becomes 0x4300, then adding 1 + 66 gives 0x4343, which becomes
// 0x434300. An empty text gives 0.
template <class Text> unsigned Rotating_Hash(Text const& text) {
    unsigned const length = text.length();
    unsigned h = length;
    for (unsigned i = 0; i < length; i++) {
        h += i + unsigned(Hash_Char_Value(text.get()[i]));
        h = (h << 8) | (h >> 24);
    }
    return h;
}
} // namespace

unsigned Wstring_Hash(Wstring const& text) {
    return Rotating_Hash(text);
}

unsigned Wstring_Hash(WideWstring const& text) {
    return Rotating_Hash(text);
}

unsigned Kept_Text_Hash(WideWstring const& text) {
    return Wstring_Hash(text);
}

// Remembers the selected texts and not their positions, so they can be found again after the list
// was refilled in another order. The memory is not emptied first; new texts are added to what it
// holds.
void LBSaveSelections(HWND list, Dictionary<WideWstring, bool>& memory) {
    if (list == nullptr) return;
    int const count = int(SendMessageA(list, KEEP_LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    LONG const style = GetWindowLongA(list, GWL_STYLE);
    // Bit 8 is LBS_MULTIPLESEL, where each item is asked for its state. Bit 0x4000 is LBS_NOSEL, a
    // list without selections, so nothing is kept for it.
    if ((style & 8) != 0) {
        for (int i = 0; i < count; i++)
            if (SendMessageA(list, KEEP_LB_GETSEL, WPARAM(i), 0) > 0)
                memory.add(Kept_Item_Text(list, i), true);
    } else if ((style & 0x4000) == 0) {
        int const at = int(SendMessageA(list, KEEP_LB_GETCURSEL, 0, 0));
        if (at >= 0) memory.add(Kept_Item_Text(list, at), true);
    }
}

void LBRestoreSelections(HWND list, Dictionary<WideWstring, bool>& memory) {
    if (list == nullptr) return;
    int const count = int(SendMessageA(list, KEEP_LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    LONG const style = GetWindowLongA(list, GWL_STYLE);
    if ((style & 8) != 0) {
        // Items are matched by text, so if several have the same remembered text, all of them are
        // selected. The memory is only read here, while the single-selection branch takes its
        // entry out.
        for (int i = 0; i < count; i++)
            if (memory.contains(Kept_Item_Text(list, i))) SendMessageA(list, KEEP_LB_SETSEL, 1, LPARAM(i));
    } else if ((style & 0x4000) == 0) {
        WideWstring text;
        bool kept = false;
        // A single-selection list has one remembered text, so whichever entry comes out is taken
        // as the right one. A memory holding texts from several lists could give back the wrong
        // one.
        if (!memory.removeAny(text, kept)) return;
        int const at = int(SendMessageA(list, KEEP_FINDSTRINGEXACTW, WPARAM(-1), LPARAM(text.get())));
        // If the remembered item is no longer in the list, the selection is left as the refill
        // made it.
        if (at >= 0) SendMessageA(list, KEEP_LB_SETCURSEL, WPARAM(at), 0);
    }
}
