// The expansion's slave-miner managers: their list, their records and their saves.
#include "combat/slavemanager.h"

#if TV2_EDITION_QM
#include <new>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/records.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_SlaveManagerClass = {0x7C15E9D2, 0x3A84, 0x4F61, {0xB0, 0x5B, 0xC8, 0x2D, 0x46, 0x91, 0x0E, 0x73}};

// Filled by the default constructor, through which the full one also passes, and emptied by the
// destructor.
DynamicVectorClass<SlaveManagerClass*> SlaveManagers;

SlaveManagerClass::SlaveManagerClass()
    : AbstractClass(), Owner(nullptr), SlaveType(nullptr), SlaveCount(0), RegenRate(0), ReloadRate(0),
      SlaveNodes(), UpdateTimer(0), State(SLAVEMGR_IDLE), IdleSinceFrame(0) {
    SlaveNodes.Set_Growth_Step(10);
    SlaveManagers.Add(this);
}

// Sets Owner here but not the owner's link back to the manager; SetOwner makes that link.
SlaveManagerClass::SlaveManagerClass(TechnoClass* owner, InfantryTypeClass* slave_type, int count,
                                     int regen_rate, int reload_rate)
    : SlaveManagerClass() {
    // Owner and SlaveType must be in place before the loop, because CreateSlave reads both.
    Owner = owner;
    SlaveType = slave_type;
    SlaveCount = count;
    RegenRate = regen_rate;
    ReloadRate = reload_rate;
    for (int i = 0; i < count; i++) {
        // A place starts out dead with its timer run out, so if CreateSlave makes nothing,
        // Update_Slaves tries again later.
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

// Frees the records but not the slaves they point to, nor any link to this manager. Killed settles
// the slaves and has to come first, as in SetOwner.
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

// Writes the object's own image first and the records after it; Load reads them back in that
// order.
HRESULT SlaveManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Records(stream, SlaveNodes);
}

HRESULT SlaveManagerClass::Load(IStream* stream) {
    // The image replaces the list's fields; the records it held are freed once that happened.
    DynamicVectorClass<SlaveControl*> before;
    for (int i = 0; i < SlaveNodes.Count(); i++) before.Add(SlaveNodes[i]);
    // The buffer's address is noted now, because the image about to be read overwrites the field
    // that holds it.
    SlaveControl** const vector_before = SlaveNodes.IsAllocated ? SlaveNodes.Vector : nullptr;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    // Built afresh in place without running the old destructor, which would try to free the buffer
    // address that came from the save.
    new (&SlaveNodes) DynamicVectorClass<SlaveControl*>();
    SlaveNodes.Set_Growth_Step(10);
    // The first AI call after a load does a full update instead of waiting out a saved delay.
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
        // Each record is its own allocation, so the address of this field stays good until the
        // fix-up is made.
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Slave));
    }
    return scope.Keep(S_OK);
}

void SlaveManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(int(State));
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) crc(int(SlaveNodes[i]->State));
}

// On any failure the record is left as it was, so a dead place stays dead and can be tried again.
// A new slave waits in limbo as ready until Release_Slaves puts it on the map.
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

// Moves the manager, its slaves included, from one owner to another, so that it carries on when
// the miner changes between vehicle and building. With a null owner it is merely cut loose, and AI
// then does nothing.
void SlaveManagerClass::SetOwner(TechnoClass* owner) {
    // Cleared before the new link is made, so passing the present owner again still ends with the
    // link set at the bottom.
    if (Owner != nullptr) Owner->SlaveManager = nullptr;
    Owner = owner;
    if (owner == nullptr) return;
    if (owner->SlaveManager != nullptr && owner->SlaveManager != this) {
        SlaveManagerClass* const old = owner->SlaveManager;
        // The new owner's former manager must deal with its slaves while its records still exist.
        // With neither killer nor house given, they go to the first civilian house, or die if
        // there is none.
        old->Killed(nullptr, nullptr);
        delete old;
    }
    owner->SlaveManager = this;
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        if (SlaveNodes[i]->Slave != nullptr) SlaveNodes[i]->Slave->SlaveOwner = owner;
    }
}

