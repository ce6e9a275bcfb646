// The locomotor of tracked and wheeled vehicles: each step from one cell to the next follows a
// drawn track, turned into the step's orientation, walked point by point as speed accumulates.
// Ships (ship.h) are the same machine over their own copy of the tables.
#pragma once

#include "foundation/point.h"
#include "foundation/timer.h"
#include "locomotion/loco.h"

// One point of a drawn track: the offset from the step's head-to point and the body facing.
struct TrackType {
    Point2D Offset;
    int Facing;
};

// How a pair of facings is driven: the drawn track, its short start track, the body facing at its
// end and how the drawing is turned (the TRACK_ bits).
struct TurnTrackType {
    signed char Track;
    signed char StartTrack;
    int Facing;
    int Flag;
};

// A drawn track and its three marked points; -1 (0 for Entry) where it has none.
struct RawTrackType {
    TrackType const* Track;
    int Jump;
    int Entry;
    int Cell;
};

static_assert(sizeof(TrackType) == 12 && sizeof(TurnTrackType) == 12);

enum : int {
    TRACK_SWAP_XY = 1,
    TRACK_NEGATE_X = 2,
    TRACK_NEGATE_Y = 4,
    TRACK_TWO_STEPS = 8,
};

// The tables one locomotor class drives on.
struct TrackSetStruct {
    TurnTrackType const* Control;
    int ControlCount;
    RawTrackType const* Raw;
    int RawCount;
};

class DriveLocomotionClass : public LocomotionClass, public IPiggyback {
public:
#if TV2_EDITION_QM
    enum {CONTROL_COUNT = 72, RAW_COUNT = 15};
#else
    enum { CONTROL_COUNT = 67, RAW_COUNT = 13 };
#endif
    // The expansion's control table and its two further tracks come from its executable.
    static TurnTrackType TrackControl[CONTROL_COUNT];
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
#if TV2_EDITION_QM
    static TrackType Track14[16];
    static TrackType Track15[17];
#endif
    static RawTrackType const RawTracks[RAW_COUNT];

    DriveLocomotionClass();
    ~DriveLocomotionClass() override;

    // ---- COM ----
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The base record, then the carried flag byte and the carried locomotor; the saved track,
    // point and facings are checked against the tables.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;

    // ---- ILocomotion ----
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Coord STDMETHODCALLTYPE Head_To_Coord() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    Matrix3D STDMETHODCALLTYPE Shadow_Matrix(int* key) override;
    int STDMETHODCALLTYPE Z_Adjust() override;
    ZGradientType STDMETHODCALLTYPE Z_Gradient() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    void STDMETHODCALLTYPE Unlimbo() override;
    void STDMETHODCALLTYPE Force_Track(int track, Coord coord) override;
    void STDMETHODCALLTYPE Force_New_Slope(int slope) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    bool STDMETHODCALLTYPE Is_Moving_Here(Coord to) override;
    bool STDMETHODCALLTYPE Will_Jump_Tracks() override;
    void STDMETHODCALLTYPE Lock() override;
    void STDMETHODCALLTYPE Unlock() override;
    int STDMETHODCALLTYPE Get_Track_Number() override;
    int STDMETHODCALLTYPE Get_Track_Index() override;
    int STDMETHODCALLTYPE Get_Speed_Accum() override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    // ---- IPiggyback ----
    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override;
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override;
    bool STDMETHODCALLTYPE Is_Ok_To_End() override;
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override;
    bool STDMETHODCALLTYPE Is_Piggybacking() override;

    // ---- What a ship does differently ----
    virtual TrackSetStruct Track_Set() const;
    virtual bool Is_Ship() const;

    // ---- Plain operations ----
    // One decision of the next step; `stop` is set when the object must not be worked on further
    // this frame.
    bool Start_Of_Move(bool& stop, bool first_try, bool go_straight);
    // Advances along the track; true when the object's own processing took over.
    bool While_Moving(bool no_accumulate);
    bool Start_Driver(Coord const& coord);
    bool Stop_Driver();
    void Mark_Track(Coord const& coord, int mark);
    // The point of the entry in use turned into the world: the facing is rewritten, the Z is 0.
    Coord Smooth_Turn(Point2D const& offset, int& facing) const;
    bool Abandon_Navigation();
    Matrix3D Get_Slope_Matrix() const;
    double Get_Slope_Ratio() const;
    void Set_Slope(int slope);

    // The same turn for any entry of the tables, and the eight-way facing a track ends in.
    static Coord Transform(TurnTrackType const& entry, Point2D const& offset, Coord const& head, int& facing);
    static int End_Facing(TurnTrackType const& entry);
    // The entry for driving from facing `current` to `next`: the straight one where none joins.
    static int Choose_Entry(TrackSetStruct const& set, int current, int next);

    // ---- Fields, in the game's order ----
    int Slope;
    int PreviousSlope;
    CDTimerClass<FrameTimerClass> SlopeTimer;
    int SlopeTimerLength;
    Coord DestinationCoord;
    Coord HeadToCoord;
    int SpeedAccum;
    double SpeedFactor;
    int TrackNumber;
    int TrackIndex;
    bool IsOnStartTrack;
    // Nothing reads it.
    bool MoveEndFlag;
    bool WasRotating;
    bool IsDriving;
    bool IsCrushing;
    bool IsUnlocked;
    // One reference of its own.
    ILocomotion* Piggybacker;

    // The drawn track of the entry in use, or null; its row in `raw`.
    TrackType const* Current_Track(RawTrackType const** raw = nullptr) const;
    // The intermediate cell's point while it is still ahead, else false.
    bool Intermediate_Point(Coord& point) const;
    void Clear_Head_To();
    // A facing of the path that no table knows (a loaded path): no track, an empty path.
    void Stop_On_Bad_Facing(int facing);
    bool Give_Up();
    // Moves the object to `to`: inside its cell without lifting it, else lifted and placed.
    void Move_Object(Coord const& to, Cell const& from_cell);
    // The saved track state lies within the tables and the path's facings within theirs.
    bool Check_Loaded_Track();
};

TV2_ORIGINAL_NAME(DriveLocomotionClass, "DriveLocomotionClass");

// Registers the drive and (when its identifier is known) ship factories; the cookies revoke them.
HRESULT Register_Track_Locomotors(DWORD* drive_cookie, DWORD* ship_cookie);
