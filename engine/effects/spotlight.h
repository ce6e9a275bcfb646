// Light spots: a brief flash or a searchlight's patch blended into the picture, brightening or
// darkening through one of the pre-drawn masks.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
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

// The mask a spot of this stage and size draws with; a stage or size out of range takes the
// nearest one that has a mask.
int Spot_Mask_Number(int stage, int size);
// Draws the 64 flash masks and the 10 searchlight pools for a light of this radius in leptons.
void Make_Spot_Masks(int spotlight_radius);
// Blends a mask into the area of 16-bit pixels (pitch in pixels), the mask's first byte at the
// area's corner, by the spot's flags.
void Blend_Spot(unsigned short* pixels, int pitch, TRect<int> const& area, unsigned char const* mask,
                int mask_pitch, int flags);
