// Projectiles in flight and at their end: the fuse, the line walk for walls and cliffs, the shape
// frame of a heading, an arcing shell's curve, instant hits, homing rockets, and what a detonation
// does to the ground around it (seen by vehicles that keep their hits and by the animations and
// flashes the blast leaves on the map).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/fuse.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "com/com.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/voxdrsys.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "files/ramfile.h"
#include "foundation/random.h"
#include "tests/fixtures/voxel_files.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/spotlight.h"
#include "frontend/options.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace flight_test {

TVelocity3D<double> V(double x, double y, double z) {
    return TVelocity3D<double>(x, y, z);
}

// A running scenario on a flat map, bullets made by the class factory. The warhead shows one
// animation and spreads no farther than its point, so a vehicle standing on the expected point
// takes the blast there, at distance 0, and nowhere else.
struct FlightWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        tv2test::Make_Map(40, 40);
        GameActive = true;
        ScenarioInit = 0;
        Frame = 0;
        Rule->Gravity = 6;
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        Warhead = new WarheadTypeClass("TESTHE");
        Warhead->CellSpread = 0.0f;
        Boom = AnimTypeClass::Find_Or_Make("DFLTBOOM");
        Warhead->AnimList.Add(Boom);
        Tank = UnitTypeClass::Find_Or_Make("DFLTTANK");
        Own = House();
        Clear_Blasts();
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Bullets.Count() > 0) delete Bullets[0];
        Clear_Blasts();
        while (Units.Count() > 0) delete Units[0];
        for (HouseClass* house : made_houses) delete house;
        CoRevokeClassObject(cookie);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    BulletTypeClass* Type(char const* name) { return new BulletTypeClass(name); }

    BulletClass* Launch(BulletTypeClass* type, AbstractClass* target, Coord const& from,
                        TVelocity3D<double> const& velocity, TechnoClass* owner = nullptr, int speed = 96,
                        bool bright = false) {
        BulletClass* bullet = type->Create_Bullet(target, owner, 100, Warhead, speed, bright);
        EXPECT_NE(bullet, nullptr);
        if (bullet == nullptr) return nullptr;
        EXPECT_TRUE(bullet->Unlimbo(from, velocity));
        return bullet;
    }

    HouseClass* House() {
        HouseClass* house = new HouseClass(nullptr);
        made_houses.push_back(house);
        return house;
    }

    // A vehicle standing at the point, off the map's lists: the blasts ask only where it is.
    UnitClass* Unit(UnitTypeClass* type, HouseClass* house, Coord const& at) {
        UnitClass* unit = new UnitClass(type, house);
        unit->Location = at;
        return unit;
    }

    // A vehicle of our own that keeps its hits, standing at the point; over a bridge deck it stands
    // on the deck.
    tv2test::RecordingUnit* Victim(Coord const& at) {
        auto* victim = new tv2test::RecordingUnit(Tank, Own, at, &hits);
        // Off the map's diamond a vehicle would stand in the one invalid cell, out of every blast.
        EXPECT_TRUE(Map.Is_Valid(victim->Here)) << victim->Here.X << "," << victim->Here.Y;
        if (Map[victim->Here].Is_Bridge_Here() && at.Z > Map.Get_Height_GL(at) + BRIDGE_LEPTON_HEIGHT / 2) {
            Map[victim->Here].Occupy_Up(victim, false);
            Map[victim->Here].Occupy_Down(victim, true);
            on_decks.push_back(victim);
        }
        victims.push_back(victim);
        return victim;
    }

    // The hits the vehicle took straight on, each with its damage.
    std::vector<tv2test::TreeHit> Direct_Hits(void const* victim) const {
        std::vector<tv2test::TreeHit> direct;
        for (tv2test::TreeHit const& hit : hits)
            if (hit.Tree == victim && hit.Distance == 0) direct.push_back(hit);
        return direct;
    }

    // The explosion animations on the map: each blast that showed itself.
    int Blasts() const {
        int count = 0;
        for (int i = 0; i < Anims.Count(); ++i) count += Anims[i]->Type == Boom ? 1 : 0;
        return count;
    }

    void Clear_Blasts() {
        for (tv2test::RecordingUnit* victim : victims) {
            for (tv2test::RecordingUnit* deck : on_decks) {
                if (deck != victim) continue;
                Map[victim->Here].Occupy_Up(victim, true);
                Map[victim->Here].Occupy_Down(victim, false);
            }
            delete victim;
        }
        victims.clear();
        on_decks.clear();
        hits.clear();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (SpotLights.Count() > 0) delete SpotLights[SpotLights.Count() - 1];
    }

    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }

    DWORD cookie = 0;
    WarheadTypeClass* Warhead = nullptr;
    AnimTypeClass* Boom = nullptr;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    std::vector<HouseClass*> made_houses;
    std::vector<tv2test::TreeHit> hits;
    std::vector<tv2test::RecordingUnit*> victims;
    std::vector<tv2test::RecordingUnit*> on_decks;
};

// ---- The fuse ----

TEST_F(FlightWorld, TheFuseWaitsForItsArmingDelay) {
    FuseClass fuse;
    fuse.Arm_Fuse(Coord(0, 0, 0), Coord(0, 0, 0), 5, 0x7FFFFFFF);
    for (Frame = 0; Frame < 5; ++Frame) EXPECT_EQ(fuse.Fuse_Checkup(Coord(0, 0, 0)), FUSE_WAIT) << Frame;
    EXPECT_EQ(fuse.Fuse_Checkup(Coord(0, 0, 0)), FUSE_IGNITE);
}

TEST_F(FlightWorld, TheFuseIgnitesNearItsPointAndOnceThePointIsPassed) {
    FuseClass fuse;
    fuse.Arm_Fuse(Coord(0, 200, 0), Coord(1000, 0, 0), 0, 0x7FFFFFFF);
    // Half the distance is 1019 at arming; the halves shrink to 100 at X 1000 and grow after it.
    EXPECT_EQ(fuse.Proximity, 1019);
    for (int x = 100; x <= 1000; x += 100) EXPECT_EQ(fuse.Fuse_Checkup(Coord(x, 200, 0)), FUSE_WAIT) << x;
    EXPECT_EQ(fuse.Proximity, 100);
    EXPECT_EQ(fuse.Fuse_Checkup(Coord(1100, 200, 0)), FUSE_IGNITE_PASSED);
    EXPECT_EQ(fuse.Proximity, 100);

    struct Case {
        Coord At;
        FuseResultType Result;
    } const close[] = {
        {Coord(1063, 0, 0), FUSE_IGNITE}, {Coord(1000, 0, 63), FUSE_IGNITE}, {Coord(1000, 64, 0), FUSE_WAIT}};
    for (Case const& c : close) {
        FuseClass near;
        near.Arm_Fuse(Coord(0, 0, 0), Coord(1000, 0, 0), 0, 0x7FFFFFFF);
        EXPECT_EQ(near.Fuse_Checkup(c.At), c.Result) << c.At.X << "," << c.At.Y << "," << c.At.Z;
    }

    // Moving away from beyond 511 leptons never reads as passing.
    FuseClass far;
    far.Arm_Fuse(Coord(0, 0, 0), Coord(600, 0, 0), 0, 0x7FFFFFFF);
    for (int x = 0; x >= -3000; x -= 100) EXPECT_EQ(far.Fuse_Checkup(Coord(x, 0, 0)), FUSE_WAIT) << x;
}

// ---- Walls and cliffs on the line ----

struct Obstacles : FlightWorld {
    void SetUp() override {
        FlightWorld::SetUp();
        wall = new OverlayTypeClass("TESTWALL");
        wall->IsWall = true;
        shell = Type("TESTSHELL");
        shell->SubjectToWalls = true;
        shell->SubjectToCliffs = true;
    }
    // From the centre of cell (20, 20) to the centre of (26, 20).
    CellClass* Walk(HouseClass const* house = nullptr) {
        return TrajectoryHelper::FindFirstObstacle(Coord(20 * 256 + 128, 5248, 0),
                                                   Coord(26 * 256 + 128, 5248, 0), shell, house);
    }
    void Wall_At(int x, int y, int owner = -1) {
        At(x, y).OverlayTypeIndex = OverlayTypes.ID(wall);
        At(x, y).WallOwner = owner;
    }
    OverlayTypeClass* wall = nullptr;
    BulletTypeClass* shell = nullptr;
};

