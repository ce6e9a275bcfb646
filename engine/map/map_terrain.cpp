// Changes of the ground during play: a destroyable cliff collapsing into slopes, the resource
// taken from a disc of cells, every smudge wiped from the map, and (base edition) one corner of a
// cell's ground lowered.
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "rmg/smartdeform.h"

void MapClass::Area_Reduce_Verdite(Cell const& centre) {
    for (int dx = -5; dx <= 5; dx++) {
        for (int dy = -5; dy <= 5; dy++) {
            // The whole part of the distance at most 5 is a squared distance below 36.
            if (dx * dx + dy * dy >= 36) continue;
            CellClass& cell = (*this)[Cell(short(centre.X + dx), short(centre.Y + dy))];
            if (&cell == &Invalid_Cell()) continue;
            cell.Reduce_Verdite(1);
        }
    }
}

#if !TV2_EDITION_QM
int MapClass::Deform_Terrain(Cell const& cell, bool force) {
    for (int f = FACING_N; f < FACING_COUNT; f++) {
        if (!In_Radar(::Adjacent_Cell(cell, FacingType(f)))) return 0;
    }
    if (Scen == nullptr) return 0;
    int const corner = Scen->RandomNumber(0, 3);
    return Deform_Cell(cell, -1, force, 1 << corner);
}
#endif

void MapClass::Clear_All_Smudges() {
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        int const type = cell->SmudgeTypeIndex;
        if (type == -1) continue;
        if (type < 0 || type >= SmudgeTypes.Count()) continue;
        SmudgeTypeClass const* smudge = SmudgeTypes[type];
        int const w = smudge->Width;
        int const h = smudge->Height;
        if (h < 1) continue;
        int const n = cell->SmudgeData;
        Cell const origin = w == 0 ? Cell(short(cell->CellID.X - n), cell->CellID.Y)
                                   : Cell(short(cell->CellID.X - n % w), short(cell->CellID.Y - n / w));
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                CellClass& covered = (*this)[Cell(short(origin.X + x), short(origin.Y + y))];
                if (&covered != &Invalid_Cell()) covered.SmudgeTypeIndex = -1;
            }
        }
    }
}

// ---- Cliff collapse. ----

namespace {

struct CliffShape {
    int Row;         // pieces per template row
    int FirstSlope;  // offset in the slope set of the tile laid at the origin
    int SecondSlope; // and of the second one
    Cell SecondAt;   // where the second one's top-left lies from the origin
    Cell FarCorner;  // the far corner of the redrawn area
    int DebrisRows;
    int DebrisColumns;
};

CliffShape const WideCliff = {6, 0, 1, Cell(3, 0), Cell(5, 3), 3, 5};
CliffShape const TallCliff = {4, 3, 2, Cell(0, 3), Cell(3, 5), 5, 3};

char const* const DebrisNames[3] = {"XGRYMED1", "XGRYMED2", "XGRYSML1"};

void Lay_Slope(int offset, Cell const& at) {
    int const tile =
        IsometricTileTypeClass::SlopeSetPieces < 0 ? -1 : IsometricTileTypeClass::SlopeSetPieces + offset;
    if (!Is_Valid_Tile_Type(tile)) return;
    ObjectClass* slope = IsometricTileTypes[tile]->Create_One_Of(nullptr);
    // A laid slope is spent and freed with the frame; one that could not be laid is freed here.
    if (!slope->Unlimbo(Cell_Centre(at, 0), DirType{0, 0})) delete slope;
}

} // namespace

