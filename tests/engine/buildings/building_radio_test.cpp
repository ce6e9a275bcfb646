// Buildings on the radio: where each kind of user parks, the answers to entry, docking, unload
// and arrival, and the nearest repair depot for a unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace building_radio_test {

// Sends radio messages to buildings and checks their answers, the places where users park and the
// missions that follow. Ask hands a message straight to a building's Receive_Message, while
// Transmit_Message goes through the sender and is how tests make and end contacts. The fixture's
// Stand and Put set Location and the limbo flag by hand instead of placing objects on the map, so
// positions are exact and no cell is marked. The last test mixes these messages at random and
// checks after each one that contacts agree on both sides.
int const ROGER = 1;
int const HELLO = 2;
int const CLEAR = 8;
// NO is a spoken refusal. Several tests expect 0 instead, which is neither NO nor ROGER: the
// building gave no answer.
int const NO = 10;
int const DOCK_REQUEST = 14;
int const CAN_ENTER = 15;
int const CAN_UNLOAD = 16;
int const ARRIVED = 21;
int const GO_AWAY = 23;
int const ON_ME = 35;

// A soldier that leaves its contact when sent away, as a soldier walking off would.
struct Leaving : InfantryClass {
    using InfantryClass::InfantryClass;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == GO_AWAY) {
            GoneAway++;
            // Signs off before answering, so the building's slot is already free when its call to
            // this soldier returns. The cast holds only while GO_AWAY comes from buildings, as it
            // does in these tests.
            Transmit_Message(RADIO_SIGN_OFF, static_cast<BuildingClass*>(from));
            return ROGER;
        }
        return InfantryClass::Receive_Message(from, message, parameter);
    }
    int GoneAway = 0;
};

// A vehicle that says whether it stands on the building asking.
struct Standing : UnitClass {
    using UnitClass::UnitClass;
    // Answers only the ON_ME question itself and leaves every other message to UnitClass. Asked
    // counts how often the building put the question.
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == ON_ME) {
            Asked++;
            return OnIt ? ROGER : NO;
        }
        return UnitClass::Receive_Message(from, message, parameter);
    }
    bool OnIt = false;
    int Asked = 0;
};

// The parameter starts at 0 and is dropped on return, so anything a building writes into it is
// lost. Tests that need the parameter call Receive_Message themselves.
int Ask(TechnoClass* from, BuildingClass* to, int message) {
    long parameter = 0;
    return to->Receive_Message(from, message, parameter);
}

// Own and Rival are never allied here, and the tests about refusing another house's unit depend on
// that.
struct BuildingRadio : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Tank = new UnitTypeClass("RTANK");
        Tank->Strength = 300;
        Tank->Owner = -1;
        Harv = new UnitTypeClass("RHARV");
        Harv->Strength = 300;
        Harv->Harvester = true;
        Harv->Owner = -1;
        Soldier = new InfantryTypeClass("RGI");
        Soldier->Strength = 100;
        Soldier->Owner = -1;
        Plane = new AircraftTypeClass("RPLANE");
        Plane->Strength = 100;
        Plane->Owner = -1;
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        Rival = new HouseClass(new HouseTypeClass("Rivalland"));
        Frame = 100;
    }
    // Objects go before the houses that own them, and deferred deletions are worked off before the
    // houses are deleted. Each loop ends only because a destructor removes its object from the
    // list.
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        Process_Deferred_Deletion();
        delete Own;
        delete Rival;
        PlayerPtr = nullptr;
        ScenarioInit = 0;
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    // Sets the fields directly instead of reading rules text. The type is looked up by id first,
    // so a repeated id would bring back the flags of an earlier use; the tests therefore give each
    // type its own id, and loops number theirs.
    static BuildingTypeClass* Type(char const* id, BSizeType size) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 500;
        type->Owner = -1;
        type->Foundation = size;
        return type;
    }
    // A building of the house whose coordinate is the centre of cell (x, y), off the map's cells.
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        // Cell 10 gives 10 * 256 + 128 = 2688, the centre of the corner cell and not of the whole
        // foundation.
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        // Unlimbo is not called here, so the building is entered in the house's list by hand.
        house->Buildings.Add(building);
        return building;
    }
    // T is named by the caller and K follows from the type argument, so the same helper can place
    // a Leaving or a Standing as well as the plain classes.
    template <class T, class K> T* Put(K* type, HouseClass* house, Coord const& at) {
        T* thing = new T(type, house);
        thing->Location = at;
        thing->IsInLimbo = false;
        return thing;
    }

    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Harv = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    AircraftTypeClass* Plane = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
};

