// The DirectSound driver: its system record and channel operations, the service thread that
// refills each channel's ring, the PCM and IMA ADPCM transfers, and the volume tables.
#include "mxaudio/audiodsd.h"

#include <cstdlib>
#include <cstring>

#include "foundation/debugline.h"
#include "mxaudio/audtimer.h"

// Plays each channel through a looping DirectSound buffer used as a ring of four frames.
// audioStart creates or reuses the ring, picks a transfer for the sample's format and prefills it;
// the service thread then refills the frames that the play position has left. AUD_fill_buffer
// pulls data through the channel's nextFrame and nextSample and writes silence once they give
// none, and the ring is stopped when its queued data has played out. audioLoad must come first,
// because it makes the sound object, the thread and thread_access, the one lock that the thread
// and the channel lock operations share.
AudioDriverTable AUD_driver = {audioOpenChannel, audioCloseChannel, audioStart, audioStop,
                               audioPause,       audioResume,       audioCheck, audioUpdate,
                               audioQueueIt,     audioLock,         audioUnlock};

AudioSystemMaster AUD_system_master = {"Direct Sound Driver V2.0",
                                       0,
#if TV2_EDITION_QM
                                       {0x6D, 0x44, 0x55, 0x41},
#else
                                        {0x41, 0x55, 0x44, 0x6D},
#endif
                                       audioLoad,
                                       audioUnload,
                                       audioOpen,
                                       audioClose,
                                       &AUD_driver};

AudioSystemMaster* AudioSystemDSD = &AUD_system_master;

// Made by audioLoad and released by audioUnload. The operations that create buffers check it for
// null and fail.
IDirectSound* AUD_sound_object = nullptr;
IDirectSoundBuffer* AUD_primary_buffer = nullptr;
// Exists exactly as long as the service thread does: initialised before the thread starts and
// deleted after it has ended.
CRITICAL_SECTION thread_access;
uint8_t thread_created = 0;
// Counts the loads that share the one thread. After two loads it is 2, so the first unload leaves
// the thread running and the second one ends it.
int32_t drv_ref = 0;
AudioThread driverThread;

// 1000·log2(i/100) to the nearest integer; entry 0 is silence.
int32_t const AUD_log_table[101] = {
    -10000, -6644, -5644, -5059, -4644, -4322, -4059, -3837, -3644, -3474, -3322, -3184, -3059, -2943, -2837,
    -2737,  -2644, -2556, -2474, -2396, -2322, -2252, -2184, -2120, -2059, -2000, -1943, -1889, -1837, -1786,
    -1737,  -1690, -1644, -1599, -1556, -1515, -1474, -1434, -1396, -1358, -1322, -1286, -1252, -1218, -1184,
    -1152,  -1120, -1089, -1059, -1029, -1000, -971,  -943,  -916,  -889,  -862,  -837,  -811,  -786,  -761,
    -737,   -713,  -690,  -667,  -644,  -621,  -599,  -578,  -556,  -535,  -515,  -494,  -474,  -454,  -434,
    -415,   -396,  -377,  -358,  -340,  -322,  -304,  -286,  -269,  -252,  -234,  -218,  -201,  -184,  -168,
    -152,   -136,  -120,  -105,  -89,   -74,   -59,   -44,   -29,   -14,   0};

