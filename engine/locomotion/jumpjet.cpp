// The jumpjet locomotor: speed, wobble and height control, the flight states from lift-off to
// touch-down and the crash, the landing point of an order and the cell holds of hovering jets.
#include "locomotion/jumpjet.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"

namespace {

using walkstep::Cell_Of;

// One full turn in radians; Movement_AI uses it to turn WobbleRate into a phase step for the sine.
constexpr double TWO_PI = 6.283185307179586;

bool Jumpjet_Has_Bridge(CellClass const& cell) {
    return cell.Is_Bridge_Here();
}

// Beach counts as water here, so Process_Descent keeps a jet off the shore as well as off open
// water, unless it is entering something or being carried.
bool Wet(CellClass const& cell) {
    return cell.Land == LAND_WATER || cell.Land == LAND_BEACH;
}

// An object without a type counts as no balloon, so callers need no null check of their own.
bool Balloon(FootClass const* object) {
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    return type != nullptr && type->BalloonHover;
}

int Rule_Turn_Rate() {
    return Rule != nullptr ? Rule->TurnRate : 0;
}

// Deals damage equal to the object's whole Strength, so the amount follows its present health.
// Without loaded rules the warhead is null.
void Jumpjet_Self_Destruct(FootClass* object) {
    int damage = object->Strength;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
    object->Take_Damage(damage, 0, warhead, nullptr, true, true, nullptr);
#else
    object->Take_Damage(damage, 0, warhead, nullptr, true, true);
#endif
}

#if TV2_EDITION_QM
Coord Jumpjet_Cell_Centre(Cell const& cell) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

// A vehicle that stands up only to deploy; its type is a vehicle type.
bool Simple_Deployer(FootClass const* object) {
    // The static_cast below is valid because both the object's kind and the kind of its type are
    // tested first.
    if (object->Fetch_RTTI() != RTTI_UNIT) return false;
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    return type != nullptr && type->Fetch_RTTI() == RTTI_UNITTYPE &&
           static_cast<UnitTypeClass const*>(type)->IsSimpleDeployer;
}

bool Deploys_To_Land(FootClass const* object) {
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    return object->Fetch_RTTI() == RTTI_UNIT && type != nullptr && type->DeployToLand;
}

// A kill by a dropped object goes to the lifter, else to its house, else to the dropped object.
void Credit_Drop(ObjectClass* victim, FootClass* dropped) {
    if (dropped->ManipulatedBy != nullptr) {
        victim->RegisterDestruction(dropped->ManipulatedBy);
    } else if (dropped->ChronoWarpedByHouse != nullptr) {
        victim->Record_The_Kill(dropped->ChronoWarpedByHouse);
    } else {
        victim->RegisterDestruction(dropped);
    }
}
#endif

// The notices a unit or soldier answers: leave the factory's contact, and the crash landing.
constexpr DWORD NOTICE_LEAVE_FACTORY = 4475;
constexpr DWORD NOTICE_CRASHED = 4476;

} // namespace

HRESULT JumpjetLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<JumpjetLocomotionClass>(LocomotionClass::CLSIDs::Jumpjet, cookie);
}

// Starts grounded with no order and all flight figures at zero; Link_To_Object fills them in from
// the object's type. Until then the travel facing turns at the general rate from the rules, or at
// 0 when no rules are loaded.
JumpjetLocomotionClass::JumpjetLocomotionClass()
    : TurnRate(0), MaxSpeed(0), ClimbRate(0.0f), CrashRate(0.0f), CruiseHeight(0), Acceleration(0.0f),
      WobbleRate(0.0f), WobbleDeviation(0), NoWobbles(false), HeadToCoord(COORD_NONE), IsMoving(false),
      State(GROUNDED), TravelFacing(Rule_Turn_Rate()), CurrentSpeed(0.0), TargetSpeed(0.0), FlightHeight(0),
      WobblePhase(0.0), IsOccupying(false)
#if TV2_EDITION_QM
      ,
      EndBlocked(false), Piggybacker(nullptr)
#endif
{
    TravelFacing.Set(DirType{16384, 0});
}

JumpjetLocomotionClass::~JumpjetLocomotionClass() {
#if TV2_EDITION_QM
    // Gives back the reference that Begin_Piggyback took. End_Piggyback nulls the pointer when it
    // hands the reference on, so nothing is released twice.
    if (Piggybacker != nullptr) Piggybacker->Release();
    Piggybacker = nullptr;
#endif
}

#if TV2_EDITION_QM
HRESULT JumpjetLocomotionClass::QueryInterface(REFIID iid, void** out) {
    return Query_Piggyback(this, iid, out);
}

ULONG JumpjetLocomotionClass::AddRef() {
    return LocomotionClass::AddRef();
}

ULONG JumpjetLocomotionClass::Release() {
    return LocomotionClass::Release();
}

// The piggybacked locomotor is written after the base data, and Load reads the two in the same
// order. Changing one order without the other breaks saved games.
HRESULT JumpjetLocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = LocomotionClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Save_Piggyback_Tail(stream, Piggybacker);
}
#endif

HRESULT JumpjetLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Jumpjet;
    return S_OK;
}

HRESULT JumpjetLocomotionClass::Load(IStream* stream) {
#if TV2_EDITION_QM
    // Opened before the base class reads anything, so that the scope spans the whole load; its
    // Keep call receives the final result at the end.
    SwizzleLoadScope scope;
#endif
    HRESULT result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    // A NaN compares false with everything, so it would slip through the speed and height tests in
    // Movement_AI and end up in the object's coordinates. Each floating-point field is therefore
    // checked before use.
    bool const numbers = std::isfinite(CurrentSpeed) && std::isfinite(TargetSpeed) &&
                         std::isfinite(WobblePhase) && std::isfinite(ClimbRate) && std::isfinite(CrashRate) &&
                         std::isfinite(Acceleration) && std::isfinite(WobbleRate);
    if (State < GROUNDED || State > CRASHED || !numbers) {
        std::fprintf(stderr, "jumpjet: a saved flight state %d lies outside the states; the object lands\n",
                     State);
        // The repair picks DESCENDING with zero speed and zero FlightHeight, because that state
        // ends on the ground by itself. The rates are replaced by zero one by one, so a finite
        // rate keeps its saved value.
        State = DESCENDING;
        CurrentSpeed = TargetSpeed = 0.0;
        WobblePhase = 0.0;
        FlightHeight = 0;
        if (!std::isfinite(ClimbRate)) ClimbRate = 0.0f;
        if (!std::isfinite(CrashRate)) CrashRate = 0.0f;
        if (!std::isfinite(Acceleration)) Acceleration = 0.0f;
        if (!std::isfinite(WobbleRate)) WobbleRate = 0.0f;
    }
#if TV2_EDITION_QM
    return scope.Keep(Load_Piggyback_Tail(stream, Piggybacker));
#else
    return result;
#endif
}

