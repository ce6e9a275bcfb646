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

void Play_Movie(VQType movie, ThemeType, bool, bool, bool) {
    STAND_IN("Play_Movie(VQType)");
    std::fprintf(stderr, "movies: movie %d not played\n", int(movie));
}

// The queue is the radar's to step; the player fills it once it comes.
DynamicVectorClass<MovieHandle*> IngameVQ;
int GameAudioPauses = 0;
int GameAudioResumes = 0;

void Stop_Ingame_Movie() {
    STAND_IN("Stop_Ingame_Movie");
    for (int i = 0; i < IngameVQ.Count(); ++i) delete IngameVQ[i];
    IngameVQ.Clear();
}

// Counted, for the tests of the radar.
void Pause_Game_Audio() {
    STAND_IN("Pause_Game_Audio");
    ++GameAudioPauses;
}

void Resume_Game_Audio() {
    STAND_IN("Resume_Game_Audio");
    ++GameAudioResumes;
}

// The radar window's movies come with the movie player.
void Play_Ingame_Movie(VQType, bool) {
    NOT_CARRIED("Play_Ingame_Movie");
}