TEST_F(Obstacles, WallsStopShotsUnlessOnTheTargetOrFiredFromAbove) {
    EXPECT_EQ(Walk(), nullptr);
    // Two points of one cell: nothing to walk.
    Wall_At(20, 20);
    EXPECT_EQ(TrajectoryHelper::FindFirstObstacle(Coord(5130, 5130, 0), Coord(5370, 5370, 0), shell, nullptr),
              nullptr);
    At(20, 20).OverlayTypeIndex = -1;

    // The target's own cell is never reported.
    Wall_At(26, 20);
    EXPECT_EQ(Walk(), nullptr);
    Wall_At(23, 20);
    EXPECT_EQ(Walk(), &At(23, 20));
    // A firer standing higher than the target passes over.
    At(20, 20).Level = 1;
    EXPECT_EQ(Walk(), nullptr);
    At(20, 20).Level = 0;
    // A type that minds neither walls nor cliffs is never stopped.
    BulletTypeClass* free = Type("TESTFREE");
    EXPECT_EQ(TrajectoryHelper::FindFirstObstacle(Coord(5248, 5248, 0), Coord(6784, 5248, 0), free, nullptr),
              nullptr);
}

TEST_F(Obstacles, AnAlliedWallStopsOnlyWhileWallsAreNotTransparent) {
    HouseClass* ours = House();
    Wall_At(23, 20, Houses.ID(ours));
    Rule->AlliedWallTransparency = false;
    EXPECT_EQ(Walk(ours), &At(23, 20));
    Rule->AlliedWallTransparency = true;
    EXPECT_EQ(Walk(ours), nullptr);
    // A wall of no house stops even through transparent walls.
    At(23, 20).WallOwner = -1;
    EXPECT_EQ(Walk(ours), &At(23, 20));
}

TEST_F(Obstacles, ACliffCountsFourLevelsAboveThePreviousCellAndAboveTheSource) {
    struct Case {
        char const* Name;
        int Source, Before, Cliff;
        bool Stops;
    } const cases[] = {
        {"four levels up", 0, 0, 4, true},
        {"three levels up", 0, 0, 3, false},
        {"four up from a dip, level with the source", 4, 0, 4, false},
        {"four up from a dip, one above the source", 3, 0, 4, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        At(20, 20).Level = static_cast<signed char>(c.Source);
        for (int x = 21; x <= 22; ++x) At(x, 20).Level = static_cast<signed char>(c.Before);
        for (int x = 23; x <= 26; ++x) At(x, 20).Level = static_cast<signed char>(c.Cliff);
        EXPECT_EQ(Walk(), c.Stops ? &At(23, 20) : nullptr);
    }
    // The end cell is never tested, however high it stands.
    for (int x = 20; x <= 25; ++x) At(x, 20).Level = 0;
    At(26, 20).Level = 8;
    EXPECT_EQ(Walk(), nullptr);
}

// ---- The shape frame of a heading ----

TEST_F(FlightWorld, TheShapeFrameFollowsTheHeading) {
    struct Case {
        double X, Y;
        int Dir, Facing, Frame;
    } const cases[] = {
        {1, 0, 16383, 8, 20},  {0, -1, 0, 0, 28},        {0, 1, 32767, 16, 12},
        {-1, 0, 49153, 24, 4}, {100, -100, 8309, 4, 24}, {3, 1, 19597, 10, 18},
    };
    BulletTypeClass* type = Type("TESTTURN");
    type->Rotates = false;
    BulletClass bullet;
    bullet.Type = type;
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        TVelocity3D<double> const v = V(c.X, c.Y, 0.0);
        EXPECT_EQ(Bullet_Heading(v) & 0xFFFF, c.Dir);
        EXPECT_EQ(Bullet_Facing(v), c.Facing);
        bullet.Velocity = v;
        EXPECT_EQ(bullet.Shape_Number(), c.Frame);
    }
    // A type that does not turn keeps frame 0; an animated one shows its own frame.
    type->Rotates = true;
    EXPECT_EQ(bullet.Shape_Number(), 0);
    type->AnimLow = 2;
    type->AnimHigh = 5;
    bullet.AnimFrame = 3;
    EXPECT_EQ(bullet.Shape_Number(), 3);
    bullet.Type = nullptr;
}

// ---- Flight ----

TEST_F(FlightWorld, AnArcingShellFollowsItsCurveAndHitsTheTargetCell) {
    // A map narrow enough that the line of cells (2, 5) .. (7, 5) lies inside its radar diamond.
    tv2test::Make_Map(6, 40);
    for (int x = 2; x <= 7; ++x)
        ASSERT_TRUE(Map.Is_Valid(Cell(short(x), 5)) && Map.In_Radar(Cell(short(x), 5))) << x;
    BulletTypeClass* shell = Type("DSHELL");
    shell->Arcing = true;
    TVelocity3D<double> const velocity(DirType{0x3FFF, 0}, DirType{0x2BE8, 0}, 96.0);
    BulletClass* bullet = Launch(shell, &At(7, 5), Coord(640, 1408, 0), velocity);
    ASSERT_NE(bullet, nullptr);
    tv2test::RecordingUnit* victim = Victim(Coord(1920, 1408, 0));
    // A launch on the ground starts one lepton above it.
    EXPECT_EQ(bullet->Location, Coord(640, 1408, 1));
    int const heights[] = {40, 73, 100, 121, 136, 145, 148, 145, 136, 121, 100, 73, 40, 1};
    for (int f = 1; f <= 13; ++f) {
        Frame = f;
        bullet->AI();
        SCOPED_TRACE(f);
        EXPECT_EQ(bullet->Location, Coord(640 + 84 * f, 1408, heights[f - 1]));
        EXPECT_TRUE(bullet->IsAlive);
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(Blasts(), 0);
    }
    Frame = 14;
    bullet->AI();
    EXPECT_FALSE(bullet->IsAlive);
    // Straight on the vehicle at (1920, 1408, 0), with the full damage and the warhead.
    std::vector<tv2test::TreeHit> const direct = Direct_Hits(victim);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(direct[0].Damage, 100);
    EXPECT_EQ(direct[0].Warhead, Warhead);
    ASSERT_EQ(Blasts(), 1);
    EXPECT_EQ(Anims[0]->Location.X, 1920);
    EXPECT_EQ(Anims[0]->Location.Y, 1408);
    // Not bright: no flash.
    EXPECT_EQ(SpotLights.Count(), 0);
}

TEST_F(FlightWorld, AnInstantHitLandsAtItsPointOnItsFirstFrame) {
    BulletTypeClass* hit = Type("DINVISO");
    hit->Inviso = true;
    Coord const aim = At(22, 22).As_Coord();
    tv2test::RecordingUnit* victim = Victim(aim);
    // Flashes show only where the detail and the frame rate allow them.
    int const detail = Options.DetailLevel;
    int const rate = FPSCounter::CurrentFrameRate;
    int const minimum = Detail::MinFrameRate;
    Options.DetailLevel = 2;
    Detail::MinFrameRate = 15;
    FPSCounter::CurrentFrameRate = 1000;
    BulletClass* bullet =
        Launch(hit, &At(22, 22), Coord(21 * 256, 21 * 256, 0), V(30, 0, 0), nullptr, 96, true);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Location.X, aim.X);
    EXPECT_EQ(bullet->Location.Y, aim.Y);
    EXPECT_EQ(bullet->Speed, 0);
    EXPECT_EQ(bullet->Velocity.Magnitude(), 0.0);
    Frame = 1;
    bullet->AI();
    EXPECT_FALSE(bullet->IsAlive);
    Options.DetailLevel = detail;
    Detail::MinFrameRate = minimum;
    FPSCounter::CurrentFrameRate = rate;
    // The damage lands on the aim point itself.
    ASSERT_EQ(Direct_Hits(victim).size(), 1u);
    EXPECT_EQ(hits.size(), 1u);
    // The flash and the animation of an instant hit are scattered by up to 32 leptons around it.
    ASSERT_EQ(SpotLights.Count(), 1);
    Coord const d = SpotLights[0]->Location - aim;
    EXPECT_LE(d.X * d.X + d.Y * d.Y, 33 * 33);
    ASSERT_EQ(Blasts(), 1);
    EXPECT_EQ(Anims[0]->Location.X, SpotLights[0]->Location.X);
    EXPECT_EQ(Anims[0]->Location.Y, SpotLights[0]->Location.Y);
}

