/*
 * Finds a numbered modem's model, port and command strings through the Win32 registry calls and
 * keeps them as owned heap texts. The constructor does all the reading: it opens the modem's class
 * key, takes the model and port, then reads the strings under its Settings sub-key. When the class
 * key names no port, a recursive search of the Enum tree looks for the device whose driver entry
 * points back to this modem. Key handles pass between the helpers, so which call closes which
 * handle matters throughout.
 */
#include "net/modem_registry.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/debugline.h"

namespace {

enum { REGISTRY_TEXT = 256 };

char const CLASS_KEY[] = "System\\CurrentControlSet\\Control\\Class";

// A value's bytes as an owned text, one byte longer than the registry reports; null when absent.
char* Read_Registry_Text(HKEY key, char const* name) {
    // The spare zeroed byte keeps the buffer terminated even when a value fills all REGISTRY_TEXT
    // bytes. A longer value makes the query fail, so it reads as absent.
    unsigned char bytes[REGISTRY_TEXT + 1] = {};
    DWORD size = REGISTRY_TEXT;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS) return nullptr;
    if (size > REGISTRY_TEXT) size = REGISTRY_TEXT;
    // The reported size may or may not include a stored terminator, so one is always added: "COM3"
    // stored with its null reports 5 bytes and gets 6. The caller frees the result with delete[].
    char* const text = new char[size + 1];
    std::memcpy(text, bytes, size);
    text[size] = '\0';
    return text;
}

char* Copy_Text(char const* text) {
    size_t const length = std::strlen(text);
    char* const copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// This platform reports the NT family: the modem class is the class key's sub-key whose "Class"
// is "Modem".
HKEY Open_Modem_Key(char const* index) {
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CLASS_KEY, 0, KEY_READ, &classes) != ERROR_SUCCESS) {
        Debug_Line("Unable to find System\\CurrentControlSet\\Control\\Class in registry\n");
        return nullptr;
    }
    char found[REGISTRY_TEXT + 1] = {};
    for (DWORD i = 0;; i++) {
        char name[REGISTRY_TEXT + 1] = {};
        // The enumeration overwrites length with the size of the name it returned, so the capacity
        // has to be set again on each pass.
        DWORD length = REGISTRY_TEXT;
        if (RegEnumKeyExA(classes, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(classes, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        char* const kind = Read_Registry_Text(sub, "Class");
        bool const modem = kind != nullptr && strcasecmp(kind, "Modem") == 0;
        delete[] kind;
        RegCloseKey(sub);
        if (modem) {
            // The name buffer ends with this pass of the loop, so the match is copied out; an
            // empty found afterwards means no class matched.
            std::snprintf(found, sizeof found, "%s", name);
            break;
        }
    }
    RegCloseKey(classes);
    if (found[0] == '\0') return nullptr;
    char path[3 * REGISTRY_TEXT] = {};
    std::snprintf(path, sizeof path, "%s\\%s\\%s", CLASS_KEY, found, index);
    HKEY modem = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &modem) != ERROR_SUCCESS) return nullptr;
    return modem;
}

} // namespace

ModemRegistryEntryClass::ModemRegistryEntryClass(int n) {
    char index[16] = {};
    // Modem sub-keys are looked up by four-digit names, so 7 becomes "0007".
    std::snprintf(index, sizeof index, "%04d", n);
    HKEY modem = Open_Modem_Key(index);
    if (modem == nullptr) return;
    ModemName = Read_Registry_Text(modem, "Model");
    if (ModemName == nullptr) {
        RegCloseKey(modem);
        return;
    }
    Debug_Line("Modem name is %s\n", ModemName);
    PortName = Read_Registry_Text(modem, "AttachedTo");
    if (PortName == nullptr) PortName = Read_Registry_Text(modem, "PnPAttachedTo");
    bool const search = PortName == nullptr;
    if (search) PortName = Copy_Text(ModemName);
    Debug_Line("Modem attached to %s\n", PortName);
    // Passing true makes the walk close modem when it ends, so modem must not be used below this
    // line.
    HKEY const settings = Get_Registry_Sub_Key(modem, "Settings", true);
    if (settings == nullptr) return;
    // Pairs each field with its value name and its log format; each format must hold exactly one
    // %s, since it is passed straight to Debug_Line. An absent value leaves its field null and
    // logs nothing.
    struct {
        char** field;
        char const* value;
        char const* log;
    } const strings[] = {
        {&ErrorCorrectionOn, "ErrorControl_On", "Modem error control enable string: %s\n"},
        {&ErrorCorrectionOff, "ErrorControl_Off", "Modem error control disable string: %s\n"},
        {&CompressionOn, "Compression_On", "Modem compression enable string: %s\n"},
        {&CompressionOff, "Compression_Off", "Modem compression disable string: %s\n"},
        {&FlowControl, "FlowControl_Hard", "Modem hardware flow control enable string: %s\n"},
    };
    for (auto const& string : strings) {
        *string.field = Read_Registry_Text(settings, string.value);
        if (*string.field != nullptr) Debug_Line(string.log, *string.field);
    }
    RegCloseKey(settings);
    if (!search) return;

    HKEY devices = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Enum", 0, KEY_READ, &devices) != ERROR_SUCCESS) return;
    char driver[32] = {};
    // The driver entry has the form "Modem\0007" for modem 7, reusing the padded index from above.
    std::snprintf(driver, sizeof driver, "Modem\\%s", index);
    HKEY const device = Search_Registry_Key(devices, "Driver", driver);
    if (device != nullptr) {
        if (char* const port = Read_Registry_Text(device, "PORTNAME"); port != nullptr) {
            delete[] PortName;
            PortName = port;
            Debug_Line("PNP Modem attached to %s\n", PortName);
        }
        RegCloseKey(device);
    } else if (std::strcmp(PortName, ModemName) == 0) {
        Debug_Line("Failed to find port for device %s\n", ModemName);
        // With no matching device, both texts are dropped, so the entry ends up with neither a
        // name nor a port.
        delete[] PortName;
        PortName = nullptr;
        delete[] ModemName;
        ModemName = nullptr;
    }
    RegCloseKey(devices);
}

