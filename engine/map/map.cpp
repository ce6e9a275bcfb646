// The map layer: the cell table and its geometry, the map's lifecycle, and the packed ground
// sections of map files.
#include "map/map.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/mouse.h"
#include "files/callback.h"
#include "files/ini.h"
#include "files/lcw.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/object.h"
#include "rmg/mapgen.h"
#include "techno/techno.h"
#include "triggers/tag.h"

namespace {

// Steps of the map's set-up whose subsystems are not built yet say so once each.
void Not_Built(bool& said, char const* name) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "map: %s not built yet\n", name);
}

int Floor_Half(int v) {
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

// One cell constructed again in place: what the old state owned is released first. The dummy
// cell is no part of the game and no save holds it: it draws an identity as every cell does (the
// counter moves as before) but keeps none, else a loaded game names it by the counter of the
// game that ran before the load and checks otherwise than the one it was saved from.
void Reinitialise(CellClass* cell) {
    cell->~CellClass();
    ::new (static_cast<void*>(cell)) CellClass();
    if (cell == &InvalidCell) cell->ID = 0;
}

} // namespace

// ---- Globals of the map files. ----

namespace {

constexpr Cell Ring_Cell(int x, int y) {
    return Cell(static_cast<short>(x), static_cast<short>(y));
}

struct SpreadTables {
    Cell Radius[MapClass::RADIUS_COUNT];
    Cell Occlusion[MapClass::OCCLUSION_COUNT];
};

constexpr int Sign(int v) {
    return (v > 0) - (v < 0);
}

constexpr int Abs(int v) {
    return v < 0 ? -v : v;
}

// Rings 2 to 10 hold the cells whose octagonal distance, max + min / 2 rounded with halves going
// down, is the ring's number; ring 11 is the game's own list, which holds (+-2, +-11) and
// (+-3, +-11) in place of (+-2, +-10) and (+-3, +-10): those two pairs appear nowhere.
constexpr SpreadTables Build_Spread_Tables() {
    SpreadTables t{};
    int n = 0;
    t.Radius[n++] = Ring_Cell(0, 0);
    constexpr int ring1[8][2] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (auto const& c : ring1) t.Radius[n++] = Ring_Cell(c[0], c[1]);
    for (int r = 2; r <= 10; ++r) {
        for (int y = -r - 1; y <= r + 1; ++y) {
            for (int x = -r - 1; x <= r + 1; ++x) {
                int a = Abs(x), b = Abs(y);
                int d = 2 * (a > b ? a : b) + (a < b ? a : b);
                if (2 * r - 1 < d && d <= 2 * r + 1) t.Radius[n++] = Ring_Cell(x, y);
            }
        }
    }
    t.Radius[n++] = Ring_Cell(0, 11);
    t.Radius[n++] = Ring_Cell(0, -11);
    constexpr int quads[14][2] = {{1, 11}, {2, 11}, {3, 11}, {4, 9}, {5, 9},  {6, 8},  {7, 8},
                                  {8, 7},  {8, 6},  {9, 5},  {9, 4}, {10, 3}, {10, 2}, {11, 1}};
    for (auto const& q : quads) {
        t.Radius[n++] = Ring_Cell(-q[0], q[1]);
        t.Radius[n++] = Ring_Cell(q[0], q[1]);
        t.Radius[n++] = Ring_Cell(-q[0], -q[1]);
        t.Radius[n++] = Ring_Cell(q[0], -q[1]);
    }
    t.Radius[n++] = Ring_Cell(11, 0);
    t.Radius[n++] = Ring_Cell(-11, 0);
    for (int i = 0; i < MapClass::OCCLUSION_COUNT; ++i) {
        int x = t.Radius[i].X, y = t.Radius[i].Y;
        int a = Abs(x), b = Abs(y);
        int lo = a < b ? a : b, hi = a > b ? a : b;
        if (x == 0 && y == 0) {
            t.Occlusion[i] = Ring_Cell(0, 0);
        } else if (2 * lo < hi) {
            t.Occlusion[i] = a > b ? Ring_Cell(-Sign(x), 0) : Ring_Cell(0, -Sign(y));
        } else {
            t.Occlusion[i] = Ring_Cell(-Sign(x), -Sign(y));
        }
    }
    return t;
}

constexpr SpreadTables Spread = Build_Spread_Tables();

} // namespace

Cell const (&MapClass::RadiusOffset)[MapClass::RADIUS_COUNT] = Spread.Radius;
int const MapClass::RadiusCount[12] = {1, 9, 21, 37, 61, 89, 121, 161, 205, 253, 309, 369};
Cell const (&MapClass::OcclusionOffset)[MapClass::OCCLUSION_COUNT] = Spread.Occlusion;
#if TV2_EDITION_QM
namespace Unsorted {
Cell const (&CellSpreadTable)[MapClass::RADIUS_COUNT] = Spread.Radius;
}
#endif

CellClass InvalidCell;
CellClass& BlubCell = InvalidCell;

