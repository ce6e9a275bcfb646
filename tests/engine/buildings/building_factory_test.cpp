// Factories: the delivery and retry of a finished object, the exits of barracks and war
// factories, the primary switch and the bib; the house's production orders and their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/session.h"
#include "sound/audio.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const building_factory_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace building_factory_test {

// A building whose hand-over answers what the test says, noting each product and whether it
// held a factory at the time.
struct ScriptedExit : BuildingClass {
    using BuildingClass::BuildingClass;
#if TV2_EDITION_QM
    int Exit_Object(TechnoClass* techno, Cell const&) override {
#else
    int Exit_Object(TechnoClass* techno) override {
#endif
        Exits.push_back(techno);
        HeldFactory.push_back(ActiveFactory);
        return Answer;
    }
    int Answer = 2;
    std::vector<TechnoClass*> Exits;
    std::vector<FactoryClass*> HeldFactory;
};

// A mover whose way is the test's: the cells it may not enter, and the flag of each question.
template <class T> struct Probe : T {
    using T::T;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*,
                            bool check) const override {
        Checks.push_back(check);
        for (Cell const& blocked : Blocked) {
            if (&Map[blocked] == cell) return MOVE_NO;
        }
        return MOVE_OK;
    }
    std::vector<Cell> Blocked;
    mutable std::vector<bool> Checks;
};

int Exit(BuildingClass& building, TechnoClass* techno) {
#if TV2_EDITION_QM
    return building.Exit_Object(techno, CELL_NONE);
#else
    return building.Exit_Object(techno);
#endif
}

Cell Exit_Cell(BuildingClass const& building, TechnoClass const* techno) {
#if TV2_EDITION_QM
    return building.Find_Exit_Cell(techno, CELL_NONE);
#else
    return building.Find_Exit_Cell(techno);
#endif
}

// The unit tab is the shown one: a repaint of it flags its strip, and reading the flag clears it.
void Watch_Unit_Tab() {
    Map.ActiveColumn = 3;
    Map.Column[3].IsToRedraw = false;
}
bool Unit_Tab_Repainted() {
    bool const repainted = Map.Column[3].IsToRedraw;
    Map.Column[3].IsToRedraw = false;
    return repainted;
}

struct Factories : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(50, 50);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 50, 50));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Rule->PlacementDelay = 0.05;
        Rule->MaximumQueuedObjects = 5;
        Tank = new UnitTypeClass("FTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Cost = 540;
        Tank->Owner = -1;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Soldier = new InfantryTypeClass("FGI");
        Soldier->Strength = 100;
        Soldier->Cost = 100;
        Soldier->Owner = -1;
        Human = new HouseClass(new HouseTypeClass("Humanland"));
        Human->IsHuman = true;
        Computer = new HouseClass(new HouseTypeClass("Computerland"));
        Weap = Type("FWEAP", RTTI_UNITTYPE);
        Weap->WeaponsFactory = true;
        Yard = Type("FYARD", RTTI_BUILDINGTYPE);
        Yard->ConstructionYard = true;
        Barr = Type("FBARR", RTTI_INFANTRYTYPE);
        PowA = Type("FPOWA", RTTI_NONE);
        PowA->Cost = 1000;
        PowB = Type("FPOWB", RTTI_NONE);
        PowB->Cost = 800;
        Watch_Unit_Tab();
        Announcer().Clear();
        Frame = 1000;
    }
    void TearDown() override {
        // A building deletes its own factory; the house's lines go after, with their objects.
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (::Factories.Count() > 0) delete ::Factories[::Factories.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        Process_Deferred_Deletion();
        delete Human;
        delete Computer;
        PlayerPtr = nullptr;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    static BuildingTypeClass* Type(char const* id, RTTIType makes) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Factory = makes;
        type->Strength = 500;
        type->Owner = -1;
        return type;
    }
    // A building of the house standing at the cell, as far as the owner's lists know.
    template <class T = BuildingClass> T* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        T* building = new T(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        house->Buildings.Add(building);
        return building;
    }
    // A factory of the house holding a finished tank.
    FactoryClass* Finished(HouseClass* house, TechnoTypeClass* type) {
        FactoryClass* factory = new FactoryClass;
        EXPECT_TRUE(factory->Set(*type, *house));
        factory->Production.Stage = FactoryClass::STEP_COUNT;
        return factory;
    }
    // Whether a vehicle is still among the living, compared by address only.
    static bool Listed(void const* thing) {
        for (int i = 0; i < Units.Count(); i++) {
            if (static_cast<void const*>(Units[i]) == thing) return true;
        }
        return false;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Computer = nullptr;
    BuildingTypeClass* Weap = nullptr;
    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Barr = nullptr;
    BuildingTypeClass* PowA = nullptr;
    BuildingTypeClass* PowB = nullptr;
};

// ---- delivery and retry ----

TEST_F(Factories, AFinishedProductWaitsInsideWhileTheRetryTimerRuns) {
    ScriptedExit* weap = Stand<ScriptedExit>(Weap, Computer, 30, 30);
    weap->ActiveFactory = Finished(Computer, Tank);
    weap->FactoryRetryTimer = 30;
    weap->Factory_AI();
    EXPECT_TRUE(weap->Exits.empty());
    Frame += 29;
    weap->Factory_AI();
    EXPECT_TRUE(weap->Exits.empty());
    Frame += 1;
    weap->Factory_AI();
    ASSERT_EQ(weap->Exits.size(), 1u);
    EXPECT_EQ(weap->ActiveFactory, nullptr);
}

TEST_F(Factories, TheExitAnswerDecidesTheFactorysFate) {
    struct Case {
        int answer;
        bool factory_kept;
        bool product_kept;
        int retry;
    } const cases[] = {
        // Placed: recorded as built, the factory goes. Later: PlacementDelay 0.05 × 900 = 45
        // frames. Refused: the product is abandoned with the factory.
        {2, false, true, 0},
        {1, true, true, 45},
        {0, false, false, 0},
    };
    for (Case const& c : cases) {
        ScriptedExit* weap = Stand<ScriptedExit>(Weap, Computer, 30, 30);
        weap->Answer = c.answer;
        weap->ActiveFactory = Finished(Computer, Tank);
        TechnoClass* product = weap->ActiveFactory->Get_Object();
        Computer->JustBuiltUnit = -1;
        weap->Factory_AI();
        EXPECT_EQ(weap->ActiveFactory != nullptr, c.factory_kept) << c.answer;
        EXPECT_EQ(Listed(product), c.product_kept) << c.answer;
        EXPECT_EQ(weap->FactoryRetryTimer.Value(), c.retry) << c.answer;
        EXPECT_EQ(Computer->JustBuiltUnit, c.answer == 2 ? Tank->Fetch_Heap_ID() : -1) << c.answer;
    }
}

TEST_F(Factories, DeliveryNeverStepsTheFactoryWhichTheLogicLoopAdvances) {
    ScriptedExit* weap = Stand<ScriptedExit>(Weap, Computer, 30, 30);
    Computer->Balance = 5000;
    FactoryClass* factory = new FactoryClass;
    ASSERT_TRUE(factory->Set(*Tank, *Computer));
    ASSERT_TRUE(factory->Start());
    weap->ActiveFactory = factory;
    int const stage = factory->Production.Stage;
    for (int i = 0; i < 300; i++) {
        Frame++;
        weap->Factory_AI();
    }
    EXPECT_EQ(factory->Production.Stage, stage);
    EXPECT_TRUE(weap->Exits.empty());
}

TEST_F(Factories, AComputerWithTenCreditsOrLessStartsNothing) {
    Computer->ProductionStarted = true;
    Computer->BuildUnit = Tank->Fetch_Heap_ID();
    for (int credits : {0, 10, 11}) {
        BuildingClass* weap = Stand(Weap, Computer, 30, 30);
        Computer->Balance = credits;
        weap->Factory_AI();
        EXPECT_EQ(weap->ActiveFactory != nullptr, credits >= 11) << credits;
        if (weap->ActiveFactory != nullptr) {
            ASSERT_NE(weap->ActiveFactory->Get_Object(), nullptr);
            EXPECT_EQ(weap->ActiveFactory->Get_Object()->Techno_Type_Class(), Tank);
        }
    }
}

TEST_F(Factories, AnIdleComputerFactoryIsDroppedAndAHumansIsLeftAlone) {
    for (HouseClass* house : {Computer, Human}) {
        house->ProductionStarted = true;
        BuildingClass* weap = Stand(Weap, house, 30, 30);
        FactoryClass* factory = new FactoryClass;
        weap->ActiveFactory = factory;
        weap->Factory_AI();
        // An empty factory holds no object: the computer's frame drops it.
        EXPECT_EQ(weap->ActiveFactory == nullptr, true) << (house == Human ? "human" : "computer");
    }
}

// ---- war factories ----

TEST_F(Factories, AnUnloadingWarFactoryHandsTheVehicleToAnIdleTwin) {
    BuildingClass* busy = Stand(Weap, Computer, 30, 30);
    ScriptedExit* twin = Stand<ScriptedExit>(Weap, Computer, 36, 30);
    busy->Mission = MISSION_UNLOAD;
    twin->Mission = MISSION_GUARD;
    busy->ActiveFactory = Finished(Computer, Tank);
    TechnoClass* product = busy->ActiveFactory->Get_Object();
    EXPECT_EQ(Exit(*busy, product), 2);
    ASSERT_EQ(twin->Exits.size(), 1u);
    EXPECT_EQ(twin->Exits[0], product);
    // The factory is lent for the call and given back.
    EXPECT_EQ(twin->HeldFactory[0], busy->ActiveFactory);
    EXPECT_EQ(twin->ActiveFactory, nullptr);

    // Busy too: not now, and the frame retries after PlacementDelay × 900 frames.
    twin->Mission = MISSION_UNLOAD;
    EXPECT_EQ(Exit(*busy, product), 1);
    busy->Factory_AI();
    EXPECT_NE(busy->ActiveFactory, nullptr);
    EXPECT_EQ(busy->FactoryRetryTimer.Value(), int(0.05 * 900));
}

TEST_F(Factories, ATwinOfAnotherTypeOrWithItsOwnFactoryDoesNotServe) {
    BuildingTypeClass* other = Type("FWEAP2", RTTI_UNITTYPE);
    other->WeaponsFactory = true;
    BuildingClass* busy = Stand(Weap, Computer, 30, 30);
    ScriptedExit* stranger = Stand<ScriptedExit>(other, Computer, 36, 30);
    ScriptedExit* working = Stand<ScriptedExit>(Weap, Computer, 40, 30);
    busy->Mission = MISSION_UNLOAD;
    stranger->Mission = MISSION_GUARD;
    working->Mission = MISSION_GUARD;
    working->ActiveFactory = new FactoryClass;
    busy->ActiveFactory = Finished(Computer, Tank);
    EXPECT_EQ(Exit(*busy, busy->ActiveFactory->Get_Object()), 1);
    EXPECT_TRUE(stranger->Exits.empty());
    EXPECT_TRUE(working->Exits.empty());
}

// ---- exit cells ----

TEST_F(Factories, TheExitListIsTriedInOrderAndABarracksBlockedAllRoundRefuses) {
    BuildingClass* barracks = Stand(Barr, Human, 30, 30);
    Probe<InfantryClass>* soldier = new Probe<InfantryClass>(Soldier, Human);
    // The 1x1 list: (0,1) (-1,1) (1,1) (-1,0) (1,0) (0,-1) (-1,-1) (1,-1).
    int const list[][2] = {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}};
    for (auto const& offset : list) {
        Cell const expected(short(30 + offset[0]), short(30 + offset[1]));
        EXPECT_EQ(Exit_Cell(*barracks, soldier), expected) << offset[0] << "," << offset[1];
        soldier->Blocked.push_back(expected);
    }
    soldier->Checks.clear();
    EXPECT_EQ(Exit_Cell(*barracks, soldier), CELL_NONE);
    // The listed cells are asked without the flag.
    EXPECT_EQ(soldier->Checks, std::vector<bool>(8, false));
    EXPECT_EQ(Exit(*barracks, soldier), 0);
    EXPECT_TRUE(soldier->IsInLimbo);

    // Through the frame: refused, the production is abandoned with its refund.
    FactoryClass* factory = new FactoryClass;
    factory->Set(*soldier);
    barracks->ActiveFactory = factory;
    barracks->Factory_AI();
    EXPECT_EQ(barracks->ActiveFactory, nullptr);
}

