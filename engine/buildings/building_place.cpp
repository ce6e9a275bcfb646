// A building entering the map.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/bound.h"
#include "rules/rules.h"
#include "units/unittype.h"

// Keeps the ground a house reserves around its buildings, and answers whether a building may stand
// on a cell. Reserve_Base_Area sets the owner's bit in the cells around a building, widens the
// house's plan and updates its list of placement cells; Release_Base_Area clears the bits, lets
// neighbouring buildings set theirs again and then updates the list. Both take their rectangle
// from Reserved_Area, so marking and clearing match only while the spacing stays the same. In the
// expansion, ForceCreate puts a building down by first lifting units off its foundation.
CellClass* building_local::Real_Cell(int x, int y) {
    // The range is tested before the casts, because a short would wrap: 65541 would become 5 and
    // name a cell that exists.
    if (x < 0 || y < 0 || x > 0x7FFF || y > 0x7FFF) return nullptr;
    CellClass* const cell = &Map[Cell{short(x), short(y)}];
    // Map hands out one shared spare cell for places outside it, so the address tells whether the
    // cell is real.
    return cell == &MapClass::Invalid_Cell() ? nullptr : cell;
}

namespace {

using building_local::Real_Cell;

// Whether the building keeps a base area: not a yard that goes back to being a gathering vehicle
// (expansion), not a building that counts as a vehicle (base).
bool Keeps_Base_Area(BuildingClass const& building) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr || building.House == nullptr) return false;
#if TV2_EDITION_QM
    if (building.IsStrange()) return false;
    return type->UndeploysInto == nullptr || !type->UndeploysInto->ResourceGatherer;
#else
    return !building.Considered_Vehicle();
#endif
}

// The owner's mask of the cell: -1 when the cell is not the owner's, else one bit for each of
// the eight neighbours that is.
int Owner_Mask(CellClass const& cell, HouseClass const& house) {
    return int(cell.Occupation_Mask(HousesType(house.ID)));
}

// Counted in cells and not held to the map: X and Y may be negative near its edge, so walks over
// it go through Real_Cell.
struct Area {
    int X, Y, Width, Height;
};

// The rules' spacing held to the map's largest side: an area wider than the map reserves nothing
// more, and the walks around it grow with its square.
int Base_Spacing() {
    int const spacing = Rule != nullptr ? Rule->AIBaseSpacing : 0;
    int const side = std::max(Map.MapSize.Width, Map.MapSize.Height);
    int const limit = side > 0 ? side : int(MapClass::MAP_CELL_W);
    // On a map of 80 by 60 a spacing of 500 becomes 80, and a negative one becomes 0. The limit is
    // positive even before the map has a size, so the clamp's bounds are always in order.
    int const used = std::clamp(spacing, 0, limit);
    static int said = 0;
    // The last value complained about is remembered, since this runs for each building reserved or
    // released and would otherwise repeat the message. Starting at 0 hides nothing, because 0 is
    // always within bounds.
    if (used != spacing && said != spacing) {
        said = spacing;
        Say_Bound(RuleINI != nullptr ? Bound_File_Name(*RuleINI) : "the rules", "AI", "AIBaseSpacing",
                  spacing, 0, limit, used, "buildings");
    }
    return used;
}

// The spacing is added on all four sides. A 3 by 2 building at (50, 40) with spacing 4 gets X 46,
// Y 36, width 11 and height 10, so columns 46 to 56 and rows 36 to 45.
Area Reserved_Area(BuildingClass const& building) {
    int const spacing = Base_Spacing();
    Cell const at = building.Get_Cell();
    return {at.X - spacing, at.Y - spacing, building.Class->Width() + 2 * spacing,
            building.Class->Height(false) + 2 * spacing};
}

} // namespace

