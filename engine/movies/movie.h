// The in-game movie, as far as the window procedure reaches it.
#pragma once

void Pause_Ingame_Movie(bool pause);

namespace Game {
// Shows the playing movie's last frame again; false when no movie plays.
bool BlitMovie();
} // namespace Game