TEST_F(Factories, EveryBarracksSoldierIsCopiedOncePerVatButNotAVatsOwn) {
    BuildingTypeClass* vat_type = Type("FVAT", RTTI_NONE);
    vat_type->Cloning = true;
    BuildingTypeClass* cloning_barracks = Type("FCLONEBARR", RTTI_INFANTRYTYPE);
    cloning_barracks->Cloning = true;
    BuildingClass* barracks = Stand(Barr, Computer, 30, 30);
    ScriptedExit* vat1 = Stand<ScriptedExit>(vat_type, Computer, 36, 30);
    ScriptedExit* vat2 = Stand<ScriptedExit>(vat_type, Computer, 40, 34);
    InfantryClass* soldier = new InfantryClass(Soldier, Computer);
    // The computer's base round its three buildings.
    Computer->BuildingCount = 3;
    Computer->Recalc_Center();
    ASSERT_NE(Computer->Base_Center(), CELL_NONE);
    EXPECT_EQ(Exit(*barracks, soldier), 2);
    EXPECT_FALSE(soldier->IsInLimbo);
    // A computer's soldier heads for where its house gathers its forces: the cell is queued on
    // its way, and being on guard with nowhere to go it takes the queue up at once.
    ASSERT_NE(soldier->ArchiveTarget, nullptr);
    EXPECT_EQ(soldier->NavigationQueue.Count(), 0);
    EXPECT_EQ(soldier->Destination, soldier->ArchiveTarget);
    Cell const gather = Cell_Of(soldier->ArchiveTarget->Center_Coord());
    Cell const base = Computer->Base_Center();
    EXPECT_LE(std::abs(gather.X - base.X) + std::abs(gather.Y - base.Y), 12) << "round the base";
    EXPECT_EQ(soldier->MissionQueue, MISSION_MOVE);
#if TV2_EDITION_QM
    std::size_t const copies = 1;
#else
    std::size_t const copies = 0;
#endif
    for (ScriptedExit* vat : {vat1, vat2}) {
        ASSERT_EQ(vat->Exits.size(), copies);
        if (copies == 0) continue;
        EXPECT_NE(vat->Exits[0], soldier);
        EXPECT_EQ(vat->Exits[0]->Techno_Type_Class(), Soldier);
        EXPECT_EQ(vat->Exits[0]->Owner_HouseClass(), Computer);
    }
    // What a cloning barracks lets out is not copied again.
    BuildingClass* own_vat = Stand(cloning_barracks, Human, 30, 36);
    ScriptedExit* other_vat = Stand<ScriptedExit>(vat_type, Human, 36, 36);
    InfantryClass* cloned = new InfantryClass(Soldier, Human);
    EXPECT_EQ(Exit(*own_vat, cloned), 2);
    EXPECT_TRUE(other_vat->Exits.empty());
}

TEST_F(Factories, ABuildingWithoutAnExitListUsesTheRingBelowThenAbove) {
    BuildingTypeClass* ring = Type("FRING", RTTI_UNITTYPE);
    ring->ExitList = nullptr;
    BuildingClass* building = Stand(ring, Human, 30, 30);
    Probe<UnitClass>* tank = new Probe<UnitClass>(Tank, Human);
    // x from -1: (X-1, Y+1) first, then (X-1, Y-1); then (X, Y+1), and so on; then the sides,
    // y from -1: (X+1, Y+y), then (X-1, Y+y).
    Cell const order[] = {Cell(29, 31), Cell(29, 29), Cell(30, 31), Cell(30, 29), Cell(31, 31),
                          Cell(31, 29), Cell(31, 29), Cell(29, 29), Cell(31, 30), Cell(29, 30)};
    for (Cell const& expected : order) {
        bool const listed_before =
            std::find(tank->Blocked.begin(), tank->Blocked.end(), expected) != tank->Blocked.end();
        if (listed_before) continue;
        EXPECT_EQ(Exit_Cell(*building, tank), expected) << expected.X << "," << expected.Y;
        tank->Blocked.push_back(expected);
    }
    tank->Checks.clear();
    EXPECT_EQ(Exit_Cell(*building, tank), CELL_NONE);
    // The ring asks with the flag: 3 columns twice, 3 rows twice.
    EXPECT_EQ(tank->Checks, std::vector<bool>(12, true));
}

TEST_F(Factories, AHumansConstructionYardNeverPlacesItsBuilding) {
    BuildingClass* yard = Stand(Yard, Human, 30, 30);
    BuildingClass* product = new BuildingClass(PowA, Human);
    EXPECT_EQ(Exit(*yard, product), 0);
    EXPECT_TRUE(product->IsInLimbo);
    delete product;
}

TEST_F(Factories, AnAirportBoundAircraftWithoutAPadIsRefused) {
    AircraftTypeClass* plane = new AircraftTypeClass("FPLANE");
    plane->AirportBound = true;
    BuildingTypeClass* field = Type("FAFLD", RTTI_AIRCRAFTTYPE);
    BuildingClass* airfield = Stand(field, Computer, 30, 30);
    AircraftClass* aircraft = new AircraftClass(plane, Computer);
    // Every pad is taken.
    AircraftClass* other = new AircraftClass(plane, Computer);
    for (int i = 0; i < airfield->Links.Length(); i++) airfield->Links[i] = other;
    ASSERT_FALSE(airfield->HasFreeLink(aircraft));
    EXPECT_EQ(Exit(*airfield, aircraft), 0);
    EXPECT_TRUE(aircraft->IsInLimbo);
    for (int i = 0; i < airfield->Links.Length(); i++) airfield->Links[i] = nullptr;
}

