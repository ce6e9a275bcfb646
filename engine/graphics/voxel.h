// Voxel models (VXL) as read into memory, and the voxel palette (VPL) with its shade tables and
// colour matching.
#pragma once

#include "foundation/matrix3d.h"

class FileClass;
class PaletteClass;
struct VoxelRenderStruct;
struct VoxelShadowRenderStruct;

struct RGBStruct {
    unsigned char Red;
    unsigned char Green;
    unsigned char Blue;
};
static_assert(sizeof(RGBStruct) == 3, "colours are packed byte triples");

class VoxelLibrary {
public:
    struct LayerStruct {
        int FirstInfo;
        int Kept1;           // file offset 20, not used by the engine
        unsigned char Kept2; // low byte of file offset 24, not used by the engine
    };

    struct LayerInfoStruct {
        int const* SpanStart;
        int const* SpanEnd;
        unsigned char const* SpanData;
        float Scale;
        Matrix3D Transform;
        // (maxX, maxY, minZ), (maxX, minY, minZ), (minX, minY, minZ), (minX, maxY, minZ), then
        // the same four at maxZ: the renderer's orientation table names them by number.
        Vector3 Corners[8];
        unsigned char SizeX;
        unsigned char SizeY;
        unsigned char SizeZ;
        unsigned char NormalTable; // 0: the voxels carry no normal
    };

    VoxelLibrary();
    VoxelLibrary(FileClass& file, int read_palette);
    ~VoxelLibrary();
    VoxelLibrary(VoxelLibrary const&) = delete;
    VoxelLibrary& operator=(VoxelLibrary const&) = delete;

    bool Read_File(FileClass& file, int read_palette);
    void Clear();

    // Null for a section or info index outside the file's tables.
    LayerStruct const* Get_Layer(int section) const;
    LayerInfoStruct const* Get_Layer_Info(int section, int frame) const;
    Vector3 Get_Bounding_Box_Center(int section, int frame) const;
    int Memory_Used() const;
    void Compute_Bounding_Box();

    void Render_Object(VoxelRenderStruct& record, Vector3& centre);
    void Render_Shadow(VoxelShadowRenderStruct& record, Vector3& centre);

    bool LoadFailed;
    unsigned SectionCount;
    unsigned InfoCount;
    unsigned BodySize;
    LayerStruct* Sections;
    LayerInfoStruct* Infos;
    unsigned char* Body;
};

class VoxelPaletteLibrary {
public:
    enum { COLOR_BYTES = 768, MAX_ROWS = 128, ROW_BYTES = 256, ROWS_BYTES = MAX_ROWS * ROW_BYTES };

    // Null storage is allocated and owned by the library.
    VoxelPaletteLibrary(RGBStruct* colors = nullptr, void* rows = nullptr);
    ~VoxelPaletteLibrary();
    VoxelPaletteLibrary(VoxelPaletteLibrary const&) = delete;
    VoxelPaletteLibrary& operator=(VoxelPaletteLibrary const&) = delete;

    // 0 on success, 1 on failure.
    int Read_File(FileClass& file);
    int Write_File(FileClass& file);
    int Read_Colors(FileClass& file);

    // Always fills 32 rows; a `levels` array given with a count must hold 32 values.
    void Calculate_Lookup_Table(float* levels, int count);
    int Closest_Color(float r, float g, float b, bool in_remap) const;
    int Closest_Color(float r, float g, float b) const;

    unsigned RemapStart;
    unsigned RemapEnd;
    unsigned RowCount;
    unsigned Unused;
    RGBStruct* Colors;
    unsigned char* Rows;
    bool OwnsColors;
    bool OwnsRows;

private:
    bool In_Remap(int index) const { return unsigned(index) >= RemapStart && unsigned(index) <= RemapEnd; }
};

// The game-wide voxel palette, its shade tables (room for 128) and the header they came with.
extern RGBStruct VoxelRGBColors[256];
extern unsigned char VoxelPaletteTranslateTable[VoxelPaletteLibrary::ROWS_BYTES];
extern unsigned VPLRemapStart;
extern unsigned VPLRemapEnd;
extern unsigned VPLLUTCount;
extern unsigned VPLUnused;
extern PaletteClass VoxelPalette;
