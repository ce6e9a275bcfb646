// What the command suites share: the recorded operations of the commands, and a fixture that makes
// the commands of a test with a test string table and key file in a generated game folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/startup.h"
#include "input/command.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace tv2test {

// The operations the commands reached, as "Name arguments", in order, and the debug lines written.
inline std::vector<std::string> Operations;
inline std::vector<std::string> DebugLines;
// The recorded selection operations also run for real (the selection suites).
inline bool RunOperations = false;

#if TV2_EDITION_QM
inline char const KEY_FILE_NAME[] = "KEYBOARDMD.INI";
inline int const PLAIN_COMMANDS = 87;
#else
inline char const KEY_FILE_NAME[] = "KEYBOARD.INI";
inline int const PLAIN_COMMANDS = 97;
#endif

inline CommandClass* Command_Named(char const* name) {
    for (int i = 0; i < AllCommands.Count(); i++) {
        if (std::string(AllCommands[i]->Get_Unique_Name()) == name) return AllCommands[i];
    }
    return nullptr;
}

// Each test makes the commands afresh and frees them again.
class CommandTest : public testing::Test {
protected:
    void SetUp() override {
        Operations.clear();
        DebugLines.clear();
        Session.MultiplayerDebug = 0;
    }
    void TearDown() override {
        Free_Commands();
        StringTable::Unload();
        FoundationFiles = nullptr;
        Session.MultiplayerDebug = 0;
        Operations.clear();
    }
    // A file written after an earlier look found none is seen at once.
    void Key_File(std::string const& text) const {
        tree.data_file(KEY_FILE_NAME, text);
        tv2port::paths_testing::forget_listings();
    }
    void Strings(std::vector<CsfLabel> const& labels) {
        CsfFile file;
        file.labels = labels;
        std::vector<unsigned char> const bytes = file.bytes();
        std::string name = STRING_TABLE_FILE;
        tree.data_file(name.substr(0, name.rfind('.')) + ".csf", std::string(bytes.begin(), bytes.end()));
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile(STRING_TABLE_FILE));
    }
    // The bindings as (key, name) pairs, in key order.
    static std::vector<std::pair<int, std::string>> Bindings() {
        std::vector<std::pair<int, std::string>> pairs;
        for (int key = -0x10000; key <= 0x10000; key++) {
            if (HotkeyCommands.Is_Present(key))
                pairs.emplace_back(key, HotkeyCommands[key]->Get_Unique_Name());
        }
        return pairs;
    }

    GameTree tree{false, true};
};

} // namespace tv2test
