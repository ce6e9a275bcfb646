// Point lights on the map, as far as the cell lighting reads them, and the two rules that turn a
// cell's summed tint into a drawer's tint.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class LightSourceClass {
public:
    // Thousandths at the centre: 1000 is the scale of full ambient light.
    int Intensity = 0;
    int TintRed = 0;
    int TintGreen = 0;
    int TintBlue = 0;
    // The lowest detail setting at which the light counts.
    int DetailLevel = 2;
    // Only X and Y light cells.
    Coord Location = Coord(0, 0, 0);
    // The reach in leptons.
    int Visibility = 0;
    bool IsActive = false;

    // Relights the cells of the light sources that changed; `stage` and `force` choose how much.
    static void Process_Lighting(int stage, bool force);
    // Forgets every light source as a scenario is cleared.
    static void Reset();

    // A cell waiting to be relit.
    class PendingCellClass;
    static DynamicVectorClass<PendingCellClass*> PendingCells;
    // Starts 1: the first pass relights everything.
    static int Recalc;
};

// The state of the relighting pass kept between calls: the frames between passes (50 at start),
// the frames and the pass last run, and where in the pending cells a pass stopped.
extern int _update_interval;
extern int _update_frames;
extern int _last_update_frame;
extern int _pending_index;
extern int _pending_remaining;
extern int _commit_ready;

// Every point light, in order of creation; empty until buildings and radiation make them.
extern DynamicVectorClass<LightSourceClass*> LightSources;

// A tint of any strength but one hue becomes that hue with its brightest channel at 1000, its
// strength moved into `scale` (16.16) and into `intensity`, so that such cells share a drawer.
void Adjust_Tile_RGB(int& scale, int& intensity, int& red, int& green, int& blue);
// Limits a tint to 0 ... 1000 and coarsens it by the detail setting, so that few drawers exist.
void Clamp_Tile_RGB(int& red, int& green, int& blue);
