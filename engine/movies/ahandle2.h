// The game's audio and timer hooks of the VQA player: the movie's sound blocks played through one
// looping buffer of the emulated DirectSound, fed from a 16 ms multimedia timer, and the movie
// clock taken from the sound actually played.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsound.h"
#include "movies/vqaplay.h"
#include "synchapi.h"

struct AHandleType {
    bool Open;
    int Volume; // 0 to 255
    uint16_t Rate;
    uint8_t Channels;
    uint8_t Bits;
    uint32_t LastBytes;
    uint32_t LastTime;
    uint32_t PauseAdjust;
    uint32_t MovieTime;
    std::atomic<uint32_t> Flags; // bit 0 paused
    int LoadIndex;
    int PlayIndex;
    int Filled[2];
    void* Blocks[2];
    int Lengths[2];
    uint32_t TimerID;
    DSBUFFERDESC BufferDesc;
    WAVEFORMATEX Format;
    IDirectSoundBuffer* Buffer;
    uint32_t BufferBytes;
    uint32_t BlocksPlayed;
    uint32_t LastWrite;
    uint32_t WriteCursor;
    CRITICAL_SECTION Lock;
    std::atomic<int> Busy;
    _VQAHandle* Owner; // the movie whose sound the entry plays
};

enum : uint32_t {
    AHANDLE_PAUSED = 1u << 0,
};

extern AHandleType _handles[1];
extern VQAFillCallback _AHandleCallbackFunc1;
extern VQADoneCallback _AHandleCallbackFunc2;

int Stream_Audio_Handler(_VQAHandle* handle, int request, void* data, int value);
unsigned Timer_Callback_Audio_Handler(_VQAHandle* handle);
unsigned Simple_Timer_Callback_Audio_Handler(_VQAHandle* handle);
int Open_Audio_Handler(_VQAHandle* handle, void* params, int size);
int Close_Audio_Handler(_VQAHandle* handle);
int Start_Audio_Handler(_VQAHandle* handle);
int Load_Audio_Handler(_VQAHandle* handle, void* block, int length);
int Pause_Audio_Handler(_VQAHandle* handle);
int Play_Audio_Handler(_VQAHandle* handle);
int Stop_Audio_Handler(_VQAHandle* handle);
void CALLBACK AudioCallback(UINT timer, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
bool Move_HMI_Audio_Block_To_Direct_Sound_Buffer(_VQAHandle* handle);
void Pause_All_Audio_Handler();
void Resume_All_Audio_Handler();
bool Lock_Audio_Handler();
bool Unlock_Audio_Handler();
