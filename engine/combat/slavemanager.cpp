// The expansion's slave-miner managers: their list, their records and their saves.
#include "combat/slavemanager.h"

#if TV2_EDITION_QM
#include <new>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/records.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"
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

SlaveManagerClass::SlaveManagerClass(TechnoClass* owner, InfantryTypeClass* slave_type, int count,
                                     int regen_rate, int reload_rate)
    : SlaveManagerClass() {
    Owner = owner;
    SlaveType = slave_type;
    SlaveCount = count;
    RegenRate = regen_rate;
    ReloadRate = reload_rate;
    for (int i = 0; i < count; i++) {
        SlaveControl* const node = new SlaveControl{nullptr, SLAVE_DEAD, CDTimerClass<FrameTimerClass>(0)};
        CreateSlave(node);
        SlaveNodes.Add(node);
    }
    UpdateTimer = 10;
    State = SLAVEMGR_IDLE;
    IdleSinceFrame = 0;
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

void SlaveManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(int(State));
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) crc(int(SlaveNodes[i]->State));
}

void SlaveManagerClass::CreateSlave(SlaveControl* node) {
    if (node == nullptr || SlaveType == nullptr) return;
    HouseClass* const house = Owner != nullptr ? Owner->Owner_HouseClass() : nullptr;
    ObjectClass* const made = SlaveType->Create_One_Of(house);
    if (made == nullptr) return;
    InfantryClass* const slave = static_cast<InfantryClass*>(made);
    slave->Limbo();
    slave->SlaveOwner = Owner;
    node->Slave = slave;
    node->State = SLAVE_READY;
    node->Timer = 0;
}

void SlaveManagerClass::SetOwner(TechnoClass* owner) {
    if (Owner != nullptr) Owner->SlaveManager = nullptr;
    Owner = owner;
    if (owner == nullptr) return;
    if (owner->SlaveManager != nullptr && owner->SlaveManager != this) {
        SlaveManagerClass* const old = owner->SlaveManager;
        old->Killed(nullptr, nullptr);
        delete old;
    }
    owner->SlaveManager = this;
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        if (SlaveNodes[i]->Slave != nullptr) SlaveNodes[i]->Slave->SlaveOwner = owner;
    }
}

void SlaveManagerClass::Killed(TechnoClass* killer, HouseClass* house) {
    if (Owner == nullptr) return;
    HouseClass* civilian = nullptr;
    int const civilians = SideClass::From_Name("Civilian");
    for (int i = 0; i < Houses.Count() && civilian == nullptr; i++) {
        HouseClass* const candidate = Houses[i];
        if (candidate != nullptr && candidate->Class != nullptr && civilians >= 0 &&
            candidate->Class->Side == civilians)
            civilian = candidate;
    }
    HouseClass* const taker = killer != nullptr  ? killer->Owner_HouseClass()
                              : house != nullptr ? house
                                                 : civilian;
    InfantryClass* first_free = nullptr;
    for (int i = SlaveNodes.Count() - 1; i >= 0 && GameActive; i--) {
        InfantryClass* const slave = SlaveNodes[i]->Slave;
        if (slave == nullptr) continue;
        slave->SlaveOwner = nullptr;
        if (slave->IsInLimbo) {
            slave->RegisterDestruction(killer);
            slave->Delete_Me();
        } else if (taker != nullptr) {
            slave->Captured(taker, true);
            slave->Stop_And_Guard();
            slave->Cheer(true);
            if (first_free == nullptr) first_free = slave;
        } else {
            int damage = slave->Strength;
            slave->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, false, false,
                               nullptr);
        }
    }
    if (GameActive && first_free != nullptr && ScenarioInit == 0 && Rule != nullptr &&
        Rule->SlavesFreeSound >= 0)
        VocClass::PlayAt(Rule->SlavesFreeSound, first_free->Center_Coord(), nullptr);
    Owner = nullptr;
}

