// The drive locomotor: the track tables and their turning into the world, the decision of each
// step (blockers, gates, crushing, speed on the land and slopes), the motion along a track by
// speed accumulated in sevenths of a point, jumps between turn tracks, slopes for drawing,
// piggybacking and the saved record. The ship locomotor reuses all of it over its own tables.
#include "locomotion/drive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "com/com.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/drive_tracks.h"
#include "locomotion/ship.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objbase.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/savemap.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"

// Start_Of_Move and the jump in While_Moving form numbers 0 to 63 here as facing of the step x 8 +
// facing after it, so going 2 and then 3 is entry 19. A Track of 0 marks a pair of facings with no
// turn, and the callers then fall back to the straight entry, facing x 9. Force_Track can name an
// entry beyond those 64.
TurnTrackType DriveLocomotionClass::TrackControl[CONTROL_COUNT] = {TV2_TRACK_CONTROL_BASE};
// The points are offsets from the head-to point, which Transform turns and adds to it. A track has
// no stored length: it runs to the first (0, 0) after index 0, so an array without that closing
// point would send the load check and the stepping loop past its end.
TrackType const DriveLocomotionClass::Track1[24] = TV2_TRACK1_POINTS;
TrackType const DriveLocomotionClass::Track2[32] = TV2_TRACK2_POINTS;
TrackType const DriveLocomotionClass::Track3[55] = TV2_TRACK3_POINTS;
TrackType const DriveLocomotionClass::Track4[39] = TV2_TRACK4_POINTS;
TrackType const DriveLocomotionClass::Track5[62] = TV2_TRACK5_POINTS;
TrackType const DriveLocomotionClass::Track6[57] = TV2_TRACK6_POINTS;
TrackType const DriveLocomotionClass::Track7[28] = TV2_TRACK7_POINTS;
TrackType const DriveLocomotionClass::Track8[22] = TV2_TRACK8_POINTS;
TrackType const DriveLocomotionClass::Track9[31] = TV2_TRACK9_POINTS;
TrackType const DriveLocomotionClass::Track10[28] = TV2_TRACK10_POINTS;
TrackType const DriveLocomotionClass::Track11[14] = TV2_TRACK11_POINTS;
TrackType const DriveLocomotionClass::Track12[13] = TV2_TRACK12_POINTS;
TrackType const DriveLocomotionClass::Track13[69] = TV2_TRACK13_POINTS;
#if TV2_EDITION_QM
// UNKNOWN until the executable is read: one straight run each.
TrackType DriveLocomotionClass::Track14[16] = {{{0, 240}, 0}, {{0, 224}, 0}, {{0, 208}, 0}, {{0, 192}, 0},
                                               {{0, 176}, 0}, {{0, 160}, 0}, {{0, 144}, 0}, {{0, 128}, 0},
                                               {{0, 112}, 0}, {{0, 96}, 0},  {{0, 80}, 0},  {{0, 64}, 0},
                                               {{0, 48}, 0},  {{0, 32}, 0},  {{0, 16}, 0},  {{0, 0}, 0}};
// Sixteen steps of 15 bring the offset from 240 down to 0, and the seventeenth point, the closing
// (0, 0), is what ends the run.
TrackType DriveLocomotionClass::Track15[17] = {
    {{0, 240}, 0}, {{0, 225}, 0}, {{0, 210}, 0}, {{0, 195}, 0}, {{0, 180}, 0}, {{0, 165}, 0},
    {{0, 150}, 0}, {{0, 135}, 0}, {{0, 120}, 0}, {{0, 105}, 0}, {{0, 90}, 0},  {{0, 75}, 0},
    {{0, 60}, 0},  {{0, 45}, 0},  {{0, 30}, 0},  {{0, 15}, 0},  {{0, 0}, 0}};
// The sizes are bytes at 12 a record: the 16 points of Track14 make 192 and the 17 of Track15 make
// 204, so a track that changes length takes its number here along.
TV2_ORIGINAL_GLOBAL(DriveLocomotionClass::TrackControl, 12 * DriveLocomotionClass::CONTROL_COUNT, 0)
TV2_ORIGINAL_GLOBAL(DriveLocomotionClass::Track14, 192, 0)
TV2_ORIGINAL_GLOBAL(DriveLocomotionClass::Track15, 204, 0)
#endif

RawTrackType const DriveLocomotionClass::RawTracks[RAW_COUNT] = {
    {Track1, -1, 0, -1},  {Track2, -1, 0, -1},  {Track3, 37, 12, 22}, {Track4, 26, 11, 19},
    {Track5, 45, 15, 31}, {Track6, 44, 16, 27}, {Track7, -1, 0, -1},  {Track8, -1, 0, -1},
    {Track9, -1, 0, -1},  {Track10, -1, 0, -1}, {Track11, -1, 0, -1}, {Track12, -1, 0, -1},
    {Track13, -1, 0, -1},
#if TV2_EDITION_QM
    {Track14, -1, 0, -1}, {Track15, -1, 0, -1},
#endif
};

namespace drive_loco {

// COORD_NONE stands for no point in both DestinationCoord and HeadToCoord. The two are cleared
// separately: a vehicle told to stop has no destination but still a head-to point until its track
// ends.
bool Is_Set(Coord const& coord) {
    return coord != COORD_NONE;
}

// The step geometry is the walk's: cells, and distances truncated from the table root.
using walkstep::Planar_Distance;

bool Same_Cell(Coord const& a, Coord const& b) {
    return Cell_Of(a) == Cell_Of(b);
}

// Per component, the truncated from x (1 - t) + to x t in single precision.
int Lerp(int from, int to, float t) {
    // The cast truncates toward zero. From 100 to 115 with t = 3/7 the sum is about 106.4 and the
    // result 106.
    return int(float(from) * (1.0f - t) + float(to) * t);
}

// A value that passes can index AdjacentPoint and form a control entry. FACING_NONE and the tube
// step do not pass, so the callers deal with those two on their own.
bool Is_Facing(int facing) {
    return facing >= 0 && facing < 8;
}

FacingType Path_Facing(FootClass const* object, int index) {
    return object->Path[index];
}

// The path drops `count` leading facings; the freed places end it.
void Drop_Path(FootClass* object, int count) {
    // The copy runs from front to back so that a place is read before it is overwritten. Dropping
    // 2 from 2, 3, 4, -1 leaves 4, -1, -1, -1.
    for (int i = 0; i < FootClass::PATH_LENGTH; ++i) {
        int const from = i + count;
        object->Path[i] = from < FootClass::PATH_LENGTH ? object->Path[from] : FACING_NONE;
    }
}

// Null goes in and comes out as null, as does an object that is no unit, so the train code can
// test the one pointer.
UnitClass* As_Unit(FootClass* object) {
    return object != nullptr && object->Fetch_RTTI() == RTTI_UNIT ? dynamic_cast<UnitClass*>(object)
                                                                  : nullptr;
}

bool Gone(FootClass const* object) {
    return !object->IsAlive;
}

void Scold(FootClass* object) {
    // No foot object keeps a scold flag in its record, so no move is scolded.
    (void)object;
}

bool Crush_Overlay(CellClass const& cell, TechnoTypeClass const* type) {
    if (cell.OverlayTypeIndex < 0 || cell.OverlayTypeIndex >= OverlayTypes.Count()) return false;
    OverlayTypeClass const* overlay = OverlayTypes[cell.OverlayTypeIndex];
    if (overlay == nullptr) return false;
    if (overlay->Crushable) return true;
#if TV2_EDITION_QM
    // A wall that is not marked crushable still counts for a mover of this zone. Without a type
    // only the overlay's own Crushable decides.
    if (overlay->IsWall && type != nullptr && type->MovementZone == MZONE_TWELVE) return true;
#else
    (void)type;
#endif
    return false;
}

bool Has_Overlay(CellClass const& cell) {
    return cell.OverlayTypeIndex != -1;
}

} // namespace drive_loco

using namespace drive_loco;

// The vehicle starts at rest: track -1 and no driving is what Process takes as not on a track, and
// a SlopeTimerLength of 0 makes Get_Slope_Ratio answer 1.0, a finished transition. IsUnlocked
// begins true, so Is_Ok_To_End is not held back until Lock is called.
DriveLocomotionClass::DriveLocomotionClass()
    : Slope(0), PreviousSlope(0), SlopeTimer(0), SlopeTimerLength(0), DestinationCoord(COORD_NONE),
      HeadToCoord(COORD_NONE), SpeedAccum(0), SpeedFactor(0.0), TrackNumber(-1), TrackIndex(-1),
      IsOnStartTrack(false), MoveEndFlag(false), WasRotating(false), IsDriving(false), IsCrushing(false),
      IsUnlocked(true), Piggybacker(nullptr) {}

// The carried locomotor holds one reference of ours, taken by Begin_Piggyback or handed over by
// Load. End_Piggyback clears the pointer when it passes that reference on, so it is not released a
// second time here.
DriveLocomotionClass::~DriveLocomotionClass() {
    if (Piggybacker != nullptr) {
        Piggybacker->Release();
        Piggybacker = nullptr;
    }
}

// Fetch_Object_Size answers the same 136, so a new field has to change both numbers. Builds with
// pointers of another size skip the check.
static_assert(sizeof(void*) != 8 || sizeof(DriveLocomotionClass) == 136);

// ---- Tables ----

TrackSetStruct DriveLocomotionClass::Track_Set() const {
    // The lengths travel with the tables, so that the range checks on track numbers hold for
    // whichever set is in use.
    return {TrackControl, CONTROL_COUNT, RawTracks, RAW_COUNT};
}

// The answer picks the wake every 10 frames instead of 8, the object's own Get_Max_Speed as the
// top speed for braking, and the land rules for crushing vehicles and walls.
bool DriveLocomotionClass::Is_Ship() const {
    return false;
}

