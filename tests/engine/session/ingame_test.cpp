// Entering and leaving the game loop: the player's speed is kept across the game, the first frames
// after entering take no input unless the scenario holds it already, and leaving hands back the
// mouse and switches the tips off.
#include <gtest/gtest.h>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "session/session.h"

namespace ingame_test {

// A cursor that only counts: hidden below 0, and whether it holds the pointer.
class CountingCursor : public BKMouseClass {
public:
    CountingCursor() : BKMouseClass(nullptr, nullptr) {}
    bool Is_Hidden() const override { return Shown < 0; }
    void Hide_Mouse() override { Shown--; }
    void Show_Mouse() override { Shown++; }
    void Capture_Mouse() override {
        Captured = true;
        Captures++;
    }
    void Release_Mouse() override { Captured = false; }
    bool Is_Captured() const override { return Captured; }
    int Shown = 0;
    int Captures = 0;
    bool Captured = false;
};

class InGame : public testing::Test {
protected:
    void SetUp() override {
        saved = {Scen, MouseCursor, ToolTips, GameActive, Frame, Options.GameSpeed, Session.Type};
        Scen = new ScenarioClass;
        MouseCursor = &cursor;
        tips = new ToolTipManager(nullptr);
        ToolTips = tips;
        GameActive = true;
        Frame = 40;
        Options.GameSpeed = 5;
        Session.InGame = 0;
        SavedGameSpeed = -1;
        UnlockInputFrame = 0;
        IgnoreInput = false;
        AudioLevelSet(&AudioGroupAttribs1->volume, 0x1000);
    }
    void TearDown() override {
        Session.InGame = 0;
        SavedGameSpeed = -1;
        UnlockInputFrame = 0;
        IgnoreInput = false;
        delete Scen;
        delete tips;
        Scen = saved.Scen;
        MouseCursor = saved.Cursor;
        ToolTips = saved.Tips;
        GameActive = saved.Active;
        Frame = saved.Frame;
        Options.GameSpeed = saved.Speed;
        Session.Type = saved.Type;
        AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
    }
    static int Group_Level() { return int(AudioLevelGetVal(&AudioGroupAttribs1->volume)); }
    // The base edition's leaving is named apart; both do the same.
    static void Leave() {
#if TV2_EDITION_QM
        Session.Pause();
#else
        Session.Leave_Game();
#endif
    }

    struct {
        ScenarioClass* Scen;
        BKMouseClass* Cursor;
        ToolTipManager* Tips;
        bool Active;
        int Frame, Speed;
        GameType Type;
    } saved{};
    CountingCursor cursor;
    ToolTipManager* tips = nullptr;
};

// A campaign game runs at speed 2 whatever the player chose, and the choice comes back on leaving;
// the input stays locked until three frames have passed.
TEST_F(InGame, ACampaignGameTakesSpeedTwoAndLocksTheInputForThreeFrames) {
    Session.Type = GAME_NORMAL;
    Session.Resume();
    EXPECT_TRUE(Session.Is_In_Game());
    EXPECT_EQ(Options.GameSpeed, 2);
    EXPECT_EQ(SavedGameSpeed, 5);
    EXPECT_TRUE(Scen->InputLocked);
    EXPECT_TRUE(IgnoreInput);
    EXPECT_EQ(UnlockInputFrame, 43);
    EXPECT_TRUE(cursor.Captured);
    EXPECT_EQ(Group_Level(), AUDIO_LEVEL_FULL);

    // Entering again while in the game changes nothing.
    Options.GameSpeed = 4;
    Frame = 41;
    Session.Resume();
    EXPECT_EQ(Options.GameSpeed, 4);
    EXPECT_EQ(SavedGameSpeed, 5);
    EXPECT_EQ(UnlockInputFrame, 43);
    EXPECT_EQ(cursor.Captures, 1);

    tips->Activate(true);
    Leave();
    EXPECT_FALSE(Session.Is_In_Game());
    EXPECT_EQ(Options.GameSpeed, 5);
    EXPECT_EQ(SavedGameSpeed, -1);
    EXPECT_EQ(UnlockInputFrame, 0);
    EXPECT_FALSE(cursor.Captured);
    EXPECT_TRUE(cursor.Is_Hidden());
    EXPECT_FALSE(tips->IsActive);

    // Leaving again changes nothing: the speed chosen since stays.
    Options.GameSpeed = 6;
    cursor.Shown = 0;
    Leave();
    EXPECT_EQ(Options.GameSpeed, 6);
    EXPECT_EQ(cursor.Shown, 0);
}

// Other games keep the player's speed; a scenario that holds its input itself keeps it held and no
// unlock is set for it.
TEST_F(InGame, ASkirmishKeepsItsSpeedAndAScenariosOwnLockStays) {
    Session.Type = GAME_SKIRMISH;
    Scen->InputLocked = true;
    IgnoreInput = true;
    cursor.Captured = true;
    Session.Resume();
    EXPECT_TRUE(Session.Is_In_Game());
    EXPECT_EQ(Options.GameSpeed, 5);
    EXPECT_EQ(SavedGameSpeed, 5);
    EXPECT_TRUE(Scen->InputLocked);
    EXPECT_EQ(UnlockInputFrame, 0);
    EXPECT_EQ(cursor.Captures, 0);
    Options.GameSpeed = 3;
    Leave();
    EXPECT_EQ(Options.GameSpeed, 5);
}

// A speed remembered by an entry that never left is not overwritten by the next entry.
TEST_F(InGame, TheFirstRememberedSpeedIsTheOneGivenBack) {
    Session.Type = GAME_NORMAL;
    SavedGameSpeed = 1;
    Session.Resume();
    EXPECT_EQ(SavedGameSpeed, 1);
    Leave();
    EXPECT_EQ(Options.GameSpeed, 1);
}

// Without a game running there is nothing to enter.
TEST_F(InGame, NothingIsEnteredWithoutAGame) {
    Session.Type = GAME_NORMAL;
    GameActive = false;
    Session.Resume();
    EXPECT_FALSE(Session.Is_In_Game());
    EXPECT_EQ(Options.GameSpeed, 5);
    EXPECT_EQ(SavedGameSpeed, -1);
    EXPECT_FALSE(Scen->InputLocked);
    EXPECT_EQ(UnlockInputFrame, 0);
    EXPECT_FALSE(cursor.Captured);
    EXPECT_EQ(Group_Level(), 0x1000);
}

} // namespace ingame_test
