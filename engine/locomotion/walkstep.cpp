// The step the walk and mech locomotors share: its geometry in the table maths and the start of
// the next step with every answer the next cell can give.
#include "locomotion/walkstep.h"

#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objects/radio.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"

namespace walkstep {

namespace {

bool Has_Bridge(CellClass const& cell) {
    return cell.Is_Bridge_Here();
}

// The rule value times 900, cut to whole frames: a PathDelay of 0.5 gives 450. Without rules the
// delay is zero, so nothing holds back the next search.
int Path_Delay_Frames() {
    return Rule != nullptr ? fastmath::Trunc32(Rule->PathDelay * 900.0) : 0;
}

// Without rules this is 0, and as the callers test for a distance strictly below it, no distance
// then counts as close.
int Close_Enough() {
    return Rule != nullptr ? Rule->CloseEnough : 0;
}

// The next cell's refusals that cut the path and search again at once on the first try.
void Cut_And_Retry(Stepper& step) {
    FootClass* const owner = step.Owner;
    owner->Path[0] = FACING_NONE;
    step.HeadToCoord = COORD_NONE;
    // Next_Step searches only when the path is cut and this delay has run out. All three fields
    // must therefore be reset before Again(), or the retry would return without a new path.
    owner->PathDelay = 0;
    step.Again();
}

void Stop_After_Failure(Stepper& step) {
    step.Owner->Set_Speed(0.0);
    step.Locomotor->Stop_Moving();
    step.Halt();
}

// Reached once the retries are used up. The scold sound plays at most once, since the flag is
// cleared here. The destination and the target are each dropped only when they lie in another zone
// than the object, so one that can still be reached survives the stop.
void Give_Up(Stepper& step) {
    FootClass* const owner = step.Owner;
    if (owner->ShouldScold && Rule != nullptr) VocClass::PlayGlobal(Rule->ScoldSound, 1.0f, 8192, nullptr);
    owner->ShouldScold = false;
    Coord const destination = step.DestinationCoord;
    if (owner->IsInsideMap &&
        !Map.Is_Same_Cell_Zone(Cell_Of(owner->Destination_Coord(nullptr)), Cell_Of(destination),
                               owner->Movement_Zone(), owner->Is_Moving_Onto_Bridge(nullptr),
                               Has_Bridge(Map[destination]), owner->Is_Allowed_To_Leave_Map())) {
        owner->Assign_Destination(nullptr, true);
    }
    if (owner->Target != nullptr && owner->IsInsideMap) {
        Coord const target = owner->Target->Destination_Coord(owner);
        if (!Map.Is_Same_Cell_Zone(Cell_Of(owner->Destination_Coord(owner)), Cell_Of(target),
                                   owner->Movement_Zone(), owner->Is_Moving_Onto_Bridge(owner),
                                   Has_Bridge(Map[target]), owner->Is_Allowed_To_Leave_Map())) {
            owner->Assign_Target(nullptr);
        }
    }
    Stop_After_Failure(step);
}

// Takes the tube of the cell stood on and sets the object up for its first leg. With no valid tube
// there, the path, the head-to point and the destination are all dropped, so the same entry is not
// tried again.
void Enter_Tube(Stepper& step) {
    FootClass* const owner = step.Owner;
    int const index = Map[owner->Location].TubeIndex;
    if (index < 0 || index >= Tubes.Count() || Tubes[index] == nullptr) {
        owner->Path[0] = FACING_NONE;
        step.HeadToCoord = COORD_NONE;
        step.Locomotor->Stop_Moving();
        owner->Assign_Destination(nullptr, true);
        step.Halt();
        return;
    }
    TubeClass const& tube = *Tubes[index];
    // The marks and the occupation bit are lifted while Location still names the cell being left.
    owner->Mark(MARK_UP);
    owner->Clear_Occupy_Bit(owner->Location);
    Coord const exit(tube.ExitCell.X * 256 + 128, tube.ExitCell.Y * 256 + 128, 0);
    step.HeadToCoord = exit;
    // The entry removed is the tube marker itself, leaving the path ready to go on from the exit.
    Consume_Step(owner);
    owner->TubeIndex = static_cast<signed char>(index);
    owner->TubeStep = 0;
    Cell const entry = tube.EnterCell;
    Cell const next = Adjacent_Cell(entry, FacingType(int(tube.Path[0]) & 7));
    Coord const q = Crate_Sound_Coord(Map[next]);
    Coord const at = owner->Location;
    // Keeps the object's offset inside its cell. With the entry at cell X 10, the object at X 2660
    // is 100 into it; the next cell, 11, has its centre at 2944, and the result is 2916, again 100
    // into the cell.
    Coord target(at.X - entry.X * 256 + q.X - 128, at.Y - entry.Y * 256 + q.Y - 128, at.Z + q.Z);
    int const ground = Map.Get_Height_GL(at);
    int const far = Map.Get_Height_GL(exit);
    // A tube of no steps climbs at once.
    int const steps = tube.PathLength;
    // The height difference is shared evenly over the steps in whole numbers: from 100 to 400 in 3
    // steps, the first leg ends at 200.
    target.Z = ground + (steps != 0 ? (far - ground) / steps : far - ground);
    owner->TubeCoord = target;
}

// Next_Step asks this for mechs alone, to turn a destroyable or crushable refusal into free
// passage.
bool Crusher_Overlay(FootClass const* owner, CellClass const& cell) {
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    return type != nullptr && type->Crusher && cell.OverlayTypeIndex == 0;
}

} // namespace

int Planar_Distance(Coord const& a, Coord const& b) {
    // Doubles keep the squares of large differences from overflowing an int. The root is cut, not
    // rounded: differences of 1 and 1 give 1.
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
}

int Distance(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

DirType Direction_To(Coord const& from, Coord const& to) {
    // Y is taken the other way round because a smaller Y counts as up: a point straight towards
    // smaller Y gives a quarter turn, not minus one. Step_Along subtracts its sine to match.
    double const theta = fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X));
    return DirType::From_Radians(theta);
}

