// The serial settings dialog over the demo data's template, driven by clicks, typed keys and the
// lists' selections as the window emulation delivers them. "COM2" (and "COM7") name a
// pseudo-terminal's far end when a case wants the port to open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "frontend/windlg.h"
#include "ownerdraw/odmessages.h"
#include "session/serial_edit.h"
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

namespace serial_edit_test {

using dialog_world::DemoBoxWorld;
using dialog_world::Templates;

// The ids of the dialog's controls. Choose, Rows and Selected treat INIT_LIST as the list box and
// every other id as a combo box, so a second list box would need that test extended.
enum : int {
    PORT = 1623,
    BAUD = 1624,
    CALL_WAIT = 1625,
    CALL_WAIT_EDIT = 1626,
    PULSE = 1627,
    TONE = 1628,
    INIT_EDIT = 1629,
    INIT_LIST = 1630,
    PORT_EDIT = 1631,
    INIT_DELETE = 1632,
    INIT_ADD = 1633,
};

// The Win32 values of the button, combo box and list box messages. The two kinds of list have
// different numbers for the same request, so the helpers must pick by kind.
enum : UINT {
    T_BM_GETCHECK = 0xF0,
    T_CB_GETCOUNT = 0x146,
    T_CB_GETCURSEL = 0x147,
    T_CB_SETCURSEL = 0x14E,
    T_LB_SETCURSEL = 0x186,
    T_LB_GETCURSEL = 0x188,
    T_LB_GETCOUNT = 0x18B,
};

using dialog_input::Click;
using dialog_input::Click_Box;
using dialog_input::Control;
using dialog_input::Type_Line;

// The emulated lists take no pointer, so a row is chosen as its selection and notification, as
// Windows sends them.
void Choose(int id, int row) {
    HWND const control = Control(id);
    bool const combo = id != INIT_LIST;
    // In Windows, setting a selection by message does not notify the parent, so the WM_COMMAND is
    // sent separately. Its code 1 means "selection changed" for combo boxes and list boxes alike.
    SendMessageA(control, combo ? T_CB_SETCURSEL : T_LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(id, 1), LPARAM(control));
}

std::vector<std::string> Rows(int id) {
    std::vector<std::string> rows;
    bool const combo = id != INIT_LIST;
    int const count = int(SendMessageA(Control(id), combo ? T_CB_GETCOUNT : T_LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        // Cleared for each row, so that a row whose text is not delivered reads as empty and does
        // not repeat the one before.
        char text[256] = {};
        SendMessageA(Control(id), combo ? 1213 : 1207, WPARAM(i), LPARAM(text));
        rows.push_back(text);
    }
    return rows;
}

std::string Selected(int id) {
    bool const combo = id != INIT_LIST;
    int const at = int(SendMessageA(Control(id), combo ? T_CB_GETCURSEL : T_LB_GETCURSEL, 0, 0));
    // A list without a selection answers with a negative index. That becomes a text of its own, so
    // a comparison fails readably; an index past the rows throws from at().
    if (at < 0) return "(none)";
    return Rows(id).at(size_t(at));
}

// The first equal row wins. Callers pass the result straight to Choose, and in Windows a row of -1
// clears the selection, so a missing text does not stop a case at this point.
int Row_Of(int id, std::string const& text) {
    std::vector<std::string> const rows = Rows(id);
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i] == text) return int(i);
    return -1;
}

// A button answers 1 when checked and 0 when not.
bool Checked(int id) {
    return SendMessageA(Control(id), T_BM_GETCHECK, 0, 0) == 1;
}

// Copies the texts, so the result stays valid after the session's blocks are freed.
std::vector<std::string> Init_Strings() {
    std::vector<std::string> strings;
    for (int i = 0; i < Session.InitStrings.Count(); i++) strings.push_back(Session.InitStrings[i]);
    return strings;
}

