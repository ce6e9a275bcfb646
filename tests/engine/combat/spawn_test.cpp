// A carrier's spawned aircraft and a launcher's missiles: the launch pace, the attack order, the
// returns and reloads, retargeting, the rebuilds, a carrier lost or stunned, and the saved
// records; the frames are worked by hand from the 20-frame first step and the 10-frame steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "combat/spawnmanager.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/kamikaze.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/demo40_ground.h"
#include "tests/fixtures/model_answer.h"

namespace spawn_test {

// The carrier's home cell; the cases place everything around it.
int OriginX = 15, OriginY = 15;

// Takes cell offsets from the home cell and gives the middle of that cell in leptons, 256 to a
// cell. With the home at 15,15, Centre(6, 2) is (21 * 256 + 128, 17 * 256 + 128) = (5504, 4480). Z
// stays 0 and is no ground height; Move_To works that out for itself.
Coord Centre(int x, int y) {
    return Coord((x + OriginX) * 256 + 128, (y + OriginY) * 256 + 128, 0);
}

#if TV2_EDITION_QM
// The two editions name the missile tracker and its class differently. The cases go through this
// one reference, so their checks on Nodes and UpdateTimer read the same in both builds.
Kamikaze& Tracker() {
    return KamikazeInstance;
}
#else
KamikazeClass& Tracker() {
    return Kamikazes;
}
#endif

// A carrier whose reach the case decides.
class TestCarrier : public UnitClass {
public:
    TestCarrier(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    // The target is ignored: the answer is InReach alone, true unless a case clears it. Distances
    // on the map therefore never decide whether a carrier of these cases may attack.
    bool IsCloseEnoughToAttack(AbstractClass*) const override { return InReach; }
    bool InReach = true;
};

// The fixture runs no game loop. A case sets up one carrier, then calls the manager's AI itself
// through Run_To, so carriers and aircraft neither move nor fight between the checks unless a case
// moves them.
struct SpawnWorld : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        // The origin is a namespace variable that the larger map's case moves to 32,42. Without
        // this reset a case run after it would place its carrier outside the 30 by 30 map.
        OriginX = OriginY = 15;
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        // The player's spawns may take off only under open skies.
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        }
        MapClass::Invalid_Cell().VisFlags |= CellClass::VIS_MAPPED;
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // The types below name their locomotors by class id, so the class objects have to be
        // registered before the first unit or aircraft is made. The cookies are kept because
        // TearDown needs them to revoke the registrations.
        ASSERT_EQ(FlyLocomotionClass::Register(&FlyCookie), S_OK);
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Plane = new AircraftTypeClass("DPLANE");
        Plane->Strength = 120;
        // A full load of 2 rounds and a strength of 120 are what a reloaded aircraft must show
        // again after a case has lowered them.
        Plane->Ammo = 2;
        Plane->InitialAmmo = -1;
        Plane->FlightLevel = 600;
        Plane->Locomotor = LocomotionClass::CLSIDs::Fly;
        Rocket = new AircraftTypeClass("DROCKET");
        Rocket->Strength = 50;
        Rocket->Ammo = 1;
        Rocket->InitialAmmo = -1;
        Rocket->MissileSpawn = true;
        Rocket->Locomotor = LocomotionClass::CLSIDs::Fly;
        Rule->V3Rocket.Type = Rocket;
        // The two rocket kinds get different sums, 30 + 20 = 50 frames here and 7 + 5 = 12 below,
        // so a record's flight timer shows which pair was used.
        Rule->V3Rocket.PauseFrames = 30;
        Rule->V3Rocket.TiltFrames = 20;
        Rule->DMisl.PauseFrames = 7;
        Rule->DMisl.TiltFrames = 5;
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        PlayerPtr = Own;
        Tracker().Clear();
        // Timers count against this global frame and Run_To only goes forward, so each case has to
        // start from 0 for its worked frame numbers to hold.
        Frame = 0;
    }
    // Order matters here. The tracker lets go of its rockets before the aircraft are deleted,
    // carriers go before the aircraft they own, and the house goes only when none of its objects
    // is left. The loops delete the last entry until the list is empty, which relies on each
    // destructor taking its object off the list.
    void TearDown() override {
        Tracker().Clear();
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        Tracker().Clear();
        // Every manager went with its carrier; the list gives its block back as at start.
        EXPECT_EQ(SpawnManagers.Count(), 0);
        SpawnManagers.Clear();
        PlayerPtr = nullptr;
        delete Own;
        scenario.Stop();
        CoRevokeClassObject(FlyCookie);
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        UnitsWorld::TearDown();
    }

    // The rates given here, 100 frames to rebuild and 50 to reload, are the ones behind the frame
    // numbers of the cases. Because the manager acts on 10-frame steps, a timer that runs out
    // between two steps is noticed at the later one.
    UnitTypeClass* Carrier_Type(AircraftTypeClass* spawns, int count, bool missiles = false) {
        UnitTypeClass* type = new UnitTypeClass(missiles ? "DLAUNCHER" : "DCARRIER");
        type->Strength = 500;
        type->SpeedType = SPEED_TRACK;
        type->Speed = 6;
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        type->Spawns = spawns;
        type->SpawnsNumber = count;
        type->SpawnRegenRate = 100;
        type->SpawnReloadRate = 50;
        type->MissileSpawn = missiles;
        return type;
    }
    // Makes the carrier and puts it on the map at the home cell. The caller gets a plain pointer
    // and need not delete it: TearDown empties the unit list.
    TestCarrier* Carrier(UnitTypeClass* type) {
        TestCarrier* carrier = new TestCarrier(type, Own);
        EXPECT_TRUE(carrier->Unlimbo(Centre(0, 0), DirType{0, 0}));
        return carrier;
    }
    // Frames one by one, the manager asked on each as its carrier's frame asks it.
    void Run_To(SpawnManagerClass* manager, int frame) {
        // The frame is advanced before the manager is asked, so the last call happens on `frame`
        // itself and timers read afterwards are as of that frame. A frame already reached runs
        // nothing, so the numbers passed within a case have to rise.
        while (Frame < frame) {
            ++Frame;
            manager->AI();
        }
    }
    // Plain numbers let a case compare all records at once. As the cases use them, 0 is docked, 1
    // a missile in flight, 2 launched and waiting for the rest, 3 attacking, 4 returning and 7
    // dead.
    static std::vector<int> Statuses(SpawnManagerClass const* manager) {
        std::vector<int> out;
        for (int i = 0; i < manager->SpawnNodes.Count(); i++)
            out.push_back(int(manager->SpawnNodes[i]->Status));
        return out;
    }
    // A cell serves as the target because it is an object of the map that stays put, so the cases
    // can compare targets by address.
    AbstractClass* Cell_At(int x, int y) { return &Map[Centre(x, y)]; }
    // A spawn moved, without leaving the map (which would detach it), to `at` and `height`
    // leptons above the ground there.
    static void Move_To(AircraftClass* spawn, Coord at, int height) {
        // The spawn is taken off the map's books at its old place and entered again at the new
        // one, so the coordinate must change between the two marks. Any Z passed in is overwritten
        // by the ground's height plus `height`.
        spawn->Mark(MARK_UP);
        at.Z = Map[at].Center_Coord().Z + height;
        spawn->Set_Coord(at);
        spawn->Mark(MARK_DOWN);
    }
    // A spawn brought over the carrier's cell at `height` leptons above it.
    static void Hover_Over(AircraftClass* spawn, TechnoClass const* carrier, int height) {
        // Docking is judged by the height over the carrier, while Move_To counts from the ground,
        // so the carrier's own height above its ground is added first. If its centre lies d above
        // the ground, asking for 19 passes 19 + d. The asserts only leave this function, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        Coord const at = carrier->Center_Coord();
        Move_To(spawn, at, height + at.Z - Map[at].Center_Coord().Z);
        ASSERT_EQ(spawn->Center_Coord().Z - carrier->Center_Coord().Z, height);
        ASSERT_EQ(spawn->Get_Cell(), carrier->Get_Cell());
    }

    // A member of the fixture and not a case, so that two cases can run it on different maps with
    // the same helpers.
    void Carriers_Against_The_Model();

    tv2test::ScenarioInPlay scenario;
    DWORD FlyCookie = 0;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    AircraftTypeClass* Plane = nullptr;
    AircraftTypeClass* Rocket = nullptr;
    HouseClass* Own = nullptr;
};

