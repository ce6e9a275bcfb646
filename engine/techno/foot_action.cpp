// The foot object's cursor actions, the techno's answer corrected for what the shroud hides, and
// the orders a click gives: where a move really ends, and what each action asks of the object.
#include "combat/bomb.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "map/vein.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "techno/foot.h"
#include "units/infatype.h"

namespace {

// A point on the ground where the player looks, raised onto a bridge when one spans the cell.
Coord Ground_Point(Coord coord) {
    // The incoming Z is thrown away and rebuilt from the terrain, so a caller may pass any height,
    // even 0. Dividing by 256 turns leptons into a cell, and the validity test must come before
    // the map is indexed.
    coord.Z = Map.Get_Height_GL(coord);
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    if (Map.Is_Valid(cell) && Map[cell].Is_Bridge_Here()) coord.Z += BRIDGE_LEPTON_HEIGHT;
    return coord;
}

} // namespace

// Takes the techno's answer and overrides it when the object lies under the shroud. Because the
// result there depends on this object's own type and not on the thing pointed at, the cursor looks
// the same whatever is hidden.
ActionType FootClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    ActionType const action = TechnoClass::What_Action(object, ignore_keys);
    if (object == nullptr || action == ACTION_NONE) return action;
    // Only a single-player game gives away nothing of what stands in the shroud.
    if (Session.Type != GAME_NORMAL) return action;
    // The shroud is tested at ground or bridge level beneath the object, so something high above
    // the map is judged by the place below it.
    if (!Map.Is_Shrouded(Ground_Point(object->Center_Coord()))) return action;
    TechnoTypeClass const* type = Techno_Type_Class();
    return type != nullptr && type->MoveToShroud ? ACTION_MOVE : ACTION_NOMOVE;
}

// The same correction for a bare cell. Unlike the object version it has no test of the session
// type, so it holds in network games too.
ActionType FootClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    ActionType const action = TechnoClass::What_Action(cell, fog_check, ignore_keys);
    if (action == ACTION_NONE) return action;
    // The middle of the cell in leptons: cell 10 gives 10 * 256 + 128 = 2688. The zero height is
    // filled in by Ground_Point.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (!Map.Is_Shrouded(Ground_Point(centre))) return action;
    TechnoTypeClass const* type = Techno_Type_Class();
    // Under the shroud, a type that may move there is offered a move if the cell is inside the
    // local radar area. A patrol waypoint is the one other action that survives; the rest turn
    // into a plain move.
    if (type != nullptr && type->MoveToShroud && Map.In_Local_Radar(cell, true))
        return action == ACTION_PATROL_WAYPOINT ? ACTION_PATROL_WAYPOINT : ACTION_MOVE;
    return ACTION_NOMOVE;
}

// ---- Orders ----

// On while the first selected object of a click carries it out, so one click shows one flash.
bool MoveFeedback = true;

namespace {

// The expansion's attack on a building a soldier may blow open with a charge.
#if TV2_EDITION_QM
constexpr ActionType ACTION_CHARGE_ATTACK = ActionType(71);
#endif

// Either of the two configured keys is enough. Without a keyboard, or when the caller asks for
// keys to be ignored, the answer is that none is held.
bool Force_Move_Held(bool ignore_keys) {
    if (ignore_keys || Keyboard == nullptr) return false;
    return Keyboard->Down(static_cast<unsigned short>(Options.ForceMoveKey1)) ||
           Keyboard->Down(static_cast<unsigned short>(Options.ForceMoveKey2));
}

Coord Cell_Ground_Point(Cell const& cell) {
    return Ground_Point(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0));
}

// What every move order asks of where the object stands and how it travels.
struct MoveTraits {
    // The cell zone lookups start from, taken from the object's Destination_Coord and not its
    // Location.
    Cell start;
    // The zone type for map queries, which may differ from the type's own MovementZone.
    MZoneType zone;
    bool flies;
    // Passed along with the start cell, since a bridge deck and the ground under it share one
    // cell.
    bool onto_bridge;
    bool burrows;
};