// With `reserve_only` the bits are set and the plan is widened, but PlacementCells is left alone.
// Release_Base_Area uses this for the neighbours, as it updates the list itself afterwards.
void BuildingClass::Reserve_Base_Area(bool reserve_only) {
    // Each house has one bit of a 32-bit mask, so an ID outside 0 to 31 would make the shift below
    // undefined.
    if (Class == nullptr || House == nullptr || House->ID < 0 || House->ID >= 32) return;
    unsigned const bit = 1u << House->ID;
    Area const area = Reserved_Area(*this);
    for (int y = area.Y; y < area.Y + area.Height; ++y) {
        for (int x = area.X; x < area.X + area.Width; ++x) {
            if (CellClass* cell = Real_Cell(x, y)) cell->BaseAreaHouses |= bit;
        }
    }
    // The plan's rectangle only widens; a corner coordinate of 0 is one not set yet.
    TRect<int>& plan = House->Base.Area;
    // The last row and column are inclusive, hence the - 1 here and the + 1 when the size is
    // rebuilt. A plan at X 30 with width 21 ends at 50; joined with columns 46 to 56 it runs from
    // 30 to 56, width 27.
    int const last_x = area.X + area.Width - 1;
    int const last_y = area.Y + area.Height - 1;
    int min_x = plan.X;
    int min_y = plan.Y;
    int max_x = plan.Width != 0 ? plan.X + plan.Width - 1 : 0;
    int max_y = plan.Height != 0 ? plan.Y + plan.Height - 1 : 0;
    if (min_x == 0 || min_x >= area.X) min_x = area.X;
    if (min_y == 0 || min_y >= area.Y) min_y = area.Y;
    if (max_x == 0 || max_x <= last_x) max_x = last_x;
    if (max_y == 0 || max_y <= last_y) max_y = last_y;
    plan = TRect<int>(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
    if (reserve_only) return;

    // This walk is one cell wider on each side than the area, because cells just outside it have
    // neighbours inside and their masks may change too.
    for (int y = area.Y - 1; y <= area.Y + area.Height; ++y) {
        for (int x = area.X - 1; x <= area.X + area.Width; ++x) {
            CellClass const* const cell = Real_Cell(x, y);
            if (cell == nullptr) continue;
            Cell const place{short(x), short(y)};
            int const mask = Owner_Mask(*cell, *House);
            // A cell with all eight neighbours owned lies inside the base and leaves the list; one
            // with only some of them lies on the edge and is listed once. Masks of 0 and -1 change
            // nothing here, unlike in Release_Base_Area.
            if (mask == 255) {
                House->Base.PlacementCells.Delete(place);
            } else if (mask > 0 && House->Base.PlacementCells.ID(place) == -1) {
                House->Base.PlacementCells.Add(place);
            }
        }
    }
}

// The steps depend on their order: clear this building's bits, restore those the neighbours still
// need, and only then judge the cells by their masks. The plan's rectangle is not made smaller.
void BuildingClass::Release_Base_Area() {
    if (Class == nullptr || House == nullptr || House->ID < 0 || House->ID >= 32) return;
    unsigned const bit = 1u << House->ID;
    Area const area = Reserved_Area(*this);
    for (int y = area.Y; y < area.Y + area.Height; ++y) {
        for (int x = area.X; x < area.X + area.Width; ++x) {
            if (CellClass* cell = Real_Cell(x, y)) cell->BaseAreaHouses &= ~bit;
        }
    }

    // The neighbours' own areas may overlap the one just cleared.
    int const spacing = Base_Spacing();
    Cell const at = Get_Cell();
    // Two areas can overlap when the buildings are up to two spacings apart, so the search reaches
    // at least that far. With spacing 4 and width 3 at X 50 it covers columns 42 to 64.
    int const x0 = at.X - 2 * spacing;
    int const y0 = at.Y - 2 * spacing;
    int const columns = Class->Width() + 5 * spacing;
    int const rows = Class->Height(false) + 5 * spacing;
    DynamicVectorClass<BuildingClass*> done;
    for (int y = y0; y < y0 + rows; ++y) {
        for (int x = x0; x < x0 + columns; ++x) {
            CellClass const* const cell = Real_Cell(x, y);
            BuildingClass* const other = cell != nullptr ? cell->Cell_Building() : nullptr;
            // This building may still be standing on the map and must not reserve again what was
            // just cleared. The `done` list stops a neighbour that covers several cells from being
            // handled once for each.
            if (other == nullptr || other == this || done.ID(other) != -1) continue;
            done.Add(other);
            if (Keeps_Base_Area(*other)) other->Reserve_Base_Area(true);
        }
    }

    for (int y = area.Y - 1; y <= area.Y + area.Height; ++y) {
        for (int x = area.X - 1; x <= area.X + area.Width; ++x) {
            CellClass* const cell = Real_Cell(x, y);
            if (cell == nullptr) continue;
            Cell const place{short(x), short(y)};
            int const mask = Owner_Mask(*cell, *House);
            if (mask == 255) {
                House->Base.PlacementCells.Delete(place);
            } else if (mask <= 0) {
                House->Base.PlacementCells.Delete(place);
                cell->BaseAreaHouses &= ~bit;
            } else if (House->Base.PlacementCells.ID(place) == -1) {
                House->Base.PlacementCells.Add(place);
            }
        }
    }
}

// A yard standing on the map asks only its ground; anything else, and a building still being put
// down, the placement rules of its type.
MoveType BuildingClass::Can_Enter_Cell(CellClass const* cell, FacingType facing, int level,
                                       CellClass const* from, bool check) const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || cell == nullptr)
        return TechnoClass::Can_Enter_Cell(cell, facing, level, from, check);
    bool legal;
    if (type->UndeploysInto == nullptr || IsInLimbo) {
        legal = type->Legal_Placement(cell->CellID, House);
    } else {
        legal = cell->Is_Clear_To_Build(type->SpeedType, type, House);
    }
    // The answer is only yes or no. The facing, level, origin cell and check flag matter solely in
    // the fallback above.
    return legal ? MOVE_OK : MOVE_NO;
}

