// The audio engine and the music, as far as the start-up, the game loop, the window procedure
// and the shutdown reach them.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "mxaudio/audtimer.h"
#include "sound/theme.h"
#include "sound/vox.h"

class HXINIClass;

// Starts the audio system; without a device when `allowed` is 0. Always true.
bool Audio_Init(int allowed);
void Audio_Shutdown();
// The per-frame audio service, at most once every 33 ms.
void Audio_Update();
void Audio_Focus_Lose();
void Audio_Focus_Regain();
// The sound effects alone, paused and resumed around movies.
void Audio_Pause_Channels();
void Audio_Resume_Channels();
// Stops the sound effects and every stream.
void Audio_Stop_All();
// Plays the sound type of that name at `volume` of 256.
void Play_Named_Sound(char const* name, int volume);
// Only the main device, opened (true with its 16 channels) and closed.
int Audio_Open_Device();
void Audio_Close_Device();
void Free_Vocs();
// Reads the sound definitions.
void Init_Vocs(HXINIClass& ini);
// An audio device is open.
bool AudioDeviceAvailable();

// What the scenario's pauses, holds and endings do to the sound: every sound paused and resumed,
// the playing events and the static sounds stopped.
void Audio_Pause_All();
void Audio_Resume_All();
void Audio_Stop_Events();
void Sound_Clear_Static();
// Sound-effect playback on or off.
void Sound_Enable(bool enable);
