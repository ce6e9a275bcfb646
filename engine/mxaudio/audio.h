// The audio library's systems, devices and channels: the registry of drivers, the devices they
// open, channel reservation by priority, the standard playback operations and the device report.
#pragma once

#include <atomic>
#include <cstdint>

#include "mxaudio/audlib.h"

// Ties three levels together: an AudioSystem points to a driver's master record, an AudioDevice
// points to its system and heads a list of channels, and an AudioChannel points back to its
// device. Requests go down through the function pointers in AudioDriverTable, so code above the
// driver need not know which driver runs. Data comes back the other way: the driver calls
// nextFrame, nextSample and sampleDone on the channel and then reads data and bytesLeft. Game
// thread and service thread share the channels, which is why the flags are atomic and the table
// has lock and unlock entries.
struct AudioSystem;
struct AudioDevice;
struct AudioChannel;

// A driver's channel operations, in the order drivers fill them.
struct AudioDriverTable {
    // The DirectSound driver returns 0 for success and an AUDIO_ERROR value cast to int for
    // failure, which comes out negative because those codes have the top bit set.
    int (*open)(AudioChannel*);
    int (*close)(AudioChannel*);
    int (*start)(AudioChannel*);
    int (*stop)(AudioChannel*);
    int (*pause)(AudioChannel*);
    int (*resume)(AudioChannel*);
    // Unlike its neighbours this answers a question: in the DirectSound driver 1 means playing and
    // 0 means stopped, no buffer or an unreadable status.
    int (*check)(AudioChannel*);
    int (*update)(AudioChannel*);
    int (*queue)(AudioChannel*);
    int (*lock)(AudioChannel*);
    int (*unlock)(AudioChannel*);
};

enum : uint32_t {
    AUDIO_SYSTEM_LOADED = 1,
};

// A driver's static description.
struct AudioSystemMaster {
    char const* name;
    uint32_t flags;
    uint8_t tag[4];
    int (*load)(AudioSystem*);
    void (*unload)(AudioSystem*);
    int (*openDevice)(AudioDevice*);
    void (*closeDevice)(AudioDevice*);
    AudioDriverTable* channelDriver;
};

constexpr int AUDIO_MAX_DEVICES = 17;

struct AudioSystem {
    // Separate from the devices array below: the node is the record's own link, while devices
    // holds pointers.
    ListNode node;
    AudioSystemMaster* master;
    int32_t openDevices;
    int32_t numDevices;
    AudioDevice* devices[AUDIO_MAX_DEVICES];
};

struct AudioDevice {
    ListNode node;
    int32_t openCount;
    AudioSystem* system;
    int32_t index;
    AudioFormat format;
    AudioAttribs attribs;
    int32_t deviceNumber;
    int32_t numChannels;
    int32_t maxChannels;
    // Head of the channel list. The service thread walks it under the driver's lock, so links have
    // to change under that lock too.
    ListNode channelList;
    // Read by the driver's service thread without its lock.
    std::atomic<int32_t> busy;
    int (*service)(AudioDevice*);
    AudioServiceInfo levelService;
    // The DirectSound driver sets its intervals in audioOpen and feeds it the current audio-clock
    // time on each service pass.
    AudioServiceInfo mixerService;
    AudioDriverTable* channelDriver;
    // The DirectSound driver stores 4 here, but its ring arithmetic uses a literal 4, so a change
    // to this field alone does not resize the ring.
    int32_t frames;
    int32_t oversamp;
    int32_t lag;
};

enum : uint32_t {
    AUDIO_CHANNEL_PLAYING = 1,
    AUDIO_CHANNEL_PAUSED = 4,
    AUDIO_CHANNEL_TAKEN = 8,
    AUDIO_CHANNEL_IN_USE = 16,
    // The mask is 1 | 4 | 16 = 21. TAKEN (8) is left out, so a channel that is reserved but idle
    // gives 8 & 21 = 0 and does not count as busy.
    AUDIO_CHANNEL_BUSY = AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED | AUDIO_CHANNEL_IN_USE,
};

enum : int32_t {
    AUDIO_CHANNEL_STANDARD = 1,
    // Types above this one are reserved by a user (the streamer takes 4096).
    AUDIO_CHANNEL_USER_LIMIT = 4095,
};

