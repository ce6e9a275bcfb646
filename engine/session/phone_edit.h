// The phone book: the numbers a modem player dials, each with its own serial settings or the
// defaults, and the dialog that edits one entry.
#pragma once

#include <windows.h>

#include "session/session.h"

class PhoneEdit {
public:
    enum { NUMBER_LENGTH = 21 };
    // True when the player chose to dial, `Session.PhoneIndex` naming the entry. A changed book
    // is written to the settings file however the dialog ends.
    bool Dialog();
    void Build_Phone_Listbox();
    void Add();
    void Edit();
    void Delete();
    bool Dial();
    void Select();

    HWND Window = nullptr;
    int Result = -1;
    bool Changed = false;
    char Number[NUMBER_LENGTH] = {};
    bool Rebuilding = false;
};

class PhoneEntryEdit {
public:
    // True when the player saved the entry.
    bool Dialog(PhoneEntryClass* entry);
    void Init();
    void Save();

    HWND Window = nullptr;
    int Result = -1;
    PhoneEntryClass* Entry = nullptr;
    SerialSettingsType Settings{};
};

// Name (code units), then number (bytes); for sorting entry pointers.
int Phone_Compare(void const* a, void const* b);
// The settings column of an entry's row: its speed, or the defaults' text in brackets.
void Phone_Settings_Text(PhoneEntryClass const& entry, WCHAR* out, int room);
// The marker of an entry that uses the serial defaults.
void Set_Phone_Defaults(SerialSettingsType& settings);
INT_PTR CALLBACK Phone_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Edit_Phone_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
