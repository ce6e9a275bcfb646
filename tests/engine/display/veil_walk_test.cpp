// The veils' walks on a 40 x 40 map: a reveal recomputes the neighbours' edge frames in the same
// call (checked against the frames recomputed from scratch), the regrowth steps veil exactly the
// unwatched edges, and the map's snapshot gives every cell and waypoint back.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace display_veil_test {

using CellSet = std::set<std::pair<int, int>>;

// A soldier whose look maps its own cell, as a techno's sight would.
class Watcher : public InfantryClass {
public:
    Watcher(InfantryTypeClass* type, HouseClass* house) : InfantryClass(type, house) {}
    // Location holds 256 units per cell, so the soldier placed below at 38 * 256 + 128 = 9856
    // divides back to cell 38. Mapping just this one cell lets a test tell a watched cell from its
    // unwatched neighbours, and Looks counts the calls.
    void Look(bool, bool) override {
        ++Looks;
        Map.Map_Cell(Cell(short(Location.X / 256), short(Location.Y / 256)), Owner_HouseClass());
    }
    int Looks = 0;
};

// Map, Rule, PlayerPtr and the display layers are globals that outlive a test, so SetUp builds
// them afresh and TearDown undoes them.
struct Veils : ::testing::Test {
    void SetUp() override {
        Rule = new RulesClass;
        play.Start();
        tv2test::Clear_Land();
        tv2test::Make_Map(40, 40);
        // Starting at 1,1 with 38 x 38 leaves a border of one on each side of the 40 x 40 map.
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        Own = new HouseClass(nullptr);
        Own->PlayerControl = true;
        // Reveal_Block reveals for PlayerPtr while the tests pass Own; both must be the same house
        // for their reveals to add up.
        PlayerPtr = Own;
    }
    void TearDown() override {
        // The layers hold plain pointers, so they are emptied before the house and the cells go
        // away.
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        delete Own;
        PlayerPtr = nullptr;
        Map.Free_Cells();
        play.Stop();
        Clear_Rules_World();
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The shroud keeps its two bits in VisFlags and the fog its two in Flags. In each pair one bit
    // says that the veil is lifted at all, the other that no edge of it is left on the cell.
    static bool Mapped(CellClass const& cell) { return (cell.VisFlags & CellClass::VIS_MAPPED) != 0; }
    static bool Clear(CellClass const& cell) { return (cell.VisFlags & CellClass::VIS_FULLY_MAPPED) != 0; }
    static bool Seen(CellClass const& cell) { return (cell.Flags & CellClass::FLAG_SEEN) != 0; }
    static bool Fog_Clear(CellClass const& cell) { return (cell.Flags & CellClass::FLAG_FULLY_SEEN) != 0; }

    // Every lifted cell's stored frame against the frame its neighbours give now.
    static void Expect_Frames_Current(bool fog, char const* when) {
        // The iterator's position is kept in Map itself, so each walk begins with a reset, and one
        // walk must not be started inside another.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            // Cells still under the veil in question are skipped; their stored frame is not
            // compared.
            if (!(fog ? Seen(*cell) : Mapped(*cell))) continue;
            int const frame = Tactical::Cell_Shadow(cell->CellID, fog);
            EXPECT_EQ(fog ? cell->FogFrame : cell->ShroudFrame, frame)
                << when << " at " << cell->CellID.X << "," << cell->CellID.Y;
            // The fully-visible bit and frame -1 must agree both ways: a set bit with an edge
            // frame fails, and so does a missing bit without an edge.
            EXPECT_EQ(fog ? Fog_Clear(*cell) : Clear(*cell), frame == -1)
                << when << " at " << cell->CellID.X << "," << cell->CellID.Y;
        }
    }
    // The result is an ordered set, so comparing two of them does not depend on the order of the
    // walk.
    static CellSet Edge_Cells() {
        CellSet cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            if (Mapped(*cell) && !Clear(*cell)) cells.insert({cell->CellID.X, cell->CellID.Y});
        return cells;
    }
    static CellSet Mapped_Cells() {
        CellSet cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            if (Mapped(*cell)) cells.insert({cell->CellID.X, cell->CellID.Y});
        return cells;
    }
    // Reveals a square of side 2 * radius + 1, one cell per call, so radius 3 gives 49 cells.
    // Cells lifted early get their final frames only through the later calls for their neighbours.
    static void Reveal_Block(int cx, int cy, int radius) {
        for (int y = cy - radius; y <= cy + radius; y++)
            for (int x = cx - radius; x <= cx + radius; x++)
                Map.Map_Cell(Cell(short(x), short(y)), PlayerPtr);
    }
    tv2test::ScenarioInPlay play;
    HouseClass* Own = nullptr;
};