// Copies the flight figures of the type into this locomotor, so later steps don't look them up
// again. With a null object or type the old figures stay, but the travel facing is still rebuilt
// and the base class still gets the link.
HRESULT JumpjetLocomotionClass::Link_To_Object(FootClass* object) {
    TechnoTypeClass const* const type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    if (type != nullptr) {
        TurnRate = type->JumpjetTurnRate;
        MaxSpeed = type->JumpjetSpeed;
        ClimbRate = type->JumpjetClimb;
        CrashRate = type->JumpjetCrash;
        // The cruise height has a floor of two map levels, however low the type sets it. The
        // fractions of it used in the approach stay above zero for that reason.
        CruiseHeight = std::max(type->JumpjetHeight, 2 * LEVEL_LEPTON_H);
        Acceleration = type->JumpjetAccel;
        WobbleRate = type->JumpjetWobbles;
        WobbleDeviation = type->JumpjetDeviation;
        NoWobbles = type->JumpjetNoWobbles;
    }
    // Rebuilt because the turn rate is handed over on construction; the facing made earlier still
    // carried the general rate.
    TravelFacing = FacingClass(TurnRate);
    TravelFacing.Set(DirType{16384, 0});
    return LocomotionClass::Link_To_Object(object);
}

// Tells whether an order is held, not whether the object changes place: a jet that hovers at its
// goal still answers true until a landing or an empty order clears the flag.
bool JumpjetLocomotionClass::Is_Moving() {
    return IsMoving;
}

// Goes by flight state alone, so a climbing, landing or crashed object counts as moving even
// without an order.
bool JumpjetLocomotionClass::Is_Moving_Now() {
    return State != GROUNDED && State != HOVERING;
}

Coord JumpjetLocomotionClass::Destination() {
    return IsMoving ? HeadToCoord : COORD_NONE;
}

Coord JumpjetLocomotionClass::Head_To_Coord() {
    // On the ground the object's own place is the answer, since HeadToCoord is cleared at
    // touch-down.
    if (State == GROUNDED) return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
    return HeadToCoord;
}

void JumpjetLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set(dir);
}

// Handles only the clearing call, mark 0. The bit to clear lies at the object's place when
// grounded, or at the landing point when IsOccupying says one was claimed; without a claim a
// flying jet must not clear a bit that may belong to someone else.
void JumpjetLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    if (mark != 0 || DrivenObject == nullptr) return;
    Coord const at = Head_To_Coord();
    if (at != COORD_NONE && (State == GROUNDED || IsOccupying)) {
        DrivenObject->Clear_Occupy_Bit(at);
        IsOccupying = false;
    }
}

// Measures from the bridge deck when the object is over a bridge, at deck height or above, and not
// yet flagged as on it. With 30 leptons more than BRIDGE_LEPTON_HEIGHT the result is 30, and
// exactly at the deck it is 0, which Process_Descent takes as touch-down.
int JumpjetLocomotionClass::Height_Over_Ground() const {
    FootClass const* const object = DrivenObject;
    int h = object->Get_Height_AGL();
    if (!object->OnBridge && Jumpjet_Has_Bridge(Map[object->Location]) && h >= BRIDGE_LEPTON_HEIGHT)
        h -= BRIDGE_LEPTON_HEIGHT;
    return h;
}

// Uses the same deck correction as Height_Over_Ground, except that a falling object keeps its full
// height. With a CruiseHeight of 500, a height of 0 gives the ground layer, 499 the air layer and
// 500 the top layer.
LayerType JumpjetLocomotionClass::In_Which_Layer() {
    FootClass const* const object = DrivenObject;
    if (object == nullptr) return LAYER_GROUND;
    int h = object->Get_Height_AGL();
    if (!object->OnBridge && Jumpjet_Has_Bridge(Map[object->Location]) && h >= BRIDGE_LEPTON_HEIGHT &&
        !object->IsFalling)
        h -= BRIDGE_LEPTON_HEIGHT;
    bool ground = h == 0;
#if TV2_EDITION_QM
    ground = ground || !object->In_Air();
#endif
    if (ground) return LAYER_GROUND;
    return h < CruiseHeight ? LAYER_AIR : LAYER_TOP;
}

#if TV2_EDITION_QM
// Tilts the drawn body around its edge instead of its middle, using the half sizes of the voxel.
// Rocking of less than 0.005 on both axes falls back to the plain matrix.
Matrix3D JumpjetLocomotionClass::Draw_Matrix(int* key) {
    FootClass const* const object = DrivenObject;
    TechnoTypeClass const* const type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    bool const tilted =
        type != nullptr && type->TiltCrashJumpjet &&
        (std::fabs(object->RockAngleForwards) >= 0.005f || std::fabs(object->RockAngleSideways) >= 0.005f);
    if (!tilted) return LocomotionClass::Draw_Matrix(key);
    if (key != nullptr) *key = -1;
    Matrix3D const body = LocomotionClass::Draw_Matrix(key);
    float const length = float(type->VoxelHalfSizeY);
    float const width = float(type->VoxelHalfSizeX);
    float const pitch = object->RockAngleForwards;
    float const roll = object->RockAngleSideways;
    Matrix3D lift;
    lift.Make_Identity();
    // Raises the body by as much as its low edge would dip. With a half width of 10, a roll of 0.5
    // and no pitch, the sine gives 4.79, cut to a lift of 4.
    lift.Translate(0.0f, 0.0f,
                   float(fastmath::Trunc32(std::fabs(fastmath::sinf(pitch)) * length +
                                           std::fabs(fastmath::sinf(roll)) * width)));
    // Shifts the body sideways by the width that the roll hides. For a half width of 10 and a roll
    // of 0.5 the cosine part is 8.77, cut to 8, so the shift is 2; a roll of -0.5 gives -2. The
    // pitch shift works alike, with the opposite sign rule.
    float tx = float(fastmath::Trunc32(width - float(fastmath::Trunc32(fastmath::cosf(roll) * width))));
    if (roll < 0.0f) tx = -tx;
    float ty = float(fastmath::Trunc32(length - float(fastmath::Trunc32(fastmath::cosf(pitch) * length))));
    if (pitch > 0.0f) ty = -ty;
    Matrix3D tilt;
    tilt.Make_Identity();
    tilt.Translate(tx, ty, 0.0f);
    tilt.Rotate_X(pitch);
    tilt.Rotate_Y(roll);
    // The lift stands outside the body's rotation and so acts straight up, while the tilt is
    // applied within the body's own axes. Matrix products don't commute, so the order matters.
    return lift * body * tilt;
}

// Holds one carried locomotor at a time and takes a reference of its own; a second call fails
// until End_Piggyback has emptied the slot.
HRESULT JumpjetLocomotionClass::Begin_Piggyback(ILocomotion* carried) {
    if (carried == nullptr) return E_POINTER;
    if (Piggybacker != nullptr) return E_FAIL;
    Piggybacker = carried;
    Piggybacker->AddRef();
    return S_OK;
}

