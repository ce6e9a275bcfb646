// How a building answers the player's pointer: the action a click over an object or a cell would
// mean, and the click itself (events for the network, player missions, rally points).
#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"

namespace building_actions_steps {

// Either of the two configured keys is enough. With no keyboard object the answer is false, so the
// callers behave as if the key were up.
bool Force_Move_Held() {
    if (Keyboard == nullptr) return false;
    return Keyboard->Down(static_cast<unsigned short>(Options.ForceMoveKey1)) ||
           Keyboard->Down(static_cast<unsigned short>(Options.ForceMoveKey2));
}

// Aircraft, infantry and unit factories count; a factory of any other kind does not.
// Is_Move_Override draws a different line: it leaves out aircraft factories and adds the Cloning
// and UnitRepair types, so the two tests can't be swapped.
bool Makes_Movers(BuildingTypeClass const& type) {
    return type.Factory == RTTI_AIRCRAFTTYPE || type.Factory == RTTI_INFANTRYTYPE ||
           type.Factory == RTTI_UNITTYPE;
}

// Looks at weapon slot 0 alone. Null means the slot has no data or no weapon type, and the callers
// take that as an unarmed building.
WeaponTypeClass const* Primary_Weapon(BuildingClass const& building) {
    WeaponDataStruct const* const data = building.Get_Class_Weapon_Data(0);
    return data != nullptr ? data->WeaponType : nullptr;
}

// An armed building attacks only what its projectile can reach on the ground, and not while it
// is sold or when it fires only through its super weapon.
bool May_Attack_Ground(BuildingClass const& building) {
    WeaponTypeClass const* const weapon = Primary_Weapon(building);
    // An unarmed building passes, so an attack that the techno layer already offered is left
    // standing instead of being cancelled here.
    if (weapon == nullptr) return true;
    if (weapon->Projectile == nullptr || !weapon->Projectile->AG) return false;
    if (building.Class->EMPulseCannon) return false;
    return building.Get_Mission() != MISSION_SELLING;
}

// The cell a building's movers would be sent to: in the building's zone and, off a bridge,
// passable.
bool Reachable(BuildingClass const& building, Cell const& cell) {
    // Builds the middle of the cell at 256 units a side: cell (10, 20) gives 10 * 256 + 128 = 2688
    // and 20 * 256 + 128 = 5248.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (!building.Is_In_Same_Zone(centre)) return false;
    // Must stay ahead of the Map lookup below, which would otherwise index with a cell off the
    // map.
    if (!Map.Is_Valid(cell)) return false;
    CellClass const& here = Map[cell];
    // A bridge cell is accepted whatever its Passability; elsewhere the value must be exactly 0.
    return here.Is_Bridge_Here() || here.Passability == 0;
}

// Needs both the type's absorb flag and something in the cargo, so an empty absorber gives false.
// In the other edition the answer is a constant false and callers fall back on their occupant
// tests.
bool Absorbs_Passengers(BuildingClass const& building) {
#if TV2_EDITION_QM
    return (building.Class->UnitAbsorb || building.Class->InfantryAbsorb) && building.Cargo.How_Many() > 0;
#else
    (void)building;
    return false;
#endif
}

void Queue(EventClass const& event) {
    // A full list drops the event: the pointer's answer must not depend on the queue.
    OutList.Add(event);
}

} // namespace building_actions_steps

// Takes the action the techno layer proposed and narrows or replaces it by the building's own
// rules. It changes no state, so it can be asked for as often as the pointer moves.
ActionType building_local::Object_Action(BuildingClass const& building, ObjectClass const* object,
                                         ActionType action) {
    using namespace building_actions_steps;
    BuildingTypeClass const* const type = building.Class;
    if (action == ACTION_TOGGLE_SELECT) return action;
    bool const immune = object != nullptr && object->Class_Of() != nullptr && object->Class_Of()->Immune;
    switch (action) {
    case ACTION_ATTACK:
        // Applies the same weapon limits as May_Attack_Ground, written out again, so a change to
        // one usually belongs in the other. Without a primary weapon the limits are skipped and
        // the attack stands.
        if (Primary_Weapon(building) != nullptr) {
            WeaponTypeClass const* const weapon = Primary_Weapon(building);
            if (weapon->Projectile == nullptr || !weapon->Projectile->AG || type->EMPulseCannon)
                return ACTION_NONE;
            if (building.Get_Mission() == MISSION_SELLING) return ACTION_NONE;
        }
        return immune ? ACTION_NOMOVE : ACTION_ATTACK;
    case ACTION_SELF: {
        HouseClass const* const house = building.House;
        bool const own_gap = type->GapGenerator && house != nullptr && house->Is_Player_Control();
        // Turning the gap generator on needs a surplus strictly above ExtraPowerDrain: with output
        // 300, drain 200 and an extra drain of 100, 100 <= 100 refuses the click. Once
        // SuperGapActive is set the test is skipped, so a power shortage does not block a further
        // click.
        if (own_gap && !building.SuperGapActive &&
            house->Power_Output() - house->Power_Drain() <= type->ExtraPowerDrain)
            return ACTION_NONE;
        // A factory is settled here, before occupants or cargo are looked at. The one that is
        // already primary has nothing to gain from the click and offers no action.
        if (type->Factory != RTTI_NONE) return building.IsPrimaryFactory ? ACTION_NONE : ACTION_SELF;
        if (own_gap || building.Occupants.Count() > 0 || Absorbs_Passengers(building)) return ACTION_SELF;
        return ACTION_NONE;
    }
    case ACTION_MOVE:
    case ACTION_NOMOVE:
        if (!building.Can_Player_Move()) return ACTION_SELECT;
        if (Makes_Movers(*type)) {
            // Without the force-move key, pointing at an object with a factory selects that
            // object; the rally point is offered just while the key is held.
            if (!Force_Move_Held()) return ACTION_SELECT;
            // Aircraft factories skip the ground reachability test, and without an object there is
            // no cell to test.
            if (type->Factory == RTTI_AIRCRAFTTYPE || object == nullptr) return action;
            if (!Reachable(building, object->Get_Cell())) return ACTION_NOMOVE;
        }
        return action;
    default:
        return action;
    }
}

