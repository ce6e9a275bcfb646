// The keyboard commands' common rules, their list and key bindings: the key file's reader, the
// binding checks of the hot-key dialog and running a command by name.
#include "input/command.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "input/keyboard.h"

DynamicVectorClass<CommandClass*> AllCommands;
IndexClass<int, CommandClass const*> HotkeyCommands;
char CommandNameBuffer[160];
WCHAR CommandTextBuffer[128];

namespace {

constexpr int MODIFIER_BITS = KN_SHIFT_BIT | KN_CTRL_BIT | KN_ALT_BIT | 0x1000;

#if TV2_EDITION_QM
char const KEY_FILE[] = "KEYBOARDMD.INI";
#else
char const KEY_FILE[] = "KEYBOARD.INI";
#endif

} // namespace

bool CommandClass::PreventCombinationOverride(int) const {
    return false;
}

// A command runs when its key goes down, not again when it comes up.
bool CommandClass::ExtraTriggerCondition(int key) const {
    return (key & KN_RLSE_BIT) == 0;
}

bool CommandClass::DiscardKeyRepeats(int) const {
    return false;
}

bool Init_Hotkeys() {
    HXFileClass file(KEY_FILE);
    HXINIClass ini;
    if (ini.Load(file, false) == 0) {
        Debug_Line("Unable to load KEYBOARD.INI\n");
        return false;
    }
    HotkeyCommands.Clear();

    // The first command of each name, so that a long file costs a look-up per entry; the numbered
    // commands' names live in one shared buffer and are copied out.
    std::unordered_map<std::string, CommandClass const*> by_name;
    for (int i = 0; i < AllCommands.Count(); i++)
        by_name.emplace(AllCommands[i]->Get_Unique_Name(), AllCommands[i]);

    char const section[] = "Hotkey";
    int const count = ini.Entry_Count(section);
    for (int i = 0; i < count; i++) {
        char const* const name = ini.Get_Entry(section, i);
        if (name == nullptr) continue;
        int const key = ini.Get_Int(section, name, 0);
        auto const found = by_name.find(name);
        if (found != by_name.end() && key != 0) HotkeyCommands.Add_Index(key, found->second);
    }
    return true;
}

bool Command_Allows_Key(int key) {
    int const plain = key & ~(MODIFIER_BITS | KN_RLSE_BIT);
    if (!HotkeyCommands.Is_Present(plain)) return true;
    CommandClass const* const command = HotkeyCommands[plain];
    return command == nullptr || !command->PreventCombinationOverride(key & ~KN_RLSE_BIT);
}

bool Command_Allows_Modified_Key(CommandClass const* command, int key) {
    if (command == nullptr || (key & MODIFIER_BITS) == 0) return true;
    return !command->PreventCombinationOverride(key & ~KN_RLSE_BIT);
}

void Execute_Command(char const* name) {
    if (name == nullptr) return;
    for (int i = 0; i < AllCommands.Count(); i++) {
        if (std::strcmp(AllCommands[i]->Get_Unique_Name(), name) == 0) {
            AllCommands[i]->Execute(0);
            return;
        }
    }
}

void Free_Commands() {
    HotkeyCommands.Clear();
    for (int i = 0; i < AllCommands.Count(); i++) delete AllCommands[i];
    AllCommands.Clear();
}
