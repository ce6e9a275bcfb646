// The map's mouse at the display layer: the cursor that says what a click would do, the press,
// the band's drag and the release that places, selects or orders, the right click that cancels,
// and the modes that change what a left click means.
#include <cmath>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/suprtype.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "map/cell.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "sound/audio.h"
#include "techno/foot.h"
#include "techno/techno.h"

namespace {

// The distance is cut to a whole number before the test: a drag of (4, 2) pixels is 4.47, counts
// as 4 and stays a click, while (3, 4) is 5 and starts a band.
constexpr int BAND_START_DISTANCE = 4;
constexpr unsigned short KEY_SHIFT = 16;

// What the hovered action shows, over a visible and over a shrouded cell; -1 keeps the cursor.
struct ActionCursor {
    ActionType Action;
    int Visible;
    int Shrouded;
};

// Cursor_Of searches from the top and takes the first match, so an action should have one row. A
// missing action differs from a -1 entry: the first gives cursor 0, the second leaves the cursor
// that is showing.
ActionCursor const ActionCursors[] = {
    {ACTION_MOVE, 18, 18},
    {ACTION_NOMOVE, 19, 19},
    {ACTION_ENTER, 25, 0},
    {ACTION_CAPTURE, 25, 0},
    {ACTION_REPAIR, 25, 0},
    {ACTION_ENTER_TUNNEL, 25, 0},
    {ACTION_SELF, 27, 0},
    {ACTION_AREA_ATTACK, 27, 0},
    {ACTION_ATTACK, 21, 18},
    {ACTION_HARVEST, 21, 0},
    {ACTION_SELECT, 17, 0},
    {ACTION_TOGGLE_SELECT, 17, 0},
    {ACTION_SELECT_BEACON, 17, 17},
    {ACTION_EATEN, 34, 35},
    {ACTION_SELL, 30, 32},
    {ACTION_SELL_UNIT, 31, 32},
    {ACTION_NO_SELL, 32, 32},
    {ACTION_NO_REPAIR, 35, 35},
    {ACTION_NO_GREPAIR, 35, 35},
    {ACTION_SABOTAGE, 52, 0},
    {ACTION_DETONATE, 52, 0},
    {ACTION_DETONATE_ALL, 52, 0},
    {ACTION_DEMOLISH, 52, 0},
    {ACTION_NO_IVAN_BOMB, 19, 0},
    {ACTION_TOTE, 60, 60},
    {ACTION_HEAL, 60, 60},
    {ACTION_TOGGLE_POWER, 60, 60},
    {ACTION_NO_TOGGLE_POWER, 60, 60},
    {ACTION_PLACE_WAYPOINT, 60, 60},
    {ACTION_PMR_BUG, 60, 60},
    {ACTION_ENTER_WAYPOINT_MODE, 60, 60},
    {ACTION_FOLLOW_WAYPOINT, 60, 60},
    {ACTION_SELECT_WAYPOINT, 60, 60},
    {ACTION_LOOP_WAYPOINT_PATH, 60, 60},
    {ACTION_ATTACK_WAYPOINT, 60, 60},
    {ACTION_PATROL_WAYPOINT, 60, 60},
    {ACTION_ENTER_WAYPOINT, 60, 78},
    {ACTION_NUKE, 53, 53},
    {ACTION_GUARD_AREA, 22, 22},
    {ACTION_DAMAGE, -1, 0},
    {ACTION_GREPAIR, 33, 0},
    {ACTION_NO_DEPLOY, 28, 28},
    {ACTION_NO_ENTER, 26, 26},
    {ACTION_NO_ENTER_TUNNEL, 0, 26},
    {ACTION_IRON_CURTAIN, 57, 57},
    {ACTION_LIGHTNING_STORM, 50, 50},
    {ACTION_RAZEZO_ZAZEVO, 58, 58},
    {ACTION_CHRONO_WARP, 58, 58},
    {ACTION_PARA_DROP, 47, 47},
    {ACTION_AMER_PARA_DROP, 47, 47},
    {ACTION_IVAN_BOMB, 38, 0},
    {ACTION_DISARM_BOMB, 59, 59},
    {ACTION_PLACE_BEACON, 78, 78},
    {ACTION_ATTACK_MOVE_NAV, 71, 71},
    {ACTION_ATTACK_MOVE_TAR, 71, 71},
#if TV2_EDITION_QM
    {ActionType(66), 83, 83},
    {ActionType(67), 85, 85},
    {ActionType(68), 81, 81},
    {ActionType(69), 79, 79},
    {ActionType(70), 80, 80},
    {ActionType(71), 82, 0},
    {ActionType(72), 84, 84},
#endif
};

// The result points into the static table, so nobody frees it; null means the action has no row.
ActionCursor const* Cursor_Of(ActionType action) {
    for (ActionCursor const& row : ActionCursors)
        if (row.Action == action) return &row;
    return nullptr;
}

// The actions whose click is handed to the selected objects and then checked for the events
// the display queues itself.
bool Is_Click_Action(ActionType action) {
    // An action listed here goes to the selection without the two planning checks that
    // Mouse_Left_Release asks of the rest. Adding one therefore also lets it through when the
    // planning selection is not valid.
    switch (action) {
    case ACTION_TOGGLE_SELECT:
    case ACTION_EATEN:
    case ACTION_SELL:
    case ACTION_SELL_UNIT:
    case ACTION_NO_SELL:
    case ACTION_NO_REPAIR:
    case ACTION_NUKE:
    case ACTION_TOGGLE_POWER:
    case ACTION_NO_TOGGLE_POWER:
    case ACTION_IRON_CURTAIN:
    case ACTION_LIGHTNING_STORM:
    case ACTION_RAZEZO_ZAZEVO:
    case ACTION_CHRONO_WARP:
    case ACTION_PARA_DROP:
    case ACTION_SELECT_NODE:
    case ACTION_PLACE_BEACON:
    case ACTION_AMER_PARA_DROP:
        return true;
    default:
#if TV2_EDITION_QM
        // 71 is left out of the range, so that action still has to pass the planning checks.
        return (action >= 66 && action <= 70) || action == 72;
#else
        return false;
#endif
    }
}

bool Is_Techno_Type_Kind(RTTIType kind) {
    return kind == RTTI_UNITTYPE || kind == RTTI_INFANTRYTYPE || kind == RTTI_AIRCRAFTTYPE ||
           kind == RTTI_BUILDINGTYPE;
}

// Without a player the events carry house -1.
int Player_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

// The outgoing queue drops what it cannot hold.
void Queue(EventClass const& event) {
    OutList.Add(event);
}

// A null object and an object without an owner both count as not the player's.
bool Is_Player_Controlled(ObjectClass const* object) {
    HouseClass* const owner = object != nullptr ? object->Owner_HouseClass() : nullptr;
    return owner != nullptr && owner->Is_Player_Control();
}

// While the type-select key is held a click takes every object of the clicked one's type: its
// type's name, else null.
char const* Type_Held_Name(ObjectClass const* object) {
    // The object is read as soon as the key is held, so callers must pass one that is not null.
    if (!Is_Type_Select_Key_Held()) return nullptr;
    ObjectTypeClass const* const type = object->Class_Of();
    return type != nullptr ? type->ID_Name() : nullptr;
}

// The centre of the cell at the height of its level.
Coord Cell_Level_Centre(Cell const& cell) {
    Coord centre = Cell_Centre(cell);
    // The level is read only for a cell on the map, as the cell lookup needs a valid cell;
    // elsewhere the centre keeps its own height.
    if (Map.In_Radar(cell)) centre.Z = Map[cell].Level * LEVEL_LEPTON_H;
    return centre;
}

void Set_Cursor_Palette_Entry(int entry, RGBClass const& colour) {
    // Only a drawer with two bytes per pixel is changed, since the entry is written as one packed
    // 16-bit colour; with any other depth, or no table yet, the call does nothing.
    if (MouseDrawer == nullptr || MouseDrawer->MidShadeTable == nullptr) return;
    if (MouseDrawer->BytesPerPixel == 2) {
        static_cast<unsigned short*>(MouseDrawer->MidShadeTable)[entry] =
            static_cast<unsigned short>(DSurface::Pack(colour.Red, colour.Green, colour.Blue));
    }
}

// Entries 1 to 8 of the cursor's colours take a group of eight of the waypoint palette.
void Set_Cursor_Colours(int base) {
    // Cursor entry 0 is left alone. With base 24, palette entries 24 to 31 go to cursor entries 1
    // to 8; the mask keeps the index between 0 and 255.
    for (int i = 0; i < 8; ++i) Set_Cursor_Palette_Entry(i + 1, WaypointPalette[(base + i) & 0xFF]);
}

// The repair, sell and power modes can be entered only while this holds.
bool Owns_Ordinary_Building() {
    return PlayerPtr != nullptr && PlayerPtr->BuildingCount > 0;
}

// The wanted state of a mode control: -1 the opposite, 0 off, 1 on, else as it is.
bool Wanted(int control, bool current) {
    // Callers compare the result with the current flag, so a control such as 2 ends as no change.
    if (control == -1) return !current;
    if (control == 0) return false;
    if (control == 1) return true;
    return current;
}

// The one test shared by selecting, counting and unselecting a band. All three must agree on it,
// or the Shift band would count objects that it cannot unselect.
bool Walker_Takes(ObjectClass* object) {
    if (!Is_Player_Controlled(object) || object->IsInLimbo) return false;
#if TV2_EDITION_QM
    return object->CanBeSelected() && object->CanBeSelectedNow();
#else
    if (!object->CanBeSelected()) return false;
    if (object->What_Am_I() == RTTI_BUILDING) {
        auto const* type = static_cast<BuildingTypeClass const*>(object->Class_Of());
        // Outside the QM edition a band takes a building only if it can undeploy into something
        // and its type is not in the rules' BuildConst list; all other buildings need a click of
        // their own.
        if (type == nullptr || type->UndeploysInto == nullptr) return false;
        if (Rule != nullptr && Rule->BuildConst.ID(type) != -1) return false;
    }
    return true;
#endif
}

// The modern band's counts while it is measured.
int BandObjects = 0;
// The band walker is a plain function pointer and can carry no state, so the counts live here.
// RB_Modern_Band_Walk clears them before each measurement.
int BandUnselected = 0;

void Count_Band(ObjectClass* object) {
    if (!Walker_Takes(object)) return;
    ++BandObjects;
    if (!object->IsSelected) ++BandUnselected;
}

void Unselect_Band(ObjectClass* object) {
    if (Walker_Takes(object) && object->IsSelected) object->Unselect();
}

} // namespace

