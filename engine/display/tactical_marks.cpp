// What the view draws over the battlefield for the player's hand: the placement footprint with the
// runs of fences and walls it would close, the waypoint paths, the rally lines of selected
// factories, the range rings, the band's outline, and the buildings' entries in the record of what
// was drawn.
#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "buildings/building_draw.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/bkmous.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "objects/waypoint.h"
#include "techno/techno.h"

namespace {

// The dash pattern of rally lines: five drawn, three skipped, twice.
bool const RallyPattern[16] = {true, true, true, true, true, false, false, false,
                               true, true, true, true, true, false, false, false};

// The same pattern crawls along the player's current waypoint path.
bool const WaypointLinePattern[16] = {true, true, true, true, true, false, false, false,
                                      true, true, true, true, true, false, false, false};

// The cursor kind whose frames mark a waypoint.
int const WAYPOINT_MOUSE = 60;

// The placement ring's pulse, and the aimed super weapon's: 0 to 100 and back, ten a call.
int Pulse = 0;
// The direction is kept beside the value because a pulse of 50 alone does not tell whether 60 or
// 40 comes next.
bool PulseFalling = false;
int WeaponPulse = 0;
bool WeaponPulseFalling = false;

Cell Plus(Cell const& a, Cell const& b) {
    return Cell(short(a.X + b.X), short(a.Y + b.Y));
}

// The palette entry's pixel under the plain drawer (the raw index when it has no table).
unsigned Plain_Pixel(int index) {
    // The fallback lets callers draw with a usable number even before a table exists. The index
    // itself is not range-checked, so callers pass small fixed entries such as 0 and 15.
    if (NormalDrawer == nullptr || NormalDrawer->MidShadeTable == nullptr) return unsigned(index);
    if (NormalDrawer->BytesPerPixel == 2)
        return static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index];
    return static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
}

// The cursor drawer's entry as a pixel of its depth (the raw index when it has no table).
unsigned Mouse_Pixel(int index) {
    // Reads the table at the moment of the call, so the answer changes as soon as a path's colours
    // are written over entries 1 to 8.
    if (MouseDrawer == nullptr || MouseDrawer->MidShadeTable == nullptr) return unsigned(index);
    if (MouseDrawer->BytesPerPixel == 2)
        return static_cast<unsigned short const*>(MouseDrawer->MidShadeTable)[index];
    return static_cast<unsigned char const*>(MouseDrawer->MidShadeTable)[index];
}

// Entries 1 to 8 of the cursor drawer, which each path's colours overwrite while it is drawn.
struct CursorColours {
    // Copies the entries while they still hold the cursor's own colours, so the object must exist
    // before the first path's colours are set. Without a table Held stays false and the destructor
    // does nothing.
    CursorColours() {
        if (MouseDrawer == nullptr || MouseDrawer->MidShadeTable == nullptr) return;
        Wide = MouseDrawer->BytesPerPixel == 2;
        for (int i = 0; i < 8; ++i) Saved[i] = (unsigned short)Mouse_Pixel(i + 1);
        Held = true;
    }
    // Puts the entries back when the owner's scope ends, which keeps the last path's colours from
    // staying in the cursor. The drawer and its table are tested again because they are globals,
    // not held by this object.
    ~CursorColours() {
        if (!Held || MouseDrawer == nullptr || MouseDrawer->MidShadeTable == nullptr) return;
        for (int i = 0; i < 8; ++i) {
            // Writes at the depth the entries were read at, remembered in Wide, rather than asking
            // the drawer again.
            if (Wide)
                static_cast<unsigned short*>(MouseDrawer->MidShadeTable)[i + 1] = Saved[i];
            else
                static_cast<unsigned char*>(MouseDrawer->MidShadeTable)[i + 1] = (unsigned char)Saved[i];
        }
    }
    // Sixteen bits hold an entry of either depth; an 8-bit entry is widened on saving and cut back
    // without loss on restoring.
    unsigned short Saved[8] = {};
    bool Held = false;
    bool Wide = false;
};

