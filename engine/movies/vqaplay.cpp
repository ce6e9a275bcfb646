// The VQA player's open and close, its defaults, clock and queries, and the default memory and
// disk hooks. A failed open closes what it opened and frees what it allocated.
#include "movies/vqaplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "winport/crt/crt_files.h"

// Opening a movie checks the FORM/WVQA wrapper, walks the chunks up to the frame index, then sets
// up sound, loops, drawing and the first buffers on one handle. Memory and stream traffic goes
// through hooks held in the handle's own copy of the configuration, with the handlers at the end
// of the file standing in where the caller gives none. Reset must run after the header is known
// and before any loop is set, because it derives the stop frame from the frame count and clears
// the loop fields. Records are read straight into structs, so the host must be little-endian; only
// chunk sizes are swapped.
static_assert(std::endian::native == std::endian::little, "chunk payloads are read into host records");

namespace {

// The values are positional and follow the declaration order of _VQAConfig. A field inserted or
// moved there silently shifts every value after it unless this table changes too.
_VQAConfig const DefaultConfig = {
    nullptr, nullptr, nullptr, nullptr,    nullptr, nullptr, nullptr, nullptr, -1, -1,
    -1,      -1,      -1,      -1,         0,       0,       1,       6,       3,  nullptr,
    -1,      2048,    -1,      0x7FFF7FFF, nullptr, -1,      0,       0,       0,
};

// Each text completes the line "movies: name: ..." that Open_Fail prints. Codes without a case of
// their own share the general wording.
char const* Error_Text(int error) {
    switch (error) {
    case VQAERR_READ:
        return "cut short or malformed";
    case VQAERR_SEEK:
        return "a skip failed";
    case VQAERR_NOTVQA:
        return "not a VQA movie";
    case VQAERR_NOMEM:
        return "out of memory";
    case VQAERR_AUDIO:
        return "its sound could not be opened";
    case VQAERR_NOAUDIOHOOK:
        return "sound asked for without an audio hook";
    case VQAERR_LOOP:
        return "its start loop could not be set";
    case VQAERR_OPEN:
        return "the drawing functions could not be set";
    default:
        return "could not be opened";
    }
}

// Chunk sizes are stored high byte first. File bytes 00 00 00 2A load as 0x2A000000 on this host,
// and the first shift brings them back to 0x2A, a size of 42.
uint32_t Big_Endian(uint32_t v) {
    return (v >> 24) | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | (v << 24);
}

// The stream hook has no argument for a seek origin, so it travels in the pointer argument as a
// plain number and must not be dereferenced. The disk handler takes 1 as "from the current
// position" and anything else as "from the start".
void* Origin(int origin) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(origin));
}

// Needs an open stream, since VQA_Close sends the close command. The handle is gone on return, so
// callers must return the error at once and not touch vqap again.
int Open_Fail(_VQAHandleP* vqap, char const* name, int error) {
    std::fprintf(stderr, "movies: %s: %s\n", name != nullptr ? name : "(none)", Error_Text(error));
    VQA_Close(vqap);
    return error;
}

