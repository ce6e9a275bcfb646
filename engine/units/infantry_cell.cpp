// A soldier and the cells it walks into: whether it may enter one, the spot it reserves when it
// starts a move, what it answers when it stops, and what it does on arriving in a cell (a
// building it was sent to, a garrison, a full cell, water).
#include "units/infantry.h"

#include <algorithm>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "combat/slavemanager.h"
#include "combat/capturemanager.h"
#include "combat/combat.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "units/infatype.h"
#include "units/unit.h"

namespace infantry_cell_steps {

constexpr RadioMessageType RADIO_FINISHED = RadioMessageType(8);
constexpr RadioMessageType RADIO_MAY_I_ENTER = RadioMessageType(15);
constexpr RadioMessageType RADIO_IN_PLACE = RadioMessageType(21);
constexpr unsigned VEHICLE_BIT = 0x20;
// The mask is 0x1C. Both users compare the masked flags with the whole mask, so a layer of a cell
// is full when all three bits are set; flags of 0x0C still leave a spot.
constexpr unsigned SOLDIER_SPOTS = (1u << 2) | (1u << 3) | (1u << 4);

// Keeps the most serious answer met so far. This relies on MoveType being declared from the
// mildest obstacle to the hardest: reordering the enum would change what Can_Enter_Cell reports,
// and a later, milder obstacle can't lower the result.
void Raise(MoveType& result, MoveType to) {
    if (to > result) result = to;
}

// Counts facings round a ring of eight, with the mask wrapping negative differences. An entry
// facing of 1 against 6 gives -5 & 7 = 3, which is facing away; 0 against 7 gives 1, which is not.
// No tube means no objection.
bool Tunnel_Faces_Away(TubeClass const* tube, FacingType facing) {
    if (tube == nullptr) return false;
    int const apart = (int(tube->EntryFacing) - int(facing)) & 7;
    return apart >= 3 && apart <= 5;
}

// A building a soldier walks through as if it were not there.
bool Is_Passable_Building(BuildingClass const& building) {
    BuildingTypeClass const* const type = building.Class;
    // A building without a type counts as passable, which also lets Can_Enter_Cell read
    // building->Class freely once this test has failed.
    if (type == nullptr || type->InvisibleInGame) return true;
    if (type->LaserFence && (building.LaserFenceFrame == 8 || building.LaserFenceFrame == 12)) return true;
    return type->FirestormWall && (building.House == nullptr || !building.House->IsFirestormActive);
}

// Something without a locomotor counts as standing still, so an ally of that kind is treated as a
// lasting obstacle and not as one about to leave.
bool Is_Moving(FootClass const& foot) {
    return foot.Locomotor && foot.Locomotor->Is_Moving_Now();
}

// The missions on which the object a soldier is heading for, or attacking, does not bar its cell.
bool Is_Entering(InfantryClass const& soldier, InfantryTypeClass const* type) {
    switch (soldier.Mission) {
    case MISSION_ENTER:
    case MISSION_CAPTURE:
    case MISSION_EATEN:
        return true;
    case MISSION_SABOTAGE:
        return type->C4;
    case MISSION_GUARD:
    case MISSION_GUARD_AREA:
    case MISSION_PATROL:
        return type->Engineer;
    default:
        return false;
    }
}

// Matches the attack target, the destination itself, or an object whose own Get_Cell is the
// destination cell. The last case covers a soldier ordered to a cell instead of to the thing
// standing there.
bool Is_Entered_Object(InfantryClass const& soldier, ObjectClass const* object) {
    if (object == soldier.Target) return true;
    AbstractClass const* const where = soldier.Destination;
    if (where == nullptr) return false;
    if (object == where) return true;
    return where->Fetch_RTTI() == RTTI_CELL &&
           static_cast<CellClass const*>(where)->CellID == object->Get_Cell();
}

// A land or speed index outside the table is let through instead of being used to read Ground;
// only a cost of exactly zero bars the cell.
bool Speed_Allows(CellClass const& cell, InfantryTypeClass const* type) {
    if (cell.Land < 0 || cell.Land >= LAND_COUNT || type->SpeedType < 0 || type->SpeedType >= SPEED_COUNT)
        return true;
    return Ground[cell.Land].Cost[type->SpeedType] != 0.0f;
}

void Spring_Tag(ObjectClass* object, int event, ObjectClass* with) {
    if (object != nullptr && object->AttachedTag != nullptr)
        object->AttachedTag->Spring(event, with, CELL_NONE, false, nullptr);
}

// What a soldier on the Enter mission may board in a cell: a vehicle thief looks for a vehicle
// first, anyone else for a building.
TechnoClass* Boardable_In(CellClass& cell, bool deck, bool thief, ObjectClass const* self) {
    // The order of kinds outranks the order of the occupier list, because the whole list is walked
    // once per kind. A thief in a cell listing an aircraft before a vehicle still gets the
    // vehicle.
    static RTTIType const thief_order[] = {RTTI_UNIT, RTTI_AIRCRAFT, RTTI_BUILDING};
    static RTTIType const usual_order[] = {RTTI_BUILDING, RTTI_AIRCRAFT, RTTI_UNIT};
    for (RTTIType const kind : thief ? thief_order : usual_order) {
        if (kind == RTTI_BUILDING) {
            // Buildings come from the cell itself, so neither the deck flag nor the occupier list
            // matters for them.
            if (BuildingClass* const building = cell.Cell_Building()) return building;
            continue;
        }
        for (ObjectClass* object = deck ? cell.AltOccupierPtr : cell.OccupierPtr; object != nullptr;
             object = object->NextObject)
            if (object != self && object->IsAlive && object->Fetch_RTTI() == kind)
                return static_cast<TechnoClass*>(object);
    }
    return nullptr;
}

} // namespace infantry_cell_steps

