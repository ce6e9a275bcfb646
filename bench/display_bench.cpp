// The display surface's blit paths through the emulated DirectDraw, 1024 x 768 frames of 5-6-5
// pixels: the hardware path (DirectDraw's copy), the software path (the span blitter) and a plain
// row copy of the same pixels beside them, in pixels per second; and the tactical view's frames
// beside a plain copy of an 800 x 600 view: one that only copies its kept picture, a full redraw
// of tiled ground and a scroll by one cell; the pick of the object under the pointer; and the
// software cursor following a moving pointer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/lightremap.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "foundation/globals.h"
#include "display/radar.h"
#include "units/unittype.h"
#include "units/unit.h"
#include "houses/houstype.h"
#include "houses/house.h"
#include "map/isotype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/theater_files.h"

namespace {

constexpr int W = 1024, H = 768;

struct Display {
    std::unique_ptr<DSurface> dst, src;
    Display() {
        Prep_Direct_Draw();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        dst = std::make_unique<DSurface>(W, H, 1);
        src = std::make_unique<DSurface>(W, H, 1);
        unsigned state = 1;
        auto* p = static_cast<unsigned char*>(src->Lock({0, 0}));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                state = state * 1103515245u + 12345u;
                reinterpret_cast<unsigned short*>(p + long(y) * src->Stride())[x] =
                    static_cast<unsigned short>(state >> 12);
            }
        src->Unlock();
    }
    ~Display() {
        dst.reset();
        src.reset();
        Destroy_Direct_Draw();
    }
};

void Hardware_Blit(benchmark::State& state) {
    Display d;
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Blit_From(*d.src, false, false));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Hardware_Blit);

void Software_Blit(benchmark::State& state) {
    Display d;
    // Same-size copies between system-memory surfaces go to the span blitter when software is preferred.
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Blit_From(*d.src, false, true));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Software_Blit);

void Row_Copy(benchmark::State& state) {
    Display d;
    auto* to = static_cast<unsigned char*>(d.dst->Lock({0, 0}));
    auto* from = static_cast<unsigned char*>(d.src->Lock({0, 0}));
    const int pitch = d.dst->Stride();
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) std::memcpy(to + long(y) * pitch, from + long(y) * pitch, size_t(W) * 2);
        benchmark::ClobberMemory();
    }
    d.src->Unlock();
    d.dst->Unlock();
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Row_Copy);

// A frame of the tactical view in which nothing changed: its three stages over the same pixels,
// which only copy the kept picture out (at most 3 times the row copy's time).
void Unchanged_Tactical_Frame(benchmark::State& state) {
    Display d;
    DSurface* const saved_tile = TileSurface;
    DSurface* const saved_composite = CompositeSurface;
    TRect<int> const saved_rect = TacticalRect;
    TileSurface = d.src.get();
    CompositeSurface = d.dst.get();
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    {
        Tactical view;
        view.IsToRedraw = false;
        view.IsTilesChanged = false;
        for (auto _ : state) {
            view.Render(CompositeSurface, false, 0);
            view.Render(CompositeSurface, false, 1);
            view.Render(CompositeSurface, false, 2);
            benchmark::ClobberMemory();
        }
    }
    TileSurface = saved_tile;
    CompositeSurface = saved_composite;
    TacticalRect = saved_rect;
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Unchanged_Tactical_Frame);

// An 800 x 600 view over a 60 x 60 map whose every cell shows one tile of depth bytes through one
// drawer, with the depth and alpha rings of the view's size; the view looks at the map's middle.
struct GroundView {
    static constexpr int VW = 800, VH = 600;
    std::unique_ptr<DSurface> tiles, composite;
    PaletteClass palette{RGBClass(120, 140, 90)};
    std::unique_ptr<LightConvertClass> drawer;
    std::vector<uint8_t> file;
    IsometricTileTypeClass* type = nullptr;
    AlphaLightingRemapClass* held = nullptr;
    ZBuffer depth{TRect<int>(0, 0, VW, VH)};
    ABuffer alpha{TRect<int>(0, 0, VW, VH)};
    Tactical view;
    DSurface* saved_tile = TileSurface;
    DSurface* saved_composite = CompositeSurface;
    Surface* saved_logical = LogicalSurface;
    ZBuffer* saved_depth = DepthBuffer;
    ABuffer* saved_alpha = AlphaBuffer;
    Tactical* saved_view = TacticalMap;
    TRect<int> saved_rect = TacticalRect;