// ---- where users park ----

TEST_F(BuildingRadio, TheCentreAndTheTargetPointFollowTheFoundation) {
    struct Case {
        BSizeType size;
        int dx, dy;
    };
    // The centre moves half a cell, 128 leptons, for each cell beyond the first: a foundation of 4
    // by 2 gives 3 * 128 = 384 and 1 * 128 = 128.
    Case const cases[] = {{BSIZE_11, 0, 0},     {BSIZE_21, 128, 0},   {BSIZE_12, 0, 128},
                          {BSIZE_22, 128, 128}, {BSIZE_33, 256, 256}, {BSIZE_42, 384, 128}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "RSIZE%d", n++);
        BuildingTypeClass* type = Type(id, c.size);
        // Different amounts and signs on the three axes would expose a swapped or dropped one. The
        // offset counts from the centre, not from Location: for the 2 by 2 case the centre is
        // (2816, 3328) and the target (2826, 3308).
        type->TargetCoordOffset = Coord(10, -20, 30);
        BuildingClass* b = Stand(type, Own, 10, 12);
        Coord const centre = b->Center_Coord();
        EXPECT_EQ(centre.X, 10 * 256 + 128 + c.dx) << id;
        EXPECT_EQ(centre.Y, 12 * 256 + 128 + c.dy) << id;
        Coord const target = b->Target_Coord();
        EXPECT_EQ(target.X, centre.X + 10) << id;
        EXPECT_EQ(target.Y, centre.Y - 20) << id;
        EXPECT_EQ(target.Z, centre.Z + 30) << id;
    }
}

TEST_F(BuildingRadio, ARefineryDocksEastOfItsCentreAndAWeederOnItsCellTwoOne) {
    BuildingTypeClass* refn = Type("RREFN", BSIZE_33);
    refn->Refinery = true;
    BuildingClass* r = Stand(refn, Own, 10, 10);
    // The centre of this 3 by 3 building is (2944, 2944) and the dock is 128 leptons east of it,
    // at (3072, 2944). Passing null shows that the dock does not depend on who asks.
    EXPECT_EQ(r->Docking_Coord(nullptr), Coord(10 * 256 + 128 + 256 + 128, 10 * 256 + 128 + 256, 0));
    BuildingTypeClass* weed = Type("RWEED", BSIZE_33);
    weed->Weeder = true;
    BuildingClass* w = Stand(weed, Own, 20, 20);
    // Raised off the ground to show that the dock takes its height from the building.
    w->Location.Z = 208;
    // Cell (20, 20) plus (2, 1) is cell (22, 21), whose centre is (5760, 5504).
    EXPECT_EQ(w->Docking_Coord(nullptr), Coord(22 * 256 + 128, 21 * 256 + 128, 208));
    // Neither goes to its dock when heading for it: both aim at the centre.
    UnitClass* h = Put<UnitClass>(Harv, Own, Coord(0, 0, 0));
    EXPECT_EQ(r->Destination_Coord(h), r->Center_Coord());
    EXPECT_EQ(w->Destination_Coord(h), w->Center_Coord());
}

