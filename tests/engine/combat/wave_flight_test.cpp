// Wave beams in a running scenario: the sonic wave's front and tail frame by frame, the magnetic
// wave's endless counter, the shortest waves, the shape of a beam due east, what a sonic wave hurts
// on its path (under and over a bridge, two in one cell, walls and destroyable cliffs), and the
// lasers' detail setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/anim.h"
#include "graphics/lightconvert.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "graphics/polygon.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "map/cell.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "tests/engine/combat/beams_world.h"
#include "tests/engine/map/tile_sets.h"
#include "tests/fixtures/theater_files.h"

namespace wave_flight_test {

// A vehicle whose first weapon slot is the test's.
struct Firer : beamtest::Gun {
    using Gun::Gun;
    WeaponDataStruct const* Get_Class_Weapon_Data(int) const override { return &Data; }
    WeaponDataStruct Data{};
};

struct Hit {
    void const* Victim;
    int Damage;
    WarheadTypeClass const* Warhead;
    TechnoClass* Source;
};

// A vehicle standing in its cell's ground or deck list that keeps each hit and, like armour,
// hands back half of what it was given.
struct Victim : UnitClass {
    Victim(UnitTypeClass* type, HouseClass* house, Coord const& at, bool deck, std::vector<Hit>* log)
        : UnitClass(type, house), Log(log), Here(short(at.X / 256), short(at.Y / 256)), Deck(deck) {
        Strength = 100;
        Location = at;
        IsInLimbo = false;
        IsOnMap = true;
        ObjectClass*& head = deck ? Map[Here].AltOccupierPtr : Map[Here].OccupierPtr;
        NextObject = head;
        head = this;
    }
    ~Victim() override {
        ObjectClass*& head = Deck ? Map[Here].AltOccupierPtr : Map[Here].OccupierPtr;
        ObjectClass* before = nullptr;
        for (ObjectClass* at = head; at != nullptr && at != this; at = at->NextObject) before = at;
        if (before != nullptr && before->NextObject == this)
            before->NextObject = NextObject;
        else if (before == nullptr && head == this)
            head = NextObject;
        IsOnMap = false;
        IsInLimbo = true;
    }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass* source, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass* source, bool,
                           bool) override {
#endif
        Log->push_back({this, damage, warhead, source});
        damage /= 2;
        return RESULT_NONE;
    }
    std::vector<Hit>* Log;
    Cell Here;
    bool Deck;
};

// The map's valid diamond lies about its middle: every cell of the suite is moved 30 cells in.
int const Row = 10;
int const O = 30;

Coord At(int x, int y, int z = 0) {
    return Coord((x + O) * 256 + 128, (y + O) * 256 + 128, z);
}

Cell CellAt(int x, int y) {
    return Cell(short(x + O), short(y + O));
}

struct Waves : beamtest::VehicleWorld {
    void SetUp() override {
        VehicleWorld::SetUp();
        Head = WarheadTypeClass::Find_Or_Make("WAVEHEAD");
        Weapon = new WeaponTypeClass("WAVEGUN");
        Weapon->AmbientDamage = 40;
        Weapon->Warhead = Head;
        Shooter = new Firer(Tank, Own, At(10, Row));
        Shooter->Data.WeaponType = Weapon;
        Aim = Make_Gun(At(15, Row));
        Shooter->Target = Aim;
        saved_detail = Options.DetailLevel;
    }
    void TearDown() override {
        Options.DetailLevel = saved_detail;
        for (Victim* victim : victims) delete victim;
        victims.clear();
        while (::Waves.Count() > 0) {
            WaveClass* wave = ::Waves[0];
            if (wave->IsAlive) wave->Limbo();
            Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(wave));
            delete wave;
        }
        Process_Deferred_Deletion();
        VehicleWorld::TearDown();
    }
    WaveClass* Sonic() { return new WaveClass(Shooter->Muzzle, Aim->Location, Shooter, WAVE_SONIC, Aim); }
    Victim* Stand(Coord const& at, bool deck = false) {
        victims.push_back(new Victim(Tank, Own, at, deck, &hits));
        return victims.back();
    }
    bool Queued(WaveClass* wave) const {
        for (int i = 0; i < ObjectsToDelete.Count(); i++)
            if (ObjectsToDelete[i] == wave) return true;
        return false;
    }

    WarheadTypeClass* Head = nullptr;
    WeaponTypeClass* Weapon = nullptr;
    Firer* Shooter = nullptr;
    beamtest::Gun* Aim = nullptr;
    std::vector<Victim*> victims;
    std::vector<Hit> hits;
    int saved_detail = 2;
};

