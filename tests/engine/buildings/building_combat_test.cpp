// A building fighting: its permission to fire, turret and barrel aim, muzzle points, delayed
// shots and prism support, its attack mission, and its answers to the player's pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"

namespace building_combat_test {

// The techno layer's frame is not under test here.
inline void No_Techno_AI(BuildingClass&) {}

// The two editions' Fire_Coord take different arguments. The QM one wants an extra point, passed
// here as zero, so the tests can ask for a muzzle by weapon slot alone in either build.
Coord Muzzle(BuildingClass const* building, int slot) {
#if TV2_EDITION_QM
    return building->Fire_Coord(slot, TPoint3D<int>{0, 0, 0});
#else
    return building->Fire_Coord(slot);
#endif
}

// One call is one step of a pending shot's countdown. Nothing in these tests runs the building's
// frame logic, so a test decides how much time passes by how often it calls this.
void Run_Delayed(BuildingClass* building) {
#if TV2_EDITION_QM
    building->Run_Delayed_Fire();
#else
    building->Delayed_Fire_AI();
#endif
}

// The casts make the difference wrap, so facings on either side of zero count as close. From 2 to
// 65535 the plain difference is -65533, which becomes 3 as an unsigned short. Halves above 32767
// come out negative.
int Turn(DirType from, DirType to) {
    return int(short(static_cast<unsigned short>(from.Raw - to.Raw)));
}

// Builds a small world by hand: a cleared 50 by 50 map, two houses and one cannon. Buildings come
// from Make, which skips normal placement and records each one in made so that TearDown can delete
// it. Much of what SetUp touches is global state, so whatever a test changes there has to be put
// back, or it leaks into the next test.
struct Combat : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // A fixed seed keeps the engine's random rolls the same from run to run.
        Scen->RandomNumber = Random2Class(0xB7B7);
        tv2test::Make_Map(50, 50);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        tv2test::Clear_Land();
        GameActive = true;
        ScenarioInit = 0;
        Frame = 1000;
        Session.Type = GAME_NORMAL;
        Session.Options.MCVRedeploys = false;
        Rule->ConditionYellow = 0.5;
        Rule->Gravity = 6;
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Own->IsHuman = true;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        // The hook is a global function pointer, so the old one is kept for TearDown to restore.
        // Leaving the stub in place would switch off techno logic for tests outside this fixture.
        saved_hook = Building_Techno_AI;
        Building_Techno_AI = No_Techno_AI;
        OutList.Clear();
        // The cookie names this registration, and TearDown passes it to CoRevokeClassObject to end
        // it.
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
        Shell = new BulletTypeClass("BSHELL");
        Shell->AG = true;
        Cannon = Gun("BCANNON", 1024, Shell);
        // TearDown ends this capture. Only one stderr capture can be open at a time, so a derived
        // fixture that needs its own must close this one first and open another before it returns.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        Building_Techno_AI = saved_hook;
        OutList.Clear();
        LaserDrawClass::All_Clear();
        while (Bullets.Count() > 0) delete Bullets[0];
        // Buildings go after the bullets and laser draws, and before the houses that own them. A
        // building a test deletes itself must therefore not stay in this list, or it would be
        // deleted twice.
        for (BuildingClass* building : made) delete building;
        made.clear();
        // Runs while the houses, the scenario and the map cells still exist, since the objects
        // waiting here may have belonged to them.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        CoRevokeClassObject(cookie);
        delete Own;
        delete Enemy;
        PlayerPtr = nullptr;
        GameActive = false;
        // The session is global. Tests of the construction yard switch the game type and the
        // option, so both go back to the values SetUp starts from.
        Session.Type = GAME_NORMAL;
        Session.Options.MCVRedeploys = false;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Frame = 0;
        RulesWorld::TearDown();
    }

    // Makes a weapon with a warhead of its own, named after it with an H added. Range is in the
    // same units as coordinates, 256 to a cell, so the 1024 of the fixture's cannon reaches four
    // cells.
    static WeaponTypeClass* Gun(char const* name, int range, BulletTypeClass* projectile) {
        WeaponTypeClass* gun = new WeaponTypeClass(name);
        gun->Damage = 50;
        gun->Range = range;
        gun->ROF = 60;
        gun->Speed = 100;
        gun->Burst = 1;
        WarheadTypeClass* head = new WarheadTypeClass((std::string(name) + "H").c_str());
        // With every entry at one, the warhead scales no damage, whichever entry is looked up.
        for (double& v : head->Verses) v = 1.0;
        gun->Warhead = head;
        gun->Projectile = projectile;
        return gun;
    }
    // Asking twice for one id gives the same type object. The call resets strength and the primary
    // weapon, and clears that weapon when none is passed, but other flags set earlier stay. That
    // is why tables whose rows change type flags build a new id for each row.
    BuildingTypeClass* Type(char const* id, WeaponTypeClass* weapon = nullptr) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 400;
        type->GetWeapon(0).WeaponType = weapon;
        return type;
    }
    // A powered building of the house at the cell's middle, known to its owner, kept off the map.
    BuildingClass* Make(BuildingTypeClass* type, HouseClass* house, int x = 25, int y = 25) {
        BuildingClass* building = new BuildingClass(type, house);
        // The middle of a cell is 128 units in: cell 25 gives 25 * 256 + 128 = 6528. Buildings
        // made with the default cell share one position, which works because none of them is
        // placed on the map.
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->Strength = type->Strength;
        // These two flags are set by hand because the building never goes through placement.
        building->IsAlive = true;
        building->IsInLimbo = false;
        // The order of this list matters: the search for prism supporters settles ties by it, so
        // the order of Make calls is part of those tests.
        house->Buildings.Add(building);
        made.push_back(building);
        return building;
    }
    // Gives a map cell as a target. The cell belongs to the map, so the pointer is good until
    // TearDown frees the cells.
    static CellClass* Ground(int x, int y) { return &Map[Cell(short(x), short(y))]; }

    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    BulletTypeClass* Shell = nullptr;
    WeaponTypeClass* Cannon = nullptr;
    std::vector<BuildingClass*> made;
    void (*saved_hook)(BuildingClass&) = nullptr;
    DWORD cookie = 0;
};

// ---- permission to fire ----

TEST_F(Combat, ASpriteTurretFiresWithin2048OfItsAimAndAVoxelTurretOnlyExactly) {
    struct Case {
        bool voxel;
        int off;
        FireErrorType expected;
    };
    // A full turn is 65536 units, so 2048 is 11.25 degrees. The rows sit on the limit and one unit
    // past it on both sides, and the voxel rows show that a single unit is already too much there.
    Case const cases[] = {
        {false, 0, FIRE_OK},
        {false, 2048, FIRE_OK},
        {false, -2048, FIRE_OK},
        {false, 2049, FIRE_NOT_FACING},
        {false, -2049, FIRE_NOT_FACING},
        {true, 0, FIRE_OK},
        {true, 1, FIRE_NOT_FACING},
        {true, -1, FIRE_NOT_FACING},
    };
    BuildingTypeClass* type = Type("BTURRET", Cannon);
    type->Turret = true;
    // Three cells due east is 768 units, inside the cannon's 1024, so range cannot be the cause of
    // a refusal.
    CellClass* target = Ground(28, 25);
    for (Case const& c : cases) {
        // The flag is on the shared type, so it is set before each row. The tower is new each time
        // and carries no rearming over from the row before.
        type->TurretAnimIsVoxel = c.voxel;
        BuildingClass* tower = Make(type, Own);
        // The offset is taken from the building's own aim instead of a fixed number, so the test
        // measures only the tolerance and not how the direction is worked out.
        DirType const aim = tower->Aim_Direction(target);
        tower->SecondaryFacing.Set(DirType{static_cast<unsigned short>(aim.Raw + c.off), 0});
        EXPECT_EQ(tower->Can_Fire(target, 0, true), c.expected) << c.voxel << " " << c.off;
    }
}

