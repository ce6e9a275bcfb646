// The map's lights: point lights relighting the cells in their reach at once or in one committed
// batch, the lit drawers' shade rows, the alpha images stamped into the alpha ring and the
// tables that turn light into shade rows, and colours given as hue, saturation and value.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/alphashp.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "foundation/milsectmr.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/lightremap.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/shape_files.h"

namespace lighting_test {

// A file of its own for a python model's input: the editions' cases run side by side.
std::string Model_Input(char const* model) {
    return testing::TempDir() + model + "_" + TV2_EDITION_WORD + "_" + std::to_string(getpid()) + ".txt";
}

using Tiles = IsometricTileTypeClass;

// A 30 x 30 map lit by a plain scenario, every cell's levels set to a mark the relighting replaces.
class Lights : public testing::Test {
protected:
    static constexpr short MARK = 7;

    void SetUp() override {
        GameActive = false;
        PrimaryColorMode = 2;
        saved_visible = VisibleSurface;
        VisibleSurface = &visible;
        Scen = new ScenarioClass;
        Scen->AmbientCurrent = 100;
        Scen->NormalLighting = {100, 100, 100, 0, 32};
        Options.DetailLevel = 2;
        Tiles::Init_Drawers();
        tv2test::Make_Map(30, 30);
        Mark_All();
        Map.IsToRedraw = 0;
    }
    void TearDown() override {
        LightSourceClass::Reset();
        Map.Free_Cells();
        delete Scen;
        Scen = nullptr;
        Options.DetailLevel = 2;
        // The drawers the cells were lit with go with the case.
        for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
        TileDrawers.Clear();
        VisibleSurface = saved_visible;
    }
    void Mark_All() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Intensity = MARK;
    }
    // The cells whose levels were computed since the last mark.
    std::set<std::pair<int, int>> Relit() {
        std::set<std::pair<int, int>> cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (cell->Intensity != MARK) cells.insert({cell->CellID.X, cell->CellID.Y});
        }
        return cells;
    }
    // The valid cells whose centre lies within `reach` of (x, y), worked out apart from the walk.
    std::set<std::pair<int, int>> In_Reach(int x, int y, int reach) {
        std::set<std::pair<int, int>> cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            double const dx = cell->CellID.X * 256 + 128 - x, dy = cell->CellID.Y * 256 + 128 - y;
            if (Map.Is_Valid(cell->CellID) && std::floor(std::sqrt(dx * dx + dy * dy)) <= reach)
                cells.insert({cell->CellID.X, cell->CellID.Y});
        }
        return cells;
    }
    static Coord Centre(int x, int y, int dx = 0, int dy = 0) {
        EXPECT_TRUE(Map.Is_Valid(Cell(short(x), short(y)))) << x << "," << y;
        return Coord(x * 256 + 128 + dx, y * 256 + 128 + dy, 0);
    }

    BSurface visible{8, 8, 2};
    Surface* saved_visible = nullptr;
};

TEST_F(Lights, SwitchingRelightsExactlyTheCellsInReachAndOnlyOnAChange) {
    Coord const at = Centre(30, 29, 40, -70);
    auto* light = new LightSourceClass(at, 700, 400, 100, 0, 0);
    EXPECT_EQ(light->DetailLevel, 2);
    EXPECT_TRUE(Relit().empty()) << "made off, it relights nothing";
    light->Enable(false);
    std::set<std::pair<int, int>> const reach = In_Reach(at.X, at.Y, 700);
    EXPECT_EQ(Relit(), reach);
    EXPECT_EQ(Map.IsToRedraw, 2);
    EXPECT_EQ(Map[Cell(30, 29)].LightSourceIntensity,
              400 * ((700 - int(std::sqrt(40.0 * 40 + 70 * 70))) * 1000 / 700) / 1000);

    // Already on, already off, or the same levels: nothing is relit and nothing redrawn.
    Mark_All();
    Map.IsToRedraw = 0;
    light->Enable(false);
    light->ChangeLevels(400, 100, 0, 0, false);
    EXPECT_TRUE(Relit().empty());
    EXPECT_EQ(Map.IsToRedraw, 0);
    light->ChangeLevels(401, 100, 0, 0, false);
    EXPECT_EQ(Relit(), reach);
    EXPECT_EQ(light->Intensity, 401);
    Mark_All();
    light->Disable(false);
    EXPECT_EQ(Relit(), reach);
    EXPECT_EQ(Map[Cell(30, 29)].LightSourceIntensity, 0) << "relit from what is left";
    Mark_All();
    light->Disable(false);
    // An off light stores new levels and relights nothing.
    light->ChangeLevels(10, 20, 30, 40, false);
    EXPECT_TRUE(Relit().empty());
    EXPECT_EQ(light->TintBlue, 40);
    delete light;
    EXPECT_EQ(LightSources.Count(), 0);
}

