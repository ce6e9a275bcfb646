// The game's audio interface: one main device of 16 channels, the sound bank from the audio
// archive, the events and the streamers, started, served, paused and stopped for the game. Apart
// from the devices: it reaches into the game's sounds, speech, music and mouse.
#include <cstring>

#include "display/bkmous.h"
#include "effects/worldfx.h"
#include "files/hxfile.h"
#include "files/mixfile.h"
#include "files/pk.h"
#include "game/init.h"
#include "mxaudio/audevent.h"
#include "mxaudio/audevent_records.h"
#include "mxaudio/audidx.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/voc.h"

// Runs the game's sound around one shared output device. Audio_Init points the global attribute
// sets at their records, opens the device and the sound bank when sound is allowed, then sets up
// streams, events and speech. Audio_Shutdown silences the sounds before it frees the bank and
// archive they read from. Between the two, Audio_Update has to be called repeatedly and gives
// events, sounds, speech, theme and mouse their turn once the service gap has passed. The resume
// calls undo the pause calls in reverse order.
AudioIDXData* AudioIDX = nullptr;
MixFileClass* AudioMix = nullptr;
int32_t AudioFocusLocks = 0;
#if TV2_EDITION_QM
int32_t AudioServiceBusy = 0;
#else
uint8_t AudioServiceBusy = 0;
#endif
uint64_t AudioServiceLast = 0;

namespace {

constexpr int MAIN_CHANNELS = 16;
constexpr uint64_t SERVICE_GAP = 33;

// Returns a reference to the pointer itself, so that Audio_Init can redirect the master set to the
// open device's attributes and Audio_Shutdown can put it back.
AudioAttribs*& Master_Pointer() {
#if TV2_EDITION_QM
    return Audio_Global_Levels;
#else
    return AudioMasterAttribs;
#endif
}

void Main_Format(AudioFormat* format) {
    AudioFormatInit(format);
    format->kind = 4;
    format->compression = 0;
    format->rate = 22050;
    format->channels = 2;
    format->bytesPerSample = 2;
    AudioFormatUpdate(format);
}

MixFileClass* Open_Bank_Archive() {
#if TV2_EDITION_QM
    HXFileClass expansion("AUDIOMD.MIX");
    if (expansion.Is_Available()) return new MixFileClass("AUDIOMD.MIX", &FastKey);
#endif
    return new MixFileClass("AUDIO.MIX", &FastKey);
}

void Pause_Channel_Steps() {
    if (AudioMainDevice != nullptr) AudioDevicePauseAllChannels(AudioMainDevice, AUDIO_CHANNEL_STANDARD);
    AudioPauseAllEvents();
    Sound_Pause_All();
}

} // namespace

bool Audio_Init(int allowed) {
    InitAudioTimer();
    struct {
        AudioAttribs* record;
        AudioAttribs** pointer;
    } const sets[] = {
        {&AudioMasterData, &Master_Pointer()},   {&AudioScoreData, &AudioScoreAttribs},
        {&AudioVoiceData, &AudioVoiceAttribs},   {&AudioSoundData, &AudioSoundAttribs},
        {&AudioCompData, &AudioCompAttribs},     {&AudioFadeData, &AudioFadeAttribs},
        {&AudioGroupData2, &AudioGroupAttribs2}, {&AudioGroupData1, &AudioGroupAttribs1},
    };
    // Done even when sound is not allowed, so the attribute pointers name initialised records
    // without a device.
    for (auto const& set : sets) {
        AudioAttribsInit(set.record);
        *set.pointer = set.record;
    }
    if (allowed != 0) {
        AudioSetUp();
        AudioLoadSystem(AudioSystemDSD);
        AudioFormat format;
        Main_Format(&format);
        AudioMainDevice = AudioOpenDevice(-1, &format);
        // With fewer than 16 channels the bank stays unopened, though AudioMainDevice remains set.
        if (AudioMainDevice != nullptr &&
            AudioDeviceCreateChannels(AudioMainDevice, MAIN_CHANNELS) == MAIN_CHANNELS) {
            Master_Pointer() = &AudioMainDevice->attribs;
            AudioMix = Open_Bank_Archive();
            AudioIDX = AudioIDXData::Create("audio", nullptr);
        }
    }
    AudioStreamerInit();
    // Reached with or without a device; both arguments are null when nothing was opened.
    AudioEventSetUp(AudioMainDevice, AudioIDX);
    Speech_Init();
    Aux_Stream_Init();
    return true;
}

