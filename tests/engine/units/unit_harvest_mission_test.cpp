// A harvester's round trip, step by step: looking for the resource, gathering, finding its
// refinery, turning onto the dock and unloading; and a transport letting its passengers out.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace unit_harvest_mission_test {

struct HarvestTrip : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        Read_Demo_Rules(ini);
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        ASSERT_EQ(WalkLocomotionClass::Register(&WalkCookie), S_OK);
        Set_Zones();
        Rule->HarvesterLoadRate = 7;
        Rule->VerditeShortScan = 6 * 256;
        Rule->VerditeLongScan = 12 * 256;
        Rule->HarvesterTooFarDistance = 5;
        Rule->HarvesterDumpRate = 0.01;
        Refinery = new BuildingTypeClass("HTREFN");
        Refinery->Refinery = true;
        Refinery->DockUnload = true;
        Refinery->Strength = 900;
        Harvester = new UnitTypeClass("HTHARV");
        Harvester->Harvester = true;
        Harvester->Storage = 10;
        Harvester->Strength = 300;
        Harvester->SpeedType = SPEED_TRACK;
        Harvester->Locomotor = LocomotionClass::CLSIDs::Drive;
        Harvester->Dock.Add(Refinery);
        Owner = new HouseClass(new HouseTypeClass("Haulland"));
        Frame = 1000;
    }
    void TearDown() override {
        Owner->Buildings.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        delete Owner;
        CoRevokeClassObject(DriveCookie);
        CoRevokeClassObject(WalkCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        VerditeClass::Deinit_Verdite_Growth_System();
        VerditeClass::Deinit_Verdite_Spread_System();
        scenario.Stop();
        Frame = 0;
        UnitsWorld::TearDown();
    }
    void Set_Zones() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    // The cases count cells from well inside the map's diamond of valid cells.
    static constexpr int O = 30;
    CellClass& At(int x, int y) { return Map[Cell(short(x + O), short(y + O))]; }
    static Coord Centre(int x, int y) { return Coord((x + O) * 256 + 128, (y + O) * 256 + 128, 0); }
    // A resource cell of the demo's first kind at the given stage.
    void Lay(int x, int y, int stage) {
        At(x, y).OverlayTypeIndex = OVERLAY_VERDITE_FIRST + 2;
        At(x, y).OverlayData = static_cast<unsigned char>(stage);
        At(x, y).Land = LAND_VERDITE;
    }
    UnitClass* Place(int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Harvester, Owner);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0})) << x << "," << y;
        unit->Mission = MISSION_HARVEST;
        unit->MissionQueue = MISSION_NONE;
        return unit;
    }
    // A refinery of the owner standing at the cell, counted among its buildings.
    BuildingClass* Refinery_At(int x, int y) {
        BuildingClass* building = new BuildingClass(Refinery, Owner);
        building->Location = Centre(x, y);
        building->IsInLimbo = false;
        building->SetLinkCount(1);
        Owner->Buildings.Add(building);
        Owner->Counters[HouseClass::COUNTER_ACTIVE].Increment(Refinery->Fetch_Heap_ID());
        return building;
    }
    // The building is found in the cell as a unit standing on its dock sees it.
    void Stand_Over(BuildingClass* building, int x, int y) {
        building->NextObject = At(x, y).OccupierPtr;
        At(x, y).OccupierPtr = building;
    }
    void Step_Off(BuildingClass* building, int x, int y) {
        At(x, y).OccupierPtr = building->NextObject;
        building->NextObject = nullptr;
    }

    HXINIClass ini;
    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    DWORD WalkCookie = 0;
    BuildingTypeClass* Refinery = nullptr;
    UnitTypeClass* Harvester = nullptr;
    HouseClass* Owner = nullptr;
};

TEST_F(HarvestTrip, OnlyAHarvesterWithARefineryOfItsOwnerGoesHarvesting) {
    UnitTypeClass* tank = new UnitTypeClass("HTTANK");
    tank->Strength = 300;
    tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitClass* other = Place(3, 3, tank);
    EXPECT_EQ(other->Do_MISSION_HARVEST(), 450);
    EXPECT_EQ(other->MissionQueue, MISSION_NONE);
    // No refinery: back to Guard.
    UnitClass* unit = Place(5, 5);
    EXPECT_EQ(unit->Do_MISSION_HARVEST(), 1);
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(unit->MissionStep, 0);
}

