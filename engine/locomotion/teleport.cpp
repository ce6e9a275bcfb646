// The teleport locomotor: the arrival point and its occupation, the one-frame jump with its frozen
// delay, the imposed warp's stages with the arrival test and the landing checks, and the carried
// locomotor.
#include "locomotion/teleport.h"

#include <cstdio>

#include "buildings/building.h"
#include "combat/bullet.h"
#include "combat/parasite.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"
#if TV2_EDITION_QM
#include "combat/slavemanager.h"
#endif

namespace {

// A cell is 256 leptons wide, so X 1000 lies in cell 3. The division rounds toward zero, which
// puts -255 to -1 in cell 0 too.
Cell Teleport_Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// For cell 3 this gives 3 * 256 + 128 = 896. The height stays 0, and Pick_Arrival or the claim in
// Clear_Arrival puts the ground height in later.
Coord Teleport_Centre_Of(Cell const& cell) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

void Warp_Anim(Coord const& at) {
    if (Rule != nullptr && Rule->WarpOut != nullptr)
        new AnimClass(Rule->WarpOut, at, 0, 1, ShapeFlags_Type(0x600), 0, false);
}

// The type's sound, else the rules' when the type's is -1; none when both are -1.
void Chrono_Sound(FootClass const* object, bool in) {
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    int sound = type != nullptr ? (in ? type->ChronoInSound : type->ChronoOutSound) : -1;
    if (sound == -1 && Rule != nullptr) sound = in ? Rule->ChronoInSound : Rule->ChronoOutSound;
    // The sound comes from where the object stands at the call, so the departure sound has to be
    // asked for before Set_Coord and the arrival sound after it.
    if (sound != -1) VocClass::PlayAt(sound, object->Location, nullptr);
}

// The victim's whole type strength as C4 damage, from no one.
void Destroy(ObjectClass* victim) {
    ObjectTypeClass const* const type = victim->Class_Of();
    int damage = type != nullptr ? type->Strength : victim->Strength;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
    victim->Take_Damage(damage, 0, warhead, nullptr, true, false, nullptr);
#else
    victim->Take_Damage(damage, 0, warhead, nullptr, true, false);
#endif
}

} // namespace

HRESULT TeleportLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<TeleportLocomotionClass>(LocomotionClass::CLSIDs::Teleport, cookie);
}

TeleportLocomotionClass::TeleportLocomotionClass()
    : DestinationCoord(COORD_NONE), ArrivalCoord(COORD_NONE), IsMoving(false), ReservedFlag1(false),
      ReservedFlag2(false), WarpStage(0), WarpTimer(0), Piggybacker(nullptr) {}

// The reference given back here is the one taken by Begin_Piggyback or restored by Load.
// End_Piggyback clears the pointer, so a locomotor already handed back is not released twice.
TeleportLocomotionClass::~TeleportLocomotionClass() {
    if (Piggybacker != nullptr) Piggybacker->Release();
    Piggybacker = nullptr;
}

HRESULT TeleportLocomotionClass::QueryInterface(REFIID iid, void** out) {
    return Query_Piggyback(this, iid, out);
}

ULONG TeleportLocomotionClass::AddRef() {
    return LocomotionClass::AddRef();
}

ULONG TeleportLocomotionClass::Release() {
    return LocomotionClass::Release();
}

HRESULT TeleportLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Teleport;
    return S_OK;
}

// The base record is read first and the carried locomotor after it, the order in which Save writes
// them.
HRESULT TeleportLocomotionClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    // A saved wait is not resumed: with the timer at 0, a locomotor loaded in stage 1 or 6 goes on
    // to the next stage at its next Process.
    WarpTimer = 0;
    // The loaded pointer value stands for no reference held here, so it is dropped without a
    // Release before the tail supplies the real one.
    Piggybacker = nullptr;
    // The stage picks the case in Process. One out of range is set to 0 and fails the load before
    // the carried locomotor is read.
    if (WarpStage < 0 || WarpStage > WARP_STAGE_LAST) {
        std::fprintf(stderr, "engine: a saved teleport locomotor has warp stage %d\n", WarpStage);
        WarpStage = 0;
        return E_FAIL;
    }
    return scope.Keep(Load_Piggyback_Tail(stream, Piggybacker));
}

