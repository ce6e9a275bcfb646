// The DirectSound driver of the audio library: one streaming buffer per channel, kept about three
// frames ahead by a service thread, PCM copied and IMA ADPCM decoded on the fly.
#pragma once

#include <atomic>
#include <cstdint>

#include <windows.h>

#include "dsound.h"
#include "mxaudio/audio.h"

struct IMA_DATA {
    int32_t predictor;
    int32_t stepIndex;
};

struct AudioDriverChannel {
    AudioChannel* owner;
    int32_t queued;
    int32_t curFrame;
    uint64_t lastService;
    uint64_t serviceGap;
    uint8_t* blockStart;
    int32_t blockBytes;
    uint8_t* readPtr;
    int32_t blockLeft;
    uint32_t writePos;
    uint32_t writeCursor;
    int32_t toWrap;
    int32_t silenceLeft;
    int32_t minRefill;
    AudioFormat bufFormat;
    IDirectSoundBuffer* playBuffer;
    uint32_t bufferSize;
    uint32_t frameSize;
    int (*transfer)(AudioDriverChannel* d, uint8_t* dst, int* len, uint8_t const* src, int* consumed);
    int32_t decodeState;
    int32_t nextState;
    uint8_t* inBuf;
    int32_t inSize;
    int32_t inMissing;
    int32_t inCapacity;
    int32_t inRequired;
    uint8_t* outBuf;
    int32_t outLen;
    int32_t outLeft;
    int32_t outCapacity;
    int32_t outRequired;
    int32_t decodeChannels;
    int32_t decodePending;
    int32_t adpcmBlock;
    int (*decoder)(AudioDriverChannel* d);
    IMA_DATA ima[2];
    int32_t frameCalled;
    int32_t passes;
    int32_t framesPlayed;
    int32_t startFrame;
    uint32_t startPos;
};

struct AudioThread {
    std::atomic<uint32_t> quit;
    std::atomic<int32_t> passes;
    std::atomic<int32_t> exited;
    uint64_t period;
    std::atomic<int32_t> started;
    HANDLE handle;
    // Set by the device open and cleared under the driver lock by its close.
    std::atomic<AudioDevice*> serviced;
    uint32_t threadId;
};

extern AudioSystemMaster AUD_system_master;
extern AudioSystemMaster* AudioSystemDSD;
extern AudioDriverTable AUD_driver;
extern IDirectSound* AUD_sound_object;
extern IDirectSoundBuffer* AUD_primary_buffer;
extern CRITICAL_SECTION thread_access;
extern uint8_t thread_created;
extern int32_t drv_ref;
extern AudioThread driverThread;
extern int32_t const AUD_log_table[101];

// The game's main window, which the driver's cooperative level names.
extern HWND MainWindow;

int audioLoad(AudioSystem* system);
void audioUnload(AudioSystem* system);
int audioOpen(AudioDevice* device);
void audioClose(AudioDevice* device);

int audioOpenChannel(AudioChannel* channel);
int audioCloseChannel(AudioChannel* channel);
int audioStart(AudioChannel* channel);
int audioStop(AudioChannel* channel);
int audioPause(AudioChannel* channel);
int audioResume(AudioChannel* channel);
int audioCheck(AudioChannel* channel);
int audioUpdate(AudioChannel* channel);
int audioQueueIt(AudioChannel* channel);
int audioLock(AudioChannel* channel);
int audioUnlock(AudioChannel* channel);

IDirectSound* GetDirectSoundObject();
IDirectSoundBuffer* GetPrimaryBuffer();
void AudioSetPrimaryFormat(int rate, int bits, int channels);
void AudioSetDeviceFormat();
int AudioGetLogVolume(int volume);
void AudioLoseFocus();
void AudioRegainFocus();
void AUD_service_attribs(AudioDevice* device);
int ImaAdpcmDecode(int nibble, IMA_DATA* state);

// The bytes of one ring frame for a format: 30 ms times 8, up to a multiple of 1024.
uint32_t AUD_frame_size(AudioFormat const* format);
DWORD WINAPI AUD_service_thread(LPVOID thread);
// One pass of the service thread over `device`'s playing channels, under the driver lock.
void AUD_service_device(AudioDevice* device);
void AUD_new_buffer_src(AudioDriverChannel* d);
int AUD_fill_buffer(AudioDriverChannel* d, int want);
int PCM_transfer(AudioDriverChannel* d, uint8_t* dst, int* len, uint8_t const* src, int* consumed);
int ADPCM_transfer(AudioDriverChannel* d, uint8_t* dst, int* len, uint8_t const* src, int* consumed);
int IMA_decode_block(AudioDriverChannel* d);

#if !TV2_EDITION_QM
// The movie handler's name for the driver's volume conversion.
extern "C" int Convert_HMI_To_Direct_Sound_Volume(int volume);
#endif