// With no resource anywhere the harvester waits 105 frames, marks itself and holds its owner's
// other computer harvesters in Guard; then it goes hunting, replaced by Guard at once.
TEST_F(HarvestTrip, NoResourceAnywhereWaitsAndHoldsTheOwnersOtherHarvesters) {
    Refinery_At(20, 20);
    UnitClass* unit = Place(5, 5);
    UnitClass* other = Place(8, 8);
    other->Mission = MISSION_GUARD;
    EXPECT_EQ(unit->Do_MISSION_HARVEST(), 105);
    EXPECT_EQ(unit->MissionStep, 4);
    EXPECT_TRUE(unit->HarvestReturnFlag);
    EXPECT_TRUE(Owner->HarvestersStranded);
    other->Do_MISSION_GUARD();
    EXPECT_NE(other->MissionQueue, MISSION_HARVEST);
    int const delay = unit->Do_MISSION_HARVEST();
    int const rate = unit->Current_Mission_Control()->Normal_Delay();
    EXPECT_GE(delay, rate);
    EXPECT_LE(delay, rate + 2);
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
    EXPECT_EQ(unit->Destination, nullptr);
}

// Found resource under the harvester starts gathering; resource further away is driven to and
// clears the failure flag.
TEST_F(HarvestTrip, TheLookFindsTheResourceUnderItOrDrivesThere) {
    Refinery_At(20, 20);
    Lay(5, 5, 4);
    Lay(12, 5, 4);
    UnitClass* here = Place(5, 5);
    here->Do_MISSION_HARVEST();
    EXPECT_EQ(here->MissionStep, 1);
    EXPECT_TRUE(here->IsHarvesting);
    UnitClass* away = Place(14, 5);
    away->HarvestReturnFlag = true;
    away->Do_MISSION_HARVEST();
    EXPECT_EQ(away->MissionStep, 0);
    EXPECT_EQ(away->Destination, &At(12, 5));
    EXPECT_FALSE(away->HarvestReturnFlag);
}

