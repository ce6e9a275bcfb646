// How a techno finds its own targets: the kinds a scan wants, the rings around a point or the
// whole map, the test and score of each candidate, enemy walls worth a shot, the pacing of
// nearby scans, fire spread over several targets, taking a target and forgetting one.
#include <algorithm>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/spawnmanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "units/airstrike.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Chooses what a techno shoots at and keeps that choice current. Target_Something_Nearby restarts
// the pacing timer, drops an opportunity target that can no longer be fired on, and asks
// Greatest_Threat for a new one. Greatest_Threat walks the global lists, the aircraft tracker or
// rings of cells; CanAutoTargetObject refuses or scores each candidate there, with Target_Threat
// and Area_Modify supplying the numbers. For types with DistributedFire the scan also fills
// CurrentTargets and CurrentTargetThreatValues in step, so Distribute_Fire has to run after it.
// Assign_Target then stores, redirects or drops the choice, and BecomeUntargetable takes a
// vanishing target away from the technos aiming at it.
void (*Untargetable_Hook)(AbstractClass const* thing) = nullptr;

namespace techno_target {

// A missing warhead, a missing type or an armour outside the table gives 0.0, so callers can
// multiply by the result or compare it without checks of their own.
double Verses_Of(WarheadTypeClass const* warhead, TechnoTypeClass const* type) {
    if (warhead == nullptr || type == nullptr) return 0.0;
    int const armor = int(type->Armor);
    if (armor < 0 || armor >= ARMOR_COUNT) return 0.0;
    return warhead->Verses[armor];
}

WeaponTypeClass const* Weapon_Of(WeaponDataStruct const* slot) {
    return slot != nullptr ? slot->WeaponType : nullptr;
}

// The squares are taken in double because they outgrow an int: a difference of 50000 along one
// axis already squares to 2.5 billion.
int Distance3(Coord const& a, Coord const& b) {
    double const dx = double(a.X - b.X), dy = double(a.Y - b.Y), dz = double(a.Z - b.Z);
    return int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

// Leaves height out, which CanAutoTargetObject wants for flyers so that altitude does not eat into
// the range.
int Distance2(Coord const& a, Coord const& b) {
    double const dx = double(a.X - b.X), dy = double(a.Y - b.Y);
    return int(fastmath::sqrt(dx * dx + dy * dy));
}

// Negative damage restores strength. Zero does not qualify, so a techno that deals nothing is not
// taken for a healer.
bool Is_Healer(TechnoClass const* techno) {
    return techno->Combat_Damage(-1) < 0;
}

bool Is_Engineer(TechnoClass const* techno) {
    if (techno->What_Am_I() != RTTI_INFANTRY) return false;
    InfantryTypeClass const* const type = static_cast<InfantryClass const*>(techno)->Class;
    return type != nullptr && type->Engineer;
}

bool Is_Berserk_Infantry(TechnoClass const* techno) {
    return techno->What_Am_I() == RTTI_INFANTRY && static_cast<InfantryClass const*>(techno)->IsBerzerk;
}

bool Is_Human(HouseClass const* house) {
    return house != nullptr && house->Is_Human_Player();
}

bool Allied(HouseClass const* house, ObjectClass const* object) {
    return house != nullptr && house->Is_Ally(object);
}

// Clamps to a valid index, because callers use the result directly to subscript the per-difficulty
// tables in Rule. No house, or a value out of range, counts as normal.
DiffType Difficulty_Of(HouseClass const* house) {
    int const diff = house != nullptr ? int(house->Difficulty) : int(DIFF_NORMAL);
    return diff >= 0 && diff < DIFF_COUNT ? DiffType(diff) : DIFF_NORMAL;
}

// Each cell of ring `r` around (cx, cy) in the scans' order: the top row with the bottom row's
// cell of the same column after each, then the side columns left before right. The centre ring
// is the centre cell once.
template <class F> void For_Ring(int cx, int cy, int r, F&& visit) {
    // Without this case the loop below would visit the centre twice, as the top and bottom rows
    // coincide when r is 0.
    if (r == 0) {
        visit(cx, cy);
        return;
    }
    for (int x = cx - r; x <= cx + r; x++) {
        visit(x, cy - r);
        visit(x, cy + r);
    }
    // Starts and ends one row in, since the corners were already visited with the rows. Ring 1
    // thus gives 6 cells above and 2 here, 8 in all, none repeated.
    for (int y = cy - r + 1; y <= cy + r - 1; y++) {
        visit(cx - r, y);
        visit(cx + r, y);
    }
}

bool Cell_On_Map(int x, int y) {
    // The bounds come before the casts: a coordinate past 0x7fff would wrap to a negative short
    // and name a different cell.
    if (x < 0 || y < 0 || x >= 0x7fff || y >= 0x7fff) return false;
    Cell const cell{short(x), short(y)};
    return Map.In_Radar(cell) && Map.Is_Valid(cell);
}

#if TV2_EDITION_QM
// The passenger of a mind-controlled open-topped transport fights for the controller.
TechnoClass const* Passenger_Controller(TechnoClass const* techno) {
    // Returns the controlling techno itself, not its house. Null means there is no transport, the
    // transport is not mind-controlled, or it is not open-topped.
    TechnoClass const* const ride = techno->Transporter;
    if (ride == nullptr || ride->MindControlledBy == nullptr) return nullptr;
    TechnoTypeClass const* const type = ride->Techno_Type_Class();
    return type != nullptr && type->OpenTopped ? ride->MindControlledBy : nullptr;
}
#endif

// Lets the owner filter message in CanAutoTargetObject through once per run instead of once per
// candidate.
bool Owner_Filter_Said = false;

// A vehicle, an aircraft on the ground or a building that packs up into a small vehicle; the
// editions name the slot apart, and a unit answers from its type in both.
bool Counts_As_Vehicle(ObjectClass const* object) {
    // A unit with no type still counts as a vehicle; only a type marked NonVehicle takes it out.
    if (object->What_Am_I() == RTTI_UNIT) {
        UnitTypeClass const* const type = static_cast<UnitClass const*>(object)->Class;
        return type == nullptr || !type->NonVehicle;
    }
#if TV2_EDITION_QM
    return object->IsStrange();
#else
    return object->Considered_Vehicle();
#endif
}

// A foot object whose destination is its own cell and that has nothing planned.
bool Parked_On_Destination(TechnoClass const* techno) {
    // The foot test has to come before the cast to FootClass that reads Destination.
    if (!techno->Is_Foot_Kind() || techno->PlanningToken != nullptr) return false;
    AbstractClass const* const destination = static_cast<FootClass const*>(techno)->Destination;
    if (destination == nullptr) return false;
    Coord const a = destination->Center_Coord();
    Coord const b = techno->Center_Coord();
    // Compares whole cells and ignores height: X values of 300 and 500 both divide to 1 and match,
    // while 300 and 520 give 1 and 2 and do not.
    return a.X / 256 == b.X / 256 && a.Y / 256 == b.Y / 256;
}

} // namespace techno_target

using namespace techno_target;

// Turns threat flags into a set of object kinds, one bit per kind at position 1 << What_Am_I(),
// which is how CanAutoTargetObject tests it. Flags add up, and a threat with none of these flags
// gives 0, which admits no kind at all.
int Threat_Kind_Mask(ThreatType threat) {
    int mask = 0;
    // The owner filter asks for the three ground bits at once: 0x8042 is 0x8000, 0x40 and 0x2
    // together, the same bits the lines below set singly.
    if (threat & THREAT_OWNER_FILTER) mask |= 0x8042;
    if (threat & THREAT_AIRBORNE) mask |= 0x4;
    if (threat & 0x1ba60) mask |= 0x40;
    if (threat & THREAT_INFANTRY) mask |= 0x8000;
    if (threat & (THREAT_VEHICLES | THREAT_HARVESTERS)) mask |= 0x2;
    return mask;
}

namespace techno_target {

// Only multiplayer infantry of a computer player may take a passive house's building: an
// engineer into another house's technology building, or an occupier into one it may enter.
bool Can_Capture_Passive_Target(TechnoClass const* scanner, TechnoClass const* candidate) {
    // The kind tests also protect the two static casts below.
    if (Is_Human(scanner->House) || candidate->What_Am_I() != RTTI_BUILDING ||
        scanner->What_Am_I() != RTTI_INFANTRY)
        return false;
    // In a normal campaign game the answer is always no, so the tests on Insignificant types in
    // CanAutoTargetObject get no exemption from here.
    if (Session.Type == GAME_NORMAL) return false;
    BuildingClass const* const building = static_cast<BuildingClass const*>(candidate);
    InfantryClass const* const soldier = static_cast<InfantryClass const*>(scanner);
    if (building->Class != nullptr && building->Class->NeedsEngineer && soldier->Class != nullptr &&
        soldier->Class->Engineer && building->House != scanner->House)
        return true;
    return soldier->Class != nullptr && soldier->Class->Occupier &&
           building->CanBeOccupiedBy(const_cast<InfantryClass*>(soldier));
}

} // namespace techno_target

// Runs the refusals first and the scoring last. `value` is written only on success and is then at
// least 1. A `zone` of -1 skips the reachability test. A positive `range` is a hard limit, 0 means
// the techno's own weapon decides, and a negative one means no limit. `from` is passed on to
// Target_Threat for measuring distance; COORD_NONE measures from the techno itself. The disguise
// test can draw from the scenario's random numbers, so adding or reordering calls shifts later
// draws.
bool TechnoClass::CanAutoTargetObject(ThreatType threat, int kinds, int range, TechnoClass const* candidate,
                                      int& value, int zone, Coord const& from) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || candidate == nullptr) return false;
    TechnoClass* const target = const_cast<TechnoClass*>(candidate);
    bool const renovator = Is_Renovator();
    int const slot = What_Weapon_Should_I_Use(target);
    WeaponTypeClass const* const weapon = Weapon_Of(Get_Class_Weapon_Data(slot));
    TechnoTypeClass const* const ctype = candidate->Techno_Type_Class();

    // Scans for something to capture or occupy skip the legality test, because the scanner need
    // not be able to shoot at such a building.
    if ((threat & (THREAT_CAPTURABLE | THREAT_OCCUPIABLE | THREAT_TECH_BUILDINGS)) == 0 &&
        GetFireErrorWithoutRange(target, slot) == FIRE_ILLEGAL_TARGET)
        return false;
    // PredictedStrength already has the estimated damage of chosen shots taken off by
    // Target_Something_Nearby, so this leaves alone a candidate that is expected to die anyway.
    if (type->VHPScan == 2 && candidate->PredictedStrength < 1) return false;
    if (weapon != nullptr && weapon->Warhead != nullptr) {
#if TV2_EDITION_QM
        // The cast to float makes an entry of exactly 0.02 count as being at the limit. Compared
        // in double, 0.02 is slightly larger than 0.02f and would get through.
        if (float(Verses_Of(weapon->Warhead, ctype)) <= 0.02f) return false;
#else
        // Truncation makes this refuse effects from 1 per cent up to just under 2: 0.015 gives
        // int(1.5), which is 1. An effect of 0.02 gives 2 and passes.
        if (int(Verses_Of(weapon->Warhead, ctype) * 100.0) == 1) return false;
#endif
    }
