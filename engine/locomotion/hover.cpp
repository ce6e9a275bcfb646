// The hover locomotor: steering along a travel facing, the speed fraction's ramps, the float and
// bob of the body, spins after shoves and power loss, and the path steps with their refusals.
#include "locomotion/hover.h"

#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "winerror.h"

namespace {

// Thin wrapper, so the bridge question is asked the same way in the stepping, destination and
// blockage code below.
bool Has_Bridge(CellClass const& cell) {
    return cell.Is_Bridge_Here();
}

// Calls such as Goodie_Check, Per_Cell_Process and While_Moving can leave the owner dead, in limbo
// or falling. Callers test this afterwards and return before they touch its movement state again.
bool Gone(FootClass const* owner) {
    return !owner->IsAlive || owner->IsInLimbo || owner->IsFalling;
}

// Both bounds are strict: a difference of exactly two levels is not near. The subtraction is done
// in 64 bits so that extreme heights cannot overflow.
bool Near_Height(int a, int b) {
    long long const dz = (long long)a - (long long)b;
    return dz < 2 * LEVEL_LEPTON_H && dz > -2 * LEVEL_LEPTON_H;
}

// Without rules the hover height is 0, and Gravity_AI then finds no height to lift the body
// towards.
int Hover_Height() {
    return Rule != nullptr ? Rule->HoverHeight : 0;
}

// The point over the next cell: its ground, or the bridge deck when the object is up there.
Coord Point_Over(FootClass const* owner, Cell const& cell) {
    Coord point = Cell_Centre(cell);
    int const ground = Map.Get_Height_GL(point);
    point.Z = owner->Location.Z >= ground + 3 * LEVEL_LEPTON_H ? ground + BRIDGE_LEPTON_HEIGHT : ground;
    return point;
}

bool Is_Weapons_Factory(BuildingClass const* building) {
    return building != nullptr && building->Class != nullptr && building->Class->WeaponsFactory;
}

} // namespace

HRESULT HoverLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<HoverLocomotionClass>(LocomotionClass::CLSIDs::Hover, cookie);
}

// Both coordinates at COORD_NONE mean standing still. BoostFactor starts at 1.0, the neutral
// value, because it multiplies TargetSpeed.
HoverLocomotionClass::HoverLocomotionClass()
    : DestinationCoord(COORD_NONE), HeadToCoord(COORD_NONE), TravelFacing(0), TargetSpeed(0.0),
      CurrentSpeed(0.0), BoostFactor(1.0), VerticalSpeed(0.0), IsSpinning(false), SpinCount(0),
      IsPushed(false) {}

HoverLocomotionClass::~HoverLocomotionClass() = default;

HRESULT HoverLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Hover;
    return S_OK;
}

HRESULT HoverLocomotionClass::Load(IStream* stream) {
    return LocomotionClass::Load(stream);
}

// TravelFacing, the direction of motion, is kept apart from the body's PrimaryFacing and gets
// twice the type's turn rate. Linking replaces the whole facing object, so an earlier travel
// direction is lost; an object without a type gets rate 0.
HRESULT HoverLocomotionClass::Link_To_Object(FootClass* object) {
    HRESULT const result = LocomotionClass::Link_To_Object(object);
    TechnoTypeClass const* const type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    TravelFacing = FacingClass(type != nullptr ? type->ROT * 2 : 0);
    return result;
}

// Either coordinate is enough. After Stop_Moving the destination is gone, but HeadToCoord keeps
// this true until the step under way has been finished.
bool HoverLocomotionClass::Is_Moving() {
    return DestinationCoord != COORD_NONE || HeadToCoord != COORD_NONE;
}

Coord HoverLocomotionClass::Destination() {
    return DestinationCoord;
}

// With no step under way this answers the owner's own location, so Is_Moving_Here and
// Mark_All_Occupation_Bits then work on the cell the object stands in.
Coord HoverLocomotionClass::Head_To_Coord() {
    if (HeadToCoord != COORD_NONE) return HeadToCoord;
    return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
}

namespace {

// Rock angles below 0.005 radians on both axes count as level, so a rocking motion that has nearly
// died out goes back to the ordinary drawing path.
bool Tilted(FootClass const* owner) {
    return owner != nullptr &&
           (std::fabs(owner->RockAngleForwards) >= 0.005f || std::fabs(owner->RockAngleSideways) >= 0.005f);
}

} // namespace

