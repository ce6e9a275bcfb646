// Packed target references: cells by position, things by their unique number through the
// index, and the references that name nothing.
#include <gtest/gtest.h>

#include "map/cell.h"
#include "tests/engine/objects/test_things.h"

// Builds packed references from cells, coordinates and things, then checks the Kind and Value pair
// and what each As_ accessor gives back. A cell's value comes from its position alone, while a
// thing's value is its ID, which resolves only through TargetIndex. An accessor asked for the
// wrong sort of thing returns null. Scen and TargetIndex are globals, so the fixture resets them
// around each test.
class Targets : public ::testing::Test {
protected:
    void SetUp() override { Reset_Object_World(); }
    void TearDown() override { Reset_Object_World(); }
};

TEST_F(Targets, ACellIsPackedByItsPosition) {
    // The value is y * 1000 + x: 3 * 1000 + 7 = 3007.
    TargetClass target(Cell(7, 3));
    EXPECT_EQ(target.Value, 3007);
    EXPECT_EQ(target.Kind, RTTI_CELL);
    EXPECT_EQ(target.Kind, 11);
    CellClass* cell = target.As_Cell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellID, Cell(7, 3));
    EXPECT_EQ(target.As_Abstract(), cell);
    EXPECT_EQ(target.As_Object(), nullptr);
    EXPECT_EQ(target.As_TypeClass(), nullptr);

    // This cell stands alone with its CellID set by hand, so packing reads only that field: 40 *
    // 1000 + 12 = 40012.
    CellClass other;
    other.CellID = Cell(12, 40);
    TargetClass from_cell(&other);
    EXPECT_EQ(from_cell.Value, 40012);
    EXPECT_EQ(from_cell.Kind, RTTI_CELL);
}

#if !TV2_EDITION_QM
TEST_F(Targets, ACoordinateNamesItsCell) {
    TargetClass target(Coord(1800, 900, 0));
    EXPECT_EQ(target.Value, 3007);
    EXPECT_EQ(target.Kind, 11);
}
#endif

TEST_F(Targets, NothingIsKindZeroValueZero) {
    // The cast picks the pointer constructor for a null thing.
    for (TargetClass const& target :
         {TargetClass(CELL_NONE), TargetClass(static_cast<AbstractClass*>(nullptr)), TargetClass()}) {
        EXPECT_EQ(target.Kind, RTTI_NONE);
        EXPECT_EQ(target.Value, 0);
        EXPECT_EQ(target.As_Abstract(), nullptr);
        EXPECT_EQ(target.As_Cell(), nullptr);
        EXPECT_EQ(target.As_Object(), nullptr);
        EXPECT_EQ(target.As_TypeClass(), nullptr);
    }
}

TEST_F(Targets, AnIndexedThingResolvesUntilItLeavesTheIndex) {
    // The reset in TearDown deletes this scenario, after the test's locals are gone.
    Scen = new ScenarioClass;
    Clear_Scenario();
    TestObject object;
    TestType type("E1");
    ASSERT_TRUE(TargetIndex.Add_Index(object.ID, &object));
    ASSERT_TRUE(TargetIndex.Add_Index(type.ID, &type));
    TargetClass to_object(&object);
    // Objects and types share this kind, so only the resolved thing tells As_Object from
    // As_TypeClass.
    EXPECT_EQ(to_object.Kind, RTTI_ABSTRACT);
    EXPECT_EQ(to_object.Value, object.ID);
    EXPECT_EQ(to_object.As_Abstract(), &object);
    EXPECT_EQ(to_object.As_Object(), &object);
    EXPECT_EQ(to_object.As_TypeClass(), nullptr);
    TargetClass to_type(&type);
    EXPECT_EQ(to_type.As_TypeClass(), &type);
    EXPECT_EQ(to_type.As_Object(), nullptr);

    // The object is still alive here; losing its index entry is enough to make the reference
    // resolve to null.
    ASSERT_TRUE(TargetIndex.Remove_Index(object.ID));
    EXPECT_EQ(to_object.As_Abstract(), nullptr);
    EXPECT_EQ(to_object.As_Object(), nullptr);
    EXPECT_EQ(to_type.As_Abstract(), &type);
}

TEST_F(Targets, OtherClassesResolveToNothingAndSayNothing) {
    TestObject object;
    TargetIndex.Add_Index(object.ID, &object);
    TargetClass target(&object);
    testing::internal::CaptureStderr();
    EXPECT_EQ(target.As_Terrain(), nullptr);
    EXPECT_EQ(target.As_Bullet(), nullptr);
    EXPECT_EQ(target.As_TeamType(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Of a techno's kind but no techno: the checked cast refuses it.
    EXPECT_EQ(target.As_Techno(), nullptr);
    EXPECT_EQ(target.As_Unit(), nullptr);
}
