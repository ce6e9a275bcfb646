// The credits counter's steps towards the player's money, its tick sounds, and the expansion's
// observer clock.
#include <gtest/gtest.h>

#include <vector>

#include "display/mouse.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "gadgets/credits.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"

namespace gadget_credits_test {

// Puts a house and rules of its own behind the global pointers, and runs the counter by hand one
// tick at a time.
struct Credits : ::testing::Test {
    void SetUp() override {
        saved_player = PlayerPtr;
        saved_rule = Rule;
        saved_observer = ObserverHouse;
        house = new HouseClass(nullptr);
        PlayerPtr = house;
        Rule = new RulesClass;
        // Two entries, as the counter needs one sound for each direction; 15 is the one heard when
        // counting down.
        Rule->CreditTicks.Add(14);
        Rule->CreditTicks.Add(15);
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        PlayerPtr = saved_player;
        ObserverHouse = saved_observer;
        // The house goes while Rule still points at the test's rules; only after that are these
        // deleted and the saved ones put back.
        delete house;
        delete Rule;
        Rule = saved_rule;
        tv2test::HeardSounds.Clear();
    }
    // The amounts shown after each tick until settled (at most `limit` ticks).
    std::vector<int> Run(int from, int to, int limit = 1000) {
        counter = CreditClass();
        counter.Current = from;
        house->Balance = to;
        std::vector<int> shown;
        // The counter learns its target in AI, so before the first tick Current may equal a stale
        // Credits. Testing for an empty result makes sure that one tick runs.
        for (int i = 0; i < limit && (shown.empty() || counter.Current != counter.Credits); ++i) {
            counter.AI(false);
            shown.push_back(counter.Current);
        }
        return shown;
    }
    CreditClass counter;
    HouseClass* house = nullptr;
    HouseClass* saved_player = nullptr;
    HouseClass* saved_observer = nullptr;
    RulesClass* saved_rule = nullptr;
};

// Each step is an eighth of what is left, rounded down: 1000 / 8 = 125, then 875 / 8 = 109 to
// reach 234, then 766 / 8 = 95 to reach 329. Below 16 the step stays at 1, which makes the long
// tail of the 48 ticks.
TEST_F(Credits, AThousandRollsUpInShrinkingSteps) {
    std::vector<int> const shown = Run(0, 1000);
    std::vector<int> const first(shown.begin(), shown.begin() + 8);
    EXPECT_EQ(first, (std::vector<int>{125, 234, 329, 412, 485, 549, 605, 654}));
    ASSERT_EQ(shown.size(), 48u);
    EXPECT_EQ(shown.back(), 1000);
    EXPECT_TRUE(counter.IsUp);
}

// The cap is met at 1144 / 8 = 143. Small differences still move by 1, or the counter would never
// arrive, and only 0 gives no step. Negative differences mirror this.
TEST_F(Credits, TheStepIsAnEighthBetweenOneAnd143) {
    struct Case {
        int difference, step;
    } const cases[] = {{1, 1},      {15, 1},   {16, 2},   {23, 2},       {24, 3}, {1144, 143},
                       {5000, 143}, {-15, -1}, {-16, -2}, {-5000, -143}, {0, 0}};
    for (Case const& c : cases) EXPECT_EQ(CreditClass::Step(c.difference), c.step) << c.difference;
    EXPECT_EQ(Run(0, 5000, 1)[0], 143);
}

TEST_F(Credits, CountingDownUsesTheSecondTick) {
    std::vector<int> const shown = Run(5000, 0);
    EXPECT_EQ(shown.size(), 76u);
    EXPECT_EQ(shown.back(), 0);
    EXPECT_FALSE(counter.IsUp);
    // Set by hand, so the sound does not depend on what the last tick left behind.
    counter.IsAudible = true;
    counter.Graphic_Logic(false);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(15, 0.5f, 8192)));
    // Drawing uses up both flags, so one tick is drawn and heard once.
    EXPECT_FALSE(counter.IsToRedraw);
    EXPECT_FALSE(counter.IsAudible);
}

