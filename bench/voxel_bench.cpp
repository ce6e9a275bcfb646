// One voxel object a frame as the tactical view draws it: a 32 x 32 x 32 model rendered with light
// into the work buffer and its rectangle put on a 16-bit screen through a drawer, in objects per
// millisecond.
#include <benchmark/benchmark.h>

#include <vector>

#include "files/ramfile.h"
#include "graphics/blit.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "tests/fixtures/voxel_files.h"

namespace {

// Members initialise in declaration order, and the constructor relies on it: bytes must be filled
// before file wraps its storage, and file must exist before model loads from it.
struct Scene {
    std::vector<uint8_t> bytes;
    RAMFileClass file;
    VoxelLibrary model;
    BSurface screen{1024, 768, 2};
    PaletteClass palette;
    ConvertClass* drawer;

    Scene() : bytes(Model()), file(bytes.data(), int(bytes.size())), model(file, 0) {
        for (int i = 0; i < 256; ++i) palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
        drawer = new ConvertClass(palette, palette, screen, 1, false);
        Set_Voxel_Light_Angle(DefaultLightAngle);
        Init_Voxel_Matrices();
        Init_Normal_Lookup();
        VoxelPaletteLibrary shades(VoxelRGBColors, VoxelPaletteTranslateTable);
        const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
        // The colours lie three bytes to an entry, so entry 10 takes bytes 30, 31 and 32.
        for (int i = 0; i < 256; ++i)
            VoxelRGBColors[i] = {colours[size_t(3 * i)], colours[size_t(3 * i + 1)],
                                 colours[size_t(3 * i + 2)]};
        shades.RemapStart = 16;
        shades.RemapEnd = 31;
        shades.Calculate_Lookup_Table(nullptr, 0);
    }
    // The drawer is a raw pointer owned here; a copied Scene would delete it twice.
    ~Scene() { delete drawer; }

    static std::vector<uint8_t> Model() {
        fixtures::VoxelModel m;
        m.sections.push_back(fixtures::sample_voxel_section(32, 32, 32, 4, 5));
        return fixtures::vxl_file(m);
    }
};

void BM_VoxelObject(benchmark::State& state) {
    Scene scene;
    VoxelDrawSystem::EnableLighting = 1;
    // The benchmark's argument, 0 or 1, switches the depth buffer off or on.
    VoxelDrawSystem::EnableZBuffer = int(state.range(0));
    Blitter* blitter = scene.drawer->Blitter_From_Flags(SHAPE_FLAG_NORMAL);
    const Vector3 light = Get_Light_Vector(40, 0);
    int facing = 0;
    for (auto _ : state) {
        Matrix3D m = Get_Isometric_View_Matrix();
        // The mask cycles through eight headings about 45 degrees apart: facing 7 turns 5.4976
        // radians and facing 8 starts again at 0.
        m.Rotate_Z(float(facing++ & 7) * 0.785375f);
        VoxelDrawSystem::Reset();
        // The matrix changes with each heading, so lighting and preparation are repeated inside
        // the timed loop, before Render.
        VoxelDrawSystem::Precalculate_Light(&scene.model, 0, 0, m, light);
        VoxelDrawSystem::Prep_For_Object(&scene.model, 0, 0, m);
        TRect<int> rect;
        int dx, dy;
        VoxelDrawSystem::Render(rect, dx, dy);
        // Render fills rect, dx and dy; offsets of -20 and -15 would put the rectangle's corner at
        // 380, 285.
        TRect<int> const to(400 + dx, 300 + dy, rect.Width, rect.Height);
        Bit_Blit(scene.screen, to, VoxelDrawSystem::Get_Surface(), rect, *blitter, 0, ZGRADIENT_3, 1000, 0);
        benchmark::DoNotOptimize(VoxelDrawBuffer[128 * 256 + 128]);
    }
    // kIsRate divides by elapsed seconds, so the thousandth gives milliseconds: 2,000,000
    // iterations in 4 seconds report 500.
    state.counters["objects/ms"] =
        benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoxelObject)->Arg(0)->Arg(1)->ArgName("depth");

} // namespace

BENCHMARK_MAIN();
