// Whole generations with hills: every map type at three Ruggedness settings, made twice, gives the
// same cells and draws, and the ground the deformation rewrote keeps every slope one level high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "objects/object.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/smartdeform.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

// Named: the suite's files share one unity source.
namespace hills_pass_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

struct Made {
    std::vector<uint32_t> Cells;
    unsigned Draws = 0;
    int Raised = 0;
};

} // namespace

class HillsPass : public rmgtest::DemoGame {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start_Game()); }
    void TearDown() override {
        // The cases make the demo's clear tile morphable; the suites after them generate with
        // the theater as it comes.
        int const clear = IsometricTileTypeClass::ClearTile;
        if (clear >= 0 && clear < IsometricTileTypes.Count() && IsometricTileTypes[clear] != nullptr)
            IsometricTileTypes[clear]->IsMorphable = false;
        RandomMapGen.Settings.Ruggedness = 0;
        End_Game();
    }

    Made Generate(int type, int rugged, int seed) {
        MapSeedClass& s = RandomMapGen.Settings;
        rmgtest::Reset_Generator_Settings();
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = seed;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = type;
        s.WaterAmount = 0;
        s.Ruggedness = rugged;
        Scen->IsReading = true;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        testing::internal::GetCapturedStderr();
        Made made;
        made.Draws = CountedDraws;
        CountedGenerator = nullptr;
        Scen->IsReading = false;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            made.Cells.push_back(uint32_t(cell->IsoTileTypeIndex) ^ (uint32_t(cell->SubTileIndex) << 16) ^
                                 (uint32_t(uint8_t(cell->Level)) << 24));
            made.Cells.push_back(cell->SlopeIndex);
            if (cell->Level != 4 || cell->SlopeIndex != 0) made.Raised++;
        }
        return made;
    }
};

TEST_F(HillsPass, EveryMapTypeIsTheSameTwiceAndItsSlopesStayOneLevel) {
    Generate(3, 0, 1);
    ASSERT_NE(IsometricTileTypeClass::RampStart, -1);
    // The demo theater's clear tile is not morphable, which would lock every inland cell.
    ASSERT_NE(IsometricTileTypes[IsometricTileTypeClass::ClearTile], nullptr);
    IsometricTileTypes[IsometricTileTypeClass::ClearTile]->IsMorphable = true;
    for (int type = 0; type < 5; type++) {
        // The ground of each seed without hills: a cell the same there (a ramp the terraces
        // laid, say) is not the hills' work.
        std::vector<uint32_t> level[6];
        for (int rugged : {0, 50, 100}) {
            for (int seed = 1; seed <= 5; seed++) {
                Made const first = Generate(type, rugged, seed);
                if (rugged == 0) level[seed] = first.Cells;
                Made const second = Generate(type, rugged, seed);
                EXPECT_EQ(first.Draws, second.Draws) << type << "/" << rugged << "/" << seed;
                EXPECT_TRUE(first.Cells == second.Cells) << type << "/" << rugged << "/" << seed;
                if (rugged == 100) {
                    EXPECT_GT(first.Raised, 0) << type << "/" << seed;
                }
                // A cell the commit rewrote has the shape its tile shows, never a steep one.
                Map.Reset_Iterator();
                size_t index = 0;
                for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate(), index++) {
                    int const tile = cell->IsoTileTypeIndex;
                    int const slope = cell->SlopeIndex;
                    std::vector<uint32_t> const& bare = level[seed];
                    if (2 * index + 1 < bare.size() && first.Cells[2 * index] == bare[2 * index] &&
                        first.Cells[2 * index + 1] == bare[2 * index + 1] &&
                        tile != IsometricTileTypeClass::ClearTile)
                        continue;
                    if (tile == IsometricTileTypeClass::ClearTile) {
                        ASSERT_EQ(slope, 0) << type << "/" << rugged << "/" << seed;
                    } else if (tile >= IsometricTileTypeClass::RampStart &&
                               tile < IsometricTileTypeClass::RampStart + 18) {
                        ASSERT_EQ(slope, tile - IsometricTileTypeClass::RampStart + 1)
                            << type << "/" << rugged << "/" << seed;
                        ASSERT_FALSE(slope >= 13 && slope <= 16) << type << "/" << rugged << "/" << seed;
                        int lo = 1000, hi = 0;
                        for (int k = 0; k < 4; k++) {
                            lo = std::min(lo, _ramp_corners[slope][k]);
                            hi = std::max(hi, _ramp_corners[slope][k]);
                        }
                        ASSERT_LE(hi - lo, 15);
                    }
                }
            }
        }
    }
}

