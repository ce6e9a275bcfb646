// The serial game menu over the demo data's template, driven by clicks through the window
// emulation's input: "COM2" names one end of a pseudo-terminal with a modem (or a loop-back plug)
// played by a thread at the other. The settings dialog, the phone book and the lobbies are
// answered by the case.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "lobby/lobby.h"
#include "net/nullmgr.h"
#include "session/serial_menu.h"
#include "session/serial_session.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/session/thread_modem.h"
#include "tests/fixtures/demo_dialogs.h"
#include "winport/user32/toggle.h"

namespace serial_menu_test {

// What the dialogs the menu opens saw, and how they answer.
struct MenuCalls {
    // While false, the wrapped dialogs and the backdrop call go through to the real functions.
    // SetUp raises it, and TearDown replaces the whole struct, which lowers it again.
    bool On = false;
    int SettingsDialogs = 0;
    // Dial, answer and cable enabled when the settings dialog opened.
    std::vector<bool> EnabledAtSettings;
    bool PhoneAnswer = false;
    // Copied to the session before After_Phone runs. 0 picks the first entry, which is the one
    // Add_Entry makes, since TearDown empties the phone book.
    int PhoneIndex = 0;
    int PhoneBooks = 0;
    // Runs inside the phone book call, after the index is stored and before the answer is
    // returned, so a case can prepare what the menu meets next.
    std::function<void()> After_Phone;
    // Each lobby run: host or guest, the game type and the serial role then.
    struct Lobby {
        bool Host;
        int Type;
        int Role;
    };
    // Type and role are copied at the moment of the call, because the menu may change the session
    // afterwards: a guest lobby that starts no game sees GAME_MODEM here while the session ends at
    // GAME_NORMAL.
    std::vector<Lobby> Lobbies;
    bool LobbyAnswer = false;
};
MenuCalls Calls;

// Reads whichever window is on top, so it must run while the menu itself is there. The result is
// in the order dial (1619), answer (1620), cable (1621).
std::vector<bool> Link_Buttons_Enabled() {
    std::vector<bool> enabled;
    for (int id : {1619, 1620, 1621})
        enabled.push_back(IsWindowEnabled(GetDlgItem(WS_Top_Window(), id)) != FALSE);
    return enabled;
}

} // namespace serial_menu_test

extern "C" {
// With the linker's --wrap option, calls to the mangled symbol land in the __wrap_ function and
// __real_ reaches the genuine one. The names must match the mangled signature exactly, hence
// extern "C", and the member function's object arrives as the explicit first parameter.
bool __real__ZN10SerialEdit6DialogEP18SerialSettingsType(SerialEdit* self, SerialSettingsType* settings);
bool __wrap__ZN10SerialEdit6DialogEP18SerialSettingsType(SerialEdit* self, SerialSettingsType* settings) {
    using serial_menu_test::Calls;
    if (!Calls.On) return __real__ZN10SerialEdit6DialogEP18SerialSettingsType(self, settings);
    Calls.SettingsDialogs++;
    // The replacement opens no window of its own, so the top window is still the menu and its
    // buttons can be read from here.
    Calls.EnabledAtSettings = serial_menu_test::Link_Buttons_Enabled();
    return false;
}
bool __real__ZN9PhoneEdit6DialogEv(PhoneEdit* self);
bool __wrap__ZN9PhoneEdit6DialogEv(PhoneEdit* self) {
    using serial_menu_test::Calls;
    if (!Calls.On) return __real__ZN9PhoneEdit6DialogEv(self);
    Calls.PhoneBooks++;
    Session.PhoneIndex = Calls.PhoneIndex;
    if (Calls.After_Phone) Calls.After_Phone();
    return Calls.PhoneAnswer;
}
bool __real__ZN9ModemHost6DialogEv(ModemHost* self);
bool __wrap__ZN9ModemHost6DialogEv(ModemHost* self) {
    using serial_menu_test::Calls;
    if (!Calls.On) return __real__ZN9ModemHost6DialogEv(self);
    Calls.Lobbies.push_back({true, int(Session.Type), Session.SerialPlayerID});
    return Calls.LobbyAnswer;
}
bool __real__ZN10ModemGuest6DialogEv(ModemGuest* self);
bool __wrap__ZN10ModemGuest6DialogEv(ModemGuest* self) {
    using serial_menu_test::Calls;
    if (!Calls.On) return __real__ZN10ModemGuest6DialogEv(self);
    Calls.Lobbies.push_back({false, int(Session.Type), Session.SerialPlayerID});
    return Calls.LobbyAnswer;
}
// The menu's backdrop is not what these cases look at.
void __real__Z20Title_Screen_Restoreb(bool force);
void __wrap__Z20Title_Screen_Restoreb(bool force) {
    if (!serial_menu_test::Calls.On) __real__Z20Title_Screen_Restoreb(force);
}
} // extern "C"