HRESULT TeleportLocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = LocomotionClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Piggyback_Tail(stream, Piggybacker);
}

bool TeleportLocomotionClass::Is_Moving() {
    return IsMoving;
}

Coord TeleportLocomotionClass::Destination() {
    if (IsMoving) return DestinationCoord;
    return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
}

// ArrivalCoord is left alone on purpose of the occupation bits: it still names the spot whose bit
// was set, and the next Pick_Arrival clears the bit there.
void TeleportLocomotionClass::Stop_Moving() {
    DestinationCoord = COORD_NONE;
    IsMoving = false;
    ReservedFlag2 = false;
}

void TeleportLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set_Desired(dir);
}

// Only mark 0 does anything, and it clears just the one bit at the head coordinate.
void TeleportLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    if (mark == 0 && DrivenObject != nullptr) DrivenObject->Clear_Occupy_Bit(Head_To_Coord());
}

LayerType TeleportLocomotionClass::In_Which_Layer() {
    return LAYER_GROUND;
}

int TeleportLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(TeleportLocomotionClass));
}

bool TeleportLocomotionClass::Is_Stationary() {
    return !Is_Moving();
}

// This only chooses and reserves the spot; the jump itself happens in a later Process, which sees
// IsMoving.
void TeleportLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    if (owner->IsUnderEMP() || owner->IsParalyzed() || owner->IsBeingWarpedOut() || owner->IsWarpingIn()) {
        // A disabled or warping object loses its order by a direct write to the field, and the
        // arrival point and its occupation bit stay as they were.
        owner->Destination = nullptr;
        return;
    }
    if (owner->Fetch_RTTI() == RTTI_INFANTRY && owner->IdleAfterUnlimbo && to != COORD_NONE)
        Map[to].Incoming(COORD_NONE, true, true, false);
    Pick_Arrival(to);
    if (ArrivalCoord == COORD_NONE) {
        owner->Assign_Destination(nullptr, true);
        return;
    }
    IsMoving = true;
    // The destination is the spot that was picked, which can differ from the one ordered when that
    // cell could not be entered.
    DestinationCoord = ArrivalCoord;
}

