// The engine's one DirectDraw object and the display mode: creation and co-operation, mode
// switches, capabilities and video memory, the two measured capabilities, the vertical-blank and
// blit waits, the display-mode list, palettes and the report of DirectDraw failures.
#pragma once

#include <ddraw.h>

class PaletteClass;
class Surface;

struct IDirectDrawPalette;

// Bits of Get_Video_Hardware_Capabilities.
enum VideoCapsType {
    VIDEO_BLITTER = 1,
    VIDEO_BLITTER_ASYNC = 2,
    VIDEO_SYNC_PALETTE = 4,
    VIDEO_BANK_SWITCHED = 8,
    VIDEO_COLOR_FILL = 16,
    VIDEO_NO_HARDWARE_ASSIST = 32,
    VIDEO_STRETCH = 64,
};

extern IDirectDraw* DirectDrawObject;
extern IDirectDrawSurface* PaletteSurface;
extern bool WindowedMode;
extern void (*DirectDrawErrorHandler)(HRESULT error);
extern HWND MainWindow;
extern int VideoModeWidth;
extern int VideoModeHeight;
extern int VideoModeBitsPerPixel;
extern unsigned char CurrentPalette[768];
extern unsigned char PaletteEntries[256][4];
extern IDirectDrawPalette* PalettePtr;
extern bool FirstPaletteSet;
extern bool CanVblankSync;
extern Surface* VisibleSurface;

void Process_DD_Result(HRESULT result, int display_ok_msg);
void Prep_Direct_Draw();
void Destroy_Direct_Draw();
bool Set_Video_Mode(HWND window, int width, int height, int bits_per_pixel);
void Reset_Video_Mode();
unsigned GetVideoMemory();
unsigned Get_Free_Video_Memory();
int Get_Video_Hardware_Capabilities();
void Check_Overlapped_Blit_Capability();
void Wait_Vert_Blank();
void Wait_Blit();
// (width, height) pairs sorted by width then height, ended by a zero width; the caller frees
// the array with delete[]. Null when nothing matches.
int* EnumDisplayModes(unsigned min_width, unsigned min_height, unsigned max_width, unsigned max_height,
                      unsigned bits);
HRESULT CALLBACK EnumDisplayModesCallback(LPDDSURFACEDESC desc, LPVOID context);
int CompareModes(void const* a, void const* b);
void Set_Palette(PaletteClass const& palette, int ticks, void (*callback)());
void Set_Palette(void const* palette);
