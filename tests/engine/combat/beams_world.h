// What the bolt, beam and disk-laser suites share: a tactical view over memory surfaces in the
// 5-6-5 layout, surfaces that keep the depth-shaded lines asked of them, and the python models'
// runs with the engine's own lookup tables.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/init.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "objects/tracker.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace beamtest {

struct Line {
    Point2D From, To;
    unsigned Color;
    int DepthFrom, DepthTo;

    bool operator==(Line const& other) const {
        return From == other.From && To == other.To && Color == other.Color && DepthFrom == other.DepthFrom &&
               DepthTo == other.DepthTo;
    }
};

inline std::string Text(Line const& line) {
    std::ostringstream out;
    out << line.From.X << " " << line.From.Y << " " << line.To.X << " " << line.To.Y << " " << line.Color
        << " " << line.DepthFrom << " " << line.DepthTo;
    return out.str();
}

// The logical surface of the radiation beams: it keeps each line instead of drawing it.
struct KeptLines : BSurface {
    KeptLines() : BSurface(64, 64, 2) {}
    bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const&, unsigned color,
                                int z1, int z2, bool) override {
        Lines.push_back({start, end, color, z1, z2});
        return true;
    }
    std::vector<Line> Lines;
};

// The composite surface of the bolts, likewise.
struct KeptDisplayLines : DSurface {
    KeptDisplayLines() : DSurface(64, 64, 1) {}
    bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const&, unsigned color,
                                int z1, int z2, bool) override {
        Lines.push_back({start, end, color, z1, z2});
        return true;
    }
    std::vector<Line> Lines;
};

template <class T> void Append(std::vector<unsigned char>& bytes, T const* table, size_t count) {
    auto const* from = reinterpret_cast<unsigned char const*>(table);
    bytes.insert(bytes.end(), from, from + count * sizeof(T));
}

// The lookup tables in use, in the order the model reads them.
inline std::string Write_Tables(tv2test::TempDir const& dir) {
    std::vector<unsigned char> bytes;
    Append(bytes, sin_tab, 10244);
    Append(bytes, asin_tab, 4100);
    Append(bytes, tan_tab, 4100);
    Append(bytes, atan_tab, 4098);
    Append(bytes, sqrt_tab, 16384);
    return dir.write("tables.bin", bytes);
}

