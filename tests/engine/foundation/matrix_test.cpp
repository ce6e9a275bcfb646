// Matrices, quaternions, integer vectors and velocities on the engine's own tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "foundation/matrix3d.h"
#include "foundation/quat.h"
#include "foundation/velocity.h"

namespace {

uint32_t Float_Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void Expect_Rows(const Matrix3D& m, const float (&expected)[3][4], float tolerance) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.Row[r][c], expected[r][c], tolerance) << r << "," << c;
    }
}

void Expect_Bits(const Matrix3D& m, const uint32_t (&expected)[3][4]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Float_Bits(m.Row[r][c]), expected[r][c]) << r << "," << c;
    }
}

TEST(Matrix3D, RotationsUseTheTableSineAndCosine) {
    // A quarter turn reads sine 1 exactly and the cosine entry of a half turn, which is tiny.
    Matrix3D m;
    m.Make_Identity();
    m.Rotate_Z(1.5707964f);
    const float c = sin_tab[4096];
    EXPECT_EQ(m.Row[0][0], c);
    EXPECT_EQ(m.Row[0][1], -1.0f);
    EXPECT_EQ(m.Row[1][0], 1.0f);
    EXPECT_EQ(m.Row[1][1], c);
    EXPECT_EQ(m.Row[2][2], 1.0f);

    // Post-multiplied rotations leave the translation; pre-multiplied ones turn it.
    Matrix3D t(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7);
    Matrix3D post = t;
    post.Rotate_X(0.5f);
    EXPECT_EQ(post.Get_X_Val(), 5.0f);
    EXPECT_EQ(post.Get_Y_Val(), 6.0f);
    Matrix3D pre = t;
    pre.Pre_Rotate_Z(1.5707964f);
    EXPECT_NEAR(pre.Get_X_Val(), -6.0f, 1e-5);
    EXPECT_NEAR(pre.Get_Y_Val(), 5.0f, 1e-5);
    pre.Pre_Rotate_X(1.5707964f);
    EXPECT_NEAR(pre.Get_Y_Val(), -7.0f, 1e-5);
    EXPECT_NEAR(pre.Get_Z_Val(), 5.0f, 1e-5);
    pre.Pre_Rotate_Y(1.5707964f);
    EXPECT_NEAR(pre.Get_X_Val(), 5.0f, 1e-5);
    EXPECT_NEAR(pre.Get_Z_Val(), 6.0f, 1e-5);
}

TEST(Matrix3D, TranslateScaleAndShearActOnTheLocalAxes) {
    Matrix3D m(0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 2, 3);
    m.Translate(1, 1, 1);
    const float translated[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 3}, {0, 0, 2, 5}};
    Expect_Rows(m, translated, 0);
    m.Scale(2, 3, 4);
    const float scaled[3][4] = {{0, -3, 0, 0}, {2, 0, 0, 3}, {0, 0, 8, 5}};
    Expect_Rows(m, scaled, 0);
    m.Shear_YZ(1, 1);
    const float sheared[3][4] = {{-3, -3, 0, 0}, {2, 0, 0, 3}, {8, 0, 8, 5}};
    Expect_Rows(m, sheared, 0);
    m.Translate_Z(1);
    EXPECT_EQ(m.Get_Z_Val(), 13.0f);
}

