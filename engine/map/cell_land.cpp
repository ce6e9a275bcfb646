// A cell's land type, slope and passability from its tile, its overlay and what stands on it;
// the tile-set tests; the tunnel entrance a cell holds.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "rules/rules.h"

namespace {

// The occupiers' share of the class, walking the ground-level chain: a running firestorm wall or
// a lit laser fence section closes the cell, the first terrain object blocks it wholly or in
// part; -1 leaves the class to the cell's ground.
int Occupier_Passability(CellClass const& cell) {
    // The first deciding object ends the walk. Occupy_Down puts terrain at the head of the chain
    // and adds buildings at its tail, so a tree sharing the cell with a firestorm wall is met
    // first and gives 2 or 5 before the wall could give 6.
    for (ObjectClass const* object = cell.OccupierPtr; object != nullptr; object = object->NextObject) {
        RTTIType const kind = object->Fetch_RTTI();
        if (kind == RTTI_BUILDING) {
            BuildingClass const* building = static_cast<BuildingClass const*>(object);
            BuildingTypeClass const* type = building->Class;
            if (type == nullptr) continue;
            if (type->FirestormWall && building->House != nullptr && building->House->IsFirestormActive)
                return 6;
            // A fence section showing frame 8 or 12 does not close the cell, and the walk goes on
            // past it.
            if (type->LaserFence && building->LaserFenceFrame != 8 && building->LaserFenceFrame != 12)
                return 6;
        } else if (kind == RTTI_TERRAIN) {
            TerrainTypeClass const* type = static_cast<TerrainTypeClass const*>(object->Class_Of());
            // The value 7 has all three position bits set, so the object fills the cell and it
            // counts as 2, like a wall. Any other pattern leaves room and gives 5.
            return (type != nullptr && type->Theater_Occupation_Bits() == 7) ? 2 : 5;
        }
    }
    return -1;
}

using Tiles = IsometricTileTypeClass;

bool In_Set(int tile, int first, int count) {
    return first >= 0 && tile >= first && tile < first + count;
}

// An index outside the list, including the -1 of a cell without overlay, becomes null, so callers
// need to test only the pointer.
OverlayTypeClass const* Overlay_Of(int overlay) {
    return (overlay >= 0 && overlay < OverlayTypes.Count()) ? OverlayTypes[overlay] : nullptr;
}

// Null stands both for an index outside the list and for an empty entry in it.
IsometricTileTypeClass const* Tile_Of(int tile) {
    return Is_Valid_Tile_Type(tile) ? IsometricTileTypes[tile] : nullptr;
}

// The wheels' cost of a land; a land outside the table is no ground to drive on.
float Wheel_Cost(int land) {
    // A cost of zero makes Recalc_Passability close the cell.
    return (land >= 0 && land < LAND_COUNT) ? Ground[land].Cost[SPEED_WHEEL] : 0.0f;
}

bool Is_Dummy(CellClass const& cell) {
    // The invalid cell is one shared object, so it is known by its address. Recalc_Attributes and
    // Mark_Shadows use this test to keep from writing to it.
    return &cell == &MapClass::Invalid_Cell();
}

// Which lands the cliff-back rule turns into rock.
enum CliffBack { CLIFF_ANY, CLIFF_OPEN, CLIFF_CLEAR };

bool Turns_To_Rock(int land, CliffBack kind) {
    switch (kind) {
    case CLIFF_ANY:
        return true;
    case CLIFF_OPEN:
        return land == LAND_CLEAR || land == LAND_WATER || land == LAND_BEACH || land == LAND_ICE;
    case CLIFF_CLEAR:
        return land == LAND_CLEAR;
    }
    return false;
}

// A cell at the foot of a cliff: one of the cells behind it stands four levels higher.
void Cliff_Back(CellClass& cell, CliffBack kind) {
    // Rule value 0, or no rules at all, switches the check off. Of the other values only 2 changes
    // the land. Callers set Land before this call and work out passability after it, since that
    // reads the land left here.
    int const rule = Rule != nullptr ? Rule->CliffBackImpassability : 0;
    if (rule == 0) return;
    static Cell const behind[6] = {Cell(0, -1), Cell(-1, 0), Cell(2, 2),
                                   Cell(1, 1),  Cell(-1, 1), Cell(1, -1)};
    for (Cell const& offset : behind) {
        CellClass const& other = Map[Cell(short(cell.CellID.X + offset.X), short(cell.CellID.Y + offset.Y))];
        // A cell at level 1 needs one of the six at level 5 or more. The first one that is high
        // enough ends the search, even when the land is not of a sort to turn.
        if (other.Level >= cell.Level + 4) {
            if (rule == 2 && Turns_To_Rock(cell.Land, kind)) cell.Land = LAND_ROCK;
            return;
        }
    }
}

// The tunnel sets, each of four tiles facing east, south, west and north.
void Make_Tunnel_Tube(CellClass& cell) {
    static FacingType const facings[4] = {FACING_E, FACING_S, FACING_W, FACING_N};
    // The sets are read afresh on each call because their first tiles are variables; a static
    // table would keep the values of the first call.
    int const sets[4] = {Tiles::Tunnels, Tiles::TrackTunnels, Tiles::DirtTunnels, Tiles::DirtTrackTunnels};
    for (int first : sets) {
        if (In_Set(cell.IsoTileTypeIndex, first, 4)) {
            // The tile's place in its set picks the facing: first + 2 makes a tube that faces
            // west.
            new TubeClass(cell.CellID, facings[cell.IsoTileTypeIndex - first]);
            return;
        }
    }
}

void Make_Tile_Animation(CellClass& cell, IsometricTileTypeClass const& tile) {
    // The flag allows one animation for each cell, however often the attributes are worked out
    // again. TileAttachesTo names one sub-tile, so the other cells of a larger tile do not start
    // it too.
    if ((cell.Flags & CellClass::FLAG_TILE_ANIMATION) != 0 || tile.TileAnim == -1 ||
        tile.TileAttachesTo != cell.SubTileIndex) {
        return;
    }
    // The control file names the animation by number: one the list lacks starts nothing.
    if (tile.TileAnim < 0 || tile.TileAnim >= AnimTypes.Count()) return;
    // The pixel offset is turned into map units and added to the middle of the cell: cell 10 has
    // its middle at 10 * 256 + 128 = 2688.
    Coord const offset = Tactical::Pixel_To_Coord_Absolute(Point2D{tile.TileXOffset, tile.TileYOffset});
    Coord const at(offset.X + cell.CellID.X * 256 + 128, offset.Y + cell.CellID.Y * 256 + 128,
                   offset.Z + LEVEL_LEPTON_H * cell.Level);
    AnimClass* anim = new AnimClass(AnimTypes[tile.TileAnim], at, 0, -1, ShapeFlags_Type(0x1600), 0, false);
    anim->ZAdjust = tile.TileZAdjust;
    anim->UseCellDrawer = true;
    anim->IsCellAnim = true;
    cell.Flags |= CellClass::FLAG_TILE_ANIMATION;
}

void Mark_Shadows(CellClass const& cell, IsometricTileTypeClass const& tile) {
    if (!tile.IsShadowCaster) return;
    Cell const* list = tile.Shadow_Caster_List();
    if (list == nullptr) return;
    for (int i = 0; i < Tiles::OCCUPY_LIST_CELLS; ++i) {
        Cell const offset = list[i];
        // Either the 0x7FFF pair or a zero offset ends the list, and the count bounds the loop
        // where neither comes. The flag is only ever set in this function; a cell that loses its
        // shadow is not cleared here.
        if ((offset.X == 0x7FFF && offset.Y == 0x7FFF) || (offset.X == 0 && offset.Y == 0)) break;
        CellClass& shaded = Map[Cell(short(cell.CellID.X + offset.X), short(cell.CellID.Y + offset.Y))];
        if (!Is_Dummy(shaded)) shaded.Flags |= CellClass::FLAG_SHADOWED;
    }
}

} // namespace

