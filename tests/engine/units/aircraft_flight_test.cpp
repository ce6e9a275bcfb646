// The demo data set's gunship read as a scenario reads it, flown by its own frame: it takes off
// from the ground, climbs to its flight level, flies east and lands in the cell it was sent to,
// the fly locomotor asking the aircraft's own landing answers on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "houses/house.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "winport/original/original_save.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_tree.h"

namespace aircraft_flight_test {

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

struct DemoFlight : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        }
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
        ASSERT_NO_FATAL_FAILURE(Read_Demo_Tree_Rules(ini));
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_EQ(FlyLocomotionClass::Register(&cookie), S_OK);
        Own = new HouseClass(nullptr);
        Own->IsHuman = true;
        PlayerPtr = Own;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        AircraftTracker.Clear();
        PlayerPtr = nullptr;
        delete Own;
        CoRevokeClassObject(cookie);
        scenario.Stop();
        local.reset();
        UnitsWorld::TearDown();
    }
    static AircraftTypeClass* Gunship() {
        int const index = AircraftTypeClass::From_Name("DHELI");
        EXPECT_GE(index, 0);
        return index < 0 ? nullptr : AircraftTypes[index];
    }

    tv2test::GameTree tree;
    HXINIClass ini;
    std::unique_ptr<MixFileClass> local;
    tv2test::ScenarioInPlay scenario;
    DWORD cookie = 0;
    HouseClass* Own = nullptr;
};

TEST_F(DemoFlight, TheGunshipsKeysComeFromItsRulesSection) {
    AircraftTypeClass* heli = Gunship();
    ASSERT_NE(heli, nullptr);
    EXPECT_TRUE(heli->Landable);
    EXPECT_EQ(heli->Strength, 200);
    ASSERT_NE(heli->GetWeapon(0).WeaponType, nullptr);
    EXPECT_STREQ(heli->GetWeapon(0).WeaponType->IDName, "DMISSILE");
    EXPECT_EQ(heli->Locomotor, LocomotionClass::CLSIDs::Fly);
#if TV2_EDITION_QM
    // The art section says yes to both; the rules section's no is what counts.
    EXPECT_FALSE(heli->FlyBy);
    EXPECT_FALSE(heli->FlyBack);
#endif
}

TEST_F(DemoFlight, TheGunshipTakesOffFliesAndLandsWhereItWasSent) {
    AircraftTypeClass* heli = Gunship();
    ASSERT_NE(heli, nullptr);
    AircraftClass* plane = new AircraftClass(heli, Own);
    ASSERT_TRUE(plane->Has_Locomotor());
    ASSERT_TRUE(plane->Unlimbo(Centre(18, 20), DirType{0x4000, 0}));
    EXPECT_EQ(plane->Get_Height_AGL(), 0);
    EXPECT_EQ(plane->Speed, 0.0);
    EXPECT_FALSE(plane->IsScriptedFlight);
    // The mission routines are the missions' own issue: the frame alone flies it here.
    plane->Mission = MISSION_SLEEP;
    plane->MissionQueue = MISSION_NONE;

    Cell const goal(26, 20);
    plane->Locomotor->Move_To(Centre(goal.X, goal.Y));
    int highest = 0;
    int took_off_at = -1;
    int tracked_frames = 0;
    int frames = 0;
    for (; frames < 900; ++frames) {
        ++Frame;
        plane->AI();
        ASSERT_TRUE(plane->IsAlive) << frames;
        int const height = plane->Get_Height_AGL();
        if (height > 0 && took_off_at < 0) took_off_at = frames;
        highest = std::max(highest, height);
        if (plane->In_Air()) {
            // While up it is filed in the tracker's bin of its cell.
            AircraftTracker.FillCurrentVector(&Map[plane->Get_Cell()], 1);
            bool found = false;
            while (TechnoClass* const flyer = AircraftTracker.Get()) found = found || flyer == plane;
            if (found) ++tracked_frames;
        }
        if (took_off_at >= 0 && !plane->Locomotor->Is_Moving() && height == 0) break;
    }
    ASSERT_LT(frames, 900) << "still flying at " << plane->Location.X << "," << plane->Location.Y << ","
                           << plane->Get_Height_AGL();
    EXPECT_GE(took_off_at, 0);
    EXPECT_EQ(highest, heli->GetFlightLevel());
    EXPECT_GT(tracked_frames, 0);
    EXPECT_EQ(plane->Get_Cell(), goal);
    EXPECT_EQ(plane->Get_Height_AGL(), 0);
    EXPECT_TRUE(plane->On_Ground());
    EXPECT_EQ(plane->In_Which_Layer(), LAYER_GROUND);
    // Landed and empty, with no carryall hook: it asks to come down to the ground.
    EXPECT_EQ(plane->Landing_Altitude(), 0);
}

