// The online front end against the test server over real datagrams: the persona it logs in as,
// the territory campaign's choice, a refused login, and the music's shuffle flag at every end.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <unistd.h>

#include "frontend/msgbox.h"
#include "lobby/odmsgbox.h"
#include "foundation/globals.h"
#include "game/gametime.h"
#include "online/client.h"
#include "online/online.h"
#include "online/profile.h"
#include "online/ventralis.h"
#include "session/session.h"
#include "sound/theme.h"
#include "tests/engine/online/box_answers.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/paths.h"

using online_boxes::BoxAnswers;
using online_boxes::BoxTexts;

namespace {

// Drives the online front end from its first question to its last, with message boxes and the
// campaign's set-up replaced at the link while the network traffic goes to a local test server.
// Each case fills a queue of box answers, calls Zonline_Main and then compares the return value,
// the requests the server saw, and the login state, session type and shuffle flag left behind. The
// box texts, set-up calls and login state are globals, so the fixture resets them around each
// case. A box takes the next answer from the queue, so the order of the answers must follow the
// order of the boxes.
struct SetupCall {
    bool skip;
    int login_kind;
    int state;
};
std::vector<SetupCall> SetupCalls;
// What the replaced set-up returns: 1 starts a battle and 0 comes back to the selection.
int SetupAnswer = 0;

} // namespace

extern "C" int __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const*, WCHAR const*, WCHAR const*,
                                                               WCHAR const*, bool);
extern "C" int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* text, WCHAR const* b1,
                                                               WCHAR const* b2, WCHAR const* b3, bool keep) {
    // The real box runs unless a case has supplied answers.
    if (BoxAnswers == nullptr) return __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(text, b1, b2, b3, keep);
    BoxTexts.push_back(text != nullptr ? std::u16string(text) : std::u16string());
    // This box has no type, so -1 marks it apart from the owner-drawn ones in the shared list.
    online_boxes::BoxKinds.push_back({-1, false});
    // Running out of answers closes the box instead of waiting for input that would never come.
    if (BoxAnswers->empty()) return -1;
    int const answer = BoxAnswers->front();
    BoxAnswers->pop_front();
    return answer;
}

// The owner-drawn box answers with its buttons' ids: the first button is OK or Yes, the second
// Cancel or No, by its kind; an answer of -1 or past the last closes it as its idle routine does.
extern "C" int __real__Z12ODMessageBoxPKDsiPFbvEb(WCHAR const*, int, bool (*)(), bool);
extern "C" int __wrap__Z12ODMessageBoxPKDsiPFbvEb(WCHAR const* text, int type, bool (*idle)(), bool flag) {
    if (BoxAnswers == nullptr) return __real__Z12ODMessageBoxPKDsiPFbvEb(text, type, idle, flag);
    BoxTexts.push_back(text != nullptr ? std::u16string(text) : std::u16string());
    online_boxes::BoxKinds.push_back({type, flag});
    int const answer = BoxAnswers->empty() ? -1 : BoxAnswers->front();
    if (!BoxAnswers->empty()) BoxAnswers->pop_front();
    bool const yes_no = type == OD_BOX_YES_NO;
    // The same answer gives a different id by kind: 0 is OD_BOX_YES in a yes/no box but IDOK in
    // others.
    if (answer == 0) return yes_no ? OD_BOX_YES : IDOK;
    if (answer == 1) return yes_no ? OD_BOX_NO : IDCANCEL;
    return IDCANCEL;
}

extern "C" int __wrap__Z14VNS_Setup_Gameb(bool skip) {
    // The login state is copied at the moment of the call, since Zonline_Main may have logged out
    // again by the time a case can look.
    SetupCalls.push_back(SetupCall{skip, Online_Login_Kind, Online_Session_State});
    return SetupAnswer;
}

class OnlineFront : public ::testing::Test {
protected:
    void SetUp() override {
        // Directory listings are cached, so they are dropped for files of the new tree to be
        // found.
        tv2port::paths_testing::forget_listings();
        online_testing::use_server(server.address().c_str());
        NXLOptionsClass options;
        options.Save(0);
        g_NickName = "";
        Online_Login_Kind = 0;
        Online_Session_State = Online_Session_Return = 0;
        Theme.IsShuffle = false;
        Session.Type = GAME_INTERNET;
        BoxTexts.clear();
        SetupCalls.clear();
        SetupAnswer = 0;
        BoxAnswers = &answers;
        // The login reply carries the number 4321, which later turns up as the port of the
        // statistics address.
        server.answer(ONLINE_LOGIN, tv2test::vns_record({tv2test::vns_u16("SPRT", 4321)}));
        server.answer(ONLINE_LADDER, tv2test::vns_ladder(8, 5, 1234, 17, 2));
    }
    void TearDown() override {
        // A case may end while logged in, so the logout comes first, while the server is still
        // set.
        if (Online_Login_Kind != 0) Logout_ZOnline();
        Online_Login_Kind = 0;
        Online_Session_State = Online_Session_Return = 0;
        // The pointer leads to a member of the fixture, so it is cleared before that member goes
        // away.
        BoxAnswers = nullptr;
        online_testing::forget_server();
        NXLOptionsClass options;
        options.Save(0);
        g_NickName = "";
        Session.Type = GAME_NORMAL;
    }
    // The logout is not answered: its datagram may land after the call returns.
    std::vector<int> Commands(size_t at_least = 0) const {
        // Waits at most 2000 times 10 ms, about 20 seconds, and then returns whatever has arrived.
        // With the default of 0 it doesn't wait.
        for (int i = 0; i < 2000 && server.requests().size() < at_least; i++) usleep(10000);
        std::vector<int> c;
        for (auto const& r : server.requests()) c.push_back(r.command);
        return c;
    }
    tv2test::GameTree tree;
    tv2test::OnlineTestServer server;
    std::deque<int> answers;
};