// No frame is run here: the checks read what making and placing the carrier leaves behind at frame
// 0, with every spawn already built but held in limbo.
TEST_F(SpawnWorld, TheCarrierMakesItsSpawnsDockedAndFirstActsAfterTwentyFrames) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 3));
    SpawnManagerClass* manager = carrier->SpawnManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner, carrier);
    EXPECT_EQ(manager->SpawnCount, 3);
    EXPECT_EQ(manager->RegenRate, 100);
    EXPECT_EQ(manager->ReloadRate, 50);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0, 0, 0}));
    for (int i = 0; i < 3; i++) {
        AircraftClass* spawn = manager->SpawnNodes[i]->Spawn;
        ASSERT_NE(spawn, nullptr);
        EXPECT_TRUE(spawn->IsInLimbo);
        EXPECT_EQ(spawn->SpawnOwner, carrier);
        EXPECT_EQ(manager->SpawnNodes[i]->IsSpawnMissile, 0);
    }
    EXPECT_EQ(manager->UpdateTimer.Value(), 20);
    EXPECT_EQ(manager->CountDockedSpawns(), 3);
    EXPECT_EQ(manager->CountAliveSpawns(), 3);
    EXPECT_EQ(manager->CountLaunchingSpawns(), 0);
}

// A gunship whose spawns are its own type: its spawns are made, but theirs are cut with one line,
// where making them would go on until the stack ran out.
TEST_F(SpawnWorld, ATypeThatSpawnsItselfMakesOneLevelOfSpawns) {
    AircraftTypeClass* gunship = new AircraftTypeClass("DGUNSHIP");
    gunship->Strength = 200;
    gunship->Locomotor = LocomotionClass::CLSIDs::Fly;
    gunship->Spawns = gunship;
    gunship->SpawnsNumber = 1;
    // The line is logged while the carrier is being made, so the capture has to begin before that.
    testing::internal::CaptureStderr();
    TestCarrier* carrier = Carrier(Carrier_Type(gunship, 2));
    std::string const log = testing::internal::GetCapturedStderr();
    SpawnManagerClass* manager = carrier->SpawnManager;
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->SpawnNodes.Count(), 2);
    for (int i = 0; i < 2; i++) {
        AircraftClass* spawn = manager->SpawnNodes[i]->Spawn;
        ASSERT_NE(spawn, nullptr);
        ASSERT_NE(spawn->SpawnManager, nullptr);
        // Each spawn still gets a manager of its own, only one without records. Code that walks a
        // manager's records must therefore cope with an empty list.
        EXPECT_EQ(spawn->SpawnManager->SpawnNodes.Count(), 0);
    }
    size_t const said =
        log.find("combat: [DGUNSHIP] Spawns leads back to DGUNSHIP; its spawns spawn nothing");
    EXPECT_NE(said, std::string::npos) << log;
    // The first and the last find agree only when the text occurs once, so the two spawns made
    // here share a single line in the log.
    EXPECT_EQ(log.find("Spawns leads back"), log.rfind("Spawns leads back")) << log;
}

TEST_F(SpawnWorld, ATargetOutOfReachIsDroppedOnTheNextStepWithNothingLaunched) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 3));
    SpawnManagerClass* manager = carrier->SpawnManager;
    carrier->InReach = false;
    // SetTarget only leaves the target in NewTarget; a step of the manager takes it over. Here the
    // first step, at frame 20, finds it out of reach and clears both fields. Running on to 60
    // passes the frames 30 and 50, at which launches would have come.
    manager->SetTarget(Cell_At(5, 5));
    Run_To(manager, 19);
    EXPECT_EQ(manager->NewTarget, Cell_At(5, 5)) << "nothing happens before the first step";
    Run_To(manager, 20);
    EXPECT_EQ(manager->Target, nullptr);
    EXPECT_EQ(manager->NewTarget, nullptr);
    EXPECT_EQ(manager->Status, SPAWNMGR_IDLE);
    Run_To(manager, 60);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0, 0, 0}));
}

