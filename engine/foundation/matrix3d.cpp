// Matrix3D in the order of operations the game used; the sines and cosines come from the tables.
#include "foundation/matrix3d.h"

#include <cstring>

// Reads twelve consecutive floats in row order, so m must point to at least that many; m[3], m[7]
// and m[11] become the translation.
Matrix3D::Matrix3D(const float* m) {
    std::memcpy(Row, m, sizeof Row);
}

Matrix3D::Matrix3D(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                   float m20, float m21, float m22, float m23)
    : Row{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}} {}

// The vectors fill rows, not columns: multiplying a vector by the 3x3 part gives its dot products
// with x, y and z. Pass the transposed axes when x, y and z are meant as the images of the local
// axes.
Matrix3D::Matrix3D(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& pos)
    : Row{{x.X, x.Y, x.Z, pos.X}, {y.X, y.Y, y.Z, pos.Y}, {z.X, z.Y, z.Z, pos.Z}} {}

// Builds Rz(a) * Rx(b) * Rz(-a): a point is turned back by a, tilted about X, then turned forward
// again, so the heading stays and only the tilt is left. The identity has to come first, because
// each rotation works on what Row already holds.
Matrix3D::Matrix3D(float a, float b) {
    Make_Identity();
    Rotate_Z(a);
    Rotate_X(b);
    Rotate_Z(-a);
}

// The axis must have unit length, as it is not normalised here. With axis (0, 0, 1) and a quarter
// turn, c is 0 and s is 1, so Row[1][0] becomes 1 and local X points along Y.
Matrix3D::Matrix3D(const Vector3& axis, float angle) {
    float c = fastmath::cosf(angle);
    float s = fastmath::sinf(angle);
    float t = 1.0f - c;
    float x = axis.X, y = axis.Y, z = axis.Z;
    Row[0][0] = x * x + (1.0f - x * x) * c;
    Row[0][1] = x * y * t - z * s;
    Row[0][2] = z * x * t + y * s;
    Row[0][3] = 0.0f;
    Row[1][0] = x * y * t + z * s;
    Row[1][1] = y * y + (1.0f - y * y) * c;
    Row[1][2] = y * z * t - x * s;
    Row[1][3] = 0.0f;
    Row[2][0] = z * x * t - y * s;
    Row[2][1] = y * z * t + x * s;
    Row[2][2] = z * z + (1.0f - z * z) * c;
    Row[2][3] = 0.0f;
}

void Matrix3D::Make_Identity() {
    static const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    std::memcpy(Row, identity, sizeof Row);
}

// The offset goes through the 3x3 part, so it is measured along the local axes. After a quarter
// turn by Rotate_Z, Translate(1, 0, 0) adds 1 to Row[1][3], not to Row[0][3].
void Matrix3D::Translate(float x, float y, float z) {
    for (auto& r : Row) r[3] += r[0] * x + r[1] * y + r[2] * z;
}

void Matrix3D::Translate_X(float v) {
    for (auto& r : Row) r[3] += r[0] * v;
}

void Matrix3D::Translate_Y(float v) {
    for (auto& r : Row) r[3] += r[1] * v;
}

void Matrix3D::Translate_Z(float v) {
    for (auto& r : Row) r[3] += r[2] * v;
}

void Matrix3D::Scale(float f) {
    Scale(f, f, f);
}

// Scales the columns and leaves entry 3 alone, so the origin stays where it is. After a factor
// other than 1 or -1 the matrix no longer meets what Orthogonal_Inverse needs.
void Matrix3D::Scale(float x, float y, float z) {
    for (auto& r : Row) {
        r[0] *= x;
        r[1] *= y;
        r[2] *= z;
    }
}

void Matrix3D::Scale_X(float f) {
    for (auto& r : Row) r[0] *= f;
}

void Matrix3D::Scale_Y(float f) {
    for (auto& r : Row) r[1] *= f;
}

void Matrix3D::Scale_Z(float f) {
    for (auto& r : Row) r[2] *= f;
}

// Acts on a local point before the rest of the transform: y gains a * x and z gains b * x.
void Matrix3D::Shear_YZ(float a, float b) {
    for (auto& r : Row) r[0] += a * r[1] + b * r[2];
}

// Here x gains a * z and y gains b * z.
void Matrix3D::Shear_XY(float a, float b) {
    for (auto& r : Row) r[2] += a * r[0] + b * r[1];
}

// Here x gains a * y and z gains b * y.
void Matrix3D::Shear_XZ(float a, float b) {
    for (auto& r : Row) r[1] += a * r[0] + b * r[2];
}

