// Team types: construction and lists, the sections, lookups, the team draw, recruiting, the task
// force's movement zone, detaching, checksum and saves.
#include "triggers/teamtype.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/discrete.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "objects/mission.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "techno/foot.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"

// Keeps the list of team types, fills them from INI sections and saved games, and decides what
// teams a house gets and which units may join them. Types enter TeamTypes on construction and
// leave it on destruction, with the name indexes dropped each time. Read_All makes a type per
// listed name and lets Read_INI fill it; Load registers the saved pointers for swizzling instead,
// and Post_Load_Game drops those that resolved to the wrong kind of object. Suggested_New_Team
// picks types through the AI triggers, Create_One_Of turns a type into a live team, and
// Can_Recruit tests units against the type.
GUID CLSID_TeamTypeClass = {0xD1DBA64E, 0x0778, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

static TypeNameIndex<TeamTypeClass> TeamTypeClass_Names;
// Serves From_Name. It is built over TeamTypes, so the constructor, the destructor and Read_INI
// each call Forget: a new place where the list or a type's names change has to do the same, or
// lookups answer from the old state.
static EitherNameIndex<TeamTypeClass> TeamTypeClass_Either;

namespace teamtype_steps {

constexpr char TEAMTYPES[] = "TeamTypes";

// A negative number, an absent scenario and a waypoint the scenario does not hold all end as
// CELL_NONE, so an origin that was never set needs no test of its own before asking.
Cell Waypoint_Cell(int waypoint) {
    if (waypoint < 0 || Scen == nullptr || !Scen->Is_Valid_Waypoint(waypoint)) return CELL_NONE;
    return Scen->Get_Waypoint_Cell(waypoint);
}

// Outside the QM edition no value counts as a start position, so code using this helper falls
// through to ordinary houses.
bool Start_Position(int value) {
#if TV2_EDITION_QM
    return Is_Player_Position_House(value);
#else
    (void)value;
    return false;
#endif
}

// The value is tested before the lookup: an ordinary country number, or the -1 that means no start
// position, gives null instead of reaching House_At_Player_Position.
HouseClass* At_Start_Position(int value) {
#if TV2_EDITION_QM
    return Is_Player_Position_House(value) ? House_At_Player_Position(value) : nullptr;
#else
    (void)value;
    return nullptr;
#endif
}

// The difficulty's entry of a rules list; 0 when the list has none for it.
int By_Difficulty(TypeList<int> const& list, int difficulty) {
    return difficulty >= 0 && difficulty < list.Count() ? list[difficulty] : 0;
}

// A weight truncated toward zero, kept inside the int range.
int Weight_Share(double weight) {
    // The negated test also catches NaN, for which every comparison is false; NaN becomes 0 and
    // anything at or below the lower bound becomes the smallest int. Without the two bounds the
    // cast would be undefined for such values. In range the fraction is cut off, so 4999.9 gives
    // 4999 and 5000.7 gives 5000.
    if (!(weight > -2147483648.0)) return weight != weight ? 0 : int(-2147483647 - 1);
    if (weight >= 2147483647.0) return 2147483647;
    return int(weight);
}

// The current waypoint goes in as a name for the default, so a missing key comes back as the same
// waypoint. An empty name leaves the number untouched rather than being translated.
int Waypoint_Key(HXINIClass& ini, char const* section, char const* key, int current) {
    char name[32];
    ini.Get_String(section, key, Waypoint_To_Name(current), name, sizeof name);
    if (name[0] == '\0') return current;
    return Waypoint_From_Name(name);
}

// While types die together, the scripts of those still to die, each with its number of holders
// among them.
std::vector<std::pair<ScriptTypeClass*, int>>* DyingScripts = nullptr;

} // namespace teamtype_steps

TeamTypeClass::TeamTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, TeamTypes);
    TeamTypeClass_Either.Forget();
    // The index is taken only if this type really ended up last in the list; otherwise it is -1,
    // which marks a type without a place there.
    ArrayIndex =
        TeamTypes.Count() > 0 && TeamTypes[TeamTypes.Count() - 1] == this ? TeamTypes.Count() - 1 : -1;
    AbstractTypePtrTracker.Add(this);
}

// Used when an object is about to be filled from a stream: the body sets nothing and enters no
// list, and Load works out ArrayIndex afterwards.
TeamTypeClass::TeamTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