// Ends the hold of a lifter on the object and hands back the carried locomotor. The object's flags
// are cleaned up even when nothing is carried; in that case the result is S_FALSE and the output
// stays unwritten.
HRESULT JumpjetLocomotionClass::End_Piggyback(ILocomotion** out) {
    if (out == nullptr) return E_POINTER;
    if (FootClass* const object = DrivenObject) {
        if (object->LocomotorImbued || object->LocomotorReleasePending) {
            object->LocomotorImbued = false;
            object->LocomotorReleasePending = false;
            TechnoTypeClass const* const type = object->Techno_Type_Class();
            // A computer-owned harvester is sent back to work after it was carried, while a human
            // player's is left to its owner.
            bool const human = object->House != nullptr && object->House->Is_Human_Player();
            if (!human && type != nullptr && type->ResourceGatherer)
                object->QueueMission(MISSION_HARVEST, false);
        }
        object->ManipulatedBy = nullptr;
        object->ChronoWarpedByHouse = nullptr;
    }
    if (Piggybacker == nullptr) return S_FALSE;
    *out = Piggybacker;
    // The reference passes to the caller, so there is no Release here; the caller must release it.
    Piggybacker = nullptr;
    return S_OK;
}

// Refuses while an order is held, while nothing is carried, or while EndBlocked is set. An object
// held by a lifter must also have LocomotorReleasePending set, which Process_Descent does at
// touch-down.
bool JumpjetLocomotionClass::Is_Ok_To_End() {
    if (Is_Moving() || Piggybacker == nullptr || EndBlocked) return false;
    FootClass const* const object = DrivenObject;
    return object == nullptr || !object->LocomotorImbued || object->LocomotorReleasePending;
}

// Takes the object's marks off the map but leaves IsOnMap as it was before, so entering a hover or
// cruise doesn't change the flag.
void JumpjetLocomotionClass::Lift_Marks() {
    FootClass* const object = DrivenObject;
    bool const placed = object->IsOnMap;
    object->Mark(MARK_UP);
    object->IsOnMap = placed;
}

// Names the carried locomotor if there is one, else this one. The interface obtained for the
// question is released again before the return, whether or not GetClassID succeeded.
HRESULT JumpjetLocomotionClass::Piggyback_CLSID(GUID* out) {
    if (out == nullptr) return E_POINTER;
    IPersistStream* persist = nullptr;
    HRESULT result = Piggybacker != nullptr
                         ? Piggybacker->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))
                         : QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(result) || persist == nullptr) return E_FAIL;
    result = persist->GetClassID(out);
    persist->Release();
    return result;
}

bool JumpjetLocomotionClass::Is_Piggybacking() {
    return Piggybacker != nullptr;
}
#endif

// A cell records one hovering jet in its Jumpjet field. An object's own hold doesn't count as
// taken, and neither does a missing cell.
bool JumpjetLocomotionClass::Held_By_Other() const {
    CellClass const* const cell = DrivenObject->Get_Cell_Ptr();
    return cell != nullptr && cell->Jumpjet != nullptr && cell->Jumpjet != DrivenObject;
}

// Compares the holder first, so that a jet passing over a cell never drops the hold of another
// jet.
void JumpjetLocomotionClass::Release_Own_Hold() {
    CellClass* const cell = DrivenObject->Get_Cell_Ptr();
    if (cell != nullptr && cell->Jumpjet == DrivenObject) cell->TryAssignJumpjet(nullptr);
}

// Sends the object to one of the eight neighbouring cells. It leaves State alone, so a caller that
// isn't cruising already must switch to CRUISING itself. The draw comes from the scenario's
// generator, so adding or removing a call shifts the later draws.
void JumpjetLocomotionClass::Random_Side_Step() {
    FootClass* const object = DrivenObject;
    int const facing = Scen != nullptr ? Scen->RandomNumber(0, 7) : 0;
    Cell const next = Adjacent_Cell(object->Get_Cell(), FacingType(facing));
    object->Assign_Destination(&Map[next], true);
}

// Runs one step: Movement_AI first applies speed, height and place, then the handler of the
// present state sets the targets for the next step. A normal flight goes from GROUNDED through
// ASCENDING, HOVERING and CRUISING to DESCENDING and back to GROUNDED; a new order can turn a
// descent into a climb. The handlers write TargetSpeed, FlightHeight and the wanted facing, and
// Movement_AI reads them.
bool JumpjetLocomotionClass::Process() {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return false;
    LayerType const before = In_Which_Layer();
    // An idle object on the ground or in a hover is skipped. A hover with an order still held goes
    // on being stepped, which keeps its wobble and height control running.
    if (IsMoving || Is_Moving_Now()) {
        Movement_AI();
        // The movement step may have destroyed the object, so nothing below may touch it before
        // this test.
        if (!object->IsAlive) return false;
        // Turns any flight state into a crash, once; the states CRASHING and CRASHED are excluded
        // so the fall isn't restarted. An object at height 0 is left alone.
        if (object->IsCrashing && State != CRASHING && State != CRASHED && object->Get_Height_AGL() >= 1) {
#if TV2_EDITION_QM
            // A dropped object first drifts over the middle of its cell, then falls straight.
            Coord const middle = Jumpjet_Cell_Centre(object->Get_Cell());
            bool const off_middle = object->Location.X != middle.X || object->Location.Y != middle.Y;
            if (object->LocomotorImbued && off_middle) {
                HeadToCoord = Coord(middle.X, middle.Y, object->Location.Z);
            } else
#endif
            {
                // A negative FlightHeight puts the wanted height below the flight level, so
                // Movement_AI pulls down too, in addition to the fall that Process_Crashing
                // applies.
                FlightHeight = -5;
                State = CRASHING;
                if (object->Fetch_RTTI() == RTTI_INFANTRY)
                    static_cast<InfantryClass*>(object)->Do_Action(34, false, false);
            }
        }
        switch (State) {
        case GROUNDED:
            Process_Grounded();
            break;
        case ASCENDING:
            Process_Ascent();
            break;
        case HOVERING:
            Process_Hover();
            break;
        case CRUISING:
            Process_Cruise();
            break;
        case DESCENDING:
            Process_Descent();
            break;
        case CRASHING:
            Process_Crashing();
            break;
        default:
            break;
        }
        if (!object->IsAlive) return false;
        // A selected object of another house that flies into the shroud loses its selection, since
        // the player can no longer see it.
        if (object->House != PlayerPtr && object->IsSelected && Map.Is_Shrouded(object->Location))
            object->Unselect();
#if !TV2_EDITION_QM
        if (object->House != PlayerPtr && object->IsSelected && Scen != nullptr && Scen->Special.IsFogOfWar &&
            Map.Is_Fogged(object->Location))
            object->Unselect();
#endif
        if (!object->IsDiscoveredByPlayer && object->House != PlayerPtr && !Map.Is_Shrouded(object->Location))
            object->Revealed(PlayerPtr);
    }
    // The layer was noted before the step, so the object is submitted again only when its height
    // carried it across a layer limit.
    if (object->IsAlive && In_Which_Layer() != before) Map.Submit(object);
    return false;
}

