// The in-game menu: the guard of multiplayer games, the dialogs handing over to each other, and
// what surrender and abort answers become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mainloop.h"
#include "tests/engine/game/frame_calls.h"
#include "tests/engine/game/frame_world.h"

namespace {

class MenuTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Calls.Reset();
        PlayerPtr = new HouseClass(nullptr);
        _special_dialog_flag = true;
        Game::ObserverMode = 0;
    }
    void TearDown() override {
        Game::ObserverMode = 0;
        _special_dialog_flag = false;
        FrameWorld::TearDown();
    }

    std::vector<EventType> Queued() {
        std::vector<EventType> types;
        for (int i = 0; i < OutList.Count; i++) types.push_back(EventType(OutList[i].Type));
        return types;
    }
};

TEST_F(MenuTest, TheAbortAnswersBecomeEventsOrARestart) {
    struct Case {
        int answer;
        std::vector<EventType> events;
        bool restarts;
        bool flag;
    };
    for (Case const& c :
         {Case{2, {EVENT_EXIT}, false, true}, Case{3, {EVENT_DESTRUCT, EVENT_EXIT}, false, false},
          Case{4, {EVENT_DESTRUCT}, false, false}, Case{5, {}, true, true}, Case{0, {}, false, true}}) {
        OutList.Clear();
        PlayerRestarts = false;
        _special_dialog_flag = true;
        Calls.AbortAnswer = c.answer;
        SpecialDialog = 3;
        Ingame_Menu_Dialog();
        EXPECT_EQ(SpecialDialog, 0);
        EXPECT_EQ(Queued(), c.events) << "answer " << c.answer;
        EXPECT_EQ(PlayerRestarts, c.restarts) << "answer " << c.answer;
        EXPECT_EQ(_special_dialog_flag, c.flag) << "answer " << c.answer;
    }
    // The restart itself happens at the end of the frame.
    Calls.Endings.clear();
    PlayerRestarts = true;
    Main_Loop_End();
    EXPECT_EQ(Calls.Endings, (std::vector<std::string>{"restart"}));
}

TEST_F(MenuTest, TheDialogsHandOverUntilTheOptionsMenuCloses) {
    // Keyboard, back to the game controls, back to the options menu, which closes.
    SpecialDialog = 4;
    Ingame_Menu_Dialog();
    EXPECT_EQ(Calls.Dialogs, (std::vector<std::string>{"keyboard", "controls", "options"}));
    EXPECT_EQ(SpecialDialog, 0);

    // The options menu asks for the game controls, which ask for the sound dialog.
    Calls.Dialogs.clear();
    Calls.OptionsNext = {5, 1};
    Calls.ControlsNext = {6};
    SpecialDialog = 1;
    Ingame_Menu_Dialog();
    EXPECT_EQ(Calls.Dialogs,
              (std::vector<std::string>{"options", "controls", "sound", "controls", "options"}));
    EXPECT_EQ(SpecialDialog, 0);

    // A request no dialog answers closes the menu.
    SpecialDialog = 42;
    Ingame_Menu_Dialog();
    EXPECT_EQ(SpecialDialog, 0);
}

TEST_F(MenuTest, AfterSurrenderingTheMenuWaitsForDefeatInMultiplayerGames) {
    Session.Type = GAME_SKIRMISH;
    Calls.SurrenderAnswer = true;
    SpecialDialog = 2;
    Ingame_Menu_Dialog();
    EXPECT_EQ(Queued(), (std::vector<EventType>{EVENT_DESTRUCT, EVENT_EXIT}));
    EXPECT_FALSE(_special_dialog_flag);

    Calls.Dialogs.clear();
    SpecialDialog = 1;
    Ingame_Menu_Dialog();
    EXPECT_TRUE(Calls.Dialogs.empty());
    EXPECT_EQ(SpecialDialog, 0);

    PlayerPtr->IsDefeated = true;
    SpecialDialog = 1;
    Ingame_Menu_Dialog();
    EXPECT_EQ(Calls.Dialogs, (std::vector<std::string>{"options"}));
    EXPECT_TRUE(_special_dialog_flag);

    // A house about to win, lose or die opens nothing; a campaign has no guard.
    Calls.Dialogs.clear();
    PlayerPtr->IsToWin = true;
    SpecialDialog = 1;
    Ingame_Menu_Dialog();
    EXPECT_TRUE(Calls.Dialogs.empty());
    Session.Type = GAME_NORMAL;
    _special_dialog_flag = false;
    PlayerPtr->IsToWin = false;
    PlayerPtr->IsDefeated = false;
    SpecialDialog = 1;
    Ingame_Menu_Dialog();
    EXPECT_EQ(Calls.Dialogs, (std::vector<std::string>{"options"}));
}

TEST_F(MenuTest, AnObserverLeavesWithoutBeingAsked) {
    Game::ObserverMode = 1;
    SpecialDialog = 2;
    Ingame_Menu_Dialog();
    EXPECT_TRUE(Calls.Dialogs.empty());
    EXPECT_EQ(Queued(), (std::vector<EventType>{EVENT_EXIT}));
}

} // namespace
