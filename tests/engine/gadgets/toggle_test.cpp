// Toggle buttons through the input walk, and shape buttons' frames, surfaces and flashing, drawn
// on 16-bit memory surfaces from a generated five-frame set.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/point.h"
#include "game/init.h"
#include "gadgets/toggle.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "tests/engine/gadgets/gadget_fixture.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/shape_files.h"

namespace gadget_toggle_test {

using gadget_stage::Stage;

using Toggles = Stage;

// Press inside, then the pointer's path, then the release point.
TEST_F(Toggles, AClickCountsOnlyWhenReleasedOverTheButton) {
    // The button covers x from 10 to 29, so 15 is over it and 200 is off it. In "flip: out and
    // back in" the pointer leaves to 200 and returns to 15 before the release, and the click still
    // counts: the state flips to on. Released at 200 instead, the state stays as it was and Input
    // gives 0x0801, as it does for a release that had no press.
    struct Case {
        char const* what;
        int type;
        bool on_before;
        int out_x;    // where the pointer goes while held
        int back_x;   // where it is when released
        unsigned key; // the release frame's key
        bool on_after;
    } const cases[] = {
        {"push: click", ToggleClass::TOGGLE_PUSH, false, 15, 15, 0x8003, false},
        {"flip: click", ToggleClass::TOGGLE_FLIP, false, 15, 15, 0x8003, true},
        {"flip: out and released out", ToggleClass::TOGGLE_FLIP, false, 200, 200, 0x0801, false},
        {"flip: out and back in", ToggleClass::TOGGLE_FLIP, false, 200, 15, 0x8003, true},
        {"flip: on, click", ToggleClass::TOGGLE_FLIP, true, 15, 15, 0x8003, false},
        {"set: on stays on and reports", ToggleClass::TOGGLE_SET, true, 15, 15, 0x8003, true},
    };
    // A new button is built for each row, so no pressed or on state carries over from the row
    // before.
    for (Case const& c : cases) {
        ToggleClass button(3, 10, 10, 20, 20);
        button.ToggleType = c.type;
        button.IsOn = c.on_before;
        Press(KN_LMOUSE, 15, 15);
        EXPECT_EQ(unsigned(button.Input()), 0u) << c.what; // a press never reports
        EXPECT_TRUE(button.IsPressed) << c.what;
        // Input has to run after each step, since it is what updates IsPressed: true while the
        // held pointer is at 15, false once it is at 200.
        Move(c.out_x, 15);
        button.Input();
        EXPECT_EQ(button.IsPressed, c.out_x == 15) << c.what;
        Move(c.back_x, 15);
        button.Input();
        Release(KN_LMOUSE, c.back_x, 15);
        EXPECT_EQ(unsigned(button.Input()), c.key) << c.what;
        EXPECT_EQ(button.IsOn, c.on_after) << c.what;
        EXPECT_FALSE(button.IsPressed) << c.what;
        // StuckOn is shared by all gadgets and the button ends with this round of the loop, so a
        // pointer left there would outlive what it points to.
        EXPECT_EQ(GadgetClass::StuckOn, nullptr) << c.what;
        Reset_Gadget_State();
    }
}

TEST_F(Toggles, APressReportsNothingEvenWithAPeer) {
    // Records the flags of each call in order, so the test can check both how often the peer was
    // told and with what. It is declared before the button and so outlives it.
    struct Listener : GadgetClass {
        void Peer_To_Peer(unsigned flags, KeyNumType&, ControlClass&) override { seen.push_back(flags); }
        std::vector<unsigned> seen;
    } listener;
    ToggleClass button(4, 0, 0, 10, 10);
    button.Make_Peer(listener);
    Press(KN_LMOUSE, 5, 5);
    EXPECT_EQ(unsigned(button.Input()), 0u);
    // The peer hears the press with its press bits taken away.
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0], 0u);
}

