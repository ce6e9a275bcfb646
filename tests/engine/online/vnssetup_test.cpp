// The territory campaign's entry: the screen mode question, the campaign's archives, the side,
// the cycle from the test server and the match, with the faction dialog, the map screens, the
// mode test and the match service answering from the suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "foundation/strtable.h"
#include "frontend/options.h"
#include "graphics/videomode.h"
#include "lobby/odmsgbox.h"
#include "online/client.h"
#include "online/vnsentry.h"
#include "online/ventralis.h"
#include "session/session.h"
#include "tests/engine/online/box_answers.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/online_test_server.h"
#include "winport/core/paths.h"

// While set, each stand-in answers from its list and records its call; unset, the real routine
// runs.
struct EntryScript {
    // Answers are taken from the front, one for each call, so a list reads in the order the entry
    // asks.
    std::deque<int> factions;
    std::deque<int> conflicts;
    std::deque<int> matches;
    bool mode_works = true;
    std::vector<std::string> calls;
};

namespace {

// Points into the running fixture, so it has to be null again before that fixture goes away.
EntryScript* Script = nullptr;

// An empty list answers 0, which the entry takes as cancelled or failed, so a call the test didn't
// plan for leads out of the entry's loop. For example {0, 1} gives 0, then 1, then 0 from there
// on.
int Next(std::deque<int>& answers) {
    if (answers.empty()) return 0;
    int const a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace

// These names belong to the linker's --wrap option: calls to a wrapped symbol land in __wrap_ plus
// its mangled name, and __real_ plus that name reaches the original. With extern "C" nothing
// checks the parameters against the real routine, so a changed signature has to be changed here by
// hand, mangled name included. The tests call the entry itself by its __real_ name.
extern "C" int __real__Z14VNS_Setup_Gameb(bool);
extern "C" int __real__Z26Do_VNS_Faction_Choice_Menuv();
extern "C" int __wrap__Z26Do_VNS_Faction_Choice_Menuv() {
    if (Script == nullptr) return __real__Z26Do_VNS_Faction_Choice_Menuv();
    Script->calls.push_back("faction");
    return Next(Script->factions);
}
extern "C" bool
__real__ZN9Ventralis9Selection15Choose_ConflictERK6rc_ptrINS_8CampaignEEi(rc_ptr<Ventralis::Campaign> const&,
                                                                          int);
extern "C" bool __wrap__ZN9Ventralis9Selection15Choose_ConflictERK6rc_ptrINS_8CampaignEEi(
    rc_ptr<Ventralis::Campaign> const& campaign, int theater) {
    if (Script == nullptr)
        return __real__ZN9Ventralis9Selection15Choose_ConflictERK6rc_ptrINS_8CampaignEEi(campaign, theater);
    // The side is read at the moment of the call, so the text proves that the campaign and the
    // session had been given it before the map opened. Without a campaign the side is written as
    // -1, and nothing is read through the null pointer.
    Script->calls.push_back(std::string("choose ") + (campaign ? "campaign" : "none") + " side " +
                            std::to_string(campaign ? campaign->PlayerFaction : -1) + " soviet " +
                            std::to_string(Session.IsSovietSide ? 1 : 0));
    return Next(Script->conflicts) != 0;
}
extern "C" void
__real__ZN9Ventralis9Selection4ShowERK6rc_ptrINS_8CampaignEEi(rc_ptr<Ventralis::Campaign> const&, int);
extern "C" void
__wrap__ZN9Ventralis9Selection4ShowERK6rc_ptrINS_8CampaignEEi(rc_ptr<Ventralis::Campaign> const& campaign,
                                                              int theater) {
    if (Script == nullptr)
        return __real__ZN9Ventralis9Selection4ShowERK6rc_ptrINS_8CampaignEEi(campaign, theater);
    // No list expected in this suite contains "show", so reaching this screen fails the
    // comparison.
    Script->calls.push_back("show");
}
extern "C" int __real__Z17Start_Quick_Matchv();
extern "C" int __wrap__Z17Start_Quick_Matchv() {
    if (Script == nullptr) return __real__Z17Start_Quick_Matchv();
    Script->calls.push_back("match");
    // A nonzero answer means the match started; 0 sends the entry back for a fresh cycle.
    return Next(Script->matches);
}
extern "C" bool __real__Z24Test_Display_Mode_Dialogii(int, int);
extern "C" bool __wrap__Z24Test_Display_Mode_Dialogii(int width, int height) {
    if (Script == nullptr) return __real__Z24Test_Display_Mode_Dialogii(width, height);
    Script->calls.push_back("mode " + std::to_string(width) + "x" + std::to_string(height));
    return Script->mode_works;
}

// Runs the real entry with a server of its own for each test, so request counts start from
// nothing. Globals the entry reads or writes are set here and put back afterwards.
class CampaignEntry : public ::testing::Test {
protected:
    void SetUp() override {
        saved_width = VideoModeWidth;
        saved_options = Options;
        // At 640 wide the entry doesn't ask about the screen mode. Tests of that question set 800
        // themselves.
        VideoModeWidth = 640;
        Script = &script;
        online_boxes::BoxTexts.clear();
        online_boxes::BoxKinds.clear();
        online_boxes::BoxAnswers = &answers;
        online_testing::use_server(server.address().c_str());
        server.answer(1, campaign.current());
        server.answer(2, campaign.previous());
        g_NickName = "Ann";
        g_VNSChosenSide = 0;
        Session.IsSovietSide = false;
        // Deliberately not 0, so that a test can see the entry clear it.
        Session.MaxPlayers = 8;
        Forget_Campaigns();
    }
    void TearDown() override {
        // The script and the box answers are members of this fixture, so both pointers are dropped
        // before it is destroyed.
        Script = nullptr;
        online_boxes::BoxAnswers = nullptr;
        online_testing::forget_server();
        VideoModeWidth = saved_width;
        Options = saved_options;
        g_NickName = "";
        g_VNSChosenSide = 0;
        Session.IsSovietSide = false;
        Forget_Campaigns();
    }
    // Assigning null pointers releases whatever cycle a test fetched, which would otherwise reach
    // the next test through these globals.
    static void Forget_Campaigns() {
        g_VNSNewState = rc_ptr<VNSState>();
        g_VNSResumedState = rc_ptr<VNSState>();
        g_VNSNewCampaign = rc_ptr<Ventralis::Campaign>();
        g_VNSResumedCampaign = rc_ptr<Ventralis::Campaign>();
    }
    // The archives the entry opens, each holding one small file.
    void Archives(bool main, bool voices, bool local) {
        auto write = [this](char const* name) {
            tv2test::MixBytes const bytes = tv2test::MixBuilder().add("note.txt", std::string(name)).build();
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));
        };
        if (main) write("VNS.MIX");
        if (voices) write("VNSVOX.MIX");
        if (local) write("Local.MIX");
        // Done after the files are written, so that a listing made earlier can't hide them.
        tv2port::paths_testing::forget_listings();
    }
    // Counts command 1 only. A fetch asks for the previous cycle as well, and counting both
    // commands would give two for each fetch.
    size_t Cycle_Requests() const {
        size_t n = 0;
        for (auto const& r : server.requests())
            if (r.command == 1) n++;
        return n;
    }

