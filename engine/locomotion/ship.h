// The locomotor of naval units: the drive locomotor over its own copy of the base tables, with
// wakes every eight frames, the type's stored speed for braking and the base crushing rules.
#pragma once

#include "locomotion/drive.h"

class ShipLocomotionClass final : public DriveLocomotionClass {
public:
    enum { CONTROL_COUNT = 67, RAW_COUNT = 13 };
    static TurnTrackType const TrackControl[CONTROL_COUNT];
    static TrackType const Track1[24];
    static TrackType const Track2[32];
    static TrackType const Track3[55];
    static TrackType const Track4[39];
    static TrackType const Track5[62];
    static TrackType const Track6[57];
    static TrackType const Track7[28];
    static TrackType const Track8[22];
    static TrackType const Track9[31];
    static TrackType const Track10[28];
    static TrackType const Track11[14];
    static TrackType const Track12[13];
    static TrackType const Track13[69];
    static RawTrackType const RawTracks[RAW_COUNT];

    // The executable's identifier, null until it is read (or a test gives one).
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    TrackSetStruct Track_Set() const override;
    bool Is_Ship() const override;
};

TV2_ORIGINAL_NAME(ShipLocomotionClass, "ShipLocomotionClass");
