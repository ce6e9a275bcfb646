// High and train bridges under fire: the damage steps of middle tiles and overlay pieces, the
// marks on their neighbours, the fall along a span and the removal of its deck with its triggers,
// on hand-laid bridges of the generated bridge theater.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "objects/object.h"
#include "tests/engine/map/bridge_steps.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/engine/map/theater_world.h"
#include "triggers/tag.h"

namespace {

using Tiles = IsometricTileTypeClass;

// Something standing on a cell: a falling deck strikes it, and the strike records the cell, so
// the cells handed on to the collapse are seen in order, once per addition.
class Stander : public ObjectClass {
public:
    explicit Stander(Cell where) : Where(where) { IsInLimbo = false; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_NONE; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        Struck.push_back(Where);
        damage = 0;
        return RESULT_NONE;
    }
    Cell Where;
    static std::vector<Cell> Struck;
};
std::vector<Cell> Stander::Struck;

// Something riding on a deck: it records how it is marked up and down and any strike.
class Rider : public Stander {
public:
    explicit Rider(Cell where) : Stander(where) {
        IsOnMap = true;
        OnBridge = true;
    }
    bool Mark(MarkType mark) override {
        Marks.push_back(mark);
        return ObjectClass::Mark(mark);
    }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        ++Strikes;
        damage = 0;
        return RESULT_NONE;
    }
    std::vector<MarkType> Marks;
    int Strikes = 0;
};

class BridgeDamage : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        world.Read();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        set = GetParam() ? Tiles::TrainBridgeSet : Tiles::BridgeSet;
        ASSERT_GE(set, 0);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
            cell->Recalc_Attributes(0);
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            standers.push_back(std::make_unique<Stander>(cell->CellID));
            cell->OccupierPtr = standers.back().get();
        }
        Stander::Struck.clear();
    }
    void TearDown() override {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->OccupierPtr = nullptr;
        standers.clear();
        while (::Overlays.Count() > 0) delete ::Overlays[0];
        Map.Free_Cells();
        tv2test::Free_Theater();
    }

    static CellClass& At(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        EXPECT_NE(&cell, &MapClass::Invalid_Cell()) << x << "," << y;
        return cell;
    }
    // The tile index of a middle's variant (5: fallen) in the set under test.
    int Middle(int first, int variant) const { return set + first + variant - 2; }
    // An east-west middle of two columns and five rows with its first cell at (x, y).
    void Lay_East_West(int x, int y, int tile, int level) {
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 2; ++c) {
                CellClass& cell = At(x + c, y + r);
                cell.IsoTileTypeIndex = tile;
                cell.SubTileIndex = static_cast<unsigned char>(2 * r + c);
                cell.Recalc_Attributes(level);
            }
        }
    }
    // The cell of an east-west bridge's end that the walks read at (x, y): sub-tile 8 of a top-left
    // end, 4 of a bottom-right one.
    void Lay_Top_Left_End(int x, int y, int sub = 8) {
        At(x, y).IsoTileTypeIndex = set + Tiles::BridgeTopLeft1 - 1;
        At(x, y).SubTileIndex = static_cast<unsigned char>(sub);
    }
    void Lay_Bottom_Right_End(int x, int y) {
        At(x, y).IsoTileTypeIndex = set + Tiles::BridgeBottomRight1 - 1;
        At(x, y).SubTileIndex = 4;
    }
    // An overlay piece of an east-west span owned by (x, y), covering (x, y - 2) to (x, y + 1).
    void Place_Piece(int x, int y, int state) {
        At(x, y).Set_Under_Rail_Bridge(FACING_N, true);
        At(x, y).OverlayTypeIndex = GetParam() ? 237 : 24;
        At(x, y).OverlayData = static_cast<unsigned char>(state);
    }
    static std::vector<Cell> Collapsed() { return Stander::Struck; }

    tv2test::TheaterWorld world{fixtures::bridge_theater(tv2test::EXPANSION)};
    int set = -1;
    std::vector<std::unique_ptr<Stander>> standers;
};