// Works in two modes. A type deleted alone takes itself off the pointer tracker, while one deleted
// by Delete_Past belongs to a group already announced as leaving, so it skips the tracker and
// passes its end directly to the scripts the group still holds.
TeamTypeClass::~TeamTypeClass() {
    // Scripts that hear of this end through several team types move their steps once.
    ++TeamTypeDeletions;
    bool const listening = !AbstractTypesLeaving::Has_Left(this);
    auto* const scripts = listening ? nullptr : teamtype_steps::DyingScripts;
    // Its own end and every later one reach the scripts of the dying types that would still
    // have listened; each script moves its steps once per end, whoever passes it on.
    if (scripts != nullptr)
        for (auto const& held : *scripts) held.first->Detach(this, true);
    Leave_Type_List(this, TeamTypes, TeamTypeClass_Names);
    TeamTypeClass_Either.Forget();
    if (listening) Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
    // This type no longer counts as a holder of its script. With three dying holders the count
    // goes 3, 2, 1, 0, and only at 0 does the script drop out of the list, so it hears of every
    // end up to and including that of its last dying holder.
    if (scripts != nullptr && Script != nullptr) {
        for (size_t i = 0; i < scripts->size(); i++) {
            if ((*scripts)[i].first != Script || --(*scripts)[i].second > 0) continue;
            (*scripts)[i] = scripts->back();
            // The last entry has been copied over the finished one, so the removal is cheap; the
            // order of the scripts carries no meaning.
            scripts->pop_back();
            break;
        }
    }
}

// Deletes every type from index kept onward as one group; a negative count is taken as 0 and
// clears the whole list. The group is announced once through AbstractTypesLeaving, which spares
// each destructor its own search of the tracker.
void TeamTypeClass::Delete_Past(int kept) {
    if (kept < 0) kept = 0;
    if (TeamTypes.Count() <= kept) return;
    // The pointers are copied out first because each destructor takes its type out of TeamTypes,
    // which would shift or shorten the list being walked.
    std::vector<TeamTypeClass*> const doomed(TeamTypes.Vector + kept, TeamTypes.Vector + TeamTypes.Count());
    std::unordered_set<AbstractTypeClass const*> dying(doomed.begin(), doomed.end());
    std::vector<std::pair<ScriptTypeClass*, int>> scripts;
    std::unordered_map<ScriptTypeClass const*, size_t> place;
    // Counts how many dying types hold each script, with place remembering where a script sits in
    // the vector. Types holding S, S and T give the pairs (S, 2) and (T, 1). Types without a
    // script add nothing.
    for (TeamTypeClass const* type : doomed) {
        if (type->Script == nullptr) continue;
        auto const found = place.emplace(type->Script, scripts.size());
        if (found.second) scripts.emplace_back(type->Script, 0);
        scripts[found.first->second].second++;
    }
    // The former value is kept so that a deletion started inside another one hands the outer list
    // back. It must be restored before returning, since scripts is a local and the global would
    // otherwise point at a dead vector.
    auto* const outer = teamtype_steps::DyingScripts;
    teamtype_steps::DyingScripts = &scripts;
    {
        // The announcement has to stay in scope while the deletes run, because each destructor
        // asks Has_Left about itself. The set is moved in and is not usable afterwards.
        AbstractTypesLeaving const leaving(std::move(dying));
        // Runs from the last type to the first: three doomed types are deleted as 2, 1, 0, so the
        // list shrinks from its end and the kept types never move.
        for (size_t i = doomed.size(); i-- > 0;) delete doomed[i];
    }
    teamtype_steps::DyingScripts = outer;
}

HRESULT TeamTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TeamTypeClass);
}

RTTIType TeamTypeClass::Fetch_RTTI() const {
    return RTTI_TEAMTYPE;
}

int TeamTypeClass::Fetch_Object_Size() const {
    return int(sizeof(TeamTypeClass));
}

int TeamTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

// The sum depends on the order of the calls as well as the values, so moving, adding or dropping a
// line changes the checksum for every team type. Any sides comparing sums must feed the same
// fields in the same order.
void TeamTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Group);
    crc(Recruiter);
    crc(Autocreate);
    crc(Prebuild);
    crc(Reinforce);
    crc(Whiner);
    crc(Aggressive);
    crc(LooseRecruit);
    crc(Suicide);
    crc(Droppod);
    crc(UseTransportOrigin);
    crc(Priority);
    crc(Max);
    crc(Unused);
    // Objects go in by kind, ID or name, not by address, because addresses differ from one run or
    // machine to the next.
    if (House != nullptr) {
        crc(int(House->Fetch_RTTI()));
        crc(House->Fetch_ID());
    }
    crc(TechLevel);
    if (Tag != nullptr) crc(Tag->IDName);
    crc(Waypoint);
    crc(TransportWaypoint);
    crc(LiveTeams);
    if (Script != nullptr) crc(Script->IDName);
    if (TaskForce != nullptr) crc(TaskForce->IDName);
}

