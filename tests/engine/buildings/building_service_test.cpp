// The service buildings at work: the repair depot's docking limits, payment and release, the
// reload pad going idle, the hospital's silent release and the armoury's promotion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/animtype.h"
#include "effects/anim.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/weapon.h"
#include "combat/warhead.h"
#include "com/com.h"
#include "save/register.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

namespace building_service_test {

int const ROGER = 1;
int const NO = 10;
int const IN_PLACE = 19;
int const REPAIR_STEP = 28;
int const AMMO_FULL = 29;
int const RELOAD_ROUND = 31;
int const CANT_PAY = 32;
int const REPAIRED = 33;

// A vehicle whose answers to the service messages the test sets; the others are its own.
struct Serviced : UnitClass {
    using UnitClass::UnitClass;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        auto const answer = Answers.find(message);
        if (answer != Answers.end()) return answer->second;
        return UnitClass::Receive_Message(from, message, parameter);
    }
    std::map<int, int> Answers;
    std::vector<int> Heard;
};

struct Patient : InfantryClass {
    using InfantryClass::InfantryClass;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        auto const answer = Answers.find(message);
        if (answer != Answers.end()) return answer->second;
        return InfantryClass::Receive_Message(from, message, parameter);
    }
    std::map<int, int> Answers;
    std::vector<int> Heard;
};

// A service building whose user stands as far from the docking point as the test says.
struct Pad : BuildingClass {
    using BuildingClass::BuildingClass;
    int DistanceToDockingCoord(TechnoClass const*) const override { return Distance; }
    Coord Turret_Coord(int unused) const override {
        return Muzzle == COORD_NONE ? BuildingClass::Turret_Coord(unused) : Muzzle;
    }
    int Distance = 0;
    Coord Muzzle = COORD_NONE;
};

