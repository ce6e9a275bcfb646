// The serial lobby over a pseudo-terminal cable: the program's manager holds one end and runs the
// host's or the guest's dialog from the demo data's templates; a second manager in the case plays
// the other side at the far end, run whenever the lobby services the game (the test clock moves
// 16 ms each time). The player's part comes as clicks and scroll messages the window emulation
// delivers.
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
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "houses/houstype.h"
#include "lobby/modemlobby.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "ownerdraw/odmessages.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/engine/session/dialog_input.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace modem_lobby_test {

// The duel map's file: its digest and its two starts.
constexpr char const* DUEL_MAP = "[Digest]\r\n1=d1\r\n[Waypoints]\r\n0=20020\r\n1=21021\r\n";

using dialog_world::DemoBoxWorld;

enum : int {
    START = 1,
    CANCEL = 2,
    COLOR = 1029,
    OTHER = 1640,
    CREDITS = 1026,
    AI_PLAYERS = 1362,
    BASES = 1642,
    SHORT_GAME = 1358,
    BUILD_OFF_ALLY = 1693,
    CRATES = 1356,
};

// What the far end heard: the kind, the whole frame and the tick it came.
struct Heard {
    uint32_t Kind;
    std::vector<unsigned char> Bytes;
    int Tick;
};

using dialog_input::Click;
using dialog_input::Click_Box;
using dialog_input::Control;

// A slider moved to `position`, and the scroll message it sends its dialog.
void Lobby_Slide(int id, int position) {
    SendMessageA(Control(id), 0x405, TRUE, position);
    PostMessageA(WS_Top_Window(), 0x114, 5, LPARAM(Control(id)));
}

// The colour list's row chosen, as Windows tells it.
void Lobby_Choose(int id, int row) {
    SendMessageA(Control(id), 0x14E, WPARAM(row), 0);
    PostMessageA(WS_Top_Window(), WM_COMMAND, MAKEWPARAM(id, 1), LPARAM(Control(id)));
}

bool Lobby_Checked(int id) {
    return SendMessageA(Control(id), 0xF0, 0, 0) == 1;
}

std::u16string Lobby_Text(int id) {
    WCHAR text[200] = {};
    SendMessageA(Control(id), ODM_GETTEXTW, 199, LPARAM(text));
    return std::u16string(text);
}

