// The voxel renderer against a scalar model of its rules: the model places every voxel of the
// fixture's grid by closed-form 8.8 arithmetic (no span parsing, no incremental stepping), and
// the golden images are accepted only where the two agree byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/ramfile.h"
#include <SDL.h>

#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/staticbuffer.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "tests/engine/graphics/graphics_test.h"
#include "tests/fixtures/voxel_files.h"

namespace {

using fixtures::VoxelSection;

// ---- the scalar model ----

struct ModelCorner {
    // Screen axes: y is the negated result of the matrix, so it grows downwards like the buffer
    // rows, and a larger z is nearer to the viewer.
    float x, y, z;
};

// The grid is borrowed, so the VoxelSection must outlive the scene. The value of far is an index
// into corners and also picks the row of Walks.
struct ModelSection {
    const VoxelSection* grid;
    Matrix3D m;
    ModelCorner corners[8];
    float lo[3], hi[3];
    int far;
};

// Just the four corners of the bottom face, in the order of the first four box corners of a
// section.
struct ModelShadow {
    const VoxelSection* grid;
    ModelCorner corners[4];
};

// Add every section and shadow first, then call Model_Render once: the picture is centred on the
// bounds of everything added, so a late addition would shift what is already there.
struct ModelScene {
    bool depth = false, light = false;
    std::vector<ModelShadow> shadows;
    // Borrowed as well. It must point to 256 rows before rendering when light is on and a section
    // has normals.
    const unsigned char* normal_rows = nullptr; // light row of each normal index
    std::vector<ModelSection> sections;
    // One byte more than the grid, because a two-pixel splat at the last pixel also writes the
    // byte after it.
    std::vector<uint8_t> colour = std::vector<uint8_t>(VOXEL_BUFFER_SIZE + 1, 0);
    std::vector<uint8_t> zbuf = std::vector<uint8_t>(VOXEL_BUFFER_SIZE + 1, 0);
    // The bounds start inside out, so the first corner added replaces them. The engine's own
    // bounds have the same start values after Reset.
    float lo[3] = {10000, 10000, 10000}, hi[3] = {-10000, -10000, -10000};
};

// The walk of each far corner: reverse, origin, x end, y end, z end, last x, last y.
const int Walks[8][7] = {{0, 0, 3, 1, 4, 1, 1}, {0, 1, 2, 0, 5, 1, 0}, {0, 2, 1, 3, 6, 0, 0},
                         {0, 3, 0, 2, 7, 0, 1}, {1, 4, 7, 5, 0, 1, 1}, {1, 5, 6, 4, 1, 1, 0},
                         {1, 6, 5, 7, 2, 0, 0}, {1, 7, 4, 6, 3, 0, 1}};

// Corners 0 to 3 are the bottom face and corner k + 4 lies above corner k. Each is turned by the
// matrix and widens the bounds of the section, then of the scene. For an 8 x 8 x 8 cube and the
// identity, corner 0 becomes (4, -4, -4).
void Model_Add(ModelScene& scene, const VoxelSection& grid, const Matrix3D& m) {
    ModelSection s{&grid, m, {}, {10000, 10000, 10000}, {-10000, -10000, -10000}, 0};
    const float hx = grid.size_x / 2.0f, hy = grid.size_y / 2.0f, hz = grid.size_z / 2.0f;
    const float box[8][3] = {{hx, hy, -hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, hy, -hz},
                             {hx, hy, hz},  {hx, -hy, hz},  {-hx, -hy, hz},  {-hx, hy, hz}};
    // The comparison below is strict, so equal depths keep the lowest corner index, and a section
    // with every corner at 10000 or beyond keeps the 0 that far was given at the start.
    float least = 10000;
    for (int k = 0; k < 8; ++k) {
        float p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = m.Row[r][0] * box[k][0] + m.Row[r][1] * box[k][1] + m.Row[r][2] * box[k][2] + m.Row[r][3];
        s.corners[k] = {p[0], -p[1], p[2]};
        if (p[2] < least) {
            least = p[2];
            s.far = k;
        }
        // The bounds are taken from the y already negated; using p[1] itself would mirror the
        // centre and shift the picture vertically.
        const float q[3] = {p[0], -p[1], p[2]};
        for (int a = 0; a < 3; ++a) {
            s.lo[a] = std::fmin(s.lo[a], q[a]);
            s.hi[a] = std::fmax(s.hi[a], q[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        scene.lo[a] = std::fmin(scene.lo[a], s.lo[a]);
        scene.hi[a] = std::fmax(scene.hi[a], s.hi[a]);
    }
    scene.sections.push_back(s);
}

// An 8.8 value in 16 bits. A step of -0.5 pixel is -128, stored as 65408, and adding that modulo
// 65536 moves back half a pixel. The detour through int64_t matters, since converting a negative
// float straight to an unsigned type is undefined.
uint16_t Fix(float v) {
    return uint16_t(int64_t(v));
}

// The bottom face dropped onto the ground, seen through `view`, moved by `offset`.
void Model_Add_Shadow(ModelScene& scene, const VoxelSection& grid, const Matrix3D& model,
                      const Matrix3D& view, const Vector3& offset) {
    ModelShadow s{&grid, {}};
    const float hx = grid.size_x / 2.0f, hy = grid.size_y / 2.0f, hz = grid.size_z / 2.0f;
    const float box[4][3] = {{hx, hy, -hz}, {hx, -hy, -hz}, {-hx, -hy, -hz}, {-hx, hy, -hz}};
    for (int k = 0; k < 4; ++k) {
        float q[3], p[3];
        for (int r = 0; r < 3; ++r)
            q[r] = model.Row[r][0] * box[k][0] + model.Row[r][1] * box[k][1] + model.Row[r][2] * box[k][2] +
                   model.Row[r][3];
        // The height is dropped between the two matrices: after the model has been placed and
        // before the view tilts the ground. In any other order the shadow would not lie flat.
        q[2] = 0;
        for (int r = 0; r < 3; ++r)
            p[r] = view.Row[r][0] * q[0] + view.Row[r][1] * q[1] + view.Row[r][2] * q[2] + view.Row[r][3];
        // The offset is added before y is negated, so a positive offset.Y moves the shadow up the
        // screen.
        s.corners[k] = {p[0] + offset.X, -(p[1] + offset.Y), p[2] + offset.Z};
        // Shadows widen the bounds in x and y but not in z; Model_Shadow uses no depth.
        scene.lo[0] = std::fmin(scene.lo[0], s.corners[k].x);
        scene.hi[0] = std::fmax(scene.hi[0], s.corners[k].x);
        scene.lo[1] = std::fmin(scene.lo[1], s.corners[k].y);
        scene.hi[1] = std::fmax(scene.hi[1], s.corners[k].y);
    }
    scene.shadows.push_back(s);
}

// The origin is corner 2, the low end of both x and y; corner 1 is the far end along x and corner
// 3 the far end along y. Each column that holds a voxel sets two pixels to 1.
void Model_Shadow(ModelScene& scene, const ModelShadow& s, const float centre[3]) {
    const VoxelSection& g = *s.grid;
    const ModelCorner o = s.corners[2], a = s.corners[1], b = s.corners[3];
    // Adding 128 less the centre puts the middle of the scene at pixel 128, and the factor 256
    // leaves eight fraction bits.
    const uint16_t sx = Fix((o.x + 128.0f - centre[0]) * 256.0f),
                   sy = Fix((o.y + 128.0f - centre[1]) * 256.0f);
    // The length of an edge divided by its number of voxels gives the step for one voxel. It is
    // truncated once, and the position below multiplies it, which modulo 65536 equals adding it
    // again and again.
    const uint16_t ax = Fix((a.x - o.x) / float(g.size_x) * 256.0f),
                   ay = Fix((a.y - o.y) / float(g.size_x) * 256.0f);
    const uint16_t bx = Fix((b.x - o.x) / float(g.size_y) * 256.0f),
                   by = Fix((b.y - o.y) / float(g.size_y) * 256.0f);
    for (int y = 0; y < g.size_y; ++y)
        for (int x = 0; x < g.size_x; ++x) {
            // A negative cell is empty, and a column with nothing but empty cells casts no shadow.
            bool any = false;
            for (int z = 0; z < g.size_z; ++z) any = any || g.at(x, y, z) >= 0;
            if (!any) continue;
            const uint16_t px = uint16_t(sx + x * ax + y * bx), py = uint16_t(sy + x * ay + y * by);
            // The high bytes are the whole pixels, row from y and column from x, so the wrap at 16
            // bits keeps the index inside the 256 x 256 grid. The second pixel written may be the
            // first of the next row.
            const size_t i = size_t((py >> 8) * 256 + (px >> 8));
            scene.colour[i] = scene.colour[i + 1] = 1;
        }
}

// A cell packs the colour in its low byte and the normal index above it: 70 | (3 << 8) is colour
// 70 with normal 3. Callers skip negative cells, which would give a false index here.
void Model_Plot(ModelScene& scene, const VoxelSection& grid, uint16_t x, uint16_t y, uint16_t d, int cell) {
    const int i = (y >> 8) * 256 + (x >> 8);
    int c = cell & 0xFF;
    const bool normals = grid.normal_type != 0;
    // The normal picks a shade row and the colour an entry in it. A section without normals keeps
    // its plain colour even when light is on.
    if (scene.light && normals) c = VoxelPaletteTranslateTable[scene.normal_rows[cell >> 8] * 256 + c];
    if (scene.depth) {
        // A strictly greater depth byte wins, so of two equal ones the first drawn stays, and a
        // depth byte of 0 never passes against a cleared buffer. The left pixel alone is tested,
        // yet both are written.
        if (scene.zbuf[size_t(i)] < (d >> 8)) {
            scene.colour[size_t(i)] = scene.colour[size_t(i) + 1] = uint8_t(c);
            scene.zbuf[size_t(i)] = scene.zbuf[size_t(i) + 1] = uint8_t(d >> 8);
        }
    } else if (!normals) {
        // The neighbour is the odd column of the pair: column 124 fills 124 and 125, while column
        // 125 fills only itself.
        scene.colour[size_t(i)] = scene.colour[size_t(i | 1)] = uint8_t(c);
    } else if (scene.light) {
        // Here the second pixel is simply the next one, so column 125 fills 125 and 126.
        scene.colour[size_t(i)] = scene.colour[size_t(i) + 1] = uint8_t(c);
    } else {
        scene.colour[size_t(i)] = uint8_t(c);
    }
}

// The walk starts at the farthest corner and moves towards the other end of each axis, so without
// a depth buffer nearer voxels overwrite farther ones. For far corner 6 it starts at corner 6 and
// heads for corner 5 along x, 7 along y and 2 along z, which is from the top down.
void Model_Section(ModelScene& scene, const ModelSection& s, const float centre[3]) {
    const VoxelSection& g = *s.grid;
    const int* w = Walks[s.far];
    const ModelCorner o = s.corners[w[1]], a = s.corners[w[2]], b = s.corners[w[3]], c = s.corners[w[4]];
    // All sizes must be non-zero. An edge of 6 pixels over 12 voxels gives a step of 128, half a
    // pixel.
    auto step = [](float to, float from, int n) { return Fix((to - from) / float(n) * 256.0f); };
    // Depth is centred like x and y, so a depth byte of 128 is the middle of the scene.
    const uint16_t sx = Fix((o.x + 128.0f - centre[0]) * 256.0f),
                   sy = Fix((o.y + 128.0f - centre[1]) * 256.0f),
                   sd = Fix((o.z + 128.0f - centre[2]) * 256.0f);
    // Without the depth buffer the depth steps stay 0, and Model_Plot does not read the depth
    // then.
    const uint16_t ax = step(a.x, o.x, g.size_x), ay = step(a.y, o.y, g.size_x),
                   ad = scene.depth ? step(a.z, o.z, g.size_x) : 0;
    const uint16_t bx = step(b.x, o.x, g.size_y), by = step(b.y, o.y, g.size_y),
                   bd = scene.depth ? step(b.z, o.z, g.size_y) : 0;
    const uint16_t cx = step(c.x, o.x, g.size_z), cy = step(c.y, o.y, g.size_z),
                   cd = scene.depth ? step(c.z, o.z, g.size_z) : 0;
    for (int wy = 0; wy < g.size_y; ++wy)
        for (int wx = 0; wx < g.size_x; ++wx) {
            // When the walk runs from the high end of an axis the grid index is mirrored: with 8
            // voxels, step 0 reads index 7. The screen position still counts steps from the origin
            // corner.
            const int gx = w[5] ? g.size_x - 1 - wx : wx, gy = w[6] ? g.size_y - 1 - wy : wy;
            for (int n = 0; n < g.size_z; ++n) {
                const int z = w[0] ? g.size_z - 1 - n : n;
                const int cell = g.at(gx, gy, z);
                if (cell < 0) continue;
                // In both directions this comes back to n, the distance from the origin corner.
                // With 5 layers reversed, n = 1 reads z = 3 and k is 1 again.
                const int k = w[0] ? g.size_z - 1 - z : z;
                Model_Plot(scene, g, uint16_t(sx + wx * ax + wy * bx + k * cx),
                           uint16_t(sy + wx * ay + wy * by + k * cy),
                           uint16_t(sd + wx * ad + wy * bd + k * cd), cell);
            }
        }
}

// The centre is fixed before anything is drawn, so shadows and bodies share one placement. Shadows
// go first and leave the depth buffer alone, so bodies cover them in either mode.
void Model_Render(ModelScene& scene) {
    const float centre[3] = {(scene.lo[0] + scene.hi[0]) / 2.0f, (scene.lo[1] + scene.hi[1]) / 2.0f,
                             (scene.lo[2] + scene.hi[2]) / 2.0f};
    for (const ModelShadow& s : scene.shadows) Model_Shadow(scene, s, centre);
    // These pointers stay valid because no section is added from here on.
    std::vector<const ModelSection*> order;
    for (const ModelSection& s : scene.sections) order.push_back(&s);
    // Farthest first without the depth buffer, nearest first with it.
    std::stable_sort(order.begin(), order.end(), [&](const ModelSection* p, const ModelSection* q) {
        // Sections are compared by their nearest corner, the largest z. The sort is stable, so
        // equal ones are drawn in the order they were added.
        return scene.depth ? p->hi[2] > q->hi[2] : p->hi[2] < q->hi[2];
    });
    for (const ModelSection* s : order) Model_Section(scene, *s, centre);
}

// The light rows of one section's normals, worked out from the light turned into its axes.
std::vector<unsigned char> Model_Light_Rows(const Matrix3D& m, const Vector3& light, int type) {
    // Starting from 16 means that normal indices beyond the type's table keep the middle shade.
    std::vector<unsigned char> rows(256, 16);
    // Multiplying by the columns applies the transpose, which for a rotation is the inverse.
    // Turning one light into the model's axes replaces turning every normal; the translation in
    // the fourth column plays no part.
    const Vector3 l(m.Row[0][0] * light.X + m.Row[1][0] * light.Y + m.Row[2][0] * light.Z,
                    m.Row[0][1] * light.X + m.Row[1][1] * light.Y + m.Row[2][1] * light.Z,
                    m.Row[0][2] * light.X + m.Row[1][2] * light.Y + m.Row[2][2] * light.Z);
    for (int n = 0; n < VoxelNormalTableEntryCount[type]; ++n) {
        const Vector3& v = VoxelNormalTables[type][n];
        const float dot = v.X * l.X + v.Y * l.Y + v.Z * l.Z;
        // A normal turned away gets 0; otherwise 16 times the cosine is truncated, so 0.8 gives
        // 12. The limit of 127 is the last of the 128 shade rows.
        rows[size_t(n)] = dot < 0 ? 0 : uint8_t(std::fmin(int(16.0f * dot), 127));
    }
    // Set after the loop, so the three reserved indices end at 16 whatever was written before.
    rows[253] = rows[254] = rows[255] = 16;
    return rows;
}

// ---- the engine side ----

struct Loaded {
    // The order of these members matters: file is built over the memory of bytes and lib is read
    // from file, and members are constructed in the order of declaration.
    std::vector<uint8_t> bytes;
    RAMFileClass file;
    VoxelLibrary lib;
    explicit Loaded(const fixtures::VoxelModel& model)
        : bytes(fixtures::vxl_file(model)), file(bytes.data(), int(bytes.size())), lib(file, 0) {}
};

fixtures::VoxelModel One(const VoxelSection& s) {
    fixtures::VoxelModel model;
    model.sections.push_back(s);
    return model;
}

// A copy, so the picture survives the next render. It includes the spare byte at the end to match
// the size of the model's buffer.
std::vector<uint8_t> Engine_Colour() {
    return std::vector<uint8_t>(VoxelDrawBuffer, VoxelDrawBuffer + VOXEL_BUFFER_SIZE + 1);
}

std::vector<uint8_t> Engine_Depth() {
    return std::vector<uint8_t>(VoxelDrawZBuffer, VoxelDrawZBuffer + VOXEL_BUFFER_SIZE + 1);
}

// A clean slate for every test: both buffers cleared, the switches off.
class VoxelRender : public ::testing::Test {
protected:
    // The engine's switches, buffers and tables are static and shared by all tests, so each test
    // sets them up again instead of relying on what ran before it.
    void SetUp() override {
        Set_Voxel_Light_Angle(DefaultLightAngle);
        Init_Voxel_Matrices();
        VoxelDrawSystem::EnableZBuffer = 0;
        VoxelDrawSystem::EnableLighting = 0;
        // Reset clears just the rectangle last rendered; the two whole-buffer clears after it
        // remove what earlier tests wrote elsewhere.
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Clear_Z_Buffer();
        // Tests that draw lit without Precalculate_Light expect shade 16 from this state. In the
        // table filled below, the | 1 keeps every entry non-zero, so a lit pixel can be told from
        // a cleared one.
        Init_Normal_Lookup();
        // Shade table r, colour c: a value that tells both apart.
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 256; ++c) VoxelPaletteTranslateTable[r * 256 + c] = uint8_t((c + 11 * r) | 1);
    }
};

Matrix3D Identity() {
    Matrix3D m;
    m.Make_Identity();
    return m;
}

TEST_F(VoxelRender, CubeLandsOnTheCentreWithItsRectangle) {
    VoxelSection cube(8, 8, 8, 1);
    // The top layer uses colours 132 to 195 and the lower layers 32 to 95, so a pixel that shows a
    // lower layer cannot pass for the right one. The normal index is 0 throughout.
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) cube.at(x, y, z) = 32 + x + 8 * y + (z == 7 ? 100 : 0);
    Loaded model(One(cube));
    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, Identity());
    EXPECT_EQ(VoxelRenderData[0].FarCorner, 0);
    TRect<int> rect;
    int dx = 0, dy = 0;
    EXPECT_EQ(VoxelDrawSystem::Render(rect, dx, dy), 0);
    // The cube spans 124 to 132 on both axes, and the rectangle takes four pixels more on each
    // side. The offset is the rectangle's corner relative to the centre, 120 - 128 = -8.
    EXPECT_EQ(rect, TRect<int>(120, 120, 16, 16));
    EXPECT_EQ(LastRenderRect, rect);
    EXPECT_EQ(dx, -8);
    EXPECT_EQ(dy, -8);
    // Seen from above: column (x, y) at pixel (125 + x, 131 - y), its top voxel last, one pixel wide.
    std::vector<uint8_t> expected(VOXEL_BUFFER_SIZE + 1, 0);
    // The walk starts at corner 0, which lands on (132, 124) and belongs to voxel x = 7, y = 7:
    // 125 + 7 and 131 - 7. One step is one whole pixel here, so there is no rounding.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) expected[size_t((131 - y) * 256 + 125 + x)] = uint8_t(132 + x + 8 * y);
    EXPECT_EQ(Engine_Colour(), expected);

    // With light, two pixels each; the walk runs right to left, so each column keeps its right-hand
    // pixel and the leftmost column both.
    VoxelDrawSystem::EnableLighting = 1;
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, Identity());
    VoxelDrawSystem::Render(rect, dx, dy);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t lit = VoxelPaletteTranslateTable[16 * 256 + 132 + x + 8 * y];
            // Column 7 writes pixels 132 and 133, then column 6 writes 131 and 132, which leaves
            // column 7 with 133, that is 126 + 7.
            EXPECT_EQ(VoxelDrawBuffer[(131 - y) * 256 + 126 + x], lit) << x << "," << y;
            if (x == 0) {
                EXPECT_EQ(VoxelDrawBuffer[(131 - y) * 256 + 125], lit);
            }
        }
    // Rendering again without a Reset gives the same result, so the prepared records survive a
    // render.
    auto r = VoxelDrawSystem::Render();
    EXPECT_EQ(r.Rect, rect);
    EXPECT_EQ(r.Offset, (Point2D{-8, -8}));
}