namespace {

// An object of a chosen kind that notes how it is lifted and put down.
class Thing : public ObjectClass {
public:
    Thing(RTTIType kind, bool inactive) : Kind(kind), Inactive(inactive) {
        IsInLimbo = false;
        IsOnMap = true;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return Kind; }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    bool Is_Inactive() const override { return Inactive; }
    bool Mark(MarkType mark) override {
        Marks.push_back(int(mark));
        return true;
    }
    void Set_Height_AGL(int height) override { Heights.push_back(height); }
    RTTIType Kind;
    bool Inactive;
    std::vector<int> Marks;
    std::vector<int> Heights;
};

struct Ground {
    int level, slope, tile, smudge;
    bool operator==(Ground const& o) const {
        return level == o.level && slope == o.slope && tile == o.tile && smudge == o.smudge;
    }
};

std::vector<Ground> All_Ground() {
    std::vector<Ground> out;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        out.push_back({cell->Level, cell->SlopeIndex, cell->IsoTileTypeIndex, cell->SmudgeTypeIndex});
    return out;
}

CellClass& At(int x, int y) {
    return Map[Cell{short(x), short(y)}];
}

} // namespace

// In play, around the centre of a flat inland map whose clear tile may change shape.
class InPlayDeform : public HillsPass {
protected:
    void SetUp() override {
        HillsPass::SetUp();
        if (HasFatalFailure()) return;
        // Regions as large as the map: the one dry region is not cut into terraces.
        saved_region_size = RandomMapGen.Settings.RegionSize;
        RandomMapGen.Settings.RegionSize = 100;
        Generate(3, 0, 1);
        IsometricTileTypes[IsometricTileTypeClass::ClearTile]->IsMorphable = true;
        // Around the first start the ground is kept bare (no patches, trees or rocks, whatever
        // types earlier cases left in the lists), so every cell there may change shape.
        centre = Scen->Get_Waypoint_Cell(0);
        level = At(centre.X, centre.Y).Level;
        // The cells the cases change and their neighbours are flat clear ground at the start's
        // level, whatever terraces, cliffs and patches the demo data's theater put there.
        for (int y = centre.Y - 4; y <= centre.Y + 4; y++) {
            for (int x = centre.X - 4; x <= centre.X + 13; x++) {
                CellClass& cell = At(x, y);
                cell.IsoTileTypeIndex = 0;
                cell.SubTileIndex = 0;
                cell.SlopeIndex = 0;
                cell.Level = static_cast<signed char>(level);
                cell.OverlayTypeIndex = -1;
            }
        }
        ramp = IsometricTileTypeClass::RampStart;
    }
    void TearDown() override {
        RandomMapGen.Settings.RegionSize = saved_region_size;
        HillsPass::TearDown();
    }
    Cell centre;
    int level = 0;
    int ramp = 0;
    int saved_region_size = 0;
};

TEST_F(InPlayDeform, ALoweredCornerTakesTheFourCellsAroundIt) {
    int const x = centre.X, y = centre.Y;
    ASSERT_EQ(At(x, y).SlopeIndex, 0);
    Thing car(RTTI_UNIT, false);
    At(x, y).OccupierPtr = &car;
    // A 2 x 2 smudge over (x - 2, y - 2) to (x - 1, y - 1); (x - 1, y - 1) is its fourth piece.
    auto* smudge = new SmudgeTypeClass("HILLSMUDGE");
    smudge->Width = 2;
    smudge->Height = 2;
    int const type = SmudgeTypes.Count() - 1;
    ASSERT_EQ(SmudgeTypes[type], smudge);
    for (int k = 0; k < 4; k++) {
        At(x - 2 + k % 2, y - 2 + k / 2).SmudgeTypeIndex = type;
        At(x - 2 + k % 2, y - 2 + k / 2).SmudgeData = static_cast<unsigned char>(k);
    }
    At(x + 3, y + 3).SmudgeTypeIndex = type;
    ASSERT_NE(TacticalMap, nullptr);
    Tactical::Reset_Dirty_Rectangles();
    EXPECT_TRUE(Deform_Cell(centre, -1, false, 1));
    EXPECT_EQ(DeformPoints, nullptr);
    struct Want {
        int dx, dy, slope;
    } const wants[] = {{0, 0, 9}, {-1, -1, 11}, {0, -1, 12}, {-1, 0, 10}};
    for (Want const& w : wants) {
        CellClass const& cell = At(x + w.dx, y + w.dy);
        EXPECT_EQ(cell.Level, level - 1) << w.dx << "," << w.dy;
        EXPECT_EQ(cell.SlopeIndex, w.slope) << w.dx << "," << w.dy;
        EXPECT_EQ(cell.IsoTileTypeIndex, ramp + w.slope - 1) << w.dx << "," << w.dy;
        // The view redraws where the cell now lies.
        TRect<int> const drawn = cell.Cell_Render_Rect();
        bool covered = false;
        for (int i = 0; i < Tactical::DirtyAreas.Count(); i++)
            covered = covered || Intersect(Tactical::DirtyAreas[i].Rect, drawn) == drawn;
        EXPECT_TRUE(covered) << w.dx << "," << w.dy;
    }
    EXPECT_EQ(At(x + 1, y + 1).Level, level);
    EXPECT_EQ(At(x + 1, y + 1).SlopeIndex, 0);
    EXPECT_EQ(car.Marks, (std::vector<int>{MARK_UP, MARK_DOWN}));
    EXPECT_EQ(car.Heights, (std::vector<int>{0}));
    for (int k = 0; k < 4; k++) EXPECT_EQ(At(x - 2 + k % 2, y - 2 + k / 2).SmudgeTypeIndex, -1) << k;
    EXPECT_EQ(At(x + 3, y + 3).SmudgeTypeIndex, type);
    At(x, y).OccupierPtr = nullptr;
    At(x + 3, y + 3).SmudgeTypeIndex = -1;
    delete smudge;
}

