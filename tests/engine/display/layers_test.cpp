// The display's drawing layers and their save, the placement footprints and their checks, the
// centre of the selection, and the arrival cells of reinforcements, on a 40 x 40 map.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/object.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"

namespace display_layers_test {

// An object that stands in the layer and at the sort key it is given.
class Token : public ObjectClass {
public:
    Token(LayerType layer, int sort, Coord at = Coord(0, 0, 0)) : Where(layer), Key(sort), At(at) {
        IsInLimbo = false;
    }
    // The layer save writes pointers and not the objects behind them, as the byte count in the
    // save test shows, so these stream methods can decline.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_NONE; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    // The layer is read from the member at each call, so a test can move a token by changing Where
    // and submitting it again.
    LayerType In_Which_Layer() const override { return Where; }
    int Sort_Y() const override { return Key; }
    Coord Center_Coord() const override { return At; }
    LayerType Where;
    int Key;
    Coord At;
};

// Each test gets a scenario in play, a fresh map, empty layers and no footprints. The layers, the
// cursor state and the selection are globals that outlast a test, which is why they are cleared on
// both sides.
struct Layers : ::testing::Test {
    void SetUp() override {
        play.Start();
        tv2test::Clear_Land();
        tv2test::Make_Map(40, 40);
        // The local area starts at 1 and is 38 wide and high, which leaves a margin of one on each
        // side of the 40 x 40 map. The arrival test needs this room just outside the area.
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        Map.Set_Cursor_Shape(nullptr);
        Map.Set_Copy_Cursor_Shape(nullptr);
        Map.ZoneCell = CELL_NONE;
        Map.CopyCell = CELL_NONE;
    }
    void TearDown() override {
        // The layers and the selection hold plain pointers to tokens that live in the test's body,
        // so they must not be carried into the next test. The footprints are removed before
        // Free_Cells because removing them clears marks that are kept in the cells.
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        Map.Set_Cursor_Shape(nullptr);
        Map.Set_Copy_Cursor_Shape(nullptr);
        CurrentObject.Clear();
        Map.Free_Cells();
        play.Stop();
    }
    // Returns the sort keys in the order the layer holds its objects, so comparing the result
    // checks order and count together.
    static std::vector<int> Keys(LayerType layer) {
        std::vector<int> keys;
        for (int i = 0; i < DisplayClass::Layer[layer].Count(); i++)
            keys.push_back(DisplayClass::Layer[layer][i]->Sort_Y());
        return keys;
    }
    // The iterator's position is kept in Map, so it is reset first; without that a second call
    // would go on from where the last walk stopped. A cell counts if it has any of the bits in
    // mark.
    static std::vector<Cell> Marked(unsigned mark) {
        std::vector<Cell> cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            if ((cell->VisFlags & mark) != 0) cells.push_back(cell->CellID);
        return cells;
    }
    tv2test::ScenarioInPlay play;
};

TEST_F(Layers, TheGroundLayerKeepsSortOrderAndEqualKeysTheirArrival) {
    // a and c share key 30 and a is submitted first, so a is expected at index 2 and c at index 3.
    // The key list looks the same either way round, which is why the objects themselves are
    // compared too.
    Token a(LAYER_GROUND, 30), b(LAYER_GROUND, 10), c(LAYER_GROUND, 30), d(LAYER_GROUND, 20);
    Token air1(LAYER_AIR, 50), air2(LAYER_AIR, 5);
    for (Token* p : {&a, &b, &c, &d, &air1, &air2}) Map.Submit(p);
    EXPECT_EQ(Keys(LAYER_GROUND), (std::vector<int>{10, 20, 30, 30}));
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND][2], &a);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND][3], &c);
    // Other layers keep the order of submission.
    EXPECT_EQ(Keys(LAYER_AIR), (std::vector<int>{50, 5}));
    EXPECT_EQ(a.LastLayer, LAYER_GROUND);
    EXPECT_EQ(air2.LastLayer, LAYER_AIR);
}