// Clears whichever of the four pointers names the object that is going away, so none is left
// dangling. Null is ignored.
void TeamTypeClass::Detach(AbstractClass const* thing, bool all) {
    if (thing == nullptr) return;
    if (Tag != nullptr && thing == Tag) Tag = nullptr;
    if (House != nullptr && thing == House) House = nullptr;
    if (TaskForce != nullptr && thing == TaskForce) TaskForce = nullptr;
    if (Script != nullptr && thing == Script) {
        Script = nullptr;
    } else if (Script != nullptr) {
        // A script that stays is told as well, as its steps may refer to the departing object. A
        // script shared by several team types can therefore hear of one end several times, which
        // is why the destructor advances TeamTypeDeletions.
        Script->Detach(thing, all);
    }
}

// Any success code from the base is reported as plain S_OK; failures pass through unchanged.
HRESULT TeamTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TeamTypeClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    // Loading overwrites the names in place, so name lookups made earlier are marked out of date
    // before the first byte is read, and stay so even if the load fails.
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The place is looked up in the present list instead of being taken from the stream, where it
    // describes the list as it was when saved.
    ArrayIndex = TeamTypes.ID(this);
    // These four still hold the addresses of the saving run. Each is registered to be replaced by
    // the object's new address, so none may be followed before that has happened. A pointer member
    // added to the class needs a line here too.
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, Tag);
    Swizzle_Saved(this, Script);
    Swizzle_Saved(this, TaskForce);
    // Only a complete load reaches Keep; the failure path above leaves the scope without it.
    return scope.Keep(S_OK);
}

TeamTypeClass* TeamTypeClass::From_Name(char const* name) {
    int const at = TeamTypeClass_Either.Find(TeamTypes, name);
    return at >= 0 ? TeamTypes[at] : nullptr;
}

// Matches the given name, not the ID, without regard to case. Names need not be unique, so the
// first match in list order wins.
TeamTypeClass* TeamTypeClass::From_Given_Name(char const* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < TeamTypes.Count(); i++)
        if (TeamTypes[i] != nullptr && strcasecmp(TeamTypes[i]->Name, name) == 0) return TeamTypes[i];
    return nullptr;
}

TeamTypeClass* TeamTypeClass::Find_Or_Make(char const* name) {
    return TFind_Or_Make(TeamTypes, TeamTypeClass_Names, name);
}

// The keys of the list section only number the entries; the value is the type's ID. A type that
// already exists is read again over its present values, and it takes the new scope even when
// Read_INI returns false.
void TeamTypeClass::Read_All(HXINIClass& ini, int scope) {
    using teamtype_steps::TEAMTYPES;
    int const count = ini.Entry_Count(TEAMTYPES);
    for (int i = 0; i < count; i++) {
        char const* const key = ini.Get_Entry(TEAMTYPES, i);
        if (key == nullptr) continue;
        char value[32];
        ini.Get_String(TEAMTYPES, key, "", value, sizeof value);
        TeamTypeClass* const type = Find_Or_Make(value);
        if (type == nullptr) continue;
        type->Read_INI(ini);
        type->Scope = scope;
    }
}

// Nearly every key uses the member's present value as its default, so a second INI changes only
// what it mentions.
bool TeamTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    bool const result = AbstractTypeClass::Read_INI(ini);
    // Done before the result is looked at, so that a failed read does not leave an old index
    // behind either.
    TeamTypeClass_Either.Forget();
    if (!result) return result;
    char const* const section = IDName;

    HousesType const current =
        House != nullptr && House->Class != nullptr ? House->Class->CountryIndex : HOUSE_NONE;
    int const house = int(ini.Get_HousesType(section, "House", current));
#if TV2_EDITION_QM
    // A house is either a start position or a real house, and setting one clears the other.
    // HOUSE_NONE changes neither, which lets a stored start position survive an INI that has no
    // House key: House is null then, so the default passed in is HOUSE_NONE.
    if (teamtype_steps::Start_Position(house)) {
        StartPositionHouse = house;
        House = nullptr;
    } else if (house != HOUSE_NONE) {
        House = House_From_HousesType(HousesType(house));
        StartPositionHouse = -1;
    }
#else
    if (house != HOUSE_NONE) House = House_From_HousesType(HousesType(house));
#endif

    VeteranLevel = ini.Get_Int(section, "VeteranLevel", VeteranLevel);
