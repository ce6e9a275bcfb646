// Wave beams: their shared tables, their lists, their links to firer and target, and their saves.
#include "combat/wave.h"

#include <new>

#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "graphics/surface.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

GUID CLSID_WaveClass = {0x0E272DCD, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

unsigned short RadiusTable[300][300];
short SineTable[500];
#if TV2_EDITION_QM
short SineTable2[496];
#endif
int IntensityTable[13];
bool _tables_calculated;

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

ObjectTypeClass const* WaveClass::Class_Of() const {
    return nullptr;
}

LayerType WaveClass::In_Which_Layer() const {
    return LAYER_AIR;
}

void WaveClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (static_cast<void const*>(thing) == static_cast<void const*>(Firer)) Firer = nullptr;
    if (static_cast<void const*>(thing) == static_cast<void const*>(Target)) Target = nullptr;
}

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
    Point2D* const spans_before = Raster.Spans;
    SwizzleLoadScope scope;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    delete[] cells_before;
    delete[] spans_before;
    new (&Cells) DynamicVectorClass<CellClass*>();
    Cells.Set_Growth_Step(10);
    Raster.RowCount = 0;
    Raster.FirstRow = 0;
    Raster.Spans = nullptr;
    Raster.Capacity = 0;
#if TV2_EDITION_QM
    Shape.Vertices = Type == WAVE_MAGNETIC ? QuadPoints : HexPoints;
    Shape.VertexCount = Type == WAVE_MAGNETIC ? 4 : 6;
#else
    Shape.Vertices = HexPoints;
    Shape.VertexCount = 6;
#endif
    new (&FirerFacing) FacingClass();
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, Firer);
    TypeList<CellClass*> cells;
    if (!cells.Load(stream)) return STG_E_READFAULT;
    if (cells.Count() > 0 && !Cells.Resize(cells.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < cells.Count(); i++) {
        if (!Cells.Add(cells[i])) return E_OUTOFMEMORY;
    }
    for (int i = 0; i < Cells.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&Cells[i]));
    return scope.Keep(S_OK);
}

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

void WaveClass::Laser_AI() {
    LaserIntensity -= 6;
    if (LaserIntensity <= 31) Delete_Me();
}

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

int Lerp_Axis(int a, int b, float t) {
    double const sum = double(a) * (1.0 - double(t)) + double(float(b) * t);
    if (!(sum == sum)) return 0;
    if (sum >= 2147483647.0) return 2147483647;
    if (sum <= -2147483648.0) return int(-2147483647 - 1);
    return int(sum);
}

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
    for (int i = 0; i < Cells.Count(); i++) {
        if (Cells[i] == object) return;
    }
    Cells.Add(object);
}

void WaveClass::Wave_Recalc_Affected_Cells() {
    Cells.Clear();
    // Progress runs 0 to 1; a loaded wave's values outside that would sample for ever.
    double const front = FrontProgress >= 0.0 ? (FrontProgress <= 1.0 ? FrontProgress : 1.0) : 0.0;
    double const tail = TailProgress >= 0.0 ? (TailProgress <= 1.0 ? TailProgress : 1.0) : 0.0;
    double const last = front + 0.025;
    if (IsGrowing) {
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
            if (line == 0 && Facing > 3) continue;
            if (line == 2 && Facing < 4) continue;
            Cell const here = Cell_Under(points[line]);
            if (here != previous[line]) Sonic_Add_Cell(here);
            previous[line] = here;
        }
    }
}