using infantry_cell_steps::RADIO_FINISHED;
using infantry_cell_steps::Raise;

// Answers in two ways. Hard obstacles return MOVE_NO at once, while softer ones go through Raise,
// so the worst of them is what the caller sees after the overlay, the occupants and the occupation
// flags have been looked at. A level of -1 means no height was given, and a facing of FACING_COUNT
// turns the call into a question about tubes alone.
MoveType InfantryClass::Can_Enter_Cell(CellClass const* cell, FacingType facing, int level,
                                       CellClass const* from, bool check) const {
    if (cell == nullptr) return MOVE_NO;
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr) return FootClass::Can_Enter_Cell(cell, facing, level, from, check);

    // On a bridge cell the soldier is taken to be on the deck unless its level is within one of
    // the ground. With the ground at 2, a level of 3 is under the bridge and a level of 6 is on
    // it; a level of -1 picks the deck.
    bool on_deck = cell->Is_Bridge_Here() && (level == -1 || std::abs(level - int(cell->Level)) > 1);

    // FACING_COUNT asks whether a tube may be entered here.
    if (facing == FACING_COUNT) {
        TubeClass const* tube = cell->Get_Tunnel();
        if (tube != nullptr && tube->EnterCell != tube->ExitCell) return MOVE_OK;
        return MOVE_NO;
    }
    if (facing > FACING_NONE && facing < FACING_COUNT) {
        if (infantry_cell_steps::Tunnel_Faces_Away(cell->Get_Tunnel(), facing)) return MOVE_NO;
        // Flipping bit 2 reverses a facing, so 1 becomes 5. The neighbour on that side is tested
        // too, as a tube at either end of the step can forbid it.
        FacingType const back = FacingType(int(facing) ^ 4);
        if (infantry_cell_steps::Tunnel_Faces_Away(cell->Adjacent_Cell(back).Get_Tunnel(), back))
            return MOVE_NO;
    }
    // High above the cell the locomotor decides.
    if (level != -1 && level - int(cell->Level) > 4) return MOVE_OK;

    if (Can_Reach(cell, facing, level, on_deck, from) == MOVE_NO) return MOVE_NO;
    if (cell->Is_Bridge_Here() && level == int(cell->Level) + 4) on_deck = true;
    // Flags, infantry owner and occupier list must all be read from the same layer. Mixing them
    // would let soldiers under a bridge block those on top of it.
    unsigned const bits = on_deck ? cell->AltOccupationFlags : cell->OccupationFlags;
    int const infantry_house = on_deck ? cell->AltInfantryOwner : cell->InfantryOwner;

    // Only a soldier already inside the map is held to its bounds, so one still walking in from
    // outside, or placed while the scenario is being set up, is not refused here.
    if (!ScenarioInit && IsInsideMap && !Map.In_Local_Radar(cell) && !Is_Allowed_To_Leave_Map())
        return MOVE_NO;

    bool const armed = type->GetWeapon(0).WeaponType != nullptr;
    // This differs from being armed: a soldier with a weapon whose damage is zero or negative is
    // armed and harmless at once, and is refused where it would have to fight its way in.
    bool const harmless = Combat_Damage(-1) < 1;
    bool const human = House != nullptr && House->Is_Human_Player();
    MoveType result = MOVE_OK;

    if (cell->OverlayTypeIndex >= 0 && cell->OverlayTypeIndex < OverlayTypes.Count()) {
        OverlayTypeClass const* overlay = OverlayTypes[cell->OverlayTypeIndex];
        if (overlay->IsCrate && !human) return MOVE_NO;
        // The part of OverlayData above its low four bits is compared with the wall's damage
        // levels. With 3 levels, a value of 35 gives 2 and the wall still blocks; 48 gives 3 and
        // it no longer does.
        if (overlay->IsWall && cell->OverlayData / 16 != overlay->DamageLevels) {
            WeaponTypeClass const* weapon = type->GetWeapon(0).WeaponType;
            bool const breaks = weapon != nullptr && weapon->Warhead != nullptr && weapon->Warhead->Wall;
            if (!breaks) return MOVE_NO;
            // The owner index is checked before it is used. A wall without a valid owner is
            // nobody's ally, so it gets MOVE_CRUSH like an enemy's.
            bool const ally = House != nullptr && cell->WallOwner >= 0 && cell->WallOwner < Houses.Count() &&
                              House->Is_Ally(Houses[cell->WallOwner]);
            Raise(result, ally ? MOVE_DESTROYABLE : MOVE_CRUSH);
        }
    }

    bool const entering = infantry_cell_steps::Is_Entering(*this, type);
    int standing = 0;
    for (ObjectClass* object = on_deck ? cell->AltOccupierPtr : cell->OccupierPtr; object != nullptr;
         object = object->NextObject) {
        // One whose deletion is pending no longer stands in the way.
        if (object == this || !object->Is_Techno_Kind() || !object->IsAlive) continue;
        TechnoClass const* const techno = static_cast<TechnoClass const*>(object);
        RTTIType const kind = object->Fetch_RTTI();
#if TV2_EDITION_QM
        if (SlaveOwner != nullptr && object == SlaveOwner && SlaveOwner->SlaveManager != nullptr &&
            SlaveOwner->SlaveManager->IsReturnCell(this, cell))
            continue;
        // Skipping the object leaves the rest of the cell to be judged, so another occupant or the
        // terrain can still refuse the soldier.
        if (entering && !techno->IsBeingWarpedOut() && infantry_cell_steps::Is_Entered_Object(*this, object))
            continue;
#else
        // Here the entered object settles the answer for the whole cell and later occupants are
        // not looked at. That is why the terrain test is repeated before returning; the one after
        // the loop is never reached.
        if (entering && infantry_cell_steps::Is_Entered_Object(*this, object)) {
            if (object->IsIronCurtained()) return MOVE_NO;
            if (!on_deck && !infantry_cell_steps::Speed_Allows(*cell, type)) return MOVE_NO;
            return MOVE_OK;
        }
#endif
        if (kind == RTTI_BUILDING) {
            BuildingClass const* building = static_cast<BuildingClass const*>(object);
            if (infantry_cell_steps::Is_Passable_Building(*building)) continue;
            BuildingTypeClass const* btype = building->Class;
            // A firestorm wall that gets this far is switched on, since an inactive or ownerless
            // one was passed over above. It stops its owner's own soldiers as well.
            if (btype->FirestormWall) return MOVE_NO;
            if (btype->Gate) {
                if (building->Is_Gate_Open()) continue;
                if (House != nullptr && House->Is_Ally(object)) {
                    Raise(result, MOVE_CLOSED_GATE);
                } else if (armed) {
                    Raise(result, MOVE_CRUSH);
                } else {
                    return MOVE_NO;
                }
                // Without this an allied gate would go on to the switch below and be refused there
                // like any other allied building.
                continue;
            }
        }

        // During scenario set-up everyone counts as an ally, so no occupant is weighed as
        // something to attack.
        bool const ally = ScenarioInit || (House != nullptr && House->Is_Ally(object));
        if (ally) {
            switch (kind) {
            case RTTI_UNIT: {
                // An allied vehicle already under way adds nothing here. If it still holds the
                // vehicle bit, the check after the loop raises MOVE_MOVING_BLOCK for it.
                FootClass const* unit = static_cast<FootClass const*>(object);
                if (unit->BeingChronoWarped || (unit->Locomotor && unit->Locomotor->Will_Jump_Tracks()))
                    Raise(result, MOVE_MOVING_BLOCK);
                else if (!infantry_cell_steps::Is_Moving(*unit) && unit->Destination == nullptr)
                    Raise(result, MOVE_TEMP);
                break;
            }
            case RTTI_AIRCRAFT:
            case RTTI_BUILDING:
                return MOVE_NO;
            case RTTI_INFANTRY:
                // Only allies at rest are counted; the total later tells a cell that is full for
                // good from one that is about to free a spot.
                if (!infantry_cell_steps::Is_Moving(*static_cast<FootClass const*>(object))) ++standing;
                break;
            default:
                break;
            }
            continue;
        }
        // Tested before the harmless check, so even a soldier that can't fight gets MOVE_CLOAK for
        // a cloaked enemy instead of a flat refusal.
        if (techno->CloakState == 2) {
            Raise(result, MOVE_CLOAK);
            continue;
        }
        if (harmless && kind != RTTI_TERRAIN) return MOVE_NO;
        if (kind == RTTI_BUILDING) {
            if (static_cast<BuildingClass const*>(object)->Class->BridgeRepairHut) return MOVE_NO;
            Raise(result, MOVE_CRUSH);
        } else if (kind == RTTI_INFANTRY) {
            // An enemy soldier without a disguise as this house raises nothing here. The infantry
            // owner test at the end covers it, and that test is skipped when check is clear.
            if (techno->IsDisguisedAs(House)) Raise(result, MOVE_TEMP);
        } else if (kind != RTTI_TERRAIN) {
            Raise(result, MOVE_CRUSH);
        }
    }

    // Land cost is ignored on the deck, where the ground below doesn't matter, and for a tethered
    // soldier.
    if (!IsTethered && !on_deck && !infantry_cell_steps::Speed_Allows(*cell, type)) return MOVE_NO;
    if (bits & infantry_cell_steps::VEHICLE_BIT) Raise(result, MOVE_MOVING_BLOCK);
    // The placing question (check clear) leaves the spots to the soldier's own choice of spot.
    if (!check) return result;
    if (infantry_house >= 0 && infantry_house < Houses.Count() && House != nullptr &&
        !House->Is_Ally(Houses[infantry_house])) {
        if (harmless) return MOVE_NO;
        Raise(result, MOVE_CRUSH);
    } else if ((bits & infantry_cell_steps::SOLDIER_SPOTS) == infantry_cell_steps::SOLDIER_SPOTS) {
        // All three spots are taken. Three allies at rest give MOVE_TEMP; with two at rest the
        // third spot belongs to someone moving or is merely reserved, so the answer is the milder
        // or harder MOVE_MOVING_BLOCK, as the enum ranks it.
        Raise(result, standing >= 3 ? MOVE_TEMP : MOVE_MOVING_BLOCK);
    }
    return result;
}

