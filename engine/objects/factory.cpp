// Factories: ordering, stepping and paying for production, holding it while money is missing,
// cancelling with refund, and the queue of orders behind the one in production.
#include "objects/factory.h"

#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "rules/typeclass.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "winerror.h"

// Carries one object at a time from order to delivery. Set creates it halted with its whole price
// owed in Balance, Start sets the line going, AI advances Stage and pays a share at each step, and
// Completed lets go of the result; Abandon deletes it instead and refunds what was paid. Further
// orders wait in QueuedObjects as types until Resume_Queue hands the first one to the house.
// Deleting an object can lead back to the line that held it, so FactoryHold marks a line as in use
// and Retire_Factory then puts off its deletion.
GUID CLSID_FactoryClass = {0x34ECD9A8, 0x0AB0, 0x11D2, {0xAC, 0xA7, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

// IsSuspended begins false, and Start refuses a line that is not suspended, so a new factory
// cannot run until Set has given it an object.
FactoryClass::FactoryClass()
    : AbstractClass(), Production(), QueuedObjects(), Object(nullptr), IsOnHold(false), IsDifferent(false),
      Balance(0), OriginalBalance(0), SpecialItem(-1), House(nullptr), IsSuspended(false), ManualHold(true) {
    QueuedObjects.Set_Growth_Step(10);
    Create_ID();
    Factories.Add(this);
    PointerExpiredNotification::NotifyInvalidObject.Add(this);
}

// Neither draws an ID nor joins Factories or the notice list, unlike the constructor above.
FactoryClass::FactoryClass(NoInitClass const& noinit)
    : AbstractClass(noinit), Production(noinit), QueuedObjects(noinit) {}

namespace {

// The lines held up the stack, with how often and whether a retirement waits for the last holder.
struct HeldFactory {
    FactoryClass* Factory;
    int Depth;
    bool Retire;
    // The depth and the flag are left out because a factory has a single entry, however many
    // holders it has.
    bool operator==(HeldFactory const& other) const { return Factory == other.Factory; }
};
DynamicVectorClass<HeldFactory> HeldFactories;

int Held_Index(FactoryClass const* factory) {
    for (int i = 0; i < HeldFactories.Count(); i++) {
        if (HeldFactories[i].Factory == factory) return i;
    }
    return -1;
}

bool Holds_Nothing(FactoryClass const& factory) {
    return factory.Get_Object() == nullptr && factory.QueuedObjects.Count() == 0;
}

} // namespace

// Nested holds on one factory share an entry: the first adds it with Depth 1, a second raises it
// to 2, and only the destructor that brings it back to 0 removes it.
FactoryHold::FactoryHold(FactoryClass* factory) : Factory(factory) {
    if (Factory == nullptr) return;
    int const index = Held_Index(Factory);
    if (index >= 0) {
        HeldFactories[index].Depth++;
    } else if (!HeldFactories.Add(HeldFactory{Factory, 1, false})) {
        // Without an entry the guard must forget the factory, or its destructor could count down a
        // hold that belongs to someone else.
        Factory = nullptr;
    }
}

FactoryHold::~FactoryHold() {
    if (Factory == nullptr) return;
    int const index = Held_Index(Factory);
    // Deleted outright while held: its destructor dropped the entry.
    if (index < 0 || --HeldFactories[index].Depth > 0) return;
    bool const retire = HeldFactories[index].Retire;
    // The entry has to go before the retirement is tried, as Retire_Factory would otherwise find
    // the line still held and merely mark it again.
    HeldFactories.Delete_Index(index);
    // Retire_Factory checks again for an empty line, so one that took a new order while held
    // survives the earlier request.
    if (retire) Retire_Factory(Factory);
}

bool Is_Factory_Held(FactoryClass const* factory) {
    return factory != nullptr && Held_Index(factory) >= 0;
}

// True means the factory has been deleted and the pointer is dead. False covers both a line that
// still has work and one whose deletion waits for its last holder.
bool Retire_Factory(FactoryClass* factory) {
    if (factory == nullptr || !Holds_Nothing(*factory)) return false;
    int const index = Held_Index(factory);
    if (index >= 0) {
        HeldFactories[index].Retire = true;
        return false;
    }
    delete factory;
    return true;
}

FactoryClass::~FactoryClass() {
    // A holder up the stack finds the line gone rather than deleting it a second time.
    if (int const index = Held_Index(this); index >= 0) HeldFactories.Delete_Index(index);
    Detach_This_From_All(this, true);
    Factories.Delete(this);
    // Outside a running game the object is neither deleted nor refunded here.
    if (GameActive) Abandon();
    Object_List_Cut(&PointerExpiredNotification::NotifyInvalidObject, 0);
    if (PointerExpiredNotification::NotifyInvalidObject.Delete(this)) ObjectsLeaving::Unlisted(this);
    QueuedObjects.Clear();
}

HRESULT FactoryClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_FactoryClass);
}

