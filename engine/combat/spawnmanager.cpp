// Spawn managers: the launches, attacks, returns, reloads and rebuilds of a carrier's aircraft and
// missiles, their list, their checksum and their saves.
#include "combat/spawnmanager.h"

#include <cstdio>
#include <new>

#include "combat/records.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/kamikaze.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/foot.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_SpawnManagerClass = {0x4F8B3A16, 0x6E29, 0x4C57, {0x9D, 0x42, 0x81, 0x0B, 0xF6, 0x3C, 0xA5, 0x2E}};

// The two ordinary constructors add a manager here and the destructor takes it out. The
// NoInitClass constructor leaves the list alone.
DynamicVectorClass<SpawnManagerClass*> SpawnManagers;

#if TV2_EDITION_QM
// Where a cruise missile leaves its launcher and what plays there are the executable's; until read,
// the plain launch.
int CMislLaunchOffsetX = 0;
TV2_ORIGINAL_GLOBAL(CMislLaunchOffsetX, 4, 0)
int CMislLaunchOffsetY = 0;
TV2_ORIGINAL_GLOBAL(CMislLaunchOffsetY, 4, 0)
char CMislLaunchAnimName[32] = {};
TV2_ORIGINAL_GLOBAL(CMislLaunchAnimName, 32, 0)
#endif

namespace {

#if TV2_EDITION_QM
Kamikaze& Kamikazes_Of_Game() {
    return KamikazeInstance;
}
#else
KamikazeClass& Kamikazes_Of_Game() {
    return Kamikazes;
}
#endif

AircraftTypeClass const* Rocket_Type(RocketStruct const& rocket) {
    return rocket.Type;
}

// Goes by identity with the rocket types named in the rules, while Is_Missile_Spawn reads the
// MissileSpawn flag of the spawn's own type. The two answers can differ, so the launching step in
// AI tests both. Without a type or without rules the answer is no.
bool Is_Missile_Type(AircraftTypeClass const* type) {
    if (type == nullptr || Rule == nullptr) return false;
    if (type == Rocket_Type(Rule->V3Rocket) || type == Rocket_Type(Rule->DMisl)) return true;
#if TV2_EDITION_QM
    if (type == Rocket_Type(Rule->CMisl)) return true;
#endif
    return false;
}

bool Is_Cruise_Missile(AircraftTypeClass const* type) {
#if TV2_EDITION_QM
    return type != nullptr && Rule != nullptr && type == Rule->CMisl.Type;
#else
    (void)type;
    return false;
#endif
}

bool Is_Missile_Spawn(AircraftClass const* spawn) {
    if (spawn == nullptr) return false;
    TechnoTypeClass const* const type = spawn->Techno_Type_Class();
    return type != nullptr && type->MissileSpawn;
}

// UnlinkPointer compares addresses made by this cast, so a spawn handed to it or to the kamikaze
// list goes through here too.
AbstractClass* As_Target(AircraftClass* spawn) {
    return static_cast<AbstractClass*>(static_cast<FootClass*>(spawn));
}

// The spawn types being made, outermost first: a spawn whose type spawns again is made inside.
DynamicVectorClass<AircraftTypeClass const*> SpawnTypesInMaking;
// The types whose chain of spawns was cut, each said once.
DynamicVectorClass<AircraftTypeClass const*> SpawnLoopsSaid;

// A spawn waits in the carrier; the pool may refuse one.
AircraftClass* Make_Spawn(AircraftTypeClass* type, TechnoClass* owner) {
    if (type == nullptr || owner == nullptr) return nullptr;
    // A type that spawns itself, or spawns one that spawns it back, would make spawns inside
    // spawns until the stack ran out: the chain is cut where a type comes round again.
    if (SpawnTypesInMaking.ID(type) >= 0) {
        if (SpawnLoopsSaid.ID(type) < 0) {
            SpawnLoopsSaid.Add(type);
            std::fprintf(stderr, "combat: [%s] Spawns leads back to %s; its spawns spawn nothing\n",
                         type->IDName, type->IDName);
        }
        return nullptr;
    }
    // The type is listed only while its object is being made. If A spawns B and B spawns A, making
    // an A lists A, its manager then lists B, and the request for another A inside that finds A
    // listed and gets null.
    SpawnTypesInMaking.Add(type);
    ObjectClass* const made = type->Create_One_Of(owner->Owner_HouseClass());
    // Taken off before the null test below; a refused creation would otherwise leave the type
    // listed and block every later spawn of it.
    SpawnTypesInMaking.Delete(type);
    if (made == nullptr) return nullptr;
    AircraftClass* const spawn = static_cast<AircraftClass*>(made);
    spawn->Limbo();
    spawn->SpawnOwner = owner;
    return spawn;
}

// The destination is the carrier itself, and AI repeats the order on each step of the return, so
// the spawn keeps following a carrier that moves.
void Send_Home(AircraftClass* spawn, TechnoClass* owner) {
    spawn->Assign_Destination(owner, true);
    spawn->Assign_Target(nullptr);
    spawn->QueueMission(MISSION_MOVE, false);
}

void Send_To_Attack(AircraftClass* spawn, AbstractClass* target) {
    spawn->Assign_Target(target);
    spawn->QueueMission(MISSION_ATTACK, false);
}

} // namespace

