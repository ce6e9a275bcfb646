// The map's hot paths: the cell lookup beside a plain pointer array with the same range test,
// the whole-map walk, the cells' land and passability recalculated, and the lit, depth-tested drawing of cell
// images beside a plain loop that writes the same pixels through the same drawer table; sight areas
// and the shroud refresh per cell on a small and a large map, the cell entry test beside a loop
// reading the same bits; the cell-node queue beside the standard one, and a frame of the
// resource's growth and spread; a whole map file's sections read and written, and the
// remembered images of fogged things drawn; a veinhole monster's growth step and the scenario
// start's vein pass, and a money crate picked up; spent overlays freed all at once beside the
// same number freed a few at a time; beside the whole-map passes, the same cells
// read without the passes' code, the part of their time that the map's memory sets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/lightremap.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "display/display.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "map/fog.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/pqueue.h"
#include "map/smudge.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/theater_files.h"
#include "bench/side_by_side.h"

namespace {

void Make_Map(int width, int height) {
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
}

// 65,536 positions, a quarter of them off the map (negative, or past the table).
std::vector<Cell> const& Positions() {
    static std::vector<Cell> const positions = [] {
        std::vector<Cell> out;
        std::mt19937 rng(7);
        while (out.size() < 65536) {
            if (out.size() % 4 == 3) {
                out.emplace_back(short(int(rng() % 1200) - 600), short(int(rng() % 1200) - 600));
            } else {
                out.emplace_back(short(1 + rng() % 509), short(1 + rng() % 509));
            }
        }
        return out;
    }();
    return positions;
}

void BM_Map_Lookup(benchmark::State& state) {
    Make_Map(256, 255);
    std::vector<Cell> const& positions = Positions();
    for (auto _ : state) {
        for (Cell const& c : positions) benchmark::DoNotOptimize(&Map[c]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_Map_Lookup);

// The reference: the same slot rule over a bare array, with a dummy for misses.
void BM_Array_Lookup(benchmark::State& state) {
    Make_Map(256, 255);
    std::vector<CellClass*> slots(Map.Cells.Vector, Map.Cells.Vector + Map.Cells.Length());
    CellClass* dummy = &InvalidCell;
    std::vector<Cell> const& positions = Positions();
    for (auto _ : state) {
        for (Cell const& c : positions) {
            unsigned slot = unsigned(c.X + c.Y * 512);
            CellClass* cell = slot < 262144u ? slots[slot] : nullptr;
            if (cell == nullptr) {
                dummy->CellID = c;
                cell = dummy;
            }
            benchmark::DoNotOptimize(cell);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_Array_Lookup);

void BM_Whole_Map_Walk(benchmark::State& state) {
    Make_Map(256, 255);
    int64_t cells = 0;
    for (auto _ : state) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            benchmark::DoNotOptimize(cell);
            ++cells;
        }
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_Whole_Map_Walk);

// ---- Cell images. ----

constexpr int SCREEN_W = 800, SCREEN_H = 600, CELLS_DRAWN = 10000;

// A screen with its depth and alpha rings, one cell image with depth bytes, the drawer of one
// tint, and the places of 10,000 cells laid row by row over the screen.
struct TileScene {
    BSurface surface{SCREEN_W, SCREEN_H, 2};
    ZBuffer depth{TRect<int>(0, 0, SCREEN_W, SCREEN_H)};
    ABuffer alpha{TRect<int>(0, 0, SCREEN_W, SCREEN_H)};
    PaletteClass palette{RGBClass(120, 140, 90)};
    std::unique_ptr<LightConvertClass> drawer;
    std::vector<uint8_t> file;
    std::unique_ptr<IsometricTileTypeClass> type;
    std::vector<Point2D> places;
    AlphaLightingRemapClass* held = nullptr;

    TileScene() {
        PrimaryColorMode = 2;
        for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i));
        drawer =
            std::make_unique<LightConvertClass>(palette, palette, surface, 900, 950, 1000, true, nullptr, 53);
        // The game's first drawer keeps the 53-shade table alive between draws.
        held = AlphaLightingRemapInit.Init(53);
        fixtures::TileCellPlan cell;
        cell.depth = true;
        cell.seed = 11;
        fixtures::TilePlan tile;
        tile.slots = {cell};
        file = fixtures::tile_file(tile);
        type = std::make_unique<IsometricTileTypeClass>(0, 191, 0, "BENCH01", false);
        type->Attach_Tile_Data(file.data(), int(file.size()), false);
        for (int i = 0; i < CELLS_DRAWN; ++i) {
            int const slot = i % (12 * 38);
            places.push_back(Point2D{(slot % 12) * 60 + ((slot / 12) % 2) * 30 + 10, (slot / 12) * 15 + 5});
        }
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
    }
    ~TileScene() {
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        AlphaLightingRemapInit.Deinit(held);
    }
};

void BM_Draw_Tile(benchmark::State& state) {
    TileScene scene;
    TRect<int> const clip = scene.surface.Get_Rect();
    for (auto _ : state) {
        scene.depth.Fill(0xFFFF);
        for (Point2D const& at : scene.places)
            scene.type->Draw_Tile(scene.drawer.get(), 0, scene.surface, at.X, at.Y, clip, 0, 900, true, 0,
                                  false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CELLS_DRAWN);
}
BENCHMARK(BM_Draw_Tile)->Unit(benchmark::kMillisecond);

// The reference: the same 900 pixels of each cell, each row's start and length known, the same
// shade lookup, alpha read and depth test, with no clipping and no tables.
void BM_Plain_Diamond_Loop(benchmark::State& state) {
    TileScene scene;
    IsometricTileTypeClass::TileCellHeader cell;
    unsigned char const* record = scene.type->Cell_Record(0, &cell);
    unsigned char const* image = record + IsometricTileTypeClass::CELL_HEADER_SIZE;
    unsigned char const* depths = record + cell.DepthOffset;
    auto const* shades = static_cast<unsigned short const*>(scene.drawer->ShadeTable);
    unsigned short const* remap = scene.held->Remap + Alpha_Lighting_Row(900) * 256;
    long const stride = scene.surface.Stride() / 2;
    auto* pixels = static_cast<unsigned short*>(scene.surface.Lock(Point2D{0, 0}));
    scene.surface.Unlock();
    auto* z = reinterpret_cast<unsigned short*>(scene.depth.StoreStart);
    auto* a = reinterpret_cast<unsigned short*>(scene.alpha.StoreStart);
    for (auto _ : state) {
        scene.depth.Fill(0xFFFF);
        for (Point2D const& at : scene.places) {
            int const base = 0x8000 - at.Y - 30;
            unsigned char const* src = image;
            unsigned char const* dsrc = depths;
            for (int r = 0; r < 29; ++r) {
                int const start = r <= 14 ? 28 - 2 * r : 2 * (r - 14);
                int const count = r <= 14 ? 4 + 4 * r : 116 - 4 * r;
                long const at_row = long(at.Y + r) * SCREEN_W + at.X + start;
                unsigned short* out = pixels + long(at.Y + r) * stride + at.X + start;
                for (int k = 0; k < count; ++k) {
                    unsigned const value = unsigned(base + dsrc[k]) & 0xFFFF;
                    if (z[at_row + k] >= value) {
                        out[k] = shades[remap[a[at_row + k] & 0xFF] | src[k]];
                        z[at_row + k] = static_cast<unsigned short>(value);
                    }
                }
                src += count;
                dsrc += count;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CELLS_DRAWN);
}
BENCHMARK(BM_Plain_Diamond_Loop)->Unit(benchmark::kMillisecond);

// ---- Movement zones and subzones. ----

// The zone records of a W x H map seen whole: `level` and `rock` decide each in-view cell, `rock`
// knowing the first and the last column of the cell's row in the view.
int Zone_Map(int width, int height, int (*level)(int x, int y), bool (*rock)(int x, int y, int lo, int hi)) {
    Make_Map(width, height);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, width, height));
    std::vector<int> lo(MapClass::MAP_CELL_H, 1 << 20), hi(MapClass::MAP_CELL_H, -1);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->Level = static_cast<signed char>(level(cell->CellID.X, cell->CellID.Y));
        if (!Map.In_Local_Radar(cell, true)) continue;
        size_t const y = size_t(cell->CellID.Y);
        lo[y] = std::min(lo[y], int(cell->CellID.X));
        hi[y] = std::max(hi[y], int(cell->CellID.X));
    }
    int in_view = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const x = cell->CellID.X, y = cell->CellID.Y;
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = static_cast<unsigned char>(cell->Level);
        if (!Map.In_Local_Radar(cell, true)) {
            record.Passability = PASSABILITY_OUTSIDE;
            continue;
        }
        record.Passability = rock(x, y, lo[size_t(y)], hi[size_t(y)]) ? PASSABILITY_ROCK : PASSABILITY_CLEAR;
        ++in_view;
    }
    return in_view;
}

int Flat(int, int) {
    return 0;
}
int Tiled(int x, int y) {
    return 2 * (x % 3 + 3 * (y % 3));
}
bool Open(int, int, int, int) {
    return false;
}
// Every other row is rock but for a gap at its east end and at its west end in turn, so that the
// clear zone winds through every row.
bool Serpentine(int x, int y, int lo, int hi) {
    if (y % 2 == 0) return false;
    return y % 4 == 1 ? x < hi - 1 : x > lo + 1;
}

struct ZoneCase {
    char const* name;
    int width, height;
    int (*level)(int, int);
    bool (*rock)(int, int, int, int);
};
ZoneCase const ZoneCases[] = {
    {"flat 64", 64, 64, Flat, Open},
    {"flat 128", 128, 128, Flat, Open},
    {"flat 256x255", 256, 255, Flat, Open},
    {"level tiling", 256, 255, Tiled, Open},
    {"serpentine", 256, 255, Flat, Serpentine},
};

// A plain 8-neighbour labelling of the same records with an explicit stack: one class, steps of
// at most one level.
void Plain_Labelling(std::vector<unsigned short>& labels, std::vector<int>& stack) {
    int const side = Map.MapSize.Width + Map.MapSize.Height + 1;
    CellZoneStruct const* records = Map.CellZones;
    labels.assign(size_t(Map.CellZoneCount), 0);
    int const offsets[8] = {-side - 1, -side, -side + 1, -1, 1, side - 1, side, side + 1};
    unsigned short next = 0;
    for (int seed = 0; seed < Map.CellZoneCount; ++seed) {
        if (records[seed].Passability == PASSABILITY_OUTSIDE || labels[size_t(seed)] != 0) continue;
        labels[size_t(seed)] = ++next;
        stack.push_back(seed);
        while (!stack.empty()) {
            int const at = stack.back();
            stack.pop_back();
            for (int d : offsets) {
                int const j = at + d;
                if (labels[size_t(j)] == 0 && records[j].Passability == records[at].Passability &&
                    std::abs(records[j].Level - records[at].Level) <= 1) {
                    labels[size_t(j)] = next;
                    stack.push_back(j);
                }
            }
        }
    }
}

// ns per in-view cell of ours and of the labelling, timed alternately in one run.
template <class Ours> void Zone_Side_By_Side(benchmark::State& state, Ours ours) {
    ZoneCase const& c = ZoneCases[state.range(0)];
    int const cells = Zone_Map(c.width, c.height, c.level, c.rock);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    std::vector<unsigned short> labels;
    std::vector<int> stack;
    state.SetLabel(c.name);
    bench::Side_By_Side(
        state, double(cells), ours, [&] { Plain_Labelling(labels, stack); }, "cells_per_us",
        1e6 / 1e-6 / 1e6);
    double const ours_rate = state.counters["ours_cells_per_us"],
                 ref_rate = state.counters["ref_cells_per_us"];
    state.counters["ours_ns_per_cell"] = 1000.0 / ours_rate;
    state.counters["ref_ns_per_cell"] = 1000.0 / ref_rate;
    Map.Free_Cells();
}

void BM_Zone_Reset(benchmark::State& state) {
    Zone_Side_By_Side(state, [] { benchmark::DoNotOptimize(Map.Zone_Reset()); });
}
BENCHMARK(BM_Zone_Reset)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Reset_All_Subzones(benchmark::State& state) {
    Zone_Side_By_Side(state, [] {
        Map.Reset_All_Subzones();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_Reset_All_Subzones)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One cell of the flat 256 x 255 map gains a wall and loses it again: the two updates each way,
// beside the whole rebuild of zones and subzones.
void BM_Cell_Update(benchmark::State& state) {
    Zone_Map(256, 255, Flat, Open);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    Cell const at(256, 128);
    CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(at)];
    bool wall = false;
    state.SetLabel("flat 256x255");
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            wall = !wall;
            record.Passability = wall ? PASSABILITY_DESTROYABLE : PASSABILITY_CLEAR;
            if (wall) {
                Map.Update_Cell_Zone_Constructively(at);
            } else {
                Map.Update_Cell_Zone(at);
            }
            Map.Update_Cell_Subzones(at);
        },
        [] {
            Map.Zone_Reset();
            Map.Reset_All_Subzones();
        },
        "updates_per_s", 1.0);
    Map.Free_Cells();
}
BENCHMARK(BM_Cell_Update)->Unit(benchmark::kMicrosecond);

