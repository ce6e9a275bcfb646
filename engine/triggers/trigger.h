// Live triggers: the running state of one trigger type in a game (enabled, which events are met,
// the timer of its timed events), asked by its tag whether to spring and then made to spring.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"
#include "triggers/tevent.h"

class HouseClass;
class ObjectClass;
class TechnoClass;
class TriggerTypeClass;

class TriggerClass : public AbstractClass {
public:
    // A live trigger of the type; the class factory makes one of no type, which never springs.
    explicit TriggerClass(TriggerTypeClass* type = nullptr);
    TriggerClass(NoInitClass const& noinit);
    ~TriggerClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // Whether every event of the chain is met (tested, or tripped before) for the event that
    // happened; `forced` skips the tests, `reset` starts the occurrence flag and restarts the
    // timed events once the trigger is to spring.
    bool Should_Spring(TEventType event, ObjectClass* object = nullptr, bool forced = false, bool reset = false,
                       TechnoClass* source = nullptr);
    // Performs every action of the type; the OR of their results, false when none ran.
    bool Spring(ObjectClass* object = nullptr, Cell const& cell = CELL_NONE);
    void Enable();
    void Disable();
    // The timer of events 13 and 51 starts again and their tripped bits clear; the last timed
    // event of the chain sets the timer.
    void Reset_All_Timed_Events();
    // This trigger and those after it in its tag's list restart their timed events when their
    // type has an event on that global (local) variable.
    void Reset_Global_Linked_Timed_Events(int index);
    void Reset_Local_Linked_Timed_Events(int index);
    // The tripped bit of a chain position; positions from 32 on share bit (position mod 32).
    bool Is_Event_Tripped(int position) const;
    void Flag_Event_Tripped(int position);
    void Flag_Event_Untripped(int position);
#if TV2_EDITION_QM
    // The house the last met event that names one named.
    HouseClass* Get_House() const { return House; }
    void Set_House(HouseClass* house) { House = house; }
#endif
    void Mark_To_Delete();
    bool Is_Marked_To_Delete() const { return IsToDelete; }
    bool Is_Cross_Horizontal() const;
    bool Is_Cross_Vertical() const;
    bool Is_Enters_Zone() const;
    bool Is_Allow_Win() const;
    bool Is_Linked_To_Global(int index) const;
    bool Is_Linked_To_Local(int index) const;

    // The house of the type's country, null for none or one not in play.
    HouseClass* Type_House() const;

    // The first live trigger of the type in Triggers, else a new one; null for no type.
    static TriggerClass* Find_Or_Make(TriggerTypeClass* type);

    TriggerTypeClass* Class;
    TriggerClass* Next;
#if TV2_EDITION_QM
    HouseClass* House;
#endif
    bool IsToDelete;
    CDTimerClass<FrameTimerClass> Timer;
    unsigned EventsTripped;
    bool IsEnabled;
};

TriggerClass* Find_Or_Make(TriggerTypeClass* type);

TV2_ORIGINAL_NAME(TriggerClass, "TriggerClass");
