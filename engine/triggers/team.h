// Teams: the live groups of a house's units that gather for a team type's task force and run
// its script.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class AbstractClass;
class BuildingClass;
class BuildingTypeClass;
class FootClass;
class HouseClass;
class ScriptClass;
class TagClass;
class TeamTypeClass;
class TechnoClass;
class TechnoTypeClass;
struct TeamMissionClass;
enum ResultType : int;

// What a building step picks by: the value compared, the higher winning.
enum TargetPropertyType : int {
    PROPERTY_LEAST_THREAT = 0,
    PROPERTY_MOST_THREAT = 1,
    PROPERTY_NEAREST = 2,
    PROPERTY_FARTHEST = 3,
};

class TeamClass : public AbstractClass {
public:
    enum { MAX_LINES = 6 };

    // The tests' bare team: unlisted, of no type.
    TeamClass();
    // Listed in Teams and the listener lists, with its type's script and tag; `spare` is kept for
    // the callers that pass it.
    TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare);
    // Reports to the AI triggers, lets every member go and leaves Teams.
    ~TeamClass() override;
    TeamClass(TeamClass const&) = delete;
    TeamClass& operator=(TeamClass const&) = delete;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // After the fix-ups: every loaded team keeps only pointers of their field's kind, and its
    // member list ends within the live foot objects, each named once.
    static void Post_Load_Game();

    void AI() override;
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
    // Out of action, the members fall back to a safe spot near an unarmed building of the house.
    void Regroup();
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
    // This very team, for the walks that outlive a deletion: no two teams of a run share it.
    int Fetch_Serial() const { return Serial; }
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
    // Something leaves the game: the team lets go of it as type, house, script, tag, target,
    // destination, centre or member.
    void Detach(AbstractClass const* thing, bool all) override;
    // Every team lets go of it.
    static void Detach_All(AbstractClass const* thing, bool all);
    // The team's target changes; members chasing the old one stand down.
    void Assign_Mission_Target(AbstractClass* target);
    // Moves the members to the archived target; the step is done once all have arrived.
    void Coordinate_Move();
    // The members attack the archived target; the step is done when nobody is still fighting.
    void Coordinate_Attack();
    // True when some member lags behind the closest member.
    bool Lagging_Units();

    // ---- Script steps, one handler per step number ----
    // The current step's handler; `first` marks the step's first tick.
    void Execute_Step(TeamMissionClass* mission, bool first);
    void TMission_ATTACK(TeamMissionClass* mission);
    void TMission_ATT_WAYPT(TeamMissionClass* mission, bool first);
    void TMission_MOVE(TeamMissionClass* mission, bool first);
    void TMission_MOVECELL(TeamMissionClass* mission, bool first);
    void TMission_GUARD(TeamMissionClass* mission, bool first);
    void TMission_LOOP(TeamMissionClass* mission);
    void TMission_WIN(TeamMissionClass* mission);
    void TMission_UNLOAD(TeamMissionClass* mission);
    void TMission_DEPLOY(TeamMissionClass* mission);
    void TMission_HOUND_DOG(TeamMissionClass* mission);
    void TMission_DO(TeamMissionClass* mission);
    void TMission_SET_GLOBAL(TeamMissionClass* mission);
    void TMission_IDLE_ANIM(TeamMissionClass* mission);
    void TMission_LOAD(TeamMissionClass* mission);
    void TMission_SPY(TeamMissionClass* mission, bool first);
    void TMission_PATROL(TeamMissionClass* mission, bool first);
    void TMission_SCRIPT(TeamMissionClass* mission);
    void TMission_TEAMCHANGE(TeamMissionClass* mission);
    void TMission_PANIC(TeamMissionClass* mission);
    void TMission_CHANGE_HOUSE(TeamMissionClass* mission);
    void TMission_SCATTER(TeamMissionClass* mission);
    void TMission_GOTO_SHROUD(TeamMissionClass* mission, bool first);
    void TMission_LOSE(TeamMissionClass* mission);
    void TMission_PLAY_SPEECH(TeamMissionClass* mission);
    void TMission_PLAY_SOUND(TeamMissionClass* mission);
    void TMission_PLAY_MOVIE(TeamMissionClass* mission);
    void TMission_PLAY_MUSIC(TeamMissionClass* mission);
    void TMission_REDUCE_VERDITE(TeamMissionClass* mission);
    void TMission_BEGIN_PRODUCTION(TeamMissionClass* mission);
    void TMission_FIRE_SALE(TeamMissionClass* mission);
    void TMission_SELF_DESTRUCT(TeamMissionClass* mission);
    void TMission_ION_STORM_START(TeamMissionClass* mission);
    void TMission_ION_STORM_END(TeamMissionClass* mission);
    void TMission_CENTER_VIEWPOINT(TeamMissionClass* mission);
    void TMission_RESHROUD(TeamMissionClass* mission);
    void TMission_REVEAL(TeamMissionClass* mission);
    void TMission_DESTROY_MEMBERS(TeamMissionClass* mission);
    void TMission_CLEAR_GLOBAL(TeamMissionClass* mission);
    void TMission_SET_LOCAL(TeamMissionClass* mission);
    void TMission_CLEAR_LOCAL(TeamMissionClass* mission);
    void TMission_UNPANIC(TeamMissionClass* mission);
    void TMission_FORCE_FACING(TeamMissionClass* mission);
    void TMission_FULLY_LOADED(TeamMissionClass* mission);
    void TMission_UNLOAD_TRUCK(TeamMissionClass* mission);
    void TMission_LOAD_TRUCK(TeamMissionClass* mission);
    void TMission_ATTACK_BUILDING_WITH_PROPERTY(TeamMissionClass* mission, bool first);
    void TMission_MOVETO_BUILDING_WITH_PROPERTY(TeamMissionClass* mission);
    void TMission_SCOUT(TeamMissionClass* mission);
    void TMission_SUCCESS(TeamMissionClass* mission);
    void TMission_FLASH(TeamMissionClass* mission);
    void TMission_PLAY_ANIM(TeamMissionClass* mission, bool first);
    void TMission_TALK_BUBBLE(TeamMissionClass* mission);
    void TMission_MOVE_TO_ENEMY_APPROACH(TeamMissionClass* mission, bool first);
    void TMission_MOVE_TO_BASE_FRONT(TeamMissionClass* mission, bool first);
    void TMission_IRON_CURTAIN(TeamMissionClass* mission);
    void TMission_CHRONO_BUILDING(TeamMissionClass* mission);
    void TMission_CHRONO_ATTACK(TeamMissionClass* mission);
    void TMission_MOVETO_FRIENDLY_BUILDING_WITH_PROPERTY(TeamMissionClass* mission, bool first);
