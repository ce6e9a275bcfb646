// Teams: membership, recruiting, the reactions to damage and to an attack on the base, the
// strength check and the tick that brings a team into action and runs its script.
#include "triggers/team.h"

#include "foundation/globals.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "locomotion/loco.h"
#include "combat/weapon.h"
#include "files/crc.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Runs groups of foot objects from recruiting to the end of their script. Member heads a chain
// linked through each object's TeamNext, and Quantity counts the members per task force line. AI
// drives everything: it settles the strength, recruits, gathers the members round Zone and then
// hands the current script step to its handler. A step ends by setting IsNextMission, which a
// later AI pass takes up. Several paths delete the team from inside its own methods, so a caller
// must stop touching it when told it is gone.
int Next_Team_ID = 1;

// Gives 0 without a type or task force and never more than MAX_MEMBERS, so a loop bounded by it
// may read Class->TaskForce->Members without null tests of its own.
int Line_Count(TeamTypeClass const* type) {
    TaskForceClass const* const force = type != nullptr ? type->TaskForce : nullptr;
    if (force == nullptr) return 0;
    return force->Count < TaskForceClass::MAX_MEMBERS ? (force->Count > 0 ? force->Count : 0)
                                                      : TaskForceClass::MAX_MEMBERS;
}

// The first line of the member's type; -1 without a type or task force.
int Line_Of(TeamTypeClass const* type, FootClass const* unit) {
    int const count = Line_Count(type);
    if (count == 0) return -1;
    for (int i = 0; i < count; i++)
        if (type->TaskForce->Members[i].Type == unit->Class_Of()) return i;
    // A type on no line gives the count itself, one past the last line, and Remove then leaves
    // Quantity alone.
    return count;
}

// Whether the foot object is one of the live technos: a member deleted without telling its
// team is not touched.
bool Is_Live_Foot(FootClass const* foot) {
    // Only addresses are compared; the object is not read, as it may be gone.
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i] == foot) return true;
    return false;
}

// The horizontal straight-line distance in leptons, the squares taken in 64 bits.
int Flat_Distance(Coord const& a, Coord const& b) {
    // A gap of 50,000 leptons squares to 2,500,000,000, already past a signed 32-bit integer.
    int64_t const dx = int64_t(a.X) - b.X;
    int64_t const dy = int64_t(a.Y) - b.Y;
    return fastmath::Trunc32(fastmath::sqrt(double(dx * dx + dy * dy)));
}

} // namespace

// Takes a serial but enters no list and counts with no house or type, unlike the constructor
// below.
TeamClass::TeamClass() : GuardTimer(0), SuspendTimer(0) {
    Serial = Next_Team_ID++;
}

TeamClass::TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare)
    : Class(type), House(house), Spare(spare), GuardTimer(0), SuspendTimer(0) {
    Create_ID();
    Serial = Next_Team_ID++;
    CreationFrame = Frame;
    // The destructor leaves these same five lists; one added here has to be left there too.
    Teams.Add(this);
    AbstractTypePtrTracker.Add(this);
    TagPtrTracker.Add(this);
    ObjectPtrTracker.Add(this);
    NeuronPtrTracker.Add(this);
    if (type == nullptr) return;
    if (house != nullptr && type->IsBaseDefense) {
        house->BaseDefenseTeamCount++;
        // Remembers that the house's counter was raised, so that the destructor lowers it exactly
        // when this was done.
        IsCountedDefense = true;
    }
    // With a waypoint the team has a gathering place before it has members, and AddMember then
    // leaves Zone as it is.
    if (type->Waypoint != -1) {
        Cell const origin = type->Get_Origin();
        if (origin != CELL_NONE) Zone = &Map[origin];
    }
    TeamTypeClass* const own = const_cast<TeamTypeClass*>(type);
    // Counted after the return for a null type; the destructor lowers it under the same condition.
    own->LiveTeams++;
    if (type->Tag != nullptr) Tag = TagClass::Find_Or_Make(type->Tag);
    // The team owns its script and deletes it in the destructor.
    if (type->Script != nullptr) Script = new ScriptClass(type->Script);
}

TeamClass::~TeamClass() {
    // The AI triggers that make teams of this type learn how the team did.
    if (Class != nullptr) {
        for (int i = 0; i < AITriggerTypes.Count(); i++) {
            AITriggerTypeClass* const trigger = AITriggerTypes[i];
            // Only the first team type of a trigger is compared, so a team made as another of its
            // types reports nothing.
            if (trigger == nullptr || trigger->FirstTeamType != Class) continue;
            if (IsSuccess)
                trigger->Record_Success();
            else
                trigger->Record_Failure();
        }
    }
    if (IsCountedDefense && House != nullptr) House->BaseDefenseTeamCount--;
    if (Class != nullptr) {
        while (Member != nullptr) {
            FootClass* const member = Member;
            // Once a dead member is met its link cannot be followed, so the chain is given up
            // here; the sweep over Technos below frees the members behind it.
            if (!Is_Live_Foot(member)) {
                Member = nullptr;
                break;
            }
            Remove(member, -1, false);
            // Remove returns early for an object whose Team is not this one and leaves it at the
            // head; stepping past it keeps the loop from running forever.
            if (Member == member) Member = member->TeamNext;
        }
        const_cast<TeamTypeClass*>(Class)->LiveTeams--;
        // Checked after the members have let go of the tag. Those of a human player keep theirs,
        // and then the tag lives on.
        if (Tag != nullptr && Tag->AttachCount == 0) Tag->Mark_To_Delete();
        Tag = nullptr;
    }
    // Members that went before their team without telling it are not asked.
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || !techno->Is_Foot_Kind()) continue;
        FootClass* const foot = static_cast<FootClass*>(techno);
        if (foot->Team == this) {
            foot->Team = nullptr;
            foot->TeamNext = nullptr;
        }
    }
    delete Script;
    Script = nullptr;
    Detach_This_From_All(this, true);
    for (TrackerClass* list : {&AbstractTypePtrTracker, &TagPtrTracker, &ObjectPtrTracker, &NeuronPtrTracker})
        Leave_List(*list, static_cast<AbstractClass const*>(this));
    Teams.Delete(this);
    // Last of all, because the steps above still read Class.
    if (IsOwnsType) delete const_cast<TeamTypeClass*>(Class);
}