// Cell counterpart of Object_Action. Move answers go through the EMP and rally-point rules, attack
// answers through May_Attack_Ground, and other actions reach the final override test untouched.
ActionType building_local::Cell_Action(BuildingClass const& building, Cell const& cell, ActionType action) {
    using namespace building_actions_steps;
    BuildingTypeClass const* const type = building.Class;
    bool const override_move = building.Is_Move_Override();
    if (action == ACTION_MOVE || action == ACTION_NOMOVE) {
        if (action == ACTION_MOVE && !building.Can_Player_Move()) {
            action = ACTION_NONE;
        } else if (override_move) {
            if (!Force_Move_Held()) {
                action = ACTION_NONE;
            } else if (type->Factory != RTTI_AIRCRAFTTYPE && !Reachable(building, cell)) {
                action = ACTION_NOMOVE;
            }
        }
    } else if (action == ACTION_ATTACK) {
        // An accepted attack returns at once; falling through would let the override test at the
        // end turn it into a move.
        if (May_Attack_Ground(building)) return ACTION_ATTACK;
        action = ACTION_NONE;
    }
    // For a player-controlled building with a move override this replaces whatever was chosen
    // above, ACTION_NONE and ACTION_NOMOVE included.
    if (override_move && building.House != nullptr && building.House->Is_Player_Control()) return ACTION_MOVE;
    return action;
}

// An invisible building offers no action, and neither does pointing at one. Otherwise the techno
// layer answers first and Object_Action adjusts the result.
ActionType BuildingClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    if (Class == nullptr || Class->InvisibleInGame) return ACTION_NONE;
    if (object != nullptr && object->What_Am_I() == RTTI_BUILDING) {
        BuildingClass const* const other = static_cast<BuildingClass const*>(object);
        if (other->Class != nullptr && other->Class->InvisibleInGame) return ACTION_NONE;
    }
    return building_local::Object_Action(*this, object, TechnoClass::What_Action(object, ignore_keys));
}

ActionType BuildingClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    if (Class == nullptr || Class->InvisibleInGame) return ACTION_NONE;
    if (Class->UndeploysInto != nullptr) {
        // A type that can undeploy asks the techno layer with the fog check off; the caller's
        // fog_check then matters just to the harvest test below.
        ActionType const action = TechnoClass::What_Action(cell, false, ignore_keys);
#if TV2_EDITION_QM
        // Is_Valid has to come before both Map lookups. A harvest answer returns directly and so
        // bypasses Cell_Action.
        if (fog_check && action == ACTION_MOVE && Map.Is_Valid(cell) && !Map[cell].Is_Shrouded() &&
            Map[cell].Land == LAND_VERDITE && Class->ResourceDestination && Class->ResourceGatherer)
            return ACTION_HARVEST;
#endif
        return building_local::Cell_Action(*this, cell, action);
    }
    return building_local::Cell_Action(*this, cell, TechnoClass::What_Action(cell, fog_check, ignore_keys));
}

