// Wave beams: the sonic wave and the two lasers (and the expansion's magnetic wave) that stretch
// between a firer and its target, ripple the picture and hurt what they cover.
#pragma once

#include "foundation/coord.h"
#include "foundation/facing.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/polygon.h"
#include "objects/object.h"

class CellClass;
class TechnoClass;

enum WaveType : int {
    WAVE_SONIC = 0,
    WAVE_BIG_LASER = 1,
    WAVE_SMALL_LASER = 2,
#if TV2_EDITION_QM
    WAVE_MAGNETIC = 3,
    WAVE_COUNT = 4,
#else
    WAVE_COUNT = 3,
#endif
};

class WaveClass : public ObjectClass {
public:
    WaveClass(Coord const& source, Coord const& target, TechnoClass* firer, WaveType type,
              TechnoClass* target_object);
    // The empty wave a load fills; it too is listed and sees the tables made.
    WaveClass();
    WaveClass(NoInitClass const& noinit);
    ~WaveClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The block, then the covered cells.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void AI() override;
    LayerType In_Which_Layer() const override;
    ObjectTypeClass const* Class_Of() const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;

    // The shared tables, made once.
    static void Init_Statics();
    void Init_Offset_Tables();
#if TV2_EDITION_QM
    void Draw_NonMagnetic(Coord const& from, Coord const& to);
    void Draw_Magnetic(Coord const& from, Coord const& to);
    void Update_Wave();
    void Magnetic_AI();
    void Draw_Magnetic_Beam(Point2D const& pixel, TRect<int> const& clip);
    void Set_Magnetic_Pixel(unsigned short* pixel, int x, int y);
#else
    void Build_Wave_Shape(Coord const& from, Coord const& to);
    void Wave_Shape_AI();
#endif
    void Wave_Recalc_Affected_Cells();
    void Sonic_Add_Cell(Cell const& cell);
    void Sonic_AI();
    void Laser_AI();
    void Sonic_Damage(Coord const& coord);
    void Draw_Sonic(Point2D const& pixel, TRect<int> const& clip);
    void Draw_Laser(Point2D const& pixel, TRect<int> const& clip);
    void Set_Sonic_Pixel(unsigned short* pixel, int x, int y);
    void Set_Laser_Pixel(unsigned short* pixel, int x, int y);

    TechnoClass* Target;
    WaveType Type;
    Coord StartCoord;
    Coord EndCoord;
    Point2D StartPixel;
    Point2D EndPixel;
    Point2D CornerPixels[4];
    Coord Corners[4];
    // The front still advances and the shape follows firer and target.
    bool IsGrowing;
    bool IsShrinking;
    // Counts down a logic frame at a time; also the ripple's phase.
    int Counter;
#if TV2_EDITION_QM
    int LoopCount;
#endif
    double FrontProgress;
    double TailProgress;
    PolygonShapeStruct Shape;
    Point2D HexPoints[6];
#if TV2_EDITION_QM
    Point2D QuadPoints[4];
#endif
    // Spans exist only while drawing.
    PolygonRasterStruct Raster;
    int PixelOffsets[8];
    int Facing;
    int LaserIntensity;
    TechnoClass* Firer;
    FacingClass FirerFacing;
    DynamicVectorClass<CellClass*> Cells;
    int DistortOffsets[13];
};

TV2_ORIGINAL_NAME(WaveClass, "WaveClass");

extern GUID CLSID_WaveClass;

// Filled once by WaveClass::Init_Statics; [y][x] is the integer part of the distance.
extern unsigned short RadiusTable[300][300];
extern short SineTable[500];
#if TV2_EDITION_QM
extern short SineTable2[496];
#endif
extern int IntensityTable[13];
extern bool _tables_calculated;

// Per axis a * (1 - t) + b * t, truncated; b * t is taken in single precision.
Coord Lerp(Coord const& a, Coord const& b, float t);
Point2D Lerp(Point2D const& a, Point2D const& b, float t);

// The screen direction 0 to 7 from one pixel to another.
int Facing_Between_Points(Point2D const& from, Point2D const& to);
