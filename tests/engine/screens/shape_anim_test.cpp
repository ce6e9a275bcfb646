// The shape animations: frames played, looped and centred, the fade's stages, the overlay that
// settles into the background, inactive ones, missing files, and the palette drawer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "screens/msanim.h"
#include "screens/msengine.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/palette_files.h"

namespace {

using screentest::Flags_Drawn;
using screentest::Frames_Drawn;
using screentest::record;
using Rect = TRect<int>;

class ShapeAnims : public screentest::Stage {
public:
    // The base comes first: the drawer is built for the hidden surface, and Put_Shape writes to
    // the game folder, both of which it creates.
    void SetUp() override {
        Stage::SetUp();
        // Every entry differs, so a wrong index shows as a wrong colour. The blue wraps at 8 bits:
        // entry 37 gets 259 - 256 = 3.
        for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
        drawer = std::make_unique<ConvertClass>(palette, palette, *HiddenSurface, 1, false);
        // Background and screen start with the same near-black, 1, 2, 1 in 5-6-5. An erased pixel
        // must read 0x0841 again, and the bright green of the low palette entries can't be
        // mistaken for it.
        AlternateSurface->Fill(0x0841);
        HiddenSurface->Fill(0x0841);
        Put_Shape("FOUR.SHP", 4, 10, 8);
    }
    void TearDown() override {
        // The drawer was built from the hidden surface, so it goes before the base deletes that.
        drawer.reset();
        Stage::TearDown();
    }
    PaletteClass palette;
    std::unique_ptr<ConvertClass> drawer;
};

TEST_F(ShapeAnims, FourFramesPlayOnceAndTheLastStepErases) {
    MSShapeAnim anim("FOUR.SHP", 30, 20, drawer.get(), 0, false, ShapeFlags_Type(0));
    EXPECT_EQ(anim.StopFrame, 3u);
    record().on = true;
    anim.Redraw(HiddenSurface, nullptr);
    Rect changed;
    // Redraw has shown frame 0, so these steps draw 1, 2 and 3. The fourth Advance draws no frame
    // but still reports the area, because the erasure has to reach the screen too.
    for (int step = 1; step <= 3; ++step) {
        EXPECT_FALSE(anim.Advance(HiddenSurface, changed)) << step;
        EXPECT_EQ(changed, (Rect{30, 20, 10, 8})) << step;
    }
    int const shown = HiddenSurface->Get_Pixel({31, 21});
    EXPECT_NE(shown, 0x0841);
    EXPECT_TRUE(anim.Advance(HiddenSurface, changed));
    record().on = false;
    EXPECT_EQ(Frames_Drawn(), (std::vector<int>{0, 1, 2, 3}));
    // The animation was given no flags, so the 0x400 is its own addition.
    for (unsigned f : Flags_Drawn()) EXPECT_EQ(f, 0x400u);
    EXPECT_EQ(changed, (Rect{30, 20, 10, 8}));
    EXPECT_EQ(HiddenSurface->Get_Pixel({31, 21}), 0x0841) << "the last frame is erased from the background";
}

TEST_F(ShapeAnims, ThroughTheEngineTheRedrawShowsFrameZeroFirst) {
    MSEngine engine;
    engine.Add_Animation(new MSShapeAnim("FOUR.SHP", 30, 20, drawer.get(), 0, false, ShapeFlags_Type(0)));
    SurfacesRestored = true;
    record().on = true;
    // Four advances cover four frames and the finishing step, which draws nothing. The first one
    // must therefore both redraw frame 0 and step to frame 1.
    for (int frame = 0; frame < 4; ++frame) engine.Advance(HiddenSurface);
    record().on = false;
    EXPECT_EQ(Frames_Drawn(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(engine.Anims.Count(), 0) << "the fourth step finished it";
}

TEST_F(ShapeAnims, ALoopReturnsToItsStartFrame) {
    MSShapeAnim anim("FOUR.SHP", 0, 0, drawer.get(), 0, true, ShapeFlags_Type(0));
    // Moves the point the loop returns to, not the current frame: the first pass still goes on
    // from frame 0 to 1, and only after frame 3 does it return to 2.
    anim.Set_Start_Frame(2);
    record().on = true;
    Rect changed;
    for (int step = 0; step < 6; ++step) EXPECT_FALSE(anim.Advance(HiddenSurface, changed));
    EXPECT_EQ(Frames_Drawn(), (std::vector<int>{1, 2, 3, 2, 3, 2}));
    // The setters hold their value to the last frame of the file, so 99, 4 and 7 all become 3.
    anim.Set_Stop_Frame(99);
    EXPECT_EQ(anim.StopFrame, 3u);
    anim.Set_Start_Frame(4);
    EXPECT_EQ(anim.StartFrame, 3u);
    anim.Set_Frame(7);
    EXPECT_EQ(anim.Frame, 3u);
}

TEST_F(ShapeAnims, SetFrameRestoresTheOldAreaWhenTheRectangleMoves) {
    // A second file whose frames lie in different places.
    std::vector<fixtures::ShapeFrame> frames(2);
    // Frame 0 covers columns 0 to 3 and frame 1 columns 20 to 23, so the two share no pixel and
    // drawing frame 1 could not hide a leftover of frame 0.
    frames[0] = {0, 0, 4, 4, std::vector<uint8_t>(16, 5)};
    frames[1] = {20, 0, 4, 4, std::vector<uint8_t>(16, 6)};
    Put("MOVE.SHP", fixtures::make_shape_file(30, 10, frames));
    MSShapeAnim anim("MOVE.SHP", 0, 0, drawer.get(), 0, false, ShapeFlags_Type(0));
    anim.Redraw(HiddenSurface, nullptr);
    ASSERT_NE(HiddenSurface->Get_Pixel({1, 1}), 0x0841);
    // No surface is passed: Set_Frame itself restores the old area on the hidden surface.
    anim.Set_Frame(1);
    EXPECT_EQ(HiddenSurface->Get_Pixel({1, 1}), 0x0841);
    EXPECT_EQ(anim.Get_Rect(), (Rect{20, 0, 4, 4}));
}

TEST_F(ShapeAnims, ACentredShapeUsesTheWholeShapesSize) {
    std::vector<fixtures::ShapeFrame> frames(1);
    frames[0] = {0, 0, 60, 40, std::vector<uint8_t>(2400, 3)};
    Put("CENTRE.SHP", fixtures::make_shape_file(60, 40, frames));
    MSShapeAnim anim("CENTRE.SHP", 100, 100, drawer.get(), 0, false, SHAPE_FLAG_CENTER);
    // The point is the centre: 100 - 60 / 2 is 70 and 100 - 40 / 2 is 80. The last pixel covered
    // is then 129, 119, and the checks below look at both sides of the left and right edges.
    EXPECT_EQ(anim.Get_Rect(), (Rect{70, 80, 60, 40}));
    anim.Redraw(HiddenSurface, nullptr);
    EXPECT_NE(HiddenSurface->Get_Pixel({70, 80}), 0x0841);
    EXPECT_NE(HiddenSurface->Get_Pixel({129, 119}), 0x0841);
    EXPECT_EQ(HiddenSurface->Get_Pixel({69, 80}), 0x0841);
    EXPECT_EQ(HiddenSurface->Get_Pixel({130, 119}), 0x0841);
}

TEST_F(ShapeAnims, TheFadeTableAndAFadesFlagsByStep) {
    // The stages differ in their low bits, 6, 4, 2 and 0, over a constant 0x400.
    EXPECT_EQ(unsigned(FadeStages[0]), 0x406u);
    EXPECT_EQ(unsigned(FadeStages[1]), 0x404u);
    EXPECT_EQ(unsigned(FadeStages[2]), 0x402u);
    EXPECT_EQ(unsigned(FadeStages[3]), 0x400u);
    Put_Shape("SIX.SHP", 6, 10, 8);
    MSEngine engine;
    engine.Add_Animation(
        new MSFadeAnim("SIX.SHP", 10, 10, drawer.get(), 0, ShapeFlags_Type(0), &engine.Anims));
    SurfacesRestored = true;
    record().on = true;
    for (int frame = 0; frame < 6; ++frame) engine.Advance(HiddenSurface);
    record().on = false;
    EXPECT_EQ(Frames_Drawn(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Each step takes the next stage until the table ends: frames 0 to 3 use its four entries, and
    // frames 4 and 5 stay on the last.
    EXPECT_EQ(Flags_Drawn(), (std::vector<unsigned>{0x406, 0x404, 0x402, 0x400, 0x400, 0x400}));
    EXPECT_EQ(engine.Anims.Count(), 0) << "one pass, then finished";
}

TEST_F(ShapeAnims, AFadeRedrawsItsNeighboursUnderTheErasedFrame) {
    MSEngine engine;
    // The delay of 1000 keeps this shape from stepping again in the second Advance, so a draw of
    // it there must come from the fade. It covers columns 12 to 21 and the fade 10 to 19, so they
    // overlap.
    auto* under = new MSShapeAnim("FOUR.SHP", 12, 10, drawer.get(), 1000, false, ShapeFlags_Type(0));
    engine.Add_Animation(under);
    engine.Add_Animation(
        new MSFadeAnim("FOUR.SHP", 10, 10, drawer.get(), 0, ShapeFlags_Type(0), &engine.Anims));
    engine.Add_Animation(new MSShapeAnim("FOUR.SHP", 200, 10, drawer.get(), 1000, false, ShapeFlags_Type(0)));
    SurfacesRestored = true;
    // Takes the full redraw, which draws all three, out of the way before recording starts.
    engine.Advance(HiddenSurface);
    record().on = true;
    engine.Advance(HiddenSurface);
    record().on = false;
    // The first one lies under the fade's area and is drawn again; the far one is not.
    ASSERT_EQ(record().drawn.size(), 2u);
    EXPECT_EQ(record().drawn[0].at, (Point2D{12, 10}));
    EXPECT_EQ(record().drawn[1].at, (Point2D{10, 10}));
}

TEST_F(ShapeAnims, AnOverlayFadesInAndSettlesIntoTheBackground) {
    Put_Shape("OVER.SHP", 3, 10, 8);
    MSOverlayAnim idle("OVER.SHP", 50, 50, drawer.get(), 0, nullptr, true, 0, false);
    // Starts as a valid rectangle, so the check below proves that an idle Advance empties it
    // rather than leaves it alone.
    Rect changed{1, 1, 1, 1};
    record().on = true;
    EXPECT_FALSE(idle.Advance(HiddenSurface, changed));
    EXPECT_FALSE(changed.Is_Valid());
    EXPECT_TRUE(record().drawn.empty());
    EXPECT_TRUE(idle.Has_Finished());

    // Choosing a frame starts the fade: one step for each of the four stages, all with frame 1.
    idle.Set_Frame(1);
    EXPECT_FALSE(idle.Has_Finished());
    for (int step = 0; step < 4; ++step) {
        EXPECT_FALSE(idle.Advance(HiddenSurface, changed)) << step;
        EXPECT_EQ(changed, (Rect{50, 50, 10, 8}));
    }
    EXPECT_TRUE(idle.Has_Finished());
    EXPECT_FALSE(idle.Advance(HiddenSurface, changed));
    EXPECT_FALSE(changed.Is_Valid()) << "faded in: nothing left to step";
    record().on = false;
    // Five draws from four steps: the last stage is drawn once more, onto the background surface,
    // which is how the overlay stays after it has finished.
    std::vector<unsigned> const flags = {0x406, 0x404, 0x402, 0x400, 0x400};
    EXPECT_EQ(Flags_Drawn(), flags);
    ASSERT_EQ(record().drawn.size(), 5u);
    EXPECT_EQ(record().drawn[4].surface, AlternateSurface);
    for (screentest::Drawn const& d : record().drawn) EXPECT_EQ(d.frame, 1);
    // Restoring its area from the background still shows it.
    HiddenSurface->Fill(0);
    MS_Restore_Area(HiddenSurface, {50, 50, 10, 8});
    int const pixel = HiddenSurface->Get_Pixel({51, 51});
    EXPECT_NE(pixel, 0);
    EXPECT_NE(pixel, 0x0841);
}

TEST_F(ShapeAnims, AnOverlayNotKeptGoesAfterItsFirstDrawnStep) {
    Put_Shape("OVER.SHP", 3, 10, 8);
    MSEngine engine;
    // The false after the list is the difference from the kept overlays in the other cases.
    // SurfacesRestored is still false from SetUp, so the single Advance below is a plain step
    // without a full redraw.
    engine.Add_Animation(
        new MSOverlayAnim("OVER.SHP", 50, 50, drawer.get(), 0, &engine.Anims, false, 2, true));
    engine.Advance(HiddenSurface);
    EXPECT_EQ(engine.Anims.Count(), 0);
}

TEST_F(ShapeAnims, InactiveShapesRestButAnInactiveFadeStillRedraws) {
    MSShapeAnim shape("FOUR.SHP", 0, 0, drawer.get(), 0, false, ShapeFlags_Type(0));
    MSFadeAnim fade("FOUR.SHP", 40, 0, drawer.get(), 0, ShapeFlags_Type(0), nullptr);
    MSOverlayAnim overlay("FOUR.SHP", 80, 0, drawer.get(), 0, nullptr, true, 0, true);
    shape.Set_Active(false);
    fade.Set_Active(false);
    overlay.Set_Active(false);
    record().on = true;
    Rect changed;
    // Through the base class all three get the same calls. Advance must leave the area empty for
    // each, while Redraw differs: the fade alone draws.
    for (MSAnim* a : std::vector<MSAnim*>{&shape, &fade, &overlay}) {
        EXPECT_FALSE(a->Advance(HiddenSurface, changed));
        EXPECT_FALSE(changed.Is_Valid());
        a->Redraw(HiddenSurface, nullptr);
    }
    record().on = false;
    ASSERT_EQ(record().drawn.size(), 1u);
    EXPECT_EQ(record().drawn[0].at, (Point2D{40, 0})) << "only the fade";
    EXPECT_EQ(shape.Frame, 0u);
    EXPECT_TRUE(overlay.Has_Finished()) << "an inactive overlay counts as finished";
}

TEST_F(ShapeAnims, RedrawWithAnAreaDrawsOnlyWhereItMeetsTheShape) {
    MSShapeAnim anim("FOUR.SHP", 30, 20, drawer.get(), 0, false, ShapeFlags_Type(0));
    record().on = true;
    // The shape covers columns 30 to 39 and rows 20 to 27. `apart` begins one column past it,
    // `meets` shares the single pixel 39, 27, and `empty` lies inside but has no size, so it
    // counts as no contact.
    Rect const apart{40, 20, 5, 5}, meets{39, 27, 5, 5}, empty{31, 21, 0, 0};
    anim.Redraw(HiddenSurface, &apart);
    anim.Redraw(HiddenSurface, &empty);
    EXPECT_TRUE(record().drawn.empty());
    anim.Redraw(HiddenSurface, &meets);
    EXPECT_EQ(record().drawn.size(), 1u);
}

TEST_F(ShapeAnims, AMissingShapeHasNoFramesAndFinishesOnItsFirstStep) {
    // The message is written while the animations are constructed, so the capture surrounds just
    // that.
    testing::internal::CaptureStderr();
    // It is asked to loop with a delay of 5, and still finishes on its first step, as there is no
    // frame to return to.
    MSShapeAnim shape("NOSUCH.SHP", 10, 10, drawer.get(), 5, true, ShapeFlags_Type(0));
    MSFadeAnim fade("NOSUCH.SHP", 10, 10, drawer.get(), 0, ShapeFlags_Type(0), nullptr);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("screens: shape NOSUCH.SHP is not available"), std::string::npos) << log;
    EXPECT_FALSE(shape.Get_Rect().Is_Valid());
    Rect changed;
    EXPECT_TRUE(shape.Advance(HiddenSurface, changed)) << "the first step is due at once";
    EXPECT_FALSE(changed.Is_Valid());
    EXPECT_TRUE(fade.Advance(HiddenSurface, changed));
    // Has no expectation of its own: the check is that it returns without a shape to draw.
    shape.Redraw(HiddenSurface, nullptr);
}

TEST_F(ShapeAnims, CreateDrawerLoadsThePaletteIntoTheGlobalOne) {
    // The palette is global and outlives the case, so it is put back at the end.
    PaletteClass const before = HXPalette;
    // A marker: a failed load, by an empty or an unknown name, must leave the palette as it was.
    HXPalette[0] = RGBClass(1, 2, 3);
    EXPECT_EQ(Create_Drawer(""), nullptr);
    EXPECT_EQ(Create_Drawer("NOSUCH.PAL"), nullptr);
    EXPECT_EQ(HXPalette[0], RGBClass(1, 2, 3));

    std::vector<uint8_t> file = fixtures::palette_file(3);
    // Loading multiplies each byte by four and keeps 8 bits: 63 gives 252 and 32 gives 128, while
    // 64 gives 256, kept as 0, and 65 gives 260, kept as 4.
    file[0] = 63, file[1] = 0, file[2] = 32, file[3] = 64, file[4] = 65;
    Put("SCREEN.PAL", file);
    std::unique_ptr<ConvertClass> made(Create_Drawer("SCREEN.PAL"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(HXPalette[0], RGBClass(252, 0, 128));
    EXPECT_EQ(HXPalette[1].Red, 0) << "64 times 4 kept to 8 bits";
    EXPECT_EQ(HXPalette[1].Green, 4);

    // Four bytes fill entry 0 and the red of entry 1, as 40, 80, 120 and 160. A short file still
    // makes a drawer, and the zeros expected beyond it show that nothing of the previous palette
    // remains.
    Put("SHORT.PAL", {10, 20, 30, 40});
    testing::internal::CaptureStderr();
    std::unique_ptr<ConvertClass> short_one(Create_Drawer("SHORT.PAL"));
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_NE(short_one, nullptr);
    EXPECT_EQ(HXPalette[0], RGBClass(40, 80, 120));
    EXPECT_EQ(HXPalette[1], RGBClass(160, 0, 0));
    EXPECT_EQ(HXPalette[255], RGBClass(0, 0, 0));
    EXPECT_NE(log.find("palette SHORT.PAL holds 4 bytes; the rest is black"), std::string::npos) << log;
    HXPalette = before;
}

} // namespace