// The coordinate is both input and output: on success it holds the spot actually reserved, and on
// failure it is left untouched along with the occupation bits.
bool InfantryClass::Start_Driver(Coord& coord) {
    CellClass const& cell = Map[coord];
    Coord const centre = Center_Coord();
    // Pulls the goal back towards the soldier by the given distance, so the search favours spots
    // on its own side. From (0,0) to (300,400) with 124, the length is 500, the kept share 0.752
    // and the point (225,300). A goal closer than that returns the soldier's centre, which also
    // avoids dividing by zero.
    auto short_of = [&](int leptons) {
        double const dx = double(coord.X) - double(centre.X);
        double const dy = double(coord.Y) - double(centre.Y);
        double const length = fastmath::sqrt(dx * dx + dy * dy);
        if (length <= leptons) return centre;
        double const keep = (length - leptons) / length;
        return Coord(centre.X + int(dx * keep), centre.Y + int(dy * keep), coord.Z);
    };
    bool const deck = cell.Is_Bridge_Here();
    Coord spot = cell.Closest_Free_Spot(short_of(124), false, deck && OnBridge, false);
    if (spot == COORD_NONE) {
        // The second search passes true for its second argument, and is tried only if the cell as
        // a whole may be entered.
        if (Can_Enter_Cell(&cell) != MOVE_OK) return false;
        spot = cell.Closest_Free_Spot(short_of(128), true, deck && OnBridge, false);
        if (spot == COORD_NONE) return false;
    }
    // Taken before the base call, so the bit cleared below belongs to the place the soldier stood
    // when the move began.
    Coord const leaving = Location;
    if (!FootClass::Start_Driver(spot)) return false;
    if (IsAlive) {
        // Clearing must come before setting. If the soldier leaves and reserves the same spot, the
        // other order would wipe out the new reservation.
        Clear_Occupy_Bit(leaving);
        Set_Occupy_Bit(spot);
    }
    coord = spot;
    return true;
}

