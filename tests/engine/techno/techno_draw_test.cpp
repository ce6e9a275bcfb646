// The shared steps of techno drawing (translucency, tint pulses and depth corrections), the
// order and link lines, and a moving object's special states: parasites, invulnerability,
// selling, crashing, repair-bay demolition and leaving the map.
#include <gtest/gtest.h>

#include <vector>

#include "combat/parasite.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "foundation/random.h"
#include "graphics/palette.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "objects/mission.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/techno/battlefield.h"
#include "triggers/tag.h"
#include "tests/engine/triggers/leaving_team.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// The registration runs while the program's statics are set up, before the tests start. GoogleTest
// takes ownership of the environment, so the pointer must not be deleted here.
auto* const techno_draw_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace techno_draw_test {

// A vehicle whose look to others the test sets, and whose stunning it only counts.
class Shown : public UnitClass {
public:
    using UnitClass::UnitClass;
    // Both arguments are ignored, so a test picks the look outright, without building up the
    // cloaking or ownership that would lead to it.
    VisualType Visual_Character(bool, HouseClass const*) const override { return Look; }
    // The base class is not called, so a stun leaves the unit's links, target and destination as
    // the test set them. The sale test reads the count.
    void Stun() override { ++Stuns; }
    // Answers true without running the vehicle's own idle logic, so this call cannot change a
    // mission that a test has set.
    bool Enter_Idle_Mode(bool, bool) override {
        ++Idles;
        return true;
    }
    VisualType Look = VISUAL_SOLID;
    int Stuns = 0;
    int Idles = 0;
};

// The fixture shared by the drawing and state tests. Tests move Frame by hand, so a timer runs
// down only as far as the test steps it.
struct Drawn : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        // Starting from a frame other than 0 makes a timer's start frame distinguishable from a
        // field still at zero.
        Frame = 1000;
        Announcer().Clear();
    }
    void TearDown() override {
        // The bridge set is a static that outlives the fixture, and some tests set it to 40.
        // Without this the value would leak into the tests that follow.
        IsometricTileTypeClass::BridgeSet = SavedBridgeSet;
        Battlefield::TearDown();
        Frame = 0;
    }
    // The map is a diamond: cells whose coordinates add up to less than 40 lie outside it.
    Shown* Make(int x, int y, HouseClass* house = nullptr, int z = 0) {
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // method that returns a pointer.
        EXPECT_TRUE(Map.Is_Valid(Cell(short(x), short(y))));
        Shown* unit = new Shown(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y, z), DirType{0, 0}));
        return unit;
    }
    // Filled when the fixture is constructed. GoogleTest builds a new fixture for each test, so
    // this holds the value from before the test body changes it.
    int SavedBridgeSet = IsometricTileTypeClass::BridgeSet;
};

TEST_F(Drawn, TheVisualCharacterChoosesTranslucencyAndHiddenDrawsNothing) {
    Shown* unit = Make(25, 25);
    // The voxel answer is the shape answer with 0x2000 added. Removal is not a plain bit mask:
    // VISUAL_HALF gives 0x4, and a remove value of 0x1, which does not overlap it, still brings
    // the result down to 0x0.
    struct Case {
        VisualType look;
        int stage;
        unsigned remove;
        bool drawn;
        unsigned shape;
        unsigned voxel;
    } const cases[] = {
        {VISUAL_SOLID, 0, 0, true, 0x0, 0x2000},   {VISUAL_FAINT, 0, 0, true, 0x2, 0x2002},
        {VISUAL_HALF, 0, 0, true, 0x4, 0x2004},    {VISUAL_SHADOW, 0, 0, true, 0x4, 0x2004},
        {VISUAL_WARP, 0, 0, true, 0xA, 0x200A},    {VISUAL_WARP, 3, 0, true, 0xC, 0x200C},
        {VISUAL_UNSEEN, 0, 0, false, 0, 0},        {VISUAL_HALF, 0, 0x1, true, 0x0, 0x2000},
        {VISUAL_WARP, 3, 0x20, true, 0x0, 0x2000},
    };
    for (Case const& c : cases) {
        unit->Look = c.look;
        unit->CloakStage.Stage = c.stage;
        // The odd starting value shows that the flags were really written. Starting from 0, a call
        // that left them alone would pass the cases that expect 0x0.
        unsigned shape = 0xDEAD;
        unsigned voxel = 0xDEAD;
        EXPECT_EQ(unit->Body_Flags(false, ShapeFlags_Type(c.remove), shape), c.drawn) << int(c.look);
        EXPECT_EQ(unit->Body_Flags(true, ShapeFlags_Type(c.remove), voxel), c.drawn) << int(c.look);
        // For a hidden look the return value is the whole answer, so the flag values are not
        // compared.
        if (!c.drawn) continue;
        EXPECT_EQ(shape, c.shape) << int(c.look) << " stage " << c.stage << " remove " << c.remove;
        EXPECT_EQ(voxel, c.voxel) << int(c.look) << " stage " << c.stage << " remove " << c.remove;
    }
}