// The caller keeps the result in WaypointMouseShapes. When it is null, the markers are left out,
// the numbers and lines are still drawn, and the next call tries the load again.
ShapeSet const* Load_Waypoint_Shapes() {
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem::LoadFile("MOUSE.SHA", false));
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve("MOUSE.SHP"));
#endif
}

// A building without an owner counts as not the player's, so it can never end a run.
bool Is_Player_Controlled(HouseClass const* house) {
    return house != nullptr && house->Is_Player_Control();
}

// The footprint's size: 4 x 4 from (-1, -1) for a gate, else the list's own from (0, 0).
void Footprint(ObjectTypeClass const* type, Cell const* list, Cell& origin, Cell& size) {
    // The type kind is tested before the cast, since the pending type may be something other than
    // a building.
    if (type != nullptr && type->What_Am_I() == RTTI_BUILDINGTYPE &&
        static_cast<BuildingTypeClass const*>(type)->Gate) {
        // The gate's square reaches one cell behind the anchor and two beyond it: an anchor at
        // (10, 10) covers (9, 9) to (12, 12).
        origin = Cell(-1, -1);
        size = Cell(4, 4);
        return;
    }
    origin = Cell(0, 0);
    size = Map.Get_Occupy_Dimensions(list);
}

// Each footprint cell on the map draws its share of the cursor; true when every one accepts.
bool Draw_Footprint(Cell const& at, Cell const& origin, Cell const& size, bool flag) {
    // Starts true, and cells off the map are skipped without counting as a refusal, so the answer
    // speaks for the cells on the map alone.
    bool good = true;
    Point2D const view = TacticalMap->TacticalPos;
    for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x) {
            Cell const cell(short(at.X + origin.X + x), short(at.Y + origin.Y + y));
            if (!Map.In_Radar(cell)) continue;
            // The left edge and top of the cell's 60-pixel-wide box, relative to the view. Cell
            // (50, 40) gives x = 300 - 30 = 270 and y = 15 * 90 = 1350 before the view's position
            // is taken off. The ground level is not part of this point.
            Point2D const point{30 * (cell.X - cell.Y) - view.X - 30, 15 * (cell.X + cell.Y) - view.Y};
            // The call stands before "&& good" on purpose: the other way round, the first refusal
            // would stop the remaining cells from drawing their part of the cursor.
            good = Map[cell].Draw_Placement_Cursor(point, TacticalRect, flag) && good;
        }
    }
    return good;
}

} // namespace