namespace {

// The 89 quantiser steps of IMA ADPCM. The index is used without a check in Ima_Step, so it has to
// be within 0 to 88 beforehand.
int const ima_steps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes with magnitude 0 to 3 lower the step index by one, and 4 to 7 raise it by 2 to 8. The
// second half repeats the first because bit 8 of a code is only its sign.
int const ima_index_adjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr uint32_t FAILED_CODE = AUDIO_ERROR_NOT_SUPPORTED;

// Null before the channel is opened and after it is closed, so callers test the result.
AudioDriverChannel* Driver_Of(AudioChannel* channel) {
    return static_cast<AudioDriverChannel*>(channel->driverData);
}

// Takes the integer part of a 16.16 fixed-point level: 0x40000000 gives 0x4000. The unsigned shift
// keeps the result within 0 to 65535, which is why callers clamp only the upper end.
int Dsd_Level_Integer(AudioLevel const& level) {
    return int(uint32_t(level.value.load()) >> 16);
}

// Describes the ring as PCM even for an ADPCM sample, because samples are decoded before they are
// written. Two channels of 2 bytes at 22050 give a block of 4 bytes and 88200 bytes per second.
WAVEFORMATEX Pcm_Format(AudioFormat const& f) {
    WAVEFORMATEX w{};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = WORD(f.channels);
    w.nSamplesPerSec = DWORD(f.rate);
    w.nBlockAlign = WORD(f.channels * f.bytesPerSample);
    w.nAvgBytesPerSec = DWORD(uint32_t(w.nBlockAlign) * uint32_t(f.rate));
    w.wBitsPerSample = WORD(8 * f.bytesPerSample);
    w.cbSize = 0;
    return w;
}

// Volume, pan and frequency of the channel's combined attributes.
void Apply_Attribs(AudioChannel* channel, IDirectSoundBuffer* buffer) {
    AudioAttribs const& a = channel->currentAttribs;
    int v = Dsd_Level_Integer(a.volume);
    if (v > 0x4000) v = 0x4000;
    // Maps 0 to 0x4000 onto table entries 0 to 100. A volume of 0x2000 gives entry 50, which is
    // -1000, or 10 dB down in DirectSound's hundredths of a decibel; the clamp above keeps the
    // index inside the table.
    buffer->SetVolume(AUD_log_table[(v * 100) >> 14]);
    int p = Dsd_Level_Integer(a.pan);
    if (p > 0x4000) p = 0x4000;
    // Spreads the pan over 0 to 200 with the centre at 100. Pan 0 gives -10000, full left; 0x2000
    // gives k = 100 and entry 100, so 0; 0x4000 gives k = 200 and the negated entry 0, 10000, full
    // right.
    int const k = (p * 200) >> 14;
    if (p < 0x2000)
        buffer->SetPan(AUD_log_table[k]);
    else
        buffer->SetPan(-AUD_log_table[200 - k]);
    int const frequency = AudioAttribsCalcPitch(&a, channel->format.rate);
    // A negative pitch is turned into 0, which DirectSound takes as the buffer's original rate,
    // instead of wrapping to a huge unsigned value.
    buffer->SetFrequency(DWORD(frequency < 0 ? 0 : frequency));
}

// The ring restarts at position 0 with nothing queued.
void Reset_Ring(AudioDriverChannel* d) {
    // Zero makes the fill ask for another block; -1 would mean that there is no more data. Any
    // block in progress is dropped, so a caller that has a first block must take it after the
    // reset.
    d->blockLeft = 0;
    d->queued = 0;
    d->silenceLeft = int32_t(d->bufferSize);
    IDirectSoundBuffer* const b = d->playBuffer;
    b->SetCurrentPosition(0);
    DWORD play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    d->curFrame = d->frameSize != 0 ? int32_t(play / d->frameSize) : 0;
    d->lastService = AudioGetTime();
    // Starts at the full ring so that the first smaller refill replaces it.
    d->minRefill = int32_t(d->bufferSize);
    b->GetCurrentPosition(&play, &write);
    d->writePos = play;
    d->writeCursor = write;
    // Bytes from the write position to the end of the ring. It has to move together with writePos,
    // since the fill uses it to avoid crossing the end.
    d->toWrap = int32_t(d->bufferSize - d->writePos);
    d->passes = 0;
    d->startFrame = d->curFrame;
    d->framesPlayed = 0;
    d->startPos = d->writePos;
}

// Copies the block's pointer and length from the channel and clears frameCalled, so that nextFrame
// may be called again when this block runs out.
void Take_Block(AudioDriverChannel* d) {
    AudioChannel* const c = d->owner;
    d->frameCalled = 0;
    d->blockStart = d->readPtr = c->data;
    d->blockBytes = d->blockLeft = c->bytesLeft;
}

// A buffer sized once per format; capacity 0 when the allocation fails.
void Ensure_Buffer(uint8_t*& buffer, int32_t& capacity, int64_t required) {
    // A request for 0 bytes, as PCM makes, returns here and keeps any buffer from an earlier ADPCM
    // sample for reuse.
    if (capacity >= required) return;
    std::free(buffer);
    buffer = nullptr;
    capacity = 0;
    // Leaves the buffer null and the capacity 0, which ADPCM_transfer later reports as a failed
    // transfer.
    if (required > 0x7FFFFFFF) return;
    buffer = static_cast<uint8_t*>(std::malloc(size_t(required)));
    if (buffer != nullptr) capacity = int32_t(required);
}

// Decodes one 4-bit code and updates predictor and index in place, so codes must arrive in stream
// order. From predictor 0 and index 0 (step 7), code 7 adds 0 + 7 + 3 + 1 = 11 and moves the index
// to 8; code 15 does the same with -11. The predictor is clamped to 16 bits and the index to the
// table.
int Ima_Step(int nibble, int32_t& predictor, int32_t& index) {
    int const step = ima_steps[index];
    int diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    int32_t p = (nibble & 8) ? predictor - diff : predictor + diff;
    if (p > 32767) p = 32767;
    if (p < -32768) p = -32768;
    predictor = p;
    index += ima_index_adjust[nibble & 15];
    if (index < 0) index = 0;
    if (index > 88) index = 88;
    return p;
}

// The slot counts 16-bit samples, not bytes. Writing low byte first gives the order Windows PCM
// uses and needs no alignment of the output.
void Put16(uint8_t* out, int slot, int value) {
    uint16_t const v = uint16_t(int16_t(value));
    out[2 * slot] = uint8_t(v);
    out[2 * slot + 1] = uint8_t(v >> 8);
}

} // namespace

// ---- System operations ----