void Matrix3D::Rotate_X(float theta) {
    Rotate_X(fastmath::sinf(theta), fastmath::cosf(theta));
}
void Matrix3D::Rotate_Y(float theta) {
    Rotate_Y(fastmath::sinf(theta), fastmath::cosf(theta));
}
void Matrix3D::Rotate_Z(float theta) {
    Rotate_Z(fastmath::sinf(theta), fastmath::cosf(theta));
}

// Takes the sine first, then the cosine; swapped arguments still compile. Both old columns are
// saved before writing, since the second assignment needs the value that the first one overwrites.
void Matrix3D::Rotate_X(float s, float c) {
    for (auto& r : Row) {
        float m1 = r[1], m2 = r[2];
        r[1] = c * m1 + s * m2;
        r[2] = -s * m1 + c * m2;
    }
}

// The signs differ from the X and Z versions so that a positive quarter turn carries local Z onto
// the old X column.
void Matrix3D::Rotate_Y(float s, float c) {
    for (auto& r : Row) {
        float m0 = r[0], m2 = r[2];
        r[0] = c * m0 - s * m2;
        r[2] = s * m0 + c * m2;
    }
}

void Matrix3D::Rotate_Z(float s, float c) {
    for (auto& r : Row) {
        float m0 = r[0], m1 = r[1];
        r[0] = c * m0 + s * m1;
        r[1] = -s * m0 + c * m1;
    }
}

namespace {

// Rows a and b become (c*a - s*b, s*a + c*b), translation included.
void Pre_Rotate_Rows(float* a, float* b, float s, float c) {
    // Runs over four entries so that the translation turns with the axes; this makes it a rotation
    // about the outer origin, where the Rotate members turn about the local one.
    for (int i = 0; i < 4; ++i) {
        float ra = a[i], rb = b[i];
        a[i] = c * ra - s * rb;
        b[i] = s * ra + c * rb;
    }
}

} // namespace

void Matrix3D::Pre_Rotate_X(float theta) {
    Pre_Rotate_Rows(Row[1], Row[2], fastmath::sinf(theta), fastmath::cosf(theta));
}
// The rows go in as Z, then X. Swapping them would reverse the direction of the turn.
void Matrix3D::Pre_Rotate_Y(float theta) {
    Pre_Rotate_Rows(Row[2], Row[0], fastmath::sinf(theta), fastmath::cosf(theta));
}
void Matrix3D::Pre_Rotate_Z(float theta) {
    Pre_Rotate_Rows(Row[0], Row[1], fastmath::sinf(theta), fastmath::cosf(theta));
}

// Turns local Z towards the target, with Y as the upward axis when roll is 0. Yaw and pitch are
// never formed as angles: their sines and cosines come straight from the side lengths. For a
// target 5 units along X, siny is 1 and cosy is 0, so the Z column becomes (1, 0, 0).
void Matrix3D::Look_At(const Vector3& eye, const Vector3& target, float roll) {
    float dx = target.X - eye.X;
    float dy = target.Y - eye.Y;
    float dz = target.Z - eye.Z;
    float l = fastmath::sqrtf(dx * dx + dy * dy + dz * dz);
    float h = fastmath::sqrtf(dx * dx + dz * dz);
    // These defaults stand when the eye and the target coincide, leaving just the roll.
    float sinp = 0.0f, cosp = 1.0f;
    if (l != 0.0f) {
        sinp = dy / l;
        cosp = h / l;
    }
    // For a target straight above or below there is no heading, so yaw stays 0 and the pitch does
    // all the turning.
    float siny = 0.0f, cosy = 1.0f;
    if (h != 0.0f) {
        siny = dx / h;
        cosy = dz / h;
    }
    // Translating first, while the axes are still the outer ones, puts the eye unchanged into
    // entry 3; the rotations after it do not touch that entry.
    Make_Identity();
    Translate(eye);
    Rotate_Y(siny, cosy);
    Rotate_X(-sinp, cosp);
    Rotate_Z(roll);
}

