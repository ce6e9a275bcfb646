// The expansion's slave-miner managers: their list, their records and their saves.
#include "combat/slavemanager.h"

#if TV2_EDITION_QM
#include <new>

#include "combat/records.h"
#include "files/crc.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_SlaveManagerClass = {0x7C15E9D2, 0x3A84, 0x4F61, {0xB0, 0x5B, 0xC8, 0x2D, 0x46, 0x91, 0x0E, 0x73}};

DynamicVectorClass<SlaveManagerClass*> SlaveManagers;

SlaveManagerClass::SlaveManagerClass()
    : AbstractClass(), Owner(nullptr), SlaveType(nullptr), SlaveCount(0), RegenRate(0), ReloadRate(0),
      SlaveNodes(), UpdateTimer(0), State(SLAVEMGR_IDLE), IdleSinceFrame(0) {
    SlaveNodes.Set_Growth_Step(10);
    SlaveManagers.Add(this);
}

SlaveManagerClass::SlaveManagerClass(NoInitClass const& noinit)
    : AbstractClass(noinit), SlaveNodes(), UpdateTimer(0) {
    SlaveNodes.Set_Growth_Step(10);
}

SlaveManagerClass::~SlaveManagerClass() {
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) delete SlaveNodes[i];
    SlaveNodes.Clear();
    SlaveManagers.Delete(this);
}

HRESULT SlaveManagerClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SlaveManagerClass);
}

RTTIType SlaveManagerClass::Fetch_RTTI() const {
    return RTTI_SLAVEMANAGER;
}

int SlaveManagerClass::Fetch_Object_Size() const {
    return sizeof(SlaveManagerClass);
}

HRESULT SlaveManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Records(stream, SlaveNodes);
}

HRESULT SlaveManagerClass::Load(IStream* stream) {
    // The image replaces the list's fields; the records it held are freed once that happened.
    DynamicVectorClass<SlaveControl*> before;
    for (int i = 0; i < SlaveNodes.Count(); i++) before.Add(SlaveNodes[i]);
    SlaveControl** const vector_before = SlaveNodes.IsAllocated ? SlaveNodes.Vector : nullptr;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    new (&SlaveNodes) DynamicVectorClass<SlaveControl*>();
    SlaveNodes.Set_Growth_Step(10);
    UpdateTimer = 0;
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, SlaveType);
    // No more records than the miner keeps slaves.
    HRESULT const records = Load_Records(stream, SlaveNodes, SlaveCount > 0 ? SlaveCount : 0);
    if (FAILED(records)) {
        // Its fix-ups are rolled back: no saved address may stay behind in a field.
        Owner = nullptr;
        SlaveType = nullptr;
        return records;
    }
    for (int i = 0; i < SlaveNodes.Count(); i++) {
        SlaveControl* const node = SlaveNodes[i];
        // A state from the stream names one of the states, or the place waits for a new slave.
        int const state = int(node->State);
        if (state < SLAVE_READY || state > SLAVE_DEAD) node->State = SLAVE_DEAD;
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Slave));
    }
    return scope.Keep(S_OK);
}
#endif