TEST_F(BuildingRadio, EachLinkedAircraftHasItsOwnPadDockAndAnUnlinkedOneTheCentre) {
    struct Case {
        int docks;
        int offsets;
        // The docks of the aircraft in slots 0 and 1 and of an unlinked one, as offsets from the
        // centre; -1 for the centre.
        int first, second, unlinked;
    };
    // The rows vary the number of docks against the offsets read. With several docks the slot an
    // aircraft is linked in picks its offset and a stranger gets the centre; with none, all get
    // the centre.
    Case const cases[] = {
        {2, 2, 0, 1, -1},
        // One dock: everyone parks at offset 0, linked or not.
        {1, 1, 0, 0, 0},
        {0, 0, -1, -1, -1},
        // Three docks but two offsets read: the third slot's is the centre.
        {3, 2, 0, 1, -1},
    };
    TPoint3D<int> const offsets[] = {{-64, 32, 0}, {96, -48, 16}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "RPAD%d", n++);
        BuildingTypeClass* type = Type(id, BSIZE_22);
        type->Helipad = true;
        type->NumberOfDocks = c.docks;
        type->DockingOffsets.Clear();
        type->DockingOffsets.Resize(c.offsets);
        for (int i = 0; i < c.offsets; i++) type->DockingOffsets[i] = offsets[i];
        BuildingClass* pad = Stand(type, Own, 30, 30);
        // At least one slot is kept even for a pad without docks, so that the first aircraft can
        // still be linked.
        pad->SetLinkCount(c.docks < 1 ? 1 : c.docks);
        AircraftClass* a = Put<AircraftClass>(Plane, Own, Coord(0, 0, 0));
        AircraftClass* b = Put<AircraftClass>(Plane, Own, Coord(0, 0, 0));
        AircraftClass* stranger = Put<AircraftClass>(Plane, Own, Coord(0, 0, 0));
        pad->Links[0] = a;
        if (pad->Links.Length() > 1) pad->Links[1] = b;
        Coord const centre = pad->Center_Coord();
        // Turns a dock number from the table into a coordinate. Dock 0 is 64 leptons west and 32
        // south of the centre; -1 is the centre itself.
        auto at = [&](int dock) {
            if (dock < 0) return centre;
            return Coord(centre.X + offsets[dock].X, centre.Y + offsets[dock].Y, centre.Z + offsets[dock].Z);
        };
        EXPECT_EQ(pad->Docking_Coord(a), at(c.first)) << id;
        if (pad->Links.Length() > 1) {
            EXPECT_EQ(pad->Docking_Coord(b), at(c.second)) << id;
        }
        EXPECT_EQ(pad->Docking_Coord(stranger), at(c.unlinked)) << id;
        // A linked aircraft heads straight for its dock, unlike the harvester above, which is sent
        // to the refinery's centre.
        EXPECT_EQ(pad->Destination_Coord(a), at(c.first)) << id;
        // The links were written on the pad's side only, so they are removed by hand before
        // TearDown deletes pad and aircraft.
        pad->Links[0] = nullptr;
        if (pad->Links.Length() > 1) pad->Links[1] = nullptr;
    }
}

TEST_F(BuildingRadio, TheDistanceToTheDockIsTheTruncatedStraightLine) {
    BuildingTypeClass* refn = Type("RREFD", BSIZE_33);
    refn->Refinery = true;
    BuildingClass* r = Stand(refn, Own, 10, 10);
    Coord const dock = r->Docking_Coord(nullptr);
    struct Case {
        int dx, dy, dz, leptons;
    };
    // sqrt(2) = 1.41, sqrt(3^2 + 4^2 + 12^2) = 13, sqrt(100^2 + 100^2) = 141.42.
    Case const cases[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {3, 4, 12, 13}, {-100, 100, 0, 141}, {0, -768, 0, 768}};
    for (Case const& c : cases) {
        // Placed relative to the dock, so the table's differences are exactly what is measured,
        // height included: (3, 4, 12) gives 13, where the flat distance would be 5.
        UnitClass* h = Put<UnitClass>(Harv, Own, Coord(dock.X + c.dx, dock.Y + c.dy, dock.Z + c.dz));
        EXPECT_EQ(r->DistanceToDockingCoord(h), c.leptons) << c.dx << "," << c.dy << "," << c.dz;
    }
}

#if TV2_EDITION_QM
TEST_F(BuildingRadio, ABunkerDocksTowardsTheQuadrantOfTheUnitTurnedBackABit) {
    BuildingTypeClass* type = Type("RBUNK", BSIZE_22);
    type->Bunker = true;
    BuildingClass* bunker = Stand(type, Own, 30, 30);
    Coord const centre = bunker->Center_Coord();
    struct Case {
        int dx, dy;
        int ox, oy;
    };
    // North is up (negative Y); the quadrants start 128 direction steps (0.0123 rad) early: a
    // unit 0.01 rad north of due east (direction 16279, quadrant step 128) is already
    // south-east, one 0.01 rad east of due south (32663, step 256) already south-west, while one
    // 0.1 rad east of due south (31727, step 248) is still south-east.
    Case const cases[] = {{0, -1000, 128, -128},     {1000, -1000, 128, -128}, {1000, -10, 128, 128},
                          {1000, 0, 128, 128},       {1000, 1000, 128, 128},   {100, 1000, 128, 128},
                          {10, 1000, -128, 128},     {-1000, 1000, -128, 128}, {-1000, 0, -128, -128},
                          {-1000, -1000, -128, -128}};
    for (Case const& c : cases) {
        UnitClass* u = Put<UnitClass>(Tank, Own, Coord(centre.X + c.dx, centre.Y + c.dy, 0));
        EXPECT_EQ(bunker->Docking_Coord(u), Coord(centre.X + c.ox, centre.Y + c.oy, centre.Z))
            << c.dx << "," << c.dy;
        EXPECT_EQ(bunker->Destination_Coord(u), bunker->Docking_Coord(u));
    }
    // Without a unit there is no direction to turn to, and the centre is the answer.
    EXPECT_EQ(bunker->Docking_Coord(nullptr), centre);
}
#endif