// Changes nothing but line, which receives the first task force line of the unit's type, or the
// line count when there is none. Rejections before that point leave line untouched.
bool TeamClass::Can_Add(FootClass* unit, int& line, bool forced) const {
#if !TV2_EDITION_QM
    forced = false;
#endif
    if (unit == nullptr || unit->Team == this) return false;
    if (!unit->IsAlive || unit->Strength == 0) return false;
    if (unit->IsInLimbo && !ScenarioInit) return false;
    if (unit->House != House) return false;
    bool const is_aircraft = unit->What_Am_I() == RTTI_AIRCRAFT;
    // A unit in contact with another object is taken only when it is an aircraft of an
    // AirportBound type.
    if (unit->HasAnyLink()) {
        if (!is_aircraft) return false;
        AircraftTypeClass const* const type = static_cast<AircraftTypeClass const*>(unit->Class_Of());
        if (type == nullptr || !type->AirportBound) return false;
    }
    int const count = Line_Count(Class);
    line = count;
    for (int i = 0; i < count; i++)
        if (Class->TaskForce->Members[i].Type == unit->Class_Of()) {
            line = i;
            break;
        }
    if (!forced && line >= count) return false;
    if (!MissionClass::Is_Recruitable_Mission(unit->Mission)) return false;
    bool const autocreate = Class != nullptr && Class->Autocreate;
    // The two flags guard different teams: a unit without RecruitableA goes only to autocreate
    // teams, and one without RecruitableB is barred from those unless it is an aircraft or the
    // script stands at step 8.
    if (!unit->RecruitableA && !autocreate) return false;
    if (!unit->RecruitableB && autocreate && !is_aircraft) {
        if (Script == nullptr || Script->Get_Current_Mission().Mission != 8) return false;
    }
#if TV2_EDITION_QM
    if (unit->Is_Entering_Structure() || unit->Is_Draining() || unit->Parasite != nullptr) return false;
#endif
    // A member of another team can be drawn away only by a strictly higher priority: 5 takes from
    // 4 but not from 5, so equal teams do not pull a unit back and forth.
    if (unit->Team != nullptr) {
        TeamTypeClass const* const other = unit->Team->Class;
        if (other == nullptr || Class == nullptr || other->Priority >= Class->Priority) return false;
    }
    // An armed aircraft with no ammunition left is refused; an unarmed one passes.
    if (is_aircraft && unit->Get_Class_Weapon_Data(0) != nullptr &&
        unit->Get_Class_Weapon_Data(0)->WeaponType != nullptr && unit->Ammo <= 0)
        return false;
    // The test of forced has to come first: a forced unit may have line equal to the count, which
    // is no line to index. Otherwise a line asking for 2 that already has 2 is full.
    if (!forced && Quantity[line] >= Class->TaskForce->Members[line].Quantity) return false;
#if TV2_EDITION_QM
    if (unit->IsHeldByLink) return false;
#endif
    return true;
}

bool TeamClass::AddMember(FootClass* member, bool force) {
#if !TV2_EDITION_QM
    force = false;
#endif
    int line = 0;
    if (member == nullptr || !Can_Add(member, line, force)) return false;
    // An object has a single TeamNext, so the old team must unlink it before it is linked here.
    if (member->Team != nullptr) member->Team->Remove(member, -1, false);
    if (!force || line < Line_Count(Class)) {
        // A forced member enters the chain and Total but is not counted on a line.
        if (!force && line >= 0 && line < MAX_LINES) Quantity[line]++;
    }
    // The first member is joined at once and so gives the team a centre; later ones join in
    // Coordinate_Conscript when they are near enough.
    member->TeamJoined = Member == nullptr;
    // New members go to the head, so Member is the one added last.
    member->TeamNext = Member;
    Member = member;
    member->Team = this;
    if (Class != nullptr) member->GroupNumber = Class->Get_Group();
    if (Tag != nullptr) {
        bool attach = true;
        if (Class != nullptr && Class->OnTransOnly) {
            TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(member->Class_Of());
            // With OnTransOnly set, just the members that can carry at least one passenger get the
            // tag.
            attach = type != nullptr && type->Passengers >= 1;
        }
        if (attach) member->Attach_Tag(Tag);
    }
    Total++;
    Risk += member->Risk();
    if (Zone == nullptr) Calc_Center(Zone, ClosestMember);
    // Makes the next AI pass run Recalc_Strength.
    IsAltered = JustAltered = true;
    // Set after Can_Add has read the old value; from here on it decides whether autocreate teams
    // may take this member.
    if (Class != nullptr) member->RecruitableB = Class->AreTeamMembersRecruitable;
    return true;
}

bool TeamClass::Add(FootClass* member) {
    return AddMember(member, true);
}

// The result is true on every path. A type of -1 means the line is looked up from the member's own
// type.
bool TeamClass::Remove(FootClass* member, int type, bool enter_idle) {
    if (member == nullptr) return true;
    // Set before the membership test, so an object that is not in this team is marked too.
    member->LeftTeam = true;
    if (member->Team != this) return true;
    // Only the team's own tag is taken off, and an object of a human player keeps it.
    if (Tag != nullptr && member->AttachedTag == Tag &&
        (member->House == nullptr || !member->House->Is_Human_Player()))
        member->Attach_Tag(nullptr);
    if (type == -1) type = Line_Of(Class, member);
    if (type >= 0 && type < MAX_LINES && type < Line_Count(Class)) Quantity[type]--;
    bool initiated = false;
    FootClass* previous = nullptr;
    for (FootClass* at = Member; at != nullptr;) {
        // Fetched before the unlinking below clears the member's TeamNext.
        FootClass* const next = at->TeamNext;
        if (at == member) {
            if (previous == nullptr)
                Member = next;
            else
                previous->TeamNext = next;
            member->Team = nullptr;
            member->TeamNext = nullptr;
            // Orders set aside while in the team are dropped, so the object does not fall back to
            // them later.
            member->SuspendedMission = MISSION_NONE;
            member->SuspendedTarget = nullptr;
            member->SuspendedDestination = nullptr;
            Total--;
            Risk -= member->Risk();
        } else {
            // Notes whether somebody who has joined up remains in the chain.
            if (at->TeamJoined) initiated = true;
            previous = at;
        }
        at = next;
    }
    // The idle order is given when enter_idle is false; true suppresses it, as Detach needs.
    if (!ScenarioInit && member->IsAlive && !member->IsInLimbo && !member->IsFalling && !enter_idle)
        member->Enter_Idle_Mode(false, true);
    // With no joined member left, the head is declared joined so that the team has somebody to
    // form round, and the old centre is dropped to be worked out afresh.
    if (!initiated) {
        if (Member != nullptr) Member->TeamJoined = true;
        Zone = nullptr;
    }
    IsAltered = JustAltered = true;
    return true;
}

