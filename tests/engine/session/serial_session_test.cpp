// The serial link inside a session over a pseudo-terminal cable: the program's manager holds one
// end, a second manager in the test plays the partner at the other, run whenever the code under
// test sleeps (the test clock moves only then).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/progscrn.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "session/queue_wait.h"
#include "session/serial_session.h"
#include "session/session.h"
#include "session/sync.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"

// Each line added to the in-game message list: its text, colour, style and lifetime.
struct AddedLine {
    std::u16string Text;
    int Color, Style, Life;
};
std::vector<AddedLine> AddedLines;

extern "C" {
TextLabelClass* __real__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(MessageListClass*, WCHAR const*, int,
                                                                       WCHAR const*, int, int, int, bool);
TextLabelClass* __wrap__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(MessageListClass* self,
                                                                       WCHAR const* name, int id,
                                                                       WCHAR const* text, int color,
                                                                       int style, int timeout, bool silent) {
    AddedLines.push_back({text != nullptr ? std::u16string(text) : std::u16string(), color, style, timeout});
    return __real__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(self, name, id, text, color, style, timeout,
                                                                  silent);
}
}

namespace {

struct CablePeerNote {
    unsigned Seed = 0;
    unsigned char ID = 0;
};

// The partner: what it does with each hand-shake message it hears.
class SerialCableWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(Master, 0);
        ASSERT_EQ(grantpt(Master), 0);
        ASSERT_EQ(unlockpt(Master), 0);
        int const slave = ::open(ptsname(Master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        auto* ours = new SerialLineClass;
        ASSERT_TRUE(ours->Adopt(slave, 19200));
        ASSERT_EQ(NullModem.Init_On_Line(ours), 1);
        auto* theirs = new SerialLineClass;
        ASSERT_TRUE(theirs->Adopt(Master, 19200));
        ASSERT_EQ(Peer.Init_On_Line(theirs), 1);
        // The shown boxes and told texts, and a pump that never ends the game.
        Heard.clear();
        Boxes.clear();
        Told.clear();
        Pumps = 0;
        CancelAfterPumps = 0;
        Echo = false;
        Deaf = false;
        On_Connect = nullptr;
        Active = this;
        NullModem.Prompts = ModemPromptsType{};
        NullModem.Prompts.Show_Box = [](char const* label, bool*) -> void* {
            Active->Boxes.push_back(label);
            return Active;
        };
        NullModem.Prompts.End_Box = [](void*) { Active->Boxes.push_back("end"); };
        NullModem.Prompts.Tell = [](char const* label) { Active->Told.push_back(label); };
        NullModem.Prompts.Pump = [] {
            Active->Pumps++;
            return Active->CancelAfterPumps > 0 && Active->Pumps >= Active->CancelAfterPumps;
        };
        Clock.advance_ms(100000);
        Clock.on_each_sleep([this] { Partner_Step(); });
    }
    void TearDown() override {
        Clock.on_each_sleep(nullptr);
        NullModem.Shutdown();
        NullModem.Prompts = ModemPromptsType{};
        Peer.Shutdown();
        Active = nullptr;
    }

    void Partner_Step() {
        if (Deaf) return;
        if (Echo) {
            // A loop-back plug: every byte goes straight back.
            unsigned char bytes[512];
            int const got = Peer.Line->Read(bytes, sizeof bytes);
            if (got > 0) Peer.Line->Write(bytes, got);
            return;
        }
        Peer.Service();
        unsigned char message[512];
        int length = 0;
        while (Peer.Get_Message(message, &length)) {
            int command = 0;
            std::memcpy(&command, message, 4);
            if (command != 100 || length != 250) continue;
            CablePeerNote heard;
            heard.ID = message[24];
            std::memcpy(&heard.Seed, message + 146, 4);
            Heard.push_back(heard);
            if (On_Connect) On_Connect(heard);
        }
    }
    void Peer_Connect(unsigned seed, unsigned char id, bool ack) {
        unsigned char message[250] = {};
        int const command = 100;
        std::memcpy(message, &command, 4);
        message[24] = id;
        std::memcpy(message + 146, &seed, 4);
        ASSERT_EQ(Peer.Send_Message(message, 250, ack ? 1 : 0), 1);
    }

    tv2test::FakeClock Clock;
    int Master = -1;
    NullModemClass Peer{16, 16, 250, 0x1234};
    bool Echo = false;
    bool Deaf = false; // the cable is not plugged in at the other end
    std::function<void(CablePeerNote const&)> On_Connect;
    std::vector<CablePeerNote> Heard;
    std::vector<std::string> Boxes, Told;
    int Pumps = 0;
    int CancelAfterPumps = 0;
    static SerialCableWorld* Active;
};
SerialCableWorld* SerialCableWorld::Active = nullptr;

TEST_F(SerialCableWorld, APartnerAlreadyWaitingMakesThisSideTheGuestWithoutAnnouncing) {
    Peer_Connect(12345, 7, true);
    EXPECT_EQ(Test_Null_Modem(), 2);
    EXPECT_TRUE(Heard.empty());
    // The partner's announcement was acknowledged.
    for (int i = 0; i < 200 && Peer.Num_Send() != 0; i++) Sleep(16);
    EXPECT_EQ(Peer.Num_Send(), 0);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(SerialCableWorld, BothAtOnceTheLargerClockHostsAndTheTieBreakByteSettlesEqualClocks) {
    struct Case {
        char const* what;
        int seed_offset; // the partner's reading against ours
        int id_offset;
        int result;
    };
    for (Case const c : {Case{"partner earlier", -5, 0, 1}, Case{"partner later", 5, 0, 2},
                         Case{"same clock, partner's byte larger", 0, 1, 2},
                         Case{"same clock, partner's byte smaller", 0, -1, 1}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        On_Connect = [this, c](CablePeerNote const& ours) {
            int id = int(ours.ID) + c.id_offset;
            // Keep the byte in range while keeping its order against ours.
            if (id < 0 || id > 255) id = int(ours.ID);
            Peer_Connect(unsigned(int(ours.Seed) + c.seed_offset), (unsigned char)id, true);
            On_Connect = nullptr;
        };
        int const result = Test_Null_Modem();
        ASSERT_EQ(Heard.size(), 1u);
        int expected = c.result;
        // A byte at the end of its range could not be moved: the two are equal, the line echoes.
        if ((c.id_offset > 0 && Heard[0].ID == 255) || (c.id_offset < 0 && Heard[0].ID == 0)) expected = 3;
        EXPECT_EQ(result, expected);
        if (expected == 1) {
            EXPECT_EQ(Boxes, (std::vector<std::string>{"TXT_WAITING_CONNECT", "end"}));
        }
    }
}

// The partner hears the announcement and stays quiet: it took this side as the host.
TEST_F(SerialCableWorld, AnAcknowledgedAnnouncementWithoutAnswerMakesThisSideTheHost) {
    EXPECT_EQ(Test_Null_Modem(), 1);
    EXPECT_EQ(Heard.size(), 1u);
}

TEST_F(SerialCableWorld, ALoopBackReturnsTheOwnMessage) {
    Echo = true;
    EXPECT_EQ(Test_Null_Modem(), 3);
}

TEST_F(SerialCableWorld, NobodyOnTheCableWaitsUntilThePlayerCancels) {
    Deaf = true;
    CancelAfterPumps = 50;
    EXPECT_EQ(Test_Null_Modem(), 0);
    EXPECT_EQ(Heard.size(), 0u);
    EXPECT_EQ(Boxes, (std::vector<std::string>{"TXT_WAITING_CONNECT", "end"}));
    EXPECT_FALSE(NullModem.ModemDialogIsOpen);
}

TEST_F(SerialCableWorld, ReconnectionWaitsOutAPauseButNotSilencePast900Ticks) {
    Session.ColorIdx = 2;
    // The partner is back after five seconds (312 ticks) and answers with its own colour.
    int const back = int(TickCount) + 312;
    On_Connect = [this, back](CablePeerNote const& ours) {
        EXPECT_EQ(ours.ID, 2);
        if (int(TickCount) < back) return;
        Peer_Connect(0, 5, true);
        On_Connect = nullptr;
    };
    EXPECT_TRUE(Reconnect_Null_Modem());
    EXPECT_GE(Heard.size(), 2u);
    EXPECT_EQ(Boxes, (std::vector<std::string>{"TXT_NULL_CONNERR_CHECK_CABLES", "end"}));

    // Silence: false once 900 ticks have passed.
    TearDown();
    SetUp();
    int const start = TickCount;
    EXPECT_FALSE(Reconnect_Null_Modem());
    EXPECT_GE(int(TickCount) - start, 900);
    EXPECT_TRUE(Told.empty());
}

TEST_F(SerialCableWorld, ReconnectionHearingItsOwnColourSaysTheSystemIsNotResponding) {
    Echo = true;
    Session.ColorIdx = 4;
    EXPECT_FALSE(Reconnect_Null_Modem());
    EXPECT_EQ(Told, (std::vector<std::string>{"TXT_SYSTEM_NOT_RESPONDING"}));
}

// A partner that stops answering inside a serial game: the wait's timeout runs the reconnection
// with the session's dialog state raised, and goes on (1) when the partner is back, gives the
// link up (0) when it is not; a link already gone gives up without asking.
TEST_F(SerialCableWorld, TheGamesTimeoutReconnectsTheCable) {
    Session.Type = GAME_NULL_MODEM;
    Session.SerialPlayerID = 0;
    Session.ColorIdx = 3;
    int raised = -1;
    On_Connect = [this, &raised](CablePeerNote const& ours) {
        EXPECT_EQ(ours.ID, 3);
        raised = Session.DialogState;
        Peer_Connect(0, 5, true);
        On_Connect = nullptr;
    };
    EXPECT_EQ(Handle_Timeout(&NullModem, nullptr), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Session.DialogState, 0);
    EXPECT_EQ(Boxes, (std::vector<std::string>{"TXT_NULL_CONNERR_CHECK_CABLES", "end"}));

    TearDown();
    SetUp();
    Session.Type = GAME_NULL_MODEM;
    int const start = TickCount;
    EXPECT_EQ(Handle_Timeout(&NullModem, nullptr), 0);
    EXPECT_GE(int(TickCount) - start, 900);
    EXPECT_EQ(Session.DialogState, 0);

    TearDown();
    SetUp();
    Session.Type = GAME_NULL_MODEM;
    NullModem.Delete_Connection();
    EXPECT_EQ(Handle_Timeout(&NullModem, nullptr), 0);
    EXPECT_TRUE(Boxes.empty());
    Session.Type = GAME_NORMAL;
}

// While the scenario loads, the call-back services the link and shows the partner's progress;
// a modem link whose servicing flag is clear is left alone.
TEST_F(SerialCableWorld, TheSerialCallBackTakesThePartnersLoadingProgress) {
    auto progress_message = [this](int percent) {
        unsigned char message[250] = {};
        int const command = 108;
        std::memcpy(message, &command, 4);
        std::memcpy(message + 25, &percent, 4);
        ASSERT_EQ(Peer.Send_Message(message, 250, 1), 1);
    };
    auto serve_until = [](double value) {
        for (int pass = 0; pass < 2000 && Progress.Get_Current_Progress(1) != value; pass++) {
            Serial_Call_Back();
            Sleep(16);
        }
    };
    Session.Type = GAME_NULL_MODEM;
    Progress.Initialize(100.0, 2, nullptr);
    progress_message(57);
    serve_until(0.57);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(1), 0.57);
    // A random map's loader reports 200 when done: shown as done.
    progress_message(200);
    serve_until(1.0);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(1), 1.0);

    Session.Type = GAME_MODEM;
    Session.ModemFlags = 0;
    progress_message(10);
    for (int pass = 0; pass < 300; pass++) {
        Serial_Call_Back();
        Sleep(16);
    }
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(1), 1.0);
    Session.ModemFlags = 1;
    serve_until(0.10);
    EXPECT_DOUBLE_EQ(Progress.Get_Current_Progress(1), 0.10);
    Progress.End();
    Session.Type = GAME_NORMAL;
}