// With Shift held under the modern controls, a band over only selected objects unselects them.
void (*RB_Modern_Band_Walk(void (*walker)(ObjectClass*)))(ObjectClass*) {
    // Without the modern controls, the keyboard, Shift or a tactical map, the walker comes back
    // unchanged and no measuring walk is made.
    if (!tv2_enh_modern_controls() || Keyboard == nullptr || !Keyboard->Down(KEY_SHIFT) ||
        TacticalMap == nullptr)
        return walker;
    BandObjects = BandUnselected = 0;
    // The band is walked twice, here to count and later by the caller to act. The corners are kept
    // and put back so that the second walk covers the same rectangle whatever the first did to
    // them.
    Point2D const start = TacticalMap->BandStart;
    Point2D const end = TacticalMap->BandEnd;
    TacticalMap->Select_Rubber_Band(Count_Band);
    TacticalMap->BandStart = start;
    TacticalMap->BandEnd = end;
    // With five objects of which one is unselected, the normal walker runs and adds it; only with
    // five out of five selected does the band unselect. An empty band keeps the normal walker too.
    if (BandObjects > 0 && BandUnselected == 0) {
        std::fprintf(stderr, "modern-controls: shift band: %d selected objects unselected\n", BandObjects);
        return Unselect_Band;
    }
    return walker;
}