// Walks outward from the cell next to `from` until it meets a piece that ends the run, a blocked
// cell, the map's edge or the reach. Just the first of these yields cells; the others return 0 and
// leave `out` untouched.
int Tactical::Placement_Run(int kind, BuildingTypeClass const* type, Cell const& from, int direction,
                            Cell* out, int capacity) const {
    // GuardRange is in leptons, 256 to a cell, so a reach below one cell closes nothing; 1280
    // gives a range of 5 cells.
    if (type == nullptr || PlayerPtr == nullptr || type->GuardRange < 256) return 0;
    int const range = type->GuardRange / 256;
    Cell const step = AdjacentCell[direction];
    // j counts the open cells already passed. The loop has no limit of its own and relies on the
    // range test at its foot to stop.
    for (int j = 0;; ++j) {
        Cell const next(short(from.X + (j + 1) * step.X), short(from.Y + (j + 1) * step.Y));
        if (!Map.In_Radar(next)) return 0;
        CellClass const& cell = Map[next];
        BuildingClass const* building = cell.Cell_Building();
        bool ends = false;
        if (kind == RUN_FENCE) {
            if (building != nullptr) {
                auto const* its = static_cast<BuildingTypeClass const*>(building->Class_Of());
                // For a fence, a building other than a post under the player's control blocks the
                // run outright, whatever the ground beneath it.
                if (its == nullptr || !its->LaserFencePost ||
                    !Is_Player_Controlled(building->Owner_HouseClass()))
                    return 0;
                ends = true;
            } else if (cell.Cell_Terrain() != nullptr || cell.Is_Tile_Ramp()) {
                // Terrain objects and ramps also stop a fence, though a post standing on a ramp
                // still ends the run because the building is looked at first.
                return 0;
            }
        } else if (kind == RUN_FIRESTORM) {
            if (building != nullptr) {
                auto const* its = static_cast<BuildingTypeClass const*>(building->Class_Of());
                // Unlike the fence case, a building of another kind does not return here; it
                // leaves `ends` false and the build test below decides about its cell.
                ends = its != nullptr && its->FirestormWall &&
                       Is_Player_Controlled(building->Owner_HouseClass());
            }
        } else {
            // A wall is an overlay and not a building, so it is recognised by the cell's overlay
            // type and owner. The index is checked on both sides before the lookup, since a cell
            // without an overlay has a negative one.
            OverlayTypeClass const* wall = type->ToOverlay;
            ends = wall != nullptr && cell.OverlayTypeIndex >= 0 &&
                   cell.OverlayTypeIndex < OverlayTypes.Count() &&
                   OverlayTypes[cell.OverlayTypeIndex] == wall && cell.WallOwner == PlayerPtr->ID;
        }
        if (ends) {
            // A matching piece right beside `from` leaves no gap to fill.
            if (j == 0) return 0;
            // The j cells between the two ends are returned without either end, cut to the
            // caller's capacity, so the result is also the number of entries written.
            int const count = j < capacity ? j : capacity;
            for (int i = 0; i < count; ++i)
                out[i] = Cell(short(from.X + (i + 1) * step.X), short(from.Y + (i + 1) * step.Y));
            return count;
        }
        bool open = false;
        if (kind == RUN_FENCE) {
            // A fence asks just for passable ground, while the two wall kinds must satisfy the
            // full build test for the type and the player.
            open = cell.Passability == 0;
        } else {
            open = cell.Is_Clear_To_Build(type->SpeedType, type, PlayerPtr);
        }
        // Tested after the ending piece, so that piece may stand on the last cell in reach. With a
        // range of 5 it may be at most the fifth cell out, closing four cells between; an open
        // fifth cell returns 0.
        if (!open || j + 1 >= range) return 0;
    }
}

void Tactical::Draw_Placement_Run(int kind, bool flag, Cell const& cell) {
    // The cast relies on Draw_Placement, which calls here after checking that the pending type is
    // a building type.
    BuildingTypeClass const* type = static_cast<BuildingTypeClass const*>(Map.PendingObjectType);
    Cell run[64];
    // Runs follow the grid's axes and not its diagonals. Each direction is judged alone, so one
    // placement can close up to four runs.
    for (int direction : {FACING_N, FACING_E, FACING_S, FACING_W}) {
        int const count = Placement_Run(kind, type, cell, direction, run, 64);
        for (int i = 0; i < count; ++i) {
            if (LogicalSurface == nullptr || NormalDrawer == nullptr ||
                DisplayClass::PlacementShapes == nullptr)
                continue;
            // The level lookup is guarded, with level 0 as the answer off the map.
            int const level = Map.In_Radar(run[i]) ? Map[run[i]].Level : 0;
            // Here the point includes the ground level, 15 pixels for each one: cell (50, 40) at
            // level 2 gives x = 300 and y = 1350 - 30 - 1 = 1319 before the view's position is
            // taken off.
            Point2D const point{30 * (run[i].X - run[i].Y) - TacticalPos.X,
                                15 * (run[i].X + run[i].Y) - 15 * level - TacticalPos.Y - 1};
            // The two passes differ in the shape flags alone. The depth argument falls by the same
            // 15 per level as the drawn position, so both must change together.
            Draw_Shape(*LogicalSurface, *NormalDrawer, DisplayClass::PlacementShapes, 0, point, TacticalRect,
                       ShapeFlags_Type(flag ? 0x10606 : 0x20606), nullptr, -15 * level - 2);
        }
    }
}

