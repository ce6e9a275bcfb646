// A techno's weapon slots: which slot it uses against a target, the damage and reach of a slot,
// the bonus of firing from higher ground, and whether a weapon fired from a point reaches a target.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/fuse.h"
#include "combat/trajectory.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/fastmath.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "units/infantry.h"

namespace {

// Null stands both for no target and for a target that is not a techno, such as a cell, so callers
// need one null test before they read type data. The kind test has to come before the cast.
TechnoTypeClass const* Type_Of(AbstractClass const* target) {
    if (target == nullptr || !target->Is_Techno_Kind()) return nullptr;
    return static_cast<TechnoClass const*>(target)->Techno_Type_Class();
}

// Folds three cases into null: no slot, a slot with no weapon, and a weapon with no warhead.
WarheadTypeClass const* Warhead_Of(WeaponDataStruct const* slot) {
    return slot != nullptr && slot->WeaponType != nullptr ? slot->WeaponType->Warhead : nullptr;
}

// Zero means the warhead does nothing to that armor, and missing data reads the same way.
// What_Weapon_Should_I_Use compares the result with exactly 0.0 to rule a slot out, so a slot
// without a warhead is treated as harmless.
double Verses_Against(WarheadTypeClass const* warhead, TechnoTypeClass const* type) {
    if (warhead == nullptr || type == nullptr) return 0.0;
    int const armor = int(type->Armor);
    if (armor < 0 || armor >= ARMOR_COUNT) return 0.0;
    return warhead->Verses[armor];
}

// Water or beach under the object, unless it stands on a bridge deck or is in the air.
bool In_Water_Cell(ObjectClass const* object) {
    CellClass const& cell = Map[object->Center_Coord()];
    return cell.Land == LAND_WATER || cell.Land == LAND_BEACH;
}

// Levels the firer stands above the target, clamped at zero: level 5 against level 2 gives 3,
// while 2 against 5 gives 0. Firing uphill therefore earns no bonus but costs no range here
// either. The target must not be null.
int Level_Difference(TechnoClass const* techno, AbstractClass const* target) {
    int const d = Map[techno->Center_Coord()].GetLevel() - Map[target->Center_Coord()].GetLevel();
    return d < 0 ? 0 : d;
}

// Gate for the elevation bonuses: both ends must be on the ground. A cell is judged by its tile
// instead, so a shot at a water tile gets no bonus.
bool Both_On_Ground(TechnoClass const* techno, AbstractClass const* target) {
    if (!techno->On_Ground()) return false;
    if (target->What_Am_I() == RTTI_CELL) return !static_cast<CellClass const*>(target)->Is_Tile_Water();
    return target->On_Ground();
}

// The capped bonus of the rules' elevation model for `d` levels; 0 without an increment.
double Elevation_Cells(int d) {
    // The result is in cells, and callers multiply by 256 to get leptons. With an increment of 2,
    // a step bonus of 1.0 and a cap of 3.0, four levels give 2.0, and eight levels give 4.0, cut
    // to 3.0.
    if (Rule->ElevationIncrement == 0) return 0.0;
    double const bonus = (d / Rule->ElevationIncrement) * Rule->ElevationIncrementBonus;
    return std::min(bonus, Rule->ElevationBonusCap);
}

} // namespace

// A non-null result may still be an empty slot, so pass it through Is_Weapon_Valid before reading
// WeaponType. The pointer leads into the type's own table, which other objects of the type share.
WeaponDataStruct const* TechnoClass::Get_Class_Weapon_Data(int weapon) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    // Slots come from data (OpenTransportWeapon) too: one outside the table holds nothing.
    if (weapon < 0 || weapon >= TechnoTypeClass::WEAPON_SLOTS || type == nullptr) return nullptr;
    // An elite object whose elite slot is empty falls back to the regular weapon of the same slot,
    // so a type need not fill in its elite table.
    if (Veterancy.Is_Elite() && type->GetEliteWeapon(weapon).WeaponType != nullptr) {
        return &type->GetEliteWeapon(weapon);
    }
    return &type->GetWeapon(weapon);
}