// The occupation bit goes along with ArrivalCoord. It is cleared before the search, so that the
// object's own reservation does not stand in its way, and each way out sets a bit again: at the
// new spot, or at the present location when none was found.
bool TeleportLocomotionClass::Pick_Arrival(Coord const& coord) {
    FootClass* const owner = DrivenObject;
    owner->Clear_Occupy_Bit(ArrivalCoord != COORD_NONE ? ArrivalCoord : owner->Location);
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
    MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    if (coord == COORD_NONE) {
        ArrivalCoord = COORD_NONE;
    } else {
        Cell cell = Teleport_Cell_Of(coord);
        CellClass const& there = Map[cell];
        // The order is taken as meant for the bridge only when the cell has one and the object
        // already stands more than three levels above the ground there.
        bool const on_bridge =
            there.Is_Bridge_Here() && owner->Location.Z > Map.Get_Height_GL(coord) + 3 * LEVEL_LEPTON_H;
        if (owner->Fetch_RTTI() != RTTI_INFANTRY) {
            // Once an imposed warp has hold of a vehicle, a new order may not change its arrival
            // point, so the bit cleared above is put back and the old point stands.
            if (owner->BeingChronoWarped) {
                owner->Set_Occupy_Bit(ArrivalCoord != COORD_NONE ? ArrivalCoord : owner->Location);
                return ArrivalCoord != COORD_NONE;
            }
            if (cell != CELL_NONE &&
                owner->Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) != MOVE_OK) {
                // The substitute cell is sought in the zone of the ordered cell, so that the
                // object does not end up on ground cut off from where it was sent.
                int const zone = Map.Get_Cell_Zone(&cell, mzone, on_bridge);
                cell = Map.Nearby_Location(cell, speed, zone, mzone, on_bridge, Point2D{1, 1}, false, false,
                                           false, true, Cell(0, 0), false, false);
            }
            if (cell != CELL_NONE) {
                owner->Clear_Occupy_Bit(ArrivalCoord != COORD_NONE ? ArrivalCoord : owner->Location);
                ArrivalCoord = Teleport_Centre_Of(cell);
                ArrivalCoord.Z = Map.Get_Height_GL(ArrivalCoord);
            }
        } else {
            // A waiting mission is started first because the test below reads the current one, and
            // an order to enter or capture may still be waiting.
            if (owner->Ready_To_Next_Mission()) owner->Commence();
            bool alt = false;
            MissionType const mission = owner->Mission;
            AbstractClass* const target = owner->Destination;
            if (target != nullptr && (mission == MISSION_ENTER || mission == MISSION_CAPTURE ||
                                      mission == MISSION_EATEN || mission == MISSION_PATROL)) {
                RTTIType const kind = target->Fetch_RTTI();
                if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT) {
                    // A vehicle or aircraft matches when it is in the ordered cell. A building is
                    // compared by pointer instead, since it can cover more cells than the one its
                    // location falls in.
                    alt = Teleport_Cell_Of(static_cast<ObjectClass*>(target)->Location) == cell;
                } else if (kind == RTTI_BUILDING) {
                    alt = static_cast<AbstractClass*>(there.Cell_Building()) == target;
                }
            }
            // Infantry get a free spot within the cell, not its centre. The spot is then tested
            // again, because its cell must also let this object in.
            ArrivalCoord = there.Closest_Free_Spot(coord, alt, on_bridge, false);
            if (ArrivalCoord != COORD_NONE &&
                owner->Can_Enter_Cell(&Map[Teleport_Cell_Of(ArrivalCoord)], FACING_NONE, -1, nullptr, true) !=
                    MOVE_OK)
                ArrivalCoord = COORD_NONE;
            // When the ordered cell fails, infantry bound for an object look for a cell near that
            // object. The zone is that of the owner's own cell here, unlike the search for
            // vehicles.
            if (ArrivalCoord == COORD_NONE && target != nullptr && target->Fetch_RTTI() != RTTI_CELL) {
                Cell const near = Teleport_Cell_Of(target->Destination_Coord(nullptr));
                Cell const own = Teleport_Cell_Of(owner->Destination_Coord(nullptr));
                int const zone = Map.Get_Cell_Zone(&own, mzone, owner->Is_Moving_Onto_Bridge(nullptr));
                Cell const found =
                    Map.Nearby_Location(near, speed, zone, mzone, Map[near].Is_Bridge_Here(), Point2D{1, 1},
                                        false, true, false, true, Cell(0, 0), false, false);
                if (found != CELL_NONE)
                    ArrivalCoord =
                        Map[found].Closest_Free_Spot(Teleport_Centre_Of(found), alt, on_bridge, false);
            }
        }
    }
    if (ArrivalCoord == COORD_NONE) {
        owner->Set_Occupy_Bit(owner->Location);
        return false;
    }
    owner->Set_Occupy_Bit(ArrivalCoord);
    return true;
}

// With a factor of 48 and a minimum delay of 16, 4800 leptons give 100 frames, while 480 give 10,
// which is raised to 16. A zero factor skips the division and leaves the minimum.
int TeleportLocomotionClass::Jump_Delay(int distance) {
    if (Rule == nullptr) return 0;
    int delay = 0;
    if (Rule->ChronoTrigger && Rule->ChronoDistanceFactor != 0) delay = distance / Rule->ChronoDistanceFactor;
    if (delay < Rule->ChronoMinimumDelay) delay = Rule->ChronoMinimumDelay;
    if (delay < 0) delay = 0;
    // A short jump takes the minimum whatever the division gave: with a range minimum of 2000,
    // 1920 leptons cost 16 frames and not 40.
    if (distance < Rule->ChronoRangeMinimum) delay = Rule->ChronoMinimumDelay;
    return delay;
}