ModemRegistryEntryClass::~ModemRegistryEntryClass() {
    Clear();
}

// Walks the fields by address so that each is nulled after its delete[]; a repeated call then
// deletes only nulls, which does nothing. Every text stored here must come from new[].
void ModemRegistryEntryClass::Clear() {
    for (char** field : {&ModemName, &PortName, &ErrorCorrectionOn, &ErrorCorrectionOff, &CompressionOn,
                         &CompressionOff, &FlowControl}) {
        delete[] * field;
        *field = nullptr;
    }
}

// Opens the direct sub-key whose name matches without regard to case; the caller closes the
// result.
HKEY Get_Registry_Sub_Key(HKEY key, char const* name, bool close_parent) {
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return nullptr;
    // This platform's registry counts no sub-keys: they are enumerated until the list ends.
    HKEY result = nullptr;
    for (DWORD i = 0; result == nullptr; i++) {
        char sub_name[REGISTRY_TEXT + 1] = {};
        DWORD length = REGISTRY_TEXT;
        if (RegEnumKeyExA(key, i, sub_name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (strcasecmp(sub_name, name) != 0) continue;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, sub_name, 0, KEY_READ, &sub) == ERROR_SUCCESS) result = sub;
    }
    // The parent is closed after the walk whether or not a match was found, which lets callers
    // chain steps without keeping the earlier handle.
    if (close_parent) RegCloseKey(key);
    return result;
}

// Depth-first search below key: each sub-key's own value is tested before its children. The key
// passed in is neither tested nor closed, and the caller closes the returned handle.
HKEY Search_Registry_Key(HKEY key, char const* value_name, char const* wanted) {
    for (DWORD i = 0;; i++) {
        char name[REGISTRY_TEXT + 1] = {};
        DWORD length = REGISTRY_TEXT;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return nullptr;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        unsigned char value[REGISTRY_TEXT + 1] = {};
        DWORD size = REGISTRY_TEXT;
        DWORD type = 0;
        // Only a REG_SZ value counts, and the comparison is case-sensitive, unlike the key name
        // matching above.
        if (RegQueryValueExA(sub, value_name, nullptr, &type, value, &size) == ERROR_SUCCESS &&
            type == REG_SZ && std::strcmp(reinterpret_cast<char const*>(value), wanted) == 0)
            return sub;
        HKEY const deeper = Search_Registry_Key(sub, value_name, wanted);
        // A handle found deeper stays valid after its parent is closed, so sub can be released
        // before the result is checked.
        RegCloseKey(sub);
        if (deeper != nullptr) return deeper;
    }
}

bool Get_Modem_Name_From_Registry(char* buffer, int length) {
    if (buffer == nullptr || length <= 0) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Enum", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // Each step trades the current handle for its child's, leaving just the last one to close at
    // the end.
    for (char const* step : {"Root", "Modem", "0000"}) {
        key = Get_Registry_Sub_Key(key, step, true);
        if (key == nullptr) return false;
    }
    // Goes in as the buffer's capacity in bytes; a name that doesn't fit makes the query fail and
    // the function return false.
    DWORD size = DWORD(length);
    DWORD type = 0;
    bool const found = RegQueryValueExA(key, "FriendlyName", nullptr, &type,
                                        reinterpret_cast<unsigned char*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}
