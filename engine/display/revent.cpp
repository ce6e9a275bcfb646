// Radar events: each closes in on its cell, pulses there for a while and is then removed; nearby
// repeats of a suppressing kind are dropped, and every event's cell goes into a ring of eight.
#include "display/revent.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <originalsave.h>

#include "display/mouse.h"
#include "foundation/matrix3d.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "rules/rules.h"

// Rows are indexed by RadarEventType, and the columns are suppression distance, frames drawn after
// settling, frames alive after settling, and whether the kind suppresses repeats. Kind 3, {8, 200,
// 600, true}, pulses for 200 frames, then stays on the list undrawn until frame 600 and still
// suppresses repeats closer than 8 cells. A visibility of 0 means the square shows only while it
// closes in. The distance has no effect in rows whose last column is false.
RadarEventTypeStruct const RadarEventTable[RADAREVENT_COUNT] = {
    {8, 200, 400, true}, {8, 200, 400, false}, {8, 200, 400, false}, {8, 200, 600, true}, {8, 200, 400, true},
    {6, 200, 400, true}, {2, 0, 200, true},    {8, 0, 200, true},    {2, 0, 400, true},   {5, 0, 400, false},
    {8, 0, 100, false},  {8, 200, 200, true},  {8, 200, 400, false}, {8, 0, 5, false},    {8, 0, 200, true},
    {8, 0, 400, true},   {8, 200, 600, true},
};

// Indexed by kind in the same order as RadarEventTable. If RADAREVENT_COUNT grows without an entry
// here, the missing name is a null pointer, and a missing table row is all zeros.
char const* const RadarEventNames[RADAREVENT_COUNT] = {
    "Combat Event",
    "Noncombat Event",
    "DropZone Event",
    "Base Attacked Event",
    "Harvester Attacked Event",
    "Enemy Sensed Event",
    "Unit Produced Event",
    "Unit Lost Event",
    "Unit Repaired Event",
    "Building Infiltrated Event",
    "Building Captured Event",
    "Beacon Placed Event",
    "Superweapon Detected Event",
    "Superweapon Activated Event",
    "Bridge Repaired Event",
    "Garrison Abandoned Event",
    "Ally Base Attacked Event",
};

// Every live event, in order of creation. Both constructors add the event and the destructor takes
// it off, so the list never needs tending by hand; Remove_Finished and Clear do the deleting.
DynamicVectorClass<RadarEventClass*> RadarEventClass::RadarEvents;
Cell RecentRadarEventCells[RECENT_RADAR_EVENT_CELLS] = {CELL_NONE, CELL_NONE, CELL_NONE, CELL_NONE,
                                                        CELL_NONE, CELL_NONE, CELL_NONE, CELL_NONE};
// The ring starts at 0 over cleared cells, as the game starts it; only the reset sets -1.
int RecentRadarEventNewest = 0;
// The slot last recalled, from which the walk to older cells steps back. Each push moves it to the
// newest slot again.
int RecentRadarEventCurrent = 0;
// Saved behind the events and restored by Load. The ring of recent cells is not part of the save.
Cell LastRadarEventCell = Cell(0, 0);