#if TV2_EDITION_QM
    if (type->LandTargeting == 2 && candidate->On_Ground() &&
        Map[candidate->Center_Coord()].Land != LAND_WATER)
        return false;
#endif
    if (candidate->IsInLimbo || candidate->Strength <= 0) return false;
    // A techno in this cloak state can be picked by another house only while its cell is sensed
    // for the scanner's owner; its own house is not held back.
    if (candidate->CloakState == 2 && candidate->House != House &&
        !Map[candidate->Center_Coord()].Is_Sensed(Owner()))
        return false;
    if (!candidate->IsInsideMap) return false;
    MissionControlClass const* const control = candidate->Current_Mission_Control();
    if (control != nullptr && control->NoThreat) return false;
    if (candidate->Get_Height_AGL() < -20) return false;
    // Uses the scanner's movement zone, not the candidate's, since the question is whether the
    // scanner could get there. The candidate's bridge flag selects the level of its cell.
    if (zone != -1 && ctype != nullptr) {
        Cell const ccell = candidate->Get_Cell();
        if (Map.Get_Cell_Zone(&ccell, type->MovementZone, candidate->OnBridge) != zone) return false;
    }

    // Friends.
#if TV2_EDITION_QM
    TechnoClass const* const controller = Passenger_Controller(this);
    bool const unruly =
        Is_Berserk_Infantry(this) || type->AttackFriendlies || controller != nullptr || IsBerserk;
#else
    TechnoClass const* const controller = nullptr;
    bool const unruly = Is_Berserk_Infantry(this) || type->AttackFriendlies;
#endif
    // An unruly scanner skips the test for friends and may pick its own side, though not itself. A
    // passenger of a controlled transport still spares the allies of the controller's house.
    if (unruly) {
        if (candidate == this) return false;
        if (controller != nullptr && controller->House != nullptr && controller->House->Is_Ally(candidate))
            return false;
    } else if (Allied(House, candidate)) {
        // Among friends, only a healer or a renovator has business, and only with those that are
        // hurt.
        if (!Is_Healer(this) && !renovator) return false;
        if (candidate->Get_Health_Ratio() == 1.0) return false;
        if (What_Am_I() == RTTI_UNIT) {
            // A unit tends an aircraft only once it is down and not standing on a building's cell.
            // Anything else it tends has to count as a vehicle, which leaves soldiers out.
            if (candidate->What_Am_I() == RTTI_AIRCRAFT) {
                if (candidate->Get_Height_AGL() > 0 ||
                    Map[candidate->Center_Coord()].Cell_Building() != nullptr)
                    return false;
            } else if (!Counts_As_Vehicle(candidate)) {
                return false;
            }
        }
        if (candidate == this) return false;
    } else {
#if TV2_EDITION_QM
        if (candidate == this) return false;
#endif
    }

    if (Scen != nullptr && Scen->Special.IsHarvesterImmune && Rule != nullptr &&
        candidate->What_Am_I() == RTTI_UNIT &&
        Rule->HarvesterUnit.Is_In_List(static_cast<UnitTypeClass const*>(ctype)))
        return false;

    Coord const here = Center_Coord();
    Coord const there = candidate->Center_Coord();
    // Flyers are measured along the ground. One 1000 away and 1200 up is 1562 off in three
    // dimensions but 1000 here, so a range of 1100 still takes it in.
    int const distance = candidate->In_Air() ? Distance2(here, there) : Distance3(here, there);
    if (range > 0) {
        if (distance > range) return false;
    } else if (range == 0) {
        // With no range given, an unarmed techno falls back on GuardRange; asking In_Range would
        // need a weapon. A negative range passes both branches untested, as the whole-map scan
        // wants.
        if (!Is_Weapon_Equipped()) {
            if (distance > type->GuardRange) return false;
        } else if (!In_Range(target, slot)) {
            return false;
        }
    }

    // In a campaign, a player's technos do not react to things the player has not discovered.
    // Aircraft are exempt.
    if (House != nullptr && House->Is_Player_Control() && Session.Type == GAME_NORMAL &&
        !candidate->IsOwnedByPlayer && !candidate->IsDiscoveredByPlayer &&
        candidate->What_Am_I() != RTTI_AIRCRAFT)
        return false;
    bool const is_building = candidate->What_Am_I() == RTTI_BUILDING;
    BuildingClass const* const building =
        is_building ? static_cast<BuildingClass const*>(candidate) : nullptr;
    BuildingTypeClass const* const btype = building != nullptr ? building->Class : nullptr;
    if (btype != nullptr && btype->InvisibleInGame) return false;
    int const kind = int(candidate->What_Am_I());
    // The bound of 31 keeps the shift inside a signed int.
    bool const in_mask = kind >= 0 && kind < 31 && (kinds & (1 << kind)) != 0;
    // A second way in for whatever counts as a vehicle without being a unit, such as a building
    // that packs up, provided the mask asks for vehicles with 0x2.
    if (!in_mask && !((kinds & 0x2) && Counts_As_Vehicle(candidate))) return false;
    ObjectTypeClass const* const otype = candidate->Class_Of();
    if (otype == nullptr || !otype->LegalTarget) return false;
    HouseClass const* const theirs = candidate->House;
    bool const passive = theirs != nullptr && theirs->Class != nullptr && theirs->Class->MultiplayPassive;
    // Outside the campaign, passive houses are left alone except for buildings this soldier could
    // capture or enter.
    if (Session.Type != GAME_NORMAL && passive && !Can_Capture_Passive_Target(this, candidate)) return false;