WeaponDataStruct const* TechnoClass::GetTurretWeapon() const {
    return Get_Class_Weapon_Data(Get_Current_Weapon_Number());
}

// The result of IsNotSprayAttack is used directly as a slot number here: slot 0 for a type with
// SprayAttack, slot 1 otherwise.
WeaponDataStruct const* TechnoClass::GetDeployWeapon() const {
    return Get_Class_Weapon_Data(IsNotSprayAttack());
}

// Returns int rather than bool because GetDeployWeapon indexes the weapon table with it. Any value
// other than 0 or 1 would change which weapon is fetched.
int TechnoClass::IsNotSprayAttack() const {
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->SprayAttack ? 0 : 1;
#else
    return 1;
#endif
}

int TechnoClass::IsNotSprayAttack2() const {
    return IsNotSprayAttack();
}

int TechnoClass::GetSecondaryWeaponIndex() const {
    return 1;
}

bool TechnoClass::IsAreaFire() const {
    WeaponDataStruct const* const slot = GetDeployWeapon();
    return Is_Weapon_Valid(slot) && slot->WeaponType->AreaFire;
}

bool TechnoClass::Is_Weapon_Equipped() const {
    return Is_Weapon_Valid(GetTurretWeapon());
}

bool TechnoClass::Has_Turret_Weapon() const {
    return Is_Weapon_Valid(GetTurretWeapon());
}

bool TechnoClass::Is_Weapon_Valid(WeaponDataStruct const* slot) const {
    return slot != nullptr && slot->WeaponType != nullptr;
}

// Checks the number only, not whether the slot holds a weapon. Minus one passes, and Combat_Damage
// reads it as "no particular slot". Slots 0 and 1 pass even when WeaponCount is smaller; with
// multiple turrets and a WeaponCount of 4, the accepted range is -1 to 3.
bool TechnoClass::Is_Valid_Weapon_Index(int slot) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->HasMultipleTurrets())
        return slot >= -1 && (slot < type->WeaponCount || slot < 2);
    return slot >= -1 && slot <= 1;
}

bool TechnoClass::Has_Turret_Weapons() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->HasMultipleTurrets();
}

bool TechnoClass::Has_Turret_Tooltips() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->HasTurretTooltips;
}

// Sets the weapon slot and its matching turret together, so the two numbers stay in step. Types
// with a charge turret are left untouched.
void TechnoClass::Set_Current_Weapon(int slot) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || type->IsChargeTurret) return;
    // An out-of-range slot selects slot 0 instead of being refused, so the turret lookup below
    // gets an index inside the table.
    if (slot < 0 || slot >= TechnoTypeClass::WEAPON_SLOTS) slot = 0;
    CurrentTurretNumber = type->Get_Turret_Weapon(slot);
    CurrentWeaponNumber = slot;
}

// Without multiple turrets the stored number is ignored and slot 0 is used. With them the stored
// value comes back as it is, including -1, for which Get_Class_Weapon_Data returns null.
int TechnoClass::Get_Current_Weapon_Number() const {
    return Has_Turret_Weapons() ? CurrentWeaponNumber : 0;
}

bool TechnoClass::Has_Current_Turret() const {
    return CurrentTurretNumber != -1;
}

int TechnoClass::Get_Current_Turret_Number() const {
    return CurrentTurretNumber;
}

// Asking consumes the change: the first call after a switch returns true and a second returns
// false. Two independent callers would hide changes from each other.
bool TechnoClass::Turret_Changed() {
    bool const changed = CurrentTurretNumber != LastTurretNumber;
    LastTurretNumber = CurrentTurretNumber;
    return changed;
}

DirType TechnoClass::Fire_Direction() const {
    return Turret_Facing();
}

#if TV2_EDITION_QM
bool TechnoClass::CanOccupyFire() const {
    return false;
}
#endif

