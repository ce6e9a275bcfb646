// The keyboard dialog over the demo's template: a category chosen fills the commands, a key moves
// between commands, an empty entry unbinds, refused keys say why, Cancel goes back to the key
// file, Back writes the player's file in key order, and Reset all goes back to the game's keys.
// Buttons are clicked through the window emulation's input.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/hotkeydlg.h"
#include "frontend/options.h"
#include "frontend/ownerdraw.h"
#include "frontend/winstub.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "game/startup.h"
#include "input/command.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"
#include "winport/user32/toggle.h"

namespace hotkeydlg_test {

using dialog_world::DialogWorld;
using dialog_world::Templates;

#if TV2_EDITION_QM
char const GAME_KEY_FILE[] = "KEYBOARDMD.INI";
char const PLAYER_FILE[] = "KeyboardMD.ini";
#else
char const GAME_KEY_FILE[] = "KEYBOARD.INI";
char const PLAYER_FILE[] = "Keyboard.ini";
#endif

class TestCommand : public CommandClass {
public:
    TestCommand(char const* name, char16_t const* shown, char16_t const* category, bool plain_only)
        : name(name), shown(shown), category(category), plain_only(plain_only) {}
    char const* Get_Unique_Name() const override { return name; }
    WCHAR const* Get_Display_Name() const override { return shown; }
    WCHAR const* Get_Category() const override { return category; }
    WCHAR const* Get_Description() const override { return u"Does the thing."; }
    bool PreventCombinationOverride(int key) const override { return plain_only && (key & 0x1700) != 0; }
    void Execute(int) const override {}

private:
    char const* name;
    char16_t const* shown;
    char16_t const* category;
    bool plain_only;
};

// A left click at the centre of the top dialog's control, posted as the host posts the buttons.
void Click(int id) {
    int x = 0, y = 0;
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1) << "no control " << id;
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

HWND Control(int id) {
    return GetDlgItem(WS_Top_Window(), id);
}

std::u16string Text(int id) {
    WCHAR buffer[128] = {};
    SendMessageA(Control(id), 1203, 128, LPARAM(buffer));
    return buffer;
}

// The emulated controls take no pointer in their lists, so a row is chosen as a selection and its
// notification, as Windows sends them.
void Choose(int id, int row) {
    HWND const control = Control(id);
    SendMessageA(control, id == 1223 ? 0x14E : LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(id, 1), LPARAM(control));
}

void Enter_Key(int hotkey) {
    SendMessageA(Control(1229), 0x401, WPARAM(hotkey), 0);
    SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(1229, 0x300), LPARAM(Control(1229)));
}

std::vector<std::u16string> Rows(int id) {
    std::vector<std::u16string> rows;
    HWND const control = Control(id);
    int const count = int(SendMessageA(control, id == 1223 ? 0x146 : 0x18B, 0, 0));
    tv2port::Window const* w = tv2port::window_of(control);
    for (int i = 0; i < count && w != nullptr; ++i)
        rows.push_back(w->items[size_t(i)].wide.empty()
                           ? std::u16string(w->items[size_t(i)].text.begin(), w->items[size_t(i)].text.end())
                           : w->items[size_t(i)].wide);
    return rows;
}

