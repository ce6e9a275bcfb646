// One-way flights: a paradrop plane's passes over its drop point, the parachute drop of one
// passenger beside its path, a transport letting its passengers out on the ground, and the spy
// plane's photographs and its way out across the map. Values are worked by hand from the rules
// each routine follows.
#include <gtest/gtest.h>

#include <vector>

#include "combat/weapon.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/units/units_test_support.h"

namespace aircraft_paradrop_test {

constexpr int ORIGIN = 15;
#if TV2_EDITION_QM
constexpr MissionType MISSION_SPYPLANE_APPROACH = MissionType(30);
constexpr MissionType MISSION_SPYPLANE_OVERFLY = MissionType(31);
#endif

Cell C(int x, int y) {
    return Cell(short(x + ORIGIN), short(y + ORIGIN));
}

Coord Centre(int x, int y) {
    return Coord((x + ORIGIN) * 256 + 128, (y + ORIGIN) * 256 + 128, 0);
}

// A soldier the ground may be told to refuse.
class Jumper : public InfantryClass {
public:
    Jumper(InfantryTypeClass* type, HouseClass* house) : InfantryClass(type, house) {}
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override {
        if (Refused) return MOVE_NO;
        return InfantryClass::Can_Enter_Cell(cell, facing, level, from, check);
    }
    bool Refused = false;
};

struct Paradrops : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        }
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Plane = new AircraftTypeClass("DDROP");
        Plane->Strength = 300;
        Plane->FlightLevel = 600;
        Plane->Speed = 20;
        Plane->Passengers = 8;
        Plane->Locomotor = LocomotionClass::CLSIDs::Fly;
        Trooper = new InfantryTypeClass("DTROOP");
        Trooper->Strength = 100;
        ASSERT_EQ(FlyLocomotionClass::Register(&Cookie), S_OK);
        Country = new HouseTypeClass("Ownland");
        Own = new HouseClass(Country);
        Own->IsHuman = true;
        PlayerPtr = Own;
        Rule->ParadropRadius = 1024;
        Rule->SpyPlaneCameraFrames = 7;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        scenario.Stop();
        CoRevokeClassObject(Cookie);
        UnitsWorld::TearDown();
    }
    // A plane facing north in the air over (10, 10) with `load` soldiers aboard, as many loads to
    // drop, flying the paradrop overfly at the centre of its own cell.
    AircraftClass* Loaded(int load) {
        AircraftClass* plane = new AircraftClass(Plane, Own);
        EXPECT_TRUE(plane->Unlimbo(Centre(10, 10), DirType{0, 0}));
        plane->Set_Height_AGL(600);
        for (int i = 0; i < load; ++i) {
            Jumper* jumper = new Jumper(Trooper, Own);
            plane->Cargo.Attach(jumper);
        }
        plane->Ammo = load;
        plane->IsCargoFlight = true;
        plane->Mission = MISSION_PARADROP_OVERFLY;
        plane->MissionQueue = MISSION_NONE;
        plane->Target = &Map[C(10, 10)];
        plane->Destination = &Map[C(10, 10)];
        return plane;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    AircraftTypeClass* Plane = nullptr;
    InfantryTypeClass* Trooper = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
};

// ---- the drop ----

// Four loads aboard: the first falls on the side of facing - 0x3fff (count 3, odd: 127 leptons
// west of a plane facing north, still its own cell) and the next on facing + 0x3fff (count 2,
// even: 128 leptons east, the next cell); one a call, each renewing the five passes
// and leaving the plane free to drop again at once.
TEST_F(Paradrops, OnePassengerACallFallsOnAlternateSidesOfThePath) {
    AircraftClass* plane = Loaded(4);
    struct Row {
        int ammo;
        int aboard;
        Cell landing;
    };
    Row const rows[] = {{3, 3, C(10, 10)}, {2, 2, C(11, 10)}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.ammo);
        plane->DropPassesLeft = 2;
        plane->RearmTimer = 50;
        FootClass* const next = plane->Cargo.Attached_Object();
        EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
        EXPECT_EQ(plane->Ammo, row.ammo);
        EXPECT_EQ(plane->Cargo.How_Many(), row.aboard);
        EXPECT_FALSE(next->IsInLimbo);
        EXPECT_TRUE(next->IsFalling);
        EXPECT_EQ(next->LastFlightCell, row.landing);
        EXPECT_EQ(plane->DropPassesLeft, 5);
        EXPECT_EQ(plane->RearmTimer.Value(), 0);
        EXPECT_TRUE(plane->IsLocked);
    }
}

