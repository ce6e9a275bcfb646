// The owner-drawn dialogs' window painting: a dialog's background composed once into its cache,
// a control's dimmed copy of the background under it, owner-drawn buttons and the caches' end.
#pragma once

#include <windows.h>

#include "foundation/point.h"

// Paints the dialog's background into its cache by its art kind and copies it to the back surface.
void Dialog_On_WM_PAINT(HWND dialog);
// Stores an owner-drawn button's item state and repaints it at once.
void Dialog_On_WM_DRAWITEM(DRAWITEMSTRUCT const* item);
// Frees the window's cached background.
void On_WM_NCDESTROY(HWND window);
// Repaints the rectangle of the window (null: all) at once; 1.
int Redraw_Window(HWND window, RECT const* rect);

class Surface;

// Copies `source_rect` of `source` to (x, y) of `target`, both cut to their surfaces together so
// that every pixel lands where it would unclipped.
void Copy_Surface_Rect(Surface& target, int x, int y, Surface& source, TRect<int> source_rect);

namespace OwnerDraw {
// The background under the control, darkened by `dim` once into its cache, copied to the back
// surface in `rect` (screen coordinates).
void Draw_Dimmed_Back(TRect<int> const& rect, HWND control, int dim);
} // namespace OwnerDraw