TEST_F(FlightWorld, AShotThatLeavesTheMapVanishesWithoutABlast) {
    BulletTypeClass* hit = Type("DINVISO");
    hit->Inviso = true;
    // Cell (1, 1) lies outside the radar's diamond of a 40 by 40 map.
    ASSERT_FALSE(Map.In_Radar(Cell(1, 1)));
    BulletClass* bullet = Launch(hit, &At(1, 1), Coord(21 * 256, 21 * 256, 0), V(30, 0, 0));
    ASSERT_NE(bullet, nullptr);
    Frame = 1;
    bullet->AI();
    EXPECT_FALSE(bullet->IsAlive);
    // No blast shows anywhere.
    EXPECT_EQ(Blasts(), 0);
}

TEST_F(FlightWorld, ALaunchWithoutATargetIsRefused) {
    BulletTypeClass* shell = Type("DSHELL");
    BulletClass* bullet = shell->Create_Bullet(nullptr, nullptr, 100, Warhead, 96, false);
    ASSERT_NE(bullet, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bullet->Unlimbo(Coord(5000, 5000, 0), V(30, 0, 0)));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("combat: a bullet launched without a target"), std::string::npos) << log;
    EXPECT_FALSE(bullet->IsAlive);
    EXPECT_TRUE(bullet->IsInLimbo);
}

TEST_F(FlightWorld, AShotThatPassesItsPointBlowsUpInPlaceOrOnTheTargetForAJumpJetFirer) {
    Rule->Gravity = 0;
    BulletTypeClass* ranged = Type("TESTRANGED");
    ranged->Ranged = true;
    UnitTypeClass* walker = new UnitTypeClass("TESTWALKER");
    UnitTypeClass* jumper = new UnitTypeClass("TESTJUMPER");
    jumper->JumpJet = true;
    HouseClass* ours = House();
    struct Case {
        char const* Name;
        UnitTypeClass* Firer;
        Coord End;
    } const cases[] = {
        {"in place", walker, Coord(6600, 5960, 300)},
        {"on the target's centre", jumper, At(25, 22).Center_Coord()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Blasts();
        tv2test::RecordingUnit* victim = Victim(At(25, 22).As_Coord());
        UnitClass* firer = Unit(c.Firer, ours, Coord(5000, 5000, 0));
        // 200 leptons beside the point and 300 above it: nearest at X 6500, farther again at 6600.
        BulletClass* bullet = Launch(ranged, &At(25, 22), Coord(5500, 5960, 300), V(100, 0, 0), firer, 100);
        ASSERT_NE(bullet, nullptr);
        // Frames only move on: the fuse's timers count from the frame of the launch.
        for (int f = 1; f <= 10; ++f) {
            ++Frame;
            bullet->AI();
            ASSERT_TRUE(bullet->IsAlive) << f;
        }
        EXPECT_EQ(bullet->Location, Coord(6500, 5960, 300));
        ++Frame;
        bullet->AI();
        EXPECT_FALSE(bullet->IsAlive);
        EXPECT_EQ(bullet->Location, c.End);
        // A straight shot that was not forced blows up at the point its fuse watched.
        EXPECT_EQ(Direct_Hits(victim).size(), 1u);
        EXPECT_EQ(hits.size(), 1u);
        EXPECT_EQ(Blasts(), 1);
    }
}

// ---- Homing ----

struct Homing : FlightWorld {
    void SetUp() override {
        FlightWorld::SetUp();
        rocket = Type("TESTROCKET");
        rocket->ROT = 8;
        rocket->Acceleration = 4;
        Rule->MissileROTVar = 0.0;
        Rule->MissileSafetyAltitude = 500;
    }
    BulletTypeClass* rocket = nullptr;
};

TEST_F(Homing, AFastRocketWithoutALockTimeIsReleasedAtOnceAndAZeroVelocityPointsEast) {
    BulletClass* bullet = Launch(rocket, &At(30, 20), Coord(5000, 5000, 300), V(0, 0, 0), nullptr, 40);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Velocity.X, 1.0);
    EXPECT_EQ(bullet->Velocity.Y, 0.0);
    EXPECT_EQ(bullet->Velocity.Z, 0.0);
    EXPECT_TRUE(bullet->IsCourseLocked);
    Frame = 1;
    bullet->AI();
    EXPECT_FALSE(bullet->IsCourseLocked);

    // A slower one waits until its speed is within half a lepton of its own.
    BulletClass* slow = Launch(rocket, &At(30, 20), Coord(5000, 5200, 300), V(1, 0, 0), nullptr, 39);
    ASSERT_NE(slow, nullptr);
    bullet->AI();
    slow->AI();
    EXPECT_TRUE(slow->IsCourseLocked);
}