void Audio_Shutdown() {
    if (AudioMainDevice != nullptr) AudioDeviceStopAllChannels(AudioMainDevice, AUDIO_CHANNEL_STANDARD);
    AudioKillAllEvents();
    AudioStreamerStopAllStreams();
    Speech_Shutdown();
    Aux_Stream_Shutdown();
    AudioEventCloseDown();
    AudioStreamerDeinit();
    // The bank closes its own files here, before the archive is deleted.
    if (AudioIDX != nullptr) AudioIDX->Destroy();
    AudioIDX = nullptr;
    delete AudioMix;
    AudioMix = nullptr;
    delete ScoresMix;
    ScoresMix = nullptr;
    AudioDeviceDestroy(AudioMainDevice);
    AudioMainDevice = nullptr;
    // The pointer may still name the attributes inside the device just deleted, so it returns to
    // the static record.
    Master_Pointer() = &AudioMasterData;
    AudioCloseDown();
}

void Audio_Update() {
    // The busy mark turns away a call that comes back in from one of the services below.
    if (AudioServiceBusy || AudioMainDevice == nullptr) return;
    AudioServiceBusy = 1;
    uint64_t const now = AudioGetTime();
    // The gap must be exceeded: after a pass at 1000, a call at 1033 does nothing and one at 1034
    // serves. The stored time is the start of the pass, not its end.
    if (now - AudioServiceLast > SERVICE_GAP) {
        AudioServiceAllEvents();
        Sound_Service();
#if TV2_EDITION_QM
        Speak_AI();
#else
        Speech_Service();
#endif
        Theme.AI();
        Process_Mouse_Unthreaded();
        AudioServiceLast = now;
    }
    AudioServiceBusy = 0;
}

void Audio_Pause_Channels() {
    Pause_Channel_Steps();
}

void Audio_Resume_Channels() {
    Sound_Resume_All();
    AudioResumeAllEvents();
    if (AudioMainDevice != nullptr) AudioDeviceResumeAllChannels(AudioMainDevice, AUDIO_CHANNEL_STANDARD);
}

void Audio_Pause_All() {
#if TV2_EDITION_QM
    // While the effect is active the channels and events play on, but the theme and the Aux_Stream
    // still pause.
    if (!ChronoScreenEffect::Active()) Pause_Channel_Steps();
#else
    Pause_Channel_Steps();
#endif
    Theme_Suspend();
    Aux_Stream_Pause();
}

void Audio_Resume_All() {
    Aux_Stream_Resume();
    Theme_Resume();
    Audio_Resume_Channels();
}

void Audio_Stop_Events() {
    if (AudioMainDevice != nullptr) AudioDeviceStopAllChannels(AudioMainDevice, AUDIO_CHANNEL_STANDARD);
    AudioKillAllEvents();
}

void Audio_Stop_All() {
    Audio_Stop_Events();
    AudioStreamerStopAllStreams();
}

void Audio_Focus_Lose() {
    // Losses nest: after two of them, the second regain is the one that calls AudioRegainFocus.
    if (AudioFocusLocks == 0) AudioLoseFocus();
    ++AudioFocusLocks;
}

void Audio_Focus_Regain() {
    if (AudioFocusLocks == 0) return;
    if (--AudioFocusLocks == 0) AudioRegainFocus();
}

bool AudioDeviceAvailable() {
    return AudioMainDevice != nullptr;
}

void Play_Named_Sound(char const* name, int volume) {
    if (!audioEventsReady || name == nullptr) return;
    AudioEventType* const type = AudioEventClassFind(name);
    if (type == nullptr) return;
    AudioEvent* const event = AudioEventCreate(type);
    if (event == nullptr) return;
    // A volume of 256 is full, since 256 * 64 is 0x4000. With 128 and a type level of 0x3000 the
    // result is 0x2000 * 0x3000 >> 14, or 0x1800.
    uint32_t scaled = uint32_t(volume) * 64u;
    if (scaled > 0x4000) scaled = 0x4000;
    uint32_t const full = uint32_t(type->volume.value.load()) >> 16;
    AudioLevelSet(&event->attribs.volume, int((scaled * full) >> 14));
}

int Audio_Open_Device() {
    AudioLoadSystem(AudioSystemDSD);
    AudioFormat format;
    Main_Format(&format);
    AudioMainDevice = AudioOpenDevice(-1, &format);
    // False also covers an open device that got fewer than 16 channels; it stays in
    // AudioMainDevice until it is closed.
    return AudioMainDevice != nullptr &&
           AudioDeviceCreateChannels(AudioMainDevice, MAIN_CHANNELS) == MAIN_CHANNELS;
}

void Audio_Close_Device() {
    AudioDeviceDestroy(AudioMainDevice);
    AudioMainDevice = nullptr;
}