// Ends the manager's hold on its slaves: those in limbo are removed, those on the map change sides
// or die. Owner is cleared at the end, so a second call returns at once.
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
    // A killer settles the matter alone: if its house is null, the choice does not fall through to
    // the other two and the slaves on the map are killed.
    HouseClass* const taker = killer != nullptr  ? killer->Owner_HouseClass()
                              : house != nullptr ? house
                                                 : civilian;
    InfantryClass* first_free = nullptr;
    for (int i = SlaveNodes.Count() - 1; i >= 0 && GameActive; i--) {
        InfantryClass* const slave = SlaveNodes[i]->Slave;
        if (slave == nullptr) continue;
        // The link goes first, so whatever the calls below set off finds a slave without an owner.
        slave->SlaveOwner = nullptr;
        if (slave->IsInLimbo) {
            slave->RegisterDestruction(killer);
            slave->Delete_Me();
        } else if (taker != nullptr) {
            slave->Captured(taker, true);
            slave->Stop_And_Guard();
            slave->Cheer(true);
            // The walk runs backwards, so this is the freed slave with the highest index. The
            // sound below plays once for the whole group, at its position.
            if (first_free == nullptr) first_free = slave;
        } else {
            // Damage equal to the slave's full remaining strength, meant to kill it with one call.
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

// A slave that has no place here changes nothing.
void SlaveManagerClass::LostSlave(InfantryClass* slave) {
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        SlaveControl* const node = SlaveNodes[i];
        if (node->Slave != slave) continue;
        Lose_Slave_At(i);
        return;
    }
}

// The place itself stays on the list; once RegenRate frames have passed, Update_Slaves fills it
// with a new slave.
void SlaveManagerClass::Lose_Slave_At(int index) {
    if (index < 0 || index >= SlaveNodes.Count()) return;
    SlaveControl* const node = SlaveNodes[index];
    if (node->Slave != nullptr) node->Slave->SlaveOwner = nullptr;
    node->Slave = nullptr;
    node->State = SLAVE_DEAD;
    node->Timer = RegenRate;
}

// Going idle stamps the current frame, from which ShouldWakeUpNow counts its delay. Setting idle
// again restarts that count; any other state stores the largest int.
void SlaveManagerClass::Set_State(SlaveManagerStateType state) {
    State = state;
    IdleSinceFrame = state == SLAVEMGR_IDLE ? Frame : 2147483647;
}

// Leaves the places' states alone, so the next Update_Slaves goes on from the state each slave was
// in.
void SlaveManagerClass::Stop_Slaves() {
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        SlaveControl* const node = SlaveNodes[i];
        if (node->State != SLAVE_DEAD && node->Slave != nullptr) node->Slave->Stop_And_Guard();
    }
}

namespace slave_manager {

bool Is_Vehicle(TechnoClass const* techno) {
    return techno != nullptr && techno->What_Am_I() == RTTI_UNIT;
}

bool Is_Building(TechnoClass const* techno) {
    return techno != nullptr && techno->What_Am_I() == RTTI_BUILDING;
}

// What the miner drives to, for a vehicle; no foot object has none.
AbstractClass* Nav_Com(TechnoClass const* techno) {
    // The cast below is valid only for foot objects, so the kind is checked before it.
    if (techno == nullptr || !techno->Is_Foot_Kind()) return nullptr;
    return static_cast<FootClass const*>(techno)->Destination;
}

Cell Cell_Under(AbstractClass const* target) {
    // The target must not be null. An X of 640 lies in cell column 2.
    Coord const at = target->Center_Coord();
    return Cell{short(at.X / 256), short(at.Y / 256)};
}

// Whole cells between the two, as the release measures them.
int Cell_Distance(Cell const& a, Cell const& b) {
    int const dx = int(short(a.X - b.X));
    int const dy = int(short(a.Y - b.Y));
    // The fraction is dropped: offsets of 3 and 4 give 5, while a diagonal neighbour at 1.41
    // counts as 1.
    return int(fastmath::sqrt(double(dx * dx + dy * dy)));
}

int Cells(int leptons) {
    return leptons / 256;
}

} // namespace slave_manager

using namespace slave_manager;

// The cell in the middle of a building's east side, where loads are handed over; a vehicle's own.
Cell SlaveManagerClass::Return_Cell() const {
    if (Owner == nullptr) return CELL_NONE;
    Cell cell = Owner->Get_Cell();
    if (Is_Building(Owner)) {
        BuildingTypeClass const* const type = static_cast<BuildingClass const*>(Owner)->Class;
        if (type != nullptr) {
            // An owner at (10, 20) with a 4 by 3 footprint gives (13, 21).
            cell.X = short(cell.X + type->Width() - 1);
            cell.Y = short(cell.Y + type->Height() / 2);
        }
    }
    return cell;
}