// Applies one step of speed, wobble, height and place. On the ground, in a climb or in a descent
// the object's marks are lifted first and set again at the end. In a hover or cruise IsOnMap is
// switched off for the duration instead and then restored. An early return between the two halves
// would leave the object unmarked or the flag wrong.
void JumpjetLocomotionClass::Movement_AI() {
    FootClass* const object = DrivenObject;
    bool const airborne = State == HOVERING || State == CRUISING;
    bool const placed = object->IsOnMap;
    if (airborne) {
        object->IsOnMap = false;
    } else {
        object->Mark(MARK_UP);
    }

    // Speeding up is capped by MaxSpeed, not by TargetSpeed, and the braking test follows in the
    // same step. With an acceleration of 2, a target of 5 and a speed of 4, the speed goes to 6
    // and then brakes by 3 to 3; the next step reaches 5 and stays there.
    if (CurrentSpeed < TargetSpeed)
        CurrentSpeed = std::min(CurrentSpeed + double(Acceleration), double(MaxSpeed));
    if (TargetSpeed < CurrentSpeed) CurrentSpeed = std::max(CurrentSpeed - 1.5 * double(Acceleration), 0.0);
    // The object is given a fraction of the top speed; a MaxSpeed of 0 gives 0 instead of a
    // division by zero.
    object->Set_Speed(MaxSpeed != 0 ? CurrentSpeed / double(MaxSpeed) : 0.0);

    if (airborne && !NoWobbles) {
        // A WobbleRate of 0.15 adds a hundredth of a turn per step, so one swing takes 100 steps.
        // In the other states the phase goes back to 0, which makes the sine 0 and the wanted
        // height exactly FlightHeight.
        WobblePhase += TWO_PI * double(WobbleRate) / 15.0;
    } else {
        WobblePhase = 0.0;
    }
    int const wanted =
        fastmath::Trunc32(fastmath::sin(WobblePhase) * double(WobbleDeviation) + double(FlightHeight));

    int ground = Map.Get_Height_GL(object->Location);
#if TV2_EDITION_QM
    double const deck = double(ground + 4 * LEVEL_LEPTON_H) - double(CrashRate);
#else
    double const deck = double(ground + 4 * LEVEL_LEPTON_H);
#endif
    // Over a bridge the deck serves as the ground, but only for an object at about deck height or
    // above, so that one passing beneath isn't lifted through it.
    if (Jumpjet_Has_Bridge(Map[object->Location]) && double(object->Location.Z) >= deck)
        ground += BRIDGE_LEPTON_HEIGHT;

    // The level is the base from which height is measured. Grounded and descending objects use the
    // real ground; the others use the obstacle-aware level, until a non-balloon is over its goal
    // cell and needs the ground to come down to.
    int level = ground;
    if (State != GROUNDED && State != DESCENDING) {
        level = Desired_Flight_Level();
        if (object->Get_Cell() == Cell_Of(HeadToCoord) && !Balloon(object)) level = ground;
    }

    int const e = object->Location.Z;
    int f = e - level;
    int z = e;
    if (f < wanted) {
        int agl = object->Get_Height_AGL();
        if (Jumpjet_Has_Bridge(Map[object->Location]) && !object->OnBridge &&
            object->Location.Z >= Map.Get_Height_GL(object->Location) + BRIDGE_LEPTON_HEIGHT)
            agl -= BRIDGE_LEPTON_HEIGHT;
        // Leaving the ground or a deck frees the occupied spot and drops the bridge flag, so
        // others may use the place while the object climbs.
        if (agl == 0) {
            object->Clear_Occupy_Bit(object->Location);
            object->OnBridge = false;
        }
        // The last climb step is cut to end exactly on the wanted height. With a level of 100, 500
        // wanted, Z at 590 and a climb rate of 20, a full step would pass the mark, so Z becomes
        // 600. Sinking from 610 ends at 600 as well, so the height doesn't swing around its goal.
        z = double(f) + double(ClimbRate) <= double(wanted) ? fastmath::Trunc32(double(e) + double(ClimbRate))
                                                            : level + wanted;
    } else if (f > wanted) {
        z = double(f) - double(ClimbRate) >= double(wanted) ? fastmath::Trunc32(double(e) - double(ClimbRate))
                                                            : level + wanted;
        // The flight level may lie below the terrain under the object, since it can be an average
        // with the cell ahead; this keeps the object from sinking into the ground.
        z = std::max(z, ground);
        if (f < 0) f = 0;
    }
    // Outside the goal cell an object lower than half its wanted height stands still and climbs
    // first. With 500 wanted, a height of 200 stops it and 250 lets it go on.
    if (object->Get_Cell() != Cell_Of(HeadToCoord) && (f < wanted / 2 || f < wanted / 4)) CurrentSpeed = 0.0;
    if (z != e) {
        object->Set_Height(z);
        if (!airborne) object->Mark(MARK_UP);
    }

    // The whole part of the speed is the step length, so a speed below 1 moves nothing. An angle
    // of 0 leads toward larger X, and a quarter turn toward smaller Y, hence the minus sign on the
    // sine.
    int const s = fastmath::Trunc32(CurrentSpeed);
    double const angle = TravelFacing.Current().Radians();
    Coord const at = object->Location;
    object->Set_Coord(Coord(fastmath::Trunc32(double(at.X) + fastmath::cos(angle) * double(s)),
                            fastmath::Trunc32(double(at.Y) - fastmath::sin(angle) * double(s)), at.Z));
#if !TV2_EDITION_QM
    // Flying over an active firestorm wall can destroy the object, which is why Process tests
    // IsAlive right after this step.
    if (BuildingClass* const wall = Map[object->Location].Cell_Building(); wall != nullptr) {
        BuildingTypeClass const* const kind = wall->Class;
        if (kind != nullptr && kind->FirestormWall && wall->House != nullptr && wall->House->IsFirestormActive)
            wall->Crossing_Firestorm(object, true);
    }
    object->PrimaryFacing.Set(TravelFacing.Current());
#else
    // A hovering soldier of a type with JumpJetTurn turns its travel facing to the target.
    // Otherwise the body follows the travel facing, except for an object held by a lifter, which
    // keeps the way it faced when picked up.
    bool turn_to_target = false;
    if (State == HOVERING && object->Target != nullptr && object->Fetch_RTTI() == RTTI_INFANTRY) {
        TechnoTypeClass const* const type = object->Techno_Type_Class();
        turn_to_target = type != nullptr && type->Fetch_RTTI() == RTTI_INFANTRYTYPE &&
                         static_cast<InfantryTypeClass const*>(type)->JumpJetTurn;
    }
    if (turn_to_target) {
        TravelFacing.Set(walkstep::Direction_To(object->Location, object->Target->Center_Coord()));
    } else if (!object->LocomotorImbued) {
        object->PrimaryFacing.Set(TravelFacing.Current());
    }
#endif

    if (airborne) {
        object->IsOnMap = placed;
    } else {
        object->Mark(MARK_DOWN);
    }
}