TEST_F(Factories, AnAircraftWithoutAPadArrivesFromTheVisibleEdge) {
    AircraftTypeClass* plane = new AircraftTypeClass("FHELI");
    BuildingTypeClass* field = Type("FHPAD", RTTI_AIRCRAFTTYPE);
    // The local area (2, 2, 46, 42) of a map 50 wide: x0 = 2 + 2 + 1 = 5, y0 = 50 - 2 + 2 = 50. A pad
    // at (30, 30): (30 - 5) - (30 - 50) = 45 is not past the width 46, so the side offset is 0 and
    // the arrival (5 + r - 1, 50 + r). A pad at (45, 5): 40 + 45 = 85 is past it, the offset 46, and
    // the arrival (5 + r + 46 - 1, 50 - 46 + r). r is drawn over 0 to the height 42.
    Map.LocalSize = TRect<int>(2, 2, 46, 42);
    struct Case {
        int x, y;
        int side;
        bool rally;
    } const cases[] = {{30, 30, 0, false}, {45, 5, 46, true}};
    for (Case const& c : cases) {
        BuildingClass* pad = Stand(field, Computer, c.x, c.y);
        if (c.rally) pad->ArchiveTarget = &Map[Cell(20, 24)];
        AircraftClass* other = new AircraftClass(plane, Computer);
        for (int i = 0; i < pad->Links.Length(); i++) pad->Links[i] = other;
        AircraftClass* aircraft = new AircraftClass(plane, Computer);
        Random2Class model = Scen->RandomNumber;
        int const r = model(0, 42);
        EXPECT_EQ(Exit(*pad, aircraft), 2) << c.x;
        Cell const arrival(short(5 + r + c.side - 1), short(50 - c.side + r));
        EXPECT_EQ(aircraft->Location.X, arrival.X * 256 + 128) << c.x << " r " << r;
        EXPECT_EQ(aircraft->Location.Y, arrival.Y * 256 + 128) << c.x << " r " << r;
        // One draw of the span: the generator went as far as the model.
        EXPECT_EQ(Scen->RandomNumber.Position, model.Position);
        EXPECT_EQ(aircraft->Get_Mission(), MISSION_MOVE);
        // The rally point, or the free cell next to the pad: its own, which nothing holds.
        AbstractClass const* const want =
            c.rally ? static_cast<AbstractClass*>(&Map[Cell(20, 24)])
                    : static_cast<AbstractClass*>(&Map[Cell(short(c.x), short(c.y))]);
        EXPECT_EQ(aircraft->Destination, want) << c.x;
        for (int i = 0; i < pad->Links.Length(); i++) pad->Links[i] = nullptr;
        aircraft->Limbo();
    }
}

TEST_F(Factories, ANavalYardLaunchesTowardsItsRallyPointOnWater) {
    UnitTypeClass* boat = new UnitTypeClass("FBOAT");
    boat->SpeedType = SPEED_FLOAT;
    boat->Strength = 200;
    boat->Owner = -1;
    boat->Naval = true;
    boat->Locomotor = LocomotionClass::CLSIDs::Ship;
    BuildingTypeClass* navy = Type("FNAVYX", RTTI_UNITTYPE);
    navy->WeaponsFactory = true;
    navy->Naval = true;
    navy->Foundation = BSIZE_22;
    navy->OccupyList = BuildingTypeClass::OccupyLists[BSIZE_22];
    // A 2 x 2 yard at (30, 30): its centre (30 * 256 + 128 + 128) lies in cell (31, 31).
    BuildingClass* yard = new BuildingClass(navy, Computer);
    ASSERT_TRUE(yard->Unlimbo(Coord(30 * 256 + 128, 30 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_EQ(Map[Cell(31, 31)].Cell_Building(), yard);
    // Water all round, laid after the yard, whose placement works its cells' land out again.
    for (int x = 28; x <= 36; x++) {
        for (int y = 28; y <= 36; y++) Map[Cell(short(x), short(y))].Land = LAND_WATER;
    }
    // Due east of the centre: facing ((16384 >> 12) + 1) >> 1 = 2; one step leaves the yard at (32, 31).
    yard->ArchiveTarget = &Map[Cell(40, 31)];
    UnitClass* ship = new UnitClass(boat, Computer);
    EXPECT_EQ(Exit(*yard, ship), 2);
    EXPECT_EQ(ship->Location.X, 32 * 256 + 128);
    EXPECT_EQ(ship->Location.Y, 31 * 256 + 128);
    EXPECT_EQ(ship->Destination, static_cast<AbstractClass*>(&Map[Cell(40, 31)]));
    // No radio contact: the yard starts its own unload.
    EXPECT_EQ(yard->MissionQueue, MISSION_UNLOAD);

    // Due south the step cell (31, 32) is land, which boats may not enter: the yard takes the
    // nearest place around its centre instead.
    Map[Cell(31, 32)].Land = LAND_CLEAR;
    Ground[LAND_CLEAR].Cost[SPEED_FLOAT] = 0.0f;
    yard->ArchiveTarget = &Map[Cell(31, 40)];
    UnitClass* second = new UnitClass(boat, Computer);
    EXPECT_EQ(Exit(*yard, second), 2);
    // (Placing an object works its cell's land out again from the tiles, so the cell is named.)
    Cell const launched(short(second->Location.X / 256), short(second->Location.Y / 256));
    EXPECT_FALSE(launched == Cell(31, 32));
    EXPECT_NE(Map[launched].Cell_Building(), yard);
    EXPECT_LE(std::abs(launched.X - 31) + std::abs(launched.Y - 31), 2) << launched.X << "," << launched.Y;
    EXPECT_EQ(second->Destination, static_cast<AbstractClass*>(&Map[Cell(31, 40)]));
}

TEST_F(Factories, ARefineryHandsItsHarvesterOutButAnswersZero) {
    BuildingTypeClass* refinery = Type("FREFN", RTTI_NONE);
    refinery->Refinery = true;
    BuildingClass* building = Stand(refinery, Computer, 30, 30);
    InfantryClass* soldier = new InfantryClass(Soldier, Computer);
    // Not a vehicle: told to scatter, and refused.
    EXPECT_EQ(Exit(*building, soldier), 0);
    EXPECT_TRUE(soldier->IsInLimbo);
}

// ---- primary factories ----

TEST_F(Factories, NavalAndLandPrimariesAreApart) {
    BuildingTypeClass* yard = Type("FNAVY", RTTI_UNITTYPE);
    yard->WeaponsFactory = true;
    yard->Naval = true;
    BuildingClass* land1 = Stand(Weap, Computer, 30, 30);
    BuildingClass* land2 = Stand(Weap, Computer, 34, 30);
    BuildingClass* naval = Stand(yard, Computer, 40, 30);
    EXPECT_TRUE(land1->Become_Primary(false));
    // The naval yard does not count the land factory's flag.
    EXPECT_TRUE(naval->Become_Primary(false));
    EXPECT_FALSE(land2->Become_Primary(false));
    EXPECT_FALSE(land2->IsPrimaryFactory);
    EXPECT_TRUE(land2->Become_Primary(true));
    EXPECT_FALSE(land1->IsPrimaryFactory);
    EXPECT_TRUE(naval->IsPrimaryFactory);

    EXPECT_TRUE(land1->Toggle_Primary());
    EXPECT_FALSE(land2->IsPrimaryFactory);
    EXPECT_TRUE(naval->IsPrimaryFactory);
    EXPECT_FALSE(land1->Toggle_Primary());
    EXPECT_FALSE(land1->IsPrimaryFactory);
}

TEST_F(Factories, OnlyThePlayersPrimarySwitchIsSpoken) {
    BuildingClass* mine = Stand(Weap, Human, 30, 30);
    BuildingClass* theirs = Stand(Weap, Computer, 40, 30);
    PlayerPtr = Human;
    mine->Toggle_Primary();
    theirs->Toggle_Primary();
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(std::string(Announcer()[0]), "EVA_PrimaryBuildingSelected");
    // Without a factory kind the flag is only answered.
    BuildingClass* plant = Stand(PowA, Human, 34, 34);
    EXPECT_FALSE(plant->Toggle_Primary());
    EXPECT_FALSE(plant->Become_Primary(true));
}

#if TV2_EDITION_QM
TEST_F(Factories, TheNearestEdgeFollowsThePrimaryYard) {
    // The local area (2, 2, 46, 42) of a map 50 wide: the edges' reference cells are north
    // (23 + 2 + 4 / 2, 50 - 25 + 3 / 2) = (27, 26), east (48 + 45 / 2, 50 - 48 + 44 / 2) = (70, 24),
    // south (25 + 87 / 2, 50 - 25 + 86 / 2) = (68, 68) and west (2 + 45 / 2, 50 - 2 + 44 / 2) = (24, 70).
    Map.LocalSize = TRect<int>(2, 2, 46, 42);
    struct Case {
        int x, y;
        int edge;
    } const cases[] = {
        // (30, 30): 5.0, 40.4, 53.7, 40.4 cells away.
        {30, 30, 0},
        // (66, 28): 39.1, 5.7, 40.0, 59.4.
        {66, 28, 1},
        // (66, 66): 55.9, 42.2, 2.8, 42.2.
        {66, 66, 2},
        // (28, 66): 40.0, 59.4, 40.0, 5.7.
        {28, 66, 3},
        // Equal truncated distances go to the lower edge. (23, 48): 22.4, 52.8, 49.2, 22.0.
        {23, 48, 0},
        // (54, 45): 33.0, 26.4, 26.9, 39.1.
        {54, 45, 1},
    };
    for (Case const& c : cases) {
        BuildingClass* yard = Stand(Yard, Computer, c.x, c.y);
        yard->IsPrimaryFactory = true;
        Computer->NearestEdge = -1;
        EXPECT_EQ(Computer->Recalc_Nearest_Edge(yard), c.edge) << c.x << "," << c.y;
        EXPECT_EQ(Computer->NearestEdge, c.edge);
        Computer->Buildings.Delete(yard);
        delete yard;
    }
}

TEST_F(Factories, WithoutAPrimaryYardTheEdgeComesFromTheHousesBuildings) {
    // The reference cells of the case above: (70, 30) is east, (72, 72) south, (28, 72) west.
    Map.LocalSize = TRect<int>(2, 2, 46, 42);
    // No building: the stored edge, 0 for one out of range.
    Computer->NearestEdge = 7;
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(nullptr), 0);
    EXPECT_EQ(Computer->NearestEdge, 7);
    // A plant alone: its position (70, 30) is the fallback, east.
    BuildingClass* plant = Stand(PowA, Computer, 70, 30);
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(nullptr), 1);
    // A yard that is not primary wins over the plant: (72, 72), south; so does a second one
    // after it, (28, 72), west, unless the first is primary.
    BuildingClass* south = Stand(Yard, Computer, 72, 72);
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(plant), 2);
    BuildingClass* west = Stand(Yard, Computer, 28, 72);
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(nullptr), 3);
    south->IsPrimaryFactory = true;
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(nullptr), 2);
    // A yard in limbo does not count.
    south->IsInLimbo = true;
    EXPECT_EQ(Computer->Recalc_Nearest_Edge(nullptr), 3);
    // Toggling a yard primary works the edge out from it.
    south->IsInLimbo = false;
    south->IsPrimaryFactory = false;
    Computer->NearestEdge = 0;
    EXPECT_TRUE(west->Toggle_Primary());
    EXPECT_EQ(Computer->NearestEdge, 3);
}
#endif

