// Trigger events: their records and [Events] fields, the per-number tables and the event test.
#include "triggers/tevent.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/object.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigline.h"

// Keeps the conditions of triggers and decides whether one is met. Read_INI fills an event from
// text and Build_INI_Entry writes it back, while the row table and the number lists tell what each
// number needs, where it hooks and how it is tested. The call operator first answers the
// conditions that depend on timers, variables or the scenario. It then turns away an occurrence
// that is not the one reported, and last puts what is left to House_Tests and Named_House_Tests.
// Events are chained through Next and listed in Events and two trackers, which construction joins
// and destruction leaves.
DynamicVectorClass<TEventClass*> Events;
// Read by the destructor. At 0 a dying event is announced to all holders and leaves the lists; at
// 1 it only leaves the lists; from 2 on it does neither, so whoever raises the count that far must
// have emptied the lists first.
int TriggerChainsLeaving = 0;

namespace tevent_steps {
using trigger_line::Appended;
using trigger_line::Copy_Name;
using trigger_line::Number;

// What each number needs and where it hooks, by number.
struct EventRow {
    unsigned char Needs;
    unsigned char Attaches;
};

constexpr unsigned char C = ATTACHES_CELL, O = ATTACHES_OBJECT, M = ATTACHES_MAP, H = ATTACHES_HOUSE,
                        L = ATTACHES_LOGIC;

// The position is the event number, three to a line: the ninth line holds 24, 25 and 26. A row
// added or dropped in the middle shifts every number after it, and TEVENT_COUNT must not exceed
// the 62 rows, since Known is the only bound checked before a read.
constexpr EventRow Rows[62] = {
    {0, C | O},  {13, C | O}, {0, O},
    {13, H},     {0, C | O},  {13, H},
    {0, O},      {0, O},      {0, C | O | M | H | L},
    {13, H},     {13, H},     {13, H},
    {10, H},     {10, L},     {0, L},
    {10, H},     {10, H},     {0, H},
    {0, H},      {8, H},      {6, H},
    {5, H},      {7, H},      {12, L},
    {13, C | M}, {13, C},     {13, C},
    {22, L},     {22, L},     {0, O},
    {13, H},     {0, C},      {8, H},
    {0, O},      {9, O},      {0, O},
    {29, L},     {29, L},     {0, O},
    {0, O},      {0, O},      {0, O},
    {0, O},      {0, O},      {13, O},
    {10, L},     {10, L},     {10, L},
    {0, O},      {0, O},      {0, L},
    {10, L},     {10, H},     {13, C},
    {5, C},      {13, H},     {13, H},
    {8, H},      {13, H},     {13, C},
    {43, L},     {43, L},
};

bool Known(int event) {
    return event >= 0 && event < TEVENT_COUNT;
}

// Owner check of events 1, 24, 25, 26 and 59.
bool Owner_Check(TEventClass& event, ObjectClass const* object, bool& occurred) {
    bool met = false;
    // Data -1 accepts any owner, so an object of whatever house is enough.
    if (event.Data == -1) {
        met = object != nullptr;
    } else {
        if (object == nullptr || House_From_HousesType(HousesType(event.Data)) == nullptr) return false;
        met = int(object->Owner()) == event.Data;
    }
    // Both branches leave met false without an object, so the object can be used below without
    // another null check. The flag is only ever raised here; a failed check leaves an earlier true
    // in place.
    if (met) {
        occurred = true;
#if TV2_EDITION_QM
        event.EventHouse = object->Owner_HouseClass();
#endif
    }
    return met;
}

// Whether two coordinates lie less than `reach` leptons apart, in whole numbers: the square root
// of the tables rounds a distance just beyond the reach down into it.
bool Within(Coord const& a, Coord const& b, long long reach) {
    // Widened before subtracting, so neither the differences nor their squares are cut to int.
    // With a reach of 1281 the limit is 1640961: offsets of 1280 and 50 give 1640900 and pass,
    // 1280 and 51 give 1641001 and fail. A distance equal to the reach fails too.
    long long const dx = (long long)a.X - b.X;
    long long const dy = (long long)a.Y - b.Y;
    long long const dz = (long long)a.Z - b.Z;
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

// Events 60 and 61: the techno type of the exact name, walked from the last type.
TechnoTypeClass const* Named_Techno_Type(char const* name) {
    for (int i = TechnoTypes.Count() - 1; i >= 0; i--) {
        TechnoTypeClass const* type = TechnoTypes[i];
        if (type != nullptr && std::strcmp(type->IDName, name) == 0) return type;
    }
    return nullptr;
}

// Buildings in limbo do not count, so a house whose only factory is off the map has none.
bool Has_Factory_On_Map(HouseClass const& house) {
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* building = house.Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Class == nullptr) continue;
        if (building->Class->Factory != RTTI_NONE) return true;
    }
    return false;
}