TEST_F(SerialCableWorld, TheTieBreakByteVariesWithTheClock) {
    // Not a constant: over a run of clock readings more than one value is drawn.
    std::vector<int> seen;
    for (int i = 0; i < 16; i++) {
        seen.push_back(Cable_Test_Tie_Break());
        Clock.advance_ms(16);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

class SerialPartnerLeaves : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        // The two notices with their own wording, the partner's name put in.
        tv2test::CsfFile labels = tv2test::simple_csf({"TXT_CONNECTION_LOST"});
        labels.labels.push_back({"TXT_LEFT_GAME", {tv2test::CsfValue{u"%s has left the game."}}});
        labels.labels.push_back({"TXT_JUST_YOU_AND_ME", {tv2test::CsfValue{u"Just the two of us left."}}});
        EXPECT_TRUE(tv2test::load_game_strings(Tree, labels));
        AddedLines.clear();
        for (char16_t const* name : {u"Ann", u"Bob"}) {
            HouseClass* house = new HouseClass(nullptr);
            house->IsHuman = true;
            for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
            NodeNameType* player = new NodeNameType;
            // The list holds the name in another case.
            for (int i = 0; name[i] != 0; i++)
                player->Name[i] = WCHAR(name[i] >= 'a' ? name[i] - 32 : name[i]);
            player->HouseIndex = house->ID;
            Session.Players.Add(player);
        }
        PlayerPtr = Houses[0];
        Session.Type = GAME_NULL_MODEM;
        Session.NumPlayers = 2;
        Houses[0]->ColorScheme = 3;
        Houses[1]->ColorScheme = 5;
        ASSERT_NE(Rule, nullptr);
        Rule->MessageDelay = 0.5;
    }
    void TearDown() override {
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Type = GAME_NORMAL;
        Session.NumPlayers = 0;
        Unload_Labels();
        FrameWorld::TearDown();
    }
    tv2test::GameTree Tree{false, true};
};

