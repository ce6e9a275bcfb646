// The radar's image: its size and place in the panel, the area-weighted downscale, the building
// footprints, the cell and pixel queues and the tracking table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "techno/select.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/units/units_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace display_radar_test {

// Plain fixture: an 8 x 8 map, a 140 x 108 panel area and no radar image until a test computes
// one. DSurface's shifts, Map's image, scale, pixel queue and cells are globals shared with other
// tests, so TearDown clears them or puts them back.
struct Radar : ::testing::Test {
    void SetUp() override {
        // The six shifts are saved before they are overwritten, in the same order in which
        // TearDown reads them back.
        shifts[0] = DSurface::RedRight;
        shifts[1] = DSurface::RedLeft;
        shifts[2] = DSurface::GreenRight;
        shifts[3] = DSurface::GreenLeft;
        shifts[4] = DSurface::BlueRight;
        shifts[5] = DSurface::BlueLeft;
        // Eight bits a channel in the low 24 bits would not fit 16; 5-6-5 is the game's format.
        DSurface::RedRight = 11;
        // Red keeps 5 bits at bit 11, green 6 bits at bit 5 and blue 5 bits at bit 0. Pack(200,
        // 100, 50) thus gives 25, 25 and 6, which is 0xCB26.
        DSurface::RedLeft = 3;
        DSurface::GreenRight = 5;
        DSurface::GreenLeft = 2;
        DSurface::BlueRight = 0;
        DSurface::BlueLeft = 3;
        tv2test::Make_Map(8, 8);
        Map.Clear_Radar();
        Map.Init_Radar();
        // The panel's space for the picture, in sidebar coordinates. The places expected in Sizes
        // come from this rectangle, so changing it means working out that table again.
        Map.RadarArea = TRect<int>(16, 49, 140, 108);
    }
    // The radar is cleared before the map's cells are freed, and the shifts go back last.
    void TearDown() override {
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.PendingPixels.Clear();
        Map.ImageRect = TRect<int>(0, 0, 0, 0);
        Map.Scale = 0.0f;
        Map.Free_Cells();
        DSurface::RedRight = shifts[0];
        DSurface::RedLeft = shifts[1];
        DSurface::GreenRight = shifts[2];
        DSurface::GreenLeft = shifts[3];
        DSurface::BlueRight = shifts[4];
        DSurface::BlueLeft = shifts[5];
    }
    // A full-resolution buffer of the given size, every pixel produced by `colour`.
    template <class F> void Fill_Buffer(int width, int height, F colour) {
        // Drops the surfaces and buffer of an earlier round, since tests call this once for each
        // size in a loop.
        Map.Clear_Radar();
        Map.Init_Radar();
        // Three bytes a pixel in red, green, blue order, row after row: in a buffer 100 wide,
        // pixel (2, 1) starts at byte 306. Map is left holding the buffer, and the test does not
        // free it.
        Map.ColorBuffer = new unsigned char[size_t(width) * size_t(height) * 3];
        Map.ColorBufferWidth = width;
        Map.ColorBufferHeight = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = Map.ColorBuffer + size_t(x + width * y) * 3;
                colour(x, y, p);
            }
        }
    }
    int shifts[6] = {};
};

// A grid size and the picture expected for it: the scale, the picture's size and its corner in the
// panel.
struct SizeCase {
    int width, height;
    float scale;
    int image_w, image_h, x, y;
};

// The scale is the smaller of 140 / width and 108 / height, the sizes are truncated and the spare
// room is halved with integer division. For 37 x 70 that is 108 / 70 = 1.5428572, so the width is
// 57, and x is 16 + (140 - 57) / 2 = 57. The rows cover a fit by width, a fit by height, shrinking
// as well as growing, and a single row.
SizeCase const Sizes[] = {
    {100, 50, 1.4f, 140, 70, 16, 68},      {36, 36, 3.0f, 108, 108, 32, 49},
    {37, 70, 1.5428572f, 57, 108, 57, 49}, {200, 150, 0.7f, 140, 105, 16, 50},
    {150, 200, 0.54f, 81, 108, 45, 49},    {140, 1, 1.0f, 140, 1, 16, 102},
};

TEST_F(Radar, ImageSizeAndPlaceFollowTheGrid) {
    for (SizeCase const& c : Sizes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Map.Clear_Radar();
        Map.Init_Radar();
        // ImageRect is input and output here: it goes in with the grid's size and comes back as
        // the picture's place in the panel. The corner (5, 5) has no part in the result.
        Map.ImageRect = TRect<int>(5, 5, c.width, c.height);
        Map.Compute_Radar_Image();
        ASSERT_NE(Map.BackgroundSurface, nullptr);
        ASSERT_NE(Map.RadarSurface, nullptr);
        EXPECT_FLOAT_EQ(Map.Scale, c.scale);
        EXPECT_EQ(Map.BackgroundSurface->Get_Width(), c.image_w);
        EXPECT_EQ(Map.BackgroundSurface->Get_Height(), c.image_h);
        EXPECT_EQ(Map.ImageRect, TRect<int>(c.x, c.y, c.image_w, c.image_h));
        // The full-resolution buffer keeps the grid's own size; the scale applies to the surfaces
        // alone.
        EXPECT_EQ(Map.ColorBufferWidth, c.width);
        EXPECT_EQ(Map.ColorBufferHeight, c.height);
    }
}

TEST_F(Radar, AnEmptyGridKeepsThePreviousImage) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    BSurface* const before = Map.BackgroundSurface;
    // A width of 0 gives nothing to scale. The call must return with the old surface still in
    // place and the rectangle as it was given, which the two checks below compare.
    Map.ImageRect = TRect<int>(0, 0, 0, 50);
    Map.Compute_Radar_Image();
    EXPECT_EQ(Map.BackgroundSurface, before);
    EXPECT_EQ(Map.ImageRect, TRect<int>(0, 0, 0, 50));
}

// A flat colour must survive an area-weighted average at any scale, so a pixel that differs shows
// weights that do not add up to one.
TEST_F(Radar, OneColourStaysThatColour) {
    for (SizeCase const& c : Sizes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Fill_Buffer(c.width, c.height, [](int, int, unsigned char* p) {
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
        });
        TRect<int> const full(0, 0, c.width, c.height);
        // A separate copy, because the area is passed as a variable the call may change, while the
        // full rectangle has to keep its value.
        TRect<int> area = full;
        TRect<int> const done = Map.Compute_Background(full, area, false);
        BSurface& image = *Map.BackgroundSurface;
        ASSERT_EQ(image.Get_Width(), c.image_w);
        // The source area was the whole grid, so the destination area returned has to be the whole
        // picture.
        EXPECT_EQ(done, TRect<int>(0, 0, c.image_w, c.image_h));
        unsigned const exact = DSurface::Pack(200, 100, 50);
        for (int y = 0; y < c.image_h; ++y) {
            for (int x = 0; x < c.image_w; ++x) {
                unsigned const pixel = unsigned(image.Get_Pixel(Point2D{x, y})) & 0xFFFF;
                // Away from the last row and column the match must be exact, and ASSERT stops at
                // the first bad pixel instead of reporting thousands.
                if (x + 1 < c.image_w && y + 1 < c.image_h) {
                    ASSERT_EQ(pixel, exact) << x << "," << y;
                } else {
                    // The running sums may leave the last row and column one below, which the
                    // 5-6-5 packing shows as at most one step.
                    EXPECT_LE(200 - int(DSurface::Red_Of(pixel)), 8) << x << "," << y;
                    // Green has 6 bits, so one step is 4, against 8 for red and blue. A running
                    // sum of 99 instead of 100 packs to 24 * 4 = 96, a difference of 4.
                    EXPECT_LE(100 - int(DSurface::Green_Of(pixel)), 4) << x << "," << y;
                    EXPECT_LE(50 - int(DSurface::Blue_Of(pixel)), 8) << x << "," << y;
                }
            }
        }
    }
}

