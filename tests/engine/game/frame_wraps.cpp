// The frame suites' view of the calls the frame makes into later subsystems: each is recorded,
// and the dialogs answer as a test asks.
#include <windows.h>

#include "tests/engine/game/frame_calls.h"

// Stands between the frame code and the routines it calls, noting the calls in the shared Calls.
// The names follow the GNU linker's wrap option: a call to a wrapped symbol lands in its __wrap_
// function, and __real_ reaches the routine itself. The blit wait and the four endings are noted
// and then really run, while the save and the dialogs only answer from Calls.
FrameCalls Calls;

// Assigning a fresh object brings back the defaults of the header, so a new field needs no line
// here.
void FrameCalls::Reset() {
    *this = FrameCalls{};
}

extern "C" {

void __real__Z9Wait_Blitv();
void __real__Z6Do_Winv();
void __real__Z7Do_Losev();
void __real__Z10Do_Restartv();
void __real__Z8Do_Abortv();

void __wrap__Z9Wait_Blitv() {
    Calls.WaitBlits++;
    __real__Z9Wait_Blitv();
}

void __wrap__Z6Do_Winv() {
    Calls.Endings.push_back("win");
    __real__Z6Do_Winv();
}

void __wrap__Z7Do_Losev() {
    Calls.Endings.push_back("lose");
    __real__Z7Do_Losev();
}

void __wrap__Z10Do_Restartv() {
    Calls.Endings.push_back("restart");
    __real__Z10Do_Restartv();
}

void __wrap__Z8Do_Abortv() {
    Calls.Endings.push_back("abort");
    __real__Z8Do_Abortv();
}

bool __wrap__Z9Save_GamePKcPKDsb(char const* name, WCHAR const* description, bool) {
    std::u16string text;
    // A null description is recorded as an empty text.
    for (; description != nullptr && *description != 0; description++) text += *description;
    Calls.Saves.push_back({name, text});
    return Calls.SaveAnswer;
}

int __wrap__Z12Abort_Dialogv() {
    Calls.Dialogs.push_back("abort");
    return Calls.AbortAnswer;
}

void __wrap__Z19Game_Options_Dialogv() {
    Calls.Dialogs.push_back("options");
    // With no request left, SpecialDialog keeps the value it had.
    if (!Calls.OptionsNext.empty()) {
        SpecialDialog = Calls.OptionsNext.front();
        Calls.OptionsNext.erase(Calls.OptionsNext.begin());
    }
}

void __wrap__ZN12OptionsClass13Hotkey_DialogEv(void*) {
    Calls.Dialogs.push_back("keyboard");
}

void __wrap__ZN17GameControlsClass6DialogEv() {
    Calls.Dialogs.push_back("controls");
    if (!Calls.ControlsNext.empty()) {
        SpecialDialog = Calls.ControlsNext.front();
        Calls.ControlsNext.erase(Calls.ControlsNext.begin());
    }
}

void __wrap__ZN18SoundControlsClass6DialogEv() {
    Calls.Dialogs.push_back("sound");
}

bool __wrap__Z16Surrender_DialogPKDs(WCHAR const*) {
    Calls.Dialogs.push_back("surrender");
    return Calls.SurrenderAnswer;
}

} // extern "C"
