// Wave beams: their shared tables, their lists, their links to firer and target, and their saves.
#include "combat/wave.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/matrix3d.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/techno.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// Runs beam effects that link a firer to a target: lasers, which stand at full length and fade,
// and sonic or magnetic waves, which grow out, track both ends and then shrink away. Build_Shape
// turns two world points into corners and pixels, Step_Wave moves the front and tail along them
// and lists the cells underneath, and the AI methods apply damage and count down to the end.
// Drawing goes through Walk_Polygon, which rasterizes the current outline, clips it, tests depth
// and hands each pixel to a colour routine. Those routines read lookup tables that the first
// constructed wave fills for all of them. Saves hold the raw object followed by the cell list, and
// Load must read them in that order and rebuild each pointer the image carried.
GUID CLSID_WaveClass = {0x0E272DCD, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// Whole-number distance for an offset of up to 299 pixels on each axis, row first. The largest
// entry, at 299 by 299, is 422.
unsigned short RadiusTable[300][300];
// One ripple over counter plus distance. Adding 0.49 before truncation puts the peak at 12 and the
// trough at -11, so the absolute value is 0 to 12 and fits the 13-entry tables it indexes.
short SineTable[500];
#if TV2_EDITION_QM
short SineTable2[496];
#endif
// Brightening per ripple level in 256ths: 110 at level 0, 206 at level 12.
int IntensityTable[13];
bool _tables_calculated;

// Fills the shared tables once, when the first wave is constructed. The flag is set last, and
// later constructors return at once.
void WaveClass::Init_Statics() {
    if (_tables_calculated) return;
    for (int y = 0; y < 300; y++) {
        for (int x = 0; x < 300; x++) {
            RadiusTable[y][x] = static_cast<unsigned short>(fastmath::sqrt(double(x * x + y * y)));
        }
    }
    for (int i = 0; i < 500; i++) SineTable[i] = static_cast<short>(fastmath::sin(i * 0.125) * 12.0 + 0.49);
#if TV2_EDITION_QM
    for (int i = 0; i < 496; i++) SineTable2[i] = static_cast<short>(fastmath::sin(i * 0.1) * 12.0 + 0.49);
#endif
    for (int m = 0; m < 13; m++) IntensityTable[m] = 110 + 8 * m;
    _tables_calculated = true;
}

// Shape points into this same object, at HexPoints, so a bytewise copy or a loaded image keeps a
// pointer to the old place and has to be re-aimed, as Load does. The source and target constructor
// delegates here, so joining Waves and filling the tables happen once for either route.
WaveClass::WaveClass()
    : ObjectClass(), Target(nullptr), Type(WAVE_SONIC), StartCoord(0, 0, 0),
      EndCoord(0, 0, 0), StartPixel{0, 0}, EndPixel{0, 0}, CornerPixels(), Corners(), IsGrowing(true),
      IsShrinking(false), Counter(100),
#if TV2_EDITION_QM
      LoopCount(0),
#endif
      FrontProgress(0.0), TailProgress(0.0), Shape{6, HexPoints}, HexPoints(),
#if TV2_EDITION_QM
      QuadPoints(),
#endif
      Raster(), PixelOffsets(), Facing(0), LaserIntensity(0), Firer(nullptr), FirerFacing(), Cells(),
      DistortOffsets() {
    Cells.Set_Growth_Step(10);
    Waves.Add(this);
    Init_Statics();
}

WaveClass::WaveClass(NoInitClass const& noinit) : ObjectClass(noinit), FirerFacing(), Cells(noinit) {}

// Others are told to drop their pointers while the wave is still whole, and only then does it
// leave the Waves list.
WaveClass::~WaveClass() {
    Detach_This_From_All(this, true);
    Waves.Delete(this);
    Cells.Clear();
}

HRESULT WaveClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_WaveClass);
}

RTTIType WaveClass::Fetch_RTTI() const {
    return RTTI_WAVE;
}

int WaveClass::Fetch_Object_Size() const {
    return sizeof(WaveClass);
}

// Null for every wave, so code that asks an object for its type has to cope with that here.
ObjectTypeClass const* WaveClass::Class_Of() const {
    return nullptr;
}

LayerType WaveClass::In_Which_Layer() const {
    return LAYER_AIR;
}

// Losing either link does not end the wave on the spot. The next Step_Wave finds the null pointer,
// stops the growth and lets the tail run up to the front. A laser is not stepped after its
// construction and simply goes on fading.
void WaveClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (static_cast<void const*>(thing) == static_cast<void const*>(Firer)) Firer = nullptr;
    if (static_cast<void const*>(thing) == static_cast<void const*>(Target)) Target = nullptr;
}

// Writes the object first and the cell list after it; Load depends on this order. The cells go
// through a temporary list because the raw image holds only the vector's own fields, not its
// elements.
HRESULT WaveClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    TypeList<CellClass*> cells;
    if (Cells.Count() > 0 && !cells.Resize(Cells.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < Cells.Count(); i++) {
        if (!cells.Add(Cells[i])) return E_OUTOFMEMORY;
    }
    return cells.Save(stream);
}