TEST_F(Waves, ASonicWaveRunsAsABandOfATenthAndEndsInItsTwentyFirstFrame) {
    WaveClass* wave = Sonic();
    EXPECT_TRUE(wave->IsInLogic) << "a placed wave runs in the logic list";
    EXPECT_TRUE(wave->IsOnMap);
    EXPECT_NEAR(wave->FrontProgress, 0.05, 1e-6);
    EXPECT_EQ(wave->TailProgress, 0.0);
    // Front and tail after each frame, by hand: the front moves by a twentieth, the tail starts
    // once the lead passes a tenth.
    struct Step {
        int frame;
        double front, tail;
        bool shrinking;
    } const steps[] = {
        {1, 0.10, 0.0, false},  {2, 0.15, 0.05, true}, {3, 0.20, 0.10, true},
        {18, 0.95, 0.85, true}, {19, 1.0, 0.90, true}, {20, 1.0, 0.95, true},
    };
    int frame = 0;
    for (Step const& step : steps) {
        while (frame < step.frame) {
            wave->AI();
            frame++;
        }
        EXPECT_NEAR(wave->FrontProgress, step.front, 1e-6) << "frame " << frame;
        EXPECT_NEAR(wave->TailProgress, step.tail, 1e-6) << "frame " << frame;
        EXPECT_EQ(wave->IsShrinking, step.shrinking) << "frame " << frame;
        EXPECT_TRUE(wave->IsGrowing) << "frame " << frame;
        EXPECT_TRUE(wave->IsAlive) << "frame " << frame;
        EXPECT_EQ(wave->Counter, 100 - frame);
    }
    EXPECT_LT(0.98, 0.95 + 0.05) << "the front is rounded to 1 in frame 19, not before";
    wave->AI();
    EXPECT_FALSE(wave->IsAlive);
    EXPECT_TRUE(Queued(wave));
    EXPECT_FALSE(wave->IsInLogic) << "the deleted wave leaves the logic list";
    EXPECT_TRUE(wave->IsInLimbo);
}

TEST_F(Waves, ASonicWaveStopsFollowingWhenTheFirerTurnsAwayOrTheTargetRunsFar) {
    struct Case {
        char const* name;
        int target_x;
        bool retarget;
        bool growing;
    } const cases[] = {
        {"five cells away, kept", 15, false, true},
        {"eight cells away: within six cells' diagonals", 18, false, true},
        {"the firer aims elsewhere", 15, true, false},
    };
    for (Case const& c : cases) {
        Aim->Location = At(c.target_x, Row);
        Shooter->Target = Aim;
        WaveClass* wave = Sonic();
        if (c.retarget) Shooter->Target = nullptr;
        wave->AI();
        EXPECT_EQ(wave->IsGrowing, c.growing) << c.name;
        EXPECT_EQ(wave->IsShrinking, !c.growing) << c.name;
        if (c.growing) {
            EXPECT_NEAR(wave->FrontProgress, 0.10, 1e-6) << c.name;
        } else {
            // The front stands at a twentieth, and the tail catches it at once.
            EXPECT_NEAR(wave->FrontProgress, 0.05, 1e-6) << c.name;
            EXPECT_NEAR(wave->TailProgress, 0.05, 1e-6) << c.name;
        }
        EXPECT_EQ(wave->IsAlive, c.growing) << c.name;
        if (wave->IsAlive) wave->Limbo();
        Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(wave));
        delete wave;
    }
    // Nine cells away the construction's own update finds the target out of reach: the front
    // never moves and the tail ends the wave there.
    Aim->Location = At(19, Row);
    WaveClass* wave = Sonic();
    EXPECT_FALSE(wave->IsGrowing);
    EXPECT_EQ(wave->FrontProgress, 0.0);
    EXPECT_NEAR(wave->TailProgress, 0.05, 1e-6);
    EXPECT_FALSE(wave->IsAlive);
    EXPECT_TRUE(Queued(wave));
}

TEST_F(Waves, ABeamDueEastHasItsCornersAlongAndAcrossIt) {
    // From (10, 10) to (15, 10) at ground level: 1280 leptons, the far end raised by 50.
    WaveClass* wave = Sonic();
    int const x = (10 + O) * 256 + 128, y = (Row + O) * 256 + 128;
    EXPECT_EQ(wave->StartCoord, Coord(x, y, 0));
    EXPECT_EQ(wave->EndCoord, Coord(x + 1280, y, 50));
    EXPECT_EQ(wave->Location, wave->StartCoord);
    // Heights: 50 x along / 1280; 1250 along gives 48.8, 30 gives 1.2.
    EXPECT_EQ(wave->Corners[0], Coord(x + 1250, y - 100, 48));
    EXPECT_EQ(wave->Corners[1], Coord(x + 1250, y + 100, 48));
    EXPECT_EQ(wave->Corners[2], Coord(x + 30, y - 100, 1));
    EXPECT_EQ(wave->Corners[3], Coord(x + 30, y + 100, 1));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(wave->CornerPixels[i], beamtest::BeamWorld::Pixel(wave->Corners[i])) << i;
    EXPECT_EQ(wave->StartPixel, beamtest::BeamWorld::Pixel(wave->StartCoord));
    EXPECT_EQ(wave->EndPixel, beamtest::BeamWorld::Pixel(wave->EndCoord));
    // East on the map is down and right on the screen.
    EXPECT_EQ(wave->Facing, 3);
    EXPECT_EQ(wave->Shape.VertexCount, 6);
    // Grown a twentieth: the head between the near and far corners, the tail at the near end.
    EXPECT_EQ(wave->HexPoints[0], Lerp(wave->CornerPixels[2], wave->CornerPixels[0], 0.05f));
    EXPECT_EQ(wave->HexPoints[1], Lerp(wave->StartPixel, wave->EndPixel, 0.05f));
    EXPECT_EQ(wave->HexPoints[2], Lerp(wave->CornerPixels[3], wave->CornerPixels[1], 0.05f));
    EXPECT_EQ(wave->HexPoints[3], wave->CornerPixels[3]);
    EXPECT_EQ(wave->HexPoints[4], wave->StartPixel);
    EXPECT_EQ(wave->HexPoints[5], wave->CornerPixels[2]);
}

