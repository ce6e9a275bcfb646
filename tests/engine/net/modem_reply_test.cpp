// The modem's text dialogue against a scripted modem at the other end of a pseudo-terminal: the
// script answers each command line it reads, and the test clock moves a tick per poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "net/serial_line.h"
#include "net/wmodem.h"
#include "tests/fixtures/fake_clock.h"

namespace {

// What the scripted modem heard and what it answers to each command line, in turn.
struct ModemScript {
    int Master = -1;
    std::string Heard;
    std::vector<std::string> Replies;
    size_t Next = 0;
    tv2test::FakeClock* Clock = nullptr;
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
    for (size_t line = before; line < after && script.Next < script.Replies.size(); line++) {
        std::string const& reply = script.Replies[script.Next++];
        if (!reply.empty()) (void)::write(script.Master, reply.data(), reply.size());
    }
    return 0;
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
        Modem_Script_Poll(nullptr);
        EXPECT_EQ(pty.Script.Heard, c.heard);
    }
}

TEST(ModemReply, DialWritesTheMethodAndTheNumber) {
    for (int method = 0; method < 2; method++) {
        ModemOnPty pty;
        ASSERT_TRUE(pty.Line.Is_Open());
        pty.Modem.Set_Modem_Dial_Type(method);
        pty.Modem.Dial_Modem("12");
        Modem_Script_Poll(nullptr);
        EXPECT_EQ(pty.Script.Heard, method == 0 ? "ATDT12\r" : "ATDP12\r");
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

} // namespace