    tv2test::GameTree tree;
    tv2test::OnlineTestServer server;
    tv2test::VnsCampaign campaign;
    EntryScript script;
    std::deque<int> answers;
    int saved_width = 0;
    OptionsClass saved_options;
};

TEST_F(CampaignEntry, AWideScreenAsksAndNoMeansNoCampaign) {
    Archives(true, true, true);
    VideoModeWidth = 800;
    // The box answers 1 for no and 0 for yes.
    answers = {1};
    Options.ScreenWidth = 800;
    EXPECT_EQ(__real__Z14VNS_Setup_Gameb(false), 0);
    ASSERT_EQ(online_boxes::BoxTexts.size(), 1u);
    EXPECT_EQ(online_boxes::BoxTexts[0], std::u16string(StringTable::LoadString("NXL:VNSResolutionQuery")));
    // The yes-and-no kind with the flag, which opens the template every flagged box shares.
    ASSERT_EQ(online_boxes::BoxKinds.size(), 1u);
    EXPECT_EQ(online_boxes::BoxKinds[0], (online_boxes::BoxKind{OD_BOX_YES_NO, true}));
    EXPECT_TRUE(script.calls.empty());
    // Refusing leaves the player's options alone and ends the entry before any dialog or request,
    // although all the archives are there.
    EXPECT_EQ(Options.ScreenWidth, 800);
    EXPECT_EQ(Cycle_Requests(), 0u);
}

