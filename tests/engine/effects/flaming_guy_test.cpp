// The burning soldier: which cells it may run into, its collapse when nothing is left, at water
// or at its eighth point, its running frames, and its fall off the end of a bridge deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/coord.h"
#include "foundation/random.h"
#include "game/layer.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/shape.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"

namespace flaming_guy_test {

// Runs burning-soldier animations on a small made-up map, one AI() call at a time, with Frame
// advanced by hand. Kind builds a type over a shape held in memory; a test then places an
// animation, sets its target, height or step count directly and reads back its state. An animation
// that ends during AI() is only marked as not alive and waits for the deferred deletion, so tests
// may still read it until Process_Deferred_Deletion runs. Loops over several cases delete their
// animations and undo their land changes before the next case starts.
struct Burning : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        tv2test::Make_Map(30, 60);
        play.Start();
        ScenarioInit = 1;
        Frame = 3000;
    }
    void TearDown() override {
        // Animations that ended by themselves are flushed first, then the loop deletes those still
        // listed, and the second flush takes whatever is queued by then. All this comes before the
        // map's cells are freed.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        Logic.Clear();
        play.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        Frame = 0;
        EffectsWorld::TearDown();
    }

    // Calling this again with a name already used returns the same type with its fields set
    // afresh, so tests may reuse a name. The pointer given to ImageData stays good when shapes
    // grows, since moving the inner vectors keeps their buffers where they are.
    AnimTypeClass* Kind(char const* name, int frames, int running = 4) {
        shapes.push_back(Anim_Shape(frames, 4, 4));
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->ImageData = reinterpret_cast<ShapeSet const*>(shapes.back().data());
        type->End = frames;
        type->LoopEnd = frames;
        type->Rate = 1;
        type->LoopCount = 1;
        type->Layer = LAYER_GROUND;
        type->IsFlamingGuy = true;
        // Counted per direction: with 4, the eight directions take 32 frames, and heading east
        // uses frames 20 to 23.
        type->RunningFrames = running;
        return type;
    }
    // A cell is 256 leptons wide, so cell 40 has its centre at 40 * 256 + 128 = 10368.
    static Coord Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }
    // Changes the eight neighbours and leaves the middle cell as it is, so the animation's own
    // ground stays clear.
    static void Around(int x, int y, LandType land) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0) Map[Cell(short(x + dx), short(y + dy))].Land = land;
    }

    tv2test::ScenarioInPlay play;
    // Owns the bytes that the types' ImageData points into, so entries must not be removed while a
    // type may still be drawn or run.
    std::vector<std::vector<uint8_t>> shapes;
};

