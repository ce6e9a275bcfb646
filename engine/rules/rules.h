// The one rules object, as far as the detaching of dying types needs it.
#pragma once

class AbstractClass;

class RulesClass {
public:
    // Drops every reference the rules hold to a dying type.
    void Detach(AbstractClass const* object, bool all);

    // [Radiation] "RadLevelMax": the highest radiation level a cell reports.
    int RadLevelMax = 0;
};

// The rules object, made by the game's start-up; null before.
extern RulesClass* Rule;