// The whole jump is done in one call. What depends on the old place, such as the distance, the
// first animation and the departure sound, comes before Set_Coord, and WarpingIn then holds the
// object in Process until WarpTimer runs out.
void TeleportLocomotionClass::Jump() {
    FootClass* const owner = DrivenObject;
    owner->BecomeUntargetable();
    // Counting down keeps the loop from skipping a bullet should the current one leave the list
    // during the call.
    for (int i = Bullets.Count() - 1; i >= 0; --i) {
        if (Bullets[i] != nullptr && Bullets[i]->Target == owner) Bullets[i]->LoseTarget();
    }
    Warp_Anim(owner->Location);
    Coord const from = owner->Center_Coord();
    double const dx = double(from.X) - ArrivalCoord.X, dy = double(from.Y) - ArrivalCoord.Y,
                 dz = double(from.Z) - ArrivalCoord.Z;
    int const distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    WarpTimer = Jump_Delay(distance);
    owner->WarpingIn = true;
    if (owner->Fetch_RTTI() == RTTI_UNIT) {
        UnitTypeClass const* const type = static_cast<UnitClass*>(owner)->Class;
        // A harvester pays no delay: with WarpingIn off again, the next Process does not wait for
        // it.
        if (type != nullptr && type->Harvester) {
            WarpTimer = 0;
            owner->WarpingIn = false;
        }
    }
    if (owner->InfestedBy != nullptr && owner->InfestedBy->Parasite != nullptr)
        owner->InfestedBy->Parasite->ExitUnit();
    // The object is taken off the map at its old place and put back only once its coordinate,
    // bridge state and height are those of the new one.
    owner->Mark(MARK_UP);
    Chrono_Sound(owner, false);
    owner->Set_Coord(ArrivalCoord);
    owner->OnBridge = Map[ArrivalCoord].Is_Bridge_Here();
    owner->Set_Height_AGL(0);
    owner->Mark(MARK_DOWN);
    Chrono_Sound(owner, true);
    owner->Per_Cell_Process(PCP_END);
    Stop_Moving();
    Map[owner->Location].Goodie_Check(owner);
    owner->Assign_Destination(nullptr, true);
    Warp_Anim(owner->Location);
    // A start stage left set would make the next Process enter the imposed warp's stages instead
    // of counting down this delay.
    owner->ChronoStartStage = 0;
}

// The same wait serves the object's own jump and the imposed warp. At stage 0 it just ends
// WarpingIn; in a warp it also moves on, from 1 to 2 or from 6 to 7, which the default case of
// Process finishes.
void TeleportLocomotionClass::Process_Delay() {
    FootClass* const owner = DrivenObject;
    if (WarpTimer.Value() != 0) return;
    owner->WarpingIn = false;
#if TV2_EDITION_QM
    if (owner->Target == nullptr) {
        owner->Shorten_Targeting_Timer();
        if (!owner->TryOpportunityFire()) owner->Enter_Idle_Mode(false, true);
    }
#endif
    if (WarpStage > 0) WarpStage++;
}