#if TV2_EDITION_QM
    MindControlDecision = ini.Get_Int(section, "MindControlDecision", MindControlDecision);
#endif
    Loadable = ini.Get_Bool(section, "Loadable", Loadable);
    Full = ini.Get_Bool(section, "Full", Full);
    Annoyance = ini.Get_Bool(section, "Annoyance", Annoyance);
    GuardSlower = ini.Get_Bool(section, "GuardSlower", GuardSlower);
    Autocreate = ini.Get_Bool(section, "Autocreate", Autocreate);
    Prebuild = ini.Get_Bool(section, "Prebuild", Prebuild);
    Reinforce = ini.Get_Bool(section, "Reinforce", Reinforce);
    Droppod = ini.Get_Bool(section, "Droppod", Droppod);
    UseTransportOrigin = ini.Get_Bool(section, "UseTransportOrigin", UseTransportOrigin);
    Recruiter = ini.Get_Bool(section, "Recruiter", Recruiter);
    Whiner = ini.Get_Bool(section, "Whiner", Whiner);
    Suicide = ini.Get_Bool(section, "Suicide", Suicide);
    LooseRecruit = ini.Get_Bool(section, "LooseRecruit", LooseRecruit);
    Aggressive = ini.Get_Bool(section, "Aggressive", Aggressive);
    OnTransOnly = ini.Get_Bool(section, "OnTransOnly", OnTransOnly);
    Priority = ini.Get_Int(section, "Priority", Priority);
    Max = ini.Get_Int(section, "Max", Max);
    TechLevel = ini.Get_Int(section, "TechLevel", TechLevel);

    // The key is looked for first, because a missing one would otherwise pass an empty name to
    // Find_Or_Make and replace the tag already set. Script and TaskForce below follow the same
    // pattern.
    if (ini.Find_Entry(section, "Tag") != nullptr) {
        char name[32];
        ini.Get_String(section, "Tag", "", name, sizeof name);
        Tag = TagTypeClass::Find_Or_Make(name);
    }

    Group = ini.Get_Int(section, "Group", Group);
    AvoidThreats = ini.Get_Bool(section, "AvoidThreats", AvoidThreats);
    IonImmune = ini.Get_Bool(section, "IonImmune", IonImmune);
    IsBaseDefense = ini.Get_Bool(section, "IsBaseDefense", IsBaseDefense);
    OnlyTargetHouseEnemy = ini.Get_Bool(section, "OnlyTargetHouseEnemy", OnlyTargetHouseEnemy);
    TransportsReturnOnUnload = ini.Get_Bool(section, "TransportsReturnOnUnload", TransportsReturnOnUnload);
    AreTeamMembersRecruitable = ini.Get_Bool(section, "AreTeamMembersRecruitable", AreTeamMembersRecruitable);

    Waypoint = teamtype_steps::Waypoint_Key(ini, section, "Waypoint", Waypoint);
    TransportWaypoint = teamtype_steps::Waypoint_Key(ini, section, "TransportWaypoint", TransportWaypoint);

    if (ini.Find_Entry(section, "Script") != nullptr) {
        char name[32];
        ini.Get_String(section, "Script", "", name, sizeof name);
        Script = ScriptTypeClass::Find_Or_Make(name);
    }
    if (ini.Find_Entry(section, "TaskForce") != nullptr) {
        char name[32];
        ini.Get_String(section, "TaskForce", "", name, sizeof name);
        TaskForce = TaskForceClass::Find_Or_Make(name);
    }

#if TV2_EDITION_QM
    // In this edition a type does not finish reading without a task force and a script: the first
    // of each list stands in for a missing one. With an empty list the result is false, though the
    // keys read so far stay set on the type.
    if (TaskForce == nullptr) {
        if (TaskForces.Count() == 0) return false;
        TaskForce = TaskForces[0];
    }
    if (Script == nullptr) {
        if (ScriptTypes.Count() == 0) return false;
        Script = ScriptTypes[0];
    }
    return true;
#else
    return result;
#endif
}