TEST_F(SpawnWorld, ThreeAircraftLaunchTwentyFramesApartOnTenFrameStepsAndAttackOnceAllAreOut) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 3));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AbstractClass* target = Cell_At(6, 2);
    manager->SetTarget(target);
    // Frame 20 takes the target over and starts launching; the launches follow at 30, 50 and 70.
    std::vector<int> launched(3, -1);
    int attack_order = -1;
    // Going one frame at a time records the exact frame of each change. A launch sets a pace of 20
    // frames, so after 30 the next are due at 50 and 70, both of them steps. The order to attack
    // comes on the same step as the last launch.
    while (Frame < 100) {
        Run_To(manager, Frame + 1);
        for (int i = 0; i < 3; i++) {
            if (launched[i] < 0 && manager->SpawnNodes[i]->Status != SPAWN_DOCKED) launched[i] = Frame;
        }
        if (attack_order < 0 && manager->Status == SPAWNMGR_ATTACKING) attack_order = Frame;
    }
    EXPECT_EQ(launched, (std::vector<int>{30, 50, 70}));
    EXPECT_EQ(attack_order, 70);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{3, 3, 3}));
    for (int i = 0; i < 3; i++) {
        AircraftClass* spawn = manager->SpawnNodes[i]->Spawn;
        EXPECT_FALSE(spawn->IsInLimbo);
        // The aircraft get the target themselves when the attack starts, apart from the one the
        // manager holds.
        EXPECT_EQ(spawn->Target, target);
    }
    EXPECT_EQ(manager->CountDockedSpawns(), 0);
}

TEST_F(SpawnWorld, ALaunchLeavesTenLeptonsAboveTheFiringPointFacingAsTheCarrier) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 1));
    SpawnManagerClass* manager = carrier->SpawnManager;
    // The carrier is turned a quarter circle before the expected point is worked out, since the
    // firing point depends on where it faces.
    carrier->PrimaryFacing.Set(DirType{0x4000, 0});
#if TV2_EDITION_QM
    // No spawner weapon: the secondary firing point.
    Coord expected = carrier->Fire_Coord(1, TPoint3D<int>{0, 0, 0});
#else
    Coord expected = carrier->Fire_Coord(0);
#endif
    // The launch point lies 10 leptons above the firing point, so the same lift is added to the
    // expected height.
    expected.Z += 10;
    manager->SetTarget(Cell_At(4, 4));
    Run_To(manager, 30);
    AircraftClass* spawn = manager->SpawnNodes[0]->Spawn;
    ASSERT_NE(manager->SpawnNodes[0]->Status, SPAWN_DOCKED);
    EXPECT_EQ(spawn->Location.X, expected.X);
    EXPECT_EQ(spawn->Location.Y, expected.Y);
    // 0x4000 is 64 in 256ths: ((0x4000 >> 7) + 1) >> 1.
    EXPECT_EQ(spawn->PrimaryFacing.Current().Raw, 64 * 256);
    EXPECT_EQ(manager->SpawnTimer.Value(), 20);
}

TEST_F(SpawnWorld, ASpawnThatDiesLaunchedCountsAsOutOnceItsRecordIsDead) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 3));
    SpawnManagerClass* manager = carrier->SpawnManager;
    manager->SetTarget(Cell_At(6, 2));
    Run_To(manager, 35);
    AircraftClass* first = manager->SpawnNodes[0]->Spawn;
    ASSERT_EQ(manager->SpawnNodes[0]->Status, SPAWN_LAUNCHED);
    // Its removal from the game reaches the manager through the carrier.
    first->Strength = 0;
    first->Delete_Me();
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DEAD);
    EXPECT_EQ(manager->SpawnNodes[0]->Spawn, nullptr);
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 100);
    EXPECT_EQ(manager->CountAliveSpawns(), 2);
    // The dead record does not hold up the launch. The second aircraft leaves at 50 and the third
    // at 70, and only then are all records either out or dead, which lets the attack begin.
    Run_To(manager, 69);
    EXPECT_EQ(manager->Status, SPAWNMGR_LAUNCHING);
    Run_To(manager, 70);
    EXPECT_EQ(manager->Status, SPAWNMGR_ATTACKING);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 3, 3}));
    // Dead at 35 for 100 frames: rebuilt by the step of frame 140, docked in the carrier.
    Run_To(manager, 130);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DEAD);
    Run_To(manager, 140);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DOCKED);
    ASSERT_NE(manager->SpawnNodes[0]->Spawn, nullptr);
    EXPECT_TRUE(manager->SpawnNodes[0]->Spawn->IsInLimbo);
    EXPECT_EQ(manager->SpawnNodes[0]->Spawn->SpawnOwner, carrier);
}

TEST_F(SpawnWorld, ALivingSpawnThatIsOnlyDetachedKeepsItsRecord) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 1));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AircraftClass* spawn = manager->SpawnNodes[0]->Spawn;
    // Called directly on a docked spawn at full strength, as happens when an object is detached
    // for a reason other than its death. Dropping the record here would lose a live aircraft.
    manager->UnlinkPointer(spawn);
    EXPECT_EQ(manager->SpawnNodes[0]->Spawn, spawn);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DOCKED);
    // An object that is none of the manager's changes nothing.
    manager->UnlinkPointer(Cell_At(1, 1));
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0}));
}

