// An aircraft's own frame and decisions: sparkles while warping, sinking below the floor, trailer
// smoke, owed rounds, leaving the map, the idle decision's landing, rearming and crashing, the
// landing cells (free cells, rings round a place, exits for passengers, the flight path's
// cells) and the radio answers, each worked by hand from the rules it follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/motlib.h"
#include "graphics/voxel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/triggers/leaving_team.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/voxel_files.h"

namespace aircraft_ai_test {

// The cases count cells from (15, 15), inside the 30 x 30 map's diamond.
constexpr int ORIGIN = 15;

Cell C(int x, int y) {
    return Cell(short(x + ORIGIN), short(y + ORIGIN));
}

Coord Centre(int x, int y) {
    return Coord((x + ORIGIN) * 256 + 128, (y + ORIGIN) * 256 + 128, 0);
}

// An aircraft whose landing-zone check of the techno layer answers as the test says, and whose
// kill bookkeeping is only noted.
class TestFlyer : public AircraftClass {
public:
    TestFlyer(AircraftTypeClass* type, HouseClass* house) : AircraftClass(type, house) {}
    bool Is_LZ_Clear(AbstractClass*) const override { return LZClear; }
#if TV2_EDITION_QM
    void RegisterDestruction(TechnoClass* source) override {
#else
    void Record_The_Kill(TechnoClass* source) override {
#endif
        Recorded++;
        Killer = source;
    }
    bool LZClear = true;
    int Recorded = 0;
    TechnoClass* Killer = reinterpret_cast<TechnoClass*>(1);
};

struct AircraftLogic : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        }
        MapClass::Invalid_Cell().VisFlags |= CellClass::VIS_MAPPED;
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Heli = new AircraftTypeClass("DHELI");
        Heli->Strength = 300;
        Heli->Landable = true;
        Heli->Selectable = true;
        Heli->FlightLevel = 600;
        Heli->Ammo = 4;
        Heli->InitialAmmo = -1;
        Heli->Locomotor = LocomotionClass::CLSIDs::Fly;
        ASSERT_EQ(FlyLocomotionClass::Register(&Cookie), S_OK);
        Country = new HouseTypeClass("Ownland");
        EnemyCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(Country);
        Own->IsHuman = true;
        Enemy = new HouseClass(EnemyCountry);
        PlayerPtr = Own;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        scenario.Stop();
        CoRevokeClassObject(Cookie);
        UnitsWorld::TearDown();
    }
    TestFlyer* Place(int x, int y, int height = 0, AircraftTypeClass* type = nullptr) {
        TestFlyer* plane = new TestFlyer(type != nullptr ? type : Heli, Own);
        EXPECT_TRUE(plane->Unlimbo(Centre(x, y), DirType{0, 0}));
        if (height != 0) plane->Set_Height_AGL(height);
        return plane;
    }
    InfantryClass* Soldier(int x, int y, HouseClass* house = nullptr) {
        if (Rifle == nullptr) Rifle = new InfantryTypeClass("DGI");
        InfantryClass* man = new InfantryClass(Rifle, house != nullptr ? house : Own);
        EXPECT_TRUE(man->Unlimbo(Centre(x, y), DirType{0, 0}));
        return man;
    }
    WeaponTypeClass* Arm(AircraftTypeClass* type) {
        WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DMISSILE");
        type->GetWeapon(0).WeaponType = gun;
        return gun;
    }
    int Anims_Of(AnimTypeClass const* type) const {
        int count = 0;
        for (int i = 0; i < Anims.Count(); ++i) {
            if (Anims[i] != nullptr && Anims[i]->Class_Of() == type) ++count;
        }
        return count;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    AircraftTypeClass* Heli = nullptr;
    InfantryTypeClass* Rifle = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseTypeClass* EnemyCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

// ---- the frame ----

TEST_F(AircraftLogic, WarpingInSparklesOnEveryTwentyFourthFrameOnly) {
    AnimTypeClass* sparkle = AnimTypeClass::Find_Or_Make("DSPARKLE");
    Rule->ChronoSparkle1 = sparkle;
    TestFlyer* plane = Place(10, 10);
    plane->WarpingIn = true;
    struct FrameCase {
        int Frame;
        int Sparkles;
    };
    for (FrameCase const& c : {FrameCase{48, 1}, FrameCase{50, 0}, FrameCase{0, 1}, FrameCase{23, 0}}) {
        SCOPED_TRACE(c.Frame);
        int const before = Anims_Of(sparkle);
        Frame = c.Frame;
        plane->AI();
        EXPECT_EQ(Anims_Of(sparkle) - before, c.Sparkles);
    }
    plane->WarpingIn = false;
    Frame = 48;
    int const before = Anims_Of(sparkle);
    plane->AI();
    EXPECT_EQ(Anims_Of(sparkle), before);
    Rule->ChronoSparkle1 = nullptr;
}

// Lowered first, then tested: -396 goes to -401, which is below -400, in the same frame.
TEST_F(AircraftLogic, ASinkingAircraftAt396BelowGoesTo401AndIsDeletedWithNoKiller) {
    TestFlyer* plane = Place(10, 10);
    plane->IsSinking = true;
    plane->Location.Z = -396;
    ASSERT_EQ(plane->Get_Height_AGL(), -396);
    Frame = 1;
    plane->AI();
    EXPECT_EQ(plane->Location.Z, -401);
    EXPECT_EQ(plane->Recorded, 1);
    EXPECT_EQ(plane->Killer, nullptr);
    EXPECT_FALSE(plane->IsAlive);
    // At -390 it only sinks to -395 and stays.
    TestFlyer* other = Place(12, 12);
    other->IsSinking = true;
    other->Location.Z = -390;
    other->AI();
    EXPECT_EQ(other->Location.Z, -395);
    EXPECT_TRUE(other->IsAlive);
    EXPECT_EQ(other->Recorded, 0);
}

TEST_F(AircraftLogic, ASinkingAircraftStirsAWakeOnEveryFourthFrame) {
    AnimTypeClass* wake = AnimTypeClass::Find_Or_Make("DWAKE");
    Rule->Wake = wake;
    TestFlyer* plane = Place(10, 10);
    plane->IsSinking = true;
    plane->Location.Z = -100;
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        Frame = frame;
        int const before = Anims_Of(wake);
        plane->AI();
        EXPECT_EQ(Anims_Of(wake) - before, frame % 4 == 0 ? 1 : 0);
    }
    // Within 170 leptons of the point below it, at the ground.
    AnimClass const* last = Anims[Anims.Count() - 1];
    Coord const centre = plane->Center_Coord();
    EXPECT_LE(std::abs(last->Location.X - centre.X), 170);
    EXPECT_LE(std::abs(last->Location.Y - centre.Y), 170);
    Rule->Wake = nullptr;
}