// Steps 5 to 7 of the open: the header chunks up to and including the frame index.
int Read_Header(_VQAHandleP* vqap, uint32_t id, uint32_t size) {
    // The caller has already read the first chunk header. Each pass handles one chunk and then
    // reads the next header, so a loader must leave the stream exactly at the end of its padded
    // payload. Success is returned only from the FINF branch; a file that ends earlier gives
    // VQAERR_READ.
    bool have_header = false;
    for (;;) {
        int result = VQAERR_NONE;
        if (id == VQA_ID("VQHD")) {
            // The payload is copied whole over the struct, so any other size would leave the
            // header part filled or the stream out of step.
            if (size != sizeof(VQAHeaderType)) return VQAERR_NOTVQA;
            if (VQA_Read(vqap, &vqap->Header, sizeof(VQAHeaderType)) != VQAERR_NONE) return VQAERR_READ;
            VQAHeaderType const& h = vqap->Header;
            vqap->Version = h.Version;
            vqap->Width = h.ImageWidth;
            vqap->Height = h.ImageHeight;
            vqap->ColorMode = h.ColorMode;
            vqap->FrameRate = h.FPS;
            vqap->FrameCount = h.Frames;
            // A rate of -1 means "take the movie's own". The timing rate treats 0 the same way,
            // while a select rate of 0 is kept.
            if (vqap->Config.SelectRate == -1) vqap->Config.SelectRate = h.FPS;
            if (vqap->Config.TimingRate == -1 || vqap->Config.TimingRate == 0)
                vqap->Config.TimingRate = h.FPS;
            // From version 2 on, the header flag decides whether an alternate track exists;
            // without it the option is dropped and VQA_Open picks the main track's format. Older
            // versions keep the caller's option whatever the flag says.
            if (h.Version >= 2 && !(h.Flags & VQAHDB_ALTAUDIO)) vqap->Config.PlayOptions &= ~VQAOPTB_ALTAUDIO;
            have_header = true;
        } else if (id == VQA_ID("CINF")) {
            result = VQA_Load_CINF(vqap, size);
        } else if (id == VQA_ID("PINF")) {
            result = VQA_Load_PINF(vqap, size);
        } else if (id == VQA_ID("LINF")) {
            result = VQA_Load_LINF(vqap, size);
        } else if (id == VQA_ID("MFCI")) {
            result = VQA_Load_MFCI(vqap, size);
        } else if (id == VQA_ID("MSCI")) {
            result = VQA_Load_MSCI(vqap, size);
        } else if (id == VQA_ID("CLIP")) {
            result = VQA_Load_CLIP(vqap, size);
        } else if (id == VQA_ID("FINF")) {
            // Without a header nothing can be sized.
            if (!have_header) return VQAERR_NOTVQA;
            // Allocation waits until here because the header and the optional chunks before the
            // index have been read by now. Any failure is reported as out of memory.
            if (AllocBuffers(vqap) != VQAERR_NONE) return VQAERR_NOMEM;
            uint64_t const padded = VQA_Padded(size);
            uint64_t const table = uint64_t(vqap->FrameCount) * 4;
            // Reads no more than the table holds and skips the rest. With 100 frames the table is
            // 400 bytes: a padded chunk of 408 gives 400 read and 8 skipped, one of 200 fills only
            // the first 50 entries. Without a table the whole chunk is skipped.
            uint64_t const kept = vqap->FrameIndex != nullptr ? (padded < table ? padded : table) : 0;
            if (kept > 0 && VQA_Read(vqap, vqap->FrameIndex, kept) != VQAERR_NONE) return VQAERR_READ;
            if (padded > kept && VQA_Skip(vqap, padded - kept) != VQAERR_NONE) return VQAERR_READ;
            return VQAERR_NONE;
        } else {
            // Unknown chunks are passed over by their padded size, so extra chunk types before the
            // index do no harm.
            if (VQA_Skip(vqap, VQA_Padded(size)) != VQAERR_NONE) return VQAERR_SEEK;
        }
        // A loader's own error code is not passed on; any failure in these chunks becomes
        // VQAERR_READ.
        if (result != VQAERR_NONE) return VQAERR_READ;
        if (VQA_Read_Chunk_Header(vqap, &id, &size) != VQAERR_NONE) return VQAERR_READ;
    }
}

} // namespace

void VQA_DefaultConfig(_VQAConfig* config) {
    if (config != nullptr) *config = DefaultConfig;
}

// Gives null for a size of zero or less without a message, and for one over either limit with a
// message. MemoryUsed already includes the handle itself and grows only after the hook succeeds.
void* VQA_Alloc(_VQAHandleP* vqap, int64_t size) {
    if (size <= 0 || size > VQA_LARGEST_BLOCK || vqap->MemoryUsed + size > VQA_LARGEST_TOTAL) {
        if (size > 0) {
            std::fprintf(stderr, "movies: %s: a block of %lld bytes refused\n", vqap->Name, (long long)size);
        }
        return nullptr;
    }
    void* block = vqap->Config.MemoryHook(vqap, VQAMEM_ALLOC, nullptr, int(size));
    if (block == nullptr) return nullptr;
    vqap->Config.MemoryHook(vqap, VQAMEM_LOCK, block, int(size));
    vqap->MemoryUsed += int32_t(size);
    return block;
}

