// The audio engine and the music, as far as the start-up, the game loop, the window procedure
// and the shutdown reach them.
#pragma once

#include "sound/theme.h"

class HXINIClass;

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
// Reads the sound definitions.
void Init_Vocs(HXINIClass& ini);
void Speech_Free_All();
// Selects the speech voice set of a side.
#if TV2_EDITION_QM
void Set_EVA_Index(int side);
#else
void Speech_Set_Side(int side);
#endif

// The speech definitions.
class VoxClass {
public:
    static void Process(HXINIClass& ini);
};
// Speech is playing.
bool Is_Speaking();
// An audio device is open.
bool AudioDeviceAvailable();