HRESULT WaveClass::Load(IStream* stream) {
    // The image replaces the list's and the spans' fields; what they held is freed once it did.
    CellClass** const cells_before = Cells.IsAllocated ? Cells.Vector : nullptr;
    // Both old buffers are noted before the read, because the image overwrites the pointers to
    // them. They are freed only after a successful read.
    Point2D* const spans_before = Raster.Spans;
    SwizzleLoadScope scope;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    delete[] cells_before;
    delete[] spans_before;
    // The image brought in a vector whose buffer pointer belongs to the saved session.
    // Constructing a new one in place discards that pointer without trying to free it; clearing or
    // assigning would touch memory that is not ours. The raster fields are reset by hand for the
    // same reason.
    new (&Cells) DynamicVectorClass<CellClass*>();
    Cells.Set_Growth_Step(10);
    Raster.RowCount = 0;
    Raster.FirstRow = 0;
    Raster.Spans = nullptr;
    Raster.Capacity = 0;
#if TV2_EDITION_QM
    // The saved vertex pointer is an address inside the old object, so it is set again to this
    // object's own array, chosen by the loaded type.
    Shape.Vertices = Type == WAVE_MAGNETIC ? QuadPoints : HexPoints;
    Shape.VertexCount = Type == WAVE_MAGNETIC ? 4 : 6;
#else
    Shape.Vertices = HexPoints;
    Shape.VertexCount = 6;
#endif
    new (&FirerFacing) FacingClass();
    // A saved wave counts down from 100 and glows from 160: other values would run past the
    // counters' ends.
    Counter = std::clamp(Counter, -1, 100);
    LaserIntensity = std::clamp(LaserIntensity, 0, 160);
#if TV2_EDITION_QM
    LoopCount = std::clamp(LoopCount, 0, 0x3FFFFFFF);
#endif
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, Firer);
    TypeList<CellClass*> cells;
    if (!cells.Load(stream)) return STG_E_READFAULT;
    if (cells.Count() > 0 && !Cells.Resize(cells.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < cells.Count(); i++) {
        if (!Cells.Add(cells[i])) return E_OUTOFMEMORY;
    }
    // The swizzler gets the address of each slot in the vector, so this waits until all cells are
    // added. Growing the vector afterwards would move the slots and leave those addresses stale.
    for (int i = 0; i < Cells.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&Cells[i]));
    return scope.Keep(S_OK);
}