// Turns a table offset and its facing, in 256ths of a circle, into the world, so that a few stored
// tracks serve many directions. With swap and negate X, offset (0, 240) and facing 0 around head
// (1000, 1000) give (760, 1000) and facing 64. Z comes back as 0 and is the caller's to fill in;
// `facing` is read and overwritten.
Coord DriveLocomotionClass::Transform(TurnTrackType const& entry, Point2D const& offset, Coord const& head,
                                      int& facing) {
    int x = offset.X;
    int y = offset.Y;
    int f = facing;
    // The swap has to come before the negations, which work on the swapped axes and on the facing
    // it leaves. Facing 0 with swap and negate X becomes 192 and then 64; the other order would
    // end at 192.
    if (entry.Flag & TRACK_SWAP_XY) {
        int const t = x;
        x = y;
        y = t;
        f = (192 - f) & 255;
    }
    if (entry.Flag & TRACK_NEGATE_X) {
        x = -x;
        f = (-f) & 255;
    }
    if (entry.Flag & TRACK_NEGATE_Y) {
        y = -y;
        f = (128 - f) & 255;
    }
    facing = f;
    return Coord(head.X + x, head.Y + y, 0);
}

int DriveLocomotionClass::End_Facing(TurnTrackType const& entry) {
    // Rounds 256ths of a circle to the nearest of the eight facings: 64 gives 5 >> 1 = 2, 47 gives
    // 3 >> 1 = 1, and 240 gives 16 >> 1 = 8, which the mask wraps to 0.
    return ((entry.Facing / 16 + 1) >> 1) & 7;
}

// Both facings must be 0 to 7, as nothing is checked here. For 2 followed by 6 the entry is 22,
// and when that has no track the answer is 18, straight on in facing 2. Start_Of_Move makes the
// same choice for itself.
int DriveLocomotionClass::Choose_Entry(TrackSetStruct const& set, int current, int next) {
    int const entry = current * 8 + next;
    if (set.Control[entry].Track == 0) return current * 9;
    return entry;
}

Coord DriveLocomotionClass::Smooth_Turn(Point2D const& offset, int& facing) const {
    TrackSetStruct const set = Track_Set();
    // With no valid track there is nothing to turn by: the answer is the head-to point on height
    // 0, and `facing` stays as it came in.
    if (TrackNumber < 0 || TrackNumber >= set.ControlCount) return Coord(HeadToCoord.X, HeadToCoord.Y, 0);
    return Transform(set.Control[TrackNumber], offset, HeadToCoord, facing);
}

TrackType const* DriveLocomotionClass::Current_Track(RawTrackType const** raw) const {
    TrackSetStruct const set = Track_Set();
    if (TrackNumber < 0 || TrackNumber >= set.ControlCount) return nullptr;
    TurnTrackType const& entry = set.Control[TrackNumber];
    // A control entry names two tracks, and IsOnStartTrack picks between them. Track numbers count
    // from 1, with 0 for none, hence the - 1 on the raw table below. `raw` is written only when a
    // track is found.
    int const track = IsOnStartTrack ? entry.StartTrack : entry.Track;
    if (track < 1 || track > set.RawCount) return nullptr;
    if (raw != nullptr) *raw = &set.Raw[track - 1];
    return set.Raw[track - 1].Track;
}

// Finds the cell a longer track passes through on its way to the head-to point, which the vehicle
// must hold as well. On false, `point` is left as it was.
bool DriveLocomotionClass::Intermediate_Point(Coord& point) const {
    if (IsOnStartTrack || TrackNumber == -1) return false;
    TrackSetStruct const set = Track_Set();
    if (TrackNumber < 0 || TrackNumber >= set.ControlCount) return false;
    TurnTrackType const& entry = set.Control[TrackNumber];
    if (entry.Track < 1 || entry.Track > set.RawCount) return false;
    RawTrackType const& raw = set.Raw[entry.Track - 1];
    // Raw Cell is the index of the point in that middle cell, or -1 for a track without one. Once
    // TrackIndex gets there the cell no longer counts as lying ahead, so Mark_Track stops touching
    // it and While_Moving clears its bit itself.
    if (raw.Cell < 0 || TrackIndex >= raw.Cell) return false;
    int facing = raw.Track[raw.Cell].Facing;
    point = Transform(entry, raw.Track[raw.Cell].Offset, HeadToCoord, facing);
    point.Z = DrivenObject != nullptr ? DrivenObject->Get_Height() : 0;
    return true;
}

// ---- COM ----

HRESULT DriveLocomotionClass::QueryInterface(REFIID iid, void** out) {
    return Query_Piggyback(this, iid, out);
}

ULONG DriveLocomotionClass::AddRef() {
    return LocomotionClass::AddRef();
}

ULONG DriveLocomotionClass::Release() {
    return LocomotionClass::Release();
}

HRESULT DriveLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Drive;
    return S_OK;
}

namespace drive_loco {

// Far beyond any map, and far enough from the limits that a track's offsets cannot overflow.
bool Coord_In_Range(Coord const& coord) {
    int constexpr limit = 1 << 24;
    return std::abs(coord.X) < limit && std::abs(coord.Y) < limit && std::abs(coord.Z) < limit;
}

} // namespace drive_loco

// These values index the track tables and bound the stepping loop, so Load tests them before the
// vehicle can drive. A bad one leaves it standing with no track, no head-to point and an empty
// path. The destination survives unless a coordinate is out of range, so a new path can still be
// sought. True means the record was accepted as it is.
bool DriveLocomotionClass::Check_Loaded_Track() {
    TrackSetStruct const set = Track_Set();
    bool bad = TrackNumber < -1 || TrackNumber >= set.ControlCount;
    if (!bad && TrackNumber >= 0) {
        TrackType const* track = Current_Track();
        if (track == nullptr) {
            // An entry without points goes with either resting index: -1 is the constructor's and
            // 0 is what a finished track leaves.
            bad = TrackIndex != 0 && TrackIndex != -1;
        } else {
            // The points run to the first (0, 0) after the first.
            int count = 1;
            while (track[count].Offset.X != 0 || track[count].Offset.Y != 0) ++count;
            // The index of the closing (0, 0) is itself valid, since a vehicle can be saved just
            // before the step that ends its track. With the closing point at index 15, 0 to 15
            // pass and 16 does not.
            bad = TrackIndex < 0 || TrackIndex > count;
        }
    }
    if (DrivenObject != nullptr) {
        for (FacingType const facing : DrivenObject->Path) {
            // The path may hold the end mark -1, the eight facings and the tube step; a value
            // outside would later be used as an index.
            if (facing < -1 || facing > FootClass::PATH_TUBE) bad = true;
        }
    }
    // An accumulator is a few points' worth at most; more would walk the track for ever.
    if (SpeedAccum < -256 || SpeedAccum > 256) bad = true;
    if (!Coord_In_Range(HeadToCoord) || !Coord_In_Range(DestinationCoord)) {
        DestinationCoord = COORD_NONE;
        bad = true;
    }
    // A cell keeps its slope in a byte.
    if (Slope < 0 || Slope > 255 || PreviousSlope < 0 || PreviousSlope > 255) {
        Slope = 0;
        PreviousSlope = 0;
        SlopeTimerLength = 0;
        bad = true;
    }
    if (!bad) return true;
    std::fprintf(stderr, "drive: a saved record names track %d point %d outside its tables; it stops\n",
                 TrackNumber, TrackIndex);
    TrackNumber = -1;
    TrackIndex = 0;
    SpeedAccum = 0;
    IsDriving = false;
    HeadToCoord = COORD_NONE;
    if (DrivenObject != nullptr) DrivenObject->Path[0] = FACING_NONE;
    return false;
}

// Reads in the order Save writes: the base record, one flag byte, and the carried locomotor when
// the flag is 1. The track is checked before the flag is read, so a record with a bad track still
// leaves the stream in step for what follows.
HRESULT DriveLocomotionClass::Load(IStream* stream) {
    HRESULT result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    // The carried locomotor and the slope timer's clock are not the image's.
    Piggybacker = nullptr;
    SlopeTimer.Timer = FrameTimerClass();
    Check_Loaded_Track();
    unsigned char flag = 0;
    ULONG got = 0;
    HRESULT const read = tv2port::typed_read(stream, &flag, 1, &got);
    if (FAILED(read)) return read;
    // A stream can report success and still deliver fewer bytes than asked for, so the count is
    // tested as well as the result.
    if (got != 1) return STG_E_READFAULT;
    // Save writes 0 or 1. Another value means the stream is out of step, and going on would read
    // the next bytes as a locomotor.
    if (flag > 1) {
        std::fprintf(stderr, "drive: a saved record's carried flag is %u\n", unsigned(flag));
        return E_FAIL;
    }
    if (flag != 1) return result;
    ILocomotion* carried = nullptr;
    result = OleLoadFromStream(stream, IID_ILocomotion, reinterpret_cast<void**>(&carried));
    // The loaded object arrives with a reference already counted for us, so there is no AddRef;
    // the destructor or End_Piggyback disposes of it.
    if (SUCCEEDED(result)) Piggybacker = carried;
    return result;
}

HRESULT DriveLocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = LocomotionClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    unsigned char const flag = Piggybacker != nullptr ? 1 : 0;
    HRESULT const wrote = tv2port::typed_write(stream, &flag, 1, nullptr);
    if (Piggybacker == nullptr) return result;
    if (FAILED(wrote)) return wrote;
    IPersistStream* persist = nullptr;
    // QueryInterface counts a reference of its own, which is released after the save whether that
    // succeeded or not.
    if (FAILED(Piggybacker->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) ||
        persist == nullptr)
        return E_FAIL;
    // This writes the class id ahead of the object's data, which lets OleLoadFromStream in Load
    // create a locomotor of the right class.
    HRESULT const saved = OleSaveToStream(persist, stream);
    persist->Release();
    return saved;
}

// ---- Plain answers ----

bool DriveLocomotionClass::Is_Moving() {
    // A destination alone counts as moving, even while the vehicle stands waiting for a path or a
    // gate. Without one it moves as long as the head-to point lies off its centre; height is left
    // out of that comparison.
    if (Is_Set(DestinationCoord)) return true;
    if (!Is_Set(HeadToCoord)) return false;
    if (DrivenObject == nullptr) return true;
    Coord const at = DrivenObject->Center_Coord();
    return HeadToCoord.X != at.X || HeadToCoord.Y != at.Y;
}

