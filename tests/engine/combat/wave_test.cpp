// Wave beams: the screen direction between two pixels over its eight sectors and their edges, the
// neighbour and ripple offsets on a surface of known pitch, and the laser kinds' fading glow and
// end.
#include <gtest/gtest.h>

#include <vector>

#include "combat/wave.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "objects/tracker.h"

namespace wave_test {

TEST(WaveFacing, TheEightSectorsAndTheirEdges) {
    // t = tan 22.5 = 0.4142: slopes from t to 1/t are the diagonals, below t the horizontals.
    struct Case {
        char const* name;
        Point2D to;
        int expected;
    } const cases[] = {
        {"straight down", {0, 50}, 4},
        {"straight up", {0, -50}, 0},
        {"right", {50, 0}, 2},
        {"left", {-50, 0}, 6},
        {"the same pixel", {0, 0}, 4},
        {"up and right", {10, -10}, 1},
        {"down and right", {10, 10}, 3},
        {"down and left", {-10, 10}, 5},
        {"up and left", {-10, -10}, 7},
        {"a rise of 0.41 is still right", {100, -41}, 2},
        {"a rise of 0.42 is up and right", {100, -42}, 1},
        {"a fall of 0.41 is still right", {100, 41}, 2},
        {"a fall of 0.42 is down and right", {100, 42}, 3},
        {"a rise of 0.41 to the left is still left", {-100, -41}, 6},
        {"a rise of 2.41 is up and right", {100, -241}, 1},
        {"a rise of 2.42 is up", {100, -242}, 0},
        {"a fall of 2.42 is down", {100, 242}, 4},
        {"a fall of 2.42 to the left is down", {-100, 242}, 4},
        {"a steep rise to the left is up", {-1, -300}, 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Facing_Between_Points(Point2D{0, 0}, c.to), c.expected) << c.name;
        // Moving both ends changes nothing.
        Point2D const from{400, 300};
        Point2D const to{400 + c.to.X, 300 + c.to.Y};
        EXPECT_EQ(Facing_Between_Points(from, to), c.expected) << c.name << " (moved)";
    }
}

struct Offsets : ::testing::Test {
    void SetUp() override {
        saved = LogicalSurface;
        LogicalSurface = &surface;
    }
    void TearDown() override {
        LogicalSurface = saved;
        Waves.Clear();
    }
    BSurface surface{800, 600, 2};
    Surface* saved = nullptr;
};

TEST_F(Offsets, TheNeighboursAndTheRippleFollowTheSurfacesPitchAndTheFacing) {
    WaveClass wave;
    std::vector<int> const neighbours = {-800, -799, 1, 801, 800, 799, -1, -801};
    for (int facing = 0; facing < 8; facing++) {
        wave.Facing = facing;
        wave.Init_Offset_Tables();
        EXPECT_EQ(std::vector<int>(wave.PixelOffsets, wave.PixelOffsets + 8), neighbours);
        int const o = neighbours[facing];
        std::vector<int> const ripple = {0, 0, o, o, o, o, o, 2 * o, 2 * o, 2 * o, 3 * o, 3 * o, 3 * o};
        EXPECT_EQ(std::vector<int>(wave.DistortOffsets, wave.DistortOffsets + 13), ripple) << facing;
    }
}

TEST(WaveLaser, TheGlowFallsBySixAndTheWaveEndsOnItsTwentySecondFrame) {
    for (WaveType type : {WAVE_BIG_LASER, WAVE_SMALL_LASER}) {
        auto* wave = new WaveClass;
        wave->Type = type;
        wave->LaserIntensity = 160;
        int const queued = ObjectsToDelete.Count();
        std::vector<int> glow;
        for (int frame = 1; frame <= 21; frame++) {
            wave->AI();
            glow.push_back(wave->LaserIntensity);
        }
        EXPECT_EQ(glow.front(), 154);
        EXPECT_EQ(glow[1], 148);
        EXPECT_EQ(glow.back(), 34);
        EXPECT_TRUE(wave->IsAlive);
        EXPECT_EQ(ObjectsToDelete.Count(), queued);
        wave->AI();
        EXPECT_EQ(wave->LaserIntensity, 28);
        EXPECT_FALSE(wave->IsAlive);
        ASSERT_EQ(ObjectsToDelete.Count(), queued + 1);
        EXPECT_EQ(ObjectsToDelete[queued], wave);
        delete wave;
        ObjectsToDelete.Clear();
    }
    Waves.Clear();
}

} // namespace wave_test