TEST_F(Layers, SubmittingTwiceOrToNoLayerAndRemovingFromTheWrongLayer) {
    Token a(LAYER_GROUND, 1), none(LAYER_NONE, 2);
    Map.Submit(&a);
    Map.Submit(&a);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 1);
    // An object whose layer is LAYER_NONE must end up nowhere: ID gives -1 in each layer, and
    // LastLayer stays LAYER_NONE.
    Map.Submit(&none);
    for (LayerClass& layer : DisplayClass::Layer) EXPECT_EQ(layer.ID(&none), -1);
    EXPECT_EQ(none.LastLayer, LAYER_NONE);
    Map.Submit(nullptr);
    Map.Remove(nullptr);

    // A changed layer moves the object on its next submission.
    a.Where = LAYER_TOP;
    // LastLayer still says ground while In_Which_Layer now says top. Submit has to take the object
    // out of the old layer before adding it to the new one, or it would be listed in both.
    Map.Submit(&a);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 0);
    EXPECT_EQ(DisplayClass::Layer[LAYER_TOP].Count(), 1);

    // The recorded layer does not hold it: every copy elsewhere goes.
    Token b(LAYER_GROUND, 3);
    DisplayClass::Layer[LAYER_AIR].Add(&b);
    DisplayClass::Layer[LAYER_SURFACE].Add(&b);
    DisplayClass::Layer[LAYER_SURFACE].Add(&b);
    // The record is set by hand to a layer that does not hold b, so Remove has to look through the
    // others. Two copies in the surface layer show that it does not stop at the first one found.
    b.LastLayer = LAYER_GROUND;
    Map.Remove(&b);
    EXPECT_EQ(b.LastLayer, LAYER_NONE);
    EXPECT_EQ(DisplayClass::Layer[LAYER_AIR].ID(&b), -1);
    EXPECT_EQ(DisplayClass::Layer[LAYER_SURFACE].ID(&b), -1);
    // An object that records no layer is not looked for.
    DisplayClass::Layer[LAYER_AIR].Add(&b);
    // The previous Remove left LastLayer at LAYER_NONE, so this call leaves the new copy alone and
    // it stays at index 0.
    Map.Remove(&b);
    EXPECT_EQ(DisplayClass::Layer[LAYER_AIR].ID(&b), 0);
}

TEST_F(Layers, TheLayersSaveAndLoadBackWithTheirPointersFixedUp) {
    Token a(LAYER_GROUND, 1), b(LAYER_GROUND, 2), c(LAYER_AIR, 3);
    for (Token* p : {&a, &b, &c}) Map.Submit(p);
    tv2test::MemoryStream out;
    // The qualified name bypasses virtual dispatch, so the display's own part is written without
    // whatever a class derived from it might add.
    ASSERT_EQ(Map.DisplayClass::Save(&out), S_OK);
    // 5 counts and 3 pointers.
    EXPECT_EQ(out.bytes().size(), 5 * 4 + 3 * sizeof(void*));

    // These stand for the objects as a load would create them, at new addresses. The first three
    // are still alive, so a pointer left unchanged would differ from these and fail the checks.
    Token a2(LAYER_GROUND, 1), b2(LAYER_GROUND, 2), c2(LAYER_AIR, 3);
    for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
    Swizzler.Reset();
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(Map.DisplayClass::Load(&in), S_OK);
    // The stream holds the old addresses. Each call pairs an old address with the new object, and
    // Process_Tables then patches the pointers that Load registered, so it has to come after both
    // Load and the pairs.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&a)), &a2);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&b)), &b2);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&c)), &c2);
    Swizzler.Process_Tables();
    Swizzler.Reset();
    ASSERT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 2);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND][0], &a2);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND][1], &b2);
    ASSERT_EQ(DisplayClass::Layer[LAYER_AIR].Count(), 1);
    EXPECT_EQ(DisplayClass::Layer[LAYER_AIR][0], &c2);
}

TEST_F(Layers, AStreamCutAnywhereOrWithABadCountChangesNoLayer) {
    Token a(LAYER_GROUND, 1), b(LAYER_AIR, 2);
    Map.Submit(&a);
    Map.Submit(&b);
    tv2test::MemoryStream out;
    ASSERT_EQ(Map.DisplayClass::Save(&out), S_OK);
    std::vector<unsigned char> const bytes = out.bytes();
    // Each proper prefix is tried, from no bytes at all to one byte short. Load must therefore
    // read and check the whole stream before it replaces a layer, or a late cut would leave some
    // layers changed.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        tv2test::MemoryStream in(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(FAILED(Map.DisplayClass::Load(&in))) << cut;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 1) << cut;
        EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND][0], &a);
        EXPECT_EQ(DisplayClass::Layer[LAYER_AIR].Count(), 1) << cut;
    }
    // Twenty bytes are five counts: the first is all ones, which is -1 as a 32-bit integer, and
    // the other four are zero. So the stream is long enough and just the count is bad.
    std::vector<unsigned char> negative(20, 0);
    negative[0] = negative[1] = negative[2] = negative[3] = 0xFF;
    tv2test::MemoryStream in(negative);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(Map.DisplayClass::Load(&in)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("display: "), std::string::npos);
    EXPECT_EQ(DisplayClass::Layer[LAYER_GROUND].Count(), 1);
    // Drops any pointer requests the failed loads may have left, so they cannot be patched later.
    Swizzler.Reset();
}