int audioLoad(AudioSystem* system) {
    // The lock is shared with a running thread: it is made once, with the thread.
    if (!thread_created) InitializeCriticalSection(&thread_access);
    // A repeated load replaces the sound object, so the old reference is given back first.
    if (AUD_sound_object != nullptr) {
        AUD_sound_object->Release();
        AUD_sound_object = nullptr;
    }
    if (DirectSoundCreate(nullptr, &AUD_sound_object, nullptr) != DS_OK) {
        AUD_sound_object = nullptr;
        return int(FAILED_CODE);
    }
    // The priority level is what lets audioOpen change the primary buffer's format. It needs the
    // main window, which must therefore exist before the driver is loaded.
    AUD_sound_object->SetCooperativeLevel(MainWindow, DSSCL_PRIORITY);
    system->numDevices = 1;
    // The thread from an earlier load keeps running and is only counted once more.
    if (thread_created) {
        ++drv_ref;
        return 0;
    }
    drv_ref = 0;
    // The thread's record is filled in before CreateThread, because the thread reads quit and
    // period as soon as it runs.
    driverThread.quit = 0;
    driverThread.exited = 0;
    driverThread.started = 0;
    driverThread.passes = 0;
    driverThread.period = 33;
    DWORD id = 0;
    driverThread.handle = CreateThread(nullptr, 4096, AUD_service_thread, &driverThread, 0, &id);
    if (driverThread.handle == nullptr) return int(FAILED_CODE);
    driverThread.threadId = id;
    ++drv_ref;
    thread_created = 1;
    // The raised priority helps refills arrive in time while the game is busy. Failing to get it
    // is logged but does not fail the load.
    if (!SetThreadPriority(driverThread.handle, THREAD_PRIORITY_TIME_CRITICAL)) {
        char message[1024] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, message, sizeof message,
                       nullptr);
        Debug_Line("Unable to change the priority of the Audio Thread - %s\n", message);
    }
    return 0;
}

// Releases the sound object on every call but ends the thread only when the last load is undone.
// The order at the end matters: ask the thread to quit, wait for it, close its handle, and delete
// the lock last, because the thread enters that lock during its passes.
void audioUnload(AudioSystem*) {
    if (AUD_sound_object != nullptr) {
        AUD_sound_object->Release();
        AUD_sound_object = nullptr;
    }
    if (thread_created != 1) return;
    if (drv_ref > 0) --drv_ref;
    if (drv_ref != 0) return;
    driverThread.quit = 1;
    while (!driverThread.exited) Sleep(0);
    // The exited flag is set just before the thread function returns, so the handle is waited on
    // as well to cover the thread's actual end.
    WaitForSingleObject(driverThread.handle, 5000);
    CloseHandle(driverThread.handle);
    driverThread.handle = nullptr;
    thread_created = 0;
    DeleteCriticalSection(&thread_access);
}

// The device's format must be set beforehand, since the primary buffer's format is derived from
// it.
int audioOpen(AudioDevice* device) {
    device->maxChannels = 100;
    AudioServiceSetInterval(&device->mixerService, 33);
    AudioServiceSetMustServiceInterval(&device->mixerService, 1056);
    AudioServiceSetResetInterval(&device->mixerService, 3168);
    // Hands the device to the service thread, which idles while this is null.
    driverThread.serviced = device;
    DSBUFFERDESC desc{};
    desc.dwSize = 40;
    // DirectSound wants a primary buffer described with zero bytes and no format. The zeroed
    // record provides both, and the format follows through SetFormat.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (AUD_sound_object == nullptr ||
        AUD_sound_object->CreateSoundBuffer(&desc, &AUD_primary_buffer, nullptr) != DS_OK) {
        AUD_primary_buffer = nullptr;
        return int(FAILED_CODE);
    }
    WAVEFORMATEX const format = Pcm_Format(device->format);
    if (AUD_primary_buffer->SetFormat(&format) != DS_OK)
        Debug_Line("Unable to set the desired primary format\n");
    DSCAPS caps{};
    caps.dwSize = 96;
    AUD_sound_object->GetCaps(&caps);
    // A primary buffer that keeps looping keeps the mixer running between sounds, so it does not
    // restart with each one.
    AUD_primary_buffer->Play(0, 0, DSBPLAY_LOOPING);
    device->frames = 4;
    device->oversamp = 8;
    return 0;
}

// Clears the device under the lock, so a pass in progress ends first. The thread compares the
// device again after entering the lock, so no later pass can begin on it.
void audioClose(AudioDevice*) {
    EnterCriticalSection(&thread_access);
    driverThread.serviced = nullptr;
    LeaveCriticalSection(&thread_access);
    if (AUD_primary_buffer != nullptr) {
        AUD_primary_buffer->Stop();
        AUD_primary_buffer->Release();
        AUD_primary_buffer = nullptr;
    }
}

// ---- Channel operations ----

int audioOpenChannel(AudioChannel* channel) {
    // The zeroed record matters: null buffers and zero capacities are the starting state that
    // audioStart and Ensure_Buffer rely on.
    auto* const d = static_cast<AudioDriverChannel*>(std::calloc(1, sizeof(AudioDriverChannel)));
    if (d == nullptr) return int(FAILED_CODE);
    d->owner = channel;
    channel->driverData = d;
    channel->driverFrameTime = 264;
    channel->driverBufferTime = 1056;
    AudioChannelSetFormat(channel, &channel->device->format);
    return 0;
}

