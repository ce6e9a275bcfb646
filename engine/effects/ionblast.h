// Ion blasts, as far as the start-up prepares them and the logic tick advances them.
#pragma once

#include "foundation/vector.h"

class Surface;

class IonBlastClass {
public:
    // Builds the blasts' shared tables once per run.
    static void One_Time();
    static void Update_All();

    static DynamicVectorClass<IonBlastClass*> IonBlasts;
};

// The ripple's distortion images and the look-up from a spiral step to its image, built once.
extern int SpiralIndexToSurfaceLUT[289];
extern int BlastSurfaceStride;
extern Surface* BlastSurfaces[80];
#if TV2_EDITION_QM
// Leptons a frame the ripple's front moves.
extern double WaveSpeed;
#endif
