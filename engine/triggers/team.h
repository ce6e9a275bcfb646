// Teams: the live groups of a house's units that gather for a team type's task force and run
// its script.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"

class AbstractClass;
class FootClass;
class HouseClass;
class ScriptClass;
class TagClass;
class TeamTypeClass;
class TechnoClass;
class TechnoTypeClass;
enum ResultType : int;

class TeamClass {
public:
    enum { MAX_LINES = 6 };

    // The tests' bare team: unlisted, of no type.
    TeamClass();
    // Listed in Teams with its type's script and tag; `spare` is kept for the callers that pass it.
    TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare);
    // Reports to the AI triggers, lets every member go and leaves Teams.
    ~TeamClass();
    TeamClass(TeamClass const&) = delete;
    TeamClass& operator=(TeamClass const&) = delete;

    void AI();
    // A task-force line is an aircraft type that carries passengers.
    bool Has_Air_Transport() const;
    // Whether the unit may join; `line` gets the task-force line it counts against (the number
    // of lines for none).
    bool Can_Add(FootClass* unit, int& line, bool forced = false) const;
    // Takes a unit in; a forced one may be of no line and counts in no line's quantity.
    bool AddMember(FootClass* member, bool force);
    bool Add(FootClass* member);
    // Takes a member out of the team; `type` -1 finds its line. Always true.
    bool Remove(FootClass* member, int type = -1, bool enter_idle = false);
    // One unit of the house for the line, nearest the gathering point; true when one joined.
    bool Recruit(int line);
    // False when the team deleted itself.
    bool Recalc_Strength();
    void Flag_Into_Action();
    void Calc_Center(AbstractClass*& centre, FootClass*& closest) const;
    // The eligible member of the highest leadership, else the first member.
    FootClass* Fetch_A_Leader() const;
    // Sends a member not yet joined up to the centre; true while it is on its way.
    bool Coordinate_Conscript(FootClass* unit);
    // True when every eligible member is within stray of the centre.
    bool Coordinate_Regroup();
    // How far, in leptons, a member may stray from the team.
    int Stray_Distance() const;
    // The members look for targets again, the limit of their scans lifted.
    void Scan_Limit();
    int Fetch_ID() const { return ID; }
    // A member was hurt; the team may gather around it or turn on the attacker.
    void Took_Damage(FootClass* member, ResultType result, TechnoClass* source);
    bool Is_Leaving_Map() const;
    bool Has_Entered_Map() const;
    // Whether the team's type defends its house's base (the type's IsBaseDefense).
    bool Is_Base_Defense() const;
    // The house's teams of lower priority let their members go and wait.
    static void Suspend_Teams(int priority, HouseClass const* house);
    // Appends the member types still missing.
    void Team_Members(DynamicVectorClass<TechnoTypeClass const*>& list) const;
    bool Has_Ammo() const;
    bool Is_A_Member(void const* object) const;
    // The members blink for the frames.
    void Flash(int count);

    int ID = 0;
    TeamTypeClass const* Class = nullptr;
    ScriptClass* Script = nullptr;
    HouseClass* House = nullptr;
    AbstractClass* ScoutedHouse = nullptr;
    AbstractClass* Zone = nullptr;
    FootClass* ClosestMember = nullptr;
    AbstractClass* Target = nullptr;
    AbstractClass* ArchiveTarget = nullptr;
    void* Spare = nullptr;
    int Total = 0;
    int Risk = 0;
    int CreationFrame = 0;
    // The first member; each links to the next through its TeamNext.
    FootClass* Member = nullptr;
    CDTimerClass<FrameTimerClass> GuardTimer;
    CDTimerClass<FrameTimerClass> SuspendTimer;
    TagClass* Tag = nullptr;
    // The destructor deletes the type too; reinforcements clear it.
    bool IsOwnsType = false;
    bool IsUnderAttack = false;
    // Written, never read.
    bool IsSlowGuard = false;
    // Brought into action at once, whatever its strength.
    bool IsForcedActive = false;
    bool IsActivated = false;
    bool IsFullStrength = false;
    bool IsUnderStrength = true;
    // Running its script, and gathering again before it goes on; what the team draw reads.
    bool IsRegrouping = false;
    bool IsLagging = false;
    bool IsAltered = true;
    bool JustAltered = false;
    bool IsInAction = false;
    bool IsNextMission = true;
#if TV2_EDITION_QM
    bool IsRestartStep = false;
#endif
    bool IsLeavingMap = false;
    bool IsSuspended = false;
    bool IsSuccess = false;
    int Quantity[MAX_LINES] = {};

    // What the map-edge questions answer until the script's movement steps set them, and the
    // damage reports taken, for the tests of their callers.
    bool LeavingMap = false;
    bool EnteredMap = false;
    bool BaseDefense = false;
    int DamageReports = 0;

private:
    void Disband(bool from_last);
};
