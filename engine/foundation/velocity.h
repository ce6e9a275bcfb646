// Double-precision velocities with turn-limited steering, for projectiles, aircraft and missiles.
// A velocity's direction is read on the map, Y growing south.
#pragma once

#include "foundation/coord.h"

namespace velocity_detail {

// The raw angle of (x, y) on the 65536-step circle, not wrapped to 16 bits.
inline int Raw_Angle(double y, double x) {
    return fastmath::Trunc32((fastmath::atan2(y, x) - 1.5707963267948966) * -10430.060040584269);
}

// One limited step from cur toward tgt, the shorter way round.
inline int Step_Toward(int cur, int tgt, const DirType& step) {
    int s = static_cast<short>(step.Raw);
    int gap = static_cast<short>(static_cast<unsigned>(cur - tgt) & 0xFFFF);
    if ((s < 0 ? -s : s) >= (gap < 0 ? -gap : gap)) return tgt;
    return ((static_cast<unsigned>(tgt - cur) & 0x8000) == 0) ? cur + s : cur - s;
}

inline double Radians_Of(int raw) {
    return DirType{static_cast<unsigned short>(raw & 0xFFFF), 0}.Radians();
}

} // namespace velocity_detail

template <class T> struct TVelocity2D {
    T X;
    T Y;

    TVelocity2D() = default;
    TVelocity2D(T x, T y) : X(x), Y(y) {}

    void Nonzero_Check() {
        if (X == 0 && Y == 0) X = 100;
    }

    // Turns toward the target velocity's direction by at most step, keeping the speed.
    void Yaw(const TVelocity2D& target, const DirType& step) {
        int cur = velocity_detail::Raw_Angle(-Y, X);
        int tgt = velocity_detail::Raw_Angle(-target.Y, target.X);
        int dir = velocity_detail::Step_Toward(cur, tgt, step);
        Nonzero_Check();
        double speed = fastmath::sqrt(X * X + Y * Y);
        double theta = velocity_detail::Radians_Of(dir);
        X = speed * fastmath::cos(theta);
        Y = -speed * fastmath::sin(theta);
    }
};

template <class T> struct TVelocity3D {
    T X;
    T Y;
    T Z;

    TVelocity3D() = default;
    TVelocity3D(T x, T y, T z) : X(x), Y(y), Z(z) {}
    TVelocity3D(const TVelocity2D<T>& v, T z) : X(v.X), Y(v.Y), Z(z) {}

    // From two Dir256 values the first is the elevation and the second the heading.
    TVelocity3D(Dir256 a, Dir256 b, T speed) {
        double alpha = DirType::From_Dir256(a).Radians();
        double beta = DirType::From_Dir256(b).Radians();
        X = fastmath::cos(alpha) * fastmath::cos(beta) * speed;
        Y = fastmath::cos(alpha) * fastmath::sin(beta) * speed;
        Z = fastmath::sin(alpha) * speed;
    }

    // From two DirType values the first is the heading and the second the elevation.
    TVelocity3D(const DirType& a, const DirType& b, T speed) {
        double alpha = a.Radians();
        double beta = b.Radians();
        X = fastmath::cos(alpha) * fastmath::cos(beta) * speed;
        Y = fastmath::sin(alpha) * fastmath::cos(beta) * speed;
        Z = fastmath::sin(beta) * speed;
    }

    T Magnitude() const { return fastmath::sqrt(X * X + Y * Y + Z * Z); }
    T Horizontal_Speed() const { return fastmath::sqrt(X * X + Y * Y); }

    void Nonzero_Check() {
        if (X == 0 && Y == 0 && Z == 0) X = 100;
    }

    TVelocity3D& operator+=(const TVelocity3D& v) {
        X += v.X;
        Y += v.Y;
        Z += v.Z;
        return *this;
    }

    TVelocity3D& operator*=(T f) {
        X *= f;
        Y *= f;
        Z *= f;
        return *this;
    }

    // Level is about 16383, straight up about 0.
    int Raw_Pitch() const { return velocity_detail::Raw_Angle(Z, fastmath::sqrt(X * X + Y * Y)); }

    // Tilts toward the pitch target by at most step.
    void Pitch(const DirType& target, const DirType& step) {
        int dir = velocity_detail::Step_Toward(Raw_Pitch(), target.Raw, step);
        Set_Pitch(DirType{static_cast<unsigned short>(dir & 0xFFFF), 0});
    }

    // Keeps the speed and heading.
    void Set_Pitch(const DirType& pitch) {
        double theta0 = velocity_detail::Radians_Of(Raw_Pitch());
        double speed = fastmath::sqrt(X * X + Y * Y + Z * Z);
        // A cosine of 0 (straight down) would turn the zero horizontal parts into NaN.
        double c0 = fastmath::cos(theta0);
        if (theta0 != 0.0 && c0 != 0.0) {
            X /= c0;
            Y /= c0;
        }
        double theta1 = pitch.Radians();
        double c1 = fastmath::cos(theta1);
        X *= c1;
        Y *= c1;
        Z = speed * fastmath::sin(theta1);
    }
};
