// The ship locomotor's identity and its own copy of the base edition's drive tables, which no
// executable replaces.
#include "locomotion/ship.h"

#include "locomotion/drive_tracks.h"
#include "winerror.h"

// Track_Set hands this table to the drive code together with RawTracks, whose rows point at the
// arrays of points between the two. The array lengths are written out, so a points macro with too
// many entries will not compile, while one with too few leaves zeroed entries at the end.
TurnTrackType const ShipLocomotionClass::TrackControl[CONTROL_COUNT] = {TV2_TRACK_CONTROL_BASE};
TrackType const ShipLocomotionClass::Track1[24] = TV2_TRACK1_POINTS;
TrackType const ShipLocomotionClass::Track2[32] = TV2_TRACK2_POINTS;
TrackType const ShipLocomotionClass::Track3[55] = TV2_TRACK3_POINTS;
TrackType const ShipLocomotionClass::Track4[39] = TV2_TRACK4_POINTS;
TrackType const ShipLocomotionClass::Track5[62] = TV2_TRACK5_POINTS;
TrackType const ShipLocomotionClass::Track6[57] = TV2_TRACK6_POINTS;
TrackType const ShipLocomotionClass::Track7[28] = TV2_TRACK7_POINTS;
TrackType const ShipLocomotionClass::Track8[22] = TV2_TRACK8_POINTS;
TrackType const ShipLocomotionClass::Track9[31] = TV2_TRACK9_POINTS;
TrackType const ShipLocomotionClass::Track10[28] = TV2_TRACK10_POINTS;
TrackType const ShipLocomotionClass::Track11[14] = TV2_TRACK11_POINTS;
TrackType const ShipLocomotionClass::Track12[13] = TV2_TRACK12_POINTS;
TrackType const ShipLocomotionClass::Track13[69] = TV2_TRACK13_POINTS;

// Row 0 is Track1 and row 12 is Track13, so a row put in between shifts the index of every later
// track. A missing row would be zeroed and hold a null track pointer.
RawTrackType const ShipLocomotionClass::RawTracks[RAW_COUNT] = {
    {Track1, -1, 0, -1},  {Track2, -1, 0, -1},  {Track3, 37, 12, 22}, {Track4, 26, 11, 19},
    {Track5, 45, 15, 31}, {Track6, 44, 16, 27}, {Track7, -1, 0, -1},  {Track8, -1, 0, -1},
    {Track9, -1, 0, -1},  {Track10, -1, 0, -1}, {Track11, -1, 0, -1}, {Track12, -1, 0, -1},
    {Track13, -1, 0, -1},
};

HRESULT ShipLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Ship;
    return S_OK;
}

// The set only points at the static tables, so the caller owns nothing and frees nothing.
TrackSetStruct ShipLocomotionClass::Track_Set() const {
    return {TrackControl, CONTROL_COUNT, RawTracks, RAW_COUNT};
}

bool ShipLocomotionClass::Is_Ship() const {
    return true;
}
