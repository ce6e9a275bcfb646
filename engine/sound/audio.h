// The audio engine and the music, as far as the start-up, the game loop, the window procedure
// and the shutdown reach them.
#pragma once

#include "sound/theme.h"

// Starts the audio system; nothing when `allowed` is 0.
bool Audio_Init(int allowed);
void Audio_Shutdown();
// The per-frame audio service.
void Audio_Update();
void Audio_Focus_Lose();
void Audio_Focus_Regain();
// The audio library's clock, in milliseconds.
unsigned AudioGetTime();
void Free_Vocs();
void Speech_Free_All();
