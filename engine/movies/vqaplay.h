// The VQA player library: its configuration, hooks, handle and the operations that open, size,
// place and close a movie. Every operation answers -1 for success or a negative result code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "movies/unvqbuff.h"
#include "winport/native/sos_codec.h"

// Result codes.
enum VQAErrorType : int {
    VQAERR_NONE = -1,
    VQAERR_EOF = -2,
    VQAERR_OPEN = -3,
    VQAERR_READ = -4,
    VQAERR_SEEK = -6,
    VQAERR_NOTVQA = -7,
    VQAERR_NOMEM = -8,
    VQAERR_NOBUFFER = -9,
    VQAERR_NOT_TIME = -10,
    VQAERR_SLEEPING = -11,
    VQAERR_AUDIO = -13,
    VQAERR_PAUSED = -14,
    VQAERR_NOTIMER = -15,
    VQAERR_NOTICKS = -16,
    VQAERR_NOCONFIG = -17,
    VQAERR_RINGSIZE = -18,
    VQAERR_BADBLOCK = -19,
    VQAERR_NOBLOCK = -20,
    VQAERR_NOAUDIOHOOK = -21,
    VQAERR_LOOP = -23,
    VQAERR_POSITION = -24,
};

// Stream hook codes.
enum : int {
    VQACMD_OPEN = 3,
    VQACMD_CLOSE = 4,
    VQACMD_READ = 5,
    VQACMD_WRITE = 6,
    VQACMD_SEEK = 7,
    VQACMD_SEEKCHECK = 8,
    VQACMD_LENGTH = 9,
};

// Memory hook codes.
enum : int {
    VQAMEM_ALLOC = 2,
    VQAMEM_FREE = 3,
    VQAMEM_LOCK = 4,
    VQAMEM_UNLOCK = 5,
    VQAMEM_FREESPACE = 6,
};

// Event hook codes (a custom chunk's event code is its identifier).
enum : int {
    VQAEVENT_PALETTE = 2,
    VQAEVENT_CODEBOOK = 3,
    VQAEVENT_LOOPREPEAT = 4,
    VQAEVENT_LOOPSTART = 5,
    VQAEVENT_TARGET = 6,
    VQAEVENT_DECODED = 7,
};

// Audio hook codes.
enum : int {
    VQAAUDIO_NOSOUND = 1,
    VQAAUDIO_OPEN = 2,
    VQAAUDIO_CLOSE = 3,
    VQAAUDIO_START = 4,
    VQAAUDIO_PLAY = 5,
    VQAAUDIO_PAUSE = 6,
    VQAAUDIO_STOP = 7,
};

// DrawOptions bits.
enum : uint32_t {
    VQACFGB_BUFFER = 0x01,
    VQACFGB_NODRAW = 0x02,
    VQACFGB_NOSKIP = 0x04,
    VQACFGB_POSITION = 0x08,
    VQACFGB_ORIGIN_BR = 0x20, // with 0x10: only y from the bottom
    VQACFGB_ORIGIN_MASK = 0x30,
    VQACFGB_HALF = 0x40,
    VQACFGB_KEY = 0x80,
};

// PlayOptions bits.
enum : uint32_t {
    VQAOPTB_AUDIO = 0x01,
    VQAOPTB_FRAMEPACED = 0x02,
    VQAOPTB_LOOPS = 0x20,
    VQAOPTB_ALTAUDIO = 0x40,
    VQAOPTB_LOOPCACHE = 0x100,
    VQAOPTB_AUDIOWAIT = 0x200,
};

// "VQHD" flags.
enum : uint16_t {
    VQAHDB_AUDIO = 0x01,
    VQAHDB_ALTAUDIO = 0x02,
    VQAHDB_TRANSPARENT = 0x04,
    VQAHDB_LOOPAUDIO = 0x08,
    VQAHDB_LOOPSKIP = 0x10,
};