void InfantryClass::Stop_Driver() {
    if (IsDeployed())
        Do_Action(DO_DEPLOYED, false, false);
    else if (IsProne)
        Do_Action(DO_PRONE, false, false);
    else
        Do_Action(DO_READY, false, false);
    if (!IsInLimbo) {
        // Turns the raw facing into one of eight by rounding sixteenths to the nearest eighth. A
        // raw 0x3000 gives (3 + 1) / 2 = 2, and 0xF000 gives 16 / 2 = 8, which the mask wraps to
        // 0.
        FacingType const facing = FacingType(((PrimaryFacing.Current().Raw >> 12) + 1) / 2 & 7);
        // Any answer but MOVE_OK sets the flag, even a passing obstacle. A soldier in limbo has no
        // cell to ask about and keeps its old value.
        IsBlockedOnStop =
            Can_Enter_Cell(&Map[Get_Cell()], facing, Get_Cell_Height(), nullptr, true) != MOVE_OK;
    }
    FootClass::Stop_Driver();
}

// An Occupier goes inside and leaves the map, while an Assaulter kills those inside and stays out.
// A type with both flags garrisons, because that branch returns first; one with neither does
// nothing.
void InfantryClass::Enter_Occupiable(BuildingClass* building) {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (building == nullptr || type == nullptr) return;
    if (type->Occupier) {
        [[maybe_unused]] Coord const at = Location;
        Limbo();
        building->Occupants.Add(this);
        Note_Listed(building, this);
        building->UpdateThreatInCell(
            &Map[Cell(short(building->Location.X / 256), short(building->Location.Y / 256))]);
        // Only the first soldier in changes the building's look and is announced; later ones join
        // without either.
        if (building->Occupants.Count() == 1) {
            building->Mark(MARK_CHANGE);
#if TV2_EDITION_QM
            if (House != nullptr && House->Is_Player_Control()) {
                VoxClass::Play("EVA_StructureGarrisoned");
                if (Rule != nullptr) VocClass::PlayAt(Rule->BuildingGarrisonedSound, at, nullptr);
            }
#endif
        }
        return;
    }
    if (type->Assaulter) {
        building->KillOccupants(this);
        Assign_Destination(nullptr, true);
        Scatter(building->Center_Coord(), true, true);
    }
}