TEST_F(SerialPartnerLeaves, ThePartnerLeavingIsToldAndTheComputerTakesItsHouse) {
    Destroy_Null_Connection(1, 0);
    // Both notices in the partner's colour, style 0x4046, for the rules' message delay (0.5
    // minutes: 450 frames).
    ASSERT_EQ(AddedLines.size(), 2u);
    EXPECT_EQ(AddedLines[0].Text, u"Bob has left the game.");
    EXPECT_EQ(AddedLines[1].Text, u"Just the two of us left.");
    for (AddedLine const& line : AddedLines) {
        EXPECT_EQ(line.Color, 5);
        EXPECT_EQ(line.Style, 0x4046);
        EXPECT_EQ(line.Life, 450);
    }
    EXPECT_EQ(Session.NumPlayers, 1);
    ASSERT_EQ(Session.Players.Count(), 1);
    EXPECT_EQ(Session.Players[0]->HouseIndex, 0);
    EXPECT_FALSE(Houses[1]->IsHuman);
    // Alone now: a second report changes nothing and tells nothing.
    Destroy_Null_Connection(0, 1);
    EXPECT_EQ(Session.NumPlayers, 1);
    EXPECT_EQ(AddedLines.size(), 2u);
    EXPECT_TRUE(Houses[0]->IsHuman);
}

TEST_F(SerialPartnerLeaves, NoHouseOrAComputerHouseIsLeftAlone) {
    Destroy_Null_Connection(7, 0);
    Destroy_Null_Connection(-1, 1);
    Houses[1]->IsHuman = false;
    Destroy_Null_Connection(1, 1);
    EXPECT_EQ(Session.NumPlayers, 2);
    EXPECT_EQ(Session.Players.Count(), 2);
    // Deleting without a message drops the link's connection as well.
    Houses[1]->IsHuman = true;
    Destroy_Null_Connection(1, -1);
    EXPECT_EQ(Session.NumPlayers, 1);
    // Dropped silently; only being left alone is told.
    ASSERT_EQ(AddedLines.size(), 1u);
    EXPECT_EQ(AddedLines[0].Text, u"Just the two of us left.");
    EXPECT_EQ(Session.Players.Count(), 1);
    EXPECT_FALSE(Houses[1]->IsHuman);
}

} // namespace