// The size must be the one given to VQA_Alloc, because it is subtracted from MemoryUsed and the
// block does not record it. Null is ignored.
void VQA_Free(_VQAHandleP* vqap, void* block, int64_t size) {
    if (block == nullptr) return;
    vqap->Config.MemoryHook(vqap, VQAMEM_UNLOCK, block, int(size));
    vqap->Config.MemoryHook(vqap, VQAMEM_FREE, block, int(size));
    vqap->MemoryUsed -= int32_t(size);
}

int VQA_Read(_VQAHandleP* vqap, void* buffer, uint64_t size) {
    auto* at = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        // The hook takes a signed int, so large reads go in parts: 0x50000000 bytes become one
        // read of 0x40000000 and one of 0x10000000. A size of zero never calls the hook.
        int const step = size > 0x40000000 ? 0x40000000 : int(size);
        if (vqap->Config.StreamHook(vqap, VQACMD_READ, at, step) != 0) return VQAERR_READ;
        at += step;
        size -= uint64_t(step);
    }
    return VQAERR_NONE;
}

int VQA_Skip(_VQAHandleP* vqap, uint64_t size) {
    // A padded size of 2^32 does not fit the hook's value: it is sought over in parts.
    while (size > 0) {
        int const step = size > 0x40000000 ? 0x40000000 : int(size);
        // Origin(1) makes each part relative, so the parts add up: 2^32 bytes are four seeks of
        // 0x40000000. If a later part fails, the stream stays where the earlier ones left it.
        if (vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(1), step) != 0) return VQAERR_SEEK;
        size -= uint64_t(step);
    }
    return VQAERR_NONE;
}

// The id keeps its file byte order, ready to compare with VQA_ID, and only the size is swapped.
// Both outputs are left untouched when the read fails.
int VQA_Read_Chunk_Header(_VQAHandleP* vqap, uint32_t* id, uint32_t* size) {
    uint32_t header[2];
    if (VQA_Read(vqap, header, sizeof(header)) != VQAERR_NONE) return VQAERR_READ;
    *id = header[0];
    *size = Big_Endian(header[1]);
    return VQAERR_NONE;
}

