// The engine's message pump, with the registries of modeless dialogs and accelerator tables
// that each message is offered to before it is dispatched.
#pragma once

#include <windows.h>

#include "foundation/vector.h"

struct AcceleratorTracker {
    HACCEL Accelerator;
    HWND Window;
    bool operator==(AcceleratorTracker const& other) const {
        return Accelerator == other.Accelerator && Window == other.Window;
    }
};

extern DynamicVectorClass<HWND> _ModelessDialogs;
extern DynamicVectorClass<AcceleratorTracker> _Accelerators;
// Consulted last; a true answer consumes the message.
extern bool (*Message_Intercept_Handler)(MSG& message);
extern int MessageLoopCount;

// Drains the pending window messages; returns at once without a main window.
void Windows_Message_Handler();
HWND Add_Modeless_Dialog(HWND dialog);
void Remove_Modeless_Dialog(HWND dialog);
HWND Get_Modeless_Dialog_From_Name(char const* name);
void Add_Accelerator(HWND window, HACCEL accelerator);
void Remove_Accelerator(HACCEL accelerator);
