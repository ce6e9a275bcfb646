// The VQA player's sound: the ring of blocks the audio hook pulls, the staging buffer the loader
// decodes into, and the sound chunk readers. The fill and done callbacks run on the hook's thread
// with no lock: a block's state is the hand-over, stored after its bytes and read before them.
#include <cstdio>
#include <cstring>

#include "movies/vqaplay.h"
#include "winport/native/audio_unzap.h"
#include "winport/native/sos_codec.h"

namespace {

// The bytes the blocks cover; a ring of the caller's may be longer.
int32_t Ring_Span(_VQAHandleP const* vqap) {
    // Bytes past the last whole block take no part in the ring: 10000 bytes with blocks of 4096
    // give two blocks and a span of 8192, and every wrap is taken at 8192.
    return vqap->BlockCount * vqap->Config.AudioBlockSize;
}

// The callbacks and loaders test this before anything else, because they divide by the block count
// or write into the ring. A block count of zero therefore never reaches a modulo.
bool Sound_On(_VQAHandleP const* vqap) {
    return (vqap->Config.PlayOptions & VQAOPTB_AUDIO) && vqap->AudioRing != nullptr && vqap->BlockCount > 0;
}

// A player without a hook gets success for each call, so opening, starting and stopping need no
// test of their own.
int Call_Hook(_VQAHandleP* vqap, int code, void* pointer, int value) {
    if (vqap->Config.AudioHook == nullptr) return VQAERR_NONE;
    return vqap->Config.AudioHook(vqap, code, pointer, value);
}

// Whether anything has gone into the ring since it was last emptied: only then may a chunk too
// large for the staging buffer go straight into it.
bool Ring_Empty(_VQAHandleP const* vqap) {
    // The position and the block states are both needed. A part-filled block moves the position
    // but fills no block, while a write that ends on the ring's edge brings the position back to
    // zero with blocks still filled.
    if (vqap->AudioWrite.load(std::memory_order_relaxed) != 0) return false;
    for (int32_t b = 0; b < vqap->BlockCount; ++b) {
        if (VQA_BlockFilled(vqap, b)) return false;
    }
    return true;
}

// The first `bytes` of the ring went in straight: their whole blocks are filled.
void Fill_From_Start(_VQAHandleP* vqap, int32_t bytes) {
    int32_t const span = Ring_Span(vqap);
    // A write that fills the ring exactly wraps to position 0. With four blocks of 2048, 5000
    // bytes leave the position at 5000 and blocks 0 and 1 filled; the 904 bytes in block 2 wait
    // until a later write completes it. The caller has checked that the bytes fit the span.
    vqap->AudioWrite.store(bytes % span, std::memory_order_release);
    int32_t const blocks = bytes / vqap->Config.AudioBlockSize;
    for (int32_t b = 0; b < blocks; ++b) VQA_SetBlock(vqap, b, true);
}

// The loaders and CopyAudio return this result directly, so a chunk that can't fit ends the load
// as a read error instead of being cut.
int Refuse(_VQAHandleP* vqap, char const* what, uint32_t size) {
    std::fprintf(stderr, "movies: %s: a sound chunk of %u bytes does not fit its %s\n", vqap->Name, size,
                 what);
    return VQAERR_READ;
}

} // namespace

int VQA_OpenAudio(_VQAHandleP* vqap) {
    if (vqap->AudioRing == nullptr) return VQAERR_AUDIO;
    // The play side is reset before the hook opens, since from then on the callbacks may use these
    // fields. A FirstQueued of -1 means that no block is out with the hook.
    vqap->PlayBlock = 0;
    vqap->FirstQueued = -1;
    vqap->PlayOffset = 0;
    vqap->Underruns = 0;
    AhandleInitParams params{};
    params.SampleRate = vqap->SampleRate;
    params.Channels = vqap->Channels;
    params.BitsPerSample = vqap->BitsPerSample;
    params.FillCallback = VQA_AudioFillCallback;
    params.DoneCallback = VQA_AudioDoneCallback;
    int const result = Call_Hook(vqap, VQAAUDIO_OPEN, &params, int(sizeof(params)));
    // Only a result below VQAERR_NONE counts as failure; a positive answer from the hook still
    // marks it open.
    if (result < VQAERR_NONE) return result;
    vqap->SoundBits.fetch_or(VQAAUDB_HOOKOPEN);
    return VQAERR_NONE;
}

int VQA_CloseAudio(_VQAHandleP* vqap) {
    // A hook that is still playing is stopped before it is closed. After VQA_StopAudio or
    // VQA_PauseAudio the bit is already gone, and only the close is sent.
    if (vqap->SoundBits & VQAAUDB_PLAYING) {
        Call_Hook(vqap, VQAAUDIO_STOP, nullptr, 0);
        vqap->SoundBits.fetch_and(~VQAAUDB_PLAYING);
    }
    return Call_Hook(vqap, VQAAUDIO_CLOSE, nullptr, 0);
}

