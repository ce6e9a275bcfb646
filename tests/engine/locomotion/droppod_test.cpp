// The drop-pod locomotor's start in the sky on either side of its landing point, its slanted
// fall, the landing that gives the object its own locomotor back, a failed landing and its
// saved record with the carried locomotor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/mouse.h"
#include "houses/house.h"
#include "effects/anim.h"
#include "combat/weapon.h"
#include "combat/warhead.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "locomotion/droppod.h"
#include "locomotion/mech.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unittype.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace droppod_test {

using tv2test::StepFoot;

Coord Centre(int x, int y, int z = 0) {
    return Coord(x * 256 + 128, y * 256 + 128, z);
}

// A soldier whose placing on the map may be made to fail, recording where it was placed.
class PodFoot : public StepFoot {
public:
    PodFoot() : StepFoot(nullptr, RTTI_INFANTRY) {
        IsInLimbo = true;
        IsOnMap = false;
    }
    bool Unlimbo(Coord const& coord, DirType facing) override {
        Placed.push_back(coord);
        Facings.push_back(facing.Raw);
        if (FailFrom >= 0 && int(Placed.size()) > FailFrom) return false;
        Location = coord;
        IsInLimbo = false;
        IsOnMap = true;
        return true;
    }
    bool Limbo() override {
        Limbos++;
        IsInLimbo = true;
        IsOnMap = false;
        return true;
    }
    bool Enter_Idle_Mode(bool, bool) override {
        Idles++;
        return true;
    }
    void Scatter(Coord const&, bool, bool) override { Scatters++; }
    void Detach_All(bool) override {}

    std::vector<Coord> Placed;
    std::vector<unsigned short> Facings;
    int FailFrom = -1; // the placings after this many fail; -1 none
    int Limbos = 0;
    int Idles = 0;
    int Scatters = 0;
};

struct Dropping : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 20, 20));
        tv2test::Clear_Land();
        Rule->DropPodHeight = 800;
        Rule->DropPodAngle = 1.0;
        Rule->DropPodSpeed = 10;
        Rule->DropPodWeapon = nullptr;
        Rule->AtmosphereEntry = nullptr;
        Rule->DropPodPuff = nullptr;
        Frame = 100;
    }
    void TearDown() override {
        delete Foot;
        Foot = nullptr;
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A soldier with a mech locomotor of its own, given a pod that carries it.
    DropPodLocomotionClass* Pod() {
        delete Foot;
        Foot = new PodFoot;
        Own = tv2test::Give_Locomotor<MechLocomotionClass>(Foot);
        DropPodLocomotionClass* pod = new DropPodLocomotionClass;
        pod->AddRef();
        pod->Link_To_Object(Foot);
        EXPECT_EQ(pod->Begin_Piggyback(Foot->Locomotor.Get()), S_OK);
        Foot->Locomotor.Attach(static_cast<ILocomotion*>(pod));
        return pod;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame++;
            Foot->Locomotor->Process();
        }
    }

    PodFoot* Foot = nullptr;
    MechLocomotionClass* Own = nullptr;
};

