// The soldier type's record as this issue leaves it: the defaults a new type holds, its sequence
// table, and a load that keeps the table the saved record does not yet carry.
#include <gtest/gtest.h>

#include <memory>

#include "units/infatype.h"
#include "tests/engine/units/units_test_support.h"

namespace {

using tv2test::Bytes;

using SoldierTypes = tv2test::UnitsWorld;

void Expect_Default_Rows(InfantryTypeClass const& type) {
    ASSERT_NE(type.DoControls, nullptr);
    for (int row = 0; row < DO_COUNT; ++row) {
        SCOPED_TRACE(row);
        DoInfoStruct const& info = type.DoControls[row];
        EXPECT_EQ(info.Frame, 0);
        EXPECT_EQ(info.Count, 0);
        EXPECT_EQ(info.Jump, 0);
        EXPECT_EQ(info.Facing, -1);
    }
}

TEST_F(SoldierTypes, ANewTypeHoldsTheSoldiersDefaultsAndATableOfDefaultRows) {
    // The table is saved as raw little-endian words: 9 to a row in the expansion, 4 in the base.
    EXPECT_EQ(int(DO_COUNT), Expansion_Edition() ? 42 : 38);
    EXPECT_EQ(sizeof(DoInfoStruct) * DO_COUNT, Expansion_Edition() ? 1512u : 608u);
    InfantryTypeClass type("SOLDIER");
    EXPECT_EQ(type.ArrayIndex, InfantryTypes.ID(&type));
    EXPECT_EQ(type.Fetch_Heap_ID(), type.ArrayIndex);
    EXPECT_EQ(type.SpeedType, SPEED_FOOT);
    EXPECT_EQ(type.Pip, PIP_GREEN);
    EXPECT_EQ(type.RotCount, 8);
    EXPECT_FALSE(type.RadarVisible);
    EXPECT_TRUE(type.Crushable);
    EXPECT_FALSE(type.Repairable);
    EXPECT_FALSE(type.Crewed);
    EXPECT_TRUE(type.Crawls);
    EXPECT_EQ(type.EnterWaterSound, -1);
    EXPECT_EQ(type.LeaveWaterSound, -1);
#if TV2_EDITION_QM
    EXPECT_EQ(type.OccupyPip, PIP_PERSON_GREEN);
    EXPECT_EQ(type.HarvestRate, 1);
    EXPECT_TRUE(type.DeployedCrushable);
#endif
    Expect_Default_Rows(type);
}

// The loaded record's table is the one it had before, also after a failed load.
TEST_F(SoldierTypes, ALoadKeepsTheSequenceTableTheRecordOwns) {
    InfantryTypeClass saved("SAVED");
    saved.Fearless = true;
    saved.DoControls[3].Frame = 77;
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* stream) { return saved.Save(stream, FALSE); });
    testing::internal::CaptureStderr();

    auto loaded = std::make_unique<InfantryTypeClass>("LOADED");
    DoInfoStruct const* const own = loaded->DoControls;
    loaded->DoControls[5].Count = 9;
    ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* stream) { return loaded->Load(stream); }), S_OK);
    EXPECT_TRUE(loaded->Fearless);
    EXPECT_EQ(loaded->DoControls, own);
    EXPECT_EQ(loaded->DoControls[5].Count, 9);

    Bytes const cut(bytes.begin(), bytes.begin() + 12);
    EXPECT_TRUE(
        FAILED(tv2test::Loaded_In(cut, false, [&](IStream* stream) { return loaded->Load(stream); })));
    EXPECT_EQ(loaded->DoControls, own);
    testing::internal::GetCapturedStderr();
}

} // namespace
