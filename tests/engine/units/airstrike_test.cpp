// The globals of the vehicle drawer, and the expansion's air-strike controller: its list, the values
// taken from the designator's type, its identity, its checksum share and its save image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "files/crc.h"
#include "units/airctype.h"
#include "units/airstrike.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace {

using tv2test::Bytes;

TEST(VehicleDrawerGlobals, TheScalesAreInverseBitForBitAndTheDirtyRectangleStartsEmpty) {
    double const inverse = 1.0 / LEPTONS_PER_PIXEL;
    EXPECT_EQ(std::memcmp(&inverse, &PIXELS_PER_LEPTON, sizeof inverse), 0);
    EXPECT_NEAR(LEPTONS_PER_PIXEL, 6.03398, 1e-5);
    EXPECT_NEAR(PIXELS_PER_LEPTON, 0.165728, 1e-6);
    EXPECT_EQ(UnitCompositeDirtyRect.X, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Y, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Width, 0);
    EXPECT_EQ(UnitCompositeDirtyRect.Height, 0);
}

#if TV2_EDITION_QM

struct AirStrikes : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        map.Start();
        planes = std::make_unique<AircraftTypeClass>("PLANE");
        elite_planes = std::make_unique<AircraftTypeClass>("ELITEPLANE");
        designating = std::make_unique<UnitTypeClass>("DESIGNATOR");
        designating->Strength = 100;
        designating->AirstrikeTeam = 3;
        designating->EliteAirstrikeTeam = 5;
        designating->AirstrikeRechargeTime = 400;
        designating->EliteAirstrikeRechargeTime = 200;
        designating->AirstrikeTeamType = planes.get();
        designating->EliteAirstrikeTeamType = elite_planes.get();
        designator = static_cast<UnitClass*>(designating->Create_One_Of(nullptr));
        ASSERT_NE(designator, nullptr);
    }
    void TearDown() override {
        while (Airstrikes.Count() > 0) delete Airstrikes[0];
        map.Stop();
        designating.reset();
        elite_planes.reset();
        planes.reset();
        UnitsWorld::TearDown();
    }
    tv2test::ClearMapInPlay map;
    std::unique_ptr<AircraftTypeClass> planes;
    std::unique_ptr<AircraftTypeClass> elite_planes;
    std::unique_ptr<UnitTypeClass> designating;
    UnitClass* designator = nullptr;
};

TEST_F(AirStrikes, TheListStartsEmptyGrowsByTenAndHoldsEveryControllerWhileItLives) {
    EXPECT_EQ(Airstrikes.Count(), 0);
    EXPECT_EQ(Airstrikes.Growth_Step(), 10);
    auto* first = new AirstrikeClass(designator);
    auto* second = new AirstrikeClass();
    {
        AirstrikeClass unlisted{NoInitClass()};
        EXPECT_EQ(Airstrikes.Count(), 2) << "the load's constructor lists nothing";
    }
    ASSERT_EQ(Airstrikes.Count(), 2);
    EXPECT_EQ(Airstrikes[0], first);
    EXPECT_EQ(Airstrikes[1], second);
    delete first;
    ASSERT_EQ(Airstrikes.Count(), 1);
    EXPECT_EQ(Airstrikes[0], second);
}

TEST_F(AirStrikes, TheDesignatorsControllerTakesItsTypesValuesAndStartsIdle) {
    AirstrikeClass strike(designator);
    EXPECT_EQ(strike.Designator, designator);
    EXPECT_EQ(strike.AirstrikeTeam, 3);
    EXPECT_EQ(strike.EliteAirstrikeTeam, 5);
    EXPECT_EQ(strike.AirstrikeRechargeTime, 400);
    EXPECT_EQ(strike.EliteAirstrikeRechargeTime, 200);
    EXPECT_EQ(strike.AirstrikeTeamType, planes.get());
    EXPECT_EQ(strike.EliteAirstrikeTeamType, elite_planes.get());
    EXPECT_FALSE(strike.IsInProgress);
    EXPECT_FALSE(strike.IsAttacking);
    EXPECT_EQ(strike.Target, nullptr);
    EXPECT_EQ(strike.FirstPlane, nullptr);
}

