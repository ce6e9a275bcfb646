// Stand-ins of the dialog controls until their subsystem is built: no interface dialog open.
#include "foundation/standin.h"
#include "gadgets/ui.h"
#include "frontend/winstub.h"
#include "graphics/videomode.h"

HWND g_TopWindow = nullptr;

// A plain modeless dialog of the template stands in for the owner-drawn one.
HWND UI::BeginDialog(int id, DLGPROC procedure, LPARAM value) {
    STAND_IN("UI::BeginDialog");
    HWND const dialog =
        CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(id), MainWindow, procedure, value);
    if (dialog == nullptr) return nullptr;
    g_TopWindow = dialog;
    SendMessageA(dialog, MSG_INIT_DIALOG, 0, 0);
    return dialog;
}

void UI::FocusOnWindow(HWND window) {
    STAND_IN("UI::FocusOnWindow");
    SetFocus(window);
}

// One pass over the waiting messages; a quit message is put back for the caller's own loop.
bool UI::Updated() {
    STAND_IN("UI::Updated");
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    Sleep(1);
    return true;
}

void UI::EndDialog(HWND dialog) {
    STAND_IN("UI::EndDialog");
    if (dialog == nullptr) return;
    if (g_TopWindow == dialog) g_TopWindow = nullptr;
    DestroyWindow(dialog);
}

INT_PTR UI::Default_Dialog_Proc(HWND, UINT, WPARAM, LPARAM) {
    STAND_IN("UI::Default_Dialog_Proc");
    return 0;
}