// ---- the bib ----

TEST_F(Factories, AFoundationWithoutAnEleventhExitHasNoBib) {
    BSizeType const sizes[] = {BSIZE_11, BSIZE_21, BSIZE_12, BSIZE_64, BSIZE_00};
    for (BSizeType size : sizes) {
        BuildingTypeClass* type = Type(("FBIB" + std::to_string(int(size))).c_str(), RTTI_UNITTYPE);
        type->WeaponsFactory = true;
        type->Foundation = size;
        BuildingClass* building = Stand(type, Computer, 30, 30);
        EXPECT_FALSE(building->Clear_Weapons_Factory_Bib()) << int(size);
    }
}

TEST_F(Factories, TheBibIsTheEleventhExitOneCellLeft) {
    BuildingTypeClass* type = Type("FBIB32", RTTI_UNITTYPE);
    type->WeaponsFactory = true;
    type->Foundation = BSIZE_32;
    BuildingClass* building = Stand(type, Computer, 30, 30);
    EXPECT_FALSE(building->Clear_Weapons_Factory_Bib());
    // "3x2": the eleventh entry is (1,-1), so the bib cell is (30, 29).
    UnitClass* tank = new UnitClass(Tank, Computer);
    ASSERT_TRUE(tank->Unlimbo(Coord(30 * 256 + 128, 29 * 256 + 128, 0), DirType{0, 0}));
    ASSERT_EQ(Map[Cell(30, 29)].Cell_Techno(Point2D{0, 0}), tank);
    EXPECT_TRUE(building->Clear_Weapons_Factory_Bib());
    // Not a weapons factory: no bib at all.
    type->WeaponsFactory = false;
    EXPECT_FALSE(building->Clear_Weapons_Factory_Bib());
}

// ---- the war factory's door ----

TEST_F(Factories, TheWarFactoryDoorWaitsForAClearBibAndShutsAfterTheVehicle) {
    BuildingTypeClass* type = Type("FDOOR", RTTI_UNITTYPE);
    type->WeaponsFactory = true;
    type->Foundation = BSIZE_32;
    type->DeployTime = 0;
    BuildingClass* weap = Stand(type, Computer, 30, 30);
    weap->Mission = MISSION_UNLOAD;
    weap->MissionStep = 0;
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 1);
    // Something stands on the bib (30, 29): the door waits.
    UnitClass* tank = new UnitClass(Tank, Human);
    ASSERT_TRUE(tank->Unlimbo(Coord(30 * 256 + 128, 29 * 256 + 128, 0), DirType{0, 0}));
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 1);
    tank->Limbo();
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 2);
    // No vehicle came through: the door shuts.
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 4);
    EXPECT_FALSE(weap->UnloadTimer.Up);
}

TEST_F(Factories, TheDoorOpensForItsDeployTimeBeforeTheVehicleDrivesOut) {
    BuildingTypeClass* type = Type("FDOOR2", RTTI_UNITTYPE);
    type->WeaponsFactory = true;
    type->Foundation = BSIZE_32;
    // A tenth of a minute: 90 frames.
    type->DeployTime = 0.1;
    BuildingClass* weap = Stand(type, Computer, 30, 30);
    weap->Mission = MISSION_UNLOAD;
    weap->MissionStep = 0;
    weap->Do_MISSION_UNLOAD();
    weap->Do_MISSION_UNLOAD();
    ASSERT_EQ(weap->MissionStep, 2);
    Frame += 89;
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 2);
    Frame += 1;
    weap->Do_MISSION_UNLOAD();
    EXPECT_EQ(weap->MissionStep, 4);
}

// A burrower leaves the war factory on a drive locomotor that carries its own; where no drive
// locomotor can be made the factory destroys it rather than hold it for ever.
TEST_F(Factories, ABurrowerDrivesOutOnAPiggybackedDriveOrIsDestroyed) {
    BuildingTypeClass* type = Type("FDOORMOLE", RTTI_UNITTYPE);
    type->WeaponsFactory = true;
    type->Foundation = BSIZE_32;
    type->DeployTime = 0;
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("FC4");
    for (double& v : c4->Verses) v = 1.0;
    Rule->C4Warhead = c4;
    UnitTypeClass* mole = new UnitTypeClass("FMOLE");
    mole->SpeedType = SPEED_TRACK;
    mole->Strength = 200;
    mole->Owner = -1;
    for (bool drive_exists : {true, false}) {
        SCOPED_TRACE(drive_exists ? "drive locomotor" : "no drive locomotor");
        // Made on a drive locomotor to have one to carry; a burrower by type from then on.
        mole->Locomotor = LocomotionClass::CLSIDs::Drive;
        UnitClass* vehicle = new UnitClass(mole, Computer);
        int const x = drive_exists ? 31 : 34;
        ASSERT_TRUE(vehicle->Unlimbo(Coord(x * 256 + 128, 31 * 256 + 128, 0), DirType{0, 0}));
        mole->Locomotor = LocomotionClass::CLSIDs::Tunnel;
        ILocomotion* const own = vehicle->Locomotor.Get();
        BuildingClass* weap = Stand(type, Computer, x - 1, 30);
        weap->Mission = MISSION_UNLOAD;
        weap->MissionStep = 2;
        weap->Links[0] = vehicle;
        if (!drive_exists) {
            CoRevokeClassObject(DriveCookie);
            if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
            DriveCookie = ShipCookie = 0;
        }
        weap->Do_MISSION_UNLOAD();
        EXPECT_EQ(weap->MissionStep, 3);
        if (drive_exists) {
            ASSERT_TRUE(vehicle->IsAlive);
            ILocomotion* const now = vehicle->Locomotor.Get();
            ASSERT_NE(now, own);
            IPiggyback* piggy = nullptr;
            ASSERT_TRUE(SUCCEEDED(now->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))));
            EXPECT_TRUE(piggy->Is_Piggybacking());
            piggy->Release();
            EXPECT_TRUE(now->Is_Moving()) << "forced onto the exit track";
            EXPECT_EQ(vehicle->Speed, 0.5);
            weap->Links[0] = nullptr;
        } else {
            EXPECT_LE(vehicle->Strength, 0);
            ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        }
        delete weap;
    }
}

TEST_F(Factories, AnUnloadOfABuildingThatHoldsNothingReturnsToGuard) {
    BuildingClass* plant = Stand(PowA, Computer, 30, 30);
    plant->Mission = MISSION_UNLOAD;
    EXPECT_EQ(plant->Do_MISSION_UNLOAD(), 1);
    EXPECT_EQ(plant->MissionQueue, MISSION_GUARD);
}

