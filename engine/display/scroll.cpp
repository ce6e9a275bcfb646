// The scroll layer: the map's share of the window messages, what lies under a view pixel and what
// a click there would do, edge scrolling with its pace and coasting, and the right drag.
#include <cmath>
#include <cstdlib>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/suprtype.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "techno/select.h"
#include "techno/techno.h"
#include "winport/native/debug_output.h"
#include "winuser_capture.h"

// Turns the mouse position and button messages into hover feedback, clicks, band selection and map
// scrolling. Each AI pass runs Scroll_AI, which follows a held button while the map holds the
// mouse, and otherwise updates the hover and tries the edge scroll. Message_Handler starts and
// ends that hold, recorded in IsMapCaptured. Both turn a view point into a cell and object with
// Resolve_Point before asking What_Action what a click there would do. A right press must store
// its point before Scroll_Coast can measure a drag, and RightDragMoved then decides whether the
// release still counts as a click.
int const ScrollClass::EdgeRates[9] = {448, 384, 320, 256, 192, 128, 64, 32, 16};
// Pointer shapes for the right drag, indexed by the mask of blocked directions that Scroll_Coast
// builds: north 1, east 2, south 4, west 8. North and east blocked give 3 and so shape 63; a mask
// with two opposite sides falls back to 61, the shape for nothing blocked.
int const ScrollClass::DragMouse[16] = {61, 62, 64, 63, 66, 61, 65, 61, 68, 69, 61, 61, 67, 61, 61, 61};
// Paces the edge scroll: EdgeAccel moves by at most one step per timer tick, however often AI
// runs.
CDTimerClass<SystemTimerClass> ScrollClass::Counter;
// The last edge direction as a clockwise angle of 0 to 255 with 0 pointing up. It outlives the
// touch of the edge, so coasting keeps its course.
int ScrollClass::EdgeDirection = 0;

namespace {

// The keyboard's codes of the mouse buttons.
constexpr unsigned short KEY_LEFT_BUTTON = 1;
constexpr unsigned short KEY_RIGHT_BUTTON = 2;
constexpr int FULLY_FADED = 15;

bool Key_Down(unsigned short key) {
    return Keyboard != nullptr && Keyboard->Down(key);
}

// The radar test has to come before the map lookup, so a coordinate off the map is never used as
// an index.
bool Player_Senses(Coord const& coord) {
    return PlayerPtr != nullptr && Map.In_Radar(coord) && Map[coord].Is_Sensed(HousesType(PlayerPtr->ID));
}

// A techno of another house that is cloaked where the player senses nothing, or of a type
// nobody sees.
bool Is_Hidden(ObjectClass const* object) {
    // The kind test guards the cast below; objects that are no techno are never reported as
    // hidden.
    if (object == nullptr || !object->Is_Techno_Kind()) return false;
    auto const* techno = static_cast<TechnoClass const*>(object);
    if (techno->IsOwnedByPlayer) return false;
    // Being sensed lifts the cloak only. A type marked Invisible stays hidden even where the
    // player senses the spot.
    if (techno->CloakState == 2 && !Player_Senses(techno->Center_Coord())) return true;
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    return type != nullptr && type->Invisible;
}

bool Is_Foreign_Faded_Building(ObjectClass const* object) {
    if (object == nullptr || object->What_Am_I() != RTTI_BUILDING) return false;
    auto const* building = static_cast<BuildingClass const*>(object);
    return !building->IsOwnedByPlayer && building->AnimTranslucency == FULLY_FADED;
}

// A null object or one without an owner house counts as not controlled, so callers may pass
// whatever lies under the mouse.
bool Is_Player_Controlled(ObjectClass const* object) {
    HouseClass* const owner = object != nullptr ? object->Owner_HouseClass() : nullptr;
    return owner != nullptr && owner->Is_Player_Control();
}

bool Scenario_Fogs() {
    return Scen != nullptr && Scen->Special.IsFogOfWar;
}

} // namespace

