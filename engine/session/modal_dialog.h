// The serial set-up's modal dialogs run the same way: the template opened with its procedure, the
// owner as the dialog's user pointer, the owner's preparation, then the pump until the owner sets
// its result or the game ends.
#pragma once

#include <windows.h>

#include <cstdint>

#include "frontend/ownerdraw.h"
#include "frontend/shell.h"

// Runs template `id` for `owner` (its `Window` and `Result` members); `prepare` fills the dialog
// before it shows. False when the dialog could not be made; otherwise the owner's `Result` says
// how it ended (-1: the game ended first).
template <class Owner, class Prepare>
bool Run_Modal_Dialog(Owner& owner, int id, DLGPROC procedure, Prepare prepare) {
    owner.Result = -1;
    owner.Window = OwnerDraw::Begin_Dialog(id, procedure, 0);
    if (owner.Window == nullptr) return false;
    tv2port_set_dialog_user(owner.Window, reinterpret_cast<intptr_t>(&owner));
    prepare();
    OwnerDraw::Display_Dialog(owner.Window);
    while (owner.Result < 0) {
        if (OwnerDraw::Dialog_Message_Handler()) break;
        Title_Screen_Restore(false);
    }
    tv2port_set_dialog_user(owner.Window, 0);
    OwnerDraw::End_Dialog(owner.Window);
    owner.Window = nullptr;
    return true;
}