TEST_P(BridgeDamage, AnEastWestMiddleIsDamagedThenFallsFourLevels) {
    int const m1 = Tiles::BridgeMiddle1;
    // The hit middle at (20, 28), an intact middle west of it at (18, 28).
    Lay_East_West(20, 28, Middle(m1, 1), 4);
    Lay_East_West(18, 28, Middle(m1, 1), 4);
    // The two touching templates share one tile: they change as one area.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(20, 30)));
    for (int x = 18; x <= 21; ++x) {
        for (int y = 28; y <= 32; ++y) EXPECT_EQ(At(x, y).IsoTileTypeIndex, Middle(m1, 4)) << x << "," << y;
    }
    EXPECT_TRUE(Collapsed().empty());
    // The second column is never hit.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(21, 30)));
    EXPECT_EQ(At(21, 30).IsoTileTypeIndex, Middle(m1, 4));

    // The second hit: the deck cells of the centre column fall; the area drops four levels.
    EXPECT_TRUE(Map.Damage_Bridge(Cell(20, 30)));
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 0);
    // Only the centre column's deck goes through the fall: the west template had changed with the
    // hit one, so the fall carried west finds a fallen middle there and stops.
    std::vector<Cell> const fallen = {Cell(20, 29), Cell(20, 30), Cell(20, 31)};
    EXPECT_EQ(Collapsed(), fallen);
    for (int x = 18; x <= 21; ++x) {
        for (int y = 28; y <= 32; ++y) {
            EXPECT_EQ(At(x, y).IsoTileTypeIndex, Middle(m1, 5)) << x << "," << y;
            EXPECT_EQ(At(x, y).Level, 0) << x << "," << y;
        }
    }
    // A fallen middle takes no more damage; nor does a cell without a bridge.
    Stander::Struck.clear();
    EXPECT_FALSE(Map.Damage_Bridge(Cell(20, 30)));
    EXPECT_FALSE(Map.Damage_Bridge(Cell(5, 36)));
    EXPECT_FALSE(Map.Damage_Bridge(Cell(-4, 700)));
    EXPECT_TRUE(Collapsed().empty());
}

// A deck that falls drops what rides on it to the ground once, marked up and down, unstruck; a
// rider on a cell whose deck is not handed to the fall stays on the bridge.
TEST_P(BridgeDamage, RidersOnAFallingDeckFallOnce) {
    Lay_East_West(20, 28, Middle(Tiles::BridgeMiddle1, 1), 4);
    struct Case {
        int x, y;
        bool falls;
    };
    Case const cases[] = {{20, 29, true}, {20, 30, true}, {20, 31, true}, {21, 30, false}, {20, 28, false}};
    std::vector<std::unique_ptr<Rider>> riders;
    for (Case const& c : cases) {
        riders.push_back(std::make_unique<Rider>(Cell(short(c.x), short(c.y))));
        At(c.x, c.y).AltOccupierPtr = riders.back().get();
    }
    EXPECT_FALSE(Map.Damage_Bridge(Cell(20, 30)));
    for (auto const& r : riders) EXPECT_TRUE(r->Marks.empty()) << "damaged, not fallen";
    EXPECT_TRUE(Map.Damage_Bridge(Cell(20, 30)));
    for (size_t i = 0; i < riders.size(); ++i) {
        Case const& c = cases[i];
        Rider const& r = *riders[i];
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.IsFalling, c.falls);
        EXPECT_EQ(r.DiesOnLanding, c.falls);
        EXPECT_EQ(r.OnBridge, !c.falls);
        EXPECT_EQ(r.IsOnMap, true);
        std::vector<MarkType> const fell = {MARK_UP, MARK_DOWN};
        EXPECT_EQ(r.Marks, c.falls ? fell : std::vector<MarkType>{});
        EXPECT_EQ(r.Strikes, 0);
    }
    for (Case const& c : cases) At(c.x, c.y).AltOccupierPtr = nullptr;
    for (auto const& r : riders) Map.Remove(r.get());
}

