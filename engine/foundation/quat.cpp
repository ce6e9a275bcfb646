// Quaternion arithmetic in the game's order of operations. Its "normalising" divides by the sum
// of squares, not by the length: only a unit quaternion stays a unit quaternion.
#include "foundation/quat.h"

namespace {

float Sum_Of_Squares(const Quaternion& q) {
    return q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W;
}

// A quaternion of length L comes out with length 1 / L: (0, 0, 0, 2) has the sum 4 and becomes (0,
// 0, 0, 0.5). A zero quaternion is returned unchanged. The argument is passed by value and serves
// as the working copy.
Quaternion Divided_By_Sum_Of_Squares(Quaternion q) {
    float sum = Sum_Of_Squares(q);
    if (sum != 0.0f) {
        q.X /= sum;
        q.Y /= sum;
        q.Z /= sum;
        q.W /= sum;
    }
    return q;
}

// The order matters: for unit quaternions the product turns by b first, then by a, matching the
// matrix product of their Build_Matrix3D results.
Quaternion Hamilton(const Quaternion& a, const Quaternion& b) {
    return Quaternion(
        a.W * b.X + b.W * a.X + a.Y * b.Z - a.Z * b.Y, a.W * b.Y + b.W * a.Y + a.Z * b.X - a.X * b.Z,
        a.W * b.Z + b.W * a.Z + a.X * b.Y - a.Y * b.X, a.W * b.W - (a.X * b.X + a.Y * b.Y + a.Z * b.Z));
}

float Length(const Vector3& v) {
    return fastmath::sqrtf(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

// The height of a point lifted onto the trackball: the sphere near the centre, a hyperbola
// beyond r / sqrt(2).
float Ball_Height(float r, float x, float y) {
    float d = fastmath::sqrtf(x * x + y * y);
    // Both branches give r / sqrt(2) at the boundary, so the surface has no step. For a positive
    // r, the hyperbola is reached only with d above zero, which keeps its division defined.
    if (r * 0.70710677f > d) return fastmath::sqrtf(r * r - d * d);
    float t = r / 1.4142135f;
    return t * t / d;
}

} // namespace

void Quaternion::Scale(float f) {
    X *= f;
    Y *= f;
    Z *= f;
    W *= f;
}

void Quaternion::Normalize() {
    *this = Divided_By_Sum_Of_Squares(*this);
}

void Quaternion::Make_Closest(const Quaternion& other) {
    Quaternion raw = Hamilton(*this, Conjugate(other));
    Quaternion p = Divided_By_Sum_Of_Squares(raw);
    Quaternion q = Divided_By_Sum_Of_Squares(Quaternion(-raw.X, -raw.Y, -raw.Z, -raw.W));
    if (Sum_Of_Squares(p) > Sum_Of_Squares(q)) {
        X = -X;
        Y = -Y;
        Z = -Z;
        W = -W;
    }
}

// The reverse rotation, provided q has unit length.
Quaternion Conjugate(const Quaternion& q) {
    return Quaternion(-q.X, -q.Y, -q.Z, q.W);
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return Divided_By_Sum_Of_Squares(Hamilton(a, b));
}

// Multiplies by the conjugate of b, which undoes b's rotation when b has unit length.
Quaternion operator/(const Quaternion& a, const Quaternion& b) {
    return Divided_By_Sum_Of_Squares(Hamilton(a, Conjugate(b)));
}

// Lifts both points onto the ball and turns about the axis perpendicular to them. A chord of
// length 2 * r * sin(phi / 2) joins two points on the sphere, so t is the sine of half the angle:
// r = 1 and a distance of 1 give t = 0.5 and phi = 60 degrees.
Quaternion Trackball(float x1, float y1, float x2, float y2, float r) {
    // Without movement there is no axis to find, so the result is the identity.
    if (x1 == x2 && y1 == y2) return Quaternion(0, 0, 0, 1);
    Vector3 p1(x1, y1, Ball_Height(r, x1, y1));
    Vector3 p2(x2, y2, Ball_Height(r, x2, y2));
    Vector3 axis = p2.Cross_Product(p1);
    double dx = double(p1.X) - p2.X;
    double dy = double(p1.Y) - p2.Y;
    double dz = double(p1.Z) - p2.Z;
    float distance = static_cast<float>(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    float t = static_cast<float>(distance / (2.0 * r));
    // Points on the hyperbola can lie more than 2 * r apart, and asin is defined only from -1 to
    // 1. With r = 1, x from -2 to 2 at y = 0 gives t = 2, cut to 1, a half turn.
    if (t > 1.0f) t = 1.0f;
    if (t < -1.0f) t = -1.0f;
    float phi = static_cast<float>(2.0 * fastmath::asin(t));
    float l = Length(axis);
    if (l != 0.0f) {
        axis.X /= l;
        axis.Y /= l;
        axis.Z /= l;
    }
    float s = fastmath::sinf(phi * 0.5f);
    return Quaternion(axis.X * s, axis.Y * s, axis.Z * s, fastmath::cosf(phi * 0.5f));
}

// The axis may have any nonzero length, as a copy is normalised first. A zero axis leaves just the
// W term.
Quaternion Axis_To_Quat(const Vector3& axis, float angle) {
    Vector3 a = axis;
    float l = Length(a);
    if (l != 0.0f) {
        a.X /= l;
        a.Y /= l;
        a.Z /= l;
    }
    float s = fastmath::sinf(angle * 0.5f);
    return Quaternion(a.X * s, a.Y * s, a.Z * s, fastmath::cosf(angle * 0.5f));
}

// Expects unit quaternions; t = 0 gives a and t = 1 gives b. The sign of b is not adjusted, so a
// negative c takes the longer arc.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    double c = a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
    float rest = 1.0f - t;
    double k0, k1;
    if (c + 1.0 > 1e-5) {
        // When a and b nearly coincide, sin(omega) approaches zero and dividing by it would be
        // unstable, so plain linear weights take over.
        if (1.0 - c > 1e-5) {
            double omega = fastmath::acos(c);
            double s = fastmath::sin(omega);
            k0 = fastmath::sin(omega * rest) / s;
            k1 = fastmath::sin(omega * t) / s;
        } else {
            k0 = rest;
            k1 = t;
        }
    } else {
        // Nearly opposite: b is used as it is, with a constant a little below pi / 2.
        k0 = fastmath::sin(rest * 1.570796326794895);
        k1 = fastmath::sin(t * 1.570796326794895);
    }
    return Quaternion(static_cast<float>(a.X * k0 + b.X * k1), static_cast<float>(a.Y * k0 + b.Y * k1),
                      static_cast<float>(a.Z * k0 + b.Z * k1), static_cast<float>(a.W * k0 + b.W * k1));
}

// Reads just the 3x3 part, which should be a pure rotation; the translation is dropped.
Quaternion Build_Quaternion(const Matrix3D& m) {
    float trace = m.Row[0][0] + m.Row[1][1] + m.Row[2][2];
    if (trace == 0.0f) return Quaternion(0, 0, 0, 1);
    Quaternion q;
    if (trace > 0.0f) {
        // For a rotation, trace + 1 equals 4 * W * W, so s is twice W. The identity has trace 3,
        // giving s = 2 and W = 1.
        double s = fastmath::sqrt(double(trace) + 1.0);
        double k = 0.5 / s;
        q.W = static_cast<float>(s * 0.5);
        q.X = static_cast<float>((m.Row[2][1] - m.Row[1][2]) * k);
        q.Y = static_cast<float>((m.Row[0][2] - m.Row[2][0]) * k);
        q.Z = static_cast<float>((m.Row[1][0] - m.Row[0][1]) * k);
        return q;
    }
    static const int next[3] = {1, 2, 0};
    // Picks the largest diagonal entry, whose component is the largest of X, Y and Z, so the
    // division by s stays well conditioned. A half turn about X has the diagonal (1, -1, -1): i =
    // 0, s = 2 and X = 1.
    int i = (m.Row[1][1] > m.Row[0][0]) ? 1 : 0;
    if (m.Row[2][2] > m.Row[i][i]) i = 2;
    int j = next[i];
    int k = next[j];
    double s = fastmath::sqrt(m.Row[i][i] - (m.Row[j][j] + m.Row[k][k]) + 1.0);
    double f = 0.5 / s;
    q[i] = static_cast<float>(s * 0.5);
    q[j] = static_cast<float>((m.Row[i][j] + m.Row[j][i]) * f);
    q[k] = static_cast<float>((m.Row[i][k] + m.Row[k][i]) * f);
    q.W = static_cast<float>((m.Row[k][j] - m.Row[j][k]) * f);
    return q;
}

// The formulas assume unit length, since nothing is divided out here; the translation is set to
// zero.
Matrix3D Build_Matrix3D(const Quaternion& q) {
    return Matrix3D(1.0f - 2.0f * (q.Y * q.Y + q.Z * q.Z), 2.0f * (q.X * q.Y - q.Z * q.W),
                    2.0f * (q.Z * q.X + q.Y * q.W), 0.0f, 2.0f * (q.X * q.Y + q.Z * q.W),
                    1.0f - 2.0f * (q.Z * q.Z + q.X * q.X), 2.0f * (q.Y * q.Z - q.X * q.W), 0.0f,
                    2.0f * (q.Z * q.X - q.Y * q.W), 2.0f * (q.Y * q.Z + q.X * q.W),
                    1.0f - 2.0f * (q.Y * q.Y + q.X * q.X), 0.0f);
}
