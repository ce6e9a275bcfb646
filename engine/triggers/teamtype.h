// Team types, the recipes of teams: read from and written to [TeamTypes] and one section per
// type, and the computer player's questions of which to raise and whom to recruit.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "rules/typeclass.h"

class FootClass;
class HouseClass;
class HXINIClass;
class ScriptTypeClass;
class TagTypeClass;
class TaskForceClass;
class TeamClass;
class TechnoClass;

class TeamTypeClass : public AbstractTypeClass {
public:
    TeamTypeClass(char const* name);
    TeamTypeClass(NoInitClass const& noinit);
    ~TeamTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    int Fetch_Heap_ID() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // The first type whose identifier, else whose display name, is the text; null for none.
    static TeamTypeClass* From_Name(char const* name);
    static TeamTypeClass* From_Given_Name(char const* name);
    // The type of the identifier, made when missing; null for "<none>" and "none".
    static TeamTypeClass* Find_Or_Make(char const* name);

    static void Read_All(HXINIClass& ini, int scope);
    static void Write_All(HXINIClass& ini, int scope);
    // Deletes the types past the first `kept`, the newest first. Every holder that stays is told
    // of each end, and the scripts of those still to die hear of it as through them; the dying
    // types are not told of one another's end, which one by one would cost their number squared.
    static void Delete_Past(int kept);
    bool Read_INI(HXINIClass& ini) override;
    bool Write_INI(HXINIClass& ini) const override;

    int Get_Group() const;
    // The cells of the origin and transport waypoints; the none cell for waypoint -1 or one the
    // scenario's table does not hold.
    Cell Get_Origin() const;
    Cell Get_Transport_Origin() const;
    HouseClass* Get_House() const;

    // A new team of this type for the house (the type's own without one), null at the limit.
    TeamClass* Create_One_Of(HouseClass* house = nullptr) const;
    // The team types the computer house should raise next; the flag is not used.
    static TypeList<TeamTypeClass*> Suggested_New_Team(HouseClass* house, bool flag);
    bool Can_Recruit(FootClass const* unit, HouseClass const* house) const;
    // The zone row, the reach check and the naval-transport flag from the task force's lines.
    void Process_Task_Force();
    static void Process_All_Task_Forces();
    // A loaded reference names whatever was saved at its address: the task forces', team types'
    // and running scripts' references keep only things of their kind.
    static void Post_Load_Game();
    void Destroy_All_Of() const;
    TeamClass* Find_First_Of_Type() const;
    void Flash(int count) const;

    int ArrayIndex = -1;
    int Group = -1;
    // 3 elite, 2 veteran, 0 the lowest rank; other values leave a new member as built.
    int VeteranLevel = 1;
    bool Loadable = false;
    // New members start with their storage filled.
    bool Full = false;
    bool Annoyance = false;
    bool GuardSlower = false;
    bool Recruiter = false;
    bool Autocreate = false;
    bool Prebuild = false;
    bool Reinforce = false;
    bool Whiner = false;
    bool Aggressive = false;
    bool LooseRecruit = false;
    bool Suicide = false;
    bool Droppod = false;
    bool UseTransportOrigin = false;
    bool OnTransOnly = false;
    int Priority = 7;
    // The most live teams at once; negative for no limit.
    int Max = -1;
    // Set by nothing; checksummed.
    int Unused = 0;
#if TV2_EDITION_QM
    int MindControlDecision = 0;
#endif
    HouseClass* House = nullptr;
#if TV2_EDITION_QM
    // One of the start-position houses, -1 for none.
    int StartPositionHouse = -1;
#endif
    int TechLevel = 0;
    TagTypeClass* Tag = nullptr;
    int Waypoint = -1;
    int TransportWaypoint = -1;
    int LiveTeams = 0;
    ScriptTypeClass* Script = nullptr;
    TaskForceClass* TaskForce = nullptr;
    int Scope = 0;
    // The movement-zone row that suits every member.
    int ZoneRow = 9;
    // The computer player checks that the team can reach the enemy's base.
    bool ReachCheck = true;
    // A naval member carries passengers.
    bool NavalTransport = false;
    bool AvoidThreats = false;
    bool IonImmune = false;
    bool TransportsReturnOnUnload = false;
    bool AreTeamMembersRecruitable = true;
    bool IsBaseDefense = false;
    bool OnlyTargetHouseEnemy = false;
};

extern GUID CLSID_TeamTypeClass;

TV2_ORIGINAL_NAME(TeamTypeClass, "TeamTypeClass");