#if TV2_EDITION_QM
    void TMission_ATT_WAYPT_BUILDING(TeamMissionClass* mission, bool first);
    void TMission_ENTER_GRINDER(TeamMissionClass* mission);
    void TMission_ENTER_TANK_BUNKER(TeamMissionClass* mission);
    void TMission_ENTER_BIO_REACTOR(TeamMissionClass* mission);
    void TMission_ENTER_BATTLE_BUNKER(TeamMissionClass* mission);
    void TMission_GARRISON_STRUCTURE(TeamMissionClass* mission);
#endif

    // Not saved in meaning: a loaded team takes a new one.
    int Serial = 0;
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

    // The house's base-defence count holds this team: kept apart from the type, which may go
    // before the team does.
    bool IsCountedDefense = false;

private:
    void Disband(bool from_last);
    // Members chasing the team's target stand down; the target (and the archived target when it
    // was empty or the same) is cleared.
    void Release_Target();
    // The steps that go next to a building: a free cell near it for the member's movement, the
    // target released when there is none.
    void Target_Cell_Near(BuildingClass const* building, FootClass const* mover);
    // Steps 56 and 57: the team jumps to a building of the argument's type and property, or to the
    // leader's greatest threat of the argument's category.
    void Chronoshift_To(TeamMissionClass* mission, bool to_building);
    // The gathering point at the safe distance from the base along the direction becomes the
    // target, a free cell around it for the leader; none releases the target.
    void Gather_At(Coord const& base, unsigned short direction, FootClass const* leader);
};

// The step number's highest valid value in this edition.
#if TV2_EDITION_QM
constexpr int TEAM_MISSION_LAST = 64;
#else
constexpr int TEAM_MISSION_LAST = 58;
#endif

extern GUID CLSID_TeamClass;

// The kind of argument a step number takes; 0 for none and for numbers outside the table.
int TeamMission_Needs(int mission);

// The building of the type, of `house` or of a house the object may attack, that fits the
// property best; with `only_house` the best of `house`'s own. Null when none fits.
BuildingClass* Pick_Building_With_Property(BuildingTypeClass const* type, HouseClass* house,
                                           FootClass* object, TargetPropertyType property, bool only_house);
// The same over the object's own house's buildings; `house` and `only_house` are not read.
BuildingClass* Pick_Own_Building_With_Property(BuildingTypeClass const* type, HouseClass* house,
                                               FootClass* object, TargetPropertyType property,
                                               bool only_house);

// The gathering steps' direction (65,534 units to the turn) from one base towards another.
unsigned short Team_Gather_Direction(Coord const& from, Coord const& towards);
// The cell at `safe_distance` cells from the base along the direction; it may lie off the map.
Cell Team_Gather_Cell(Coord const& base, unsigned short direction, int safe_distance);
// The cell itself when it is a map cell, else the closest one; CELL_NONE for a map without cells.
Cell Team_Nearest_Map_Cell(Cell const& cell);

TV2_ORIGINAL_NAME(TeamClass, "TeamClass");