bool Same_Cell_Near_Height(Coord const& a, Coord const& b) {
    if (Cell_Of(a) != Cell_Of(b)) return false;
    long long const dz = (long long)a.Z - (long long)b.Z;
    return dz <= LEVEL_LEPTON_H && dz >= -LEVEL_LEPTON_H;
}

void Consume_Step(FootClass* owner) {
    // Without this, shifting a path that has ended would bring a stale second entry to the front
    // and start it again.
    if (owner->Path[0] == FACING_NONE) owner->Path[1] = FACING_NONE;
    for (int i = 0; i < FootClass::PATH_LENGTH - 1; ++i) owner->Path[i] = owner->Path[i + 1];
    owner->Path[FootClass::PATH_LENGTH - 1] = FACING_NONE;
}

bool Destination_Reached(FootClass* owner, Coord const& destination) {
    if (destination == COORD_NONE) return true;
    Coord const own = owner->Destination_Coord(nullptr);
    if (Cell_Of(own) != Cell_Of(destination)) return false;
    long long const dz = (long long)own.Z - (long long)destination.Z;
    // Both bounds are strict, so a difference of exactly two levels is not an arrival. A unit on a
    // deck is thus kept apart from a destination far below it in the same cell.
    return dz < 2 * LEVEL_LEPTON_H && dz > -2 * LEVEL_LEPTON_H;
}

void Attack_Blocker(FootClass* owner, CellClass& cell) {
    ObjectClass* const blocker = cell.Cell_Object(Point2D{0, 0}, false);
    if (blocker == nullptr) {
        // The index is checked against both ends because a cell without an overlay holds -1.
        OverlayTypeClass const* const overlay =
            cell.OverlayTypeIndex >= 0 && cell.OverlayTypeIndex < OverlayTypes.Count()
                ? OverlayTypes[cell.OverlayTypeIndex]
                : nullptr;
        if (overlay != nullptr && overlay->IsWall) owner->Override_Mission(MISSION_ATTACK, &cell, nullptr);
    } else if (owner->House == nullptr || !owner->House->Is_Ally(blocker)) {
        owner->Override_Mission(MISSION_ATTACK, blocker, nullptr);
    }
}

