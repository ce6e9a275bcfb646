// The kamikaze tracker: the cell each missile strikes, the crash of anything else, the re-ordering
// pace after a clear, removals and the saved entries, worked by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/mouse.h"
#include "effects/kamikaze.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "tests/engine/units/units_test_support.h"

namespace kamikaze_test {

// Flies aircraft over a small map, enrols them with the edition's one shared tracker and checks
// the cell each entry aims at, when Update gives orders again, what Remove drops and what Load
// brings back. ORIGIN shifts the tests' small coordinates, some of them negative, to cells inside
// the map. The fixture clears the tracker at frame 500, from which the timings count, and clears
// it again before any aircraft is deleted. Only the tracker is updated, never the aircraft, so a
// change in a missile's orders comes from the tracker or from the test itself.
constexpr int ORIGIN = 15;

Cell C(int x, int y) {
    return Cell(short(x + ORIGIN), short(y + ORIGIN));
}

// The middle of the cell C gives for the same numbers, at height 0: Centre(0, 0) is 15 * 256 + 128
// = 3968 on both axes.
Coord Centre(int x, int y) {
    return Coord((x + ORIGIN) * 256 + 128, (y + ORIGIN) * 256 + 128, 0);
}

#if TV2_EDITION_QM
// Hides that the two editions name the class and its global differently, so the tests below are
// written once.
Kamikaze& Tracker() {
    return KamikazeInstance;
}
#else
KamikazeClass& Tracker() {
    return Kamikazes;
}
#endif

struct KamikazeWorld : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        // Cells may hold null entries, so each one is checked before it is marked. The shared
        // invalid cell is not reached by this loop and is marked separately.
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
        }
        MapClass::Invalid_Cell().VisFlags |= CellClass::VIS_MAPPED;
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // The types name their locomotor by class ID, so the class must be registered before any
        // aircraft is made. Cookie identifies the registration and TearDown needs it to revoke it.
        ASSERT_EQ(FlyLocomotionClass::Register(&Cookie), S_OK);
        Missile = new AircraftTypeClass("DMISSILE");
        Missile->Strength = 50;
        // Set here and not for Plane: the tracker enrols aircraft of this type and sends the
        // others into a crash.
        Missile->MissileSpawn = true;
        Missile->Locomotor = LocomotionClass::CLSIDs::Fly;
        Plane = new AircraftTypeClass("DPLANE");
        Plane->Strength = 100;
        Plane->FlightLevel = 600;
        Plane->Locomotor = LocomotionClass::CLSIDs::Fly;
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        PlayerPtr = Own;
        // Must come before Clear, which starts the timer from the current frame; the first update
        // is then due at 501.
        Frame = 500;
        Tracker().Clear();
    }
    void TearDown() override {
        // Entries point at aircraft, so they go first, then the aircraft, and last the house that
        // owns them.
        Tracker().Clear();
        Process_Deferred_Deletion();
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        scenario.Stop();
        CoRevokeClassObject(Cookie);
        UnitsWorld::TearDown();
    }
    AircraftClass* Fly(AircraftTypeClass* type, int x, int y, unsigned short facing, int height = 400) {
        AircraftClass* flyer = new AircraftClass(type, Own);
        EXPECT_TRUE(flyer->Unlimbo(Centre(x, y), DirType{facing, 0}));
        flyer->Set_Height_AGL(height);
        // The body facing is set to the exact 16-bit value, as the rounding test depends on
        // differences of a single unit.
        flyer->PrimaryFacing.Set(DirType{facing, 0});
        return flyer;
    }
    // The tracker's own update, on each frame up to `frame`.
    void Run_To(int frame) {
        while (Frame < frame) {
            ++Frame;
            Tracker().Update();
        }
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    AircraftTypeClass* Missile = nullptr;
    AircraftTypeClass* Plane = nullptr;
    HouseClass* Own = nullptr;
};

