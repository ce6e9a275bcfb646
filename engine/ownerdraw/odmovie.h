// Movies inside owner-drawn statics, the base edition's record of which static plays which movie,
// and the check that adapts the front end's screen mode to the host window and the zoom setting.
#pragma once

#include <windows.h>

namespace OwnerDraw {
class WinData;
}

// Starts the named movie in the static, replacing the one it plays; without a movie that opens,
// the static keeps neither a movie nor its timer.
void Play_Static_Movie(OwnerDraw::WinData& record, HWND window, char const* name);
void Stop_Static_Movie(OwnerDraw::WinData& record, HWND window);

// Records (a name) or forgets (null) the movie a static plays: 16 statics at most, names cut to 63
// characters.
void RB_Static_Movie_Name(HWND window, char const* name);
// The name recorded for the static; null when it has none.
char const* RB_Static_Movie_Recorded(HWND window);

// Base edition: when the host window wants another shape, or the zoom setting another render
// scale, stops the recorded movies, changes the display mode, starts them again and keeps the new
// size in the options. The expansion does nothing.
void RB_Widescreen_Check();
