// The harvestable resource types, as far as the map's shutdown empties their queues.
#pragma once

class VerditeClass {
public:
    static void Deinit_Verdite_Spread_System();
    static void Deinit_Verdite_Growth_System();
};