// Does nothing on a channel without driver state, so a second close is harmless. Clearing
// driverData turns later operations on the channel into no-ops or failures.
int audioCloseChannel(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d == nullptr) return 0;
    std::free(d->inBuf);
    std::free(d->outBuf);
    d->inCapacity = d->outCapacity = 0;
    if (d->playBuffer != nullptr) d->playBuffer->Release();
    std::free(d);
    channel->driverData = nullptr;
    return 0;
}

// About 0.24 seconds of sound, rounded up to a multiple of 1024 so that a frame does not split a
// sample. For 22050, two channels and 2 bytes: 88200 * 3 / 100 = 2646, times 8 = 21168, rounded up
// to 21504; the ring of four frames is then 86016 bytes.
uint32_t AUD_frame_size(AudioFormat const* f) {
    uint32_t const align = uint32_t(f->channels) * uint32_t(f->bytesPerSample);
    uint32_t const perSecond = align * uint32_t(f->rate);
    return ((perSecond * 3 / 100) * 8 + 1023) & ~1023u;
}

int audioStart(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d == nullptr || AUD_sound_object == nullptr) return int(FAILED_CODE);
    // A sample without a format of its own plays in the device's. AUD_new_buffer_src makes the
    // same choice, and the two must agree or the transfer will not match the ring.
    AudioFormat const* const f = channel->sample != nullptr && channel->sample->format != nullptr
                                     ? channel->sample->format
                                     : &channel->device->format;
    // Only one or two channels of PCM or IMA ADPCM have a transfer and a decoder.
    if ((f->channels != 1 && f->channels != 2) || f->compression > 1) return int(FAILED_CODE);
    AudioChannelSetFormat(channel, f);
    bool reuse = false;
    if (d->playBuffer != nullptr) {
        // Compression is not compared, because the ring holds decoded samples: a PCM and an ADPCM
        // sample with the same channels, rate and sample size can share it.
        if (d->bufFormat.channels == f->channels && d->bufFormat.rate == f->rate &&
            d->bufFormat.bytesPerSample == f->bytesPerSample) {
            channel->bufferRecreated = 0;
            reuse = true;
        } else {
            channel->bufferRecreated = 1;
            d->playBuffer->Release();
            d->playBuffer = nullptr;
        }
    }
    if (!reuse) {
        d->bufFormat = *f;
        d->frameSize = AUD_frame_size(f);
        Debug_Line("Sound frame size = %d bytes\n", int(d->frameSize));
        WAVEFORMATEX format = Pcm_Format(*f);
        DSBUFFERDESC desc{};
        desc.dwSize = 40;
        // Volume, pan and frequency can be set only on a buffer created with the matching control
        // flags, and Apply_Attribs uses all three.
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE;
        // The service pass wraps frame numbers with & 3 and + 4, so the ring has to stay at four
        // frames.
        desc.dwBufferBytes = 4 * d->frameSize;
        desc.lpwfxFormat = &format;
        if (AUD_sound_object->CreateSoundBuffer(&desc, &d->playBuffer, nullptr) != DS_OK) {
            d->playBuffer = nullptr;
            Debug_Line("Failed to create playback buffer\n");
            return int(FAILED_CODE);
        }
        d->bufferSize = desc.dwBufferBytes;
        Debug_Line("Sound buffer size = %d bytes\n", int(d->bufferSize));
    }
    // The reset comes before Take_Block because it sets blockLeft to 0 and would throw the first
    // block away. The transfer is chosen before the fill, which calls it.
    Reset_Ring(d);
    AUD_new_buffer_src(d);
    Take_Block(d);
    // Fills the whole ring before playback starts; a sound shorter than the ring is followed by
    // silence.
    if (!AUD_fill_buffer(d, int(d->bufferSize))) {
        Debug_Line("Failed to prefill buffer\n");
        return int(FAILED_CODE);
    }
    // Set before Play so that the first samples are already heard at the right level.
    Apply_Attribs(channel, d->playBuffer);
    if (d->playBuffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) {
        Debug_Line("Failed to start playback\n");
        return int(FAILED_CODE);
    }
    return 0;
}

// An idle channel returns at once, so sampleDone is not called for a sound that is neither playing
// nor paused.
int audioStop(AudioChannel* channel) {
    if ((channel->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED)) == 0) return 0;
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d != nullptr && d->playBuffer != nullptr) d->playBuffer->Stop();
    if (channel->sampleDone != nullptr) channel->sampleDone(channel);
    return 0;
}

// Stop keeps the play position and the ring's contents, so audioResume continues where the sound
// left off. While PLAYING is set, the service pass takes a stopped buffer for a finished sound, so
// the flag and the buffer have to change together under the lock.
int audioPause(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d != nullptr && d->playBuffer != nullptr) d->playBuffer->Stop();
    return 0;
}

int audioResume(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d == nullptr || d->playBuffer == nullptr) return int(FAILED_CODE);
    return d->playBuffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK ? 0 : int(FAILED_CODE);
}