#if TV2_EDITION_QM
    bool const controlled = candidate->IsMindControlled();
#else
    bool const controlled = false;
#endif
    // An insignificant type is still a target when it is mind-controlled, when it is a building of
    // a house that is not passive, or when it can be captured.
    if (otype->Insignificant && !controlled && (!is_building || passive) &&
        !Can_Capture_Passive_Target(this, candidate))
        return false;
    // A soldier who steals vehicles passes trains over.
    if (What_Am_I() == RTTI_INFANTRY && ctype != nullptr && ctype->IsTrain) {
        InfantryTypeClass const* const itype = static_cast<InfantryClass const*>(this)->Class;
        if (itype != nullptr && itype->VehicleThief) return false;
    }
    // A disguise holds unless the scanner's type detects it. The one other way through is while
    // the disguise blinks, and then only for a scanner that is not a human player's, by a roll
    // against its difficulty.
    if (!type->DetectDisguise && candidate->IsDisguisedAs(House)) {
        if (!candidate->DisguiseBlinkTimer.Is_Active() || candidate->DisguiseBlinkTimer.Value() == 0)
            return false;
        if (Is_Human(House)) return false;
        // A table too short for the difficulty gives 0 instead of a read past its end.
        int const percent =
            Rule != nullptr && Rule->DisabledDisguiseDetectionPercent.Count() > Difficulty_Of(House)
                ? Rule->DisabledDisguiseDetectionPercent[Difficulty_Of(House)]
                : 0;
        // Only a roll above the percentage fails: at 30, a roll of 30 sees through the disguise
        // and 31 does not.
        if (Scen != nullptr && Scen->RandomNumber(0, 99) > percent) return false;
    }
    // Every candidate that gets this far is refused under the owner filter, so such a scan finds
    // no object, and the log says so once.
    if (threat & THREAT_OWNER_FILTER) {
        (void)candidate->Owner_HouseClass();
        if (!Owner_Filter_Said) {
            Owner_Filter_Said = true;
            std::fprintf(stderr, "techno: a threat scan asked for the owner filter, which takes no object\n");
        }
        return false;
    }
    if ((threat & THREAT_CAPTURABLE) && (btype == nullptr || !btype->Capturable)) return false;

    // Harmless buildings.
    if (!Is_In_Team() && Is_Human(House) && is_building && !Counts_As_Vehicle(candidate)) {
        // A human player's technos outside a team do not open fire by themselves on unarmed
        // buildings, nor on armed ones rated as no threat. Renovators are exempt, since buildings
        // are their work.
        if (candidate->Is_Weapon_Valid(candidate->GetTurretWeapon())) {
#if TV2_EDITION_QM
            if (candidate->Risk() == 0 && !renovator) return false;
#else
            if ((btype == nullptr || btype->ThreatPosed == 0) && !renovator) return false;
#endif
        } else if (!renovator) {
            return false;
        }
    }
    // A renovator wants buildings only. A friendly one must have sunk to ConditionRed or below and
    // have a cost for this house; one that is not friendly passes without these tests.
    if (renovator) {
        if (!is_building) return false;
        if (Allied(House, candidate)) {
            if (Rule != nullptr && candidate->Get_Health_Ratio() > Rule->ConditionRed) return false;
            if (btype == nullptr || btype->Cost_Of(House) == 0) return false;
        }
    }
    if ((threat & THREAT_HARVESTERS) && (ctype == nullptr || ctype->Storage == 0)) return false;
    {
        CellClass const& mine = Map[here];
        CellClass const& theirs_cell = Map[there];
        // When both stand at bridge cells, one on the span and the other beneath it do not target
        // each other.
        if (mine.Is_Bridge_Here() && theirs_cell.Is_Bridge_Here() && OnBridge != candidate->OnBridge)
            return false;
    }

    // The fraction is cut off here, so candidates whose threats differ by less than 1 can tie.
    int score = int(Target_Threat(candidate, from));
    // Moves fire off targets already expected to die and onto weakened ones. With a full strength
    // of 200, a predicted 100 doubles the score, 101 leaves it, and 0 halves it.
    if (type->VHPScan == 1 && ctype != nullptr) {
        if (candidate->PredictedStrength < 1)
            score /= 2;
        else if (2 * candidate->PredictedStrength <= ctype->Strength)
            score *= 2;
    }
    HouseClass const* const enemy = House != nullptr ? House->Enemy_House() : nullptr;
    // When the house has sent everything to hunt, candidates of other houses drop to 1, so any
    // candidate of the chosen enemy with an ordinary score outranks them.
    if (House != nullptr && enemy != nullptr && House->IsAllToHunt && theirs != enemy) score = 1;
    // Output swamps the rest of the score: 150 units add 150000 to a base near 100000. A building
    // that yields nothing falls to 0 and is refused at the end, unless a bonus below lifts it
    // again.
    if ((threat & THREAT_POWER_FACILITIES) && building != nullptr) {
        int const output = building->Power_Output();
        if (output >= 1)
            score += output * 1000;
        else
            score = 0;
    }
    // Each place for an occupant adds 1000, so a building for five gains 5000. With the technology
    // flag also set, both conditions must hold and a further 1000 is added.
    if (threat & THREAT_OCCUPIABLE) {
        if (btype == nullptr || btype->MaxNumberOccupants < 1) return false;
        score += btype->MaxNumberOccupants * 1000;
        if (threat & THREAT_TECH_BUILDINGS) {
            if (!btype->NeedsEngineer) return false;
            score += 1000;
        }
    } else if (threat & THREAT_TECH_BUILDINGS) {
        if (btype == nullptr || !btype->NeedsEngineer) return false;
        score += 1000;
    }
    // Zero acts as a refusal, since nothing below adds to the score any more.
    if ((threat & THREAT_FACTORIES) && btype != nullptr && btype->Factory == RTTI_NONE) score = 0;
    if (threat & THREAT_BASE_DEFENSES) {
#if TV2_EDITION_QM
        // A building that can be occupied counts as a defence only while someone is inside; any
        // other needs a valid turret weapon.
        if (building == nullptr) return false;
        if (btype != nullptr && btype->CanBeOccupied) {
            if (building->GetOccupantCount() == 0) return false;
        } else if (!building->Is_Weapon_Valid(building->GetTurretWeapon())) {
            return false;
        }
#else
        // The base edition's buildings take no occupants.
        bool const empty_house = false;
        if (!Is_Weapon_Valid(GetTurretWeapon()) || building == nullptr || empty_house) score = 0;
#endif
    }
    // Scales the score down near friendly buildings for suppressing weapons. With a factor of
    // 0.25, 100000 becomes 25000. A factor of 1.0 skips the round trip through double.
    double const damp = Area_Modify(candidate->Get_Cell());
    if (damp != 1.0) score = int(score * damp);
    if (score == 0) return false;
    // Zero was refused above, so this raises negative scores to 1. Distribute_Fire takes only
    // values above 0 and would otherwise pass such a candidate over.
    value = score < 2 ? 1 : score;
    return true;
}