TEST_F(AirStrikes, TheIdentityAndTheChecksumShare) {
    AirstrikeClass strike(designator);
    EXPECT_EQ(int(strike.Fetch_RTTI()), 71);
    EXPECT_EQ(strike.What_Am_I(), RTTI_AIRSTRIKE);
    EXPECT_EQ(strike.Fetch_Object_Size(), int(sizeof(AirstrikeClass)));
    CLSID id{};
    EXPECT_EQ(strike.GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_AirstrikeClass);
    EXPECT_EQ(strike.GetClassID(nullptr), E_POINTER);

    CRCEngine expected;
    expected(strike.ID);
    expected(strike.Dirty);
    strike.PlanesAlive = 7;
    strike.IsInProgress = true;
    strike.EndFrame = 99;
    CRCEngine got;
    strike.Compute_CRC(got);
    EXPECT_EQ(got.Value(), expected.Value()) << "only the base part enters the checksum";
}

struct AirStrikeImages : AirStrikes, ::testing::WithParamInterface<bool> {};

// Every member comes back; the pointers only through the fix-ups of what was announced.
TEST_P(AirStrikeImages, ATripKeepsEveryMemberAndFixesThePointersUp) {
    bool const windows = GetParam();
    AirstrikeClass saved(designator);
    saved.PlanesCreated = 4;
    saved.PlanesAlive = 2;
    saved.PassCount = 1;
    saved.IsInProgress = true;
    saved.IsAttacking = true;
    saved.EndFrame = 1234;
    saved.Target = designator;
    saved.FirstPlane = designator;
    Bytes const bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return saved.Save(stream, FALSE); });

    AirstrikeClass loaded;
    testing::internal::CaptureStderr();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* stream) { return loaded.Load(stream); }), S_OK);
    EXPECT_EQ(loaded.Designator, nullptr) << "no pointer before its fix-up";
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    UnitClass* moved = static_cast<UnitClass*>(designating->Create_One_Of(nullptr));
    Swizzler.Here_I_Am(old(designator), moved);
    Swizzler.Here_I_Am(old(planes.get()), elite_planes.get());
    Swizzler.Here_I_Am(old(elite_planes.get()), planes.get());
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.AirstrikeTeam, 3);
    EXPECT_EQ(loaded.EliteAirstrikeTeam, 5);
    EXPECT_EQ(loaded.PlanesCreated, 4);
    EXPECT_EQ(loaded.PlanesAlive, 2);
    EXPECT_EQ(loaded.PassCount, 1);
    EXPECT_TRUE(loaded.IsInProgress);
    EXPECT_TRUE(loaded.IsAttacking);
    EXPECT_EQ(loaded.EndFrame, 1234);
    EXPECT_EQ(loaded.AirstrikeRechargeTime, 400);
    EXPECT_EQ(loaded.EliteAirstrikeRechargeTime, 200);
    EXPECT_EQ(loaded.Designator, moved);
    EXPECT_EQ(loaded.Target, moved);
    EXPECT_EQ(loaded.FirstPlane, moved);
    EXPECT_EQ(loaded.AirstrikeTeamType, elite_planes.get());
    EXPECT_EQ(loaded.EliteAirstrikeTeamType, planes.get());
}

INSTANTIATE_TEST_SUITE_P(Layouts, AirStrikeImages, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Cut at any byte before the image ends, a load fails and leaves nothing to fix up.
TEST_F(AirStrikes, AnImageCutAnywhereFailsCleanly) {
    AirstrikeClass saved(designator);
    saved.Target = designator;
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* stream) { return saved.Save(stream, FALSE); });
    testing::internal::CaptureStderr();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        AirstrikeClass loaded(designator);
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        ASSERT_TRUE(FAILED(tv2test::Loaded_In(part, false, [&](IStream* stream) {
            return loaded.Load(stream);
        }))) << cut;
        tv2test::Reset_Saving();
    }
    testing::internal::GetCapturedStderr();
}

#endif

} // namespace