struct AudioChannel {
    // Must stay the first member: the service loop casts the ListNode pointers of channelList
    // straight to AudioChannel.
    ListNode node;
    int32_t type;
    AudioAttribs attribs;
    AudioAttribs* eventAttribs;
    AudioAttribs* classAttribs;
    AudioAttribs* compAttribs;
    AudioAttribs* fadeAttribs;
    int32_t priority;
    // Written by the game thread and by the driver's service thread.
    std::atomic<uint32_t> flags;
    int32_t loops;
    AudioDevice* device;
    int (*onNextFrame)(AudioChannel*);
    void (*onNextSample)(AudioChannel*);
    int (*onSampleDone)(AudioChannel*);
    void (*onStop)(AudioChannel*);
    void* userData;
    AudioDriverTable* channelDriver;
    // The driver takes volume, pan and pitch from this set, not from the separate sets above, so a
    // change there is not heard until it has been combined into this one.
    AudioAttribs currentAttribs;
    // Owned by the driver: audioOpenChannel allocates it, audioCloseChannel frees it and puts null
    // back, and the driver's operations take null to mean that there is no driver state.
    void* driverData;
    // Called when the current block has run out, at most once per block. The handler offers more
    // of the same sample by leaving bytesLeft nonzero.
    int (*nextFrame)(AudioChannel*);
    // Called when nextFrame brought nothing and the decoder holds nothing back. A nonzero
    // bytesLeft afterwards starts a new sample with fresh decoder state.
    int (*nextSample)(AudioChannel*);
    // Called when a playing or paused channel is stopped, and by the service thread when it finds
    // the buffer of a playing channel no longer running.
    int (*sampleDone)(AudioChannel*);
    AudioSample* sample;
    AudioFrame* frame;
    // The driver keeps this pointer and does not copy the block, so the memory has to stay valid
    // until the block has been consumed.
    uint8_t* data;
    int32_t bytesLeft;
    int32_t frameBytes;
    AudioFormat format;
    int32_t formatChanged;
    // Set to 1 when a start replaced the driver's buffer because the format differed, and to 0
    // when the buffer was reused. Creating the first buffer leaves it alone.
    int32_t bufferRecreated;
    // The DirectSound driver sets 264 here and 1056 below, which keeps the ratio of four frames to
    // one buffer.
    uint64_t driverFrameTime;
    uint64_t driverBufferTime;
};

struct AudioSearch {
    void* current;
};

// The library's one state record.
struct AudioLibraryData {
    ListNode systems;
    ListNode devices;
    std::atomic<int32_t> busy;
    AudioAttribs stdChannelAttribs;
};

extern AudioLibraryData audioDataStruct;
extern int audioInitialized;
extern AudioAttribs* audioStdChannelAttribs;

enum : uint32_t {
    // All four codes have the top bit set, so they turn negative when cast to int: 0x80040000
    // becomes -2147221504 and cannot be confused with the success value 0.
    AUDIO_ERROR_NOT_SUPPORTED = 0x80040000u,
    AUDIO_ERROR_NO_SAMPLE = 0x80070000u,
    AUDIO_ERROR_PLAYING = 0x800F0000u,
    AUDIO_ERROR_BUSY = 0x80120000u,
};

// The global attribute sets and the pointers the library reads them through.
extern AudioAttribs AudioMasterData;
extern AudioAttribs AudioScoreData;
extern AudioAttribs AudioVoiceData;
extern AudioAttribs AudioSoundData;
extern AudioAttribs AudioCompData;
extern AudioAttribs AudioFadeData;
extern AudioAttribs AudioGroupData2;
extern AudioAttribs AudioGroupData1;
#if TV2_EDITION_QM
extern AudioAttribs* Audio_Global_Levels;
#else
extern AudioAttribs* AudioMasterAttribs;
#endif
extern AudioAttribs* AudioScoreAttribs;
extern AudioAttribs* AudioVoiceAttribs;
extern AudioAttribs* AudioSoundAttribs;
extern AudioAttribs* AudioCompAttribs;
extern AudioAttribs* AudioFadeAttribs;
extern AudioAttribs* AudioGroupAttribs2;
extern AudioAttribs* AudioGroupAttribs1;

