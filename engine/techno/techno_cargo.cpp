// A moving object and the structures it works with: its passengers and the gun it hands to the
// first of them, the nearest dock of a kind, a free landing zone, and the grinders, reactors,
// bunkers and garrisons it may go into.
#include <climits>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "units/infantry.h"

namespace techno_cargo {

int const CARGO_MSG_CAN_I_ENTER = 15;

// A cell is 256 leptons wide, so (1300, 700) falls in cell (5, 2).
Cell Cargo_Cell_Of_Coord(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// Asks the building whether the object may come in.
bool Lets_In(FootClass const& foot, BuildingClass* building) {
    // Sending a message is not a const operation, yet the dock searches are const, hence the cast.
    // Any answer but RADIO_ROGER counts as a refusal.
    return const_cast<FootClass&>(foot).Transmit_Message(RadioMessageType(CARGO_MSG_CAN_I_ENTER), building) ==
           RADIO_ROGER;
}

#if TV2_EDITION_QM
// The distance in leptons between the two centres, in three dimensions.
int Centre_Distance(ObjectClass const& a, ObjectClass const& b) {
    Coord const p = a.Center_Coord();
    Coord const q = b.Center_Coord();
    // Doubles keep the squares from overflowing: a difference of 50000 leptons squares to 2.5
    // billion, more than a 32-bit int holds.
    double const dx = double(p.X) - q.X;
    double const dy = double(p.Y) - q.Y;
    double const dz = double(p.Z) - q.Z;
    return int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

// The building of the list nearest the object that passes the test, searched from the end so
// that the later of two equally near ones wins; null when none passes.
template <class Passes>
BuildingClass* Nearest_Of(FootClass const& foot, DynamicVectorClass<BuildingClass*> const& list,
                          Passes passes) {
    BuildingClass* best = nullptr;
    int best_distance = INT_MAX;
    for (int i = list.Count() - 1; i >= 0; i--) {
        BuildingClass* const building = list[i];
        // Null entries are dropped before the test, so passes may use its argument freely. The
        // test runs for every other building, even one farther than the best so far, which matters
        // when it sends a radio message.
        if (building == nullptr || !passes(building)) continue;
        int const distance = Centre_Distance(foot, *building);
        if (distance < best_distance) {
            best_distance = distance;
            best = building;
        }
    }
    return best;
}

// Anything but infantry gives null, and the bunker and garrison searches hand that null on to
// CanBeOccupiedBy.
InfantryClass* As_Infantry(FootClass* foot) {
    return foot->Fetch_RTTI() == RTTI_INFANTRY ? static_cast<InfantryClass*>(foot) : nullptr;
}
#endif

} // namespace techno_cargo

using namespace techno_cargo;

#if TV2_EDITION_QM
void FootClass::AddPassenger(FootClass* passenger) {
    TechnoClass::AddPassenger(passenger);
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The count is read after the base call, so 1 means the newcomer is alone aboard and brings
    // the gun. Later passengers do not change it.
    if (type != nullptr && type->Gunner && Cargo.How_Many() == 1) ReceiveGunner(passenger);
}

void FootClass::RemovePassenger(FootClass* passenger) {
    // The passenger must be detached before the count below, where 0 then means that the last one
    // has left and the gun goes with it.
    Cargo.Detach(passenger);
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    // A sound index of -1 means that the type has no leaving sound.
    if (passenger != nullptr && type->LeaveTransportSound != -1)
        VocClass::PlayAt(type->LeaveTransportSound, Center_Coord(), nullptr);
    if (type->Gunner && Cargo.How_Many() == 0) RemoveGunner(passenger);
}

// Takes out whichever passenger the cargo hands over, and withdraws the gun once the hold is
// empty. Unlike RemovePassenger it plays no leaving sound.
FootClass* FootClass::RemoveFirstPassenger() {
    FootClass* const passenger = Cargo.Detach_Object();
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->Gunner && Cargo.How_Many() == 0) RemoveGunner(passenger);
    return passenger;
}

// The three flags are set and cleared by the matching Enter and Garrison methods below. Grinders
// and tank bunkers set no flag, so an object on its way to one is not reported here.
bool FootClass::Is_Entering_Structure() const {
    return EnteringBioReactor || EnteringBattleBunker || EnteringGarrison;
}

bool FootClass::CanBeSelected() const {
    // The flag overrules the base class: while it is set, no other condition can make the object
    // selectable.
    if (LocomotorImbued) return false;
    return TechnoClass::CanBeSelected();
}
#else
void FootClass::Load_Passenger(FootClass* passenger) {
    Cargo.Attach(passenger);
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The count is read after attaching, so only the first passenger hands over its gun.
    if (type != nullptr && type->Gunner && Cargo.How_Many() == 1) ReceiveGunner(passenger);
}

void FootClass::Remove_Passenger(FootClass* passenger) {
    Cargo.Detach(passenger);
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    if (passenger != nullptr && type->LeaveTransportSound != -1)
        VocClass::PlayAt(type->LeaveTransportSound, Center_Coord(), nullptr);
    // Since the passenger is already detached, a count of 0 means that nobody is left to man the
    // gun.
    if (type->Gunner && Cargo.How_Many() == 0) RemoveGunner(passenger);
}

FootClass* FootClass::Unload_Passenger() {
    FootClass* const passenger = Cargo.Detach_Object();
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The passenger has already left the cargo, so it is still returned when there is no type to
    // consult.
    if (type == nullptr) return passenger;
    if (passenger != nullptr && type->LeaveTransportSound != -1)
        VocClass::PlayAt(type->LeaveTransportSound, Center_Coord(), nullptr);
    if (type->Gunner && Cargo.How_Many() == 0) RemoveGunner(passenger);
    return passenger;
}

BuildingClass* TechnoClass::Find_Docking_Bay(BuildingTypeClass const* type, bool friendly,
                                             bool free_only) const {
    if (type == nullptr || House == nullptr) return nullptr;
    // With none of the type on the house's count, the walk over all buildings is spared.
    if (House->Counters[HouseClass::COUNTER_OWNED + 0].Value(type->Fetch_Heap_ID()) == 0) return nullptr;
    TechnoTypeClass const* const own = Techno_Type_Class();
    MZoneType const zone = own != nullptr ? own->MovementZone : MZONE_NORMAL;
    Cell const here = Cargo_Cell_Of_Coord(Center_Coord());
    BuildingClass* best = nullptr;
    int best_distance = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr) continue;
        if (building->House != House &&
            !(friendly && building->House != nullptr && building->House->Is_Ally(this)))
            continue;
        if (building->IsInLimbo || building->Class != type) continue;
        if (free_only && building->Radio_Link(0) != nullptr) continue;
        // Ground movers need a bay in the same movement zone, or they could not drive there.
        // Aircraft fly over whatever lies between.
        if (Fetch_RTTI() != RTTI_AIRCRAFT &&
            !Map.Is_Same_Cell_Zone(here, Cargo_Cell_Of_Coord(building->Center_Coord()), zone, false, false,
                                   false))
            continue;
        // The radio question comes last, so only buildings that pass every other test are bothered
        // with it.
        if (const_cast<TechnoClass*>(this)->Transmit_Message(RadioMessageType(CARGO_MSG_CAN_I_ENTER),
                                                             building) != RADIO_ROGER)
            continue;
        int const distance = Relative_Distance(building);
        // A primary factory is taken whatever its distance, and its distance then becomes the one
        // that later buildings have to beat.
        if (best == nullptr || distance < best_distance || building->IsPrimaryFactory) {
            best = building;
            best_distance = distance;
        }
    }
    return best;
}
#endif