SpawnManagerClass::SpawnManagerClass(TechnoClass* owner, AircraftTypeClass* spawn_type, int count,
                                     int regen_rate, int reload_rate)
    : AbstractClass(), Owner(owner), SpawnType(spawn_type), SpawnCount(count), RegenRate(regen_rate),
      ReloadRate(reload_rate), SpawnNodes(), UpdateTimer(0), SpawnTimer(0), Target(nullptr),
      NewTarget(nullptr), Status(SPAWNMGR_IDLE) {
    SpawnNodes.Set_Growth_Step(10);
    // A spawn that could not be made gets no record, so the list may be shorter than SpawnCount.
    // AI rebuilds only into records that exist.
    for (int i = 0; i < count; i++) {
        AircraftClass* const spawn = Make_Spawn(SpawnType, Owner);
        if (spawn == nullptr) continue;
        // The record and the spawn belong together: if either the allocation or the Add fails,
        // both are freed. Deleting a null record is harmless.
        SpawnControl* const node = new (std::nothrow) SpawnControl{spawn, SPAWN_DOCKED, {}, 0};
        if (node == nullptr || !SpawnNodes.Add(node)) {
            delete node;
            delete spawn;
            continue;
        }
        node->Timer = 0;
        node->IsSpawnMissile = Is_Missile_Type(SpawnType) ? 1 : 0;
    }
    // The first step comes after 20 frames; from then on AI sets the timer to 10 for itself.
    UpdateTimer = 20;
    SpawnTimer = 0;
    SpawnManagers.Add(this);
}

SpawnManagerClass::SpawnManagerClass()
    : AbstractClass(), Owner(nullptr), SpawnType(nullptr), SpawnCount(0), RegenRate(0), ReloadRate(0),
      SpawnNodes(), UpdateTimer(0), SpawnTimer(0), Target(nullptr), NewTarget(nullptr),
      Status(SPAWNMGR_IDLE) {
    SpawnNodes.Set_Growth_Step(10);
    SpawnManagers.Add(this);
}

// Sets up only the list and the timers. The pointers, the rates and Status keep whatever the
// memory holds, so they must be filled before use.
SpawnManagerClass::SpawnManagerClass(NoInitClass const& noinit)
    : AbstractClass(noinit), SpawnNodes(), UpdateTimer(0), SpawnTimer(0) {
    SpawnNodes.Set_Growth_Step(10);
}

SpawnManagerClass::~SpawnManagerClass() {
    // KillNodes settles the spawns but leaves the records allocated and marked dead; the loop
    // after it frees them whether or not the game is active.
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

// Feeds identifiers instead of addresses, since addresses differ from one run to another. A null
// pointer adds nothing, and the order of the calls is part of the result. Of the records only
// their number goes in, not their states.
void SpawnManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // Passing through void keeps the address as it is, so this relies on the AbstractClass part
    // lying at the very start of the object.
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

// Only queues the target; UpdateTarget makes it current at a point where the step can take a
// change. Null withdraws a queued target but leaves the current one, which ResetTarget clears.
void SpawnManagerClass::SetTarget(AbstractClass* target) {
    if (target != Target) NewTarget = target;
}

// Uses up the queued target. With nothing queued the current target stays as it was, so callers
// can run this freely before they look at Target.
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

// A reloading spawn counts as docked because it is already back in limbo inside the carrier.
int SpawnManagerClass::CountDockedSpawns() const {
    int count = 0;
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnStatusType const status = SpawnNodes[i]->Status;
        count += (status == SPAWN_DOCKED || status == SPAWN_RELOADING) ? 1 : 0;
    }
    return count;
}