// The model's answer, written to a file of the temporary folder.
inline std::vector<std::string> Model(tv2test::TempDir const& dir, std::vector<std::string> words) {
    std::string const out = dir.path() + "/model.txt";
    std::vector<std::string> argv = {"/usr/bin/python3", BEAM_MODEL, out};
    argv.insert(argv.end(), words.begin(), words.end());
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A view whose world origin shows at (OriginX, OriginY), over a rectangle large enough for every
// line of the suites, at the desired frame rate.
struct BeamWorld : RulesWorld {
    static constexpr int W = 320, H = 240;
    void SetUp() override {
        RulesWorld::SetUp();
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_logical = LogicalSurface;
        saved_composite = CompositeSurface;
        saved_view = TacticalMap;
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_rate = FPSCounter::CurrentFrameRate;
        saved_desired = Session.DesiredFrameRate;
        saved_random = NonCriticalRandomNumber;
        saved_depth = DepthBuffer;
        saved_alpha = AlphaBuffer;
        kept = std::make_unique<KeptDisplayLines>();
        LogicalSurface = &lines;
        CompositeSurface = kept.get();
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        view.TacticalPos = Point2D{-OriginX, -OriginY};
        TacticalMap = &view;
        FPSCounter::CurrentFrameRate = 30;
        Session.DesiredFrameRate = 30;
        NonCriticalRandomNumber = Random2Class(0x5EED);
    }
    void TearDown() override {
        DepthBuffer = saved_depth;
        AlphaBuffer = saved_alpha;
        NonCriticalRandomNumber = saved_random;
        Session.DesiredFrameRate = saved_desired;
        FPSCounter::CurrentFrameRate = saved_rate;
        TacticalDimensions = saved_dimensions;
        TacticalRect = saved_rect;
        TacticalMap = saved_view;
        CompositeSurface = saved_composite;
        LogicalSurface = saved_logical;
        kept.reset();
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
        RulesWorld::TearDown();
    }

    // The pixel of a world point in this view, worked from the isometric projection: 30 pixels
    // across and 15 down for each cell east, 30 back and 15 down for each cell south.
    static Point2D Pixel(Coord const& c) {
        long long const x = c.X, y = c.Y;
        return Point2D{int((30 * x - 30 * y) / 256) + OriginX,
                       int((15 * x + 15 * y) / 256) - Tactical::Z_Lepton_To_Pixel(c.Z) + OriginY};
    }

    static constexpr int OriginX = 160, OriginY = 60;
    gfxtest::FakeDirectDraw dd;
    Tactical view;
    KeptLines lines;
    std::unique_ptr<KeptDisplayLines> kept;
    DSurfacePixelFormat saved_format{};
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false;
    Surface* saved_logical = nullptr;
    DSurface* saved_composite = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{};
    int saved_rate = 0, saved_desired = 0;
    Random2Class saved_random{NoInitClass()};
    ZBuffer* saved_depth = nullptr;
    ABuffer* saved_alpha = nullptr;
};

// A vehicle whose muzzle, height in the air and crash the test sets.
struct Gun : UnitClass {
    Gun(UnitTypeClass* type, HouseClass* house, Coord const& at) : UnitClass(type, house) {
        Location = at;
        Muzzle = at;
        IsInLimbo = false;
    }
#if TV2_EDITION_QM
    Coord Fire_Coord(int, TPoint3D<int> const&) const override {
        return Muzzle;
    }
#else
    Coord Fire_Coord(int) const override {
        return Muzzle;
    }
#endif
    bool In_Air() const override {
        return Flying;
    }
    Coord Muzzle;
    bool Flying = false;
};

// The view over a running scenario on a flat map, with a house and a vehicle type for the guns.
struct VehicleWorld : BeamWorld {
    void SetUp() override {
        BeamWorld::SetUp();
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        tv2test::Make_Map(40, 40);
        // The map's view makes the game's own depth and alpha rings, which outlive the test.
        saved_depth = DepthBuffer;
        saved_alpha = AlphaBuffer;
        GameActive = true;
        ScenarioInit = 0;
        Frame = 0;
        Tank = UnitTypeClass::Find_Or_Make("BOLTTANK");
        Own = new HouseClass(nullptr);
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[0];
        delete Own;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Frame = 0;
        Map.Free_Cells();
        BeamWorld::TearDown();
    }
    Gun* Make_Gun(Coord const& at) { return new Gun(Tank, Own, at); }

    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
};

// Two display surfaces with a depth ring and an alpha ring each, at their fresh values: the engine
// draws on one, the model's lines go through the same primitive on the other.
struct Pictures {
    static constexpr int W = BeamWorld::W, H = BeamWorld::H;
    Pictures() : ours(W, H, 1), theirs(W, H, 1) {
        ours.Fill(0x2104);
        theirs.Fill(0x2104);
    }
    // Makes the surface the one every line goes to, with fresh rings.
    void Use(DSurface& surface) {
        depth = std::make_unique<ZBuffer>(TRect<int>(0, 0, W, H));
        depth->Fill(0xFFFF);
        alpha = std::make_unique<ABuffer>(TRect<int>(0, 0, W, H));
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
        LogicalSurface = &surface;
        CompositeSurface = &surface;
    }
    void Draw_Theirs(std::vector<Line> const& lines) {
        Use(theirs);
        for (Line const& line : lines)
            theirs.Draw_Depth_Shaded_Line(line.From, line.To, TacticalRect, line.Color, line.DepthFrom,
                                          line.DepthTo, false);
    }
    static std::vector<unsigned short> Pixels(DSurface& surface) {
        std::vector<unsigned short> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels.push_back(static_cast<unsigned short>(surface.Get_Pixel({x, y})));
        return pixels;
    }
    // Pixels that differ from the background: a picture that shows nothing proves nothing.
    static int Drawn(DSurface& surface) {
        int drawn = 0;
        for (unsigned short p : Pixels(surface)) drawn += p != 0x2104 ? 1 : 0;
        return drawn;
    }
    DSurface ours, theirs;
    std::unique_ptr<ZBuffer> depth;
    std::unique_ptr<ABuffer> alpha;
};

inline Line Parse_Line(std::string const& text) {
    std::istringstream in(text);
    Line line{};
    in >> line.From.X >> line.From.Y >> line.To.X >> line.To.Y >> line.Color >> line.DepthFrom >>
        line.DepthTo;
    return line;
}

} // namespace beamtest