void ScrollClass::AI(int& key, int x, int y) {
    Scroll_AI();
    TabClass::AI(key, x, y);
}

// Ignored input counts as scrolling too, as does a captured mouse that has not moved the map yet.
bool ScrollClass::Is_Scrolling() const {
    return IsMapCaptured || IgnoreInput || (TacticalMap != nullptr && TacticalMap->ScrollSpeed != 0);
}

void ScrollClass::Scroll_AI() {
    // Without a view there is no map under the mouse to hover, drag or scroll.
    if (IgnoreInput || MouseCursor == nullptr || TacticalMap == nullptr) return;
    Point2D const mouse = MouseCursor->Get_Mouse_Point();
    // From here on points are relative to the tactical view, so they turn negative left of it or
    // above it.
    Point2D const point{mouse.X - TacticalRect.X, mouse.Y - TacticalRect.Y};
    if (Planning_Mouse_AI(point)) return;
    // While the map holds the mouse there is neither hover nor edge scroll. The left button is
    // asked first and wins when both are down.
    if (IsMapCaptured) {
        if (Key_Down(KEY_LEFT_BUTTON))
            Mouse_Left_Held(point);
        else if (Key_Down(KEY_RIGHT_BUTTON))
            Scroll_Coast(point);
        return;
    }
    Cell cell;
    Coord coord;
    ObjectClass* object = nullptr;
    bool fogged = false, shrouded = false;
    // No button is held here: the resolved cell and its hover action are passed on each pass, and
    // a point off the map is skipped.
    if (Resolve_Point(point, cell, coord, object, fogged, shrouded))
        Mouse_Left_Up(cell, shrouded, object, What_Action(cell, object, true), false);
    // This does not depend on the point having resolved, because the screen's edge may lie over
    // the sidebar or beyond the map.
    if (IsEdgeScroll && !Debug_Map) Scroll_Edge(point);
}

// Takes a point relative to the view. False means there is no map cell there; true with a null
// object means bare ground, or something the player may not see.
bool ScrollClass::Resolve_Point(Point2D point, Cell& cell, Coord& coord, ObjectClass*& object, bool& fogged,
                                bool& shrouded) {
    // The outputs are reset first so that callers ignoring the result still get a null object and
    // clear flags. After a failed radar test, cell and coord keep the converted position.
    cell = CELL_NONE;
    coord = COORD_NONE;
    object = nullptr;
    fogged = shrouded = false;
    if (point.X < 0 || point.Y < 0 || TacticalMap == nullptr) return false;
    Point2D const screen{point.X + TacticalRect.X, point.Y + TacticalRect.Y};
    cell = TacticalMap->Pixel_To_Cell(screen);
    coord = TacticalMap->Pixel_To_Coord(screen);
    if (!In_Radar(coord) || !In_Radar(cell)) return false;
    Coord centre = Cell_Centre(cell);
    // Shroud and fog are asked at ground height, so the centre needs its Z before either test.
    centre.Z = Get_Height_GL(centre);
    if (MainWindow != nullptr) shrouded = Is_Shrouded(centre);
    if (Scenario_Fogs()) {
        BuildingClass const* building = (*this)[cell].Cell_Building();
        // A building carries its own fog flag, which takes precedence over the fog of the cell it
        // stands on.
        if (building != nullptr) {
            fogged = building->IsFogged;
        } else {
#if !TV2_EDITION_QM
            if (MainWindow != nullptr) fogged = Is_Fogged(centre);
#endif
        }
    }
    // Leaving before the object lookup keeps whatever is under shroud or fog from reaching hover
    // or click.
    if (shrouded || fogged) return true;
    // This lookup takes the point relative to the view, unlike the two pixel conversions above,
    // which take screen positions.
    object = TacticalMap->Get_Selectable_Object(point);
    if (Is_Hidden(object)) object = nullptr;
    if (object != nullptr && object->What_Am_I() == RTTI_BUILDING) {
        auto const* building = static_cast<BuildingClass const*>(object);
        auto const* type = static_cast<BuildingTypeClass const*>(object->Class_Of());
        if (!building->IsOwnedByPlayer) {
            // A foreign building faded out completely can be picked only where the player senses
            // its centre, and even then not when its type is invisible in the game.
            if (building->AnimTranslucency == FULLY_FADED && !Player_Senses(building->Center_Coord()))
                object = nullptr;
            else if (type != nullptr && type->InvisibleInGame)
                object = nullptr;
        }
    }
    return true;
}