// ---- the step ----

namespace {

// A saved pointer names whatever was saved at its address: only a thing of the field's kind is
// used.
void Keep_Loaded_Kinds(SpawnManagerClass& manager) {
    // After this call each record that is not dead has an aircraft in Spawn. AI and
    // Hand_Over_Missiles depend on that when they use the pointer without a test of their own.
    AbstractClass const* const owner =
        static_cast<AbstractClass const*>(static_cast<void const*>(manager.Owner));
    if (owner != nullptr && !owner->Is_Techno_Kind()) manager.Owner = nullptr;
    manager.SpawnType = Loaded_Of_Kind(manager.SpawnType, RTTI_AIRCRAFTTYPE);
    for (int i = 0; i < manager.SpawnNodes.Count(); i++) {
        SpawnManagerClass::SpawnControl* const node = manager.SpawnNodes[i];
        node->Spawn = Loaded_Of_Kind(node->Spawn, RTTI_AIRCRAFT);
        if (node->Spawn == nullptr && node->Status != SPAWN_DEAD) {
            node->Status = SPAWN_DEAD;
            // No delay: when AI made the call, the record is rebuilt in the same pass over the
            // list.
            node->Timer = 0;
        }
    }
}

// Launched missiles fly on alone: into the target, or the cell ahead when there is none.
void Hand_Over_Missiles(SpawnManagerClass& manager) {
    Keep_Loaded_Kinds(manager);
    for (int i = 0; i < manager.SpawnNodes.Count(); i++) {
        SpawnManagerClass::SpawnControl* const node = manager.SpawnNodes[i];
        AircraftClass* const spawn = node->Spawn;
        if (node->Status != SPAWN_LAUNCHED || !Is_Missile_Spawn(spawn)) continue;
        Kamikazes_Of_Game().Add(spawn, manager.Target);
        Kamikazes_Of_Game().UpdateTimer = 2;
        // The missile is on the kamikaze list by now, so the record can let go of it. A record
        // marked IsSpawnMissile turns dead and waits RegenRate frames for a new one.
        manager.UnlinkPointer(As_Target(spawn));
    }
}

CellClass* Owner_Neighbour(TechnoClass const* owner, FacingType facing) {
    return &Map[owner->Get_Cell()].Adjacent_Cell(facing);
}

void Hold_Near(AircraftClass* spawn, AbstractClass* place) {
    spawn->Assign_Destination(place, true);
#if TV2_EDITION_QM
    spawn->Assign_Target(nullptr);
#endif
    spawn->QueueMission(MISSION_MOVE, false);
}

} // namespace