// Without claim this clears the arrival cell of what can be destroyed and answers whether the warp
// may go on; false means ChronoDestination was moved and must be tested again. With claim it tests
// nothing and makes ChronoDestination the reserved arrival point.
bool TeleportLocomotionClass::Clear_Arrival(Coord const& coord, bool claim) {
    FootClass* const owner = DrivenObject;
    Cell const cell = Teleport_Cell_Of(coord);
    CellClass& there = Map[cell];
    if (claim) {
        owner->Clear_Occupy_Bit(ArrivalCoord != COORD_NONE ? ArrivalCoord : owner->Location);
        ArrivalCoord = owner->ChronoDestination;
        ArrivalCoord.Z = Map.Get_Height_GL(ArrivalCoord);
        // Stage 2 switched OnBridge off, so an arrival at a bridge cell takes this branch and is
        // lifted onto the deck. Were the flag still set, the object would be put at ground height.
        if (Map[ArrivalCoord].Is_Bridge_Here() && !owner->OnBridge) {
            owner->OnBridge = true;
            ArrivalCoord.Z += BRIDGE_LEPTON_HEIGHT;
        } else {
            owner->OnBridge = false;
        }
        owner->Set_Occupy_Bit(ArrivalCoord);
        return true;
    }
    bool blocked = false;
    bool const bridge = there.Is_Bridge_Here();
    bool const infantry = owner->Fetch_RTTI() == RTTI_INFANTRY;
    ObjectClass* next = nullptr;
    for (ObjectClass* occupier = bridge ? there.AltOccupierPtr : there.OccupierPtr; occupier != nullptr;
         occupier = next) {
        // The link is read first because destroying the occupier can take it out of the chain.
        next = occupier->NextObject;
        if (occupier == owner) continue;
        if (occupier->IsIronCurtained()) {
            Destroy(owner);
        } else if (infantry && occupier->Fetch_RTTI() == RTTI_INFANTRY) {
            // Infantry share a cell, so arriving infantry kill only the one standing on exactly
            // their spot. Other foot objects in the cell are destroyed wherever they stand.
            if (occupier->Center_Coord() == coord) Destroy(occupier);
        } else if (occupier->Is_Foot_Kind()) {
            Destroy(occupier);
        } else {
            blocked = true;
        }
    }
    if (bridge && (there.Flags & CellClass::FLAG_BRIDGE_FOOTPRINT_1) == 0) blocked = true;
    if (blocked) {
        TechnoTypeClass const* const type = owner->Techno_Type_Class();
        MZoneType mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
        // The search treats destroyers and fliers as normal movers, and amphibious destroyers as
        // amphibious ones, so the new cell is chosen by where such a plain mover could go.
        if (mzone == MZONE_DESTROYER || mzone == MZONE_FLY) mzone = MZONE_NORMAL;
        if (mzone == MZONE_AMPHIBIOUS_DESTROYER) mzone = MZONE_AMPHIBIOUS;
        Cell const own = owner->Get_Cell();
        int const zone = Map.Get_Cell_Zone(&own, mzone, true);
        Cell const found = Map.Nearby_Location(cell, SPEED_TRACK, zone, mzone, bridge, Point2D{1, 1}, false,
                                               false, false, true, Cell(0, 0), false, false);
        if (found == CELL_NONE) {
            // Nowhere to go: the warp is called off and the object comes back where it stood.
            owner->ChronoDestination = owner->Location;
            // From here the code goes on to answer true, so the stages run to their end with the
            // old location as the arrival point.
            owner->Assign_Destination(nullptr, true);
        } else {
            // The place within the cell is kept: X 1000 is 104 past the centre of cell 3, so if
            // cell 5 is found the new X is 1408 + 104 = 1512.
            Coord const offset = coord - Teleport_Centre_Of(cell);
            owner->ChronoDestination = Teleport_Centre_Of(found) + offset;
            return false;
        }
    }
    owner->Set_Occupy_Bit(ArrivalCoord != COORD_NONE ? ArrivalCoord : owner->Location);
    return true;
}

// Judges the ground only after the object has been set down. It may destroy the object, so Process
// checks IsAlive before it goes on.
void TeleportLocomotionClass::Check_Landing(Coord const& coord) {
    FootClass* const owner = DrivenObject;
    CellClass& there = Map[coord];
    for (ObjectClass* occupier = there.OccupierPtr; occupier != nullptr; occupier = occupier->NextObject) {
        if (occupier != owner && occupier->IsIronCurtained()) {
            // Nothing is left to land once the object is gone.
            Destroy(owner);
            return;
        }
    }
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    if (type == nullptr) return;
    bool const road_or_bridge = there.Is_Bridge_Here() || there.Land == LAND_ROAD;
    bool const naval_blocked = type->Naval && road_or_bridge;
    bool hover_ok = false;
#if TV2_EDITION_QM
    // A hovering type counts as able to stay on water only if it needs no power or its house has
    // the powered centre for it.
    hover_ok = type->SpeedType == SPEED_HOVER &&
               (!type->PoweredUnit || (owner->House != nullptr && owner->House->GainedPoweredCenter(type)));
#endif
    bool const infantry = owner->Fetch_RTTI() == RTTI_INFANTRY;
    bool sink = false;
    bool credited = false;
    // A land vehicle on open water sinks, and only this case is credited to whoever sent it.
    // Infantry are left to the entry test below.
    if (!hover_ok && there.Land == LAND_WATER && !type->Naval && !infantry && !road_or_bridge) {
        sink = true;
        credited = true;
    } else if (owner->Can_Enter_Cell(&there, FACING_NONE, -1, nullptr, true) == MOVE_NO || naval_blocked) {
        // Where entry is refused, the object sinks if the tile has water and it is not infantry;
        // otherwise it is destroyed at once.
        if (!there.Is_Tile_With_Water() || infantry) {
            Destroy(owner);
            return;
        }
        sink = true;
    }
    if (!sink) return;
    owner->IsSinking = true;
    owner->Stun();
#if TV2_EDITION_QM
    if (owner->SlaveManager != nullptr) {
        // The slave manager learns who is responsible before it is deleted, and the pointer is
        // cleared so that nothing later uses it.
        owner->SlaveManager->Killed(owner->ManipulatedBy, owner->ChronoWarpedByHouse);
        delete owner->SlaveManager;
        owner->SlaveManager = nullptr;
    }
    if (credited) {
        // The manipulating object comes before the house for the credit. Both are read here
        // because Process clears them right after a landing that is survived.
        if (owner->ManipulatedBy != nullptr) {
            owner->RegisterDestruction(owner->ManipulatedBy);
        } else if (owner->ChronoWarpedByHouse != nullptr) {
            owner->Record_The_Kill(owner->ChronoWarpedByHouse);
        }
    }
#else
    (void)credited;
#endif
}