namespace {

// A building that undeploys into a unit; the expansion's name for that test is IsStrange, its
// Considered_Vehicle being the height test that every standing building passes.
bool Counts_As_Vehicle(ObjectClass const& object) {
#if TV2_EDITION_QM
    return object.IsStrange();
#else
    return object.Considered_Vehicle();
#endif
}

} // namespace

// With a selection, the best selected object decides alone and the rest is skipped. Otherwise the
// tests run from weakest to strongest, each one overwriting the action found before it, so their
// order is the priority.
ActionType ScrollClass::What_Action(Cell const& cell, ObjectClass* object, bool hover) {
    if (CurrentObject.Count() > 0) {
        TechnoClass* const best =
            object != nullptr ? Best_Selected_Object(nullptr, object) : Best_Selected_Object(&cell, nullptr);
        if (best != nullptr) {
            return object != nullptr ? best->What_Action(object, false)
                                     : best->What_Action(cell, hover, false);
        }
    }
    // Tested again here because the object comes from the caller. A hidden object yields neither a
    // selection nor a beacon, which would give its place away.
    bool const hidden = Is_Hidden(object);
    ActionType action = ACTION_NONE;
    bool beacon_test = true;
    bool selection_test = false;
    if (object == nullptr) {
    } else if (hidden) {
        beacon_test = false;
    } else if (Is_Foreign_Faded_Building(object)) {
        // For a faded foreign building both tests hang on sensing, so an unsensed one answers like
        // a hidden one.
        selection_test = Player_Senses(object->Center_Coord());
        beacon_test = selection_test;
    } else {
        selection_test = true;
    }
    if (selection_test) {
        bool refuses = !object->CanBeSelected();
        if (object->What_Am_I() == RTTI_BUILDING && static_cast<BuildingClass const*>(object)->IsFogged)
            refuses = true;
        action = refuses ? ACTION_NONE : ACTION_SELECT;
    }
    // With no beacon on the map there is none to find.
    if (beacon_test && BeaconManager.BeaconCount > 0 && In_Radar(cell)) {
        // A beacon is looked up at the cell's centre, with the height worked out from the cell's
        // level.
        Coord spot = Cell_Centre(cell);
        spot.Z = (*this)[cell].Level * LEVEL_LEPTON_H;
        if (BeaconManager.FindBeaconAt(spot) != nullptr) action = ACTION_SELECT_BEACON;
    }

    // Repair mode starts from refusal and is lifted only for a repairable object under the
    // player's control.
    if (IsRepairMode) {
        action = ACTION_NO_REPAIR;
        if (object != nullptr && Is_Player_Controlled(object) && object->Can_Repair()) action = ACTION_EATEN;
    }
    if (IsPowerMode) {
        action = ACTION_NO_TOGGLE_POWER;
        if (object != nullptr && Is_Player_Controlled(object) && object->What_Am_I() == RTTI_BUILDING &&
            object->CanBeSelected() && !Counts_As_Vehicle(*object)) {
            auto const* type = static_cast<BuildingTypeClass const*>(object->Class_Of());
            // The type must allow toggling and must either drain power or be powered; otherwise
            // there would be nothing to switch.
            if (type != nullptr && type->TogglePower && (type->PowerDrain > 0 || type->Powered))
                action = ACTION_TOGGLE_POWER;
        }
    }
    // Waypoint_At fills in the path, which stays at -1 without a player. A waypoint that is not
    // null therefore also proves that PlayerPtr is set.
    int path = -1;
    WaypointClass* const waypoint = PlayerPtr != nullptr ? PlayerPtr->Waypoint_At(cell, &path) : nullptr;
    if (IsWaypointMode) {
        bool const key = Key_Down(static_cast<unsigned short>(Options.SelectKey1)) ||
                         Key_Down(static_cast<unsigned short>(Options.SelectKey2));
        // A waypoint being dragged outranks the one under the mouse, so passing over another does
        // not change the action.
        if (DraggedWaypoint != nullptr) {
            action = ACTION_DRAG_WAYPOINT;
        } else if (waypoint != nullptr) {
            action = ACTION_SELECT_WAYPOINT;
            // Closing a loop needs a select key and a waypoint of the current path that has a
            // successor. Without a successor the plain selection stands.
            if (key && path == PlayerPtr->Get_Current_Waypoint_Path() &&
                PlayerPtr->Can_Add_Waypoint_To_Path(path)) {
                WaypointPathClass* const list = PlayerPtr->Ensure_Path(path);
                if (list != nullptr && list->Get_Next_Waypoint(waypoint) != nullptr)
                    action = ACTION_LOOP_WAYPOINT_PATH;
            }
        } else {
            int const current = PlayerPtr != nullptr ? PlayerPtr->Get_Current_Waypoint_Path() : -1;
            // Since current is -1 without a player, testing it first also guards the calls through
            // PlayerPtr.
            action =
                current != -1 && PlayerPtr->Can_Add_Waypoint_To_Path(current) && In_Local_Radar(cell, true)
                    ? ACTION_PLACE_WAYPOINT
                    : ACTION_PMR_BUG;
        }
    }
    if (IsPlaceBeaconMode) action = ACTION_PLACE_BEACON;
    if (IsSellMode) {
        if (object != nullptr && Is_Player_Controlled(object) && object->Can_Demolish()) {
            if (object->What_Am_I() == RTTI_BUILDING)
                action = Counts_As_Vehicle(*object) ? ACTION_NO_SELL : ACTION_SELL;
            else
#if TV2_EDITION_QM
                action = ACTION_NO_SELL;
#else
                action = ACTION_SELL_UNIT;
#endif
        } else {
            // A wall is overlay, not an object, so it is looked for in the cell once no sellable
            // object was found. It must be visible and belong to a house the player controls.
            action = ACTION_NO_SELL;
            if (In_Radar(cell)) {
                Coord centre = Cell_Centre(cell);
                centre.Z = Get_Height_GL(centre);
                CellClass const& here = (*this)[cell];
                bool visible = !Is_Shrouded(centre);
#if !TV2_EDITION_QM
                visible = visible && !Is_Fogged(centre);
#endif
                OverlayTypeClass const* overlay =
                    here.OverlayTypeIndex >= 0 && here.OverlayTypeIndex < OverlayTypes.Count()
                        ? OverlayTypes[here.OverlayTypeIndex]
                        : nullptr;
                HouseClass const* owner =
                    here.WallOwner >= 0 && here.WallOwner < Houses.Count() ? Houses[here.WallOwner] : nullptr;
                if (visible && overlay != nullptr && overlay->IsWall && owner != nullptr &&
                    owner->Is_Player_Control())
                    action = ACTION_SELL;
            }
        }
    }
    // An index of -1 means no super weapon is being aimed. One that answers with no action leaves
    // the earlier choice in place.
    if (PendingTargetIndex != -1 && PendingTargetIndex < SuperWeaponTypes.Count()) {
        ActionType const special = SuperWeaponTypes[PendingTargetIndex]->What_Action(cell, object);
        if (special != ACTION_NONE) action = special;
    }
    if (waypoint != nullptr && action == ACTION_NONE) action = ACTION_ENTER_WAYPOINT_MODE;
    // An object waiting to be placed overrides everything above.
    if (PendingObjectType != nullptr) action = ACTION_NONE;
    return action;
}