bool DriveLocomotionClass::Is_Moving_Now() {
    // Stricter than Is_Moving: the body is turning, or there is a head-to point and a speed above
    // 0. Process uses it for the wake, so a vehicle that is waiting leaves none.
    if (DrivenObject != nullptr && DrivenObject->PrimaryFacing.Is_Rotating()) return true;
    if (!Is_Moving() || !Is_Set(HeadToCoord)) return false;
    return DrivenObject != nullptr && DrivenObject->Current_Speed() > 0;
}

Coord DriveLocomotionClass::Destination() {
    return DestinationCoord;
}

Coord DriveLocomotionClass::Head_To_Coord() {
    // Between tracks the vehicle's own centre stands in, so a standing vehicle answers with the
    // place it occupies. Is_Moving_Here builds on that.
    if (Is_Set(HeadToCoord)) return HeadToCoord;
    return DrivenObject != nullptr ? DrivenObject->Center_Coord() : COORD_NONE;
}

void DriveLocomotionClass::Move_To(Coord to) {
    FootClass* const object = DrivenObject;
    // An order that comes in one of these states is dropped, not kept for later, and the earlier
    // destination stays.
    if (object != nullptr && (object->IsUnderEMP() || object->IsParalyzed() || object->IsBeingWarpedOut() ||
                              object->IsWarpingIn()))
        return;
    DestinationCoord = to;
    // A point in a bridge cell is raised by BRIDGE_LEPTON_HEIGHT on top of the Z it came with.
    // COORD_NONE is stored as it is, without a look at the map, and so cancels the destination.
    if (Is_Set(to) && Map[to].Is_Bridge_Here()) DestinationCoord.Z += BRIDGE_LEPTON_HEIGHT;
}

void DriveLocomotionClass::Stop_Moving() {
    FootClass* const object = DrivenObject;
    TechnoTypeClass const* const type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    UnitClass* const unit = As_Unit(object);
    // The head of a train hands the stop to its wagons through their own locomotors; a follower
    // does not pass it on.
    if (Is_Set(HeadToCoord) && type != nullptr && type->IsTrain && unit != nullptr && !unit->IsFollower) {
        // A train is at most every vehicle long: a chain of followers that comes back to the head,
        // or loops further down, ends there.
        int wagons = 0;
        for (UnitClass* wagon = unit->Follower; wagon != nullptr && wagons < Units.Count();
             wagon = wagon->Follower, wagons++) {
            if (wagon->Locomotor) wagon->Locomotor->Stop_Moving();
            if (wagon->Follower == wagon || wagon->Follower == unit) break;
        }
    }
    // HeadToCoord and the track are left alone, so the vehicle rolls on to the end of its track
    // instead of stopping between cells. The cap of 0.3 is also the floor that braking in
    // While_Moving keeps.
    if (SpeedFactor > 0.30000001192092896) SpeedFactor = 0.30000001192092896;
    DestinationCoord = COORD_NONE;
}

void DriveLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set_Desired(dir);
}

void DriveLocomotionClass::Unlimbo() {
    if (DrivenObject != nullptr) Force_New_Slope(DrivenObject->Get_Cell_Ptr()->SlopeIndex);
}

// Places the vehicle on a slope with no transition: both slopes are equal and the timer is at 0,
// so the ratio comes out as 1.0. Unlimbo needs this, as the slope known from before belongs to
// another place.
void DriveLocomotionClass::Force_New_Slope(int slope) {
    Slope = slope;
    PreviousSlope = slope;
    SlopeTimer = 0;
}

void DriveLocomotionClass::Set_Slope(int slope) {
    // Process calls this on each run, so an unchanged slope must not restart the timer. A change
    // blends over three frames, with ratios 0, 1/3, 2/3 and then 1.
    if (slope == Slope) return;
    PreviousSlope = Slope;
    Slope = slope;
    SlopeTimer = 3;
    SlopeTimerLength = 3;
}

double DriveLocomotionClass::Get_Slope_Ratio() const {
    // Guards the division: the length is 0 until the first change of slope.
    if (SlopeTimerLength == 0) return 1.0;
    return (double(SlopeTimerLength) - double(SlopeTimer.Value())) / double(SlopeTimerLength);
}

Matrix3D DriveLocomotionClass::Get_Slope_Matrix() const {
    if (SlopeTimerLength != 0) {
        double const ratio = Get_Slope_Ratio();
        if (ratio < 1.0) return ::Get_Slope_Transition_Matrix(PreviousSlope, Slope, ratio);
    }
    if (Slope != 0) return ::Get_Slope_Matrix(Slope);
    Matrix3D identity;
    identity.Make_Identity();
    return identity;
}

Matrix3D DriveLocomotionClass::Draw_Matrix(int* key) {
    float const r = float(Get_Slope_Ratio());
    float const p = DrivenObject != nullptr ? DrivenObject->RockAngleForwards : 0.0f;
    float const q = DrivenObject != nullptr ? DrivenObject->RockAngleSideways : 0.0f;
    // The cheap case: the slope has settled and the body rocks by less than 0.005 either way, so
    // the slope matrix and the base matrix are enough.
    if (r == 1.0f && std::abs(p) < 0.005f && std::abs(q) < 0.005f) {
        // The slope takes the low six bits of the key: key 5 on slope 3 becomes 323. It has to
        // stay below 64, or two poses would share a key. A key of -1 stays -1.
        if (key != nullptr && *key != -1) *key = int(unsigned(*key) * 64u + unsigned(Slope));
        return Get_Slope_Matrix() * LocomotionClass::Draw_Matrix(key);
    }
    TechnoTypeClass const* const type = DrivenObject != nullptr ? DrivenObject->Techno_Type_Class() : nullptr;
    float const l = type != nullptr ? float(type->VoxelHalfSizeY) : 0.0f;
    float const w = type != nullptr ? float(type->VoxelHalfSizeX) : 0.0f;
    // Tilting about the centre pushes one edge down by the sine of the angle times the half size,
    // and the body is raised by as much. With p = 0, sin(q) = 0.5 and w = 41 that is 20.5, cut to
    // 20.
    int const lift = int(std::abs(float(fastmath::sin(p))) * l + std::abs(float(fastmath::sin(q))) * w);
    // A tilted body covers less ground, by the half size less its cosine share. With w = 41 and
    // cos(q) near 0.866 that is 41 - 35 = 6. The sign follows the direction of the tilt, so that
    // the body shifts toward the edge it turns on.
    float a = w - float(int(float(fastmath::cos(q)) * w));
    if (q < 0) a = -a;
    float b = l - float(int(float(fastmath::cos(p)) * l));
    if (p > 0) b = -b;
    Matrix3D lifted;
    lifted.Make_Identity();
    lifted.Translate_Z(float(lift));
    Matrix3D tilt;
    tilt.Make_Identity();
    tilt.Translate_X(a);
    tilt.Translate_Y(b);
    tilt.Rotate_X(p);
    tilt.Rotate_Y(q);
    // Rocking angles vary freely and do not fit into the key, so -1 marks the pose as having none.
    // It is set before the base matrix is asked for, which gets the same key.
    if (key != nullptr) *key = -1;
    return (lifted * Get_Slope_Matrix()) * LocomotionClass::Draw_Matrix(key) * tilt;
}

Matrix3D DriveLocomotionClass::Shadow_Matrix(int* key) {
    float const r = float(Get_Slope_Ratio());
    float const p = DrivenObject != nullptr ? DrivenObject->RockAngleForwards : 0.0f;
    float const q = DrivenObject != nullptr ? DrivenObject->RockAngleSideways : 0.0f;
    // Applies the limits of Draw_Matrix, so body and shadow lose their key in the same frames. The
    // shadow's matrix itself takes no slope or rocking from here.
    if (key != nullptr && (r != 1.0f || std::abs(p) >= 0.005f || std::abs(q) >= 0.005f)) *key = -1;
    return LocomotionClass::Shadow_Matrix(key);
}

int DriveLocomotionClass::Z_Adjust() {
    return 0;
}

ZGradientType DriveLocomotionClass::Z_Gradient() {
    return LocomotionClass::Z_Gradient();
}

LayerType DriveLocomotionClass::In_Which_Layer() {
    return LAYER_GROUND;
}

void DriveLocomotionClass::Lock() {
    // While this is false Is_Ok_To_End refuses, which keeps the carried locomotor from being taken
    // back.
    IsUnlocked = false;
}

void DriveLocomotionClass::Unlock() {
    IsUnlocked = true;
}

int DriveLocomotionClass::Get_Track_Number() {
    return TrackNumber;
}

int DriveLocomotionClass::Get_Track_Index() {
    return TrackIndex;
}

int DriveLocomotionClass::Get_Speed_Accum() {
    return SpeedAccum;
}

int DriveLocomotionClass::Fetch_Object_Size() const {
    return 136;
}

// ---- Piggybacking ----

HRESULT DriveLocomotionClass::Begin_Piggyback(ILocomotion* carried) {
    // One locomotor can be carried at a time; a second is refused with E_FAIL and the first stays.
    // The AddRef makes the reference ours.
    if (carried == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) return E_FAIL;
    Piggybacker = carried;
    carried->AddRef();
    return S_OK;
}

HRESULT DriveLocomotionClass::End_Piggyback(ILocomotion** out) {
    if (out == nullptr) return E_POINTER;
    // S_FALSE passes a SUCCEEDED test although `out` was not written, so a caller has to compare
    // with S_OK. On S_OK our reference goes to the caller, which is why there is no Release.
    if (Piggybacker == nullptr) return S_FALSE;
    *out = Piggybacker;
    Piggybacker = nullptr;
    return S_OK;
}

bool DriveLocomotionClass::Is_Ok_To_End() {
    // The carried locomotor can take over again only from a vehicle that has come to rest,
    // actually carries one and is not locked.
    if (Is_Moving() || Piggybacker == nullptr || !IsUnlocked) return false;
#if TV2_EDITION_QM
    if (DrivenObject != nullptr && DrivenObject->LocomotorImbued) return false;
#endif
    return true;
}

