// A soldier's answers to clicks carried out, the target it is given, and whether and how it fires.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "rules/techtype.h"
#include "units/infantry.h"
#include "units/infatype.h"

bool InfantryClass::Active_Click_With(ActionType, ObjectClass* object, bool ignore_keys) {
#if TV2_EDITION_QM
    if (IsBerserk) return false;
#endif
    ActionType action = What_Action(object, false);
    switch (action) {
    case ACTION_CAPTURE:
    case ACTION_DAMAGE:
    case ACTION_GREPAIR:
        action = ACTION_CAPTURE;
        break;
    case ACTION_HEAL:
    case ACTION_DISARM_BOMB:
        action = ACTION_ATTACK;
        break;
    default:
        break;
    }
    if (action == ACTION_ATTACK && object == this) return false;
    return FootClass::Active_Click_With(action, object, ignore_keys);
}

bool InfantryClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                      bool ignore_keys) {
#if TV2_EDITION_QM
    if (IsBerserk) return false;
#endif
    if (Is_Deploying() && What_Action(cell, false, ignore_keys) == ACTION_NOMOVE) return false;
    return FootClass::Active_Click_With(action, cell, clicked, ignore_keys);
}

void InfantryClass::Assign_Target(AbstractClass* target) {
    if (target != Target && IsAlive) {
        Firing = false;
        if (Is_Deploying()) {
            Do_Action(DO_DEPLOYED, false, false);
        } else {
            Do_Action(IsProne ? DO_PRONE : DO_READY, false, false);
        }
    }
    if (Is_Deploying() && (Class == nullptr || !Class->DeployFire)) return;
    Path[0] = FACING_NONE;
    FootClass::Assign_Target(target);
    if (Class != nullptr && Class->Infiltrate && Destination == nullptr && target != nullptr &&
        target->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* type = static_cast<BuildingClass const*>(target)->Class;
        if (type != nullptr && (Class->Agent ? type->Spyable : type->Capturable))
            Assign_Destination(target, true);
    }
}

BulletClass* InfantryClass::Fire_At(AbstractClass* target, int weapon) {
    Firing = false;
    BulletClass* const bullet = FootClass::Fire_At(target, weapon);
    if (bullet != nullptr && IsAlive && !IsInLimbo && Class != nullptr && Class->Fraidycat && Ammo == 0) {
        Fear = 300;
        if (Mission == MISSION_ATTACK || Mission == MISSION_HUNT) QueueMission(MISSION_GUARD, false);
    }
    return bullet;
}

FireErrorType InfantryClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    if (Is_Dying()) return FIRE_UNABLE;
    if (Combat_Damage(weapon) < 0) {
        if (target == nullptr || target->Fetch_RTTI() != RTTI_INFANTRY ||
            static_cast<ObjectClass const*>(target)->Get_Health_Ratio() >= 1.0)
            return FIRE_ILLEGAL_TARGET;
    }
    FireErrorType const answer = FootClass::Can_Fire(target, weapon, check_range);
    if (answer != FIRE_OK) return answer;

    bool const moving = Locomotor && Locomotor->Is_Moving() && Speed > 0.1;
    bool const uninterruptible = Doing >= 0 && Doing < DO_COUNT && MasterDoControls[Doing].Interrupt == 0;
    if (moving || (Destination != nullptr && uninterruptible)) return FIRE_WHILE_MOVING;

    WeaponDataStruct const* slot = Get_Class_Weapon_Data(weapon);
    WeaponTypeClass const* arms = slot != nullptr ? slot->WeaponType : nullptr;
    if (arms != nullptr) {
        if (arms->UseFireParticles && Destination != nullptr) return FIRE_WHILE_MOVING;
        if (arms->AreaFire && (target == nullptr || target->Fetch_RTTI() != RTTI_CELL ||
                               target->Center_Coord().X >> 8 != Location.X >> 8 ||
                               target->Center_Coord().Y >> 8 != Location.Y >> 8))
            return FIRE_ILLEGAL_TARGET;
        if (arms->Warhead != nullptr && arms->Warhead->IvanBomb && target != nullptr &&
            target->Is_Techno_Kind() && static_cast<ObjectClass const*>(target)->AttachedBomb != nullptr)
            return FIRE_ILLEGAL_TARGET;
    }
    if (Locomotor) {
        FireErrorType const loco = Locomotor->Can_Fire();
        if (loco != FIRE_OK) return loco;
    }
    return FIRE_OK;
}
