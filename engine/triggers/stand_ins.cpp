// Stand-ins of the teams' map-edge and base-defence questions and of the house records the
// events read, until they are built.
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

// No script runs, so the relaxed stray of the script's gathering steps never applies.
void TeamClass::Scan_Limit() {
    STAND_IN("TeamClass::Scan_Limit");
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

