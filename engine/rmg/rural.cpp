// Hamlets: a small breadth-first tree of dirt roads from a junction, every open exit closed with
// an end piece reserved before its road grows, and neutral buildings and people around it.
#include "rmg/rural.h"

#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/rmgrand.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Places hamlets by growing dirt roads outward from a junction and then scattering neutral
// buildings and people around it. Each road piece in a table lists its links, the cells and
// facings where a neighbour may join, and lists sorted by facing and link count let the search
// find a piece that fits an open exit. The growth works through a ring of pending nodes, each
// carrying a reserved end piece and, if one was found, a road piece to lay in its place. The
// table's tile numbers must be filled in before any search, and roads go down before buildings,
// and buildings before units.
DirtRoadLink::DirtRoadLink() : Offset(0, 0), Facing(FACING_NONE) {}

DirtRoadLink::DirtRoadLink(Cell const& offset, int facing) : Offset(offset), Facing(FacingType(facing)) {}

// A piece without links fills indices 50, 67, 83 and 100 of the table; no list in RoadTileLibrary
// names those, so the search does not meet them.
DirtRoadTile::DirtRoadTile() : LinkCount(0), Links(), Tile(0) {}

// One link makes an end piece: a road can enter it but not go on.
DirtRoadTile::DirtRoadTile(DirtRoadLink const& a) : LinkCount(1), Links{a}, Tile(0) {}

DirtRoadTile::DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b)
    : LinkCount(2), Links{a, b}, Tile(0) {}

DirtRoadTile::DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b, DirtRoadLink const& c)
    : LinkCount(3), Links{a, b, c}, Tile(0) {}

DirtRoadTile::DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b, DirtRoadLink const& c,
                           DirtRoadLink const& d)
    : LinkCount(4), Links{a, b, c, d}, Tile(0) {}

// An EntryLink of -1 matches no link index, so the first junction grows a road from every one of
// its links.
DirtRoadNode::DirtRoadNode()
    : Tile(DIRT_ROAD_NO_TILE), Origin(0, 0), EndTile(DIRT_ROAD_NO_TILE), EndOrigin(0, 0), EntryLink(-1) {}

namespace {

// The facing comes first, then the link's cell as an offset from the piece's origin.
DirtRoadLink RuralL(int facing, int x, int y) {
    return DirtRoadLink(Cell(short(x), short(y)), facing);
}

} // namespace