namespace {

// Only kinds 0 to 12 have colour rows; black for both means the kind is never drawn.
constexpr int COLORED_KINDS = 13;
unsigned const MaxColors[COLORED_KINDS] = {0xFF00FF, 0xFFFF00, 0xFFFF00, 0xFF00FF, 0xFF00FF, 0x00FFFF, 0,
                                           0,        0,        0,        0,        0xFFFF00, 0xFFFF00};
// The dark end of the pulse: each lit channel of the bright colour drops from 0xFF to 0x80. The
// rows must stay in step with MaxColors.
unsigned const MinColors[COLORED_KINDS] = {0x800080, 0x808000, 0x808000, 0x800080, 0x800080, 0x008080, 0,
                                           0,        0,        0,        0,        0x808000, 0x808000};

constexpr double QUARTER_PI = 0.78539816339744830962;
constexpr double HALF_PI = 1.57079632679489661923;
constexpr float TWO_PI = 6.2831855f;

// RADAREVENT_NONE (-1) and RADAREVENT_COUNT itself both fail, so a kind that passes can index the
// table directly.
bool Valid_Kind(int type) {
    return type >= 0 && type < RADAREVENT_COUNT;
}

// The rules' values, or their defaults before the rules are read.
float Event_Speed() {
    return Rule != nullptr ? Rule->RadarEventSpeed : 1.0f;
}
// Copied into each event when it is made, then read again by Process as the base for slowing the
// turn.
float Rotation_Speed() {
    return Rule != nullptr ? Rule->RadarEventRotationSpeed : 0.1f;
}
float Min_Radius() {
    return float(Rule != nullptr ? Rule->RadarEventMinRadius : 5);
}
float Color_Speed() {
    return Rule != nullptr ? Rule->RadarEventColorSpeed : 0.05f;
}

// Splits 0xRRGGBB into its bytes: 0xFF00FF gives 255, 0, 255.
RGBClass Unpack(unsigned color) {
    return RGBClass((unsigned char)(color >> 16), (unsigned char)(color >> 8), (unsigned char)color);
}

// Saved pixels are whatever the file says: corners are kept where int arithmetic cannot wrap.
int Corner(int at, int offset) {
    long long const v = (long long)at + offset;
    if (v > 0x3FFFFFFF) return 0x3FFFFFFF;
    if (v < -0x3FFFFFFF) return -0x3FFFFFFF;
    return int(v);
}

// Overwrites the oldest slot once the ring is full: after slot 7 comes slot 0. At program start
// the first cell goes into slot 1, after a reset into slot 0.
void Push_Cell(Cell const& cell) {
    // From -1 the remainder of the signed division gives 0.
    RecentRadarEventNewest = (RecentRadarEventNewest + 1) % RECENT_RADAR_EVENT_CELLS;
    // A new cell ends any walk back in progress, so the next step back starts from this one.
    RecentRadarEventCurrent = RecentRadarEventNewest;
    RecentRadarEventCells[RecentRadarEventNewest] = cell;
}

// Compares only with listed events of the same kind. An event that is no longer drawn still counts
// until it is removed, so the total duration sets how long repeats are held off, not the
// visibility.
bool Suppressed(RadarEventType type, Cell const& cell) {
    if (!Can_Suppress_Radar_Event(type)) return false;
    for (int i = 0; i < RadarEventClass::RadarEvents.Count(); ++i) {
        RadarEventClass const* event = RadarEventClass::RadarEvents[i];
        if (event == nullptr || event->Type != type) continue;
        // The differences are cut to 16 bits, the width of a cell coordinate.
        int const dx = short(event->Cell.X - cell.X);
        int const dy = short(event->Cell.Y - cell.Y);
        int const distance = int(std::sqrt(double(dx * dx + dy * dy)));
        // The comparison is strict. With a distance of 8, an offset of (7, 3) is about 7.6, cut to
        // 7, and is suppressed; an offset of (8, 0) is exactly 8 and is let through.
        if (distance < event->Get_Suppression_Distance()) return true;
    }
    return false;
}

// A success code alone is not enough: the byte count must match too, so a partial write counts as
// failure.
template <class T> bool Write_Value(IStream* stream, T const& value) {
    ULONG put = 0;
    HRESULT const result = tv2port::typed_write(stream, &value, ULONG(sizeof value), &put);
    return SUCCEEDED(result) && put == sizeof value;
}

// A short read at the end of the stream fails by the byte count even when the call itself reports
// success. The value may then be partly filled and must not be used.
template <class T> bool Read_Value(IStream* stream, T& value) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, &value, ULONG(sizeof value), &got);
    return SUCCEEDED(result) && got == sizeof value;
}