// The same two boxes are drawn once with sorting alone and once with the depth buffer, and the
// pictures must agree pixel by pixel.
TEST_F(VoxelRender, TwoSectionsGiveOnePictureWithAndWithoutDepth) {
    VoxelSection near_box(6, 6, 4, 1), far_box(4, 6, 4, 1);
    for (int& cell : near_box.cells) cell = 70 | (3 << 8);
    for (int& cell : far_box.cells) cell = 90 | (5 << 8);
    fixtures::VoxelModel model;
    model.sections = {near_box, far_box};
    Loaded loaded(model);
    Matrix3D near_m = Identity(), far_m = Identity();
    // The depth test reads a splat's left pixel only, so where a farther splat straddles the edge
    // of a nearer section the two orders differ by that pixel: the farther box is the narrower,
    // inside the nearer one's columns, and shows above and below it.
    near_m.Translate(2, 1, 6);
    // The nearer box spans depths 4 to 8 and this one -8 to -4, so they never meet in depth and
    // sorting whole sections is enough.
    far_m.Translate(2, -2, -6);
    VoxelDrawSystem::EnableLighting = 1;
    std::vector<uint8_t> pictures[2];
    for (int depth = 0; depth < 2; ++depth) {
        VoxelDrawSystem::EnableZBuffer = depth;
        // Both buffers are cleared in each pass; otherwise the second picture could inherit pixels
        // from the first and agree by accident.
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Clear_Z_Buffer();
        VoxelDrawSystem::Reset();
        // Prepared nearest first, so that only the sort puts them in order.
        VoxelDrawSystem::Prep_For_Object(&loaded.lib, 0, 0, near_m);
        VoxelDrawSystem::Prep_For_Object(&loaded.lib, 1, 0, far_m);
        TRect<int> rect;
        int dx, dy;
        VoxelDrawSystem::Render(rect, dx, dy);
        pictures[depth] = Engine_Colour();
    }
    for (int i = 0; i < VOXEL_BUFFER_SIZE; ++i)
        ASSERT_EQ(pictures[0][size_t(i)], pictures[1][size_t(i)]) << "pixel " << i % 256 << "," << i / 256;
    // No light is precalculated, so shade 16 applies: colour 70 becomes (70 + 176) | 1 = 247, and
    // colour 90 wraps to 11. The two are distinct and non-zero, so they can be counted.
    const uint8_t near_colour = VoxelPaletteTranslateTable[16 * 256 + 70];
    const uint8_t far_colour = VoxelPaletteTranslateTable[16 * 256 + 90];
    int near_pixels = 0, far_pixels = 0;
    for (uint8_t p : pictures[0]) {
        near_pixels += p == near_colour;
        far_pixels += p == far_colour;
    }
    // Six columns of two-pixel splats cover 7 pixels in each of 6 rows. The farther box covers 5
    // pixels in rows 126 to 131, and the nearer one hides rows 126 to 128 of it.
    EXPECT_EQ(near_pixels, 7 * 6) << "the nearer box is whole";
    EXPECT_EQ(far_pixels, 5 * 6 - 5 * 3) << "the farther one shows below it";
}

