// Search lights, as far as the start-up prepares them and the logic tick moves them.
#pragma once

#include "foundation/vector.h"

class Surface;

class SpotLightClass {
public:
    // Builds the lights' shared tables once per run.
    static void One_Time();
    static void Update_All();
};

extern DynamicVectorClass<SpotLightClass*> SpotLights;
// The colour mode the pre-drawn spots were made for; -1 until the set-up ran.
extern int SpotLightColorMode;
extern void* SpotLightMMXBuffer;
// The 64 pre-drawn spots of the set-up, and whether it ran.
extern Surface* SpotLightSurfaces[64];
extern bool SpotLightSurfacesMade;
