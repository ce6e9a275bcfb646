// Electromagnetic pulses on a 40 x 40 map: what the blast reaches, what it does to buildings,
// vehicles, soldiers and aircraft, the cells its end clears, its checksum and its saved record.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/empulse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "locomotion/fly.h"
#include "locomotion/loco.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"

namespace empulse_test {

// An aircraft that notes the crashes it is asked for.
class WatchedPlane : public AircraftClass {
public:
    WatchedPlane(AircraftTypeClass* type, HouseClass* house) : AircraftClass(type, house) {}
    // Notes the source, null included, and returns false without calling the base class, so the
    // plane is still there to be looked at after the pulse.
    bool Crash(ObjectClass* source) override {
        Crashes.push_back(source);
        return false;
    }
    std::vector<ObjectClass*> Crashes;
};

// Objects are put on the map by hand through Stand and Structure, and a pulse then acts on them
// from its constructor: the tests read the results right after new, without running a frame. A
// pulse made that way joins EMPulses, and Update_All removes it when its time is up. TearDown
// takes everything away in the reverse sense, pulses first and the map last.
struct PulseWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(40, 40);
        tv2test::Clear_Land();
        scenario.Start();
        // A start other than zero, so a pulse that records the frame can be told from one that
        // leaves the field at zero.
        Frame = 100;
        // The types below name their locomotors by class id, so the class factories have to be
        // registered before any unit is made. The cookies are kept to revoke them in TearDown.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&cookies[0], &cookies[1])));
        ASSERT_TRUE(SUCCEEDED(FlyLocomotionClass::Register(&cookies[2])));
        ASSERT_TRUE(SUCCEEDED(WalkLocomotionClass::Register(&cookies[3])));
        Own = new HouseClass(nullptr);
        Tank = UnitTypeClass::Find_Or_Make("PULSETANK");
        Tank->Strength = 200;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Soldier = InfantryTypeClass::Find_Or_Make("PULSEMAN");
        Soldier->Strength = 100;
        Soldier->Locomotor = LocomotionClass::CLSIDs::Walk;
        Heli = new AircraftTypeClass("PULSEHELI");
        Heli->Strength = 150;
        Heli->Locomotor = LocomotionClass::CLSIDs::Fly;
        Sparkles = AnimTypeClass::Find_Or_Make("PULSESPK");
        Rule->EMPulseSparkles = Sparkles;
    }
    void TearDown() override {
        EMPulseClass::Reset();
        // The list is left as the program starts it.
        EMPulseClass::EMPulses.Clear();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        // The objects were entered in the cells by hand. The cells let go of them before they are
        // deleted, so no cell is left pointing at freed memory.
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = Map.Cells[i]->AltOccupierPtr = nullptr;
        }
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        // After the objects, which were made with this house as their owner.
        delete Own;
        for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
        scenario.Stop();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // Sets the place and the flags directly and enters the object in its cell, which is where a
    // pulse finds it. A cell is 256 leptons wide, so x = 40 with the default offset gives 40 * 256
    // + 128 = 10368, the middle of the cell.
    template <class T> T* Stand(T* object, int x, int y, int dx = 128, int dy = 128, int z = 0) {
        object->Location = Coord(x * 256 + dx, y * 256 + dy, z);
        object->IsOnMap = true;
        object->IsInLimbo = false;
        Map[Cell(short(x), short(y))].Occupy_Down(object);
        return object;
    }
    UnitClass* Vehicle(int x, int y, int dx = 128, int dy = 128) {
        return Stand(new UnitClass(Tank, Own), x, y, dx, dy);
    }
    InfantryClass* Man(int x, int y) { return Stand(new InfantryClass(Soldier, Own), x, y); }
    WatchedPlane* Plane(int x, int y, int height) {
        return Stand(new WatchedPlane(Heli, Own), x, y, 128, 128, height);
    }
    // A building whose top left cell is (x, y), listed in every cell it covers.
    BuildingClass* Structure(BuildingTypeClass* type, int x, int y) {
        BuildingClass* building = new BuildingClass(type, Own);
        // The middle of the top left cell, not of the whole building.
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsOnMap = true;
        building->IsInLimbo = false;
        for (int j = 0; j < type->Height(); j++)
            for (int i = 0; i < type->Width(); i++)
                Map[Cell(short(x + i), short(y + j))].Occupy_Down(building);
        return building;
    }
    // The vehicles' making draws too: the pulse's draws are counted from here.
    static void Fresh_Draws() { Scen->RandomNumber = Random2Class(0x1234); }
    static bool Powered_Off(UnitClass const* unit) { return !unit->Locomotor->Is_Powered(); }

    tv2test::ScenarioInPlay scenario;
    DWORD cookies[4] = {};
    HouseClass* Own = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    AircraftTypeClass* Heli = nullptr;
    AnimTypeClass* Sparkles = nullptr;
};