bool TeamTypeClass::Write_INI(HXINIClass& ini) const {
    if (!AbstractTypeClass::Write_INI(ini)) return false;
    char const* const section = IDName;
    ini.Put_Int(section, "VeteranLevel", VeteranLevel);
#if TV2_EDITION_QM
    ini.Put_Int(section, "MindControlDecision", MindControlDecision);
#endif
    ini.Put_Bool(section, "Loadable", Loadable);
    ini.Put_Bool(section, "Full", Full);
    ini.Put_Bool(section, "Annoyance", Annoyance);
    ini.Put_Bool(section, "GuardSlower", GuardSlower);
    int house =
        House != nullptr && House->Class != nullptr ? int(House->Class->CountryIndex) : int(HOUSE_NONE);
#if TV2_EDITION_QM
    // A real house takes precedence; the start position is written only when there is none, which
    // mirrors how Read_INI tells the two apart.
    if (House == nullptr)
        house = teamtype_steps::Start_Position(StartPositionHouse) ? StartPositionHouse : -1;
#endif
    ini.Put_HousesType(section, "House", HousesType(house));
    ini.Put_Bool(section, "Recruiter", Recruiter);
    ini.Put_Bool(section, "Autocreate", Autocreate);
    ini.Put_Bool(section, "Prebuild", Prebuild);
    ini.Put_Bool(section, "Reinforce", Reinforce);
    ini.Put_Bool(section, "Droppod", Droppod);
    ini.Put_Bool(section, "UseTransportOrigin", UseTransportOrigin);
    ini.Put_Bool(section, "Whiner", Whiner);
    ini.Put_Bool(section, "LooseRecruit", LooseRecruit);
    ini.Put_Bool(section, "Aggressive", Aggressive);
    ini.Put_Bool(section, "Suicide", Suicide);
    ini.Put_Int(section, "Priority", Priority);
    ini.Put_Int(section, "Max", Max);
    ini.Put_Int(section, "TechLevel", TechLevel);
    ini.Put_Int(section, "Group", Group);
    ini.Put_Bool(section, "OnTransOnly", OnTransOnly);
    ini.Put_Bool(section, "AvoidThreats", AvoidThreats);
    ini.Put_Bool(section, "IonImmune", IonImmune);
    ini.Put_Bool(section, "TransportsReturnOnUnload", TransportsReturnOnUnload);
    ini.Put_Bool(section, "AreTeamMembersRecruitable", AreTeamMembersRecruitable);
    ini.Put_Bool(section, "IsBaseDefense", IsBaseDefense);
    ini.Put_Bool(section, "OnlyTargetHouseEnemy", OnlyTargetHouseEnemy);
    // A null tag, script or task force writes no key at all, and reading such a section back
    // leaves the corresponding member as it was.
    if (Tag != nullptr) ini.Put_String(section, "Tag", Tag->IDName);
    ini.Put_String(section, "Waypoint", Waypoint_To_Name(Waypoint));
    ini.Put_String(section, "TransportWaypoint", Waypoint_To_Name(TransportWaypoint));
    if (Script != nullptr) ini.Put_String(section, "Script", Script->IDName);
    if (TaskForce != nullptr) ini.Put_String(section, "TaskForce", TaskForce->IDName);
    return true;
}

// Replaces the team types held by the INI with those of one scope. The old sections are removed
// first, so a type that was deleted or renamed since leaves nothing behind.
void TeamTypeClass::Write_All(HXINIClass& ini, int scope) {
    using teamtype_steps::TEAMTYPES;
    int const old = ini.Entry_Count(TEAMTYPES);
    std::vector<std::string> doomed;
    for (int i = 0; i < old; i++) {
        char const* const key = ini.Get_Entry(TEAMTYPES, i);
        if (key == nullptr) continue;
        char value[32];
        if (ini.Get_String(TEAMTYPES, key, "", value, sizeof value) > 0) doomed.emplace_back(value);
    }
    // The names were gathered before anything is cleared, since the list section is the only
    // record of which sections belong to team types.
    for (std::string const& name : doomed) ini.Clear(name.c_str());
    ini.Clear(TEAMTYPES);
    int n = 0;
    for (int i = 0; i < TeamTypes.Count(); i++) {
        TeamTypeClass const* const type = TeamTypes[i];
        if (type == nullptr || type->Scope != scope) continue;
        char key[16];
        // The number advances only for types that are written, so the keys run without gaps: if
        // types 0 and 2 have the scope, they are listed under "0" and "1".
        std::snprintf(key, sizeof key, "%d", n++);
        ini.Put_String(TEAMTYPES, key, type->IDName);
        type->Write_INI(ini);
    }
}

// The type's own group wins; -1 means it has none and defers to the task force, and -1 comes back
// if that is missing too.
int TeamTypeClass::Get_Group() const {
    if (Group != -1) return Group;
    return TaskForce != nullptr ? TaskForce->Group : -1;
}

Cell TeamTypeClass::Get_Origin() const {
    return teamtype_steps::Waypoint_Cell(Waypoint);
}

Cell TeamTypeClass::Get_Transport_Origin() const {
    return teamtype_steps::Waypoint_Cell(TransportWaypoint);
}