TEST_F(OnlineFront, NicknameComesFromTheAutoLoginPersonaThenTheLastValidOne) {
    struct Case {
        char const* what;
        char const* nick;
        char const* file;
        unsigned options;
        char const* expected;
    };
    Case const cases[] = {
        {"auto-login first", "", "[DefaultPersona]\r\nAutoLogin=Ann\r\nLastValid=Bob\r\n", 0, "Ann"},
        {"last valid when auto-login is empty", "", "[DefaultPersona]\r\nAutoLogin=\r\nLastValid=Bob\r\n", 0,
         "Bob"},
        {"not the last valid with bit 1 set", "", "[DefaultPersona]\r\nLastValid=Bob\r\n", 2, ""},
        {"bit 0 does not matter", "", "[DefaultPersona]\r\nLastValid=Bob\r\n", 1, "Bob"},
        {"auto-login even with bit 1 set", "", "[DefaultPersona]\r\nAutoLogin=Ann\r\n", 2, "Ann"},
        {"a nickname already set stays", "Cy", "[DefaultPersona]\r\nAutoLogin=Ann\r\nLastValid=Bob\r\n", 0,
         "Cy"},
    };
    for (Case const& c : cases) {
        tree.write_file("nxlinfo.ini", c.file);
        tv2port::paths_testing::forget_listings();
        NXLOptionsClass options;
        // The value 2 is bit 1, which turns off the fall back to LastValid but not AutoLogin; the
        // value 1 changes nothing here.
        options.Save(c.options);
        g_NickName = c.nick;
        Theme.IsShuffle = false;
        // The selection's question answered "no".
        answers = {1};
        EXPECT_EQ(Zonline_Main(false), 0) << c.what;
        EXPECT_STREQ(g_NickName.text(), c.expected) << c.what;
        EXPECT_FALSE(Theme.IsShuffle) << c.what;
        EXPECT_EQ(Session.Type, GAME_NORMAL) << c.what;
        // Leaving the front end set the type to GAME_NORMAL, so the next case needs it put back.
        Session.Type = GAME_INTERNET;
    }
    // The selection dialog needs no login.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(SetupCalls.empty());
    // Six cases with one box each: none of them asked anything beyond the campaign question.
    ASSERT_EQ(BoxTexts.size(), 6u);
    EXPECT_EQ(BoxTexts[0], u"Enter the territory campaign?");
}

TEST_F(OnlineFront, ChoosingTheCampaignLogsInRunsTheSetupAndLogsOut) {
    g_NickName = "Ann";
    // "yes", and after the campaign's entry comes back, "no".
    answers = {0, 1};
    EXPECT_EQ(Zonline_Main(false), 0);
    ASSERT_EQ(SetupCalls.size(), 1u);
    EXPECT_FALSE(SetupCalls[0].skip);
    // Kind and state are both 2 during the set-up and 0 after the return, so the login comes
    // before the set-up and the logout after it.
    EXPECT_EQ(SetupCalls[0].login_kind, 2);
    EXPECT_EQ(SetupCalls[0].state, 2);
    EXPECT_EQ(Online_Login_Kind, 0);
    EXPECT_EQ(Online_Session_State, 0);
    EXPECT_FALSE(Theme.IsShuffle);
    EXPECT_EQ(BoxTexts.size(), 2u);
    // Login, ladder, logout, each naming the player.
    ASSERT_EQ(Commands(3), (std::vector<int>{ONLINE_LOGIN, ONLINE_LADDER, ONLINE_LOGOUT}));
    for (auto const& r : server.requests()) EXPECT_EQ(r.nick, "Ann");
    // The ladder's statistics are the persona's profile now, and the persona the last valid one.
    rc_ptr<PlayerProfile> p = PlayerProfile::Load(Wstring("ANN"));
    EXPECT_EQ(p->Wins, 8);
    EXPECT_EQ(p->Losses, 5);
    EXPECT_EQ(p->Points, 1234);
    EXPECT_EQ(p->Rank, 17);
    EXPECT_EQ(p->Disconnects, 2);
    EXPECT_STREQ(NXL_Last_Valid_Persona().text(), "Ann");
}