TEST_F(PulseWorld, APulseOfNoDurationDoesNothingAndGoesAtTheNextUpdate) {
    UnitClass* tank = Vehicle(40, 40);
    Fresh_Draws();
    // The pointer is not kept, since the pulse is held by EMPulses. With a duration of 0 its end
    // is frame 100 itself, so the first update removes it though Frame has not moved.
    new EMPulseClass(Cell(40, 40), 3, 0, nullptr);
    ASSERT_EQ(EMPulseClass::EMPulses.Count(), 1);
    EXPECT_EQ(tank->EmpRemaining, 0);
    EXPECT_FALSE(Powered_Off(tank));
    EXPECT_EQ(Anims.Count(), 0);
    EXPECT_EQ(tv2test::Draws_Since(0x1234), 0);
    EMPulseClass::Update_All();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
}

TEST_F(PulseWorld, AVehicleInTheCircleStopsGetsTheCountdownAndSparkles) {
    UnitClass* inside = Vehicle(42, 41);  // 2² + 1² = 5 <= 9
    UnitClass* outside = Vehicle(43, 42); // 3² + 2² = 13 > 9
    Fresh_Draws();
    EMPulseClass* pulse = new EMPulseClass(Cell(40, 40), 3, 250, nullptr);
    EXPECT_EQ(pulse->StartFrame, 100);
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 1);
    EXPECT_EQ(inside->EmpRemaining, 250);
    EXPECT_TRUE(Powered_Off(inside));
    EXPECT_EQ(outside->EmpRemaining, 0);
    EXPECT_FALSE(Powered_Off(outside));
    ASSERT_EQ(Anims.Count(), 1);
    EXPECT_EQ(Anims[0]->Class_Of(), Sparkles);
    EXPECT_EQ(Anims[0]->OwnerObject, inside);
    // One vehicle hit costs one draw, the delay of its sparkle.
    EXPECT_EQ(tv2test::Draws_Since(0x1234), 1);

    // It lives until its time is up.
    Frame = 349;
    // The end is the start and the duration together, 100 + 250 = 350: at 349 the pulse is still
    // alive, at 350 it is gone.
    EMPulseClass::Update_All();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 1);
    Frame = 350;
    EMPulseClass::Update_All();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
}

TEST_F(PulseWorld, OnlyTheTechnoTheCellNamesIsHitAndSoldiersNever) {
    // Cell_Techno with no offset takes the one nearest the cell's corner: 84 against 282 leptons.
    UnitClass* far = Vehicle(40, 40, 200, 200);
    UnitClass* near = Vehicle(40, 40, 60, 60);
    InfantryClass* man = Man(41, 40);
    // Checks first which vehicle the cell names, so a failure further down speaks of the pulse and
    // not of the setup.
    ASSERT_EQ(Map[Cell(40, 40)].Cell_Techno(Point2D{0, 0}), near);
    new EMPulseClass(Cell(40, 40), 2, 90, nullptr);
    EXPECT_EQ(near->EmpRemaining, 90);
    EXPECT_EQ(far->EmpRemaining, 0);
    EXPECT_FALSE(Powered_Off(far));
    // The soldier is one cell from the centre, well inside a spread of 2, so it is not distance
    // that spares him.
    EXPECT_EQ(man->EmpRemaining, 0);
    EXPECT_EQ(Anims.Count(), 1);
}

