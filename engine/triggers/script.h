// Team scripts: the steps a team carries out, read from and written to [ScriptTypes] and one
// section per script, and the running copy each team holds.
#pragma once

#include "rules/typeclass.h"

class HXINIClass;

// One step of a team script.
struct TeamMissionClass {
    // "step,argument"; a missing number reads as 0, a null text changes nothing.
    void Fill_In(char const* text);
    // "step,argument" into the buffer; the length of the text, 0 for a null buffer.
    int Build_INI_Entry(char* buffer) const;

    int Mission = -1;
    int Argument = 0;
};

class ScriptTypeClass : public AbstractTypeClass {
public:
    ScriptTypeClass(char const* name);
    ScriptTypeClass(NoInitClass const& noinit);
    ~ScriptTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    int Fetch_Heap_ID() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // The first script whose identifier, else whose display name, is the text; null for none.
    static ScriptTypeClass* From_Name(char const* name);
    static ScriptTypeClass* From_Given_Name(char const* name);
    // The script of the identifier, made when missing; null for "<none>" and "none".
    static ScriptTypeClass* Find_Or_Make(char const* name);

    static void Read_All(HXINIClass& ini, int scope);
    // The old scripts' sections and the index go; the scripts of the scope are written in order.
    static void Write_All(HXINIClass& ini, int scope);
    bool Read_INI(HXINIClass& ini) override;
    bool Write_INI(HXINIClass& ini) const override;

    static constexpr int MAX_MISSIONS = 50;
    // The step that switches a team to another team type; its argument indexes TeamTypes.
    static constexpr int MISSION_CHANGE_TEAM = 18;
    // Appends a step; false when the script already holds MAX_MISSIONS.
    bool Add_Mission(int mission, int argument);
    bool Has_Mission(int mission) const;

    int HeapIndex = -1;
    // The scope Read_All was given.
    int Scope = 0;
    // The valid steps of MissionList, 0 to MAX_MISSIONS.
    int MissionCount = 0;
    TeamMissionClass MissionList[MAX_MISSIONS];
    // The team-type deletion this script last adjusted its steps for: a script that several
    // dying team types pass the notice on to moves its arguments once.
    int AdjustedForDeletion = -1;
};

// The running copy of a script: the step a team is on.
class ScriptClass : public AbstractClass {
public:
    ScriptClass(ScriptTypeClass* type);
    ScriptClass(NoInitClass const& noinit);
    ~ScriptClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // {-1, 0} without a current step.
    TeamMissionClass Get_Current_Mission() const;
    TeamMissionClass Get_Next_Mission() const;
    // True while the new step is one of the script's.
    bool Next_Mission();
    bool Has_Missions_Remaining() const;
    bool Set_Line(int line);
    // The next advance starts again at the first step.
    bool Stop_Script();

    ScriptTypeClass* Type;
    int Reserved;
    int CurrentMission;
};

// The number of team types deleted so far, which scripts compare against.
extern int TeamTypeDeletions;

extern DynamicVectorClass<ScriptClass*> Scripts;
extern GUID CLSID_ScriptTypeClass;
extern GUID CLSID_ScriptClass;

TV2_ORIGINAL_NAME(TeamMissionClass, "TeamMissionClass");
TV2_ORIGINAL_NAME(ScriptTypeClass, "ScriptTypeClass");
TV2_ORIGINAL_NAME(ScriptClass, "ScriptClass");
