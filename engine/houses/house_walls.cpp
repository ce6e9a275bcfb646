// The computer player's walls: a ring with gates just outside its base area, walls around a
// building that asks for them; and the selling of a house's wall piece off a cell.
#include <cstdlib>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace {

// Facings 0 north, 2 east, 4 south, 6 west as cell steps.
::Cell Wall_Step_Of(int facing) {
    switch (facing & 7) {
    case 0:
        return ::Cell(0, -1);
    case 2:
        return ::Cell(1, 0);
    case 4:
        return ::Cell(0, 1);
    default:
        return ::Cell(-1, 0);
    }
}

::Cell Wall_Plus(::Cell const& a, ::Cell const& step, int times = 1) {
    // With times above 1 this is the cell that many steps along a side: from (9, 19) with step (1,
    // 0), times 3 gives (12, 19).
    return ::Cell(short(a.X + step.X * times), short(a.Y + step.Y * times));
}

bool Wall_Hard_Land(CellClass const& cell) {
    return cell.Land == LAND_WATER || cell.Land == LAND_ROCK || cell.Land == LAND_ICE;
}

// Buildings and terrain objects count; a unit standing in the cell does not keep a wall from being
// planned there.
bool Wall_Occupied(CellClass const& cell) {
    return cell.Cell_Building() != nullptr || cell.Cell_Terrain() != nullptr;
}

enum class WallGround { USABLE, SOFT, HARD };

// A soft cell (an existing wall, a ramp) passes every test but bareness: it ends a run without
// cutting the wall off.
WallGround Wall_Test_Cell(::Cell const& at, int outward, int level) {
    // The cell and its neighbour one step outward are both tested for land and occupants, so no
    // wall is planned tight against water, rock or a building.
    CellClass const& cell = Map[at];
    CellClass const& out = Map[Wall_Plus(at, Wall_Step_Of(outward))];
    if (Wall_Hard_Land(cell) || Wall_Hard_Land(out)) return WallGround::HARD;
    // Against a base centre at level 4, cells at levels 2 to 6 pass, while 1 and 7 break the run.
    if (std::abs(int(cell.Level) - level) >= 3) return WallGround::HARD;
    if (Wall_Occupied(cell) || Wall_Occupied(out)) return WallGround::HARD;
    if (!Map.In_Local_Radar(at, true)) return WallGround::HARD;
    // Asked last, so an old wall or a ramp that also fails a test above counts as hard.
    if (cell.OverlayTypeIndex != -1 || cell.SlopeIndex != 0) return WallGround::SOFT;
    return WallGround::USABLE;
}

// One side of the ring: Length cells from Start in facing Walk, with Outward pointing away from
// the base. Gate is a building type index, or -1 when the house has no gate for that side.
struct WallRingSide {
    ::Cell Start;
    int Length;
    int Walk;
    int Outward;
    int Gate;
};

int Wall_Type_Index(BuildingTypeClass const* type) {
    return type != nullptr ? type->Fetch_Heap_ID() : -1;
}

BuildingTypeClass const* Wall_First_Of(HouseClass const& house,
                                       TypeList<BuildingTypeClass const*> const& list) {
#if TV2_EDITION_QM
    return house.FirstBuildableFromArray(list);
#else
    return house.Get_First_Ownable(list);
#endif
}

} // namespace

void HouseClass::AI_Build_Wall() {
    if (Rule == nullptr) return;
    int const wall = Wall_Type_Index(Wall_First_Of(*this, Rule->ConcreteWalls));
    // Without a wall type there is nothing to lay, and the area stays where it was.
    if (wall < 0) return;
    int const east_west = Wall_Type_Index(Wall_First_Of(*this, Rule->EWGates));
    int const north_south = Wall_Type_Index(Wall_First_Of(*this, Rule->NSGates));

    TRect<int> const area = Base.Area;
    int const x = area.X;
    int const y = area.Y;
    int const w = area.Width;
    int const h = area.Height;
    // One cell wider all round: an area at (10, 20) of 8 by 6 gives a ring at (9, 19) of 10 by 8.
    Base.WallArea = TRect<int>(x - 1, y - 1, w + 2, h + 2);
    int const level = Map[Base.Center].Level;

    // The two horizontal sides are w + 2 long and own the corners; the vertical ones are only h
    // long, so no corner is planned twice.
    WallRingSide const sides[4] = {
        {::Cell(short(x - 1), short(y - 1)), w + 2, 2, 0, east_west},
        {::Cell(short(x - 1), short(y + h)), w + 2, 2, 4, east_west},
        {::Cell(short(x - 1), short(y)), h, 4, 6, north_south},
        {::Cell(short(x + w), short(y)), h, 4, 2, north_south},
    };

    // Gathered apart so that all the walls enter the node list ahead of the gates.
    std::vector<BaseNodeClass> walls;
    std::vector<BaseNodeClass> gates;
    for (WallRingSide const& side : sides) {
        ::Cell const walk = Wall_Step_Of(side.Walk);
        // A gated run without a gate type for its side is all wall.
        auto lay = [&](::Cell const& first, int n, bool gated) {
            // A gate takes three cells, of which only the first gets a node. A run of 10 gives k =
            // 4: walls at 0 to 3, the gate at 4, walls from 7. With k = -4 neither gate nor gap
            // falls inside the run, and every cell is wall.
            int const k = gated && side.Gate >= 0 ? n / 2 - 1 : -4;
            for (int i = 0; i < n; i++) {
                ::Cell const at = Wall_Plus(first, walk, i);
                if (i == k)
                    gates.push_back(BaseNodeClass(side.Gate, at));
                else if (i < k || i >= k + 3)
                    walls.push_back(BaseNodeClass(wall, at));
            }
        };
        ::Cell first = CELL_NONE;
        int n = 0;
        int soft = 0;
        for (int i = 0; i < side.Length; i++) {
            ::Cell const at = Wall_Plus(side.Start, walk, i);
            WallGround const ground = Wall_Test_Cell(at, side.Outward, level);
            if (ground == WallGround::USABLE) {
                if (n == 0) first = at;
                n++;
                continue;
            }
            // Clean means the run has no soft cell at either end. The count in soft still
            // describes what stood just before the run, since usable cells leave it alone.
            bool const clean = soft == 0 && ground != WallGround::SOFT;
            soft = ground == WallGround::SOFT ? soft + 1 : 0;
            // A clean run needs five cells, room for a gate with a wall on each side, and gets
            // one. A run touching a soft cell is laid at any length, without a gate.
            if (n >= 1 && (n >= 5 || !clean)) lay(first, n, clean);
            n = 0;
        }
        // The end of the side closes the last run, as no failing cell follows to do it.
        if (n >= 5) lay(first, n, true);
    }
    for (BaseNodeClass const& node : walls) Base.Nodes.Add(node);
    for (BaseNodeClass const& node : gates) Base.Nodes.Add(node);
    // The base now includes its ring, so another call plans the next ring outside this one.
    Base.Area = Base.WallArea;
}