TEST_F(PulseWorld, AVisceroidOfBothKindsIsSpared) {
    UnitTypeClass* blob = UnitTypeClass::Find_Or_Make("PULSEBLOB");
    blob->LargeVisceroid = true;
    blob->SmallVisceroid = true;
    blob->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitTypeClass* small = UnitTypeClass::Find_Or_Make("PULSESMALL");
    small->SmallVisceroid = true;
    small->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitClass* both = Stand(new UnitClass(blob, Own), 40, 40);
    // Has only one of the two marks and stands within the spread of 1, so it is hit like any other
    // vehicle.
    UnitClass* one = Stand(new UnitClass(small, Own), 41, 40);
    new EMPulseClass(Cell(40, 40), 1, 60, nullptr);
    EXPECT_EQ(both->EmpRemaining, 0);
    EXPECT_EQ(one->EmpRemaining, 60);
}

TEST_F(PulseWorld, LandedAircraftCrashAndFlyingOnesAreSpared) {
    WatchedPlane* landed = Plane(41, 40, 0);
    WatchedPlane* flying = Plane(40, 41, 600);
    WatchedPlane* away = Plane(44, 40, 0); // 1024 leptons off, the reach is 768
    UnitClass* source = Vehicle(25, 25);
    // The source stands at (25, 25), far outside the circle, and is there to be handed on to
    // Crash.
    new EMPulseClass(Cell(40, 40), 3, 40, source);
    ASSERT_EQ(landed->Crashes.size(), 1u);
    EXPECT_EQ(landed->Crashes[0], source);
    EXPECT_TRUE(flying->Crashes.empty());
    EXPECT_TRUE(away->Crashes.empty());
    // Aircraft are movers too: the landed one's and the flying one's cells are in the circle.
    EXPECT_EQ(landed->EmpRemaining, 40);
    EXPECT_EQ(away->EmpRemaining, 0);
}

TEST_F(PulseWorld, ABuildingIsPoweredOffFromItsCentreCellOnly) {
    BuildingTypeClass* plant = BuildingTypeClass::Find_Or_Make("PULSEPLANT");
    plant->Foundation = BSIZE_33;
    // A radar building, so that losing its power has to ask the house for a recount.
    plant->Radar = true;
    BuildingTypeClass* hidden = BuildingTypeClass::Find_Or_Make("PULSEHIDE");
    hidden->InvisibleInGame = true;
    // The plant covers 30..32 x 30..32, its centre cell is (31, 31).
    BuildingClass* building = Structure(plant, 30, 30);
    BuildingClass* ghost = Structure(hidden, 50, 50);
    // Set by hand, so that the pulse has something to switch off.
    building->PoweredEffectsOn = true;
    // Placing the buildings asked for the radar's recount already.
    Own->IsRadarRecalcNeeded = false;

    // A corner cell alone is no centre: the building is left alone, and no vehicle stands there.
    new EMPulseClass(Cell(30, 30), 0, 70, nullptr);
    EXPECT_EQ(building->EmpRemaining, 0);
    EXPECT_TRUE(building->PoweredEffectsOn);
    EXPECT_FALSE(Own->IsRadarRecalcNeeded);

    new EMPulseClass(Cell(31, 31), 1, 70, nullptr);
    EXPECT_EQ(building->EmpRemaining, 70);
    EXPECT_FALSE(building->PoweredEffectsOn);
    EXPECT_TRUE(Own->IsRadarRecalcNeeded);
    // A building gets the countdown but no sparkles, unlike a vehicle.
    EXPECT_EQ(Anims.Count(), 0);

    new EMPulseClass(Cell(50, 50), 0, 70, nullptr);
    EXPECT_EQ(ghost->EmpRemaining, 0);
}