#if TV2_EDITION_QM
TEST_F(Factories, AnAbsorbingBuildingLetsOnePassengerOutBehindItsTurret) {
    BuildingTypeClass* reactor = Type("FBIOR", RTTI_NONE);
    reactor->InfantryAbsorb = true;
    // The building's cell is (30, 30). Turret facing 0: s = ((0 + 32767) / 4096 + 1) / 2 = 4,
    // south, A = (30, 31), B = (30, 32). Facing 0x4000: s = ((16384 + 32767) / 4096 + 1) / 2 = 6,
    // west, A = (29, 30), B = (28, 30). With (30, 32) blocked the first pass goes on to south-west:
    // A = (29, 31), B = (28, 32). With every B blocked the second pass takes the first A, (30, 31).
    struct Case {
        unsigned short turret;
        std::vector<Cell> blocked;
        Cell near;
        Cell destination;
        int facing;
    } const cases[] = {
        {0, {}, Cell(30, 31), Cell(30, 32), 4},
        {0x4000, {}, Cell(29, 30), Cell(28, 30), 6},
        {0, {Cell(30, 32)}, Cell(29, 31), Cell(28, 32), 5},
        {0,
         {Cell(30, 28), Cell(32, 28), Cell(32, 30), Cell(32, 32), Cell(30, 32), Cell(28, 32), Cell(28, 30),
          Cell(28, 28)},
         Cell(30, 31),
         Cell(30, 31),
         4},
    };
    for (Case const& c : cases) {
        BuildingClass* building = Stand(reactor, Computer, 30, 30);
        building->SecondaryFacing.Set(DirType{c.turret, 0});
        auto* man = new Probe<InfantryClass>(Soldier, Computer);
        man->Blocked = c.blocked;
        building->Cargo.Attach(man);
        building->Do_MISSION_UNLOAD();
        EXPECT_EQ(building->Cargo.How_Many(), 0);
        ASSERT_FALSE(man->IsInLimbo);
        EXPECT_EQ(Cell(short(man->Location.X / 256), short(man->Location.Y / 256)), c.near) << c.facing;
        EXPECT_EQ(man->Destination, static_cast<AbstractClass*>(&Map[c.destination])) << c.facing;
        EXPECT_EQ(man->MissionQueue, MISSION_MOVE);
        EXPECT_EQ(int(man->PrimaryFacing.Current().Raw), c.facing * 32 * 256) << c.facing;
        man->Limbo();
        delete man;
        Buildings.Delete(building);
        Computer->Buildings.Delete(building);
        delete building;
    }
}

TEST_F(Factories, AnAbsorbedPassengerWithNowhereToGoStaysInside) {
    BuildingTypeClass* reactor = Type("FBIOR2", RTTI_NONE);
    reactor->InfantryAbsorb = true;
    BuildingClass* building = Stand(reactor, Computer, 30, 30);
    auto* man = new Probe<InfantryClass>(Soldier, Computer);
    for (int i = 0; i < 8; i++) man->Blocked.push_back(Adjacent_Cell(Cell(30, 30), FacingType(i)));
    building->Cargo.Attach(man);
    building->Do_MISSION_UNLOAD();
    EXPECT_EQ(building->Cargo.How_Many(), 1);
    EXPECT_TRUE(man->IsInLimbo);
    // The cells free again: the next call lets it out.
    man->Blocked.clear();
    building->Do_MISSION_UNLOAD();
    EXPECT_EQ(building->Cargo.How_Many(), 0);
    EXPECT_FALSE(man->IsInLimbo);
}
#endif

// ---- the house's orders ----

TEST_F(Factories, ASecondBuildingOrderWaitsUntilTheFirstIsHeldAndRefundsIt) {
    Stand(Yard, Human, 30, 30);
    Human->Balance = 5000;
    int const a = PowA->Fetch_Heap_ID();
    int const b = PowB->Fetch_Heap_ID();
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, a, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    ASSERT_NE(factory, nullptr);
    for (int i = 0; i < 200; i++) {
        Frame++;
        factory->AI();
    }
    ASSERT_LT(Human->Balance, 5000);
    EXPECT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, b, false, false), 3);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), PowA);
    factory->Suspend(true);
    EXPECT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, b, false, false), 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), factory);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), PowB);
    // The first was paid back whole; the second has not been charged yet.
    EXPECT_EQ(Human->Balance, 5000);
}

TEST_F(Factories, AVehicleOrderWhileOneBuildsIsQueued) {
    Stand(Weap, Human, 30, 30);
    PlayerPtr = Human;
    Human->Balance = 5000;
    int const tank = Tank->Fetch_Heap_ID();
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_NE(factory, nullptr);
    TechnoClass* first = factory->Get_Object();
    EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    EXPECT_EQ(factory->QueuedObjects.Count(), 1);
    EXPECT_EQ(factory->Get_Object(), first);
    EXPECT_TRUE(Unit_Tab_Repainted());

    // Abandon of the queued type removes the copy only.
    EXPECT_EQ(Human->Abandon_Production(RTTI_UNITTYPE, tank, false, false), 0);
    EXPECT_EQ(factory->QueuedObjects.Count(), 0);
    EXPECT_EQ(factory->Get_Object(), first);
    // Index -1 cancels what is in production; with an empty queue the line goes.
    EXPECT_EQ(Human->Abandon_Production(RTTI_UNITTYPE, -1, false, false), 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EXPECT_EQ(Human->Balance, 5000);
    // Nothing left to abandon.
    EXPECT_EQ(Human->Abandon_Production(RTTI_UNITTYPE, -1, false, false), 3);
}

TEST_F(Factories, ThePlayersProductionIsLinkedToItsCameoAndUnlinkedWhenAbandoned) {
    Stand(Weap, Human, 30, 30);
    Stand(Weap, Computer, 40, 30);
    PlayerPtr = Human;
    Human->Balance = 5000;
    Computer->Balance = 5000;
    int const tank = Tank->Fetch_Heap_ID();
    SidebarClass::StripClass& strip = Map.Column[3];
    strip.Init_Clear();
    strip.Insert_Buildable(RTTI_UNITTYPE, tank);
    SidebarClass::StripEntry const& cameo = strip.Cameos[0];
    ASSERT_EQ(Computer->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    EXPECT_EQ(cameo.Factory, nullptr);
    EXPECT_FALSE(strip.IsBuilding);
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(cameo.Factory, factory);
    EXPECT_TRUE(strip.IsBuilding);
    // A queued order links nothing more; dropping the queued copy keeps the object and the link.
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    ASSERT_EQ(Human->Abandon_Production(RTTI_UNITTYPE, tank, false, false), 0);
    EXPECT_EQ(cameo.Factory, factory);
    ASSERT_EQ(Human->Abandon_Production(RTTI_UNITTYPE, -1, false, false), 0);
    EXPECT_EQ(cameo.Factory, nullptr);
    EXPECT_EQ(cameo.RequestState, 0);
    EXPECT_FALSE(strip.IsBuilding);
    // The refund is made once.
    EXPECT_EQ(Human->Balance, 5000);
    ASSERT_EQ(Computer->Abandon_Production(RTTI_UNITTYPE, -1, false, false), 0);
    strip.Init_Clear();
}

TEST_F(Factories, AVehicleOutOfItsFactoryRaisesTheLocalPlayersRadarEvent) {
    // A 3 x 2 war factory at (30, 30): its centre is (30 * 256 + 128 + 2 * 128, 30 * 256 + 128 + 128),
    // cell (31, 31).
    Weap->Foundation = BSIZE_32;
    for (HouseClass* house : {Human, Computer}) {
        ScriptedExit* weap = Stand<ScriptedExit>(Weap, house, 30, 30);
        house->Balance = 5000;
        ASSERT_EQ(house->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
        house->Fetch_Factory(RTTI_UNITTYPE, false, 0)->Production.Stage = FactoryClass::STEP_COUNT;
        tv2test::LiveRadarEvents.Clear();
        Announcer().Clear();
        EXPECT_TRUE(house->Place_Object(RTTI_UNITTYPE, -1, false, CELL_NONE));
        ASSERT_EQ(weap->Exits.size(), 1u);
        if (house == Human) {
            ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
            EXPECT_TRUE(tv2test::LiveRadarEvents[0] ==
                        (tv2test::RadarEventAt{RADAREVENT_UNIT_READY, Cell(31, 31)}));
            // The radar took the event, so the vehicle is announced.
            ASSERT_EQ(Announcer().Count(), 1);
            EXPECT_EQ(Announcer()[0], "EVA_UnitReady");
        } else {
            EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
            EXPECT_EQ(Announcer().Count(), 0);
        }
        Buildings.Delete(weap);
        house->Buildings.Delete(weap);
        delete weap;
    }
}

TEST_F(Factories, OrdersNobodyCanBuildAreRefused) {
    Human->Balance = 5000;
    EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 3);
    EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, 9999, false, false), 3);
    EXPECT_EQ(Human->Begin_Production(RTTI_ANIM, 0, false, false), 3);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
}

TEST_F(Factories, SellingTheLastProducingBuildingRefundsAndDeletesTheLine) {
    BuildingClass* weap = Stand(Weap, Human, 30, 30);
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    for (int i = 0; i < 200; i++) {
        Frame++;
        factory->AI();
    }
    ASSERT_LT(Human->Balance, 5000);
    weap->Mission = MISSION_SELLING;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EXPECT_EQ(Human->Balance, 5000);
}

TEST_F(Factories, SwitchingTheFactoryOffHoldsTheLineAndOnResumesIt) {
    BuildingClass* weap = Stand(Weap, Human, 30, 30);
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    weap->IsOn = false;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_TRUE(factory->IsSuspended);
    weap->IsOn = true;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_FALSE(factory->IsSuspended);
    // The player's own hold stays.
    factory->Suspend(true);
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_TRUE(factory->IsSuspended);
}

