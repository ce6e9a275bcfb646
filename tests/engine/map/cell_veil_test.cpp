// The shroud and fog edges a cell writes into the alpha ring: the special frames, the fog blend,
// transparency and clipping, from shape files the test makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace {

// 16 frames of 4 x 2 pixels at (0, 0), uncompressed: frame f holds the bytes 10f + i, except that
// frame 15 has a 254 (transparent) first byte and frame 3 holds the fog bytes 0, 127, 128, 5.
std::vector<uint8_t> Edge_Shapes() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 16; f++) {
        fixtures::ShapeFrame frame;
        frame.width = 4;
        frame.height = 2;
        for (int i = 0; i < 8; i++) frame.pixels.push_back(uint8_t(10 * f + i));
        if (f == 15) frame.pixels[0] = 254;
        if (f == 3) frame.pixels = {0, 127, 128, 5, 0, 127, 128, 5};
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(4, 2, frames);
}

struct Veils : ::testing::Test {
    static void SetUpTestSuite() {
        // The drawers load their shapes once for the program: the files stay for all of it.
        static tv2test::GameTree tree;
        tv2test::MixBuilder builder;
        std::vector<uint8_t> const shapes = Edge_Shapes();
        builder.add("SHROUD.SHP", tv2test::MixBytes(shapes.begin(), shapes.end()));
        builder.add("FOG.SHP", tv2test::MixBytes(shapes.begin(), shapes.end()));
        tv2test::MixBytes const bytes = builder.build();
        tree.data_file("VEILS.MIX", std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        static std::unique_ptr<MixFileClass> archive = std::make_unique<MixFileClass>("VEILS.MIX", nullptr);
        ASSERT_TRUE(archive->Cache());
    }
    void SetUp() override {
        Scen = new ScenarioClass;
        saved = AlphaBuffer;
        AlphaBuffer = new ABuffer(TRect<int>(0, 0, 16, 8));
        AlphaBuffer->Fill(127);
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 16, 8);
        tv2test::Make_Map(20, 20);
    }
    void TearDown() override {
        delete AlphaBuffer;
        AlphaBuffer = saved;
        TacticalRect = saved_rect;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
    }
    static unsigned short Alpha(int x, int y) { return *AlphaBuffer->Cursor_At(Point2D{x, y}); }

    ABuffer* saved = nullptr;
    TRect<int> saved_rect;
};

TEST_F(Veils, SpecialAnswersDrawFramesFifteenAndZero) {
    TRect<int> const clip(0, 0, 16, 8);
    // The cell itself shrouded: frame 15, whose 254 stays transparent.
    CellClass& shrouded = Map[Cell(15, 15)];
    shrouded.VisFlags = 0;
    shrouded.Draw_Shroud_And_Fog(Point2D{2, 1}, clip);
    EXPECT_EQ(shrouded.ShroudFrame, -2);
    EXPECT_EQ(Alpha(2, 1), 127);
    EXPECT_EQ(Alpha(3, 1), 151);
    EXPECT_EQ(Alpha(5, 2), 157);
    // A mapped cell among mapped neighbours: no edge, frame 0.
    for (int dx = -1; dx <= 1; dx++) {
        for (int dy = -1; dy <= 1; dy++)
            Map[Cell(short(12 + dx), short(12 + dy))].VisFlags = CellClass::VIS_MAPPED;
    }
    AlphaBuffer->Fill(127);
    Map[Cell(12, 12)].Draw_Shroud_And_Fog(Point2D{8, 4}, clip);
    EXPECT_EQ(Map[Cell(12, 12)].ShroudFrame, -1);
    EXPECT_EQ(Alpha(8, 4), 0);
    EXPECT_EQ(Alpha(11, 5), 7);
    // Clipped to nothing: nothing drawn.
    AlphaBuffer->Fill(127);
    CellClass::Draw_Shroud_Or_Fog_Shape(Point2D{2, 1}, TRect<int>(0, 0, 2, 8), 0);
    EXPECT_EQ(Alpha(2, 1), 127);
    EXPECT_EQ(Alpha(1, 1), 127);
}

TEST_F(Veils, FogBlendsWithTheAlpha) {
    TRect<int> const clip(0, 0, 16, 8);
    AlphaBuffer->Fill(127);
    CellClass::Draw_Fog_Shape(Point2D{0, 0}, clip, 3);
    // Over the neutral value the byte is stored; 128 and above are transparent.
    EXPECT_EQ(Alpha(0, 0), 0);
    EXPECT_EQ(Alpha(1, 0), 127);
    EXPECT_EQ(Alpha(2, 0), 127);
    EXPECT_EQ(Alpha(3, 0), 5);
    AlphaBuffer->Fill(100);
    CellClass::Draw_Fog_Shape(Point2D{0, 0}, clip, 3);
    // a + s - 127, never below 0.
    EXPECT_EQ(Alpha(0, 1), 0);
    EXPECT_EQ(Alpha(1, 1), 100);
    EXPECT_EQ(Alpha(2, 1), 100);
    EXPECT_EQ(Alpha(3, 1), 0);
}

// The view's corner three entries before the storage's end: the first row of a frame at the
// corner runs on from the storage's start, and every pixel lands at its own place in the view.
TEST_F(Veils, EdgesAcrossTheRingsEnd) {
    TRect<int> const clip(0, 0, 16, 8);
    AlphaBuffer->StartOffset = 2 * (16 * 8 - 3);
    AlphaBuffer->Fill(127);
    CellClass::Draw_Shroud_Or_Fog_Shape(Point2D{0, 0}, clip, 1);
    unsigned short const shroud[2][4] = {{10, 11, 12, 13}, {14, 15, 16, 17}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(Alpha(x, y), shroud[y][x]) << x << "," << y;
    EXPECT_EQ(Alpha(4, 0), 127);
    auto const* store = reinterpret_cast<unsigned short const*>(AlphaBuffer->StoreStart);
    EXPECT_EQ(store[0], 13);
    EXPECT_EQ(store[16 * 8 - 3], 10);
    // The fog's blend across the same end: a + s - 127, 128 and above transparent.
    AlphaBuffer->Fill(100);
    CellClass::Draw_Fog_Shape(Point2D{0, 0}, clip, 3);
    unsigned short const fog[4] = {0, 100, 100, 0};
    for (int x = 0; x < 4; x++) EXPECT_EQ(Alpha(x, 0), fog[x]) << x;
}

} // namespace