// The value behind best goes both ways. On entry -1 means no limit, and any other value is a
// distance to beat, though a primary factory is exempt. On success it holds the distance of the
// answer; when null is returned it is unchanged.
BuildingClass* FootClass::FindCloserDockBuilding(BuildingTypeClass* type, unsigned, unsigned mode,
                                                 int* best) const {
    if (type == nullptr || House == nullptr || best == nullptr) return nullptr;
    if (House->Counters[HouseClass::COUNTER_ACTIVE + 0].Value(type->Fetch_Heap_ID()) == 0) return nullptr;
    TechnoTypeClass const* const own = Techno_Type_Class();
    MZoneType const zone = own != nullptr ? own->MovementZone : MZONE_NORMAL;
    // Reachability is judged from where the object is heading, not from where it stands now.
    Cell const heading = Cargo_Cell_Of_Coord(Destination_Coord(nullptr));
    bool const flies = Fetch_RTTI() == RTTI_AIRCRAFT;
    BuildingClass* answer = nullptr;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->House != House) continue;
        if (building->IsInLimbo || building->Class != type) continue;
        // Mode 1 also accepts docks without a free link for this object; every other mode passes
        // over them.
        if (mode != 1 && !building->HasFreeLink(this)) continue;
        if (!flies && !Map.Is_Same_Cell_Zone(heading, Cargo_Cell_Of_Coord(building->Center_Coord()), zone,
                                             Is_Moving_Onto_Bridge(nullptr), false, false))
            continue;
        if (!Lets_In(*this, building)) continue;
        int const distance = Relative_Distance(building);
        if (*best == -1 || distance < *best || building->IsPrimaryFactory) {
            answer = building;
            *best = distance;
        }
    }
    return answer;
}