// Walls in at most one building per call, the nearest one before index in the node list that still
// needs it, and returns whether it did.
bool HouseClass::Add_Wall_Nodes(int index) {
    int wall = -1;
    if (Rule != nullptr) {
        int const side = Class != nullptr ? Class->Side : -1;
        for (int i = 0; i < Rule->ConcreteWalls.Count(); i++) {
            BuildingTypeClass const* const type = Rule->ConcreteWalls[i];
            // A type with planning side -1 suits any house; a house without a class matches only
            // those.
            if (type != nullptr && (type->AIBasePlanningSide == -1 || type->AIBasePlanningSide == side)) {
                wall = type->Fetch_Heap_ID();
                break;
            }
        }
    }
    if (index <= 0) return false;
    if (index > Base.Nodes.Count()) index = Base.Nodes.Count();
    for (int e = index - 1; e >= 0; e--) {
        BuildingClass const* const building = Base.Get_Building(e);
        if (building == nullptr || building->Class == nullptr || !building->Class->ProtectWithWall) continue;
        // A wall node right after the building's own marks it as done, so later calls move on to
        // earlier buildings.
        if (e + 1 < Base.Nodes.Count() && Base.Nodes[e + 1].Type == wall) continue;
        int const bx = building->Location.X / 256;
        int const by = building->Location.Y / 256;
        int const bw = building->Class->Width();
        int const bh = building->Class->Height(false);
        auto put = [&](int cx, int cy) {
            // Inserting at e + 1 keeps the walls directly behind their building and ahead of later
            // nodes. Each insertion pushes the previous ones back, so the last cell put comes
            // first.
            Base.Nodes.Insert(e + 1, BaseNodeClass(wall, ::Cell(short(cx), short(cy))));
        };
        // A 2 by 3 building gets 4 cells above and below, 6 at the sides and 4 corners, 14 nodes
        // in all.
        for (int c = bx; c < bx + bw; c++) {
            put(c, by - 1);
            put(c, by + bh);
        }
        for (int r = by; r < by + bh; r++) {
            put(bx - 1, r);
            put(bx + bw, r);
        }
        put(bx - 1, by - 1);
        put(bx + bw, by - 1);
        put(bx - 1, by + bh);
        put(bx + bw, by + bh);
        return true;
    }
    return false;
}

// Returns true only when the wall was removed; quiet mutes the sound and changes nothing else.
bool HouseClass::Sell_Wall(Cell const& cell, bool quiet) {
    if (cell == CELL_NONE || !Map.Is_Valid(cell)) return false;
    CellClass& here = Map[cell];
    if (here.OverlayTypeIndex == -1 || here.WallOwner == -1) return false;
    // Only a human player sells walls: a computer house keeps what it planned.
    if (here.WallOwner != ID || !Is_Human_Player()) return false;
    if (here.OverlayTypeIndex < 0 || here.OverlayTypeIndex >= OverlayTypes.Count()) return false;
    OverlayTypeClass const* const overlay = OverlayTypes[here.OverlayTypeIndex];
    if (overlay == nullptr || !overlay->IsWall) return false;
    // The overlay itself does not say whether it may be sold; the first building type that turns
    // into it does.
    BuildingTypeClass const* source = nullptr;
    for (int i = 0; i < BuildingTypes.Count() && source == nullptr; i++) {
        if (BuildingTypes[i] != nullptr && BuildingTypes[i]->ToOverlay == overlay) source = BuildingTypes[i];
    }
    if (source == nullptr || source->Unsellable) return false;

    if (!quiet && this == PlayerPtr && Rule != nullptr)
        VocClass::PlayGlobal(Rule->SellSound, 1.0f, 8192, nullptr);

    // Cleared before the updates below, so that whatever they read from this cell shows it without
    // its wall.
    here.OverlayTypeIndex = -1;
    here.OverlayData = 0;
    here.WallOwner = -1;
    here.Recalc_Attributes(-1);
    here.Wall_Update(false);
    Map.Radar_Background(cell);
    here.BecomeUntargetable();
    Map.Update_Cell_Zone(cell);
    Map.Update_Cell_Subzones(cell);
    return true;
}