// Gives the height to fly over from what stands in this cell and in the next one along the travel
// facing. Without speed there is no next cell to care about, and this cell's height is enough.
int JumpjetLocomotionClass::Desired_Flight_Level() {
    FootClass const* const object = DrivenObject;
    CellClass const& here = Map[object->Location];
    int h1 = here.Occupier_Height() + (Jumpjet_Has_Bridge(here) ? BRIDGE_LEPTON_HEIGHT : 0);
    if (CurrentSpeed <= 0.0) return h1;
    unsigned const dir = TravelFacing.Current().Raw;
    // Rounds the 16-bit facing to the nearest of eight directions. Raw 0x3000 gives 3, plus 1 is
    // 4, halved is 2; raw 0xF000 gives 8, which the mask wraps to 0.
    int const eight = int(((dir >> 12) + 1) >> 1) & 7;
    CellClass const& ahead = Map[object->Location + AdjacentPoint[eight]];
    int const h2 = ahead.Occupier_Height();
    if (Jumpjet_Has_Bridge(ahead)) h1 += BRIDGE_LEPTON_HEIGHT;
    // A taller cell ahead counts in full at once, so the climb begins before the obstacle is
    // reached, while a lower one counts by half. From 0 toward 400 the level is 400; from 400
    // toward 0 it is 200.
    return h2 > h1 ? h2 : (h1 + h2) / 2;
}

// Waits for the order that Move_To leaves in IsMoving, then starts the climb. The travel facing
// starts from the body's facing, so the object doesn't jerk round at lift-off.
void JumpjetLocomotionClass::Process_Grounded() {
    FootClass* const object = DrivenObject;
    if (!IsMoving) return;
    object->Set_Speed(1.0);
    TravelFacing.Set(object->PrimaryFacing.Current());
    CurrentSpeed = TargetSpeed = 0.0;
    FlightHeight = CruiseHeight;
    // Added to the tracker only while no flight cell is recorded, so a second lift-off without a
    // removal in between doesn't enter the object twice.
    if (object->GetLastFlightMapCoords() == CELL_NONE) AircraftTracker.Add(object);
    State = ASCENDING;
}

// Climbs on the spot at first, then turns toward the goal and builds up speed, and at full height
// goes over to a hover or a side step.
void JumpjetLocomotionClass::Process_Ascent() {
    FootClass* const object = DrivenObject;
    int const h = Height_Over_Ground();
    Cell const cell = object->Get_Cell();
    if (cell != object->GetLastFlightMapCoords())
        AircraftTracker.Update(object, object->GetLastFlightMapCoords(), cell);
    if (h < FlightHeight) {
        bool const balloon_unit = object->Fetch_RTTI() == RTTI_UNIT && Balloon(object);
        // Turning and speeding up begin above a quarter of FlightHeight, or above half for a
        // balloon vehicle: with 500, above 125 or above 250. Movement_AI still zeroes the speed
        // below half the wanted height outside the goal cell.
        if (!(balloon_unit ? h > FlightHeight / 2 : h > FlightHeight / 4)) return;
        TargetSpeed = MaxSpeed;
        TravelFacing.Set_Desired(walkstep::Direction_To(object->Location, HeadToCoord));
        if (TechnoClass* const partner = object->Radio_Link(0);
            partner != nullptr && partner->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const type = static_cast<BuildingClass*>(partner)->Class;
            // A jet built in a factory tells it that the way is free once it is high enough, so
            // the building can end the contact.
            bool factory =
                type != nullptr && (type->WeaponsFactory || type->AegisBarracks || type->VEILBarracks);
#if TV2_EDITION_QM
            factory = factory || (type != nullptr && type->KaldorBarracks);
#endif
            if (factory) object->INoticeSink_Unknown(NOTICE_LEAVE_FACTORY, 0);
        }
        // The goal is within this very cell, so a full climb would be wasted; the present height
        // becomes the goal height and the cruise covers the short rest of the way.
        if (object->Get_Cell() == Cell_Of(HeadToCoord) && !Balloon(object)) {
            FlightHeight = object->Get_Height_AGL();
#if TV2_EDITION_QM
            Lift_Marks();
#endif
            State = CRUISING;
        }
        return;
    }
    // At full height the object claims the cell and hovers. A jet with distance left passes
    // through HOVERING briefly: on the next step Process_Hover sees the goal elsewhere and starts
    // the cruise. A cell held by another jet is left at once.
    if (Held_By_Other()) {
        Random_Side_Step();
#if TV2_EDITION_QM
        Lift_Marks();
#endif
        State = CRUISING;
    } else {
        if (CellClass* const here = object->Get_Cell_Ptr()) here->TryAssignJumpjet(object);
#if TV2_EDITION_QM
        Lift_Marks();
#endif
        State = HOVERING;
    }
}

// Decides what a hovering jet does next: fly on when the goal lies elsewhere, stay while it has a
// target, else land, unless it is a balloon or a vehicle that deploys from the air.
void JumpjetLocomotionClass::Process_Hover() {
    FootClass* const object = DrivenObject;
    if (!IsMoving) return;
    if (object->Location.X != HeadToCoord.X || object->Location.Y != HeadToCoord.Y) {
        TravelFacing.Set_Desired(walkstep::Direction_To(object->Location, HeadToCoord));
        CellClass* const here = object->Get_Cell_Ptr();
        Cell const last = object->GetLastFlightMapCoords();
        // The hold may still stand on the last tracked cell instead of the one now below. It has
        // to go too, or Held_By_Other would turn other jets away from an empty place.
        if (here != nullptr && here->Jumpjet == nullptr && Map.In_Radar(last) && Map[last].Jumpjet == object)
            Map[last].TryAssignJumpjet(nullptr);
        Release_Own_Hold();
#if TV2_EDITION_QM
        Lift_Marks();
#endif
        State = CRUISING;
        return;
    }
    if (object->Target != nullptr) return;
    object->Next_Planning_Node();
#if TV2_EDITION_QM
    if (Simple_Deployer(object) && !object->LocomotorImbued) {
        // A vehicle that deploys to land waits at cruise height until its deploy animation flag is
        // set; after that it comes down like the others.
        if (Deploys_To_Land(object) && !object->DeployAnimFlag) {
            FlightHeight = CruiseHeight;
            Lift_Marks();
            State = HOVERING;
        } else {
            Release_Own_Hold();
            State = DESCENDING;
        }
        return;
    }
    if (Balloon(object)) {
        Lift_Marks();
        State = HOVERING;
    } else {
        Release_Own_Hold();
        State = DESCENDING;
    }
#else
    // The hold isn't dropped here in this edition; Process_Descent lets it go at touch-down.
    State = Balloon(object) ? HOVERING : DESCENDING;
#endif
}