// ---- A whole map file: the display's sections with the terrain objects, and the fogged images. ----

// A map of the size whose cells are all clear, an overlay on every third cell and a tree on
// every 50th.
void Make_File_World(int width, int height, TerrainTypeClass* tree) {
    Make_Map(width, height);
    OverlayTypeClass::Find_Or_Make("BROCK");
    int n = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        if (++n % 3 == 0) {
            cell->OverlayTypeIndex = 0;
            cell->OverlayData = static_cast<unsigned char>(n % 12);
        }
        if (n % 50 == 0) new TerrainClass(tree, cell->CellID);
    }
}

void Clear_Terrain() {
    while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
}

struct FileWorld {
    FileWorld() {
        if (Scen == nullptr) Scen = new ScenarioClass;
        GameActive = true;
        ScenarioInit = 1;
        NewINIFormat = 4;
        LastTheater = THEATER_FIRST;
    }
    TerrainTypeClass* tree = TerrainTypeClass::Find_Or_Make("BTREE");
};

void BM_Map_File_Write(benchmark::State& state) {
    FileWorld world;
    Make_File_World(int(state.range(0)), int(state.range(1)), world.tree);
    for (auto _ : state) {
        HXINIClass file;
        Map.Write_INI(file);
        OverlayClass::Write_INI(file);
        TerrainClass::Write_INI(file);
        SmudgeClass::Write_INI(file);
        benchmark::DoNotOptimize(file.Entry_Count("IsoMapPack5"));
    }
    Clear_Terrain();
    Map.Free_Cells();
}
BENCHMARK(BM_Map_File_Write)->Args({64, 64})->Args({256, 255})->Unit(benchmark::kMillisecond);