void Tactical::Draw_Fence_Placement(bool flag, Cell const& cell) {
    Draw_Placement_Run(RUN_FENCE, flag, cell);
}

void Tactical::Draw_Firestorm_Wall_Placement(bool flag, Cell const& cell) {
    Draw_Placement_Run(RUN_FIRESTORM, flag, cell);
}

void Tactical::Draw_Wall_Placement(bool flag, Cell const& cell) {
    Draw_Placement_Run(RUN_WALL, flag, cell);
}

// With a type pending, shows its footprint at the pointer's cell and the runs it would close. With
// none pending, shows the footprint of the last placed type at the copied cell, outside the map
// editor's mode.
void Tactical::Draw_Placement(bool flag) {
    if (Map.PendingObjectType != nullptr) {
        // Without a cursor object the point (-1, -1) fails the bounds test below for a view that
        // starts at 0 or more, so nothing is drawn. The right and lower edges are outside.
        Point2D const mouse = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Point() : Point2D{-1, -1};
        if (mouse.X < TacticalRect.X || mouse.Y < TacticalRect.Y ||
            mouse.X >= TacticalRect.X + TacticalRect.Width || mouse.Y >= TacticalRect.Y + TacticalRect.Height)
            return;
        Cell origin, size;
        Footprint(Map.PendingObjectType, Map.CursorSize, origin, size);
        Cell const at = Plus(Map.ZoneCell, Map.ZoneOffset);
        bool const good = Draw_Footprint(at, origin, size, flag);
        // In the editor's mode the pending object itself is moved to the cell's centre at ground
        // height and drawn there; for cell 10 the centre is 10 * 256 + 128 = 2688 leptons.
        // Set_Coord really changes the object, so its position follows the pointer.
        if (Debug_Map && Map.PendingObject != nullptr && Map.In_Radar(at)) {
            Coord centre(at.X * 256 + 128, at.Y * 256 + 128, 0);
            centre.Z = Map.Get_Height_GL(centre);
            Map.PendingObject->Set_Coord(centre);
            Point2D pixel;
            if (Map.PendingObjectType->What_Am_I() != RTTI_ISOTILETYPE && Coord_To_Pixel(centre, pixel))
                Map.PendingObject->Editor_Draw_It(pixel, TacticalRect);
        }
        // Runs are shown once the whole footprint is accepted. Both the object and its type are
        // checked, as the casts here and in Draw_Placement_Run depend on the type being a
        // building's. A type with several of the three traits gets the first that matches.
        if (good && Map.PendingObject != nullptr && Map.PendingObject->What_Am_I() == RTTI_BUILDING &&
            Map.PendingObjectType->What_Am_I() == RTTI_BUILDINGTYPE) {
            auto const* type = static_cast<BuildingTypeClass const*>(Map.PendingObjectType);
            if (type->LaserFencePost)
                Draw_Fence_Placement(flag, at);
            else if (type->FirestormWall)
                Draw_Firestorm_Wall_Placement(flag, at);
            else if (type->ToOverlay != nullptr && type->ToOverlay->IsWall)
                Draw_Wall_Placement(flag, at);
        }
        return;
    }
    if (Debug_Map || Map.LastPlacedType == nullptr) return;
    Cell origin, size;
    Footprint(Map.LastPlacedType, Map.CopySize, origin, size);
    // The acceptance result is dropped because no runs follow from an object already placed.
    Draw_Footprint(Plus(Map.CopyCell, Map.CopyOffset), origin, size, flag);
}

