// A soldier's answers to clicks carried out, the target it is given, and whether and how it fires.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/com.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/map.h"
#include "rules/rules.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "locomotion/loco.h"
#include "rules/techtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace infantry_order_steps {

// Identifies a locomotor by the class ID it would be saved under, since ILocomotion itself is not
// asked for its kind. The pointer is used unchecked, so the caller must have a locomotor in hand.
// A failed query or a failed GetClassID counts as "not walking".
bool Is_Walk_Locomotor(ILocomotion* locomotor) {
    IPersistStream* persist = nullptr;
    bool same = false;
    if (SUCCEEDED(locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
        persist) {
        CLSID id{};
        same = SUCCEEDED(persist->GetClassID(&id)) && id == LocomotionClass::CLSIDs::Walk;
        // QueryInterface added a reference, which has to be given back whether or not the class ID
        // matched.
        persist->Release();
    }
    return same;
}

} // namespace infantry_order_steps

// The action passed in is ignored: What_Action is asked afresh, with the modifier keys in force,
// so the order follows the state at the moment of the click rather than the cursor drawn earlier.
bool InfantryClass::Active_Click_With(ActionType, ObjectClass* object, bool ignore_keys) {
#if TV2_EDITION_QM
    if (IsBerserk) return false;
#endif
    ActionType action = What_Action(object, false);
    // What_Action has more cursors than there are orders. An engineer over an enemy building above
    // the capture level gets ACTION_DAMAGE, over a weak one ACTION_CAPTURE, and both go on as
    // ACTION_CAPTURE. Healing and disarming go on as attacks.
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
    // This must follow the folding above. An engineer carrying a bomb and clicked on itself gets
    // ACTION_DISARM_BOMB, which has just become ACTION_ATTACK, and is stopped here from attacking
    // itself.
    if (action == ACTION_ATTACK && object == this) return false;
    return FootClass::Active_Click_With(action, object, ignore_keys);
}

bool InfantryClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                      bool ignore_keys) {
#if TV2_EDITION_QM
    if (IsBerserk) return false;
#endif
    // Unlike the click on an object, the given action is passed on unchanged; What_Action serves
    // here just to refuse. Any answer other than ACTION_NOMOVE, such as an attack within reach of
    // a soldier that fires deployed, still goes through.
    if (Is_Deploying() && What_Action(cell, false, ignore_keys) == ACTION_NOMOVE) return false;
    return FootClass::Active_Click_With(action, cell, clicked, ignore_keys);
}

// A soldier cheers only standing at ease on guard, or again while already cheering.
bool InfantryClass::CanCheer() const {
    if (Mission != MISSION_GUARD && Mission != MISSION_GUARD_AREA) return false;
    return Doing == DO_READY || Doing == DO_IDLE1 || Doing == DO_IDLE2 || Doing == DO_CHEER;
}

#if TV2_EDITION_QM
void InfantryClass::Cheer(bool force) {
    // The force flag skips CanCheer but is not handed to Do_Action, so a sequence marked
    // uninterruptible, such as DO_DEPLOY, still holds off a forced cheer.
    if (force || CanCheer()) Do_Action(DO_CHEER, false, false);
}
#else
// The base game's cheer takes no argument: it never forces one.
void InfantryClass::Cheer(bool) {
    if (CanCheer()) Do_Action(DO_CHEER, false, false);
}
#endif

#if TV2_EDITION_QM
namespace infantry_order_steps {

// A soldier pushing a vehicle and the vehicle it pushes let go of each other.
void Let_Go_Of_Push(TechnoClass& soldier) {
    FootClass* const other = soldier.DirectRockerLink;
    if (other == nullptr) return;
    // The other side's link is cleared only if it points back at this soldier; it may by now
    // belong to a different partner, whose link must survive.
    if (other->DirectRockerLink == static_cast<FootClass*>(&soldier)) other->DirectRockerLink = nullptr;
    soldier.DirectRockerLink = nullptr;
}

} // namespace infantry_order_steps
#endif

