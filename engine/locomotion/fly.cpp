// The fly locomotor: the frame's tumble, fall, climb, descent, speed ramp and step; the approach
// to the destination, the orders, take-off and landing, the drawing of a banked body and the
// target choice of a self-guided flyer.
#include "locomotion/fly.h"

#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/cargo.h"
#include "combat/combat.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "triggers/team.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"

namespace {

bool Has_Bridge(CellClass const& cell) {
    return cell.Is_Bridge_Here();
}

// The centre of a cell at its ground, or on its bridge deck.
Coord Standing_Point(Cell const& cell) {
    Coord point = Cell_Centre(cell);
    // The deck height is added so that an order built from this point has its Z on the surface the
    // aircraft really lands on. Process_Landing passes the result to Move_To when it has to pick
    // another spot.
    point.Z = Map.Get_Height_GL(point) + (Has_Bridge(Map[cell]) ? BRIDGE_LEPTON_HEIGHT : 0);
    return point;
}

// The aircraft's landing questions, asked afresh and let go at the end of the operation.
class Control {
public:
    // A successful QueryInterface hands over one reference, which the destructor gives back. An
    // object without the interface is an ordinary case and passes without a message. With a null
    // object or no interface Face stays null, and the questions below answer 0 or false.
    explicit Control(FootClass* object) {
        if (object == nullptr) return;
        void* out = nullptr;
        HRESULT const result = object->QueryInterface(IID_IFlyControl, &out);
        if (SUCCEEDED(result)) {
            Face = static_cast<IFlyControl*>(out);
        } else if (result != E_NOINTERFACE) {
            std::fprintf(stderr, "fly: the aircraft refused its landing questions (0x%08lX)\n",
                         (unsigned long)result);
        }
    }
    ~Control() {
        if (Face != nullptr) Face->Release();
    }
    // A copy would release the single reference a second time, so copying is ruled out.
    Control(Control const&) = delete;
    Control& operator=(Control const&) = delete;

    explicit operator bool() const { return Face != nullptr; }
    int Landing_Altitude() const { return Face != nullptr ? Face->Landing_Altitude() : 0; }
    int Landing_Direction() const { return Face != nullptr ? Face->Landing_Direction() : 0; }
    bool Is_Loaded() const { return Face != nullptr && Face->Is_Loaded(); }
    bool Is_Strafe() const { return Face != nullptr && Face->Is_Strafe(); }
    bool Is_Fighter() const { return Face != nullptr && Face->Is_Fighter(); }
    bool Is_Locked() const { return Face != nullptr && Face->Is_Locked(); }

private:
    IFlyControl* Face = nullptr;
};

// The RTTI test must come before the cast, because units and other objects can fly with this
// locomotor too. Callers treat a null result as "not an aircraft" and skip the aircraft-only
// rules.
AircraftTypeClass const* Aircraft_Type(FootClass const* object) {
    if (object == nullptr || object->Fetch_RTTI() != RTTI_AIRCRAFT) return nullptr;
    return static_cast<AircraftTypeClass const*>(object->Techno_Type_Class());
}

bool Has_Target_And_Ammo(FootClass const* object) {
    return object->Target != nullptr && object->Ammo != 0;
}

// The damage equals all the strength that is left. The object may not outlast the call, so a
// caller copies what it still needs beforehand, as Movement_AI does with the strength and the
// location.
void Self_Destruct(FootClass* object) {
    int damage = object->Strength;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
    object->Take_Damage(damage, 0, warhead, nullptr, true, true, nullptr);
#else
    object->Take_Damage(damage, 0, warhead, nullptr, true, true);
#endif
}

// The explosion where an unpowered aircraft or a missile meets its end.
void Explode_At(Coord const& at, int damage, WarheadTypeClass const* warhead, TechnoClass* source) {
    LandType const land = LandType(Map[at].Land);
    // The choice of animation may come back null, for instance when none fits. The flash of light
    // and the area damage below still happen then.
    if (AnimTypeClass* const type = Combat_Anim(damage, warhead, land, at))
        new AnimClass(type, at, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(at));
    Combat_Lighting(at, damage, warhead, false, false);
    Explosion_Damage(at, damage, source, warhead, true, nullptr);
}

bool Is_Fly_By(AircraftTypeClass const* type) {
#if TV2_EDITION_QM
    return type != nullptr && type->FlyBy;
#else
    (void)type;
    return false;
#endif
}

int Flight_Level(TechnoTypeClass const* type) {
    return type != nullptr ? type->GetFlightLevel() : 0;
}

} // namespace

HRESULT FlyLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<FlyLocomotionClass>(LocomotionClass::CLSIDs::Fly, cookie);
}

// A new locomotor is at rest on the ground: no order, no flight level, no speed, and neither
// landing nor taking off. Take_Off is what first gives it a level.
FlyLocomotionClass::FlyLocomotionClass()
    : IsAirportBound(false), DestinationCoord(COORD_NONE), ReservedCoord(COORD_NONE), IsMoving(false),
      FlightLevel(0), TargetSpeed(0.0), CurrentSpeed(0.0), IsTakingOff(false), IsLanding(false),
      LandingEffectsPlayed(false), IsTumbling(false), SpinRate(0), FallSpeed(0), StayAloft(false) {}

FlyLocomotionClass::~FlyLocomotionClass() = default;

HRESULT FlyLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Fly;
    return S_OK;
}

HRESULT FlyLocomotionClass::Load(IStream* stream) {
    HRESULT const result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    // The test asks whether the speeds are inside 0 to 1 and is then negated, so a NaN, which
    // fails each comparison, is rejected as well. The spin limits of -30 and 30 are the widest
    // values Power_Off can draw.
    bool const speeds =
        TargetSpeed >= 0.0 && TargetSpeed <= 1.0 && CurrentSpeed >= 0.0 && CurrentSpeed <= 1.0;
    if (!speeds || FlightLevel < 0 || FallSpeed < 0 || SpinRate < -30 || SpinRate > 30) {
        std::fprintf(stderr, "fly: a saved flight state lies outside its range; the aircraft lands\n");
        // The whole flight state is reset together. With IsLanding set and FlightLevel 0,
        // Movement_AI can bring the aircraft down and Process_Landing can finish the touchdown.
        // The load itself still reports success.
        TargetSpeed = CurrentSpeed = 0.0;
        FlightLevel = 0;
        FallSpeed = 0;
        SpinRate = 0;
        IsTumbling = false;
        IsTakingOff = false;
        IsLanding = true;
        LandingEffectsPlayed = false;
    }
    return result;
}