TEST_P(BridgeDamage, AMiddleMarksTheMiddleBesideIt) {
    int const m1 = Tiles::BridgeMiddle1;
    // Different tiles: the hit middle intact, its west neighbour intact of another set variant.
    Lay_East_West(20, 28, Middle(m1, 1), 4);
    Lay_East_West(18, 28, Middle(m1, 2), 4);
    Lay_East_West(22, 28, Middle(m1, 3), 4);
    // The hit turns the area of its own tile to variant 4; the neighbour west (damaged on its top
    // left) takes the top-left mark, 2 -> 4; the neighbour east is its own second column.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(20, 32)));
    EXPECT_EQ(At(20, 28).IsoTileTypeIndex, Middle(m1, 4));
    EXPECT_EQ(At(18, 28).IsoTileTypeIndex, Middle(m1, 4));
    EXPECT_EQ(At(22, 28).IsoTileTypeIndex, Middle(m1, 3));
}

TEST_P(BridgeDamage, OverlayPiecesStepAndMarkTheirNeighbours) {
    Place_Piece(20, 33, 0);
    Place_Piece(21, 33, 2);
    Place_Piece(22, 33, 0);
    // A hit on a covered cell acts on its owner: 2 -> 6, east 0 -> 4, west 0 -> 5.
    EXPECT_FALSE(Map.Damage_Bridge(Cell(21, 32)));
    EXPECT_EQ(At(21, 33).OverlayData, 6);
    EXPECT_EQ(At(22, 33).OverlayData, 4);
    EXPECT_EQ(At(20, 33).OverlayData, 5);
    // A damaged piece falls and marks both neighbours as having lost it: 4 -> 7, 5 -> 8.
    EXPECT_TRUE(Map.Damage_Bridge(Cell(21, 33)));
    EXPECT_EQ(At(21, 33).OverlayTypeIndex, -1);
    EXPECT_EQ(At(21, 33).OverlayData, 0);
    EXPECT_EQ(At(22, 33).OverlayData, 7);
    EXPECT_EQ(At(20, 33).OverlayData, 8);
    std::vector<Cell> const strip = {Cell(21, 33), Cell(21, 32), Cell(21, 31), Cell(21, 34)};
    EXPECT_EQ(Collapsed(), strip);
    for (Cell c : strip) {
        EXPECT_EQ(At(c.X, c.Y).Flags & (CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_BRIDGE_OWNER), 0u)
            << c.Y;
        EXPECT_NE(At(c.X, c.Y).Flags & CellClass::FLAG_BRIDGE_REMAINS, 0u) << c.Y;
    }
    EXPECT_EQ(Map.BridgeCollapseList.Count(), 0);
    // A piece next to the gap falls at the next hit.
    Stander::Struck.clear();
    EXPECT_TRUE(Map.Damage_Bridge(Cell(22, 34)));
    EXPECT_EQ(At(22, 33).OverlayTypeIndex, -1);
    EXPECT_EQ(Collapsed().size(), 4u);
    // States past the last are left alone.
    At(20, 33).OverlayData = 18;
    EXPECT_FALSE(Map.Damage_Bridge(Cell(20, 33)));
    EXPECT_EQ(At(20, 33).OverlayData, 18);
}

TEST_P(BridgeDamage, AFallRunsOnThroughPiecesThatLostTheirOtherNeighbour) {
    // A piece whose east neighbour lost its own east neighbour: the fall reaches both.
    Place_Piece(20, 33, 6);
    Place_Piece(21, 33, 8);
    Place_Piece(22, 33, 1);
    EXPECT_TRUE(Map.Damage_Bridge(Cell(20, 33)));
    EXPECT_EQ(At(21, 33).OverlayTypeIndex, -1);
    EXPECT_EQ(At(22, 33).OverlayData, 7) << "the first piece that was not marked stops the fall";
    // The far piece goes first, then the hit one.
    std::vector<Cell> const fallen = {Cell(21, 33), Cell(21, 32), Cell(21, 31), Cell(21, 34),
                                      Cell(20, 33), Cell(20, 32), Cell(20, 31), Cell(20, 34)};
    EXPECT_EQ(Collapsed(), fallen);
}