// The tests run from special cases to general ones and the first that applies decides, so their
// order is part of the behaviour. Slot 0 is the fallback throughout, and the result does not
// promise that the chosen weapon can hurt or reach the target.
int TechnoClass::What_Weapon_Should_I_Use(AbstractClass* target) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return 0;
    WeaponDataStruct const* const primary = Get_Class_Weapon_Data(0);
    WeaponDataStruct const* const secondary = Get_Class_Weapon_Data(1);
#if TV2_EDITION_QM
    // Multi-turret types keep the slot last set, whatever the target is. Gattling types are let
    // through because their slot depends on the stage, worked out further down.
    if (type->HasMultipleTurrets() && !type->IsGattling)
        return CurrentWeaponNumber == -1 ? 0 : CurrentWeaponNumber;
    if (CanOccupyFire()) return 0;
    // Choosing needs two armed slots. If either is empty the answer is 0, even when slot 1 holds
    // the only weapon. Later lines read both WeaponType pointers without testing them again.
    if (!Is_Weapon_Valid(secondary) || !Is_Weapon_Valid(primary)) return 0;
    if (target == nullptr) return 0;
    WeaponTypeClass const* const second = secondary->WeaponType;
    if (second->NeverUse) return 0;
    if (IsInOpenTopped && type->OpenTransportWeapon != -1) return type->OpenTransportWeapon;
    if (type->IsGattling) {
        BulletTypeClass const* const projectile = second->Projectile;
        bool const air = target->Is_Techno_Kind() && target->In_Air();
        // Slots are laid out in pairs per stage, ground weapon first and anti-air second: stage 2
        // uses slot 4 against ground targets and slot 5 against aircraft overhead. Whether the
        // anti-air half is used depends on the projectile in slot 1, not on the one in the stage's
        // own slot.
        return 2 * GattlingStage + (projectile != nullptr && projectile->AA && air ? 1 : 0);
    }
    WarheadTypeClass const* const second_head = second->Warhead;
    WarheadTypeClass const* const first_head = primary->WeaponType->Warhead;
    RTTIType const kind = target->What_Am_I();
    // An airstrike secondary is settled entirely in this block: it is used on buildings that CanC4
    // allows, except those that are both resource destination and gatherer. No later rule is
    // reached for such a weapon.
    if (second_head != nullptr && second_head->Airstrike) {
        if (kind != RTTI_BUILDING) return 0;
        BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(target)->Class;
        return btype != nullptr && btype->CanC4 && !(btype->ResourceDestination && btype->ResourceGatherer)
                   ? 1
                   : 0;
    }
    if (first_head != nullptr && first_head->IsLocomotor && kind == RTTI_BUILDING) return 1;
    // Draining is limited to one victim at a time: once DrainTarget is set, this rule stops
    // applying and the later ones choose the slot. A firer without a house treats the target as
    // not allied.
    if (second->DrainWeapon && target->Is_Techno_Kind()) {
        TechnoTypeClass const* const ttype = Type_Of(target);
        if (ttype != nullptr && ttype->Drainable && DrainTarget == nullptr &&
            (House == nullptr || !House->Is_Ally(static_cast<ObjectClass const*>(target)))) {
            return 1;
        }
    }
    if (second->AreaFire && Mission == MISSION_UNLOAD) return 1;
    if (What_Am_I() == RTTI_BUILDING && static_cast<BuildingClass const*>(this)->IsOverpowered) return 1;
    // The one rule here aimed at a friend: an allied building that can be overpowered gets the
    // electric secondary. It must precede the armor tests, which could otherwise send the shot to
    // slot 0.
    if (kind == RTTI_BUILDING && second_head != nullptr && second_head->ElectricAssault && House != nullptr &&
        House->Is_Ally(static_cast<ObjectClass const*>(target))) {
        BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(target)->Class;
        if (btype != nullptr && btype->Overpowerable) return 1;
    }
    if (What_Am_I() == RTTI_AIRCRAFT && static_cast<AircraftClass const*>(this)->IsKamikaze) return 1;
    // Cells have no armor, so they must be settled before the techno test below, which would
    // answer 0 for them. Water counts as land only where a bridge crosses it and the firer is
    // naval; even then slot 1 needs a LandTargeting of 2.
    if (kind == RTTI_CELL) {
        CellClass const* const cell = static_cast<CellClass const*>(target);
        bool const water = cell->Land == LAND_WATER || cell->Is_Tile_Water();
        bool const land = !water || (cell->Is_Bridge_Here() && type->Naval);
        return land && type->LandTargeting == 2 ? 1 : 0;
    }
