// The modem call of a serial game as the game makes it: the program's manager opens "COM2", which
// names one end of a pseudo-terminal; a modem played by a thread at the other end answers each
// command line it hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "net/wmodem.h"
#include "session/serial_session.h"
#include "session/session.h"
#include "tests/engine/session/thread_modem.h"

namespace {

using serial_test::ThreadModem;

// Each case holds one scripted modem, the settings handed to the dialler and a record of what the
// prompts were told. The prompts are lambdas without captures, so they reach the running case
// through Active; only one fixture can be live at a time. Boxes keeps the box texts and the
// closing "end" in the order they came, Told the messages.
class ModemCall : public ::testing::Test {
protected:
    void SetUp() override {
        // The modem opens first because its Path, the far end's name, goes into the variable that
        // redirects COM2.
        ASSERT_TRUE(Modem->Open());
        setenv("TV2_NATIVE_COM2", Modem->Path.c_str(), 1);
        Active = this;
        Boxes.clear();
        Told.clear();
        NullModem.Prompts = ModemPromptsType{};
        // The fixture's own address serves as a non-null box handle; the other box prompts ignore
        // the handle they are given.
        NullModem.Prompts.Show_Box = [](char const* label, bool*) -> void* {
            Active->Boxes.push_back(label);
            return Active;
        };
        NullModem.Prompts.Set_Box_Text = [](void*, char const* label) { Active->Boxes.push_back(label); };
        NullModem.Prompts.End_Box = [](void*) { Active->Boxes.push_back("end"); };
        NullModem.Prompts.Ask_Cancel = [](char const*) { return false; };
        NullModem.Prompts.Tell = [](char const* label) { Active->Told.push_back(label); };
        // Cancels are raised from the pump, in the middle of a call. CancelWhenDialled waits until
        // the newest line heard begins with "ATD", so that the cancel falls after the dialling;
        // CancelAnswering acts at the first pump.
        NullModem.Prompts.Pump = [] {
            if (Active->CancelWhenDialled && !Active->Modem->Lines().empty() &&
                Active->Modem->Lines().back().rfind("ATD", 0) == 0)
                NullModem.ModemDialogIsOpen = true;
            if (Active->CancelAnswering) NullModem.ModemDialogIsOpen = true;
            return Active->EndOnPump;
        };
        Session.Type = GAME_NORMAL;
        Session.ModemFlags = 1;
        Settings = SerialSettingsType{};
        // The address that goes with COM2, the port redirected above.
        Settings.Port = 0x2F8;
        std::strcpy(DialString, "12");
    }
    void TearDown() override {
        // Shut down while Active still points here: a prompt called on the way would go through
        // it. The prompts are cleared before Active for the same reason.
        NullModem.Shutdown();
        NullModem.Prompts = ModemPromptsType{};
        unsetenv("TV2_NATIVE_COM2");
        DialSettings = nullptr;
        DialString[0] = '\0';
        Active = nullptr;
    }
    // The port opened as the serial menu opens it.
    void Open_Port(int baud) {
        // The cases set the modem's fields before calling this, so that they are in place when
        // Start lets its thread run. If Init fails, the assertion returns before the thread
        // starts.
        Settings.Baud = baud;
        ASSERT_EQ(NullModem.Init(Settings.Port, Settings.IRQ, Settings.ModemName, Settings.Baud, 0, 8, 1), 1);
        Modem->Start();
    }
    std::vector<std::string> Dial_Lines() {
        std::vector<std::string> dials;
        // rfind from position 0 can match only at the start, so "ATDT12" is taken and a line with
        // "ATD" further on is not.
        for (std::string const& line : Modem->Lines())
            if (line.rfind("ATD", 0) == 0) dials.push_back(line);
        return dials;
    }

    // A new modem and port for the next case.
    void Fresh() {
        // TearDown has to come before the old modem is replaced, since it closes the port that
        // talks to it. SetUp comes last and also resets Settings, so a case sets its switches,
        // modem fields and settings after this call.
        TearDown();
        Modem = std::make_unique<ThreadModem>();
        CancelWhenDialled = CancelAnswering = EndOnPump = false;
        SetUp();
    }