// A top-left end at (15, 38), overlay pieces after it, and a bottom-right end at (22, 38); a tag
// on a deck cell of the span counts the trigger rounds.
TEST_P(BridgeDamage, ASpanLosesItsPiecesFarEndFirstAndSpringsItsTriggers) {
    Lay_Top_Left_End(15, 38);
    Lay_Bottom_Right_End(22, 38);
    tv2test::TestTag tag;
    At(17, 36).Tag = &tag;
    for (int x = 16; x <= 20; ++x) Place_Piece(x, 38, 0);
    int const before = TagSpringCalls;
    auto span = [this](Cell const& start) {
        return GetParam() ? Map.Destroy_Train_Bridge_Span(start, FACING_E, nullptr)
                          : Map.Destroy_High_Bridge_Span(start, FACING_E, nullptr);
    };
    EXPECT_TRUE(span(Cell(15, 38)));
    EXPECT_EQ(TagSpringCalls - before, 6) << "once per pass: five removals and the last look";
    for (int x = 16; x <= 20; ++x) EXPECT_EQ(At(x, 38).Flags & CellClass::FLAG_BRIDGE_OWNER, 0u) << x;
    ASSERT_EQ(Map.BridgeCollapseList.Count(), 20);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Map.BridgeCollapseList[4 * k], Cell(short(20 - k), 38)) << k;
    Map.BridgeCollapseList.Clear();

    // A span whose last piece lies next to its far end keeps it; its triggers still fire.
    for (int x = 16; x <= 21; ++x) Place_Piece(x, 38, 0);
    int const again = TagSpringCalls;
    EXPECT_FALSE(span(Cell(15, 38)));
    EXPECT_EQ(TagSpringCalls - again, 1);
    EXPECT_NE(At(21, 38).Flags & CellClass::FLAG_BRIDGE_OWNER, 0u);
    // No far end within reach, or a facing that is no span's: nothing.
    At(22, 38).IsoTileTypeIndex = 0;
    int const none = TagSpringCalls;
    EXPECT_FALSE(span(Cell(15, 38)));
    EXPECT_FALSE(Map.Destroy_High_Bridge_Span(Cell(15, 38), FACING_W, nullptr));
    EXPECT_EQ(TagSpringCalls, none);
    At(17, 36).Tag = nullptr;
}

TEST_P(BridgeDamage, TriggersSpringOnTheRowAndAcrossTheDeck) {
    tv2test::TestTag tag;
    struct Case {
        Cell first, last;
        std::vector<Cell> tagged;
        int springs;
    };
    std::vector<Case> const cases = {
        // x 15 to 17 on row 38: the row, one south, two north; x 18 is left out.
        {Cell(15, 38),
         Cell(18, 38),
         {Cell(17, 36), Cell(15, 39), Cell(18, 38), Cell(16, 35), Cell(16, 40)},
         2},
        {Cell(18, 38), Cell(15, 38), {Cell(16, 37)}, 1},
        // y 30 to 31 on column 30: the column, one east, two west.
        {Cell(30, 32), Cell(30, 30), {Cell(31, 30), Cell(28, 31), Cell(27, 31), Cell(30, 32)}, 2},
        {Cell(30, 30), Cell(31, 32), {Cell(30, 30), Cell(30, 31)}, 0},
    };
    for (Case const& c : cases) {
        for (Cell t : c.tagged) At(t.X, t.Y).Tag = &tag;
        int const before = TagSpringCalls;
        Map.Spring_Bridge_Destruction_Triggers(c.first, c.last);
        EXPECT_EQ(TagSpringCalls - before, c.springs) << c.first.X << "," << c.first.Y;
        for (Cell t : c.tagged) At(t.X, t.Y).Tag = nullptr;
    }
}

