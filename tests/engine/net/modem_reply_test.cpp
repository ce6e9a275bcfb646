// The modem's text dialogue against a scripted modem at the other end of a pseudo-terminal: the
// script answers each command line it reads, and the test clock moves a tick per poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/globals.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "net/wmodem.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"

namespace {

// What the scripted modem heard and what it answers to each command line, in turn.
struct ModemScript {
    int Master = -1;
    std::string Heard;
    std::vector<std::string> Replies;
    size_t Next = 0;
    tv2test::FakeClock* Clock = nullptr;
    // The line's speed as each command line was heard.
    SerialLineClass* Watch = nullptr;
    std::vector<int> Bauds;
};
ModemScript* ActiveModemScript = nullptr;

int Modem_Script_Poll(void*) {
    ModemScript& script = *ActiveModemScript;
    script.Clock->advance_ms(16);
    char bytes[256];
    ssize_t const got = ::read(script.Master, bytes, sizeof bytes);
    if (got <= 0) return 0;
    size_t const before = std::count(script.Heard.begin(), script.Heard.end(), '\r');
    script.Heard.append(bytes, size_t(got));
    size_t const after = std::count(script.Heard.begin(), script.Heard.end(), '\r');
    for (size_t line = before; line < after && script.Watch != nullptr; line++)
        script.Bauds.push_back(script.Watch->Baud());
    for (size_t line = before; line < after && script.Next < script.Replies.size(); line++) {
        std::string const& reply = script.Replies[script.Next++];
        if (!reply.empty()) (void)::write(script.Master, reply.data(), reply.size());
    }
    return 0;
}

// The pseudo-terminal hands bytes on a moment later: what the script has heard once `size`
// bytes are there, waiting at most a few seconds of real time.
std::string const& Heard_At_Least(size_t size) {
    ModemScript& script = *ActiveModemScript;
    for (int waits = 0; script.Heard.size() < size && waits < 500; waits++) {
        pollfd ready{script.Master, POLLIN, 0};
        poll(&ready, 1, 10);
        Modem_Script_Poll(nullptr);
    }
    return script.Heard;
}

struct ModemOnPty {
    ModemOnPty() {
        Script.Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Script.Master >= 0 && grantpt(Script.Master) == 0 && unlockpt(Script.Master) == 0) {
            char const* name = ptsname(Script.Master);
            int const slave = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
            Line.Adopt(slave, 19200);
            Raw.Adopt(Script.Master, 19200);
        }
        Clock.advance_ms(16 * 100);
        Script.Clock = &Clock;
        ActiveModemScript = &Script;
        Modem.Set_Abort_Function(Modem_Script_Poll);
    }
    ~ModemOnPty() { ActiveModemScript = nullptr; }
    tv2test::FakeClock Clock;
    ModemScript Script;
    SerialLineClass Line;
    SerialLineClass Raw;
    WinModemClass Modem{&Line};
};

TEST(ModemReply, CommandsAreJudgedByTheirReply) {
    struct Case {
        std::vector<std::string> replies;
        int tries;
        ModemCommandResultType result;
        std::string reply;
        std::string heard;
    };
    Case const cases[] = {
        {{"ATZ\r\r\nOK\r\n"}, 2, MODEM_CMD_OK, "", "ATZ\r"},
        {{"ATZ\r0\r"}, 2, MODEM_CMD_0, "", "ATZ\r"},
        {{"ATZ\r\r\n123\r\n"}, 2, MODEM_CMD_OK, "123", "ATZ\r"},
        {{"ATZ\r\r\nERROR\r\n", "OK\r\n"}, 2, MODEM_CMD_ERROR, "", "ATZ\r"},
        // Silence: the first try uses up the time; a carriage return, the second try's command,
        // and the time-out without another wait.
        {{}, 2, MODEM_CMD_TIMEOUT, "", "ATZ\r\rATZ\r"},
        {{"ATZ\r\r\nOK\r\n"}, 0, MODEM_CMD_TIMEOUT, "", ""},
    };
    for (Case const& c : cases) {
        ModemOnPty pty;
        ASSERT_TRUE(pty.Line.Is_Open());
        pty.Script.Replies = c.replies;
        char reply[81] = {};
        EXPECT_EQ(pty.Modem.Send_Command_To_Modem("ATZ", '\r', reply, 81, 90, c.tries, -1), c.result)
            << c.heard;
        EXPECT_EQ(std::string(reply), c.reply);
        EXPECT_EQ(Heard_At_Least(c.heard.size()), c.heard);
    }
}

