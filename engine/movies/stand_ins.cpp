// Stand-ins of the movie player until its subsystem is built: no movie ever plays.
#include <cstdio>

#include "foundation/standin.h"
#include "movies/movie.h"

void Pause_Ingame_Movie(bool) {
    STAND_IN("Pause_Ingame_Movie");
}

bool Game::BlitMovie() {
    STAND_IN("Game::BlitMovie");
    return false;
}

void Play_Movie(char const* name, ThemeType, bool, bool, bool, bool) {
    STAND_IN("Play_Movie");
    std::fprintf(stderr, "movies: %s not played\n", name != nullptr ? name : "(none)");
}

void Stop_Ingame_Movie() {
    STAND_IN("Stop_Ingame_Movie");
}

// The scenario's movie numbers come with the movie player.
void Play_Movie(VQType, ThemeType, bool, bool, bool) {
    NOT_CARRIED("Play_Movie(VQType)");
}

void Play_Ingame_Movie(VQType, bool) {
    NOT_CARRIED("Play_Ingame_Movie");
}
