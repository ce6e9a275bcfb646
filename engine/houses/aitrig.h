// AI trigger types: the rules by which a computer house picks the teams it raises. Only what the
// team draw reads is here yet; the reading, the conditions and the weights' learning come later.
#pragma once

#include "objects/abstype.h"

class HouseClass;
class TeamTypeClass;
class TechnoTypeClass;

class AITriggerTypeClass : public AbstractTypeClass {
public:
    AITriggerTypeClass(char const* name);
    AITriggerTypeClass(NoInitClass const& noinit);
    ~AITriggerTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;

    // Whether the trigger holds for the house against its enemy.
    bool ConditionMet(HouseClass* house, HouseClass* enemy, bool too_many_defenders) const;

    int ConditionType = -1;
    int Scope = 0;
    int OwnerKind = 0;
    bool IsEnabled = false;
    int OwnerHouse = -1;
    int Side = 0;
    int TechLevel = 0;
    double Weight = 1.0;
    double MinWeight = 1.0;
    double MaxWeight = 1.0;
    bool IsForSkirmish = false;
    bool IsBaseDefense = false;
    bool IsEasy = true;
    bool IsNormal = true;
    bool IsDifficult = true;
    TechnoTypeClass* ConditionObject = nullptr;
    TeamTypeClass* FirstTeamType = nullptr;
    TeamTypeClass* SecondTeamType = nullptr;
    unsigned char Comparator[32] = {};
    int SuccessCount = 0;
    int TryCount = 0;
};

extern GUID CLSID_AITriggerTypeClass;

TV2_ORIGINAL_NAME(AITriggerTypeClass, "AITriggerTypeClass");
