// The radar's image: its size and place in the panel, the area-weighted downscale, the building
// footprints, the cell and pixel queues and the tracking table.
#include <gtest/gtest.h>

#include <cstring>

#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "techno/select.h"
#include "houses/houstype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/units/units_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace display_radar_test {

struct Radar : ::testing::Test {
    void SetUp() override {
        shifts[0] = DSurface::RedRight;
        shifts[1] = DSurface::RedLeft;
        shifts[2] = DSurface::GreenRight;
        shifts[3] = DSurface::GreenLeft;
        shifts[4] = DSurface::BlueRight;
        shifts[5] = DSurface::BlueLeft;
        // Eight bits a channel in the low 24 bits would not fit 16; 5-6-5 is the game's format.
        DSurface::RedRight = 11;
        DSurface::RedLeft = 3;
        DSurface::GreenRight = 5;
        DSurface::GreenLeft = 2;
        DSurface::BlueRight = 0;
        DSurface::BlueLeft = 3;
        tv2test::Make_Map(8, 8);
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.RadarArea = TRect<int>(16, 49, 140, 108);
    }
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
        RadarPlotCalls.Clear();
    }
    // A full-resolution buffer of the given size, every pixel produced by `colour`.
    template <class F> void Fill_Buffer(int width, int height, F colour) {
        Map.Clear_Radar();
        Map.Init_Radar();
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

struct SizeCase {
    int width, height;
    float scale;
    int image_w, image_h, x, y;
};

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
        Map.ImageRect = TRect<int>(5, 5, c.width, c.height);
        Map.Compute_Radar_Image();
        ASSERT_NE(Map.BackgroundSurface, nullptr);
        ASSERT_NE(Map.RadarSurface, nullptr);
        EXPECT_FLOAT_EQ(Map.Scale, c.scale);
        EXPECT_EQ(Map.BackgroundSurface->Get_Width(), c.image_w);
        EXPECT_EQ(Map.BackgroundSurface->Get_Height(), c.image_h);
        EXPECT_EQ(Map.ImageRect, TRect<int>(c.x, c.y, c.image_w, c.image_h));
        EXPECT_EQ(Map.ColorBufferWidth, c.width);
        EXPECT_EQ(Map.ColorBufferHeight, c.height);
    }
}

TEST_F(Radar, AnEmptyGridKeepsThePreviousImage) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    BSurface* const before = Map.BackgroundSurface;
    Map.ImageRect = TRect<int>(0, 0, 0, 50);
    Map.Compute_Radar_Image();
    EXPECT_EQ(Map.BackgroundSurface, before);
    EXPECT_EQ(Map.ImageRect, TRect<int>(0, 0, 0, 50));
}