// Also aims local Z at the target, but takes outer Z as up: yaw is measured in the XY plane and
// pitch out of it.
void Matrix3D::Obj_Look_At(const Vector3& eye, const Vector3& target, float roll) {
    float dx = target.X - eye.X;
    float dy = target.Y - eye.Y;
    float dz = target.Z - eye.Z;
    float yaw = (dx == 0.0f && dy == 0.0f) ? 0.0f : fastmath::atan2f(dy, dx);
    // The minus sign makes pitch positive when looking down: dx = 3, dy = 0, dz = -3 gives 45
    // degrees.
    float pitch = fastmath::atan2f(-dz, fastmath::sqrtf(dx * dx + dy * dy));
    float cy = fastmath::cosf(yaw), sy = fastmath::sinf(yaw);
    float cp = fastmath::cosf(pitch), sp = fastmath::sinf(pitch);
    float cr = fastmath::cosf(roll), sr = fastmath::sinf(roll);
    float l = fastmath::sqrtf(dx * dx + dy * dy + dz * dz);
    if (l != 0.0f) {
        dx /= l;
        dy /= l;
        dz /= l;
    }
    Vector3 z(dx, dy, dz);
    Vector3 y(sp * cr * cy + sy * sr, sp * cr * sy - cy * sr, cp * cr);
    Vector3 x = z.Cross_Product(y);
    const Vector3* columns[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        Row[0][c] = columns[c]->X;
        Row[1][c] = columns[c]->Y;
        Row[2][c] = columns[c]->Z;
    }
    Row[0][3] = eye.X;
    Row[1][3] = eye.Y;
    Row[2][3] = eye.Z;
}

// Measures the angle of the transformed point (0, 1, 0) in the YZ plane. The translation is part
// of that point, so the result is the turn about X alone when Row[1][3] and Row[2][3] are zero.
// The Y and Z versions do the same with (0, 0, 1) and (1, 0, 0).
float Matrix3D::Get_X_Rotation() const {
    return fastmath::atan2f(Row[2][1] + Row[2][3], Row[1][1] + Row[1][3]);
}
float Matrix3D::Get_Y_Rotation() const {
    return fastmath::atan2f(Row[0][2] + Row[0][3], Row[2][2] + Row[2][3]);
}
float Matrix3D::Get_Z_Rotation() const {
    return fastmath::atan2f(Row[1][0] + Row[1][3], Row[0][0] + Row[0][3]);
}

// For directions: entry 3 is left out, while any scale or shear in the 3x3 part still applies.
Vector3 Matrix3D::Rotate_Vector(const Vector3& v) const {
    return Vector3(Row[0][0] * v.X + Row[0][1] * v.Y + Row[0][2] * v.Z,
                   Row[1][0] * v.X + Row[1][1] * v.Y + Row[1][2] * v.Z,
                   Row[2][0] * v.X + Row[2][1] * v.Y + Row[2][2] * v.Z);
}

// Valid only when the 3x3 part is orthonormal, since its transpose then serves as its inverse.
Matrix3D Matrix3D::Orthogonal_Inverse(const Matrix3D& m) {
    Matrix3D out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.Row[r][c] = m.Row[c][r];
    }
    // Needs the transposed part filled in already; out's translation is still unset here, but
    // Rotate_Vector does not read it. The old offset is turned into the new axes and negated, so a
    // pure move by 5 along X becomes -5.
    Vector3 t = out.Rotate_Vector(Vector3(m.Row[0][3], m.Row[1][3], m.Row[2][3]));
    out.Row[0][3] = -t.X;
    out.Row[1][3] = -t.Y;
    out.Row[2][3] = -t.Z;
    return out;
}

// The product applies b first, then a. The result is built in a separate matrix, so it may be
// assigned back to either operand.
Matrix3D operator*(const Matrix3D& a, const Matrix3D& b) {
    Matrix3D out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out.Row[r][c] = a.Row[r][0] * b.Row[0][c] + a.Row[r][1] * b.Row[1][c] + a.Row[r][2] * b.Row[2][c];
        }
        // Treats the absent fourth row as (0, 0, 0, 1), which is why a's own translation is added
        // once.
        out.Row[r][3] =
            a.Row[r][0] * b.Row[0][3] + a.Row[r][1] * b.Row[1][3] + a.Row[r][2] * b.Row[2][3] + a.Row[r][3];
    }
    return out;
}

Vector3 operator*(const Matrix3D& m, const Vector3& v) {
    return Vector3(m.Row[0][0] * v.X + m.Row[0][1] * v.Y + m.Row[0][2] * v.Z + m.Row[0][3],
                   m.Row[1][0] * v.X + m.Row[1][1] * v.Y + m.Row[1][2] * v.Z + m.Row[1][3],
                   m.Row[2][0] * v.X + m.Row[2][1] * v.Y + m.Row[2][2] * v.Z + m.Row[2][3]);
}

// Copies the size of out.Row, so in.Row must hold the same twelve floats in the same order.
void Matrix3DStruct_To_Matrix3D(Matrix3D& out, const Matrix3DStruct& in) {
    std::memcpy(out.Row, in.Row, sizeof out.Row);
}