// Rows with two states at once show which rule is asked first, since the two rules would give
// different answers. Changing the order of the checks in Can_Fire shows up here even if each
// single rule still works.
TEST_F(Combat, ARefusalComesFromTheFirstRuleThatApplies) {
    struct Case {
        char const* what;
        std::function<void(BuildingTypeClass*, BuildingClass*)> set;
        // The editions differ while a building is selling or building up. The base one still lets
        // it fire and asks about power first, so selling and off gives FIRE_UNABLE. The expansion
        // refuses by mission before power, so the same row gives FIRE_ILLEGAL_TARGET.
        FireErrorType base, expansion;
    };
    Case const cases[] = {
        {"ready", [](BuildingTypeClass*, BuildingClass*) {}, FIRE_OK, FIRE_OK},
        {"switched off", [](BuildingTypeClass*, BuildingClass* b) { b->IsOn = false; }, FIRE_UNABLE,
         FIRE_UNABLE},
        {"pulse cannon", [](BuildingTypeClass* t, BuildingClass*) { t->EMPulseCannon = true; }, FIRE_UNABLE,
         FIRE_UNABLE},
        {"empty garrison", [](BuildingTypeClass* t, BuildingClass*) { t->CanBeOccupied = true; },
         FIRE_ILLEGAL_TARGET, FIRE_ILLEGAL_TARGET},
        {"shot pending",
         [](BuildingTypeClass*, BuildingClass* b) {
             // The kind of the pending shot: 0 is none, 1 an ordinary shot at the target, 2 a
             // support beam to another tower. Any pending shot makes the building answer as if it
             // were rearming.
             b->DelayedFireWeapon = 1;
             b->DelayedFireDelay = 4;
         },
         FIRE_REARMING, FIRE_REARMING},
        // Off before pending: the unpowered answer wins.
        {"off and pending",
         [](BuildingTypeClass*, BuildingClass* b) {
             b->IsOn = false;
             b->DelayedFireWeapon = 1;
             b->DelayedFireDelay = 4;
         },
         FIRE_UNABLE, FIRE_UNABLE},
        {"selling", [](BuildingTypeClass*, BuildingClass* b) { b->Mission = MISSION_SELLING; }, FIRE_OK,
         FIRE_ILLEGAL_TARGET},
        {"building up", [](BuildingTypeClass*, BuildingClass* b) { b->Mission = MISSION_CONSTRUCTION; },
         FIRE_OK, FIRE_ILLEGAL_TARGET},
        {"selling and off",
         [](BuildingTypeClass*, BuildingClass* b) {
             b->Mission = MISSION_SELLING;
             b->IsOn = false;
         },
         FIRE_UNABLE, FIRE_ILLEGAL_TARGET},
        {"out of range", [](BuildingTypeClass*, BuildingClass* b) { b->Location.X -= 2048; },
         FIRE_OUT_OF_RANGE, FIRE_OUT_OF_RANGE},
    };
    // Two cells away, 512 units, is in range for the rows that leave the building where it is. The
    // last row moves it 2048 units west, which makes the distance 2560 against a range of 1024.
    CellClass* target = Ground(27, 25);
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("BREFUSE" + std::to_string(n++)).c_str(), Cannon);
        BuildingClass* building = Make(type, Own);
        c.set(type, building);
        // The edition macro is used here as a value, not just in an #if, so it has to be defined
        // as a number in both builds.
        EXPECT_EQ(building->Can_Fire(target, 0, true), TV2_EDITION_QM ? c.expansion : c.base) << c.what;
    }
#if TV2_EDITION_QM
    // A drainer attached stops it too.
    BuildingClass* drained = Make(Type("BDRAINED", Cannon), Own);
    BuildingClass* drainer = Make(Type("BDRAINER"), Enemy, 26, 25);
    drained->DrainedBy = drainer;
    EXPECT_EQ(drained->Can_Fire(target, 0, true), FIRE_ILLEGAL_TARGET);
    // Clearing the link on the same building and asking again shows that the drainer alone caused
    // the refusal.
    drained->DrainedBy = nullptr;
    EXPECT_EQ(drained->Can_Fire(target, 0, true), FIRE_OK);
#endif
}

TEST_F(Combat, AnUnpoweredOrSellingBuildingKeepsNoTarget) {
    BuildingClass* gun = Make(Type("BKEEP", Cannon), Own);
    CellClass* target = Ground(27, 25);
    gun->Assign_Target(target);
    EXPECT_EQ(gun->Target, target);
    gun->IsOn = false;
    // Assigning while switched off does more than ignore the request: the target held from before
    // is dropped as well.
    gun->Assign_Target(target);
    EXPECT_EQ(gun->Target, nullptr);
    gun->IsOn = true;
    gun->Mission = MISSION_SELLING;
    gun->Assign_Target(target);
    EXPECT_EQ(gun->Target, nullptr);
    // Out of reach is dropped too, and an anti-aircraft gun is not asked.
    gun->Mission = MISSION_GUARD;
    // Ten cells is 2560 units, beyond the range of 1024.
    gun->Assign_Target(Ground(35, 25));
    EXPECT_EQ(gun->Target, nullptr);
    // The cannon holds a pointer to this projectile type, so the change reaches the gun at once.
    // The same far cell that was refused a moment ago is now accepted.
    Shell->AA = true;
    gun->Assign_Target(Ground(35, 25));
    EXPECT_EQ(gun->Target, Ground(35, 25));
}

// ---- aim ----

TEST_F(Combat, ATargetDueEastFaces16383AndDueNorthFacesNothing) {
    BuildingClass* gun = Make(Type("BFACE", Cannon), Own);
    // Five cells due east. A quarter turn is 16384, and the expected 16383 is what remains after
    // the direction is truncated to whole units.
    BuildingClass* east = Make(Type("BMARK"), Enemy, 30, 25);
    gun->Target = east;
    // The expected angles hold only if the centre is the location itself. A type whose centre lay
    // elsewhere would shift them, so the test stops here in that case.
    ASSERT_EQ(gun->Center_Coord(), gun->Location);
    EXPECT_EQ(gun->Turret_Facing().Raw, 16383);
    EXPECT_EQ(gun->Aim_Direction(east).Raw, 16383);
    BuildingClass* north = Make(Type("BMARK"), Enemy, 25, 20);
    EXPECT_EQ(gun->Aim_Direction(north).Raw, 0);
    gun->Target = north;
    EXPECT_EQ(gun->Turret_Facing().Raw, 0);
    // With a turret the turret's own facing is the answer.
    gun->Class->Turret = true;
    // The target is still due north, which would give 0, so 1234 can come only from the turret.
    gun->SecondaryFacing.Set(DirType{1234, 0});
    EXPECT_EQ(gun->Turret_Facing().Raw, 1234);
}

