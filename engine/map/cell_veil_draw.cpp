// The soft edges of shroud and fog over a cell: edge frames written into, or blended with, the
// tactical view's alpha ring.
#include <cstddef>
#include <type_traits>

#include "display/tactical.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "game/scenario.h"
#include "graphics/spans.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "map/cell.h"

namespace {

ShapeSet const* Find_Shape(char const* name) {
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem::LoadFile(name, false));
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve(name));
#endif
}

bool Veil_Fog_Of_War() {
    return Scen != nullptr && Scen->Special.IsFogOfWar;
}

// The view's special answers: still veiled draws frame 15, no edge frame 0.
int Edge_Frame(int shadow) {
    if (shadow == -2) return 15;
    if (shadow == -1) return 0;
    return shadow;
}

// Visits every pixel of a frame placed at `point` and clipped to `clip` with the frame's byte
// and its entry of the alpha ring (rows wrap at the ring's end).
// `run`, where given, does a whole piece of a row as `pixel` would.
template <class Pixel, class Run = std::nullptr_t>
void Each_Frame_Pixel(ShapeSet const* shapes, int frame, Point2D const& point, TRect<int> const& clip,
                      Pixel pixel, Run run_of = nullptr) {
    if (shapes == nullptr || AlphaBuffer == nullptr) return;
    // Run-length frames are not edge shapes: only plain rows are drawn.
    if (shapes->HasCompression(frame)) return;
    unsigned char const* pixels = shapes->GetPixels(frame);
    TRect<int> const bounds = shapes->GetFrameBounds(frame);
    if (pixels == nullptr || bounds.Width <= 0 || bounds.Height <= 0) return;
    int const left = point.X + bounds.X;
    int const top = point.Y + bounds.Y;
    int const x0 = left > clip.X ? left : clip.X;
    int const y0 = top > clip.Y ? top : clip.Y;
    int const x1 = left + bounds.Width < clip.X + clip.Width ? left + bounds.Width : clip.X + clip.Width;
    int const y1 = top + bounds.Height < clip.Y + clip.Height ? top + bounds.Height : clip.Y + clip.Height;
    if (x0 >= x1 || y0 >= y1) return;
    // The first row's entry found once; each next row's lies one ring row on.
    BufferCursor row_start = AlphaBuffer->Cursor_At(Point2D{x0, y0 - TacticalRect.Y});
    if (!row_start.Is_Valid()) return;
    for (int y = y0; y < y1; y++, row_start.Advance(long(AlphaBuffer->Width))) {
        BufferCursor at = row_start;
        unsigned char const* row = pixels + (y - top) * bounds.Width + (x0 - left);
        // The row in the pieces the ring holds without a wrap, each a plain loop the compiler
        // can widen.
        for (long left_over = x1 - x0; left_over > 0;) {
            long room = at.End - at.Position;
            if (room <= 0) {
                at.Position = at.Start;
                room = at.End - at.Start;
                if (room <= 0) return;
            }
            long const run = room < left_over ? room : left_over;
            unsigned short* const alpha = at.Position;
            if constexpr (std::is_same_v<Run, std::nullptr_t>) {
                for (long k = 0; k < run; ++k) pixel(row[k], alpha[k]);
            } else {
                run_of(alpha, row, run);
            }
            row += run;
            at.Position += run;
            left_over -= run;
        }
    }
}

} // namespace

void CellClass::Draw_Shroud_And_Fog(Point2D const& point, TRect<int> const& clip) {
    int const shroud = Tactical::Cell_Shadow(CellID, false);
    ShroudFrame = static_cast<signed char>(shroud);
    Draw_Shroud_Or_Fog_Shape(point, clip, Edge_Frame(shroud));
    int const fog = Tactical::Cell_Shadow(CellID, true);
    FogFrame = static_cast<signed char>(fog);
    if (Veil_Fog_Of_War() && !(PlayerPtr != nullptr && PlayerPtr->IsDefeated))
        Draw_Fog_Shape(point, clip, Edge_Frame(fog));
}

void CellClass::Draw_Shroud_Or_Fog_Shape(Point2D const& point, TRect<int> const& clip, int frame) {
    static bool shapes_loaded = false;
    static ShapeSet const* shadow_shapes = nullptr;
    static ShapeSet const* fog_shapes = nullptr;
    if (!shapes_loaded) {
        shapes_loaded = true;
        shadow_shapes = Find_Shape("SHROUD.SHP");
        fog_shapes = Find_Shape("FOG.SHP");
    }
    ShapeSet const* shapes = Veil_Fog_Of_War() ? fog_shapes : shadow_shapes;
    auto const keep_254 = [](unsigned char source, unsigned short& alpha) {
        alpha = source != 254 ? source : alpha;
    };
    if (auto const widen = Span_Kernels().Keyed_Widen16; widen != nullptr) {
        Each_Frame_Pixel(shapes, frame, point, clip, keep_254,
                         [widen](unsigned short* alpha, unsigned char const* row, long run) {
                             widen(alpha, row, int(run), 254);
                         });
    } else {
        Each_Frame_Pixel(shapes, frame, point, clip, keep_254);
    }
}

void CellClass::Draw_Fog_Shape(Point2D const& point, TRect<int> const& clip, int frame) {
    static bool shapes_loaded = false;
    static ShapeSet const* shapes = nullptr;
    if (!shapes_loaded) {
        shapes_loaded = true;
        shapes = Find_Shape("FOG.SHP");
    }
    Each_Frame_Pixel(shapes, frame, point, clip, [](unsigned char source, unsigned short& alpha) {
        if (source >= 128) return;
        if (alpha == 127) {
            alpha = source;
            return;
        }
        int const blended = int(alpha) + source - 127;
        alpha = static_cast<unsigned short>(blended > 0 ? blended : 0);
    });
}