Matrix3D HoverLocomotionClass::Draw_Matrix(int* key) {
    FootClass* const owner = DrivenObject;
    if (Tilted(owner)) {
        // A tilted pose has no key value of its own. The key is set to -1 before the base call,
        // and the code for the grounded pose below likewise leaves a key of -1 alone.
        if (key != nullptr) *key = -1;
        Matrix3D const body = LocomotionClass::Draw_Matrix(key);
        TechnoTypeClass const* const type = owner->Techno_Type_Class();
        float const length = type != nullptr ? float(type->VoxelHalfSizeY) : 0.0f;
        float const width = type != nullptr ? float(type->VoxelHalfSizeX) : 0.0f;
        float const pitch = owner->RockAngleForwards;
        float const roll = owner->RockAngleSideways;
        Matrix3D lift;
        lift.Make_Identity();
        // Raises the model by the height its edges would sink when tilted. With a half width of
        // 20, no pitch and a roll of 0.5 radians, the lift is trunc(0.479 * 20) = 9.
        lift.Translate(0.0f, 0.0f,
                       float(fastmath::Trunc32(std::fabs(fastmath::sinf(pitch)) * length +
                                               std::fabs(fastmath::sinf(roll)) * width)));
        // Moves the pivot sideways by the width the roll takes away, signed by the roll. Half
        // width 20 and roll 0.5 give 20 - trunc(17.55) = 3, and roll -0.5 gives -3. The next lines
        // do the same for the pitch along the length, with the opposite sign rule.
        float tx = float(fastmath::Trunc32(width - float(fastmath::Trunc32(fastmath::cosf(roll) * width))));
        if (roll < 0.0f) tx = -tx;
        float ty =
            float(fastmath::Trunc32(length - float(fastmath::Trunc32(fastmath::cosf(pitch) * length))));
        if (pitch > 0.0f) ty = -ty;
        Matrix3D tilt;
        tilt.Make_Identity();
        tilt.Translate(tx, ty, 0.0f);
        tilt.Rotate_X(pitch);
        tilt.Rotate_Y(roll);
        // The order matters: the tilt is applied inside the body's orientation, while the lift
        // stays outside it and is not turned along with the body.
        return lift * body * tilt;
    }
    // From here on the object is without power and down on the ground, since Is_Powered stays true
    // while it is aloft. It is drawn lying on the cell's slope.
    if (Is_Powered() || owner == nullptr) return LocomotionClass::Draw_Matrix(key);
    int const ramp = Map[owner->Center_Coord()].SlopeIndex;
    unsigned const dir = owner->PrimaryFacing.Current().Raw;
    // Rounds the 16-bit facing to 32 steps and wraps the top back to 0. Raw 16384 gives 16, then
    // 17 >> 1 = 8, for which the rotation below is zero; raw 65535 gives 63, then 32, and the mask
    // makes it 0.
    int const step = int(((dir >> 10) + 1) >> 1) & 31;
    Matrix3D matrix = Get_Slope_Matrix(ramp);
    matrix.Rotate_Z(float(double(step - 8) * -0.19634954084936207));
    // Packs the pose below the caller's key: the step takes the low 5 bits and the ramp the 6 bits
    // above, which together fill the factor 2048.
    if (key != nullptr && *key != -1) *key = *key * 2048 + ramp * 32 + step;
    return matrix;
}

Matrix3D HoverLocomotionClass::Shadow_Matrix(int* key) {
    if (Tilted(DrivenObject) && key != nullptr) *key = -1;
    return LocomotionClass::Shadow_Matrix(key);
}