TEST_F(PulseWorld, TheCellsAreVisitedRowByRow) {
    // The sparkles come in visit order: row 39 before row 41 whatever the columns.
    UnitClass* upper_right = Vehicle(41, 39);
    // Made before the vehicle of row 40 though its row comes later, so the order of making cannot
    // pass for the order of visiting.
    UnitClass* lower_left = Vehicle(39, 41);
    UnitClass* middle_left = Vehicle(39, 40);
    Fresh_Draws();
    new EMPulseClass(Cell(40, 40), 2, 30, nullptr);
    ASSERT_EQ(Anims.Count(), 3);
    EXPECT_EQ(Anims[0]->OwnerObject, upper_right);
    EXPECT_EQ(Anims[1]->OwnerObject, middle_left);
    EXPECT_EQ(Anims[2]->OwnerObject, lower_left);
    // Each sparkle waits a draw of 0 to 25 frames, drawn in the same order.
    Random2Class fresh(0x1234);
    // A second generator with the same seed repeats the pulse's draws, so both the values and
    // their order are checked.
    for (int i = 0; i < 3; i++) EXPECT_EQ(Anims[i]->Delay, fresh(0, 25)) << i;
}

TEST_F(PulseWorld, TheEndClearsTheFlagOfTheCircleOnlyAndNearTheEdgeOnlyRealCells) {
    constexpr unsigned PULSE_FLAG = 0x80000;
    // Marks the whole map and also the shared invalid cell, so a clear that goes astray shows
    // wherever it lands.
    auto flag_all = [] {
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->Flags |= PULSE_FLAG;
        }
        MapClass::Invalid_Cell().Flags |= PULSE_FLAG;
    };
    // The cells whose flag the end cleared, as offsets from the centre.
    auto cleared_around = [](int cx, int cy) {
        std::vector<std::pair<int, int>> cleared;
        for (int y = 0; y < 512; y++)
            for (int x = 0; x < 512; x++) {
                Cell const cell{short(x), short(y)};
                if (Map.Is_Valid(cell) && (Map[cell].Flags & PULSE_FLAG) == 0)
                    cleared.emplace_back(x - cx, y - cy);
            }
        return cleared;
    };
    using Offsets = std::vector<std::pair<int, int>>;

    // Spread 2 inside the map: the 13 cells of x² + y² <= 4, row by row.
    flag_all();
    // The end of a pulse is its destructor, so deleting it at once is enough to clear the flags.
    delete new EMPulseClass(Cell(40, 40), 2, 10, nullptr);
    EXPECT_EQ(cleared_around(40, 40), (Offsets{{0, -2},
                                               {-1, -1},
                                               {0, -1},
                                               {1, -1},
                                               {-2, 0},
                                               {-1, 0},
                                               {0, 0},
                                               {1, 0},
                                               {2, 0},
                                               {-1, 1},
                                               {0, 1},
                                               {1, 1},
                                               {0, 2}}));
    EXPECT_NE(MapClass::Invalid_Cell().Flags & PULSE_FLAG, 0u);

    // On the map's north-west edge (x + y = 41, the cells of x + y <= 40 do not exist) only the 8
    // offsets with dx + dy >= 0 are real.
    flag_all();
    // For example, (0, -1) leads to (20, 20), whose sum of 40 is off the map, while (1, -1) leads
    // to (21, 20) with 41 and is real.
    delete new EMPulseClass(Cell(20, 21), 2, 10, nullptr);
    EXPECT_EQ(cleared_around(20, 21),
              (Offsets{{1, -1}, {0, 0}, {1, 0}, {2, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}}));
    EXPECT_NE(MapClass::Invalid_Cell().Flags & PULSE_FLAG, 0u);

    // At the table's corner the offsets below 0 reach nothing, not the far end of the row above.
    flag_all();
    // With 512 cells to a row, (-1, 1) taken as a plain index would be 512 - 1 = 511, the last
    // place of row 0. Each coordinate therefore has to be checked by itself.
    delete new EMPulseClass(Cell(0, 1), 2, 10, nullptr);
    EXPECT_TRUE(cleared_around(0, 0).empty());
    EXPECT_NE(MapClass::Invalid_Cell().Flags & PULSE_FLAG, 0u);
}

