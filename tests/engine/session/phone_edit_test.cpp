// The phone book and its entry editor over the demo data's templates, driven by clicks, typed keys
// and the list's selections as the window emulation delivers them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/windlg.h"
#include "game/startup.h"
#include "ownerdraw/odmessages.h"
#include "session/phone_edit.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/session/dialog_input.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"
#include "winport/user32/toggle.h"

namespace phone_edit_test {

using dialog_world::DemoBoxWorld;
using dialog_world::Templates;

enum : int {
    BOOK_LIST = 1504,
    BOOK_NUMBER = 1509,
    BOOK_DIAL = 1,
    BOOK_CANCEL = 2,
    BOOK_DELETE = 1339,
    BOOK_EDIT = 1508,
    BOOK_ADD = 1633,
    ENTRY_NAME = 1509,
    ENTRY_NUMBER = 1503,
    ENTRY_DEFAULTS = 1635,
    ENTRY_OWN = 1636,
};

enum : UINT {
    P_BM_GETCHECK = 0xF0,
    P_LB_SETCURSEL = 0x186,
    P_LB_GETCURSEL = 0x188,
    P_LB_GETCOUNT = 0x18B,
    P_GETTEXTA = 1205,
    P_LB_GETTEXTA = 1207,
};

// Clicks land on the top dialog (the book stays open, hidden, under the entry editor).
using dialog_input::Click;
using dialog_input::Control;
using dialog_input::Type;

// The emulated list takes no pointer: a row is chosen as its selection and notification.
void Choose(int row) {
    SendMessageA(Control(BOOK_LIST), P_LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(BOOK_LIST, 1), LPARAM(Control(BOOK_LIST)));
}

std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    int const count = int(SendMessageA(Control(BOOK_LIST), P_LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        char text[128] = {};
        SendMessageA(Control(BOOK_LIST), P_LB_GETTEXTA, WPARAM(i), LPARAM(text));
        rows.push_back(text);
    }
    return rows;
}

int Selected_Row() {
    return int(SendMessageA(Control(BOOK_LIST), P_LB_GETCURSEL, 0, 0));
}

std::string Field(int id) {
    char text[64] = {};
    SendMessageA(Control(id), P_GETTEXTA, 64, LPARAM(text));
    return text;
}

std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; *text != 0; text++) out += char(*text);
    return out;
}

// Each book entry as "NAME NUMBER", in the book's order.
std::vector<std::string> Book() {
    std::vector<std::string> book;
    for (int i = 0; i < Session.PhoneBook.Count(); i++)
        book.push_back(Narrow(Session.PhoneBook[i]->Name) + " " + Session.PhoneBook[i]->Number);
    return book;
}

class PhoneBook : public DemoBoxWorld {
protected:
    // Each step runs once the input of the one before has been taken: it is posted behind it.
    static void Then(std::function<void()> step) { Then_In_Turn(std::move(step)); }
    // A step for the dialog that has control `id`: it waits until that dialog is the top one, as
    // a player waits for it to come up. It looks again from a timer, which comes only once the
    // queue is empty, so that a closing dialog's loop gets to see its result.
    static void CALLBACK Look_Again(HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        PostMessageA(MainWindow, dialog_world::WM_TEST_STEP, 0, 0);
    }
    struct Waiting {
        int id;
        std::function<void()> step;
        void operator()() const {
            if (Control(id) == nullptr) {
                dialog_world::Steps().insert(dialog_world::Steps().begin(), *this);
                SetTimer(nullptr, 0, 1, Look_Again);
                return;
            }
            step();
            if (!dialog_world::Steps().empty()) PostMessageA(MainWindow, dialog_world::WM_TEST_STEP, 0, 0);
        }
    };
    static void Then_In(int id, std::function<void()> step) {
        bool const first = dialog_world::Steps().empty();
        dialog_world::Steps().push_back(Waiting{id, std::move(step)});
        if (first) PostMessageA(MainWindow, dialog_world::WM_TEST_STEP, 0, 0);
    }
    // Tells the top dialog's controls that it is on the screen (what its first paint tells them).
    static void Presented() {
        EnumChildWindows(
            WS_Top_Window(),
            [](HWND child, LPARAM) -> BOOL {
                SendMessageA(child, ODM_PRESENTED, 0, 0);
                return TRUE;
            },
            0);
    }
    void SetUp() override {
        DemoBoxWorld::SetUp();
        ASSERT_TRUE(tv2test::load_game_strings(tree, tv2test::texts_csf({
                                                         {"TXT_NONAME", u"NO NAME"},
                                                         {"TXT_DEFAULT", u"Default"},
                                                     })));
        Clear_Book();
        ConfigINI.Clear();
        saved_defaults = Session.SerialDefaults;
        Session.PhoneIndex = -1;
        Seen.Messages.clear();
    }
    void TearDown() override {
        Clear_Book();
        ConfigINI.Clear();
        Session.SerialDefaults = saved_defaults;
        Session.PhoneIndex = 0;
        StringTable::Unload();
        FoundationFiles = nullptr;
        Seen.Messages.clear();
        DemoBoxWorld::TearDown();
    }
    static void Clear_Book() {
        for (int i = 0; i < Session.PhoneBook.Count(); i++) delete Session.PhoneBook[i];
        Session.PhoneBook.Clear();
    }
    static PhoneEntryClass* Add_Entry(char16_t const* name, char const* number, int baud = 19200) {
        auto* entry = new PhoneEntryClass;
        std::memcpy(entry->Name, name, (std::char_traits<char16_t>::length(name) + 1) * sizeof(WCHAR));
        std::snprintf(entry->Number, sizeof entry->Number, "%s", number);
        entry->Settings.Port = baud == -1 ? 0 : 0x2F8;
        entry->Settings.IRQ = baud == -1 ? -1 : 3;
        entry->Settings.Baud = baud;
        Session.PhoneBook.Add(entry);
        return entry;
    }
    // Runs the book; the steps queued before run inside it once it is on the screen.
    bool Run() {
        dialog_world::Steps().insert(dialog_world::Steps().begin(), [] {
            Presented();
            if (!dialog_world::Steps().empty()) PostMessageA(MainWindow, dialog_world::WM_TEST_STEP, 0, 0);
        });
        PhoneEdit book{};
        return book.Dialog();
    }
    static std::string Stored(char const* key) {
        char line[256] = {};
        ConfigINI.Get_String("PhoneBook", key, "", line, sizeof line);
        return line;
    }

