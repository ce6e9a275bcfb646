// How a building takes and keeps targets, whether it may fire now, the weapons its upgrades and
// garrison lend it, and its attack mission: anti-aircraft sites, prism towers that pool their
// shots, upgraded buildings and shots that follow an animation.
#include <cmath>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace building_combat_steps {

// Without a scenario there is nothing to draw from, and the part is simply 0.
int Random_Part() {
    return Scen != nullptr ? Scen->RandomNumber(0, 2) : 0;
}

// The turret's distance from `aim`, as the signed 16-bit turn the facing arithmetic gives.
int Turn_To(DirType from, DirType aim) {
    // The cast to short makes the turn go the short way round across the wrap. From 0xFF00 to
    // 0x0100 the raw difference is 0xFE00, which reads as -512, so the distance is 512 and not
    // 65024.
    return std::abs(int(short(static_cast<unsigned short>(from.Raw - aim.Raw))));
}

// A landed aircraft has height 0 and fails, as does a null target, so callers can pass Target
// unchecked.
bool Is_Airborne_Aircraft(AbstractClass const* target) {
    return target != nullptr && target->What_Am_I() == RTTI_AIRCRAFT &&
           static_cast<ObjectClass const*>(target)->Get_Height() != 0;
}

} // namespace building_combat_steps

// Picks the nearest other live tower of the same house that is free to lend its shot, or null. The
// reach is the asking tower's own slot 1 range, not the candidate's.
BuildingClass* building_local::Find_Prism_Supporter(BuildingClass const& tower) {
    HouseClass* const house = tower.House;
    BuildingTypeClass const* const prism = Rule != nullptr ? Rule->PrismType : nullptr;
    if (house == nullptr || prism == nullptr) return nullptr;
    int const range = tower.Weapon_Range(1);
    Coord const here = tower.Render_Coord();
    BuildingClass* best = nullptr;
    int best_distance = 0;
    for (int i = 0; i < house->Buildings.Count(); i++) {
        BuildingClass* const other = house->Buildings[i];
        if (other == nullptr || other == &tower || !other->IsAlive || other->Class != prism) continue;
        // A tower that is rearming or already holds a delayed shot cannot be enlisted, so one
        // supporter is not counted twice while its shot is pending.
        if (other->RearmTimer.Value() != 0 || other->DelayedFireWeapon != 0) continue;
        if (other->Get_Mission() == MISSION_ATTACK) continue;
#if TV2_EDITION_QM
        if (other->DrainedBy != nullptr) continue;
#endif
        Coord const there = other->Render_Coord();
        float const dx = float(there.X - here.X);
        float const dy = float(there.Y - here.Y);
        float const dz = float(there.Z - here.Z);
        // Truncation favours the candidate: a distance of 1000.9 still counts as within a range of
        // 1000.
        int const distance = int(std::sqrt(dx * dx + dy * dy + dz * dz));
        if (distance > range) continue;
        // The strict comparison keeps the earlier building in the house's list when two are
        // equally near.
        if (best == nullptr || distance < best_distance) {
            best = other;
            best_distance = distance;
        }
    }
    return best;
}

bool BuildingClass::Is_Turret_Equipped() const {
    if (Class == nullptr) return false;
    if (Class->Turret) return true;
    // The second bound keeps the reads inside the three upgrade slots whatever UpgradeCount says.
    for (int i = 0; i < UpgradeCount && i < 3; i++) {
        if (Upgrades[i] != nullptr && Upgrades[i]->Turret) return true;
    }
    return false;
}

#if TV2_EDITION_QM
bool BuildingClass::Is_Weapon_Equipped() const {
    // A building that can fire through its garrison counts as armed even if its own type carries
    // no weapon.
    if (CanOccupyFire()) return true;
    return TechnoClass::Is_Weapon_Equipped();
}
#endif