TEST_F(Layers, AFootprintIsCentredOnTheCursorAndMarksItsCells) {
    // A footprint is a list of cell offsets that ends with Cell(32767, 32767). The lists carry no
    // length, so the end mark is what stops a reader.
    Cell const three_by_two[] = {Cell(0, 0), Cell(1, 0), Cell(2, 0),        Cell(0, 1),
                                 Cell(1, 1), Cell(2, 1), Cell(32767, 32767)};
    Cell const two_by_two[] = {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(32767, 32767)};
    Cell const empty[] = {Cell(32767, 32767)};
    Map.Set_Cursor_Shape(three_by_two);
    // The offset moves the footprint back by half of its size less one, rounded down: 3 wide gives
    // (3 - 1) / 2 = 1 and 2 high gives 0. A side of 2 gives 0 as well, so the 2 x 2 shape starts
    // at the cursor's cell.
    EXPECT_EQ(Map.ZoneOffset, Cell(-1, 0));
    EXPECT_EQ(Map.Get_Occupy_Dimensions(Map.CursorSize), Cell(3, 2));
    Map.Set_Cursor_Shape(two_by_two);
    EXPECT_EQ(Map.ZoneOffset, Cell(0, 0));
    // A list with nothing but its end mark still measures one cell, whereas no list at all
    // measures zero.
    EXPECT_EQ(Map.Get_Occupy_Dimensions(empty), Cell(1, 1));
    EXPECT_EQ(Map.Get_Occupy_Dimensions(nullptr), Cell(0, 0));

    // Moving the cursor moves the marks; the same cell changes nothing.
    Map.Set_Cursor_Shape(three_by_two);
    Map.Set_Cursor_Pos(Cell(40, 42));
    std::vector<Cell> const at = Marked(CellClass::VIS_PLACEMENT);
    // With the cursor at (40, 42) and the offset (-1, 0), the marks cover columns 39 to 41 and
    // rows 42 to 43, six cells in all.
    EXPECT_EQ(at.size(), 6u);
    for (Cell const& cell : at) {
        EXPECT_GE(cell.X, 39);
        EXPECT_LE(cell.X, 41);
        EXPECT_GE(cell.Y, 42);
        EXPECT_LE(cell.Y, 43);
    }
    Map.Set_Cursor_Pos(Cell(40, 42));
    EXPECT_EQ(Marked(CellClass::VIS_PLACEMENT), at);
    Map.Set_Cursor_Pos(Cell(45, 45));
    EXPECT_EQ(Marked(CellClass::VIS_PLACEMENT).size(), 6u);
    // The new marks start at (44, 45). The old cell must have lost its bit, as the count of six
    // could not show which cells hold the marks.
    EXPECT_EQ(Map[Cell(40, 42)].VisFlags & CellClass::VIS_PLACEMENT, 0u);
    EXPECT_NE(Map[Cell(44, 45)].VisFlags & CellClass::VIS_PLACEMENT, 0u);
    // Nothing is placeable here for a player, so the checks pass.
    EXPECT_TRUE(Map.ProximityCheck);
    EXPECT_TRUE(Map.ShroudCheck);

    // The copy has its own mark; removing the footprint clears the marks.
    Map.CopyCell = Cell(38, 38);
    Map.Set_Copy_Cursor_Shape(two_by_two);
    EXPECT_EQ(Marked(CellClass::VIS_COPY).size(), 4u);
    Map.Set_Copy_Cursor_Shape(nullptr);
    Map.Set_Cursor_Shape(nullptr);
    EXPECT_TRUE(Marked(CellClass::VIS_COPY).empty());
    EXPECT_TRUE(Marked(CellClass::VIS_PLACEMENT).empty());
    EXPECT_EQ(Map.CursorSize, nullptr);
    // Without a footprint the cursor only stores its cell.
    Map.Set_Cursor_Pos(Cell(33, 34));
    EXPECT_EQ(Map.ZoneCell, Cell(33, 34));
    EXPECT_TRUE(Marked(CellClass::VIS_PLACEMENT).empty());
}

