// The world effects that the logic tick advances once a frame: spot lights, lasers, the ion
// storm, light sources, ion blasts, alpha shapes and the expansion's full-screen chrono effect;
// and the screen effects whose state paces the ambient light's fade.
#pragma once

#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/spotlight.h"
#include "foundation/vector.h"

class LaserDrawClass {
public:
    static void Update_All();

    static DynamicVectorClass<LaserDrawClass*> LaserDraws;
};

class ObjectClass;

class AlphaShapeClass {
public:
    static void Update_All();

    // Filled on first use.
    static unsigned char BrightnessTable[65536];
    static bool BrightnessCalculated;
};

// Saved with the game.
extern DynamicVectorClass<AlphaShapeClass*> AlphaShapes;

// The light image of an object, its top left corner at a screen pixel; null when none can be made.
AlphaShapeClass* New_Alpha_Shape(ObjectClass* owner, int x, int y);

#if TV2_EDITION_QM
class ChronoScreenEffect {
public:
    static void Update();
    static bool Active();
};
#endif

// The wave weapons' shared tables.
class WaveClass {
public:
    static void Init_Statics();
};