HRESULT FlyLocomotionClass::Link_To_Object(FootClass* object) {
    HRESULT const result = LocomotionClass::Link_To_Object(object);
    if (FAILED(result)) return result;
    AircraftTypeClass const* const type = Aircraft_Type(object);
    // The flag is taken from the type once, at linking. Land and Process_Landing rely on it to
    // insist on a linked building underneath, and an object that is not an aircraft is never bound
    // to one.
    IsAirportBound = type != nullptr && type->AirportBound;
    return result;
}

// A raised pitch counts as moving even without an order. Movement_AI returns early for an object
// that is not moving, and a dropship's nose is lowered gradually by Process_Landing after it
// touches down.
bool FlyLocomotionClass::Is_Moving() {
    return IsMoving || (DrivenObject != nullptr && DrivenObject->PitchAngle > 0.0f);
}

Coord FlyLocomotionClass::Destination() {
    return Is_Moving() ? DestinationCoord : COORD_NONE;
}

// This looks at the present speed and not at the order, so an aircraft that has an order but has
// not gathered speed yet is not moving now.
bool FlyLocomotionClass::Is_Moving_Now() {
    return CurrentSpeed != 0.0;
}

// CurrentSpeed is a fraction from 0 to 1 of the type's speed: a Speed of 30 at 0.5 gives 15
// leptons a frame. The fraction is cut off, so a slow crawl can come out as 0, and Physics then
// makes no step.
int FlyLocomotionClass::Apparent_Speed() {
    TechnoTypeClass const* const type = DrivenObject != nullptr ? DrivenObject->Techno_Type_Class() : nullptr;
    return type != nullptr ? fastmath::Trunc32(double(type->Speed) * CurrentSpeed) : 0;
}

int FlyLocomotionClass::Get_Status() {
    if (IsLanding) return 1;
    if (IsTakingOff) return 0;
    return Is_Moving() ? 2 : 3;
}

LayerType FlyLocomotionClass::In_Which_Layer() {
    return DrivenObject != nullptr && DrivenObject->Get_Height_AGL() >= 1 ? LAYER_TOP : LAYER_GROUND;
}

bool FlyLocomotionClass::Is_Ion_Sensitive() {
    TechnoTypeClass const* const type = DrivenObject != nullptr ? DrivenObject->Techno_Type_Class() : nullptr;
    return type == nullptr || !type->HunterSeeker;
}

bool FlyLocomotionClass::Is_Powered() {
    return LocomotionClass::Is_Powered();
}

// Set turns the secondary facing at once, where Set_Desired elsewhere lets it swing round. The
// drawing follows this facing, so the visible body jumps to the new direction.
void FlyLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->SecondaryFacing.Set(dir);
}

Point2D FlyLocomotionClass::Shadow_Point() {
    return Point2D{0, 0};
}

namespace {

int Turret_Step(FootClass const* object) {
    unsigned const dir = object != nullptr ? object->SecondaryFacing.Current().Raw : 0;
    // The 16-bit direction is rounded to the nearest of 32 steps. 0x4000 gives 16, then 17, then
    // 8. 0xFFFF gives 63, then 64, then 32, which the mask wraps to step 0.
    return int(((dir >> 10) + 1) >> 1) & 31;
}

float Step_Angle(int step) {
    // The factor is a thirty-second of a full turn in radians, negated. Step 8 is the unrotated
    // position, and step 0 gives a quarter turn of positive angle.
    return float(double(step - 8) * -0.19634954084936207);
}

} // namespace

Matrix3D FlyLocomotionClass::Draw_Matrix(int* key) {
    FootClass* const object = DrivenObject;
    Matrix3D matrix;
    matrix.Make_Identity();
    if (object == nullptr) return matrix;
    unsigned const dir = object->SecondaryFacing.Current().Raw;
    // The direction is rounded to 32 steps in the top five bits of a byte, leaving the low three
    // free for the tilt flags set below. 0x4000 gives 0x40 + 4 = 0x44, masked to 0x40; 0xFFFF
    // gives 0x103, masked to 0. The rounding must agree with Turret_Step, or one key would stand
    // for two different matrices.
    if (key != nullptr) *key |= int(((dir >> 8) + 4) & 0xF8);
    matrix.Rotate_Z(Step_Angle(Turret_Step(object)));
    if (object->Get_Height_AGL() < 1) return matrix;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    double const pitch = type != nullptr ? type->PitchAngle : 0.0;
    double const roll = type != nullptr ? type->RollAngle : 0.0;
    bool const fast = type != nullptr && CurrentSpeed > type->PitchSpeed;
    // A crashing body rocks through arbitrary angles that no combination of key bits can describe,
    // so the key becomes -1. Shadow_Matrix leaves that value alone.
    if (object->IsCrashing) {
        matrix.Rotate_X(object->RockAngleSideways);
        matrix.Rotate_Y(float(double(object->RockAngleForwards) + (fast ? pitch : 0.0)));
        if (key != nullptr) *key = -1;
        return matrix;
    }
    if (!fast) return matrix;
    if (pitch != 0.0) {
        if (key != nullptr) *key |= 4;
        matrix.Rotate_Y(float(pitch));
    }
    // The body banks only while the secondary facing is turning, with opposite signs for the two
    // directions. Each direction has its own key bit, so the two banked matrices are not confused.
    if (roll != 0.0) {
        if (object->SecondaryFacing.Is_Rotating_CW()) {
            if (key != nullptr) *key |= 1;
            matrix.Rotate_X(float(roll));
        } else if (object->SecondaryFacing.Is_Rotating_CCW()) {
            if (key != nullptr) *key |= 2;
            matrix.Rotate_X(float(-roll));
        }
    }
    return matrix;
}

Matrix3D FlyLocomotionClass::Shadow_Matrix(int* key) {
    FootClass* const object = DrivenObject;
    TechnoTypeClass const* const type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    // A dropship's shadow is laid flat whatever the slope beneath it; other objects take the slope
    // of the cell they are over.
    int const ramp =
        object == nullptr || (type != nullptr && type->IsDropship) ? 0 : Map[object->Location].SlopeIndex;
    int const step = Turret_Step(object);
    Matrix3D matrix = Get_Slope_Matrix(ramp);
    matrix.Rotate_Z(Step_Angle(step));
    // The step fills the low five bits, the ramp starts at bit 5 and the body's key at bit 11. Key
    // 64, ramp 2 and step 8 give 131072 + 64 + 8 = 131144. A key of -1 is kept, since a crashing
    // body has no describable matrix.
    if (key != nullptr && *key != -1) *key = (*key * 2048 + ramp * 32) | step;
    return matrix;
}