TEST_F(VoxelRender, LeadingSkipAndFinalEmptySpan) {
    // z goes up the screen: the voxel at height 3 is 3 pixels above the one at height 0.
    VoxelSection low(1, 1, 6, 0), high(1, 1, 6, 0);
    // One filled voxel per column: the first model ends in empty cells, the second starts with
    // three of them. If the skip were lost, the voxel would land in the wrong row.
    low.at(0, 0, 0) = 40;
    high.at(0, 0, 3) = 41;
    Loaded a(One(low)), b(One(high));
    // The model's z becomes screen y and its -y becomes depth, so a column stands upright instead
    // of pointing at the viewer.
    const Matrix3D up(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0);
    int rows[2] = {-1, -1};
    Loaded* models[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Object(&models[k]->lib, 0, 0, up);
        // Depth is -y, so the corners with the high y tie for the farthest and the first of them,
        // 0, is chosen.
        EXPECT_EQ(VoxelRenderData[0].FarCorner, 0);
        VoxelDrawSystem::Render();
        int found = 0;
        for (int i = 0; i < VOXEL_BUFFER_SIZE; ++i)
            if (VoxelDrawBuffer[i]) {
                EXPECT_EQ(VoxelDrawBuffer[i], 40 + k);
                rows[k] = i / 256;
                ++found;
            }
        // The voxel starts at x = 128.5, column 128. That is even, so a section without normals
        // fills 129 too.
        EXPECT_EQ(found, 2) << "a pixel and its odd neighbour";
    }
    // Rows grow downwards, so the voxel at height 0 lies in row 131 and the one at height 3 in row
    // 128.
    EXPECT_EQ(rows[0] - rows[1], 3);
}