// Builds the offsets of the eight neighbouring pixels, clockwise from straight up, counted in
// pixels and not bytes. It is run before each rippled draw because the pitch belongs to the
// current surface. With a pitch of 640 and Facing 2 the step is 1, so level 12 reads 3 pixels to
// the right; with Facing 0 it reads 1920 entries back, three rows up.
void WaveClass::Init_Offset_Tables() {
    int pitch = 0;
    if (LogicalSurface != nullptr && LogicalSurface->Bytes_Per_Pixel() > 0) {
        pitch = LogicalSurface->Stride() / LogicalSurface->Bytes_Per_Pixel();
    }
    PixelOffsets[0] = -pitch;
    PixelOffsets[1] = 1 - pitch;
    PixelOffsets[2] = 1;
    PixelOffsets[3] = pitch + 1;
    PixelOffsets[4] = pitch;
    PixelOffsets[5] = pitch - 1;
    PixelOffsets[6] = -1;
    PixelOffsets[7] = -pitch - 1;
    // The ripple's magnitude picks how many pixels along the beam's direction a pixel is taken from.
    static int const reach[13] = {0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    int const offset = PixelOffsets[Facing & 7];
    for (int m = 0; m < 13; m++) DistortOffsets[m] = reach[m] * offset;
}

// From 160, losing 6 a frame, the glow reaches 28 on the 22nd frame and the wave goes. A wave made
// too short starts at 0 and so goes on its first frame. IsAlive keeps Delete_Me from being called
// on one already ended.
void WaveClass::Laser_AI() {
    LaserIntensity -= 6;
    if (LaserIntensity <= 31 && IsAlive) Delete_Me();
}

// Lasers only fade here: their shape stays as the constructor left it and no cell is damaged. The
// other types are stepped, and so follow firer and target.
void WaveClass::AI() {
    switch (Type) {
    case WAVE_BIG_LASER:
    case WAVE_SMALL_LASER:
        Laser_AI();
        break;
    case WAVE_SONIC:
        Sonic_AI();
        break;
#if TV2_EDITION_QM
    case WAVE_MAGNETIC:
        Magnetic_AI();
        break;
#endif
    default:
        break;
    }
}

// Gives the direction in eighths clockwise from up on the screen: 0 up, 2 right, 4 down, 6 left.
// Screen Y grows downward, so dy is taken reversed. From (0,0) to (10,-5) dy is 5 and the slope
// 0.5, which lies between the two edges and gives 1. Equal points give 4.
int Facing_Between_Points(Point2D const& from, Point2D const& to) {
    // tan 22.5 degrees and its inverse: the eight sectors' edges.
    double const t = 0.41421356237309503;
    double const inverse = 2.4142135623730949;
    double const dy = double(from.Y) - double(to.Y);
    if (from.X != to.X) {
        double const s = dy / (double(to.X) - double(from.X));
        bool const left = to.X < from.X;
        if (s >= t && s < inverse) return left ? 5 : 1;
        if (s >= -t && s < t) return left ? 6 : 2;
        if (s >= -inverse && s < -t) return left ? 7 : 3;
    }
    return dy > 0 ? 0 : 4;
}

namespace {

// Blends a toward b and truncates toward zero; t may exceed 1, which Build_Shape uses to
// overshoot. Converting NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0
// and the rest is held at the int limits.
int Lerp_Axis(int a, int b, float t) {
    double const sum = double(a) * (1.0 - double(t)) + double(float(b) * t);
    if (!(sum == sum)) return 0;
    if (sum >= 2147483647.0) return 2147483647;
    if (sum <= -2147483648.0) return int(-2147483647 - 1);
    return int(sum);
}

// A cell is 256 leptons wide, so (1000, 300) lies in cell (3, 1). Division truncates toward zero,
// so -255 to -1 also come out as 0.
Cell Cell_Under(Coord const& coord) {
    return Cell{short(coord.X / 256), short(coord.Y / 256)};
}

} // namespace

Coord Lerp(Coord const& a, Coord const& b, float t) {
    return Coord(Lerp_Axis(a.X, b.X, t), Lerp_Axis(a.Y, b.Y, t), Lerp_Axis(a.Z, b.Z, t));
}

Point2D Lerp(Point2D const& a, Point2D const& b, float t) {
    return Point2D{Lerp_Axis(a.X, b.X, t), Lerp_Axis(a.Y, b.Y, t)};
}

void WaveClass::Sonic_Add_Cell(Cell const& cell) {
    // Off the map is the map's one shared stand-in cell, which no wave may hurt.
    if (!Map.Is_Valid(cell)) return;
    CellClass* const object = &Map[cell];
    // A cell is listed once however many samples fall in it, since Sonic_AI deals damage once per
    // entry and a duplicate would be hurt twice a frame.
    for (int i = 0; i < Cells.Count(); i++) {
        if (Cells[i] == object) return;
    }
    Cells.Add(object);
}

// Rebuilds the list from nothing on each step by sampling the beam every twentieth of its length.
// A cell that lies between two samples is not listed.
void WaveClass::Wave_Recalc_Affected_Cells() {
    Cells.Clear();
    // Progress runs 0 to 1; a loaded wave's values outside that would sample for ever.
    double const front = FrontProgress >= 0.0 ? (FrontProgress <= 1.0 ? FrontProgress : 1.0) : 0.0;
    double const tail = TailProgress >= 0.0 ? (TailProgress <= 1.0 ? TailProgress : 1.0) : 0.0;
    // Half a step of slack: the sum of many 0.05 steps may end slightly past the front, and
    // without the slack the sample at the front itself could be lost. At a front of 1.0 the limit
    // is 1.025, so 1.0 is sampled and 1.05 is not.
    double const last = front + 0.025;
    if (IsGrowing) {
        // Seeding with the starting cell leaves the firer's own cell out until the samples have
        // moved off it. While the wave grows the samples run from the start, even if a sonic
        // wave's tail has already moved on.
        Cell previous = Cell_Under(StartCoord);
        for (double t = 0.05; t <= last; t += 0.05) {
            Cell const here = Cell_Under(Lerp(StartCoord, EndCoord, float(t)));
            if (here != previous) Sonic_Add_Cell(here);
            previous = here;
        }
        return;
    }
    // The band between tail and front, along its centre and the edge on the side the picture is
    // walked from.
    Cell previous[3] = {Cell_Under(Corners[0]), Cell_Under(EndCoord), Cell_Under(Corners[1])};
    for (double t = tail; t <= last; t += 0.05) {
        Coord const points[3] = {Lerp(Corners[2], Corners[0], float(t)), Lerp(StartCoord, EndCoord, float(t)),
                                 Lerp(Corners[3], Corners[1], float(t))};
        for (int line = 0; line < 3; line++) {
            // Corners 0 and 2 form one long edge, 1 and 3 the other. Facing picks one of the two,
            // so two of the three lines are sampled.
            if (line == 0 && Facing > 3) continue;
            if (line == 2 && Facing < 4) continue;
            Cell const here = Cell_Under(points[line]);
            if (here != previous[line]) Sonic_Add_Cell(here);
            previous[line] = here;
        }
    }
}

namespace {

// How far the beam is stretched, by wave type. With 1.05 and a shot from X 0 to X 1000, the end
// lies near 1050 and the start near -50.
float const WaveLengthFactor[4] = {1.0f, 1.05f, 1.05f, 1.0f};

// A corner's offset in leptons in the beam's own frame, before it is turned: Along runs from start
// to end, Across to the sides.
struct CornerVector {
    int Along;
    int Across;
};

// The first two corners belong to the far end and have the beam's length added to Along. For a
// length of 1000 the first row gives far corners at 970 and near ones at 30, both 100 to either
// side. The end points stick out 30 beyond them and form the hexagon's tips.
CornerVector const WaveCorners[3][4] = {
    {{-30, -100}, {-30, 100}, {30, -100}, {30, 100}},
    {{-34, -44}, {-34, 44}, {34, -44}, {34, 44}},
    {{-27, -34}, {-27, 34}, {27, -34}, {27, 34}},
};
CornerVector const MagneticCorners[4] = {{0, -50}, {0, 50}, {0, -50}, {0, 50}};

// The front and tail advance by this (in single precision) each frame; a magnetic wave whose
// counter comes down to the loop mark starts over.
float const WaveStep = 0.05f;
// The counter starts at 100, so a wave meets this mark after 81 frames if it lasts that long.
// Other types are made to shrink there; a magnetic one is set back to 64 and then comes round
// every 45 frames.
int const LoopMark = 19;
#if TV2_EDITION_QM
int const LoopRestart = 64;
#endif

// A polygon taller than this is no wave's: a loaded shape that says otherwise is not drawn.
int const TallestShape = 4096;

int Trunc_Saturated(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return int(-2147483647 - 1);
    return int(value);
}

Point2D Pixel_Of(Coord const& coord) {
    if (TacticalMap != nullptr) {
        Point2D pixel{};
        TacticalMap->Coord_To_Pixel(coord, pixel);
        return pixel;
    }
    return Tactical::Coord_To_Pixel_Absolute(coord);
}

bool Is_Magnetic(WaveClass const& wave) {
#if TV2_EDITION_QM
    return wave.Type == WAVE_MAGNETIC;
#else
    (void)wave;
    return false;
#endif
}

Coord Firer_Muzzle(TechnoClass const& firer) {
#if TV2_EDITION_QM
    return firer.Fire_Coord(0, TPoint3D<int>{0, 0, 0});
#else
    return firer.Fire_Coord(0);
#endif
}

// Lays out the full-length beam in world and pixel coordinates; Step_Wave then pulls the polygon's
// points back to the current front and tail. It is called again on each step while the wave grows,
// so the beam follows both ends.
void Build_Shape(WaveClass& wave, Coord const& from, Coord const& to) {
    bool const magnetic = Is_Magnetic(wave);
    // The type indexes the tables below, so a value outside the range is treated as sonic instead
    // of reading past them.
    int const kind = wave.Type >= 0 && wave.Type < WAVE_COUNT ? int(wave.Type) : int(WAVE_SONIC);
    float const f = WaveLengthFactor[kind];
    Coord end = Lerp(from, to, f);
    Coord const start = Lerp(to, from, f);
    if (wave.Type == WAVE_SONIC || magnetic) end.Z = Trunc_Saturated(double(end.Z) + 50.0);

    // Takes X and Y from the unstretched source but the height from the stretched start. The
    // pixels and corners below are measured from the stretched start, so the two can differ.
    wave.StartCoord = Coord(from.X, from.Y, start.Z);
    wave.Set_Coord(wave.StartCoord);
    wave.EndCoord = end;

    double const dx = double(end.X) - start.X;
    double const dy = double(end.Y) - start.Y;
    double const dz = double(end.Z) - start.Z;
    double const flat = fastmath::sqrt(dx * dx + dy * dy);
    int const length = Trunc_Saturated(flat);
    wave.StartPixel = Pixel_Of(start);
    wave.EndPixel = Pixel_Of(end);
    int const depth = magnetic ? Trunc_Saturated(fastmath::sqrt(dx * dx + dy * dy + dz * dz)) : length;

    // Both ends in one place give no direction: the beam then lies along X.
    double ratio = flat > 0.0 ? dx / flat : 1.0;
    // Rounding can carry the ratio just past 1, where acos would give NaN. Since acos only covers
    // half a turn, the sign of the Y difference picks the other half.
    ratio = std::clamp(ratio, -1.0, 1.0);
    double theta = fastmath::acos(ratio);
    if (end.Y < start.Y) theta = -theta;
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Z(float(theta));

    CornerVector const* corners = WaveCorners[kind < 3 ? kind : 0];
    if (magnetic) corners = MagneticCorners;
    for (int i = 0; i < 4; i++) {
        double const along = double(corners[i].Along) + (i < 2 ? length : 0);
        // Each corner's height follows the beam's slope. With a flat length of 1000 and a rise of
        // 200, a corner 970 along is lifted by 194. A beam with no length keeps the start's
        // height, which also avoids dividing by zero.
        double const height = depth != 0 ? start.Z + along * dz / depth : double(start.Z);
        Vector3 const q = turn * Vector3(float(along), float(corners[i].Across), 0.0f);
        wave.Corners[i] = Coord(Trunc_Saturated(double(start.X) + q.X),
                                Trunc_Saturated(double(start.Y) + q.Y), Trunc_Saturated(height));
        wave.CornerPixels[i] = Pixel_Of(wave.Corners[i]);
    }

#if TV2_EDITION_QM
    if (magnetic) {
        // Corners 3 and 2 are swapped so that the points run round the outline; in plain order two
        // sides would cross. The hexagon below goes round in the same way, with a tip between each
        // pair of corners.
        wave.QuadPoints[0] = wave.CornerPixels[0];
        wave.QuadPoints[1] = wave.CornerPixels[1];
        wave.QuadPoints[2] = wave.CornerPixels[3];
        wave.QuadPoints[3] = wave.CornerPixels[2];
        wave.Shape.VertexCount = 4;
        wave.Shape.Vertices = wave.QuadPoints;
    } else
#endif
    {
        wave.HexPoints[0] = wave.CornerPixels[0];
        wave.HexPoints[1] = wave.EndPixel;
        wave.HexPoints[2] = wave.CornerPixels[1];
        wave.HexPoints[3] = wave.CornerPixels[3];
        wave.HexPoints[4] = wave.StartPixel;
        wave.HexPoints[5] = wave.CornerPixels[2];
        wave.Shape.VertexCount = 6;
        wave.Shape.Vertices = wave.HexPoints;
    }
    if (wave.Firer != nullptr) wave.FirerFacing = wave.Firer->PrimaryFacing;
}

// Null and zero are stored after the release, so a second call does no harm and the next
// rasterizing starts from an empty raster.
void Free_Spans(PolygonRasterStruct& raster) {
    delete[] raster.Spans;
    raster.Spans = nullptr;
    raster.Capacity = 0;
    raster.RowCount = 0;
    raster.FirstRow = 0;
}

// The frame's growth and retreat, which may end the wave.
void Step_Wave(WaveClass& wave) {
    bool const magnetic = Is_Magnetic(wave);
    // The step in single precision is slightly over 0.05, so two steps already pass 0.1. The third
    // call therefore starts the tail, with the front at 0.15 and the tail at 0.05, and from there
    // the beam travels as a band a tenth of its length. The front stops at 1.0 on the 20th call
    // and the tail catches it on the 22nd.
    if (wave.Type == WAVE_SONIC && wave.FrontProgress - wave.TailProgress > 0.1) wave.IsShrinking = true;
#if TV2_EDITION_QM
    // This has to come before the test below, which would otherwise see the mark and end the
    // magnetic wave.
    if (magnetic && wave.Counter == LoopMark) {
        wave.Counter = LoopRestart;
        wave.LoopCount++;
    }
#endif
    // The wave lasts only while both ends exist and the firer still aims at the same target. Types
    // other than magnetic must also stay within six cell diagonals, measured with height.
    bool keep = wave.Target != nullptr && wave.Firer != nullptr && wave.Counter != LoopMark &&
                wave.Firer->Target == static_cast<AbstractClass*>(wave.Target);
    if (keep && !magnetic) {
        Coord const a = wave.Firer->Center_Coord();
        Coord const b = wave.Target->As_Coord();
        double const dx = double(a.X) - b.X, dy = double(a.Y) - b.Y, dz = double(a.Z) - b.Z;
        keep = Trunc_Saturated(fastmath::sqrt(dx * dx + dy * dy + dz * dz)) <= 6.0 * CELL_LEPTON_DIAG;
    }
    // Once growth stops it does not start again: the shape is no longer rebuilt, and the tail
    // closes on wherever the front had got to.
    if (!keep) {
        wave.IsGrowing = false;
        wave.IsShrinking = true;
    }
    // Growing here means the test above passed, so Firer and Target are both non-null and can be
    // used without another check.
    if (wave.IsGrowing) {
        Coord const muzzle = Firer_Muzzle(*wave.Firer);
        Coord const aim = wave.Target->As_Coord();
        // Against a unit the ends are swapped, so the magnetic beam grows from the target back to
        // the firer.
        if (magnetic && wave.Target->What_Am_I() == RTTI_UNIT) {
            Build_Shape(wave, aim, muzzle);
        } else {
            Build_Shape(wave, muzzle, aim);
        }
    }

#if TV2_EDITION_QM
    Point2D* const points = magnetic ? wave.QuadPoints : wave.HexPoints;
#else
    Point2D* const points = wave.HexPoints;
#endif
    wave.Shape.Vertices = points;
    wave.Shape.VertexCount = magnetic ? 4 : 6;
    if (wave.FrontProgress < 1.0 && wave.IsGrowing) {
        wave.FrontProgress += WaveStep;
        // Snaps to exactly 1.0, so the summed rounding error neither leaves the front short of the
        // end nor lets it overshoot.
        if (wave.FrontProgress > 0.98) wave.FrontProgress = 1.0;
    }
    float const front = float(wave.FrontProgress);
    // Corners 2 and 3 are the near end, 0 and 1 the far end, so a progress of 0 puts a point at
    // the start and 1 at the full length.
    points[0] = Lerp(wave.CornerPixels[2], wave.CornerPixels[0], front);
    if (magnetic) {
        points[1] = Lerp(wave.CornerPixels[3], wave.CornerPixels[1], front);
    } else {
        points[1] = Lerp(wave.StartPixel, wave.EndPixel, front);
        points[2] = Lerp(wave.CornerPixels[3], wave.CornerPixels[1], front);
    }

    if (wave.IsShrinking && wave.TailProgress <= wave.FrontProgress + WaveStep / 2) {
        wave.TailProgress += WaveStep;
        // A tail that reaches the front ends the wave. The return skips the remaining points and
        // the cell list, which stay as the last step left them.
        if (wave.TailProgress >= wave.FrontProgress) {
            if (wave.IsAlive) wave.Delete_Me();
            return;
        }
    }
    float const tail = float(wave.TailProgress);
    if (magnetic) {
        points[2] = Lerp(wave.CornerPixels[3], wave.CornerPixels[1], tail);
        points[3] = Lerp(wave.CornerPixels[2], wave.CornerPixels[0], tail);
    } else {
        points[3] = Lerp(wave.CornerPixels[3], wave.CornerPixels[1], tail);
        points[4] = Lerp(wave.StartPixel, wave.EndPixel, tail);
        points[5] = Lerp(wave.CornerPixels[2], wave.CornerPixels[0], tail);
    }
    wave.Wave_Recalc_Affected_Cells();
}

// Walks the polygon's pixels on the logical surface in the order given, skipping `margin` pixels
// inside the window, and hands each pixel that lies behind the wave to `op` with its distance from
// the drawing point.
template <class Op>
void Walk_Polygon(WaveClass& wave, Point2D const& point, TRect<int> const& clip, int margin, bool backward,
                  Op op) {
    // The pixel routines work on 16-bit pixels, so a surface of another depth gets no beam.
    Surface* const surface = LogicalSurface;
    if (surface == nullptr || surface->Bytes_Per_Pixel() != 2) return;
    // The spans are in the pixel space of the shape, whereas the caller says where the wave's
    // start is drawn now. This shift moves one onto the other.
    long const dx = long(point.X) - wave.StartPixel.X;
    long const dy = long(point.Y) - wave.StartPixel.Y;
    // The drawing point lies at the wave's start: a loaded wave whose start lies far off is not
    // drawn.
    if (std::labs(dx) > (1L << 20) || std::labs(dy) > (1L << 20)) return;
    // A shape that cannot be a wave's (a loaded one) is not rasterized.
    int top_y = 2147483647, bottom_y = -2147483647 - 1;
    for (int i = 0; i < wave.Shape.VertexCount; i++) {
        top_y = std::min(top_y, wave.Shape.Vertices[i].Y);
        bottom_y = std::max(bottom_y, wave.Shape.Vertices[i].Y);
    }
    // The subtraction is done in double because two extreme int values would overflow.
    if (wave.Shape.VertexCount < 3 || double(bottom_y) - top_y > TallestShape) return;

    int const zb = Tactical::Z_Lepton_To_Pixel(wave.StartCoord.Z);
    // From here on rows and pixels are skipped with continue and never with return, so control
    // always reaches the Unlock and Free_Spans at the end.
    auto* const bits = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (bits == nullptr) return;
    int const stride = surface->Stride();
    wave.Raster.RowCount = 0;
    Rasterize_Polygon(wave.Shape, wave.Raster);
    if (wave.Raster.RowCount > 0 && wave.Raster.Spans != nullptr) {
        TRect<int> const area = surface->Get_Rect();
        // The window is the overlap of the clip and the surface. The margin then narrows it, so
        // that a routine reading up to 3 pixels away in any direction stays inside; the greatest
        // ripple reach must not exceed the margin passed in.
        long const window_left = std::max(clip.X, area.X);
        long const window_top = std::max(clip.Y, area.Y);
        long const window_right = std::min(long(clip.X) + clip.Width, long(area.X) + area.Width) - 1;
        long const window_bottom = std::min(long(clip.Y) + clip.Height, long(area.Y) + area.Height) - 1;
        long const first = long(TacticalRect.Y) + dy + wave.Raster.FirstRow;
        long const last = std::min(first + wave.Raster.RowCount - 1, window_bottom);
        long const row_from = std::max(first, window_top + margin);
        long const row_to = std::min(last, window_bottom - margin);
        ZBuffer const* const depth = DepthBuffer;
        for (long k = 0; k <= row_to - row_from; k++) {
            long const r = backward ? row_to - k : row_from + k;
            Point2D const span = wave.Raster.Spans[r - first];
            long const lo = std::max(window_left + margin, long(std::min(span.X, span.Y)) + dx);
            long const hi = std::min(window_right - margin, long(std::max(span.X, span.Y)) + dx);
            if (lo > hi) continue;
            auto* const row = reinterpret_cast<unsigned short*>(bits + r * stride);
            int const y = int(r - point.Y);
            // The depth of the wave's row, against which each pixel's entry must lie deeper.
            unsigned short const limit =
                depth != nullptr
                    ? static_cast<unsigned short>(long(depth->Area.Y) + depth->DepthBase - zb - r - 2)
                    : 0;
            unsigned short const* entries = nullptr;
            // Looks up the depth entries at both ends of the run. If they lie exactly hi - lo
            // apart, the run is unbroken in the ring buffer and can be indexed directly; otherwise
            // it wraps and is looked up pixel by pixel.
            if (depth != nullptr) {
                auto const* a = static_cast<unsigned short const*>(
                    depth->Get_Buffer_Offset(Point2D{int(lo - depth->Area.X), int(r - depth->Area.Y)}));
                auto const* b = static_cast<unsigned short const*>(
                    depth->Get_Buffer_Offset(Point2D{int(hi - depth->Area.X), int(r - depth->Area.Y)}));
                if (a != nullptr && b == a + (hi - lo)) entries = a;
            }
            int const ay = std::abs(y);
            if (depth == nullptr) {
                // Nothing to stand in front of: the row is walked straight.
                if (backward) {
                    for (long x = hi; x >= lo; x--) op(row + x, std::abs(int(x - point.X)), ay);
                } else {
                    for (long x = lo; x <= hi; x++) op(row + x, std::abs(int(x - point.X)), ay);
                }
                continue;
            }
            for (long n = 0; n <= hi - lo; n++) {
                long const x = backward ? hi - n : lo + n;
                {
                    unsigned short value;
                    if (entries != nullptr) {
                        value = entries[x - lo];
                    } else {
                        // The row runs over the ring's end: each entry is found on its own.
                        auto const* at = static_cast<unsigned short const*>(depth->Get_Buffer_Offset(
                            Point2D{int(x - depth->Area.X), int(r - depth->Area.Y)}));
                        if (at == nullptr) continue;
                        value = *at;
                    }
                    if (!(value > limit)) continue;
                }
                op(row + x, std::abs(int(x - point.X)), ay);
            }
        }
    }
    surface->Unlock();
    Free_Spans(wave.Raster);
}

// Holds an index inside a table. The counter at 100 plus the largest radius of 422 makes 522,
// which becomes 499 in a 500-entry table.
int Table_Index(long index, int size) {
    return int(std::clamp(index, 0L, long(size - 1)));
}

// Offsets beyond 299 use the table's edge, so far out along a long beam the ripple stops changing
// with that axis.
int Radius_Of(int x, int y) {
    return RadiusTable[std::min(std::abs(y), 299)][std::min(std::abs(x), 299)];
}

// Raises a channel by gain 256ths of itself and stops at 255: 100 with a gain of 206 gives 180.
// Black stays black.
unsigned Brighten(unsigned channel, int gain) {
    return std::min(255u, channel + ((channel * unsigned(gain)) >> 8));
}

// Past the radius table's corner no distance is looked up.
int const RippleReach = 424;

unsigned char Sonic_Level(int counter, int radius) {
    return static_cast<unsigned char>(std::abs(int(SineTable[Table_Index(long(counter) + radius, 500)])));
}

// The surface's channel shifts, read once for a draw.
struct Channels {
    // The shifts are copied into members so that the inner loop need not fetch the surface's
    // statics for each pixel. On a 5-6-5 surface a full red of 31 widens to 248, and packing drops
    // the low bits again.
    int RedRight = DSurface::RedRight, RedLeft = DSurface::RedLeft;
    int GreenRight = DSurface::GreenRight, GreenLeft = DSurface::GreenLeft;
    int BlueRight = DSurface::BlueRight, BlueLeft = DSurface::BlueLeft;
    unsigned Red(unsigned pixel) const { return ((pixel >> RedRight) << RedLeft) & 0xFF; }
    unsigned Green(unsigned pixel) const { return ((pixel >> GreenRight) << GreenLeft) & 0xFF; }
    unsigned Blue(unsigned pixel) const { return ((pixel >> BlueRight) << BlueLeft) & 0xFF; }
    unsigned Red_Field(unsigned pixel) const { return (Red(pixel) >> RedLeft) << RedRight; }
    unsigned Pack_Green(unsigned c) const { return (c >> GreenLeft) << GreenRight; }
    unsigned Pack_Blue(unsigned c) const { return (c >> BlueLeft) << BlueRight; }
};

// An index outside the overlay list, such as a negative one, gives null.
OverlayTypeClass const* Overlay_Of(CellClass const& cell) {
    int const index = cell.OverlayTypeIndex;
    return index >= 0 && index < OverlayTypes.Count() ? OverlayTypes[index] : nullptr;
}

} // namespace

WaveClass::WaveClass(Coord const& source, Coord const& target, TechnoClass* firer, WaveType type,
                     TechnoClass* target_object)
    : WaveClass() {
    Target = target_object;
    Type = type;
    Firer = firer;
#if TV2_EDITION_QM
    // Measured flat, so a shot almost straight up or down also counts as too short. The limit of
    // 240 is a little under one cell.
    double const dx = double(source.X) - target.X, dy = double(source.Y) - target.Y;
    bool const too_short = fastmath::sqrt(dx * dx + dy * dy) < 240.0;
#else
    bool const too_short = source == target;
#endif
    if (too_short) {
        // Over before it starts: the next frame removes it, so that whoever keeps the pointer
        // is told when it goes.
        IsGrowing = false;
        IsShrinking = true;
        LaserIntensity = 0;
        StartCoord = source;
        EndCoord = source;
        // Even this empty wave has to be put on the map: Unlimbo enters it in the logic list, and
        // without that no AI call would come to remove it.
        Unlimbo(source, DirType{0, 0});
        return;
    }
    Create_ID();
#if TV2_EDITION_QM
    if (type == WAVE_MAGNETIC) {
        Draw_Magnetic(source, target);
    } else {
        Draw_NonMagnetic(source, target);
    }
#else
    Build_Wave_Shape(source, target);
#endif
    Free_Spans(Raster);
    // The facing is set here from the first shape. Later steps rebuild the shape but not this
    // value, so the ripple keeps the direction it had when fired.
    Facing = Facing_Between_Points(StartPixel, CornerPixels[1]);
    Unlimbo(StartCoord, DirType{0, 0});
    if (type == WAVE_BIG_LASER || type == WAVE_SMALL_LASER) {
        // A laser is at full length from the start, and the step below is the only one it gets. If
        // its links fail the test there, the tail moves to 0.05 and the beam is drawn from that
        // point on.
        FrontProgress = 1.0;
        LaserIntensity = 160;
        HexPoints[0] = CornerPixels[0];
        HexPoints[1] = EndPixel;
        HexPoints[2] = CornerPixels[1];
    }
#if TV2_EDITION_QM
    // Takes the first step at once. A sonic or magnetic wave thereby has a front of 0.05; at 0
    // Draw_It would skip it.
    Update_Wave();
#else
    Wave_Shape_AI();
#endif
}

#if TV2_EDITION_QM
void WaveClass::Draw_NonMagnetic(Coord const& from, Coord const& to) {
    Build_Shape(*this, from, to);
}

void WaveClass::Draw_Magnetic(Coord const& from, Coord const& to) {
    Build_Shape(*this, from, to);
}

void WaveClass::Update_Wave() {
    Step_Wave(*this);
}

// The loop in Step_Wave keeps the counter from running out, so the wave normally ends through its
// tail. A counter that starts below the mark, as a loaded one may, runs down to -1 and ends it
// here.
void WaveClass::Magnetic_AI() {
    Update_Wave();
    Counter -= 1;
    if (Counter >= 0) {
        ObjectClass::AI();
    } else if (IsAlive) {
        Delete_Me();
    }
}
#else
void WaveClass::Build_Wave_Shape(Coord const& from, Coord const& to) {
    Build_Shape(*this, from, to);
}

void WaveClass::Wave_Shape_AI() {
    Step_Wave(*this);
}
#endif

// The step comes first, so damage falls on the cells the beam covers in this frame. A cell is hit
// again in each frame it stays listed. The falling counter also shifts the index into the sine
// table, which moves the ripple.
void WaveClass::Sonic_AI() {
#if TV2_EDITION_QM
    Update_Wave();
#else
    Wave_Shape_AI();
#endif
    for (int i = 0; i < Cells.Count(); i++) {
        if (Cells[i] != nullptr) Sonic_Damage(Cells[i]->Center_Coord());
    }
    Counter -= 1;
    if (Counter >= 0) {
        ObjectClass::AI();
    } else if (IsAlive) {
        Delete_Me();
    }
}

// Hurts what stands in one cell, with the ambient damage and warhead of the firer's first weapon
// slot. Without a firer or a weapon there is no damage.
void WaveClass::Sonic_Damage(Coord const& coord) {
    if (Firer == nullptr) return;
    CellClass& cell = Map[coord];
    if (&cell == &MapClass::Invalid_Cell()) return;
    WeaponDataStruct const* const data = Firer->Get_Class_Weapon_Data(0);
    WeaponTypeClass const* const weapon = data != nullptr ? data->WeaponType : nullptr;
    if (weapon == nullptr) return;
    int const damage = weapon->AmbientDamage;
    WarheadTypeClass const* const warhead = weapon->Warhead;

    // On a bridge cell the wave strikes either the deck or the ground below, never both. It takes
    // the deck when its start is at least four levels above the cell's ground.
    bool const deck = cell.Is_Bridge_Here() && StartCoord.Z >= (cell.Level + 4) * LEVEL_LEPTON_H;
    // The victims are gathered first: one that dies leaves the cell's list as it is walked.
    DynamicVectorClass<ObjectClass*> victims;
    for (ObjectClass* object = deck ? cell.AltOccupierPtr : cell.OccupierPtr; object != nullptr;
         object = object->NextObject) {
        if (victims.Count() >= 256) break;
        victims.Add(object);
    }
    for (int i = 0; i < victims.Count(); i++) {
        ObjectClass* const object = victims[i];
        // An earlier victim's death may have cleared Firer through Detach, so it is tested again
        // each time round.
        if (Firer == nullptr) break;
        if (object == static_cast<ObjectClass*>(Firer)) continue;
        // The list was gathered before any damage was dealt, so an entry may have died or left the
        // map since.
        if (!object->IsAlive || !object->IsOnMap || object->IsInLimbo || object->Strength < 1) continue;
        // Each victim's armour works on the wave's own damage, not on what the last one took.
        int taken = damage;
#if TV2_EDITION_QM
        object->Take_Damage(taken, 0, warhead, Firer, false, false, nullptr);
#else
        object->Take_Damage(taken, 0, warhead, Firer, false, false);
#endif
    }

    OverlayTypeClass const* const overlay = Overlay_Of(cell);
    if (overlay != nullptr && overlay->IsWall) cell.Reduce_Wall(damage);

    if (cell.Is_Tile_Destroyable_Cliff() && Scen != nullptr) {
        int const chance = Rule != nullptr ? Rule->CollapseChance : 0;
        // The number is drawn only for a cliff cell. Moving the draw would alter the scenario's
        // random sequence for whatever draws next. A chance of 0 never passes.
        if (Scen->RandomNumber(0, 99) < chance) Map.Collapse_Cliff(&cell);
    }
}

bool WaveClass::Unlimbo(Coord const& coord, DirType facing) {
    if (!ObjectClass::Unlimbo(coord, facing)) return false;
    // A wave has no type to put it in the logic list, so it joins it itself.
    if (IsAlive && !IsInLogic) Logic.Submit(this, false);
    return true;
}

// The counterpart of Unlimbo. If the base refuses, the wave keeps its place in the logic list.
bool WaveClass::Limbo() {
    if (!ObjectClass::Limbo()) return false;
    if (IsInLogic) Logic.Remove(this);
    return true;
}

void WaveClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
#if !TV2_EDITION_QM
    // Fog hides the beam only if both of its ends are fogged; with one end in view it is drawn
    // whole.
    if (Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(StartCoord) && Map.Is_Fogged(EndCoord))
        return;
#endif
    // A wave over before it started has no shape.
    if (TailProgress >= FrontProgress) return;
    switch (Type) {
    case WAVE_BIG_LASER:
    case WAVE_SMALL_LASER:
        Draw_Laser(pixel, clip);
        break;
    case WAVE_SONIC:
        Draw_Sonic(pixel, clip);
        break;
#if TV2_EDITION_QM
    case WAVE_MAGNETIC:
        Draw_Magnetic_Beam(pixel, clip);
        break;
#endif
    default:
        break;
    }
}