// Looks at one cell's occupants, settles on a single techno and has CanAutoTargetObject judge that
// one. `found` may be set even when the answer is false, so callers must check the return value
// before using it.
bool TechnoClass::TryAutoTargetObject(ThreatType threat, int kinds, Cell const& cell, int range,
                                      TechnoClass const** found, int& value, int zone) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (found != nullptr) *found = nullptr;
    value = 0;
    if (type == nullptr) return false;
    // Settles the zone for the whole cell before any occupant is looked at, which is why
    // CanAutoTargetObject gets -1 for it below.
    if (zone != -1 && Map.Get_Cell_Zone(&cell, type->MovementZone, true) != zone) return false;
    CellClass const& here = Map[cell];
    // When the alternate list has an occupant, it alone is walked; the ordinary list is used when
    // the alternate is empty.
    ObjectClass* const first = here.AltOccupierPtr != nullptr ? here.AltOccupierPtr : here.OccupierPtr;
    // Most cells of a ring are empty: nothing about the scanner need be asked for them.
    if (first == nullptr) return false;
    bool const healer = Is_Healer(this);
    bool const engineer = Is_Engineer(this);
#if TV2_EDITION_QM
    TechnoClass const* const controller = Passenger_Controller(this);
    bool const berserk = IsBerserk;
#else
    TechnoClass const* const controller = nullptr;
    bool const berserk = false;
#endif
    TechnoClass const* picked = nullptr;
    TechnoClass const* fallback = nullptr;
    int guard = 0;
    // The counter ends the walk after 4096 objects, so a list linked back on itself cannot hang
    // the scan.
    for (ObjectClass* object = first; object != nullptr && guard < 4096;
         object = object->NextObject, guard++) {
        if (object == this) continue;
        if (!object->Is_Techno_Kind()) {
            // Forgets the techno passed over before this object, so the fallback is the last one
            // refused since the latest object that is not a techno.
            fallback = nullptr;
            continue;
        }
        TechnoClass const* const techno = static_cast<TechnoClass const*>(object);
        bool const allied = Allied(House, techno);
        bool take;
        // A healer looks for hurt friends and nothing else.
        if (healer) {
            take = techno->Get_Health_Ratio() < 1.0 && allied;
        } else {
            take = !(allied || controller != nullptr) || type->AttackFriendlies || berserk ||
                   (controller != nullptr && controller->House != nullptr &&
                    controller->House->Is_Ally(techno)) ||
                   Is_Berserk_Infantry(this);
            // An engineer guarding an area also takes a friendly building at or below
            // ConditionRed, so long as it has a cost.
            if (!take && engineer && Mission == MISSION_GUARD_AREA && techno->What_Am_I() == RTTI_BUILDING &&
                Rule != nullptr && techno->Get_Health_Ratio() <= Rule->ConditionRed) {
                BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(techno)->Class;
                take = btype != nullptr && btype->Cost_Of(techno->House) > 0;
            }
        }
        if (take) {
            // The first acceptable occupant wins; those behind it in the list are not compared.
            picked = techno;
            break;
        }
        fallback = techno;
    }
    // With nobody acceptable, the last one passed over is tried, and it still has to get past the
    // gate for friends and the full test below.
    if (picked == nullptr) picked = fallback;
    if (picked == nullptr) return false;
    if (found != nullptr) *found = picked;
    // The fallback can be a friend that was just passed over. This gate turns it away unless the
    // scanner heals, is a computer player's engineer or, in the edition that allows it, may fire
    // on its own side.
    if (Allied(House, picked) && !healer) {
#if TV2_EDITION_QM
        bool const admitted =
            (!Is_Human(House) && engineer) || type->AttackFriendlies || berserk || controller != nullptr;
#else
        bool const admitted = !Is_Human(House) && engineer;
#endif
        if (!admitted) return false;
    }
    int score = 0;
    // COORD_NONE has distance scored from the scanner's own centre, even when the scan is centred
    // elsewhere.
    if (!CanAutoTargetObject(threat, kinds, range, picked, score, -1, COORD_NONE)) return false;
    value = score;
    return true;
}

// The result is what remains of the first weapon's reach at the wall: a reach of 1536 and a wall
// 1000 away give 536, so nearer walls are worth more. Zero means no shot, and Greatest_Threat also
// ignores anything below it.
int TechnoClass::Evaluate_Just_Cell(Cell const& cell) const {
    // The wall first: it rules out nearly every cell a scan looks at, and cheaply.
    if (!Map.Is_Valid(cell)) return 0;
    CellClass& here = Map[cell];
    int const overlay = here.OverlayTypeIndex;
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr ||
        !OverlayTypes[overlay]->IsWall)
        return 0;
    if (Is_Human(House) || Rule == nullptr) return 0;
    // Shooting at walls is a habit of computer players, switched on per difficulty.
    if (!Rule->Diff[Difficulty_Of(House)].DestroyWalls) return 0;
    // Cells are 256 wide, so 128 reaches the middle: cell 10 has its centre at 2688.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (!In_Range(&here, What_Weapon_Should_I_Use(&here))) return 0;
    WeaponTypeClass const* const weapon = Weapon_Of(GetTurretWeapon());
    if (weapon == nullptr || weapon->Warhead == nullptr) return 0;
    if (weapon->Projectile != nullptr && !weapon->Projectile->AG) return 0;
    if (!weapon->Warhead->Wall) return 0;
    // The range test comes before the subscript. It also leaves alone a wall with no valid owner.
    if (here.WallOwner < 0 || here.WallOwner >= Houses.Count()) return 0;
    HouseClass const* const owner = Houses[here.WallOwner];
    if (owner == nullptr || (House != nullptr && House->Is_Ally(owner))) return 0;
    return Weapon_Range(0) - Distance3(Center_Coord(), centre);
}