HouseClass* TeamTypeClass::Get_House() const {
#if TV2_EDITION_QM
    if (House != nullptr) return House;
    return teamtype_steps::At_Start_Position(StartPositionHouse);
#else
    return House;
#endif
}

// The owner is the house passed in, then the type's own house, then in the QM edition the one at
// its start position. Null means that no team was made, so callers have to expect it.
TeamClass* TeamTypeClass::Create_One_Of(HouseClass* house) const {
    Debug_Line("Create_One_Of...\n");
    if (house == nullptr) house = House;
#if TV2_EDITION_QM
    if (house == nullptr) house = teamtype_steps::At_Start_Position(StartPositionHouse);
#endif
    if (house == nullptr) return nullptr;
    // A team gathers its task force and runs its script: without either it could do neither.
    if (TaskForce == nullptr || Script == nullptr) {
        std::fprintf(stderr, "teams: team type %s has no task force or script; no team made\n", IDName);
        return nullptr;
    }
    // A negative Max means no limit, and 0 allows no team at all. While ScenarioInit is nonzero
    // the limit is not applied.
    if (ScenarioInit == 0 && Max >= 0) {
        // A normal game compares the type's overall live count; other session types count only the
        // teams this house owns, so each house has its own allowance. With Max at 2, a second team
        // is made and a third refused.
        int const live = Session.Type == GAME_NORMAL ? LiveTeams : house->Owned_Team_Count(this);
        if (live >= Max) return nullptr;
    }
    Debug_Line("Creating a new team named '%s'.\n", Name);
    return new TeamClass(this, house, nullptr);
}