TEST_F(Veils, ARevealRecomputesTheNeighboursEdgesInTheSameCall) {
    EXPECT_TRUE(Map.Map_Cell(Cell(40, 40), Own));
    // Shrouded on all eight sides, a lone mapped cell is still drawn covered.
    int const alone = At(40, 40).ShroudFrame;
    EXPECT_EQ(alone, -2);
    EXPECT_TRUE(Map.Map_Cell(Cell(41, 40), Own));
    // The first cell lost an edge to its new neighbour without being revealed again.
    EXPECT_NE(At(40, 40).ShroudFrame, alone);
    EXPECT_EQ(At(40, 40).ShroudFrame, Tactical::Cell_Shadow(Cell(40, 40), false));
    // Map_Cell lifts the fog together with the shroud, so the neighbour's fog frame has to follow
    // as well.
    EXPECT_EQ(At(40, 40).FogFrame, Tactical::Cell_Shadow(Cell(40, 40), true));

    // A cell closed in on all eight sides has no edge and is fully visible.
    Reveal_Block(40, 40, 1);
    EXPECT_EQ(At(40, 40).ShroudFrame, -1);
    EXPECT_TRUE(Clear(At(40, 40)));
    EXPECT_TRUE(Fog_Clear(At(40, 40)));
    Expect_Frames_Current(false, "block");
    Expect_Frames_Current(true, "block");

    // Nothing new: no change.
    EXPECT_FALSE(Map.Map_Cell(Cell(40, 40), Own));
    // This corner of the block still has an edge, yet revealing it again returns false: the result
    // tells whether something was lifted, not whether the cell is fully visible.
    EXPECT_FALSE(Map.Map_Cell(Cell(41, 41), Own));
}

TEST_F(Veils, ScatteredRevealsKeepEveryFrameCurrent) {
    // A fixed walk over a 12 x 12 patch, each veil lifted by its own calls.
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition, so the walk is the same on every run. The higher
    // bits are used because the low bits of such a generator repeat after short periods.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 12);
    };
    // 150 steps over 144 cells must hit some cell twice, so reveals of cells that are already
    // lifted are covered too.
    for (int i = 0; i < 150; i++) {
        int const x = 34 + next(), y = 34 + next();
        int const kind = i % 4;
        Cell const at{short(x), short(y)};
        // Kinds 0 and 3 make the same call, so about half of the steps lift both veils, while 1
        // and 2 go through the single-veil calls and let the two frames of a cell differ.
        if (kind == 0) Map.Map_Cell(at, Own);
        if (kind == 1) Map.Shadow_Map_Cell(at, Own);
        if (kind == 2) Map.Fog_Map_Cell(at, Own);
        if (kind == 3) Map.Map_Cell(at, Own);
    }
    Expect_Frames_Current(false, "shroud");
    Expect_Frames_Current(true, "fog");
}

TEST_F(Veils, TheCountedRevealLeavesTheNeighboursToTheSweep) {
    Map.Map_Cell(Cell(40, 40), Own);
    int const before = At(40, 40).ShroudFrame;
    // With true as the last argument the neighbour keeps its old frame, where Map_Cell on the same
    // cell would have changed it.
    Map.RevealFogShroud(Cell(41, 40), Own, true);
    EXPECT_TRUE(Seen(At(41, 40)));
    EXPECT_EQ(At(40, 40).ShroudFrame, before);
}