// The tint factors worked by hand from the phase tables: (e x intensity) >> 8, never above 2000.
TEST_F(Drawn, TintIntensitiesFollowThePhaseTablesAndNeverPass2000) {
    Shown* unit = Make(25, 25);
    // Phase 5 with 16 frames left shows the sum: the factor is 128 for invulnerability and 320 for
    // the airstrike, so 1000 becomes 128 x 1000 >> 8 = 500 and 320 x 1000 >> 8 = 1250. Phases 0,
    // 10 and 11 hand the intensity back unchanged.
    struct Case {
        int phase;
        int left;
        int intensity;
        int invulnerable;
        int airstrike;
    } const cases[] = {
        {0, 5, 1000, 1000, 1000}, {10, 5, 1000, 1000, 1000}, {1, 3, 1000, 1500, 1500},
        {1, 0, 1000, 2000, 2000}, {2, 0, 600, 1200, 1200},   {3, 8, 1000, 917, 1398},
        {4, 10, 1000, 121, 1843}, {5, 16, 1000, 500, 1250},  {6, 0, 1000, 199, 1000},
        {7, 2, 1000, 1398, 1664}, {9, 20, 1000, 2000, 2000}, {11, 0, 1234, 1234, 1234},
    };
    for (Case const& c : cases) {
        unit->IronTintStage = c.phase;
        // Frame stands still in this test, so the timer's remaining time is exactly the number
        // assigned here.
        unit->IronTintTimer = c.left;
        EXPECT_EQ(unit->GetInvulnerabilityTintIntensity(c.intensity), c.invulnerable) << "phase " << c.phase;
#if TV2_EDITION_QM
        unit->AirstrikeTintStage = c.phase;
        unit->AirstrikeTintTimer = c.left;
        EXPECT_EQ(unit->GetAirstrikeTintIntensity(c.intensity), c.airstrike) << "phase " << c.phase;
        // Phase 0 leaves an intensity unchanged, so with the airstrike pulse back there the
        // combined tint below must equal the invulnerability tint alone.
        unit->AirstrikeTintStage = 0;
#endif
        EXPECT_EQ(unit->GetEffectTintIntensity(c.intensity), c.invulnerable) << "phase " << c.phase;
    }
}

// The invulnerability pulse stepped frame by frame: the phase changes at the waits of its table.
TEST_F(Drawn, TheInvulnerabilityPulseStepsThroughItsTableAndDropsToZeroAfter) {
    Shown* unit = Make(25, 25);
    unit->Update_Iron_Tint();
    EXPECT_EQ(unit->IronTintStage, 0) << "no invulnerability, no pulse";
    unit->IronCurtainTimer = 120;
    std::vector<std::pair<int, int>> changes; // (frame offset, new phase)
    // A copy taken before the stepping starts. Drawing from it later does not advance the
    // scenario's generator, so the two can be compared in both value and position.
    Random2Class expected = Scen->RandomNumber;
    (void)expected;
    int spread = 0;
    int const start = Frame;
    int last = unit->IronTintStage;
    // 140 steps run past the 120 frames of invulnerability, so the drop back to phase 0 falls
    // inside the recording.
    for (int i = 0; i < 140; ++i) {
        unit->Update_Iron_Tint();
        if (unit->IronTintStage != last) {
            changes.emplace_back(Frame - start, unit->IronTintStage);
            // Phase 3 begins with a wait of 20 plus the random spread, so the spread can be read
            // back from the timer's full length at the moment the phase starts.
            if (unit->IronTintStage == 3) spread = unit->IronTintTimer.Delay - 20;
            last = unit->IronTintStage;
        }
        // The frame advances after the update, so a change made in the first pass is recorded at
        // offset 0.
        ++Frame;
    }
#if TV2_EDITION_QM
    EXPECT_EQ(spread, expected(-5, 5)) << "phase 2's wait draws once from the scenario's generator";
    EXPECT_EQ(Scen->RandomNumber.Position, expected.Position) << "and no more";
#else
    EXPECT_EQ(spread, 0);
#endif
    // 0 -> 1 at once, 6 frames to 2, 4 to 3, 20 + spread to 4, 8 to 5, then 16 to the test of
    // 53 frames left (120 - 54 = 66 > 53 goes back to 4), and so on until phase 6.
    int const s = spread;
    // Phase 9's 20 frames end with the invulnerability itself, which drops the pulse to 0.
    std::vector<std::pair<int, int>> const want = {
        {0, 1},      {6, 2},      {10, 3}, {30 + s, 4}, {38 + s, 5}, {54 + s, 4},
        {62 + s, 5}, {78 + s, 6}, {90, 7}, {96, 8},     {100, 9},    {120, 0},
    };
    // The spread of -5 to 5 cannot alter the path. At 54 + s there are 61 to 71 frames left, more
    // than 53, so the pulse goes back to phase 4; at 78 + s there are 37 to 47, so it moves on to
    // phase 6. That phase lasts 12 - s frames and absorbs the spread, which is why the offsets
    // from 90 on carry no s.
    EXPECT_EQ(changes, want);
}