TEST_F(KamikazeWorld, AMissileWithoutTargetStrikesTheCellAheadRoundedToEightDirections) {
    // The body facing in 65536ths: 0x2FFF rounds to the second of the eight directions, 0x3000
    // to the third, 0xF000 wraps to the first.
    struct Case {
        // The expected directions match adding half a step (0x1000) and keeping the top three
        // bits: 0x2FFF becomes 0x3FFF, direction 1; 0x3000 becomes 0x4000, direction 2; 0xF000
        // overflows to 0, which is north again.
        unsigned short facing;
        FacingType ahead;
    } const cases[] = {{0x0000, FACING_N}, {0x0FFF, FACING_N}, {0x1000, FACING_NE}, {0x2FFF, FACING_NE},
                       {0x3000, FACING_E}, {0x8000, FACING_S}, {0xEFFF, FACING_NW}, {0xF000, FACING_N}};
    for (Case const& c : cases) {
        AircraftClass* missile = Fly(Missile, 0, 0, c.facing);
        Tracker().Add(missile, nullptr);
        ASSERT_EQ(Tracker().Nodes.Count(), 1);
        EXPECT_EQ(Tracker().Nodes[0]->Aircraft, missile);
        EXPECT_EQ(Tracker().Nodes[0]->Target, &Map[C(0, 0)].Adjacent_Cell(c.ahead)) << std::hex << c.facing;
        EXPECT_TRUE(missile->IsKamikaze);
        EXPECT_EQ(missile->Ammo, 1);
        Tracker().Clear();
        // Taken off the map so that the next case can put its own missile in the same cell.
        missile->Limbo();
    }
}

TEST_F(KamikazeWorld, AMissileWithATargetStrikesTheCellUnderItsCentreAndAnythingElseCrashes) {
    AircraftClass* missile = Fly(Missile, 0, 0, 0);
    AircraftClass* mark = Fly(Plane, 4, -3, 0, 200);
    Tracker().Add(missile, mark);
    ASSERT_EQ(Tracker().Nodes.Count(), 1);
    // The entry stores the map's own cell object and not the aircraft above it, so comparing
    // addresses is enough.
    EXPECT_EQ(Tracker().Nodes[0]->Target, &Map[C(4, -3)]);
    AircraftClass* plane = Fly(Plane, 2, 2, 0, 300);
    Tracker().Add(plane, mark);
    EXPECT_EQ(Tracker().Nodes.Count(), 1) << "only a missile is enrolled";
    EXPECT_TRUE(plane->IsCrashing);
    EXPECT_FALSE(plane->IsKamikaze);
}

TEST_F(KamikazeWorld, AfterAClearTheNextFrameReordersAndThenEveryThirtyFrames) {
    AircraftClass* missile = Fly(Missile, 0, 0, 0);
    AircraftClass* mark = Fly(Plane, 3, 3, 0, 200);
    Tracker().Add(missile, mark);
    Tracker().Clear();
    EXPECT_EQ(Tracker().UpdateTimer.Value(), 1);
    // Clear dropped the entry, so the missile is enrolled again. Add leaves the timer alone, and
    // the first order still comes one frame after the clear.
    Tracker().Add(missile, mark);
    CellClass* cell = &Map[C(3, 3)];
    std::vector<int> reordered;
    for (int i = 0; i < 70; i++) {
        // Ammo and target are wiped before each frame, so an Ammo of 1 afterwards proves that
        // Update gave the order on this very frame.
        missile->Ammo = 0;
        missile->Target = nullptr;
        Run_To(Frame + 1);
        if (missile->Ammo == 1) {
            reordered.push_back(Frame - 500);
            EXPECT_EQ(missile->Target, cell);
            EXPECT_EQ(missile->MissionQueue, MISSION_ATTACK);
        }
    }
    // Cleared at 500 with 1 frame to wait, it orders at 501, then at 531 and 561; the next would
    // be 591, past the 70 frames run here.
    EXPECT_EQ(reordered, (std::vector<int>{1, 31, 61}));
}

