// The credits: the credits file laid out as phrases in a 520-pixel column and scrolled up the
// screen with the credits music, the top and bottom bands shading to black.
#pragma once

#include "foundation/vector.h"

class DSurface;
class Surface;

// One phrase of the credits.
class EgoClass {
public:
    EgoClass(int x, int y, unsigned short const* text, unsigned print_type);
    ~EgoClass();
    EgoClass(EgoClass const&) = delete;
    EgoClass& operator=(EgoClass const&) = delete;

    // Moves the phrase up; true once it has left the top edge.
    bool Scroll(int distance);
    // Draws the phrase in the column when forced or while it crosses a band.
    void Render(bool force);
    // Erases the phrase's strip from the surface given.
    void Wipe(Surface* background);

    unsigned short* Text;
    int X;
    int Y;
    unsigned PrintType;
};

extern DynamicVectorClass<EgoClass*> EgoList;
// Each phrase is built here, its labels expanded, before it is copied.
#if TV2_EDITION_QM
constexpr int CREDITS_TEXT_SIZE = 1024;
#else
constexpr int CREDITS_TEXT_SIZE = 5120;
#endif
extern unsigned short CreditsText[CREDITS_TEXT_SIZE];
extern DSurface* CreditsSurface;

// The bands' height and the rows of each that shade.
constexpr int CREDITS_BAND = 34;
constexpr int CREDITS_SHADE_ROWS = 32;
constexpr int CREDITS_COLUMN = 520;

// The credits file's bytes laid out into EgoList, the first line at `top`; the phrases added.
int Credits_Layout(unsigned char const* data, int size, int top);
// Every phrase in EgoList deleted and the list's storage freed.
void Credits_Clear();
// The top and bottom rows of the surface shaded to black; false when it cannot be locked.
bool Credits_Shade_Edges(Surface& surface, int width, int height);
// One frame's drawing: the bands of the credits surface cleared, the phrases drawn, the edges
// shaded and the screen updated (the whole surface when `restored`, else the bands and the moved
// middle).
void Credits_Draw_Frame(Surface& credits, Surface* visible, bool restored);

void Show_Credits();