void WaveClass::Draw_Sonic(Point2D const& pixel, TRect<int> const& clip) {
    Init_Offset_Tables();
    // Pixels are changed in place while others are read as their source, so the walk must go
    // toward the source to read ones not yet rippled. Facings 2 to 5 read to the right or downward
    // and walk forward; the others read to the left or upward and walk backward.
    bool const backward = !(Facing >= 2 && Facing <= 5);
    // The counter holds for the whole draw: each distance's ripple level is looked up once.
    unsigned char levels[RippleReach];
    // The largest radius in the table is 422, so this array covers every index the loop below can
    // produce.
    for (int r = 0; r < RippleReach; r++) levels[r] = Sonic_Level(Counter, r);
    Channels const channels;
    int const* const offsets = DistortOffsets;
    Walk_Polygon(*this, pixel, clip, 3, backward, [&](unsigned short* at, int x, int y) {
        // Takes the source pixel some way along the beam, leaves its red alone and lifts green and
        // blue. A green of 100 becomes 142 at level 0 and 180 at level 12.
        int const m = levels[RadiusTable[std::min(y, 299)][std::min(x, 299)]];
        unsigned const source = at[offsets[m]];
        unsigned const gain = unsigned(IntensityTable[m]);
        unsigned const green = channels.Green(source), blue = channels.Blue(source);
        *at = static_cast<unsigned short>(channels.Red_Field(source) |
                                          channels.Pack_Green(std::min(255u, green + ((green * gain) >> 8))) |
                                          channels.Pack_Blue(std::min(255u, blue + ((blue * gain) >> 8))));
    });
}