// clang-format off
DirtRoadTile DirtRoadTiles[DIRT_ROAD_TILE_COUNT] = {
    // Curves and bends.
    {RuralL(0, 0, 0), RuralL(1, 2, 0)}, {RuralL(0, 0, 0), RuralL(2, 1, 0)}, {RuralL(0, 0, 0), RuralL(3, 1, 1)},
    {RuralL(0, 0, 0), RuralL(5, 1, 0)}, {RuralL(0, 0, 0), RuralL(6, 0, 0)}, {RuralL(0, 1, 0), RuralL(7, 1, 1)},
    {RuralL(1, 1, 0), RuralL(2, 1, 1)}, {RuralL(1, 1, 0), RuralL(3, 1, 1)}, {RuralL(1, 1, 0), RuralL(4, 0, 1)},
    {RuralL(1, 1, 0), RuralL(6, 0, 0)}, {RuralL(1, 2, 0), RuralL(7, 1, 1)}, {RuralL(1, 2, 0), RuralL(0, 0, 0)},
    {RuralL(2, 1, 0), RuralL(3, 1, 2)}, {RuralL(2, 1, 0), RuralL(4, 0, 1)}, {RuralL(2, 1, 0), RuralL(5, 1, 0)},
    {RuralL(2, 1, 0), RuralL(7, 1, 1)}, {RuralL(3, 2, 1), RuralL(4, 0, 1)}, {RuralL(3, 1, 1), RuralL(5, 1, 0)},
    {RuralL(3, 1, 1), RuralL(6, 0, 0)}, {RuralL(4, 1, 1), RuralL(5, 1, 0)}, {RuralL(4, 0, 1), RuralL(6, 0, 0)},
    {RuralL(4, 0, 1), RuralL(7, 1, 1)}, {RuralL(5, 1, 1), RuralL(7, 1, 1)}, {RuralL(6, 0, 1), RuralL(7, 1, 1)},
    // Junctions.
    {RuralL(0, 0, 0), RuralL(2, 1, 0), RuralL(4, 0, 1)},
    {RuralL(2, 1, 0), RuralL(4, 0, 1), RuralL(6, 0, 0)},
    {RuralL(0, 0, 0), RuralL(4, 0, 1), RuralL(6, 0, 0)},
    {RuralL(0, 0, 0), RuralL(2, 1, 0), RuralL(6, 0, 0)},
    {RuralL(0, 0, 0), RuralL(2, 1, 0), RuralL(4, 0, 1), RuralL(6, 0, 0)},
    {RuralL(1, 2, 0), RuralL(3, 2, 2), RuralL(5, 1, 1)},
    {RuralL(7, 1, 1), RuralL(5, 1, 1), RuralL(3, 2, 2)},
    {RuralL(1, 2, 0), RuralL(7, 1, 1), RuralL(5, 1, 1)},
    {RuralL(7, 1, 1), RuralL(1, 2, 0), RuralL(3, 2, 2)},
    {RuralL(3, 2, 2), RuralL(5, 1, 1), RuralL(7, 1, 1), RuralL(1, 2, 0)},
    {RuralL(1, 3, 0), RuralL(2, 3, 2), RuralL(6, 0, 2)},
    // Straights, jogs and end pieces, north-east to south-west.
    {RuralL(1, 3, 0), RuralL(5, 1, 2)}, {RuralL(1, 3, 0), RuralL(5, 1, 2)}, {RuralL(1, 3, 0), RuralL(5, 1, 2)},
    {RuralL(1, 3, 0), RuralL(5, 1, 2)}, {RuralL(1, 2, 0), RuralL(5, 1, 1)}, {RuralL(1, 1, 0), RuralL(5, 1, 0)},
    {RuralL(1, 1, 0), RuralL(5, 1, 0)}, DirtRoadTile(RuralL(5, 1, 2)), DirtRoadTile(RuralL(5, 1, 1)),
    DirtRoadTile(RuralL(5, 1, 1)), DirtRoadTile(RuralL(1, 3, 0)), DirtRoadTile(RuralL(1, 2, 0)),
    DirtRoadTile(RuralL(1, 2, 0)), {RuralL(1, 4, 0), RuralL(5, 1, 1)}, {RuralL(1, 2, 0), RuralL(5, 1, 3)},
    DirtRoadTile(),
    // West to east.
    {RuralL(6, 0, 0), RuralL(2, 3, 0)}, {RuralL(6, 0, 0), RuralL(2, 3, 0)}, {RuralL(6, 0, 0), RuralL(2, 3, 0)},
    {RuralL(6, 0, 0), RuralL(2, 3, 0)}, {RuralL(6, 0, 0), RuralL(2, 2, 0)}, {RuralL(6, 0, 0), RuralL(2, 1, 0)},
    {RuralL(6, 0, 0), RuralL(2, 0, 0)}, {RuralL(6, 0, 0), RuralL(2, 0, 0)}, DirtRoadTile(RuralL(6, 0, 0)),
    DirtRoadTile(RuralL(6, 0, 0)), DirtRoadTile(RuralL(6, 0, 1)), DirtRoadTile(RuralL(2, 2, 0)),
    DirtRoadTile(RuralL(2, 1, 0)), DirtRoadTile(RuralL(2, 1, 0)), {RuralL(6, 0, 0), RuralL(2, 3, 1)},
    {RuralL(6, 0, 1), RuralL(2, 3, 0)}, DirtRoadTile(),
    // North-west to south-east.
    {RuralL(7, 1, 1), RuralL(3, 3, 3)}, {RuralL(7, 1, 1), RuralL(3, 3, 3)}, {RuralL(7, 1, 1), RuralL(3, 3, 3)},
    {RuralL(7, 1, 1), RuralL(3, 3, 3)}, {RuralL(7, 1, 1), RuralL(3, 2, 2)}, {RuralL(7, 1, 1), RuralL(3, 1, 1)},
    {RuralL(7, 1, 1), RuralL(3, 1, 1)}, DirtRoadTile(RuralL(7, 1, 1)), DirtRoadTile(RuralL(7, 1, 1)),
    DirtRoadTile(RuralL(7, 1, 1)), DirtRoadTile(RuralL(3, 3, 3)), DirtRoadTile(RuralL(3, 1, 2)),
    DirtRoadTile(RuralL(3, 2, 2)), {RuralL(7, 1, 1), RuralL(3, 4, 2)}, {RuralL(7, 1, 1), RuralL(3, 2, 4)},
    DirtRoadTile(),
    // North to south.
    {RuralL(0, 0, 0), RuralL(4, 0, 3)}, {RuralL(0, 0, 0), RuralL(4, 0, 3)}, {RuralL(0, 0, 0), RuralL(4, 0, 3)},
    {RuralL(0, 0, 0), RuralL(4, 0, 3)}, {RuralL(0, 0, 0), RuralL(4, 0, 2)}, {RuralL(0, 0, 0), RuralL(4, 0, 1)},
    {RuralL(0, 0, 0), RuralL(4, 0, 0)}, {RuralL(0, 0, 0), RuralL(4, 0, 0)}, DirtRoadTile(RuralL(4, 0, 3)),
    DirtRoadTile(RuralL(4, 0, 2)), DirtRoadTile(RuralL(4, 0, 2)), DirtRoadTile(RuralL(0, 0, 0)),
    DirtRoadTile(RuralL(0, 0, 0)), DirtRoadTile(RuralL(0, 0, 0)), {RuralL(0, 1, 0), RuralL(4, 0, 3)},
    {RuralL(0, 0, 0), RuralL(4, 1, 3)}, DirtRoadTile(),
    // Slopes.
    {RuralL(6, 0, 0), RuralL(2, 0, 0)}, {RuralL(6, 0, 0), RuralL(2, 0, 0)}, {RuralL(0, 0, 0), RuralL(4, 0, 0)},
    {RuralL(0, 0, 0), RuralL(4, 0, 0)}, {RuralL(6, 0, 0), RuralL(2, 0, 0)}, {RuralL(6, 0, 0), RuralL(2, 0, 0)},
    {RuralL(0, 0, 0), RuralL(4, 0, 0)}, {RuralL(0, 0, 0), RuralL(4, 0, 0)},
};

