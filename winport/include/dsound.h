// The DirectSound names the engine's audio driver compiles against: records with pointers at
// native width and interfaces whose virtual slots follow the emulation's order.
#pragma once

#include "unknwn.h"
#include "winerror.h"
#include "winuser.h"

// Describes sound output as buffers of samples that the engine fills and a device mixes.
// DirectSoundCreate yields the device, whose cooperative level is set before buffers are played.
// CreateSoundBuffer takes the size, format and wanted controls in a DSBUFFERDESC. Samples are then
// written between Lock and Unlock and started by Play.
#define DS_OK S_OK

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
// The three CTRL flags must be requested when the buffer is created; without them the matching
// SetFrequency, SetPan or SetVolume call is refused.
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

#define DSBPLAY_LOOPING 0x00000001u
#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u
#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

#define DSBVOLUME_MAX 0
// Volumes are hundredths of a decibel of attenuation, so -10000 is -100 dB, or silence, and 0 is
// the unchanged sample. Louder than the sample cannot be asked for.
#define DSBVOLUME_MIN (-10000)
#define DSBPAN_LEFT (-10000)
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0

#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2
#define DSSPEAKER_STEREO 4

#define DSCAPS_PRIMARYMONO 0x00000001u
#define DSCAPS_PRIMARYSTEREO 0x00000002u
#define DSCAPS_SECONDARYMONO 0x00000100u
#define DSCAPS_SECONDARYSTEREO 0x00000200u
#define DSCAPS_SECONDARY8BIT 0x00000400u
#define DSCAPS_SECONDARY16BIT 0x00000800u

#ifndef WAVE_FORMAT_PCM
// Guarded because another multimedia header may define the same constant.
#define WAVE_FORMAT_PCM 1
#endif

#pragma pack(push, 1)
typedef struct tWAVEFORMATEX {
    // Packing keeps the record at 18 bytes; natural alignment of the DWORDs would round it to 20
    // and no longer match format blocks stored in wave files.
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    // Channels times bytes per sample. For 16-bit stereo it is 2 * 2 = 4, and at 44100 Hz
    // nAvgBytesPerSec is 44100 * 4 = 176400.
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

typedef struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    // For a primary buffer this is 0 and lpwfxFormat is null, as its format is set through
    // SetFormat.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
} DSBUFFERDESC, *LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

typedef struct _DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
} DSBCAPS, *LPDSBCAPS;

typedef struct _DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    // Keeps the record at 24 DWORDs, 96 bytes, the size of DirectSound's own DSCAPS.
    DWORD rest[20];
} DSCAPS, *LPDSCAPS;

struct IDirectSound;

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) = 0;
    // The range from the play position up to the write position is already committed to output, so
    // new samples belong at or after the write position.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD size, DWORD* written) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVolume(LONG* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPan(LONG* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrequency(DWORD* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStatus(DWORD* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(IDirectSound* dsound, LPCDSBUFFERDESC desc) = 0;
    // The buffer is circular, so a range past its end comes back in two parts. Locking 300 bytes
    // at offset 900 of a 1000-byte buffer gives 100 bytes in first and 200 in second; without a
    // wrap, second is null.
    virtual HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* first, DWORD* first_bytes,
                                           LPVOID* second, DWORD* second_bytes, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPan(LONG pan) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFrequency(DWORD frequency) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    // Takes back both pointers from Lock with the number of bytes actually written to each part.
    virtual HRESULT STDMETHODCALLTYPE Unlock(LPVOID first, DWORD first_bytes, LPVOID second,
                                             DWORD second_bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
    virtual ~IDirectSoundBuffer() = default;
};

struct IDirectSound : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** out,
                                                        IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) = 0;
    // The copy shares the sample memory of its source but has its own position, volume and pan, so
    // writing into one changes what both play.
    virtual HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(IDirectSoundBuffer* source,
                                                           IDirectSoundBuffer** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compact() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSpeakerConfig(DWORD* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD config) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(GUID* guid) = 0;
    virtual ~IDirectSound() = default;
};

typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

extern "C" HRESULT WINAPI DirectSoundCreate(GUID* guid, LPDIRECTSOUND* out, IUnknown* outer);