TEST_F(Homing, ARocketThatLostItsTargetBlowsUpAtTheSafetyAltitude) {
    BulletClass* bullet = Launch(rocket, &At(30, 24), Coord(6000, 6000, 300), V(1, 0, 0), nullptr, 40);
    ASSERT_NE(bullet, nullptr);
    bullet->Target = nullptr;
    int last_height = 300;
    for (Frame = 1; Frame < 200 && bullet->IsAlive; ++Frame) {
        int const before = bullet->Location.Z;
        bullet->AI();
        last_height = bullet->Location.Z;
        if (bullet->IsAlive) {
            EXPECT_LT(last_height, 500) << Frame;
            EXPECT_EQ(Blasts(), 0) << Frame;
        } else {
            EXPECT_LT(before, 500);
        }
    }
    EXPECT_FALSE(bullet->IsAlive);
    EXPECT_GE(last_height, 500);
    // It blows up where it ended, in the air: a vehicle put there takes the blast straight on.
    ASSERT_EQ(Blasts(), 1);
    Coord const end = bullet->Location;
    EXPECT_EQ(end.Z, last_height);
    Process_Deferred_Deletion();
    Clear_Blasts();
    tv2test::RecordingUnit* victim = Victim(end);
    BulletClass* again = Launch(rocket, &At(30, 24), Coord(6000, 6000, 300), V(1, 0, 0), nullptr, 40);
    ASSERT_NE(again, nullptr);
    again->Target = nullptr;
    for (Frame = 1; Frame < 200 && again->IsAlive; ++Frame) again->AI();
    EXPECT_EQ(again->Location, end);
    EXPECT_EQ(Direct_Hits(victim).size(), 1u);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(Homing, ARocketThatNoLongerClosesInBlowsUpUnlessItBurstsInTheAirOrFliesHigh) {
    struct Case {
        char const* Name;
        bool Airburst, VeryHigh, Explodes;
    } const cases[] = {
        {"plain", false, false, true},
        {"air burst", true, false, false},
        {"very high", false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        rocket->Airburst = c.Airburst;
        rocket->VeryHigh = c.VeryHigh;
        // Flying south past a target far to the east: the distance hardly changes.
        BulletClass* bullet = Launch(rocket, &At(38, 20), Coord(2000, 5000, 900), V(0, 40, 0), nullptr, 40);
        ASSERT_NE(bullet, nullptr);
        bullet->IsCourseLocked = false;
        bullet->Velocity = V(0, 40, 0);
        bullet->FramesTracked = 60;
        bullet->ClosingRate = 30.0;
        Frame = 1;
        bullet->AI();
        EXPECT_EQ(!bullet->IsAlive, c.Explodes);
        if (c.Explodes) continue;
        // Closing in keeps it flying.
        EXPECT_GT(bullet->ClosingRate, 29.0);
        EXPECT_LT(bullet->ClosingRate, 60.0);
    }
}

// ---- Detonation ----

TEST_F(FlightWorld, AnAirBurstThrowsNineFragmentsDownOnItsCellAndTheEightAround) {
    WeaponTypeClass* weapon = new WeaponTypeClass("TESTBURSTWEAPON");
    BulletTypeClass* fragment_type = Type("TESTFRAGMENT");
    weapon->Projectile = fragment_type;
    weapon->Damage = 15;
    weapon->Speed = 100;
    weapon->Warhead = Warhead;
    BulletTypeClass* burst = Type("TESTBURST");
    burst->Airburst = true;
    burst->Cluster = 4;
    burst->AirburstWeapon = weapon;
    BulletClass* bullet = Launch(burst, &At(24, 24), Coord(24 * 256 + 128, 24 * 256 + 128, 600), V(0, 0, 0));
    ASSERT_NE(bullet, nullptr);
    tv2test::RecordingUnit* victim = Victim(bullet->Location);
    int const before = Bullets.Count();
    bullet->Bullet_Explodes(false);
    // Once, whatever the cluster.
    EXPECT_EQ(Direct_Hits(victim).size(), 1u);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(Blasts(), 1);
    ASSERT_EQ(Bullets.Count(), before + 9);
    for (int i = 0; i < 9; ++i) {
        BulletClass const* fragment = Bullets[before + i];
        Cell const cell = i < 8 ? Adjacent_Cell(Cell(24, 24), FacingType(i)) : Cell(24, 24);
        SCOPED_TRACE(i);
        EXPECT_EQ(fragment->Type, fragment_type);
        EXPECT_EQ(fragment->Target, &At(cell.X, cell.Y));
        EXPECT_EQ(fragment->Strength, 15);
        EXPECT_EQ(fragment->Speed, 50);
        EXPECT_FALSE(fragment->IsBright);
        EXPECT_EQ(fragment->Location, bullet->Location);
        // Straight down at a tenth of the weapon's speed.
        EXPECT_NEAR(fragment->Velocity.Z, -10.0, 0.01);
        EXPECT_NEAR(fragment->Velocity.X * fragment->Velocity.X + fragment->Velocity.Y * fragment->Velocity.Y,
                    0.0, 0.01);
    }
}

TEST_F(FlightWorld, AClusterScattersItsBlastsWithTheScenarioGenerator) {
    BulletTypeClass* cluster = Type("TESTCLUSTER");
    cluster->Cluster = 3;
    cluster->Inaccurate = true;
    BulletClass* bullet = Launch(cluster, &At(25, 25), Coord(6500, 6500, 0), V(0, 0, 0));
    ASSERT_NE(bullet, nullptr);
    Random2Class const start = Scen->RandomNumber;
    Coord const at = bullet->Location;
    bullet->Bullet_Explodes(true);
    // The same draws in the same order: a spread in 256 .. 512, then the scatter by it.
    Scen->RandomNumber = start;
    std::vector<Coord> expected = {at};
    for (int i = 1; i < 3; ++i) {
        int const spread = Scen->RandomNumber(256, 512);
        expected.push_back(Coord_Scatter(expected.back(), spread, false));
    }
    ASSERT_EQ(Blasts(), 3);
    EXPECT_NE(expected[1], expected[0]);
    // Again from the same draws, a vehicle on each expected point: each takes one blast straight on.
    Clear_Blasts();
    std::vector<tv2test::RecordingUnit*> on_points;
    for (Coord const& point : expected) on_points.push_back(Victim(point));
    Scen->RandomNumber = start;
    bullet->Bullet_Explodes(true);
    EXPECT_EQ(Blasts(), 3);
    EXPECT_EQ(hits.size(), 3u);
    for (size_t i = 0; i < on_points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Direct_Hits(on_points[i]).size(), 1u);
        EXPECT_EQ(Anims[int(i)]->Location.X, expected[i].X);
        EXPECT_EQ(Anims[int(i)]->Location.Y, expected[i].Y);
    }

    // No cluster and no air burst: the bullet vanishes without a blast.
    Clear_Blasts();
    Victim(at);
    cluster->Cluster = 0;
    bullet->Bullet_Explodes(true);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(Blasts(), 0);
}

TEST_F(FlightWorld, ShrapnelCountsFallWithTheFirersDistance) {
    WeaponTypeClass* weapon = new WeaponTypeClass("TESTSHRAPNELWEAPON");
    weapon->Projectile = Type("TESTSHARD");
    weapon->Damage = 5;
    weapon->Speed = 20;
    weapon->Warhead = Warhead;
    weapon->Range = 0;
    BulletTypeClass* shell = Type("TESTSHRAPNEL");
    shell->ShrapnelWeapon = weapon;
    shell->ShrapnelCount = -5;
    shell->Cluster = 1;
    UnitTypeClass* tank = new UnitTypeClass("TESTTANK");
    HouseClass* ours = House();
    HouseClass* theirs = House();
    UnitClass* victim = Unit(tank, theirs, Coord(20 * 256 + 128, 20 * 256 + 128, 0));
    // The cell's occupier list is the map's business; the victim is put there by hand.
    At(20, 20).OccupierPtr = victim;

    struct Case {
        char const* Name;
        bool Owned;
        int Fragments;
    } const cases[] = {{"fired from two cells away", true, 3}, {"fired by nobody", false, 3}};
    UnitClass* firer = Unit(tank, ours, Coord(18 * 256 + 128, 20 * 256 + 128, 0));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        BulletClass* bullet = Launch(shell, victim, Coord(20 * 256 + 128, 20 * 256 + 128, 0), V(0, 0, 0),
                                     c.Owned ? firer : nullptr);
        ASSERT_NE(bullet, nullptr);
        int const before = Bullets.Count();
        bullet->Detonate(bullet->Location);
        EXPECT_EQ(Bullets.Count() - before, c.Fragments);
        for (int i = before; i < Bullets.Count(); ++i) EXPECT_EQ(Bullets[i]->Type, weapon->Projectile);
        while (Bullets.Count() > before) delete Bullets[Bullets.Count() - 1];
        delete bullet;
    }
    // From three cells away two are left; from five none, and then none is fired at all.
    firer->Location = Coord(17 * 256 + 128, 20 * 256 + 128, 0);
    BulletClass* bullet = Launch(shell, victim, Coord(20 * 256 + 128, 20 * 256 + 128, 0), V(0, 0, 0), firer);
    ASSERT_NE(bullet, nullptr);
    int const before = Bullets.Count();
    bullet->Shrapnel();
    EXPECT_EQ(Bullets.Count() - before, 2);
    firer->Location = Coord(15 * 256 + 128, 20 * 256 + 128, 0);
    int const after = Bullets.Count();
    bullet->Shrapnel();
    EXPECT_EQ(Bullets.Count(), after);
    At(20, 20).OccupierPtr = nullptr;
}

// A projectile whose shrapnel is itself, directly or through another, bursts no shrapnel: each
// fragment would burst again without end.
TEST_F(FlightWorld, ShrapnelThatComesBackToItsProjectileIsCut) {
    BulletTypeClass* shell = Type("TESTLOOPSHELL");
    BulletTypeClass* shard = Type("TESTLOOPSHARD");
    WeaponTypeClass* weapon = new WeaponTypeClass("TESTLOOPWEAPON");
    WeaponTypeClass* back = new WeaponTypeClass("TESTLOOPBACK");
    weapon->Projectile = shard;
    weapon->Warhead = Warhead;
    weapon->Range = 0;
    back->Projectile = shell;
    back->Warhead = Warhead;
    back->Range = 0;
    shell->ShrapnelWeapon = weapon;
    shell->ShrapnelCount = 3;
    shard->ShrapnelWeapon = back;
    shard->ShrapnelCount = 3;
    UnitTypeClass* tank = new UnitTypeClass("TESTLOOPTANK");
    UnitClass* victim = Unit(tank, House(), Coord(20 * 256 + 128, 20 * 256 + 128, 0));
    At(20, 20).OccupierPtr = victim;
    BulletClass* bullet =
        Launch(shell, victim, Coord(20 * 256 + 128, 20 * 256 + 128, 0), V(0, 0, 0), nullptr);
    ASSERT_NE(bullet, nullptr);
    int const before = Bullets.Count();
    testing::internal::CaptureStderr();
    bullet->Shrapnel();
    bullet->Shrapnel();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Bullets.Count(), before);
    size_t const said = log.find("combat: [TESTLOOPSHELL] ShrapnelWeapon leads back to TESTLOOPSHELL");
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_EQ(log.find("leads back"), log.rfind("leads back")) << log;
    // Once the ring is broken the shell bursts again.
    back->Projectile = Type("TESTLOOPEND");
    bullet->Shrapnel();
    EXPECT_EQ(Bullets.Count() - before, 3);
    while (Bullets.Count() > before) delete Bullets[Bullets.Count() - 1];
    delete bullet;
    At(20, 20).OccupierPtr = nullptr;
}