#else
    if (type->HasMultipleTurrets()) return CurrentWeaponNumber == -1 ? 0 : CurrentWeaponNumber;
    if (!Is_Weapon_Valid(secondary) || !Is_Weapon_Valid(primary)) return 0;
    WeaponTypeClass const* const second = secondary->WeaponType;
    if (second->NeverUse) return 0;
    if (second->AreaFire && Mission == MISSION_UNLOAD) return 1;
    if (What_Am_I() == RTTI_BUILDING && static_cast<BuildingClass const*>(this)->IsOverpowered) return 1;
    // A garrisoned building goes by the side of its first occupant's owner, not by its own house.
    // A missing occupant or owner gives slot 0.
    if (What_Am_I() == RTTI_BUILDING && static_cast<BuildingClass const*>(this)->Occupants.Count() > 0) {
        InfantryClass const* const first = static_cast<BuildingClass const*>(this)->Occupants[0];
        HouseClass const* const theirs = first != nullptr ? first->Owner_HouseClass() : nullptr;
        return theirs != nullptr && theirs->Side == 1 ? 1 : 0;
    }
    // The rules above do not read the target, so a null one can still yield slot 1 there. From
    // here on it is dereferenced.
    if (target == nullptr) return 0;
    WarheadTypeClass const* const second_head = second->Warhead;
    WarheadTypeClass const* const first_head = primary->WeaponType->Warhead;
    RTTIType const kind = target->What_Am_I();
    if (kind == RTTI_BUILDING && House != nullptr &&
        House->Is_Ally(static_cast<ObjectClass const*>(target)) && second_head != nullptr &&
        second_head->ElectricAssault) {
        BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(target)->Class;
        if (btype != nullptr && btype->Overpowerable) return 1;
    }
    if (What_Am_I() == RTTI_AIRCRAFT && static_cast<AircraftClass const*>(this)->IsKamikaze) return 1;
#endif
    if (!target->Is_Techno_Kind()) return 0;
    TechnoTypeClass const* const ttype = Type_Of(target);
    // The secondary is tested first, so when neither warhead affects the armor the answer is slot
    // 0. Past both tests, either weapon would do damage and the target's position decides.
    if (Verses_Against(second_head, ttype) == 0.0) return 0;
    if (Verses_Against(first_head, ttype) == 0.0) return 1;
    ObjectClass const* const object = static_cast<ObjectClass const*>(target);
    bool const air = target->In_Air();
    // In_Water_Cell looks only at the land type of the cell, so targets in the air or on a bridge
    // over water have to be excluded here first.
    if (!air && !object->OnBridge && In_Water_Cell(object)) {
        int const naval = SelectNavalTargeting(target);
        // Minus one means the naval rules offer no slot. It is turned into 0 here, so a caller
        // that needs to know about the refusal must ask SelectNavalTargeting itself.
        return naval == -1 ? 0 : naval;
    }
#if TV2_EDITION_QM
    if (!air && type->LandTargeting == 2) return 1;
#endif
    BulletTypeClass const* const projectile = second->Projectile;
    if (projectile != nullptr && projectile->AA && air) return 1;
    return 0;
}