TEST_F(VoxelRender, ReservedNormalsTakeTheMiddleShade) {
    VoxelSection s(3, 1, 1, 1);
    s.at(0, 0, 0) = 60 | (253 << 8);
    s.at(1, 0, 0) = 61 | (254 << 8);
    s.at(2, 0, 0) = 62 | (255 << 8);
    Loaded model(One(s));
    // A light from below every normal of the table: every listed normal gets shade 0.
    for (int n = 0; n < 256; ++n) VoxelNormalTranslateTable[n] = 0;
    // The lookup was zeroed first, so each 16 found afterwards in entries 253 to 255 must have
    // been written by this call.
    VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, Identity(), Vector3(0, 0, 0));
    EXPECT_EQ(VoxelNormalTranslateTable[0], 0);
    EXPECT_EQ(VoxelNormalTranslateTable[252], 0) << "past the table's 16 entries nothing changes";
    for (int n = 253; n < 256; ++n) EXPECT_EQ(VoxelNormalTranslateTable[n], 16);
    VoxelDrawSystem::EnableLighting = 1;
    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, Identity());
    VoxelDrawSystem::Render();
    // The section is one voxel deep and high, so its pixels share one row and are collected from
    // left to right.
    std::vector<uint8_t> seen;
    for (int i = 0; i < VOXEL_BUFFER_SIZE; ++i)
        if (VoxelDrawBuffer[i]) seen.push_back(VoxelDrawBuffer[i]);
    // Columns 2, 1, 0 are drawn right to left, each over the right half of the one before.
    const uint8_t* row16 = VoxelPaletteTranslateTable + 16 * 256;
    const std::vector<uint8_t> expected = {row16[60], row16[60], row16[61], row16[62]};
    EXPECT_EQ(seen, expected);
}

TEST_F(VoxelRender, LightLookups) {
    Vector3 table[16];
    for (int i = 0; i < 16; ++i) table[i] = Vector3(0, 0, 1);
    table[3] = Vector3(1, 0, 0);
    table[4] = Vector3(1, 0, 0);
    table[7] = Vector3(0.6f, 0.8f, 0);
    // The global table pointer is redirected to a local array and must be put back before the test
    // returns. The checks in between use EXPECT, which carries on after a failure; an ASSERT would
    // return early and leave the pointer aimed at a dead array.
    const Vector3* saved = VoxelNormalTables[1];
    VoxelNormalTables[1] = table;
    // A vector as short as 0.1 gets 255, one of the reserved indices with the fixed shade 16,
    // although entry 0 points exactly its way.
    EXPECT_EQ(Find_Closest_Normal(Vector3(0, 0, 0.1f), 1), 255);
    EXPECT_EQ(Find_Closest_Normal(Vector3(1, 0.1f, 0), 1), 3) << "the first of equal ones";
    // The dot product with entry 7 is 0.5 x 0.6 + 1 x 0.8 = 1.1, against 0.5 for entries 3 and 4.
    EXPECT_EQ(Find_Closest_Normal(Vector3(0.5f, 1, 0), 1), 7);
    // The dot products are -1 for most entries and -0.6 for entry 7; with none positive the result
    // is index 0.
    EXPECT_EQ(Find_Closest_Normal(Vector3(-1, 0, -1), 1), 0) << "none points its way";
    EXPECT_EQ(Find_Closest_Normal(Vector3(1, 0, 0), 0), 0) << "no table";
    EXPECT_EQ(Find_Closest_Normal(Vector3(1, 0, 0), 9), 0) << "a type outside the tables";

    // Diffuse: 16 times the cosine, truncated.
    Precalculate_Normal_Lookup(Vector3(0.6f, 0, 0.8f), 1);
    // The three shades come from 16 x 0.8 = 12.8, 16 x 0.6 = 9.6 and, for entry 7, 16 x 0.36 =
    // 5.76.
    EXPECT_EQ(VoxelNormalTranslateTable[0], 12);
    EXPECT_EQ(VoxelNormalTranslateTable[3], 9);
    EXPECT_EQ(VoxelNormalTranslateTable[7], 5);
    Precalculate_Normal_Lookup(Vector3(-1, 0, 0), 1);
    EXPECT_EQ(VoxelNormalTranslateTable[3], 0);
    // Specular: h = normalised light + view; the shine s / (s + k (1 - s)).
    Precalculate_Normal_Lookup(Vector3(0, 0, 1), Vector3(0, 0, 1), 0.5f, 1);
    EXPECT_EQ(VoxelNormalTranslateTable[0], 32) << "diffuse 1 and shine 1";
    EXPECT_EQ(VoxelNormalTranslateTable[3], 0);
    // s = 0.6 with k = 0.5: 0.6 / 0.8 = 0.75; diffuse 0.6.
    Precalculate_Normal_Lookup(Vector3(0.6f, 0, 0.8f), Vector3(0.6f, 0, 0.8f), 0.5f, 1);
    // Both parts are added before truncating: 16 x (0.6 + 0.75) = 21.6, so 21.
    EXPECT_EQ(VoxelNormalTranslateTable[3], 21);
    // s = 0 with k = 0 is 0 / 0: no shine.
    Precalculate_Normal_Lookup(Vector3(0, 1, 0), Vector3(0, -1, 0), 0.0f, 1);
    // The light and the view cancel out, so the half vector has no length, and the light is at
    // right angles to entry 3, which leaves nothing from either part.
    EXPECT_EQ(VoxelNormalTranslateTable[3], 0);
    EXPECT_EQ(VoxelNormalTranslateTable[255], 16);
    // Lights far brighter than the table stay inside the 128 shade tables.
    Precalculate_Normal_Lookup(Vector3(0, 0, 1000), 1);
    EXPECT_EQ(VoxelNormalTranslateTable[0], 127);
    VoxelNormalTables[1] = saved;
}

