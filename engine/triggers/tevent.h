// Trigger events: one condition of a trigger type, its [Events] fields, the test that says
// whether a spring meets it, and the tables of what each event number needs and where it hooks.
#pragma once

#include <initializer_list>

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class HouseClass;
class ObjectClass;
class TeamTypeClass;

// The event numbers; an [Events] line may hold any number, which the test then meets always.
enum TEventType : int {
    TEVENT_NONE = 0,
    TEVENT_ENTERED_BY = 1,
    TEVENT_OBJECT_SIGNAL,
    TEVENT_BUILDING_CAPTURED,
    TEVENT_DISCOVERED,
    TEVENT_HOUSE_DISCOVERED,
    TEVENT_ATTACKED,
    TEVENT_DESTROYED,
    TEVENT_ANY,
    TEVENT_ALL_UNITS_DESTROYED,
    TEVENT_ALL_BUILDINGS_DESTROYED,
    TEVENT_ALL_DESTROYED,
    TEVENT_CREDITS_AT_LEAST,
    TEVENT_ELAPSED_TIME,
    TEVENT_MISSION_TIMER_EXPIRED,
    TEVENT_BUILDINGS_LOST,
    TEVENT_UNITS_LOST,
    TEVENT_NO_FACTORIES,
    TEVENT_CIVILIANS_EVACUATED,
    TEVENT_BUILT_BUILDING_TYPE,
    TEVENT_BUILT_VEHICLE_TYPE,
    TEVENT_BUILT_INFANTRY_TYPE,
    TEVENT_BUILT_AIRCRAFT_TYPE,
    TEVENT_TEAM_LEAVES_MAP,
    TEVENT_ENTERS_ZONE,
    TEVENT_CROSSES_HORIZONTAL_LINE,
    TEVENT_CROSSES_VERTICAL_LINE,
    TEVENT_GLOBAL_SET,
    TEVENT_GLOBAL_CLEAR,
    TEVENT_DESTROYED_BY_ANYTHING,
    TEVENT_LOW_POWER,
    TEVENT_BRIDGE_DESTROYED,
    TEVENT_BUILDING_EXISTS,
    TEVENT_SELECTED,
    TEVENT_NEAR_WAYPOINT,
    TEVENT_SPOTLIGHT_CAUGHT,
    TEVENT_LOCAL_SET,
    TEVENT_LOCAL_CLEAR,
    TEVENT_FIRST_DAMAGED_IN_COMBAT,
    TEVENT_HALF_HEALTH_IN_COMBAT,
    TEVENT_RED_HEALTH_IN_COMBAT,
    TEVENT_FIRST_DAMAGED,
    TEVENT_HALF_HEALTH,
    TEVENT_RED_HEALTH,
    TEVENT_ATTACKED_BY_HOUSE,
    TEVENT_AMBIENT_LIGHT_AT_MOST,
    TEVENT_AMBIENT_LIGHT_AT_LEAST,
    TEVENT_ELAPSED_SCENARIO_TIME,
    TEVENT_DESTROYED_OR_REMOVED,
    TEVENT_PICKED_UP_CRATE,
    TEVENT_CRATE_PICKED_UP,
    TEVENT_RANDOM_DELAY,
    TEVENT_CREDITS_AT_MOST,
    TEVENT_ENTERED_BY_AGENT_OF_HOUSE,
    TEVENT_ENTERED_BY_AGENT_AS_INFANTRY,
    TEVENT_ALL_NAVAL_UNITS_DESTROYED,
    TEVENT_ALL_LAND_UNITS_DESTROYED,
    TEVENT_BUILDING_DOES_NOT_EXIST,
    TEVENT_FULL_POWER,
    TEVENT_ENTERED_OR_OVERFLOWN_BY,
    TEVENT_TECHNO_TYPE_EXISTS,
    TEVENT_TECHNO_TYPE_ABSENT,
#if TV2_EDITION_QM
    TEVENT_COUNT = 62,
#else
    TEVENT_COUNT = 58,
#endif
};

// Where a trigger carrying an event or an action can be hooked in.
enum AttachType : int {
    ATTACHES_NONE = 0,
    ATTACHES_CELL = 1,
    ATTACHES_OBJECT = 2,
    ATTACHES_MAP = 4,
    ATTACHES_HOUSE = 8,
    ATTACHES_LOGIC = 16,
};

// What an event's (or an action's) data field holds.
enum NeedType : int {
    NEED_NONE = 0,
    NEED_INFANTRY = 5,
    NEED_UNIT = 6,
    NEED_AIRCRAFT = 7,
    NEED_STRUCTURE = 8,
    NEED_WAYPOINT = 9,
    NEED_NUMBER = 10,
    NEED_TEAM = 12,
    NEED_HOUSE = 13,
    NEED_GLOBAL = 22,
    NEED_LOCAL = 29,
    NEED_NUMBER_AND_TECHNO = 43,
};

// A set of event or action numbers, 0 to 191, asked in one step.
class TriggerNumberSet {
public:
    constexpr TriggerNumberSet(std::initializer_list<int> numbers) : Words{} {
        for (int number : numbers)
            if (number >= 0 && number < 192) Words[number / 64] |= 1ull << (number % 64);
    }
    constexpr bool Has(int number) const {
        return number >= 0 && number < 192 && ((Words[number / 64] >> (number % 64)) & 1) != 0;
    }

private:
    unsigned long long Words[3];
};

NeedType Event_Needs(TEventType event);
int Attaches_To(TEventType event);

class TEventClass : public AbstractClass {
public:
    TEventClass();
    TEventClass(NoInitClass const& noinit);
    ~TEventClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;

    // The test: the number the tag was sprung with, the trigger's house, the carrier, the
    // trigger's timer, the occurrence flag it sets and the techno that caused the spring.
    bool operator()(TEventType event, HouseClass const* house, ObjectClass const* object,
                    CDTimerClass<FrameTimerClass>& timer, bool& occurred, TechnoClass* source);

    // Reads the fields that follow in the line being split, `rest` moving past them; false,
    // with nothing read, when the line holds no number field for the event.
    bool Read_INI(char*& rest);
    // Appends the event's fields to the text, which holds at least `size` bytes, and answers
    // false when they did not all fit (the text keeps what fit).
    bool Build_INI_Entry(char* text, int size) const;

    bool Is_Time_Based() const;
    bool Is_To_Flag_As_Tripped() const;
#if TV2_EDITION_QM
    HouseClass* Get_Event_House() const {
        return EventHouse;
    }
    void Set_Event_House(HouseClass* house) {
        EventHouse = house;
    }
#endif

    enum { TYPE_NAME_SIZE = 25 };

    int HeapIndex;
    TEventClass* Next;
    TEventType Event;
    TeamTypeClass* TeamType;
    int Data;
#if TV2_EDITION_QM
    char TypeName[TYPE_NAME_SIZE];
    HouseClass* EventHouse;
#endif
};

// Non-zero while a trigger type deletes its own chains: nothing but the dying type and the chain
// itself holds its events and actions, so they leave without telling every listener. Two or more
// while every trigger type dies, once all events and actions have left their lists.
extern int TriggerChainsLeaving;

extern GUID CLSID_EventClass;
extern DynamicVectorClass<TEventClass*> Events;

TV2_ORIGINAL_NAME(TEventClass, "TEventClass");
