/*
 * Runs the serial menu as a loop around one integer: the dialog procedure stores the pressed
 * button's id in it, and the loop acts on that id and sets it back to -1. Dialling, answering and
 * the cable test open the port first, since they work on the shared `NullModem`. Once a link
 * stands, `Session` gets the player id and game type, and the host or guest lobby runs. A step
 * that fails before that brings the menu back.
 */
#include "session/serial_menu.h"

#include <windows.h>

#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/lobby.h"
#include "net/nullmgr.h"
#include "net/wmodem.h"
#include "ownerdraw/dialogs.h"
#include "session/serial_session.h"
#include "session/session.h"

namespace {

// The ids from settings to cable have to stay consecutive, because the dialog procedure tests them
// as one range.
enum {
    SERIAL_MENU_DIALOG = 236,
    SERIAL_SETTINGS_BUTTON = 1618,
    SERIAL_DIAL_BUTTON = 1619,
    SERIAL_ANSWER_BUTTON = 1620,
    SERIAL_CABLE_BUTTON = 1621,
    SERIAL_CANCEL_BUTTON = 2,
};

// Port 0, IRQ -1 or baud -1 marks settings that were never filled in, and these are turned down
// before the port is touched. For the rest, a result of 0 from `Detect_Port` counts as usable.
bool Serial_Defaults_Usable() {
    SerialSettingsType const& settings = Session.SerialDefaults;
    if (settings.Port == 0 || settings.IRQ == -1 || settings.Baud == -1) return false;
    return NullModemClass::Detect_Port(&settings) == 0;
}

// The prompts are filled in first, so a message can be shown even when no call has been tried yet.
void Serial_Menu_Tell(char const* label) {
    Use_Modem_Boxes(NullModem);
    if (NullModem.Prompts.Tell != nullptr) NullModem.Prompts.Tell(label);
}

// The port the settings name, opened for the link; false (and told) when it does not open.
bool Open_Serial_Port(SerialSettingsType const& settings) {
    if (Init_Null_Modem(&settings)) return true;
    Serial_Menu_Tell("TXT_SELECT_SETTINGS");
    return false;
}

// `UpdateWindow` makes the main window paint now rather than at its next turn in the queue, so the
// menu's image is gone before the next dialog or a blocking call starts.
void Hide_Serial_Menu(HWND dialog) {
    ShowWindow(dialog, SW_HIDE);
    if (MainWindow != nullptr) {
        InvalidateRect(MainWindow, nullptr, TRUE);
        UpdateWindow(MainWindow);
    }
}

void Show_Serial_Menu(HWND dialog) {
    ShowWindow(dialog, SW_SHOW);
    InvalidateRect(dialog, nullptr, TRUE);
}

// Runs the lobby of the role the link gave; true when a game is to start.
bool Run_Serial_Lobby(bool host) {
    if (host) {
        ModemHost lobby{};
        return lobby.Dialog();
    }
    ModemGuest lobby{};
    return lobby.Dialog();
}

} // namespace

bool Init_Null_Modem(SerialSettingsType const* settings) {
    if (settings == nullptr) return false;
    return NullModem.Init(settings->Port, settings->IRQ, settings->ModemName, settings->Baud, 0, 8, 1) != 0;
}

// With the prefix "*70," and the number "5551234" the result is "*70,5551234". An index that is
// negative or past the list leaves the prefix empty, and a null number leaves the prefix alone.
void Build_Dial_String(SerialSettingsType const& settings, char const* number) {
    char prefix[40] = {};
    int const index = settings.CallWaitStringIndex;
    if (index == 3) {
        // The copy takes the whole array whether or not it holds a terminator. As `prefix` is
        // larger and starts out zeroed, a zero byte always follows the copied text.
        static_assert(sizeof prefix > sizeof settings.CallWaitString, "room for the settings' own prefix");
        std::memcpy(prefix, settings.CallWaitString, sizeof settings.CallWaitString);
    } else if (index >= 0 && index < Session.CallWaitStrings.Count() &&
               Session.CallWaitStrings[index] != nullptr) {
        WideToCharString(prefix, Session.CallWaitStrings[index], int(sizeof prefix) - 1);
    }
    prefix[sizeof prefix - 1] = '\0';
    std::strncpy(DialString, prefix, sizeof DialString - 1);
    size_t const held = std::strlen(DialString);
    // `strncat` writes its terminator after the counted characters, hence the 1 taken off. A
    // number too long for the space left is cut.
    if (number != nullptr) std::strncat(DialString, number, sizeof DialString - 1 - held);
}

// Also called after the settings dialog closes, so the buttons follow the port chosen there.
void Select_Serial_On_INITDIALOG(HWND dialog) {
    BOOL const usable = Serial_Defaults_Usable() ? TRUE : FALSE;
    for (int id : {SERIAL_DIAL_BUTTON, SERIAL_ANSWER_BUTTON, SERIAL_CABLE_BUTTON}) {
        HWND const button = GetDlgItem(dialog, id);
        if (button != nullptr) EnableWindow(button, usable);
    }
}