int VQA_Open(char const* name, _VQAConfig const* config, _VQAHandle** handle) {
    // Cleared before any check, so every failed open leaves the caller with null. The real handle
    // is stored only at the very end.
    if (handle != nullptr) *handle = nullptr;
    if (config == nullptr) return VQAERR_NOCONFIG;
    if (config->TimerHook == nullptr) return VQAERR_NOTIMER;
    // The tick rate is the divisor in VQA_GetTime and VQA_SetTimer, so zero is refused here.
    if (config->TimerTicks == 0) return VQAERR_NOTICKS;

    VQAMemoryHook const memory = config->MemoryHook != nullptr ? config->MemoryHook : VQA_Memory_Handler;
    // The first allocation is made before a handle exists, so a custom memory hook must accept a
    // null handle for this call.
    void* block = memory(nullptr, VQAMEM_ALLOC, nullptr, int(sizeof(_VQAHandleP)));
    if (block == nullptr) return VQAERR_NOMEM;
    auto* vqap = new (block) _VQAHandleP();
    memory(vqap, VQAMEM_LOCK, block, int(sizeof(_VQAHandleP)));
    vqap->MemoryUsed = int32_t(sizeof(_VQAHandleP));
    // The handle works on a copy. Rates, options and the stream slot changed during the open never
    // reach the caller's configuration.
    vqap->Config = *config;
    vqap->Config.MemoryHook = memory;
    if (vqap->Config.StreamHook == nullptr) vqap->Config.StreamHook = Disk_VQA_Stream_Handler;

    // Open_Fail cannot be used if this fails: it would send a close for a stream that was never
    // opened, and the disk handler would then close whatever descriptor number the slot held.
    if (vqap->Config.StreamHook(vqap, VQACMD_OPEN, const_cast<char*>(name), 0) != 0) {
        std::fprintf(stderr, "movies: %s: could not be opened\n", name != nullptr ? name : "(none)");
        memory(vqap, VQAMEM_UNLOCK, block, int(sizeof(_VQAHandleP)));
        memory(vqap, VQAMEM_FREE, block, int(sizeof(_VQAHandleP)));
        return VQAERR_OPEN;
    }
    if (name != nullptr) {
        size_t const length = std::strlen(name);
        // A name too long for the field keeps its tail, where the file name is. With room for 15
        // characters, a name of 20 loses its first 5.
        size_t const kept = length < sizeof(vqap->Name) - 1 ? length : sizeof(vqap->Name) - 1;
        std::memcpy(vqap->Name, name + (length - kept), kept);
    }
    // The stream is open: from here on every failure closes the handle.
    uint32_t form[3];
    if (VQA_Read(vqap, form, 8) != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_READ);
    // The form size is only tested against zero, which reads the same in either byte order, so it
    // is not swapped.
    if (form[0] != VQA_ID("FORM") || form[1] == 0) return Open_Fail(vqap, name, VQAERR_NOTVQA);
    if (VQA_Read(vqap, &form[2], 4) != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_READ);
    if (form[2] != VQA_ID("WVQA")) return Open_Fail(vqap, name, VQAERR_NOTVQA);
    uint32_t id = 0, size = 0;
    if (VQA_Read_Chunk_Header(vqap, &id, &size) != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_READ);
    int result = Read_Header(vqap, id, size);
    if (result != VQAERR_NONE) return Open_Fail(vqap, name, result);

    VQAHeaderType const& h = vqap->Header;
    // When the chunks gave no count of palette frames, it is taken from the flags in the frame
    // index, which has been read by now.
    if (vqap->ColorMode == 0 && vqap->PaletteFrames == 0) {
        vqap->PaletteFrames = uint16_t(VQA_NumFramesWithPalettes(vqap));
    }
    VQA_Reset(vqap);
    // Sound follows the main audio flag alone: a movie flagged only for an alternate track is
    // opened silent.
    if (!(h.Flags & VQAHDB_AUDIO)) vqap->Config.PlayOptions &= ~VQAOPTB_AUDIO;

    if (vqap->Config.PlayOptions & VQAOPTB_AUDIO) {
        if (vqap->Config.AudioHook == nullptr) return Open_Fail(vqap, name, VQAERR_NOAUDIOHOOK);
        bool const alternate = (vqap->Config.PlayOptions & VQAOPTB_ALTAUDIO) != 0;
        vqap->SampleRate = alternate ? h.AltSampleRate : h.SampleRate;
        vqap->Channels = alternate ? h.AltChannels : h.Channels;
        vqap->BitsPerSample = alternate ? h.AltBitsPerSample : h.BitsPerSample;
        if (VQA_OpenAudio(vqap) != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_AUDIO);
        vqap->SoundBits |= VQAAUDB_OPENED;
        // The decoder's initial state: zero, as its initialiser sets it in every edition.
        vqap->Codec = SosCodecState{};
    } else if (vqap->Config.AudioHook != nullptr) {
        // Also reached when the movie has sound but the caller did not ask for it.
        vqap->Config.AudioHook(vqap, VQAAUDIO_NOSOUND, nullptr, 0);
    }

    bool const loops = (vqap->Config.PlayOptions & VQAOPTB_LOOPS) != 0;
    if (loops) {
        if ((vqap->Config.PlayOptions & VQAOPTB_LOOPCACHE) && vqap->LoopCount > 0 && vqap->Loops != nullptr) {
            int length = 0;
            if (vqap->Config.StreamHook(vqap, VQACMD_LENGTH, &length, 0) != 0) length = 0;
            int64_t cache = VQA_LargestLoop(vqap, length);
            int free_memory = -1;
            vqap->Config.MemoryHook(vqap, VQAMEM_FREESPACE, &free_memory, 0);
            // Free memory of -1 means unknown, and the stream length then serves as the limit. A
            // largest loop of 3,000,000 bytes in a 2,000,000-byte file gives a 2,000,000-byte
            // cache. If the length is unknown too, room is 0 and the open goes on without a cache;
            // a failed allocation, however, fails the open.
            int64_t room = free_memory >= 0 ? free_memory : (length >= 0 ? length : 0);
            if (cache > room) cache = room;
            if (cache > VQA_LARGEST_BLOCK) cache = VQA_LARGEST_BLOCK;
            if (cache >= 1) {
                vqap->CacheData = static_cast<uint8_t*>(VQA_Alloc(vqap, cache));
                if (vqap->CacheData == nullptr) return Open_Fail(vqap, name, VQAERR_NOMEM);
                vqap->CacheSize = int32_t(cache);
                vqap->BufferBits |= VQABUFB_LOOPCACHE;
                vqap->CacheLoop = -1;
                vqap->CacheFirst = -1;
                vqap->CacheLast = -1;
            }
        }
        if (vqap->Config.StartLoop >= 0) {
            result = VQA_SetLoop(vqap, vqap->Config.StartLoop, vqap->Config.StartLoopRepeats, 2);
        } else {
            // Without a chosen start loop, the whole movie from frame 0 to the stop frame becomes
            // the loop.
            result = VQA_SetLoop_Internal(vqap, 0, vqap->StopFrame, 0, 0);
        }
        if (result != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_LOOP);
    } else {
        vqap->LoopEnd = vqap->StopFrame;
    }
    if (VQA_Configure_Drawer(vqap) != VQAERR_NONE) return Open_Fail(vqap, name, VQAERR_OPEN);
    if (!(loops && vqap->Config.StartLoop >= 0)) {
        // A movie of fewer frames than buffers ends while priming; that is no failure.
        result = PrimeBuffers(vqap);
        if (result != VQAERR_NONE && result != VQAERR_EOF) return Open_Fail(vqap, name, VQAERR_READ);
    }
    if (handle != nullptr) *handle = vqap;
    return VQAERR_NONE;
}