TEST_F(Drawn, TheDirtyRectangleGrowsOnePixelPastAFarEdgeItPushesOut) {
    // An empty rectangle takes over the added one, and an added one of zero width is ignored. In
    // the third case the far edge stays at 20, so the width is 20 - 5 = 15. In the fourth it moves
    // from 20 to 25, and the width is 25 - 10 + 1 = 16.
    struct Case {
        TRect<int> dirty;
        TRect<int> added;
        TRect<int> result;
    } const cases[] = {
        {{0, 0, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {{5, 6, 7, 8}, {1, 1, 0, 3}, {5, 6, 7, 8}},
        {{10, 10, 10, 10}, {5, 8, 4, 4}, {5, 8, 15, 12}},
        {{10, 10, 10, 10}, {15, 15, 10, 10}, {10, 10, 16, 16}},
        {{10, 10, 10, 10}, {12, 12, 2, 2}, {10, 10, 10, 10}},
    };
    for (Case const& c : cases) {
        UnitCompositeDirtyRect = c.dirty;
        TechnoClass::Grow_Composite_Rect(c.added);
        EXPECT_EQ(UnitCompositeDirtyRect.X, c.result.X);
        EXPECT_EQ(UnitCompositeDirtyRect.Y, c.result.Y);
        EXPECT_EQ(UnitCompositeDirtyRect.Width, c.result.Width);
        EXPECT_EQ(UnitCompositeDirtyRect.Height, c.result.Height);
    }
    // The rectangle is a global, so it is emptied here to keep the last case from growing into a
    // later test's result.
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);
}

TEST_F(Drawn, ThePredatorOffsetWrapsAt400WithTheSignOfTheSum) {
    Shown* unit = Make(25, 25);
    unit->ID = 7;
    unit->PredatorPhase = 398.6f;
    EXPECT_EQ(unit->Get_Predator_Offset(), 5);
    unit->ID = 3;
    unit->PredatorPhase = -10.5f;
    EXPECT_EQ(unit->Get_Predator_Offset(), -7);
}

TEST_F(Drawn, DepthFudgesForColumnsCliffsAndBridges) {
    // Column tiles are recognised by their distance from this index. With 40, the tiles 46, 50 and
    // 55 used below lie 6, 10 and 15 past it and count, while 56 lies 16 past it and does not.
    IsometricTileTypeClass::BridgeSet = 40;
    Shown* unit = Make(25, 25);
    EXPECT_EQ(unit->Get_Z_Fudge_Column(), 0) << "no bridge above, no column";
    At(25, 25).Flags |= 0x100;
    EXPECT_TRUE(unit->Is_Z_Fudge_Bridge());
    EXPECT_FALSE(unit->Was_Z_Fudge_Bridge());
    At(25, 26).IsoTileTypeIndex = 46; // south
    At(26, 25).IsoTileTypeIndex = 55; // east
    EXPECT_EQ(unit->Get_Z_Fudge_Column(), 1) << "south and east count once together";
    At(26, 26).IsoTileTypeIndex = 50; // south-east
    EXPECT_EQ(unit->Get_Z_Fudge_Column(), 2);
    // The south and east tiles are still in place, so the answer falls back to their shared 1, not
    // to 0.
    At(26, 26).IsoTileTypeIndex = 56; // past the column range
    EXPECT_EQ(unit->Get_Z_Fudge_Column(), 1);
    // The unit's own cell is cleared first. Left set, it would answer for the bridge by itself and
    // hide what the neighbouring cells do.
    At(25, 25).Flags &= ~0x100u;
    // A bridge to the north counts only when it faces north; to the east only when it does not.
    At(25, 24).Flags |= 0x100;
    EXPECT_FALSE(unit->Is_Z_Fudge_Bridge());
    // For the cell to the north, 0x100 alone was not enough; 0x800 has to be set beside it.
    At(25, 24).Flags |= 0x800;
    EXPECT_TRUE(unit->Is_Z_Fudge_Bridge());
    At(25, 24).Flags &= ~0x900u;
    // The east cell's 0x400 is seen by the second query and not by the first, so the two must not
    // be treated as one test.
    At(26, 25).Flags |= 0x400;
    EXPECT_TRUE(unit->Was_Z_Fudge_Bridge());
    EXPECT_FALSE(unit->Is_Z_Fudge_Bridge());
    At(26, 25).Flags &= ~0x400u;
    // The same flag on the unit's own cell gave true earlier, when the unit was below the bridge.
    // Standing on it turns the answer to false.
    unit->OnBridge = true;
    At(25, 25).Flags |= 0x100;
    EXPECT_FALSE(unit->Is_Z_Fudge_Bridge()) << "on the bridge itself";
    unit->OnBridge = false;
    At(25, 25).Flags &= ~0x100u;

    EXPECT_EQ(unit->Get_Z_Fudge_Cliff(), 0);
    // The near cell at level 4 alone gives 2, the far cell at level 4 gives 1 whether or not the
    // near one is high, and neither gives 0.
    At(26, 26).Level = 4;
    EXPECT_EQ(unit->Get_Z_Fudge_Cliff(), 2);
    At(27, 27).Level = 4;
    EXPECT_EQ(unit->Get_Z_Fudge_Cliff(), 1) << "both cells south-east high give 1, not 2";
    At(26, 26).Level = 3;
    EXPECT_EQ(unit->Get_Z_Fudge_Cliff(), 1);
    At(27, 27).Level = 3;
    EXPECT_EQ(unit->Get_Z_Fudge_Cliff(), 0) << "3 levels up is not a cliff";
}

TEST_F(Drawn, TheDepthAdjustmentByFacingSlopesAndRocks) {
    Shown* unit = Make(25, 25);
    for (int facing = 0; facing < 8; ++facing) {
        // A full turn is 65536 units, so 8192 is an eighth of it. The largest value, 7 x 8192 =
        // 57344, still fits an unsigned short.
        unit->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing * 8192), 0});
        EXPECT_EQ(unit->TechnoClass::Get_Z_Adjust(), -1) << "flat ground, facing " << facing;
    }
    // A slope under the techno with a rock to the south-east lifts it; without the rock the
    // slope alone gives -1, whatever the facing.
    OverlayTypeClass* rock = new OverlayTypeClass("TROCK");
    rock->IsARock = true;
    OverlayTypeClass* wall = new OverlayTypeClass("TWALL");
    At(25, 25).SlopeIndex = 2;
    unit->PrimaryFacing.Set(DirType{static_cast<unsigned short>(1 * 8192), 0});
    EXPECT_EQ(unit->TechnoClass::Get_Z_Adjust(), -1);
    // Cells store an overlay as its index in the type list, so the type has to be looked up there;
    // -1 stands for no overlay.
    At(26, 26).OverlayTypeIndex = OverlayTypes.ID(rock);
    EXPECT_EQ(unit->TechnoClass::Get_Z_Adjust(), 2);
    At(25, 26).OverlayTypeIndex = OverlayTypes.ID(wall);
    EXPECT_EQ(unit->TechnoClass::Get_Z_Adjust(), -1) << "the first overlay, to the south, decides";
    At(25, 26).OverlayTypeIndex = -1;
    At(26, 26).OverlayTypeIndex = -1;
    At(25, 25).SlopeIndex = 0;
    // A tethered vehicle unloading into a building sits deeper.
    BuildingTypeClass* bay = new BuildingTypeClass("TBAY");
    BuildingClass* building = new BuildingClass(bay, Own);
    // The -3 is checked with three things in place: the building is on its unload mission, it is
    // the unit's contact, and the unit is tethered.
    building->Mission = MISSION_UNLOAD;
    unit->Links[0] = building;
    unit->IsTethered = true;
    EXPECT_EQ(unit->TechnoClass::Get_Z_Adjust(), -3);
    // The contact is cut before the building is deleted, so the unit is not left pointing at freed
    // memory.
    unit->Links[0] = nullptr;
    unit->IsTethered = false;
    delete building;
}

