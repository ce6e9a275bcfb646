// The launch mission: a missile silo opens, sends its missile up and closes; a pulse cannon aims,
// charges and fires its shot on a ballistic arc; any other launching building fires its weapon.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/trajectory.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace building_launch {

// The silo's launch: the missile leaves at speed 10 with both angles just under a quarter turn.
int const MISSILE_SPEED = 10;
// This goes to Create_Bullet as the bullet's own speed; the vector the missile is launched with is
// built from MISSILE_SPEED instead.
int const MISSILE_BULLET_SPEED = 255;
int const MISSILE_ANGLE = 16383;
int const TAKE_OFF_Z_ADJUST = -100;
// The states of the silo's opening and closing frames.
BStateType const SILO_OPENING = BStateType(4);
BStateType const SILO_CLOSING = BStateType(5);
int const CLOSING_WAIT = 6;
int const LAUNCH_DONE_WAIT = 60;
int const CHARGE_WAIT = 32;
// A cannon shot with no arc to its target at either speed leaves at this pitch.
unsigned short const FALLBACK_PITCH = 64000;
unsigned short const LEVEL_PITCH = 0x3FFF;
// The barrel comes back to level after the shot.
unsigned short const BARREL_REST = 16384;

// The product is cut to a whole number, so a rate of 0.5 gives 450 and one of 0.001 gives 0.
int Minutes(double rate) {
    return int(rate * 900.0);
}

Coord Weapon_Point(BuildingClass const& building) {
#if TV2_EDITION_QM
    return building.Fire_Coord(0, TPoint3D<int>{0, 0, 0});
#else
    return building.Fire_Coord(0);
#endif
}

} // namespace building_launch