// Play state bits.
enum : uint32_t {
    VQAPLAYB_AUDIOWAIT = 1u << 0,
    VQAPLAYB_DRAWDONE = 1u << 1,
    VQAPLAYB_LOADDONE = 1u << 2,
    VQAPLAYB_STARTED = 1u << 3,
    VQAPLAYB_TARGETSET = 1u << 4,
    VQAPLAYB_OWNTARGET = 1u << 5,
    VQAPLAYB_PAUSED = 1u << 6,
    VQAPLAYB_LOOPED = 1u << 7,     // a loop has just been re-entered
    VQAPLAYB_LOOPCHANGE = 1u << 8, // a loop change is under way
    VQAPLAYB_WAITING = 1u << 9,
    VQAPLAYB_RESUMED = 1u << 10,
    VQAPLAYB_LATE = 1u << 11,
};

// Frame node state bits.
enum : int32_t {
    VQAFRMB_LOADED = 1 << 0,
    VQAFRMB_KEY = 1 << 1,
    VQAFRMB_PALETTE = 1 << 2,
    VQAFRMB_PALCOMP = 1 << 3,
    VQAFRMB_PTRCOMP = 1 << 4,
    VQAFRMB_SECOND = 1 << 5,
    VQAFRMB_PTRSHARED = 1 << 6,
    VQAFRMB_SHOWNAGAIN = 1 << 7,
    VQAFRMB_LOOPREPEAT = 1 << 8,
    VQAFRMB_LOOPCHANGE = 1 << 9,
    VQAFRMB_CUSTOM = 1 << 10,
    VQAFRMB_RELOAD = 1 << 11,
};

// Codebook node state bits.
enum : int32_t {
    VQACBB_COMPRESSED = 1 << 1,
    VQACBB_SHARED = 1 << 2,
    VQACBB_NEW = 1 << 3,
};

// Drawer bits.
enum : uint32_t {
    VQADRWB_PALETTE = 1u << 0, // the drawer's palette changed
};

// Load flags: each bit skips a kind of chunk.
enum : int {
    VQALOADB_NOPALETTE = 1 << 0,
    VQALOADB_NOSOUND = 1 << 1,
    VQALOADB_NOPOINTERS = 1 << 2,
    VQALOADB_NOPARTS = 1 << 3,
    VQALOADB_NOCODEBOOK = 1 << 4,
    VQALOADB_PRIMING = 1 << 5,
};

// Buffer bits.
enum : uint32_t {
    VQABUFB_CODEBOOK = 1u << 0,
    VQABUFB_POINTERS = 1u << 1,
    VQABUFB_LOOPCACHE = 1u << 2,
};

// Sound state bits.
enum : uint32_t {
    VQAAUDB_PLAYING = 1u << 6,
    VQAAUDB_UNDERRUN = 1u << 7,
    VQAAUDB_DATAEND = 1u << 8,
    VQAAUDB_DRAINED = 1u << 9,
    VQAAUDB_MISSING = 1u << 10,
    VQAAUDB_OPENED = 1u << 30,
    VQAAUDB_HOOKOPEN = 1u << 31,
};

struct _VQAHandle;

using VQAStreamHook = int (*)(_VQAHandle* handle, int code, void* pointer, int value);
using VQAMemoryHook = void* (*)(_VQAHandle* handle, int code, void* pointer, int size);
using VQAEventHook = intptr_t (*)(_VQAHandle* handle, int code, void* pointer, int value);
using VQAFrameHook = int (*)(_VQAHandle* handle, int frame);
using VQATimerHook = unsigned (*)(_VQAHandle* handle);
using VQAPassHook = int (*)(_VQAHandle* handle);
using VQAAudioHook = int (*)(_VQAHandle* handle, int code, void* pointer, int value);
using VQADrawFunc = int (*)(_VQAHandle* handle);

struct _VQAConfig {
    VQAStreamHook StreamHook;
    VQAMemoryHook MemoryHook;
    VQAEventHook EventHook;
    VQAFrameHook FrameHook;
    VQATimerHook TimerHook;
    VQAPassHook PassHook;
    VQAAudioHook AudioHook;
    unsigned char* TargetBuffer;
    int32_t TargetWidth;
    int32_t TargetHeight;
    int32_t TargetX;
    int32_t TargetY;
    int32_t SelectRate;
    int32_t TimingRate;
    int32_t TimerTicks;
    uint32_t DrawOptions;
    uint32_t PlayOptions;
    int32_t FrameBuffers;
    int32_t CodebookBuffers;
    unsigned char* AudioRing;
    int32_t AudioRingSize;
    int32_t AudioBlockSize;
    int32_t AudioRate;
    uint32_t AudioVolume;
    void* UserData;
    int32_t StartLoop;
    int32_t StartLoopRepeats;
    int32_t StreamSlot;
    uint32_t AudioHookWord;
};