// Returns a slot, or -1 when the firer's naval mode rules the target out. A null or non-techno
// target also gives -1, and that early return is what makes the cast in mode 0 valid.
int TechnoClass::SelectNavalTargeting(AbstractClass* target) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    TechnoTypeClass const* const ttype = Type_Of(target);
    if (type == nullptr || ttype == nullptr) return -1;
    switch (type->NavalTargeting) {
    case 0:
        // Mode 0 refuses an underwater target only while its CloakState is nonzero; once that
        // drops to 0 the primary may be used.
        return ttype->Underwater && static_cast<TechnoClass const*>(target)->CloakState != 0 ? -1 : 0;
    case 1:
        return ttype->Underwater ? 1 : 0;
    case 2:
        return ttype->Underwater ? 0 : -1;
    case 3:
#if TV2_EDITION_QM
        return ttype->Organic || ttype->Unnatural ? 1 : 0;
#else
        return ttype->Organic ? 1 : 0;
#endif
    case 4:
        // This speed type is tested first, so it gets slot 0 even when the target is not organic.
        // Among the rest, organic targets get slot 0 and others slot 1.
        if (ttype->SpeedType == SpeedType(3)) return 0;
        return ttype->Organic ? 0 : 1;
    case 5:
        return 0;
    case 6:
        return -1;
    default:
        return 0;
    }
}

// For a real slot, gives direct plus ambient damage, or 0 if the slot is empty. Slot -1 asks for
// one figure for the whole object: the current turret's weapon, or the average of slots 0 and 1.
int TechnoClass::Combat_Damage(int slot) const {
    if (slot != -1) {
        WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
        if (!Is_Weapon_Valid(data)) return 0;
        return data->WeaponType->Damage + data->WeaponType->AmbientDamage;
    }
    TechnoTypeClass const* const type = Techno_Type_Class();
#if TV2_EDITION_QM
    bool const turrets = type != nullptr && type->HasMultipleTurrets() && !type->IsGattling;
#else
    bool const turrets = type != nullptr && type->HasMultipleTurrets();
#endif
    // A negative current weapon must become 0 before the call: passing -1 on would land in this
    // same branch again and recurse without end.
    if (turrets) return Combat_Damage(CurrentWeaponNumber < 0 ? 0 : CurrentWeaponNumber);
    bool const first = Is_Weapon_Valid(Get_Class_Weapon_Data(0));
    bool const second = Is_Weapon_Valid(Get_Class_Weapon_Data(1));
    // Averages with integer division, so 25 and 40 give 32. A lone weapon counts in full instead
    // of being halved.
    if (first && second) return (Combat_Damage(0) + Combat_Damage(1)) / 2;
    if (second) return Combat_Damage(1);
    if (first) return Combat_Damage(0);
    return 0;
}

int TechnoClass::Weapon_Range(int weapon) const {
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
    int range = Is_Weapon_Valid(data) ? data->WeaponType->Range : 0;
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = Techno_Type_Class();
    // An open-topped transport reports no more than the shortest reach among its armed passengers,
    // so that all of them can fire from where it stops. Its own range of 1536 with passengers at
    // 1280 and 2048 gives 1280. Unarmed passengers are skipped, and with no armed ones the range
    // stays as it was.
    if (type != nullptr && type->OpenTopped) {
        bool found = false;
        int smallest = 0;
        for (ObjectClass* object = Cargo.Attached_Object(); object != nullptr && object->Is_Foot_Kind();
             object = object->NextObject) {
            FootClass const* const passenger = static_cast<FootClass const*>(object);
            WeaponDataStruct const* const own = passenger->GetTurretWeapon();
            if (!Is_Weapon_Valid(own)) continue;
            if (!found || own->WeaponType->Range < smallest) smallest = own->WeaponType->Range;
            found = true;
        }
        if (found) range = std::min(range, smallest);
    }
#endif
    return range;
}

// Minus one is handed straight back, and mode 0 gives the plain guard range. Other modes double
// the guard range, or the longer of the two weapon ranges if there is none, capped at 4096
// leptons, or 16 cells. In mode 2 a guard range of 512 doubles to 1024 and is raised to 1792.
int TechnoClass::Threat_Range(int mode) const {
    if (mode == -1) return -1;
    TechnoTypeClass const* const type = Techno_Type_Class();
    int const guard = type != nullptr ? type->GuardRange : 0;
    if (mode == 0) return guard == 0 || Is_Renovator() ? 0 : guard;
    int r = guard;
    if (r == 0) r = Weapon_Range(Weapon_Range(1) >= Weapon_Range(0) ? 1 : 0);
    int result = 2 * r;
    result = std::max(result, mode == 2 ? 1792 : 0);
    return std::min(result, 4096);
}