// One saved event, as its fields lie in the record.
struct EventRecord {
    int Type;
    int X, Y;
    float Radius, Rotation, RotationSpeed, ColorPhase, ColorSpeed;
    short CellX, CellY;
    int DurationStart, DurationUnused, DurationLength;
    int VisibilityStart, VisibilityUnused, VisibilityLength;
    unsigned char IsClosingIn, IsVisible;
    unsigned char Pad[2];
};

// Writes field by field, 64 bytes per event, and stops at the first failure. This order is the
// saved format: Read_Record must list the same fields in the same order, including the unused
// words and the two padding bytes.
bool Write_Record(IStream* stream, EventRecord const& r) {
    return Write_Value(stream, r.Type) && Write_Value(stream, r.X) && Write_Value(stream, r.Y) &&
           Write_Value(stream, r.Radius) && Write_Value(stream, r.Rotation) &&
           Write_Value(stream, r.RotationSpeed) && Write_Value(stream, r.ColorPhase) &&
           Write_Value(stream, r.ColorSpeed) && Write_Value(stream, r.CellX) &&
           Write_Value(stream, r.CellY) && Write_Value(stream, r.DurationStart) &&
           Write_Value(stream, r.DurationUnused) && Write_Value(stream, r.DurationLength) &&
           Write_Value(stream, r.VisibilityStart) && Write_Value(stream, r.VisibilityUnused) &&
           Write_Value(stream, r.VisibilityLength) && Write_Value(stream, r.IsClosingIn) &&
           Write_Value(stream, r.IsVisible) && Write_Value(stream, r.Pad[0]) && Write_Value(stream, r.Pad[1]);
}

// On failure the record holds whatever was read so far, so the caller has to discard it.
bool Read_Record(IStream* stream, EventRecord& r) {
    return Read_Value(stream, r.Type) && Read_Value(stream, r.X) && Read_Value(stream, r.Y) &&
           Read_Value(stream, r.Radius) && Read_Value(stream, r.Rotation) &&
           Read_Value(stream, r.RotationSpeed) && Read_Value(stream, r.ColorPhase) &&
           Read_Value(stream, r.ColorSpeed) && Read_Value(stream, r.CellX) && Read_Value(stream, r.CellY) &&
           Read_Value(stream, r.DurationStart) && Read_Value(stream, r.DurationUnused) &&
           Read_Value(stream, r.DurationLength) && Read_Value(stream, r.VisibilityStart) &&
           Read_Value(stream, r.VisibilityUnused) && Read_Value(stream, r.VisibilityLength) &&
           Read_Value(stream, r.IsClosingIn) && Read_Value(stream, r.IsVisible) &&
           Read_Value(stream, r.Pad[0]) && Read_Value(stream, r.Pad[1]);
}

// Why a read record cannot be an event, or null.
char const* Record_Fault(EventRecord const& r) {
    // Refuses RADAREVENT_NONE as well, since a live event needs a row in the table.
    if (!Valid_Kind(r.Type)) return "kind out of range";
    float const floats[] = {r.Radius, r.Rotation, r.RotationSpeed, r.ColorPhase, r.ColorSpeed};
    for (float f : floats) {
        // A NaN would spread through the rotation and colour sums and never compare its way out
        // again, so it is stopped here.
        if (!std::isfinite(f)) return "value not finite";
    }
    // Get_Event_Rect converts lengths of up to the radius to int, which is undefined for floats
    // outside the int range.
    if (std::fabs(r.Radius) > 32767.0f) return "radius out of range";
    if (r.IsClosingIn > 1 || r.IsVisible > 1) return "flag not 0 or 1";
    return nullptr;
}

} // namespace

// ---- Kinds and submission. ----

bool Can_Suppress_Radar_Event(RadarEventType type) {
    // The range check comes first, as it guards the table lookup.
    return Valid_Kind(type) && RadarEventTable[type].Suppressible;
}