TEST(ModemReply, DialWritesTheMethodAndTheNumber) {
    for (int method = 0; method < 2; method++) {
        ModemOnPty pty;
        ASSERT_TRUE(pty.Line.Is_Open());
        pty.Modem.Set_Modem_Dial_Type(method);
        pty.Modem.Dial_Modem("12");
        EXPECT_EQ(Heard_At_Least(7), method == 0 ? "ATDT12\r" : "ATDP12\r");
    }
}

TEST(ModemReply, ResultLinesDropTheEchoAndStayInTheBuffer) {
    ModemOnPty pty;
    ASSERT_TRUE(pty.Line.Is_Open());
    std::string const line = "ATDT12\r\r\nCONNECT 28800\r\n";
    (void)::write(pty.Script.Master, line.data(), line.size());
    char reply[81];
    int const left = pty.Modem.Get_Modem_Result(300, reply, 81, 15);
    EXPECT_STREQ(reply, "CONNECT 28800");
    EXPECT_GT(left, 0);
    // A flood with no line end fills at most the buffer and ends.
    std::string const flood(500, 'x');
    (void)::write(pty.Script.Master, flood.data(), flood.size());
    char small[16];
    pty.Modem.Get_Modem_Result(300, small, 16, -1);
    EXPECT_EQ(std::string(small), std::string(15, 'x'));
    // Silence ends with the time-out.
    char none[81];
    EXPECT_EQ(pty.Modem.Get_Modem_Result(0, none, 81, -1), 0);
}

TEST(ModemReply, LineErrorsAreCountedByKind) {
    ModemOnPty pty;
    ASSERT_TRUE(pty.Line.Is_Open());
    // Framing, break (not counted) and overrun, with two status flags.
    pty.Modem.Debug_Status(0x8 | 0x10 | 0x2, 0x41);
    // I/O, receive-queue overflow, parity, transmit queue full and framing again.
    pty.Modem.Debug_Status(0x400 | 0x1 | 0x4 | 0x100 | 0x8, 0);
    EXPECT_EQ(pty.Modem.FramingErrors, 2);
    EXPECT_EQ(pty.Modem.OverrunErrors, 1);
    EXPECT_EQ(pty.Modem.IOErrors, 1);
    EXPECT_EQ(pty.Modem.RXOverflows, 1);
    EXPECT_EQ(pty.Modem.ParityErrors, 1);
    EXPECT_EQ(pty.Modem.TXFullErrors, 1);
    // A read polls the line: a pseudo-terminal reports no errors, its queues emptied by the read.
    (void)::write(pty.Script.Master, "abc", 3);
    unsigned char bytes[8] = {};
    int got = 0;
    for (int waits = 0; got == 0 && waits < 500; waits++) {
        poll(nullptr, 0, 10);
        got = pty.Modem.Read_From_Serial_Port(bytes, 8);
    }
    EXPECT_GT(got, 0);
    EXPECT_EQ(pty.Modem.InQueue, 0u);
    EXPECT_EQ(pty.Modem.FramingErrors, 2);
}