TEST_F(OnlineFront, AChosenBattleStartsLoggedInWithShuffleOn) {
    g_NickName = "Ann";
    SetupAnswer = 1;
    answers = {0};
    EXPECT_EQ(Zonline_Main(false), 1);
    EXPECT_EQ(Online_Login_Kind, 2);
    EXPECT_EQ(Online_Session_State, 2);
    EXPECT_TRUE(Theme.IsShuffle);
    // No logout is sent when a battle starts, because the player stays logged in during the game.
    EXPECT_EQ(Commands(), (std::vector<int>{ONLINE_LOGIN, ONLINE_LADDER}));
    SOCKADDR_IN statistics = {};
    ASSERT_TRUE(Online_Statistics_Address(statistics));
    // 4321 is 0x10E1; with its bytes swapped it is 0xE110, which is the port in network order on a
    // little-endian machine.
    EXPECT_EQ(statistics.sin_port, (uint16_t)(((4321 & 0xFF) << 8) | (4321 >> 8)));
    // Back after the game: the campaign's entry again, told to skip its dialog, still logged in.
    SetupAnswer = 0;
    // Forgetting the earlier requests lets the check below show that the return sends a logout and
    // no second login.
    server.forget();
    Theme.IsShuffle = true;
    answers = {1};
    EXPECT_EQ(Zonline_Main(true), 0);
    ASSERT_EQ(SetupCalls.size(), 2u);
    EXPECT_TRUE(SetupCalls[1].skip);
    EXPECT_EQ(SetupCalls[1].login_kind, 2);
    EXPECT_EQ(Commands(1), (std::vector<int>{ONLINE_LOGOUT}));
    EXPECT_EQ(Online_Login_Kind, 0);
    // The statistics address is gone once the player has logged out.
    EXPECT_FALSE(Online_Statistics_Address(statistics));
    // The shuffle flag read at this entry was on.
    EXPECT_TRUE(Theme.IsShuffle);
}

TEST_F(OnlineFront, ARefusedLoginReturnsItsResult) {
    g_NickName = "Ann";
    // Two replies count as a refusal: a record that carries NACK, and a bare reply of four bytes.
    for (tv2test::Bytes const& reply :
         {tv2test::vns_record({tv2test::vns_byte("NACK", 1)}), tv2test::Bytes{0x00, 0x09, 0x00, 0x04}}) {
        server.answer(ONLINE_LOGIN, reply);
        server.forget();
        answers = {0};
        Theme.IsShuffle = false;
        Session.Type = GAME_INTERNET;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Zonline_Main(false), -2);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("online: not logged in: the login was refused\n"), std::string::npos) << log;
        // After a refusal nothing more is sent: no ladder request, and no logout either, as there
        // was no login.
        EXPECT_EQ(Commands(), (std::vector<int>{ONLINE_LOGIN}));
        EXPECT_TRUE(SetupCalls.empty());
        EXPECT_EQ(Online_Login_Kind, 0);
        EXPECT_EQ(Online_Session_State, 0);
        EXPECT_EQ(Session.Type, GAME_NORMAL);
        EXPECT_FALSE(Theme.IsShuffle);
    }
    // Nothing was written for the refused persona.
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/nxlinfo.ini"));
}

TEST_F(OnlineFront, WithoutAServerTheServiceIsNotAvailable) {
    // A null setting and an empty one both mean that there is no server.
    for (char const* setting : {static_cast<char const*>(nullptr), ""}) {
        online_testing::use_server(setting);
        answers = {0};
        Theme.IsShuffle = false;
        EXPECT_EQ(Zonline_Main(false), 0);
        // The notice is the only box, so the campaign question is not asked first, and the answer
        // 0 goes to the notice.
        ASSERT_EQ(BoxTexts.size(), 1u);
        EXPECT_EQ(BoxTexts[0], u"The online service is not available here.");
        BoxTexts.clear();
        EXPECT_FALSE(Theme.IsShuffle);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineFront, LadderRepliesOfAnotherSizeLeaveTheProfile) {
    tree.write_file("nxlinfo.ini", "[ann]\r\nWins=3\r\n");
    tv2port::paths_testing::forget_listings();
    tv2test::Bytes ladder = tv2test::vns_ladder(8, 5, 1234, 17, 2);
    // A ladder reply must be exactly 36 bytes. One byte less, one byte more and an empty reply are
    // each turned down, and the stored 3 wins remain.
    for (size_t size : {size_t(35), size_t(37), size_t(0)}) {
        tv2test::Bytes b = ladder;
        b.resize(size);
        EXPECT_FALSE(
            Online_Ladder_Reply(reinterpret_cast<char const*>(b.data()), int(b.size()), Wstring("Ann")));
    }
    EXPECT_EQ(PlayerProfile::Load(Wstring("Ann"))->Wins, 3);
    // The same bytes at full length are accepted, and the 3 wins are replaced by 8.
    EXPECT_TRUE(Online_Ladder_Reply(reinterpret_cast<char const*>(ladder.data()), 36, Wstring("Ann")));
    EXPECT_EQ(PlayerProfile::Load(Wstring("Ann"))->Wins, 8);
}
