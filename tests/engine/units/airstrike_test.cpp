// The globals of the vehicle drawer, and the expansion's air-strike controller: its list, the values
// taken from the designator's type, its identity, its checksum share and its save image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/airstrike.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"

namespace {

using tv2test::Bytes;

TEST(VehicleDrawerGlobals, TheScalesAreInverseBitForBitAndTheDirtyRectangleStartsEmpty) {
    double const inverse = 1.0 / LEPTONS_PER_PIXEL;
    EXPECT_EQ(std::memcmp(&inverse, &PIXELS_PER_LEPTON, sizeof inverse), 0);
    EXPECT_NEAR(LEPTONS_PER_PIXEL, 6.03398, 1e-5);
    EXPECT_NEAR(PIXELS_PER_LEPTON, 0.165728, 1e-6);
    EXPECT_EQ(UnitCompositeDirtyRect.X, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Y, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Width, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Height, 0);
}

#if TV2_EDITION_QM

struct AirStrikes : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        map.Start();
        planes = std::make_unique<AircraftTypeClass>("PLANE");
        elite_planes = std::make_unique<AircraftTypeClass>("ELITEPLANE");
        designating = std::make_unique<UnitTypeClass>("DESIGNATOR");
        designating->Strength = 100;
        plain = std::make_unique<UnitTypeClass>("PLAINUNIT");
        plain->Strength = 100;
        // Made before its type asks for strikes, so that the tests' own controllers are the only ones.
        designator = static_cast<UnitClass*>(designating->Create_One_Of(nullptr));
        ASSERT_NE(designator, nullptr);
        designating->AirstrikeTeam = 3;
        designating->EliteAirstrikeTeam = 5;
        designating->AirstrikeRechargeTime = 400;
        designating->EliteAirstrikeRechargeTime = 200;
        designating->AirstrikeTeamType = planes.get();
        designating->EliteAirstrikeTeamType = elite_planes.get();
    }
    void TearDown() override {
        while (Airstrikes.Count() > 0) delete Airstrikes[0];
        map.Stop();
        plain.reset();
        designating.reset();
        elite_planes.reset();
        planes.reset();
        UnitsWorld::TearDown();
    }
    tv2test::ClearMapInPlay map;
    std::unique_ptr<AircraftTypeClass> planes;
    std::unique_ptr<AircraftTypeClass> elite_planes;
    std::unique_ptr<UnitTypeClass> designating;
    // Marks and hand-made planes: a type without strikes of its own.
    std::unique_ptr<UnitTypeClass> plain;
    UnitClass* designator = nullptr;
};

TEST_F(AirStrikes, TheListStartsEmptyGrowsByTenAndHoldsEveryControllerWhileItLives) {
    EXPECT_EQ(Airstrikes.Count(), 0);
    EXPECT_EQ(Airstrikes.Growth_Step(), 10);
    auto* first = new AirstrikeClass(designator);
    auto* second = new AirstrikeClass();
    {
        AirstrikeClass unlisted{NoInitClass()};
        EXPECT_EQ(Airstrikes.Count(), 2) << "the load's constructor lists nothing";
    }
    ASSERT_EQ(Airstrikes.Count(), 2);
    EXPECT_EQ(Airstrikes[0], first);
    EXPECT_EQ(Airstrikes[1], second);
    delete first;
    ASSERT_EQ(Airstrikes.Count(), 1);
    EXPECT_EQ(Airstrikes[0], second);
}

TEST_F(AirStrikes, TheDesignatorsControllerTakesItsTypesValuesAndStartsIdle) {
    AirstrikeClass strike(designator);
    EXPECT_EQ(strike.Designator, designator);
    EXPECT_EQ(strike.AirstrikeTeam, 3);
    EXPECT_EQ(strike.EliteAirstrikeTeam, 5);
    EXPECT_EQ(strike.AirstrikeRechargeTime, 400);
    EXPECT_EQ(strike.EliteAirstrikeRechargeTime, 200);
    EXPECT_EQ(strike.AirstrikeTeamType, planes.get());
    EXPECT_EQ(strike.EliteAirstrikeTeamType, elite_planes.get());
    EXPECT_FALSE(strike.IsInProgress);
    EXPECT_FALSE(strike.IsAttacking);
    EXPECT_EQ(strike.Target, nullptr);
    EXPECT_EQ(strike.FirstPlane, nullptr);
}