namespace {

// In the names the digit after F is a facing and the last digit a link count: each list holds the
// DirtRoadTiles indices of pieces that have a link with that facing and that many links in all.
// Moving an entry in the table means renumbering these lists. In the two-link lists the curves,
// indices 0 to 23, all stand before position 7, which the search relies on.
int const RuralF0_1[] = {95, 96, 97};
int const RuralF0_2[] = {0, 1, 2, 3, 4, 5, 11, 84, 85, 86, 87, 88, 89, 90, 91, 98, 99};
int const RuralF0_3[] = {24, 26, 27};
int const RuralF0_4[] = {28};
int const RuralF1_1[] = {45, 46, 47};
int const RuralF1_2[] = {0, 6, 7, 8, 9, 10, 11, 35, 36, 37, 38, 39, 40, 41, 48, 49};
int const RuralF1_3[] = {29, 31, 32, 34};
int const RuralF1_4[] = {33};
int const RuralF2_1[] = {62, 63, 64};
int const RuralF2_2[] = {1, 6, 12, 13, 14, 15, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66};
int const RuralF2_3[] = {24, 25, 27, 34};
int const RuralF2_4[] = {28};
int const RuralF3_1[] = {78, 79, 80};
int const RuralF3_2[] = {2, 7, 12, 16, 17, 18, 68, 69, 70, 71, 72, 73, 74, 81, 82};
int const RuralF3_3[] = {29, 30, 32};
int const RuralF3_4[] = {33};
int const RuralF4_1[] = {92, 93, 94};
int const RuralF4_2[] = {8, 13, 16, 19, 20, 21, 84, 85, 86, 87, 88, 89, 90, 91, 98, 99};
int const RuralF4_3[] = {24, 25, 26};
int const RuralF4_4[] = {28};
int const RuralF5_1[] = {42, 43, 44};
int const RuralF5_2[] = {3, 14, 17, 19, 22, 35, 36, 37, 38, 39, 40, 41, 48, 49};
int const RuralF5_3[] = {29, 30, 31};
int const RuralF5_4[] = {33};
int const RuralF6_1[] = {59, 60, 61};
int const RuralF6_2[] = {4, 9, 18, 20, 23, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66};
int const RuralF6_3[] = {25, 26, 27, 34};
int const RuralF6_4[] = {28};
int const RuralF7_1[] = {75, 76, 77};
int const RuralF7_2[] = {5, 10, 15, 21, 22, 23, 68, 69, 70, 71, 72, 73, 74, 81, 82};
int const RuralF7_3[] = {30, 31, 32};
int const RuralF7_4[] = {33};

} // namespace

