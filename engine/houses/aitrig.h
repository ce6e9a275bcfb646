// AI trigger types: the rules by which a computer house picks the teams it raises, read from the
// global AI file and the scenario, tested for a house and its enemy, and learning from how their
// teams fared.
#pragma once

#include <cstdint>

#include "foundation/vector.h"
#include "objects/abstype.h"
#include "triggers/teamtype.h"

class AITriggerTypeClass;
class CRCEngine;
class HouseClass;
class HXINIClass;
class TeamTypeClass;
class TechnoTypeClass;

// What a trigger's condition asks of the house, its enemy and the session before the trigger's
// own condition and team tests, worked out once: a draw asks it of hundreds of triggers.
class AITriggerHouseTerms {
public:
    AITriggerHouseTerms(HouseClass const* house, HouseClass const* enemy, bool too_many_defenders);
    inline bool Passes(AITriggerTypeClass const& trigger) const;

    bool HasHouse = false;
    bool DefenceAllowed = false;
    bool AttackAllowed = false;
    bool IgnoreGlobal = false;
    bool SkirmishOnly = false;
    // 0 the easy flag, 1 the normal, 2 the difficult one; -1 none.
    int DifficultyFlag = -1;
    bool HasCountry = false;
    int Country = -1;
    int Side = -1;
    int TechLevel = 0;
};

// While one is alive, the triggers' conditions remember each team type's reach, make and limit
// answers for the house and enemy it names: a house's team draw asks them of the same few team
// types for every trigger, and nothing in the draw changes them.
class AITriggerTeamTestScope {
public:
    // The draw's own flag: its conditions take the house's terms worked out here.
    AITriggerTeamTestScope(HouseClass const* house, HouseClass const* enemy, bool too_many_defenders = false);
    ~AITriggerTeamTestScope();
    AITriggerTeamTestScope(AITriggerTeamTestScope const&) = delete;
    AITriggerTeamTestScope& operator=(AITriggerTeamTestScope const&) = delete;

    static constexpr int SLOTS = 128;
    // The innermost scope alive; null outside a draw.
    static AITriggerTeamTestScope* Active;
    static int Slot_Of(TeamTypeClass const* team) {
        auto const key = reinterpret_cast<uintptr_t>(team);
        return int((key >> 4) ^ (key >> 11)) & (SLOTS - 1);
    }
    // One table serves every scope: an entry belongs to the scope whose stamp it carries, so a
    // new scope finds it empty without clearing it (a draw is short, the table is not). Scopes
    // inside one another overwrite each other's entries, which only costs asking again.
    struct Entry {
        TeamTypeClass const* Key;
        unsigned long long Stamp;
        bool Answer;
    };
    static Entry Table[SLOTS];
    static unsigned long long LastStamp;
    HouseClass const* House;
    HouseClass const* Enemy;
    bool TooManyDefenders;
    AITriggerHouseTerms Terms;
    unsigned long long Stamp;
    int Used = 0;
    AITriggerTeamTestScope* Outer;
};

// The words of the AI trigger lines for no type and for every house; the expansion's executable
// holds its own.
extern char const* NONE_STRING;
extern char const* ALL_STRING;

class AITriggerTypeClass : public AbstractTypeClass {
public:
    enum { COMPARATOR_SIZE = 32, LINE_SIZE = 512 };
    // The scenario sections of the AI trigger types and of their switches; the expansion's
    // executable names its own.
    static char const* INI_NAME;
    static char const* INI_NAME_ENABLE;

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
    // The rest of the condition once the house's terms passed: the kind's test and the team tests.
    inline bool Condition_And_Team_Tests(HouseClass* house, HouseClass* enemy) const;
    // The kind's own test (0 to 7; -1 always holds).
    bool Condition_Holds(HouseClass* house, HouseClass* enemy) const;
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
    inline bool Team_Tests(TeamTypeClass const* team, HouseClass* house, HouseClass* enemy) const;
    bool Team_Tests_Asked(TeamTypeClass const* team, HouseClass* house, HouseClass* enemy) const;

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

bool AITriggerHouseTerms::Passes(AITriggerTypeClass const& trigger) const {
    // Every step is a pure read, so the trigger's own fields go first: they need no other object.
    TeamTypeClass const* const first = trigger.FirstTeamType;
    if (!HasHouse || first == nullptr || !trigger.IsEnabled) return false;
#if TV2_EDITION_QM
    int const sides = 3;
#else
    int const sides = 2;
#endif
    if (trigger.Scope == 1 && IgnoreGlobal) return false;
    if (SkirmishOnly && !trigger.IsForSkirmish) return false;
    switch (DifficultyFlag) {
    case 0:
        if (!trigger.IsEasy) return false;
        break;
    case 1:
        if (!trigger.IsNormal) return false;
        break;
    case 2:
        if (!trigger.IsDifficult) return false;
        break;
    default:
        break;
    }
    if (trigger.OwnerKind == 0) return false;
    if (trigger.OwnerKind == 1 && (!HasCountry || Country != trigger.OwnerHouse)) return false;
    if (trigger.Side >= 1 && trigger.Side <= sides && Side != trigger.Side - 1) return false;
    if (trigger.TechLevel > TechLevel) return false;
    TeamTypeClass const* const second = trigger.SecondTeamType;
#if TV2_EDITION_QM
    bool const defence = first->IsBaseDefense || (second != nullptr && second->IsBaseDefense);
#else
    bool const defence = first->IsBaseDefense && (second == nullptr || second->IsBaseDefense);
#endif
    return defence ? DefenceAllowed : AttackAllowed;
}

// A draw asks the same few team types again and again: a remembered answer is found here without
// a call.
bool AITriggerTypeClass::Team_Tests(TeamTypeClass const* team, HouseClass* house, HouseClass* enemy) const {
    AITriggerTeamTestScope const* const memo = AITriggerTeamTestScope::Active;
    if (memo != nullptr && team != nullptr && memo->House == house && memo->Enemy == enemy) {
        AITriggerTeamTestScope::Entry const& entry =
            AITriggerTeamTestScope::Table[AITriggerTeamTestScope::Slot_Of(team)];
        if (entry.Stamp == memo->Stamp && entry.Key == team) return entry.Answer;
    }
    return Team_Tests_Asked(team, house, enemy);
}

bool AITriggerTypeClass::Condition_And_Team_Tests(HouseClass* house, HouseClass* enemy) const {
    if (FirstTeamType == nullptr || house == nullptr) return false;
    if (ConditionType != -1 && !Condition_Holds(house, enemy)) return false;
    // Each test is a pure question of one team type, so asking them type by type gives the
    // answer the steps' order gives.
    if (!Team_Tests(FirstTeamType, house, enemy)) return false;
    return SecondTeamType == nullptr || Team_Tests(SecondTeamType, house, enemy);
}

// The list's entry at the index a From_Name answered; none for -1 or an index off the list.
template <class T> T* Type_Or_None(DynamicVectorClass<T*> const& list, int index) {
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

extern GUID CLSID_AITriggerTypeClass;

TV2_ORIGINAL_NAME(AITriggerTypeClass, "AITriggerTypeClass");