// After eight stages a cell that gives nothing more ends the gathering: a full hold (or one
// with less than a unit of room, which no step can fill) goes home remembering the nearest
// resource, one with room looks on.
TEST_F(HarvestTrip, GatheringEndsWhenTheCellGivesNothingMore) {
    Refinery_At(20, 20);
    struct Case {
        char const* name;
        float held;
        int stage;
        int step_after;
        float held_after;
        bool harvesting;
        bool remembers;
    };
    Case const cases[] = {
        {"still in its stages", 5.0f, 8, 1, 5.0f, true, false},
        {"more to take", 5.0f, 9, 1, 6.0f, true, false},
        {"half a unit of room", 9.5f, 9, 2, 9.5f, false, true},
        {"full", 10.0f, 9, 2, 10.0f, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(5, 5, 4);
        Lay(8, 5, 4);
        UnitClass* unit = Place(5, 5);
        unit->MissionStep = 1;
        unit->IsHarvesting = true;
        unit->VerditeStorage.Amounts[At(5, 5).Verdite_Type_Here()] = c.held;
        unit->Stage.Set_Rate(7);
        unit->Stage.Set_Stage(c.stage);
        EXPECT_EQ(unit->Do_MISSION_HARVEST(), 1);
        EXPECT_EQ(unit->MissionStep, c.step_after);
        EXPECT_FLOAT_EQ(unit->VerditeStorage.Amounts[At(5, 5).Verdite_Type_Here()], c.held_after);
        EXPECT_EQ(unit->IsHarvesting, c.harvesting);
        // The harvester stands on the nearest resource cell itself.
        EXPECT_EQ(unit->ArchiveTarget, c.remembers ? static_cast<AbstractClass*>(&At(5, 5)) : nullptr);
        delete unit;
    }
    // Gathering starts with the load rate when the stage timer is stopped.
    UnitClass* unit = Place(5, 5);
    unit->MissionStep = 1;
    EXPECT_EQ(unit->Do_MISSION_HARVEST(), 1);
    EXPECT_EQ(unit->Stage.Fetch_Rate(), 7);
    EXPECT_EQ(unit->Stage.Fetch_Stage(), 0);
}

// A full harvester contacts a free refinery within reach; a busy or far one is approached
// through its queueing cell only when more than 768 leptons away.
TEST_F(HarvestTrip, AFullHarvesterDocksOrQueuesBesideTheRefinery) {
    Refinery->QueueingCell = Point2D{2, 1};
    BuildingClass* refinery = Refinery_At(10, 10);
    Coord const centre = refinery->Center_Coord();
    UnitClass* near = Place(11, 10);
    near->VerditeStorage.Amounts[0] = 10.0f;
    near->MissionStep = 2;
    near->Do_MISSION_HARVEST();
    EXPECT_EQ(near->MissionStep, 3);
    EXPECT_EQ(near->Radio_Link(0), refinery);
    EXPECT_EQ(near->Do_MISSION_HARVEST(), 1);
    EXPECT_EQ(near->MissionQueue, MISSION_ENTER);
    delete near;

    // The refinery is now out of reach for docking.
    Rule->HarvesterTooFarDistance = 1;
    struct Case {
        int dx;
        CellClass* destination;
    };
    Case const cases[] = {{768, nullptr}, {769, &At(12, 11)}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.dx);
        UnitClass* unit = Place(13, 10);
        unit->Location = Coord(centre.X + c.dx, centre.Y, centre.Z);
        unit->VerditeStorage.Amounts[0] = 10.0f;
        unit->MissionStep = 2;
        unit->Do_MISSION_HARVEST();
        EXPECT_EQ(unit->MissionStep, 2);
        EXPECT_EQ(unit->Radio_Link(0), nullptr);
        EXPECT_EQ(unit->Destination, c.destination);
        EXPECT_EQ(ScenarioInit, 0);
        delete unit;
    }
}

// Docked, the harvester first turns east, 5 frames a step, then unloads a stage at a time and
// the owner is paid; an empty hold ends the unloading.
TEST_F(HarvestTrip, TheDockedHarvesterTurnsEastAndUnloadsIntoTheRefinery) {
    BuildingClass* refinery = Refinery_At(10, 10);
    struct Turn {
        unsigned raw;
        int result;
    };
    Turn const turns[] = {
        {0x0000, 5}, {127 * 128 - 1, 5}, {127 * 128, 1}, {129 * 128 - 1, 1}, {129 * 128, 5}};
    for (Turn const& t : turns) {
        SCOPED_TRACE(t.raw);
        UnitClass* unit = Place(11, 10);
        unit->Mission = MISSION_UNLOAD;
        ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, refinery), RADIO_ROGER);
        unit->PrimaryFacing.Set(DirType{static_cast<unsigned short>(t.raw), 0});
        EXPECT_EQ(unit->Do_MISSION_UNLOAD(), t.result);
        EXPECT_EQ(unit->IsDumping, t.result == 1);
        if (t.result == 5) {
            EXPECT_EQ(unit->PrimaryFacing.Desired().Raw, 0x4000);
        } else {
            EXPECT_EQ(unit->MissionStep, 3);
        }
        delete unit;
    }

    UnitClass* unit = Place(11, 10);
    unit->Mission = MISSION_UNLOAD;
    ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, refinery), RADIO_ROGER);
    unit->PrimaryFacing.Set(DirType{0x4000, 0});
    unit->VerditeStorage.Amounts[0] = 3.0f;
    Stand_Over(refinery, 11, 10);
    int const before = Owner->Balance;
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    EXPECT_TRUE(unit->IsDumping);
    // A dump rate of 0.01 minutes is 9 frames a stage.
    unit->Stage.Set_Stage(8);
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    EXPECT_EQ(Owner->Balance, before);
    unit->Stage.Set_Stage(9);
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    // The demo's resource is worth 75 a unit.
    EXPECT_EQ(Owner->Balance - before, 225);
    EXPECT_EQ(unit->VerditeStorage.Amounts[0], 0.0f);
    EXPECT_EQ(unit->MissionStep, 4);
    EXPECT_EQ(unit->Stage.Fetch_Stage(), 0);
    // Done: the harvester goes harvesting again and lets the refinery go.
    unit->Do_MISSION_UNLOAD();
    EXPECT_FALSE(unit->IsDumping);
    EXPECT_TRUE(unit->Mission == MISSION_HARVEST || unit->MissionQueue == MISSION_HARVEST);
    EXPECT_EQ(unit->Radio_Link(0), nullptr);
    Step_Off(refinery, 11, 10);

    // No refinery in its cell: the contact is released and Harvest starts at once.
    UnitClass* lost = Place(15, 15);
    lost->Mission = MISSION_UNLOAD;
    ASSERT_EQ(lost->Transmit_Message(RADIO_HELLO, refinery), RADIO_ROGER);
    lost->PrimaryFacing.Set(DirType{0x4000, 0});
    lost->Do_MISSION_UNLOAD();
    EXPECT_EQ(lost->Do_MISSION_UNLOAD(), 1);
    EXPECT_EQ(lost->Radio_Link(0), nullptr);
    EXPECT_EQ(lost->MissionQueue, MISSION_HARVEST);
    // Still dumping it cannot start yet; with no contact left it stops dumping and starts.
    lost->Do_MISSION_UNLOAD();
    EXPECT_FALSE(lost->IsDumping);
    EXPECT_EQ(lost->Mission, MISSION_HARVEST);
}

