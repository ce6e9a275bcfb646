// The harvestable resource types, as far as the rules reader hands them their sections.
#pragma once

class HXINIClass;

class VerditeClass {
public:
    // Reads the harvestable-resource sections of a rules file.
    static void Process(HXINIClass& ini);
};