// A case queues its steps with Then and calls Run, which returns when the dialog closes. The steps
// work the controls from inside and store what they see in the case's locals, which are checked
// after Run. The last step has to close the dialog, with Click(1) for OK or Click(2) for Cancel,
// or Run would not come back.
class SerialSettings : public DemoBoxWorld {
protected:
    // Each step runs once the input of the one before has been taken: it is posted behind it.
    static void Then(std::function<void()> step) { Then_In_Turn(std::move(step)); }
    void SetUp() override {
        DemoBoxWorld::SetUp();
        // The texts the dialog builds its entries from, as the demo's string file gives them.
        ASSERT_TRUE(tv2test::load_game_strings(tree, tv2test::texts_csf({
                                                         {"TXT_COM1", u"COM1"},
                                                         {"TXT_COM2", u"COM2"},
                                                         {"TXT_COM3", u"COM3"},
                                                         {"TXT_COM4", u"COM4"},
                                                         {"TXT_CUSTOM", u"Custom -"},
                                                         {"TXT_CWAIT_STAR70", u"*70,"},
                                                         {"TXT_CWAIT_70NUM", u"70#,"},
                                                         {"TXT_CWAIT_1170", u"1170,"},
                                                         {"TXT_OK", u"OK"},
                                                         {"TXT_INVALID_PORT_ADDRESS", u"invalid port"},
                                                         {"TXT_UNABLE_TO_OPEN_PORT", u"port does not open"},
                                                     })));
        // Follows the loading of the string file, because the call-waiting entries come from its
        // TXT_CWAIT texts.
        Session.Load_Call_Wait_Strings();
        // The list belongs to the global Session, so strings left from elsewhere would show up as
        // rows.
        Clear_Init_Strings();
        Seen.Messages.clear();
        // With both names unset, a port opens only in the cases that call Port_Opens.
        unsetenv("TV2_NATIVE_COM2");
        unsetenv("TV2_NATIVE_COM7");
    }
    void TearDown() override {
        unsetenv("TV2_NATIVE_COM2");
        unsetenv("TV2_NATIVE_COM7");
        // Negative when the case never asked for a port to open.
        if (terminal >= 0) close(terminal);
        Clear_Init_Strings();
        StringTable::Unload();
        FoundationFiles = nullptr;
        Seen.Messages.clear();
        DemoBoxWorld::TearDown();
    }
    static void Clear_Init_Strings() {
        // The list holds bare pointers, so each block is freed before the list is cleared. Strings
        // added through the dialog pass through here too, which means they also have to be
        // allocated with new[].
        for (int i = 0; i < Session.InitStrings.Count(); i++) delete[] Session.InitStrings[i];
        Session.InitStrings.Clear();
    }
    static void Add_Init_String(char const* text) {
        // Room for 40 characters and the terminator, the same limit the dialog's edit has;
        // snprintf cuts longer texts. The list takes the block over and Clear_Init_Strings frees
        // it.
        char* block = new char[41];
        std::snprintf(block, 41, "%s", text);
        Session.InitStrings.Add(block);
    }
    // The port names the far end of a fresh pseudo-terminal, so that it opens.
    void Port_Opens(char const* variable) {
        // One terminal serves the whole case, even if several names are pointed at it. O_NOCTTY
        // keeps it from becoming the test's controlling terminal, and the far end can be opened
        // only after grantpt and unlockpt.
        if (terminal < 0) {
            terminal = posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(terminal, 0);
            ASSERT_EQ(grantpt(terminal), 0);
            ASSERT_EQ(unlockpt(terminal), 0);
        }
        // setenv copies the name, so it does not matter that ptsname may reuse its buffer.
        setenv(variable, ptsname(terminal), 1);
    }
    // Runs the dialog on `record`; the steps queued before run inside it, once its controls have
    // been told that the dialog is on the screen (what its first paint tells them).
    bool Run(SerialSettingsType& record) {
        // Put in front of the steps already queued, so that the controls are told before a step
        // clicks or reads them.
        dialog_world::Steps().insert(dialog_world::Steps().begin(), [] {
            EnumChildWindows(
                WS_Top_Window(),
                [](HWND child, LPARAM) -> BOOL {
                    SendMessageA(child, ODM_PRESENTED, 0, 0);
                    return TRUE;
                },
                0);
            // This step went into the queue directly and not through Then, so it posts the message
            // for the next one itself.
            if (!dialog_world::Steps().empty()) PostMessageA(MainWindow, dialog_world::WM_TEST_STEP, 0, 0);
        });
        // A new dialog object for each run: when a case runs twice, what the second run shows can
        // come from the record but not from the first object.
        SerialEdit edit{};
        return edit.Dialog(&record);
    }
    // The fields not named here are zero, which gives tone dialling, no modem name and both
    // switches off. Index 0 selects the first initialisation string.
    static SerialSettingsType Record(int port, int irq, int baud) {
        SerialSettingsType record{};
        record.Port = port;
        record.IRQ = irq;
        record.Baud = baud;
        record.InitStringIndex = 0;
        return record;
    }