uint32_t Get32(std::vector<unsigned char> const& b, int at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void Put32(unsigned char* b, int at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

int Now_Tick() {
    return int(TickCount);
}

class ModemLobby : public DemoBoxWorld {
public:
    void SetUp() override {
        DemoBoxWorld::SetUp();
        tv2test::CsfFile strings =
            tv2test::simple_csf({"TXT_OK", "TXT_CANCEL", "TXT_MISMATCH", "TXT_YOURGAME_OUTDATED",
                                 "TXT_DESTGAME_OUTDATED", "TXT_SYSTEM_NOT_RESPONDING", "TXT_USER_SIGNED_OFF",
                                 "TXT_NO_EXPANSION_SCENARIO", "TXT_UNABLE_PLAY_WAAUGH", "TXT_SIGNING_OFF",
                                 "TXT_SENDING_GO", "TXT_WAITING_GO", "TXT_SENDING_GO_ACK", "GUI:RandomEx"});
        strings.labels.push_back({"TXT_SCENARIO_TOO_SMALL", {tv2test::CsfValue{u"only %d starts"}}});
        ASSERT_TRUE(tv2test::load_game_strings(tree, strings));
        Seen.Messages.clear();
        // The game's call-back services the serial link, as it does in a serial game.
        Seen.CallBackPump = [] {
            NullModem.Service();
            Sleep(16);
        };
        if (Rule != nullptr) {
            saved_rule_values = {Rule->MinMoney, Rule->MaxMoney, Rule->MinUnitCount, Rule->MaxUnitCount};
            Rule->MinMoney = 0;
            Rule->MaxMoney = 10000;
            Rule->MinUnitCount = 1;
            Rule->MaxUnitCount = 10;
        }

        // The cable.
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
        Active = this;
        Clock.advance_ms(100000);
        Clock.on_each_sleep([] {
            if (Active != nullptr) Active->Partner_Step();
        });

        Session.Type = GAME_NULL_MODEM;
        std::snprintf(Session.Handle, sizeof Session.Handle, "%s", "HOSTA");
        Session.PrefColor.Value = 1;
        Session.House.Value = 0;
        Session.Options = GameOptionsType{};
        Session.Options.Credits = 5000;
        BuildLevel = 10;
        static WCHAR const* const shown[2] = {u"Northland", u"Southland"};
        char const* const names[2] = {"Northland", "Southland"};
        for (int i = 0; i < 2; i++) {
            auto* type = new HouseTypeClass(names[i]);
            type->Multiplay = true;
            type->UINameText = shown[i];
            Houses_Made.push_back(type);
        }
        // One map of two starts that the guest has too; its file gives the starts.
        tree.data_file("duel.map", DUEL_MAP);
        tv2port::paths_testing::forget_listings();
        Session.Scenarios.Add(new MultiMission("duel.map", u"Duel", "d1", false, "", 2, 2));
    }
    void TearDown() override {
        Clock.on_each_sleep(nullptr);
        Active = nullptr;
        NullModem.Shutdown();
        Peer.Shutdown();
        Seen.CallBackPump = nullptr;
        if (Rule != nullptr) {
            Rule->MinMoney = saved_rule_values[0];
            Rule->MaxMoney = saved_rule_values[1];
            Rule->MinUnitCount = saved_rule_values[2];
            Rule->MaxUnitCount = saved_rule_values[3];
        }
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        for (HouseTypeClass* type : Houses_Made) delete type;
        Houses_Made.clear();
        Session.SerialPlayerID = 0;
        Session.Type = GAME_NORMAL;
        StringTable::Unload();
        FoundationFiles = nullptr;
        Seen.Messages.clear();
        DemoBoxWorld::TearDown();
    }

    void Partner_Step() {
        Peer.Service();
        unsigned char bytes[512];
        int length = 0;
        while (Peer.Get_Message(bytes, &length)) {
            Heard h{Get32(std::vector<unsigned char>(bytes, bytes + 4), 0),
                    std::vector<unsigned char>(bytes, bytes + length), Now_Tick()};
            Log.push_back(h);
            if (On_Heard) On_Heard(Log.back());
        }
        if (Every_Step) Every_Step();
    }

    // The far end's message of a kind, its bytes set by `fill`.
    void Peer_Send(uint32_t kind, std::function<void(unsigned char*)> fill = nullptr, bool ack = true) {
        unsigned char message[250] = {};
        Put32(message, 0, kind);
        if (fill) fill(message);
        Peer.Send_Message(message, 250, ack ? 1 : 0);
    }
    // The guest's identity as the far end sends it: this machine's versions and digests unless
    // a case changes them.
    void Peer_Identity(char const* name, uint32_t house, uint8_t color,
                       std::function<void(unsigned char*)> change = nullptr) {
        Peer_Send(101, [&](unsigned char* m) {
            std::snprintf(reinterpret_cast<char*>(m + 4), 20, "%s", name);
            m[24] = uint8_t(Peer_Role);
            Put32(m, 25, house);
            m[29] = color;
            Put32(m, 30, 0x20000);
            Put32(m, 34, 0x20000);
            Put32(m, 134, uint32_t(RulesClass::Get_Rule_Unique_ID()));
            Put32(m, 208, uint32_t(RulesClass::Get_AI_Unique_ID()));
            Put32(m, 212, uint32_t(RulesClass::Get_Art_Unique_ID()));
            Put32(m, 216, uint32_t(Build_Number()));
            if (change) change(m);
        });
    }
    void Peer_Timing() {
        Peer_Send(
            105, [&](unsigned char* m) { m[24] = uint8_t(Peer_Role); }, false);
    }
    // The generated map first in the list, so the host's lobby opens on it.
    void Session_Maps_Generated_First() {
        tree.data_file("RandMap.Sed", "[RandomMap]\r\nNumPlayers=4\r\n");
        tv2port::paths_testing::forget_listings();
        Session.Scenarios.Add(new MultiMission("RandMap.Sed", u"Random", "", true, "", 2, 4));
        std::swap(Session.Scenarios[0], Session.Scenarios[1]);
    }
    // What the lobby sent last reaches the far end.
    void Drain() {
        Every_Step = nullptr;
        On_Heard = nullptr;
        for (int i = 0; i < 30; i++) {
            NullModem.Service();
            Sleep(16);
        }
    }
    std::vector<Heard> Kinds(uint32_t kind) const {
        std::vector<Heard> out;
        for (Heard const& h : Log)
            if (h.Kind == kind) out.push_back(h);
        return out;
    }
    bool Run_Host() {
        Session.SerialPlayerID = 1;
        Peer_Role = 2;
        ModemHost lobby{};
        return lobby.Dialog();
    }
    bool Run_Guest() {
        Session.SerialPlayerID = 2;
        Peer_Role = 1;
        ModemGuest lobby{};
        return lobby.Dialog();
    }
    // Runs `step` once, on the first pass at or after `tick` ticks into the case.
    void At(int tick, std::function<void()> step) { Timed.push_back({tick, std::move(step), false}); }
    void Run_Timed() {
        if (!Started) {
            Started = true;
            Start_Tick = Now_Tick();
        }
        for (auto& t : Timed)
            if (!t.Done && Now_Tick() - Start_Tick >= t.Tick) {
                t.Done = true;
                t.Step();
            }
    }
    bool Shown(char const* text) const {
        for (std::string const& m : Seen.Messages)
            if (m == text) return true;
        return false;
    }

    struct TimedStep {
        int Tick;
        std::function<void()> Step;
        bool Done;
    };
    tv2test::FakeClock Clock;
    tv2test::GameTree tree{false, true};
    int Master = -1;
    int Peer_Role = 2;
    int Start_Tick = 0;
    bool Started = false;
    NullModemClass Peer{16, 16, 250, 0x1234};
    std::vector<Heard> Log;
    std::vector<TimedStep> Timed;
    std::function<void(Heard const&)> On_Heard;
    std::function<void()> Every_Step;
    std::vector<HouseTypeClass*> Houses_Made;
    std::vector<int> saved_rule_values;
    static ModemLobby* Active;
};
ModemLobby* ModemLobby::Active = nullptr;

TEST(SerialLookAhead, ResponseTimesGiveTheLockStepsLookAhead) {
    struct Case {
        unsigned response;
        int protocol, ahead;
    } const cases[] = {{100, 2, 15}, {100, 1, 12}, {0, 2, 10},  {0, 1, 5},
                       {160, 2, 20}, {161, 2, 20}, {168, 2, 25}};
    for (Case const& c : cases)
        EXPECT_EQ(Serial_Look_Ahead(c.response, c.protocol), c.ahead)
            << c.response << " under " << c.protocol;
}

TEST(SerialMessage, EveryKindIs250BytesWithItsFieldsInPlaceAndTheRestZero) {
    SerialPacketType options;
    options.Command = 101;
    std::snprintf(options.Name, sizeof options.Name, "%s", "ANNA");
    options.ID = 1;
    options.House = 3;
    options.Color = 5;
    options.Credits = 7500;
    options.Flags = 0x11;
    options.Switches = 0x50;
    options.FileLength = 1234;
    options.GameSpeed = 4;
    std::snprintf(options.FileName, sizeof options.FileName, "%s", "duel.map");
    std::snprintf(options.Digest, sizeof options.Digest, "%s", "d1");
    options.BuildNumber = 0xA1B2C3D4u;
    unsigned char wire[250];
    options.Pack(wire);
    std::vector<unsigned char> const b(wire, wire + 250);
    EXPECT_EQ(Get32(b, 0), 101u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(wire + 4)), "ANNA");
    EXPECT_EQ(wire[24], 1);
    EXPECT_EQ(Get32(b, 25), 3u);
    EXPECT_EQ(wire[29], 5);
    EXPECT_EQ(Get32(b, 126), 7500u);
    EXPECT_EQ(Get32(b, 130), 0x11u);
    EXPECT_EQ(Get32(b, 142), 0x50u);
    EXPECT_EQ(Get32(b, 158), 1234u);
    EXPECT_EQ(wire[162], 4);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(wire + 163)), "duel.map");
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(wire + 176)), "d1");
    EXPECT_EQ(Get32(b, 216), 0xA1B2C3D4u);
    for (int i = 220; i < 250; i++) EXPECT_EQ(wire[i], 0) << "byte " << i;

    // A chat line overlays from byte 25; a received one is cut at 111 characters and its zero.
    unsigned char chat[250];
    std::memset(chat, 0, sizeof chat);
    Put32(chat, 0, 104);
    for (int i = 25; i + 1 < 250; i += 2) chat[i] = 'x';
    chat[249] = 'y';
    SerialPacketType heard;
    heard.Unpack(chat, 250);
    EXPECT_EQ(std::u16string(heard.Message).size(), 111u);
    // A short message reads as zero past its end; a longer one is not read past 250 bytes.
    unsigned char shorter[30] = {};
    Put32(shorter, 0, 105);
    shorter[24] = 7;
    heard.Unpack(shorter, 30);
    EXPECT_EQ(heard.ID, 7);
    EXPECT_EQ(heard.ResponseTime, 0u);
    std::vector<unsigned char> longer(400, 0x41);
    Put32(longer.data(), 0, 101);
    heard.Unpack(longer.data(), int(longer.size()));
    EXPECT_EQ(std::string(heard.FileName).size(), 12u);
    EXPECT_EQ(std::string(heard.Digest).size(), 32u);
    EXPECT_EQ(std::string(heard.Name).size(), 19u);
}