// One frame of hovering. Motion_AI sets the facing and the speed fraction, then the object is
// moved by the resulting step or, on arrival, asks While_Moving for the next cell. Gravity_AI runs
// after that whether or not the object travels, unless one of the early returns is taken. The
// answer tells whether it is still moving.
bool HoverLocomotionClass::Process() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return false;
    if (Is_Moving()) {
        Motion_AI();
        if (!owner->IsAlive) return false;
        int const height = owner->Get_Height();
        int step = fastmath::Trunc32(CurrentSpeed * double(owner->Current_Speed()));
        // The object points at the next cell but would not advance a whole lepton, as happens
        // after Stop_Driver has set the owner's speed to zero. Start restores that speed, and the
        // step is worked out again from it.
        if (step == 0 && HeadToCoord != COORD_NONE &&
            TravelFacing.Current() == walkstep::Direction_To(owner->Center_Coord(), HeadToCoord)) {
            Start();
            step = fastmath::Trunc32(CurrentSpeed * double(owner->Current_Speed()));
        }
        int const distance = walkstep::Planar_Distance(owner->Location, HeadToCoord);
        bool stepping = true;
        // The step would reach or pass the aim point, so this counts as arrival. It also ends a
        // push, which lets the object be pushed again.
        if (step >= distance) {
            owner->HasArrived = true;
            owner->BlockageWait = false;
            IsPushed = false;
            Start_Of_Move(0);
            // HeadToCoord is dropped here only when nothing is left to do; otherwise While_Moving
            // releases it along with its occupy bit.
            if (owner->Path[0] == FACING_NONE && DestinationCoord == COORD_NONE) HeadToCoord = COORD_NONE;
            Cell wanted = CELL_NONE;
            if (TechnoClass* const partner = owner->Radio_Link(0))
                wanted = Cell_Of(partner->Destination_Coord(owner));
            // The second condition covers an object whose destination is already cleared but which
            // stands in the cell its radio partner wants. While_Moving then answers MOVE_OK
            // without a next cell, and the arrival processing below still runs.
            if (DestinationCoord != COORD_NONE || owner->Get_Cell() == wanted) {
                int const result = While_Moving(true);
                if (Gone(owner)) return true;
                if (result == MOVE_NO) {
                    // While_Moving also answers MOVE_NO after it has entered a tube. TubeIndex
                    // tells the two apart, so that Stop does not cancel the journey through the
                    // tube.
                    if (owner->TubeIndex >= 0) return false;
                    Stop();
                } else if (result == MOVE_OK) {
                    // MOVE_OK with no next cell means the journey has ended here, or that a path
                    // is still to be followed next time. With a next cell claimed, the object just
                    // keeps gliding.
                    if (HeadToCoord == COORD_NONE) {
#if TV2_EDITION_QM
                        owner->Set_Occupy_Bit(owner->Location);
#endif
                        owner->Per_Cell_Process(PCP_END);
                        if (Gone(owner)) return false;
                    }
                } else {
                    // The next cell refused entry: the claim and the speed are given up, but the
                    // destination stays, so a later frame can try again.
                    Stop_Driver();
                    stepping = false;
                }
            }
        }
        if (stepping && step >= 1) {
            if (owner->Occupies_Cells() && HeadToCoord != COORD_NONE) {
                // The object is leaving its spot, so its own occupy mark goes first. The mark of
                // the next cell was set by While_Moving.
                owner->Clear_Occupy_Bit(owner->Location);
                owner->HasArrived = false;
                owner->BlockageWait = false;
            }
            Coord const at = owner->Location;
            double const angle = TravelFacing.Current().Radians();
            // Motion follows TravelFacing, not the body, so the object can slide sideways through
            // a turn. The sine is subtracted because Y grows towards the south of the map.
            Coord const to(fastmath::Trunc32(double(at.X) + fastmath::cos(angle) * double(step)),
                           fastmath::Trunc32(double(at.Y) - fastmath::sin(angle) * double(step)), at.Z);
            // Inside one cell the position is changed with IsOnMap switched off, and the old value
            // is put back afterwards. Crossing a border goes through Mark, up in the old cell and
            // down in the new one. Both ways restore the height read before the step.
            if (Cell_Of(to) == owner->Get_Cell()) {
                bool const placed = owner->IsOnMap;
                owner->IsOnMap = false;
                owner->Set_Coord(to);
                owner->Set_Height(height);
                owner->IsOnMap = placed;
            } else {
                owner->Mark(MARK_UP);
                owner->Set_Coord(to);
                owner->Set_Height(height);
                CellClass const& now = Map[to];
                if (Has_Bridge(now)) {
                    // A bridge cell alone is not enough, since the object may be passing beneath
                    // the deck. The flag is settled before MARK_DOWN, so the mark is made with the
                    // new value.
                    if (!owner->OnBridge && owner->Get_Height_AGL() >= BRIDGE_LEPTON_HEIGHT)
                        owner->OnBridge = true;
                } else {
                    owner->OnBridge = false;
                }
                owner->Mark(MARK_DOWN);
            }
        }
    }

    if (Is_Moving_Now() && Frame % 10 == 0 && !owner->OnBridge && Map[owner->Location].Land == LAND_WATER &&
        Rule != nullptr && Rule->Wake != nullptr) {
        new AnimClass(Rule->Wake, owner->Location, 0, 1, ShapeFlags_Type(0x600), 0);
    }

    Gravity_AI();

    // The body turns by SpinCount * 256 raw units a frame, and the count shrinks by one towards
    // zero, so the spin slows down evenly. Starting at 20, the first frame turns 5120 units, about
    // 28 degrees, and the whole spin 210 * 256 = 53760, about four fifths of a turn.
    if (IsSpinning) {
        if (Is_Powered()) {
            DirType const now = owner->PrimaryFacing.Current();
            owner->PrimaryFacing.Set(DirType{static_cast<unsigned short>(now.Raw + SpinCount * 256), 0});
            if (SpinCount > 0) {
                --SpinCount;
            } else if (SpinCount < 0) {
                ++SpinCount;
            }
            // While the spin goes on the method ends here; the code below runs once, when the
            // count reaches zero or the object has lost its power and touched the ground.
            if (SpinCount != 0) return Is_Moving();
        }
        IsSpinning = false;
        CellClass& cell = Map[owner->Location];
        cell.Trigger_Veins();
        // Over water the object falls in only if it is less than one level above the surface
        // height, so one on a high bridge deck is spared.
        if (cell.Land == LAND_WATER &&
            Map.Get_Height_GL(owner->Location) + LEVEL_LEPTON_H > owner->Location.Z)
            owner->Fall_From_Height();
    }
    return Is_Moving();
}