TEST_F(Lights, DetailRecalcAndTheEdgesOfReach) {
    auto* light = new LightSourceClass(Centre(25, 30), 256, 500, 0, 0, 0);
    // Above the detail setting: on, but relit nowhere.
    light->DetailLevel = 3;
    light->Enable(false);
    EXPECT_TRUE(light->IsActive);
    EXPECT_TRUE(Relit().empty());
    light->Disable(false);
    // While relighting is held back, the state changes and no cell sees it.
    light->DetailLevel = 0;
    LightSourceClass::Recalc = 0;
    light->Enable(false);
    EXPECT_TRUE(light->IsActive);
    EXPECT_TRUE(Relit().empty());
    LightSourceClass::Recalc = 1;
    light->Disable(false);

    // A neighbour's centre exactly at the reach is relit, with no light from it.
    Mark_All();
    light->Enable(false);
    EXPECT_EQ(Relit(), In_Reach(25 * 256 + 128, 30 * 256 + 128, 256));
    EXPECT_TRUE(Relit().count({26, 30}));
    EXPECT_EQ(Map[Cell(26, 30)].LightSourceIntensity, 0);
    EXPECT_EQ(Map[Cell(25, 30)].LightSourceIntensity, 500);
    delete light;

    // Under a cell of reach: the 3 x 3 around it, of which only the centres in reach.
    Mark_All();
    light = new LightSourceClass(Centre(32, 32, 60, 0), 100, 500, 0, 0, 0);
    light->Enable(false);
    EXPECT_EQ(Relit(), (std::set<std::pair<int, int>>{{32, 32}}));
    delete light;
    Mark_All();
    light = new LightSourceClass(Centre(32, 32), 0, 500, 0, 0, 0);
    light->Enable(false);
    EXPECT_EQ(Relit(), (std::set<std::pair<int, int>>{{32, 32}}));
    delete light;
    Mark_All();
    light = new LightSourceClass(Centre(32, 32, 1, 0), 0, 500, 0, 0, 0);
    light->Enable(false);
    EXPECT_TRUE(Relit().empty());
    delete light;

    // At the map's corner: only valid cells, none outside 0 to 511.
    Mark_All();
    light = new LightSourceClass(Coord(0, 0, 0), 2000, 300, 0, 0, 0);
    light->Enable(false);
    EXPECT_EQ(Relit(), In_Reach(0, 0, 2000));
    delete light;
    // A reach past the whole map costs the map, not the square of the reach.
    Mark_All();
    light = new LightSourceClass(Centre(30, 30), 0x7FFFFF00, 300, 0, 0, 0);
    light->Enable(false);
    EXPECT_EQ(Relit(), In_Reach(30 * 256 + 128, 30 * 256 + 128, 0x7FFFFF00));
}

