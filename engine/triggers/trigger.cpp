// Live triggers: construction with the difficulty switch, the spring test with its tripped bits
// and timed events, springing, the linked resets, detaching, checksum and saves.
#include "triggers/trigger.h"

#include "files/crc.h"
#include "foundation/globals.h"
#include "game/register_classes.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "triggers/taction.h"
#include "triggers/trigtype.h"

namespace trigger_steps {

// Seconds of 15 frames; a delay from a loaded game too long for the timer saturates.
int Frames_Of(long long seconds) {
    // The product is taken in 64 bits so that it cannot wrap: 200000000 seconds make 3000000000
    // frames, which come back as 2147483647.
    long long const frames = seconds * 15;
    if (frames > 2147483647LL) return 2147483647;
    return frames < -2147483647LL - 1 ? int(-2147483647 - 1) : int(frames);
}

// Walks a chain of events or actions with a bound, so that a chain that loops still ends.
template <class T, class Step> void Walk(T* first, int bound, Step step) {
    // Positions count from 0 along the chain. Resetting and testing both number events through
    // this walk, so a tripped bit means the same event in each.
    int position = 0;
    for (T* at = first; at != nullptr && bound-- > 0; at = at->Next) step(*at, position++);
}

// Bit of a chain position; positions from 32 on share the bits, without a shift of 32 or more.
unsigned Bit_Of(int position) {
    // Position 33 gives bit 1, the same as position 1.
    return 1u << (unsigned(position) % 32u);
}

} // namespace trigger_steps

TriggerClass::TriggerClass(TriggerTypeClass* type)
    : AbstractClass(), Class(type), Next(nullptr),
#if TV2_EDITION_QM
      House(nullptr),
#endif
      IsToDelete(false), Timer(), EventsTripped(0), IsEnabled(true) {
    Create_ID();
    Timer = 0;
    AbstractTypePtrTracker.Add_Read(this);
    TriggerPtrTracker.Add_Read(this);
    Triggers.Add_Read(this);
    // Needs Class, the timer and the tripped bits already set, since it walks the type's events
    // and writes to both.
    Reset_All_Timed_Events();
    if (Class != nullptr) {
        // A type that is switched off stays off at every difficulty. Otherwise the flag for
        // difficulty 0, 1 or 2 decides, and another value leaves the trigger enabled.
        if (!Class->IsEnabled) {
            IsEnabled = false;
        } else if (Scen != nullptr) {
            switch (Scen->Difficulty) {
            case 0:
                IsEnabled = Class->IsEasy;
                break;
            case 1:
                IsEnabled = Class->IsNormal;
                break;
            case 2:
                IsEnabled = Class->IsHard;
                break;
            default:
                break;
            }
        }
    }
}

// Unlike the constructor above, this gives no value to Class, Next, the flags or the tripped bits,
// and joins no list.
TriggerClass::TriggerClass(NoInitClass const& noinit) : AbstractClass(noinit), Timer(noinit) {}

TriggerClass::~TriggerClass() {
    // Listeners are told first, while the fields are intact and the trigger is still listed.
    // Leaving ObjectsToDelete as well drops the entry Mark_To_Delete may have made, so no list
    // keeps a dead pointer.
    Detach_This_From_All(this, true);
    Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(this));
    Leave_List(Triggers, this);
    Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(TriggerPtrTracker, static_cast<AbstractClass const*>(this));
    ObjectsLeaving::Gone(this);
}

HRESULT TriggerClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TriggerClass);
}

RTTIType TriggerClass::Fetch_RTTI() const {
    return RTTI_TRIGGER;
}

int TriggerClass::Fetch_Object_Size() const {
    return int(sizeof(TriggerClass));
}

HouseClass* TriggerClass::Type_House() const {
    if (Class == nullptr || Class->House == nullptr) return nullptr;
    return House_From_HousesType(Class->House->CountryIndex);
}

void TriggerClass::Reset_All_Timed_Events() {
    if (Class == nullptr) return;
    trigger_steps::Walk(Class->FirstEvent, Events.Count() + 1, [this](TEventClass const& event, int position) {
        if (event.Event == TEVENT_ELAPSED_TIME) {
            Timer = trigger_steps::Frames_Of(event.Data);
            // With the bit left set, Should_Spring would count the event as met without looking at
            // the restarted timer.
            Flag_Event_Untripped(position);
        } else if (event.Event == TEVENT_RANDOM_DELAY) {
            // The delay is the draw plus half of Data, drawn anew at each reset. With Data 10 and
            // a draw of 4 it is 4 + 5 = 9 seconds, or 135 frames; without a scenario the draw
            // counts as 0, leaving 5 seconds.
            int const drawn = Scen != nullptr ? Scen->RandomNumber(0, event.Data) : 0;
            Timer = trigger_steps::Frames_Of(static_cast<long long>(drawn) + event.Data / 2);
            Flag_Event_Untripped(position);
        }
    });
}

bool TriggerClass::Should_Spring(TEventType event, ObjectClass* object, bool forced, bool reset,
                                 TechnoClass* source) {
    // Comes before the forced case, so forcing skips the event tests but cannot spring a disabled
    // or dying trigger.
    if (!IsEnabled || IsToDelete) return false;
    bool occurred = reset;
    if (!forced) {
        if (Class == nullptr) return false;
        HouseClass const* const house = Type_House();
        bool all_met = true;
        // The walk goes on after an unmet event, so that a timed event later in the chain can
        // still be flagged. A type with no events leaves all_met true and springs.
        trigger_steps::Walk(Class->FirstEvent, Events.Count() + 1, [&](TEventClass& test, int position) {
            // A tripped event is not tested again, so its test cannot touch the occurrence flag on
            // this pass.
            bool const met = Is_Event_Tripped(position) || test(event, house, object, Timer, occurred, source);
            if (!met) {
                all_met = false;
                return;
            }
#if TV2_EDITION_QM
            if (test.Get_Event_House() != nullptr) House = test.Get_Event_House();
#endif
            // Keeps a timed event met while the others are awaited. The occurrence flag is shared
            // by the whole walk, so one set by an earlier test, or by the caller's reset, counts
            // here too.
            if (occurred && test.Is_Time_Based() && test.Is_To_Flag_As_Tripped()) Flag_Event_Tripped(position);
        });
        // Leaving here keeps the tripped bits and the timer for the next call.
        if (!all_met) return false;
        reset = occurred;
    }
    // When forced, this is the caller's own value; otherwise it is also true when a test set the
    // occurrence flag.
    if (reset) Reset_All_Timed_Events();
    return true;
}