struct BuildingService : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &BulletCookie), S_OK);
        Rule->Gravity = 6;
        Rule->URepairRate = 0.01;
        Rule->IRepairRate = 0.01;
        Rule->ReloadRate = 0.5;
        Depot = new BuildingTypeClass("SVDEPOT");
        Depot->Strength = 800;
        Depot->UnitRepair = true;
        Tank = new UnitTypeClass("SVTANK");
        Tank->Strength = 300;
        Tank->SpeedType = SPEED_TRACK;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Hover = new UnitTypeClass("SVHOVER");
        Hover->Strength = 300;
        Hover->SpeedType = SPEED_HOVER;
        Hover->Locomotor = LocomotionClass::CLSIDs::Hover;
        Soldier = new InfantryTypeClass("SVGI");
        Soldier->Strength = 100;
        Own = new HouseClass(new HouseTypeClass("Fixland"));
        Frame = 1000;
    }
    void TearDown() override {
        Own->Buildings.Clear();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        delete Own;
        PlayerPtr = nullptr;
        CoRevokeClassObject(DriveCookie);
        CoRevokeClassObject(BulletCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Frame = 0;
        UnitsWorld::TearDown();
    }
    // The cases count cells from well inside the map's diamond of valid cells.
    static constexpr int O = 30;
    static Cell C(int x, int y) { return Cell(short(x + O), short(y + O)); }
    static Coord Centre(int x, int y) { return Coord((x + O) * 256 + 128, (y + O) * 256 + 128, 0); }
    Pad* Building(BuildingTypeClass* type, int x, int y) {
        Pad* pad = new Pad(type, Own);
        pad->Location = Centre(x, y);
        pad->IsInLimbo = false;
        pad->SetLinkCount(2);
        pad->Mission = MISSION_REPAIR;
        return pad;
    }
    Serviced* Vehicle(UnitTypeClass* type, int x, int y) {
        Serviced* unit = new Serviced(type, Own);
        unit->Location = Centre(x, y);
        unit->IsInLimbo = false;
        return unit;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    DWORD BulletCookie = 0;
    BuildingTypeClass* Depot = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Hover = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Own = nullptr;
};

// A vehicle in place docks below 100 leptons of the pad, a hovercraft below 200.
TEST_F(BuildingService, TheDepotDocksALandUnitCloserThanAHovercraft) {
    struct Case {
        bool hover;
        int distance;
        int step;
        int result;
    };
    Case const cases[] = {{false, 99, 1, 3}, {false, 100, 0, -1}, {true, 199, 1, 3}, {true, 200, 0, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.distance);
        Pad* depot = Building(Depot, 10, 10);
        Serviced* unit = Vehicle(c.hover ? Hover : Tank, 10, 10);
        unit->Answers[IN_PLACE] = ROGER;
        depot->Links[0] = unit;
        depot->Distance = c.distance;
        int const result = depot->Do_MISSION_REPAIR();
        EXPECT_EQ(depot->MissionStep, c.step);
        int const rate = depot->Current_Mission_Control()->Normal_Delay();
        EXPECT_EQ(result, c.result == -1 ? rate : c.result);
        depot->Links[0] = nullptr;
        delete unit;
        delete depot;
    }
}

// Docked and hurt, the unit's repair begins; once mended it waits on the pad until its locomotor
// has stopped and is switched off, and only then is it sent off the pad.
TEST_F(BuildingService, ARepairedUnitLeavesOnlyOnceItsLocomotorStops) {
    Pad* depot = Building(Depot, 10, 10);
    Serviced* unit = new Serviced(Tank, Own);
    ASSERT_TRUE(unit->Unlimbo(Centre(12, 12), DirType{0, 0}));
    ASSERT_TRUE(unit->Has_Locomotor());
    unit->Answers[IN_PLACE] = ROGER;
    unit->Answers[REPAIR_STEP] = REPAIRED;
    depot->Links[0] = unit;
    depot->MissionStep = 1;
    depot->ArchiveTarget = &Map[C(5, 5)];
    // 200 leptons off the pad the depot does not yet take the unit over: it stays powered and,
    // powered, is not sent away either.
    depot->Distance = 200;
    depot->Do_MISSION_REPAIR();
    EXPECT_TRUE(unit->Locomotor->Is_Powered());
    EXPECT_EQ(unit->Destination, nullptr);
    depot->Distance = 199;
    // Full health and still powered: the depot switches the locomotor off and waits.
    EXPECT_EQ(depot->Do_MISSION_REPAIR(), 1);
    EXPECT_FALSE(unit->Locomotor->Is_Powered());
    EXPECT_EQ(unit->Destination, nullptr);
    // Switched off and whole: sent away from the pad with a Move.
    depot->Do_MISSION_REPAIR();
    EXPECT_TRUE(unit->Locomotor->Is_Powered());
    EXPECT_EQ(unit->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(unit->Destination, &Map[C(5, 5)]);
    EXPECT_EQ(depot->MissionStep, 1);

    // A hurt unit starts its repair and the progress restarts.
    Serviced* hurt = Vehicle(Tank, 14, 14);
    hurt->Strength = 150;
    hurt->Answers[IN_PLACE] = ROGER;
    hurt->Answers[REPAIR_STEP] = ROGER;
    depot->Links[0] = hurt;
    depot->MissionStep = 1;
    depot->Distance = 500;
    depot->Do_MISSION_REPAIR();
    EXPECT_EQ(depot->MissionStep, 2);
    EXPECT_EQ(depot->RepairProgress.Fetch_Stage(), 0);
    EXPECT_EQ(depot->RepairProgress.Fetch_Rate(), 1);
    depot->Links[0] = nullptr;
}

// While servicing, a step the owner cannot pay for stops the repair (back to docked); a step
// that goes on keeps servicing. Steps are 9 frames of progress at 0.01 minutes.
TEST_F(BuildingService, TheDepotStopsWhenItsOwnerCannotPay) {
    struct Case {
        int answer;
        int step_after;
    };
    Case const cases[] = {{ROGER, 2}, {CANT_PAY, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.answer);
        Pad* depot = Building(Depot, 10, 10);
        Serviced* unit = Vehicle(Tank, 10, 10);
        unit->Strength = 150;
        unit->Answers[IN_PLACE] = ROGER;
        unit->Answers[REPAIR_STEP] = c.answer;
        depot->Links[0] = unit;
        depot->MissionStep = 2;
        depot->RepairProgress.Set_Stage(7);
        depot->RepairProgress.Set_Rate(1);
        depot->RepairProgress.Timer.StartedAt = Frame - 5;
        // Stage 8 of 9: not yet.
        EXPECT_EQ(depot->Do_MISSION_REPAIR(), 1);
        EXPECT_EQ(depot->MissionStep, 2);
        EXPECT_EQ(unit->Heard.size(), 0u);
        Frame += 1;
        EXPECT_EQ(depot->Do_MISSION_REPAIR(), 1);
        EXPECT_EQ(depot->MissionStep, c.step_after);
        EXPECT_EQ(depot->RepairProgress.Fetch_Stage(), 0);
        EXPECT_EQ(unit->Heard, (std::vector<int>{IN_PLACE, REPAIR_STEP}));
        depot->Links[0] = nullptr;
        delete unit;
        delete depot;
    }
}

// A reload pad whose only contact is on its way in (Enter) goes back to Guard after 3 frames; one
// with a contact to rearm waits the reload rate.
TEST_F(BuildingService, AReloadPadWithOnlyAnEnteringContactGoesIdle) {
    BuildingTypeClass* pad_type = new BuildingTypeClass("SVPAD");
    pad_type->Strength = 500;
    pad_type->UnitReload = true;
    Pad* pad = Building(pad_type, 10, 10);
    Serviced* unit = Vehicle(Tank, 10, 10);
    unit->Answers[AMMO_FULL] = NO;
    unit->Answers[IN_PLACE] = ROGER;
    unit->Mission = MISSION_ENTER;
    pad->Links[0] = unit;
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 3);
    EXPECT_EQ(pad->MissionQueue, MISSION_GUARD);
    pad->MissionQueue = MISSION_NONE;
    // Docked: first put to sleep, then rearmed a round at a time.
    unit->Mission = MISSION_GUARD;
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 450);
    EXPECT_EQ(unit->MissionQueue, MISSION_SLEEP);
    unit->Mission = MISSION_SLEEP;
    unit->Answers[RELOAD_ROUND] = ROGER;
    unit->Heard.clear();
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 450);
    EXPECT_EQ(unit->Heard, (std::vector<int>{AMMO_FULL, IN_PLACE, RELOAD_ROUND}));
    // Full and whole: released to Guard.
    unit->Answers[AMMO_FULL] = ROGER;
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 3);
    EXPECT_EQ(unit->Mission, MISSION_GUARD);
    pad->Links[0] = nullptr;
}