// Adds at most one unit, plus its passengers, per call. AI calls it for each short line in each
// pass, so a team fills up gradually.
bool TeamClass::Recruit(int line) {
    if (Class == nullptr || House == nullptr || line < 0 || line >= Line_Count(Class)) return false;
    Coord reference = Zone != nullptr ? Zone->Center_Coord() : COORD_NONE;
    // A type with a waypoint recruits by distance from there, whatever Zone is.
    if (Class->Waypoint != -1) reference = Cell_Centre(Class->Get_Origin());
    EnlistedMemberClass const& wanted = Class->TaskForce->Members[line];
    if (Quantity[line] >= wanted.Quantity || wanted.Type == nullptr) return false;
    int const group = Class->Get_Group();
    FootClass* best = nullptr;
    int best_score = 0;
    auto consider = [&](FootClass* unit) {
        if (unit == nullptr) return;
        // A group of -2 accepts units of any group; otherwise the numbers must match, unless the
        // type is a recruiter.
        if (group != -2 && unit->GroupNumber != group && !Class->Recruiter) return;
        int score = Flat_Distance(unit->Center_Coord(), reference);
        // The surcharge favours the team's own group: an outsider 1,000 leptons away scores 13,800
        // and loses to a group member 13,000 away.
        if (unit->GroupNumber != group) score += 12800;
        int ignored = 0;
        // The cheap comparison comes before the long list of tests in Can_Add. On a tie the unit
        // found first stays.
        if (best != nullptr && score >= best_score) return;
        if (!Can_Add(unit, ignored, false)) return;
        best = unit;
        best_score = score;
    };
    RTTIType const kind = wanted.Type->What_Am_I();
    if (kind == RTTI_AIRCRAFTTYPE) {
        for (int i = 0; i < Aircraft.Count(); i++) consider(Aircraft[i]);
    } else if (kind == RTTI_INFANTRYTYPE) {
        for (int i = 0; i < Infantry.Count(); i++) consider(Infantry[i]);
    } else if (kind == RTTI_UNITTYPE) {
        // Vehicles are narrowed to the wanted type and the team's house here; for aircraft and
        // infantry the matching is left to Can_Add, which looks at whichever line fits.
        for (int i = 0; i < Units.Count(); i++) {
            UnitClass* const unit = Units[i];
            if (unit != nullptr && unit->House == House && unit->Class_Of() == wanted.Type) consider(unit);
        }
    } else {
        return false;
    }
    if (best == nullptr) return false;
    best->Assign_Target(nullptr);
    AddMember(best, false);
    if (best->What_Am_I() == RTTI_UNIT) {
        // Foot passengers are offered a place as well, each passing Can_Add on its own; the walk
        // ends at the first cargo object that is not a foot object.
        for (ObjectClass* cargo = best->Cargo.Attached_Object(); cargo != nullptr && cargo->Is_Foot_Kind();
             cargo = cargo->NextObject)
            AddMember(static_cast<FootClass*>(cargo), false);
    }
    return true;
}

void TeamClass::Took_Damage(FootClass*, ResultType result, TechnoClass* source) {
    if (int(result) == 0 || source == nullptr || (Class != nullptr && Class->Suicide)) return;
    if (!IsInAction) {
        // A team still forming forgets its centre and regroups, whoever the source was.
        Zone = nullptr;
        IsUnderAttack = true;
        IsRegrouping = true;
        return;
    }
    // In action, harm from a fellow member is ignored, and so is any when the head of the chain is
    // an aircraft or has no weapon. The same holds when the source is already the target.
    if (Is_A_Member(source) || Member == nullptr || Member->What_Am_I() == RTTI_AIRCRAFT) return;
    WeaponDataStruct const* const weapon = Member->Get_Class_Weapon_Data(0);
    if (weapon == nullptr || weapon->WeaponType == nullptr) return;
    if (static_cast<AbstractClass*>(source) == ArchiveTarget) return;
    if (Class != nullptr && Class->Annoyance) {
        IsUnderAttack = true;
        IsRegrouping = true;
        Zone = nullptr;
    }
}

void TeamClass::Suspend_Teams(int priority, HouseClass const* house) {
    for (int i = 0; i < Teams.Count(); i++) {
        TeamClass* const team = Teams[i];
        if (team == nullptr || team->House != house || team->Class == nullptr) continue;
        // Only teams of strictly lower priority are emptied; a team of the same priority carries
        // on.
        if (team->Class->Priority >= priority) continue;
        while (team->Member != nullptr) team->Remove(team->Member, -1, false);
        team->IsAltered = team->JustAltered = true;
        // A delay of 2 gives a timer of 1800, and 0.5 gives 450. AI returns at once while it runs,
        // so the team recruits nobody meanwhile.
        team->SuspendTimer = int(Rule != nullptr ? Rule->SuspendDelay * 900.0 : 0.0);
        team->IsSuspended = true;
    }
}

// Gives what the team still lacks: one entry per object asked for, less the types of the present
// members. The result is appended to the caller's list, which is not cleared first.
void TeamClass::Team_Members(DynamicVectorClass<TechnoTypeClass const*>& list) const {
    DynamicVectorClass<TechnoTypeClass const*> wanted;
    int const count = Line_Count(Class);
    for (int i = 0; i < count; i++)
        for (int n = 0; n < Class->TaskForce->Members[i].Quantity; n++)
            wanted.Add(Class->TaskForce->Members[i].Type);
    for (FootClass const* at = Member; at != nullptr; at = at->TeamNext)
        wanted.Delete(static_cast<TechnoTypeClass const*>(at->Class_Of()));
    for (int i = 0; i < wanted.Count(); i++) list.Add(wanted[i]);
}

// One member is enough. A type with an Ammo below 1 counts as supplied whatever the object holds,
// and an empty team gives false.
bool TeamClass::Has_Ammo() const {
    for (FootClass const* at = Member; at != nullptr; at = at->TeamNext) {
        TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
        if ((type != nullptr && type->Ammo < 1) || at->Ammo > 0) return true;
    }
    return false;
}

// Addresses alone are compared, so the object passed in is never read.
bool TeamClass::Is_A_Member(void const* object) const {
    for (FootClass const* at = Member; at != nullptr; at = at->TeamNext)
        if (static_cast<void const*>(at) == object) return true;
    return false;
}

void TeamClass::Flash(int count) {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->Flasher.FlashCount = count;
}

// Ends in the deletion of the team: callers return without touching it again. The tags are sprung
// only when the team is leaving the map.
void TeamClass::Disband(bool from_last) {
    if (IsLeavingMap) {
        if (from_last) {
            for (int i = LogicTags.Count() - 1; i >= 0 && LogicTags.Count() > 0; i--) {
                // Springing a tag can shorten the list, so the index is pulled back to the last
                // entry before it is used.
                if (i >= LogicTags.Count()) i = LogicTags.Count() - 1;
                LogicTags[i]->Spring(23);
            }
        } else {
            for (int i = 0; i < LogicTags.Count();) {
                TagClass* const tag = LogicTags[i];
                tag->Spring(23);
                // Moves on only if the tag is still in its place. When the tag at 0 went away, the
                // next one has slid to 0 and is sprung there.
                if (i < LogicTags.Count() && LogicTags[i] == tag) i++;
            }
        }
    }
    delete this;
}