// The house's buildings of the type index on the map; an index no building type has counts none
// (the counter would grow to any index it is asked).
int Active_Buildings(HouseClass const& house, int type) {
    if (type < 0 || type >= BuildingTypes.Count()) return 0;
    return house.Counters[HouseClass::COUNTER_ACTIVE + 0].Value(type);
}

// The kind is an offset from COUNTER_ACTIVE: Active_Buildings reads offset 0, No_Units asks for 1
// and 2. The order of the counters in the house must match these offsets.
int Active_Count(HouseClass const& house, int kind) {
    return house.Counters[HouseClass::COUNTER_ACTIVE + kind].Total();
}

// The house tests of step 4; true when the event may still be met.
bool House_Tests(TEventClass& event, HouseClass const& house, bool& occurred) {
    int const data = event.Data;
    // True here means only that nothing speaks against the event; numbers without a case pass on
    // to the next tests. The limits are inclusive: with Data 5000, a house holding exactly 5000
    // meets both credit events.
    switch (event.Event) {
    case TEVENT_CREDITS_AT_LEAST:
        return house.Available_Money() >= data;
    case TEVENT_CREDITS_AT_MOST:
        return house.Available_Money() <= data;
    case TEVENT_BUILDINGS_LOST:
        return house.BuildingsLost >= data;
    case TEVENT_UNITS_LOST:
        return house.UnitsLost >= data;
    case TEVENT_NO_FACTORIES:
        return !Has_Factory_On_Map(house);
    case TEVENT_CIVILIANS_EVACUATED:
        return house.EventFlag;
    case TEVENT_BUILT_BUILDING_TYPE:
    case TEVENT_BUILT_VEHICLE_TYPE:
    case TEVENT_BUILT_INFANTRY_TYPE:
    case TEVENT_BUILT_AIRCRAFT_TYPE: {
        // One last-built index is kept for each of the four kinds, and the index is compared with
        // Data inside its own kind. The same number therefore means a different type for each of
        // these events.
        int const built = event.Event == TEVENT_BUILT_BUILDING_TYPE   ? house.JustBuiltBuilding
                          : event.Event == TEVENT_BUILT_VEHICLE_TYPE  ? house.JustBuiltUnit
                          : event.Event == TEVENT_BUILT_INFANTRY_TYPE ? house.JustBuiltInfantry
                                                                      : house.JustBuiltAircraft;
        if (built != data) return false;
        occurred = true;
        return true;
    }
    case TEVENT_TEAM_LEAVES_MAP:
        // Only a team of the event's own type that has left with its last member.
        for (int i = 0; i < Teams.Count(); i++) {
            TeamClass const* const team = Teams[i];
            // A team that still has a member, or lost its last one without leaving the map, does
            // not count.
            if (team == nullptr || team->Class != event.TeamType || team->Member != nullptr ||
                !team->IsLeavingMap)
                continue;
            occurred = true;
            return true;
        }
        return false;
    case TEVENT_BUILDING_EXISTS:
        if (Active_Buildings(house, data) < 1) return false;
        occurred = true;
        return true;
    case TEVENT_BUILDING_DOES_NOT_EXIST:
        // An index outside the building types counts as zero, so it meets this event and fails the
        // opposite one.
        if (Active_Buildings(house, data) > 0) return false;
        occurred = true;
        return true;
    default:
        return true;
    }
}

bool No_Units(HouseClass const& house) {
#if TV2_EDITION_QM
    return Active_Count(house, 1) == 0 && Active_Count(house, 2) == 0;
#else
    // This edition reads the house's own unit and infantry totals, where the other sums the active
    // counters.
    return house.UnitCount <= 0 && house.InfantryCount <= 0;
#endif
}