TEST_F(Radar, OneColourStaysThatColour) {
    for (SizeCase const& c : Sizes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Fill_Buffer(c.width, c.height, [](int, int, unsigned char* p) {
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
        });
        TRect<int> const full(0, 0, c.width, c.height);
        TRect<int> area = full;
        TRect<int> const done = Map.Compute_Background(full, area, false);
        BSurface& image = *Map.BackgroundSurface;
        ASSERT_EQ(image.Get_Width(), c.image_w);
        EXPECT_EQ(done, TRect<int>(0, 0, c.image_w, c.image_h));
        unsigned const exact = DSurface::Pack(200, 100, 50);
        for (int y = 0; y < c.image_h; ++y) {
            for (int x = 0; x < c.image_w; ++x) {
                unsigned const pixel = unsigned(image.Get_Pixel(Point2D{x, y})) & 0xFFFF;
                if (x + 1 < c.image_w && y + 1 < c.image_h) {
                    ASSERT_EQ(pixel, exact) << x << "," << y;
                } else {
                    // The running sums may leave the last row and column one below, which the
                    // 5-6-5 packing shows as at most one step.
                    EXPECT_LE(200 - int(DSurface::Red_Of(pixel)), 8) << x << "," << y;
                    EXPECT_LE(100 - int(DSurface::Green_Of(pixel)), 4) << x << "," << y;
                    EXPECT_LE(50 - int(DSurface::Blue_Of(pixel)), 8) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(Radar, HalfBlackHalfWhiteSplitsOnAPixelEdge) {
    Fill_Buffer(100, 50, [](int x, int, unsigned char* p) { p[0] = p[1] = p[2] = x < 50 ? 0 : 255; });
    TRect<int> const full(0, 0, 100, 50);
    TRect<int> area = full;
    Map.Compute_Background(full, area, false);
    BSurface& image = *Map.BackgroundSurface;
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
    Map.Scale = 1.4f;
    Map.Compute_Foundations();
    // Foundation kind 0 is one cell, kind 3 is 2 x 2 and kind 6 is 3 x 3 in the building tables.
    auto points_of = [](int sw, int sh) -> DynamicVectorClass<Point2D> const* {
        for (int k = 0; k < BSIZE_COUNT && k < RadarClass::FOUNDATION_KINDS; ++k) {
            if (BuildingTypeClass::SizeWidth[k] == sw && BuildingTypeClass::SizeHeight[k] == sh)
                return &Map.Foundations[k];
        }
        return nullptr;
    };
    auto const* one = points_of(1, 1);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->Count(), 1);
    EXPECT_EQ((*one)[0], (Point2D{0, 0}));
    // w = h = trunc(2 * 1.4 + 0.5) = 3: rows r = 0..4 with x from -r (or r - 4) to r (or 4 - r).
    auto const* two = points_of(2, 2);
    ASSERT_NE(two, nullptr);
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
    EXPECT_EQ((*three)[three->Count() - 1], (Point2D{0, 6}));
    EXPECT_EQ(three->Count(), 1 + 3 + 5 + 7 + 5 + 3 + 1);
}

TEST_F(Radar, APixelQueuedTwiceIsQueuedOnce) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    Map.PendingPixels.Clear();
    Map.Radar_Pixel(Point2D{3, 4});
    Map.Radar_Pixel(Point2D{3, 4});
    Map.Radar_Pixel(Point2D{-1, 4});
    Map.Radar_Pixel(Point2D{140, 4});
    ASSERT_EQ(Map.PendingPixels.Count(), 1);
    EXPECT_EQ(Map.PendingPixels[0], (Point2D{3, 4}));
    EXPECT_TRUE(Map.IsRadarToRedraw);
}

TEST_F(Radar, ACellQueuedTwiceIsQueuedOnce) {
    Map.RadarQueue.Clear();
    Map.Radar_Background(Cell(3, 4));
    Map.Radar_Background(Cell(3, 4));
    EXPECT_EQ(Map.RadarQueue.Count(), 1);
    Map.RadarQueue.Clear();
}

TEST_F(Radar, APixelsBucketIsItsHashsLowByte) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    int const bucket = (10 + 251 * 5) & 255;
    RadarTrackingStruct const key{nullptr, Point2D{10, 5}};
    EXPECT_EQ(Map.TrackingTable->Bucket_Of(key), bucket);
}

TEST_F(Radar, CoordToPixelScalesTheDiamond) {
    Map.ImageRect = TRect<int>(0, 0, 100, 50);
    Map.Compute_Radar_Image();
    Map.OffsetX = 10;
    Map.OffsetY = 4;
    // (X - Y + 256 * 10) * 1.4 / 256 and (X + Y - 256 * 4) * 1.4 / 256.
    Point2D const p = Map.Coord_To_Radar_Pixel(Coord(2560, 1280, 0), false);
    EXPECT_EQ(p, (Point2D{int(float(2560 - 1280 + 2560) * 1.4f / 256.0f),
                          int(float(3840 - 1024) * 1.4f / 256.0f)}));
    Point2D const clamped = Map.Coord_To_Radar_Pixel(Coord(0, 25600, 0), true);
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
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Map.RadarArea = TRect<int>(16, 49, 140, 108);
        Map.Compute_Radar_Image();
        Tank = new UnitTypeClass("DOTTANK");
        Tank->Strength = 300;
        Human = new HouseClass(new HouseTypeClass("Dotland"));
        Human->IsHuman = true;
        Human->PlayerControl = true;
        Human->RadarColor = RGBClass(255, 0, 0);
        Enemy = new HouseClass(new HouseTypeClass("Dotfoe"));
        Enemy->RadarColor = RGBClass(0, 0, 255);
        PlayerPtr = Human;
    }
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
        RadarPlotCalls.Clear();
        UnitsWorld::TearDown();
    }
    // A vehicle in limbo: nothing tracks it but the test.
    UnitClass* Make(HouseClass* house) { return new UnitClass(Tank, house); }
    RadarTrackingTable::BucketType& Bucket_At(Point2D const& p) {
        return Map.TrackingTable->Buckets[Map.TrackingTable->Bucket_Of(RadarTrackingStruct{nullptr, p})];
    }
    unsigned Shown(Point2D const& p) {
        Map.Plot_Radar_Pixel(p);
        return unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF;
    }
    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Enemy = nullptr;
    int shifts[6] = {};
};