void SlaveManagerClass::LostSlave(InfantryClass* slave) {
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        SlaveControl* const node = SlaveNodes[i];
        if (node->Slave != slave) continue;
        if (slave != nullptr) slave->SlaveOwner = nullptr;
        node->Slave = nullptr;
        node->State = SLAVE_DEAD;
        node->Timer = RegenRate;
        return;
    }
}

namespace {

void Set_State(SlaveManagerClass* manager, SlaveManagerStateType state) {
    manager->State = state;
    manager->IdleSinceFrame = state == SLAVEMGR_IDLE ? Frame : 2147483647;
}

void Stop_Slaves(SlaveManagerClass* manager) {
    for (int i = manager->SlaveNodes.Count() - 1; i >= 0; i--) {
        SlaveManagerClass::SlaveControl* const node = manager->SlaveNodes[i];
        if (node->State != SLAVE_DEAD && node->Slave != nullptr) node->Slave->Stop_And_Guard();
    }
}

// The cell in the middle of a building's east side, where loads are handed over; a vehicle's own.
Cell Return_Cell(TechnoClass const* owner) {
    Cell cell = owner->Get_Cell();
    if (owner->What_Am_I() == RTTI_BUILDING) {
        BuildingTypeClass const* const type = static_cast<BuildingClass const*>(owner)->Class;
        if (type != nullptr) {
            cell.X = short(cell.X + type->Width() - 1);
            cell.Y = short(cell.Y + type->Height() / 2);
        }
    }
    return cell;
}

Cell Second_Return_Cell(TechnoClass const* owner) {
    if (owner->What_Am_I() != RTTI_BUILDING) return CELL_NONE;
    Cell cell = Return_Cell(owner);
    cell.Y = short(cell.Y - 1);
    if (Map[cell].Cell_Building() != owner) return CELL_NONE;
    return cell;
}

} // namespace

void SlaveManagerClass::StartScanning() {
    if (State != SLAVEMGR_IDLE) return;
    Set_State(this, SLAVEMGR_SCANNING);
    Stop_Slaves(this);
}

void SlaveManagerClass::Deploy2() {
    if (State != SLAVEMGR_IDLE) return;
    Set_State(this, SLAVEMGR_DEPLOYING);
    Stop_Slaves(this);
}

void SlaveManagerClass::Guard() {
    Set_State(this, SLAVEMGR_IDLE);
    Stop_Slaves(this);
}

bool SlaveManagerClass::IsSlave(TechnoClass const* techno) const {
    if (techno == nullptr) return false;
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--)
        if (SlaveNodes[i]->Slave == techno) return true;
    return false;
}

bool SlaveManagerClass::IsReturnCell(TechnoClass const* slave, CellClass const* cell) const {
    if (Owner == nullptr || cell == nullptr) return false;
    Cell const here = cell->CellID;
    Cell const second = Second_Return_Cell(Owner);
    if (here != Return_Cell(Owner) && (second == CELL_NONE || here != second)) return false;
    return IsSlave(slave);
}

bool SlaveManagerClass::ShouldWakeUpNow() const {
    if (Owner == nullptr || State != SLAVEMGR_IDLE) return false;
    HouseClass const* const house = Owner->Owner_HouseClass();
    if (house == nullptr || !house->IsPlayerControl) return true;
    if (Map[Owner->Get_Cell()].Is_Verdite_Land()) return true;
    int const delay = Rule != nullptr ? Rule->SlaveMinerKickFrameDelay : 2147483647;
    // The sum wraps as the release's does: the default delay wakes at once.
    int const due = int(unsigned(IdleSinceFrame) + unsigned(delay));
    if (!(due < Frame)) return false;
    int const radius = Rule != nullptr ? Rule->SlaveMinerShortScan / 256 : 5;
    return Owner->ScanForVerdite(radius, false) != CELL_NONE;
}
#endif