TEST_F(Drawn, TheMovingObjectsDepthTakesTheLargestFudge) {
    IsometricTileTypeClass::BridgeSet = 40;
    Shown* unit = Make(25, 25);
    // The three factors are chosen so that each step below has a different winner, which tells
    // taking the largest apart from adding them up.
    Tank->ZFudgeColumn = 5;
    Tank->ZFudgeCliff = 10;
    Tank->ZFudgeBridge = 7;
    EXPECT_EQ(unit->Get_Z_Adjust(), -1);
    At(25, 25).Flags |= 0x100;
    // Only the bridge counts here, so its 7 is added to the flat ground's -1.
    EXPECT_EQ(unit->Get_Z_Adjust(), -1 + 7);
    At(25, 26).IsoTileTypeIndex = 46;
    At(26, 26).IsoTileTypeIndex = 46;
    // The bridge flag is still set. A sum would give 10 + 7 = 17, but the larger 10 is taken
    // alone.
    EXPECT_EQ(unit->Get_Z_Adjust(), -1 + 10) << "two columns x 5";
    At(26, 26).Level = 4;
    // The far cell must stay low: if it were high too, the cliff would count 1 instead of 2 and
    // add 10, not 20.
    At(27, 27).Level = 0;
    EXPECT_EQ(unit->Get_Z_Adjust(), -1 + 20) << "a cliff of 2 x 10";
    EXPECT_EQ(unit->Get_Z_Gradient(), ZGradientType(2));
}