TEST_F(PulseWorld, TheChecksumTakesTheCellTheSpreadAndTheTimes) {
    // Made without arguments, a pulse has no cell and does not join EMPulses, so it can live on
    // the stack.
    EMPulseClass pulse;
    EXPECT_EQ(pulse.CenterCell, CELL_NONE);
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
    // The negative coordinate shows that the cell goes into the sum as signed 16-bit values.
    pulse.CenterCell = Cell(-3, 7);
    pulse.Spread = 4;
    pulse.StartFrame = 90;
    pulse.Duration = 30;
    CRCEngine ours;
    pulse.Compute_CRC(ours);
    CRCEngine theirs;
    // The base class's part goes in first. The sum depends on the order and on the types, so the
    // cell is fed as two shorts and the other values as ints.
    pulse.AbstractClass::Compute_CRC(theirs);
    theirs(short(-3));
    theirs(short(7));
    theirs(4);
    theirs(90);
    theirs(30);
    EXPECT_EQ(ours.Value(), theirs.Value());
}

TEST_F(PulseWorld, ASavedPulseLoadsOnlyWithACellOnTheMapAndBoundedTimes) {
    struct Case {
        char const* Name;
        Cell Centre;
        int Spread, Start, Duration;
        bool Loads;
    };
    // The bounds are tried from both sides: a spread of 511 loads and 512 does not. (300, 300)
    // lies in the table but outside this map, and a start of 40 with the largest int as duration
    // would overflow when the end is worked out.
    Case const cases[] = {
        {"a pulse in the map", Cell(40, 40), 3, 40, 300, true},
        {"no spread", Cell(40, 40), 0, 0, 0, true},
        {"the largest spread", Cell(40, 40), 511, 0, 1, true},
        {"a cell off the table", Cell(-1, 20), 3, 40, 300, false},
        {"a cell past the table", Cell(600, 20), 3, 40, 300, false},
        {"a cell outside the map", Cell(300, 300), 3, 40, 300, false},
        {"a negative spread", Cell(40, 40), -1, 40, 300, false},
        {"a spread past the table", Cell(40, 40), 512, 40, 300, false},
        {"a negative duration", Cell(40, 40), 3, 40, -5, false},
        {"an endless duration", Cell(40, 40), 3, 40, 2147483647, false},
        {"a start before the game", Cell(40, 40), 3, -1, 300, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        EMPulseClass pulse;
        pulse.CenterCell = c.Centre;
        pulse.Spread = c.Spread;
        pulse.StartFrame = c.Start;
        pulse.Duration = c.Duration;
        tv2test::MemoryStream out;
        // Saving takes the bad values as they are; it is loading that has to refuse them.
        ASSERT_EQ(pulse.Save(&out, FALSE), S_OK);
        EMPulseClass loaded;
        tv2test::MemoryStream in(out.bytes());
        // The messages are caught because they are part of the result: a good record loads in
        // silence, a refused one names "empulse: ".
        testing::internal::CaptureStderr();
        HRESULT const result = loaded.Load(&in);
        std::string const log = testing::internal::GetCapturedStderr();
        if (c.Loads) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(loaded.CenterCell, c.Centre);
            EXPECT_EQ(loaded.Spread, c.Spread);
            EXPECT_EQ(loaded.StartFrame, c.Start);
            EXPECT_EQ(loaded.Duration, c.Duration);
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(result, S_OK);
            // A refused record must leave the pulse as it was made and not half filled.
            EXPECT_EQ(loaded.CenterCell, CELL_NONE);
            EXPECT_EQ(loaded.Spread, 0);
            EXPECT_EQ(loaded.Duration, 0);
            EXPECT_NE(log.find("empulse: "), std::string::npos) << log;
        }
        // A pulse that loads joins the pulses; a refused one does not.
        EXPECT_EQ(EMPulseClass::EMPulses.Count(), c.Loads ? 1 : 0);
        // The loaded pulse is on the stack and has to leave the list before this round ends, or
        // TearDown would meet a dead object. For a refused one there is nothing to remove.
        EMPulseClass::EMPulses.Delete(&loaded);
        // Entries left from this round's load could refer to objects that are about to go, so both
        // tables are emptied.
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
    }
}

} // namespace empulse_test
