// The voxel transform tables: numpy builds the view, slope and light tables from their rules in
// double precision and they must agree within 1e-4; the small accessors by their stated values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "graphics/bsurface.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxmat.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The values before anything has built the tables, so the case runs in a program of its own:
// other cases of this process build them.
TEST(VoxelTransforms, StartValues) {
    // The case starts its own executable again through /proc/self/exe, which on Linux names the
    // running program, so the path or name of the test binary does not matter. The child case
    // carries the DISABLED_ prefix, which keeps an ordinary run from taking it; the extra flag
    // lifts that for the child alone.
    tv2test::ChildResult const run =
        tv2test::run_child({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                            "--gtest_filter=VoxelTransformsChild.DISABLED_StartValues"});
    EXPECT_EQ(run.status, 0) << run.output;
    // A filter that matches no case also ends with status 0, so the status alone would not notice
    // a renamed child case. The summary line proves that one case really ran.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(VoxelTransformsChild, DISABLED_StartValues) {
    EXPECT_FALSE(UseVoxelCache) << "set by the start-up";
    for (int r = 0; r < VOXEL_RAMP_COUNT; ++r) {
        // The exact comparison holds because an unbuilt entry is the plain identity rotation and
        // not the result of any arithmetic.
        EXPECT_EQ(SlopeQuaternions[r], Quaternion(0, 0, 0, 1)) << r;
        EXPECT_EQ(ScreenSlopeQuaternions[r], Quaternion(0, 0, 0, 1)) << r;
    }
    EXPECT_EQ(VoxelSurface.Get_Width(), 256);
    EXPECT_EQ(VoxelSurface.Get_Height(), 256);
    EXPECT_EQ(VoxelSurface.Bytes_Per_Pixel(), 1);
    EXPECT_EQ(VoxelSurface.Get_Buffer().Get_Size(), 65536);
    EXPECT_EQ(VoxelZSurface.Get_Buffer().Get_Size(), 65536);
    EXPECT_EQ(VoxelDrawSystem::Get_Surface_Buffer(), VoxelDrawBuffer);
    EXPECT_EQ(&VoxelDrawSystem::Get_Surface(), &VoxelSurface);
    EXPECT_EQ(LastRenderRect, TRect<int>(0, 0, 255, 255));
    // Entries 9 to 12 repeat the numbers of 5 to 8, and from 13 on the count goes on four behind
    // the index: 9 gives 5, 13 gives 9, 16 gives 12. The last entry, 17, is 0 again.
    const int numbers[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(Get_Some_Voxel_Number(i), numbers[i]) << i;
    // An index past either end gives 0, the same as entry 0, so a caller cannot tell the two apart
    // by the result.
    EXPECT_EQ(Get_Some_Voxel_Number(18), 0);
    EXPECT_EQ(Get_Some_Voxel_Number(-1), 0);
    const float tilts[6] = {0.0f, 0.0872639f, 0.1745278f, 0.2617917f, 0.1745278f, 0.0872639f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(ExtraLightTiltAngles[i], tilts[i], 1e-7) << i;
        // This form is exact because it repeats the arithmetic in float: five degrees a step, up
        // to entry 3 and down again, with 3.1415 for pi. Entry 4 is (6 - 4) * 5 * 3.1415 / 180 =
        // 0.1745278, the same as entry 2.
        EXPECT_EQ(ExtraLightTiltAngles[i], float(i < 4 ? i : 6 - i) * 5 * 3.1415f / 180) << i;
    }
    // With 3.1415 for pi these are 45 degrees (3.1415 / 4) and 55 degrees (55 * 3.1415 / 180). The
    // rounded pi is part of the expected value: the true one would give 0.7853982.
    EXPECT_FLOAT_EQ(DefaultLightAngle, 0.785375f);
    EXPECT_FLOAT_EQ(DefaultCameraAngle, 0.9599028f);
}

// Cases that read the built tables call this first, so they do not depend on which case ran
// before. The angle is set before the build because the light tables are made from it.
void Start() {
    Set_Voxel_Light_Angle(DefaultLightAngle);
    Init_Voxel_Matrices();
}

// The twelve values go out row by row, the translation as the fourth of each row. That is the
// order in which the script flattens its 3 x 4 matrices, whose fourth column is zero, so a stray
// translation counts as an error too.
void Put(std::ostringstream& out, const char* name, const Matrix3D& m) {
    out << name;
    for (auto& row : m.Row)
        for (float v : row) out << ' ' << v;
    out << '\n';
}

void Put(std::ostringstream& out, const char* name, const Vector3& v) {
    out << name << ' ' << v.X << ' ' << v.Y << ' ' << v.Z << '\n';
}

// Each line: a name, then the values; numpy prints the worst difference for each name. Sines and
// cosines follow the engine's table rule (8192 steps a turn, the odd half step rounded up), which
// the tables are defined through; the two slope angles are the coordinate header's, passed in.
const char* const NumpyTransforms = R"(
import sys, numpy as np
from math import sin, pi
f32 = np.float32
tab = [float(f32(sin(i * 2.0 * pi / 8192.0))) for i in range(8192)]
tab += tab[:2049]
QM = sys.argv[5] == '1'
def step(x):
    x = float(f32(x))
    v = float(f32(x) * f32(2607.594482421875)) if QM else x * 2607.594482421875
    return int(v)
def half(b): return int(b / 2) if b >= 0 else -int(-b / 2)
def fsin(x):
    b = step(x); i = half(b) & 0x1FFF
    if i != 8191 and (b & 1): i += 1
    return tab[i]
def fcos(x):
    b = step(x); h = half(b)
    i = (h & 0x1FFF) if h > 0 else -((-h) & 0x1FFF)
    i += 10240 if i < 0 else 2048
    if i < 10239 and (b & 1): i += 1
    return tab[i]
def rz(a): c, s = fcos(a), fsin(a); return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])
def rx(a): c, s = fcos(a), fsin(a); return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])
def ry(a): c, s = fcos(a), fsin(a); return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
def axis(k, a):
    K = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
    return np.eye(3) * fcos(a) + fsin(a) * K + (1 - fcos(a)) * np.outer(k, k)