    GroundView() {
        Prep_Direct_Draw();
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        tiles = std::make_unique<DSurface>(VW, VH, 1);
        composite = std::make_unique<DSurface>(VW, VH, 1);
        PrimaryColorMode = 2;
        for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i));
        drawer =
            std::make_unique<LightConvertClass>(palette, palette, *tiles, 900, 950, 1000, true, nullptr, 53);
        held = AlphaLightingRemapInit.Init(53);
        fixtures::TileCellPlan cell;
        cell.depth = true;
        cell.seed = 11;
        fixtures::TilePlan plan;
        plan.slots = {cell};
        file = fixtures::tile_file(plan);
        type = new IsometricTileTypeClass(0, 191, 0, "BENCH01", false);
        type->Attach_Tile_Data(file.data(), int(file.size()), false);
        // The view's cells show tile 0: this type alone.
        IsometricTileTypes.Reset_Active();
        IsometricTileTypes.Add(type);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 60, 60));
        Map.Reset_Iterator();
        while (CellClass* c = Map.Iterate()) {
            c->IsoTileTypeIndex = 0;
            c->SubTileIndex = 0;
            c->Drawer = drawer.get();
        }
        TileSurface = tiles.get();
        CompositeSurface = composite.get();
        LogicalSurface = composite.get();
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
        TacticalMap = &view;
        TacticalRect = TRect<int>(0, 0, VW, VH);
        TacticalDimensions = TacticalRect;
        // The map's middle, cell (60, 30) of the diamond's rows, at the view's top-left quarter.
        Look_At(Point2D{30 * (60 - 30) - VW / 2, 15 * (60 + 30) - VH / 2});
        view.LastTacticalPos = view.TacticalPos;
        view.LastCenterPos = view.Position;
    }
    void Look_At(Point2D const& corner) {
        view.TacticalPos = corner;
        view.Position = Point2D{corner.X + VW / 2, corner.Y + VH / 2};
    }
    // Whether a forced frame draws the ground over a filled view, bar the few pixels of the
    // palette's colour that equals the fill.
    bool Covered() {
        unsigned short const fill = 0xF81F;
        tiles->Fill(fill);
        Frame(true);
        int drawn = 0;
        for (int y = 0; y < VH; ++y)
            for (int x = 0; x < VW; ++x) drawn += tiles->Get_Pixel(Point2D{x, y}) != fill;
        return drawn >= VW * VH * 99 / 100;
    }
    void Frame(bool forced) {
        view.Render(CompositeSurface, forced, 0);
        view.Render(CompositeSurface, forced, 1);
        view.Render(CompositeSurface, false, 2);
    }
    ~GroundView() {
        TacticalMap = saved_view;
        TileSurface = saved_tile;
        CompositeSurface = saved_composite;
        LogicalSurface = saved_logical;
        DepthBuffer = saved_depth;
        AlphaBuffer = saved_alpha;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_rect;
        Map.Free_Cells();
        IsometricTileTypes.Reset_Active();
        delete type;
        AlphaLightingRemapInit.Deinit(held);
        drawer.reset();
        tiles.reset();
        composite.reset();
        Destroy_Direct_Draw();
    }
};

// The reference: a plain copy of the view's 16-bit pixels between two buffers.
struct PlainCopy {
    std::vector<unsigned short> from =
        std::vector<unsigned short>(size_t(GroundView::VW) * GroundView::VH, 0x1234);
    std::vector<unsigned short> to = std::vector<unsigned short>(size_t(GroundView::VW) * GroundView::VH);
    void operator()() {
        for (int y = 0; y < GroundView::VH; ++y)
            std::memcpy(to.data() + size_t(y) * GroundView::VW, from.data() + size_t(y) * GroundView::VW,
                        size_t(GroundView::VW) * 2);
        benchmark::ClobberMemory();
    }
};

// Every cell of the view drawn again (at most 60 times the plain copy's time: the ratio counter
// is the copy's time over ours, so at least 1/60).
void Tactical_Full_Redraw(benchmark::State& state) {
    GroundView scene;
    if (!scene.Covered()) {
        state.SkipWithError("the tiles leave part of the view undrawn");
        return;
    }
    PlainCopy copy;
    bench::Side_By_Side(
        state, double(GroundView::VW) * GroundView::VH, [&] { scene.Frame(true); }, copy, "Mpixels");
}
BENCHMARK(Tactical_Full_Redraw)->Unit(benchmark::kMillisecond);