// A weighted sum in which higher means more worth shooting. The weights come from the techno's own
// type while the house's threat node is active, otherwise from the plain set in Rule. Missing
// types or rules give 0.0, which CanAutoTargetObject normally refuses.
double TechnoClass::Target_Threat(TechnoClass const* candidate, Coord const& from) const {
    TechnoTypeClass const* const ctype = candidate != nullptr ? candidate->Techno_Type_Class() : nullptr;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (ctype == nullptr || type == nullptr || Rule == nullptr) return 0.0;
    bool const own = House != nullptr && House->IsThreatNodeActive;
    double const mine = own ? type->MyEffectivenessCoefficient : Rule->DumbMyEffectivenessCoefficient;
    double const theirs =
        own ? type->TargetEffectivenessCoefficient : Rule->DumbTargetEffectivenessCoefficient;
    double const special =
        own ? type->TargetSpecialThreatCoefficient : Rule->DumbTargetSpecialThreatCoefficient;
    double const strength = own ? type->TargetStrengthCoefficient : Rule->DumbTargetStrengthCoefficient;
    double const distance = own ? type->TargetDistanceCoefficient : Rule->DumbTargetDistanceCoefficient;
    double s = 0.0;
    RTTIType const kind = candidate->What_Am_I();
    if (kind == RTTI_BUILDING || kind == RTTI_INFANTRY || kind == RTTI_UNIT || kind == RTTI_AIRCRAFT) {
        TechnoClass* const me = const_cast<TechnoClass*>(this);
        // Asks which weapon the candidate would use against this techno, to rate how much it could
        // hurt back.
        WeaponTypeClass const* const back =
            Weapon_Of(candidate->Get_Class_Weapon_Data(candidate->What_Weapon_Should_I_Use(me)));
        if (back != nullptr && back->Warhead != nullptr) {
            // The sign of the weight flips for a candidate that is already aiming at this techno.
            double const weight = candidate->Target == this ? -theirs : theirs;
            s = weight * Verses_Of(back->Warhead, type);
        }
        s += special * ctype->SpecialThreatValue;
        HouseClass const* const enemy = House != nullptr ? House->Enemy_House() : nullptr;
        if (enemy != nullptr && candidate->House == enemy) s += Rule->EnemyHouseThreatBonus;
    }
    WeaponTypeClass const* const weapon =
        Weapon_Of(Get_Class_Weapon_Data(What_Weapon_Should_I_Use(const_cast<TechnoClass*>(candidate))));
    int reach;
    if (weapon != nullptr) {
        if (weapon->Warhead != nullptr) s += mine * Verses_Of(weapon->Warhead, ctype);
        reach = weapon->Range;
    } else {
        // Without a weapon, GuardRange stands in for reach and the term for this techno's own
        // effect is left out.
        reach = type->GuardRange;
    }
    s += strength * candidate->Get_Health_Ratio();
    int d;
    if (from == COORD_NONE)
        d = Distance3(Center_Coord(), candidate->Center_Coord()) / 256;
    else
        d = Distance3(from, candidate->Center_Coord());
    int const over = d - reach / 256;
    // Only distance beyond reach is charged. Measured from the techno itself, a candidate 2560
    // away is 10 cells off and a reach of 1536 covers 6, so 4 cells count; within reach the term
    // is 0. The constant keeps sums with moderate negative terms above zero; otherwise
    // CanAutoTargetObject would flatten them all to 1 and their order would be lost.
    return s + distance * double(over > 0 ? over : 0) + 100000.0;
}

// Makes a weapon marked Supress less keen on targets close to friendly buildings. The answer is a
// factor from 1.0 downward.
double TechnoClass::Area_Modify(Cell const& cell) const {
    WeaponTypeClass const* const weapon = Weapon_Of(GetTurretWeapon());
    // Below 512 the radius would be at most 1 and the loop would have no ring to visit.
    if (weapon == nullptr || !weapon->Supress || Rule == nullptr || Rule->FireSupress < 512) return 1.0;
    int const radius = Rule->FireSupress / 256;
    double result = 1.0;
    // Ring 0, the target's own cell, is not looked at, and the ring at the full radius is not
    // either: a FireSupress of 1024 gives radius 4 and rings 1 to 3.
    for (int r = 1; r < radius; r++) {
        For_Ring(cell.X, cell.Y, r, [&](int x, int y) {
            if (!Cell_On_Map(x, y)) return;
            BuildingClass const* const building = Map[Cell(short(x), short(y))].Cell_Building();
            // Halves once per cell and not once per building, so two cells with friendly buildings
            // give 0.25 even if the same building covers both.
            if (building != nullptr && Allied(House, building)) result /= 2.0;
        });
    }
    return result;
}

// Without THREAT_NEAR or THREAT_WIDE it searches the whole map through the global lists; with
// either it searches around `from`. The result is a techno, the cell of an enemy wall, or null, so
// callers must check the kind before casting. Although const, it counts the scan and rewrites the
// fire distribution lists of this techno.
AbstractClass* TechnoClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    TargetScan++;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return nullptr;
    if (type->NoAutoFire && Is_Human(House)) return nullptr;
    RTTIType const me = What_Am_I();
    int zone = -1;
    // A mover that may have to travel to its target is held to the zone it can reach. Near scans,
    // buildings and aircraft keep -1, which turns that test off.
    if ((threat & THREAT_NEAR) == 0 && me != RTTI_BUILDING && me != RTTI_AIRCRAFT) {
        Cell const mine = Get_Cell();
        zone = Map.Get_Cell_Zone(&mine, type->MovementZone, true);
    }
    bool const healer = Is_Healer(this);
    int bits = int(threat);
    if (me == RTTI_INFANTRY) {
        // For a healer the lowest two bits survive and a fixed set replaces everything else the
        // caller asked for. An engineer merely loses infantry and vehicles from the request.
        if (healer)
            bits = (bits & 3) | 0x4008;
        else if (Is_Engineer(this))
            bits &= ~(THREAT_INFANTRY | THREAT_VEHICLES);
    } else if (me == RTTI_UNIT && healer) {
        bits = (bits & 3) | 0x4010;
    }
    threat = ThreatType(bits);
    // Must follow the rewriting above, or the kinds would still be those the caller asked for.
    int const mask = Threat_Kind_Mask(threat);
    TechnoClass* const self = const_cast<TechnoClass*>(this);
    // Both lists are emptied together because they are matched by index. This happens before any
    // search, so a scan that finds nothing leaves them empty and not stale.
    if (type->DistributedFire) {
        self->CurrentTargets.Clear();
        self->CurrentTargetThreatValues.Clear();
    }
#if TV2_EDITION_QM
    TechnoClass const* const controller = Passenger_Controller(this);
    bool const may_friend = type->AttackFriendlies || controller != nullptr || IsBerserk;
#else
    bool const may_friend = false;