// A guest that never identifies itself still hears the options after each of its timing messages,
// never twice within 31 ticks; once its identity is in, its line shows name and side in its
// colour and the timing messages stop bringing the options. Cancel signs off.
TEST_F(ModemLobby, TheHostOffersItsOptionsUntilTheGuestIdentifiesItself) {
    int identity_tick = -1;
    Every_Step = [&] { Run_Timed(); };
    for (int t = 10; t < 400; t += 20) At(t, [&] { Peer_Timing(); });
    At(400, [&] {
        identity_tick = Now_Tick();
        Peer_Identity("GUESTB", 1, 3);
    });
    for (int t = 420; t < 700; t += 20) At(t, [&] { Peer_Timing(); });
    std::u16string other;
    At(700, [&] {
        other = Lobby_Text(OTHER);
        Click(CANCEL);
    });
    EXPECT_FALSE(Run_Host());
    std::vector<Heard> const options = Kinds(101);
    ASSERT_GE(options.size(), 5u);
    int before = 0;
    for (size_t i = 0; i < options.size(); i++) {
        EXPECT_EQ(options[i].Bytes.size(), 250u);
        for (int b = 220; b < 250; b++) EXPECT_EQ(options[i].Bytes[size_t(b)], 0) << "byte " << b;
        if (i > 0) {
            EXPECT_GE(options[i].Tick - options[i - 1].Tick, 31);
        }
        if (options[i].Tick < identity_tick) before++;
    }
    // Timing every 20 ticks, at most one offer per 31: about one per 40 ticks over 400.
    EXPECT_GE(before, 8);
    // After the identity: the one answer to it (SetOther always asks), then none for the timing.
    EXPECT_LE(int(options.size()) - before, 2);
    for (Heard const& timing : Kinds(105)) EXPECT_EQ(timing.Bytes.size(), 250u);
    EXPECT_EQ(other, u"GUESTB [Southland]");
    std::vector<Heard> const off = Kinds(102);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].Bytes[24], 1);
}

