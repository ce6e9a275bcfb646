// Live triggers, as far as the trigger actions ask them until live triggers are built.
#pragma once

class HouseClass;
class TriggerTypeClass;

class TriggerClass {
public:
    // The house of the trigger's type; null for none or a house not in play.
    HouseClass* Get_House() const;

    TriggerTypeClass* Class = nullptr;
};