#define RURAL_ROW(f) {RuralF##f##_1, RuralF##f##_2, RuralF##f##_3, RuralF##f##_4}
// The counts come from the arrays themselves, so a list can grow or shrink without a second edit;
// the two-link list for facing 0 gives 17.
#define RURAL_COUNTS(f)                                                                                      \
    {int(sizeof RuralF##f##_1 / sizeof(int)), int(sizeof RuralF##f##_2 / sizeof(int)),                       \
     int(sizeof RuralF##f##_3 / sizeof(int)), int(sizeof RuralF##f##_4 / sizeof(int))}
// Indexed by facing and then by link count less one, as is RoadTileCounts.
int const* const RoadTileLibrary[8][4] = {RURAL_ROW(0), RURAL_ROW(1), RURAL_ROW(2), RURAL_ROW(3),
                                          RURAL_ROW(4), RURAL_ROW(5), RURAL_ROW(6), RURAL_ROW(7)};
int const RoadTileCounts[8][4] = {RURAL_COUNTS(0), RURAL_COUNTS(1), RURAL_COUNTS(2), RURAL_COUNTS(3),
                                  RURAL_COUNTS(4), RURAL_COUNTS(5), RURAL_COUNTS(6), RURAL_COUNTS(7)};
#undef RURAL_ROW
#undef RURAL_COUNTS
// clang-format on

int Dirt_Road_Tile_Index(IsometricTileType tile) {
    // Reverses the numbering that Init_Dirt_Roads assigns: the curve base plus 24 gives 24, the
    // slope base plus 2 gives 103. Any other tile gives 0, which is also the index of the first
    // curve.
    int const curve = IsometricTileTypeClass::DirtRoadCurve;
    int const slopes = IsometricTileTypeClass::DirtRoadSlopes;
    if (tile >= curve && tile < curve + 101) return tile - curve;
    if (tile >= slopes && tile < slopes + 8) return tile - slopes + 101;
    return 0;
}

// The table is built with every Tile at 0, because the tile set bases are variables read at run
// time. Generate_Rural_Areas calls this first so that the table follows their current values.
void Init_Dirt_Roads() {
    for (int i = 0; i < 101; i++) DirtRoadTiles[i].Tile = IsometricTileTypeClass::DirtRoadCurve + i;
    for (int i = 0; i < 8; i++) DirtRoadTiles[101 + i].Tile = IsometricTileTypeClass::DirtRoadSlopes + i;
}

namespace {

Cell Rural_Plus(Cell const& a, Cell const& b) {
    return Cell(short(a.X + b.X), short(a.Y + b.Y));
}

Cell Rural_Minus(Cell const& a, Cell const& b) {
    return Cell(short(a.X - b.X), short(a.Y - b.Y));
}

// The hamlet's owner, or null with one word on the error stream.
HouseClass* Rural_Neutral_House() {
    // A negative index means the name is unknown, so it must not reach House_From_HousesType.
    // Callers get null and leave the hamlet without buildings or units, though its roads stay.
    int const country = HouseTypeClass::From_Name("Neutral");
    HouseClass* house = country >= 0 ? House_From_HousesType(HousesType(country)) : nullptr;
    if (house == nullptr) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "rmg: no \"Neutral\" house; a hamlet stays empty\n");
        }
    }
    return house;
}

// The ring lives in one pass only; static so that a deep tree costs no stack.
DirtRoadNode RuralRing[DIRT_ROAD_RING_SIZE];

} // namespace