// Without the executable the tables are computed; they hold the up vector and the six axes
// exactly, next to the rows known from the game.
TEST_F(VoxelRender, ComputedNormalTablesHoldTheAxes) {
    const Vector3 axes[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Type 0 is left out because it has no table.
    for (int table = 1; table <= 4; ++table) {
        SCOPED_TRACE(table);
        for (const Vector3& axis : axes) {
            // The search must return the axis itself, so the components are compared exactly. If
            // no entry pointed that way, it would return index 0 and a component would differ.
            const Vector3& n = VoxelNormalTables[table][Find_Closest_Normal(axis, table)];
            EXPECT_EQ(n.X, axis.X);
            EXPECT_EQ(n.Y, axis.Y);
            EXPECT_EQ(n.Z, axis.Z);
        }
        // Every entry is a unit normal.
        for (int k = 0; k < VoxelNormalTableEntryCount[table]; ++k) {
            const Vector3& n = VoxelNormalTables[table][k];
            EXPECT_NEAR(n.X * n.X + n.Y * n.Y + n.Z * n.Z, 1.0f, 2e-3f) << k;
        }
    }
    EXPECT_FLOAT_EQ(VoxelNormalTables[1][0].X, 0.549463f) << "the known rows stay";
    EXPECT_FLOAT_EQ(VoxelNormalTables[4][1].Z, 0.887284f);
}

// A flat top under the light (0.6, 0, 0.8): 16 x 0.8 truncated is shade 12 at every facing, while
// the side that faces the light takes 16 x 0.6, 9, and turns away from it after half a turn.
TEST_F(VoxelRender, AFlatTopTakesItsWorkedShadeAtEveryFacing) {
    Loaded model(One(fixtures::sample_voxel_section(4, 4, 4, 4, 1)));
    const Vector3 light(0.6f, 0, 0.8f);
    // The three indices are looked up by direction, so the test does not depend on where the table
    // keeps its axes.
    const int up = Find_Closest_Normal(Vector3(0, 0, 1), 4);
    const int east = Find_Closest_Normal(Vector3(1, 0, 0), 4);
    const int west = Find_Closest_Normal(Vector3(-1, 0, 0), 4);
    for (int facing = 0; facing < 8; ++facing) {
        Matrix3D m;
        m.Make_Identity();
        // Each step is just short of an eighth of a turn; four of them make 3.1415 radians, half a
        // turn. Turning about z leaves the light's z part at 0.8, which is why the top never
        // changes.
        m.Rotate_Z(float(facing) * 0.785375f);
        VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, m, light);
        EXPECT_EQ(VoxelNormalTranslateTable[up], 12) << "facing " << facing;
        if (facing == 0) {
            EXPECT_EQ(VoxelNormalTranslateTable[east], 9);
            EXPECT_EQ(VoxelNormalTranslateTable[west], 0);
        }
        if (facing == 4) {
            EXPECT_EQ(VoxelNormalTranslateTable[east], 0);
            EXPECT_EQ(VoxelNormalTranslateTable[west], 9);
        }
    }
}

// The same end to end: a slab of flat tops, colour 100, seen from above while it turns, draws the
// shade-12 entry of the test's table, (100 + 11 x 12) | 1 = 233, in every pixel at every facing.
TEST_F(VoxelRender, ALitSlabDrawsItsWorkedShadeAtEveryFacing) {
    const int up = Find_Closest_Normal(Vector3(0, 0, 1), 4);
    VoxelSection slab(6, 6, 1, 4);
    // The shift binds tighter than the |, so the normal index goes above the colour byte.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) slab.at(i, j, 0) = 100 | up << 8;
    Loaded model(One(slab));
    VoxelDrawSystem::EnableLighting = 1;
    for (int facing = 0; facing < 8; ++facing) {
        Matrix3D m = Identity();
        m.Rotate_Z(float(facing) * 0.785375f);
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Reset();
        // The lookup holds shades for one orientation, so it is worked out again for each facing
        // with the same matrix that places the slab.
        VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, m, Vector3(0.6f, 0, 0.8f));
        VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, m);
        VoxelDrawSystem::Render();
        int drawn = 0, other = 0;
        for (int p = 0; p < VOXEL_BUFFER_SIZE; ++p) {
            if (VoxelDrawBuffer[p] == 0) continue;
            ++drawn;
            if (VoxelDrawBuffer[p] != 233) ++other;
        }
        // The slab has 36 columns. The count is a lower bound because the two-pixel splats cover
        // more than one pixel per column.
        EXPECT_GE(drawn, 36) << "facing " << facing;
        EXPECT_EQ(other, 0) << "facing " << facing;
    }
}

TEST_F(VoxelRender, FarCornerSixWalksFromTheTopAndReadsTheEndTable) {
    VoxelSection s = fixtures::sample_voxel_section(7, 6, 5, 1, 21);
    fixtures::VoxelLayout layout;
    fixtures::VoxelModel model = One(s);
    std::vector<uint8_t> bytes = fixtures::vxl_file(model, &layout);
    // Column 9 loses its start entry: only the reverse walk still finds it.
    const size_t at = layout.span_start[0] + 4 * 9;
    // If the column were empty from the start, overwriting its entry would change nothing and the
    // test would prove nothing.
    ASSERT_FALSE(bytes[at] == 0xFF && bytes[at + 1] == 0xFF && bytes[at + 2] == 0xFF &&
                 bytes[at + 3] == 0xFF);
    std::memset(&bytes[at], 0xFF, 4);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    VoxelLibrary lib(file, 0);
    ASSERT_FALSE(lib.LoadFailed);
    // The depth row (0.1, 0.2, -1) makes corner 6, at (-3.5, -3, 2.5), the farthest: -0.35 - 0.6 -
    // 2.5 = -3.45.
    const Matrix3D tilt(1, 0, 0, 0, 0, 1, 0, 0, 0.1f, 0.2f, -1, 0);
    VoxelSection without_column = s;
    // What the forward walk should see: the same section with column 9 empty, as its start entry
    // is gone.
    for (int z = 0; z < 5; ++z) without_column.at(9 % 7, 9 / 7, z) = -1;
    for (int corner6 = 0; corner6 < 2; ++corner6) {
        const Matrix3D m = corner6 ? tilt : Identity();
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Object(&lib, 0, 0, m);
        EXPECT_EQ(VoxelRenderData[0].FarCorner, corner6 ? 6 : 0);
        VoxelDrawSystem::Render();
        ModelScene scene;
        // The tilted case is compared with the full section because the reverse walk from corner 6
        // finds columns through the end table, which was not touched.
        Model_Add(scene, corner6 ? s : without_column, m);
        Model_Render(scene);
        EXPECT_EQ(Engine_Colour(), scene.colour) << "far corner " << (corner6 ? 6 : 0);
    }
}

