// Task forces: the members a team type asks for, read from and written to [TaskForces] and one
// section per force.
#pragma once

#include "rules/typeclass.h"

class HXINIClass;
class TechnoTypeClass;

// One line of a task force: so many objects of one type.
struct EnlistedMemberClass {
    EnlistedMemberClass() = default;
    EnlistedMemberClass(int quantity, TechnoTypeClass const* type) : Quantity(quantity), Type(type) {}
    // "quantity,name": the name is tried as an infantry, then a vehicle, then an aircraft type;
    // unknown, the type stays null and the quantity is kept.
    explicit EnlistedMemberClass(char const* text);
    // "quantity,ID" in one buffer that the next call overwrites.
    char const* Build_INI_Entry() const;

    int Quantity = 0;
    TechnoTypeClass const* Type = nullptr;
};

class TaskForceClass : public AbstractTypeClass {
public:
    TaskForceClass(char const* name);
    TaskForceClass(NoInitClass const& noinit);
    TaskForceClass(TaskForceClass const& other);
    TaskForceClass& operator=(TaskForceClass const& other);
    ~TaskForceClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    int Fetch_Heap_ID() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // The force of the identifier (case ignored); null for none.
    static TaskForceClass* From_Name(char const* name);
    // The force of the display name (case ignored); null for none.
    static TaskForceClass* From_Given_Name(char const* name);
    // The force of the identifier, made when missing; null for "<none>" and "none".
    static TaskForceClass* Find_Or_Make(char const* name);

    static void Read_All(HXINIClass& ini, int scope);
    // The old forces' sections and the index go; the forces of the scope are written in list order.
    static void Write_All(HXINIClass& ini, int scope);
    bool Read_INI(HXINIClass& ini) override;
    bool Write_INI(HXINIClass& ini) const override;

    // The tech level every line needs; outside single-player a line of level -1 asks for 11.
    int Needed_Tech_Level() const;
    int Required_Object_Count() const;

    static constexpr int MAX_MEMBERS = 6;
    int Group = -1;
    // The valid lines of Members, 0 to MAX_MEMBERS.
    int Count = 0;
    // The scope Read_All was given.
    int Scope = 0;
    EnlistedMemberClass Members[MAX_MEMBERS];
};

extern GUID CLSID_TaskForceClass;

TV2_ORIGINAL_NAME(TaskForceClass, "TaskForceClass");
