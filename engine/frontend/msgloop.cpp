// The message pump: each pending message is offered to the tooltips, the modeless dialogs, the
// accelerator tables and the intercept hook, in that order, before it is dispatched.
#include "frontend/msgloop.h"

#include <cstring>

#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "graphics/videomode.h"
#include "input/recorder.h"

// Empties the queue without blocking: a message is peeked first and then taken, and the pump
// returns once none is waiting. The two lists are registries that other code fills and clears
// through the Add and Remove functions, and the first taker of a message ends the search. They
// store plain handles, so an entry stays until its owner removes it.
DynamicVectorClass<HWND> _ModelessDialogs;
DynamicVectorClass<AcceleratorTracker> _Accelerators;
bool (*Message_Intercept_Handler)(MSG& message) = nullptr;
int MessageLoopCount = 0;

void Windows_Message_Handler() {
    if (MainWindow == nullptr) return;
    ++MessageLoopCount;
    MSG message{};
    while (Peek_Windows_Message(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        // The peek leaves the message queued, so this call is what takes it off. A false answer
        // ends the drain at once, with the message not dispatched.
        if (!Get_Windows_Message(&message, nullptr, 0, 0)) return;
        if (ToolTips != nullptr) ToolTips->Message_Handler(&message);
        bool consumed = false;
        for (int i = 0; i < _ModelessDialogs.Count() && !consumed; ++i)
            consumed = IsDialogMessageA(_ModelessDialogs[i], &message) != FALSE;
        for (int i = 0; i < _Accelerators.Count() && !consumed; ++i)
            consumed =
                TranslateAcceleratorA(_Accelerators[i].Window, _Accelerators[i].Accelerator, &message) != 0;
        if (!consumed && Message_Intercept_Handler != nullptr) consumed = Message_Intercept_Handler(message);
        if (consumed) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

HWND Add_Modeless_Dialog(HWND dialog) {
    _ModelessDialogs.Add(dialog);
    return dialog;
}

void Remove_Modeless_Dialog(HWND dialog) {
    for (int i = 0; i < _ModelessDialogs.Count(); ++i) {
        if (_ModelessDialogs[i] == dialog) {
            // One entry goes per call, so a handle added twice needs two removals.
            _ModelessDialogs.Delete_Index(i);
            return;
        }
    }
}

HWND Get_Modeless_Dialog_From_Name(char const* name) {
    static char text[100];
    if (name == nullptr) return nullptr;
    for (int i = 0; i < _ModelessDialogs.Count(); ++i) {
        // Cleared first, so that a failed read cannot match on the previous window's title.
        text[0] = '\0';
        GetWindowTextA(_ModelessDialogs[i], text, sizeof text);
        if (std::strcmp(text, name) == 0) return _ModelessDialogs[i];
    }
    return nullptr;
}

void Add_Accelerator(HWND window, HACCEL accelerator) {
    // The struct holds the table first and the window second, the reverse of the parameters.
    _Accelerators.Add(AcceleratorTracker{accelerator, window});
}

void Remove_Accelerator(HACCEL accelerator) {
    for (int i = 0; i < _Accelerators.Count(); ++i) {
        if (_Accelerators[i].Accelerator == accelerator) {
            _Accelerators.Delete_Index(i);
            return;
        }
    }
}