TEST_F(AircraftLogic, TheTrailerComesOnMultiplesOfItsSpawnDelayAndADelayOfNoneOnlyOnFrameZero) {
    AnimTypeClass* smoke = AnimTypeClass::Find_Or_Make("DTRAIL");
    Heli->Trailer = smoke;
    struct DelayCase {
        int Delay;
        std::vector<int> Frames;
    };
    for (DelayCase const& c : {DelayCase{0, {0}}, DelayCase{5, {0, 5, 10}}, DelayCase{3, {0, 3, 6, 9}}}) {
        SCOPED_TRACE(c.Delay);
        Heli->SpawnDelay = c.Delay;
        TestFlyer* plane = Place(10, 10, 600);
        std::vector<int> seen;
        for (int frame = 0; frame <= 10; ++frame) {
            Frame = frame;
            int const before = Anims_Of(smoke);
            plane->AI();
            if (Anims_Of(smoke) > before) seen.push_back(frame);
        }
        EXPECT_EQ(seen, c.Frames);
        delete plane;
    }
    Heli->Trailer = nullptr;
}

TEST_F(AircraftLogic, AnOwedRoundIsPaidOnceTheAttackIsOver) {
    TestFlyer* plane = Place(10, 10);
    plane->IsAmmoOwed = true;
    plane->Mission = MISSION_ATTACK;
    plane->MissionQueue = MISSION_NONE;
    plane->IsReadyForNextMission = false;
    plane->AI();
    EXPECT_TRUE(plane->IsAmmoOwed);
    EXPECT_EQ(plane->Ammo, 4);
    plane->Mission = MISSION_GUARD;
    plane->AI();
    EXPECT_FALSE(plane->IsAmmoOwed);
    EXPECT_EQ(plane->Ammo, 3);
}