// The techno is only tested for null; the type decides from the cell and the owner. A result of -1
// also stands for a missing techno or type.
int BuildingClass::Flush_For_Placement(TechnoClass* techno, Cell const& cell) const {
    if (techno == nullptr || Class == nullptr) return -1;
    return Class->Flush_For_Placement(cell, House);
}

// One unfogged foundation cell is enough to keep the whole building out of the fog.
bool BuildingClass::Should_Fog() const {
    if (Class == nullptr) return false;
    Cell const at = Get_Cell();
    // The foundation list has no count; it ends at the entry whose X and Y are both 0x7FFF, so
    // each walk over it tests for that pair.
    for (Cell const* offset = Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        Cell const place{short(at.X + offset->X), short(at.Y + offset->Y)};
        if (!Map[place].Is_Fogged()) return false;
    }
    return true;
}

#if TV2_EDITION_QM
namespace building_place_steps {

Cell Place_Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// The objects moved out of the way go back where they stood; one that no longer fits is deleted.
void Put_Back(DynamicVectorClass<TechnoClass*>& taken) {
    // This relies on Location still holding the spot each object had before its Limbo.
    for (int i = 0; i < taken.Count(); ++i) {
        TechnoClass* const techno = taken[i];
        if (!techno->Unlimbo(techno->Location, DirType{0, 0})) techno->Delete_Me();
    }
    taken.Clear();
}

} // namespace building_place_steps