TEST_F(CampaignEntry, AYesWhoseModeFailsIsNoCampaignEither) {
    Archives(true, true, true);
    VideoModeWidth = 800;
    answers = {0};
    script.mode_works = false;
    EXPECT_EQ(__real__Z14VNS_Setup_Gameb(false), 0);
    // The mode test is the last thing to run: its failure comes before the faction dialog.
    EXPECT_EQ(script.calls, std::vector<std::string>({"mode 640x480"}));
}

TEST_F(CampaignEntry, TheMainAndLocalArchivesMustOpenTheVoicesNeedNot) {
    struct Case {
        bool main, voices, local;
        bool runs;
    };
    // Each row leaves out one archive; only the row without the voices may go on.
    Case const cases[] = {{false, true, true, false}, {true, true, false, false}, {true, false, true, true}};
    for (Case const& c : cases) {
        Archives(c.main, c.voices, c.local);
        script.calls.clear();
        // Refilled for each row, since a row that runs uses its answer up and a row that stops
        // early leaves it behind.
        script.factions = {0};
        // The result is 0 both for a missing archive and for a cancelled dialog, so the recorded
        // calls have to tell the two apart.
        EXPECT_EQ(__real__Z14VNS_Setup_Gameb(false), 0);
        // Running shows the faction dialog, which is cancelled here.
        EXPECT_EQ(script.calls, c.runs ? std::vector<std::string>({"faction"}) : std::vector<std::string>())
            << c.main << c.voices << c.local;
        // Without this the second row would still find Local.MIX from the first, and the third
        // would find VNSVOX.MIX from the second.
        for (char const* name : {"VNS.MIX", "VNSVOX.MIX", "Local.MIX"})
            std::remove((tree.data() + "/" + name).c_str());
        tv2port::paths_testing::forget_listings();
    }
    EXPECT_TRUE(online_boxes::BoxTexts.empty());
}

TEST_F(CampaignEntry, ResumingSkipsTheSideAndAFailedPickGoesBackToIt) {
    Archives(true, false, true);
    // Resuming relies on the side chosen earlier. Side 3 sets the Soviet flag, while side 2 in the
    // next test leaves it clear.
    g_VNSChosenSide = 3;
    script.conflicts = {0};
    script.factions = {0};
    EXPECT_EQ(__real__Z14VNS_Setup_Gameb(true), 0);
    // The failed pick leads to the faction dialog, and cancelling that ends the entry with 0.
    EXPECT_EQ(script.calls, std::vector<std::string>({"choose campaign side 3 soviet 1", "faction"}));
    // The cancelled dialog comes before the next fetch, so only the resumed round asked for a
    // cycle.
    EXPECT_EQ(Cycle_Requests(), 1u);
}

TEST_F(CampaignEntry, AChosenSideAndConflictStartTheMatch) {
    Archives(true, true, true);
    script.factions = {2};
    script.conflicts = {1, 1};
    // The first start fails: the cycle is asked for again.
    script.matches = {0, 1};
    EXPECT_EQ(__real__Z14VNS_Setup_Gameb(false), 1);
    // After the failed start the conflict is picked again on the new cycle, but the side is kept:
    // "faction" appears once.
    EXPECT_EQ(script.calls, std::vector<std::string>({"faction", "choose campaign side 2 soviet 0", "match",
                                                      "choose campaign side 2 soviet 0", "match"}));
    EXPECT_EQ(g_VNSChosenSide, 2);
    EXPECT_FALSE(Session.IsSovietSide);
    EXPECT_EQ(Session.MaxPlayers, 0);
    EXPECT_EQ(Cycle_Requests(), 2u);
}
