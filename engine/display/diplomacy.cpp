// The in-game diplomacy dialog: every player with its colour and kills, the boxes that propose or
// break alliances and choose whom the player's messages go to, refreshed four times a second.
#include <cstdio>

#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "gadgets/ui.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "lobby/multiplayer.h"
#include "rules/rules.h"
#include "session/session.h"

// Runs the dialog as a loop on one shared result: Diplomacy_Dialog clears DiplomacyResult, opens
// the window and calls UI::Updated until the window procedure sets a nonzero value. On
// initialisation the procedure sets up the boxes and starts a timer, whose ticks rewrite the rows
// from the live houses. The four tables are indexed by row, which is not always the house index,
// because the player's house and house 0 trade places. A click is therefore mapped back through
// Diplo_Row_House before it sends an alliance event or changes a chat recipient.
int const DiplomacyNameIDs[8] = {1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048};
int const DiplomacyKillsIDs[8] = {1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056};
// Row 0 is the player's own and has neither box, so its entry is -1. A command id comes from
// LOWORD and cannot be -1, so a lookup here yields 1 to 7, or -1 for no match.
int const DiplomacyAllianceIDs[8] = {-1, 1743, 1744, 1745, 1746, 1747, 1748, 1749};
int const DiplomacyChatIDs[8] = {-1, 1750, 1751, 1752, 1753, 1762, 1763, 1764};