BuildingClass* FootClass::FindNearestDockBuilding(BuildingTypeClass* type, unsigned unused,
                                                  unsigned mode) const {
    // Starting at -1 sets no limit, so the nearest dock that accepts is found at any distance.
    int best = -1;
    return FindCloserDockBuilding(type, unused, mode, &best);
}

BuildingClass* FootClass::TryNearestDockBuilding(TypeList<BuildingTypeClass*>* types, unsigned unused,
                                                 unsigned mode) const {
    if (types == nullptr) return nullptr;
    BuildingClass* answer = nullptr;
    int answer_distance = -1;
    for (int i = 0; i < types->Count(); i++) {
        // Each type is searched afresh without a limit, and the types are compared only below. If
        // the first type's nearest dock is 900 away and the second's 600, the second wins. A limit
        // carried over would hide the farther docks instead.
        int best = -1;
        BuildingClass* const found = FindCloserDockBuilding((*types)[i], unused, mode, &best);
        if (found == nullptr) continue;
        if (answer == nullptr || answer_distance == -1 || best < answer_distance || found->IsPrimaryFactory) {
            answer = found;
            answer_distance = best;
        }
    }
    return answer;
}

bool FootClass::Is_LZ_Clear(AbstractClass* zone) const {
    if (zone == nullptr) return false;
    Cell const cell = Cargo_Cell_Of_Coord(zone->Center_Coord());
    if (!Map.In_Local_Radar(cell, true)) return false;
    CellClass const& here = Map[cell];
    TechnoClass const* const occupant = here.Cell_Techno(Point2D{0, 0});
    if (occupant != nullptr) {
        // A zone held by the object itself or by its radio partner is clear for it. Having no
        // partner does no harm, as the occupant is known not to be null here.
        if (occupant == this || occupant == Radio_Link(0)) return true;
        TechnoTypeClass const* const own = Techno_Type_Class();
        if (own == nullptr || !own->Spawned) return false;
        TechnoTypeClass const* const theirs = occupant->Techno_Type_Class();
        // A spawned craft may come down on an occupied cell if the occupant has a spawn manager or
        // is itself spawned. Everyone else has been refused above.
        return occupant->SpawnManager != nullptr || (theirs != nullptr && theirs->Spawned);
    }
    if (!here.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, -1, true)) return false;
    for (int i = 0; i < Aircraft.Count(); i++) {
        AircraftClass const* const other = Aircraft[i];
        if (other == nullptr || static_cast<FootClass const*>(other) == this) continue;
        if (!other->IsAlive || other->IsInLimbo) continue;
        // An aircraft already bound for this zone has claimed it, even though the cell is still
        // empty. Dead aircraft and those in limbo hold no claim.
        if (other->Destination == zone) return false;
    }
    return true;
}

#if TV2_EDITION_QM
// Only moving objects go into structures.
bool TechnoClass::EnterGrinder() {
    return false;
}