TEST_F(AirStrikes, TheIdentityAndTheChecksumShare) {
    AirstrikeClass strike(designator);
    EXPECT_EQ(int(strike.Fetch_RTTI()), 71);
    EXPECT_EQ(strike.What_Am_I(), RTTI_AIRSTRIKE);
    EXPECT_EQ(strike.Fetch_Object_Size(), int(sizeof(AirstrikeClass)));
    CLSID id{};
    EXPECT_EQ(strike.GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_AirstrikeClass);
    EXPECT_EQ(strike.GetClassID(nullptr), E_POINTER);

    CRCEngine expected;
    expected(strike.ID);
    expected(strike.Dirty);
    strike.PlanesAlive = 7;
    strike.IsInProgress = true;
    strike.EndFrame = 99;
    CRCEngine got;
    strike.Compute_CRC(got);
    EXPECT_EQ(got.Value(), expected.Value()) << "only the base part enters the checksum";
}

struct AirStrikeImages : AirStrikes, ::testing::WithParamInterface<bool> {};

// Every member comes back; the pointers only through the fix-ups of what was announced.
TEST_P(AirStrikeImages, ATripKeepsEveryMemberAndFixesThePointersUp) {
    bool const windows = GetParam();
    AirstrikeClass saved(designator);
    saved.PlanesCreated = 4;
    saved.PlanesAlive = 2;
    saved.PassCount = 1;
    saved.IsInProgress = true;
    saved.IsAttacking = true;
    saved.EndFrame = 1234;
    saved.Target = designator;
    saved.FirstPlane = designator;
    Bytes const bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return saved.Save(stream, FALSE); });

    AirstrikeClass loaded;
    testing::internal::CaptureStderr();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* stream) { return loaded.Load(stream); }), S_OK);
    EXPECT_EQ(loaded.Designator, nullptr) << "no pointer before its fix-up";
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    UnitClass* moved = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
    Swizzler.Here_I_Am(old(designator), moved);
    Swizzler.Here_I_Am(old(planes.get()), elite_planes.get());
    Swizzler.Here_I_Am(old(elite_planes.get()), planes.get());
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.AirstrikeTeam, 3);
    EXPECT_EQ(loaded.EliteAirstrikeTeam, 5);
    EXPECT_EQ(loaded.PlanesCreated, 4);
    EXPECT_EQ(loaded.PlanesAlive, 2);
    EXPECT_EQ(loaded.PassCount, 1);
    EXPECT_TRUE(loaded.IsInProgress);
    EXPECT_TRUE(loaded.IsAttacking);
    EXPECT_EQ(loaded.EndFrame, 1234);
    EXPECT_EQ(loaded.AirstrikeRechargeTime, 400);
    EXPECT_EQ(loaded.EliteAirstrikeRechargeTime, 200);
    EXPECT_EQ(loaded.Designator, moved);
    EXPECT_EQ(loaded.Target, moved);
    EXPECT_EQ(loaded.FirstPlane, moved);
    EXPECT_EQ(loaded.AirstrikeTeamType, elite_planes.get());
    EXPECT_EQ(loaded.EliteAirstrikeTeamType, planes.get());
}

INSTANTIATE_TEST_SUITE_P(Layouts, AirStrikeImages, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Counts beyond the plane walk's 101 or below 0 are brought within it; a flag byte other than 0
// or 1 reads as set.
TEST_F(AirStrikes, AnImageWithWildCountsAndFlagsLoadsWithinBounds) {
    AirstrikeClass saved(designator);
    struct Row {
        int saved;
        int loaded;
    };
    for (Row const row : {Row{-5, 0}, Row{101, 101}, Row{5000, 101}, Row{3, 3}}) {
        SCOPED_TRACE(row.saved);
        saved.PlanesAlive = row.saved;
        saved.PlanesCreated = row.saved;
        unsigned char const wild = 7;
        std::memcpy(&saved.IsAttacking, &wild, 1);
        Bytes const bytes =
            tv2test::Saved_In(false, [&](IStream* stream) { return saved.Save(stream, FALSE); });
        saved.IsAttacking = false;
        AirstrikeClass loaded;
        testing::internal::CaptureStderr();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* stream) { return loaded.Load(stream); }),
                  S_OK);
        testing::internal::GetCapturedStderr();
        tv2test::Reset_Saving();
        EXPECT_EQ(loaded.PlanesAlive, row.loaded);
        EXPECT_EQ(loaded.PlanesCreated, row.loaded);
        unsigned char byte = 0;
        std::memcpy(&byte, &loaded.IsAttacking, 1);
        EXPECT_EQ(byte, 1);
    }
}

