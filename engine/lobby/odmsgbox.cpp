// The owner-drawn message box: the kind's template and buttons, the text, and the modal wait on
// the dialog stack with the caller's idle routine.
#include "lobby/odmsgbox.h"

#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/odmessages.h"

namespace {

bool (*Box_Idle)() = nullptr;

// The caller's idle routine, and the end of every wait when the application closes: nothing else
// would close the box then.
bool Box_Stop() {
    if (Box_Idle != nullptr && Box_Idle()) return true;
    return ReadyToQuit != 0;
}

// The dialog stack's modal wait, with the front end's message handling: the dialog keys (Enter,
// Escape) and the owner-drawn controls' pointer handling reach the box. No game frame runs; the
// idle routine is the caller's way to keep its work going.
int Wait_For_Box(HWND box) {
    SetForegroundWindow(box);
    SendMessageA(box, WM_DIALOG_MODAL, 0, 1);
    ShowWindow(box, SW_SHOW);
    while (WS_Has_Dialog(box)) {
        if (Box_Stop()) {
            WS_Destroy_Dialog(box, IDCANCEL);
            break;
        }
        if (!g_PlayingNetGame) Title_Screen_Restore(false);
        Windows_Message_Handler();
        Sleep(0);
    }
    return WS_Last_Response();
}

void Show_Box_Button(HWND box, int id) {
    HWND const button = GetDlgItem(box, id);
    if (button != nullptr) ShowWindow(button, SW_SHOW);
}

// The kind's buttons, shown before the box is prepared: the layout places and animates only the
// controls that are visible then.
void Show_Box_Buttons(HWND box, int type) {
    switch (type) {
    case OD_BOX_YES_NO:
        Show_Box_Button(box, OD_BOX_YES);
        Show_Box_Button(box, OD_BOX_NO);
        break;
    case OD_BOX_OK_CANCEL:
        Show_Box_Button(box, IDOK);
        Show_Box_Button(box, IDCANCEL);
        break;
    case OD_BOX_OK:
        Show_Box_Button(box, IDOK);
        break;
    default:
        break;
    }
}

} // namespace

int ODMessageBox_Template(int type, bool flag) {
    if (flag) return OD_BOX_TEMPLATE_OTHER;
    switch (type) {
    case OD_BOX_OK_CANCEL:
        return OD_BOX_TEMPLATE_OK_CANCEL;
    case OD_BOX_OK:
        return OD_BOX_TEMPLATE_OK;
    case OD_BOX_YES_NO:
        return OD_BOX_TEMPLATE_YES_NO;
    default:
        return OD_BOX_TEMPLATE_OTHER;
    }
}

int ODMessageBox(WCHAR const* text, int type, bool (*idle)(), bool flag) {
    if (text == nullptr || text[0] == 0) return 0;
    HWND const box = OwnerDraw::Begin_Dialog(ODMessageBox_Template(type, flag), ODMessageBox_Proc, type);
    if (box == nullptr) return 0;
    if (type == OD_BOX_OK && flag) Move_Default_Button_Owner(GetDlgItem(box, IDOK));
    SendDlgItemMessageA(box, OD_BOX_TEXT, ODM_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    OwnerDraw::Display_Dialog(box);
    // A box opened from an idle routine keeps the outer box's routine for after it closes.
    bool (*const outer)() = Box_Idle;
    Box_Idle = idle;
    int const answer = Wait_For_Box(box);
    Box_Idle = outer;
    return answer;
}

INT_PTR CALLBACK ODMessageBox_Proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        if (auto const* record = reinterpret_cast<DialogCreateParam const*>(lparam))
            Show_Box_Buttons(box, int(record->Value));
        break;
    case WM_DESTROY:
        // Closed by the dialog stack, which already took it off the modeless list and the count.
        return 0;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        if (HIWORD(wparam) != 0) return 0;
        if (id == IDOK || id == IDCANCEL || id == OD_BOX_YES || id == OD_BOX_NO) {
            WS_Destroy_Dialog(box, id);
            return 1;
        }
        return 0;
    }
    default:
        break;
    }
    if (OwnerDraw::Default_Dialog_Proc(box, message, wparam, lparam) != 0) return 1;
    return message == WM_PAINT ? 1 : 0;
}