TEST_F(KamikazeWorld, AnAircraftEnrolledTwiceLeavesOneEntryPerRemovalLastFirst) {
    AircraftClass* missile = Fly(Missile, 0, 0, 0);
    AircraftClass* first = Fly(Plane, 3, 3, 0, 200);
    AircraftClass* second = Fly(Plane, -3, 2, 0, 200);
    Tracker().Add(missile, first);
    Tracker().Add(missile, second);
    ASSERT_EQ(Tracker().Nodes.Count(), 2);
    // Neither an enrolled aircraft nor an entry's cell: nothing changes.
    Tracker().Remove(first);
    Tracker().Remove(&Map[C(7, 7)]);
    ASSERT_EQ(Tracker().Nodes.Count(), 2);
    EXPECT_EQ(Tracker().Nodes[0]->Target, &Map[C(3, 3)]);
    EXPECT_EQ(Tracker().Nodes[1]->Target, &Map[C(-3, 2)]);
    // Both entries name this aircraft, but one call drops one entry, the later one aimed at (-3,
    // 2).
    Tracker().Remove(missile);
    ASSERT_EQ(Tracker().Nodes.Count(), 1);
    EXPECT_EQ(Tracker().Nodes[0]->Target, &Map[C(3, 3)]);
    Tracker().Remove(missile);
    EXPECT_EQ(Tracker().Nodes.Count(), 0);
}

TEST_F(KamikazeWorld, ARemovedTargetCellIsStruckWhereItLies) {
    AircraftClass* missile = Fly(Missile, 0, 0, 0);
    AircraftClass* mark = Fly(Plane, 5, 1, 0, 200);
    Tracker().Add(missile, mark);
    CellClass* cell = &Map[C(5, 1)];
    // Emptied so that the cell found here after Remove must have been given by a new order.
    missile->Target = nullptr;
    Tracker().Remove(cell);
    EXPECT_EQ(Tracker().Nodes[0]->Target, cell);
    EXPECT_EQ(missile->Target, cell);
    EXPECT_EQ(missile->MissionQueue, MISSION_ATTACK);
}

TEST_F(KamikazeWorld, TheEntriesAreSavedAsACountAndSixteenBytesEachAndLoadedAllOrNothing) {
    AircraftClass* missile = Fly(Missile, 0, 0, 0);
    AircraftClass* other = Fly(Missile, 1, 0, 0);
    Tracker().Add(missile, nullptr);
    Tracker().Add(other, missile);
    // Kept now because Clear drops the entry, while the cell itself stays with the map.
    AbstractClass* first_cell = Tracker().Nodes[0]->Target;
    tv2test::Bytes bytes = tv2test::Saved_In(false, [](IStream* s) { return Tracker().Save(s); });
    // A four-byte count and two entries of 16 bytes, 36 in all.
    ASSERT_EQ(bytes.size(), 4u + 2 * 16);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    Tracker().Clear();
    // Cut inside the second entry: nothing is added.
    tv2test::Bytes cut(bytes.begin(), bytes.end() - 4);
    EXPECT_TRUE(FAILED(tv2test::Loaded_In(cut, false, [](IStream* s) { return Tracker().Load(s); })));
    // Forgets any pointer requests left by the failed load, so that they are not resolved along
    // with those of the good one.
    Swizzler.Reset();
    EXPECT_EQ(Tracker().Nodes.Count(), 0);
    EXPECT_EQ(tv2test::Loaded_In(bytes, false, [](IStream* s) { return Tracker().Load(s); }), S_OK);
    // The saved addresses are these very objects'; the second aircraft's now names a cell.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(static_cast<AbstractClass*>(missile))),
                       static_cast<AbstractClass*>(missile));
    // The key is the object's address as an AbstractClass pointer; with several base classes, a
    // pointer to another base could hold a different number and would not match.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(static_cast<AbstractClass*>(other))), first_cell);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(first_cell)), first_cell);
    // The second entry aims at the cell under the first missile, C(0, 0), so that address needs an
    // answer too before the tables are processed.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&Map[C(0, 0)])), &Map[C(0, 0)]);
    Swizzler.Process_Tables();
    ASSERT_EQ(Tracker().Nodes.Count(), 2);
    EXPECT_EQ(Tracker().Nodes[0]->Aircraft, missile);
    EXPECT_EQ(Tracker().Nodes[0]->Target, first_cell);
    // The first re-ordering keeps only entries whose aircraft is an aircraft.
    Tracker().UpdateTimer = 0;
    Tracker().Update();
    ASSERT_EQ(Tracker().Nodes.Count(), 1);
    EXPECT_EQ(Tracker().Nodes[0]->Aircraft, missile);
}

} // namespace kamikaze_test