ActionType DisplayClass::Action_To_Waypoint_Action(ActionType action, Cell const& cell) {
    // Only the local player's waypoints count; without one in the cell the action passes through
    // unchanged.
    if (PlayerPtr == nullptr || PlayerPtr->Waypoint_At(cell) == nullptr) return action;
    switch (action) {
    case ACTION_MOVE:
    case ACTION_NOMOVE:
        return ACTION_FOLLOW_WAYPOINT;
    case ACTION_ENTER:
    case ACTION_CAPTURE:
    case ACTION_REPAIR:
        return ACTION_ENTER_WAYPOINT;
    case ACTION_ATTACK:
    case ACTION_HARVEST:
        return ACTION_ATTACK_WAYPOINT;
    default:
        return action;
    }
}

void DisplayClass::Update_Waypoint_Color(int path) {
    // There are twelve groups of eight, repeating: path 13 gives 13 % 12 = 1 and so base 8. Path 0
    // and -1 both give base 0.
    Set_Cursor_Colours(path == -1 ? 0 : (path % 12) * 8);
}

void DisplayClass::Mouse_Left_Up(Cell const& cell, bool shrouded, ObjectClass* object, ActionType action,
                                 bool small) {
    // Hovering means the button is no longer held, so a press left over must not grow into a band
    // at the next movement.
    IsTentative = false;
    Coord target = object != nullptr ? object->Center_Coord() : Cell_Centre(cell);
    // With no object and no cell the target coordinate means nothing; this flag keeps it out of
    // the range test below.
    bool const has_target = object != nullptr || cell != CELL_NONE;

    // In waypoint mode the dragged waypoint follows the mouse from cell to cell. It stays where it
    // was while the mouse is over a cell that already holds one of the player's waypoints or lies
    // outside the local area.
    if (IsWaypointMode && DraggedWaypoint != nullptr && PlayerPtr != nullptr &&
        PlayerPtr->Waypoint_At(cell) == nullptr && In_Local_Radar(cell, true)) {
        Coord spot = Cell_Centre(cell);
        spot.Z = Get_Height_GL(spot);
        // The ground height alone would put the waypoint under a bridge, so a bridge cell lifts it
        // to the deck.
        if (In_Radar(cell) && (*this)[cell].Is_Bridge_Here()) spot.Z += BRIDGE_LEPTON_HEIGHT;
        DraggedWaypoint->Coord = spot;
    }

    // This comes before the switch, which picks the cursor colours from the waypoint actions, and
    // before the forced orders, so a move over a waypoint has already stopped being a plain move
    // by then.
    action = Action_To_Waypoint_Action(action, cell);

    switch (action) {
    case ACTION_ENTER_WAYPOINT_MODE:
    case ACTION_FOLLOW_WAYPOINT:
    case ACTION_SELECT_WAYPOINT:
    case ACTION_ATTACK_WAYPOINT:
    case ACTION_ENTER_WAYPOINT:
    case ACTION_PATROL_WAYPOINT: {
        int path = -1;
        // The path is set back to -1 when no waypoint is found, so that the colours and the
        // current path do not depend on what the lookup left in it.
        if (PlayerPtr != nullptr && PlayerPtr->Waypoint_At(cell, &path) == nullptr) path = -1;
        // Outside waypoint mode the hovered waypoint's path becomes the current one. Inside the
        // mode the current path is the one being laid, and hovering must not replace it.
        if (PlayerPtr != nullptr && !IsWaypointMode) PlayerPtr->Set_Current_Waypoint_Path(path);
        Update_Waypoint_Color(path);
        break;
    }
    case ACTION_PLACE_WAYPOINT:
    case ACTION_PMR_BUG:
    case ACTION_LOOP_WAYPOINT_PATH:
        // These actions take the colour of the path being laid, not of a waypoint looked up in the
        // cell.
        Update_Waypoint_Color(PlayerPtr != nullptr ? PlayerPtr->Get_Current_Waypoint_Path() : -1);
        break;
    default:
        // Leaving a waypoint restores the first colour group and, outside waypoint mode, drops the
        // current path that hovering had set.
        Set_Cursor_Colours(0);
        if (PlayerPtr != nullptr && !IsWaypointMode) PlayerPtr->Set_Current_Waypoint_Path(-1);
        break;
    }

    if (Can_Force_Order()) {
        if (action == ACTION_MOVE) action = ACTION_ATTACK_MOVE_NAV;
        if (action == ACTION_ATTACK) action = ACTION_ATTACK_MOVE_TAR;
    }

    ActionCursor const* row = Cursor_Of(action);
    int cursor = 0;
    if (row != nullptr) cursor = shrouded ? row->Shrouded : row->Visible;
    // The table shows 19 here. If the first selected object's type has MoveToShroud, the cursor of
    // an ordinary move is shown instead; the rest of the selection is not asked.
    if (action == ACTION_NOMOVE && shrouded && CurrentObject.Count() > 0 &&
        CurrentObject[0]->Is_Techno_Kind()) {
        TechnoTypeClass const* type = CurrentObject[0]->Techno_Type_Class();
        if (type != nullptr && type->MoveToShroud) cursor = 18;
    }
    // A single selected techno with the target already in range changes the attack cursor from 21
    // to 20. With two or more selected it stays at 21.
    if (action == ACTION_ATTACK && !shrouded && CurrentObject.Count() == 1 &&
        CurrentObject[0]->Is_Techno_Kind() && has_target && CurrentObject[0]->In_Range(target, 0))
        cursor = 20;
    if (cursor == -1) return;
    if (action == ACTION_ENTER_WAYPOINT && shrouded) Map.Set_Default_Mouse(60, small);
    Map.Set_Default_Mouse(cursor, small);
}

