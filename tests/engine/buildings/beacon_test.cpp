// The beacon module as the buildings declare it: an empty manager, a fresh beacon, the manager's
// ownership of what its slots hold, and the answers the input code gets each frame.
#include <gtest/gtest.h>

#include <string>

#include "buildings/beacon.h"

namespace {

TEST(Beacons, TheManagerStartsWithEveryPlayersSlotsEmpty) {
    BeaconManagerClass manager;
    int slots = 0;
    for (auto const& player : manager.Beacons) {
        for (BeaconClass const* beacon : player) {
            EXPECT_EQ(beacon, nullptr);
            ++slots;
        }
    }
    EXPECT_EQ(slots, 24);
    EXPECT_EQ(manager.BeaconCount, 0);
    EXPECT_EQ(manager.RadarPulsePeriod, 0);
    EXPECT_EQ(manager.BeaconArtFrames, 0);
    // The global one too.
    EXPECT_EQ(BeaconManager.BeaconCount, 0);
    EXPECT_EQ(BeaconManager.Beacons[7][2], nullptr);
}

TEST(Beacons, ANewBeaconIsInactiveUnselectedNowhereAndSilent) {
    BeaconClass beacon;
    EXPECT_EQ(beacon.Location, COORD_NONE);
    EXPECT_EQ(beacon.Flags, 0);
    for (WCHAR c : beacon.Text) EXPECT_EQ(c, 0);
}

TEST(Beacons, ResetDeletesWhatTheSlotsHold) {
    BeaconManagerClass manager;
    manager.Beacons[0][0] = new BeaconClass;
    manager.Beacons[7][2] = new BeaconClass;
    manager.BeaconCount = 2;
    manager.Reset();
    EXPECT_EQ(manager.Beacons[0][0], nullptr);
    EXPECT_EQ(manager.Beacons[7][2], nullptr);
    EXPECT_EQ(manager.BeaconCount, 0);
    // The destructor deletes what is left (the leak check sees it otherwise).
    manager.Beacons[3][1] = new BeaconClass;
    manager.BeaconCount = 1;
}

TEST(Beacons, UntilBeaconsArePlacedNothingIsSelectedOrFound) {
    BeaconManagerClass manager;
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.FindSelected(-1), nullptr);
    EXPECT_EQ(manager.FindSelected(0), nullptr);
    manager.ClearSelection();
    manager.EditBeaconMessage(u"text", -1, -1, true);
    EXPECT_FALSE(manager.CanPlaceBeacon(0));
    EXPECT_EQ(manager.FindBeaconAt(Coord(128, 128, 0)), nullptr);
    manager.PlaceBeacon(0, Coord(128, 128, 0), -1);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.BeaconCount, 0);
    EXPECT_NE(log.find("not carried: BeaconManagerClass::PlaceBeacon"), std::string::npos) << log;
}

} // namespace