RTTIType FactoryClass::Fetch_RTTI() const {
    return RTTI_FACTORY;
}

int FactoryClass::Fetch_Object_Size() const {
    return sizeof(FactoryClass);
}

// Stage and Balance are left alone, so Start can pick up a held object where it stopped.
void FactoryClass::Halt() {
    IsSuspended = true;
    Production.Timer.Stop();
    Production.Rate = 0;
}

// No object and no special item: nothing to work on. Both 0 and -1 count as no item.
bool FactoryClass::Is_Idle_Of_Work() const {
    return Object == nullptr && (SpecialItem == 0 || SpecialItem == -1);
}

// The part of Balance due at the current stage, spread over the steps still to come. With 100 owed
// and 4 steps left it is 25. From STEP_COUNT on it is the whole rest, which also keeps the divisor
// above zero.
int FactoryClass::Step_Price() const {
    if (Object == nullptr) return 0;
    if (Production.Stage >= STEP_COUNT) return Balance;
    return Balance / (STEP_COUNT - Production.Stage);
}

bool FactoryClass::Has_Completed() const {
    return Production.Stage == STEP_COUNT && (Object != nullptr || SpecialItem != -1);
}

int FactoryClass::Cost_Per_Tick() const {
    return Step_Price();
}

// Frames between two steps. The result is never 0 for a short build, because AI takes a rate of 0
// as a line that stands still. A negative build time turns into a huge unsigned number and ends at
// MAX_RATE.
int FactoryClass::Build_Rate() const {
    if (Object == nullptr) return 1;
    const unsigned frames = unsigned(Object->Time_To_Build());
    if (frames < unsigned(STEP_COUNT)) return 1;
    const unsigned rate = frames / unsigned(STEP_COUNT);
    return rate > unsigned(MAX_RATE) ? MAX_RATE : int(rate);
}

// Reading clears the flag, so a change is reported to one caller only.
bool FactoryClass::Has_Changed() {
    const bool changed = IsDifferent;
    IsDifferent = false;
    return changed;
}

bool FactoryClass::Set(TechnoTypeClass const& type, HouseClass& house, bool force) {
    if (type.Fetch_RTTI() != RTTI_BUILDINGTYPE) {
#if TV2_EDITION_QM
        const bool running = Production.Rate != 0 && !IsSuspended;
#else
        const bool running = Production.Timer.Delay != 0 && !IsSuspended;
#endif
        const bool busy = running || QueuedObjects.Count() > 0 ||
                          (Object != nullptr && IsSuspended && Production.Rate == 0);
        // Buildings never get here and so are never queued; force skips the queue for the other
        // kinds too. A queued order returns true although the object in production stays as it
        // was.
        if (busy && !force) {
            if (QueuedObjects.Count() >= Rule->MaximumQueuedObjects || house.Is_Build_Limited(&type)) {
                if (house.Is_Player_Control()) VocClass::PlayGlobal(Rule->ScoldSound, 1.0f, 0x2000, nullptr);
                return false;
            }
            return QueuedObjects.Add(&type);
        }
    }
    // What is in production gives way with its refund, rather than being lost unpaid for; the
    // object's deletion may ask the house to retire this line, which waits until we are done.
    FactoryHold const hold_line(this);
    Abandon();
    IsDifferent = true;
    // Start accepts only a suspended line, so the new object waits here at stage 0 until it is
    // called.
    Halt();
    Production.Stage = 0;
    ObjectClass* const made = type.Create_One_Of(&house);
    Object = (made != nullptr && made->Is_Techno_Kind()) ? static_cast<TechnoClass*>(made) : nullptr;
    if (Object == nullptr) {
        delete made;
        return false;
    }
    House = Object->Owner_HouseClass();
    if (House == nullptr) House = &house;
    // Balance is what is still owed. Nothing is charged at the order itself; AI takes the money
    // step by step.
    Balance = type.Cost_Of(House);
    Object->PurchasePrice = Balance;
    return true;
}

// Puts an existing object on the line as already finished: at STEP_COUNT with nothing owed,
// Has_Completed is true, Completed can release it, and Abandon would refund its full cost.
void FactoryClass::Set(TechnoClass& object) {
    Abandon();
    Object = &object;
    House = object.Owner_HouseClass();
    Balance = 0;
    Production.Timer.Stop();
    Production.Rate = 0;
    Production.Stage = STEP_COUNT;
    IsDifferent = true;
    IsSuspended = true;
}