Point2D FlyLocomotionClass::Draw_Point() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return Point2D{0, 0};
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    Control const control(object);
    if ((type != nullptr && type->IsDropship) || IsLanding || IsTakingOff ||
        object->Get_Height_AGL() <= control.Landing_Altitude())
        return Point2D{0, 0};
    // The hover bob repeats after 20 frames: about 2 pixels at Frame 5 and about -1 at Frame 15.
    // It is left out during landing, take-off and rest, where the body would seem to slip against
    // the ground.
    double const phase = double(Frame % 20) * 3.141592653589793 / 10.0;
    return Point2D{0, fastmath::Trunc32(fastmath::sin(phase) * 1.5 + 0.5)};
}

// The order matters: the tumble turns the body before Movement_AI steps along its facing, and
// Nearing_Target may call Land, which Landing_Takeoff_AI then acts on in the same frame. A dead
// object gets neither of these last two, since its fall is handled wholly in Movement_AI.
bool FlyLocomotionClass::Process() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    // An aircraft under full speed with no level would be sunk by Movement_AI, so it gets its
    // cruising level back. Landing is excepted because level 0 is what brings it down.
    if (!IsLanding && !IsTakingOff && TargetSpeed >= 1.0 && FlightLevel == 0)
        FlightLevel = Flight_Level(type);
    if (object->Strength > 0 && !IsLanding && !IsTakingOff) {
#if TV2_EDITION_QM
        if (object->Ready_To_Next_Mission()) object->Commence();
#else
        if (object->Ready_To_Commence()) object->Commence();
#endif
    }
    Rotation_AI();
    Movement_AI();
    // The fall may have deleted it.
    if (!Is_Powered() || !object->IsAlive) return false;
    if (object->Strength > 0 && DestinationCoord != COORD_NONE && !IsLanding && !IsTakingOff &&
        object->Get_Height_AGL() >= 1)
        Nearing_Target(true, DestinationCoord);
    if (object->Strength > 0) Landing_Takeoff_AI();
    Edge_Of_World_AI();
    return Is_Moving();
}

void FlyLocomotionClass::Rotation_AI() {
    FootClass* const object = DrivenObject;
    if (object == nullptr || !IsTumbling || object->Strength <= 0) return;
    // Power that comes back ends the tumble at once, and the facing stays wherever the spin left
    // it.
    if (Is_Powered()) {
        IsTumbling = false;
        Map[object->Location].Trigger_Veins();
        return;
    }
    DirType const now = object->PrimaryFacing.Current();
    // One unit of SpinRate is a 256th of a turn, and the sum wraps within 16 bits. The rate fades
    // by one a frame: a start at 20 turns the body by 20 + 19 + ... + 1 = 210 units, about four
    // fifths of a full turn, before it stops.
    object->PrimaryFacing.Set(DirType{static_cast<unsigned short>(now.Raw + SpinRate * 256), 0});
    if (SpinRate > 0) {
        --SpinRate;
    } else if (SpinRate < 0) {
        ++SpinRate;
    }
}

// Only a moving aircraft starts to tumble, at a rate of 20 to 30 with an even chance for either
// direction. Stop_Moving runs before the base powers down, because Move_To ignores orders while
// Is_Powered is false. FallSpeed is cleared so that the fall begins from rest.
bool FlyLocomotionClass::Power_Off() {
    if (Is_Moving()) {
        IsTumbling = true;
        SpinRate = Scen != nullptr ? Scen->RandomNumber(20, 30) : 20;
        bool const reverse = Scen != nullptr ? Scen->RandomNumber(0, 99) <= 49 : false;
        if (reverse) SpinRate = -SpinRate;
        Stop_Moving();
        FallSpeed = 0;
    }
    return LocomotionClass::Power_Off();
}

// Only the caller's coordinate is moved, never the object. The sine is subtracted because Y on the
// map grows against the direction of the angle. The result is 0 for no step, 1 for a step that
// ends inside the map and 2 for one that ends outside.
int FlyLocomotionClass::Physics(Coord& coord, DirType dir) {
    int const s = Apparent_Speed();
    if (s < 1) return 0;
    double const angle = dir.Radians();
    coord.X = fastmath::Trunc32(double(coord.X) + fastmath::cos(angle) * double(s));
    coord.Y = fastmath::Trunc32(double(coord.Y) - fastmath::sin(angle) * double(s));
    return Map.In_Radar(Cell_Of(coord)) ? 1 : 2;
}