void ScrollClass::Scroll_Edge(Point2D const& point) {
    if (IsMapCaptured) return;
    int const x = point.X + TacticalRect.X;
    int const y = point.Y + TacticalRect.Y;
    // The sidebar's width is added so that the right edge is the outer edge of the whole picture,
    // not the seam between map and sidebar.
    int const width = (CompositeSurface != nullptr ? CompositeSurface->Get_Width() : 0) +
                      (SidebarSurface != nullptr ? SidebarSurface->Get_Width() : 0);
    int const height = CompositeSurface != nullptr ? CompositeSurface->Get_Height() : 0;
    bool const at_edge = x < 1 || y < 1 || x >= width - 1 || y >= height - 1;
    // Acceleration left over from the edge keeps the map moving after the mouse has left it.
    if (at_edge || EdgeAccel != 0) {
        if (at_edge) {
            int const w = VideoModeWidth, h = VideoModeHeight;
            // The position snaps to start, middle or end on each axis, which widens the corners.
            // On a screen 1000 wide, x below 160 counts as left and above 840 as right.
            int const ax = x < 0.16 * w ? 0 : (x > 0.84 * w ? w - 1 : w / 2);
            int const ay = y < 0.21 * h ? 0 : (y > 0.79 * h ? h - 1 : h / 2);
            double const angle =
                std::atan2(double(VisibleRect.Height / 2 - ay), double(ax - VisibleRect.Width / 2));
            int const d16 = int((angle - M_PI / 2) * -10430.06);
            // Rounds the 16-bit angle to 8 bits. At the middle of the right edge the angle is 0,
            // d16 is 16383, and 127 plus 1, halved, gives 64, a quarter turn.
            EdgeDirection = (((d16 >> 7) + 1) >> 1) & 0xFF;
        }
        // Rounds 256 steps to eight facings: 64 gives 4, plus 1, halved, which is 2. The mask
        // wraps angles just short of a full turn back to 0.
        int const facing = (((EdgeDirection >> 4) + 1) >> 1) & 7;
        int const rate = Options.ScrollRate;
        // A lower step is faster, as it indexes EdgeRates. With a scroll rate of 3 the step runs
        // from 8 (16 units) down to 4 (192 units), and EdgeAccel is held at 4 so that it does not
        // build up unused.
        int step = 8 - EdgeAccel;
        if (step < rate + 1) {
            EdgeAccel = 7 - rate;
            step = rate + 1;
        }
        // The right button slows the scroll by one step and keeps it out of the range below 4.
        if (Key_Down(KEY_RIGHT_BUTTON)) {
            step = step + 1;
            if (step < 4) step = 4;
            if (step > 8) step = 8;
        }
        if (step < 0) step = 0;
        if (step > 8) step = 8;
        // A trial of one unit finds out whether the map can move that way. It picks between the
        // scrolling shapes from 1 and the blocked shapes from 9.
        int one = 1;
        if (Scroll_Map(facing, one, false)) {
            Override_Mouse_Shape(facing + 1, false);
            double const multiplier = Rule != nullptr ? Rule->ScrollMultiplier : 1.0;
            int distance = int(multiplier * EdgeRates[step]);
            Scroll_Map(facing, distance, true);
            if (at_edge && Counter.Value() == 0) {
                Counter = 1;
                ++EdgeAccel;
            }
        } else {
            Override_Mouse_Shape(facing + 9, false);
        }
        if (at_edge) return;
    }
    // Reached only away from the edge. One step is lost per tick, so the coasting slows down and
    // ends when EdgeAccel reaches 0.
    if (Counter.Value() == 0) {
        if (EdgeAccel > 0) --EdgeAccel;
        Counter = 1;
    }
}