TEST_F(Burning, TheCellsItMayRunInto) {
    // One animation serves all the rows; it stays in the cell west of the tested one and only its
    // height changes.
    AnimClass* guy = new AnimClass(Kind("FGVALID", 80), Centre(40, 40));
    Cell const c(41, 40);
    CellClass& cell = Map[c];
    int const L = LEVEL_LEPTON_H;
    struct Case {
        char const* what;
        LandType land;
        int level;
        // The low five bits (0x1F) do not block, while 0x20 and 0x80 do. At deck height on a
        // bridge cell only bridge_bits count: the free deck passes in spite of rock and 0xE0 below
        // it. At two levels up under the same deck, the ground bits decide again.
        unsigned ground_bits;
        unsigned bridge_bits;
        bool bridge;
        // The climb is measured from here: ground at level 3 is refused from height 0 but allowed
        // from one level up, a difference of two.
        int z;
        bool valid;
    } const cases[] = {
        {"clear", LAND_CLEAR, 0, 0, 0, false, 0, true},
        {"rock", LAND_ROCK, 0, 0, 0, false, 0, false},
        {"wall", LAND_WALL, 0, 0, 0, false, 0, false},
        {"tunnel", LAND_TUNNEL, 0, 0, 0, false, 0, false},
        {"water", LAND_WATER, 0, 0, 0, false, 0, true},
        {"infantry only", LAND_CLEAR, 0, 0x1F, 0, false, 0, true},
        {"a vehicle", LAND_CLEAR, 0, 0x20, 0, false, 0, false},
        {"a building", LAND_CLEAR, 0, 0x80, 0, false, 0, false},
        {"two levels up", LAND_CLEAR, 2, 0, 0, false, 0, true},
        {"three levels up", LAND_CLEAR, 3, 0, 0, false, 0, false},
        {"three up from one", LAND_CLEAR, 3, 0, 0, false, L, true},
        {"deck, free", LAND_ROCK, 0, 0xE0, 0x1F, true, 4 * L, true},
        {"deck, taken", LAND_CLEAR, 0, 0, 0x40, true, 4 * L, false},
        {"under a deck", LAND_CLEAR, 0, 0x20, 0, true, 2 * L, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        cell.Land = k.land;
        cell.Level = static_cast<signed char>(k.level);
        cell.OccupationFlags = k.ground_bits;
        cell.AltOccupationFlags = k.bridge_bits;
        // The flag is cleared as well as set, since the same cell is used for every row and would
        // otherwise stay a bridge.
        if (k.bridge) {
            cell.Flags |= CellClass::FLAG_BRIDGE_HERE;
        } else {
            cell.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
        }
        guy->Location.Z = k.z;
        EXPECT_EQ(guy->Is_Valid_Flaming_Guy_Cell(c), k.valid);
    }
    cell.Land = LAND_CLEAR;
    cell.Level = 0;
    cell.OccupationFlags = 0;
    cell.AltOccupationFlags = 0;
    cell.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
    EXPECT_FALSE(guy->Is_Valid_Flaming_Guy_Cell(Cell(-5, -5))) << "off the map";
}

TEST_F(Burning, WithNowhereToRunItCollapsesAtOnceAndGoesWhenThatIsPastHalfItsFrames) {
    // The limit is frames / 2 - 1 in whole numbers: 68 and 69 both give 33, which the first death
    // frame 33 reaches, while 70 gives 34 and the soldier lives on.
    struct Case {
        int frames;
        bool gone;
    } const cases[] = {{60, true}, {68, true}, {69, true}, {70, false}, {100, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.frames);
        // Rock is refused as a cell to run into, so with all eight neighbours changed the search
        // for a next point finds none.
        Around(40, 40, LAND_ROCK);
        // Running frames 4: the death frames start at 8 x 4 + 1 = 33, gone once 33 >= frames / 2 - 1.
        AnimClass* guy =
            new AnimClass(Kind(("FGNOWHERE" + std::to_string(c.frames)).c_str(), c.frames), Centre(40, 40));
        ++Frame;
        guy->AI();
        EXPECT_TRUE(guy->IsDying);
        EXPECT_EQ(guy->FlamingGuyTarget, COORD_NONE);
        EXPECT_EQ(guy->Fetch_Rate(), 1);
        // The stage is checked only for a soldier still alive; the short shapes end in the same
        // AI() call that starts the collapse.
        if (guy->IsAlive) {
            EXPECT_EQ(guy->Fetch_Stage(), 33);
        }
        EXPECT_EQ(!guy->IsAlive, c.gone);
        Around(40, 40, LAND_CLEAR);
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
}

TEST_F(Burning, ItCollapsesAtWaterOrBeachLowAndAtItsEighthArrival) {
    int const L = LEVEL_LEPTON_H;
    // Height counts up to and including one level: at L the beach still ends the run, at L + 1 the
    // water does not. For the steps, 6 becomes 7 and the run goes on, while 7 would become 8 and
    // the soldier collapses.
    struct Case {
        char const* what;
        LandType land;
        int z;
        int steps;
        bool dies;
    } const cases[] = {
        {"clear", LAND_CLEAR, 0, 0, false},
        {"water", LAND_WATER, 0, 0, true},
        {"beach", LAND_BEACH, 0, 0, true},
        {"beach, one level up", LAND_BEACH, L, 0, true},
        {"water, above a level", LAND_WATER, L + 1, 0, false},
        {"seventh point", LAND_CLEAR, 0, 6, false},
        {"eighth arrival", LAND_CLEAR, 0, 7, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Map[Cell(41, 40)].Land = c.land;
        AnimClass* guy = new AnimClass(Kind("FGARRIVE", 100), Centre(41, 40));
        // Ten leptons short of the target with a stride of 18, so a single AI() arrives; without
        // the snap to the point X would end 8 leptons beyond it.
        guy->Location = Coord(41 * 256 + 128 - 10, 40 * 256 + 128, c.z);
        guy->FlamingGuyTarget = Centre(41, 40);
        guy->FlamingGuySteps = c.steps;
        ++Frame;
        guy->AI();
        EXPECT_EQ(guy->IsDying, c.dies);
        if (!c.dies) {
            EXPECT_EQ(guy->FlamingGuySteps, c.steps + 1);
            EXPECT_EQ(guy->Location.X, 41 * 256 + 128) << "put exactly on the point reached";
            EXPECT_EQ(guy->Location.Y, 40 * 256 + 128);
            EXPECT_NE(guy->FlamingGuyTarget, COORD_NONE);
        } else {
            // With 100 frames the limit is 49, so the collapse at 33 leaves the animation alive
            // and its stage can be read.
            EXPECT_EQ(guy->Fetch_Stage(), 33);
        }
        Map[Cell(41, 40)].Land = LAND_CLEAR;
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
}

TEST_F(Burning, ItRunsTowardsTheNearestWater) {
    // Water three cells east; the search sees only the map's visible part.
    for (int y = 36; y <= 44; ++y) Map[Cell(43, short(y))].Land = LAND_WATER;
    // Widened to the whole map so that the water column counts; the assertion stops the test early
    // if it would still go unseen.
    Map.LocalSize = Map.MapSize;
    ASSERT_TRUE(Map.In_Local_Radar(Cell(43, 39), true));
    AnimClass* guy = new AnimClass(Kind("FGTOWATER", 100), Centre(40, 40));
    ++Frame;
    guy->AI();
    // The first of the lowest scores: (43, 39), 3 away less 3 for lying east; the first point
    // is the next cell towards it.
    EXPECT_EQ(guy->FlamingGuyTarget, Centre(41, 39));
    EXPECT_FALSE(guy->IsDying);
    // Water with a bridge on it or to its west or north counts for nothing.
    Map[Cell(43, 38)].Flags |= CellClass::FLAG_BRIDGE_HERE;
    // A new animation has no target yet, so its first AI() searches the changed map.
    AnimClass* other = new AnimClass(Kind("FGTOWATER", 100), Centre(40, 40));
    ++Frame;
    other->AI();
    // (43, 38) and (43, 39) are out: the first 0 is now (43, 40), due east.
    EXPECT_EQ(other->FlamingGuyTarget, Centre(41, 40));
}

TEST_F(Burning, RunningFramesAdvanceEveryThirdFrameWhateverTheRate) {
    for (int rate : {1, 7}) {
        SCOPED_TRACE(rate);
        AnimTypeClass* type = Kind("FGFRAMES", 100);
        type->Rate = rate;
        AnimClass* guy = new AnimClass(type, Centre(40, 40));
        // The target is 15 cells or 3840 leptons away and twelve frames cover only 216, so no
        // arrival disturbs the frame count.
        guy->FlamingGuyTarget = Centre(55, 40); // due east: octant 2, group 5
        std::vector<int> stages, want;
        for (int f = 3000; f < 3012; ++f) {
            Frame = f;
            guy->AI();
            stages.push_back(guy->Fetch_Stage());
            // Frame 3000 gives 20 + 1000 % 4 = 20, frame 3003 gives 21 and frame 3009 gives 23, so
            // the twelve frames make one full cycle. The stage follows the global frame number,
            // not the time since the animation was made.
            want.push_back(5 * 4 + (f / 3) % 4);
        }
        EXPECT_EQ(stages, want);
        EXPECT_EQ(guy->Location.X, 40 * 256 + 128 + 12 * 18) << "18 leptons a frame";
        EXPECT_EQ(guy->Location.Y, 40 * 256 + 128);
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
}

TEST_F(Burning, RunningOffTheEndOfABridgeDeckStartsAFall) {
    for (bool deck : {false, true}) {
        SCOPED_TRACE(deck);
        // The block covers the start, the target and the cells around them, so the whole path
        // either has a deck or has none.
        for (int x = 38; x <= 46; ++x)
            for (int y = 38; y <= 42; ++y) {
                CellClass& cell = Map[Cell(short(x), short(y))];
                if (deck) {
                    cell.Flags |= CellClass::FLAG_BRIDGE_HERE;
                } else {
                    cell.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
                }
            }
        AnimClass* guy = new AnimClass(Kind("FGBRIDGE", 100), Centre(40, 40, BRIDGE_LEPTON_HEIGHT));
        guy->Location.Z = BRIDGE_LEPTON_HEIGHT;
        // Four cells away, far more than one stride, so the single AI() tests the ground underfoot
        // and not an arrival.
        guy->FlamingGuyTarget = Centre(44, 40);
        ++Frame;
        guy->AI();
        EXPECT_EQ(guy->IsFalling, !deck);
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
}

} // namespace flaming_guy_test
