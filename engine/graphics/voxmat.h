// The fixed transforms of voxel objects: the isometric camera, the tilts of the terrain ramps, the
// bounce reflections of debris and the light directions, built once at start-up.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/matrix3d.h"
#include "foundation/quat.h"

enum { VOXEL_RAMP_COUNT = 21, VOXEL_LIGHT_TILTS = 6, VOXEL_SOME_NUMBERS = 18 };

extern Matrix3D IsometricViewMatrix;
extern Matrix3D ScreenSlopeMatrices[VOXEL_RAMP_COUNT];
extern Matrix3D SlopeMatrices[VOXEL_RAMP_COUNT];
extern Quaternion ScreenSlopeQuaternions[VOXEL_RAMP_COUNT];
extern Quaternion SlopeQuaternions[VOXEL_RAMP_COUNT];
extern Matrix3D BounceMatrices[4];
extern Vector3 LightDirectionVectors[256];
extern Vector3 LightTiltVectors[256];
extern float ExtraLightTiltAngles[VOXEL_LIGHT_TILTS];
extern int SomeNumbers[VOXEL_SOME_NUMBERS];

// Rendered voxel frames may be kept in the image cache (set at start-up).
extern bool UseVoxelCache;
extern float VoxelLightAngle;
extern Vector3 VoxelLightSource;
extern Vector3 VoxelShadowLightVector;
extern float VoxelCameraAngle;
extern Matrix3D VoxelCameraMatrix;
extern float DefaultLightAngle;
extern float DefaultCameraAngle;

void Set_Voxel_Light_Angle(float angle);
void Init_Voxel_Matrices();

Matrix3D Get_Isometric_View_Matrix();
// Ramps outside 0 to 20 give the flat ground's identity.
Matrix3D Get_Slope_Matrix(int ramp);
void Get_Screen_Slope_Matrix(int ramp, Matrix3D& out);
Matrix3D Get_Slope_Transition_Matrix(int from, int to, double fraction);
void Get_Screen_Slope_Transition_Matrix(int from, int to, Matrix3D& out, double fraction);
Matrix3D Get_Bounce_Matrix(FacingType facing);
Vector3 Get_Light_Vector(Dir256 direction, int);
void Apply_Light_Transform(Matrix3D& matrix, int direction, int tilt);
int Get_Some_Voxel_Number(int index);
int _Direction256(Coord const& from, Coord const& to);
// Drops the object types' cached voxel frame indexes (both names are the engine's).
void Clear_Voxel_Indexes();
void Game_DestroyVoxelCaches();
void Clear_Object_Type_Voxel_Indexes();