class AudioIDXData;
class MixFileClass;
// The game's sound bank and the archive that holds it.
extern AudioIDXData* AudioIDX;
extern MixFileClass* AudioMix;
// Nested focus losses.
extern int32_t AudioFocusLocks;
// The periodic service's re-entry guard and the audio-clock time of its last pass.
#if TV2_EDITION_QM
extern int32_t AudioServiceBusy;
#else
extern uint8_t AudioServiceBusy;
#endif
extern uint64_t AudioServiceLast;

// The main device of the game's audio interface; null while audio is off.
extern AudioDevice* AudioMainDevice;
AudioDevice* AudioGetDevice();

// ---- Systems and the library ----

int AudioSetUp();
void AudioCloseDown();
AudioSystem* AudioLoadSystem(AudioSystemMaster* master);
void AudioUnloadSystem(AudioSystem* system);
void AudioUnloadAllSystems();
AudioSystem* AudioFirstSystem(AudioSearch* search);
AudioSystem* AudioNextSystem(AudioSearch* search);
int AudioNumberOfDevices();

// ---- Devices ----

AudioDevice* AudioOpenDevice(int number, AudioFormat const* format);
void AudioDeviceClose(AudioDevice* device);
void AudioDeviceDestroy(AudioDevice* device);
void AudioDestroyAllDevices();
AudioDevice* AudioFirstDevice(AudioSearch* search);
AudioDevice* AudioNextDevice(AudioSearch* search);
void AudioDeviceSetDefaultFormat(AudioDevice* device, AudioFormat const* format);
uint32_t AudioDeviceSetFormat(AudioDevice* device, AudioFormat const* format);
void AudioDeviceSetVolume(AudioDevice* device, int v);
void AudioDeviceAdjustVolume(AudioDevice* device, int v);
int AudioDeviceMaxChannels(AudioDevice const* device);
int AudioDeviceChannels(AudioDevice const* device);
AudioChannel* AudioDeviceCreateChannel(AudioDevice* device);
int AudioDeviceCreateChannels(AudioDevice* device, int n);
AudioChannel* AudioDeviceFirstChannel(AudioDevice* device, AudioSearch* search);
AudioChannel* AudioDeviceNextChannel(AudioSearch* search);
AudioChannel* AudioDeviceGetChannel(AudioDevice* device, int type);
AudioChannel* AudioDeviceReserveChannel(AudioDevice* device, int type);
int AudioDeviceDestroyAllChannels(AudioDevice* device, int type);
int AudioDeviceStopAllChannels(AudioDevice* device, int type);
int AudioDevicePauseAllChannels(AudioDevice* device, int type);
int AudioDeviceResumeAllChannels(AudioDevice* device, int type);
// The DirectSound service thread calls this with the driver's lock held, after the global
// attribute sets have been updated and before they are marked as used.
int AudioDeviceService(AudioDevice* device);
void AudioServiceAllDevices();
int audioDeviceHandler(AudioDevice* device);

// ---- Channels ----

AudioChannel* audioChannelCreate(AudioDevice* device);
void audioChannelMakeStandard(AudioChannel* channel);
void audioChannelDestroy(AudioChannel* channel);
void AudioChannelReserve(AudioChannel* channel, int type);
void AudioChannelRelease(AudioChannel* channel);
void AudioChannelStop(AudioChannel* channel);
void AudioChannelDestroy(AudioChannel* channel);
void AudioChannelPause(AudioChannel* channel);
void AudioChannelResume(AudioChannel* channel);
void AudioChannelLock(AudioChannel* channel);
void AudioChannelUnlock(AudioChannel* channel);
void AudioChannelUse(AudioChannel* channel);
void AudioChannelNoUse(AudioChannel* channel);
uint32_t AudioChannelStart(AudioChannel* channel);
void AudioChannelSetSample(AudioChannel* channel, AudioSample* sample);
int AudioChannelSetFormat(AudioChannel* channel, AudioFormat const* format);
uint32_t AudioChannelTaken(AudioChannel const* channel);
void audioAddChannel(AudioDevice* device, AudioChannel* channel);
void audioRemoveChannel(AudioChannel* channel);
void audioChannelRecalcAttribs(AudioChannel* channel);
int audioChannelNextFrame(AudioChannel* channel);
int audioChannelNextSample(AudioChannel* channel);
int audioChannelSampleDone(AudioChannel* channel);

// Prints the device and its channels, one line per call of `print`.
void AudioDeviceDump(AudioDevice* device, void (*print)(char const*), int withNames);