// Extra reach in leptons for arcing shots, which are measured horizontally. Fractions of a cell
// survive: a bonus of 1.5 cells gives 384.
int TechnoClass::Elevation_Range_Bonus(AbstractClass const* target) const {
    if (target == nullptr || !Both_On_Ground(this, target)) return 0;
    return int(Elevation_Cells(Level_Difference(this, target)) * 256.0);
}

int TechnoClass::Elevation_Distance(AbstractClass const* target) const {
    if (target == nullptr || !Both_On_Ground(this, target)) return 0;
    int const d = Level_Difference(this, target);
    int const cells = int(Elevation_Cells(d));
    double const up = double(d) * LEVEL_LEPTON_H;
    double const across = double(cells) * 256.0;
    return int(fastmath::sqrt(up * up + across * across));
}

int TechnoClass::Elevation_Bonus() const {
    if (In_Air() || Rule->ElevationIncrement == 0) return 0;
    int const level = Map[Center_Coord()].GetLevel();
    double bonus = ((level - Map.Get_Max_Level()) / Rule->ElevationIncrement) * Rule->ElevationIncrementBonus;
    bonus = std::min(bonus, Rule->ElevationBonusCap);
    double const up = double(level) * LEVEL_LEPTON_H;
    double const across = double(int(bonus)) * 256.0;
    return int(fastmath::sqrt(up * up + across * across));
}

bool TechnoClass::In_Weapon_Range(Coord const& from, AbstractClass* target,
                                  WeaponTypeClass const* weapon) const {
    if (target == nullptr || weapon == nullptr) return false;
    // A range of -512 marks unlimited reach. It returns before the minimum range, trajectory and
    // obstacle tests, so none of them applies.
    if (weapon->Range == -512) return true;
    TechnoTypeClass const* const type = Techno_Type_Class();
    int range = weapon->Range;
    if (target->In_Air() && type != nullptr) range += type->AirRangeBonus;
#if TV2_EDITION_QM
    // Occupant fire replaces the range instead of adding to it, dropping the weapon's own range
    // and the air bonus above. The bunker and open-topped bonuses below are still added on top, so
    // this line has to come first.
    if (CanOccupyFire()) range = (GetOccupyRangeBonus() + Rule->OccupyWeaponRange) * 256;
    if (What_Am_I() != RTTI_BUILDING && BunkerLink != nullptr) range += Rule->BunkerWeaponRangeBonus * 256;
    if (IsInOpenTopped) range += Rule->OpenToppedRangeBonus * 256;
#endif
    BulletTypeClass const* const projectile = weapon->Projectile;
    bool const elevation = projectile != nullptr && projectile->SubjectToElevation;
#if TV2_EDITION_QM
    int limit = elevation ? range + Elevation_Distance(target) : range;
    Coord aim = target->Center_Coord();
    if (target->On_Ground()) {
        aim.Z = Map.Get_Height_GL(aim);
        if (Map[aim].Is_Bridge_Here()) aim.Z += BRIDGE_LEPTON_HEIGHT;
    }
#else
    int limit = range;
    Coord const aim = target->Center_Coord();
#endif
    double const dx = double(aim.X - from.X);
    double const dy = double(aim.Y - from.Y);
    double const dz = double(aim.Z - from.Z);
    int const distance3 = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    if (weapon->MinimumRange != 0 && distance3 < weapon->MinimumRange) return false;
    // Arcing shots compare horizontal distance with range, others compare three-dimensional
    // distance with limit. A new bonus must reach both variables to affect both kinds of
    // projectile.
    if (projectile != nullptr && projectile->Arcing) {
        int const h = int(fastmath::sqrt(dx * dx + dy * dy));
        if (elevation) range += Elevation_Range_Bonus(target);
        if (h > range) return false;
        double const gravity = projectile->Floater ? Get_Floater_Gravity() : double(Rule->Gravity);
        // Speed is derived from the full range, bonus included, not from the distance to this
        // target. The next test then asks whether a shot at that speed can cover the distance and
        // height actually needed.
        int const speed = Calculate_Projectile_Speed(range, gravity);
        if (!Is_Projectile_Trajectory_Valid(speed, h, aim.Z - from.Z, gravity)) return false;
        if (Map[aim].Is_Bridge_Here() && aim.Z - from.Z >= 3 * LEVEL_LEPTON_H) return false;
    } else {
#if !TV2_EDITION_QM
        if (elevation) limit += Elevation_Distance(target);
#endif
        if (target->What_Am_I() == RTTI_BUILDING) {
            BuildingTypeClass const* const btype = static_cast<BuildingClass const*>(target)->Class;
            // Distance runs to the building's centre, so the footprint adds a quarter cell of
            // reach per cell of height and width: a 3 by 2 building adds 320 leptons.
            if (btype != nullptr) limit += (btype->Height() + btype->Width()) * 64;
        }
        if (distance3 > limit) return false;
        if (Map[from].Is_Bridge_Here()) {
            int const deck = Map.Get_Height_GL(from) + BRIDGE_LEPTON_HEIGHT;
            // A firer below the deck of a bridge over its own cell cannot hit anything at deck
            // height or above, even within range.
            if (from.Z < deck && aim.Z >= deck) return false;
        }
    }
    return TrajectoryHelper::FindFirstImpenetrableObstacle(from, aim, weapon, House) == nullptr;
}