// Takes things down in order: sound, own draw target, buffers, stream, and last the handle, whose
// hooks the earlier steps need. Null is ignored; otherwise the pointer is dead on return.
void VQA_Close(_VQAHandle* handle) {
    if (handle == nullptr) return;
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if ((vqap->Config.PlayOptions & VQAOPTB_AUDIO) &&
        (vqap->Header.Flags & (VQAHDB_AUDIO | VQAHDB_ALTAUDIO))) {
        VQA_CloseAudio(vqap);
        vqap->SoundBits &= ~VQAAUDB_OPENED;
    }
    if (vqap->PlayState & VQAPLAYB_OWNTARGET) {
        // Colour modes 1 and 4 use two bytes a pixel, the others one: a 320 by 200 target is
        // 128,000 or 64,000 bytes. This must match the size it was allocated with, or MemoryUsed
        // drifts.
        int64_t const pixel = (vqap->ColorMode == 1 || vqap->ColorMode == 4) ? 2 : 1;
        VQA_Free(vqap, vqap->OwnTarget, int64_t(vqap->OwnTargetWidth) * vqap->OwnTargetHeight * pixel);
        vqap->OwnTarget = nullptr;
        vqap->PlayState &= ~VQAPLAYB_OWNTARGET;
    }
    FreeBuffers(vqap);
    vqap->Config.StreamHook(vqap, VQACMD_CLOSE, nullptr, 0);
    // Copied out because the destructor ends the handle's life before its block is released. In
    // the two calls that follow, a memory hook may use the handle only as an address, not read its
    // fields.
    VQAMemoryHook const memory = vqap->Config.MemoryHook;
    vqap->~_VQAHandleP();
    memory(vqap, VQAMEM_UNLOCK, vqap, int(sizeof(_VQAHandleP)));
    memory(vqap, VQAMEM_FREE, vqap, int(sizeof(_VQAHandleP)));
}