// Cut at any byte before the image ends, a load fails and leaves nothing to fix up.
TEST_F(AirStrikes, AnImageCutAnywhereFailsCleanly) {
    AirstrikeClass saved(designator);
    saved.Target = designator;
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* stream) { return saved.Save(stream, FALSE); });
    testing::internal::CaptureStderr();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        AirstrikeClass loaded(designator);
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        ASSERT_TRUE(FAILED(tv2test::Loaded_In(part, false, [&](IStream* stream) {
            return loaded.Load(stream);
        }))) << cut;
        tv2test::Reset_Saving();
    }
    testing::internal::GetCapturedStderr();
}

// ---- the strike ----

// A controller flying three of the designator's kind as its planes, linked by hand as the
// reinforcement builder links them (the last made first), in a game under way.
struct AirStrikeFlights : AirStrikes {
    void SetUp() override {
        AirStrikes::SetUp();
        was_active = GameActive;
        GameActive = true;
        was_frame = Frame;
        strike = new AirstrikeClass(designator);
        mark = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
        other = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
    }
    void TearDown() override {
        GameActive = was_active;
        Frame = was_frame;
        AirStrikes::TearDown();
    }
    // Planes holding the given rounds, the first of the list first.
    void Fly(std::vector<int> const& rounds) {
        for (auto it = rounds.rbegin(); it != rounds.rend(); ++it) {
            UnitClass* plane = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
            plane->Ammo = *it;
            plane->Airstrike = strike;
            plane->TeamNext = strike->FirstPlane;
            strike->FirstPlane = plane;
            fleet.insert(fleet.begin(), plane);
        }
        strike->PlanesCreated = strike->PlanesAlive = int(rounds.size());
        strike->IsInProgress = true;
        strike->IsAttacking = true;
        strike->Target = mark;
    }
    bool was_active = false;
    int was_frame = 0;
    AirstrikeClass* strike = nullptr;
    UnitClass* mark = nullptr;
    UnitClass* other = nullptr;
    std::vector<UnitClass*> fleet;
};

// After a strike on the mark ended at frame 1000, the mark may be struck again from 1400 (the
// elite's 200: from 1200); another object at once. Under way, only a new object passes.
TEST_F(AirStrikeFlights, TheSameTargetWaitsForTheRechargeAnotherDoesNot) {
    strike->Target = mark;
    strike->EndFrame = 1000;
    struct Row {
        bool elite;
        int frame;
        bool again;
    };
    Row const rows[] = {{false, 1399, false}, {false, 1400, true}, {true, 1199, false}, {true, 1200, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.frame);
        designator->Veterancy.Set_Elite(row.elite);
        Frame = row.frame;
        EXPECT_EQ(strike->Can_Start_Mission(mark), row.again);
        EXPECT_TRUE(strike->Can_Start_Mission(other));
    }
    strike->IsInProgress = true;
    Frame = 0;
    EXPECT_FALSE(strike->Can_Start_Mission(mark));
    EXPECT_TRUE(strike->Can_Start_Mission(other));
}

// A loaded end frame near the top of its range still waits out the recharge (400): the sum does
// not wrap round to a frame long past.
TEST_F(AirStrikeFlights, AnEndFrameNearTheTopStillWaitsForTheRecharge) {
    strike->Target = mark;
    strike->EndFrame = 0x7FFFFE70;
    designator->Veterancy.Set_Elite(false);
    Frame = 0x7FFFFE70 + 399;
    EXPECT_FALSE(strike->Can_Start_Mission(mark));
    EXPECT_TRUE(strike->Can_Start_Mission(other));
    Frame = 0;
}

// Designating anew while the planes hold 2, 2 and 1 rounds calls the flight off: they retreat,
// keeping their rounds, as none is spent.
TEST_F(AirStrikeFlights, MixedRoundsCallTheFlightOff) {
    Fly({2, 2, 1});
    strike->StartMission(other);
    EXPECT_FALSE(strike->IsAttacking);
    EXPECT_EQ(strike->Target, nullptr);
    for (UnitClass* plane : fleet) {
        EXPECT_EQ(plane->MissionQueue, MISSION_RETREAT);
        EXPECT_EQ(plane->Target, nullptr);
    }
    EXPECT_EQ(fleet[2]->Ammo, 1);
    EXPECT_EQ(strike->PlanesAlive, 3) << "called off, the planes stay listed until they leave";
}