// The table tangent of 1.0 (the step 651 of 4096 to a turn) is 1.5527: 800 / 1.5527 = 515.23
// gives 515 on the greater side and 516 on the smaller after the subtraction.
TEST_F(Dropping, ThePodStartsHighUpOnTheGreaterSideOrTheSmallerNearTheEdge) {
    struct Case {
        Coord Landing;
        bool Reversed;
        int Dx;
    } cases[] = {{Centre(15, 15), false, 515}, {COORD_NONE, true, -516}};
    // The first centre along row 15 whose greater-side start leaves the visible area.
    for (int x = 15; x < 60 && cases[1].Landing == COORD_NONE; ++x) {
        Coord const at = Centre(x, 15);
        if (Map.In_Local_Radar(at) && !Map.In_Local_Radar(at + Coord(515, 0, 0))) cases[1].Landing = at;
    }
    ASSERT_NE(cases[1].Landing, COORD_NONE);
    for (Case const& c : cases) {
        Coord const greater(c.Landing.X + 515, c.Landing.Y, 800);
        ASSERT_TRUE(Map.In_Local_Radar(c.Landing));
        ASSERT_EQ(Map.In_Local_Radar(greater), !c.Reversed);
        DropPodLocomotionClass* pod = Pod();
        pod->Move_To(c.Landing);
        EXPECT_EQ(pod->DestinationCoord, c.Landing);
        EXPECT_EQ(pod->IsReversed, c.Reversed);
        EXPECT_EQ(pod->Drawing_Code(), c.Reversed ? 1 : 0);
        EXPECT_EQ(Foot->Location, Coord(c.Landing.X + c.Dx, c.Landing.Y, 800));
        ASSERT_EQ(Foot->Placed.size(), 1u);
        EXPECT_EQ(Foot->Facings[0], 0x8000);
        EXPECT_EQ(Foot->PrimaryFacing.Current().Raw, 0x8000);
        EXPECT_EQ(pod->In_Which_Layer(), LAYER_AIR);
        EXPECT_TRUE(pod->Is_Moving());
        EXPECT_FALSE(pod->Is_Ok_To_End());
        // A second order and a stop change nothing.
        pod->Move_To(Centre(3, 3));
        pod->Stop_Moving();
        EXPECT_EQ(pod->DestinationCoord, c.Landing);
        EXPECT_EQ(Foot->Placed.size(), 1u);
    }
}

TEST_F(Dropping, APodThatCannotBePlacedUpThereTriesOnceMore) {
    DropPodLocomotionClass* pod = Pod();
    Foot->FailFrom = 0;
    pod->Move_To(Centre(10, 10));
    EXPECT_EQ(Foot->Placed.size(), 2u);
    EXPECT_EQ(Foot->Placed[0], Foot->Placed[1]);
}

// A pod 300 above ground steps 300 / 10 + 2 = 32 leptons, or DropPodSpeed when that is more:
// X - 32 cos 1 and Z - 32 sin 1, each truncated.
TEST_F(Dropping, APodStepsAlongItsSlantByHeightOrSpeed) {
    struct Case {
        int Speed;
        int X, Z;
    } const cases[] = {{10, 982, 273}, {32, 982, 273}, {50, 972, 257}};
    for (Case const& c : cases) {
        Rule->DropPodSpeed = c.Speed;
        DropPodLocomotionClass* pod = Pod();
        pod->DestinationCoord = Centre(3, 3);
        Foot->Location = Coord(1000, 896, 300);
        Run(1);
        EXPECT_EQ(Foot->Location, Coord(c.X, 896, c.Z)) << c.Speed;
        (void)pod;
    }
}

TEST_F(Dropping, ALevelAngleDropsStraightDown) {
    Rule->DropPodAngle = 0.0;
    DropPodLocomotionClass* pod = Pod();
    pod->Move_To(Centre(15, 15));
    EXPECT_EQ(Foot->Location, Centre(15, 15, 800));
    Run(1);
    // 800 / 10 + 2 = 82 straight down.
    EXPECT_EQ(Foot->Location, Centre(15, 15, 718));
}

