// The voxel transform tables. Their angles count half a turn as 3.1415, not as pi, as the
// game's tables did, so that objects tilt exactly as they always have.
#include "graphics/voxmat.h"

#include <cstdio>

#include "originalglobals.h"

// Builds the lookup tables that tilt, reflect and light voxel objects, and hands them out through
// small getters. Init_Voxel_Matrices fills the slope, light and bounce tables and the isometric
// view. It reads VoxelLightAngle for the light directions, so Set_Voxel_Light_Angle has to run
// first, and a later change of angle reaches those directions only through another
// Init_Voxel_Matrices. Ramp tilts are kept both as matrices, for an object resting on one ramp,
// and as quaternions, for blending between two. The getters replace an out-of-range ramp or tilt
// with entry 0 and do not fail.
Matrix3D IsometricViewMatrix;
Matrix3D ScreenSlopeMatrices[VOXEL_RAMP_COUNT];
Matrix3D SlopeMatrices[VOXEL_RAMP_COUNT];
Quaternion ScreenSlopeQuaternions[VOXEL_RAMP_COUNT];
Quaternion SlopeQuaternions[VOXEL_RAMP_COUNT];
Matrix3D BounceMatrices[4];
Vector3 LightDirectionVectors[256];
Vector3 LightTiltVectors[256];
// Extra tilt in radians, rising and falling again: 0, 5, 10, 15, 10, 5 degrees.
float ExtraLightTiltAngles[VOXEL_LIGHT_TILTS] = {
    0 * 5 * 3.1415f / 180, 1 * 5 * 3.1415f / 180, 2 * 5 * 3.1415f / 180,
    3 * 5 * 3.1415f / 180, 2 * 5 * 3.1415f / 180, 1 * 5 * 3.1415f / 180,
};
int SomeNumbers[VOXEL_SOME_NUMBERS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 9, 10, 11, 12, 0};

bool UseVoxelCache;
float VoxelLightAngle;
Vector3 VoxelLightSource;
Vector3 VoxelShadowLightVector;
float VoxelCameraAngle;
Matrix3D VoxelCameraMatrix;
// The base's built-in angles; the expansion's executable holds its own, these until they are read.
float DefaultLightAngle = 0.785375f;
// This is 55 degrees with the half turn counted as 3.1415: 55 * 3.1415 / 180 = 0.9599028.
float DefaultCameraAngle = 0.9599028f;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(DefaultLightAngle, 4, 0)
TV2_ORIGINAL_GLOBAL(DefaultCameraAngle, 4, 0)
#endif

namespace {

// Gives both quaternion arrays the identity rotation during static initialisation. Its object must
// stay defined below the arrays, because objects in one source file are constructed in the order
// of their definitions.
struct SlopeQuaternionsStart {
    SlopeQuaternionsStart() {
        for (auto& q : ScreenSlopeQuaternions) q.Set(0, 0, 0, 1);
        for (auto& q : SlopeQuaternions) q.Set(0, 0, 0, 1);
    }
} const SlopeQuaternionsStarted;

constexpr float ANGLE_0 = 0.0f, ANGLE_45 = 0.785375f, ANGLE_90 = 1.57075f, ANGLE_135 = 2.356125f,
                ANGLE_180 = 3.1415f, ANGLE_225 = 3.926875f, ANGLE_270 = 4.71225f, ANGLE_315 = 5.497625f;

// The horizontal axis at a table angle: the straight ones exact, the diagonals turned from X.
Vector3 Axis_At(float angle) {
    // The exact float comparisons hold because RampTilts is written with these same constants; an
    // angle computed elsewhere could miss them and take the rotated path below.
    if (angle == ANGLE_0) return {1, 0, 0};
    if (angle == ANGLE_90) return {0, 1, 0};
    if (angle == ANGLE_180) return {-1, 0, 0};
    if (angle == ANGLE_270) return {0, -1, 0};
    return Matrix3D(Vector3(0, 0, 1), angle) * Vector3(1, 0, 0);
}

// Direction of a ramp's tilt in world and in screen terms. In each row the screen angle lies 45
// degrees below the world one, as with 270 and 225, or 0 and 315.
struct RampTilt {
    float world;
    float screen;
    bool diagonal; // tilted by the diagonal slope angle, else by the straight one
};

// Ramps 1 to 16; 0 and 17 to 20 stay flat.
constexpr RampTilt RampTilts[16] = {
    {ANGLE_270, ANGLE_225, true}, {ANGLE_180, ANGLE_135, true},  {ANGLE_90, ANGLE_45, true},
    {ANGLE_0, ANGLE_315, true},   {ANGLE_225, ANGLE_180, false}, {ANGLE_135, ANGLE_90, false},
    {ANGLE_45, ANGLE_0, false},   {ANGLE_315, ANGLE_270, false}, {ANGLE_225, ANGLE_180, false},
    {ANGLE_135, ANGLE_90, false}, {ANGLE_45, ANGLE_0, false},    {ANGLE_315, ANGLE_270, false},
    {ANGLE_225, ANGLE_180, true}, {ANGLE_135, ANGLE_90, true},   {ANGLE_45, ANGLE_0, true},
    {ANGLE_315, ANGLE_270, true},
};

bool Ramp_In_Range(int ramp) {
    return ramp >= 0 && ramp < VOXEL_RAMP_COUNT;
}

} // namespace

