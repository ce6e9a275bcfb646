// The first run's intro: the movie the settings ask for once, then a blank screen.
#include "game/init.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "movies/movie.h"

void Play_Intro_If_First_Run() {
    if (Special.IsFirstRun) Play_Movie("A00_F00E", THEME_NONE, true, true, true, false);
    Darken_Surface(nullptr, true);
    Call_Back();
}
