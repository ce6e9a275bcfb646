// What a click would make a vehicle do: the foot object's answer, adjusted for healers, crushers,
// deployers and transports, for harvesters on their fields and for tunnels.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "houses/house.h"
#include "input/planning.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_deploy_steps {
Cell Deploy_Cell(UnitClass const* unit, BuildingTypeClass const* building);
} // namespace unit_deploy_steps

namespace unit_actions_steps {

// The radio questions asked while the pointer moves, by their numbers.
int const MSG_ROGER = 1;
int const MSG_NO = 10;
int const MSG_MAY_I_ENTER = 15;

// Null gives false, so a caller may pass the clicked object unchecked. In a TV2_EDITION_QM build a
// techno's own IsUncrushable overrules its type's Crushable flag; for every other object the type
// alone decides.
bool May_Crush(ObjectClass const* victim) {
    if (victim == nullptr) return false;
#if TV2_EDITION_QM
    if (victim->Is_Techno_Kind() && static_cast<TechnoClass const*>(victim)->IsUncrushable) return false;
#endif
    return victim->Class_Of() != nullptr && victim->Class_Of()->Crushable;
}

// Asking is not changing: the answer is all a pointer's question takes from the other object.
int Ask(UnitClass const* unit, int message, ObjectClass const* to) {
    // Zero means no answer. It equals neither MSG_ROGER nor MSG_NO, so asking about open ground or
    // a non-techno leaves the caller's action as it was.
    if (to == nullptr || !to->Is_Techno_Kind()) return 0;
    long param = 0;
    return const_cast<TechnoClass*>(static_cast<TechnoClass const*>(to))
        ->Receive_Message(const_cast<UnitClass*>(unit), message, param);
}

// The building's site is judged with the vehicle off its own cells, which are given back after.
bool May_Place_Here(UnitClass* unit) {
    // The caller must have checked both Class and DeploysInto, since neither is tested here.
    BuildingTypeClass const* const building = unit->Class->DeploysInto;
    // The verdict is held in a local because nothing may return between lifting the vehicle and
    // putting it back. An early exit would leave it unmarked on the map with its locomotor's
    // occupation bits cleared.
    unit->Mark(MARK_UP);
    if (unit->Locomotor) unit->Locomotor->Mark_All_Occupation_Bits(0);
    bool const legal = building->Legal_Placement(unit_deploy_steps::Deploy_Cell(unit, building), unit->House);
    unit->Mark(MARK_DOWN);
    if (unit->Locomotor) unit->Locomotor->Mark_All_Occupation_Bits(1);
    return legal;
}

} // namespace unit_actions_steps