// The tag is sprung while the soldier still exists to be named in the event. Callers must return
// straight afterwards and not touch the soldier again.
void InfantryClass::Used_Up() {
    infantry_cell_steps::Spring_Tag(this, 48, this);
    Delete_Me();
}

// Needs a real building, as it is read without a test. Each branch either spends the soldier
// through Used_Up or turns it away, and each returns true, so the caller has nothing left to do
// for this arrival.
bool InfantryClass::Building_Arrival(BuildingClass* building) {
    InfantryTypeClass const* const type = Class;
    BuildingTypeClass const* const btype = building->Class;
    infantry_cell_steps::Spring_Tag(building, 1, this);
    auto turn_away = [&] {
        Assign_Destination(nullptr, true);
        Scatter(building->Center_Coord(), true, true);
    };
    // Comes before the ally and capture tests, so a repair hut is handled the same way whoever
    // owns it and is never captured here.
    if (type != nullptr && type->Engineer && btype != nullptr && btype->BridgeRepairHut) {
        Cell const hut = building->Get_Cell();
        if (House != nullptr && House->Is_Player_Control() &&
            Submit_Radar_Event(RADAREVENT_BRIDGE_REPAIRED, hut))
            VoxClass::Play("EVA_BridgeRepaired");
        if (Rule != nullptr) VocClass::PlayAt(Rule->RepairBridgeSound, building->Center_Coord(), nullptr);
        // A train bridge shows itself somewhere in the five by five cells around the engineer.
        Cell const here = Get_Cell();
        bool train = false;
        for (int dy = -2; dy <= 2 && !train; ++dy)
            for (int dx = -2; dx <= 2 && !train; ++dx) {
                Cell const near(short(here.X + dx), short(here.Y + dy));
                if (Map.Is_Valid(near) && Map[near].Is_Tile_Train_Bridge()) train = true;
            }
        if (train)
            Map.Repair_Train_Bridge(hut);
        else
            Map.Repair_Bridge(hut);
        // Other soldiers on their way to this hut are released, since the work is done.
        // Destination and target are cleared separately because a soldier may hold both.
        for (int i = 0; i < Infantry.Count(); ++i) {
            InfantryClass* other = Infantry[i];
            if (other == nullptr || other == this) continue;
            if (other->Destination == building) other->Assign_Destination(nullptr, true);
            if (other->Target == building) other->Assign_Target(nullptr);
        }
        Used_Up();
        return true;
    }
    if (type != nullptr && type->Engineer && btype != nullptr) {
        if (House != nullptr && House->Is_Ally(building)) {
            // An allied building at full strength doesn't use up the engineer; it is sent away and
            // can be used elsewhere.
            if (building->Strength >= btype->Strength) {
                turn_away();
                return true;
            }
            building->Renovate();
            Used_Up();
            return true;
        }
        if (Session.Type != GAME_NORMAL && Session.Options.MultiEngineer && Rule != nullptr &&
            building->Get_Health_Ratio() > Rule->ConditionRed) {
            // The session's engineers only wound a building; the cut never takes it below red.
            double const full = btype->Strength;
            // The first term would leave half the red share of full strength, and the second caps
            // one engineer's cut. With full strength 400 and red at 0.25, the first engineer deals
            // min(350, 175) = 175. If that lands in full, 225 is left; the second deals 175 again
            // and leaves 50. That is no longer above red, so the next one goes on to the capture
            // test.
            double const cut = std::min(double(building->Strength) - full * Rule->ConditionRed / 2.0,
                                        full * (1.0 - Rule->ConditionRed / 2.0) / 2.0);
            int damage = std::max(0, int(cut));
            building->Take_Damage(damage, 0, Rule->C4Warhead, this, false);
            Used_Up();
            return true;
        }
        if (btype->Capturable) {
            if (building->Get_Mission() == MISSION_SELLING || building->IsIronCurtained()) {
                turn_away();
                return true;
            }
            infantry_cell_steps::Spring_Tag(building, 1, this);
            // Set before Captured, while building->House is still the house losing the building.
            if (building->House != nullptr) building->House->IsCellEntered = true;
            building->Captured(House, true);
            Used_Up();
            return true;
        }
        turn_away();
        return true;
    }
    if (type != nullptr && type->Agent) {
#if TV2_EDITION_QM
        building->Infiltrate(House);
#else
        building->Spied_By(House);
#endif
        Used_Up();
        return true;
    }
    turn_away();
    return true;
}

