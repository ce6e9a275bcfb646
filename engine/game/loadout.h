// The campaign loadout screen's record of the units a house takes into the next mission.
#pragma once

class DropshipLoadoutClass {
public:
    // Hands the record's own references to the pointer fix-up after a load.
    void Swizzle();
};