// Each step moves the records first and then the manager, which judges by the states just set. An
// aircraft goes from docked through launched, attacking, returning and reloading back to docked. A
// missile goes from launched through missile flight to dead, and its record is docked again once a
// new one is built.
void SpawnManagerClass::AI() {
    if (UpdateTimer.Value() > 0) return;
    UpdateTimer = 10;
    Keep_Loaded_Kinds(*this);
    if (Owner == nullptr) return;

    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnControl* const node = SpawnNodes[i];
        AircraftClass* const spawn = node->Spawn;
        switch (node->Status) {
        case SPAWN_DOCKED: {
            // While the manager is attacking, nothing more leaves, so spawns that have reloaded
            // wait for the next wave. Launch restarts SpawnTimer, which keeps a second docked
            // record from leaving in the same pass.
            if (Target == nullptr || SpawnTimer.Value() > 0 || Status == SPAWNMGR_ATTACKING) break;
            // A missile is not launched while its carrier moves; the record stays docked and is
            // tried again on the next step.
            if (node->IsSpawnMissile && Owner->Is_Foot_Kind()) {
                FootClass const* const foot = static_cast<FootClass const*>(Owner);
                if (foot->Locomotor && (foot->Locomotor->Is_Moving() || foot->Locomotor->Is_Moving_Now()))
                    break;
            }
#if TV2_EDITION_QM
            if (Owner->Is_Foot_Kind() && static_cast<FootClass const*>(Owner)->LocomotorImbued) break;
#endif
            Launch(i);
            break;
        }
        case SPAWN_MISSILE_FLIGHT:
            if (node->Timer.Value() > 0) break;
            // The missile itself flies on under the kamikaze list. Only the record is released, to
            // be rebuilt after RegenRate frames.
            UnlinkPointer(As_Target(spawn));
            break;
        case SPAWN_LAUNCHED:
            // Missiles wait here for the manager's launching state to hand them over. Aircraft
            // circle beside the carrier until the whole wave is out, or turn home if the target is
            // gone.
            if (node->IsSpawnMissile) break;
            UpdateTarget();
            if (Target == nullptr) {
                Send_Home(spawn, Owner);
                node->Status = SPAWN_RETURNING;
            } else {
                Hold_Near(spawn, Owner_Neighbour(Owner, FACING_S));
            }
            break;
        case SPAWN_ATTACKING:
            UpdateTarget();
            if (spawn->Ammo == 0 || Target == nullptr) {
                Send_Home(spawn, Owner);
                node->Status = SPAWN_RETURNING;
            } else {
                Send_To_Attack(spawn, Target);
            }
            break;
        case SPAWN_RETURNING:
            UpdateTarget();
            // A spawn on its way home with ammunition left turns round as soon as there is a
            // target again.
            if (spawn->Ammo > 0 && Target != nullptr) {
                node->Status = SPAWN_ATTACKING;
                Send_To_Attack(spawn, Target);
            } else if (spawn->Get_Cell() == Owner->Get_Cell() &&
                       spawn->Center_Coord().Z - Owner->Center_Coord().Z < 20) {
                // Docking needs the same cell and a height less than 20 above the carrier: with
                // the carrier at Z 100, a spawn at 119 docks and one at 120 is sent home again.
                spawn->Limbo();
                node->Status = SPAWN_RELOADING;
                node->Timer = ReloadRate;
            } else {
                Send_Home(spawn, Owner);
            }
            break;
        case SPAWN_RELOADING:
            if (node->Timer.Value() > 0) break;
            node->Status = SPAWN_DOCKED;
            if (TechnoTypeClass const* const type = spawn->Techno_Type_Class(); type != nullptr) {
                // Reloading also repairs. PredictedStrength is set along with Strength so that the
                // two agree when the spawn next leaves.
                spawn->Ammo = type->Ammo;
                spawn->Strength = type->Strength;
                spawn->PredictedStrength = type->Strength;
            }
            break;
        case SPAWN_DEAD: {
            if (node->Timer.Value() > 0) break;
            AircraftClass* const made = Make_Spawn(SpawnType, Owner);
            if (made == nullptr) {
                // Nothing made now; the next try waits a whole rebuild.
                std::fprintf(
                    stderr, "combat: a spawn of carrier %d could not be rebuilt; trying again in %d frames\n",
                    Owner->Fetch_ID(), RegenRate);
                node->Timer = RegenRate;
                break;
            }
            node->Spawn = made;
            // Worked out again for the new spawn, since the launch, the handover and the release
            // of the record all depend on it.
            node->IsSpawnMissile = Is_Missile_Type(SpawnType) ? 1 : 0;
            node->Status = SPAWN_DOCKED;
            break;
        }
        default:
            break;
        }
    }

    switch (Status) {
    case SPAWNMGR_IDLE:
        UpdateTarget();
        if (Target == nullptr) return;
        if (!Owner->IsCloseEnoughToAttack(Target)) {
            // Must come before the targets are cleared, because the handover gives the missiles
            // manager.Target. A target out of reach is then dropped altogether, and the carrier
            // stays idle until it is given another.
            Hand_Over_Missiles(*this);
            Target = nullptr;
            NewTarget = nullptr;
            return;
        }
        Status = SPAWNMGR_LAUNCHING;
        return;
    case SPAWNMGR_LAUNCHING: {
        if (Target == nullptr) {
            // Back to idle; aircraft already out find no target on their next step and go home by
            // themselves.
            ResetTarget();
            return;
        }
        for (int i = 0; i < SpawnNodes.Count(); i++) {
            // The wave attacks together. One record still docked, returning or reloading holds
            // back the rest, while a dead one does not. If a dead record is rebuilt in the
            // meantime, it is docked and must be launched too.
            if (SpawnNodes[i]->Status != SPAWN_LAUNCHED && SpawnNodes[i]->Status != SPAWN_DEAD) return;
        }
        bool handed = false;
        for (int i = 0; i < SpawnNodes.Count(); i++) {
            SpawnControl* const node = SpawnNodes[i];
            if (node->Status != SPAWN_LAUNCHED) continue;
            AircraftClass* const spawn = node->Spawn;
            if (Is_Missile_Spawn(spawn)) {
                Kamikazes_Of_Game().Add(spawn, Target);
                Kamikazes_Of_Game().UpdateTimer = 2;
                if (node->IsSpawnMissile) {
                    // Set before ResetTarget runs below, whose handover takes only launched
                    // records and so does not add this missile a second time.
                    node->Status = SPAWN_MISSILE_FLIGHT;
                    RocketStruct const& rocket =
                        SpawnType == Rule->V3Rocket.Type ? Rule->V3Rocket : Rule->DMisl;
                    // The record keeps hold of the missile for the pause and the tilt together,
                    // and until then KillNodes can still delete it with the carrier. With 5 and 60
                    // frames the timer is 65, so the step at 60 passes it by and the one at 70
                    // releases it.
                    node->Timer = rocket.PauseFrames + rocket.TiltFrames;
                } else {
                    UnlinkPointer(As_Target(spawn));
                }
                handed = true;
            } else {
                node->Status = SPAWN_ATTACKING;
                Send_To_Attack(spawn, Target);
            }
        }
        // ResetTarget sets the manager idle, so the attacking state has to be written after it. A
        // wave of missiles alone has no record attacking or returning, and the next step makes the
        // manager idle again.
        if (handed) ResetTarget();
        Status = SPAWNMGR_ATTACKING;
        return;
    }
    case SPAWNMGR_ATTACKING:
        for (int i = 0; i < SpawnNodes.Count(); i++) {
            SpawnStatusType const status = SpawnNodes[i]->Status;
            // Reloading records do not count here: the manager may go idle and take a new target
            // while they reload, but the next wave then waits for them.
            if (status == SPAWN_ATTACKING || status == SPAWN_RETURNING) return;
        }
        Status = SPAWNMGR_IDLE;
        return;
    }
}