void DisplayClass::Mouse_Left_Press(Point2D const& pixel) {
    // In these states a left click acts on release and a drag has no meaning. As the press is not
    // recorded, Mouse_Left_Held cannot start a band from it. Waypoint and beacon mode do record
    // the press.
    if (IsRepairMode || IsPowerMode || IsSellMode || PendingTargetIndex != -1 || PendingObject != nullptr)
        return;
    IsTentative = true;
    BandPressPoint = BandLastPoint = pixel;
}

void DisplayClass::Mouse_Left_Held(Point2D const& pixel) {
    // In waypoint and beacon mode a drag still sets IsRubberBand, but no band is started or
    // stretched in the tactical view.
    bool const marking = IsWaypointMode || IsPlaceBeaconMode;
    if (IsRubberBand && !marking) {
        // The band's free corner is held inside the view: with a width of 800, a mouse at X 812
        // gives 799, and one at -5 gives 0.
        Point2D clamped = pixel;
        if (clamped.X < 0) clamped.X = 0;
        if (clamped.X > TacticalRect.Width - 1) clamped.X = TacticalRect.Width - 1;
        if (clamped.Y < 0) clamped.Y = 0;
        if (clamped.Y > TacticalRect.Height - 1) clamped.Y = TacticalRect.Height - 1;
        // The view is redrawn only when the clamped corner moves, so pushing the mouse further
        // past the edge costs nothing.
        if (clamped != BandLastPoint) {
            BandLastPoint = clamped;
            if (TacticalMap != nullptr) {
                TacticalMap->IsToRedraw = true;
                TacticalMap->Modify_Rubber_Band(clamped);
            }
        }
        return;
    }
    if (!IsTentative) return;
    double const dx = pixel.X - BandPressPoint.X;
    double const dy = pixel.Y - BandPressPoint.Y;
    if (int(std::sqrt(dx * dx + dy * dy)) <= BAND_START_DISTANCE) return;
    IsRubberBand = true;
    // The press is used up, so the band starts once and later calls only stretch it.
    IsTentative = false;
    if (marking) return;
    if (TacticalMap != nullptr) {
        TacticalMap->IsToRedraw = true;
        TacticalMap->Start_Rubber_Band(BandPressPoint);
    }
    Map.Override_Mouse_Shape(0, false);
}

