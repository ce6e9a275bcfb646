// The voxel renderer: prepared sections and ground shadows rasterised column by column into one
// 256 x 256 work buffer of voxel-palette indexes, for the caller to blit through a drawer.
#pragma once

#include "foundation/matrix3d.h"
#include "foundation/point.h"

class BSurface;
class FileClass;
class Surface;
class VoxelLibrary;
struct SurfaceRegion;

enum {
    VOXEL_BUFFER_SIDE = 256,
    VOXEL_BUFFER_SIZE = VOXEL_BUFFER_SIDE * VOXEL_BUFFER_SIDE,
    VOXEL_RECORDS = 64
};

struct VoxelRenderStruct {
    VoxelLibrary* Library;
    int Section;
    int Frame;
    int FarCorner; // the corner with the least depth, which chooses the walk
    float MinX, MinY, MinZ;
    float MaxX, MaxY, MaxZ;
    Vector3 Corners[8];
};

struct VoxelShadowRenderStruct {
    VoxelLibrary* Library;
    int Section;
    int Frame;
    Vector3 Corners[4];
    Surface* Target;
    int X;
    int Y;
};

struct VoxelFuncArgumentStruct {
    int const* SpanStart;
    int const* SpanEnd;
    unsigned char const* SpanData;
    int Column;
    int ColumnStepX;
    int ColumnStepY;
    unsigned short StartX;
    unsigned short StartY;
    unsigned short StartZ;
    short XStepX, XStepY, XStepZ;
    short YStepX, YStepY, YStepZ;
    short ZStepX, ZStepY, ZStepZ;
    unsigned char SizeX;
    unsigned char SizeY;
    unsigned char SizeZ;
};

struct VoxelRenderOrientation {
    int Reverse;
    int Origin;
    int XEnd;
    int YEnd;
    int ZEnd;
    int LastX;
    int LastY;
    int XStep;
    int YSign;
};

struct VoxelPixelDelta {
    unsigned short X;
    unsigned short Y;
};

using VoxelDrawFunction = void (*)(VoxelFuncArgumentStruct*);

class VoxelDrawSystem {
public:
    static void Reset();
    static void Precalculate_Light(VoxelLibrary* library, int section, int frame, Matrix3D const& transform,
                                   Vector3 const& light);
    static void Precalculate_Light(VoxelLibrary* library, int section, int frame, Matrix3D const& transform,
                                   Matrix3D const& view, Vector3 const& light, float shininess);
    // Both preparations refuse a record past the 64th and a section the model does not have.
    static void Prep_For_Object(VoxelLibrary* library, int section, int frame, Matrix3D const& transform);
    static void Prep_For_Shadow(VoxelLibrary* library, int section, int frame, Matrix3D const& view,
                                Matrix3D const& transform, Vector3 const& offset, Surface* target, int x,
                                int y);
    // With nothing prepared, the rectangle is empty and the offsets 0.
    static int Render(TRect<int>& rect, int& dx, int& dy);
    struct RenderResult {
        Point2D Offset;
        TRect<int> Rect;
    };
    static RenderResult Render();

    static void Clear_Buffer();
    static void Clear_Z_Buffer();
    static void Clear_Buffer(int x, int y, int width, int height);
    static void Clear_Buffer(SurfaceRegion& region);
    static void Clear_Z_Buffer(int x, int y, int width, int height);
    static void Clear_Z_Buffer(SurfaceRegion& region);
    static BSurface& Get_Surface();
    static unsigned char* Get_Surface_Buffer();

    static void Init_256_Array();
    static void Convert_Voxel_Colors(int red_right, int red_left, int green_right, int green_left,
                                     int blue_right, int blue_left);
    // 0 on success, 1 on failure.
    static int Load_VPL_File(FileClass& file);

    static int EnableZBuffer;
    static int EnableLighting;
};

// One spare byte past each grid: a splat at the last pixel writes the one after it.
extern unsigned char VoxelDrawBuffer[VOXEL_BUFFER_SIZE + 1];
extern unsigned char VoxelDrawZBuffer[VOXEL_BUFFER_SIZE + 1];
extern BSurface VoxelSurface;
extern BSurface VoxelZSurface;
extern VoxelRenderStruct VoxelRenderData[VOXEL_RECORDS];
extern int VoxelRenderDataCount;
extern VoxelShadowRenderStruct VoxelShadowRenderData[VOXEL_RECORDS];
extern int VoxelShadowRenderDataCount;
extern Vector3 MinVoxelBounds;
extern Vector3 MaxVoxelBounds;
extern TRect<int> LastRenderRect;
extern VoxelPixelDelta VoxelPixelDeltaTable[256];
extern unsigned char VoxelNormalTranslateTable[256];
extern Vector3 VoxelNormals1[16];
extern Vector3 VoxelNormals2[36];
extern Vector3 VoxelNormals3[64];
extern Vector3 VoxelNormals4[245];
extern Vector3 const* VoxelNormalTables[5];
extern int VoxelNormalTableEntryCount[5];
extern VoxelDrawFunction VoxelDrawFunctions[32];
extern VoxelRenderOrientation const VoxelRenderOrientations[8];
extern unsigned short Voxel16BitColors[256];
extern unsigned char Voxel256Array[256];

void Init_Normal_Lookup();
void Precalculate_Normal_Lookup(Vector3 const& light, int table);
void Precalculate_Normal_Lookup(Vector3 const& light, Vector3 const& view, float shininess, int table);
int Find_Closest_Normal(Vector3 const& direction, int table);
void Draw_Shadow(VoxelFuncArgumentStruct* argument, Surface* target, int x, int y);

void Draw_Voxel_Regular_Normals(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse_Normals(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Regular_Normals_ZBuffer(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse_Normals_ZBuffer(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Regular_Normals_Lighting(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse_Normals_Lighting(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Regular_Normals_ZBuffer_Lighting(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse_Normals_ZBuffer_Lighting(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Regular(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Regular_ZBuffer(VoxelFuncArgumentStruct* argument);
void Draw_Voxel_Reverse_ZBuffer(VoxelFuncArgumentStruct* argument);

// Draws every prepared shadow and section again in the order Render used, for the HD layer.
void RB_Hd_Voxel_Replay(Vector3& centre, VoxelRenderStruct** list);
// The HD vehicle layer's hooks; without that layer no pass is made and the offsets stay 0.
int RB_Hd_Voxel_Passes(TRect<int> const& rect, Vector3& centre, VoxelRenderStruct** list);
extern int RB_Hd_Voxel_Dx;
extern int RB_Hd_Voxel_Dy;