TEST_F(Credits, OneTickSoundPlaysNothing) {
    Rule->CreditTicks.Clear();
    Rule->CreditTicks.Add(14);
    // A single tick from 0 towards 10 leaves the counter changed and waiting to be drawn.
    Run(0, 10, 1);
    // The tab's background asks for the sidebar's copy to the screen.
    SidebarClass::IsToBlitSidebar = false;
    counter.Graphic_Logic(false);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_TRUE(SidebarClass::IsToBlitSidebar);
    // Settled and not forced: nothing is drawn.
    SidebarClass::IsToBlitSidebar = false;
    counter.Graphic_Logic(false);
    EXPECT_FALSE(SidebarClass::IsToBlitSidebar);
}

// Forced, the counter takes the target in one tick, where steps would have moved 3000 by 143 only.
// A debt is shown as 0.
TEST_F(Credits, NegativeMoneyShowsZeroAndForcedJumpsSilently) {
    counter.Current = 10;
    house->Balance = -40;
    counter.AI(true);
    EXPECT_EQ(counter.Credits, 0);
    EXPECT_EQ(counter.Current, 0);
    EXPECT_FALSE(counter.IsAudible);
    // Cleared first so that the check below proves this tick set it, and cleared again at the end
    // because Map is shared.
    Map.IsCreditsBlitPending = false;
    house->Balance = 3000;
    counter.AI(true);
    EXPECT_EQ(counter.Current, 3000);
    EXPECT_FALSE(counter.IsAudible);
    EXPECT_TRUE(counter.IsToRedraw);
    EXPECT_TRUE(Map.IsCreditsBlitPending);
    Map.IsCreditsBlitPending = false;
}

// The highest clock is 99 * 3600 + 59 * 60 + 59 = 359999 seconds, and 400000 gives the same three
// parts. Negative time counts as 0.
TEST(CreditClock, TheClockStopsAt99Hours59Minutes59Seconds) {
    struct Case {
        int seconds, hours, minutes, rest;
    } const cases[] = {
        {0, 0, 0, 0}, {3661, 1, 1, 1}, {359999, 99, 59, 59}, {400000, 99, 59, 59}, {-5, 0, 0, 0}};
    for (Case const& c : cases) {
        // Starting at -1 exposes a part that the split leaves unwritten.
        int h = -1, m = -1, s = -1;
        CreditClass::Split_Clock(c.seconds, h, m, s);
        EXPECT_EQ(h, c.hours) << c.seconds;
        EXPECT_EQ(m, c.minutes) << c.seconds;
        EXPECT_EQ(s, c.rest) << c.seconds;
    }
}

#if TV2_EDITION_QM
TEST_F(Credits, TheObserverSeesTheClockWithoutSteps) {
    ScenarioClass* const saved_scen = Scen;
    ScenarioClass scenario;
    Scen = &scenario;
    // Making the player's own house the observer is what switches the counter from money to time.
    ObserverHouse = house;
    scenario.ElapsedTimer.Stop();
    scenario.ElapsedTimer = 600 * 60;
    // Stopped after each assignment, so that the time stands still until AI reads it. The timer
    // runs at 60 to the second, so 600 * 60 shows as 600.
    scenario.ElapsedTimer.Stop();
    counter.AI(false);
    EXPECT_EQ(counter.Current, 600);
    EXPECT_FALSE(counter.IsAudible);
    scenario.ElapsedTimer = 400000 * 60;
    scenario.ElapsedTimer.Stop();
    counter.AI(false);
    EXPECT_EQ(counter.Current, 400000); // the print caps it at 99:59:59
    counter.Graphic_Logic(false);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // The scenario is a local, so the global must not point at it once the test ends.
    Scen = saved_scen;
}
#endif

} // namespace gadget_credits_test