void Tactical::Draw_Rally_Points(bool flag) {
    if (LogicalSurface == nullptr) return;
    // For a non-negative frame the exclusive-or equals 0x7FFFFFFF - Frame, so the phase falls as
    // frames pass and the dashes crawl: frame 0 gives 7, frame 1 gives 6, frame 8 gives 14. The
    // remainder keeps it within the pattern's 16 entries.
    int const phase = (Frame ^ 0x7FFFFFFF) % 15;
    for (int i = CurrentObject.Count() - 1; i >= 0; --i) {
        ObjectClass* const object = CurrentObject[i];
        // The kind is tested first, because the cast to a building below depends on it.
        if (object->What_Am_I() != RTTI_BUILDING || !object->IsAlive || !object->IsSelected) continue;
        auto* const building = static_cast<BuildingClass*>(object);
        if (building->House != PlayerPtr || !building->Is_Move_Override() ||
            building->ArchiveTarget == nullptr)
            continue;
        Coord target = building->ArchiveTarget->Center_Coord();
        // The line should meet the surface a unit would stand on: the target's own height is
        // replaced by the ground's, then raised to the deck where a bridge crosses the cell.
        target.Z = Map.Get_Height_GL(target);
        if (Map.In_Radar(target) && Map[target].Is_Bridge_Here()) target.Z += BRIDGE_LEPTON_HEIGHT;
        Point2D const from = Coord_To_Pixel_Absolute(building->Center_Coord()) - TacticalPos;
        Point2D const to = Coord_To_Pixel_Absolute(target) - TacticalPos;
        RGBClass const colour = building->House->LaserColor;
        unsigned const own = DSurface::Pack(colour.Red, colour.Green, colour.Blue);
        // Drawn from first to last: the line of entry 0 lies two pixels down, and the house colour
        // follows at one and zero pixels, giving a line two pixels thick. On steep lines these
        // overlap, so the house colour must come last.
        struct Line {
            int Down;
            unsigned Colour;
        } const lines[] = {{2, Plain_Pixel(0)}, {1, own}, {0, own}};
        for (Line const& line : lines) {
            // The positions so far are relative to the view; adding the rectangle's corner makes
            // them surface pixels. Both ends are built anew for each of the three lines.
            Point2D a{from.X + TacticalRect.X, from.Y + TacticalRect.Y + line.Down};
            Point2D b{to.X + TacticalRect.X, to.Y + TacticalRect.Y + line.Down};
            if (Line_In_Bounds(a, b, TacticalRect))
                LogicalSurface->Draw_Masked_Dashed_Line(a, b, line.Colour, RallyPattern, phase, flag);
        }
    }
}

ShapeSet const* Tactical::WaypointMouseShapes = nullptr;