// Checks the engine against a separate model run as a child process. Each output line has a tag,
// the gun's position, the target's position, and the facing and pitch the model expects. One pair
// of buildings is moved about for all lines.
TEST_F(Combat, FacingAndLaserPitchFollowTheModelAtTenThousandPositions) {
    WeaponTypeClass* laser = Gun("BLASER", 4096, Shell);
    laser->IsLaser = true;
    BuildingClass* gun = Make(Type("BPITCH", laser), Own);
    BuildingClass* target = Make(Type("BMARK"), Enemy);
    gun->Target = target;
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", BUILDING_COMBAT_MODEL, "aim", "124", "10000"});
    // A model that could not run must stop the test with its output, since there would be nothing
    // to compare with.
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    int seen = 0, wrong = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        char tag = 0;
        int bx, by, bz, tx, ty, tz, facing, pitch;
        in >> tag >> bx >> by >> bz >> tx >> ty >> tz >> facing >> pitch;
        gun->Location = Coord(bx, by, bz);
        target->Location = Coord(tx, ty, tz);
        // The model works from the raw position. If the target's aim point were anything else,
        // every later mismatch would be misleading, so this is fatal.
        ASSERT_EQ(target->As_Coord(), target->Location);
        int const got_facing = gun->Turret_Facing().Raw;
        // Pitch runs from 0 straight up to 32768 straight down and does not wrap, so a plain
        // difference is enough for it. The facing does wrap and goes through Turn.
        int const got_pitch = gun->Barrel_Pitch(target).Raw;
        // Within the truncation: one unit either way at a boundary.
        bool const same = std::abs(Turn(DirType{static_cast<unsigned short>(got_facing), 0},
                                        DirType{static_cast<unsigned short>(facing), 0})) <= 1 &&
                          std::abs(got_pitch - pitch) <= 1;
        // Each mismatch is counted, but only the first five are printed, so a general error does
        // not flood the log with ten thousand lines.
        if (!same && wrong++ < 5) ADD_FAILURE() << line << " -> " << got_facing << " " << got_pitch;
        seen++;
    }
    // Without this count, an empty or shortened output would pass with no mismatches.
    EXPECT_EQ(seen, 10000);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Combat, ALaserTargetLevelWithTheSourceIs16384AndStraightBelow32768) {
    WeaponTypeClass* laser = Gun("BLASER", 4096, Shell);
    laser->IsLaser = true;
    BuildingClass* gun = Make(Type("BLEVEL", laser), Own);
    // The gun is raised so that a target at height 0 lies below it. 416 is used again for the
    // level case, where only the height difference matters and the heading of the target does not.
    gun->Location.Z = 416;
    BuildingClass* target = Make(Type("BMARK"), Enemy, 28, 27);
    gun->Target = target;
    target->Location.Z = 416;
    EXPECT_EQ(gun->Barrel_Pitch(target).Raw, 16384);
    // Straight below the render point.
    target->Location = Coord(gun->Render_Coord().X, gun->Render_Coord().Y, 0);
    EXPECT_EQ(gun->Barrel_Pitch(target).Raw, 32768);
    // The target keeps the X and Y of the render point and now stands above it, so the pitch goes
    // to the other end of the scale.
    target->Location.Z = 900;
    EXPECT_EQ(gun->Barrel_Pitch(target).Raw, 0);
    // Without a target the barrel stays as it is.
    gun->BarrelFacing.Set(DirType{777, 0});
    EXPECT_EQ(gun->Barrel_Pitch(nullptr).Raw, 777);
}

// ---- muzzles ----

TEST_F(Combat, TheMuzzleOffsetOnThePictureDecidesWhereShotsStartAndWhereTheyAimFrom) {
    BuildingTypeClass* type = Type("BMUZZLE", Cannon);
    BuildingClass* gun = Make(type, Own);
    BuildingClass* east = Make(Type("BMARK"), Enemy, 30, 25);
    // Not given and no turret offset: the aim is taken from the centre.
    EXPECT_EQ(gun->Aim_Direction(east).Raw, 16383);
    // (0, 0) given: shots leave the render point itself.
    type->GetWeapon(0).FLH = TPoint3D<int>{150, 0, 60};
    type->PrimaryFirePixelOffset = Point2D{0, 0};
    // An offset of (0, 0) counts as given. The weapon's own firing point, 150 forward and 60 up,
    // is ignored; if zero were read as not given, the result would be off by that much.
    EXPECT_EQ(Muzzle(gun, 0), gun->Render_Coord());
    // The engine's own conversion supplies the expected shift, so the test checks where the offset
    // is applied and not the conversion itself.
    TPoint2D<int> const o = Tactical::Pixel_To_Lepton(TPoint2D<int>{12, -8});
    type->PrimaryFirePixelOffset = Point2D{12, -8};
    Coord const render = gun->Render_Coord();
    // The picture offset moves the point along the ground only; the height stays that of the
    // render point.
    EXPECT_EQ(Muzzle(gun, 0), Coord(render.X + o.X, render.Y + o.Y, render.Z));
    // The dual offset adds the picture's offset to the weapon's own firing point.
    type->PrimaryFireDualOffset = true;
    // With both parts at 65535 the picture adds nothing, so the point read here is the weapon's
    // own and serves as the base for the sum below.
    type->PrimaryFirePixelOffset = Point2D{65535, 65535};
    Coord const own = Muzzle(gun, 0);
    type->PrimaryFirePixelOffset = Point2D{12, -8};
    EXPECT_EQ(Muzzle(gun, 0), Coord(own.X + o.X, own.Y + o.Y, own.Z));
}

TEST_F(Combat, DoubleBarrelsTakeTurnsAndAThirdFiresFromTheCentreLine) {
    struct Case {
        int burst_index;
        // With advance set, the answer is the one for the index before it. Index 2 then gives the
        // side of index 1, index 1 that of index 0, and index 0 wraps to the centre line, which
        // index 2 gives without advance.
        bool advance;
        int y;
    };
    // The barrel end 40 forward, 9 to the side: model y -9 is screen +9.
    Case const cases[] = {
        {1, false, 9}, {0, false, -9}, {2, false, 0}, {2, true, 9}, {1, true, -9}, {0, true, 0},
    };
    WeaponTypeClass* triple = Gun("BTRIPLE", 2048, Shell);
    triple->Burst = 3;
    BuildingTypeClass* type = Type("BBARREL", triple);
    type->BarrelAnimIsVoxel = true;
    type->Turret = true;
    // A scale of one keeps the barrel end at exactly 40 and 9 units, so the expected points can be
    // written as whole numbers.
    type->BarrelScale = 1.0;
    type->VoxelBarrelOffsetToBarrelEnd = TPoint3D<int>{40, 9, 0};
    BuildingClass* gun = Make(type, Own);
    // East and level leave the barrel's rotations at nothing.
    gun->SecondaryFacing.Set(DirType{16384, 0});
    gun->BarrelFacing.Set(DirType{16384, 0});
    Coord const render = gun->Render_Coord();
    for (Case const& c : cases) {
        gun->CurrentBurstIndex = c.burst_index;
        EXPECT_EQ(gun->Voxel_Fire_Coord(0, c.advance), Coord(render.X + 40, render.Y + c.y, render.Z))
            << c.burst_index << " " << c.advance;
    }
    gun->CurrentBurstIndex = 1;
    // Index 1 gives -9 here, the same as the table row with advance set. The ordinary muzzle query
    // thus returns the barrel one place back, not the one the index itself names.
    EXPECT_EQ(Muzzle(gun, 0), Coord(render.X + 40, render.Y - 9, render.Z));
}

// ---- the turret image ----

