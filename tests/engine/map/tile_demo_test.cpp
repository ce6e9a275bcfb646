// The demo data's theater 0 read as a scenario's start reads it: the theater archive and the
// isometric tile archive that the theater record names, then the control file and its tiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "map/isotype.h"
#include "sound/audio.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"

namespace {

TEST(DemoTheater, TheaterZeroReadsFromTheDemoArchives) {
    tv2test::GameTree tree(false, false);
    std::string error;
    ASSERT_TRUE(tv2demo::Write_Demo_Data(
        tree.data(), tv2test::EXPANSION ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
        tv2demo::DemoOptions{}, error))
        << error;
    std::vector<std::unique_ptr<MixFileClass>> archives;
    std::vector<std::string> const names = {std::string(Theaters[0].Root) + ".MIX",
                                            std::string(Theaters[0].IsoRoot) + ".MIX"};
    for (std::string const& name : names) {
        archives.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
        ASSERT_TRUE(archives.back()->Is_Valid()) << name;
    }
    BSurface visible(8, 8, 2);
    Surface* const saved = VisibleSurface;
    VisibleSurface = &visible;
    PrimaryColorMode = 2;
    // The reader yields to the sound service by the wall clock; on a slow machine that reaches the
    // sound stand-in, whose one-time note is no error of the theater's.
    Audio_Update();
    testing::internal::CaptureStderr();
    IsometricTileTypeClass::Read_Control_File(TheaterType(0), true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::vector<int>(IsometricTileTypeClass::TileSetIDLookup,
                               IsometricTileTypeClass::TileSetIDLookup +
                                   IsometricTileTypeClass::TileSetLookupCount),
              (std::vector<int>{0,   1,   2,   18,  32,  52,  53,  93,  135, 137, 141,
                                142, 158, 162, 166, 170, 174, 175, 191, 206, 210, 220}));
    ASSERT_EQ(IsometricTileTypes.Count(), 220);
    // The cliff and shore sets follow the default theater's own.
    EXPECT_EQ(IsometricTileTypeClass::CliffSet, 53);
    EXPECT_EQ(IsometricTileTypeClass::ShorePieces, 93);
    EXPECT_EQ(IsometricTileTypeClass::DestroyableCliffs, 135);
    // The green tile and its transitions come last.
    EXPECT_EQ(IsometricTileTypeClass::GreenTile, 141);
    EXPECT_EQ(IsometricTileTypeClass::ClearToGreenLat, 142);
    // Then the four waterfalls.
    EXPECT_EQ(IsometricTileTypeClass::WaterfallEast, 158);
    EXPECT_EQ(IsometricTileTypeClass::WaterfallWest, 162);
    EXPECT_EQ(IsometricTileTypeClass::WaterfallNorth, 166);
    EXPECT_EQ(IsometricTileTypeClass::WaterfallSouth, 170);
    // Then the random map's: sand and its transitions, the paved roads and their ends, and the ten
    // slope pieces, which the slope key names in place of the collapse's four at 137.
    EXPECT_EQ(IsometricTileTypeClass::SandTile, 174);
    EXPECT_EQ(IsometricTileTypeClass::ClearToSandLat, 175);
    EXPECT_EQ(IsometricTileTypeClass::PavedRoads, 191);
    EXPECT_EQ(IsometricTileTypeClass::PavedRoadEnds, 206);
    EXPECT_EQ(IsometricTileTypeClass::SlopeSetPieces, 210);
    // Read on demand: the piece's size comes with its file.
    EXPECT_GT(IsometricTileTypes[210 + 5]->Load_Tile_Data(), 0);
    EXPECT_EQ(IsometricTileTypes[210 + 5]->Width, 3);
    EXPECT_EQ(IsometricTileTypes[210 + 5]->Height, 4);
    EXPECT_EQ(IsometricTileTypes[0]->VariantCount, 3);
    EXPECT_EQ(IsometricTileTypes[52]->Land_Type(0), LAND_ROCK);
    EXPECT_EQ(IsometricTileTypes[33]->Ramp_Type(0), 2);
    for (ShapeSet const* slope : SlopeZShapes) EXPECT_NE(slope, nullptr);
    EXPECT_NE(IsometricTileTypeClass::CellShadowShapes, nullptr);
    tv2test::Free_Theater();
    VisibleSurface = saved;
}

} // namespace
