// Wave beams: the screen direction between two pixels over its eight sectors and their edges, the
// neighbour and ripple offsets on a surface of known pitch, and the laser kinds' fading glow and
// end.
#include <gtest/gtest.h>

#include <vector>

#include "combat/wave.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "tests/engine/map/test_maps.h"

namespace wave_test {

// Facings count clockwise from 0 for up, so 2 is right, 4 down and 6 left; Y grows downwards,
// which makes a negative Y a rise. The edge cases sit close on both sides of a sector's limit:
// 41/100 is below 0.4142 and stays horizontal, 42/100 is above it and turns diagonal, and 241/100
// against 242/100 does the same at 1/t = 2.4142. Two equal points have no direction and give 4, as
// straight down does.
TEST(WaveFacing, TheEightSectorsAndTheirEdges) {
    // t = tan 22.5 = 0.4142: slopes from t to 1/t are the diagonals, below t the horizontals.
    struct Case {
        char const* name;
        // Used twice: as the end point of a line from the origin, then as the offset added to a
        // moved start.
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
        // The shifted end keeps the same difference: {100, -41} becomes (500, 259) seen from (400,
        // 300), and must still give 2.
        Point2D const to{400 + c.to.X, 300 + c.to.Y};
        EXPECT_EQ(Facing_Between_Points(from, to), c.expected) << c.name << " (moved)";
    }
}

// Puts a surface of known width behind the global LogicalSurface, from which the offset tables are
// built.
struct Offsets : ::testing::Test {
    void SetUp() override {
        saved = LogicalSurface;
        LogicalSurface = &surface;
    }
    void TearDown() override {
        // The global must not keep pointing at the fixture's own surface, which dies with the
        // fixture.
        LogicalSurface = saved;
        Waves.Clear();
    }
    // At 800 pixels of 2 bytes a row is 1600 bytes, yet the expected offsets step by 800: they
    // count pixels, not bytes.
    BSurface surface{800, 600, 2};
    Surface* saved = nullptr;
};

TEST_F(Offsets, TheNeighboursAndTheRippleFollowTheSurfacesPitchAndTheFacing) {
    WaveClass wave;
    // Listed in facing order, clockwise from up: -800 is the pixel above, -799 the one above and
    // to the right, 1 the one to the right. The index is therefore a facing.
    std::vector<int> const neighbours = {-800, -799, 1, 801, 800, 799, -1, -801};
    for (int facing = 0; facing < 8; facing++) {
        wave.Facing = facing;
        // The tables are rebuilt after the facing is set, because the ripple depends on it; the
        // neighbours must come out the same for all eight.
        wave.Init_Offset_Tables();
        EXPECT_EQ(std::vector<int>(wave.PixelOffsets, wave.PixelOffsets + 8), neighbours);
        int const o = neighbours[facing];
        // Thirteen steps that push further along the facing: two of none, five of one pixel, three
        // of two and three of three. Facing 4 has o = 800, so the last entries are 2400, three
        // rows down.
        std::vector<int> const ripple = {0, 0, o, o, o, o, o, 2 * o, 2 * o, 2 * o, 3 * o, 3 * o, 3 * o};
        EXPECT_EQ(std::vector<int>(wave.DistortOffsets, wave.DistortOffsets + 13), ripple) << facing;
    }
}

// From 160 the glow loses 6 a frame: 160 - 21 * 6 = 34 leaves the wave alive, and the 22nd call
// brings 28 and ends it.
TEST(WaveLaser, TheGlowFallsBySixAndTheWaveEndsOnItsTwentySecondFrame) {
    for (WaveType type : {WAVE_BIG_LASER, WAVE_SMALL_LASER}) {
        auto* wave = new WaveClass;
        wave->Type = type;
        wave->LaserIntensity = 160;
        // The deletion queue is global, so the test measures growth from its present length
        // instead of expecting it to be empty.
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
        // An assertion that stops the test, since the next line indexes the entry this one proves
        // to exist.
        ASSERT_EQ(ObjectsToDelete.Count(), queued + 1);
        EXPECT_EQ(ObjectsToDelete[queued], wave);
        // The end of the wave only queues it, so the test frees it here and then clears the queue,
        // which would otherwise hold a dangling pointer into the next round.
        delete wave;
        ObjectsToDelete.Clear();
    }
    Waves.Clear();
}

} // namespace wave_test

