// Stand-ins of the teams and of the house records the events read, until they are built: no
// team exists.
#include "foundation/standin.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "foundation/timer.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "triggers/tagtype.h"
#include "triggers/tevent.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "houses/houstype.h"
#include "techno/foot.h"
#include "techno/techno.h"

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

// The tests' bare teams have no type and say it themselves.
bool TeamClass::Is_Base_Defense() const {
    STAND_IN("TeamClass::Is_Base_Defense");
    return Class != nullptr ? Class->IsBaseDefense : BaseDefense;
}

DynamicVectorClass<int> TeamFlashCalls;

// No member blinks yet; the call is only noted.
void TeamClass::Flash(int count) {
    STAND_IN("TeamClass::Flash");
    TeamFlashCalls.Add(count);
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

// The team takes only what reinforcements set; its script and strength wait for the teams.
TeamClass::TeamClass(TeamTypeClass const* type, HouseClass* house, void* spare)
    : Class(type), House(house), Spare(spare) {
    STAND_IN("TeamClass::TeamClass");
    CreationFrame = Frame;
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

