// The started sounds as the game's suites read them: a play's sound, volume and pan taken from the
// event it started, and a place told by how the tactical view hears it.
#include <gtest/gtest.h>

#include "display/tactical.h"
#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"

namespace heard_sounds_test {

class Heard : public ::testing::Test {
protected:
    void SetUp() override {
        saved_map = TacticalMap;
        saved_rect = TacticalRect;
        TacticalMap = nullptr;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        TacticalMap = saved_map;
        TacticalRect = saved_rect;
    }
    Tactical* saved_map = nullptr;
    TRect<int> saved_rect{};
};

// Worked by hand: (256 k, 256 k) is the map pixel (0, 30 k); the view's centre is (400, 300) and
// the list's sounds are LOCAL with 150 cells (9,000 pixels) of range.
TEST_F(Heard, APlayIsListedWithTheVolumeAndPanItsEventAimsAt) {
    VocClass::PlayAt(3, Coord(2560, 2560, 0), nullptr);
    VocClass::PlayGlobal(5, 0.5f, 12288, nullptr);
    VocClass::PlayAt(7, Coord(5120, 5120, 0), nullptr);
    VocClass::PlayGlobal(-1, 1.0f, 8192, nullptr);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 3) << "no sound starts for -1";
    // 8,600 / 9,000 of 16,384, and 400 pixels left of the centre.
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::HeardSound{3, 15655, 4096}));
    EXPECT_EQ(tv2test::HeardSounds[1], (tv2test::HeardSound{5, 8192, 12288}));
    // 300 pixels below the centre count twice: 8,400 / 9,000.
    EXPECT_EQ(tv2test::HeardSounds[2], (tv2test::HeardSound{7, 15291, 4096}));
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Place_Play(3, Coord(2560, 2560, 0)));
    EXPECT_EQ(tv2test::HeardSounds[1], tv2test::Global_Play(5, 0.5f, 12288));
    EXPECT_EQ(tv2test::HeardSounds.Count(7), 1);
    EXPECT_EQ(tv2test::HeardSounds.Count(4), 0);
}

TEST_F(Heard, NeighbouringCellsAreHeardApart) {
    auto centre = [](int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); };
    tv2test::HeardSound::Place const here = tv2test::Heard_At(centre(40, 40));
    EXPECT_NE(here, tv2test::Heard_At(centre(41, 40)));
    EXPECT_NE(here, tv2test::Heard_At(centre(40, 41)));
    EXPECT_NE(here, tv2test::Heard_At(centre(41, 41)));
    EXPECT_NE(here, tv2test::Heard_At(centre(40, 40) + Coord(0, 0, 256)));
    EXPECT_GT(here.Volume, 0) << "a map's far places are heard";
}

TEST_F(Heard, AKilledSoundStillCountsAsStartedAndClearingEndsThemAll) {
    AudioController controller;
    controller.Init();
    VocClass::PlayAt(3, Coord(2560, 2560, 0), &controller);
    VocClass::PlayAt(3, Coord(2560, 2560, 0), &controller);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1) << "the controller's sound plays on";
    VocClass::PlayAt(4, Coord(2560, 2560, 0), &controller);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2) << "another type kills the first";
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 3);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 4);
    tv2test::HeardSounds.Clear();
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_EQ(controller.GetEvent(), nullptr);
}

} // namespace heard_sounds_test