namespace wave_test {

// A wave four cells east along row 40 of a 40 x 40 map, its edges two hundred leptons to either
// side.
struct Covered : ::testing::Test {
    // A cell is 256 leptons wide and + 128 is its middle. The edges lie at 128 - 200 = -72 and 128
    // + 200 = 328 from the top of row 40, so the north edge runs through row 39 and the south edge
    // through row 41.
    void SetUp() override {
        tv2test::Make_Map(40, 40);
        wave.StartCoord = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
        wave.EndCoord = Coord(44 * 256 + 128, 40 * 256 + 128, 0);
        wave.Corners[0] = Coord(44 * 256 + 128, 40 * 256 - 72, 0);
        wave.Corners[1] = Coord(44 * 256 + 128, 40 * 256 + 328, 0);
        wave.Corners[2] = Coord(40 * 256 + 128, 40 * 256 - 72, 0);
        wave.Corners[3] = Coord(40 * 256 + 128, 40 * 256 + 328, 0);
    }
    void TearDown() override {
        // The list holds pointers to the map's cells, so it is emptied before they are freed.
        wave.Cells.Clear();
        Map.Free_Cells();
    }
    // Turns the cell pointers into cell numbers and keeps their order, so a comparison also checks
    // the order of sampling.
    std::vector<Cell> Listed() const {
        std::vector<Cell> cells;
        for (int i = 0; i < wave.Cells.Count(); i++) cells.push_back(wave.Cells[i]->CellID);
        return cells;
    }
    WaveClass wave;
};

TEST_F(Covered, TheCellsUnderTheBeamOrTheBandInSamplingOrder) {
    using Cells = std::vector<Cell>;
    struct Case {
        char const* name;
        // A growing wave is sampled along its middle line, row 40 alone; otherwise the band
        // between tail and front is walked across its width.
        bool growing;
        // Fractions of the beam's length. Half of four cells from the middle of column 40 is
        // column 42, so a front of 0.5 ends there and a band with a tail of 0.5 begins there.
        double tail, front;
        int facing;
        Cells expected;
    } const cases[] = {
        // The start cell is the first sample's previous cell, so it is not listed.
        {"grown whole", true, 0.0, 1.0, 2, Cells{{41, 40}, {42, 40}, {43, 40}, {44, 40}}},
        {"grown half way", true, 0.0, 0.5, 2, Cells{{41, 40}, {42, 40}}},
        {"just started", true, 0.0, 0.05, 2, Cells{}},
        {"a band facing east walks the north edge", false, 0.5, 1.0, 2,
         Cells{{42, 39}, {42, 40}, {43, 39}, {43, 40}, {44, 39}, {44, 40}}},
        {"a band facing west walks the south edge", false, 0.5, 1.0, 6,
         Cells{{42, 40}, {42, 41}, {43, 40}, {43, 41}, {44, 40}, {44, 41}}},
        {"a band at its end lists nothing new", false, 0.95, 1.0, 2, Cells{}},
        {"progress out of range is held to the beam", false, -50.0, 1e300, 2,
         Cells{{40, 39},
               {40, 40},
               {41, 39},
               {41, 40},
               {42, 39},
               {42, 40},
               {43, 39},
               {43, 40},
               {44, 39},
               {44, 40}}},
    };
    for (Case const& c : cases) {
        wave.IsGrowing = c.growing;
        wave.TailProgress = c.tail;
        wave.FrontProgress = c.front;
        wave.Facing = c.facing;
        // The same wave serves all cases without being cleared in between, so the call has to drop
        // the former list itself; the empty result after "grown half way" shows that it does.
        wave.Wave_Recalc_Affected_Cells();
        EXPECT_EQ(Listed(), c.expected) << c.name;
    }
}

// A repeated cell keeps its first place in the list. Cell (0, 0) has no negative coordinate but
// still lies outside the map's diamond, so a test of the signs alone would not do.
TEST_F(Covered, ACellIsListedOnceAndNeverOffTheMap) {
    wave.Sonic_Add_Cell(Cell(41, 40));
    wave.Sonic_Add_Cell(Cell(42, 40));
    wave.Sonic_Add_Cell(Cell(41, 40));
    wave.Sonic_Add_Cell(Cell(-3, 7));
    wave.Sonic_Add_Cell(Cell(0, 0));
    EXPECT_EQ(Listed(), (std::vector<Cell>{{41, 40}, {42, 40}}));
}

TEST(WaveLerp, EachAxisIsTruncatedTowardZero) {
    // Only Z has a fraction here: 7 * 0.25 = 1.75 becomes 1, not 2.
    EXPECT_EQ(Lerp(Coord(0, 0, 0), Coord(1000, -1000, 7), 0.25f), Coord(250, -250, 1));
    // With equal ends the result must be exact: a rounding error just below 100 would be cut to
    // 99.
    EXPECT_EQ(Lerp(Coord(100, 100, 100), Coord(100, 100, 100), 0.7f), Coord(100, 100, 100));
    EXPECT_EQ(Lerp(Coord(10, 0, 0), Coord(20, 0, 0), 0.0f), Coord(10, 0, 0));
    EXPECT_EQ(Lerp(Coord(10, 0, 0), Coord(20, 0, 0), 1.0f), Coord(20, 0, 0));
    // Truncation applies to the finished sum: 3 - 1.5 = 1.5 gives 1, whereas cutting the step to
    // -1 first would give 2.
    EXPECT_EQ(Lerp(Point2D{0, 3}, Point2D{3, 0}, 0.5f), (Point2D{1, 1}));
}

} // namespace wave_test
