// Stand-ins of the dialog controls until their subsystem is built: a tooltip manager that shows
// nothing, no interface dialog open, no fonts of the text styles and no text printed.
#include "foundation/standin.h"
#include "gadgets/gadget.h"
#include "gadgets/textprint.h"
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

char const* GadgetClass::CurrentColorScheme = "";

BitFont* Font_From_TPF(unsigned) {
    STAND_IN("Font_From_TPF");
    return nullptr;
}

void Fancy_Text_Print(unsigned short const*, Surface*, TRect<int> const*, Point2D const*, unsigned, unsigned,
                      unsigned) {
    STAND_IN("Fancy_Text_Print");
}