// True means the arrival has been dealt with, even when a vehicle refused and the soldier was sent
// off. False lets Per_Cell_Process carry on as though there were nothing to board.
bool InfantryClass::Board_Here() {
    if (Mission != MISSION_ENTER) return false;
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    bool const thief = type != nullptr && type->VehicleThief;
    CellClass& cell = Map[Get_Cell()];
    TechnoClass* const host = infantry_cell_steps::Boardable_In(cell, OnBridge, thief, this);
    if (host == nullptr) return false;
    TechnoClass* beyond = nullptr;
    if (Destination != nullptr && Destination->Fetch_RTTI() == RTTI_CELL)
        beyond = infantry_cell_steps::Boardable_In(*static_cast<CellClass*>(Destination), true, thief, this);
    // Something boardable in the cell is not enough: it must be the destination, the target, or
    // what stands on the deck of the destination cell. This keeps a soldier from boarding whatever
    // it happens to pass.
    if (host != Destination && host != Target && host != beyond) return false;
    infantry_cell_steps::Spring_Tag(host, 1, this);

    auto release_control = [&] {
#if TV2_EDITION_QM
        if (MindControlledBy != nullptr && MindControlledBy->CaptureManager != nullptr)
            MindControlledBy->CaptureManager->FreeUnit(this);
#endif
    };
    if (host->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const building = static_cast<BuildingClass*>(host);
        if (Transmit_Message(infantry_cell_steps::RADIO_IN_PLACE, building) != RADIO_ROGER) return false;
        release_control();
#if TV2_EDITION_QM
        BuildingTypeClass const* const btype = building->Class;
        bool const absorbs = btype != nullptr && btype->InfantryAbsorb;
        // Played before Limbo, while the soldier's position on the map still stands for where it
        // went in.
        if (absorbs && Rule != nullptr) VocClass::PlayAt(Rule->EnterBioReactorSound, Center_Coord(), nullptr);
        Limbo();
        if (!absorbs)
            Transmit_Message(RADIO_HELLO, building);
        else if (btype->ExtraPowerBonus > 0 && building->House != nullptr)
            building->House->IsPowerRecalcNeeded = true;
        if (absorbs && House != nullptr) House->Tracking_Absorb(this, building);
#else
        Limbo();
        Transmit_Message(RADIO_HELLO, building);
#endif
        building->Cargo.Attach(this);
        Stop_Driver();
        return true;
    }
    // Stricter than the building case: a vehicle or aircraft must itself be the destination, so
    // one known only as a target or through a destination cell is not boarded.
    if (host != Destination) return false;
    if (Transmit_Message(infantry_cell_steps::RADIO_MAY_I_ENTER, host) != RADIO_ROGER) {
        // A refusal drops the order and moves the soldier away, so it doesn't keep asking from the
        // same cell.
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_GUARD, false);
        Scatter(COORD_NONE, true, true);
        return true;
    }
    Assign_Archive_Target(nullptr);
    OnBridge = false;
    Stop_Driver();
    release_control();
    Limbo();