    std::unique_ptr<ThreadModem> Modem = std::make_unique<ThreadModem>();
    SerialSettingsType Settings;
    std::vector<std::string> Boxes, Told;
    bool CancelWhenDialled = false;
    bool CancelAnswering = false;
    bool EndOnPump = false;
    static ModemCall* Active;
};
ModemCall* ModemCall::Active = nullptr;

// The modem misses the first detection and answers the second. Two "ATE1" prove two detections,
// and the single dial line proves that nothing was dialled at the first speed.
TEST_F(ModemCall, DetectionFailingAt14400TriesAgainAt19200AndKeepsThatSpeed) {
    Modem->IgnoreAtFrom = 1;
    Modem->IgnoreAtTo = 1;
    Open_Port(14400);
    EXPECT_TRUE(Dial_Modem(&Settings, false));
    // The new speed has to reach both the caller's settings and the open line.
    EXPECT_EQ(Settings.Baud, 19200);
    ASSERT_NE(NullModem.Line, nullptr);
    EXPECT_EQ(NullModem.Line->Baud(), 19200);
    EXPECT_EQ(Modem->Count("ATE1"), 2);
    EXPECT_EQ(Dial_Lines(), (std::vector<std::string>{"ATDT12"}));
    EXPECT_TRUE(Told.empty());
    EXPECT_EQ(DialSettings, &Settings);
    EXPECT_EQ(Session.ModemFlags & 1u, 1u);
    EXPECT_STREQ(NullModem.ModemRXString, "CONNECT 19200");
}

TEST_F(ModemCall, AModemThatNeverAnswersIsNotFound) {
    struct Case {
        int baud;
        int kept_baud;
        int detections;
    };
    // 9600 gets one detection and is kept. 14400 and 28800 get a second one at 19200 and 38400,
    // and that higher speed stays in the settings although it fails too.
    for (Case const c : {Case{9600, 9600, 1}, Case{14400, 19200, 2}, Case{28800, 38400, 2}}) {
        SCOPED_TRACE(c.baud);
        Fresh();
        Modem->IgnoreAtFrom = 1;
        Open_Port(c.baud);
        Session.ModemFlags = 1;
        EXPECT_FALSE(Dial_Modem(&Settings, false));
        EXPECT_EQ(Told, (std::vector<std::string>{"TXT_UNABLE_FIND_MODEM"}));
        EXPECT_EQ(Settings.Baud, c.kept_baud);
        EXPECT_EQ(Modem->Count("ATE1"), c.detections);
        EXPECT_TRUE(Dial_Lines().empty());
        // Set again whatever the outcome.
        EXPECT_EQ(Session.ModemFlags & 1u, 1u);
    }
}

TEST_F(ModemCall, EachDialOutcomeIsToldByItsOwnText) {
    struct Case {
        char const* reply;
        int method;
        char const* told; // null: connected
        char const* dialled;
    };
    // The connecting case also covers the dial method: 1 dials with "ATDP", 0 with "ATDT". The
    // number 12 comes from DialString.
    Case const cases[] = {
        {"\r\nCONNECT 28800\r\n", 1, nullptr, "ATDP12"},
        {"\r\nNO DIALTONE\r\n", 0, "TXT_NO_DIAL_TONE", "ATDT12"},
        {"\r\nBUSY\r\n", 0, "TXT_LINE_BUSY", "ATDT12"},
        {"\r\nNO CARRIER\r\n", 0, "TXT_NO_CARRIER", "ATDT12"},
        {"\r\nERROR\r\n", 0, "TXT_NUMBER_INVALID", "ATDT12"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.reply);
        Fresh();
        Modem->DialReply = c.reply;
        Settings.DialMethod = c.method;
        Open_Port(19200);
        // A null text stands for a connected call, which returns true and tells nothing.
        EXPECT_EQ(Dial_Modem(&Settings, false), c.told == nullptr);
        EXPECT_EQ(Told, c.told == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_EQ(Dial_Lines(), (std::vector<std::string>{c.dialled}));
        EXPECT_EQ(Boxes.front(), "TXT_INITIALIZING_MODEM");
        EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "TXT_DIALING"), Boxes.end());
        // The echo buffer is expected to be empty again after the call, whatever its outcome.
        EXPECT_EQ(NullModem.EchoCount, 0);
    }
}