// Version ranges without overlap and differing digests end the lobby with their box.
TEST_F(ModemLobby, VersionsAndDigestsThatDoNotMatchEndTheLobby) {
    struct Case {
        char const* box;
        int at;
        uint32_t value;
    } const cases[] = {{"TXT_YOURGAME_OUTDATED", 30, 0x30000},
                       {"TXT_DESTGAME_OUTDATED", 34, 0x10000},
                       {"TXT_MISMATCH", 134, 0xBADu},
                       {"TXT_MISMATCH", 212, 0xBADu}};
    for (Case const& c : cases) {
        Seen.Messages.clear();
        Log.clear();
        Timed.clear();
        Started = false;
        Every_Step = [&] { Run_Timed(); };
        At(50, [&] {
            Peer_Identity("GUESTB", 1, 3, [&](unsigned char* m) {
                Put32(m, c.at, c.value);
                if (c.at == 30) Put32(m, 34, 0x30000);
                if (c.at == 34) Put32(m, 30, 0x10000);
            });
        });
        EXPECT_FALSE(Run_Host()) << c.box;
        EXPECT_EQ(Seen.Messages, std::vector<std::string>{c.box});
        EXPECT_TRUE(Kinds(102).empty()) << "a refused peer is not signed off";
        NullModem.Init_Send_Queue();
    }
}