// Told to stop in the air, the gunship picks its own landing zone: its cell while that is clear,
// a cell of the first ring around it when another aircraft is already headed there, and on an
// attack the zone by its own side; it then lands in the zone it picked.
TEST_F(DemoFlight, AGunshipToldToStopLandsInTheZoneItPicks) {
    AircraftTypeClass* heli = Gunship();
    ASSERT_NE(heli, nullptr);
    enum Kind { CLEAR, CLAIMED, ATTACK };
    for (Kind const kind : {CLEAR, CLAIMED, ATTACK}) {
        SCOPED_TRACE(int(kind));
        AircraftClass* plane = new AircraftClass(heli, Own);
        ASSERT_TRUE(plane->Unlimbo(Centre(16, 20), DirType{0x4000, 0}));
        plane->Mission = MISSION_SLEEP;
        plane->MissionQueue = MISSION_NONE;
        AircraftClass* other = nullptr;
        plane->Locomotor->Move_To(Centre(26, 20));
        int frames = 0;
        while (plane->Get_Height_AGL() < heli->GetFlightLevel() && frames < 300) {
            ++Frame;
            ++frames;
            plane->AI();
        }
        ASSERT_LT(frames, 300);
        Cell const here = plane->Get_Cell();
        if (kind != CLEAR) {
            // Another aircraft of the side stands elsewhere; in the claimed case it is headed for
            // the cell below.
            other = new AircraftClass(heli, Own);
            ASSERT_TRUE(other->Unlimbo(Centre(24, 21), DirType{0, 0}));
            other->Mission = MISSION_SLEEP;
            if (kind == CLAIMED) other->Destination = &Map[here];
        }
        if (kind == ATTACK) plane->Mission = MISSION_ATTACK;
        plane->Locomotor->Stop_Moving();
        AbstractClass* const zone = plane->Destination;
        ASSERT_NE(zone, nullptr);
        Coord const middle = zone->Center_Coord();
        Cell const picked(short(middle.X / 256), short(middle.Y / 256));
        int const apart = std::max(std::abs(picked.X - here.X), std::abs(picked.Y - here.Y));
        if (kind == CLEAR) {
            EXPECT_EQ(zone, &Map[here]);
        } else if (kind == CLAIMED) {
            EXPECT_EQ(apart, 1) << picked.X << "," << picked.Y;
        } else {
            // No dock: a free cell by the nearest techno of its side, the other gunship.
            EXPECT_LE(std::max(std::abs(picked.X - 24), std::abs(picked.Y - 21)), 1)
                << picked.X << "," << picked.Y;
        }
        if (other != nullptr) other->Destination = nullptr;
        plane->Mission = MISSION_SLEEP;
        for (frames = 0; frames < 900 && !(plane->On_Ground() && !plane->Locomotor->Is_Moving()); ++frames) {
            ++Frame;
            plane->AI();
        }
        ASSERT_LT(frames, 900);
        EXPECT_EQ(plane->Get_Cell(), picked);
        delete other;
        delete plane;
        AircraftTracker.Clear();
    }
}

// Saved in mid-climb in either layout and loaded into a fresh aircraft, with its fly locomotor and
// the locomotor's tie to it restored, the copy flies the next frames as the original did.
TEST_F(DemoFlight, ASavedGunshipInFlightFliesOnAsTheOriginal) {
    AircraftTypeClass* heli = Gunship();
    ASSERT_NE(heli, nullptr);
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        Frame = 0;
        AircraftClass* plane = new AircraftClass(heli, Own);
        ASSERT_TRUE(plane->Unlimbo(Centre(18, 20), DirType{0x4000, 0}));
        plane->Mission = MISSION_SLEEP;
        plane->MissionQueue = MISSION_NONE;
        plane->Locomotor->Move_To(Centre(26, 20));
        for (int i = 0; i < 30; ++i) {
            ++Frame;
            plane->AI();
        }
        ASSERT_GT(plane->Get_Height_AGL(), 0);
        int const saved_frame = Frame;
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return plane->Save(s, FALSE); });
        std::vector<Coord> expected;
        for (int i = 0; i < 60; ++i) {
            ++Frame;
            plane->AI();
            expected.push_back(plane->Location);
        }
        // The original leaves the map, as a loaded game never held it.
        plane->Limbo();
        AircraftTracker.Clear();

        AircraftClass* copy = new AircraftClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return copy->Load(s); }), S_OK);
        auto const old = [&](void const* pointer) {
            return windows ? LONGLONG(tv2port::pointer_id(pointer))
                           : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
        };
        Swizzler.Here_I_Am(old(plane), copy);
        Swizzler.Here_I_Am(old(heli), heli);
        Swizzler.Here_I_Am(old(Own), Own);
        Swizzler.Process_Tables();
        tv2test::Reset_Saving();
        ASSERT_TRUE(copy->Has_Locomotor());
        EXPECT_EQ(copy->Class, heli);
        EXPECT_EQ(copy->House, Own);
        void* face = nullptr;
        ASSERT_EQ(copy->QueryInterface(IID_IFlyControl, &face), S_OK);
        EXPECT_EQ(face, static_cast<IFlyControl*>(copy));
        static_cast<IFlyControl*>(face)->Release();
        Frame = saved_frame;
        for (int i = 0; i < 60; ++i) {
            ++Frame;
            copy->AI();
            ASSERT_EQ(copy->Location, expected[size_t(i)]) << i;
        }
        delete copy;
        delete plane;
        AircraftTracker.Clear();
    }
}

} // namespace aircraft_flight_test