TEST_F(SpawnWorld, AReturningSpawnDocksOnlyBelowTwentyLeptonsAndReloadsCountingAsDocked) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 1));
    SpawnManagerClass* manager = carrier->SpawnManager;
    manager->SetTarget(Cell_At(6, 2));
    Run_To(manager, 30);
    ASSERT_EQ(manager->Status, SPAWNMGR_ATTACKING) << "one spawn: out and attacking at once";
    AircraftClass* spawn = manager->SpawnNodes[0]->Spawn;
    // An empty magazine is what sends an aircraft home. The step of frame 40 notices it, marks the
    // record as returning and takes the target away.
    spawn->Ammo = 0;
    Run_To(manager, 40);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_RETURNING);
    EXPECT_EQ(spawn->Target, nullptr);
    ASSERT_NO_FATAL_FAILURE(Hover_Over(spawn, carrier, 20));
    Run_To(manager, 50);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_RETURNING) << "20 leptons up: sent back again";
    ASSERT_NO_FATAL_FAILURE(Hover_Over(spawn, carrier, 19));
    // The damage is put on before docking to show that a reload restores strength as well as
    // rounds: 30 has to be 120 again at the end.
    spawn->Strength = 30;
    Run_To(manager, 60);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_RELOADING);
    EXPECT_TRUE(spawn->IsInLimbo);
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 50);
    // A reloading spawn already counts as docked although it cannot launch yet. With nothing left
    // outside, the manager goes idle on this same step.
    EXPECT_EQ(manager->CountDockedSpawns(), 1);
    EXPECT_EQ(manager->Status, SPAWNMGR_IDLE);
    Run_To(manager, 100);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_RELOADING);
    // Docked at 60 with 50 frames to reload, the spawn is ready exactly at the step of 110.
    Run_To(manager, 110);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DOCKED);
    EXPECT_EQ(spawn->Ammo, 2);
    EXPECT_EQ(spawn->Strength, 120);
    EXPECT_EQ(spawn->PredictedStrength, 120);
}

TEST_F(SpawnWorld, RetargetingRedirectsAtTheNextStepAndANullTargetDoesNotStopTheAttack) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 2));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AbstractClass* first = Cell_At(6, 2);
    AbstractClass* second = Cell_At(2, 7);
    manager->SetTarget(first);
    Run_To(manager, 50);
    ASSERT_EQ(Statuses(manager), (std::vector<int>{3, 3}));
    // Ordering the present target again queues nothing, and neither does a null one, so an attack
    // under way goes on. Calling it off takes the loss of the target itself, through
    // UnlinkPointer.
    manager->SetTarget(first);
    EXPECT_EQ(manager->NewTarget, nullptr) << "the same target changes nothing";
    manager->SetTarget(nullptr);
    EXPECT_EQ(manager->NewTarget, nullptr);
    Run_To(manager, 60);
    EXPECT_EQ(manager->Target, first);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{3, 3}));
    manager->SetTarget(second);
    EXPECT_EQ(manager->Target, first);
    // Until the step of 70 the new target waits in NewTarget and the aircraft go on against the
    // old one. The step then moves it to Target, clears NewTarget and redirects both aircraft
    // together.
    Run_To(manager, 69);
    EXPECT_EQ(manager->SpawnNodes[0]->Spawn->Target, first);
    Run_To(manager, 70);
    EXPECT_EQ(manager->Target, second);
    EXPECT_EQ(manager->NewTarget, nullptr);
    for (int i = 0; i < 2; i++) EXPECT_EQ(manager->SpawnNodes[i]->Spawn->Target, second);
}

TEST_F(SpawnWorld, ALostTargetSendsTheAttackersHomeAndTheManagerIdles) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 2));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AbstractClass* target = Cell_At(6, 2);
    manager->SetTarget(target);
    Run_To(manager, 50);
    // The manager drops the target and goes idle at once, but the aircraft's records only turn to
    // returning at the next step, frame 60.
    manager->UnlinkPointer(target);
    EXPECT_EQ(manager->Target, nullptr);
    EXPECT_EQ(manager->Status, SPAWNMGR_IDLE);
    Run_To(manager, 60);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{4, 4}));
}

TEST_F(SpawnWorld, KillingTheCarrierCrashesTheAirborneSpawnsAndDeletesTheDockedOnes) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 3));
    SpawnManagerClass* manager = carrier->SpawnManager;
    manager->SetTarget(Cell_At(6, 2));
    Run_To(manager, 30);
    AircraftClass* out = manager->SpawnNodes[0]->Spawn;
    AircraftClass* docked1 = manager->SpawnNodes[1]->Spawn;
    AircraftClass* docked2 = manager->SpawnNodes[2]->Spawn;
    // At frame 30 one aircraft is out and two are docked. The one outside is raised to 300 leptons
    // so that it is plainly airborne when the carrier is lost.
    out->Set_Height_AGL(300);
    // The carrier's strength is set to 0 before KillNodes because the rebuild timers can depend on
    // it: in one edition a carrier that still lives gets 0 frames and not 100.
    carrier->Strength = 0;
    manager->KillNodes();
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 7, 7}));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(manager->SpawnNodes[i]->Spawn, nullptr);
        EXPECT_EQ(manager->SpawnNodes[i]->Timer.Value(), 100) << "a dead carrier waits a whole rebuild";
    }
    // The docked aircraft are marked dead here while their removal is put off until the deferred
    // deletions run, so the old pointers can still be read.
    EXPECT_FALSE(docked1->IsAlive);
    EXPECT_FALSE(docked2->IsAlive);
    EXPECT_TRUE(out->IsAlive);
    EXPECT_TRUE(out->IsCrashing) << "an aircraft that is no missile comes down";
    EXPECT_EQ(Tracker().Nodes.Count(), 0);
}

TEST_F(SpawnWorld, AStunnedLivingCarrierDeletesItsDockedSpawnsAndIsRefilled) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 2));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AircraftClass* docked = manager->SpawnNodes[0]->Spawn;
    Run_To(manager, 20);
    // The stun reaches the manager through the carrier; the case never calls KillNodes itself.
    carrier->Stun();
    EXPECT_FALSE(docked->IsAlive);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 7}));
#if TV2_EDITION_QM
    // The carrier lives on: nothing to wait for.
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 0);
    Run_To(manager, 30);
