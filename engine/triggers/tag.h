// Trigger tags and teams, as far as the cells that carry them, the map's tag list, the scenario
// record and the logic tick need them.
#pragma once

class FootClass;

#include "foundation/globals.h"
#include "objects/abstract.h"

class ObjectClass;
class TechnoClass;
enum ResultType : int;

class TagClass : public AbstractClass {
public:
    // Every trigger's timed events linked to global (local) variable `index` start again.
    static void All_Timer_Global_Reset(int index);
    static void All_Timer_Local_Reset(int index);
    // Deletes every tag as a scenario is cleared.
    static void Init_All();

    // Offers trigger event `event` to the tag's triggers; true when one of them fired.
    bool Spring(int event, ObjectClass* object = nullptr, Cell const& cell = CELL_NONE, bool forced = false,
                TechnoClass* source = nullptr);

    // Counts the cells and objects that carry the tag.
    int AttachCount = 0;

    // Whether a trigger of the tag has a cross-horizontal (cross-vertical) event; until the
    // triggers exist the answers are the two flags below.
    bool Is_Cross_Horizontal() const;
    bool Is_Cross_Vertical() const;
    bool CrossesHorizontally = false;
    bool CrossesVertically = false;
    // Whether a trigger of the tag waits for an object entering its zone, and the tag's cell;
    // until the triggers exist the answers are the two fields below.
    bool Is_Enters_Zone() const;
    Cell Get_Position() const;
    bool EntersZone = false;
    Cell Position = CELL_NONE;
    // Whether an object's survivors take the tag over; until the triggers exist, the flag below.
    bool Is_To_Inherit() const;
    bool InheritedBySurvivors = false;
};

// What the stand-in of TagClass::Spring was offered, in order, for the tests of its callers.
struct TagSpringRecord {
    TagClass const* Tag;
    int Event;
    ObjectClass const* Object;
    Cell Where;

    bool operator==(TagSpringRecord const& other) const {
        return Tag == other.Tag && Event == other.Event && Object == other.Object && Where == other.Where;
    }
};
extern DynamicVectorClass<TagSpringRecord> TagSprings;

// Calls the stand-ins have taken, for the tests of their callers; they go with the stand-ins.
extern int TagGlobalResetCalls;
extern int TagSpringCalls;
extern int TagLocalResetCalls;

class HouseClass;
class TeamTypeClass;

// A team of objects under one script.
class TeamClass {
public:
    // The tests' bare team: unlisted, of no type.
    TeamClass() = default;
    // Listed in Teams; `spare` is kept for the callers that pass it (null).
    TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare);
    // Leaves Teams; its members no longer name it.
    ~TeamClass();
    TeamClass(TeamClass const&) = delete;
    TeamClass& operator=(TeamClass const&) = delete;

    void AI();
    // A task-force line is an aircraft type that carries passengers.
    bool Has_Air_Transport() const;
    // Takes a member out of the team; `type` -1 lets it go whatever its task.
    bool Remove(FootClass* member, int type = -1, bool enter_idle = false);
    // Takes a new member in; until the teams exist, only noted.
    bool AddMember(FootClass* member, bool force);
    int MembersAdded = 0;
    // How far, in leptons, a member may stray from the team.
    int Stray_Distance() const;
    // The members look for targets again, the limit of their scans lifted.
    void Scan_Limit();
    int Fetch_ID() const { return ID; }
    // A member was hurt; the script may react.
    void Took_Damage(FootClass* member, ResultType result, TechnoClass* source);
    bool Is_Leaving_Map() const;
    bool Has_Entered_Map() const;
    // Whether the team's type defends its house's base (the type's IsBaseDefense).
    bool Is_Base_Defense() const;
    // Suspends the house's teams below the priority.
    static void Suspend_Teams(int priority, HouseClass const* house);

    int ID = 0;
    TeamTypeClass const* Class = nullptr;
    HouseClass* House = nullptr;
    void* Spare = nullptr;
    // The destructor deletes the type too; reinforcements clear it.
    bool IsOwnsType = false;
    // Brought into action at once, whatever its strength.
    bool IsForcedActive = false;
    bool IsUnderStrength = true;
    // The members the stand-in of AddMember took and Remove has not let go, in order.
    DynamicVectorClass<FootClass*> Members;
    // What the stand-ins answer and were told, for the tests of their callers.
    bool LeavingMap = false;
    bool EnteredMap = false;
    bool BaseDefense = false;
    int DamageReports = 0;
};

// The members the stand-in of TeamClass::Remove was given, in order, for the tests of its callers.
extern DynamicVectorClass<FootClass*> TeamRemoveCalls;
// The priorities the stand-in of TeamClass::Suspend_Teams was given, in order.
extern DynamicVectorClass<int> TeamSuspendCalls;