TEST_F(Drawn, LinkArcPointsAndTheMovingLightBand) {
    Coord const from(1000, 2000, 100);
    Coord const to(3000, 1000, 300);
    // The curve has 32 steps. Its height above the straight chord is 512 x (1 - t x t), with t
    // going from -1 at step 0 to 1 at step 32, so both ends lie exactly on the given points and
    // the middle is 512 higher.
    EXPECT_EQ(TechnoClass::Link_Arc_Point(from, to, 0), from);
    EXPECT_EQ(TechnoClass::Link_Arc_Point(from, to, 32), to);
    EXPECT_EQ(TechnoClass::Link_Arc_Point(from, to, 16), Coord(2000, 1500, 200 + 512));
    // i = 8: chord (1500, 1750, 150), rise (1 - 0.25) x 512 = 384.
    EXPECT_EQ(TechnoClass::Link_Arc_Point(from, to, 8), Coord(1500, 1750, 534));
    RGBClass const colour(100, 50, 0);
    // At 1024 ms the band's k is 1 for segment 1 and 32 for segment 32.
    RGBClass const lit = TechnoClass::Link_Segment_Colour(colour, 1, 1024);
    // Each channel moves toward 255 by k x 8 / 256 of the distance left to it, rounded down. For k
    // = 1 that gives 100 + 4, 50 + 6 and 0 + 7, or (104, 56, 7).
    EXPECT_EQ(lit, RGBClass(100 + 155 * 8 / 256, 50 + 205 * 8 / 256, 255 * 8 / 256));
    // k = 32 gives the plain colour, although 32 x 8 / 256 would be full white. The band therefore
    // drops from its brightest, (250, 248, 247) at k = 31, straight to unlit.
    EXPECT_EQ(TechnoClass::Link_Segment_Colour(colour, 32, 1024), colour);
    // Segment 31 at the same tick: k = 31, the brightest of the band.
    EXPECT_EQ(TechnoClass::Link_Segment_Colour(colour, 31, 1024),
              RGBClass(100 + 155 * 248 / 256, 50 + 205 * 248 / 256, 255 * 248 / 256));
}

TEST_F(Drawn, ThePulsingOrderLineBrightensAndFadesEvery512Milliseconds) {
    RGBClass const colour(100, 50, 0);
    // While bit 0x200 of the tick is set the colour stays plain; both ends of that stretch are
    // checked. The pulse lies in the stretch where the bit is clear.
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0x200), colour);
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0x3FF), colour);
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0), colour);
    // 0x80: brightened by 128/256; 0x180: bit 8 set, the complement's 0x7F.
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0x80), RGBClass(177, 152, 127));
    // The low byte is again 0x80, but on the way down it is inverted to 127, so red gains 155 x
    // 127 / 256 = 76, one less than on the way up.
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0x180), RGBClass(176, 151, 126));
    EXPECT_EQ(FootClass::Pulse_Colour(colour, 0x1480), RGBClass(177, 152, 127)) << "only the low bits count";
    // The pattern repeats after 8 pixels, five drawn and three skipped.
    bool const dashes[16] = {true, true, true, true, true, false, false, false,
                             true, true, true, true, true, false, false, false};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(FootActionLinePattern[i], dashes[i]) << i;
}

TEST_F(Drawn, TheOrderLineTimerAndTheAttackPoint) {
    TechnoClass::Reset_Action_Line_Timer();
    EXPECT_EQ(TechnoClass::ActionLineTimer.Value(), 25);
    // Stopping one frame short shows that the timer counts from the frame of the reset and reaches
    // 0 on the 25th frame, not before.
    Frame += 24;
    EXPECT_EQ(TechnoClass::ActionLineTimer.Value(), 1);
    Frame += 1;
    EXPECT_EQ(TechnoClass::ActionLineTimer.Value(), 0);
    TechnoClass::Set_Action_Lines(true);
    EXPECT_TRUE(TechnoClass::ActionLines);
    TechnoClass::Set_Action_Lines(false);

    Shown* unit = Make(25, 25);
    Shown* other = Make(29, 29, Enemy);
    unit->Mission = MISSION_ATTACK;
    EXPECT_EQ(unit->TechnoClass::GetAttackCoordinates(), unit->Location) << "attack without a target";
    unit->Target = other;
    EXPECT_EQ(unit->TechnoClass::GetAttackCoordinates(), other->As_Coord());
    // The target is still set here, so this shows that the techno's own point uses it on the
    // Attack mission and not on Guard.
    unit->Mission = MISSION_GUARD;
    EXPECT_EQ(unit->TechnoClass::GetAttackCoordinates(), unit->Location);
    // A moving object off the Attack mission looks at what it follows, else where it goes.
    unit->Destination = &At(27, 27);
    EXPECT_EQ(unit->GetAttackCoordinates(), At(27, 27).As_Coord());
    // The destination stays set, so the answer shows that the followed object takes precedence
    // over it.
    unit->FollowTarget = other;
    EXPECT_EQ(unit->GetAttackCoordinates(), other->As_Coord());
    unit->Mission = MISSION_ATTACK;
    EXPECT_EQ(unit->GetAttackCoordinates(), other->As_Coord()) << "the techno's own point: its target";
    unit->FollowTarget = nullptr;
    unit->Destination = nullptr;
    // The mission is still Attack. With target, followed object and destination all cleared, the
    // unit's own location is the last resort.
    unit->Target = nullptr;
    EXPECT_EQ(unit->GetAttackCoordinates(), unit->Location);
}