TEST_F(VoxelRender, ShadowsMarkTheBottomFaceUnlessTheMaskIsSet) {
    VoxelSection s = fixtures::sample_voxel_section(6, 5, 4, 1, 5);
    Loaded model(One(s));
    const Matrix3D view = Get_Isometric_View_Matrix();
    BSurface set_mask(300, 300, 1), clear_mask(300, 300, 1);
    set_mask.Fill(5);
    clear_mask.Fill(0);
    std::vector<uint8_t> plain;
    // Three passes: no mask, a mask set everywhere, and a mask clear everywhere. The first one's
    // picture serves as the reference for the last.
    for (int kind = 0; kind < 3; ++kind) {
        Surface* mask = kind == 0 ? nullptr : kind == 1 ? &set_mask : &clear_mask;
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Prep_For_Shadow(&model.lib, 0, 0, view, Identity(), VoxelShadowLightVector, mask, 10,
                                         10);
        VoxelDrawSystem::Render();
        if (kind == 0) {
            ModelScene scene;
            Model_Add_Shadow(scene, s, Identity(), view, VoxelShadowLightVector);
            Model_Render(scene);
            EXPECT_EQ(Engine_Colour(), scene.colour);
            plain = Engine_Colour();
        } else if (kind == 1) {
            // With the mask set under the whole buffer no shadow pixel may remain, so the buffer
            // must still be all zero.
            for (int i = 0; i < VOXEL_BUFFER_SIZE; ++i) ASSERT_EQ(VoxelDrawBuffer[i], 0) << i;
        } else {
            EXPECT_EQ(Engine_Colour(), plain) << "a clear mask hides nothing";
        }
    }
    // A mask off the shadow's pixels hides nothing either: coordinates outside it count as clear.
    BSurface small(4, 4, 1);
    small.Fill(9);
    VoxelDrawSystem::Clear_Buffer();
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Shadow(&model.lib, 0, 0, view, Identity(), VoxelShadowLightVector, &small, -500,
                                     700);
    VoxelDrawSystem::Render();
    EXPECT_EQ(Engine_Colour(), plain);
#if TV2_EDITION_QM
    // The editions differ in where the fraction is cut. With a midpoint of 0.5, int(-499.5) is
    // -499 here, while the other branch gives -500 + 0 = -500.
    EXPECT_EQ(VoxelShadowRenderData[0].X, int(-500 + (MinVoxelBounds.X + MaxVoxelBounds.X) / 2));
#else
    EXPECT_EQ(VoxelShadowRenderData[0].X, -500 + int((MinVoxelBounds.X + MaxVoxelBounds.X) / 2));
#endif
}

TEST_F(VoxelRender, RecordsBoundsAndClearing) {
    VoxelSection s = fixtures::sample_voxel_section(4, 4, 4, 1, 2);
    Loaded model(One(s));
    TRect<int> rect(1, 2, 3, 4);
    int dx = 5, dy = 6;
    // The rectangle and offsets hold junk beforehand, so the zeros show that an empty render
    // writes its outputs rather than leaving them.
    EXPECT_EQ(VoxelDrawSystem::Render(rect, dx, dy), 0);
    EXPECT_EQ(rect, TRect<int>(0, 0, 0, 0)) << "nothing prepared";
    EXPECT_EQ(dx, 0);
    for (int i = 0; i < 70; ++i) VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, Identity());
    EXPECT_EQ(VoxelRenderDataCount, 64) << "the 65th record is refused";
    // Shadows have their own list with the same limit, so the full object list does not keep them
    // out.
    for (int i = 0; i < 70; ++i)
        VoxelDrawSystem::Prep_For_Shadow(&model.lib, 0, 0, Identity(), Identity(), Vector3(0, 0, 0), nullptr,
                                         0, 0);
    EXPECT_EQ(VoxelShadowRenderDataCount, 64);
    VoxelDrawSystem::Prep_For_Object(&model.lib, 3, 0, Identity());
    VoxelDrawSystem::Prep_For_Object(nullptr, 0, 0, Identity());
    VoxelDrawSystem::Reset();
    // The list is empty at this point, so the count of 0 shows that the section index was refused,
    // not that the list was full.
    VoxelDrawSystem::Prep_For_Object(&model.lib, 5, 0, Identity());
    EXPECT_EQ(VoxelRenderDataCount, 0) << "a section the model lacks";

    // Every corner beyond the starting depth: corner 0 walks.
    Matrix3D deep = Identity();
    deep.Translate(0, 0, 20000);
    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, deep);
    EXPECT_EQ(VoxelRenderData[0].FarCorner, 0);
    VoxelDrawSystem::Render(rect, dx, dy);

    // Reset clears the last rectangle and one column more, nothing else.
    std::memset(VoxelDrawBuffer, 7, VOXEL_BUFFER_SIZE);
    LastRenderRect = TRect<int>(10, 20, 5, 3);
    VoxelDrawSystem::Reset();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Width 5 and height 3 clear 6 columns, 10 to 15, and 4 rows, 20 to 23.
            const bool cleared = x >= 10 && x <= 15 && y >= 20 && y <= 23;
            ASSERT_EQ(VoxelDrawBuffer[y * 256 + x], cleared ? 0 : 7) << x << "," << y;
        }
    EXPECT_EQ(MinVoxelBounds, Vector3(10000, 10000, 10000));
    EXPECT_EQ(MaxVoxelBounds, Vector3(-10000, -10000, -10000));
    // The depth buffer is cleared with it only while it is on, and whole when the rectangle leaves.
    std::memset(VoxelDrawZBuffer, 7, VOXEL_BUFFER_SIZE);
    // 250 + 10 goes past column 255, so the whole buffer is cleared instead of a rectangle that
    // would run into the next rows.
    LastRenderRect = TRect<int>(250, 0, 10, 3);
    VoxelDrawSystem::Reset();
    EXPECT_EQ(VoxelDrawBuffer[255 * 256], 0);
    // The depth switch is still off, so this buffer keeps its 7 until the Reset that follows
    // EnableZBuffer = 1.
    EXPECT_EQ(VoxelDrawZBuffer[0], 7);
    VoxelDrawSystem::EnableZBuffer = 1;
    LastRenderRect = TRect<int>(250, 0, 10, 3);
    VoxelDrawSystem::Reset();
    EXPECT_EQ(VoxelDrawZBuffer[255 * 256 + 255], 0);

    // The region forms: width bytes of rows y to y + height, or width + 1 for a surface region.
    std::memset(VoxelDrawBuffer, 7, VOXEL_BUFFER_SIZE);
    // Clears columns 3 and 4 of rows 4 and 5: the width is exact while the height takes one row
    // more.
    VoxelDrawSystem::Clear_Buffer(3, 4, 2, 1);
    EXPECT_EQ(VoxelDrawBuffer[4 * 256 + 3], 0);
    EXPECT_EQ(VoxelDrawBuffer[5 * 256 + 4], 0);
    EXPECT_EQ(VoxelDrawBuffer[5 * 256 + 5], 7);
    EXPECT_EQ(VoxelDrawBuffer[6 * 256 + 3], 7);
    // The same rectangle as a region reaches one column further, so the pixel at (5, 5), kept by
    // the call above, is now cleared.
    SurfaceRegion region{{0, 0}, {3, 4, 2, 1}};
    VoxelDrawSystem::Clear_Buffer(region);
    EXPECT_EQ(VoxelDrawBuffer[5 * 256 + 5], 0);
    std::memset(VoxelDrawZBuffer, 7, VOXEL_BUFFER_SIZE);
    VoxelDrawSystem::Clear_Z_Buffer(250, 250, 10, 10);
    EXPECT_EQ(VoxelDrawZBuffer[0], 0) << "outside the grid: the whole depth buffer";
    std::memset(VoxelDrawZBuffer, 7, VOXEL_BUFFER_SIZE);
    VoxelDrawSystem::Clear_Z_Buffer(region);
    EXPECT_EQ(VoxelDrawZBuffer[5 * 256 + 5], 0);
    EXPECT_EQ(VoxelDrawZBuffer[5 * 256 + 6], 7);
    VoxelDrawSystem::Clear_Buffer(0, 0, -5, 3);
    EXPECT_EQ(VoxelDrawBuffer[255 * 256 + 255], 0) << "a negative width clears the whole buffer";

    // The colour helpers.
    VoxelDrawSystem::Init_256_Array();
    EXPECT_EQ(Voxel256Array[201], 201);
    VoxelRGBColors[9] = {0xF8, 0xFC, 0xF8};
    VoxelRGBColors[10] = {0x10, 0x20, 0x40};
    // The arguments pair a right shift with a left shift for red, green and blue. Entry 9 gives
    // 31, 63 and 31, all bits set; entry 10 gives 0x10 >> 3 = 2, 0x20 >> 2 = 8 and 0x40 >> 3 = 8.
    VoxelDrawSystem::Convert_Voxel_Colors(3, 11, 2, 5, 3, 0);
    EXPECT_EQ(Voxel16BitColors[9], 0xFFFF);
    EXPECT_EQ(Voxel16BitColors[10], (2 << 11) | (8 << 5) | 8);
}