// With even rounds the armed planes turn onto the new object.
TEST_F(AirStrikeFlights, EvenRoundsTurnTheArmedPlanesOntoTheNewObject) {
    Fly({2, 2, 2});
    strike->IsAttacking = false;
    strike->StartMission(other);
    EXPECT_EQ(strike->Target, other);
    EXPECT_TRUE(strike->IsAttacking);
    for (UnitClass* plane : fleet) {
        EXPECT_EQ(plane->Target, other);
        EXPECT_EQ(plane->MissionQueue, MISSION_ATTACK);
    }
    // Designating the same object again changes nothing.
    for (UnitClass* plane : fleet) plane->MissionQueue = MISSION_NONE;
    strike->StartMission(other);
    for (UnitClass* plane : fleet) EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
}

// Calling off a flight in which one plane is spent leaves every plane without rounds; outside a
// game nothing happens.
TEST_F(AirStrikeFlights, CallingOffEmptiesEveryPlaneWhenOneIsSpentAndNothingOutsideAGame) {
    Fly({2, 0, 1});
    GameActive = false;
    strike->ClearTarget();
    EXPECT_EQ(strike->Target, mark);
    EXPECT_TRUE(strike->IsAttacking);
    EXPECT_EQ(fleet[0]->Ammo, 2);
    GameActive = true;
    strike->ClearTarget();
    EXPECT_EQ(strike->Target, nullptr);
    EXPECT_FALSE(strike->IsAttacking);
    for (UnitClass* plane : fleet) EXPECT_EQ(plane->Ammo, 0);
}

// Planes leave the list one by one, wherever they are in it; the last gone ends the strike at the
// frame it left.
TEST_F(AirStrikeFlights, TheLastPlaneToLeaveEndsTheStrikeAtThatFrame) {
    Fly({1, 1, 1});
    Frame = 777;
    strike->InvalidatePointer(fleet[1]);
    EXPECT_EQ(strike->PlanesAlive, 2);
    EXPECT_EQ(fleet[1]->Airstrike, nullptr);
    EXPECT_EQ(strike->FirstPlane, fleet[0]);
    EXPECT_EQ(fleet[0]->TeamNext, fleet[2]);
    EXPECT_TRUE(strike->IsInProgress);
    strike->InvalidatePointer(fleet[0]);
    Frame = 800;
    strike->InvalidatePointer(fleet[2]);
    EXPECT_EQ(strike->PlanesAlive, 0);
    EXPECT_EQ(strike->FirstPlane, nullptr);
    EXPECT_FALSE(strike->IsInProgress);
    EXPECT_FALSE(strike->IsAttacking);
    EXPECT_EQ(strike->EndFrame, 800);
    // A plane no longer listed is not taken off again.
    strike->InvalidatePointer(fleet[2]);
    EXPECT_EQ(strike->PlanesAlive, 0);
}

// The designator destroyed mid-attack: the planes are let go and retreat, the target dropped and
// the strike over. A removal of nothing changes nothing while the designator lives; without one it
// lets the flight go.
TEST_F(AirStrikeFlights, ADesignatorGoneReleasesThePlanesAndAbsentOneLetsNullReleaseThem) {
    Fly({1, 1});
    strike->InvalidatePointer(nullptr);
    EXPECT_EQ(strike->PlanesAlive, 2);
    EXPECT_EQ(strike->Target, mark);
    strike->InvalidatePointer(designator);
    EXPECT_EQ(strike->PlanesAlive, 0);
    EXPECT_EQ(strike->FirstPlane, nullptr);
    EXPECT_EQ(strike->Target, nullptr);
    EXPECT_FALSE(strike->IsInProgress);
    for (UnitClass* plane : fleet) {
        EXPECT_EQ(plane->Airstrike, nullptr);
        EXPECT_EQ(plane->TeamNext, nullptr);
        EXPECT_EQ(plane->MissionQueue, MISSION_RETREAT);
    }

    AirstrikeClass orphan(designator);
    orphan.Designator = nullptr;
    UnitClass* plane = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
    plane->Airstrike = &orphan;
    orphan.FirstPlane = plane;
    orphan.PlanesAlive = 1;
    orphan.IsInProgress = true;
    orphan.InvalidatePointer(nullptr);
    EXPECT_EQ(orphan.PlanesAlive, 0);
    EXPECT_EQ(plane->Airstrike, nullptr);
    EXPECT_FALSE(orphan.IsInProgress);
}