TEST_F(RadarDots, ThePlayersVehicleGoesFirstAndShowsOverAnEnemys) {
    ASSERT_NE(Map.RadarSurface, nullptr);
    Point2D const p{20, 30};
    UnitClass* foe = Make(Enemy);
    UnitClass* own = Make(Human);
    Map.Radar_Track(foe, p);
    Map.Radar_Track(own, p);
    Map.Radar_Track(own, p);
    RadarTrackingTable::BucketType& bucket = Bucket_At(p);
    ASSERT_EQ(bucket.Count(), 2) << "tracked twice at one pixel, stored once";
    EXPECT_EQ(bucket[0].Key.Techno, own);
    EXPECT_EQ(bucket[1].Key.Techno, foe);
    EXPECT_EQ(Map.TrackingTable->Bucket_Of(RadarTrackingStruct{nullptr, p}), (20 + 251 * 30) & 255);
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    Map.Radar_Untrack(own, p);
    EXPECT_EQ(Shown(p), DSurface::Pack(0, 0, 255) & 0xFFFF);
    Map.Radar_Untrack(foe, p);
    EXPECT_EQ(bucket.Count(), 0);
    EXPECT_EQ(Shown(p), unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
}

TEST_F(RadarDots, AVehicleOutsideTheImageSitsOnTheNearestEdge) {
    UnitClass* own = Make(Human);
    int const w = Map.RadarSurface->Get_Width();
    Map.Radar_Track(own, Point2D{w + 7, -3});
    EXPECT_EQ(own->RadarPosition, (Point2D{w - 1, 0}));
    EXPECT_EQ(Bucket_At(Point2D{w - 1, 0}).Count(), 1);
}

TEST_F(RadarDots, ARadarInvisibleEnemyIsHiddenAndAnAlliedOneShown) {
    Point2D const p{25, 25};
    Tank->RadarInvisible = true;
    UnitClass* foe = Make(Enemy);
    Map.Radar_Track(foe, p);
    EXPECT_EQ(Shown(p), unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
    Human->Allies |= 1 << Enemy->ID;
    EXPECT_EQ(Shown(p), DSurface::Pack(0, 0, 255) & 0xFFFF);
    Tank->RadarInvisible = false;
}

TEST_F(RadarDots, ADisguisedVehicleShowsItsDisguisesColour) {
    Point2D const p{30, 20};
    UnitClass* foe = Make(Enemy);
    foe->Disguised = true;
    foe->DisguisedAsHouse = Human;
    Map.Radar_Track(foe, p);
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    foe->Disguised = false;
    foe->DisguisedAsHouse = nullptr;
}

TEST_F(RadarDots, AFrameWithNothingChangedPlotsNothing) {
    Map.Render_Radar();
    Map.Render_Radar();
    Point2D const p{10, 10};
    Map.RadarSurface->Put_Pixel(p, 0x1234);
    Map.Render_Radar();
    EXPECT_EQ(unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF, 0x1234u);
    Map.Radar_Pixel(p);
    Map.Render_Radar();
    EXPECT_EQ(unsigned(Map.RadarSurface->Get_Pixel(p)) & 0xFFFF,
              unsigned(Map.BackgroundSurface->Get_Pixel(p)) & 0xFFFF);
}

TEST_F(RadarDots, AClosedPanelKeepsTheImageButNotTheDirtyRect) {
    Map.Mode = 0;
    Map.ActivationState = 0;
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
    tv2test::Make_Map(20, 20);
    TRect<int> const saved = TacticalRect;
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
        EXPECT_EQ(got, c.view) << c.vw << " wide, click " << c.click.X << "," << c.click.Y << " gave "
                               << got.X << "," << got.Y;
    }
    TacticalRect = saved;
}

TEST_F(Radar, TheGameOwnControlsLeaveTheRadarsFlagsAlone) {
    for (unsigned flags : {0x01u, 0x04u, 0x08u, 0x10u, 0x40u, 0x55u, 0x22u})
        EXPECT_EQ(RB_Modern_Radar_Flags(flags), flags) << flags;
}

TEST_F(RadarDots, ThePixelUnderAClickResolvesToTheEnemyBehindThePlayers) {
    Point2D const p{20, 30};
    UnitClass* foe = Make(Enemy);
    UnitClass* own = Make(Human);
    ASSERT_TRUE(foe->Unlimbo(Coord(12 * 256 + 128, 7 * 256 + 128, 0), DirType{0, 0}));
    Map.Radar_Untrack(foe, foe->RadarPosition);
    Map.Radar_Track(foe, p);
    Map.Radar_Track(own, p);
    Cell cell;
    ObjectClass* object = nullptr;
    Point2D const at{Map.ImageRect.X + p.X, Map.ImageRect.Y + p.Y};
    ASSERT_TRUE(Map.Resolve_Radar_Point(at, cell, object));
    EXPECT_EQ(object, foe);
    EXPECT_EQ(cell, Cell(12, 7)) << "the cell of where the vehicle is headed";
    EXPECT_EQ(Shown(p), DSurface::Pack(255, 0, 0) & 0xFFFF);
    Map.Radar_Untrack(foe, p);
    Map.Radar_Untrack(own, p);
    // With nothing there the pixel's own cell answers.
    ASSERT_TRUE(Map.Resolve_Radar_Point(at, cell, object));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(cell, Map.Radar_Pixel_To_Cell(p));
}

TEST_F(RadarDots, ClicksOutsideTheImageOrOnAClosedPanelAreNotTaken) {
    KeyNumType key = KN_NONE;
    Map.Mode = 0;
    Map.ActivationState = 0;
    EXPECT_FALSE(RadarClass::RadarButton.Action(0x01, key));
    Map.Mode = 1;
    Map.ActivationState = 1;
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
    CurrentObject.Add(far);
    CurrentObject.Add(near);
    Cell const at(5, 5);
    // Both unarmed: the same grade, the nearer to the cell's centre wins.
    EXPECT_EQ(Best_Selected_Object(&at, nullptr), near);
    // Equal grade and no place to measure to: the earlier stays.
    EXPECT_EQ(Best_Selected_Object(nullptr, nullptr), far);
    CurrentObject.Clear();
}

} // namespace display_radar_test
