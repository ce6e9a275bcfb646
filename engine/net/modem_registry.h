// The installed modems of the system registry: a modem's name, the port it is attached to and its
// own command strings. This platform's registry holds no modem keys unless something puts them
// there, so every entry normally reads as no modem.
#pragma once

#include <windows.h>

class ModemRegistryEntryClass {
public:
    enum { MAX_ENTRIES = 10 };
    // Reads installed modem `n` (0 to 9); a missing modem leaves every field null.
    explicit ModemRegistryEntryClass(int n);
    ~ModemRegistryEntryClass();
    ModemRegistryEntryClass(ModemRegistryEntryClass const&) = delete;
    ModemRegistryEntryClass& operator=(ModemRegistryEntryClass const&) = delete;
    void Clear();

    char* ModemName = nullptr;
    char* PortName = nullptr;
    char* ErrorCorrectionOn = nullptr;
    char* ErrorCorrectionOff = nullptr;
    char* CompressionOn = nullptr;
    char* CompressionOff = nullptr;
    char* FlowControl = nullptr;
};

// The first sub-key of `key` named `name` (case ignored) that opens for reading, or null; the
// parent is closed when asked, found or not.
HKEY Get_Registry_Sub_Key(HKEY key, char const* name, bool close_parent);
// Depth first below `key`: the first key whose text value `value_name` equals `wanted` exactly,
// open (the caller closes it), or null.
HKEY Search_Registry_Key(HKEY key, char const* value_name, char const* wanted);
// The friendly name of the first enumerated modem, at most `length` bytes; false when absent.
bool Get_Modem_Name_From_Registry(char* buffer, int length);