    tv2test::GameTree tree{false, true};
    // -1 stands for no terminal, as 0 is a valid descriptor.
    int terminal = -1;
};

TEST_F(SerialSettings, UnsetPortLineAndSpeedOpenAsTheSecondPortAtFullSpeed) {
    Port_Opens("TV2_NATIVE_COM2");
    SerialSettingsType record = Record(0, -1, -1);
    std::string port, baud;
    std::vector<std::string> ports, waits;
    // Both start as the opposite of what is expected, so the checks fail if the step never runs.
    bool tone = false, pulse = true;
    Then([&] {
        port = Selected(PORT);
        baud = Selected(BAUD);
        ports = Rows(PORT);
        waits = Rows(CALL_WAIT);
        tone = Checked(TONE);
        pulse = Checked(PULSE);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(port, "COM2");
    EXPECT_EQ(baud, "57600");
    EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "Custom -"}));
    EXPECT_EQ(waits, (std::vector<std::string>{"*70,", "70#,", "1170,", "Custom -"}));
    EXPECT_TRUE(tone);
    EXPECT_FALSE(pulse);
    EXPECT_EQ(record.Port, 0x2F8);
    EXPECT_EQ(record.IRQ, 3);
    EXPECT_EQ(record.Baud, 57600);
    // The name is filled only for a custom port; a listed one is kept by its address.
    EXPECT_EQ(record.ModemName[0], '\0');
    EXPECT_TRUE(Seen.Messages.empty());
}