// A damped spring: below the hover height the lift exceeds gravity, at or above it only gravity
// acts. The height is moved by last frame's VerticalSpeed first, and the new speed is worked out
// after that.
void HoverLocomotionClass::Gravity_AI() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    int const hover = Hover_Height();
    int const h = owner->Get_Height_AGL();
    int e = h;
    FacingType const first = owner->Path[0];
    if (first != FACING_NONE) {
        Coord const ahead = owner->Location + AdjacentPoint[int(first) & 7];
        // When the next path step leads to higher ground, the object is treated as if it were
        // lower by the full hover height. The extra lift starts the climb before the edge is
        // reached.
        if (Map.Get_Height_GL(ahead) > Map.Get_Height_GL(owner->Location)) e = h - hover;
    }
    int const z = fastmath::Trunc32(double(h) + VerticalSpeed);
    double bob = 0.0;
    if (Rule != nullptr) {
        int const id = owner->Fetch_ID();
        // Objects with an even ID bob with a period ten per cent longer, and the phase is shifted
        // by twice the ID, so a group does not bob in step.
        double const p = Rule->HoverBob * 900.0 * (id % 2 == 0 ? 1.1 : 1.0);
        int const period = fastmath::Trunc32(p);
        // A period below one frame stands still.
        if (period > 0) {
            long long const phase = ((long long)Frame + 2LL * id) % period;
            bob = fastmath::sin(double(phase) * 6.283185307179586 / p);
        }
    }
    int n = fastmath::Trunc32(double(z) + 2.0 * bob);
    // The ground stops the fall. Clearing the speed keeps the downward motion from building up
    // while the object rests there.
    if (n < 0) {
        n = 0;
        VerticalSpeed = 0.0;
    }
    bool const placed = owner->IsOnMap;
    owner->IsOnMap = false;
    owner->Set_Height_AGL(n);
    owner->IsOnMap = placed;
    int const gravity = Rule != nullptr ? Rule->Gravity : 0;
    if (e < hover) {
        // The base class is asked here, because this class's Is_Powered stays true in the air and
        // would keep an unpowered object afloat. With hover 120, e 60 and gravity 6 the lift is
        // 180 / 120 * 6 = 9, a net gain of 3 before damping.
        if (LocomotionClass::Is_Powered()) VerticalSpeed += (double(2 * hover - e) / double(hover)) * gravity;
        // A small cushion close to the ground that works without power too. It is a third of
        // gravity, so by itself it softens the descent but cannot hold the object up.
        if (e < hover / 4) VerticalSpeed += gravity / 3;
    }
    VerticalSpeed -= gravity;
    if (Rule != nullptr) VerticalSpeed *= Rule->HoverDampen;
}

void HoverLocomotionClass::Motion_AI() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    // There is a destination but no cell to head for. This frame only looks for a path and claims
    // a cell; steering and ramping begin with the next one.
    if (Is_Moving() && HeadToCoord == COORD_NONE) {
        owner->Set_Speed(1.0);
        Start_Of_Move(0);
        While_Moving(true);
        return;
    }
    Coord const centre = owner->Center_Coord();
    bool drive = false;
    if (HeadToCoord != COORD_NONE) {
        DirType const dir = walkstep::Direction_To(centre, HeadToCoord);
        // A pushed object takes its new direction at once; otherwise the travel facing swings
        // round at its turn rate.
        if (IsPushed) {
            TravelFacing.Set(dir);
        } else {
            TravelFacing.Set_Desired(dir);
        }
        // The cast to a signed 16-bit value gives the shorter way round. Raw 1000 against 65000 is
        // -64000, which wraps to 1536. The limit of 8192 is 45 degrees: further off than that, the
        // object slows down and turns first.
        int const apart = short(static_cast<unsigned short>(TravelFacing.Current().Raw - dir.Raw));
        drive = (Is_Powered() && apart <= 8192 && apart >= -8192) || IsPushed;
    }
    if (drive) {
        Coord const end = DestinationCoord != COORD_NONE ? DestinationCoord : HeadToCoord;
        // The last cell's length, 256 leptons, is covered at half speed. A pushed object further
        // out skips the ramp and has full speed immediately.
        if (walkstep::Distance(centre, end) < 256) {
            TargetSpeed = 0.5;
        } else {
            TargetSpeed = 1.0;
            if (IsPushed) CurrentSpeed = 1.0;
        }
        bool const straight = owner->Path[0] != FACING_NONE && owner->Path[0] == owner->Path[1];
        BoostFactor = straight && Rule != nullptr ? Rule->HoverBoost : 1.0;
    } else {
        TargetSpeed = 0.0;
    }
    // The cap at 1.0 means that a boost above 1 helps only the half-speed approach: 0.5 with a
    // boost of 1.5 becomes 0.75, while 1.0 stays 1.0.
    double const goal = std::min(TargetSpeed * BoostFactor, 1.0);
    // The rule value times 900 is the number of frames from rest to full speed. A value of 0.05
    // gives 45 frames, so each frame adds 1/45. Braking is counted the same way.
    double const accelerate = Rule != nullptr ? Rule->HoverAcceleration * 900.0 : 0.0;
    double const brake = Rule != nullptr ? Rule->HoverBrake * 900.0 : 0.0;
    if (goal > CurrentSpeed) {
        // No time to full speed given: no speed is gained.
        if (accelerate > 0.0) CurrentSpeed = std::min(CurrentSpeed + 1.0 / accelerate, goal);
    } else if (goal < CurrentSpeed) {
        // No time to stop given: it stops at once.
        CurrentSpeed = brake > 0.0 ? std::max(CurrentSpeed - 1.0 / brake, 0.0) : 0.0;
    }
    if (drive && !IsPushed) {
        FacingType const first = owner->Path[0];
        Coord ahead = HeadToCoord;
        // Path[0] is by now the step after HeadToCoord. Aiming the body one cell beyond makes it
        // turn into a corner early. A pushed object is left out, so a shove does not steer its
        // body.
        if (first >= FACING_N && first <= FACING_NW) ahead = ahead + AdjacentPoint[first];
        owner->PrimaryFacing.Set_Desired(walkstep::Direction_To(centre, ahead));
    }
}