// ---- the nearest depot ----

TEST_F(BuildingRadio, TheNearestRepairDepotWithinTwentyDiagonalsIsFound) {
    BuildingTypeClass* type = Type("RDEPOT", BSIZE_11);
    type->UnitRepair = true;
    struct Case {
        // "Near" and "far" only tell the order in which the depots are listed, as the third row
        // has the second one closer.
        int near_offset, far_offset;
        bool found_near, found_far;
    };
    // Offsets in leptons east of the tank; 7240 is already too far.
    Case const cases[] = {{7239, 7300, true, false},
                          {7240, 9000, false, false},
                          {4000, 3000, false, true},
                          {500, 500, true, false}};
    for (Case const& c : cases) {
        UnitClass* tank = Put<UnitClass>(Tank, Own, Coord(5 * 256 + 128, 20 * 256 + 128, 0));
        // The depot starts on the tank's own spot and is then moved east, so its offset is its
        // distance. With a foundation of one cell its centre is its Location.
        BuildingClass* near = Stand(type, Own, 5, 20);
        near->Location.X += c.near_offset;
        BuildingClass* far = Stand(type, Own, 5, 20);
        far->Location.X += c.far_offset;
        // Stand fills only the house's Buildings list, so the repair stations are listed by hand.
        Own->UnitRepairStations.Clear();
        Own->UnitRepairStations.Add(near);
        Own->UnitRepairStations.Add(far);
        BuildingClass* found = BuildingClass::Find_Unit_Repair_Facility(Own, tank);
        BuildingClass* expected = c.found_near ? near : c.found_far ? far : nullptr;
        EXPECT_EQ(found, expected) << c.near_offset << " " << c.far_offset;
        // Emptied before the depots are deleted, otherwise the house would keep pointers to them.
        Own->UnitRepairStations.Clear();
        delete near;
        delete far;
        delete tank;
    }
}

// ---- the answers ----

TEST_F(BuildingRadio, ARepairDepotRefusesAVehicleAlreadyStandingOnIt) {
    BuildingTypeClass* type = Type("RFIX", BSIZE_33);
    type->UnitRepair = true;
    BuildingClass* depot = Stand(type, Own, 20, 20);
    Standing* on = Put<Standing>(Tank, Own, Coord(21 * 256 + 128, 21 * 256 + 128, 0));
    // This flag decides the vehicle's answer to ON_ME, not its position.
    on->OnIt = true;
    Standing* off = Put<Standing>(Tank, Own, Coord(26 * 256 + 128, 21 * 256 + 128, 0));
    InfantryClass* soldier = Put<InfantryClass>(Soldier, Own, Coord(26 * 256 + 128, 22 * 256 + 128, 0));
    EXPECT_EQ(Ask(on, depot, CAN_ENTER), NO);
    EXPECT_EQ(Ask(off, depot, CAN_ENTER), ROGER);
    // Shows that the refusal came from asking the vehicle, and that one entry question asks it
    // once.
    EXPECT_EQ(on->Asked, 1);
    EXPECT_EQ(Ask(soldier, depot, CAN_ENTER), NO);
    // Switched off, nobody may come.
    depot->IsOn = false;
    EXPECT_EQ(Ask(off, depot, CAN_ENTER), NO);
}

// The dock request tells the healed soldiers to go, they sign off while being told, and only then
// is there room for the sick one. This needs Leaving, because a soldier who stayed in contact
// would keep its slot.
TEST_F(BuildingRadio, AHospitalFullOfHealedSoldiersSendsThemAwayAndTakesTheNewcomer) {
    BuildingTypeClass* type = Type("RHOSP", BSIZE_22);
    type->Hospital = true;
    type->NumberOfDocks = 2;
    BuildingClass* hospital = Stand(type, Own, 20, 20);
    hospital->SetLinkCount(2);
    Leaving* healed[2];
    for (Leaving*& s : healed) {
        s = Put<Leaving>(Soldier, Own, Coord(22 * 256 + 128, 22 * 256 + 128, 0));
        ASSERT_EQ(s->Transmit_Message(RADIO_HELLO, hospital), RADIO_ROGER);
    }
    // Both slots must be taken at this point, or the request could succeed without anyone being
    // sent away.
    ASSERT_FALSE(hospital->HasFreeLink());
    InfantryClass* sick = Put<InfantryClass>(Soldier, Own, Coord(25 * 256 + 128, 22 * 256 + 128, 0));
    sick->Strength = 40;
    EXPECT_EQ(Ask(sick, hospital, DOCK_REQUEST), ROGER);
    EXPECT_EQ(healed[0]->GoneAway, 1);
    EXPECT_EQ(healed[1]->GoneAway, 1);
    EXPECT_TRUE(hospital->HasFreeLink(sick));
}

