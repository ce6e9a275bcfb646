// Still pictures and movies as screen animations: the picture names, placement, inactive
// pictures, the movie's rectangles, its closing still, and the Bink animation's copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "screens/msengine.h"
#include "screens/mspicture.h"
#include "tests/engine/screens/screens_test.h"

namespace {

using screentest::record;
using Rect = TRect<int>;

// Steps picture, movie and Bink animations by hand, without a running screen, and judges them by
// the changed rectangle, the finished state and the pixels they leave. AlternateSurface plays the
// background, while HiddenSurface or a local surface takes the composed frame. Tests that need
// another size swap AlternateSurface for their own and put the saved one back at the end. Movies
// answer from a script of steps kept in record().
class Pictures : public screentest::Stage {};

// Dots separate as they do for strtok: "..x.y" skips its leading dots and stops after the x, and a
// name made of dots alone leaves the bare extension.
TEST_F(Pictures, PictureNamesTakeTheFirstRunWithoutDots) {
    struct Case {
        char const* name;
        char const* picture;
    } const cases[] = {
        {"MAPSEL.VQA", "MAPSEL.PCX"}, {"NAME", "NAME.PCX"}, {"..x.y", "x.PCX"},
        {"a.b.c", "a.PCX"},           {"...", ".PCX"},
    };
    for (Case const& c : cases) EXPECT_STREQ(MS_Picture_Name(c.name).get(), c.picture) << c.name;
}

TEST_F(Pictures, APictureIsCentredOnItsTargetAndPaintedIntoIt) {
    DSurface* const saved = AlternateSurface;
    AlternateSurface = new DSurface(800, 600, true);
    AlternateSurface->Fill(0);
    Put_Picture("MENU.PCX", 400, 300, 0x7BEF);
    {
        // The inner block ends both animations before the background they paint into is deleted
        // below.
        MSPCXAnim anim("MENU.VQA", nullptr, false);
        // Centred on the 800 x 600 background: (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150.
        // The next animation is given a corner and takes it as it is.
        EXPECT_EQ(anim.Get_Rect(), (Rect{200, 150, 400, 300}));
        MSPCXAnim placed("MENU", nullptr, Point2D{5, 6}, true);
        EXPECT_EQ(placed.Get_Rect(), (Rect{5, 6, 400, 300}));
        DSurface composed(800, 600, true);
        composed.Fill(0);
        Rect changed;
        EXPECT_TRUE(anim.Advance(&composed, changed)) << "not kept: finished once shown";
        EXPECT_EQ(changed, (Rect{200, 150, 400, 300}));
        EXPECT_EQ(AlternateSurface->Get_Pixel({200, 150}), 0x7BEF);
        EXPECT_EQ(AlternateSurface->Get_Pixel({199, 150}), 0);
        // The picture's last pixel: 200 + 400 - 1 = 599 and 150 + 300 - 1 = 449.
        EXPECT_EQ(composed.Get_Pixel({599, 449}), 0x7BEF);
        EXPECT_TRUE(anim.Has_Finished());
        // Shown, it lives in the background only.
        composed.Fill(0);
        anim.Redraw(&composed, nullptr);
        EXPECT_EQ(composed.Get_Pixel({300, 200}), 0);
    }
    delete AlternateSurface;
    AlternateSurface = saved;
}

TEST_F(Pictures, AnInactivePictureWaitsAndAKeptOneIsRestored) {
    Put_Picture("STILL.PCX", 20, 10, 0x1F);
    MSPCXAnim anim("STILL", nullptr, true);
    anim.Set_Active(false);
    Rect changed;
    // Several steps, since an inactive picture must go on waiting: each one reports neither an end
    // nor a changed area.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(anim.Advance(HiddenSurface, changed));
        EXPECT_FALSE(changed.Is_Valid());
    }
    anim.Redraw(HiddenSurface, nullptr);
    EXPECT_EQ(HiddenSurface->Get_Pixel({150, 95}), 0);
    EXPECT_FALSE(anim.Has_Finished());
    anim.Set_Active(true);
    EXPECT_FALSE(anim.Advance(HiddenSurface, changed)) << "kept";
    // On the stage's 320 x 200 surface the corner is (320 - 20) / 2 = 150 and (200 - 10) / 2 = 95.
    EXPECT_EQ(changed, (Rect{150, 95, 20, 10}));
    // For a kept picture the two answers differ: Has_Finished turns true once it is shown, yet
    // Advance goes on returning false.
    EXPECT_TRUE(anim.Has_Finished());
    EXPECT_FALSE(anim.Advance(HiddenSurface, changed));
    AlternateSurface->Fill(0);
    // This one pixel lies far from the picture, whose own pixel must come back all the same.
    Rect area{0, 0, 1, 1};
    anim.Restore(area);
    EXPECT_EQ(AlternateSurface->Get_Pixel({150, 95}), 0x1F);
}