// The hospital's patient who needs nothing (answer 10) steps out and the hospital returns to
// Guard without a sound; the armoury promotes a rookie to veteran and a veteran to elite.
TEST_F(BuildingService, TheHospitalReleasesAHealthyPatientSilentlyAndTheArmouryPromotes) {
    BuildingTypeClass* clinic = new BuildingTypeClass("SVCLINIC");
    clinic->Strength = 500;
    clinic->Hospital = true;
    clinic->Ammo = -1;
    Pad* hospital = Building(clinic, 10, 10);
    PlayerPtr = Own;
    Own->PlayerControl = true;
    Patient* patient = new Patient(Soldier, Own);
    patient->Answers[REPAIR_STEP] = NO;
    hospital->Links[0] = patient;
    hospital->Cargo.Attach(patient);
    EXPECT_EQ(hospital->Do_MISSION_REPAIR(), hospital->Current_Mission_Control()->Normal_Delay());
    EXPECT_EQ(hospital->MissionStep, 2);
    tv2test::HeardSounds.Clear();
    // Nine frames of progress at 0.01 minutes.
    for (int i = 0; i < 8; ++i) {
        Frame++;
        EXPECT_EQ(hospital->Do_MISSION_REPAIR(), 1);
    }
    EXPECT_TRUE(patient->Heard.empty());
    Frame++;
    EXPECT_EQ(hospital->Do_MISSION_REPAIR(), 1);
    // The service step, then only the exit's own talk.
    ASSERT_FALSE(patient->Heard.empty());
    EXPECT_EQ(patient->Heard.front(), REPAIR_STEP);
    EXPECT_EQ(std::count(patient->Heard.begin(), patient->Heard.end(), REPAIR_STEP), 1);
    EXPECT_EQ(hospital->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(hospital->Cargo.How_Many(), 0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    hospital->Links[0] = nullptr;

    BuildingTypeClass* armory_type = new BuildingTypeClass("SVARMORY");
    armory_type->Strength = 500;
    armory_type->Armory = true;
    for (bool veteran : {false, true}) {
        SCOPED_TRACE(veteran);
        Pad* armory = Building(armory_type, 14, 10);
        Patient* recruit = new Patient(Soldier, Own);
        recruit->Veterancy.Set_Veteran(veteran);
        armory->Links[0] = recruit;
        armory->Ammo = 0;
        armory->Do_MISSION_REPAIR();
        EXPECT_EQ(armory->Ammo, 0);
        // The progress steps once a call: nine calls at 0.01 minutes.
        for (int i = 0; i < 8; ++i) {
            Frame++;
            armory->Do_MISSION_REPAIR();
        }
        EXPECT_TRUE(recruit->Veterancy.Is_Veteran() == veteran);
        Frame++;
        armory->Do_MISSION_REPAIR();
        EXPECT_EQ(recruit->Veterancy.Is_Veteran(), !veteran);
        EXPECT_EQ(recruit->Veterancy.Is_Elite(), veteran);
        EXPECT_EQ(armory->MissionQueue, MISSION_GUARD);
        armory->Links[0] = nullptr;
        delete armory;
    }
}

// ---- launches ----

// A silo at its launch step with no warning animation still sends its missile up, almost
// straight (both angles 16383 of 65534 to the turn, speed 10), and goes on to close; without a
// weapon to make the missile it tries again next frame.
TEST_F(BuildingService, ASiloWithoutAWarningStillLaunches) {
    BuildingTypeClass* silo_type = new BuildingTypeClass("SVSILO");
    silo_type->Strength = 1000;
    silo_type->NukeSilo = true;
    Pad* silo = Building(silo_type, 10, 10);
    silo->Mission = MISSION_MISSILE;
    silo->MissionStep = 2;
    Own->NukeTarget = C(20, 20);
    EXPECT_EQ(silo->Do_MISSION_MISSILE(), 1);
    EXPECT_EQ(silo->MissionStep, 2);

    SuperWeaponTypeClass* nuke = new SuperWeaponTypeClass("SVNUKE");
    WeaponTypeClass* warhead_weapon = WeaponTypeClass::Find_Or_Make("SVNUKEW");
    warhead_weapon->Projectile = BulletTypeClass::Find_Or_Make("SVNUKEP");
    warhead_weapon->Warhead = WarheadTypeClass::Find_Or_Make("SVNUKEH");
    warhead_weapon->Damage = 1000;
    nuke->WeaponType = warhead_weapon;
    silo->SuperWeaponLaunchIndex = SuperWeaponTypes.ID(nuke);
    ASSERT_EQ(silo->MissileLaunch, nullptr);
    int const before = Bullets.Count();
    EXPECT_EQ(silo->Do_MISSION_MISSILE(), 1);
    EXPECT_EQ(silo->MissionStep, 3);
    ASSERT_EQ(Bullets.Count(), before + 1);
    BulletClass* missile = Bullets[Bullets.Count() - 1];
    EXPECT_EQ(missile->Get_Weapon_Type(), warhead_weapon);
    double const angle = 16383 * 2.0 * 3.14159265358979323846 / 65534.0;
    EXPECT_NEAR(missile->Velocity.Z, 10.0 * std::sin(angle), 1e-9);
    EXPECT_NEAR(missile->Velocity.X, 10.0 * std::cos(angle) * std::cos(angle), 1e-9);
    EXPECT_EQ(silo->Do_MISSION_MISSILE(), 6);
    EXPECT_EQ(silo->MissionStep, 4);
    EXPECT_EQ(silo->Do_MISSION_MISSILE(), 60);
    EXPECT_EQ(silo->MissionQueue, MISSION_GUARD);
    delete missile;
}

// The silo's first step puts the hidden warning over the house's target and keeps it.
TEST_F(BuildingService, ASiloPutsItsWarningOverTheTarget) {
    BuildingTypeClass* silo_type = new BuildingTypeClass("SVSILO2");
    silo_type->Strength = 1000;
    silo_type->NukeSilo = true;
    AnimTypeClass* warning = new AnimTypeClass("PSIWARN");
    warning->PsiWarning = true;
    Pad* silo = Building(silo_type, 10, 10);
    silo->Mission = MISSION_MISSILE;
    silo->MissionStep = 0;
    Own->NukeTarget = C(20, 20);
    silo->Do_MISSION_MISSILE();
    EXPECT_EQ(silo->MissionStep, 1);
    ASSERT_NE(silo->MissileLaunch, nullptr);
    EXPECT_EQ(silo->MissileLaunch->Type, warning);
    EXPECT_EQ(silo->MissileLaunch->OwnerHouse, Own);
    EXPECT_EQ(silo->MissileLaunch->Location, Map[C(20, 20)].Center_Coord());
    EXPECT_TRUE(silo->MissileLaunch->IsInvisible);
    delete silo->MissileLaunch;
    silo->MissileLaunch = nullptr;
}

// A pulse cannon's speed is worked out for its distance from the building's centre; with the
// muzzle far behind that centre the shot has no arc at either speed and leaves at pitch 64000. With no target
// cell the cannon ends its mission without a shot.
TEST_F(BuildingService, APulseCannonWithoutAPitchSolutionFiresAt64000) {
    BuildingTypeClass* cannon_type = new BuildingTypeClass("SVPULSE");
    cannon_type->Strength = 1000;
    cannon_type->EMPulseCannon = true;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("SVPULSEW");
    gun->Projectile = BulletTypeClass::Find_Or_Make("SVPULSEP");
    gun->Warhead = WarheadTypeClass::Find_Or_Make("SVPULSEH");
    gun->Damage = 100;
    cannon_type->GetWeapon(0).WeaponType = gun;
    Pad* cannon = Building(cannon_type, 10, 10);
    cannon->Mission = MISSION_MISSILE;
    cannon->MissionStep = 2;
    EXPECT_EQ(cannon->Do_MISSION_MISSILE(), 60);
    EXPECT_EQ(cannon->MissionQueue, MISSION_GUARD);

    Own->EMPulseTarget = C(12, 10);
    Coord const centre = cannon->Center_Coord();
    // Level with the target cell: a target above always gets the upward answer.
    cannon->Muzzle = Coord(centre.X - 3000, centre.Y, Map[C(12, 10)].Center_Coord().Z);
    cannon->MissionStep = 2;
    cannon->MissionQueue = MISSION_NONE;
    int const before = Bullets.Count();
    EXPECT_EQ(cannon->Do_MISSION_MISSILE(), 1);
    EXPECT_EQ(cannon->MissionStep, 3);
    ASSERT_EQ(Bullets.Count(), before + 1);
    BulletClass* shot = Bullets[Bullets.Count() - 1];
    double const speed = shot->Velocity.Magnitude();
    ASSERT_GT(speed, 0.0);
    // The sine of the pitch, through the engine's table trigonometry.
    EXPECT_NEAR(shot->Velocity.Z / speed, std::sin(DirType{64000, 0}.Radians()), 1e-4);
    EXPECT_EQ(cannon->Do_MISSION_MISSILE(), 60);
    EXPECT_EQ(cannon->BarrelFacing.Desired().Raw, 16384);
    delete shot;
}

// ---- seeded docking ----

// 20 vehicles and 10 aircraft call 3 depots, 2 two-slot helipads and 2 refineries at random frames
// for 3,000 frames, sign off at random, and the depots and pads serve them; every contact stays
// mutual and no radio grows past its slots.
TEST_F(BuildingService, SeededDockingKeepsEveryContactMutual) {
    BuildingTypeClass* pad_type = new BuildingTypeClass("SVHPAD");
    pad_type->Strength = 500;
    pad_type->Helipad = true;
    pad_type->UnitReload = true;
    BuildingTypeClass* refinery_type = new BuildingTypeClass("SVREFN");
    refinery_type->Strength = 500;
    refinery_type->Refinery = true;
    refinery_type->DockUnload = true;
    UnitTypeClass* harvester = new UnitTypeClass("SVHARV");
    harvester->Strength = 300;
    harvester->Harvester = true;
    AircraftTypeClass* heli = new AircraftTypeClass("SVHELI");
    heli->Strength = 200;
    heli->Ammo = 2;
    struct Dock {
        Pad* building;
        int slots;
    };
    std::vector<Dock> depots, pads, refineries;
    for (int i = 0; i < 3; ++i) depots.push_back({Building(Depot, 4 + 4 * i, 2), 2});
    for (int i = 0; i < 2; ++i) {
        Pad* pad = Building(pad_type, 4 + 4 * i, 8);
        pad->SetLinkCount(2);
        pads.push_back({pad, 2});
    }
    for (int i = 0; i < 2; ++i) {
        Pad* refinery = Building(refinery_type, 4 + 4 * i, 14);
        refinery->Mission = MISSION_GUARD;
        refineries.push_back({refinery, 2});
    }
    std::vector<TechnoClass*> users;
    for (int i = 0; i < 20; ++i) {
        Serviced* unit = Vehicle(i % 4 == 0 ? harvester : Tank, 2 + i % 10, 18 + i / 10);
        unit->Strength = 100 + 10 * i;
        users.push_back(unit);
    }
    for (int i = 0; i < 10; ++i) {
        AircraftClass* plane = new AircraftClass(heli, Own);
        plane->Location = Centre(2 + i, 22);
        plane->IsInLimbo = false;
        plane->Ammo = i % 3;
        users.push_back(plane);
    }
    std::mt19937 random(1500);
    auto mutual = [&](int frame) {
        for (auto const* list : {&depots, &pads, &refineries}) {
            for (Dock const& dock : *list) {
                ASSERT_EQ(dock.building->Links.Length(), dock.slots) << frame;
                for (int i = 0; i < dock.building->Links.Length(); ++i) {
                    TechnoClass* const user = dock.building->Links[i];
                    if (user != nullptr) {
                        ASSERT_TRUE(user->ContainsLink(dock.building)) << frame;
                    }
                }
            }
        }
        for (TechnoClass* user : users) {
            for (int i = 0; i < user->Links.Length(); ++i) {
                TechnoClass* const other = user->Links[i];
                if (other != nullptr) {
                    ASSERT_TRUE(other->ContainsLink(user)) << frame;
                }
            }
        }
    };
    int contacts = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        ++Frame;
        if (random() % 3 == 0) {
            TechnoClass* const user = users[random() % users.size()];
            if (user->Radio_Link(0) != nullptr) {
                if (random() % 2 == 0) user->Transmit_Message(RADIO_SIGN_OFF);
            } else {
                std::vector<Dock>* list = &depots;
                if (user->Fetch_RTTI() == RTTI_AIRCRAFT) {
                    list = &pads;
                } else if (static_cast<UnitClass*>(user)->Class == harvester && random() % 2 == 0) {
                    list = &refineries;
                }
                Pad* const building = (*list)[random() % list->size()].building;
                if (user->Transmit_Message(RADIO_HELLO, building) == RADIO_ROGER) ++contacts;
            }
        }
        for (auto const* list : {&depots, &pads}) {
            for (size_t i = 0; i < list->size(); ++i) {
                if (frame % 7 == int(i)) (*list)[i].building->Do_MISSION_REPAIR();
            }
        }
        mutual(frame);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(contacts, 100);
    for (auto const* list : {&depots, &pads, &refineries})
        for (Dock const& dock : *list)
            for (int i = 0; i < dock.building->Links.Length(); ++i) dock.building->Links[i] = nullptr;
    for (TechnoClass* user : users)
        for (int i = 0; i < user->Links.Length(); ++i) user->Links[i] = nullptr;
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
}

} // namespace building_service_test