// A weeder's load goes into its own house's weed store, whole units up to the rules' capacity,
// and pays nothing: 3.5 held gives 3 units, of which 2 fit.
TEST_F(HarvestTrip, AWeedersUnloadFillsItsHousesWeedStoreAndPaysNothing) {
    Rule->WeedCapacity = 18;
    UnitTypeClass* weeder = new UnitTypeClass("HTWEED");
    weeder->Weeder = true;
    weeder->Storage = 10;
    weeder->Strength = 300;
    weeder->SpeedType = SPEED_TRACK;
    weeder->Locomotor = LocomotionClass::CLSIDs::Drive;
    weeder->Dock.Add(Refinery);
    BuildingClass* refinery = Refinery_At(10, 10);
    UnitClass* unit = Place(11, 10, weeder);
    unit->Mission = MISSION_UNLOAD;
    ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, refinery), RADIO_ROGER);
    unit->PrimaryFacing.Set(DirType{0x4000, 0});
    unit->VerditeStorage.Amounts[1] = 3.5f;
    Owner->OwnedWeed.Amounts[1] = 16.0f;
    Stand_Over(refinery, 11, 10);
    int const before = Owner->Balance;
    int const points = Owner->Points;
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    EXPECT_TRUE(unit->IsDumping);
    unit->Stage.Set_Stage(9);
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    EXPECT_EQ(Owner->OwnedWeed.Amounts[1], 18.0f);
    EXPECT_EQ(unit->VerditeStorage.Amounts[1], 0.0f);
    EXPECT_EQ(Owner->Balance, before);
    EXPECT_EQ(Owner->Points, points);
    EXPECT_EQ(unit->MissionStep, 4);
    Step_Off(refinery, 11, 10);
    Rule->WeedCapacity = 0;
}

