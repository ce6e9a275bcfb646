// The audio engine and the music, as far as the start-up, the game loop, the window procedure
// and the shutdown reach them.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "mxaudio/audtimer.h"
#include "sound/theme.h"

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
// The speech and the second stream: set up, paused, resumed and freed with the audio system.
void Speech_Init();
void Aux_Stream_Init();
void Speech_Shutdown();
void Aux_Stream_Shutdown();
#if TV2_EDITION_QM
void Speak_AI();
#else
void Speech_Service();
#endif
// The speech queue of a saved game; 0 or the first failure.
HRESULT Speech_Save(IStream* stream);
HRESULT Speech_Load(IStream* stream);
void Theme_Suspend();
void Theme_Resume();
void Aux_Stream_Pause();
void Aux_Stream_Resume();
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
    // Queues the speech line of that name.
    static void Play(char const* name);
    // Drops every queued copy of the announcement.
    static void SilenceIndex(VoxType line);
#if TV2_EDITION_QM
    // Queues the speech line of that index at a priority.
    static void PlayIndex(int line, int priority, int delay);
#endif
};
#if !TV2_EDITION_QM
void Queue_Speech(int line, int priority, int delay);
#endif
// The speech lines queued by index, in order, until speech plays; for the tests of its callers.
extern DynamicVectorClass<int> VoxQueuedIndexes;
// The announcements SilenceIndex was asked to drop, in order; for the tests of its callers.
extern DynamicVectorClass<VoxType> VoxSilencedLines;
// The names VoxClass::Play queued, in order, until speech plays; for the tests of its callers.
extern DynamicVectorClass<char const*> VoxQueuedLines;
// An audio device is open.
bool AudioDeviceAvailable();

// What the scenario's pauses, holds and endings do to the sound: every sound paused and resumed,
// the playing events and the static sounds stopped, the speech and the second stream stopped.
void Audio_Pause_All();
void Audio_Resume_All();
void Audio_Stop_Events();
void Sound_Clear_Static();
void Speech_Stop(bool at_once);
// Sound-effect playback on or off; a hold count that keeps the speech from starting lines
// (removing one at none does nothing).
void Sound_Enable(bool enable);
void Add_Speech_Hold();
void Remove_Speech_Hold();
void Aux_Stream_Stop();
// Plays taunt code & 15 of the country code >> 4 on the taunt stream; 0 when refused.
int Play_Taunt(unsigned char code);
bool Is_Speaking();
// What the stand-in speech answers Is_Speaking (nothing plays: false), for the tests of its callers.
extern bool SpeechIsPlaying;
// Queues a speech line by name at a priority.
void Speak_Line(char const* name, int priority);