// False means the team has been deleted. IsAltered is cleared only while there are members, so an
// empty team is checked again on every pass.
bool TeamClass::Recalc_Strength() {
    bool const was_under = IsUnderStrength;
    int const required =
        Class != nullptr && Class->TaskForce != nullptr ? Class->TaskForce->Required_Object_Count() : 0;
    bool under = true;
    if (Member == nullptr) {
        IsSlowGuard = false;
        IsFullStrength = false;
        IsUnderStrength = true;
        Zone = nullptr;
        // A team that was once activated ends when its last member goes; one that never filled
        // keeps waiting for recruits.
        if (IsActivated) {
            Disband(true);
            return false;
        }
    } else {
        IsFullStrength = Total == required;
        // IsActivated is never taken back here, so later losses do not return the team to its
        // unfilled state.
        if (IsFullStrength) IsActivated = true;
        if (Class != nullptr && Class->Reinforce)
            under = required < 3 ? Total < required : Total <= required / 3;
        else
            under = !IsActivated;
        IsUnderStrength = under;
        if (Class != nullptr && Class->GuardSlower) IsSlowGuard = !under;
        IsAltered = JustAltered = false;
    }
    // A change either way makes the members gather before the script goes on.
    if (under != was_under) IsRegrouping = true;
    return true;
}

void TeamClass::Flag_Into_Action() {
    IsInAction = true;
    IsActivated = true;
    IsUnderStrength = false;
    // Everyone is taken as joined, so stragglers are eligible without first reaching the centre.
    if (IsRegrouping || IsForcedActive)
        for (FootClass* at = Member; at != nullptr; at = at->TeamNext) at->TeamJoined = true;
    if (Script != nullptr) Script->Stop_Script();
    // AI goes on in the same pass and, unless regrouping comes first, calls Next_Mission on the
    // stopped script.
    IsNextMission = true;
}

namespace {

// A member the team can move: alive, on the map (unless the scenario is being set up), and
// joined up or flying.
bool Is_Eligible(FootClass const* member) {
    if (member == nullptr || !member->IsAlive || member->Strength <= 0) return false;
    if (member->IsInLimbo && !ScenarioInit) return false;
    return member->TeamJoined || member->What_Am_I() == RTTI_AIRCRAFT;
}

} // namespace

// Both results start as null and stay so when nothing usable is found, such as a team whose
// members are all off the map.
void TeamClass::Calc_Center(AbstractClass*& centre, FootClass*& closest) const {
    centre = nullptr;
    closest = nullptr;
    if (Member == nullptr) return;
    if (Script != nullptr && Script->Get_Current_Mission().Mission == 10) {
        // Following a friend: the nearest allied unit outside the team, vehicles before soldiers.
        Coord const from = Member->Center_Coord();
        FootClass* found = nullptr;
        int64_t found_distance = 0;
        auto consider = [&](FootClass* unit) {
            if (unit == nullptr || !unit->IsAlive || unit->Strength <= 0) return;
            if (unit->IsInLimbo && !ScenarioInit) return;
            if (unit->Team == this || House == nullptr || !House->Is_Ally(unit->House)) return;
            Coord const at = unit->Center_Coord();
            int64_t const dx = int64_t(at.X) - from.X, dy = int64_t(at.Y) - from.Y,
                          dz = int64_t(at.Z) - from.Z;
            int64_t const distance = int64_t(fastmath::sqrt(double(dx * dx + dy * dy + dz * dz)));
            if (found == nullptr || distance < found_distance) {
                found = unit;
                found_distance = distance;
            }
        };
        for (int i = 0; i < Units.Count(); i++) consider(Units[i]);
        for (int i = 0; i < Infantry.Count(); i++) consider(Infantry[i]);
        if (found == nullptr) return;
        centre = found;
        int const tube = found->TubeIndex;
        // A unit inside a tunnel is followed to the cell where it comes out.
        if (tube >= 0 && tube < Tubes.Count() && Tubes[tube] != nullptr) centre = &Map[Tubes[tube]->ExitCell];
        closest = Member;
        return;
    }
    int64_t sum_x = 0;
    int64_t sum_y = 0;
    int count = 0;
    FootClass* nearest = nullptr;
    int nearest_distance = 0;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!Is_Eligible(at) || !at->IsOnMap) continue;
        Coord const coord = at->Center_Coord();
        // Slow members weigh double when the team guards them. A slow one at X 1000 and a fast one
        // at 4000 give (2000 + 4000) / 3 = 2000 instead of 2500, so the centre leans to the slow.
        int const weight = Class != nullptr && Class->GuardSlower && at->Is_Considered_Slow() ? 2 : 1;
        sum_x += int64_t(coord.X) * weight;
        sum_y += int64_t(coord.Y) * weight;
        count += weight;
        TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
        // Naval transports count in the average but are not picked as the nearest member.
        if (type != nullptr && type->Naval && type->Passengers >= 1) continue;
        int const distance = ArchiveTarget != nullptr ? at->Relative_Distance(ArchiveTarget) : 0;
        // With no archived target every distance is 0, so each later member replaces the one
        // before it and the last in the chain is kept.
        if (nearest == nullptr || nearest_distance == 0 || distance < nearest_distance) {
            nearest = at;
            nearest_distance = distance;
        }
    }
    if (count == 0) return;
    // Reached when naval transports are all there is to choose from.
    if (nearest == nullptr) nearest = Member;
    Cell const cell = Cell_Of(Coord(int(sum_x / count), int(sum_y / count), 0));
    CellClass* const spot = &Map[cell];
    centre = spot;
    // The average may fall on water or a cliff; when the nearest member cannot enter that cell,
    // the member itself serves as the centre.
    if (spot == nullptr || nearest->Can_Enter_Cell(spot, FACING_NONE, -1, nullptr, true) != MOVE_OK)
        centre = nearest;
    closest = nearest;
}

FootClass* TeamClass::Fetch_A_Leader() const {
    FootClass* leader = nullptr;
    int best = -1;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!Is_Eligible(at)) continue;
        TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
        int const rating = type != nullptr ? type->LeadershipRating : -1;
        // Strictly greater, so the first in the chain wins a tie. Without an eligible member the
        // head is returned, which is null only for an empty team.
        if (rating > best) {
            best = rating;
            leader = at;
        }
    }
    return leader != nullptr ? leader : Member;
}

// Pulls the team out of action and picks a place to fall back to: near the most favourable unarmed
// building of the house or, failing that, the team's own centre. Clearing IsInAction first
// matters, as Coordinate_Move would otherwise let the arrival advance the script.
void TeamClass::Regroup() {
    IsInAction = false;
    if (Script != nullptr) Script->Stop_Script();
    if (Member == nullptr) {
        Zone = nullptr;
        return;
    }
    Calc_Center(Zone, ClosestMember);
    if (Zone == nullptr) Zone = ClosestMember;
    if (Zone == nullptr) return;
    Coord const centre = Zone->Center_Coord();
    Cell const from = Cell_Of(centre);
    Cell regroup = from;
    // The leader as Fetch_A_Leader picks it, without falling back to the first member.
    FootClass* leader = nullptr;
    int rating = -1;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!Is_Eligible(at)) continue;
        TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
        int const value = type != nullptr ? type->LeadershipRating : -1;
        if (value > rating) {
            rating = value;
            leader = at;
        }
    }
    int best = INT32_MAX;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->House != House || !building->IsAlive || building->IsInLimbo)
            continue;
        WeaponDataStruct const* const weapon = building->Get_Class_Weapon_Data(0);
        // Armed buildings are passed over as places to fall back to.
        if (weapon != nullptr && weapon->WeaponType != nullptr) continue;
        Cell const at = Cell_Of(building->Center_Coord());
        // Distance is multiplied by the threat plus one, so a threat of zero still leaves distance
        // to compare: 2000 leptons at threat 1 score 4000, and 2000 for a building that repairs
        // units.
        int64_t value = int64_t(Flat_Distance(centre, building->Center_Coord())) *
                        (int64_t(Map.Cell_Threat(at, *House)) + 1);
        if (building->Class != nullptr && building->Class->UnitRepair) value /= 2;
        // Without a leader nobody can be asked for a safe point, and the team stays at its centre.
        if (value >= best || leader == nullptr) continue;
        Cell const safe = leader->Safety_Point(from, at, 2, 4);
        if (safe == CELL_NONE) continue;
        regroup = safe;
        // The score is worked out in 64 bits and cut to the largest int to be kept here.
        best = int(std::min<int64_t>(value, INT32_MAX));
    }
    ArchiveTarget = &Map[regroup];
    Coordinate_Move();
}