void InfantryClass::Assign_Target(AbstractClass* target) {
#if TV2_EDITION_QM
    // The comparison needs the old Target, so this stands before the base call that replaces it.
    // Being given the same target again does not break the push.
    if (target != Target) infantry_order_steps::Let_Go_Of_Push(*this);
#endif
    // A new target cancels the shot being prepared and returns the soldier to its resting pose:
    // deployed, prone or standing. The same target again leaves a firing sequence running.
    // Do_Action is not forced, so an uninterruptible sequence plays on.
    if (target != Target && IsAlive) {
        Firing = false;
        if (Is_Deploying()) {
            Do_Action(DO_DEPLOYED, false, false);
        } else {
            Do_Action(IsProne ? DO_PRONE : DO_READY, false, false);
        }
    }
    // A deployed soldier whose type cannot fire deployed leaves here, before the base call, and so
    // keeps its former Target and path.
    if (Is_Deploying() && (Class == nullptr || !Class->DeployFire)) return;
    // Marking the first step as FACING_NONE empties the stored path, which led toward the earlier
    // goal.
    Path[0] = FACING_NONE;
    FootClass::Assign_Target(target);
    // An infiltrator does its work by walking in, so a building it can take becomes its
    // destination as well. Agents go by Spyable, the others by Capturable. A destination already
    // set is left alone.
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
    // These checks read the soldier as it is after the shot, and a shot that produced no bullet
    // changes nothing. A timid soldier that has just spent its last round takes fright: Fear of
    // 300 is above the 200 at which Do_Action turns walking into panic, and an attack or hunt
    // gives way to guard.
    if (bullet != nullptr && IsAlive && !IsInLimbo && Class != nullptr && Class->Fraidycat && Ammo == 0) {
        Fear = 300;
        if (Mission == MISSION_ATTACK || Mission == MISSION_HUNT) QueueMission(MISSION_GUARD, false);
    }
    return bullet;
}

// Runs from the soldier's own refusals to the general ones in FootClass, then to movement, the
// weapon's special rules and last the locomotor. The first refusal is the answer, so moving a test
// changes which error the caller sees.
FireErrorType InfantryClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    if (Is_Dying()) return FIRE_UNABLE;
    // Negative damage heals. Such a weapon accepts infantry below full health and nothing else: a
    // ratio of 0.6 goes on to the later tests, while 1.0 is an illegal target.
    if (Combat_Damage(weapon) < 0) {
        if (target == nullptr || target->Fetch_RTTI() != RTTI_INFANTRY ||
            static_cast<ObjectClass const*>(target)->Get_Health_Ratio() >= 1.0)
            return FIRE_ILLEGAL_TARGET;
    }
#if TV2_EDITION_QM
    // One pusher to a vehicle at a time.
    if (Class != nullptr && Class->Pushy && target != nullptr && target->Fetch_RTTI() == RTTI_UNIT) {
        FootClass const* const pusher = static_cast<TechnoClass const*>(target)->DirectRockerLink;
        // The soldier already linked to the vehicle passes, or it would be refused its own push
        // after the first contact.
        if (pusher != nullptr && pusher != this) return FIRE_ILLEGAL_TARGET;
    }
#endif
    FireErrorType const answer = FootClass::Can_Fire(target, weapon, check_range);
    if (answer != FIRE_OK) return answer;

    bool const moving = Locomotor && Locomotor->Is_Moving() && Speed > 0.1;
    // Doing may be DO_NONE, so its range is tested before it indexes the table. An uninterruptible
    // sequence such as DO_DOWN holds fire only when there is also a destination to reach; a
    // soldier with nowhere to go may fire.
    bool const uninterruptible = Doing >= 0 && Doing < DO_COUNT && MasterDoControls[Doing].Interrupt == 0;
    if (moving || (Destination != nullptr && uninterruptible)) return FIRE_WHILE_MOVING;
#if TV2_EDITION_QM
    if (Class != nullptr && Class->JumpJetTurn && Is_JumpJet() && Locomotor && Locomotor->Is_Moving_Now())
        return FIRE_WHILE_MOVING;
