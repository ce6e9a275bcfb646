// A vehicle's firing rules: when its weapon may fire at a target, the shot and its animation, the
// weapon a deployed gun uses, the direction shots leave in.
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/spawnmanager.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_combat_steps {

// Within this much of the aim a gun may fire; a homing shot may leave at twice the angle.
int const FACING_SLACK = 2048;

// The shortest turn between two directions, in 16-bit steps.
int Facing_Error(DirType a, DirType b) {
    // The difference wraps at 16 bits and is read back as signed, which gives the short way round:
    // 0x0100 against 0xFF00 comes out as 512, not 65024.
    int const difference = short(static_cast<unsigned short>(a.Raw - b.Raw));
    return difference < 0 ? -difference : difference;
}

} // namespace unit_combat_steps

// The first rule that refuses decides the answer, so the order of the checks sets which reason the
// caller sees.
FireErrorType UnitClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
#if TV2_EDITION_QM
    // Die raises the counter from -1 to 0 when the death frames start, so zero already means
    // dying.
    if (DeathCounter >= 0) return FIRE_UNABLE;
#endif
    if (SpawnManager != nullptr && SpawnManager->CountLaunchingSpawns() > 0) return FIRE_SPAWNS_BUSY;
#if TV2_EDITION_QM
    if (DirectRockerLink != nullptr) return FIRE_ILLEGAL_TARGET;
#endif
    FireErrorType const answer = FootClass::Can_Fire(target, weapon, check_range);
    // A facing failure is held back for now, so that the need to deploy can be reported ahead of
    // it.
    if (answer != FIRE_OK && answer != FIRE_NOT_FACING) return answer;
#if TV2_EDITION_QM
    if (Class != nullptr && Class->DeployToFire && Deploy_To_Fire()) {
        CellClass const* cell = Get_Cell_Ptr();
        if (cell != nullptr && !cell->Can_Build_Here()) return FIRE_MUST_DEPLOY;
    }
#endif
    if (answer == FIRE_NOT_FACING) return answer;

    TechnoClass const* contact = Radio_Link(0);
    if (IsTethered && contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) return FIRE_UNABLE;

    WeaponDataStruct const* data = Get_Class_Weapon_Data(weapon);
    WeaponTypeClass const* arm = data != nullptr ? data->WeaponType : nullptr;
    // With no weapon to judge, the base answer stands, and it can only be FIRE_OK by this point.
    if (arm == nullptr) return answer;

    // Negative damage marks a weapon that heals.
    if (arm->Damage < 0) {
        // A healer mends only hurt vehicles.
        if (target == nullptr || !target->Is_Techno_Kind()) return FIRE_ILLEGAL_TARGET;
        TechnoClass const* patient = static_cast<TechnoClass const*>(target);
#if TV2_EDITION_QM
        bool const vehicle = patient->IsStrange();
#else
        bool const vehicle = patient->Considered_Vehicle();
#endif
        if (!vehicle || patient->Get_Health_Ratio() >= 1.0) return FIRE_ILLEGAL_TARGET;
    }

    if (Destination != nullptr) {
        if (Class != nullptr && !Class->MobileFire) return FIRE_WHILE_MOVING;
#if TV2_EDITION_QM
        if (!arm->FireWhileMoving) return FIRE_WHILE_MOVING;
#endif
    }
#if TV2_EDITION_QM
    // A balloon hoverer can still be drifting with no destination set, so the locomotor itself is
    // asked.
    if (!arm->FireWhileMoving && Class != nullptr && Class->BalloonHover && Locomotor &&
        Locomotor->Is_Moving_Now())
        return FIRE_WHILE_MOVING;