// A frame that draws nothing new: the kept picture copied out (at most 3 times the copy's time).
void Tactical_Unchanged_Ground(benchmark::State& state) {
    GroundView scene;
    scene.Frame(true);
    PlainCopy copy;
    bench::Side_By_Side(
        state, double(GroundView::VW) * GroundView::VH, [&] { scene.Frame(false); }, copy, "Mpixels");
}
BENCHMARK(Tactical_Unchanged_Ground)->Unit(benchmark::kMillisecond);

// The view moves one cell across and back in turn: the kept picture pans and only the uncovered
// strip is drawn (at most 10 times the copy's time).
void Tactical_One_Cell_Scroll(benchmark::State& state) {
    GroundView scene;
    scene.Frame(true);
    Point2D const home = scene.view.TacticalPos;
    bool away = false;
    PlainCopy copy;
    bench::Side_By_Side(
        state, double(GroundView::VW) * GroundView::VH,
        [&] {
            away = !away;
            scene.Look_At(Point2D{home.X + (away ? 60 : 0), home.Y});
            scene.Frame(false);
        },
        copy, "Mpixels");
}
BENCHMARK(Tactical_One_Cell_Scroll)->Unit(benchmark::kMillisecond);

void Hardware_Fill(benchmark::State& state) {
    Display d;
    DSurface::AllowHWFill = true;
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Fill(0x1234));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Hardware_Fill);

void Translucent_Fill(benchmark::State& state) {
    Display d;
    const RGBClass colour(200, 100, 50);
    for (auto _ : state) benchmark::DoNotOptimize(d.dst->Fill_Rect_Trans(d.dst->Get_Rect(), colour, 50));
    state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(Translucent_Fill);

// Picking the object under the pointer among 500 drawn ones beside a plain loop over the same 500
// points computing the same distance: the goal is at most 3 times the loop's time.
void Pick_Among_500(benchmark::State& state) {
    TRect<int> const saved_rect = TacticalRect;
    TacticalRect = TRect<int>{0, 0, 800, 600};
    TerrainTypeClass* const type = TerrainTypeClass::Find_Or_Make("BENCHVEIN");
    type->IsVeinhole = true;
    auto view = std::make_unique<Tactical>();
    std::vector<TerrainClass*> objects;
    std::vector<Point2D> points;
    unsigned seed = 12345;
    for (int i = 0; i < SELECTABLE_LIMIT; ++i) {
        seed = seed * 1103515245u + 12345u;
        Point2D const at{int(seed >> 8) % 800, int(seed >> 20) % 600};
        objects.push_back(new TerrainClass(type, CELL_NONE));
        view->Add_To_Selectables(objects.back(), at);
        points.push_back(at);
    }
    // Far from every point, so that both walk all of them to the end.
    Point2D const click{-30, -30};
    ObjectClass* picked = nullptr;
    int nearest = 0;
    bench::Side_By_Side(
        state, SELECTABLE_LIMIT, [&] { picked = view->Get_Selectable_Object(click); },
        [&] {
            int best = 200;
            for (Point2D const& p : points) {
                double const dx = p.X - click.X, dy = p.Y - click.Y;
                int const score = int(dx * dx + 0.5 * dy * dy);
                if (score < best) best = score;
            }
            nearest = best;
        },
        "Mpoints");
    benchmark::DoNotOptimize(picked);
    benchmark::DoNotOptimize(nearest);
    for (TerrainClass* object : objects) delete object;
    delete type;
    TacticalRect = saved_rect;
}
BENCHMARK(Pick_Among_500);

// 500 tracked vehicles on the radar of a 100 x 50 map, each at a random pixel, for as long as it
// lives.
struct RadarDots {
    RadarDots() {
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.LocalSize = TRect<int>(0, 0, 0, 0);
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 50));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 50));
        Map.RadarArea = TRect<int>(16, 49, 140, 108);
        Map.Compute_Radar_Image();
        if (Map.RadarSurface == nullptr) return;
        type = new UnitTypeClass("BENCHDOT");
        house = new HouseClass(new HouseTypeClass("BenchDots"));
        house->RadarColor = RGBClass(255, 0, 0);
        was_player = PlayerPtr;
        PlayerPtr = house;
        int const width = Map.RadarSurface->Get_Width();
        int const height = Map.RadarSurface->Get_Height();
        unsigned seed = 777;
        for (int i = 0; i < 500; ++i) {
            seed = seed * 1103515245u + 12345u;
            units.push_back(new UnitClass(type, house));
            at.push_back(Point2D{int(seed >> 8) % (width - 2), int(seed >> 20) % height});
            Map.Radar_Track(units.back(), at.back());
        }
        Map.Render_Radar();
    }
    ~RadarDots() {
        for (UnitClass* unit : units) delete unit;
        if (type == nullptr) return;
        PlayerPtr = was_player;
        delete house;
        delete type;
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.Free_Cells();
    }
    RadarDots(RadarDots const&) = delete;
    RadarDots& operator=(RadarDots const&) = delete;

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    HouseClass* was_player = nullptr;
    std::vector<UnitClass*> units;
    std::vector<Point2D> at;
};