// "VQHD", field by field.
struct VQAHeaderType {
    uint16_t Version;
    uint16_t Flags;
    uint16_t Frames;
    uint16_t ImageWidth;
    uint16_t ImageHeight;
    uint8_t BlockWidth;
    uint8_t BlockHeight;
    uint8_t FPS;
    uint8_t GroupSize;
    uint16_t Unread14;
    uint16_t Num1Colors; // codebook entries
    uint16_t X;
    uint16_t Y;
    uint16_t MaxPointerSize;
    uint16_t SampleRate;
    uint8_t Channels;
    uint8_t BitsPerSample;
    uint16_t AltSampleRate;
    uint8_t AltChannels;
    uint8_t AltBitsPerSample;
    uint8_t ColorMode;
    uint8_t Unread33[3];
    uint32_t MaxCBFZSize;
    int32_t SoundAhead;
};
static_assert(sizeof(VQAHeaderType) == 44);

struct VQAClipType {
    uint32_t Width;
    uint32_t Height;
};

#pragma pack(push, 1)
// "CIND"
struct VQACBGroupType {
    uint16_t Frame;
    uint32_t Size;
};
#pragma pack(pop)
static_assert(sizeof(VQACBGroupType) == 6);

// "LIND"
struct VQALoopType {
    uint16_t Start;
    uint16_t End; // inclusive
};

// "MFCD"
struct VQAMFCOccurType {
    uint32_t Frame;
    uint32_t ID;
    uint8_t Unread[16];
};
static_assert(sizeof(VQAMFCOccurType) == 24);

// "MFCT"
struct VQAMFCType {
    uint32_t ID;
    uint32_t Distance;
    uint32_t MaxSize;
    uint32_t Unread;
};

// "MSCT"
struct VQAMSCType {
    uint32_t ID;
    uint32_t MaxSize;
    uint8_t Unread[8];
};

struct _VQACodebookNode {
    uint8_t* Buffer;
    _VQACodebookNode* Next;
    _VQACodebookNode* Prev;
    int32_t Flags; // 1 compressed, 2 unpacked into the shared buffer, 3 not yet announced
    int32_t CompOffset;
    int32_t Size;
};

struct _VQAFrameNode {
    uint8_t* Pointers;
    _VQACodebookNode* Codebook;
    uint8_t* Palette;
    _VQAFrameNode* Next;
    _VQAFrameNode* Prev;
    int32_t Flags;
    int32_t ShownFlags;
    int32_t FrameNum;
    int32_t PtrOffset;
    int32_t PalOffset;
    int32_t PaletteSize;
};

struct _VQAChunkSlot {
    uint8_t* Data;
    uint32_t Size;
    int32_t Frame; // -1 empty
};

struct _VQAChunkRing {
    uint32_t SlotCount;
    uint32_t NextSlot;
    _VQAChunkSlot* Slots;
    uint8_t* Data;      // all the slots' bytes, SlotBytes each
    uint32_t SlotBytes; // the type's largest payload rounded up to even
};

struct _VQADrawer {
    _VQAFrameNode* DrawNode;
    uint32_t Flags;
    unsigned char* Target;
    int32_t TargetWidth;
    int32_t TargetHeight;
    int32_t ImageX;
    int32_t ImageY;
    int32_t ImageOffset; // bytes
    int32_t PaletteSize;
    uint8_t Palette[768];
    int32_t BlocksPerRow;
    int32_t BlocksPerColumn;
    int32_t BlockCount;
    int32_t LastFrame;
    int32_t DrawWaits;
    _VQAFrameNode* CurrentNode;
    int32_t LastShown;
    _VQAFrameNode* FirstNode;
};