TEST(Matrix3D, ProductsAndTheOrthogonalInverse) {
    Matrix3D a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    Matrix3D b(2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3);
    const float product[3][4] = {{2, 6, 12, 18}, {10, 18, 28, 46}, {18, 30, 44, 74}};
    Expect_Rows(a * b, product, 0);
    Vector3 p = a * Vector3(1, 1, 1);
    EXPECT_EQ(p, Vector3(10, 26, 42));
    EXPECT_EQ(a.Rotate_Vector(Vector3(1, 1, 1)), Vector3(6, 18, 30));

    Matrix3D r(Vector3(0, 0, 1), 0.7f);
    r.Translate(3, -2, 5);
    Matrix3D identity = Matrix3D::Orthogonal_Inverse(r) * r;
    const float unit[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Expect_Rows(identity, unit, 1e-5f);
}

// Golden results on the engine's own tables (both editions agree): a change in the order of
// operations or in a lookup shows here in the last bits.
TEST(Matrix3D, GoldenCompositeTransforms) {
    Matrix3D tilt(0.6f, 0.3f);
    const uint32_t tilt_bits[3][4] = {{0x3f7c5c08, 0x3caa5c20, 0x3e2ac175, 0x00000000},
                                      {0x3caa5c30, 0x3f7836f8, 0xbe79b511, 0x00000000},
                                      {0xbe2ac175, 0x3e79b511, 0x3f749300, 0x00000000}};
    Expect_Bits(tilt, tilt_bits);
    EXPECT_NEAR(tilt.Row[2][2], 0.9553, 1e-3); // the cosine of the tilt

    Matrix3D axis(Vector3(0.6f, 0.0f, 0.8f), 1.0f);
    const uint32_t axis_bits[3][4] = {{0x3f34a964, 0xbf2c59b8, 0x3e6203d3, 0x00000000},
                                      {0x3f2c59b8, 0x3f0a48ad, 0xbf01434a, 0x00000000},
                                      {0x3e6203d3, 0x3f01434a, 0x3f559f49, 0x00000000}};
    Expect_Bits(axis, axis_bits);

    // Both looks put the unit vector from the eye to the target, (3, 4, 12) / 13, in column 2.
    Matrix3D look;
    look.Look_At(Vector3(1, 2, 3), Vector3(4, 6, 15), 0.25f);
    const uint32_t look_bits[3][4] = {{0x3f6be7f5, 0xbe9fed8f, 0x3e6c4ec5, 0x3f800000},
                                      {0x3e711674, 0x3f6c0178, 0x3e9d89d9, 0x40000000},
                                      {0xbe9e2263, 0xbe6ab5d8, 0x3f6c4ec5, 0x40400000}};
    Expect_Bits(look, look_bits);

    Matrix3D obj;
    obj.Obj_Look_At(Vector3(1, 2, 3), Vector3(4, 6, 15), 0.25f);
    const uint32_t obj_bits[3][4] = {{0x3f6914e8, 0xbeaf64cf, 0x3e6c4ec5, 0x3f800000},
                                     {0xbece4754, 0xbf5c7490, 0x3e9d89d9, 0x40000000},
                                     {0xbdbf200b, 0x3ec04c82, 0x3f6c4ec5, 0x40400000}};
    Expect_Bits(obj, obj_bits);
}

TEST(Matrix3D, LookAtStraightUpKeepsTheYaw) {
    Matrix3D m;
    m.Look_At(Vector3(0, 0, 0), Vector3(0, 5, 0), 0.0f);
    // The local Z axis points from the eye to the target.
    EXPECT_NEAR(m.Row[0][2], 0.0f, 1e-6);
    EXPECT_NEAR(m.Row[1][2], 1.0f, 1e-6);
    EXPECT_NEAR(m.Row[2][2], 0.0f, 1e-6);
    EXPECT_EQ(m.Row[0][0], 1.0f);
}

TEST(Quaternion, NormalizeDividesByTheSumOfSquares) {
    Quaternion q(0, 0, 0, 2);
    q.Normalize();
    EXPECT_EQ(q, Quaternion(0, 0, 0, 0.5f));
    Quaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(zero, Quaternion(0, 0, 0, 0));
    EXPECT_EQ(Quaternion(0, 0, 0, 2) * Quaternion(0, 0, 0, 2), Quaternion(0, 0, 0, 0.25f));
    // i * j = k, and k / j = i.
    EXPECT_EQ(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0));
    EXPECT_EQ(Quaternion(0, 0, 1, 0) / Quaternion(0, 1, 0, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(Conjugate(Quaternion(1, 2, 3, 4)), Quaternion(-1, -2, -3, 4));
    Quaternion same(0.5f, 0.5f, 0.5f, 0.5f);
    same.Make_Closest(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(same, Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(Quaternion, MatricesAndBack) {
    // A third of a turn about (1, 1, 1) permutes the axes: its trace is exactly 0.
    Matrix3D cycle(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(Build_Quaternion(cycle), Quaternion(0, 0, 0, 1));

    Quaternion q = Axis_To_Quat(Vector3(0, 0, 2), 1.5707964f);
    EXPECT_NEAR(q.Z, 0.7071, 1e-3);
    EXPECT_NEAR(q.W, 0.7071, 1e-3);
    Matrix3D m = Build_Matrix3D(q);
    const float quarter[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    Expect_Rows(m, quarter, 2e-3f);
    Quaternion back = Build_Quaternion(m);
    EXPECT_NEAR(back.Z, q.Z, 2e-3);
    EXPECT_NEAR(back.W, q.W, 2e-3);

    // A half turn about X has a negative trace: the largest diagonal entry picks the component.
    Matrix3D half(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0);
    Quaternion h = Build_Quaternion(half);
    EXPECT_EQ(h, Quaternion(1, 0, 0, 0));
}

TEST(Quaternion, SlerpBranches) {
    Quaternion a(0, 0, 0.38268343f, 0.9238795f);
    EXPECT_EQ(Slerp(a, a, 0.3f), a);
    Quaternion b(-a.X, -a.Y, -a.Z, -a.W);
    Quaternion opposite = Slerp(a, b, 0.25f);
    double k0 = fastmath::sin((1.0f - 0.25f) * 1.570796326794895);
    double k1 = fastmath::sin(0.25f * 1.570796326794895);
    EXPECT_EQ(opposite.Z, float(a.Z * k0 + b.Z * k1));
    EXPECT_EQ(opposite.W, float(a.W * k0 + b.W * k1));

    Quaternion c(0, 0, 0, 1);
    Quaternion d(0, 0, 1, 0);
    Quaternion mid = Slerp(c, d, 0.5f);
    // acos(0) reads pi/2 exactly, so both weights are the table sine of a quarter of pi.
    const uint32_t mid_bits[4] = {0x00000000, 0x00000000, 0x3f3504f3, 0x3f3504f3};
    EXPECT_EQ(Float_Bits(mid.X), mid_bits[0]);
    EXPECT_EQ(Float_Bits(mid.Y), mid_bits[1]);
    EXPECT_EQ(Float_Bits(mid.Z), mid_bits[2]);
    EXPECT_EQ(Float_Bits(mid.W), mid_bits[3]);
}

TEST(Quaternion, Trackball) {
    EXPECT_EQ(Trackball(0.2f, 0.1f, 0.2f, 0.1f, 1.0f), Quaternion(0, 0, 0, 1));
    Quaternion near_centre = Trackball(0.0f, 0.0f, 0.1f, 0.0f, 1.0f);
    EXPECT_NEAR(near_centre.Y, -0.05, 5e-3);
    EXPECT_NEAR(near_centre.W, 1.0, 5e-3);
    // Beyond r / sqrt(2) the points lie on the hyperbola: a drag along the rim still rotates.
    Quaternion rim = Trackball(0.9f, 0.0f, 0.0f, 0.9f, 1.0f);
    const uint32_t rim_bits[4] = {0x3e9778fa, 0x3e9778fa, 0xbef5629a, 0x3f458437};
    EXPECT_EQ(Float_Bits(rim.X), rim_bits[0]);
    EXPECT_EQ(Float_Bits(rim.Y), rim_bits[1]);
    EXPECT_EQ(Float_Bits(rim.Z), rim_bits[2]);
    EXPECT_EQ(Float_Bits(rim.W), rim_bits[3]);
}

TEST(IntegerPoints, DivisionNormalizeAndProducts) {
    TPoint3D<int> p(5, 0, 0);
    EXPECT_EQ(p / 0, TPoint3D<int>(0, 0, 0));
    p /= 0;
    EXPECT_EQ(p, TPoint3D<int>(5, 0, 0));
    EXPECT_EQ(TPoint3D<int>(-7, 7, 9) / 2, TPoint3D<int>(-3, 3, 4));
    EXPECT_EQ(TPoint3D<int>(5, 0, 0).Normalize(), TPoint3D<int>(1, 0, 0));
    EXPECT_EQ(TPoint3D<int>(1, 1, 1).Normalize(), TPoint3D<int>(0, 0, 0));
    EXPECT_EQ(TPoint3D<int>(0, 0, 0).Normalize(), TPoint3D<int>(0, 0, 0));
    EXPECT_EQ(TPoint3D<int>(0, -9, 0).Normalize(), TPoint3D<int>(0, -1, 0));
    EXPECT_EQ(TPoint3D<int>(3, 4, 12).Length(), 13);
    EXPECT_EQ(TPoint3D<int>(1, 2, 3).Cross_Product({4, 5, 6}), TPoint3D<int>(-3, 6, -3));
    EXPECT_EQ(TPoint3D<int>(1, 2, 3).Dot_Product({4, 5, 6}), 32);
    EXPECT_EQ(TPoint3D<int>(1, 2, 3) + Point2D({10, 20}), TPoint3D<int>(11, 22, 3));
    EXPECT_EQ(TPoint3D<int>(Point2D{1, 2}, 3), TPoint3D<int>(1, 2, 3));
}

TEST(Velocity, YawTurnsByAtMostTheStep) {
    // East, turned toward north by a step of 1000.
    TVelocity2D<double> v(100, 0);
    v.Yaw(TVelocity2D<double>(0, -100), DirType{1000, 0});
    const double turned = DirType{16383 - 1000, 0}.Radians();
    EXPECT_EQ(v.X, 100 * fastmath::cos(turned));
    EXPECT_EQ(v.Y, -100 * fastmath::sin(turned));

    // A step wider than the gap lands on the target's direction.
    TVelocity2D<double> w(100, 0);
    w.Yaw(TVelocity2D<double>(0, 50), DirType{20000, 0});
    EXPECT_NEAR(w.X, 0, 1e-2);
    EXPECT_NEAR(w.Y, 100, 1e-1);

    // A zero velocity gets X = 100 first, so it comes out with speed 100.
    TVelocity2D<double> z(0, 0);
    z.Yaw(TVelocity2D<double>(0, -100), DirType{100, 0});
    EXPECT_NEAR(fastmath::sqrt(z.X * z.X + z.Y * z.Y), 100, 0.1);

    TVelocity2D<double> g(30, -40);
    g.Yaw(TVelocity2D<double>(-10, 0), DirType{3000, 0});
    // North-east toward west turns counter-clockwise, through north.
    EXPECT_EQ(g.X, 0x1.1ac1c5dp+4);
    EXPECT_EQ(g.Y, -0x1.762e938p+5);
}

TEST(Velocity, ThreeDimensionalConstructorsAndPitch) {
    // Dir256: elevation first, heading second; DirType: heading first.
    TVelocity3D<double> level(Dir256(64), Dir256(64), 10.0);
    EXPECT_NEAR(level.Magnitude(), 10, 1e-2);
    EXPECT_NEAR(level.Z, 0, 1e-2);
    TVelocity3D<double> up(DirType{16383, 0}, DirType{0, 0}, 10.0);
    EXPECT_NEAR(up.Z, 10, 1e-2);
    EXPECT_NEAR(up.Horizontal_Speed(), 0, 1e-2);
    TVelocity3D<double> a(Dir256(32), Dir256(96), 10.0);
    EXPECT_EQ(a.X, 0x1.3fffff483ca68p+2);
    EXPECT_EQ(a.Y, -0x1.3fffff483ca68p+2);
    EXPECT_EQ(a.Z, 0x1.c48c5f8p+2);
    TVelocity3D<double> b(DirType{8000, 0}, DirType{12000, 0}, 10.0);
    EXPECT_EQ(b.X, 0x1.957c0f7ca412p+2);
    EXPECT_EQ(b.Y, 0x1.a4b1c82815fcp+2);
    EXPECT_EQ(b.Z, 0x1.0525f48p+2);

    TVelocity3D<double> v(100.0, 0.0, 0.0);
    EXPECT_EQ(v.Raw_Pitch(), 16383);
    v.Pitch(DirType{0, 0}, DirType{4096, 0});
    // The new pitch is applied through the table cosine and sine of its radians.
    const double pitched = DirType{16383 - 4096, 0}.Radians();
    EXPECT_EQ(v.X, 100 * fastmath::cos(pitched));
    EXPECT_EQ(v.Z, 100 * fastmath::sin(pitched));
    EXPECT_EQ(v.Y, 0.0);

    // Straight down has a zero table cosine; the horizontal parts stay finite.
    TVelocity3D<double> down(0.0, 0.0, -50.0);
    down.Set_Pitch(DirType{16383, 0});
    EXPECT_EQ(down.X, 0.0);
    EXPECT_EQ(down.Y, 0.0);

    TVelocity3D<double> zero(0.0, 0.0, 0.0);
    zero.Nonzero_Check();
    EXPECT_EQ(zero.X, 100.0);
}

} // namespace