// The index must be valid, and the owner and the record's spawn must not be null; AI sees to this
// before it calls.
void SpawnManagerClass::Launch(int index) {
    SpawnControl* const node = SpawnNodes[index];
    AircraftClass* const spawn = node->Spawn;
    TechnoTypeClass const* const owner_type = Owner->Techno_Type_Class();
    // AI works in steps of 10 frames, so 9 lets one spawn out on each step and 20 one on every
    // second step. Three docked spawns at 20 leave at frames 0, 20 and 40.
    SpawnTimer = owner_type != nullptr && owner_type->MissileSpawn ? 9 : 20;
    WeaponDataStruct const* const primary = Owner->Get_Class_Weapon_Data(0);
    WeaponTypeClass const* const weapon = primary != nullptr ? primary->WeaponType : nullptr;
    // Consecutive rockets leave from the mirrored firing points.
    bool const sides = node->IsSpawnMissile && weapon != nullptr && weapon->Burst >= 2;
    // Even records use firing point 0 and odd ones point 1. The index is set before the launch
    // position is worked out and put back to 0 once the spawn is on the map.
    if (sides) Owner->CurrentBurstIndex = index % 2;
    node->Status = SPAWN_LAUNCHED;
#if TV2_EDITION_QM
    TPoint3D<int> const offset = Owner->CurrentBurstIndex != 0 && owner_type != nullptr
                                     ? owner_type->SecondSpawnOffset
                                     : TPoint3D<int>{0, 0, 0};
    Coord at = Owner->Fire_Coord(weapon != nullptr && weapon->Spawner ? 0 : 1, offset);
#else
    Coord at = Owner->Fire_Coord(0);
#endif
    at.Z += 10;
    bool const cruise = Is_Cruise_Missile(SpawnType);
#if TV2_EDITION_QM
    if (cruise) {
        at.X -= CMislLaunchOffsetX;
        at.Y -= CMislLaunchOffsetY;
    }
#endif
    unsigned const raw = Owner->PrimaryFacing.Current().Raw;
    // Rounds the 16-bit facing to the nearest of 256 directions: 16511 gives 64 and 16512 gives
    // 65. The mask wraps the top of the circle, so 65535 rounds to 256 and becomes 0.
    spawn->Unlimbo(at, DirType::From_Dir256(Dir256((((raw >> 7) + 1) >> 1) & 0xFF)));
#if TV2_EDITION_QM
    if (cruise && CMislLaunchAnimName[0] != '\0') {
        // The last byte is forced to end the text, so the lookup cannot read past the array even
        // if all 32 bytes are filled.
        CMislLaunchAnimName[sizeof CMislLaunchAnimName - 1] = '\0';
        int const anim = Anim_From_Name(CMislLaunchAnimName);
        if (anim >= 0)
            new AnimClass(AnimTypes[anim], spawn->Center_Coord(), 2, 1, ShapeFlags_Type(0x600), -10, false);
    }
#else
    (void)cruise;
#endif
    if (sides) Owner->CurrentBurstIndex = 0;
    if (node->IsSpawnMissile) {
        UpdateTarget();
        Hold_Near(spawn, Target);
    } else {
        // The aircraft first clears the carrier to the north; from the next step on, AI holds it
        // to the south until the wave is complete.
        Hold_Near(spawn, Owner_Neighbour(Owner, FACING_N));
    }
}

