// The rocket locomotor: the phases of a guided missile's flight, its trail, its nose point and
// its explosion.
#include "locomotion/rocket.h"

#include <cmath>
#include <cstdio>

#include "combat/combat.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "graphics/voxmat.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "winerror.h"

namespace {

// A quarter turn in radians. The records give their pitches as fractions of it, so 0.5 becomes
// about 0.785, or 45 degrees.
constexpr double HALF_PI = 1.5707963267948966;
#if TV2_EDITION_QM
// A missile that can take no step for this long has flown off the map for good.
constexpr int STUCK_LIMIT = 900;
#endif

bool Rocket_Has_Bridge(CellClass const& cell) {
    return cell.Is_Bridge_Here();
}

bool Rocket_Is_Set(CLSID const& clsid) {
    static constexpr CLSID none = {};
    return !(clsid == none);
}

float Initial_Pitch(RocketStruct const* record) {
    return record != nullptr ? float(record->PitchInitial * HALF_PI) : 0.0f;
}

float Final_Pitch(RocketStruct const* record) {
    return record != nullptr ? float(record->PitchFinal * HALF_PI) : 0.0f;
}

// The rank is that of the unit that launched the missile, not of the missile itself. Without a
// launcher the answer is false.
bool Is_Elite_Owner(FootClass const* object) {
    return object != nullptr && object->SpawnOwner != nullptr && object->SpawnOwner->Veterancy.Is_Elite();
}

} // namespace

HRESULT RocketLocomotionClass::Register(DWORD* cookie) {
    // A null identifier is refused, so the factory is never registered under it.
    if (!Rocket_Is_Set(LocomotionClass::CLSIDs::Rocket)) return E_FAIL;
    return Register_Class_Factory<RocketLocomotionClass>(LocomotionClass::CLSIDs::Rocket, cookie);
}

RocketLocomotionClass::RocketLocomotionClass()
    : DestinationCoord(COORD_NONE), PhaseTimer(0), PhaseDuration(0), TrailTimer(0), Phase(PHASE_IDLE),
      CurrentSpeed(0.0),
#if TV2_EDITION_QM
      DisplayToggle(true), IsElite(false),
#endif
      CurrentPitch(0.0f), CruiseDistance(0)
#if TV2_EDITION_QM
      ,
      StuckFrames(0)
#endif
{
}

RocketLocomotionClass::~RocketLocomotionClass() = default;

HRESULT RocketLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Rocket;
    return S_OK;
}

HRESULT RocketLocomotionClass::Load(IStream* stream) {
    // The base reads the image first. The checks below then work on the loaded fields.
    HRESULT const result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    TrailTimer = 0;
#if TV2_EDITION_QM
    // A record of the Windows release holds padding here.
    if (StuckFrames < 0 || StuckFrames > STUCK_LIMIT) StuckFrames = 0;
#endif
    // The highest phase a record may hold depends on the edition, because only one of them has the
    // rise.
    int const last = TV2_EDITION_QM ? PHASE_RISE : PHASE_DIVE;
    // A speed or pitch that is not finite would spread into every coordinate computed from it, so
    // it is treated like a bad phase.
    if (Phase < PHASE_IDLE || Phase > last || !std::isfinite(CurrentSpeed) || !std::isfinite(CurrentPitch)) {
        std::fprintf(stderr, "rocket: a saved phase %d lies outside the flight; the missile explodes\n",
                     Phase);
        // Explodes on its next frame, where the object is known again.
        Phase = -1;
        CurrentSpeed = 0.0;
        CurrentPitch = 0.0f;
    }
    return result;
}

// The pointer leads into Rule itself, and Detonate and Process compare it with the addresses of
// Rule's records to tell the missiles apart; a copy would break that. Any type not matched, or no
// object at all, gets the DMisl record. Null comes back only without Rule, and callers then use
// zeros.
RocketStruct const* RocketLocomotionClass::Record() const {
    if (Rule == nullptr) return nullptr;
    TechnoTypeClass const* const type = DrivenObject != nullptr ? DrivenObject->Techno_Type_Class() : nullptr;
    if (type != nullptr && type == Rule->V3Rocket.Type) return &Rule->V3Rocket;
#if TV2_EDITION_QM
    if (type != nullptr && type == Rule->CMisl.Type) return &Rule->CMisl;
#endif
    return &Rule->DMisl;
}

// True from Move_To until Detonate clears the destination, so pausing and tilting count.
// Is_Moving_Now covers just the climb, cruise and dive.
bool RocketLocomotionClass::Is_Moving() {
    return DestinationCoord != COORD_NONE;
}