void ScrollClass::Scroll_Coast(Point2D const& point) {
    if (!GameActive || (!TacticalActive && !Debug_Map)) return;
    if (!RightDragMoved) {
        // A shaky click must not become a drag. With a system drag width of 4, a move of 8 pixels
        // is still a click and 9 starts the drag, which then stays one even if the mouse returns.
        if (std::abs(point.X - RightPressPoint.X) <= 2 * GetSystemMetrics(SM_CXDRAG) &&
            std::abs(point.Y - RightPressPoint.Y) <= 2 * GetSystemMetrics(SM_CYDRAG))
            return;
        RightDragMoved = true;
    }
    if (!CoastLatched) {
        // RightDragMoved is already set here, so Mouse_Right_Release restores the pointer and
        // clears the flag without passing a click to the base class.
        if (IsRubberBand) {
            Mouse_Right_Release(Point2D{-1, -1});
            return;
        }
        CoastLatched = true;
    }
    Point2D const press = RightPressPoint;
    int dx = point.X - press.X;
    int dy = point.Y - press.Y;
    // A press on the border itself leaves no room to move outward, so resting there counts as one
    // pixel outward.
    if (dx == 0) dx = press.X == 0 ? -1 : (press.X >= VideoModeWidth - 1 ? 1 : 0);
    if (dy == 0) dy = press.Y == 0 ? -1 : (press.Y >= VideoModeHeight ? 1 : 0);
    // Near the screen's edge a small movement drags far.
    auto boost = [](int d) { return d >= 1 && d <= 4 ? 20 : (d >= -5 && d <= -1 ? -20 : 4 * d); };
    // Applies only to movement towards the near edge. Three pixels become 20 and six become 24;
    // anything that is not boosted keeps its size.
    if ((press.X <= 9 && dx < 0) || (press.X > VideoModeWidth - 10 && dx > 0)) dx = boost(dx);
    if ((press.Y <= 9 && dy < 0) || (press.Y > VideoModeHeight - 10 && dy > 0)) dy = boost(dy);
    int const divisor = Options.ScrollRate + 1;
    int sx = 0, sy = 0;
    switch (Options.ScrollMethod) {
    // Method 2 is method 1 with the direction reversed.
    case 2:
        dx = -dx;
        dy = -dy;
        [[fallthrough]];
    case 1:
        sx = std::abs(12 * dx / divisor);
        sy = std::abs(12 * dy / divisor);
        // Putting the pointer back makes the next pass measure fresh movement. A movement that
        // rounds to no distance leaves it alone, so small ones can add up.
        if (sx + sy >= 1 && MainWindow != nullptr) {
            POINT origin{0, 0};
            ClientToScreen(MainWindow, &origin);
            SetCursorPos(origin.x + TacticalRect.X + press.X, origin.y + TacticalRect.Y + press.Y);
        }
        break;
    default:
        // Here the pointer stays where it is, so the offset from the press acts as a speed: 40
        // pixels at a scroll rate of 3 give 10 units per pass.
        sx = std::abs(dx / divisor);
        sy = std::abs(dy / divisor);
        break;
    }
    // The four trials run before the real moves, so the pointer shows what was blocked at the
    // start of this pass.
    int mask = 0;
    int one = 1;
    if (!Scroll_Map(FACING_N, one, false)) mask |= 1;
    if (!Scroll_Map(FACING_E, one, false)) mask |= 2;
    if (!Scroll_Map(FACING_S, one, false)) mask |= 4;
    if (!Scroll_Map(FACING_W, one, false)) mask |= 8;
    if (dx > 0) Scroll_Map(FACING_E, sx, true);
    if (dx < 0) Scroll_Map(FACING_W, sx, true);
    if (dy > 0) Scroll_Map(FACING_S, sy, true);
    if (dy < 0) Scroll_Map(FACING_N, sy, true);
    Set_Default_Mouse(DragMouse[mask], true);
}