void Step_Along(FootClass* owner, DirType dir, int speed) {
    Coord const at = owner->Location;
    double const angle = dir.Radians();
    // The sum is cut, not the offset: from 1000,1000 at 60 degrees and speed 10, X becomes 1005
    // and Y, 991.34, becomes 991.
    Coord const to(fastmath::Trunc32(double(at.X) + fastmath::cos(angle) * double(speed)),
                   fastmath::Trunc32(double(at.Y) - fastmath::sin(angle) * double(speed)), at.Z);
    Cell const here = owner->Get_Cell();
    if (Cell_Of(to) == here) {
        bool const placed = owner->IsOnMap;
        // Inside one cell the marks stay as they are. The flag is off only during the move and
        // then put back as found, so an object that was off the map remains so.
        owner->IsOnMap = false;
        owner->Set_Coord(to);
        owner->Set_Height_AGL(0);
        owner->IsOnMap = placed;
        return;
    }
    CellClass const& old = Map[here];
    owner->Mark(MARK_UP);
    owner->Set_Coord(to);
    CellClass const& now = Map[to];
    // Stepping from a bank at level 6 to a bridge cell whose ground is level 2 leads onto the
    // deck. Between two bridge cells of equal level the flag is left alone, so a unit passing
    // underneath stays below. It is settled before the height is set and the marks go down.
    if (now.Level == old.Level - 4 && Has_Bridge(now)) owner->OnBridge = true;
    if (!Has_Bridge(now) && Has_Bridge(old)) owner->OnBridge = false;
    owner->Set_Height_AGL(0);
    owner->Mark(MARK_DOWN);
    Map[owner->Location].Trigger_Veins();
}