void MapClass::Collapse_Cliff(CellClass* cell) {
    int const first = IsometricTileTypeClass::DestroyableCliffs;
    int const tile = cell->IsoTileTypeIndex;
    if (first < 0 || (tile != first && tile != first + 1) || !Is_Valid_Tile_Type(tile)) return;
    CliffShape const& shape = tile == first ? WideCliff : TallCliff;
    IsometricTileTypeClass* type = IsometricTileTypes[tile];
    int const sub = cell->SubTileIndex;
    Cell const origin(short(cell->CellID.X - sub % shape.Row), short(cell->CellID.Y - sub / shape.Row));

    // Lift the cliff's pieces off the cells that still show them.
    auto* lifted = static_cast<IsometricTileClass*>(type->Create_One_Of(nullptr));
    lifted->Set_Coord(Cell_Centre(origin, 0));
    lifted->IsOnMap = true;
    lifted->IsInLimbo = false;
    lifted->Mark(MARK_UP);
    delete lifted;

    Lay_Slope(shape.FirstSlope, origin);
    Lay_Slope(shape.SecondSlope,
              Cell(short(origin.X + shape.SecondAt.X), short(origin.Y + shape.SecondAt.Y)));
    Zone_Reset();

    // The template's cells that are on view, three times over: subzones cleared and attributes
    // recomputed, then subzones rebuilt, then targets dropped and the radar told.
    auto each_piece = [&](auto&& visit) {
        for (int i = 0; i < type->Height; i++) {
            for (int j = 0; j < type->Width; j++) {
                if (type->Cell_Record(i * type->Width + j) == nullptr) continue;
                Cell const at(short(origin.X + j), short(origin.Y + i));
                if (In_Local_Radar(at, true)) visit(at);
            }
        }
    };
    each_piece([this](Cell const& at) {
        if (CellSubzones != nullptr) CellSubzones[Get_Cell_Zone_Index(at)].Subzone[0] = 0;
        (*this)[at].Recalc_Attributes(-1);
    });
    each_piece([this](Cell const& at) {
        if (CellSubzones != nullptr && CellSubzones[Get_Cell_Zone_Index(at)].Subzone[0] == 0)
            Update_Cell_Subzones(at);
    });
    each_piece([](Cell const& at) {
        CellClass& target = Map[at];
        if (&target != &Invalid_Cell()) target.BecomeUntargetable();
        Map.Radar_Background(at);
    });

    if (TacticalMap != nullptr) {
        Cell const far(short(origin.X + shape.FarCorner.X), short(origin.Y + shape.FarCorner.Y));
        Point2D p1{0, 0}, p2{0, 0};
        TacticalMap->Coord_To_Pixel(Cell_Centre(origin, (*this)[origin].Level * LEVEL_LEPTON_H), p1);
        TacticalMap->Coord_To_Pixel(Cell_Centre(far, (*this)[far].Level * LEVEL_LEPTON_H), p2);
        TacticalMap->Register_Dirty_Area(
            TRect<int>(p1.X - 120, p1.Y - 60, p2.X - p1.X + 240, p2.Y - p1.Y + 120), false);
    }

    if (Scen == nullptr) return;
    AnimTypeClass* debris[3];
    for (int k = 0; k < 3; k++) {
        int const index = AnimTypeClass::From_Name(DebrisNames[k]);
        debris[k] = (index >= 0 && index < AnimTypes.Count()) ? AnimTypes[index] : nullptr;
    }
    for (int row = 0; row < shape.DebrisRows; row++) {
        for (int column = 0; column < shape.DebrisColumns; column++) {
            Cell const at(short(origin.X + column), short(origin.Y + row));
            for (int n = 0; n < 2; n++) {
                int const kind = Scen->RandomNumber(0, 2);
                int const level = (*this)[at].Level;
                int const dx = Scen->RandomNumber(-12, 12);
                int const dy = Scen->RandomNumber(-8, 8);
                int const delay = Scen->RandomNumber(0, 2);
                // A name that is no animation type makes no animation; its draws are made all the same.
                if (debris[kind] == nullptr) continue;
                new AnimClass(debris[kind],
                              Coord(at.X * 256 + 128 + dx, at.Y * 256 + 128 + dy, level * LEVEL_LEPTON_H),
                              delay, 1, ShapeFlags_Type(0x600), 0, false);
            }
        }
    }
}
