// The movie player, as far as the start-up and the window procedure reach it: full-screen movies
// by name and the in-game movie.
#pragma once

#include "sound/audio.h"

// Plays a full-screen movie found by name; clearing fills the screen black before and after, a
// small movie may be stretched, and Escape ends one that is not unskippable. A movie that cannot be
// found is skipped.
void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before,
                bool unskippable);

// Plays a full-screen movie of the movie list by its index.
void Play_Movie(VQType movie, ThemeType theme, bool clear_after, bool stretch, bool clear_before);

void Pause_Ingame_Movie(bool pause);
void Stop_Ingame_Movie();

namespace Game {
// Shows the playing movie's last frame again; false when no movie plays.
bool BlitMovie();
} // namespace Game