void Tactical::Draw_Waypoints(bool flag) {
    if (Debug_Map || PlayerPtr == nullptr || LogicalSurface == nullptr) return;
    int phase = (Frame ^ 0x7FFFFFFF) % 15;
    // Created after the early returns and kept to the function's end, so the cursor's colours
    // return however the loops below finish.
    CursorColours const kept;
    if (WaypointMouseShapes == nullptr) WaypointMouseShapes = Load_Waypoint_Shapes();
    int const count = MouseClass::Get_Mouse_Frame_Count(WAYPOINT_MOUSE);
    // A count of -1 pins the marker to the start frame. A count of 0 must not reach the remainder,
    // which would divide by zero. Otherwise the animation wraps: with 10 frames, WaypointFrame 23
    // shows start + 3.
    int const frame =
        MouseClass::Get_Mouse_Start_Frame(WAYPOINT_MOUSE) + (count == -1  ? 0
                                                             : count == 0 ? WaypointFrame
                                                                          : WaypointFrame % count);
    // The number's colour scheme depends on the theater; the bounds test leaves null when the list
    // is too short to hold it.
    int const scheme_index = Scen != nullptr && Scen->Theater == 1 ? 12 : 14;
    ColorScheme const* const scheme =
        scheme_index < ColorSchemes.Count() ? ColorSchemes[scheme_index] : nullptr;
    int const current = PlayerPtr->Get_Current_Waypoint_Path();
    int const width = TacticalDimensions.Width, height = TacticalDimensions.Height;
    for (int p = 0; p < 12; ++p) {
        // A path the house never made holds no waypoints; making it would take an object number.
        WaypointPathClass* const path = Find_House_Path(PlayerPtr, p);
        if (path == nullptr || path->Count() == 0) continue;
        // Must come before the line colour is read and before the markers are drawn, since both
        // take their colours from the same cursor drawer.
        DisplayClass::Update_Waypoint_Color(p);
        // The path's lines take its own colours, just set.
        unsigned const line_colour = Mouse_Pixel(3);
        for (int j = 0; j < path->Count(); ++j) {
            WaypointClass* const waypoint = &path->Waypoints[j];
            Point2D const at = Coord_To_Pixel_Absolute(waypoint->Coord) - TacticalPos;
            // The same margins as Coord_To_Pixel, so a marker partly in view is still drawn. A
            // shrouded waypoint is drawn in the pass over the objects, an unshrouded one in the
            // pass under them, hence once per frame.
            if (at.X >= -360 && at.X <= width + 360 && at.Y >= -180 && at.Y <= height + 180 &&
                Map.Is_Shrouded(waypoint->Coord) == flag) {
                if (WaypointMouseShapes != nullptr && MouseDrawer != nullptr)
                    Draw_Shape(*LogicalSurface, *MouseDrawer, WaypointMouseShapes, frame,
                               Point2D{at.X, at.Y - 1}, TacticalRect, ShapeFlags_Type(0x600), nullptr, 0,
                               ZGRADIENT_0, 1000);
                // The number's buffer holds three digits and the end.
                char digits[12];
                // Numbers start at 0 with the path's first waypoint. The digits are copied one by
                // one because the text printer takes 16-bit characters, and the zeroed fourth
                // entry ends the string.
                std::snprintf(digits, sizeof(digits), "%d", j);
                unsigned short text[4] = {};
                for (int i = 0; i < 3 && digits[i] != 0; ++i) text[i] = (unsigned short)digits[i];
                Point2D const number{at.X - 1, at.Y - 26};
                Simple_Text_Print(text, LogicalSurface, &TacticalRect, &number, scheme, 0, 0x109);
            }
            WaypointClass const* const next = path->Get_Next_Waypoint(waypoint);
            // Skips the line alone; the marker of a waypoint with no successor is already drawn.
            if (next == nullptr) continue;
            Point2D const there = Coord_To_Pixel_Absolute(next->Coord) - TacticalPos;
            Point2D a{at.X + TacticalRect.X, at.Y + TacticalRect.Y};
            Point2D b{there.X + TacticalRect.X, there.Y + TacticalRect.Y};
            if (!Line_In_Bounds(a, b, TacticalRect)) continue;
            // The returned phase feeds the next segment, so the dashes run on across the corners
            // of the path instead of starting afresh at each waypoint. Other paths get a solid
            // line and leave the phase alone.
            if (p == current)
                phase = LogicalSurface->Draw_Masked_Dashed_Line(a, b, line_colour, WaypointLinePattern, phase,
                                                                flag);
            else
                LogicalSurface->Draw_Masked_Line(a, b, line_colour, flag);
        }
    }
}