// One frame of flight, in this order: the fall of a dead or unpowered object, the horizontal step,
// the climb or descent, the wanted speed, the nose of a dropship, the decision to land, and the
// ramp of the real speed. The two crash branches return at once because the object is finished by
// then.
void FlyLocomotionClass::Movement_AI() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    bool const dropship = type != nullptr && type->IsDropship;

    Cell const cell = object->Get_Cell();
    Cell const filed = object->GetLastFlightMapCoords();
    // The tracker files aircraft by cell, so the entry has to follow as soon as the object crosses
    // into another one. The old cell is passed along because the entry is still filed there.
    if (cell != filed && Is_Moving_Now()) AircraftTracker.Update(object, filed, cell);
    // An aircraft on its way into something must be free to come down, and StayAloft would block
    // both places that call Land on arrival.
    if (object->Get_Mission() == MISSION_ENTER) StayAloft = false;

    bool falling = !(Is_Powered() && object->Strength != 0) && object->Get_Height_AGL() != 0;
    if (falling) {
        // The speed of the fall grows each frame, by 3 for a living object without power and by 1
        // for a dead one. After three frames from rest the first has dropped 3 + 6 + 9 = 18
        // leptons, the second 1 + 2 + 3 = 6.
        FallSpeed += object->Strength > 0 ? 3 : 1;
        Coord point = object->Location;
        point.Z -= FallSpeed;
        if (Map.In_Radar(Cell_Of(point))) {
            // The height decides the layer, so the object leaves the map's lists before its height
            // changes and is submitted again afterwards. Marking it up and down around Set_Coord
            // does the same for the cells it occupies.
            Map.Remove(object);
            object->Mark(MARK_UP);
            object->Set_Coord(point);
            object->Mark(MARK_DOWN);
            Map.Submit(object);
        }
        if (object->Get_Height_AGL() <= 0) {
            AircraftTracker.Remove(object);
            object->Set_Height_AGL(0);
            if (object->Strength != 0) {
                // Strength and location are copied first, because Self_Destruct uses up the
                // strength and may end the object. The explosion works from the copies and names
                // no source.
                int const strength = object->Strength;
                Coord const at = object->Location;
                WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
                Self_Destruct(object);
                Explode_At(at, strength, warhead, nullptr);
                return;
            }
            object->FireDeathWeapon(0);
            int sound = -1;
            bool const wet = Map[object->Location].Land == LAND_WATER;
            if (type != nullptr) sound = wet ? type->ImpactWaterSound : type->ImpactLandSound;
            // The type's own impact sound comes first, then the general one from the rules, for
            // water or land alike. If both are -1 the crash is silent.
            if (sound == -1 && Rule != nullptr) sound = wet ? Rule->ImpactWaterSound : Rule->ImpactLandSound;
            if (sound != -1) VocClass::PlayAt(sound, object->Location, nullptr);
            object->Delete_Me();
            return;
        }
    } else if (object->Strength > 0 && object->Destination != nullptr &&
               object->Get_Mission() == MISSION_GUARD && object->MissionQueue == MISSION_NONE &&
               !IsAirportBound) {
        // An object on guard that still has a destination would sit idle, so it is sent moving. A
        // mission already queued is left in place, and airport-bound aircraft are left out.
        object->QueueMission(MISSION_MOVE, false);
    }

    if (!Is_Moving()) return;

    // The object stays marked up until the end of this method. A return added between here and
    // MARK_DOWN would leave it missing from its cells.
    object->Mark(MARK_UP);
    Coord point = object->Location;
    Physics(point, object->PrimaryFacing.Current());
    if (Map.In_Radar(Cell_Of(point)) || !object->Should_Delete_Off_Map() || Is_Fly_By(aircraft_type)) {
        object->Set_Coord(point);
    } else {
        Cell const local = Map.Cell_To_LocalRect(Cell_Of(point));
        // A step that would leave the map is pushed 128 leptons sideways, toward the middle of the
        // local map: right in the left half, left in the right half. If that is still outside, one
        // scattered point is tried, and failing that the object keeps its place for this frame.
        point.X += short(local.X) < Map.LocalSize.Width / 2 ? 128 : -128;
        if (Map.In_Radar(Cell_Of(point))) {
            object->Set_Coord(point);
        } else {
            Coord const scattered = Coord_Scatter(point, 64, false);
            if (Map.In_Radar(Cell_Of(scattered))) object->Set_Coord(scattered);
        }
    }

    int h = object->Get_Height_AGL();
    int b = 0;
    // Above a bridge h is measured from the deck, while b keeps the part taken off so that b + h
    // is still the height over the ground. Once OnBridge is set nothing is subtracted, or the deck
    // would be counted twice.
    if (!object->OnBridge && h >= BRIDGE_LEPTON_HEIGHT && Has_Bridge(Map[object->Location])) {
        h -= BRIDGE_LEPTON_HEIGHT;
        b = BRIDGE_LEPTON_HEIGHT;
    }
    int const d = walkstep::Planar_Distance(object->Location, DestinationCoord);
    Control const control(object);

    if (h < FlightLevel && object->Strength > 0) {
        int rate = dropship ? 16 : (control.Is_Loaded() ? 10 : 20);
#if !TV2_EDITION_QM
        if (!dropship && type != nullptr && type->HunterSeeker && Rule != nullptr)
            rate = IsTakingOff ? Rule->HunterSeekerEmergeSpeed : Rule->HunterSeekerAscentSpeed;
#endif
        // The climb is capped by the distance still missing, so it never overshoots: with a level
        // of 600 and a height of 590 it rises by 10, not by 20. A loaded aircraft climbs at half
        // the usual rate.
        int const step = std::min(FlightLevel - h, rate);
        object->Set_Height_AGL(b + h + step);
        object->OnBridge = false;
    } else if (h > FlightLevel || object->Strength == 0) {
        int const e = h - FlightLevel;
        int step = 0;
        if (!dropship) {
            // The descent is a twentieth of the excess height, held between 20 and 50. An excess
            // of 1500 gives 50, one of 600 gives 30 and one of 100 gives 20.
            step = e < 1 ? e : e / 20;
            step = std::min(std::max(step, 20), 50);
#if !TV2_EDITION_QM
            if (type != nullptr && type->HunterSeeker && Rule != nullptr)
                step = std::min(h, Rule->HunterSeekerDescentSpeed);
#endif
        } else if (IsLanding) {
            // A landing dropship brakes as it nears the ground. An excess of 1000 gives 38 + 10 =
            // 48, one of 100 gives 5 + 10 = 15, and one of 8 is capped at 8, so it does not sink
            // below its level.
            step = std::min(std::min(e / 20, 38) + 10, e);
        } else {
            step = std::min(h, FlightLevel == Flight_Level(type) ? 16 : 6);
        }
        int n = std::max(h - step, 0);
        // A dead object is held just above zero. At height 0 the falling test at the top would be
        // false, and the crash with its death weapon, sound and deletion would not run on the next
        // frame.
        if (n < 2 && object->Strength == 0) n = 1;
        // On reaching the deck the object changes to being on the bridge. Its height then counts
        // from the deck, so b must drop to 0 before the height is set.
        if (n == 0 && b > 0) {
            b = 0;
            object->OnBridge = true;
        }
        object->Set_Height_AGL(b + n);
        bool helipad = false;
        if (object->Get_Mission() == MISSION_ENTER && object->Destination != nullptr &&
            object->Destination->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass const* const pad = static_cast<BuildingClass const*>(object->Destination);
            helipad = pad->Class != nullptr && pad->Class->Helipad;
        }
        // While sinking, the object drifts 5 leptons a frame toward the middle of the destination
        // cell, so it settles there even with hardly any speed left. The drift is left out when it
        // is entering a helipad.
        if (object->Strength > 0 && DestinationCoord != COORD_NONE && !helipad) {
            DirType const dir =
                walkstep::Direction_To(object->Location, Cell_Centre(Cell_Of(DestinationCoord)));
            double const angle = dir.Radians();
            Coord to = object->Location;
            to.X = fastmath::Trunc32(double(to.X) + fastmath::cos(angle) * 5.0);
            to.Y = fastmath::Trunc32(double(to.Y) - fastmath::sin(angle) * 5.0);
            object->Set_Coord(to);
        }
    }

    if (object->Strength > 0 && !IsLanding && (!IsTakingOff || object->Get_Height_AGL() >= FlightLevel / 2) &&
        DestinationCoord != COORD_NONE) {
        // An aircraft that need not land flies at full speed right up to its point. A
        // hunter-seeker has no slowing distance either: it goes at full speed with a target and
        // waits without one.
        if (!Needs_To_Land()) {
            TargetSpeed = 1.0;
        } else if (type != nullptr && type->HunterSeeker) {
            TargetSpeed = !IsTakingOff && object->Target != nullptr ? 1.0 : 0.0;
        } else {
            int const slow = type != nullptr ? type->SlowdownDistance : 0;
            // No slowing distance: the speed is full until the aircraft is over the spot.
            double speed = slow > 0 ? std::min(double(d) / double(slow), 1.0) : (d > 0 ? 1.0 : 0.0);
            // Far from the spot the speed never falls under a tenth, so the approach cannot stall:
            // a slowing distance of 1024 at 100 leptons gives 0.098, raised to 0.1. Within 86
            // leptons the target becomes 0 and the present speed is halved at once.
            if (speed < 0.1) {
                if (d < 86) {
                    speed = 0.0;
                    CurrentSpeed /= 2.0;
                } else {
                    speed = 0.1;
                }
            }
            TargetSpeed = speed;
            if (double(d) < CurrentSpeed) CurrentSpeed = double(d);
            if (TargetSpeed == 0.0 && CurrentSpeed == 0.0 && d > 0) CurrentSpeed = 0.05;
        }
    }

    if (dropship && object->Strength > 0 && CurrentSpeed > 0.0 && !IsTakingOff && type != nullptr &&
        d < type->SlowdownDistance) {
        double const s = double(type->SlowdownDistance);
        // The nose rises over the outer part of the slowing distance. With a distance of 1000, f
        // is 0 at 1000, 0.5 at 800 and 1 at 600; nearer than that it passes 1 and the angle is
        // capped. The test above guarantees a distance greater than 0, so the division is sound.
        double const f = 1.0 - (double(d) - 0.6 * s) / (0.4 * s);
        double const angle = type->PitchAngle * f;
        object->PitchAngle = float(angle <= type->PitchAngle ? angle : type->PitchAngle);
    }

    // Landing begins once the aircraft is in its destination cell and wants no speed. One that
    // still has a target and ammunition stays up to fight, as does one told to stay aloft.
    if (!StayAloft && object->Strength > 0 && !IsLanding && !IsTakingOff &&
        object->Get_Cell() == Cell_Of(DestinationCoord) && TargetSpeed == 0.0 &&
        (object->Target == nullptr || object->Ammo == 0))
        Land();

    if (object->Strength > 0) {
        // The real speed follows the wanted one by a tenth a frame, so a standing start takes
        // about ten frames to full speed. Inside the last tenth it takes the exact value, which
        // keeps it from swinging around the target and lets it reach a true 0.
        if (TargetSpeed - CurrentSpeed > 0.1) {
            CurrentSpeed += 0.1;
        } else if (CurrentSpeed - TargetSpeed > 0.1) {
            CurrentSpeed -= 0.1;
        } else {
            CurrentSpeed = TargetSpeed;
        }
    }
    object->Mark(MARK_DOWN);
}