TEST_F(Layers, AFootprintLongerThanItsBufferIsCut) {
    std::vector<Cell> long_list;
    // Lays 200 cells out in ten rows of twenty, more than either buffer takes.
    for (int i = 0; i < 200; i++) long_list.push_back(Cell(short(i % 20), short(i / 20)));
    long_list.push_back(Cell(32767, 32767));
    Map.Set_Cursor_Shape(long_list.data());
    int count = 0;
    while (!(Map.CursorSize[count] == Cell(32767, 32767))) count++;
    // One slot of the buffer is kept for the end mark, hence capacity less one. The counting loop
    // stops at that mark, so it also depends on the cut list being closed properly.
    EXPECT_EQ(count, DisplayClass::CURSOR_CAPACITY - 1);
    Map.Set_Copy_Cursor_Shape(long_list.data());
    count = 0;
    while (!(Map.CopySize[count] == Cell(32767, 32767))) count++;
    EXPECT_EQ(count, DisplayClass::COPY_CAPACITY - 1);
}

TEST_F(Layers, TheSelectionCentreLeavesOutTheStraggler) {
    // In the first case the plain mean would be 34; without the point at 100 it is (0 + 2) / 2 =
    // 1. In the last, leaving out -300 gives (0 + 0 + 3) / 3 = 1. Two objects, or several on one
    // spot, give their plain mean.
    struct Case {
        std::vector<Coord> at;
        Coord centre;
    } const cases[] = {
        {{Coord(0, 0, 0), Coord(2, 0, 0), Coord(100, 0, 0)}, Coord(1, 0, 0)},
        {{Coord(10, 20, 0), Coord(30, 40, 0)}, Coord(20, 30, 0)},
        {{Coord(7, 7, 7), Coord(7, 7, 7), Coord(7, 7, 7)}, Coord(7, 7, 7)},
        {{Coord(0, 0, 0), Coord(0, 0, 0), Coord(3, 0, 0), Coord(-300, 0, 0)}, Coord(1, 0, 0)},
    };
    for (Case const& c : cases) {
        std::vector<Token> tokens;
        // The vector may move its tokens as it grows, so their addresses are taken in a second
        // loop, once it is full.
        for (Coord const& at : c.at) tokens.emplace_back(LAYER_GROUND, 0, at);
        CurrentObject.Clear();
        for (Token& token : tokens) CurrentObject.Add(&token);
        Coord centre;
        ASSERT_TRUE(Map.Selection_Centre(centre));
        EXPECT_EQ(centre, c.centre);
    }
    CurrentObject.Clear();
    Coord centre;
    // An empty selection has no centre and reports false. Center_Map is then called with nothing
    // selected and just has to return.
    EXPECT_FALSE(Map.Selection_Centre(centre));
    Map.Center_Map();
}

TEST_F(Layers, AWingedArrivalTakesTheFirstCellOutsideTheLocalArea) {
    // Above the local area the top row is scanned from the reference's column: the first
    // candidate, one row above the area, is taken.
    int const lw = Map.LocalSize.Width;
    int const lh = Map.LocalSize.Height;
    // Turns a column and row of the local area into a map cell. Column 0 and row 0 are the first
    // inside, so row -1 is just above the area and column lw just past its right side.
    auto local_cell = [](int column, int row) {
        Point2D const cell = Map.LocalRect_To_Cell_Point(Point2D{column, row});
        return Cell(short(cell.X), short(cell.Y));
    };
    Cell const above = Map.Cell_To_LocalRect(Cell(5, 20));
    ASSERT_LT(above.Y, 0);
    // Taken as the baseline for the later counts, so random draws made while setting up do not
    // matter.
    int const draws = tv2test::Draws_Since(0x1234);
    Cell const got =
        Map.Calculated_Cell(SourceType(0), Cell(5, 20), CELL_NONE, SPEED_WINGED, false, MZONE_NORMAL);
    EXPECT_EQ(got, local_cell(above.X, -1));
    EXPECT_FALSE(Map.In_Local_Radar(got, false));
    // Three columns from the right side, half-way down: the right side's column from that row.
    Cell const near_right = local_cell(lw - 3, lh);
    Cell const right =
        Map.Calculated_Cell(SourceType(0), near_right, CELL_NONE, SPEED_WINGED, false, MZONE_NORMAL);
    // The expected row is read back from the cell, not taken as lh, because the cell is what
    // Calculated_Cell is given to work from.
    EXPECT_EQ(right, local_cell(lw, Map.Cell_To_LocalRect(near_right).Y));
    EXPECT_FALSE(Map.In_Local_Radar(right, false));
    // With a reference cell nothing is drawn.
    EXPECT_EQ(tv2test::Draws_Since(0x1234), draws);

    // Without one, the source's edge from a random start: one draw for the top.
    Cell const top =
        Map.Calculated_Cell(SourceType(0), CELL_NONE, CELL_NONE, SPEED_WINGED, false, MZONE_NORMAL);
    EXPECT_FALSE(Map.In_Local_Radar(top, false));
    // The single extra draw matters beyond this cell: each draw moves the random sequence on, so a
    // different number would change what later code draws.
    EXPECT_EQ(tv2test::Draws_Since(0x1234), draws + 1);
    EXPECT_TRUE(Map.Good_Reinforcement_Cell(Cell(0, 0), Cell(1, 1), SPEED_WINGED, 5, MZONE_NORMAL));
}

