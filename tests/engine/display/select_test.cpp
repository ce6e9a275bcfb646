// The record of what the last frame drew: the 32-pixel margin and the limit of 500, picking by
// the flattened distance, the band's inclusive bounds and the band selection's walk.
#include <gtest/gtest.h>

#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/point.h"
#include "map/terrain.h"
#include "map/terrtype.h"

namespace display_select_test {

// Each test fills the record of its own Tactical by hand instead of drawing a frame. Points go in
// relative to the view, and the record stores them with TacticalPos added.
struct Selectables : ::testing::Test {
    void SetUp() override {
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>{0, 0, 640, 400};
        view.TacticalPos = Point2D{1000, 2000};
        vein = TerrainTypeClass::Find_Or_Make("SELVEIN");
        // The veinhole flag is what makes these objects pickable in the tests; the plain tree type
        // is the counterpart that must be passed over.
        vein->IsVeinhole = true;
        tree_type = TerrainTypeClass::Find_Or_Make("SELTREE");
        tree_type->IsVeinhole = false;
    }
    void TearDown() override {
        // The objects go before the types they were made from.
        for (TerrainClass* object : made) delete object;
        delete vein;
        delete tree_type;
        TacticalRect = saved_rect;
    }
    TerrainClass* Make(TerrainTypeClass* type) {
        // With CELL_NONE the object has no place on the map, so it can only be found through the
        // record. The fixture owns it until TearDown.
        made.push_back(new TerrainClass(type, CELL_NONE));
        return made.back();
    }
    Tactical view;
    TRect<int> saved_rect;
    TerrainTypeClass* vein = nullptr;
    TerrainTypeClass* tree_type = nullptr;
    std::vector<TerrainClass*> made;
};

TEST_F(Selectables, TheRecordTakesThirtyTwoPixelsAroundTheViewAndFiveHundredEntries) {
    TerrainClass* const object = Make(vein);
    struct Case {
        Point2D at;
        bool taken;
    } const cases[] = {{{-32, -32}, true}, {{-33, 0}, false}, {{0, -33}, false}, {{672, 432}, true},
                       {{673, 0}, false},  {{0, 433}, false}, {{320, 200}, true}};
    // The bounds are inclusive: -32 on the low sides, 640 + 32 = 672 and 400 + 32 = 432 on the
    // high ones.
    for (Case const& c : cases) {
        // Resetting the count empties the record, so entry 0 below belongs to this case.
        view.SelectableCount = 0;
        EXPECT_EQ(view.Add_To_Selectables(object, c.at), c.taken) << c.at.X << "," << c.at.Y;
        if (c.taken) {
            EXPECT_EQ(view.SelectableObjects[0].Position, (Point2D{c.at.X + 1000, c.at.Y + 2000}));
        }
    }
    view.SelectableCount = 0;
    // The remainder keeps x between 0 and 599, inside the view, so that only the limit can cause a
    // refusal. The same object may be entered repeatedly.
    for (int i = 0; i < SELECTABLE_LIMIT; ++i)
        ASSERT_TRUE(view.Add_To_Selectables(object, Point2D{i % 600, 5}));
    EXPECT_FALSE(view.Add_To_Selectables(object, Point2D{1, 1}));
    EXPECT_EQ(view.Selectable_Count(), SELECTABLE_LIMIT);
}

// Score dx² + dy² / 2 below 200: 14 across (196) and 19 down (180) reach, 15 (225) and 20 (200) do
// not (10 across and 14 down score 198); with no map under the point nothing else is found.
TEST_F(Selectables, PickingReachesFourteenAcrossAndNineteenDown) {
    TerrainClass* const object = Make(vein);
    Point2D const click{300, 150};
    struct Case {
        int dx, dy;
        bool picked;
    } const cases[] = {{14, 0, true},  {-14, 0, true}, {15, 0, false}, {0, 19, true},
                       {0, -19, true}, {0, 20, false}, {10, 14, true}, {10, 15, false}};
    for (Case const& c : cases) {
        view.SelectableCount = 0;
        view.Add_To_Selectables(object, Point2D{click.X + c.dx, click.Y + c.dy});
        EXPECT_EQ(view.Get_Selectable_Object(click), c.picked ? object : nullptr) << c.dx << "," << c.dy;
    }
}

TEST_F(Selectables, TheNearestWinsAndTheFirstDrawnOnATie) {
    TerrainClass* const first = Make(vein);
    TerrainClass* const second = Make(vein);
    TerrainClass* const nearer = Make(vein);
    TerrainClass* const tree = Make(tree_type);
    // The tree lies exactly under the click with a score of 0, so it would win if plain trees
    // counted.
    view.Add_To_Selectables(tree, Point2D{100, 100});
    view.Add_To_Selectables(first, Point2D{105, 100});
    // Five to either side both score 25. A later entry must be strictly nearer to take over, so
    // the first one stays.
    view.Add_To_Selectables(second, Point2D{95, 100});
    EXPECT_EQ(view.Get_Selectable_Object(Point2D{100, 100}), first) << "a plain tree is never picked";
    // Three down scores 9 / 2, well below 25, so it wins although it was recorded last.
    view.Add_To_Selectables(nearer, Point2D{100, 103});
    EXPECT_EQ(view.Get_Selectable_Object(Point2D{100, 100}), nearer);
    // A deleted object's entry is skipped.
    view.Detach(nearer, true);
    EXPECT_EQ(view.Get_Selectable_Object(Point2D{100, 100}), first);
}

void Record(ObjectClass* object);
// The walk takes a plain function, which cannot capture anything, so the results gather in this
// global. Clear it before each walk that is checked.
std::vector<ObjectClass*> Walked;
void Record(ObjectClass* object) {
    Walked.push_back(object);
}

// The band's corners are both inside it, whichever way it was dragged; after the selection the
// band is gone but its end stays.
TEST_F(Selectables, TheBandIsInclusiveAndEndsAfterItsSelection) {
    TerrainClass* const inside = Make(vein);
    TerrainClass* const corner = Make(vein);
    TerrainClass* const right = Make(vein);
    TerrainClass* const below = Make(vein);
    // The band will span 50 to 80 across and 40 to 70 down. The corner entry lies exactly on its
    // edge; right and below are one pixel outside.
    view.Add_To_Selectables(inside, Point2D{60, 60});
    view.Add_To_Selectables(corner, Point2D{50, 40});
    view.Add_To_Selectables(right, Point2D{81, 60});
    view.Add_To_Selectables(below, Point2D{60, 71});
    EXPECT_FALSE(view.Rubber_Band_Contains_Selectable());
    view.Start_Rubber_Band(Point2D{80, 70});
    view.Start_Rubber_Band(Point2D{1, 1});
    EXPECT_EQ(view.BandStart, (Point2D{80, 70})) << "a second start keeps the band";
    view.Modify_Rubber_Band(Point2D{50, 40});
    EXPECT_TRUE(view.Rubber_Band_Contains_Selectable());
    Walked.clear();
    view.Select_Rubber_Band(Record);
    // The walk follows the order in which the entries were recorded.
    EXPECT_EQ(Walked, (std::vector<ObjectClass*>{inside, corner}));
    // A start of (0, 0) means that there is no band.
    EXPECT_EQ(view.BandStart, (Point2D{0, 0}));
    EXPECT_EQ(view.BandEnd, (Point2D{50, 40}));
    Walked.clear();
    view.Select_Rubber_Band(Record);
    EXPECT_TRUE(Walked.empty()) << "no band, no walk";
    // A band of one pixel holds what lies on it.
    view.Start_Rubber_Band(Point2D{81, 60});
    view.Select_Rubber_Band(Record);
    // Starting a band also sets its end. With the old end (50, 40) still in place, the band would
    // have held the other two entries as well.
    EXPECT_EQ(Walked, (std::vector<ObjectClass*>{right}));
    view.Start_Rubber_Band(Point2D{5, 5});
    // Ending a band clears both corners, unlike a selection, which keeps the end.
    view.End_Rubber_Band();
    EXPECT_EQ(view.BandStart, (Point2D{0, 0}));
    EXPECT_EQ(view.BandEnd, (Point2D{0, 0}));
    // An empty rectangle walks nothing.
    Walked.clear();
    view.Select_These(TRect<int>{0, 0, 0, 100}, Record);
    EXPECT_TRUE(Walked.empty());
}

TEST_F(Selectables, AnAbortedDragSelectsNothingAndShowsTheArrow) {
    Tactical* const saved_view = TacticalMap;
    // The abort reaches the band through this global, so it has to point at the local view. The
    // checks are EXPECT so that the line restoring it is reached even after a failure.
    TacticalMap = &view;
    TerrainClass* const object = Make(vein);
    view.Add_To_Selectables(object, Point2D{60, 60});
    view.Start_Rubber_Band(Point2D{50, 50});
    view.Modify_Rubber_Band(Point2D{70, 70});
    Map.IsRubberBand = Map.IsTentative = Map.IsMapCaptured = true;
    // Any value but 0 will do; it makes the return to shape 0 visible.
    Map.DefaultShape = 17;
    Map.Abort_Drag_Select();
    EXPECT_EQ(view.BandStart, (Point2D{0, 0}));
    EXPECT_EQ(view.BandEnd, (Point2D{0, 0}));
    EXPECT_FALSE(Map.IsRubberBand || Map.IsTentative || Map.IsMapCaptured);
    EXPECT_EQ(Map.Get_Mouse_Shape(), 0);
    Walked.clear();
    // The object lies inside the aborted band, so the empty result comes from the band being gone.
    view.Select_Rubber_Band(Record);
    EXPECT_TRUE(Walked.empty());
    TacticalMap = saved_view;
}

} // namespace display_select_test
