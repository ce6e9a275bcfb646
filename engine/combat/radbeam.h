// Radiation beams: pulsing and swinging lines of light between two points, drawn and aged once a
// rendered frame and never saved.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class AbstractClass;
class ObjectClass;

class RadBeam {
public:
    enum : int {
        KIND_PULSE = 1,
        KIND_SWING = 2,
    };

    // Joins the pool; each setter stores one field and answers the beam.
    static RadBeam* Allocate(int kind);
    RadBeam* Set_Color(RGBClass const& color);
    RadBeam* Set_Source(Coord const& source);
    RadBeam* Set_Target(Coord const& target);
    RadBeam* Set_Period(int period);
    RadBeam* Set_Amplitude(double amplitude);
    RadBeam* Set_Phase(double phase);
    RadBeam* Set_Start_Delay(int delay);
#if TV2_EDITION_QM
    RadBeam* Set_Z_Adjust(int adjust);
    RadBeam* Set_Segment_Length(int length);
    RadBeam* Set_Pulse_Direction(int direction);
    RadBeam* Set_Persistent(bool persistent);
    void Hide() {
        IsVisible = false;
    }
    bool Is_Visible() const {
        return IsVisible;
    }
#else
    RadBeam* Set_Step_Length(int length);
    void Deactivate() {
        IsVisible = false;
    }
    bool Is_Active() const {
        return IsVisible;
    }
#endif

    // Advances and draws every beam, freeing those that ended.
    static void Update_All();
#if TV2_EDITION_QM
    // An object leaving the game: a persistent beam that followed it stays at its last point.
    static void Detach(AbstractClass const* thing);
#endif

    void Compute_Delta();
    void Start_Pass();
    void Compute_Pulse_Step();
    void Setup_Swing();
    void Update_Swing();
    void Compute_Swing_Step();
    // One step; true when the beam has expired.
    bool Draw_Pulse();
    bool Draw_Swing();
    void Draw_Line(Coord const& from, Coord const& to, short color);

#if TV2_EDITION_QM
    // Never set.
    ObjectClass* OwnerObject;
    // The object a persistent beam follows; its beam link points back here.
    ObjectClass* TargetObject;
#endif
    bool IsInitialized;
    // A hidden beam still ages.
    bool IsVisible;
    int ZAdjust;
    int Kind;
    double SegmentLength;
    RGBClass Color;
    Coord Source;
    Coord Target;
    int Period;
    double Amplitude;
    double Phase;
    int StartDelay;
#if TV2_EDITION_QM
    int PulseDirection;
    bool IsPersistent;
#endif
    int Delta[3];
    double Length;
    int SwingStep[3];
    int Age;
    double CurrentAmplitude;
    int SegmentIndex;
    int SegmentCount;
    int SegmentDelta[3];
    Coord SegmentStart;
    Coord SegmentEnd;
    double Brightness;
    RGBClass SegmentColor;

#if !TV2_EDITION_QM
    static DynamicVectorClass<RadBeam*> Array;
#endif
};

#if TV2_EDITION_QM
// The pool; it owns the beams.
extern DynamicVectorClass<RadBeam*> RadBeamArray;
#endif
