// The game's message box: the template chosen by the number of button texts, the texts put into
// its controls, and the owner-drawn dialog loop until a button answers.
#include "frontend/msgbox.h"

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"

namespace {

bool Has_Text(WCHAR const* text) {
    return text != nullptr && text[0] != 0;
}

// Shows or hides the software cursor until its hide depth is `depth`; bounded, so that a cursor
// that does not count cannot hold the box.
void Restore_Mouse_Depth(int depth) {
    if (MouseCursor == nullptr) return;
    for (int i = 0; i < 1024 && MouseCursor->Get_Mouse_State() < depth; ++i) MouseCursor->Show_Mouse();
    for (int i = 0; i < 1024 && MouseCursor->Get_Mouse_State() > depth; ++i) MouseCursor->Hide_Mouse();
}

void Set_Control_Text(HWND dialog, int id, WCHAR const* text) {
    if (!Has_Text(text)) return;
    HWND const control = GetDlgItem(dialog, id);
    if (control != nullptr) SendMessageA(control, ODM_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
}

} // namespace

int BKMessageBox::Process(WCHAR const* message, WCHAR const* button1, WCHAR const* button2,
                          WCHAR const* button3, bool) {
    int result = -1;
    int const depth = MouseCursor != nullptr ? MouseCursor->Get_Mouse_State() : 0;
    Darken_Surface(nullptr, true);
    int const id = Has_Text(button3)   ? MESSAGE_BOX_THREE_BUTTONS
                   : Has_Text(button2) ? MESSAGE_BOX_TWO_BUTTONS
                                       : MESSAGE_BOX_ONE_BUTTON;
    HWND const dialog = OwnerDraw::Begin_Dialog(id, Message_Box_Proc, 0);
    if (dialog != nullptr) {
        tv2port_set_dialog_user(dialog, reinterpret_cast<intptr_t>(&result));
        Set_Control_Text(dialog, MESSAGE_BOX_TEXT, message);
        Set_Control_Text(dialog, MESSAGE_BOX_FIRST, button1);
        Set_Control_Text(dialog, MESSAGE_BOX_SECOND, button2);
        Set_Control_Text(dialog, MESSAGE_BOX_THIRD, button3);
        OwnerDraw::Display_Dialog(dialog);
        if (!Has_Text(button1) && !Has_Text(button2) && !Has_Text(button3)) {
            result = 0;
        } else {
            Restore_Mouse_Depth(0);
            while (result < 0) {
                if (OwnerDraw::Dialog_Message_Handler()) break;
                if (!GameActive) Title_Screen_Restore(false);
            }
        }
        // The result lives on this stack: the dialog must not reach it once the box is gone.
        tv2port_set_dialog_user(dialog, 0);
        OwnerDraw::End_Dialog(dialog);
    }
    Restore_Mouse_Depth(depth);
    return result;
}

INT_PTR CALLBACK Message_Box_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam))
        return handled;
    switch (message) {
    case WM_MOVING:
        return On_WM_MOVING(window, wparam, lparam) ? TRUE : FALSE;
    case WM_COMMAND:
        Message_Box_On_WM_COMMAND(window, LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
        break;
    default:
        break;
    }
    return 0;
}

void Message_Box_On_WM_COMMAND(HWND window, int id, HWND, UINT notify_code) {
    if (notify_code != 0) return;
    int* const result = reinterpret_cast<int*>(tv2port_get_dialog_user(window));
    if (result == nullptr) return;
    switch (id) {
    case MESSAGE_BOX_FIRST:
        *result = 0;
        break;
    case IDOK:
    case IDCANCEL:
        *result = 1;
        break;
    case MESSAGE_BOX_THIRD:
        *result = 2;
        break;
    default:
        break;
    }
}