int VQA_StartAudio(_VQAHandleP* vqap) {
    int const result = Call_Hook(vqap, VQAAUDIO_START, nullptr, 0);
    vqap->SoundBits.fetch_or(VQAAUDB_PLAYING);
    return result;
}

int VQA_StopAudio(_VQAHandleP* vqap) {
    int const result = Call_Hook(vqap, VQAAUDIO_STOP, nullptr, 0);
    vqap->SoundBits.fetch_and(~VQAAUDB_PLAYING);
    return result;
}

int VQA_PauseAudio(_VQAHandleP* vqap) {
    int const result = Call_Hook(vqap, VQAAUDIO_PAUSE, nullptr, 0);
    vqap->SoundBits.fetch_and(~VQAAUDB_PLAYING);
    return result;
}

// Hands the hook one block for each call and returns its length in bytes, or 0 when there is
// nothing to play. The play position belongs to this function once the audio is open.
int VQA_AudioFillCallback(_VQAHandle* handle) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (!Sound_On(vqap)) return 0;
    uint32_t const bits = vqap->SoundBits.load(std::memory_order_acquire);
    if (bits & VQAAUDB_DRAINED) return 0;
    int32_t const block = vqap->Config.AudioBlockSize;
    int32_t const span = Ring_Span(vqap);
    int32_t const count = vqap->BlockCount;
    int32_t const play = vqap->PlayBlock;
    // Looks one block ahead, so the shortage is flagged while the current block can still play.
    // After the data's end an empty block is expected and raises no flag.
    if (!(bits & VQAAUDB_DATAEND) && (vqap->Config.PlayOptions & VQAOPTB_AUDIOWAIT)) {
        if (!VQA_BlockFilled(vqap, (play + 1) % count)) vqap->SoundBits.fetch_or(VQAAUDB_MISSING);
    }
    if (VQA_BlockFilled(vqap, play)) {
        // With nothing queued, this block becomes the oldest one out, and its offset is kept for
        // the done callback to compare pointers with.
        if (vqap->FirstQueued == -1) {
            vqap->FirstQueued = play;
            vqap->QueuedOffset = vqap->PlayOffset;
        }
        vqap->ReplayCounts[play] = 0;
        int32_t const offset = vqap->PlayOffset;
        // PlayOffset and PlayBlock name the same place in bytes and in blocks and must wrap
        // together. Both move before the hook is called, so a hook that asks again from inside the
        // call gets the next block.
        vqap->PlayOffset = offset + block >= span ? 0 : offset + block;
        vqap->PlayBlock = play + 1 >= count ? 0 : play + 1;
        Call_Hook(vqap, VQAAUDIO_PLAY, vqap->AudioRing + offset, block);
        return block;
    }
    if (!(bits & VQAAUDB_DATAEND)) {
        vqap->SoundBits.fetch_or(VQAAUDB_UNDERRUN);
        std::atomic_ref<int32_t>(vqap->Underruns).fetch_add(1, std::memory_order_relaxed);
        // The silence is charged to the block before the play position; at block 0 that is the
        // last one. If block 5 is the oldest out and one silence follows it, its count is 1: the
        // first completion takes that to 0 and the second frees the block.
        int32_t const before = vqap->PlayOffset < block ? count - 1 : play - 1;
        ++vqap->ReplayCounts[before];
        Call_Hook(vqap, VQAAUDIO_PLAY, vqap->Silence, block);
        return block;
    }
    // The data has ended and no whole block is left, so the remaining part block goes out once and
    // the bit makes later calls return 0. With PlayOffset at 4096 and the write position at 5000,
    // the last piece is 904 bytes.
    vqap->SoundBits.fetch_or(VQAAUDB_DRAINED);
    int32_t const rest = vqap->AudioWrite.load(std::memory_order_acquire) - vqap->PlayOffset;
    if (rest <= 0) return 0;
    Call_Hook(vqap, VQAAUDIO_PLAY, vqap->AudioRing + vqap->PlayOffset, rest);
    return rest;
}