// The plain loop the radar's benchmarks are measured against: the old and the new pixel of each
// of the 500 written into a 140 x 108 buffer.
void Plain_Radar_Moves(std::vector<Point2D> const& at, std::vector<unsigned short>& plain, int step) {
    for (size_t i = 0; i < at.size(); ++i) {
        Point2D const p = at[i];
        plain[size_t(p.X + 140 * p.Y)] = 0x1234;
        plain[size_t(p.X + step + 140 * p.Y)] = 0xF800;
    }
    benchmark::DoNotOptimize(plain.data());
}

// The radar's frame with 500 tracked vehicles each moving one pixel (untracked from the old pixel,
// tracked at the new) beside a plain loop writing the same 1,000 pixels (the old and the new of
// each) into a 140 x 108 buffer: the goal is at most 10 times the loop's time.
void Radar_500_Moving(benchmark::State& state) {
    bench::QuietStderr const quiet;
    RadarDots dots;
    if (Map.RadarSurface == nullptr) return state.SkipWithError("no radar image");
    std::vector<UnitClass*> const& units = dots.units;
    std::vector<Point2D>& at = dots.at;
    std::vector<unsigned short> plain(size_t(140) * 108);
    int step = 1;
    bench::Side_By_Side(
        state, 500,
        [&] {
            for (size_t i = 0; i < units.size(); ++i) {
                Point2D const next{at[i].X + step, at[i].Y};
                Map.Radar_Untrack(units[i], at[i]);
                Map.Radar_Track(units[i], next);
                at[i] = next;
            }
            Map.Render_Radar();
            step = -step;
        },
        [&] { Plain_Radar_Moves(at, plain, step); }, "Mmoves");
}
BENCHMARK(Radar_500_Moving);

// What no radar frame of those moves can skip, beside the same plain loop: each vehicle's two
// buckets walked for it, the state its dot's colour is made of read (house and its colour,
// disguise, flash timer, type), and its two pixels written. The vehicles are the game's own
// objects, scattered in memory, where the plain loop reads one small array.
void Radar_500_Moving_Floor(benchmark::State& state) {
    bench::QuietStderr const quiet;
    RadarDots dots;
    if (Map.RadarSurface == nullptr) return state.SkipWithError("no radar image");
    std::vector<UnitClass*> const& units = dots.units;
    std::vector<Point2D> const& at = dots.at;
    std::vector<unsigned short> image(size_t(140) * 108), plain(size_t(140) * 108);
    RadarTrackingTable const& table = *Map.TrackingTable;
    auto find = [&table](Point2D const& pixel) -> TechnoClass* {
        RadarTrackingTable::BucketType const& bucket = table.Buckets[(pixel.X + 251 * pixel.Y) & 255];
        for (int k = 0; k < bucket.Count(); ++k)
            if (bucket[k].Key.Pixel == pixel) return bucket[k].Key.Techno;
        return nullptr;
    };
    int step = 1;
    long found = 0;
    bench::Side_By_Side(
        state, 500,
        [&] {
            for (size_t i = 0; i < units.size(); ++i) {
                UnitClass const* const unit = units[i];
                Point2D const p = at[i];
                found += find(Point2D{p.X + step, p.Y}) != nullptr;
                TechnoClass const* const techno = find(p);
                HouseClass const* const house = unit->Disguised ? unit->DisguisedAsHouse : unit->House;
                TechnoTypeClass const* const kind = unit->Techno_Type_Class();
                unsigned colour = house != nullptr ? unsigned(house->RadarColor.Red) << 8 : 0u;
                if (kind != nullptr && kind->RadarInvisible) colour = 0;
                if (unit->RadarFlashTimer.Value() > 0) colour = ~colour;
                image[size_t(p.X + 140 * p.Y)] = static_cast<unsigned short>(colour + (techno != nullptr));
                image[size_t(p.X + step + 140 * p.Y)] = 0x1234;
            }
            step = -step;
            benchmark::DoNotOptimize(image.data());
        },
        [&] { Plain_Radar_Moves(at, plain, step); }, "Mmoves");
    benchmark::DoNotOptimize(found);
}
BENCHMARK(Radar_500_Moving_Floor);