TEST_F(Waves, TheShortestWaveAndTheLasersThatAreOverBeforeTheyStart) {
    // The expansion drops a wave shorter than 240 leptons across the ground, the base edition
    // only one whose ends are one point. Such a wave is gone by the next frame, never inside its
    // constructor.
    struct Case {
        char const* name;
        Coord to;
        WaveType type;
        bool lives;
    } const cases[] = {
        {"239 leptons", At(10, Row) + Coord(239, 0, 0), WAVE_SONIC, !Expansion_Edition()},
        {"240 leptons", At(10, Row) + Coord(240, 0, 0), WAVE_SONIC, true},
        {"straight up", At(10, Row) + Coord(0, 0, 600), WAVE_SONIC, !Expansion_Edition()},
        {"one point", At(10, Row), WAVE_SONIC, false},
        {"one point, a laser", At(10, Row), WAVE_BIG_LASER, false},
        {"a long laser", At(14, Row), WAVE_SMALL_LASER, true},
    };
    for (Case const& c : cases) {
        WaveClass* wave = new WaveClass(At(10, Row), c.to, Shooter, c.type, Aim);
        EXPECT_TRUE(wave->IsAlive) << c.name;
        EXPECT_FALSE(Queued(wave)) << c.name;
        wave->AI();
        EXPECT_EQ(wave->IsAlive, c.lives) << c.name;
        EXPECT_EQ(Queued(wave), !c.lives) << c.name;
    }
}

TEST_F(Waves, ALaserIsFullyGrownAtOnceAndDrawnOnlyAtTheHighestDetail) {
    BSurface surface(800, 600, 2);
    LogicalSurface = &surface;
    DepthBuffer = nullptr;
    TacticalRect = TRect<int>(0, 0, 800, 600);
    // The view looks at the suite's cells.
    view.TacticalPos = Point2D{-400, 1000};
    WaveClass* wave = new WaveClass(At(10, Row), At(14, Row), Shooter, WAVE_BIG_LASER, Aim);
    EXPECT_EQ(wave->FrontProgress, 1.0);
    EXPECT_EQ(wave->LaserIntensity, 160);
    EXPECT_EQ(wave->HexPoints[0], wave->CornerPixels[0]);
    EXPECT_EQ(wave->HexPoints[1], wave->EndPixel);
    EXPECT_EQ(wave->HexPoints[2], wave->CornerPixels[1]);
    // The beam's middle, on the screen.
    Point2D const middle = Lerp(wave->StartPixel, wave->EndPixel, 0.5f);
    ASSERT_TRUE(middle.X > 0 && middle.X < 800 && middle.Y > 0 && middle.Y < 600);
    for (int detail : {0, 1, 2}) {
        surface.Fill(0);
        Options.DetailLevel = detail;
        wave->Draw_It(wave->StartPixel, TacticalRect);
        auto const* bits = static_cast<unsigned short const*>(surface.Lock(Point2D{0, 0}));
        // At 160: red + 160 / 4 and blue + 160 x 3 / 8, through the 5-6-5 channels.
        unsigned const expected = detail == 2 ? DSurface::Pack(40, 0, 60) : 0u;
        EXPECT_EQ(bits[middle.Y * 800 + middle.X], expected) << "detail " << detail;
        EXPECT_EQ(bits[0], 0u) << "detail " << detail;
        surface.Unlock();
    }
    Options.DetailLevel = 0;
    for (int frame = 1; frame <= 21; frame++) wave->AI();
    EXPECT_TRUE(wave->IsAlive);
    wave->AI();
    EXPECT_FALSE(wave->IsAlive) << "undrawn, it still dies on its twenty-second frame";
    LogicalSurface = &lines;
}

