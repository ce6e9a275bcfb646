// AI trigger types: the rules by which a computer house picks the teams it raises, read from the
// global AI file and the scenario, tested for a house and its enemy, and learning from how their
// teams fared.
#pragma once

#include "foundation/vector.h"
#include "objects/abstype.h"

class CRCEngine;
class HouseClass;
class HXINIClass;
class TeamTypeClass;
class TechnoTypeClass;

// While one is alive, the triggers' conditions remember each team type's reach, make and limit
// answers for the house and enemy it names: a house's team draw asks them of the same few team
// types for every trigger, and nothing in the draw changes them.
class AITriggerTeamTestScope {
public:
    AITriggerTeamTestScope(HouseClass const* house, HouseClass const* enemy);
    ~AITriggerTeamTestScope();
    AITriggerTeamTestScope(AITriggerTeamTestScope const&) = delete;
    AITriggerTeamTestScope& operator=(AITriggerTeamTestScope const&) = delete;

    static constexpr int SLOTS = 128;
    HouseClass const* House;
    HouseClass const* Enemy;
    TeamTypeClass const* Keys[SLOTS] = {};
    bool Answers[SLOTS] = {};
    int Used = 0;
    AITriggerTeamTestScope* Outer;
};

class AITriggerTypeClass : public AbstractTypeClass {
public:
    enum { COMPARATOR_SIZE = 32, LINE_SIZE = 512 };
    static char const INI_NAME[];
    static char const INI_NAME_ENABLE[];

    AITriggerTypeClass(char const* name);
    AITriggerTypeClass(NoInitClass const& noinit);
    ~AITriggerTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    bool Write_INI(HXINIClass& ini) const override;

    // Null for "<none>" and "none"; the trigger of the identifier, made when missing.
    static AITriggerTypeClass* Find_Or_Make(char const* name);
    // Scope 1 is the global AI file, 0 the scenario.
    static void Read_All(HXINIClass& ini, int scope);
    static void Write_All(HXINIClass& ini, int scope);

    // Whether the trigger may be picked now for the house against its enemy (null for none); the
    // flag says that no further base-defence teams are wanted.
    bool ConditionMet(HouseClass* house, HouseClass* enemy, bool too_many_defenders) const;
    bool EnemyHouseOwns(HouseClass* house, HouseClass* enemy) const;
    bool OwnerHouseOwns(HouseClass* house, HouseClass* enemy) const;
    bool Check_Enemy_Yellow_Power(HouseClass* house, HouseClass* enemy) const;
    bool Check_Enemy_Red_Power(HouseClass* house, HouseClass* enemy) const;
    bool HouseCredits(HouseClass* house, HouseClass* enemy) const;
    bool IronCurtainCharged(HouseClass* house, HouseClass* enemy) const;
    bool RazezoZazevoCharged(HouseClass* house, HouseClass* enemy) const;
    bool CivilianHouseOwns(HouseClass* house, HouseClass* enemy) const;
    bool Can_Reach_Enemy(TeamTypeClass const* team, HouseClass* house, HouseClass* enemy) const;
    // The reach, make and limit tests of one of the trigger's team types.
    bool Team_Tests(TeamTypeClass const* team, HouseClass* house, HouseClass* enemy) const;

    // A team of the trigger ended: the weight moves by the track record and the rules' delta.
    void Record_Success();
    void Record_Failure();
    void Set_Second_TeamType(TeamTypeClass* type) { SecondTeamType = type; }
#if !TV2_EDITION_QM
    void Set_Condition_Object(TechnoTypeClass* type) {
        ConditionObject = type;
    }
    void Set_First_TeamType(TeamTypeClass* type) {
        FirstTeamType = type;
    }
#endif

    // Bytes 0-3 and 4-7 of the comparator, little-endian.
    int Comparator_Value() const;
    int Comparator_Operator() const;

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
    unsigned char Comparator[COMPARATOR_SIZE] = {};
    int SuccessCount = 0;
    int TryCount = 0;
};

// The list's entry at the index a From_Name answered; none for -1 or an index off the list.
template <class T> T* Type_Or_None(DynamicVectorClass<T*> const& list, int index) {
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

extern GUID CLSID_AITriggerTypeClass;

TV2_ORIGINAL_NAME(AITriggerTypeClass, "AITriggerTypeClass");