// The handle as the library's user sees it.
struct _VQAHandle {
    uint16_t Version;
    uint16_t Width;
    uint16_t Height;
    unsigned char* Target;
    uint16_t ColorMode;
    uint16_t FrameRate;
    int32_t FrameCount;
    int32_t FramesLoaded;
    int32_t FramesDrawn;
    int32_t FramesSkipped;
    uint32_t StartTime;
    uint32_t PauseTime;
    int32_t LastPassValue;
    int32_t LargestPassDiff;
    int32_t MemoryUsed;
    int32_t AudioWord;
    int32_t Underruns;
    uint16_t SampleRate;
    uint8_t Channels;
    uint8_t BitsPerSample;
};

// The whole record the library keeps.
struct _VQAHandleP : _VQAHandle {
    _VQAConfig Config;
    char Name[32];
    VQAHeaderType Header;
    VQAClipType Clip;

    // Loop registers.
    int32_t StopFrame;
    int32_t LoopIndex;
    int32_t LoopRepeats;
    int32_t LoopStart;
    int32_t LoopEnd;
    int32_t NextLoopEnd;
    int32_t NextLoopRepeats;
    int32_t SwitchLoopEnd;
    int32_t SwitchLoopStart;
    int32_t DrawLoopEnd;
    int32_t DrawLoopStart;

    int32_t ClockOffset;
    uint32_t PlayState;
    uint32_t BufferBits;

    unsigned char* OwnTarget;
    int32_t OwnTargetWidth;
    int32_t OwnTargetHeight;

    // Load state.
    _VQACodebookNode* CodebookFill;
    _VQACodebookNode* CodebookCurrent;
    _VQACodebookNode* CodebookLastLoaded;
    _VQAFrameNode* LoadNode;
    int32_t PartCount;
    int32_t PartBytes;
    int32_t PartExpected;
    int32_t NextFrame;
    int32_t LastLoadedFrame;
    int32_t LoadWaits;
    int32_t SoundWaits;
    int32_t FrameBytes;
    int32_t LargestFrameBytes;
    uint32_t ChunkID;
    uint32_t ChunkSize;
    bool LoopEntering; // a loop re-entry is loading its first frame

    _VQADrawer Drawer;

    // Shared decode buffers.
    uint8_t* PointerBuffer;
    _VQACodebookNode* CodebookHead;
    uint8_t* CodebookBuffer;

    // Loop cache.
    uint8_t* CacheData;
    int32_t CacheSize;
    int64_t CacheOffset;
    int32_t CacheFill;
    int32_t CacheRead;
    int32_t CacheFirst;
    int32_t CacheLast;
    int32_t CacheLoop;
    VQAStreamHook CacheHook; // the stream hook while a frame is read from the cache

    // Tables of the header chunks.
    uint16_t LoopCount;
    uint8_t LoopFlags;
    VQALoopType* Loops;
    uint32_t MFCOccurCount;
    uint32_t MFCTypeCount;
    VQAMFCOccurType* MFCOccurs;
    VQAMFCType* MFCTypes;
    _VQAChunkRing* MFCRings;
    uint32_t MSCTypeCount;
    VQAMSCType* MSCTypes;
    _VQAChunkRing* MSCRings;
    uint16_t GroupCount;
    uint16_t LargestGroup;
    VQACBGroupType* Groups;
    uint16_t PaletteFrames;
    uint16_t* PaletteTable;
    uint32_t* FrameIndex;

    // Sizes in bytes.
    int32_t CodebookArea; // room for compressed codebook data
    int32_t PointerArea;  // room for compressed pointers
    int32_t PaletteArea;  // room for a compressed palette
    int32_t CodebookSize;
    int32_t PointerSize;

    VQADrawFunc DrawFrame;
    VQADrawFunc PageFlip;
    UnVQFunc UnVQ1;
    UnVQFunc UnVQ2;

    // Sound state.
    uint8_t* AudioRing;
    std::atomic<int32_t> AudioWrite; // read by the fill callback on the audio hook's thread
    uint8_t* BlockStates;
    uint16_t* ReplayCounts;
    int32_t BlockCount;
    int32_t PlayBlock;
    int32_t FirstQueued;
    uint8_t* Staging;
    int32_t SkipBytes;
    int32_t StagingBytes;
    int32_t StagingSize;
    uint8_t* Silence;
    std::atomic<uint32_t> SoundBits; // shared with the audio hook's thread
    int32_t QueuedOffset;
    int32_t PlayOffset;
    int32_t BytesPerSecond;
    int32_t AudioRingSize; // the ring's size in use
    SosCodecState Codec;
};