namespace {
// A hit during a stage may make the object step aside, which runs its locomotor again.
TeleportLocomotionClass const* Processing = nullptr;
} // namespace

bool TeleportLocomotionClass::Process() {
    FootClass* const owner = DrivenObject;
    // A call that comes back into the same locomotor while it is at work is refused, or a stage
    // could run inside itself.
    if (owner == nullptr || Processing == this) return false;
    // The outer locomotor is remembered because harm done here can set off another object's
    // teleport; its mark is put back at the end.
    TeleportLocomotionClass const* const outer = Processing;
    Processing = this;
    // The object may drop this locomotor while it is hurt or handed back.
    AddRef();
    // WarpingIn at stage 0 means a jump's delay is still running, so no new move is looked at. A
    // start stage given to the object goes before the delay, and its case runs at the next call.
    if (owner->WarpingIn && WarpStage == 0) {
        if (owner->ChronoStartStage != 0) {
            WarpStage = owner->ChronoStartStage;
        } else {
            Process_Delay();
        }
    } else if (WarpStage == 0) {
        if (owner->ChronoStartStage != 0) {
            WarpStage = owner->ChronoStartStage;
        } else if (owner->BeingChronoWarped) {
            // An imposed warp begins here: the object is marked as leaving, and stage 1 waits
            // BEAM_OUT_FRAMES before stage 2 lifts it off the map.
            owner->BeingWarpedOut = true;
            WarpTimer = BEAM_OUT_FRAMES;
            WarpStage = 1;
        } else if (IsMoving) {
            // An object already on its arrival spot makes no jump, and so pays no delay; the order
            // is simply dropped.
            if (ArrivalCoord != COORD_NONE && ArrivalCoord != owner->Location) {
                Jump();
            } else {
                owner->Assign_Destination(nullptr, true);
                Stop_Moving();
            }
        }
    } else if (owner->IsAlive) {
        // A warp whose object died on the way goes no further.
        switch (WarpStage) {
        case 1:
            Process_Delay();
            break;
        case 2:
            Warp_Anim(owner->Location);
            owner->Mark(MARK_UP);
            Chrono_Sound(owner, false);
            owner->WarpingIn = true;
            owner->BeingChronoWarped = false;
            owner->BeingWarpedOut = false;
            owner->OnBridge = false;
            // A clear arrival goes straight to stage 4. Otherwise stage 3 repeats the test on each
            // call, since every failure names a new point that has to be cleared too.
            WarpStage = Clear_Arrival(owner->ChronoDestination, false) ? 4 : 3;
            break;
        case 3: {
            bool const clear = Clear_Arrival(owner->ChronoDestination, false);
            // A chrono reinforcement keeps the delay it came with.
            if (owner->ChronoStartStage == 0 && Rule != nullptr) owner->ChronoDelay = Rule->ChronoDelay;
            if (clear) WarpStage = 4;
            break;
        }
        case 4:
            // The claim must come before Set_Coord, as it is what copies ChronoDestination into
            // ArrivalCoord and adds the height.
            Clear_Arrival(owner->ChronoDestination, true);
            owner->Set_Coord(ArrivalCoord);
            owner->Set_Height_AGL(0);
            owner->Mark(MARK_DOWN);
            WarpStage = 5;
            break;
        case 5:
            owner->Set_Coord(ArrivalCoord);
            owner->Set_Height_AGL(0);
            owner->Mark(MARK_DOWN);
            Chrono_Sound(owner, true);
            if (!Map.In_Local_Radar(owner->Get_Cell(), true)) owner->IsInsideMap = false;
            // An object that came in with a start stage skips the landing check, so the ground
            // cannot sink or destroy it here.
            if (owner->ChronoStartStage == 0) Check_Landing(ArrivalCoord);
            // If the landing killed the object, the stage stays at 5 and the IsAlive test above
            // keeps later calls from going on.
            if (owner->IsAlive) {
                owner->Per_Cell_Process(PCP_END);
                Stop_Moving();
#if TV2_EDITION_QM
                owner->ManipulatedBy = nullptr;
                owner->ChronoWarpedByHouse = nullptr;
#endif
                owner->Assign_Archive_Target(nullptr);
                owner->Assign_Destination(nullptr, true);
                // WarpingIn is still on from stage 2, so the object remains in its warp through
                // stage 6 until this delay is over.
                WarpTimer = owner->ChronoDelay;
                Warp_Anim(owner->Location);
                WarpStage = 6;
            }
            break;
        case 6:
            Process_Delay();
            break;
        default:
            owner->WarpingIn = false;
            owner->Assign_Archive_Target(nullptr);
            owner->Assign_Destination(nullptr, true);
            IsMoving = false;
            // The start stage is cleared along with WarpStage, or the next call would begin the
            // same warp again.
            owner->ChronoStartStage = 0;
            WarpStage = 0;
            break;
        }
    }
    Processing = outer;
    // This may be the last reference, so no member may be touched after it.
    Release();
    return false;
}