void Set_Voxel_Light_Angle(float angle) {
    VoxelLightAngle = angle;
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Y(angle);
    // Turning about Y leaves the Y part alone and scales X by the cosine. At the default 0.785375
    // X becomes about -0.5, which makes the X of the shadow vector below about 3.
    VoxelLightSource = turn * Vector3(-0.7071059942f, -0.7071059942f, 0.0f);
    VoxelShadowLightVector = Vector3(-6.0f * VoxelLightSource.X, 0.0f, 0.0f);
}

void Init_Voxel_Matrices() {
    float const diagonal = float(CELL_DIAG_SLOPE_ANGLE);
    float const straight = float(CELL_SLOPE_ANGLE);
    for (int ramp = 0; ramp < VOXEL_RAMP_COUNT; ++ramp) {
        SlopeMatrices[ramp].Make_Identity();
        ScreenSlopeMatrices[ramp].Make_Identity();
        SlopeQuaternions[ramp].Set(0, 0, 0, 1);
        ScreenSlopeQuaternions[ramp].Set(0, 0, 0, 1);
        // The identities set above stay in place for the flat ramps, which have no row in
        // RampTilts.
        if (ramp < 1 || ramp > 16) continue;
        RampTilt const& tilt = RampTilts[ramp - 1];
        float const slope = tilt.diagonal ? diagonal : straight;
        SlopeMatrices[ramp] = Matrix3D(tilt.world, slope);
        ScreenSlopeMatrices[ramp] = Matrix3D(tilt.screen, slope);
        // Built from the same angle and slope as the matrix, so that a blend starts and ends on
        // the tilts the matrix table gives.
        SlopeQuaternions[ramp] = Axis_To_Quat(Axis_At(tilt.world), slope);
        ScreenSlopeQuaternions[ramp] = Axis_To_Quat(Axis_At(tilt.screen), slope);
    }

    for (int i = 0; i < 256; ++i) {
        Matrix3D turn;
        turn.Make_Identity();
        // The step is 2 * 3.1415 / 256, so 256 steps make one turn; entry 64 stands at 1.57075, a
        // quarter turn.
        turn.Rotate_Z(float(i) * 0.024542969f);
        Vector3 const d = turn * Vector3(1, 0, 0);
        // A horizontal axis at right angles to d. Turning d about it by the light angle lifts the
        // direction out of the horizontal plane without changing its compass heading.
        LightTiltVectors[i] = Vector3(d.Y, -d.X, 0.0f);
        LightDirectionVectors[i] = Matrix3D(LightTiltVectors[i], VoxelLightAngle) * d;
    }

    // Four reflections in upright planes, with Z untouched. They take (x, y) to (x, -y), (y, x),
    // (-x, y) and (-y, -x) in turn.
    BounceMatrices[0] = Matrix3D(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0);
    BounceMatrices[1] = Matrix3D(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0);
    BounceMatrices[2] = Matrix3D(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    BounceMatrices[3] = Matrix3D(0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0);

    IsometricViewMatrix.Make_Identity();
    // The two rotations do not commute, so swapping these calls would give a different view.
    IsometricViewMatrix.Rotate_X(float(-RAD_60));
    IsometricViewMatrix.Rotate_Z(float(-RAD_45));
}

Matrix3D Get_Isometric_View_Matrix() {
    return IsometricViewMatrix;
}

Matrix3D Get_Slope_Matrix(int ramp) {
    return Ramp_In_Range(ramp) ? SlopeMatrices[ramp] : SlopeMatrices[0];
}

void Get_Screen_Slope_Matrix(int ramp, Matrix3D& out) {
    out = Ramp_In_Range(ramp) ? ScreenSlopeMatrices[ramp] : ScreenSlopeMatrices[0];
}

Matrix3D Get_Slope_Transition_Matrix(int from, int to, double fraction) {
    if (!Ramp_In_Range(from)) from = 0;
    if (!Ramp_In_Range(to)) to = 0;
    // Equal ramps, including two that were both out of range, give the stored matrix and ignore
    // the fraction.
    if (from == to) return SlopeMatrices[from];
    return Build_Matrix3D(Slerp(SlopeQuaternions[from], SlopeQuaternions[to], float(fraction)));
}

void Get_Screen_Slope_Transition_Matrix(int from, int to, Matrix3D& out, double fraction) {
    if (!Ramp_In_Range(from)) from = 0;
    if (!Ramp_In_Range(to)) to = 0;
    if (from == to) {
        out = ScreenSlopeMatrices[from];
        return;
    }
    out = Build_Matrix3D(Slerp(ScreenSlopeQuaternions[from], ScreenSlopeQuaternions[to], float(fraction)));
}

Matrix3D Get_Bounce_Matrix(FacingType facing) {
    int const index = int(facing) & 7;
    // A reflection is the same for opposite facings, so 4 to 7 reuse 0 to 3: facing 5 takes entry
    // 1.
    return BounceMatrices[index > 3 ? index - 4 : index];
}

Vector3 Get_Light_Vector(Dir256 direction, int) {
    return LightDirectionVectors[direction] * 1.5f;
}

void Apply_Light_Transform(Matrix3D& matrix, int direction, int tilt) {
    // Directions wrap round the circle, so 256 is 0 and -1 is 255, while a bad tilt falls back to
    // entry 0, which adds no tilt.
    direction &= 0xFF;
    if (tilt < 0 || tilt >= VOXEL_LIGHT_TILTS) tilt = 0;
    matrix = matrix * Matrix3D(LightTiltVectors[direction], ExtraLightTiltAngles[tilt]);
    matrix.Translate(LightDirectionVectors[direction] * -3.0f);
#if TV2_EDITION_QM
    matrix.Translate(0.0f, 0.0f, 3.0f);
#endif
}

int Get_Some_Voxel_Number(int index) {
    if (index < 0 || index >= VOXEL_SOME_NUMBERS) return 0;
    return SomeNumbers[index];
}

int _Direction256(Coord const& from, Coord const& to) {
    double const theta = fastmath::atan2(double(from.Y - to.Y), double(to.X - from.X));
    // Measures the angle from the -Y direction, with 32767 units to the half turn.
    int const v = fastmath::Trunc32((theta - 1.5707963267948966) * -10430.060040584269);
    // Rounds to 256ths of a turn and counts them down from 32. Straight towards -Y gives v = 0 and
    // the result 32; towards +X v is 16383, which rounds to 64, and 32 - 64 wraps to 224. The
    // unsigned shift keeps negative v correct, since only the low eight bits survive.
    return int((32u - (((unsigned(v) >> 7) + 1u) >> 1)) & 255u);
}

// The object types own the caches of rendered voxel frames; until they are linked, there are none
// to clear. The object roots define this to call `ObjectTypeClass::Clear_Voxel_Indexes`.
__attribute__((weak)) void Clear_Object_Type_Voxel_Indexes() {
    static bool said = false;
    if (!said) std::fprintf(stderr, "standin: ObjectTypeClass::Clear_Voxel_Indexes\n");
    said = true;
}

void Clear_Voxel_Indexes() {
    Clear_Object_Type_Voxel_Indexes();
}

void Game_DestroyVoxelCaches() {
    Clear_Voxel_Indexes();
}