TEST_F(Veils, ShroudRegrowthVeilsTheUnwatchedEdgesAndAWatchedCellAtOnce) {
    Reveal_Block(40, 40, 3);
    CellSet const mapped = Mapped_Cells();
    // Both sets are taken before the step, since the step changes the bits they are read from. No
    // object is in a layer yet, so no edge is watched.
    CellSet const edge = Edge_Cells();
    ASSERT_EQ(mapped.size(), 49u);
    ASSERT_FALSE(edge.empty());
    Map.Encroach_Shadow();
    // Only cells that were edges beforehand may go. A cell that becomes an edge through this very
    // step has to stay mapped, or the whole block would vanish at once.
    CellSet expected;
    for (auto const& cell : mapped)
        if (!edge.count(cell)) expected.insert(cell);
    EXPECT_EQ(Mapped_Cells(), expected);
    // The marks of the step are gone.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) EXPECT_EQ(cell->Flags & CellClass::FLAG_SHROUD_PENDING, 0u);

    // A soldier on an edge cell looks again in the same step.
    InfantryTypeClass* type = InfantryTypeClass::Find_Or_Make("WATCHER");
    Watcher watcher(type, Own);
    watcher.Location = Coord(38 * 256 + 128, 40 * 256 + 128, 0);
    watcher.IsDiscoveredByPlayer = true;
    // The layer is where the step finds the soldier. It now points to a local object, so it is
    // cleared again before the test ends.
    DisplayClass::Layer[LAYER_GROUND].Add(&watcher);
    // The first step shrank the block to 38..42, so 38,40 is now mapped with an edge. Without
    // these two checks the cell might survive for another reason than the soldier's look.
    ASSERT_TRUE(Mapped(At(38, 40)));
    ASSERT_FALSE(Clear(At(38, 40)));
    Map.Encroach_Shadow();
    EXPECT_EQ(watcher.Looks, 1);
    EXPECT_TRUE(Mapped(At(38, 40)));
    // The edge cell next to the soldier is veiled, which shows that the step did run and that the
    // look saved just one cell.
    EXPECT_FALSE(Mapped(At(38, 39)));
    // An undiscovered soldier does not look.
    watcher.IsDiscoveredByPlayer = false;
    // Asking for the looks directly leaves the regrowth out, so the count can depend only on the
    // discovered flag.
    Map.All_To_Look(false, false);
    EXPECT_EQ(watcher.Looks, 1);
    DisplayClass::Layer[LAYER_GROUND].Clear();
}

TEST_F(Veils, FogRegrowthFogsTheEdgesAndTheirNeighboursTakeNewEdges) {
    for (int y = 37; y <= 43; y++)
        for (int x = 37; x <= 43; x++) Map.Fog_Map_Cell(Cell(short(x), short(y)), Own);
    CellSet edge;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate())
        if (Seen(*cell) && !Fog_Clear(*cell)) edge.insert({cell->CellID.X, cell->CellID.Y});
    // The lifted block is 7 x 7 and its inner 5 x 5 has all neighbours lifted: 49 - 25 = 24 edge
    // cells.
    ASSERT_EQ(edge.size(), 24u);
    Map.Encroach_Fog();
    for (auto const& [x, y] : edge) {
        EXPECT_FALSE(Seen(At(x, y))) << x << "," << y;
        EXPECT_EQ(At(x, y).FogFrame, -2) << x << "," << y;
    }
    // The ring inside is lifted with an edge now; the centre is untouched.
    EXPECT_TRUE(Seen(At(38, 38)));
    // The block is now 38..42, so its corner 38,38 touches fogged cells, while 40,40 still has all
    // of 39..41 around it.
    EXPECT_FALSE(Fog_Clear(At(38, 38)));
    EXPECT_TRUE(Fog_Clear(At(40, 40)));
    Expect_Frames_Current(true, "after the fog's step");
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) EXPECT_EQ(cell->Flags & CellClass::FLAG_FOG_CANDIDATE, 0u);
    // Shrouding one cell clears the fully-visible bit around it.
    Reveal_Block(40, 40, 2);
    // The block spans 38..42, so 41,41 had all eight neighbours mapped. Losing the diagonal one at
    // 40,40 takes its fully-visible bit but not its mapped bit.
    Map.Shroud_Cell(Cell(40, 40));
    EXPECT_FALSE(Mapped(At(40, 40)));
    EXPECT_FALSE(Clear(At(41, 41)));
    EXPECT_TRUE(Mapped(At(41, 41)));
}