bool BuildingClass::ForceCreate(Coord& coord, unsigned facing) {
    using namespace building_place_steps;
    if (Class == nullptr) return false;
    Cell const at = Place_Cell_Of(coord);
    DynamicVectorClass<TechnoClass*> taken;
    for (Cell const* offset = Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        CellClass& here = Map[Cell(short(at.X + offset->X), short(at.Y + offset->Y))];
        here.OverlayTypeIndex = -1;
        here.OverlayData = 0;
        // The head of the list is read afresh each round, because Limbo takes the object out of
        // the cell's chain and its next pointer can't be followed afterwards.
        for (ObjectClass* first = here.OccupierPtr; first != nullptr; first = here.OccupierPtr) {
            // Another building, or a tree or the like, keeps its ground.
            if (!first->Is_Techno_Kind() || first->Fetch_RTTI() == RTTI_BUILDING) {
                Put_Back(taken);
                return false;
            }
            TechnoClass* const techno = static_cast<TechnoClass*>(first);
            techno->Limbo();
            if (techno->IsInLimbo) taken.Add(techno);
            // If the same object still heads the cell, Limbo did not remove it and the loop would
            // never end, so the attempt is given up.
            if (here.OccupierPtr == first) {
                Put_Back(taken);
                return false;
            }
        }
    }
    // The packed facing carries the first part of the direction in its low 16 bits and the second
    // in its high 16: 0x0001C000 becomes 0xC000 and 1.
    DirType const dir{static_cast<unsigned short>(facing & 0xFFFF),
                      static_cast<unsigned short>(facing >> 16)};
    if (!Unlimbo(coord, dir)) {
        // The building is gone after this call, so nothing below may use its members; Put_Back
        // works on the local list alone.
        Delete_Me();
        Put_Back(taken);
        return false;
    }
    // The lifted objects are resettled only once the building stands, each near its old place. One
    // that finds no room is deleted, and the building still counts as created.
    for (int i = taken.Count() - 1; i >= 0; --i) {
        TechnoClass* const techno = taken[i];
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        Cell const near = Map.Nearby_Location(
            Place_Cell_Of(techno->Location), type != nullptr ? type->SpeedType : SPEED_FOOT, -1, MZONE_NORMAL,
            false, Point2D{1, 1}, false, false, false, false, CELL_NONE, false, false);
        if (near == CELL_NONE || !techno->Unlimbo(Cell_Centre(near), DirType{0, 0})) techno->Delete_Me();
    }
    return true;
}

// The team logic asks whether anything could still come out beside the building.
bool BuildingClass::HasClearOutlineCell() const {
    if (Class == nullptr) return false;
    Cell const* const list = Class->Occupy_List();
    auto in_foundation = [list](int x, int y) {
        for (Cell const* offset = list; offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset)
            if (offset->X == x && offset->Y == y) return true;
        return false;
    };
    int right = 0;
    int bottom = 0;
    // The largest offsets give the box to search: a 2 by 2 foundation gives 1 and 1, so columns
    // and rows -1 to 2 are walked, 16 cells of which 12 form the ring.
    for (Cell const* offset = list; offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        right = std::max(right, int(offset->X));
        bottom = std::max(bottom, int(offset->Y));
    }
    Cell const at = Get_Cell();
    for (int y = -1; y <= bottom + 1; ++y) {
        for (int x = -1; x <= right + 1; ++x) {
            if (in_foundation(x, y)) continue;
            // Only the ring: a cell next to some foundation cell.
            bool ring = false;
            // Diagonal neighbours count as well. The test matters for foundations that are not
            // full rectangles, where a cell of the box may touch no part of the building.
            for (int dy = -1; dy <= 1 && !ring; ++dy)
                for (int dx = -1; dx <= 1 && !ring; ++dx) ring = in_foundation(x + dx, y + dy);
            if (!ring) continue;
            Cell const place(short(at.X + x), short(at.Y + y));
            if (!Map.In_Radar(place)) continue;
            CellClass const& here = Map[place];
            // Any object at all on the cell rules it out, even one that could move away.
            if (here.OccupierPtr != nullptr) continue;
            if (here.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, -1, false)) return true;
        }
    }
    return false;
}
#endif
