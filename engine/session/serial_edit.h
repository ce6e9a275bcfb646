// The serial settings dialog: one record's port, line, speed, dialling and modem strings, and the
// session's list of modem initialisation strings, which every record shares.
#pragma once

#include <windows.h>

#include "session/session.h"

class SerialEdit {
public:
    enum { TEXT_LENGTH = 128, MODEM_SLOTS = 10, MODEM_NAME_SIZE = 63 };
    // True when the player confirmed and the port opened: the record then holds the edit (all of
    // it); otherwise the record is left alone. The initialisation list keeps its changes either way.
    bool Dialog(SerialSettingsType* settings);

    void Init(SerialSettingsType const* settings);
    // False while the dialog has to stay open (the port does not open).
    bool Save();
    void Build_Port_Listbox();
    void Build_Baud_Rate_Listbox();
    void Build_Call_Wait_Listbox();
    void Build_Init_String_Listbox();
    // Shows the custom edit `id` with the value of the entry text held in `TextBuffer`.
    void Set_String(int id);
    void Set_Port();
    void Set_Custom_Port(int combo, int data, char const* text);
    void Set_Init_String();
    void Add_Init_String();
    void Delete_Init_String();

    HWND Window = nullptr;
    int Result = -1;
    char TextBuffer[TEXT_LENGTH] = {};
    SerialSettingsType Settings{};
    char ModemNames[MODEM_SLOTS][MODEM_NAME_SIZE] = {};
    int ModemCount = 0;
};

INT_PTR CALLBACK Com_Settings_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
