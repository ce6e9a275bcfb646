// Sound events: a sound type's rules for choosing, repeating, delaying and limiting its samples
// of the bank, the events that play it on the main device, and the controllers by which game
// objects track their playing sound. The records are in audevent_records.h, apart from what the
// game objects that embed a controller see.
#pragma once

#include <cstdint>

struct AudioChannel;
struct AudioDevice;
struct AudioCache;
struct AudioCacheItem;
struct AudioEvent;
struct AudioEventType;
class AudioIDXData;

// The handle by which a game object tracks its playing sound. It follows its event only while
// the event's type and stamp are those it recorded, so a freed and reused record never passes
// for the old event.
struct AudioController {
    // Tracks nothing; the controller answers from now on.
    void Init();
    void SetEvent(AudioEvent* event, AudioEventType* eventType);
    // The event while it is still the one bound, else null (and forgotten).
    AudioEvent* GetEvent();
    AudioEventType* GetEventType();
    // Kills the sound at once; End lets it finish with its outro; Release also retires the
    // controller until the next Init.
    void Stop();
    void End();
    void Release();
    // Lets a looping sound play out; a sound that ends by itself is still tracked.
    void EndLooping();
    // Kills the sound only when it loops for ever.
    void StopLooping();

    AudioEvent* Event;
    int Stamp;
    AudioEventType* EventType;
    void const* Tag;
};

AudioEvent* AudioControllerGetEvent(AudioController* controller);
AudioEventType* AudioControllerGetType(AudioController* controller);
void AudioControllerStopLooping(AudioController* controller);

// Events the pool holds.
#if TV2_EDITION_QM
constexpr int AUDIO_EVENT_POOL = 300;
#else
constexpr int AUDIO_EVENT_POOL = 100;
#endif

// ---- Set-up and service ----

int AudioEventSetUp(AudioDevice* device, AudioIDXData* bank);
void AudioEventCloseDown();
void AudioKillAllEvents();
void AudioFlushAllDeadEvents();
void AudioServiceAllEvents();
void AudioPauseAllEvents();
void AudioResumeAllEvents();
void AudioEventTurnOff();
void AudioEventTurnOn();
int AudioEventOn();
void AudioEventsDump(void (*print)(char const*));

// ---- Keywords ----

int AudioPriorityFromName(char const* name, int* out);
int AudioControlApplyKeyword(uint32_t* bits, char const* name);
int AudioTypeApplyKeyword(uint32_t* bits, char const* name);

// ---- Types ----

AudioEventType* AudioEventTypeFind(char const* name);
AudioEventType* AudioEventClassFind(char const* name);
int AudioEventTypeAddSample(AudioEventType* type, char const* sampleName);
void AudioEventTypeSetAttack(AudioEventType* type, int intro);
void AudioEventTypeSetDecay(AudioEventType* type, int outro);
void AudioEventTypeSetPriority(AudioEventType* type, int priority);
void AudioEventTypeSetType(AudioEventType* type, uint32_t typeFlags);
void AudioEventTypeSetLimit(AudioEventType* type, int limit);
void AudioEventTypeSetLoop(AudioEventType* type, int loop);
void AudioEventTypeSetRange(AudioEventType* type, int range);
void AudioEventTypeSetMinVolume(AudioEventType* type, float minVolume);
void AudioEventTypeSetDelay(AudioEventType* type, int min, int max);
void AudioEventTypeSetFShift(AudioEventType* type, int min, int max);
void AudioEventTypeSetVShift(AudioEventType* type, int vshift);
void AudioEventTypeSetVolume(AudioEventType* type, int volume);
void AudioEventTypeSetControl(AudioEventType* type, uint32_t bits);
int AudioEventTypeRange(AudioEventType const* type);
float AudioEventTypeMinVolume(AudioEventType const* type);
uint32_t AudioEventTypeGetType(AudioEventType const* type);
char const* AudioEventTypeName(AudioEventType const* type);
int AudioEventTypeLoopsForever(AudioEventType const* type);

// ---- Events ----

AudioEvent* AudioEventCreate(AudioEventType* type);
void AudioEventKill(AudioEvent* event);
void AudioEventStop(AudioEvent* event);
void AudioEventEnd(AudioEvent* event);
void AudioEventPause(AudioEvent* event);
void AudioEventResume(AudioEvent* event);
uint32_t AudioEventIsPaused(AudioEvent const* event);
void AudioEventSetVolume(AudioEvent* event, int volume);
void AudioEventJumpVolume(AudioEvent* event, int volume);
void AudioEventSetPan(AudioEvent* event, int pan);
void AudioEventJumpPan(AudioEvent* event, int pan);
void AudioEventSetAdjustDuration(AudioEvent* event, unsigned ms);
int AudioEventNeverEnds(AudioEvent const* event);
AudioEventType* AudioEventGetType(AudioEvent const* event);
char const* AudioEventName(AudioEvent const* event);
void AudioEventSetFlag8(AudioEvent* event);
void AudioEventService(AudioEvent* event);
void eventReleaseChannel(AudioEvent* event);
void eventUnlockSamples(AudioEvent* event);

// The hooks on an event's channel, called by the driver's thread.
void audioEventNextSample(AudioChannel* channel);
int audioEventSampleDone(AudioChannel* channel);
void audioEventStop(AudioChannel* channel);
AudioChannel* audioPrepareChannel(int priority, int loopForever);

// The game's static-sound counts that the dump reports, kept by the game's sounds.
#if TV2_EDITION_QM
extern int Audio_Static_Sound_Count;
extern int Audio_Static_Sound_Maximum;
#else
extern int StaticSoundCount;
extern int StaticSoundMaximum;
#endif