// Looks for a piece that can be placed with a link of the given facing lying exactly on cell, with
// at most "most" links. On success exit is the index of that link, which the caller keeps as
// EntryLink; on failure the outputs hold no tile, a zero origin and -1.
bool MapGeneratorClass::Find_Dirt_Road_Tile(FacingType facing, Cell const& cell, int most,
                                            IsometricTileType& tile, Cell& origin, int& exit) {
    tile = DIRT_ROAD_NO_TILE;
    origin = Cell(0, 0);
    exit = -1;
    // The facing indexes the library, so FACING_NONE and other values outside 0 to 7 must stop
    // here.
    if (facing < 0 || facing >= 8) return false;
    // More exits than four name no list.
    int const last = most < 1 ? 1 : (most > 4 ? 4 : most);
    int first = 1;
    // Draws are repeated until one falls in range. With a limit of 4, values from 2 up to 3 give
    // two links and come up about 95 times in 100, values from 3 up to 4 give three, and four
    // needs exactly 4.0. With a limit of 1 nothing is drawn.
    if (last >= 2) {
        for (;;) {
            double const value = 2.0 + 0.5 * RMGGaussian();
            if (value >= 2.0 && value <= double(last)) {
                first = int(value);
                break;
            }
        }
    }
    int count = first;
    do {
        int const* list = RoadTileLibrary[facing][count - 1];
        int const m = RoadTileCounts[facing][count - 1];
        int start;
        // Seven times in ten the start skips the first seven entries and so the curves, which
        // favours straight runs. A curve can still be reached when the scan wraps round.
        if (count == 2 && Random_Fraction() < 0.7)
            start = int(Pick_Random_UInt(7, unsigned(m - 1)));
        else
            start = int(Pick_Random_UInt(0, unsigned(m - 1)));
        // Begins at the random start and wraps, so each entry is tried once before the next link
        // count.
        for (int j = 0; j < m; j++) {
            DirtRoadTile const& entry = DirtRoadTiles[list[(start + j) % m]];
            // Finds the link that will meet the open exit.
            int w = 0;
            while (w < entry.LinkCount && entry.Links[w].Facing != facing) w++;
            if (w == entry.LinkCount) continue;
            // Shifts the piece so that this link falls on cell: with a link offset of 1,2 and cell
            // 40,40 the origin is 39,38.
            Cell const at = Rural_Minus(cell, entry.Links[w].Offset);
            if (RandomMapGen.Can_Place_Tile(entry.Tile, at, true, true)) {
                tile = entry.Tile;
                origin = at;
                exit = w;
                return true;
            }
        }
        // Cycles through the link counts: starting from 2 with a limit of 4 the order is 2, 3, 4,
        // 1, so an end piece is the last resort there. With a limit of 1 the single pass ends at
        // once.
        count = count % last + 1;
    } while (count != first);
    return false;
}

