// The flight maths of projectiles. Every square root and angle comes from the engine's tables and
// every real becomes an integer by truncation, as lock-step play needs the same answer everywhere.
#include "combat/trajectory.h"

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"

namespace {

// Just under 45 degrees: the elevation for a target above the launcher, whatever its distance.
constexpr double ANGLE_UPWARD = 0.78538225;
constexpr int PITCH_CLIMB = 0x2000;
constexpr int PITCH_LEVEL = 0x4000;
constexpr int PITCH_DIVE = 0x4800;

inline int S16(int value) {
    return static_cast<short>(static_cast<unsigned>(value) & 0xFFFF);
}

// Coordinates from far outside the map wrap as the processor wraps them instead of overflowing.
inline int Plus(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

inline int Minus(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

inline void Move(Coord& coord, TVelocity3D<double> const& v) {
    coord.X = Plus(coord.X, fastmath::Trunc32(v.X));
    coord.Y = Plus(coord.Y, fastmath::Trunc32(v.Y));
    coord.Z = Plus(coord.Z, fastmath::Trunc32(v.Z));
}

inline int Abs(int value) {
    return value < 0 ? -value : value;
}

inline int Direction_Of(double radians) {
    return DirType::From_Radians(radians).Raw;
}

inline DirType Dir(int raw) {
    return DirType{static_cast<unsigned short>(static_cast<unsigned>(raw) & 0xFFFF), 0};
}

inline int Pitch_Of(TVelocity3D<double> const& v) {
    return Direction_Of(fastmath::atan2(v.Z, fastmath::sqrt(v.X * v.X + v.Y * v.Y)));
}

// One limited turn from `current` toward `wanted`; `past` is where the sign test looks from (the
// steering compares with the aim, or the aim plus one, depending on the phase).
inline int Turn(int current, int wanted, int step, int past) {
    if (Abs(step) >= Abs(S16(current - wanted))) return wanted;
    return S16(current - past) < 0 ? current + step : current - step;
}

inline int Turn_Toward(int current, int wanted, int step) {
    if (Abs(step) >= Abs(S16(current - wanted))) return wanted;
    return S16(wanted - current) >= 0 ? current + step : current - step;
}

// A target straight above or below would divide by zero.
inline double Horizontal(int distance) {
    return distance == 0 ? 0.001 : double(distance);
}

} // namespace

int Projectile_Motion(Coord& coord, TVelocity3D<double>& v, Coord const& target, DirType const& rate,
                      bool target_is_aircraft, bool airburst, bool very_high, bool level) {
    int const step = static_cast<short>(rate.Raw);
    if (target == COORD_NONE) {
        int const pitch = Pitch_Of(v);
        v.Set_Pitch(Dir(Turn(pitch, PITCH_CLIMB, step, PITCH_CLIMB + 1)));
        Move(coord, v);
        return fastmath::Trunc32(fastmath::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z));
    }

    Move(coord, v);
    int const dx = Minus(target.X, coord.X);
    int const dy = Minus(target.Y, coord.Y);
    int const dz = Minus(target.Z, coord.Z);
    double const fx = dx;
    double const fy = dy;
    double const fz = dz;
    int const dist3 = fastmath::Trunc32(fastmath::sqrt(fx * fx + fy * fy + fz * fz));
    int const dist2 = fastmath::Trunc32(fastmath::sqrt(fx * fx + fy * fy));

    int const heading = Direction_Of(fastmath::atan2(-v.Y, v.X));
    int const toward = Direction_Of(fastmath::atan2(-fy, fx));
    int const turned = Turn_Toward(heading, toward, step);
    if (v.X == 0.0 && v.Y == 0.0) v.X = 100.0;
    double const flat = fastmath::sqrt(v.X * v.X + v.Y * v.Y);
    double const angle = Dir(turned).Radians();
    v.X = flat * fastmath::cos(angle);
    v.Y = -flat * fastmath::sin(angle);

    int const pitch = Pitch_Of(v);
    int wanted = pitch;
    bool const cruise = !target_is_aircraft && (airburst || dist2 > (very_high ? 1536 : 768)) &&
                        (((unsigned(rate.Raw) >> 7) + 1) & 0x1FC) != 0;
    if (level) {
        // Skims at the height it was given.
    } else if (cruise) {
        Coord ahead = coord;
        for (int i = 0; i < 6; ++i) Move(ahead, v);
        int ground = Map.Get_Height_GL(ahead);
        if (Map[ahead].Is_Bridge_Here()) ground += BRIDGE_LEPTON_HEIGHT;
        int const levels = (airburst || very_high) ? 10 : (dist3 / 256 < 5 ? dist3 / 256 : 5);
        int const error = Minus(coord.Z, ground + LEVEL_LEPTON_H * levels);
        if (error < -20) coord.Z = Plus(coord.Z, 18);
        if (error > 20) coord.Z = Minus(coord.Z, 18);
        int const half = static_cast<short>(S16(step) / 2);
        int aim = PITCH_LEVEL;
        if (error < -(LEVEL_LEPTON_H / 2)) {
            aim = PITCH_CLIMB;
        } else if (error > LEVEL_LEPTON_H / 2) {
            aim = PITCH_DIVE;
        }
        wanted = Turn(pitch, aim, half, aim + 1);
    } else {
        int const aim = Direction_Of(fastmath::atan2(fz, fastmath::sqrt(fx * fx + fy * fy)));
        int const half = S16(step + 256) / 2;
        wanted = Turn_Toward(pitch, aim, half);
    }
    v.Set_Pitch(Dir(wanted));

    int const rise = airburst ? 0 : dz / 4;
    double const fr = rise;
    return fastmath::Trunc32(fastmath::sqrt(fx * fx + fy * fy + fr * fr));
}

namespace {

// The two squared horizontal speeds of the shots that pass through the point (the low and the
// high arc); false when none does.
bool Ballistic_Squares(int speed, int distance, int height, double gravity, double& low, double& high) {
    double const v = speed;
    double const x = Horizontal(distance);
    double const y = height;
    double const g = gravity;
    double const v2 = v * v;
    double const d = v2 * v2 - 2.0 * v2 * y * g - x * x * g * g;
    if (d < 0.0) return false;
    double const k = 2.0 * (y * y / (x * x) + 1.0);
    if (k == 0.0) return false;
    double const root = fastmath::sqrt(d);
    low = (v2 - g * y + root) / k;
    high = (v2 - g * y - root) / k;
    return true;
}

} // namespace

bool Calculate_Projectile_Angle(bool high, int speed, int distance, int height, double gravity,
                                double& angle) {
    if (height > 0) {
        angle = ANGLE_UPWARD;
        return true;
    }
    double low_square = 0.0, high_square = 0.0;
    if (!Ballistic_Squares(speed, distance, height, gravity, low_square, high_square)) return false;
    double const c = high ? high_square : low_square;
    if (c < 0.0) return false;
    angle = fastmath::acos(fastmath::sqrt(c) / double(speed));
    return true;
}

bool Calculate_Projectile_Pitch(bool high, int speed, int distance, int height, double gravity,
                                DirType& pitch) {
    double first = 0.0;
    if (!Calculate_Projectile_Angle(high, speed, distance, height, gravity, first)) return false;
    double result = first;
    if (!high) {
        // The elevation falling as the point moves away means the true solution points downward.
        double further = 0.0;
        int const next = distance < 0x7FFFFFFF ? distance + 1 : distance;
        if (Calculate_Projectile_Angle(false, speed, next, height, gravity, further) && further < first)
            result = -first;
    }
    pitch = DirType::From_Radians(result);
    return true;
}

bool Calculate_Projectile_Dir(int speed, int distance, int height, double gravity, DirType& pitch) {
    double angle = 0.0;
    if (!Calculate_Projectile_Angle(false, speed, distance, height, gravity, angle)) return false;
    if (angle < 0.0) angle += 2.0 * 3.141592653589793;
    pitch = DirType::From_Radians(angle);
    return true;
}

int Calculate_Projectile_Speed(int distance, double gravity) {
    return fastmath::Trunc32(fastmath::sqrt(distance * gravity * 1.2));
}

bool Is_Projectile_Trajectory_Valid(int speed, int distance, int height, double gravity) {
    double low = 0.0, high = 0.0;
    return Ballistic_Squares(speed, distance, height, gravity, low, high) && (low >= 0.0 || high >= 0.0);
}

// A homing shot flies at its own speed; a ballistic one needs the launch speed for the distance.
int WeaponTypeClass::Get_Speed(int distance) const {
    if (Projectile == nullptr || Projectile->ROT != 0) return Speed;
    double const gravity =
        Projectile->Floater ? Get_Floater_Gravity() : double(Rule != nullptr ? Rule->Gravity : 0);
    return Calculate_Projectile_Speed(distance, gravity);
}

void WeaponTypeClass::Init_Max_Speed() {
    if (Projectile == nullptr || Projectile->ROT != 0) return;
    Speed = Get_Speed(Range);
}