// Steers the approach: it turns both facings, chooses the flight level, sets speeds near the spot
// and may start the landing. It returns the planar distance to the point aimed at, which can
// differ from the target when a building stands there. A strafing run clears the flag, so it
// neither slows down nor turns to its landing direction.
int FlyLocomotionClass::Nearing_Target(bool in_flight, Coord const& target) {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return 0;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    bool const seeker = type != nullptr && type->HunterSeeker;
    Control const control(object);
    bool flag = in_flight;
    if (control && Has_Target_And_Ammo(object) && control.Is_Strafe()) flag = false;
#if TV2_EDITION_QM
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    if (aircraft_type != nullptr && aircraft_type->FlyBy) flag = false;
#endif
    Coord aim = target;
    if (BuildingClass* const building = Map[target].Cell_Building(); building != nullptr && !seeker) {
        // Over a building the distance is measured to the docking point if the two are linked, and
        // otherwise to a landing zone the aircraft picks near it. Hunter-seekers go for the
        // building itself.
        if (object->ContainsLink(building)) {
            aim = building->Docking_Coord(object);
        } else if (AircraftClass const* const aircraft = dynamic_cast<AircraftClass const*>(object)) {
            AbstractClass* const spot = aircraft->New_LZ(building);
            aim = spot != nullptr ? spot->Center_Coord() : COORD_NONE;
        }
    }
    Coord const centre = object->Center_Coord();
    int const r = walkstep::Planar_Distance(centre, aim);

    // The body and, away from the spot, the turret both turn toward the point.
    DirType const toward = walkstep::Direction_To(centre, target);
    if (!control.Is_Locked()) {
        DirType const dir = toward;
        // Taking the difference as a signed 16-bit number gives the shorter way round: from 0xF000
        // to 0x1000 it is 0x2000, not a large negative turn. 0x2000 is 45 degrees. A strafing
        // aircraft within 768 leptons and further off than that holds its heading and flies on
        // past the target.
        int const off = short(static_cast<unsigned short>(dir.Raw - object->PrimaryFacing.Current().Raw));
        bool const keep = control.Is_Strafe() && walkstep::Planar_Distance(centre, target) <= 768 &&
                          (off > 0x2000 || off < -0x2000);
        if (!keep) object->PrimaryFacing.Set_Desired(dir);
    }
    if (r < 256 && flag && !seeker) {
        if (Has_Target_And_Ammo(object) && !control.Is_Strafe()) {
            if (!control.Is_Locked())
                object->SecondaryFacing.Set_Desired(object->GetTargetDirection(object->Target));
        } else if (!control.Is_Locked()) {
            // The landing direction is one of eight, each an eighth of a turn: 2 gives 0x4000, a
            // quarter turn. The mask keeps an out-of-range answer within the circle.
            object->SecondaryFacing.Set_Desired(
                DirType{static_cast<unsigned short>((control.Landing_Direction() & 7) * 0x2000), 0});
        }
    } else if (!control.Is_Locked()) {
        object->SecondaryFacing.Set_Desired(toward);
    }

    if (StayAloft && r < 768) {
        // Close to its point, an aircraft that stays up takes the height of the point itself over
        // the ground. Move_To has raised that Z by the cruising level when there is something to
        // attack.
        FlightLevel = target.Z - Map.Get_Height_GL(target);
    } else if (type != nullptr && type->IsDropship && r < type->SlowdownDistance) {
        // A dropship comes in at a third of its cruising level, 500 for a level of 1500, which
        // leaves a shorter final descent.
        FlightLevel = Flight_Level(type) / 3;
    } else {
        FlightLevel = Flight_Level(type);
    }

    if (!seeker && Needs_To_Land()) {
        if (r < 128) {
            if (flag) TargetSpeed = 0.0;
            // The landing waits until the aircraft has almost stopped, since Land clears the
            // flight level and the descent would otherwise begin in full flight.
            if (!StayAloft && CurrentSpeed < 0.05) Land();
        } else if (r < 512) {
            if (flag) TargetSpeed = 0.5;
        } else if (r < 768) {
            if (flag) TargetSpeed = 0.75;
        }
    }

    if (object->IsSelected && object->House != nullptr && !object->House->Is_Player_Control()) {
        // An object the player does not control must not stay selected where it can't be seen, or
        // the selection would give its position away.
        bool const fog = Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(object->Location);
        if (Map.Is_Shrouded(object->Location) || fog) object->Unselect();
    }
    return r;
}

