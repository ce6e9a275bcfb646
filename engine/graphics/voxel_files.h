// The voxel file layouts as they lie in the files (VXL header, section header and tailer, HVA
// header, VPL header), each decoded from its little-endian bytes whatever the host's byte order.
#pragma once

#include <cstdint>
#include <cstring>

namespace voxelfile {

inline uint32_t U32(unsigned char const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline float F32(unsigned char const* p) {
    uint32_t const bits = U32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace voxelfile

// VXL: the file's header.
struct VoxelHeaderStruct {
    char FileType[16]; // not checked
    uint32_t PaletteCount;
    uint32_t SectionCount;
    uint32_t InfoCount; // tailers at the end of the file
    uint32_t BodySize;

    static VoxelHeaderStruct Decode(unsigned char const* p) {
        VoxelHeaderStruct h;
        std::memcpy(h.FileType, p, sizeof h.FileType);
        h.PaletteCount = voxelfile::U32(p + 16);
        h.SectionCount = voxelfile::U32(p + 20);
        h.InfoCount = voxelfile::U32(p + 24);
        h.BodySize = voxelfile::U32(p + 28);
        return h;
    }
};
static_assert(sizeof(VoxelHeaderStruct) == 32, "the header is 32 bytes");

// VXL: one per section.
struct VoxelLayerHeaderStruct {
    char Name[16]; // not kept
    uint32_t FirstInfo;
    uint32_t Kept1;
    uint32_t Kept2; // only its low byte is kept

    static VoxelLayerHeaderStruct Decode(unsigned char const* p) {
        VoxelLayerHeaderStruct h;
        std::memcpy(h.Name, p, sizeof h.Name);
        h.FirstInfo = voxelfile::U32(p + 16);
        h.Kept1 = voxelfile::U32(p + 20);
        h.Kept2 = voxelfile::U32(p + 24);
        return h;
    }
};
static_assert(sizeof(VoxelLayerHeaderStruct) == 28, "a section header is 28 bytes");

// VXL: a tailer, one per section and frame; the offsets address the body.
struct VoxelLayerInfoStruct {
    int32_t SpanStart;
    int32_t SpanEnd;
    int32_t SpanData;
    float Scale;
    float Transform[12]; // 3 rows of 4, the translation last in each
    float MinBounds[3];
    float MaxBounds[3];
    uint8_t SizeX;
    uint8_t SizeY;
    uint8_t SizeZ;
    uint8_t NormalType; // 0: the voxels carry no normal

    static VoxelLayerInfoStruct Decode(unsigned char const* p) {
        VoxelLayerInfoStruct r;
        r.SpanStart = int32_t(voxelfile::U32(p));
        r.SpanEnd = int32_t(voxelfile::U32(p + 4));
        r.SpanData = int32_t(voxelfile::U32(p + 8));
        r.Scale = voxelfile::F32(p + 12);
        for (int k = 0; k < 12; ++k) r.Transform[k] = voxelfile::F32(p + 16 + 4 * k);
        for (int k = 0; k < 3; ++k) {
            r.MinBounds[k] = voxelfile::F32(p + 64 + 4 * k);
            r.MaxBounds[k] = voxelfile::F32(p + 76 + 4 * k);
        }
        r.SizeX = p[88];
        r.SizeY = p[89];
        r.SizeZ = p[90];
        r.NormalType = p[91];
        return r;
    }
};
static_assert(sizeof(VoxelLayerInfoStruct) == 92, "a tailer is 92 bytes");

// HVA: the header before the section names and the matrices.
struct VoxelAnimFileHeaderStruct {
    char Name[16]; // not checked
    uint32_t FrameCount;
    uint32_t SectionCount;

    static VoxelAnimFileHeaderStruct Decode(unsigned char const* p) {
        VoxelAnimFileHeaderStruct h;
        std::memcpy(h.Name, p, sizeof h.Name);
        h.FrameCount = voxelfile::U32(p + 16);
        h.SectionCount = voxelfile::U32(p + 20);
        return h;
    }
};
static_assert(sizeof(VoxelAnimFileHeaderStruct) == 24, "the header is 24 bytes");

// VPL: the header before the colours and the shade rows.
struct VPLHeaderStruct {
    uint32_t RemapStart;
    uint32_t RemapEnd;
    uint32_t RowCount;
    uint32_t Unused;

    static VPLHeaderStruct Decode(unsigned char const* p) {
        return {voxelfile::U32(p), voxelfile::U32(p + 4), voxelfile::U32(p + 8), voxelfile::U32(p + 12)};
    }
};
static_assert(sizeof(VPLHeaderStruct) == 16, "the header is 16 bytes");