// The view's pass over the technos: the player's selected unit draws its order line (black, as the
// plain palette's drawer is missing) from its centre to where it is going, the unselected one none.
// The view's top-left is map pixel (-100, 700): cell (25, 25)'s centre is view pixel (100, 65),
// (29, 25)'s (220, 125); (25, 28)'s (10, 110) and (29, 28)'s (130, 170).
TEST_F(Drawn, TheViewDrawsTheSelectedUnitsOrderLineAndNoneOfTheOthers) {
    // The fake lives on the stack, so the surface made with it has to be deleted, and the global
    // pointer put back, before the test ends.
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* const saved_dd = DirectDrawObject;
    bool const saved_focus = GameInFocus;
    DSurface* const saved_composite = CompositeSurface;
    TRect<int> const saved_rect = TacticalRect, saved_dimensions = TacticalDimensions;
    DirectDrawObject = &dd;
    GameInFocus = true;
    TacticalRect = TacticalDimensions = TRect<int>(0, 0, 300, 200);
    CompositeSurface = new DSurface(300, 200, true);
    // The line comes out black, so a white background makes each pixel it touches differ from the
    // fill.
    CompositeSurface->Fill(0xFFFF);
    Tactical* const view = new Tactical;
    view->TacticalPos = Point2D{-100, 700};

    Shown* chosen = Make(25, 25);
    chosen->Destination = &At(29, 25);
    chosen->IsSelected = true;
    Shown* other = Make(25, 28);
    other->Destination = &At(29, 28);
    TechnoClass::Set_Action_Lines(true);
    TechnoClass::Reset_Action_Line_Timer();
    view->Draw_Techno_Lines();

    // The global surface is read at each call, so after a refill the same check tells what the
    // next pass drew.
    auto const changed = [](int x, int y) { return CompositeSurface->Get_Pixel(Point2D{x, y}) != 0xFFFF; };
    // Both ends' squares, three pixels to the upper left, and the line between them.
    for (Point2D const& p :
         {Point2D{100, 65}, Point2D{98, 63}, Point2D{220, 125}, Point2D{218, 123}, Point2D{160, 95}})
        EXPECT_TRUE(changed(p.X, p.Y)) << p.X << "," << p.Y;
    // Strays are counted over the whole 300 x 200 surface and checked once, so a wrong line gives
    // one failure and not thousands. The allowed box runs from the start square's corner (98, 63)
    // to the destination's centre (220, 125).
    int outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (changed(x, y) && !(x >= 98 && x <= 220 && y >= 63 && y <= 125)) ++outside;
    EXPECT_EQ(outside, 0) << "only the selected unit's line, between its cell and its destination's";
    EXPECT_FALSE(changed(10, 110));
    EXPECT_FALSE(changed(130, 170));

    // Selected too, the other draws its own; with the option off, neither does.
    other->IsSelected = true;
    view->Draw_Techno_Lines();
    EXPECT_TRUE(changed(10, 110));
    EXPECT_TRUE(changed(130, 170));
    // Drawing does not erase what was there, so without a refill the lines of the pass before
    // would look like new ones.
    CompositeSurface->Fill(0xFFFF);
    TechnoClass::Set_Action_Lines(false);
    view->Draw_Techno_Lines();
    EXPECT_FALSE(changed(100, 65));
    EXPECT_FALSE(changed(10, 110));

    delete view;
    // The test's surface is deleted while the global still points at it; once the saved pointer is
    // back, nothing here could reach it.
    delete CompositeSurface;
    CompositeSurface = saved_composite;
    TacticalRect = saved_rect;
    TacticalDimensions = saved_dimensions;
    GameInFocus = saved_focus;
    DirectDrawObject = saved_dd;
}

// The foot object's special states.

TEST_F(Drawn, ADamageAboveTheSuppressionThresholdHoldsTheParasite) {
    UnitTypeClass* squid = new UnitTypeClass("TSQUID");
    squid->Strength = 100;
    squid->SuppressionThreshold = 20;
    Shown* host = Make(25, 25);
    Shown* infester = new Shown(squid, Enemy);
    ParasiteClass* parasite = new ParasiteClass(infester);
    // The link goes three ways: the infester holds its parasite object, that object was built from
    // the infester, and the host names the infester. A hit on the host reaches the timers through
    // this chain.
    infester->Parasite = parasite;
    host->InfestedBy = infester;
    Rule->MaxDamage = 1000;
    WarheadTypeClass* shell = WarheadTypeClass::Find_Or_Make("TSHELL");
    // The two timers get different lengths, so it is plain afterwards which of them a hit has
    // restarted.
    parasite->LethalExitTimer = 7;
    parasite->DamageTimer = 5;
    int damage = 20;
#if TV2_EDITION_QM
    host->Take_Damage(damage, 0, shell, nullptr, false, false, nullptr);
#else
    host->Take_Damage(damage, 0, shell, nullptr, false, false);
#endif
    EXPECT_EQ(parasite->LethalExitTimer.Delay, 7) << "exactly the threshold keeps it";
    damage = 21;
#if TV2_EDITION_QM
    host->Take_Damage(damage, 0, shell, nullptr, false, false, nullptr);
#else
    host->Take_Damage(damage, 0, shell, nullptr, false, false);
#endif
    // The big hit makes leaving fatal for a while; the bite keeps its own pace.
    EXPECT_EQ(parasite->LethalExitTimer.Delay, 2 * 21 - 20);
    // The timer starts again from the current frame with 2 x 21 - 20 = 22 frames; the 7 set before
    // is replaced, not extended.
    EXPECT_EQ(parasite->LethalExitTimer.StartedAt, Frame);
    EXPECT_EQ(parasite->DamageTimer.Delay, 5);
    // The host outlives the parasite and the infester in this test, so the links are cleared
    // before either is deleted.
    host->InfestedBy = nullptr;
    infester->Parasite = nullptr;
    delete parasite;
    delete infester;
}