// ---- golden images: a generated model at 8 facings and 3 slopes ----

constexpr int TILE = 80;

// Cuts the window from 88 to 167 around the centre of the buffer into one of eight tiles per row;
// tile 10 goes to (160, 80). Anything drawn outside that window does not reach the atlas, though
// the full-buffer comparisons still cover it.
void Paste(std::vector<uint8_t>& atlas, int atlas_width, int tile, const std::vector<uint8_t>& buffer) {
    const int tx = (tile % 8) * TILE, ty = (tile / 8) * TILE;
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x)
            atlas[size_t((ty + y) * atlas_width + tx + x)] =
                buffer[size_t((128 - TILE / 2 + y) * 256 + 128 - TILE / 2 + x)];
}

TEST_F(VoxelRender, GoldenFacingsAndSlopes) {
    const VoxelSection s = fixtures::sample_voxel_section(12, 10, 8, 4, 77);
    Loaded model(One(s));
    // Built over the global colours and shade table, so the tables computed below replace the
    // fixture's artificial ones and are read by the engine and by Model_Plot alike.
    VoxelPaletteLibrary shades(VoxelRGBColors, VoxelPaletteTranslateTable);
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    // 768 bytes are 256 entries of three channels. They must be in place before the tables are
    // calculated from them.
    std::memcpy(VoxelRGBColors, colours.data(), 768);
    shades.RemapStart = 16;
    shades.RemapEnd = 31;
    shades.Calculate_Lookup_Table(nullptr, 0);
    const int ramps[3] = {0, 2, 7};
    const Vector3 light = Get_Light_Vector(48, 0);
    for (int depth = 0; depth < 2; ++depth)
        for (int lit = 0; lit < 2; ++lit) {
            VoxelDrawSystem::EnableZBuffer = depth;
            VoxelDrawSystem::EnableLighting = lit;
            std::vector<uint8_t> ours(size_t(8 * TILE * 3 * TILE)), theirs = ours, our_depth = ours,
                                                                    their_depth = ours;
            for (int slope = 0; slope < 3; ++slope)
                for (int facing = 0; facing < 8; ++facing) {
                    Matrix3D m = Get_Isometric_View_Matrix() * Get_Slope_Matrix(ramps[slope]);
                    m.Rotate_Z(float(facing) * 0.785375f);
                    VoxelDrawSystem::Clear_Buffer();
                    VoxelDrawSystem::Clear_Z_Buffer();
                    VoxelDrawSystem::Reset();
                    // The light and the placement take the same matrix; with different ones the
                    // shades would belong to another facing.
                    VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, m, light);
                    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, m);
                    VoxelDrawSystem::Render();
                    ModelScene scene;
                    scene.depth = depth;
                    scene.light = lit;
                    // The scene keeps a bare pointer to these rows, so they must live until
                    // Model_Render has run.
                    const std::vector<unsigned char> rows = Model_Light_Rows(m, light, 4);
                    scene.normal_rows = rows.data();
                    Model_Add(scene, s, m);
                    Model_Render(scene);
                    ASSERT_EQ(Engine_Colour(), scene.colour)
                        << "facing " << facing << " ramp " << ramps[slope];
                    // With the depth buffer off the engine must not touch it, so it is compared
                    // with all zeros.
                    ASSERT_EQ(Engine_Depth(),
                              depth ? scene.zbuf : std::vector<uint8_t>(VOXEL_BUFFER_SIZE + 1, 0));
                    // Facings run across and slopes down: slope 2 with facing 3 is tile 19.
                    const int tile = slope * 8 + facing;
                    Paste(ours, 8 * TILE, tile, Engine_Colour());
                    Paste(theirs, 8 * TILE, tile, scene.colour);
                    Paste(our_depth, 8 * TILE, tile, Engine_Depth());
                    Paste(their_depth, 8 * TILE, tile, scene.zbuf);
                }
            // The editions' table sines differ in their last bits, and so do their pictures.
            const std::string name = std::string("voxel-facings") + (lit ? "-lit" : "") +
                                     (depth ? "-depth" : "") + "-" + TV2_EDITION_WORD;
            fixtures::Frame frame = fixtures::Frame::from_rows(ours.data(), 8 * TILE, 3 * TILE, 1, 8 * TILE);
            fixtures::Frame model_frame =
                fixtures::Frame::from_rows(theirs.data(), 8 * TILE, 3 * TILE, 1, 8 * TILE);
            auto result = gfxtest::Golden().check(name, frame, &model_frame);
            EXPECT_TRUE(result.ok) << result.message;
            if (depth) {
                fixtures::Frame z =
                    fixtures::Frame::from_rows(our_depth.data(), 8 * TILE, 3 * TILE, 1, 8 * TILE);
                fixtures::Frame z_model =
                    fixtures::Frame::from_rows(their_depth.data(), 8 * TILE, 3 * TILE, 1, 8 * TILE);
                auto zr = gfxtest::Golden().check(name + "-zbuffer", z, &z_model);
                EXPECT_TRUE(zr.ok) << zr.message;
            }
        }
}