Coord RocketLocomotionClass::Destination() {
    return DestinationCoord;
}

bool RocketLocomotionClass::Is_Moving_Now() {
    return Phase == PHASE_CLIMB || Phase == PHASE_CRUISE || Phase == PHASE_DIVE;
}

LayerType RocketLocomotionClass::In_Which_Layer() {
    return LAYER_AIR;
}

// A launched missile cannot be halted; its flight ends in Detonate.
void RocketLocomotionClass::Stop_Moving() {}

// The elapsed share of a timed phase: with a duration of 40 and 30 frames left it is 0.25. A
// duration of zero counts as finished, which also avoids a division by zero.
double RocketLocomotionClass::Progress() const {
    if (PhaseDuration == 0) return 1.0;
    return double(PhaseDuration - PhaseTimer.Value()) / double(PhaseDuration);
}

// The timer and the duration must be set together, since Progress relates one to the other. The
// climb, cruise and dive are not timed, so they are entered by writing Phase alone.
void RocketLocomotionClass::Start_Phase(int phase, int frames) {
    Phase = phase;
    PhaseTimer = frames;
    PhaseDuration = frames;
}

void RocketLocomotionClass::Puff(char const* name, int delay, int z_adjust) {
    int const index = Anim_From_Name(name);
    // A name without an animation type, or a missing object, simply gives no puff.
    if (index >= 0 && DrivenObject != nullptr)
        new AnimClass(AnimTypes[index], DrivenObject->Location, delay, 1, ShapeFlags_Type(0x600), z_adjust);
}

void RocketLocomotionClass::Move_To(Coord to) {
    // Only the first target counts. Later orders are ignored until the destination is cleared
    // again.
    if (DestinationCoord != COORD_NONE) return;
    RocketStruct const* const record = Record();
    int const pause = record != nullptr ? record->PauseFrames : 0;
    int const tilt = record != nullptr ? record->TiltFrames : 0;
    if (pause <= 0) {
        // A negative tilt time becomes zero, which Progress reads as complete, so the missile
        // starts to climb on its first frame.
        Start_Phase(PHASE_TILT, std::max(tilt, 0));
    } else {
        Start_Phase(PHASE_PAUSE, pause);
    }
    CurrentPitch = Initial_Pitch(record);
    DestinationCoord = to;
}

// The nose lies BodyLength from the location along the pitch and facing. With length 256, facing
// angle 0 and pitch 0 it is 256 leptons along X; with the pitch at a quarter turn the horizontal
// part is 0 and the whole length goes into Z. Y is subtracted because map Y runs against the sine
// of the angle.
Coord RocketLocomotionClass::Nose(RocketStruct const* record) const {
    FootClass const* const object = DrivenObject;
    Coord const at = object != nullptr ? object->Location : COORD_NONE;
    int const length = record != nullptr ? record->BodyLength : 0;
    double const angle = object != nullptr ? object->PrimaryFacing.Current().Radians() : 0.0;
    int const k = fastmath::Trunc32(double(length) * fastmath::cos(double(CurrentPitch)));
    return Coord(fastmath::Trunc32(double(at.X) + double(k) * fastmath::cos(angle)),
                 fastmath::Trunc32(double(at.Y) - double(k) * fastmath::sin(angle)),
                 fastmath::Trunc32(double(at.Z) + double(length) * fastmath::sin(double(CurrentPitch))));
}

// The angle from the missile to its target, negative when the target lies lower: 256 leptons below
// and 256 away gives about -0.785. With no horizontal distance left the answer is straight down,
// which also avoids dividing by zero.
float RocketLocomotionClass::Pitch_To_Target() {
    FootClass const* const object = DrivenObject;
    if (object == nullptr) return float(-HALF_PI);
    int const h = walkstep::Planar_Distance(object->Location, DestinationCoord);
    if (h <= 0) return float(-HALF_PI);
    return fastmath::atanf(float(DestinationCoord.Z - object->Location.Z) / float(h));
}

// Tests the nose, not the centre. True means that Detonate has already run, so the caller must
// return without using the object again.
bool RocketLocomotionClass::Reached_Target(RocketStruct const* record) {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    Coord const nose = Nose(record);
    bool arrived = nose.Z <= DestinationCoord.Z;
    if (!arrived) {
        CellClass const* const cell = object->Get_Cell_Ptr();
        if (cell != nullptr && Rocket_Has_Bridge(*cell)) {
            // The ground is measured at the cell's centre: cell X 10 gives 10 * 256 + 128 = 2688.
            int const ground =
                Map.Get_Height_GL(Coord(cell->CellID.X * 256 + 128, cell->CellID.Y * 256 + 128, 0));
            // When the target is the ground beneath a bridge, the missile goes off once its nose
            // is down to bridge height, instead of passing through the bridge.
            arrived = ground == DestinationCoord.Z && nose.Z <= ground + BRIDGE_LEPTON_HEIGHT;
        }
    }
#if TV2_EDITION_QM
    // Touching the ground ends the flight too, even where the terrain is higher than the target.
    if (!arrived) arrived = object->Get_Height_AGL() <= 0;
#endif
    if (!arrived) return false;
    Detonate();
    return true;
}