// 9600 is not among the rows, so the dialog selects 38400. OK stores the selected row even though
// nobody touched the list, and the caller's 9600 is gone.
TEST_F(SerialSettings, ASpeedNotOfferedShows38400AndOkStoresIt) {
    Port_Opens("TV2_NATIVE_COM2");
    SerialSettingsType record = Record(0x2F8, 3, 9600);
    std::string shown;
    Then([&] {
        shown = Selected(BAUD);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(shown, "38400");
    EXPECT_EQ(record.Baud, 38400);
}

// What the custom port edit makes of a typed text: the port entry then selected, its row texts
// and the message boxes shown.
TEST_F(SerialSettings, TypedCustomPortsSelectAPortReplaceTheCustomEntryOrAreRefused) {
    struct Case {
        char const* typed;
        char const* selected;
        char const* custom_row;
        std::vector<std::string> messages;
    };
    // Letter case and surrounding spaces do not matter. "3e8" is read as a hexadecimal address and
    // finds COM3, as "2f8" finds COM2. After "COM" a single digit counts: "COM78" becomes COM7,
    // while 0 or a letter is refused with a message and leaves the custom entry unnamed. Another
    // name, such as "ttyS9", is taken whole in capitals.
    Case const cases[] = {
        {"com3", "COM3", "Custom -", {}},
        {"COM7", "Custom - COM7", "Custom - COM7", {}},
        {"COM0", "Custom -", "Custom -", {"invalid port"}},
        {"COMX", "Custom -", "Custom -", {"invalid port"}},
        {"3e8", "COM3", "Custom -", {}},
        {"COM78", "Custom - COM7", "Custom - COM7", {}},
        {"  2f8 ", "COM2", "Custom -", {}},
        {"ttyS9", "Custom - TTYS9", "Custom - TTYS9", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.typed);
        Seen.Messages.clear();
        // Starts on COM1, which none of the cases expects, so an edit without effect cannot pass.
        SerialSettingsType record = Record(0x3F8, 4, 19200);
        SerialSettingsType const before = record;
        std::string selected, custom;
        bool edit_shown = false, edit_hidden_after = false;
        // Choosing the custom entry is what brings up the edit. The next step looks for it only
        // after this input has been taken.
        Then([&] { Choose(PORT, Row_Of(PORT, "Custom -")); });
        Then([&] {
            edit_shown =
                IsWindowVisible(Control(PORT_EDIT)) != FALSE && IsWindowEnabled(Control(PORT_EDIT)) != FALSE;
            Click(PORT_EDIT);
        });
        Then([&] { Type_Line(c.typed); });
        Then([&] {
            selected = Selected(PORT);
            custom = Rows(PORT).back();
            // The edit goes away once the line is entered, also when the text was refused.
            edit_hidden_after = IsWindowVisible(Control(PORT_EDIT)) == FALSE;
            // Leaving by Cancel means that no port has to open, and it lets the comparison below
            // show that the record was not touched.
            Click(2);
        });
        EXPECT_FALSE(Run(record));
        EXPECT_TRUE(edit_shown);
        EXPECT_TRUE(edit_hidden_after);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(custom, c.custom_row);
        EXPECT_EQ(Seen.Messages, c.messages);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

// A custom port is kept by name: OK stores port 1 and the name after the entry's dash.
TEST_F(SerialSettings, ACustomPortIsStoredByName) {
    // OK opens the port, so the name typed below needs a device behind it.
    Port_Opens("TV2_NATIVE_COM7");
    SerialSettingsType record = Record(0x3F8, 4, 19200);
    Then([&] { Choose(PORT, Row_Of(PORT, "Custom -")); });
    Then([&] { Click(PORT_EDIT); });
    Then([&] { Type_Line("com7"); });
    Then([&] { Click(1); });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(record.Port, 1);
    EXPECT_STREQ(record.ModemName, "COM7");
    // Opened again, the record shows its name in the custom entry.
    std::string shown;
    // The second run gets the record the first one stored and only reads the entry before
    // cancelling.
    Then([&] {
        shown = Selected(PORT);
        Click(2);
    });
    EXPECT_FALSE(Run(record));
    EXPECT_EQ(shown, "Custom - COM7");
}

TEST_F(SerialSettings, AnEmptyInitialisationListGetsATZChosen) {
    Port_Opens("TV2_NATIVE_COM2");
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    // No string is selected and the list is empty; the dialog supplies "ATZ" itself and selects
    // it.
    record.InitStringIndex = -1;
    std::vector<std::string> rows;
    std::string selected;
    Then([&] {
        rows = Rows(INIT_LIST);
        selected = Selected(INIT_LIST);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(rows, std::vector<std::string>{"ATZ"});
    EXPECT_EQ(selected, "ATZ");
    // The supplied string is added to the session's list too, not just shown, and the stored index
    // 0 refers to it there.
    EXPECT_EQ(Init_Strings(), std::vector<std::string>{"ATZ"});
    EXPECT_EQ(record.InitStringIndex, 0);
}

TEST_F(SerialSettings, AddingAPresentStringSelectsItAndANewOneIsAppendedInUpperCase) {
    Port_Opens("TV2_NATIVE_COM2");
    Add_Init_String("ATZ");
    Add_Init_String("AT&F");
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    std::string after_present, after_new, after_long;
    std::string edit_text;
    Then([&] { Click(INIT_EDIT); });
    // Matches "AT&F" despite the small letters, so that row is selected and no second copy is
    // added.
    Then([&] { Type_Line("at&f"); });
    Then([&] {
        after_present = Selected(INIT_LIST);
        char text[64] = {};
        // Entering a line empties the edit, which keeps the focus: the following lines are typed
        // without another click.
        SendMessageA(Control(INIT_EDIT), 1205, 64, LPARAM(text));
        edit_text = text;
        Type_Line(" atm0 ");
    });
    Then([&] {
        after_new = Selected(INIT_LIST);
        // 45 typed characters: the edit takes 40.
        Type_Line("AT0123456789012345678901234567890123456789XYZ");
    });
    Then([&] {
        after_long = Selected(INIT_LIST);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(after_present, "AT&F");
    EXPECT_EQ(edit_text, "");
    EXPECT_EQ(after_new, "ATM0");
    // "AT" and 38 digits make the 40 characters. The last two digits, 8 and 9, and "XYZ" are lost.
    EXPECT_EQ(after_long, "AT01234567890123456789012345678901234567");
    EXPECT_EQ(Init_Strings(),
              (std::vector<std::string>{"ATZ", "AT&F", "ATM0", "AT01234567890123456789012345678901234567"}));
    // The index follows the string added last, the fourth of the list.
    EXPECT_EQ(record.InitStringIndex, 3);
}

// Deleting row 1 selects row 0, and deleting that leaves nothing to select, stored as -1. "ATZ" is
// supplied when the dialog opens on an empty list, not when the list becomes empty inside it.
TEST_F(SerialSettings, DeletingMovesTheSelectionUpAndTheLastLeavesNone) {
    Port_Opens("TV2_NATIVE_COM2");
    Add_Init_String("ATZ");
    Add_Init_String("AT&F");
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    record.InitStringIndex = 1;
    std::string after_first;
    std::vector<std::string> rows_after_first, rows_after_second;
    Then([&] { Click(INIT_DELETE); });
    Then([&] {
        after_first = Selected(INIT_LIST);
        rows_after_first = Rows(INIT_LIST);
        Click(INIT_DELETE);
    });
    Then([&] {
        rows_after_second = Rows(INIT_LIST);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(after_first, "ATZ");
    EXPECT_EQ(rows_after_first, std::vector<std::string>{"ATZ"});
    EXPECT_TRUE(rows_after_second.empty());
    EXPECT_TRUE(Init_Strings().empty());
    EXPECT_EQ(record.InitStringIndex, -1);
}

// A double click on a string puts it in the new-string edit, to be changed and added.
TEST_F(SerialSettings, ADoubleClickedStringGoesToTheEditAndReturnAddsItsChange) {
    Port_Opens("TV2_NATIVE_COM2");
    Add_Init_String("ATZ");
    Add_Init_String("AT&F");
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    std::string edit_text;
    Then([&] {
        // The notification names the list but no row, so the row is selected first. Code 2 is the
        // list box's double click.
        SendMessageA(Control(INIT_LIST), T_LB_SETCURSEL, 1, 0);
        SendMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(INIT_LIST, 2), LPARAM(Control(INIT_LIST)));
    });
    Then([&] {
        char text[64] = {};
        SendMessageA(Control(INIT_EDIT), 1205, 64, LPARAM(text));
        edit_text = text;
        // Typed without clicking the edit: the double click has to move the focus there and leave
        // the caret behind the text, so that "AT&F" becomes "AT&F1". The original string stays in
        // the list.
        Type_Line("1");
    });
    Then([&] { Click(1); });
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(edit_text, "AT&F");
    EXPECT_EQ(Init_Strings(), (std::vector<std::string>{"ATZ", "AT&F", "AT&F1"}));
    EXPECT_EQ(record.InitStringIndex, 2);
}

// Cancel leaves the caller's record as it was, while the list keeps the string added meanwhile.
TEST_F(SerialSettings, CancelKeepsTheRecordButNotTheListAsItWas) {
    // No port is made to open here, since the case ends with Cancel.
    Add_Init_String("ATZ");
    SerialSettingsType record = Record(0x2E8, 5, 14400);
    std::snprintf(record.CallWaitString, sizeof record.CallWaitString, "%s", "*99");
    // Index 3 is the custom entry, the one that goes with a call-waiting text of the record's own.
    record.CallWaitStringIndex = 3;
    SerialSettingsType const before = record;
    std::string wait;
    Then([&] {
        wait = Selected(CALL_WAIT);
        // The speed, the dialling and a switch are all changed, so the byte comparison would catch
        // any of them written before OK.
        Choose(BAUD, 5);
        Click(PULSE);
    });
    Then([&] { Click_Box(1002); });
    Then([&] { Click(INIT_EDIT); });
    Then([&] { Type_Line("ATL1"); });
    Then([&] { Click(2); });
    EXPECT_FALSE(Run(record));
    EXPECT_EQ(wait, "Custom -");
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    // The string went into the session's list as soon as it was entered, and Cancel does not take
    // it out.
    EXPECT_EQ(Init_Strings(), (std::vector<std::string>{"ATZ", "ATL1"}));
}

// The switches, the dialling, the speed and a custom call-waiting text as OK stores them.
TEST_F(SerialSettings, OkStoresTheChosenSwitchesSpeedDiallingAndCallWaitText) {
    Port_Opens("TV2_NATIVE_COM2");
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    // Each starts as the opposite of the expected state, so an unread control cannot pass.
    bool pulse = false, tone = true, correction = false, compression = false;
    Then([&] {
        // Row 5 is 115200, as the stored speed confirms.
        Choose(BAUD, 5);
        Click(PULSE);
    });
    Then([&] { Click_Box(1002); });
    Then([&] { Click_Box(1003); });
    // The custom row comes first because its choice offers the edit that the next step clicks.
    Then([&] { Choose(CALL_WAIT, 3); });
    Then([&] { Click(CALL_WAIT_EDIT); });
    Then([&] { Type_Line(" *82, "); });
    Then([&] {
        pulse = Checked(PULSE);
        tone = Checked(TONE);
        correction = Checked(1002);
        compression = Checked(1003);
        Click(1);
    });
    ASSERT_TRUE(Run(record));
    EXPECT_TRUE(pulse);
    // Pulse and tone exclude each other: the click on one cleared the other.
    EXPECT_FALSE(tone);
    EXPECT_TRUE(correction);
    EXPECT_TRUE(compression);
    EXPECT_EQ(record.Baud, 115200);
    EXPECT_EQ(record.DialMethod, 1);
    EXPECT_EQ(record.ErrorCorrection, 1);
    EXPECT_EQ(record.Compression, 1);
    EXPECT_EQ(record.CallWaitStringIndex, 3);
    // The spaces around the typed text are removed; the comma is part of the text and stays.
    EXPECT_STREQ(record.CallWaitString, "*82,");
}

// No device behind the port: OK tells so and the dialog stays until cancelled.
TEST_F(SerialSettings, OkWithAPortThatDoesNotOpenTellsAndStays) {
    SerialSettingsType record = Record(0x2F8, 3, 19200);
    SerialSettingsType const before = record;
    bool still_open = false;
    // SetUp left the port's name unset, so this OK has nothing to open.
    Then([&] { Click(1); });
    Then([&] {
        // The control can be found only while the dialog exists, which shows that the failed OK
        // did not close it.
        still_open = Control(PORT) != nullptr;
        Click(2);
    });
    EXPECT_FALSE(Run(record));
    EXPECT_TRUE(still_open);
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"port does not open"});
    // The refused OK may not have written to the record either.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

} // namespace serial_edit_test