// Steers toward the goal and picks speed and height by the remaining distance, then settles the
// object once it is near enough to snap onto the goal.
void JumpjetLocomotionClass::Process_Cruise() {
    FootClass* const object = DrivenObject;
    Cell const cell = object->Get_Cell();
    if (cell != object->GetLastFlightMapCoords())
        AircraftTracker.Update(object, object->GetLastFlightMapCoords(), cell);
    TravelFacing.Set_Desired(walkstep::Direction_To(object->Location, HeadToCoord));
    unsigned const r = TravelFacing.Difference();
    // Reduces the 16-bit turn still to be made to 8 bits with rounding, so it compares with
    // TurnRate. A difference of 0x2000 gives 64, plus 1, halved: 32.
    int const r8 = int(((r >> 7) + 1) >> 1) & 255;
    int const d = walkstep::Planar_Distance(object->Location, HeadToCoord);
    bool const target = object->Target != nullptr;
    // Within 19 leptons the object is set exactly on the goal. Process_Hover compares X and Y for
    // equality, so an approximate arrival would send it back to cruising.
    if (d <= 19) {
        CurrentSpeed = TargetSpeed = 0.0;
        bool const placed = object->IsOnMap;
        object->IsOnMap = false;
        object->Set_Coord(HeadToCoord);
        object->IsOnMap = placed;
#if TV2_EDITION_QM
        // A carried object has reached the drop point: its lifter lets go and the descent starts,
        // whatever its type would otherwise do.
        if (object->LocomotorImbued) {
            FlightHeight = 0;
            if (TechnoClass* const lifter = object->LocomotorSource) lifter->ReleaseLocomotor(true);
            State = DESCENDING;
        } else
#endif
            if (target || Balloon(object)) {
            // With a target, or as a balloon, the object stays up and needs the cell for itself.
            // If another jet holds it, the object steps aside and remains in CRUISING.
            if (Held_By_Other()) {
                Random_Side_Step();
            } else {
                if (CellClass* const here = object->Get_Cell_Ptr()) here->TryAssignJumpjet(object);
#if TV2_EDITION_QM
                Lift_Marks();
#endif
                State = HOVERING;
            }
        }
#if TV2_EDITION_QM
        else if (Simple_Deployer(object) && Deploys_To_Land(object)) {
            if (Held_By_Other()) {
                Random_Side_Step();
            } else {
                if (CellClass* const here = object->Get_Cell_Ptr()) here->TryAssignJumpjet(object);
                FlightHeight = CruiseHeight;
                Lift_Marks();
                State = HOVERING;
            }
            object->Next_Planning_Node();
        }
#endif
        else {
            FlightHeight = 0;
            State = DESCENDING;
            object->Next_Planning_Node();
        }
    } else if (d < MaxSpeed) {
        // Nearer goals mean lower speed. With a MaxSpeed of 40 and a TurnRate of 4, a distance of
        // 30 gives a target speed of 5, 60 gives 10, 300 gives 20 and 500 or more gives 40. An
        // object with a target keeps its height through the slower bands.
        TargetSpeed = MaxSpeed / 8;
        if (!target) FlightHeight = CruiseHeight / 2;
    } else if (d < 2 * MaxSpeed) {
        TargetSpeed = MaxSpeed / 4;
        if (!target) FlightHeight = CruiseHeight / 2;
        // Still turned away from the goal, the object slows further so that it doesn't circle
        // around it: at a MaxSpeed of 40 from 10 to 4. The floor of 1 keeps a slow type from
        // stopping for good.
        if (TurnRate < r8) TargetSpeed = std::max(MaxSpeed / 10, 1);
    } else if (TurnRate != 0 && d < MaxSpeed * 50 / TurnRate) {
        TargetSpeed = MaxSpeed / 2;
        if (!target) FlightHeight = fastmath::Trunc32(double(CruiseHeight) * 0.75);
        if (TurnRate * 5 < r8) TargetSpeed = std::max(MaxSpeed / 5, 1);
    } else {
        TargetSpeed = MaxSpeed;
        FlightHeight = CruiseHeight;
    }
    // Has the last word on height. It also undoes the zero set on arrival above, so a jet that
    // came to water stays up until Process_Descent turns it back to a hover.
    bool keep_level = Balloon(object) || Wet(Map[HeadToCoord]);
#if TV2_EDITION_QM
    keep_level = keep_level || Deploys_To_Land(object);
#endif
    if (keep_level) FlightHeight = CruiseHeight;
}