void Tactical::Draw_Radial_Indicators() {
    for (int i = 0; i < CurrentObject.Count(); ++i) {
        ObjectClass* const object = CurrentObject[i];
        TechnoTypeClass const* type = object->Is_Techno_Kind() ? object->Techno_Type_Class() : nullptr;
        // Drawn before the options test below, so the rings of selected objects do not depend on
        // the action lines setting.
        if (type != nullptr && type->HasRadialIndicator) object->Draw_Radial_Indicator(1);
    }
    if (!Options.UnitActionLines) return;
    RGBClass const black(0, 0, 0);
    Coord centre(Map.ZoneCell.X * 256 + 128, Map.ZoneCell.Y * 256 + 128, 0);
    // The height is looked up for a cell on the map alone; elsewhere the rings lie at height 0.
    centre.Z = Map.In_Radar(Map.ZoneCell) ? Map.Get_Height_GL(centre) : 0;
    if (Map.PendingObject == nullptr || Map.PendingObject->What_Am_I() != RTTI_BUILDING) {
#if TV2_EDITION_QM
        if (CurrentSWType < 0 || CurrentSWType >= SuperWeaponTypes.Count() || PlayerPtr == nullptr) return;
        SuperWeaponTypeClass const* const weapon = SuperWeaponTypes[CurrentSWType];
        // Written as a negation so that a range that is not a number is refused along with zero
        // and negative ones.
        if (weapon == nullptr || !(weapon->Range > 0)) return;
        // The pulse moves once per call that gets this far, so its speed follows how often the
        // indicators are drawn, not a clock.
        Step_Pulse(WeaponPulse, WeaponPulseFalling);
        // The cell's centre less 126 leptons is 2 leptons in from its corner on both axes; the
        // height stays the one measured at the centre.
        Coord const aim(centre.X - 126, centre.Y - 126, centre.Z);
        RingStruct rings[RING_LIMIT];
        int const count = Super_Weapon_Rings(weapon->Range, weapon->LineMultiplier, WeaponPulse,
                                             WeaponPulseFalling, rings, RING_LIMIT);
        for (int i = 0; i < count; ++i) {
            // A fresh copy for each ring, because Adjust changes the colour in place and the
            // shades would otherwise add up.
            RGBClass colour = PlayerPtr->LaserColor;
            colour.Adjust(rings[i].Shade, black);
            DrawRadialIndicator(aim, colour, rings[i].Radius, false, true, false, rings[i].Whole);
        }
#endif
        // Leaves for whatever is pending other than a building, which the cast below needs.
        return;
    }
    auto* const pending = static_cast<BuildingClass*>(Map.PendingObject);
    int const range = pending->GetRadialIndicatorRange();
    if (range < 1) return;
    Step_Pulse(Pulse, PulseFalling);
    RGBClass colour = pending->House != nullptr ? pending->House->LaserColor : black;
    colour.Adjust(Pulse, black);
#if TV2_EDITION_QM
    DrawRadialIndicator(centre, colour, float(range), false, true, false, true);
#else
    Draw_Radial_Ellipse(centre, colour, unsigned(range), false, true, false);
#endif
    // The nearest of the player's own buildings of the type within twice the range shows its ring.
    double best = 2.0 * range + 1;
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass const* other = Buildings[i];
        if (other == pending || !other->IsAlive || other->House != PlayerPtr ||
            other->Class != pending->Class)
            continue;
        Coord const at = other->Center_Coord();
        // The building's position is cut to whole cells before subtracting, and the distance is
        // cut as well: offsets of 3 and 4 cells give 5, and so do 4 and 4 (5.66).
        double const dx = Map.ZoneCell.X - at.X / 256, dy = Map.ZoneCell.Y - at.Y / 256;
        int const distance = int(std::sqrt(dx * dx + dy * dy));
        // Tested against twice the range and the best so far; with a range of 5 a building 10
        // cells away can be taken, one 12 away cannot.
        if (distance <= 2 * range && distance < best) best = distance;
    }
    // A second walk is needed because the smallest distance is known only after the first.
    // Buildings tied at that whole distance all show their rings. The distance must be worked out
    // exactly as above for the match to hold.
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* other = Buildings[i];
        if (other == pending || !other->IsAlive || other->House != PlayerPtr ||
            other->Class != pending->Class)
            continue;
        Coord const at = other->Center_Coord();
        double const dx = Map.ZoneCell.X - at.X / 256, dy = Map.ZoneCell.Y - at.Y / 256;
        if (int(std::sqrt(dx * dx + dy * dy)) == int(best)) other->Draw_Radial_Indicator(0);
    }
}

