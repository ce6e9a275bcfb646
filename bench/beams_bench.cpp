// The drawn weapon effects: an electric bolt's three strands split down to short pieces, and a
// volley of rippling radiation beams, each beside drawing the very same lines straight through
// the depth-shaded line primitive, the part of the work no bolt or beam can avoid.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "combat/ebolt.h"
#include "combat/radbeam.h"
#include "display/tactical.h"
#include "foundation/random.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "tests/engine/graphics/ddraw_fakes.h"

namespace {

// One recorded call of the line primitive. The clip rectangle and the last flag are not kept, so
// Replay supplies its own: TacticalRect and false.
struct Line {
    Point2D From, To;
    unsigned Color;
    int DepthFrom, DepthTo;
};

// Keeps the lines asked of it, to draw them again without the effect.
struct Recorder : DSurface {
    Recorder() : DSurface(64, 64, 1) {}
    // Draws nothing and only appends the call, so Lines holds the calls in the order the effect
    // made them. They add up until the recorder goes away.
    bool Draw_Depth_Shaded_Line(Point2D const& a, Point2D const& b, TRect<int> const&, unsigned color, int za,
                                int zb, bool) override {
        Lines.push_back({a, b, color, za, zb});
        return true;
    }
    std::vector<Line> Lines;
};

// Owns the surfaces and buffers and hands their raw addresses to the game's globals, so it must
// outlive every draw that goes through those globals.
struct View {
    static constexpr int W = 800, H = 600;
    gfxtest::FakeDirectDraw dd;
    Tactical view;
    std::unique_ptr<DSurface> surface;
    std::unique_ptr<ZBuffer> depth;
    std::unique_ptr<ABuffer> alpha;
    View() {
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        DirectDrawObject = &dd;
        GameInFocus = true;
        surface = std::make_unique<DSurface>(W, H, 1);
        depth = std::make_unique<ZBuffer>(TRect<int>(0, 0, W, H));
        alpha = std::make_unique<ABuffer>(TRect<int>(0, 0, W, H));
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        view.TacticalPos = Point2D{-200, -100};
        TacticalMap = &view;
    }
    void Replay(std::vector<Line> const& lines) {
        for (Line const& line : lines)
            surface->Draw_Depth_Shaded_Line(line.From, line.To, TacticalRect, line.Color, line.DepthFrom,
                                            line.DepthTo, false);
    }
};

// Built on the first call and kept for the life of the process, so both benchmarks share one view
// and the globals set in its constructor stay valid between them.
View& The_View() {
    static View view;
    return view;
}

void BM_BoltStrandsBesideTheirLinesAlone(benchmark::State& state) {
    View& view = The_View();
    EBolt bolt;
    bolt.Start = Coord(0, 0, 200);
    bolt.End = Coord(3000, 1200, 0);
    bolt.DepthBias = -4;
    Recorder recorder;
    // The recorder stands in for the composite surface during one draw. The real surface must be
    // back before timing starts, or the timed draws would only add to the recorder.
    CompositeSurface = &recorder;
    NonCriticalRandomNumber = Random2Class(5);
    bolt.Draw_Bolt(bolt.Start, bolt.End, 10);
    std::vector<Line> const lines = recorder.Lines;
    CompositeSurface = view.surface.get();
    auto ours = [&] {
        // The same seed as for the recording, set again on each run. Otherwise the generator would
        // carry on from the last run and the strands would no longer match the recorded lines.
        NonCriticalRandomNumber = Random2Class(5);
        bolt.Draw_Bolt(bolt.Start, bolt.End, 10);
    };
    auto reference = [&] { view.Replay(lines); };
    bench::Side_By_Side(state, double(lines.size()), ours, reference, "lines_per_s", 1.0);
}
BENCHMARK(BM_BoltStrandsBesideTheirLinesAlone);

// Twenty pulse beams of 700 leptons at the middle of their life, in 10-lepton segments.
void BM_PulseBeamsBesideTheirLinesAlone(benchmark::State& state) {
    View& view = The_View();
    std::vector<RadBeam*> beams;
    for (int i = 0; i < 20; ++i) {
        RadBeam* beam = RadBeam::Allocate(RadBeam::KIND_PULSE);
        // Beam 3, for example, runs from (300, 0, 100) to (800, 500, 0), a length of about 714.
        beam->Set_Source(Coord(100 * i, 0, 100))
            ->Set_Target(Coord(100 * i + 500, 500, 0))
            ->Set_Period(1000000);
        beam->Set_Amplitude(40.0)->Set_Color(RGBClass(90, 255, 60));
        beam->Age = 7;
        beams.push_back(beam);
    }
    auto step = [&] {
        for (RadBeam* beam : beams) {
            // Set again before each draw, so that every pass starts from the same age as the
            // recorded one.
            beam->Age = 7;
            beam->Draw_Pulse();
        }
    };
    Recorder recorder;
    // The beams are recorded through LogicalSurface, where the bolt used CompositeSurface.
    LogicalSurface = &recorder;
    step();
    std::vector<Line> const lines = recorder.Lines;
    LogicalSurface = view.surface.get();
    auto reference = [&] { view.Replay(lines); };
    bench::Side_By_Side(state, double(lines.size()), step, reference, "lines_per_s", 1.0);
    // The library may call this function several times, so each call removes its own beams. They
    // leave the list before they are freed, so it keeps no dangling pointers.
    for (RadBeam* beam : beams) {
#if TV2_EDITION_QM
        RadBeamArray.Delete(beam);
#else
        RadBeam::Array.Delete(beam);
#endif
        delete beam;
    }
}
BENCHMARK(BM_PulseBeamsBesideTheirLinesAlone);

} // namespace

BENCHMARK_MAIN();