TEST_F(Drawn, TheInvulnerabilityFieldKillsTheOrganicAndEndsParalysis) {
    Rule->C4Warhead = new WarheadTypeClass("TC4");
    Rule->MaxDamage = 100000;
    Shown* unit = Make(25, 25);
    unit->ParalysisTimer = 40;
    EXPECT_TRUE(unit->IsParalyzed());
#if TV2_EDITION_QM
    unit->IronCurtain(300, Own, false);
#else
    unit->IronCurtain(300);
#endif
    // Frame has not moved since the 40 frames of paralysis were set, so it is the field and not
    // the passing of time that ended them.
    EXPECT_FALSE(unit->IsParalyzed());
    EXPECT_TRUE(unit->IsIronCurtained());
    EXPECT_EQ(unit->Strength, 300);

    UnitTypeClass* beast = new UnitTypeClass("TBEAST");
    beast->Strength = 80;
    beast->Organic = true;
    Shown* organic = new Shown(beast, Own);
    ASSERT_TRUE(organic->Unlimbo(Centre(28, 28), DirType{0, 0}));
#if TV2_EDITION_QM
    organic->IronCurtain(300, Own, false);
#else
    organic->IronCurtain(300);
#endif
    // The organic unit loses its 80 strength and is left without the field, while the tank above
    // keeps its 300.
    EXPECT_EQ(organic->Strength, 0);
    EXPECT_FALSE(organic->IsIronCurtained());
}

TEST_F(Drawn, ARepairBayContactCloserThan128LeptonsMaySellTheUnit) {
    BuildingTypeClass* bay_type = new BuildingTypeClass("TDEPOT");
    bay_type->UnitRepair = true;
    BuildingClass* bay = new BuildingClass(bay_type, Own);
    bay->Location = Centre(30, 30);
    Shown* unit = Make(25, 25);
    unit->Links[0] = bay;
    Coord const centre = bay->Center_Coord();
    // The distance is measured from the building's centre, so the offsets start there and not from
    // its Location. The limit is strict: 127 is close enough and 128 is not.
    unit->Location = Coord(centre.X + 127, centre.Y, centre.Z);
    EXPECT_TRUE(unit->Can_Demolish());
    unit->Location = Coord(centre.X + 128, centre.Y, centre.Z);
    EXPECT_FALSE(unit->Can_Demolish());
    // 3-d distance: 90, 90, 0 is 127.3, still within; 91, 91 is 128.7.
    unit->Location = Coord(centre.X + 90, centre.Y + 90, centre.Z);
    EXPECT_TRUE(unit->Can_Demolish());
    unit->Location = Coord(centre.X + 91, centre.Y + 91, centre.Z);
    EXPECT_FALSE(unit->Can_Demolish());
    bay_type->UnitRepair = false;
    // At distance 0 only the missing repair ability can refuse the sale.
    unit->Location = centre;
    EXPECT_FALSE(unit->Can_Demolish());
    unit->Links[0] = nullptr;
    delete bay;
}

TEST_F(Drawn, ASaleFromAComputerHouseRefundsSilently) {
    Tank->Cost = 800;
    Shown* unit = Make(25, 25, Enemy);
    // The refund is read before the sale, while the unit is still on the map, to give the exact
    // sum that the balance must grow by.
    int const refund = unit->Refund_Amount();
    ASSERT_GT(refund, 0);
    int const credits = Enemy->Balance;
    tv2test::HeardSounds.Clear();
    unit->Sell_Back(0);
    EXPECT_EQ(Enemy->Balance, credits) << "control 0 sells nothing";
    EXPECT_FALSE(unit->IsInLimbo);
    unit->Sell_Back(1);
    EXPECT_EQ(Enemy->Balance, credits + refund);
    EXPECT_EQ(Announcer().Count(), 0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    EXPECT_TRUE(unit->IsInLimbo);
    // The count covers both calls, so the sale stuns the unit once and the call with control 0
    // adds nothing.
    EXPECT_EQ(unit->Stuns, 1);

    Shown* ours = Make(26, 26);
    int const sell_sound = Rule->SellSound;
    Rule->SellSound = 24;
    ours->Sell_Back(1);
    // The rule is put back before the checks, since a failing ASSERT leaves the test at once and
    // would otherwise keep the changed sound.
    Rule->SellSound = sell_sound;
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_UnitSold");
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Global_Play(24, 1.0f, 0x2000));
}

