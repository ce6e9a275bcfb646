// An affine transform of three rows of four floats: column c of the 3x3 part is the image of
// local axis c, entry 3 of a row the translation.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"

// Translate, Scale, Shear and Rotate multiply on the right and work in local axes, so of several
// such calls the last one acts first on a point. Pre_Rotate multiplies on the left and works in
// the outer axes. Nothing restores orthonormal axes after rounding has built up.
class Matrix3D {
public:
    // A plain declaration leaves Row unset. Call Make_Identity or fill all twelve entries before a
    // member that reads or accumulates into them.
    Matrix3D() = default;
    explicit Matrix3D(const float* m);
    Matrix3D(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23);
    Matrix3D(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& pos);
    Matrix3D(float a, float b); // a tilt by b about the horizontal axis at angle a
    Matrix3D(const Vector3& axis, float angle);

    void Make_Identity();
    void Translate(float x, float y, float z);
    void Translate(const Vector3& v) { Translate(v.X, v.Y, v.Z); }
    void Translate_X(float v);
    void Translate_Y(float v);
    void Translate_Z(float v);
    void Scale(float f);
    void Scale(float x, float y, float z);
    void Scale_X(float f);
    void Scale_Y(float f);
    void Scale_Z(float f);
    void Shear_YZ(float a, float b);
    void Shear_XY(float a, float b);
    void Shear_XZ(float a, float b);
    void Rotate_X(float theta);
    void Rotate_Y(float theta);
    void Rotate_Z(float theta);
    void Rotate_X(float s, float c);
    void Rotate_Y(float s, float c);
    void Rotate_Z(float s, float c);
    void Pre_Rotate_X(float theta);
    void Pre_Rotate_Y(float theta);
    void Pre_Rotate_Z(float theta);
    // Look_At and Obj_Look_At replace the whole matrix, so earlier contents are lost; further
    // local transforms belong after them.
    void Look_At(const Vector3& eye, const Vector3& target, float roll);
    void Obj_Look_At(const Vector3& eye, const Vector3& target, float roll);

    float Get_X_Val() const { return Row[0][3]; }
    float Get_Y_Val() const { return Row[1][3]; }
    float Get_Z_Val() const { return Row[2][3]; }
    float Get_X_Rotation() const;
    float Get_Y_Rotation() const;
    float Get_Z_Rotation() const;
    Vector3 Rotate_Vector(const Vector3& v) const;

    static Matrix3D Orthogonal_Inverse(const Matrix3D& m);

    // Kept as one contiguous block in row order: the float pointer constructor, Make_Identity and
    // Matrix3DStruct_To_Matrix3D copy it as raw bytes.
    float Row[3][4];
};

Matrix3D operator*(const Matrix3D& a, const Matrix3D& b);
Vector3 operator*(const Matrix3D& m, const Vector3& v);
void Matrix3DStruct_To_Matrix3D(Matrix3D& out, const Matrix3DStruct& in);