bool Try_Suppress_Radar_Event(RadarEventType type, int, Cell const& cell) {
    return Suppressed(type, cell);
}

bool Submit_Radar_Event(RadarEventType type, Cell const& cell) {
    // A kind the table has no row for (a scenario's action may name any) makes no event.
    if (!Valid_Kind(type)) return false;
    // A suppressed event leaves no trace: its cell does not enter the ring either, because the
    // constructor is what pushes it.
    if (Suppressed(type, cell)) return false;
    // The pointer is not kept here because the constructor puts the event on RadarEvents, through
    // which it is later drawn, stepped and deleted.
    new RadarEventClass(type, cell);
    return true;
}

// ---- One event. ----

RadarEventClass::RadarEventClass(RadarEventType type, ::Cell const& cell)
    : Type(type), Pixel{0, 0}, Radius(0.0f), Rotation(float(QUARTER_PI)), RotationSpeed(Rotation_Speed()),
      ColorPhase(0.0f), ColorSpeed(Color_Speed()), Cell(cell), DurationTimer(0), VisibilityTimer(0),
      IsClosingIn(true), IsVisible(true) {
    // Pixel is kept relative to the radar image, not the screen; Dirty_Corners adds the image's
    // origin back.
    Point2D const at = Map.Cell_To_Radar_Pixel(cell);
    Pixel = Point2D{at.X - Map.ImageRect.X, at.Y - Map.ImageRect.Y};
    // The starting radius is the largest distance from the pixel to an image edge. For an image of
    // 140 by 110 and a pixel at (30, 80) the distances are 30, 80, 110 and 30, so the square
    // starts at 110. The radius runs from the centre to a corner, not to a side.
    int radius = Pixel.X;
    if (Pixel.Y > radius) radius = Pixel.Y;
    if (Map.ImageRect.Width - Pixel.X > radius) radius = Map.ImageRect.Width - Pixel.X;
    if (Map.ImageRect.Height - Pixel.Y > radius) radius = Map.ImageRect.Height - Pixel.Y;
    Radius = float(radius);
    Push_Cell(cell);
    RadarEvents.Add(this);
}

// The event is listed at once with placeholder values. RADAREVENT_NONE makes the table lookups
// return 0 until Load fills in the fields.
RadarEventClass::RadarEventClass(Loaded)
    : Type(RADAREVENT_NONE), Pixel{0, 0}, Radius(0.0f), Rotation(0.0f), RotationSpeed(0.0f), ColorPhase(0.0f),
      ColorSpeed(0.0f), Cell(0, 0), DurationTimer(0), VisibilityTimer(0), IsClosingIn(false),
      IsVisible(false) {
    RadarEvents.Add(this);
}

RadarEventClass::~RadarEventClass() {
    // This shortens the list during a delete, so any loop that deletes events must allow for
    // entries moving.
    RadarEvents.Delete(this);
}

int RadarEventClass::Get_Suppression_Distance() const {
    return Valid_Kind(Type) ? RadarEventTable[Type].SuppressionDistance : 0;
}

int RadarEventClass::Get_Visibility_Duration() const {
    return Valid_Kind(Type) ? RadarEventTable[Type].VisibilityDuration : 0;
}

int RadarEventClass::Get_Duration() const {
    return Valid_Kind(Type) ? RadarEventTable[Type].Duration : 0;
}

unsigned RadarEventClass::Get_Max_Color() const {
    return Type >= 0 && Type < COLORED_KINDS ? MaxColors[Type] : 0;
}

unsigned RadarEventClass::Get_Min_Color() const {
    return Type >= 0 && Type < COLORED_KINDS ? MinColors[Type] : 0;
}