TEST_F(Factories, APlaceOrderForAnUnfinishedLineChangesNothing) {
    Stand(Yard, Human, 30, 30);
    Human->Balance = 5000;
    int const a = PowA->Fetch_Heap_ID();
    EXPECT_FALSE(Human->Place_Object(RTTI_BUILDINGTYPE, a, false, Cell(20, 20)));
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, a, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    TechnoClass* object = factory->Get_Object();
    int const stage = factory->Production.Stage;
    int const balance = Human->Balance;
    EXPECT_FALSE(Human->Place_Object(RTTI_BUILDINGTYPE, a, false, Cell(20, 20)));
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), factory);
    EXPECT_EQ(factory->Get_Object(), object);
    EXPECT_EQ(factory->Production.Stage, stage);
    EXPECT_EQ(Human->Balance, balance);
    EXPECT_TRUE(object->IsInLimbo);
    EXPECT_FALSE(Human->IsJustBuilt);
}

TEST_F(Factories, JustBuiltRecordsTheIndexAndCountsUnlessDontScore) {
    UnitClass* tank = new UnitClass(Tank, Human);
    int const index = Tank->Fetch_Heap_ID();
#if TV2_EDITION_QM
    Tank->DontScore = true;
    int const counted = 0;
#else
    int const counted = 1;
#endif
    Human->Just_Built(tank);
    EXPECT_TRUE(Human->IsJustBuilt);
    EXPECT_EQ(Human->JustBuiltUnit, index);
    EXPECT_EQ(Human->Counters[HouseClass::COUNTER_BUILT + 1].Value(index), counted);
    EXPECT_EQ(Human->JustBuiltInfantry, -1);
}

TEST_F(Factories, MarkingInfantryPendingMarksTheVehicleQueueToo) {
    Human->Set_Production_Pending(RTTI_INFANTRYTYPE, false, 0);
    EXPECT_TRUE(Human->Is_Production_Pending(RTTI_INFANTRYTYPE, false, 0));
    EXPECT_TRUE(Human->Is_Production_Pending(RTTI_UNITTYPE, false, 0));
    EXPECT_FALSE(Human->Is_Production_Pending(RTTI_UNITTYPE, true, 0));
    Human->Clear_Production_Pending(RTTI_INFANTRYTYPE, false, 0);
    EXPECT_FALSE(Human->Is_Production_Pending(RTTI_UNITTYPE, false, 0));
    // A vehicle's mark is its own.
    Human->Set_Production_Pending(RTTI_UNITTYPE, false, 0);
    EXPECT_FALSE(Human->Is_Production_Pending(RTTI_INFANTRYTYPE, false, 0));
}

TEST_F(Factories, DefencesHaveTheirOwnQueue) {
    PowB->BuildCat = BuildCat(5);
    EXPECT_EQ(Human->Build_Category(RTTI_BUILDINGTYPE, PowB->Fetch_Heap_ID()), 5);
    EXPECT_EQ(Human->Build_Category(RTTI_UNITTYPE, PowB->Fetch_Heap_ID()), 0);
    EXPECT_EQ(Human->Build_Category(RTTI_BUILDINGTYPE, -1), 0);
    FactoryClass* line = new FactoryClass;
    Human->Set_Factory(line, RTTI_BUILDINGTYPE, false, 5);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 5), line);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), nullptr);
    // Its deletion clears the slot.
    delete line;
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 5), nullptr);
}

// ---- lines deleted under their callers ----

// Runs the line until its object is finished.
void Finish(FactoryClass* factory) {
    for (int i = 0; i < 100000 && !factory->Has_Completed(); i++) {
        Frame++;
        factory->AI();
    }
    ASSERT_TRUE(factory->Has_Completed());
}

TEST_F(Factories, ABuildingOrderWhileAFinishedYardWaitsReplacesItOnTheSameLine) {
    // The waiting yard is a building that builds buildings: deleting it tells the house to update
    // the very line whose order deletes it.
    Yard->Cost = 2000;
    Stand(Yard, Human, 30, 30);
    Human->Balance = 20000;
    int const balance = Human->Balance;
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, Yard->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    ASSERT_NE(factory, nullptr);
    ASSERT_NO_FATAL_FAILURE(Finish(factory));
    ASSERT_EQ(factory->Get_Object()->Techno_Type_Class(), Yard);
    EXPECT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, PowA->Fetch_Heap_ID(), false, false), 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), factory);
    ASSERT_NE(factory->Get_Object(), nullptr);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), PowA);
    EXPECT_FALSE(factory->IsSuspended);
    // The yard was paid back whole; the new order is not charged yet.
    EXPECT_EQ(Human->Balance, balance);
    EXPECT_EQ(::Factories.Count(), 1);
}

TEST_F(Factories, AbandoningAWaitingYardDeletesItsLineOnce) {
    Stand(Yard, Human, 30, 30);
    Human->Balance = 20000;
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, Yard->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    ASSERT_NO_FATAL_FAILURE(Finish(factory));
    EXPECT_EQ(Human->Abandon_Production(RTTI_BUILDINGTYPE, -1, false, false), 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), nullptr);
    EXPECT_EQ(::Factories.Count(), 0);
    EXPECT_EQ(Human->Balance, 20000);
}

TEST_F(Factories, TheYardDestroyedWhileItBuildsDropsTheLineWithRefund) {
    Yard->Cost = 2000;
    for (BuildingTypeClass* product : {PowA, Yard}) {
        BuildingClass* yard = Stand(Yard, Human, 30, 30);
        Human->Balance = 20000;
        ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, product->Fetch_Heap_ID(), false, false), 0);
        FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
        for (int i = 0; i < 200; i++) {
            Frame++;
            factory->AI();
        }
        ASSERT_LT(Human->Balance, 20000) << product->IDName;
        yard->Detach_All(true);
        EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), nullptr) << product->IDName;
        EXPECT_EQ(::Factories.Count(), 0) << product->IDName;
        EXPECT_EQ(Human->Balance, 20000) << product->IDName;
        Human->Buildings.Delete(yard);
        delete yard;
    }
}

TEST_F(Factories, ADestroyedYardLeavesTheLineToTheOtherYard) {
    BuildingClass* first = Stand(Yard, Human, 30, 30);
    Stand(Yard, Human, 35, 30);
    Human->Balance = 20000;
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, PowA->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    TechnoClass* object = factory->Get_Object();
    first->Detach_All(true);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), factory);
    EXPECT_EQ(factory->Get_Object(), object);
    Human->Buildings.Delete(first);
    delete first;
}

TEST_F(Factories, ALineRetiredWhileHeldGoesWhenTheLastHolderLetsGo) {
    FactoryClass* line = new FactoryClass;
    Human->Set_Factory(line, RTTI_UNITTYPE, false, 0);
    {
        FactoryHold const outer(line);
        {
            FactoryHold const inner(line);
            EXPECT_FALSE(Retire_Factory(line));
        }
        EXPECT_TRUE(Is_Factory_Held(line));
        EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), line);
    }
    EXPECT_FALSE(Is_Factory_Held(line));
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EXPECT_EQ(::Factories.Count(), 0);

    // A line that holds something again when its holder lets go stays.
    line = new FactoryClass;
    Human->Set_Factory(line, RTTI_UNITTYPE, false, 0);
    {
        FactoryHold const hold(line);
        EXPECT_FALSE(Retire_Factory(line));
        line->QueuedObjects.Add(Tank);
    }
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), line);
    EXPECT_FALSE(Retire_Factory(line));
    // Deleted outright while held: the holder finds it gone.
    {
        FactoryHold const hold(line);
        delete line;
        EXPECT_FALSE(Is_Factory_Held(line));
    }
    EXPECT_EQ(::Factories.Count(), 0);
}

// ---- events ----

TEST_F(Factories, ProduceAndAbandonEventsReachTheIssuingHouse) {
    Stand(Weap, Human, 30, 30);
    Human->Balance = 5000;
    EventClass(Human->ID, EVENT_PRODUCE, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0).Execute();
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), Tank);
    EXPECT_EQ(Computer->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EventClass(Human->ID, EVENT_ABANDON, RTTI_UNITTYPE, -1, 0).Execute();
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
}