namespace {

enum : UINT {
    DIPLO_SET_COLOUR = 1176,
    DIPLO_CONTROL_VALUE = 1253,
    DIPLO_CONTROL_FLAG = 1254,
};

enum {
    DIPLO_DIALOG = 115,
    DIPLO_DONE = 1059,
    DIPLO_CHAT_HEADING = 1061,
    DIPLO_MODE_NAME = 1062,
    DIPLO_ALLY_HEADING = 1431,
    DIPLO_MAP_NAME = 1819,
    DIPLO_TAUNTS = 1840,
    // Base for one flag control per row: rows 1 to 7 use 1755 to 1761, the gap between 1753 and
    // 1762 in the chat ids.
    DIPLO_FLAG = 1754,
    DIPLO_TIMER = 0,
    DIPLO_TIMER_MS = 250,
};

// Zero while the dialog runs; a nonzero value ends the loop in Diplomacy_Dialog.
int DiplomacyResult = 0;

// The expansion's executable gives its own integer format; until it is known both use this.
char const* const DIPLO_KILLS_FORMAT = "%d";

void Diplo_Show(HWND window, int id, bool shown) {
    // A missing control, or the -1 of row 0, gives a null handle and is skipped.
    if (HWND control = GetDlgItem(window, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void Diplo_Enable(HWND window, int id, bool enabled) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void Diplo_Text(HWND window, int id, WCHAR const* text) {
    SendDlgItemMessageA(window, id, UI::MSG_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
}

void Diplo_Check(HWND window, int id, bool checked) {
    CheckDlgButton(window, id, checked ? 1u : 0u);
}

bool Diplo_Net_Session() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

// The defeated player who stays on to watch.
bool Diplo_Watching() {
    return MuteSWLaunches != 0;
}

int Diplo_Player() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// The house a row shows: the player's own in row 0, house 0 in the player's row.
int Diplo_Row_House(int row) {
    // The swap is its own inverse. With player ID 3, row 0 gives house 3, row 3 gives house 0 and
    // row 5 gives house 5. Without a player, rows and houses match.
    int const player = Diplo_Player();
    if (row == 0) return player >= 0 ? player : 0;
    if (row == player) return 0;
    return row;
}

HouseClass* Diplo_House_At(int index) {
    if (index < 0 || index >= Houses.Count()) return nullptr;
    return Houses[index];
}

bool Diplo_Multiplay(HouseClass const* house) {
    return house != nullptr && house->Class != nullptr && house->Class->Multiplay;
}

// The alliance box is offered where each edition's rules say.
bool Ally_Box_Shown(HouseClass const* house) {
    // An observing player gets no alliance boxes. The two editions differ over computer houses:
    // one shows their box but Ally_Box_Disabled greys it, the other hides it here. The house must
    // not be null, which callers check first with Diplo_Multiplay.
    bool const allowed = Rule != nullptr && Rule->AlliesAllowed && PlayerPtr != ObserverPtr;
#if TV2_EDITION_QM
    (void)house;
    return allowed && Session.OnlineGameKind != 2;
#else
    return allowed && house->Is_Human_Player();
#endif
}

bool Ally_Box_Disabled(HouseClass const* house) {
#if TV2_EDITION_QM
    return Diplo_Watching() || !house->Is_Human_Player();
#else
    (void)house;
    return Diplo_Watching();
#endif
}

COLORREF Diplo_Colour(ColorScheme const* scheme) {
    // White stands in when Diplo_Scheme finds no scheme.
    if (scheme == nullptr) return RGB(255, 255, 255);
    RGBClass const rgb = scheme->BaseColor;
    return RGB(rgb.Red, rgb.Green, rgb.Blue);
}

ColorScheme const* Diplo_Scheme(HouseClass const* house) {
    // The order matters: the observer stays light grey even if also marked defeated, and defeat
    // overrides the house's own colour. An index outside ColorSchemes gives null.
    if (house == ObserverPtr) return Fetch_Scheme_By_Name("LightGrey", 53);
    if (house->IsDefeated) return Fetch_Scheme_By_Name("Grey", 53);
    int const index = house->ColorScheme;
    return index >= 0 && index < ColorSchemes.Count() ? ColorSchemes[index] : nullptr;
}

void Diplo_Initialise(HWND window) {
    static WCHAR const empty[] = {0};
    for (int row = 0; row < 8; ++row) {
        Diplo_Text(window, DiplomacyNameIDs[row], empty);
        Diplo_Text(window, DiplomacyKillsIDs[row], empty);
    }
    // These record whether some row offers each kind of box; a column without one loses its
    // heading below.
    bool any_ally = false;
    bool any_chat = false;
    for (int row = 1; row < 8; ++row) {
        // The same swap as Diplo_Row_House, for rows 1 to 7: the player's own row stands for house
        // 0.
        int const h = row == Diplo_Player() ? 0 : row;
        HouseClass* const house = Diplo_House_At(h);
        int const ally = DiplomacyAllianceIDs[row];
        int const chat = DiplomacyChatIDs[row];
        if (!Diplo_Multiplay(house)) {
            for (int id : {DIPLO_FLAG + row, DiplomacyNameIDs[row], ally, chat, DiplomacyKillsIDs[row]}) {
                Diplo_Enable(window, id, false);
                Diplo_Show(window, id, false);
            }
            continue;
        }
        if (Ally_Box_Shown(house)) {
            any_ally = true;
            Diplo_Show(window, ally, true);
            SendDlgItemMessageA(window, ally, DIPLO_CONTROL_VALUE, 1, 0);
            Diplo_Check(window, ally, PlayerPtr != nullptr && PlayerPtr->Is_Ally(house));
            // The tick is the player's side of the alliance and this flag is the other house's
            // side, so the two can differ while just one of them has allied.
            SendDlgItemMessageA(window, ally, DIPLO_CONTROL_FLAG, house->Is_Ally(PlayerPtr) ? 1 : 0, 0);
            Diplo_Enable(window, ally, !Ally_Box_Disabled(house));
        } else {
            Diplo_Show(window, ally, false);
        }
        if (house->Is_Human_Player()) {
            any_chat = true;
            Diplo_Show(window, chat, true);
            if (Diplo_Watching()) {
                Diplo_Check(window, chat, true);
                Diplo_Enable(window, chat, false);
            } else {
                // Recipients are indexed by house, not by row, hence h. The timer refresh leaves
                // this tick alone, so the player's choice stays as clicked.
                Diplo_Check(window, chat, h >= 0 && h < 8 && Session.ChatRecipients[h]);
            }
        } else {
            Diplo_Show(window, chat, false);
        }
    }
    if (!any_ally) Diplo_Show(window, DIPLO_ALLY_HEADING, false);
    if (!any_chat) Diplo_Show(window, DIPLO_CHAT_HEADING, false);
    if (Diplo_Net_Session()) {
        Diplo_Show(window, DIPLO_TAUNTS, true);
        Diplo_Check(window, DIPLO_TAUNTS,
                    Session.Type == GAME_INTERNET ? Session.NXLTaunts : Session.LANTaunts);
    } else {
        Diplo_Show(window, DIPLO_TAUNTS, false);
    }
    // Fills the rows at once instead of leaving them blank until the first tick.
    Map.Update_Diplomacy_Rows(window);
    if (Diplo_Net_Session() && Session.GameMode != nullptr)
        Diplo_Text(window, DIPLO_MODE_NAME, Session.GameMode->Name.get());
    Diplo_Text(window, DIPLO_MAP_NAME, Session.Options.ScenarioDescription);
    SetTimer(window, DIPLO_TIMER, DIPLO_TIMER_MS, nullptr);
}

} // namespace

int Find_Diplomacy_Control(int const (&ids)[8], int id) {
    for (int row = 0; row < 8; ++row) {
        if (ids[row] == id) return row;
    }
    return -1;
}

void RadarDiplomacy::Update_Diplomacy_Row(HWND window, int row, HouseClass* house) {
    if (row < 0 || row >= 8) return;
    static WCHAR const empty[] = {0};
    if (!Diplo_Multiplay(house)) {
        Diplo_Text(window, DiplomacyNameIDs[row], empty);
        Diplo_Text(window, DiplomacyKillsIDs[row], empty);
        return;
    }
    // Taken afresh on each call, so a house defeated while the dialog is open turns grey at the
    // next tick.
    COLORREF const colour = Diplo_Colour(Diplo_Scheme(house));
    WCHAR name[HouseClass::NAME_LENGTH + 1] = {};
    // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9. The extra zeroed element terminates a name of full length.
    for (int i = 0; i < HouseClass::NAME_LENGTH && house->IniName[i] != 0; ++i)
        name[i] = WCHAR(static_cast<unsigned char>(house->IniName[i]));
    Diplo_Text(window, DiplomacyNameIDs[row], name);
    SendDlgItemMessageA(window, DiplomacyNameIDs[row], DIPLO_SET_COLOUR, colour, 0);
    // Row 0 has no alliance or chat box to update.
    if (row != 0) {
        int const ally = DiplomacyAllianceIDs[row];
        if (Diplo_Watching()) Diplo_Enable(window, ally, false);
        if (house->IsDefeated) {
            Diplo_Show(window, ally, false);
        } else {
            // Overwrites the tick with the real alliance state, which is how an accepted alliance
            // event becomes visible.
            Diplo_Check(window, ally, PlayerPtr != nullptr && PlayerPtr->Is_Ally(house));
        }
        SendDlgItemMessageA(window, ally, DIPLO_CONTROL_FLAG, house->Is_Ally(PlayerPtr) ? 1 : 0, 0);
        int const chat = DiplomacyChatIDs[row];
        if (house->IsQuit) {
            Diplo_Show(window, chat, false);
        } else if (Diplo_Watching()) {
            Diplo_Check(window, chat, true);
            Diplo_Enable(window, chat, false);
        }
    }
    char kills[16];
    std::snprintf(kills, sizeof kills, DIPLO_KILLS_FORMAT, Radar_House_Kills(*house));
    WCHAR wide[16] = {};
    // Stops at 15 characters so that the zeroed last element still ends the string.
    for (int i = 0; kills[i] != 0 && i < 15; ++i) wide[i] = WCHAR(kills[i]);
    Diplo_Text(window, DiplomacyKillsIDs[row], wide);
    SendDlgItemMessageA(window, DiplomacyKillsIDs[row], DIPLO_SET_COLOUR, colour, 0);
}

void RadarClass::Update_Diplomacy_Rows(HWND window) {
    HouseClass* player = nullptr;
    // Goes on past the eighth house because the player's house may lie further along.
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr) continue;
        bool const own = house->Is_Player_Control();
        // Passive houses are skipped, except one the player controls.
        if (!own && house->Class != nullptr && house->Class->MultiplayPassive) continue;
        if (own && player == nullptr) player = house;
        // The dialog has eight rows: a house past them is not written.
        if (i < 8) RadarDiplomacy::Update_Diplomacy_Row(window, i, house);
    }
    if (player == nullptr) return;
    int const p = player->ID;
    // Must follow the loop, which wrote each house at its own index. For player ID 3, row 0
    // changes from house 0 to house 3, and row 3 then from house 3 to house 0. For ID 0 the loop's
    // layout already fits.
    RadarDiplomacy::Update_Diplomacy_Row(window, 0, player);
    if (p > 0 && p < 8) RadarDiplomacy::Update_Diplomacy_Row(window, p, Diplo_House_At(0));
}

INT_PTR CALLBACK Diplomacy_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared handler goes first; a nonzero answer from it ends the message here.
    INT_PTR const handled = UI::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    switch (message) {
    case UI::MSG_INIT_DIALOG:
        Diplo_Initialise(window);
        return TRUE;
    case WM_TIMER:
        Map.Update_Diplomacy_Rows(window);
        InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        int const note = HIWORD(wparam);
        if (id == DIPLO_DONE && note == 0) {
            // Stops the refresh before the result lets the loop close the window.
            KillTimer(window, DIPLO_TIMER);
            DiplomacyResult = DIPLO_DONE;
            return TRUE;
        }
        if (note != 0 && note != 1) return FALSE;
        int row = Find_Diplomacy_Control(DiplomacyAllianceIDs, id);
        if (row > 0) {
            // Undoes the click: a box just ticked arrives with note 1 and is unticked again. The
            // alliance changes through the event, and a later refresh shows the outcome.
            Diplo_Check(window, id, note == 0);
            Send_Ally_Event(Diplo_Row_House(row));
            return TRUE;
        }
        row = Find_Diplomacy_Control(DiplomacyChatIDs, id);
        if (row > 0) {
            int const h = Diplo_Row_House(row);
            // Unlike an alliance, this is a session setting and takes effect immediately.
            if (h >= 0 && h < 8) Session.ChatRecipients[h] = note == 1;
            return TRUE;
        }
        if (id == DIPLO_TAUNTS) {
            // Internet and LAN games keep separate taunt settings, matching the choice made when
            // the box was first ticked.
            if (Session.Type == GAME_INTERNET) {
                Session.NXLTaunts = note == 1;
            } else if (Session.Type == GAME_IPX) {
                Session.LANTaunts = note == 1;
            }
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

void DisplayClass::Diplomacy_Dialog(bool) {
    // Must be cleared before the dialog opens, or the DIPLO_DONE left by the previous use would
    // end the loop at once.
    DiplomacyResult = 0;
    HWND const dialog = UI::BeginDialog(DIPLO_DIALOG, Diplomacy_Dialog_Proc, 0);
    IgnoreInput = true;
    if (Keyboard != nullptr) Keyboard->Clear();
    if (dialog != nullptr) {
        UI::FocusOnWindow(dialog);
        while (DiplomacyResult == 0) {
            // A false return from UI::Updated also ends the dialog, as if it had been closed by
            // its button.
            if (!UI::Updated()) DiplomacyResult = DIPLO_DONE;
        }
        UI::EndDialog(dialog);
    }
    // Drops keys pressed during the dialog so that they do not reach the game.
    if (Keyboard != nullptr) Keyboard->Clear();
    // Returns to the scenario's own lock instead of plain false, so a scenario that has locked
    // input keeps it locked. This also runs when the dialog failed to open.
    IgnoreInput = Scen != nullptr && Scen->InputLocked;
    Flag_To_Redraw(2);
}