// Completions are taken in the order the blocks were queued, so the pointer must be the oldest
// block's or the silence block's. Any other is rejected without touching the ring.
int VQA_AudioDoneCallback(_VQAHandle* handle, void* block) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (!Sound_On(vqap)) return VQAERR_NOBLOCK;
    auto* at = static_cast<uint8_t*>(block);
    if (at != vqap->AudioRing + vqap->QueuedOffset && at != vqap->Silence) return VQAERR_BADBLOCK;
    int32_t const first = vqap->FirstQueued;
    if (first == -1) return VQAERR_NOBLOCK;
    if (vqap->ReplayCounts[first] != 0) {
        --vqap->ReplayCounts[first];
        return VQAERR_NONE;
    }
    // Clearing the state gives the block back to CopyAudio, so nothing may read its bytes for this
    // round afterwards.
    VQA_SetBlock(vqap, first, false);
    int32_t const next = first + 1 >= vqap->BlockCount ? 0 : first + 1;
    // The next filled block may not have gone to the hook yet. It is then the one at the play
    // position, so FirstQueued is already right when the fill callback reaches it.
    if (VQA_BlockFilled(vqap, next)) {
        vqap->FirstQueued = next;
        int32_t const offset = vqap->QueuedOffset + vqap->Config.AudioBlockSize;
        vqap->QueuedOffset = offset >= Ring_Span(vqap) ? 0 : offset;
    } else {
        vqap->FirstQueued = -1;
    }
    return VQAERR_NONE;
}

// Moves the staged sound into the ring without waiting. VQAERR_SLEEPING leaves the staged bytes
// and the skip count as they were, so the caller can simply try again later.
int CopyAudio(_VQAHandleP* vqap) {
    if (!Sound_On(vqap) || vqap->StagingBytes <= 0) return VQAERR_NONE;
    // A seek may ask to drop more than one chunk holds: the rest is dropped from the next.
    if (vqap->SkipBytes >= vqap->StagingBytes) {
        vqap->SkipBytes -= vqap->StagingBytes;
        vqap->StagingBytes = 0;
        return VQAERR_NONE;
    }
    int32_t const block = vqap->Config.AudioBlockSize;
    int32_t const span = Ring_Span(vqap);
    int32_t const count = vqap->BlockCount;
    int32_t const n = vqap->StagingBytes - vqap->SkipBytes;
    int32_t const write = vqap->AudioWrite.load(std::memory_order_relaxed);
    int32_t const start = write / block;
    // More than the ring can take from this position would come round onto the block being
    // written: no amount of waiting makes room for it.
    if (n > span - (write - start * block)) return Refuse(vqap, "sound ring", uint32_t(n));
    // The block where the write stops must be free, even when the write only reaches its edge.
    // With four blocks of 2048, 3000 bytes from position 7000 stop at 10000, which is block 4 and
    // wraps to block 0.
    int32_t end = (write + n) / block;
    if (end >= count) end -= count;
    if (VQA_BlockFilled(vqap, end)) {
        ++vqap->SoundWaits;
        return VQAERR_SLEEPING;
    }
    uint8_t const* from = vqap->Staging + vqap->SkipBytes;
    // In that example 1192 bytes go to the ring's end and 1808 to its start, and only block 3
    // becomes filled. A write that ends exactly on the edge also comes here, with an empty second
    // copy and a new position of 0.
    if (write + n >= span) {
        int32_t const first = span - write;
        std::memcpy(vqap->AudioRing + write, from, size_t(first));
        std::memcpy(vqap->AudioRing, from + first, size_t(n - first));
        vqap->AudioWrite.store(n - first, std::memory_order_release);
        for (int32_t b = start; b < count; ++b) VQA_SetBlock(vqap, b, true);
        for (int32_t b = 0; b < end; ++b) VQA_SetBlock(vqap, b, true);
    } else {
        std::memcpy(vqap->AudioRing + write, from, size_t(n));
        vqap->AudioWrite.store(write + n, std::memory_order_release);
        // The block at the end position holds only part of its bytes, or none, and stays unfilled
        // until a later write passes its edge.
        for (int32_t b = start; b < end; ++b) VQA_SetBlock(vqap, b, true);
    }
    vqap->SkipBytes = 0;
    vqap->StagingBytes = 0;
    return VQAERR_NONE;
}

// Loads plain samples. The staging buffer is overwritten from its start, so CopyAudio must have
// taken the previous chunk first. The padding is read with the samples and must fit too, but only
// the chunk's own size is counted as sound.
int Load_SND0(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    if (!Sound_On(vqap)) return VQA_Skip(vqap, padded);
    if (padded > uint64_t(vqap->StagingSize)) {
        if (!Ring_Empty(vqap)) return Refuse(vqap, "staging buffer", size);
        if (padded > uint64_t(Ring_Span(vqap))) return Refuse(vqap, "sound ring", size);
        if (VQA_Read(vqap, vqap->AudioRing, padded) != VQAERR_NONE) return VQAERR_READ;
        Fill_From_Start(vqap, int32_t(size));
        return VQAERR_NONE;
    }
    if (VQA_Read(vqap, vqap->Staging, padded) != VQAERR_NONE) return VQAERR_READ;
    vqap->StagingBytes = int32_t(size);
    return VQAERR_NONE;
}