TEST_F(BuildingRadio, AHospitalOfWoundedSoldiersTurnsTheNewcomerDown) {
    BuildingTypeClass* type = Type("RHOSW", BSIZE_22);
    type->Hospital = true;
    BuildingClass* hospital = Stand(type, Own, 20, 20);
    Leaving* patient = Put<Leaving>(Soldier, Own, Coord(22 * 256 + 128, 22 * 256 + 128, 0));
    // Half of the type's 100 makes this a patient still in treatment. The hospital must refuse the
    // newcomer without even sending GO_AWAY, which the zero count at the end shows.
    patient->Strength = 50;
    ASSERT_EQ(patient->Transmit_Message(RADIO_HELLO, hospital), RADIO_ROGER);
    InfantryClass* sick = Put<InfantryClass>(Soldier, Own, Coord(25 * 256 + 128, 22 * 256 + 128, 0));
    EXPECT_EQ(Ask(sick, hospital, DOCK_REQUEST), NO);
    EXPECT_EQ(patient->GoneAway, 0);
}

// Entry has three outcomes here: ROGER for a harvester at an empty refinery, 0 for a tank, and 0
// for a harvester while another is in the cargo. The unload question gets a plain NO in that last
// state.
TEST_F(BuildingRadio, ARefineryHoldingAHarvesterGivesNoAnswerToASecondOneExceptWhileLoading) {
    BuildingTypeClass* type = Type("RREFH", BSIZE_33);
    type->Refinery = true;
    type->DockUnload = true;
    BuildingClass* refinery = Stand(type, Own, 20, 20);
    UnitClass* first = Put<UnitClass>(Harv, Own, Coord(10 * 256 + 128, 10 * 256 + 128, 0));
    UnitClass* second = Put<UnitClass>(Harv, Own, Coord(12 * 256 + 128, 10 * 256 + 128, 0));
    UnitClass* tank = Put<UnitClass>(Tank, Own, Coord(14 * 256 + 128, 10 * 256 + 128, 0));
    EXPECT_EQ(Ask(second, refinery, CAN_ENTER), ROGER);
    EXPECT_EQ(Ask(tank, refinery, CAN_ENTER), 0);
    refinery->Cargo.Attach(first);
    EXPECT_EQ(Ask(second, refinery, CAN_ENTER), 0);
    EXPECT_EQ(Ask(second, refinery, CAN_UNLOAD), NO);
    // While ScenarioInit is set the harvester in the cargo no longer stands in the way of the
    // second one's entry.
    ScenarioInit = 1;
    EXPECT_EQ(Ask(second, refinery, CAN_ENTER), ROGER);
    ScenarioInit = 0;
    // Taken out again so that TearDown does not delete a refinery that still carries a harvester.
    refinery->Cargo.Detach_Object();
}

TEST_F(BuildingRadio, UnloadingIsForTheOwnersRefineriesDepotsAndWeeders) {
    struct Case {
        bool refinery, depot, weeder;
        bool rival;
        int answer;
    };
    // Any one of the three flags is enough, but the unit must belong to the building's own house:
    // the same refinery says NO to Rival's harvester.
    Case const cases[] = {{true, false, false, false, ROGER},
                          {false, true, false, false, ROGER},
                          {false, false, true, false, ROGER},
                          {true, false, false, true, NO},
                          {false, false, false, false, NO}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "RUNL%d", n++);
        BuildingTypeClass* type = Type(id, BSIZE_33);
        type->Refinery = c.refinery;
        type->UnitRepair = c.depot;
        type->Weeder = c.weeder;
        BuildingClass* b = Stand(type, Own, 20, 20);
        UnitClass* h = Put<UnitClass>(Harv, c.rival ? Rival : Own, Coord(10 * 256 + 128, 10 * 256 + 128, 0));
        EXPECT_EQ(Ask(h, b, CAN_UNLOAD), c.answer) << id;
        // A building in limbo refuses, whatever its type and whoever asks.
        b->IsInLimbo = true;
        EXPECT_EQ(Ask(h, b, CAN_UNLOAD), NO) << id;
    }
}