void HoverLocomotionClass::Start() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    TargetSpeed = 1.0;
    owner->Set_Speed(1.0);
    // Noted before Start_Of_Move, which can clear HeadToCoord itself. A claimed cell that the
    // object has not yet entered is kept; otherwise a new one is asked for.
    bool const unset = HeadToCoord == COORD_NONE;
    Start_Of_Move(0);
    if (unset || owner->Get_Cell() == Cell_Of(HeadToCoord)) While_Moving(true);
}

void HoverLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    // No destination stays none: its height is not filled in.
    if (to == COORD_NONE) {
        DestinationCoord = COORD_NONE;
        return;
    }
    DestinationCoord = to;
    // A paralyzed object remembers the destination with the height it was given, but no path is
    // sought.
    if (owner->IsParalyzed()) return;
    // The caller's height is replaced by that of the ground, or of the deck where the cell has a
    // bridge, since the arrival test in Start_Of_Move compares heights.
    DestinationCoord.Z = Map.Get_Height_GL(to) + (Has_Bridge(Map[to]) ? BRIDGE_LEPTON_HEIGHT : 0);
    if (!Is_Powered()) return;
    // An object already under way just gets the new destination and picks it up when its present
    // step ends.
    if (!Is_Moving_Now()) {
        owner->Set_Speed(1.0);
        Start_Of_Move(0);
        While_Moving(true);
    } else if (HeadToCoord == COORD_NONE) {
        Start();
    }
}

// Decides whether the journey is over, still has a path, or needs a new one. The threshold is
// handed on to the path search; While_Moving raises it when a moving blocker holds the object up.
void HoverLocomotionClass::Start_Of_Move(int threshold) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    Reduce_Path_Length();
    auto in_cell = [&](bool inclusive) {
        if (owner->Get_Cell() != Cell_Of(DestinationCoord)) return false;
        long long const dz = (long long)owner->Destination_Coord(nullptr).Z - (long long)DestinationCoord.Z;
        long long const limit = 2 * LEVEL_LEPTON_H;
        // At exactly two levels apart the strict form says not arrived, and the inclusive form
        // still prevents a path search.
        return inclusive ? (dz <= limit && dz >= -limit) : (dz < limit && dz > -limit);
    };
    if (DestinationCoord != COORD_NONE && in_cell(false)) {
        Stop_Moving();
        owner->Assign_Destination(nullptr, true);
        return;
    }
    if (owner->Path[0] != FACING_NONE || DestinationCoord == COORD_NONE || in_cell(true) ||
        owner->PathDelay.Value() > 0)
        return;
    bool const found = owner->Basic_Path(Cell_Of(DestinationCoord), 0, threshold);
    // The delay is set whether or not a path was found, so a failing search is not repeated every
    // frame.
    owner->PathDelay = Rule != nullptr ? fastmath::Trunc32(Rule->PathDelay * 900.0) : 0;
    int const close = Rule != nullptr ? Rule->CloseEnough : 0;
    Coord const centre = owner->Center_Coord();
    if (found) {
        FacingType const first = owner->Path[0];
        if (first >= FACING_N && first <= FACING_NW) {
            Cell const next = Adjacent_Cell(Cell_Of(centre), first);
            // The first step is tested at once. If an ally blocks it for now and the goal is
            // within CloseEnough at a similar height, the object settles for where it is.
            // Otherwise the cell is notified through Incoming and the path is kept.
            if (Map.In_Local_Radar(next, true) &&
                owner->Can_Enter_Cell(&Map[next], first, owner->Get_Cell_Height(), nullptr, true) ==
                    MOVE_TEMP) {
                CellClass& cell = Map[next];
                bool const upper =
                    Map.Get_Height_GL(Cell_Centre(next)) + 3 * LEVEL_LEPTON_H < owner->Location.Z;
                TechnoClass* const blocker = cell.Cell_Techno(Point2D{0, 0}, upper);
                if (blocker != nullptr && owner->House != nullptr && owner->House->Is_Ally(blocker)) {
                    if (walkstep::Distance(centre, DestinationCoord) < close && !owner->HasAnyLink() &&
                        Near_Height(owner->Location.Z, DestinationCoord.Z) &&
                        Map[owner->Location].Land != LAND_TUNNEL) {
                        Stop_Moving();
                        owner->Assign_Destination(nullptr, true);
                        return;
                    }
                    int const apart = owner->Location.Z / LEVEL_LEPTON_H - int(cell.Level);
                    cell.Incoming(COORD_NONE, true, true, Has_Bridge(cell) && (apart > 2 || apart < -2));
                }
            }
        }
        owner->PathRetries = 10;
        return;
    }
    // No path can exist into another zone, so the destination is dropped without using up retries.
    if (!owner->Is_In_Same_Zone(DestinationCoord)) {
        owner->Assign_Destination(nullptr, true);
        return;
    }
    int const mission = owner->Get_Mission();
    if (mission != MISSION_ENTER && walkstep::Distance(centre, DestinationCoord) < close &&
        (mission == MISSION_MOVE || mission == MISSION_GUARD_AREA)) {
        owner->Assign_Destination(nullptr, true);
        if (!owner->IsAlive) return;
    } else if (owner->PathRetries > 0) {
        owner->PathRetries--;
    } else {
        owner->PathRetries = 0;
        owner->Assign_Destination(nullptr, true);
        if (!owner->IsAlive) return;
        if (owner->ShouldScold && Rule != nullptr)
            VocClass::PlayGlobal(Rule->ScoldSound, 1.0f, 8192, nullptr);
        owner->ShouldScold = false;
    }
    if (!Is_Moving() && owner->Target != nullptr && !owner->IsCloseEnoughToAttack(owner->Target)) {
#if TV2_EDITION_QM
        owner->TargetGivenUp = true;
#endif
        if (owner->Team != nullptr) owner->Team->Scan_Limit();
        owner->Assign_Target(nullptr);
    }
    if (HeadToCoord != COORD_NONE) owner->Clear_Occupy_Bit(HeadToCoord);
    // Must come before Stop_Moving, which does nothing when DestinationCoord equals HeadToCoord.
    // DestinationCoord is cleared even with retries left; the owner's Destination is not.
    HeadToCoord = COORD_NONE;
    Stop_Moving();
}