TEST_F(Combat, TheTurretIndexPlaysTheImageWithItsLetterAndMinusOneOnlyRemovesIt) {
    BuildingTypeClass* type = Type("BWALLTWR", Cannon);
    // The letter counts up from B, so index 0 is B and index 2 is D. Only the two images this test
    // asks for are created.
    for (char const* name : {"BWALLTWR_B", "BWALLTWR_D"}) {
        AnimTypeClass* anim = AnimTypeClass::Find_Or_Make(name);
        anim->Rate = 1;
        anim->End = 8;
        anim->LoopEnd = 8;
        anim->LoopCount = 1;
        anim->Layer = LAYER_GROUND;
    }
    BuildingClass* tower = Make(type, Own);
    tower->Set_Turret_Index(2);
    ASSERT_NE(tower->Anims[BANIM_TURRET], nullptr);
    EXPECT_STREQ(tower->Anims[BANIM_TURRET]->Type->IDName, "BWALLTWR_D");
    EXPECT_EQ(tower->TurretIndex, 2);
    // Minus one takes the image away but leaves the index at 2, so the index alone does not tell
    // whether an image is playing.
    tower->Set_Turret_Index(-1);
    EXPECT_EQ(tower->Anims[BANIM_TURRET], nullptr);
    EXPECT_EQ(tower->TurretIndex, 2);
    tower->Set_Turret_Index(0);
    ASSERT_NE(tower->Anims[BANIM_TURRET], nullptr);
    EXPECT_STREQ(tower->Anims[BANIM_TURRET]->Type->IDName, "BWALLTWR_B");
    // The shape turret's frame follows the turret in 32 steps, drawn counter-clockwise from 28.
    struct Frame {
        unsigned short facing;
        int frame;
    };
    EXPECT_EQ(tower->Set_Turret_Frame(), 0) << "not turret-equipped";
    type->Turret = true;
    // A step is 65536 / 32 = 2048 units, centred on its direction. Facing 1023 still rounds to
    // step 0 and frame 28, while 1024 rounds to step 1 and frame 27. 64512 rounds up to a whole
    // turn and is step 0 again. 49152 is step 24, giving 28 - 24 = 4. The local struct hides the
    // global Frame inside this test.
    for (Frame const f : {Frame{0, 28}, Frame{16384, 20}, Frame{32768, 12}, Frame{1023, 28}, Frame{1024, 27},
                          Frame{64512, 28}, Frame{49152, 4}}) {
        tower->SecondaryFacing.Set(DirType{f.facing, 0});
        EXPECT_EQ(tower->Set_Turret_Frame(), f.frame) << f.facing;
        // The frame must reach the playing animation too, not only the return value.
        EXPECT_EQ(tower->Anims[BANIM_TURRET]->Fetch_Stage(), f.frame) << f.facing;
    }
    // A voxel turret has no images to switch.
    type->TurretAnimIsVoxel = true;
    // The call is ignored as a whole: the index stays at the 0 set earlier.
    tower->Set_Turret_Index(2);
    EXPECT_EQ(tower->TurretIndex, 0);
}

// ---- delayed shots ----

TEST_F(Combat, ADelayOfNoneOrOneFiresOnTheFirstRunAndTwoOnTheSecond) {
    for (int delay : {0, 1, 2}) {
        BuildingTypeClass* type = Type(("BDELAY" + std::to_string(delay)).c_str(), Cannon);
        type->DelayedFireDelay = delay;
        BuildingClass* gun = Make(type, Own);
        gun->Target = Ground(27, 25);
        // An ordinary shot goes at Target, so the point is left at zero. It matters for the
        // support beam, kind 2.
        gun->Start_Delayed_Fire(1, Coord(0, 0, 0));
        // Bullets from earlier rounds are still in the list, so the checks compare with this count
        // and not with zero.
        int const before = Bullets.Count();
        Run_Delayed(gun);
        EXPECT_EQ(Bullets.Count(), before + (delay <= 1 ? 1 : 0)) << delay;
        EXPECT_EQ(gun->DelayedFireWeapon, delay <= 1 ? 0 : 1) << delay;
        // For delays 0 and 1 the shot has already gone, and this second run must not fire again.
        // For delay 2 it is the run that fires. Either way the total is one more bullet.
        Run_Delayed(gun);
        EXPECT_EQ(Bullets.Count(), before + 1) << delay;
        EXPECT_EQ(gun->DelayedFireWeapon, 0);
    }
}

TEST_F(Combat, ThreeChargesAtAModifierOf150Make1408AndAShotThatCannotFireIsDropped) {
    struct Case {
        int charge, modifier, multiplier;
    };
    // 256 stands for unscaled damage. The multiplier is (charge * modifier * 256 + 25600) / 100,
    // so three charges at 150 give (115200 + 25600) / 100 = 1408, which is five and a half times.
    // No charge gives 256 whatever the modifier.
    Case const cases[] = {{3, 150, 1408}, {2, 50, 512}, {1, 100, 512}, {0, 150, 256}};
    for (Case const& c : cases) {
        Rule->PrismSupportModifier = c.modifier;
        BuildingClass* gun = Make(Type("BCHARGE", Cannon), Own);
        gun->Target = Ground(27, 25);
        gun->DelayedFireCharge = c.charge;
        gun->Start_Delayed_Fire(1, Coord(0, 0, 0));
        int const before = Bullets.Count();
        Run_Delayed(gun);
        ASSERT_EQ(Bullets.Count(), before + 1);
        EXPECT_EQ(Bullets[Bullets.Count() - 1]->DamageMultiplier, c.multiplier)
            << c.charge << " " << c.modifier;
        // The charge is spent with the shot. If it stayed, the next shot would be scaled without
        // any supporter.
        EXPECT_EQ(gun->DelayedFireCharge, 0);
    }
    // A shot whose target went out of reach is given up.
    BuildingClass* gun = Make(Type("BCHARGE", Cannon), Own);
    // Fifteen cells is 3840 units against a range of 1024. Range is thus checked again when the
    // delay runs out, and the shot is not kept for a later try.
    gun->Target = Ground(40, 25);
    gun->Start_Delayed_Fire(1, Coord(0, 0, 0));
    int const before = Bullets.Count();
    Run_Delayed(gun);
    EXPECT_EQ(Bullets.Count(), before);
    EXPECT_EQ(gun->DelayedFireWeapon, 0);
}

TEST_F(Combat, ASupportBeamRunsFromTheSupporterToThePointAndRearmsIt) {
    Rule->PrismSupportDelay = 90;
    Rule->PrismSupportDuration = 15;
    BuildingClass* helper = Make(Type("BBEAM", Cannon), Own);
    helper->DelayedFireCharge = 2;
    // The beam ends at this point as given. The helper has no target at all, which shows that kind
    // 2 does not need one.
    Coord const to(7000, 7100, 50);
    helper->Start_Delayed_Fire(2, to);
    int const before = LaserDrawClass::LaserDraws.Count();
    Run_Delayed(helper);
    ASSERT_EQ(LaserDrawClass::LaserDraws.Count(), before + 1);
    LaserDrawClass const* beam = LaserDrawClass::LaserDraws[LaserDrawClass::LaserDraws.Count() - 1];
    EXPECT_EQ(beam->Source, Muzzle(helper, 0));
    EXPECT_EQ(beam->Target, to);
    EXPECT_EQ(beam->Thickness, 3);
    EXPECT_TRUE(beam->IsHouseColor);
    // The 90 is the support delay from the rules, not the cannon's own 60, so a supporter waits by
    // a different clock from a tower that fires.
    EXPECT_EQ(helper->RearmTimer.Value(), 90);
    EXPECT_EQ(helper->DelayedFireCharge, 0);
}

// ---- the attack mission ----

TEST_F(Combat, AnUpgradeThatIsNotATwoShooterKeepsTheBuildingFromFiring) {
    BuildingTypeClass* single = Type("BUPSINGLE", Cannon);
    BuildingTypeClass* pair = Type("BUPPAIR", Cannon);
    // A second weapon is what separates the two upgrades: both can reach the target, but only this
    // one fills both slots.
    pair->GetWeapon(1).WeaponType = Cannon;
    for (BuildingTypeClass* upgrade : {single, pair}) {
        // The host has no weapon of its own, so whatever it fires comes from the upgrade.
        BuildingClass* gun = Make(Type("BUPHOST"), Own);
        gun->Upgrades[0] = upgrade;
        gun->UpgradeCount = 1;
        gun->Mission = MISSION_ATTACK;
        gun->Target = Ground(27, 25);
        // Permission is granted for both upgrades, so the missing bullets of the single one are
        // due to the attack mission and not to a refusal by Can_Fire.
        ASSERT_EQ(gun->Can_Fire(gun->Target, 0, true), FIRE_OK);
        int const before = Bullets.Count();
        EXPECT_EQ(gun->Do_MISSION_ATTACK(), 1);
        // The pair fires two bullets in one call, the single upgrade none, although both calls
        // return 1.
        EXPECT_EQ(Bullets.Count(), before + (upgrade == pair ? 2 : 0)) << upgrade->ID;
    }
}