void BM_Map_File_Read(benchmark::State& state) {
    FileWorld world;
    Make_File_World(int(state.range(0)), int(state.range(1)), world.tree);
    HXINIClass file;
    Map.Write_INI(file);
    OverlayClass::Write_INI(file);
    TerrainClass::Write_INI(file);
    Clear_Terrain();
    for (auto _ : state) {
        Map.Read_INI(file);
        OverlayClass::Read_INI(file);
        TerrainClass::Read_INI(file);
        state.PauseTiming();
        Clear_Terrain();
        state.ResumeTiming();
    }
    Map.Free_Cells();
}
BENCHMARK(BM_Map_File_Read)->Args({64, 64})->Args({256, 255})->Unit(benchmark::kMillisecond);

// The packed overlay sections alone: 262,144 bytes each, whatever the map's size.
void BM_Overlay_Sections_Write(benchmark::State& state) {
    FileWorld world;
    Make_File_World(int(state.range(0)), int(state.range(1)), world.tree);
    Clear_Terrain();
    for (auto _ : state) {
        HXINIClass file;
        OverlayClass::Write_INI(file);
        benchmark::DoNotOptimize(file.Entry_Count("OverlayPack"));
    }
    Map.Free_Cells();
}
BENCHMARK(BM_Overlay_Sections_Write)->Args({64, 64})->Args({256, 255})->Unit(benchmark::kMillisecond);

void BM_Overlay_Sections_Read(benchmark::State& state) {
    FileWorld world;
    Make_File_World(int(state.range(0)), int(state.range(1)), world.tree);
    Clear_Terrain();
    HXINIClass file;
    OverlayClass::Write_INI(file);
    for (auto _ : state) OverlayClass::Read_INI(file);
    Map.Free_Cells();
}
BENCHMARK(BM_Overlay_Sections_Read)->Args({64, 64})->Args({256, 255})->Unit(benchmark::kMillisecond);