// Shortens the stored path when following a unit or infantry, or when the target is already in
// range. True means a cut was made.
bool HoverLocomotionClass::Reduce_Path_Length() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr || !Is_Moving() || owner->Path[0] == FACING_NONE) return false;
    AbstractClass const* const nav = owner->Destination;
    if (nav != nullptr && (nav->Fetch_RTTI() == RTTI_UNIT || nav->Fetch_RTTI() == RTTI_INFANTRY)) {
        int const distance = walkstep::Distance(owner->Center_Coord(), DestinationCoord);
        // The limit keeps the index at 23 or below, as 6143 / 256 = 23. A distance of 700 gives
        // index 2, so two steps remain; under 256 the path becomes empty.
        if (distance <= 6143) {
            owner->Path[distance / 256] = FACING_NONE;
            return true;
        }
    }
    if (owner->Target != nullptr && owner->IsCloseEnoughToAttack(owner->Target)) {
        owner->Path[0] = FACING_NONE;
        return true;
    }
    return false;
}

// Releases the old next cell and tries to claim the one Path[0] points to. On success HeadToCoord
// is set, its occupy bit is marked if the owner is inside the map, and the step is consumed. With
// retry true, some refusals allow one new path search before the refusal is answered.
int HoverLocomotionClass::While_Moving(bool retry) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return MOVE_NO;
    if (HeadToCoord != COORD_NONE) {
        owner->Clear_Occupy_Bit(HeadToCoord);
        HeadToCoord = COORD_NONE;
    }
    if (owner->IsParalyzed()) return MOVE_NO;
    if (!Is_Moving() || DestinationCoord == COORD_NONE) return MOVE_OK;
    FacingType const facing = owner->Path[0];
    if (facing == FACING_NONE) {
        // A path found here is not followed in this call: MOVE_OK is answered with HeadToCoord
        // still unset, and a later call claims the cell.
        Start_Of_Move(0);
        return MOVE_OK;
    }
    if (facing == FootClass::PATH_TUBE) {
        int const index = Map[owner->Location].TubeIndex;
        if (index < 0 || index >= Tubes.Count() || Tubes[index] == nullptr) {
            owner->Path[0] = FACING_NONE;
            HeadToCoord = COORD_NONE;
            owner->Assign_Destination(nullptr, true);
            TargetSpeed = 0.0;
            CurrentSpeed = 0.0;
            owner->Set_Speed(0.0);
            owner->Assign_Destination(nullptr, true);
            return MOVE_NO;
        }
        TubeClass const& tube = *Tubes[index];
        // Entering a tube takes the object off the map and clears its occupy bit before the tube
        // fields take over. HeadToCoord is the exit cell, not a neighbour.
        owner->Mark(MARK_UP);
        owner->Clear_Occupy_Bit(owner->Location);
        HeadToCoord = Cell_Centre(tube.ExitCell);
        walkstep::Consume_Step(owner);
        owner->LastPathCell = Cell_Of(HeadToCoord);
        owner->TubeIndex = static_cast<signed char>(index);
        owner->TubeStep = 0;
        Cell const entry = tube.EnterCell;
        Cell const next = Adjacent_Cell(entry, FacingType(int(tube.Path[0]) & 7));
        int const steps = tube.PathLength;
        int const climb = Map.Get_Height_GL(HeadToCoord) - Map.Get_Height_GL(owner->Location);
        // The first point inside the tube is one cell on, raised by an equal share of the climb:
        // 416 leptons over 4 steps is 104 each. A tube without steps takes the whole climb, which
        // avoids a division by zero.
        owner->TubeCoord =
            Coord(owner->Location.X + (next.X - entry.X) * 256, owner->Location.Y + (next.Y - entry.Y) * 256,
                  owner->Get_Height() + (steps != 0 ? climb / steps : climb));
        return MOVE_NO;
    }
    if (facing < FACING_N || facing > FACING_NW) return MOVE_NO;

    Cell const next = Adjacent_Cell(owner->Get_Cell(), facing);
    HeadToCoord = Point_Over(owner, next);
    CellClass& cell = Map[next];
    // The owner is tested as well because the check itself may have removed it. That case is
    // caught by Gone below, without giving orders to an object that is no longer there.
    if (!cell.Goodie_Check(owner) && !owner->IsInLimbo && owner->IsAlive && !owner->IsFalling) {
        owner->Path[0] = FACING_NONE;
        HeadToCoord = COORD_NONE;
        owner->Assign_Destination(nullptr, true);
        TargetSpeed = 0.0;
        CurrentSpeed = 0.0;
        owner->Set_Speed(0.0);
        return MOVE_NO;
    }
    if (Gone(owner)) return MOVE_NO;
    if (Has_Bridge(Map[owner->Location + AdjacentPoint[int(facing) & 7]]) != owner->OnBridge)
        owner->BridgeChanged = true;
    MoveType const move = owner->Can_Enter_Cell(&cell, facing, owner->Get_Cell_Height(), nullptr, true);
    auto retry_now = [&]() {
        // Start_Of_Move searches only with an empty path and an expired delay, so both are reset
        // first. Passing false ends the recursion after this one retry, as no branch calls
        // retry_now without the flag.
        Stop_Driver();
        owner->PathDelay = 0;
        owner->Path[0] = FACING_NONE;
        Start_Of_Move(0);
        return While_Moving(false);
    };
    switch (move) {
    case MOVE_OK:
        // Runs before the next cell is marked, because it may remove the owner, and a mark set
        // earlier would stay behind.
        owner->Per_Cell_Process(PCP_END);
        if (Gone(owner)) return MOVE_NO;
        if (owner->IsInsideMap) owner->Set_Occupy_Bit(HeadToCoord);
        walkstep::Consume_Step(owner);
        owner->LastPathCell = Cell_Of(HeadToCoord);
        return MOVE_OK;
    case MOVE_CLOAK:
    case MOVE_NO:
        cell.Shimmer();
        if (retry) {
            int const again = retry_now();
            if (again == MOVE_OK) return MOVE_OK;
            HeadToCoord = COORD_NONE;
            Stop_Driver();
            return again;
        }
        HeadToCoord = COORD_NONE;
        Stop_Driver();
        return move;
    case MOVE_MOVING_BLOCK:
        // Cleared before Stop_Driver, so that it does not wipe the occupy bit of a cell which this
        // object never marked.
        HeadToCoord = COORD_NONE;
        Stop_Driver();
        // The timer starts once per blockage; Process resets the flag when the object arrives or
        // moves. Until it runs out the search uses threshold 1, afterwards 2.
        if (!owner->BlockageWait) {
            owner->BlockageWait = true;
            owner->BlockageTimer = Rule != nullptr ? Rule->BlockagePathDelay : 0;
        }
        if (owner->PathDelay.Value() == 0) owner->Path[0] = FACING_NONE;
        Start_Of_Move(owner->BlockageTimer.Value() == 0 ? 2 : 1);
        return move;
    case MOVE_CLOSED_GATE:
        HeadToCoord = COORD_NONE;
        Map.Try_Open_Gate(owner, next);
        Stop_Driver();
        return move;
    case MOVE_DESTROYABLE:
    case MOVE_CRUSH: {
        HeadToCoord = COORD_NONE;
        // A way round is tried first; only if that is refused too is the blocker attacked.
        if (retry) return retry_now();
        walkstep::Attack_Blocker(owner, cell);
        return move;
    }
    case MOVE_TEMP: {
        if (retry) {
            HeadToCoord = COORD_NONE;
            return retry_now();
        }
        int const close = Rule != nullptr ? Rule->CloseEnough : 0;
        if (walkstep::Distance(owner->Center_Coord(), DestinationCoord) < close &&
            Near_Height(owner->Location.Z, DestinationCoord.Z) && Map[owner->Location].Land != LAND_TUNNEL) {
            Stop_Moving();
            owner->Assign_Destination(nullptr, true);
            return MOVE_NO;
        }
        CellClass& ahead = Map[HeadToCoord];
        int const apart = owner->Location.Z / LEVEL_LEPTON_H - int(ahead.Level);
        ahead.Incoming(COORD_NONE, true, true, Has_Bridge(ahead) && (apart > 2 || apart < -2));
        HeadToCoord = COORD_NONE;
        Stop_Driver();
        return move;
    }
    default:
        return move;
    }
}

