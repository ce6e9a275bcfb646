// What the seeded runs of hits and repairs on bridges share: their number stream, the one step a
// drawn number stands for, and the state of the map's dummy cell, which no step may change.
#pragma once

#include <tuple>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"

namespace tv2test {

// A linear congruential stream, so every run of a seed draws the same cells.
class BridgeDraws {
public:
    explicit BridgeDraws(unsigned seed) : state_(seed) {}
    // A number from 0 to n - 1.
    int operator()(int n) {
        state_ = state_ * 1103515245u + 12345u;
        return int((state_ >> 16) % unsigned(n));
    }

private:
    unsigned state_;
};

enum BridgeStep {
    STEP_REPAIR,
    STEP_REPAIR_TRAIN,
    STEP_BLOW_UP_WOOD_HUT,
    STEP_BLOW_UP_CONCRETE_HUT,
    STEP_REPAIR_WOOD_SPAN,
    STEP_REPAIR_CONCRETE_SPAN,
    STEP_HIT,
};

inline void Bridge_Step(BridgeStep step, Cell const& cell) {
    switch (step) {
    case STEP_REPAIR:
        Map.Repair_Bridge(cell);
        break;
    case STEP_REPAIR_TRAIN:
        Map.Repair_Train_Bridge(cell);
        break;
    case STEP_BLOW_UP_WOOD_HUT:
        Map.DestroyWoodBridgeAt(cell);
        break;
    case STEP_BLOW_UP_CONCRETE_HUT:
        Map.DestroyConcreteBridgeAt(cell);
        break;
    case STEP_REPAIR_WOOD_SPAN:
        Map.Repair_Low_Bridge_Span(cell);
        break;
    case STEP_REPAIR_CONCRETE_SPAN:
        Map.Repair_Low_Bridge2_Span(cell);
        break;
    case STEP_HIT:
        Map.Damage_Bridge(cell);
        break;
    }
}

inline auto Dummy_Cell_State() {
    CellClass const& dummy = MapClass::Invalid_Cell();
    return std::make_tuple(dummy.Flags, dummy.IsoTileTypeIndex, dummy.SubTileIndex, dummy.OverlayTypeIndex,
                           dummy.OverlayData, dummy.Level, dummy.BridgeOwnerCell);
}

} // namespace tv2test