// 5,000 remembered trees over the screen, each drawn with its shadow.
void BM_Draw_Fogged_Objects(benchmark::State& state) {
    TileScene scene;
    Make_Map(64, 64);
    std::vector<fixtures::ShapeFrame> frames = {fixtures::pattern_frame(0, 0, 30, 40, 3, true),
                                                fixtures::pattern_frame(0, 10, 30, 30, 4, true)};
    std::vector<uint8_t> shape = fixtures::make_shape_file(30, 40, frames);
    TerrainTypeClass* tree = TerrainTypeClass::Find_Or_Make("BTREE");
    tree->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Drawer = scene.drawer.get();
    Surface* saved_surface = LogicalSurface;
    HWND saved_window = MainWindow;
    LogicalSurface = &scene.surface;
    MainWindow = reinterpret_cast<HWND>(1);
    TacticalRect = TRect<int>(0, 0, SCREEN_W, SCREEN_H);
    enum { IMAGES = 5000 };
    for (int i = 0; i < IMAGES; ++i) {
        auto* image = new FoggedObjectClass();
        int const x = 33 + i % 60, y = 33 + (i / 60) % 30;
        image->Kind = RTTI_TERRAIN;
        image->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        image->Bounds = TRect<int>((i * 37) % (SCREEN_W - 40), (i * 53) % (SCREEN_H - 40), 30, 40);
        image->DrawRecords.Add(FoggedObjectClass::DrawRecord{tree, 0, false, 0});
        FoggedObjectClass::FoggedObjectIndex.Add_Index(image->Index_Key(), image);
    }
    TRect<int> const clip(0, 0, SCREEN_W, SCREEN_H);
    for (auto _ : state) FoggedObjectClass::Draw_Fogged_Objects(clip);
    state.SetItemsProcessed(state.iterations() * IMAGES);
    while (FoggedObjectClass::FoggyObjects.Count() > 0)
        delete FoggedObjectClass::FoggyObjects[FoggedObjectClass::FoggyObjects.Count() - 1];
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Drawer = nullptr;
    tree->ImageData = nullptr;
    LogicalSurface = saved_surface;
    MainWindow = saved_window;
    Map.Free_Cells();
}
BENCHMARK(BM_Draw_Fogged_Objects);

// A high bridge of twenty deck pieces between its two ends across the middle of the flat
// 256 x 255 map is laid again, hit (a piece is damaged) and hit again (it falls, the fall runs
// both ways, the span's walk looks for its top end), beside the whole rebuild of the zones: in
// microseconds, and the ratio (the rebuild's time over the bridge's). The span's connection is
// left switched off, so the hits rebuild nothing: the bridge routines alone, which should take at
// most 0.2 of the rebuild (a ratio of 5 or more).
void BM_High_Bridge_Destruction(benchmark::State& state) {
    Zone_Map(256, 255, Flat, Open);
    using Tiles = IsometricTileTypeClass;
    int const saved[] = {Tiles::BridgeSet, Tiles::BridgeTopLeft1, Tiles::BridgeBottomRight1};
    Tiles::BridgeSet = 400, Tiles::BridgeTopLeft1 = 1, Tiles::BridgeBottomRight1 = 3;
    int const y = 128, first = 250, last = 269;
    CellClass& top = Map[Cell(short(first - 1), short(y))];
    CellClass& bottom = Map[Cell(short(last + 1), short(y))];
    top.IsoTileTypeIndex = Tiles::BridgeSet, top.SubTileIndex = 7;
    bottom.IsoTileTypeIndex = Tiles::BridgeSet + 2, bottom.SubTileIndex = 4;
    for (int x = first; x <= last; ++x) Map[Cell(short(x), short(y))].Set_Under_Rail_Bridge(FACING_N, true);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    state.SetLabel("flat 256x255");
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            for (int x = first; x <= last; ++x) {
                CellClass& owner = Map[Cell(short(x), short(y))];
                owner.Set_Under_Rail_Bridge(FACING_N, true);
                owner.OverlayTypeIndex = 24;
            }
            if (Map.ZoneConnections.Count() > 0) Map.ZoneConnections[0].Active = false;
            Cell const hit(short((first + last) / 2), short(y));
            Map.Damage_Bridge(hit);
            benchmark::DoNotOptimize(Map.Damage_Bridge(hit));
        },
        [] { benchmark::DoNotOptimize(Map.Zone_Reset()); }, "per_s", 1.0);
    Map.Free_Cells();
    Tiles::BridgeSet = saved[0], Tiles::BridgeTopLeft1 = saved[1], Tiles::BridgeBottomRight1 = saved[2];
}
BENCHMARK(BM_High_Bridge_Destruction)->Unit(benchmark::kMicrosecond);

} // namespace

// ---- Land and passability. ----

// Every cell of a 256 x 255 map on a one-cell clear tile, recalculated as a map's reading does
// after laying its tiles.
void BM_Recalc_Attributes(benchmark::State& state) {
    PrimaryColorMode = 2;
    fixtures::TileCellPlan cell;
    fixtures::TilePlan tile;
    tile.slots = {cell};
    std::vector<uint8_t> file = fixtures::tile_file(tile);
    auto type = std::make_unique<IsometricTileTypeClass>(0, 191, 0, "BENCH02", false);
    type->Attach_Tile_Data(file.data(), int(file.size()), false);
    Make_Map(256, 255);
    int cells = 0;
    Map.Reset_Iterator();
    while (CellClass* c = Map.Iterate()) {
        c->IsoTileTypeIndex = 0;
        ++cells;
    }
    for (auto _ : state) {
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) c->Recalc_Attributes();
        benchmark::ClobberMemory();
    }
    // Seconds per cell, shown with its prefix (n for nanoseconds).
    state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    Map.Free_Cells();
    type.reset();
}
BENCHMARK(BM_Recalc_Attributes)->Unit(benchmark::kMillisecond);