// Returns at most the two team types of one drawn trigger, and often an empty list. It makes no
// team itself, but it can delete an old defensive team and it sets Autocreate on the types it
// returns.
TypeList<TeamTypeClass*> TeamTypeClass::Suggested_New_Team(HouseClass* house, bool) {
    TypeList<TeamTypeClass*> result;
    if (house == nullptr) return result;
    HouseClass* const enemy =
        house->Enemy >= 0 && house->Enemy < Houses.Count() ? Houses[house->Enemy] : nullptr;
    // The roll is made before the house's settings are looked at, so the random sequence advances
    // equally whether or not triggers are active. A ratio of 70 lets rolls 1 to 70 through.
    int const roll = Scen != nullptr ? Scen->RandomNumber(1, 100) : 1;
    if (roll <= house->RatioAITriggerTeam && house->AITriggersActive) {
        int teams = 0;
        int defence = 0;
        for (int i = 0; i < Teams.Count(); i++) {
            TeamClass const* const team = Teams[i];
            if (team == nullptr || team->House != house) continue;
            teams++;
            if (team->Class != nullptr && team->Class->IsBaseDefense) defence++;
        }
        int const difficulty = int(house->Difficulty);
        int const cap = Rule != nullptr ? teamtype_steps::By_Difficulty(Rule->TotalAITeamCap, difficulty) : 0;
        int const defmax =
            Rule != nullptr ? teamtype_steps::By_Difficulty(Rule->MaximumAIDefensiveTeams, difficulty) : 0;
        bool go_on = true;
        bool too_many_defenders = false;
        // Below the cap the draw goes ahead. At the cap with defenders under half, it stops. At
        // the cap with defenders at half or more, the oldest defender makes room. With a cap of 10
        // and 10 teams, 4 defenders stop the draw, while 5 cost one team and the draw continues.
        if (teams < cap || defence < teams / 2) {
            too_many_defenders = defence > defmax;
            if (teams >= cap) go_on = false;
        } else {
            TeamClass* oldest = nullptr;
            for (int i = 0; i < Teams.Count(); i++) {
                TeamClass* const team = Teams[i];
                if (team == nullptr || team->House != house || team->Class == nullptr ||
                    !team->Class->IsBaseDefense)
                    continue;
                // The strict comparison keeps the earlier entry when two teams were created on the
                // same frame.
                if (oldest == nullptr || team->CreationFrame < oldest->CreationFrame) oldest = team;
            }
            // Reached with a cap of 0 and no teams: 0 < 0 fails in both tests, yet there is no
            // defender to remove.
            if (oldest == nullptr) {
                go_on = false;
            } else {
                delete oldest;
                // teams was counted before the deletion, hence the minus one. At 11 teams and a
                // cap of 10 a defender is still lost, but 10 remain and nothing new is drawn.
                if (teams - 1 >= cap) {
                    go_on = false;
                } else {
                    // The slot was freed by removing a defender, so the conditions are told to
                    // treat defenders as too many.
                    too_many_defenders = true;
                }
            }
        }
        if (go_on) {
            // One distribution for every draw: a computer house draws often, over hundreds of
            // triggers, and its storage need not be made each time.
            static DiscreteDistributionClass<AITriggerTypeClass*> draw;
            // The distribution is static and still holds the previous draw's triggers, possibly
            // another house's.
            draw.Clear();
            draw.Reserve(AITriggerTypes.Count());
            bool overriding = false;
            // The conditions make or end no trigger: the list is walked as it stands.
            int const count = AITriggerTypes.Count();
            AITriggerTypeClass* const* const triggers = AITriggerTypes.Vector;
            // The house's side of every condition is worked out once for the draw, and each team
            // type's tests are asked once.
            AITriggerTeamTestScope const team_tests(house, enemy, too_many_defenders);
            for (int i = 0; i < count; i++) {
                AITriggerTypeClass* const trigger = triggers[i];
                if (trigger == nullptr || !trigger->ConditionMet(house, enemy, too_many_defenders)) continue;
                int const weight = teamtype_steps::Weight_Share(trigger->Weight);
                // A truncated weight of exactly 5000 overrides the rest: the first one empties the
                // distribution, and from then on only others of 5000 are added. Weights 30, 5000,
                // 70, 5000 leave two entries with a total of 10000.
                if (weight == 5000) {
                    if (!overriding) {
                        Debug_Line("Infinite weight AIT hit; clearing distribution.\n");
                        draw.Clear();
                        overriding = true;
                    }
                    draw.Add(trigger, weight);
                } else if (!overriding) {
                    draw.Add(trigger, weight);
                }
            }
            // If no trigger qualified, or all weights were 0, no random number is used and the
            // result stays empty.
            if (draw.Total() != 0 && draw.Count() != 0) {
                int const pick = Scen != nullptr ? Scen->RandomNumber(1, draw.Total()) : 1;
                AITriggerTypeClass* chosen = nullptr;
                if (draw.Select(pick, chosen) && chosen != nullptr) {
                    if (chosen->FirstTeamType != nullptr) result.Add(chosen->FirstTeamType);
                    if (chosen->SecondTeamType != nullptr) result.Add(chosen->SecondTeamType);
                }
            }
        }
    }
    // If the house already has a team of a suggested type that is not yet in action, or is
    // regrouping, the whole suggestion is dropped, including the partner type. This keeps a house
    // from piling up half-filled teams of the same kind.
    for (int i = 0; i < Teams.Count() && result.Count() > 0; i++) {
        TeamClass const* const team = Teams[i];
        if (team == nullptr || team->House != house) continue;
        if (team->IsInAction && !team->IsRegrouping) continue;
        if (result.Is_In_List(const_cast<TeamTypeClass*>(team->Class))) {
            result.Clear();
            return result;
        }
    }
    // The flag stays on the shared type after this call, and Can_Recruit reads it to choose
    // between the two recruitable flags of a unit.
    for (int i = 0; i < result.Count(); i++) result[i]->Autocreate = true;
    return result;
}

// Each test can only refuse; a unit that passes them all may be taken, even out of another team.
// Nothing is changed here, so the actual move is left to the caller.
bool TeamTypeClass::Can_Recruit(FootClass const* unit, HouseClass const* house) const {
    if (unit == nullptr) return false;
    if (unit->Team != nullptr && unit->Team->Class == this) return false;
    if (unit->Strength <= 0 || !unit->IsAlive || unit->IsInLimbo) return false;
    if (unit->HasAnyLink()) return false;
    if (unit->House != house) return false;
    // A unit with no mission passes without asking whether its mission can be interrupted.
    if (unit->Mission != MISSION_NONE && !MissionClass::Is_Recruitable_Mission(unit->Mission)) return false;
    if (Autocreate ? !unit->RecruitableB : !unit->RecruitableA) return false;
    // Only a strictly higher priority takes a unit from its team: a type of priority 5 may take
    // from a 4 but not from another 5, so equal teams cannot pull a unit back and forth.
    if (unit->Team != nullptr && unit->Team->Class != nullptr && unit->Team->Class->Priority >= Priority)
        return false;
    if (unit->What_Am_I() == RTTI_AIRCRAFT) {
        // Only armed aircraft are refused for lack of ammunition; one without a primary weapon may
        // join with none.
        WeaponDataStruct const* const primary = unit->Get_Class_Weapon_Data(0);
        if (primary != nullptr && primary->WeaponType != nullptr && unit->Ammo <= 0) return false;
    }
    return true;
}