TEST_F(VoxelRender, GoldenShadowAndBody) {
    const VoxelSection s = fixtures::sample_voxel_section(10, 8, 6, 2, 31);
    Loaded model(One(s));
    VoxelDrawSystem::EnableLighting = 1;
    const Vector3 light = Get_Light_Vector(100, 0);
    std::vector<uint8_t> ours(size_t(8 * TILE * TILE)), theirs = ours;
    for (int facing = 0; facing < 8; ++facing) {
        Matrix3D body;
        body.Make_Identity();
        body.Rotate_Z(float(facing) * 0.785375f);
        const Matrix3D m = Get_Isometric_View_Matrix() * body;
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Reset();
        // The shadow takes the view and the body matrix separately, because the height has to be
        // dropped between them; the body itself takes their product.
        VoxelDrawSystem::Prep_For_Shadow(&model.lib, 0, 0, Get_Isometric_View_Matrix(), body,
                                         VoxelShadowLightVector, nullptr, 0, 0);
        VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, m, light);
        VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, m);
        VoxelDrawSystem::Render();
        ModelScene scene;
        scene.light = true;
        const std::vector<unsigned char> rows = Model_Light_Rows(m, light, 2);
        scene.normal_rows = rows.data();
        Model_Add_Shadow(scene, s, body, Get_Isometric_View_Matrix(), VoxelShadowLightVector);
        Model_Add(scene, s, m);
        // Both parts were added before this call, so they are centred on their common bounds, as
        // in the engine, where both are prepared before one Render.
        Model_Render(scene);
        ASSERT_EQ(Engine_Colour(), scene.colour) << "facing " << facing;
        Paste(ours, 8 * TILE, facing, Engine_Colour());
        Paste(theirs, 8 * TILE, facing, scene.colour);
    }
    fixtures::Frame frame = fixtures::Frame::from_rows(ours.data(), 8 * TILE, TILE, 1, 8 * TILE);
    fixtures::Frame model_frame = fixtures::Frame::from_rows(theirs.data(), 8 * TILE, TILE, 1, 8 * TILE);
    auto result = gfxtest::Golden().check(std::string("voxel-shadow-and-body-") + TV2_EDITION_WORD, frame,
                                          &model_frame);
    EXPECT_TRUE(result.ok) << result.message;
}

// The two blits to the screen: the shadow mask through the darkening blitter (a pixel model of
// its rule, halving each channel under the mask) and the body through the keyed palette blitter
// (SDL's 8-bit to 5-6-5 blit with colour key 0), each rectangle placed by the render's offset.
TEST_F(VoxelRender, ShadowAndBodyBlitsToTheScreen) {
    DSurfacePixelFormat format{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(format);
    PaletteClass palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBClass(uint8_t(i * 5 + 1), uint8_t(200 - i / 2), uint8_t(i ^ 0x5A));
    const VoxelSection s = fixtures::sample_voxel_section(10, 8, 6, 2, 31);
    Loaded model(One(s));
    VoxelDrawSystem::EnableLighting = 1;
    const Vector3 light = Get_Light_Vector(100, 0);
    Matrix3D body;
    body.Make_Identity();
    body.Rotate_Z(3 * 0.785375f);
    const Matrix3D m = Get_Isometric_View_Matrix() * body;

    BSurface ours(96, 96, 2), theirs(96, 96, 2);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) ours.Put_Pixel({x, y}, (x * 613 + y * 1021) & 0xFFFF);
    // Both surfaces start from the same varied background, since over a plain one a missing or
    // misplaced shadow pixel would be harder to notice.
    theirs.Blit_From(ours, false, false);
    ConvertClass drawer(palette, palette, ours, 1, false);
    // The screen point that the centre of the voxel buffer maps to; adding the offset from the
    // render gives the corner of the rectangle.
    const Point2D at{48, 52};
    const TRect<int> clip{0, 0, 96, 96};

    // The shadow.
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Shadow(&model.lib, 0, 0, Get_Isometric_View_Matrix(), body,
                                     VoxelShadowLightVector, nullptr, 0, 0);
    TRect<int> rect;
    int dx, dy;
    VoxelDrawSystem::Render(rect, dx, dy);
    ModelScene shadow;
    Model_Add_Shadow(shadow, s, body, Get_Isometric_View_Matrix(), VoxelShadowLightVector);
    Model_Render(shadow);
    ASSERT_EQ(Engine_Colour(), shadow.colour);
    Blitter* darken = drawer.Blitter_From_Flags(SHAPE_FLAG_DARKEN);
    ASSERT_NE(darken, nullptr);
    ASSERT_TRUE(Blit_Block(ours, drawer, VoxelDrawSystem::Get_Surface(), rect, Point2D{at.X + dx, at.Y + dy},
                           clip, nullptr, darken));
    for (int y = 0; y < rect.Height; ++y)
        for (int x = 0; x < rect.Width; ++x) {
            const int sx = at.X + dx + x, sy = at.Y + dy + y;
            // The pixel model has to skip undrawn pixels and clip to the 96 x 96 surface itself.
            if (shadow.colour[size_t((rect.Y + y) * 256 + rect.X + x)] == 0 || sx < 0 || sy < 0 || sx >= 96 ||
                sy >= 96)
                continue;
            // The shift halves all three channels at once, and the mask drops the bits that slid
            // into the channel below: 0xFFFF becomes 0x7BEF, which is 15, 31 and 15.
            theirs.Put_Pixel({sx, sy}, (theirs.Get_Pixel({sx, sy}) >> 1) & 0x7BEF);
        }
    EXPECT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs)) << "the shadow";

    // The body.
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Precalculate_Light(&model.lib, 0, 0, m, light);
    VoxelDrawSystem::Prep_For_Object(&model.lib, 0, 0, m);
    VoxelDrawSystem::Render(rect, dx, dy);
    ModelScene object;
    object.light = true;
    const std::vector<unsigned char> rows = Model_Light_Rows(m, light, 2);
    object.normal_rows = rows.data();
    Model_Add(object, s, m);
    Model_Render(object);
    ASSERT_EQ(Engine_Colour(), object.colour);
    ASSERT_TRUE(Blit_Block(ours, drawer, VoxelDrawSystem::Get_Surface(), rect, Point2D{at.X + dx, at.Y + dy},
                           clip, nullptr, drawer.Blitter_From_Flags(SHAPE_FLAG_NORMAL)));
    // SDL uses the model's pixels in place, so object must stay alive until the blit is done.
    SDL_Surface* sdl_src =
        SDL_CreateRGBSurfaceWithFormatFrom(object.colour.data(), 256, 256, 8, 256, SDL_PIXELFORMAT_INDEX8);
    void* out = theirs.Lock({0, 0});
    theirs.Unlock();
    SDL_Surface* sdl_dst =
        SDL_CreateRGBSurfaceWithFormatFrom(out, 96, 96, 16, theirs.Stride(), SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(sdl_src, nullptr) << SDL_GetError();
    ASSERT_NE(sdl_dst, nullptr) << SDL_GetError();
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].Red, palette[i].Green, palette[i].Blue, 255};
    SDL_SetPaletteColors(sdl_src->format->palette, colours, 0, 256);
    // Undrawn pixels are 0, and the key makes them leave the background alone.
    SDL_SetColorKey(sdl_src, SDL_TRUE, 0);
    // SDL takes just the position from the target rectangle and clips to the surface; the size
    // comes from the source.
    SDL_Rect from{rect.X, rect.Y, rect.Width, rect.Height}, to{at.X + dx, at.Y + dy, rect.Width, rect.Height};
    ASSERT_EQ(SDL_BlitSurface(sdl_src, &from, sdl_dst, &to), 0) << SDL_GetError();
    // Freeing these releases SDL's wrappers but not the pixel memory they were given, so theirs
    // can still be compared afterwards.
    SDL_FreeSurface(sdl_src);
    SDL_FreeSurface(sdl_dst);
    EXPECT_EQ(gfxtest::Frame_Of(ours), gfxtest::Frame_Of(theirs)) << "the body over the shadow";
}

} // namespace