// The gathering steps let the members spread further.
int TeamClass::Stray_Distance() const {
    // Without rules the distance is 0, so only a member right at the centre counts as near.
    if (Rule == nullptr) return 0;
    int const step = Script != nullptr ? Script->Get_Current_Mission().Mission : -1;
    return step == 53 || step == 54 ? Rule->RelaxedStray : Rule->Stray;
}

// True means the member is still on its way. False covers one that has just joined, one that had
// joined before and one that cannot be moved.
bool TeamClass::Coordinate_Conscript(FootClass* unit) {
    if (unit == nullptr || !unit->IsAlive || unit->Strength == 0) return false;
    if (unit->IsInLimbo && !ScenarioInit) return false;
    if (unit->TeamJoined) return false;
    if (Zone != nullptr && unit->Distance(Zone) > Stray_Distance()) {
        // A member already heading somewhere is left to it; a new order on each pass would restart
        // its movement.
        if (unit->Destination != nullptr) return true;
        unit->QueueMission(MISSION_MOVE, false);
        unit->Assign_Target(nullptr);
        unit->Assign_Destination(Zone, true);
        return true;
    }
    // Also reached without a centre, where there is no distance to cover.
    unit->TeamJoined = true;
    return false;
}

bool TeamClass::Coordinate_Regroup() {
    bool together = true;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        // Done before the eligibility test, so a member that has just come near enough counts in
        // this same pass.
        Coordinate_Conscript(at);
        if (!Is_Eligible(at)) continue;
        // A member on area guard with a target may fight on away from the centre without holding
        // up the others.
        bool const guarding = at->Mission == MISSION_GUARD_AREA && at->Target != nullptr;
        // Without a centre there is nowhere to gather: a member counts as there.
        if (Zone == nullptr || at->Distance(Zone) <= Stray_Distance() || guarding) {
            if (at->Mission != MISSION_GUARD_AREA) {
                at->QueueMission(MISSION_GUARD, false);
                at->Assign_Destination(nullptr, true);
            }
        } else {
            // Ordered only when it has no destination, but it counts as missing in either case.
            if (at->Destination == nullptr && Zone != nullptr) {
                at->QueueMission(MISSION_MOVE, false);
                at->Assign_Destination(&Map[Cell_Of(Zone->Center_Coord())], true);
            }
            together = false;
        }
    }
    if (together) IsUnderAttack = false;
    return together;
}

void TeamClass::AI() {
    // Detach clears these pointers when the type or house goes; the team then ends here on its
    // next pass.
    if (Class == nullptr || House == nullptr) {
        IsLeavingMap = false;
        delete this;
        return;
    }
    if (IsSuspended) {
        if (SuspendTimer.Value() > 0) return;
        IsSuspended = false;
    }
    // A false result means the team no longer exists, hence the bare return.
    if (IsAltered && !Recalc_Strength()) return;
    // Regrouping comes before the start below, so a team that drops out of action but is at full
    // strength or forced can be flagged in again in the same pass.
    if (IsInAction && IsUnderStrength) Regroup();
    if (!IsInAction && (IsFullStrength || IsForcedActive)) Flag_Into_Action();
    if (IsRegrouping || IsInAction || Zone == nullptr || ClosestMember == nullptr)
        Calc_Center(Zone, ClosestMember);
    // Once in action only a Reinforce team keeps filling its lines, and only while it is short of
    // full strength.
    if (!IsInAction || (!IsFullStrength && Class->Reinforce)) {
        // For a human player recruiting stops for good when the team has been activated.
        if (!House->Is_Human_Player() || !IsActivated) {
            int const count = Line_Count(Class);
            for (int i = 0; i < count; i++)
                if (Quantity[i] < Class->TaskForce->Members[i].Quantity) Recruit(i);
        }
    }
    if (Member == nullptr) {
        // Outside single-player a team that stays empty beyond the delay is given up even if it
        // never started.
        bool const waited = Session.Type != GAME_NORMAL && Rule != nullptr &&
                            Frame - CreationFrame > Rule->DissolveUnfilledTeamDelay;
        if (IsActivated || waited) {
            Disband(false);
            return;
        }
        if (!IsInAction) return;
    }
    // Gathering, or falling back after a regroup: the members head for the archived target.
    if (!IsInAction) {
        Coordinate_Move();
        return;
    }
    // The script stands still until Coordinate_Regroup reports everyone together.
    if (Member != nullptr && (IsRegrouping || IsUnderStrength || Member->IsWarpingIn())) {
        IsRegrouping = !Coordinate_Regroup();
        return;
    }
    // Kept before the flag is cleared: it tells the step handler that this is the step's first
    // call.
    bool first = IsNextMission;
    if (IsNextMission) {
        IsNextMission = false;
        if (Script != nullptr) Script->Next_Mission();
        for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
            // Transports that are to return after unloading keep their archived target, which all
            // others lose at each new step.
            if (Class->TransportsReturnOnUnload) {
                TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
                if (type != nullptr && type->Passengers >= 1) continue;
            }
            at->Assign_Archive_Target(nullptr);
        }
        if (Script == nullptr || !Script->Has_Missions_Remaining()) {
            // The end of the script deletes the team directly, without the tag springing that
            // Disband does.
            delete this;
            return;
        }
        Assign_Mission_Target(nullptr);
        // Cleared separately, because the call above keeps an archived target that differs from
        // the old mission target.
        ArchiveTarget = nullptr;
    } else if (ArchiveTarget == nullptr) {
        // A step that lost its archived target goes on with the mission target.
        ArchiveTarget = Target;
    }
#if TV2_EDITION_QM
    // The step is run again as if new, with its targets dropped, so that its handler can choose
    // others.
    if (IsRestartStep) {
        IsRestartStep = false;
        Assign_Mission_Target(nullptr);
        ArchiveTarget = nullptr;
        first = true;
    }