int Load_SND1(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    if (!Sound_On(vqap)) return VQA_Skip(vqap, padded);
    if (size < 4) return Refuse(vqap, "header", size);
    uint8_t header[4];
    if (VQA_Read(vqap, header, 4) != VQAERR_NONE) return VQAERR_READ;
    // Two little-endian 16-bit sizes lead the chunk, the unpacked one first. Equal sizes mean the
    // samples are stored as they are.
    uint32_t const unpacked = header[0] | uint32_t(header[1]) << 8;
    uint32_t const packed = header[2] | uint32_t(header[3]) << 8;
    uint64_t const rest = padded - 4;
    bool const raw = unpacked == packed;
    uint8_t* into = vqap->Staging;
    uint64_t room = uint64_t(vqap->StagingSize);
    bool const straight = uint64_t(vqap->StagingSize) < unpacked;
    if (straight) {
        if (!Ring_Empty(vqap)) return Refuse(vqap, "staging buffer", size);
        into = vqap->AudioRing;
        room = uint64_t(Ring_Span(vqap));
    }
    // The packed bytes and the unpacked result share one buffer, so each must fit it by itself.
    if (rest > room || unpacked > room) return Refuse(vqap, straight ? "sound ring" : "staging buffer", size);
    if (raw) {
        if (VQA_Read(vqap, into, rest) != VQAERR_NONE) return VQAERR_READ;
    } else {
        // Packed at the end of the buffer and unpacked from there to its start.
        uint8_t* const source = into + (room - rest);
        if (VQA_Read(vqap, source, rest) != VQAERR_NONE) return VQAERR_READ;
        // A short result is reported but doesn't fail the load; the unpacked size from the header
        // is still counted.
        if (tv2port::audio_unzap(source, size_t(rest), into, unpacked) < 0) {
            std::fprintf(stderr, "movies: %s: 8-bit sound cut short\n", vqap->Name);
        }
    }
    if (straight) {
        Fill_From_Start(vqap, int32_t(unpacked));
    } else {
        vqap->StagingBytes = int32_t(unpacked);
    }
    return VQAERR_NONE;
}

int Load_SND2(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    if (!Sound_On(vqap)) return VQA_Skip(vqap, padded);
    int const bits = vqap->BitsPerSample;
    int const channels = vqap->Channels;
    // Each byte of codes gives two samples, so 1000 bytes become 4000 at 16 bits and 2000 at 8.
    // The padding isn't counted here.
    uint64_t const decoded = uint64_t(size) * uint64_t(bits / 4);
    if (decoded > uint64_t(vqap->StagingSize)) {
        if (!Ring_Empty(vqap)) return Refuse(vqap, "staging buffer", size);
        uint64_t const span = uint64_t(Ring_Span(vqap));
        if (decoded > span) return Refuse(vqap, "sound ring", size);
        // The codes sit in the ring's last bytes, or, where the samples would reach them before
        // they are read, in the staging buffer.
        uint8_t* source = nullptr;
        if (decoded + padded <= span) {
            source = vqap->AudioRing + (span - padded);
        } else if (padded <= uint64_t(vqap->StagingSize)) {
            source = vqap->Staging;
        } else {
            return Refuse(vqap, "sound ring", size);
        }
        if (VQA_Read(vqap, source, padded) != VQAERR_NONE) return VQAERR_READ;
        tv2port::sos_decompress(source, size_t(padded), vqap->AudioRing, size_t(span), bits, channels,
                                uint32_t(decoded), &vqap->Codec);
        int32_t bytes = int32_t(decoded);
        // Sound decoded straight into the ring never passes through CopyAudio, so a pending skip
        // is applied here. The ranges may overlap, hence memmove. If the skip covers the whole
        // chunk, no bytes are kept and the ring still counts as empty.
        if (vqap->SkipBytes > 0) {
            int32_t const drop = vqap->SkipBytes < bytes ? vqap->SkipBytes : bytes;
            std::memmove(vqap->AudioRing, vqap->AudioRing + drop, size_t(bytes - drop));
            bytes -= drop;
            vqap->SkipBytes -= drop;
        }
        Fill_From_Start(vqap, bytes);
        return VQAERR_NONE;
    }
    if (padded > uint64_t(vqap->StagingSize)) return Refuse(vqap, "staging buffer", size);
    // The codes go to the end of the staging buffer and the samples are written from its start, so
    // one buffer serves both. The codec state is the same one the straight path uses.
    uint8_t* const source = vqap->Staging + (vqap->StagingSize - int32_t(padded));
    if (VQA_Read(vqap, source, padded) != VQAERR_NONE) return VQAERR_READ;
    tv2port::sos_decompress(source, size_t(padded), vqap->Staging, size_t(vqap->StagingSize), bits, channels,
                            uint32_t(decoded), &vqap->Codec);
    vqap->StagingBytes = int32_t(decoded);
    return VQAERR_NONE;
}