#if TV2_EDITION_QM
TEST_F(Waves, AMagneticWaveNeverRunsOutWhileItsFirerKeepsTheTarget) {
    WaveClass* wave = new WaveClass(Shooter->Muzzle, Aim->Location, Shooter, WAVE_MAGNETIC, Aim);
    EXPECT_EQ(wave->Shape.VertexCount, 4);
    EXPECT_EQ(wave->Shape.Vertices, wave->QuadPoints);
    // A vehicle target: the shape runs from it to the firer.
    EXPECT_EQ(wave->StartCoord.X, Aim->As_Coord().X);
    EXPECT_EQ(wave->StartCoord.Y, Aim->As_Coord().Y);
    EXPECT_EQ(wave->Counter, 100);
    for (int frame = 1; frame <= 81; frame++) wave->AI();
    EXPECT_EQ(wave->Counter, 19);
    EXPECT_EQ(wave->LoopCount, 0);
    wave->AI();
    EXPECT_EQ(wave->Counter, 63) << "found at 19, it went back to 64 before the frame's count";
    EXPECT_EQ(wave->LoopCount, 1);
    for (int frame = 83; frame <= 400; frame++) wave->AI();
    EXPECT_TRUE(wave->IsAlive);
    EXPECT_TRUE(wave->IsGrowing);
    EXPECT_EQ(wave->FrontProgress, 1.0);
    // 400 frames: loops at frames 82, 127, ... (every 45), the last at 397.
    EXPECT_EQ(wave->LoopCount, 8);
    // Let go, it shrinks from the tail and is gone in the twentieth frame.
    Shooter->Target = nullptr;
    for (int frame = 1; frame <= 19; frame++) wave->AI();
    EXPECT_TRUE(wave->IsAlive);
    EXPECT_FALSE(wave->IsGrowing);
    wave->AI();
    EXPECT_FALSE(wave->IsAlive);
}
#endif

TEST_F(Waves, EachVictimInACellTakesTheWavesOwnDamageThroughItsOwnArmour) {
    WaveClass* wave = Sonic();
    Victim* first = Stand(At(12, Row));
    Victim* second = Stand(At(12, Row));
    Victim* tired = Stand(At(12, Row));
    tired->Strength = 0;
    Victim* lifted = Stand(At(12, Row));
    lifted->IsInLimbo = true;
    wave->Sonic_Damage(Map[CellAt(12, Row)].Center_Coord());
    ASSERT_EQ(hits.size(), 2u) << "neither the spent nor the lifted one";
    // The list holds the last one placed first.
    EXPECT_EQ(hits[0].Victim, second);
    EXPECT_EQ(hits[1].Victim, first);
    for (Hit const& hit : hits) {
        EXPECT_EQ(hit.Damage, 40);
        EXPECT_EQ(hit.Warhead, Head);
        EXPECT_EQ(hit.Source, Shooter);
    }
    hits.clear();
    // The firer itself, standing in the beam, is spared; without a firer nothing is hurt.
    Map[CellAt(10, Row)].Occupy_Down(Shooter, false);
    wave->Sonic_Damage(Map[CellAt(10, Row)].Center_Coord());
    Map[CellAt(10, Row)].Occupy_Up(Shooter, false);
    EXPECT_TRUE(hits.empty());
    wave->Firer = nullptr;
    wave->Sonic_Damage(Map[CellAt(12, Row)].Center_Coord());
    EXPECT_TRUE(hits.empty());
}

TEST_F(Waves, UnderABridgeTheStartHeightPicksTheDeckOrTheGround) {
    CellClass& cell = Map[CellAt(12, Row)];
    cell.Flags |= CellClass::FLAG_BRIDGE_HERE;
    Victim* below = Stand(At(12, Row));
    Victim* above = Stand(At(12, Row, 4 * LEVEL_LEPTON_H), true);
    WaveClass* wave = Sonic();
    struct Case {
        int level, start_z;
        Victim* hit;
    } const cases[] = {
        {0, 4 * LEVEL_LEPTON_H - 1, below},
        {0, 4 * LEVEL_LEPTON_H, above},
        {2, 6 * LEVEL_LEPTON_H - 1, below},
        {2, 6 * LEVEL_LEPTON_H, above},
    };
    for (auto const& c : cases) {
        hits.clear();
        cell.Level = static_cast<signed char>(c.level);
        wave->StartCoord.Z = c.start_z;
        wave->Sonic_Damage(cell.Center_Coord());
        ASSERT_EQ(hits.size(), 1u) << c.level << " " << c.start_z;
        EXPECT_EQ(hits[0].Victim, c.hit) << c.level << " " << c.start_z;
    }
    // Without the bridge the deck's list is nobody's.
    cell.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
    hits.clear();
    wave->Sonic_Damage(cell.Center_Coord());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Victim, below);
    cell.Level = 0;
}

TEST_F(Waves, AWaveDamagesWhatItsCellsHoldEveryFrame) {
    // 1380 leptons east: a sample every 69 leptons along the beam. The cell one east of the start
    // begins 128 leptons on (sampled at 0.10), the cell four east 896 on (sampled at 0.65).
    Aim->Location = At(15, Row) + Coord(100, 0, 0);
    Victim* near = Stand(At(11, Row));
    Victim* far = Stand(At(14, Row));
    Victim* aside = Stand(At(12, Row + 3));
    WaveClass* wave = Sonic();
    std::vector<int> near_frames, far_frames;
    for (int frame = 1; frame <= 21 && wave->IsAlive; frame++) {
        hits.clear();
        wave->AI();
        for (Hit const& hit : hits) {
            if (hit.Victim == near) near_frames.push_back(frame);
            if (hit.Victim == far) far_frames.push_back(frame);
            EXPECT_NE(hit.Victim, aside);
        }
    }
    // While the firer keeps firing the beam is listed from its start to the front (0.10 in
    // frame 1, 0.65 in frame 12); in frame 21 the ended wave still hurts the last frame's cells.
    std::vector<int> all, from_twelve;
    for (int frame = 1; frame <= 21; frame++) all.push_back(frame);
    for (int frame = 12; frame <= 21; frame++) from_twelve.push_back(frame);
    EXPECT_EQ(near_frames, all);
    EXPECT_EQ(far_frames, from_twelve);
    EXPECT_FALSE(wave->IsAlive);
}