// The panel's draw pass on an open map radar where nothing changed (the 500 dots standing),
// beside a plain copy of the 140 x 108 image: the goal is at most 3 times the copy's time.
void Radar_Panel_Unchanged(benchmark::State& state) {
    bench::QuietStderr const quiet;
    RadarDots dots;
    if (Map.RadarSurface == nullptr) return state.SkipWithError("no radar image");
    Map.IsRadarExisting = true;
    Map.Mode = 1;
    Map.ActivationState = 1;
    Map.AnimFrame = 32;
    Map.RadarClass::Draw_It(false);
    std::vector<unsigned short> const image(size_t(140) * 108, 0x1234);
    std::vector<unsigned short> copy(size_t(140) * 108);
    bench::Side_By_Side(
        state, 140 * 108, [&] { Map.RadarClass::Draw_It(false); },
        [&] {
            std::memcpy(copy.data(), image.data(), image.size() * sizeof image[0]);
            benchmark::DoNotOptimize(copy.data());
        },
        "Mpixels");
    Map.Mode = 0;
    Map.ActivationState = 0;
    Map.IsRadarExisting = false;
}
BENCHMARK(Radar_Panel_Unchanged);

// A forced draw of the unit strip's twelve shown cameos (idle, plain art) beside plain copies of
// the same twelve 60 x 48 rectangles: the goal is at most 6 times the copies' time.
void Strip_Twelve_Cameos(benchmark::State& state) {
    bench::QuietStderr const quiet;
    Display d;
    std::unique_ptr<DSurface> const side = std::make_unique<DSurface>(168, 600, 1);
    side->Fill(0);
    DSurface* const saved_side = SidebarSurface;
    SidebarSurface = side.get();
    PaletteClass palette;
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
    ConvertClass drawer(palette, palette, *side, 1, false);
    ConvertClass* const saved_drawer = CameoDrawer;
    CameoDrawer = &drawer;
    std::vector<uint8_t> const art =
        fixtures::make_shape_file(60, 48, {fixtures::pattern_frame(0, 0, 60, 48, 7, false)});
    HouseTypeClass* const side_type = new HouseTypeClass("BenchStrips");
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = new HouseClass(side_type);
    TRect<int> const saved_rect = SidebarRect;
    SidebarRect = TRect<int>(632, 158, 168, 442);
    SidebarClass::StripTop = 227;
    SidebarClass::CameoWidth = 63;
    SidebarClass::CameoHeight = 50;
    SidebarClass::StripClass& strip = Map.Column[3];
    strip.Init_Clear();
    strip.Origin = Point2D{654, 227};
    strip.IsActive = true;
    for (int i = 0; i < 12; ++i) {
        UnitTypeClass* type = new UnitTypeClass(("BENCHCAMEO" + std::to_string(i)).c_str());
        type->CameoData = reinterpret_cast<ShapeSet const*>(art.data());
        strip.Insert_Buildable(RTTI_UNITTYPE, type->Fetch_Heap_ID());
    }
    std::vector<unsigned short> const source(size_t(60) * 48, 0x1234);
    auto* const to = static_cast<unsigned char*>(d.dst->Lock({0, 0}));
    int const pitch = d.dst->Stride();
    bench::Side_By_Side(
        state, 12 * 60 * 48, [&] { strip.Draw_It(true); },
        [&] {
            for (int n = 0; n < 12; ++n) {
                int const x = (n % 2) * 63, y = (n / 2) * 50;
                for (int row = 0; row < 48; ++row)
                    std::memcpy(to + long(y + row) * pitch + long(x) * 2, source.data() + row * 60, 120);
            }
            benchmark::ClobberMemory();
        },
        "Mpixels");
    d.dst->Unlock();
    strip.Init_Clear();
    strip.IsActive = false;
    SidebarRect = saved_rect;
    delete PlayerPtr;
    PlayerPtr = saved_player;
    CameoDrawer = saved_drawer;
    SidebarSurface = saved_side;
}
BENCHMARK(Strip_Twelve_Cameos);

