// Stand-ins of the triggers and teams until their subsystem is built: no trigger fires and no
// team exists.
#include "foundation/standin.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/tevent.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "houses/houstype.h"
#include "techno/foot.h"
#include "techno/techno.h"

int TagGlobalResetCalls = 0;
int TagSpringCalls = 0;
int TagLocalResetCalls = 0;

void TagClass::All_Timer_Global_Reset(int) {
    STAND_IN("TagClass::All_Timer_Global_Reset");
    TagGlobalResetCalls++;
}

void TagClass::All_Timer_Local_Reset(int) {
    STAND_IN("TagClass::All_Timer_Local_Reset");
    TagLocalResetCalls++;
}

DynamicVectorClass<TagSpringRecord> TagSprings;

bool TagClass::Spring(int event, ObjectClass* object, Cell const& cell, bool, TechnoClass*) {
    STAND_IN("TagClass::Spring");
    TagSpringCalls++;
    TagSprings.Add(TagSpringRecord{this, event, object, cell});
    return false;
}

bool TagClass::Is_Cross_Horizontal() const {
    STAND_IN("TagClass::Is_Cross_Horizontal");
    return CrossesHorizontally;
}

bool TagClass::Is_Cross_Vertical() const {
    STAND_IN("TagClass::Is_Cross_Vertical");
    return CrossesVertically;
}

bool TagClass::Is_Enters_Zone() const {
    STAND_IN("TagClass::Is_Enters_Zone");
    return EntersZone;
}

bool TagClass::Is_To_Inherit() const {
    STAND_IN("TagClass::Is_To_Inherit");
    return InheritedBySurvivors;
}

Cell TagClass::Get_Position() const {
    STAND_IN("TagClass::Get_Position");
    return Position;
}

void TeamClass::AI() {
    STAND_IN("TeamClass::AI");
}

DynamicVectorClass<FootClass*> TeamRemoveCalls;

// A member the team took is let go; the call is noted either way.
bool TeamClass::Remove(FootClass* member, int, bool) {
    STAND_IN("TeamClass::Remove");
    TeamRemoveCalls.Add(member);
    if (member != nullptr && Members.Delete(member) && member->Team == this) member->Team = nullptr;
    return false;
}

// The member is noted and names the team; the script and strength wait for the teams.
bool TeamClass::AddMember(FootClass* member, bool) {
    STAND_IN("TeamClass::AddMember");
    MembersAdded++;
    if (member == nullptr) return false;
    if (member->Team != nullptr && member->Team != this) member->Team->Remove(member, -1, false);
    if (member->Team != this) Members.Add(member);
    member->Team = this;
    return true;
}

void TeamClass::Took_Damage(FootClass*, ResultType, TechnoClass*) {
    STAND_IN("TeamClass::Took_Damage");
    ++DamageReports;
}

bool TeamClass::Is_Leaving_Map() const {
    STAND_IN("TeamClass::Is_Leaving_Map");
    return LeavingMap;
}

bool TeamClass::Has_Entered_Map() const {
    STAND_IN("TeamClass::Has_Entered_Map");
    return EnteredMap;
}

bool TeamClass::Is_Base_Defense() const {
    STAND_IN("TeamTypeClass::IsBaseDefense");
    return BaseDefense;
}

DynamicVectorClass<int> TeamSuspendCalls;

// No team exists to suspend; the call is only noted.
void TeamClass::Suspend_Teams(int priority, HouseClass const*) {
    STAND_IN("TeamClass::Suspend_Teams");
    TeamSuspendCalls.Add(priority);
}

// No script runs, so the relaxed stray of the script's gathering steps never applies.
void TeamClass::Scan_Limit() {
    STAND_IN("TeamClass::Scan_Limit");
}

int TeamClass::Stray_Distance() const {
    STAND_IN("TeamClass::Stray_Distance");
    return Rule != nullptr ? Rule->Stray : 0;
}

void TagClass::Init_All() {
    STAND_IN("TagClass::Init_All");
}

// No tag type exists before the triggers do: a map's [CellTags] entries name none.
TagTypeClass* TagTypeClass::From_Name(char const*) {
    STAND_IN("TagTypeClass::From_Name");
    return nullptr;
}

// The team takes only what reinforcements set; its script and strength wait for the teams.
TeamClass::TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare)
    : Class(type), House(house), Spare(spare) {
    STAND_IN("TeamClass::TeamClass");
    Teams.Add(this);
}

TeamClass::~TeamClass() {
    Teams.Delete(this);
    // Members may have gone before their team without telling it: only the live ones are asked.
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || !techno->Is_Foot_Kind()) continue;
        FootClass* const foot = static_cast<FootClass*>(techno);
        if (foot->Team == this) foot->Team = nullptr;
    }
}

DynamicVectorClass<EventHouseRecord> EventHouseRecords;

namespace {

EventHouseRecord const* Event_House_Record(HouseClass const* house) {
    for (int i = 0; i < EventHouseRecords.Count(); i++)
        if (EventHouseRecords[i].House == house) return &EventHouseRecords[i];
    return nullptr;
}

} // namespace

bool Event_House_Captured(HouseClass const* house) {
    STAND_IN("HouseClass: building-captured mark");
    EventHouseRecord const* record = Event_House_Record(house);
    return record != nullptr && record->Captured;
}

bool Event_House_Evacuated(HouseClass const* house) {
    STAND_IN("HouseClass: civilians-evacuated mark");
    EventHouseRecord const* record = Event_House_Record(house);
    return record != nullptr && record->Evacuated;
}

int Event_House_Naval_Units(HouseClass const* house) {
    STAND_IN("HouseClass: naval unit count");
    EventHouseRecord const* record = Event_House_Record(house);
    return record != nullptr ? record->NavalUnits : 0;
}

HouseClass* TriggerClass::Get_House() const {
    STAND_IN("TriggerClass::Get_House");
    if (Class == nullptr || Class->House == nullptr) return nullptr;
    return Trigger_House_From_Type(int(Class->House->CountryIndex));
}

// No tag type exists before the tags do: an action's tag type name makes none.
TagTypeClass* TagTypeClass::Find_Or_Make(char const*) {
    STAND_IN("TagTypeClass::Find_Or_Make");
    return nullptr;
}

char const* TagTypeClass::ID_Name() const {
    STAND_IN("TagTypeClass::ID_Name");
    return "<none>";
}

int TagTypeClass::Fetch_ID() const {
    STAND_IN("TagTypeClass::Fetch_ID");
    return 0;
}