bool FactoryClass::Start(bool suspended) {
    if (!IsSuspended || Is_Idle_Of_Work() || Has_Completed()) return false;
    IsSuspended = false;
    Production.Rate = Build_Rate();
    // The first step comes after one full interval, not at once.
    Production.Timer = Production.Rate;
    if (House == nullptr || House->Available_Money() < Cost_Per_Tick()) return false;
    ManualHold = true;
    if (suspended) Halt();
    return true;
}

// A line that is already halted keeps the ManualHold it had.
bool FactoryClass::Suspend(bool manual) {
    if (IsSuspended) return false;
    ManualHold = manual;
    Halt();
    return true;
}

void FactoryClass::AI() {
    if (IsSuspended || Is_Idle_Of_Work() || Has_Completed()) return;
    if (Production.Timer.Value() > 0 || Production.Rate == 0) {
        Production.IsChanged = false;
        return;
    }
    Production.Stage += Production.Step;
    if (Production.Stage > STEP_COUNT) Production.Stage = STEP_COUNT;
    Production.IsChanged = true;
    Production.Timer = Production.Rate;
    IsDifferent = true;

    // Stage has already advanced, so the price is shared among the steps after this one. With 100
    // owed, 4 steps to go and a Step of 1, the payments are 33, 33, 34 and 0: division remainders
    // move to later steps and the sum is exact.
    int price = Step_Price();
    if (price > Balance) price = Balance;
    if (House == nullptr || House->Available_Money() < price) {
        // An unpaid step is taken back, so the line cannot finish without payment. The timer has
        // already restarted, and the step is tried again after the next interval.
        Production.Stage -= 1;
        IsOnHold = true;
    } else {
        House->Spend_Money(price);
        Balance -= price;
        IsOnHold = false;
    }
    if (Production.Stage == STEP_COUNT) {
        Halt();
        // With an object the last step has already taken the whole Balance and this charges 0.
        // Without one Step_Price is 0, so whatever is still owed falls due here.
        if (House != nullptr) House->Spend_Money(Balance);
        Balance = 0;
    }
}

bool FactoryClass::Abandon() {
    if (Object == nullptr) return false;
    TechnoTypeClass const* const type = Object->Techno_Type_Class();
    HouseClass* const owner = Object->Owner_HouseClass();
    // Cost less what is still owed is what was paid: for a cost of 1000 with 600 left in Balance,
    // 400 goes back.
    if (type != nullptr && House != nullptr) House->Refund_Money(type->Cost_Of(owner) - Balance);
    Balance = 0;
    if (SpecialItem != 0) SpecialItem = -1;
    Halt();
    Production.Stage = 0;
    IsDifferent = true;
    if (House != nullptr && !House->Is_Human_Player()) {
        switch (Object->Fetch_RTTI()) {
        case RTTI_INFANTRY:
            House->BuildInfantry = -1;
            break;
        case RTTI_UNIT:
            House->BuildUnit = -1;
            break;
        case RTTI_AIRCRAFT:
            House->BuildAircraft = -1;
            break;
        case RTTI_BUILDING:
            House->BuildStructure = -1;
            break;
        default:
            break;
        }
    }
    // Its removal is no event of the game.
    TechnoClass* const object = Object;
    // Cleared before the deletion, so whatever the dying object sets off finds a line that no
    // longer holds it, and a retirement asked for meanwhile sees it as empty.
    Object = nullptr;
    ScenarioInit++;
    delete object;
    ScenarioInit--;
    return true;
}

// The finished object is not deleted; the line only drops its pointer, and whoever places the
// object must have it already.
bool FactoryClass::Completed() {
    if (Object != nullptr && Production.Stage == STEP_COUNT) {
        Object = nullptr;
    } else if (SpecialItem != 0 && SpecialItem != -1 && Production.Stage == STEP_COUNT) {
        SpecialItem = -1;
    } else {
        return false;
    }
    IsSuspended = true;
    IsDifferent = true;
    Production.Stage = 0;
    Production.Timer.Stop();
    Production.Rate = 0;
    return true;
}

// Counts queued orders and the object in production: two waiting and one being built give 3.
// Is_Queued looks at the queue alone.
int FactoryClass::Total(TechnoTypeClass const* type) const {
    int count = 0;
    for (int i = 0; i < QueuedObjects.Count(); i++) {
        if (QueuedObjects[i] == type) count++;
    }
    if (Object != nullptr && Object->Techno_Type_Class() == type) count++;
    return count;
}