// Every way through, except for the invalid cell, ends in finish, so passability and the zone
// records follow each change. The cases run in order: an overlay that decides the land itself, no
// tile, a sub-tile the tile lacks, and then the ordinary tile.
void CellClass::Recalc_Attributes(int level) {
    if (Is_Dummy(*this)) return;
    int const zone = Map.Get_Cell_Zone_Index(CellID);
    // The zone and subzone records exist from the map's first fresh start.
    auto const finish = [this, zone]() {
        // Passability has to be worked out before it is copied, or the zone record would keep the
        // old class.
        Recalc_Passability();
        if (Map.CellZones != nullptr && zone < Map.CellZoneCount) {
            Map.CellZones[zone].Passability = static_cast<unsigned char>(Passability);
            Map.CellZones[zone].Level = static_cast<unsigned char>(Level);
        }
        if (Map.CellSubzones != nullptr && zone < Map.CellZoneCount) {
            Map.CellSubzones[zone].Level = static_cast<unsigned char>(Level);
        }
    };

    OverlayTypeClass const* overlay = Overlay_Of(OverlayTypeIndex);
    if (overlay != nullptr) Land = overlay->Land;
    // Walls, rails and overlays marked NoUseTileLandType keep their own land. The tile beneath
    // supplies only the slope, and without a tile the old slope stays.
    if (overlay != nullptr && (Land == LAND_WALL || Land == LAND_RAILROAD || overlay->NoUseTileLandType)) {
        if (IsometricTileTypeClass const* tile = Tile_Of(IsoTileTypeIndex))
            SlopeIndex = tile->Ramp_Type(SubTileIndex);
        if (SlopeIndex != 0 && overlay->IsVerdite) {
            OverlayTypeIndex = -1;
            OverlayData = 0;
        }
        Cliff_Back(*this, CLIFF_ANY);
        Fixup_LAT();
        finish();
        return;
    }

    // An index that names no tile is reset first, so the next test covers both a bad index and an
    // empty one.
    if (Tile_Of(IsoTileTypeIndex) == nullptr) IsoTileTypeIndex = ISOTILE_NONE;
    if (IsoTileTypeIndex == ISOTILE_NONE) {
        Land = overlay != nullptr ? overlay->Land : LAND_CLEAR;
        SlopeIndex = 0;
        Cliff_Back(*this, CLIFF_OPEN);
        finish();
        return;
    }

    IsometricTileTypeClass const* tile = Tile_Of(IsoTileTypeIndex);
    bool valid = tile->Is_Tile_Index_Valid(SubTileIndex, false);
    // A sub-tile refused at first gets a second try with the flag set, but only if the cell
    // already had a slope.
    if (!valid && SlopeIndex != 0) valid = tile->Is_Tile_Index_Valid(SubTileIndex, true);
    if (!valid) {
        IsoTileTypeIndex = ISOTILE_NONE;
        SubTileIndex = 0;
        Land = LAND_CLEAR;
        SlopeIndex = 0;
        Cliff_Back(*this, CLIFF_CLEAR);
        finish();
        return;
    }

    // The slope goes in before Fixup_LAT, which picks ramp tiles by it.
    SlopeIndex = static_cast<unsigned char>(tile->Ramp_Type(SubTileIndex));
    Fixup_LAT();
    // Fixup_LAT may have put another tile in the cell. Without fetching it again, the land,
    // height, animation and shadows below would come from the old one.
    if (IsometricTileTypeClass const* chosen = Tile_Of(IsoTileTypeIndex)) tile = chosen;

    LandType const tile_land = tile->Land_Type(SubTileIndex);
    if (overlay == nullptr || Which_Verdite_Type(OverlayTypeIndex) == -1) {
        Land = tile_land;
    } else if (SlopeIndex < 5) {
        // Verdite stays on flat ground and on slopes 1 to 4. An overlay whose own land is clear
        // counts as verdite land here; from slope 5 up the verdite is removed and the tile
        // decides.
        Land = overlay->Land == LAND_CLEAR ? LAND_VERDITE : overlay->Land;
    } else {
        Land = tile_land;
        OverlayTypeIndex = -1;
        OverlayData = 0;
    }

    // A tube is made only while the cell's index points to none, so a cell that has its tube gets
    // no second one when this runs again.
    if (Land == LAND_TUNNEL && (TubeIndex < 0 || TubeIndex >= Tubes.Count())) Make_Tunnel_Tube(*this);
    // A level of -1 keeps the present one, as when an object enters or leaves the cell. The early
    // returns above leave Level alone whatever was passed.
    if (level != -1) Level = static_cast<signed char>(level);
    int width = 0, height = ISO_TILE_PIXEL_H;
    if (tile->Get_Tile_Pixel_Dimensions(SubTileIndex, width, height)) {
        // A tile's extra height is counted in steps of 15 pixels, so a picture 45 pixels taller
        // than a flat tile gives 3.
        TileHeightSteps = static_cast<signed char>((height - ISO_TILE_PIXEL_H) / 15);
    }
    Make_Tile_Animation(*this, *tile);
    Mark_Shadows(*this, *tile);
    Cliff_Back(*this, CLIFF_OPEN);
    finish();
}