#else
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 100);
    // Emptied at 20 with 100 frames to wait, the records are still dead at the step of 110 and
    // refilled at 120.
    Run_To(manager, 110);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 7}));
    Run_To(manager, 120);
#endif
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0, 0}));
    EXPECT_EQ(manager->CountDockedSpawns(), 2);
}

TEST_F(SpawnWorld, ASpawnThatCannotBeRebuiltStaysDeadAndTriesAgainAfterAWholeRebuild) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 1));
    SpawnManagerClass* manager = carrier->SpawnManager;
    AircraftClass* spawn = manager->SpawnNodes[0]->Spawn;
    // The record is dead from frame 0, so the rebuild is first tried when its 100 frames end. A
    // failed try starts the timer again, which puts the next one at 200.
    spawn->Strength = 0;
    manager->UnlinkPointer(spawn);
    // No type to make one of: nothing is made.
    manager->SpawnType = nullptr;
    testing::internal::CaptureStderr();
    // The log is taken in two parts: nothing may be said while the timer runs, and the failed try
    // at 100 must add exactly one line. A failure is thus reported once for each try and not on
    // every step.
    Run_To(manager, 90);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    Run_To(manager, 100);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DEAD);
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 100);
    EXPECT_EQ(log.rfind("combat: ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    manager->SpawnType = Plane;
    Run_To(manager, 190);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DEAD);
    Run_To(manager, 200);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DOCKED);
}

// ---- missiles ----

TEST_F(SpawnWorld, RocketsWaitWhileTheLauncherMovesThenAllFlyTogetherAndRefillAfterFlightAndRebuild) {
    TestCarrier* launcher = Carrier(Carrier_Type(Rocket, 2, true));
    SpawnManagerClass* manager = launcher->SpawnManager;
    ASSERT_EQ(manager->SpawnNodes.Count(), 2);
    EXPECT_EQ(manager->SpawnNodes[0]->IsSpawnMissile, 1);
    AbstractClass* target = Cell_At(7, 3);
    manager->SetTarget(target);
    // Whether the launcher moves is read from its locomotor, so the case reaches for the drive
    // locomotor and sets its destination directly.
    auto* drive = dynamic_cast<DriveLocomotionClass*>(launcher->Locomotor.Get());
    ASSERT_NE(drive, nullptr);
    drive->DestinationCoord = Centre(3, 0);
    Run_To(manager, 40);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0, 0})) << "no rocket leaves a moving launcher";
    EXPECT_EQ(manager->Status, SPAWNMGR_LAUNCHING);
    // Nothing runs the locomotor in this case, so the launcher never arrives by itself. Both
    // coordinates are cleared to make it count as standing still.
    drive->DestinationCoord = Coord(0, 0, 0);
    drive->HeadToCoord = Coord(0, 0, 0);
    Run_To(manager, 50);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{2, 0}));
    EXPECT_EQ(manager->SpawnTimer.Value(), 9) << "a missile launcher's pace";
    EXPECT_EQ(Tracker().Nodes.Count(), 0) << "the first rocket waits for the second";
#if TV2_EDITION_QM
    // The editions differ on a rocket that has left but waits for the others: this one counts it
    // as launching, the other only once it flies.
    EXPECT_EQ(manager->CountLaunchingSpawns(), 1);
#else
    EXPECT_EQ(manager->CountLaunchingSpawns(), 0);
#endif
    // 9 frames after 50 the pace has run out by the step of 60: the second goes and both fly.
    Run_To(manager, 60);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{1, 1}));
    EXPECT_EQ(manager->CountLaunchingSpawns(), 2);
    ASSERT_EQ(Tracker().Nodes.Count(), 2);
    for (int i = 0; i < 2; i++) {
        // The tracker aims at the map cell under the target's centre. The target is a cell
        // already, so this is the target itself.
        EXPECT_EQ(Tracker().Nodes[i]->Target, &Map[target->Center_Coord()]);
        EXPECT_TRUE(manager->SpawnNodes[i]->Spawn->IsKamikaze);
        EXPECT_EQ(manager->SpawnNodes[i]->Spawn->Ammo, 1);
        EXPECT_EQ(manager->SpawnNodes[i]->Timer.Value(), 50) << "pause 30 and tilt 20";
    }
    EXPECT_EQ(Tracker().UpdateTimer.Value(), 2);
    EXPECT_EQ(manager->Target, nullptr) << "the salvo is away";
    EXPECT_EQ(manager->Status, SPAWNMGR_ATTACKING);
    // The salvo gave up its target at 60, so the next step finds nothing to attack and goes idle
    // while the rockets are still flying.
    Run_To(manager, 70);
    EXPECT_EQ(manager->Status, SPAWNMGR_IDLE);
    // Flight ends at 110; the rebuild of 100 frames docks new rockets at 210.
    Run_To(manager, 110);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 7}));
    Run_To(manager, 200);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 7}));
    Run_To(manager, 210);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0, 0}));
}

TEST_F(SpawnWorld, AnotherMissileTypeFliesForTheOtherRocketsFrames) {
    // This rocket's type differs from the one set as V3Rocket, so its flight is timed from the
    // other pair: 7 + 5 = 12 frames. As the only rocket it has none to wait for and flies on the
    // step it leaves, frame 30.
    Rule->DMisl.Type = new AircraftTypeClass("DDMISL");
    Rule->DMisl.Type->MissileSpawn = true;
    Rule->DMisl.Type->Locomotor = LocomotionClass::CLSIDs::Fly;
    TestCarrier* launcher = Carrier(Carrier_Type(Rule->DMisl.Type, 1, true));
    SpawnManagerClass* manager = launcher->SpawnManager;
    manager->SetTarget(Cell_At(7, 3));
    Run_To(manager, 30);
    ASSERT_EQ(manager->SpawnNodes[0]->Status, SPAWN_MISSILE_FLIGHT);
    EXPECT_EQ(manager->SpawnNodes[0]->Timer.Value(), 12);
}