// Brings the object down onto HeadToCoord, checking at every step that the place can still be
// used, and does the whole touch-down once the height is 0. Carried objects skip the checks and
// land where they are.
void JumpjetLocomotionClass::Process_Descent() {
    FootClass* const object = DrivenObject;
    CellClass& landing = Map[HeadToCoord];
    bool const entering = object->MissionQueue == MISSION_ENTER || object->Get_Mission() == MISSION_ENTER;
#if TV2_EDITION_QM
    bool const lifted = object->LocomotorImbued;
#else
    bool const lifted = false;
#endif
    // Water and beach can't be landed on, so the jet goes back to hovering over the cell, or steps
    // aside if another holds it. An object about to enter something may still come down.
    if (!lifted && Wet(landing) && !entering) {
        if (Held_By_Other()) {
            Random_Side_Step();
#if TV2_EDITION_QM
            Lift_Marks();
#endif
            State = CRUISING;
        } else {
            if (CellClass* const here = object->Get_Cell_Ptr()) here->TryAssignJumpjet(object);
#if TV2_EDITION_QM
            Lift_Marks();
#endif
            State = HOVERING;
            FlightHeight = CruiseHeight;
        }
        return;
    }
    if (!lifted && !entering) {
        MoveType const r = object->Can_Enter_Cell(&landing, FACING_NONE, -1, nullptr, true);
        int const spot = CellClass::Spot_Index(HeadToCoord);
        // The object's own claim shows up as a taken spot, so IsOccupying lets it pass; without
        // that, a jet would refuse its own landing point on the step after claiming it. A vehicle
        // aimed at spot 0 doesn't depend on the spot test.
        bool const free = landing.Is_Spot_Free(spot, Jumpjet_Has_Bridge(landing)) || IsOccupying;
        bool const spot_ok = (spot == 0 && object->Fetch_RTTI() == RTTI_UNIT) || free;
        bool const cell_ok = Jumpjet_Has_Bridge(landing) ||
                             (r <= MOVE_MOVING_BLOCK && (r != MOVE_MOVING_BLOCK || IsOccupying));
        if (!(spot_ok && cell_ok)) {
            // Stop_Moving looks for another cell nearby and passes it to Move_To, which turns the
            // descent into a climb again.
            Stop_Moving();
            return;
        }
        // The landing spot is claimed once, at the first step that passes the checks, so that
        // others keep off it while the object sinks.
        if (!IsOccupying) {
            IsOccupying = true;
            object->Set_Occupy_Bit(HeadToCoord);
        }
    }
#if TV2_EDITION_QM
    if (Simple_Deployer(object) && !lifted && Rule != nullptr) {
        // The rule gives the direction in 8 bits and the facing uses 16, hence the shift: 64
        // becomes 16384.
        DirType const deploy{static_cast<unsigned short>(Rule->DeployDir << 8), 0};
        if (TravelFacing.Current().Raw != deploy.Raw) TravelFacing.Set_Desired(deploy);
    }
#endif
    FlightHeight = 0;
    // Until the ground or deck is reached, Movement_AI lowers the object by ClimbRate a step; the
    // rest below runs at touch-down.
    if (Height_Over_Ground() != 0) return;

    object->Set_Speed(0.0);
    object->Mark(MARK_UP);
    if (!lifted) object->Set_Coord(HeadToCoord);
    // The bridge flag is settled while the marks are still lifted, so that MARK_DOWN works with
    // the final place and flag.
    if (Map.Get_Height_GL(object->Location) < object->Location.Z && Jumpjet_Has_Bridge(Map[object->Location]))
        object->OnBridge = true;
    object->Mark(MARK_DOWN);
    HeadToCoord = COORD_NONE;
    IsMoving = false;
    object->Per_Cell_Process(PCP_END);
    object->Assign_Destination(nullptr, true);
    // Entering the cell and dropping the destination can kill the object, take it off the map or
    // make it fall, so the landing goes on only if none of these happened.
    if (!object->IsAlive || object->IsInLimbo || object->IsFalling) return;
    object->RemoveSight(false, false, false, nullptr);
#if TV2_EDITION_QM
    object->UpdateSight(false, false, false, nullptr, 0);
#else
    object->UpdateSight(false, false, false, nullptr);
#endif
    if (object->IsAlive) {
        Coord const at = object->Location;
        Map.RevealArea3(&at, object->LastSightRange - 3, object->LastSightRange + 3, false);
    }
    Release_Own_Hold();
    // Pairs with the Add at lift-off; a landed object must not stay among the tracked aircraft.
    AircraftTracker.Remove(object);
    State = GROUNDED;
#if TV2_EDITION_QM
    if (CellClass* const here = object->Get_Cell_Ptr()) here->Goodie_Check(object);
    // Tells Is_Ok_To_End that a carried object is down, so the former locomotor may take over
    // again.
    object->LocomotorReleasePending = true;
    object->IsBeingManipulated = false;
    object->IsCrashing = false;
    if (Deploys_To_Land(object)) object->DeployAnimFlag = false;
#endif
    // Only the flag is dropped, not the occupy bit: the object now stands on the spot, and
    // Mark_All_Occupation_Bits covers that through the GROUNDED state.
    IsOccupying = false;
}

// Lets the object fall by CrashRate a step until it meets the ground or a deck, then ends the
// flight. Process calls it after Movement_AI, so both act on the height in one step.
void JumpjetLocomotionClass::Process_Crashing() {
    FootClass* const object = DrivenObject;
    Coord to = object->Location;
    to.Z = fastmath::Trunc32(double(to.Z) - double(CrashRate));
#if TV2_EDITION_QM
    bool const lifted = object->LocomotorImbued;
    if (lifted) {
        CurrentSpeed = TargetSpeed = 0.0;
        // A dropped object falls faster with each step. The rate grows after this step's fall was
        // worked out, so a rate of 5 gives falls of 5, 6 and 7.
        CrashRate += 1.0f;
    } else
#else
    bool const lifted = false;
#endif
    {
        // The wanted facing is always set ahead of the present one, so the wreck goes on spinning.
        // The cast wraps past a full turn: 0xF000 becomes 0x1D00.
        TravelFacing.Set_Desired(
            DirType{static_cast<unsigned short>(TravelFacing.Current().Raw + 0x2D00), 0});
    }
    bool struck = false;
#if TV2_EDITION_QM
    CellClass const& below = Map[to];
    int const deck = Map.Get_Height_GL(to) + BRIDGE_LEPTON_HEIGHT;
    // A fast fall can skip the deck height between two steps, so the crossing itself is tested:
    // with the deck at 400, going from 405 to 395 strikes it.
    struck = Jumpjet_Has_Bridge(below) && object->Location.Z >= deck && to.Z < deck;
#endif
    // The object is moved only while the new point is on the map. It leaves its display layer
    // before the move and is submitted again after, because the height may have changed its layer.
    if (Map.In_Radar(Cell_Of(to))) {
        Map.Remove(object);
        object->Mark(MARK_UP);
        object->Set_Coord(to);
        object->Mark(MARK_DOWN);
        Map.Submit(object);
    }
    bool const down = object->Get_Height_AGL() < 1 || struck;
    bool ends = !lifted;
#if TV2_EDITION_QM
    // Dropped_Impact stands first in the expression so that it runs in every case; behind the
    // other test it would be skipped for an object that isn't held.
    if (down && object->IsBeingManipulated) ends = Dropped_Impact(struck) || !lifted;
#endif
    if (down && ends) {
        Release_Own_Hold();
        AircraftTracker.Remove(object);
        State = CRASHED;
        TargetSpeed = 0.0;
        object->INoticeSink_Unknown(NOTICE_CRASHED, 0);
#if TV2_EDITION_QM
        // Cleared last, because Dropped_Impact needs both to credit the kills.
        object->ManipulatedBy = nullptr;
        object->ChronoWarpedByHouse = nullptr;
#endif
    }
}

