// The spawn manager of a carrier: the aircraft or missiles it launches at a target, recalls,
// reloads and rebuilds.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class AircraftClass;
class AircraftTypeClass;
class TechnoClass;

enum SpawnStatusType : int {
    SPAWN_DOCKED = 0,
    SPAWN_MISSILE_FLIGHT = 1,
    SPAWN_LAUNCHED = 2,
    SPAWN_ATTACKING = 3,
    SPAWN_RETURNING = 4,
    // 5 is never set.
    SPAWN_RELOADING = 6,
    SPAWN_DEAD = 7,
};

enum SpawnManagerStatusType : int {
    SPAWNMGR_IDLE = 0,
    SPAWNMGR_LAUNCHING = 1,
    SPAWNMGR_ATTACKING = 2,
};

class SpawnManagerClass : public AbstractClass {
public:
    struct SpawnControl {
        AircraftClass* Spawn;
        SpawnStatusType Status;
        CDTimerClass<FrameTimerClass> Timer;
        // 0 or 1: the spawn type is one of the rules' missiles.
        int IsSpawnMissile;
    };

    SpawnManagerClass(TechnoClass* owner, AircraftTypeClass* spawn_type, int count, int regen_rate,
                      int reload_rate);
    SpawnManagerClass();
    SpawnManagerClass(NoInitClass const& noinit);
    // Removes the spawns while a game runs.
    ~SpawnManagerClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The block, then the records.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;

    // A new target takes effect at the next update.
    void SetTarget(AbstractClass* target);
    bool UpdateTarget();
    void ResetTarget();
    void UnlinkPointer(AbstractClass const* object);
    void KillNodes();
    int CountAliveSpawns() const;
    int CountDockedSpawns() const;
    int CountLaunchingSpawns() const;
    // Sends out the docked spawn of a record.
    void Launch(int index);

    TechnoClass* Owner;
    AircraftTypeClass* SpawnType;
    int SpawnCount;
    int RegenRate;
    int ReloadRate;
    // Owned.
    DynamicVectorClass<SpawnControl*> SpawnNodes;
    CDTimerClass<FrameTimerClass> UpdateTimer;
    CDTimerClass<FrameTimerClass> SpawnTimer;
    AbstractClass* Target;
    AbstractClass* NewTarget;
    SpawnManagerStatusType Status;
};

TV2_ORIGINAL_NAME(SpawnManagerClass, "SpawnManagerClass");
TV2_ORIGINAL_NAME(SpawnManagerClass::SpawnControl, "SpawnManagerClass::SpawnControl");

extern GUID CLSID_SpawnManagerClass;

// Saved with the game.
extern DynamicVectorClass<SpawnManagerClass*> SpawnManagers;