void FlyLocomotionClass::Move_To(Coord to) {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    // A repeated order to the cell it is already landing on is dropped. Without this test the
    // order would reach Take_Off below and break off the landing.
    if (IsLanding && Cell_Of(to) == Cell_Of(DestinationCoord)) return;
    if (object->IsUnderEMP() || object->IsParalyzed() || object->BeingWarpedOut || object->WarpingIn ||
        !Is_Powered())
        return;
    Control const control(object);
    int const altitude = control.Landing_Altitude();
    if (to == COORD_NONE) {
        // An order to nowhere lands an airborne aircraft where it is. On the ground, or when
        // already landing, it simply clears the destination. Process_Landing relies on the second
        // case to finish its order without starting a new landing.
        if ((altitude < object->Get_Height_AGL() || IsTakingOff) && !IsLanding) {
            DestinationCoord = object->Location;
            Land();
        } else {
            DestinationCoord = COORD_NONE;
        }
        StayAloft = false;
        return;
    }
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    DestinationCoord = to;
    if (Has_Target_And_Ammo(object)) DestinationCoord.Z = Map.Get_Height_GL(to) + Flight_Level(type);
    IsMoving = true;
    // Take_Off is needed from the ground and also during a landing, which it cancels. The
    // destination is already stored at this point.
    if (object->Strength > 0 && !IsTakingOff && (IsLanding || object->Get_Height_AGL() <= altitude))
        Take_Off();
    // The answer depends on DestinationCoord, so it can be asked only after the new destination
    // and its height are in place. Types that cannot land override it.
    StayAloft = Is_Locked_To_Straight_Flight();
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    if (aircraft_type != nullptr && !aircraft_type->Landable) StayAloft = true;
}

bool FlyLocomotionClass::Is_Locked_To_Straight_Flight() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    // A destination more than 120 leptons over the ground is a point in the air, and an aircraft
    // with a target and ammunition has no wish to come down either.
    if (DestinationCoord.Z - Map.Get_Height_GL(DestinationCoord) > 120 || Has_Target_And_Ammo(object))
        return true;
    Control const control(object);
    return control.Is_Locked();
}

// Stopping in the air means finding somewhere to set down, so this gives a new destination instead
// of halting. The search starts from the nearest edge cell if the object is off the map and may
// not stay there. If no cell can be found the object is destroyed.
void FlyLocomotionClass::Stop_Moving() {
    FootClass* const object = DrivenObject;
    if (object == nullptr || !Is_Moving()) return;
    Cell where = object->Get_Cell();
    if (!Map.In_Local_Radar(where, true) && !object->Should_Delete_Off_Map())
        where = Map.Closest_Edge_Cell(where, true);
    if (AircraftClass* const aircraft = dynamic_cast<AircraftClass*>(object)) {
        if (where == CELL_NONE) {
            Self_Destruct(object);
            DestinationCoord = COORD_NONE;
            return;
        }
        // On an attack the aircraft chooses its own landing zone; otherwise it looks for one
        // around the cell found above. Objects that are not aircraft take the nearby-cell search
        // further down.
        AbstractClass* const zone =
            object->Get_Mission() == MISSION_ATTACK ? aircraft->Good_LZ() : aircraft->New_LZ(&Map[where]);
        object->Assign_Destination(zone, true);
        return;
    }
    Cell const spot = Map.Nearby_Location(where, SpeedType(1), -1, MZoneType(9), false, Point2D{1, 1}, false,
                                          false, false, true, Cell(0, 0), false, false);
    if (spot != CELL_NONE) {
        object->Assign_Destination(&Map[spot], true);
    } else if (object->Strength > 0) {
        Self_Destruct(object);
        DestinationCoord = COORD_NONE;
    }
}

bool FlyLocomotionClass::Edge_Of_World_AI() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    if (Map.In_Local_Radar(object->Location)) {
        object->IsInsideMap = true;
        return false;
    }
    // Leaving the map is the end only for an object in retreat; others outside it carry on, and
    // Movement_AI steers them back.
    if (object->Get_Mission() != MISSION_RETREAT) return false;
    // The passengers leave the map with it; a civilian among them counts as evacuated for its
    // house's trigger event.
    while (object->Cargo.How_Many() > 0) {
        FootClass* const passenger = object->Cargo.Detach_Object();
        if (passenger == nullptr) break;
        if (Counts_As_Civ_Evac(passenger) && passenger->House != nullptr) passenger->House->EventFlag = true;
        // A team that loses its last member this way springs its leave-the-map event.
        if (passenger->Team != nullptr) passenger->Team->IsLeavingMap = true;
        // Passengers are deleted one at a time after their house and team have been read, and
        // before their carrier goes.
        passenger->Delete_Me();
    }
    if (object->Team != nullptr) object->Team->IsLeavingMap = true;
    object->Stun();
    object->Delete_Me();
    return true;
}

// Locked flight rules landing out first. After that, landing is wanted by anything already landing
// or not told to stay aloft, and by aircraft that neither strafe nor act as fighters. The rest,
// including objects without landing questions, come down when their ammunition is 0.
bool FlyLocomotionClass::Needs_To_Land() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    Control const control(object);
    if (control.Is_Locked()) return false;
    if (IsLanding || !StayAloft) return true;