// A passenger the drop point refuses stays aboard, hidden, with the count as it was; five frames
// later, the ground open again, it falls.
TEST_F(Paradrops, APassengerTheGroundRefusesStaysAboardAndFallsOnTheNextTry) {
    AircraftClass* plane = Loaded(1);
    Jumper* const jumper = static_cast<Jumper*>(plane->Cargo.Attached_Object());
    jumper->Refused = true;
    plane->DropPassesLeft = 3;
    EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
    EXPECT_EQ(plane->Cargo.How_Many(), 1);
    EXPECT_EQ(plane->Cargo.Attached_Object(), jumper);
    EXPECT_EQ(plane->Ammo, 1);
    EXPECT_TRUE(jumper->IsInLimbo);
    EXPECT_EQ(plane->DropPassesLeft, 3);
    jumper->Refused = false;
    EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
    EXPECT_EQ(plane->Cargo.How_Many(), 0);
    EXPECT_EQ(plane->Ammo, 0);
    EXPECT_FALSE(jumper->IsInLimbo);
}

// Water refuses a soldier (its foot cost there is none): the plane over the sea keeps its load.
TEST_F(Paradrops, ASoldierIsNotDroppedIntoTheSea) {
    AircraftClass* plane = Loaded(2);
    float const cost = Ground[LAND_WATER].Cost[SPEED_FOOT];
    Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
    Map[C(10, 10)].Land = LAND_WATER;
    Map[C(11, 10)].Land = LAND_WATER;
    EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
    EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
    Ground[LAND_WATER].Cost[SPEED_FOOT] = cost;
    EXPECT_EQ(plane->Cargo.How_Many(), 2);
    EXPECT_EQ(plane->Ammo, 2);
}

// A plane that would fire drops its load instead, one passenger a shot.
TEST_F(Paradrops, ALoadedPlaneDropsWhereItWouldFire) {
    AircraftClass* plane = Loaded(2);
    EXPECT_EQ(plane->Fire_At(&Map[C(10, 10)], 0), nullptr);
    EXPECT_EQ(plane->Cargo.How_Many(), 1);
    EXPECT_EQ(plane->Ammo, 1);
}

// Saved between two drops and loaded, the plane drops the rest on the sides its count gives: after
// the first (count 2, even: east), the next (count 1, odd) in its own cell, the last (count 0,
// even) east again.
TEST_F(Paradrops, APlaneSavedBetweenDropsDropsTheRestOnTheSameSides) {
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        AircraftClass* plane = Loaded(3);
        plane->Paradrop_Cargo();
        ASSERT_EQ(plane->Cargo.How_Many(), 2);
        std::vector<FootClass*> rest = {plane->Cargo.Attached_Object(),
                                        static_cast<FootClass*>(plane->Cargo.Attached_Object()->NextObject)};
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return plane->Save(s, FALSE); });
        AircraftClass* copy = new AircraftClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return copy->Load(s); }), S_OK);
        auto const old = [&](void const* pointer) {
            return windows ? LONGLONG(tv2port::pointer_id(pointer))
                           : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
        };
        Swizzler.Here_I_Am(old(plane), copy);
        Swizzler.Here_I_Am(old(Plane), Plane);
        Swizzler.Here_I_Am(old(Own), Own);
        for (FootClass* passenger : rest) Swizzler.Here_I_Am(old(passenger), passenger);
        Swizzler.Process_Tables();
        tv2test::Reset_Saving();
        // The passengers now belong to the copy alone.
        plane->Cargo.FirstPassenger = nullptr;
        plane->Cargo.PassengerCount = 0;
        EXPECT_EQ(copy->Ammo, 2);
        EXPECT_EQ(copy->DropPassesLeft, 5);
        ASSERT_EQ(copy->Cargo.How_Many(), 2);
        EXPECT_EQ(copy->Cargo.Attached_Object(), rest[0]);
        copy->Paradrop_Cargo();
        EXPECT_EQ(rest[0]->LastFlightCell, C(10, 10));
        copy->Paradrop_Cargo();
        EXPECT_EQ(rest[1]->LastFlightCell, C(11, 10));
        EXPECT_EQ(copy->Ammo, 0);
        EXPECT_EQ(copy->Cargo.How_Many(), 0);
        copy->Limbo();
        delete copy;
        plane->Limbo();
        delete plane;
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    }
}

// ---- the passes ----