// Ends the flight. Everything that needs the object, its record or the nose point comes before
// Delete_Me, which is last; callers leave at once afterwards.
void RocketLocomotionClass::Detonate() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    // The tracker gives the object up before it is deleted, so it keeps no entry for a missile
    // that is gone.
    AircraftTracker.Remove(object);
    RocketStruct const* const record = Record();
#if TV2_EDITION_QM
    // The rank noted before the climb is used, so it no longer matters whether the launcher still
    // exists.
    bool const elite = IsElite;
#else
    bool const elite = Is_Elite_Owner(object);
#endif
    WarheadTypeClass const* warhead = nullptr;
    if (Rule != nullptr && record != nullptr) {
        if (record == &Rule->V3Rocket) {
            warhead = elite ? Rule->V3EliteWarhead : Rule->V3Warhead;
#if TV2_EDITION_QM
        } else if (record == &Rule->CMisl) {
            warhead = elite ? Rule->CMislEliteWarhead : Rule->CMislWarhead;
#endif
        } else {
            warhead = elite ? Rule->DMislEliteWarhead : Rule->DMislWarhead;
        }
    }
    // Without a record the damage is 0 and the warhead null, yet the missile is still removed.
    int const damage = record != nullptr ? (elite ? record->EliteDamage : record->Damage) : 0;
    Coord const at = Nose(record);
    LandType const land = LandType(Map[at].Land);
    if (AnimTypeClass* const type = Combat_Anim(damage, warhead, land, at))
        new AnimClass(type, at, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(at));
    Combat_Lighting(at, damage, warhead, false, false);
    Explosion_Damage(at, damage, object, warhead, true, nullptr);
    DestinationCoord = COORD_NONE;
    Phase = PHASE_IDLE;
    object->Delete_Me();
}

// One frame of flight: the phase first settles speed and pitch, then comes the trail, then the
// step made with those new values. Each return after Detonate or Reached_Target keeps the rest
// from touching a deleted object.
bool RocketLocomotionClass::Process() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    RocketStruct const* const record = Record();
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    float const initial = Initial_Pitch(record);
    float const final = Final_Pitch(record);
    int const tilt = record != nullptr ? std::max(record->TiltFrames, 0) : 0;
    int const speed_cap = type != nullptr ? type->Speed : 0;
    double const acceleration = record != nullptr ? double(record->Acceleration) : 0.0;
    float const turn = record != nullptr ? record->TurnRate : 0.0f;
#if TV2_EDITION_QM
    bool const cruise_missile = Rule != nullptr && record == &Rule->CMisl;