// Only one corner is turned by the matrix; the others are quarter turns of it, (a, b) to (-b, a)
// and so on. With Radius 100 and Rotation at a quarter of pi, a and b are both 70, giving (70,
// 70), (-70, 70), (-70, -70) and (70, -70). Truncating once, before the swaps, keeps the four
// sides equal.
void RadarEventClass::Get_Event_Rect(Point2D (&corners)[4]) const {
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Z(Rotation);
    Vector3 const v = turn * Vector3(Radius, 0.0f, 0.0f);
    int const a = int(v.X);
    int const b = int(v.Y);
    corners[0] = Point2D{a, b};
    corners[1] = Point2D{-b, a};
    corners[2] = Point2D{-a, -b};
    corners[3] = Point2D{b, -a};
}

// Moves the corners to image coordinates and pairs them into sides: each side ends where the next
// begins, and the remainder joins the fourth back to the first.
void RadarEventClass::Sides(Point2D (&from)[4], Point2D (&to)[4]) const {
    Point2D corners[4];
    Get_Event_Rect(corners);
    for (int i = 0; i < 4; ++i) {
        from[i] = Point2D{Corner(Pixel.X, corners[i].X), Corner(Pixel.Y, corners[i].Y)};
    }
    for (int i = 0; i < 4; ++i) to[i] = from[(i + 1) % 4];
}

// While the radar shows the map and is open, the clipped corners reach the screen copy.
void RadarEventClass::Dirty_Corners(Point2D const (&from)[4], Point2D const (&to)[4]) const {
    if (Map.RadarSurface == nullptr) return;
    TRect<int> const image = Map.RadarSurface->Get_Rect();
    bool const showing = Map.Mode == 1 && Map.ActivationState == 1;
    TRect<int> const& shown = Map.ImageRect;
    for (int i = 0; i < 4; ++i) {
        // Working copies, because clipping moves the end points.
        Point2D p1 = from[i];
        Point2D p2 = to[i];
        if (!Line_In_Bounds(p1, p2, image) || !showing) continue;
        for (Point2D const& p : {p1, p2}) {
            int const x = p.X + shown.X;
            int const y = p.Y + shown.Y;
            if (x < shown.X || y < shown.Y || x >= shown.X + shown.Width || y >= shown.Y + shown.Height)
                continue;
            TRect<int>& dirty = Map.DirtyRect;
            // An empty rectangle is replaced, not extended, or its leftover position would be
            // drawn into the union.
            if (dirty.Width <= 0 || dirty.Height <= 0) {
                dirty = TRect<int>(x, y, 1, 1);
                continue;
            }
            // Grows the rectangle to take in one pixel; far edges are exclusive, hence the + 1. A
            // rectangle at (10, 10) sized 5 by 5 joined with pixel (20, 8) becomes (10, 8) sized
            // 11 by 7. End points are enough, since a straight line lies within the box around its
            // ends.
            int const x0 = dirty.X < x ? dirty.X : x;
            int const y0 = dirty.Y < y ? dirty.Y : y;
            int const x1 = dirty.X + dirty.Width > x + 1 ? dirty.X + dirty.Width : x + 1;
            int const y1 = dirty.Y + dirty.Height > y + 1 ? dirty.Y + dirty.Height : y + 1;
            dirty = TRect<int>(x0, y0, x1 - x0, y1 - y0);
        }
    }
}

void RadarEventClass::Plot() const {
    if (Map.RadarSurface == nullptr) return;
    Point2D from[4], to[4];
    Sides(from, to);
    TRect<int> const image = Map.RadarSurface->Get_Rect();
    for (int i = 0; i < 4; ++i) Map.RadarSurface->Plot_Line(image, from[i], to[i], Plot_Radar_Event_Point);
    Dirty_Corners(from, to);
}

