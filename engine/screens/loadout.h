// The loadout screen before a campaign mission with dropships: the offered unit types as cameos,
// the dropships' slots, the budget's readout and the screen's lights, fades and dissolves.
#pragma once

#include <functional>

#include "foundation/point.h"

class Blitter;
class ConvertClass;
class Surface;
class TechnoTypeClass;

// Dims or brightens one offered cameo.
struct ButtonFadeEffect {
    unsigned StartTime;
    int ListIndex;
    float Alpha;
    float FadeDirection;
    bool StopAtHalf;
};

// Blends one picture into another over a rectangle of the screen.
struct CrossDissolveEffect {
    TRect<int> FromRect;
    TRect<int> ToRect;
    TRect<int> DestRect;
    Surface* From;
    Surface* To;
    int Level;
    unsigned StartTime;
    Blitter* FromBlitter;
    Blitter* ToBlitter;
    bool Drawn;
};

// The screen's life is one call: it returns when the player presses Space, with the chosen units
// in the player's house's loadouts.
void Dropship_Screen();
// The same screen with a step run after each pass's Call_Back, given the pass's number from 1:
// where a program that drives the screen itself puts its input.
void Dropship_Screen(std::function<void(int pass)> const& after_call_back);

// The value of a fade `elapsed` ms into its phase: the direction turns up at 455 ms.
int Fade_Value(ButtonFadeEffect& fade, unsigned now);
// A dissolve's blend level `elapsed` ms after its start.
int Dissolve_Level(unsigned elapsed);
// The readout's step from `shown` towards `budget` after `elapsed` ms.
int Readout_Step(int shown, int budget, unsigned elapsed);

// Redraws a number with its prefix over the strip the longer of it and the previous one covers.
// Answers the strip restored.
TRect<int> Draw_Cost(int value, int previous, Surface& background, Point2D const& point,
                     unsigned short const* prefix, bool centred, ConvertClass& drawer,
                     Blitter const* blitter);
// Redraws the information panel for the type (none when null).
void Draw_Unit_Info(Surface* background, ConvertClass* drawer, TechnoTypeClass const* type, bool available);
// The panel's four lines as Draw_Unit_Info composes them, each cut at its buffer.
void Unit_Info_Lines(TechnoTypeClass const* type, bool available, unsigned short (&lines)[4][40]);