// 1200 ticks of silence, or the own messages coming back, mean nobody is there.
TEST_F(ModemLobby, SilenceOrTheOwnMessagesEchoedSayTheSystemIsNotResponding) {
    int const start = Now_Tick();
    EXPECT_FALSE(Run_Host());
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_SYSTEM_NOT_RESPONDING"});
    EXPECT_GT(Now_Tick() - start, 1200);
    EXPECT_LT(Now_Tick() - start, 1300);

    Seen.Messages.clear();
    Every_Step = [&] { Run_Timed(); };
    Started = false;
    At(60, [&] {
        Peer_Send(
            105, [](unsigned char* m) { m[24] = 1; }, false);
    });
    EXPECT_FALSE(Run_Host());
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_SYSTEM_NOT_RESPONDING"});
}

// The guest leaves: the host says so 60 ticks after the sign-off came.
TEST_F(ModemLobby, TheGuestSigningOffIsToldAfter60Ticks) {
    int sent = 0;
    bool went = false;
    Every_Step = [&] { Run_Timed(); };
    At(100, [&] {
        sent = Now_Tick();
        went = true;
        Peer_Send(102, [](unsigned char* m) { m[24] = 2; });
    });
    EXPECT_FALSE(Run_Host());
    EXPECT_EQ(Seen.Messages, std::vector<std::string>{"TXT_USER_SIGNED_OFF"});
    ASSERT_TRUE(went);
    EXPECT_GE(Now_Tick() - sent, 60);
    EXPECT_EQ(NullModem.Connection, nullptr) << "the line is hung up";
}