void RadarEventClass::Draw() const {
    if (Map.RadarSurface == nullptr) return;
    unsigned const bright = Get_Max_Color();
    unsigned const dark = Get_Min_Color();
    // Kinds without a colour still close in, time out and suppress repeats; they are just not
    // painted.
    if (bright == 0 && dark == 0) return;
    Point2D from[4], to[4];
    Sides(from, to);
    // The step spreads one sweep of the colour over the side; a square shrunk to a point has no
    // extent to spread it over, so its sides keep the phase's colour.
    int const ex = std::abs(to[0].X - from[0].X);
    // The longer of the two extents is the number of pixel steps along a side, and the square's
    // turning makes it vary.
    int const ey = std::abs(to[0].Y - from[0].Y);
    int const m = ex > ey ? ex : ey;
    // Radius times the square root of 2 is the true side length, so the step is the colour speed
    // scaled by length per pixel step. An upright square of radius 100 has m = 140, and a speed of
    // 0.05 gives about 0.0505; turned to stand on a corner, m = 100 and the step is about 0.0707.
    double spread = m != 0 ? double(Radius) * 2.0 * 0.7071067811865475 / double(m) * double(ColorSpeed) : 0.0;
    // A saved speed may be any finite float; the product is kept where a float holds it.
    if (spread > 1e30) spread = 1e30;
    if (spread < -1e30) spread = -1e30;
    float step = float(spread);
    // A local copy, so drawing does not advance the pulse; only Process does.
    float phase = ColorPhase;
    RGBClass const first = Unpack(bright);
    RGBClass const second = Unpack(dark);
    TRect<int> const image = Map.RadarSurface->Get_Rect();
    for (int i = 0; i < 4; ++i) {
        Draw_Ping_Pong_Gradient_Line(*Map.RadarSurface, from[i], to[i], image, first, second, phase, step);
    }
    Dirty_Corners(from, to);
}

void RadarEventClass::Process() {
    if (!IsVisible) return;
    // The flag is cleared but the step goes on, so Plot runs one last time and the radar repaints
    // what lay under the final square. From the next step on, the event returns at the top.
    if (!IsClosingIn && VisibilityTimer.Value() <= 0) IsVisible = false;
    // Must come before radius and rotation change: it queues the pixels of the square as it was
    // last drawn.
    Plot();
    float const least = Min_Radius();
    float const shrunk = Radius - Event_Speed();
    // The radius never drops below the minimum. From 110 at speed 1 with a minimum of 5, closing
    // in takes 105 steps.
    Radius = shrunk > least ? shrunk : least;
    if (IsClosingIn) {
        // While still shrinking, the square turns at its constant speed; the braking below starts
        // once the minimum is reached.
        if (std::fabs(Radius - least) >= 0.01f) {
            Rotation += RotationSpeed;
        } else {
            // Past the last square position by `past`; what is left to turn is the rest of the
            // quarter turn (the square looks the same every quarter turn).
            double const t = double(Rotation) + QUARTER_PI;
            // Takes off the whole quarter turns. For Rotation 1.0, t is about 1.785, one quarter
            // turn goes, past is about 0.215 and left about 1.356. Rotation + left is then 2.356,
            // three quarters of pi, where the sides are upright.
            double const past = t - std::trunc(t * (2.0 / 3.14159265358979323846)) * HALF_PI;
            double const left = HALF_PI - past;
            float const base = Rotation_Speed();
            if (double(RotationSpeed) <= left) {
                Rotation += RotationSpeed;
                // Each step takes 2% of the base speed off, down to a third of it. With a base of
                // 0.1 the speed falls by 0.002 a step to about 0.033, so the square always goes on
                // turning towards its resting position.
                float const slowed = RotationSpeed - 0.02f * base;
                RotationSpeed = slowed > base / 3.0f ? slowed : base / 3.0f;
            } else {
                // The next full step would overshoot, so the rest is turned exactly and the square
                // comes to rest upright.
                Rotation = float(double(Rotation) + left);
                IsClosingIn = false;
                // Both timers start only now, so the table's durations count from the moment the
                // square settles, however long it took to close in.
                VisibilityTimer = Get_Visibility_Duration();
                DurationTimer = Get_Duration();
            }
        }
    }
    if (Rotation > TWO_PI) Rotation -= TWO_PI;
    ColorPhase += ColorSpeed;
    // The phase bounces between 0 and 1: from 0.98 at speed 0.05 it reaches 1.03, is set to 1.0
    // and the speed turns to -0.05, so the next step gives 0.95. Testing the sign of the speed as
    // well makes it turn only when heading outwards.
    if (ColorSpeed < 0.0f && ColorPhase < 0.0f) {
        ColorPhase = 0.0f;
        ColorSpeed = -ColorSpeed;
    } else if (ColorSpeed > 0.0f && ColorPhase > 1.0f) {
        ColorPhase = 1.0f;
        ColorSpeed = -ColorSpeed;
    }
}