// Both editions keep a rival's tank out, but differ in how: one says NO, the other gives no
// answer. A caller that tests only for NO would treat them differently.
TEST_F(BuildingRadio, ANonAllysEntryQuestion) {
    BuildingTypeClass* type = Type("RFIXN", BSIZE_33);
    type->UnitRepair = true;
    BuildingClass* depot = Stand(type, Own, 20, 20);
    UnitClass* rival = Put<UnitClass>(Tank, Rival, Coord(10 * 256 + 128, 10 * 256 + 128, 0));
#if TV2_EDITION_QM
    EXPECT_EQ(Ask(rival, depot, CAN_ENTER), NO);
#else
    EXPECT_EQ(Ask(rival, depot, CAN_ENTER), 0);
#endif
}

TEST_F(BuildingRadio, AUnitSayingItLeftAPadIsSentAwayUnlessStillClose) {
    struct Case {
        bool depot, factory;
        int distance;
        int answer;
    };
    // For a depot the limit is 384 leptons, one and a half cells: 383 still counts as close, 384
    // does not. A weapons factory sends the unit on even at 100, and a building with neither flag
    // just acknowledges.
    Case const cases[] = {{true, false, 383, ROGER},
                          {true, false, 384, GO_AWAY},
                          {true, false, 512, GO_AWAY},
                          {false, true, 100, GO_AWAY},
                          {false, false, 100, ROGER}};
    int n = 0;
    for (Case const& c : cases) {
        char id[32];
        std::snprintf(id, sizeof id, "RCLR%d", n++);
        BuildingTypeClass* type = Type(id, BSIZE_11);
        type->UnitRepair = c.depot;
        type->WeaponsFactory = c.factory;
        BuildingClass* b = Stand(type, Own, 20, 20);
        Coord const centre = b->Center_Coord();
        UnitClass* u = Put<UnitClass>(Tank, Own, Coord(centre.X + c.distance, centre.Y, 0));
        EXPECT_EQ(Ask(u, b, CLEAR), c.answer) << id;
    }
#if TV2_EDITION_QM
    // A bunker two cells away still sends the unit on.
    BuildingTypeClass* bunk = Type("RBUNC", BSIZE_22);
    bunk->Bunker = true;
    BuildingClass* bunker = Stand(bunk, Own, 30, 30);
    Coord const centre = bunker->Center_Coord();
    UnitClass* u = Put<UnitClass>(Tank, Own, Coord(centre.X + 512, centre.Y, 0));
    EXPECT_EQ(Ask(u, bunker, CLEAR), GO_AWAY);
#endif
}

// An arrival is answered at once, but the work is only queued: the new missions are read from
// MissionQueue, since no game frame runs in this test.
TEST_F(BuildingRadio, ArrivingAtAServiceBuildingStartsItsWork) {
    BuildingTypeClass* fix = Type("RFIXA", BSIZE_33);
    fix->UnitRepair = true;
    BuildingClass* depot = Stand(fix, Own, 20, 20);
    UnitClass* tank = Put<UnitClass>(Tank, Own, Coord(10 * 256 + 128, 10 * 256 + 128, 0));
    EXPECT_EQ(Ask(tank, depot, ARRIVED), ROGER);
    EXPECT_TRUE(depot->IsReadyToCommence);
    // Depot and tank change together: the building is set to repair and the vehicle to sleep while
    // it is served.
    EXPECT_EQ(depot->MissionQueue, MISSION_REPAIR);
    EXPECT_EQ(tank->MissionQueue, MISSION_SLEEP);

    BuildingTypeClass* refn = Type("RREFA", BSIZE_33);
    refn->Refinery = true;
    refn->DockUnload = true;
    BuildingClass* refinery = Stand(refn, Own, 30, 20);
    UnitClass* harv = Put<UnitClass>(Harv, Own, Coord(10 * 256 + 128, 12 * 256 + 128, 0));
    EXPECT_EQ(Ask(harv, refinery, ARRIVED), ROGER);
    EXPECT_EQ(harv->MissionQueue, MISSION_UNLOAD);

    // A refinery being sold no longer takes arrivals, even from the harvester it accepted a moment
    // before.
    refinery->Set_Mission(MISSION_SELLING);
    EXPECT_EQ(Ask(harv, refinery, ARRIVED), NO);
}

TEST_F(BuildingRadio, ADockRequestLinksTheHarvesterAndSendsItToTheQueueingSpot) {
    BuildingTypeClass* refn = Type("RREFQ", BSIZE_33);
    refn->Refinery = true;
    refn->DockUnload = true;
    BuildingClass* refinery = Stand(refn, Own, 20, 20);
    UnitClass* harv = Put<UnitClass>(Harv, Own, Coord(10 * 256 + 128, 10 * 256 + 128, 0));
    // No HELLO comes first, so the request itself has to make the contact.
    ASSERT_EQ(Ask(harv, refinery, DOCK_REQUEST), ROGER);
    EXPECT_TRUE(refinery->ContainsLink(harv));
    // Sent on to the cell three right and one down of the corner.
    ASSERT_NE(harv->Destination, nullptr);
    // The foundation covers columns 20 to 22, so column 23 is the first one outside it and the
    // waiting harvester does not stand on the building.
    EXPECT_EQ(harv->Destination, &Map[Cell(23, 21)]);
    // Calling again while already linked is still answered with ROGER.
    EXPECT_EQ(Ask(harv, refinery, HELLO), ROGER);
}

