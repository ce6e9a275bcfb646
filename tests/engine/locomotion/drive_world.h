// A flat open map with rules and houses, and a vehicle of a type driven by the drive locomotor
// that answers the calls a locomotor makes of it from what the test gives it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "locomotion/ship.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace drive_world {

// Calls that would change the world are only recorded: cell steps, overruns, mission overrides and
// damage each leave an entry in a list or a count for the test to read after a frame.
class DriveTank : public UnitClass {
public:
    struct Blocked {
        Cell Where;
        MoveType Answer;
    };
    struct Override {
        MissionType Mission;
        AbstractClass* Target;
    };

    DriveTank(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}

    void Per_Cell_Process(PCPType why) override { CellCalls.push_back(int(why)); }
    bool Is_Ready_To_Move() const override { return true; }
    void Overrun_Square(Cell const& cell, bool) override { Overruns.push_back(cell); }
    bool Enter_Idle_Mode(bool, bool) override {
        Idles++;
        return false;
    }
    // Goes straight to FootClass, past anything UnitClass adds to the assignment.
    void Assign_Destination(AbstractClass* destination, bool flag) override {
        FootClass::Assign_Destination(destination, flag);
    }
    // A fixed speed, or (negative) the type's speed times the speed fraction.
    int Current_Speed() const override {
        // Zero counts as a fixed speed, so a test can hold the vehicle at no speed. With
        // FixedSpeed at -1, a type speed of 7 and a fraction of 0.5 give 3.5, truncated to 3.
        return FixedSpeed >= 0 ? FixedSpeed : fastmath::Trunc32(double(Class->Speed) * Speed);
    }
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType = FACING_NONE, int = -1,
                            CellClass const* = nullptr, bool = true) const override {
        // Counted before the null check, so a query without a cell counts too. The counter is
        // mutable because this method is const.
        EnterCalls++;
        if (cell == nullptr) return MOVE_NO;
        // The first entry for a cell wins: blocking the same cell again with another answer has no
        // effect.
        for (Blocked const& blocked : BlockedCells) {
            if (blocked.Where == cell->CellID) return blocked.Answer;
        }
        return MOVE_OK;
    }
    bool IsParalyzed() const override { return false; }
    bool Is_Allowed_To_Leave_Map() const override { return false; }
    // Every cell of the open map is in the vehicle's zone.
    bool Is_In_Same_Zone(Coord const&) const override { return true; }
    void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass*) override {
        Overrides.push_back({mission, target});
    }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
        // Keeps the amount as it came in. The caller's damage and the vehicle's strength stay as
        // they were.
        Damage.push_back(damage);
        return RESULT_NONE;
    }
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
        Damage.push_back(damage);
        return RESULT_NONE;
    }
#endif
    void Block(int x, int y, MoveType answer) {
        BlockedCells.push_back({Cell(short(x), short(y)), answer});
    }

    // Null when the vehicle's current locomotor is of another class.
    DriveLocomotionClass* Drive() const {
        return dynamic_cast<DriveLocomotionClass*>(Locomotor.Get());
    }

    int FixedSpeed = 15;
    std::vector<int> CellCalls;
    std::vector<Cell> Overruns;
    std::vector<Blocked> BlockedCells;
    std::vector<Override> Overrides;
    std::vector<int> Damage;
    int Idles = 0;
    mutable int EnterCalls = 0;
};

// The ship's identifier a test gives, as the executable would.
inline constexpr CLSID TEST_SHIP_ID = {
    0x5E1F0001, 0x0002, 0x0003, {0x53, 0x48, 0x49, 0x50, 0x4C, 0x4F, 0x43, 0x4F}};

struct DriveWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // Every cell of the tests lies on this map: x + y above 16, x and y less than 16 apart.
        tv2test::Make_Map(16, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 16, 40));
        GameActive = true;
        ScenarioInit = 0;
        Session.Type = GAME_NORMAL;
        tv2test::Clear_Land();
        Frame = 1000;
        // With the same cost everywhere, the kind of ground makes no difference between cells.
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        LocomotionClass::CLSIDs::Ship = TEST_SHIP_ID;
        // A failure here leaves SetUp at once with Own still null. TearDown runs even so, and
        // deleting a null house does nothing.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("TTANK");
        Tank->Strength = 300;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Tank->SpeedType = SPEED_TRACK;
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        PlayerPtr = Own;
    }
    void TearDown() override {
        // Objects already waiting for deletion go first, then the remaining vehicles, and the
        // house they point to after them. The loop ends only because deleting a unit takes it out
        // of Units.
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[0];
        delete Own;
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        CoRevokeClassObject(DriveCookie);
        // The cookie stays zero if no ship class was registered.
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        LocomotionClass::CLSIDs::Ship = CLSID{};
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        GameActive = false;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A cell is 256 leptons wide, so cell (3, 4) has its centre at (896, 1152).
    static Coord Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }

    // A vehicle at the cell's centre facing `facing`, with `path` and the destination cell.
    DriveTank* Place(int x, int y, int facing, std::vector<int> const& path = {}, int to_x = -1,
                     int to_y = -1) {
        DriveTank* tank = new DriveTank(Tank, Own);
        // A full turn is 65536, so each of the eight facings is 8192 apart: facing 2 gives 16384,
        // a quarter turn. Facing 8 would wrap round to 0.
        EXPECT_TRUE(tank->Unlimbo(Centre(x, y), DirType{static_cast<unsigned short>(facing * 8192), 0}));
        tank->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing * 8192), 0});
        // Fills the whole array, so a short path ends in FACING_NONE. Steps beyond PATH_LENGTH are
        // dropped.
        for (int i = 0; i < FootClass::PATH_LENGTH; ++i)
            tank->Path[i] = i < int(path.size()) ? FacingType(path[size_t(i)]) : FACING_NONE;
        tank->Mission = MISSION_MOVE;
        // Only to_x is tested, so a caller that gives it must give to_y as well.
        if (to_x >= 0) {
            // Set directly rather than through Assign_Destination. The locomotor is then told the
            // centre of the same cell, so both agree on the goal.
            tank->Destination = &Map[Cell(short(to_x), short(to_y))];
            tank->Locomotor->Move_To(Centre(to_x, to_y));
        }
        return tank;
    }

    static void Run(DriveTank* tank) {
        // The frame advances before the locomotor runs, so the first call after SetUp processes
        // frame 1001. No other object is processed.
        Frame++;
        tank->Locomotor->Process();
    }

    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
};

} // namespace drive_world
