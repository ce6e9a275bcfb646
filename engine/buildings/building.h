// Buildings on the map: made from a type for a house, listed in Buildings and in TargetIndex.
#pragma once

#include "techno/techno.h"

class AbstractTypeClass;
class BuildingTypeClass;

class BuildingClass : public TechnoClass {
    CONCRETE_TECHNO_DECLARED(BuildingClass, BuildingTypeClass)

public:
    // Lifts the building from, or places it into, its cell's occupiers.
    bool Mark(MarkType mark) override;
    // Switched on (`Turn_On`, `Turn_Off`), and the house's primary factory of its kind
    // (`Toggle_Primary`).
    bool IsPowerOn = true;
    // The frame of the building's picture for its state.
    int Shape_Number() const;
    // A gate: answers true when open already, false when just told to open.
    bool Open_Gate();
    bool Is_Gate_Open() const;
    bool IsGateOpen = false;
    int GateOpenRequests = 0;
    // Links every laser fence post as a scenario starts; every building offers what it builds.
    static void Init_All_Laser_Fences();
    static void Update_Buildables();
    // Whether `type` may be placed onto the building as an upgrade for `house`; until upgrades are
    // built the building answers `AcceptsUpgrade` and counts the questions.
    bool Can_Upgrade(BuildingTypeClass const* type, HouseClass* house) const;
    bool AcceptsUpgrade = false;
    mutable int UpgradeQuestions = 0;
#if TV2_EDITION_QM
    // The type a secret lab gives its captor; null until the scenario's start draws one.
    AbstractTypeClass const* SecretProduct = nullptr;
#endif
};

extern GUID CLSID_BuildingClass;
TV2_ORIGINAL_NAME(BuildingClass, "BuildingClass");
