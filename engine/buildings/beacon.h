// The players' map beacons: a marked place with an optional line of text, three for each of at
// most eight players, drawn on the tactical view and pulsing on the radar of the allies, placed,
// deleted and edited over the network by small messages.
#pragma once

#include <windows.h>

#include "files/shpref.h"
#include "foundation/coord.h"
#include "foundation/point.h"

class Surface;

class BeaconClass {
public:
    enum {
        TEXT_SIZE = 128,
        FLAG_ACTIVE = 0x01,  // exists for this machine and is drawn
        FLAG_SELECTED = 0x02 // being edited or deleted; the second half of the animation
    };

    // Inactive, unselected, at COORD_NONE, without text.
    BeaconClass();

    // The coordinate unless it is COORD_NONE; a house index up to 7 is kept and makes the beacon
    // active.
    void SetCoordAndHouse(Coord const& coord, int house);
    void SetFlashing(bool on);
    void ClearActive();
    // At most TEXT_SIZE - 1 characters; null leaves the text empty.
    void SetText(WCHAR const* text);
    // Active, allied both ways with the local player, and its house not defeated.
    bool VisibleToPlayer() const;
    void Draw(Surface* surface, TRect<int> const& window) const;
    void DrawRadar(Surface* surface, TRect<int> const& window, bool erase) const;

    Coord Location;
    unsigned char Flags;
    WCHAR Text[TEXT_SIZE];
    int House;
};

class BeaconManagerClass {
public:
    enum { PLAYERS = 8, SLOTS = 3 };

    // Every slot empty, nothing counted, no art.
    BeaconManagerClass();
    ~BeaconManagerClass();
    BeaconManagerClass(BeaconManagerClass const&) = delete;
    BeaconManagerClass& operator=(BeaconManagerClass const&) = delete;

    // PBEACON.SHP and RDRBEACN.SHP with their sizes; the radar pulses every four radar frames.
    void LoadArt();
    // Deletes every beacon and empties the slots.
    void Reset();
    bool CanPlaceBeacon(int house) const;
    // Slot -1 places locally into the first free slot; 0 to 2 as received from another player.
    void PlaceBeacon(int house, Coord const& coord, int slot);
    // The first beacon, players then slots in order, less than 128 leptons away; null for none.
    BeaconClass* FindBeaconAt(Coord const& coord) const;
    bool SelectBeacon(Coord const& coord);
    void ClearSelection();
    // The first selected beacon of the house (any house for -1); null for none.
    BeaconClass* FindSelected(int house) const;
    // House and slot -1 address the selected beacon as a local action.
    void DeleteBeacon(int house, int slot);
    void DeleteAllBeacons(int house);
    void EditBeaconMessage(WCHAR const* text, int house, int slot, bool send);
    void Draw(Surface* surface, TRect<int> const& window) const;
    void DrawRadar(Surface* surface, TRect<int> const& window) const;
    bool RadarBeaconPulsing() const;
    // A beacon message another player sent (placement, deletion or text), from the machine whose
    // player owns house `sender_house`; false, with one log line, when it is refused.
    bool Receive_Message(void const* data, int length, int sender_house);

    // Takes a beacon's pulse off the radar before it goes.
    void Radar_Erase(BeaconClass const& beacon) const;

    BeaconClass* Beacons[PLAYERS][SLOTS];
    int BeaconCount;
    int BeaconArtWidth;
    int BeaconArtHeight;
    int BeaconArtFrames;
    int RadarArtWidth;
    int RadarArtHeight;
    int RadarArtFrames;
    int RadarPulsePeriod;
};

// The beacon messages between players: command numbers, sizes and field offsets.
enum {
    BEACON_MSG_PLACE = 32,
    BEACON_MSG_DELETE = 33,
    BEACON_MSG_TEXT = 34,
    BEACON_MSG_NAME = 4,
    BEACON_MSG_NAME_SIZE = 43,
    BEACON_MSG_X = 47,
    BEACON_MSG_Y = 51,
    BEACON_MSG_Z = 55,
    BEACON_MSG_SLOT = 59,
    BEACON_MSG_HOUSE = 60,
    BEACON_MSG_PLACE_SIZE = 61,
    BEACON_MSG_TEXT_SLOT = 47,
    BEACON_MSG_TEXT_HOUSE = 48,
    BEACON_MSG_TEXT_AT = 49,
    BEACON_MSG_TEXT_SIZE = 455
};

extern BeaconManagerClass BeaconManager;
// The art LoadArt reads.
extern ShapeSet const* BeaconArt;
extern ShapeSet const* RadarBeaconArt;