HRESULT DriveLocomotionClass::Piggyback_CLSID(GUID* out) {
    if (out == nullptr) return E_POINTER;
    IPersist* persist = nullptr;
    // Names the class of the carried locomotor or, with none, this one's own. The step through
    // ILocomotion says which IUnknown base is meant.
    IUnknown* const from = Piggybacker != nullptr ? static_cast<IUnknown*>(Piggybacker)
                                                  : static_cast<IUnknown*>(static_cast<ILocomotion*>(this));
    if (FAILED(from->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist))) || persist == nullptr)
        return E_FAIL;
    HRESULT const result = persist->GetClassID(out);
    persist->Release();
    return result;
}

bool DriveLocomotionClass::Is_Piggybacking() {
    return Piggybacker != nullptr;
}

// ---- Occupation ----

void DriveLocomotionClass::Mark_Track(Coord const& coord, int mark) {
    if (!Is_Set(coord) || DrivenObject == nullptr) return;
    if (mark != MARK_UP && mark != MARK_DOWN && mark != 3) return;
    Coord middle;
    bool const used = Intermediate_Point(middle);
    if (mark == MARK_UP) {
        if (used) DrivenObject->Clear_Occupy_Bit(middle);
        DrivenObject->Clear_Occupy_Bit(coord);
    } else {
        if (used) DrivenObject->Set_Occupy_Bit(middle);
        DrivenObject->Set_Occupy_Bit(coord);
    }
}

void DriveLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    if (Is_Set(HeadToCoord)) Mark_Track(HeadToCoord, mark);
}

bool DriveLocomotionClass::Is_Moving_Here(Coord to) {
    Coord const head = Head_To_Coord();
    if (!Is_Set(head)) return false;
    Coord middle;
    // The middle cell counts too, at the vehicle's own height. A difference of more than one level
    // means the other layer, so a vehicle on a bridge is not taken for one driving beneath it.
    if (Intermediate_Point(middle) && Same_Cell(middle, to) && DrivenObject != nullptr &&
        std::abs(DrivenObject->Get_Height() - to.Z) <= LEVEL_LEPTON_H)
        return true;
    return Same_Cell(head, to) && std::abs(head.Z - to.Z) <= LEVEL_LEPTON_H;
}

// Tells ahead of the step whether the vehicle stands at the point where While_Moving may change to
// another track. The path must turn away from the facing this track ends in, and a track for that
// turn must exist.
bool DriveLocomotionClass::Will_Jump_Tracks() {
    if (DrivenObject == nullptr) return false;
    int const u = DrivenObject->Path[0];
    if (!Is_Facing(u)) return false;
    TrackSetStruct const set = Track_Set();
    if (TrackNumber < 0 || TrackNumber >= set.ControlCount) return false;
    TurnTrackType const& entry = set.Control[TrackNumber];
    int const end = End_Facing(entry);
    if (u == end) return false;
    RawTrackType const* raw = nullptr;
    if (Current_Track(&raw) == nullptr) return false;
    // A jump is possible at exactly one point of a track. Index 0 is ruled out, as the stepping
    // also wants a point after the first.
    if (raw->Jump != TrackIndex || TrackIndex == 0) return false;
    int const next = set.Control[end * 8 + u].Track;
    return next >= 3 && next <= 6;
}

// ---- Driving ----

bool DriveLocomotionClass::Stop_Driver() {
    if (!Is_Set(HeadToCoord)) return false;
    HeadToCoord = COORD_NONE;
    IsDriving = false;
    return true;
}

// Needs a driven object, and TrackNumber and TrackIndex already set to the new track, because
// Mark_Track works out the middle cell from them. On false no cell has been claimed.
bool DriveLocomotionClass::Start_Driver(Coord const& coord) {
    Stop_Driver();
    if (!Is_Set(coord)) return false;
    HeadToCoord = coord;
    IsDriving = true;
    FootClass* const object = DrivenObject;
    // The goodie check can end the vehicle's life or put it in limbo, so it runs before the cells
    // are claimed and the object's state is read after it.
    if (Map[coord].Goodie_Check(object) && !object->IsInLimbo) {
        Mark_Track(coord, MARK_DOWN);
        return true;
    }
    if (object->IsAlive) Stop_Driver();
    return false;
}

void DriveLocomotionClass::Stop_On_Bad_Facing(int facing) {
    std::fprintf(stderr, "drive: a path facing %d lies outside the facings; the vehicle stops\n", facing);
    // The order matters: the marks are found through HeadToCoord and TrackNumber, so freeing the
    // cells after either was cleared would leave their bits set.
    Mark_All_Occupation_Bits(MARK_UP);
    Clear_Head_To();
    TrackNumber = -1;
    SpeedAccum = 0;
    if (DrivenObject != nullptr) DrivenObject->Path[0] = FACING_NONE;
}

void DriveLocomotionClass::Clear_Head_To() {
    if (!Is_Set(HeadToCoord)) return;
    HeadToCoord = COORD_NONE;
    IsDriving = false;
}

bool DriveLocomotionClass::Give_Up() {
    Clear_Head_To();
    return Abandon_Navigation();
}

// With nothing queued the destination is dropped and the answer is false. With more to visit the
// current motion is aborted and idle mode decides; Start_Of_Move and Process leave at once when
// that answers true.
bool DriveLocomotionClass::Abandon_Navigation() {
    FootClass* const object = DrivenObject;
    if (object->NavigationQueue.Count() == 0) {
        object->Assign_Destination(nullptr, true);
        return false;
    }
    object->AbortMotion();
    return object->Enter_Idle_Mode(false, true);
}

// Puts the vehicle on a named track at full speed, without a path or an entry test. The number is
// set first because Start_Driver marks the cells of that track. With COORD_NONE just the number
// and the index change.
void DriveLocomotionClass::Force_Track(int track, Coord coord) {
    TrackNumber = track;
    TrackIndex = 0;
    if (Is_Set(coord) && Start_Driver(coord)) {
        DestinationCoord = coord;
        SpeedFactor = 1.0;
    }
}

namespace drive_loco {

// The blocker test of a friendly object in the cell in front: it makes way, unless the goal is
// close enough to stop here; true (with `result`) when the move was given up.
bool Test_Blocker(DriveLocomotionClass& loco, FootClass* object, Cell const& where, bool& result) {
    CellClass& cell = Map[where];
    // More than two levels above the cell's ground means the vehicle is on the bridge layer, so
    // the blocker is looked for up there.
    bool const upper = Map.Get_Height_GL(cell.Center_Coord()) + 2 * LEVEL_LEPTON_H < object->Location.Z;
    TechnoClass* const blocker = cell.Cell_Techno(Point2D{0, 0}, upper);
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    // False means go on with the move. Blockers that are not allied are left to the other rules,
    // and a train does not ask anyone to make way.
    if (blocker == nullptr || object->House == nullptr || !object->House->Is_Ally(blocker) ||
        (type != nullptr && type->IsTrain))
        return false;
    int const close = Rule != nullptr ? Rule->CloseEnough : 0;
    // Near enough to the goal the vehicle settles for where it is instead of pushing friends
    // about. It must have no links, be within two levels of the goal's height and not stand in a
    // tunnel cell.
    if (Planar_Distance(object->Location, loco.DestinationCoord) < close && !object->HasAnyLink() &&
        std::abs(loco.DestinationCoord.Z - object->Location.Z) < 2 * LEVEL_LEPTON_H &&
        object->Get_Cell_Ptr()->Land != LAND_TUNNEL) {
        result = loco.Give_Up();
        return true;
    }
    int const level = object->Location.Z / LEVEL_LEPTON_H;
    // Chooses the layer that is asked to clear: from level 4 over a bridge cell of level 0 the
    // difference is 4, so it is the one on the bridge.
    bool const alt = cell.Is_Bridge_Here() && std::abs(level - cell.Level) > 2;
    cell.Incoming(COORD_NONE, true, true, alt);
    return false;
}

} // namespace drive_loco

namespace drive_loco {

// The move result for a cell after the train and crusher rules.
MoveType Adjusted_Move(FootClass* object, CellClass& cell, FacingType facing, int height) {
    // The vehicle is lifted off the map for the test, so that its own marks do not block it, and
    // put back straight after.
    object->Mark(MARK_UP);
    MoveType m = object->Can_Enter_Cell(&cell, facing, height, nullptr, true);
    object->Mark(MARK_DOWN);
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    if (type == nullptr) return m;
    // A train is stopped only by MOVE_NO and what ranks above it; a lesser obstacle counts as
    // open.
    if (m < MOVE_NO && type->IsTrain) return MOVE_OK;
    if ((m == MOVE_DESTROYABLE || m == MOVE_CRUSH) && type->Crusher && cell.OverlayTypeIndex == 0)
        return MOVE_OK;
    return m;
}

// The cell in front is cleared when it can be: a friend asked to make way, a gate opened.
bool Clear_Front(DriveLocomotionClass& loco, FootClass* object, FacingType facing, bool& result) {
    Cell const front = Adjacent_Cell(object->Get_Cell(), facing);
    CellClass& cell = Map[front];
    // A friend in the way is asked to move or ends the trip; a closed gate is told to open and the
    // vehicle carries on with its decision. Only giving up returns true, with `result` as the
    // answer for the caller.
    MoveType const m = object->Can_Enter_Cell(&cell, facing, object->Get_Cell_Height(), nullptr, true);
    if (m == MOVE_TEMP) return Test_Blocker(loco, object, front, result);
    if (m == MOVE_CLOSED_GATE) Map.Try_Open_Gate(object, front);
    return false;
}

FacingType Body_Facing8(FootClass const* object) {
    unsigned const dir = object->PrimaryFacing.Current().Raw;
    // One of the eight facings spans 8192 of the 65536 raw units, and this rounds to the nearest.
    // Raw 61440 gives 15, then 16 >> 1 = 8, which wraps to 0.
    return FacingType((((dir >> 12) + 1) >> 1) & 7);
}

bool Is_Priority_Mission(FootClass const* object) {
    return object->Mission == MISSION_ENTER;
}

// The path delay in frames from the rules' minutes.
int Path_Delay_Frames() {
    // A minute counts as 900 frames, so a delay of 0.5 is 450. Without rules there is no delay.
    return Rule != nullptr ? fastmath::Trunc32(Rule->PathDelay * 900.0) : 0;
}

} // namespace drive_loco

