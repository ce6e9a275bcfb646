// The voxel renderer's records, buffers, light lookup and the two passes of one picture.
#include "graphics/voxdrsys.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "graphics/bsurface.h"
#include "graphics/staticbuffer.h"
#include "graphics/voxel.h"

// Draws one picture of voxel models and their shadows into static buffers. Reset clears the area
// of the last picture and empties the record lists; Prep_For_Object and Prep_For_Shadow then add
// projected boxes and widen the common bounds; Render sorts the records, draws them centred in the
// grid and answers the rectangle used. Lighting goes through one shared table that turns a normal
// index into a shade row, filled by the Precalculate calls. All of this state is global, so one
// picture has to be finished before the next is begun.
unsigned char VoxelDrawBuffer[VOXEL_BUFFER_SIZE + 1];
unsigned char VoxelDrawZBuffer[VOXEL_BUFFER_SIZE + 1];
BSurface VoxelSurface(VOXEL_BUFFER_SIDE, VOXEL_BUFFER_SIDE, 1, VoxelDrawBuffer);
BSurface VoxelZSurface(VOXEL_BUFFER_SIDE, VOXEL_BUFFER_SIDE, 1, VoxelDrawZBuffer);
// The area the last picture used, which Reset clears before the next one.
TRect<int> LastRenderRect(0, 0, 255, 255);
int VoxelDrawSystem::EnableZBuffer;
int VoxelDrawSystem::EnableLighting;
VoxelRenderStruct VoxelRenderData[VOXEL_RECORDS];
int VoxelRenderDataCount;
VoxelShadowRenderStruct VoxelShadowRenderData[VOXEL_RECORDS];
int VoxelShadowRenderDataCount;
// Common bounds of the recorded boxes; their midpoint becomes the centre of the picture.
Vector3 MinVoxelBounds;
Vector3 MaxVoxelBounds;
VoxelPixelDelta VoxelPixelDeltaTable[256];
// The shade row of each normal index. The Precalculate calls overwrite it, so it holds the light
// of one section at a time.
unsigned char VoxelNormalTranslateTable[256];
unsigned short Voxel16BitColors[256];
unsigned char Voxel256Array[256];
// Added to the start position of objects and shadows in 1/256 pixel, so 128 moves the drawing by
// half a pixel.
int RB_Hd_Voxel_Dx;
int RB_Hd_Voxel_Dy;

// Indexed by a record's FarCorner. A row tells Render_Object which corner to start from, which
// corners end the three edges there, and where and in which direction to walk the columns, so that
// drawing goes from the far corner towards the near one.
VoxelRenderOrientation const VoxelRenderOrientations[8] = {
    {0, 0, 3, 1, 4, 1, 1, -1, -1}, {0, 1, 2, 0, 5, 1, 0, -1, 1},  {0, 2, 1, 3, 6, 0, 0, 1, 1},
    {0, 3, 0, 2, 7, 0, 1, 1, -1},  {1, 4, 7, 5, 0, 1, 1, -1, -1}, {1, 5, 6, 4, 1, 1, 0, -1, 1},
    {1, 6, 5, 7, 2, 0, 0, 1, 1},   {1, 7, 4, 6, 3, 0, 1, 1, -1},
};

// The game's normal tables are values of its executable, which replace these when present; only
// a few rows are known. The rest are spread evenly over the sphere so that every normal index
// still lights plausibly, with the up vector and the axes among them exactly: a flat top or a
// straight side then lights the same at every facing.
Vector3 VoxelNormals1[16];
Vector3 VoxelNormals2[36];
Vector3 VoxelNormals3[64];
Vector3 VoxelNormals4[245];
// Type 0 has no table; Normal_Count answers 0 for it, and Render_Object picks a different group of
// draw functions.
Vector3 const* VoxelNormalTables[5] = {nullptr, VoxelNormals1, VoxelNormals2, VoxelNormals3, VoxelNormals4};
int VoxelNormalTableEntryCount[5] = {0, 16, 36, 64, 245};