namespace serial_menu_test {

using dialog_world::DemoBoxWorld;
using serial_test::ThreadModem;

// A left click at the centre of the top dialog's control, posted to the main window as the host
// posts the pointer's buttons.
void Click(int id) {
    int x = 0, y = 0;
    // A failed ASSERT leaves only Click, not the case that called it; no button messages are
    // posted then.
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1) << "no control " << id;
    // Mouse messages carry y in the high word and x in the low one: x 100, y 50 gives (50 << 16) |
    // 100 = 3276900. The mask keeps x from spilling into y.
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    // Posted rather than sent, so Click returns before the press is handled and the menu's own
    // message loop takes it up later. The 1 is the left-button flag, clear again on release.
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// Holds the modem at the far end and stands in for the link's prompts. Those lambdas capture
// nothing, so they reach the running case through the static Active.
class SerialMenu : public DemoBoxWorld {
protected:
    void SetUp() override {
        DemoBoxWorld::SetUp();
        // The modem must be open before its path is published, since COM2 is resolved through this
        // environment variable.
        ASSERT_TRUE(Modem->Open());
        setenv("TV2_NATIVE_COM2", Modem->Path.c_str(), 1);
        Calls = MenuCalls{};
        Calls.On = true;
        Told.clear();
        Active = this;
        NullModem.Prompts = ModemPromptsType{};
        // Any non-null handle will do for a box; the fixture's own address serves, and the other
        // box prompts ignore it.
        NullModem.Prompts.Show_Box = [](char const*, bool*) -> void* { return Active; };
        NullModem.Prompts.Set_Box_Text = [](void*, char const*) {};
        NullModem.Prompts.End_Box = [](void*) {};
        NullModem.Prompts.Ask_Cancel = [](char const*) { return false; };
        NullModem.Prompts.Tell = [](char const* label) {
            // Recorded before the hook runs, so the hook already finds the label in Told.
            Active->Told.push_back(label);
            if (Active->After_Tell) Active->After_Tell(label);
        };
        NullModem.Prompts.Pump = [] { return false; };
        saved_defaults = Session.SerialDefaults;
        Session.SerialDefaults = SerialSettingsType{};
        // The usual COM2 address and interrupt, matching the one device SetUp provides. Together
        // with a speed this makes the settings complete, and a case spoils single fields from
        // here.
        Session.SerialDefaults.Port = 0x2F8;
        Session.SerialDefaults.IRQ = 3;
        Session.SerialDefaults.Baud = 19200;
        Session.Type = GAME_NORMAL;
        Session.SerialPlayerID = 0;
    }
    void TearDown() override {
        // The link closes while its modem still exists: Fresh replaces the modem only after this
        // function has returned.
        NullModem.Shutdown();
        NullModem.Prompts = ModemPromptsType{};
        // The book holds raw pointers to entries allocated by Add_Entry, so they are deleted here
        // before the list is cleared.
        for (int i = 0; i < Session.PhoneBook.Count(); i++) delete Session.PhoneBook[i];
        Session.PhoneBook.Clear();
        Session.SerialDefaults = saved_defaults;
        Session.Type = GAME_NORMAL;
        Session.SerialPlayerID = 0;
        // May point into a phone book entry that was just deleted, so it must not outlive this
        // teardown.
        DialSettings = nullptr;
        unsetenv("TV2_NATIVE_COM2");
        Calls = MenuCalls{};
        Active = nullptr;
        DemoBoxWorld::TearDown();
    }
    // Restarts the world within one case. SetUp resets Calls, the prompts and the session
    // defaults, so a case must set its own values after this call. After_Tell is cleared here
    // because SetUp leaves it alone.
    void Fresh() {
        TearDown();
        Modem = std::make_unique<ThreadModem>();
        After_Tell = nullptr;
        SetUp();
    }
    // Port 0 makes the entry fall back on the session's defaults when dialled. The phone book
    // keeps the pointer and TearDown frees it; callers may go on editing the entry until then.
    PhoneEntryClass* Add_Entry(char const* number) {
        auto* entry = new PhoneEntryClass;
        entry->Settings.Port = 0;
        std::strcpy(entry->Number, number);
        Session.PhoneBook.Add(entry);
        return entry;
    }
    std::vector<std::string> Dial_Lines() {
        std::vector<std::string> dials;
        // rfind with position 0 is a prefix test: "ATDT456" is kept, while "ATA" and set-up
        // commands are passed over.
        for (std::string const& line : Modem->Lines())
            if (line.rfind("ATD", 0) == 0) dials.push_back(line);
        return dials;
    }

