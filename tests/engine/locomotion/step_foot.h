// A foot object for the walk, mech and hover locomotors: a fixed full speed, cells that refuse
// entry with a chosen answer until a chosen frame, infantry spot bits kept in the cells, and a
// record of the calls the locomotors make on it.
#pragma once

#include <functional>
#include <vector>

#include "foundation/fastmath.h"
#include "foundation/timer.h"
#include "locomotion/loco.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "tests/fixtures/test_feet.h"

namespace tv2test {

class StepFoot : public TestFoot {
public:
    struct Refusal {
        Cell Where;
        MoveType Answer;
        int Until; // the first frame that lets the object in again; -1 never
    };
    struct Bit {
        bool Set;
        Coord Where;
    };

    // Placed on the map, out of limbo, without marking any cell.
    explicit StepFoot(HouseClass* house = nullptr, RTTIType kind = RTTI_INFANTRY)
        : TestFoot(house), Kind(kind) {
        IsInLimbo = false;
        IsOnMap = true;
    }

    RTTIType Fetch_RTTI() const override { return Kind; }
    ObjectTypeClass const* Class_Of() const override { return Type; }
    TechnoTypeClass const* Techno_Type_Class() const override { return Type; }
    int Current_Speed() const override { return fastmath::Trunc32(FullSpeed * Speed); }

    MoveType Can_Enter_Cell(CellClass const* cell, FacingType = FACING_NONE, int = -1,
                            CellClass const* = nullptr, bool = true) const override {
        Asks++;
        if (cell == nullptr) return MOVE_NO;
        for (Refusal const& refusal : Refusals) {
            if (refusal.Where == cell->CellID && (refusal.Until < 0 || Frame < refusal.Until))
                return refusal.Answer;
        }
        return MOVE_OK;
    }
    void Refuse(int x, int y, MoveType answer, int until = -1) {
        Refusals.push_back({Cell(short(x), short(y)), answer, until});
    }

    // Soldiers keep one bit per spot; others the cell's unit bit.
    void Set_Occupy_Bit(Coord const& coord) override {
        Bits.push_back({true, coord});
        CellClass& cell = Map[coord];
        cell.OccupationFlags = cell.OccupationFlags | Spot_Bit(coord);
    }
    void Clear_Occupy_Bit(Coord const& coord) override {
        Bits.push_back({false, coord});
        CellClass& cell = Map[coord];
        cell.OccupationFlags = cell.OccupationFlags & ~Spot_Bit(coord);
    }
    unsigned Spot_Bit(Coord const& coord) const {
        if (Kind != RTTI_INFANTRY) return 0x20;
        int const spot = CellClass::Spot_Index(coord);
        return spot >= 2 ? 1u << spot : 0u;
    }

    bool Mark(MarkType mark) override {
        Marks.push_back(int(mark));
        return true;
    }
    void Per_Cell_Process(PCPType why) override {
        CellSteps.push_back(int(why));
        SpeedAtCellStep.push_back(Speed);
        if (DieOnCellStep) IsAlive = false;
        if (OnCellStep) OnCellStep();
    }
    void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass*) override {
        Overrides.push_back({mission, target});
    }
    bool Is_Allowed_To_Leave_Map() const override { return false; }
    bool IsParalyzed() const override { return Paralysed; }
    bool IsUnderEMP() const override { return UnderEMP; }
    void Movement_Stopped() override { Stops++; }
    void On_Movement_Blocked() override { Blocked++; }
    void Assign_Target(AbstractClass* target) override { Target = target; }
    bool IsCloseEnoughToAttack(AbstractClass*) const override { return false; }
    void Fall_From_Height() override { Falls++; }

    struct Override {
        MissionType Mission;
        AbstractClass* Target;
    };

    RTTIType Kind;
    TechnoTypeClass* Type = nullptr;
    double FullSpeed = 8.0;
    bool Paralysed = false;
    bool UnderEMP = false;
    bool DieOnCellStep = false;
    std::function<void()> OnCellStep;
    std::vector<Refusal> Refusals;
    std::vector<Bit> Bits;
    std::vector<int> Marks;
    std::vector<int> CellSteps;
    std::vector<double> SpeedAtCellStep;
    std::vector<Override> Overrides;
    int Stops = 0;
    int Blocked = 0;
    int Falls = 0;
    mutable int Asks = 0;
};

// Makes a locomotor of the class, links it to the object and hands it the object's reference.
template <class T> T* Give_Locomotor(FootClass* foot) {
    T* locomotor = new T;
    locomotor->AddRef();
    locomotor->Link_To_Object(foot);
    foot->Locomotor.Attach(static_cast<ILocomotion*>(locomotor));
    return locomotor;
}

} // namespace tv2test