#if TV2_EDITION_QM
TEST_F(FlightWorld, AWarheadsVoxelDebrisIsThrownFromTheBlastWithoutAnOwner) {
    BulletTypeClass* shell = Type("TESTDEBRIS");
    VoxelAnimTypeClass* chunk = VoxelAnimTypeClass::Find_Or_Make("TESTCHUNK");
    Warhead->DebrisTypes.Add(chunk);
    Warhead->DebrisMaximums.Add(3);
    Warhead->MinDebris = 2;
    Warhead->MaxDebris = 4;
    int most = 0, total = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Scen->RandomNumber = Random2Class(seed * 7u);
        BulletClass* bullet =
            Launch(shell, &At(22, 22), Coord(22 * 256 + 128, 22 * 256 + 128, 0), V(0, 0, 0));
        ASSERT_NE(bullet, nullptr);
        bullet->Detonate(bullet->Location);
        // One kind of at most 3 a pass: a pass without debris ends the walk of 2 or 3.
        EXPECT_LE(VoxelAnims.Count(), 3);
        for (int i = 0; i < VoxelAnims.Count(); ++i) {
            EXPECT_EQ(VoxelAnims[i]->Type, chunk);
            EXPECT_EQ(VoxelAnims[i]->OwnerHouse, nullptr);
        }
        most = std::max(most, VoxelAnims.Count());
        total += VoxelAnims.Count();
        VoxelAnimClass::Init_Clear();
        delete bullet;
    }
    EXPECT_GE(most, 2);
    EXPECT_GT(total, 0);
    Warhead->DebrisTypes.Clear();
    Warhead->DebrisMaximums.Clear();
    Warhead->MaxDebris = 0;
}
#endif

TEST_F(FlightWorld, AWarheadsOwnEffectReplacesTheAreaDamageButNotTheAnimation) {
    BulletTypeClass* shell = Type("TESTSPECIAL");
    struct Case {
        char const* Name;
        bool WarheadTypeClass::*Flag;
    } const cases[] = {
        {"mind control", &WarheadTypeClass::MindControl}, {"parasite", &WarheadTypeClass::Parasite},
        {"temporal", &WarheadTypeClass::Temporal},        {"bomb disarm", &WarheadTypeClass::BombDisarm},
        {"disguise", &WarheadTypeClass::MakesDisguise},   {"nuclear payload", &WarheadTypeClass::NukeMaker},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Blasts();
        Warhead->*c.Flag = true;
        BulletClass* bullet =
            Launch(shell, &At(22, 22), Coord(22 * 256 + 128, 22 * 256 + 128, 0), V(0, 0, 0));
        ASSERT_NE(bullet, nullptr);
        Victim(bullet->Location);
        testing::internal::CaptureStderr();
        bullet->Detonate(bullet->Location);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(Blasts(), 1);
        if (c.Flag == &WarheadTypeClass::NukeMaker) {
            // No payload weapon in these rules: said once, and nothing falls.
            EXPECT_NE(log.find("no weapon \"NukePayload\""), std::string::npos) << log;
        }
        Warhead->*c.Flag = false;
    }
}

// A blast an iron curtain nullifies shows only the rules' nullify animation: no explosion
// animation, no flash, no air-burst fragments; the same blast on an open vehicle shows them all.
TEST_F(FlightWorld, ANullifiedBlastPlaysOnlyTheNullifyAnimation) {
    AnimTypeClass* nullify = AnimTypeClass::Find_Or_Make("DFLTNULL");
    Rule->WeaponNullifyAnim = nullify;
    WeaponTypeClass* weapon = new WeaponTypeClass("TESTNULLWEAPON");
    weapon->Projectile = Type("TESTNULLFRAGMENT");
    weapon->Damage = 15;
    weapon->Speed = 100;
    weapon->Warhead = Warhead;
    BulletTypeClass* burst = Type("TESTNULLBURST");
    burst->Airburst = true;
    burst->AirburstWeapon = weapon;
    // A flash is asked for by the mask alone, whatever the detail level.
    Warhead->CLDisableRed = true;
    Coord const point(24 * 256 + 128, 24 * 256 + 128, 0);
    struct Case {
        char const* Name;
        bool Curtained;
        int Booms, Nullifies, Lights, Fragments;
    } const cases[] = {
        {"behind an iron curtain", true, 0, 1, 0, 0},
        {"in the open", false, 1, 0, 1, 9},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Blasts();
        tv2test::RecordingUnit* victim = Victim(point);
        victim->Curtained = c.Curtained;
        BulletClass* bullet = Launch(burst, &At(24, 24), point, V(0, 0, 0), nullptr, 96, true);
        ASSERT_NE(bullet, nullptr);
        int const before = Bullets.Count();
        bullet->Detonate(point);
        // The curtained vehicle still takes its hit: the curtain itself turns it away.
        EXPECT_EQ(Direct_Hits(victim).size(), 1u);
        EXPECT_EQ(Blasts(), c.Booms);
        int nullifies = 0;
        for (int i = 0; i < Anims.Count(); ++i) nullifies += Anims[i]->Type == nullify ? 1 : 0;
        EXPECT_EQ(nullifies, c.Nullifies);
        if (c.Nullifies == 1) {
            EXPECT_EQ(Anims[0]->Location.X, point.X);
            EXPECT_EQ(Anims[0]->Location.Y, point.Y);
        }
        ASSERT_EQ(SpotLights.Count(), c.Lights);
        // Red is kept out of the flash.
        if (c.Lights == 1) {
            EXPECT_EQ(SpotLights[0]->Flags & 0xF, 2);
        }
        EXPECT_EQ(Bullets.Count() - before, c.Fragments);
        while (Bullets.Count() > before) delete Bullets[Bullets.Count() - 1];
        delete bullet;
    }
    Warhead->CLDisableRed = false;
    Rule->WeaponNullifyAnim = nullptr;
}

// On water a blast splashes, unless it hit something and the cell's first occupier is a surface
// ship: then it shows the warhead's own explosion.
TEST_F(FlightWorld, ABlastThatHitsAShipOnWaterExplodesInsteadOfSplashing) {
    AnimTypeClass* splash = AnimTypeClass::Find_Or_Make("DFLTSPLASH");
    Rule->SplashList.Add(splash);
    Warhead->Conventional = true;
    UnitTypeClass* boat = UnitTypeClass::Find_Or_Make("DFLTBOAT");
    boat->Naval = true;
    UnitTypeClass* sub = UnitTypeClass::Find_Or_Make("DFLTSUB");
    sub->Naval = true;
    sub->Underwater = true;
    At(24, 24).Land = LAND_WATER;
    Coord const point(24 * 256 + 128, 24 * 256 + 128, 0);
    struct Case {
        char const* Name;
        UnitTypeClass* Ship;
        int Apart;
        bool Splashes;
    } const cases[] = {
        {"a ship hit", boat, 0, false},
        {"a ship in the cell but missed", boat, 20, true},
        {"a submarine hit", sub, 0, true},
    };
    BulletTypeClass* shell = Type("TESTWATERSHELL");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Blasts();
        Tank = c.Ship;
        tv2test::RecordingUnit* ship = Victim(Coord(point.X + c.Apart, point.Y, 0));
        BulletClass* bullet = Launch(shell, &At(24, 24), point, V(0, 0, 0));
        ASSERT_NE(bullet, nullptr);
        bullet->Detonate(point);
        EXPECT_EQ(Direct_Hits(ship).size(), c.Apart == 0 ? 1u : 0u);
        ASSERT_EQ(Anims.Count(), 1);
        EXPECT_EQ(Anims[0]->Type, c.Splashes ? splash : Boom);
        delete bullet;
    }
    Rule->SplashList.Clear();
    At(24, 24).Land = LAND_CLEAR;
}

// ---- Saved bullets ----

TEST_F(FlightWorld, ALoadedBulletKeepsItsFlightInBoundsAndGoesWithoutItsType) {
    auto* saved = new BulletClass;
    saved->Location = Coord(INT_MAX, -INT_MAX, 5);
    saved->Velocity = V(std::nan(""), 1e300, 3.5);
    saved->Speed = -5;
    saved->FramesTracked = 1000;
    saved->DamageMultiplier = INT_MAX;
    saved->Type = reinterpret_cast<BulletTypeClass const*>(0x1000);
    saved->Warhead = reinterpret_cast<WarheadTypeClass const*>(0x2000);
    tv2test::MemoryStream stream;
    ASSERT_EQ(saved->Save(&stream, FALSE), S_OK);
    saved->Type = nullptr;
    saved->Warhead = nullptr;
    delete saved;

    auto* loaded = new BulletClass;
    tv2test::MemoryStream in(stream.bytes());
    ASSERT_EQ(loaded->Load(&in), S_OK);
    // The type's saved address now holds a warhead: a thing of the wrong kind.
    Swizzler.Here_I_Am(LONGLONG(0x1000), Warhead);
    Swizzler.Here_I_Am(LONGLONG(0x2000), Warhead);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Location, Coord(1 << 20, -(1 << 20), 5));
    EXPECT_EQ(loaded->Velocity.X, 0.0);
    EXPECT_EQ(loaded->Velocity.Y, 0.0);
    EXPECT_EQ(loaded->Velocity.Z, 3.5);
    EXPECT_EQ(loaded->Speed, 0);
    EXPECT_EQ(loaded->FramesTracked, 60);
    EXPECT_EQ(loaded->DamageMultiplier, 1 << 16);
    EXPECT_TRUE(loaded->IsAlive);
    BulletClass::Post_Load_Game();
    EXPECT_EQ(loaded->Type, nullptr);
    EXPECT_EQ(loaded->Warhead, Warhead);
    EXPECT_FALSE(loaded->IsAlive);
}