// The tests of step 5 on the house the data names.
bool Named_House_Tests(TEventClass const& event) {
    HouseClass const* const named = House_From_HousesType(HousesType(event.Data));
    // Data is a house only for some events, so finding none must not fail the rest. For a credits
    // event the number is an amount, and it passes either here or, if it happens to match a house,
    // through the default case.
    if (named == nullptr) return true;
    switch (event.Event) {
    case TEVENT_BUILDING_CAPTURED:
        return named->IsCellEntered;
    case TEVENT_HOUSE_DISCOVERED:
        return named->IsDiscovered;
    case TEVENT_ALL_UNITS_DESTROYED:
        return No_Units(*named);
    case TEVENT_ALL_BUILDINGS_DESTROYED:
        return named->BuildingCount <= 0;
    case TEVENT_ALL_DESTROYED:
        return named->BuildingCount <= 0 && No_Units(*named);
    case TEVENT_LOW_POWER:
        return named->Power_Fraction() < 1.0;
#if TV2_EDITION_QM
    case TEVENT_FULL_POWER:
        return named->Power_Fraction() >= 1.0;
#endif
    case TEVENT_ALL_NAVAL_UNITS_DESTROYED:
        return named->NavalUnitCount <= 0;
    case TEVENT_ALL_LAND_UNITS_DESTROYED:
        // Naval units are included in UnitCount and are taken out first: 12 units of which 12 are
        // naval leave 0, and the event is met once the infantry is gone too.
        return named->UnitCount - named->NavalUnitCount <= 0 && named->InfantryCount <= 0;
    default:
        return true;
    }
}

// Numbers that can be met only at the moment they are reported; the others are states that may be
// tested at any call. Each case of the second switch in the call operator must be listed here, or
// it is never reached.
bool Is_Occurrence(int event) {
    if (TV2_EDITION_QM && event == 59) return true;
    static constexpr TriggerNumberSet occurrences = {1,  2,  3,  4,  6,  7,  18, 23, 24, 25, 26,
                                                     29, 31, 33, 34, 35, 48, 49, 50, 53, 54};
    return occurrences.Has(event) || (event >= 38 && event <= 44);
}

} // namespace tevent_steps

NeedType Event_Needs(TEventType event) {
    // Number 0 needs nothing whatever its row says, while Attaches_To below does read row 0.
    if (event < 1 || !tevent_steps::Known(event)) return NEED_NONE;
    return NeedType(tevent_steps::Rows[event].Needs);
}

int Attaches_To(TEventType event) {
    if (!tevent_steps::Known(event)) return ATTACHES_NONE;
    return tevent_steps::Rows[event].Attaches;
}

TEventClass::TEventClass()
    : AbstractClass(), HeapIndex(-1), Next(nullptr), Event(TEVENT_NONE), TeamType(nullptr), Data(0)
#if TV2_EDITION_QM
      ,
      TypeName(), EventHouse(nullptr)
#endif
{
    Create_ID();
    // A scenario makes thousands: the lists double as they grow.
    Events.Add_Read(this);
    // The index is taken only if the new event really is the last entry: after three others it is
    // 3. If the list did not take it, the index stays -1.
    HeapIndex = Events.Count() > 0 && Events[Events.Count() - 1] == this ? Events.Count() - 1 : -1;
    EventActionPtrTracker.Add_Read(this);
    AbstractTypePtrTracker.Add_Read(this);
}

// Unlike the default constructor, it takes no ID and joins no list here.
TEventClass::TEventClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

TEventClass::~TEventClass() {
    // The announcement comes while the event is still whole and listed, because Detach in a
    // neighbour reads the dying event's Next.
    if (TriggerChainsLeaving == 0) Detach_This_From_All(this, true);
    // All of them dying at once have left the lists already.
    if (TriggerChainsLeaving < 2) {
        Leave_List(EventActionPtrTracker, static_cast<AbstractClass const*>(this));
        Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
        Leave_List(Events, this);
    }
}

HRESULT TEventClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_EventClass);
}

RTTIType TEventClass::Fetch_RTTI() const {
    return RTTI_EVENT;
}

int TEventClass::Fetch_Object_Size() const {
    return int(sizeof(TEventClass));
}

int TEventClass::Fetch_Heap_ID() const {
    return Events.ID(const_cast<TEventClass*>(this));
}

void TEventClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // Linked objects enter by their ID, since their addresses differ from one run to the next.
    if (Next != nullptr) crc(Next->Fetch_ID());
    crc(int(Event));
    if (TeamType != nullptr) crc(static_cast<AbstractClass const*>(TeamType)->Fetch_ID());
    crc(Data);
}

void TEventClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    // Closes the gap in the chain: when B of A, B, C dies, A goes on to C. Dropping the link to
    // null instead would lose C and all after it.
    if (Next != nullptr && thing == Next) Next = Next->Next;
    if (TeamType != nullptr && thing == static_cast<AbstractClass const*>(TeamType)) TeamType = nullptr;
#if TV2_EDITION_QM
    if (EventHouse != nullptr && thing == static_cast<AbstractClass const*>(EventHouse)) EventHouse = nullptr;
#endif
}

HRESULT TEventClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TEventClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The loaded pointers still hold the addresses of the saved game and must not be followed
    // until they have been remapped.
    Swizzle_Saved(this, Next);
    Swizzle_Saved(this, TeamType);
#if TV2_EDITION_QM
    Swizzle_Saved(this, EventHouse);
#endif
    return scope.Keep(S_OK);
}

// Takes one event off the text and leaves rest at what follows, so repeated calls read a whole
// chain. The second field, not the event number, picks the layout: "13,0,600" gives event 13 with
// Data 600. An unknown kind still uses up three fields and leaves Data 0.
bool TEventClass::Read_INI(char*& rest) {
    char const* const number = INI_Token(rest);
    if (number == nullptr) return false;
    Data = 0;
    Event = TEventType(tevent_steps::Number(number));
    int const kind = tevent_steps::Number(INI_Token(rest));
    char const* const data = INI_Token(rest);
    switch (kind) {
    case 0:
        Data = tevent_steps::Number(data);
        break;
    case 1:
        TeamType = TeamTypeClass::From_Name(data);
        break;
#if TV2_EDITION_QM
    case 2:
        Data = tevent_steps::Number(data);
        tevent_steps::Copy_Name(TypeName, sizeof TypeName, INI_Token(rest));
        break;
#endif
    default:
        break;
    }
    return true;
}

bool TEventClass::Build_INI_Entry(char* text, int size) const {
    // A team type decides the form before the event number does; Data is then not written.
    if (TeamType != nullptr)
        return tevent_steps::Appended(text, size, "%d,%d,%s", int(Event), 1, TeamType->IDName);
#if TV2_EDITION_QM
    if (Event_Needs(Event) == NEED_NUMBER_AND_TECHNO)
        return tevent_steps::Appended(text, size, "%d,%d,%d,%s", int(Event), 2, Data,
                                      TypeName[0] != '\0' ? TypeName : "<none>");
#endif
    return tevent_steps::Appended(text, size, "%d,%d,%d", int(Event), 0, Data);
}

// Goes by number, not by any timer: these are the numbers of Is_Occurrence plus 19 to 22. The two
// lists are kept apart, so a number added to one has to be considered for the other.
bool TEventClass::Is_Time_Based() const {
    static constexpr TriggerNumberSet timed = {1, 2, 3, 4, 6, 7, 29, 31, 33, 34, 35, 48, 49, 50, 53, 54};
    if (TV2_EDITION_QM && Event == 59) return true;
    return timed.Has(Event) || (Event >= 18 && Event <= 26) || (Event >= 38 && Event <= 44);
}

bool TEventClass::Is_To_Flag_As_Tripped() const {
    if (TV2_EDITION_QM && (Event == 31 || Event == 59)) return false;
    static constexpr TriggerNumberSet untripped = {1, 6, 44};
    return !untripped.Has(Event);
}