// A picture without a file has an invalid rectangle and ends on its first step, so nothing that
// waits for it is held up.
TEST_F(Pictures, AMissingPictureShowsNothingAndStillFinishes) {
    MSPCXAnim anim("NOSUCH", nullptr, false);
    EXPECT_FALSE(anim.Get_Rect().Is_Valid());
    Rect changed;
    EXPECT_TRUE(anim.Advance(HiddenSurface, changed));
    EXPECT_FALSE(changed.Is_Valid());
}

class Movies : public screentest::Stage {
public:
    void SetUp() override {
        Stage::SetUp();
        record().fake_movies = true;
    }
};

TEST_F(Movies, WithoutASurfaceOrAMovieTheAnimationFinishesOnItsFirstStep) {
    Put_Picture("INTRO.PCX", 16, 16, 0x1111);
    // INTRO.PCX is there, so the null Still shows that without a movie surface not even the
    // closing picture is loaded.
    MSVQAnim none("INTRO.VQA", nullptr, nullptr, false);
    EXPECT_EQ(none.Movie, nullptr);
    EXPECT_EQ(none.Still, nullptr);
    EXPECT_EQ(record().movie_creates, 0);
    Rect changed;
    EXPECT_TRUE(none.Advance(HiddenSurface, changed));
    EXPECT_FALSE(changed.Is_Valid());

    // A movie that does not open still shows its picture in the movie surface, at its corner.
    AlternateSurface->Fill(0);
    MSVQAnim missing("MISSING.VQA", AlternateSurface, nullptr, false);
    EXPECT_EQ(missing.Movie, nullptr);
    EXPECT_EQ(record().movie_creates, 1);
    EXPECT_EQ(missing.Still, nullptr) << "MISSING.PCX is not there either";
    MSVQAnim intro("INTRO.VQA", AlternateSurface, nullptr, false);
    ASSERT_NE(intro.Movie, nullptr);
    // INTRO.VQA did open, so its movie is taken away by hand to get an animation with a still and
    // no movie. The pointer is cleared because Advance must not meet the freed object.
    delete intro.Movie;
    intro.Movie = nullptr;
    EXPECT_TRUE(intro.Advance(HiddenSurface, changed));
    EXPECT_EQ(changed, (Rect{0, 0, 16, 16}));
    EXPECT_EQ(AlternateSurface->Get_Pixel({15, 15}), 0x1111);
}