// Returns the playback state to the start without moving the stream, freeing buffers or changing
// the clock offset. A stop frame set earlier is lost.
void VQA_Reset(_VQAHandle* handle) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    vqap->FramesLoaded = 0;
    vqap->FramesDrawn = 0;
    vqap->PlayState = 0;
    // Frames count from 0, so a movie of 100 frames stops at 99. In the loop fields below, -1
    // means none.
    vqap->StopFrame = vqap->FrameCount - 1;
    vqap->LoopEnd = vqap->FrameCount - 1;
    vqap->DrawLoopEnd = vqap->FrameCount - 1;
    vqap->LoopIndex = -1;
    vqap->LoopStart = -1;
    vqap->DrawLoopStart = -1;
    vqap->NextLoopEnd = -1;
    vqap->NextLoopRepeats = -1;
    vqap->SwitchLoopEnd = -1;
    vqap->SwitchLoopStart = -1;
    vqap->LoopRepeats = 0;
    // Only the playback flags are cleared; VQAAUDB_OPENED stays, as the sound device is still
    // open.
    vqap->SoundBits &= ~(VQAAUDB_UNDERRUN | VQAAUDB_DATAEND | VQAAUDB_DRAINED | VQAAUDB_MISSING);
    vqap->StartTime = 0;
    vqap->PauseTime = 0;
    vqap->LastPassValue = -1;
    vqap->LargestPassDiff = 0;
    vqap->PlayBlock = 0;
    vqap->FirstQueued = -1;
    vqap->PlayOffset = 0;
    vqap->QueuedOffset = 0;
    vqap->Underruns = 0;
    // Marks the loop cache as empty but keeps its memory for reuse.
    vqap->CacheLoop = -1;
    vqap->CacheFirst = -1;
    vqap->CacheLast = -1;
}

// Accepts 1 up to the frame count and returns the previous stop frame. Any other value changes
// nothing and returns VQAERR_NONE. The loop ends are not moved along with it.
int VQA_SetStop(_VQAHandle* handle, int frame) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (frame < 1 || frame > vqap->FrameCount) return VQAERR_NONE;
    int const previous = vqap->StopFrame;
    vqap->StopFrame = frame;
    return previous;
}

// Movie time runs in sixtieths of a second. With 1000 timer ticks a second, 2500 ticks give 150,
// to which the offset is added.
uint32_t VQA_GetTime(_VQAHandleP* vqap) {
    uint32_t const ticks = vqap->Config.TimerHook(vqap);
    return ticks * 60u / uint32_t(vqap->Config.TimerTicks) + uint32_t(vqap->ClockOffset);
}

void VQA_SetTimer(_VQAHandleP* vqap, int32_t time) {
    vqap->ClockOffset = 0;
    uint32_t const ticks = vqap->Config.TimerHook(vqap);
    // Stores the difference between the wanted time and the raw clock. Setting 0 at a raw 150
    // stores -150, so VQA_GetTime then starts from 0. The subtraction is unsigned so that it wraps
    // instead of overflowing.
    vqap->ClockOffset = int32_t(uint32_t(time) - ticks * 60u / uint32_t(vqap->Config.TimerTicks));
}

void VQA_StepTimer(_VQAHandleP* vqap, int32_t step) {
    // A negative step moves the clock back; the unsigned sum gives the right result for it.
    vqap->ClockOffset = int32_t(uint32_t(vqap->ClockOffset) + uint32_t(step));
}

uint32_t VQA_GetMovieTime(_VQAHandle* handle) {
    return VQA_GetTime(static_cast<_VQAHandleP*>(handle));
}

int VQA_ResetLastFrameNum(_VQAHandleP* vqap) {
    // No frame has the number -1, so whichever frame comes next differs from the last one
    // recorded.
    vqap->Drawer.LastFrame = -1;
    return VQAERR_NONE;
}

// Null outputs are skipped, here and in the size and position queries below, but the handle must
// be valid.
int VQA_GetBlockInfo(_VQAHandle* handle, int* width, int* height, int* mode) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (width != nullptr) *width = vqap->Header.BlockWidth;
    if (height != nullptr) *height = vqap->Header.BlockHeight;
    if (mode != nullptr) *mode = vqap->Header.ColorMode;
    return VQAERR_NONE;
}

int VQA_GetLoopCount(_VQAHandle* handle) {
    return static_cast<_VQAHandleP*>(handle)->LoopCount;
}

int VQA_GetClipping(_VQAHandle* handle, int* width, int* height) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    // The clip width alone decides. At zero, both sizes come from the full image, whatever the
    // clip height holds.
    bool const clip = vqap->Clip.Width != 0;
    if (width != nullptr) *width = clip ? int(vqap->Clip.Width) : vqap->Header.ImageWidth;
    if (height != nullptr) *height = clip ? int(vqap->Clip.Height) : vqap->Header.ImageHeight;
    return VQAERR_NONE;
}

int VQA_GetXYPos(_VQAHandle* handle, int* x, int* y) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (x != nullptr) *x = vqap->Header.X;
    if (y != nullptr) *y = vqap->Header.Y;
    return VQAERR_NONE;
}