TEST_F(AircraftLogic, ACarryallTakesItsVehicleAlongAtItsTurretFacing) {
    Heli->Carryall = true;
    TestFlyer* plane = Place(10, 10, 600);
    InfantryClass* rider = new InfantryClass(Rifle = new InfantryTypeClass("DGI"), Own);
    plane->Cargo.Attach(rider);
    plane->SecondaryFacing.Set(DirType{0x6000, 0});
    plane->IsReadyForNextMission = false;
    plane->AI();
    EXPECT_EQ(rider->Location, plane->Location);
    EXPECT_EQ(rider->PrimaryFacing.Current().Raw, 0x6000);
    EXPECT_EQ(rider->SecondaryFacing.Current().Raw, 0x6000);
    plane->Cargo.Detach_Object();
    delete rider;
}

// Without a target (or, in the expansion, on a spy plane's overfly), inside the map once, not on
// a paradrop: a team's leaving decides, else whether the flight is one-way.
TEST_F(AircraftLogic, LeavingTheMapNeedsAnErrandDoneOnAMapEnteredOnce) {
    TestFlyer* plane = Place(10, 10);
    tv2test::LeavingTeam team(Own);
    ASSERT_TRUE(team.Found());
    struct LeaveCase {
        bool Target;
        bool Inside;
        int Mission;
        bool InTeam;
        bool TeamLeaving;
        bool OneWay;
        bool Leaves;
    };
    LeaveCase const cases[] = {
        {false, true, MISSION_GUARD, false, false, true, true},
        {false, true, MISSION_GUARD, false, false, false, false},
        {true, true, MISSION_GUARD, false, false, true, false},
        {false, false, MISSION_GUARD, false, false, true, false},
        {false, true, MISSION_PARADROP_APPROACH, false, false, true, false},
        {false, true, MISSION_PARADROP_OVERFLY, false, false, true, false},
        {false, true, MISSION_GUARD, true, true, false, true},
        {false, true, MISSION_GUARD, true, false, true, false},
#if TV2_EDITION_QM
        // The spy plane leaves over its target.
        {true, true, 31, false, false, true, true},
#endif
    };
    for (LeaveCase const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Target << c.Inside << c.Mission << c.InTeam << c.TeamLeaving << c.OneWay);
        plane->Target = c.Target ? static_cast<AbstractClass*>(&Map[C(3, 3)]) : nullptr;
        plane->IsInsideMap = c.Inside;
        plane->Mission = MissionType(c.Mission);
        plane->Team = c.InTeam ? team.Team : nullptr;
        team.Set(c.TeamLeaving);
        plane->IsScriptedFlight = c.OneWay;
        EXPECT_EQ(plane->Should_Delete_Off_Map(), c.Leaves);
    }
    plane->Team = nullptr;
    plane->Target = nullptr;
}

// Destroyed: one of the type's explosions at its centre, then the crash; one that cannot crash
// (on the ground) is deleted at once.
TEST_F(AircraftLogic, ADestroyedAircraftExplodesAndCrashesOrIsDeletedOnTheGround) {
    AnimTypeClass* blast = AnimTypeClass::Find_Or_Make("DBLAST");
    Heli->Explosion.Add(blast);
    WarheadTypeClass* warhead = new WarheadTypeClass("DHE");
    struct DeathCase {
        int Height;
        bool Crashing;
        bool Alive;
    };
    for (DeathCase const& c : {DeathCase{600, true, true}, DeathCase{0, false, false}}) {
        SCOPED_TRACE(c.Height);
        TestFlyer* plane = Place(10, 10, c.Height);
        int const before = Anims_Of(blast);
        int damage = 1000;
#if TV2_EDITION_QM
        ResultType const result = plane->Take_Damage(damage, 0, warhead, nullptr, true, false, nullptr);
#else
        ResultType const result = plane->Take_Damage(damage, 0, warhead, nullptr, true, false);
#endif
        EXPECT_EQ(result, RESULT_DESTROYED);
        EXPECT_EQ(Anims_Of(blast) - before, 1);
        EXPECT_EQ(plane->IsCrashing, c.Crashing);
        EXPECT_EQ(plane->IsAlive, c.Alive);
    }
    Heli->Explosion.Clear();
}