#endif
    if (Script == nullptr) return;
    // A copy held here, as the script is deleted together with the team.
    TeamMissionClass mission = Script->Get_Current_Mission();
    // A number outside the table does nothing, and the team stays on it.
    if (mission.Mission < 0 || mission.Mission > TEAM_MISSION_LAST) return;
    // The handler may delete the team: nothing of it is touched after the call.
    Execute_Step(&mission, first);
}

void TeamClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    if (Tag != nullptr && static_cast<AbstractClass const*>(Tag) == thing) Tag = nullptr;
    if (House != nullptr && static_cast<AbstractClass const*>(House) == thing) House = nullptr;
    if (Script != nullptr && static_cast<AbstractClass const*>(Script) == thing) Script = nullptr;
    if (Spare == static_cast<void const*>(thing)) Spare = nullptr;
    if (Class != nullptr && static_cast<AbstractClass const*>(Class) == thing) Class = nullptr;
    if (Target == thing) Target = nullptr;
    if (ArchiveTarget == thing) ArchiveTarget = nullptr;
    if (Zone == thing) Zone = nullptr;
    if (ClosestMember == thing) ClosestMember = nullptr;
    if (ScoutedHouse == thing) ScoutedHouse = nullptr;
    // A member on its way out is not sent to idle.
    if (thing->Is_Foot_Kind() && Is_A_Member(thing))
        Remove(static_cast<FootClass*>(const_cast<AbstractClass*>(thing)), -1, true);
}

void TeamClass::Scan_Limit() {
    // The team's target is released first, while the members' targets can still be matched against
    // it; afterwards all of them are cleared.
    Release_Target();
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        at->Assign_Target(nullptr);
        at->ScanLimited = true;
    }
}

// Worked out from the script and not from the IsLeavingMap flag: the current step must be 3 and
// its argument a waypoint whose cell lies outside the local map.
bool TeamClass::Is_Leaving_Map() const {
    if (Class == nullptr || !IsInAction || Script == nullptr || !Script->Has_Missions_Remaining())
        return false;
    TeamMissionClass const mission = Script->Get_Current_Mission();
    if (mission.Mission != 3 || Scen == nullptr) return false;
    if (mission.Argument < 0 || mission.Argument >= ScenarioClass::WAYPOINT_COUNT) return false;
    Cell const cell = Scen->Get_Waypoint_Cell(mission.Argument);
    return cell != CELL_NONE && !Map.In_Local_Radar(cell, true);
}

// A team without members gives true.
bool TeamClass::Has_Entered_Map() const {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext)
        if (!at->IsOnMap) return false;
    return true;
}

bool TeamClass::Is_Base_Defense() const {
    return Class != nullptr && Class->IsBaseDefense;
}

HRESULT TeamClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TeamClass);
}

RTTIType TeamClass::Fetch_RTTI() const {
    return RTTI_TEAM;
}

int TeamClass::Fetch_Object_Size() const {
    return int(sizeof(TeamClass));
}

void TeamClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(Class != nullptr ? Class->Fetch_ID() : 0);
    crc(House != nullptr ? House->Fetch_ID() : 0);
    // The closest member, the head of the chain and the tag add nothing when null, whereas type
    // and house add a 0.
    if (ClosestMember != nullptr) crc(ClosestMember->Fetch_ID());
    crc(Total);
    crc(Risk);
    if (Member != nullptr) crc(Member->Fetch_ID());
    crc(int(GuardTimer.Value()));
    crc(int(SuspendTimer.Value()));
    if (Tag != nullptr) crc(Tag->Fetch_ID());
    // The flags from forced active on, as they are declared: the expansion's restart-step flag
    // lies between the step-done flag and the leaving-map flag.
    bool const flags[] = {
        IsForcedActive,
        IsActivated,
        IsFullStrength,
        IsUnderStrength,
        IsRegrouping,
        IsLagging,
        IsAltered,
        JustAltered,
        IsInAction,
        IsNextMission,
#if TV2_EDITION_QM
        IsRestartStep,
#endif
        IsLeavingMap,
        IsSuspended,
    };
    for (bool const flag : flags) crc(flag);
    crc(Quantity, int(sizeof Quantity));
}

HRESULT TeamClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TeamClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // A loaded team gets a fresh serial in place of the saved one, so it cannot share a number
    // with another team of this run.
    Serial = Next_Team_ID++;
    Swizzle_Saved_Pointer(this, reinterpret_cast<void**>(const_cast<TeamTypeClass**>(&Class)));
    Swizzle_Saved(this, Script);
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, Tag);
    Swizzle_Saved(this, Member);
    Swizzle_Saved(this, ClosestMember);
    Swizzle_Saved(this, ArchiveTarget);
    Swizzle_Saved(this, Zone);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, ScoutedHouse);
    Swizzle_Saved(this, Spare);
    // A forged image may hold any byte in a flag.
    for (bool* flag : {
             &IsOwnsType, &IsUnderAttack, &IsSlowGuard, &IsForcedActive, &IsActivated, &IsFullStrength,
                 &IsUnderStrength, &IsRegrouping, &IsLagging, &IsAltered, &JustAltered, &IsInAction,
                 &IsNextMission,
#if TV2_EDITION_QM
                 &IsRestartStep,
#endif
                 &IsLeavingMap, &IsSuspended, &IsSuccess, &IsCountedDefense
         }) {
        // Goes through raw bytes because reading a bool that holds anything but 0 or 1 is
        // undefined. A byte of 7 becomes 1.
        unsigned char byte;
        std::memcpy(&byte, flag, 1);
        byte = byte != 0 ? 1 : 0;
        std::memcpy(flag, &byte, 1);
    }
    // The image's type was a saved one: this team never owns it.
    IsOwnsType = false;
    return scope.Keep(S_OK);
}

namespace {

AbstractClass const* Loaded_Pointer(void const* field) {
    // The field is read as a plain AbstractClass pointer, since what it points to may not yet be
    // known to be of the field's own type.
    return *static_cast<AbstractClass const* const*>(field);
}

template <class T> void Keep_Loaded_Kind(T*& pointer, RTTIType kind) {
    // Asks the object itself for its kind and drops the pointer on a mismatch; null stays null.
    AbstractClass const* const thing = Loaded_Pointer(&pointer);
    if (thing != nullptr && thing->Fetch_RTTI() != kind) pointer = nullptr;
}

template <class T> void Keep_Loaded_Foot(T*& pointer) {
    AbstractClass const* const thing = Loaded_Pointer(&pointer);
    if (thing != nullptr && !thing->Is_Foot_Kind()) pointer = nullptr;
}

} // namespace