// Launched missiles are handed over first, while Target still tells them where to fly. Aircraft
// keep their records and find out about the lost target in AI.
void SpawnManagerClass::ResetTarget() {
    Hand_Over_Missiles(*this);
    Target = nullptr;
    NewTarget = nullptr;
    Status = SPAWNMGR_IDLE;
}

// Drops the object from the first role it matches: target, queued target, spawn, then owner. AI
// and the handover also call it with a spawn to release that spawn's record.
void SpawnManagerClass::UnlinkPointer(AbstractClass const* object) {
    if (object == nullptr) return;
    if (object == Target) {
        Target = nullptr;
        // Target is already null here, so missiles still waiting are handed over without one. If
        // another target is queued, the state stays and the next UpdateTarget takes it up.
        if (NewTarget == nullptr) ResetTarget();
        return;
    }
    if (object == NewTarget) {
        NewTarget = nullptr;
        return;
    }
    for (int i = SpawnNodes.Count() - 1; i >= 0; i--) {
        SpawnControl* const node = SpawnNodes[i];
        if (node->Spawn == nullptr || As_Target(node->Spawn) != object) continue;
        // A loaded record may name something else; only an aircraft is asked about itself.
        if (object->Fetch_RTTI() != RTTI_AIRCRAFT) {
            node->Spawn = nullptr;
            node->Status = SPAWN_DEAD;
            node->Timer = RegenRate;
            return;
        }
        // A living aircraft that only docks keeps its record.
        if (node->Spawn->Strength < 1 || node->Spawn->IsKamikaze || node->IsSpawnMissile) {
            node->Spawn = nullptr;
            node->Status = SPAWN_DEAD;
            node->Timer = RegenRate;
        }
        return;
    }
    if (object == static_cast<AbstractClass const*>(static_cast<void const*>(Owner)) && Owner != nullptr) {
        // The order matters: KillNodes sends the spawns in the air at Target, which ResetTarget
        // then clears.
        KillNodes();
        ResetTarget();
    }
}