TEST_F(Dropping, TheLandingComesTheFrameAfterTheGroundIsReached) {
    DropPodLocomotionClass* pod = Pod();
    pod->AddRef();
    pod->Move_To(Centre(15, 15));
    int frames = 0;
    while (Foot->Location.Z > 0 && frames < 500) {
        Run(1);
        frames++;
    }
    // A step-by-step model of the fall from 4483 (x = trunc(x - step cos 1), z = trunc(z - step
    // sin 1), step = max(z / 10 + 2, 10)) reaches (3964, -2) after 33 frames, 4 short of the point.
    EXPECT_EQ(frames, 33);
    ASSERT_LE(Foot->Location.Z, 0);
    Coord const reached = Foot->Location;
    EXPECT_EQ(reached, Coord(3964, Centre(15, 15).Y, -2));
    EXPECT_EQ(Foot->Locomotor.Get(), static_cast<ILocomotion*>(pod));
    EXPECT_EQ(Foot->Limbos, 0);
    Run(1);
    EXPECT_EQ(Foot->Limbos, 1);
    ASSERT_EQ(Foot->Placed.size(), 2u);
    EXPECT_EQ(Foot->Placed[1], Coord(reached.X, reached.Y, 0));
    EXPECT_EQ(Foot->Location, Coord(reached.X, reached.Y, 0));
    EXPECT_EQ(Foot->Locomotor.Get(), static_cast<ILocomotion*>(Own));
    EXPECT_FALSE(pod->Is_Piggybacking());
    EXPECT_EQ(Foot->Marks.back(), int(MARK_DOWN));
    EXPECT_EQ(Foot->Idles, 1);
    EXPECT_EQ(Foot->Scatters, 1);
    EXPECT_TRUE(Foot->IsAlive);
    // Only the test's reference is left.
    EXPECT_EQ(pod->Release(), 0u);
}

// The covering fire on the way down: a shot at the landing point every third frame (each shot
// scatters its aim with one draw of the scenario's generator), held while the landing cell holds
// an ally of the pod's owner. The 33 frames of the fall, 101 to 133, hold 11 multiples of 3; the
// draws are counted beyond those of the same fall without a weapon.
TEST_F(Dropping, TheCoveringFireHoldsWhileAnAllyStandsInTheLandingCell) {
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("PODGUN");
    gun->Damage = 1;
    gun->Warhead = new WarheadTypeClass("PODGUNWH");
    HouseClass* own = new HouseClass(nullptr);
    HouseClass* enemy = new HouseClass(nullptr);
    struct Case {
        char const* Name;
        bool Armed;
        HouseClass* Standing; // the house of a soldier in the landing cell; null for none
        int Shots;            // -1: at least the 11
    } const cases[] = {{"unarmed", false, nullptr, 0},
                       {"nothing there", true, nullptr, 11},
                       {"an ally", true, own, 0},
                       {"an enemy", true, enemy, -1}};
    int unarmed = -1;
    for (Case const& c : cases) {
        Rule->DropPodWeapon = c.Armed ? gun : nullptr;
        StepFoot* standing = nullptr;
        if (c.Standing != nullptr) {
            standing = new StepFoot(c.Standing, RTTI_INFANTRY);
            standing->Location = Centre(15, 15);
            Map[Cell(15, 15)].Occupy_Down(standing);
        }
        DropPodLocomotionClass* pod = Pod();
        Foot->House = own;
        // Made objects draw their own numbers; the count starts at the drop.
        Scen->RandomNumber = Random2Class(0x1234);
        pod->Move_To(Centre(15, 15));
        int frames = 0;
        while (Foot->Location.Z > 0 && frames < 500) {
            Run(1);
            frames++;
        }
        EXPECT_EQ(frames, 33) << c.Name;
        int const draws = tv2test::Draws_Since(0x1234);
        if (!c.Armed) {
            unarmed = draws;
        } else if (c.Shots >= 0) {
            EXPECT_EQ(draws - unarmed, c.Shots) << c.Name;
        } else {
            EXPECT_GE(draws - unarmed, 11) << c.Name;
        }
        Foot->House = nullptr;
        if (standing != nullptr) {
            Map[Cell(15, 15)].Occupy_Up(standing);
            delete standing;
        }
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    }
    Rule->DropPodWeapon = nullptr;
    delete own;
    delete enemy;
}