// The start button follows the guest's accept; a changed option takes it back. Bases and the
// short game hold each other; build-off-ally changes only itself. Too small a map is refused with
// its starts; a failed start leaves two players for the next, which the guest answers.
TEST_F(ModemLobby, TheStartWaitsForTheGuestsAcceptAndTheGoExchangeStartsTheGame) {
    bool enabled_after_accept = false, disabled_after_credits = false, enabled_again = false;
    bool bases_after = true, short_after = true, bases_on = false, short_on = false;
    GameOptionsType before_ally{}, after_ally{};
    int answers = 0;
    Every_Step = [&] { Run_Timed(); };
    On_Heard = [&](Heard const& h) {
        if (h.Kind != 103) return;
        // The first go is answered "no map", the second "ready".
        Peer_Send(answers++ == 0 ? 115 : 114);
    };
    At(20, [&] { Peer_Identity("GUESTB", 1, 3); });
    At(100, [&] { Peer_Send(116); });
    At(200, [&] {
        enabled_after_accept = IsWindowEnabled(Control(START)) != 0;
        Lobby_Slide(CREDITS, 7500);
    });
    At(300, [&] {
        disabled_after_credits = IsWindowEnabled(Control(START)) == 0;
        EXPECT_EQ(Session.Options.Credits, 7500);
        Peer_Send(116);
    });
    At(400, [&] {
        enabled_again = IsWindowEnabled(Control(START)) != 0;
        Session.Options.ShortGame = true;
        SendMessageA(Control(SHORT_GAME), 0xF1, 1, 0);
        SendMessageA(Control(BASES), 0xF1, 1, 0);
        Click_Box(BASES);
    });
    At(450, [&] {
        bases_after = Lobby_Checked(BASES);
        short_after = Lobby_Checked(SHORT_GAME) || Session.Options.ShortGame;
        Click_Box(SHORT_GAME);
    });
    At(500, [&] {
        short_on = Session.Options.ShortGame;
        bases_on = Session.Options.Bases && Lobby_Checked(BASES);
        before_ally = Session.Options;
        Click_Box(BUILD_OFF_ALLY);
    });
    At(550, [&] {
        after_ally = Session.Options;
        Lobby_Slide(AI_PLAYERS, 1);
    });
    At(580, [&] { Peer_Send(116); });
    At(600, [&] { Click(START); });
    At(700, [&] {
        EXPECT_EQ(Seen.Messages, std::vector<std::string>{"only 2 starts"});
        Lobby_Slide(AI_PLAYERS, 0);
    });
    At(750, [&] { Peer_Send(116); });
    At(800, [&] { Click(START); });
    At(1400, [&] { Peer_Send(116); });
    At(1500, [&] {
        EXPECT_TRUE(Shown("TXT_NO_EXPANSION_SCENARIO"));
        Click(START);
    });
    EXPECT_TRUE(Run_Host());
    EXPECT_TRUE(enabled_after_accept);
    EXPECT_TRUE(disabled_after_credits);
    EXPECT_TRUE(enabled_again);
    EXPECT_FALSE(bases_after);
    EXPECT_FALSE(short_after);
    EXPECT_TRUE(short_on);
    EXPECT_TRUE(bases_on);
    EXPECT_NE(after_ally.BuildOffAlly, before_ally.BuildOffAlly);
    after_ally.BuildOffAlly = before_ally.BuildOffAlly;
    EXPECT_EQ(std::memcmp(&after_ally, &before_ally, sizeof after_ally), 0);
    EXPECT_EQ(answers, 2);
    ASSERT_EQ(Session.Players.Count(), 2);
    EXPECT_EQ(std::u16string(Session.Players[0]->Name), u"HOSTA");
    EXPECT_EQ(std::u16string(Session.Players[1]->Name), u"GUESTB");
    EXPECT_EQ(Session.Players[1]->Country, 1);
    EXPECT_EQ(Session.Players[1]->Color, 3);
    EXPECT_EQ(Session.NumPlayers, 2);
    EXPECT_EQ(Session.CommProtocol, 2);
    std::vector<Heard> const go = Kinds(103);
    ASSERT_EQ(go.size(), 2u);
    EXPECT_EQ(go[0].Bytes.size(), 250u);
    EXPECT_EQ(go[0].Bytes[24], 1);
}

// A preview request is answered only for the generated map: the host offers the picture (117) and,
// when the guest never says it is ready (118), announces nothing after 1800 ticks.
void Ask_For_Preview(ModemLobby& world, bool generated) {
    if (generated) {
        world.Session_Maps_Generated_First();
    }
    world.Every_Step = [&world] { world.Run_Timed(); };
    world.At(20, [&world] { world.Peer_Identity("GUESTB", 1, 3); });
    world.At(100, [&world] { world.Peer_Send(119); });
    // The guest keeps talking while the host waits, so silence does not end the lobby.
    for (int t = 120; t < 2300; t += 30) world.At(t, [&world] { world.Peer_Timing(); });
    world.At(2300, [] { Click(CANCEL); });
    EXPECT_FALSE(world.Run_Host());
    world.Drain();
    std::vector<Heard> const offers = world.Kinds(117);
    ASSERT_EQ(offers.size(), generated ? 1u : 0u);
    if (generated) {
        EXPECT_EQ(offers[0].Bytes.size(), 250u);
    }
    EXPECT_TRUE(world.Kinds(111).empty()) << "no picture is announced without the guest's 118";
}