#endif

    WeaponDataStruct const* slot = Get_Class_Weapon_Data(weapon);
    WeaponTypeClass const* arms = slot != nullptr ? slot->WeaponType : nullptr;
    if (arms != nullptr) {
        // With fire particles the mere presence of a destination refuses the shot, even if the
        // soldier has not begun to move.
        if (arms->UseFireParticles && Destination != nullptr) return FIRE_WHILE_MOVING;
        // An area weapon is fired at the ground underfoot: the target must be a cell, and the
        // soldier's own. Shifting by 8 drops the position within a 256-lepton cell, so X values of
        // 2600 and 2800 both give 10 and match, while 2816 gives 11 and does not. The null test
        // comes first because the later ones call through the target.
        if (arms->AreaFire && (target == nullptr || target->Fetch_RTTI() != RTTI_CELL ||
                               target->Center_Coord().X >> 8 != Location.X >> 8 ||
                               target->Center_Coord().Y >> 8 != Location.Y >> 8))
            return FIRE_ILLEGAL_TARGET;
        // One bomb to an object. The kind is tested before the cast, as a cell target has no
        // AttachedBomb to read.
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

namespace {

// The radio's "may I enter" question; its reply is RADIO_ROGER or RADIO_REFUSED.
RadioMessageType const RADIO_MAY_I_ENTER = RadioMessageType(15);
// Sent once a host has answered RADIO_HELLO. Assign_Destination also compares the reply with this
// same message, and then leaves the rest to the host.
RadioMessageType const RADIO_DOCK_REQUEST = RadioMessageType(14);

#if TV2_EDITION_QM
// The expansion's cursor for marking a building for an air strike.
ActionType const ACTION_AIR_STRIKE_MARK = ActionType(71);
#endif

// Compares type pointers against the rules' harvester list, and only when the scenario's special
// flag is on. Missing rules, scenario or type mean no immunity.
bool Is_Harvester_Immune(TechnoTypeClass const* type) {
    if (Scen == nullptr || !Scen->Special.IsHarvesterImmune || Rule == nullptr || type == nullptr)
        return false;
    for (int i = 0; i < Rule->HarvesterUnit.Count(); ++i)
        if (static_cast<TechnoTypeClass const*>(Rule->HarvesterUnit[i]) == type) return true;
    return false;
}

// A building that undeploys into a vehicle answers clicks as a vehicle would.
bool Counts_As_Vehicle(ObjectClass const* object) {
    if (object->Fetch_RTTI() == RTTI_UNIT) return true;
#if TV2_EDITION_QM
    if (object->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* type = static_cast<BuildingClass const*>(object)->Class;
        return type != nullptr && type->IsVehicle();
    }
#endif
    return false;
}

} // namespace

// Starts from the base class's answer and runs it through rules in order of precedence; the first
// that returns wins, and some merely change the action for those below. A new rule's place
// therefore matters as much as its condition.
ActionType InfantryClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    ActionType action = FootClass::What_Action(object, ignore_keys);
    if (action == ACTION_TOGGLE_SELECT || object == nullptr || Class == nullptr) return action;
    bool const player = House != nullptr && House->Is_Player_Control();
    // The modifier pair is read from the input settings; at their defaults no key is held.
    bool const modifier = false;
    TechnoClass const* techno = object->Is_Techno_Kind() ? static_cast<TechnoClass const*>(object) : nullptr;
    bool const allied = techno != nullptr && House != nullptr && House->Is_Ally(techno->House);
    BuildingClass const* building =
        object->Fetch_RTTI() == RTTI_BUILDING ? static_cast<BuildingClass const*>(object) : nullptr;
    BuildingTypeClass const* btype = building != nullptr ? building->Class : nullptr;
#if TV2_EDITION_QM
    bool const warped_out = techno != nullptr && techno->IsBeingWarpedOut();
#else
    bool const warped_out = false;
#endif
    // Asking a host or testing occupancy needs a non-const soldier. Working out the cursor is thus
    // not a silent query: it can send a radio message to the object under the mouse.
    InfantryClass* self = const_cast<InfantryClass*>(this);
    // Returns true when the host has settled the matter, with the cursor in answer. Any other
    // reply returns false, and the caller goes on to the later rules with its action unchanged.
    auto ask_to_enter = [&](TechnoClass const* host, ActionType& answer) {
        RadioMessageType const reply =
            self->Transmit_Message(RADIO_MAY_I_ENTER, const_cast<TechnoClass*>(host));
        if (reply == RADIO_REFUSED) {
            answer = ACTION_NO_ENTER;
            return true;
        }
        if (reply == RADIO_ROGER) {
            answer = ACTION_ENTER;
            return true;
        }
        return false;
    };

    // A bomb comes before the repair, capture and entry rules, so an engineer over a bombed
    // building disarms it first.
    if (player && Class->Engineer && object->AttachedBomb != nullptr) return ACTION_DISARM_BOMB;
    if (player && Class->Engineer && btype != nullptr && !Counts_As_Vehicle(object) && btype->Repairable) {
        if (btype->BridgeRepairHut)
            return Map.Can_Repair_Bridge(building->Get_Cell()) ? ACTION_GREPAIR : ACTION_NO_GREPAIR;
        // An occupiable building of a passive house is treated like an ally's: the engineer
        // repairs it and does not capture it.
        bool const passive = building->House != nullptr && building->House->Class != nullptr &&
                             building->House->Class->MultiplayPassive && btype->CanBeOccupied && !warped_out;
        if (allied || passive) {
            // The engineer's own wounds come before the building's: a hurt engineer over a damaged
            // hospital is offered entry, and a repair once it is healthy.
            if (btype->Hospital && Get_Health_Ratio() < 1.0) return ACTION_ENTER;
            if (building->Get_Health_Ratio() < 1.0) return ACTION_GREPAIR;
#if TV2_EDITION_QM
            if (btype->Grinding) return ACTION_REPAIR;
#endif
            return ACTION_NO_GREPAIR;
        }
        if (btype->Capturable) {
            double const level = Rule != nullptr ? double(Rule->EngineerCaptureLevel) : 0.0;
            // Capture needs health at or below the level. With a level of 0.25, a building at 0.5
            // gives ACTION_DAMAGE and one at exactly 0.25 gives ACTION_CAPTURE. Without rules the
            // level is 0.0, so a standing building is damaged.
            return building->Get_Health_Ratio() > level ? ACTION_DAMAGE : ACTION_CAPTURE;
        }
    }
    if (player && building != nullptr && !warped_out && !modifier &&
        const_cast<BuildingClass*>(building)->CanBeOccupiedBy(self))
        return ACTION_CAPTURE;
    // From here on an engineer has no attack cursor, so the C4, weapon cursor, bomb and
    // infiltration rules below, which all wait for ACTION_ATTACK, pass it by.
    if (Class->Engineer && action == ACTION_ATTACK) action = ACTION_NOMOVE;

    // A healer is judged by its damage being negative, not by its type. A fit ally, or a hurt one
    // that is not infantry, matches none of these returns and falls through, which lets a medic
    // still board an allied transport.
    if (player && Combat_Damage(-1) < 0) {
        if (techno == nullptr || techno->Techno_Type_Class() == nullptr ||
            techno->Techno_Type_Class()->Strength == 0) {
            return action == ACTION_GUARD_AREA || action == ACTION_MOVE ? action : ACTION_SELECT;
        }
        if (!allied) return ACTION_ATTACK_SUPPORT;
        if (object == this) return ACTION_GUARD_AREA;
        if (object->Fetch_RTTI() == RTTI_INFANTRY && object->Get_Health_Ratio() < 1.0) return ACTION_HEAL;
    }

    if (player && Class->VehicleThief && techno != nullptr && Counts_As_Vehicle(object)) {
        TechnoTypeClass const* ttype = techno->Techno_Type_Class();
        if (ttype != nullptr && ttype->IsTrain) return ACTION_SELECT;
        // The owner is compared, not the alliance, so an ally's vehicle can be taken too. The
        // soldier's own vehicle falls through to the boarding rule.
        if (techno->House != House) return Is_Harvester_Immune(ttype) ? ACTION_SELECT : ACTION_CAPTURE;
    }

    if (player && allied && btype != nullptr && btype->Hospital && !warped_out && !modifier) {
        // Full strength is refused before the radio is used; a deployed soldier is not offered
        // entry either and goes on to the later rules.
        if (Strength >= Class->Strength) return ACTION_NO_ENTER;
        if (!(Class->Deployer && Is_Deploying())) {
            ActionType answer = action;
            if (ask_to_enter(building, answer)) return answer;
        }
    }
    if (player && allied && btype != nullptr && btype->Armory && !warped_out) {
        if (Is_Elite()) return ACTION_NO_ENTER;
        ActionType answer = action;
        if (ask_to_enter(building, answer)) return answer;
    }

    // Both branches return, so for a soldier with C4 the weapon cursors below do not apply to true
    // buildings. One that cannot take C4 is simply attacked.
    if (action == ACTION_ATTACK && player && (Class->C4 || Has_Ability(ABILITY_C4)) && btype != nullptr &&
        !Counts_As_Vehicle(object))
        return btype->CanC4 && !btype->InvisibleInGame ? ACTION_SABOTAGE : ACTION_ATTACK;

    if (action == ACTION_ATTACK) {
        WeaponDataStruct const* slot =
            Get_Class_Weapon_Data(What_Weapon_Should_I_Use(const_cast<ObjectClass*>(object)));
        WeaponTypeClass const* arms = slot != nullptr ? slot->WeaponType : nullptr;
        if (arms != nullptr && arms->SabotageCursor) {
#if TV2_EDITION_QM
            if (Counts_As_Vehicle(object) && object->AttachedBomb != nullptr) return ACTION_SELECT;
#endif
            return ACTION_DEMOLISH;
        }
#if TV2_EDITION_QM
        if (arms != nullptr && arms->MigAttackCursor)
            return btype != nullptr && btype->CanC4 && !btype->InvisibleInGame ? ACTION_AIR_STRIKE_MARK
                                                                               : ACTION_ATTACK;
#endif
    }

    if (action == ACTION_ATTACK && player && Class->Ivan) {
        ObjectTypeClass const* otype = object->Class_Of();
        // Agrees with Can_Fire, which refuses a bomb warhead on an object that already carries
        // one.
        return otype != nullptr && otype->Bombable && object->AttachedBomb == nullptr ? ACTION_IVAN_BOMB
                                                                                      : ACTION_NO_IVAN_BOMB;
    }

    // A deployed soldier cannot walk, and can attack only if its type fires deployed and the
    // object is in range of the weapon it would use. An attack that passes is not returned yet:
    // the infiltration, weapon and immunity rules still apply.
    if (player && IsDeployed()) {
        if (action == ACTION_MOVE) return ACTION_NOMOVE;
        if (action == ACTION_ATTACK &&
            !(Class->DeployFire &&
              In_Range(object->Center_Coord(), What_Weapon_Should_I_Use(const_cast<ObjectClass*>(object)))))
            return ACTION_NOMOVE;
        if (action == ACTION_SELF && (!Planning_Allows_Event_Type(ACTION_SELF) || Class->UndeployDelay >= 0))
            return ACTION_NO_DEPLOY;
    }
    if (player && action == ACTION_SELF) {
        if (!Planning_Allows_Event_Type(ACTION_SELF)) return ACTION_NO_DEPLOY;
        if (Class->Deployer && Class->UndeployDelay >= 0 && Doing == DO_UNDEPLOY) return ACTION_NO_DEPLOY;
        WeaponDataStruct const* deploy = GetDeployWeapon();
        // An area weapon used on deploying changes the cursor over the soldier itself, whether or
        // not its type is a Deployer.
        if (deploy != nullptr && deploy->WeaponType != nullptr && deploy->WeaponType->AreaFire)
            return ACTION_AREA_ATTACK;
        return Class->Deployer ? ACTION_SELF : ACTION_NONE;
    }

    if (player && techno != nullptr && techno != this && allied && !warped_out &&
#if TV2_EDITION_QM
        !techno->IsWarpingIn() &&
#endif
        action != ACTION_ATTACK && action != ACTION_GUARD_AREA && Can_Player_Move()) {
        TechnoTypeClass const* ttype = techno->Techno_Type_Class();
        if (ttype != nullptr && ttype->Passengers > 0) {
            if (Class->BalloonHover) return ACTION_NO_ENTER;
            // Buildings can hold passengers too but have no Locomotor here, so the foot test
            // guards the cast. A moving host is refused without being asked.
            bool const moving = techno->Is_Foot_Kind() && static_cast<FootClass const*>(techno)->Locomotor &&
                                static_cast<FootClass const*>(techno)->Locomotor->Is_Moving();
            if (moving) return ACTION_NO_ENTER;
            ActionType answer = action;
            if (ask_to_enter(techno, answer)) return answer;
        }
    }

    if (player && Class->Infiltrate && action == ACTION_ATTACK) {
        bool const enemy = techno != nullptr && !allied;
        // Matches the test in Assign_Target, so the capture cursor appears over the same kinds of
        // building an infiltrator will walk into.
        if (enemy && btype != nullptr && (Class->Agent ? btype->Spyable : btype->Capturable))
            return ACTION_CAPTURE;
#if TV2_EDITION_QM
        return Is_Weapon_Equipped() ? ACTION_ATTACK : ACTION_ATTACK_SUPPORT;
#else
        return Is_Weapon_Equipped() ? ACTION_ATTACK : ACTION_NONE;
#endif
    }

    if (action == ACTION_SELECT && btype != nullptr && !Counts_As_Vehicle(object) &&
        building->House != nullptr && building->House->Is_Player_Control()) {
#if TV2_EDITION_QM
        bool const swallows = btype->Grinding;
#else
        bool const swallows = btype->Cloning;
#endif
        if (swallows) return building->House == House ? ACTION_REPAIR : ACTION_NO_ENTER;
    }

    if (action == ACTION_ATTACK && !Is_Weapon_Equipped()) action = ACTION_ATTACK_SUPPORT;
    if (action == ACTION_ATTACK && object->Class_Of() != nullptr && object->Class_Of()->Immune)
        action = ACTION_NOMOVE;
    if (player && action == ACTION_NONE && !Can_Player_Move()) return ACTION_NONE;
    // Something disguised as an overlay, with no house to its disguise, answers like open ground:
    // the move cursor replaces one that would tell the player an object stands there.
    if ((action == ACTION_NOMOVE || action == ACTION_NONE) && object->IsDisguised() &&
        object->GetDisguiseHouse(true) == nullptr && object->GetDisguise(true) != nullptr &&
        object->GetDisguise(true)->Fetch_RTTI() == RTTI_OVERLAYTYPE)
        return ACTION_MOVE;
    return action;
}