// ---- Cliff and shore builders. ----

// Tile 0 clear, then the generated theater's 1-40 cliff pieces, 41-82 shore pieces and 83-96
// water, all one cell; owned here.
struct ShapingTiles {
    ShapingTiles() {
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::cliff_set(), fixtures::shore_set(), fixtures::water_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        for (auto const& plan : plans) files.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < 97; number++) {
            types.push_back(std::make_unique<IsometricTileTypeClass>(number, 191, 0, "BENCH03", false));
            types.back()->Attach_Tile_Data(files[number].data(), int(files[number].size()), false);
        }
        saved[0] = IsometricTileTypeClass::CliffSet;
        saved[1] = IsometricTileTypeClass::ShorePieces;
        saved[2] = IsometricTileTypeClass::WaterSet;
        IsometricTileTypeClass::CliffSet = 1;
        IsometricTileTypeClass::ShorePieces = 41;
        IsometricTileTypeClass::WaterSet = 83;
    }
    ~ShapingTiles() {
        IsometricTileTypeClass::CliffSet = saved[0];
        IsometricTileTypeClass::ShorePieces = saved[1];
        IsometricTileTypeClass::WaterSet = saved[2];
    }
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::unique_ptr<IsometricTileTypeClass>> types;
    int saved[3];
};

struct GroundCell {
    int Tile;
    signed char Level;
};

// Blocks of high ground and bodies of water over clear land, the same for every run.
std::vector<GroundCell> Shaped_Ground() {
    std::vector<GroundCell> ground;
    Map.Reset_Iterator();
    while (CellClass* c = Map.Iterate()) {
        int const x = c->CellID.X, y = c->CellID.Y;
        bool const high = (x / 6 * 7 + y / 5 * 3) % 4 == 0;
        bool const wet = !high && (x / 9 * 3 + y / 7) % 5 == 0;
        ground.push_back({wet ? 83 : 0xFFFF, static_cast<signed char>(high ? 4 : 0)});
    }
    return ground;
}

void Lay_Ground(std::vector<GroundCell> const& ground) {
    size_t i = 0;
    Map.Reset_Iterator();
    while (CellClass* c = Map.Iterate()) {
        c->IsoTileTypeIndex = ground[i].Tile;
        c->Level = ground[i++].Level;
        c->SubTileIndex = 0;
    }
}