TEST_F(Drawn, ACrashOnTheGroundDoesNothingAndInTheAirDrawsTheTumble) {
    Shown* grounded = Make(25, 25);
    Random2Class const before = Scen->RandomNumber;
    EXPECT_FALSE(grounded->Crash(nullptr));
    EXPECT_FALSE(grounded->IsCrashing);
    EXPECT_EQ(grounded->Strength, 300);

    Shown* flier = Make(28, 28, nullptr, 600);
    ASSERT_GE(flier->Get_Height_AGL(), 1);
    // The copy is taken just before the crash and drawn from in the same order as the crash does:
    // sideways size, sign, forward size. Another order would pair the draws with the wrong rates.
    Random2Class model = Scen->RandomNumber;
    int const r1 = model(0, 2147483646);
    bool const negate = model(0, 1) == 0;
    int const r3 = model(0, 2147483646);
    // The constant scales the largest draw, 2147483646, to 1. The sideways rate thus lies between
    // 0.1 and 0.25 before its sign is applied, and the forward rate between 0 and 0.1.
    float side = float(r1 * 4.656612877414201e-10 * 0.15 + 0.1);
    if (negate) side = -side;
    float const forward = float(r3 * 4.656612877414201e-10 * 0.1);
    EXPECT_TRUE(flier->Crash(nullptr));
    EXPECT_TRUE(flier->IsCrashing);
    EXPECT_EQ(flier->Strength, 0);
    EXPECT_FLOAT_EQ(flier->RockRateSideways, side);
    EXPECT_FLOAT_EQ(flier->RockRateForwards, forward);
    (void)before;
}

TEST_F(Drawn, LeavingTheMapNeedsTheTeamToLeaveAndRecruitingNeedsAHouse) {
    Shown* unit = Make(25, 25);
    // A unit that has not yet been inside the map must not be removed for standing off it, or
    // arrivals from outside would vanish on the way in.
    unit->IsInsideMap = false;
    EXPECT_FALSE(unit->Should_Delete_Off_Map());
    EXPECT_FALSE(unit->Is_Allowed_To_Leave_Map());
    unit->IsInsideMap = true;
    // The two questions differ: without a team, a unit that has been inside may be deleted off the
    // map but is not allowed to leave it.
    EXPECT_TRUE(unit->Should_Delete_Off_Map());
    EXPECT_FALSE(unit->Is_Allowed_To_Leave_Map());
    tv2test::LeavingTeam team(Own);
    ASSERT_TRUE(team.Found());
    team.Set(false);
    unit->Team = team.Team;
    EXPECT_FALSE(unit->Should_Delete_Off_Map()) << "its team is not leaving";
    EXPECT_FALSE(unit->Is_Allowed_To_Leave_Map());
    team.Set(true);
    EXPECT_TRUE(unit->Should_Delete_Off_Map());
    EXPECT_TRUE(unit->Is_Allowed_To_Leave_Map());
    // The team is cleared first, so that the permission below can come only from the retreat
    // mission.
    unit->Team = nullptr;
    unit->Mission = MISSION_RETREAT;
    EXPECT_TRUE(unit->Is_Allowed_To_Leave_Map());

    unit->Mission = MISSION_GUARD;
    unit->RecruitableA = true;
    // The expected value comes from the mission's own recruitable setting, so the test holds
    // whichever way Guard is set.
    EXPECT_EQ(unit->Is_Recruitable(Own), MissionClass::Is_Recruitable_Mission(MISSION_GUARD));
    EXPECT_FALSE(unit->Is_Recruitable(Enemy));
#if TV2_EDITION_QM
    // With no house given, this edition refuses, while the other one skips the ownership check and
    // lets the mission decide.
    EXPECT_FALSE(unit->Is_Recruitable(nullptr));
#else
    EXPECT_EQ(unit->Is_Recruitable(nullptr), MissionClass::Is_Recruitable_Mission(MISSION_GUARD));
#endif
    unit->RecruitableA = false;
    EXPECT_FALSE(unit->Is_Recruitable(Own));
}

TEST_F(Drawn, ADamagedTeamMemberReportsToItsTeam) {
    Rule->MaxDamage = 1000;
    WarheadTypeClass* shell = WarheadTypeClass::Find_Or_Make("TSHELL");
    Shown* unit = Make(25, 25);
    Shown* attacker = Make(27, 25, Enemy);
    // The team is a local object. The unit's pointer to it and its pointer to the unit have to be
    // cleared before it goes out of scope.
    TeamClass team;
    team.Member = unit;
    unit->Team = &team;
    // The team starts out gathering round the unit itself, so the cleared zone afterwards shows
    // that the hit discarded the old centre.
    team.Zone = unit;
    int damage = 10;
    // Gathering, the team hit by an outsider gathers again round a new centre.
#if TV2_EDITION_QM
    unit->Take_Damage(damage, 0, shell, attacker, false, false, nullptr);
#else
    unit->Take_Damage(damage, 0, shell, attacker, false, false);
#endif
    EXPECT_TRUE(team.IsUnderAttack);
    EXPECT_TRUE(team.IsRegrouping);
    EXPECT_EQ(team.Zone, nullptr);
    team.Member = nullptr;
    unit->Team = nullptr;
}

} // namespace techno_draw_test