TEST_F(Dropping, AFailedLandingGoesAtTheNextCleanUp) {
    DropPodLocomotionClass* pod = Pod();
    pod->Move_To(Centre(15, 15));
    Foot->FailFrom = 1;
    Foot->Location.Z = 0;
    Run(1);
    EXPECT_FALSE(Foot->IsAlive);
    EXPECT_TRUE(Foot->IsInLimbo);
    EXPECT_EQ(Foot->Locomotor.Get(), static_cast<ILocomotion*>(Own));
    bool listed = false;
    for (int i = 0; i < ObjectsToDelete.Count(); ++i) listed = listed || ObjectsToDelete[i] == Foot;
    EXPECT_TRUE(listed);
    while (ObjectsToDelete.Delete(Foot)) {
    }
}

TEST_F(Dropping, ASavedPodKeepsItsCarriedLocomotor) {
    DWORD cookie = 0;
    ASSERT_EQ(MechLocomotionClass::Register(&cookie), S_OK);
    DropPodLocomotionClass* pod = Pod();
    Coord at = Centre(15, 15);
    while (Map.In_Local_Radar(at + Coord(515, 0, 0)) && at.X < 60 * 256) at.X += 256;
    pod->Move_To(at);
    tv2test::MemoryStream stream;
    ASSERT_EQ(pod->Save(&stream, FALSE), S_OK);
    stream.rewind();
    DropPodLocomotionClass* loaded = new DropPodLocomotionClass;
    loaded->AddRef();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    EXPECT_TRUE(loaded->IsReversed);
    EXPECT_EQ(loaded->DestinationCoord, at);
    ASSERT_NE(loaded->Piggybacker, nullptr);
    GUID id{};
    EXPECT_EQ(loaded->Piggyback_CLSID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Mech);
    EXPECT_EQ(loaded->GetClassID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Droppod);
    Swizzler.Requests.Clear();
    EXPECT_EQ(loaded->Release(), 0u);
    CoRevokeClassObject(cookie);
}

TEST_F(Dropping, ALinkedPodCarriesTheObjectsOwnLocomotorDownAndHandsItBack) {
    DWORD cookie = 0;
    ASSERT_EQ(DropPodLocomotionClass::Register(&cookie), S_OK);
    delete Foot;
    Foot = new PodFoot;
    Own = tv2test::Give_Locomotor<MechLocomotionClass>(Foot);
    Foot->Link_DropPod();
    auto* pod = dynamic_cast<DropPodLocomotionClass*>(Foot->Locomotor.Get());
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->Piggybacker, static_cast<ILocomotion*>(Own));
    EXPECT_EQ(pod->DrivenObject, Foot);
    GUID id{};
    EXPECT_EQ(pod->Piggyback_CLSID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Mech);
    pod->Move_To(Centre(15, 15));
    int frames = 0;
    while (Foot->Locomotor.Get() != static_cast<ILocomotion*>(Own) && frames < 100) {
        Run(1);
        frames++;
    }
    EXPECT_EQ(frames, 34);
    EXPECT_EQ(Foot->Locomotor.Get(), static_cast<ILocomotion*>(Own));
    EXPECT_EQ(Foot->Location, Coord(3964, Centre(15, 15).Y, 0));
    CoRevokeClassObject(cookie);
}

// The Windows release's records: the tunnel's 60 bytes, the drop pod's 48, in both editions.
TEST(UndergroundAndSkyLayouts, TheWindowsRecordsHaveTheReleasesSizes) {
    tv2port::install_original_tables(nullptr);
    struct Case {
        char const* Name;
        uint32_t Windows;
    } const cases[] = {{"TunnelLocomotionClass", 60}, {"DropPodLocomotionClass", 48}};
    for (Case const& c : cases) {
        OriginalLayout const* layout = tv2port::layout(c.Name);
        ASSERT_NE(layout, nullptr) << c.Name;
        EXPECT_EQ(layout->i686_size, c.Windows) << c.Name;
    }
}

} // namespace droppod_test