// The first rule that fits decides: the map edge, then the overlay, then the land, and the
// occupiers last. Moving a test changes the class of cells that fit more than one.
void CellClass::Recalc_Passability() {
    if (!Map.In_Local_Radar(CellID, true)) {
        Passability = 7;
        return;
    }
    if (OverlayTypeClass const* overlay = Overlay_Of(OverlayTypeIndex)) {
        // This comes before the wall test, so a crushable wall gets 1 and not 2.
        if (overlay->Crushable) {
            Passability = 1;
            return;
        }
        if (overlay->IsWall) {
            Passability = 2;
            return;
        }
        if (Wheel_Cost(overlay->Land) == 0.0f || overlay->IsARock) {
            Passability = 6;
            return;
        }
        // Rubble opens the cell at once; neither the land below nor the occupiers are asked.
        if (overlay->IsRubble) {
            Passability = 0;
            return;
        }
    }
    if (Land == LAND_BEACH) {
        Passability = 3;
        return;
    }
    if (Land == LAND_WATER) {
        Passability = 4;
        return;
    }
    if (Wheel_Cost(Land) <= 0.01f) {
        Passability = 6;
        return;
    }
    if (OccupierPtr != nullptr) {
        // The chain is walked only when the ground itself lets wheels through. Objects on a bridge
        // above are not in this chain and do not count.
        int const occupied = Occupier_Passability(*this);
        if (occupied != -1) {
            Passability = occupied;
            return;
        }
    }
    Passability = 0;
}