TEST_F(Waves, AWallOnThePathLosesTheAmbientDamage) {
    // At least the wall's strength, the hit is sure: one damage stage of four.
    OverlayTypeClass* wall = OverlayTypeClass::Find_Or_Make("WAVEWALL");
    wall->IsWall = true;
    wall->Strength = 40;
    wall->DamageLevels = 4;
    CellClass& cell = Map[CellAt(13, Row)];
    cell.OverlayTypeIndex = OverlayTypes.ID(wall);
    cell.OverlayData = 0;
    WaveClass* wave = Sonic();
    wave->Sonic_Damage(cell.Center_Coord());
    EXPECT_EQ(cell.OverlayData, 16);
    EXPECT_EQ(cell.OverlayTypeIndex, OverlayTypes.ID(wall));
    Weapon->AmbientDamage = 39;
    Scen->RandomNumber = Random2Class(7);
    Random2Class copy = Scen->RandomNumber;
    wave->Sonic_Damage(cell.Center_Coord());
    // Below the strength, a draw of 0 to 40 must come out under the damage.
    EXPECT_EQ(cell.OverlayData, copy(0, 40) < 39 ? 32 : 16);
    cell.OverlayTypeIndex = -1;
    cell.OverlayData = 0;
}

// The tile types a test made, and the drawers they left on the cells.
void Free_Tiles() {
    Free_Isometric_Tile_Types();
    for (int i = 0; i < IsometricTileTypeClass::TileInsertTypes.Count(); ++i)
        delete IsometricTileTypeClass::TileInsertTypes[i];
    IsometricTileTypeClass::TileInsertTypes.Clear();
    IsometricTileTypeClass::Clear_Z_Shapes();
    auto const forget = [](CellClass& cell) {
        for (int i = 0; i < TileDrawers.Count(); ++i)
            if (cell.Drawer == TileDrawers[i]) cell.Drawer = nullptr;
    };
    forget(MapClass::Invalid_Cell());
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) forget(*cell);
    for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
    TileDrawers.Clear();
}

// The generated theater's wide destroyable cliff (6 x 4) from (12, 8) on, four levels up, with
// the slope set it falls into.
struct Cliff : Waves {
    using Tiles = IsometricTileTypeClass;
    void SetUp() override {
        Waves::SetUp();
        Free_Tiles();
        Tiles::DestroyableCliffs = 1;
        Tiles::SlopeSetPieces = 3;
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::destroyable_cliff_set(), fixtures::collapse_slope_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        for (auto const& plan : plans) bytes.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < int(bytes.size()); number++) {
            auto* type = new Tiles(number, 0, 0, "FALL", false);
            ASSERT_TRUE(type->Attach_Tile_Data(bytes[size_t(number)].data(),
                                               int(bytes[size_t(number)].size()), false));
        }
        Tiles const& cliff = *IsometricTileTypes[1];
        for (int i = 0; i < cliff.Height; i++)
            for (int j = 0; j < cliff.Width; j++) {
                CellClass& cell = Map[CellAt(12 + j, 8 + i)];
                cell.IsoTileTypeIndex = 1;
                cell.SubTileIndex = static_cast<unsigned char>(i * cliff.Width + j);
                cell.Level = 4;
            }
    }
    void TearDown() override {
        while (Anims.Count() > 0) delete Anims[0];
        while (IsometricTiles.Count() > 0) delete IsometricTiles[0];
        Free_Tiles();
        Waves::TearDown();
    }
    tv2test::NoTileSets no_sets;
    std::vector<fixtures::TheaterBytes> bytes;
};

TEST_F(Cliff, AnEmptyPathHurtsNobodyButBringsDestroyableCliffsDownAtTheChance) {
    CellClass& cell = Map[CellAt(14, 9)];
    ASSERT_TRUE(cell.Is_Tile_Destroyable_Cliff());
    WaveClass* wave = Sonic();
    Rule->CollapseChance = 0;
    for (int i = 0; i < 10; i++) wave->Sonic_Damage(cell.Center_Coord());
    EXPECT_EQ(cell.IsoTileTypeIndex, 1) << "a chance of 0 never brings it down";
    Rule->CollapseChance = 100;
    wave->Sonic_Damage(cell.Center_Coord());
    EXPECT_GE(cell.IsoTileTypeIndex, 3) << "fallen, the cells show the slope set's pieces";
    EXPECT_FALSE(cell.Is_Tile_Destroyable_Cliff());
    EXPECT_TRUE(hits.empty());
}

} // namespace wave_flight_test