// ---- Drawing ----

// Bullets drawn into a memory surface, each picture against a reference drawn by direct shape
// draws with the points, flags and depths the drawing rules give.
struct BulletDrawing : FlightWorld {
    static constexpr int SW = 160, SH = 200;
    static constexpr int BACKGROUND = 0x7BEF;

    void SetUp() override {
        FlightWorld::SetUp();
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                  static_cast<unsigned char>(i / 2));
        saved_logical = LogicalSurface;
        saved_normal = NormalDrawer;
        saved_depth = DepthBuffer;
        drawer = std::make_unique<ConvertClass>(palette, palette, ours, 1, false);
        NormalDrawer = drawer.get();
        std::vector<fixtures::ShapeFrame> frames;
        for (int f = 0; f < 32; ++f)
            frames.push_back(fixtures::pattern_frame(0, 0, 12 + f % 5, 8, unsigned(3 + f), false));
        shape = fixtures::make_shape_file(20, 8, frames);
        shell = Type("TESTDRAWN");
        shell->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
        shell->Shadow = true;
        shell->Rotates = false;
    }
    void TearDown() override {
        shell->ImageData = nullptr;
        DepthBuffer = saved_depth;
        LogicalSurface = saved_logical;
        NormalDrawer = saved_normal;
        FlightWorld::TearDown();
    }

    void Draw_Both(BulletClass& bullet, Point2D const& at, int ground, int height) {
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        their_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        bullet.Draw_It(at, ours.Get_Rect());
        LogicalSurface = &theirs;
        DepthBuffer = &their_depth;
        int const frame = (28 - Bullet_Facing(bullet.Velocity)) & 31;
        ShapeSet const* image = shell->ImageData;
        if (height > 0) {
            Draw_Shape(theirs, *drawer, image, frame,
                       Point2D{at.X, at.Y + Tactical::Z_Lepton_To_Pixel(height)}, theirs.Get_Rect(),
                       ShapeFlags_Type(0x2601), nullptr, -Tactical::Z_Lepton_To_Pixel(ground) - 10);
        }
        Draw_Shape(theirs, *drawer, image, frame, at, theirs.Get_Rect(), ShapeFlags_Type(0x2E00), nullptr,
                   -Tactical::Z_Lepton_To_Pixel(ground + height) - 30);
        LogicalSurface = &ours;
    }
    int Drawn(Surface& surface) {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += surface.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        return count;
    }
    bool Same() {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y})) return false;
        return true;
    }

    PaletteClass palette;
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    ZBuffer our_depth{TRect<int>(0, 0, SW, SH)};
    ZBuffer their_depth{TRect<int>(0, 0, SW, SH)};
    std::unique_ptr<ConvertClass> drawer;
    std::vector<uint8_t> shape;
    BulletTypeClass* shell = nullptr;
    Surface* saved_logical = nullptr;
    ConvertClass* saved_normal = nullptr;
    ZBuffer* saved_depth = nullptr;
};

TEST_F(BulletDrawing, AShellShowsItsFacingAndItsShadowBelowIt) {
    BulletClass bullet;
    bullet.Type = shell;
    bullet.Location = Coord(22 * 256 + 128, 22 * 256 + 128, 200);
    struct Case {
        double X, Y;
    } const headings[] = {{1, 0}, {0, -1}, {0, 1}, {-1, 0}};
    for (Case const& c : headings) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        bullet.Velocity = V(c.X, c.Y, 0);
        Draw_Both(bullet, Point2D{80, 60}, 0, 200);
        EXPECT_GT(Drawn(ours), 0);
        EXPECT_TRUE(Same());
    }
    // Over a bridge the shadow falls on the deck.
    At(22, 22).Flags |= CellClass::FLAG_BRIDGE_HERE;
    bullet.Location.Z = BRIDGE_LEPTON_HEIGHT + 100;
    bullet.Velocity = V(1, 0, 0);
    Draw_Both(bullet, Point2D{80, 60}, BRIDGE_LEPTON_HEIGHT, 100);
    EXPECT_TRUE(Same());
    // Instant hits are never drawn.
    shell->Inviso = true;
    Draw_Both(bullet, Point2D{80, 60}, BRIDGE_LEPTON_HEIGHT, 100);
    EXPECT_EQ(Drawn(ours), 0);
    bullet.Type = nullptr;
}

// A voxel rocket: a bar nine voxels long down its X axis, the nose voxels white and the tail
// voxels black in the drawer's palette, drawn unlit so each voxel keeps its own colour.
struct RocketDrawing : BulletDrawing {
    static constexpr int NOSE = 200, TAIL = 100, BODY = 150;

    void SetUp() override {
        BulletDrawing::SetUp();
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) rocket_palette[i] = RGBClass(128, 128, 128);
        rocket_palette[NOSE] = RGBClass(250, 250, 250);
        rocket_palette[TAIL] = RGBClass(10, 10, 10);
        Init_Voxel_Matrices();
        // Start-up sets the camera; the drawing goes through it.
        saved_camera = VoxelCameraMatrix;
        VoxelCameraMatrix.Make_Identity();
        saved_lighting = VoxelDrawSystem::EnableLighting;
        saved_depth = VoxelDrawSystem::EnableZBuffer;
        VoxelDrawSystem::EnableLighting = 0;
        VoxelDrawSystem::EnableZBuffer = 0;
        fixtures::VoxelSection bar(9, 3, 3, 1);
        for (int z = 0; z < 3; ++z)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 9; ++x) bar.at(x, y, z) = x == 8 ? NOSE : x == 0 ? TAIL : BODY;
        fixtures::VoxelModel model;
        model.sections.push_back(bar);
        bytes = fixtures::vxl_file(model);
        RAMFileClass file(bytes.data(), int(bytes.size()));
        rocket = Type("TESTROCKET");
        rocket->Voxel = true;
        rocket->BodyVoxel.VoxelLibrary = new VoxelLibrary(file, 0);
        ASSERT_FALSE(rocket->BodyVoxel.VoxelLibrary->LoadFailed);
        scheme = new ColorScheme;
        scheme->Drawer =
            new LightConvertClass(rocket_palette, rocket_palette, ours, 1000, 1000, 1000, false, nullptr, 1);
        rocket->Color = ColorSchemes.ID(scheme);
        ASSERT_GE(rocket->Color, 0);
    }
    void TearDown() override {
        delete scheme;
        VoxelCameraMatrix = saved_camera;
        VoxelDrawSystem::EnableLighting = saved_lighting;
        VoxelDrawSystem::EnableZBuffer = saved_depth;
        VoxelDrawSystem::Reset();
        BulletDrawing::TearDown();
    }

    // The same picture made by hand: the model turned by `facing` and tilted by `pitch`, in the
    // 32 steps of the heading, through the isometric view, rendered and blitted at the point.
    void Draw_Reference(int facing, int pitch, Point2D const& at, bool flat) {
        theirs.Fill(BACKGROUND);
        their_depth.Fill(0xFFFF);
        DepthBuffer = &their_depth;
        Matrix3D turn;
        turn.Make_Identity();
        turn.Rotate_Z(float(-(facing - 8) * 3.141592653589793 / 16));
        turn.Rotate_Y(float((pitch - 8) * 3.141592653589793 / 16));
        Matrix3D const placed = IsometricViewMatrix * turn;
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Object(rocket->BodyVoxel.VoxelLibrary, 0, 0, placed);
        VoxelDrawSystem::RenderResult const r = VoxelDrawSystem::Render();
        Blitter* blitter = scheme->Drawer->Blitter_From_Flags(ShapeFlags_Type(flat ? 0x2800 : 0x800));
        ASSERT_NE(blitter, nullptr);
        Blit_Block(theirs, *scheme->Drawer, VoxelDrawSystem::Get_Surface(), r.Rect,
                   Point2D{at.X + r.Offset.X, at.Y + r.Offset.Y}, theirs.Get_Rect(), nullptr, blitter, 1000,
                   flat ? ZGRADIENT_0 : ZGRADIENT_2);
    }
    void Draw_Ours(BulletClass& bullet, Point2D const& at) {
        ours.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        bullet.Draw_It(at, ours.Get_Rect());
    }

    struct Spot {
        double X = 0, Y = 0;
        int Count = 0;
    };
    // The pixel the scheme's drawer makes of one palette index.
    int Pixel_Of(int index) {
        BSurface one_index(1, 1, 1);
        one_index.Fill(index);
        BSurface pixel(1, 1, 2);
        pixel.Fill(BACKGROUND);
        Blit_Block(pixel, *scheme->Drawer, one_index, one_index.Get_Rect(), Point2D{0, 0}, pixel.Get_Rect());
        return pixel.Get_Pixel({0, 0});
    }
    // The middle of the nose's or the tail's pixels.
    Spot Middle(bool nose) {
        int const wanted = Pixel_Of(nose ? NOSE : TAIL);
        Spot spot;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                if (ours.Get_Pixel({x, y}) == wanted) spot.X += x, spot.Y += y, ++spot.Count;
            }
        if (spot.Count > 0) spot.X /= spot.Count, spot.Y /= spot.Count;
        return spot;
    }

    PaletteClass rocket_palette;
    std::vector<uint8_t> bytes;
    BulletTypeClass* rocket = nullptr;
    ColorScheme* scheme = nullptr;
    Matrix3D saved_camera;
    int saved_lighting = 0;
    int saved_depth = 0;
};

