// Stand-ins of the movie player until its subsystem is built: no movie ever plays.
#include "foundation/standin.h"
#include "movies/movie.h"

void Pause_Ingame_Movie(bool) {
    STAND_IN("Pause_Ingame_Movie");
}

bool Game::BlitMovie() {
    STAND_IN("Game::BlitMovie");
    return false;
}
