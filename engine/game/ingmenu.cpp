// The in-game menu: the dialogs that buttons, keys and events ask for between two frames, and
// what their answers turn into.
#include <cstdio>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ingame.h"
#include "frontend/options.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "lobby/lobby.h"
#include "session/queue.h"
#include "session/session.h"

namespace Game {
// The player only watches the game.
int ObserverMode = 0;
} // namespace Game

namespace {

enum : int {
    MENU_NONE = 0,
    MENU_OPTIONS = 1,
    MENU_SURRENDER = 2,
    MENU_ABORT = 3,
    MENU_KEYBOARD = 4,
    MENU_CONTROLS = 5,
    MENU_SOUND = 6,
    MENU_FIND_PAGE = 7,
    MENU_DIPLOMACY = 8,
    MENU_OBJECTIVES = 9,
};

bool Player_Leaving() {
    return PlayerPtr != nullptr && (PlayerPtr->IsToDie || PlayerPtr->IsToWin || PlayerPtr->IsToLose);
}

// The player's house blows itself up; dropped without a word when the outgoing list is full.
void Queue_Destruct() {
    OutList.Add(EventClass(PlayerPtr != nullptr ? PlayerPtr->ID : -1, EVENT_DESTRUCT));
}

void Surrender() {
    if (Game::ObserverMode != 0) {
        Queue_Exit();
        return;
    }
    if (PlayerPtr != nullptr && (PlayerPtr->IsDefeated || Player_Leaving())) return;
    if (!Surrender_Dialog(StringTable::LoadString("TXT_SURRENDER"))) return;
    Queue_Destruct();
    Queue_Exit();
    _special_dialog_flag = false;
}

void Abort() {
    switch (Abort_Dialog()) {
    case 2:
        Queue_Exit();
        break;
    case 3:
        Queue_Destruct();
        _special_dialog_flag = false;
        Queue_Exit();
        break;
    case 4:
        Queue_Destruct();
        _special_dialog_flag = false;
        break;
    case 5:
        PlayerRestarts = true;
        break;
    default:
        break;
    }
}

// A dialog that may hand over: the menu closes when it leaves its own request in place.
void Hand_Over(int request) {
    if (SpecialDialog == request) SpecialDialog = MENU_NONE;
}

} // namespace

// The online service's paging screen is not part of this engine.
void DoFindPage() {
    std::fprintf(stderr, "tv2-native: unrecovered %s reached\n", "DoFindPage");
}

void Ingame_Menu_Dialog() {
    if (SpecialDialog == MENU_NONE) return;
    if (Session.Type != GAME_NORMAL) {
        if (Player_Leaving()) {
            SpecialDialog = MENU_NONE;
            return;
        }
        if (!_special_dialog_flag) {
            if (PlayerPtr == nullptr || !PlayerPtr->IsDefeated) {
                SpecialDialog = MENU_NONE;
                return;
            }
            _special_dialog_flag = true;
        }
    }

    Pause_Scenario();
    if (MouseCursor != nullptr) {
        MouseCursor->Release_Mouse();
        while (MouseCursor->Get_Mouse_State() < 0) MouseCursor->Show_Mouse();
    }
    RB_Dialog_Screen(true);

    while (SpecialDialog != MENU_NONE) {
        switch (SpecialDialog) {
        case MENU_OPTIONS:
            Game_Options_Dialog();
            Hand_Over(MENU_OPTIONS);
            break;
        case MENU_SURRENDER:
            Surrender();
            SpecialDialog = MENU_NONE;
            break;
        case MENU_ABORT:
            Abort();
            SpecialDialog = MENU_NONE;
            break;
        case MENU_KEYBOARD:
            Options.Hotkey_Dialog();
            SpecialDialog = MENU_CONTROLS;
            break;
        case MENU_CONTROLS:
            GameControlsClass::Dialog();
            if (SpecialDialog == MENU_CONTROLS) SpecialDialog = MENU_OPTIONS;
            break;
        case MENU_SOUND:
            SoundControlsClass::Dialog();
            SpecialDialog = MENU_CONTROLS;
            break;
        case MENU_FIND_PAGE:
            DoFindPage();
            SpecialDialog = MENU_NONE;
            break;
        case MENU_DIPLOMACY:
            Map.Diplomacy_Dialog(true);
            Hand_Over(MENU_DIPLOMACY);
            break;
        case MENU_OBJECTIVES:
            Restate_Mission(Scen);
            Hand_Over(MENU_OBJECTIVES);
            break;
        default:
            // A request no dialog answers closes the menu.
            SpecialDialog = MENU_NONE;
            break;
        }
    }

    RB_Dialog_Screen(false);
    UpdateWindow(MainWindow);
    if (MouseCursor != nullptr) {
        if (Scen != nullptr && Scen->InputLocked) MouseCursor->Hide_Mouse();
        MouseCursor->Capture_Mouse();
    }
    Session.Resume();
    Resume_Scenario();
}