// Runs once the saved pointers lead to objects again, as it asks each object for its kind. The
// kinds are settled first, and only then are the member chain and the counts that depend on it
// checked.
void TeamClass::Post_Load_Game() {
    // A script is loaded with the team that runs it: its type is kept only as a script type, or
    // its lines would be read out of whatever else the image named.
    for (int i = 0; i < Scripts.Count(); i++)
        if (Scripts[i] != nullptr) Keep_Loaded_Kind(Scripts[i]->Type, RTTI_SCRIPTTYPE);
    for (int i = 0; i < Teams.Count(); i++) {
        TeamClass* const team = Teams[i];
        if (team == nullptr) continue;
        Keep_Loaded_Kind(team->Class, RTTI_TEAMTYPE);
        Keep_Loaded_Kind(team->Script, RTTI_SCRIPT);
        Keep_Loaded_Kind(team->House, RTTI_HOUSE);
        Keep_Loaded_Kind(team->Tag, RTTI_TAG);
        Keep_Loaded_Kind(team->ScoutedHouse, RTTI_HOUSE);
        Keep_Loaded_Foot(team->ClosestMember);
        Keep_Loaded_Foot(team->Member);
        // Each member is a live foot object named once; the list is cut before the first that
        // is not, so a forged chain can neither loop nor reach another kind.
        std::vector<FootClass const*> seen;
        FootClass* before = nullptr;
        for (FootClass* at = team->Member; at != nullptr; at = at->TeamNext) {
            // The order of the tests matters: the object must be known to be live before its Team
            // is read. More entries than there are technos can only mean a repeat.
            if (int(seen.size()) >= Technos.Count() ||
                std::find(seen.begin(), seen.end(), at) != seen.end() || !Is_Live_Foot(at) ||
                at->Team != team) {
                if (before != nullptr)
                    before->TeamNext = nullptr;
                else
                    team->Member = nullptr;
                break;
            }
            seen.push_back(at);
            // The link is checked for its kind before the loop follows it.
            Keep_Loaded_Foot(Raw_Of(at->TeamNext));
            before = at;
        }
        // A count the chain cannot hold (a forged image's) is its members' number, or the next
        // member to join would count past the largest number. A line's count falls below zero
        // when a member added by force leaves: only one lower than any removals reach is raised.
        int const members = int(seen.size());
        // A chain of 3 with a saved total of 50 is set to 3; a total from 0 to 3 is left as it is.
        if (team->Total < 0 || team->Total > members) team->Total = members;
        for (int& quantity : team->Quantity) quantity = std::clamp(quantity, INT_MIN / 2, members);
        // The nearest member found last stays the team's until its next count, also once it has
        // left the team: only a pointer to no live object goes.
        if (team->ClosestMember != nullptr && !Is_Live_Foot(team->ClosestMember))
            team->ClosestMember = nullptr;
        // The house counted the team when its type defends the base, whatever the image says.
        team->IsCountedDefense =
            team->Class != nullptr && team->House != nullptr && team->Class->IsBaseDefense;
    }
}

void TeamClass::Detach_All(AbstractClass const* thing, bool all) {
    for (int i = 0; i < Teams.Count(); i++)
        if (Teams[i] != nullptr) Teams[i]->Detach(thing, all);
}

void TeamClass::Assign_Mission_Target(AbstractClass* target) {
    if (Target != nullptr && target != Target) {
        for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
            // Both comparisons are made before any order is given, as the orders can change the
            // member's target and destination.
            bool const chased = at->Target == Target;
            bool const headed = at->Destination == Target;
            if (!chased && !headed) continue;
            at->QueueMission(MISSION_GUARD, false);
            if (headed) at->Assign_Destination(nullptr, true);
            if (chased) at->Assign_Target(nullptr);
        }
    }
    // The archived target follows the mission target only when it was empty or the same; one
    // chosen separately, such as a fallback cell, is kept.
    if (ArchiveTarget == nullptr || ArchiveTarget == Target) ArchiveTarget = target;
    Target = target;
    if (target != nullptr && target->What_Am_I() == RTTI_CELL) {
        // A cell outside the local map marks the team as leaving, which Disband later acts on. A
        // target that is no cell leaves the flag as it was.
        if (Map.In_Local_Radar(static_cast<CellClass const*>(target), true)) {
            IsLeavingMap = false;
        } else {
            IsLeavingMap = true;
            for (FootClass* at = Member; at != nullptr; at = at->TeamNext)
                at->Assign_Destination(nullptr, true);
        }
    }
}

void TeamClass::Release_Target() {
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        // The null test keeps members without a target from matching a team without one.
        bool const chased = Target != nullptr && at->Target == Target;
        bool const headed = Target != nullptr && at->Destination == Target;
        if (!chased && !headed) continue;
        at->QueueMission(MISSION_GUARD, false);
        if (headed) at->Assign_Destination(nullptr, true);
        if (chased) at->Assign_Target(nullptr);
    }
    if (ArchiveTarget == nullptr || ArchiveTarget == Target) ArchiveTarget = nullptr;
    Target = nullptr;
}

bool TeamClass::Lagging_Units() {
    // The flag is only ever written here, so after construction nothing lags.
    if (!IsLagging) return false;
    bool lagging = false;
    int const stray = Stray_Distance();
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        if (!Is_Eligible(at)) continue;
        // Aircraft may trail three times as far, and fast members of a team that guards its slow
        // ones a third as far. A stray distance of 1200 gives 3600 for an aircraft, 400 for a fast
        // vehicle and 1200 for a fast aircraft.
        int limit = at->What_Am_I() == RTTI_AIRCRAFT ? stray * 3 : stray;
        if (Class != nullptr && Class->GuardSlower && !at->Is_Considered_Slow()) limit /= 3;
        if (ClosestMember != nullptr && at->Distance(ClosestMember) > limit) {
            if (at->Destination == nullptr) {
                at->QueueMission(MISSION_MOVE, false);
                at->Assign_Destination(ClosestMember, true);
            }
            lagging = true;
        } else if (at->Mission != MISSION_GUARD) {
            at->QueueMission(MISSION_GUARD, false);
            at->Assign_Destination(nullptr, true);
        }
    }
    IsLagging = lagging;
    return lagging;
}

namespace {

bool Is_Moving(FootClass* foot) {
    // An object without a locomotor counts as standing still.
    return foot->Locomotor && foot->Locomotor->Is_Moving();
}

// Whether the aircraft is headed for the cell it is in.
bool Heads_For_Own_Cell(FootClass const* foot) {
    return foot->What_Am_I() == RTTI_AIRCRAFT && foot->Destination != nullptr &&
           foot->Destination == static_cast<AbstractClass const*>(&Map[Cell_Of(foot->Center_Coord())]);
}

} // namespace