bool FactoryClass::Is_Queued(TechnoTypeClass const* type) const {
    for (int i = 0; i < QueuedObjects.Count(); i++) {
        if (QueuedObjects[i] == type) return true;
    }
    return false;
}

// Takes out the oldest matching order only; the object in production is not touched.
bool FactoryClass::Remove_From_Queue(TechnoTypeClass const* type) {
    for (int i = 0; i < QueuedObjects.Count(); i++) {
        if (QueuedObjects[i] == type) return QueuedObjects.Delete_Index(i);
    }
    return false;
}

bool FactoryClass::Resume_Queue() {
    if (QueuedObjects.Count() == 0 || Object != nullptr) return false;
    if (Production.Rate != 0 && !IsSuspended) return false;
    TechnoTypeClass const* const type = QueuedObjects[0];
    // The order leaves the queue before it is checked or passed on, so one that is turned down is
    // not put back.
    QueuedObjects.Delete_Index(0);
    if (type == nullptr || House == nullptr) return false;
    const int heap = type->Fetch_Heap_ID();
    if (heap < 0) return false;
    return House->Begin_Production(type->Fetch_RTTI(), heap, type->Naval, true) == 0;
}

// Stage and Balance stay as they are, but without an object or special item AI has no work and
// passes the line by.
void FactoryClass::Detach(AbstractClass const* thing, bool) {
    if (thing != nullptr && thing == static_cast<AbstractClass const*>(Object)) Object = nullptr;
}

void FactoryClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(IsSuspended);
    crc(IsDifferent);
    crc(Balance);
    crc(OriginalBalance);
    // Loaded pointers name whatever was saved at their addresses; every such thing has the root.
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
    // IDs go in rather than pointers, since addresses differ between machines. A missing object
    // adds nothing, while a missing house adds a 0.
    if (Object != nullptr) crc(id(Object));
    crc(SpecialItem);
    crc(House != nullptr ? id(House) : 0);
}

// A step already being timed keeps its old interval; the new rate counts from the next restart of
// the timer.
void Recalc_House_Factories(HouseClass* house) {
    for (int i = 0; i < Factories.Count(); i++) {
        FactoryClass* const factory = Factories[i];
        if (factory->House == house) factory->Production.Rate = factory->Build_Rate();
    }
}

HRESULT FactoryClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The image holds only the queue's own fields, not the entries they point to, so these follow
    // it as a separate list. Load reads the two in the same order.
    TypeList<TechnoTypeClass const*> queue;
    if (QueuedObjects.Count() > 0 && !queue.Resize(QueuedObjects.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < QueuedObjects.Count(); i++) {
        if (!queue.Add(QueuedObjects[i])) return E_OUTOFMEMORY;
    }
    return queue.Save(stream);
}

HRESULT FactoryClass::Load(IStream* stream) {
    // The image replaces the queue's fields; the entries it held are freed once that happened.
    TechnoTypeClass const** const queue_before = QueuedObjects.IsAllocated ? QueuedObjects.Vector : nullptr;
    SwizzleLoadScope scope;
    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    delete[] queue_before;
    // The fields now come from the stream, so the queue is built anew in place without running its
    // destructor, which could free an address of the saved run.
    new (&QueuedObjects) DynamicVectorClass<TechnoTypeClass const*>();
    QueuedObjects.Set_Growth_Step(10);
    // Step_Price and Has_Completed rely on a stage from 0 to STEP_COUNT: one beyond it would never
    // equal STEP_COUNT and so never count as finished.
    if (Production.Stage < 0) Production.Stage = 0;
    if (Production.Stage > STEP_COUNT) Production.Stage = STEP_COUNT;
    if (Production.Rate < 0) Production.Rate = 0;
    if (Production.Rate > MAX_RATE) Production.Rate = MAX_RATE;
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, Object);
    // The list takes its entries as they arrive, so a count the stream cannot hold allocates
    // nothing beyond what was read.
    TypeList<TechnoTypeClass const*> queue;
    if (!queue.Load(stream)) return STG_E_READFAULT;
    // Room for the whole queue at once: step-by-step growth would copy a long queue once per step.
    if (queue.Count() > 0 && !QueuedObjects.Resize(queue.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < queue.Count(); i++) {
        if (!QueuedObjects.Add(queue[i])) return E_OUTOFMEMORY;
    }
    // A pass of its own, after the last Add: the addresses of the entries themselves are handed
    // over, and a queue that still grew could move them.
    for (int i = 0; i < QueuedObjects.Count(); i++) {
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<TechnoTypeClass**>(&QueuedObjects[i])));
    }
    // Only a complete load gets here; the failing returns above leave the scope without Keep.
    return scope.Keep(S_OK);
}