// A release with no press before it is no click at all.
TEST_F(Toggles, AReleaseWithoutAPressIsStripped) {
    // Same release point as a good click, but no press came first: the state stays off and the
    // result is 0x0801, not a button's own key.
    ToggleClass button(6, 0, 0, 10, 10);
    Release(KN_LMOUSE, 5, 5);
    EXPECT_EQ(unsigned(button.Input()), 0x0801u);
    EXPECT_FALSE(button.IsOn);
}

TEST_F(Toggles, TurnOnAndOffFlagARedraw) {
    ToggleClass button(1, 0, 0, 1, 1);
    button.Turn_On();
    EXPECT_TRUE(button.IsOn);
    EXPECT_TRUE(button.IsToRedraw);
    // Cleared by hand, so that the flag seen after Turn_Off can only have been set by Turn_Off.
    button.IsToRedraw = false;
    button.Turn_Off();
    EXPECT_FALSE(button.IsOn);
    EXPECT_TRUE(button.IsToRedraw);
}

// Width and height differ, so a swap of the two would show in the size checks.
constexpr int W = 12, H = 9;

// Five solid frames, each its own ink.
std::vector<uint8_t> Five_Frames() {
    // Inks run 20, 60, 100, 140, 180. None is 0, the value the surfaces are cleared to, and all
    // fit in a byte.
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 5; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = W;
        frame.height = H;
        frame.pixels.assign(size_t(W * H), uint8_t(20 + 40 * f));
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(W, H, frames);
}

// Gives each index its own colour, so two frames cannot look alike: index 20 becomes (20, 235, 10)
// and index 60 becomes (60, 195, 30).
PaletteClass Ramp() {
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>(i / 2));
    return palette;
}

// Puts its own surfaces, drawer and view into the globals that shape buttons draw through, and
// restores the old values afterwards. A test that builds a button gets these without passing them
// in.
struct ShapeButtons : Stage {
    void SetUp() override {
        Stage::SetUp();
        file = Five_Frames();
        saved_logical = LogicalSurface;
        saved_sidebar = SidebarSurface;
        saved_drawer = NormalDrawer;
        saved_visible = VisibleRect;
        saved_dd = DirectDrawObject;
        saved_focus = GameInFocus;
        // The fake has to be in place before the DSurface below is created. The focus flag is set
        // with it.
        DirectDrawObject = &dd;
        GameInFocus = true;
        logical = std::make_unique<BSurface>(120, 80, 2);
        sidebar = std::make_unique<DSurface>(120, 80, true);
        reference = std::make_unique<BSurface>(120, 80, 2);
        // The converter takes the logical surface by reference, so that surface must exist first.
        // The same drawer serves all three surfaces, as they share a 16-bit pixel size.
        drawer = std::make_unique<ConvertClass>(palette, palette, *logical, 1, false);
        LogicalSurface = logical.get();
        SidebarSurface = sidebar.get();
        NormalDrawer = drawer.get();
        VisibleRect = TRect<int>(0, 0, 120, 80);
        for (Surface* s : {static_cast<Surface*>(logical.get()), static_cast<Surface*>(sidebar.get()),
                           static_cast<Surface*>(reference.get())})
            s->Fill(0);
    }
    void TearDown() override {
        LogicalSurface = saved_logical;
        SidebarSurface = saved_sidebar;
        NormalDrawer = saved_drawer;
        VisibleRect = saved_visible;
        // The sidebar surface goes while the fake is still the current DirectDraw object;
        // restoring the pointer first would release it under a different one.
        sidebar.reset();
        DirectDrawObject = saved_dd;
        GameInFocus = saved_focus;
        Stage::TearDown();
    }
    // A view into the bytes of file, not a copy. Buttons keep this pointer, so file must not be
    // resized while one of them lives, and no button may be told that it owns the set.
    ShapeSet const* Set() const { return reinterpret_cast<ShapeSet const*>(file.data()); }
    // The frame drawn straight at the point on the reference surface.
    void Expect_Frame(Surface& surface, int frame, Point2D at) {
        // Clearing first leaves only the wanted frame on the reference. All 120 x 80 pixels are
        // then compared, so paint outside the frame's box is caught as well as a wrong frame
        // inside it.
        reference->Fill(0);
        Draw_Shape(*reference, *drawer, Set(), frame, at, reference->Get_Rect(), SHAPE_FLAG_NORMAL);
        // Counted, so that a wrong frame gives one failure and not up to 9600.
        int differ = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) differ += surface.Get_Pixel({x, y}) != reference->Get_Pixel({x, y});
        EXPECT_EQ(differ, 0) << "frame " << frame;
        // Two blank surfaces would also be equal; this proves that the reference really holds a
        // frame at the point.
        EXPECT_NE(reference->Get_Pixel(at), 0);
    }

    // Declared before the surfaces, so it is destroyed after them.
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false;
    PaletteClass palette = Ramp();
    std::vector<uint8_t> file;
    std::unique_ptr<BSurface> logical;
    std::unique_ptr<DSurface> sidebar;
    std::unique_ptr<BSurface> reference;
    std::unique_ptr<ConvertClass> drawer;
    Surface* saved_logical = nullptr;
    DSurface* saved_sidebar = nullptr;
    ConvertClass* saved_drawer = nullptr;
    TRect<int> saved_visible;
};