// Gathers these once per order so that the zone test and the search for a place work from the same
// start, zone and bridge level. The click on an object passes true for fly_as_infantry, while
// Move_Order passes false.
MoveTraits Traits_Of(FootClass const* foot, bool fly_as_infantry) {
    TechnoTypeClass const* type = foot->Techno_Type_Class();
    MoveTraits traits{};
    Coord const at = foot->Destination_Coord(nullptr);
    traits.start = Cell(short(at.X / 256), short(at.Y / 256));
    MZoneType const own = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    traits.zone = own;
    // A subterranean mover is looked up as a normal one. The unchanged value stays in own, because
    // the flies and burrows tests below still need to recognise it.
    if (own == MZONE_SUBTERRANEAN) traits.zone = MZONE_NORMAL;
    if (own == MZONE_FLY && fly_as_infantry) traits.zone = MZONE_INFANTRY;
    bool const jumpjet_soldier = foot->What_Am_I() == RTTI_INFANTRY && type != nullptr && type->JumpJet;
    // This means free of ground zones, not airborne at this moment: subterranean movers, jumpjet
    // infantry and aircraft count even while they stand on the ground.
    traits.flies =
        foot->In_Air() || own == MZONE_SUBTERRANEAN || jumpjet_soldier || foot->What_Am_I() == RTTI_AIRCRAFT;
    traits.onto_bridge = foot->Is_Moving_Onto_Bridge(nullptr);
    // True just while a subterranean mover is actually below the surface; on the surface it
    // searches like the others.
    traits.burrows = own == MZONE_SUBTERRANEAN && foot->Get_Height_AGL() < 0;
    return traits;
}

// The nearest place the object can stand near `cell`; any zone, or only the start cell's.
Cell Nearest_Place(FootClass const* foot, MoveTraits const& traits, Cell const& cell, bool any_zone,
                   bool burrow) {
    TechnoTypeClass const* type = foot->Techno_Type_Class();
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
    // A zone of -1 lifts the restriction to one connected area. Otherwise the place must share the
    // zone of the start cell, so that the object can get there.
    int const zone = any_zone ? -1 : Map.Get_Cell_Zone(&traits.start, traits.zone, traits.onto_bridge);
    bool const bridge = Map.Is_Valid(cell) && Map[cell].Is_Bridge_Here();
    return Map.Nearby_Location(cell, speed, zone, traits.zone, bridge, Point2D{1, 1}, false, true, burrow,
                               true, Cell(0, 0), false, false);
}

// Tells whether the object can travel from its start to the cell without leaving its zone. Both
// ends carry a bridge flag, and an invalid cell counts as having no bridge.
bool Same_Zone(MoveTraits const& traits, Cell const& cell) {
    bool const bridge = Map.Is_Valid(cell) && Map[cell].Is_Bridge_Here();
    return Map.Is_Same_Cell_Zone(traits.start, cell, traits.zone, traits.onto_bridge, bridge, false);
}

// Orders are refused while a warhead has the crew berserk or a rocker link holds the object.
bool Refuses_Orders(FootClass const* foot) {
#if TV2_EDITION_QM
    if (foot->IsBerserk) return true;
    TechnoTypeClass const* type = foot->Techno_Type_Class();
    // A rocker link does not hold a type marked Pushy. With no type to ask, a linked object
    // refuses.
    if (foot->DirectRockerLink != nullptr && (type == nullptr || !type->Pushy)) return true;
#else
    (void)foot;
#endif
    return false;
}

// The flash where the player clicked. In a network game it must not take a number from the
// counter every machine keeps in step, nor stay in the list the frame's check walks.
void Show_Move_Flash(Cell const& cell) {
    if (Rule == nullptr || Rule->MoveFlash == nullptr) return;
    bool const network = Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
    int counter = 0;
    if (network && Scen != nullptr) {
        // The shared counter is parked at -3 while the animation is built, then put back below.
        // The save, the construction and the restore must stay in this order, or the machines
        // would no longer agree on the next number.
        counter = Scen->UniqueIDCounter;
        Scen->UniqueIDCounter = -3;
        Rule->MoveFlash->YSortAdjust = -5000;
    }
    AnimClass* flash =
        new AnimClass(Rule->MoveFlash, Cell_Ground_Point(cell), 0, 1, ShapeFlags_Type(0x600), 0, false);
    if (network) {
        if (Scen != nullptr) Scen->UniqueIDCounter = counter;
        // The flash is moved out of the common list into its own, so it has to be found through
        // MoveFlashes from here on.
        Anims.Delete(flash);
        MoveFlashes.Add(flash);
    }
}

} // namespace