TEST_F(RocketDrawing, ARocketPointsItsNoseAlongItsFlightOnTheScreen) {
    BulletClass bullet;
    bullet.Type = rocket;
    bullet.Location = Coord(22 * 256 + 128, 22 * 256 + 128, 200);
    // On the screen the map's X runs right and down, its Y left and down, height straight up.
    struct Case {
        char const* Name;
        double X, Y, Z;
        int Right, Down; // the sign of the nose's offset from the tail on the screen
    } const cases[] = {
        {"east", 1, 0, 0, 1, 1},   {"west", -1, 0, 0, -1, -1},      {"north", 0, -1, 0, 1, -1},
        {"south", 0, 1, 0, -1, 1}, {"straight up", 0, 0, 1, 0, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        bullet.Velocity = V(c.X, c.Y, c.Z);
        Draw_Ours(bullet, Point2D{80, 100});
        Spot const nose = Middle(true), tail = Middle(false);
        ASSERT_GT(nose.Count, 0);
        ASSERT_GT(tail.Count, 0);
        double const dx = nose.X - tail.X, dy = nose.Y - tail.Y;
        if (c.Right == 0) {
            EXPECT_LE(std::fabs(dx), 1.0);
        } else {
            EXPECT_GT(dx * c.Right, 2.0) << dx;
        }
        EXPECT_GT(dy * c.Down, 1.0) << dy;
    }
    bullet.Type = nullptr;
}

TEST_F(RocketDrawing, ARocketIsTheModelTurnedToItsFacingAndPitchInTheIsometricView) {
    BulletClass bullet;
    bullet.Type = rocket;
    bullet.Location = Coord(22 * 256 + 128, 22 * 256 + 128, 200);
    // Facing and pitch by hand: (100, -100) is facing 4; a climb of 45 degrees is pitch 4, level 8,
    // straight up 0.
    struct Case {
        double X, Y, Z;
        int Facing, Pitch;
        bool Flat;
    } const cases[] = {
        {1, 0, 0, 8, 8, false}, {100, -100, 0, 4, 8, false}, {0, 1, 1, 16, 4, false},
        {0, 0, 1, 8, 0, false}, {-1, 0, 0, 24, 8, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << "," << c.Z << (c.Flat ? " flat" : ""));
        rocket->Flat = c.Flat;
        bullet.Velocity = V(c.X, c.Y, c.Z);
        Draw_Ours(bullet, Point2D{70, 90});
        Draw_Reference(c.Facing, c.Pitch, Point2D{70, 90}, c.Flat);
        EXPECT_GT(Drawn(ours), 20);
        EXPECT_TRUE(Same());
    }
    rocket->Flat = false;
    // Without a colour scheme to draw through, or without its model, nothing is drawn.
    int const colour = rocket->Color;
    rocket->Color = ColorSchemes.Count();
    Draw_Ours(bullet, Point2D{70, 90});
    EXPECT_EQ(Drawn(ours), 0);
    rocket->Color = colour;
    VoxelLibrary* model = rocket->BodyVoxel.VoxelLibrary;
    rocket->BodyVoxel.VoxelLibrary = nullptr;
    Draw_Ours(bullet, Point2D{70, 90});
    EXPECT_EQ(Drawn(ours), 0);
    rocket->BodyVoxel.VoxelLibrary = model;
    bullet.Type = nullptr;
}

// ---- Screen shake ----

TEST_F(FlightWorld, AWarheadShakesTheScreenWithinItsRanges) {
    BulletTypeClass* shell = Type("TESTSHAKE");
    struct Case {
        char const* Name;
        int Xlo, Xhi, Ylo, Yhi;
        int X, Y; // expected offsets; INT_MIN: drawn within the range
    } const cases[] = {
        {"no shake leaves the offsets", 0, 0, 0, 0, 3, -3}, {"a fixed sideways shake", 7, 7, 0, 0, 7, -3},
        {"a fixed downward shake", 0, 0, -2, -2, 3, -2},    {"a range only above", 0, 4, 0, 0, INT_MIN, -3},
        {"two ranges", 2, 5, -6, -1, INT_MIN, INT_MIN},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Blasts();
        Warhead->ShakeXlo = c.Xlo, Warhead->ShakeXhi = c.Xhi;
        Warhead->ShakeYlo = c.Ylo, Warhead->ShakeYhi = c.Yhi;
        BulletClass* bullet =
            Launch(shell, &At(22, 22), Coord(22 * 256 + 128, 22 * 256 + 128, 0), V(0, 0, 0));
        ASSERT_NE(bullet, nullptr);
        Map.ShakeX = 3, Map.ShakeY = -3;
        // The shake draws from the generator that lock-step play does not follow, never the scenario's.
        Random2Class expected = NonCriticalRandomNumber;
        int const want_x = c.X != INT_MIN ? c.X : expected(c.Xlo, c.Xhi);
        int const want_y = c.Y != INT_MIN ? c.Y : expected(c.Ylo, c.Yhi);
        int const scenario = Scen->RandomNumber.Position;
        bullet->Detonate(bullet->Location);
        EXPECT_EQ(Map.ShakeX, want_x);
        EXPECT_EQ(Map.ShakeY, want_y);
        if (c.X == INT_MIN) {
            EXPECT_TRUE(Map.ShakeX >= c.Xlo && Map.ShakeX <= c.Xhi) << Map.ShakeX;
        }
        if (c.Y == INT_MIN) {
            EXPECT_TRUE(Map.ShakeY >= c.Ylo && Map.ShakeY <= c.Yhi) << Map.ShakeY;
        }
        EXPECT_EQ(Scen->RandomNumber.Position, scenario);
        delete bullet;
    }
    Warhead->ShakeXlo = Warhead->ShakeXhi = Warhead->ShakeYlo = Warhead->ShakeYhi = 0;
    Map.ShakeX = Map.ShakeY = 0;
}

// ---- Against the python model ----

template <class T> void Append(std::vector<unsigned char>& bytes, T const* table, size_t count) {
    auto const* from = reinterpret_cast<unsigned char const*>(table);
    bytes.insert(bytes.end(), from, from + count * sizeof(T));
}

// The maths tables in use, in the order and sizes the models read them.
std::string Write_Tables(tv2test::TempDir const& dir) {
    std::vector<unsigned char> bytes;
    Append(bytes, sin_tab, 10244);
    Append(bytes, asin_tab, 4100);
    Append(bytes, tan_tab, 4100);
    Append(bytes, atan_tab, 4098);
    Append(bytes, sqrt_tab, 16384);
    return dir.write("tables.bin", bytes);
}

double Hex(std::string const& text) {
    return std::strtod(text.c_str(), nullptr);
}

std::string State(BulletClass const& bullet) {
    char text[200];
    std::snprintf(text, sizeof text, "S %d %d %d %a %a %a", bullet.Location.X, bullet.Location.Y,
                  bullet.Location.Z, bullet.Velocity.X, bullet.Velocity.Y, bullet.Velocity.Z);
    return text;
}

bool Same_State(std::string const& model, BulletClass const& bullet) {
    std::istringstream in(model);
    std::string kind, x, y, z;
    Coord at;
    in >> kind >> at.X >> at.Y >> at.Z >> x >> y >> z;
    return !in.fail() && kind == "S" && at == bullet.Location && Hex(x) == bullet.Velocity.X &&
           Hex(y) == bullet.Velocity.Y && Hex(z) == bullet.Velocity.Z;
}

// Flies the model's seeded launches through the engine frame by frame, over the ground the map
// holds now (WORLD, the model's description of it, when it is not flat).
struct FlightModel : FlightWorld {
    void Fly_Against_The_Model(std::string const& seed, std::string const& world);
};

void FlightModel::Fly_Against_The_Model(std::string const& seed, std::string const& world) {
    tv2test::TempDir dir;
    std::string const tables = Write_Tables(dir);
    constexpr int FRAMES = 120;
    std::vector<std::string> args = {
        "/usr/bin/python3", FLIGHT_MODEL, TV2_EDITION_WORD, tables, seed, "1000", std::to_string(FRAMES)};
    if (!world.empty()) args.push_back(world);
    tv2test::ChildResult const run = tv2test::run_child(args);
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    {
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
    }
    Rule->MissileSafetyAltitude = 300;
    BulletTypeClass* type = Type("TESTMODELLED");
    int flights = 0, failures = 0;
    size_t at = 0;
    while (at < lines.size()) {
        std::istringstream in(lines[at++]);
        std::string f, kind, vx, vy, vz, variation;
        int id = 0, cx = 0, cy = 0, cz = 0, rot = 0, vertical = 0, floater = 0, arcing = 0, inviso = 0,
            ranged = 0, airburst = 0, very_high = 0, accel = 0, lock = 0, speed = 0, arm = 0, altitude = 0;
        Coord from;
        in >> f >> id >> kind >> from.X >> from.Y >> from.Z >> vx >> vy >> vz >> cx >> cy >> cz >>
            variation >> rot >> vertical >> floater >> arcing >> inviso >> ranged >> airburst >> very_high >>
            accel >> lock >> speed >> arm >> altitude;
        ASSERT_TRUE(!in.fail() && f == "F") << lines[at - 1];
        ++flights;
        Process_Deferred_Deletion();
        Clear_Blasts();
        // Where the model says the shot blows up. A vehicle waits there from the frame of the
        // blast on (earlier, standing in the way, it would end the flight itself); in a cell off
        // the map's diamond nothing can stand and only the animation shows the point.
        size_t last = at;
        while (last < lines.size() && lines[last][0] == 'S') ++last;
        ASSERT_LT(last, lines.size());
        std::string const expected_end = lines[last];
        Coord blast = COORD_NONE;
        if (expected_end[0] == 'D') {
            std::istringstream point(expected_end.substr(1));
            point >> blast.X >> blast.Y >> blast.Z;
            ASSERT_FALSE(point.fail()) << expected_end;
        }
        bool const standable =
            blast != COORD_NONE && Map.Is_Valid(Cell(short(blast.X / 256), short(blast.Y / 256)));
        tv2test::RecordingUnit* victim = nullptr;
        if (standable && last == at) victim = Victim(blast);
        Frame = 0;
        Rule->MissileROTVar = Hex(variation);
        type->ROT = rot;
        type->Vertical = vertical != 0;
        type->Floater = floater != 0;
        type->Arcing = arcing != 0;
        type->Inviso = inviso != 0;
        type->Ranged = ranged != 0;
        type->Airburst = airburst != 0;
        type->VeryHigh = very_high != 0;
        type->Acceleration = accel;
        type->CourseLockDuration = lock;
        type->Arm = arm;
        type->DetonationAltitude = altitude;
        BulletClass* bullet = type->Create_Bullet(&At(cx, cy), nullptr, 100, Warhead, speed, false);
        ASSERT_NE(bullet, nullptr);
        bullet->ID = id;
        ASSERT_TRUE(bullet->Unlimbo(from, V(Hex(vx), Hex(vy), Hex(vz)))) << lines[at - 1];
        if (kind == "lost") bullet->Target = nullptr;
        bool failed = false;
        for (int frame = 1; at < lines.size() && lines[at][0] == 'S'; ++frame) {
            Frame = frame;
            if (standable && victim == nullptr && at + 1 == last) victim = Victim(blast);
            bullet->AI();
            if (!failed && !Same_State(lines[at], *bullet)) {
                failed = true;
                if (++failures <= 5)
                    ADD_FAILURE() << lines[at - frame] << "\nframe " << frame << "\nmodel  " << lines[at]
                                  << "\nengine " << State(*bullet);
            }
            ++at;
            if (!bullet->IsAlive) break;
        }
        // An engine bullet that ended early leaves the model's further steps behind.
        bool early = false;
        while (at < lines.size() && lines[at][0] == 'S') {
            early = true;
            ++at;
        }
        if (early && !failed) {
            failed = true;
            if (++failures <= 5) ADD_FAILURE() << "ended early: " << lines[at - 1];
        }
        ASSERT_LT(at, lines.size());
        std::string const& end = lines[at++];
        std::string seen = bullet->IsAlive ? "L" : "V";
        if (Blasts() > 0) {
            // Only a blast on the vehicle's very point reaches it.
            Coord const shown = Anims[0]->Location;
            Coord const off(shown.X - blast.X, shown.Y - blast.Y, 0);
            // An instant hit shows its animation up to 32 leptons from the point.
            int const reach = type->Inviso ? 33 * 33 : 0;
            if (victim != nullptr && Direct_Hits(victim).size() == 1 && hits.size() == 1) {
                seen = expected_end;
            } else if (!standable && blast != COORD_NONE && Blasts() == 1 &&
                       off.X * off.X + off.Y * off.Y <= reach) {
                seen = expected_end;
            } else {
                seen = "D elsewhere, its animation at " + std::to_string(Anims[0]->Location.X) + " " +
                       std::to_string(Anims[0]->Location.Y);
            }
        }
        if (end[0] == 'V' && bullet->IsAlive) {
            // Gone off the map on the frame after the model's last step.
            Frame += 1;
            bullet->AI();
            seen = bullet->IsAlive ? "L" : "V";
        }
        if (!failed && seen != end && ++failures <= 5)
            ADD_FAILURE() << lines[at - 1] << "\nmodel end " << end << "\nengine end " << seen;
        if (bullet->IsAlive) delete bullet;
    }
    EXPECT_EQ(flights, 1000);
    EXPECT_EQ(failures, 0);
}

TEST_F(FlightModel, FlightsEqualTheModelOverSeededLaunches) {
    Fly_Against_The_Model("93", "");
}

// DEMO40's plateau (level 4 over cells 30-35 x 40-45) and a bridge over flat ground that runs
// across it, every launch starting around them: shells land on the plateau's top or hit its side,
// cross the deck from above and from below, and cruising rockets climb over both.
TEST_F(FlightModel, FlightsEqualTheModelOverRaisedGroundAndABridge) {
    tv2test::TempDir dir;
    std::string cells;
    for (int y = 40; y <= 45; ++y)
        for (int x = 30; x <= 35; ++x) {
            Map[Cell(short(x), short(y))].Level = 4;
            cells += std::to_string(x) + " " + std::to_string(y) + " 4 0\n";
        }
    for (int x = 24; x <= 42; ++x) {
        if (x >= 30 && x <= 35) continue;
        Map[Cell(short(x), short(38))].Flags |= CellClass::FLAG_BRIDGE_HERE;
        cells += std::to_string(x) + " 38 0 1\n";
    }
    Fly_Against_The_Model("94", dir.write("world.txt", cells));
    for (int y = 40; y <= 45; ++y)
        for (int x = 30; x <= 35; ++x) Map[Cell(short(x), short(y))].Level = 0;
    for (int x = 24; x <= 42; ++x) Map[Cell(short(x), short(38))].Flags &= ~CellClass::FLAG_BRIDGE_HERE;
}

} // namespace flight_test