// One update of the software cursor while the pointer moves 40 pixels back and forth: the pixels
// under the old place come back and those under the new one are saved before the 32 x 24 frame is
// drawn, beside two plain copies of the cursor's rectangle (save and restore); the goal is at most
// 4 times the copies' time.
void Cursor_Follows_Pointer(benchmark::State& state) {
    int const w = 32, h = 24;
    BSurface screen{800, 600, 2};
    PaletteClass palette;
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    ConvertClass drawer(palette, palette, screen, 1, false);
    ConvertClass* const saved_drawer = MouseDrawer;
    MouseDrawer = &drawer;
    std::vector<uint8_t> const file =
        fixtures::make_shape_file(w, h, {fixtures::pattern_frame(0, 0, w, h, 7, false)});
    bool const focus = GameInFocus;
    GameInFocus = true;
    {
        BKMouseClass cursor(&screen, nullptr);
        cursor.ConfiningRect = TRect<int>{0, 0, 800, 600};
        cursor.Set_Cursor(Point2D{0, 0}, reinterpret_cast<ShapeSet const*>(file.data()), 0);
        cursor.Capture_Mouse();
        cursor.Show_Mouse();
        bool away = false;
        std::vector<uint16_t> saved(size_t(w) * h);
        auto* const pixels = static_cast<uint16_t*>(screen.Get_Buffer().Get_Buffer());
        bench::Side_By_Side(
            state, 1.0,
            [&] {
                away = !away;
                SetCursorPos(away ? 440 : 400, 300);
                cursor.Process_Mouse();
            },
            [&] {
                for (int y = 0; y < h; ++y)
                    std::memcpy(&saved[size_t(y) * w], pixels + (300 + y) * 800 + 400, size_t(w) * 2);
                for (int y = 0; y < h; ++y)
                    std::memcpy(pixels + (300 + y) * 800 + 440, &saved[size_t(y) * w], size_t(w) * 2);
                benchmark::ClobberMemory();
            },
            "Mupdates");
        cursor.Release_Mouse();
    }
    GameInFocus = focus;
    MouseDrawer = saved_drawer;
}
BENCHMARK(Cursor_Follows_Pointer);

// The whole sidebar drawn again into its surface (the pieces of six rows, the eight buttons and a
// full power bar from the demo's art) beside a plain copy of the surface's 16-bit pixels; the
// goal is at most 8 times the copy's time.
void Sidebar_Forced_Draw(benchmark::State& state) {
    bench::QuietStderr quiet;
    Prep_Direct_Draw();
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    bool const focus = GameInFocus;
    GameInFocus = true;
    DSurface* const saved_surface = SidebarSurface;
    ConvertClass* const saved_drawer = SidebarDrawer;
    TRect<int> const saved_tactical = TacticalRect;
    auto owned_surface = std::make_unique<DSurface>(168, 600, 1);
    auto owned_copy = std::make_unique<DSurface>(168, 600, 1);
    DSurface& surface = *owned_surface;
    DSurface& copy = *owned_copy;
    SidebarSurface = &surface;
    PaletteClass palette;
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    ConvertClass drawer(palette, palette, surface, 1, false);
    SidebarDrawer = &drawer;
    TacticalRect = TRect<int>(0, 0, 632, 600);
    std::map<std::string, std::vector<uint8_t>> art;
    auto shape = [&](char const* name) {
        art[name] = demoart::sidebar_art(name, 600);
        return reinterpret_cast<ShapeSet const*>(art[name].data());
    };
    char const* const pieces[] = {"SIDE1.SHP", "SIDE2.SHP", "SIDE3.SHP", "ADDON.SHP"};
    for (int i = 0; i < 4; ++i) SidebarClass::SidebarShapes[i] = shape(pieces[i]);
    SidebarClass::RepairButton.Set_Shape(shape("REPAIR.SHP"));
    SidebarClass::SellButton.Set_Shape(shape("SELL.SHP"));
    for (int i = 0; i < 4; ++i)
        SidebarClass::TabButtons[i].Set_Shape(shape(("TAB0" + std::to_string(i) + ".SHP").c_str()));
    SidebarClass::ScrollUpButton.Set_Shape(shape("R-UP.SHP"));
    SidebarClass::ScrollDownButton.Set_Shape(shape("R-DN.SHP"));
    PowerClass::PowerPipShape = shape("POWERP.SHP");
    Map.Init_IO();
    Map.Activate(1);
    Map.DrainPips = 30;
    Map.ReservePips = 30;
    Map.SurplusPips = 30;
    auto* const from = static_cast<unsigned char*>(surface.Lock({0, 0}));
    long const stride = surface.Stride();
    surface.Unlock();
    auto* const to = static_cast<unsigned char*>(copy.Lock({0, 0}));
    copy.Unlock();
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            Map.IsSidebarRedrawPending = true;
            Map.Draw_It(true);
        },
        [&] {
            for (int y = 0; y < 600; ++y) std::memcpy(to + y * stride, from + y * stride, 168 * 2);
            benchmark::ClobberMemory();
        },
        "Mdraws");
    Map.Activate(0);
    for (ShapeSet const*& piece : SidebarClass::SidebarShapes) piece = nullptr;
    for (ShapeButtonClass* button :
         {&SidebarClass::RepairButton, &SidebarClass::SellButton, &SidebarClass::TabButtons[0],
          &SidebarClass::TabButtons[1], &SidebarClass::TabButtons[2], &SidebarClass::TabButtons[3],
          &SidebarClass::ScrollUpButton, &SidebarClass::ScrollDownButton})
        button->Set_Shape(nullptr);
    PowerClass::PowerPipShape = nullptr;
    SidebarSurface = saved_surface;
    SidebarDrawer = saved_drawer;
    TacticalRect = saved_tactical;
    GameInFocus = focus;
    owned_copy.reset();
    owned_surface.reset();
    Destroy_Direct_Draw();
}
BENCHMARK(Sidebar_Forced_Draw);