// The manager's modem dialogue against the scripted modem: the manager owns the line, the
// script runs from the driver's abort hook or from the prompts' message pump.
struct DialogueOnPty {
    DialogueOnPty() {
        Script.Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Script.Master >= 0 && grantpt(Script.Master) == 0 && unlockpt(Script.Master) == 0) {
            char const* name = ptsname(Script.Master);
            int const slave = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
            auto* line = new SerialLineClass;
            line->Adopt(slave, 19200);
            Manager.Init_On_Line(line);
            Raw.Adopt(Script.Master, 19200);
        }
        Clock.advance_ms(16 * 100);
        Script.Clock = &Clock;
        Script.Watch = Manager.Line;
        ActiveModemScript = &Script;
        ActiveDialogue = this;
        if (Manager.SerialPort != nullptr) Manager.SerialPort->Set_Abort_Function(Modem_Script_Poll);
        Manager.Prompts.Show_Box = [](char const* label, bool*) -> void* {
            ActiveDialogue->Boxes.push_back(label);
            return ActiveDialogue;
        };
        Manager.Prompts.Set_Box_Text = [](void*, char const* label) {
            ActiveDialogue->Boxes.push_back(label);
        };
        Manager.Prompts.End_Box = [](void*) { ActiveDialogue->Boxes.push_back("end"); };
        Manager.Prompts.Ask_Cancel = [](char const* label) {
            ActiveDialogue->Asked.push_back(label);
            return ActiveDialogue->CancelQuestions;
        };
        Manager.Prompts.Tell = [](char const* label) { ActiveDialogue->Told.push_back(label); };
        Manager.Prompts.Pump = [] {
            Modem_Script_Poll(nullptr);
            DialogueOnPty& self = *ActiveDialogue;
            // The player presses Escape once the modem has heard the dial command.
            if (self.CancelAfterDial && self.Script.Heard.find("ATD") != std::string::npos)
                self.Manager.ModemDialogIsOpen = true;
            return false;
        };
    }
    ~DialogueOnPty() {
        Manager.Shutdown();
        ActiveModemScript = nullptr;
        ActiveDialogue = nullptr;
    }
    void Say(char const* text) { (void)::write(Script.Master, text, std::strlen(text)); }
    tv2test::FakeClock Clock;
    ModemScript Script;
    SerialLineClass Raw;
    NullModemClass Manager{16, 16, 250, 0x1234};
    std::vector<std::string> Boxes, Asked, Told;
    bool CancelQuestions = false;
    bool CancelAfterDial = false;
    static DialogueOnPty* ActiveDialogue;
};
DialogueOnPty* DialogueOnPty::ActiveDialogue = nullptr;

TEST(ModemDialogue, DetectionSetsTheModemUpAtTheFailsafeSpeed) {
    DialogueOnPty pty;
    ASSERT_NE(pty.Manager.SerialPort, nullptr);
    char* strings = new char[16];
    std::strcpy(strings, "ATZ|AT&F||ATX4");
    Session.InitStrings.Add(strings);
    SerialSettingsType settings;
    settings.InitStringIndex = Session.InitStrings.Count() - 1;
    pty.Script.Replies.assign(9, "\r\nOK\r\n");
    EXPECT_TRUE(pty.Manager.Detect_Modem(&settings, false));
    Session.InitStrings.Delete(strings);
    delete[] strings;
    EXPECT_EQ(pty.Script.Heard, "ATE1\rATQ0\rATV1\rAT\rATZ\rAT&F\rATX4\rATS0=0\rAT\r");
    EXPECT_EQ(pty.Manager.ModemEchoOn, 1);
    EXPECT_EQ(pty.Manager.ModemVerboseOn, 1);
    // Every command at 9600 until the last "AT", which runs at the line's own speed again.
    ASSERT_EQ(pty.Script.Bauds.size(), 9u);
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(pty.Script.Bauds[i], 9600) << i;
    EXPECT_EQ(pty.Script.Bauds[8], 19200);
    EXPECT_EQ(pty.Boxes, (std::vector<std::string>{"TXT_INITIALIZING_MODEM", "end"}));
    EXPECT_TRUE(pty.Asked.empty());
}