#if TV2_EDITION_QM
    TechnoTypeClass const* const carrier = host->Techno_Type_Class();
    if (carrier != nullptr && carrier->OpenTopped) host->EnteredOpenTopped(this);
    Transporter = host;
    host->AddPassenger(this);
#else
    // Buildings were handled above, so the host is a vehicle or an aircraft and the cast holds.
    static_cast<FootClass*>(host)->Load_Passenger(this);
#endif
    Hidden();
    return true;
}

bool InfantryClass::Blow_Bridge_Here() {
    Cell const here = Get_Cell();
    // Compares with the cell object the soldier stands in, so a destination that is a building or
    // another cell leaves the charge unused and the caller goes on.
    if (Destination == nullptr || Destination != &Map[here]) return false;
    int const strength = Rule != nullptr ? Rule->BridgeStrength : 0;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    Coord const at = Location;
    Explosion_Damage(at, strength, this, warhead, true, House);
    // The first blast can kill the soldier that set it. The answer is still true, because the
    // charge has gone off and the caller must stop.
    if (!IsAlive) return true;
    Stop_Driver();
    FacingType const facing = FacingType(((PrimaryFacing.Current().Raw >> 12) + 1) / 2 & 7);
    Coord const ahead(at.X + AdjacentPoint[facing].X, at.Y + AdjacentPoint[facing].Y, at.Z);
    Scatter(ahead, true, true);
    QueueMission(MISSION_MOVE, false);
    Mark(MARK_DOWN);
    // The span takes two more blasts that no one is credited with.
    Explosion_Damage(at, strength, nullptr, warhead, true, nullptr);
    if (IsAlive) Explosion_Damage(at, strength, nullptr, warhead, true, nullptr);
    if (IsAlive) Mark(MARK_DOWN);
    return true;
}