#endif
    auto friend_ok = [&](TechnoClass const* candidate) { return !Allied(House, candidate) || may_friend; };
    HouseClass const* const enemy = House != nullptr ? House->Enemy_House() : nullptr;
    auto house_ok = [&](TechnoClass const* candidate) {
        if (enemy_only && candidate->House != enemy) return false;
        if ((threat & THREAT_FRIENDLY) && !Allied(House, candidate)) return false;
        return true;
    };
    // A search for vehicles also admits the kind bit that the airborne flag sets. It is kept apart
    // from `mask` so that it does not start the walk over Aircraft below.
    int const extra = (threat & THREAT_VEHICLES) ? 0x4 : 0;
    TechnoClass* best = nullptr;
    int best_value = -1;
    auto consider = [&](TechnoClass* candidate, int value, bool listed) {
        // The tracker can hand the same flyer over twice near the map's edge; listed twice, the
        // lists would keep a pointer to it after it goes, as Detach lets go of the first only.
        if (listed && type->DistributedFire && self->CurrentTargets.ID(candidate) < 0) {
            self->CurrentTargets.Add(candidate);
            Note_Listed(self, candidate);
            self->CurrentTargetThreatValues.Add(value);
        }
        // Only a strictly higher value replaces the best, so on a tie the first one found stays,
        // which in the ring walk means the nearer ring.
        if (value > best_value) {
            best = candidate;
            best_value = value;
        }
    };

    // Candidates found by the whole-map search are not listed, so a type with DistributedFire
    // comes out of it with empty lists.
    if ((threat & (THREAT_NEAR | THREAT_WIDE)) == 0) {
        if (mask & 0x4) {
            for (int i = 0; i < Aircraft.Count(); i++) {
                TechnoClass* const candidate = static_cast<TechnoClass*>(Aircraft[i]);
                if (!friend_ok(candidate) || !house_ok(candidate)) continue;
                int value = 0;
                // Aircraft are judged without a zone, since a flyer can come from anywhere, and
                // without a range limit.
                if (CanAutoTargetObject(threat, mask, -1, candidate, value, -1, COORD_NONE))
                    consider(candidate, value, false);
            }
        }
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* const candidate = Technos[i];
            bool const admitted = !Allied(House, candidate) || healer ||
                                  (!Is_Human(House) && Is_Engineer(this)) ||
                                  (may_friend && friend_ok(candidate));
            // The layer test leaves flying aircraft to the loop above, so this one deals with
            // whatever stands on the ground.
            if (!admitted || candidate->In_Which_Layer() != LAYER_GROUND || !house_ok(candidate)) continue;
            int value = 0;
            if (CanAutoTargetObject(threat, mask | extra, -1, candidate, value, zone, from))
                consider(candidate, value, false);
        }
        return best;
    }

    int range;
    if (threat & THREAT_NEAR)
        range = Threat_Range(0);
    else
        range = Threat_Range(Mission == MISSION_PATROL ? 2 : 1);
    int radius;
    // A healer on guard stays within two cells' distance; radius 2 walks rings 0 and 1.
    if (healer && Mission == MISSION_GUARD) {
        range = 512;
        radius = 2;
    } else if (range != 0) {
        // From here on the range is a hard limit in the candidate test; the radius merely bounds
        // which cells are visited.
        radius = range / 256;
    } else {
        // No fixed range: `range` stays 0, so CanAutoTargetObject asks In_Range for each
        // candidate, and the radius only has to be wide enough for the longest shot.
        int reach;
#if TV2_EDITION_QM
        bool const turrets = type->HasMultipleTurrets() && !type->IsGattling;
#else
        bool const turrets = type->HasMultipleTurrets();
#endif
        if (turrets)
            reach = Weapon_Range(CurrentWeaponNumber);
        else if (type->Underwater && type->Organic && type->SelfHealing)
            reach = type->GuardRange;
        else
            reach = Weapon_Range(Weapon_Range(1) >= Weapon_Range(0) ? 1 : 0);
        // The loop below stops short of the radius, hence the 1. A reach of 1280 and a bonus of
        // 512 give 5 + 2 + 1 = 8, which walks rings 0 to 7.
        radius = reach / 256 + type->AirRangeBonus / 256 + 1;
    }
#if TV2_EDITION_QM
    // Replaces the radius worked out above instead of adding to it. These figures are used as
    // cells and are not divided by 256.
    if (CanOccupyFire() && Rule != nullptr) radius = GetOccupyRangeBonus() + Rule->OccupyWeaponRange + 1;
#endif
    // No ring wider than the map's two sides together reaches a cell of it.
    int const sides = Map.MapSize.Width + Map.MapSize.Height;
    int const widest = (sides > 0 ? sides : MapClass::MAP_CELL_W + MapClass::MAP_CELL_H) + 1;
    if (radius > widest) radius = widest;
    if (radius < 0) radius = 0;
    int const cx = from.X / 256;
    int const cy = from.Y / 256;

    if (threat & THREAT_AIRBORNE) {
        if (cx >= 0 && cy >= 0 && Map.Is_Valid(Cell(short(cx), short(cy)))) {
            // The tracker is one global object: it is filled here and emptied by Get until that
            // returns null. Starting another fill inside the loop would disturb this walk.
            AircraftTracker.FillCurrentVector(&Map[Cell(short(cx), short(cy))], radius);
            for (TechnoClass* candidate = AircraftTracker.Get(); candidate != nullptr;
                 candidate = AircraftTracker.Get()) {
#if TV2_EDITION_QM
                if (!friend_ok(candidate)) continue;
#else
                if (Allied(House, candidate)) continue;
#endif
                // Whatever is down on the ground is left to the cell walk below.
                if (!house_ok(candidate) || !candidate->IsOnMap ||
                    candidate->In_Which_Layer() == LAYER_GROUND)
                    continue;
                int value = 0;
                // Adds the infantry and vehicle bits, so such technos count here while they are in
                // the air even if the caller asked for airborne targets alone.
                if (CanAutoTargetObject(threat, mask | 0x8002, range, candidate, value, -1, COORD_NONE))
                    consider(candidate, value, true);
            }
        }
    }
    // A near scan for flyers alone is finished, as nothing in the cells could add to it.
    if (int(threat) == (THREAT_NEAR | THREAT_AIRBORNE) || radius == 0) return best;

    Cell best_cell = CELL_NONE;
    int best_worth = 0;
    for (int r = 0; r < radius; r++) {
        // The cells lie apart in memory: asking for a ring's cells before looking at them keeps
        // the walk from waiting on each in turn.
        For_Ring(cx, cy, r, [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < 0x7fff && y < 0x7fff) {
                CellClass const& cell = Map[Cell{short(x), short(y)}];
                __builtin_prefetch(&cell.OccupierPtr);
                __builtin_prefetch(&cell.OverlayTypeIndex);
            }
        });
        For_Ring(cx, cy, r, [&](int x, int y) {
            if (!Cell_On_Map(x, y)) return;
            Cell const cell{short(x), short(y)};
            TechnoClass const* found = nullptr;
            int value = 0;
            // The object found is read by house_ok only after success, when it is known to be set.
            if (TryAutoTargetObject(threat, mask | extra, cell, range, &found, value, zone) &&
                house_ok(found))
                consider(const_cast<TechnoClass*>(found), value, true);
            // Walls are weighed only until the first object turns up; after that the work would be
            // wasted.
            if (best == nullptr) {
                int const worth = Evaluate_Just_Cell(cell);
                if (worth > best_worth) {
                    best_worth = worth;
                    best_cell = cell;
                }
            }
        });
        // Stops early at two checkpoints. With radius 8, something found in ring 0 is still
        // compared with rings 1 and 2 before the walk ends, and something first found in ring 3 is
        // compared up to ring 4. A first find beyond half the radius is compared with every
        // remaining ring.
        if (best != nullptr && (r == radius / 4 || r == radius / 2)) return best;
        if (best_cell != CELL_NONE) return &Map[best_cell];
    }
    return best;
}

void TechnoClass::Set_Targeting_Timer(int delay) {
    TargetingTimer = delay;
}

bool TechnoClass::TargetingTimerFinished() const {
    return TargetingTimer.Value() == 0;
}

// Brings the next scan forward to 4 to 8 frames, but only if more than 10 are left, so it cannot
// lengthen a wait. The random spread keeps technos shortened together from all scanning on one
// frame.
void TechnoClass::Shorten_Targeting_Timer() {
    if (TargetingTimer.Value() > 10 && !ScenarioInit && Scen != nullptr)
        TargetingTimer = Scen->RandomNumber(4, 8);
}

#if TV2_EDITION_QM
// The standing conditions for picking targets without orders, whatever the mission. A null type is
// refused here, and CanOpportunityFire relies on that.
bool TechnoClass::CanPassiveAcquireTargets() const {
    if (IsWarpingSomethingOut() || SlaveOwner != nullptr) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->CanPassiveAquire) return false;
    if (What_Am_I() == RTTI_BUILDING) {
        BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(this)->Class;
        // A building that fights through its occupants has nothing to shoot with while it is
        // empty.
        if (btype != nullptr && btype->CanBeOccupied && GetOccupantCount() == 0) return false;
    }
    if (CaptureManager != nullptr && CaptureManager->CannotControlAnyMore()) return false;
    // A human player decides for himself what his renovators work on.
    if (Is_Renovator() && Is_Human(House)) return false;
    return Is_Weapon_Equipped();
}