Cell const CliffVariantOffsets[40] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                      {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                      {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                                      {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0},
                                      {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
Cell const ShorePieceOffsets[42] = {
    {0, -1},  {0, -1},  {0, -1}, {0, -1}, {0, -2}, {-1, -2}, {-1, -1}, {-1, -1}, {-1, 0}, {-1, 0}, {-1, 0},
    {-1, 0},  {-2, -1}, {-2, 0}, {-1, 0}, {-1, 0}, {0, 0},   {0, 0},   {0, 0},   {0, 0},  {0, 0},  {-1, 0},
    {0, 0},   {0, 0},   {0, 0},  {0, 0},  {0, 0},  {0, 0},   {0, -1},  {0, 0},   {0, -1}, {0, -1}, {-1, -1},
    {-1, -1}, {-1, 0},  {-1, 0}, {0, 0},  {0, 0},  {0, -1},  {0, -1},  {0, 0},   {0, 0}};
Cell const RegionQuadrantOffsets[4] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};

int SubzoneHash(unsigned int const& key) {
    return int((key | (key >> 12)) & 15);
}

SubzoneTrackingStruct& SubzoneTrackingStruct::operator=(SubzoneTrackingStruct const& other) {
    if (this == &other) return *this;
    Connections.Clear();
    Connections.Set_Growth_Step(other.Connections.GrowthStep);
    for (int i = 0; i < other.Connections.Count(); ++i) Connections.Add(other.Connections[i]);
    Parent = other.Parent;
    Passability = other.Passability;
    Region = other.Region;
    return *this;
}

// ---- Construction and the cell table. ----

MapClass::MapClass()
    : GScreenClass(), ZoneConnectionHash(nullptr), MovementZoneTables(), ZoneCount(0), ZoneConnections(),
      CellZones(nullptr), CellZoneCount(0), CellSubzones(nullptr), SubzoneCount(), SubzoneConnectionHash(),
      SubzoneTracking(), BridgeCollapseList(), MapSize(0, 0, 0, 0), LocalSize(0, 0, 0, 0), IterX(0), IterY(0),
      IterRowLeft(0), IterSlot(nullptr), LocalIterX(0), LocalIterY(0), CellBounds(), TotalValue(0), Cells(),
      MaxLevel(13), MaxWidth(0), MaxHeight(0), MaxCells(0), Crates(), RedrawCounter(0), TaggedCells(),
      CellBlock(nullptr), CellBlockCount(0), CellBlockWidth(0), CellBlockHeight(0) {}

MapClass::MapClass(NoInitClass const& x)
    : GScreenClass(x), ZoneConnections(), SubzoneTracking(), BridgeCollapseList(), Cells(x), Crates(),
      TaggedCells() {
    ZoneConnectionHash = nullptr;
    for (auto& table : MovementZoneTables) table = nullptr;
    for (auto& table : SubzoneConnectionHash) table = nullptr;
}

MapClass::~MapClass() {
    // Normally Shutdown has done this already; a map ended without it leaves no monster or
    // verdite state behind. At exit their lists may have ended first, which leaves them
    // without storage.
    if (VeinholeMonsters.VectorMax > 0) VeinholeMonsterClass::Reset();
    VeinholeMonsterClass::Clear_Global_Data();
    if (Verdites.VectorMax > 0) {
        VerditeClass::Deinit_Verdite_Spread_System();
        VerditeClass::Deinit_Verdite_Growth_System();
    }
    Free_Zone_Tables();
    delete[] CellZones;
    CellZones = nullptr;
    delete[] CellSubzones;
    CellSubzones = nullptr;
}

CellClass& MapClass::Invalid_Cell() {
    return InvalidCell;
}

CellClass& MapClass::Invalid_Cell_At(Cell const& cell) {
    InvalidCell.CellID = cell;
    return InvalidCell;
}

CellClass& MapClass::operator[](Coord const& coord) const {
    int x = coord.X / 256;
    int y = coord.Y / 256;
    long long slot = (long long)x + (long long)y * MAP_CELL_W;
    if (slot >= 0 && slot < Cells.VectorMax) {
        CellClass* found = Cells.Vector[slot];
        if (found != nullptr) return *found;
    }
    InvalidCell.CellID = Cell(short(x), short(y));
    return InvalidCell;
}

bool MapClass::Is_Visible(CellStruct cell) {
    return ((*this)[Cell(cell)].VisFlags & CellClass::VIS_MAPPED) != 0;
}

bool MapClass::In_Radar(Cell const& cell) const {
    int w = MapSize.Width, h = MapSize.Height;
    int x = cell.X, y = cell.Y;
    return x + y > w && x - y < w && y - x < w && x + y <= w + 2 * h;
}

bool MapClass::In_Radar(Coord const& coord) const {
    return In_Radar(Cell(short(coord.X / 256), short(coord.Y / 256)));
}

bool MapClass::In_View(TRect<int> const& rect, int x, int y, int level, bool sloped) const {
    int w = MapSize.Width;
    int s = x + y, d = x - y;
    if (sloped && s < w + 2 * rect.Y + level + 4) level++;
    return w + 2 * rect.Y + level < s && s <= w + 2 * (rect.Y + rect.Height) + 2 + level &&
           d < 2 * (rect.X + rect.Width) - w && -d < w - 2 * rect.X;
}

bool MapClass::In_Local_Radar(Cell const& cell, bool use_level) const {
    return In_Area_Radar(LocalSize, cell, use_level);
}

bool MapClass::In_Local_Radar(CellClass const* cell, bool use_level) const {
    if (!use_level) return In_View(LocalSize, cell->CellID.X, cell->CellID.Y, 0, false);
    return In_View(LocalSize, cell->CellID.X, cell->CellID.Y, cell->Level, cell->SlopeIndex != 0);
}

bool MapClass::In_Local_Radar(Coord const& coord) const {
    return In_Local_Radar(Cell(short(coord.X / 256), short(coord.Y / 256)), true);
}

bool MapClass::In_Local_Radar(TRect<int> const& rect, bool use_level) const {
    int right = rect.X + rect.Width - 1, bottom = rect.Y + rect.Height - 1;
    Cell const corners[4] = {Cell(short(rect.X), short(rect.Y)), Cell(short(right), short(rect.Y)),
                             Cell(short(rect.X), short(bottom)), Cell(short(right), short(bottom))};
    for (Cell const& corner : corners) {
        if (!In_Local_Radar(corner, use_level)) return false;
    }
    return true;
}

bool MapClass::In_Area_Radar(TRect<int> const& area, Cell const& cell, bool use_level) const {
    if (!use_level) return In_View(area, cell.X, cell.Y, 0, false);
    CellClass const& found = (*this)[cell];
    return In_View(area, cell.X, cell.Y, found.Level, found.SlopeIndex != 0);
}

Point2D MapClass::LocalRect_To_Cell_Point(Point2D const& point) const {
    int qx = point.X + LocalSize.X, qy = point.Y + LocalSize.Y;
    return {qx + Floor_Half(qy + 1), MapSize.Width - qx + Floor_Half(qy)};
}

Point2D MapClass::Cell_To_LocalRect_Point(Point2D const& cell) const {
    int w = MapSize.Width;
    return {Floor_Half(cell.X - cell.Y + w % 2) + w / 2 - LocalSize.X, cell.X + cell.Y - w - LocalSize.Y};
}

Cell MapClass::Cell_To_LocalRect(Cell const& cell) const {
    Point2D p = Cell_To_LocalRect_Point({cell.X, cell.Y});
    return Cell(short(p.X), short(p.Y));
}

// ---- The two walks. ----

void MapClass::Reset_Iterator() {
    IterX = 1;
    IterY = MapSize.Width;
    IterRowLeft = MapSize.Width - 1;
    IterSlot = (IterY >= 0 && IterY < MAP_CELL_H && Cells.VectorMax == MAP_CELL_TOTAL)
                   ? &Cells.Vector[IterX + IterY * MAP_CELL_W]
                   : nullptr;
}

CellClass* MapClass::Iterate() {
    if (IterSlot == nullptr) return nullptr;
    CellClass* cell = *IterSlot;
    if (IterRowLeft != 0) {
        IterX++;
        IterY--;
        IterRowLeft--;
    } else {
        int x = IterX, y = IterY;
        IterX = y;
        IterY = x;
        if ((MapSize.Width - (x + y)) % 2 != 0) {
            IterX++;
            IterRowLeft = MapSize.Width - 2;
        } else {
            IterY++;
            IterRowLeft = MapSize.Width - 1;
        }
    }
    // A walk that runs off the table (a map narrower than 2 or a table left full) ends there.
    if (IterX < 0 || IterX >= MAP_CELL_W || IterY < 0 || IterY >= MAP_CELL_H) {
        IterSlot = nullptr;
    } else {
        IterSlot = &Cells.Vector[IterX + IterY * MAP_CELL_W];
    }
    return cell;
}

void MapClass::Reset_Local_Iterator() {
    LocalIterX = LocalSize.X + LocalSize.Y + 1;
    LocalIterY = MapSize.Width + LocalSize.Y - LocalSize.X;
}

CellClass* MapClass::Local_Iterate() {
    int const w = MapSize.Width;
    int const lx = LocalSize.X, ly = LocalSize.Y, lw = LocalSize.Width, lh = LocalSize.Height;
    int const end = w + 2 * (ly + lh) + 12;
    if (LocalIterX + LocalIterY > end) return nullptr;
    for (;;) {
        int x = LocalIterX, y = LocalIterY;
        if (x - y < 2 * (lx + lw) - w - 2) {
            LocalIterX = x + 1;
            LocalIterY = y - 1;
        } else {
            LocalIterX = x - lw + 2;
            LocalIterY = y + lw - 1;
        }
        CellClass& cell = (*this)[Cell(short(x), short(y))];
        if (In_View(LocalSize, x, y, cell.Level, cell.SlopeIndex != 0)) return &cell;
        if (LocalIterX + LocalIterY > end) return nullptr;
    }
}

TRect<int> Union(TRect<int> const& a, TRect<int> const& b) {
    if (a.Width <= 0 || a.Height <= 0) return b;
    if (b.Width <= 0 || b.Height <= 0) return a;
    TRect<int> r;
    r.X = a.X < b.X ? a.X : b.X;
    r.Y = a.Y < b.Y ? a.Y : b.Y;
    r.Width = a.X + a.Width - r.X;
    if (r.Width < b.X + b.Width - r.X) r.Width = b.X + b.Width - r.X + 1;
    r.Height = a.Y + a.Height - r.Y;
    if (r.Height < b.Y + b.Height - r.Y) r.Height = b.Y + b.Height - r.Y + 1;
    return r;
}

// ---- Lifecycle. ----

void MapClass::One_Time() {
    GScreenClass::One_Time();
    MaxWidth = MAP_CELL_W;
    MaxHeight = MAP_CELL_H;
    MaxCells = MAP_CELL_TOTAL;
    Alloc_Cells();
    if (ZoneConnectionHash == nullptr) {
        ZoneConnectionHash = new HashTableClass<unsigned int, unsigned int>(256, SubzoneHash, 20);
    }
    for (int layer = 0; layer < SUBZONE_LAYERS; ++layer) {
        SubzoneTracking[layer].Clear();
        delete SubzoneConnectionHash[layer];
        SubzoneConnectionHash[layer] =
            new HashTableClass<unsigned int, SubzoneConnectionStruct>(256, SubzoneHash, 20);
    }
    for (auto& table : MovementZoneTables) {
        delete[] table;
        table = nullptr;
    }
}

void MapClass::Init_Clear() {
    Debug_Line("MapClass::Init_Clear entry\n");
    Call_Back();
    if (DepthBuffer != nullptr) DepthBuffer->Fill(0xFFFF);
    if (AlphaBuffer != nullptr) AlphaBuffer->Fill(0x7F);
    Call_Back();
    GScreenClass::Init_Clear();
    Call_Back();
    for (CrateClass& crate : Crates) {
        crate.CrateCell = CELL_NONE;
        crate.Timer.Stop();
    }
    MaxLevel = 13;
    RedrawCounter = 0;
    Debug_Line("MapClass::Init_Clear done\n");
}

void MapClass::Alloc_Cells() {
    Release_All_Cells();
    Cells.Clear();
    if (MaxCells != 0 && Cells.Resize(MaxCells)) {
        for (int i = 0; i < MaxCells; ++i) Cells.Vector[i] = nullptr;
    }
}

bool MapClass::In_Cell_Block(CellClass const* cell) const {
    // Addresses compared as numbers: a loaded cell is no element of the block.
    auto const at = reinterpret_cast<std::uintptr_t>(cell);
    auto const first = reinterpret_cast<std::uintptr_t>(CellBlock);
    return CellBlock != nullptr && at >= first &&
           at < first + std::uintptr_t(CellBlockCount) * sizeof(CellClass);
}

void MapClass::Release_Cell(CellClass* cell) {
    if (cell == nullptr) return;
    if (In_Cell_Block(cell)) {
        cell->~CellClass();
    } else {
        delete cell;
    }
}

void MapClass::Release_All_Cells() {
    // The first pass notes the slots that hold cells, so the second ends only those: the table
    // has room for the largest map, and a scenario's clear empties it more than once.
    int first = Cells.VectorMax, last = -1;
    for (int i = 0; i < Cells.VectorMax; ++i) {
        if (Cells.Vector[i] != nullptr) {
            Cells.Vector[i]->BridgeOwnerCell = nullptr;
            Cells.Vector[i]->ReservedObject = nullptr;
            if (first > i) first = i;
            last = i;
        }
    }
    // A block cell whose slot a loaded cell took was ended then: only the table's cells end here.
    for (int i = first; i <= last; ++i) {
        Release_Cell(Cells.Vector[i]);
        Cells.Vector[i] = nullptr;
    }
    std::free(CellBlock);
    CellBlock = nullptr;
    CellBlockCount = 0;
    CellBlockWidth = 0;
    CellBlockHeight = 0;
}

void MapClass::Free_Cells() {
    Release_All_Cells();
    if (Cells.VectorMax < MAP_CELL_TOTAL && Cells.Resize(MAP_CELL_TOTAL)) {
        for (int i = 0; i < MAP_CELL_TOTAL; ++i) Cells.Vector[i] = nullptr;
    }
}

void MapClass::Init_Cells() {
    TotalValue = 0;
    for (int i = 0; i < Cells.VectorMax; ++i) {
        if (Cells.Vector[i] != nullptr) Reinitialise(Cells.Vector[i]);
    }
}

namespace {

// The table slot of an in-radar position, or -1 where a map past the table's bounds has no slot.
int Block_Slot(int x, int y, int slots) {
    if (x < 0 || y < 0 || x >= MapClass::MAP_CELL_W || y >= MapClass::MAP_CELL_H) return -1;
    int const slot = x + y * MapClass::MAP_CELL_W;
    return slot < slots ? slot : -1;
}

// The side of the block's tiles: a walk along a table row reads eight cells in a row, and the
// neighbours a diagonal walk reads lie within a few tiles.
constexpr int CELL_TILE = 8;

// Calls `visit(slot)` for every in-radar position of the map that has a slot in the table,
// tile by tile (tiles in table order, slots in table order within each).
template <class Visit> void For_Each_Radar_Cell_By_Tile(MapClass const& map, int slots, Visit visit) {
    int extent = map.MapSize.Width + map.MapSize.Height + 1;
    if (extent > MapClass::MAP_CELL_W) extent = MapClass::MAP_CELL_W;
    for (int ty = 0; ty < extent; ty += CELL_TILE) {
        for (int tx = 0; tx < extent; tx += CELL_TILE) {
            for (int y = ty; y < ty + CELL_TILE; ++y) {
                for (int x = tx; x < tx + CELL_TILE; ++x) {
                    if (!map.In_Radar(Cell{short(x), short(y)})) continue;
                    int const slot = Block_Slot(x, y, slots);
                    if (slot >= 0) visit(slot);
                }
            }
        }
    }
}

} // namespace

void MapClass::Make_Cell_Block() {
    static_assert(alignof(CellClass) <= alignof(std::max_align_t), "the block's storage aligns its cells");
    int const w = MapSize.Width, h = MapSize.Height;
    int count = 0;
    For_Each_Radar_Cell_By_Tile(*this, Cells.VectorMax, [&](int) { ++count; });
    if (count == 0) return;
    // Zeroed storage: a cell's padding reads the same in every run.
    void* storage = std::calloc(std::size_t(count), sizeof(CellClass));
    if (storage == nullptr) {
        std::fprintf(stderr, "map: no memory for the cells of a %d x %d map\n", w, h);
        return;
    }
    CellBlock = static_cast<CellClass*>(storage);
    CellBlockCount = count;
    CellBlockWidth = w;
    CellBlockHeight = h;
    int next = 0;
    For_Each_Radar_Cell_By_Tile(*this, Cells.VectorMax,
                                [&](int slot) { Cells.Vector[slot] = CellBlock + next++; });
}

void MapClass::Set_Map_Dimensions(TRect<int> const& size, bool, int level, bool fresh) {
    // Objects come off the map before it changes size and are not put down again: the game sizes
    // maps only without them.
    for (int i = 0; i < Objects.Count(); ++i) {
        if (Objects[i] != nullptr) Objects[i]->Mark(MARK_UP);
    }

    MapSize = TRect<int>(0, 0, size.Width, size.Height);
    int const w = MapSize.Width, h = MapSize.Height;
    MapRegionClass::MapStartDiagonal = w;
    MapRegionClass::MapEndDiagonal = w + 2 * h;
    CellBounds[0] = 1;
    CellBounds[1] = 1;
    CellBounds[2] = w + h - 1;
    CellBounds[3] = w + h - 1;

    // A map of the block's size keeps its cells (and their addresses), each made anew in place;
    // any other size ends every cell, those of a larger map's outer rim too, and makes a block.
    bool keep = CellBlock != nullptr && CellBlockWidth == w && CellBlockHeight == h;
    if (keep) {
        For_Each_Radar_Cell_By_Tile(*this, Cells.VectorMax, [&](int slot) {
            if (Cells.Vector[slot] == nullptr) keep = false;
        });
    }
    if (!keep) {
        Release_All_Cells();
        Make_Cell_Block();
    }

    for (int y = 0; y < 2 * (w + h); ++y) {
        for (int x = 0; x <= w + h; ++x) {
            Cell position{short(x), short(y)};
            if (!In_Radar(position)) continue;
            int const slot = Block_Slot(x, y, Cells.VectorMax);
            if (slot < 0 || Cells.Vector[slot] == nullptr) continue;
            CellClass* cell = Cells.Vector[slot];
            if (keep) {
                Reinitialise(cell);
            } else {
                ::new (static_cast<void*>(cell)) CellClass();
            }
            cell->Set_CellID(position);
            cell->Level = static_cast<signed char>(level);
        }
    }

    if (fresh) Fresh_Map();
    Reinitialise(&InvalidCell);
}

void MapClass::Fresh_Map() {
    delete[] CellZones;
    CellZones = nullptr;
    delete[] CellSubzones;
    CellSubzones = nullptr;

    int const w = MapSize.Width, h = MapSize.Height;
    int const side = w + h + 1;
    CellZoneCount = side > 0 ? side * side : 0;
    CellZones = new (std::nothrow) CellZoneStruct[CellZoneCount];
    CellSubzones = new (std::nothrow) CellSubzoneStruct[CellZoneCount]();
    if (CellZones == nullptr || CellSubzones == nullptr) {
        std::fprintf(stderr, "map: no memory for the zone records of a %d x %d map\n", w, h);
        delete[] CellZones;
        delete[] CellSubzones;
        CellZones = nullptr;
        CellSubzones = nullptr;
        CellZoneCount = 0;
    }
    for (int i = 0; i < CellZoneCount; ++i) CellZones[i] = {7, 0, 0};

    Search.Update_Map_Dimensions(MapSize);

    // A small map's lists still grow: a step below one would leave a full list full. No layer
    // numbers more than SUBZONE_MOST + 1 subzones, so a larger step would only hold memory.
    int const steps[SUBZONE_LAYERS] = {w * h, 4 * w * h / 16, 4 * w * h / 64};
    for (int layer = 0; layer < SUBZONE_LAYERS; ++layer) {
        int const step = steps[layer] < SUBZONE_MOST + 1 ? steps[layer] : SUBZONE_MOST + 1;
        SubzoneTracking[layer].Set_Growth_Step(step > 16 ? step : 16);
    }
    SubzoneLimitSaid = false;
    ZoneLimitSaid = false;

#if TV2_EDITION_QM
    TotalValue = Overpass(false);
#else
    TotalValue = Overpass();
#endif
    Compute_Zone_Connections();
    Zone_Reset();
    for (int layer = SUBZONE_LAYERS - 1; layer >= 0; --layer) {
        SubzoneTracking[layer].Clear();
        Reset_Subzone(layer);
    }
    Search.Reset();
}

void MapClass::Set_Local_Dimensions(TRect<int> const& rect) {
    // The rectangle comes from a map file: its far edges are taken in 64 bits, where no side
    // an int can hold overflows.
    TRect<int> visible(0, 0, 0, 0);
    if (rect.Width > 0 && rect.Height > 0 && MapSize.Width > 0 && MapSize.Height > 0) {
        long long const x0 = std::max<long long>(rect.X, MapSize.X);
        long long const y0 = std::max<long long>(rect.Y, MapSize.Y);
        long long const x1 = std::min<long long>(0LL + rect.X + rect.Width, 0LL + MapSize.X + MapSize.Width);
        long long const y1 =
            std::min<long long>(0LL + rect.Y + rect.Height, 0LL + MapSize.Y + MapSize.Height);
        if (x1 > x0 && y1 > y0) visible = TRect<int>(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    }
    LocalSize.X = visible.X > 2 ? visible.X : 2;
    LocalSize.Y = visible.Y > 2 ? visible.Y : 2;
    int width = MapSize.Width - LocalSize.X - 2;
    int height = MapSize.Height - LocalSize.Y - 6;
    LocalSize.Width = visible.Width < width ? visible.Width : width;
    LocalSize.Height = visible.Height < height ? visible.Height : height;
    // A map too small for its borders has an empty view, not a negative one.
    if (LocalSize.Width < 0) LocalSize.Width = 0;
    if (LocalSize.Height < 0) LocalSize.Height = 0;

    Flag_To_Redraw(2);

    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass* techno = Technos[i];
        if (techno == nullptr) continue;
        bool const was_in_view = techno->IsInsideMap;
        Cell const cell(short(techno->Location.X / 256), short(techno->Location.Y / 256));
        techno->IsInsideMap = In_Local_Radar(cell, true);
        if (techno->IsInsideMap && !was_in_view && techno->House != nullptr &&
            techno->House->Is_Player_Control() && techno->Fetch_RTTI() != RTTI_BUILDING && techno->IsAlive &&
            !techno->IsInLimbo) {
            static bool look_said = false;
            Not_Built(look_said, "ObjectClass::Look");
        }
    }
}

void MapClass::Detach(AbstractClass const* object, bool) {
    if (object == nullptr || object->Fetch_RTTI() != RTTI_TAG) return;
    for (int i = 0; i < TaggedCells.Count();) {
        Cell position = TaggedCells[i];
        CellClass& cell = (*this)[position];
        if (static_cast<AbstractClass const*>(cell.Tag) == object) {
            cell.Attach_Tag(nullptr);
            int at = TaggedCells.ID(position);
            if (at != -1) TaggedCells.Delete_Index(at);
            continue;
        }
        ++i;
    }
    InvalidCell.Detach(object);
    // Compared as things: whatever calls itself a tag is looked for, without a cast.
    for (int i = 0; i < MapTags.Count(); ++i) {
        if (static_cast<AbstractClass const*>(MapTags[i]) == object) {
            MapTags.Delete_Index(i);
            break;
        }
    }
}

void MapClass::Free_Zone_Tables() {
    for (auto& table : MovementZoneTables) {
        delete[] table;
        table = nullptr;
    }
    delete ZoneConnectionHash;
    ZoneConnectionHash = nullptr;
    for (int layer = 0; layer < SUBZONE_LAYERS; ++layer) {
        SubzoneTracking[layer].Clear();
        delete SubzoneConnectionHash[layer];
        SubzoneConnectionHash[layer] = nullptr;
    }
}

void MapClass::Shutdown() {
    Free_Zone_Tables();
    VeinholeMonsterClass::Reset();
    VeinholeMonsterClass::Clear_Global_Data();
    VerditeClass::Deinit_Verdite_Spread_System();
    VerditeClass::Deinit_Verdite_Growth_System();
}

// ---- Packed ground sections. ----

namespace {

int Read_Fully(Straw& straw, void* buffer, int length) {
    int got = 0;
    while (got < length) {
        int n = straw.Get(static_cast<char*>(buffer) + got, length - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

void Cut_Short(int version) {
    std::fprintf(stderr, "map: %s: a record is cut short; the section ends there\n",
                 GroundSectionNames[version - 1]);
}

// Versions 2 to 5: records of a position, then the tile, sub-tile and level (and, in version 5,
// the ice growth value), until the end mark or the end of the data. Records are fetched many at
// a time: a packed section can unpack to hundreds of times its size, and two calls down the
// straw chain for each record would make that cost far more than its bytes.
void Read_Ground_Records(MapClass& map, Straw& straw, int version) {
    int const size = version == 5 ? 11 : 10;
    unsigned char batch[11 * 512];
    int have = 0;
    int at = 0;
    bool ended = false;
    for (;;) {
        if (have - at < size && !ended) {
            std::memmove(batch, batch + at, size_t(have - at));
            have -= at;
            at = 0;
            int const room = int(sizeof batch) - have;
            int const got = Read_Fully(straw, batch + have, room);
            have += got;
            ended = got < room;
        }
        int const left = have - at;
        if (left < 4) {
            if (left > 0) Cut_Short(version);
            break;
        }
        unsigned char const* position = batch + at;
        Cell cell(short(position[0] | position[1] << 8), short(position[2] | position[3] << 8));
        if (cell == CELL_NONE) break;
        unsigned char const* record = position + 4;
        // A record cut after its position is read as far as it goes, over the fields as they are
        // then: the tile index starts at 0xFFFF, the bytes that came replace its low ones.
        int const fields = left < size ? left - 4 : size - 4;
        at += 4 + fields;
        unsigned slot = unsigned(cell.X + cell.Y * MapClass::MAP_CELL_W);
        if (slot < unsigned(map.Cells.VectorMax) && map.Cells.Vector[slot] != nullptr) {
            CellClass& target = *map.Cells.Vector[slot];
            unsigned tile = 0xFFFF;
            for (int i = 0; i < 4 && i < fields; ++i)
                tile = (tile & ~(0xFFu << (8 * i))) | unsigned(record[i]) << (8 * i);
            target.IsoTileTypeIndex = IsometricTileTypeClass::Fixup_Tile_Type(int(tile));
            if (fields > 4) target.SubTileIndex = record[4];
            if (fields > 5) target.Level = static_cast<signed char>(record[5]);
            if (fields > 6 && version == 5) target.IceGrowth = record[6];
        }
        if (fields < size - 4) {
            Cut_Short(version);
            break;
        }
    }
    Reinitialise(&InvalidCell);
}

} // namespace

bool MapClass::Read_Binary_1(Straw& straw) {
    LCWStraw lcw(DECOMPRESS, 8192);
    lcw.Get_From(straw);
    // Three planes over the 128 x 128 corner: tiles, sub-tiles, levels.
    bool whole = true;
    for (int i = 0; i < 16384 && whole; ++i) {
        unsigned char tile[2];
        if (Read_Fully(lcw, tile, 2) < 2) {
            whole = false;
            break;
        }
        CellClass& cell = (*this)[Cell(short(i % 128), short(i / 128))];
        cell.IsoTileTypeIndex = IsometricTileTypeClass::Fixup_Tile_Type(tile[0] | tile[1] << 8);
    }
    for (int plane = 0; plane < 2 && whole; ++plane) {
        unsigned char bytes[128];
        for (int row = 0; row < 128 && whole; ++row) {
            int got = Read_Fully(lcw, bytes, 128);
            for (int x = 0; x < got; ++x) {
                CellClass& cell = (*this)[Cell(short(x), short(row))];
                if (plane == 0) {
                    cell.SubTileIndex = bytes[x];
                } else {
                    cell.Level = static_cast<signed char>(bytes[x]);
                }
            }
            whole = got == 128;
        }
    }
    if (!whole) Cut_Short(1);
    Reinitialise(&InvalidCell);
    return true;
}

bool MapClass::Read_Binary_2(Straw& straw) {
    LCWStraw lcw(DECOMPRESS, 8192);
    lcw.Get_From(straw);
    Read_Ground_Records(*this, lcw, 2);
    return true;
}

bool MapClass::Read_Binary_3(Straw& straw) {
    Read_Ground_Records(*this, straw, 3);
    return true;
}

bool MapClass::Read_Binary_4(Straw& straw) {
    LZOStraw lzo(DECOMPRESS, 8192);
    lzo.Get_From(straw);
    Read_Ground_Records(*this, lzo, 4);
    return true;
}

bool MapClass::Read_Binary_5(Straw& straw) {
    LZOStraw lzo(DECOMPRESS, 8192);
    lzo.Get_From(straw);
    Read_Ground_Records(*this, lzo, 5);
    return true;
}

int MapClass::Write_Binary_5(Pipe& pipe) {
    LZOPipe lzo(COMPRESS, 8192);
    lzo.Put_To(pipe);
    int total = 0;
    for (int slot = 1; slot < Cells.VectorMax; ++slot) {
        CellClass const* cell = Cells.Vector[slot];
        if (cell == nullptr || cell == &InvalidCell) continue;
        if (!In_Radar(cell->CellID) || cell->CellID == CELL_NONE) continue;
        if (cell->IsoTileTypeIndex == 0xFFFF && cell->Level <= 0) continue;
        unsigned char record[11];
        unsigned tile = unsigned(cell->IsoTileTypeIndex);
        record[0] = static_cast<unsigned char>(cell->CellID.X);
        record[1] = static_cast<unsigned char>(unsigned(cell->CellID.X) >> 8);
        record[2] = static_cast<unsigned char>(cell->CellID.Y);
        record[3] = static_cast<unsigned char>(unsigned(cell->CellID.Y) >> 8);
        for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<unsigned char>(tile >> (8 * i));
        record[8] = cell->SubTileIndex;
        record[9] = static_cast<unsigned char>(cell->Level);
        record[10] = cell->IceGrowth;
        total += lzo.Put(record, sizeof record);
    }
    unsigned char const end[4] = {0, 0, 0, 0};
    total += lzo.Put(end, 4);
    total += lzo.Flush();
    return total;
}

int MapClass::Write_Binary_5_Room() const {
    long long cells = 0;
    for (int slot = 1; slot < Cells.VectorMax; ++slot) {
        if (Cells.Vector[slot] != nullptr) ++cells;
    }
    long long stream = 11 * cells + 4;
    long long blocks = (stream + 8191) / 8192;
    // Each block: its header and LZO1X-1's worst growth of 1/16 plus 67 bytes.
    return int(stream + blocks * (4 + 8192 / 16 + 67));
}

// ---- The map layer's part of reading and writing a map file's [Map] and ground. ----

char const* const GroundSectionNames[5] = {"IsoMapPack", "IsoMapPack2", "IsoMapPack3", "IsoMapPack4",
                                           "IsoMapPack5"};

bool Get_Map_Size(INIClass const& ini, char const* file, TRect<int>& size) {
    size = ini.Get_Rect("Map", "Size", TRect<int>(1, 1, 50, 50));
    // Each side alone first: the sum of two sides from the file may pass what an int holds.
    if (size.Width < 2 || size.Height < 1 || size.Width > 511 || size.Height > 511 ||
        size.Width + size.Height > 511) {
        std::fprintf(stderr, "map: %s: [Map] Size %d x %d is no map this engine can hold\n",
                     file != nullptr ? file : "(map)", size.Width, size.Height);
        return false;
    }
    return true;
}

bool Read_Ground_Section(MapClass& map, int version, Straw& straw) {
    switch (version) {
    case 1:
        return map.Read_Binary_1(straw);
    case 2:
        return map.Read_Binary_2(straw);
    case 3:
        return map.Read_Binary_3(straw);
    case 4:
        return map.Read_Binary_4(straw);
    case 5:
        return map.Read_Binary_5(straw);
    default:
        return false;
    }
}

namespace {

// The longest line of a packed section that the block reader takes whole.
constexpr int PACKED_LINE_MOST = 127;

// Room for a packed section's bytes: three for every four characters of its text (and a group
// more), so that the largest map the writer can write is read whole. 0 for a section the reader
// cannot take, after one line naming it; characters outside Base64 are named and passed over.
int Ground_Section_Room(INIClass const& ini, char const* section) {
    INIClass::INISection const* found = ini.Find_Section(section);
    if (found == nullptr) return 0;
    long long text = 0;
    bool foreign = false;
    for (INIClass::INIEntry* entry = found->EntryList.First(); entry->Is_Valid(); entry = entry->Next()) {
        char const* value = entry->Value != nullptr ? entry->Value : "";
        size_t const length = std::strlen(value);
        if (length > size_t(PACKED_LINE_MOST)) {
            std::fprintf(stderr,
                         "map: %s: line %s holds %zu characters, more than a packed line can; the section is "
                         "not read\n",
                         section, entry->Name, length);
            return 0;
        }
        for (size_t i = 0; i < length && !foreign; ++i) {
            unsigned char const c = static_cast<unsigned char>(value[i]);
            bool const letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            foreign = !(letter || c == '+' || c == '/' || c == '=');
        }
        text += static_cast<long long>(length);
    }
    if (foreign) std::fprintf(stderr, "map: %s: characters outside Base64 are passed over\n", section);
    long long const room = text / 4 * 3 + 3;
    return room > 0x7FFFFFFF ? 0x7FFFFFFF : int(room);
}

// The blocks of a packed section end with its bytes: a last block cut short is said once.
void Check_Ground_Blocks(char const* section, unsigned char const* bytes, int length) {
    int at = 0;
    while (at < length) {
        if (length - at < 4) {
            std::fprintf(stderr,
                         "map: %s: the data ends inside a block header; its last %d bytes are passed over\n",
                         section, length - at);
            return;
        }
        int const packed = bytes[at] | bytes[at + 1] << 8;
        if (length - at - 4 < packed) {
            std::fprintf(stderr, "map: %s: the last block is cut short, %d of its %d bytes are there\n",
                         section, length - at - 4, packed);
            return;
        }
        at += 4 + packed;
    }
}

} // namespace

void Read_Map_Ground(MapClass& map, INIClass const& ini) {
    for (int version = 1; version <= 5; ++version) {
        char const* const section = GroundSectionNames[version - 1];
        int const room = Ground_Section_Room(ini, section);
        if (room == 0) continue;
        unsigned char* buffer = new (std::nothrow) unsigned char[size_t(room)];
        if (buffer == nullptr) {
            std::fprintf(stderr, "map: %s: %d bytes of memory cannot be had; the section is not read\n",
                         section, room);
            continue;
        }
        int const length = ini.Get_UUBlock(section, buffer, room);
        if (length > 0) {
            // Version 3 is the stream itself, without blocks.
            if (version != 3) Check_Ground_Blocks(section, buffer, length);
            BufferStraw straw(buffer, length);
            Read_Ground_Section(map, version, straw);
        }
        delete[] buffer;
    }
}

int Write_Map_Ground(MapClass& map, INIClass& ini) {
    for (char const* name : GroundSectionNames) ini.Clear(name);
    int room = map.Write_Binary_5_Room();
    unsigned char* buffer = new (std::nothrow) unsigned char[room];
    if (buffer == nullptr) return 0;
    BufferPipe pipe(buffer, room);
    int length = map.Write_Binary_5(pipe);
    if (length > 0) ini.Put_UUBlock("IsoMapPack5", buffer, length);
    delete[] buffer;
    return length;
}

#if !TV2_EDITION_QM
// The map's ice fitting is later work.
void MapClass::Smoothen_Ice(Cell const&, bool) {
    NOT_CARRIED("MapClass::Smoothen_Ice");
}
#endif