TEST_F(ShapeButtons, TheFrameFollowsTheStateAndTheFlash) {
    // Disabled wins over everything: its rows set on and flash too and still give frame 2. Without
    // reflects, pressed picks 0 or 1. With reflects, pressed is ignored and on picks 0 or 1, while
    // the flash phase moves the pair up by three: off gives 3, on gives 4.
    struct Case {
        char const* what;
        bool disabled, reflects, pressed, on, flash;
        int frame;
    } const cases[] = {
        {"normal", false, false, false, false, false, 0},
        {"pressed", false, false, true, false, false, 1},
        {"disabled", true, false, true, true, true, 2},
        {"reflects: off", false, true, true, false, false, 0},
        {"reflects: on", false, true, false, true, false, 1},
        {"reflects: off, flash", false, true, false, false, true, 3},
        {"reflects: on, flash", false, true, false, true, true, 4},
        {"reflects, disabled", true, true, false, true, true, 2},
    };
    for (Case const& c : cases) {
        ShapeButtonClass button(1, Set(), 30, 20);
        button.IsDisabled = c.disabled;
        button.ReflectsOnState = c.reflects;
        button.IsPressed = c.pressed;
        button.IsOn = c.on;
        button.IsFlashOnState = c.flash;
        // Blank again for each row, so the comparison sees only what this button drew.
        logical->Fill(0);
        EXPECT_TRUE(button.Draw_Me(true)) << c.what;
        EXPECT_TRUE(button.IsDrawn) << c.what;
        EXPECT_EQ(button.Frame(), c.frame) << c.what;
        Expect_Frame(*logical, c.frame, Point2D{30, 20});
    }
}

TEST_F(ShapeButtons, TheSidebarButtonDrawsOnTheSidebarAtItsOffset) {
    ShapeButtonClass button(1, Set(), 30, 20);
    button.DrawToSidebar = true;
    button.DrawOffset = Point2D{7, -3};
    EXPECT_TRUE(button.Draw_Me(true));
    // The offset is added to the button's position: 30 + 7 = 37 and 20 - 3 = 17.
    Expect_Frame(*sidebar, 0, Point2D{37, 17});
    // The same point on the logical surface stays blank, so the button drew on the sidebar instead
    // of on both.
    EXPECT_EQ(logical->Get_Pixel({37, 17}), 0);
    // Unflagged and unforced, nothing is drawn.
    EXPECT_FALSE(button.Draw_Me(false));
}