void WaveClass::Draw_Laser(Point2D const& pixel, TRect<int> const& clip) {
    // Only the drawing depends on the detail level; the laser ages the same at any setting.
    if (Options.DetailLevel != 2) return;
    Walk_Polygon(*this, pixel, clip, 0, false,
                 [this](unsigned short* at, int x, int y) { Set_Laser_Pixel(at, x, y); });
}

// Draw_Sonic works the same per pixel, with each distance's level looked up once for the draw.
void WaveClass::Set_Sonic_Pixel(unsigned short* pixel, int x, int y) {
    int const m = std::abs(int(SineTable[Table_Index(long(Counter) + Radius_Of(x, y), 500)]));
    unsigned const source = pixel[DistortOffsets[m]];
    int const gain = IntensityTable[m];
    *pixel = static_cast<unsigned short>(DSurface::Pack(DSurface::Red_Of(source),
                                                        Brighten(DSurface::Green_Of(source), gain),
                                                        Brighten(DSurface::Blue_Of(source), gain)));
}

// Adds a fixed amount whatever the pixel's place in the beam, and leaves green as it is. A new
// glow of 160 adds 40 to red and 60 to blue; at 34, the last value before removal, it adds 8 and
// 12.
void WaveClass::Set_Laser_Pixel(unsigned short* pixel, int, int) {
    int const glow = std::clamp(LaserIntensity, 0, 2040);
    unsigned const red = std::min(255u, DSurface::Red_Of(*pixel) + unsigned(glow >> 2));
    unsigned const blue = std::min(255u, DSurface::Blue_Of(*pixel) + unsigned((3 * glow) >> 3));
    *pixel = static_cast<unsigned short>(DSurface::Pack(red, DSurface::Green_Of(*pixel), blue));
}