bool TriggerClass::Spring(ObjectClass* object, Cell const& cell) {
    if (!IsEnabled || IsToDelete || Class == nullptr || Class->FirstAction == nullptr) return false;
    HouseClass* const house = Type_House();
    bool result = false;
    trigger_steps::Walk(Class->FirstAction, Actions.Count() + 1, [&](TActionClass& action, int) {
        // Every action runs, whatever the earlier ones answered.
        if (action(house, object, this, cell)) result = true;
    });
    return result;
}

void TriggerClass::Enable() {
    IsEnabled = true;
    // Time spent disabled does not count: the timed events start over from their full delay.
    Reset_All_Timed_Events();
}

void TriggerClass::Disable() {
    IsEnabled = false;
}

void TriggerClass::Reset_Global_Linked_Timed_Events(int index) {
    // No more steps than there are live triggers, plus one, so a looping list still ends.
    int bound = Triggers.Count() + 1;
    for (TriggerClass* at = this; at != nullptr && bound-- > 0; at = at->Next)
        if (at->Class != nullptr && at->Class->Is_Linked_To_Global(index)) at->Reset_All_Timed_Events();
}

void TriggerClass::Reset_Local_Linked_Timed_Events(int index) {
    int bound = Triggers.Count() + 1;
    for (TriggerClass* at = this; at != nullptr && bound-- > 0; at = at->Next)
        if (at->Class != nullptr && at->Class->Is_Linked_To_Local(index)) at->Reset_All_Timed_Events();
}

bool TriggerClass::Is_Event_Tripped(int position) const {
    return (EventsTripped & trigger_steps::Bit_Of(position)) != 0;
}

void TriggerClass::Flag_Event_Tripped(int position) {
    EventsTripped |= trigger_steps::Bit_Of(position);
}

void TriggerClass::Flag_Event_Untripped(int position) {
    EventsTripped &= ~trigger_steps::Bit_Of(position);
}

void TriggerClass::Mark_To_Delete() {
    // A second call must not queue the trigger again. Once marked, it refuses in both
    // Should_Spring and Spring.
    if (IsToDelete) return;
    IsToDelete = true;
    ObjectsToDelete.Add(this);
}

bool TriggerClass::Is_Cross_Horizontal() const {
    return Class != nullptr && Class->Is_Cross_Horizontal();
}

bool TriggerClass::Is_Cross_Vertical() const {
    return Class != nullptr && Class->Is_Cross_Vertical();
}

bool TriggerClass::Is_Enters_Zone() const {
    return Class != nullptr && Class->Is_Enters_Zone();
}

bool TriggerClass::Is_Allow_Win() const {
    return Class != nullptr && Class->Is_Allow_Win();
}

bool TriggerClass::Is_Linked_To_Global(int index) const {
    return Class != nullptr && Class->Is_Linked_To_Global(index);
}

bool TriggerClass::Is_Linked_To_Local(int index) const {
    return Class != nullptr && Class->Is_Linked_To_Local(index);
}

TriggerClass* TriggerClass::Find_Or_Make(TriggerTypeClass* type) {
    if (type == nullptr) return nullptr;
    for (int i = 0; i < Triggers.Count(); i++)
        if (Triggers[i] != nullptr && Triggers[i]->Class == type) return Triggers[i];
    // The constructor adds the new trigger to Triggers, so the next call for this type finds it.
    return new TriggerClass(type);
}

TriggerClass* Find_Or_Make(TriggerTypeClass* type) {
    return TriggerClass::Find_Or_Make(type);
}

void TriggerClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    // Without a type the trigger stays alive but inert: Should_Spring, Spring and the Is_
    // questions about the type answer false.
    if (Class != nullptr && thing == static_cast<AbstractClass const*>(Class)) Class = nullptr;
    if (Next != nullptr && thing == Next) {
        // Reads the leaving trigger's own Next, so this must run while that trigger's fields are
        // still valid.
        Next = Next->Next;
        // In a ring of two, removing the other trigger would link this one to itself; the list
        // ends here instead.
        if (Next == this) Next = nullptr;
    }
#if TV2_EDITION_QM
    if (House != nullptr && thing == static_cast<AbstractClass const*>(House)) House = nullptr;
#endif
}

void TriggerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // IDs go in rather than pointers, whose values differ from run to run. A null link adds
    // nothing.
    if (Class != nullptr) crc(Class->Fetch_ID());
    if (Next != nullptr) crc(Next->Fetch_ID());
    crc(IsToDelete);
    crc(IsEnabled);
    crc(Timer.Value());
    crc(int(EventsTripped));
}

HRESULT TriggerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TriggerClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The loaded pointers hold addresses from the game that saved them, so each must be handed
    // over for remapping before use.
    Swizzle_Saved(this, Class);
    Swizzle_Saved(this, Next);
#if TV2_EDITION_QM
    Swizzle_Saved(this, House);
#endif
    return scope.Keep(S_OK);
}