namespace {

bool BuffersClearedOnce;
bool NormalsReported;

// Places the normals on a spiral. Equal steps in z cut the sphere into bands of equal area, and
// the golden angle between neighbours keeps them from lining up. The half step keeps both ends off
// the poles: for 16 entries z runs from 0.9375 to -0.9375.
void Spread_Normals(Vector3* table, int count) {
    float const golden = 2.3999632f;
    for (int k = 0; k < count; ++k) {
        float const z = 1.0f - 2.0f * (float(k) + 0.5f) / float(count);
        float const r = fastmath::sqrtf(1.0f - z * z);
        float const phi = golden * float(k);
        table[k] = Vector3(r * fastmath::cosf(phi), r * fastmath::sinf(phi), z);
    }
}

// Each axis, up first, replaces the spread normal nearest to it that is neither a known row nor
// an axis already placed.
void Place_Axes(Vector3* table, int count, std::initializer_list<int> known) {
    static Vector3 const axes[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    bool taken[256] = {};
    // Rows that will be overwritten with known values are blocked first; an axis placed there
    // would be lost.
    for (int k : known) taken[k] = true;
    for (Vector3 const& axis : axes) {
        int best = -1;
        // Lower than any dot product of two unit vectors, so the first free row is always
        // accepted.
        float best_dot = -2.0f;
        for (int k = 0; k < count; ++k) {
            float const d = table[k].X * axis.X + table[k].Y * axis.Y + table[k].Z * axis.Z;
            if (!taken[k] && d > best_dot) {
                best_dot = d;
                best = k;
            }
        }
        if (best < 0) return;
        table[best] = axis;
        taken[best] = true;
    }
}

// The constructor fills the tables during static initialisation, before main runs. The order
// matters: spreading writes all rows, the axes then replace some, and the known rows come last.
struct NormalsStart {
    NormalsStart() {
        Spread_Normals(VoxelNormals1, 16);
        Spread_Normals(VoxelNormals2, 36);
        Spread_Normals(VoxelNormals3, 64);
        Spread_Normals(VoxelNormals4, 245);
        // The rows listed here must be the ones assigned a fixed value below.
        Place_Axes(VoxelNormals1, 16, {0, 1, 4, 15});
        Place_Axes(VoxelNormals2, 36, {0});
        Place_Axes(VoxelNormals3, 64, {0});
        Place_Axes(VoxelNormals4, 245, {0, 1});
        VoxelNormals1[0] = Vector3(0.549463f, -0.000183f, -0.835518f);
        VoxelNormals1[1] = Vector3(0.0001f, 0.5494f, -0.8356f);
        VoxelNormals1[4] = Vector3(0.949f, 0.0003f, -0.3153f);
        VoxelNormals1[15] = Vector3(-0.0001f, -0.5524f, 0.8336f);
        VoxelNormals2[0] = Vector3(0.671214f, 0.198492f, -0.714194f);
        VoxelNormals3[0] = Vector3(0.456511f, -0.073968f, -0.886638f);
        VoxelNormals4[0] = Vector3(0.526578f, -0.359621f, -0.770317f);
        VoxelNormals4[1] = Vector3(0.150482f, 0.435984f, 0.887284f);
    }
} const NormalsStarted;

// The table of a normal type, and whether it is one of the computed ones.
int Normal_Count(int table) {
    // A count of 0 makes the callers' loops do nothing, so an unknown type or an empty slot is
    // never read.
    if (table < 0 || table > 4 || !VoxelNormalTables[table]) return 0;
    static Vector3 const* const computed[5] = {nullptr, VoxelNormals1, VoxelNormals2, VoxelNormals3,
                                               VoxelNormals4};
    // Compares addresses, so a table that has been replaced through VoxelNormalTables does not
    // bring up the message.
    if (!NormalsReported && table > 0 && VoxelNormalTables[table] == computed[table]) {
        NormalsReported = true;
        std::fprintf(stderr,
                     "graphics: voxel normal tables are computed; only their sample rows are known\n");
    }
    int const count = VoxelNormalTableEntryCount[table];
    // The callers use the count to index VoxelNormalTranslateTable, which has 256 entries.
    return count < 0 ? 0 : count > 256 ? 256 : count;
}

float Dot(Vector3 const& a, Vector3 const& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

// A light level as a shade table number inside the 128-table store.
unsigned char Level_Row(float level) {
    // Level 1.0 is row 16 and level 2.5 is row 40; from 7.9375 upwards the row stays at 127. The
    // negated test below also sends NaN to row 0.
    float const row = 16.0f * level;
    if (!(row > 0.0f)) return 0;
    if (row >= 127.0f) return 127;
    return static_cast<unsigned char>(int(row));
}

// Floats become 8.8 fixed point truncated toward zero through 64 bits, 0 when out of range.
unsigned short Fixed(float value, int add = 0) {
    // The value arrives already multiplied by 256: 1.5 pixels come in as 384 and give 0x0180, and
    // -0.5 comes in as -128 and gives 0xFF80, which a cast to short reads as -128 again. The range
    // test is needed because converting an oversized float to an integer is undefined.
    int64_t whole = 0;
    if (std::isfinite(value) && std::fabs(value) < 9.2e18f) whole = int64_t(value);
    return static_cast<unsigned short>(uint64_t(whole) + uint64_t(int64_t(add)));
}

// The limit is the largest float below 2^31. The negated comparison also turns NaN into 0.
int To_Int(float value) {
    if (!(std::fabs(value) < 2147483520.0f)) return 0;
    return int(value);
}

// The two tests are independent because the bounds start inverted, low at 10000 and high at
// -10000; the first value has to set both.
void Widen(float value, float& low, float& high) {
    if (value < low) low = value;
    if (value > high) high = value;
}

// The last row is included, so a height of 10 clears 11 rows. Nothing is checked here; callers
// test with Inside_Grid first.
void Clear_Rows(unsigned char* buffer, int x, int y, int width, int height) {
    for (int row = y; row <= y + height; ++row)
        std::memset(buffer + row * VOXEL_BUFFER_SIDE + x, 0, size_t(width));
}

// Whether a rectangle's rows y to y + height, `extra` bytes wider than its width, stay inside
// the grid.
bool Inside_Grid(int x, int y, int width, int height, int extra) {
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width + extra <= VOXEL_BUFFER_SIDE &&
           y + height < VOXEL_BUFFER_SIDE;
}

int Render_Into(VoxelRenderStruct** list, TRect<int>& rect, int& dx, int& dy) {
    // With nothing recorded the bounds are still inverted and have no meaningful size, so an empty
    // rectangle is answered and LastRenderRect is kept.
    if (VoxelRenderDataCount == 0 && VoxelShadowRenderDataCount == 0) {
        rect = TRect<int>(0, 0, 0, 0);
        dx = dy = 0;
        return 0;
    }
    // Shadows do not widen Z, so with shadows alone the Z bounds are still 10000 and -10000 and
    // the centre's Z is 0.
    Vector3 centre((MinVoxelBounds.X + MaxVoxelBounds.X) / 2.0f, (MinVoxelBounds.Y + MaxVoxelBounds.Y) / 2.0f,
                   (MinVoxelBounds.Z + MaxVoxelBounds.Z) / 2.0f);
    for (int i = 0; i < VoxelRenderDataCount; ++i) list[i] = &VoxelRenderData[i];
    // Sorts pointers by rising MaxZ and leaves the records in place. Larger Z is nearer the
    // viewer, so the list runs from far to near.
    for (int i = 0; i < VoxelRenderDataCount; ++i)
        for (int j = i + 1; j < VoxelRenderDataCount; ++j)
            if (list[j]->MaxZ < list[i]->MaxZ) {
                VoxelRenderStruct* swap = list[i];
                list[i] = list[j];
                list[j] = swap;
            }
    for (int i = 0; i < VoxelShadowRenderDataCount; ++i) {
        VoxelShadowRenderStruct& record = VoxelShadowRenderData[i];
        record.Library->Render_Shadow(record, centre);
    }
    // With a depth buffer the nearest object goes first, so that hidden pixels can fail the depth
    // test. Without one the farthest goes first and nearer objects paint over it.
    if (VoxelDrawSystem::EnableZBuffer) {
        for (int i = VoxelRenderDataCount - 1; i >= 0; --i) list[i]->Library->Render_Object(*list[i], centre);
    } else {
        for (int i = 0; i < VoxelRenderDataCount; ++i) list[i]->Library->Render_Object(*list[i], centre);
    }
    int const w = To_Int(MaxVoxelBounds.X - MinVoxelBounds.X);
    int const h = To_Int(MaxVoxelBounds.Y - MinVoxelBounds.Y);
    // Adds a margin of 4 pixels on each side around grid position 128, where the drawing is
    // centred. A box 40 wide and 20 high gives X 104, Y 114, width 48 and height 28.
    rect = TRect<int>(124 - w / 2, 124 - h / 2, w + 8, h + 8);
    LastRenderRect = rect;
    int const result = RB_Hd_Voxel_Passes(rect, centre, list);
    // Turns the rectangle's corner into an offset from the model's own origin: a centre at X 10
    // with a width of 48 gives 10 - 24 = -14.
    dx = To_Int(centre.X) - rect.Width / 2;
    dy = To_Int(centre.Y) - rect.Height / 2;
    return result;
}

} // namespace

// Must come before the Prep calls of a picture, since it empties both lists and inverts the
// bounds.
void VoxelDrawSystem::Reset() {
    VoxelRenderDataCount = 0;
    VoxelShadowRenderDataCount = 0;
    // The first call clears both buffers in full, whether or not depth is enabled.
    if (!BuffersClearedOnce) {
        BuffersClearedOnce = true;
        Clear_Buffer();
        Clear_Z_Buffer();
    } else {
        TRect<int> const r = LastRenderRect;
        // A rectangle that reaches outside the grid, as a large model can give, is handled by
        // clearing the whole buffer instead of rows.
        if (!Inside_Grid(r.X, r.Y, r.Width, r.Height, 1)) {
            Clear_Buffer();
            if (EnableZBuffer) Clear_Z_Buffer();
        } else {
            Clear_Rows(VoxelDrawBuffer, r.X, r.Y, r.Width + 1, r.Height);
            if (EnableZBuffer) Clear_Rows(VoxelDrawZBuffer, r.X, r.Y, r.Width + 1, r.Height);
        }
    }
    // Inverted on purpose, so that the first corner recorded replaces both ends.
    MinVoxelBounds = Vector3(10000.0f, 10000.0f, 10000.0f);
    MaxVoxelBounds = Vector3(-10000.0f, -10000.0f, -10000.0f);
}

// Turns the light into the model's own space with the inverse of the transform, so the normals can
// be used as stored instead of being rotated one by one. Without layer data the lookup table keeps
// its former contents.
void VoxelDrawSystem::Precalculate_Light(VoxelLibrary* library, int section, int frame,
                                         Matrix3D const& transform, Vector3 const& light) {
    VoxelLibrary::LayerInfoStruct const* info = library ? library->Get_Layer_Info(section, frame) : nullptr;
    if (!info) return;
    Vector3 const local = Matrix3D::Orthogonal_Inverse(transform).Rotate_Vector(light);
    Precalculate_Normal_Lookup(local, info->NormalTable);
}

// As the other overload, but with a highlight: the viewing direction, +Z, is brought back through
// the inverse of the view in the same way.
void VoxelDrawSystem::Precalculate_Light(VoxelLibrary* library, int section, int frame,
                                         Matrix3D const& transform, Matrix3D const& view,
                                         Vector3 const& light, float shininess) {
    VoxelLibrary::LayerInfoStruct const* info = library ? library->Get_Layer_Info(section, frame) : nullptr;
    if (!info) return;
    Vector3 const local = Matrix3D::Orthogonal_Inverse(transform).Rotate_Vector(light);
    Vector3 const eye = Matrix3D::Orthogonal_Inverse(view).Rotate_Vector(Vector3(0.0f, 0.0f, 1.0f));
    Precalculate_Normal_Lookup(local, eye, shininess, info->NormalTable);
}

void VoxelDrawSystem::Prep_For_Object(VoxelLibrary* library, int section, int frame,
                                      Matrix3D const& transform) {
    // Records beyond the limit are dropped without notice, so the model is drawn without that
    // section.
    if (VoxelRenderDataCount >= VOXEL_RECORDS || !library) return;
    VoxelLibrary::LayerInfoStruct const* info = library->Get_Layer_Info(section, frame);
    if (!info) return;
    VoxelRenderStruct& record = VoxelRenderData[VoxelRenderDataCount];
    record.Library = library;
    record.Section = section;
    record.Frame = frame;
    record.FarCorner = 0;
    record.MinX = record.MinY = record.MinZ = 10000.0f;
    record.MaxX = record.MaxY = record.MaxZ = -10000.0f;
    for (int k = 0; k < 8; ++k) {
        Vector3 const p = transform * info->Corners[k];
        // Y is negated because rows in the buffer count downwards.
        Vector3 const stored(p.X, -p.Y, p.Z);
        record.Corners[k] = stored;
        // Has to be tested before Widen lowers MinZ, or it could never be true. On a tie the lower
        // corner number stays.
        if (stored.Z < record.MinZ) record.FarCorner = k;
        Widen(stored.X, record.MinX, record.MaxX);
        Widen(stored.Y, record.MinY, record.MaxY);
        Widen(stored.Z, record.MinZ, record.MaxZ);
    }
    Widen(record.MinX, MinVoxelBounds.X, MaxVoxelBounds.X);
    Widen(record.MaxX, MinVoxelBounds.X, MaxVoxelBounds.X);
    Widen(record.MinY, MinVoxelBounds.Y, MaxVoxelBounds.Y);
    Widen(record.MaxY, MinVoxelBounds.Y, MaxVoxelBounds.Y);
    Widen(record.MinZ, MinVoxelBounds.Z, MaxVoxelBounds.Z);
    Widen(record.MaxZ, MinVoxelBounds.Z, MaxVoxelBounds.Z);
    // Counted only when the record is complete.
    ++VoxelRenderDataCount;
}

void VoxelDrawSystem::Prep_For_Shadow(VoxelLibrary* library, int section, int frame, Matrix3D const& view,
                                      Matrix3D const& transform, Vector3 const& offset, Surface* target,
                                      int x, int y) {
    if (VoxelShadowRenderDataCount >= VOXEL_RECORDS || !library) return;
    VoxelLibrary::LayerInfoStruct const* info = library->Get_Layer_Info(section, frame);
    if (!info) return;
    VoxelShadowRenderStruct& record = VoxelShadowRenderData[VoxelShadowRenderDataCount];
    record.Library = library;
    record.Section = section;
    record.Frame = frame;
    record.Target = target;
    record.X = x;
    record.Y = y;
    // Four corners are enough, because the box is flattened and only one face of it is drawn.
    for (int k = 0; k < 4; ++k) {
        Vector3 q = transform * info->Corners[k];
        // The model's transform is applied first, then the point is dropped onto the plane Z = 0,
        // and only then is the view applied. Flattening after the view would drop it onto the
        // screen plane instead of the ground.
        q.Z = 0.0f;
        Vector3 const p = view * q;
        record.Corners[k] = Vector3(p.X + offset.X, -(p.Y + offset.Y), p.Z + offset.Z);
        // Depth is left out, so the centre's Z depends on the objects alone.
        Widen(record.Corners[k].X, MinVoxelBounds.X, MaxVoxelBounds.X);
        Widen(record.Corners[k].Y, MinVoxelBounds.Y, MaxVoxelBounds.Y);
    }
    ++VoxelShadowRenderDataCount;
}

// Draws the recorded picture and gives back its rectangle and offset. Render_Shadow moves the
// shadow records while drawing, so a second picture needs a new Reset and new records; further
// passes over the same ones go through RB_Hd_Voxel_Replay.
int VoxelDrawSystem::Render(TRect<int>& rect, int& dx, int& dy) {
    static VoxelRenderStruct* list[VOXEL_RECORDS];
    return Render_Into(list, rect, dx, dy);
}

VoxelDrawSystem::RenderResult VoxelDrawSystem::Render() {
    static VoxelRenderStruct* list[VOXEL_RECORDS];
    RenderResult result{};
    Render_Into(list, result.Rect, result.Offset.X, result.Offset.Y);
    return result;
}

// Draws the same records again with the centre and the sorted list that Render_Into settled on, so
// the list must already be filled. RB_Hd_Voxel_Dx and RB_Hd_Voxel_Dy shift such a pass.
void RB_Hd_Voxel_Replay(Vector3& centre, VoxelRenderStruct** list) {
    for (int i = 0; i < VoxelShadowRenderDataCount; ++i) {
        VoxelShadowRenderStruct& record = VoxelShadowRenderData[i];
        // Render_Shadow adds the centre to the record's position. Without putting it back, a
        // centre of 12 would move a shadow at 100 to 112 in one pass and to 124 in the next.
        int const x = record.X, y = record.Y;
        record.Library->Render_Shadow(record, centre);
        record.X = x;
        record.Y = y;
    }
    if (VoxelDrawSystem::EnableZBuffer) {
        for (int i = VoxelRenderDataCount - 1; i >= 0; --i) list[i]->Library->Render_Object(*list[i], centre);
    } else {
        for (int i = 0; i < VoxelRenderDataCount; ++i) list[i]->Library->Render_Object(*list[i], centre);
    }
}

// The HD vehicles bring the passes; without them nothing more is drawn.
__attribute__((weak)) int RB_Hd_Voxel_Passes(TRect<int> const&, Vector3&, VoxelRenderStruct**) {
    // The weak definition gives way at link time to an ordinary one of the same name.
    return 0;
}

// Turns a record's projected box into fixed-point start and step values and passes them to one of
// the draw functions. The projection is linear, so the three edges from the far corner, divided by
// the voxel counts, place all voxels by addition alone.
void VoxelLibrary::Render_Object(VoxelRenderStruct& record, Vector3& centre) {
    LayerInfoStruct const* info = Get_Layer_Info(record.Section, record.Frame);
    // The sizes are divisors below, so an empty layer has to leave here.
    if (!info || !info->SpanStart || !info->SizeX || !info->SizeY || !info->SizeZ) return;
    VoxelRenderOrientation const& o = VoxelRenderOrientations[record.FarCorner & 7];
    Vector3 const& origin = record.Corners[o.Origin];
    Vector3 const x_step = (record.Corners[o.XEnd] - origin) / float(info->SizeX);
    Vector3 const y_step = (record.Corners[o.YEnd] - origin) / float(info->SizeY);
    Vector3 const z_step = (record.Corners[o.ZEnd] - origin) / float(info->SizeZ);
    bool const depth = VoxelDrawSystem::EnableZBuffer != 0;

    VoxelFuncArgumentStruct a;
    a.SpanStart = info->SpanStart;
    a.SpanEnd = info->SpanEnd;
    a.SpanData = info->SpanData;
    // Shifts the picture's centre to 128: an origin at 20 with the centre at 10 gives 138 * 256 =
    // 35328.
    a.StartX = Fixed((origin.X + 128.0f - centre.X) * 256.0f, RB_Hd_Voxel_Dx);
    a.StartY = Fixed((origin.Y + 128.0f - centre.Y) * 256.0f, RB_Hd_Voxel_Dy);
    a.StartZ = Fixed((origin.Z + 128.0f - centre.Z) * 256.0f);
    a.XStepX = short(Fixed(x_step.X * 256.0f));
    a.XStepY = short(Fixed(x_step.Y * 256.0f));
    // Without a depth buffer the Z steps are zero, so Z stays at its start value.
    a.XStepZ = depth ? short(Fixed(x_step.Z * 256.0f)) : short(0);
    a.YStepX = short(Fixed(y_step.X * 256.0f));
    a.YStepY = short(Fixed(y_step.Y * 256.0f));
    a.YStepZ = depth ? short(Fixed(y_step.Z * 256.0f)) : short(0);
    a.ZStepX = short(Fixed(z_step.X * 256.0f));
    a.ZStepY = short(Fixed(z_step.Y * 256.0f));
    a.ZStepZ = depth ? short(Fixed(z_step.Z * 256.0f)) : short(0);
    a.SizeX = info->SizeX;
    a.SizeY = info->SizeY;
    a.SizeZ = info->SizeZ;
    // Columns are numbered along X first, then Y. For a 10 by 8 layer with LastX and LastY both 1
    // the walk starts at 9 + 10 * 7 = 79, the last column, and the matching steps of -1 and -10
    // lead back to column 0.
    a.Column = (info->SizeX - 1) * o.LastX + info->SizeX * (info->SizeY - 1) * o.LastY;
    a.ColumnStepX = o.XStep;
    a.ColumnStepY = info->SizeX * o.YSign;
    // Four independent choices form the index: 1 for reversed spans, 2 for depth, 4 for lighting
    // and 8 for no normal table. Reversed, with depth, lighting and a normal table, gives 7. The
    // order of VoxelDrawFunctions must follow these bits.
    int const index = o.Reverse | (depth ? 2 : 0) | (VoxelDrawSystem::EnableLighting ? 4 : 0) |
                      (info->NormalTable == 0 ? 8 : 0);
    VoxelDrawFunctions[index](&a);
}

// Draws the flattened box onto the record's target. The position is moved by the centre before the
// test for layer data, so it changes even when nothing is drawn.
void VoxelLibrary::Render_Shadow(VoxelShadowRenderStruct& record, Vector3& centre) {
    LayerInfoStruct const* info = Get_Layer_Info(record.Section, record.Frame);
#if TV2_EDITION_QM
    // Truncates after adding: -5 with a centre of 2.5 gives -2, where the other edition's order
    // gives -3.
    record.X = To_Int(float(record.X) + centre.X);
    record.Y = To_Int(float(record.Y) + centre.Y);
#else
    record.X += To_Int(centre.X);
    record.Y += To_Int(centre.Y);
#endif
    if (!info || !info->SpanEnd || !info->SizeX || !info->SizeY) return;
    // Corner 2 is where column 0 lies, as its row in VoxelRenderOrientations also has it, so the
    // columns are walked forwards from there. A flat shadow needs no order from far to near.
    Vector3 const& origin = record.Corners[2];
    Vector3 const x_step = (record.Corners[1] - origin) / float(info->SizeX);
    Vector3 const y_step = (record.Corners[3] - origin) / float(info->SizeY);
    VoxelFuncArgumentStruct a{};
    a.SpanEnd = info->SpanEnd;
    a.SpanData = info->SpanData;
    a.StartX = Fixed((origin.X + 128.0f - centre.X) * 256.0f, RB_Hd_Voxel_Dx);
    a.StartY = Fixed((origin.Y + 128.0f - centre.Y) * 256.0f, RB_Hd_Voxel_Dy);
    a.XStepX = short(Fixed(x_step.X * 256.0f));
    a.XStepY = short(Fixed(x_step.Y * 256.0f));
    a.YStepX = short(Fixed(y_step.X * 256.0f));
    a.YStepY = short(Fixed(y_step.Y * 256.0f));
    a.SizeX = info->SizeX;
    a.SizeY = info->SizeY;
    // One layer stands for the whole height, since all voxels of a column fall on the same spot.
    a.SizeZ = 1;
    a.Column = 0;
    a.ColumnStepX = 1;
    a.ColumnStepY = info->SizeX;
    Draw_Shadow(&a, record.Target, record.X, record.Y);
}

void VoxelDrawSystem::Clear_Buffer() {
    std::memset(VoxelDrawBuffer, 0, sizeof VoxelDrawBuffer);
}

void VoxelDrawSystem::Clear_Z_Buffer() {
    std::memset(VoxelDrawZBuffer, 0, sizeof VoxelDrawZBuffer);
}

// A rectangle that does not fit the grid clears the whole buffer. Otherwise the row at y + height
// is cleared too.
void VoxelDrawSystem::Clear_Buffer(int x, int y, int width, int height) {
    if (!Inside_Grid(x, y, width, height, 0)) {
        Clear_Buffer();
        return;
    }
    Clear_Rows(VoxelDrawBuffer, x, y, width, height);
}

// Clears one byte more per row than the overload with four numbers, the same area that Reset
// clears.
void VoxelDrawSystem::Clear_Buffer(SurfaceRegion& region) {
    TRect<int> const& r = region.Rect;
    if (!Inside_Grid(r.X, r.Y, r.Width, r.Height, 1)) {
        Clear_Buffer();
        return;
    }
    Clear_Rows(VoxelDrawBuffer, r.X, r.Y, r.Width + 1, r.Height);
}

void VoxelDrawSystem::Clear_Z_Buffer(int x, int y, int width, int height) {
    if (!Inside_Grid(x, y, width, height, 0)) {
        Clear_Z_Buffer();
        return;
    }
    Clear_Rows(VoxelDrawZBuffer, x, y, width, height);
}

void VoxelDrawSystem::Clear_Z_Buffer(SurfaceRegion& region) {
    TRect<int> const& r = region.Rect;
    if (!Inside_Grid(r.X, r.Y, r.Width, r.Height, 1)) {
        Clear_Z_Buffer();
        return;
    }
    Clear_Rows(VoxelDrawZBuffer, r.X, r.Y, r.Width + 1, r.Height);
}

BSurface& VoxelDrawSystem::Get_Surface() {
    return VoxelSurface;
}

unsigned char* VoxelDrawSystem::Get_Surface_Buffer() {
    return VoxelDrawBuffer;
}

void VoxelDrawSystem::Init_256_Array() {
    for (int i = 0; i < 256; ++i) Voxel256Array[i] = static_cast<unsigned char>(i);
}

// Packs the voxel colours for a 16-bit display: the right shift drops low bits and the left shift
// moves the rest into place. Red with shifts 3 and 11 turns 255 into 31 and then 63488. It reads
// VoxelRGBColors, so it has to run again when those change.
void VoxelDrawSystem::Convert_Voxel_Colors(int red_right, int red_left, int green_right, int green_left,
                                           int blue_right, int blue_left) {
    auto shift = [](unsigned value, int right, int left) {
        // Shifting a 32-bit value by 32 or more, or by a negative amount, is undefined; such a
        // channel becomes 0.
        if (right < 0 || right > 31 || left < 0 || left > 31) return 0u;
        return (value >> right) << left;
    };
    for (int i = 0; i < 256; ++i) {
        RGBStruct const& c = VoxelRGBColors[i];
        Voxel16BitColors[i] = static_cast<unsigned short>(shift(c.Red, red_right, red_left) |
                                                          shift(c.Green, green_right, green_left) |
                                                          shift(c.Blue, blue_right, blue_left));
    }
}

int VoxelDrawSystem::Load_VPL_File(FileClass& file) {
    VoxelPaletteLibrary library(VoxelRGBColors, VoxelPaletteTranslateTable);
    int const result = library.Read_File(file);
    // Any result but 0 is passed on, and the four VPL values keep what they held.
    if (result != 0) return result;
    VPLRemapStart = library.RemapStart;
    VPLRemapEnd = library.RemapEnd;
    VPLLUTCount = library.RowCount;
    VPLUnused = library.Unused;
    return result;
}

void Init_Normal_Lookup() {
    // Row 16 is what Level_Row gives for level 1.0.
    std::memset(VoxelNormalTranslateTable, 16, sizeof VoxelNormalTranslateTable);
}

// Diffuse light only. The light's length scales the result, and normals facing away get row 0.
// Entries beyond the table's count keep their earlier values, apart from the last three.
void Precalculate_Normal_Lookup(Vector3 const& light, int table) {
    int const count = Normal_Count(table);
    for (int n = 0; n < count; ++n) {
        float const level = Dot(VoxelNormalTables[table][n], light);
        VoxelNormalTranslateTable[n] = level < 0.0f ? 0 : Level_Row(level);
    }
    // Set after the loop so that a table long enough to reach these indices cannot change them.
    // 255 is the index Find_Closest_Normal gives when there is no usable direction.
    VoxelNormalTranslateTable[253] = VoxelNormalTranslateTable[254] = VoxelNormalTranslateTable[255] = 16;
}

// Adds a highlight to the diffuse light, measured against the direction halfway between light and
// viewer.
void Precalculate_Normal_Lookup(Vector3 const& light, Vector3 const& view, float shininess, int table) {
    Vector3 half = light + view;
    float const length = fastmath::sqrtf(Dot(half, half));
    // Light and view cancel out when they are opposite; half then stays zero and is not divided by
    // its length.
    if (length != 0.0f) half = half / length;
    int const count = Normal_Count(table);
    for (int n = 0; n < count; ++n) {
        Vector3 const& normal = VoxelNormalTables[table][n];
        float diffuse = Dot(normal, light);
        if (diffuse < 0.0f) diffuse = 0.0f;
        float const s = Dot(normal, half);
        float const denominator = s + shininess * (1.0f - s);
        float shine = denominator == 0.0f ? 0.0f : s / denominator;
        // Drops negative values, and NaN as well because the test is negated.
        if (!(shine > 0.0f)) shine = 0.0f;
        VoxelNormalTranslateTable[n] = Level_Row(diffuse + shine);
    }
    VoxelNormalTranslateTable[253] = VoxelNormalTranslateTable[254] = VoxelNormalTranslateTable[255] = 16;
}

int Find_Closest_Normal(Vector3 const& direction, int table) {
    // Too short to point anywhere reliably; index 255 has a fixed, neutral shade row.
    if (fastmath::sqrtf(Dot(direction, direction)) < 0.2f) return 255;
    int const count = Normal_Count(table);
    int best = 0;
    // Only a positive dot product can win, so index 0 is the answer when no normal faces the
    // direction or the table is empty. The direction need not be a unit vector, since its length
    // scales all the products alike.
    float best_dot = 0.0f;
    for (int n = 0; n < count; ++n) {
        float const d = Dot(VoxelNormalTables[table][n], direction);
        if (d > best_dot) {
            best_dot = d;
            best = n;
        }
    }
    return best;
}