// A removed target of any kind is forgotten, so no controller keeps a dead one.
TEST_F(AirStrikeFlights, ARemovedVehicleTargetIsForgotten) {
    Fly({1});
    strike->InvalidatePointer(mark);
    EXPECT_EQ(strike->Target, nullptr);
    EXPECT_EQ(strike->PlanesAlive, 1);
}

// Two controllers on one building: calling off the one it answers to hands it to the last other
// controller in the list that targets it, the tint kept; a designated vehicle gets no timer and no
// pointer to the controller.
TEST_F(AirStrikeFlights, ABuildingPassesToTheLastOtherControllerThatTargetsIt) {
    BuildingTypeClass* const hut = new BuildingTypeClass("DHUT");
    hut->Strength = 500;
    BuildingClass* const building = new BuildingClass(hut, nullptr);
    Fly({1, 1});
    AirstrikeClass* const second = new AirstrikeClass(designator);
    UnitClass* plane = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
    plane->Ammo = 1;
    plane->Airstrike = second;
    second->FirstPlane = plane;
    second->PlanesAlive = 1;
    second->IsInProgress = true;
    strike->StartMission(building);
    EXPECT_EQ(building->Airstrike, strike);
    EXPECT_GT(building->AirstrikeTimer.Value(), 0);
    building->IsAirstrikeTinted = 1;
    second->StartMission(building);
    EXPECT_EQ(building->Airstrike, second);
    second->ClearTarget();
    EXPECT_EQ(building->Airstrike, strike);
    EXPECT_EQ(building->IsAirstrikeTinted, 1);
    EXPECT_EQ(strike->Target, building);
    strike->ClearTarget();
    EXPECT_EQ(building->Airstrike, nullptr);

    strike->IsInProgress = true;
    strike->StartMission(other);
    EXPECT_EQ(strike->Target, other);
    EXPECT_EQ(other->Airstrike, nullptr);
    EXPECT_EQ(other->AirstrikeTimer.Value(), 0);
    delete second;
    building->IsInLimbo = true;
    delete building;
}

// After a load: a plane list running round to an earlier plane is cut there and the count with
// it; a designator of another kind is dropped and the controller lets its flight go.
TEST_F(AirStrikeFlights, AfterALoadALoopingListIsCutAndAForeignDesignatorLetsGo) {
    Fly({1, 1, 1});
    fleet[2]->TeamNext = fleet[1];
    strike->PlanesAlive = 50;
    AirstrikeClass::Post_Load_Game();
    EXPECT_EQ(fleet[2]->TeamNext, nullptr);
    EXPECT_EQ(strike->PlanesAlive, 3);
    EXPECT_EQ(strike->Designator, designator);
    EXPECT_TRUE(strike->IsInProgress);

    strike->Designator = reinterpret_cast<TechnoClass*>(static_cast<AbstractClass*>(strike));
    AirstrikeClass::Post_Load_Game();
    EXPECT_EQ(strike->Designator, nullptr);
    EXPECT_EQ(strike->FirstPlane, nullptr);
    EXPECT_EQ(strike->PlanesAlive, 0);
    EXPECT_FALSE(strike->IsInProgress);
    for (UnitClass* plane : fleet) {
        EXPECT_EQ(plane->Airstrike, nullptr);
        EXPECT_EQ(plane->TeamNext, nullptr);
    }
}

// ---- launches with real planes ----