void DisplayClass::Mouse_Left_Release(Coord const&, Cell const& cell, ObjectClass* object, ActionType action,
                                      bool small) {
    // In a running game an object drawn as unseen counts as no object. The click then goes to the
    // cell, and neither selects the object nor gives an order against it.
    if (ScenarioActive && GameActive && !Debug_Map && object != nullptr &&
        object->Visual_Character(false, nullptr) == VISUAL_UNSEEN)
        object = nullptr;

    // A pending placement comes before everything else: each way through this block returns, so
    // such a click never selects or orders.
    if (PendingObject != nullptr) {
        // The mouse is over the middle of the footprint while the event needs its origin. With the
        // mouse at (50, 40) and an offset of (-1, -1) the origin is (49, 39).
        Cell const origin(short(cell.X + ZoneOffset.X), short(cell.Y + ZoneOffset.Y));
        HousesType const house = PendingHouse;
        bool const building_type =
            PendingObjectType != nullptr && PendingObjectType->What_Am_I() == RTTI_BUILDINGTYPE;
        if (building_type) {
            // Proximity is tested again at the release cell for a building type. Other types, and
            // the shroud check in every case, use the result already stored.
            ProximityCheck = Passes_Proximity_Check(PendingObjectType, house, CursorSize, origin);
            // A building under the mouse that accepts the pending type as an upgrade makes the
            // place valid even where the proximity test said no.
            if (object != nullptr && object->What_Am_I() == RTTI_BUILDING &&
                static_cast<BuildingClass*>(object)->Can_Upgrade(
                    static_cast<BuildingTypeClass const*>(PendingObjectType), PlayerPtr))
                ProximityCheck = true;
        }
        // A refused click keeps the pending object and its footprint, so the player can try
        // another cell.
        if (!ProximityCheck || !ShroudCheck) {
            Speak_Line("EVA_CannotDeployHere", 0);
            Clear_Attack_Move_Flag();
            return;
        }
        bool naval = false;
        // The cast holds only for the four techno kinds; every other type is sent as not naval.
        if (PendingObjectType != nullptr && Is_Techno_Type_Kind(PendingObjectType->What_Am_I()))
            naval = static_cast<TechnoTypeClass const*>(PendingObjectType)->Naval;
        Queue(EventClass(Player_House(), EVENT_PLACE, PendingObject->What_Am_I(),
                         PendingObjectType != nullptr ? PendingObjectType->Fetch_Heap_ID() : -1,
                         naval ? 1 : 0, origin));
        if (PendingObject->What_Am_I() == RTTI_BUILDING) Clear_Sidebar_Tab_Object(PendingObject);
        // The pending state is copied to the Last and Copy fields first and cleared afterwards.
        // Clearing it first would lose the footprint that is shown until the event runs. With
        // Debug_Map set, the same object stays pending.
        if (!Debug_Map) {
            LastPlacedObject = PendingObject;
            LastPlacedType = PendingObjectType;
            CopyCell = cell;
            CopyOffset = ZoneOffset;
            CopySize = CursorSize;
            LastPlacedHouse = PendingHouse;
            // The list comes from the pending object itself, so this must run before the pointer
            // is cleared below.
            if (PendingObjectType != nullptr) Set_Copy_Cursor_Shape(PendingObject->Occupy_List(true));
            Set_Cursor_Shape(nullptr);
            PendingObject = nullptr;
            PendingObjectType = nullptr;
            PendingHouse = HousesType(-1);
        }
        Clear_Attack_Move_Flag();
        return;
    }

    if (IsRubberBand) {
        if (TacticalMap != nullptr) TacticalMap->IsToRedraw = true;
        // Shift adds to the selection: the old one is kept and the release ends with the band.
        // Without Shift the old selection is dropped only if the band holds something selectable;
        // an empty band keeps it and goes on as an ordinary click at the release cell.
        bool consumed = Keyboard != nullptr && Keyboard->Down(KEY_SHIFT);
        if (!consumed && TacticalMap != nullptr && TacticalMap->Rubber_Band_Contains_Selectable()) {
            Unselect_All();
            consumed = true;
        }
        if (TacticalMap != nullptr)
            TacticalMap->Select_Rubber_Band(RB_Modern_Band_Walk(Bandbox_Selection_Callback));
        TechnoClass::Reset_Action_Line_Timer();
        IsRubberBand = false;
        Map.Set_Default_Mouse(0, small);
        IsTentative = false;
        drag_select_aborted = true;
        if (consumed) {
            Clear_Attack_Move_Flag();
            return;
        }
    }

    // A toggle needs an object and a selection whose first member the player controls. Otherwise
    // it turns into a plain select, which replaces the selection instead of adding to it.
    if (action == ACTION_TOGGLE_SELECT) {
        if (object == nullptr) {
            action = ACTION_SELECT;
        } else if (CurrentObject.Count() > 0 && Is_Player_Controlled(CurrentObject[0])) {
            char const* const by_type = Type_Held_Name(object);
            if (object->IsSelected) {
                if (by_type != nullptr)
                    Unselect_Type(by_type);
                else
                    object->Unselect();
            } else if (by_type != nullptr) {
                Select_Type(by_type);
            } else {
                object->Select();
            }
        } else {
            action = ACTION_SELECT;
        }
    }

    if ((action == ACTION_SELECT && object != nullptr) || (action == ACTION_NONE && object != nullptr)) {
        // With no action, a click on an object selects it only if it can be selected and is not
        // selected yet; otherwise the click ends here.
        if (action == ACTION_NONE && (!object->CanBeSelected() || object->IsSelected)) {
            IsTentative = false;
            Clear_Attack_Move_Flag();
            return;
        }
        bool refused = false;
        // Another house's building is refused when its AnimTranslucency is 15 and the player does
        // not sense it. The old selection then stays, since it is cleared only after this test.
        if (object->What_Am_I() == RTTI_BUILDING && object->Owner_HouseClass() != PlayerPtr) {
            auto const* building = static_cast<BuildingClass const*>(object);
            refused = building->AnimTranslucency == 15 && !building->Is_Sensed_By_Player();
        }
        if (!refused) {
            Unselect_All();
            char const* const by_type = Type_Held_Name(object);
            if (by_type != nullptr) Select_Type(by_type);
            // Select_Type's own result is not used, so selecting by type counts as done when the
            // emptied selection has members again; a single object answers for itself.
            if (by_type != nullptr ? CurrentObject.Count() > 0 : object->Select()) {
                Map.Set_Default_Mouse(0, small);
                TechnoClass::Reset_Action_Line_Timer();
            }
        }
    }

    bool clicks = false;
    // The selecting was done above, so these two actions give no order.
    if (action == ACTION_NONE || action == ACTION_SELECT) {
    } else if (action == ACTION_SELECT_BEACON) {
        BeaconManager.SelectBeacon(Cell_Level_Centre(cell));
    } else if (Is_Click_Action(action)) {
        clicks = true;
    } else {
        bool const valid = Is_Planning_Selection_Valid();
        bool const can_add = Planning_Can_Add();
        clicks = valid && can_add;
    }
    if (clicks) {
        // The selected objects act first. The events below are for what the click does to the
        // clicked thing itself and do not depend on what is selected.
        Active_Click(object, cell, action);
        TechnoClass::Reset_Action_Line_Timer();
        int const house = Player_House();
        // Despite its name, this action asks for the repair of the clicked building.
        if (action == ACTION_EATEN && object != nullptr && object->What_Am_I() == RTTI_BUILDING)
            Queue(EventClass(house, EVENT_REPAIR, TargetClass(object)));
        if (action == ACTION_SELL) {
            // With no object under the mouse the cell itself is named for sale in the event.
            if (object != nullptr)
                Queue(EventClass(house, EVENT_SELL, TargetClass(object)));
            else
                Queue(EventClass(house, EVENT_SELLCELL, cell));
        }
        if (action == ACTION_SELL_UNIT && object != nullptr &&
            (object->What_Am_I() == RTTI_UNIT || object->What_Am_I() == RTTI_AIRCRAFT))
            Queue(EventClass(house, EVENT_SELL, TargetClass(object)));
        if (action == ACTION_TOGGLE_POWER && object != nullptr && object->What_Am_I() == RTTI_BUILDING) {
            // The event names the opposite of the state at the click: a building that is on gets
            // EVENT_POWEROFF.
            bool const on = static_cast<BuildingClass*>(object)->IsOn;
            Queue(EventClass(house, on ? EVENT_POWEROFF : EVENT_POWERON, TargetClass(object)));
        }
        if (action == ACTION_PLACE_BEACON) {
            if (PlayerPtr != nullptr) BeaconManager.PlaceBeacon(PlayerPtr->ID, Cell_Level_Centre(cell), -1);
            // Beacon mode lasts for one click: it and the other modes are switched off here,
            // unless a type is waiting to be placed.
            if (IsPlaceBeaconMode && PendingObjectType == nullptr) {
                IsRepairMode = IsSellMode = IsPowerMode = IsWaypointMode = false;
                Map.Set_Default_Mouse(0, false);
                IsPlaceBeaconMode = false;
                Map.Revert_Mouse_Shape();
            }
            Map.Set_Default_Mouse(0, small);
        }
        // Without super weapon types no action belongs to one.
        SuperWeaponTypeClass* const special =
            SuperWeaponTypes.Count() > 0 ? SuperWeaponTypeClass::From_Action(action) : nullptr;
        if (special != nullptr) Queue(EventClass(house, EVENT_SPECIAL_PLACE, special->Fetch_Heap_ID(), cell));
    }
    IsTentative = false;
    Clear_Attack_Move_Flag();
}