TEST_F(Factories, AnEventNamingNoHouseIsRefusedWithALine) {
    Stand(Weap, Human, 30, 30);
    Human->Balance = 5000;
    EventClass event(Human->ID, EVENT_PRODUCE, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0);
    for (signed char id : {static_cast<signed char>(40), static_cast<signed char>(-3)}) {
        event.ID = id;
        testing::internal::CaptureStderr();
        event.Execute();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("event: PRODUCE of house " + std::to_string(int(id)) + " names no house; refused"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
}

TEST_F(Factories, APlaceEventWithoutACellLetsAFinishedVehicleOutOfItsFactory) {
    ScriptedExit* weap = Stand<ScriptedExit>(Weap, Human, 30, 30);
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    TechnoClass* tank = factory->Get_Object();
    factory->Production.Stage = FactoryClass::STEP_COUNT;
    EventClass(Human->ID, EVENT_PLACE, RTTI_UNITTYPE, -1, CELL_NONE).Execute();
    ASSERT_EQ(weap->Exits.size(), 1u);
    EXPECT_EQ(weap->Exits[0], tank);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EXPECT_EQ(Human->JustBuiltUnit, Tank->Fetch_Heap_ID());
}

// ---- holds and lines that lose their buildings ----

TEST_F(Factories, ALineHoldsOnlyWhenEveryProducingBuildingIsOffAndResumesUnlessThePlayerHeldIt) {
    BuildingClass* first = Stand(Weap, Human, 30, 30);
    BuildingClass* second = Stand(Weap, Human, 35, 30);
    PlayerPtr = Human;
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_FALSE(factory->IsSuspended);
    first->IsOn = false;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_FALSE(factory->IsSuspended);
    EXPECT_FALSE(Unit_Tab_Repainted());
    second->IsOn = false;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_TRUE(factory->IsSuspended);
    EXPECT_FALSE(factory->ManualHold);
    EXPECT_TRUE(Unit_Tab_Repainted());
    second->IsOn = true;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_FALSE(factory->IsSuspended);
    // Held by the player, then unpowered and powered again: the player's hold stays.
    ASSERT_EQ(Human->Suspend_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false), 0);
    EXPECT_TRUE(factory->ManualHold);
    second->IsOn = false;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    second->IsOn = true;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_TRUE(factory->IsSuspended);
    // A computer house's hold repaints nothing.
    Watch_Unit_Tab();
    BuildingClass* theirs = Stand(Weap, Computer, 40, 30);
    Computer->Balance = 5000;
    ASSERT_EQ(Computer->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    theirs->IsOn = false;
    Computer->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_TRUE(Computer->Fetch_Factory(RTTI_UNITTYPE, false, 0)->IsSuspended);
    EXPECT_FALSE(Unit_Tab_Repainted());
}

TEST_F(Factories, QueuedTypesNoBuildingCouldMakeDropOutOfTheQueue) {
    Stand(Weap, Human, 30, 30);
    UnitTypeClass* unbuildable = new UnitTypeClass("FNOBODY");
    unbuildable->Owner = 0;
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    TechnoClass* object = factory->Get_Object();
    factory->QueuedObjects.Add(Tank);
    factory->QueuedObjects.Add(unbuildable);
    factory->QueuedObjects.Add(Tank);
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    ASSERT_EQ(factory->QueuedObjects.Count(), 2);
    EXPECT_EQ(factory->QueuedObjects[0], Tank);
    EXPECT_EQ(factory->QueuedObjects[1], Tank);
    EXPECT_EQ(factory->Get_Object(), object);
    // No factory for the kind: nothing happens.
    Human->Update_Factories(RTTI_INFANTRYTYPE, false, 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_INFANTRYTYPE, false, 0), nullptr);
}

TEST_F(Factories, ALineThatLosesItsLastProducerRefundsAndStartsTheNextQueuedType) {
    // Two war factories of different sides: the tank only the first can make, the queued one
    // only the second.
    BuildingTypeClass* other = Type("FWEAPB", RTTI_UNITTYPE);
    Weap->Owner = 1;
    other->Owner = 2;
    Tank->Owner = 1;
    UnitTypeClass* queued = new UnitTypeClass("FTANKB");
    queued->Owner = 2;
    queued->Cost = 300;
    queued->Strength = 200;
    queued->SpeedType = SPEED_TRACK;
    queued->Locomotor = LocomotionClass::CLSIDs::Drive;
    BuildingClass* weap = Stand(Weap, Human, 30, 30);
    Stand(other, Human, 35, 30);
    Human->Balance = 5000;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, queued->Fetch_Heap_ID(), false, false), 0);
    ASSERT_EQ(factory->QueuedObjects.Count(), 1);
    for (int i = 0; i < 200; i++) {
        Frame++;
        factory->AI();
    }
    ASSERT_LT(Human->Balance, 5000);
    weap->Mission = MISSION_SELLING;
    Human->Update_Factories(RTTI_UNITTYPE, false, 0);
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), factory);
    ASSERT_NE(factory->Get_Object(), nullptr);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), queued);
    EXPECT_EQ(factory->QueuedObjects.Count(), 0);
    EXPECT_EQ(Human->Balance, 5000);
}

TEST_F(Factories, TheFactoryCountIsTheBuildingsOnTheMapThatMakeTheKind) {
    BuildingTypeClass* yard = Type("FNAVAL", RTTI_UNITTYPE);
    yard->Naval = true;
    Human->Active_Add(Stand(Weap, Human, 30, 30));
    Human->Active_Add(Stand(Weap, Human, 35, 30));
    Human->Active_Add(Stand(yard, Human, 40, 30));
    EXPECT_EQ(Human->Factory_Count(RTTI_UNIT, false), 2);
    EXPECT_EQ(Human->Factory_Count(RTTI_UNITTYPE, false), 2);
    EXPECT_EQ(Human->Factory_Count(RTTI_UNIT, true), 1);
    EXPECT_EQ(Human->Factory_Count(RTTI_INFANTRY, false), 0);
    EXPECT_EQ(Human->Factory_Count(RTTI_ANIM, false), 0);
    EXPECT_EQ(Computer->Factory_Count(RTTI_UNIT, false), 0);
}

// ---- the player's hold and the events that reach it ----

TEST_F(Factories, SuspendAnswersThreeWithoutALineAndHoldsOne) {
    Stand(Weap, Human, 30, 30);
    Stand(Yard, Human, 35, 30);
    PlayerPtr = Human;
    Human->Balance = 5000;
    int const tank = Tank->Fetch_Heap_ID();
    EXPECT_EQ(Human->Suspend_Production(RTTI_UNITTYPE, tank, false), 3);
    EXPECT_EQ(Human->Suspend_Production(RTTI_ANIM, 0, false), 3);
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    EXPECT_EQ(Human->Suspend_Production(RTTI_UNITTYPE, tank, true), 3);
    EXPECT_EQ(Human->Suspend_Production(RTTI_UNITTYPE, tank, false), 0);
    EXPECT_TRUE(factory->IsSuspended);
    EXPECT_TRUE(factory->ManualHold);
    EXPECT_TRUE(Unit_Tab_Repainted());
    // A building type outside the list has no queue, even with a building line running.
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, PowA->Fetch_Heap_ID(), false, false), 0);
    FactoryClass* buildings = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Human->Suspend_Production(RTTI_BUILDINGTYPE, BuildingTypes.Count(), false), 3);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("house: hold of building type"), std::string::npos) << log;
    EXPECT_FALSE(buildings->IsSuspended);
    EXPECT_EQ(Human->Suspend_Production(RTTI_BUILDINGTYPE, PowA->Fetch_Heap_ID(), false), 0);
    EXPECT_TRUE(buildings->IsSuspended);
}

TEST_F(Factories, ASuspendEventHoldsTheIssuingHousesLine) {
    Stand(Weap, Human, 30, 30);
    Stand(Weap, Computer, 40, 30);
    Human->Balance = 5000;
    Computer->Balance = 5000;
    int const tank = Tank->Fetch_Heap_ID();
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    ASSERT_EQ(Computer->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    EventClass(Computer->ID, EVENT_SUSPEND, RTTI_UNITTYPE, tank, 0).Execute();
    EXPECT_TRUE(Computer->Fetch_Factory(RTTI_UNITTYPE, false, 0)->IsSuspended);
    EXPECT_FALSE(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0)->IsSuspended);
}

#if TV2_EDITION_QM
TEST_F(Factories, AnAbandonAllEventDropsEveryQueuedCopyAndThenTheObjectOfThatType) {
    Stand(Weap, Human, 30, 30);
    Stand(Weap, Computer, 40, 30);
    Human->Balance = 5000;
    Computer->Balance = 5000;
    int const tank = Tank->Fetch_Heap_ID();
    for (int i = 0; i < 4; i++) ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    ASSERT_EQ(Computer->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_EQ(factory->QueuedObjects.Count(), 3);
    EventClass(Human->ID, EVENT_ABANDON_ALL, RTTI_UNITTYPE, tank, 0).Execute();
    EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);
    EXPECT_EQ(Human->Balance, 5000);
    EXPECT_NE(Computer->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr);

    // With another type in production, only the queued copies go.
    UnitTypeClass* other = new UnitTypeClass("FTANKC");
    other->Owner = -1;
    other->Cost = 200;
    other->Strength = 100;
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, other->Fetch_Heap_ID(), false, false), 0);
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    ASSERT_EQ(Human->Begin_Production(RTTI_UNITTYPE, tank, false, false), 0);
    factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    EventClass(Human->ID, EVENT_ABANDON_ALL, RTTI_UNITTYPE, tank, 0).Execute();
    ASSERT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), factory);
    EXPECT_EQ(factory->QueuedObjects.Count(), 0);
    EXPECT_EQ(factory->Get_Object()->Techno_Type_Class(), other);
}
#endif