// The record the audio hook gets with the open (code 2), and its callbacks.
using VQAFillCallback = int (*)(_VQAHandle* handle);
using VQADoneCallback = int (*)(_VQAHandle* handle, void* block);
struct AhandleInitParams {
    uint16_t SampleRate;
    uint8_t Channels;
    uint8_t BitsPerSample;
    uint32_t Unused; // neither side reads it
    VQAFillCallback FillCallback;
    VQADoneCallback DoneCallback;
};

// Chunk identifiers as their four bytes lie in the file, read as a host word.
constexpr uint32_t VQA_ID(char const (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

// A chunk's size as stored is big-endian; every skip and read takes it padded to even.
constexpr uint64_t VQA_Padded(uint32_t size) {
    return (uint64_t(size) + 1) & ~uint64_t(1);
}

// The largest block that data may size; a larger one is refused as out of memory.
constexpr int32_t VQA_LARGEST_BLOCK = 32 << 20;
// And the most that one handle may hold in all.
constexpr int32_t VQA_LARGEST_TOTAL = 512 << 20;

// For the library's user.
void VQA_DefaultConfig(_VQAConfig* config);
int VQA_Open(char const* name, _VQAConfig const* config, _VQAHandle** handle);
void VQA_Close(_VQAHandle* handle);
void VQA_Reset(_VQAHandle* handle);
int VQA_SetStop(_VQAHandle* handle, int frame);
int VQA_SetUnVQ(_VQAHandle* handle, UnVQFunc first, UnVQFunc second);
int VQA_Set_DrawBuffer(_VQAHandle* handle, unsigned char* buffer, int width, int height, int x, int y);
int VQA_GetBlockInfo(_VQAHandle* handle, int* width, int* height, int* mode);
uint32_t VQA_GetMovieTime(_VQAHandle* handle);
int VQA_GetLoopCount(_VQAHandle* handle);
int VQA_GetClipping(_VQAHandle* handle, int* width, int* height);
int VQA_GetXYPos(_VQAHandle* handle, int* x, int* y);
int VQA_NumFramesWithPalettes(_VQAHandle* handle);
char const* VQA_Version();
char const* VQA_IDString();

// Inside the library.
uint32_t VQA_GetTime(_VQAHandleP* vqap);
void VQA_SetTimer(_VQAHandleP* vqap, int32_t time);
void VQA_StepTimer(_VQAHandleP* vqap, int32_t step);
int VQA_ResetLastFrameNum(_VQAHandleP* vqap);
int64_t VQA_LargestLoop(_VQAHandleP* vqap, int64_t file_length);
int AllocBuffers(_VQAHandleP* vqap);
void FreeBuffers(_VQAHandleP* vqap);
// Bit 0: some loop starts off a codebook group's first frame; bit 1: some loop ends off one.
int VQA_BufferPerpareLoop(_VQAHandleP* vqap);
int VQA_Configure_Drawer(_VQAHandleP* vqap);
int VQA_Configure_Buffer(_VQAHandleP* vqap);
void* VQA_Memory_Handler(_VQAHandle* handle, int code, void* pointer, int size);
int Disk_VQA_Stream_Handler(_VQAHandle* handle, int code, void* pointer, int value);
int PageFlip_Nop(_VQAHandle* handle);

// The header chunk readers; each answers -1, -2 (a sub-chunk header could not be read), -4 or -8.
int VQA_Load_CINF(_VQAHandleP* vqap, uint32_t size);
int VQA_Load_PINF(_VQAHandleP* vqap, uint32_t size);
int VQA_Load_LINF(_VQAHandleP* vqap, uint32_t size);
int VQA_Load_MFCI(_VQAHandleP* vqap, uint32_t size);
int VQA_Load_MSCI(_VQAHandleP* vqap, uint32_t size);
int VQA_Load_CLIP(_VQAHandleP* vqap, uint32_t size);

// Blocks through the memory hook: allocated and locked, or unlocked and freed; memory used follows.
void* VQA_Alloc(_VQAHandleP* vqap, int64_t size);
void VQA_Free(_VQAHandleP* vqap, void* block, int64_t size);
// Stream reads and skips through the stream hook: -1, or -4 (read) and -6 (skip).
int VQA_Read(_VQAHandleP* vqap, void* buffer, uint64_t size);
int VQA_Skip(_VQAHandleP* vqap, uint64_t size);
// Reads a chunk header: its identifier and its size (taken big-endian).
int VQA_Read_Chunk_Header(_VQAHandleP* vqap, uint32_t* id, uint32_t* size);

// The sound side. The two callbacks run on the audio hook's thread; every other operation on the
// caller's.
int VQA_OpenAudio(_VQAHandleP* vqap);
int VQA_CloseAudio(_VQAHandleP* vqap);
int VQA_StartAudio(_VQAHandleP* vqap);
int VQA_StopAudio(_VQAHandleP* vqap);
int VQA_PauseAudio(_VQAHandleP* vqap);
int VQA_AudioFillCallback(_VQAHandle* handle);
int VQA_AudioDoneCallback(_VQAHandle* handle, void* block);
int CopyAudio(_VQAHandleP* vqap);
int Load_SND0(_VQAHandleP* vqap, uint32_t size);
int Load_SND1(_VQAHandleP* vqap, uint32_t size);
int Load_SND2(_VQAHandleP* vqap, uint32_t size);
// The block's fill state, as the two threads hand it over.
inline bool VQA_BlockFilled(_VQAHandleP const* vqap, int32_t block) {
    return std::atomic_ref<uint8_t>(vqap->BlockStates[block]).load(std::memory_order_acquire) != 0;
}
inline void VQA_SetBlock(_VQAHandleP* vqap, int32_t block, bool filled) {
    std::atomic_ref<uint8_t>(vqap->BlockStates[block]).store(filled ? 1 : 0, std::memory_order_release);
}

// The loading side: frames, loops and seeks.
int VQA_LoadFrame(_VQAHandleP* vqap, int flags);
int PrimeBuffers(_VQAHandleP* vqap);
int Load_VQF(_VQAHandleP* vqap, uint32_t size, int flags);
int Load_CBP0(_VQAHandleP* vqap, uint32_t size);
int Load_CBPZ(_VQAHandleP* vqap, uint32_t size);
int Load_CPLZ(_VQAHandleP* vqap, uint32_t size);
int VQA_SetLoop(_VQAHandle* handle, int loop, int repeats, int mode);
int VQA_SetLoop_Internal(_VQAHandleP* vqap, int first, int last, int repeats, int mode);
int VQA_SeekFrame(_VQAHandle* handle, int frame);
int VQA_SeekGroup(_VQAHandleP* vqap, int frame, int group, bool ahead, bool reset, bool* ready);
int VQA_ReloadPalette(_VQAHandleP* vqap, int frame, bool reset);
int VQA_IsFrameStartOfLoop(_VQAHandleP* vqap, int frame);
void VQA_ResetCache(_VQAHandle* handle);
int Memory_VQA_Stream_Handler(_VQAHandle* handle, int code, void* pointer, int value);
// A frame's file offset from the index (0 past the last frame or without an index).
int64_t VQA_FrameOffset(_VQAHandleP const* vqap, int frame);
// The display side: the play loop, the frame due at the clock, unpacking, decoding and events.
int VQA_Play(_VQAHandle* handle, int mode, int flags);
int Select_Frame(_VQAHandleP* vqap);
int VQA_ComputeDesiredFrame(_VQAHandleP* vqap, _VQAConfig const* config, _VQADrawer* drawer,
                            _VQAFrameNode* node, uint32_t time);
void Prepare_Frame(_VQAHandleP* vqap);
int VQA_UnVQFrame(_VQAHandleP* vqap, _VQAFrameNode* node);
int User_Update(_VQAHandleP* vqap);
int VQA_DispatchFrameChunks(_VQAHandleP* vqap, int frame);
int DrawFrame_MCGA(_VQAHandle* handle);
int DrawFrame_MCGABuf(_VQAHandle* handle);
int PageFlip_MCGA(_VQAHandle* handle);
int PageFlip_MCGABuf(_VQAHandle* handle);
