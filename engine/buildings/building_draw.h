// What a building's drawing hands to the shape drawer, one layer at a time, so that the layers
// and their order can be seen without a surface.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "graphics/palette.h"
#include "graphics/shape.h"

class BuildingClass;

struct BuildingLayer {
    // A cameo is drawn plainly on the logical surface, the others as the building's body.
    enum KindType { IMAGE, BIB, GATE, DEPLOYING, UNDER_DOOR, DOOR, EDITOR_TOP, EDITOR_BOTTOM, CAMEO };
    KindType Kind;
    ShapeSet const* Shape;
    int Frame;
    Point2D At;
    TRect<int> Clip;
    int ZAdjust;
    ZGradientType Gradient;
    bool DepthWrite;
    int Light;
    int Tint;
    ShapeSet const* ZShape;
    int ZFrame;
    Point2D ZOffset;
};

// Every shape layer of every building passes here; the default draws it with the techno layer's
// body drawer.
extern void (*Building_Draw_Layer)(BuildingClass const& building, BuildingLayer const& layer);
void Building_Draw_Layer_Default(BuildingClass const& building, BuildingLayer const& layer);

// The 16-bit colour add of a rules colour for the primary surface's colour mode.
unsigned short Building_Pack_Color_Add(unsigned char red, unsigned char green, unsigned char blue, int mode);

// The millisecond tick count the pulsing range circles follow; a test sets its own.
extern unsigned (*Building_Tick_Count)();

// An isometric circle on the ground around `centre`: the radius in cells, or in pixels with
// `in_pixels`; with `sweep` four fading radial lines turn with the frame count.
#if TV2_EDITION_QM
void DrawRadialIndicator(Coord centre, RGBClass colour, float radius, bool sweep, bool darken, bool in_pixels,
                         bool whole_radius);
#else
void Draw_Radial_Ellipse(Coord centre, RGBClass colour, unsigned radius, bool sweep, bool darken,
                         bool in_pixels);
#endif