bool TechnoClass::In_Range(AbstractClass* target, int weapon) const {
    // No target counts as in range, the opposite of In_Weapon_Range, which returns false for null.
    if (target == nullptr) return true;
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
    if (!Is_Weapon_Valid(data)) return false;
    Coord position = Center_Coord();
    if (data->WeaponType->CellRangefinding) {
        // Measuring from the cell's centre makes the answer the same wherever in the cell the
        // object stands.
        position = Map[position].Center_Coord();
#if TV2_EDITION_QM
        if (OnBridge) position.Z += BRIDGE_LEPTON_HEIGHT;
#endif
    }
    // Takes the firer's altitude out of the distance. It must follow the cell adjustment above,
    // which overwrites the whole position.
    if (In_Air()) position.Z = target->Center_Coord().Z;
    return In_Weapon_Range(position, target, data->WeaponType);
}

bool TechnoClass::In_Range(Coord const& coord, int weapon) const {
    return In_Range(&Map[coord], weapon);
}

bool TechnoClass::IsCloseEnoughToAttack(AbstractClass* target) const {
    return In_Range(target, What_Weapon_Should_I_Use(target));
}

bool TechnoClass::IsCloseEnoughToAttackCoords(Coord const& coord) const {
    return IsCloseEnoughToAttack(&Map[coord]);
}

bool TechnoClass::InAuxiliarySearchRange(AbstractClass* target) const {
    int const slot = GetSecondaryWeaponIndex();
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
    // A NeverUse secondary makes What_Weapon_Should_I_Use answer 0 for types without multiple
    // turrets, so its reach has to be asked for by slot.
    if (Is_Weapon_Valid(data) && data->WeaponType->NeverUse) return In_Range(target, slot);
    return IsCloseEnoughToAttack(target);
}

bool TechnoClass::TriggersCellInset(AbstractClass* target) const {
    if (target == nullptr || !IsAreaFire()) return false;
    WarheadTypeClass const* const warhead = Warhead_Of(GetDeployWeapon());
    if (warhead == nullptr) return false;
    Coord const a = Center_Coord();
    Coord const b = target->Center_Coord();
    // Coordinates are reduced to cells before subtracting, so X values of 255 and 256 count as one
    // cell apart.
    double const dx = double(a.X / 256 - b.X / 256);
    double const dy = double(a.Y / 256 - b.Y / 256);
    int const cells = int(fastmath::sqrt(dx * dx + dy * dy));
    // The distance was truncated to whole cells, which favours diagonals: 3 cells each way is
    // 4.24, counted as 4, and still passes with a spread of 5 and an inset of 1.
    return double(cells) <= double(warhead->CellSpread) - double(warhead->CellInset);
}