TEST_F(ModemCall, CancellingTheDialHangsUpAndSaysSo) {
    CancelWhenDialled = true;
    Modem->DialReply = "";
    Open_Port(19200);
    EXPECT_FALSE(Dial_Modem(&Settings, false));
    EXPECT_EQ(Told, (std::vector<std::string>{"TXT_DIALING_CANCELED"}));
    // The hang-up's "AT" follows the dial.
    std::vector<std::string> const lines = Modem->Lines();
    auto const dial = std::find(lines.begin(), lines.end(), "ATDT12");
    ASSERT_NE(dial, lines.end());
    // The search starts at the dial, so an "AT" heard earlier does not count as the hang-up.
    EXPECT_NE(std::find(dial, lines.end(), "AT"), lines.end());
    EXPECT_EQ(Session.ModemFlags & 1u, 1u);
}

// The first call rings and is taken with "ATA". The second is cancelled at the first pump, so
// neither "ATA" nor "ATH" may have been sent.
TEST_F(ModemCall, AnsweringTakesTheRingAndACancelIsToldWithoutAHangUp) {
    Modem->Rings = true;
    Open_Port(19200);
    EXPECT_TRUE(Answer_Modem(&Settings, false));
    EXPECT_GE(Modem->Count("ATA"), 1);
    EXPECT_TRUE(Told.empty());
    EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "TXT_WAITING_FOR_CALL"), Boxes.end());
    EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "TXT_ANSWERING"), Boxes.end());
    EXPECT_EQ(DialSettings, &Settings);

    Fresh();
    CancelAnswering = true;
    Open_Port(19200);
    EXPECT_FALSE(Answer_Modem(&Settings, false));
    EXPECT_EQ(Told, (std::vector<std::string>{"TXT_ANSWERING_CANCELED"}));
    EXPECT_EQ(Modem->Count("ATA"), 0);
    EXPECT_EQ(Modem->Count("ATH"), 0);
}

TEST_F(ModemCall, ALostModemLinkIsRedialledOnlyWithoutCarrier) {
    // The modem answers "AT": it is in command mode, the call is gone; the dialler redials.
    Open_Port(19200);
    Session.SerialPlayerID = 2;
    // Dial_Modem leaves its settings here after a call; this case makes no first call, so it sets
    // the pointer itself. TearDown clears it, hence the same line again after Fresh.
    DialSettings = &Settings;
    EXPECT_TRUE(Reconnect_Modem());
    EXPECT_EQ(Dial_Lines(), (std::vector<std::string>{"ATDT12"}));
    EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "TXT_MODEM_CONNERR_REDIALING"), Boxes.end());

    // Silent to "AT": the call is still up (carrier); the cable-style hand-shake runs, here
    // ended by the game at once.
    Fresh();
    Modem->IgnoreAtFrom = 0;
    EndOnPump = true;
    Open_Port(19200);
    Session.SerialPlayerID = 2;
    DialSettings = &Settings;
    EXPECT_FALSE(Reconnect_Modem());
    EXPECT_TRUE(Dial_Lines().empty());
    EXPECT_EQ(Modem->Count("ATE1"), 0);
    // The whole list is compared, so a redialling box would fail the case as well.
    EXPECT_EQ(Boxes, (std::vector<std::string>{"TXT_NULL_CONNERR_CHECK_CABLES", "end"}));
    // Session outlives the fixture and TearDown does not reset this field.
    Session.SerialPlayerID = 0;
}

TEST(ModemEcho, KeepsAtMostOneLessThanItsSizeAndStaysTerminated) {
    NullModem.Reset_EchoBuf();
    // Of 600 characters the first 499 stay and the rest are dropped; the last one kept, at index
    // 498, is 'e', as 498 % 26 is 4.
    for (int i = 0; i < 600; i++) Modem_Echo(char('a' + i % 26));
    EXPECT_EQ(NullModem.EchoCount, 499);
    EXPECT_EQ(std::strlen(NullModem.EchoBuffer), 499u);
    EXPECT_EQ(NullModem.EchoBuffer[498], char('a' + 498 % 26));
    NullModem.Reset_EchoBuf();
    Modem_Echo('O');
    Modem_Echo('K');
    Modem_Echo('\r');
    Modem_Echo('\n');
    NullModem.Print_EchoBuf();
    // Printing changes the buffer in place: the carriage return becomes byte 1 and the line feed
    // byte 2.
    EXPECT_EQ(std::string(NullModem.EchoBuffer), std::string("OK\x01\x02"));
    NullModem.Reset_EchoBuf();
    EXPECT_EQ(NullModem.EchoCount, 0);
    EXPECT_EQ(NullModem.EchoBuffer[0], '\0');
}

} // namespace