int VQA_NumFramesWithPalettes(_VQAHandle* handle) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (vqap->FrameIndex == nullptr) return 0;
    int count = 0;
    // Bit 30 of an index entry marks a frame with a palette: 0x40000123 adds 1, 0x80000123 adds 0.
    for (int32_t i = 0; i < vqap->FrameCount; ++i) count += (vqap->FrameIndex[i] >> 30) & 1;
    return count;
}

char const* VQA_Version() {
    return "5.0";
}

char const* VQA_IDString() {
#if TV2_EDITION_QM
    return "VQA playback 5.0 (Oct 30 2001 17:30:47)";
#else
    return "VQA playback 5.0 (Jun  6 2001 16:25:28)";
#endif
}

// Lock and unlock fall to the default case, since malloc blocks need neither.
void* VQA_Memory_Handler(_VQAHandle*, int code, void* pointer, int size) {
    switch (code) {
    case VQAMEM_ALLOC:
        return size > 0 ? std::malloc(size_t(size)) : nullptr;
    case VQAMEM_FREE:
        std::free(pointer);
        return nullptr;
    case VQAMEM_FREESPACE:
        // Reports free memory as unknown, which makes VQA_Open size its loop cache by the stream
        // length instead.
        if (pointer != nullptr) *static_cast<int*>(pointer) = -1;
        return nullptr;
    default:
        return nullptr;
    }
}

// Zero means success and anything else failure, including for the length, which comes back through
// the pointer. Codes without a case count as success.
int Disk_VQA_Stream_Handler(_VQAHandle* handle, int code, void* pointer, int value) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    int const fd = vqap->Config.StreamSlot;
    switch (code) {
    case VQACMD_OPEN: {
        if (pointer == nullptr) return -1;
        // Not blocking on a FIFO, and only a regular file is a movie.
        int const opened = ::open(static_cast<char const*>(pointer), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (opened < 0) return -1;
        struct stat st {};
        if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "movies: %s: not a regular file\n", static_cast<char const*>(pointer));
            ::close(opened);
            return -1;
        }
        ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
        // Stored only after the file has passed the checks; every later command finds its
        // descriptor here.
        vqap->Config.StreamSlot = opened;
        return 0;
    }
    case VQACMD_CLOSE:
        ::close(fd);
        return 0;
    case VQACMD_READ: {
        auto* at = static_cast<uint8_t*>(pointer);
        size_t left = value > 0 ? size_t(value) : 0;
        while (left > 0) {
            // One read may return less than asked, so it repeats until the full size is in. End of
            // file or an error part way fails the whole request, with the buffer partly filled and
            // the position moved.
            ssize_t const got = ::read(fd, at, left);
            if (got <= 0) return 1;
            at += got;
            left -= size_t(got);
        }
        return 0;
    }
    case VQACMD_WRITE:
        return 1;
    case VQACMD_SEEK:
    case VQACMD_SEEKCHECK: {
        int const whence = reinterpret_cast<intptr_t>(pointer) == 1 ? SEEK_CUR : SEEK_SET;
        // A seek past the end of a regular file succeeds, so a plain seek does not show that the
        // data is there; only the checked form does.
        if (code == VQACMD_SEEK) return ::lseek(fd, value, whence) < 0 ? 1 : 0;
        unsigned char probe;
        if (value > 0) {
            // Reading the byte just before the target proves the file reaches that far and leaves
            // the position right: for 100 it seeks to 99, reads one byte and stands at 100.
            if (::lseek(fd, off_t(value) - 1, whence) < 0) return 1;
            return ::read(fd, &probe, 1) == 1 ? 0 : 1;
        }
        if (::lseek(fd, value, whence) < 0) return 1;
        if (::read(fd, &probe, 1) != 1) return 1;
        // With a value of zero or less, the byte at the target itself is probed, so the position
        // must go back by one. A target exactly at the end of the file fails here.
        return ::lseek(fd, -1, SEEK_CUR) < 0 ? 1 : 0;
    }
    case VQACMD_LENGTH:
        if (pointer == nullptr) return 1;
        *static_cast<int*>(pointer) = filelength(fd);
        return 0;
    default:
        return 0;
    }
}