bool TechnoClass::EnterBioReactor() {
    return false;
}

bool TechnoClass::EnterTankBunker() {
    return false;
}

bool TechnoClass::EnterBattleBunker() {
    return false;
}

bool TechnoClass::GarrisonStructure() {
    return false;
}

bool FootClass::EnterGrinder() {
    if (House == nullptr) return false;
    // Any grinder in the house's list will do, so the nearest one is taken without asking it by
    // radio.
    BuildingClass* const grinder = Nearest_Of(*this, House->Grinders, [](BuildingClass*) { return true; });
    if (grinder == nullptr) return false;
    Assign_Destination(grinder, true);
    QueueMission(MISSION_EATEN, false);
    return true;
}

bool FootClass::EnterBioReactor() {
    // Having no house is treated like finding no reactor, so both cases clear the flag below.
    BuildingClass* const reactor =
        House == nullptr
            ? nullptr
            : Nearest_Of(*this, House->Absorbers, [this](BuildingClass* b) { return Lets_In(*this, b); });
    if (reactor == nullptr) {
        // Cleared so that Is_Entering_Structure stops reporting an entry that can no longer
        // happen.
        EnteringBioReactor = false;
        return false;
    }
    EnteringBioReactor = true;
    // If the reactor is already the radio partner or the chosen target, the orders stand and are
    // not given again. This lets the method be called repeatedly.
    if (static_cast<TechnoClass*>(reactor) == Radio_Link(0) ||
        static_cast<TechnoClass*>(reactor) == EnterNearbyTarget)
        return true;
    QueueMission(MISSION_ENTER, false);
    Assign_Destination(reactor, true);
    return true;
}

bool FootClass::EnterBattleBunker() {
    InfantryClass* const self = As_Infantry(this);
    BuildingClass* const bunker =
        House == nullptr ? nullptr : Nearest_Of(*this, House->Occupiables, [self](BuildingClass* b) {
            // The building itself decides who may occupy it, so full or unsuitable ones are left
            // to its judgement.
            return b->CanBeOccupiedBy(self);
        });
    if (bunker == nullptr) {
        EnteringBattleBunker = false;
        return false;
    }
    EnteringBattleBunker = true;
    // Orders are given only when the destination or the mission differs, so a repeated call does
    // not restart a soldier already on the way.
    if (!(Destination == bunker && Mission == MISSION_CAPTURE)) {
        Assign_Destination(bunker, true);
        QueueMission(MISSION_CAPTURE, true);
    }
    return true;
}

// Works like EnterBattleBunker but searches every building on the map instead of the house's own
// list, so the owner matters only as far as CanBeOccupiedBy looks at it.
bool FootClass::GarrisonStructure() {
    InfantryClass* const self = As_Infantry(this);
    BuildingClass* const garrison =
        Nearest_Of(*this, Buildings, [self](BuildingClass* b) { return b->CanBeOccupiedBy(self); });
    if (garrison == nullptr) {
        EnteringGarrison = false;
        return false;
    }
    EnteringGarrison = true;
    if (!(Destination == garrison && Mission == MISSION_CAPTURE)) {
        Assign_Destination(garrison, true);
        QueueMission(MISSION_CAPTURE, true);
    }
    return true;
}

bool FootClass::EnterTankBunker() {
    // IsBunkerable is asked first, so an object that cannot use a bunker gets no orders and sends
    // no message.
    if (House == nullptr || !IsBunkerable()) return false;
    BuildingClass* const bunker = Nearest_Of(*this, House->Bunkers, [](BuildingClass* b) {
        // A bunker with any radio link counts as taken, just like one whose BunkerLink is set.
        return !b->HasAnyLink() && b->BunkerLink == nullptr;
    });
    if (bunker == nullptr) return false;
    Assign_Destination(bunker, true);
    // Greets the bunker by radio before the mission is queued. The answer is not looked at, so the
    // method returns true either way.
    Transmit_Message(RADIO_HELLO, bunker);
    QueueMission(MISSION_ENTER, true);
    return true;
}
#endif