// A pad sends an aircraft on by its own unique number, a cell by a negative number: the aircraft
// heads for the pad to enter it, or moves to the cell; a number that names nothing sends it
// nowhere (an aircraft once read the number as an address).
TEST_F(BuildingRadio, AnAircraftSentOnByNumberHeadsForThePadOrTheCell) {
    BuildingTypeClass* type = Type("RTGOPAD", BSIZE_22);
    type->Helipad = true;
    type->NumberOfDocks = 2;
    BuildingClass* pad = Stand(type, Own, 30, 30);
    pad->SetLinkCount(2);
    AircraftClass* plane = Put<AircraftClass>(Plane, Own, Coord(24 * 256 + 128, 30 * 256 + 128, 0));
    // A pad is named by the number TargetClass gives it, which travels in the same parameter that
    // otherwise carries a cell.
    long parameter = TargetClass(pad).Value;
    EXPECT_EQ(plane->Receive_Message(pad, 18, parameter), ROGER);
    EXPECT_EQ(plane->Destination, pad);
    // The order may take effect at once or wait in the queue, so either place is accepted.
    EXPECT_TRUE(plane->Mission == MISSION_ENTER || plane->MissionQueue == MISSION_ENTER);
    Cell const spot(26, 33);
    parameter = BuildingClass::Cell_Parameter(spot);
    EXPECT_EQ(plane->Receive_Message(pad, 18, parameter), ROGER);
    EXPECT_EQ(plane->Destination, &Map[spot]);
    EXPECT_TRUE(plane->Mission == MISSION_MOVE || plane->MissionQueue == MISSION_MOVE);
    // The message is still acknowledged when the number finds nothing, but the old destination is
    // cleared and not kept.
    parameter = 0x7FFF0001;
    EXPECT_EQ(plane->Receive_Message(pad, 18, parameter), ROGER);
    EXPECT_EQ(plane->Destination, nullptr);
}

