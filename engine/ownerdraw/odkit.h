// The owner-drawn controls' drawing kit: colours to and from the screen's 16-bit pixels, blends,
// bevels, frames, glows, arrows, the progress fill, aligned text, hotkey names and the edit line.
// Every pixel routine clips to its surface and leaves a surface it cannot lock untouched.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class BitFont;
class Surface;
struct LTRBStruct;

namespace OwnerDraw {

// The colour 0x00BBGGRR as a pixel of the screen's format; -1 stays -1.
int Color_To_Pixel(int colour);
// The pixel's channels at bits 0, 8 and 16, their dropped low bits 0, with 0x02000000 set.
int Pixel_To_Color(int pixel);

// Every pixel of the rectangle halved per channel: the left `left` columns, then the top `top`
// rows of the rest.
void Shade_Edges(TRect<int> const& rect, Surface* surface, int left, int top);
// A bar from the left edge, `fraction` of the width in 16.16 (at least one column); its top and
// bottom quarters fade in from left to right, the middle rows are solid.
void Draw_Progress_Fill(TRect<int> const& rect, Surface* surface, int pixel, int fraction);
// A line blended with weight of 255 into a 16-bit surface; the low byte written into an 8-bit one.
void Draw_Edge_Glow(Surface* surface, Point2D const& a, Point2D const& b, int pixel, int weight);
// `count` bevel rings inside the rectangle, light above and left when `raised`.
void Draw_Edge_Glows(Surface* surface, TRect<int> const& rect, bool raised, int count, int left_weight,
                     int top_weight, int right_weight, int bottom_weight);
// `thickness` rings outside the rectangle in the pixel, -1 for the default border colour.
void Draw_Frame(Surface* surface, TRect<int> const& rect, int thickness, int pixel);
// `count` rings outside the rectangle in four shades of green.
void Draw_Button_Frame(Surface* surface, TRect<int> const& rect, int count);
// The scroll or drop-down arrow picture at the rectangle's corner.
void Draw_Arrow(Surface* surface, TRect<int> const& rect, bool up, bool pressed, bool alt_look);
// Random pieces of the strip picture along the rectangle's top and bottom edges.
void Draw_Bits(TRect<int> const& rect, Surface* surface);
// The brightness of a pulsing glow at frame `frame`: 0.4 to 1.0, dipping three times in 256.
float Glow_Factor(int frame);

// The hotkey word's display name ("Ctrl+Shift+A") into `out` of `size` characters; empty for an
// extended key.
void Hotkey_Text(int hotkey, WCHAR* out, int size);
// The edit control's text and caret through its own procedure into `buffer` of `size`
// characters, line breaks removed and one CR LF appended when any was; its length.
int Edit_Text(HWND edit, WCHAR* buffer, int size, int* caret);

// The text of a single-line edit field with the caret at `caret`, the composition while focused,
// stars for a password, a black box behind it when `highlight`; `scroll` keeps the caret in view.
// The rectangle's left edge ends past the last printed character.
void Draw_Edit_Text(Surface* surface, TRect<int>& rect, unsigned short const* text, int caret, BitFont* font,
                    unsigned colour, int* scroll, int focused, int password, int highlight, int typed);

// Set by whoever blinks a caret; the next edit-line draw leaves the caret out and clears it.
extern bool Caret_Hidden;
// How many cached background surfaces live.
extern int CachedSurfaceCount;
} // namespace OwnerDraw

// Each channel of `pixel` blended with `weight` (low 8 bits) into every pixel of the rectangle.
void Blend_Rect(TRect<int> const& rect, Surface* surface, int pixel, int weight);

// The text (its first `count` characters, 0 all) aligned in the rectangle: horizontal 0 none,
// 1 centred, 2 centred on x, 3 ending at x, 4 right; vertical 0 none, 1 centred, 2 centred on y,
// 3 ending at y. Clipped to the rectangle; answers the printed width, 0 while the game is not in
// focus. A null font is the game's, a null surface the back surface.
int OD_Draw_Text(int colour, BitFont* font, TRect<int> const& rect, unsigned short const* text, int count,
                 int horizontal, int vertical, Surface* surface, int typed);
// The text drawn at the rectangle's corner, clipped to it; 0.
int Draw_Text_In_Rect(Surface* surface, unsigned short const* text, RECT const& rect, BitFont* font,
                      int colour, int ignored);
// As above with the drawer's flags and typing state (typed count, glow); flag 4 also centres the
// text vertically. The last two integers are not used. 0.
int Draw_Text_In_Rect_Ex(Surface* surface, unsigned short const* text, LTRBStruct const& rect, BitFont* font,
                         int colour, int flags, int typed, int fade, int unused1, int unused2);
// At most `size` characters, the last cell always 0; the copied length.
int Copy_Wide_Text(WCHAR* destination, WCHAR const* source, int size);