TEST_F(Movies, ThePlainMovieIsCentredOnBothSurfacesAndEndsOnItsStill) {
    BSurface movie_surface(1024, 768, 2);
    movie_surface.Fill(0);
    Put_Picture("BRIEF.PCX", 800, 600, 0x2222);
    DSurface* const saved = AlternateSurface;
    AlternateSurface = new DSurface(1024, 768, true);
    AlternateSurface->Fill(0);
    {
        MSVQAnim anim("BRIEF.VQA", &movie_surface, nullptr, false);
        ASSERT_NE(anim.Movie, nullptr);
        // The 640 x 400 movie in the 1024 x 768 surface: (1024 - 640) / 2 = 192 and (768 - 400) /
        // 2 = 184.
        EXPECT_EQ(anim.Movie->SourceRect, (Rect{192, 184, 640, 400}));
        // The display rectangle centres on the hidden surface (320 x 200 here).
        EXPECT_EQ(anim.Movie->DestRect, (Rect{-160, -100, 640, 400}));
        // The movie is larger than the hidden surface, so its corner goes negative, (320 - 640) /
        // 2 = -160, and Get_Rect reports it unclipped.
        EXPECT_EQ(anim.Get_Rect(), anim.Movie->DestRect);
        EXPECT_FALSE(anim.Active);
        ASSERT_NE(anim.Still, nullptr);
    }
    {
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        MSVQAnim anim("BRIEF.VQA", AlternateSurface, nullptr, Rect{10, 20, 800, 600}, false);
        ASSERT_NE(anim.Movie, nullptr);
        // At 800 x 600 the source corner moves to (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84,
        // while the display rectangle is the one given.
        EXPECT_EQ(anim.Movie->SourceRect, (Rect{112, 84, 800, 600}));
        EXPECT_EQ(anim.Movie->DestRect, (Rect{10, 20, 800, 600}));
        // Each pair is one step of the movie: whether a new frame came, then whether the movie
        // ended.
        record().steps = {{false, false}, {true, false}, {false, true}};
        // Starts out valid, so the check below proves that Advance clears it when no frame came.
        Rect changed{1, 1, 1, 1};
        EXPECT_FALSE(anim.Advance(HiddenSurface, changed));
        EXPECT_FALSE(changed.Is_Valid()) << "no new frame: nothing changed";
        EXPECT_FALSE(anim.Advance(HiddenSurface, changed));
        EXPECT_EQ(changed, (Rect{10, 20, 800, 600}));
        EXPECT_EQ(AlternateSurface->Get_Pixel({112, 84}), 0x1234) << "the frame decoded in the movie surface";
        EXPECT_EQ(HiddenSurface->Get_Pixel({10, 20}), 0x1234) << "and copied to the display rectangle";
        EXPECT_TRUE(anim.Advance(HiddenSurface, changed)) << "the movie ended: finished, not kept";
        EXPECT_EQ(changed, (Rect{10, 20, 800, 600}));
        EXPECT_EQ(AlternateSurface->Get_Pixel({112, 84}), 0x2222) << "the still replaced the last frame";
        // The still's last pixel: 112 + 800 - 1 = 911 and 84 + 600 - 1 = 683.
        EXPECT_EQ(AlternateSurface->Get_Pixel({911, 683}), 0x2222);
        EXPECT_EQ(HiddenSurface->Get_Pixel({10, 20}), 0x2222);
        EXPECT_TRUE(anim.Has_Finished());
        // Wiped first, so that the still's colour can only come from Restore, which is handed an
        // empty area.
        AlternateSurface->Fill(0);
        Rect area{};
        anim.Restore(area);
        EXPECT_EQ(AlternateSurface->Get_Pixel({112, 84}), 0x2222) << "restored into the background";
    }
    // The video mode is global and would otherwise reach into later tests.
    VideoModeWidth = 0;
    VideoModeHeight = 0;
    delete AlternateSurface;
    AlternateSurface = saved;
}

TEST_F(Movies, ABinkAnimationCopiesItsRectangleWhateverTheArea) {
    AlternateSurface->Fill(0);
    AlternateSurface->Fill_Rect({40, 30, 20, 10}, 0x3333);
    HiddenSurface->Fill(0);
#if TV2_EDITION_QM
    // The editions differ in the second argument, a number here and the surface in the other
    // branch; the checks below hold for both.
    MSBinkAnim anim("", 0, nullptr, Rect{40, 30, 20, 10}, false);
#else
    MSBinkAnim anim("", AlternateSurface, nullptr, Rect{40, 30, 20, 10}, false);
#endif
    EXPECT_EQ(anim.Movie, nullptr);
    EXPECT_EQ(anim.X, 40);
    EXPECT_EQ(anim.Y, 30);
    // Does not touch the animation's rectangle, which Redraw copies from the background
    // nevertheless.
    Rect const elsewhere{200, 150, 5, 5};
    anim.Redraw(HiddenSurface, &elsewhere);
    EXPECT_EQ(HiddenSurface->Get_Pixel({40, 30}), 0x3333);
    // The rectangle's last pixel: 40 + 20 - 1 = 59 and 30 + 10 - 1 = 39.
    EXPECT_EQ(HiddenSurface->Get_Pixel({59, 39}), 0x3333);
    EXPECT_EQ(HiddenSurface->Get_Pixel({60, 39}), 0);
    Rect changed;
    EXPECT_FALSE(anim.Advance(nullptr, changed)) << "no surface: nothing happens";
    EXPECT_TRUE(anim.Advance(HiddenSurface, changed)) << "no movie: finished on its first step";
    EXPECT_TRUE(anim.Has_Finished());
    EXPECT_EQ(anim.Get_Rect(), (Rect{40, 30, 20, 10}));
}

} // namespace