// The argument event is what has just been reported, the member Event what this condition waits
// for. The flag occurred is set but never cleared here, so the caller has to start it at false.
bool TEventClass::operator()(TEventType event, HouseClass const* house, ObjectClass const* object,
                             CDTimerClass<FrameTimerClass>& timer, bool& occurred, TechnoClass* source) {
    using namespace tevent_steps;
    if (Event == TEVENT_NONE) return false;
    if (Known(Event)) {
        switch (Event) {
        case TEVENT_ELAPSED_TIME:
        case TEVENT_RANDOM_DELAY:
            return timer.Value() == 0;
        case TEVENT_MISSION_TIMER_EXPIRED:
            // A mission timer that is not running has not expired, even if its value is 0.
            return Scen != nullptr && Scen->MissionTimer.Is_Active() && Scen->MissionTimer.Value() == 0;
        case TEVENT_GLOBAL_SET:
        case TEVENT_GLOBAL_CLEAR: {
            // Starts false so that a variable that cannot be fetched reads as clear.
            bool value = false;
            if (Scen != nullptr) Scen->Fetch_Global_Value(Data, value);
            return Event == TEVENT_GLOBAL_SET ? value : !value;
        }
        case TEVENT_LOCAL_SET:
        case TEVENT_LOCAL_CLEAR: {
            bool value = false;
            if (Scen != nullptr) Scen->Fetch_Local_Value(Data, value);
            return Event == TEVENT_LOCAL_SET ? value : !value;
        }
        case TEVENT_AMBIENT_LIGHT_AT_MOST:
            return Scen != nullptr && Scen->AmbientCurrent <= Data;
        case TEVENT_AMBIENT_LIGHT_AT_LEAST:
            return Scen != nullptr && Scen->AmbientCurrent >= Data;
        case TEVENT_ELAPSED_SCENARIO_TIME:
            // Whole division by 15 frames: Data 10 is met from frame 150, as frame 149 still gives
            // 9.
            return Frame / 15 >= Data;
#if TV2_EDITION_QM
        case TEVENT_TECHNO_TYPE_EXISTS:
        case TEVENT_TECHNO_TYPE_ABSENT: {
            TechnoTypeClass const* const type = Named_Techno_Type(TypeName);
            // An unknown name meets neither event, not even the one for absence.
            if (type == nullptr) return false;
            if (Event == TEVENT_TECHNO_TYPE_EXISTS) {
                int count = 0;
                for (int i = Technos.Count() - 1; i >= 0; i--) {
                    TechnoClass const* techno = Technos[i];
                    if (techno != nullptr && techno->Techno_Type_Class() == type) count++;
                    if (count >= Data) return true;
                }
                return false;
            }
            for (int i = Technos.Count() - 1; i >= 0; i--) {
                TechnoClass const* techno = Technos[i];
                if (techno != nullptr && techno->Techno_Type_Class() == type) return false;
            }
            return true;
        }
#endif
        default:
            break;
        }

        if (Is_Occurrence(Event)) {
            // No occurrence is met while Debug_Map is on.
            if (event != Event || Debug_Map) return false;
            switch (Event) {
            case TEVENT_ENTERED_BY:
            case TEVENT_ENTERS_ZONE:
            case TEVENT_CROSSES_HORIZONTAL_LINE:
            case TEVENT_CROSSES_VERTICAL_LINE:
#if TV2_EDITION_QM
            case TEVENT_ENTERED_OR_OVERFLOWN_BY:
#endif
                return Owner_Check(*this, object, occurred);
            case TEVENT_NEAR_WAYPOINT:
                // Sprung without an object there is nothing near the waypoint; a number outside the
                // waypoint table names no place.
                if (object == nullptr || Scen == nullptr || Data < 0 || Data >= ScenarioClass::WAYPOINT_COUNT)
                    return false;
                // The comparison is strict, so 1280 leptons is near and 1281 is not.
                return Within(object->Center_Coord(), Scen->Get_Waypoint_Coord(Data), 1281);
            case TEVENT_ATTACKED_BY_HOUSE:
                if (source == nullptr || int(source->Owner()) != Data) return false;
                // The right attacker alone does not settle it; the house tests below still run.
                break;
            case TEVENT_ENTERED_BY_AGENT_OF_HOUSE: {
                if (object == nullptr || Data == -1 || House_From_HousesType(HousesType(Data)) == nullptr)
                    return false;
                HouseClass const* const disguise = object->GetDisguiseHouse(false);
                if (disguise == nullptr || disguise->ID != Data) return false;
                occurred = true;
                return true;
            }
            case TEVENT_ENTERED_BY_AGENT_AS_INFANTRY: {
                if (object == nullptr || Data == -1) return false;
                ObjectTypeClass const* const disguise = object->GetDisguise(false);
                if (disguise == nullptr || disguise->Fetch_RTTI() != RTTI_INFANTRYTYPE) return false;
                if (disguise->Fetch_Heap_ID() != Data) return false;
                occurred = true;
                return true;
            }
            default:
                break;
            }
        }
    }

    // Without a house these tests are skipped, so credits, losses and built types are checked only
    // when the caller passes one.
    if (house != nullptr && !House_Tests(*this, *house, occurred)) return false;
    return Named_House_Tests(*this);
}