// Decides the next step: gets a path if needed, tests the cell ahead, picks a track and starts it.
// `stop` tells Process to end its run. `first_try` permits a fresh path when the way is shut; the
// retry passes false, and then waits or gives up. `go_straight` ignores the turn after the next
// cell, which gives a track that ends sooner.
bool DriveLocomotionClass::Start_Of_Move(bool& stop, bool first_try, bool go_straight) {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    bool const train = type != nullptr && type->IsTrain;
    bool const crusher = type != nullptr && type->Crusher;
    int u = object->Path[0];

    // 1. Nothing to do.
    if (!Is_Moving() && u == FACING_NONE) {
        MoveEndFlag = false;
        Clear_Head_To();
        if (object->Mission == MISSION_MOVE) stop = object->Enter_Idle_Mode(false, true);
        return false;
    }
    // 2. and 3.
    if (!Is_Set(DestinationCoord)) return false;
    if (object->IsBeingWarpedOut() || object->IsWarpingIn()) return false;
    // A spawn manager still launching would hold the move here; spawn managers are not built yet.
    if (object->IsUnderEMP() || object->IsParalyzed()) return true;

    // 4. Following a moving target.
    bool need_path = u == FACING_NONE;
    if (u != FACING_NONE && object->Destination != nullptr) {
        RTTIType const kind = object->Destination->Fetch_RTTI();
        int const distance = walkstep::Distance(object->Location, DestinationCoord);
        if ((kind == RTTI_UNIT || kind == RTTI_INFANTRY) && distance < 6144) {
            // Ends the path where the target stands now, because it will have moved by then. At
            // 1000 points three steps are kept; below 256 the path empties and a new one is sought
            // at once. The limit of 6144 keeps the index at 23 or less, so the path must have at
            // least 24 places.
            object->Path[distance / 256] = FACING_NONE;
            u = object->Path[0];
            need_path = u == FACING_NONE;
        }
    }

    bool end_without_move = false;
    if (need_path) {
        // 5. A new path.
        if (object->PathDelay.Value() > 0) return false;
        object->PathDelay = Path_Delay_Frames();
        bool const found = object->Basic_Path(Cell_Of(DestinationCoord), 0, 0);
        if (!found) {
            if (Gone(object)) {
                stop = true;
                return false;
            }
            // When the goal lies in another zone no further search can help, so the destination is
            // dropped instead of using up the retries.
            if (!object->Is_In_Same_Zone(DestinationCoord)) {
                object->Assign_Destination(nullptr, true);
                return false;
            }
            if (!Is_Set(DestinationCoord)) return false;
            int const close = Rule != nullptr ? Rule->CloseEnough : 0;
            if (!Is_Priority_Mission(object) && Planar_Distance(object->Location, DestinationCoord) < close &&
                (object->Mission == MISSION_MOVE || object->Mission == MISSION_GUARD_AREA)) {
                Clear_Head_To();
                if (Abandon_Navigation()) return true;
                if (!object->IsAlive) return false;
            } else {
                FacingType const facing = Body_Facing8(object);
                Cell const front = Adjacent_Cell(object->Get_Cell(), facing);
                if (Map.In_Local_Radar(front, true)) {
                    bool result = false;
                    if (Clear_Front(*this, object, facing, result)) return result;
                }
                // A successful search sets the retries to 10. Failures count them down one at a
                // time, and only at 0 is the trip abandoned.
                if (object->PathRetries < 1) {
                    Clear_Head_To();
                    if (Abandon_Navigation()) return true;
                    if (!object->IsAlive) return false;
                    Scold(object);
                } else {
                    object->PathRetries--;
                }
            }
            end_without_move = true;
        } else {
            // A tube step needs no track: While_Moving, which Process calls next, takes it from
            // the path.
            if (object->Path[0] == FootClass::PATH_TUBE) return false;
            bool result = false;
            if (Clear_Front(*this, object, object->Path[0], result)) return result;
            object->PathRetries = 10;
            u = object->Path[0];
        }
    }

    if (end_without_move) {
        // 6. Ending without a move.
        if (!Is_Moving() && object->Target != nullptr && !object->IsCloseEnoughToAttack(object->Target)) {
            object->Assign_Target(nullptr);
        }
        Clear_Head_To();
        TrackNumber = -1;
        MoveEndFlag = false;
        return false;
    }

    // 7. The next cell.
    if (u == FootClass::PATH_TUBE) return false;
    if (!Is_Facing(u)) {
        Stop_On_Bad_Facing(u);
        return false;
    }
    Coord target = object->Location + AdjacentPoint[u];
    Cell const next_cell = Cell_Of(target);
    CellClass& next = Map[next_cell];
    int const level = object->Get_Cell_Ptr()->Level;

    // 8. and 9.
    if (!object->Is_Ready_To_Move()) return true;
    if (!Map.Try_Open_Gate(object, next_cell)) return true;
    // Tracks begin exactly on one of the eight facings, 8192 raw units apart, so facing 3 means
    // 24576. Otherwise the body turns on the spot first and the move is decided anew once it has
    // finished.
    if (object->PrimaryFacing.Current().Raw != unsigned(u * 8192)) {
        Do_Turn(DirType{static_cast<unsigned short>(u * 8192), 0});
        return true;
    }

    // 10. Entering the next cell.
    int height = object->OnBridge ? level + 4 : level;
    MoveType m;
    {
        object->Mark(MARK_UP);
        m = object->Can_Enter_Cell(&next, FacingType(u), height, nullptr, true);
        object->Mark(MARK_DOWN);
    }
    bool blocked = false;
    if (m < MOVE_NO && train) {
        m = MOVE_OK;
    } else if (m == MOVE_DESTROYABLE || m == MOVE_CRUSH) {
        if (crusher) {
            if (next.OverlayTypeIndex == 0) m = MOVE_OK;
        } else {
            blocked = true;
        }
    }
    if (m != MOVE_OK) blocked = true;

    if (!blocked) {
        // 11. and 12.
        bool crush = Has_Overlay(next) && Crush_Overlay(next, type);
        int land = LAND_ROAD;
        // One unsigned comparison covers differences of -1, 0 and 1, since anything lower wraps to
        // a huge value. From height 6 to a cell of level 2 it gives 5: the vehicle passes above
        // that ground, and its land stays road.
        if (unsigned(height - next.Level + 1) <= 2u) {
            land = next.Land;
            height = next.Level;
        }
        double s = 1.0;
        if (land >= 0 && land < LAND_COUNT && type != nullptr && type->SpeedType >= 0 &&
            type->SpeedType < SPEED_COUNT) {
            s = double(Ground[land].Cost[type->SpeedType]);
        }
        // The cap comes before the slope factors, so a downhill factor above 1 can still lift the
        // speed over the land's own.
        if (s > 1.0) s = 1.0;
        if (object->Fetch_RTTI() == RTTI_UNIT && Rule != nullptr && type != nullptr) {
            int const here = Map.Get_Height_GL(object->Location);
            int const there = Map.Get_Height_GL(next.Center_Coord());
            bool const tracked = type->SpeedType == SPEED_TRACK;
            if (here < there) s *= tracked ? Rule->TrackedUphill : Rule->WheeledUphill;
            if (here > there) s *= tracked ? Rule->TrackedDownhill : Rule->WheeledDownhill;
        }
        // Land with a cost of 0 would hold a vehicle standing on it for ever, so it crawls at half
        // speed. With yellow health that becomes 0.5 x 0.75 = 0.375.
        if (s == 0.0) s = 0.5;
        if (Rule != nullptr && object->Get_Health_Ratio() <= Rule->ConditionYellow) s *= 0.75;
        // On the usual tracks this is a goal that While_Moving approaches by accelerating. Tracks
        // from 64 up skip that control, so their speed is set directly.
        if (TrackNumber < 64) {
            SpeedFactor = s;
        } else if (s != object->Speed) {
            object->Set_Speed(s);
        }

        // 13.
        object->Overrun_Square(next_cell, true);

        // 14. The facing after the next cell.
        int v = object->Path[1];
        if (v == FACING_NONE) {
            // The path ends after this step although the goal is more than two cells away. It is
            // extended now, so that a coming turn is known before the track is chosen.
            if (Planar_Distance(object->Location, DestinationCoord) > 512) {
                if (!object->Basic_Path(Cell_Of(DestinationCoord), train ? 1 : 0, 0)) {
                    if (Gone(object)) {
                        stop = true;
                        return false;
                    }
                    if (!object->Is_In_Same_Zone(DestinationCoord)) object->Assign_Destination(nullptr, true);
                }
                v = object->Path[1];
            }
        }
        if (v == FootClass::PATH_TUBE) v = u;
        if (!Is_Facing(v)) v = FACING_NONE;
        int n = (go_straight || v == FACING_NONE) ? u : v;
        Cell const after_cell = Adjacent_Cell(next_cell, FacingType(n));
        CellClass& after = Map[after_cell];
        if (Has_Overlay(after)) {
            if (Crush_Overlay(after, type)) {
                crush = true;
            }
#if TV2_EDITION_QM
            else if (type != nullptr && type->MovementZone == MZONE_TWELVE &&
                     after.Cell_Unit(false) != nullptr && !Is_Ship()) {
                crush = true;
            }
#endif
        }
        // Something to be crushed has to be driven over squarely, so the turn is given up for the
        // straight track.
        if (crush) n = u;
        IsCrushing = crush;
        IsOnStartTrack = false;

        // 15. The track.
        TrackSetStruct const set = Track_Set();
        // Facing 2 followed by 3 gives entry 19; if that has no track, 2 x 9 = 18 runs straight on
        // into the next cell.
        TrackNumber = n + u * 8;
        if (set.Control[TrackNumber].Track == 0) TrackNumber = u * 9;
        // A plain track ends in the next cell and uses up one path step. One flagged with two
        // steps ends in the cell after it, so that cell must be tested too and two steps are used.
        if ((set.Control[TrackNumber].Flag & TRACK_TWO_STEPS) == 0) {
            Drop_Path(object, 1);
        } else {
            // A two-step track sweeps through the next cell without ending there, so its goodie
            // check has to be done here. The one for the last cell follows in Start_Driver.
            if (!next.Goodie_Check(object) && !object->IsInLimbo) {
                if (!object->IsAlive) return false;
                m = MOVE_NO;
            } else {
                if (!object->IsAlive) return false;
                target = target + AdjacentPoint[n];
                Cell const second_cell = Cell_Of(target);
                m = Adjusted_Move(object, Map[second_cell], FacingType(n), height);
                if (!object->IsAlive) return false;
            }
            Cell const second_cell = Cell_Of(target);
            if (m == MOVE_OK) {
                Drop_Path(object, 2);
            } else {
                switch (m) {
                case MOVE_CLOAK:
                    Map[second_cell].Shimmer();
                    if (first_try) {
                        object->Path[0] = FACING_NONE;
                        return Start_Of_Move(stop, false, false);
                    }
                    return Give_Up();
                case MOVE_MOVING_BLOCK:
                    // The second cell is held by something that moves, so the vehicle takes just
                    // the next cell and looks again from there.
                    return Start_Of_Move(stop, first_try, true);
                case MOVE_CLOSED_GATE:
                    Map.Try_Open_Gate(object, second_cell);
                    break;
                case MOVE_TEMP:
                    if (train) break;
                    if (first_try) {
                        object->Path[0] = FACING_NONE;
                        object->PathDelay = 0;
                        return Start_Of_Move(stop, false, false);
                    } else {
                        bool result = false;
                        if (Test_Blocker(*this, object, second_cell, result)) return result;
                    }
                    break;
                case MOVE_NO:
                    if (first_try) {
                        object->Path[0] = FACING_NONE;
                        object->PathDelay = 0;
                        return Start_Of_Move(stop, false, false);
                    }
                    return Give_Up();
                default:
                    break;
                }
                // With no track to drive, the empty target makes Start_Driver below refuse, which
                // also brings the speed to 0.
                object->Path[0] = FACING_NONE;
                TrackNumber = -1;
                target = COORD_NONE;
                if (m == MOVE_DESTROYABLE || m == MOVE_CRUSH) return Start_Of_Move(stop, first_try, true);
            }
        }
    } else {
        // 16. Blocked at the next cell.
        int const close = Rule != nullptr ? Rule->CloseEnough : 0;
        switch (m) {
        case MOVE_CLOAK:
            next.Shimmer();
            if (first_try) {
                object->Path[0] = FACING_NONE;
                return Start_Of_Move(stop, false, false);
            }
            return Give_Up();
        case MOVE_TEMP:
            if (train) break;
            if (first_try) {
                object->Path[0] = FACING_NONE;
                object->PathDelay = 0;
                return Start_Of_Move(stop, false, false);
            }
            // The same closeness rule as in Test_Blocker, without the test for links: near the
            // goal the trip ends here, and further off the friend in the way is asked to move.
            if (Planar_Distance(object->Location, DestinationCoord) < close &&
                std::abs(DestinationCoord.Z - object->Location.Z) < 2 * LEVEL_LEPTON_H &&
                object->Get_Cell_Ptr()->Land != LAND_TUNNEL) {
                Clear_Head_To();
                if (Abandon_Navigation()) return true;
            } else {
                int const own_level = object->Location.Z / LEVEL_LEPTON_H;
                next.Incoming(COORD_NONE, true, true,
                              next.Is_Bridge_Here() && std::abs(own_level - next.Level) > 2);
            }
            break;
        case MOVE_CLOSED_GATE:
            Map.Try_Open_Gate(object, next_cell);
            break;
        default:
            break;
        }
        Clear_Head_To();
        if (m == MOVE_MOVING_BLOCK) {
            // The timer starts on the first meeting with a moving blocker and is not restarted on
            // later ones; While_Moving clears the flag when the vehicle gets going again.
            if (!object->BlockageWait) {
                object->BlockageWait = true;
                object->BlockageTimer = Rule != nullptr ? Rule->BlockagePathDelay : 0;
            }
            if (object->PathDelay.Value() <= 0) {
                // Until the blockage timer runs out the new path is sought in mode 1, after that
                // in mode 2.
                int const mode = object->BlockageTimer.Value() <= 0 ? 2 : 1;
                bool const found = object->Basic_Path(Cell_Of(DestinationCoord), 0, mode);
                if (Gone(object)) {
                    stop = true;
                    return false;
                }
                if (!found && !object->Is_In_Same_Zone(DestinationCoord)) {
                    object->Assign_Destination(nullptr, true);
                    return false;
                }
                object->PathDelay = Path_Delay_Frames();
                return true;
            }
        } else if (m == MOVE_DESTROYABLE || m == MOVE_CRUSH) {
            if (first_try) {
                object->Path[0] = FACING_NONE;
                object->PathDelay = 0;
                return Start_Of_Move(stop, false, false);
            }
            ObjectClass* const obstacle = next.Cell_Object(Point2D{0, 0});
            // A fresh path has not helped, so the obstacle itself is attacked: an object that is
            // not allied, or else the cell when a wall stands in it.
            if (obstacle != nullptr && (object->House == nullptr || !object->House->Is_Ally(obstacle))) {
                object->Override_Mission(MISSION_ATTACK, obstacle, nullptr);
            } else if (next.OverlayTypeIndex >= 0 && next.OverlayTypeIndex < OverlayTypes.Count() &&
                       OverlayTypes[next.OverlayTypeIndex]->IsWall) {
                object->Override_Mission(MISSION_ATTACK, &next, nullptr);
            }
            TrackNumber = -1;
            return true;
        }
        // The other results, and a moving block still waiting on its delay.
        if (m != MOVE_DESTROYABLE && m != MOVE_CRUSH) {
            Scold(object);
            if (first_try && m == MOVE_NO) {
                object->Path[0] = FACING_NONE;
                object->PathDelay = 0;
                return Start_Of_Move(stop, false, false);
            }
            // Other obstacles may clear by themselves, so the vehicle stays without a track and
            // decides again later. MOVE_NO on the second attempt gives up.
            if (first_try || m != MOVE_NO) {
                TrackNumber = -1;
                return true;
            }
            return Give_Up();
        }
    }

    // 17. Starting the track.
    object->Path[FootClass::PATH_LENGTH - 1] = FACING_NONE;
    object->PathStartCell = Cell_Of(target);
    TrackIndex = 0;
    // Fails for an empty target or when the goodie check took the vehicle away. Track, path and
    // speed are then cleared together, so that the next run starts from rest.
    if (!Start_Driver(target)) {
        TrackNumber = -1;
        object->Path[0] = FACING_NONE;
        object->Set_Speed(0.0);
    }
    return false;
}