// The cell just north of the return cell, but only while the owner still stands on it. A building
// one cell high has no such second cell.
Cell SlaveManagerClass::Second_Return_Cell() const {
    if (!Is_Building(Owner)) return CELL_NONE;
    Cell cell = Return_Cell();
    cell.Y = short(cell.Y - 1);
    if (Map[cell].Cell_Building() != Owner) return CELL_NONE;
    return cell;
}

Cell SlaveManagerClass::Far_Field_Cell() const {
    if (Owner == nullptr) return CELL_NONE;
    // Without rules the scan reaches 20480 / 256 = 80 cells.
    return Owner->ScanForVerdite(Cells(Rule != nullptr ? Rule->SlaveMinerLongScan : 20480), true);
}

// The short scan reaches 5 cells without rules. It decides whether a deployed miner stays where it
// is and whether a player's idle one may wake.
bool SlaveManagerClass::Has_Near_Field() const {
    if (Owner == nullptr) return false;
    return Owner->ScanForVerdite(Cells(Rule != nullptr ? Rule->SlaveMinerShortScan : 1280), false) !=
           CELL_NONE;
}

// Looks near the given cell for ground that fits the miner's building: a building uses its own
// footprint, a vehicle that of the type it deploys into, and anything else a single cell.
Cell SlaveManagerClass::Find_Deploy_Site(Cell const& cell) const {
    if (Owner == nullptr) return CELL_NONE;
    int width = 1;
    int height = 1;
    if (Is_Building(Owner)) {
        BuildingTypeClass const* const type = static_cast<BuildingClass const*>(Owner)->Class;
        if (type != nullptr) {
            width = type->Width();
            height = type->Height();
        }
    } else if (TechnoTypeClass const* const type = Owner->Techno_Type_Class();
               type != nullptr && type->DeploysInto != nullptr) {
        width = type->DeploysInto->Width();
        height = type->DeploysInto->Height();
    }
    Cell const here = Owner->Get_Cell();
    // The zone is the one the miner stands in now, not the one around the wanted cell.
    int const zone = Map.Get_Cell_Zone(&here, MZoneType(0), false);
    Cell site = Map.Nearby_Location(cell, SPEED_TRACK, zone, MZoneType(0), false, Point2D{width, height},
                                    true, false, false, false, cell, false, true);
    // Tested before the shift below, which would turn CELL_NONE into some other cell that callers
    // take for a real site.
    if (site == CELL_NONE) return CELL_NONE;
    // A side longer than two cells moves the site one cell inward: a 3 by 3 footprint found at
    // (20, 30) gives (21, 31), a 2 by 2 one stays at (20, 30).
    if (width > 2) site.X = short(site.X + 1);
    if (height > 2) site.Y = short(site.Y + 1);
    return site;
}

// Accepted only while idle, so an order cannot break into a move or a deployment that is under
// way.
void SlaveManagerClass::StartScanning() {
    if (State != SLAVEMGR_IDLE) return;
    Set_State(SLAVEMGR_SCANNING);
    Stop_Slaves();
}

void SlaveManagerClass::Deploy2() {
    if (State != SLAVEMGR_IDLE) return;
    Set_State(SLAVEMGR_DEPLOYING);
    Stop_Slaves();
}

// Unlike StartScanning and Deploy2, this works from any state.
void SlaveManagerClass::AllGuard() {
    Set_State(SLAVEMGR_IDLE);
    Stop_Slaves();
}

bool SlaveManagerClass::IsSlave(TechnoClass const* techno) const {
    // Empty places hold a null slave, so without this test a null argument would match one of
    // them.
    if (techno == nullptr) return false;
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--)
        if (SlaveNodes[i]->Slave == techno) return true;
    return false;
}

bool SlaveManagerClass::IsReturnCell(TechnoClass const* slave, CellClass const* cell) const {
    if (Owner == nullptr || cell == nullptr) return false;
    Cell const here = cell->CellID;
    Cell const second = Second_Return_Cell();
    // Either return cell will do. The CELL_NONE test keeps a missing second cell from matching.
    if (here != Return_Cell() && (second == CELL_NONE || here != second)) return false;
    return IsSlave(slave);
}