class KeyboardDialog : public DialogWorld {
protected:
    // Each step runs once the clicks of the one before have been taken: it is posted behind them.
    static void Then(std::function<void()> step) { Then_In_Turn(std::move(step)); }
    // The player's key file, whatever case the write folder's system gave its name.
    std::string Player_File() const {
        for (auto const& entry : std::filesystem::directory_iterator(tree.write_dir()))
            if (strcasecmp(entry.path().filename().c_str(), PLAYER_FILE) == 0)
                return tv2test::read_file(entry.path());
        return {};
    }
    void SetUp() override {
        DialogWorld::SetUp();
        Templates() = tv2demo::Demo_Dialog_Templates();
        GameActive = true;
        ReadyToQuit = 0;
        saved_commands = AllCommands;
        AllCommands.Clear();
        for (TestCommand* command : {&scroll, &stop, &guard, &deploy}) AllCommands.Add(command);
        // The game's own key file; the player's file goes to the write folder.
        tree.data_file(GAME_KEY_FILE, "[Hotkey]\nStop=83\nGuard=71\n");
        HotkeyCommands.Clear();
        ASSERT_TRUE(Init_Hotkeys());
        // Each label's text is its name.
        std::vector<unsigned char> const bytes =
            tv2test::simple_csf({"Error:CannotMap", "Error:CannotRemap"}).bytes();
        tree.data_file("keys.csf", std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        FoundationFiles = &GameFiles;
        ASSERT_TRUE(StringTable::LoadFile("keys.str"));
    }
    void TearDown() override {
        HotkeyCommands.Clear();
        StringTable::Unload();
        FoundationFiles = nullptr;
        AllCommands = saved_commands;
        GameActive = false;
        DialogWorld::TearDown();
    }
    std::vector<std::pair<int, std::string>> Bindings() {
        std::vector<std::pair<int, std::string>> bindings;
        HotkeyCommands.Fetch_By_Position(0);
        for (int i = 0; i < HotkeyCommands.Count(); ++i)
            bindings.emplace_back(HotkeyCommands.Fetch_ID_By_Position(i),
                                  HotkeyCommands.Fetch_By_Position(i)->Get_Unique_Name());
        return bindings;
    }
    using Bound = std::vector<std::pair<int, std::string>>;

    TestCommand scroll{"Scroll", u"Scroll", u"Interface", false};
    TestCommand stop{"Stop", u"Stop", u"Control", true};
    TestCommand guard{"Guard", u"Guard", u"control", false};
    TestCommand deploy{"Deploy", u"Deploy", u"Control", false};
    DynamicVectorClass<CommandClass*> saved_commands;
    tv2test::GameTree tree{false, true};
};

TEST_F(KeyboardDialog, CategoriesFillTheCommandsAndAKeyMovesBetweenCommands) {
    std::vector<std::u16string> categories, commands;
    std::u16string shortcut, assigned_before, description;
    Then([&] {
        categories = Rows(1223);
        Choose(1223, 1);
        commands = Rows(1224);
        // Choosing the same category again leaves the list as it is.
        SendMessageA(Control(1224), LB_SETCURSEL, 1, 0);
        Choose(1223, 1);
        EXPECT_EQ(SendMessageA(Control(1224), LB_GETCURSEL, 0, 0), 1);
        Choose(1224, 1);
        description = Text(1227);
        shortcut = Text(1596);
        // Guard's key, entered for Deploy: the label names its present owner.
        Choose(1224, 2);
        Enter_Key('G');
        assigned_before = Text(1595);
        Click(1231);
    });
    Then([] { Click(1670); });
    Options.Hotkey_Dialog();

    // The owner-drawn combo searches its rows without regard to case, so Guard's "control" finds
    // the row of "Control" and adds none of its own; the commands match their category the same way.
    EXPECT_EQ(categories, (std::vector<std::u16string>{u"Interface", u"Control"}));
    EXPECT_EQ(commands, (std::vector<std::u16string>{u"Stop", u"Guard", u"Deploy"}));
    EXPECT_EQ(description, u"Does the thing.");
    EXPECT_EQ(shortcut, u"G");
    EXPECT_EQ(assigned_before, u"Guard");
    EXPECT_EQ(Bindings(), (Bound{{71, "Deploy"}, {83, "Stop"}}));
    // Back wrote the player's file in key order.
    std::string const written = Player_File();
    EXPECT_NE(written.find("[Hotkey]"), std::string::npos) << written;
    size_t const deploy_at = written.find("Deploy=71");
    size_t const stop_at = written.find("Stop=83");
    ASSERT_NE(deploy_at, std::string::npos) << written;
    ASSERT_NE(stop_at, std::string::npos) << written;
    EXPECT_LT(deploy_at, stop_at);
    EXPECT_EQ(written.find("Guard="), std::string::npos);
}

TEST_F(KeyboardDialog, RefusedKeysSayWhyAndAnEmptyEntryUnbinds) {
    std::u16string cannot_map, cannot_remap;
    Then([&] {
        Choose(1223, 1);
        // Stop takes no combinations: Shift+S is refused for it.
        Choose(1224, 0);
        Enter_Key(0x100 | 'S');
        Click(1231);
    });
    Then([&] {
        cannot_map = Text(1597);
        // Deploy may not take Shift+S either: Stop, on plain S, keeps its combinations.
        Choose(1224, 2);
        Enter_Key(0x100 | 'S');
        Click(1231);
    });
    Then([&] {
        cannot_remap = Text(1597);
        // An empty entry for Guard takes its key away.
        Choose(1224, 1);
        Enter_Key(0);
        Click(1231);
    });
    Then([] { Click(2); });
    Bound during;
    Then([&] { during = Bindings(); });
    Options.Hotkey_Dialog();
    EXPECT_EQ(cannot_map, u"Error:CannotMap");
    EXPECT_EQ(cannot_remap, u"Error:CannotRemap");
    // Cancel read the key file again: Guard has its key back.
    EXPECT_EQ(Bindings(), (Bound{{71, "Guard"}, {83, "Stop"}}));
}

TEST_F(KeyboardDialog, ResetAllGoesBackToTheGamesKeys) {
    tree.write_file(PLAYER_FILE, "[Hotkey]\nScroll=65\n");
    tv2port::paths_testing::forget_listings();
    ASSERT_TRUE(Init_Hotkeys());
    ASSERT_EQ(Bindings(), (Bound{{65, "Scroll"}}));
    Then([] { Click(1232); });
    Then([] { Click(1670); });
    Options.Hotkey_Dialog();
    std::string const written = Player_File();
    EXPECT_NE(written.find("Guard=71"), std::string::npos) << written;
    EXPECT_NE(written.find("Stop=83"), std::string::npos) << written;
    EXPECT_EQ(written.find("Scroll="), std::string::npos) << written;
}

TEST(HotkeyValues, TheControlsValueAndKeyNumbers) {
    struct Row {
        int value;
        int key;
    } const rows[] = {{0x141, 0x141}, {0x741, 0x741}, {0x841, 0}, {0, 0}};
    for (Row const& row : rows) EXPECT_EQ(Hotkey_To_Key(row.value), row.key) << row.value;
    EXPECT_EQ(Key_To_Hotkey(0x1141), 0x941);
    EXPECT_EQ(Key_To_Hotkey(0x0741), 0x741);
    EXPECT_EQ(Key_To_Hotkey(0x2041), 0x041);
}

} // namespace hotkeydlg_test