// Only one locomotor can be carried. A second is refused without a change to the first, and the
// one accepted gets a reference of its own.
HRESULT TeleportLocomotionClass::Begin_Piggyback(ILocomotion* carried) {
    if (carried == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) return E_FAIL;
    Piggybacker = carried;
    Piggybacker->AddRef();
    return S_OK;
}

// The reference held here passes to the caller, who must release it. With nothing carried the
// answer is S_FALSE, which counts as success though out was not written, so callers need to test
// for S_OK.
HRESULT TeleportLocomotionClass::End_Piggyback(ILocomotion** out) {
    if (out == nullptr) return E_POINTER;
#if TV2_EDITION_QM
    if (DrivenObject != nullptr) {
        DrivenObject->ManipulatedBy = nullptr;
        DrivenObject->ChronoWarpedByHouse = nullptr;
    }
#endif
    if (Piggybacker == nullptr) return S_FALSE;
    *out = Piggybacker;
    Piggybacker = nullptr;
    return S_OK;
}

bool TeleportLocomotionClass::Is_Ok_To_End() {
    if (IsMoving || Piggybacker == nullptr || ReservedFlag1 || WarpStage != 0) return false;
    FootClass const* const owner = DrivenObject;
    if (owner == nullptr) return true;
    // The flag is set before Process has reached stage 1, so WarpStage alone would let the
    // locomotor go just as a warp is about to start.
    if (owner->BeingChronoWarped) return false;
#if TV2_EDITION_QM
    if (owner->LocomotorImbued) return false;
#endif
    return true;
}

// Names the carried locomotor's class, or this one's when none is carried. The stream interface is
// released whether or not the class could be read.
HRESULT TeleportLocomotionClass::Piggyback_CLSID(GUID* out) {
    if (out == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) {
        IPersistStream* persist = nullptr;
        HRESULT result = Piggybacker->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        if (FAILED(result)) return result;
        result = persist->GetClassID(out);
        persist->Release();
        return result;
    }
    *out = CLSIDs::Teleport;
    return S_OK;
}

bool TeleportLocomotionClass::Is_Piggybacking() {
    return Piggybacker != nullptr;
}