#if TV2_EDITION_QM
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    if (aircraft_type != nullptr && aircraft_type->FlyBy) return false;
#endif
    if (control && !control.Is_Strafe() && !control.Is_Fighter()) return true;
    return object->Ammo == 0;
}

// This only switches the state; Movement_AI does the descending toward level 0 and Process_Landing
// the touchdown. LandingEffectsPlayed is cleared so that each landing has its effects once.
void FlyLocomotionClass::Land() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    if (object->Get_Mission() != MISSION_ENTER && object->Next_Planning_Node()) return;
    if (IsAirportBound) {
        BuildingClass* const pad =
            object->Get_Cell_Ptr() != nullptr ? object->Get_Cell_Ptr()->Cell_Building() : nullptr;
        // An airport-bound aircraft may come down only on a building it is linked to. Anywhere
        // else it goes into idle mode and the landing state is left untouched.
        if (pad == nullptr || !object->ContainsLink(pad)) {
            object->Enter_Idle_Mode(false, true);
            return;
        }
    }
    IsTakingOff = false;
    IsLanding = true;
    LandingEffectsPlayed = false;
    FlightLevel = 0;
}

void FlyLocomotionClass::Take_Off() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    if (object->IsUnderEMP() || object->IsParalyzed() || object->BeingWarpedOut || object->WarpingIn) return;
    IsTakingOff = true;
    IsLanding = false;
    // The tracker takes the aircraft in only if it is not filed yet, because Take_Off also runs
    // when a landing is broken off in the air. Process_Landing removes it again at touchdown.
    if (object->GetLastFlightMapCoords() == CELL_NONE) AircraftTracker.Add(object);
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    FlightLevel = Flight_Level(type);
    // On the ground the body is drawn along the secondary facing, while movement follows the
    // primary one. Bringing the primary into line first makes the aircraft leave in the direction
    // it is seen to point.
    if (object->Get_Height_AGL() == 0) object->PrimaryFacing.Set(object->SecondaryFacing.Desired());
    if (type != nullptr && type->AuxSound1 >= 0) VocClass::PlayAt(type->AuxSound1, object->Location, nullptr);
}

bool FlyLocomotionClass::Landing_Takeoff_AI() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    // A type that cannot land is kept at its cruising level, and any landing or take-off state
    // that was set is wiped here each frame.
    if (aircraft_type != nullptr && !aircraft_type->Landable) {
        StayAloft = true;
        IsTakingOff = IsLanding = false;
        FlightLevel = Flight_Level(aircraft_type);
        return false;
    }
    if (object->Strength < 1 || (!IsLanding && !IsTakingOff)) return false;
    // The aircraft's own answer, which a real aircraft may give otherwise than the locomotor.
    LayerType const before = object->In_Which_Layer();
    // The object is out of the map's lists while its height and layer may change; Submit and
    // MARK_DOWN at the end put it back under the new layer. A return between them would lose it.
    object->Mark(MARK_UP);
    Map.Remove(object);
    if (IsLanding) Process_Landing();
    if (IsTakingOff) Process_Take_Off();
    LayerType const after = object->In_Which_Layer();
    if (after != before) {
        // The landing zone can fill up while the aircraft is coming down. It is then lifted by 10
        // leptons and set to take off, instead of settling on top of whatever is there.
        if (after == LAYER_GROUND && !IsTakingOff && !object->Is_LZ_Clear(object->Get_Cell_Ptr())) {
            IsTakingOff = true;
            object->OnBridge = false;
            object->Mark(MARK_UP);
            object->Set_Height_AGL(object->Get_Height_AGL() + 10);
            object->Mark(MARK_DOWN);
        } else if (after == LAYER_GROUND) {
            object->Assign_Destination(nullptr, true);
            object->Transmit_Message(RadioMessageType(24));
            object->RemoveSight(false, false, false, nullptr);
#if TV2_EDITION_QM
            object->UpdateSight(false, false, false, nullptr, 0);
#else
            object->UpdateSight(false, false, false, nullptr);
#endif
            Coord const at = object->Location;
            Map.RevealArea3(&at, object->LastSightRange - 3, object->LastSightRange + 3, false);
        } else if (before == LAYER_GROUND) {
            object->Transmit_Message(RadioMessageType(25));
            if (object->HasAnyLink() && object->Destination != nullptr &&
                object->Destination != object->Radio_Link(0))
                object->Transmit_Message(RadioMessageType(3));
        }
    }
    Map.Submit(object);
    object->Mark(MARK_DOWN);
    return false;
}

bool FlyLocomotionClass::Process_Take_Off() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return true;
    int h = object->Get_Height_AGL();
    if (!object->OnBridge && Has_Bridge(Map[object->Location]) && h >= BRIDGE_LEPTON_HEIGHT)
        h -= BRIDGE_LEPTON_HEIGHT;
    Control const control(object);
    int const a = control.Landing_Altitude();
    IsTakingOff = false;
    IsLanding = false;
    int const span = FlightLevel - a;
    int const rise = h - a;
    // With a span of 900 between landing altitude and flight level, the body turns to its
    // destination and asks for full speed from above 450 to 600. Beyond 600 the secondary facing
    // follows the body.
    if (rise > span - span / 3) {
        object->SecondaryFacing.Set_Desired(object->PrimaryFacing.Desired());
    } else if (rise > span / 2) {
        object->PrimaryFacing.Set_Desired(walkstep::Direction_To(object->Center_Coord(), DestinationCoord));
        TargetSpeed = 1.0;
    }
    return true;
}