TEST_F(Lights, ADeferredBatchIsCommittedTogether) {
    auto* first = new LightSourceClass(Centre(28, 28), 512, 300, 0, 0, 0);
    auto* second = new LightSourceClass(Centre(34, 33), 300, 200, 0, 0, 0);
    first->Enable(true);
    size_t const queued = In_Reach(28 * 256 + 128, 28 * 256 + 128, 512).size();
    EXPECT_EQ(size_t(LightSourceClass::PendingCells.Count()), queued);
    EXPECT_TRUE(Relit().empty()) << "queued, not yet relit";
    // A second request commits the first batch before it queues its own.
    second->Enable(true);
    EXPECT_EQ(Relit(), In_Reach(28 * 256 + 128, 28 * 256 + 128, 512));
    EXPECT_EQ(size_t(LightSourceClass::PendingCells.Count()),
              In_Reach(34 * 256 + 128, 33 * 256 + 128, 300).size());
    Mark_All();
    LightSourceClass::Process_Lighting(0, true);
    EXPECT_EQ(LightSourceClass::PendingCells.Count(), 0);
    EXPECT_EQ(Relit(), In_Reach(34 * 256 + 128, 33 * 256 + 128, 300));
    EXPECT_EQ(Map[Cell(34, 33)].LightSourceIntensity, 200);
    // Queued and reset: the records go with the lights.
    first->Disable(true);
    EXPECT_GT(LightSourceClass::PendingCells.Count(), 0);
    LightSourceClass::Reset();
    EXPECT_EQ(LightSources.Count(), 0);
    EXPECT_EQ(LightSourceClass::PendingCells.Count(), 0);
    EXPECT_EQ(LightSourceClass::Recalc, 1);
}

// The budget is checked before every sixteenth record from the top (index 15 mod 16): with no
// time to spend the walk stops at the first such index and keeps it; with time that never runs
// out the whole pass is picked and committed in the same call.
TEST_F(Lights, ThePickingStopsAtTheFirstCheckedIndexWhenTheBudgetIsSpent) {
    auto* light = new LightSourceClass(Centre(30, 30), 14 * 256, 300, 0, 0, 0);
    light->Enable(true);
    int const count = LightSourceClass::PendingCells.Count();
    ASSERT_GT(count, 400);
    int first_check = count - 1;
    while (first_check % 16 != 15) --first_check;
    LightSourceClass::Process_Lighting(0, false);
    EXPECT_EQ(_pending_index, first_check);
    for (int i = 0; i < count; ++i) {
        bool const picked = LightSourceClass::PendingCells[i]->Drawer != nullptr;
        EXPECT_EQ(picked, i > first_check) << i;
    }
    EXPECT_TRUE(Relit().empty()) << "nothing is committed before the pass ends";
    // Again with no time: it stops at the same index before handling it.
    LightSourceClass::Process_Lighting(0, false);
    EXPECT_EQ(_pending_index, first_check);
    // Forced, it picks the rest and commits the batch.
    LightSourceClass::Process_Lighting(0, true);
    EXPECT_EQ(LightSourceClass::PendingCells.Count(), 0);
    EXPECT_EQ(Relit().size(), size_t(count));

    // On a clock that stands still the budget is never spent: one call picks and commits.
    tv2test::FakeClock clock;
    double const ticks = MillisecondTimer.TicksPerMs;
    MillisecondTimer.TicksPerMs = 1.0; // the timer then reads the millisecond tick count
    Mark_All();
    light->Disable(true);
    LightSourceClass::Process_Lighting(6, false);
    EXPECT_EQ(LightSourceClass::PendingCells.Count(), 0);
    EXPECT_EQ(Relit().size(), size_t(count));
    MillisecondTimer.TicksPerMs = ticks;
}

TEST_F(Lights, AnEmptyQueueOnlyCountsFramesAndEveryFiftyFirstRunsThePeriodicStep) {
    int const frames = _update_frames;
    _last_update_frame = frames;
    _update_interval = 50;
    for (int i = 0; i < 50; ++i) LightSourceClass::Process_Lighting(6, false);
    EXPECT_EQ(_update_frames, frames + 50);
    EXPECT_EQ(_last_update_frame, frames);
    LightSourceClass::Process_Lighting(6, false);
    EXPECT_EQ(_last_update_frame, frames + 51);
    EXPECT_EQ(_update_interval, 50);
    EXPECT_TRUE(Relit().empty());
}