def tilt(a, b): return rz(a) @ rx(b) @ rz(-a)
def m34(r): return np.hstack([r, np.zeros((3, 1))])
P = 3.1415
S, D = float(f32(float(sys.argv[3]))), float(f32(float(sys.argv[4])))
A = [float(f32(v)) for v in (0, P/4, P/2, 3*P/4, P, 5*P/4, 3*P/2, 7*P/4)]
world = {1: (A[6], D), 2: (A[4], D), 3: (A[2], D), 4: (A[0], D), 5: (A[5], S), 6: (A[3], S), 7: (A[1], S),
         8: (A[7], S), 13: (A[5], D), 14: (A[3], D), 15: (A[1], D), 16: (A[7], D)}
screen = {1: (A[5], D), 2: (A[3], D), 3: (A[1], D), 4: (A[7], D), 5: (A[4], S), 6: (A[2], S), 7: (A[0], S),
          8: (A[6], S), 13: (A[4], D), 14: (A[2], D), 15: (A[0], D), 16: (A[6], D)}
for r in range(9, 13): world[r], screen[r] = world[r - 4], screen[r - 4]
expected = {}
for r in range(21):
    expected['slope%d' % r] = m34(tilt(*world[r]) if r in world else np.eye(3)).ravel()
    expected['screen%d' % r] = m34(tilt(*screen[r]) if r in screen else np.eye(3)).ravel()
expected['view'] = m34(rx(-pi / 3) @ rz(-pi / 4)).ravel()
angle = float(f32(float(sys.argv[2])))
expected['source'] = ry(angle) @ np.array([-0.7071059942, -0.7071059942, 0])
for i in range(256):
    d = rz(float(f32(i) * f32(0.024542969))) @ np.array([1.0, 0, 0])
    t = np.array([d[1], -d[0], 0])
    expected['tilt%d' % i] = t
    expected['light%d' % i] = axis(t, angle) @ d
worst = 0.0
for line in open(sys.argv[1]):
    f = line.split()
    err = float(np.max(np.abs(np.array([float(v) for v in f[1:]]) - expected[f[0]])))
    if err > worst: worst = err
    if err >= 1e-4: print('%s %g' % (f[0], err))
print('worst %g' % worst)
)";