// The designator's own controller (made by its Init) on a 20 x 20 map whose whole area is in view,
// its planes coming in from the owner's edge.
struct AirStrikeLaunches : AirStrikes {
    void SetUp() override {
        AirStrikes::SetUp();
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 20, 20));
        was_player = PlayerPtr;
        owner = new HouseClass(nullptr);
        // Armed, or a one-way flight turns for home as soon as it starts.
        planes->Locomotor = CLSID{};
        planes->Ammo = 2;
        elite_planes->Locomotor = CLSID{};
        elite_planes->Ammo = 2;
        Rule->AirstrikeAttackVoice = 71;
        Rule->AirstrikeAbortSound = 72;
        Rule->LaserTargetColor = 3;
        Rule->ColorAdd[3] = RGBClass(10, 20, 30);
        tv2test::HeardSounds.Clear();
        caller = static_cast<UnitClass*>(designating->Create_One_Of(owner));
        mark = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
        ASSERT_TRUE(mark->Unlimbo(Coord(20 * 256 + 128, 19 * 256 + 128, 0), DirType{0, 0}));
    }
    void TearDown() override {
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        PlayerPtr = was_player;
        delete caller;
        delete owner;
        tv2test::HeardSounds.Clear();
        AirStrikes::TearDown();
    }
    int Played(int sound) const {
        int n = 0;
        for (int i = 0; i < tv2test::HeardSounds.Count(); i++) n += tv2test::HeardSounds[i].Sound == sound;
        return n;
    }
    HouseClass* was_player = nullptr;
    HouseClass* owner = nullptr;
    UnitClass* caller = nullptr;
    UnitClass* mark = nullptr;
};

// Init gives a techno whose type asks for strikes its own controller; the techno's end deletes it.
TEST_F(AirStrikeLaunches, TheDesignatorsInitMakesItsControllerAndItsEndDeletesIt) {
    ASSERT_NE(caller->Airstrike, nullptr);
    EXPECT_EQ(caller->Airstrike->Designator, caller);
    EXPECT_EQ(Airstrikes.Count(), 1);
    UnitClass* second = static_cast<UnitClass*>(designating->Create_One_Of(owner));
    EXPECT_EQ(Airstrikes.Count(), 2);
    EXPECT_EQ(plain->Create_One_Of(nullptr)->Fetch_RTTI(), RTTI_UNIT);
    EXPECT_EQ(Airstrikes.Count(), 2) << "a type without strikes makes no controller";
    delete second;
    EXPECT_EQ(Airstrikes.Count(), 1);
}

// A rookie launches AirstrikeTeam planes of AirstrikeTeamType, an elite EliteAirstrikeTeam of the
// elite type: each on the list (the last made first), attacking the mark's cell, the attack voice
// at the first plane.
TEST_F(AirStrikeLaunches, AnEliteDesignatorLaunchesTheEliteTeam) {
    struct Row {
        bool Elite;
        int Planes;
        AircraftTypeClass* Type;
    };
    Row const rows[] = {{false, 3, planes.get()}, {true, 5, elite_planes.get()}};
    AirstrikeClass* const strike = caller->Airstrike;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Elite);
        caller->Veterancy.Set_Elite(row.Elite);
        tv2test::HeardSounds.Clear();
        ASSERT_TRUE(strike->Can_Start_Mission(mark));
        strike->StartMission(mark);
        EXPECT_TRUE(strike->IsInProgress);
        EXPECT_TRUE(strike->IsAttacking);
        EXPECT_EQ(strike->PlanesCreated, row.Planes);
        EXPECT_EQ(strike->PlanesAlive, row.Planes);
        EXPECT_EQ(strike->Target, mark);
        ASSERT_EQ(Aircraft.Count(), row.Planes);
        int listed = 0;
        for (FootClass* plane = strike->FirstPlane; plane != nullptr; plane = plane->TeamNext) {
            EXPECT_EQ(plane, Aircraft[row.Planes - 1 - listed]) << "the last made heads the list";
            EXPECT_EQ(plane->Techno_Type_Class(), row.Type);
            EXPECT_EQ(plane->Airstrike, strike);
            EXPECT_EQ(plane->House, owner);
            EXPECT_EQ(plane->Mission, MISSION_ATTACK);
            EXPECT_EQ(plane->Target, &Map[Cell(20, 19)]);
            EXPECT_TRUE(plane->IsScriptedFlight);
            EXPECT_TRUE(plane->IsOnMap);
            ++listed;
        }
        EXPECT_EQ(listed, row.Planes);
        ASSERT_EQ(Played(71), 1);
        EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(strike->FirstPlane->Center_Coord()));
        // The planes gone, the strike ends.
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        EXPECT_FALSE(strike->IsInProgress);
        EXPECT_EQ(strike->PlanesAlive, 0);
        EXPECT_EQ(strike->FirstPlane, nullptr);
        strike->Target = nullptr;
    }
}