    tv2test::GameTree tree{false, true};
    SerialSettingsType saved_defaults;
};

TEST_F(PhoneBook, EntriesListByNameThenNumber) {
    Add_Entry(u"BOB", "123");
    Add_Entry(u"ANN", "789");
    Add_Entry(u"ANN", "456", -1);
    std::vector<std::string> rows;
    Then([&] {
        rows = Rows();
        Click(BOOK_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(rows, (std::vector<std::string>{"ANN", "ANN", "BOB"}));
    EXPECT_EQ(Book(), (std::vector<std::string>{"ANN 456", "ANN 789", "BOB 123"}));
    // The settings column: the speed, or the defaults' text in brackets.
    WCHAR text[32] = {};
    Phone_Settings_Text(*Session.PhoneBook[0], text, 32);
    EXPECT_EQ(Narrow(text), "[Default]");
    Phone_Settings_Text(*Session.PhoneBook[1], text, 32);
    EXPECT_EQ(Narrow(text), "19200");
    // Nothing changed: nothing was written.
    EXPECT_EQ(Stored("000"), "");
}

TEST_F(PhoneBook, ATypedNumberMatchingTheSelectionDialsThatEntry) {
    Add_Entry(u"ANN", "456");
    Add_Entry(u"BOB", "123");
    Session.PhoneIndex = 1;
    std::string shown;
    Then([&] {
        shown = Field(BOOK_NUMBER);
        Click(BOOK_DIAL);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(shown, "123");
    EXPECT_EQ(Session.PhoneIndex, 1);
    EXPECT_EQ(Book(), (std::vector<std::string>{"ANN 456", "BOB 123"}));
}

TEST_F(PhoneBook, ANewNumberIsAddedUnnamedAndDialled) {
    Add_Entry(u"ANN", "456");
    Add_Entry(u"ZED", "999");
    Then([&] { Click(BOOK_NUMBER); });
    Then([&] {
        Type("555");
        Click(BOOK_DIAL);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(Book(), (std::vector<std::string>{"ANN 456", "NO NAME 555", "ZED 999"}));
    ASSERT_EQ(Session.PhoneIndex, 1);
    SerialSettingsType const& settings = Session.PhoneBook[1]->Settings;
    EXPECT_EQ(settings.Port, 0);
    EXPECT_EQ(settings.IRQ, -1);
    EXPECT_EQ(settings.Baud, -1);
    EXPECT_EQ(settings.InitStringIndex, -1);
    EXPECT_EQ(settings.CallWaitStringIndex, 3);
    // The book is written last entry first.
    EXPECT_EQ(Stored("001"), "NO NAME|555|0|-1|-1|0|0|T|-1|3|");
}

TEST_F(PhoneBook, DiallingAnEmptyNumberDoesNothing) {
    Add_Entry(u"ANN", "456");
    bool still_open = false;
    Then([&] { Click(BOOK_DIAL); });
    Then([&] {
        still_open = Control(BOOK_LIST) != nullptr;
        Click(BOOK_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(still_open);
    EXPECT_EQ(Book(), std::vector<std::string>{"ANN 456"});
    EXPECT_EQ(Stored("000"), "");
}

TEST_F(PhoneBook, DeletingTheLastRowSelectsTheFirstAndTheOnlyOneLeavesNone) {
    Add_Entry(u"ANN", "456");
    Add_Entry(u"BOB", "123");
    Add_Entry(u"CID", "777");
    int selected = -2;
    std::string number;
    std::vector<std::string> rows;
    Then([&] { Choose(2); });
    Then([&] { Click(BOOK_DELETE); });
    Then([&] {
        selected = Selected_Row();
        number = Field(BOOK_NUMBER);
        rows = Rows();
        Click(BOOK_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(rows, (std::vector<std::string>{"ANN", "BOB"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(number, "456");
    EXPECT_EQ(Session.PhoneIndex, 0);
    // Left with cancel, the changed book is written all the same.
    EXPECT_EQ(Stored("000"), "ANN|456|2f8|3|19200|0|0|T|-1|0|");
    EXPECT_EQ(Stored("002"), "");

    Clear_Book();
    Add_Entry(u"ANN", "456");
    Session.PhoneIndex = 0;
    Then([&] { Click(BOOK_DELETE); });
    Then([&] {
        selected = Selected_Row();
        number = Field(BOOK_NUMBER);
        rows = Rows();
        Click(BOOK_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(number, "");
    EXPECT_EQ(Session.PhoneIndex, -1);
    EXPECT_EQ(Stored("000"), "");
}

// A new entry through the editor: its name upper-cased, the default choice stored as port 0.
TEST_F(PhoneBook, AnAddedEntryWithTheDefaultChoiceIsStoredUpperCaseWithPortZero) {
    Add_Entry(u"BOB", "123");
    bool defaults_checked = false, own_checked = true;
    std::vector<std::string> rows;
    std::string number;
    Then([&] { Click(BOOK_ADD); });
    Then_In(ENTRY_OWN, [&] {
        Presented();
        defaults_checked = SendMessageA(Control(ENTRY_DEFAULTS), P_BM_GETCHECK, 0, 0) == 1;
        own_checked = SendMessageA(Control(ENTRY_OWN), P_BM_GETCHECK, 0, 0) == 1;
        Click(ENTRY_NAME);
    });
    Then([&] {
        Type("ann");
        Click(ENTRY_NUMBER);
    });
    Then([&] { Type("  456 "); });
    Then([&] { Click(1); });
    Then_In(BOOK_LIST, [&] {
        rows = Rows();
        number = Field(BOOK_NUMBER);
        Click(BOOK_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(defaults_checked);
    EXPECT_FALSE(own_checked);
    EXPECT_EQ(rows, (std::vector<std::string>{"ANN", "BOB"}));
    EXPECT_EQ(number, "456");
    EXPECT_EQ(Session.PhoneIndex, 0);
    EXPECT_EQ(Book(), (std::vector<std::string>{"ANN 456", "BOB 123"}));
    EXPECT_EQ(Session.PhoneBook[0]->Settings.Port, 0);
    EXPECT_EQ(Session.PhoneBook[0]->Settings.Baud, -1);
    EXPECT_EQ(Stored("000"), "ANN|456|0|-1|-1|0|0|T|-1|3|");
}

// Editing an entry that has its own settings and switching it to the defaults.
TEST_F(PhoneBook, AnEditedEntryTakesTheDefaultChoiceAndItsNewName) {
    Add_Entry(u"ANN", "456");
    Add_Entry(u"BOB", "123");
    Session.PhoneIndex = 1;
    bool own_checked = false;
    std::string name;
    Then([&] { Click(BOOK_EDIT); });
    Then_In(ENTRY_OWN, [&] {
        Presented();
        own_checked = SendMessageA(Control(ENTRY_OWN), P_BM_GETCHECK, 0, 0) == 1;
        name = Field(ENTRY_NAME);
        Click(ENTRY_DEFAULTS);
        Click(ENTRY_NAME);
    });
    Then([&] { Type("by"); });
    Then([&] { Click(1); });
    Then_In(BOOK_LIST, [&] { Click(BOOK_CANCEL); });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(own_checked);
    EXPECT_EQ(name, "BOB");
    EXPECT_EQ(Book(), (std::vector<std::string>{"ANN 456", "BOBBY 123"}));
    EXPECT_EQ(Session.PhoneBook[1]->Settings.Port, 0);
    EXPECT_EQ(Session.PhoneIndex, 1);
}

} // namespace phone_edit_test