#if TV2_EDITION_QM
// Settles what a dropped object does to whatever lies beneath it, and whether it perishes itself.
// True means the caller ends the flight as a crash; false means it sinks in water or goes on to a
// normal landing.
bool JumpjetLocomotionClass::Dropped_Impact(bool struck) {
    FootClass* const object = DrivenObject;
    TechnoClass* const lifter = object->ManipulatedBy;
    HouseClass* const lifter_house = object->ChronoWarpedByHouse;
    CellClass& under = Map[object->Center_Coord()];
    ObjectClass* first = under.OccupierPtr;
    // The dropped object may head the cell's list itself; what matters is what lies under it.
    if (first == object) first = object->NextObject;
    bool solid = false;
    if (first != nullptr) {
        RTTIType const kind = first->Fetch_RTTI();
        if (kind == RTTI_UNIT || kind == RTTI_BUILDING) {
            // A vehicle or building isn't hurt here but stops the fall, which ends the dropped
            // object.
            solid = true;
        } else if (kind == RTTI_INFANTRY) {
            // Everything that stands with the soldier goes with it; the list is read before any
            // of them leaves it.
            std::vector<ObjectClass*> crushed;
            for (ObjectClass* o = first; o != nullptr; o = o->NextObject)
                if (o != object) crushed.push_back(o);
            for (ObjectClass* victim : crushed) {
                ObjectTypeClass const* const type = victim->Class_Of();
                if (type != nullptr && type->CrushSound >= 0)
                    VocClass::PlayAt(type->CrushSound, object->Location, nullptr);
                // Credit is given while the victim still exists; the steps after it take the
                // victim off the map and delete it.
                Credit_Drop(victim, object);
                victim->Mark(MARK_UP);
                victim->Limbo();
                victim->Delete_Me();
            }
        } else {
            int damage = first->Strength;
            WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->CrushWarhead : nullptr;
            first->Take_Damage(damage, 0, warhead, lifter != nullptr ? lifter : object, true, false,
                               lifter_house);
        }
    }
    bool ends = solid;
    if (!solid) {
        CellClass& landing = Map[object->Location];
        // A deck that was struck shields the object from the water below, so it doesn't count as
        // wet.
        bool const wet = landing.Land == LAND_WATER && !struck;
        MoveType r = object->Can_Enter_Cell(&landing, FACING_NONE, -1, nullptr, true);
        bool const clear = landing.Is_Clear_To_Move(SPEED_WHEEL, true, true, -1, MZONE_NORMAL, -1, true);
        // An aircraft needs a cell that is clear on the ground, whatever its own entry test says.
        if (object->Fetch_RTTI() == RTTI_AIRCRAFT && !clear) r = MOVE_NO;
        TechnoTypeClass const* const type = object->Techno_Type_Class();
        bool const blocked = r == MOVE_NO || (type != nullptr && type->JumpJet && !clear);
        if (blocked && wet) {
            // Blocked by water means sinking: the kill is credited now and the result stays false,
            // so the caller doesn't add a crash.
            object->IsSinking = true;
            object->Stun();
            if (object->SlaveManager != nullptr) NOT_CARRIED("SlaveManagerClass::Killed");
            if (lifter != nullptr) {
                object->RegisterDestruction(lifter);
            } else if (lifter_house != nullptr) {
                object->Record_The_Kill(lifter_house);
            }
        } else if (blocked) {
            ends = true;
        } else {
            Release_Own_Hold();
            // The place can be used, so the drop becomes an ordinary descent and Process_Descent
            // completes the touch-down.
            State = DESCENDING;
            object->Assign_Destination(nullptr, true);
        }
    }
    if (struck && !solid) object->OnBridge = true;
    return ends;
}
#endif

// Takes an order, finds a cell near the wanted point where the object can come down and makes its
// spot the new goal. It only records the goal; lift-off and flight follow from Process. An order
// of COORD_NONE clears the goal and leaves State as it is.
void JumpjetLocomotionClass::Move_To(Coord to) {
    FootClass* const object = DrivenObject;
    if (object == nullptr) return;
    // The claim on the old landing point must go before HeadToCoord is overwritten, since
    // afterwards its place is no longer known and the spot would stay taken.
    if (HeadToCoord != COORD_NONE && State != GROUNDED && IsOccupying) {
        object->Clear_Occupy_Bit(HeadToCoord);
        IsOccupying = false;
    }
    HeadToCoord = to;
    if (to == COORD_NONE) {
        IsMoving = false;
        return;
    }
    bool const unit = object->Fetch_RTTI() == RTTI_UNIT;
    // Soldiers and balloons are searched for with looser terms, bridges included, than a vehicle
    // that has to stand on the ground.
    bool const loose = !unit || Balloon(object);
    bool const bridge = Jumpjet_Has_Bridge(Map[to]);
#if TV2_EDITION_QM
    SpeedType const speed = SPEED_HOVER;
#else
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_HOVER;
#endif
    Cell const cell =
        Map.Nearby_Location(Cell_Of(to), speed, -1, MZoneType(9), loose && bridge, Point2D{1, 1}, false,
                            false, false, loose, Cell(0, 0), false, false);
    if (cell == CELL_NONE) return;
    // A cell is 256 leptons wide, and 128 leads to its middle: cell 10 gives 2688.
    Coord spot = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
#if TV2_EDITION_QM
    // Soldiers share a cell and need a free spot within it, while a vehicle takes the middle.
    if (!unit) spot = Map[cell].Closest_Free_Spot(spot, false);
#else
    spot = Map[cell].Closest_Free_Spot(spot, false);
#endif
    if (spot == COORD_NONE) return;
    spot.Z = Map.Get_Height_GL(spot) + (Jumpjet_Has_Bridge(Map[spot]) ? BRIDGE_LEPTON_HEIGHT : 0);
    bool const entering = object->MissionQueue == MISSION_ENTER || object->Get_Mission() == MISSION_ENTER;
    // A balloon vehicle, or a vehicle on its way into something, keeps the exact point of the
    // order instead of the landing spot found.
    if (!(unit && (Balloon(object) || entering))) HeadToCoord = spot;
    if (object->Get_Mission() != MISSION_ENTER) object->HeadToCell = Cell_Of(HeadToCoord);
    IsMoving = true;
    // A descent under way is broken off and turned into a climb; the other states pick up the new
    // goal through their own handlers.
    if (State == DESCENDING) {
        State = ASCENDING;
        FlightHeight = CruiseHeight;
#if TV2_EDITION_QM
        object->DeployAnimFlag = false;
        // An unload that belonged to the broken-off landing is replaced by guard at once, so that
        // it doesn't carry on in the air.
        if (object->Get_Mission() == MISSION_UNLOAD) {
            object->QueueMission(MISSION_GUARD, true);
            object->Commence();
        }
#endif
    }
}

// Doesn't halt in the air: it looks for a landing cell near the present place and orders the
// object there. Nothing happens without an order or while a scenario is being set up.
void JumpjetLocomotionClass::Stop_Moving() {
    FootClass* const object = DrivenObject;
    if (object == nullptr || ScenarioInit || !IsMoving) return;
    if (HeadToCoord != COORD_NONE && State != GROUNDED && IsOccupying) {
        object->Clear_Occupy_Bit(HeadToCoord);
        IsOccupying = false;
    }
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    Cell const cell = Map.Nearby_Location(object->Get_Cell(), type != nullptr ? type->SpeedType : SPEED_HOVER,
                                          -1, type != nullptr ? type->MovementZone : MZoneType(9), false,
                                          Point2D{1, 1}, false, false, false, true, Cell(0, 0), false, false);
    // With nowhere to come down the object is destroyed. The Strength test avoids doing that to
    // one that is already dead.
    if (cell == CELL_NONE) {
        if (object->Strength > 0) Jumpjet_Self_Destruct(object);
        HeadToCoord = COORD_NONE;
        return;
    }
    Coord point(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    point.Z = Map.Get_Height_GL(point) + (Jumpjet_Has_Bridge(Map[cell]) ? BRIDGE_LEPTON_HEIGHT : 0);
    // Goes through Move_To so that the search for a spot, the claim and a return from descent to
    // climb follow the same rules as any order.
    Move_To(point);
}

int JumpjetLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(JumpjetLocomotionClass));
}