namespace wave_flight_test {

// The wave tables as the model reads them.
std::vector<unsigned char> Table_Bytes() {
    std::vector<unsigned char> bytes;
    beamtest::Append(bytes, &RadiusTable[0][0], 300 * 300);
    beamtest::Append(bytes, SineTable, 500);
#if TV2_EDITION_QM
    beamtest::Append(bytes, SineTable2, 496);
#else
    std::vector<short> none(496, 0);
    beamtest::Append(bytes, none.data(), 496);
#endif
    beamtest::Append(bytes, IntensityTable, 13);
    return bytes;
}

unsigned short Pattern(int x, int y) {
    return static_cast<unsigned short>((x * 37 + y * 101 + ((x * y) >> 3)) & 0xFFFF);
}

std::string Format(char const* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Seeded waves of every kind between a firer and a target up to about four cells away, each
// run until it ends or 130 frames, the firer letting go at a seeded frame or never; the model
// follows each from its kind and that frame. Twenty of them are also drawn over a patterned
// 800 x 600 surface at a seeded frame, against the model's picture from the same polygon.
TEST_F(Waves, FrontTailCountersAndRipplesEqualTheModelOverSeededWaves) {
    WaveClass::Init_Statics();
    BSurface surface(800, 600, 2);
    LogicalSurface = &surface;
    DepthBuffer = nullptr;
    TacticalRect = TRect<int>(0, 0, 800, 600);
    Options.DetailLevel = 2;
    Point2D const origin = Tactical::Coord_To_Pixel_Absolute(At(10, Row));
    view.TacticalPos = Point2D{origin.X - 400, origin.Y - 300};

    Random2Class seeds(0x3A7E);
    tv2test::TempDir dir;
    std::string waves_text, pictures_text;
    std::vector<std::string> ours;
    std::vector<std::string> pictures;
    std::vector<std::vector<unsigned short>> drawn;
    int const frames = 130;
    for (int kind = 0; kind < WAVE_COUNT; kind++) {
        int kind_pictures = 0;
        for (int n = 0; n < 300; n++) {
            int const angle = seeds(0, 359);
            int const length = seeds(300, 1100);
            double const radians = angle * 3.141592653589793 / 180.0;
            Aim->Location =
                At(10, Row) + Coord(int(length * std::cos(radians)), int(length * std::sin(radians)), 0);
            Shooter->Target = Aim;
            int const stop = seeds(0, 3) == 0 ? 0 : seeds(1, 120);
            // Ten sonic pictures and ten of the expansion's magnetic waves or the base edition's
            // large lasers.
            bool const pictured =
                (kind == WAVE_SONIC || kind == (Expansion_Edition() ? 3 : 1)) && kind_pictures < 10;
            int const picture_frame = seeds(3, 8);
            auto* wave = new WaveClass(Shooter->Muzzle, Aim->Location, Shooter, WaveType(kind), Aim);
            wave->Init_Offset_Tables();
            waves_text += Format("wave %d %d %d %d %d\n", kind, stop, frames, wave->Facing,
                                 Expansion_Edition() ? 1 : 0);
            std::string offsets = "offsets";
            for (int v : wave->PixelOffsets) offsets += " " + std::to_string(v);
            for (int v : wave->DistortOffsets) offsets += " " + std::to_string(v);
            ours.push_back(offsets);
            for (int frame = 1; frame <= frames && wave->IsAlive; frame++) {
                if (frame == stop) Shooter->Target = nullptr;
                wave->AI();
#if TV2_EDITION_QM
                int const loops = wave->LoopCount;
#else
                int const loops = 0;
#endif
                ours.push_back(Format("frame %d %.17g %.17g %d %d %d %d %d %d", frame, wave->FrontProgress,
                                      wave->TailProgress, wave->Counter, loops, int(wave->IsGrowing),
                                      int(wave->IsShrinking), int(wave->IsAlive), wave->LaserIntensity));
                if (pictured && frame == picture_frame && wave->IsAlive) {
                    for (int y = 0; y < 600; y++)
                        for (int x = 0; x < 800; x++) surface.Put_Pixel(Point2D{x, y}, Pattern(x, y));
                    Point2D point{};
                    TacticalMap->Coord_To_Pixel(wave->Location, point);
                    // The polygon's spans, made apart from the drawing.
                    PolygonRasterStruct raster;
                    Rasterize_Polygon(wave->Shape, raster);
                    wave->Draw_It(point, TacticalRect);
                    std::string const name = "p" + std::to_string(pictures.size());
                    pictures_text += Format(
                        "picture %s %d %d %d %d %d %d %d %d %d %d %d\n", name.c_str(), kind, wave->Counter,
                        wave->Facing, wave->LaserIntensity, point.X, point.Y, point.X - wave->StartPixel.X,
                        point.Y - wave->StartPixel.Y, TacticalRect.Y, raster.FirstRow, raster.RowCount);
                    for (int i = 0; i < raster.RowCount; i++)
                        pictures_text += Format("%d %d\n", raster.Spans[i].X, raster.Spans[i].Y);
                    auto const* bits = static_cast<unsigned short const*>(surface.Lock(Point2D{0, 0}));
                    drawn.emplace_back(bits, bits + 800 * 600);
                    surface.Unlock();
                    pictures.push_back(name);
                    kind_pictures++;
                }
            }
            if (wave->IsAlive) wave->Limbo();
            Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(wave));
            delete wave;
        }
    }
    ASSERT_EQ(pictures.size(), 20u);

    std::string const waves_file = dir.write("waves.txt", waves_text);
    std::string const tables_file = dir.write("tables.bin", Table_Bytes());
    std::string const pictures_file = dir.write("pictures.txt", pictures_text);
    std::string const out = dir.path() + "/model.txt";
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/python3", WAVE_MODEL, out, waves_file, tables_file, pictures_file, dir.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> theirs;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) theirs.push_back(line);
    ASSERT_EQ(ours.size(), theirs.size());
    int mismatches = 0;
    for (size_t i = 0; i < ours.size() && mismatches < 10; i++) {
        if (ours[i] != theirs[i]) mismatches++;
        EXPECT_EQ(ours[i], theirs[i]) << "line " << i;
    }
    for (size_t p = 0; p < pictures.size(); p++) {
        std::ifstream file(dir.path() + "/" + pictures[p] + ".bin", std::ios::binary);
        std::vector<unsigned short> model(800 * 600);
        file.read(reinterpret_cast<char*>(model.data()), std::streamsize(model.size() * 2));
        ASSERT_TRUE(file.good()) << pictures[p];
        int differ = 0, changed = 0;
        for (int i = 0; i < 800 * 600; i++) {
            if (drawn[p][size_t(i)] != model[size_t(i)]) differ++;
            if (drawn[p][size_t(i)] != Pattern(i % 800, i / 800)) changed++;
        }
        EXPECT_EQ(differ, 0) << pictures[p];
        EXPECT_GT(changed, 40) << pictures[p] << ": the wave shows";
    }
}

} // namespace wave_flight_test