// Turns an action on an object into a mission. False means the order was refused; true means the
// click was dealt with, which does not promise that a mission was assigned, as a move with no
// object also returns true. Player_Assign_Mission takes the target second, the destination third
// and an extra cell last.
bool FootClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    if (Refuses_Orders(this)) return false;
    TechnoTypeClass const* type = Techno_Type_Class();
    bool const move_to_shroud = type != nullptr && type->MoveToShroud;
#if TV2_EDITION_QM
    // Folded into the ordinary attack before the switch, so it passes the same firing check.
    if (action == ACTION_CHARGE_ATTACK) action = ACTION_ATTACK;
#endif
    switch (action) {
    case ACTION_ATTACK:
    case ACTION_IVAN_BOMB:
    case ACTION_ATTACK_MOVE_TAR:
    case ACTION_DEMOLISH:
        if (!Can_Player_Fire()) return false;
        Player_Assign_Mission(MISSION_ATTACK, object, nullptr, nullptr);
        return true;
    case ACTION_SELF:
    case ACTION_AREA_ATTACK:
    case ACTION_DETONATE_ALL:
        Player_Assign_Mission(MISSION_UNLOAD, nullptr, nullptr, nullptr);
        return true;
    case ACTION_DETONATE:
        // The bomb's owner sets it off, whoever clicked.
        if (AttachedBomb != nullptr && AttachedBomb->OwnerHouse != nullptr)
            OutList.Add(EventClass(AttachedBomb->OwnerHouse->ID, EVENT_DETONATE, TargetClass(this)));
        return true;
    case ACTION_ATTACK_SUPPORT: {
        WeaponDataStruct const* data = Get_Class_Weapon_Data(0);
        // Negative damage marks a weapon that heals: with a Damage of -50 in slot 0 the object
        // gets area guard, while a positive value or a missing weapon gives plain guard.
        bool const heals = data != nullptr && data->WeaponType != nullptr && data->WeaponType->Damage < 0;
        Player_Assign_Mission(heals ? MISSION_GUARD_AREA : MISSION_GUARD, this, nullptr, nullptr);
        return true;
    }
    case ACTION_ENTER:
        // The destination must be a techno, so other kinds of object are refused here before a
        // mission is given.
        if (!Can_Player_Move() || object == nullptr || !object->Is_Techno_Kind()) return false;
        Player_Assign_Mission(MISSION_ENTER, nullptr, object, nullptr);
        return true;
    case ACTION_CAPTURE:
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_CAPTURE, nullptr, object, nullptr);
        return true;
    case ACTION_REPAIR:
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_EATEN, nullptr, object, nullptr);
        return true;
    case ACTION_SABOTAGE:
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_SABOTAGE, nullptr, object, nullptr);
        return true;
    case ACTION_GUARD_AREA: {
        if (!Can_Player_Fire() || !Can_Player_Move()) return false;
        // The cast to the infantry type is valid only because the kind and the null test come
        // first. Other kinds can still qualify through the ability.
        bool const charges = (What_Am_I() == RTTI_INFANTRY && type != nullptr &&
                              static_cast<InfantryTypeClass const*>(type)->C4) ||
                             Has_Ability(ABILITY_C4);
        bool const enemy_building = object != nullptr && object->What_Am_I() == RTTI_BUILDING &&
                                    House != nullptr && !House->Is_Ally(object->Owner_HouseClass());
        // Told to guard an enemy building, an object that carries charges goes to blow it up
        // instead; for an ally's building or other objects it guards the area.
        if (charges && enemy_building) {
            Player_Assign_Mission(MISSION_SABOTAGE, nullptr, object, nullptr);
        } else {
            Player_Assign_Mission(MISSION_GUARD_AREA, object, nullptr, nullptr);
        }
        return true;
    }
    case ACTION_NOMOVE:
        // A forbidden move onto a shrouded object ends here, unless the type may move into the
        // shroud. Other forbidden moves go on below and look for a nearby place.
        if (object != nullptr && !move_to_shroud && Map.Is_Shrouded(object->Center_Coord())) return false;
        [[fallthrough]];
    case ACTION_MOVE:
    case ACTION_ATTACK_MOVE_NAV: {
        if (!Can_Player_Move()) return false;
        if (object == nullptr) return true;
        Coord centre = object->Center_Coord();
        int const ground = Map.Get_Height_GL(centre);
        // Raised to ground level so that the shroud test below is not made at a point under the
        // surface.
        if (centre.Z < ground) centre.Z = ground;
        // Aircraft fall under this restriction whatever the rule says; subterranean types do so
        // unless the rule allows their shrouded moves. Such a click is swallowed: it returns true
        // with no mission given.
        bool const buried_mover = (type != nullptr && type->IsSubterranean &&
                                   (Rule == nullptr || !Rule->AllowShroudedSubteranneanMoves)) ||
                                  What_Am_I() == RTTI_AIRCRAFT;
        if (buried_mover && Map.Is_Shrouded(centre)) return true;

        Coord const aim = object->Destination_Coord(nullptr);
        Cell const target(short(aim.X / 256), short(aim.Y / 256));
        bool const visible = Map.In_Local_Radar(target, true);
        MoveTraits const traits = Traits_Of(this, true);
        bool const shrouded = Map.Is_Shrouded(Cell_Ground_Point(target));
        bool const modifier = Force_Move_Held(ignore_keys);

        AbstractClass* destination = nullptr;
        Cell place = CELL_NONE;
        // The branches run from most to least free. A flier that may not go there takes the
        // nearest place in any zone; a flier with a visible target goes to the object itself; a
        // ground mover does so if the object is visible, unshrouded and in its own zone. Whatever
        // is left gets the nearest place within its zone. Infantry with the force-move key held
        // skips the third branch and so heads for a place beside the object.
        if (action == ACTION_NOMOVE && traits.flies) {
            place = Nearest_Place(this, traits, target, true, traits.burrows);
        } else if (visible && traits.flies) {
            destination = object;
        } else if (visible && action != ACTION_NOMOVE && !shrouded &&
                   !(modifier && What_Am_I() == RTTI_INFANTRY) && Same_Zone(traits, target)) {
            destination = object;
        } else {
            place = Nearest_Place(this, traits, target, false, false);
            // With no place to stand near it, the object itself becomes the destination.
            if (place == CELL_NONE) destination = object;
        }
        if (place != CELL_NONE) destination = &Map[place];
        // Reached with null when a flier's forbidden move found no place; nothing is ordered then.
        if (destination == nullptr) return true;
        AbstractClass* extra = nullptr;
        // When the destination is a substitute cell, the cell of the object clicked goes along
        // with it.
        if (destination != object) extra = &Map[object->Center_Coord()];
        Player_Assign_Mission(MISSION_MOVE, nullptr, destination, extra);
        return true;
    }
    case ACTION_PATROL_WAYPOINT:
    case ACTION_NO_IVAN_BOMB:
        return false;
    default:
        return true;
    }
}