// The mission runs as a state machine: each call does the work of the current MissionStep and
// returns how long to wait before the next. The silo branch returns from each of its steps 0 to 4,
// so the code after it runs for a silo only when MissionStep lies outside that range.
int BuildingClass::Do_MISSION_MISSILE() {
    using namespace building_launch;
    MissionControlClass const* const control = Current_Mission_Control();
    int const rate = control != nullptr ? Minutes(control->Rate) : 1;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || House == nullptr) return rate;
    Cell const nuke_cell = House->NukeTarget;

    if (type->NukeSilo) {
        switch (MissionStep) {
        case 0:
            // The flag is cleared before the mode starts, because step 1 reads it as the sign that
            // the opening animation stage is through. Control falls straight into step 1, which
            // returns and asks again on later calls until the flag is set.
            IsReadyToCommence = false;
            Begin_Mode(BSTATE_ACTIVE);
            MissionStep = 1;
            // The warning over the target, which the missile takes along once it flies.
#if TV2_EDITION_QM
            MissileLaunch = HouseClass::PsiWarn(House, &Map[nuke_cell], nullptr, "PSIWARN");
#else
            MissileLaunch = HouseClass::Create_Attached_Anim(House, &Map[nuke_cell], nullptr, "PSIWARN");
#endif
            [[fallthrough]];
        case 1:
            if (!IsReadyToCommence) return rate;
            Begin_Mode(SILO_OPENING);
            MissionStep = 2;
            [[fallthrough]];
        case 2: {
            // The index is checked against the list before use. Without a weapon, a projectile or
            // a valid target cell, MissionStep stays at 2 and the same step runs again after a
            // wait of 1.
            WeaponTypeClass const* const weapon =
                SuperWeaponLaunchIndex >= 0 && SuperWeaponLaunchIndex < SuperWeaponTypes.Count()
                    ? SuperWeaponTypes[SuperWeaponLaunchIndex]->WeaponType
                    : nullptr;
            if (weapon == nullptr || weapon->Projectile == nullptr || nuke_cell == CELL_NONE ||
                !Map.Is_Valid(nuke_cell))
                return 1;
            BulletClass* const missile = weapon->Projectile->Create_Bullet(
                &Map[nuke_cell], this, weapon->Damage, weapon->Warhead, MISSILE_BULLET_SPEED, true);
            if (missile == nullptr) return 1;
            missile->Set_Weapon_Type(weapon);
            // The warning animation passes from the building to the missile, and the building's
            // pointer is cleared so that it no longer refers to an animation that now follows
            // something else.
            if (MissileLaunch != nullptr) {
                MissileLaunch->Attach_To(missile);
                MissileLaunch = nullptr;
            }
            missile->Limbo();
            // Units of 65534 to a full turn become radians: 16383 gives about 1.57075, whose
            // cosine is about 0.00005. The velocity is therefore almost wholly vertical, with Z
            // close to 10 and X and Y near zero.
            double const angle = MISSILE_ANGLE * (2.0 * 3.14159265358979323846 / 65534.0);
            TVelocity3D<double> const velocity(MISSILE_SPEED * std::cos(angle) * std::cos(angle),
                                               MISSILE_SPEED * std::sin(angle) * std::cos(angle),
                                               MISSILE_SPEED * std::sin(angle));
            Coord const from = Weapon_Point(*this);
            if (missile->Unlimbo(from, velocity)) {
                if (Rule->NukeTakeOff != nullptr)
                    new AnimClass(Rule->NukeTakeOff, from, 0, 1, ShapeFlags_Type(0x600), TAKE_OFF_Z_ADJUST);
            } else {
                // A missile that could not be placed is deleted here, and the silo still goes on
                // to close.
                delete missile;
            }
            MissionStep = 3;
            return 1;
        }
        case 3:
            Begin_Mode(SILO_CLOSING);
            MissionStep = 4;
            return CLOSING_WAIT;
        case 4:
            Begin_Mode(BSTATE_IDLE);
            QueueMission(MISSION_GUARD, false);
            return LAUNCH_DONE_WAIT;
        default:
            break;
        }
    }

    // Guard is queued even if the target cell is not valid and nothing was fired. There is no
    // return, so a type with EMPulseCannon set carries on into the steps below.
    if (SuperWeaponLaunchIndex != -1) {
        if (nuke_cell != CELL_NONE && Map.Is_Valid(nuke_cell)) Fire_At(&Map[nuke_cell], 0);
        QueueMission(MISSION_GUARD, false);
    }

    if (type->EMPulseCannon) {
        Cell const target_cell = House->EMPulseTarget;
        CellClass* const target =
            target_cell != CELL_NONE && Map.Is_Valid(target_cell) ? &Map[target_cell] : nullptr;
        // Each way out of the cannon's steps goes through this one ending, which idles the
        // building, queues guard and hands back the wait to return.
        auto finish = [&] {
            Begin_Mode(BSTATE_IDLE);
            QueueMission(MISSION_GUARD, false);
            return LAUNCH_DONE_WAIT;
        };
        switch (MissionStep) {
        case 0: {
            if (target == nullptr) return finish();
            DirType const aim = Aim_Direction(target);
            DirType const pitch = Barrel_Pitch(target);
            // The turret turns first and the barrel is only raised once the turret matches
            // exactly. Each call gives at most one order and waits 1, so step 1 is reached on a
            // call that finds both facings already equal to the wanted ones.
            bool const turret_there = SecondaryFacing.Current().Raw == aim.Raw;
            if (turret_there && BarrelFacing.Current().Raw == pitch.Raw) {
                MissionStep = 1;
            } else if (!turret_there) {
                SecondaryFacing.Set_Desired(aim);
            } else {
                BarrelFacing.Set_Desired(pitch);
            }
            return 1;
        }
        case 1:
            // A negative index means there is no such animation type; the charge then goes on
            // without a visible ball.
            if (AnimTypeClass* const ball = AnimTypes.Count() > 0 && Anim_From_Name("PULSBALL") >= 0
                                                ? AnimTypes[Anim_From_Name("PULSBALL")]
                                                : nullptr)
                new AnimClass(ball, Weapon_Point(*this));
            MissionStep = 2;
            return CHARGE_WAIT;
        case 2: {
            WeaponDataStruct const* const data = Get_Class_Weapon_Data(0);
            WeaponTypeClass const* const weapon = data != nullptr ? data->WeaponType : nullptr;
            // Target and weapon are looked up afresh on this call, so a target cleared during the
            // charge wait ends the mission without a shot.
            if (Debug_Map || target == nullptr || weapon == nullptr || weapon->Projectile == nullptr)
                return finish();
            BarrelFacing.Set_Desired(Barrel_Pitch(target));
            Coord const fire = Weapon_Point(*this);
            Coord const aim_at = Cell_Centre(target_cell);
            DirType const direction = walkstep::Direction_To(fire, aim_at);
            int const distance = Distance(target);
            int const speed = Calculate_Projectile_Speed(distance, Rule->Gravity);
            // The bullet is given three quarters of the computed speed, in whole numbers (50 gives
            // 37), while the velocity below uses the full value.
            BulletClass* const shot = weapon->Projectile->Create_Bullet(
                target, this, weapon->Damage, weapon->Warhead, speed * 3 / 4, weapon->Bright);
            if (shot == nullptr) return finish();
            // Level first (a pitch of 0x3FFF), then tilted to the arc's pitch.
            TVelocity3D<double> velocity(direction, DirType{LEVEL_PITCH, 0}, double(speed));
            // The arc is measured from the turret, where the shot is placed, while the compass
            // direction and the firing sound use the weapon point.
            Coord const source = Turret_Coord(0);
            double const dx = double(aim_at.X) - double(source.X);
            double const dy = double(aim_at.Y) - double(source.Y);
            // The ground distance leaves height out: offsets of 300 and 400 give 500. Height is
            // passed separately and is negative for a target below the turret.
            int const horizontal = int(std::sqrt(dx * dx + dy * dy));
            int const height = Map[target_cell].Center_Coord().Z - source.Z;
            bool const high = Should_Use_High_Arc(0);
            DirType pitch{FALLBACK_PITCH, 0};
            // The second call is made only if the first finds no arc, and tries a speed a quarter
            // higher, such as 50 for 40. If both fail, pitch is set to the fallback again,
            // whatever the calls left in it.
            if (!Calculate_Projectile_Pitch(high, speed, horizontal, height, Rule->Gravity, pitch) &&
                !Calculate_Projectile_Pitch(high, speed * 10 / 8, horizontal, height, Rule->Gravity, pitch))
                pitch = DirType{FALLBACK_PITCH, 0};
            velocity.Set_Pitch(pitch);
            // Recoil and sound come after this test, so a shot that could not be placed has
            // neither.
            if (!shot->Unlimbo(source, velocity)) {
                delete shot;
                return finish();
            }
            if (type->Turret && type->TurretRecoil) {
                TurretRecoil.Fire();
                BarrelRecoil.Fire();
            }
#if TV2_EDITION_QM
            bool const gattling = type->IsGattling;
#else
            bool const gattling = false;
#endif
            if (!gattling && weapon->Report.Count() > 0) {
                // The remainder keeps the pick inside the list: with three sounds, a random 7
                // picks entry 1. The count was tested above, as a remainder by zero is undefined.
                int const pick = NonCriticalRandomNumber(0, 0x7FFFFFFF) % weapon->Report.Count();
                VocClass::PlayAt(weapon->Report[pick], fire, nullptr);
            }
            MissionStep = 3;
            return 1;
        }
        case 3:
            BarrelFacing.Set_Desired(DirType{BARREL_REST, 0});
            return finish();
        default:
            return rate;
        }
    }
    return rate;
}