bool SlaveManagerClass::ShouldWakeUpNow() const {
    if (Owner == nullptr || State != SLAVEMGR_IDLE) return false;
    HouseClass const* const house = Owner->Owner_HouseClass();
    // Only a house under player control has to wait; the others wake as soon as they are idle.
    if (house == nullptr || !house->PlayerControl) return true;
    if (Map[Owner->Get_Cell()].Is_Verdite_Land()) return true;
    int const delay = Rule != nullptr ? Rule->SlaveMinerKickFrameDelay : 2147483647;
    // The sum wraps as the release's does: the default delay wakes at once.
    int const due = int(unsigned(IdleSinceFrame) + unsigned(delay));
    // Idle since frame 1000 with a delay of 500, the miner may wake from frame 1501 on, and then
    // only with a field close by.
    if (!(due < Frame)) return false;
    return Has_Near_Field();
}

// Does its work once in ten frames. Slaves come before the manager's state, so those released by
// Update_State get their first orders at the next update.
void SlaveManagerClass::AI() {
    if (UpdateTimer.Value() > 0) return;
    // Set before Update_State runs, because a failed deployment there lengthens the wait to 30.
    UpdateTimer = 10;
    if (Owner == nullptr) return;
    Update_Slaves();
    Update_State();
}

// Takes each slave one step through its round: scan, move, harvest, return, reload, then ready for
// release again. A lost slave's place waits as dead until a new one is made.
void SlaveManagerClass::Update_Slaves() {
    int const slave_scan = Cells(Rule != nullptr ? Rule->SlaveMinerSlaveScan : 4096);
    int const reset = Rule != nullptr ? Rule->ApproachTargetResetMultiplier : 1;
    Cell const home = Return_Cell();
    for (int i = 0; i < SlaveNodes.Count(); i++) {
        SlaveControl* const node = SlaveNodes[i];
        InfantryClass* const slave = node->Slave;
        // A slave that vanished without Lose_Slave_At being called still costs the full
        // regeneration delay.
        if (slave == nullptr && node->State != SLAVE_DEAD) {
            node->State = SLAVE_DEAD;
            node->Timer = RegenRate;
        }
        // An empty place is always handled as dead, so the other cases may use slave without a
        // null test.
        int const state = slave == nullptr ? int(SLAVE_DEAD) : int(node->State);
        switch (state) {
        case SLAVE_SCANNING: {
            Cell const field = slave->ScanForVerdite(slave_scan, false);
            if (field != CELL_NONE) {
                slave->Assign_Destination(&Map[field], true);
                node->State = SLAVE_MOVING;
            } else {
                // With no field in reach the slave heads home empty and forgets its old harvest
                // cell.
                slave->Assign_Archive_Target(nullptr);
                slave->Assign_Destination(&Map[home], true);
                node->State = SLAVE_RETURNING;
            }
            slave->QueueMission(MISSION_MOVE, false);
            break;
        }
        case SLAVE_MOVING:
            // Any verdite on the way will do, so a slave may start harvesting before it reaches
            // its destination. One that has arrived without finding any scans again.
            if (Map[slave->Get_Cell()].Is_Verdite_Land()) {
                slave->Order_Harvest();
                node->State = SLAVE_HARVESTING;
            } else if (slave->Destination == nullptr) {
                node->State = SLAVE_SCANNING;
            }
            break;
        case SLAVE_HARVESTING:
            if (slave->Is_Load_Full()) {
                // Notes the cell where the load became full before the slave turns for home.
                slave->Assign_Archive_Target(&Map[slave->Get_Cell()]);
                slave->Assign_Destination(&Map[home], true);
                slave->QueueMission(MISSION_MOVE, false);
                node->State = SLAVE_RETURNING;
            } else if (Map[slave->Get_Cell()].Is_Verdite_Land()) {
                // Still on verdite but no longer harvesting and not full, so it looks for another
                // cell.
                if (!slave->Is_Harvesting()) node->State = SLAVE_SCANNING;
            } else {
                slave->Order_Guard();
                node->State = SLAVE_SCANNING;
            }
            break;
        case SLAVE_RETURNING: {
            bool far = false;
            // The miner may have moved since the slave set out. With a reset distance of 1, a
            // destination next to the return cell is kept, while one two cells off is replaced.
            if (slave->Destination != nullptr)
                far = Cell_Distance(Cell_Under(slave->Destination), home) > reset;
            // The load is handed over only on the return cell itself and once the slave has no
            // destination left; then it leaves the map to reload.
            if (slave->Get_Cell() == home && slave->Destination == nullptr) {
                slave->Deliver_Load(Owner);
                slave->Limbo();
                node->Timer = ReloadRate;
                node->State = SLAVE_RELOADING;
            } else if (slave->Destination == nullptr || far) {
                slave->Assign_Destination(&Map[home], true);
                slave->QueueMission(MISSION_MOVE, false);
            }
            break;
        }
        case SLAVE_RELOADING:
            if (node->Timer.Value() == 0) {
                if (slave->Class != nullptr) {
                    // The slave comes out of reloading at full strength, and both values must be
                    // set so that they agree.
                    slave->Strength = slave->Class->Strength;
                    slave->PredictedStrength = slave->Class->Strength;
                }
                node->State = SLAVE_READY;
            }
            break;
        case SLAVE_DEAD:
            // A place whose slave could not be made tries again at every update once its delay is over.
            if (node->Timer.Value() == 0) CreateSlave(node);
            break;
        // Ready slaves land here: they wait in limbo until Release_Slaves finds the miner
        // deployed.
        default:
            break;
        }
    }
}

