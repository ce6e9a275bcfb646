// Background upkeep for programs without the game flow: the game's own call-back (audio, movie
// and network upkeep) replaces this one.
#include "files/callback.h"

__attribute__((weak)) void Call_Back() {}
