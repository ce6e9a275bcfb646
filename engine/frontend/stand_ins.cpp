// Stand-ins of the front end until its subsystem is built: no shell art, no loading screen, no
// input-method fields and no front-end dialogs.
#include "foundation/standin.h"
#include "frontend/ime.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"

void Free_All_Art() {
    STAND_IN("Free_All_Art");
}

void Reload_Art_Set() {
    STAND_IN("Reload_Art_Set");
}

void Title_Screen_Restore(bool) {
    STAND_IN("Title_Screen_Restore");
}

void LoadProgressManager::Destroy() {
    STAND_IN("LoadProgressManager::Destroy");
}

bool OwnerDraw::ServiceIMEMessage(HWND, UINT, WPARAM, LPARAM) {
    STAND_IN("OwnerDraw::ServiceIMEMessage");
    return false;
}

HWND WS_Top_Window() {
    STAND_IN("WS_Top_Window");
    return nullptr;
}
