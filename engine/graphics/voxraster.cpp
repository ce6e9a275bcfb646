// The voxel span walkers: every column of a section visited in far-to-near order, each voxel a
// two-pixel splat (one pixel for unlit sections with normals) placed by 8.8 fixed-point steps.
#include <cstdint>

#include "graphics/surface.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"

namespace {

// Span tables lie in the model's body at whatever offset the file gave them.
int32_t Span_Entry(int const* table, int column) {
    // Reading single bytes avoids a misaligned int load and gives the same value on either byte
    // order. Four 0xFF bytes come out as -1, which the column walkers take as an empty column.
    auto const* p = reinterpret_cast<unsigned char const*>(table) + 4L * column;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

unsigned Buffer_Index(unsigned short x, unsigned short y) {
    // The high bytes are the pixel and the low bytes its fraction: x 0x1280 and y 0x0340 give
    // column 18 of row 3.
    return (unsigned(y) >> 8) * VOXEL_BUFFER_SIDE + (unsigned(x) >> 8);
}

// Coordinates in 8.8 fixed point. They wrap at 65536, so the pixel part stays within 0 to 255
// whatever steps are added.
struct Position {
    unsigned short X;
    unsigned short Y;
    unsigned short Z;
};

// Writes one voxel into the draw buffer. The flags are template arguments, so each walker is
// compiled with its own tests already settled and the inner loop does not decide them per voxel.
template <bool Normals, bool Depth, bool Light>
void Plot(Position const& at, unsigned char colour, unsigned char normal) {
    unsigned const i = Buffer_Index(at.X, at.Y);
    if (Light) {
        // The normal selects a shade row and the colour an entry in it: row 2 and colour 10 read
        // entry 522. The mask keeps the row below 128, the number the table has room for.
        colour = VoxelPaletteTranslateTable[(VoxelNormalTranslateTable[normal] & 0x7F) * 256 + colour];
    }
    if (Depth) {
        auto const depth = static_cast<unsigned char>(at.Z >> 8);
        // A greater depth wins and an equal one leaves the earlier voxel standing. Only the left
        // pixel is tested, but the colour and depth go to both.
        if (VoxelDrawZBuffer[i] < depth) {
            VoxelDrawBuffer[i] = VoxelDrawBuffer[i + 1] = colour;
            VoxelDrawZBuffer[i] = VoxelDrawZBuffer[i + 1] = depth;
        }
    } else if (!Normals) {
        // The | 1 pairs an even index with its right neighbour and an odd one with itself: 6
        // writes 6 and 7, while 7 writes just 7.
        VoxelDrawBuffer[i] = VoxelDrawBuffer[i | 1] = colour;
    } else if (Light) {
        VoxelDrawBuffer[i] = VoxelDrawBuffer[i + 1] = colour;
    } else {
        VoxelDrawBuffer[i] = colour;
    }
}

void Step(Position& at, short dx, short dy, short dz) {
    // Negative steps work through the wrap: 0x0100 plus -0x0080 is cut back to 0x0080.
    at.X = static_cast<unsigned short>(at.X + dx);
    at.Y = static_cast<unsigned short>(at.Y + dy);
    at.Z = static_cast<unsigned short>(at.Z + dz);
}

// Jumps over empty voxels in one move. X and Y come from the table that Walk fills for the current
// section, so the table must match the Z steps in use.
void Skip(Position& at, int skip, short dz) {
    at.X = static_cast<unsigned short>(at.X + VoxelPixelDeltaTable[skip].X);
    at.Y = static_cast<unsigned short>(at.Y + VoxelPixelDeltaTable[skip].Y);
    at.Z = static_cast<unsigned short>(at.Z + skip * dz);
}

// Walks one column upwards through its runs. A run is a skip byte, a count byte, the voxels, and
// the count again. With SizeZ 10, the bytes 3, 2, two voxels, 2, then 5, 0, 0 skip three, draw two
// and skip five, which brings remaining to 0 and ends the loop.
template <bool Normals, bool Depth, bool Light>
void Forward_Column(VoxelFuncArgumentStruct const& a, int column, Position at) {
    int32_t const first = Span_Entry(a.SpanStart, column);
    if (first == -1) return;
    unsigned char const* p = a.SpanData + first;
    int const record = Normals ? 2 : 1;
    int remaining = a.SizeZ;
    while (remaining > 0) {
        int const skip = p[0], count = p[1];
        Skip(at, skip, a.ZStepZ);
        remaining -= skip;
        p += 2;
        for (int n = 0; n < count; ++n) {
            Plot<Normals, Depth, Light>(at, p[0], Normals ? p[1] : 0);
            p += record;
            Step(at, a.ZStepX, a.ZStepY, a.ZStepZ);
        }
        // Steps over the repeated count, which is there for Reverse_Column to find the run from
        // its end.
        p += 1;
        remaining -= count;
    }
}

// Walks the same runs from the last byte down: closing count, voxels, then the skip. Position
// still advances by the Z steps given, so the caller's start and steps must already describe the
// reversed direction.
template <bool Normals, bool Depth, bool Light>
void Reverse_Column(VoxelFuncArgumentStruct const& a, int column, Position at) {
    int32_t const last = Span_Entry(a.SpanEnd, column);
    if (last == -1) return;
    // Offsets from the span data: the walk may read below its start, inside the body.
    long o = last;
    int const record = Normals ? 2 : 1;
    int remaining = a.SizeZ;
    while (remaining > 0) {
        int const count = a.SpanData[o];
        o -= 1;
        for (int n = 0; n < count; ++n) {
            // A record holds the colour first and the normal second, so coming from above, the
            // normal lies at o and the colour one below.
            unsigned char const colour = a.SpanData[o - (record - 1)];
            unsigned char const normal = Normals ? a.SpanData[o] : 0;
            Plot<Normals, Depth, Light>(at, colour, normal);
            o -= record;
            Step(at, a.ZStepX, a.ZStepY, a.ZStepZ);
        }
        remaining -= count;
        // After the voxels o rests on the opening count, already known from the closing one; the
        // skip lies just before it, and o - 2 is the closing count of the run below.
        int const skip = a.SpanData[o - 1];
        Skip(at, skip, a.ZStepZ);
        remaining -= skip;
        o -= 2;
    }
}

void Fill_Delta_Table(VoxelFuncArgumentStruct const& a) {
    unsigned short x = 0, y = 0;
    // One entry past the height, so that a skip over a whole column has its entry too.
    for (int k = 0; k <= a.SizeZ && k < 256; ++k) {
        // Entry k holds k Z steps, wrapped to 16 bits: with ZStepX 0x80, entry 3 has X 0x180. The
        // limit of 256 matches the range of a skip byte.
        VoxelPixelDeltaTable[k] = {x, y};
        x = static_cast<unsigned short>(x + a.ZStepX);
        y = static_cast<unsigned short>(y + a.ZStepY);
    }
}

// Visits the SizeX by SizeY grid of columns. Buffer position and span table index advance
// together, each by its own steps from the argument, so the two must describe the same traversal.
template <bool Reverse, bool Normals, bool Depth, bool Light> void Walk(VoxelFuncArgumentStruct* argument) {
    VoxelFuncArgumentStruct const& a = *argument;
    Fill_Delta_Table(a);
    if (a.SizeX == 0 || a.SizeY == 0 || a.SizeZ == 0) return;
    Position row{a.StartX, a.StartY, a.StartZ};
    int row_column = a.Column;
    for (int y = 0; y < a.SizeY; ++y) {
        // Each row starts from its own saved position and index, so the X steps of one row do not
        // carry over into the next.
        Position at = row;
        int column = row_column;
        for (int x = 0; x < a.SizeX; ++x) {
            if (Reverse) {
                Reverse_Column<Normals, Depth, Light>(a, column, at);
            } else {
                Forward_Column<Normals, Depth, Light>(a, column, at);
            }
            column += a.ColumnStepX;
            Step(at, a.XStepX, a.XStepY, a.XStepZ);
        }
        row_column += a.ColumnStepY;
        Step(row, a.YStepX, a.YStepY, a.YStepZ);
    }
}

// A shadow pixel: set unless the mask has a drawn pixel there.
unsigned char Shadow_Value(Surface* target, unsigned x, unsigned y) {
    // A coordinate left of or above the mask wraps to a large number, as -1 does to 65535, and so
    // normally fails the size test and counts as shadow.
    x &= 0xFFFF;
    y &= 0xFFFF;
    if (x < unsigned(target->Get_Width()) && y < unsigned(target->Get_Height()) &&
        target->Get_Pixel(Point2D{int(x), int(y)}) != 0)
        return 0;
    return 1;
}

} // namespace

void Draw_Voxel_Regular_Normals(VoxelFuncArgumentStruct* a) {
    // The template arguments are, in order, reverse, normals, depth test and lighting; the
    // wrappers below differ only in these.
    Walk<false, true, false, false>(a);
}
void Draw_Voxel_Reverse_Normals(VoxelFuncArgumentStruct* a) {
    Walk<true, true, false, false>(a);
}
void Draw_Voxel_Regular_Normals_ZBuffer(VoxelFuncArgumentStruct* a) {
    Walk<false, true, true, false>(a);
}
void Draw_Voxel_Reverse_Normals_ZBuffer(VoxelFuncArgumentStruct* a) {
    Walk<true, true, true, false>(a);
}
void Draw_Voxel_Regular_Normals_Lighting(VoxelFuncArgumentStruct* a) {
    Walk<false, true, false, true>(a);
}
void Draw_Voxel_Reverse_Normals_Lighting(VoxelFuncArgumentStruct* a) {
    Walk<true, true, false, true>(a);
}
void Draw_Voxel_Regular_Normals_ZBuffer_Lighting(VoxelFuncArgumentStruct* a) {
    Walk<false, true, true, true>(a);
}
void Draw_Voxel_Reverse_Normals_ZBuffer_Lighting(VoxelFuncArgumentStruct* a) {
    Walk<true, true, true, true>(a);
}
void Draw_Voxel_Regular(VoxelFuncArgumentStruct* a) {
    Walk<false, false, false, false>(a);
}
void Draw_Voxel_Reverse(VoxelFuncArgumentStruct* a) {
    Walk<true, false, false, false>(a);
}
void Draw_Voxel_Regular_ZBuffer(VoxelFuncArgumentStruct* a) {
    Walk<false, false, true, false>(a);
}
void Draw_Voxel_Reverse_ZBuffer(VoxelFuncArgumentStruct* a) {
    Walk<true, false, true, false>(a);
}

// The index is a set of bits: 1 reverse, 2 depth test, 4 lighting, 8 voxels without normals.
// Lighting has no effect without normals, so 13 (8 + 4 + 1) is plain Draw_Voxel_Reverse. Bit 16
// changes nothing: the second half repeats the first.
VoxelDrawFunction VoxelDrawFunctions[32] = {
    Draw_Voxel_Regular_Normals,
    Draw_Voxel_Reverse_Normals,
    Draw_Voxel_Regular_Normals_ZBuffer,
    Draw_Voxel_Reverse_Normals_ZBuffer,
    Draw_Voxel_Regular_Normals_Lighting,
    Draw_Voxel_Reverse_Normals_Lighting,
    Draw_Voxel_Regular_Normals_ZBuffer_Lighting,
    Draw_Voxel_Reverse_Normals_ZBuffer_Lighting,
    Draw_Voxel_Regular,
    Draw_Voxel_Reverse,
    Draw_Voxel_Regular_ZBuffer,
    Draw_Voxel_Reverse_ZBuffer,
    Draw_Voxel_Regular,
    Draw_Voxel_Reverse,
    Draw_Voxel_Regular_ZBuffer,
    Draw_Voxel_Reverse_ZBuffer,
    Draw_Voxel_Regular_Normals,
    Draw_Voxel_Reverse_Normals,
    Draw_Voxel_Regular_Normals_ZBuffer,
    Draw_Voxel_Reverse_Normals_ZBuffer,
    Draw_Voxel_Regular_Normals_Lighting,
    Draw_Voxel_Reverse_Normals_Lighting,
    Draw_Voxel_Regular_Normals_ZBuffer_Lighting,
    Draw_Voxel_Reverse_Normals_ZBuffer_Lighting,
    Draw_Voxel_Regular,
    Draw_Voxel_Reverse,
    Draw_Voxel_Regular_ZBuffer,
    Draw_Voxel_Reverse_ZBuffer,
    Draw_Voxel_Regular,
    Draw_Voxel_Reverse,
    Draw_Voxel_Regular_ZBuffer,
    Draw_Voxel_Reverse_ZBuffer,
};

// Marks the ground shadow with one two-pixel splat for each column that holds voxels. Heights play
// no part, so the span data is not read, only whether the column's end entry is -1.
void Draw_Shadow(VoxelFuncArgumentStruct* argument, Surface* target, int x, int y) {
    VoxelFuncArgumentStruct const& a = *argument;
    if (!a.SpanEnd) return;
    Position row{a.StartX, a.StartY, 0};
    int row_column = a.Column;
    for (int yy = 0; yy < a.SizeY; ++yy) {
        Position at = row;
        int column = row_column;
        for (int xx = 0; xx < a.SizeX; ++xx) {
            if (Span_Entry(a.SpanEnd, column) != -1) {
                unsigned const i = Buffer_Index(at.X, at.Y);
                if (!target) {
                    // Without a target there is no mask to respect, and both pixels are set.
                    VoxelDrawBuffer[i] = VoxelDrawBuffer[i + 1] = 1;
                } else {
                    // x and y place the draw buffer on the target, so the mask is looked up where
                    // the shadow pixel will land.
                    unsigned const px = (unsigned(at.X) >> 8) + unsigned(x);
                    unsigned const py = (unsigned(at.Y) >> 8) + unsigned(y);
                    VoxelDrawBuffer[i] = Shadow_Value(target, px, py);
                    VoxelDrawBuffer[i + 1] = Shadow_Value(target, px + 1, py);
                }
            }
            column += a.ColumnStepX;
            Step(at, a.XStepX, a.XStepY, 0);
        }
        row_column += a.ColumnStepY;
        Step(row, a.YStepX, a.YStepY, 0);
    }
}