void DriveLocomotionClass::Move_Object(Coord const& to, Cell const& from_cell) {
    FootClass* const object = DrivenObject;
    if (Cell_Of(to) == object->Get_Cell()) {
        // Within one cell the object need not be lifted and put down again. IsOnMap is off just
        // for the change of place, and gets its earlier value back because it may have been false
        // already.
        bool const on_map = object->IsOnMap;
        object->IsOnMap = false;
        object->Set_Coord(to);
        object->IsOnMap = on_map;
        return;
    }
    object->Mark(MARK_UP);
    object->Set_Coord(to);
    CellClass const& old_cell = Map[from_cell];
    CellClass const& new_cell = Map[to];
    // Going from level 4 to a bridge cell of level 0 leads onto the deck. Coming from level 0
    // leads beneath it, and the flag stays as it was. It is cleared on the first cell without a
    // bridge. The change is made between the two Marks, while the object is lifted.
    if (old_cell.Level - 4 == new_cell.Level && new_cell.Is_Bridge_Here()) {
        object->OnBridge = true;
    } else if (!new_cell.Is_Bridge_Here() && old_cell.Is_Bridge_Here()) {
        object->OnBridge = false;
    }
    object->Mark(MARK_DOWN);
}

// Moves the vehicle along its track by what its speed has accumulated. True means that Process
// should end its run; the death of the object can also come back as false, so callers test IsAlive
// as well. `no_accumulate` is for a second call in the same frame, which may spend only what is
// left over.
bool DriveLocomotionClass::While_Moving(bool no_accumulate) {
    FootClass* const object = DrivenObject;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    UnitClass* const unit = As_Unit(object);
    // 1.
    bool const tube = object->Path[0] == FootClass::PATH_TUBE;
    // There must be a track being driven or a tube step waiting, and a vehicle without a turret
    // must have finished turning. Otherwise the accumulated movement is dropped, so that it does
    // not come out as a leap later.
    if (!((IsDriving && TrackNumber != -1) || tube) || (WasRotating && (type == nullptr || !type->Turret))) {
        SpeedAccum = 0;
        return false;
    }
    // 2. Speed control.
    if (type != nullptr && type->Accelerates) {
        bool const passive = unit != nullptr && unit->Class != nullptr && unit->Class->Passive;
        // Passive units and the tracks from 64 up keep the speed they were given.
        if (TrackNumber < 64 && !passive) {
            Coord goal = DestinationCoord;
            goal.Z = Map.Get_Height_GL(goal) + (Map[goal].Is_Bridge_Here() ? BRIDGE_LEPTON_HEIGHT : 0);
            int const d = walkstep::Distance(object->Location, goal);
            double const c = object->Speed;
            double const top = Is_Ship() ? double(type->Speed) : double(object->Get_Max_Speed());
            double fraction = c;
            bool const slowed = object->CrushingVehicle;
            // Braking near the goal never goes below 0.3, or the vehicle would stop short of it.
            // With a top speed of 20 and a factor of 0.01, 0.45 falls to 0.25 and is lifted back
            // to 0.3. A crashing vehicle slows more gently, down to 0.1.
            if (d < type->SlowdownDistance) {
                fraction = c - top * type->DeaccelerationFactor;
                if (fraction < 0.30000001192092896) fraction = 0.30000001192092896;
            } else if (object->IsCrashing) {
                fraction = c - top * 0.001500000013038516;
                if (fraction < 0.10000000149011612) fraction = 0.10000000149011612;
            } else if (!slowed) {
                // Moves toward SpeedFactor by one step and stops exactly on it, so the speed does
                // not swing around the wanted value.
                if (c < SpeedFactor) {
                    fraction = c + type->AccelerationFactor;
                    if (fraction > SpeedFactor) fraction = SpeedFactor;
                } else if (c > SpeedFactor) {
                    fraction = c - top * type->DeaccelerationFactor;
                    if (fraction < SpeedFactor) fraction = SpeedFactor;
                }
            }
            // Crushing a vehicle overrides what was worked out above: the speed falls to 0.2 or
            // less at once, without braking.
            if (slowed) {
                if (SpeedFactor > 0.2) SpeedFactor = 0.2;
                fraction = SpeedFactor;
            }
            object->Set_Speed(fraction);
            if (unit != nullptr) {
                int wagons = 0;
                for (UnitClass* wagon = unit->Follower; wagon != nullptr && wagons < Units.Count();
                     wagon = wagon->Follower, wagons++) {
                    wagon->Set_Speed(object->Speed);
                    if (wagon->Follower == wagon || wagon->Follower == unit) break;
                }
            }
        }
    } else {
        object->Set_Speed(SpeedFactor);
    }
    // 3.
    int a = SpeedAccum + (no_accumulate ? 0 : object->Current_Speed());

    // 4. A tube. A turn given up in the same decision leaves its number behind with no head-to
    // point; stepping that track would measure it from no point at all, so a vehicle driving no
    // track takes the tube. A tube step met where no tube starts (a path searched anew from the
    // cell before keeps the old first step) drops the path with the vehicle still in its cell:
    // lifted there, it would drive on in no cell's list.
    if (tube && (TrackNumber == -1 || !IsDriving)) {
        Clear_Head_To();
        int const index = object->Get_Cell_Ptr()->TubeIndex;
        if (index < 0 || index >= Tubes.Count() || Tubes[index] == nullptr) {
            object->Path[0] = FACING_NONE;
            TrackNumber = -1;
            HeadToCoord = COORD_NONE;
            return false;
        }
        // The object is lifted and not put down again here. From now on TubeIndex, TubeStep and
        // TubeCoord say where it is, while HeadToCoord holds the exit.
        object->Mark(MARK_UP);
        TubeClass const* const pipe = Tubes[index];
        HeadToCoord = Map[pipe->ExitCell].Center_Coord();
        HeadToCoord.Z = 0;
        Drop_Path(object, 1);
        object->TubeIndex = static_cast<signed char>(index);
        object->TubeStep = 0;
        Coord step = Map[Adjacent_Cell(pipe->EnterCell, pipe->Path[0])].Center_Coord();
        int const h = Map.Get_Height_GL(object->Location);
        int const high = Map.Get_Height_GL(Map[pipe->ExitCell].Center_Coord());
        // The climb is spread evenly over the tube: from 0 to 400 in 4 steps the first lies at
        // 100. The test guards the division for a tube of length 0.
        step.Z = pipe->PathLength != 0 ? h + (high - h) / pipe->PathLength : h;
        object->TubeCoord = step;
        IsDriving = true;
        TrackNumber = -1;
        return false;
    }

    TrackSetStruct const set = Track_Set();
    // 5. Stepping.
    if (a > 7) {
        int const u = object->Path[0];
        if (u < -1 || u > 8) {
            Stop_On_Bad_Facing(u);
            return false;
        }
        if (TrackNumber < 0 || TrackNumber >= set.ControlCount) {
            TrackNumber = -1;
            SpeedAccum = 0;
            return false;
        }
        TurnTrackType const* entry = &set.Control[TrackNumber];
        RawTrackType const* raw = nullptr;
        TrackType const* points = Current_Track(&raw);
        if (points == nullptr) {
            TrackNumber = -1;
            SpeedAccum = 0;
            return false;
        }
        // A jump is worth looking for only when the path turns away from the facing this track
        // ends in.
        bool jump_check = Is_Facing(u) && u != End_Facing(*entry);
        // One point costs 7. From 23 the vehicle makes three steps and keeps 2; from 14 it makes
        // one and keeps 7, which the placing below shows as the whole way to the next point.
        while (a > 7) {
            a -= 7;
            int const k = TrackIndex;
            TrackType const& point = points[k];
            // A first point at (0, 0) is an ordinary one; only after it does that offset mean the
            // end.
            if (k > 0 && point.Offset.X == 0 && point.Offset.Y == 0) {
                // The end of the track.
                int const dx = std::abs(HeadToCoord.X - object->Location.X);
                int const dy = std::abs(HeadToCoord.Y - object->Location.Y);
                object->OccupiesCells = true;
                object->BlockageWait = false;
                Coord const head = HeadToCoord;
                if (Same_Cell(head, object->Location)) {
                    bool const on_map = object->IsOnMap;
                    object->IsOnMap = false;
                    object->Set_Coord(head);
                    object->Set_Height_AGL(0);
                    object->IsOnMap = on_map;
                } else {
                    object->Mark(MARK_UP);
                    object->Set_Coord(head);
                    object->Set_Height_AGL(0);
                    object->Mark(MARK_DOWN);
                }
                Clear_Head_To();
                TrackNumber = -1;
                TrackIndex = 0;
                bool arrived = false;
                if (object->Destination != nullptr) {
                    Coord const goal = object->Destination->Destination_Coord(object);
                    // Arrival needs the goal's cell and a height within two levels, so passing
                    // beneath a goal on a bridge does not count.
                    if (Same_Cell(goal, object->Location) &&
                        std::abs(object->Destination_Coord(object).Z - DestinationCoord.Z) <
                            2 * LEVEL_LEPTON_H) {
                        DestinationCoord = COORD_NONE;
                        IsDriving = false;
                        arrived = true;
                    }
                }
                // By now the head-to point, the track and, on arrival, the destination are
                // cleared, so this call meets a vehicle that has finished its move. It may remove
                // the object, hence the tests right after it.
                object->Per_Cell_Process(PCP_END);
                if (Gone(object) || object->IsInLimbo || object->IsFalling) return true;
                if (arrived) {
                    object->AbortMotion();
                    object->Path[0] = FACING_NONE;
                    if (object->Mission == MISSION_MOVE && object->Enter_Idle_Mode(false, true)) return true;
                }
                if (object->Is_Docked_For_Repair()) return true;
                if (!object->IsAlive) return false;
                // The last step was seldom a full one. A whole point counts as 11 of distance:
                // with 5 left to go, int(0.545 x 7) = 3 is given back, and at 22 the sum is -7, a
                // debt taken from the next track.
                a += int((1.0 - double(dx + dy) / 11.0) * 7.0);
                break;
            }
            // Any other point.
            if (object->Occupies_Cells()) {
                object->Clear_Occupy_Bit(object->Location);
                object->OccupiesCells = false;
                object->BlockageWait = false;
            }
            Cell previous = object->Get_Cell();
            // The object may have been placed between points in an earlier frame, so the cell it
            // came from is taken from the previous point of the track. The bridge test below
            // compares levels with that cell.
            if (k > 0) {
                int f = points[k - 1].Facing;
                previous = Cell_Of(Transform(*entry, points[k - 1].Offset, HeadToCoord, f));
            }
            int f = point.Facing;
            Coord to = Transform(*entry, point.Offset, HeadToCoord, f);
            to.Z = object->Location.Z;
            if (Same_Cell(to, object->Location)) {
                bool const on_map = object->IsOnMap;
                object->IsOnMap = false;
                object->Set_Coord(to);
                object->IsOnMap = on_map;
            } else {
                object->Mark(MARK_UP);
                object->Set_Coord(to);
                CellClass& old_cell = Map[previous];
                CellClass& new_cell = Map[to];
                if (old_cell.Level - 4 == new_cell.Level && new_cell.Is_Bridge_Here()) {
                    object->OnBridge = true;
                } else if (!new_cell.Is_Bridge_Here() && old_cell.Is_Bridge_Here()) {
                    object->OnBridge = false;
                }
                if (type != nullptr && type->IsTrain && (unit == nullptr || !unit->IsFollower)) {
                    bool const upper =
                        object->OnBridge ||
                        object->Location.Z >= Map.Get_Height_GL(object->Location) + BRIDGE_LEPTON_HEIGHT;
                    ObjectClass* occupier = upper ? new_cell.AltOccupierPtr : new_cell.OccupierPtr;
                    while (occupier != nullptr) {
                        // The next occupant is read first, because the damage can take this one
                        // out of the list.
                        ObjectClass* const later = occupier->NextObject;
                        ObjectTypeClass const* const what = occupier->Class_Of();
                        // The head of a train destroys what it cannot roll over and takes 20
                        // damage itself for each, so a crowded cell can kill it in the middle of
                        // the list.
                        if (occupier != object && (what == nullptr || !what->Crushable)) {
                            int damage = 10000;
                            occupier->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr,
                                                  nullptr, true, true);
                            int own = 20;
                            object->Take_Damage(own, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr,
                                                true, false);
                        }
                        if (!object->IsAlive) break;
                        occupier = later;
                    }
                }
                if (!object->IsAlive) return false;
                object->Mark(MARK_DOWN);
                if (IsCrushing && type != nullptr) {
                    bool const crushes = type->Crusher || object->Has_Ability(ABILITY_CRUSHER);
#if TV2_EDITION_QM
                    if (!Is_Ship()) {
                        if (Has_Overlay(new_cell) && crushes &&
                            new_cell.OverlayTypeIndex < OverlayTypes.Count() &&
                            OverlayTypes[new_cell.OverlayTypeIndex]->IsWall && type->TiltsWhenCrushes)
                            object->RockRateForwards = -0.05f;
                        if (new_cell.Cell_Unit(false) != nullptr && type->MovementZone == MZONE_TWELVE) {
                            // From the next call on this holds the speed at 0.2 or less.
                            object->CrushingVehicle = true;
                            if (type->TiltsWhenCrushes) object->RockRateForwards = -0.05f;
                        }
                    } else
#endif
                    {
                        // The overlay type's own type number is not kept; the first overlay
                        // type stands for it.
                        if (Has_Overlay(new_cell) && crushes && new_cell.OverlayTypeIndex == 0) {
                            object->CrushingVehicle = true;
                            if (type->TiltsWhenCrushes) object->RockRateForwards = -0.02f;
                        }
                    }
                }
            }
            if (!object->IsAlive) return false;
            {
                bool const on_map = object->IsOnMap;
                object->IsOnMap = false;
                object->Set_Height_AGL(0);
                object->IsOnMap = on_map;
            }
            // Table facings are 256ths of a circle and the body takes 65536ths: 64 becomes 16384.
            object->PrimaryFacing.Set(DirType{static_cast<unsigned short>(f * 256), 0});
            // The middle cell has been reached and Intermediate_Point no longer reports it, so its
            // bit would stay set if it were not cleared here.
            if (k > 0 && k == raw->Cell) object->Clear_Occupy_Bit(object->Location);
            if (jump_check && k > 0 && k == raw->Jump) {
                // Gives the same as End_Facing x 8 plus the new facing: a track ending at 64
                // followed by facing 3 is 16 + 3 = 19.
                int const follow = ((entry->Facing / 4 + 4) & 0x38) + u;
                int const follow_track = follow < set.ControlCount ? set.Control[follow].Track : 0;
                if (follow_track >= 3 && follow_track <= 6) {
                    Coord const jump = HeadToCoord + AdjacentPoint[u];
                    CellClass& jump_cell = Map[jump];
                    MoveType const m = object->Can_Enter_Cell(&jump_cell, FacingType(u),
                                                              object->Get_Cell_Height(), nullptr, true);
                    if (m == MOVE_OK || m == MOVE_MOVING_BLOCK) {
                        bool const refuses =
                            unit != nullptr && unit->Class != nullptr && !unit->Class->Passive;
                        if (!refuses) {
                            double const before = object->Speed;
                            IsOnStartTrack = false;
                            TrackNumber = follow;
                            entry = &set.Control[follow];
                            points = Current_Track(&raw);
                            // One less than the point to go on from, because the increment at the
                            // end of the loop still follows.
                            TrackIndex = raw->Entry - 1;
                            Clear_Head_To();
                            IsDriving = true;
                            // Counts as the end of a cell, with the new track already in place and
                            // IsDriving set for the length of the call. The object may be gone
                            // afterwards, so it is tested before Start_Driver claims the new
                            // cells.
                            object->Per_Cell_Process(PCP_END);
                            IsDriving = false;
                            if (Gone(object) || object->IsInLimbo || object->IsFalling) return false;
                            if (Start_Driver(jump)) {
                                // Puts back the speed from before the jump, so that the vehicle
                                // does not falter between two turns.
                                object->Set_Speed(before);
                                Drop_Path(object, 1);
                                object->Path[FootClass::PATH_LENGTH - 1] = FACING_NONE;
                            }
                            jump_check = false;
                        }
                    } else if (m == MOVE_CLOAK) {
                        jump_cell.Shimmer();
                    } else if (m == MOVE_CLOSED_GATE) {
                        Map.Try_Open_Gate(object, Cell_Of(jump));
                    } else if (m == MOVE_TEMP) {
                        int const level = object->Location.Z / LEVEL_LEPTON_H;
                        bool const alt = jump_cell.Is_Bridge_Here() && std::abs(level - jump_cell.Level) > 2;
                        Map[object->PathStartCell].Incoming(COORD_NONE, true, true, alt);
                    }
                }
            }
            TrackIndex++;
        }
    }
    // 6.
    SpeedAccum = a;
    // 7. Placing between points.
    if (a > 0 && TrackNumber >= 0 && TrackNumber < set.ControlCount) {
        TrackType const* const points = Current_Track();
        if (points == nullptr) return false;
        TrackType const& point = points[TrackIndex];
        if (TrackIndex > 0 && point.Offset.X == 0 && point.Offset.Y == 0) return false;
        int f = point.Facing;
        Coord next = Transform(set.Control[TrackNumber], point.Offset, HeadToCoord, f);
        next.Z = object->Location.Z;
        // What is left after the steps, 1 to 7, is the share of the way to the next point, so slow
        // vehicles glide instead of hopping from point to point.
        float const t = float(a / 7.0);
        Coord q(Lerp(object->Location.X, next.X, t), Lerp(object->Location.Y, next.Y, t), object->Location.Z);
        // Near a corner the straight line can cross a third cell that the track does not use.
        // Below 4 the vehicle stays put, and from 4 on it goes right to the next point.
        if (!Same_Cell(q, next) && !Same_Cell(q, object->Location)) {
            if (a < 4) return false;
            q = next;
        }
        Move_Object(q, object->Get_Cell());
    }
    return false;
}