// Sources are tried in order: upgrades, the garrison's firing soldier, then the building's own
// data. The first upgrade with a weapon in the asked slot wins, slot by slot, so slot 0 may come
// from an upgrade while slot 1 falls through.
WeaponDataStruct const* BuildingClass::Get_Class_Weapon_Data(int weapon) const {
    if (weapon >= 0 && weapon < TechnoTypeClass::WEAPON_SLOTS) {
        for (int i = 0; i < UpgradeCount && i < 3; i++) {
            BuildingTypeClass const* const upgrade = Upgrades[i];
            if (upgrade != nullptr && upgrade->GetWeapon(weapon).WeaponType != nullptr)
                return &upgrade->GetWeapon(weapon);
        }
    }
#if TV2_EDITION_QM
    // The index is checked against the current garrison because soldiers can leave after it was
    // set.
    if (CanOccupyFire() && FiringOccupantIndex >= 0 && FiringOccupantIndex < Occupants.Count()) {
        InfantryClass const* const occupant = Occupants[FiringOccupantIndex];
        if (occupant != nullptr && occupant->Class != nullptr) {
            // The asked slot plays no part here: slots 0 and 1 both give the soldier's occupy
            // weapon, or his own slot 0 weapon when he has none.
            WeaponDataStruct const& lent =
                occupant->Is_Elite() ? occupant->Class->EliteOccupyWeapon : occupant->Class->OccupyWeapon;
            if (lent.WeaponType != nullptr) return &lent;
            return occupant->Get_Class_Weapon_Data(0);
        }
    }
#endif
    return TechnoClass::Get_Class_Weapon_Data(weapon);
}

// Widens the caller's threat mask with what the weapons in slots 0 and 1 may hit. Both go through
// Get_Class_Weapon_Data, so upgrades and garrison change what the building looks for.
AbstractClass* BuildingClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    int method = int(threat) | 1;
    for (int slot = 0; slot < 2; slot++) {
        WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
        if (data != nullptr && data->WeaponType != nullptr)
            method |= int(data->WeaponType->Allowed_Threats());
    }
    return TechnoClass::Greatest_Threat(ThreatType(method), from, enemy_only);
}

void BuildingClass::Assign_Target(AbstractClass* target) {
    // A building being sold or without power holds no target, so any request then clears the old
    // one too.
    if (Get_Mission() == MISSION_SELLING || target == nullptr || !IsPowerOnline()) {
        TechnoClass::Assign_Target(nullptr);
        return;
    }
    WeaponDataStruct const* const primary = Get_Class_Weapon_Data(0);
    WeaponTypeClass const* const weapon = primary != nullptr ? primary->WeaponType : nullptr;
    bool const anti_air = weapon != nullptr && weapon->Projectile != nullptr && weapon->Projectile->AA;
    // The reach test applies only to a primary weapon that is not anti-air. An anti-air site, or a
    // building with no primary weapon, keeps a target that is out of reach.
    if (weapon != nullptr && !anti_air && !IsCloseEnoughToAttack(target)) {
        TechnoClass::Assign_Target(nullptr);
        // A deployed gun of a computer player packs up to go after what it cannot reach.
        if (Class != nullptr && (Class->TickTank || Class->Artillary) && House != nullptr &&
            !House->Is_Human_Player() && !IsUnderEMP()) {
            QueueMission(MISSION_SELLING, false);
            Commence();
        }
        return;
    }
    TechnoClass::Assign_Target(target);
}

DirType BuildingClass::Turret_Facing() const {
    // A building without a turret but with a target answers with the direction to that target,
    // since it has no facing of its own to turn.
    if (Is_Turret_Equipped() || Target == nullptr) return SecondaryFacing.Current();
    Coord const from = Center_Coord();
    Coord const to = Target->Center_Coord();
    // Y is subtracted the other way round because it grows downwards on the map: a target at
    // larger X gives angle 0, one at smaller Y gives a quarter turn.
    return DirType::From_Radians(std::atan2(double(from.Y - to.Y), double(to.X - from.X)));
}

// The building's own refusals come first, then the techno's, and the turret's facing last. The
// attack mission relies on the exact answer: some results drop the target, others keep it and wait
// or turn.
FireErrorType BuildingClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    using namespace building_combat_steps;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return TechnoClass::Can_Fire(target, weapon, check_range);
#if TV2_EDITION_QM
    if (type->CanBeOccupied && !(type->CanOccupyFire && Occupants.Count() > 0)) return FIRE_ILLEGAL_TARGET;
    if (DrainedBy != nullptr) return FIRE_ILLEGAL_TARGET;
    if (type->EMPulseCannon) return FIRE_UNABLE;
    int const mission = Get_Mission();
    if (mission == MISSION_SELLING || mission == MISSION_CONSTRUCTION) return FIRE_ILLEGAL_TARGET;