int audioCheck(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d == nullptr || d->playBuffer == nullptr) return 0;
    DWORD status = 0;
    if (d->playBuffer->GetStatus(&status) != DS_OK) return 0;
    return (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

// Without a buffer there is nothing to do and the call still succeeds, because audioStart applies
// the attributes itself.
int audioUpdate(AudioChannel* channel) {
    AudioDriverChannel* const d = Driver_Of(channel);
    if (d != nullptr && d->playBuffer != nullptr) Apply_Attribs(channel, d->playBuffer);
    return 0;
}

// Queueing is not supported by this driver; further data comes through nextFrame and nextSample
// instead.
int audioQueueIt(AudioChannel*) {
    return int(FAILED_CODE);
}

// One lock covers all channels, whichever is passed. A critical section can be entered again by
// the thread that holds it, so a callback run during a service pass may lock too, but each lock
// needs its own unlock.
int audioLock(AudioChannel*) {
    EnterCriticalSection(&thread_access);
    return 0;
}

int audioUnlock(AudioChannel*) {
    LeaveCriticalSection(&thread_access);
    return 0;
}

// ---- Used outside the library ----

IDirectSound* GetDirectSoundObject() {
    return AUD_sound_object;
}

IDirectSoundBuffer* GetPrimaryBuffer() {
    return AUD_primary_buffer;
}

// The sample size is given in bits here, so 16 bits and 2 channels make a block of 4 bytes. Does
// nothing while no device is open.
void AudioSetPrimaryFormat(int rate, int bits, int channels) {
    if (AUD_primary_buffer == nullptr) return;
    AUD_primary_buffer->Stop();
    WAVEFORMATEX w{};
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = WORD(channels);
    w.nSamplesPerSec = DWORD(rate);
    w.nBlockAlign = WORD((bits / 8) * channels);
    w.nAvgBytesPerSec = DWORD(uint32_t(w.nBlockAlign) * uint32_t(rate));
    w.wBitsPerSample = WORD(bits);
    AUD_primary_buffer->SetFormat(&w);
    AUD_primary_buffer->Play(0, 0, DSBPLAY_LOOPING);
}

// Returns the primary buffer to the device's own format; 2 bytes per sample are passed on as 16
// bits.
void AudioSetDeviceFormat() {
    if (AUD_primary_buffer == nullptr) return;
    AudioDevice* const device = AudioGetDevice();
    if (device == nullptr) return;
    AudioSetPrimaryFormat(device->format.rate, 8 * device->format.bytesPerSample, device->format.channels);
}

// Takes a volume on a scale of 0 to 256: 128 gives entry 50, or -1000, and 256 gives 0. Values
// outside the scale are clamped to silence or full volume.
int AudioGetLogVolume(int volume) {
    int index = volume * 100 / 256;
    if (index < 0) index = 0;
    if (index > 100) index = 100;
    return AUD_log_table[index];
}

#if !TV2_EDITION_QM
extern "C" int Convert_HMI_To_Direct_Sound_Volume(int volume) {
    return AudioGetLogVolume(volume);
}
#endif

// Stops just the primary buffer; the channels' rings and flags are not touched here.
void AudioLoseFocus() {
    if (AUD_primary_buffer != nullptr) AUD_primary_buffer->Stop();
}

// A lost buffer cannot be played until it is restored, so Restore comes before Play.
void AudioRegainFocus() {
    if (AUD_primary_buffer == nullptr) return;
    DWORD status = 0;
    AUD_primary_buffer->GetStatus(&status);
    if (status & DSBSTATUS_BUFFERLOST) AUD_primary_buffer->Restore();
    if ((status & DSBSTATUS_PLAYING) == 0) AUD_primary_buffer->Play(0, 0, DSBPLAY_LOOPING);
}

// The global sets are updated before AudioDeviceService, so the channels work with this pass's
// levels, and AudioAttribsUsed follows only when the device is done with them. Marking them
// earlier would put the mark ahead of their use.
void AUD_service_attribs(AudioDevice* device) {
    if (device == nullptr) return;
#if TV2_EDITION_QM
    AudioAttribs* const master = Audio_Global_Levels;
#else
    AudioAttribs* const master = AudioMasterAttribs;
#endif
    for (AudioAttribs* a : {AudioScoreAttribs, AudioSoundAttribs, AudioVoiceAttribs, master, AudioFadeAttribs,
                            AudioGroupAttribs1, AudioGroupAttribs2, AudioCompAttribs})
        if (a != nullptr) AudioAttribsUpdate(a);
    AudioDeviceService(device);
    for (AudioAttribs* a : {AudioSoundAttribs, AudioScoreAttribs, AudioVoiceAttribs, master, AudioFadeAttribs,
                            AudioGroupAttribs1, AudioGroupAttribs2, AudioCompAttribs})
        if (a != nullptr) AudioAttribsUsed(a);
}

// The index is clamped before decoding because Ima_Step reads the step table first and clamps only
// the new index. The state carries over between calls, so one state serves one stream.
int ImaAdpcmDecode(int nibble, IMA_DATA* state) {
    if (state->stepIndex < 0) state->stepIndex = 0;
    if (state->stepIndex > 88) state->stepIndex = 88;
    return Ima_Step(nibble & 15, state->predictor, state->stepIndex);
}

// ---- The service thread ----

DWORD WINAPI AUD_service_thread(LPVOID argument) {
    auto* const t = static_cast<AudioThread*>(argument);
    t->started = 1;
    t->exited = 0;
    while (t->quit == 0) {
        // Read once without the lock, then compared again inside it, so that the pass works on a
        // device that is still open.
        AudioDevice* const device = t->serviced;
        if (device == nullptr) {
            Sleep(DWORD(t->period));
        } else if (device->busy != 0) {
            // A busy device is tried again after 5 milliseconds and not after a full period, to
            // keep the refill from falling far behind.
            Sleep(5);
        } else {
            EnterCriticalSection(&thread_access);
            // The device may have been closed between the look above and the lock.
            if (t->serviced == device) AUD_service_device(device);
            LeaveCriticalSection(&thread_access);
            // Sleeps after leaving the lock, so other threads can take it between passes.
            Sleep(DWORD(t->period));
        }
        ++t->passes;
    }
    t->exited = 1;
    return 0;
}

// Enters the lock although the thread already holds it; the nested entry is allowed and is
// balanced at the end. Passes must come less than one ring apart, because progress is measured as
// a frame number from 0 to 3 and a full turn would look like no progress.
void AUD_service_device(AudioDevice* device) {
    EnterCriticalSection(&thread_access);
    uint64_t const now = AudioGetTime();
    AudioServicePerform(&device->mixerService, now);
    ListNode* n = ListFirstItem(&device->channelList);
    while (n != nullptr) {
        // Fetched first, because sampleDone may take the channel off the list.
        ListNode* const next = ListNodeNext(n);
        auto* const channel = reinterpret_cast<AudioChannel*>(n);
        n = next;
        if ((channel->flags & AUDIO_CHANNEL_PLAYING) == 0) continue;
        AudioDriverChannel* const d = Driver_Of(channel);
        if (d == nullptr) continue;
        IDirectSoundBuffer* const b = d->playBuffer;
        DWORD status = 0;
        // This is where a sound ends: an earlier pass stopped the ring after its last data, and
        // this one reports it through sampleDone.
        if (b == nullptr || b->GetStatus(&status) != DS_OK || (status & DSBSTATUS_PLAYING) == 0) {
            if (b != nullptr) b->Stop();
            if (channel->sampleDone != nullptr) channel->sampleDone(channel);
            continue;
        }
        d->serviceGap = now - d->lastService;
        d->lastService = now;
        DWORD play = 0, write = 0;
        b->GetCurrentPosition(&play, &write);
        int32_t const frame = d->frameSize != 0 ? int32_t(play / d->frameSize) : 0;
        int32_t diff = frame - d->curFrame;
        if (diff == 0) {
            ++d->passes;
            continue;
        }
        // The play position has wrapped: going from frame 3 to frame 1 gives -2, and adding 4
        // makes it the 2 frames to refill.
        if (diff < 0) {
            diff += 4;
            if (diff < 1) continue;
        }
        d->curFrame += diff;
        if (d->curFrame >= 4) d->curFrame &= 3;
        d->framesPlayed += diff;
        int32_t const bytes = int32_t(uint32_t(diff) * d->frameSize);
        // Writes over the frames that have just been played, since the write position follows one
        // ring behind the refill.
        int const ok = AUD_fill_buffer(d, bytes);
        if (bytes < d->minRefill) d->minRefill = bytes;
        // Queued counts sample data and not silence, so it falls once the source is dry. With
        // frames of 21504 and 30000 bytes of data, the first refill leaves 8496 and the second
        // -13008, and the ring is stopped after the last data has been heard.
        d->queued -= bytes;
        if (d->queued < 1 || !ok) b->Stop();
        ++d->passes;
    }
    // Runs for every pass, even with no channel playing, so the attribute sets keep advancing.
    AUD_service_attribs(device);
    LeaveCriticalSection(&thread_access);
}

// ---- The fill and the transfers ----

void AUD_new_buffer_src(AudioDriverChannel* d) {
    AudioChannel* const channel = d->owner;
    if (channel->sample == nullptr) return;
    AudioFormat const* const f =
        channel->sample->format != nullptr ? channel->sample->format : &channel->device->format;
    d->outLeft = 0;
    d->inSize = d->inMissing = 0;
    // State 3 waits for a new ADPCM block. Any half-gathered or undrained block of the previous
    // sample is dropped here, so this must not run while that output is still wanted.
    d->decodeState = 3;
    d->inRequired = 0;
    d->outRequired = 0;
    d->decodeChannels = f->channels;
    d->decodePending = 0;
    int64_t inRequired = 0, outRequired = 0;
    if (f->compression == 0) {
        d->transfer = PCM_transfer;
    } else if (f->compression == 1) {
        d->transfer = ADPCM_transfer;
        d->decoder = IMA_decode_block;
        d->adpcmBlock = f->blockSize > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(f->blockSize);
        inRequired = d->adpcmBlock;
        // Each input byte holds two codes of 2 output bytes each, hence the factor 4. A mono block
        // of 512 bytes decodes to 2 + 508 * 4 = 2034 bytes and gets 2176. The sum is done in 64
        // bits so a large block size cannot overflow.
        outRequired = 4 * int64_t(d->adpcmBlock) + 128;
        d->inRequired = int32_t(inRequired);
        d->outRequired = outRequired > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(outRequired);
    }
    Ensure_Buffer(d->inBuf, d->inCapacity, inRequired);
    Ensure_Buffer(d->outBuf, d->outCapacity, outRequired);
}

// Writes exactly the wanted number of bytes at the write position, from sample data, pending
// decoder output or silence. Returns 0 when the ring cannot be locked or a transfer fails, and the
// callers then give up on the sound.
int AUD_fill_buffer(AudioDriverChannel* d, int want) {
    if (want < 1) return 1;
    AudioChannel* const channel = d->owner;
    IDirectSoundBuffer* const b = d->playBuffer;
    void* region = nullptr;
    DWORD regionBytes = 0;
    bool locked = false;
    // 8-bit PCM is unsigned with its midpoint at 128, while 16-bit PCM is signed and silent at 0.
    uint8_t const silence = channel->format.bytesPerSample == 2 ? 0 : 128;
    while (want > 0) {
        if (d->toWrap <= 0) {
            d->writePos = 0;
            d->toWrap = int32_t(d->bufferSize);
        }
        // A chunk stops at the end of the ring, so Lock should return one region. A request that
        // crosses the end takes another turn of the loop, starting at position 0.
        int chunk = want < d->toWrap ? want : d->toWrap;
        if (locked) {
            b->Unlock(region, regionBytes, nullptr, 0);
            locked = false;
        }
        void* second = nullptr;
        DWORD secondBytes = 0;
        int failures = 0;
        while (b->Lock(d->writePos, DWORD(chunk), &region, &regionBytes, &second, &secondBytes, 0) != DS_OK) {
            if (b->Restore() != DS_OK) {
                Debug_Line("Failed to restore buffer\n");
                return 0;
            }
            // A restored buffer has lost its contents, so the ring starts over; the chunk is
            // worked out again below because toWrap has changed.
            Reset_Ring(d);
            Debug_Line("Restored buffer\n");
            if (++failures >= 4) {
                Debug_Line("Failed to lock buffer\n");
                return 0;
            }
            chunk = want < d->toWrap ? want : d->toWrap;
        }
        locked = true;
        if (second != nullptr || secondBytes != 0 || regionBytes != DWORD(chunk) || region == nullptr) {
            Debug_Line("Buffer management out by %d bytes\n", int(secondBytes));
            b->Unlock(region, regionBytes, second, secondBytes);
            return 0;
        }
        auto* dst = static_cast<uint8_t*>(region);
        int total = 0;
        while (total < chunk) {
            int len = chunk - total;
            if (d->blockLeft == 0) {
                // Stays at -1 if no data arrives, which makes this and later fills write silence
                // without asking again.
                d->blockLeft = -1;
                if (!d->frameCalled) {
                    if (channel->nextFrame != nullptr) channel->nextFrame(channel);
                    d->frameCalled = 1;
                }
                if (channel->bytesLeft != 0) {
                    // More data of the same sample keeps the decoder's state, so an ADPCM block
                    // may be split across two data blocks.
                    Take_Block(d);
                } else if (!d->decodePending) {
                    // Asked only when the decoder holds nothing back, because AUD_new_buffer_src
                    // would discard the previous sample's last output.
                    if (channel->nextSample != nullptr) channel->nextSample(channel);
                    if (channel->bytesLeft != 0) {
                        AUD_new_buffer_src(d);
                        Take_Block(d);
                    }
                }
                if (d->blockLeft == 0) d->blockLeft = -1;
            }
            if (d->blockLeft > 0) {
                // The counts go both ways: on entry the room in the ring and the bytes available,
                // on return the bytes written and the bytes taken. ADPCM may take input and write
                // nothing yet.
                int consumed = d->blockLeft;
                if (d->transfer == nullptr || !d->transfer(d, dst, &len, d->readPtr, &consumed)) {
                    b->Unlock(region, regionBytes, nullptr, 0);
                    return 0;
                }
                d->readPtr += consumed;
                d->blockLeft -= consumed;
                d->queued += len;
            } else if (d->decodePending) {
                // A null source tells the transfer that no more input is coming, so it decodes a
                // partial block and drains its output. blockLeft then goes back to 0, so the next
                // round looks for a new sample.
                if (d->transfer == nullptr || !d->transfer(d, dst, &len, nullptr, nullptr)) {
                    b->Unlock(region, regionBytes, nullptr, 0);
                    return 0;
                }
                d->blockLeft = 0;
                d->queued += len;
            } else {
                std::memset(dst, silence, size_t(len));
                d->silenceLeft -= len;
            }
            dst += len;
            d->writePos += uint32_t(len);
            d->toWrap -= len;
            total += len;
        }
        want -= total;
    }
    if (locked) b->Unlock(region, regionBytes, nullptr, 0);
    return 1;
}

// Copies the smaller of the two counts and reports it in both: room for 21504 and 10000 available
// give 10000. It is not called with null pointers, because nothing sets decodePending for PCM.
int PCM_transfer(AudioDriverChannel*, uint8_t* dst, int* len, uint8_t const* src, int* consumed) {
    int const n = *len < *consumed ? *len : *consumed;
    if (n != 0) {
        std::memcpy(dst, src, size_t(n));
        *len = *consumed = n;
    }
    return 1;
}

// A state machine that can stop at any point and resume on the next call: 3 begins a block, 0
// gathers its input, 2 decodes it and 1 drains the output, then back to 3. It returns when the
// input is used up or the output is full, and its position survives in the driver record.
int ADPCM_transfer(AudioDriverChannel* d, uint8_t* dst, int* len, uint8_t const* src, int* consumed) {
    if (d->inBuf == nullptr || d->outBuf == nullptr) return 0;
    int const space = len != nullptr ? *len : 0;
    int const available = src != nullptr && consumed != nullptr ? *consumed : 0;
    int produced = 0;
    int taken = 0;
    for (bool going = true; going;) {
        switch (d->decodeState) {
        case 3:
            if (src == nullptr) {
                going = false;
                break;
            }
            d->inSize = d->inMissing = d->adpcmBlock;
            d->decodeState = 0;
            d->nextState = 2;
            break;
        case 0:
            if (d->inMissing != 0 && src != nullptr) {
                int const n = d->inMissing < available - taken ? d->inMissing : available - taken;
                // Input ran out in mid-block. With a block of 512 and 300 bytes at hand, 300 stay
                // in inBuf and the next call fetches the other 212.
                if (n == 0) {
                    going = false;
                    break;
                }
                std::memcpy(d->inBuf + (d->inSize - d->inMissing), src + taken, size_t(n));
                taken += n;
                d->inMissing -= n;
                // From here until the output is drained, the fill must not move on to another
                // sample.
                d->decodePending = 1;
            } else {
                // A block cut short by the end of the data decodes what arrived, not the stale
                // rest of the buffer.
                d->inSize -= d->inMissing;
                d->decodeState = d->nextState;
                d->inMissing = 0;
            }
            break;
        case 2:
            if (d->decoder == nullptr || !d->decoder(d)) return 0;
            d->outLeft = d->outLen;
            d->decodeState = 1;
            d->nextState = 3;
            break;
        case 1:
            if (d->outLeft != 0) {
                int const n = d->outLeft < space - produced ? d->outLeft : space - produced;
                // The ring has no more room; outLeft marks where the next call goes on copying.
                if (n == 0) {
                    going = false;
                    break;
                }
                std::memcpy(dst + produced, d->outBuf + (d->outLen - d->outLeft), size_t(n));
                produced += n;
                d->outLeft -= n;
            } else {
                d->decodeState = d->nextState;
                d->decodePending = 0;
            }
            break;
        default:
            return 0;
        }
    }
    if (len != nullptr) *len = produced;
    if (consumed != nullptr) *consumed = taken;
    return 1;
}

// Expects a 4-byte header per channel, then groups of 4 bytes per channel that decode to 8 samples
// each. Returns 0 for input that does not fit this layout, which makes the transfer and the fill
// fail.
int IMA_decode_block(AudioDriverChannel* d) {
    int const channels = d->decodeChannels;
    if (channels < 1 || channels > 2) return 0;
    int n = d->inSize - d->inMissing;
    d->outLen = 0;
    if (n < 4 * channels || n > d->inCapacity) return 0;
    uint8_t const* in = d->inBuf;
    uint8_t* const out = d->outBuf;
    int const capacity = d->outCapacity;
    for (int c = 0; c < channels; ++c) {
        int const predictor = int16_t(uint16_t(in[0] | (in[1] << 8)));
        // An index above 88 would read past the step table, so the block is refused before
        // decoding starts.
        if (in[2] > 88 || in[3] != 0) return 0;
        d->ima[c].predictor = predictor;
        d->ima[c].stepIndex = in[2];
        // The header's predictor is itself the channel's first output sample, so the groups start
        // after one slot per channel.
        Put16(out, c, predictor);
        d->outLen += 2;
        n -= 4;
        in += 4;
    }
    int slot = channels;
    while (n > 0) {
        // Input that ends inside a group is refused, including a final block that was cut short
        // there.
        if (n < 4 * channels) return 0;
        // Checked before the group is written, as each one adds 8 samples of 2 bytes per channel.
        if (d->outLen + 16 * channels > capacity) return 0;
        for (int c = 0; c < channels; ++c) {
            IMA_DATA& s = d->ima[c];
            for (int i = 0; i < 4; ++i) {
                uint8_t const byte = in[4 * c + i];
                // The low half of a byte comes first, and the channels are interleaved on output.
                // In stereo, byte 1 of the second channel lands at slot + 5 for the low code and
                // slot + 7 for the high one.
                Put16(out, slot + (2 * i) * channels + c, Ima_Step(byte & 15, s.predictor, s.stepIndex));
                Put16(out, slot + (2 * i + 1) * channels + c, Ima_Step(byte >> 4, s.predictor, s.stepIndex));
            }
        }
        slot += 8 * channels;
        in += 4 * channels;
        n -= 4 * channels;
        d->outLen += 16 * channels;
    }
    return 1;
}
