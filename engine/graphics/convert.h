// The palette-to-pixel drawer: the translation, shade and shadow tables of one source palette
// for one destination surface, and the blitter of every blend mode over them.
#pragma once

#include "foundation/vector.h"

class Blitter;
class RLEBlitter;
class PaletteClass;
class Surface;

enum ShapeFlags_Type : unsigned {
    SHAPE_FLAG_NORMAL = 0x0,
    SHAPE_FLAG_DARKEN = 0x1,
    SHAPE_FLAG_LUCENT25 = 0x2,
    SHAPE_FLAG_LUCENT50 = 0x4,
    SHAPE_FLAG_LUCENT75 = 0x6,
    SHAPE_FLAG_WARP = 0x8,
    SHAPE_FLAG_REMAP = 0x10,
    SHAPE_FLAG_PLAIN = 0x20,
    SHAPE_FLAG_ALPHA_BLEND = 0x40,
    SHAPE_FLAG_MULT_WRITE_ALPHA = 0x100,
    SHAPE_FLAG_CENTER = 0x200,
    SHAPE_FLAG_ALPHA = 0x800,
    SHAPE_FLAG_ZREAD_ALT = 0x1000,
    SHAPE_FLAG_ZREAD = 0x2000,
    SHAPE_FLAG_ZWRITE = 0x4000,
    SHAPE_FLAG_WRITE_ALPHA = 0x8000,
    SHAPE_FLAG_HALF_ON_ZERO_ALPHA = 0x10000,
    SHAPE_FLAG_HALF_ON_ALPHA = 0x20000,
};

inline ShapeFlags_Type operator|(ShapeFlags_Type a, ShapeFlags_Type b) {
    return static_cast<ShapeFlags_Type>(unsigned(a) | unsigned(b));
}

class ConvertClass {
public:
    enum { BLITTER_SLOTS = 50, RLE_BLITTER_SLOTS = 39 };

    ConvertClass(PaletteClass const& source, PaletteClass const& dest, Surface const& surface,
                 int shade_count, bool skip_tables);
    virtual ~ConvertClass();
    ConvertClass(ConvertClass const&) = delete;
    ConvertClass& operator=(ConvertClass const&) = delete;

    void Create_Blitters();
    void Destroy_Blitters();
    Blitter* Blitter_From_Flags(ShapeFlags_Type flags) const;
    RLEBlitter* RLEBlitter_From_Flags(ShapeFlags_Type flags) const;

    // The slot numbers of the flags' choice, counted from 1; 0 when no rule gives a slot.
    static int Blitter_Slot(ShapeFlags_Type flags);
    static int RLEBlitter_Slot(ShapeFlags_Type flags);

    static void Reinitialize_Hicolor_Tables(int old_red_left, int old_red_right, int old_green_left,
                                            int old_green_right, int old_blue_left, int old_blue_right);

    static DynamicVectorClass<ConvertClass*> Drawers;

    int BytesPerPixel;
    Blitter* BlitterSlots[BLITTER_SLOTS];
    RLEBlitter* RLEBlitterSlots[RLE_BLITTER_SLOTS];
    int ShadeCount;
    void* ShadeTable;
    void* MidShadeTable;
    unsigned char* ShadowTable;
    unsigned char const* CurrentRemap;
    int HalfMask;
    int QuarterMask;

private:
    // Blitter_From_Flags and RLEBlitter_From_Flags build a skipped drawer's blitters on first use.
    void Ensure_Blitters() const;
    void Create_Blitters_8();
    void Create_Blitters_16();
};

// The drawers start-up builds, null until then: the terrain's (over the game palette), the
// animations', the one whose translation turns palette indexes into pixels for lines, fills and
// bars, the voxels', the cameos' and the mouse cursor's. The resource's drawer is the voxels' one.
extern ConvertClass* TerrainDrawer;
extern ConvertClass* AnimDrawer;
extern ConvertClass* NormalDrawer;
// The terrain's drawer over the game palette; null until start-up builds it.
extern ConvertClass* TerrainDrawer;
extern ConvertClass* VoxelDrawer;
extern ConvertClass* CameoDrawer;
extern ConvertClass* MouseDrawer;
extern ConvertClass* VerditeDrawer;
