// The co-operative campaign's last screen: only a campaign whose last map is won shows it, with the
// pair's totals, the better player first; the player leaves it with Continue. Over the demo data's
// templates, clicked through the window emulation's input.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "foundation/globals.h"
#include "game/coopcamp.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_tree.h"
#include "winport/user32/toggle.h"

namespace {

using dialog_world::Asked;
using dialog_world::DialogWorld;
using dialog_world::Templates;

// Posting only queues the two messages, so the click takes effect when the dialog's own message
// loop runs. The point is packed with y in the high word and x in the low one: x 300, y 200 gives
// 200 * 65536 + 300 = 13107500.
void Click_End_Control(int id) {
    int x = 0, y = 0;
    // A failed ASSERT returns from this helper only; the calling test goes on without the click.
    ASSERT_EQ(tv2port_top_dialog_control_center(id, &x, &y), 1) << "no control " << id;
    LPARAM const point = LPARAM((y << 16) | (x & 0xFFFF));
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// A missing dialog or control reads as an empty string, so the caller's comparison fails instead
// of the test crashing. Text is cut at 127 characters.
std::string End_Text(int id) {
    HWND const dialog = WS_Find_Dialog(3015);
    char text[128] = {};
    HWND const control = dialog != nullptr ? GetDlgItem(dialog, id) : nullptr;
    if (control != nullptr) GetWindowTextA(control, text, sizeof text);
    return text;
}

// Searches the record of requested dialogs, which still holds the id after the screen has closed.
bool End_Screen_Asked() {
    for (unsigned id : Asked())
        if (id == 3015) return true;
    return false;
}

} // namespace

class CoopEnd_ : public DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        Templates() = tv2demo::Demo_Dialog_Templates(TV2_EDITION_QM != 0);
        std::string list = "[Campaigns]\n1=ONE\n[ONE]\nCampaignName=NAME:ONE\nNumberOfCampaignMaps=2\n"
                           "CampaignAI=Hard\nMap1=COOPA\nMap2=COOPB\n";
        // One edition reads a player and an enemy list per map, the other a single pair for the
        // whole campaign.
        list += TV2_EDITION_QM ? "CampaignPlayer1=Alpha\nCampaignEnemy1=Beta\nCampaignPlayer2=Alpha\n"
                                 "CampaignEnemy2=Beta\n"
                               : "CampaignPlayer=Alpha\nCampaignEnemy=Beta\n";
        // Must be written before the campaign list is loaded below.
        tree.data_file(COOP_CAMPAIGN_LIST, list);
        delete Scen;
        Scen = new ScenarioClass;
        new HouseTypeClass("Alpha");
        new HouseTypeClass("Beta");
#if TV2_EDITION_QM
        CoopCampList.Load_List();
#endif
        for (char16_t const* name : {u"Ann", u"Bob"}) {
            auto* house = new HouseClass(HouseTypes[0]);
            house->IsHuman = true;
            for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
        }
        mode = new MPCooperative("GUI:Coop", "GUI:CoopDesc", "", "coop", true, 7);
    }
    void TearDown() override {
        // The loops below end only because each destructor takes its object out of the global
        // list.
        delete mode;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        delete Scen;
        Scen = nullptr;
#if TV2_EDITION_QM
        CoopCampList.Load_List();
#endif
        DialogWorld::TearDown();
    }
    // The pair's campaign on the given map, Bob ahead on points.
    void Campaign_At(int map) {
        // A test may call this several times; the first call deletes null, which does nothing.
        delete mode->Campaign;
        mode->Campaign = new CoopCampaignClass(reinterpret_cast<WCHAR const*>(u"Ann"),
                                               reinterpret_cast<WCHAR const*>(u"Bob"));
        ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
        // Counts the maps already won: with two maps, 1 leaves one to play and 2 means the
        // campaign is complete.
        mode->Campaign->CurrentMap = map;
        // The first-named player has the lower score, so a screen that kept the stored order would
        // fail.
        mode->Campaign->Score1 = 100;
        mode->Campaign->Score2 = 250;
        mode->Campaign->Kills1 = 3;
        mode->Campaign->Kills2 = 4;
        mode->Campaign->Time = 3723 * 60;
    }

    tv2test::GameTree tree;
    MPCooperative* mode = nullptr;
};

TEST_F(CoopEnd_, OnlyTheLastMapsWinShowsTheEndScreen) {
    mode->FinishSession(true);
    EXPECT_FALSE(End_Screen_Asked()) << "no campaign";
    Campaign_At(1);
    mode->FinishSession(true);
    EXPECT_FALSE(End_Screen_Asked()) << "a map remains";
    // The same state brings up the screen in the next test, so here only the false argument holds
    // it back.
    Campaign_At(2);
    mode->FinishSession(false);
    EXPECT_FALSE(End_Screen_Asked()) << "the game did not end";
}

TEST_F(CoopEnd_, TheLastMapsWinShowsThePairsTotalsBestFirst) {
    Campaign_At(2);
    std::string best, best_score, second, second_score, kills;
    bool shown = false;
    // Registered before FinishSession, which returns only once the screen is closed; the texts
    // must be read while it is open.
    DialogWorld::Then([&] {
        shown = WS_Find_Dialog(3015) != nullptr;
        best = End_Text(1850);
        best_score = End_Text(1851);
        second = End_Text(1849);
        second_score = End_Text(1848);
        kills = End_Text(TV2_EDITION_QM ? 1923 : 1049);
        // Comes last because the click ends the dialog the lines above read from.
        Click_End_Control(1745);
    });
    mode->FinishSession(true);
    EXPECT_TRUE(End_Screen_Asked());
    // Stays false if the callback never ran, which the request record alone would not reveal.
    EXPECT_TRUE(shown);
    EXPECT_EQ(best, "Bob");
    EXPECT_EQ(best_score, "250");
    EXPECT_EQ(second, "Ann");
    EXPECT_EQ(second_score, "100");
    EXPECT_EQ(kills, "4") << "the first row is the better player's";
    EXPECT_EQ(WS_Find_Dialog(3015), nullptr) << "Continue closed it";
}