TEST_F(Veils, TheSnapshotGivesEveryCellAndWaypointBack) {
    int n = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // Each field gets its own modulus, so swapped fields or a shifted record show up. Tile
        // numbers up to 299 do not fit in one byte, and the overlay runs from -1 to 9 to include a
        // negative value. The check after the restore relies on the same walk order.
        cell->IsoTileTypeIndex = n % 300;
        cell->SubTileIndex = static_cast<unsigned char>(n % 7);
        cell->Level = static_cast<signed char>(n % 5);
        cell->IceGrowth = static_cast<unsigned char>(n % 3);
        cell->OverlayTypeIndex = n % 11 - 1;
        cell->OverlayData = static_cast<unsigned char>(n % 13);
        cell->SmudgeData = static_cast<unsigned char>(n % 17);
        ++n;
    }
    int const last = ScenarioClass::WAYPOINT_COUNT - 1;
    Scen->Clear_All_Waypoints();
    Scen->Set_Waypoint(0, Cell(40, 41));
    Scen->Set_Waypoint(5, Cell(33, 47));
    Scen->Set_Waypoint(last, Cell(45, 45));
    Scen->Theater = TheaterType(1);

    // The head takes 68 bytes: theater 4, two rectangles 32, waypoint count 4, three waypoints of
    // 8, cell count 4. Each cell adds 21.
    std::vector<unsigned char> buffer(4 + 32 + 4 + 3 * 8 + 4 + size_t(n) * 21);
    int const written = Map.Stash_Map_State(buffer.data(), int(buffer.size()));
    ASSERT_EQ(written, int(buffer.size()));
    // Too small a buffer writes nothing that counts.
    EXPECT_EQ(Map.Stash_Map_State(buffer.data(), int(buffer.size()) - 1), 0);
    // The refused call may have touched the buffer, so it is filled again before its bytes are
    // read.
    ASSERT_EQ(Map.Stash_Map_State(buffer.data(), int(buffer.size())), written);
    // The layout's head: theater, the two rectangles, three waypoints as number and y * 1000 + x.
    auto word = [&buffer](size_t at) {
        // Puts the bytes together low byte first whatever the host's order; the casts keep the
        // shift by 24 out of the sign bit.
        return int(uint32_t(buffer[at]) | uint32_t(buffer[at + 1]) << 8 | uint32_t(buffer[at + 2]) << 16 |
                   uint32_t(buffer[at + 3]) << 24);
    };
    EXPECT_EQ(word(0), 1);
    // Offset 12 is the third number of the first rectangle, its width. The waypoint count follows
    // at 4 + 32 = 36, the third waypoint at 40 + 2 * 8 = 56 and the cell count at 40 + 3 * 8 = 64.
    EXPECT_EQ(word(12), 40);
    EXPECT_EQ(word(36), 3);
    EXPECT_EQ(word(40), 0);
    EXPECT_EQ(word(44), 41 * 1000 + 40);
    EXPECT_EQ(word(56), last);
    EXPECT_EQ(word(64), n);

    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // The map and the scenario are moved away from the snapshot first, or a restore that did
        // nothing would pass.
        cell->IsoTileTypeIndex = 0;
        cell->Level = 0;
        cell->OverlayTypeIndex = -1;
        cell->SmudgeData = 0;
    }
    Scen->Clear_All_Waypoints();
    // Waypoint 7 is not in the snapshot, so the restore has to remove it and not merely add the
    // stored ones.
    Scen->Set_Waypoint(7, Cell(40, 40));
    Scen->Theater = TheaterType(0);
    ASSERT_TRUE(Map.Restore_Map_State(buffer.data(), written));
    n = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // Fatal checks stop at the first wrong cell instead of reporting every cell after a shift.
        ASSERT_EQ(cell->IsoTileTypeIndex, n % 300);
        ASSERT_EQ(cell->SubTileIndex, n % 7);
        ASSERT_EQ(cell->Level, n % 5);
        ASSERT_EQ(cell->IceGrowth, n % 3);
        ASSERT_EQ(cell->OverlayTypeIndex, n % 11 - 1);
        ASSERT_EQ(cell->OverlayData, n % 13);
        ASSERT_EQ(cell->SmudgeData, n % 17);
        ++n;
    }
    EXPECT_EQ(Scen->Theater, TheaterType(1));
    for (int w = 0; w <= last; w++) {
        bool const valid = w == 0 || w == 5 || w == last;
        EXPECT_EQ(Scen->Is_Valid_Waypoint(w), valid) << w;
    }
    EXPECT_EQ(Scen->Get_Waypoint_Cell(5), Cell(33, 47));
    EXPECT_EQ(Scen->Get_Waypoint_Cell(last), Cell(45, 45));
}