bool FlyLocomotionClass::Process_Landing() {
    FootClass* const object = DrivenObject;
    if (object == nullptr || !IsLanding) return true;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    AircraftTypeClass const* const aircraft_type = Aircraft_Type(object);
    int const h = object->Get_Height_AGL();
    int const b = h >= BRIDGE_LEPTON_HEIGHT && Has_Bridge(Map[object->Location]) ? BRIDGE_LEPTON_HEIGHT : 0;
    // A dropship lowers its nose by 0.02 a frame once it stands on the surface, so a pitch of 0.2
    // takes about ten frames. The touchdown below waits for it.
    if (type != nullptr && type->IsDropship && h == b)
        object->PitchAngle = std::max(object->PitchAngle - 0.02f, 0.0f);
    TargetSpeed = 0.0;
    Control const control(object);
    int const a = control.Landing_Altitude();

    Cell const target = Cell_Of(DestinationCoord);
    bool lost = false;
    // The landing place is checked afresh each frame, since a pad can be lost or a cell become
    // blocked during the descent.
    if (IsAirportBound) {
        BuildingClass* const pad = Map[target].Cell_Building();
        lost = pad == nullptr || !object->ContainsLink(pad);
    } else {
        lost = object->Can_Enter_Cell(&Map[target], FACING_NONE, -1, nullptr, true) != MOVE_OK;
    }
    if (lost) {
        // Take_Off must come before Move_To, because it clears IsLanding; Move_To ignores an order
        // to the present destination cell while that is set.
        Take_Off();
        Cell const spot =
            Map.Nearby_Location(object->Get_Cell(), SpeedType(1), -1, MZoneType(9), false, Point2D{1, 1},
                                false, false, false, true, Cell(0, 0), false, false);
        if (spot == CELL_NONE) {
            Self_Destruct(object);
            DestinationCoord = COORD_NONE;
            return false;
        }
        Move_To(Standing_Point(spot));
    }

    // The effects start once the aircraft is less than 300 leptons above the surface, deck or
    // ground. The flag keeps them from starting again on the following frames.
    if (!LandingEffectsPlayed && h - b < 300) {
        LandingEffectsPlayed = true;
        Coord ground = object->Location;
        ground.Z = Map.Get_Height_GL(ground);
        char const* name = nullptr;
        if (type != nullptr && type->IsDropship) {
            name = "DROPLAND";
        } else if (aircraft_type != nullptr && aircraft_type->Carryall) {
            name = "CARYLAND";
        }
        if (name != nullptr) {
            int const index = Anim_From_Name(name);
            if (index >= 0) new AnimClass(AnimTypes[index], ground, 0, 1, ShapeFlags_Type(0x600), 0);
        }
        if (object->Strength > 0 && type != nullptr && type->AuxSound2 >= 0)
            VocClass::PlayAt(type->AuxSound2, ground, nullptr);
    }

    // The aircraft is down when its height over the surface is within its landing altitude and its
    // nose is level. Until then nothing below runs.
    if (a < h - b || object->PitchAngle > 0.0f) return false;

    CellClass& under = Map[object->Location];
    // OnBridge must be settled before the height is set, because it decides whether that height
    // counts from the deck or from the ground.
    if (Has_Bridge(under) && object->Location.Z >= Map.Get_Height_GL(object->Location) + BRIDGE_LEPTON_HEIGHT)
        object->OnBridge = true;
    object->Set_Height_AGL(a);
    IsTakingOff = false;
    IsLanding = false;
    AircraftTracker.Remove(object);
    object->Set_Speed(0.0);
    TargetSpeed = CurrentSpeed = 0.0;

    Cell const here = object->Get_Cell();
    // The eight cells around the last landing cell give back their count before those around the
    // new one take theirs, so an aircraft is counted in one place at a time. Cell 0,0 means
    // nothing was counted yet, and a count is not taken below 0.
    if (object->CountedCell != Cell(0, 0)) {
        for (int f = 0; f < 8; ++f) {
            CellClass& next = Map[Adjacent_Cell(object->CountedCell, FacingType(f))];
            if (next.NeighbourCount > 0) next.NeighbourCount--;
        }
    }
    object->CountedCell = here;
    for (int f = 0; f < 8; ++f) Map[Adjacent_Cell(here, FacingType(f))].NeighbourCount++;

    BuildingClass* const pad = Map[target].Cell_Building();
    if (Cell_Of(object->Center_Coord()) == target || (pad != nullptr && pad == object->Radio_Link(0))) {
        IsMoving = false;
        // The height now equals the landing altitude and IsTakingOff is false, so this call just
        // clears the destination. Made any earlier, it would start another landing.
        Move_To(COORD_NONE);
        object->Assign_Destination(nullptr, true);
    }
    return true;
}

// Picks a random target and leaves one that is already set alone. Dead, hidden, limboed and
// untargetable objects are passed over, and harvesters too when the scenario protects them.
void FlyLocomotionClass::Acquire_Hunter_Seeker_Target() {
    FootClass* const object = DrivenObject;
    if (object == nullptr || object->Target != nullptr) return;
    HouseClass* const owner = object->House;
    bool const multiplayer = Session.Type != GameType(0);
    // The houses keep no chosen enemy yet: every house not allied is a candidate.
    HouseClass const* const enemy = nullptr;
    DynamicVectorClass<TechnoClass*> preferred;
    DynamicVectorClass<TechnoClass*> fallback;
    preferred.Set_Growth_Step(10);
    fallback.Set_Growth_Step(10);
    for (int i = Technos.Count() - 1; i >= 0; --i) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr) continue;
        if (enemy != nullptr) {
            if (techno->House != enemy) continue;
        } else if (owner != nullptr && owner->Is_Ally(techno->House)) {
            continue;
        }
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        if (techno->Strength <= 0 || techno->IsInLimbo || !techno->IsAlive || type == nullptr ||
            type->Invisible || !type->LegalTarget)
            continue;
        if (Scen != nullptr && Scen->Special.IsHarvesterImmune && techno->Fetch_RTTI() == RTTI_UNIT) {
            UnitTypeClass const* const unit_type = static_cast<UnitTypeClass const*>(type);
            if (unit_type->Harvester) continue;
        }
        RTTIType const kind = techno->Fetch_RTTI();
        bool const combat =
            kind == RTTI_UNIT || kind == RTTI_BUILDING || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT;
        bool const passive = techno->House != nullptr && techno->House->Class != nullptr &&
                             techno->House->Class->MultiplayPassive;
        // For a human player's seeker in a multiplayer game, units, buildings, infantry and
        // aircraft of houses that are not passive form the first choice. Everything else that
        // qualifies is used only when that list is empty.
        if (multiplayer && owner != nullptr && owner->Is_Human_Player() && !passive && combat) {
            preferred.Add(techno);
        } else {
            fallback.Add(techno);
        }
    }
    DynamicVectorClass<TechnoClass*> const& from = preferred.Count() > 0 ? preferred : fallback;
    if (from.Count() == 0 || Scen == nullptr) return;
    // Both ends of the random range can be drawn, hence Count() - 1; the empty list was turned
    // away above.
    object->Assign_Target(from[Scen->RandomNumber(0, from.Count() - 1)]);
}

int FlyLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(FlyLocomotionClass));
}