// Turns the action from What_Action into queued events or player missions. It returns true on each
// path, including those that do nothing.
bool BuildingClass::Active_Click_With(ActionType action, ObjectClass* object, bool) {
    using namespace building_actions_steps;
    if (Class == nullptr || House == nullptr) return true;
    switch (action) {
    case ACTION_MOVE:
        // A maker of movers stores a rally point at the object's cell and ignores a null object;
        // other buildings send the object itself in an archive event.
        if (Makes_Movers(*Class)) {
            if (object != nullptr) Assign_Rally_Point(object->Get_Cell(), true);
        } else {
            Queue(EventClass(House->ID, EVENT_ARCHIVE, TargetClass(this), TargetClass(object)));
        }
        break;
    case ACTION_SELF:
        // Not an either-or with the tests below: a factory that is also a gap generator queues the
        // primary event and gets the unload mission too.
        if (Class->Factory != RTTI_NONE) Queue(EventClass(House->ID, EVENT_PRIMARY, TargetClass(this)));
        if (Class->GapGenerator) Player_Assign_Mission(MISSION_UNLOAD, object, nullptr, nullptr);
        if (Absorbs_Passengers(*this) || Occupants.Count() > 0)
            Player_Assign_Mission(MISSION_UNLOAD, object, nullptr, nullptr);
        break;
    case ACTION_ATTACK:
        if (object != nullptr) Player_Assign_Mission(MISSION_ATTACK, object, nullptr, nullptr);
        break;
    case ACTION_DETONATE: {
        // The event carries the house of the bomb's owner, not this building's house. A missing
        // bomb, owner or house leaves it null and nothing is queued.
        HouseClass const* const bomber =
            AttachedBomb != nullptr && AttachedBomb->Owner != nullptr ? AttachedBomb->Owner->House : nullptr;
        if (bomber != nullptr) Queue(EventClass(bomber->ID, EVENT_DETONATE, TargetClass(this)));
        break;
    }
    default:
        break;
    }
    return true;
}

bool BuildingClass::Active_Click_With(ActionType action, Cell const& cell, Cell const&, bool) {
    using namespace building_actions_steps;
    if (Class == nullptr || House == nullptr) return true;
    bool const move = action == ACTION_MOVE;
#if TV2_EDITION_QM
    bool const harvest = action == ACTION_HARVEST;
#else
    bool const harvest = false;
#endif
    if (move || harvest) {
        if (Class->ConstructionYard) {
#if TV2_EDITION_QM
            bool const controlled = IsMindControlled();
#else
            bool const controlled = false;
#endif
            // Repeats the construction yard conditions of Can_Player_Move at the moment of the
            // click, so keep the two in step. A refused click still returns true, without rally
            // point or sale.
            if (!House->Is_Human_Player() || Session.Type == GAME_NORMAL || !Session.Options.MCVRedeploys ||
                controlled)
                return true;
        }
        // The rally point is assigned before the sell event is queued below, so the order to pack
        // up follows the destination it depends on.
        if (Class->UndeploysInto != nullptr || Is_Move_Override()) Assign_Rally_Point(cell, true);
        // The building packs up into its unit, which heads for the rally point.
        if (Class->UndeploysInto != nullptr) Queue(EventClass(House->ID, EVENT_SELL, TargetClass(this)));
    } else if (action == ACTION_ATTACK) {
        if (Map.Is_Valid(cell)) Player_Assign_Mission(MISSION_ATTACK, &Map[cell], nullptr, nullptr);
    }
    return true;
}

// A building being sold ignores new destinations. Rally-point buildings and construction yards
// also keep the destination as their archive target before the techno layer receives it.
void BuildingClass::Assign_Destination(AbstractClass* destination, bool flag) {
    if (Get_Mission() == MISSION_SELLING) return;
    if (Is_Move_Override() || (Class != nullptr && Class->ConstructionYard))
        Assign_Archive_Target(destination);
    TechnoClass::Assign_Destination(destination, flag);
}

bool BuildingClass::Can_Player_Move() const {
    // EMP comes first and beats the move override, so a disabled factory cannot be given a move.
    if (IsUnderEMP()) return false;
    if (Is_Move_Override()) return true;
    if (Class == nullptr) return false;
    if (!Class->ConstructionYard) return Class->UndeploysInto != nullptr;
#if TV2_EDITION_QM
    bool const controlled = IsMindControlled();
#else
    bool const controlled = false;
#endif
    // A construction yard needs all of this at once: a unit to become, a human owner, a game other
    // than GAME_NORMAL, the redeploy option, and no mind control.
    return Class->UndeploysInto != nullptr && House != nullptr && House->Is_Human_Player() &&
           Session.Type != GAME_NORMAL && Session.Options.MCVRedeploys && !controlled;
}

bool BuildingClass::Is_Move_Override() const {
    if (Class == nullptr) return false;
    return Class->Factory == RTTI_INFANTRYTYPE || Class->Factory == RTTI_UNITTYPE || Class->Cloning ||
           Class->UnitRepair;
}

void BuildingClass::Clicked_As_Target(int frames) {
    if (frames != 0) Mark_For_Redraw();
    TechnoClass::Clicked_As_Target(frames);
    Update_Anim_Appearance();
}

int BuildingClass::Apparent_Brightness(int brightness) const {
    // Bit 1 of the flash count makes the blink: counts 2, 3, 6 and 7 shift the brightness, while
    // 0, 1, 4 and 5 leave it alone.
    if ((Flasher.FlashCount & 2) == 0) return brightness;
    // Shifts towards the side with room, so bright buildings blink darker: 1500 becomes 2000, 1501
    // becomes 1001.
    return brightness <= 1500 ? brightness + 500 : brightness - 500;
}

#if TV2_EDITION_QM
bool BuildingClass::IsStrange() const {
    return Class != nullptr && Class->IsVehicle();
}
#endif