// The command bar drawn again, open, with twelve buttons from the demo's art on an 800 x 600
// screen, beside a plain copy of the bar's 632 x 32 pixels; the goal is at most 6 times the copy's
// time. The sidebar stays hidden, so that the layers below draw nothing.
void Command_Bar_Forced_Draw(benchmark::State& state) {
    bench::QuietStderr quiet;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    DSurface* const saved_surface = SidebarSurface;
    ConvertClass* const saved_drawer = SidebarDrawer;
    Surface* const saved_logical = LogicalSurface;
    TRect<int> const saved_tactical = TacticalRect;
    SidebarSurface = nullptr;
    BSurface back(800, 600, 2), copy(800, 600, 2);
    back.Fill(0);
    LogicalSurface = &back;
    PaletteClass palette;
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    ConvertClass drawer(palette, palette, back, 1, false);
    SidebarDrawer = &drawer;
    TacticalRect = TRect<int>(0, 0, 632, 568);
    int const saved_width = VideoModeWidth, saved_height = VideoModeHeight;
    TRect<int> const saved_visible = VisibleRect;
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    VisibleRect = TRect<int>(0, 0, 800, 600);
    std::map<std::string, std::vector<uint8_t>> art;
    auto shape = [&](std::string const& name) {
        art[name] = demoart::sidebar_art(name, 600);
        return reinterpret_cast<ShapeSet const*>(art[name].data());
    };
    TabBackShape = shape("CREDITS.SHP");
    TabLeftShape = shape("LSPACER.SHP");
    TabThumbShape = shape("LENDCAP.SHP");
    TabTileShape = shape("BTTNBKGD.SHP");
    TabRightShape = shape("RENDCAP.SHP");
    Layout_Sidebar_Art(800, 600);
    SidebarArtLoaded = true;
    TabClass::SlotPitch = ButtonSlotRect.Width;
    TabClass::SlotTop = TabBarRect.Y;
    // Command 11 has no name of its own; it takes the twelfth slot with the first command's art.
    for (int command = 0; command < COMMAND_SLOT_COUNT; ++command)
        TabClass::Set_Command_Position(command, -1);
    for (int command = 0; command < 12; ++command) {
        char name[24];
        std::snprintf(name, sizeof name, "Button%02d.SHP", command < 11 ? command : 0);
        TabClass::ButtonShapes[command] = shape(name);
        TabClass::Set_Command_Position(command, command);
    }
    Map.IsThumbOpen = true;
    TabClass::Setup_Command_Buttons();
    TabClass::Setup_Thumb_Buttons();
    auto* const from = static_cast<unsigned char*>(back.Lock({0, 0}));
    back.Unlock();
    auto* const to = static_cast<unsigned char*>(copy.Lock({0, 0}));
    copy.Unlock();
    long const stride = back.Stride();
    bench::Side_By_Side(
        state, 1.0, [&] { Map.TabClass::Draw_It(true); },
        [&] {
            for (int y = 568; y < 600; ++y) std::memcpy(to + y * stride, from + y * stride, 632 * 2);
            benchmark::ClobberMemory();
        },
        "Mdraws");
    for (ShapeButtonClass& button : CommandBarStatics::Buttons) button.Set_Shape(nullptr);
    CommandBarStatics::ButtonA.Set_Shape(nullptr);
    CommandBarStatics::ButtonB.Set_Shape(nullptr);
    for (int command = 0; command < COMMAND_SLOT_COUNT; ++command) {
        TabClass::ButtonShapes[command] = nullptr;
        TabClass::Set_Command_Position(command, 0);
    }
    TabBackShape = TabLeftShape = TabThumbShape = TabTileShape = TabRightShape = nullptr;
    Free_Sidebar_Rects();
    SidebarArtLoaded = false;
    SidebarSurface = saved_surface;
    SidebarDrawer = saved_drawer;
    LogicalSurface = saved_logical;
    TacticalRect = saved_tactical;
    VideoModeWidth = saved_width;
    VideoModeHeight = saved_height;
    VisibleRect = saved_visible;
}
BENCHMARK(Command_Bar_Forced_Draw);