// The engine's tables go to a text file, the script builds its own from the rules and prints the
// differences, and the case judges the script's exit status and its report.
TEST(VoxelTransforms, TablesAgreeWithNumpy) {
    Start();
    std::ostringstream out;
    // Nine significant digits bring a float back unchanged from text, so the file adds no error of
    // its own to the comparison.
    out.precision(9);
    for (int r = 0; r < VOXEL_RAMP_COUNT; ++r) {
        // The names must match the keys the script builds. An unknown one raises a KeyError there,
        // which ends the script with a status other than 0.
        Put(out, ("slope" + std::to_string(r)).c_str(), Get_Slope_Matrix(r));
        Matrix3D screen;
        Get_Screen_Slope_Matrix(r, screen);
        Put(out, ("screen" + std::to_string(r)).c_str(), screen);
    }
    Put(out, "view", Get_Isometric_View_Matrix());
    Put(out, "source", VoxelLightSource);
    for (int i = 0; i < 256; ++i) {
        Put(out, ("tilt" + std::to_string(i)).c_str(), LightTiltVectors[i]);
        Put(out, ("light" + std::to_string(i)).c_str(), LightDirectionVectors[i]);
    }
    // The folder object has to live until pclose has returned, because the script reads both files
    // from it while it runs.
    tv2test::TempDir dir;
    const std::string values = dir.write("values.txt", out.str());
    const std::string script = dir.write("transforms.py", std::string(NumpyTransforms));
    // After the path of the values, the script reads these by position: the light angle as
    // argument 2, the two slope angles as 3 and 4, the edition as 5. Nine digits keep a float and
    // seventeen a double. The leading space parts them from the path.
    char args[128];
    std::snprintf(args, sizeof args, " %.9g %.17g %.17g %d", double(VoxelLightAngle), CELL_SLOPE_ANGLE,
                  CELL_DIAG_SLOPE_ANGLE, TV2_EDITION_QM ? 1 : 0);
    // Sending the error stream into the pipe puts a Python traceback into the report, where the
    // failure message shows it.
    FILE* p = popen(("/usr/bin/python3 " + script + " " + values + args + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string report;
    char line[512];
    while (std::fgets(line, sizeof line, p)) report += line;
    // pclose gives the shell's wait status, which is 0 when the script ran to its end without an
    // error.
    EXPECT_EQ(pclose(p), 0) << report;
    // The script prints a line for each name that is off by 1e-4 or more before its closing
    // "worst" line. A report that begins with "worst " therefore means that no name was.
    EXPECT_EQ(report.rfind("worst ", 0), 0u) << report;
}

// Compares rotation and translation entry by entry. A tolerance of 0 asks for equal values, yet
// still takes -0 and 0 as equal, which the byte comparisons elsewhere in these cases do not.
bool Near(const Matrix3D& a, const Matrix3D& b, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.Row[r][c] - b.Row[r][c]) > tolerance) return false;
    return true;
}

// The quaternions take table sines of half the angle, the matrices of the whole one: they agree
// within the tables' step.
constexpr float TABLE_STEP = 2e-3f;

TEST(VoxelTransforms, QuaternionsTurnAsTheMatrices) {
    Start();
    for (int r = 0; r < VOXEL_RAMP_COUNT; ++r) {
        EXPECT_TRUE(Near(Build_Matrix3D(SlopeQuaternions[r]), SlopeMatrices[r], TABLE_STEP)) << r;
        EXPECT_TRUE(Near(Build_Matrix3D(ScreenSlopeQuaternions[r]), ScreenSlopeMatrices[r], TABLE_STEP)) << r;
    }
    // With the same ramp at both ends the result is the table's matrix byte for byte, whatever the
    // fraction. A matrix rebuilt from the quaternion could differ from it by up to the table step.
    const Matrix3D same = Get_Slope_Transition_Matrix(3, 3, 0.5);
    EXPECT_EQ(std::memcmp(&same, &SlopeMatrices[3], sizeof same), 0);
    // Between different ramps the matrix comes from the quaternions even at fraction 0. It equals
    // the rebuilt start matrix exactly, and SlopeMatrices[3] just within the tolerance.
    const Matrix3D from = Get_Slope_Transition_Matrix(3, 7, 0.0);
    const Matrix3D rebuilt = Build_Matrix3D(SlopeQuaternions[3]);
    EXPECT_EQ(std::memcmp(&from, &rebuilt, sizeof from), 0);
    EXPECT_TRUE(Near(Get_Slope_Transition_Matrix(3, 7, 1.0), SlopeMatrices[7], TABLE_STEP));
    Matrix3D screen;
    Get_Screen_Slope_Transition_Matrix(5, 5, screen, 0.25);
    EXPECT_EQ(std::memcmp(&screen, &ScreenSlopeMatrices[5], sizeof screen), 0);
    Get_Screen_Slope_Transition_Matrix(0, 14, screen, 1.0);
    EXPECT_TRUE(Near(screen, ScreenSlopeMatrices[14], TABLE_STEP));
    // Ramps outside the table are flat ground.
    EXPECT_TRUE(Near(Get_Slope_Matrix(21), SlopeMatrices[0], 0));
    EXPECT_TRUE(Near(Get_Slope_Matrix(-3), SlopeMatrices[0], 0));
}