// An east-west bridge on row 30: its top-left end at (14, 30), deck pieces on (14, 30) to
// (17, 30), a middle from (18, 28) to (19, 32) four levels up, pieces on (19, 30) to (22, 30) and
// its bottom-right end at (23, 30): the cells where a repair lays its deck.
TEST_P(BridgeDamage, AFallenMiddleIsRepairedBackToTheLoadedBridge) {
    int const m1 = Tiles::BridgeMiddle1;
    Lay_Top_Left_End(14, 30);
    Lay_Bottom_Right_End(23, 30);
    Lay_East_West(18, 28, Middle(m1, 1), 4);
    for (int x : {14, 15, 16, 17, 19, 20, 21, 22}) Place_Piece(x, 30, 0);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    ASSERT_EQ(Map.ZoneConnections.Count(), 1) << "the span from the middle to the bottom end";
    EXPECT_TRUE(Map.ZoneConnections[0].Active);

    struct Snapshot {
        int tile, level, overlay;
        unsigned flags;
        bool operator==(Snapshot const& o) const {
            return tile == o.tile && level == o.level && overlay == o.overlay && flags == o.flags;
        }
    };
    unsigned const kept = CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE |
                          CellClass::FLAG_BRIDGE_REMAINS | CellClass::FLAG_EAST_WEST_BRIDGE |
                          CellClass::FLAG_BRIDGE_END_DAMAGED;
    auto snapshot = [kept]() {
        std::vector<Snapshot> out;
        for (int x = 12; x <= 25; ++x) {
            for (int y = 26; y <= 34; ++y) {
                CellClass const& c = Map[Cell(short(x), short(y))];
                out.push_back({c.IsoTileTypeIndex, c.Level, c.OverlayTypeIndex, c.Flags & kept});
            }
        }
        return out;
    };
    std::vector<Snapshot> const loaded = snapshot();

    EXPECT_FALSE(Map.Damage_Bridge(Cell(18, 30)));
    EXPECT_TRUE(Map.Damage_Bridge(Cell(18, 30)));
    EXPECT_EQ(At(18, 30).IsoTileTypeIndex, Middle(m1, 5));
    EXPECT_EQ(At(18, 30).Level, 0);
    EXPECT_FALSE(Map.ZoneConnections[0].Active);
    EXPECT_FALSE(snapshot() == loaded);

    // The engineer's hut south of the bridge's east half. A fallen middle rises by its centre
    // cell and the two cells across it; its other cells keep the level of the fall.
    if (GetParam()) {
        Map.Repair_Train_Bridge(Cell(21, 33));
    } else {
        Map.Repair_Bridge(Cell(21, 33));
    }
    std::vector<Snapshot> expected = loaded;
    size_t i = 0;
    for (int x = 12; x <= 25; ++x) {
        for (int y = 26; y <= 34; ++y, ++i) {
            bool const middle = x >= 18 && x <= 19 && y >= 28 && y <= 32;
            if (middle && !(x == 18 && y >= 29 && y <= 31)) expected[i].level -= 4;
        }
    }
    std::vector<Snapshot> const repaired = snapshot();
    for (i = 0; i < loaded.size(); ++i) {
        EXPECT_TRUE(repaired[i] == expected[i])
            << "cell (" << 12 + int(i) / 9 << ", " << 26 + int(i) % 9 << ")";
    }
    EXPECT_TRUE(Map.ZoneConnections[0].Active);
    // The zones and subzones part the map as a fresh build does.
    auto parts = []() {
        std::vector<int> out;
        for (int k = 0; k < 4; ++k) {
            std::map<int, int> order;
            for (int c = 0; c < Map.CellZoneCount; ++c) {
                int const v = k == 0 ? Map.CellZones[c].Zone : Map.CellSubzones[c].Subzone[k - 1];
                auto it = order.emplace(v, int(order.size())).first;
                out.push_back(it->second);
            }
        }
        return out;
    };
    std::vector<int> const after = parts();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    EXPECT_TRUE(after == parts());
}

