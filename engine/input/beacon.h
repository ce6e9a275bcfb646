// The players' map beacons, as far as deselecting everything and the chat line need them.
#pragma once

#include <windows.h>

class HouseClass;

class BeaconManagerClass {
public:
    // Deselects every beacon.
    void ClearSelection();
    // A selected beacon of the house (its number), -1 when none is.
    int FindSelected(HouseClass const* house);
    // Sets the selected beacon's text (null cancels the edit); `commit` ends the edit.
    void EditBeaconMessage(WCHAR const* text, int x, int y, bool commit);
};

extern BeaconManagerClass BeaconManager;
