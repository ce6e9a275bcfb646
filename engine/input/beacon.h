// The players' map beacons, as far as deselecting everything needs them.
#pragma once

class BeaconManagerClass {
public:
    // Deselects every beacon.
    void ClearSelection();
};

extern BeaconManagerClass BeaconManager;