#if TV2_EDITION_QM
// Let fall by whoever lifted it, it blasts the ground below and its centre with the death
// weapon's projectile, the lifter gets the kill and the aircraft is gone; one never lifted
// ignores the notice.
TEST_F(AircraftLogic, ALiftedAircraftLetFallIsDestroyedWithTheKillForItsLifter) {
    WeaponTypeClass* death = WeaponTypeClass::Find_Or_Make("DDEATH");
    death->Projectile = BulletTypeClass::Find_Or_Make("DDEATHP");
    Rule->DeathWeapon = death;
    Rule->C4Warhead = new WarheadTypeClass("DC4");
    Rule->FallingDamageMultiplier = 1.0f;
    TestFlyer* lifter = Place(12, 12, 600);
    TestFlyer* plane = Place(10, 10, 300);
    EXPECT_EQ(plane->INoticeSink_Unknown(0, 0), 0);
    EXPECT_TRUE(plane->IsAlive);
    plane->LocomotorImbued = true;
    plane->LocomotorSource = lifter;
    EXPECT_EQ(plane->INoticeSink_Unknown(0, 0), 1);
    EXPECT_FALSE(plane->IsAlive);
    EXPECT_GE(plane->Recorded, 1);
    EXPECT_EQ(plane->Killer, lifter);
    plane->LocomotorImbued = false;
    plane->LocomotorSource = nullptr;
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    Rule->DeathWeapon = nullptr;
}
#endif

// ---- the idle decision ----