TEST_F(ShapeButtons, TheSizeComesFromTheSetUnlessGiven) {
    ShapeButtonClass plain(1, Set(), 0, 0);
    EXPECT_EQ(plain.Width, W);
    EXPECT_EQ(plain.Height, H);
    // Each size is settled by itself: the width 40 is given and kept, the height 0 is filled from
    // the set, 9.
    plain.Set_Shape(Set(), 40, 0);
    EXPECT_EQ(plain.Width, 40);
    EXPECT_EQ(plain.Height, H);
    plain.Set_Shape(nullptr, 0, 0);
    EXPECT_EQ(plain.Width, 0);
    EXPECT_EQ(plain.Height, 0);
    EXPECT_FALSE(plain.Draw_Me(true));
    ShapeButtonClass none;
    EXPECT_EQ(none.Shapes, nullptr);
    EXPECT_EQ(none.Drawer, NormalDrawer);
    EXPECT_FALSE(none.Draw_Me(true));
}

// An owned set is freed once, by whichever of ClearShape, Set_Shape and the destructor comes
// first; the sanitizer sees a second free or a leak.
TEST_F(ShapeButtons, AnOwnedSetIsFreedOnce) {
    // Copies the bytes to a heap block that a button can own; the block inside file belongs to the
    // vector and must not be handed over. Ownership passes only with SetLoadedStatus(true).
    auto owned_copy = [&] {
        char* block = new char[file.size()];
        std::copy(file.begin(), file.end(), block);
        return reinterpret_cast<ShapeSet const*>(block);
    };
    {
        ShapeButtonClass button(1, owned_copy(), 0, 0);
        button.SetLoadedStatus(true);
        button.ClearShape();
        EXPECT_EQ(button.Shapes, nullptr);
        EXPECT_FALSE(button.IsShapeOwned);
        EXPECT_EQ(button.Width, 0);
    }
    {
        ShapeButtonClass button(1, owned_copy(), 0, 0);
        button.SetLoadedStatus(true);
        button.Set_Shape(Set()); // not owned: the destructor must leave it
        EXPECT_FALSE(button.IsShapeOwned);
        EXPECT_EQ(button.Width, W);
    }
    {
        // No expectation here: the destructor alone has to free the block at the end of the scope.
        ShapeButtonClass button(1, owned_copy(), 0, 0);
        button.SetLoadedStatus(true);
    }
    // ClearShape acts only on an owned set, so a borrowed one keeps its pointer.
    ShapeButtonClass kept(1, Set(), 0, 0);
    kept.ClearShape();
    EXPECT_EQ(kept.Shapes, Set());
}

TEST_F(ShapeButtons, FlashingChangesPhaseAfterRatePlusDelayThenEveryRate) {
    ShapeButtonClass button(1, Set(), 0, 0);
    EXPECT_FALSE(button.StopFlashing());
    EXPECT_TRUE(button.StartFlashing(10, 5, false));
    // A second start is refused while flashing, and the first call's rate of 10 stays in force.
    EXPECT_FALSE(button.StartFlashing(3, 0, true));
    EXPECT_EQ(button.FlashRate, 10);
    EXPECT_TRUE(button.IsFlashing());
    std::vector<int> changes;
    for (int frame = 1; frame <= 40; ++frame) {
        if (button.AI()) changes.push_back(frame);
    }
    // The first change comes at 10 + 5 = 15, then one every 10 frames: 25 and 35. The next would
    // be 45, past the loop's 40.
    EXPECT_EQ(changes, std::vector<int>({15, 25, 35}));
    EXPECT_TRUE(button.IsFlashOn()); // three flips from off
    EXPECT_TRUE(button.StopFlashing());
    EXPECT_FALSE(button.IsFlashing());
    EXPECT_FALSE(button.IsFlashOn());
    EXPECT_FALSE(button.AI());
}

TEST_F(ShapeButtons, ADisabledFlashingButtonStops) {
    ShapeButtonClass button(1, Set(), 0, 0);
    button.StartFlashing(4, 0, true);
    button.Disable();
    // The start was in the on phase, so stopping turns the flash off. That is a visible change,
    // and AI reports it once; the next call has nothing left to change.
    EXPECT_TRUE(button.AI());
    EXPECT_FALSE(button.IsFlashing());
    EXPECT_FALSE(button.IsFlashOn());
    EXPECT_FALSE(button.AI());
}

} // namespace gadget_toggle_test
