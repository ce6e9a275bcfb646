// The movie player's state that the host and the dialog builder read: whether a full-screen movie
// is on screen, and whether start-up movies are being skipped. The movie player feeds it.
#pragma once

#include <cstdint>

namespace tv2port {

// True when full-screen movies are on and a movie frame was drawn within the last second of the
// game clock.
bool movie_playing();
// Called by the movie player: full-screen movies on or off, and each frame drawn.
void set_fullscreen_movies(bool on);
void note_movie_frame();

void set_skip_startup_movies(bool skip);
bool skip_startup_movies();

} // namespace tv2port