TEST_P(BridgeDamage, ASpanWithoutAFarEndWithinReachLaysNoDeck) {
    int const m1 = Tiles::BridgeMiddle1;
    Lay_Top_Left_End(5, 38);
    // A fallen middle on the way; the bottom-right end 30 cells from the top end.
    Lay_East_West(8, 36, Middle(m1, 5), 0);
    Lay_Bottom_Right_End(35, 38);
    TRect<int> dirty(1, 2, 3, 4);
    bool const found = GetParam() ? Map.Repair_Train_Bridge_Span(&At(5, 38), FACING_E, &dirty)
                                  : Map.Repair_High_Bridge_Span(&At(5, 38), FACING_E, &dirty);
    EXPECT_FALSE(found);
    EXPECT_EQ(At(8, 38).IsoTileTypeIndex, Middle(m1, 1)) << "the middle on the way is set intact";
    EXPECT_EQ(At(8, 38).Level, 4) << "and raised";
    for (int x = 5; x < 35; ++x) EXPECT_EQ(At(x, 38).OverlayTypeIndex, -1) << x;
    EXPECT_EQ(dirty.X, 1);
    EXPECT_EQ(dirty.Width, 3);
}

TEST_P(BridgeDamage, TheRepairCursorAsksForAGapInALowBridge) {
    // A wood slice run on row 33 from x 20 to 24; with a destroyed slice beyond an intact one.
    for (int x = 20; x <= 24; ++x) At(x, 33).OverlayTypeIndex = 75;
    EXPECT_FALSE(Map.Can_Repair_Bridge(Cell(20, 33)));
    At(24, 33).OverlayTypeIndex = 100;
    EXPECT_TRUE(Map.Can_Repair_Bridge(Cell(20, 33)));
    // A cell without a slice between them ends the walk.
    At(22, 33).OverlayTypeIndex = -1;
    EXPECT_FALSE(Map.Can_Repair_Bridge(Cell(20, 34)));
    // No bridge near: false.
    EXPECT_FALSE(Map.Can_Repair_Bridge(Cell(30, 20)));
}

// A top-left end piece with its first cell (sub-tile 0) at (24, 23): its connection is looked for at
// (25, 25) and followed east. The chain of connections decides.
TEST_P(BridgeDamage, TheRepairCursorFollowsTheChainOfSpans) {
    Lay_Top_Left_End(24, 23, 0);
    auto link = [](Cell from, Cell to, bool active) {
        ZoneConnectionClass c;
        c.From = from, c.To = to, c.Active = active, c.IsTunnel = 0;
        Map.ZoneConnections.Add(c);
    };
    struct Case {
        char const* what;
        std::vector<ZoneConnectionClass> links;
        bool repairable;
    };
    auto make = [](Cell from, Cell to, bool active) {
        ZoneConnectionClass c;
        c.From = from, c.To = to, c.Active = active, c.IsTunnel = 0;
        return c;
    };
    Cell const e(25, 25), m(30, 25), far(36, 25);
    std::vector<Case> const cases = {
        {"no connection", {}, false},
        {"one whole span", {make(e, m, true)}, false},
        {"one broken span", {make(e, m, false)}, true},
        {"two whole spans", {make(e, m, true), make(m, far, true)}, false},
        {"the second span broken", {make(e, m, true), make(m, far, false)}, true},
        // A north-south record from the middle leads back and forth between its two ends.
        {"two connections leading to each other", {make(e, m, true), make(m, Cell(30, 29), true)}, false},
        {"a connection that passes without ending here", {make(Cell(20, 24), Cell(27, 24), true)}, true},
    };
    for (Case const& c : cases) {
        Map.ZoneConnections.Clear();
        for (ZoneConnectionClass const& z : c.links) link(z.From, z.To, z.Active);
        EXPECT_EQ(Map.Can_Repair_Bridge(Cell(24, 23)), c.repairable) << c.what;
    }
    // The last bridge piece of the scan decides: a middle there answers false.
    Map.ZoneConnections.Clear();
    link(e, m, false);
    At(26, 25).IsoTileTypeIndex = set + Tiles::BridgeMiddle1 - 1;
    EXPECT_FALSE(Map.Can_Repair_Bridge(Cell(24, 23)));
}