// One frame of driving: the slope, the decision, the movement, the wake and the halt. The value
// tells whether the vehicle is still under way, and the early exits answer false.
bool DriveLocomotionClass::Process() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    // 1. Slope.
    Set_Slope(object->Get_Cell_Ptr()->SlopeIndex);
    bool stop = false;
    if (TrackNumber == -1 || !IsDriving) {
        // 2. Not on a track.
        AbstractClass* const nav = object->Destination;
        // A vehicle sent to the cell it stands in, or on guard, with its destination exactly where
        // it is, has nothing to drive and ends its trip here.
        bool const at_cell_target = nav != nullptr && nav->Fetch_RTTI() == RTTI_CELL &&
                                    static_cast<CellClass*>(nav) == object->Get_Cell_Ptr();
        if ((at_cell_target || object->Mission == MISSION_GUARD) && !IsDriving && Is_Set(DestinationCoord) &&
            DestinationCoord == object->Location) {
            Abandon_Navigation();
            return false;
        }
        if (object->PrimaryFacing.Is_Rotating()) {
            WasRotating = true;
        } else {
            bool skip = false;
            // Runs once, on the first frame after a turn on the spot has ended.
            if (WasRotating) {
                WasRotating = false;
                object->Per_Cell_Process(PCP_TURN);
                if (!object->IsAlive || object->IsInLimbo || object->IsFalling) return false;
            }
            if ((object->Mission == MISSION_GUARD && !Is_Moving()) || object->Mission == MISSION_UNLOAD)
                skip = true;
            if (!skip && !Is_Moving() && object->Path[0] == FACING_NONE) {
                if (object->IsCrashing) {
                    Clear_Head_To();
                    SpeedFactor = 0.0;
                } else if (object->Destination != nullptr) {
                    // The destination object is turned into a coordinate in this frame and the
                    // move begins in the next, since `skip` holds it back.
                    Move_To(object->Destination->Destination_Coord(object));
                }
                skip = true;
            }
            if (!skip && object->IsInsideMap && object->Mission != MISSION_ENTER && Is_Moving() &&
                !object->Is_In_Same_Zone(DestinationCoord)) {
                Clear_Head_To();
                if (Abandon_Navigation()) return false;
                skip = true;
            }
            if (!skip) {
                // A vehicle that gets a track here also makes its first steps in the same frame.
                Start_Of_Move(stop, true, false);
                if (stop || !object->IsAlive) return false;
                While_Moving(false);
                if (!object->IsAlive) return false;
            }
        }
    } else {
        // 3. On a track.
        if (While_Moving(false) || !object->IsAlive) return false;
        // The track ended in this frame, so the next one is started at once and the vehicle does
        // not pause between cells.
        bool proceed = TrackNumber == -1;
        if (proceed && !Is_Moving() && object->Path[0] == FACING_NONE) proceed = false;
        UnitClass* const unit = As_Unit(object);
        if (proceed && unit != nullptr && unit->Deploying) proceed = false;
        if (proceed) {
            if (!Is_Ship() && unit != nullptr && object->Destination != nullptr &&
                object->Destination->Fetch_RTTI() == RTTI_INFANTRY) {
                Coord const goal = object->Destination->Destination_Coord(object);
                // Infantry walks on while it is being followed, so the goal is refreshed between
                // tracks.
                if (goal != DestinationCoord) Move_To(goal);
            }
            Start_Of_Move(stop, true, false);
            if (stop || !object->IsAlive) return false;
            // This frame's speed was already added in the first call; adding it again would make
            // the vehicle faster at the seam between two tracks.
            While_Moving(true);
            if (!object->IsAlive) return false;
        }
    }
    // 4. The wake.
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    int const every = Is_Ship() ? 8 : 10;
    bool const underwater = Is_Ship() && type != nullptr && type->Underwater;
    // The interval spaces out the wakes, which need the vehicle in motion on water and not on a
    // bridge across it.
    if (!underwater && Is_Moving_Now() && Frame % every == 0 && !object->OnBridge &&
        object->Get_Cell_Ptr()->Land == LAND_WATER && Rule != nullptr && Rule->Wake != nullptr) {
        new AnimClass(Rule->Wake, object->Location, 0, 1, ShapeFlags_Type(0x600));
    }
    // 5. Halt.
    if (!Is_Set(DestinationCoord) && !Is_Set(HeadToCoord) && object->Path[0] == FACING_NONE &&
        object->Speed > 0.0)
        object->Set_Speed(0.0);
    return Is_Moving();
}

// ---- Registration ----

HRESULT Register_Track_Locomotors(DWORD* drive_cookie, DWORD* ship_cookie) {
    // The drive class comes first; if it fails, the ship cookie is not touched.
    HRESULT result =
        Register_Class_Factory<DriveLocomotionClass>(LocomotionClass::CLSIDs::Drive, drive_cookie);
    if (FAILED(result)) return result;
    static constexpr CLSID none = {};
    if (ship_cookie != nullptr) *ship_cookie = 0;
    if (LocomotionClass::CLSIDs::Ship == none) return result;
    return Register_Class_Factory<ShipLocomotionClass>(LocomotionClass::CLSIDs::Ship, ship_cookie);
}