// ---- All events. ----

void Process_Radar_Events() {
    for (int i = 0; i < RadarEventClass::RadarEvents.Count(); ++i) RadarEventClass::RadarEvents[i]->Process();
}

bool No_Radar_Events_Submitted() {
    return RadarEventClass::RadarEvents.Count() == 0;
}

void Plot_Radar_Event_Point(Point2D const& pixel) {
    Map.Radar_Pixel(pixel);
}

void RadarEventClass::Draw_Events() {
    for (int i = 0; i < RadarEvents.Count(); ++i) {
        // Is_Shown asks the timer itself, so drawing stops when visibility runs out even if
        // Process has not yet cleared IsVisible.
        if (RadarEvents[i]->Is_Shown()) RadarEvents[i]->Draw();
    }
}

void RadarEventClass::Remove_Finished() {
    // Runs backwards because each delete removes its entry from the list; going forwards would
    // skip the event that moves into the gap.
    for (int i = RadarEvents.Count() - 1; i >= 0; --i) {
        if (i < RadarEvents.Count() && RadarEvents[i]->Is_Finished()) delete RadarEvents[i];
    }
}

void RadarEventClass::Clear() {
    // Each deletion takes the event off the list.
    while (RadarEvents.Count() > 0) delete RadarEvents[RadarEvents.Count() - 1];
}

void Clear_Radar_Events() {
    RadarEventClass::Clear();
}

// ---- The ring of recent cells. ----

void RadarEventClass::Record_Event_Cell(::Cell const& cell) {
    Push_Cell(cell);
}

void RadarEventClass::Reset_Radar_Event_Cells() {
    // With -1 both recalls return CELL_NONE, and the next push lands in slot 0.
    RecentRadarEventNewest = -1;
    RecentRadarEventCurrent = -1;
    for (::Cell& cell : RecentRadarEventCells) cell = CELL_NONE;
}

Cell RadarEventClass::Recall_Radar_Event_Cell() {
    if (RecentRadarEventNewest < 0 || RecentRadarEventNewest >= RECENT_RADAR_EVENT_CELLS) return CELL_NONE;
    // Also restarts the walk, so a following step back gives the second newest cell.
    RecentRadarEventCurrent = RecentRadarEventNewest;
    return RecentRadarEventCells[RecentRadarEventCurrent];
}

// Steps back one slot at a time and wraps round. After a reset and three pushes the newest is slot
// 2: successive calls give slots 1 and 0, then reach the empty slot 7 and return to slot 2.
Cell RadarEventClass::Recall_Previous_Radar_Event_Cell() {
    if (RecentRadarEventNewest < 0 || RecentRadarEventNewest >= RECENT_RADAR_EVENT_CELLS) return CELL_NONE;
    int back = RecentRadarEventCurrent - 1;
    // Covers stepping back from slot 0 as well as a current index that is out of range.
    if (back < 0 || back >= RECENT_RADAR_EVENT_CELLS) back = RECENT_RADAR_EVENT_CELLS - 1;
    // A slot never filled sends the walk round to the newest.
    if (RecentRadarEventCells[back] == CELL_NONE) back = RecentRadarEventNewest;
    RecentRadarEventCurrent = back;
    return RecentRadarEventCells[back];
}