// Whole-map passes in time per cell (args: map side 64 or 256; 0 cliffs, 1 shores).
void BM_Build_All(benchmark::State& state) {
    ShapingTiles tiles;
    int const side = int(state.range(0));
    Make_Map(side, side == 256 ? 255 : side);
    std::vector<GroundCell> const ground = Shaped_Ground();
    for (auto _ : state) {
        state.PauseTiming();
        Lay_Ground(ground);
        RMGRandom = Random2Class(0x1234);
        state.ResumeTiming();
        benchmark::DoNotOptimize(state.range(1) == 0 ? Map.Build_All_Cliffs(0, -1)
                                                     : Map.Build_All_Shores(-1, false));
    }
    state.counters["per_cell"] = benchmark::Counter(
        double(ground.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Map.Free_Cells();
}
BENCHMARK(BM_Build_All)->ArgsProduct({{64, 256}, {0, 1}})->Unit(benchmark::kMillisecond);

// The cells the cliff builder's two walks read (each cell's level and its eight neighbours', in
// whole-map order, twice) and its setting of every generator record, without the builder's code:
// what the map's memory costs alone.
void BM_Shaping_Neighbour_Reads(benchmark::State& state) {
    int const side = int(state.range(0));
    Make_Map(side, side == 256 ? 255 : side);
    MapRegionClass::Alloc_Cell_Data();
    std::vector<GroundCell> const ground = Shaped_Ground();
    Lay_Ground(ground);
    for (auto _ : state) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].IsInFillArea = true;
        int high = 0;
        for (int walk = 0; walk < 2; walk++) {
            Map.Reset_Iterator();
            while (CellClass* cell = Map.Iterate()) {
                int const level = cell->Level + 4;
                for (int facing = 0; facing < 8; facing++)
                    high += Map[Adjacent_Cell(cell->CellID, FacingType(facing))].Level == level;
            }
        }
        benchmark::DoNotOptimize(high);
    }
    state.counters["per_cell"] = benchmark::Counter(
        double(ground.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MapRegionClass::Free_Cell_Data();
    Map.Free_Cells();
}
BENCHMARK(BM_Shaping_Neighbour_Reads)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// Raising down a one-cell trench that winds across high ground: rows joined at alternate ends.
void BM_Expand_High_Ground_Trench(benchmark::State& state) {
    Make_Map(256, 255);
    MapRegionClass::Alloc_Cell_Data();
    // Rows two apart in a square well inside the diamond, each joined to the next by one cell.
    std::vector<Cell> trench;
    for (int k = 0; trench.size() < 30000; k++) {
        short const y = short(130 + 2 * k);
        for (int i = 0; i <= 250; i++) trench.emplace_back(short(k % 2 ? 380 - i : 130 + i), y);
        trench.emplace_back(trench.back().X, short(y + 1));
    }
    if (trench.size() > 30000) trench.resize(30000);
    for (auto _ : state) {
        state.PauseTiming();
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) c->Level = 4;
        for (Cell const& c : trench) Map[c].Level = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Map.Expand_High_Ground(&Map[trench.front()], -1));
    }
    int raised = 0;
    for (Cell const& c : trench) raised += Map[c].Level == 4;
    state.counters["trench"] = double(trench.size());
    state.counters["raised"] = raised;
    state.counters["per_cell"] = benchmark::Counter(
        double(raised), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MapRegionClass::Free_Cell_Data();
    Map.Free_Cells();
}
BENCHMARK(BM_Expand_High_Ground_Trench)->Unit(benchmark::kMillisecond);

// ---- The cell-node queue and the resource's queues. ----

// 100,000 nodes in, then out, beside std::priority_queue of the same pointers and order.
void BM_CellNode_Queue(benchmark::State& state) {
    constexpr int NODES = 100000;
    std::vector<CellNode> pool(NODES);
    std::mt19937 rng(63);
    for (int i = 0; i < NODES; ++i)
        pool[size_t(i)] = CellNode{Cell(short(i % 512), short(i / 512)), float(rng() % 5000)};
    PriorityQueueClass<CellNode> queue(NODES + 1);
    struct Later {
        bool operator()(CellNode const* a, CellNode const* b) const { return a->Priority > b->Priority; }
    };
    std::vector<CellNode*> storage;
    storage.reserve(NODES);
    float sink = 0;
    bench::Side_By_Side(
        state, double(NODES),
        [&] {
            for (CellNode& n : pool) queue.Insert(n);
            while (CellNode* n = queue.Extract_Min()) sink += n->Priority;
        },
        [&] {
            std::priority_queue<CellNode*, std::vector<CellNode*>, Later> reference(Later{},
                                                                                    std::move(storage));
            for (CellNode& n : pool) reference.push(&n);
            while (!reference.empty()) {
                sink += reference.top()->Priority;
                reference.pop();
            }
        },
        "Mnodes_per_s");
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_CellNode_Queue)->Unit(benchmark::kMillisecond);

// The demo rules' resource over a map of range(0) x range(1) with a 32 x 32 field at its middle.
struct VerditeScene {
    HXINIClass ini;
    Cell corner;
    bool was_active = false;

    VerditeScene(int width, int height) {
        Clear_Rules_World();
        Rule = new RulesClass;
        std::string const text = fixtures::rules_demo(TV2_EDITION_QM != 0).rules.text();
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
        Rule->Initialize(ini);
        Make_Map(width, height);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, width, height));
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        Scen->VerditeGrowthEnabled = true;
        Scen->Special.IsVerditeSpreads = true;
        Verdites[0]->Growth = 0;
        Verdites[0]->Spread = 0;
        was_active = GameActive;
        GameActive = true;
        // The middle of the map's diagonal: x = y = W / 2 + H / 2.
        short const middle = short(width / 2 + height / 2 - 16);
        corner = Cell(middle, middle);
    }
    ~VerditeScene() {
        Process_Deferred_Deletion();
        while (Overlays.Count() > 0) delete Overlays[0];
        GameActive = was_active;
        VerditeClass::Deinit_Verdite_Growth_System();
        VerditeClass::Deinit_Verdite_Spread_System();
        Map.Free_Cells();
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }
    // The field laid anew at stage 1 and both systems built over the map.
    void Lay() {
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) {
            c->OverlayTypeIndex = -1;
            c->OverlayData = 0;
        }
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                CellClass& c = Map[Cell(short(corner.X + x), short(corner.Y + y))];
                c.OverlayTypeIndex = OVERLAY_VERDITE_FIRST + (x + y) % 12;
                c.OverlayData = 1;
            }
        }
        VerditeClass::Init_Verdite_Growth_System();
        VerditeClass::Init_Verdite_Spread_System();
    }
};

void BM_Verdite_Frame(benchmark::State& state) {
    VerditeScene scene(int(state.range(0)), int(state.range(1)));
    scene.Lay();
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 64 == 0) {
            state.PauseTiming();
            scene.Lay();
            state.ResumeTiming();
        }
        ++Frame;
        VerditeClass::Verdite_Growth();
        VerditeClass::Verdite_Spread();
        // The overlays that spreading placed go at the frame's end.
        Process_Deferred_Deletion();
    }
    Frame = 0;
}
BENCHMARK(BM_Verdite_Frame)->Args({64, 64})->Args({256, 255})->Unit(benchmark::kMicrosecond);

void BM_Init_Verdite_Growth_System(benchmark::State& state) {
    VerditeScene scene(256, 255);
    scene.Lay();
    int cells = 0;
    Map.Reset_Iterator();
    while (Map.Iterate() != nullptr) ++cells;
    for (auto _ : state) VerditeClass::Init_Verdite_Growth_System();
    state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_Init_Verdite_Growth_System)->Unit(benchmark::kMillisecond);
// ---- Sight, shroud refresh and the entry test ----

// Map 0 is 64 x 64, map 1 256 x 255.
void Make_Sight_Map(int which) {
    if (which == 0) {
        Make_Map(64, 64);
    } else {
        Make_Map(256, 255);
    }
    Map.Set_Local_Dimensions(TRect<int>(1, 1, Map.MapSize.Width - 2, Map.MapSize.Height - 2));
}

// A reveal and its withdrawal at the map's centre cell, per visited cell.
void BM_RevealArea2(benchmark::State& state) {
    Make_Sight_Map(int(state.range(0)));
    int const sight = int(state.range(1));
    HouseClass* player = new HouseClass(nullptr);
    PlayerPtr = player;
    int const c = (Map.MapSize.Width + Map.MapSize.Height) / 2;
    Coord const viewer(c * 256 + 128, c * 256 + 128, 0);
    for (auto _ : state) {
        Map.RevealArea2(&viewer, sight, player, 0, false, false, false, false);
        Map.RevealArea2(&viewer, sight, player, 0, false, false, false, true);
    }
    state.SetItemsProcessed(state.iterations() * 2 * MapClass::RadiusCount[sight < 10 ? sight : 10]);
    PlayerPtr = nullptr;
    delete player;
}
BENCHMARK(BM_RevealArea2)->ArgsProduct({{0, 1}, {3, 5, 10}});