// The foot object's answer passes through a chain of stages, each seeing the action the one before
// it left. Reordering them changes results: the Select that replaces a forbidden attack, for
// example, can still become Enter when the object is an allied building.
ActionType UnitClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    using namespace unit_actions_steps;
    ActionType action = FootClass::What_Action(object, ignore_keys);
    // This return also covers every later use of Class, which is not tested again.
    if (action == ACTION_TOGGLE_SELECT || Class == nullptr) return action;
    bool const player = House != nullptr && House->Is_Player_Control();
    bool const healer = Combat_Damage(-1) < 0;
    TechnoClass const* techno =
        object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass const*>(object) : nullptr;

    // Set when the healer stage has decided, so that the two stages after it keep its answer. The
    // later stages ignore the flag, so a healer's Select on an ally can still turn into Enter.
    bool adjusted = false;
    if (healer && player && action != ACTION_SELF && object != nullptr) {
        bool const ally = House->Is_Ally(object);
#if TV2_EDITION_QM
        bool const counts_as_vehicle = techno != nullptr && techno->IsStrange();
#else
        bool const counts_as_vehicle = techno != nullptr && techno->Considered_Vehicle();
#endif
        // The height test tolerates a little depth below the ground: at -19 the object still
        // counts as a vehicle, at -20 it does not and falls to the select branch.
        bool const vehicle = object != this && counts_as_vehicle && object->Get_Height_AGL() >= -19;
        if (!ally) {
            // None is not final here. It runs on to the end of the method, where a vehicle the
            // player can move normally answers Nomove instead.
            action = ACTION_NONE;
            adjusted = true;
        } else if (vehicle) {
            CellClass const* cell = object->Get_Cell_Ptr();
            // An aircraft standing on a building's cell is not offered repair; the foot object's
            // answer stays in force for it.
            bool const parked =
                object->Fetch_RTTI() == RTTI_AIRCRAFT && cell != nullptr && cell->Cell_Building() != nullptr;
            if (object->Get_Health_Ratio() < 1.0 && !parked) {
                action = ACTION_GREPAIR;
                adjusted = true;
            }
        } else if (object->Fetch_RTTI() != RTTI_BUILDING) {
            action = ACTION_SELECT;
            adjusted = true;
        }
    }

    if (!adjusted && action == ACTION_ATTACK && !Can_Player_Fire()) {
        // A vehicle that may not fire can still run over a crushable object, so the attack becomes
        // a plain move. Anything else becomes a selection.
        action = (Class->Crusher || Has_Ability(ABILITY_CRUSHER)) && May_Crush(object) ? ACTION_MOVE
                                                                                       : ACTION_SELECT;
    }

    if (!adjusted && action == ACTION_SELF) {
        if (!Planning_Allows_Event_Type(ACTION_SELF)) return ACTION_NO_DEPLOY;
        bool deployable = true;
#if TV2_EDITION_QM
        bool const bunkered = BunkerLink != nullptr;
#else
        bool const bunkered = false;
#endif
        // The cases are tried in order, so a type that deploys into a building is judged by its
        // site alone, even if it also carries passengers. A bunkered vehicle without such a
        // building skips the cargo tests and goes straight to Can_Deploy_Now.
        if (Class->DeploysInto != nullptr) {
            // This query lifts the vehicle off the map and puts it back, which is why constness is
            // cast away.
            if (!May_Place_Here(const_cast<UnitClass*>(this))) return ACTION_NO_DEPLOY;
        } else if (Class->Passengers >= 1 && !bunkered) {
            if (Cargo.How_Many() == 0) return ACTION_NO_DEPLOY;
            CellClass const* cell = Get_Cell_Ptr();
            // On a bridge neither the land test nor the height test is applied.
            if (!OnBridge && cell != nullptr) {
                // The first passenger stands for the whole hold; the speed types of the others are
                // not looked at.
                FootClass const* first = Cargo.Attached_Object();
                TechnoTypeClass const* ptype = first != nullptr ? first->Techno_Type_Class() : nullptr;
                // The range tests guard the two indexes into Ground. A cost under 0.01 counts as
                // impassable for the passenger, but water is exempt and does not refuse the unload
                // by itself.
                if (ptype != nullptr && ptype->SpeedType >= 0 && ptype->SpeedType < SPEED_COUNT &&
                    cell->Land >= 0 && cell->Land < LAND_COUNT &&
                    Ground[cell->Land].Cost[ptype->SpeedType] < 0.01f && cell->Land != LAND_WATER)
                    return ACTION_NO_DEPLOY;
                if (Get_Height_AGL() != 0 && Class->SpeedType != SPEED_HOVER) return ACTION_NO_DEPLOY;
            }
        } else if (!Class->IsSimpleDeployer && !Class->DeployFire && !bunkered) {
            deployable = false;
        }
        if (deployable) return Can_Deploy_Now() ? ACTION_SELF : ACTION_NO_DEPLOY;
        action = ACTION_NONE;
    }

    if (player && action == ACTION_SELECT && techno != nullptr && House->Is_Ally(techno) &&
        !techno->IsBeingWarpedOut() && techno->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* btype = static_cast<BuildingTypeClass const*>(techno->Class_Of());
        // Only Roger changes the action. A refusal or no answer leaves the selection standing.
        int const answer = Ask(this, MSG_MAY_I_ENTER, techno);
        if (answer == MSG_ROGER) {
            action = Class->MovementZone == MZONE_FLY ? ACTION_NO_ENTER : ACTION_ENTER;
#if TV2_EDITION_QM
            if (btype != nullptr && btype->Grinding) action = ACTION_REPAIR;
            // The later test wins over the grinder's Repair. An unlinked vehicle with an empty
            // hold drives onto the pad or bunker as a move; with passengers aboard or a link held,
            // the earlier answer stays.
            if (btype != nullptr && (btype->UnitRepair || btype->Bunker) && !HasAnyLink() &&
                Cargo.How_Many() == 0)
                action = ACTION_MOVE;
#else
            if (btype != nullptr && btype->UnitRepair && !HasAnyLink() && Cargo.How_Many() == 0)
                action = ACTION_MOVE;
#endif
        }
    }
    // From here on Attack implies an equipped weapon, which the stages below rely on.
    if (action == ACTION_ATTACK && !Is_Weapon_Equipped()) action = ACTION_ATTACK_SUPPORT;

    if (player && techno != nullptr && techno != this && House->Is_Ally(techno) &&
        !techno->IsBeingWarpedOut() && !techno->IsWarpingIn() && action != ACTION_ATTACK &&
        action != ACTION_GUARD_AREA && action != ACTION_GREPAIR) {
        TechnoTypeClass const* ttype = techno->Techno_Type_Class();
        if (ttype != nullptr && ttype->Passengers > 0) {
            bool const moving = techno->Is_Foot_Kind() && static_cast<FootClass const*>(techno)->Locomotor &&
                                static_cast<FootClass const*>(techno)->Locomotor->Is_Moving();
            // A transport under way refuses without being asked.
            if (moving) return ACTION_NO_ENTER;
            // Answers other than No and Roger fall through and keep the action found so far.
            int const answer = Ask(this, MSG_MAY_I_ENTER, techno);
            if (answer == MSG_NO) return ACTION_NO_ENTER;
            if (answer == MSG_ROGER) return ACTION_ENTER;
        }
    }