// Fifty settled radar events stepped and drawn (each queues the outline it drew before and draws
// its four sides in its colours) beside a plain loop drawing the same 200 sides with Draw_Line on
// the same 140 x 108 image: the goal is at most 8 times the loop's time.
void Radar_Events_50(benchmark::State& state) {
    bench::QuietStderr const quiet;
    Map.Clear_Radar();
    Map.Init_Radar();
    Map.RadarSurface = new BSurface(140, 108, 2);
    Map.RadarSurface->Fill(0);
    size_t const bits = size_t(140) * 108 / 8 + 1;
    Map.PendingBits = new unsigned char[bits];
    std::memset(Map.PendingBits, 0, bits);
    Map.ImageRect = TRect<int>(0, 0, 140, 108);
    Map.Scale = 1.0f;
    Map.OffsetX = 0;
    Map.OffsetY = 0;
    RadarEventClass::Clear();
    RadarEventType const kinds[] = {RADAREVENT_BASE_UNDER_ATTACK, RADAREVENT_SENSED, RADAREVENT_BEACON_PLACED,
                                    RADAREVENT_SCRIPTED_1, RADAREVENT_BUILDING_REVEALED};
    for (int i = 0; i < 50; ++i) {
        // Cells 2 apart along a diagonal band: a suppressing kind 8 apart from its own kind.
        Cell const cell(short(20 + (i % 10) * 9), short(10 + (i / 10) * 9));
        if (!Submit_Radar_Event(kinds[i % 5], cell)) return state.SkipWithError("an event was suppressed");
        RadarEventClass& e = *RadarEventClass::RadarEvents[RadarEventClass::RadarEvents.Count() - 1];
        e.Pixel = Point2D{10 + (i % 10) * 13, 10 + (i / 10) * 20};
        e.Radius = float(6 + i % 5);
        e.Rotation = 0.3f + 0.01f * float(i);
        e.IsClosingIn = false;
        e.VisibilityTimer = 1 << 30;
        e.DurationTimer = 1 << 30;
    }
    std::vector<std::pair<Point2D, Point2D>> sides;
    for (int i = 0; i < RadarEventClass::RadarEvents.Count(); ++i) {
        RadarEventClass const& e = *RadarEventClass::RadarEvents[i];
        Point2D c[4];
        e.Get_Event_Rect(c);
        for (int k = 0; k < 4; ++k) {
            Point2D const a{e.Pixel.X + c[k].X, e.Pixel.Y + c[k].Y};
            Point2D const b{e.Pixel.X + c[(k + 1) % 4].X, e.Pixel.Y + c[(k + 1) % 4].Y};
            sides.push_back({a, b});
        }
    }
    BSurface& image = *Map.RadarSurface;
    bench::Side_By_Side(
        state, 50,
        [&] {
            Process_Radar_Events();
            RadarEventClass::Draw_Events();
            Map.PendingPixels.Reset_Active();
            std::memset(Map.PendingBits, 0, bits);
        },
        [&] {
            for (auto const& side : sides) image.Draw_Line(side.first, side.second, 0xF81F);
            benchmark::ClobberMemory();
        },
        "Mevents");
    RadarEventClass::Clear();
    Map.Clear_Radar();
    Map.Init_Radar();
}
BENCHMARK(Radar_Events_50);

} // namespace