TEST_F(Veils, ACutOrDamagedSnapshotChangesNothing) {
    Scen->Clear_All_Waypoints();
    Scen->Set_Waypoint(3, Cell(40, 40));
    std::vector<unsigned char> buffer(1 << 18);
    int const written = Map.Stash_Map_State(buffer.data(), int(buffer.size()));
    ASSERT_GT(written, 0);
    // These two changes come after the snapshot, so a refused restore that had already written
    // something would undo them and be noticed at the end.
    At(40, 40).IsoTileTypeIndex = 77;
    Scen->Set_Waypoint(9, Cell(41, 41));
    std::vector<int> cuts;
    // With one waypoint the head is 52 bytes, so these lengths cut at each of its bytes and inside
    // the first cell records.
    for (int cut = 0; cut < 120; cut++) cuts.push_back(cut);
    // 997 leaves 10 when divided by the record size of 21, so successive cuts fall at different
    // places within a record.
    for (int cut = 120; cut < written; cut += 997) cuts.push_back(cut);
    cuts.push_back(written - 1);
    for (int cut : cuts) {
        // Swallows what a refusal may print. Only one capture can be open at a time, so each is
        // closed within its own round.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Map.Restore_Map_State(buffer.data(), cut)) << cut;
        testing::internal::GetCapturedStderr();
    }
    // A waypoint cell outside the table and a theater out of range are refused too.
    std::vector<unsigned char> bad(buffer.begin(), buffer.begin() + written);
    // The waypoint's packed cell 40 * 1000 + 40 = 40040 becomes 65535, which unpacks to y 65 and x
    // 535.
    bad[44] = 0xFF;
    bad[45] = 0xFF;
    EXPECT_FALSE(Map.Restore_Map_State(bad.data(), written));
    bad = std::vector<unsigned char>(buffer.begin(), buffer.begin() + written);
    bad[0] = 0x7F;
    EXPECT_FALSE(Map.Restore_Map_State(bad.data(), written));
    EXPECT_EQ(At(40, 40).IsoTileTypeIndex, 77);
    EXPECT_TRUE(Scen->Is_Valid_Waypoint(9));
    // The length is the valid one, so the null pointer alone is the reason to refuse.
    EXPECT_FALSE(Map.Restore_Map_State(nullptr, written));
}

} // namespace display_veil_test