// A token that counts as a techno of the player's army, selectable now or not.
class ArmyToken : public Token {
public:
    ArmyToken(LayerType layer, bool army, bool selectable, bool techno = true)
        : Token(layer, 0), Army(army), Selectable(selectable) {
        // The techno bit is optional so that a token can meet the other conditions and fail on
        // this one alone.
        if (techno) KindFlags |= KIND_TECHNO;
    }
    bool Is_Players_Army() const override { return Army; }
    bool CanBeSelectedNow() const override { return Selectable; }
    bool Army, Selectable;
};

TEST_F(Layers, CyclingVisitsTheArmyThroughGroundAirAndTopAndWraps) {
    // Each of the four tokens left out fails one condition: g2 is not of the army, g3 cannot be
    // selected, plain is no techno, and below lies in the surface layer, which cycling skips.
    ArmyToken g1(LAYER_GROUND, true, true), g2(LAYER_GROUND, false, true), g3(LAYER_GROUND, true, false);
    ArmyToken a1(LAYER_AIR, true, true), t1(LAYER_TOP, true, true);
    ArmyToken plain(LAYER_AIR, true, true, false), below(LAYER_SURFACE, true, true);
    for (ObjectClass* p : std::initializer_list<ObjectClass*>{&g1, &g2, &g3, &plain, &a1, &t1, &below})
        Map.Submit(p);
    // Forward g1, a1, t1; backward t1, a1, g1; an object that does not qualify starts again.
    struct Case {
        ObjectClass* from;
        ObjectClass* next;
        ObjectClass* prev;
    } const cases[] = {
        {nullptr, &g1, &t1}, {&g1, &a1, &t1}, {&a1, &t1, &g1},
        {&t1, &g1, &a1},     {&g2, &g1, &t1}, {&below, &g1, &t1},
    };
    for (Case const& c : cases) {
        // Going on from t1 wraps round to g1, and going back from g1 wraps to t1. g2 does not
        // qualify, so the search starts afresh, as with null: g1 forward and t1 backward.
        EXPECT_EQ(Map.Next_Object(c.from), c.next);
        EXPECT_EQ(Map.Prev_Object(c.from), c.prev);
    }
    // With no candidate left the search must end with null, and must not circle on or hand back
    // the object it started from.
    for (ArmyToken* p : {&g1, &a1, &t1}) p->Selectable = false;
    EXPECT_EQ(Map.Next_Object(nullptr), nullptr);
    EXPECT_EQ(Map.Prev_Object(&g1), nullptr);
}

// Until the mouse's point can be resolved the view's tooltip has no text; ids outside the
// view's range never have one.
TEST_F(Layers, TheViewsTooltipNeedsAResolvedPoint) {
    // The ids lie on and beside 500 and 900 with one in between, so a slip at either end would
    // show.
    for (int id : {499, 500, 700, 900, 901}) EXPECT_EQ(Map.Help_Text(id), nullptr) << id;
    DisplayClass::UnusedWindow = nullptr;
    // With no window set, the call has to return normally and leave the pointer null.
    Map.Reposition_Sidebar();
    EXPECT_EQ(DisplayClass::UnusedWindow, nullptr);
}

} // namespace display_layers_test