#if TV2_EDITION_QM
bool CellClass::Is_Verdite_Land() const {
    return Land == LAND_VERDITE;
}

bool CellClass::Is_Tile_Not_Water() const {
    return !Is_Tile_Water();
}
#endif

// These are the same two sets in which Fixup_LAT swaps plain and smoothed ramps, so the answer
// does not change when a ramp is smoothed.
bool CellClass::Is_Tile_Ramp() const {
    return In_Set(IsoTileTypeIndex, Tiles::RampStart, 20) || In_Set(IsoTileTypeIndex, Tiles::RampSmooth, 12);
}

bool CellClass::Is_Tile_Shore() const {
    return In_Set(IsoTileTypeIndex, Tiles::ShorePieces, 42);
}

bool CellClass::Is_Tile_With_Water() const {
    int const tile = IsoTileTypeIndex;
    return In_Set(tile, Tiles::ShorePieces, 42) || In_Set(tile, Tiles::WaterSet, 14) ||
           In_Set(tile, Tiles::WaterfallEast, 4) || In_Set(tile, Tiles::WaterfallWest, 4) ||
           In_Set(tile, Tiles::WaterfallSouth, 4) || In_Set(tile, Tiles::WaterfallNorth, 4);
}

bool CellClass::Is_Tile_Misc_Pavement() const {
    return In_Set(IsoTileTypeIndex, Tiles::MiscPaveTile, 14);
}