TEST_F(AircraftLogic, WithNoRoundsAndNoDockAnAirfieldBoundAircraftCrashesAndAnotherGuards) {
    Arm(Heli);
    struct BoundCase {
        bool Bound;
        bool Crashes;
    };
    for (BoundCase const& c : {BoundCase{true, true}, BoundCase{false, false}}) {
        SCOPED_TRACE(c.Bound);
        Heli->AirportBound = c.Bound;
        TestFlyer* plane = Place(10, 10, 600);
        plane->Ammo = 0;
        plane->Set_Mission(MISSION_SLEEP);
        plane->Enter_Idle_Mode(false, true);
        EXPECT_EQ(plane->IsCrashing, c.Crashes);
        if (c.Crashes) {
            EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
            EXPECT_EQ(plane->Mission, MISSION_SLEEP);
        } else {
            // Out of rounds, in the air and no dock type listed: it keeps the guard it chose.
            EXPECT_EQ(plane->Get_Mission(), MISSION_GUARD);
        }
        delete plane;
    }
    Heli->AirportBound = false;
    Heli->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(AircraftLogic, AnIdleAircraftOnTheGroundGuardsAndAComputersArmedOneGuardsTheArea) {
    TestFlyer* plane = Place(10, 10);
    plane->Set_Mission(MISSION_SLEEP);
    plane->Enter_Idle_Mode(false, true);
    EXPECT_EQ(plane->Mission, MISSION_GUARD);
    Arm(Heli);
    Own->IsHuman = false;
    plane->Set_Mission(MISSION_SLEEP);
    plane->Enter_Idle_Mode(false, true);
    EXPECT_EQ(plane->Mission, MISSION_GUARD_AREA);
    Own->IsHuman = true;
    Heli->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(AircraftLogic, AOneWayFlightLandedAndEmptyRetreatsAndOneInTheAirWithRoundsHunts) {
    Arm(Heli);
    TestFlyer* plane = Place(10, 10);
    plane->IsScriptedFlight = true;
    plane->Set_Mission(MISSION_SLEEP);
    plane->Enter_Idle_Mode(false, true);
    EXPECT_EQ(plane->Mission, MISSION_RETREAT);
    // The errand holds from then on.
    EXPECT_FALSE(plane->Enter_Idle_Mode(false, true));
    EXPECT_EQ(plane->Mission, MISSION_RETREAT);

    TestFlyer* flying = Place(12, 12, 600);
    flying->IsScriptedFlight = true;
    flying->Set_Mission(MISSION_SLEEP);
    flying->Enter_Idle_Mode(false, true);
    EXPECT_EQ(flying->Mission, MISSION_HUNT);
    flying->Ammo = 0;
    flying->Set_Mission(MISSION_SLEEP);
    flying->Enter_Idle_Mode(false, true);
    EXPECT_EQ(flying->Mission, MISSION_RETREAT);
    Heli->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(AircraftLogic, ASuspendedMissionComesBackAndAPatrolStartsAgainUnlocked) {
    TestFlyer* plane = Place(10, 10);
    plane->Set_Mission(MISSION_PATROL);
    plane->MissionStep = 3;
    plane->SuspendedMission = MISSION_PATROL;
    plane->Mission = MISSION_ATTACK;
    plane->IsLocked = true;
    EXPECT_FALSE(plane->Enter_Idle_Mode(false, true));
    EXPECT_EQ(plane->Mission, MISSION_PATROL);
    EXPECT_EQ(plane->MissionStep, 0);
    EXPECT_FALSE(plane->IsLocked);
}

// ---- landing cells ----

TEST_F(AircraftLogic, ACellIsFreeToLandInUnlessAnotherStandsOrHeadsThere) {
    TestFlyer* plane = Place(10, 10);
    InfantryClass* man = Soldier(12, 12);
    InfantryClass* walker = Soldier(20, 20);
    walker->Destination = &Map[C(14, 14)];
    EXPECT_TRUE(plane->Cell_Seems_Ok(C(11, 11), false));
    EXPECT_FALSE(plane->Cell_Seems_Ok(C(12, 12), false));
    EXPECT_FALSE(plane->Cell_Seems_Ok(C(14, 14), false));
    // Its own cell counts only when strict.
    EXPECT_TRUE(plane->Cell_Seems_Ok(C(10, 10), false));
    EXPECT_FALSE(plane->Cell_Seems_Ok(C(10, 10), true));
    // Off the map, and for an aircraft that lands at docks only, anything goes.
    EXPECT_TRUE(plane->Cell_Seems_Ok(C(200, 200), true));
    Heli->AirportBound = true;
    EXPECT_TRUE(plane->Cell_Seems_Ok(C(12, 12), true));
    Heli->AirportBound = false;
    // A man in limbo is nowhere.
    man->Limbo();
    EXPECT_TRUE(plane->Cell_Seems_Ok(C(12, 12), false));
    walker->Destination = nullptr;
}

TEST_F(AircraftLogic, NewLZKeepsAFreePlaceAndOtherwiseSearchesRingsAroundIt) {
    TestFlyer* plane = Place(5, 5, 600);
    CellClass* lz = &Map[C(15, 15)];
    EXPECT_EQ(plane->New_LZ(nullptr), nullptr);
    EXPECT_EQ(plane->New_LZ(lz), lz);
    // Taken. Worked by hand through the sine table: on the first ring a diagonal's offsets
    // (0.7071) truncate to 0, while the four main directions reach their neighbour exactly
    // (0x4000: step 0, cosine entry 2048 = 1.0; 0xC000: step 8191, entry 6144 = -1.0). The
    // first of them from the ring's random start direction is taken; ring 0 drew a start too.
    Soldier(15, 15);
    Random2Class draws = Scen->RandomNumber;
    draws(0, 7);
    int const start = draws(0, 7);
    Cell const ring1[8] = {C(15, 14), C(15, 15), C(16, 15), C(15, 15),
                           C(15, 16), C(15, 15), C(14, 15), C(15, 15)};
    int first = start;
    while (ring1[first & 7] == C(15, 15)) ++first;
    AbstractClass* moved = plane->New_LZ(lz);
    ASSERT_EQ(moved->Fetch_RTTI(), RTTI_CELL);
    EXPECT_EQ(static_cast<CellClass*>(moved)->CellID, ring1[first & 7]);
    // All four taken: the second ring, two steps out or one diagonal step, from its own start.
    for (int k = 0; k < 8; k += 2) {
        if (ring1[k] != ring1[first & 7]) Soldier(ring1[k].X - ORIGIN, ring1[k].Y - ORIGIN);
    }
    Soldier(ring1[first & 7].X - ORIGIN, ring1[first & 7].Y - ORIGIN);
    draws = Scen->RandomNumber;
    draws(0, 7);
    draws(0, 7);
    int const start2 = draws(0, 7);
    Cell const ring2[8] = {C(15, 13), C(16, 14), C(17, 15), C(16, 16),
                           C(15, 17), C(14, 16), C(13, 15), C(14, 14)};
    moved = plane->New_LZ(lz);
    ASSERT_EQ(moved->Fetch_RTTI(), RTTI_CELL);
    EXPECT_EQ(static_cast<CellClass*>(moved)->CellID, ring2[start2]);
    // No cell clear: the place as it was, after every ring of the rules' 8192 leptons.
    plane->LZClear = false;
    EXPECT_EQ(plane->New_LZ(lz), lz);
    plane->LZClear = true;
    ScenarioInit = 1;
    EXPECT_EQ(plane->New_LZ(lz), lz);
    ScenarioInit = 0;
    // A team leaving the map keeps its place.
    tv2test::LeavingTeam team(Own);
    ASSERT_TRUE(team.Found());
    plane->Team = team.Team;
    EXPECT_EQ(plane->New_LZ(lz), lz);
    plane->Team = nullptr;
}

TEST_F(AircraftLogic, GoodLZPrefersTheFirstDockTypeAtAQuarterOfItsDistance) {
    BuildingTypeClass* pad = new BuildingTypeClass("DPAD");
    BuildingTypeClass* field = new BuildingTypeClass("DFIELD");
    Heli->Dock.Add(pad);
    Heli->Dock.Add(field);
    TestFlyer* plane = Place(5, 5, 600);
    // The pad lies 12 cells off (quartered: 768), the field 6 (1536): the pad wins.
    // Buildings are placed by hand: their own placement comes with the buildings.
    BuildingClass* far_pad = new BuildingClass(pad, Own);
    far_pad->Location = Centre(17, 5);
    far_pad->IsInLimbo = false;
    BuildingClass* near_field = new BuildingClass(field, Own);
    near_field->Location = Centre(11, 5);
    near_field->IsInLimbo = false;
    CellClass* chosen = plane->Good_LZ();
    ASSERT_NE(chosen, nullptr);
    EXPECT_LE(std::abs(chosen->CellID.X - C(17, 5).X), 3) << chosen->CellID.X << "," << chosen->CellID.Y;
    EXPECT_LE(std::abs(chosen->CellID.Y - C(17, 5).Y), 3);
    // Within a cell's width of the aircraft (counted): the free cell at the aircraft.
    far_pad->Location = Centre(6, 5);
    chosen = plane->Good_LZ();
    EXPECT_LE(std::abs(chosen->CellID.X - C(5, 5).X), 1);
    EXPECT_LE(std::abs(chosen->CellID.Y - C(5, 5).Y), 1);
    far_pad->IsInLimbo = true;
    near_field->IsInLimbo = true;
    delete far_pad;
    delete near_field;
    // No building: the nearest own techno; an enemy's does not count.
    Soldier(8, 5, Enemy);
    Soldier(20, 20);
    chosen = plane->Good_LZ();
    EXPECT_LE(std::abs(chosen->CellID.X - C(20, 20).X), 2);
    EXPECT_LE(std::abs(chosen->CellID.Y - C(20, 20).Y), 2);
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    // Alone: its own cell.
    EXPECT_EQ(plane->Good_LZ()->CellID, C(5, 5));
    Heli->Dock.Clear();
}

TEST_F(AircraftLogic, PassengersGetOutSouthFirstAndWithEveryNeighbourBlockedNorthStays) {
    TestFlyer* plane = Place(10, 10);
    Cell out = C(1, 1);
    EXPECT_EQ(plane->Desired_Load_Dir(nullptr, out).Raw, 0);
    EXPECT_EQ(out, C(10, 11));
    // The south is taken: the south-west is next.
    Soldier(10, 11);
    plane->Desired_Load_Dir(nullptr, out);
    EXPECT_EQ(out, C(9, 11));
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    // No foot may walk anywhere: the last try, north, stays; a passenger's own cell is taken.
    InfantryClass* rider = Soldier(11, 10);
    for (GroundType& ground : Ground) ground.Cost[SPEED_FOOT] = 0.0f;
    EXPECT_EQ(plane->Desired_Load_Dir(nullptr, out).Raw, 0);
    EXPECT_EQ(out, C(10, 9));
    plane->Desired_Load_Dir(rider, out);
    EXPECT_EQ(out, C(11, 10));
    tv2test::Clear_Land();
}

TEST_F(AircraftLogic, AFlightPathCellIsRefusedOnlyWhenShroudedForAPlayersCampaignFlyer) {
    TestFlyer* plane = Place(10, 10, 600);
    CellClass* cell = &Map[C(12, 12)];
    EXPECT_EQ(plane->Can_Enter_Cell(cell), MOVE_OK);
    cell->VisFlags &= ~CellClass::VIS_MAPPED;
    plane->IsOwnedByPlayer = true;
    EXPECT_EQ(plane->Can_Enter_Cell(cell), MOVE_NO);
    plane->IsScriptedFlight = true;
    EXPECT_EQ(plane->Can_Enter_Cell(cell), MOVE_OK);
    plane->IsScriptedFlight = false;
    Session.Type = GAME_SKIRMISH;
    EXPECT_EQ(plane->Can_Enter_Cell(cell), MOVE_OK);
    Session.Type = GAME_NORMAL;
    plane->IsOwnedByPlayer = false;
    EXPECT_EQ(plane->Can_Enter_Cell(cell), MOVE_OK);
    EXPECT_EQ(plane->Can_Enter_Cell(nullptr), MOVE_NO);
}

// ---- radio ----

TEST_F(AircraftLogic, MayIEnterIsAnsweredByRoomForAnAlly) {
    Heli->Passengers = 5;
    TestFlyer* plane = Place(10, 10);
    InfantryClass* friendly = Soldier(11, 10);
    InfantryClass* foe = Soldier(12, 10, Enemy);
    std::vector<InfantryClass*> riders;
    for (int i = 0; i < 5; ++i) riders.push_back(new InfantryClass(Rifle, Own));
    long param = 0;
    struct EnterCase {
        ObjectClass* From;
        int Aboard;
        int Passengers;
        int Answer;
    };
    EnterCase const cases[] = {
        {friendly, 5, 5, RADIO_REFUSED}, {friendly, 4, 5, RADIO_ROGER}, {friendly, 0, 5, RADIO_ROGER},
        {foe, 0, 5, RADIO_NONE},         {nullptr, 0, 5, RADIO_NONE},   {friendly, 0, 0, RADIO_NONE},
    };
    for (EnterCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Aboard << "/" << c.Passengers);
        while (plane->Cargo.How_Many() > 0) plane->Cargo.Detach_Object();
        for (int i = 0; i < c.Aboard; ++i) plane->Cargo.Attach(riders[size_t(i)]);
        Heli->Passengers = c.Passengers;
        EXPECT_EQ(plane->Receive_Message(c.From, 15, param), c.Answer);
    }
    while (plane->Cargo.How_Many() > 0) plane->Cargo.Detach_Object();
    for (InfantryClass* rider : riders) delete rider;
}

TEST_F(AircraftLogic, TheRearmingPadsQuestionsAreAnsweredFromTheRounds) {
    TestFlyer* plane = Place(10, 10);
    InfantryClass* pad = Soldier(11, 10);
    long param = 0;
    struct AmmoCase {
        int Message;
        int Ammo;
        bool Target;
        int Answer;
    };
    // Ammo 4: full at 4, at least half from 2.
    AmmoCase const cases[] = {
        {29, 4, false, RADIO_ROGER}, {29, 3, false, RADIO_REFUSED}, {29, 4, true, RADIO_REFUSED},
        {33, 4, false, RADIO_ROGER}, {33, 3, true, RADIO_REFUSED},  {31, 2, true, RADIO_ROGER},
        {31, 4, true, RADIO_ROGER},
    };
    for (AmmoCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Message << " " << c.Ammo << " " << c.Target);
        plane->Ammo = c.Ammo;
        plane->Target = c.Target ? static_cast<AbstractClass*>(&Map[C(3, 3)]) : nullptr;
        EXPECT_EQ(plane->Receive_Message(pad, c.Message, param), c.Answer);
    }
    plane->Target = nullptr;
}

TEST_F(AircraftLogic, APassengerAboardIsAnsweredFiveAndAFullLoadStartsTheCountDown) {
    Heli->Passengers = 1;
    Heli->DeployTime = 0.5;
    TestFlyer* plane = Place(10, 10);
    InfantryClass* rider = Soldier(11, 10);
    long param = 0;
    plane->UnloadTimer.Count_Up(0.5);
    EXPECT_EQ(plane->Receive_Message(rider, 21, param), 5);
    EXPECT_TRUE(plane->UnloadTimer.Is_Count_Up_Active());
    rider->Limbo();
    plane->Cargo.Attach(rider);
    EXPECT_EQ(plane->Receive_Message(rider, 21, param), 5);
    EXPECT_TRUE(plane->UnloadTimer.Is_Count_Down_Active());
    plane->Cargo.Detach_Object();
}

// A tethered carryall on its way tells its passenger, or the vehicle it flies to, that it is not
// finished with it.
TEST_F(AircraftLogic, ATetheredCarryallIsNotFinishedWithItsLoad) {
    Heli->Carryall = true;
    TestFlyer* plane = Place(10, 10, 600);
    InfantryClass* rider = Soldier(11, 10);
    rider->Limbo();
    plane->Cargo.Attach(rider);
    InfantryClass* next = Soldier(12, 10);
    plane->Destination = next;
    plane->Mission = MISSION_MOVE;
    plane->IsTethered = true;
    long param = 0;
    EXPECT_EQ(plane->Receive_Message(rider, 8, param), RADIO_REFUSED);
    EXPECT_EQ(plane->Receive_Message(next, 8, param), RADIO_REFUSED);
    plane->Destination = nullptr;
    plane->Cargo.Detach_Object();
    Heli->Carryall = false;
}

TEST_F(AircraftLogic, OnAOneWayErrandTheRadioIsSilent) {
    TestFlyer* plane = Place(10, 10);
    InfantryClass* pad = Soldier(11, 10);
    plane->Set_Mission(MISSION_RETREAT);
    long param = 0;
    for (int message : {15, 29, 33}) EXPECT_EQ(plane->Receive_Message(pad, message, param), RADIO_NONE);
}

// ---- the picture ----

// A one-voxel model with one still frame.
void Load_Dot(VoxelDataStruct& voxel) {
    fixtures::VoxelSection dot(1, 1, 1, 1);
    dot.at(0, 0, 0) = 50;
    fixtures::VoxelModel model;
    model.sections.push_back(dot);
    std::vector<uint8_t> vxl = fixtures::vxl_file(model);
    std::vector<uint8_t> hva =
        fixtures::hva_file(1, 1, [](int, int, int k) { return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f; });
    RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
    RAMFileClass hva_file(hva.data(), int(hva.size()));
    voxel.Clear();
    voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
    voxel.MotionLibrary = new MotionLibrary(hva_file);
}

// Notes the light each body is drawn with, in drawing order; draws nothing of its own.
class DrawnFlyer : public TestFlyer {
public:
    DrawnFlyer(AircraftTypeClass* type, HouseClass* house, std::vector<std::string>& log, char const* name)
        : TestFlyer(type, house), Log(log), Name(name) {}
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
    int Apparent_Brightness(int light) const override {
        Log.push_back(std::string(Name) + " " + std::to_string(light));
        return light;
    }
    std::vector<std::string>& Log;
    char const* Name;
};

// The body's light, worked by hand: the cell's 800, the height in steps of 208 leptons times the
// scenario's 20 a step, and the rules' 50 for aircraft.
TEST_F(AircraftLogic, TheBodyIsLitByItsCellItsHeightAndTheAircraftExtra) {
    Heli->Voxel = true;
    Load_Dot(Heli->BodyVoxel);
    Rule->ExtraAircraftLight = 50;
    Scen->NormalLighting.Level = 20;
    Surface* const saved = LogicalSurface;
    BSurface screen(640, 400, 2);
    LogicalSurface = &screen;
    struct Case {
        int Height;
        int Light;
    };
    for (Case const c : {Case{0, 850}, Case{207, 850}, Case{208, 870}, Case{1000, 930}}) {
        SCOPED_TRACE(c.Height);
        std::vector<std::string> log;
        DrawnFlyer* plane = new DrawnFlyer(Heli, Own, log, "plane");
        ASSERT_TRUE(plane->Unlimbo(Centre(10, 10), DirType{0, 0}));
        plane->Set_Height_AGL(c.Height);
        Map[Centre(10, 10)].Intensity = 800;
        plane->Draw_It(Point2D{300, 200}, screen.Get_Rect());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], "plane " + std::to_string(c.Light));
        delete plane;
    }
    // A carryall draws the vehicle it carries before itself.
    Heli->Carryall = true;
    std::vector<std::string> log;
    DrawnFlyer* plane = new DrawnFlyer(Heli, Own, log, "carryall");
    ASSERT_TRUE(plane->Unlimbo(Centre(10, 10), DirType{0, 0}));
    DrawnFlyer* load = new DrawnFlyer(Heli, Own, log, "load");
    plane->Cargo.Attach(load);
    plane->Draw_It(Point2D{300, 200}, screen.Get_Rect());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 5), "load ");
    EXPECT_EQ(log[1].substr(0, 9), "carryall ");
    plane->Cargo.Detach_Object();
    delete load;
    delete plane;
    Heli->Carryall = false;
    Heli->Voxel = false;
    Heli->BodyVoxel.Clear();
    ObjectTypeClass::Clear_Voxel_Indexes();
    LogicalSurface = saved;
}

} // namespace aircraft_ai_test
