// Light spots: a brief flash or a searchlight's patch blended into the picture, brightening or
// darkening through one of the pre-drawn masks.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class Surface;

class SpotLightClass {
public:
    enum {
        FLAG_DARKEN = 1,
        FLAG_KEEP_RED = 2,
        FLAG_KEEP_GREEN = 4,
        FLAG_KEEP_BLUE = 8,
    };

    // Lists itself in SpotLights.
    SpotLightClass(Coord location, int size);
    ~SpotLightClass();

    // One ageing step; deletes the spot at stage 80.
    void AI();
    void Draw_It();

    // Builds the lights' shared tables once per run.
    static void One_Time();
    static void Update_All();
    static void Draw_All();
    static void Clear_All();

    Coord Location;
    // +8 a logic frame; 80 to 89 select the searchlight masks.
    int Stage;
    // 64ths of the full flash, for stages 0 to 79.
    int Size;
    int Flags;
};

extern DynamicVectorClass<SpotLightClass*> SpotLights;
// The colour mode the pre-drawn spots were made for; -1 until the set-up ran.
extern int SpotLightColorMode;
extern void* SpotLightMMXBuffer;
// The set-up's masks: 64 flash sizes, then the 10 searchlight ones of stages 80 to 89; and
// whether it ran.
extern Surface* SpotLightSurfaces[74];
extern bool SpotLightSurfacesMade;