ActionType InfantryClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    if (House == nullptr || !House->Is_Player_Control()) return ACTION_NONE;
    ActionType action = FootClass::What_Action(cell, fog_check, ignore_keys);
    if (action == ACTION_ATTACK && Combat_Damage(-1) < 0) action = ACTION_GUARD_AREA;
    CellClass const& here = Map[cell];
    bool const valid = Map.Is_Valid(cell);
    // A jump jet cannot land at a tube's mouth.
    if (valid && Class != nullptr && Class->JumpJet && (action == ACTION_MOVE || action == ACTION_NOMOVE) &&
        (here.Is_Near_Tunnel_NW() || here.Is_Near_Tunnel_ES()))
        action = ACTION_NONE;
    if (IsDeployed()) {
        // Tunnels belong to the other branch, so a deployed soldier over a tunnel cell is refused
        // the move and not offered the entrance.
        if (action == ACTION_MOVE) action = ACTION_NOMOVE;
        if (action == ACTION_ATTACK && !(Class != nullptr && Class->DeployFire &&
                                         In_Range(here.Center_Coord(), What_Weapon_Should_I_Use(nullptr))))
            action = ACTION_NOMOVE;
    } else if (valid && action == ACTION_MOVE && here.Has_Tunnel()) {
        action = ACTION_ENTER_TUNNEL;
    }
    // Under fog the engineer goes by the building the player last saw there.
    if (valid && fog_check && Class != nullptr && Class->Engineer && Scen != nullptr &&
        Scen->Special.IsFogOfWar && here.FoggedObjects != nullptr) {
        // Records of other kinds and those without a building type are skipped. The first real
        // building decides: a repair hut or a repairable type returns at once, and anything else
        // ends the search with the earlier action kept.
        for (int index = 0; index < here.FoggedObjects->Count(); index++) {
            FoggedObjectClass const* record = (*here.FoggedObjects)[index];
            if (record == nullptr || record->Kind != RTTI_BUILDING) continue;
            ObjectTypeClass const* seen = record->Get_Head_Record_Object_Type();
            BuildingTypeClass const* btype = seen != nullptr && seen->Fetch_RTTI() == RTTI_BUILDINGTYPE
                                                 ? static_cast<BuildingTypeClass const*>(seen)
                                                 : nullptr;
            if (btype == nullptr) continue;
            if (btype->BridgeRepairHut)
                return Map.Can_Repair_Bridge(cell) ? ACTION_GREPAIR : ACTION_NO_GREPAIR;
            if (btype->Repairable) return ACTION_CAPTURE;
            break;
        }
    }
    if (action == ACTION_ATTACK && !Is_Weapon_Equipped()) action = ACTION_ATTACK_SUPPORT;
    // Jump jets are left out so that the ACTION_NONE chosen above for a tunnel's mouth is not
    // turned into a refusal.
    if (action == ACTION_NONE && !Can_Player_Move() && !(Class != nullptr && Class->JumpJet))
        action = ACTION_NOMOVE;
    return action;
}