// Maps every third cell for the player; answers the map's cell count.
int Map_Every_Third_Cell() {
    int cells = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cells++;
        if ((cell->CellID.X + cell->CellID.Y) % 3 == 0) cell->VisFlags = CellClass::VIS_MAPPED;
    }
    return cells;
}

// The whole-map refresh, per cell of the map.
void BM_Refresh_Shroud(benchmark::State& state) {
    Make_Sight_Map(int(state.range(0)));
    int const cells = Map_Every_Third_Cell();
    for (auto _ : state) Map.Refresh_Shroud();
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_Refresh_Shroud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same cells read as the refresh's edge answers read them (each cell and its eight
// neighbours, in whole-map order), without the answers' code: what the map's memory costs alone.
void BM_Shroud_Neighbour_Reads(benchmark::State& state) {
    Make_Sight_Map(int(state.range(0)));
    int const cells = Map_Every_Third_Cell();
    for (auto _ : state) {
        unsigned mapped = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            for (int facing = 0; facing < 8; facing++)
                mapped +=
                    Map[Adjacent_Cell(cell->CellID, FacingType(facing))].VisFlags & CellClass::VIS_MAPPED;
            mapped += cell->VisFlags & CellClass::VIS_MAPPED;
        }
        benchmark::DoNotOptimize(mapped);
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_Shroud_Neighbour_Reads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::vector<CellClass*> Entry_Cells() {
    Make_Sight_Map(1);
    for (GroundType& ground : Ground) {
        for (float& cost : ground.Cost) cost = 1.0f;
    }
    std::vector<CellClass*> cells;
    std::mt19937 rng(11);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (rng() % 8 == 0) cell->OccupationFlags = 0x20;
        cells.push_back(cell);
    }
    std::shuffle(cells.begin(), cells.end(), rng);
    cells.resize(65536);
    return cells;
}

void BM_Is_Clear_To_Move(benchmark::State& state) {
    std::vector<CellClass*> const cells = Entry_Cells();
    for (auto _ : state) {
        int clear = 0;
        for (CellClass const* cell : cells)
            clear += cell->Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, -1, false);
        benchmark::DoNotOptimize(clear);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_Is_Clear_To_Move);

// The reference: the same bits read directly (deck, occupation, wall overlay, land factor).
void BM_Entry_Bits_Direct(benchmark::State& state) {
    std::vector<CellClass*> const cells = Entry_Cells();
    for (auto _ : state) {
        int clear = 0;
        for (CellClass const* cell : cells) {
            bool const deck = (cell->Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
            unsigned const bits = deck ? cell->AltOccupationFlags : cell->OccupationFlags;
            clear += bits == 0 && cell->OverlayTypeIndex == -1 &&
                     (deck || Ground[cell->Land].Cost[SPEED_TRACK] != 0.0f);
        }
        benchmark::DoNotOptimize(clear);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_Entry_Bits_Direct);

// ---- Veinhole monsters ----

// A monster at the middle of the scene's map with a 45 x 45 field of grown veins around it
// (about 2,000 cells), its queue built by the scenario start's pass.
struct VeinScene : VerditeScene {
    VeinholeMonsterClass* monster = nullptr;
    VeinScene(int width, int height) : VerditeScene(width, height) {
        Rule->VeinholeTypeClass = TerrainTypeClass::Find_Or_Make("BVEINHOLE");
        Rule->MaxVeinholeGrowth = 6000;
        Scen->VeinGrowthEnabled = true;
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) c->Level = 2;
        ScenarioInit = 1;
        monster = new VeinholeMonsterClass(Cell(short(corner.X + 16), short(corner.Y + 16)));
        ScenarioInit = 0;
    }
    ~VeinScene() {
        VeinholeMonsterClass::Reset();
        VeinholeMonsterClass::Clear_Global_Data();
    }
    void Lay_Veins() {
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) {
            c->OverlayTypeIndex = -1;
            c->OverlayData = 0;
        }
        for (int y = -22; y <= 22; ++y) {
            for (int x = -22; x <= 22; ++x) {
                CellClass& c = Map[Cell(short(monster->Location.X + x), short(monster->Location.Y + y))];
                c.OverlayTypeIndex = OVERLAY_VEINS;
                c.OverlayData = (std::abs(x) == 22 || std::abs(y) == 22) ? 15 : 48;
            }
        }
        VeinholeMonsterClass::Init_Vein_Growth_System(true);
    }
};

void BM_Vein_Growth_Step(benchmark::State& state) {
    VeinScene scene(128, 128);
    scene.Lay_Veins();
    for (auto _ : state) {
        if (scene.monster->GrowthQueue->Count == 0 ||
            scene.monster->NodeCount > Rule->MaxVeinholeGrowth - 40 ||
            scene.monster->VeinCount > Rule->MaxVeinholeGrowth - 100) {
            state.PauseTiming();
            scene.Lay_Veins();
            state.ResumeTiming();
        }
        scene.monster->Grow();
    }
}
BENCHMARK(BM_Vein_Growth_Step)->Unit(benchmark::kMicrosecond);

void BM_Vein_Setup(benchmark::State& state) {
    VeinScene scene(256, 255);
    scene.Lay_Veins();
    int cells = 0;
    Map.Reset_Iterator();
    while (Map.Iterate() != nullptr) ++cells;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // The pass's marks go first, as the scenario start clears them.
            state.PauseTiming();
            Map.Reset_Iterator();
            while (CellClass* c = Map.Iterate()) c->Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
            state.ResumeTiming();
            scene.monster->Build_Growth_Queue();
        } else
            VeinholeMonsterClass::Init_Vein_Growth_System(true);
    }
    state.counters["per_cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
// 0: one monster's queue built from its field; 1: the whole scenario start's pass.
BENCHMARK(BM_Vein_Setup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- Crates ----

// A money crate picked up by a vehicle of the player's house in a campaign: the kind drawn from
// the weights, the crate taken off its cell and the credits paid. Laying the crate again is timed
// apart.
void BM_Goodie_Check_Money(benchmark::State& state) {
    VerditeScene scene(64, 64);
    OverlayTypeClass* crate = OverlayTypes[40];
    crate->IsCrate = true;
    Rule->WoodCrateImg = crate;
    int* const weights = CrateWeightTable;
    int* const anims = CrateAnimTable;
    double* const arguments = CrateArgumentTable;
    // No animation: the animations are not built yet, and one a pick-up would only be listed.
    for (int kind = 0; kind < CRATE_COUNT; ++kind) {
        weights[kind] = kind == CRATE_MONEY ? 1 : 0;
        anims[kind] = -1;
    }
    arguments[CRATE_MONEY] = 100;
    auto* house = new HouseClass(nullptr);
    PlayerPtr = house;
    auto* picker = new UnitClass(UnitTypeClass::Find_Or_Make("BCRATERIDER"), house);
    CellClass& cell = Map[scene.corner];
    // The base edition traces every crate's contents; the trace is not what is measured.
    {
        bench::QuietStderr const quiet;
        for (auto _ : state) {
            state.PauseTiming();
            cell.OverlayTypeIndex = 40;
            cell.OverlayData = 255;
            state.ResumeTiming();
            benchmark::DoNotOptimize(cell.Goodie_Check(picker));
        }
    }
    delete picker;
    PlayerPtr = nullptr;
    delete house;
}
BENCHMARK(BM_Goodie_Check_Money);

// Overlays spent as a map places them, then freed: 256 at a time, as the map's reader frees them,
// beside the same number freed 64 at a time, where no list is long. The ratio counter is the small
// batches' time over the large ones': near 1 when the freeing is linear in their number (the goal:
// above 0.5; told one by one, each dying overlay walked all the others).
void Spend_Overlays(int count, int batch) {
    for (int made = 0; made < count;) {
        for (int i = 0; i < batch && made < count; ++i, ++made) (new OverlayClass(nullptr))->Delete_Me();
        Process_Deferred_Deletion();
    }
}

void BM_Spent_Overlays_Freed_Together(benchmark::State& state) {
    constexpr int COUNT = 16384;
    bench::Side_By_Side(
        state, double(COUNT), [] { Spend_Overlays(COUNT, 256); }, [] { Spend_Overlays(COUNT, 64); },
        "Moverlays");
}
BENCHMARK(BM_Spent_Overlays_Freed_Together)->Unit(benchmark::kMillisecond)->Iterations(3);

// A crowded cell's building and tree: N vehicles share one cell with a building and a tree, and
// the cell is asked for each as the vehicles' moves ask it, beside the same questions of a cell
// holding one vehicle with its building and tree. The ratio counter is the crowded cell's rate
// over the lone one's (the goal: above 0.5 at 2,000 vehicles; walked, each question cost the
// whole crowd).
void BM_Crowded_Cell_Fixtures(benchmark::State& state) {
    FileWorld world;
    Make_Map(64, 64);
    if (Rule == nullptr) Rule = new RulesClass;
    HouseClass* const house = new HouseClass(nullptr);
    UnitTypeClass* const tank = UnitTypeClass::Find_Or_Make("BTANK");
    BuildingTypeClass* const hut = BuildingTypeClass::Find_Or_Make("BHUT");
    // Two cells of the map itself (a position off the map would name the one spare cell twice).
    std::vector<CellClass*> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cells.push_back(cell);
    if (cells.size() < 2) {
        state.SkipWithError("no map");
        return;
    }
    CellClass& crowded = *cells[cells.size() / 3];
    CellClass& lone = *cells[2 * cells.size() / 3];
    std::vector<std::unique_ptr<ObjectClass>> objects;
    auto const fill = [&](CellClass& cell, int vehicles) {
        objects.emplace_back(new BuildingClass(hut, house));
        cell.Occupy_Down(objects.back().get());
        objects.emplace_back(new TerrainClass(world.tree, CELL_NONE));
        cell.Occupy_Down(objects.back().get());
        for (int i = 0; i < vehicles; ++i) {
            objects.emplace_back(new UnitClass(tank, house));
            cell.Occupy_Down(objects.back().get());
        }
    };
    fill(crowded, int(state.range(0)));
    fill(lone, 1);
    constexpr int ASKED = 4096;
    auto const ask = [](CellClass const& cell) {
        for (int i = 0; i < ASKED; ++i) {
            benchmark::DoNotOptimize(cell.Cell_Building());
            benchmark::DoNotOptimize(cell.Cell_Terrain());
        }
    };
    bench::Side_By_Side(
        state, 2.0 * ASKED, [&] { ask(crowded); }, [&] { ask(lone); }, "Mquestions");
    for (auto& object : objects) {
        crowded.Occupy_Up(object.get());
        lone.Occupy_Up(object.get());
    }
    objects.clear();
    delete house;
}
BENCHMARK(BM_Crowded_Cell_Fixtures)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