// Without a target, or with nothing left aboard, the overfly gives up and retreats unlocked.
TEST_F(Paradrops, AnOverflyWithoutTargetOrLoadRetreats) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        AircraftClass* plane = Loaded(empty ? 0 : 2);
        if (!empty) plane->Target = nullptr;
        EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
        EXPECT_FALSE(plane->IsLocked);
        EXPECT_EQ(plane->Target, nullptr);
        EXPECT_EQ(plane->Destination, nullptr);
        EXPECT_EQ(plane->MissionQueue, MISSION_RETREAT);
        EXPECT_EQ(plane->Cargo.How_Many(), empty ? 0 : 2);
    }
}

// The approach: no target retreats; a target without a destination becomes it; within the radius
// (1024) the overfly is queued and a pass spent; farther away nothing changes.
TEST_F(Paradrops, TheApproachFliesAtTheTargetAndStartsAPassWithinTheRadius) {
    AircraftClass* plane = Loaded(2);
    plane->Mission = MISSION_PARADROP_APPROACH;
    plane->Target = nullptr;
    EXPECT_EQ(plane->Do_MISSION_PARADROP_APPROACH(), 3);
    EXPECT_EQ(plane->Destination, nullptr);
    EXPECT_EQ(plane->MissionQueue, MISSION_RETREAT);

    plane->MissionQueue = MISSION_NONE;
    plane->Target = &Map[C(14, 10)];
    EXPECT_EQ(plane->Do_MISSION_PARADROP_APPROACH(), 3);
    EXPECT_EQ(plane->Destination, &Map[C(14, 10)]);
    EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
    // 4 cells: 1024 leptons, at the radius.
    EXPECT_EQ(plane->Do_MISSION_PARADROP_APPROACH(), 3);
    EXPECT_EQ(plane->MissionQueue, MISSION_PARADROP_OVERFLY);
    EXPECT_EQ(plane->DropPassesLeft, 4);

    plane->MissionQueue = MISSION_NONE;
    plane->Target = &Map[C(15, 10)];
    plane->Destination = plane->Target;
    EXPECT_EQ(plane->Do_MISSION_PARADROP_APPROACH(), 3);
    EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
    EXPECT_EQ(plane->DropPassesLeft, 4);
}

// Passing beyond the radius with passengers aboard brings the plane back, five passes in all when
// nothing drops; then it gives up and retreats.
TEST_F(Paradrops, APlaneThatOvershootsComesBackForFivePasses) {
    AircraftClass* plane = Loaded(2);
    for (Jumper* jumper = static_cast<Jumper*>(plane->Cargo.Attached_Object()); jumper != nullptr;
         jumper = static_cast<Jumper*>(jumper->NextObject)) {
        jumper->Refused = true;
    }
    CellClass* const near = &Map[C(12, 10)];
    CellClass* const far = &Map[C(20, 10)];
    for (int pass = 1; pass <= 5; ++pass) {
        SCOPED_TRACE(pass);
        plane->Mission = MISSION_PARADROP_APPROACH;
        plane->MissionQueue = MISSION_NONE;
        plane->Target = near;
        plane->Destination = near;
        plane->Do_MISSION_PARADROP_APPROACH();
        EXPECT_EQ(plane->MissionQueue, MISSION_PARADROP_OVERFLY);
        EXPECT_EQ(plane->DropPassesLeft, 5 - pass);
        plane->Mission = MISSION_PARADROP_OVERFLY;
        plane->MissionQueue = MISSION_NONE;
        plane->Target = far;
        EXPECT_EQ(plane->Do_MISSION_PARADROP_OVERFLY(), 5);
        EXPECT_FALSE(plane->IsLocked);
        EXPECT_EQ(plane->MissionQueue, pass < 5 ? MISSION_PARADROP_APPROACH : MISSION_RETREAT);
        EXPECT_EQ(plane->Target, pass < 5 ? far : nullptr);
    }
    EXPECT_EQ(plane->Cargo.How_Many(), 2);
}

// A transport standing on the ground, still, with nowhere to go, lets its passengers out.
TEST_F(Paradrops, ATransportOnTheGroundWithoutADestinationUnloads) {
    AircraftClass* plane = Loaded(1);
    plane->Set_Height_AGL(0);
    plane->Set_Speed(0.0);
    plane->Destination = nullptr;
    plane->Mission = MISSION_UNLOAD;
    plane->MissionStep = 0;
    plane->Do_MISSION_UNLOAD();
    EXPECT_EQ(plane->MissionStep, 3);
}

#if TV2_EDITION_QM
// ---- the spy plane ----

