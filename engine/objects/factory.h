// Production of one object, or the charge of one special item, for a house: 54 steps paid a
// little at each, held while the money is missing, with the orders that wait behind it.
#pragma once

#include "effects/stage.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class TechnoClass;
class TechnoTypeClass;

class FactoryClass : public AbstractClass {
public:
    static constexpr int STEP_COUNT = 54;
    static constexpr int MAX_RATE = 255;

    // Numbers itself and joins Factories and the list told of dying objects.
    FactoryClass();
    FactoryClass(NoInitClass const& noinit);
    // Cancels with refund while a game runs.
    ~FactoryClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The image, then the queue's length and one type reference per entry.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // One frame of production, driven by the factory building.
    void AI() override;

    // Orders the type; a busy factory queues it unless forced. A building order always replaces
    // what is in production.
    bool Set(TechnoTypeClass const& type, HouseClass& house, bool force = false);
    // Takes over an existing object as finished production.
    void Set(TechnoClass& object);
    bool Start(bool suspended = false);
    bool Suspend(bool manual);
    // Cancels production and refunds what was paid.
    bool Abandon();
    // The owner took the finished object or fired the special item.
    bool Completed();
    bool Has_Completed() const;
    // The progress of production, 0 to 54.
    int Completion() const { return Production.Fetch_Stage(); }
    int Cost_Per_Tick() const;
    int Build_Rate() const;
    bool Is_On_Hold() const { return IsOnHold; }
    // Answers whether anything changed since the last call.
    bool Has_Changed();
    int Get_Special_Item() const { return SpecialItem; }
    TechnoClass* Get_Object() const { return Object; }

    int Total(TechnoTypeClass const* type) const;
    bool Is_Queued(TechnoTypeClass const* type) const;
    bool Remove_From_Queue(TechnoTypeClass const* type);
    // Hands the next queued order to the house once the factory is free.
    bool Resume_Queue();

    StageClass Production;
    DynamicVectorClass<TechnoTypeClass const*> QueuedObjects;
    TechnoClass* Object;
    bool IsOnHold;
    bool IsDifferent;
    int Balance;
    int OriginalBalance;
    int SpecialItem;
    HouseClass* House;
    bool IsSuspended;
    bool ManualHold;

private:
    // Suspended with the timer stopped and no rate: the idle state between steps of work.
    void Halt();
    bool Is_Idle_Of_Work() const;
    int Step_Price() const;
};

TV2_ORIGINAL_NAME(FactoryClass, "FactoryClass");

extern GUID CLSID_FactoryClass;

// Gives every factory of the house the step length of its object anew.
void Recalc_House_Factories(HouseClass* house);

// Keeps a house's production line alive for a caller that goes on using it across calls that can
// delete objects: a deleted building tells its house to update its lines, which retires a line
// that holds nothing, possibly the very one the caller works on. Such a retirement waits until
// the line's outermost holder lets go, and happens then only if the line still holds nothing.
class FactoryHold {
public:
    explicit FactoryHold(FactoryClass* factory);
    ~FactoryHold();
    FactoryHold(FactoryHold const&) = delete;
    FactoryHold& operator=(FactoryHold const&) = delete;

private:
    FactoryClass* Factory;
};

// Deletes a production line that holds no object and no queued order, at once or, while it is
// held, when its last holder lets go. Its deletion clears the house's slot through the detach
// notice. False when the line was kept (it holds something) or its deletion waits.
bool Retire_Factory(FactoryClass* factory);
// Whether a holder up the stack still uses the factory.
bool Is_Factory_Held(FactoryClass const* factory);
