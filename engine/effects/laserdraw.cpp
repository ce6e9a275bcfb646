// Laser beams: their ageing by the embedded stage and their plain or house-colour drawing into
// the tactical view.
#include <algorithm>
#include <cmath>

#include "display/tactical.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"

namespace {

constexpr double PI = 3.141592653589793;

struct OffsetPair {
    Point2D First;
    Point2D Second;
};

// Indexed by the result of Laser_Octant. Draw_It adds each offset to both ends of a beam, so a
// side line stays parallel to the centre; octant 1, for example, puts one line a pixel above it
// and one a pixel below.
OffsetPair const* Side_Line_Offsets() {
    static OffsetPair const table[8] = {
        {{0, -1}, {1, 0}}, {{0, -1}, {0, 1}}, {{1, 0}, {0, 1}},   {{-1, 0}, {1, 0}},
        {{-1, 0}, {0, 1}}, {{0, -1}, {1, 0}}, {{0, -1}, {-1, 0}}, {{-1, 0}, {1, 0}},
    };
    return table;
}

// Also indexed by octant, but Draw_House_Color adds these up ring after ring. Entries 4 to 7
// repeat 0 to 3, since a beam and its reverse widen along the same line.
OffsetPair const* Ring_Steps() {
    static OffsetPair const table[8] = {
        {{-1, -1}, {1, 1}}, {{0, -1}, {0, 1}}, {{-1, 1}, {1, -1}}, {{-1, 0}, {1, 0}},
        {{-1, -1}, {1, 1}}, {{0, -1}, {0, 1}}, {{-1, 1}, {1, -1}}, {{-1, 0}, {1, 0}},
    };
    return table;
}

struct BeamFrame {
    Point2D P1;
    Point2D P2;
    int Z1;
    int Z2;
    int Octant;
};

BeamFrame Frame_Of(LaserDrawClass const& beam) {
    BeamFrame frame{};
    frame.Octant = Laser_Octant(beam.Source, beam.Target);
    if (TacticalMap != nullptr) {
        TacticalMap->Coord_To_Pixel(beam.Source, frame.P1);
        TacticalMap->Coord_To_Pixel(beam.Target, frame.P2);
    }
    // The adjustment goes into the source end alone, so a nonzero ZAdjust changes the depth slope
    // along the beam rather than shifting the whole line.
    frame.Z1 = beam.ZAdjust - Tactical::Z_Lepton_To_Pixel(beam.Source.Z) - 2;
    frame.Z2 = -Tactical::Z_Lepton_To_Pixel(beam.Target.Z) - 2;
    return frame;
}

unsigned Packed(RGBClass const& color) {
    return DSurface::Pack(color.Red, color.Green, color.Blue);
}

RGBClass Halved(RGBClass const& color) {
    return RGBClass(color.Red >> 1, color.Green >> 1, color.Blue >> 1);
}

// Every channel takes one number, also with no spread, where the ranged draw would take none.
unsigned char Jittered(int base, int spread) {
    int value = base;
    if (spread == 0) {
        NonCriticalRandomNumber();
    } else {
        value += NonCriticalRandomNumber(-spread, spread);
    }
    // The clamp has to come before the narrowing: base 250 with a draw of 15 makes 265, which
    // would wrap to 9 as an unsigned char but ends at 255 here.
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

} // namespace

// The result is 0 towards -Y and grows through +X, with about 65534 to the full turn. A target
// straight along +X has angle 0, so -PI/2 times the factor gives about 16383, a quarter turn.
// Angles above PI/2 come out negative; Laser_Octant folds them back with its mask.
int Laser_Direction(Coord const& source, Coord const& target) {
    double const a = fastmath::atan2(double(source.Y - target.Y), double(target.X - source.X));
    return int((a - PI / 2) * (-65534.0 / (2 * PI)));
}

// Adding one before halving the sixteenths centres each octant on its direction. Along +X, 16383
// gives 3, then (3 + 1) >> 1 = 2; along -X, about -16383 shifts to -4, masks to 12 and gives 6.
int Laser_Octant(Coord const& source, Coord const& target) {
    int const n = (Laser_Direction(source, target) >> 12) & 15;
    return ((n + 1) >> 1) & 7;
}

LaserDrawClass::LaserDrawClass(Coord source, Coord target, int z_adjust, bool flag, RGBClass inner,
                               RGBClass outer, RGBClass outer_spread, int duration, bool blinks, bool fades,
                               float start_intensity, float end_intensity)
    : StageClass(), Thickness(1), IsHouseColor(false), IsSupported(false), Source(source), Target(target),
      ZAdjust(z_adjust), KeepFlag(flag), InnerColor(inner), OuterColor(outer), OuterSpread(outer_spread),
      Duration(duration), Blinks(blinks), BlinkState(false), Fades(fades), StartIntensity(start_intensity),
      EndIntensity(end_intensity) {
    // AI compares this stage with Duration and deletes the beam when it gets there, so a beam has
    // to be created with new.
    Stage = 0;
    Step = 1;
    Set_Rate(1);
    IsChanged = false;
    LaserDraws.Add(this);
}

LaserDrawClass::~LaserDrawClass() {
    LaserDraws.Delete(this);
}

float LaserDrawClass::Intensity() const {
    if (!Fades) return 1.0f;
    // Linear from StartIntensity at stage 0 to EndIntensity at stage Duration: 1.0 to 0.0 over 10
    // stages gives 0.5 at stage 5. Draw_It returns for a Duration below 1 before this division is
    // reached.
    return (StartIntensity - EndIntensity) * float(Duration - Stage) / float(Duration) + EndIntensity;
}

void LaserDrawClass::AI() {
    Graphic_Logic();
    if (Blinks) BlinkState = !BlinkState;
    if (Stage >= Duration) delete this;
}

void LaserDrawClass::Update_All() {
    // Runs from the end because AI may delete the beam, whose destructor shortens the list; the
    // inner test covers a list that shrank by more than one.
    for (int i = LaserDraws.Count() - 1; i >= 0; --i) {
        if (i < LaserDraws.Count()) LaserDraws[i]->AI();
    }
}

void LaserDrawClass::Draw_All() {
    for (int i = LaserDraws.Count() - 1; i >= 0; --i) LaserDraws[i]->Draw_It();
}

// Ends because each destructor takes its beam out of the list, bringing another to index 0.
void LaserDrawClass::All_Clear() {
    while (LaserDraws.Count() > 0) delete LaserDraws[0];
}

void LaserDrawClass::Draw_It() {
    if (Duration < 1) return;
    if (IsHouseColor) {
        Draw_House_Color();
        return;
    }
    OffsetPair const* const offsets = Side_Line_Offsets();
    // A blinked-off beam leaves before any random number is drawn. House-colour beams have already
    // returned above, so BlinkState does not affect them.
    if (BlinkState || LogicalSurface == nullptr) return;
    BeamFrame const frame = Frame_Of(*this);
    bool const sides = OuterColor.Red != 0 || OuterColor.Green != 0 || OuterColor.Blue != 0;
    RGBClass side;
    if (sides) {
        // The order of the three draws is the order of the channels.
        side.Red = Jittered(OuterColor.Red, OuterSpread.Red);
        side.Green = Jittered(OuterColor.Green, OuterSpread.Green);
        side.Blue = Jittered(OuterColor.Blue, OuterSpread.Blue);
    }
    float const f = Intensity();
    Point2D const o1 = offsets[frame.Octant].First;
    Point2D const o2 = offsets[frame.Octant].Second;
    Point2D const s1a = frame.P1 + o1, s1b = frame.P2 + o1;
    Point2D const s2a = frame.P1 + o2, s2b = frame.P2 + o2;
    Surface& surface = *LogicalSurface;
    TRect<int> const& rect = TacticalRect;
    if (Options.DetailLevel == 0) {
        surface.Draw_Depth_Shaded_Line(frame.P1, frame.P2, rect, Packed(InnerColor), frame.Z1, frame.Z2,
                                       false);
        if (sides) {
            surface.Draw_Depth_Shaded_Line(s1a, s1b, rect, Packed(side), frame.Z1, frame.Z2, false);
            surface.Draw_Depth_Shaded_Line(s2a, s2b, rect, Packed(side), frame.Z1, frame.Z2, false);
        }
    } else if (Blinks) {
        RGBClass inner = InnerColor;
        surface.Draw_Depth_Antialiased_Line(frame.P1, frame.P2, rect, inner, frame.Z1, frame.Z2, false, true,
                                            true, true, f);
        if (sides) {
            surface.Draw_Depth_Antialiased_Line(s1a, s1b, rect, side, frame.Z1, frame.Z2, false, true, true,
                                                true, 1.0f);
            surface.Draw_Depth_Antialiased_Line(s2a, s2b, rect, side, frame.Z1, frame.Z2, false, true, true,
                                                true, 1.0f);
        }
    } else if (sides) {
        // The sides go first so that the centre line is drawn over them.
        surface.DrawRGBMultiplyingLine(s1a, s1b, rect, side, f, frame.Z1, frame.Z2);
        surface.DrawRGBMultiplyingLine(s2a, s2b, rect, side, f, frame.Z1, frame.Z2);
        surface.DrawRGBMultiplyingLine(frame.P1, frame.P2, rect, InnerColor, f, frame.Z1, frame.Z2);
    } else {
        RGBClass inner = InnerColor;
        surface.Draw_Depth_Antialiased_Line(frame.P1, frame.P2, rect, inner, frame.Z1, frame.Z2, false,
                                            InnerColor.Red != 0, InnerColor.Green != 0, InnerColor.Blue != 0,
                                            f);
    }
}

void LaserDrawClass::Draw_House_Color() {
    OffsetPair const* const steps = Ring_Steps();
    if (LogicalSurface == nullptr) return;
    BeamFrame const frame = Frame_Of(*this);
    // A frame rate below the minimum selects the simpler drawing just as detail level 0 does, and
    // also raises the threshold below, so the rings stop sooner.
    bool const high =
        unsigned(FPSCounter::CurrentFrameRate) >= Detail::GetMinFrameRate() && Options.DetailLevel != 0;
    float const f = Intensity();
    int const level = int(f * 255.0f);
    RGBClass const white(255, 255, 255);
    RGBClass core = InnerColor;
    RGBClass glow = Halved(InnerColor);
    if (IsSupported) {
        core = RGBClass(static_cast<unsigned char>(std::min(2 * InnerColor.Red, 255)),
                        static_cast<unsigned char>(std::min(2 * InnerColor.Green, 255)),
                        static_cast<unsigned char>(std::min(2 * InnerColor.Blue, 255)));
        glow = core;
    }
    Surface& surface = *LogicalSurface;
    TRect<int> const& rect = TacticalRect;
    auto draw = [&](Point2D const& from, Point2D const& to, RGBClass const& color) {
        if (high) {
            surface.DrawRGBMultiplyingLine(from, to, rect, color, f, frame.Z1, frame.Z2);
        } else {
            RGBClass whitened = color;
            whitened.Adjust(level, white);
            surface.Draw_Depth_Shaded_Line(from, to, rect, Packed(whitened), frame.Z1, frame.Z2, false);
        }
    };
    Point2D a1 = frame.P1, a2 = frame.P2, b1 = frame.P1, b2 = frame.P2;
    Point2D const a = steps[frame.Octant].First;
    Point2D const b = steps[frame.Octant].Second;
    int const threshold = high ? 8 : 64;
    bool const odd = (frame.Octant & 1) != 0;
    for (int i = 1; i <= Thickness; ++i) {
        Point2D da = a, db = b;
        if (!odd) {
            // A diagonal step is taken one axis at a time: for octant 0, ring 1 moves the two
            // lines by {-1, 0} and {0, 1}, ring 2 by {0, -1} and {1, 0}, which add up to the full
            // {-1, -1} and {1, 1}.
            if (i & 1) {
                da = Point2D{a.X, 0};
                db = Point2D{0, b.Y};
            } else {
                da = Point2D{0, a.Y};
                db = Point2D{b.X, 0};
            }
        }
        a1 = a1 + da;
        a2 = a2 + da;
        b1 = b1 + db;
        b2 = b2 + db;
        draw(a1, a2, glow);
        draw(b1, b2, glow);
        // A supported beam's first ring has the doubled colour and its second the plain
        // InnerColor; halving starts after that.
        if (i == 1 && IsSupported) {
            glow = InnerColor;
            continue;
        }
        RGBClass const half = Halved(glow);
        // Stops once all three channels of the next ring would be under the threshold, even if
        // Thickness allows more. From a brightest channel of 100, the high setting draws 100, 50,
        // 25 and 12 and stops at 6; the low one stops at 50, after one ring.
        if (half.Red < threshold && half.Green < threshold && half.Blue < threshold) break;
        glow = half;
    }
    draw(frame.P1, frame.P2, core);
}