// ---- Saving. ----

bool RadarEventClass::Save(IStream* stream) {
    if (stream == nullptr) return false;
    int const count = RadarEvents.Count();
    if (!Write_Value(stream, count)) return false;
    for (int i = 0; i < count; ++i) {
        RadarEventClass const& e = *RadarEvents[i];
        // The timers go out as their raw start and delay, not as time left, and Load puts them
        // back the same way. The two zeros fill the record's unused words.
        EventRecord const r{int(e.Type),
                            e.Pixel.X,
                            e.Pixel.Y,
                            e.Radius,
                            e.Rotation,
                            e.RotationSpeed,
                            e.ColorPhase,
                            e.ColorSpeed,
                            e.Cell.X,
                            e.Cell.Y,
                            e.DurationTimer.StartedAt,
                            0,
                            e.DurationTimer.Delay,
                            e.VisibilityTimer.StartedAt,
                            0,
                            e.VisibilityTimer.Delay,
                            (unsigned char)(e.IsClosingIn ? 1 : 0),
                            (unsigned char)(e.IsVisible ? 1 : 0),
                            {0, 0}};
        if (!Write_Record(stream, r)) return false;
    }
    return Write_Value(stream, LastRadarEventCell.X) && Write_Value(stream, LastRadarEventCell.Y);
}

// Everything is read and checked into local records before the live events are touched, so a
// refusal leaves them as they were, though the stream has moved on.
bool RadarEventClass::Load(IStream* stream) {
    if (stream == nullptr) return false;
    int count = 0;
    if (!Read_Value(stream, count)) return false;
    if (count < 0) {
        std::fprintf(stderr, "radar: saved radar events refused: count %d\n", count);
        return false;
    }
    // Read one by one: a count beyond what the stream holds ends at its first short read.
    std::vector<EventRecord> records;
    for (int i = 0; i < count; ++i) {
        EventRecord r{};
        if (!Read_Record(stream, r)) {
            std::fprintf(stderr, "radar: saved radar events refused: event %d of %d cut short\n", i, count);
            return false;
        }
        if (char const* fault = Record_Fault(r)) {
            std::fprintf(stderr, "radar: saved radar events refused: event %d: %s\n", i, fault);
            return false;
        }
        records.push_back(r);
    }
    // Held in locals for the same reason: LastRadarEventCell must not change if the second half is
    // missing.
    short last_x = 0, last_y = 0;
    if (!Read_Value(stream, last_x) || !Read_Value(stream, last_y)) {
        std::fprintf(stderr, "radar: saved radar events refused: last cell cut short\n");
        return false;
    }
    // From here on nothing can be refused, so the old events may go.
    Clear();
    for (EventRecord const& r : records) {
        // The constructor lists the event, so the records' order becomes the list's order again.
        // It does not push the cell, and the ring stays as it was before the load.
        RadarEventClass* e = new RadarEventClass(Loaded{});
        e->Type = RadarEventType(r.Type);
        e->Pixel = Point2D{r.X, r.Y};
        e->Radius = r.Radius;
        e->Rotation = r.Rotation;
        e->RotationSpeed = r.RotationSpeed;
        e->ColorPhase = r.ColorPhase;
        e->ColorSpeed = r.ColorSpeed;
        // The leading :: is needed because inside the class the member named Cell hides the type.
        e->Cell = ::Cell(r.CellX, r.CellY);
        e->DurationTimer.StartedAt = r.DurationStart;
        e->DurationTimer.Delay = r.DurationLength;
        e->VisibilityTimer.StartedAt = r.VisibilityStart;
        e->VisibilityTimer.Delay = r.VisibilityLength;
        e->IsClosingIn = r.IsClosingIn != 0;
        e->IsVisible = r.IsVisible != 0;
    }
    LastRadarEventCell = ::Cell(last_x, last_y);
    return true;
}