#endif

    switch (Phase) {
    // Load leaves this value for a record it could not accept. The explosion waits until here
    // because the object is linked again by now.
    case -1:
        Detonate();
        return false;
    case PHASE_PAUSE:
        CurrentSpeed = 0.0;
#if TV2_EDITION_QM
        // Refreshed on every frame before the climb, so the last value seen is the one Detonate
        // uses.
        IsElite = Is_Elite_Owner(object);
        if (cruise_missile) {
            if (TrailTimer.Value() == 0) {
                Puff("V3TAKOFF", 2, -10);
                TrailTimer = 24;
            }
            // The flag limits the resubmission to one frame of the pause. The climb does the same
            // once more and sets the flag back.
            if (DisplayToggle) {
                DisplayToggle = false;
                object->Mark(MARK_UP);
                Map.Submit(object);
                object->Mark(MARK_DOWN);
            }
        } else {
            DisplayToggle = true;
        }
        // The rise borrows the tilt time as its own length.
        if (Progress() >= 1.0) Start_Phase(cruise_missile ? PHASE_RISE : PHASE_TILT, tilt);
#else
        if (Progress() >= 1.0) Start_Phase(PHASE_TILT, tilt);
#endif
        break;
    case PHASE_TILT: {
        CurrentSpeed = 0.0;
#if TV2_EDITION_QM
        IsElite = Is_Elite_Owner(object);
#endif
        double const t = Progress();
        if (t < 1.0) {
            // The pitch runs evenly from the initial to the final value: from 0 to 1.57, halfway
            // through, it is about 0.785.
            CurrentPitch = float(double(initial) + t * double(final - initial));
        } else {
            // The exact final value is stored, not the last interpolated one, because Draw_Matrix
            // recognises it by equality.
            CurrentPitch = final;
            Phase = PHASE_CLIMB;
            // No last flight cell means the missile is not tracked yet, so it is added just once.
            if (object->GetLastFlightMapCoords() == CELL_NONE) AircraftTracker.Add(object);
            Puff("V3TAKOFF", 2, -10);
            if (type != nullptr && type->AuxSound1 >= 0)
                VocClass::PlayAt(type->AuxSound1, object->Location, nullptr);
        }
        break;
    }
#if TV2_EDITION_QM
    case PHASE_RISE:
        IsElite = Is_Elite_Owner(object);
        if (TrailTimer.Value() == 0) {
            Puff("V3TAKOFF", 2, -10);
            TrailTimer = 24;
        }
        if (Progress() < 1.0) {
            Coord to = object->Location;
            to.Z += record != nullptr ? record->RaiseRate : 0;
            // A lift that would leave the map area is skipped for this frame, while the phase
            // timer runs on.
            if (Map.In_Radar(Cell_Of(to))) object->Set_Coord(to);
        } else {
            // The pitch keeps its initial value throughout the rise and takes the final one in a
            // single step here.
            CurrentPitch = final;
            if (object->GetLastFlightMapCoords() == CELL_NONE) {
                if (type != nullptr && type->AuxSound1 >= 0)
                    VocClass::PlayAt(type->AuxSound1, object->Location, nullptr);
                AircraftTracker.Add(object);
            }
            // With the timer cleared and the phase now the climb, the flight trail begins further
            // down in this same frame.
            TrailTimer = 0;
            Phase = PHASE_CLIMB;
        }
        break;
#endif
    case PHASE_CLIMB:
#if TV2_EDITION_QM
        if (!DisplayToggle) {
            DisplayToggle = true;
            object->Mark(MARK_UP);
            Map.Submit(object);
            object->Mark(MARK_DOWN);
        }
#endif
        // Speed grows by the record's acceleration each frame up to the type's speed: from 38 with
        // acceleration 5 and a cap of 40 it becomes 40.
        CurrentSpeed = std::min(CurrentSpeed + acceleration, double(speed_cap));
        if (record != nullptr && object->Get_Height_AGL() >= record->Altitude) {
            Phase = PHASE_CRUISE;
            // The distance left when the cruise begins is kept as the full length against which
            // the lazy curve measures its progress.
            CruiseDistance = walkstep::Planar_Distance(object->Center_Coord(), DestinationCoord);
        }
        break;
    case PHASE_CRUISE:
#if TV2_EDITION_QM
        if (object->Get_Height_AGL() < 1) {
            Detonate();
            return false;
        }
#endif
        CurrentSpeed = std::min(CurrentSpeed + acceleration, double(speed_cap));
        // A lazy curve bends down to the target within the cruise and never enters the dive, so it
        // must test for arrival itself. A cruise distance of zero takes the other branch, as it
        // could not be divided by.
        if (record != nullptr && record->LazyCurve && CruiseDistance != 0) {
            if (Reached_Target(record)) return false;
            double const q = double(walkstep::Planar_Distance(object->Center_Coord(), DestinationCoord)) /
                             double(CruiseDistance);
#if TV2_EDITION_QM
            float const toward = Pitch_To_Target();
#else
            int const h = walkstep::Planar_Distance(object->Location, DestinationCoord);
            float const toward =
                h > 0
                    ? float(fastmath::atan(double(float(DestinationCoord.Z - object->Location.Z) / float(h))))
                    : float(-HALF_PI);
#endif
            // The weight q falls from 1 towards 0 as the target nears, shifting the pitch from the
            // final value to the direct line. With half the distance left, a final pitch of 1.0
            // and a direct line of -0.5 give 0.25.
            CurrentPitch = float(double(final) * q + (1.0 - q) * double(toward));
        } else {
            // The nose comes down by at most one turn step per frame and stops at level flight.
            if (CurrentPitch > 0.0f) CurrentPitch = std::max(CurrentPitch - turn, 0.0f);
            Coord const centre = object->Center_Coord();
            Coord const level(DestinationCoord.X, DestinationCoord.Y, centre.Z);
            // Both points share one height, so this is horizontal distance. The dive starts when
            // it is no more than the height above the target, a line of 45 degrees or steeper:
            // from 1000 leptons up, at 1000 leptons away.
            if (walkstep::Distance(centre, level) <= object->Location.Z - DestinationCoord.Z)
                Phase = PHASE_DIVE;
        }
        // Only the cruise steers. The dive keeps the last facing asked for here and changes just
        // the pitch.
        object->PrimaryFacing.Set_Desired(walkstep::Direction_To(object->Center_Coord(), DestinationCoord));
        break;
    case PHASE_DIVE: {
        if (Reached_Target(record)) return false;
        int const h = walkstep::Planar_Distance(object->Location, DestinationCoord);
        double const wanted =
            h > 0 ? fastmath::atan(double(DestinationCoord.Z - object->Location.Z) / double(h)) : -HALF_PI;
        double const pitch = double(CurrentPitch);
        // A difference within one turn step is closed exactly, which prevents swinging around the
        // wanted pitch. Otherwise the pitch moves one step: with a turn of 0.05, from 0 towards
        // -0.78, it becomes -0.05.
        if (std::fabs(wanted - pitch) <= double(turn)) {
            CurrentPitch = float(wanted);
        } else {
            CurrentPitch = float(wanted > pitch ? pitch + double(turn) : pitch - double(turn));
        }
        break;
    }
    default:
        break;
    }

    // In flight a trail puff appears every three frames.
    if (Is_Moving_Now() && TrailTimer.Value() == 0) {
        Puff("V3TRAIL", 0, 0);
        TrailTimer = 3;
    }
    if (CurrentSpeed > 0.0) {
        int const s = fastmath::Trunc32(CurrentSpeed);
        // The speed is split by pitch, then the horizontal part by facing. Speed 40 at pitch 0.785
        // gives 28 leptons across the map and 28 in height. A speed below 1 truncates to no
        // movement.
        int const k = fastmath::Trunc32(double(s) * fastmath::cos(double(CurrentPitch)));
        double const angle = object->PrimaryFacing.Current().Radians();
        Coord const at = object->Location;
        Coord const to(fastmath::Trunc32(double(at.X) + double(k) * fastmath::cos(angle)),
                       fastmath::Trunc32(double(at.Y) - double(k) * fastmath::sin(angle)),
                       fastmath::Trunc32(double(at.Z) + double(s) * fastmath::sin(double(CurrentPitch))));
        // The former cell is read before the step, because the tracker needs both the old and the
        // new one.
        Cell const from = object->GetLastFlightMapCoords();
#if TV2_EDITION_QM
        if (Map.In_Radar(Cell_Of(to))) {
            object->Set_Coord(to);
            // Only frames in an unbroken row count towards the limit; one successful step starts
            // the count again.
            StuckFrames = 0;
        } else if (++StuckFrames >= STUCK_LIMIT) {
            std::fprintf(stderr, "rocket: a missile held off the map for %d frames explodes where it is\n",
                         STUCK_LIMIT);
            Detonate();
            return false;
        }
#else
        object->Set_Coord(to);
#endif
        if (object->Get_Cell() != from && object->IsAlive)
            AircraftTracker.Update(object, from, object->Get_Cell());
        // A missile whose strength is used up explodes where it is, with its normal damage, rather
        // than just disappearing.
        if (object->Strength < 1) {
            Detonate();
            return false;
        }
    }
    return Is_Moving();
}