TEST(ModemDialogue, DetectionFailuresAskOrGiveUp) {
    {
        // No answer to "AT" ends detection at once, back at the line's speed.
        DialogueOnPty pty;
        pty.Script.Replies = {"OK\r\n", "OK\r\n", "OK\r\n"};
        SerialSettingsType settings;
        EXPECT_FALSE(pty.Manager.Detect_Modem(&settings, false));
        // The second try may be purged from the line as detection leaves the failsafe speed.
        EXPECT_EQ(Heard_At_Least(18).substr(0, 18), "ATE1\rATQ0\rATV1\rAT\r");
        EXPECT_EQ(pty.Script.Heard.find("ATS0"), std::string::npos);
        EXPECT_EQ(pty.Manager.Line->Baud(), 19200);
        EXPECT_EQ(pty.Boxes.back(), "end");
    }
    {
        // The installed modem's strings: flow control passes, compression fails; ignored, the
        // rest goes on.
        DialogueOnPty pty;
        ModemRegistryStringsType entry;
        std::strcpy(entry.HardwareFlowControl, "&K3");
        std::strcpy(entry.CompressionEnable, "%C1");
        std::strcpy(entry.ErrorControlDisable, "\\N0");
        pty.Manager.ModemRegistry = &entry;
        SerialSettingsType settings;
        settings.Port = 1;
        settings.Compression = 1;
        pty.Script.Replies = {"OK\r\n", "OK\r\n",    "OK\r\n", "OK\r\n", "OK\r\n",
                              "OK\r\n", "ERROR\r\n", "OK\r\n", "OK\r\n", "OK\r\n"};
        EXPECT_TRUE(pty.Manager.Detect_Modem(&settings, false));
        EXPECT_EQ(Heard_At_Least(std::strlen("ATE1\rATQ0\rATV1\rAT\r\rAT&K3\rAT%C1\rAT\\N0\rATS0=0\rAT\r")),
                  "ATE1\rATQ0\rATV1\rAT\r\rAT&K3\rAT%C1\rAT\\N0\rATS0=0\rAT\r");
        EXPECT_EQ(pty.Asked, (std::vector<std::string>{"TXT_NO_COMP_ENABLE_RESPONSE"}));
    }
    {
        // Auto-answer that cannot be switched off, cancelled by the player.
        DialogueOnPty pty;
        pty.CancelQuestions = true;
        SerialSettingsType settings;
        pty.Script.Replies = {"OK\r\n", "OK\r\n", "OK\r\n", "OK\r\n", "OK\r\n", "ERROR\r\n"};
        EXPECT_FALSE(pty.Manager.Detect_Modem(&settings, false));
        EXPECT_EQ(Heard_At_Least(std::strlen("ATE1\rATQ0\rATV1\rAT\r\rATS0=0\r")),
                  "ATE1\rATQ0\rATV1\rAT\r\rATS0=0\r");
        EXPECT_EQ(pty.Asked, (std::vector<std::string>{"TXT_ERROR_NO_DISABLE"}));
        EXPECT_EQ(pty.Manager.Line->Baud(), 19200);
    }
}