#endif
    if (Destination != nullptr) {
        bool const temporal = arm->Warhead != nullptr && arm->Warhead->Temporal && Temporal != nullptr &&
                              Temporal->Target != nullptr;
        // Particle weapons, and a temporal weapon already holding a target, are refused while a
        // destination is set, even if the type may fire on the move.
        if (arm->UseSparkParticles || arm->UseFireParticles || temporal) return FIRE_WHILE_MOVING;
    }

    BulletTypeClass const* projectile = arm->Projectile;
    // A missing projectile counts as one that cannot turn, and so gets the stricter rules below.
    int const rot = projectile != nullptr ? projectile->ROT : 0;
    if (RotatingToTarget && !Firing && rot == 0) return FIRE_TURNING;

    bool const visceroid = Class != nullptr && (Class->SmallVisceroid || Class->LargeVisceroid);
    if (!arm->OmniFire && !visceroid && target != nullptr) {
        DirType const facing =
            Class != nullptr && Class->Turret ? SecondaryFacing.Current() : PrimaryFacing.Current();
        // 2048 of the 65536 steps in a circle is 11.25 degrees. An error of 3000 is refused at ROT
        // 0 but passes for a homing shot, whose limit is 4096.
        int const slack = rot != 0 ? 2 * unit_combat_steps::FACING_SLACK : unit_combat_steps::FACING_SLACK;
        if (unit_combat_steps::Facing_Error(facing, GetTargetDirection(target)) > slack)
            return FIRE_NOT_FACING;
    }

    if (Locomotor) {
        FireErrorType const moving = Locomotor->Can_Fire();
        if (moving != FIRE_OK) return moving;
    }
    return answer;
}

BulletClass* UnitClass::Fire_At(AbstractClass* target, int weapon) {
    WeaponDataStruct const* data = Get_Class_Weapon_Data(weapon);
    WeaponTypeClass const* arm = data != nullptr ? data->WeaponType : nullptr;
    if (arm == nullptr) return nullptr;

    bool keep_animation = false;
    // Settled before the shot, from the burst index as it stands now. An animation already running
    // is kept when this burst position has a sync frame, rather than restarted.
    if (weapon == 0 && Class != nullptr) {
        int position = CurrentBurstIndex;
        if (arm->Burst == -1) {
            position = 0;
        } else if (arm->Burst != 0) {
            // A burst of 2 at index 3 gives position 1. The branches above keep 0 and -1 out of
            // the division.
            position = CurrentBurstIndex % arm->Burst;
        }
        // The position is tested first because it indexes FiringSyncFrame.
        if ((position == 0 || position == 1) && Class->FiringSyncFrame[position] != -1 &&
            FireAnimCounter != -1)
            keep_animation = true;
    }
    if (Can_Fire(target, weapon, true) != FIRE_OK) return nullptr;

    BulletClass* bullet = FootClass::Fire_At(target, weapon);
    if (bullet == nullptr || Class == nullptr) return bullet;
    if (Class->Ammo > 0 && !Class->ManualReload && Ammo < Class->Ammo) StartReloading();
    // Four firing frames start the counter at 7.
    if (!keep_animation && Class->FiringFrames > 0) FireAnimCounter = 2 * Class->FiringFrames - 1;
    if (arm->Projectile != nullptr && arm->Projectile->Scalable) bullet->InitScalable();
    if (Class->DisguiseWhenStill) {
        DisguiseFrame = Frame;
        DisguiseBlinkTimer = arm->DisguiseFakeBlinkTime;
    }
    return bullet;
}

#if TV2_EDITION_QM
int UnitClass::What_Weapon_Should_I_Use(AbstractClass* target) const {
    // Once deployed, the type's own choice wins whatever the target is.
    if (Class != nullptr && Class->DeployFire && IsDeployed) return Class->DeployFireWeapon;
    return FootClass::What_Weapon_Should_I_Use(target);
}
#endif

DirType UnitClass::Fire_Direction() const {
    // The same facing that Can_Fire measures against the target.
    if (Class != nullptr && Class->Turret) return SecondaryFacing.Current();
    return FootClass::Fire_Direction();
}

InfantryTypeClass const* UnitClass::Crew_Type() const {
    return FootClass::Crew_Type();
}

int UnitClass::Pip_Count() const {
#if !TV2_EDITION_QM
    // The base techno form knows no load scale; the vehicle shows its hold itself.
    if (Class != nullptr && Class->PipScale == PIP_VERDITE) {
        // Also keeps a zero capacity out of the division.
        if (Class->Storage <= 0) return 0;
        // Rounds to the nearest pip: 10 held of 20 with 5 pips is 2.5, shown as 3. Take_Damage
        // sends a hurt harvester home only from one pip up, so a load under half a pip counts as
        // empty there.
        return int(double(Class->Max_Pips()) * double(VerditeStorage.Get_Total_Amount()) /
                       double(Class->Storage) +
                   0.5);
    }
#endif
    return FootClass::Pip_Count();
}