struct SpyPlanes : Paradrops {
    void SetUp() override {
        Paradrops::SetUp();
        Camera = WeaponTypeClass::Find_Or_Make("DCAMERA");
        Camera->Range = 2048;
        Camera->Damage = 6;
        Plane->GetWeapon(0).WeaponType = Camera;
    }
    AircraftClass* Spy(int target_x) {
        AircraftClass* plane = Loaded(0);
        plane->Mission = MISSION_SPYPLANE_APPROACH;
        plane->Target = &Map[C(target_x, 10)];
        plane->Destination = plane->Target;
        return plane;
    }
    // The off-map cell that a flight on the given edge leaves by.
    Cell Edge(AircraftClass const* plane, int edge) {
        return Map.Calculated_Cell(SourceType(edge), CELL_NONE, plane->Get_Cell(), SPEED_WINGED, true,
                                   MZONE_NORMAL);
    }
    WeaponTypeClass* Camera = nullptr;
};

// Far from the target the camera waits; within its range (2048) it photographs: the sight is the
// camera's Damage; within 768 the overfly is queued, locked, heading off by the edge opposite the
// owner's (the expansion's: opposite the edge nearest its base, whatever its own edge says).
TEST_F(SpyPlanes, TheApproachPhotographsInRangeAndTurnsForTheFarEdgeOverTheTarget) {
    Own->Static.Edge = 0;
#if TV2_EDITION_QM
    Own->Static.Edge = 3;
    Own->NearestEdge = 0;
#endif
    AircraftClass* plane = Spy(19);
    EXPECT_EQ(plane->Do_MISSION_SPYPLANE_APPROACH(), 7);
    EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
    EXPECT_FALSE(plane->IsLocked);

    plane->Target = &Map[C(16, 10)];
    plane->Destination = plane->Target;
    EXPECT_EQ(plane->Do_MISSION_SPYPLANE_APPROACH(), 7);
    EXPECT_EQ(plane->LastSightRange, 6);
    EXPECT_EQ(plane->MissionQueue, MISSION_NONE);

    plane->Target = &Map[C(13, 10)];
    plane->Destination = plane->Target;
    EXPECT_EQ(plane->Do_MISSION_SPYPLANE_APPROACH(), 7);
    EXPECT_EQ(plane->MissionQueue, MISSION_SPYPLANE_OVERFLY);
    EXPECT_TRUE(plane->IsLocked);
    Cell const far = Edge(plane, 2);
    ASSERT_NE(far, CELL_NONE);
    ASSERT_NE(plane->Destination, nullptr);
    EXPECT_EQ(Map[plane->Destination->Center_Coord()].CellID, far);
}

// A spy plane whose target is gone queues the overfly at once and heads for the far edge, each
// owner's edge turned to its opposite: 0 to 2, 1 to 3, 2 to 0, 3 to 1.
TEST_F(SpyPlanes, LosingTheTargetSendsThePlaneOutByTheOppositeEdge) {
    int const opposite[4] = {2, 3, 0, 1};
    for (int edge = 0; edge < 4; ++edge) {
        SCOPED_TRACE(edge);
        Own->Static.Edge = edge;
#if TV2_EDITION_QM
        Own->NearestEdge = edge;
#endif
        AircraftClass* plane = Spy(19);
        plane->Target = nullptr;
        EXPECT_EQ(plane->Do_MISSION_SPYPLANE_APPROACH(), 7);
        EXPECT_EQ(plane->MissionQueue, MISSION_SPYPLANE_OVERFLY);
        EXPECT_TRUE(plane->IsLocked);
        Cell const far = Edge(plane, opposite[edge]);
        if (far == CELL_NONE) continue;
        ASSERT_NE(plane->Destination, nullptr);
        EXPECT_EQ(Map[plane->Destination->Center_Coord()].CellID, far);
    }
}

// The overfly keeps its course while it has one, takes the far edge when it has none, and always
// answers 3.
TEST_F(SpyPlanes, TheOverflyTakesTheFarEdgeOnlyWithoutACourse) {
    Own->Static.Edge = 1;
#if TV2_EDITION_QM
    Own->NearestEdge = 1;
#endif
    AircraftClass* plane = Spy(12);
    plane->Mission = MISSION_SPYPLANE_OVERFLY;
    EXPECT_EQ(plane->Do_MISSION_SPYPLANE_OVERFLY(), 3);
    EXPECT_EQ(plane->Destination, &Map[C(12, 10)]);
    plane->Destination = nullptr;
    EXPECT_EQ(plane->Do_MISSION_SPYPLANE_OVERFLY(), 3);
    Cell const far = Edge(plane, 3);
    if (far != CELL_NONE) {
        ASSERT_NE(plane->Destination, nullptr);
        EXPECT_EQ(Map[plane->Destination->Center_Coord()].CellID, far);
    }
}
#endif

} // namespace aircraft_paradrop_test