TEST(ModemDialogue, DiallingEndsWithTheModemsAnswer) {
    struct Case {
        char const* answer;
        int wait;
        bool cancel;
        DialStatusType result;
        char const* kept;
    };
    Case const cases[] = {
        {"\r\nCONNECT 28800\r\n", 3000, false, DIAL_CONNECTED, "CONNECT 28800"},
        {"\r\nNO DIALTONE\r\n", 3000, false, DIAL_NO_DIAL_TONE, ""},
        {"\r\nBUSY\r\n", 3000, false, DIAL_BUSY, ""},
        {"\r\nNO CARRIER\r\n", 3000, false, DIAL_NO_CARRIER, ""},
        {"", 3000, true, DIAL_CANCELLED, ""},
        // The connect arrives in the pass that uses up the time: a time-out.
        {"CONNECT 28800\r\n", 10, false, DIAL_TIMEOUT, "CONNECT 28800"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.answer);
        DialogueOnPty pty;
        pty.Manager.ModemWaitCarrier = c.wait;
        pty.CancelAfterDial = c.cancel;
        pty.Script.Replies = {c.answer};
        EXPECT_EQ(pty.Manager.Dial_Modem("12", DIAL_PULSE, false), c.result);
        EXPECT_STREQ(pty.Manager.ModemRXString, c.kept);
        bool const abandoned = c.result == DIAL_CANCELLED || c.result == DIAL_TIMEOUT;
        std::string const heard = abandoned ? std::string("ATDP12\r\r", 8) + '\0' : "ATDP12\r";
        EXPECT_EQ(Heard_At_Least(heard.size()), heard);
        EXPECT_EQ(pty.Boxes, (std::vector<std::string>{"TXT_DIALING", "end"}));
        EXPECT_FALSE(pty.Manager.ModemDialogIsOpen);
        EXPECT_EQ(pty.Manager.SerialPort->Abort, nullptr);
    }
}

TEST(ModemDialogue, AnsweringAnswersEachRing) {
    {
        DialogueOnPty pty;
        pty.Say("\r\nRING\r\n");
        pty.Script.Replies = {"\r\nRING\r\n", "\r\nCONNECT 19200\r\n"};
        EXPECT_EQ(pty.Manager.Answer_Modem(false), DIAL_CONNECTED);
        EXPECT_EQ(pty.Script.Heard, "ATA\rATA\r");
        EXPECT_STREQ(pty.Manager.ModemRXString, "CONNECT 19200");
        EXPECT_EQ(pty.Boxes, (std::vector<std::string>{"TXT_WAITING_FOR_CALL", "TXT_ANSWERING",
                                                       "TXT_ANSWERING", "end"}));
    }
    {
        // No connect line in the wait, but the line shows carrier.
        DialogueOnPty pty;
        pty.Manager.ModemWaitCarrier = 30;
        pty.Say("RING\r\n");
        EXPECT_EQ(pty.Manager.Answer_Modem(true), DIAL_CONNECTED);
        EXPECT_STREQ(pty.Manager.ModemRXString, "Connected");
        EXPECT_EQ(pty.Boxes.front(), "TXT_MODEM_CONNERR_WAITING");
    }
    {
        DialogueOnPty pty;
        pty.Say("RING\r\n");
        pty.Script.Replies = {"\r\nERROR\r\n"};
        EXPECT_EQ(pty.Manager.Answer_Modem(false), DIAL_ERROR);
        EXPECT_EQ(pty.Told, (std::vector<std::string>{"TXT_ERROR_ERROR"}));
    }
}

TEST(ModemDialogue, HangingUpTriesCommandModeThenDTRThenTheEscape) {
    {
        DialogueOnPty pty;
        pty.Script.Replies = {"OK\r\n"};
        Session.ModemFlags = 1;
        EXPECT_TRUE(pty.Manager.Hangup_Modem());
        EXPECT_EQ(pty.Script.Heard, "AT\r");
        EXPECT_EQ(Session.ModemFlags & 1u, 1u);
    }
    {
        DialogueOnPty pty;
        pty.Script.Replies = {"", "", "OK\r\n"};
        EXPECT_TRUE(pty.Manager.Hangup_Modem());
        EXPECT_EQ(pty.Script.Heard, "AT\r\rAT\r");
    }
    {
        // Still in a call: the escape sequence, then "ATH" and "ATZ".
        DialogueOnPty pty;
        pty.Script.Replies = {"", "", "", "", "OK\r\n", "OK\r\n"};
        EXPECT_TRUE(pty.Manager.Hangup_Modem());
        EXPECT_EQ(pty.Script.Heard, "AT\r\rAT\r\r+++ATH\rATZ\r");
    }
    NullModemClass closed(16, 16, 250, 0x1234);
    EXPECT_FALSE(closed.Hangup_Modem());
}

} // namespace