// A transport with turret weapons keeps its gunner: of two passengers only one gets out.
TEST_F(HarvestTrip, ATurretTransportWithTwoPassengersUnloadsOne) {
    InfantryTypeClass* rifle = new InfantryTypeClass("HTRIFLE");
    rifle->Strength = 100;
    rifle->Locomotor = LocomotionClass::CLSIDs::Walk;
    rifle->SpeedType = SPEED_FOOT;
    UnitTypeClass* carrier = new UnitTypeClass("HTIFV");
    carrier->Strength = 300;
    carrier->Passengers = 4;
    carrier->TurretCount = 2;
    carrier->Locomotor = LocomotionClass::CLSIDs::Drive;
    carrier->SpeedType = SPEED_TRACK;
    UnitClass* unit = Place(10, 10, carrier);
    unit->Mission = MISSION_UNLOAD;
    ASSERT_TRUE(unit->Has_Turret_Weapons());
    InfantryClass* first = new InfantryClass(rifle, Owner);
    InfantryClass* second = new InfantryClass(rifle, Owner);
    unit->Cargo.Attach(second);
    unit->Cargo.Attach(first);
    ASSERT_EQ(unit->Cargo.How_Many(), 2);
    EXPECT_EQ(unit->Do_MISSION_UNLOAD(), 1);
    EXPECT_EQ(unit->PassengersToKeep, 1);
    EXPECT_EQ(unit->MissionStep, 1);
    unit->PrimaryFacing.Set(unit->PrimaryFacing.Desired());
    unit->Do_MISSION_UNLOAD();
    EXPECT_EQ(unit->MissionStep, 3);
    unit->Do_MISSION_UNLOAD();
    EXPECT_EQ(unit->Cargo.How_Many(), 1);
    EXPECT_FALSE(first->IsInLimbo);
    EXPECT_EQ(first->MissionQueue, MISSION_MOVE);
    unit->Do_MISSION_UNLOAD();
    EXPECT_EQ(unit->Cargo.How_Many(), 1);
    EXPECT_EQ(unit->MissionStep, 4);
    unit->Do_MISSION_UNLOAD();
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
    // Guard is queued with the mission marked done.
    EXPECT_TRUE(unit->MissionDone);
    // One passenger alone leaves too.
    unit->Cargo.Detach_Object();
    delete second;
    delete first;
}