bool TechnoClass::CanOpportunityFire() const {
    // An aggressive team's computer members look about them on the move.
    if (Target == nullptr && Mission == MISSION_MOVE && Is_Foot_Kind() && House != nullptr &&
        !Is_Human(House)) {
        TeamClass const* const team = static_cast<FootClass const*>(this)->Team;
        if (team != nullptr && team->Class != nullptr && team->Class->Aggressive && !team->Class->Suicide)
            return true;
    }
    if (!CanPassiveAcquireTargets()) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    bool const parked = Parked_On_Destination(this);
    // A hovering type on the move scans only once it has reached its destination cell; its
    // OpportunityFire flag is not consulted until then.
    if (Mission == MISSION_MOVE && type->BalloonHover) return Is_Foot_Kind() && parked;
    if (Mission == MISSION_MOVE && What_Am_I() == RTTI_UNIT) {
        UnitTypeClass const* const utype = static_cast<UnitClass const*>(this)->Class;
        if (utype != nullptr && utype->IsSimpleDeployer && parked) return true;
    }
    if (type->OpportunityFire) return true;
    if (Mission != MISSION_GUARD) return false;
    // IsNotSprayAttack serves as a weapon slot number here. A guard whose weapon for the current
    // target is that slot, and fires over an area, does not scan.
    int const slot = IsNotSprayAttack();
    WeaponTypeClass const* const weapon = Weapon_Of(Get_Class_Weapon_Data(slot));
    return !(weapon != nullptr && weapon->AreaFire && What_Weapon_Should_I_Use(Target) == slot);
}

bool TechnoClass::TryOpportunityFire() {
    if (!CanOpportunityFire()) return false;
    AbstractClass* const before = Target;
    LastOpportunityScanFrame = Frame;
    if (!Target_Something_Nearby(Center_Coord(), THREAT_NEAR)) return false;
    // Set after the scan, since Assign_Target clears the flag each time. A target that was already
    // held keeps whatever mark it had.
    if (Target != before) TargetFromOpportunityFire = true;
    return true;
}
#else
// The frames between two nearby scans; nothing in the program sets it.
int TargetScanDelay = 0;

bool TechnoClass::Can_Scan_For_Target() const {
    if (Frame - LastOpportunityScanFrame < TargetScanDelay) return false;
    if (IsWarpingSomethingOut()) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->CanPassiveAquire) return false;
    if (CaptureManager != nullptr && CaptureManager->CannotControlAnyMore()) return false;
    if (Is_Renovator() && Is_Human(House)) return false;
    return Is_Weapon_Equipped();
}

bool TechnoClass::Should_Scan_For_Target() const {
    if (Frame - LastOpportunityScanFrame < TargetScanDelay) return false;
    if (!Can_Scan_For_Target()) return false;
    // Not null at this point, because Can_Scan_For_Target refuses a missing type.
    TechnoTypeClass const* const type = Techno_Type_Class();
    bool const parked = Parked_On_Destination(this);
    if (Mission == MISSION_MOVE && type->BalloonHover) return Is_Foot_Kind() && parked;
    if (type->OpportunityFire) return true;
    if (Mission != MISSION_GUARD) return false;
    int const slot = IsNotSprayAttack();
    WeaponTypeClass const* const weapon = Weapon_Of(Get_Class_Weapon_Data(slot));
    return !(weapon != nullptr && weapon->AreaFire && What_Weapon_Should_I_Use(Target) == slot);
}

void TechnoClass::Scan_For_Target() {
    if (!Should_Scan_For_Target()) return;
    // Remembered so that only a newly found target gets marked; the mark has to follow the scan
    // because Assign_Target clears it.
    AbstractClass* const before = Target;
    LastOpportunityScanFrame = Frame;
    if (Target_Something_Nearby(Center_Coord(), THREAT_NEAR) && Target != before)
        TargetFromOpportunityFire = true;
}

namespace techno_target {

// The rating of the turret weapon against one armour, over its reach and rate of fire.
int Strength_Rating(TechnoClass const* techno, int armor, bool air) {
    if (!techno->Is_Weapon_Equipped()) return 0;
    WeaponTypeClass const* const weapon = Weapon_Of(techno->GetTurretWeapon());
    if (weapon == nullptr || weapon->Projectile == nullptr || weapon->Warhead == nullptr) return 0;
    if (air ? !weapon->Projectile->AA : !weapon->Projectile->AG) return 0;
    // A rate of fire of 0 is refused because it is the divisor below.
    if (weapon->ROF == 0 || armor < 0 || armor >= ARMOR_COUNT) return 0;
    // Against the ground, reach beyond 1024 earns nothing more. With full effect, damage 100 and a
    // rate of fire of 50, a range of 1536 rates 100 * 1024 / 50 / 50 = 40, against 61 in the air.
    int const reach = air ? weapon->Range : std::min(weapon->Range, 1024);
    int rating = int(weapon->Warhead->Verses[armor] * weapon->Damage * reach / weapon->ROF);
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type != nullptr && type->Is_Two_Shooter()) rating *= 2;
    if (!air && weapon->Projectile->Inaccurate) rating /= 2;
    return rating / 50;
}

} // namespace techno_target

int TechnoClass::Anti_Air() const {
    return Strength_Rating(this, 3, true);
}

int TechnoClass::Anti_Armor() const {
    return Strength_Rating(this, 4, false);
}

int TechnoClass::Anti_Infantry() const {
    return Strength_Rating(this, 0, false);
}
#endif

#if TV2_EDITION_QM
int TechnoClass::Anti_Air() const {
    return 0;
}

int TechnoClass::Anti_Armor() const {
    return 0;
}

int TechnoClass::Anti_Infantry() const {
    return 0;
}

// Adds nothing to the radius that Greatest_Threat builds for a techno able to fire as an occupier.
int TechnoClass::GetOccupyRangeBonus() const {
    return 0;
}

// CanPassiveAcquireTargets reads a count of 0 as an empty building and keeps it from scanning.
int TechnoClass::GetOccupantCount() const {
    return 0;
}
#endif

// Returns whether the techno has a target at the end, old or new, so true does not mean that
// something was found. A target it still holds after the check below stops the scan.
bool TechnoClass::Target_Something_Nearby(Coord const& coord, ThreatType threat) {
    LastOpportunityScanFrame = Frame;
    if (Rule != nullptr) {
        int const delay =
            Mission == MISSION_GUARD_AREA ? Rule->GuardAreaTargetingDelay : Rule->NormalTargetingDelay;
        // The 0 to 2 extra frames keep technos that started together from scanning in step for
        // good.
        Set_Targeting_Timer(delay + (Scen != nullptr ? Scen->RandomNumber(0, 2) : 0));
    }
    // Only a target picked up by opportunity is tested again; one assigned in another way is kept
    // even when out of range.
    if (Target != nullptr && TargetFromOpportunityFire) {
        FireErrorType const error = Can_Fire(Target, What_Weapon_Should_I_Use(Target), true);
        if (error == FIRE_ILLEGAL_TARGET || error == FIRE_OUT_OF_RANGE) {
            Assign_Target(nullptr);
        } else if (error == FIRE_UNABLE) {
            // A techno with spawned craft resets their manager here instead of having
            // Assign_Target called on itself.
            if (SpawnManager != nullptr)
                SpawnManager->ResetTarget();
            else
                Assign_Target(nullptr);
        }
    }
    if (Target != nullptr) return true;
    // Passes on the lowest two bits alone; any other flags in `threat` are dropped.
    AbstractClass* const found = Greatest_Threat(ThreatType(threat & 3), coord, false);
    TechnoTypeClass const* const type = Techno_Type_Class();
    // For these types the best single find is ignored, and the choice comes from the lists the
    // scan has just filled.
    if (type != nullptr && type->DistributedFire) {
        Distribute_Fire();
    } else if (found != nullptr) {
        Assign_Target(found);
        if (found->Is_Techno_Kind()) {
            WeaponTypeClass const* const weapon =
                Weapon_Of(Get_Class_Weapon_Data(What_Weapon_Should_I_Use(Target)));
            // Books the expected damage at once, so that types with VHPScan see it before the shot
            // lands: a predicted 200 less an estimate of 60 leaves 140. Inaccurate projectiles are
            // not booked, as they may miss.
            if (weapon != nullptr && (weapon->Projectile == nullptr || !weapon->Projectile->Inaccurate)) {
                TechnoClass* const techno = static_cast<TechnoClass*>(found);
                techno->PredictedStrength -= Estimate_Damage(techno, weapon);
            }
        }
    }
    return Target != nullptr;
}