TEST_F(ModemLobby, APreviewRequestForAnOrdinaryMapIsIgnored) {
    Ask_For_Preview(*this, false);
}

TEST_F(ModemLobby, APreviewRequestForTheGeneratedMapIsOffered) {
    Ask_For_Preview(*this, true);
}

// The host's options reach the guest before its own identity has gone; the guest's name, side
// and colour then reach the host, and the host's colour moves the guest on (7 to 0).
TEST_F(ModemLobby, TheGuestTakesTheHostsOptionsAndSendsItsIdentity) {
    Session.PrefColor.Value = 7;
    std::snprintf(Session.Handle, sizeof Session.Handle, "%s", "GUESTB");
    Session.House.Value = 1;
    int options_at = -1;
    std::u16string map_label, other;
    int credits_shown = -1;
    Every_Step = [&] { Run_Timed(); };
    auto host_options = [&](uint32_t credits, uint8_t color) {
        Peer_Send(101, [&](unsigned char* m) {
            std::snprintf(reinterpret_cast<char*>(m + 4), 20, "%s", "HOSTA");
            m[24] = 1;
            Put32(m, 25, 0);
            m[29] = color;
            Put32(m, 30, 0x20000);
            Put32(m, 34, 0x20000);
            char16_t const description[] = u"Duel";
            for (int i = 0; i < 4; i++) m[38 + 2 * i] = uint8_t(description[i]);
            Put32(m, 126, credits);
            Put32(m, 134, uint32_t(RulesClass::Get_Rule_Unique_ID()));
            m[138] = 10;
            std::snprintf(reinterpret_cast<char*>(m + 163), 13, "%s", "duel.map");
            std::snprintf(reinterpret_cast<char*>(m + 176), 32, "%s", "d1");
            Put32(m, 208, uint32_t(RulesClass::Get_AI_Unique_ID()));
            Put32(m, 212, uint32_t(RulesClass::Get_Art_Unique_ID()));
        });
    };
    At(5, [&] {
        options_at = Now_Tick();
        host_options(6000, 7);
    });
    At(200, [&] {
        map_label = Lobby_Text(1448);
        other = Lobby_Text(OTHER);
        credits_shown = int(SendMessageA(Control(CREDITS), 0x400, 0, 0));
        Click(CANCEL);
    });
    EXPECT_FALSE(Run_Guest());
    std::vector<Heard> const identity = Kinds(101);
    ASSERT_FALSE(identity.empty());
    EXPECT_GT(identity[0].Tick, options_at) << "the options came before the identity went";
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(identity[0].Bytes.data() + 4)), "GUESTB");
    EXPECT_EQ(Get32(identity[0].Bytes, 25), 1u);
    // The host's colour 7 moved the guest to 0.
    EXPECT_EQ(identity[0].Bytes[29], 0);
    EXPECT_EQ(Session.Options.Credits, 6000);
    EXPECT_EQ(credits_shown, 6000);
    EXPECT_EQ(map_label, u"Duel");
    EXPECT_EQ(other, u"HOSTA [Northland]");
    EXPECT_EQ(Kinds(102).size(), 1u);
}