Matrix3D RocketLocomotionClass::Draw_Matrix(int* key) {
    Matrix3D matrix;
    matrix.Make_Identity();
    FootClass const* const object = DrivenObject;
    unsigned const dir = object != nullptr ? object->PrimaryFacing.Current().Raw : 0;
    // Rounds the facing to one of 32 steps: a raw 0x4000 gives 16, then 17 >> 1 = 8. The mask
    // wraps the top of the circle, where 63 becomes 32, back to step 0.
    int const step = int(((dir >> 10) + 1) >> 1) & 31;
    // Each step is a sixteenth of pi, and step 8 needs no rotation.
    matrix.Rotate_Z(float(double(step - 8) * -0.19634954084936207));
    if (CurrentPitch != 0.0f) {
        matrix.Rotate_Y(-CurrentPitch);
        if (key != nullptr) {
            RocketStruct const* const record = Record();
            // The step fills the low five bits of the key, so the two resting pitches get the bits
            // above it. A pitch in between would need a key of its own, so it asks for no caching.
            if (CurrentPitch == Initial_Pitch(record)) {
                *key |= 0x20;
            } else if (CurrentPitch == Final_Pitch(record)) {
                *key |= 0x40;
            } else {
                *key = -1;
            }
        }
    }
    // A key of -1 has all bits set, so adding the step leaves it unchanged.
    if (key != nullptr) *key |= step;
    return matrix;
}

int RocketLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(RocketLocomotionClass));
}