// Takes the listed targets in turn, highest value first, skipping those in AttackedTargets. With A
// at 300 and B at 200, A is chosen, then B once A has been attacked, then A again in a new round.
// An empty list ends the round and leaves Target as it was.
void TechnoClass::Distribute_Fire() {
    if (CurrentTargets.Count() == 0) {
        AttackedTargets.Clear();
        return;
    }
    // Runs backwards so that deleting an entry does not shift one not yet looked at. Entries the
    // latest scan no longer lists are forgotten.
    for (int i = AttackedTargets.Count() - 1; i >= 0; i--) {
        if (CurrentTargets.ID(AttackedTargets[i]) < 0) AttackedTargets.Delete_Index(i);
    }
    AbstractClass* best = nullptr;
    int best_value = 0;
    // The shorter length guards the reads by index should the two lists ever differ.
    int const count = std::min(CurrentTargets.Count(), CurrentTargetThreatValues.Count());
    for (int i = 0; i < count; i++) {
        if (AttackedTargets.ID(CurrentTargets[i]) >= 0) continue;
        if (CurrentTargetThreatValues[i] > best_value) {
            best = CurrentTargets[i];
            best_value = CurrentTargetThreatValues[i];
        }
    }
    if (best == nullptr) {
        bool any = false;
        for (int i = 0; i < count; i++) {
            if (AttackedTargets.ID(CurrentTargets[i]) < 0) any = true;
        }
        // Something is still unattacked but has no value above 0, so the present target stays and
        // the round is not restarted.
        if (any) return;
        // Every listed target has had its turn: the record is emptied and the highest value
        // overall opens the next round.
        AttackedTargets.Clear();
        for (int i = 0; i < count; i++) {
            if (CurrentTargetThreatValues[i] > best_value) {
                best = CurrentTargets[i];
                best_value = CurrentTargetThreatValues[i];
            }
        }
    }
    Assign_Target(best);
}

// Stores a target after redirecting or rejecting it, so Target may differ from what was passed in
// and callers should read it afterwards.
void TechnoClass::Assign_Target(AbstractClass* target) {
    // Cleared even when the target does not change. A caller that wants the mark has to set it
    // after this returns.
    TargetFromOpportunityFire = false;
    if (target == Target) return;
#if TV2_EDITION_QM
    // Has to run before Target changes, so that the airstrike this techno called lets go of the
    // old target.
    if (Airstrike != nullptr && Airstrike->Designator == this) Airstrike->ClearTarget();
    TechnoTypeClass const* const type = Techno_Type_Class();
    // A spawned craft that is not a missile, given another target in attack steps 5 to 9, loses
    // its remaining ammunition and ends up with no target.
    if (type != nullptr && type->Spawned && !type->MissileSpawn && Ammo != 0 && Mission == MISSION_ATTACK &&
        MissionStep >= 5 && MissionStep <= 9) {
        Ammo = 0;
        target = nullptr;
    }
    if (target != nullptr && target->Is_Techno_Kind() && target->What_Am_I() != RTTI_BUILDING) {
        TechnoClass* const techno = static_cast<TechnoClass*>(target);
        // A techno linked to a bunker is swapped for that bunker when this one fights with a
        // temporal weapon, a locomotor warhead or an airstrike. Other weapons keep the techno
        // itself as target.
        if (techno->BunkerLink != nullptr) {
            WarheadTypeClass const* const warhead =
                Get_Class_Weapon_Data(0) != nullptr && Get_Class_Weapon_Data(0)->WeaponType != nullptr
                    ? Get_Class_Weapon_Data(0)->WeaponType->Warhead
                    : nullptr;
            bool const designator = Airstrike != nullptr && Airstrike->Designator == this;
            if (Temporal != nullptr || (warhead != nullptr && warhead->IsLocomotor) || designator)
                target = techno->BunkerLink;
        }
    }
#endif
    // Aiming at itself becomes aiming at the ground it stands on.
    if (target == this) target = &Map[Get_Cell()];
    if (target != nullptr && target->Is_Object_Kind()) {
        ObjectClass const* const object = static_cast<ObjectClass const*>(target);
        // Objects already dead or without strength are not taken, so a late order cannot leave
        // Target on one of them.
        if (!object->IsAlive || object->Strength <= 0) {
            target = nullptr;
        } else if (target->Is_Foot_Kind()) {
            // Soldiers have no dying state yet to test.
            TechnoClass const* const foot = static_cast<TechnoClass const*>(target);
            if (foot->IsSinking || foot->IsCrashing) target = nullptr;
        }
    }
    Target = target;
    if (Target == nullptr) {
        if (SpawnManager != nullptr) SpawnManager->SetTarget(nullptr);
        // Starts the burst count afresh, so the next target does not inherit a half-fired burst.
        if (Target == nullptr) CurrentBurstIndex = 0;
    }
    // Ends a running particle stream when the new target is not close enough for it.
    if (FireParticleSystem != nullptr && !IsCloseEnoughToAttack(Target)) FireParticleSystem->Delete_Me();
}

// Called on the thing that is going away. The hook runs first, while the technos still hold it as
// their target.
void AbstractClass::BecomeUntargetable() {
    if (Untargetable_Hook != nullptr) Untargetable_Hook(this);
    // Walks backwards and checks the count again each time, since the calls in the body may
    // shorten the list.
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        if (i >= Technos.Count()) continue;
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno->Target != this) continue;
#if TV2_EDITION_QM
        // A techno that designates an airstrike keeps its target while that target is alive with
        // strength left.
        if (techno->Airstrike != nullptr && techno->Airstrike->Designator == techno && Is_Techno_Kind()) {
            ObjectClass const* const object = static_cast<ObjectClass const*>(this);
            if (object->IsAlive && object->Strength > 0) continue;
        }
#endif
        // Comes before the aircraft test, so the mission examined below is the restored one. An
        // aircraft back on patrol begins it from step 0 and unlocked.
        techno->Restore_Mission();
        if (techno->What_Am_I() == RTTI_AIRCRAFT && techno->Mission == MISSION_PATROL) {
            techno->MissionStep = 0;
            static_cast<AircraftClass*>(techno)->IsLocked = false;
        }
        // Tested again because restoring the mission may already have changed the target, and a
        // new one should not be wiped.
        if (techno->Target == this) techno->Assign_Target(nullptr);
    }
    // The teams' targets go with the teams.
    TeamClass::Detach_All(this, true);
}
