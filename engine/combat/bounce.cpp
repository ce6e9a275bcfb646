// Thrown objects: the random throw, the one-frame integrator with its ground, bridge, building and
// wall responses, and the cliff face that throws an object back. Everything stays in single
// precision and uses the table functions, because replays compare the resting places.
#include "combat/bounce.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "map/cell.h"
#include "map/map.h"

namespace {

// Equal to the upper bound of the draws it divides, so the fractions run from 0 to 1 with both
// ends included.
constexpr double RANDOM_SPAN = 2147483646.0;

// Whole coordinates serve for map lookups only. Position keeps its fractions, so slow movement
// still adds up from frame to frame.
Coord Truncated(Vector3 const& v) {
    return Coord(fastmath::Trunc32(v.X), fastmath::Trunc32(v.Y), fastmath::Trunc32(v.Z));
}

// Without a scenario each draw is its lowest value; a random throw then gets the minimum speed,
// heading 0 and an elevation of 45 degrees.
int Random(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// A building stops a low object unless it is an open fence section or stands in for a vehicle;
// without one, a wall or gate does.
bool Cell_Blocks(CellClass const& cell) {
    // When a building is present it alone decides, and the wall test is not reached.
    BuildingClass* building = cell.Cell_Building();
    if (building != nullptr) {
        bool const open_fence =
            building->Class != nullptr && building->Class->LaserFence && building->LaserFenceFrame >= 8;
        return !open_fence && !building->Considered_Vehicle();
    }
    return cell.Has_Wall_Or_Gate(-1, FacingType(-1));
}

} // namespace

void BounceClass::Init(Coord const& at, double elasticity, double gravity, double max_speed,
                       Vector3 const& velocity, double spin_angle) {
    Elasticity = elasticity;
    Gravity = gravity;
    MaxSpeed = max_speed;
    Position = Vector3(float(at.X), float(at.Y), float(at.Z));
    Velocity = velocity;
    // Drawn in this order whatever the angle, so that the random sequence never depends on it.
    float const e = float(Random(-65535, 65535) / 65535.0);
    float const g = float(Random(-65535, 65535) / 65535.0);
    float const h = float(Random(-65535, 65535) / 65535.0);
    Vector3 axis(e, g, h);
    float const length = fastmath::sqrtf(axis.X * axis.X + axis.Y * axis.Y + axis.Z * axis.Z);
    // Three zero draws give no direction; the axis then stays zero, which avoids a division by 0.
    if (length != 0.0f) {
        axis.X /= length;
        axis.Y /= length;
        axis.Z /= length;
    }
    Spin = Axis_To_Quat(axis, float(spin_angle));
    // The identity quaternion: the object starts unturned, and AI multiplies the spin in step by
    // step.
    Orientation.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void BounceClass::Init(Coord const& at, double elasticity, double, double min_speed, double max_speed) {
    double const r1 = Random(0, 2147483646) / RANDOM_SPAN;
    double const r2 = Random(0, 2147483646) / RANDOM_SPAN;
    double const r3 = Random(0, 2147483646) / RANDOM_SPAN;
    // With speeds 10 to 20 and a draw of 0.5 this is 15 * 3 = 45 leptons per frame.
    double const speed = (min_speed + (max_speed - min_speed) * r1) * 3.0;
    double const heading = r2 * 2.0 * 3.141592653589793;
    // Between 45 degrees for a draw of 0 and 90 degrees, straight up, for a draw of 1.
    double const elevation = (r3 + 1.0) * 3.141592653589793 / 4.0;
    double const flat = fastmath::cos(elevation);
    Vector3 const velocity(float(flat * fastmath::cos(heading) * speed),
                           float(flat * fastmath::sin(heading) * speed),
                           float(fastmath::sin(elevation) * speed));
    // The three draws above come before the three for the spin axis in the other Init; changing
    // that order would change every later random result. A maximum speed of 0 means no limit.
    Init(at, elasticity, 3.0, 0.0, velocity, 0.0);
}

// One frame of flight: gravity, speed limit, movement, then contact. Returns true on contact, with
// position and velocity already changed by the bounce.
bool Ballistic_Move(Vector3& position, Vector3& velocity, double gravity, double elasticity,
                    double max_speed) {
    velocity.Z = float(velocity.Z - gravity);
    if (max_speed > 0.0) {
        double const length =
            fastmath::sqrt(double(velocity.X) * velocity.X + double(velocity.Y) * velocity.Y +
                           double(velocity.Z) * velocity.Z);
        if (length > max_speed) {
            // All three parts shrink by the same factor, so the direction is kept.
            double const scale = max_speed / length;
            velocity.X = float(velocity.X * scale);
            velocity.Y = float(velocity.Y * scale);
            velocity.Z = float(velocity.Z * scale);
        }
    }
    Vector3 const old = position;
    position.X += velocity.X;
    position.Y += velocity.Y;
    position.Z += velocity.Z;
    Coord const from = Truncated(old);
    Coord const to = Truncated(position);

    int const ground = Map.Get_Height_GL(to);
    int const deck = ground + BRIDGE_LEPTON_HEIGHT;
    CellClass const& cell = Map[to];
    bool from_above = false;
    bool from_below = false;
    // Both ends of the step are looked at, so an object that enters or leaves the bridge cell
    // within the frame still meets the deck.
    if (cell.Is_Bridge_Here() || Map[from].Is_Bridge_Here()) {
        // With a deck at 500, a step from 510 to 495 hits it from above and one from 490 to 500
        // from below.
        from_above = position.Z < deck && old.Z >= deck;
        from_below = old.Z < deck && position.Z >= deck;
    }
    bool blocks = false;
    if (!from_above && !from_below && position.Z >= ground && position.Z < ground + 150)
        blocks = Cell_Blocks(cell);
    if (position.Z >= ground && !blocks && !from_above && !from_below) return false;

    if (from_above) {
        position.Z = float(deck);
    } else if (from_below) {
        // Placed clearly under the deck, so that the next step does not take it for an object
        // falling from above.
        position.Z = float(deck - 20);
    } else if (position.Z > ground - 100) {
        // Also reached by an object stopped by a building or wall above the ground. One that is
        // 100 or more below the ground keeps its height.
        position.Z = float(ground);
    }
    // The velocity is turned into the frame of the ramp, where Z stands upright on the surface,
    // reversed there and turned back. Y changes sign on the way in and out because the matrix
    // counts it the other way. On flat ground with an elasticity of 0.5, (10, 4, -20) becomes (5,
    // 2, 10).
    Matrix3D const slope = Get_Slope_Matrix(Tactical::Get_Cell_Ramp(to));
    Vector3 const w = Matrix3D::Orthogonal_Inverse(slope) * Vector3(velocity.X, -velocity.Y, velocity.Z);
    Vector3 const bounced(float(w.X * elasticity), float(w.Y * elasticity), float(-w.Z * elasticity));
    Vector3 const back = slope * bounced;
    velocity = Vector3(back.X, -back.Y, back.Z);
    return true;
}

BounceClass::StatusType BounceClass::AI() {
    Vector3 const old_position = Position;
    Vector3 const old_velocity = Velocity;
    bool const bounced = Ballistic_Move(Position, Velocity, Gravity, Elasticity, MaxSpeed);
    if (bounced) {
        // Negating the vector part of the quaternion reverses the rotation, so the object tumbles
        // the other way after each contact.
        Spin.X = -Spin.X;
        Spin.Y = -Spin.Y;
        Spin.Z = -Spin.Z;
        Coord const from = Truncated(old_position);
        CellClass const& old_cell = Map[from];
        CellClass const& new_cell = Map[Truncated(Position)];
        // Either it was falling and still ended higher, or it was not falling and ended more than
        // 1 above its own path: from 100 with a Z velocity of 10, anything over 111. Only being
        // set onto higher ground does that.
        bool const rose = old_velocity.Z < -0.0002f && Position.Z > old_position.Z;
        bool const lifted = old_velocity.Z >= -0.0003f && Position.Z > old_position.Z + old_velocity.Z + 1.0f;
        if (new_cell.Level >= old_cell.Level + 2 && (rose || lifted)) {
            // It met the side of a cliff, not its top.
            Position = old_position;
            Velocity = old_velocity;
            FacingType const direction = new_cell.Bounce_Direction(from);
            if (direction != FACING_NONE) {
                // Starts from the velocity before the step, so the bounce already worked out for
                // the ground is discarded.
                Vector3 const turned = Get_Bounce_Matrix(direction) * Velocity;
                Velocity = Vector3(float(turned.X * Elasticity), float(turned.Y * Elasticity),
                                   float(turned.Z * Elasticity));
            }
        }
    }
    Orientation = Orientation * Spin;
    // Rest is tested first, so a contact that leaves almost no motion reports rest and not a
    // bounce.
    if (Get_Remaining_Motion() < 3) return BOUNCE_AT_REST;
    return bounced ? BOUNCE_BOUNCED : BOUNCE_NONE;
}

Coord BounceClass::Get_Bounce_Coord() const {
    return Truncated(Position);
}

Matrix3D BounceClass::Get_Matrix() const {
    return Build_Matrix3D(Orientation);
}

// Height counts as motion still to come, so an object at the top of its arc is not taken to be at
// rest. With gravity 3 and velocity (2, 1, 1.5), on the ground this gives the root of 4 + 1 + 1,
// cut to 2, which is rest; at height 1 the Z part is 4 and the result 4.
int BounceClass::Get_Remaining_Motion() const {
    Coord const at = Get_Bounce_Coord();
    int height = fastmath::Trunc32(Position.Z) - Map.Get_Height_GL(at);
    // On or over a bridge the height is measured from the deck, or an object lying there would
    // never come to rest.
    if (height >= BRIDGE_LEPTON_HEIGHT && Map[at].Is_Bridge_Here()) height -= BRIDGE_LEPTON_HEIGHT;
    int const e = fastmath::Trunc32(height * Gravity + Velocity.Z);
    double const x = fastmath::Trunc32(Velocity.X);
    double const y = fastmath::Trunc32(Velocity.Y);
    return fastmath::Trunc32(fastmath::sqrt(x * x + y * y + double(e) * e));
}