// Clears away what the old order left behind (push, current step, crouch, radio contact, path)
// before the base class takes the new goal. Several branches return early, and then Destination is
// either untouched or set to null.
void InfantryClass::Assign_Destination(AbstractClass* destination, bool flag) {
    bool const human = House != nullptr && House->Is_Human_Player();
    // A human's deployed soldier stays where it stands.
    if (human && Is_Deploying()) return;
    InfantryTypeClass const* const type = Class;
    bool const jumper = type != nullptr && type->JumpJet;
    Cell const here = Get_Cell();
    auto cell_of = [](AbstractClass const* thing) {
        Coord const at = thing->Center_Coord();
        return Cell(short(at.X / 256), short(at.Y / 256));
    };
    // A jump jet already in the goal's cell has nothing to do. Cells are 256 leptons wide, so X of
    // 2600 lies in column 10, and any point from 2560 to 2815 counts as the same column.
    if (jumper && destination != nullptr && cell_of(destination) == here) return;
#if TV2_EDITION_QM
    infantry_order_steps::Let_Go_Of_Push(*this);
#endif

    // The step under way is cut short only where the soldier could stand. An attacker on foot that
    // is given the same destination again keeps walking, or repeated orders would halt it each
    // time.
    if (type != nullptr && destination != nullptr && Locomotor && Locomotor->Is_Moving() &&
        Map[Center_Coord()].Is_Clear_To_Move(type->SpeedType, false, false, -1, type->MovementZone, -1,
                                             OnBridge) &&
        (jumper || Mission != MISSION_ATTACK || destination != Destination))
        Stop_Driver();

    // Repeating a move order to a crawling soldier makes it get up. Timid soldiers and cyborgs are
    // left out.
    if (human && IsProne && destination != nullptr && destination == Destination && type != nullptr &&
        !type->Fraidycat && !type->IsCyborg)
        Do_Action(DO_UP, false, false);

    bool const entering = Mission == MISSION_ENTER || MissionQueue == MISSION_ENTER;
    if (entering && Radio_Link(0) == nullptr) {
        if (destination != nullptr && destination->Is_Techno_Kind()) {
            TechnoClass* const host = static_cast<TechnoClass*>(destination);
            if (host->Radio_Link(0) != nullptr) {
                // Someone else is boarding: wait for the transport or building, or keep the other in mind.
                RTTIType const kind = host->Fetch_RTTI();
                // A busy vehicle or building is remembered in EnterNearbyTarget and the soldier
                // halts, for the base call clears its destination. Other hosts are kept as the
                // archive target while the soldier still sets out.
                if (kind == RTTI_UNIT || kind == RTTI_BUILDING) {
                    EnterNearbyTarget = host;
                    Assign_Archive_Target(nullptr);
                    FootClass::Assign_Destination(nullptr, flag);
                    return;
                }
                Assign_Archive_Target(host);
            } else if (Transmit_Message(RADIO_HELLO, host) == RADIO_ROGER) {
                // Contact has to be made before docking can be asked for. A reply of
                // RADIO_DOCK_REQUEST ends the order here, RADIO_ROGER goes on to set the
                // destination, and anything else signs off so that the host's radio link is freed.
                RadioMessageType const answer = Transmit_Message(RADIO_DOCK_REQUEST, host);
                if (answer == RADIO_DOCK_REQUEST) return;
                if (answer != RADIO_ROGER) Transmit_Message(RADIO_SIGN_OFF, host);
            }
        }
    } else {
        Path[0] = FACING_NONE;
    }

    if (jumper && destination != nullptr && Locomotor && Locomotor->Is_Moving() &&
        infantry_order_steps::Is_Walk_Locomotor(Locomotor.Get())) {
        // Walking piggyback, the soldier ends the step it is on and takes the new goal after it.
        NavigationQueue.Add_Head(destination);
        Note_Listed(this, destination);
        CellClass* const next = Get_Target_Cell_Ptr();
        destination = next != nullptr && !next->Is_Bridge_Here() ? next : nullptr;
    } else if (jumper && destination != nullptr && !(Locomotor && Locomotor->Is_Moving())) {
        // At rest, the jump jet settles between flying and walking before the base call starts the
        // move. HoverAttack types fly whatever the distance.
        bool const fly = Should_JumpJet_Fly(here, cell_of(destination)) || type->HoverAttack;
        Choose_JumpJet_Flight(fly);
    }
    FootClass::Assign_Destination(destination, flag);
}