// Grows the tree breadth-first from a junction at start. Every child enters the ring with a
// reserved end piece, so an exit can be closed whenever growth fails or stops. Returns false if no
// junction fits or nothing grew from it.
bool MapGeneratorClass::Generate_Rural_Roads(Cell const& start) {
    // The ring is static and still holds the previous hamlet's nodes.
    for (DirtRoadNode& node : RuralRing) node = DirtRoadNode();

    // A random first choice, then the rest in turn, so all 11 junction tiles are tried before
    // giving up.
    int const k = int(Pick_Random_UInt(0, 10));
    IsometricTileType junction = DIRT_ROAD_NO_TILE;
    for (int i = 0; i < 11; i++) {
        IsometricTileType const tile = IsometricTileTypeClass::DirtRoadJunction + (k + i) % 11;
        if (Can_Place_Tile(tile, start, false, false)) {
            junction = tile;
            break;
        }
    }
    if (junction == DIRT_ROAD_NO_TILE) return false;

    int head = 0;
    int count = 1;
    RuralRing[0].Tile = junction;
    RuralRing[0].Origin = start;
    RuralRing[0].EndOrigin = start;
    int processed = 0;
    while (count > 0) {
        DirtRoadNode const node = RuralRing[head];
        // No road piece fitted this exit when its parent was laid, so the end piece reserved for
        // it is now placed for good.
        if (node.Tile == DIRT_ROAD_NO_TILE) {
            if (node.EndTile != DIRT_ROAD_NO_TILE) Place_Tile(node.EndTile, node.EndOrigin, -1, -1);
        } else {
            // The reservation must be lifted first, since the end piece and the road piece join
            // the parent at the same cell.
            if (node.EndTile != DIRT_ROAD_NO_TILE) Mark_Tile(node.EndTile, node.EndOrigin, false);
            Place_Tile(node.Tile, node.Origin, -1, -1);
            DirtRoadTile const& piece = DirtRoadTiles[Dirt_Road_Tile_Index(node.Tile)];
            // A piece with one link has only the link it was entered by, so there is nothing to
            // extend.
            if (piece.LinkCount >= 2) {
                DirtRoadNode children[4];
                int made = 0;
                bool whole = true;
                for (int l = 0; l < piece.LinkCount && whole; l++) {
                    // This link already meets the parent; growing from it would lead back into the
                    // road just laid.
                    if (l == node.EntryLink) continue;
                    DirtRoadLink const& link = piece.Links[l];
                    // The cell a neighbour's link must occupy: the link's own cell, moved one cell
                    // along its facing.
                    Cell const beyond =
                        Rural_Plus(Rural_Plus(node.Origin, link.Offset), AdjacentCell[link.Facing]);
                    // Flipping bit 2 turns a facing to its opposite: 1 becomes 5 and 6 becomes 2.
                    FacingType const back = FacingType(link.Facing ^ 4);
                    DirtRoadNode child;
                    int unused;
                    // An exit that cannot even take an end piece would stay open, so the whole
                    // piece is withdrawn: its tile is removed, the reservations made for its
                    // earlier exits are released, and its own end piece goes down instead. The
                    // first junction has no end piece and just disappears.
                    if (!Find_Dirt_Road_Tile(back, beyond, 1, child.EndTile, child.EndOrigin, unused)) {
                        Remove_Tile(node.Tile, node.Origin);
                        for (int c = 0; c < made; c++) {
                            if (children[c].Tile != DIRT_ROAD_NO_TILE)
                                Mark_Tile(children[c].Tile, children[c].Origin, false);
                            Mark_Tile(children[c].EndTile, children[c].EndOrigin, false);
                        }
                        if (node.EndTile != DIRT_ROAD_NO_TILE)
                            Place_Tile(node.EndTile, node.EndOrigin, -1, -1);
                        whole = false;
                        break;
                    }
                    // The road piece is looked for before the end piece is marked, because both
                    // want the same joining cell and the mark could stand in the way. Both are
                    // then marked to keep the space from the pieces sought after them.
                    if (Find_Dirt_Road_Tile(back, beyond, 4, child.Tile, child.Origin, child.EntryLink))
                        Mark_Tile(child.Tile, child.Origin, true);
                    Mark_Tile(child.EndTile, child.EndOrigin, true);
                    children[made++] = child;
                }
                // Children are queued only once every exit has its end piece, so a withdrawn piece
                // leaves no nodes behind.
                if (whole) {
                    for (int c = 0; c < made; c++) {
                        if (count >= DIRT_ROAD_RING_SIZE) break;
                        RuralRing[(head + count) % DIRT_ROAD_RING_SIZE] = children[c];
                        count++;
                    }
                }
            }
        }
        head = (head + 1) % DIRT_ROAD_RING_SIZE;
        processed++;
        count--;
        // Stops while there is still room: a node taken with SIZE - 5 in the ring can add four
        // children at most, which makes SIZE - 1, so the check before the push is only a backstop.
        if (count >= DIRT_ROAD_RING_SIZE - 4) break;
    }
    // Nodes still waiting after the early stop get their end pieces, so their exits are closed
    // too. If the ring ran empty, count is 0 and this does nothing.
    for (int i = 0; i < count; i++) {
        DirtRoadNode const& node = RuralRing[(head + i) % DIRT_ROAD_RING_SIZE];
        if (node.EndTile != DIRT_ROAD_NO_TILE) Place_Tile(node.EndTile, node.EndOrigin, -1, -1);
    }
    // A junction alone, or one that was withdrawn, counts as one processed node and is no hamlet.
    return processed > 1;
}

