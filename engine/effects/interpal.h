// The state of palette interpolation for double-size drawing.
#pragma once

class PaletteClass;

extern bool InterpolationPaletteChanged;
extern unsigned char PaletteInterpolationTable[65536];
extern PaletteClass* InterpolationPalette;
extern int CopyType;