INT_PTR CALLBACK Select_Serial_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(dialog, message, wparam, lparam))
        return handled;
    if (message == ODM_CREATED) {
        Select_Serial_On_INITDIALOG(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        int const id = LOWORD(wparam);
        // This points at the local `choice` of `Select_Serial_Dialog`, so it is valid only while
        // that function runs. With a null pointer the command is swallowed without effect.
        auto* choice = reinterpret_cast<int*>(tv2port_get_dialog_user(dialog));
        if (choice != nullptr &&
            ((id >= SERIAL_SETTINGS_BUTTON && id <= SERIAL_CABLE_BUTTON) || id == SERIAL_CANCEL_BUTTON))
            *choice = id;
        return TRUE;
    }
    return FALSE;
}

int Select_Serial_Dialog() {
    int choice = -1;
    HWND const dialog = OwnerDraw::Begin_Dialog(SERIAL_MENU_DIALOG, Select_Serial_Dialog_Proc, 0);
    if (dialog == nullptr) return 0;
    tv2port_set_dialog_user(dialog, reinterpret_cast<intptr_t>(&choice));
    if (HiddenSurface != nullptr) {
        RECT place{};
        GetWindowRect(dialog, &place);
        // For a surface 480 high the top edge is (480 - 400) / 2 + 147 = 187; the left edge stays
        // as it was.
        Move_Window(dialog, place.left, (HiddenSurface->Get_Height() - 400) / 2 + 147);
    }
    OwnerDraw::Display_Dialog(dialog);
    // Settings that name no usable port are made first.
    if (!Serial_Defaults_Usable()) choice = SERIAL_SETTINGS_BUTTON;
    int result = 0;
    for (;;) {
        bool ended = false;
        // Messages are pumped until the dialog procedure stores an id. A true return from the
        // handler ends the menu with result 0.
        while (choice < 0) {
            if (OwnerDraw::Dialog_Message_Handler()) {
                ended = true;
                break;
            }
            Title_Screen_Restore(false);
        }
        if (ended || choice == SERIAL_CANCEL_BUTTON) break;
        Hide_Serial_Menu(dialog);
        bool done = false;
        switch (choice) {
        case SERIAL_SETTINGS_BUTTON: {
            if (SerialEdit{}.Dialog(&Session.SerialDefaults)) Session.Write_MultiPlayer_Settings();
            Select_Serial_On_INITDIALOG(dialog);
            break;
        }
        case SERIAL_DIAL_BUTTON: {
            PhoneEdit phone{};
            if (!phone.Dialog()) break;
            int const index = Session.PhoneIndex;
            if (index < 0 || index >= Session.PhoneBook.Count() || Session.PhoneBook[index] == nullptr) break;
            PhoneEntryClass* const entry = Session.PhoneBook[index];
            // An entry with port 0 has no settings of its own and uses the defaults. Either way
            // the pointer leads to data held by `Session`, not to a local: `Dial_Modem` keeps it
            // for a later redial.
            SerialSettingsType* const settings =
                entry->Settings.Port != 0 ? &entry->Settings : &Session.SerialDefaults;
            // A new driver for the new call.
            NullModem.Shutdown();
            if (!Open_Serial_Port(*settings)) break;
            Build_Dial_String(*settings, entry->Number);
            if (!Dial_Modem(settings, false)) break;
            Session.SerialPlayerID = 2;
            Session.Type = GAME_MODEM;
            // Set before the lobby runs, so leaving a modem lobby closes the menu with 0. The
            // cable case sets it after a successful lobby instead, and otherwise returns to the
            // menu.
            done = true;
            result = Run_Serial_Lobby(true) ? 1 : 0;
            if (result == 0) Session.Type = GAME_NORMAL;
            break;
        }
        case SERIAL_ANSWER_BUTTON: {
            NullModem.Shutdown();
            if (!Open_Serial_Port(Session.SerialDefaults)) break;
            if (!Answer_Modem(&Session.SerialDefaults, false)) break;
            Session.SerialPlayerID = 3;
            Session.Type = GAME_MODEM;
            done = true;
            result = Run_Serial_Lobby(false) ? 1 : 0;
            if (result == 0) Session.Type = GAME_NORMAL;
            break;
        }
        case SERIAL_CABLE_BUTTON: {
            if (!Open_Serial_Port(Session.SerialDefaults)) break;
            int const test = Test_Null_Modem();
            if (test == 3) Serial_Menu_Tell("TXT_MODEM_OR_LOOPBACK");
            if (test != 1 && test != 2) break;
            // Test result 1 makes this machine the host with id 0, and 2 makes it the guest with
            // id 1. Dialling uses 2 and answering 3; `Reconnect_Modem` picks its method by these
            // ids.
            Session.SerialPlayerID = test == 1 ? 0 : 1;
            Session.Type = GAME_NULL_MODEM;
            if (Run_Serial_Lobby(test == 1)) {
                result = 2;
                done = true;
            } else {
                Session.Type = GAME_NORMAL;
            }
            break;
        }
        default:
            done = true;
            break;
        }
        if (done) break;
        Show_Serial_Menu(dialog);
        choice = -1;
    }
    OwnerDraw::End_Dialog(dialog);
    return result;
}