// Thirty lights switched and changed at random: afterwards every cell holds what a whole
// relighting of the map from all the lights gives, so no cell in reach of a change was missed.
TEST_F(Lights, AfterTwoHundredChangesEveryCellIsLitByAllTheLights) {
    std::mt19937 random(1219);
    std::vector<LightSourceClass*> lights;
    for (int i = 0; i < 30; ++i) {
        Coord const at(int(15 * 256 + random() % (30 * 256)), int(15 * 256 + random() % (30 * 256)), 0);
        auto* light = new LightSourceClass(at, 200 + int(random() % 1200), int(random() % 600),
                                           int(random() % 300), int(random() % 300), int(random() % 300));
        light->DetailLevel = int(random() % 3);
        lights.push_back(light);
    }
    // Ground of several heights, and a scenario light that tints and lowers the ground.
    Scen->NormalLighting = {110, 95, 100, 20, 32};
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->Level = static_cast<signed char>(random() % 5);
        cell->Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    }
    for (int step = 0; step < 200; ++step) {
        LightSourceClass* light = lights[random() % lights.size()];
        switch (random() % 3) {
        case 0:
            light->Enable(false);
            break;
        case 1:
            light->Disable(false);
            break;
        default:
            light->ChangeLevels(int(random() % 600), int(random() % 300), int(random() % 300),
                                int(random() % 300), false);
            break;
        }
    }
    int compared = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (!Map.Is_Valid(cell->CellID)) continue;
        int scale, sources, level, tinted, object, red, green, blue;
        cell->Init_Light(scale, sources, level, tinted, object, red, green, blue);
        std::string const where = std::to_string(cell->CellID.X) + "," + std::to_string(cell->CellID.Y);
        ASSERT_EQ(cell->LightSourceIntensity, sources) << where;
        ASSERT_EQ(cell->Intensity, level) << where;
        ASSERT_EQ(cell->TintedIntensity, tinted) << where;
        ASSERT_EQ(cell->ObjectIntensity, object) << where;
        ASSERT_EQ(cell->TintScale, scale) << where;
        ++compared;
    }
    EXPECT_GT(compared, 400);

    // The same cells as a python model of the cell lighting gives them from the lights' states.
    std::string const path = Model_Input("cell_light");
    {
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "%d %d %d %d %d %d %d\n", Scen->AmbientCurrent, Scen->NormalLighting.Red,
                     Scen->NormalLighting.Green, Scen->NormalLighting.Blue, Scen->NormalLighting.Ground,
                     Scen->NormalLighting.Level, Options.DetailLevel);
        for (LightSourceClass const* light : lights) {
            std::fprintf(out, "L %d %d %d %d %d %d %d %d %d\n", light->Location.X, light->Location.Y,
                         light->Visibility, light->Intensity, light->TintRed, light->TintGreen,
                         light->TintBlue, light->DetailLevel, light->IsActive ? 1 : 0);
        }
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (Map.Is_Valid(cell->CellID))
                std::fprintf(out, "C %d %d %d\n", cell->CellID.X, cell->CellID.Y, int(cell->Level));
        }
        std::fclose(out);
    }
    tv2test::ChildResult const model = tv2test::run_child({"/usr/bin/python3", CELL_LIGHT_MODEL, path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::vector<std::string> const lines = Split_Text(model.output, '\n');
    ASSERT_EQ(int(lines.size()), compared);
    int lit = 0;
    for (std::string const& line : lines) {
        int x, y, sources, level, tinted, object, scale;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d %d %d", &x, &y, &sources, &level, &tinted,
                              &object, &scale),
                  7)
            << line;
        CellClass const& cell = Map[Cell(short(x), short(y))];
        ASSERT_EQ(cell.LightSourceIntensity, sources) << line;
        ASSERT_EQ(cell.Intensity, level) << line;
        ASSERT_EQ(cell.TintedIntensity, tinted) << line;
        ASSERT_EQ(cell.ObjectIntensity, object) << line;
        ASSERT_EQ(cell.TintScale, scale) << line;
        lit += sources > 0;
    }
    EXPECT_GT(lit, 100) << "the lights reach a good part of the map";
    std::remove(path.c_str());
}

// ---- Lit drawers ----

