// Rotation quaternions for interpolated voxel orientation.
#pragma once

#include "foundation/matrix3d.h"

// X, Y and Z hold the rotation axis times the sine of half the angle, and W the cosine of that
// half. Negating all four gives the same rotation, yet operator== compares components and calls
// the two different.
class Quaternion {
public:
    Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}

    void Set(float x, float y, float z, float w) {
        X = x;
        Y = y;
        Z = z;
        W = w;
    }
    // Any index other than 0, 1 or 2 selects W, so there is no range check. Build_Quaternion uses
    // 0 to 2 to address the axis components that match matrix rows.
    float& operator[](int i) { return i == 0 ? X : i == 1 ? Y : i == 2 ? Z : W; }
    float operator[](int i) const { return i == 0 ? X : i == 1 ? Y : i == 2 ? Z : W; }
    bool operator==(const Quaternion& q) const { return X == q.X && Y == q.Y && Z == q.Z && W == q.W; }

    void Scale(float f);
    void Normalize();
    void Make_Closest(const Quaternion& other);

    float X;
    float Y;
    float Z;
    float W;
};

Quaternion Conjugate(const Quaternion& q);
Quaternion operator*(const Quaternion& a, const Quaternion& b);
Quaternion operator/(const Quaternion& a, const Quaternion& b);
Quaternion Trackball(float x1, float y1, float x2, float y2, float r);
Quaternion Axis_To_Quat(const Vector3& axis, float angle);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Build_Quaternion(const Matrix3D& m);
Matrix3D Build_Matrix3D(const Quaternion& q);