bool FootClass::Active_Click_With(ActionType, Cell const& cell, Cell const& clicked, bool ignore_keys) {
    if (Refuses_Orders(this)) return false;
    // The action is asked again: the one passed in may have been another object's.
    ActionType const action = What_Action(cell, false, ignore_keys);
    // A cell outside the local radar area is refused, except for a forbidden move, which may still
    // be turned into a move to a nearby place.
    if (!Map.In_Local_Radar(cell, true) && action != ACTION_NOMOVE) return false;
    AbstractClass* const clicked_cell = Map.Is_Valid(clicked) ? &Map[clicked] : nullptr;
    switch (action) {
    case ACTION_MOVE:
    case ACTION_ATTACK_MOVE_NAV:
        // A forbidden move enters below this line, so it may order a move but shows no flash.
        if (MoveFeedback) Show_Move_Flash(cell);
        [[fallthrough]];
    case ACTION_NOMOVE: {
        Cell const to = Move_Order(cell, false);
        if (to == CELL_NONE) return false;
        Player_Assign_Mission(MISSION_MOVE, nullptr, &Map[to], clicked_cell);
        return true;
    }
    case ACTION_ATTACK:
    case ACTION_ATTACK_MOVE_TAR: {
        AbstractClass* target = &Map[cell];
        VeinholeMonsterClass* monster = VeinholeMonsterClass::Get_Monster_At(cell);
        // A living veinhole monster on the cell is attacked in place of the ground it stands on.
        if (monster != nullptr && !monster->Is_Dying() && monster->Strength >= 1) target = monster;
        Player_Assign_Mission(MISSION_ATTACK, target, nullptr, nullptr);
        return true;
    }
    case ACTION_GUARD_AREA:
        if (!Can_Player_Fire() && !Is_Renovator()) return false;
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_GUARD_AREA, &Map[cell], nullptr, nullptr);
        return true;
    case ACTION_ENTER:
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_ENTER, nullptr, &Map[cell], nullptr);
        return true;
    case ACTION_CAPTURE:
        if (!Can_Player_Move()) return false;
        Player_Assign_Mission(MISSION_CAPTURE, nullptr, &Map[cell], nullptr);
        return true;
    case ACTION_HARVEST:
        Player_Assign_Mission(MISSION_HARVEST, nullptr, &Map[cell], nullptr);
        return true;
    case ACTION_SABOTAGE:
        Player_Assign_Mission(MISSION_SABOTAGE, nullptr, &Map[cell], nullptr);
        return true;
    case ACTION_ENTER_TUNNEL: {
        TubeClass const* tube = Map[cell].Get_Tunnel();
        // A missing tunnel or an invalid exit uses up the click without giving an order.
        if (tube == nullptr || !Map.Is_Valid(tube->ExitCell)) return true;
        Cell const exit = tube->ExitCell;
        TubeClass const* back = Map[exit].Get_Tunnel();
        if (back == nullptr) return true;
        // The destination lies one cell beyond the exit. The exit tube's entry facing is reversed
        // by flipping bit 2: facing 2 becomes 6, and 6 becomes 2, with the mask keeping it within
        // the eight facings.
        Cell const out = Adjacent_Cell(exit, FacingType((int(back->EntryFacing) & 7) ^ 4));
        if (!Map.Is_Valid(out)) return true;
        Player_Assign_Mission(MISSION_MOVE, nullptr, &Map[out], nullptr);
        return true;
    }
    case ACTION_PATROL_WAYPOINT: {
        if (!Can_Player_Move()) return false;
        Cell const to = Move_Order(cell, false);
        // Unlike a move, a patrol is still ordered when no place is found, with a null
        // destination.
        Player_Assign_Mission(MISSION_PATROL, nullptr, to != CELL_NONE ? &Map[to] : nullptr, nullptr);
        return true;
    }
    default:
        return true;
    }
}

// Finds the cell where a move to the given cell really ends, or CELL_NONE if there is none. It
// changes nothing in the object, leaving the caller to assign the mission.
Cell FootClass::Move_Order(Cell const& cell, bool fog_check) {
    ActionType const action = What_Action(cell, fog_check, false);
    bool const visible = Map.In_Local_Radar(cell, true);
    TechnoTypeClass const* type = Techno_Type_Class();
    bool const shrouded = Map.Is_Shrouded(Cell_Ground_Point(cell));
    if ((type == nullptr || !type->MoveToShroud) && shrouded) return CELL_NONE;
    MoveTraits const traits = Traits_Of(this, false);

    if (action == ACTION_NOMOVE && traits.flies)
        return Nearest_Place(this, traits, cell, true, traits.burrows);
    if (visible && !shrouded) {
        if (traits.flies) return cell;
        // A teleporter need not share a zone with the cell, so it skips the zone test below.
        if (type != nullptr && type->Teleporter && action != ACTION_NOMOVE) return cell;
        if (Same_Zone(traits, cell)) return cell;
    }
    // Reached for a cell that is hidden, off the radar area or in another zone: the nearest place
    // in the object's own zone stands in for it.
    return Nearest_Place(this, traits, cell, false, false);
}