TEST_F(InPlayDeform, AFailedDeformationLeavesTheMapAsItWas) {
    int const x = centre.X, y = centre.Y;
    Thing hut(RTTI_BUILDING, false);
    At(x, y).OccupierPtr = &hut;
    std::vector<Ground> const before = All_Ground();
    EXPECT_FALSE(Deform_Cell(centre, -1, false, 1));
    EXPECT_EQ(DeformPoints, nullptr);
    EXPECT_TRUE(All_Ground() == before);
    EXPECT_TRUE(hut.Marks.empty());
    // A building in the cell to the south-east locks the shared corner that a rise must take.
    At(x, y).OccupierPtr = nullptr;
    At(x + 1, y + 1).OccupierPtr = &hut;
    EXPECT_FALSE(Deform_Cell(centre, 1, false, 15));
    EXPECT_EQ(DeformPoints, nullptr);
    EXPECT_TRUE(All_Ground() == before);
    // With force a locked corner moves too; the building's cell keeps its ground.
    EXPECT_TRUE(Deform_Cell(centre, -1, true, 4));
    EXPECT_EQ(At(x, y).SlopeIndex, 11);
    EXPECT_EQ(At(x + 1, y + 1).SlopeIndex, 0);
    EXPECT_EQ(At(x + 1, y + 1).Level, level);
    At(x + 1, y + 1).OccupierPtr = nullptr;
}

#if !TV2_EDITION_QM
TEST_F(InPlayDeform, TheMapLowersOneDrawnCornerWhenTheNeighboursAreInTheRadar) {
    // A cell on the map's edge: a neighbour lies outside the radar area. No draw, no change.
    Cell edge{0, 0};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!Map.In_Radar(Adjacent_Cell(cell->CellID, FACING_N))) {
            edge = cell->CellID;
            break;
        }
    }
    ASSERT_NE(edge, (Cell{0, 0}));
    std::vector<Ground> const before = All_Ground();
    Random2Class const start = Scen->RandomNumber;
    EXPECT_EQ(Map.Deform_Terrain(edge, false), 0);
    EXPECT_EQ(std::memcmp(&start, &Scen->RandomNumber, sizeof start), 0);
    EXPECT_TRUE(All_Ground() == before);
    // Inside: one draw from 0 to 3 picks the corner.
    Cell const home = centre;
    int const lowered[4] = {9, 10, 11, 12};
    for (int round = 0; round < 4; round++) {
        Cell const at{short(home.X + 3 * round), home.Y};
        Random2Class copy = Scen->RandomNumber;
        int const corner = copy(0, 3);
        int const level = Map[at].Level;
        ASSERT_EQ(Map[at].SlopeIndex, 0);
        EXPECT_EQ(Map.Deform_Terrain(at, false), 1);
        EXPECT_EQ(std::memcmp(&copy, &Scen->RandomNumber, sizeof copy), 0);
        EXPECT_EQ(Map[at].SlopeIndex, lowered[corner]) << corner;
        // A cell with one corner lowered sits a level down, as the flat lowered cells do.
        EXPECT_EQ(Map[at].Level, level - 1);
    }
}
#endif

} // namespace hills_pass_cases