#else
    if (type->CanBeOccupied && Occupants.Count() == 0) return FIRE_ILLEGAL_TARGET;
    if (type->EMPulseCannon) return FIRE_UNABLE;
#endif
    if (!IsPowerOnline()) return FIRE_UNABLE;
    // A delayed shot still pending reads as rearming, which makes the attack mission keep its
    // target and wait instead of starting a second shot.
    if (DelayedFireDelay != 0) return FIRE_REARMING;
    FireErrorType const techno = TechnoClass::Can_Fire(target, weapon, check_range);
    if (techno != FIRE_OK) return techno;
    if (Is_Turret_Equipped()) {
        // A voxel turret is drawn at its exact facing, so it must face its aim exactly.
        int const tolerance = type->TurretAnimIsVoxel ? 0 : 2048;
        if (Turn_To(SecondaryFacing.Current(), Aim_Direction(target)) > tolerance) return FIRE_NOT_FACING;
    }
    return FIRE_OK;
}

int BuildingClass::Do_MISSION_ATTACK() {
    using namespace building_combat_steps;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return TechnoClass::Do_MISSION_ATTACK();
    MissionControlClass const* const control = Current_Mission_Control();

    // Step 0 waits for power and aims, step 1 fires. Each path in this block returns, so such a
    // building never reaches the general attack code below.
    if (type->SAM) {
        switch (MissionStep) {
        case 0:
            if (type->Powered && type->PowerDrain > 0 && House != nullptr && House->Power_Fraction() < 1.0)
                return 1;
            if (Is_Airborne_Aircraft(Target)) {
                if (SecondaryFacing.Is_Rotating()) return 1;
                DirType const aim = Aim_Direction(Target);
                // 8192 is an eighth of a turn, 45 degrees. Off by 9000, the turret is ordered
                // round and the step stays at 0; off by 8000, it goes on to step 1.
                if (Turn_To(SecondaryFacing.Current(), aim) > 8192) {
                    SecondaryFacing.Set_Desired(aim);
                    return 1;
                }
                MissionStep = 1;
                return 1;
            }
            // Back to guard, where new targets are looked for.
            Assign_Target(nullptr);
            MissionStep = 0;
            QueueMission(MISSION_GUARD, false);
            Commence();
            return 1;
        case 1:
            // The aircraft may have landed or gone since step 0. With the target cleared, the next
            // pass through step 0 returns the building to guard.
            if (!Is_Airborne_Aircraft(Target)) {
                Assign_Target(nullptr);
                MissionStep = 0;
                return 1;
            }
            // Results not listed, such as rearming, leave step 1 in place, so the shot is tried
            // again on the next pass.
            switch (Can_Fire(Target, 0, true)) {
            case FIRE_OK:
                // Both slots fire on the one answer given for slot 0.
                Fire_At(Target, 0);
                Fire_At(Target, 1);
                MissionStep = 0;
                break;
            case FIRE_NOT_FACING:
                MissionStep = 0;
                break;
            case FIRE_ILLEGAL_TARGET:
            case FIRE_UNABLE:
            case FIRE_OUT_OF_RANGE:
                Assign_Target(nullptr);
                MissionStep = 0;
                break;
            default:
                break;
            }
            return 1;
        default:
            return control->AA_Delay() + Random_Part();
        }
    }

    if (Target == nullptr) {
        Assign_Target(nullptr);
        // Support gathered for a lost target must not count towards the next one.
        DelayedFireCharge = 0;
        if (Get_Mission() != MISSION_WAIT) {
            QueueMission(MISSION_GUARD, false);
            Commence();
        }
        return 1;
    }

    int const weapon = What_Weapon_Should_I_Use(Target);
    IsReadyToCommence = true;
    FireErrorType result = Can_Fire(Target, weapon, true);
    if (result == FIRE_NOT_FACING && Is_Turret_Equipped() && type->TurretAnimIsVoxel) {
        DirType const aim = Aim_Direction(Target);
        // ROT is scaled to facing units and read as a signed 16-bit turn. ROT 5 gives 1280, so a
        // voxel turret 1000 off is set straight onto its aim and asked again; with zero tolerance
        // it could not fire otherwise. ROT 200 gives 51200, which wraps to 14336. ROT 0 snaps from
        // any angle.
        int const rate = std::abs(int(short(static_cast<unsigned short>(type->ROT * 256))));
        if (type->ROT == 0 || Turn_To(SecondaryFacing.Current(), aim) <= rate) {
            SecondaryFacing.Set(aim);
            result = Can_Fire(Target, weapon, true);
        }
    }

#if TV2_EDITION_QM
    bool const gattling = type->IsGattling;
    auto wind_up = [this, gattling]() {
        if (!gattling) return;
        GattlingRateUp(GattlingCounter);
        // The counter is cleared once handed over, so the same count is not applied twice.
        GattlingCounter = 0;
    };
    auto wind_down = [this, gattling]() {
        if (!gattling) return;
        GattlingRateDown(GattlingCounter);
        GattlingCounter = 0;
    };
    // A gattling spins its voxel motion in the frame logic; another building steps it per shot.
    auto shot_or_wind_up = [this, gattling, &wind_up]() {
        if (gattling) {
            wind_up();
        } else {
            ++TurretAnimFrame;
        }
    };
#endif

    switch (result) {
    case FIRE_OK:
        if (UpgradeCount != 0) {
            // An upgraded building fires only through its first upgrade, and only a pair.
            if (Upgrades[0] != nullptr && Upgrades[0]->Is_Two_Shooter()) {
                Fire_At(Target, 0);
                Fire_At(Target, 1);
            }
        } else if (Rule != nullptr && Rule->PrismType != nullptr && type == Rule->PrismType) {
            // One supporter is enlisted per pass, and the tower starts its own shot only when the
            // limit is reached or none is free. With a limit of 2 and two idle towers in range,
            // passes one and two enlist them and pass three fires.
            BuildingClass* const supporter = DelayedFireCharge < Rule->PrismSupportMax
                                                 ? building_local::Find_Prism_Supporter(*this)
                                                 : nullptr;
            if (supporter != nullptr) {
                DelayedFireCharge++;
#if TV2_EDITION_QM
                // The supporter is given this tower's muzzle as its point, not the enemy's
                // position.
                supporter->Start_Delayed_Fire(2, Fire_Coord(0, TPoint3D<int>{0, 0, 0}));
#else
                supporter->Start_Delayed_Fire(2, Fire_Coord(0));
#endif
            } else {
                Start_Delayed_Fire(1, Coord(0, 0, 0));
            }
        } else if (type->IsAnimDelayedFire) {
            // The coordinate is no place here: its X carries the chosen weapon's number, so weapon
            // 1 travels as (1, 0, 0).
            Start_Delayed_Fire(1, Coord(weapon, 0, 0));
        } else {
            Fire_At(Target, weapon);
        }
#if TV2_EDITION_QM
        shot_or_wind_up();
#endif
        return 1;
    case FIRE_NO_AMMO:
    case FIRE_ILLEGAL_TARGET:
    case FIRE_UNABLE:
    case FIRE_OUT_OF_RANGE:
        Assign_Target(nullptr);
        DelayedFireCharge = 0;
        // A waiting building loses its target but keeps its mission.
        if (Get_Mission() == MISSION_WAIT) return 1;
#if TV2_EDITION_QM
        wind_down();
#endif
        QueueMission(MISSION_GUARD, false);
        Commence();
#if TV2_EDITION_QM
        GattlingCounter = 0;
#endif
        return 1;
    case FIRE_NOT_FACING:
        SecondaryFacing.Set_Desired(Aim_Direction(Target));
#if TV2_EDITION_QM
        wind_up();
#endif
        return 2;
    case FIRE_REARMING:
        // Can_Fire reports rearming before it looks at the facing, so the turret is kept tracking
        // here and need not start its turn only once the weapon is ready.
        SecondaryFacing.Set_Desired(Aim_Direction(Target));
#if TV2_EDITION_QM
        shot_or_wind_up();
#endif
        return 2;
    case FIRE_MUST_DECLOAK:
        // The target is kept, so the shot can be tried again on a later pass once the building is
        // visible.
        Do_Uncloak(false);
#if TV2_EDITION_QM
        wind_down();
#endif
        SecondaryFacing.Set_Desired(Aim_Direction(Target));
        return 1;
    case FIRE_SPAWNS_BUSY:
#if TV2_EDITION_QM
        wind_down();
#endif
        return 1;
    default:
        // Any remaining refusal keeps the target and the turret following it.
        SecondaryFacing.Set_Desired(Aim_Direction(Target));
#if TV2_EDITION_QM
        GattlingCounter = 0;
#endif
        return 1;
    }
}