TEST_F(SpawnWorld, ATargetLostWhileRocketsAreOutSendsThemToTheCellAhead) {
    TestCarrier* launcher = Carrier(Carrier_Type(Rocket, 2, true));
    SpawnManagerClass* manager = launcher->SpawnManager;
    AbstractClass* target = Cell_At(7, 3);
    manager->SetTarget(target);
    Run_To(manager, 30);
    ASSERT_EQ(Statuses(manager), (std::vector<int>{2, 0}));
    AircraftClass* rocket = manager->SpawnNodes[0]->Spawn;
    // At 30 the first rocket is out and waits for the second, which is still docked. The loss
    // sends the waiting one off at once and closes its record, while the docked one stays for a
    // later target.
    manager->UnlinkPointer(target);
    EXPECT_EQ(manager->Status, SPAWNMGR_IDLE);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{7, 0}));
    ASSERT_EQ(Tracker().Nodes.Count(), 1);
    EXPECT_EQ(Tracker().Nodes[0]->Aircraft, rocket);
    unsigned const raw = rocket->PrimaryFacing.Current().Raw;
    // Turns a 16-bit facing into one of eight directions. The shift leaves sixteenths of a circle,
    // and adding 1 before halving rounds to the nearest eighth: 0x4000 gives 4, 5, then 2. From
    // 0xF000 comes 15, 16, then 8, which the mask wraps back to 0.
    FacingType const ahead = FacingType((((raw >> 12) + 1) >> 1) & 7);
    EXPECT_EQ(Tracker().Nodes[0]->Target, &Map[rocket->Get_Cell()].Adjacent_Cell(ahead));
}

TEST_F(SpawnWorld, KillingALauncherTakesItsRocketsInFlightOffTheTrackerAndDeletesThem) {
    TestCarrier* launcher = Carrier(Carrier_Type(Rocket, 1, true));
    SpawnManagerClass* manager = launcher->SpawnManager;
    manager->SetTarget(Cell_At(7, 3));
    Run_To(manager, 30);
    ASSERT_EQ(manager->SpawnNodes[0]->Status, SPAWN_MISSILE_FLIGHT);
    AircraftClass* rocket = manager->SpawnNodes[0]->Spawn;
    ASSERT_EQ(Tracker().Nodes.Count(), 1);
    manager->KillNodes();
    // The tracker holds pointers to the rockets it flies, so the node has to go together with the
    // rocket. A missile is deleted outright and does not crash as an aircraft would.
    EXPECT_EQ(Tracker().Nodes.Count(), 0);
    EXPECT_FALSE(rocket->IsAlive);
    EXPECT_EQ(manager->SpawnNodes[0]->Status, SPAWN_DEAD);
}

TEST_F(SpawnWorld, RocketsLeaveFromAlternateFiringPointsOfABurstAndTheBurstIndexIsReset) {
    UnitTypeClass* type = Carrier_Type(Rocket, 2, true);
    WeaponTypeClass* launch = WeaponTypeClass::Find_Or_Make("DLAUNCH");
    launch->Burst = 2;
    type->GetWeapon(0).WeaponType = launch;
    // The two slots get quite different offsets, so a launch from the wrong slot would show in the
    // coordinates compared below.
    type->GetWeapon(0).FLH = TPoint3D<int>{40, 30, 20};
    type->GetWeapon(1).FLH = TPoint3D<int>{-50, 10, 60};
#if TV2_EDITION_QM
    type->SecondSpawnOffset = TPoint3D<int>{0, -70, 5};
#endif
    TestCarrier* launcher = Carrier(type);
    SpawnManagerClass* manager = launcher->SpawnManager;
    struct Case {
        bool spawner;
        int slot;
    };
#if TV2_EDITION_QM
    // Without a spawner weapon the secondary firing point; every second rocket is offset.
    Case const cases[] = {{false, 1}, {true, 0}};
#else
    Case const cases[] = {{false, 0}, {true, 0}};
#endif
    for (Case const& c : cases) {
        launch->Spawner = c.spawner;
        std::vector<Coord> expected;
        for (int side = 0; side < 2; side++) {
            // The burst index selects the side of a firing point, so it is set by hand to work out
            // where each of the two rockets should leave. It is put back to 0 before the launch,
            // since the manager's own launches start from it.
            launcher->CurrentBurstIndex = side;
#if TV2_EDITION_QM
            Coord at =
                launcher->Fire_Coord(c.slot, side != 0 ? type->SecondSpawnOffset : TPoint3D<int>{0, 0, 0});
#else
            Coord at = launcher->Fire_Coord(c.slot);
#endif
            at.Z += 10;
            expected.push_back(at);
        }
        launcher->CurrentBurstIndex = 0;
#if TV2_EDITION_QM
        EXPECT_FALSE(expected[0] == expected[1]) << "the second rocket's point is offset";
#endif
        manager->SetTarget(Cell_At(7, 3));
        // Frames are counted from the present one because the second pass does not begin at 0. In
        // the first pass the target is taken over at 20 and the rockets leave at 30 and 40; their
        // 50 frames of flight keep both records at 1 when they are checked.
        Run_To(manager, Frame + 40);
        ASSERT_EQ(Statuses(manager), (std::vector<int>{1, 1})) << c.spawner;
        for (int i = 0; i < 2; i++) {
            AircraftClass* rocket = manager->SpawnNodes[i]->Spawn;
            EXPECT_EQ(rocket->Location.X, expected[size_t(i)].X) << c.spawner << " rocket " << i;
            EXPECT_EQ(rocket->Location.Y, expected[size_t(i)].Y) << c.spawner << " rocket " << i;
            EXPECT_EQ(rocket->Location.Z, expected[size_t(i)].Z) << c.spawner << " rocket " << i;
        }
        EXPECT_EQ(launcher->CurrentBurstIndex, 0);
        manager->KillNodes();
        // Long enough for the rebuild of 100 frames plus a step, so the second pass starts with
        // two docked rockets again.
        Run_To(manager, Frame + 200);
        ASSERT_EQ(Statuses(manager), (std::vector<int>{0, 0}));
    }
}

