// The world effects that the logic tick advances once a frame: spot lights, lasers, the ion
// storm, light sources, ion blasts, alpha shapes and the expansion's full-screen chrono effect;
// and the screen effects whose state paces the ambient light's fade.
#pragma once

#include "combat/wave.h"
#include "effects/alphashp.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/spotlight.h"
#include "effects/stage.h"
#include "foundation/coord.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "mxaudio/audevent.h"

// A laser beam: a core line and its side lines or house-colour glow rings, living `Duration`
// stage steps. The stage it begins with counts its age, one step a logic frame.
class LaserDrawClass : public StageClass {
public:
    // Lists itself in LaserDraws.
    LaserDrawClass(Coord source, Coord target, int z_adjust, bool flag, RGBClass inner, RGBClass outer,
                   RGBClass outer_spread, int duration, bool blinks = false, bool fades = false,
                   float start_intensity = 1.0f, float end_intensity = 0.0f);
    ~LaserDrawClass();

    // One ageing step; deletes the beam when its time is up.
    void AI();
    void Draw_It();
    void Draw_House_Color();
    // The beam's brightness at its present stage: 1.0 unless it fades.
    float Intensity() const;

    // Every beam, the last first.
    static void Update_All();
    static void Draw_All();
    static void All_Clear();

    int Thickness;
    bool IsHouseColor;
    bool IsSupported;
    Coord Source;
    Coord Target;
    int ZAdjust;
    bool KeepFlag;
    RGBClass InnerColor;
    // Black draws no side lines.
    RGBClass OuterColor;
    RGBClass OuterSpread;
    // Below 1 the beam is never drawn.
    int Duration;
    bool Blinks;
    bool BlinkState;
    bool Fades;
    float StartIntensity;
    float EndIntensity;

    static DynamicVectorClass<LaserDrawClass*> LaserDraws;
};

// The beam's direction as a 16-bit angle, and the octant of it that picks the line offsets.
int Laser_Direction(Coord const& source, Coord const& target);
int Laser_Octant(Coord const& source, Coord const& target);

class DSurface;
class Surface;

#if TV2_EDITION_QM
// The trigger's full-screen swirl into white and back out into the new picture.
class ChronoScreenEffect {
public:
    enum { IDLE, SWIRLING_IN, WHITE, SWIRLING_OUT };

    static void Start(int frames);
    static void Update();
    static bool Active();
    static void Take_Snapshot();
    static void Draw_Swirl(bool out);
    static void Draw_Swirl_565(unsigned short* destination, unsigned short const* source, int whiteness,
                               int width, int height, int destination_skip, int source_pitch);
    static void Free_Snapshot();

    static int Status;
    static int FramesLeft;
    // Each swirl phase's length as Start was given it.
    static int TotalFrames;
    // Owned.
    static DSurface* Snapshot;
    // The composite surface put aside while the new scene renders into the snapshot.
    static Surface* SavedSurface;
    static bool IsRendering;
    static bool InputWasLocked;
    static float Twist;
    static float TwistSpeed;
    static AudioController Sound;
};
#endif