void ScrollClass::Mouse_Right_Press(Point2D const& point) {
    if (IgnoreInput) return;
    DisplayClass::Mouse_Right_Press(point);
    RightPressPoint = point;
    RightDragMoved = false;
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}

void ScrollClass::Mouse_Right_Release(Point2D const& point) {
    // After a drag the base class never hears of the release, so scrolling the map does not also
    // act as a right click.
    if (RightDragMoved) {
        Set_Default_Mouse(0, Map.IsSmall);
        RightDragMoved = false;
        return;
    }
    DisplayClass::Mouse_Right_Release(point);
}

// A band being dragged is dropped with nothing selected, and the map lets the mouse go.
void ScrollClass::Abort_Drag_Select() {
    DisplayClass::Abort_Drag_Select();
    // Cleared before the capture is released: Windows then sends WM_CAPTURECHANGED, and its
    // handler would call this method again while the flag was set.
    IsMapCaptured = false;
    if (MainWindow != nullptr && GetCapture() == MainWindow) ReleaseCapture();
#if !TV2_EDITION_QM
    DebugString("Scroll: Abort_Drag_Select()\n");
#endif
}

bool ScrollClass::Message_Handler(HWND, UINT& message, WPARAM&, LPARAM& lparam) {
    if (!TacticalActive || !(ScenarioActive || Debug_Map) || !GameActive || TacticalMap == nullptr ||
        MouseCursor == nullptr)
        return false;
    // A lost capture is handled even while input is ignored, or the map would go on believing it
    // holds the mouse.
    if (IgnoreInput && message != WM_CAPTURECHANGED) return false;
    // The casts to short keep the sign: a captured mouse can be left of the window or above it,
    // and 0xFFFF must read as -1.
    Point2D const point{short(lparam & 0xFFFF) - TacticalRect.X,
                        short((lparam >> 16) & 0xFFFF) - TacticalRect.Y};
    Cell cell;
    Coord coord;
    ObjectClass* object = nullptr;
    bool fogged = false, shrouded = false;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!Resolve_Point(point, cell, coord, object, fogged, shrouded)) break;
        if (Planning_Left_Press(point) || IsMapCaptured) break;
        Mouse_Left_Up(cell, shrouded, object, What_Action(cell, object, true), false);
        Mouse_Left_Press(point);
        // With the capture the release arrives even when the button comes up outside the window.
        if (MainWindow != nullptr) SetCapture(MainWindow);
        IsMapCaptured = true;
        break;
    case WM_LBUTTONUP: {
        if (Planning_Left_Release(point) || !IsMapCaptured) break;
        // The result is ignored on purpose: a release off the map must still end the hold, with
        // whatever the outputs contain.
        Resolve_Point(point, cell, coord, object, fogged, shrouded);
        ActionType action = What_Action(cell, object, false);
        action = RB_Modern_Left_Up(object, action, IsRubberBand);
        Mouse_Left_Release(coord, cell, object, action, false);
        RB_Modern_Left_Done();
        IsMapCaptured = false;
        ReleaseCapture();
        break;
    }
    case WM_RBUTTONDOWN:
        Planning_Right_Press(point);
        if (IsMapCaptured || !Resolve_Point(point, cell, coord, object, fogged, shrouded)) break;
        Mouse_Right_Press(point);
        if (MainWindow != nullptr) SetCapture(MainWindow);
        IsMapCaptured = true;
        break;
    case WM_RBUTTONUP:
        Planning_Right_Release(point);
        if (!IsMapCaptured) break;
        if (RB_Modern_Right_Order(RightDragMoved)) {
            Resolve_Point(point, cell, coord, object, fogged, shrouded);
            ActionType const action = RB_Modern_Right_Action(What_Action(cell, object, false));
            if (action != ACTION_NONE) Mouse_Left_Release(coord, cell, object, action, false);
        } else {
            Mouse_Right_Release(point);
        }
        // The base version is named explicitly, because this class's own would also release the
        // capture, which follows below.
        DisplayClass::Abort_Drag_Select();
        IsMapCaptured = false;
        ReleaseCapture();
        break;
    case WM_CAPTURECHANGED:
        // lparam names the window that gains the capture. Normal releases have cleared the flag by
        // then, so this catches a capture taken away in mid-drag.
        if (HWND(lparam) != MainWindow && IsMapCaptured) Abort_Drag_Select();
        break;
    default:
        break;
    }
    return false;
}