#if TV2_EDITION_QM
TEST_F(SpawnWorld, NoSpawnLeavesACarrierHeldByAnotherObjectsLocomotor) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 1));
    SpawnManagerClass* manager = carrier->SpawnManager;
    // While the flag is set the manager keeps its target and stays in the launching state; it only
    // holds the spawn back. Once the flag is cleared, the next step, at 70, launches it and starts
    // the attack.
    carrier->LocomotorImbued = true;
    manager->SetTarget(Cell_At(6, 2));
    Run_To(manager, 60);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{0}));
    EXPECT_EQ(manager->Status, SPAWNMGR_LAUNCHING);
    carrier->LocomotorImbued = false;
    Run_To(manager, 70);
    EXPECT_EQ(Statuses(manager), (std::vector<int>{3}));
}
#endif

// ---- saved managers ----

TEST_F(SpawnWorld, ALoadedManagerActsAtTheFirstFrameAndRefusesMoreRecordsThanItsSpawns) {
    TestCarrier* carrier = Carrier(Carrier_Type(Plane, 2));
    SpawnManagerClass* manager = carrier->SpawnManager;
    tv2test::Bytes bytes = tv2test::Saved_In(false, [&](IStream* s) { return manager->Save(s, FALSE); });
    // The saved form is a header of one long, the raw image of the manager, a 4-byte record count
    // and then 32 bytes for each record. A change in the size of a record shows up here first.
    ASSERT_EQ(bytes.size(), sizeof(long) + sizeof(SpawnManagerClass) + 4 + 2 * 32);
    SpawnManagerClass loaded{NoInitClass()};
    // The block's own header precedes the image; read back, the manager's step is due at once.
    EXPECT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded.Load(s); }), S_OK);
    Swizzler.Reset();
    EXPECT_EQ(loaded.UpdateTimer.Value(), 0);
    EXPECT_EQ(loaded.SpawnNodes.Count(), 2);
    // The loaded records belong to this local copy alone, so they are freed by hand and the list
    // emptied before the copy goes out of scope.
    for (int i = loaded.SpawnNodes.Count() - 1; i >= 0; i--) delete loaded.SpawnNodes[i];
    loaded.SpawnNodes.Clear();
    // Three records under a count of two spawns.
    tv2test::Bytes more = bytes;
    size_t const count_at = sizeof(long) + sizeof(SpawnManagerClass);
    // The count is stored low byte first, so writing one byte turns 2 into 3. The 32 bytes added
    // after it keep the stream long enough for three records, which leaves the count itself as the
    // reason to refuse.
    more[count_at] = 3;
    more.insert(more.end(), 32, 0);
    SpawnManagerClass refused{NoInitClass()};
    EXPECT_TRUE(FAILED(tv2test::Loaded_In(more, false, [&](IStream* s) { return refused.Load(s); })));
    Swizzler.Reset();
    // A refused load must leave no half-read records behind.
    EXPECT_EQ(refused.SpawnNodes.Count(), 0);
}

// ---- against the model ----