void Next_Step(Stepper& step, bool first_try) {
    FootClass* const owner = step.Owner;
    // A copy, since the calls below may change the field that the reference leads to.
    Coord const destination = step.DestinationCoord;
    auto end = [owner] { owner->ShouldScold = false; };
    FacingType facing = owner->Path[0];

    if (facing == FACING_NONE) {
        if (owner->PathDelay.Value() > 0) {
            owner->Stop_Movement_Animation();
            return;
        }
        // Set before the search, so a failed one also has to wait before the next.
        owner->PathDelay = Path_Delay_Frames();
        if (owner->Basic_Path(Cell_Of(destination), 0, 0)) {
            owner->PathRetries = 10;
            if (!step.Mech && owner->JumpJet_To_Walk()) return;
            facing = owner->Path[0];
        } else {
            step.Set_Really_Moving(false);
            if (!owner->Is_In_Same_Zone(destination)) {
                owner->Assign_Destination(nullptr, true);
                return;
            }
            if (!step.Mech) owner->On_Movement_Blocked();
            if (Distance(owner->Center_Coord(), destination) < Close_Enough() && !owner->IsTethered) {
                owner->Assign_Destination(nullptr, true);
                Stop_After_Failure(step);
            } else if (owner->PathRetries > 0) {
                // A found path grants 10 retries. Ten failures in the same zone use them up and
                // only stop the object; the eleventh gives up.
                owner->PathRetries--;
                Stop_After_Failure(step);
            } else {
                Give_Up(step);
            }
            return;
        }
    }

    // Must come before the range check, which lets only the compass facings through.
    if (facing == FootClass::PATH_TUBE) {
        Enter_Tube(step);
        return;
    }
    if (facing < FACING_N || facing > FACING_NW) return;

    Coord point;
    Cell next;
    if (step.Mech) {
        next = Adjacent_Cell(owner->Get_Cell(), facing);
        point = Coord(next.X * 256 + 128, next.Y * 256 + 128, 0);
        point.Z = Map.Get_Height_GL(point);
    } else {
        // A soldier's point is an offset from where it stands, and the cell follows from it; a
        // mech picks the cell first and aims for its centre.
        point = owner->Location + AdjacentPoint[int(facing) & 7];
        point.Z = owner->Location.Z;
        next = Cell_Of(point);
    }
    if (Has_Bridge(Map[point]) != owner->OnBridge) owner->BridgeChanged = true;
    CellClass& cell = Map[next];
    MoveType move = owner->Can_Enter_Cell(&cell, facing, owner->Get_Cell_Height(), nullptr, true);
    if (step.Mech && (move == MOVE_DESTROYABLE || move == MOVE_CRUSH) && Crusher_Overlay(owner, cell))
        move = MOVE_OK;

    if (move == MOVE_OK) {
        // When no spot can be had, the path entry stays, so the same step can be tried again
        // later.
        if (!step.Head_To(point)) {
            owner->Set_Speed(0.0);
            end();
            return;
        }
        if (step.Mech) {
            step.Crush_Check();
        } else {
            step.Set_Really_Moving(true);
        }
        // The calls above can end the object's life, so this is tested before it is turned or
        // given speed.
        if (!owner->IsAlive) return;
        // Aims at the head-to point, which Head_To may have set to another spot than the one asked
        // for.
        step.Locomotor->Do_Turn(Direction_To(owner->Center_Coord(), step.HeadToCoord));
        if (step.Mech && owner->PrimaryFacing.Is_Rotating()) return;
        owner->Set_Speed(1.0);
        end();
        return;
    }

    step.Set_Really_Moving(false);
    owner->Stop_Movement_Animation();
    switch (move) {
    case MOVE_MOVING_BLOCK: {
        if (!owner->BlockageWait) {
            // The flag lets the timer start just once, so repeated refusals do not push its end
            // back.
            owner->BlockageWait = true;
            owner->BlockageTimer = Rule != nullptr ? Rule->BlockagePathDelay : 0;
        }
        if (owner->PathDelay.Value() > 0) {
            if (step.Mech) step.Locomotor->Do_Turn(Direction_To(owner->Center_Coord(), point));
            return;
        }
        // While the blockage timer runs the search gets threshold 1, and 2 once it has run out.
        int const threshold = owner->BlockageTimer.Value() == 0 ? 2 : 1;
        bool const found = owner->Basic_Path(Cell_Of(destination), 0, threshold);
        owner->PathDelay = Path_Delay_Frames();
        if (found) {
            owner->JumpJet_To_Walk();
            return;
        }
        if (owner->Is_In_Same_Zone(destination)) {
            owner->On_Movement_Blocked();
        } else {
            owner->Assign_Destination(nullptr, true);
        }
        return;
    }
    case MOVE_CLOSED_GATE:
        Map.Try_Open_Gate(owner, next);
        // Refilled so that waiting at a gate does not use up the retries. The path is kept, and
        // the same cell is asked again.
        owner->PathRetries = 10;
        return;
    case MOVE_TEMP: {
        if (first_try) {
            Cut_And_Retry(step);
            return;
        }
        long long const dz = (long long)owner->Location.Z - (long long)destination.Z;
        if (Distance(owner->Center_Coord(), destination) < Close_Enough() && !owner->HasAnyLink() &&
            dz < 2 * LEVEL_LEPTON_H && dz > -2 * LEVEL_LEPTON_H && Map[owner->Location].Land != LAND_TUNNEL) {
            // Near enough counts as arrived. The head-to point is cleared first, so Stop_Moving
            // runs without one.
            step.HeadToCoord = COORD_NONE;
            if (step.Mech) {
                owner->Set_Speed(0.0);
                owner->Assign_Destination(nullptr, true);
                owner->Path[0] = FACING_NONE;
                step.Locomotor->Stop_Moving();
                step.Halt();
            } else {
                step.Locomotor->Stop_Moving();
                owner->Set_Speed(0.0);
                owner->Assign_Destination(nullptr, true);
                owner->Path[0] = FACING_NONE;
            }
            return;
        }
        int const level = owner->Location.Z / LEVEL_LEPTON_H;
        int const apart = level - int(cell.Level);
        // The last argument is true only for a bridge cell more than two levels away: a unit at
        // level 6 over ground of level 2 is 4 apart, one at level 2 is 0 apart.
        cell.Incoming(COORD_NONE, true, true, Has_Bridge(cell) && (apart > 2 || apart < -2));
        return;
    }
    case MOVE_DESTROYABLE:
    case MOVE_CRUSH: {
        if (first_try) {
            Cut_And_Retry(step);
            return;
        }
        Attack_Blocker(owner, cell);
        // Cut after the attack order, so the next step searches afresh.
        owner->Path[0] = FACING_NONE;
        owner->Set_Speed(0.0);
        step.Locomotor->Stop_Moving();
        end();
        return;
    }
    case MOVE_CLOAK:
        cell.Shimmer();
        if (first_try) Cut_And_Retry(step);
        return;
    default:
        if (first_try) Cut_And_Retry(step);
        return;
    }
}

} // namespace walkstep