// Sends the members to the archived target and, when the team is in action, ends the step once all
// have arrived. AI and Regroup also call it for a team out of action, where an arrival changes
// nothing in the script.
void TeamClass::Coordinate_Move() {
    if (Member == nullptr) return;
    if (ArchiveTarget == nullptr) ArchiveTarget = Target;
    if (ArchiveTarget == nullptr) return;
    if (Lagging_Units()) return;
    bool all_arrived = true;
    bool handled = false;
    int const stray = Stray_Distance();
    int const next = Script != nullptr ? Script->Get_Next_Mission().Mission : -1;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        bool const sent = Coordinate_Conscript(at);
        bool const unloading = at->Mission == MISSION_UNLOAD || at->MissionQueue == MISSION_UNLOAD;
        // A member still joining up or unloading holds the whole team back.
        if (unloading || sent) all_arrived = false;
        if (!Is_Eligible(at) || unloading) continue;
        bool const aircraft = at->What_Am_I() == RTTI_AIRCRAFT;
        int const height = at->Get_Height_AGL();
        // Above ground the tolerance doubles: a stray distance of 500 allows 1000.
        int const limit = height > 0 ? stray * 2 : stray;
        int const distance = at->Distance(ArchiveTarget);
        bool to_go = distance > limit;
        // Below ground a member has not arrived, however near it is, unless the next step is 3.
        if (height < 0 && next != 3) to_go = true;
        // An aircraft in the air must be over the very cell of the target, again unless step 3
        // follows.
        if (aircraft && height >= 1 && next != 3 &&
            static_cast<AbstractClass const*>(&Map[Cell_Of(at->Center_Coord())]) != ArchiveTarget)
            to_go = true;
        TechnoTypeClass const* const type = static_cast<TechnoTypeClass const*>(at->Class_Of());
        bool const balloon = type != nullptr && type->BalloonHover;
        if (!to_go) {
            // Ends the move only for a member with nothing to shoot at that has no destination, or
            // is close to it and no longer moving.
            if (at->Mission == MISSION_MOVE && at->Target == nullptr &&
                (at->Destination == nullptr ||
                 (Rule != nullptr && at->Distance(at->Destination) <= Rule->CloseEnough && !Is_Moving(at)))) {
                at->Assign_Destination(nullptr, true);
                at->Enter_Idle_Mode(false, true);
            }
        } else {
            bool fighting = false;
            // In an aggressive team a member with a target of its own stops to fight; one picked
            // up as opportunity fire is dropped and the move goes on.
            if (Class != nullptr && Class->Aggressive && at->Target != nullptr) {
                if (at->TargetFromOpportunityFire)
                    at->Assign_Target(nullptr);
                else
                    fighting = true;
            }
            if (!fighting) {
                if (at->Mission != MISSION_MOVE) {
                    at->QueueMission(MISSION_MOVE, false);
                    if (at->Ready_To_Next_Mission()) at->Commence();
                }
                if (at->Destination == nullptr)
                    at->Assign_Destination(ArchiveTarget, true);
                else if (at->Destination != ArchiveTarget && (balloon || Heads_For_Own_Cell(at)))
                    at->Assign_Destination(ArchiveTarget, true);
                all_arrived = false;
            }
        }
        // A member with somewhere left to go keeps the step open, except a balloon within reach or
        // an aircraft already in its cell.
        if (at->Destination != nullptr && !Heads_For_Own_Cell(at) && !(distance <= limit && balloon))
            all_arrived = false;
        handled = true;
    }
    // Needs at least one member that was really considered, or a team with nobody eligible would
    // count as arrived.
    if (handled && all_arrived && IsInAction) IsNextMission = true;
}

void TeamClass::Coordinate_Attack() {
    if (ArchiveTarget == nullptr) ArchiveTarget = Target;
    FootClass* const leader = Fetch_A_Leader();
    if (ArchiveTarget != nullptr && ArchiveTarget->What_Am_I() == RTTI_CELL && leader != nullptr &&
        leader->What_Am_I() != RTTI_AIRCRAFT) {
        CellClass* const cell = static_cast<CellClass*>(ArchiveTarget);
        // For ground teams a target cell is replaced by an object standing in it; an empty cell
        // stays the target itself.
        if (ObjectClass* const object = cell->Cell_Object(Point2D{0, 0}, false)) ArchiveTarget = object;
    }
#if TV2_EDITION_QM
    // Checked at frames 4, 12, 20 and so on. If the leader could never hit the target, AI drops it
    // and starts the step over.
    if (Frame % 8 == 4 && leader != nullptr && ArchiveTarget != nullptr &&
        leader->Can_Fire(ArchiveTarget, leader->What_Weapon_Should_I_Use(ArchiveTarget), true) ==
            FIRE_ILLEGAL_TARGET)
        IsRestartStep = true;
#endif
    if (ArchiveTarget == nullptr) {
        IsNextMission = true;
        return;
    }
    int const step = Script != nullptr ? Script->Get_Current_Mission().Mission : -1;
    bool fighting = false;
    for (FootClass* at = Member; at != nullptr; at = at->TeamNext) {
        Coordinate_Conscript(at);
        if (!Is_Eligible(at)) {
            // Members of a drop pod team that are still in limbo keep the step from ending before
            // they land.
            if (Class != nullptr && Class->Droppod && at->IsInLimbo) fighting = true;
            continue;
        }
        bool infiltrator = false;
        // In step 15 infiltrating infantry goes in to capture, while the others attack as usual.
        if (step == 15 && at->What_Am_I() == RTTI_INFANTRY) {
            InfantryTypeClass const* const type = static_cast<InfantryTypeClass const*>(at->Class_Of());
            infiltrator = type != nullptr && type->Infiltrate;
        }
        if (infiltrator) {
            at->QueueMission(MISSION_CAPTURE, false);
            at->Assign_Target(ArchiveTarget);
        } else {
            MissionType const mission = at->Mission;
            // Members already engaged in one of these missions are not interrupted; giving the
            // order on each pass would start them over.
            bool const busy = mission == MISSION_ATTACK || mission == MISSION_ENTER ||
                              mission == MISSION_CAPTURE || mission == MISSION_SABOTAGE ||
                              (mission == MISSION_UNLOAD && at->Deploy_To_Fire());
            if (!busy) {
                at->Transmit_Message(RADIO_SIGN_OFF);
                at->QueueMission(MISSION_ATTACK, false);
                at->Assign_Target(nullptr);
                at->Assign_Destination(nullptr, true);
            }
        }
        // The order above has cleared the target, so a newly ordered member gets the team's one
        // here.
        if (at->Target == nullptr) at->Assign_Target(ArchiveTarget);
        if (at->What_Am_I() != RTTI_AIRCRAFT) {
            fighting = true;
        } else {
            WeaponDataStruct const* const weapon = at->Get_Class_Weapon_Data(0);
            // An armed aircraft out of ammunition no longer counts as fighting, so a team left
            // with only such aircraft moves on to its next step.
            if (weapon == nullptr || weapon->WeaponType == nullptr || at->Ammo > 0) fighting = true;
        }
    }
    if (!fighting) IsNextMission = true;
}

// Looks at the task force and not at the present members, so it holds before any transport has
// been recruited.
bool TeamClass::Has_Air_Transport() const {
    int const count = Line_Count(Class);
    for (int i = 0; i < count; i++) {
        TechnoTypeClass const* const type = Class->TaskForce->Members[i].Type;
        if (type != nullptr && type->What_Am_I() == RTTI_AIRCRAFTTYPE && type->Passengers > 0) return true;
    }
    return false;
}