void DisplayClass::Active_Click(ObjectClass* object, Cell cell, ActionType) {
    if (Debug_Map) return;
    cell = Clip_To_Map(cell);
    int path = -1;
    int index = 0;
    // With no waypoint in the cell both values are set back, so each object gets path -1 and index
    // 0.
    if (PlayerPtr == nullptr || PlayerPtr->Waypoint_At(cell, &path, &index) == nullptr) {
        path = -1;
        index = 0;
    }
    for (int i = 0; i < CurrentObject.Count(); ++i) {
        ObjectClass* const selected = CurrentObject[i];
        selected->Set_Waypoint_Path(path, char(index));
        // The patrol flag is cleared for the whole selection before any order is given, so an
        // order in the loop below that starts a patrol is not undone.
        if (selected->Is_Foot_Kind()) static_cast<TechnoClass*>(selected)->IsPatrolling = false;
    }
    // An order may change the selection: each object acts on the list as it was.
    DynamicVectorClass<ObjectClass*> const selection = CurrentObject;
    for (int i = 0; i < selection.Count(); ++i) {
        ObjectClass* const selected = selection[i];
        if (object == nullptr) {
            // The caller's action is not used. A mixed selection can thus attack with one object
            // and move with another on the same click.
            ActionType const its = selected->What_Action(cell, false, false);
            // Only these three actions pass the cell a second time; every other one passes (-1,
            // -1) in its place.
            bool const same_cell =
                its == ACTION_MOVE || its == ACTION_NOMOVE || its == ACTION_PATROL_WAYPOINT;
            selected->Active_Click_With(its, cell, same_cell ? cell : Cell(-1, -1), false);
        } else {
            ActionType const its = selected->What_Action(object, false);
            selected->Active_Click_With(its, object, false);
        }
        // Only the first object acts with voice and move feedback on, so an order to twenty units
        // is not answered twenty times. Both are switched on again after the loop.
        AllowVoice = false;
        MoveFeedback = false;
    }
    AllowVoice = true;
    MoveFeedback = true;
}