// Handles PCP_END itself and hands other calls to the base class. The order of the branches
// matters: garrisoning, being eaten and sabotage are tried before the general building arrival,
// which would otherwise take them over. Boarding, idling and the drowning check follow. Branches
// that may delete the soldier or take it off the map return at once.
void InfantryClass::Per_Cell_Process(PCPType why) {
    if (why != PCP_END) {
        FootClass::Per_Cell_Process(why);
        return;
    }
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    CellClass& cell = Map[Get_Cell()];
    BuildingClass* const building = cell.Cell_Building();

    if (type != nullptr && Mission == MISSION_CAPTURE && (type->Occupier || type->Assaulter) &&
        building != nullptr && Destination == building) {
        if (building->CanBeOccupiedBy(this)) {
            infantry_cell_steps::Spring_Tag(building, 1, this);
            Enter_Occupiable(building);
        } else {
            Assign_Destination(nullptr, true);
            Scatter(building->Center_Coord(), true, true);
        }
        return;
    }

    bool const sent_here = building != nullptr && (Destination == building || Target == building);
    if (Mission == MISSION_EATEN && sent_here) {
        infantry_cell_steps::Spring_Tag(building, 1, this);
        // The soldier's last cry waits with the other death voices for the recording.
        if (building->House != nullptr) building->House->Refund_Money(Refund_Amount());
#if TV2_EDITION_QM
        if (building->Class != nullptr && building->Class->Grinding && Rule != nullptr)
            VocClass::PlayAt(Rule->EnterGrinderSound, building->Center_Coord(), nullptr);
#endif
        Used_Up();
        return;
    }
#if TV2_EDITION_QM
    if ((Mission == MISSION_CAPTURE || Mission == MISSION_GUARD_AREA || Mission == MISSION_PATROL) &&
        Destination != nullptr && Destination->Fetch_RTTI() == RTTI_BUILDING &&
        static_cast<BuildingClass*>(Destination)->IsStrange()) {
        BuildingClass* const vehicle = static_cast<BuildingClass*>(Destination);
        if (vehicle == building) {
            infantry_cell_steps::Spring_Tag(vehicle, 1, this);
            vehicle->Detach_All(false);
            vehicle->Captured(House, true);
            vehicle->HijackerType = type != nullptr ? type->ArrayIndex : -1;
            vehicle->GotHijacked();
            Used_Up();
            return;
        }
        Coord const heading = Locomotor ? Locomotor->Destination() : COORD_NONE;
        // The order is repeated only if the walk has no goal or has ended in its goal's cell.
        // Shifting by 8 compares cells of 256: X values of 1300 and 1500 both give 5. A soldier
        // still walking keeps its path.
        if (heading == COORD_NONE || (heading.X >> 8 == Location.X >> 8 && heading.Y >> 8 == Location.Y >> 8))
            Assign_Destination(vehicle, true);
    }
#endif
    if (Mission == MISSION_SABOTAGE && type != nullptr && type->C4 && Blow_Bridge_Here()) return;
    if (Mission == MISSION_SABOTAGE && type != nullptr && type->C4 && building != nullptr &&
        Destination == building) {
        infantry_cell_steps::Spring_Tag(building, 1, this);
        if (building->Get_Mission() == MISSION_SELLING || building->IsIronCurtained()) {
            Stop_Driver();
            Do_Uncloak(false);
        } else if (building->HasC4) {
            // A building already carrying a charge is left alone, so its countdown and planter are
            // not replaced.
            Assign_Destination(nullptr, true);
        } else {
            building->HasC4 = true;
            building->C4Planter = this;
            // The product is cut to a whole number, so a delay of 0.5 gives 450; without rules the
            // countdown is zero.
            building->CountdownTimer = Rule != nullptr ? int(Rule->C4Delay * 900.0) : 0;
            Stop_Driver();
            Do_Uncloak(false);
        }
        RearmTimer = Rearm_Delay(1);
        Scatter(building->Center_Coord(), true, true);
        return;
    }
    // A soldier sent into a building (a hospital, an armoury, a reactor) boards it below instead
    // of being turned away as one with no work there.
    if (sent_here && Mission != MISSION_ENTER) {
        Building_Arrival(building);
        return;
    }
    if (Destination == nullptr) {
        // A soldier guarding an area keeps its mission even without a destination; others go idle.
        if (Mission != MISSION_GUARD_AREA) Enter_Idle_Mode(false, true);
        if (building != nullptr) Scatter(COORD_NONE, true, false);
    }
    if (Board_Here()) return;

    if (IsTethered && Radio_Link(0) != nullptr) {
        Transmit_Message(RADIO_FINISHED);
        unsigned const bits = OnBridge ? cell.AltOccupationFlags : cell.OccupationFlags;
        // If the unloaded soldier finds all three spots taken on its own layer, the cell is told
        // through Incoming.
        if ((bits & infantry_cell_steps::SOLDIER_SPOTS) == infantry_cell_steps::SOLDIER_SPOTS)
            cell.Incoming(COORD_NONE, true, true, OnBridge);
    }
    if (MissionQueue == MISSION_NONE && Destination == nullptr && Target == nullptr &&
        Radio_Link(0) == nullptr)
        Enter_Idle_Mode(false, true);
    Commence();
    // Commencing the queued mission may end the soldier, so nothing below may run without this
    // test.
    if (!IsAlive) return;
    int const sight = type != nullptr ? type->Sight : 0;
    Map.RevealArea3(&Location, 0, sight + 3, false);

    bool const stopped = !(Locomotor && Locomotor->Is_Moving_Now());
    bool const wet = cell.Land == LAND_WATER || cell.Land == LAND_ROCK;
    bool const c4 = (type != nullptr && type->C4) || Has_Ability(ABILITY_C4);
    // The soldier is lost only once it has stopped, so crossing such a cell doesn't kill it here.
    // A bridge deck or the C4 ability spares it.
    if (stopped && wet && !OnBridge && !c4) {
        // Its whole remaining strength is dealt with defences ignored, which also skips the
        // reduction Take_Damage gives a prone soldier.
        int damage = Strength;
        Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true);
        return;
    }
    if (IsAlive) FootClass::Per_Cell_Process(why);
}