// A designated building is tinted in the laser target colour, timed and pointed at its controller.
TEST_F(AirStrikeLaunches, ADesignatedBuildingIsTintedAndTimed) {
    BuildingTypeClass* const hut = new BuildingTypeClass("LHUT");
    hut->Strength = 500;
    BuildingClass* const building = new BuildingClass(hut, nullptr);
    building->Strength = 500;
    AirstrikeClass* const strike = caller->Airstrike;
    strike->StartMission(building);
    EXPECT_EQ(strike->Target, building);
    EXPECT_EQ(building->Airstrike, strike);
    EXPECT_EQ(building->AirstrikeTimer.Value(), 100000);
    EXPECT_EQ(building->IsAirstrikeTinted, 1);
    EXPECT_EQ(building->AirstrikeTintColor[0], 10);
    EXPECT_EQ(building->AirstrikeTintColor[1], 20);
    EXPECT_EQ(building->AirstrikeTintColor[2], 30);
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
    delete building;
    EXPECT_EQ(strike->Target, nullptr) << "a deleted mark is forgotten";
}

// The designator removed mid-attack: its flight is let go and retreats; only a player's designator
// plays the abort sound at the first plane.
TEST_F(AirStrikeLaunches, ARemovedDesignatorLetsItsFlightGoTheComputerSilently) {
    for (bool player : {false, true}) {
        SCOPED_TRACE(player);
        PlayerPtr = player ? owner : nullptr;
        owner->PlayerControl = player;
        if (caller == nullptr) caller = static_cast<UnitClass*>(designating->Create_One_Of(owner));
        AirstrikeClass* const strike = caller->Airstrike;
        ASSERT_NE(strike, nullptr);
        strike->StartMission(mark);
        ASSERT_EQ(Aircraft.Count(), 3);
        Coord const first = strike->FirstPlane->Center_Coord();
        tv2test::HeardSounds.Clear();
        testing::internal::CaptureStderr();
        Detach_This_From_All(caller, true);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Played(72), player ? 1 : 0);
        EXPECT_EQ(said.find("standin:"), std::string::npos) << said;
        if (player) {
            EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(first));
        }
        EXPECT_EQ(strike->FirstPlane, nullptr);
        EXPECT_EQ(strike->PlanesAlive, 0);
        EXPECT_EQ(strike->Target, nullptr);
        EXPECT_FALSE(strike->IsInProgress);
        for (int i = 0; i < Aircraft.Count(); i++) {
            EXPECT_EQ(Aircraft[i]->Airstrike, nullptr);
            EXPECT_EQ(Aircraft[i]->TeamNext, nullptr);
            EXPECT_EQ(Aircraft[i]->MissionQueue, MISSION_RETREAT);
        }
        delete caller;
        caller = nullptr;
        EXPECT_EQ(Airstrikes.Count(), 0) << "the designator's end deletes its controller";
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
    }
}

// A launch that makes no plane (here: no plane type) leaves the controller idle rather than in
// progress forever.
TEST_F(AirStrikeFlights, ALaunchThatMakesNoPlaneLeavesTheControllerIdle) {
    strike->AirstrikeTeamType = strike->EliteAirstrikeTeamType = nullptr;
    testing::internal::CaptureStderr();
    strike->StartMission(mark);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(strike->IsInProgress);
    EXPECT_FALSE(strike->IsAttacking);
    EXPECT_EQ(strike->PlanesAlive, 0);
    EXPECT_EQ(strike->Target, nullptr);
    EXPECT_NE(said.find("airstrike: the launch made no plane"), std::string::npos);
}