// Seeded carriers and launchers, each run 2,000 frames under random orders, deaths, returns and
// stuns, give the same record and manager states as the python model of the same script, and
// their spawn aircraft the same limbo and rounds.
void SpawnWorld::Carriers_Against_The_Model() {
    // Two texts grow side by side: the script of orders that the model replays, and one line of
    // engine state for each frame. Both come from the same random draws of this run, so the
    // sequence need not be the same under another standard library.
    std::ostringstream script;
    std::vector<std::string> engine;
    // The place in this array is the number written for a target in the script and in the state
    // lines, with 0 standing for none.
    AbstractClass* const targets[3] = {nullptr, Cell_At(6, 2), Cell_At(2, 7)};
    UnitTypeClass* const carrier_type = Carrier_Type(Plane, 1);
    UnitTypeClass* const launcher_type = Carrier_Type(Rocket, 1, true);
    constexpr int FRAMES = 2000;
    for (int seed = 1; seed <= 300; seed++) {
        std::mt19937 random(unsigned(seed) * 2654435761u);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        bool const missile = pick(0, 2) == 0;
        UnitTypeClass* const type = missile ? launcher_type : carrier_type;
        // The types are shared by all seeds and changed for each, which has to happen before the
        // carrier is made because its manager is set up then.
        type->SpawnsNumber = pick(1, 4);
        type->SpawnRegenRate = pick(20, 150);
        type->SpawnReloadRate = pick(10, 80);
        Frame = 0;
        TestCarrier* carrier = Carrier(type);
        SpawnManagerClass* manager = carrier->SpawnManager;
        ASSERT_NE(manager, nullptr);
        DriveLocomotionClass* drive = dynamic_cast<DriveLocomotionClass*>(carrier->Locomotor.Get());
        ASSERT_NE(drive, nullptr);
        int const count = manager->SpawnNodes.Count();
        script << "carrier " << count << " " << (missile ? 1 : 0) << " " << type->SpawnRegenRate << " "
               << type->SpawnReloadRate << " " << (TV2_EDITION_QM ? 1 : 0) << "\n";
        // Events pick a record from 0 to 3 even when the carrier has fewer. Such a pick, like a
        // dead record, gives null and does nothing here; the event still goes into the script, so
        // the model has to pass over it too.
        auto spawn_of = [&](int i) { return i < count ? manager->SpawnNodes[i]->Spawn : nullptr; };
        std::vector<bool> in_limbo(size_t(count), true);
        for (int frame = 1; frame <= FRAMES; frame++) {
            Frame = frame;
            std::ostringstream events;
            // About one frame in 25 gets one or two events. The stretches between are long enough
            // for launches, reloads and rebuilds to run their course.
            int const many = pick(0, 24) == 0 ? pick(1, 2) : 0;
            for (int e = 0; e < many; e++) {
                int const what = pick(0, 13);
                int const i = pick(0, 3);
                if (what <= 2) {
                    int const k = pick(0, 2);
                    manager->SetTarget(targets[k]);
                    events << "T " << k << ";";
                } else if (what == 3) {
                    bool const reach = pick(0, 4) != 0;
                    carrier->InReach = reach;
                    events << "R " << (reach ? 1 : 0) << ";";
                } else if (what == 4) {
                    AircraftClass* spawn = spawn_of(i);
                    // Only a spawn outside the carrier is killed, though the event is written
                    // either way. The model must apply the same condition, as it must for the
                    // height event below.
                    if (spawn != nullptr && !spawn->IsInLimbo) {
                        spawn->Strength = 0;
                        manager->UnlinkPointer(spawn);
                    }
                    events << "K " << i << ";";
                } else if (what <= 6) {
                    if (AircraftClass* spawn = spawn_of(i); spawn != nullptr) spawn->Ammo = 0;
                    events << "A " << i << ";";
                } else if (what <= 9) {
                    // 19 and 20 lie on either side of the docking limit, so an error of one lepton
                    // in the comparison would part the engine from the model.
                    int const heights[5] = {0, 10, 19, 20, 40};
                    int const h = heights[pick(0, 4)];
                    AircraftClass* spawn = spawn_of(i);
                    if (spawn != nullptr && !spawn->IsInLimbo) {
                        ASSERT_NO_FATAL_FAILURE(Hover_Over(spawn, carrier, h));
                    }
                    events << "H " << i << " " << h << ";";
                } else if (what == 10) {
                    int const k = pick(1, 2);
                    manager->UnlinkPointer(targets[k]);
                    // Losing a target that the manager does not hold is drawn as well, and must
                    // leave its state alone.
                    events << "L " << k << ";";
                } else if (what == 11 && pick(0, 3) == 0) {
                    manager->KillNodes();
                    events << "S;";
                } else if (what >= 12 && missile) {
                    bool const moving = pick(0, 1) == 1;
                    drive->DestinationCoord = moving ? Centre(3, 0) : Coord(0, 0, 0);
                    drive->HeadToCoord = Coord(0, 0, 0);
                    events << "M " << (moving ? 1 : 0) << ";";
                }
            }
            // Events are applied before the manager acts, and the script gives them under the
            // frame they precede. Frames without events get no line, so the model has to run
            // through the gaps itself.
            if (!events.str().empty()) script << frame << " " << events.str() << "\n";
            manager->AI();
            // A spawn just out waits away from the carrier until a case brings it back.
            for (int i = 0; i < count; i++) {
                AircraftClass* spawn = spawn_of(i);
                bool const limbo = spawn == nullptr || spawn->IsInLimbo;
                // Only the change from limbo to outside moves a spawn. It starts over the carrier,
                // where it could dock as soon as it turned home. Moving it on every frame would
                // undo the height events.
                if (spawn != nullptr && !limbo && in_limbo[size_t(i)]) {
                    Move_To(spawn, Centre(3 + i, 3), 300);
                }
                in_limbo[size_t(i)] = limbo;
            }
            std::ostringstream line;
            line << frame << " " << int(manager->Status) << " ";
            // A pointer that is neither null nor one of the two targets becomes -1, so an
            // unexpected target shows as a difference and does not pass for none.
            auto id = [&targets](AbstractClass const* t) {
                for (int k = 1; k < 3; k++)
                    if (t == targets[k]) return k;
                return t == nullptr ? 0 : -1;
            };
            line << id(manager->Target) << " " << id(manager->NewTarget) << " "
                 << manager->SpawnTimer.Value();
            for (int i = 0; i < count; i++) {
                SpawnManagerClass::SpawnControl const* node = manager->SpawnNodes[i];
                line << " " << int(node->Status) << "," << node->Timer.Value() << ","
                     << (node->Spawn != nullptr ? 1 : 0) << ",";
                if (node->Spawn == nullptr) {
                    // An empty record has neither limbo nor rounds to report, so dashes hold their
                    // places and the fields stay aligned.
                    line << "-,-";
                } else {
                    line << (node->Spawn->IsInLimbo ? 1 : 0) << "," << node->Spawn->Ammo;
                }
            }
            engine.push_back("seed " + std::to_string(seed) + ": " + line.str());
        }
        script << "run " << FRAMES << "\n";
        // The carrier and its manager go first, then whatever aircraft are left, such as crashed
        // or killed ones whose records had let go of them. The next seed resets the frame to 0 and
        // must not meet any of them.
        delete carrier;
        Process_Deferred_Deletion();
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        Tracker().Clear();
    }

    // The comparison comes once, after all seeds. Each engine line carries its seed and frame,
    // which leads straight to the first state that differs.
    tv2test::Expect_Model_Answer(SPAWN_MODEL, script.str(), engine);
}

TEST_F(SpawnWorld, SeededCarriersFollowTheModelOfTheRecordsAndTheManager) {
    Carriers_Against_The_Model();
}

// The same on the larger demo map, sized and grounded from its own file, the carrier at home on
// its raised plateau: the spawns' heights over the carrier count from the plateau's ground, and
// they wait beside it over its edge.
TEST_F(SpawnWorld, SeededCarriersOnTheLargerDemoMapFollowTheModel) {
    TRect<int> size;
    // This replaces the map laid out in SetUp, so the cells have to be marked as mapped again or
    // the player's aircraft would not take off.
    ASSERT_TRUE(tv2test::Load_Demo40_Map(size));
    for (int i = 0; i < Map.Cells.Length(); ++i) {
        if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
    }
    // Centre reads these on each call, so they must be set before the checks below and before the
    // shared run chooses its targets.
    OriginX = 32;
    OriginY = 42;
    // These two levels are the point of the case: with home and waiting place on the same level, a
    // height counted from the wrong ground would go unnoticed.
    ASSERT_EQ(Map[Centre(0, 0)].Level, 4) << "home on the plateau";
    ASSERT_EQ(Map[Centre(4, 3)].Level, 0) << "a waiting place off it";
    // The home and both targets are cells of the map.
    for (Coord const& at : {Centre(0, 0), Centre(6, 2), Centre(2, 7)})
        ASSERT_TRUE(Map.Is_Valid(Cell(short(at.X / 256), short(at.Y / 256))));
    Carriers_Against_The_Model();
}

} // namespace spawn_test
