// Ion blasts: the shock of an ion-cannon strike, a ring-shaped ripple that bends the battlefield
// picture and jolts what it passes. Not saved with the game.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"

class Surface;

class IonBlastClass {
public:
    // Lists itself in IonBlasts.
    explicit IonBlastClass(Coord const& center);
    ~IonBlastClass();

    // One frame of the blast; deletes it when it is over.
    void AI();
    void Draw_It();

    // Builds the blasts' shared tables once per run.
    static void One_Time();
    // Every blast's frame, the last first, so that one deleting itself disturbs no other.
    static void Update_All();
    static void Draw_All();
    // Frees the ripple images at the program's end.
    static void Clear_All();

    Coord Center;
    // Frames lived; 0 on the first update.
    int Age;
    // 1 distorts the picture only: no animations, damage, light or jolting.
    int IsQuiet;

    static DynamicVectorClass<IonBlastClass*> IonBlasts;
};

// The screen offset of each spiral index, for the surface stride given.
void Calculate_Index_To_Surface_LUT(int stride);
// Points numbered in square rings around the origin; the ripple uses (0, v) for 0 <= v <= 7.
Point2D Spiral_Index_To_Point(int index);
int Point_To_Spiral_Index(Point2D const& point);

// The ripple's distortion images and the look-up from a spiral step to its image, built once.
extern int SpiralIndexToSurfaceLUT[289];
extern int BlastSurfaceStride;
extern Surface* BlastSurfaces[80];
#if TV2_EDITION_QM
// Leptons a frame the ripple's front moves.
extern double WaveSpeed;
#endif
