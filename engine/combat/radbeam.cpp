// Radiation beams: their pool, and the rippling pulse and swinging arc drawn as chains of short
// depth-shaded segments once a rendered frame.
#include "combat/radbeam.h"

#include <algorithm>
#include <cstdlib>

#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/logic.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "objects/object.h"
#include "session/session.h"

#if TV2_EDITION_QM
// The pool owns its beams: Allocate adds them, and Free takes them out and deletes them.
DynamicVectorClass<RadBeam*> RadBeamArray;
#else
DynamicVectorClass<RadBeam*> RadBeam::Array;
#endif

namespace {

constexpr double DEGREES = 3.141592653589793 / 180.0;

DynamicVectorClass<RadBeam*>& Pool() {
#if TV2_EDITION_QM
    return RadBeamArray;
#else
    return RadBeam::Array;
#endif
}

// A divisor of 0 leaves the dividend, one of -1 negates it.
int Divide(int value, int divisor) {
    if (divisor == 0) return value;
    // Negated in unsigned arithmetic, because dividing the lowest int by -1 would overflow.
    if (divisor == -1) return int(0u - unsigned(value));
    return value / divisor;
}

// Real quotients by 0 are 0, as the engine's integer ones are.
double Ratio(double value, double divisor) {
    return divisor == 0.0 ? 0.0 : value / divisor;
}

// Unsigned subtraction wraps where a signed one would be undefined on overflow.
int Difference(int a, int b) {
    return int(unsigned(a) - unsigned(b));
}

double Length_Of(int const delta[3]) {
    // The products need 64 bits: a difference of 50000 squares to 2,500,000,000, more than an int
    // holds.
    long long const sum =
        (long long)delta[0] * delta[0] + (long long)delta[1] * delta[1] + (long long)delta[2] * delta[2];
    return fastmath::sqrt(double(sum));
}

int Whole_Segments(double length, double segment) {
    // Written as a negation so that a NaN length also gives no segments. A length of 95 with
    // segments of 10 gives 9.
    if (!(segment > 0.0)) return 0;
    return fastmath::Trunc32(length / segment);
}

unsigned char Shaded(unsigned char channel, double brightness) {
    int const value = fastmath::Trunc32(double(channel) * brightness);
    // A channel of 200 at brightness 1.5 comes to 300 and is held at 255 instead of wrapping to
    // 44.
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

// The segment's two ends along the straight line, raised by the wave at each end, and its
// shade, which follows the wave's height at the far end.
void Step_Points(RadBeam& beam, double span_degrees) {
    int const i = beam.SegmentIndex;
    double const n = double(beam.SegmentCount);
    // Both ends are worked out from Source and the index, not from the previous segment, so the
    // end of one is the start of the next and the chain has no gaps. With ten segments over 180
    // degrees, segment 4 ends at 90 degrees, the crest.
    double const s0 = fastmath::sin(Ratio(double(i), n) * span_degrees * DEGREES);
    double const s1 = fastmath::sin(Ratio(double(i + 1), n) * span_degrees * DEGREES);
    Coord const& source = beam.Source;
    int const* d = beam.SegmentDelta;
    beam.SegmentStart.X = int(unsigned(source.X) + unsigned(i) * unsigned(d[0]));
    beam.SegmentStart.Y = int(unsigned(source.Y) + unsigned(i) * unsigned(d[1]));
    beam.SegmentStart.Z =
        fastmath::Trunc32(double(source.Z) + double(i) * double(d[2]) + s0 * beam.CurrentAmplitude);
    beam.SegmentEnd.X = int(unsigned(source.X) + unsigned(i + 1) * unsigned(d[0]));
    beam.SegmentEnd.Y = int(unsigned(source.Y) + unsigned(i + 1) * unsigned(d[1]));
    beam.SegmentEnd.Z =
        fastmath::Trunc32(double(source.Z) + double(i + 1) * double(d[2]) + s1 * beam.CurrentAmplitude);
    double const height = std::abs(double(fastmath::Trunc32(s1 * beam.CurrentAmplitude)));
    // Runs from 0.5 on the line to 1 at full amplitude: a height of 20 with an amplitude of 40
    // gives 0.75. An amplitude of 0 leaves 0.5.
    beam.Brightness = Ratio(height * 0.5, beam.Amplitude) + 0.5;
    beam.SegmentColor =
        RGBClass(Shaded(beam.Color.Red, beam.Brightness), Shaded(beam.Color.Green, beam.Brightness),
                 Shaded(beam.Color.Blue, beam.Brightness));
}

short Packed(RGBClass const& color) {
    return static_cast<short>(DSurface::Pack(color.Red, color.Green, color.Blue));
}

void Free(RadBeam* beam) {
#if TV2_EDITION_QM
    beam->OwnerObject = nullptr;
    beam->TargetObject = nullptr;
#endif
    // Out of the pool before the delete, so the list does not hold a dead pointer.
    Pool().Delete(beam);
    delete beam;
}

} // namespace

// The beam joins the pool at once and is returned for the setters, which can be chained because
// each returns the beam. The caller must not delete it, since Update_All frees it when its time is
// up.
RadBeam* RadBeam::Allocate(int kind) {
    RadBeam* const beam = new RadBeam();
    beam->IsVisible = true;
    beam->Kind = kind;
    beam->SegmentLength = kind == KIND_PULSE ? 10.0 : 20.0;
#if TV2_EDITION_QM
    beam->PulseDirection = 1;
#endif
    Pool().Add(beam);
    return beam;
}

RadBeam* RadBeam::Set_Color(RGBClass const& color) {
    Color = color;
    return this;
}

// Each pass starts from the current Source, but Delta is normally computed on the first draw only.
// A later change shifts the whole beam without turning it.
RadBeam* RadBeam::Set_Source(Coord const& source) {
    Source = source;
    return this;
}

RadBeam* RadBeam::Set_Target(Coord const& target) {
    Target = target;
    return this;
}

RadBeam* RadBeam::Set_Period(int period) {
    Period = period;
    return this;
}

RadBeam* RadBeam::Set_Amplitude(double amplitude) {
    Amplitude = amplitude;
    return this;
}

RadBeam* RadBeam::Set_Phase(double phase) {
    Phase = phase;
    return this;
}

// In this code the value is a factor of the swing's drift in Update_Swing; it does not postpone
// the drawing.
RadBeam* RadBeam::Set_Start_Delay(int delay) {
    StartDelay = delay;
    return this;
}

#if TV2_EDITION_QM
RadBeam* RadBeam::Set_Z_Adjust(int adjust) {
    ZAdjust = adjust;
    return this;
}

// Lasts only for a swing: Update_All sets a pulse's length anew before each draw.
RadBeam* RadBeam::Set_Segment_Length(int length) {
    SegmentLength = double(length);
    return this;
}

RadBeam* RadBeam::Set_Pulse_Direction(int direction) {
    PulseDirection = direction;
    return this;
}

RadBeam* RadBeam::Set_Persistent(bool persistent) {
    IsPersistent = persistent;
    return this;
}
#else
// Lasts only for a swing: Update_All sets a pulse's length anew before each draw.
RadBeam* RadBeam::Set_Step_Length(int length) {
    SegmentLength = double(length);
    return this;
}
#endif

void RadBeam::Update_All() {
    DynamicVectorClass<RadBeam*>& pool = Pool();
    int swings = 0;
    int visible = 0;
    for (int i = 0; i < pool.Count(); ++i) {
        if (pool[i]->Kind != KIND_SWING) continue;
        ++swings;
        if (pool[i]->IsVisible) ++visible;
    }
    // A session that agreed no rate runs at the usual 30.
    int const desired = Session.DesiredFrameRate > 0 ? Session.DesiredFrameRate : 30;
    double const e = double(FPSCounter::CurrentFrameRate) / double(desired);
    // The cube makes the detail drop quickly with the frame rate: at 24 frames of a desired 30 the
    // ratio is 0.8 and the cube 0.512.
    double const cube = e * e * e;
    double hide = 0.0;
    if (visible > 0) {
        // With ten swings, all visible, and a cube of 0.512, the excess is 0.488 and hide_below
        // becomes 48: each has a 48 in 100 chance of being hidden. At the full rate nothing is
        // hidden.
        double const excess = double(visible) / double(swings) - cube;
        if (excess > 0.0) hide = double(swings) * excess / double(visible);
    }
    int const hide_below = fastmath::Trunc32(hide * 100.0);
    // A standing frame rate of 0 takes the longest segments.
    int const segment = cube > 0.0 ? int(std::clamp(10.0 / cube, 10.0, 100.0)) : 100;

    // Walked from the end, because Free removes the entry at i and the ones after it would move
    // down.
    for (int i = pool.Count() - 1; i >= 0; --i) {
        RadBeam* const beam = pool[i];
        bool ended = false;
        if (beam->Kind == KIND_SWING) {
            // Nothing here shows a hidden swing again, but it still ages in Draw_Swing and ends on
            // time.
            if (beam->IsVisible && NonCriticalRandomNumber(0, 99) < hide_below) beam->IsVisible = false;
            ended = beam->Draw_Swing();
        } else if (beam->Kind == KIND_PULSE) {
            beam->SegmentLength = double(segment);
            ended = beam->Draw_Pulse();
        }
        if (ended) Free(beam);
    }
}

#if TV2_EDITION_QM
void RadBeam::Detach(AbstractClass const* thing) {
    for (int i = 0; i < RadBeamArray.Count(); ++i) {
        RadBeam* const beam = RadBeamArray[i];
        // The beam itself stays. A persistent one goes on toward the last Target it copied.
        if (beam->TargetObject != nullptr && beam->TargetObject == thing) beam->TargetObject = nullptr;
    }
}
#endif

void RadBeam::Compute_Delta() {
    Delta[0] = Difference(Target.X, Source.X);
    Delta[1] = Difference(Target.Y, Source.Y);
    Delta[2] = Difference(Target.Z, Source.Z);
    Length = Length_Of(Delta);
}

void RadBeam::Start_Pass() {
    SegmentCount = Whole_Segments(Length, SegmentLength);
    // A beam shorter than one segment has a count of 0, and Divide then leaves the whole delta, so
    // its single segment spans the beam.
    for (int a = 0; a < 3; ++a) SegmentDelta[a] = Divide(Delta[a], SegmentCount);
    SegmentStart = Source;
    // The wave grows with age: at age 5 of 20 an amplitude of 100 stands at 25.
    CurrentAmplitude = Ratio(double(Age), double(Period)) * Amplitude;
    SegmentColor = Color;
    SegmentIndex = 0;
}

void RadBeam::Compute_Pulse_Step() {
    // At least 720 degrees, two full waves. A length of 1800 gives 3600 degrees, ten waves.
    Step_Points(*this, 2.0 * std::max(Length, 360.0));
}

void RadBeam::Setup_Swing() {
    Compute_Delta();
    SegmentCount = Whole_Segments(Length, SegmentLength);
    // Kept from the first line, because Update_Swing changes Delta on every visible draw and needs
    // a fixed unit to move it by.
    for (int a = 0; a < 3; ++a) SwingStep[a] = Divide(Delta[a], SegmentCount);
}

void RadBeam::Update_Swing() {
    // Rises to the full period at half time and falls again: with a period of 20, ages 5, 10 and
    // 15 give 10, 20 and 10. The test for 0 keeps the remainder from dividing by it.
    int const rise = Age < Period / 2 ? 2 * Age : Period - (Period == 0 ? 2 * Age : (2 * Age) % Period);
    CurrentAmplitude = Ratio(double(rise), double(Period)) * Amplitude;
    int const drift = fastmath::Trunc32(double(StartDelay) * double(Age) * Phase);
    // The drift adds up in Delta from one visible draw to the next, so length and segments are
    // worked out again below.
    for (int a = 0; a < 3; ++a) Delta[a] = int(unsigned(Delta[a]) + unsigned(drift) * unsigned(SwingStep[a]));
    Length = Length_Of(Delta);
    SegmentCount = Whole_Segments(Length, SegmentLength);
    for (int a = 0; a < 3; ++a) SegmentDelta[a] = Divide(Delta[a], SegmentCount);
}

void RadBeam::Compute_Swing_Step() {
    Step_Points(*this, 180.0);
}

bool RadBeam::Draw_Pulse() {
    if (!IsInitialized) {
        IsInitialized = true;
        Compute_Delta();
    }
#if TV2_EDITION_QM
    // While its target object is there, a persistent pulse follows it by taking a fresh Target and
    // Delta on every draw.
    if (IsPersistent && TargetObject != nullptr) {
        Target = TargetObject->Target_Coord();
        Compute_Delta();
    }
#endif
    if (IsVisible) {
        Start_Pass();
        if (Length > 0.0) {
            // The test stands at the end so that even a beam shorter than one segment is drawn
            // once.
            do {
                Compute_Pulse_Step();
                Draw_Line(SegmentStart, SegmentEnd, Packed(SegmentColor));
                SegmentIndex++;
                // A segment length of 0 would never reach the end.
            } while (SegmentLength > 0.0 && double(SegmentIndex) * SegmentLength < Length);
        }
    }
#if TV2_EDITION_QM
    if (IsPersistent) {
        Age += PulseDirection;
        // The age swings back and forth instead of ending: with a period of 3 and a direction of 1
        // it goes 0, 1, 2, 3, 2, 1, 0, 1. A larger step is caught at 0.
        if (Age < 1) {
            PulseDirection = -PulseDirection;
            if (Age < 0) Age = 0;
        } else if (Age >= Period) {
            PulseDirection = -PulseDirection;
        }
        return false;
    }
#endif
    Age++;
    return Age >= Period;
}

bool RadBeam::Draw_Swing() {
    if (!IsInitialized) {
        IsInitialized = true;
        Setup_Swing();
    }
    if (IsVisible) {
        Update_Swing();
        // Unlike a pulse, a swing shorter than one segment has a count of 0 and draws nothing.
        for (SegmentIndex = 0; SegmentIndex < SegmentCount; SegmentIndex++) {
            Compute_Swing_Step();
            Draw_Line(SegmentStart, SegmentEnd, Packed(SegmentColor));
        }
    }
    Age++;
    return Age >= Period;
}

void RadBeam::Draw_Line(Coord const& from, Coord const& to, short color) {
    if (LogicalSurface == nullptr || TacticalMap == nullptr) return;
    Point2D a{};
    Point2D b{};
    TacticalMap->Coord_To_Pixel(from, a);
    TacticalMap->Coord_To_Pixel(to, b);
    // The bounds test gets copies, so the line is drawn from its true ends whatever the test does
    // to its points.
    Point2D ca = a;
    Point2D cb = b;
    if (!Line_In_Bounds(ca, cb, TacticalRect)) return;
    // The cast through unsigned short prevents sign extension: a pixel of 0xF800 would otherwise
    // become 0xFFFFF800.
    LogicalSurface->Draw_Depth_Shaded_Line(a, b, TacticalRect, unsigned(static_cast<unsigned short>(color)),
                                           ZAdjust - Tactical::Z_Lepton_To_Pixel(from.Z) - 2,
                                           -2 - Tactical::Z_Lepton_To_Pixel(to.Z), false);
}