// Seeded sequences of designations, retargets, plane losses and shots, designator removals and
// frames, each state compared with the python3 model of the controller after every operation.
TEST_F(AirStrikeFlights, SeededSequencesFollowThePythonModel) {
    std::mt19937 random(20261220);
    std::string input;
    std::vector<std::string> states;
    char const* const names = "abc";
    for (int seq = 0; seq < 500; ++seq) {
        input += "seq\n";
        Frame = 0;
        AirstrikeClass* controller = new AirstrikeClass(designator);
        // The model's launches make no plane: its flights are made by hand ("fly").
        controller->AirstrikeTeamType = controller->EliteAirstrikeTeamType = nullptr;
        designator->Veterancy.Set_Elite(false);
        UnitClass* objects[3];
        for (UnitClass*& object : objects) object = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
        std::vector<UnitClass*> made;
        auto const listed = [&](unsigned index) -> FootClass* {
            FootClass* plane = controller->FirstPlane;
            for (unsigned i = 0; plane != nullptr && i < index; ++i) plane = plane->TeamNext;
            return plane;
        };
        for (int step = 0; step < 12; ++step) {
            int const pick = int(random() % 10);
            int const which = int(random() % 3);
            std::string op;
            if (pick == 0 && !controller->IsInProgress && controller->Designator != nullptr) {
                int const count = 1 + int(random() % 3);
                op = std::string("fly ") + names[which];
                std::vector<int> rounds;
                for (int i = 0; i < count; ++i) rounds.push_back(int(random() % 3));
                for (int r : rounds) op += " " + std::to_string(r);
                for (auto it = rounds.rbegin(); it != rounds.rend(); ++it) {
                    UnitClass* plane = static_cast<UnitClass*>(plain->Create_One_Of(nullptr));
                    made.push_back(plane);
                    plane->Ammo = *it;
                    plane->Airstrike = controller;
                    plane->TeamNext = controller->FirstPlane;
                    controller->FirstPlane = plane;
                }
                controller->PlanesCreated = controller->PlanesAlive = count;
                controller->IsInProgress = controller->IsAttacking = true;
                controller->Target = objects[which];
            } else if (pick <= 2) {
                op = std::string("designate ") + names[which];
                testing::internal::CaptureStderr();
                if (controller->Can_Start_Mission(objects[which])) controller->StartMission(objects[which]);
                testing::internal::GetCapturedStderr();
            } else if (pick == 3) {
                op = "retarget";
                controller->ClearTarget();
            } else if (pick == 4) {
                op = "kill " + std::to_string(which);
                if (FootClass* plane = listed(unsigned(which))) controller->InvalidatePointer(plane);
            } else if (pick == 5) {
                op = "spend " + std::to_string(which);
                if (FootClass* plane = listed(unsigned(which)); plane != nullptr && plane->Ammo > 0)
                    --plane->Ammo;
            } else if (pick == 6 && random() % 4 == 0) {
                op = "drop";
                if (controller->Designator != nullptr) controller->InvalidatePointer(designator);
            } else if (pick == 6) {
                op = "null";
                controller->InvalidatePointer(nullptr);
            } else if (pick == 7) {
                op = std::string("remove ") + names[which];
                controller->InvalidatePointer(objects[which]);
            } else if (pick == 8) {
                bool const elite = random() % 2 == 0;
                op = std::string("elite ") + (elite ? "1" : "0");
                designator->Veterancy.Set_Elite(elite);
            } else {
                int const frames = int(random() % 300);
                op = "wait " + std::to_string(frames);
                Frame += frames;
            }
            input += op + "\n";
            std::string state;
            int target = -1;
            for (int i = 0; i < 3; ++i)
                if (controller->Target == objects[i]) target = i;
            state += target < 0 ? std::string("-") : std::string(1, names[target]);
            state += " " + std::to_string(int(controller->IsInProgress)) + " " +
                     std::to_string(int(controller->IsAttacking)) + " " +
                     std::to_string(controller->PlanesAlive) + " " + std::to_string(controller->EndFrame);
            for (UnitClass* object : objects)
                state += " " + std::to_string(int(controller->Can_Start_Mission(object)));
            for (FootClass* plane = controller->FirstPlane; plane != nullptr; plane = plane->TeamNext)
                state += " " + std::to_string(plane->Ammo);
            states.push_back(state + "  <- " + op);
        }
        delete controller;
        for (UnitClass* plane : made) delete plane;
        for (UnitClass* object : objects) delete object;
    }
    tv2test::TempDir dir;
    std::string const file = dir.write("airstrikes.txt", input);
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", AIRSTRIKE_MODEL, file});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream out(run.output);
    size_t index = 0;
    for (std::string line; std::getline(out, line); ++index) {
        ASSERT_LT(index, states.size());
        std::string const& engine = states[index];
        ASSERT_EQ(engine.substr(0, engine.find("  <- ")), line) << "operation " << index << ": " << engine;
    }
    EXPECT_EQ(index, states.size());
}

#endif

} // namespace