TEST_F(Combat, AVoxelTurretWithoutATurnRateSnapsOntoItsTargetAndFires) {
    BuildingTypeClass* type = Type("BSNAP", Cannon);
    type->Turret = true;
    type->TurretAnimIsVoxel = true;
    type->ROT = 0;
    BuildingClass* gun = Make(type, Own);
    gun->Mission = MISSION_ATTACK;
    gun->Target = Ground(27, 24);
    // Far from the aim, so hitting the right facing within one call can only be a snap and not a
    // small turn.
    gun->SecondaryFacing.Set(DirType{40000, 0});
    int const before = Bullets.Count();
    EXPECT_EQ(gun->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(gun->SecondaryFacing.Current(), gun->Aim_Direction(gun->Target));
    EXPECT_EQ(Bullets.Count(), before + 1);
    // A slow voxel turret only turns towards it.
    type->ROT = 5;
    // The turret is put back off target. With a turn rate the call sets the wanted direction and
    // returns 2, so the test looks at Desired and not at Current.
    gun->SecondaryFacing.Set(DirType{40000, 0});
    EXPECT_EQ(gun->Do_MISSION_ATTACK(), 2);
    EXPECT_EQ(gun->SecondaryFacing.Desired(), gun->Aim_Direction(gun->Target));
}

#if TV2_EDITION_QM
// The voxel motion of a plain gun steps once per shot and once per rearming check; a gattling's
// spins in the frame logic instead (the base game has no such counter).
TEST_F(Combat, APlainGunStepsItsVoxelFramePerShotAndWhileRearming) {
    BuildingTypeClass* type = Type("BVOXSTEP", Cannon);
    BuildingClass* gun = Make(type, Own);
    gun->Mission = MISSION_ATTACK;
    gun->Target = Ground(27, 25);
    ASSERT_EQ(gun->Can_Fire(gun->Target, 0, true), FIRE_OK);
    int const start = gun->TurretAnimFrame;
    EXPECT_EQ(gun->Do_MISSION_ATTACK(), 1);
    int const step = 1;
    EXPECT_EQ(gun->TurretAnimFrame, start + step) << "the shot";
    // The shot just fired started the rearming, and no time passes in the test, so the next call
    // is certain to take the rearming path.
    ASSERT_EQ(gun->Can_Fire(gun->Target, 0, true), FIRE_REARMING);
    EXPECT_EQ(gun->Do_MISSION_ATTACK(), 2);
    EXPECT_EQ(gun->TurretAnimFrame, start + 2 * step) << "rearming";
    BuildingClass* spinner = Make(Type("BVOXSPIN", Cannon), Own);
    // The flag is set on the type through the building. This type has an id of its own, so the
    // plain gun above is not affected.
    spinner->Class->IsGattling = true;
    spinner->Mission = MISSION_ATTACK;
    spinner->Target = Ground(27, 25);
    ASSERT_EQ(spinner->Can_Fire(spinner->Target, 0, true), FIRE_OK);
    int const spun = spinner->TurretAnimFrame;
    EXPECT_EQ(spinner->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(spinner->TurretAnimFrame, spun);
}
#endif

TEST_F(Combat, AGiveUpAnswerDropsTheTargetAndReturnsToGuard) {
    struct Case {
        char const* what;
        std::function<void(BuildingClass*)> set;
    };
    Case const cases[] = {
        {"offline", [](BuildingClass* b) { b->IsOn = false; }},
        {"no ammunition", [](BuildingClass* b) { b->Ammo = 0; }},
        {"out of range", [](BuildingClass* b) { b->Location.X -= 2048; }},
        {"illegal", [](BuildingClass* b) { b->Class->CanBeOccupied = true; }},
    };
    int n = 0;
    for (Case const& c : cases) {
        // The illegal row changes the type through the building, so each row needs its own type.
        BuildingClass* gun = Make(Type(("BGIVEUP" + std::to_string(n++)).c_str(), Cannon), Own);
        gun->Mission = MISSION_ATTACK;
        gun->Target = Ground(27, 25);
        // A charge gathered for a shot that is given up must be lost too, or it would strengthen a
        // later shot at another target.
        gun->DelayedFireCharge = 2;
        c.set(gun);
        EXPECT_EQ(gun->Do_MISSION_ATTACK(), 1) << c.what;
        EXPECT_EQ(gun->Target, nullptr) << c.what;
        EXPECT_EQ(gun->DelayedFireCharge, 0) << c.what;
        EXPECT_EQ(gun->Get_Mission(), MISSION_GUARD) << c.what;
    }
}

TEST_F(Combat, ASamSiteTurnsOntoAnAirborneTargetAndReturnsToGuardWhenItLands) {
    AircraftTypeClass* plane_type = new AircraftTypeClass("BTPLANE");
    plane_type->Locomotor = CLSID{};
    AircraftClass* plane = new AircraftClass(plane_type, Enemy);
    // The plane is not put on the map in the normal way, so the flag is set by hand and taken back
    // before it is deleted.
    plane->IsOnMap = true;
    BuildingTypeClass* type = Type("BSAM", Cannon);
    type->SAM = true;
    type->Turret = true;
    BuildingClass* site = Make(type, Own);
    site->Mission = MISSION_ATTACK;
    plane->Location = Coord(28 * 256 + 128, 25 * 256 + 128, 1000);
    site->Target = plane;
    DirType const aim = site->Aim_Direction(plane);
    // More than a quarter turn off: it turns and waits.
    site->SecondaryFacing.Set(DirType{static_cast<unsigned short>(aim.Raw + 8193), 0});
    EXPECT_EQ(site->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(site->MissionStep, 0);
    EXPECT_EQ(site->SecondaryFacing.Desired(), aim);
    // At exactly 8192 the turret is close enough, and the mission moves on to step 1.
    site->SecondaryFacing.Set(DirType{static_cast<unsigned short>(aim.Raw + 8192), 0});
    EXPECT_EQ(site->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(site->MissionStep, 1);
    // Landed: dropped, and back to guard.
    plane->Location.Z = 0;
    // Back to the first step, so that the check for a landed target is met from the start of the
    // mission.
    site->MissionStep = 0;
    EXPECT_EQ(site->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(site->Target, nullptr);
    EXPECT_EQ(site->Get_Mission(), MISSION_GUARD);
    // The plane is not in made, so the test has to delete it itself. The site has already dropped
    // it as target, so no pointer to it is left there.
    plane->IsOnMap = false;
    delete plane;
}

// Adds prism towers. In an attack call a tower claims one idle supporter, which raises its charge
// at once, and when none can be claimed it starts its own delayed shot. Supporters are looked for
// in the owner's building list, so tests with several rounds empty that list between them.
struct Prisms : Combat {
    void SetUp() override {
        Combat::SetUp();
        Prism = Type("BPRISM", Cannon);
        // The support reach is the secondary's range.
        Prism->GetWeapon(1).WeaponType = Gun("BPRISMREACH", 1536, Shell);
        Prism->DelayedFireDelay = 3;
        Rule->PrismType = Prism;
        Rule->PrismSupportMax = 2;
        Rule->PrismSupportModifier = 150;
    }
    // Gives a tower already attacking a cell two cells to its east, 512 units away and within the
    // cannon's range.
    BuildingClass* Firing(int x = 25, int y = 25) {
        BuildingClass* tower = Make(Prism, Own, x, y);
        tower->Mission = MISSION_ATTACK;
        tower->Target = Ground(x + 2, y);
        return tower;
    }
    BuildingTypeClass* Prism = nullptr;
};

TEST_F(Prisms, ATowerAtTheLimitOrWithALimitOfNoneFiresAloneAndUnscaled) {
    for (int most : {0, 2}) {
        Rule->PrismSupportMax = most;
        BuildingClass* tower = Firing();
        // Starting at the limit means no further supporter may be claimed, though an idle one
        // stands in the next cell. With a limit of 0 the start value is 0, which is already the
        // limit.
        tower->DelayedFireCharge = most;
        BuildingClass* helper = Make(Prism, Own, 26, 25);
        EXPECT_EQ(tower->Do_MISSION_ATTACK(), 1);
        EXPECT_EQ(helper->DelayedFireWeapon, 0) << most;
        EXPECT_EQ(tower->DelayedFireWeapon, 1) << most;
        EXPECT_EQ(tower->DelayedFireCharge, most);
        // The type's delay is 3, so the third run fires.
        for (int i = 0; i < 3; i++) Run_Delayed(tower);
        ASSERT_GT(Bullets.Count(), 0);
        // A charge of 2 at a modifier of 150 gives (76800 + 25600) / 100 = 1024. The gathered
        // charge still counts even though no helper joins.
        EXPECT_EQ(Bullets[Bullets.Count() - 1]->DamageMultiplier, most == 0 ? 256 : 1024) << most;
        tower->Mission = MISSION_GUARD;
        helper->Mission = MISSION_GUARD;
        // The old towers leave the search but stay in made, so TearDown still deletes them.
        // Without this the next round could claim one of them.
        Own->Buildings.Clear();
    }
}

TEST_F(Prisms, OfTwoEquallyNearTowersTheFirstInTheOwnersListSupports) {
    BuildingClass* tower = Firing();
    // West and east are both one cell away, so distance cannot decide. West is made first and so
    // stands earlier in the list.
    BuildingClass* west = Make(Prism, Own, 24, 25);
    BuildingClass* east = Make(Prism, Own, 26, 25);
    EXPECT_EQ(tower->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(west->DelayedFireWeapon, 2);
    EXPECT_EQ(west->DelayedFireCoord, Muzzle(tower, 0));
    EXPECT_EQ(east->DelayedFireWeapon, 0);
    // The charge rises when the supporter is claimed, before its beam is drawn. The tower's own
    // shot is not started in that call, which leaves it free to claim another one next time.
    EXPECT_EQ(tower->DelayedFireCharge, 1);
    EXPECT_EQ(tower->DelayedFireWeapon, 0);
}

TEST_F(Prisms, ASupporterThatAttacksRearmsOrHoldsAShotIsPassedOver) {
    struct Case {
        char const* what;
        std::function<void(BuildingClass*)> set;
    };
    Case const cases[] = {
        {"attacking", [](BuildingClass* b) { b->Mission = MISSION_ATTACK; }},
        {"rearming", [](BuildingClass* b) { b->RearmTimer = 20; }},
        {"holding a shot",
         [](BuildingClass* b) {
             b->DelayedFireWeapon = 1;
             b->DelayedFireDelay = 5;
         }},
        {"not alive", [](BuildingClass* b) { b->IsAlive = false; }},
    };
    for (Case const& c : cases) {
        BuildingClass* tower = Firing();
        BuildingClass* near = Make(Prism, Own, 26, 25);
        // Four cells is 1024 units, farther than the near tower but inside the support reach of
        // 1536. It is taken only if the near one is passed over.
        BuildingClass* far = Make(Prism, Own, 25, 29);
        c.set(near);
        // One row gives the near tower a pending shot of its own, so the check is that its kind
        // did not change, not that it is zero.
        int const near_kind = near->DelayedFireWeapon;
        EXPECT_EQ(tower->Do_MISSION_ATTACK(), 1) << c.what;
        EXPECT_EQ(near->DelayedFireWeapon, near_kind) << c.what;
        EXPECT_EQ(far->DelayedFireWeapon, 2) << c.what;
        tower->Mission = MISSION_GUARD;
        Own->Buildings.Clear();
    }
}

// The model's output comes in records. L opens a layout and gives the charge the tower starts
// with, each T line adds one tower, and R holds the expected charge, the multiplier and the
// supporters in the order they are claimed. The engine is run when R is reached.
TEST_F(Prisms, ChainsFollowTheModelOverThreeHundredLayouts) {
    int const reach = 1536, most = 4, modifier = 150;
    Rule->PrismSupportMax = most;
    Rule->PrismSupportModifier = modifier;
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", BUILDING_COMBAT_MODEL, "prism", "1124", "300",
                            std::to_string(reach), std::to_string(most), std::to_string(modifier)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<BuildingClass*> towers;
    int layouts = 0, wrong = 0, pending_before = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        char tag = 0;
        in >> tag;
        if (tag == 'L') {
            // Towers of the last layout are kept for TearDown, so they are made idle and then
            // taken off the owner's list.
            for (BuildingClass* tower : towers) {
                tower->Mission = MISSION_GUARD;
                tower->DelayedFireWeapon = 0;
            }
            Own->Buildings.Clear();
            towers.clear();
            int count = 0, before = 0;
            in >> count >> before;
            layouts++;
            pending_before = before;
        } else if (tag == 'T') {
            int x, y, rearming, pending, attacking;
            in >> x >> y >> rearming >> pending >> attacking;
            BuildingClass* tower = Make(Prism, Own);
            // Layouts place towers at any point, not only at cell middles, so the position from
            // Make is replaced.
            tower->Location = Coord(x, y, 0);
            if (rearming) tower->RearmTimer = 40;
            if (pending) {
                tower->DelayedFireWeapon = 1;
                tower->DelayedFireDelay = 50;
            }
            tower->Mission = attacking ? MISSION_ATTACK : MISSION_GUARD;
            towers.push_back(tower);
        } else if (tag == 'R') {
            int charge = 0, multiplier = 0, s = 0;
            in >> charge >> multiplier;
            // These are indexes in the order of the T lines, where 0 is the firing tower itself.
            std::vector<int> expected;
            while (in >> s) expected.push_back(s);
            BuildingClass* first = towers.at(0);
            first->Mission = MISSION_ATTACK;
            // Dividing by 256 turns the position into a cell, and the target is the next cell to
            // the east, well within range.
            first->Target = Ground(first->Location.X / 256 + 1, first->Location.Y / 256);
            first->DelayedFireCharge = pending_before;
            std::vector<int> claimed;
            // A call claims at most one supporter, and one more call starts the tower's own shot.
            // With a limit of 4 that is five calls, so six leave one spare and also end the loop
            // if the shot never starts.
            for (int call = 0; call < most + 2 && first->DelayedFireWeapon == 0; call++) {
                first->Do_MISSION_ATTACK();
                for (size_t i = 1; i < towers.size(); i++) {
                    // A claimed tower stays at kind 2, because only the first tower's delayed fire
                    // is run. Without this check it would be recorded again after each call.
                    bool const known = std::find(claimed.begin(), claimed.end(), int(i)) != claimed.end();
                    if (!known && towers[i]->DelayedFireWeapon == 2) claimed.push_back(int(i));
                }
            }
            int const got_charge = first->DelayedFireCharge;
            // Minus one marks that no bullet appeared, which the comparison below then reports as
            // a wrong multiplier.
            int got_multiplier = -1;
            for (int i = 0; i < 4 && first->DelayedFireWeapon != 0; i++) {
                int const shots = Bullets.Count();
                Run_Delayed(first);
                if (Bullets.Count() > shots) got_multiplier = Bullets[Bullets.Count() - 1]->DamageMultiplier;
            }
            // The lists are compared in order, so claiming the right towers in the wrong order
            // fails too.
            if ((claimed != expected || got_charge != charge || got_multiplier != multiplier) &&
                wrong++ < 5) {
                std::ostringstream got;
                for (int i : claimed) got << " " << i;
                ADD_FAILURE() << "layout " << layouts << ": " << line << " -> " << got_charge << " "
                              << got_multiplier << got.str();
            }
            while (Bullets.Count() > 0) delete Bullets[0];
        }
    }
    // Guards against a model output that ends early, which would otherwise pass with fewer
    // layouts.
    EXPECT_EQ(layouts, 300);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Prisms, ASavedTowerWithAChargedShotFiresAtTheSameFrameWithTheSameMultiplier) {
    for (bool const windows : {false, true}) {
        BuildingClass* tower = Firing();
        BuildingClass* helper = Make(Prism, Own, 26, 25);
        ASSERT_EQ(tower->Do_MISSION_ATTACK(), 1);
        ASSERT_EQ(helper->DelayedFireWeapon, 2);
        // The only helper was claimed by the first call and now holds a shot, so this second call
        // finds nobody and starts the tower's own.
        ASSERT_EQ(tower->Do_MISSION_ATTACK(), 1);
        ASSERT_EQ(tower->DelayedFireWeapon, 1);
        ASSERT_EQ(tower->DelayedFireCharge, 1);
        // Takes the delay from 3 to 2, so that the tower is saved in the middle of its countdown
        // and not at a fresh start.
        Run_Delayed(tower);
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return tower->Save(s, FALSE); });
        BuildingClass* loaded = new BuildingClass();
        // Recorded before loading, so that a failed load, which leaves the test at once, still
        // gets the building deleted.
        made.push_back(loaded);
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
        // Gives the value under which a pointer was written to the stream: an id in the Windows
        // form, otherwise the address itself. It must match the form used for saving, or the
        // loaded pointers are not found.
        auto const old = [&](void const* pointer) {
            return windows ? LONGLONG(tv2port::pointer_id(pointer))
                           : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
        };
        // The loaded building holds old values in place of pointers. The objects it refers to were
        // not loaded with it, so each is announced by hand under its old value, and Process_Tables
        // then fills the pointers in. This has to come after Load and before the loaded tower is
        // used.
        for (void* thing : std::vector<void*>{Own, Prism, tower->Target})
            Swizzler.Here_I_Am(old(thing), thing);
        Swizzler.Process_Tables();
        ASSERT_EQ(loaded->Target, tower->Target);
        ASSERT_EQ(loaded->DelayedFireDelay, tower->DelayedFireDelay);
        std::vector<int> frames[2], multipliers[2];
        BuildingClass* const both[2] = {tower, loaded};
        for (int frame = 0; frame < 4; frame++) {
            for (int i = 0; i < 2; i++) {
                int const shots = Bullets.Count();
                Run_Delayed(both[i]);
                if (Bullets.Count() > shots) {
                    frames[i].push_back(frame);
                    multipliers[i].push_back(Bullets[Bullets.Count() - 1]->DamageMultiplier);
                }
            }
        }
        // Two steps were left after the save, so the shot falls on the second run, which is index
        // 1.
        EXPECT_EQ(frames[0], std::vector<int>{1}) << windows;
        EXPECT_EQ(frames[1], frames[0]) << windows;
        // One charge at 150 gives (38400 + 25600) / 100 = 640, two and a half times the unscaled
        // 256.
        EXPECT_EQ(multipliers[0], std::vector<int>{(150 * 256 + 25600) / 100}) << windows;
        EXPECT_EQ(multipliers[1], multipliers[0]) << windows;
        tv2test::Reset_Saving();
        tower->Mission = MISSION_GUARD;
        helper->Mission = MISSION_GUARD;
        Own->Buildings.Clear();
    }
}

// ---- the demo's armed buildings ----

struct DemoTowers : Combat {
    void SetUp() override {
        Combat::SetUp();
        // Closes the capture opened by the base SetUp, so the steps up to the next CaptureStderr
        // report to the real stderr.
        testing::internal::GetCapturedStderr();
        // A fatal check inside a helper only leaves that helper. This wrapper makes SetUp stop as
        // well, so nothing below runs on a half-written tree.
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        std::string const md = Expansion_Edition() ? "MD" : "";
        // Kept as a member so that the archive stays open while the test runs. It is declared
        // after the tree, so it is closed before the tree goes away.
        local = std::make_unique<MixFileClass>(("LOCAL" + md + ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        HXFileClass file(("RULES" + md + ".INI").c_str());
        ASSERT_TRUE(ini.Load(file, false));
        // Opened again because the base TearDown ends a capture.
        testing::internal::CaptureStderr();
        RulesClass::Load_Art_INI();
        Rule->Initialize(ini);
        Rule->Objects(ini);
        // The rules' start lets go of every house: the suite's two are made again.
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
    }
    // A function that returns a value cannot use a fatal check, so an unknown name is recorded as
    // a failure and gives null. Callers have to test for null before using the result.
    static BuildingTypeClass* Named(char const* id) {
        int const index = BuildingTypeClass::From_Name(id);
        EXPECT_GE(index, 0) << id;
        return index < 0 ? nullptr : BuildingTypes[index];
    }
    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
};

TEST_F(DemoTowers, TheTowerHasAVoxelTurretedCannonAndThePrismKeysNameThePrismTower) {
    BuildingTypeClass* tower = Named("DEMOTOWR");
    BuildingTypeClass* prism = Named("DEMOPRSM");
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(prism, nullptr);
    int const cannon = WeaponTypeClass::From_Name("DCANNON");
    // The lookup gives a negative index for an unknown name, and the index is used on the weapon
    // list below.
    ASSERT_GE(cannon, 0);
    EXPECT_TRUE(tower->Turret);
    EXPECT_TRUE(tower->TurretAnimIsVoxel);
    EXPECT_EQ(tower->GetWeapon(0).WeaponType, Weapons[cannon]);
    EXPECT_EQ(tower->PowerDrain, 20);
    EXPECT_EQ(prism->GetWeapon(0).WeaponType, Weapons[cannon]);
    // The secondary weapon is the one whose range sets how far support reaches, so for this tower
    // it equals the range of its main gun.
    EXPECT_EQ(prism->GetWeapon(1).WeaponType, Weapons[cannon]);
    EXPECT_EQ(prism->DelayedFireDelay, 6);
    EXPECT_EQ(Rule->PrismType, prism);
    EXPECT_EQ(Rule->PrismSupportMax, 2);
    EXPECT_EQ(Rule->PrismSupportModifier, 150);
}

// ---- the pointer ----

TEST_F(Combat, APlayersMoveOverrideBuildingShowsMoveOverACellWithoutAKey) {
    BuildingTypeClass* type = Type("BWARF");
    type->Factory = RTTI_UNITTYPE;
    BuildingClass* factory = Make(type, Own);
    Cell const cell(30, 30);
    // The last argument is the answer already worked out by the techno layer. For this building it
    // makes no difference: even ACTION_NOMOVE becomes a move.
    for (ActionType techno : {ACTION_MOVE, ACTION_NOMOVE, ACTION_NONE, ACTION_SELECT}) {
        EXPECT_EQ(building_local::Cell_Action(*factory, cell, techno), ACTION_MOVE) << int(techno);
    }
    // Not the player's: the move becomes nothing without the key.
    BuildingClass* theirs = Make(type, Enemy);
    // For another house's building only the move is taken away; a select passes through unchanged.
    EXPECT_EQ(building_local::Cell_Action(*theirs, cell, ACTION_MOVE), ACTION_NONE);
    EXPECT_EQ(building_local::Cell_Action(*theirs, cell, ACTION_SELECT), ACTION_SELECT);
}

TEST_F(Combat, ASellingOrPulseOrAntiAirBuildingOffersNoAttack) {
    // The unarmed row shows that a missing weapon does not remove the attack answer. What removes
    // it is a weapon that cannot hit the ground, the pulse cannon flag or a sale.
    struct Case {
        char const* what;
        std::function<void(BuildingTypeClass*, BuildingClass*)> set;
        ActionType on_cell, on_object;
    };
    Case const cases[] = {
        {"armed", [](BuildingTypeClass*, BuildingClass*) {}, ACTION_ATTACK, ACTION_ATTACK},
        {"selling", [](BuildingTypeClass*, BuildingClass* b) { b->Mission = MISSION_SELLING; }, ACTION_NONE,
         ACTION_NONE},
        {"pulse cannon", [](BuildingTypeClass* t, BuildingClass*) { t->EMPulseCannon = true; }, ACTION_NONE,
         ACTION_NONE},
        {"unarmed", [](BuildingTypeClass* t, BuildingClass*) { t->GetWeapon(0).WeaponType = nullptr; },
         ACTION_ATTACK, ACTION_ATTACK},
    };
    BulletTypeClass* flak = new BulletTypeClass("BFLAK");
    flak->AA = true;
    flak->AG = false;
    WeaponTypeClass* sky = Gun("BSKY", 1024, flak);
    BuildingClass* target = Make(Type("BMARK"), Enemy, 28, 25);
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("BATTACK" + std::to_string(n++)).c_str(), Cannon);
        BuildingClass* gun = Make(type, Own);
        c.set(type, gun);
        EXPECT_EQ(building_local::Cell_Action(*gun, Cell(28, 25), ACTION_ATTACK), c.on_cell) << c.what;
        EXPECT_EQ(building_local::Object_Action(*gun, target, ACTION_ATTACK), c.on_object) << c.what;
    }
    BuildingClass* flakker = Make(Type("BATTACKAA", sky), Own);
    EXPECT_EQ(building_local::Cell_Action(*flakker, Cell(28, 25), ACTION_ATTACK), ACTION_NONE);
    EXPECT_EQ(building_local::Object_Action(*flakker, target, ACTION_ATTACK), ACTION_NONE);
    // An immune object is no target: the answer is no-move.
    target->Class->Immune = true;
    BuildingClass* unarmed = Make(Type("BATTACKUN"), Own);
    // The unarmed building would be given the attack on an ordinary target, so the immunity alone
    // changes the answer.
    EXPECT_EQ(building_local::Object_Action(*unarmed, target, ACTION_ATTACK), ACTION_NOMOVE);
}

TEST_F(Combat, SelfIsOfferedToAFactoryNotYetPrimaryAndToAGapGeneratorWithPowerToSpare) {
    BuildingTypeClass* barracks = Type("BBARR");
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingClass* factory = Make(barracks, Own);
    EXPECT_EQ(building_local::Object_Action(*factory, factory, ACTION_SELF), ACTION_SELF);
    factory->IsPrimaryFactory = true;
    EXPECT_EQ(building_local::Object_Action(*factory, factory, ACTION_SELF), ACTION_NONE);

    BuildingTypeClass* gap = Type("BGAP");
    gap->GapGenerator = true;
    gap->ExtraPowerDrain = 60;
    BuildingTypeClass* plant = Type("BPLANT");
    plant->PowerBonus = 100;
    BuildingClass* generator = Make(gap, Own);
    Make(plant, Own);
    // Read from the house instead of written as a number, so the test does not depend on how
    // output and drain are added up.
    int const spare = Own->Power_Output() - Own->Power_Drain();
    // The spare power has to be greater than the extra drain. Being equal is not enough, and one
    // unit less is.
    gap->ExtraPowerDrain = spare;
    EXPECT_EQ(building_local::Object_Action(*generator, generator, ACTION_SELF), ACTION_NONE);
    gap->ExtraPowerDrain = spare - 1;
    EXPECT_EQ(building_local::Object_Action(*generator, generator, ACTION_SELF), ACTION_SELF);
    // An enlarged gap is offered whatever the power.
    gap->ExtraPowerDrain = spare + 50;
    generator->SuperGapActive = true;
    EXPECT_EQ(building_local::Object_Action(*generator, generator, ACTION_SELF), ACTION_SELF);
    // Anything else with nothing inside offers nothing.
    BuildingClass* plain = Make(plant, Own);
    EXPECT_EQ(building_local::Object_Action(*plain, plain, ACTION_SELF), ACTION_NONE);
}

TEST_F(Combat, APrimaryClickQueuesWhileTheListHasRoomAndAnswersTrueWhenFull) {
    BuildingTypeClass* barracks = Type("BBARR");
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingClass* factory = Make(barracks, Own);
    while (OutList.Count < 127) OutList.Add(EventClass(0, EVENT_EMPTY));
    // The list holds 128 events and 127 are in it, so this click takes the last place, index 127.
    EXPECT_TRUE(factory->Active_Click_With(ACTION_SELF, factory, false));
    ASSERT_EQ(OutList.Count, 128);
    EXPECT_EQ(OutList[127].Type, EVENT_PRIMARY);
    // Nothing can be queued now, yet the click still answers true. The return value says that the
    // click was handled, not that an event was sent.
    EXPECT_TRUE(factory->Active_Click_With(ACTION_SELF, factory, false));
    EXPECT_EQ(OutList.Count, 128);
}

TEST_F(Combat, AConstructionYardRedeploysOnlyInAMultiplayerGameWithTheOption) {
    struct Case {
        GameType game;
        bool option, human;
        bool sells;
    };
    // Each of the first three rows breaks exactly one condition: the game type, the option or a
    // human owner. Only the last row meets all three.
    Case const cases[] = {
        {GAME_NORMAL, true, true, false},
        {GAME_INTERNET, false, true, false},
        {GAME_INTERNET, true, false, false},
        {GAME_INTERNET, true, true, true},
    };
    BuildingTypeClass* yard = Type("BYARD");
    yard->ConstructionYard = true;
    yard->UndeploysInto = new UnitTypeClass("BMCV");
    for (Case const& c : cases) {
        Session.Type = c.game;
        Session.Options.MCVRedeploys = c.option;
        Own->IsHuman = c.human;
        BuildingClass* building = Make(yard, Own);
        OutList.Clear();
        // The click answers true in the refused rows as well, so the queue has to be searched to
        // see whether a sale was ordered.
        EXPECT_TRUE(building->Active_Click_With(ACTION_MOVE, Cell(30, 30), Cell(30, 30), false));
        bool sold = false;
        for (int i = 0; i < OutList.Count; i++) sold = sold || OutList[i].Type == EVENT_SELL;
        EXPECT_EQ(sold, c.sells) << int(c.game) << c.option << c.human;
        EXPECT_EQ(building->Can_Player_Move(), c.sells) << int(c.game) << c.option << c.human;
    }
}

TEST_F(Combat, TheBrightnessShiftsByFiveHundredWhileTheBuildingFlashes) {
    struct Case {
        int flash, in, out;
    };
    // While flashing, brightness up to 1500 gains 500 and anything above loses 500, so 1500
    // becomes 2000 but 1501 becomes 1001. Counts of 0 and 1 leave it alone, which is why 2000
    // stays 2000 in the last row.
    Case const cases[] = {{0, 1000, 1000}, {2, 1000, 1500}, {2, 1500, 2000},
                          {2, 1501, 1001}, {3, 200, 700},   {1, 2000, 2000}};
    BuildingClass* building = Make(Type("BFLASH"), Own);
    for (Case const& c : cases) {
        building->Flasher.FlashCount = c.flash;
        EXPECT_EQ(building->Apparent_Brightness(c.in), c.out) << c.flash << " " << c.in;
    }
}

TEST_F(Combat, TheMoveOverrideCoversMoverFactoriesClonersAndRepairPads) {
    struct Case {
        RTTIType factory;
        bool cloning, repair, override_move;
    };
    // Factories for units and infantry override the move, those for aircraft and buildings do not.
    // Cloning or unit repair is enough without any factory.
    Case const cases[] = {
        {RTTI_UNITTYPE, false, false, true},      {RTTI_INFANTRYTYPE, false, false, true},
        {RTTI_AIRCRAFTTYPE, false, false, false}, {RTTI_BUILDINGTYPE, false, false, false},
        {RTTI_NONE, true, false, true},           {RTTI_NONE, false, true, true},
        {RTTI_NONE, false, false, false},
    };
    int n = 0;
    for (Case const& c : cases) {
        BuildingTypeClass* type = Type(("BOVER" + std::to_string(n++)).c_str());
        type->Factory = c.factory;
        type->Cloning = c.cloning;
        type->UnitRepair = c.repair;
        BuildingClass* building = Make(type, Own);
        EXPECT_EQ(building->Is_Move_Override(), c.override_move) << n;
        // In a normal game these types have no other way to accept a move, so both answers agree
        // on every row.
        EXPECT_EQ(building->Can_Player_Move(), c.override_move) << n;
    }
}

} // namespace building_combat_test