// Seeded radio traffic: 20 vehicles and 10 aircraft call, ask, arrive and sign off at random with
// 3 repair depots, 2 two-dock helipads and 2 refineries for 3,000 frames, the buildings now and
// then ending every contact. After every message no building holds a contact twice, every contact
// is mutual, and no two aircraft linked to one pad share a dock.
TEST_F(BuildingRadio, SeededTrafficKeepsEveryContactMutualAndEveryDockOwn) {
    BuildingTypeClass* depot = Type("RTDEPOT", BSIZE_33);
    depot->UnitRepair = true;
    depot->NumberOfDocks = 1;
    BuildingTypeClass* pad = Type("RTPAD", BSIZE_22);
    pad->Helipad = true;
    pad->NumberOfDocks = 2;
    pad->DockingOffsets.Clear();
    pad->DockingOffsets.Resize(2);
    // The two offsets must differ, because the check below recognises a shared dock by equal
    // coordinates.
    pad->DockingOffsets[0] = TPoint3D<int>{-64, 32, 0};
    pad->DockingOffsets[1] = TPoint3D<int>{96, -48, 0};
    BuildingTypeClass* refinery = Type("RTREFN", BSIZE_33);
    refinery->Refinery = true;
    refinery->DockUnload = true;
    std::vector<BuildingClass*> ground, pads;
    // Sites are 5 columns and 6 rows apart, so the 3 by 3 foundations do not overlap.
    for (int i = 0; i < 3; i++) ground.push_back(Stand(depot, Own, 22 + 5 * i, 24));
    for (int i = 0; i < 2; i++) ground.push_back(Stand(refinery, Own, 22 + 5 * i, 30));
    for (int i = 0; i < 2; i++) {
        BuildingClass* building = Stand(pad, Own, 22 + 5 * i, 36);
        // NumberOfDocks was written to the type by hand, so the slots are set to match it on each
        // pad.
        building->SetLinkCount(2);
        pads.push_back(building);
    }
    std::vector<BuildingClass*> all = ground;
    all.insert(all.end(), pads.begin(), pads.end());
    std::vector<TechnoClass*> vehicles, aircraft, everyone;
    for (int i = 0; i < 20; i++)
        vehicles.push_back(
            Put<UnitClass>(i % 2 ? Harv : Tank, Own, Coord((20 + i) * 256 + 128, 20 * 256 + 128, 0)));
    for (int i = 0; i < 10; i++)
        aircraft.push_back(Put<AircraftClass>(Plane, Own, Coord((20 + i) * 256 + 128, 42 * 256 + 128, 0)));
    everyone = vehicles;
    everyone.insert(everyone.end(), aircraft.begin(), aircraft.end());

    // Mutual contact is checked from both ends, since a building's slots would not show a contact
    // that only the vehicle still believes in. The inner loop starts at i + 1 so that each pair of
    // slots is compared once.
    auto check = [&](int frame) {
        for (BuildingClass* building : all) {
            for (int i = 0; i < building->Links.Length(); i++) {
                TechnoClass* const link = building->Links[i];
                if (link == nullptr) continue;
                for (int j = i + 1; j < building->Links.Length(); j++)
                    EXPECT_NE(building->Links[j], link) << "frame " << frame << ": a contact held twice";
                EXPECT_TRUE(link->ContainsLink(building)) << "frame " << frame << ": a one-sided contact";
            }
        }
        for (TechnoClass* techno : everyone) {
            for (int i = 0; i < techno->Links.Length(); i++) {
                TechnoClass* const link = techno->Links[i];
                if (link != nullptr) {
                    EXPECT_TRUE(link->ContainsLink(techno)) << "frame " << frame << ": one-sided";
                }
            }
        }
        for (BuildingClass* building : pads) {
            std::vector<Coord> docks;
            for (int i = 0; i < building->Links.Length(); i++)
                if (building->Links[i] != nullptr)
                    docks.push_back(building->Docking_Coord(building->Links[i]));
            // A pad has two slots here, so there is something to compare only when both are taken.
            if (docks.size() == 2) {
                EXPECT_NE(docks[0], docks[1]) << "frame " << frame << ": two on one dock";
            }
        }
    };

    // The same seed gives the same sequence on every standard library, so a failure comes back at
    // the same frame.
    std::mt19937 random(118);
    int contacts = 0;
    // Stops at the end of the first frame that fails; a broken contact would otherwise be reported
    // again after each later message.
    for (int frame = 1; frame <= 3000 && !HasFailure(); frame++) {
        ++Frame;
        for (int n = 0; n < 3; n++) {
            bool const flying = random() % 3 == 0;
            std::vector<TechnoClass*> const& pool = flying ? aircraft : vehicles;
            TechnoClass* const techno = pool[random() % pool.size()];
            std::vector<BuildingClass*> const& sites = flying ? pads : ground;
            BuildingClass* const site = sites[random() % sites.size()];
            // The first link is the current contact, or null when there is none.
            TechnoClass* const contact = techno->Radio_Link(0);
            // Out of ten draws four say hello, two ask to enter, one requests a dock, one arrives
            // and two sign off, so contacts form faster than they are ended by the callers.
            switch (random() % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                if (techno->Transmit_Message(RADIO_HELLO, site) == RADIO_ROGER) contacts++;
                break;
            case 4:
            case 5:
                // Without a contact the question goes to a site the sender is not linked to, so
                // strangers' requests are covered as well.
                techno->Transmit_Message(RadioMessageType(CAN_ENTER), contact != nullptr ? contact : site);
                break;
            case 6:
                if (contact != nullptr) techno->Transmit_Message(RadioMessageType(DOCK_REQUEST), contact);
                break;
            case 7:
                if (contact != nullptr) techno->Transmit_Message(RadioMessageType(ARRIVED), contact);
                break;
            default:
                techno->Transmit_Message(RADIO_SIGN_OFF);
                break;
            }
            // Three messages in each of 3000 frames make 9000 draws, so this happens about 180
            // times.
            if (random() % 50 == 0) site->SendToEachLink(RadioMessageType(3));
            // Checked after each message and not once a frame, because a later message could hide
            // a fault left by an earlier one.
            check(frame);
        }
    }
    // The traffic made contacts to check.
    EXPECT_GT(contacts, 500);
    // Links are cleared on both sides by hand, so TearDown deletes objects that no longer name one
    // another.
    for (TechnoClass* techno : everyone)
        for (int i = 0; i < techno->Links.Length(); i++) techno->Links[i] = nullptr;
    for (BuildingClass* building : all)
        for (int i = 0; i < building->Links.Length(); i++) building->Links[i] = nullptr;
}

} // namespace building_radio_test
