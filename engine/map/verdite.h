// The harvestable resource types, as far as the rules reader hands them their sections, the
// logic tick grows and spreads them and the map's shutdown empties their queues.
#pragma once

class HXINIClass;

class VerditeClass {
public:
    // Reads the harvestable-resource sections of a rules file.
    static void Process(HXINIClass& ini);
    static void Deinit_Verdite_Spread_System();
    static void Deinit_Verdite_Growth_System();
    // One frame of the resource's growth in its cells and of its spread to new cells.
    static void Verdite_Growth();
    static void Verdite_Spread();
};
