// The owner-drawn list box's columns and cells, and the pieces of its painting that other lists
// (the combo box's drop-down) share.
#pragma once

#include <windows.h>

#include <cstddef>

#include "foundation/wstring.h"
#include "ownerdraw/arraylist.h"

class BitFont;
class Surface;

namespace OwnerDraw {

struct CellData {
    // 0 empty, 1 text, 2 image, 3 gauge bar, 4 the item's own text.
    int kind = 0;
    WideWstring text;
    WideWstring tip;
    // 0x00BBGGRR, -1 the primary text colour.
    int color = -1;
    // Not owned.
    Surface* image = nullptr;
    // 0..1000, -1 none.
    int value = -1;
};

struct ColumnData {
    // The column's left edge from the row's and its key.
    int x = 0;
    // 0: up to the list's right edge.
    int width = 0;
    ArrayList<CellData> cells;
};

// The text as drawn in `width` pixels of the font: whole when it fits, else cut before an ellipsis
// ("..." alone when no character fits). At most `room` - 1 characters go to `out`.
void Cut_To_Width(BitFont const* font, WCHAR const* text, int width, WCHAR* out, int room);
// A gauge's colour by its value (0x00BBGGRR): below 0 blue, below 300 green, below 500 yellow,
// else red; and the value it is drawn with (-1 counts as full).
COLORREF Gauge_Color(int value);
int Gauge_Value(int value);

// What the lists and combo boxes share with their open list.
// The text's length in characters.
size_t Wide_Length(WCHAR const* text);
// The text begins with (or, `whole`, is) the other, ASCII letters compared without case.
bool Text_Matches(WCHAR const* text, WCHAR const* prefix, bool whole);
// The window's rectangle in its parent's client coordinates.
RECT Rect_In_Parent(HWND window);
// Range 0..`maximum` and `position` to a scroll bar.
void Set_Bar_Range(HWND bar, int maximum, int position);

} // namespace OwnerDraw
