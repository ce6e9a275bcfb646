// Stand-ins of the dialog controls until their subsystem is built: a tooltip manager that shows
// nothing, and no interface dialog open.
#include "foundation/standin.h"
#include "gadgets/tooltip.h"
#include "gadgets/ui.h"

ToolTipManager::ToolTipManager(HWND window) : Window(window), IsActive(true) {
    STAND_IN("ToolTipManager");
}

ToolTipManager::~ToolTipManager() {}

void ToolTipManager::Message_Handler(MSG*) {}

void ToolTipManager::Activate(bool on) {
    IsActive = on;
}

HWND g_TopWindow = nullptr;

void UI::EndDialog(HWND) {
    STAND_IN("UI::EndDialog");
}