// Checks a window of 14 by 14 cells that reaches one cell further to the low side: around 50,50 it
// covers 43 to 56 on both axes.
bool MapGeneratorClass::Is_Area_Cliff_Free(Cell const& cell) {
    for (int dx = -7; dx <= 6; dx++) {
        for (int dy = -7; dy <= 6; dy++) {
            if (Map[Cell(short(cell.X + dx), short(cell.Y + dy))].Is_Tile_Cliff()) return false;
        }
    }
    return true;
}

void MapGeneratorClass::Generate_Rural_Areas() {
    Init_Dirt_Roads();
    // An UrbanPresence of 0 gives 0.98 and so no hamlet, 1 gives 2.98 and so two, 2 gives 4.98 and
    // so four.
    int const target = int((Settings.UrbanPresence + 0.49) * 2);
    int made = 0;
    // Ten sites at most are tried, so a crowded map may end up with fewer hamlets than the target.
    for (int attempt = 0; attempt < 10 && made < target; attempt++) {
        Cell at = MapRegionClass::Pick_Random_Clear_Map_Cell();
        bool taken = false;
        for (int candidate = 0; candidate < 19; candidate++) {
            MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(at);
            // A cell without a region record counts as free.
            bool const free = record == nullptr || !record->IsInviolate;
            // The rectangle runs from 4 cells below the candidate to 3 above it on each axis.
            if (free && Can_Place_Paved_Road(TRect<int>(at.X - 4, at.Y - 4, 8, 8), false, false) &&
                Map.In_Local_Radar(at, true)) {
                taken = true;
                break;
            }
            at = MapRegionClass::Pick_Random_Clear_Map_Cell();
        }
        if (!taken) continue;
        // The order matters: the building test looks for clear, unoccupied ground and so must see
        // the finished roads, and units avoid what the buildings occupy.
        if (Generate_Rural_Roads(at)) {
            Generate_Rural_Buildings(at);
            Generate_Rural_Units(at);
            made++;
        }
    }
}

namespace {

// The order is used by index: Generate_Rural_Buildings starts its draw at 15, the first CA name,
// when the theater is 0.
char const* const RuralBuildingNames[36] = {
    "ABAN01", "ABAN02", "ABAN03", "ABAN04", "ABAN05", "ABAN06", "ABAN07", "ABAN08", "ABAN09",
    "ABAN10", "ABAN11", "ABAN12", "ABAN13", "ABAN14", "ABAN15", "CA0001", "CA0002", "CA0003",
    "CA0004", "CA0005", "CA0006", "CA0007", "CA0008", "CA0009", "CA0010", "CA0011", "CA0012",
    "CA0013", "CA0014", "CA0015", "CA0016", "CA0017", "CA0018", "CA0019", "CA0020", "CA0021"};

// The first three are infantry types and the last three unit types; Generate_Rural_Units splits
// them at index 2.
char const* const RuralUnitNames[6] = {"CIV1", "CIV2", "CIV3", "PICK", "WINI", "CAR"};

// Every cell of the foundation must be inside the local radar, empty, clear, not rock, and on the
// given level, so a building does not straddle a slope. The occupy list ends at CELL_LIST_END.
bool Rural_Foundation_Fits(BuildingTypeClass const& type, Cell const& at, int level) {
    for (Cell const* offset = type.Occupy_List(true); *offset != CELL_LIST_END; offset++) {
        Cell const cell = Rural_Plus(at, *offset);
        if (!Map.In_Local_Radar(cell, true)) return false;
        CellClass const& here = Map[cell];
        if (here.OccupierPtr != nullptr || !here.Is_Tile_Clear() || here.Level != level ||
            here.Land == LAND_ROCK)
            return false;
    }
    return true;
}

// A cell is 256 units wide, so 128 reaches its middle: cell 10,20 gives 2688,5248.
Coord Rural_Centre(Cell const& cell) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

} // namespace