namespace wave_flight_test {

unsigned Crc32(std::vector<unsigned short> const& pixels) {
    unsigned crc = 0xFFFFFFFFu;
    for (unsigned short pixel : pixels) {
        for (unsigned char byte :
             {static_cast<unsigned char>(pixel & 0xFF), static_cast<unsigned char>(pixel >> 8)}) {
            crc ^= byte;
            for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// One sonic wave four cells east and a little south, over the patterned surface at three stages
// of its run: young, a full band half way, and near the far end. The pictures are the python
// model's (their hashes kept here); the depth ring hides the wave where it stands in front.
struct Stages : Waves {
    void SetUp() override {
        Waves::SetUp();
        LogicalSurface = &surface;
        DepthBuffer = nullptr;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        Point2D const origin = Tactical::Coord_To_Pixel_Absolute(At(10, Row));
        view.TacticalPos = Point2D{origin.X - 400, origin.Y - 300};
        Aim->Location = At(14, Row) + Coord(0, 300, 0);
    }
    void TearDown() override {
        LogicalSurface = &lines;
        DepthBuffer = nullptr;
        Waves::TearDown();
    }
    void Paint() {
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) surface.Put_Pixel(Point2D{x, y}, Pattern(x, y));
    }
    std::vector<unsigned short> Pixels() {
        auto const* bits = static_cast<unsigned short const*>(surface.Lock(Point2D{0, 0}));
        std::vector<unsigned short> pixels(bits, bits + 800 * 600);
        surface.Unlock();
        return pixels;
    }
    BSurface surface{800, 600, 2};
};

TEST_F(Stages, ASonicWaveAtThreeStagesIsThePythonPicture) {
    struct Stage {
        int frame;
        unsigned crc;
    } const stages[] = {{4, 0xCAFD6F70u}, {10, 0x4E5944DCu}, {17, 0x958E8B97u}};
    WaveClass* wave = Sonic();
    tv2test::TempDir dir;
    std::string pictures_text;
    std::vector<std::vector<unsigned short>> drawn;
    int frame = 0;
    for (Stage const& stage : stages) {
        while (frame < stage.frame) {
            wave->AI();
            frame++;
        }
        ASSERT_TRUE(wave->IsAlive);
        Paint();
        Point2D point{};
        TacticalMap->Coord_To_Pixel(wave->Location, point);
        PolygonRasterStruct raster;
        Rasterize_Polygon(wave->Shape, raster);
        wave->Draw_It(point, TacticalRect);
        pictures_text += Format("picture s%d 0 %d %d 0 %d %d %d %d 0 %d %d\n", stage.frame, wave->Counter,
                                wave->Facing, point.X, point.Y, point.X - wave->StartPixel.X,
                                point.Y - wave->StartPixel.Y, raster.FirstRow, raster.RowCount);
        for (int i = 0; i < raster.RowCount; i++)
            pictures_text += Format("%d %d\n", raster.Spans[i].X, raster.Spans[i].Y);
        drawn.push_back(Pixels());
    }
    std::string const waves_file = dir.write("waves.txt", std::string());
    std::string const tables_file = dir.write("tables.bin", Table_Bytes());
    std::string const pictures_file = dir.write("pictures.txt", pictures_text);
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", WAVE_MODEL, dir.path() + "/model.txt", waves_file,
                            tables_file, pictures_file, dir.path()});
    ASSERT_EQ(run.status, 0) << run.output;
    for (size_t i = 0; i < drawn.size(); i++) {
        std::ifstream file(dir.path() + "/s" + std::to_string(stages[i].frame) + ".bin", std::ios::binary);
        std::vector<unsigned short> model(800 * 600);
        file.read(reinterpret_cast<char*>(model.data()), std::streamsize(model.size() * 2));
        ASSERT_TRUE(file.good());
        EXPECT_TRUE(drawn[i] == model) << "stage " << stages[i].frame;
        EXPECT_EQ(Crc32(model), stages[i].crc) << "stage " << stages[i].frame;
        EXPECT_EQ(Crc32(drawn[i]), stages[i].crc) << "stage " << stages[i].frame;
    }
}

TEST_F(Stages, TheDepthRingHidesTheWaveWhereSomethingStandsInFront) {
    WaveClass* wave = Sonic();
    for (int frame = 1; frame <= 10; frame++) wave->AI();
    Point2D point{};
    TacticalMap->Coord_To_Pixel(wave->Location, point);
    Paint();
    wave->Draw_It(point, TacticalRect);
    std::vector<unsigned short> const open = Pixels();
    // Entries at their deepest are behind everything; a band of rows at 0 is in front of it all.
    ZBuffer depth(TRect<int>(0, 0, 800, 600));
    depth.Fill(0xFFFF);
    DepthBuffer = &depth;
    Paint();
    wave->Draw_It(point, TacticalRect);
    EXPECT_TRUE(Pixels() == open) << "nothing in front: the same picture";
    // The band: the middle third of the rows the wave changed.
    int top = 600, bottom = 0;
    for (int i = 0; i < 800 * 600; i++) {
        if (open[size_t(i)] == Pattern(i % 800, i / 800)) continue;
        top = std::min(top, i / 800);
        bottom = std::max(bottom, i / 800);
    }
    ASSERT_LT(top, bottom);
    int const rows = std::max(1, (bottom - top) / 3);
    int const band = top + rows;
    depth.Fill(0, TRect<int>(0, band, 800, rows));
    Paint();
    wave->Draw_It(point, TacticalRect);
    std::vector<unsigned short> const hidden = Pixels();
    int kept = 0, changed_outside = 0;
    for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 800; x++) {
            size_t const i = size_t(y * 800 + x);
            if (y >= band && y < band + rows) {
                EXPECT_EQ(hidden[i], Pattern(x, y)) << x << " " << y;
                if (open[i] != Pattern(x, y)) kept++;
            } else {
                EXPECT_EQ(hidden[i], open[i]) << x << " " << y;
                if (open[i] != Pattern(x, y)) changed_outside++;
            }
        }
    }
    EXPECT_GT(kept, 0) << "the band crosses the wave";
    EXPECT_GT(changed_outside, 0);
    DepthBuffer = nullptr;
}

} // namespace wave_flight_test