void DisplayClass::Mouse_Right_Release(Point2D const&) {
    // A right click cancels one thing, tried in this order: the placement, repair mode, sell or
    // power mode, the pending target, waypoint mode, beacon mode. The selection is dropped only
    // when none of them applied.
    if (PendingObject != nullptr && PendingObject->Is_Techno_Kind()) {
        PendingObject = nullptr;
        PendingObjectType = nullptr;
        PendingHouse = HousesType(-1);
        Set_Cursor_Shape(nullptr);
    } else if (IsRepairMode && PendingObjectType == nullptr) {
        IsSellMode = IsPowerMode = IsWaypointMode = IsPlaceBeaconMode = false;
        Map.Set_Default_Mouse(0, false);
        IsRepairMode = false;
        Map.Revert_Mouse_Shape();
    } else if ((IsSellMode || IsPowerMode) && PendingObjectType == nullptr) {
        Map.Set_Default_Mouse(0, false);
        IsPlaceBeaconMode = IsRepairMode = IsSellMode = IsPowerMode = IsWaypointMode = false;
        // Sell or power mode with a type still pending matches neither this branch nor the next,
        // so the modes then stay as they are.
        Map.Revert_Mouse_Shape();
    } else if (!IsSellMode && !IsPowerMode) {
        if (PendingTargetIndex != -1) {
            PendingTargetIndex = -1;
        } else if (IsWaypointMode) {
            Waypoint_Mode_Control(0, false);
        } else if (IsPlaceBeaconMode) {
            Place_Beacon_Mode_Control(0);
        } else {
            Unselect_All();
        }
    }
    Map.Set_Default_Mouse(0, Map.IsSmall);
}