// The python3 model of gathering on one cell and unloading at the refinery gives, for seeded
// cells, holds and rates, the frame gathering ends, what the cell keeps, the hold, the frame the
// hold is empty and the credits paid, stage by stage; the cell loses what the hold gains.
TEST_F(HarvestTrip, GatheringAndUnloadingAgreeWithThePythonModel) {
    ASSERT_GE(Verdites.Count(), 1);
    BuildingClass* refinery = Refinery_At(10, 10);
    std::mt19937 random(118);
    struct Run {
        int gather_end, stage_after, cleared, held[4], dump_end, credits, paid, dump_start;
    };
    std::vector<Run> runs;
    std::string input;
    for (int seed = 0; seed < 50; ++seed) {
        int const storage = 4 + int(random() % 17);
        Harvester->Storage = storage;
        int const load_rate = 1 + int(random() % 9);
        Rule->HarvesterLoadRate = load_rate;
        double const dump_rates[] = {0.005, 0.01, 0.02, 0.05};
        Rule->HarvesterDumpRate = dump_rates[random() % 4];
        int const dump_frames = int(Rule->HarvesterDumpRate * 900.0);
        int const stage = 1 + int(random() % 10);
        Lay(5, 5, stage);
        int const kind = At(5, 5).Verdite_Type_Here();
        ASSERT_GE(kind, 0);
        UnitClass* unit = Place(5, 5);
        unit->MissionStep = 1;
        int start_total = 0;
        for (int k = 0; k < 4 && k < Verdites.Count(); ++k) {
            int const part = int(random() % 3);
            if (start_total + part < storage) {
                unit->VerditeStorage.Amounts[k] = float(part);
                start_total += part;
            }
        }
        std::ostringstream line;
        line << storage << ' ' << load_rate << ' ' << dump_frames << ' ' << kind << ' ' << stage;
        for (int k = 0; k < 4; ++k) line << ' ' << (k < Verdites.Count() ? Verdites[k]->Value : 0);
        for (float part : unit->VerditeStorage.Amounts) line << ' ' << int(part);
        // Docked facing anywhere, it turns east at a rate of turn of its own first.
        int const rates[] = {1, 3, 5, 8, 12, 20, 40, 127};
        int const rate = rates[random() % 8];
        unsigned const facing = unsigned(random() % 65536);
        line << ' ' << facing << ' ' << rate;
        input += line.str() + "\n";

        Run run{};
        int due = 0;
        for (int f = 1; f < 100000 && unit->MissionStep == 1; ++f) {
            ++Frame;
            unit->Stage.Graphic_Logic();
            if (f >= due) due = f + unit->Do_MISSION_HARVEST();
            run.gather_end = f;
        }
        run.cleared = At(5, 5).OverlayTypeIndex == OVERLAY_NONE ? 1 : 0;
        run.stage_after = run.cleared ? 0 : int(At(5, 5).OverlayData);
        int gained = 0;
        for (int k = 0; k < 4; ++k) {
            run.held[k] = int(unit->VerditeStorage.Amounts[k]);
            gained += run.held[k];
        }
        EXPECT_EQ(gained - start_total, stage - run.stage_after) << seed;

        // Docked on the refinery, facing as drawn above.
        unit->Mark(MARK_UP);
        unit->Location = Centre(11, 10);
        unit->Mark(MARK_DOWN);
        unit->PrimaryFacing.Set_ROT(rate);
        unit->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing), 0});
        unit->Mission = MISSION_UNLOAD;
        unit->MissionStep = 0;
        ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, refinery), RADIO_ROGER);
        Stand_Over(refinery, 11, 10);
        int const before = Owner->Balance;
        int paid = 0;
        due = 0;
        for (int f = 1; f < 100000 && unit->MissionStep != 4; ++f) {
            ++Frame;
            unit->Stage.Graphic_Logic();
            if (f >= due) {
                int const held = int(unit->VerditeStorage.Amounts[0] + unit->VerditeStorage.Amounts[1] +
                                     unit->VerditeStorage.Amounts[2] + unit->VerditeStorage.Amounts[3]);
                due = f + unit->Do_MISSION_UNLOAD();
                if (run.dump_start == 0 && unit->IsDumping) run.dump_start = f;
                int const left = int(unit->VerditeStorage.Amounts[0] + unit->VerditeStorage.Amounts[1] +
                                     unit->VerditeStorage.Amounts[2] + unit->VerditeStorage.Amounts[3]);
                if (left < held) ++paid;
            }
            run.dump_end = f;
        }
        run.credits = Owner->Balance - before;
        run.paid = paid;
        Step_Off(refinery, 11, 10);
        unit->Transmit_Message(RADIO_SIGN_OFF, refinery);
        refinery->Links[0] = nullptr;
        runs.push_back(run);
        delete unit;
        At(5, 5).OverlayTypeIndex = OVERLAY_NONE;
        At(5, 5).OverlayData = 0;
        At(5, 5).Land = LAND_CLEAR;
    }
    tv2test::TempDir dir;
    std::string const file = dir.write("cases.txt", input);
    tv2test::ChildResult const result = tv2test::run_child({"/usr/bin/python3", HARVEST_MODEL, file});
    ASSERT_EQ(result.status, 0) << result.output;
    std::istringstream out(result.output);
    size_t index = 0;
    for (std::string line; std::getline(out, line); ++index) {
        ASSERT_LT(index, runs.size());
        std::istringstream fields(line);
        Run expected{};
        fields >> expected.gather_end >> expected.stage_after >> expected.cleared;
        for (int& part : expected.held) fields >> part;
        fields >> expected.dump_end >> expected.credits >> expected.paid >> expected.dump_start;
        Run const& got = runs[index];
        SCOPED_TRACE(testing::Message() << "case " << index << ": " << line);
        EXPECT_EQ(got.gather_end, expected.gather_end);
        EXPECT_EQ(got.stage_after, expected.stage_after);
        EXPECT_EQ(got.cleared, expected.cleared);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got.held[k], expected.held[k]) << k;
        EXPECT_EQ(got.dump_end, expected.dump_end);
        EXPECT_EQ(got.credits, expected.credits);
        EXPECT_EQ(got.paid, expected.paid);
        EXPECT_EQ(got.dump_start, expected.dump_start);
        if (HasFailure()) break;
    }
    EXPECT_EQ(index, runs.size());
}

} // namespace unit_harvest_mission_test
