// The foot object's cursor actions: the techno's answer, corrected for what the shroud hides.
#include "display/mouse.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "techno/foot.h"

namespace {

// A point on the ground where the player looks, raised onto a bridge when one spans the cell.
Coord Ground_Point(Coord coord) {
    coord.Z = Map.Get_Height_GL(coord);
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    if (Map.Is_Valid(cell) && Map[cell].Is_Bridge_Here()) coord.Z += BRIDGE_LEPTON_HEIGHT;
    return coord;
}

} // namespace

ActionType FootClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    ActionType const action = TechnoClass::What_Action(object, ignore_keys);
    if (object == nullptr || action == ACTION_NONE) return action;
    // Only a single-player game gives away nothing of what stands in the shroud.
    if (Session.Type != GAME_NORMAL) return action;
    if (!Map.Is_Shrouded(Ground_Point(object->Center_Coord()))) return action;
    TechnoTypeClass const* type = Techno_Type_Class();
    return type != nullptr && type->MoveToShroud ? ACTION_MOVE : ACTION_NOMOVE;
}

ActionType FootClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    ActionType const action = TechnoClass::What_Action(cell, fog_check, ignore_keys);
    if (action == ACTION_NONE) return action;
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (!Map.Is_Shrouded(Ground_Point(centre))) return action;
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && type->MoveToShroud && Map.In_Local_Radar(cell, true))
        return action == ACTION_PATROL_WAYPOINT ? ACTION_PATROL_WAYPOINT : ACTION_MOVE;
    return ACTION_NOMOVE;
}