// Empties each record according to where its spawn is: those inside the carrier are deleted, those
// in the air go to the kamikaze list with the current target. The records stay in the list as
// dead, so AI can refill them later.
void SpawnManagerClass::KillNodes() {
    Keep_Loaded_Kinds(*this);
    int delay = RegenRate;
#if TV2_EDITION_QM
    // A carrier that lives on (stunned, captured, lifted, erased) is refilled at once.
    if (Owner != nullptr && Owner->Strength >= 1 && Owner->IsAlive) delay = 0;
#endif
    for (int i = SpawnNodes.Count() - 1; i >= 0; i--) {
        SpawnControl* const node = SpawnNodes[i];
        AircraftClass* const spawn = node->Spawn;
        switch (node->Status) {
        case SPAWN_DEAD:
            continue;
        case SPAWN_DOCKED:
        case SPAWN_RELOADING:
            if (spawn != nullptr) spawn->Delete_Me();
            break;
        case SPAWN_MISSILE_FLIGHT:
            if (spawn != nullptr) {
                // A missile still in its pause or tilt goes down with the carrier. It is taken off
                // the kamikaze list before it is deleted, so that the list keeps no pointer to it.
                Kamikazes_Of_Game().Remove(As_Target(spawn));
                spawn->Delete_Me();
            }
            break;
        // Covers launched, attacking and returning spawns.
        default:
            if (spawn != nullptr) Kamikazes_Of_Game().Add(spawn, Target);
            break;
        }
        node->Status = SPAWN_DEAD;
        node->Spawn = nullptr;
        node->Timer = delay;
    }
}

int SpawnManagerClass::CountLaunchingSpawns() const {
    int count = 0;
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnControl const* const node = SpawnNodes[i];
        if (node->Status == SPAWN_MISSILE_FLIGHT) count++;
#if TV2_EDITION_QM
        else if (AircraftClass const* spawn = Loaded_Of_Kind(node->Spawn, RTTI_AIRCRAFT);
                 node->Status == SPAWN_LAUNCHED && spawn != nullptr && !spawn->IsInLimbo &&
                 Is_Missile_Spawn(spawn))
            count++;
#endif
    }
    return count;
}

HRESULT SpawnManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The records follow the object's own block; Load reads them back in the same order.
    return Save_Records(stream, SpawnNodes);
}

HRESULT SpawnManagerClass::Load(IStream* stream) {
    // The image replaces the list's fields; the records it held are freed once that happened.
    DynamicVectorClass<SpawnControl*> before;
    // The pointers are copied out because loading the block overwrites the list's fields, and with
    // them the only way to reach the old records and their array.
    for (int i = 0; i < SpawnNodes.Count(); i++) before.Add(SpawnNodes[i]);
    SpawnControl** const vector_before = SpawnNodes.IsAllocated ? SpawnNodes.Vector : nullptr;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    // Built in place without destroying the old value: its fields now come from the saved block,
    // and its array pointer is an address from the saving run that must not be freed.
    new (&SpawnNodes) DynamicVectorClass<SpawnControl*>();
    SpawnNodes.Set_Growth_Step(10);
    UpdateTimer = 0;
    SpawnTimer = 0;
    // The fields hold addresses from the time of saving; each is registered here to be replaced by
    // the address of the loaded object.
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, SpawnType);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, NewTarget);
    // No more records than the carrier makes spawns.
    HRESULT const records = Load_Records(stream, SpawnNodes, SpawnCount > 0 ? SpawnCount : 0);
    if (FAILED(records)) {
        // Its fix-ups are rolled back: no saved address may stay behind in a field.
        Owner = nullptr;
        SpawnType = nullptr;
        Target = NewTarget = nullptr;
        return records;
    }
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        SpawnControl* const node = SpawnNodes[i];
        // A status from the stream names one of the states, or the record waits to be rebuilt.
        int const status = int(node->Status);
        if (status < SPAWN_DOCKED || status > SPAWN_DEAD) node->Status = SPAWN_DEAD;
        node->IsSpawnMissile = node->IsSpawnMissile != 0 ? 1 : 0;
        // The kind of the object is not checked here; Keep_Loaded_Kinds does that before AI uses
        // the spawn.
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Spawn));
    }
    // Keeps the registered fix-ups. The early returns above leave without this call.
    return scope.Keep(S_OK);
}