bool CellClass::Is_Tile_Pavement() const {
    return In_Set(IsoTileTypeIndex, Tiles::PaveTile, 16);
}

bool CellClass::Is_Tile_Dirt_Road() const {
    int const tile = IsoTileTypeIndex;
    return In_Set(tile, Tiles::DirtRoadJunction, 11) || In_Set(tile, Tiles::DirtRoadCurve, 24) ||
           In_Set(tile, Tiles::DirtRoadStraight, 66);
}

// This takes the first 15 of the 21 tiles that Fixup_LAT counts as pavement.
bool CellClass::Is_Tile_Paved_Road() const {
    return In_Set(IsoTileTypeIndex, Tiles::PavedRoads, 15);
}

bool CellClass::Is_Tile_Paved_Road_End() const {
    return In_Set(IsoTileTypeIndex, Tiles::PavedRoadEnds, 4);
}

bool CellClass::Is_Tile_Paved_Road_Slope() const {
    return In_Set(IsoTileTypeIndex, Tiles::PavedRoadSlopes, 4);
}

bool CellClass::Is_Tile_Road_Median() const {
    return In_Set(IsoTileTypeIndex, Tiles::Medians, 14);
}

bool CellClass::Is_Tile_Bridge() const {
    return In_Set(IsoTileTypeIndex, Tiles::BridgeSet, 16);
}

bool CellClass::Is_Tile_Train_Bridge() const {
    return In_Set(IsoTileTypeIndex, Tiles::TrainBridgeSet, 16);
}

bool CellClass::Is_Tile_Clear_To_Sand_LAT() const {
    return In_Set(IsoTileTypeIndex, Tiles::ClearToSandLat, 16);
}

bool CellClass::Is_Tile_Clear_To_Green_LAT() const {
    // The comparison with -1 keeps an absent green tile from matching a cell whose own tile index
    // is -1.
    return (Tiles::GreenTile != -1 && IsoTileTypeIndex == Tiles::GreenTile) ||
           In_Set(IsoTileTypeIndex, Tiles::ClearToGreenLat, 16);
}

#if !TV2_EDITION_QM
bool CellClass::Is_Tile_Ice() const {
    if (Tiles::Ice1Set < 0 || Tiles::Ice3Set < 0) return false;
    // The range runs from the first tile of the first ice set to 63 tiles past the start of the
    // third, with everything between them. Both sets must exist for the range to mean anything.
    return IsoTileTypeIndex >= Tiles::Ice1Set && IsoTileTypeIndex <= Tiles::Ice3Set + 63;
}
#endif

bool CellClass::Is_Tile_Destroyable_Cliff() const {
    return In_Set(IsoTileTypeIndex, Tiles::DestroyableCliffs, 2);
}

// Only the first test looks at the sub-tile; for the sets after it, any cell of the tile counts.
bool CellClass::Is_Tile_Cliff() const {
    int const tile = IsoTileTypeIndex;
    // The tile pieces the cliff builder counts, and the cliff-like sets a cell counts besides.
    return MapClass::Is_Tile_Cliff(IsometricTileType(tile), SubTileIndex) ||
           In_Set(tile, Tiles::WaterCaves, 4) || In_Set(tile, Tiles::BridgeSet, 16) ||
           In_Set(tile, Tiles::TrainBridgeSet, 16) || In_Set(tile, Tiles::DestroyableCliffs, 2) ||
           In_Set(tile, Tiles::WaterCliffs, 28);
}

// This asks for tunnel land as well as a valid tube index, while Get_Tunnel returns the tube
// whatever the land is now.
bool CellClass::Has_Tunnel() const {
    return TubeIndex >= 0 && TubeIndex < Tubes.Count() && Land == LAND_TUNNEL;
}

TubeClass* CellClass::Get_Tunnel() const {
    return (TubeIndex >= 0 && TubeIndex < Tubes.Count()) ? Tubes[TubeIndex] : nullptr;
}