struct Drawers : testing::Test {
    void SetUp() override {
        PrimaryColorMode = 2;
        for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
    }
    static unsigned short Pack565(int r, int g, int b) {
        return static_cast<unsigned short>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
    unsigned short const* Row(LightConvertClass const& drawer, int row) const {
        return static_cast<unsigned short const*>(drawer.ShadeTable) + row * 256;
    }
    PaletteClass palette;
    BSurface surface{4, 4, 2};
};

TEST_F(Drawers, TheShadeRowsRiseFromBlackThroughTheTintToTwiceIt) {
    LightConvertClass drawer(palette, palette, surface, 1000, 1000, 1000, true, nullptr, 53);
    for (int k = 1; k < 256; ++k) {
        RGBClass const& c = palette[k];
        EXPECT_EQ(Row(drawer, 26)[k], Pack565(c.Red, c.Green, c.Blue)) << k;
        EXPECT_EQ(Row(drawer, 0)[k], 0) << k;
        EXPECT_EQ(Row(drawer, 52)[k],
                  Pack565(std::min(255, 2 * c.Red), std::min(255, 2 * c.Green), std::min(255, 2 * c.Blue)))
            << k;
    }
    EXPECT_EQ(Row(drawer, 26)[0], 0);
    // Out of range tints are clamped as they are stored.
    drawer.Apply_Tint(2500, -20, 1000, false);
    EXPECT_EQ(drawer.TintRed, 2000);
    EXPECT_EQ(drawer.TintGreen, 0);
    EXPECT_EQ(drawer.TintBlue, 1000);
    EXPECT_FALSE(drawer.IsOverridden);
    // The stored override before any override is the constructor's tint.
    LightConvertClass tinted(palette, palette, surface, 500, 600, 700, true, nullptr, 53);
    tinted.Apply_Tint(-1, -1, -1, true);
    EXPECT_TRUE(tinted.IsOverridden);
    EXPECT_EQ(tinted.OverrideRed, 500);
    // Row 26 of 53 carries the tint itself: colour 200 is (200, 55, 100) in the test palette.
    EXPECT_EQ(Row(tinted, 26)[200],
              Pack565(int((200LL * (500 * 65536 / 1000)) >> 16), int((55LL * (600 * 65536 / 1000)) >> 16),
                      int((100LL * (700 * 65536 / 1000)) >> 16)));
}

TEST_F(Drawers, AnUntintedColourOnlyFadesInAndAOneRowDrawerIsThePlainTint) {
    bool mask[256];
    for (bool& m : mask) m = true;
    mask[40] = false;
    LightConvertClass drawer(palette, palette, surface, 300, 1500, 800, true, mask, 53);
    RGBClass const& c = palette[40];
    EXPECT_EQ(Row(drawer, 0)[40], 0);
    // With 53 rows the untinted colours are whole from row 6 (53 x 30 / 200 - 1) on.
    for (int row : {6, 7, 26, 52}) EXPECT_EQ(Row(drawer, row)[40], Pack565(c.Red, c.Green, c.Blue)) << row;
    EXPECT_EQ(Row(drawer, 3)[40],
              Pack565(int((c.Red * (3LL * 65536 / 6)) >> 16), int((c.Green * (3LL * 65536 / 6)) >> 16),
                      int((c.Blue * (3LL * 65536 / 6)) >> 16)));
    LightConvertClass one(palette, palette, surface, 500, 1000, 2000, true, mask, 1);
    RGBClass const& d = palette[100];
    EXPECT_EQ(Row(one, 0)[100], Pack565(int((d.Red * (500LL * 65536 / 1000)) >> 16), d.Green,
                                        std::min(255, int((d.Blue * (2000LL * 65536 / 1000)) >> 16))));
    EXPECT_EQ(Row(one, 0)[40], Pack565(c.Red, c.Green, c.Blue));
}

TEST(TileLight, AdjustAndClampAsWorkedOut) {
    struct Case {
        int red, green, blue, level;
        int factor, r, g, b, out_level;
    } const cases[] = {
        {1000, 1000, 1000, 2500, 65536, 1000, 1000, 1000, 2000},
        {1, 1, 0, 800, 65536, 1000, 1000, 1000, 0},
        {1500, 750, 0, 800, 98304, 1000, 500, 0, 1200},
        {600, 600, 300, 1000, 39321, 1000, 1000, 500, 599},
    };
    for (Case const& c : cases) {
        int factor = 0, level = c.level, r = c.red, g = c.green, b = c.blue;
        Adjust_Tile_RGB(factor, level, r, g, b);
        EXPECT_EQ(factor, c.factor) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(r, c.r) << c.red;
        EXPECT_EQ(g, c.g) << c.red;
        EXPECT_EQ(b, c.b) << c.red;
        EXPECT_EQ(level, c.out_level) << c.red;
    }
    int const saved = Options.DetailLevel;
    for (auto [detail, r, g, b] : {std::tuple{1, 960, 448, 0}, std::tuple{3, 1000, 500, 0}}) {
        Options.DetailLevel = detail;
        int red = 1500, green = 500, blue = -5;
        Clamp_Tile_RGB(red, green, blue);
        EXPECT_EQ(red, r) << detail;
        EXPECT_EQ(green, g) << detail;
        EXPECT_EQ(blue, b) << detail;
    }
    Options.DetailLevel = saved;
}

// ---- Hue, saturation and value ----

TEST(HueSaturationValue, ConversionAdjustAndDifference) {
    auto rgb = [](int h, int s, int v) {
        RGBClass const c = HSVClass(uint8_t(h), uint8_t(s), uint8_t(v));
        return std::tuple{int(c.Red), int(c.Green), int(c.Blue)};
    };
    EXPECT_EQ(rgb(170, 0, 0), std::tuple(0, 0, 0));
    EXPECT_EQ(rgb(255, 255, 255), std::tuple(255, 0, 0));
    EXPECT_EQ(rgb(85, 255, 255), std::tuple(0, 255, 0));
    for (int h : {0, 77, 200}) EXPECT_EQ(rgb(h, 0, 200), std::tuple(200, 200, 200)) << h;

    HSVClass colour(10, 20, 100);
    colour.Adjust(128, HSVClass(10, 20, 0));
    EXPECT_EQ(colour.Value, 50);
    colour = HSVClass(10, 20, 100);
    colour.Adjust(128, HSVClass(10, 20, 255));
    EXPECT_EQ(colour.Value, 177);
    colour = HSVClass(10, 20, 100);
    colour.Adjust(256, HSVClass(200, 200, 255));
    EXPECT_EQ(colour, HSVClass(10, 20, 100)) << "only the ratio's low byte counts";
    EXPECT_EQ(HSVClass(1, 2, 3).Difference(HSVClass(1, 2, 3)), 0);
    EXPECT_EQ(HSVClass(0, 0, 0).Difference(HSVClass(255, 255, 255)), 3 * 255 * 255);
}

TEST(HueSaturationValue, AHundredThousandColoursAsThePythonModelGivesThem) {
    tv2test::ChildResult const model = tv2test::run_child({"/usr/bin/python3", HSV_MODEL, "100000"});
    ASSERT_EQ(model.status, 0) << model.output;
    std::vector<std::string> const lines = Split_Text(model.output, '\n');
    ASSERT_EQ(lines.size(), 100000u);
    int wrong = 0;
    for (std::string const& line : lines) {
        int h, s, v, r, g, b;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d %d", &h, &s, &v, &r, &g, &b), 6) << line;
        RGBClass const c = HSVClass(uint8_t(h), uint8_t(s), uint8_t(v));
        if (c.Red != r || c.Green != g || c.Blue != b) {
            if (++wrong < 5)
                ADD_FAILURE() << line << " gives " << int(c.Red) << " " << int(c.Green) << " " << int(c.Blue);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// ---- Alpha images and the remap tables ----

TEST(AlphaTables, BrightnessAndRemapEntries) {
    AlphaShapeClass::Calculate_Brightness_Table();
    auto bright = [](int image, int buffer) {
        return int(AlphaShapeClass::BrightnessTable[image * 256 + buffer]);
    };
    EXPECT_EQ(bright(127, 127), 127);
    EXPECT_EQ(bright(254, 127), 254);
    EXPECT_EQ(bright(255, 255), 255);
    EXPECT_EQ(bright(0, 200), 0);
    EXPECT_EQ(bright(100, 50), 100 * 50 / 127);

    AlphaLightingRemapClass* const table = AlphaLightingRemapInit.Init(53);
    EXPECT_EQ(AlphaLightingRemapInit.Init(53), table);
    EXPECT_EQ(table->RefCount, 2);
    EXPECT_EQ(table->Remap[127 * 256 + 127], 26 * 256);
    EXPECT_EQ(table->Remap[254 * 256 + 127], 52 * 256);
    EXPECT_EQ(table->Remap[255 * 256 + 255], 52 * 256);
    int const listed = AlphaLightingRemapClass::AlphaLightingRemaps.Count();
    AlphaLightingRemapInit.Deinit(table);
    EXPECT_EQ(AlphaLightingRemapClass::AlphaLightingRemaps.Count(), listed);
    AlphaLightingRemapInit.Deinit(table);
    EXPECT_EQ(AlphaLightingRemapClass::AlphaLightingRemaps.Count(), listed - 1);
    AlphaLightingRemapInit.Deinit(nullptr);
}

// Three images over an alpha ring whose corner has been panned into the middle of its storage,
// so that stamping wraps; each ring entry is checked against the brightness rule applied image
// after image in list order.
class Stamping : public testing::Test {
protected:
    static constexpr int W = 64, H = 48;
    void SetUp() override {
        saved_rect = TacticalRect;
        saved_ring = AlphaBuffer;
        saved_view = TacticalMap;
        TacticalRect = TRect<int>(0, 0, W, H);
        view = new Tactical;
        view->TacticalPos = Point2D{5, -3};
        ring = new ABuffer(TRect<int>(0, 0, W, H));
        AlphaBuffer = ring;
        ring->Pan(10, 7, 127);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) Entry(x, y) = static_cast<unsigned short>(100 + (x * 7 + y * 3) % 60);
    }
    void TearDown() override {
        while (AlphaShapes.Count() > 0) delete AlphaShapes[0];
        delete ring;
        AlphaBuffer = saved_ring;
        delete view;
        TacticalMap = saved_view;
        TacticalRect = saved_rect;
    }
    unsigned short& Entry(int x, int y) {
        return *static_cast<unsigned short*>(ring->Get_Buffer_Offset(Point2D{x, y}));
    }
    // An image of `w` x `h` whose frame sits at (fx, fy) in it, world pixel (px, py).
    AlphaShapeClass* Image(int px, int py, int w, int h, int fx, int fy, int fw, int fh, unsigned seed) {
        std::vector<fixtures::ShapeFrame> frames{fixtures::pattern_frame(fx, fy, fw, fh, seed, false)};
        shapes.push_back(fixtures::make_shape_file(w, h, frames));
        auto* image = new AlphaShapeClass();
        image->Shape = reinterpret_cast<SHPStruct const*>(shapes.back().data());
        image->Width = w, image->Height = h, image->PixelX = px, image->PixelY = py;
        return image;
    }
    // What stamping `image` into `expected` (screen pixels) gives, within `area`.
    void Model(std::vector<int>& expected, AlphaShapeClass const& image, TRect<int> const& area,
               Point2D const* tile = nullptr) {
        SHPStruct const* shape = image.Shape;
        TRect<int> const b = shape->GetFrameBounds(0);
        unsigned char const* pixels = shape->GetPixels(0);
        int const left = image.PixelX - view->TacticalPos.X + b.X,
                  top = image.PixelY - view->TacticalPos.Y + b.Y;
        for (int y = 0; y < b.Height; ++y) {
            for (int x = 0; x < b.Width; ++x) {
                int const sx = left + x, sy = top + y;
                if (sx < area.X || sy < area.Y || sx >= area.X + area.Width || sy >= area.Y + area.Height)
                    continue;
                if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                if (tile != nullptr) {
                    int const c = sx - tile->X, r = sy - tile->Y;
                    int const k = r <= 15 ? r : 30 - r;
                    if (c < 0 || r < 0 || c >= 60 || r >= 30 || k < 1 || c < 30 - 2 * k || c > 29 + 2 * k)
                        continue;
                }
                int& v = expected[sy * W + sx];
                v = std::min(255, pixels[y * b.Width + x] * v / 127);
            }
        }
    }
    std::vector<int> Ring() {
        std::vector<int> values(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) values[y * W + x] = Entry(x, y);
        return values;
    }

    Tactical* view = nullptr;
    ABuffer* ring = nullptr;
    std::vector<std::vector<uint8_t>> shapes;
    TRect<int> saved_rect;
    ABuffer* saved_ring = nullptr;
    Tactical* saved_view = nullptr;
};

TEST_F(Stamping, ThreeImagesOverAWrappingRing) {
    AlphaShapeClass* a = Image(0, 0, 30, 20, 2, 3, 24, 15, 11);
    AlphaShapeClass* b = Image(20, 10, 40, 30, 0, 0, 40, 30, 22);
    AlphaShapeClass* c = Image(50, 30, 30, 30, 5, 5, 20, 20, 33); // runs off the ring's right and bottom
    std::vector<int> expected = Ring();
    TRect<int> const area(4, 2, 50, 40);
    // The python model of the stamping is given the ring and the images as they are now.
    std::string const path = Model_Input("alpha_stamp");
    {
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "%d %d %d %d %d %d %d %d\n", W, H, area.X, area.Y, area.Width, area.Height,
                     view->TacticalPos.X, view->TacticalPos.Y);
        for (int v : expected) std::fprintf(out, "%d ", v);
        std::fprintf(out, "\n");
        for (AlphaShapeClass* image : {a, b, c}) {
            TRect<int> const bounds = image->Shape->GetFrameBounds(0);
            std::fprintf(out, "I %d %d %d %d %d %d\n", image->PixelX, image->PixelY, bounds.X, bounds.Y,
                         bounds.Width, bounds.Height);
            unsigned char const* pixels = image->Shape->GetPixels(0);
            for (int i = 0; i < bounds.Width * bounds.Height; ++i) std::fprintf(out, "%d ", pixels[i]);
            std::fprintf(out, "\n");
        }
        std::fclose(out);
    }
    for (AlphaShapeClass* image : {a, b, c}) Model(expected, *image, area);
    AlphaShapeClass::Draw_All(area);
    EXPECT_EQ(Ring(), expected);
    tv2test::ChildResult const model = tv2test::run_child({"/usr/bin/python3", ALPHA_STAMP_MODEL, path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::vector<std::string> const values = Split_Text(Split_Text(model.output, '\n').at(0), ' ');
    ASSERT_EQ(values.size(), size_t(W * H));
    std::vector<int> const ring = Ring();
    int changed = 0;
    for (int i = 0; i < W * H; ++i) {
        ASSERT_EQ(ring[i], std::stoi(values[i])) << "entry " << i % W << "," << i / W;
        changed += ring[i] != 100 + ((i % W) * 7 + (i / W) * 3) % 60;
    }
    EXPECT_GT(changed, 500) << "the images cover a good part of the ring";
    std::remove(path.c_str());

    // One cell's diamond only: the corners of its tile are never written.
    Point2D const tile{18, 8};
    expected = Ring();
    Model(expected, *b, TacticalRect, &tile);
    Model(expected, *c, TacticalRect, &tile);
    b->IsOwnerGone = false;
    a->IsOwnerGone = true; // gone: still stamped whole, no longer cell by cell
    std::vector<int> const before = Ring();
    AlphaShapeClass::Draw_In_Area(tile, TacticalRect);
    std::vector<int> const after = Ring();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after[tile.Y * W + tile.X], before[tile.Y * W + tile.X]);
    // A tile away from every image writes nothing.
    Point2D const away{-200, -200};
    AlphaShapeClass::Draw_In_Area(away, TacticalRect);
    EXPECT_EQ(Ring(), after);

    // The clean-up deletes the images whose owner is gone, and only those.
    AlphaShapeClass::Update_All();
    EXPECT_EQ(AlphaShapes.Count(), 2);
    EXPECT_EQ(AlphaShapes[0], b);
}

} // namespace lighting_test