// Gives up the owner's destination as well as the speed, but leaves HeadToCoord alone. Stop_Driver
// does the reverse: it releases the next cell and keeps the destination.
void HoverLocomotionClass::Stop() {
    if (DrivenObject == nullptr) return;
    DrivenObject->Assign_Destination(nullptr, true);
    TargetSpeed = 0.0;
    CurrentSpeed = 0.0;
    DrivenObject->Set_Speed(0.0);
}

void HoverLocomotionClass::Stop_Driver() {
    if (DrivenObject == nullptr) return;
    TargetSpeed = 0.0;
    CurrentSpeed = 0.0;
    DrivenObject->Set_Speed(0.0);
    if (HeadToCoord != COORD_NONE) {
        DrivenObject->Clear_Occupy_Bit(HeadToCoord);
        HeadToCoord = COORD_NONE;
    }
}

void HoverLocomotionClass::Stop_Moving() {
    // When the object is already on the step to its destination, that step is allowed to finish.
    // Otherwise the destination and path are dropped, but HeadToCoord stays, so the object glides
    // on to the cell it has claimed and does not halt between cells.
    if (DestinationCoord == HeadToCoord) return;
    DestinationCoord = COORD_NONE;
    if (DrivenObject != nullptr) DrivenObject->Path[0] = FACING_NONE;
}

void HoverLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set_Desired(dir);
}

void HoverLocomotionClass::Start_Spin() {
    IsSpinning = true;
    // The count is both the length of the spin in frames and its starting rate. Half of the spins,
    // rolls 0 to 49 of 100, go the other way.
    SpinCount = Scen != nullptr ? Scen->RandomNumber(20, 30) : 20;
    bool const reverse = Scen != nullptr ? Scen->RandomNumber(0, 99) <= 49 : false;
    if (reverse) SpinCount = -SpinCount;
}

// The spin must be started while the object still has power. The answer comes from this class's
// Is_Powered, so it remains true until the object has sunk to the ground.
bool HoverLocomotionClass::Power_Off() {
    FootClass* const owner = DrivenObject;
    if (owner != nullptr && Is_Powered()) {
        int const mission = owner->Get_Mission();
        if (mission != MISSION_SLEEP && mission != MISSION_ENTER) Start_Spin();
    }
    if (Is_Moving()) Stop_Moving();
    LocomotionClass::Power_Off();
    return Is_Powered();
}

// An object still in the air counts as powered, which lets its spin run on and its steering work
// during the descent.
bool HoverLocomotionClass::Is_Powered() {
    if (LocomotionClass::Is_Powered()) return true;
    return DrivenObject != nullptr && DrivenObject->Get_Height_AGL() >= 1;
}

// An object linked to a weapons factory, or standing in certain cells of one, is exempt. With the
// factory at (10, 20), cell (12, 21) is exempt, since dx is 2 and dy is 1.
bool HoverLocomotionClass::Is_Ion_Sensitive() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return true;
    TechnoClass* const partner = owner->Radio_Link(0);
    if (partner != nullptr && partner->Fetch_RTTI() == RTTI_BUILDING &&
        Is_Weapons_Factory(static_cast<BuildingClass*>(partner)))
        return false;
    Cell const here = owner->Get_Cell();
    BuildingClass const* const building = Map[here].Cell_Building();
    if (Is_Weapons_Factory(building)) {
        Cell const base = Cell_Of(building->Location);
        short const dx = short(here.X - base.X);
        short const dy = short(here.Y - base.Y);
        if ((dx == 0 || dx == 2 || dx == 3) && dy == 1) return false;
    }
    return true;
}

bool HoverLocomotionClass::Push(DirType dir) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr || !Is_Powered() || IsPushed) return false;
    // Rounds to the nearest of eight facings. Raw 8192 gives (2 + 1) >> 1 = 1; raw 61440 gives (15
    // + 1) >> 1 = 8, which the mask wraps to 0.
    FacingType const facing = FacingType((((dir.Raw >> 12) + 1) >> 1) & 7);
    Cell const cell = Adjacent_Cell(owner->Get_Cell(), facing);
    if (owner->Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) != MOVE_OK) return false;
    IsPushed = true;
    if (!Is_Moving()) {
        Move_To(Cell_Centre(cell));
    } else {
        // An object under way is diverted: the path is dropped, the old claim is released before
        // HeadToCoord is overwritten, and the new cell is marked. DestinationCoord stays, so the
        // journey goes on after the push.
        owner->Path[0] = FACING_NONE;
        if (HeadToCoord != COORD_NONE) owner->Clear_Occupy_Bit(HeadToCoord);
        HeadToCoord = Point_Over(owner, cell);
        owner->Set_Occupy_Bit(HeadToCoord);
    }
    return true;
}

// The spin is added only if the push was accepted, so a refused shove changes nothing.
bool HoverLocomotionClass::Shove(DirType dir) {
    if (!Push(dir)) return false;
    Start_Spin();
    return true;
}

// A TargetSpeed of zero, as when turning on the spot towards the next cell, does not count as
// moving now, even with a destination set.
bool HoverLocomotionClass::Is_Moving_Now() {
    return Is_Moving() && TargetSpeed != 0.0;
}

void HoverLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    // Only mark 0 has an effect here, and it clears; the marks themselves are set by While_Moving
    // and Push.
    if (mark != 0 || DrivenObject == nullptr) return;
    DrivenObject->Clear_Occupy_Bit(Head_To_Coord());
}

bool HoverLocomotionClass::Is_Moving_Here(Coord to) {
    return walkstep::Same_Cell_Near_Height(Head_To_Coord(), to);
}

LayerType HoverLocomotionClass::In_Which_Layer() {
    return LAYER_GROUND;
}

int HoverLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(HoverLocomotionClass));
}