// Seeded hits and repairs on random cells around a two-span bridge of middles and pieces: every
// walk keeps to its bounds (the sanitizers watch), the collapse list is empty after each hit, and
// the dummy cell never changes.
TEST_P(BridgeDamage, RandomHitsAndRepairsKeepToTheMap) {
    int const m1 = Tiles::BridgeMiddle1;
    Lay_Top_Left_End(14, 30);
    Lay_Bottom_Right_End(31, 30);
    Lay_East_West(18, 28, Middle(m1, 1), 4);
    Lay_East_West(24, 28, Middle(m1, 2), 4);
    for (int x : {14, 15, 16, 17, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30}) Place_Piece(x, 30, 0);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    auto const before = tv2test::Dummy_Cell_State();
    tv2test::BridgeDraws next(70);
    tv2test::BridgeStep const steps[] = {tv2test::STEP_REPAIR, tv2test::STEP_REPAIR_TRAIN, tv2test::STEP_HIT,
                                         tv2test::STEP_HIT};
    for (int step = 0; step < 300; ++step) {
        Cell const c(short(10 + next(26)), short(24 + next(13)));
        tv2test::Bridge_Step(steps[next(4)], c);
        ASSERT_EQ(Map.BridgeCollapseList.Count(), 0) << step;
        Map.Can_Repair_Bridge(c);
        ASSERT_TRUE(before == tv2test::Dummy_Cell_State()) << step;
    }
}

TEST(BridgeSpans, EndsAndStartsByNumberAndSubTile) {
    CellClass cell;
    struct Case {
        int number, sub, facing;
        bool end;
    };
    // The theater's numbers: top-left 1, 2; bottom-right 3; top-right 4, 5; bottom-left 6;
    // middles from 7 and 12. Without a theater the statics are -1 and nothing matches.
    int const saved[] = {Tiles::BridgeBottomRight1, Tiles::BridgeBottomLeft1, Tiles::BridgeMiddle1,
                         Tiles::BridgeMiddle2};
    Tiles::BridgeBottomRight1 = 3, Tiles::BridgeBottomLeft1 = 6, Tiles::BridgeMiddle1 = 7,
    Tiles::BridgeMiddle2 = 12;
    Case const cases[] = {{3, 4, FACING_E, true},  {3, 2, FACING_E, false},  {7, 4, FACING_E, true},
                          {10, 4, FACING_E, true}, {11, 4, FACING_E, false}, {6, 2, FACING_S, true},
                          {12, 2, FACING_S, true}, {6, 2, FACING_E, false},  {3, 4, FACING_W, false},
                          {12, 2, FACING_N, false}};
    for (Case const& c : cases) {
        cell.SubTileIndex = static_cast<unsigned char>(c.sub);
        EXPECT_EQ(Is_Bridge_Span_End(c.number, c.facing, &cell), c.end)
            << c.number << "," << c.sub << "," << c.facing;
    }
    cell.SubTileIndex = 4;
    EXPECT_TRUE(Is_Bridge_Span_Start(8, &cell)) << "an east-west middle's centre";
    EXPECT_FALSE(Is_Bridge_Span_End(3, FACING_E, nullptr));
    Tiles::BridgeBottomRight1 = saved[0], Tiles::BridgeBottomLeft1 = saved[1],
    Tiles::BridgeMiddle1 = saved[2];
    Tiles::BridgeMiddle2 = saved[3];
}

INSTANTIATE_TEST_SUITE_P(BothSets, BridgeDamage, testing::Bool(),
                         [](testing::TestParamInfo<bool> const& info) {
                             return info.param ? "Train" : "High";
                         });

} // namespace