void DisplayClass::Repair_Mode_Control(int control) {
    bool const wanted = Wanted(control, IsRepairMode);
    // Nothing happens when the mode already is as wanted or while a type waits to be placed. The
    // other mode controls keep the same rule.
    if (wanted == IsRepairMode || PendingObjectType != nullptr) return;
    IsSellMode = IsPowerMode = IsWaypointMode = IsPlaceBeaconMode = false;
    Map.Set_Default_Mouse(0, false);
    // Asking for the mode without owning a building ends with every mode off, as the others were
    // cleared above. Entering it empties the selection, so later clicks belong to the mode.
    if (wanted && Owns_Ordinary_Building()) {
        IsRepairMode = true;
        Unselect_All();
    } else {
        IsRepairMode = false;
        Map.Revert_Mouse_Shape();
    }
}

void DisplayClass::Sell_Mode_Control(int control) {
    bool const wanted = Wanted(control, IsSellMode);
    if (wanted == IsSellMode || PendingObjectType != nullptr) return;
    Map.Set_Default_Mouse(0, false);
    IsRepairMode = IsPowerMode = IsWaypointMode = IsPlaceBeaconMode = false;
    if (wanted && Owns_Ordinary_Building()) {
        IsSellMode = true;
        Unselect_All();
    } else {
        IsSellMode = false;
        Map.Revert_Mouse_Shape();
    }
}

void DisplayClass::Power_Mode_Control(int control) {
    bool const wanted = Wanted(control, IsPowerMode);
    if (wanted == IsPowerMode || PendingObjectType != nullptr) return;
    Map.Set_Default_Mouse(0, false);
    IsRepairMode = IsSellMode = IsWaypointMode = IsPlaceBeaconMode = false;
    if (wanted && Owns_Ordinary_Building()) {
        IsPowerMode = true;
        Unselect_All();
    } else {
        IsPowerMode = false;
        Map.Revert_Mouse_Shape();
    }
}

void DisplayClass::Place_Beacon_Mode_Control(int control) {
    bool const wanted = Wanted(control, IsPlaceBeaconMode);
    if (wanted == IsPlaceBeaconMode || PendingObjectType != nullptr) return;
    IsRepairMode = IsSellMode = IsPowerMode = IsWaypointMode = false;
    Map.Set_Default_Mouse(0, false);
    // This mode depends on whether the house may place another beacon, not on owning a building.
    if (wanted && PlayerPtr != nullptr && BeaconManager.CanPlaceBeacon(PlayerPtr->ID)) {
        IsPlaceBeaconMode = true;
        Unselect_All();
    } else {
        IsPlaceBeaconMode = false;
        Map.Revert_Mouse_Shape();
    }
}

void DisplayClass::Waypoint_Mode_Control(int control, bool keep_path) {
    bool const wanted = Wanted(control, IsWaypointMode);
    if (wanted == IsWaypointMode || PendingObjectType != nullptr) return;
    IsRepairMode = IsSellMode = IsPowerMode = IsPlaceBeaconMode = false;
    // -1 stands for no new path, which is also the result without a player; a path other than -1
    // therefore proves that PlayerPtr is set further down.
    int const path = PlayerPtr != nullptr ? PlayerPtr->New_Waypoint_Path() : -1;
    if (wanted) {
        if (path == -1) {
            // With no new path to be had, the mode can still open on the current path if the
            // caller asked to keep it; otherwise it stays off and any drag is forgotten.
            if (keep_path && PlayerPtr != nullptr && PlayerPtr->Get_Current_Waypoint_Path() != -1) {
                IsWaypointMode = true;
                Unselect_All();
            } else {
                IsWaypointMode = false;
                Map.Revert_Mouse_Shape();
                DraggedWaypoint = nullptr;
            }
        } else {
            IsWaypointMode = true;
            // With keep_path the current path goes on even though a new one was available.
            if (!keep_path) PlayerPtr->Set_Current_Waypoint_Path(path);
            Unselect_All();
        }
        return;
    }
    IsWaypointMode = false;
    Map.Revert_Mouse_Shape();
    // Leaving the mode in the middle of a drag puts the waypoint back where it was taken from and
    // shows the mouse again.
    if (DraggedWaypoint != nullptr) {
        DraggedWaypoint->Coord = DraggedWaypointOrigin;
        DraggedWaypoint = nullptr;
        if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    }
}

void DisplayClass::Abort_Drag_Select() {
    // The band is ended without walking it, and both press flags are cleared, so the coming
    // release finds no band to select with.
    if (TacticalMap != nullptr) TacticalMap->End_Rubber_Band();
    IsRubberBand = false;
    IsTentative = false;
    drag_select_aborted = true;
    Map.Set_Default_Mouse(0, false);
}

void DisplayClass::Bandbox_Selection_Callback(ObjectClass* object) {
    // After the first object that is really selected the voice is off, so a band over ten units
    // does not bring ten replies.
    if (Walker_Takes(object) && object->Select()) AllowVoice = false;
}
