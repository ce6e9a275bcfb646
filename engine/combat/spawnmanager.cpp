// Spawn managers: their list, their records, their checksum and their saves.
#include "combat/spawnmanager.h"

#include <new>

#include "combat/records.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_SpawnManagerClass = {0x4F8B3A16, 0x6E29, 0x4C57, {0x9D, 0x42, 0x81, 0x0B, 0xF6, 0x3C, 0xA5, 0x2E}};

DynamicVectorClass<SpawnManagerClass*> SpawnManagers;

SpawnManagerClass::SpawnManagerClass()
    : AbstractClass(), Owner(nullptr), SpawnType(nullptr), SpawnCount(0), RegenRate(0), ReloadRate(0),
      SpawnNodes(), UpdateTimer(0), SpawnTimer(0), Target(nullptr), NewTarget(nullptr),
      Status(SPAWNMGR_IDLE) {
    SpawnNodes.Set_Growth_Step(10);
    SpawnManagers.Add(this);
}

SpawnManagerClass::SpawnManagerClass(NoInitClass const& noinit)
    : AbstractClass(noinit), SpawnNodes(), UpdateTimer(0), SpawnTimer(0) {
    SpawnNodes.Set_Growth_Step(10);
}

SpawnManagerClass::~SpawnManagerClass() {
    if (GameActive && SpawnNodes.Count() > 0) KillNodes();
    for (int i = SpawnNodes.Count() - 1; i >= 0; i--) delete SpawnNodes[i];
    SpawnNodes.Clear();
    SpawnManagers.Delete(this);
}

HRESULT SpawnManagerClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SpawnManagerClass);
}

RTTIType SpawnManagerClass::Fetch_RTTI() const {
    return RTTI_SPAWNMANAGER;
}

int SpawnManagerClass::Fetch_Object_Size() const {
    return sizeof(SpawnManagerClass);
}

void SpawnManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
    crc(int(Status));
    if (NewTarget != nullptr) crc(NewTarget->Fetch_ID());
    if (Target != nullptr) crc(Target->Fetch_ID());
    crc(SpawnTimer.Value());
    crc(UpdateTimer.Value());
    crc(SpawnNodes.Count());
    crc(SpawnCount);
    if (SpawnType != nullptr) crc(id(SpawnType));
    if (Owner != nullptr) crc(id(Owner));
}

void SpawnManagerClass::SetTarget(AbstractClass* target) {
    if (target != Target) NewTarget = target;
}

bool SpawnManagerClass::UpdateTarget() {
    if (NewTarget == nullptr) return false;
    Target = NewTarget;
    NewTarget = nullptr;
    return true;
}

int SpawnManagerClass::CountAliveSpawns() const {
    int count = 0;
    for (int i = 0; i < SpawnNodes.Count(); i++) count += SpawnNodes[i]->Status != SPAWN_DEAD ? 1 : 0;
    return count;
}

int SpawnManagerClass::CountDockedSpawns() const {
    int count = 0;
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnStatusType const status = SpawnNodes[i]->Status;
        count += (status == SPAWN_DOCKED || status == SPAWN_RELOADING) ? 1 : 0;
    }
    return count;
}

HRESULT SpawnManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Records(stream, SpawnNodes);
}

HRESULT SpawnManagerClass::Load(IStream* stream) {
    // The image replaces the list's fields; the records it held are freed once that happened.
    DynamicVectorClass<SpawnControl*> before;
    for (int i = 0; i < SpawnNodes.Count(); i++) before.Add(SpawnNodes[i]);
    SpawnControl** const vector_before = SpawnNodes.IsAllocated ? SpawnNodes.Vector : nullptr;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    new (&SpawnNodes) DynamicVectorClass<SpawnControl*>();
    SpawnNodes.Set_Growth_Step(10);
    UpdateTimer = 0;
    SpawnTimer = 0;
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, SpawnType);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, NewTarget);
    HRESULT const records = Load_Records(stream, SpawnNodes);
    if (FAILED(records)) return records;
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnControl* const node = SpawnNodes[i];
        // A status from the stream names one of the states, or the record waits to be rebuilt.
        int const status = int(node->Status);
        if (status < SPAWN_DOCKED || status > SPAWN_DEAD) node->Status = SPAWN_DEAD;
        node->IsSpawnMissile = node->IsSpawnMissile != 0 ? 1 : 0;
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Spawn));
    }
    return scope.Keep(S_OK);
}