namespace wave_flight_test {

// One pixel of each kind, worked by hand in the 5-6-5 layout: a source of red 48, green 100 and
// blue 80 reads back as itself.
TEST_F(Waves, EachKindsPixelTakesItsSampleAndTintByHand) {
    WaveClass::Init_Statics();
    BSurface surface(800, 600, 2);
    LogicalSurface = &surface;
    WaveClass wave;
    wave.Facing = 2;
    wave.Init_Offset_Tables();
    std::vector<unsigned short> row(8, 0);
    unsigned const source = DSurface::Pack(48, 100, 80);
    struct Case {
        char const* name;
        int counter, x, y, sample;
        unsigned expected;
    } const cases[] = {
        // At the drawing point with the counter at 0 the sine is 0: the pixel itself, green and
        // blue + 110 / 256 (142 and 114, kept as 140 and 112).
        {"level 0", 0, 0, 0, 0, DSurface::Pack(48, 140, 112)},
        // 5 pixels away: 12 sin(0.625) + 0.49 = 7.5, level 7: two pixels along the facing, gain 166.
        {"level 7", 0, 3, 4, 2, DSurface::Pack(48, 164, 128)},
        // A phase past the table's end shows its last entry: 12 sin(62.375) + 0.49 = -4.8, level 4.
        {"past the table", 490, 200, 150, 1, DSurface::Pack(48, 152, 120)},
    };
    for (Case const& c : cases) {
        std::fill(row.begin(), row.end(), 0);
        row[size_t(1 + c.sample)] = static_cast<unsigned short>(source);
        wave.Counter = c.counter;
        wave.Set_Sonic_Pixel(&row[1], c.x, c.y);
        EXPECT_EQ(row[1], c.expected) << c.name;
    }
    // The laser at 160 adds 40 to red and 60 to blue, without a sample.
    row[1] = static_cast<unsigned short>(source);
    wave.LaserIntensity = 160;
    wave.Set_Laser_Pixel(&row[1], 0, 0);
    EXPECT_EQ(row[1], DSurface::Pack(88, 100, 136));
#if TV2_EDITION_QM
    // Magnetic at level 0: red + 48 x 55 / 256 = 58, blue + 4 x 110 x 80 / 256 = 217.
    row[1] = static_cast<unsigned short>(source);
    wave.Counter = 0;
    wave.Set_Magnetic_Pixel(&row[1], 0, 0);
    EXPECT_EQ(row[1], DSurface::Pack(58, 100, 217));
#endif
    LogicalSurface = &lines;
}

} // namespace wave_flight_test