#if TV2_EDITION_QM
void WaveClass::Draw_Magnetic_Beam(Point2D const& pixel, TRect<int> const& clip) {
    Init_Offset_Tables();
    // The same rule as in Draw_Sonic: the walk goes toward the pixels being read.
    bool const backward = !(Facing >= 2 && Facing <= 5);
    Walk_Polygon(*this, pixel, clip, 3, backward,
                 [this](unsigned short* at, int x, int y) { Set_Magnetic_Pixel(at, x, y); });
}

void WaveClass::Set_Magnetic_Pixel(unsigned short* pixel, int x, int y) {
    // Levels above 9 are cut to 9, so the source is at most 2 pixels away and the gain at most
    // 182. At that level a red of 100 becomes 135, while blue gains four times as strongly and
    // goes from 60 to 230. Green is left alone.
    int const m = std::min(std::abs(int(SineTable2[Table_Index(long(Counter) + Radius_Of(x, y), 496)])), 9);
    unsigned const source = pixel[DistortOffsets[m]];
    int const gain = IntensityTable[m];
    unsigned const red = DSurface::Red_Of(source);
    unsigned const blue = DSurface::Blue_Of(source);
    *pixel = static_cast<unsigned short>(
        DSurface::Pack(std::min(255u, red + ((red * unsigned(gain / 2)) >> 8)), DSurface::Green_Of(source),
                       std::min(255u, blue + ((4u * unsigned(gain) * blue) >> 8))));
}
#endif