// The colour edge at column 50 scales to 50 * 1.4 = 70, exactly between two picture pixels, so no
// pixel may hold a blend of the two colours.
TEST_F(Radar, HalfBlackHalfWhiteSplitsOnAPixelEdge) {
    Fill_Buffer(100, 50, [](int x, int, unsigned char* p) { p[0] = p[1] = p[2] = x < 50 ? 0 : 255; });
    TRect<int> const full(0, 0, 100, 50);
    TRect<int> area = full;
    Map.Compute_Background(full, area, false);
    BSurface& image = *Map.BackgroundSurface;
    // A sample of rows is enough because the source does not vary with y. The last row is kept
    // out, as is column 139 on the white side, since the running sums may fall short there.
    for (int y = 0; y + 1 < 70; y += 7) {
        for (int x = 0; x < 140; ++x) {
            unsigned const pixel = unsigned(image.Get_Pixel(Point2D{x, y})) & 0xFFFF;
            if (x < 70) {
                ASSERT_EQ(pixel, 0u) << x << "," << y;
            } else if (x + 1 < 140) {
                ASSERT_EQ(pixel, DSurface::Pack(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST_F(Radar, FootprintsAreDiamonds) {
    // The diamonds are sized by the scale, so it has to be set before they are computed.
    Map.Scale = 1.4f;
    Map.Compute_Foundations();
    // Foundation kind 0 is one cell, kind 3 is 2 x 2 and kind 6 is 3 x 3 in the building tables.
    auto points_of = [](int sw, int sh) -> DynamicVectorClass<Point2D> const* {
        for (int k = 0; k < BSIZE_COUNT && k < RadarClass::FOUNDATION_KINDS; ++k) {
            // The kind is looked up by its size in cells rather than by a fixed index, so the test
            // does not depend on the order of the building tables. Without a match the null result
            // fails the ASSERT of the caller.
            if (BuildingTypeClass::SizeWidth[k] == sw && BuildingTypeClass::SizeHeight[k] == sh)
                return &Map.Foundations[k];
        }
        return nullptr;
    };
    auto const* one = points_of(1, 1);
    ASSERT_NE(one, nullptr);
    // At this scale one cell gives trunc(1.4 + 0.5) = 1, a diamond of a single point.
    ASSERT_EQ(one->Count(), 1);
    EXPECT_EQ((*one)[0], (Point2D{0, 0}));
    // w = h = trunc(2 * 1.4 + 0.5) = 3: rows r = 0..4 with x from -r (or r - 4) to r (or 4 - r).
    auto const* two = points_of(2, 2);
    ASSERT_NE(two, nullptr);
    // The order counts as well as the set: rows from the top down, left to right within a row. The
    // rows hold 1, 3, 5, 3 and 1 points, 13 together.
    std::vector<Point2D> expected;
    for (int r = 0; r <= 4; ++r) {
        int const from = r >= 3 ? r - 4 : -r;
        int const to = r >= 3 ? 4 - r : r;
        for (int x = from; x <= to; ++x) expected.push_back(Point2D{x, r});
    }
    ASSERT_EQ(two->Count(), int(expected.size()));
    for (int i = 0; i < two->Count(); ++i) EXPECT_EQ((*two)[i], expected[size_t(i)]) << i;
    // 3 x 3: w = h = trunc(3 * 1.4 + 0.5) = 4, a 4 x 4 diamond of 4 + 3 + 1 rows.
    auto const* three = points_of(3, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ((*three)[0], (Point2D{0, 0}));
    // A diamond of side n has 2n - 1 rows, so with n = 4 the last row is 6 and holds one point,
    // directly below the first.
    EXPECT_EQ((*three)[three->Count() - 1], (Point2D{0, 6}));
    EXPECT_EQ(three->Count(), 1 + 3 + 5 + 7 + 5 + 3 + 1);
}

TEST_F(Radar, APixelQueuedTwiceIsQueuedOnce) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    // The image has to exist first: its 140 x 70 size is what decides that columns -1 and 140 lie
    // outside.
    Map.Compute_Radar_Image();
    Map.PendingPixels.Clear();
    Map.Radar_Pixel(Point2D{3, 4});
    Map.Radar_Pixel(Point2D{3, 4});
    Map.Radar_Pixel(Point2D{-1, 4});
    Map.Radar_Pixel(Point2D{140, 4});
    // Of the four calls one entry remains: the repeat is dropped by the pending mark of its pixel,
    // and the two points outside the picture are not queued.
    ASSERT_EQ(Map.PendingPixels.Count(), 1);
    EXPECT_EQ(Map.PendingPixels[0], (Point2D{3, 4}));
    EXPECT_TRUE(Map.IsRadarToRedraw);
}

TEST_F(Radar, APixelIsShownOnlyInsideTheImage) {
    // Asked before there is a surface, the answer has to be no rather than a read through a null
    // pointer.
    EXPECT_FALSE(Map.Is_Radar_Pixel_Shown(Point2D{0, 0})) << "no image yet";
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    struct {
        Point2D pixel;
        bool shown;
    } const cases[] = {{{0, 0}, true},   {{139, 69}, true}, {{70, 35}, true}, {{-1, 0}, false},
                       {{0, -1}, false}, {{140, 0}, false}, {{0, 70}, false}, {{140, 70}, false}};
    for (auto const& c : cases)
        EXPECT_EQ(Map.Is_Radar_Pixel_Shown(c.pixel), c.shown) << c.pixel.X << "," << c.pixel.Y;
}

TEST_F(Radar, ACellQueuedTwiceIsQueuedOnce) {
    // Emptied first so that cells queued while the map was being made cannot add to the count.
    Map.RadarQueue.Clear();
    Map.Radar_Background(Cell(3, 4));
    Map.Radar_Background(Cell(3, 4));
    EXPECT_EQ(Map.RadarQueue.Count(), 1);
    Map.RadarQueue.Clear();
}

TEST_F(Radar, APixelsBucketIsItsHashsLowByte) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    // The hash is X + 251 * Y, and 256 buckets keep its low byte: 10 + 1255 = 1265, and 1265 & 255
    // = 241. The techno takes no part in it, so a pixel's vehicles share one bucket and can be
    // found by the pixel alone.
    int const bucket = (10 + 251 * 5) & 255;
    RadarTrackingStruct const key{nullptr, Point2D{10, 5}};
    EXPECT_EQ(Map.TrackingTable->Bucket_Of(key), bucket);
}

TEST_F(Radar, CoordToPixelScalesTheDiamond) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    // The offsets shift the grid's origin. They are set after the image is computed, which could
    // otherwise choose its own, and the scale stays at 1.4.
    Map.OffsetX = 10;
    Map.OffsetY = 4;
    // (X - Y + 256 * 10) * 1.4 / 256 and (X + Y - 256 * 4) * 1.4 / 256.
    Point2D const p = Map.Coord_To_Radar_Pixel(Coord(2560, 1280, 0), false);
    // In cells this is 15 * 1.4 = 21 across and 11 * 1.4 = 15.4 down, cut to 15. The expression
    // repeats the float steps in the same order so that rounding just below a whole number falls
    // the same way on both sides.
    EXPECT_EQ(p, (Point2D{int(float(2560 - 1280 + 2560) * 1.4f / 256.0f),
                          int(float(3840 - 1024) * 1.4f / 256.0f)}));
    Point2D const clamped = Map.Coord_To_Radar_Pixel(Coord(0, 25600, 0), true);
    // Unclamped this point would lie left of the picture and at row 96 * 1.4 = 134; clamping
    // brings it to column 0 and to 69, the last of the 70 rows.
    EXPECT_EQ(clamped, (Point2D{0, 69}));
}

// Real vehicles of the player and of an enemy on a 30 x 30 map's radar.
struct RadarDots : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        shifts[0] = DSurface::RedRight;
        shifts[1] = DSurface::RedLeft;
        shifts[2] = DSurface::GreenRight;
        shifts[3] = DSurface::GreenLeft;
        shifts[4] = DSurface::BlueRight;
        shifts[5] = DSurface::BlueLeft;
        DSurface::RedRight = 11;
        DSurface::RedLeft = 3;
        DSurface::GreenRight = 5;
        DSurface::GreenLeft = 2;
        DSurface::BlueRight = 0;
        DSurface::BlueLeft = 3;
        tv2test::Make_Map(30, 30);
        // The local area sets the grid that the image is computed from, so it has to be in place
        // before Compute_Radar_Image.
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Map.RadarArea = TRect<int>(16, 49, 140, 108);
        Map.Compute_Radar_Image();
        Tank = new UnitTypeClass("DOTTANK");
        Tank->Strength = 300;
        Human = new HouseClass(new HouseTypeClass("Dotland"));
        // Both flags mark this house as the one at the controls; together with PlayerPtr they
        // decide which vehicles count as the player's own.
        Human->IsHuman = true;
        Human->PlayerControl = true;
        Human->RadarColor = RGBClass(255, 0, 0);
        EnemyType = new HouseTypeClass("Dotfoe");
        Enemy = new HouseClass(EnemyType);
        Enemy->RadarColor = RGBClass(0, 0, 255);
        PlayerPtr = Human;
    }
    // Vehicles go before the houses that own them, and PlayerPtr is emptied before its house is
    // deleted. The loop ends because a deleted unit takes itself out of Units.
    void TearDown() override {
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        PlayerPtr = nullptr;
        delete Human;
        delete Enemy;
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.PendingPixels.Clear();
        Map.ImageRect = TRect<int>(0, 0, 0, 0);
        Map.Scale = 0.0f;
        scenario.Stop();
        DSurface::RedRight = shifts[0];
        DSurface::RedLeft = shifts[1];
        DSurface::GreenRight = shifts[2];
        DSurface::GreenLeft = shifts[3];
        DSurface::BlueRight = shifts[4];
        DSurface::BlueLeft = shifts[5];
        UnitsWorld::TearDown();
    }
    // A vehicle in limbo: nothing tracks it but the test.
    UnitClass* Make(HouseClass* house) { return new UnitClass(Tank, house); }
    // The bucket for a pixel, by reference, so a test can hold it across calls and watch its count
    // change. It may also hold entries of other pixels with the same hash byte.
    RadarTrackingTable::BucketType& Bucket_At(Point2D const& p) {
        return Map.TrackingTable->Buckets[Map.TrackingTable->Bucket_Of(RadarTrackingStruct{nullptr, p})];
    }
    // Plots the pixel at once, bypassing the queue, and returns its 16 bits. The mask drops
    // whatever lies above them in the int, so the result compares with a masked Pack value.
    unsigned Shown(Point2D const& p) {
        Map.Plot_Radar_Pixel(p);
        return unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF;
    }
    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Enemy = nullptr;
    HouseTypeClass* EnemyType = nullptr;
    int shifts[6] = {};
};

TEST_F(RadarDots, ThePlayersVehicleGoesFirstAndShowsOverAnEnemys) {
    ASSERT_NE(Map.RadarSurface, nullptr);
    Point2D const p{20, 30};
    UnitClass* foe = Make(Enemy);
    UnitClass* own = Make(Human);
    // The enemy is tracked first on purpose: that the player's vehicle still ends in front cannot
    // then come from the order of the calls.
    Map.Radar_Track(foe, p);
    Map.Radar_Track(own, p);
    Map.Radar_Track(own, p);
    RadarTrackingTable::BucketType& bucket = Bucket_At(p);
    ASSERT_EQ(bucket.Count(), 2) << "tracked twice at one pixel, stored once";
    EXPECT_EQ(bucket[0].Key.Techno, own);
    EXPECT_EQ(bucket[1].Key.Techno, foe);
    // 20 + 251 * 30 = 7550, whose low byte is 126.
    EXPECT_EQ(Map.TrackingTable->Bucket_Of(RadarTrackingStruct{nullptr, p}), (20 + 251 * 30) & 255);
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    Map.Radar_Untrack(own, p);
    // With the front entry gone, the one behind it supplies the colour, and with both gone the
    // pixel returns to the background.
    EXPECT_EQ(Shown(p), DSurface::Pack(0, 0, 255) & 0xFFFF);
    Map.Radar_Untrack(foe, p);
    EXPECT_EQ(bucket.Count(), 0);
    EXPECT_EQ(Shown(p), unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
}

TEST_F(RadarDots, AVehicleOutsideTheImageSitsOnTheNearestEdge) {
    UnitClass* own = Make(Human);
    int const w = Map.RadarSurface->Get_Width();
    // The point is 8 columns past the last one and 3 rows above the first. Each axis is clamped by
    // itself, and the clamped pixel is the one stored in the vehicle and used for the bucket.
    Map.Radar_Track(own, Point2D{w + 7, -3});
    EXPECT_EQ(own->RadarPosition, (Point2D{w - 1, 0}));
    EXPECT_EQ(Bucket_At(Point2D{w - 1, 0}).Count(), 1);
}

TEST_F(RadarDots, ARadarInvisibleEnemyIsHiddenAndAnAlliedOneShown) {
    Point2D const p{25, 25};
    Tank->RadarInvisible = true;
    UnitClass* foe = Make(Enemy);
    Map.Radar_Track(foe, p);
    // The vehicle is still in the table here; hiding is decided when the pixel is plotted, which
    // is why the change of alliance below shows without tracking it again.
    EXPECT_EQ(Shown(p), unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
    // Allies is a bit mask indexed by house ID, and it is the player's mask that is consulted
    // here.
    Human->Allies |= 1 << Enemy->ID;
    EXPECT_EQ(Shown(p), DSurface::Pack(0, 0, 255) & 0xFFFF);
    // The type is shared by the fixture's vehicles, so the flag is taken back.
    Tank->RadarInvisible = false;
}

TEST_F(RadarDots, ADisguisedVehicleShowsItsDisguisesColour) {
    Point2D const p{30, 20};
    UnitClass* foe = Make(Enemy);
    foe->Disguised = true;
    // The disguise house lends its colour, so an enemy vehicle appears in the player's red.
    foe->DisguisedAsHouse = Human;
    Map.Radar_Track(foe, p);
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    foe->Disguised = false;
    foe->DisguisedAsHouse = nullptr;
}

TEST_F(RadarDots, AFrameWithNothingChangedPlotsNothing) {
    // Two frames first, so that anything left queued by the setup is worked off before the pixel
    // is altered.
    Map.Render_Radar();
    Map.Render_Radar();
    Point2D const p{10, 10};
    // A mark written behind the radar's back. It lasts through a frame in which the pixel is not
    // queued, and queuing the pixel is what brings the background back.
    Map.RadarSurface->Put_Pixel(p, 0x1234);
    Map.Render_Radar();
    EXPECT_EQ(unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF, 0x1234u);
    Map.Radar_Pixel(p);
    Map.Render_Radar();
    EXPECT_EQ(unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF,
              unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
}

// Frame after frame, each moved vehicle shows at its new pixel and the ground comes back at the
// old one; the queue starts each frame empty.
TEST_F(RadarDots, VehiclesMovingAPixelAFrameLeaveTheGroundBehind) {
    UnitClass* own = Make(Human);
    UnitClass* foe = Make(Enemy);
    Point2D mine{10, 12};
    Point2D theirs{40, 12};
    // The two paths start 30 columns apart and stay apart for all four frames, so no pixel is
    // shared and the count of queued pixels is exact.
    Map.Radar_Track(own, mine);
    Map.Radar_Track(foe, theirs);
    Map.Render_Radar();
    auto ground = [](Point2D const& p) { return unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF; };
    auto image = [](Point2D const& p) { return unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF; };
    for (int frame = 0; frame < 4; ++frame) {
        Point2D const next_mine{mine.X + 1, mine.Y};
        Point2D const next_theirs{theirs.X - 1, theirs.Y + 1};
        // Leaving queues the old pixel and arriving queues the new one, two for each vehicle and
        // four a frame. Without the first, the old dot would stay on the image.
        Map.Radar_Untrack(own, mine);
        Map.Radar_Track(own, next_mine);
        Map.Radar_Untrack(foe, theirs);
        Map.Radar_Track(foe, next_theirs);
        EXPECT_EQ(Map.PendingPixels.Count(), 4) << frame;
        Map.Render_Radar();
        EXPECT_EQ(Map.PendingPixels.Count(), 0) << frame;
        EXPECT_EQ(image(mine), ground(mine)) << frame;
        EXPECT_EQ(image(theirs), ground(theirs)) << frame;
        EXPECT_EQ(image(next_mine), DSurface::Pack(255, 0, 0) & 0xFFFF) << frame;
        EXPECT_EQ(image(next_theirs), DSurface::Pack(0, 0, 255) & 0xFFFF) << frame;
        // The next frame starts from here; Radar_Untrack has to be given the pixel the vehicle was
        // tracked on.
        mine = next_mine;
        theirs = next_theirs;
    }
}

TEST_F(RadarDots, AClosedPanelKeepsTheImageButNotTheDirtyRect) {
    // Both values at 0 mean the panel is closed.
    Map.Mode = 0;
    Map.ActivationState = 0;
    // An arbitrary rectangle that the frame must leave untouched: with the panel closed nothing
    // goes to the screen, yet the image itself is kept up to date.
    Map.DirtyRect = TRect<int>(1, 2, 3, 4);
    Point2D const p{12, 12};
    Map.Radar_Track(Make(Human), p);
    Map.Render_Radar();
    EXPECT_EQ(Map.DirtyRect, TRect<int>(1, 2, 3, 4));
    EXPECT_EQ(unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF, DSurface::Pack(255, 0, 0) & 0xFFFF);
}

// A 20 x 20 map's view moved from the radar, for the view sizes of an 800 x 600 and a 640 x 480
// screen beside the 168-wide sidebar under the 16-high top bar.
TEST_F(Radar, AViewMovedFromTheRadarStaysOnTheMap) {
    // Replaces the fixture's 8 x 8 map, which TearDown then frees in its place.
    tv2test::Make_Map(20, 20);
    TRect<int> const saved = TacticalRect;
    // The clicked cell and the cell the view may centre on. Clicks on X - Y = 0 or 10 keep that
    // value while X + Y is pulled inwards: (40, 30) becomes (20, 10). The click (5, 30) has to
    // move sideways as well, and the narrower view may go nearer the side, to X - Y = -5 instead
    // of -1.
    struct Case {
        int vw, vh;
        Cell click, view;
    } const cases[] = {
        {632, 584, Cell(5, 30), Cell(17, 18)},  {632, 584, Cell(10, 10), Cell(20, 20)},
        {632, 584, Cell(40, 30), Cell(20, 10)}, {472, 464, Cell(5, 30), Cell(15, 20)},
        {472, 464, Cell(10, 10), Cell(18, 18)}, {472, 464, Cell(40, 30), Cell(22, 12)},
    };
    for (Case const& c : cases) {
        TacticalRect = TRect<int>(0, 16, c.vw, c.vh);
        Cell const got = Map.View_Cell_In_Map(c.click);
        // EXPECT rather than ASSERT, so the loop runs on and the global rectangle is put back
        // below even after a mismatch.
        EXPECT_EQ(got, c.view) << c.vw << " wide, click " << c.click.X << "," << c.click.Y << " gave "
                               << got.X << "," << got.Y;
    }
    TacticalRect = saved;
}

// The function has to be an identity for these values, which mix single bits with combinations
// such as 0x55 = 0x40 + 0x10 + 0x04 + 0x01.
TEST_F(Radar, TheGameOwnControlsLeaveTheRadarsFlagsAlone) {
    for (unsigned flags : {0x01u, 0x04u, 0x08u, 0x10u, 0x40u, 0x55u, 0x22u})
        EXPECT_EQ(RB_Modern_Radar_Flags(flags), flags) << flags;
}

TEST_F(RadarDots, ThePixelUnderAClickResolvesToTheEnemyBehindThePlayers) {
    Point2D const p{20, 30};
    UnitClass* foe = Make(Enemy);
    UnitClass* own = Make(Human);
    ASSERT_TRUE(foe->Unlimbo(Coord(12 * 256 + 128, 7 * 256 + 128, 0), DirType{0, 0}));
    // Coming out of limbo may have registered the vehicle at its true pixel, so that entry is
    // removed before it is tracked by hand at the pixel under test.
    Map.Radar_Untrack(foe, foe->RadarPosition);
    Map.Radar_Track(foe, p);
    Map.Radar_Track(own, p);
    Cell cell;
    ObjectClass* object = nullptr;
    // A point in the sidebar's space: the picture's corner plus the pixel inside the picture.
    Point2D const at{Map.ImageRect.X + p.X, Map.ImageRect.Y + p.Y};
    ASSERT_TRUE(Map.Resolve_Radar_Point(at, cell, object));
    // The click skips the player's own vehicle at the front of the bucket and finds the enemy
    // behind it, while the colour checked below is still the player's.
    EXPECT_EQ(object, foe);
    // (12, 7) is where the enemy was put on the map. It comes from the vehicle and not from the
    // pixel, which here was chosen apart from its position.
    EXPECT_EQ(cell, Cell(12, 7)) << "the cell of where the vehicle is headed";
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    Map.Radar_Untrack(foe, p);
    Map.Radar_Untrack(own, p);
    // With nothing there the pixel's own cell answers.
    ASSERT_TRUE(Map.Resolve_Radar_Point(at, cell, object));
    EXPECT_EQ(object, nullptr);
    // The object has to be set back to null by the call, since the variable still held the enemy
    // from the first one.
    EXPECT_EQ(cell, Map.Radar_Pixel_To_Cell(p));
}

TEST_F(RadarDots, ClicksOutsideTheImageOrOnAClosedPanelAreNotTaken) {
    KeyNumType key = KN_NONE;
    Map.Mode = 0;
    Map.ActivationState = 0;
    // Here the flag would be accepted on an open panel, so it is the closed panel that refuses the
    // click.
    EXPECT_FALSE(RadarClass::RadarButton.Action(0x01, key));
    Map.Mode = 1;
    Map.ActivationState = 1;
    // With the panel opened it is the flag that refuses, since holding the button is not a new
    // click.
    EXPECT_FALSE(RadarClass::RadarButton.Action(0x02, key)) << "a held button";
    Map.Mode = 0;
    Map.ActivationState = 0;
}

TEST_F(RadarDots, TheBestSelectedObjectIsTheMostCapableThenTheNearest) {
    EXPECT_EQ(Best_Selected_Object(nullptr, nullptr), nullptr) << "an empty selection";
    UnitClass* near = Make(Human);
    UnitClass* far = Make(Human);
    ASSERT_TRUE(near->Unlimbo(Coord(5 * 256 + 128, 5 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_TRUE(far->Unlimbo(Coord(9 * 256 + 128, 5 * 256 + 128, 0), DirType{0, 0}));
    CurrentObject.Clear();
    // The farther vehicle is added first, so picking the nearer one has to come from the distance
    // and not from the order.
    CurrentObject.Add(far);
    CurrentObject.Add(near);
    Cell const at(5, 5);
    // Both unarmed: the same grade, the nearer to the cell's centre wins.
    EXPECT_EQ(Best_Selected_Object(&at, nullptr), near);
    // Equal grade and no place to measure to: the earlier stays.
    EXPECT_EQ(Best_Selected_Object(nullptr, nullptr), far);
    CurrentObject.Clear();
}

// Capability is compared before distance: the armed vehicle stands seven cells from the target and
// the unarmed one on it.
TEST_F(RadarDots, AnArmedDamagingUnitBeatsANearerUnarmedOne) {
    WeaponTypeClass* gun = new WeaponTypeClass("DOTGUN");
    gun->Damage = 25;
    UnitTypeClass* gunner = new UnitTypeClass("DOTGUNNER");
    gunner->Strength = 300;
    // A weapon alone is not the whole case: its type has a positive damage, so the vehicle counts
    // as one that can do harm.
    gunner->Weapon[0].WeaponType = gun;
    UnitClass* unarmed = Make(Human);
    UnitClass* armed = new UnitClass(gunner, Human);
    ASSERT_TRUE(unarmed->Unlimbo(Coord(5 * 256 + 128, 5 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_TRUE(armed->Unlimbo(Coord(12 * 256 + 128, 5 * 256 + 128, 0), DirType{0, 0}));
    Cell const at(5, 5);
    CurrentObject.Clear();
    CurrentObject.Add(unarmed);
    CurrentObject.Add(armed);
    EXPECT_EQ(Best_Selected_Object(&at, nullptr), armed);
    CurrentObject.Clear();
    // The same selection in the other order, to show that the armed vehicle does not win by its
    // place in the list.
    CurrentObject.Add(armed);
    CurrentObject.Add(unarmed);
    EXPECT_EQ(Best_Selected_Object(&at, nullptr), armed);
    // The object measured to is the unarmed vehicle itself, at distance 0 from itself, and it
    // still loses.
    EXPECT_EQ(Best_Selected_Object(nullptr, unarmed), armed) << "measured to an object as well";
    CurrentObject.Clear();
}

// The colour a pixel ends with, from the ground under it and the vehicle on it.
TEST_F(RadarDots, TheFinalColourFollowsFogShroudOwnerAndCombatFlash) {
    HWND const window = MainWindow;
    // A made-up handle that is merely not null. The real value returns at the end of the test.
    MainWindow = reinterpret_cast<HWND>(uintptr_t(1));
    int const flash_time = Rule->FlashFrameTime;
    // The length of one flash phase in frames, and the divisor in the worked cases below. It
    // belongs to the shared rules, so it is restored as well.
    Rule->FlashFrameTime = 4;
    Point2D const p{54, 54};
    // The very cell the plot looks up for this pixel, held by reference so that each case can
    // change its visibility.
    CellClass& ground_cell = Map[Map.Radar_Pixel_To_Cell(p)];
    // 5-6-5 cannot hold blue 50: 50 / 8 gives 6, which reads back as 48. Halving therefore starts
    // from 48 and gives 24.
    unsigned const ground = DSurface::Pack(200, 100, 50) & 0xFFFF;
    // Each channel of (200, 100, 48), as 5-6-5 keeps the ground, halved.
    unsigned const half = DSurface::Pack(100, 50, 24) & 0xFFFF;
    unsigned const red = DSurface::Pack(255, 0, 0) & 0xFFFF;
    unsigned const blue = DSurface::Pack(0, 0, 255) & 0xFFFF;
    // Red is 0xF800, so its inverse in 16 bits is 0x07FF.
    unsigned const inverted = ~red & 0xFFFF;
    // The ground colour is written straight to the background surface, which the plot reads when
    // no vehicle covers the pixel.
    Map.BackgroundSurface->Put_Pixel(p, int(ground));
    UnitClass* own = Make(Human);
    UnitClass* foe = Make(Enemy);
    enum GroundType { OPEN, FOGGED, SHROUDED };
    struct Case {
        char const* name;
        GroundType under;
        UnitClass* on;
        int flash;
        unsigned colour;
    } const cases[] = {
        {"open ground", OPEN, nullptr, 0, ground},
        {"fogged ground", FOGGED, nullptr, 0, half},
        {"shrouded ground", SHROUDED, nullptr, 0, 0},
        {"the player's vehicle on shroud", SHROUDED, own, 0, red},
        {"an enemy on shroud", SHROUDED, foe, 0, 0},
        {"an enemy in the open", OPEN, foe, 0, blue},
        {"the player's vehicle on fog", FOGGED, own, 0, red},
        // (r - 1) / 4 odd inverts.
        {"13 flash frames left", OPEN, own, 13, inverted},
        {"12 flash frames left", OPEN, own, 12, red},
        {"9 flash frames left", OPEN, own, 9, red},
        {"8 flash frames left", OPEN, own, 8, inverted},
        {"5 flash frames left", OPEN, own, 5, inverted},
        {"4 flash frames left", OPEN, own, 4, red},
        {"1 flash frame left", OPEN, own, 1, red},
        {"an enemy's flash", OPEN, foe, 8, blue},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Shroud is a cell without the mapped flag. Fog is a mapped cell with a gap count above 0,
        // so both fields are set for each case and nothing carries over.
        ground_cell.VisFlags = c.under == SHROUDED ? 0u : unsigned(CellClass::VIS_MAPPED);
        ground_cell.FriendlyGapCount = c.under == FOGGED ? 1 : 0;
        if (c.on != nullptr) {
            c.on->RadarFlashTimer = c.flash;
            Map.Radar_Track(c.on, p);
        }
        EXPECT_EQ(Shown(p), c.colour);
        if (c.on != nullptr) {
            // Taken off again so that the next case sees its own vehicle alone at the pixel.
            Map.Radar_Untrack(c.on, p);
            c.on->RadarFlashTimer = 0;
        }
    }
    ground_cell.VisFlags = 0;
    ground_cell.FriendlyGapCount = 0;
    Rule->FlashFrameTime = flash_time;
    MainWindow = window;
}

TEST_F(RadarDots, AnInsignificantTechnoOfAPassiveHouseIsLeftOffInTheExpansion) {
    Point2D const p{40, 40};
    unsigned const blue = DSurface::Pack(0, 0, 255) & 0xFFFF;
    unsigned const ground = unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF;
    // Without this difference a hidden vehicle and a shown one would look the same to the checks
    // below.
    ASSERT_NE(ground, blue);
    Tank->Insignificant = true;
    UnitClass* foe = Make(Enemy);
    Map.Radar_Track(foe, p);
    EnemyType->MultiplayPassive = true;
#if TV2_EDITION_QM
    // Hiding takes all three conditions together: an insignificant type, a passive house and a
    // type not marked radar-visible. The checks that follow lift one condition at a time and
    // expect the dot back.
    EXPECT_EQ(Shown(p), ground) << "insignificant, of a passive house";
    Tank->RadarVisible = true;
    EXPECT_EQ(Shown(p), blue) << "a radar-visible type shows";
    Tank->RadarVisible = false;
#else
    EXPECT_EQ(Shown(p), blue) << "the base edition has no such rule";
#endif
    EnemyType->MultiplayPassive = false;
    EXPECT_EQ(Shown(p), blue) << "insignificant, of a house that takes part";
    Tank->Insignificant = false;
    EnemyType->MultiplayPassive = true;
    EXPECT_EQ(Shown(p), blue) << "significant, of a passive house";
    EnemyType->MultiplayPassive = false;
}

// The sidebar's screen x: the radar's image is in the sidebar's space, a click on the screen.
int Sidebar_Screen_X() {
    // A sidebar on the left starts at column 0, and one on the right starts where the tactical
    // view's width places it.
    return Options.SidebarOnRight ? RB_Sidebar_X(TacticalRect.Width) : 0;
}

// The tactical view, the sidebar surface and the cursor the radar's clicks and frames use.
struct RadarPanel : RadarDots {
    void SetUp() override {
        RadarDots::SetUp();
        saved_view = TacticalMap;
        saved_rect = TacticalRect;
        saved_sidebar = SidebarSurface;
        saved_cursor = MouseCursor;
        saved_dd = DirectDrawObject;
        saved_focus = GameInFocus;
        // A display surface locks only while the game has the focus.
        DirectDrawObject = &dd;
        GameInFocus = true;
        TacticalMap = &view;
        TacticalRect = TRect<int>(0, 16, 472, 464);
        sidebar = new DSurface(168, 200, 1);
        SidebarSurface = sidebar;
        cursor = new BKMouseClass(nullptr, nullptr);
        MouseCursor = cursor;
        Map.Mode = 1;
        Map.ActivationState = 1;
        // Green, so the box and border cannot be mistaken for the red and blue vehicle dots.
        Map.BoxColor = DSurface::Pack(0, 255, 0) & 0xFFFF;
    }
    // The globals are turned away from the cursor and the sidebar before those are deleted. The
    // base fixture comes last, since its vehicles and houses are needed until the selection and
    // the waypoint are cleared.
    void TearDown() override {
        Map.Mode = 0;
        Map.ActivationState = 0;
        Map.IsWaypointMode = false;
        Map.DraggedWaypoint = nullptr;
        CurrentObject.Clear();
        MouseCursor = saved_cursor;
        delete cursor;
        SidebarSurface = saved_sidebar;
        delete sidebar;
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
        TacticalRect = saved_rect;
        TacticalMap = saved_view;
        RadarDots::TearDown();
    }
    unsigned Sidebar_At(int x, int y) { return unsigned(sidebar->Get_Pixel(Point2D{x, y})) & 0xFFFF; }
    // The pixels of a rectangle's outline.
    static std::vector<Point2D> Outline(TRect<int> const& r) {
        std::vector<Point2D> points;
        for (int x = r.X; x < r.X + r.Width; ++x) {
            points.push_back(Point2D{x, r.Y});
            points.push_back(Point2D{x, r.Y + r.Height - 1});
        }
        for (int y = r.Y; y < r.Y + r.Height; ++y) {
            points.push_back(Point2D{r.X, y});
            points.push_back(Point2D{r.X + r.Width - 1, y});
        }
        return points;
    }
    // True for a point inside the rectangle that touches one of its sides; the right and bottom
    // sides are at X + Width - 1 and Y + Height - 1.
    static bool On_Outline(TRect<int> const& r, Point2D const& p) {
        bool const inside = p.X >= r.X && p.Y >= r.Y && p.X < r.X + r.Width && p.Y < r.Y + r.Height;
        return inside && (p.X == r.X || p.Y == r.Y || p.X == r.X + r.Width - 1 || p.Y == r.Y + r.Height - 1);
    }
    Tactical view;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect;
    DSurface* saved_sidebar = nullptr;
    DSurface* sidebar = nullptr;
    BKMouseClass* saved_cursor = nullptr;
    BKMouseClass* cursor = nullptr;
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false;
};

TEST_F(RadarPanel, MovingTheViewReplotsTheOldBoxAndDrawsTheNewOneAndTheBorder) {
    view.Set_Tactical_Position(Cell_Centre(Cell(12, 14)));
    // The first frame is drawn in full, so the sidebar holds a complete picture and ViewBox the
    // position to move away from.
    Map.IsFullRedraw = true;
    Map.Render_Radar();
    TRect<int> const old = Map.ViewBox;
    // A box with an interior is needed, so that its outline is more than a filled strip.
    ASSERT_GT(old.Width, 2);
    ASSERT_GT(old.Height, 2);
    // The old outline marked on the image: only its replotting takes the mark away.
    unsigned const mark = 0x1234;
    // ViewBox is in the sidebar's space and the surface starts at the picture's corner, hence the
    // subtraction.
    for (Point2D const& q : Outline(old))
        Map.RadarSurface->Put_Pixel(Point2D{q.X - Map.ImageRect.X, q.Y - Map.ImageRect.Y}, int(mark));
    // Emptied so that what it covers afterwards comes from the second frame alone.
    Map.DirtyRect = TRect<int>(0, 0, 0, 0);
    view.Set_Tactical_Position(Cell_Centre(Cell(20, 14)));
    Map.Render_Radar();
    TRect<int> const now = Map.ViewBox;
    ASSERT_FALSE(now == old);
    EXPECT_EQ(now, Map.Compute_View_Box());
    unsigned const box = Map.BoxColor;
    TRect<int> const image = Map.ImageRect;
    // The border runs one pixel outside the picture on each side, so it is 2 wider and 2 higher.
    TRect<int> const border(image.X - 1, image.Y - 1, image.Width + 2, image.Height + 2);
    for (Point2D const& q : Outline(old)) {
        Point2D const local{q.X - image.X, q.Y - image.Y};
        unsigned const plain = unsigned(Map.BackgroundSurface->Get_Pixel(local)) & 0xFFFF;
        ASSERT_EQ(unsigned(Map.RadarSurface->Get_Pixel(local)) & 0xFFFF, plain) << q.X << "," << q.Y;
        // Where the old outline meets the new box or the border, the sidebar rightly shows the box
        // colour, so those points are checked on the image alone.
        if (!On_Outline(now, q) && !On_Outline(border, q)) {
            ASSERT_EQ(Sidebar_At(q.X, q.Y), plain) << q.X << "," << q.Y;
        }
    }
    for (Point2D const& q : Outline(now)) ASSERT_EQ(Sidebar_At(q.X, q.Y), box) << q.X << "," << q.Y;
    for (Point2D const& q : Outline(border)) ASSERT_EQ(Sidebar_At(q.X, q.Y), box) << q.X << "," << q.Y;
    // Both boxes are copied to the screen.
    TRect<int> const dirty = Map.DirtyRect;
    // Covering just the new box would leave the old outline on the screen, so the dirty rectangle
    // has to contain both.
    for (TRect<int> const& r : {old, now}) {
        EXPECT_LE(dirty.X, r.X);
        EXPECT_LE(dirty.Y, r.Y);
        EXPECT_GE(dirty.X + dirty.Width, r.X + r.Width);
        EXPECT_GE(dirty.Y + dirty.Height, r.Y + r.Height);
    }
}

TEST_F(RadarPanel, AViewLargerThanThePictureIsOutlinedOnThePictureOnly) {
    // Four times the usual view's height: the box's arithmetic puts its top above the picture.
    TacticalRect = TRect<int>(0, 16, 472, 464 * 4);
    view.Set_Tactical_Position(Cell_Centre(Cell(12, 14)));
    Map.IsFullRedraw = true;
    Map.Render_Radar();
    TRect<int> const box = Map.ViewBox;
    TRect<int> const image = Map.ImageRect;
    ASSERT_LT(box.Y, image.Y) << "the case needs a box that starts above the picture";
    unsigned const green = Map.BoxColor;
    TRect<int> const border(image.X - 1, image.Y - 1, image.Width + 2, image.Height + 2);
    for (int y = 0; y < sidebar->Get_Height(); ++y)
        for (int x = 0; x < sidebar->Get_Width(); ++x) {
            bool const inside =
                x >= border.X && y >= border.Y && x < border.X + border.Width && y < border.Y + border.Height;
            // Nothing may be drawn in the box colour beyond the border, although ViewBox itself
            // reaches above the picture.
            if (!inside) {
                ASSERT_NE(Sidebar_At(x, y), green) << x << "," << y;
            }
        }
    // The box's sides that fall on the picture are drawn, its top and bottom on the picture's edge.
    TRect<int> const shown = Intersect(box, image);
    for (Point2D const& q : Outline(shown)) ASSERT_EQ(Sidebar_At(q.X, q.Y), green) << q.X << "," << q.Y;
}

TEST_F(RadarPanel, ALeftUpWithAVehicleSelectedOrdersItToTheClickedCellAndTheViewStays) {
    UnitClass* own = Make(Human);
    ASSERT_TRUE(own->Unlimbo(Coord(8 * 256 + 128, 8 * 256 + 128, 0), DirType{0, 0}));
    CurrentObject.Clear();
    CurrentObject.Add(own);
    view.Set_Tactical_Position(Cell_Centre(Cell(15, 15)));
    Point2D const before = view.TacticalPos;
    Point2D const p{60, 40};
    Cell const clicked = Map.Radar_Pixel_To_Cell(p);
    // The clicked cell must be one the vehicle would move to, otherwise the cursor and the
    // waypoint below would prove nothing.
    ASSERT_EQ(own->What_Action(clicked, false, false), ACTION_MOVE);
    // A waypoint being dragged follows the cell the click hands on.
    WaypointClass dragged;
    dragged.Coord = Coord(0, 0, 0);
    Map.IsWaypointMode = true;
    Map.DraggedWaypoint = &dragged;
    // The image's own point, not moved by the sidebar's screen x, lies left of the image.
    ASSERT_TRUE(Options.SidebarOnRight);
    cursor->MouseX = Map.ImageRect.X + p.X;
    cursor->MouseY = Map.ImageRect.Y + p.Y;
    KeyNumType key = KN_NONE;
    EXPECT_FALSE(RadarClass::RadarButton.Action(0x08, key)) << "a point of the tactical view";
    cursor->MouseX = Map.ImageRect.X + Sidebar_Screen_X() + p.X;
    // Reset so that the move cursor checked below can come from this click alone.
    Map.Set_Default_Mouse(0, false);
    EXPECT_TRUE(RadarClass::RadarButton.Action(0x08, key));
    Coord spot = Cell_Centre(clicked);
    // The waypoint lies on the ground, so its expected height is read from the map rather than
    // taken as 0.
    spot.Z = Map.Get_Height_GL(spot);
    EXPECT_EQ(dragged.Coord, spot);
    EXPECT_EQ(Map.Get_Mouse_Shape(), 18) << "the move cursor";
    // With a vehicle selected the click is an order; the view moves in the case of an empty
    // selection, as the next test shows.
    EXPECT_EQ(view.TacticalPos, before);
}

// The player's click reaches the radar as any other: through the screen's gadget list, which the
// opened sidebar puts the radar's button in, and the view moves to the clicked cell.
TEST_F(RadarPanel, APressOnTheRadarThroughTheScreensGadgetsMovesTheViewThere) {
    BKKeyboardClass keyboard;
    BKKeyboardClass* const saved_keyboard = Keyboard;
    // Events go to a local keyboard queue, so the global must point back before the test returns.
    Keyboard = &keyboard;
    GadgetClass* const saved_buttons = Map.Buttons;
    // The gadget list starts empty, so the list found later is the one Activate has built.
    Map.Buttons = nullptr;
    CurrentObject.Clear();
    view.Set_Tactical_Position(Cell_Centre(Cell(15, 15)));
    Point2D const before = view.TacticalPos;
    Point2D const p{20, 12};
    // The view may be held back from the map's edge, so the target is the corrected cell and not
    // the raw one under the pixel.
    Cell const target = Map.View_Cell_In_Map(Map.Radar_Pixel_To_Cell(p));
    ASSERT_EQ(Map.Activate(1), 1);
    // The button lies in screen coordinates, so it gets the sidebar's screen x, as the cursor
    // does.
    RadarClass::RadarButton.Set_Position(Map.ImageRect.X + Sidebar_Screen_X(), Map.ImageRect.Y);
    RadarClass::RadarButton.Set_Size(Map.ImageRect.Width, Map.ImageRect.Height);
    int const x = Map.ImageRect.X + Sidebar_Screen_X() + p.X, y = Map.ImageRect.Y + p.Y;
    cursor->MouseX = x;
    cursor->MouseY = y;
    // A press and then its release are queued, and Input is run twice to take them up.
    keyboard.Put_Mouse_Message(KN_LMOUSE, x, y, false);
    keyboard.Put_Mouse_Message(KN_LMOUSE, x, y, true);
    ASSERT_NE(Map.Buttons, nullptr);
    Map.Buttons->Input();
    Map.Buttons->Input();
    EXPECT_NE(view.TacticalPos, before);
    // Kept because the next call overwrites the position: the view is sent to the target cell
    // directly and must arrive where the click had left it.
    Point2D const moved = view.TacticalPos;
    view.Set_Tactical_Position(Coord(target.X * 256 + 128, target.Y * 256 + 128, 0));
    EXPECT_EQ(view.TacticalPos, moved) << "the view shows the clicked cell";
    // The panel is closed while Map still has the list it was opened with; then the saved list
    // returns.
    Map.Activate(0);
    Map.Buttons = saved_buttons;
    Keyboard = saved_keyboard;
}

#if TV2_EDITION_QM
TEST_F(RadarPanel, InPlanningModeALeftUpOrdersOnlyASelectionThatTakesWaypoints) {
    UnitClass* own = Make(Human);
    ASSERT_TRUE(own->Unlimbo(Coord(8 * 256 + 128, 8 * 256 + 128, 0), DirType{0, 0}));
    // Made by hand and deleted by the test, because the fixture's TearDown goes through Units and
    // not buildings.
    auto* hut = new BuildingClass(new BuildingTypeClass("RHUT"), Human);
    view.Set_Tactical_Position(Cell_Centre(Cell(15, 15)));
    Point2D const p{60, 40};
    Cell const clicked = Map.Radar_Pixel_To_Cell(p);
    Coord spot = Cell_Centre(clicked);
    spot.Z = Map.Get_Height_GL(spot);
    WaypointClass dragged;
    Map.IsWaypointMode = true;
    Map.DraggedWaypoint = &dragged;
    cursor->MouseX = Map.ImageRect.X + Sidebar_Screen_X() + p.X;
    cursor->MouseY = Map.ImageRect.Y + p.Y;
    // A building among the selection cannot plan the order, though the vehicle leads it.
    for (bool with_building : {false, true}) {
        CurrentObject.Clear();
        // The vehicle goes in first and so leads the selection in both rounds; the building is the
        // one difference between them.
        CurrentObject.Add(own);
        if (with_building) CurrentObject.Add(hut);
        dragged.Coord = Coord(0, 0, 0);
        // Switched on just around the call and off before the check that could report a failure.
        PlanningNodeClass::PlanningModeActive = true;
        // -1 stands for a selection that can take waypoints, and 1 for one that a building spoils.
        ASSERT_EQ(Planning_Selection_Kind(), with_building ? 1 : -1);
        KeyNumType key = KN_NONE;
        // The click counts as taken in both rounds. What differs is whether an order followed,
        // which the waypoint shows by moving or staying at zero.
        EXPECT_TRUE(RadarClass::RadarButton.Action(0x08, key));
        PlanningNodeClass::PlanningModeActive = false;
        EXPECT_EQ(dragged.Coord == spot, !with_building) << with_building;
    }
    CurrentObject.Clear();
    Map.DraggedWaypoint = nullptr;
    Map.IsWaypointMode = false;
    // The selection is emptied first so that it does not keep a pointer to the building.
    delete hut;
}
#endif

TEST_F(RadarDots, AHalfCellAtTheLeftEdgeUpdatesPixelZero) {
    // The map's own local area never reaches column -1; one column to the right it does, and the
    // layer's edge rule still holds there.
    Map.OffsetX -= 1;
    Cell edge = CELL_NONE;
    Map.Reset_Iterator();
    // The walk runs to its end and keeps the first cell that fits; the test on CELL_NONE stops
    // later ones from replacing it.
    while (CellClass* cell = Map.Iterate()) {
        Cell const c = cell->CellID;
        if (Map.In_Local_Radar(c, true) && c.X - c.Y + Map.OffsetX == -1 && edge == CELL_NONE) edge = c;
    }
    ASSERT_FALSE(edge == CELL_NONE);
    int const row = edge.X + edge.Y - Map.OffsetY;
    // The row is checked before it is used to form a pointer into the buffer.
    ASSERT_GE(row, 0);
    ASSERT_LT(row, Map.ColorBufferHeight);
    unsigned char* const line = Map.ColorBuffer + size_t(Map.ColorBufferWidth) * size_t(row) * 3;
    // Six bytes cover pixels 0 and 1 of the row. Pixel 0 has to be overwritten and pixel 1 has to
    // keep 4, 5, 6, which shows that the right colour was not written one column too far.
    unsigned char const poison[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(line, poison, 6);
    RGBClass left;
    RGBClass right;
    Map[edge].Cell_Color(left, right);
    Map.Radar_Background(edge);
    Map.Plot_Radar_Background();
    EXPECT_EQ(line[0], right.Red);
    EXPECT_EQ(line[1], right.Green);
    EXPECT_EQ(line[2], right.Blue);
    EXPECT_EQ(std::memcmp(line + 3, poison + 3, 3), 0) << "column 1 is another cell's";
    // The dirty area starts at the pixel really written and not at the cell's column -1, and it
    // may not be empty.
    EXPECT_EQ(Map.DirtyPixels.X, 0);
    EXPECT_GT(Map.DirtyPixels.Width, 0);
    EXPECT_EQ(Map.RadarQueue.Count(), 0);
}

TEST_F(RadarDots, ResetAndReloadForgetEveryTrackedFlagAndEachVehicleRegistersAgain) {
    UnitClass* a = Make(Human);
    UnitClass* b = Make(Human);
    ASSERT_TRUE(a->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_TRUE(b->Unlimbo(Coord(24 * 256 + 128, 22 * 256 + 128, 0), DirType{0, 0}));
    for (UnitClass* u : {a, b}) {
        // The vehicle is marked as the player's own and discovered before the update, so that it
        // qualifies for the table.
        u->IsOwnedByPlayer = true;
        u->IsDiscoveredByPlayer = true;
        u->Update_Radar_Position(false);
        ASSERT_TRUE(u->IsRadarTracked);
    }
    // Reset and load run one after the other on the same vehicles. The second pass has something
    // to forget because the first ends with both registered again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "reset" : "after a load");
        if (pass == 0) {
            Map.Reset_Radar();
        } else {
            Map.Post_Load_Radar_Fixup();
        }
        for (UnitClass* u : {a, b}) {
            // A flag left set would claim an entry that the emptied table no longer holds, so flag
            // and table are checked together.
            EXPECT_FALSE(u->IsRadarTracked);
            EXPECT_TRUE(tv2test::Tracked_Pixels(u).empty());
        }
        for (UnitClass* u : {a, b}) {
            u->Update_Radar_Position(false);
            EXPECT_TRUE(u->IsRadarTracked);
            // Exactly one pixel, the vehicle's own position: a leftover from before the reset or a
            // double entry would make the list longer.
            EXPECT_EQ(tv2test::Tracked_Pixels(u), std::vector<Point2D>{u->RadarPosition});
        }
    }
}

} // namespace display_radar_test