    std::unique_ptr<ThreadModem> Modem = std::make_unique<ThreadModem>();
    std::vector<std::string> Told;
    std::function<void(std::string const&)> After_Tell;
    SerialSettingsType saved_defaults;
    static SerialMenu* Active;
};
SerialMenu* SerialMenu::Active = nullptr;

TEST_F(SerialMenu, IncompleteSettingsOpenTheSettingsDialogFirstWithTheLinkButtonsDisabled) {
    struct Case {
        char const* what;
        int port, irq, baud;
        char const* device; // the port's device, null: none configured
    };
    Case const cases[] = {
        {"no port", 0, 3, 19200, "pty"},
        {"no interrupt", 0x2F8, -1, 19200, "pty"},
        {"no speed", 0x2F8, 3, -1, "pty"},
        {"a port that does not open", 0x2F8, 3, 19200, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // SetUp has just published the device, so it is withdrawn again for the case in which the
        // settings are complete but the port cannot open.
        if (c.device == nullptr) unsetenv("TV2_NATIVE_COM2");
        Session.SerialDefaults.Port = c.port;
        Session.SerialDefaults.IRQ = c.irq;
        Session.SerialDefaults.Baud = c.baud;
        std::vector<bool> enabled_after;
        // The step is registered beforehand because Select_Serial_Dialog returns only once the
        // menu has closed. It reads the buttons first, as the click on 2 ends the menu.
        Then([&enabled_after] {
            enabled_after = Link_Buttons_Enabled();
            Click(2);
        });
        EXPECT_EQ(Select_Serial_Dialog(), 0);
        EXPECT_EQ(Calls.SettingsDialogs, 1);
        EXPECT_EQ(Calls.EnabledAtSettings, (std::vector<bool>{false, false, false}));
        EXPECT_EQ(enabled_after, (std::vector<bool>{false, false, false}));
        EXPECT_EQ(DialogStackCount, 0);
    }
    // Complete settings on a port that opens: the menu waits, every button offered.
    Fresh();
    std::vector<bool> enabled;
    Then([&enabled] {
        enabled = Link_Buttons_Enabled();
        Click(2);
    });
    EXPECT_EQ(Select_Serial_Dialog(), 0);
    EXPECT_EQ(Calls.SettingsDialogs, 0);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
}

TEST_F(SerialMenu, ADirectCableThatEchoesIsALoopBackAndTheMenuComesBack) {
    Modem->Echo = true;
    Modem->Start();
    Then([] { Click(1621); });
    After_Tell = [this](std::string const& label) {
        // The closing click is registered only when the loop-back is reported, so it meets the
        // menu that comes back and not the cable test.
        if (label == "TXT_MODEM_OR_LOOPBACK") Then([] { Click(2); });
    };
    EXPECT_EQ(Select_Serial_Dialog(), 0);
    EXPECT_EQ(Told, (std::vector<std::string>{"TXT_MODEM_OR_LOOPBACK"}));
    EXPECT_TRUE(Calls.Lobbies.empty());
    EXPECT_EQ(Session.Type, GAME_NORMAL);
}

TEST_F(SerialMenu, AnsweringACallRunsTheGuestLobbyAsTheAnsweringModem) {
    for (bool lobby_starts : {false, true}) {
        SCOPED_TRACE(lobby_starts);
        Fresh();
        Calls.LobbyAnswer = lobby_starts;
        // Set after Fresh, which has put a new modem in place, and before Start sets its thread
        // going.
        Modem->Rings = true;
        Modem->Start();
        Then([] { Click(1620); });
        EXPECT_EQ(Select_Serial_Dialog(), lobby_starts ? 1 : 0);
        EXPECT_GE(Modem->Count("ATA"), 1);
        ASSERT_EQ(Calls.Lobbies.size(), 1u);
        EXPECT_FALSE(Calls.Lobbies[0].Host);
        EXPECT_EQ(Calls.Lobbies[0].Type, int(GAME_MODEM));
        // The answering side has role 3; the dialling case below expects 2.
        EXPECT_EQ(Calls.Lobbies[0].Role, 3);
        // A lobby without a game leaves the menu as well, with no game type.
        EXPECT_EQ(Session.Type, lobby_starts ? GAME_MODEM : GAME_NORMAL);
        EXPECT_EQ(DialSettings, &Session.SerialDefaults);
        EXPECT_EQ(DialogStackCount, 0);
    }
}

TEST_F(SerialMenu, DiallingAnEntryUsesItsOwnSettingsOrTheDefaultsWithTheCallWaitingPrefix) {
    struct Case {
        char const* what;
        int port;      // the entry's own port, 0: the defaults'
        int call_wait; // the settings' call-waiting index
        char const* dialled;
    };
    Case const cases[] = {
        {"defaults, no prefix", 0, 0, "ATDT456"},
        {"defaults, the session's prefix", 0, 1, "ATDT*70,456"},
        {"the entry's own, its own prefix", 0x2F8, 3, "ATDT1170,456"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // The session's own prefixes stand aside for the case's.
        std::vector<WCHAR const*> kept;
        for (int i = 0; i < Session.CallWaitStrings.Count(); i++) kept.push_back(Session.CallWaitStrings[i]);
        // The list is global session state, so its pointers are kept aside and put back after the
        // menu returns. That happens before the ASSERT further down, which could leave the
        // function early.
        Session.CallWaitStrings.Clear();
        WCHAR const* prefixes[] = {u"", u"*70,", u"70#"};
        for (WCHAR const* prefix : prefixes) Session.CallWaitStrings.Add(prefix);
        PhoneEntryClass* const entry = Add_Entry("456");
        entry->Settings.Port = c.port;
        entry->Settings.Baud = 19200;
        // Index 3 lies one past the three listed prefixes (0 to 2) and selects the settings' own
        // string, giving "1170," + "456". It is set even when the entry has no port, where the
        // defaults' index must win: 1 gives "*70,456".
        entry->Settings.CallWaitStringIndex = 3;
        std::strcpy(entry->Settings.CallWaitString, "1170,");
        Session.SerialDefaults.CallWaitStringIndex = c.call_wait;
        // A decoy: the defaults' index stays within the list in these cases, so 999 must not turn
        // up in the dialled line.
        std::strcpy(Session.SerialDefaults.CallWaitString, "999");
        Calls.PhoneAnswer = true;
        Calls.LobbyAnswer = true;
        Modem->Start();
        Then([] { Click(1619); });
        EXPECT_EQ(Select_Serial_Dialog(), 1);
        Session.CallWaitStrings.Clear();
        for (WCHAR const* prefix : kept) Session.CallWaitStrings.Add(prefix);
        EXPECT_EQ(Calls.PhoneBooks, 1);
        EXPECT_EQ(Dial_Lines(), (std::vector<std::string>{c.dialled}));
        // Compares addresses, not contents: the menu must point at the very settings it dialled
        // with.
        EXPECT_EQ(DialSettings, c.port != 0 ? &entry->Settings : &Session.SerialDefaults);
        ASSERT_EQ(Calls.Lobbies.size(), 1u);
        EXPECT_TRUE(Calls.Lobbies[0].Host);
        EXPECT_EQ(Calls.Lobbies[0].Role, 2);
        EXPECT_EQ(Calls.Lobbies[0].Type, int(GAME_MODEM));
    }
}

TEST_F(SerialMenu, APhoneBookLeftWithoutAChoiceOrAPortThatDoesNotOpenGoesBackToTheMenu) {
    // The phone book closed without dialling.
    Then([] { Click(1619); });
    // PhoneAnswer is still false from SetUp, so the menu resumes after the phone book; this step,
    // registered from inside that call, then closes it.
    Calls.After_Phone = [] { DemoBoxWorld::Then([] { Click(2); }); };
    EXPECT_EQ(Select_Serial_Dialog(), 0);
    EXPECT_EQ(Calls.PhoneBooks, 1);
    EXPECT_TRUE(Modem->Lines().empty());

    // The entry's own port has no device: told, and the menu again.
    Fresh();
    PhoneEntryClass* const entry = Add_Entry("456");
    // The usual COM1 address. SetUp names a device for COM2 alone, so the entry's port cannot open
    // although the defaults' port could.
    entry->Settings.Port = 0x3F8;
    Calls.PhoneAnswer = true;
    Then([] { Click(1619); });
    After_Tell = [this](std::string const& label) {
        if (label == "TXT_SELECT_SETTINGS") Then([] { Click(2); });
    };
    EXPECT_EQ(Select_Serial_Dialog(), 0);
    EXPECT_EQ(Told, (std::vector<std::string>{"TXT_SELECT_SETTINGS"}));
    EXPECT_TRUE(Calls.Lobbies.empty());
}

} // namespace serial_menu_test