// Moves the miner between driving, deploying, working and packing up. Owner may be a vehicle in
// one update and a building in the next, so the cases check its kind before casting.
void SlaveManagerClass::Update_State() {
    switch (State) {
    case SLAVEMGR_IDLE:
        // A finished building that is not being sold starts work by itself; an idle vehicle stays
        // idle until a call changes its state.
        if (Is_Building(Owner) && Owner->Mission != MISSION_CONSTRUCTION && Owner->Mission != MISSION_SELLING)
            Set_State(SLAVEMGR_DEPLOYED);
        break;
    case SLAVEMGR_SCANNING: {
        // A vehicle that already has a destination keeps it instead of being sent to a field of
        // the manager's choosing.
        if (Is_Vehicle(Owner) && Nav_Com(Owner) != nullptr) {
            Set_State(SLAVEMGR_MOVING);
            break;
        }
        Cell const field = Far_Field_Cell();
        Cell const site = field != CELL_NONE ? Find_Deploy_Site(field) : CELL_NONE;
        if (site != CELL_NONE) {
            Owner->Assign_Destination(&Map[site], true);
            Owner->QueueMission(MISSION_MOVE, false);
            Set_State(SLAVEMGR_MOVING);
        } else {
            Set_State(SLAVEMGR_IDLE);
        }
        break;
    }
    case SLAVEMGR_MOVING:
        if (!Is_Vehicle(Owner)) {
            Set_State(SLAVEMGR_IDLE);
        } else if (Nav_Com(Owner) == nullptr) {
            if (static_cast<UnitClass*>(Owner)->Try_To_Deploy()) {
                Set_State(SLAVEMGR_DEPLOYING);
            } else {
                Set_State(SLAVEMGR_DEPLOY_RETRY);
                // Replaces the ten frames AI has just set, giving the ground time to clear before
                // the second try.
                UpdateTimer = 30;
            }
        }
        break;
    case SLAVEMGR_DEPLOY_RETRY:
        if (!Is_Vehicle(Owner))
            Set_State(SLAVEMGR_IDLE);
        else
            Set_State(static_cast<UnitClass*>(Owner)->Try_To_Deploy() ? SLAVEMGR_DEPLOYING
                                                                      : SLAVEMGR_SCANNING);
        break;
    case SLAVEMGR_DEPLOYING:
        if (Is_Building(Owner)) {
            if (static_cast<BuildingClass*>(Owner)->BState != BSTATE_CONSTRUCTION)
                Set_State(SLAVEMGR_DEPLOYED);
        } else if (Is_Vehicle(Owner)) {
            UnitClass const* const unit = static_cast<UnitClass const*>(Owner);
            // The deployment fell through and the vehicle stands on guard. Back in the moving
            // state, with no destination, it tries again.
            if (!unit->Deploying && unit->Mission == MISSION_GUARD) Set_State(SLAVEMGR_MOVING);
        }
        break;
    case SLAVEMGR_DEPLOYED: {
        if (Is_Vehicle(Owner)) {
            Set_State(SLAVEMGR_IDLE);
            break;
        }
        // The state stays deployed, so this runs at every update and also sends out slaves that
        // have finished reloading since.
        if (Has_Near_Field()) {
            Release_Slaves();
            break;
        }
        // No field, no site: both distances are measured to cell (0, 0).
        Cell const field = Far_Field_Cell();
        Cell const site = Find_Deploy_Site(field);
        int const a = Cell_Distance(site, field);
        int const b = Cell_Distance(Owner->Get_Cell(), field);
        // Moving must gain more than the correction, 3 cells without rules. With a site 2 cells
        // from the field, a miner 5 cells away stays and one 6 cells away packs up.
        if (b <= a + Cells(Rule != nullptr ? Rule->SlaveMinerScanCorrection : 768)) {
            Release_Slaves();
            break;
        }
        Owner->SuppressDeployVoice = true;
        Owner->Assign_Archive_Target(&Map[Owner->Get_Cell()]);
        Owner->QueueMission(MISSION_SELLING, false);
        Set_State(SLAVEMGR_UNDEPLOYING);
        break;
    }
    case SLAVEMGR_UNDEPLOYING:
        // Nothing happens until the manager's owner is a vehicle again.
        if (Is_Vehicle(Owner)) {
            Stop_Slaves();
            Set_State(SLAVEMGR_SCANNING);
        }
        break;
    default:
        break;
    }
}