// Works out three values for the force as a whole, starting afresh each time, so it can be run
// again after the task force changes. Without a task force the starting values stand, apart from
// the base defence rule at the end.
void TeamTypeClass::Process_Task_Force() {
    ReachCheck = true;
    NavalTransport = false;
    ZoneRow = 9;
    for (int i = 0; TaskForce != nullptr && i < TaskForce->Count && i < TaskForceClass::MAX_MEMBERS; i++) {
        TechnoTypeClass const* const type = TaskForce->Members[i].Type;
        if (type == nullptr) continue;
        // A naval type that carries passengers marks the force as having a transport and leaves
        // the reach check alone. One naval type without passengers switches the check off for the
        // whole force, and no later member turns it back on.
        if (type->Naval) {
            if (type->Passengers > 0) {
                NavalTransport = true;
            } else {
                ReachCheck = false;
            }
        }
        // Each member's movement zone is combined with the row found so far, so the final row
        // takes every member into account, not just the last.
        ZoneRow = Find_Compatible_Passability_Row(int(type->MovementZone), ZoneRow);
    }
    if (IsBaseDefense) ReachCheck = false;
}

namespace teamtype_steps {

// The swizzle manager fills a field with the address of the abstract object announced, so the
// field is read as one before anything of its declared class is asked of it.
AbstractClass const* Loaded(void const* field) {
    return *static_cast<AbstractClass const* const*>(field);
}

// Null stays null, and an object of another kind is dropped. The test goes through the base class
// because calling through the declared type would be wrong if the object is something else.
template <class T> void Keep_Kind(T*& pointer, RTTIType kind) {
    AbstractClass const* const thing = Loaded(&pointer);
    if (thing != nullptr && thing->Fetch_RTTI() != kind) pointer = nullptr;
}

bool Is_Member_Kind(RTTIType kind) {
    return kind == RTTI_INFANTRYTYPE || kind == RTTI_UNITTYPE || kind == RTTI_AIRCRAFTTYPE;
}

} // namespace teamtype_steps

// Needs the swizzled pointers to be resolved already, since it asks each object for its kind.
// After it, code may rely on these fields being null or of their declared class.
void TeamTypeClass::Post_Load_Game() {
    using teamtype_steps::Keep_Kind;
    for (int i = 0; i < TaskForces.Count(); i++) {
        TaskForceClass* const force = TaskForces[i];
        // Goes through every slot, not just the first Count, so an unused slot cannot keep a
        // pointer of the wrong kind.
        for (int k = 0; k < TaskForceClass::MAX_MEMBERS; k++) {
            AbstractClass const* const type = teamtype_steps::Loaded(&force->Members[k].Type);
            if (type != nullptr && !teamtype_steps::Is_Member_Kind(type->Fetch_RTTI()))
                force->Members[k].Type = nullptr;
        }
    }
    for (int i = 0; i < TeamTypes.Count(); i++) {
        TeamTypeClass* const type = TeamTypes[i];
        Keep_Kind(type->House, RTTI_HOUSE);
        Keep_Kind(type->Tag, RTTI_TAGTYPE);
        Keep_Kind(type->Script, RTTI_SCRIPTTYPE);
        Keep_Kind(type->TaskForce, RTTI_TASKFORCE);
    }
    for (int i = 0; i < Scripts.Count(); i++) Keep_Kind(Scripts[i]->Type, RTTI_SCRIPTTYPE);
}

void TeamTypeClass::Process_All_Task_Forces() {
    for (int i = 0; i < TeamTypes.Count(); i++)
        if (TeamTypes[i] != nullptr) TeamTypes[i]->Process_Task_Force();
}

void TeamTypeClass::Destroy_All_Of() const {
    // The index moves on only when nothing was deleted: a deleted team leaves Teams, and the next
    // one slides into the same place and would otherwise be skipped.
    for (int i = 0; i < Teams.Count();) {
        TeamClass* const team = Teams[i];
        if (team != nullptr && team->Class == this) {
            delete team;
        } else {
            i++;
        }
    }
}

// With several teams of this type, the earliest in list order is returned.
TeamClass* TeamTypeClass::Find_First_Of_Type() const {
    for (int i = 0; i < Teams.Count(); i++)
        if (Teams[i] != nullptr && Teams[i]->Class == this) return Teams[i];
    return nullptr;
}

void TeamTypeClass::Flash(int count) const {
    for (int i = 0; i < Teams.Count(); i++)
        if (Teams[i] != nullptr && Teams[i]->Class == this) Teams[i]->Flash(count);
}