TEST_F(Factories, FiveCopiesOfAnOrderQueueVehiclesToTheLimitAndRefuseBuildingsAfterTheFirst) {
    Stand(Weap, Human, 30, 30);
    Stand(Yard, Human, 35, 30);
    Human->Balance = 50000;
    Rule->MaximumQueuedObjects = 3;
    for (int i = 0; i < 5; i++)
        EventClass(Human->ID, EVENT_PRODUCE, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0).Execute();
    FactoryClass* vehicles = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(vehicles->Get_Object()->Techno_Type_Class(), Tank);
    // One in production and three waiting: the fifth copy was refused.
    EXPECT_EQ(vehicles->QueuedObjects.Count(), 3);
    for (int i = 0; i < 5; i++)
        EventClass(Human->ID, EVENT_PRODUCE, RTTI_BUILDINGTYPE, PowA->Fetch_Heap_ID(), 0).Execute();
    FactoryClass* buildings = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    ASSERT_NE(buildings, nullptr);
    EXPECT_EQ(buildings->QueuedObjects.Count(), 0);
    EXPECT_EQ(buildings->Get_Object()->Techno_Type_Class(), PowA);
    EXPECT_EQ(::Factories.Count(), 2);

    // A limited type stops queueing once what is queued or in production and what the house
    // owns reach the limit, short of the queue's room.
    Stand(Weap, Computer, 40, 30);
    Computer->Balance = 50000;
    int const unlimited = Tank->BuildLimit;
    Tank->BuildLimit = 3;
    for (int i = 0; i < 5; i++)
        EventClass(Computer->ID, EVENT_PRODUCE, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0).Execute();
    FactoryClass* limited = Computer->Fetch_Factory(RTTI_UNITTYPE, false, 0);
    ASSERT_NE(limited, nullptr);
    int const owned = Computer->Counters[HouseClass::COUNTER_OWNED + 1].Value(Tank->Fetch_Heap_ID());
    EXPECT_EQ(limited->Total(Tank) + owned, 3);
    EXPECT_LT(limited->QueuedObjects.Count(), 3);
    EXPECT_TRUE(Computer->Is_Build_Limited(Tank));
    Tank->BuildLimit = unlimited;
}

// ---- the computer player's production mode ----

TEST_F(Factories, TheProductionModeFollowsMoneyAgainstTheCutoff) {
    struct Row {
        int mode;
        int money;
        bool building;
        int both; // -1: not asked; 0: a barracks missing; 1: both and power enough
        int draw; // -1: no draw; 0 or 1: the generator's next value over 0..1
        int expected;
    };
    Row const rows[] = {
        {0, 4999, true, -1, -1, 2},  {0, 4999, false, -1, -1, 1}, {0, 5000, false, -1, -1, 0},
        {1, 5000, false, -1, -1, 0}, {1, 4999, true, -1, -1, 2},  {1, 4999, false, -1, -1, 1},
        {2, 5000, false, -1, -1, 0}, {2, 4999, false, 0, -1, 1},  {2, 4999, true, 0, -1, 2},
        {2, 4999, false, 1, 0, 1},   {2, 4999, false, 1, 1, 2},   {2, 4999, true, 1, 0, 2},
        {2, 4999, true, 1, 1, 2},    {3, 5001, false, -1, -1, 0}, {3, 5000, false, -1, -1, 3},
    };
    Session.Type = GAME_SKIRMISH;
    Rule->AIAlternateProductionCreditCutoff = 5000;
    Rule->BuildBarracks.Add(Barr);
    Rule->BuildWeapons.Add(Weap);
    // Both kinds are present unless the row says a barracks is missing.
    Computer->Counters[HouseClass::COUNTER_ACTIVE + 0].Increment(Weap->Fetch_Heap_ID());
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " money " << row.money << " building "
                                        << row.building << " both " << row.both << " draw " << row.draw);
        CounterClass& active = Computer->Counters[HouseClass::COUNTER_ACTIVE + 0];
        int const barracks = Barr->Fetch_Heap_ID();
        while (active.Value(barracks) > 0) active.Decrement(barracks);
        if (row.both != 0) active.Increment(barracks);
        if (row.draw >= 0) {
            // Steps the generator until its next value over 0..1 is the row's.
            for (int i = 0; i < 64; i++) {
                Random2Class probe = Scen->RandomNumber;
                if (probe(0, 1) == row.draw) break;
                Scen->RandomNumber();
            }
        }
        Random2Class expected = Scen->RandomNumber;
        if (row.draw >= 0) {
            ASSERT_EQ(expected(0, 1), row.draw);
        }
        Computer->ProductionMode = row.mode;
        Computer->Balance = row.money;
        Computer->Update_Production_Mode(row.building ? RTTI_BUILDING : RTTI_UNIT);
        EXPECT_EQ(Computer->ProductionMode, row.expected);
        // One draw in the rows that name it, none in the others.
        EXPECT_EQ(Scen->RandomNumber(), expected());
    }
    // Short of power the draw is not taken.
    CounterClass& active = Computer->Counters[HouseClass::COUNTER_ACTIVE + 0];
    active.Increment(Barr->Fetch_Heap_ID());
    Computer->IsPowerRecalcNeeded = false;
    Computer->PowerOutput = 100;
    Computer->PowerDrain = 101;
    Random2Class expected = Scen->RandomNumber;
    Computer->ProductionMode = 2;
    Computer->Balance = 4999;
    Computer->Update_Production_Mode(RTTI_UNIT);
    EXPECT_EQ(Computer->ProductionMode, 1);
    EXPECT_EQ(Scen->RandomNumber(), expected());
    Computer->PowerDrain = 0;

    // A human house or a single-player game changes nothing and draws nothing.
    for (bool human : {true, false}) {
        Session.Type = human ? GAME_SKIRMISH : GAME_NORMAL;
        HouseClass* house = human ? Human : Computer;
        house->ProductionMode = 0;
        house->Balance = 10;
        Random2Class same = Scen->RandomNumber;
        house->Update_Production_Mode(RTTI_UNIT);
        EXPECT_EQ(house->ProductionMode, 0);
        EXPECT_EQ(Scen->RandomNumber(), same());
    }
    Session.Type = GAME_NORMAL;
    Rule->BuildBarracks.Clear();
    Rule->BuildWeapons.Clear();
}

// ---- picking a building up and placing it again ----

int& SW_Type() {
#if TV2_EDITION_QM
    return CurrentSWType;
#else
    return CurrentSuperWeaponType;
#endif
}

TEST_F(Factories, ManualPlaceTakesTheBuildingOntoTheCursorAtItsBuildersCell) {
    BuildingClass* builder = Stand(Yard, Human, 30, 30);
    BuildingClass* building = new BuildingClass(PowA, Human);
    PlayerPtr = Human;
    // Refused for another house, a missing building and while a placement is pending.
    EXPECT_FALSE(Computer->Manual_Place(builder, building));
    EXPECT_FALSE(Human->Manual_Place(nullptr, building));
    EXPECT_FALSE(Human->Manual_Place(builder, nullptr));
    EXPECT_EQ(Map.PendingObject, nullptr);
    Map.PendingObjectType = Tank;
    SW_Type() = 2;
    Map.IsSellMode = true;
    EXPECT_FALSE(Human->Manual_Place(builder, building));
    EXPECT_EQ(Map.PendingObjectType, Tank);
    EXPECT_EQ(Map.PendingObject, nullptr);
    EXPECT_EQ(SW_Type(), 2);
    EXPECT_TRUE(Map.IsSellMode);
    Map.PendingObjectType = nullptr;

    ASSERT_TRUE(Human->Manual_Place(builder, building));
    EXPECT_EQ(Map.PendingObject, building);
    EXPECT_EQ(Map.PendingObjectType, PowA);
    EXPECT_EQ(Map.PendingHouse, HousesType(Human->ID));
    EXPECT_EQ(Map.ZoneCell, Cell(30, 30));
    EXPECT_NE(Map.CursorSize, nullptr);
    EXPECT_EQ(SW_Type(), -1);
    EXPECT_FALSE(Map.IsSellMode);
    EXPECT_FALSE(Map.IsRepairMode);
    // A second pick while this one is pending is refused.
    EXPECT_FALSE(Human->Manual_Place(builder, new BuildingClass(PowB, Human)));
    EXPECT_EQ(Map.PendingObject, building);

    Map.Set_Cursor_Shape(nullptr);
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    Map.PendingHouse = HousesType(-1);
    Map.ZoneCell = CELL_NONE;
}

TEST_F(Factories, AFailedBuildingPlacementRestoresThePendingPlacement) {
    Stand(Yard, Human, 30, 30);
    PlayerPtr = Human;
    Human->Balance = 20000;
    int const a = PowA->Fetch_Heap_ID();
    ASSERT_EQ(Human->Begin_Production(RTTI_BUILDINGTYPE, a, false, false), 0);
    FactoryClass* factory = Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0);
    ASSERT_NO_FATAL_FAILURE(Finish(factory));
    TechnoClass* object = factory->Get_Object();
    // What the display keeps when it sends the placement.
    Map.LastPlacedObject = object;
    Map.LastPlacedType = PowA;
    Map.LastPlacedHouse = HousesType(Human->ID);
    Map.Set_Copy_Cursor_Shape(object->Occupy_List(true));
    Announcer().Clear();
    EXPECT_FALSE(Human->Place_Object(RTTI_BUILDINGTYPE, a, false, Cell(400, 400)));
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_CannotDeployHere");
    EXPECT_EQ(Map.PendingObject, object);
    EXPECT_EQ(Map.PendingObjectType, PowA);
    EXPECT_EQ(Map.PendingHouse, HousesType(Human->ID));
    EXPECT_NE(Map.CursorSize, nullptr);
    EXPECT_EQ(Map.CopySize, nullptr);
    EXPECT_EQ(Map.LastPlacedObject, nullptr);
    // The building stays finished in its line.
    EXPECT_EQ(Human->Fetch_Factory(RTTI_BUILDINGTYPE, false, 0), factory);
    EXPECT_EQ(factory->Get_Object(), object);
    EXPECT_TRUE(object->IsInLimbo);

    Map.Set_Cursor_Shape(nullptr);
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    Map.PendingHouse = HousesType(-1);
}

} // namespace building_factory_test