TEST(VoxelTransforms, BounceLightAndDirection) {
    Start();
    // The four mirrors negate Y, swap X and Y, negate X, and swap and negate both. Opposite
    // facings share one, since a wall reflects alike from both sides: facings 1 and 5 both use the
    // swap.
    const Matrix3D mirrors[4] = {
        Matrix3D(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0), Matrix3D(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0),
        Matrix3D(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0), Matrix3D(0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0)};
    for (int f = 0; f < 8; ++f) {
        const Matrix3D m = Get_Bounce_Matrix(FacingType(f));
        EXPECT_EQ(std::memcmp(&m, &mirrors[f % 4], sizeof m), 0) << f;
    }

    // A changed angle reaches the tables through a new build. At angle 0 the directions are not
    // tilted, so direction 0 stays (1, 0, 0) and the light vector is 1.5 times that.
    Set_Voxel_Light_Angle(0.0f);
    Init_Voxel_Matrices();
    const Vector3 v = Get_Light_Vector(0, 99);
    EXPECT_NEAR(v.X, 1.5f, 1e-6);
    EXPECT_NEAR(v.Y, 0.0f, 1e-6);
    EXPECT_NEAR(v.Z, 0.0f, 1e-6);
    EXPECT_NEAR(VoxelShadowLightVector.X, 6 * 0.7071059942f, 1e-6);
    EXPECT_EQ(VoxelShadowLightVector.Y, 0.0f);

    // The tables are shared by the whole process and still hold the untilted light, so they are
    // built again with the default angle before the next checks read them.
    Start();
    // Shifted by -3 light directions (and, in the expansion, 3 up) after the tilt.
    Matrix3D m;
    m.Make_Identity();
    Apply_Light_Transform(m, 64, 3);
    const Vector3 d = LightDirectionVectors[64];
    // The expected rotation is made apart from the function under test: about the tilt axis of
    // direction 64, by the extra angle of entry 3, which is 15 degrees.
    const Matrix3D turn(LightTiltVectors[64], ExtraLightTiltAngles[3]);
    // A shift applied in the tilted frame reaches the matrix's translation column already rotated,
    // which is why the vector is turned before the comparison.
    Vector3 shift = turn.Rotate_Vector(d * -3.0f);
#if TV2_EDITION_QM
    shift += turn.Rotate_Vector(Vector3(0, 0, 3));
#endif
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(m.Row[r][c], turn.Row[r][c]);
    }
    EXPECT_NEAR(m.Row[0][3], shift.X, 1e-5);
    EXPECT_NEAR(m.Row[1][3], shift.Y, 1e-5);
    EXPECT_NEAR(m.Row[2][3], shift.Z, 1e-5);

    // Worked by hand from the rule: north 32, then 64 steps less a quarter turn clockwise.
    const struct {
        Coord to;
        int dir;
    } cases[] = {{Coord(100, 0, 0), 224},
                 {Coord(0, 100, 0), 160},
                 {Coord(-100, 0, 0), 96},
                 {Coord(0, -100, 0), 32},
                 {Coord(100, 100, 0), 192}};
    // Coord(0, -100, 0) gives 32. A quarter turn on, Coord(100, 0, 0) gives 32 - 64 = -32, which
    // wraps to 224. Coord(100, 100, 0) lies midway between 224 and 160, at 192.
    for (const auto& c : cases)
        EXPECT_EQ(_Direction256(Coord(0, 0, 0), c.to), c.dir) << c.to.X << "," << c.to.Y;
}

TEST(VoxelTransforms, TearingTheCachesDownClearsTheObjectTypesIndexes) {
    // Without the object types, the stand-in says so once.
    testing::internal::CaptureStderr();
    Game_DestroyVoxelCaches();
    Clear_Voxel_Indexes();
    const std::string log = testing::internal::GetCapturedStderr();
    // The whole log is compared, so a second line from either call, or any other output, fails the
    // case.
    EXPECT_EQ(log, "standin: ObjectTypeClass::Clear_Voxel_Indexes\n");
}

} // namespace