#if TV2_EDITION_QM
    if (player && Class->IsSimpleDeployer && IsDeployed) {
        if (action == ACTION_NONE && !Can_Player_Move()) return ACTION_NONE;
        if (action == ACTION_ATTACK) {
            // A deployed vehicle cannot close the distance, so an attack stands only if the type
            // fires while deployed and the target is already in range of the weapon it would
            // choose.
            if (!Class->DeployFire || techno == nullptr ||
                !In_Range(const_cast<TechnoClass*>(techno),
                          What_Weapon_Should_I_Use(const_cast<TechnoClass*>(techno))))
                return ACTION_NOMOVE;
        } else if (action != ACTION_MOVE && action != ACTION_NOMOVE && action != ACTION_NONE) {
            return action;
        }
    }
#endif
    if (action == ACTION_ATTACK) {
        if (!Can_Attack_Now()) return ACTION_NONE;
        if (object != nullptr && object->Class_Of() != nullptr && object->Class_Of()->Immune)
            return ACTION_NOMOVE;
        return ACTION_ATTACK;
    }
    if (action != ACTION_NONE && action != ACTION_NOMOVE) return action;
    // None survives only for a vehicle the player cannot move; otherwise it is answered as Nomove
    // below.
    if (action == ACTION_NONE && !Can_Player_Move()) return ACTION_NONE;
    // A disguise without a house as an overlay reads as open ground.
    if (object != nullptr && object->IsDisguised() && object->GetDisguiseHouse(true) == nullptr &&
        object->GetDisguise(true) != nullptr && object->GetDisguise(true)->Fetch_RTTI() == RTTI_OVERLAYTYPE)
        return ACTION_MOVE;
    return ACTION_NOMOVE;
}

ActionType UnitClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    if (House == nullptr || !House->Is_Player_Control() || Class == nullptr) return ACTION_NONE;
    ActionType action = FootClass::What_Action(cell, fog_check, ignore_keys);
    // A weapon with negative damage heals, so aiming it at bare ground is shown as support.
    if (action == ACTION_ATTACK && Combat_Damage(-1) < 0) action = ACTION_ATTACK_SUPPORT;
    // This must precede the lookup in Map, which is made only for a valid cell.
    if (!Map.Is_Valid(cell)) return action;
    CellClass const& here = Map[cell];
    // A shrouded cell keeps the plain move, so the pointer does not give away a field the player
    // has not seen.
    if (action == ACTION_MOVE && !here.Is_Shrouded()) {
        bool const verdite = here.Land == LAND_VERDITE;
        if ((verdite && Class->Harvester) || (here.Land == LAND_WEEDS && Class->Weeder))
            action = ACTION_HARVEST;
#if TV2_EDITION_QM
        if (verdite && Class->ResourceGatherer && Class->ResourceDestination) action = ACTION_HARVEST;
#endif
    }
    if (action == ACTION_MOVE) {
        // A cell already turned to Harvest does not get here. The tunnel is tested before the
        // deployment state, so a deployed vehicle is still offered the tunnel.
        if (here.Has_Tunnel()) {
            action = ACTION_ENTER_TUNNEL;
        }
#if TV2_EDITION_QM
        else if (IsDeployed || IsDeploying || IsUndeploying) {
            action = ACTION_NONE;
        }
#endif
    }
#if TV2_EDITION_QM
    if (Class->IsSimpleDeployer && IsDeployed) {
        if (action == ACTION_MOVE) return ACTION_NOMOVE;
        if (action == ACTION_ATTACK &&
            (!Class->DeployFire ||
             !In_Range(here.Center_Coord(), What_Weapon_Should_I_Use(&const_cast<CellClass&>(here)))))
            return ACTION_NOMOVE;
    }
#endif
    if (action == ACTION_ATTACK && !Can_Attack_Now()) return ACTION_NONE;
    return action;
}