// A side that is no house type shows as random; a colour outside the eight is not the guest's.
TEST_F(ModemLobby, AHostSideOutsideTheHouseTypesShowsAsRandom) {
    Session.PrefColor.Value = 1;
    std::u16string other;
    Every_Step = [&] { Run_Timed(); };
    At(5, [&] {
        Peer_Send(101, [&](unsigned char* m) {
            std::snprintf(reinterpret_cast<char*>(m + 4), 20, "%s", "HOSTA");
            m[24] = 1;
            Put32(m, 25, 77);
            m[29] = 200;
            Put32(m, 30, 0x20000);
            Put32(m, 34, 0x20000);
            Put32(m, 134, uint32_t(RulesClass::Get_Rule_Unique_ID()));
            Put32(m, 208, uint32_t(RulesClass::Get_AI_Unique_ID()));
            Put32(m, 212, uint32_t(RulesClass::Get_Art_Unique_ID()));
        });
    });
    At(200, [&] {
        other = Lobby_Text(OTHER);
        Lobby_Choose(COLOR, 2);
    });
    At(300, [&] { Click(CANCEL); });
    EXPECT_FALSE(Run_Guest());
    EXPECT_EQ(other, u"HOSTA [GUI:RandomEx]");
    // The host's colour counts as the one after the guest's own (1): choosing 2 moves on to 3.
    EXPECT_EQ(Session.ColorIdx, 3);
}

// Go for a saved game is refused with a sign-off; a missing official map is told to both; the
// generated map with the official flag is asked for rather than refused.
TEST_F(ModemLobby, TheGuestsAnswersToGo) {
    struct Case {
        uint32_t kind;
        char const* file;
        bool official;
        uint32_t answer;
        char const* box;
    } const cases[] = {{103, "duel.map", false, 114, ""},
                       {103, "other.map", true, 115, "TXT_UNABLE_PLAY_WAAUGH"},
                       {103, "RandMap.Sed", true, 110, ""},
                       {107, "duel.map", false, 102, ""}};
    std::string const map = DUEL_MAP;
    tree.data_file("duel.map", map);
    tv2port::paths_testing::forget_listings();
    for (Case const& c : cases) {
        Seen.Messages.clear();
        Log.clear();
        Timed.clear();
        Started = false;
        Session.ScenarioFileName[0] = 0;
        Every_Step = [&] { Run_Timed(); };
        At(5, [&] {
            Peer_Send(101, [&](unsigned char* m) {
                std::snprintf(reinterpret_cast<char*>(m + 4), 20, "%s", "HOSTA");
                m[24] = 1;
                m[29] = 4;
                Put32(m, 30, 0x20000);
                Put32(m, 34, 0x20000);
                Put32(m, 130, c.official ? 0x10u : 0u);
                Put32(m, 158, uint32_t(map.size()));
                Put32(m, 134, uint32_t(RulesClass::Get_Rule_Unique_ID()));
                std::snprintf(reinterpret_cast<char*>(m + 163), 13, "%s", c.file);
                std::snprintf(reinterpret_cast<char*>(m + 176), 32, "%s", "d1");
                Put32(m, 208, uint32_t(RulesClass::Get_AI_Unique_ID()));
                Put32(m, 212, uint32_t(RulesClass::Get_Art_Unique_ID()));
            });
        });
        At(100, [&] {
            Peer_Send(c.kind, [](unsigned char* m) {
                m[24] = 1;
                Put32(m, 154, 100);
            });
        });
        bool const started = Run_Guest();
        Drain();
        EXPECT_EQ(started, c.answer == 114) << c.file;
        EXPECT_FALSE(Kinds(c.answer).empty()) << c.file << " answers " << c.answer;
        if (c.box[0] != 0) {
            EXPECT_TRUE(Shown(c.box)) << c.file;
        }
        if (started) {
            EXPECT_EQ(Session.MaxAhead, 15);
            EXPECT_EQ(Session.Players.Count(), 2);
        }
        NullModem.Init_Send_Queue();
        Peer.Init_Send_Queue();
        if (NullModem.Connected == 0) {
            // A sign-off hung up: the next case needs the line again.
            int const slave = ::open(ptsname(Master), O_RDWR | O_NOCTTY);
            ASSERT_GE(slave, 0);
            auto* ours = new SerialLineClass;
            ASSERT_TRUE(ours->Adopt(slave, 19200));
            ASSERT_EQ(NullModem.Init_On_Line(ours), 1);
        }
    }
}

} // namespace modem_lobby_test
