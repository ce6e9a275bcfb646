// The expansion's slave miner: the manager of the slaves a miner lets out to harvest around it,
// and of the miner's own moves between fields.
#pragma once

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class CellClass;
class InfantryClass;
class InfantryTypeClass;
class TechnoClass;

#if TV2_EDITION_QM
enum SlaveStateType : int {
    SLAVE_READY = 0,
    SLAVE_SCANNING = 1,
    SLAVE_MOVING = 2,
    SLAVE_HARVESTING = 3,
    SLAVE_RETURNING = 4,
    SLAVE_RELOADING = 5,
    SLAVE_DEAD = 6,
};

enum SlaveManagerStateType : int {
    SLAVEMGR_IDLE = 0,
    SLAVEMGR_SCANNING = 1,
    SLAVEMGR_MOVING = 2,
    SLAVEMGR_DEPLOY_RETRY = 3,
    SLAVEMGR_DEPLOYING = 4,
    SLAVEMGR_DEPLOYED = 5,
    SLAVEMGR_UNDEPLOYING = 6,
};

class SlaveManagerClass : public AbstractClass {
public:
    struct SlaveControl {
        InfantryClass* Slave;
        SlaveStateType State;
        // The recreation or the reload delay.
        CDTimerClass<FrameTimerClass> Timer;
    };

    SlaveManagerClass(TechnoClass* owner, InfantryTypeClass* slave_type, int count, int regen_rate,
                      int reload_rate);
    SlaveManagerClass();
    SlaveManagerClass(NoInitClass const& noinit);
    // The records go; the slaves stay.
    ~SlaveManagerClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The block, then the records.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;

    void CreateSlave(SlaveControl* node);
    void SetOwner(TechnoClass* owner);
    // The owner is gone.
    void Killed(TechnoClass* killer, HouseClass* house);
    void LostSlave(InfantryClass* slave);
    void Lose_Slave_At(int index);
    void Set_State(SlaveManagerStateType state);
    bool ShouldWakeUpNow() const;
    void StartScanning();
    // Heads for the field the player chose: the vehicle's navigation target or the building's
    // archive target.
    void MoveToNewField();
    // Whether the cell is where the slave returns to the master; a null slave is no slave.
    bool IsReturnCell(TechnoClass const* slave, CellClass const* cell) const;
    void Deploy2();
    void AllGuard();
    void Stop_Slaves();
    bool IsSlave(TechnoClass const* techno) const;
    // Where the miner would stand to harvest around the cell, or CELL_NONE.
    Cell Find_Deploy_Site(Cell const& cell) const;
    Cell Far_Field_Cell() const;
    bool Has_Near_Field() const;
    Cell Return_Cell() const;
    Cell Second_Return_Cell() const;
    void Release_Slaves();
    void Update_Slaves();
    void Update_State();

    // The miner: the vehicle or the building it deployed into.
    TechnoClass* Owner;
    InfantryTypeClass* SlaveType;
    int SlaveCount;
    int RegenRate;
    int ReloadRate;
    // Owned.
    DynamicVectorClass<SlaveControl*> SlaveNodes;
    CDTimerClass<FrameTimerClass> UpdateTimer;
    SlaveManagerStateType State;
    // 2147483647 while not idle.
    int IdleSinceFrame;
};

TV2_ORIGINAL_NAME(SlaveManagerClass, "SlaveManagerClass");
TV2_ORIGINAL_NAME(SlaveManagerClass::SlaveControl, "SlaveManagerClass::SlaveControl");

extern GUID CLSID_SlaveManagerClass;

// Saved with the game.
extern DynamicVectorClass<SlaveManagerClass*> SlaveManagers;
#endif