void Tactical::Step_Pulse(int& pulse, bool& falling) {
    // From 90 and rising, the step gives 100 and turns the direction; the next gives 90. Between
    // the ends the direction is left as it was.
    pulse += falling ? -10 : 10;
    if (pulse <= 0 || pulse >= 100) falling = pulse > 99;
}

int Tactical::Super_Weapon_Rings(float range, int multiplier, int pulse, bool falling, RingStruct* out,
                                 int capacity) {
    if (!(range > 0) || capacity < 1) return 0;
    // A multiplier below 1 gives one ring at the full range and also keeps zero out of the
    // division below.
    if (multiplier < 1) {
        out[0] = RingStruct{range, pulse, true};
        return 1;
    }
    int count = 0;
    // Works on copies, so the caller's pulse does not move however many rings are made.
    int shade = pulse;
    int step = falling ? -10 : 10;
    // With range 2 and multiplier 2, j runs from 0 to 4 for radii 0, 0.5, 1, 1.5 and 2. From a
    // rising pulse of 90 the shades are 100, 90, 80, 70 and 60, turning at 100. The capacity drops
    // the outermost rings first.
    for (int j = 0; float(j) <= float(multiplier) * range && count < capacity; ++j) {
        shade += step;
        if (shade < 1) step = 10;
        if (shade > 99) step = -10;
        out[count++] = RingStruct{float(j) / float(multiplier), shade, false};
    }
    return count;
}

int Tactical::Radial_Pulse() {
    return Pulse;
}

int Tactical::Weapon_Pulse() {
    return WeaponPulse;
}

void Tactical::Set_Pulses(int placement, bool placement_falling, int weapon, bool weapon_falling) {
    // The values are stored as given, without a range check; steps of ten between 0 and 100 match
    // what Step_Pulse produces.
    Pulse = placement;
    PulseFalling = placement_falling;
    WeaponPulse = weapon;
    WeaponPulseFalling = weapon_falling;
}

void Tactical::Draw_Rubber_Band() {
    // A start of (0, 0) stands for no band.
    if ((BandStart.X == 0 && BandStart.Y == 0) || LogicalSurface == nullptr) return;
    // The smaller corner and absolute lengths allow a drag in any direction, and the added 1
    // includes both end pixels: from x = 10 back to 4 gives X 4 and width 7.
    TRect<int> const band{std::min(BandStart.X, BandEnd.X), std::min(BandStart.Y, BandEnd.Y),
                          std::abs(BandEnd.X - BandStart.X) + 1, std::abs(BandEnd.Y - BandStart.Y) + 1};
    LogicalSurface->Draw_Rect(TacticalRect, band, int(Plain_Pixel(15)));
}

void Tactical::Add_Buildings_To_Selectable(TRect<int> const& rect) {
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* const building = Buildings[i];
        if (!building->IsAlive || !building->IsOnMap) continue;
        auto const* type = static_cast<BuildingTypeClass const*>(building->Class_Of());
        if (type != nullptr && type->InvisibleInGame) continue;
        // Compared in map pixels, so the view's position is added to the rectangle. The tests let
        // both edges in: X 10 and width 5 accept view pixels 10 to 15.
        Point2D const pixel = Coord_To_Pixel_Absolute(building->Location);
        if (pixel.X < TacticalPos.X + rect.X || pixel.X > TacticalPos.X + rect.X + rect.Width ||
            pixel.Y < TacticalPos.Y + rect.Y || pixel.Y > TacticalPos.Y + rect.Y + rect.Height)
            continue;
        // Turned back into a view pixel, as the record expects. The result is ignored, so once the
        // record is full further buildings are simply left out.
        Add_To_Selectables(building, pixel - TacticalPos);
    }
}
