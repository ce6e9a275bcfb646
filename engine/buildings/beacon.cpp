// The beacon module's life: the beacons and their manager are made empty and the manager deletes
// what it owns. Placing, finding, drawing and the messages between players are carried later;
// each of those says so once and fails as its routine would.
#include "buildings/beacon.h"

#include <cstring>

#include "foundation/standin.h"

BeaconManagerClass BeaconManager;
ShapeSet const* BeaconArt = nullptr;
ShapeSet const* RadarBeaconArt = nullptr;

BeaconClass::BeaconClass() : Location(COORD_NONE), Flags(0), House(0) {
    std::memset(Text, 0, sizeof Text);
}

void BeaconClass::SetCoordAndHouse(Coord const&, int) {
    NOT_CARRIED("BeaconClass::SetCoordAndHouse");
}

void BeaconClass::SetFlashing(bool) {
    NOT_CARRIED("BeaconClass::SetFlashing");
}

void BeaconClass::ClearActive() {
    NOT_CARRIED("BeaconClass::ClearActive");
}

void BeaconClass::SetText(WCHAR const*) {
    NOT_CARRIED("BeaconClass::SetText");
}

bool BeaconClass::VisibleToPlayer() const {
    NOT_CARRIED("BeaconClass::VisibleToPlayer");
    return false;
}

void BeaconClass::Draw(Surface*, TRect<int> const&) const {
    NOT_CARRIED("BeaconClass::Draw");
}

void BeaconClass::DrawRadar(Surface*, TRect<int> const&, bool) const {
    NOT_CARRIED("BeaconClass::DrawRadar");
}

BeaconManagerClass::BeaconManagerClass()
    : Beacons{}, BeaconCount(0), BeaconArtWidth(0), BeaconArtHeight(0), BeaconArtFrames(0), RadarArtWidth(0),
      RadarArtHeight(0), RadarArtFrames(0), RadarPulsePeriod(0) {}

BeaconManagerClass::~BeaconManagerClass() {
    Reset();
}

// Every slot is looked at, not only while the count says beacons exist: a slot never holds a
// beacon the count missed.
void BeaconManagerClass::Reset() {
    for (auto& player : Beacons) {
        for (BeaconClass*& beacon : player) {
            delete beacon;
            beacon = nullptr;
        }
    }
    BeaconCount = 0;
}

void BeaconManagerClass::LoadArt() {
    NOT_CARRIED("BeaconManagerClass::LoadArt");
}

bool BeaconManagerClass::CanPlaceBeacon(int) const {
    NOT_CARRIED("BeaconManagerClass::CanPlaceBeacon");
    return false;
}

void BeaconManagerClass::PlaceBeacon(int, Coord const&, int) {
    NOT_CARRIED("BeaconManagerClass::PlaceBeacon");
}

BeaconClass* BeaconManagerClass::FindBeaconAt(Coord const&) const {
    NOT_CARRIED("BeaconManagerClass::FindBeaconAt");
    return nullptr;
}

bool BeaconManagerClass::SelectBeacon(Coord const&) {
    NOT_CARRIED("BeaconManagerClass::SelectBeacon");
    return false;
}

void BeaconManagerClass::DeleteBeacon(int, int) {
    NOT_CARRIED("BeaconManagerClass::DeleteBeacon");
}

void BeaconManagerClass::DeleteAllBeacons(int) {
    NOT_CARRIED("BeaconManagerClass::DeleteAllBeacons");
}

void BeaconManagerClass::Draw(Surface*, TRect<int> const&) const {
    NOT_CARRIED("BeaconManagerClass::Draw");
}

void BeaconManagerClass::DrawRadar(Surface*, TRect<int> const&) const {
    NOT_CARRIED("BeaconManagerClass::DrawRadar");
}

bool BeaconManagerClass::RadarBeaconPulsing() const {
    NOT_CARRIED("BeaconManagerClass::RadarBeaconPulsing");
    return false;
}
