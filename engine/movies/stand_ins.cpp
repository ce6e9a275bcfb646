// Stand-ins of the movie player until its subsystem is built: no movie ever plays.
#include <cstdio>

#include "foundation/standin.h"
#include "movies/movie.h"
#include "movies/vqaplay.h"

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

void Stop_Ingame_Movie() {
    STAND_IN("Stop_Ingame_Movie");
}

// The VQA player's drawing side: nothing is drawn.
int DrawFrame_MCGA(_VQAHandle*) {
    STAND_IN("DrawFrame_MCGA");
    return VQAERR_NONE;
}

int DrawFrame_MCGABuf(_VQAHandle*) {
    STAND_IN("DrawFrame_MCGABuf");
    return VQAERR_NONE;
}

int PageFlip_MCGA(_VQAHandle*) {
    STAND_IN("PageFlip_MCGA");
    return VQAERR_NONE;
}

int PageFlip_MCGABuf(_VQAHandle*) {
    STAND_IN("PageFlip_MCGABuf");
    return VQAERR_NONE;
}

// The radar window's movies come with the movie player.
void Play_Ingame_Movie(VQType, bool) {
    NOT_CARRIED("Play_Ingame_Movie");
}
