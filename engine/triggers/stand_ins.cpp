// Stand-ins of the house records the events read, until they are built.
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

// Answers two questions of the trigger events about a house, whether it is marked captured or
// evacuated, from EventHouseRecords, a list searched by house address; a house with no record gets
// false for both.
DynamicVectorClass<EventHouseRecord> EventHouseRecords;

namespace {

// The result points into the list itself, so use it before the list changes; the first record of a
// house counts.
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