// Tries to set 8 to 12 different buildings on the level of the centre cell, giving up after twice
// as many attempts.
void MapGeneratorClass::Generate_Rural_Buildings(Cell const& centre) {
    int const wanted = int(Pick_Random_UInt(8, 12));
    int const level = Map[centre].Level;
    DynamicVectorClass<char const*> names;
    names.Set_Growth_Step(10);
    for (char const* name : RuralBuildingNames) names.Add(name);
    // The last valid index in names; it must shrink with each deletion. At most 12 of the 21 names
    // from index 15 up are used, so the range stays in order even with the higher low.
    int high = 35;
    int const low = Settings.Theater == 0 ? 15 : 0;
    HouseClass* house = Rural_Neutral_House();
    if (house == nullptr) return;
    int placed = 0;
    for (int attempt = 0; placed < wanted && attempt < 2 * wanted; attempt++) {
        int const i = int(Pick_Random_UInt(unsigned(low), unsigned(high)));
        int const type = BuildingTypeClass::From_Name(names[i]);
        // A name without a type costs an attempt but stays in the list.
        if (type < 0) continue;
        BuildingClass* building = new BuildingClass(BuildingTypes[type], house);
        bool stands = false;
        // Up to 60 random spots within 7 cells of the centre on each axis.
        for (int t = 0; t < 60 && !stands; t++) {
            int const dx = int(Pick_Random_UInt(0, 14));
            int const dy = int(Pick_Random_UInt(0, 14));
            Cell const at(short(centre.X + dx - 7), short(centre.Y + dy - 7));
            if (!Rural_Foundation_Fits(*BuildingTypes[type], at, level)) continue;
            stands = building->Unlimbo(Rural_Centre(at), DirType{0, 0});
        }
        // A building that found no place is still owned here and must be deleted.
        if (!stands) {
            delete building;
            continue;
        }
        // Taking the name out keeps a building from appearing twice in one hamlet. The list is
        // local, so the next hamlet starts with all of them.
        names.Delete_Index(i);
        high--;
        placed++;
    }
}

// Places 1 to 4 people or vehicles with the same limit of two attempts for each one wanted. Types
// are not removed after use, so one may appear several times.
void MapGeneratorClass::Generate_Rural_Units(Cell const& centre) {
    int const wanted = int(Pick_Random_UInt(1, 4));
    HouseClass* house = Rural_Neutral_House();
    if (house == nullptr) return;
    int placed = 0;
    for (int attempt = 0; placed < wanted && attempt < 2 * wanted; attempt++) {
        int const t = int(Pick_Random_UInt(0, 5));
        TechnoClass* object = nullptr;
        int strength = 0;
        if (t <= 2) {
            int const type = InfantryTypeClass::From_Name(RuralUnitNames[t]);
            if (type < 0) continue;
            object = new InfantryClass(InfantryTypes[type], house);
            strength = InfantryTypes[type]->Strength;
        } else {
            int const type = UnitTypeClass::From_Name(RuralUnitNames[t]);
            if (type < 0) continue;
            object = new UnitClass(UnitTypes[type], house);
            strength = UnitTypes[type]->Strength;
        }
        bool stands = false;
        for (int tries = 0; tries < 60 && !stands; tries++) {
            int const dx = int(Pick_Random_UInt(0, 16));
            int const dy = int(Pick_Random_UInt(0, 16));
            Cell const at(short(centre.X + dx - 8), short(centre.Y + dy - 8));
            // Unlike the buildings, units are not held to clear ground or to one level here, so
            // this test does not keep them off the roads; Unlimbo may still refuse the spot.
            if (!Map.In_Local_Radar(at, true) || Map[at].OccupierPtr != nullptr) continue;
            int const facing = int(Pick_Random_UInt(0, 7));
            // Eight facings spread over 256 directions: facing 3 becomes 96 and facing 7 becomes
            // 224.
            if (!object->Unlimbo(Rural_Centre(at), DirType::From_Dir256(Dir256(facing * 32)))) continue;
            // Both strength values are set to the type's full strength together, so that they
            // agree from the start.
            object->Strength = strength;
            object->PredictedStrength = strength;
            object->Mark(MARK_CHANGE);
            stands = true;
        }
        // An object that never left limbo belongs to this loop alone and is freed, and the attempt
        // does not count toward the number wanted.
        if (!stands) delete object;
        placed += stands ? 1 : 0;
    }
}
