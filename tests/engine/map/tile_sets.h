// The theater's named tile sets, all set to "none" for a test that numbers its own tiles and put
// back afterwards, so that sets a theater read left behind do not claim those numbers.
#pragma once

#include <vector>

#include "map/isotype.h"

namespace tv2test {

// Saves the numbers held by the listed static members of IsometricTileTypeClass, writes -1 into
// them, and puts the saved numbers back when the object is destroyed. Saved values and members are
// matched by position alone, so the constructor and the destructor walk the same list from Sets().
// The members are shared by the whole process, so the object is meant to be a local that lives
// around the code reading them. Nested objects work too: the inner one saves and restores -1, and
// the outer one then restores the real numbers.
class NoTileSets {
public:
    NoTileSets() {
        // Walking the list in its own order makes saved_[i] the old value of the i-th address,
        // which is the pairing the destructor relies on.
        for (int* value : Sets()) {
            // The old number has to be saved before the next line overwrites it. A ClearTile of 18
            // goes into saved_ as 18 and then reads -1.
            saved_.push_back(*value);
            *value = -1;
        }
    }
    // The destructor also runs when a failed ASSERT returns from the test early, so later tests
    // still find the earlier numbers. Numbers written to these members during the object's life
    // are lost here.
    ~NoTileSets() {
        for (size_t i = 0; i < saved_.size(); i++) *Sets()[i] = saved_[i];
    }
    // A copy would write the same saved numbers back a second time, perhaps over values set after
    // the first object had ended.
    NoTileSets(NoTileSets const&) = delete;
    NoTileSets& operator=(NoTileSets const&) = delete;

private:
    // The list holds addresses, not values, so a later call still reaches the current numbers. A
    // member that is not listed keeps its number during the test, so a new set member has to be
    // added here as well.
    static std::vector<int*> const& Sets() {
        // Built at the first call and constant afterwards, so the size and order seen by the
        // constructor are still the same in the destructor.
        static std::vector<int*> const sets = {&IsometricTileTypeClass::RampStart,
                                               &IsometricTileTypeClass::RampSmooth,
                                               &IsometricTileTypeClass::MMRampBase,
                                               &IsometricTileTypeClass::ClearTile,
                                               &IsometricTileTypeClass::RoughTile,
                                               &IsometricTileTypeClass::SandTile,
                                               &IsometricTileTypeClass::GreenTile,
                                               &IsometricTileTypeClass::PaveTile,
                                               &IsometricTileTypeClass::MiscPaveTile,
                                               &IsometricTileTypeClass::ClearToRoughLat,
                                               &IsometricTileTypeClass::ClearToSandLat,
                                               &IsometricTileTypeClass::ClearToGreenLat,
                                               &IsometricTileTypeClass::ClearToPaveLat,
                                               &IsometricTileTypeClass::HeightBase,
                                               &IsometricTileTypeClass::BlackTile,
                                               &IsometricTileTypeClass::BridgeSet,
                                               &IsometricTileTypeClass::TrainBridgeSet,
                                               &IsometricTileTypeClass::CliffSet,
                                               &IsometricTileTypeClass::ShorePieces,
                                               &IsometricTileTypeClass::WaterSet,
                                               &IsometricTileTypeClass::SlopeSetPieces,
                                               &IsometricTileTypeClass::SlopeSetPieces2,
                                               &IsometricTileTypeClass::MonorailSlopes,
                                               &IsometricTileTypeClass::Tunnels,
                                               &IsometricTileTypeClass::TrackTunnels,
                                               &IsometricTileTypeClass::DirtTunnels,
                                               &IsometricTileTypeClass::DirtTrackTunnels,
                                               &IsometricTileTypeClass::WaterfallEast,
                                               &IsometricTileTypeClass::WaterfallWest,
                                               &IsometricTileTypeClass::WaterfallNorth,
                                               &IsometricTileTypeClass::WaterfallSouth,
                                               &IsometricTileTypeClass::CliffRamps,
                                               &IsometricTileTypeClass::PavedRoads,
                                               &IsometricTileTypeClass::PavedRoadEnds,
                                               &IsometricTileTypeClass::Medians,
                                               &IsometricTileTypeClass::RoughGround,
                                               &IsometricTileTypeClass::DirtRoadJunction,
                                               &IsometricTileTypeClass::DirtRoadCurve,
                                               &IsometricTileTypeClass::DirtRoadStraight,
                                               &IsometricTileTypeClass::DestroyableCliffs,
                                               &IsometricTileTypeClass::WaterCaves,
                                               &IsometricTileTypeClass::WaterCliffs,
                                               &IsometricTileTypeClass::PavedRoadSlopes,
                                               &IsometricTileTypeClass::DirtRoadSlopes,
                                               &IsometricTileTypeClass::Rocks,
                                               &IsometricTileTypeClass::WaterBridge,
                                               &IsometricTileTypeClass::BridgeTopLeft1,
                                               &IsometricTileTypeClass::BridgeTopLeft2,
                                               &IsometricTileTypeClass::BridgeBottomRight1,
                                               &IsometricTileTypeClass::BridgeBottomRight2,
                                               &IsometricTileTypeClass::BridgeTopRight1,
                                               &IsometricTileTypeClass::BridgeTopRight2,
                                               &IsometricTileTypeClass::BridgeBottomLeft1,
                                               &IsometricTileTypeClass::BridgeBottomLeft2,
                                               &IsometricTileTypeClass::BridgeMiddle1,
                                               &IsometricTileTypeClass::BridgeMiddle2};
        return sets;
    }
    // One number for each address in Sets(), in the same order.
    std::vector<int> saved_;
};

} // namespace tv2test