// Puts the ready slaves on the map near the return cell. One that finds no spot or cannot be
// placed stays ready, and the next call tries it again.
void SlaveManagerClass::Release_Slaves() {
    for (int i = SlaveNodes.Count() - 1; i >= 0; i--) {
        SlaveControl* const node = SlaveNodes[i];
        if (node->State != SLAVE_READY || node->Slave == nullptr) continue;
        Cell const home = Return_Cell();
        if (home == CELL_NONE) continue;
        Coord const centre(home.X * 256 + 128, home.Y * 256 + 128, 0);
        Coord const spot = Map.Closest_Free_Spot(centre, false);
        // The centre of cell (0, 0) is refused as well as COORD_NONE, so neither is taken for a
        // real spot.
        if (spot == COORD_NONE || (spot.X == 128 && spot.Y == 128 && spot.Z == 0)) continue;
        if (!node->Slave->Unlimbo(spot, DirType{0, 0})) continue;
        node->Slave->Scatter(Owner->Center_Coord(), true, true);
        node->State = SLAVE_SCANNING;
    }
}

// Redirects the miner to a place chosen for it: a vehicle's destination or a building's archive
// target. That place is replaced by the nearest fitting deploy site; with no such target the miner
// goes on guard and idles.
void SlaveManagerClass::MoveToNewField() {
    if (Owner == nullptr) {
        Set_State(SLAVEMGR_IDLE);
        return;
    }
    AbstractClass* const nav = Is_Vehicle(Owner) ? Nav_Com(Owner) : nullptr;
    if (nav != nullptr) {
        Cell const site = Find_Deploy_Site(Cell_Under(nav));
        if (site == CELL_NONE) {
            Set_State(SLAVEMGR_IDLE);
            Owner->QueueMission(MISSION_GUARD, false);
        } else {
            Owner->Assign_Destination(&Map[site], true);
            Owner->QueueMission(MISSION_MOVE, false);
            Set_State(SLAVEMGR_MOVING);
            Stop_Slaves();
        }
        return;
    }
    if (Is_Building(Owner) && Owner->ArchiveTarget != nullptr) {
        Cell const site = Find_Deploy_Site(Cell_Under(Owner->ArchiveTarget));
        // The building stays as it is, its state and archive target untouched.
        if (site == CELL_NONE) return;
        Owner->Assign_Archive_Target(&Map[site]);
        // Sets the state but queues no selling mission, unlike the deployed case in Update_State;
        // the manager then waits for its owner to be a vehicle.
        Set_State(SLAVEMGR_UNDEPLOYING);
        Stop_Slaves();
        return;
    }
    Owner->QueueMission(MISSION_GUARD, false);
    Set_State(SLAVEMGR_IDLE);
}
#endif
